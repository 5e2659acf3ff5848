// The print-parameter base window and the export dialog: the guarded clicks, the exports
// of a query and of a report, the opening of a workbook, the dialog's paths, the texts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "framework/C_Print_Form5.h"
#include "framework/U_RelatorioExportar.h"
#include "platform/data/clientdataset.h"
#include "platform/os/shellapi.h"
#include "platform/ui/script.h"
#include "tests/report_pdf_check.h"

namespace {

namespace fs = std::filesystem;

// Reads in binary, so that two contents compare byte for byte. A missing file gives an empty text.
std::string Le(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Returns what the command writes to its standard output, collected in pieces of up to 511
// characters. A command that cannot be started gives an empty text, and the exit status is not
// looked at, so callers have to check the text itself.
std::string Comando(const std::string& cmd) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> p(popen(cmd.c_str(), "r"), pclose);
  if (!p) return out;
  std::array<char, 512> buf{};
  while (fgets(buf.data(), buf.size(), p.get())) out += buf.data();
  return out;
}

// A part of an .xlsx file.
std::string Parte(const fs::path& xlsx, const std::string& parte) {
  // Prints the part without unpacking it to disk. The error output is dropped, so a missing
  // workbook or part comes back as an empty text and the search in it fails.
  return Comando("unzip -p '" + xlsx.string() + "' " + parte + " 2>/dev/null");
}

// A descendant as the library writes them: its Preview and Print as plain click handlers.
class TF_Teste : public TF_Print_Form5 {
 public:
  // The handlers write a word into ordem when they run, so a test can read the order of events
  // from one string.
  explicit TF_Teste(TComponent* owner, TppReport* rep) : TF_Print_Form5(owner), rep_(rep) {
    SetName("F_Teste");
    Campo = NewControl<TEdit>(this, this, "Campo");
    // Marks the moment the field loses the focus, which has to come before the handler of the
    // clicked button.
    Campo->OnExit = [this](TObject*) { ordem += "exit "; };
    B_Visualiza->OnClick = [this](TObject* s) {
      ordem += "preview ";
      // Thrown after the word is written, so a failing run still shows up in ordem.
      if (falha) throw Exception("falhou");
      rep_->DeviceType = "Screen";
      Preview(s, rep_);
    };
    B_Imprime->OnClick = [this](TObject*) {
      ordem += "print ";
      rep_->DeviceType = "Printer";
      // Without the print dialog the script needs no answer for it.
      rep_->ShowPrintDialog = false;
      rep_->Print();
    };
  }
  TEdit* Campo;
  std::string ordem;
  bool falha = false;

 private:
  TppReport* rep_;
};

// Builds a dataset, a report over it and a window that uses both. The scripted user, the print
// jobs and the document opener are shared by the process, so they are reset around each test.
class PrintForm : public ::testing::Test {
 protected:
  void SetUp() override {
    ScriptedUser().Reset();
    ClearPrintJobs();
    dir = fs::temp_directory_path() / ("print_form_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Stands in for the programs that open a workbook. Each attempt is recorded before it is
    // decided, so refused ones appear in aberturas too; recusa holds the application to refuse, or
    // "*" for all of them.
    SetDocumentOpener([this](const TDocumentOpening& a) {
      aberturas += a.Application + " " + a.File + "\n";
      return a.Application != recusa && recusa != "*";
    });
    dados = new TClientDataSet(&owner);
    dados->FieldDefs()->Add("VALOR", ftFloat);
    dados->FieldDefs()->Add("QTD", ftInteger);
    dados->FieldDefs()->Add("DATA", ftDateTime);
    dados->FieldDefs()->Add("NOME", ftString, 30);
    dados->CreateDataSet();
    // Only these two fields get a label. DATA and NOME keep their field names, so an export shows
    // both kinds of title.
    dados->FieldByName("VALOR")->SetDisplayLabel("Valor");
    dados->FieldByName("QTD")->SetDisplayLabel("Quantidade");
    dados->AppendRecord({1.5, 7, EncodeDateTime(2026, 12, 16, 10, 30, 0, 0), "Picanha"});
    // The null row shows what an export writes for an empty number and an empty date.
    dados->AppendRecord({Variant::Null(), Variant::Null(), Variant::Null(), "Fraldinha"});
    auto* ds = new TDataSource(&owner);
    ds->SetDataSet(dados);
    auto* pipe = new TppDBPipeline(&owner);
    pipe->DataSource = ds;
    rep = new TppReport(&owner);
    rep->SetName("Lista");
    rep->DataPipeline = pipe;
    auto* det = new TppDetailBand(rep);
    det->SetReport(rep);
    auto* nome = new TppDBText(rep);
    nome->DataPipeline = pipe;
    nome->DataField = "NOME";
    nome->Width = 3;
    nome->SetBand(det);
    // Sixty more rows make 62, enough to push the report onto a second page.
    for (int i = 0; i < 60; ++i) dados->AppendRecord({1.0, 1, 0.0, "Linha"});
    f = CreateForm<TF_Teste>(nullptr, rep);
  }
  void TearDown() override {
    // The window goes first, while the report and the dataset it works with still exist; those
    // belong to owner and live until the fixture is destroyed.
    f->Free();
    EXPECT_TRUE(ScriptedUser().Unused().empty());
    ScriptedUser().Reset();
    // The opener captured this fixture, so it must not stay registered after the test.
    SetDocumentOpener(nullptr);
    ClearPrintJobs();
    fs::remove_all(dir);
  }
  // Keeps only the first rows (the export tests read every cell).
  void DuasLinhas() {
    // Deletes from the end, moving back to the last row each time, until the "Picanha" row and the
    // null row remain.
    dados->Last();
    while (dados->RecordCount() > 2) {
      dados->Delete();
      dados->Last();
    }
  }

  TComponent owner{nullptr};
  fs::path dir;
  TClientDataSet* dados;
  TppReport* rep;
  TF_Teste* f;
  std::string aberturas, recusa;
};

// The guard sets BotaoClicado for the length of a click, and clicks that arrive meanwhile do
// nothing. The preview is modal, so the script can click again from inside it.
TEST_F(PrintForm, GuardedClicksRunOnceClearTheFieldFirstAndSurviveAFailure) {
  int previews = 0;
  ScriptedUser().OnShowModal("F_Preview", [&](TUser& u) {
    ++previews;
    // A second click on Preview, and one on Print, while the preview runs: nothing.
    TUser(f).Click("B_Visualiza");
    TUser(f).Click("B_Imprime");
    EXPECT_TRUE(f->BotaoClicado);
    u.Press("Esc");
  });
  f->Show();
  TUser u(f);
  // Without the focus in the field there would be no exit to record, and the order of exit and
  // handler could not be checked.
  u.Focus("Campo");
  u.Click("B_Visualiza");
  EXPECT_EQ(previews, 1);
  EXPECT_EQ(f->ordem, "exit preview ");
  EXPECT_FALSE(f->BotaoClicado);
  EXPECT_TRUE(PrintJobs().empty());
  u.Click("B_Imprime");
  EXPECT_EQ(PrintJobs().size(), 1u);
  // A failing handler still clears the flag; the error travels.
  f->falha = true;
  // Calls the guarded click directly, so that the exception can be caught here. This call adds
  // "preview " with no "exit " before it.
  EXPECT_THROW(f->VisualizaProtegido(f->B_Visualiza), Exception);
  EXPECT_FALSE(f->BotaoClicado);
  f->falha = false;
  // The focus came back to the field after the preview: Print takes it again.
  EXPECT_EQ(f->ordem, "exit preview exit print preview ");
}

TEST_F(PrintForm, LayoutAndTextsInThreeLanguages) {
  EXPECT_EQ(f->Caption(), "Relatorio");
  EXPECT_FALSE(f->B_Exportar->Visible());
  EXPECT_FALSE(f->B_Envia->Visible());
  EXPECT_EQ(f->B_Exportar->Hint, "Exportar");
  EXPECT_TRUE(f->KeyPreview);
  // Lives on the stack while the window lives until TearDown, so the link has to be cut at the end
  // of the test.
  TsiLangDispatcher idiomas(nullptr);
  f->siLang_F_Print_Form5->SetLangDispatcher(&idiomas);
  struct Caso {
    int idioma;
    const char *caption, *visualiza, *hintVisualiza, *imprime, *hintImprime, *envia, *hintEnvia, *sair,
        *hintSair;
  };
  // Language 1 comes last, after the other two, which shows that the starting texts come back and
  // are not just left untouched.
  const Caso casos[] = {{2, "Reporte", "&Ver", "Vea el informe en video", "&Imprime", "Imprimir el informe",
                         "&Envia", "Enviar correo", "&Salir", "Cierre la ventana"},
                        {3, "Report", "&View", "View the report on video", "&Print", "Print the report",
                         "&Send", "Send E-mail", "E&xit", "Close the window"},
                        {1, "Relatorio", "&Visualiza", "Exibir o relatório em vídeo", "&Imprime",
                         "Imprimir o relatório", "&Envia", "Enviar E-mail", "&Sair", "Fechar a janela"}};
  for (const Caso& c : casos) {
    idiomas.SetActiveLanguage(c.idioma);
    EXPECT_EQ(f->Caption(), c.caption);
    EXPECT_EQ(f->B_Visualiza->Caption(), c.visualiza);
    EXPECT_EQ(f->B_Visualiza->Hint, c.hintVisualiza);
    EXPECT_EQ(f->B_Imprime->Caption(), c.imprime);
    EXPECT_EQ(f->B_Imprime->Hint, c.hintImprime);
    EXPECT_EQ(f->B_Envia->Caption(), c.envia);
    EXPECT_EQ(f->B_Envia->Hint, c.hintEnvia);
    EXPECT_EQ(f->B_Sair->Caption(), c.sair);
    EXPECT_EQ(f->B_Sair->Hint, c.hintSair);
  }
  f->siLang_F_Print_Form5->SetLangDispatcher(nullptr);
}

TEST_F(PrintForm, WorkbookOfTypedCellsOneMoreEmptySheetPerExport) {
  DuasLinhas();
  const fs::path xlsx = dir / "lista.xlsx";
  // The answer is matched by a part of the message; the whole text is compared below.
  ScriptedUser().Answer("Deseja visualizar a planilha?", IDYES);
  f->exportar_excel2(dados, xlsx.string());
  ASSERT_EQ(ScriptedUser().Transcript().size(), 1u);
  EXPECT_EQ(ScriptedUser().Transcript()[0].Title, ".:: Processo Concluído ::.");
  EXPECT_EQ(ScriptedUser().Transcript()[0].Text, "Exportação concluída! \r\nDeseja visualizar a planilha?");
  EXPECT_EQ(aberturas, "Excel.Application " + xlsx.string() + "\n");
  const std::string livro = Parte(xlsx, "xl/workbook.xml");
  EXPECT_NE(livro.find("name=\"Relatório\""), std::string::npos) << livro;
  EXPECT_NE(livro.find("name=\"Sheet2\""), std::string::npos);
  // A workbook keeps its texts in one shared table and the cells hold an index into it, so titles
  // and names are looked up here and not in the sheet.
  const std::string textos = Parte(xlsx, "xl/sharedStrings.xml");
  // The ">" and "<" around the word demand the whole entry, so a longer text containing it does
  // not count.
  for (const char* t : {"Valor", "Quantidade", "DATA", "NOME", "Picanha", "Fraldinha"})
    EXPECT_NE(textos.find(std::string(">") + t + "<"), std::string::npos) << t;
  const std::string folha = Parte(xlsx, "xl/worksheets/sheet1.xml");
  // Row 2: the float, the integer, the date (styled) and a text; row 3: empties as 0.
  EXPECT_NE(folha.find("<c r=\"A2\"><v>1.5</v></c><c r=\"B2\"><v>7</v></c><c r=\"C2\" s=\"1\"><v>"),
            std::string::npos)
      << folha;
  EXPECT_NE(folha.find("<c r=\"A3\"><v>0</v></c><c r=\"B3\"><v>0</v></c><c r=\"C3\" s=\"1\"><v>0</v></c>"),
            std::string::npos);
  EXPECT_NE(folha.find("<c r=\"D3\" t=\"s\">"), std::string::npos);
  // The date cells refer to a style by number; the display format itself stands in the styles
  // part.
  EXPECT_EQ(Parte(xlsx, "xl/styles.xml").find("dd/mm/yyyy hh:mm:ss") != std::string::npos, true);
  // The same window again: the data sheet replaced, one more empty sheet.
  ScriptedUser().Answer("Deseja visualizar a planilha?", IDNO);
  // The same window exports again, because the number of empty sheets grows from one export to the
  // next: Sheet2 after the first, Sheet3 after this one.
  f->exportar_excel2(dados, xlsx.string());
  EXPECT_NE(Parte(xlsx, "xl/workbook.xml").find("name=\"Sheet3\""), std::string::npos);
  // The first line break is also the last character, so the record still holds the single opening
  // from the first export.
  EXPECT_EQ(aberturas.find("\n"), aberturas.size() - 1);  // No: not opened
  // A path that cannot be written: the one failure message.
  ScriptedUser().Answer(mrOk);
  // The folder "nao" does not exist, and the failed export must not create it.
  f->exportar_excel2(dados, (dir / "nao" / "existe.xlsx").string());
  EXPECT_EQ(ScriptedUser().Transcript().back().Text,
            "Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou OpenOffice.");
  EXPECT_FALSE(fs::exists(dir / "nao"));
}

TEST_F(PrintForm, AWorkbookOpensInExcelElseTheOfficeSuiteElseTheWarning) {
  const std::string arquivo = (dir / "x.xlsx").string();
  f->AbrePlanilha(arquivo);
  EXPECT_EQ(aberturas, "Excel.Application " + arquivo + "\n");
  ASSERT_NE(f->ExcelApp, nullptr);
  EXPECT_TRUE(OleObject<TExcelApplication>(f->ExcelApp).Visible);
  aberturas.clear();
  // With the first program refused, both attempts are recorded in order, and the document object
  // of the second is the one that is kept.
  recusa = "Excel.Application";
  f->AbrePlanilha(arquivo);
  EXPECT_EQ(aberturas, "Excel.Application " + arquivo + "\ncom.sun.star.frame.Desktop " + arquivo + "\n");
  ASSERT_NE(f->DocOpenOffice, nullptr);
  EXPECT_EQ(OleObject<TOfficeDocument>(f->DocOpenOffice).URL, "file:///" + arquivo);
  // Both programs refuse now, which is the case that brings up the warning.
  recusa = "*";
  ScriptedUser().Answer(IDOK);
  f->AbrePlanilha(arquivo);
  const TTranscriptEntry& e = ScriptedUser().Transcript().back();
  EXPECT_EQ(e.Title, ".:: Advertência ::.");
  EXPECT_EQ(e.Text,
            "Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\r\n"
            "Verifique se algum destes softwares estão instalado!");
}

TEST_F(PrintForm, AutomationExportWidensColumnsAndAnEmptyQueryHasNoTitles) {
  DuasLinhas();
  const fs::path xlsx = dir / "auto.xlsx";
  ScriptedUser().Answer("Relatório exportado com sucesso", mrOk);
  // The last argument limits the columns: 2 exports VALOR and QTD, so no cell of column C may
  // exist.
  f->exportar_excel(dados, xlsx.string(), 2);
  const std::string folha = Parte(xlsx, "xl/worksheets/sheet1.xml");
  // "Quantidade" (10) widens its column to 13; the first column keeps the standard width.
  EXPECT_NE(folha.find("<col min=\"2\" max=\"2\" width=\"13.7109375\""), std::string::npos) << folha;
  EXPECT_EQ(folha.find("<c r=\"C"), std::string::npos);  // two columns only
  EXPECT_NE(folha.find("<c r=\"A2\"><v>1.5</v></c>"), std::string::npos);
  // Asking for a running instance throws when there is none, so the export has closed the one it
  // started.
  EXPECT_THROW(GetActiveOleObject("Excel.Application"), EOleSysError);  // quit
  // Overwrite: No leaves the file.
  const std::string antes = Le(xlsx);
  ScriptedUser().Answer("Deseja sobrescrever o arquivo existente?", mrNo);
  f->exportar_excel(dados, xlsx.string(), 0);
  // Compares the whole content, since the file would exist in either case.
  EXPECT_EQ(Le(xlsx), antes);
  // A query without rows: a sheet without titles.
  dados->EmptyDataSet();
  ScriptedUser().Answer("Deseja sobrescrever", mrYes);
  ScriptedUser().Answer("Relatório exportado com sucesso", mrOk);
  f->exportar_excel(dados, xlsx.string(), 0);
  // The file was overwritten and holds no cell at all, so the rows of the first export are gone as
  // well.
  EXPECT_EQ(Parte(xlsx, "xl/worksheets/sheet1.xml").find("<c r="), std::string::npos);
}

TEST_F(PrintForm, PdfExportAsksBeforeOverwritingAndKeepsTheDevice) {
  const fs::path pdf = dir / "lista.pdf";
  // A content that is clearly no PDF tells the untouched file from the replaced one.
  std::ofstream(pdf) << "antigo";
  ScriptedUser().Answer("O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?", mrNo);
  f->exportar_pdf(rep, pdf.string());
  EXPECT_EQ(Le(pdf), "antigo");
  ScriptedUser().Answer("Deseja sobrescrever", mrYes);
  ScriptedUser().Answer("Relatório exportado com sucesso", mrOk);
  f->exportar_pdf(rep, pdf.string());
  EXPECT_EQ(Le(pdf).substr(0, 5), "%PDF-");
  // The export leaves the report set to the PDF device with the print dialog off; it does not put
  // earlier settings back.
  EXPECT_EQ(rep->DeviceType, "PDFFile");
  EXPECT_FALSE(rep->ShowPrintDialog);
  // The 62 rows fill two pages. The count is read from the finished file, not from the report.
  EXPECT_EQ(Comando("pdfinfo '" + pdf.string() + "' | awk '/^Pages:/ {print $2}'"), "2\n");
}

// One showing of the dialog goes through its paths in turn: no path, PDF with a typed path, PDF
// with a chosen path, then Excel. The later steps reuse the path left in the field.
TEST_F(PrintForm, ExportDialogPathsAndFormats) {
  DuasLinhas();
  const std::string base = (dir / "lista").string();
  ScriptedUser().OnShowModal("F_RelatorioExportar", [&](TUser& u) {
    auto* d = dynamic_cast<TF_RelatorioExportar*>(u.Form());
    // A failed ASSERT inside the lambda ends the script and not the whole test.
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(u.Form()->Caption(), "Exportar");
    EXPECT_EQ(u.Value("cxComboFormaExportar"), "Excel");
    EXPECT_EQ(d->B_Localiza->Caption(), "&Salvar");
    EXPECT_FALSE(d->b_detalhe->Visible());
    EXPECT_FALSE(d->b_imprime->Visible());
    // The 3 passed to exportar_relatorio below arrives here.
    EXPECT_EQ(d->NumeroTotalColunas, 3);
    // Empty path: the message, the focus in the path, nothing written.
    ScriptedUser().Answer("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!", mrOk);
    u.Click("B_Localiza");
    EXPECT_TRUE(d->caminho->Focused());
    // The fixture's folder is still empty at this point, so any file in it would come from the
    // click without a path.
    EXPECT_TRUE(fs::is_empty(dir));
    // PDF: ".pdf" appended whatever the path ends with.
    u.Choose("cxComboFormaExportar", "PDF");
    u.Type("caminho", base);
    ScriptedUser().Answer("Relatório exportado com sucesso", mrOk);
    u.Click("B_Localiza");
    EXPECT_TRUE(fs::exists(base + ".pdf"));
    // What the reader of the exported PDF sees: the rows, each inside its box.
    const std::string texto = report_pdf::Text(base + ".pdf");
    for (const char* v : {"Picanha", "Fraldinha"}) EXPECT_NE(texto.find(v), std::string::npos) << v << texto;
    const report_pdf::Glyphs g = report_pdf::CheckGlyphs(base + ".pdf");
    // One glyph for each letter: "Picanha" has 7 and "Fraldinha" 9, which makes 16.
    EXPECT_EQ(g.count, 16);
    EXPECT_TRUE(g.outside.empty()) << report_pdf::Faults(g);
    // The file choice is queued before the click that opens the file dialog.
    ScriptedUser().ChooseFile(base + ".xlsx");
    u.Click("b_arquivo");
    EXPECT_EQ(u.Value("caminho"), base + ".xlsx");
    ScriptedUser().Answer("Relatório exportado com sucesso", mrOk);
    u.Click("B_Localiza");
    // The path already ends in .xlsx and still gets .pdf added, so the name carries both endings.
    EXPECT_TRUE(fs::exists(base + ".xlsx.pdf"));
    // Excel: the path as typed.
    u.Choose("cxComboFormaExportar", "Excel");
    ScriptedUser().Answer("Deseja visualizar a planilha?", IDNO);
    // Excel takes the path unchanged, so this writes lista.xlsx next to lista.xlsx.pdf.
    u.Click("B_Localiza");
    EXPECT_NE(Parte(base + ".xlsx", "xl/workbook.xml").find("Relatório"), std::string::npos);
    u.Press("Esc");
  });
  f->exportar_relatorio(dados, rep, 3);
  // No step may write to the bare path, since the PDF export adds its ending and the Excel export
  // used the path ending in .xlsx.
  EXPECT_FALSE(fs::exists(base));
}

}  // namespace
