// Banded reports: bands on pages, the text and item log of a page, the PDF and the
// preview window.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>

#include "platform/data/clientdataset.h"
#include "platform/report/qrprev.h"
#include "platform/report/quickrpt.h"
#include "platform/ui/script.h"

namespace {

namespace fs = std::filesystem;

class Report : public ::testing::Test {
 protected:
  void SetUp() override {
    ScriptedUser().Reset();
    SetReportClock([] { return EncodeDateTime(2026, 12, 16, 10, 30, 0, 0); });
    dados = new TClientDataSet(&owner);
    dados->FieldDefs()->Add("NOME", ftString, 20);
    dados->FieldDefs()->Add("QTD", ftInteger);
    dados->CreateDataSet();
    rep = new TQuickRep(&owner);
    rep->DataSet = dados;
    cabecalho = Faixa("Cabecalho", rbPageHeader, 32);
    auto* titulo = Item<TQRLabel>(cabecalho, "Titulo", 0, 0, 100);
    titulo->Caption = "Relatório";
    titulo->AlignToBand = true;
    titulo->Alignment = taRightJustify;
    colunas = Faixa("Colunas", rbColumnHeader, 16);
    Item<TQRLabel>(colunas, "TNome", 0, 0, 160)->Caption = "Nome";
    detalhe = Faixa("Detalhe", rbDetail, 16);
    auto* nome = Item<TQRDBText>(detalhe, "Nome", 0, 0, 160);
    nome->AutoSize = false;
    nome->DataSet = dados;
    nome->DataField = "NOME";
    auto* qtd = Item<TQRDBText>(detalhe, "Qtd", 168, 0, 48);
    qtd->AutoSize = false;
    qtd->DataSet = dados;
    qtd->DataField = "QTD";
    qtd->Alignment = taRightJustify;
    rodape = Faixa("Rodape", rbPageFooter, 16);
    rodape->Frame.DrawTop = true;
    auto* pagina = Item<TQRSysData>(rodape, "Pagina", 0, 0, 80);
    pagina->Data = qrsPageNumber;
    pagina->Text = "Página ";
    Item<TQRSysData>(rodape, "Data", 400, 0, 80)->Data = qrsDateTime;
  }
  void TearDown() override {
    SetReportClock(nullptr);
    EXPECT_TRUE(ScriptedUser().Unused().empty());
    ScriptedUser().Reset();
  }
  TQRBand* Faixa(const std::string& nome, TQRBandType tipo, int altura) {
    auto* b = new TQRBand(rep);
    b->SetName(nome);
    b->BandType = tipo;
    b->Height = altura;
    b->SetParentReport(rep);
    return b;
  }
  template <class T>
  T* Item(TQRCustomBand* band, const std::string& nome, int left, int top, int width) {
    auto* it = new T(rep);
    it->SetName(nome);
    it->SetParent(band);
    it->Left = left;
    it->Top = top;
    it->Width = width;
    return it;
  }
  void Linhas(int n) {
    for (int i = 1; i <= n; ++i) dados->AppendRecord({"Item " + std::to_string(i), i});
  }

  TComponent owner{nullptr};
  TClientDataSet* dados;
  TQuickRep* rep;
  TQRBand *cabecalho, *colunas, *detalhe, *rodape;
};

std::string Le(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int Conta(const std::string& texto, const std::string& parte) {
  int n = 0;
  for (size_t p = texto.find(parte); p != std::string::npos; p = texto.find(parte, p + 1)) ++n;
  return n;
}

}  // namespace

TEST_F(Report, OneDetailLinePerRowAsTheDatasetStands) {
  Linhas(3);
  dados->SetFilter("QTD > 1");
  dados->SetFiltered(true);
  dados->Last();
  rep->Prepare();
  ASSERT_EQ(rep->PageCount(), 1);
  EXPECT_EQ(rep->PageText(1),
            "                                                                                 Relatório\n"
            "\n"
            "Nome\n"
            "Item 2                    2\n"
            "Item 3                    3\n"
            "-----------------------------------------------------------------------------------------\n"
            "Página 1                                          16/12/2026 10:30:00\n");
  // The item log: bands and items in printing order, in pixels inside the margins.
  const std::string log = rep->PageLog(1);
  EXPECT_NE(log.find("band Cabecalho 0,0 718x32\n"), std::string::npos) << log;
  EXPECT_NE(log.find("text Qtd 168,64 48x17 right 10 \"3\"\n"), std::string::npos) << log;
  EXPECT_NE(log.find("band Rodape 0,1030 718x16 frame-top\n"), std::string::npos) << log;
}

TEST_F(Report, PagesBreakBeforeTheFooterAndHeadersRepeat) {
  // 1046 printable pixels: header 32 + columns 16 + footer 16 leave room for 61 lines.
  Linhas(62);
  rep->Prepare();
  ASSERT_EQ(rep->PageCount(), 2);
  EXPECT_EQ(Conta(rep->PageLog(1), "text Nome "), 61);
  EXPECT_EQ(Conta(rep->PageLog(2), "text Nome "), 1);
  for (int p : {1, 2}) {
    EXPECT_EQ(Conta(rep->PageLog(p), "band Cabecalho"), 1) << p;
    EXPECT_EQ(Conta(rep->PageLog(p), "band Colunas"), 1) << p;
    EXPECT_NE(rep->PageText(p).find("Página " + std::to_string(p)), std::string::npos) << p;
  }
  // Without the options the first page has no header and the last no footer.
  rep->Options = 0;
  rep->Prepare();
  EXPECT_EQ(Conta(rep->PageLog(1), "band Cabecalho"), 0);
  EXPECT_EQ(Conta(rep->PageLog(rep->PageCount()), "band Rodape"), 0);
}

TEST_F(Report, EmptyDatasetPrintsTheFrameOnlyWhenAsked) {
  rep->Prepare();
  ASSERT_EQ(rep->PageCount(), 1);
  EXPECT_EQ(Conta(rep->PageLog(1), "band Detalhe"), 0);
  EXPECT_EQ(Conta(rep->PageLog(1), "band Rodape"), 1);
  rep->PrintIfEmpty = false;
  rep->Prepare();
  EXPECT_EQ(rep->PageCount(), 0);
}

TEST_F(Report, BeforePrintEventsAndDisabledItems) {
  Linhas(2);
  int vezes = 0;
  detalhe->BeforePrint = [&](TQRCustomBand*, bool& imprime) { imprime = ++vezes != 1; };
  colunas->Enabled = false;
  rodape->Controls(1)->Enabled = false;
  rep->Prepare();
  EXPECT_EQ(vezes, 2);
  const std::string texto = rep->PageText(1);
  EXPECT_EQ(texto.find("Item 1"), std::string::npos) << texto;
  EXPECT_NE(texto.find("Item 2"), std::string::npos) << texto;
  EXPECT_EQ(texto.find("Nome\n"), std::string::npos) << texto;
  EXPECT_EQ(texto.find("16/12/2026"), std::string::npos) << texto;
  rep->BeforePrint = [](TCustomQuickRep*, bool& imprime) { imprime = false; };
  rep->Prepare();
  EXPECT_EQ(rep->PageCount(), 0);
}

TEST_F(Report, LandscapeSwapsThePageAndWidensTheBands) {
  EXPECT_EQ(detalhe->Width(), 718);
  rep->Page.SetOrientation(poLandscape);
  EXPECT_EQ(rep->Page.Width(), 2970);
  EXPECT_EQ(rep->Page.Length(), 2100);
  EXPECT_EQ(detalhe->Width(), 1046);
  EXPECT_EQ(QRPixels(2770) - QRPixels(1900), 328);
}

TEST_F(Report, WritesARealPdfWithOnePagePerPage) {
  Linhas(62);
  rep->Page.SetOrientation(poLandscape);
  cabecalho->Color = clSilver;
  auto* logo = Item<TQRImage>(cabecalho, "Logo", 0, 0, 40);
  logo->Picture.Data = "not a picture";  // drawn as an empty frame
  const fs::path path = fs::temp_directory_path() / ("report_test_" + std::to_string(::getpid()) + ".pdf");
  rep->ExportToPdf(path.string());
  const std::string pdf = Le(path);
  fs::remove(path);
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  EXPECT_NE(pdf.find("%%EOF"), std::string::npos);
  EXPECT_NE(pdf.find("/Count " + std::to_string(rep->PageCount())), std::string::npos);
  EXPECT_NE(pdf.find("/MediaBox [ 0 0 841.889764 595.275591 ]"), std::string::npos) << "A4 landscape";
  EXPECT_NE(pdf.find("DejaVuSans"), std::string::npos);
  EXPECT_THROW(rep->ExportToPdf("/nonexistent-dir/x.pdf"), EInOutError);
}

TEST_F(Report, PreviewShowsThePagesAndSavesAsPdf) {
  Linhas(1);
  rep->ReportTitle = "Visualização";
  rep->PreviewInitialState = wsMaximized;
  rep->PrevInitialZoom = qrZoomToFit;
  rep->PreviewDefaultSaveType = stPDF;
  const fs::path path = fs::temp_directory_path() / ("report_preview_" + std::to_string(::getpid()));
  std::string dump;
  TWindowState estado = wsNormal;
  ScriptedUser().ChooseFile(path.string());
  ScriptedUser().OnShowModal("QRStandardPreview", [&](TUser& u) {
    dump = u.Form()->Dump();
    estado = u.Form()->WindowState;
    u.Click("SaveReport");
    u.Click("ExitButton");
  });
  rep->Preview();
  EXPECT_EQ(estado, wsMaximized);
  EXPECT_NE(dump.find("zoom: fit page, 1 page(s)"), std::string::npos) << dump;
  EXPECT_NE(dump.find("| -- page 1/1 --"), std::string::npos) << dump;
  EXPECT_NE(dump.find("| Item 1                    1"), std::string::npos) << dump;
  fs::path pdf = path;
  pdf += ".pdf";
  EXPECT_EQ(Le(pdf).substr(0, 5), "%PDF-");
  fs::remove(pdf);
  EXPECT_NE(ScriptedUser().TranscriptText().find("ShowModal [Visualização] QRStandardPreview"),
            std::string::npos)
      << ScriptedUser().TranscriptText();
}
