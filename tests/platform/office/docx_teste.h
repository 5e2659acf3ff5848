/*
 * Builds a minimal .docx for a test and reads its main text back. DocumentoXml turns paragraphs
 * into XML, passing each run through Escapa, and Grava zips that XML with the content types; Grava
 * also takes hand-written XML, which it stores as given. LeDocumentoXml returns the stored XML
 * still escaped.
 */
#pragma once
// .docx packages made by the tests themselves: the parts a word processor needs and a main
// text of the given paragraphs, each paragraph a list of runs.
#include <zip.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace docx_teste {

// Works character by character, so the & of an entity just written is not escaped again: "A < B"
// gives "A &lt; B".
inline std::string Escapa(const std::string& s) {
  std::string o;
  for (char c : s) {
    if (c == '<')
      o += "&lt;";
    else if (c == '>')
      o += "&gt;";
    else if (c == '&')
      o += "&amp;";
    else
      o += c;
  }
  return o;
}

inline std::string DocumentoXml(const std::vector<std::vector<std::string>>& paragrafos) {
  std::string x =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>";
  for (const auto& p : paragrafos) {
    x += "<w:p>";
    for (size_t i = 0; i < p.size(); ++i)
      x += std::string("<w:r>") + (i % 2 ? "<w:rPr><w:b/></w:rPr>" : "") + "<w:t>" + Escapa(p[i]) +
           "</w:t></w:r>";
    x += "</w:p>";
  }
  return x + "</w:body></w:document>";
}

// Writes the package to path.
inline void Grava(const std::string& path, const std::string& documentXml) {
  static const std::string tipos =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default Extension=\"xml\" "
      "ContentType=\"application/xml\"/><Override PartName=\"/word/document.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></"
      "Types>";
  int erro = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
  if (z == nullptr) throw std::runtime_error("zip_open " + path);
  const auto parte = [&](const char* nome, const std::string& bytes) {
    // The 0 leaves the bytes with the caller; libzip reads them at zip_close, so they must live
    // until then.
    zip_source_t* s = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
    if (s == nullptr || zip_file_add(z, nome, s, ZIP_FL_OVERWRITE) < 0) throw std::runtime_error("zip add");
  };
  parte("[Content_Types].xml", tipos);
  parte("word/document.xml", documentXml);
  if (zip_close(z) != 0) throw std::runtime_error("zip_close " + path);
}

// The main text of a package ("" when it has none).
inline std::string LeDocumentoXml(const std::string& path) {
  int erro = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &erro);
  if (z == nullptr) return "";
  std::string out;
  zip_stat_t st;
  if (zip_stat(z, "word/document.xml", 0, &st) == 0) {
    zip_file_t* f = zip_fopen(z, "word/document.xml", 0);
    // st.size is the uncompressed size, which is what zip_fread delivers.
    out.resize(st.size);
    if (f != nullptr) {
      zip_fread(f, out.data(), st.size);
      zip_fclose(f);
    }
  }
  // Closes the archive without writing anything.
  zip_discard(z);
  return out;
}

}  // namespace docx_teste
