// The word processor's automation object on .docx packages: placeholders replaced also when
// split over runs, values written as text, the package saved readable, anything that is not
// a .docx refused by name, and hostile packages (deep nesting, zip bombs) handled.
#include "platform/office/word.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/office/docx_teste.h"

namespace fs = std::filesystem;

// Gives each test an empty working directory; the process id in its name keeps test programs
// running at the same time apart.
class Word : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("korva_word_" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(Word, SubstituiEmTodoOTextoMesmoPartidoEmRuns) {
  const std::string modelo = (dir / "modelo.docx").string();
  // Runs with an odd index are bold, so the second and third paragraphs split their marks over
  // runs of different formatting: "<<CLI", bold "EN", "TE>>.".
  docx_teste::Grava(modelo, docx_teste::DocumentoXml({{"Fatura <<NUMERO>> de <<NUMERO>>"},
                                                      {"Cliente: <<CLI", "EN", "TE>>."},
                                                      {"<<", "NUMERO>>", " fim"},
                                                      {"sem marcas"}}));
  OleVariant o = CreateOleObject(kWordApplication);
  auto& w = OleObject<TWordApplication>(o);
  TWordDocument* d = w.Documents.Open(modelo);
  EXPECT_TRUE(d->Content.Find.Execute("<<NUMERO>>", "F-7", wdReplaceAll));
  // The value holds characters that are special in XML; they must come back unchanged from Text()
  // and escaped in the saved file.
  EXPECT_TRUE(d->Content.Find.Execute("<<CLIENTE>>", "A < B & \"C\"", wdReplaceAll));
  EXPECT_FALSE(d->Content.Find.Execute("<<AUSENTE>>", "x", wdReplaceAll));
  // An empty search text matches nothing and must report false.
  EXPECT_FALSE(d->Content.Find.Execute("", "x", wdReplaceAll));
  const std::string saida = (dir / "saida.docx").string();
  d->SaveAs(saida);
  d->Close();
  EXPECT_EQ(w.Documents.Count(), 0);
  w.Quit();

  // A second application reads the saved file, so the checks see what reached the disk and not the
  // first one's memory.
  OleVariant o2 = CreateOleObject(kWordApplication);
  auto& w2 = OleObject<TWordApplication>(o2);
  // Text() gives one line per paragraph, each ended by a newline, the last one included.
  EXPECT_EQ(w2.Documents.Open(saida)->Text(),
            "Fatura F-7 de F-7\nCliente: A < B & \"C\".\nF-7 fim\nsem marcas\n");
  const std::string xml = docx_teste::LeDocumentoXml(saida);
  EXPECT_NE(xml.find("A &lt; B &amp;"), std::string::npos) << "escaped as text";
  EXPECT_NE(xml.find("<w:b/>"), std::string::npos) << "the runs' formatting stays";
  EXPECT_EQ(w2.Documents.Open(modelo)->Text().find("F-7"), std::string::npos) << "the model itself unchanged";
  w2.Quit();
}

TEST_F(Word, SubstituirUmaVezParaNaPrimeira) {
  const std::string modelo = (dir / "um.docx").string();
  docx_teste::Grava(modelo, docx_teste::DocumentoXml({{"x x"}, {"x"}}));
  TWordApplication w;
  TWordDocument* d = w.Documents.Open(modelo);
  // One replacement in the whole document: "x x" becomes "yy x", and the x of the second paragraph
  // stays.
  EXPECT_TRUE(d->Content.Find.Execute("x", "yy", wdReplaceOne));
  EXPECT_EQ(d->Text(), "yy x\nx\n");
  // The search has to go on behind the inserted value; starting over would find the new x again
  // without end.
  EXPECT_TRUE(d->Content.Find.Execute("x", "x", wdReplaceAll)) << "a value holding its own text ends";
  EXPECT_EQ(d->Text(), "yy x\nx\n");
}

TEST_F(Word, ArquivoQueNaoEDocxERecusadoPeloNome) {
  struct Caso {
    const char* nome;
    // A std::string because the first case contains zero bytes, at which a plain C string would
    // end.
    std::string bytes;
  };
  const Caso casos[] = {
      {"antigo.doc", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(512, '\0')},
      {"texto.rtf", "{\\rtf1\\ansi Fatura <<NUMERO>>}"},
      {"vazio.docx", ""},
  };
  TWordApplication w;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const fs::path p = dir / c.nome;
    std::ofstream(p, std::ios::binary) << c.bytes;
    // Caught by hand rather than with EXPECT_THROW, because the message must also name the file.
    try {
      w.Documents.Open(p.string());
      ADD_FAILURE() << "opened";
    } catch (const EOleException& e) {
      EXPECT_NE(std::string(e.what()).find(c.nome), std::string::npos) << e.what();
    }
    // A refused file must not remain in the list of open documents.
    EXPECT_EQ(w.Documents.Count(), 0);
  }
  // A zip without the main text is no document either.
  const fs::path zip = dir / "outro.docx";
  {
    int erro = 0;
    zip_t* z = zip_open(zip.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
    // Has to outlive zip_close, which is when libzip reads it.
    const std::string b = "x";
    zip_file_add(z, "a.txt", zip_source_buffer(z, b.data(), b.size(), 0), 0);
    zip_close(z);
  }
  EXPECT_THROW(w.Documents.Open(zip.string()), EOleException);
}

// Elements nested a hundred thousand deep (a 1 KB package) are walked without recursion:
// the text inside is found, replaced and saved.
TEST_F(Word, DocumentoAninhadoMuitoFundoNaoEstouraAPilha) {
  // Each level adds 7 characters to open and 8 to close, so the XML is about 1.5 MB before
  // compression.
  constexpr int kFundo = 100000;
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
      "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>";
  for (int i = 0; i < kFundo; ++i) xml += "<w:sdt>";
  xml += "<w:p><w:r><w:t>Fatura &lt;&lt;NUMERO&gt;&gt;</w:t></w:r></w:p>";
  for (int i = 0; i < kFundo; ++i) xml += "</w:sdt>";
  // A paragraph after the nesting shows that the walk comes back up to the body and continues.
  xml += "<w:p><w:r><w:t>fim</w:t></w:r></w:p></w:body></w:document>";
  const std::string modelo = (dir / "fundo.docx").string();
  docx_teste::Grava(modelo, xml);
  // Confirms that repetition packs the deep document into a tiny file, so package size alone gives
  // no hint of its depth.
  ASSERT_LT(fs::file_size(modelo), 8000u);
  TWordApplication w;
  TWordDocument* d = w.Documents.Open(modelo);
  EXPECT_EQ(d->Text(), "Fatura <<NUMERO>>\nfim\n");
  EXPECT_TRUE(d->Content.Find.Execute("<<NUMERO>>", "F-9", wdReplaceAll));
  const std::string saida = (dir / "fundo-saida.docx").string();
  d->SaveAs(saida);
  TWordApplication w2;
  EXPECT_EQ(w2.Documents.Open(saida)->Text(), "Fatura F-9\nfim\n");
}

// Rewrites the uncompressed size that the package records for an entry (its local header
// and its central directory entry), as a crafted zip lies about it.
static void DeclaraTamanho(const std::string& path, const std::string& entrada, uint32_t tamanho) {
  std::string z;
  {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    z = bytes.str();
  }
  // Numbers in a zip are little-endian; the casts to unsigned char keep bytes from 0x80 up from
  // turning negative.
  const auto le16 = [&](size_t at) {
    return static_cast<size_t>(static_cast<unsigned char>(z[at]) | static_cast<unsigned char>(z[at + 1]) << 8);
  };
  const auto poe32 = [&](size_t at) {
    // Lowest byte first: 4096 is 0x1000 and is written as 00 10 00 00.
    for (int k = 0; k < 4; ++k) z[at + static_cast<size_t>(k)] = static_cast<char>((tamanho >> (8 * k)) & 0xFF);
  };
  int trocas = 0;
  // The bound keeps the fixed part of either header inside the file, so the fields read and
  // written below are in range.
  for (size_t i = 0; i + 46 < z.size(); ++i) {
    // In a local header the name starts at 30, its length is at 26 and the uncompressed size at
    // 22. Comparing the length too rules out an entry whose name merely begins with entrada.
    if (z.compare(i, 4, "PK\x03\x04") == 0 && z.compare(i + 30, entrada.size(), entrada) == 0 &&
        le16(i + 26) == entrada.size()) {
      poe32(i + 22);
      // The compressed size is left alone, so the entry's data can still be located.
      ++trocas;
    } else if (z.compare(i, 4, "PK\x01\x02") == 0 && z.compare(i + 46, entrada.size(), entrada) == 0 &&
               le16(i + 28) == entrada.size()) {
      // The central directory entry holds the same size at 24, with the name length at 28 and the
      // name at 46.
      poe32(i + 24);
      ++trocas;
    }
  }
  // One change per header. On another count this returns before the file is written, but it leaves
  // this helper alone: the calling test goes on, marked as failed.
  ASSERT_EQ(trocas, 2) << path;
  std::ofstream(path, std::ios::binary | std::ios::trunc) << z;
}

// A zip bomb: a main text larger than the stated limit, whether the package says so or hides
// it behind a small declared size, is refused naming the file, before it is read whole.
TEST_F(Word, PacoteQueInflaAlemDoLimiteERecusado) {
  const std::string cabeca =
      "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body><w:p><w:r><w:t>";
  const std::string pe = "</w:t></w:r></w:p></w:body></w:document>";
  // The run of x is already one byte over the limit, before the markup around it is added.
  const std::string enorme = cabeca + std::string(kMaxDocumentPart + 1, 'x') + pe;
  struct Caso {
    const char* nome;
    // 4096 lies far below the limit, so a check of the declared size lets the package through and
    // the refusal has to come while reading.
    uint32_t declarado;  // 0: the true size
    const char* diz;
  } casos[] = {
      {"declarado.docx", 0, "passa de 64 MB"},
      {"escondido.docx", 4096, "maior do que o pacote declara"},
  };
  TWordApplication w;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const std::string p = (dir / c.nome).string();
    docx_teste::Grava(p, enorme);
    // Runs after Grava, since libzip records the true size when it closes the package.
    if (c.declarado != 0) DeclaraTamanho(p, "word/document.xml", c.declarado);
    try {
      w.Documents.Open(p);
      ADD_FAILURE() << "opened";
    } catch (const EOleException& e) {
      EXPECT_NE(std::string(e.what()).find(c.nome), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.diz), std::string::npos) << e.what();
    }
    EXPECT_EQ(w.Documents.Count(), 0);
  }
  // at the limit it still opens
  const std::string justo = (dir / "justo.docx").string();
  // Head, filler and foot add up to exactly kMaxDocumentPart, the largest main text accepted.
  docx_teste::Grava(justo, cabeca + std::string(kMaxDocumentPart - cabeca.size() - pe.size(), 'y') + pe);
  // The filler is the whole text; the extra 1 is the newline that ends its paragraph.
  EXPECT_EQ(w.Documents.Open(justo)->Text().size(), kMaxDocumentPart - cabeca.size() - pe.size() + 1);
}
