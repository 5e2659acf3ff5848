// Banded reports: bands on pages, the text and item log of a page, the PDF and the
// preview window.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>

#include "platform/data/clientdataset.h"
#include "platform/data/fields.h"
#include "platform/report/reporttext.h"
#include "platform/report/qrprev.h"
#include "platform/report/quickrpt.h"
#include "platform/ui/script.h"
#include "platform/ui/window_tree.h"
#include "tests/report_pdf_check.h"

namespace {

namespace fs = std::filesystem;

// Builds a small banded report over an in-memory dataset and checks it in each form it can take:
// page text, item log, PDF and preview window. The fixture lays out a page header, column header,
// detail and page footer; a test adds rows, changes what it needs and calls Prepare, after which
// the pages can be read by number, starting at 1. ExportToPdf and Preview are also called without
// a Prepare before them. The report clock and the scripted user are shared beyond the fixture, so
// they are set at the start of each test and put back at its end.
class Report : public ::testing::Test {
 protected:
  void SetUp() override {
    ScriptedUser().Reset();
    // A fixed clock makes the date in the footer predictable: 16/12/2026 10:30:00.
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
    // With right justification this moves the title to the right edge of the band, whatever its
    // Left says.
    titulo->AlignToBand = true;
    titulo->Alignment = taRightJustify;
    colunas = Faixa("Colunas", rbColumnHeader, 16);
    Item<TQRLabel>(colunas, "TNome", 0, 0, 160)->Caption = "Nome";
    detalhe = Faixa("Detalhe", rbDetail, 16);
    auto* nome = Item<TQRDBText>(detalhe, "Nome", 0, 0, 160);
    // Keeps the declared width; an auto-sized item takes the width of its text, and the columns
    // would no longer have fixed edges.
    nome->AutoSize = false;
    nome->DataSet = dados;
    nome->DataField = "NOME";
    auto* qtd = Item<TQRDBText>(detalhe, "Qtd", 168, 0, 48);
    qtd->AutoSize = false;
    qtd->DataSet = dados;
    qtd->DataField = "QTD";
    qtd->Alignment = taRightJustify;
    rodape = Faixa("Rodape", rbPageFooter, 16);
    // The line above the footer appears as a row of dashes in the page text and as frame-top in
    // the log.
    rodape->Frame.DrawTop = true;
    auto* pagina = Item<TQRSysData>(rodape, "Pagina", 0, 0, 80);
    pagina->Data = qrsPageNumber;
    pagina->Text = "Página ";
    Item<TQRSysData>(rodape, "Data", 400, 0, 80)->Data = qrsDateTime;
  }
  // Unused has to be read before Reset, so that a scripted answer nobody asked for fails the test.
  void TearDown() override {
    SetReportClock(nullptr);
    EXPECT_TRUE(ScriptedUser().Unused().empty());
    ScriptedUser().Reset();
  }
  // Creates a band owned by the report. No width is given, because a band takes it from the page:
  // 718 pixels in portrait.
  TQRBand* Faixa(const std::string& nome, TQRBandType tipo, int altura) {
    auto* b = new TQRBand(rep);
    b->SetName(nome);
    b->BandType = tipo;
    b->Height = altura;
    b->SetParentReport(rep);
    return b;
  }
  // Creates an item owned by the report and placed in the band. The order of the calls decides the
  // index in Controls: in the footer, Pagina is 0 and Data is 1, which some tests rely on.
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
  // Numbers start at 1, so row 2 reads "Item 2" with quantity 2.
  void Linhas(int n) {
    for (int i = 1; i <= n; ++i) dados->AppendRecord({"Item " + std::to_string(i), i});
  }

  TComponent owner{nullptr};
  TClientDataSet* dados;
  TQuickRep* rep;
  TQRBand *cabecalho, *colunas, *detalhe, *rodape;
};

// Binary mode keeps the bytes of a PDF as they are. A file that can't be opened gives an empty
// string, which the callers' checks then reject.
std::string Le(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Moves on by one character after each match, so overlapping matches count too: "aa" occurs twice
// in "aaa".
int Conta(const std::string& texto, const std::string& parte) {
  int n = 0;
  for (size_t p = texto.find(parte); p != std::string::npos; p = texto.find(parte, p + 1)) ++n;
  return n;
}

}  // namespace

TEST_F(Report, OneDetailLinePerRowAsTheDatasetStands) {
  Linhas(3);
  // The filter hides row 1 and Last leaves the cursor on row 3. The report must honour the filter
  // but still start from the first visible row, so two lines are expected.
  dados->SetFilter("QTD > 1");
  dados->SetFiltered(true);
  dados->Last();
  rep->Prepare();
  ASSERT_EQ(rep->PageCount(), 1);
  // One character stands for 8 pixels: Qtd ends at 168 + 48 = 216 pixels, so its digit falls in
  // column 27, and the date at pixel 400 starts after 50 characters.
  EXPECT_EQ(rep->PageText(1),
            "                                                                                   Relatório\n"
            "\n"
            "Nome\n"
            "Item 2                    2\n"
            "Item 3                    3\n"
            "-----------------------------------------------------------------------------------------\n"
            "Página 1                                          16/12/2026 10:30:00\n");
  // The item log: bands and items in printing order, in pixels inside the margins.
  const std::string log = rep->PageLog(1);
  EXPECT_NE(log.find("band Cabecalho 0,0 718x32\n"), std::string::npos) << log;
  // Row 3 is the second detail line: header 32 + columns 16 + one detail of 16 puts it at 64.
  EXPECT_NE(log.find("text Qtd 168,64 48x17 right 10 \"3\"\n"), std::string::npos) << log;
  // The footer sits at the bottom of the printable area, not under the last row: 1046 - 16 = 1030.
  EXPECT_NE(log.find("band Rodape 0,1030 718x16 frame-top\n"), std::string::npos) << log;
}

TEST_F(Report, PagesBreakBeforeTheFooterAndHeadersRepeat) {
  // 1046 printable pixels: header 32 + columns 16 + footer 16 leave room for 61 lines.
  Linhas(62);
  // 1046 - 64 leaves 982 pixels, and 982 / 16 is 61 whole lines, so row 62 is the smallest count
  // that forces a second page.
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
  // PageCount is read again because dropping the header can change it: 1046 - 32 leaves 1014
  // pixels on page 1, enough for 63 lines.
  EXPECT_EQ(Conta(rep->PageLog(rep->PageCount()), "band Rodape"), 0);
}

TEST_F(Report, EmptyDatasetPrintsTheFrameOnlyWhenAsked) {
  // No rows were added. By default an empty dataset still gives one page, with its footer but no
  // detail band.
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
  // Refuses the first row only. The count of 2 afterwards shows that the event fires once per row,
  // also for a row that is not printed.
  detalhe->BeforePrint = [&](TQRCustomBand*, bool& imprime) { imprime = ++vezes != 1; };
  colunas->Enabled = false;
  // Index 1 is the date item, the second one added to the footer; the page number stays enabled.
  rodape->Controls(1)->Enabled = false;
  rep->Prepare();
  EXPECT_EQ(vezes, 2);
  const std::string texto = rep->PageText(1);
  EXPECT_EQ(texto.find("Item 1"), std::string::npos) << texto;
  EXPECT_NE(texto.find("Item 2"), std::string::npos) << texto;
  EXPECT_EQ(texto.find("Nome\n"), std::string::npos) << texto;
  EXPECT_EQ(texto.find("16/12/2026"), std::string::npos) << texto;
  // Refusing at report level leaves no pages at all, unlike refusing a band.
  rep->BeforePrint = [](TCustomQuickRep*, bool& imprime) { imprime = false; };
  rep->Prepare();
  EXPECT_EQ(rep->PageCount(), 0);
}

TEST_F(Report, LandscapeSwapsThePageAndWidensTheBands) {
  EXPECT_EQ(detalhe->Width(), 718);
  // The bands already exist at this point, so the change of orientation has to reach them without
  // a Prepare.
  rep->Page.SetOrientation(poLandscape);
  EXPECT_EQ(rep->Page.Width(), 2970);
  EXPECT_EQ(rep->Page.Length(), 2100);
  EXPECT_EQ(detalhe->Width(), 1046);
  // Page sizes are in tenths of a millimetre. With 10 mm margins the printable width goes from
  // 1900 to 2770, that is from 718 to 1046 pixels, a difference of 328.
  EXPECT_EQ(QRPixels(2770) - QRPixels(1900), 328);
}

TEST_F(Report, WritesARealPdfWithOnePagePerPage) {
  // In landscape 718 - 64 leaves 654 pixels, or 40 lines a page, so 62 rows make the page count in
  // the file more than the trivial 1.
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
  // The export prepared the pages itself, so PageCount now describes what was written.
  EXPECT_NE(pdf.find("/Count " + std::to_string(rep->PageCount())), std::string::npos);
  // PDF sizes are in points, 72 to the inch: 297 mm / 25.4 * 72 = 841.889764.
  EXPECT_NE(pdf.find("/MediaBox [ 0 0 841.889764 595.275591 ]"), std::string::npos) << "A4 landscape";
  EXPECT_NE(pdf.find("LiberationSans"), std::string::npos) << "Arial's free face";
  EXPECT_THROW(rep->ExportToPdf("/nonexistent-dir/x.pdf"), EInOutError);
}

TEST_F(Report, PreviewShowsThePagesAndSavesAsPdf) {
  Linhas(1);
  rep->ReportTitle = "Visualização";
  rep->PreviewInitialState = wsMaximized;
  rep->PrevInitialZoom = qrZoomToFit;
  rep->PreviewDefaultSaveType = stPDF;
  // Has no extension on purpose: the default save type must add .pdf to the name the user chooses.
  const fs::path path = fs::temp_directory_path() / ("report_preview_" + std::to_string(::getpid()));
  // These locals carry what the window showed out of the handler, so it can be checked once
  // Preview has returned.
  std::string dump;
  nlohmann::json arvore;
  std::string figura;
  TWindowState estado = wsNormal;
  // The answer must be queued before the handler clicks SaveReport, which asks for a file name.
  ScriptedUser().ChooseFile(path.string());
  // Registered before Preview, because the modal call returns only after the handler has closed
  // the window.
  ScriptedUser().OnShowModal("QRStandardPreview", [&](TUser& u) {
    dump = u.Form()->Dump();
    estado = u.Form()->WindowState;
    arvore = ControlTree(dynamic_cast<TControl*>(u.Form()->FindComponent("QRPreview1")));
    // A cast to a reference throws std::bad_cast if the component offers no paged view, where a
    // pointer would be null.
    figura = dynamic_cast<IPagedView&>(*u.Form()->FindComponent("QRPreview1")).PagedViewPng(1);
    u.Click("SaveReport");
    // Has to come last, as it ends the modal window that the steps above work on.
    u.Click("ExitButton");
  });
  rep->Preview();
  EXPECT_EQ(estado, wsMaximized);
  EXPECT_NE(dump.find("zoom: fit page, 1 page(s)"), std::string::npos) << dump;
  EXPECT_NE(dump.find("| -- page 1/1 --"), std::string::npos) << dump;
  EXPECT_NE(dump.find("| Item 1                    1"), std::string::npos) << dump;
  // the page as another page draws it: its text as the dump's, its picture
  EXPECT_EQ(arvore["kind"], "preview");
  EXPECT_EQ(arvore["page"], 1);
  ASSERT_EQ(arvore["pages"].size(), 1u);
  // The tree holds the bare page text; PagesText puts a marker line before each page, so the
  // marker is added here before comparing.
  EXPECT_EQ("-- page 1/1 --\n" + arvore["pages"][0].get<std::string>(), rep->PagesText());
  EXPECT_EQ(figura.substr(0, 4), "\x89PNG");
  fs::path pdf = path;
  pdf += ".pdf";
  EXPECT_EQ(Le(pdf).substr(0, 5), "%PDF-");
  fs::remove(pdf);
  EXPECT_NE(ScriptedUser().TranscriptText().find("ShowModal [Visualização] QRStandardPreview"),
            std::string::npos)
      << ScriptedUser().TranscriptText();
}

// A listing laid out for Arial: a date, a value and a name in columns sized for them, the
// title right-aligned to the band. On paper every glyph stays inside its column and every
// value reads whole.
TEST_F(Report, PdfDrawsEachTextInsideItsBoxInTheFaceItWasMeasuredIn) {
  auto* ordens = new TClientDataSet(&owner);
  ordens->FieldDefs()->Add("DATA", ftString, 10);
  ordens->FieldDefs()->Add("VALOR", ftString, 12);
  ordens->FieldDefs()->Add("BANCO", ftString, 30);
  ordens->CreateDataSet();
  ordens->AppendRecord({"20/01/2026", "30.000,00", "Banco Recebedor"});
  ordens->AppendRecord({"01/02/2026", "1.500,50", "Itaú Unibanco S.A."});
  // The fixture's items still point at the old dataset, so the detail and column items are removed
  // and rebuilt for this one.
  rep->DataSet = ordens;
  while (detalhe->ControlCount() > 0) delete detalhe->Controls(0);
  while (colunas->ControlCount() > 0) delete colunas->Controls(0);
  // One column, used for both its heading and its value. The boxes leave gaps of 10 pixels: 1 + 70
  // = 71 before 81, and 81 + 64 = 145 before 155.
  struct Coluna {
    const char *campo, *titulo;
    int left, width;
  };
  for (const Coluna& c : {Coluna{"DATA", "Data", 1, 70}, Coluna{"VALOR", "Valor", 81, 64},
                          Coluna{"BANCO", "Banco Recebedor", 155, 120}}) {
    auto* t = Item<TQRLabel>(colunas, std::string("T") + c.campo, c.left, 2, c.width);
    t->AutoSize = false;
    t->Caption = c.titulo;
    t->Font.Style = fsBold;
    t->Alignment = taRightJustify;
    auto* d = Item<TQRDBText>(detalhe, std::string("C") + c.campo, c.left, 0, c.width);
    d->AutoSize = false;
    d->DataSet = ordens;
    d->DataField = c.campo;
    d->Alignment = taRightJustify;
  }
  // The title is the first item the fixture put in this band, hence index 0.
  auto* titulo = dynamic_cast<TQRLabel*>(cabecalho->Controls(0));
  titulo->Caption = "Listagem Ordem de Pagamento";
  titulo->Font.Size = 14;
  titulo->Height = 24;
  rep->Prepare();
  // The auto-sized title is as wide as its text in Liberation Sans, at the band's right.
  const int largura = static_cast<int>(std::ceil(ReportTextWidth(titulo->Caption, titulo->Font) - 1e-6));
  // Right-aligned to a band of 718 pixels, the title must start at 718 minus its own width.
  EXPECT_NE(rep->PageLog(1).find("label Titulo " + std::to_string(718 - largura) + ",0 " + std::to_string(largura) +
                                 "x24 right 14"),
            std::string::npos)
      << rep->PageLog(1);
  const fs::path path = fs::temp_directory_path() / ("report_caixas_" + std::to_string(::getpid()) + ".pdf");
  rep->ExportToPdf(path.string());
  const std::string texto = report_pdf::Text(path.string());
  for (const char* v : {"Listagem Ordem de Pagamento", "Data", "Valor", "Banco Recebedor", "20/01/2026",
                        "30.000,00", "01/02/2026", "1.500,50", "Itaú Unibanco S.A."})
    EXPECT_NE(texto.find(v), std::string::npos) << v << "\n" << texto;
  const report_pdf::Glyphs g = report_pdf::CheckGlyphs(path.string());
  fs::remove(path);
  EXPECT_EQ(g.pages, 1);
  // Guards the check below: a file in which no glyph was found would also have none outside its
  // box.
  EXPECT_GT(g.count, 100);
  EXPECT_TRUE(g.outside.empty()) << report_pdf::Faults(g);
}

// A text wider than its item loses whole characters on the side its alignment lets go, and
// what is left is drawn inside the item, never pushed out of it.
TEST_F(Report, ATextWiderThanItsItemIsCutOnTheSideItsAlignmentAllows) {
  rep->DataSet = nullptr;  // one detail band
  while (detalhe->ControlCount() > 0) delete detalhe->Controls(0);
  struct Caso {
    TAlignment alinhamento;
    const char* nome;
    const char* fica;   // what a reader sees
    const char* perde;  // what went
  };
  // Left alignment keeps the start and loses the end, right alignment does the opposite, and
  // centring loses both ends and keeps the middle.
  const Caso casos[] = {{taLeftJustify, "Esquerda", "INICIO", "FIM"},
                        {taRightJustify, "Direita", "FIM", "INICIO"},
                        {taCenter, "Centro", "MEIO", "INICIO"}};
  int top = 0;
  for (const Caso& c : casos) {
    auto* l = Item<TQRLabel>(detalhe, c.nome, 100, top, 150);
    // Without this the item would grow to fit its text and nothing would be cut.
    l->AutoSize = false;
    l->Alignment = c.alinhamento;
    l->Caption = "INICIO xxxxxxxxxx MEIO xxxxxxxxxx FIM";
    top += 20;
  }
  // Three items 20 pixels apart need a band of 60; the fixture's 16 would not hold them.
  detalhe->Height = top;
  rep->Prepare();
  const fs::path path = fs::temp_directory_path() / ("report_corte_" + std::to_string(::getpid()) + ".pdf");
  rep->ExportToPdf(path.string());
  const std::vector<std::string> linhas = report_pdf::Lines(report_pdf::Text(path.string()));
  const report_pdf::Glyphs g = report_pdf::CheckGlyphs(path.string());
  fs::remove(path);
  EXPECT_TRUE(g.outside.empty()) << report_pdf::Faults(g);
  size_t achadas = 0;
  for (const Caso& c : casos) {
    // Repeats the cut with the item's width, font and alignment, so the expected text comes from
    // the same rule and can then be looked for in the PDF.
    const std::string visto = ReportFitText("INICIO xxxxxxxxxx MEIO xxxxxxxxxx FIM", 150, TFont{clBlack, "Arial", 10, 0},
                                            c.alinhamento);
    EXPECT_NE(visto.find(c.fica), std::string::npos) << c.nome << ": " << visto;
    EXPECT_EQ(visto.find(c.perde), std::string::npos) << c.nome << ": " << visto;
    EXPECT_LE(ReportTextWidth(visto, TFont{clBlack, "Arial", 10, 0}), 150) << c.nome;
    std::string limpo;
    // Passes the text through the same line splitting as the PDF text, so both sides are compared
    // in the same form; the last line is the one kept.
    for (const std::string& l : report_pdf::Lines(visto)) limpo = l;
    for (const std::string& l : linhas)
      if (l.find(limpo) != std::string::npos) ++achadas;
  }
  // A total over all cases: each of the three texts is expected on one line of the PDF.
  EXPECT_EQ(achadas, 3u) << "each cut text reads in the PDF as kept";
}

// Invalid UTF-8 in one text does not blank the file: the sequence prints as a replacement
// character and everything else prints.
TEST_F(Report, InvalidUtf8InOneTextLeavesTheRestOfThePdfReadable) {
  Linhas(2);
  // Goes back to row 1, so that the edit leaves "Item 2" untouched for the check below.
  dados->First();
  dados->Edit();
  // E9 opens a three-byte sequence but a space follows, and FF never occurs in UTF-8, so each
  // becomes one replacement character while "Caf" and "ok" survive.
  dados->FieldByName("NOME")->SetAsString(std::string("Caf\xE9 \xFF ok"));
  dados->Post();
  rep->Prepare();
  const fs::path path = fs::temp_directory_path() / ("report_utf8_" + std::to_string(::getpid()) + ".pdf");
  rep->ExportToPdf(path.string());
  const std::string texto = report_pdf::Text(path.string());
  fs::remove(path);
  for (const char* v : {"Relatório", "Caf\xEF\xBF\xBD \xEF\xBF\xBD ok", "Item 2", "Página 1", "16/12/2026"})
    EXPECT_NE(texto.find(v), std::string::npos) << v << "\n" << texto;
  // A sequence cut off by the end of the string: C3 needs one more byte, and the check must not
  // read past the end to find it.
  EXPECT_EQ(ReportValidText("a\xC3"), "a\xEF\xBF\xBD");
  // Valid multi-byte characters pass through unchanged.
  EXPECT_EQ(ReportValidText("ação"), "ação");
}

TEST(ReportFonts, ArialTimesAndCourierPrintAsTheirMetricCompatibleFreeFaces) {
  EXPECT_EQ(ReportFontFamily("Arial"), "Liberation Sans");
  EXPECT_EQ(ReportFontFamily("Times New Roman"), "Liberation Serif");
  EXPECT_EQ(ReportFontFamily("Courier New"), "Liberation Mono");
  // A face without a substitute keeps its own name.
  EXPECT_EQ(ReportFontFamily("DejaVu Sans"), "DejaVu Sans");
  // Arial's widths: ten digits at 10 points (0.556 em each) and a line of 1.149 em.
  const TFont arial{clBlack, "Arial", 10, 0};
  // At 96 pixels to the inch, 10 points are 13.33 pixels: ten digits of 0.556 em come to about
  // 74.1. The tolerance of half a pixel allows for small differences in the font's metrics.
  EXPECT_NEAR(ReportTextWidth("0123456789", arial), 10 * 0.556 * 10 * 96 / 72, 0.5);
  // In the fixed-width face each digit is 0.6 em, which gives 80 pixels.
  EXPECT_NEAR(ReportTextWidth("0123456789", TFont{clBlack, "Courier New", 10, 0}), 10 * 0.6 * 10 * 96 / 72, 0.5);
  // 1.149 em at 13.33 pixels is about 15.3, so the range accepts the height rounded either way.
  EXPECT_GE(ReportLineHeight(arial), 15);
  EXPECT_LE(ReportLineHeight(arial), 16);
}
