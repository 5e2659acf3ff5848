// The word processor's automation object on .docx packages: placeholders replaced also when
// split over runs, values written as text, the package saved readable, anything that is not
// a .docx refused by name.
#include "platform/office/word.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/office/docx_teste.h"

namespace fs = std::filesystem;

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
  docx_teste::Grava(modelo, docx_teste::DocumentoXml({{"Fatura <<NUMERO>> de <<NUMERO>>"},
                                                      {"Cliente: <<CLI", "EN", "TE>>."},
                                                      {"<<", "NUMERO>>", " fim"},
                                                      {"sem marcas"}}));
  OleVariant o = CreateOleObject(kWordApplication);
  auto& w = OleObject<TWordApplication>(o);
  TWordDocument* d = w.Documents.Open(modelo);
  EXPECT_TRUE(d->Content.Find.Execute("<<NUMERO>>", "F-7", wdReplaceAll));
  EXPECT_TRUE(d->Content.Find.Execute("<<CLIENTE>>", "A < B & \"C\"", wdReplaceAll));
  EXPECT_FALSE(d->Content.Find.Execute("<<AUSENTE>>", "x", wdReplaceAll));
  EXPECT_FALSE(d->Content.Find.Execute("", "x", wdReplaceAll));
  const std::string saida = (dir / "saida.docx").string();
  d->SaveAs(saida);
  d->Close();
  EXPECT_EQ(w.Documents.Count(), 0);
  w.Quit();

  OleVariant o2 = CreateOleObject(kWordApplication);
  auto& w2 = OleObject<TWordApplication>(o2);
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
  EXPECT_TRUE(d->Content.Find.Execute("x", "yy", wdReplaceOne));
  EXPECT_EQ(d->Text(), "yy x\nx\n");
  EXPECT_TRUE(d->Content.Find.Execute("x", "x", wdReplaceAll)) << "a value holding its own text ends";
  EXPECT_EQ(d->Text(), "yy x\nx\n");
}

TEST_F(Word, ArquivoQueNaoEDocxERecusadoPeloNome) {
  struct Caso {
    const char* nome;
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
    try {
      w.Documents.Open(p.string());
      ADD_FAILURE() << "opened";
    } catch (const EOleException& e) {
      EXPECT_NE(std::string(e.what()).find(c.nome), std::string::npos) << e.what();
    }
    EXPECT_EQ(w.Documents.Count(), 0);
  }
  // A zip without the main text is no document either.
  const fs::path zip = dir / "outro.docx";
  {
    int erro = 0;
    zip_t* z = zip_open(zip.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
    const std::string b = "x";
    zip_file_add(z, "a.txt", zip_source_buffer(z, b.data(), b.size(), 0), 0);
    zip_close(z);
  }
  EXPECT_THROW(w.Documents.Open(zip.string()), EOleException);
}
