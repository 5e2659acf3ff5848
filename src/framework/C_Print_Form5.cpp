/*
 * Runs the print-parameter window and its exports. FormCreate swaps the Preview and Print handlers
 * for guards that go through Protegido, which lets one action run at a time. The exports take
 * different roads: the PDF is printed by the report itself, exportar_excel2 writes the workbook
 * through the XLS component, and exportar_excel drives Excel cell by cell. AbrePlanilha opens a
 * finished workbook, trying Excel first and OpenOffice second.
 */
#include "framework/C_Print_Form5.h"

#include <algorithm>
#include <memory>

#include "framework/U_DataModule_Library.h"
#include "framework/U_GlobaisBiblioteca.h"
#include "framework/U_Preview.h"
#include "framework/U_RelatorioExportar.h"
#include "platform/core/utf8.h"
#include "platform/data/fields.h"

TF_Print_Form5* F_Print_Form5 = nullptr;

namespace {

constexpr const char* kSobrescreve =
    "O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?";
constexpr const char* kExportado = "Relatório exportado com sucesso";

// This test and the two after it choose the cell kind in exportar_excel2. Their type lists do not
// overlap, and a type found in none of them is written as text.
bool CampoFloat(const TField* f) {
  switch (f->DataType()) {
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
      return true;
    default:
      return false;
  }
}
bool CampoInteiro(const TField* f) {
  switch (f->DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftLargeint:
    case ftAutoInc:
      return true;
    default:
      return false;
  }
}
bool CampoData(const TField* f) {
  switch (f->DataType()) {
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
      return true;
    default:
      return false;
  }
}

// The overwrite question of the exports; false when the user keeps the file.
bool PodeGravar(const std::string& caminho) {
  // The question comes up only when the file exists; an answer other than Yes, closing the box
  // included, counts as a refusal.
  return !FileExists(caminho) || MessageDlg(kSobrescreve, mtWarning, mbYesNo, 0) == mrYes;
}

}  // namespace

TF_Print_Form5::TF_Print_Form5(TComponent* AOwner) : TForm(AOwner) {
  SetCaption("Relatorio");
  BorderStyle = bsSingle;
  BorderIcons = biSystemMenu;
  Position = poScreenCenter;
  KeyPreview = true;

  Panel_ToolBar = NewControl<TPanel>(this, this, "Panel_ToolBar");
  Panel_ToolBar->Align = alTop;
  Panel_ToolBar->Color = clWhite;
  Panel_ToolBar->BevelOuter = bvNone;
  Panel_ToolBar->Height = 33;
  ToolBar1 = NewControl<TToolBar>(this, Panel_ToolBar, "ToolBar1");
  ToolBar1->Align = alClient;
  ToolBar1->Color = clWhite;
  ToolBar1->ShowCaptions = true;
  B_Visualiza = NovoBotaoBarra(this, ToolBar1, "B_Visualiza", "&Visualiza", "Exibir o relatório em vídeo",
                               [this](TObject* s) { B_VisualizaClick(s); });
  B_Imprime = NovoBotaoBarra(this, ToolBar1, "B_Imprime", "&Imprime", "Imprimir o relatório",
                             [this](TObject* s) { B_ImprimeClick(s); });
  // Built hidden and without a click handler, so a window that shows this button has to supply
  // one.
  B_Exportar = NovoBotaoBarra(this, ToolBar1, "B_Exportar", "E&xportar", "Exportar");
  B_Exportar->SetVisible(false);
  B_Envia = NovoBotaoBarra(this, ToolBar1, "B_Envia", "&Envia", "Enviar E-mail");
  B_Envia->SetVisible(false);
  B_Sair = NovoBotaoBarra(this, ToolBar1, "B_Sair", "&Sair", "Fechar a janela",
                          [this](TObject* s) { B_SairClick(s); });

  PrintDialog1 = new TPrintDialog(this);
  PrintDialog1->SetName("PrintDialog1");
  XLS = new TXLSReadWrite(this);
  XLS->SetName("XLS");
  XLS->Version = xvExcel2007;

  siLang_F_Print_Form5 = new TsiLang(this);
  siLang_F_Print_Form5->SetName("siLang_F_Print_Form5");
  TsiLang* t = siLang_F_Print_Form5;
  t->AddProperty("", "Caption", {"Relatorio", "Reporte", "Report"});
  t->AddProperty("B_Visualiza", "Caption", {"&Visualiza", "&Ver", "&View"});
  t->AddProperty("B_Visualiza", "Hint",
                 {"Exibir o relatório em vídeo", "Vea el informe en video", "View the report on video"});
  t->AddProperty("B_Imprime", "Caption", {"&Imprime", "&Imprime", "&Print"});
  t->AddProperty("B_Imprime", "Hint", {"Imprimir o relatório", "Imprimir el informe", "Print the report"});
  t->AddProperty("B_Envia", "Caption", {"&Envia", "&Envia", "&Send"});
  t->AddProperty("B_Envia", "Hint", {"Enviar E-mail", "Enviar correo", "Send E-mail"});
  t->AddProperty("B_Sair", "Caption", {"&Sair", "&Salir", "E&xit"});
  t->AddProperty("B_Sair", "Hint", {"Fechar a janela", "Cierre la ventana", "Close the window"});
  AdicionaTextosCaixas(t);
  // Without the library's data module the translator keeps its texts but is not tied to the common
  // language dispatcher.
  if (DataModule_Library != nullptr) t->SetLangDispatcher(DataModule_Library->siLangDispatcher_Main);

  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
}

// Must run once, after the descendant has set its own handlers. A second run would store the
// guards as the child handlers, and a click would then call Protegido inside itself and end in
// Abort.
void TF_Print_Form5::FormCreate(TObject*) {
  EventoVisualizaFilho = B_Visualiza->OnClick;
  EventoImprimeFilho = B_Imprime->OnClick;
  B_Visualiza->OnClick = [this](TObject* s) { VisualizaProtegido(s); };
  B_Imprime->OnClick = [this](TObject* s) { ImprimeProtegido(s); };
  BotaoClicado = false;
}

void TF_Print_Form5::Protegido(TObject* Sender, const TNotifyEvent& handler) {
  // A speed button takes no focus, so the control being edited would still be active. Clearing it
  // makes that control lose the focus before the handler reads the parameters.
  SetActiveControl(nullptr);
  // The flag is shared by both buttons, so Print is refused while Preview runs and the other way
  // round. Abort is raised outside the try block, so a refused click leaves the flag set for the
  // action still running.
  if (BotaoClicado) Abort();
  BotaoClicado = true;
  try {
    if (handler) handler(Sender);
  } catch (...) {
    // Without this reset one failed report would leave both buttons refusing later clicks.
    BotaoClicado = false;
    throw;
  }
  BotaoClicado = false;
}

void TF_Print_Form5::VisualizaProtegido(TObject*) {
  // The handler gets the button itself as Sender, whatever object called the guard.
  Protegido(B_Visualiza, EventoVisualizaFilho);
}

void TF_Print_Form5::ImprimeProtegido(TObject*) {
  Protegido(B_Imprime, EventoImprimeFilho);
}

void TF_Print_Form5::B_VisualizaClick(TObject*) {}

void TF_Print_Form5::B_ImprimeClick(TObject*) {}

void TF_Print_Form5::B_SairClick(TObject*) {
  Close();
}

void TF_Print_Form5::FormKeyPress(TObject*, char32_t& Key) {
  if (Key == 13) EnterKeyNavigation(Key, true);
}

void TF_Print_Form5::Preview(TObject*, TppReport* Report) {
  // Application owns the window, but it is freed here on both paths, so previews do not pile up
  // until the program ends.
  auto* janela = new TF_Preview(Application);
  try {
    janela->Execute(Report);
  } catch (...) {
    janela->Free();
    throw;
  }
  janela->Free();
}

void TF_Print_Form5::exportar_pdf(TppReport* ppRelatorio, const std::string& caminho) {
  if (!PodeGravar(caminho)) return;
  // The device and file name must be set before Print. They stay on the report object afterwards,
  // so code that prints it again to another device has to set DeviceType itself.
  ppRelatorio->DeviceType = "PDFFile";
  ppRelatorio->TextFileName = caminho;
  ppRelatorio->ShowPrintDialog = false;
  ppRelatorio->Print();
  MessageDlg(kExportado, mtInformation, {mbOK}, 0);
}

void TF_Print_Form5::exportar_excel2(TDataSet* Q_Registro, const std::string& caminho) {
  try {
    TXLSWorksheet* folha = XLS->Sheets(0);
    folha->ClearData();
    XLS->Filename = caminho;
    XLS->Add();
    folha->SetName("Relatório");
    // Rows and columns count from 0 here: the headings fill row 0 and the records start at row 1.
    for (int c = 0; c < Q_Registro->FieldCount(); ++c)
      folha->SetAsString(c, 0, Q_Registro->Fields()->Fields(c)->DisplayName());
    Q_Registro->First();
    for (int linha = 1; !Q_Registro->Eof(); ++linha, Q_Registro->Next()) {
      for (int c = 0; c < Q_Registro->FieldCount(); ++c) {
        const TField* f = Q_Registro->Fields()->Fields(c);
        // NULL numbers and dates are written as 0, so the sheet does not tell them from a real
        // zero. Other fields use DisplayText, the text as formatted for the screen.
        if (CampoFloat(f))
          folha->SetAsFloat(c, linha, f->IsNull() ? 0.0 : f->AsFloat());
        else if (CampoInteiro(f))
          folha->SetAsInteger(c, linha, f->IsNull() ? 0 : f->AsLargeInt());
        else if (CampoData(f))
          folha->SetAsDateTime(c, linha, f->IsNull() ? 0.0 : f->AsDateTime());
        else
          folha->SetAsString(c, linha, f->DisplayText());
      }
    }
    XLS->Write();
    if (Application->MessageBox("Exportação concluída! \r\nDeseja visualizar a planilha?",
                                ".:: Processo Concluído ::.", MB_YESNO | MB_ICONQUESTION) == IDYES)
      AbrePlanilha(caminho);
  } catch (Exception&) {
    // A failure in reading the records or writing the file ends in this message and is not passed
    // on, so the caller does not learn of it.
    MessageDlg(
        "Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou OpenOffice.",
        mtInformation, {mbOK}, 0);
  }
}

void TF_Print_Form5::exportar_excel(TDataSet* Q_Registro, const std::string& caminho,
                                    int NumeroTotalColunas) {
  if (!PodeGravar(caminho)) return;
  OleVariant app = CreateOleObject("Excel.Application");
  TExcelApplication& excel = OleObject<TExcelApplication>(app);
  TExcelWorkbook* livro = excel.Workbooks.Add(xlWBATWorksheet);
  TExcelWorksheet* folha = livro->Worksheets(1);
  // Zero means all fields, and a larger number is cut to what exists. With 12 fields, 0 gives 12,
  // 5 gives 5 and 20 gives 12.
  const int colunas = NumeroTotalColunas == 0 ? Q_Registro->FieldCount()
                                              : std::min(NumeroTotalColunas, Q_Registro->FieldCount());
  const TCursor antes = Screen->Cursor;
  Screen->Cursor = crSQLWait;
  try {
    Q_Registro->First();
    // Excel counts from 1. Row 1 is kept for the headings, so the records start at row 2.
    for (int linha = 2; !Q_Registro->Eof(); ++linha, Q_Registro->Next()) {
      for (int c = 1; c <= colunas; ++c) {
        const TField* f = Q_Registro->Fields()->Fields(c - 1);
        // The headings are written during the first record's pass, so a dataset without records
        // leaves the sheet without them.
        if (linha == 2) {
          const std::string nome = f->DisplayName();
          folha->SetCell(1, c, Variant(nome));
          const auto n = static_cast<double>(utf8::Length(nome));
          // Columns only grow. At width 8 a heading of length 12 sets 15; a value of length 15
          // then changes nothing, and one of length 16 sets 26.
          if (folha->ColumnWidth(c) < n) folha->SetColumnWidth(c, n + 3);
        }
        const std::string texto = f->AsString();
        const auto n = static_cast<double>(utf8::Length(texto));
        if (!f->IsNull() && folha->ColumnWidth(c) < n) folha->SetColumnWidth(c, n + 10);
        double numero = 0;
        TDateTime data = 0;
        // Here the text decides the cell kind, not the field's type: "150" goes in as a number
        // even from a text field. The number test comes before the date test, and what fails both,
        // such as the empty text of a NULL, stays text.
        if (TryStrToFloat(texto, numero))
          folha->SetCell(linha, c, Variant(numero));
        else if (TryStrToDateTime(texto, data))
          folha->SetCell(linha, c, Variant::OfType(varDate, data));
        else
          folha->SetCell(linha, c, Variant(texto));
      }
    }
  } catch (...) {
    Screen->Cursor = antes;
    throw;
  }
  Screen->Cursor = antes;
  // The Excel instance was started for this export, so its first workbook is the one added above.
  excel.Workbooks.Item(1)->SaveAs(caminho);
  excel.Quit();
  MessageDlg(kExportado, mtInformation, {mbOK}, 0);
}

void TF_Print_Form5::exportar_relatorio(TDataSet* Q_Registro, TppReport* ppRelatorio,
                                        int NumeroTotalColunas) {
  auto* dialogo = CreateForm<TF_RelatorioExportar>(Application);
  try {
    // The dialog gets its data through these fields, so they must be filled before ShowModal.
    dialogo->Q_Registro = Q_Registro;
    dialogo->ppRelatorio = ppRelatorio;
    dialogo->NumeroTotalColunas = NumeroTotalColunas;
    dialogo->ShowModal();
  } catch (...) {
    dialogo->Free();
    throw;
  }
  dialogo->Free();
}

// An Exception from Excel is swallowed so that OpenOffice gets its turn; the message appears only
// when both fail. A successful open returns at once.
void TF_Print_Form5::AbrePlanilha(const std::string& arquivo) {
  try {
    AbrePlanilhaExcel(arquivo);
    return;
  } catch (Exception&) {
  }
  try {
    AbrePlanilhaOpenOffice(arquivo);
    return;
  } catch (Exception&) {
  }
  Application->MessageBox(
      "Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\r\n"
      "Verifique se algum destes softwares estão instalado!",
      ".:: Advertência ::.", MB_OK | MB_ICONWARNING);
}

void TF_Print_Form5::AbrePlanilhaExcel(const std::string& arquivo) {
  // A running Excel is used when there is one; EOleError here means none was found, and a new one
  // is started.
  try {
    ExcelApp = GetActiveOleObject("Excel.Application");
  } catch (EOleError&) {
    ExcelApp = CreateOleObject("Excel.Application");
  }
  TExcelApplication& excel = OleObject<TExcelApplication>(ExcelApp);
  excel.Workbooks.Open(arquivo);
  // Excel started through automation is hidden until it is made visible.
  excel.Visible = true;
}

void TF_Print_Form5::AbrePlanilhaOpenOffice(const std::string& arquivo) {
  try {
    OpenOffice = GetActiveOleObject("com.sun.star.ServiceManager");
  } catch (EOleError&) {
    OpenOffice = CreateOleObject("com.sun.star.ServiceManager");
  }
  try {
    OpenDesktop = GetActiveOleObject("com.sun.star.frame.Desktop");
  } catch (EOleError&) {
    OpenDesktop = OleObject<TOfficeServiceManager>(OpenOffice).createInstance("com.sun.star.frame.Desktop");
  }
  std::string url = arquivo;
  std::replace(url.begin(), url.end(), '\\', '/');
  DocOpenOffice =
      OleObject<TOfficeDesktop>(OpenDesktop).loadComponentFromURL("file:///" + url, "_blank", 0, {});
}
