// Workbooks as a spreadsheet program reads them: every text a well-formed shared string
// (invalid UTF-8 and NULs cleaned, never cutting the cell), the format's limit on a cell's
// text stated, and a workbook that cannot be written leaving no file behind.
#include "platform/office/workbook.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <pugixml.hpp>

#include "platform/core/sysutils.h"
#include "platform/core/utf8.h"

namespace fs = std::filesystem;

namespace {

class Workbook : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("korva_workbook_" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

std::string Parte(const std::string& xlsx, const char* nome) {
  int erro = 0;
  zip_t* z = zip_open(xlsx.c_str(), ZIP_RDONLY, &erro);
  if (z == nullptr) return "";
  std::string out;
  zip_stat_t st;
  if (zip_stat(z, nome, 0, &st) == 0) {
    zip_file_t* f = zip_fopen(z, nome, 0);
    out.resize(st.size);
    if (f != nullptr) {
      zip_fread(f, out.data(), st.size);
      zip_fclose(f);
    }
  }
  zip_discard(z);
  return out;
}

TWorkbookSheet Folha(std::initializer_list<std::string> textos) {
  TWorkbookSheet s;
  s.Name = "Dados";
  int linha = 0;
  for (const std::string& t : textos) {
    TWorkbookCell c;
    c.Kind = wcText;
    c.Text = t;
    s.Cells[{linha++, 0}] = c;
  }
  return s;
}

TEST_F(Workbook, TextosLimposChegamInteirosComoStringsBemFormadas) {
  struct Caso {
    const char* nome;
    std::string texto, lido;
  } casos[] = {
      {"byte inválido", "Pre\xE7o \xFF fim", "Pre\xEF\xBF\xBDo \xEF\xBF\xBD fim"},
      {"sequência cortada", "ab\xE2\x82", "ab\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"NUL no meio", std::string("antes\0depois", 12), "antes\xEF\xBF\xBD" "depois"},
      {"não caractere", "x\xEF\xBF\xBEy", "x\xEF\xBF\xBDy"},
      {"controle", "a\x01z", "a\x01z"},
      {"acentos e emoji", "Ação 🐂", "Ação 🐂"},
  };
  TWorkbookSheet folha;
  folha.Name = "Dados";
  int linha = 0;
  for (const Caso& c : casos) {
    TWorkbookCell cel;
    cel.Text = c.texto;
    folha.Cells[{linha++, 0}] = cel;
  }
  const std::string arq = (dir / "limpo.xlsx").string();
  WriteWorkbook(arq, {folha});
  const std::string sst = Parte(arq, "xl/sharedStrings.xml");
  // XML in UTF-8 holds no byte that is no UTF-8 (the XML reader here does not check that)
  for (const std::string& ch : utf8::Chars(sst))
    ASSERT_FALSE(ch.size() == 1 && static_cast<unsigned char>(ch[0]) >= 0x80) << sst;
  pugi::xml_document doc;
  const pugi::xml_parse_result r = doc.load_buffer(sst.data(), sst.size());
  ASSERT_TRUE(r) << r.description() << "\n" << sst;
  std::vector<std::string> lidos;
  for (pugi::xml_node si : doc.child("sst").children("si")) {
    std::string t = si.child("t").text().get();
    // the format's escape of a control character
    for (size_t p; (p = t.find("_x0001_")) != std::string::npos;) t.replace(p, 7, "\x01");
    lidos.push_back(t);
  }
  ASSERT_EQ(lidos.size(), std::size(casos));
  for (size_t i = 0; i < lidos.size(); ++i) EXPECT_EQ(lidos[i], casos[i].lido) << casos[i].nome;
}

// A text over 32,767 characters is refused naming its cell and the limit; nothing is left
// at the path, and a workbook that was there stays as it was.
TEST_F(Workbook, TextAlemDoLimiteERecusadoSemDeixarArquivo) {
  const std::string arq = (dir / "grande.xlsx").string();
  const std::string limite(kMaxCellText, 'a');
  ASSERT_NO_THROW(WriteWorkbook(arq, {Folha({"ok", limite})}));
  const std::string antes = Parte(arq, "xl/sharedStrings.xml");
  ASSERT_NE(antes.find(limite), std::string::npos);
  // characters, not bytes: 32,767 accented letters still fit
  std::string acentos;
  for (size_t i = 0; i < kMaxCellText; ++i) acentos += "é";
  EXPECT_NO_THROW(WriteWorkbook((dir / "acentos.xlsx").string(), {Folha({acentos})}));

  try {
    WriteWorkbook(arq, {Folha({"ok", "ok", limite + "b"})});
    ADD_FAILURE() << "written";
  } catch (const EInOutError& e) {
    const std::string m = e.what();
    EXPECT_NE(m.find("A3"), std::string::npos) << m;
    EXPECT_NE(m.find("\"Dados\""), std::string::npos) << m;
    EXPECT_NE(m.find("32,767"), std::string::npos) << m;
    EXPECT_NE(m.find("32768"), std::string::npos) << m;
  }
  EXPECT_EQ(Parte(arq, "xl/sharedStrings.xml"), antes) << "the old workbook is kept";
  const std::string novo = (dir / "novo.xlsx").string();
  EXPECT_THROW(WriteWorkbook(novo, {Folha({limite + limite})}), EInOutError);
  EXPECT_FALSE(fs::exists(novo));
  for (const auto& e : fs::directory_iterator(dir))
    EXPECT_EQ(e.path().filename().string().find(".partial-"), std::string::npos) << e.path();
}

}  // namespace
