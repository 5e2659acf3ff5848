/*
 * Runs the dialog for one bank movement of a payment order: sales order, invoice, bank history,
 * ledger account, date and amount. The constructor binds the controls to the movement dataset of
 * the owning detail form, and FormShow adapts the amount label and the date box to the current
 * order and row. Each search button writes the picked key into MainTable and calls the exit
 * handler of its edit, which looks up the descriptions for picked and typed values alike. Company
 * and currency come from the current payment order, so one must be loaded while the dialog is in
 * use.
 */
#include "export_finance/U_OrdemPagamentoDetalheMovimento.h"

#include <memory>

#include "export_finance/U_OrdemPagamento.h"
#include "export_finance/U_OrdemPagamentoDetalhe.h"
#include "framework/U_KORVA.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/core/sysutils.h"

TF_OrdemPagamentoDetalheMovimento* F_OrdemPagamentoDetalheMovimento = nullptr;

namespace {

// The owner is also used as the parent through an unchecked cast, so it has to be a TWinControl,
// as the form passed by the constructor is.
TDBEdit* Edit(TComponent* owner, TDataSource* ds, const char* nome, const char* campo) {
  auto* e = NewControl<TDBEdit>(owner, static_cast<TWinControl*>(owner), nome);
  e->SetDataSource(ds);
  e->SetDataField(campo);
  e->TabStop = true;
  e->Color = clWindow;
  return e;
}

TDBText* Texto(TComponent* owner, TDataSource* ds, const char* nome, const char* campo) {
  auto* t = NewControl<TDBText>(owner, static_cast<TWinControl*>(owner), nome);
  t->SetDataSource(ds);
  t->DataField = campo;
  return t;
}

TLabel* Rotulo(TComponent* owner, const char* nome, const char* titulo) {
  auto* l = NewControl<TLabel>(owner, static_cast<TWinControl*>(owner), nome);
  l->SetCaption(titulo);
  return l;
}

// Callers carry on without a return after this, relying on Abort to throw. Fields must be cleared
// before the call, which is why the handlers that clear some call MessageDlg and Abort themselves.
[[noreturn]] void Recusa(const std::string& texto, TMsgDlgType tipo) {
  MessageDlg(texto, tipo, {mbOK}, 0);
  Abort();
}

}  // namespace

TF_OrdemPagamentoDetalheMovimento::TF_OrdemPagamentoDetalheMovimento(TComponent* AOwner)
    : TF_DetailGrid5(AOwner) {
  SetName("F_OrdemPagamentoDetalheMovimento");
  SetCaption("Ordem de Pagamento - Detalhes Movimento Bancário");
  // With an owner of another type the cast gives null: the controls get no data source and
  // MainTable is not set here.
  auto* detalhe = dynamic_cast<TF_OrdemPagamentoDetalhe*>(AOwner);
  TDataSource* ds = detalhe != nullptr ? detalhe->DS_OrdemPagamentoMovimento : nullptr;
  if (detalhe != nullptr) MainTable = detalhe->Q_OrdemPagamentoMovimento;

  Rotulo(this, "lblOrdemVenda", "Ordem Venda");
  edtOrdemVenda = Edit(this, ds, "edtOrdemVenda", "ID_ORDEM_VENDA");
  btnOrdemVenda = NewControl<TSpeedButton>(this, this, "btnOrdemVenda");
  txtOrdemVenda = Texto(this, ds, "txtOrdemVenda", "DESCRICAO_ORDEM_VENDA");
  Rotulo(this, "lblInvoice", "Invoice");
  edtInvoice = Edit(this, ds, "edtInvoice", "ID_INVOICE");
  btnInvoice = NewControl<TSpeedButton>(this, this, "btnInvoice");
  txtInvoice = Texto(this, ds, "txtInvoice", "NUMERO_INVOICE");
  lblHistorico = Rotulo(this, "lblHistorico", "Histórico");
  DBEdit2 = Edit(this, ds, "DBEdit2", "CODIGO_HISTORICO");
  b_PesquisaHistorico = NewControl<TSpeedButton>(this, this, "b_PesquisaHistorico");
  DBTextDESC_HISTORICO = Texto(this, ds, "DBTextDESC_HISTORICO", "DESCRICAO_HISTORICO");
  Rotulo(this, "lblContaContabil", "Conta Contábil");
  DBE_CC = Edit(this, ds, "DBE_CC", "CONTA");
  B_CC = NewControl<TSpeedButton>(this, this, "B_CC");
  DBT_ContaContabil = Texto(this, ds, "DBT_ContaContabil", "DESCRICAO_CONTA_CONTABIL");
  DBT_ContaContabil->AutoSize = true;
  Rotulo(this, "lblData", "Data");
  cxDBDateEdit1 = NewControl<TcxDBDateEdit>(this, this, "cxDBDateEdit1");
  cxDBDateEdit1->DataBinding.SetDataSource(ds);
  cxDBDateEdit1->DataBinding.SetDataField("DATA");
  // Keeps the time of day out of DATA, so the field holds a plain date.
  cxDBDateEdit1->Properties.SaveTime = false;
  cxDBDateEdit1->TabStop = true;
  cxDBDateEdit1->Color = clWindow;
  LabelValor = Rotulo(this, "LabelValor", "Valor");
  DBEdit5 = Edit(this, ds, "DBEdit5", "VALOR");
  SetActiveControl(edtOrdemVenda);

  btnOrdemVenda->OnClick = [this](TObject* s) { btnOrdemVendaClick(s); };
  edtOrdemVenda->OnExit = [this](TObject* s) { edtOrdemVendaExit(s); };
  edtOrdemVenda->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) {
    edtOrdemVendaKeyDown(s, k, sh);
  };
  btnInvoice->OnClick = [this](TObject* s) { btnInvoiceClick(s); };
  edtInvoice->OnExit = [this](TObject* s) { edtInvoiceExit(s); };
  edtInvoice->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { edtInvoiceKeyDown(s, k, sh); };
  b_PesquisaHistorico->OnClick = [this](TObject* s) { b_PesquisaHistoricoClick(s); };
  DBEdit2->OnExit = [this](TObject* s) { DBEdit2Exit(s); };
  DBEdit2->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { DBEdit2KeyDown(s, k, sh); };
  B_CC->OnClick = [this](TObject* s) { B_CCClick(s); };
  DBE_CC->OnExit = [this](TObject* s) { DBE_CCExit(s); };
  DBE_CC->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { DBE_CCKeyDown(s, k, sh); };
  OnShow = [this](TObject* s) { FormShow(s); };
}

// Maps the company of the current payment order to its head office. The account search and the
// check of a typed account both use it, so they work on the same set of accounts.
int TF_OrdemPagamentoDetalheMovimento::Matriz() const {
  return EmpresaMatriz(ordem_pagamento::OrdemAtual()->FieldByName("CODIGO_EMPRESA")->AsFloat());
}

// Finds an account by its CONTA value within one company and returns one column: Tipo C gives the
// internal key, D the description, another letter null. Null can thus mean an unknown account, an
// unknown Tipo or an empty column, and the caller cannot tell which. Each call runs its own query,
// so getting both values takes two calls.
Variant TF_OrdemPagamentoDetalheMovimento::RetornaContaContabil(const std::string& Tipo, int MatrizEmpresa,
                                                                const Variant& Conta) {
  auto q = std::make_unique<TQuery>(nullptr);
  q->SetDatabaseName("Data_Base");
  q->SQL()->SetText(
      "SELECT CODIGO_CONTA_CONTABIL, DESCRICAO FROM KORVA_FIS.CONTA_CONTABIL WHERE CONTA = :CONTA AND "
      "CODIGO_EMPRESA = :MATRIZ");
  q->ParamByName("CONTA")->SetValue(Conta);
  q->ParamByName("MATRIZ")->SetAsInteger(MatrizEmpresa);
  q->Open();
  if (q->IsEmpty()) return Variant::Null();
  if (Tipo == "C") return q->FieldByName("CODIGO_CONTA_CONTABIL")->Value();
  if (Tipo == "D") return q->FieldByName("DESCRICAO")->Value();
  return Variant::Null();
}

void TF_OrdemPagamentoDetalheMovimento::FormShow(TObject* Sender) {
  TF_DetailGrid5::FormShow(Sender);
  const std::string cifra = Trim(ordem_pagamento::OrdemAtual()->FieldByName("CIFRA_MOEDA")->AsString());
  // A CIFRA_MOEDA of "US$ " is trimmed and gives "Valor (US$)"; a blank one leaves plain "Valor",
  // without empty brackets.
  LabelValor->SetCaption(cifra.empty() ? "Valor" : "Valor (" + cifra + ")");
  // The date can be entered on a new row but is locked once an existing row is being edited. The
  // grey colour goes to both Color and Style.Color so that they agree.
  const bool alterando = MainTable->State() == dsEdit;
  cxDBDateEdit1->SetEnabled(!alterando);
  cxDBDateEdit1->Color = alterando ? clMenu : clWindow;
  cxDBDateEdit1->Style.Color = cxDBDateEdit1->Color;
  if (edtOrdemVenda->CanFocus()) edtOrdemVenda->SetFocus();
}

void TF_OrdemPagamentoDetalheMovimento::btnOrdemVendaClick(TObject* Sender) {
  // The F3 handler calls Click without looking at Enabled, so the test has to be here.
  if (!btnOrdemVenda->Enabled()) return;
  edtOrdemVenda->SetFocus();
  const Variant codigo = ordem_pagamento::PesquisaOrdemVenda();
  if (codigo.IsNull()) return;
  MainTable->FieldByName("ID_ORDEM_VENDA")->SetAsFloat(codigo.AsFloat());
  edtOrdemVendaExit(Sender);
}

// The currency is part of the lookup: an order in another currency is not found.
void TF_OrdemPagamentoDetalheMovimento::edtOrdemVendaExit(TObject*) {
  auto campo = [&](const char* nome) { return MainTable->FieldByName(nome); };
  if (edtOrdemVenda->Text().empty()) {
    // Without a sales order the row must not keep the description or currency of the earlier one.
    for (const char* c : {"DESCRICAO_ORDEM_VENDA", "CODIGO_MOEDA", "DESCRICAO_MOEDA"}) campo(c)->Clear();
    return;
  }
  TDataSet* ordem = ordem_pagamento::OrdemAtual();
  // The current payment order's currency goes into the filter: with CODIGO_INDICE 2, only sales
  // orders whose CODIGO_MOEDA is 2 can match. A sales order in currency 5 therefore gets the same
  // "not found" message as an id that does not exist, and its id is cleared too.
  auto registro = BuscaRegistro(
      "KORVA_VEN.ORDEM_VENDA OV, KORVA_FIN.INDICE I",
      "OV.DESCRICAO, OV.CODIGO_MOEDA, I.CIFRA || '-' || I.DESCRICAO DESCRICAO_INDICE", "ID_ORDEM_VENDA",
      "OV.CODIGO_MOEDA = I.CODIGO_INDICE AND OV.CATEGORIA = 'C' AND OV.CODIGO_MOEDA = " +
          ordem_pagamento::Numero(ordem->FieldByName("CODIGO_INDICE")->AsFloat()) + " AND " +
          ordem_pagamento::CondicaoEmpresaOuFilial(),
      Variant(StrToFloat(edtOrdemVenda->Text())));
  if (registro == nullptr) {
    MessageDlg("ATENÇÃO! Ordem de Venda não localizada. Por favor verifique!", mtWarning, {mbOK}, 0);
    for (const char* c : {"DESCRICAO_ORDEM_VENDA", "ID_ORDEM_VENDA", "CODIGO_MOEDA", "DESCRICAO_MOEDA"})
      campo(c)->Clear();
    Abort();
  }
  // Items follow the order of the column list above: 0 is the description, 1 the currency code, 2
  // the currency label. Reordering that list means changing these indexes.
  campo("DESCRICAO_ORDEM_VENDA")->SetAsString(registro->Items(0)->AsString());
  campo("CODIGO_MOEDA")->SetAsFloat(StrToFloatDef(registro->Items(1)->AsString(), 0));
  campo("DESCRICAO_MOEDA")->SetAsString(registro->Items(2)->AsString());
}

void TF_OrdemPagamentoDetalheMovimento::edtOrdemVendaKeyDown(TObject*, uint16_t& Key, TShiftState) {
  if (Key == VK_F3) btnOrdemVenda->Click();
}

void TF_OrdemPagamentoDetalheMovimento::btnInvoiceClick(TObject* Sender) {
  if (!btnInvoice->Enabled()) return;
  edtInvoice->SetFocus();
  TField* ordemVenda = MainTable->FieldByName("ID_ORDEM_VENDA");
  // The search below takes the sales order id as its filter, so one must be given first.
  if (ordemVenda->IsNull()) Recusa("Informe a Ordem de Venda!", mtError);
  const Variant id = ordem_pagamento::PesquisaInvoice(ordemVenda->AsFloat());
  if (id.IsNull()) return;
  MainTable->FieldByName("ID_INVOICE")->SetAsFloat(id.AsFloat());
  edtInvoiceExit(Sender);
}

// An invoice brings its sales order along; that order's currency comes only from the
// sales order field's own check.
void TF_OrdemPagamentoDetalheMovimento::edtInvoiceExit(TObject*) {
  auto campo = [&](const char* nome) { return MainTable->FieldByName(nome); };
  if (edtInvoice->Text().empty()) {
    campo("NUMERO_INVOICE")->Clear();
    return;
  }
  const Variant id(StrToFloat(edtInvoice->Text()));
  // A sales order already on the row limits the lookup. If invoice 900 belongs to order 71 and the
  // row holds order 70, the invoice is not found. If the row holds no order, the filter is empty,
  // the invoice is accepted, and order 71 is filled in below.
  const std::string condicao =
      campo("ID_ORDEM_VENDA")->IsNull()
          ? ""
          : "ID_ORDEM_VENDA = " + ordem_pagamento::Numero(campo("ID_ORDEM_VENDA")->AsFloat());
  const Variant numero = BuscaValor("KORVA_VEN.INVOICE", "NUMERO_INVOICE", "ID_INVOICE", condicao, id);
  if (numero.IsNull()) {
    MessageDlg("ATENÇÃO! Invoice não localizada. Por favor verifique!", mtWarning, {mbOK}, 0);
    campo("NUMERO_INVOICE")->Clear();
    Abort();
  }
  campo("NUMERO_INVOICE")->SetValue(numero);
  // Looked up by invoice id alone, as the check above has already settled any conflict with the
  // row's order. An invoice without a sales order leaves the order fields as they are.
  const Variant ordemVenda = BuscaValor("KORVA_VEN.INVOICE", "ID_ORDEM_VENDA", "ID_INVOICE", "", id);
  if (ordemVenda.IsNullOrEmpty()) return;
  campo("ID_ORDEM_VENDA")->SetValue(ordemVenda);
  campo("DESCRICAO_ORDEM_VENDA")
      ->SetValue(BuscaValor("KORVA_VEN.ORDEM_VENDA", "DESCRICAO", "ID_ORDEM_VENDA", "", ordemVenda));
}

void TF_OrdemPagamentoDetalheMovimento::edtInvoiceKeyDown(TObject*, uint16_t& Key, TShiftState) {
  if (Key == VK_F3 && btnInvoice->Enabled()) btnInvoice->Click();
}

void TF_OrdemPagamentoDetalheMovimento::b_PesquisaHistoricoClick(TObject* Sender) {
  DBEdit2->SetFocus();
  const Variant codigo = F_PesquisaGlobal5->Open(
      "  SELECT /*PRG #8384*/ h.descricao \"Descrição\", h.codigo_historico_bancario \"Código\"\n"
      "    FROM KORVA_FIN.HISTORICO_BANCARIO h",
      2, 1, 3, pgWordSearch, "");
  if (codigo.IsNull()) return;
  MainTable->FieldByName("CODIGO_HISTORICO")->SetAsFloat(codigo.AsFloat());
  DBEdit2Exit(Sender);
}

// No message: an unknown or empty history leaves the description empty.
void TF_OrdemPagamentoDetalheMovimento::DBEdit2Exit(TObject*) {
  TField* descricao = MainTable->FieldByName("DESCRICAO_HISTORICO");
  if (DBEdit2->Text().empty()) {
    descricao->Clear();
    return;
  }
  // BuscaValor gives null for an unknown code, and writing that null is what empties the
  // description. Text that is not a number makes StrToFloat raise an exception instead.
  descricao->SetValue(BuscaValor("korva_fin.historico_bancario", "descricao", "codigo_historico_bancario", "",
                                 Variant(StrToFloat(DBEdit2->Text()))));
}

void TF_OrdemPagamentoDetalheMovimento::DBEdit2KeyDown(TObject*, uint16_t& Key, TShiftState) {
  // b_PesquisaHistoricoClick does not test Enabled itself, so the key handler has to do it before
  // calling Click.
  if (Key == VK_F3 && b_PesquisaHistorico->Enabled()) b_PesquisaHistorico->Click();
}

void TF_OrdemPagamentoDetalheMovimento::B_CCClick(TObject* Sender) {
  const int matriz = Matriz();
  const Variant conta = F_PesquisaGlobal5->Open(
      "SELECT CC.CONTA \"Conta Contábil\", CC.DESCRICAO \"Descrição\", CC.CLASSIFICACAO \"Classificação\"\n"
      "  FROM KORVA_FIS.CONTA_CONTABIL CC\n"
      " WHERE CC.CODIGO_EMPRESA = " +
          ordem_pagamento::Numero(matriz),
      1, 1, 1, pgWordSearch, "");
  if (conta.IsNull()) return;
  // The search gives the account number the user reads, while the row also keeps the internal key.
  // Both are written before DBE_CCExit runs, because that handler reads CONTA from the field and
  // would clear the key if it were null.
  const Variant chave = RetornaContaContabil("C", matriz, conta);
  if (chave.IsNull()) Recusa("Conta Contábil não encontrada. Por favor, verifique!", mtError);
  MainTable->FieldByName("CODIGO_CONTA_CONTABIL")->SetValue(chave);
  MainTable->FieldByName("CONTA")->SetValue(conta);
  DBE_CCExit(Sender);
}

// The head office's accounts only: a branch's own account is not found.
void TF_OrdemPagamentoDetalheMovimento::DBE_CCExit(TObject*) {
  auto campo = [&](const char* nome) { return MainTable->FieldByName(nome); };
  if (campo("CONTA")->IsNull()) {
    campo("CODIGO_CONTA_CONTABIL")->Clear();
    campo("DESCRICAO_CONTA_CONTABIL")->Clear();
    return;
  }
  const int matriz = Matriz();
  // The description doubles as the existence test: a null result counts as an unknown account, and
  // the typed number is removed.
  const Variant descricao = RetornaContaContabil("D", matriz, campo("CONTA")->Value());
  if (descricao.IsNull()) {
    MessageDlg("Conta Contábil não localizada. Por favor, verifique!", mtError, {mbOK}, 0);
    campo("DESCRICAO_CONTA_CONTABIL")->Clear();
    campo("CONTA")->Clear();
    // The focus has to be moved before Abort, since nothing after it runs.
    FocaControle(DBE_CC);
    Abort();
  }
  const Variant chave = RetornaContaContabil("C", matriz, campo("CONTA")->Value());
  if (chave.IsNull()) Recusa("Conta Contábil não encontrada. Por favor, verifique!", mtError);
  campo("CODIGO_CONTA_CONTABIL")->SetValue(chave);
  campo("DESCRICAO_CONTA_CONTABIL")->SetValue(descricao);
}

void TF_OrdemPagamentoDetalheMovimento::DBE_CCKeyDown(TObject*, uint16_t& Key, TShiftState) {
  if (Key == VK_F3 && B_CC->Enabled()) B_CC->Click();
}
