/*
 * Opens a .docx package, keeps its main part as an XML tree, edits the text in that tree and
 * writes the part back into the package. Open reads and parses the part; Execute and Text both
 * work on the lists of text nodes that Paragrafos collects, and those nodes are handles into the
 * tree, so setting their text changes the document. Changes reach the disk only through SaveAs.
 * The documents list owns each document, so Close and Quit end the life of the pointers Open gave
 * out.
 */
#include "platform/office/word.h"

#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <pugixml.hpp>
#include <sstream>

namespace {

constexpr const char* kMainPart = "word/document.xml";

std::string NaoDocx(const std::string& file, const std::string& why) {
  return "\"" + file + "\" não é um documento .docx (" + why + ")";
}

// The message belongs to the zip_error_t, so it is copied into s before zip_error_fini releases
// it.
std::string ZipErro(int code) {
  zip_error_t e;
  zip_error_init_with_code(&e, code);
  std::string s = zip_error_strerror(&e);
  zip_error_fini(&e);
  return s;
}

// The main part's bytes; EOleException when the file is no package holding it, or when
// the part is larger than kMaxDocumentPart, declared or inflated (a zip bomb is refused
// before it fills the memory).
std::string LeParte(const std::string& file) {
  int code = 0;
  zip_t* za = zip_open(file.c_str(), ZIP_RDONLY, &code);
  if (za == nullptr) throw EOleException(NaoDocx(file, ZipErro(code)));
  // Declared before the entry's own guard, so on every exit the entry is closed first and the
  // package after it. Discarding fits a package that was only read.
  std::unique_ptr<zip_t, decltype(&zip_discard)> pacote(za, &zip_discard);
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat(za, kMainPart, 0, &st) != 0) throw EOleException(NaoDocx(file, std::string("sem ") + kMainPart));
  const auto grande = [&] {
    return EOleException("\"" + file + "\": " + kMainPart + " passa de " +
                         std::to_string(kMaxDocumentPart / (1024 * 1024)) + " MB; o documento não é aberto");
  };
  // what the package says of the part, when it says it
  const bool declarado = (st.valid & ZIP_STAT_SIZE) != 0;
  if (declarado && st.size > kMaxDocumentPart) throw grande();
  const zip_uint64_t ate = declarado ? st.size : kMaxDocumentPart;
  zip_file_t* f = zip_fopen(za, kMainPart, 0);
  if (f == nullptr) throw EOleException(NaoDocx(file, std::string(kMainPart) + ": " + zip_strerror(za)));
  std::unique_ptr<zip_file_t, decltype(&zip_fclose)> parte(f, &zip_fclose);
  // Read in pieces up to one byte past what is allowed: what the entry really inflates
  // to counts, not what its header claims.
  std::string bytes;
  char bloco[65536];
  for (;;) {
    const zip_int64_t n = zip_fread(f, bloco, sizeof bloco);
    if (n < 0) throw EOleException(NaoDocx(file, std::string(kMainPart) + ": " + zip_file_strerror(f)));
    if (n == 0) break;
    bytes.append(bloco, static_cast<size_t>(n));
    // The size is checked after each block, so at most one block goes past the limit before the
    // refusal. With a declared size of 1000, an entry inflating to 5000 bytes stops at the next
    // test.
    if (bytes.size() > kMaxDocumentPart) throw grande();
    if (bytes.size() > ate)
      throw EOleException(NaoDocx(file, std::string(kMainPart) + " maior do que o pacote declara"));
  }
  if (declarado && bytes.size() != st.size)
    throw EOleException(NaoDocx(file, std::string(kMainPart) + " menor do que o pacote declara"));
  return bytes;
}

// Compares the whole name, prefix included: "w:p" does not match "w:pPr".
bool Nome(const pugi::xml_node& n, const char* local) {
  return std::string_view(n.name()) == local;
}

// The text nodes (w:t) of each paragraph, in document order; a paragraph nested in another
// (a text box) is a paragraph of its own. Walked without recursion: a document nesting its
// elements a hundred thousand deep must not overflow the stack.
std::vector<std::vector<pugi::xml_node>> Paragrafos(const pugi::xml_node& raiz) {
  // An outer paragraph with "A", a text box holding "B", then "C" gives {A, C} and {B}: each text
  // goes to the innermost open paragraph, and paragraphs are listed in the order they start.
  std::vector<std::vector<pugi::xml_node>> out;
  // the paragraphs open round the current node, innermost last, with their index in out
  std::vector<std::pair<pugi::xml_node, size_t>> abertos;
  pugi::xml_node c = raiz.first_child();
  while (c) {
    bool desce = false;
    if (c.type() == pugi::node_element) {
      if (Nome(c, "w:p")) {
        out.emplace_back();
        // An index is kept, not a reference, because out may move its elements as it grows.
        abertos.emplace_back(c, out.size() - 1);
        desce = true;
      } else if (Nome(c, "w:t")) {
        if (!abertos.empty()) out[abertos.back().second].push_back(c);
      } else {
        desce = true;
      }
    }
    if (desce && c.first_child()) {
      c = c.first_child();
      continue;
    }
    // leave c, and every parent whose last child it was
    for (;;) {
      // A paragraph is closed when the walk leaves it, whether it was empty or its last child has
      // just been left, so text that follows goes to the enclosing one.
      if (!abertos.empty() && abertos.back().first == c) abertos.pop_back();
      if (c.next_sibling()) {
        c = c.next_sibling();
        break;
      }
      c = c.parent();
      if (!c || c == raiz) return out;
    }
  }
  return out;
}

}  // namespace

struct TWordDocument::Xml {
  pugi::xml_document doc;
  std::vector<std::vector<pugi::xml_node>> Paragrafos() const { return ::Paragrafos(doc); }
};

// The constructor and destructor are defined here because Xml is complete only in this file, and
// unique_ptr needs the full type to delete it.
TWordDocument::TWordDocument() : xml_(std::make_unique<Xml>()) {}
TWordDocument::~TWordDocument() = default;

std::string TWordDocument::Text() const {
  std::string out;
  for (const auto& p : xml_->Paragrafos()) {
    for (const pugi::xml_node& t : p) out += t.text().get();
    out += '\n';
  }
  return out;
}

// Each paragraph's runs are joined, searched as one text and cut back at the run borders; a match
// cannot span two paragraphs. Runs "Ola <<NO" and "ME>>!" start at 0 and 8; "<<NOME>>" is found at
// 4 and ends at 12, so replacing it by "Ana" leaves "Ola Ana" and "!".
bool TWordFind::Execute(const std::string& FindText, const std::string& ReplaceWith, int Replace) {
  if (FindText.empty()) return false;
  bool achou = false;
  for (const auto& p : document_->xml_->Paragrafos()) {
    std::vector<std::string> t;
    for (const pugi::xml_node& n : p) t.emplace_back(n.text().get());
    std::vector<bool> mudou(t.size(), false);
    size_t de = 0;
    for (;;) {
      std::string junto;
      std::vector<size_t> inicio;
      for (const std::string& s : t) {
        inicio.push_back(junto.size());
        junto += s;
      }
      const size_t pos = junto.find(FindText, de);
      if (pos == std::string::npos) break;
      achou = true;
      const size_t fim = pos + FindText.size();
      // The runs holding the first and the last character of the match.
      const auto run = [&](size_t c) {
        // Gives the last run starting at or before c. An empty run shares its start with the next
        // one, and taking the last of them picks the run that really holds the character.
        return static_cast<size_t>(std::upper_bound(inicio.begin(), inicio.end(), c) - inicio.begin() - 1);
      };
      size_t i = run(pos), j = run(fim - 1);
      if (i == j) {
        t[i] = t[i].substr(0, pos - inicio[i]) + ReplaceWith + t[i].substr(fim - inicio[i]);
      } else {
        t[i] = t[i].substr(0, pos - inicio[i]) + ReplaceWith;
        for (size_t k = i + 1; k < j; ++k) t[k].clear(), mudou[k] = true;
        t[j] = t[j].substr(fim - inicio[j]);
        mudou[j] = true;
      }
      mudou[i] = true;
      // The search resumes after the inserted text, so replacing "a" by "aa" ends instead of
      // matching its own output.
      de = pos + ReplaceWith.size();
      if (Replace != wdReplaceAll) break;
    }
    for (size_t k = 0; k < t.size(); ++k) {
      if (!mudou[k]) continue;
      pugi::xml_node n = p[k];
      n.text().set(t[k].c_str());
      if (!n.attribute("xml:space")) n.append_attribute("xml:space");
      // Without this mark a reader may drop spaces at the edges of the text, such as the one left
      // in "Ola " when a placeholder after it is replaced by nothing.
      n.attribute("xml:space").set_value("preserve");
    }
    if (achou && Replace != wdReplaceAll) break;
  }
  return achou;
}

void TWordDocument::SaveAs(const std::string& path) {
  std::ostringstream out;
  // Raw format adds no indentation that could count as text. The declaration was kept in the tree
  // by Open, so no default one is added.
  xml_->doc.save(out, "", pugi::format_raw | pugi::format_no_declaration);
  const std::string bytes = out.str();
  std::error_code ec;
  if (path != FullName) {
    // The copy brings along the package's other parts, such as styles and images; only the main
    // part is replaced below.
    std::filesystem::copy_file(FullName, path, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) throw EOleException("Não foi possível gravar \"" + path + "\": " + ec.message());
  }
  int code = 0;
  zip_t* za = zip_open(path.c_str(), 0, &code);
  if (za == nullptr) throw EOleException("Não foi possível gravar \"" + path + "\": " + ZipErro(code));
  // The buffer is not copied: libzip reads it during zip_close, so bytes must live until then.
  zip_source_t* src = zip_source_buffer(za, bytes.data(), bytes.size(), 0);
  if (src == nullptr || zip_file_add(za, kMainPart, src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
    // The package takes over the source only when the add succeeds; after a failure it is still
    // ours to free.
    if (src != nullptr) zip_source_free(src);
    const std::string why = zip_strerror(za);
    zip_discard(za);
    throw EOleException("Não foi possível gravar \"" + path + "\": " + why);
  }
  if (zip_close(za) != 0) {
    const std::string why = zip_strerror(za);
    zip_discard(za);
    throw EOleException("Não foi possível gravar \"" + path + "\": " + why);
  }
  FullName = path;
}

void TWordDocument::Close() {
  // Remove destroys this object, so nothing may touch a member after the call.
  if (owner_ != nullptr) owner_->Remove(this);  // frees this
}

TWordDocuments::~TWordDocuments() = default;

TWordDocument* TWordDocuments::Open(const std::string& file) {
  const std::string bytes = LeParte(file);
  std::unique_ptr<TWordDocument> d(new TWordDocument());
  // Whitespace-only text is kept because a run may hold just the space between two words.
  const unsigned flags = pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata;
  const pugi::xml_parse_result r =
      d->xml_->doc.load_buffer(bytes.data(), bytes.size(), flags, pugi::encoding_utf8);
  if (!r) throw EOleException(NaoDocx(file, std::string(kMainPart) + ": " + r.description()));
  std::error_code ec;
  const std::filesystem::path abs = std::filesystem::absolute(file, ec);
  // An absolute name keeps a later Save on the same file if the working directory changes.
  d->FullName = ec ? file : abs.string();
  d->owner_ = this;
  // The document joins the list only after it has parsed; a failure before this frees it and
  // leaves the list as it was.
  docs_.push_back(std::move(d));
  return docs_.back().get();
}

void TWordDocuments::Remove(TWordDocument* doc) {
  std::erase_if(docs_, [doc](const std::unique_ptr<TWordDocument>& d) { return d.get() == doc; });
}

TWordApplication::TWordApplication() : TAutomationObject(kWordApplication) {}
TWordApplication::~TWordApplication() = default;

void TWordApplication::Quit() {
  Documents.docs_.clear();
  running_ = false;
}
