/*
 * Moves a container by changing its invoice key through the order window's own query, and supplies
 * the target search that both container dialogs call. A typed or picked number is turned into a
 * key by InvoiceDestino, and SpeedButton2Click writes that key to the row and posts it. Post can
 * be refused, so the dialog remembers the original invoice and who opened the edit until the post
 * succeeds. FormClose uses that memory to undo a move that was left unfinished, and FormShow
 * clears it for the next use.
 */
#include "export_orders/container/U_OrdemVendaExportacaoDetalheMoverContainer.h"

#include "export_orders/lista/U_OrdemVendaExportacao.h"
#include "export_orders/detalhe/U_OrdemVendaExportacaoDetalhe.h"
#include "framework/U_MontaJanela.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/core/sysutils.h"
#include "platform/ui/dialogs.h"

TF_OrdemVendaExportacaoDetalheMoverContainer* F_OrdemVendaExportacaoDetalheMoverContainer = nullptr;

namespace container_destino {

// The decode puts the current order's invoice ahead of a lower key elsewhere. With order 50
// current, key 7 of order 40 sorts as 1 and key 9 of order 50 sorts as 0, so key 9 is read first.
const char* const kSql =
    "select i.id_invoice from korva_ven.invoice i, korva_ven.ordem_venda o\n"
    "where i.numero_invoice = :numero_invoice\n"
    "and o.id_ordem_venda = i.id_ordem_venda\n"
    "and korva.permissao_empresa(o.codigo_empresa) = 1\n"
    "order by decode(i.id_ordem_venda, :id_ordem_venda, 0, 1), i.id_invoice";

namespace {

TField* Ordem() {
  return F_OrdemVendaExportacao->MainTable->FieldByName("ID_ORDEM_VENDA");
}

}  // namespace

void PesquisaInvoice(TEdit* Edit) {
  Edit->SetFocus();
  // The cast drops the decimals std::to_string would print for a double: 123, not 123.000000. A
  // Null result leaves the typed number alone.
  const Variant numero = F_PesquisaGlobal5->Open(
      "SELECT numero_invoice \"Invoice\", numero_reserva \"Reserva\", nome_navio \"Navio\", numero_bl \"No. "
      "BL\" FROM korva_ven.invoice WHERE id_ordem_venda = " +
          std::to_string(static_cast<long long>(Ordem()->AsFloat())),
      1, 2, 3, pgWordSearch, "");
  if (!numero.IsNull()) Edit->SetText(VarToStr(numero));
}

Variant InvoiceDestino(TQuery* Q, const std::string& Numero) {
  Q->Close();
  Q->ParamByName("numero_invoice")->SetAsString(Numero);
  Q->ParamByName("id_ordem_venda")->SetValue(Ordem()->Value());
  Q->Open();
  // Null is the caller's signal to stop; the message has already been shown here.
  if (Q->IsEmpty()) {
    MessageDlg("Invoice inválida !", mtError, {mbOK}, 0);
    return Variant::Null();
  }
  return Q->FieldByName("id_invoice")->Value();
}

bool TemContainer() {
  TQuery* c = F_OrdemVendaExportacaoDetalhe->Q_Container;
  if (c->Active() && !c->IsEmpty()) return true;
  MessageDlg("Nenhum container selecionado !", mtError, {mbOK}, 0);
  return false;
}

}  // namespace container_destino

// ---- layout -------------------------------------------------------------------------------

namespace {

using W = TF_OrdemVendaExportacaoDetalheMoverContainer;
using namespace leiaute;

const Controle<W> kControles[] = {
    {.membro = em<&W::Label1>, .nome = "Label1", .titulo = "Invoice Destino", .foco = "edInvoice"},
    {em<&W::edInvoice>, "edInvoice", "", "", "", "", kTab},
    {em<&W::b_invoice>, "b_invoice", "", "", "", "Pesquisar invoice"},
};

const Consulta<W> kConsultas[] = {
    {em<&W::Q_InvoiceDestino>, "Q_InvoiceDestino", container_destino::kSql},
};

const Evento<W> kEventos[] = {
    {"", ao<&TCustomForm::OnShow, &W::FormShow>},    {"", ao<&TCustomForm::OnClose, &W::FormClose>},
    {"edInvoice", TeclaBaixa<&W::edInvoiceKeyDown>}, {"b_invoice", Clique<&W::b_invoiceClick>},
    {"SpeedButton2", Clique<&W::SpeedButton2Click>},
};

}  // namespace

TF_OrdemVendaExportacaoDetalheMoverContainer::TF_OrdemVendaExportacaoDetalheMoverContainer(TComponent* AOwner)
    : TFilter5(AOwner) {
  SetName("F_OrdemVendaExportacaoDetalheMoverContainer");
  SetCaption("Mover Container...");
  Position = poScreenCenter;
  BorderStyle = bsDialog;
  Width = 260;
  Height = 130;
  leiaute::Monta(this, {.consultas = kConsultas, .controles = kControles, .eventos = kEventos});
}

void TF_OrdemVendaExportacaoDetalheMoverContainer::FormShow(TObject*) {
  edInvoice->SetText("");
  editou_ = false;
  mexeu_ = false;
  invoiceAnterior_ = Variant::Null();
}

void TF_OrdemVendaExportacaoDetalheMoverContainer::FormClose(TObject*, TCloseAction&) {
  // A move refused by the container's save leaves the row in editing with the target's key;
  // without OK it must not move at the order's next save.
  if (ModalResult() == mrOk || !mexeu_) return;
  mexeu_ = false;
  TQuery* c = F_OrdemVendaExportacaoDetalhe->Q_Container;
  if (c->State() != dsEdit) return;
  // Cancel is used only when this dialog opened the edit. If the user was already editing the row,
  // just the invoice key is put back, so the other unsaved changes survive.
  if (editou_)
    c->Cancel();
  else
    c->FieldByName("id_invoice")->SetValue(invoiceAnterior_);
}

void TF_OrdemVendaExportacaoDetalheMoverContainer::b_invoiceClick(TObject*) {
  container_destino::PesquisaInvoice(edInvoice);
}

void TF_OrdemVendaExportacaoDetalheMoverContainer::edInvoiceKeyDown(TObject*, uint16_t& Key, TShiftState) {
  if (Key == VK_F3 && b_invoice->Enabled()) b_invoice->Click();
}

void TF_OrdemVendaExportacaoDetalheMoverContainer::SpeedButton2Click(TObject* Sender) {
  TF_OrdemVendaExportacaoDetalhe* d = F_OrdemVendaExportacaoDetalhe;
  if (!container_destino::TemContainer()) Abort();
  const Variant destino = container_destino::InvoiceDestino(Q_InvoiceDestino, edInvoice->Text());
  if (destino.IsNull()) Abort();
  TQuery* c = d->Q_Container;
  TField* invoice = c->FieldByName("id_invoice");
  // After a refused move the row holds the first target: the container's own invoice is
  // the one it had before.
  const Variant atual = mexeu_ ? invoiceAnterior_ : invoice->Value();
  // A container without an invoice passes this test, so it can be given its first one.
  if (!atual.IsNull() && atual.AsFloat() == destino.AsFloat()) {
    MessageDlg("Este container já pertence a esta invoice !", mtError, {mbOK}, 0);
    Abort();
  }
  // Recorded on the first attempt only. If a move from invoice 10 to 20 is refused and 30 is tried
  // next, the remembered invoice stays 10. The state must be read before Edit changes it.
  if (!mexeu_) {
    editou_ = c->State() == dsBrowse;
    invoiceAnterior_ = invoice->Value();
    mexeu_ = true;
  }
  if (c->State() == dsBrowse) c->Edit();
  invoice->SetValue(destino);
  // A refused Post leaves by exception, so mexeu_ stays true and FormClose knows there is a change
  // to undo.
  c->Post();
  mexeu_ = false;
  // Reopened from parent to child: invoices, containers, items.
  for (TQuery* q : {d->Q_Invoice, d->Q_Container, d->Q_ContainerProduto}) {
    q->Close();
    q->Open();
  }
  MessageDlg("Container movido de invoice com sucesso !", mtInformation, {mbOK}, 0);
  TFilter5::SpeedButton2Click(Sender);
}
