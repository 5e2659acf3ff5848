// Banded reports over a pipeline: groups, sums, memos, sub-reports, page of pages, events
// in order, the item log against expected files, the PDF and the devices.
#include "platform/report/ppreport.h"
#include "platform/report/ppviewer.h"
#include "platform/ui/window_tree.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "platform/core/sysutils.h"
#include "platform/data/clientdataset.h"
#include "platform/data/fields.h"
#include "platform/ui/script.h"
#include "tests/report_pdf_check.h"

namespace {

namespace fs = std::filesystem;

// Builds one sales report in code and checks how it is paged, logged, previewed, printed and
// written as PDF. The fixture fills a dataset, reaches it through a pipeline and lays out nested
// region and customer groups, a stretching memo and a sub-report; tests add rows, adjust bands or
// handlers, then prepare the report by printing it. Most checks search the page log, whose
// positions are pixels at 96 per inch, while others read the PDF back with command-line tools. The
// clock, output observer and print jobs are global to the process, so TearDown resets them.
std::string Le(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Returns what the command writes to standard output. A line longer than the buffer arrives in
// pieces that are joined again, and a pipe that cannot be opened gives an empty string. The exit
// status is dropped, so callers judge by the text alone.
std::string Comando(const std::string& cmd) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> p(popen(cmd.c_str(), "r"), pclose);
  if (!p) return out;
  std::array<char, 512> buf{};
  while (fgets(buf.data(), buf.size(), p.get())) out += buf.data();
  return out;
}

// The report shared by the tests. Rows are not added to vendas here: a test calls Dados or appends
// its own before printing, and may still change bands, groups and handlers until then.
class PpReport : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fixed clock keeps the printed date the same on any day; the PDF test looks for 16/12/2026.
    SetReportClock([] { return EncodeDateTime(2026, 12, 16, 10, 30, 0, 0); });
    dir = fs::temp_directory_path() / ("ppreport_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    vendas = new TClientDataSet(&owner);
    vendas->FieldDefs()->Add("REGIAO", ftString, 10);
    vendas->FieldDefs()->Add("CLIENTE", ftString, 10);
    vendas->FieldDefs()->Add("VALOR", ftFloat);
    vendas->FieldDefs()->Add("OBS", ftString, 200);
    vendas->CreateDataSet();
    itens = new TClientDataSet(&owner);
    itens->FieldDefs()->Add("ITEM", ftString, 10);
    itens->CreateDataSet();
    // Both items print under each sales row, since nothing links the sub-report's dataset to the
    // sale.
    itens->AppendRecord({"Caixa A"});
    itens->AppendRecord({"Caixa B"});
    auto* dsV = new TDataSource(&owner);
    dsV->SetDataSet(vendas);
    auto* dsI = new TDataSource(&owner);
    dsI->SetDataSet(itens);
    pv = new TppDBPipeline(&owner);
    pv->DataSource = dsV;
    pv->UserName = "Vendas";
    pi = new TppDBPipeline(&owner);
    pi->DataSource = dsI;

    rep = new TppReport(&owner);
    rep->SetName("Vendas");
    rep->Units = utMillimeters;
    rep->DataPipeline = pv;
    // Margins of 10 mm leave 190 mm of an A4 page's 210 mm width, the length given to the footer
    // line below.
    rep->PrinterSetup.mmMarginTop = rep->PrinterSetup.mmMarginBottom = 10;
    rep->PrinterSetup.mmMarginLeft = rep->PrinterSetup.mmMarginRight = 10;
    auto* cab = Faixa<TppHeaderBand>("Cabecalho", 10);
    Rotulo(cab, "Nome", 0, 0, 80, "Relatório de vendas");
    auto* pag = Item<TppSystemVariable>(cab, "Pagina", 150, 0, 40);
    // "Page 1 of 2" needs the total before the first page is final, so this field makes the report
    // run in two passes.
    pag->VarType = vtPageNoDesc;
    pag->TextAlignment = taRightJustify;
    auto* tit = Faixa<TppTitleBand>("Titulo", 8);
    Rotulo(tit, "Emitido", 0, 0, 40, "Emissão:");
    Item<TppSystemVariable>(tit, "Data", 45, 0, 40)->VarType = vtDate;

    // The region group is created before the customer group and is the outer one: when both end on
    // the same row, the customer's footer prints first.
    gRegiao = new TppGroup(rep, rep);
    gRegiao->SetName("GRegiao");
    gRegiao->BreakName = "REGIAO";
    gRegiao->HeaderBand->SetName("CabRegiao");
    gRegiao->HeaderBand->Height = 6;
    Texto(gRegiao->HeaderBand, "Regiao", 0, 0, 40, "REGIAO");
    gRegiao->FooterBand->SetName("RodRegiao");
    gRegiao->FooterBand->Height = 6;
    Rotulo(gRegiao->FooterBand, "TotRegiaoT", 0, 0, 40, "Total região:");
    auto* soma = Item<TppDBCalc>(gRegiao->FooterBand, "TotRegiao", 100, 0, 40);
    soma->DataPipeline = pv;
    soma->DataField = "VALOR";
    // The sum starts again with each region; for Norte in Dados it is 1234.50 - 10.00 + 100.00 =
    // 1324.50.
    soma->ResetGroup = gRegiao;
    soma->DisplayFormat = "#,0.00;-#,0.00";
    soma->TextAlignment = taRightJustify;

    gCliente = new TppGroup(rep, rep);
    gCliente->SetName("GCliente");
    gCliente->BreakName = "CLIENTE";
    gCliente->HeaderBand->SetName("CabCliente");
    gCliente->HeaderBand->Height = 6;
    Texto(gCliente->HeaderBand, "Cliente", 5, 0, 40, "CLIENTE");
    gCliente->FooterBand->SetName("RodCliente");
    gCliente->FooterBand->Height = 2;
    // The count field is 5 mm high in a band of 2 mm, so the band has to be able to grow around
    // it.
    gCliente->FooterBand->PrintHeight = phDynamic;
    auto* conta = Item<TppDBCalc>(gCliente->FooterBand, "Conta", 100, 0, 40);
    conta->DBCalcType = dcCount;
    conta->ResetGroup = gCliente;
    conta->Height = 5;

    detalhe = Faixa<TppDetailBand>("Detalhe", 6);
    // The detail's height follows its content, because the memo wraps and the sub-report adds
    // lines.
    detalhe->PrintHeight = phDynamic;
    auto* valor = Texto(detalhe, "Valor", 100, 0, 40, "VALOR");
    valor->DisplayFormat = "#,0.00;-#,0.00";
    valor->TextAlignment = taRightJustify;
    auto* obs = Item<TppDBMemo>(detalhe, "Obs", 10, 0, 60);
    obs->DataPipeline = pv;
    obs->DataField = "OBS";
    obs->Stretch = true;
    obs->Height = 5;
    sub = Item<TppSubReport>(detalhe, "Itens", 10, 6, 100);
    sub->Height = 1;
    // The sub-report is placed at 6 mm, just below a memo of 5 mm; when the memo stretches, the
    // sub-report moves down with it instead of being printed over.
    sub->ShiftRelativeTo = obs;
    sub->Report->DataPipeline = pi;
    sub->Report->Units = utMillimeters;
    // Built by hand because Faixa and Item create their objects for rep, while this band and its
    // text belong to the sub-report's own report.
    auto* subDet = new TppDetailBand(sub->Report);
    subDet->SetName("ItemDet");
    subDet->Height = 5;
    subDet->SetReport(sub->Report);
    auto* item = new TppDBText(sub->Report);
    item->SetName("Item");
    item->DataPipeline = pi;
    item->DataField = "ITEM";
    item->Width = 40;
    item->Height = 5;
    item->SetBand(subDet);

    auto* resumo = Faixa<TppSummaryBand>("Resumo", 6);
    // With no ResetGroup the sum runs over the whole report: 1324.50 + 2000.00 = 3324.50 for the
    // rows of Dados.
    auto* geral = Item<TppDBCalc>(resumo, "TotGeral", 100, 0, 40);
    geral->DataPipeline = pv;
    geral->DataField = "VALOR";
    geral->DisplayFormat = "#,0.00;-#,0.00";
    geral->TextAlignment = taRightJustify;
    auto* rod = Faixa<TppFooterBand>("Rodape", 6);
    Item<TppLine>(rod, "Linha", 0, 0, 190)->Height = 1;
    auto* pagina = Item<TppSystemVariable>(rod, "Pag", 150, 1, 40);
    pagina->VarType = vtPageNo;
  }
  // Observers set by the tests capture local variables by reference, so they must be removed
  // before another test prints. The printer folder is unset for the same reason: it would point
  // into the directory deleted here.
  void TearDown() override {
    SetReportClock(nullptr);
    SetReportOutputObserver(nullptr);
    ClearPrintJobs();
    unsetenv(kSettingPrinterFolder);
    fs::remove_all(dir);
  }
  // Makes a band of type B and attaches it to the main report; the height is in the report's
  // units, millimetres here.
  template <class B>
  B* Faixa(const std::string& nome, double altura) {
    auto* b = new B(rep);
    b->SetName(nome);
    b->Height = altura;
    b->SetReport(rep);
    return b;
  }
  // Makes a component in band b with a fixed height of 5 mm; callers that need another height set
  // it afterwards. Position and width are in millimetres from the band's corner.
  template <class T>
  T* Item(TppBand* b, const std::string& nome, double left, double top, double width) {
    auto* c = new T(rep);
    c->SetName(nome);
    c->Left = left;
    c->Top = top;
    c->Width = width;
    c->Height = 5;
    c->SetBand(b);
    return c;
  }
  TppLabel* Rotulo(TppBand* b, const std::string& nome, double l, double t, double w, const std::string& c) {
    auto* r = Item<TppLabel>(b, nome, l, t, w);
    r->Caption = c;
    return r;
  }
  // A database text bound to the sales pipeline, so campo must be one of the fields of vendas.
  TppDBText* Texto(TppBand* b, const std::string& nome, double l, double t, double w,
                   const std::string& campo) {
    auto* x = Item<TppDBText>(b, nome, l, t, w);
    x->DataPipeline = pv;
    x->DataField = campo;
    return x;
  }
  // Four rows already in group order, which matters because a group ends when its value changes
  // from one row to the next. They form two regions and three customers, with a negative amount,
  // an empty memo and one long enough to wrap.
  void Dados() {
    vendas->AppendRecord({"Norte", "Ana", 1234.5, "Entrega curta"});
    vendas->AppendRecord(
        {"Norte", "Ana", -10.0, "Uma observação bem mais longa que a largura do memo, que quebra em linhas"});
    vendas->AppendRecord({"Norte", "Bruno", 100.0, ""});
    vendas->AppendRecord({"Sul", "Carla", 2000.0, "Fim"});
  }
  // Joins the logs of the prepared pages, numbered from 1; before the report is prepared there are
  // none to join.
  std::string Log() const {
    std::string s;
    for (int i = 1; i <= rep->PreparedPageCount(); ++i)
      s += "-- page " + std::to_string(i) + " --\n" + rep->PageLog(i);
    return s;
  }
  // Compares with a file under "expected". If KORVA_UPDATE_EXPECTED is set, even to an empty
  // value, the file is rewritten with the current output and nothing is compared, so a change in
  // the files has to be read before it is kept.
  void ComparaComEsperado(const std::string& nome, const std::string& obtido) {
    const fs::path esperado = fs::path(KORVA_TEST_SOURCE_DIR) / "expected" / nome;
    if (getenv("KORVA_UPDATE_EXPECTED")) {
      std::ofstream(esperado, std::ios::binary) << obtido;
      return;
    }
    EXPECT_EQ(obtido, Le(esperado)) << "expected file " << esperado;
  }

  TComponent owner{nullptr};
  fs::path dir;
  TClientDataSet* vendas;
  TClientDataSet* itens;
  TppDBPipeline* pv;
  TppDBPipeline* pi;
  TppReport* rep;
  TppGroup* gRegiao;
  TppGroup* gCliente;
  TppDetailBand* detalhe;
  TppSubReport* sub;
};

TEST_F(PpReport, GroupsSumsMemoAndSubReportAsExpected) {
  Dados();
  rep->PrintToScreen();
  ASSERT_EQ(rep->PreparedPageCount(), 1);
  ComparaComEsperado("grupos.log", Log());
  ComparaComEsperado("grupos.txt", rep->PagesText());
  const std::string log = rep->PageLog(1);
  // Group sums reset per region; the report's sum runs over all rows.
  EXPECT_NE(log.find("calc TotRegiao"), std::string::npos);
  // The display format is written with a comma for thousands and a point for decimals, but the
  // output uses the Brazilian separators: "#,0.00" turns 1324.5 into 1.324,50.
  EXPECT_NE(log.find("\"1.324,50\""), std::string::npos);
  EXPECT_NE(log.find("\"2.000,00\""), std::string::npos);
  EXPECT_NE(log.find("\"3.324,50\""), std::string::npos);
  EXPECT_NE(log.find("\"-10,00\""), std::string::npos);
  EXPECT_NE(log.find("\"Page 1 of 1\""), std::string::npos);
}

TEST_F(PpReport, NewPagePerGroupRestartsGroupPagesAndCountsPages) {
  Dados();
  // Norte fills page 1 and Sul starts page 2. The reset touches only the group's page number, so
  // the header still says "Page 2 of 2" where the group field says 1.
  gRegiao->NewPage = true;
  gRegiao->ResetPageNo = true;
  auto* gp = Item<TppSystemVariable>(gRegiao->HeaderBand, "GPag", 150, 0, 20);
  gp->VarType = vtGroupPageNo;
  rep->PrintToScreen();
  ASSERT_EQ(rep->PreparedPageCount(), 2);
  ComparaComEsperado("quebra.log", Log());
  EXPECT_NE(rep->PageLog(1).find("\"Page 1 of 2\""), std::string::npos);
  EXPECT_NE(rep->PageLog(2).find("\"Page 2 of 2\""), std::string::npos);
  EXPECT_NE(rep->PageLog(2).find("text Regiao 0,"), std::string::npos);
  // In pixels, 150 mm is 567, 20 mm is 76 and 5 mm is 19. The top of 38 is the 10 mm page header
  // alone, because the title band does not print again on page 2.
  EXPECT_NE(rep->PageLog(2).find("sysvar GPag 567,38 76x19 left 10 \"1\""), std::string::npos)
      << rep->PageLog(2);
}

TEST_F(PpReport, ManyRowsFlowOverPagesWithHeaderAndFooterOnEach) {
  // Even at the 5 mm of the value field, 60 rows take 300 mm, more than the 277 mm between the
  // margins of an A4 page.
  for (int i = 0; i < 60; ++i) vendas->AppendRecord({"Norte", "Ana", 1.0, ""});
  sub->Visible = false;
  rep->PrintToScreen();
  ASSERT_GE(rep->PreparedPageCount(), 2);
  for (int n = 1; n <= rep->PreparedPageCount(); ++n) {
    const std::string log = rep->PageLog(n);
    // rfind with position 0 matches only at the start, so the page header has to be the first
    // thing logged on the page.
    EXPECT_EQ(log.rfind("band Cabecalho 0,0", 0), 0u) << n;
    EXPECT_NE(log.find("sysvar Pag"), std::string::npos) << n;
    // The title must be there on page 1 and missing on the others; one comparison checks both.
    EXPECT_EQ(log.find("band Titulo") != std::string::npos, n == 1) << n;
  }
  const std::string ultima = rep->PageLog(rep->PreparedPageCount());
  // 60 rows of 1.00 add up to 60,00, although the two passes and the page breaks go over the rows
  // more than once.
  EXPECT_NE(ultima.find("\"60,00\""), std::string::npos);
}

TEST_F(PpReport, EventsRunInThePlatformsOrderAndHandlersChangeTheOutput) {
  vendas->AppendRecord({"Norte", "Ana", 5.0, ""});
  sub->Visible = false;
  std::vector<std::string> ev;
  rep->BeforePrint = [&](TObject*) { ev.push_back("report before"); };
  rep->AfterPrint = [&](TObject*) { ev.push_back("report after"); };
  rep->OnStartPage = [&](TObject*) { ev.push_back("start page"); };
  rep->OnEndPage = [&](TObject*) { ev.push_back("end page"); };
  detalhe->BeforePrint = [&](TObject*) { ev.push_back("detail before"); };
  detalhe->AfterPrint = [&](TObject*) { ev.push_back("detail after"); };
  TppComponent* valor = nullptr;
  // The fixture keeps no pointer to the value field, so it is looked up by name among the band's
  // objects.
  for (int i = 0; i < detalhe->ObjectCount(); ++i)
    if (detalhe->Objects(i)->Name() == "Valor") valor = detalhe->Objects(i);
  ASSERT_NE(valor, nullptr);
  valor->OnPrint = [&](TObject*) {
    ev.push_back("value print");
    valor->Font.Style = fsBold;
  };
  // A band hidden in its own BeforePrint must still be left out, so the handler has to run before
  // the visibility is read.
  gCliente->FooterBand->BeforePrint = [&](TObject*) { gCliente->FooterBand->Visible = false; };
  rep->PrintToScreen();
  // Page of pages: two passes, so the events run twice.
  const std::vector<std::string> um = {"start page", "detail before", "value print", "detail after",
                                       "end page"};
  // The report's own events frame both passes and occur once: 1 + 2 x 5 + 1 = 12 entries.
  std::vector<std::string> esperado = {"report before"};
  for (int pass = 0; pass < 2; ++pass) esperado.insert(esperado.end(), um.begin(), um.end());
  esperado.push_back("report after");
  EXPECT_EQ(ev, esperado);
  EXPECT_NE(rep->PageLog(1).find("text Valor 378,"), std::string::npos);
  EXPECT_NE(rep->PageLog(1).find("bold \"5,00\""), std::string::npos);
  EXPECT_EQ(rep->PageLog(1).find("RodCliente"), std::string::npos);
}

TEST_F(PpReport, PdfDeviceWritesARealPdfThatReadsTheSameWords) {
  Dados();
  const fs::path arquivo = dir / "vendas.pdf";
  std::vector<TppOutput> saidas;
  // The observer receives one entry per finished output, which shows that the two passes still
  // give a single file.
  SetReportOutputObserver([&](const TppOutput& o) { saidas.push_back(o); });
  rep->DeviceType = "PDFFile";
  rep->TextFileName = arquivo.string();
  rep->Print();
  const std::string pdf = Le(arquivo);
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  // The "-" sends the text to standard output, where Comando reads it; -layout keeps the columns
  // in place.
  const std::string lido = Comando("pdftotext -layout '" + arquivo.string() + "' -");
  // "linhas" is the last word of the long memo, so finding it shows that the wrapped text was not
  // cut.
  for (const char* w : {"Relatório", "Emissão:", "16/12/2026", "Norte", "Ana", "1.234,50", "Caixa", "linhas",
                        "3.324,50", "Page 1 of 1"})
    EXPECT_NE(lido.find(w), std::string::npos) << w << "\n" << lido;
  ASSERT_EQ(saidas.size(), 1u);
  EXPECT_EQ(saidas[0].Device, "PDFFile");
  EXPECT_EQ(saidas[0].Pages, 1);
  EXPECT_EQ(saidas[0].File, arquivo.string());
  // Writing a PDF file is not printing: the job list belongs to the printer device.
  EXPECT_TRUE(PrintJobs().empty());
}

TEST_F(PpReport, PrinterRecordsAJobAndWritesItIntoTheFolderOfTheSetting) {
  Dados();
  setenv(kSettingPrinterFolder, (dir / "impressora").c_str(), 1);
  rep->DeviceType = "Printer";
  // The print dialog is on by default: cancelling it prints nothing.
  ScriptedUser().AnswerPrintDialog(false);
  rep->Print();
  EXPECT_TRUE(PrintJobs().empty());
  ScriptedUser().AnswerPrintDialog(true);
  rep->Print();
  // With the dialog off no scripted answer is needed for the next print.
  rep->ShowPrintDialog = false;
  rep->Print();
  ASSERT_EQ(PrintJobs().size(), 2u);
  // The cancelled print used up no number, so the first accepted job is Vendas-1. The test does
  // not create the "impressora" folder; the printer does.
  EXPECT_EQ(PrintJobs()[0].File, (dir / "impressora" / "Vendas-1.pdf").string());
  EXPECT_EQ(PrintJobs()[1].File, (dir / "impressora" / "Vendas-2.pdf").string());
  EXPECT_EQ(Le(PrintJobs()[1].File).substr(0, 5), "%PDF-");
  EXPECT_EQ(PrintJobs()[0].Pages, 1);
}

TEST_F(PpReport, AFileThatCannotBeWrittenIsAnErrorAndNothingIsReported) {
  Dados();
  int chamadas = 0;
  SetReportOutputObserver([&](const TppOutput&) { ++chamadas; });
  rep->DeviceType = "PDF";
  // Neither "nao" nor "existe" is there, and the output must not create the missing folders.
  rep->TextFileName = (dir / "nao" / "existe" / "x.pdf").string();
  EXPECT_THROW(rep->Print(), EInOutError);
  rep->TextFileName = "";
  EXPECT_THROW(rep->Print(), EInOutError);
  // The observer runs only for a finished output, so both failures have to leave the count at
  // zero.
  EXPECT_EQ(chamadas, 0);
}

TEST_F(PpReport, PaperOrientationAndUnits) {
  vendas->AppendRecord({"Norte", "Ana", 5.0, ""});
  struct Caso {
    std::string papel;
    TPrinterOrientation o;
    // Expected paper width and length in tenths of a millimetre: A4 upright is 2100 by 2970, and
    // landscape swaps the two.
    int w, l;
  };
  for (const Caso& c : {Caso{"A4", poPortrait, 2100, 2970}, Caso{"A4", poLandscape, 2970, 2100},
                        Caso{"Letter", poPortrait, 2159, 2794}}) {
    rep->PrinterSetup.PaperName = c.papel;
    rep->PrinterSetup.Orientation = c.o;
    rep->PrintToScreen();
    const TQRPreparedPage& p = rep->Pages().front();
    EXPECT_EQ(p.PaperWidth, c.w) << c.papel;
    EXPECT_EQ(p.PaperLength, c.l) << c.papel;
    // The page's width is what lies between the margins, in pixels: 10 mm on either side are 200
    // tenths, so A4 upright gives the pixels of 1900.
    EXPECT_EQ(p.Width, QRPixels(c.w - 200)) << c.papel;
  }
  // Pixels reads its argument in the report's current units: 25.4 mm and 1 inch are the same
  // length and both give 96.
  EXPECT_EQ(rep->Pixels(25.4), 96);
  rep->Units = utInches;
  EXPECT_EQ(rep->Pixels(1.0), 96);
}

}  // namespace

namespace {

// A small picture in one of gdk-pixbuf's writable formats.
std::string Figura(const char* formato, int w, int h) {
  GdkPixbuf* p = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, w, h);
  gdk_pixbuf_fill(p, 0x336699ff);
  gchar* buf = nullptr;
  gsize n = 0;
  gdk_pixbuf_save_to_buffer(p, &buf, &n, formato, nullptr, nullptr);
  // The string is built with the length because image data contains zero bytes, and the buffer
  // from gdk-pixbuf has to be released with g_free.
  std::string s(buf, n);
  g_free(buf);
  g_object_unref(p);
  return s;
}

}  // namespace

TEST_F(PpReport, RegionsPicturesCheckBoxesAndPagesOfTheGroupRun) {
  Dados();
  sub->Visible = false;
  vendas->FieldDefs();
  gRegiao->NewPage = true;
  gRegiao->ResetPageNo = true;
  // A region holding a memo: hidden, it hides what it holds; moved, it moves it.
  auto* regiao = Item<TppRegion>(gRegiao->HeaderBand, "Quadro", 50, 0, 60);
  auto* nota = Item<TppLabel>(gRegiao->HeaderBand, "Nota", 52, 1, 40);
  nota->Caption = "Dentro";
  // The label stays in the header band; SetRegion only ties its visibility and movement to the
  // region.
  nota->SetRegion(regiao);
  auto* abaixo = Item<TppLabel>(gRegiao->HeaderBand, "Abaixo", 0, 6, 40);
  abaixo->Caption = "Abaixo";
  abaixo->ShiftRelativeTo = regiao;
  auto* gpag = Item<TppSystemVariable>(gRegiao->HeaderBand, "GPags", 150, 0, 40);
  gpag->VarType = vtGroupPageNoDesc;
  gRegiao->HeaderBand->BeforePrint = [&](TObject*) {
    // The header prints with the dataset on the first row of the run, so the region shows for
    // Norte on page 1 and hides for Sul on page 2.
    const bool norte = vendas->FieldByName("REGIAO")->AsString() == "Norte";
    regiao->Visible = norte;
  };
  // Pictures by type: PNG and JPEG read, a metafile and a wrong type leave the frame empty.
  struct Caso {
    const char* nome;
    std::string bytes;
    const char* tipo;
    const char* info;
  };
  // "Errado" holds PNG bytes declared as JPEG: the declared type decides the reader, so the
  // picture stays empty instead of being recognised by its content.
  const Caso casos[] = {{"Png", Figura("png", 4, 3), "PNG", "PNG 4x3"},
                        {"Jpeg", Figura("jpeg", 5, 2), "JPEG", "JPEG 5x2"},
                        {"Meta", Figura("png", 4, 3), "MetaFile", "MetaFile empty"},
                        {"Errado", Figura("png", 4, 3), "JPEG", "JPEG empty"},
                        {"Vazio", "", "PNG", "PNG empty"}};
  // The summary is the last band but one, before the page footer; the name check below stops the
  // test if the band order changes.
  auto* resumo = rep->Bands(rep->BandCount() - 2);
  ASSERT_EQ(resumo->Name(), "Resumo");
  double x = 0;
  for (const Caso& c : casos) {
    auto* img = Item<TppImage>(resumo, c.nome, x, 0, 10);
    img->Picture.Data = c.bytes;
    img->GraphicType = c.tipo;
    x += 12;
  }
  auto* marca = Item<TppDBCheckBox>(detalhe, "Marca", 150, 0, 10);
  marca->DataPipeline = pv;
  marca->DataField = "CLIENTE";
  // The box is ticked when the field equals this text, so on page 1 Ana's rows give "[X]" and
  // Bruno's "[ ]".
  marca->BooleanTrue = "Ana";

  rep->PrintToScreen();
  ASSERT_EQ(rep->PreparedPageCount(), 2);
  const std::string p1 = rep->PageLog(1), p2 = rep->PageLog(2);
  // The region grows to hold its label (1 mm lower than its top), and what lies below it moves.
  EXPECT_NE(p1.find("region Quadro 189,68 227x23 region"), std::string::npos) << p1;
  EXPECT_NE(p1.find("label Nota 197,72 "), std::string::npos);
  // The region's top is 18 mm, or 68 pixels. This label was placed 6 mm lower, at 68 + 23 = 91,
  // and the region grew from 19 to 23 pixels, so it moves by 4 to 95.
  EXPECT_NE(p1.find("label Abaixo 0,95 "), std::string::npos);
  EXPECT_NE(p1.find("\"Dentro\""), std::string::npos);
  EXPECT_EQ(p2.find("Dentro"), std::string::npos);
  EXPECT_EQ(p2.find("region"), std::string::npos);
  // This comes from the group's field: the report's own page field says "Page 1 of 2" here.
  EXPECT_NE(p1.find("\"Page 1 of 1\""), std::string::npos);
  // One page per region: each run counts its own pages.
  EXPECT_NE(p2.find("sysvar GPags 567,38 151x19 left 10 \"Page 1 of 1\""), std::string::npos) << p2;
  EXPECT_NE(p1.find("checkbox Marca 567,"), std::string::npos);
  EXPECT_NE(p1.find("\"[X]\""), std::string::npos);
  EXPECT_NE(p1.find("\"[ ]\""), std::string::npos);
  for (const Caso& c : casos)
    EXPECT_NE(p2.find(std::string("image ") + c.nome + " "), std::string::npos) << c.nome;
  for (const Caso& c : casos) EXPECT_NE(p2.find(c.info), std::string::npos) << c.nome << "\n" << p2;
  // The pictures that read are drawn into the PDF.
  rep->DeviceType = "PDF";
  rep->TextFileName = (dir / "figuras.pdf").string();
  rep->Print();
  EXPECT_EQ(Le(dir / "figuras.pdf").substr(0, 5), "%PDF-");
  // pdfimages -list prints two heading lines, which tail skips, so wc counts the pictures in the
  // PDF.
  EXPECT_NE(
      Comando("pdfimages -list " + (dir / "figuras.pdf").string() + " 2>/dev/null | tail -n +3 | wc -l"),
      "0\n");
}

namespace {

// A band taller than a page (a sub-report of many rows) goes on over the next pages: each
// row once, none reaching into the page footer, the pages' headers and footers around them.
TEST_F(PpReport, ABandTallerThanAPageGoesOnOverTheNextPages) {
  // With the two items of the fixture there are 82 rows of 5 mm, 410 mm in one detail band against
  // 277 mm between the margins.
  for (int i = 0; i < 80; ++i) itens->AppendRecord({"Caixa " + std::to_string(i)});
  // A single sale, because the sub-report prints its items again for each detail row and the count
  // of 82 would double.
  vendas->AppendRecord({"Norte", "Ana", 1.0, ""});
  rep->PrintToScreen();
  ASSERT_GE(rep->PreparedPageCount(), 2);
  int linhas = 0;
  for (int n = 1; n <= rep->PreparedPageCount(); ++n) {
    std::istringstream log(rep->PageLog(n));
    int rodape = -1;
    // Bottom edges are collected first and compared after the loop, so the check does not depend
    // on where the footer stands in the log.
    std::vector<int> fundos;
    for (std::string l; std::getline(log, l);) {
      int x = 0, y = 0, w = 0, h = 0;
      // The numbers follow the second space, after kind and name. In a line without spaces npos +
      // 1 wraps to 0, the search fails again and the line is skipped.
      const size_t e = l.find(' ', l.find(' ') + 1);
      if (e == std::string::npos || std::sscanf(l.c_str() + e, " %d,%d %dx%d", &x, &y, &w, &h) != 4) continue;
      if (l.rfind("band Rodape ", 0) == 0) rodape = y;
      if (l.rfind("text Item ", 0) == 0) ++linhas;
      // The footer band, its line and its page number are left out, since they lie at or below the
      // footer's top by design.
      if (l.rfind("band Rodape", 0) != 0 && l.find(" Linha ") == std::string::npos &&
          l.rfind("sysvar Pag ", 0) != 0)
        fundos.push_back(y + h);
    }
    ASSERT_GT(rodape, 0) << n;
    // An item may end exactly at the footer's top but not a pixel below it.
    for (int f : fundos) EXPECT_LE(f, rodape) << "page " << n << "\n" << rep->PageLog(n);
    EXPECT_EQ(rep->PageLog(n).rfind("band Cabecalho 0,0", 0), 0u) << n;
  }
  EXPECT_EQ(linhas, 82);
  EXPECT_NE(rep->PageLog(rep->PreparedPageCount()).find("Caixa 79"), std::string::npos);
}

}  // namespace

// A group's footer belongs to the run of rows that ends: its fields show that run's last row,
// not the first row of the next run.
TEST_F(PpReport, GroupFootersPrintOnTheLastRowOfTheirRun) {
  // The names begin with "Rodape" because the loop below picks out the log lines by that prefix.
  Dados();
  Texto(gRegiao->FooterBand, "RodapeRegiao", 50, 0, 40, "REGIAO");
  Texto(gCliente->FooterBand, "RodapeCliente", 50, 0, 40, "CLIENTE");
  rep->PrintToScreen();
  std::vector<std::string> rodapes;
  std::istringstream linhas(Log());
  // Keeps the name and the quoted text of each matching line and drops the position, so "text
  // RodapeCliente ... \"Ana\"" becomes RodapeCliente"Ana".
  for (std::string l; std::getline(linhas, l);)
    if (l.rfind("text Rodape", 0) == 0)
      rodapes.push_back(l.substr(5, l.find(' ', 5) - 5) + l.substr(l.find('"')));
  // Where Norte gives way to Sul both groups end together: Bruno's footer comes first, then the
  // region's, and both still show the old row.
  const std::vector<std::string> esperado = {"RodapeCliente\"Ana\"", "RodapeCliente\"Bruno\"",
                                             "RodapeRegiao\"Norte\"", "RodapeCliente\"Carla\"",
                                             "RodapeRegiao\"Sul\""};
  EXPECT_EQ(rodapes, esperado) << Log();
}

// What the viewer lays out is what the PDF prints: the same pages, each memo broken into the
// same lines, and every glyph inside its item.
TEST_F(PpReport, ThePreviewAndThePdfLayTheSamePagesAndLineBreaks) {
  Dados();
  for (int i = 0; i < 40; ++i)
    vendas->AppendRecord({"Sul", "Cliente " + std::to_string(i), 10.0 * i,
                          "Observação número " + std::to_string(i) +
                              ": a carga segue em contêiner refrigerado, com inspeção na origem e no destino"});
  rep->DeviceType = "Screen";
  rep->Print();
  const int paginas = rep->PreparedPageCount();
  ASSERT_GT(paginas, 1);
  // Gathered from the pages prepared for the screen, before printing to PDF prepares the report
  // again; the PDF is then measured against the viewer's breaks.
  std::vector<std::string> linhasMemo;
  for (const TQRPreparedPage& p : rep->Pages())
    for (const TQRPageItem& it : p.Items)
      if (it.Kind == "memo" && !it.Text.empty())
        for (const std::string& l : report_pdf::Lines(it.Text)) linhasMemo.push_back(l);
  // Unwrapped, the 43 memos with text would give only 43 lines.
  ASSERT_GT(linhasMemo.size(), 80u) << "the long observations wrap";
  // The viewer's text shows each memo line whole.
  const std::vector<std::string> tela = report_pdf::Lines(rep->PagesText());
  const std::string arquivo = (dir / "paginas.pdf").string();
  rep->DeviceType = "PDFFile";
  rep->TextFileName = arquivo;
  rep->Print();
  EXPECT_EQ(rep->PreparedPageCount(), paginas);
  EXPECT_EQ(report_pdf::Pages(arquivo), paginas);
  const std::vector<std::string> papel = report_pdf::Lines(report_pdf::Text(arquivo));
  // Looks for the memo lines with a position that only moves forward, so a line that is missing or
  // out of order runs it to the end and fails. A substring match is enough, because a line of the
  // page also holds the amount and other columns.
  auto emOrdem = [&](const std::vector<std::string>& onde, const char* nome) {
    size_t i = 0;
    for (const std::string& l : linhasMemo) {
      while (i < onde.size() && onde[i].find(l) == std::string::npos) ++i;
      ASSERT_LT(i, onde.size()) << nome << ": line \"" << l << "\" not found in order";
      // Stepping past the match means that two equal memo lines need two places in the output.
      ++i;
    }
  };
  emOrdem(papel, "PDF");
  emOrdem(tela, "viewer");
  const report_pdf::Glyphs g = report_pdf::CheckGlyphs(arquivo);
  EXPECT_EQ(g.pages, paginas);
  EXPECT_TRUE(g.outside.empty()) << report_pdf::Faults(g);
}

namespace {

// The dark pixels of a picture (below half grey).
long Escuros(GdkPixbuf* p) {
  // Rows can be padded at the end, so the next row is found by the stride and not by width times
  // channels.
  const int n = gdk_pixbuf_get_n_channels(p), stride = gdk_pixbuf_get_rowstride(p);
  const guchar* px = gdk_pixbuf_read_pixels(p);
  long escuros = 0;
  for (int y = 0; y < gdk_pixbuf_get_height(p); ++y)
    for (int x = 0; x < gdk_pixbuf_get_width(p); ++x) {
      const guchar* c = px + y * stride + x * n;
      // Weighs red, green and blue by perceived brightness. The comparison is evaluated last, so 1
      // is added for a dark pixel and 0 for a light one; an alpha channel is ignored.
      escuros += 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2] < 128;
    }
  return escuros;
}

}  // namespace

// The viewer's pages as another page draws them: their text as the viewer's, their pictures
// the PDF's pages at the same resolution (what pdftoppm makes of them).
TEST_F(PpReport, TheViewersPagesAsTextAndPicturesAreThePdfsPages) {
  Dados();
  for (int i = 0; i < 40; ++i) vendas->AppendRecord({"Sul", "Cliente " + std::to_string(i), 10.0 * i, "Observação"});
  TppViewer viewer(&owner);
  viewer.Report = rep;
  const IPagedView& view = viewer;
  // Until the report is regenerated the viewer has no pages, and asking for a picture gives an
  // empty string rather than an error.
  EXPECT_EQ(view.PagedViewCount(), 0);
  EXPECT_EQ(view.PagedViewPng(1), "");
  viewer.RegenerateReport();
  const int paginas = rep->PreparedPageCount();
  ASSERT_GT(paginas, 1);
  ASSERT_EQ(view.PagedViewCount(), paginas);
  EXPECT_EQ(view.PagedViewShown(), 1);
  viewer.NextPage();
  EXPECT_EQ(view.PagedViewShown(), 2);
  // Pages count from 1, so 0 and one past the last are both outside the range and give empty
  // results.
  EXPECT_EQ(view.PagedViewText(0), "");
  EXPECT_EQ(view.PagedViewPng(paginas + 1), "");
  const nlohmann::json tree = ControlTree(&viewer);
  EXPECT_EQ(tree["kind"], "preview");
  EXPECT_EQ(tree["page"], 2);
  ASSERT_EQ(tree["pages"].size(), static_cast<size_t>(paginas));
  std::string texto;
  // Puts the viewer's page headings back around the page texts of the control tree, so the result
  // can be compared whole with PagesText.
  for (int n = 1; n <= paginas; ++n)
    texto += "-- page " + std::to_string(n) + "/" + std::to_string(paginas) + " --\n" + tree["pages"][n - 1].get<std::string>();
  EXPECT_EQ(texto, rep->PagesText());

  const fs::path pdf = dir / "paginas.pdf";
  // Written straight from the prepared pages without running the report again, so both pictures
  // come from the same layout.
  WriteReportPdf(rep->Pages(), pdf.string());
  for (int n = 1; n <= paginas; ++n) {
    const std::string png = view.PagedViewPng(n);
    ASSERT_EQ(png.substr(0, 4), "\x89PNG");
    const fs::path arquivo = dir / ("pagina-" + std::to_string(n) + ".png");
    std::ofstream(arquivo, std::ios::binary) << png;
    const fs::path papel = dir / ("papel-" + std::to_string(n));
    // One page at 144 dots per inch. With -singlefile pdftoppm adds only ".png" to the given name
    // and no page number, which is the name opened below.
    ASSERT_EQ(std::system(("pdftoppm -r 144 -png -singlefile -f " + std::to_string(n) + " -l " + std::to_string(n) +
                           " '" + pdf.string() + "' '" + papel.string() + "'")
                              .c_str()),
              0);
    GdkPixbuf* tela = gdk_pixbuf_new_from_file(arquivo.c_str(), nullptr);
    GdkPixbuf* impresso = gdk_pixbuf_new_from_file((papel.string() + ".png").c_str(), nullptr);
    // Loading gives null for a picture that cannot be read, so the test has to stop here before
    // the sizes are asked for.
    ASSERT_TRUE(tela && impresso);
    // One pixel of difference is allowed for rounding the page size.
    EXPECT_NEAR(gdk_pixbuf_get_width(tela), gdk_pixbuf_get_width(impresso), 1) << n;
    EXPECT_NEAR(gdk_pixbuf_get_height(tela), gdk_pixbuf_get_height(impresso), 1) << n;
    const long a = Escuros(tela), b = Escuros(impresso);
    // Two blank pages would agree perfectly, so the printed page must first be shown to hold some
    // ink.
    EXPECT_GT(b, 500) << n;
    // The two renderings may smooth edges differently, so the dark pixels are compared within a
    // tenth: 20000 on paper allows 18000 to 22000 on screen.
    EXPECT_NEAR(static_cast<double>(a), static_cast<double>(b), b * 0.1) << "page " << n;
    g_object_unref(tela);
    g_object_unref(impresso);
  }
}
