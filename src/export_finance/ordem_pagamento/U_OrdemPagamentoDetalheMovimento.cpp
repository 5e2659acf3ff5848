/*
 * Edits one bank movement of a payment order in place, in the current row of the detail window's
 * movement query; posting is left to others. Each code field has an exit handler that looks up the
 * description and a search button that writes the choice and then calls that handler. The fields
 * depend on one another: an invoice can supply the sales order, a sales order must be in the
 * payment order's currency, and a ledger account is resolved among the head office's accounts. The
 * current payment order thus has to stay the same while the window is open.
 */
#include "export_finance/ordem_pagamento/U_OrdemPagamentoDetalheMovimento.h"

#include <memory>

#include "export_finance/ordem_pagamento/U_OrdemPagamento.h"
#include "export_finance/ordem_pagamento/U_OrdemPagamentoDetalhe.h"
#include "framework/U_KORVA.h"
#include "framework/U_MontaJanela.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/core/sysutils.h"

TF_OrdemPagamentoDetalheMovimento* F_OrdemPagamentoDetalheMovimento = nullptr;

namespace {

using W = TF_OrdemPagamentoDetalheMovimento;
using namespace leiaute;

// clang-format off
// On the window under the toolbar: sales order, invoice, bank history and ledger account,
// each with its search, then the date and the value.
const CampoCodigo<W> kCampos[] = {
    {"Panel_ToolBar", "", "lblOrdemVenda", "Ordem Venda", em<&W::edtOrdemVenda>, "edtOrdemVenda",
     "ID_ORDEM_VENDA", em<&W::btnOrdemVenda>, "btnOrdemVenda", {{"txtOrdemVenda", "DESCRICAO_ORDEM_VENDA"}},
     Saida<&W::edtOrdemVendaExit>, TeclaBaixa<&W::edtOrdemVendaKeyDown>, Clique<&W::btnOrdemVendaClick>, {},
     em<&W::txtOrdemVenda>},
    {"edtOrdemVenda", "", "lblInvoice", "Invoice", em<&W::edtInvoice>, "edtInvoice", "ID_INVOICE",
     em<&W::btnInvoice>, "btnInvoice", {{"txtInvoice", "NUMERO_INVOICE"}}, Saida<&W::edtInvoiceExit>,
     TeclaBaixa<&W::edtInvoiceKeyDown>, Clique<&W::btnInvoiceClick>, {}, em<&W::txtInvoice>},
    {"edtInvoice", "", "lblHistorico", "Histórico", em<&W::DBEdit2>, "DBEdit2", "CODIGO_HISTORICO",
     em<&W::b_PesquisaHistorico>, "b_PesquisaHistorico", {{"DBTextDESC_HISTORICO", "DESCRICAO_HISTORICO"}},
     Saida<&W::DBEdit2Exit>, TeclaBaixa<&W::DBEdit2KeyDown>, Clique<&W::b_PesquisaHistoricoClick>,
     em<&W::lblHistorico>, em<&W::DBTextDESC_HISTORICO>},
    {"DBEdit2", "", "lblContaContabil", "Conta Contábil", em<&W::DBE_CC>, "DBE_CC", "CONTA", em<&W::B_CC>,
     "B_CC", {{"DBT_ContaContabil", "DESCRICAO_CONTA_CONTABIL"}}, Saida<&W::DBE_CCExit>,
     TeclaBaixa<&W::DBE_CCKeyDown>, Clique<&W::B_CCClick>, {}, em<&W::DBT_ContaContabil>},
};
// LabelValor has a member where the date label has none, because FormShow rewrites its caption.
const Controle<W> kControles[] = {
    {so<TLabel>, "lblData", "", "Data"},
    {em<&W::cxDBDateEdit1>, "cxDBDateEdit1", "", "", "DATA"},
    {em<&W::LabelValor>, "LabelValor", "", "Valor"},
    {em<&W::DBEdit5>, "DBEdit5", "", "", "VALOR"},
};
const Evento<W> kEventos[] = {
    {"", ao<&TCustomForm::OnShow, &W::FormShow>},
};
// clang-format on

[[noreturn]] void Recusa(const std::string& texto, TMsgDlgType tipo) {
  // Abort raises after the message is closed, which keeps the noreturn promise; callers go
  // straight on to use the value they have just tested.
  MessageDlg(texto, tipo, {mbOK}, 0);
  Abort();
}

}  // namespace

// As the row and source come from the owner, an owner of another type leaves MainTable unset here
// and the controls unbound. The property changes below need the controls that Monta creates.
TF_OrdemPagamentoDetalheMovimento::TF_OrdemPagamentoDetalheMovimento(TComponent* AOwner)
    : TF_DetailGrid5(AOwner) {
  SetName("F_OrdemPagamentoDetalheMovimento");
  SetCaption("Ordem de Pagamento - Detalhes Movimento Bancário");
  auto* detalhe = dynamic_cast<TF_OrdemPagamentoDetalhe*>(AOwner);
  if (detalhe != nullptr) MainTable = detalhe->Q_OrdemPagamentoMovimento;
  leiaute::Monta(this, {.controles = kControles,
                        .campos = kCampos,
                        .eventos = kEventos,
                        .fonte = detalhe != nullptr ? detalhe->DS_OrdemPagamentoMovimento : nullptr});
  DBT_ContaContabil->AutoSize = true;
  // Keeps the time of day out of DATA, so the movement is stored by date alone.
  cxDBDateEdit1->Properties.SaveTime = false;
  SetActiveControl(edtOrdemVenda);
}

// Worked out at each call from the payment order's own company, so it follows the list's current
// row.
int TF_OrdemPagamentoDetalheMovimento::Matriz() const {
  return EmpresaMatriz(ordem_pagamento::OrdemAtual()->FieldByName("CODIGO_EMPRESA")->AsFloat());
}

// Finds an account by the number users see, within one company, as the same number may exist in
// several. Tipo picks the result: C gives the internal key, D the description, anything else Null.
// Null also means that no account was found, so callers test it before writing.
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
  // The caption is built at each showing from the order's currency symbol: US$ gives "Valor
  // (US$)", while a blank symbol leaves plain "Valor".
  const std::string cifra = Trim(ordem_pagamento::OrdemAtual()->FieldByName("CIFRA_MOEDA")->AsString());
  LabelValor->SetCaption(cifra.empty() ? "Valor" : "Valor (" + cifra + ")");
  // The date can be entered only for a new movement. Both branches are set each time, so a showing
  // for an insert undoes the lock left by an earlier change.
  const bool alterando = MainTable->State() == dsEdit;
  cxDBDateEdit1->SetEnabled(!alterando);
  cxDBDateEdit1->Color = alterando ? clMenu : clWindow;
  cxDBDateEdit1->Style.Color = cxDBDateEdit1->Color;
  if (edtOrdemVenda->CanFocus()) edtOrdemVenda->SetFocus();
}

// F3 reaches this through Click without testing the button, so the test is made here.
void TF_OrdemPagamentoDetalheMovimento::btnOrdemVendaClick(TObject* Sender) {
  if (!btnOrdemVenda->Enabled()) return;
  edtOrdemVenda->SetFocus();
  const Variant codigo = ordem_pagamento::PesquisaOrdemVenda();
  if (codigo.IsNull()) return;
  // The exit handler reads the text of the edit, so the key has to be in the bound field before it
  // is called.
  MainTable->FieldByName("ID_ORDEM_VENDA")->SetAsFloat(codigo.AsFloat());
  edtOrdemVendaExit(Sender);
}

// The currency is part of the lookup: an order in another currency is not found.
void TF_OrdemPagamentoDetalheMovimento::edtOrdemVendaExit(TObject*) {
  auto campo = [&](const char* nome) { return MainTable->FieldByName(nome); };
  // Emptying the code is allowed, but the values derived from it must go as well, or the row would
  // keep the description and currency of the earlier sales order.
  if (edtOrdemVenda->Text().empty()) {
    for (const char* c : {"DESCRICAO_ORDEM_VENDA", "CODIGO_MOEDA", "DESCRICAO_MOEDA"}) campo(c)->Clear();
    return;
  }
  TDataSet* ordem = ordem_pagamento::OrdemAtual();
  // For a payment order in currency 2 the condition holds OV.CODIGO_MOEDA = 2, so a sales order in
  // currency 3 ends in the same message as an unknown code. Items(0) to Items(2) follow the order
  // of the column list.
  auto registro = BuscaRegistro(
      "KORVA_VEN.ORDEM_VENDA OV, KORVA_FIN.INDICE I",
      "OV.DESCRICAO, OV.CODIGO_MOEDA, I.CIFRA || '-' || I.DESCRICAO DESCRICAO_INDICE", "ID_ORDEM_VENDA",
      "OV.CODIGO_MOEDA = I.CODIGO_INDICE AND OV.CATEGORIA = 'C' AND OV.CODIGO_MOEDA = " +
          ordem_pagamento::Numero(ordem->FieldByName("CODIGO_INDICE")->AsFloat()) + " AND " +
          ordem_pagamento::CondicaoEmpresaOuFilial(),
      Variant(StrToFloat(edtOrdemVenda->Text())));
  if (registro == nullptr) {
    MessageDlg("ATENÇÃO! Ordem de Venda não localizada. Por favor verifique!", mtWarning, {mbOK}, 0);
    // The key goes together with what was derived from it, so a refused code does not stay in the
    // row.
    for (const char* c : {"DESCRICAO_ORDEM_VENDA", "ID_ORDEM_VENDA", "CODIGO_MOEDA", "DESCRICAO_MOEDA"})
      campo(c)->Clear();
    Abort();
  }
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
  // Only the search demands a sales order first; a typed invoice may come without one and supply
  // it.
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
  // With sales order 120 in the row the condition is "ID_ORDEM_VENDA = 120", so an invoice of
  // another order is not found. With none, any invoice matches by its key alone.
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
  // Read without the condition. If the row already had a sales order, the lookup above has proved
  // it to be this one and the same key is written back; the value is new only when the field was
  // empty.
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
  // The search returns just the code; the exit handler fetches the description for it.
  DBEdit2Exit(Sender);
}

// No message: an unknown or empty history leaves the description empty.
void TF_OrdemPagamentoDetalheMovimento::DBEdit2Exit(TObject*) {
  TField* descricao = MainTable->FieldByName("DESCRICAO_HISTORICO");
  if (DBEdit2->Text().empty()) {
    descricao->Clear();
    return;
  }
  // A code that is not found comes back as Null, and writing that is what empties the description.
  descricao->SetValue(BuscaValor("korva_fin.historico_bancario", "descricao", "codigo_historico_bancario", "",
                                 Variant(StrToFloat(DBEdit2->Text()))));
}

void TF_OrdemPagamentoDetalheMovimento::DBEdit2KeyDown(TObject*, uint16_t& Key, TShiftState) {
  if (Key == VK_F3 && b_PesquisaHistorico->Enabled()) b_PesquisaHistorico->Click();
}

void TF_OrdemPagamentoDetalheMovimento::B_CCClick(TObject* Sender) {
  // Taken once and used for both the list and the key lookup, so an account offered by the search
  // is looked for in the same company.
  const int matriz = Matriz();
  const Variant conta = F_PesquisaGlobal5->Open(
      "SELECT CC.CONTA \"Conta Contábil\", CC.DESCRICAO \"Descrição\", CC.CLASSIFICACAO \"Classificação\"\n"
      "  FROM KORVA_FIS.CONTA_CONTABIL CC\n"
      " WHERE CC.CODIGO_EMPRESA = " +
          ordem_pagamento::Numero(matriz),
      1, 1, 1, pgWordSearch, "");
  if (conta.IsNull()) return;
  // The search yields the visible account number, while the row also needs the internal key, so
  // the number is resolved before anything is written.
  const Variant chave = RetornaContaContabil("C", matriz, conta);
  if (chave.IsNull()) Recusa("Conta Contábil não encontrada. Por favor, verifique!", mtError);
  MainTable->FieldByName("CODIGO_CONTA_CONTABIL")->SetValue(chave);
  // CONTA must be filled before the exit handler runs: that handler reads the field, and on a null
  // one it would clear the key written just above.
  MainTable->FieldByName("CONTA")->SetValue(conta);
  DBE_CCExit(Sender);
}

// The head office's accounts only: a branch's own account is not found.
void TF_OrdemPagamentoDetalheMovimento::DBE_CCExit(TObject*) {
  auto campo = [&](const char* nome) { return MainTable->FieldByName(nome); };
  // Tests the field and not the edit's text as the other handlers do; the bound edit has written
  // its text to the field before its exit event. The value is passed on as it is, with no
  // conversion to a number.
  if (campo("CONTA")->IsNull()) {
    campo("CODIGO_CONTA_CONTABIL")->Clear();
    campo("DESCRICAO_CONTA_CONTABIL")->Clear();
    return;
  }
  const int matriz = Matriz();
  // The description is fetched first and decides whether the account exists, so one without a
  // description is refused too.
  const Variant descricao = RetornaContaContabil("D", matriz, campo("CONTA")->Value());
  if (descricao.IsNull()) {
    MessageDlg("Conta Contábil não localizada. Por favor, verifique!", mtError, {mbOK}, 0);
    campo("DESCRICAO_CONTA_CONTABIL")->Clear();
    campo("CONTA")->Clear();
    // The focus has to be set before Abort, since nothing after it runs.
    FocaControle(DBE_CC);
    Abort();
  }
  const Variant chave = RetornaContaContabil("C", matriz, campo("CONTA")->Value());
  if (chave.IsNull()) Recusa("Conta Contábil não encontrada. Por favor, verifique!", mtError);
  // Key and description are written only after both lookups have succeeded, so they belong to the
  // same account.
  campo("CODIGO_CONTA_CONTABIL")->SetValue(chave);
  campo("DESCRICAO_CONTA_CONTABIL")->SetValue(descricao);
}

// The button is tested here because B_CCClick does not test it.
void TF_OrdemPagamentoDetalheMovimento::DBE_CCKeyDown(TObject*, uint16_t& Key, TShiftState) {
  if (Key == VK_F3 && B_CC->Enabled()) B_CC->Click();
}
