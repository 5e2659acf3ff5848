/*
 * Edits one linked item of a payment order in place: the bound controls write straight into the
 * current row of the detail window's item query, and nothing here posts it. FormShow reads what is
 * already tied to the row and decides once per showing whether it may be changed. The exit
 * handlers turn a typed key into its description or refuse it, and the search buttons write the
 * chosen key and then run the same exit handler, so both ways of entry meet the same check. The
 * row must therefore be current, and in insert or edit state for changes, before the window is
 * shown.
 */
#include "export_finance/ordem_pagamento/U_OrdemPagamentoDetalheItem.h"

#include <memory>

#include "export_finance/ordem_pagamento/U_OrdemPagamento.h"
#include "export_finance/ordem_pagamento/U_OrdemPagamentoDetalhe.h"
#include "framework/U_Dados.h"
#include "framework/U_KORVA.h"
#include "framework/U_MontaJanela.h"
#include "platform/core/sysutils.h"

TF_OrdemPagamentoDetalheItem* F_OrdemPagamentoDetalheItem = nullptr;

namespace {

using W = TF_OrdemPagamentoDetalheItem;
using namespace leiaute;

// clang-format off
// The sales order and its invoice, with their searches, on the window under the toolbar.
const CampoCodigo<W> kCampos[] = {
    {"Panel_ToolBar", "", "lblOrdemVenda", "Ordem Venda", em<&W::edtOrdemVenda>, "edtOrdemVenda",
     "ID_ORDEM_VENDA", em<&W::btnOrdemVenda>, "btnOrdemVenda", {{"txtOrdemVenda", "DESCRICAO_ORDEM_VENDA"}},
     Saida<&W::edtOrdemVendaExit>, TeclaBaixa<&W::edtOrdemVendaKeyDown>, Clique<&W::btnOrdemVendaClick>, {},
     em<&W::txtOrdemVenda>},
    {"edtOrdemVenda", "", "lblInvoice", "Invoice", em<&W::edtInvoice>, "edtInvoice", "ID_INVOICE",
     em<&W::btnInvoice>, "btnInvoice", {{"txtInvoice", "NUMERO_INVOICE"}}, Saida<&W::edtInvoiceExit>,
     TeclaBaixa<&W::edtInvoiceKeyDown>, Clique<&W::btnInvoiceClick>, {}, em<&W::txtInvoice>},
};
// The class shows captions but stores letters in TIPO: Adiantamento is A and Saldo is S. Changing
// a letter here would part the buttons from rows already stored.
const Controle<W> kControles[] = {
    {so<TLabel>, "lblValorVinculado", "", "Valor Vinculado"},
    {em<&W::edtValorVinculado>, "edtValorVinculado", "", "", "VALOR_VINCULADO"},
    {em<&W::rgClasse>, "rgClasse", "", "Classe", "TIPO", "", 0, "", "", {}, "", "", "", {{"Adiantamento", "A"}, {"Saldo", "S"}},
     2},
    {em<&W::gbContratosCambioVinculados>, "gbContratosCambioVinculados", "",
     " Contratos de Câmbio Vinculados ", "", "", kBase},
    {em<&W::cxGridContratos>, "cxGridContratos", "gbContratosCambioVinculados", "", "", "", kCliente},
};

// The exchange contracts linked to the item (only read here).
const Consulta<W> kConsultas[] = {
    {em<&W::Q_ContratoCambioVinculados>, "Q_ContratoCambioVinculados",
     "SELECT CC.DATA_CONTRATO, CC.CODIGO_BANCO, B.NOME DESCRICAO_BANCO, CC.NUMERO_CONTRATO,\n"
     "       DECODE(CC.OPERACAO, 'P','Pronto', 'C', 'ACC', 'E', 'ACE') DESCRICAO_OPERACAO,\n"
     "       OPC.VALOR_VINCULADO, CC.OBSERVACAO\n"
     "  FROM KORVA_FIN.ORDEM_PAGAMENTO_CONTRATO OPC, KORVA_FIN.CONTRATO_CAMBIO CC, KORVA_FIN.BANCO B\n"
     " WHERE B.CODIGO_BANCO = CC.CODIGO_BANCO\n"
     "   AND CC.ID_CONTRATO_CAMBIO = OPC.ID_CONTRATO_CAMBIO\n"
     "   AND OPC.ID_ORDEM_PAGAMENTO_ITEM = :ID_ORDEM_PAGAMENTO_ITEM",
     "Data_Base", kDireta, em<&W::DS_ContratoCambioVinculados>, "DS_ContratoCambioVinculados"},
};
// The tables are tied together by name: this view names its grid and its data source, and the
// columns below name this view, so a rename has to be made in each of them.
const Visao<W> kVisoes[] = {
    {em<&W::cxGridContratosDBTV>, "cxGridContratosDBTV", "cxGridContratos", "DS_ContratoCambioVinculados",
     kSemEditar | kSemIncluir | kSemExcluir | kAutoLargura | kSemAgrupar | kRodape},
};
// The field names are the aliases of the query above. DESCRICAO_OPERACAO comes from a DECODE
// without a default, so an operation other than P, C or E shows an empty cell.
const Coluna<W> kColunas[] = {
    {so<TcxGridDBColumn>, "cxGridContratosDBTV", "DATA_CONTRATO", "Data", 0, kSemEdicao},
    {so<TcxGridDBColumn>, "cxGridContratosDBTV", "CODIGO_BANCO", "Banco", 0, kSemEdicao},
    {so<TcxGridDBColumn>, "cxGridContratosDBTV", "DESCRICAO_BANCO", "Nome", 0, kSemEdicao},
    {so<TcxGridDBColumn>, "cxGridContratosDBTV", "NUMERO_CONTRATO", "Contrato Câmbio", 0, kSemEdicao},
    {so<TcxGridDBColumn>, "cxGridContratosDBTV", "DESCRICAO_OPERACAO", "Operação", 0, kSemEdicao},
    {so<TcxGridDBColumn>, "cxGridContratosDBTV", "VALOR_VINCULADO", "Valor", 0, kSemEdicao | kSomaVisao,
     kTexto, "", -1, "", "##,###,##0.00"},
    {so<TcxGridDBColumn>, "cxGridContratosDBTV", "OBSERVACAO", "Observação", 0, kSemEdicao},
};

// The empty name stands for the window itself; the other entries name the component whose event is
// bound.
const Evento<W> kEventos[] = {
    {"", ao<&TCustomForm::OnShow, &W::FormShow>},
    {"edtOrdemVenda", ao<&TCustomEdit::OnChange, &W::edtOrdemVendaChange>},
    {"Q_ContratoCambioVinculados", ao<&TDataSet::AfterOpen, &W::Q_ContratoCambioVinculadosAfterOpen>},
};
// clang-format on

}  // namespace

// MainTable comes from the owner, so an owner of another type leaves it unset here and the
// controls without a source. The controls and queries exist only after Monta, which is why the
// focus, the parameter type and the grid style follow it.
TF_OrdemPagamentoDetalheItem::TF_OrdemPagamentoDetalheItem(TComponent* AOwner) : TF_DetailGrid5(AOwner) {
  SetName("F_OrdemPagamentoDetalheItem");
  SetCaption("Detalhes dos Itens Vinculados");
  auto* detalhe = dynamic_cast<TF_OrdemPagamentoDetalhe*>(AOwner);
  if (detalhe != nullptr) MainTable = detalhe->Q_OrdemPagamentoItem;
  leiaute::Monta(this, {.consultas = kConsultas,
                        .controles = kControles,
                        .campos = kCampos,
                        .visoes = kVisoes,
                        .colunas = kColunas,
                        .eventos = kEventos,
                        .fonte = detalhe != nullptr ? detalhe->DS_OrdemPagamentoItem : nullptr});
  SetActiveControl(edtOrdemVenda);
  // FormShow hands over the item key as the field holds it, and a null value carries no type, so
  // the type is stated here before the first opening.
  Q_ContratoCambioVinculados->ParamByName("ID_ORDEM_PAGAMENTO_ITEM")->SetDataType(ftFloat);
  if (F_OrdemPagamento != nullptr) cxGridContratosDBTV->Styles.StyleSheet = F_OrdemPagamento->Default;
}

// The edits become read-only rather than disabled, so their text can still be focused and copied
// while the item is locked. The buttons and the class have no such state and are disabled; the
// click handlers rely on that to refuse a search.
void TF_OrdemPagamentoDetalheItem::Habilita(bool Editavel) {
  editavel_ = Editavel;
  for (TDBEdit* e : {edtOrdemVenda, edtInvoice, edtValorVinculado}) {
    e->SetReadOnly(!Editavel);
    e->Color = Editavel ? clWindow : clBtnFace;
  }
  for (TControl* c : std::initializer_list<TControl*>{btnOrdemVenda, btnInvoice, rgClasse})
    c->SetEnabled(Editavel);
}

// Needs F_OrdemPagamentoDetalhe as well as MainTable, since the validation query and the financial
// control setting are read through that global. The three lookups come before the lock because it
// weighs their results.
void TF_OrdemPagamentoDetalheItem::FormShow(TObject* Sender) {
  TF_DetailGrid5::FormShow(Sender);
  auto campo = [&](const char* nome) { return MainTable->FieldByName(nome); };
  auto pre = ConsultaAvulsa(
      "SELECT KORVA_VEN.PKG_ORDEM_VENDA.VALIDA_PRE_PAGTO_FATURAMENTO(:ID_ORDEM_VENDA) "
      "VALIDA_PRE_PAGTO_FATURAMENTO "
      "FROM DUAL");
  pre->ParamByName("ID_ORDEM_VENDA")->SetAsFloat(campo("ID_ORDEM_VENDA")->AsFloat());
  pre->Open();
  PrePagamento = pre->FieldByName("VALIDA_PRE_PAGTO_FATURAMENTO")->AsInteger();
  pre.reset();

  // Closed first because opening an open query does nothing: the grid, and the lock below, would
  // keep the contracts of the item shown before.
  Q_ContratoCambioVinculados->Close();
  Q_ContratoCambioVinculados->ParamByName("ID_ORDEM_PAGAMENTO_ITEM")
      ->SetValue(campo("ID_ORDEM_PAGAMENTO_ITEM")->Value());
  Q_ContratoCambioVinculados->Open();

  TQuery* valida = F_OrdemPagamentoDetalhe->Q_ValidaOrdemVenda;
  valida->Close();
  // Filled by position, so a parameter name that occurs twice in the SQL gets its value at both
  // places. Any name other than id_ordem_venda receives the invoice key, which matters when a
  // parameter is added to that query.
  for (int i = 0; i < valida->Params()->Count(); ++i) {
    TParam* p = valida->Params()->Items(i);
    p->SetAsFloat(campo(SameText(p->Name(), "id_ordem_venda") ? "ID_ORDEM_VENDA" : "ID_INVOICE")->AsFloat());
  }
  valida->Open();

  bool editavel;
  // With financial control only a new item can be filled in; an existing one is locked whatever
  // the lookups returned.
  if (F_OrdemPagamentoDetalhe->vAtivaControleFinanceiroNaOrdemPagamento) {
    editavel = MainTable->State() == dsInsert;
  } else {
    // Without it, the lock needs the pre-payment flag and at least one tie. With flag 1, no
    // contracts and QUANTIDADE 2 the item is locked; with flag 0 the same item stays editable.
    const bool travas = !Q_ContratoCambioVinculados->IsEmpty() ||
                        valida->FieldByName("QUANTIDADE")->AsFloat() != 0 ||
                        valida->FieldByName("LIBERADA_EXPEDICAO")->AsFloat() != 0;
    editavel = !(PrePagamento != 0 && travas);
  }
  Habilita(editavel);
  if (edtOrdemVenda->CanFocus()) edtOrdemVenda->SetFocus();
}

// The enabled test matters because F3 calls Click directly, without looking at the lock.
void TF_OrdemPagamentoDetalheItem::btnOrdemVendaClick(TObject* Sender) {
  if (!btnOrdemVenda->Enabled()) return;
  edtOrdemVenda->SetFocus();
  const Variant codigo = ordem_pagamento::PesquisaOrdemVenda();
  if (codigo.IsNull()) return;
  // The edit has the focus here, so writing the key would look like typing to edtOrdemVendaChange
  // and empty the invoice. The flag is lowered on the exception path too, or later typing would no
  // longer clear it.
  escolhendo_ = true;
  try {
    MainTable->FieldByName("ID_ORDEM_VENDA")->SetAsFloat(codigo.AsFloat());
  } catch (...) {
    escolhendo_ = false;
    throw;
  }
  escolhendo_ = false;
  edtOrdemVendaExit(Sender);
}

// Typing another sales order leaves no invoice of the earlier one behind.
void TF_OrdemPagamentoDetalheItem::edtOrdemVendaChange(TObject*) {
  // Only typing counts: a text change without focus comes from the row being loaded or moved. The
  // state test is needed because a field cannot be cleared outside insert or edit.
  if (escolhendo_ || !edtOrdemVenda->Focused() || MainTable == nullptr) return;
  if (MainTable->State() != dsEdit && MainTable->State() != dsInsert) return;
  MainTable->FieldByName("ID_INVOICE")->Clear();
  MainTable->FieldByName("NUMERO_INVOICE")->Clear();
}

void TF_OrdemPagamentoDetalheItem::edtOrdemVendaExit(TObject*) {
  if (edtOrdemVenda->Text().empty()) return;
  TDataSet* ordem = ordem_pagamento::OrdemAtual();
  // The currency is left out of the condition on purpose of the next test: the row is found first,
  // so a wrong currency gets its own message naming both currencies. Items(0) to Items(2) follow
  // the order of the column list.
  auto registro = BuscaRegistro(
      "KORVA_VEN.ORDEM_VENDA OV, KORVA_FIN.INDICE I",
      "OV.DESCRICAO, OV.CODIGO_MOEDA, I.CIFRA || '-' || I.DESCRICAO DESCRICAO_INDICE", "ID_ORDEM_VENDA",
      "OV.CODIGO_MOEDA = I.CODIGO_INDICE AND OV.CATEGORIA = 'C' AND " +
          ordem_pagamento::CondicaoEmpresaOuFilial(),
      Variant(StrToFloat(edtOrdemVenda->Text())));
  // Abort raises, so nothing after a refusal runs; the currency test below relies on this when it
  // reads registro without another null test.
  auto recusa = [&](const std::string& texto) {
    MessageDlg(texto, mtWarning, {mbOK}, 0);
    MainTable->FieldByName("DESCRICAO_ORDEM_VENDA")->Clear();
    MainTable->FieldByName("ID_ORDEM_VENDA")->Clear();
    Abort();
  };
  if (registro == nullptr) recusa("ATENÇÃO! Ordem de Venda não localizada. Por favor verifique!");
  // Compared as numbers, with unreadable text counting as 0: a sales order in currency 2 passes
  // for a payment order in 2 and is refused for one in 3.
  if (StrToFloatDef(registro->Items(1)->AsString(), 0) != ordem->FieldByName("CODIGO_INDICE")->AsFloat())
    recusa("Operação não permitida! A Moeda da Ordem de Pagamento(" +
           ordem->FieldByName("DESCRICAO_INDICE")->AsString() + ") é diferente da Moeda da Ordem de Venda(" +
           registro->Items(2)->AsString() + "). Por favor verifique!");
  MainTable->FieldByName("DESCRICAO_ORDEM_VENDA")->SetAsString(registro->Items(0)->AsString());
}

void TF_OrdemPagamentoDetalheItem::edtOrdemVendaKeyDown(TObject*, uint16_t& Key, TShiftState) {
  if (Key == VK_F3) btnOrdemVenda->Click();
}

void TF_OrdemPagamentoDetalheItem::btnInvoiceClick(TObject* Sender) {
  if (!btnInvoice->Enabled()) return;
  edtInvoice->SetFocus();
  TField* ordemVenda = MainTable->FieldByName("ID_ORDEM_VENDA");
  // The invoice search is narrowed to one sales order, so it cannot start without its key.
  if (ordemVenda->IsNull()) {
    MessageDlg("Informe a Ordem de Venda!", mtError, {mbOK}, 0);
    Abort();
  }
  const Variant id = ordem_pagamento::PesquisaInvoice(ordemVenda->AsFloat());
  if (id.IsNull()) return;
  MainTable->FieldByName("ID_INVOICE")->SetAsFloat(id.AsFloat());
  edtInvoiceExit(Sender);
}

// The invoice alone: whether it is one of the sales order's is checked at saving.
void TF_OrdemPagamentoDetalheItem::edtInvoiceExit(TObject*) {
  if (edtInvoice->Text().empty()) return;
  const Variant numero = BuscaValor("KORVA_VEN.INVOICE", "NUMERO_INVOICE", "ID_INVOICE", "",
                                    Variant(StrToFloat(edtInvoice->Text())));
  if (numero.IsNull()) {
    MessageDlg("ATENÇÃO! Invoice não localizada. Por favor verifique!", mtWarning, {mbOK}, 0);
    MainTable->FieldByName("NUMERO_INVOICE")->Clear();
    Abort();
  }
  MainTable->FieldByName("NUMERO_INVOICE")->SetValue(numero);
}

void TF_OrdemPagamentoDetalheItem::edtInvoiceKeyDown(TObject*, uint16_t& Key, TShiftState) {
  if (Key == VK_F3 && btnInvoice->Enabled()) btnInvoice->Click();
}

// Runs at each opening, because fields without a fixed definition are built anew when a query
// opens and would lose a format set earlier. The mask groups thousands and keeps two decimals,
// also for zero.
void TF_OrdemPagamentoDetalheItem::Q_ContratoCambioVinculadosAfterOpen(TDataSet* DataSet) {
  DataSet->FieldByName("VALOR_VINCULADO")->SetDisplayFormat("##,###,##0.00");
}
