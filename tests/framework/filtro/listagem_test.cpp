// Print of a list window: the listing built from the grid that the window sets, shown in
// the report preview.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "filtro_fixture.h"
#include "framework/U_DataModule_Library.h"
#include "framework/U_GlobaisBiblioteca.h"
#include "framework/U_Listagem5.h"
#include "platform/report/qrprev.h"

namespace {

namespace fs = std::filesystem;

// Imprime fills the strings and paisagem while the preview is still open, because the listing
// behind them is freed before it returns; the tests then compare those copies. texto holds the
// pages as plain text, log the drawing calls of page 1 with their coordinates, and dump the state
// of the preview form.
class Listagem : public FiltroLista {
 protected:
  void SetUp() override {
    FiltroLista::SetUp();
    // The footer prints the time of issue, so a fixed clock is what lets a test compare a whole
    // page: it always reads 16/12/2026 10:30:00.
    SetReportClock([] { return EncodeDateTime(2026, 12, 16, 10, 30, 0, 0); });
  }
  void TearDown() override {
    // The clock is shared by the whole process, so it is taken away here or later tests would
    // print with the fixed time.
    SetReportClock(nullptr);
    FiltroLista::TearDown();
  }
  // Clicks Print; the preview is read and closed.
  void Imprime(TUser& lista) {
    // The preview is modal and opens inside the click on B_Print, so its handler has to be
    // registered before that click.
    ScriptedUser().OnShowModal("QRStandardPreview", [this](TUser& u) {
      auto* p = dynamic_cast<TQRPreview*>(u.Find("QRPreview1"));
      // A failed ASSERT leaves only this lambda; Imprime and the calling test go on with the
      // strings as they were.
      ASSERT_NE(p, nullptr);
      relatorio = p->QRPrinter;
      texto = relatorio->PagesText();
      log = relatorio->PageLog(1);
      paisagem = relatorio->Page.Orientation() == poLandscape;
      dump = u.Form()->Dump();
      // Saving happens only when the test has set pdf before calling Imprime, and it must come
      // before ExitButton closes the preview.
      if (!pdf.empty()) u.Click("SaveReport");
      u.Click("ExitButton");
    });
    // The answer to the save dialog is queued ahead of the print, since the dialog opens while
    // B_Print is still being handled.
    if (!pdf.empty()) ScriptedUser().ChooseFile(pdf);
    lista.Click("B_Print");
    EXPECT_EQ(F_Listagem5, nullptr) << "the listing is freed";
  }
  // Hangs a view with four columns on the test window, banded or plain, for the print to use in
  // place of the DBGrid. The result is the plain view, or null for the banded one, which is
  // reached through cxGridBandTV.
  TcxGridDBTableView* Visao(bool bandas) {
    TcxGridDBTableView* v = nullptr;
    TcxCustomGridTableView* base;
    if (bandas) {
      auto* b = new TcxGridDBBandedTableView(F_TesteFiltro);
      base = b;
      F_TesteFiltro->cxGridBandTV = b;
    } else {
      v = new TcxGridDBTableView(F_TesteFiltro);
      base = v;
      F_TesteFiltro->cxGridTV = v;
    }
    base->SetName("cxGridView");
    base->DataController().SetDataSource(F_TesteFiltro->DS_MainTable);
    for (const char* campo : {"CODIGO", "DESCRICAO", "DATA", "OBS"}) {
      TcxCustomGridColumn* c = base->CreateColumn();
      c->SetCaption(std::string("Col ") + campo);
      c->Width = 100;
      // The field binding belongs to the concrete column classes, not to the common base, so both
      // casts are tried and the one that does not fit gives null.
      if (auto* d = dynamic_cast<TcxGridDBColumn*>(c)) d->DataBinding.FieldName = campo;
      if (auto* d = dynamic_cast<TcxGridDBBandedColumn*>(c)) d->DataBinding.FieldName = campo;
      // DATA is hidden in both kinds of view, which is what exposes the difference in how they
      // print hidden columns.
      if (std::string(campo) == "DATA") c->SetVisible(false);
    }
    // With the DBGrid still set, the test would not show that the columns come from the view.
    F_TesteFiltro->Grid = nullptr;
    return v;
  }
  TCustomQuickRep* relatorio = nullptr;
  std::string texto, log, dump, pdf;
  bool paisagem = false;
};

// Binary mode keeps the bytes of the PDF as they are. A file that cannot be opened gives an empty
// string, so the checks on its content fail instead of throwing.
std::string Le(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

// Columns of 64 with a gap of 10 start at 1, 75, 149, 223 and 297; the last ends at 361, far below
// the portrait width of 718, so the page is not turned.
TEST_F(Listagem, PortraitListingOfTheDataGrid) {
  TUser lista = AbreLista();
  Imprime(lista);
  EXPECT_FALSE(paisagem);
  // The plain text cuts a value to its column, as in "DESCRICA" and "05/01/20", while the drawing
  // log checked further down keeps "DESCRICAO" and "05/01/2024" whole.
  EXPECT_EQ(texto,
            "-- page 1/1 --\n"
            "[]                                                                      Listagem Produtos\n"
            "\n"
            "\n"
            "\n"
            "  CODIGO DESCRICA      QTD DATA      OBS\n"
            "       1 Alfa            1 05/01/20  caixa\n"
            "       2 Beta            2 31/01/20\n"
            "       3 Gama            3 01/02/20  saco\n"
            "       4 D'Ouro          4 31/12/20\n"
            "       5 Alfabeto       10 15/01/20  caixa\n"
            "       6 Zeta           -1           x\n"
            "-----------------------------------------------------------------------------------------\n"
            " KORVA - Sistemas Corporativos                      Emissão: 16/12/2026 10:30:00 Página:1\n"
            "\n");
  // Ten pixels apart from one pixel on, the column's width, bold titles; numbers right.
  for (const char* linha :
       {"label  1,62 64x17 right 10 bold \"CODIGO\"", "label  75,62 64x17 left 10 bold \"DESCRICAO\"",
        "text  149,80 64x17 right 10 \"1\"", "text  223,80 64x17 left 10 \"05/01/2024\"",
        "image QRImage1 1,1 120x48 empty", "band ColumnHeaderBand1 0,60 718x20 color=12632256",
        "band QRBand4 0,1022 718x24 frame-top"})
    EXPECT_NE(log.find(linha), std::string::npos) << linha << "\n" << log;
  EXPECT_EQ(log.find("QRShape2"), std::string::npos) << "the header line is off";
  EXPECT_EQ(log.find("ShapeRodape"), std::string::npos) << "and the footer's";
  EXPECT_NE(dump.find("zoom: fit page, 1 page(s)"), std::string::npos) << dump;
  EXPECT_NE(ScriptedUser().TranscriptText().find("ShowModal [Visualização] QRStandardPreview"),
            std::string::npos);
}

TEST_F(Listagem, WideColumnsTurnThePageAndTheOnesThatStillDoNotFitAreLeftOut) {
  TUser lista = AbreLista();
  TDBGridColumns& colunas = F_TesteFiltro->DBGrid1->Columns();
  ASSERT_EQ(colunas.Count(), 5);
  // OBS is not widened: its 64 pixels are what lets it fit in the room that DATA could not use.
  for (int i = 0; i < 4; ++i) colunas[i]->Width = 300;
  colunas[2]->Title.Caption = "Quantidade";
  Imprime(lista);
  // The footer positions expected below start at 748, past the portrait edge of 718, so the footer
  // has to follow the turn as well.
  EXPECT_TRUE(paisagem);
  // CODIGO 1-301, DESCRICAO 311-611, QTD 621-921 turns the page (718), DATA 931-1231 passes
  // the landscape width (1046) and is left out, OBS 931-995 fits.
  for (const char* linha :
       {"label  1,62 300x17", "label  311,62 300x17", "\"Quantidade\"", "label  931,62 64x17", "\"OBS\"",
        "label QRLabel5 748,", "sysdata QRSysData1 816,", "label QRLabel6 976,", "sysdata QRSysData2 1038,",
        "band DetailBand1 0,80 1046x17"})
    EXPECT_NE(log.find(linha), std::string::npos) << linha << "\n" << log;
  // Title and values are checked apart, since a column left out must lose both.
  EXPECT_EQ(log.find("\"DATA\""), std::string::npos) << log;
  EXPECT_EQ(log.find("05/01/2024"), std::string::npos) << log;
}

// With widths of 100 and gaps of 10 the columns start at 1, 111, 221 and 331. The plain view
// prints the hidden DATA at 221 and pushes OBS to 331; the banded view skips it, so OBS moves up
// to 221.
TEST_F(Listagem, GridViewsRightAlignTextAndDatesAndOnlyTheBandedViewLeavesHiddenColumnsOut) {
  struct Caso {
    bool bandas;
    std::vector<std::string> linhas;
    std::vector<std::string> ausentes;
  };
  for (const Caso& c : {Caso{false,
                             {"label  1,62 100x17 right 10 bold \"Col CODIGO\"",
                              "label  111,62 100x17 right 10 bold \"Col DESCRICAO\"",
                              "label  221,62 100x17 right 10 bold \"Col DATA\"",
                              "text  221,80 100x17 right 10 \"05/01/2024\"",
                              "label  331,62 100x17 right 10 bold \"Col OBS\""},
                             {}},
                        Caso{true,
                             {"label  111,62 100x17 right 10 bold \"Col DESCRICAO\"",
                              "label  221,62 100x17 right 10 bold \"Col OBS\""},
                             {"Col DATA", "05/01/2024"}}}) {
    // Each case needs a window without the view of the case before. The pair stays balanced with
    // the framework's own calls: the first pass discards the initial set-up, and the last one is
    // torn down after the test.
    TearDown();
    SetUp();
    Visao(c.bandas);
    TUser lista = AbreLista();
    Imprime(lista);
    for (const std::string& l : c.linhas)
      EXPECT_NE(log.find(l), std::string::npos) << c.bandas << " " << l << "\n" << log;
    for (const std::string& l : c.ausentes) EXPECT_EQ(log.find(l), std::string::npos) << c.bandas << " " << l;
  }
}

TEST_F(Listagem, NoGridSetPrintsNothing) {
  F_TesteFiltro->Grid = nullptr;
  TUser lista = AbreLista();
  lista.Click("B_Print");
  lista.Press("Ctrl+P");
  // The whole transcript is searched, so neither the button nor the shortcut may open a modal form
  // of any kind, not just the preview.
  for (const TTranscriptEntry& e : ScriptedUser().Transcript()) EXPECT_NE(e.Kind, "ShowModal") << e.Line();
  EXPECT_EQ(F_Listagem5, nullptr);
}

TEST_F(Listagem, TheCompanyLogoTheSpanishTitleAndTheListAsFiltered) {
  // The logo is the four characters 'logo', which the drawing log must report as "4 bytes".
  db->Sess().ExecuteDirect(
      "INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO) VALUES (1, 'Korva', 'logo')");
  DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(2);
  TUser lista = AbreLista();
  // "Starts with Alfa" keeps Alfa (1) and Alfabeto (5) and drops Beta, so the listing has to
  // follow the filter and not the whole table.
  ScriptedUser().OnShowModal("F_FiltroGlobal2", [](TUser& u) {
    u.Choose("DBNavigator1", "Insert");
    u.Choose("DBComboBox1", "DESCRICAO");
    u.Choose("DBComboBox2", "INICIADO");
    u.Type("DBEdit1", "Alfa");
    u.Click("B_OK");
  });
  lista.Click("B_Filtro");
  // Leaves the cursor on the last row; Alfa must still be printed, which fails if the listing
  // starts at the current record.
  F_TesteFiltro->MainTable->Last();
  Imprime(lista);
  EXPECT_NE(log.find("image QRImage1 1,1 120x48 4 bytes"), std::string::npos) << log;
  EXPECT_NE(texto.find("[image]"), std::string::npos) << texto;
  EXPECT_NE(texto.find(" ListadoProdutos\n"), std::string::npos) << texto;
  EXPECT_NE(texto.find("       1 Alfa "), std::string::npos) << texto;
  EXPECT_NE(texto.find("       5 Alfabeto "), std::string::npos) << texto;
  EXPECT_EQ(texto.find("Beta"), std::string::npos) << texto;
}

TEST_F(Listagem, ThePreviewSavesARealPdf) {
  // The process id keeps test runs side by side from writing to the same file.
  pdf = (fs::temp_directory_path() / ("listagem_" + std::to_string(::getpid()) + ".pdf")).string();
  TUser lista = AbreLista();
  Imprime(lista);
  const std::string conteudo = Le(pdf);
  fs::remove(pdf);
  EXPECT_EQ(conteudo.substr(0, 5), "%PDF-");
  EXPECT_NE(conteudo.find("/Count 1"), std::string::npos);
  // A4 portrait in points: 210 mm * 72 / 25.4 = 595.2756 and 297 mm * 72 / 25.4 = 841.8898.
  EXPECT_NE(conteudo.find("/MediaBox [ 0 0 595.275591 841.889764 ]"), std::string::npos);
  EXPECT_NE(conteudo.find("LiberationSans-Bold"), std::string::npos) << "bold Arial's free face";
  EXPECT_NE(conteudo.find("%%EOF"), std::string::npos);
  EXPECT_NE(ScriptedUser().TranscriptText().find("SaveDialog"), std::string::npos);
}
