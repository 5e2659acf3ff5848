/*
 * Runs the dialog for one item of a payment order, tying a sales order, an invoice and an amount
 * to it. The constructor binds the controls to the item dataset of the owning detail form;
 * FormShow then loads the linked exchange contracts and decides whether the row may still be
 * changed. The search buttons write an id into MainTable and call the matching exit handler, so
 * picked and typed ids pass the same check. A failed check shows a message, clears fields and
 * calls Abort, whose silent exception ends the event.
 */
#include "export_finance/U_OrdemPagamentoDetalheItem.h"

#include <memory>

#include "export_finance/U_OrdemPagamento.h"
#include "export_finance/U_OrdemPagamentoDetalhe.h"
#include "framework/U_KORVA.h"
#include "platform/core/sysutils.h"

TF_OrdemPagamentoDetalheItem* F_OrdemPagamentoDetalheItem = nullptr;

namespace {

// The query has no owner, so the returned pointer alone frees it. Fill any :NAME parameters in the
// text before calling Open.
std::unique_ptr<TQuery> Consulta(const std::string& texto) {
  auto q = std::make_unique<TQuery>(nullptr);
  q->SetDatabaseName("Data_Base");
  q->SQL()->SetText(texto);
  return q;
}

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

void Rotulo(TComponent* owner, const char* nome, const char* titulo) {
  NewControl<TLabel>(owner, static_cast<TWinControl*>(owner), nome)->SetCaption(titulo);
}

}  // namespace

TF_OrdemPagamentoDetalheItem::TF_OrdemPagamentoDetalheItem(TComponent* AOwner) : TF_DetailGrid5(AOwner) {
  SetName("F_OrdemPagamentoDetalheItem");
  SetCaption("Detalhes dos Itens Vinculados");
  // The dataset comes from a TF_OrdemPagamentoDetalhe owner. For another owner, or none, the cast
  // gives null and the controls stay unbound. FormShow reads MainTable, so it has to be set before
  // the form is shown.
  auto* detalhe = dynamic_cast<TF_OrdemPagamentoDetalhe*>(AOwner);
  TDataSource* ds = detalhe != nullptr ? detalhe->DS_OrdemPagamentoItem : nullptr;
  if (detalhe != nullptr) MainTable = detalhe->Q_OrdemPagamentoItem;

  Rotulo(this, "lblOrdemVenda", "Ordem Venda");
  edtOrdemVenda = Edit(this, ds, "edtOrdemVenda", "ID_ORDEM_VENDA");
  btnOrdemVenda = NewControl<TSpeedButton>(this, this, "btnOrdemVenda");
  txtOrdemVenda = Texto(this, ds, "txtOrdemVenda", "DESCRICAO_ORDEM_VENDA");
  Rotulo(this, "lblInvoice", "Invoice");
  edtInvoice = Edit(this, ds, "edtInvoice", "ID_INVOICE");
  btnInvoice = NewControl<TSpeedButton>(this, this, "btnInvoice");
  txtInvoice = Texto(this, ds, "txtInvoice", "NUMERO_INVOICE");
  Rotulo(this, "lblValorVinculado", "Valor Vinculado");
  edtValorVinculado = Edit(this, ds, "edtValorVinculado", "VALOR_VINCULADO");
  rgClasse = NewControl<TDBRadioGroup>(this, this, "rgClasse");
  rgClasse->SetCaption("Classe");
  rgClasse->SetDataSource(ds);
  rgClasse->SetDataField("TIPO");
  rgClasse->Items().Add("Adiantamento");
  rgClasse->Items().Add("Saldo");
  // Values pair with Items by position, so both lists must keep the same order: picking
  // Adiantamento, the first entry, stores A in TIPO, and Saldo stores S.
  rgClasse->Values.Add("A");
  rgClasse->Values.Add("S");
  rgClasse->Columns = 2;
  rgClasse->TabStop = true;
  SetActiveControl(edtOrdemVenda);

  Q_ContratoCambioVinculados = new TQuery(this);
  Q_ContratoCambioVinculados->SetName("Q_ContratoCambioVinculados");
  Q_ContratoCambioVinculados->SetDatabaseName("Data_Base");
  // The joins are inner, so a link without its contract or bank row is left out. DECODE has no
  // default, so an OPERACAO other than P, C or E gives a null description. FormShow also uses an
  // empty result as "no contract linked".
  Q_ContratoCambioVinculados->SQL()->SetText(
      "SELECT CC.DATA_CONTRATO, CC.CODIGO_BANCO, B.NOME DESCRICAO_BANCO, CC.NUMERO_CONTRATO,\n"
      "       DECODE(CC.OPERACAO, 'P','Pronto', 'C', 'ACC', 'E', 'ACE') DESCRICAO_OPERACAO,\n"
      "       OPC.VALOR_VINCULADO, CC.OBSERVACAO\n"
      "  FROM KORVA_FIN.ORDEM_PAGAMENTO_CONTRATO OPC, KORVA_FIN.CONTRATO_CAMBIO CC, KORVA_FIN.BANCO B\n"
      " WHERE B.CODIGO_BANCO = CC.CODIGO_BANCO\n"
      "   AND CC.ID_CONTRATO_CAMBIO = OPC.ID_CONTRATO_CAMBIO\n"
      "   AND OPC.ID_ORDEM_PAGAMENTO_ITEM = :ID_ORDEM_PAGAMENTO_ITEM");
  Q_ContratoCambioVinculados->ParamByName("ID_ORDEM_PAGAMENTO_ITEM")->SetDataType(ftFloat);
  Q_ContratoCambioVinculados->AfterOpen = [this](TDataSet* d) { Q_ContratoCambioVinculadosAfterOpen(d); };
  DS_ContratoCambioVinculados = new TDataSource(this);
  DS_ContratoCambioVinculados->SetName("DS_ContratoCambioVinculados");
  DS_ContratoCambioVinculados->SetDataSet(Q_ContratoCambioVinculados);

  gbContratosCambioVinculados = NewControl<TGroupBox>(this, this, "gbContratosCambioVinculados");
  gbContratosCambioVinculados->SetCaption(" Contratos de Câmbio Vinculados ");
  gbContratosCambioVinculados->Align = alBottom;
  cxGridContratos = NewControl<TcxGrid>(this, gbContratosCambioVinculados, "cxGridContratos");
  cxGridContratos->Align = alClient;
  cxGridContratosDBTV = new TcxGridDBTableView(this);
  cxGridContratosDBTV->SetName("cxGridContratosDBTV");
  cxGridContratosDBTV->DataController().SetDataSource(DS_ContratoCambioVinculados);
  cxGridContratosDBTV->OptionsData.Editing = false;
  cxGridContratosDBTV->OptionsData.Inserting = false;
  cxGridContratosDBTV->OptionsData.Deleting = false;
  cxGridContratosDBTV->OptionsView.ColumnAutoWidth = true;
  cxGridContratosDBTV->OptionsView.GroupByBox = false;
  cxGridContratosDBTV->OptionsView.Footer = true;
  if (F_OrdemPagamento != nullptr) cxGridContratosDBTV->Styles.StyleSheet = F_OrdemPagamento->Default;
  cxGridContratos->Levels(0)->SetGridView(cxGridContratosDBTV);
  // The order here is the column order on screen, and each field must exist in the query above.
  // The field also completes the component name, as in cxGridContratosDBTVDATA_CONTRATO, so
  // listing one twice would clash within the form.
  const std::pair<const char*, const char*> colunas[] = {
      {"DATA_CONTRATO", "Data"},          {"CODIGO_BANCO", "Banco"},
      {"DESCRICAO_BANCO", "Nome"},        {"NUMERO_CONTRATO", "Contrato Câmbio"},
      {"DESCRICAO_OPERACAO", "Operação"}, {"VALOR_VINCULADO", "Valor"},
      {"OBSERVACAO", "Observação"}};
  for (const auto& [campo, titulo] : colunas) {
    auto* c = new TcxGridDBColumn(this);
    c->SetName(std::string("cxGridContratosDBTV") + campo);
    c->SetCaption(titulo);
    c->DataBinding.FieldName = campo;
    c->Options.Editing = false;
    c->SetGridView(cxGridContratosDBTV);
    // The std::string makes this compare text; two char pointers would compare addresses. Linked
    // amounts of 1000.00 and 250.50 give a footer sum of 1250.50.
    if (std::string(campo) == "VALOR_VINCULADO")
      cxGridContratosDBTV->DataController().Summary.AddFooterSummaryItem(c, skSum, "##,###,##0.00");
  }

  btnOrdemVenda->OnClick = [this](TObject* s) { btnOrdemVendaClick(s); };
  edtOrdemVenda->OnChange = [this](TObject* s) { edtOrdemVendaChange(s); };
  edtOrdemVenda->OnExit = [this](TObject* s) { edtOrdemVendaExit(s); };
  edtOrdemVenda->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) {
    edtOrdemVendaKeyDown(s, k, sh);
  };
  btnInvoice->OnClick = [this](TObject* s) { btnInvoiceClick(s); };
  edtInvoice->OnExit = [this](TObject* s) { edtInvoiceExit(s); };
  edtInvoice->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { edtInvoiceKeyDown(s, k, sh); };
  OnShow = [this](TObject* s) { FormShow(s); };
}

// The edits become read-only and grey but stay enabled, so they can still take the focus that
// FormShow gives. The buttons and the class group are disabled, which also shuts off F3, because
// the search handlers test Enabled.
void TF_OrdemPagamentoDetalheItem::Habilita(bool Editavel) {
  editavel_ = Editavel;
  for (TDBEdit* e : {edtOrdemVenda, edtInvoice, edtValorVinculado}) {
    e->SetReadOnly(!Editavel);
    e->Color = Editavel ? clWindow : clBtnFace;
  }
  for (TControl* c : std::initializer_list<TControl*>{btnOrdemVenda, btnInvoice, rgClasse})
    c->SetEnabled(Editavel);
}

void TF_OrdemPagamentoDetalheItem::FormShow(TObject* Sender) {
  TF_DetailGrid5::FormShow(Sender);
  auto campo = [&](const char* nome) { return MainTable->FieldByName(nome); };
  auto pre = Consulta(
      "SELECT KORVA_VEN.PKG_ORDEM_VENDA.VALIDA_PRE_PAGTO_FATURAMENTO(:ID_ORDEM_VENDA) "
      "VALIDA_PRE_PAGTO_FATURAMENTO "
      "FROM DUAL");
  pre->ParamByName("ID_ORDEM_VENDA")->SetAsFloat(campo("ID_ORDEM_VENDA")->AsFloat());
  pre->Open();
  PrePagamento = pre->FieldByName("VALIDA_PRE_PAGTO_FATURAMENTO")->AsInteger();
  pre.reset();

  Q_ContratoCambioVinculados->Close();
  // The query is closed before and opened after this, since a new parameter value does not refetch
  // rows already loaded.
  Q_ContratoCambioVinculados->ParamByName("ID_ORDEM_PAGAMENTO_ITEM")
      ->SetValue(campo("ID_ORDEM_PAGAMENTO_ITEM")->Value());
  Q_ContratoCambioVinculados->Open();

  TQuery* valida = F_OrdemPagamentoDetalhe->Q_ValidaOrdemVenda;
  valida->Close();
  for (int i = 0; i < valida->Params()->Count(); ++i) {
    TParam* p = valida->Params()->Items(i);
    // Each parameter not named id_ordem_venda, ignoring case, receives the invoice id. A parameter
    // with another meaning added to that query would need its own branch here.
    p->SetAsFloat(campo(SameText(p->Name(), "id_ordem_venda") ? "ID_ORDEM_VENDA" : "ID_INVOICE")->AsFloat());
  }
  valida->Open();

  bool editavel;
  if (F_OrdemPagamentoDetalhe->vAtivaControleFinanceiroNaOrdemPagamento) {
    editavel = MainTable->State() == dsInsert;
  } else {
    // One lock is enough, but locks count only while PrePagamento is non-zero. With PrePagamento 1
    // and QUANTIDADE 3 the row is locked; with PrePagamento 0 the same row stays editable. In the
    // branch above the locks are not consulted: only a row being inserted is editable.
    const bool travas = !Q_ContratoCambioVinculados->IsEmpty() ||
                        valida->FieldByName("QUANTIDADE")->AsFloat() != 0 ||
                        valida->FieldByName("LIBERADA_EXPEDICAO")->AsFloat() != 0;
    editavel = !(PrePagamento != 0 && travas);
  }
  Habilita(editavel);
  if (edtOrdemVenda->CanFocus()) edtOrdemVenda->SetFocus();
}

void TF_OrdemPagamentoDetalheItem::btnOrdemVendaClick(TObject* Sender) {
  // F3 in the edit calls Click without testing Enabled, so this line is what stops a search on a
  // locked row.
  if (!btnOrdemVenda->Enabled()) return;
  edtOrdemVenda->SetFocus();
  const Variant codigo = ordem_pagamento::PesquisaOrdemVenda();
  if (codigo.IsNull()) return;
  // The edit has the focus, so writing its field would make edtOrdemVendaChange clear the invoice;
  // the flag mutes that for this one write. The catch resets it before rethrowing, or later typing
  // would no longer clear the invoice.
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
  // The focus test tells typing apart from text that changes because the dataset loaded or moved
  // to another row.
  if (escolhendo_ || !edtOrdemVenda->Focused() || MainTable == nullptr) return;
  if (MainTable->State() != dsEdit && MainTable->State() != dsInsert) return;
  MainTable->FieldByName("ID_INVOICE")->Clear();
  MainTable->FieldByName("NUMERO_INVOICE")->Clear();
}

void TF_OrdemPagamentoDetalheItem::edtOrdemVendaExit(TObject*) {
  if (edtOrdemVenda->Text().empty()) return;
  TDataSet* ordem = ordem_pagamento::OrdemAtual();
  auto registro = BuscaRegistro(
      "KORVA_VEN.ORDEM_VENDA OV, KORVA_FIN.INDICE I",
      "OV.DESCRICAO, OV.CODIGO_MOEDA, I.CIFRA || '-' || I.DESCRICAO DESCRICAO_INDICE", "ID_ORDEM_VENDA",
      "OV.CODIGO_MOEDA = I.CODIGO_INDICE AND OV.CATEGORIA = 'C' AND " +
          ordem_pagamento::CondicaoEmpresaOuFilial(),
      Variant(StrToFloat(edtOrdemVenda->Text())));
  // Abort must stay last, since its exception leaves the handler. The code after the null check
  // relies on that when it dereferences registro.
  auto recusa = [&](const std::string& texto) {
    MessageDlg(texto, mtWarning, {mbOK}, 0);
    MainTable->FieldByName("DESCRICAO_ORDEM_VENDA")->Clear();
    MainTable->FieldByName("ID_ORDEM_VENDA")->Clear();
    Abort();
  };
  if (registro == nullptr) recusa("ATENÇÃO! Ordem de Venda não localizada. Por favor verifique!");
  // Payment order and sales order must share a currency. With CODIGO_INDICE 2 on the payment order
  // and CODIGO_MOEDA 5 on the sales order, the message names both currencies and the sales order
  // id and description are cleared.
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
  // The invoice search is narrowed to one sales order, so it cannot start without that id.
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

// This is hooked to AfterOpen because FormShow reopens the query: fields created at run time are
// rebuilt on opening, and a format set once in the constructor would be lost.
void TF_OrdemPagamentoDetalheItem::Q_ContratoCambioVinculadosAfterOpen(TDataSet* DataSet) {
  DataSet->FieldByName("VALOR_VINCULADO")->SetDisplayFormat("##,###,##0.00");
}
