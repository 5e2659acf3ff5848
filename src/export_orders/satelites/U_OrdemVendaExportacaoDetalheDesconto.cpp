/*
 * Edits one discount of an export order on the row of the order window's discount query. The
 * invoice and title can be typed or picked through searches run by the order's discount part, and
 * the title search is given the invoice already entered. Leaving the value or the rate recomputes
 * the national value, which the user cannot type. LigaDesconto must supply the data source,
 * because the layout only names the columns.
 */
#include "export_orders/satelites/U_OrdemVendaExportacaoDetalheDesconto.h"

#include <string>

#include "export_orders/detalhe/OrdemVendaAberta.h"
#include "export_orders/detalhe/OrdemVendaDetalheDescontos.h"
#include "framework/U_Dados.h"
#include "framework/U_MontaJanela.h"

TF_OrdemVendaExportacaoDetalheDesconto* F_OrdemVendaExportacaoDetalheDesconto = nullptr;

// ---- layout -------------------------------------------------------------------------------

namespace {

using W = TF_OrdemVendaExportacaoDetalheDesconto;
using namespace leiaute;

// Bound to the order window's discount rows (LigaDesconto).
const Controle<W> kControles[] = {
    {em<&W::Panel1>, "Panel1", "", "", "", "", kCliente},
    {em<&W::Label1>, "Label1", "Panel1", "Invoice"},
    {em<&W::DBEdit1>, "DBEdit1", "Panel1", "", "NUMERO_INVOICE"},
    {em<&W::b_invoice>, "b_invoice", "Panel1"},
    {em<&W::Label2>, "Label2", "Panel1", "Título"},
    {em<&W::DBEdit2>, "DBEdit2", "Panel1", "", "NUMERO_TITULO"},
    {em<&W::b_titulo>, "b_titulo", "Panel1"},
    {em<&W::Label3>, "Label3", "Panel1", "Valor"},
    {em<&W::DBEdit3>, "DBEdit3", "Panel1", "", "VALOR"},
    {em<&W::lblMoeda>, "lblMoeda", "Panel1"},  // the order's currency symbol
    {em<&W::Label4>, "Label4", "Panel1", "Câmbio"},
    {em<&W::DBEdit5>, "DBEdit5", "Panel1", "", "DATA_TAXA_CAMBIO"},
    {em<&W::DBEdit4>, "DBEdit4", "Panel1", "", "VALOR_TAXA_CAMBIO"},
    {em<&W::DBEdit6>, "DBEdit6", "Panel1", "", "VALOR_MOEDA_NACIONAL", "", kSoLeitura | kSemTab},
    {em<&W::lblMoedaNacional>, "lblMoedaNacional", "Panel1"},
    {em<&W::Label5>, "Label5", "Panel1", "Motivo"},
    {em<&W::DBMemo1>, "DBMemo1", "Panel1", "", "MOTIVO"},
};

// Only the value and the rate have an exit handler; changing the rate's date recomputes nothing.
const Evento<W> kEventos[] = {
    {"", ao<&TCustomForm::OnShow, &W::FormShow>}, {"b_invoice", Clique<&W::b_invoiceClick>},
    {"b_titulo", Clique<&W::b_tituloClick>},      {"DBEdit1", TeclaBaixa<&W::DBEdit1KeyDown>},
    {"DBEdit2", TeclaBaixa<&W::DBEdit2KeyDown>},  {"DBEdit3", Saida<&W::DBEdit3Exit>},
    {"DBEdit4", Saida<&W::DBEdit4Exit>},
};

}  // namespace

TF_OrdemVendaExportacaoDetalheDesconto::TF_OrdemVendaExportacaoDetalheDesconto(TComponent* AOwner)
    : TF_DetailGrid5(AOwner) {
  SetName("F_OrdemVendaExportacaoDetalheDesconto");
  SetCaption("Detalhes Desconto");
  leiaute::Monta(this, {.controles = kControles, .eventos = kEventos, .fonte_posterior = true});
  SetActiveControl(DBEdit1);
}

void TF_OrdemVendaExportacaoDetalheDesconto::LigaDesconto(TDataSource* Desconto) {
  leiaute::LigaFonte(this, Desconto);
}

// The currency symbols are read again on each show, since the window is reused. Without an open
// order, or when the field is not in its query, the label is left blank rather than failing.
void TF_OrdemVendaExportacaoDetalheDesconto::FormShow(TObject* Sender) {
  TF_DetailGrid5::FormShow(Sender);
  OrdemVendaJanela* detalhe = ordem_aberta::Janela();
  TQuery* ordem = detalhe != nullptr ? detalhe->Ordem() : nullptr;
  auto cifra = [ordem](const char* c) {
    TField* f = ordem != nullptr && ordem->Active() ? ordem->FindField(c) : nullptr;
    return f != nullptr ? f->AsString() : std::string();
  };
  lblMoeda->SetCaption(cifra("CIFRA_MOEDA"));
  lblMoedaNacional->SetCaption(cifra("CIFRA_MOEDA_NACIONAL"));
}

void TF_OrdemVendaExportacaoDetalheDesconto::ValorMoedaNacional() {
  // Leaving a field also happens while merely browsing, when writing to the row would raise an
  // error. In edit, a value of 1000 at a rate of 5.25 stores 5250; an empty value or rate counts
  // as 0.
  if (!EmEdicao(MainTable)) return;
  MainTable->FieldByName("VALOR_MOEDA_NACIONAL")
      ->SetAsFloat(MainTable->FieldByName("VALOR")->AsFloat() *
                   MainTable->FieldByName("VALOR_TAXA_CAMBIO")->AsFloat());
}

void TF_OrdemVendaExportacaoDetalheDesconto::b_invoiceClick(TObject*) {
  // A speed button does not take the focus, so it is moved by hand. Leaving another edit this way
  // also runs its exit handler.
  DBEdit1->SetFocus();
  const Variant numero = ordem_aberta::Descontos()->PesquisaInvoiceDesconto();
  // Null means nothing was picked. Edit is only called after this test, so an abandoned search
  // does not put the row into edit.
  if (numero.IsNull()) return;
  if (!EmEdicao(MainTable)) MainTable->Edit();
  MainTable->FieldByName("NUMERO_INVOICE")->SetValue(numero);
}

void TF_OrdemVendaExportacaoDetalheDesconto::b_tituloClick(TObject*) {
  // Moving the focus first lets an invoice just typed in DBEdit1 reach its field before the search
  // below reads it.
  DBEdit2->SetFocus();
  const Variant numero =
      ordem_aberta::Descontos()->PesquisaTituloDesconto(MainTable->FieldByName("NUMERO_INVOICE")->AsString());
  if (numero.IsNull()) return;
  // Only a row that is merely being browsed needs Edit; one already in edit or insert goes on as
  // it is.
  if (!EmEdicao(MainTable)) MainTable->Edit();
  MainTable->FieldByName("NUMERO_TITULO")->SetValue(numero);
}

void TF_OrdemVendaExportacaoDetalheDesconto::DBEdit1KeyDown(TObject* Sender, uint16_t& Key, TShiftState) {
  if (Key == VK_F3) b_invoiceClick(Sender);
}

void TF_OrdemVendaExportacaoDetalheDesconto::DBEdit2KeyDown(TObject* Sender, uint16_t& Key, TShiftState) {
  if (Key == VK_F3) b_tituloClick(Sender);
}

void TF_OrdemVendaExportacaoDetalheDesconto::DBEdit3Exit(TObject*) {
  ValorMoedaNacional();
}

void TF_OrdemVendaExportacaoDetalheDesconto::DBEdit4Exit(TObject*) {
  ValorMoedaNacional();
}
