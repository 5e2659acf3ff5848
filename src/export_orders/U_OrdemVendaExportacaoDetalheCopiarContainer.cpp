/*
 * Copies the current container of the order window to an invoice, a chosen number of times. The
 * confirm button checks the container and the target invoice, lets a database procedure make the
 * copies and then refreshes the order window's totals and lists. The invoice search, its lookup
 * and the container check come from container_destino. F_OrdemVendaExportacaoDetalhe must exist,
 * since the source container is read from its current row.
 */
#include "export_orders/U_OrdemVendaExportacaoDetalheCopiarContainer.h"

#include "export_orders/U_OrdemVendaExportacaoDetalhe.h"
#include "export_orders/U_OrdemVendaExportacaoDetalheMoverContainer.h"
#include "platform/core/sysutils.h"
#include "platform/ui/dialogs.h"

TF_OrdemVendaExportacaoDetalheCopiarContainer* F_OrdemVendaExportacaoDetalheCopiarContainer = nullptr;

TF_OrdemVendaExportacaoDetalheCopiarContainer::TF_OrdemVendaExportacaoDetalheCopiarContainer(
    TComponent* AOwner)
    : TFilter5(AOwner) {
  SetName("F_OrdemVendaExportacaoDetalheCopiarContainer");
  SetCaption("Copiar Container...");
  Position = poScreenCenter;
  BorderStyle = bsDialog;
  Width = 260;
  Height = 170;

  Q_InvoiceDestino = new TQuery(this);
  Q_InvoiceDestino->SetName("Q_InvoiceDestino");
  Q_InvoiceDestino->SetDatabaseName("Data_Base");
  Q_InvoiceDestino->SQL()->SetText(container_destino::kSql);
  Q_Copiar = new TQuery(this);
  Q_Copiar->SetName("Q_Copiar");
  Q_Copiar->SetDatabaseName("Data_Base");
  // The copying is done inside the database procedure; this window passes three values and reads
  // nothing back.
  Q_Copiar->SQL()->SetText(
      "BEGIN\n"
      "korva_ven.pkg_container.copiar(:id_container, :id_invoice_destino, :quantidade);\n"
      "END;");

  Label1 = NewControl<TLabel>(this, this, "Label1");
  Label1->SetCaption("Invoice Destino");
  edInvoice = NewControl<TEdit>(this, this, "edInvoice");
  edInvoice->TabStop = true;
  Label1->FocusControl = edInvoice;
  b_invoice = NewControl<TSpeedButton>(this, this, "b_invoice");
  b_invoice->Hint = "Pesquisar invoice";
  Label2 = NewControl<TLabel>(this, this, "Label2");
  Label2->SetCaption("Quantidade Ocorrências");
  AdrockQuantidade = NewControl<TSpinEdit>(this, this, "AdrockQuantidade");
  // The range keeps the number of copies between 1 and 9999, so the procedure is not asked for
  // zero or a negative number.
  AdrockQuantidade->MinValue = 1;
  AdrockQuantidade->MaxValue = 9999;
  AdrockQuantidade->SetValue(1);
  AdrockQuantidade->TabStop = true;
  Label2->FocusControl = AdrockQuantidade;

  edInvoice->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { edInvoiceKeyDown(s, k, sh); };
  b_invoice->OnClick = [this](TObject* s) { b_invoiceClick(s); };
  SpeedButton2->OnClick = [this](TObject* s) { SpeedButton2Click(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
}

// The window is kept between uses, so the previous target and count are cleared at each showing.
void TF_OrdemVendaExportacaoDetalheCopiarContainer::FormShow(TObject*) {
  edInvoice->SetText("");
  AdrockQuantidade->SetValue(1);
}

void TF_OrdemVendaExportacaoDetalheCopiarContainer::b_invoiceClick(TObject*) {
  container_destino::PesquisaInvoice(edInvoice);
}

void TF_OrdemVendaExportacaoDetalheCopiarContainer::edInvoiceKeyDown(TObject*, uint16_t& Key, TShiftState) {
  // F3 follows the button's state: when the button is disabled, the key does nothing.
  if (Key == VK_F3 && b_invoice->Enabled()) b_invoice->Click();
}

void TF_OrdemVendaExportacaoDetalheCopiarContainer::SpeedButton2Click(TObject* Sender) {
  TF_OrdemVendaExportacaoDetalhe* d = F_OrdemVendaExportacaoDetalhe;
  // Both checks come before anything is written, and Abort ends the click without an error box.
  // The base handler at the end is then not reached either.
  if (!container_destino::TemContainer()) Abort();
  const Variant destino = container_destino::InvoiceDestino(Q_InvoiceDestino, edInvoice->Text());
  if (destino.IsNull()) Abort();
  Q_Copiar->ParamByName("id_container")->SetValue(d->Q_Container->FieldByName("id_container")->Value());
  Q_Copiar->ParamByName("id_invoice_destino")->SetValue(destino);
  Q_Copiar->ParamByName("quantidade")->SetAsInteger(AdrockQuantidade->Value());
  Q_Copiar->ExecSQL();
  // An invoice of another order is not in the list: the current invoice stays.
  d->Q_Invoice->Locate("id_invoice", destino);
  // Runs after the Locate, so it works with the invoice the list stands on by then.
  d->RecalculaTotalInvoice();
  // Closing and opening again makes both lists read the database, where the new copies are.
  for (TQuery* q : {d->Q_Container, d->Q_ContainerProduto}) {
    q->Close();
    q->Open();
  }
  MessageDlg("Cópia efetuada com sucesso !", mtInformation, {mbOK}, 0);
  TFilter5::SpeedButton2Click(Sender);
}
