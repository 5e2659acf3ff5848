/*
 * Asks for a path and a format and exports what the opener supplied, its query or its report. The
 * base consult form provides the window, whose search button is turned into Save and whose detail
 * and print buttons are hidden. A TF_Print_Form5 created along with the dialog does the writing
 * and is freed with it. Saving ends early with a message when no path was given.
 */
#include "framework/U_RelatorioExportar.h"

TF_RelatorioExportar* F_RelatorioExportar = nullptr;

TF_RelatorioExportar::TF_RelatorioExportar(TComponent* AOwner) : TF_Consult_Form5(AOwner) {
  SetName("F_RelatorioExportar");
  SetCaption("Exportar");
  B_Localiza->SetCaption("&Salvar");
  B_Localiza->Hint = "Salvar";
  B_Localiza->OnClick = [this](TObject* s) { B_LocalizaClick(s); };
  b_detalhe->SetVisible(false);
  b_imprime->SetVisible(false);

  Label1 = NewControl<TLabel>(this, this, "Label1");
  Label1->SetCaption("Caminho");
  caminho = NewControl<TEdit>(this, this, "caminho");
  caminho->SetTabOrder(0);
  b_arquivo = NewControl<TSpeedButton>(this, this, "b_arquivo");
  b_arquivo->OnClick = [this](TObject* s) { b_arquivoClick(s); };
  Label2 = NewControl<TLabel>(this, this, "Label2");
  Label2->SetCaption("Formato");
  cxComboFormaExportar = NewControl<TcxComboBox>(this, this, "cxComboFormaExportar");
  cxComboFormaExportar->Properties.DropDownListStyle = csDropDownList;
  cxComboFormaExportar->Properties.Items.Add("Excel");
  cxComboFormaExportar->Properties.Items.Add("PDF");
  // The captions double as keys: B_LocalizaClick compares the chosen text with "PDF" and "Excel",
  // so a changed caption must be changed there as well.
  cxComboFormaExportar->SetTabOrder(1);
  SaveDialog1 = new TSaveDialog(this);
  SaveDialog1->SetName("SaveDialog1");
  SaveDialog1->DefaultExt = "xlsx";

  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnDestroy = [this](TObject* s) { FormDestroy(s); };
}

void TF_RelatorioExportar::FormCreate(TObject* Sender) {
  TF_Consult_Form5::FormCreate(Sender);
  // Created for Application and not for this form, so FormDestroy releases it explicitly.
  impressao_ = CreateForm<TF_Print_Form5>(Application);
}

void TF_RelatorioExportar::FormShow(TObject* Sender) {
  TF_Consult_Form5::FormShow(Sender);
  cxComboFormaExportar->SetItemIndex(0);
}

void TF_RelatorioExportar::FormDestroy(TObject* Sender) {
  TF_Consult_Form5::FormDestroy(Sender);
  if (impressao_ != nullptr) impressao_->Free();
  // Cleared so that no later use or second destroy event meets the freed window.
  impressao_ = nullptr;
}

void TF_RelatorioExportar::b_arquivoClick(TObject*) {
  // A cancelled dialog leaves the typed path as it was.
  if (SaveDialog1->Execute()) caminho->SetText(SaveDialog1->FileName);
}

void TF_RelatorioExportar::B_LocalizaClick(TObject* Sender) {
  TF_Consult_Form5::B_LocalizaClick(Sender);
  if (caminho->Text().empty()) {
    MessageDlg("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!", mtInformation,
               {mbOK}, 0);
    caminho->SetFocus();
    return;
  }
  if (cxComboFormaExportar->Text() == "PDF")
    impressao_->exportar_pdf(ppRelatorio, caminho->Text() + ".pdf");
  else if (cxComboFormaExportar->Text() == "Excel")
    impressao_->exportar_excel2(Q_Registro, caminho->Text());
}
