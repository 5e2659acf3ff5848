/*
 * Edits one discount of an export order: invoice, title, amount, exchange rate and reason. The
 * constructor names the column of each control, and LigaDesconto later gives them their data
 * source. Invoice and title can be typed or picked through searches that belong to the order
 * window. The amount in national currency is not typed: ValorMoedaNacional works it out when the
 * amount or the rate loses focus. The search buttons need F_OrdemVendaExportacaoDetalhe to exist.
 */
#include "export_orders/U_OrdemVendaExportacaoDetalheDesconto.h"

#include <string>

#include "export_orders/ControlesJanela.h"
#include "export_orders/U_OrdemVendaExportacaoDetalhe.h"

TF_OrdemVendaExportacaoDetalheDesconto* F_OrdemVendaExportacaoDetalheDesconto = nullptr;

namespace {

using controles::EmEdicao;

}  // namespace

TF_OrdemVendaExportacaoDetalheDesconto::TF_OrdemVendaExportacaoDetalheDesconto(TComponent* AOwner)
    : TF_DetailGrid5(AOwner) {
  SetName("F_OrdemVendaExportacaoDetalheDesconto");
  SetCaption("Detalhes Desconto");
  Panel1 = NewControl<TPanel>(this, this, "Panel1");
  Panel1->Align = alClient;
  // These three helpers place their controls in Panel1, so the panel has to be created before the
  // first of them is called.
  auto rotulo = [this](const std::string& nome, const std::string& texto) {
    auto* l = NewControl<TLabel>(this, Panel1, nome);
    l->SetCaption(texto);
    return l;
  };
  auto campo = [this](const std::string& nome, const std::string& coluna) {
    auto* e = NewControl<TDBEdit>(this, Panel1, nome);
    e->SetDataField(coluna);
    e->TabStop = true;
    return e;
  };
  auto botao = [this](const std::string& nome, TNotifyEvent clique) {
    auto* b = NewControl<TSpeedButton>(this, Panel1, nome);
    b->OnClick = std::move(clique);
    return b;
  };
  Label1 = rotulo("Label1", "Invoice");
  DBEdit1 = campo("DBEdit1", "NUMERO_INVOICE");
  b_invoice = botao("b_invoice", [this](TObject* s) { b_invoiceClick(s); });
  Label2 = rotulo("Label2", "Título");
  DBEdit2 = campo("DBEdit2", "NUMERO_TITULO");
  b_titulo = botao("b_titulo", [this](TObject* s) { b_tituloClick(s); });
  Label3 = rotulo("Label3", "Valor");
  DBEdit3 = campo("DBEdit3", "VALOR");
  lblMoeda = rotulo("lblMoeda", "");
  Label4 = rotulo("Label4", "Câmbio");
  DBEdit5 = campo("DBEdit5", "DATA_TAXA_CAMBIO");
  DBEdit4 = campo("DBEdit4", "VALOR_TAXA_CAMBIO");
  DBEdit6 = campo("DBEdit6", "VALOR_MOEDA_NACIONAL");
  // Read-only and out of the tab order, because its value is the product written by
  // ValorMoedaNacional.
  DBEdit6->SetReadOnly(true);
  DBEdit6->TabStop = false;
  lblMoedaNacional = rotulo("lblMoedaNacional", "");
  Label5 = rotulo("Label5", "Motivo");
  DBMemo1 = NewControl<TDBMemo>(this, Panel1, "DBMemo1");
  DBMemo1->SetDataField("MOTIVO");
  DBMemo1->TabStop = true;
  DBEdit1->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { DBEdit1KeyDown(s, k, sh); };
  DBEdit2->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { DBEdit2KeyDown(s, k, sh); };
  DBEdit3->OnExit = [this](TObject* s) { DBEdit3Exit(s); };
  DBEdit4->OnExit = [this](TObject* s) { DBEdit4Exit(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  SetActiveControl(DBEdit1);
}

// The bindings are complete only after this call; until then the controls know their column but
// have no rows to show.
void TF_OrdemVendaExportacaoDetalheDesconto::LigaDesconto(TDataSource* Desconto) {
  for (TDBEdit* e : {DBEdit1, DBEdit2, DBEdit3, DBEdit4, DBEdit5, DBEdit6}) e->SetDataSource(Desconto);
  DBMemo1->SetDataSource(Desconto);
}

void TF_OrdemVendaExportacaoDetalheDesconto::FormShow(TObject* Sender) {
  TF_DetailGrid5::FormShow(Sender);
  TF_OrdemVendaExportacaoDetalhe* detalhe = F_OrdemVendaExportacaoDetalhe;
  TQuery* ordem = detalhe != nullptr ? detalhe->MainTable : nullptr;
  // Gives an empty caption when the order window is missing, its table is closed or the column
  // does not exist. FindField is used because it returns null for an unknown column where
  // FieldByName would raise an error.
  auto cifra = [ordem](const char* c) {
    TField* f = ordem != nullptr && ordem->Active() ? ordem->FindField(c) : nullptr;
    return f != nullptr ? f->AsString() : std::string();
  };
  lblMoeda->SetCaption(cifra("CIFRA_MOEDA"));
  lblMoedaNacional->SetCaption(cifra("CIFRA_MOEDA_NACIONAL"));
}

// Multiplies the amount by the rate: 1000 at 5.25 gives 5250. Nothing is written unless the row is
// being edited or inserted, so tabbing through the fields of a row that is only viewed does not
// change it.
void TF_OrdemVendaExportacaoDetalheDesconto::ValorMoedaNacional() {
  if (!EmEdicao(MainTable)) return;
  MainTable->FieldByName("VALOR_MOEDA_NACIONAL")
      ->SetAsFloat(MainTable->FieldByName("VALOR")->AsFloat() *
                   MainTable->FieldByName("VALOR_TAXA_CAMBIO")->AsFloat());
}

void TF_OrdemVendaExportacaoDetalheDesconto::b_invoiceClick(TObject*) {
  DBEdit1->SetFocus();
  const Variant numero = F_OrdemVendaExportacaoDetalhe->PesquisaInvoiceDesconto();
  // A null result means no invoice was chosen, and the row keeps its number. Only after a choice
  // is the row put into edit state, so a cancelled search does not start a change.
  if (numero.IsNull()) return;
  if (!EmEdicao(MainTable)) MainTable->Edit();
  MainTable->FieldByName("NUMERO_INVOICE")->SetValue(numero);
}

void TF_OrdemVendaExportacaoDetalheDesconto::b_tituloClick(TObject*) {
  DBEdit2->SetFocus();
  // The invoice number on the row goes along to the search, so an invoice picked or typed earlier
  // has its effect here.
  const Variant numero = F_OrdemVendaExportacaoDetalhe->PesquisaTituloDesconto(
      MainTable->FieldByName("NUMERO_INVOICE")->AsString());
  if (numero.IsNull()) return;
  if (!EmEdicao(MainTable)) MainTable->Edit();
  MainTable->FieldByName("NUMERO_TITULO")->SetValue(numero);
}

void TF_OrdemVendaExportacaoDetalheDesconto::DBEdit1KeyDown(TObject* Sender, uint16_t& Key, TShiftState) {
  if (Key == VK_F3) b_invoiceClick(Sender);
}

void TF_OrdemVendaExportacaoDetalheDesconto::DBEdit2KeyDown(TObject* Sender, uint16_t& Key, TShiftState) {
  if (Key == VK_F3) b_tituloClick(Sender);
}

// Amount and rate both lead to the same calculation, so the product is right whichever of them is
// changed last.
void TF_OrdemVendaExportacaoDetalheDesconto::DBEdit3Exit(TObject*) {
  ValorMoedaNacional();
}

void TF_OrdemVendaExportacaoDetalheDesconto::DBEdit4Exit(TObject*) {
  ValorMoedaNacional();
}
