/*
 * Resolves an invoice number to its key, has the database copy the order window's current
 * container there, and refreshes that window. SpeedButton2Click drives the work in a fixed order:
 * container check, invoice key, procedure call, reload, message, and last the base class's OK
 * handling. The container check, the number lookup and the key search come from container_destino,
 * which the move dialog uses too. The tables above the constructor describe the components and
 * bind the handlers, and Monta applies them.
 */
#include "export_orders/container/U_OrdemVendaExportacaoDetalheCopiarContainer.h"

#include "export_orders/detalhe/U_OrdemVendaExportacaoDetalhe.h"
#include "export_orders/container/U_OrdemVendaExportacaoDetalheMoverContainer.h"
#include "framework/U_MontaJanela.h"
#include "platform/core/sysutils.h"
#include "platform/ui/dialogs.h"

TF_OrdemVendaExportacaoDetalheCopiarContainer* F_OrdemVendaExportacaoDetalheCopiarContainer = nullptr;

namespace {

using W = TF_OrdemVendaExportacaoDetalheCopiarContainer;
using namespace leiaute;

// SpeedButton2Click must set all three bind names before it runs the block.
const char* const kSqlCopiar =
    "BEGIN\n"
    "korva_ven.pkg_container.copiar(:id_container, :id_invoice_destino, :quantidade);\n"
    "END;";

const Consulta<W> kConsultas[] = {
    {em<&W::Q_InvoiceDestino>, "Q_InvoiceDestino", container_destino::kSql},
    {em<&W::Q_Copiar>, "Q_Copiar", kSqlCopiar},
};

const Controle<W> kControles[] = {
    {.membro = em<&W::Label1>, .nome = "Label1", .titulo = "Invoice Destino", .foco = "edInvoice"},
    {em<&W::edInvoice>, "edInvoice", "", "", "", "", kTab},
    {em<&W::b_invoice>, "b_invoice", "", "", "", "Pesquisar invoice"},
    {.membro = em<&W::Label2>, .nome = "Label2", .titulo = "Quantidade Ocorrências", .foco = "AdrockQuantidade"},
    {em<&W::AdrockQuantidade>, "AdrockQuantidade", "", "", "", "", kTab},
};

const Evento<W> kEventos[] = {
    {"", ao<&TCustomForm::OnShow, &W::FormShow>},
    {"edInvoice", TeclaBaixa<&W::edInvoiceKeyDown>},
    {"b_invoice", Clique<&W::b_invoiceClick>},
    {"SpeedButton2", Clique<&W::SpeedButton2Click>},
};

}  // namespace

TF_OrdemVendaExportacaoDetalheCopiarContainer::TF_OrdemVendaExportacaoDetalheCopiarContainer(
    TComponent* AOwner)
    : TFilter5(AOwner) {
  SetName("F_OrdemVendaExportacaoDetalheCopiarContainer");
  SetCaption("Copiar Container...");
  Position = poScreenCenter;
  BorderStyle = bsDialog;
  Width = 260;
  Height = 170;
  Monta(this, {.consultas = kConsultas, .controles = kControles, .eventos = kEventos});
  // The limits can be set only after Monta, which fills the member pointers named in the tables.
  AdrockQuantidade->MinValue = 1;
  AdrockQuantidade->MaxValue = 9999;
  AdrockQuantidade->SetValue(1);
}

void TF_OrdemVendaExportacaoDetalheCopiarContainer::FormShow(TObject*) {
  edInvoice->SetText("");
  AdrockQuantidade->SetValue(1);
}

void TF_OrdemVendaExportacaoDetalheCopiarContainer::b_invoiceClick(TObject*) {
  container_destino::PesquisaInvoice(edInvoice);
}

void TF_OrdemVendaExportacaoDetalheCopiarContainer::edInvoiceKeyDown(TObject*, uint16_t& Key, TShiftState) {
  if (Key == VK_F3 && b_invoice->Enabled()) b_invoice->Click();
}

void TF_OrdemVendaExportacaoDetalheCopiarContainer::SpeedButton2Click(TObject* Sender) {
  TF_OrdemVendaExportacaoDetalhe* d = F_OrdemVendaExportacaoDetalhe;
  // Abort leaves by exception, so after a refusal neither the copy nor the base class's OK
  // handling is reached.
  if (!container_destino::TemContainer()) Abort();
  const Variant destino = container_destino::InvoiceDestino(Q_InvoiceDestino, edInvoice->Text());
  if (destino.IsNull()) Abort();
  Q_Copiar->ParamByName("id_container")->SetValue(d->Q_Container->FieldByName("id_container")->Value());
  Q_Copiar->ParamByName("id_invoice_destino")->SetValue(destino);
  Q_Copiar->ParamByName("quantidade")->SetAsInteger(AdrockQuantidade->Value());
  Q_Copiar->ExecSQL();
  // An invoice of another order is not in the list: the current invoice stays.
  d->Q_Invoice->Locate("id_invoice", destino);
  // Runs after Locate, so when the target is in the list it is already the current invoice.
  d->RecalculaTotalInvoice();
  // The procedure writes behind these queries, so they show the new rows only when reopened;
  // containers come before their items.
  for (TQuery* q : {d->Q_Container, d->Q_ContainerProduto}) {
    q->Close();
    q->Open();
  }
  MessageDlg("Cópia efetuada com sucesso !", mtInformation, {mbOK}, 0);
  TFilter5::SpeedButton2Click(Sender);
}
