/*
 * Edits a payment order with its linked items and, when the company's parameter turns financial
 * control on, its bank movements and expenses. The header editors work on the list window's
 * MainTable, while items and movements are child queries with cached updates that FormShow opens
 * by the order's ID. An add or change saves the header, puts it back in edit, hands the child
 * query to the item or movement window and then reloads it. The rules sit in the dataset events:
 * AfterInsert fills defaults, BeforePost and BeforeDelete refuse by raising Abort, and AfterPost
 * creates the settlement. AtualizaValorVinculado recomputes the header's linked total and balance
 * from the item table, and the item rules rely on both.
 */
#include "export_finance/U_OrdemPagamentoDetalhe.h"

#include <memory>

#include <cmath>

#include "export_finance/U_OrdemPagamento.h"
#include "export_finance/U_OrdemPagamentoDetalheItem.h"
#include "export_finance/U_OrdemPagamentoDetalheMovimento.h"
#include "framework/U_KORVA.h"
#include "framework/U_PesquisaGlobal.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/core/sysutils.h"

TF_OrdemPagamentoDetalhe* F_OrdemPagamentoDetalhe = nullptr;

namespace {

// The header panel's height with the account row showing. FormShow takes off that row's 26 when
// financial control is off, which leaves 146.
constexpr int kAlturaDados = 172;

// The outer joins keep an item that has no invoice or whose sales order is not found. DECODE names
// type A and shows any other type as Saldo. The analytic SUM repeats the total of the order's
// items on each row.
const char* const kConsultaItens =
    "SELECT OPI.ID_ORDEM_PAGAMENTO_ITEM, OPI.ID_ORDEM_PAGAMENTO, OPI.ID_ORDEM_VENDA, OPI.ID_INVOICE,\n"
    "       OPI.VALOR_VINCULADO, OPI.TIPO,\n"
    "       DECODE(OPI.TIPO, 'A', 'Adiantamento', 'Saldo') DESCRICAO_TIPO,\n"
    "       I.NUMERO_INVOICE, OV.DESCRICAO DESCRICAO_ORDEM_VENDA,\n"
    "       SUM(OPI.VALOR_VINCULADO) OVER() TOTAL_VALOR_VINCULADO\n"
    "  FROM KORVA_FIN.ORDEM_PAGAMENTO_ITEM OPI, KORVA_VEN.INVOICE I, KORVA_VEN.ORDEM_VENDA OV\n"
    " WHERE OPI.ID_ORDEM_PAGAMENTO = :ID_ORDEM_PAGAMENTO\n"
    "   AND OPI.ID_INVOICE = I.ID_INVOICE(+)\n"
    "   AND OPI.ID_ORDEM_VENDA = OV.ID_ORDEM_VENDA(+)";

// The currency is the sales order's, reached through OV, so a movement without a sales order has
// none. The movement's BeforePost compares that CODIGO_MOEDA with the order's currency. Types
// other than D read as bank movements.
const char* const kConsultaMovimentos =
    "SELECT OPM.ID_ORDEM_PAGAMENTO_MOVIMENTO, OPM.ID_ORDEM_PAGAMENTO, OPM.ID_ORDEM_VENDA, OPM.ID_INVOICE,\n"
    "       OPM.CODIGO_CONTA_CONTABIL, OPM.SEQUENCIAL_MOVIMENTO_BANCARIO, OPM.CODIGO_HISTORICO,\n"
    "       OPM.DATA, OPM.VALOR, OPM.TIPO,\n"
    "       DECODE(OPM.TIPO, 'D', 'Despesa', 'Movimento Bancário') DESCRICAO_TIPO,\n"
    "       I.NUMERO_INVOICE, OV.DESCRICAO DESCRICAO_ORDEM_VENDA, OV.CODIGO_MOEDA,\n"
    "       H.DESCRICAO DESCRICAO_HISTORICO, CC.DESCRICAO DESCRICAO_CONTA_CONTABIL, CC.CONTA,\n"
    "       M.DESCRICAO DESCRICAO_MOEDA, M.CIFRA CIFRA_MOEDA,\n"
    "       SUM(OPM.VALOR) OVER() TOTAL_VALOR\n"
    "  FROM KORVA_FIN.ORDEM_PAGAMENTO_MOVIMENTO OPM, KORVA_VEN.INVOICE I, KORVA_VEN.ORDEM_VENDA OV,\n"
    "       KORVA_FIN.HISTORICO_BANCARIO H, KORVA_FIS.CONTA_CONTABIL CC, KORVA_FIN.INDICE M\n"
    " WHERE OPM.ID_ORDEM_PAGAMENTO = :ID_ORDEM_PAGAMENTO\n"
    "   AND OPM.ID_INVOICE = I.ID_INVOICE(+)\n"
    "   AND OPM.ID_ORDEM_VENDA = OV.ID_ORDEM_VENDA(+)\n"
    "   AND OPM.CODIGO_HISTORICO = H.CODIGO_HISTORICO_BANCARIO(+)\n"
    "   AND OPM.CODIGO_CONTA_CONTABIL = CC.CODIGO_CONTA_CONTABIL(+)\n"
    "   AND OV.CODIGO_MOEDA = M.CODIGO_INDICE(+)";

// Both halves count one row per production item of a pre-payment sales order whose
// company has an export parameter row: the order itself, and the order of the invoice.
const char* const kValidaOrdemVenda =
    "select sum(t.quantidade) quantidade, sum(t.liberada_expedicao) liberada_expedicao\n"
    "  from (select 1 quantidade,\n"
    "               (select distinct 1\n"
    "                  from korva_ven.container c, korva_ven.invoice ci\n"
    "                 where c.id_invoice = ci.id_invoice\n"
    "                   and ci.id_ordem_venda = :id_ordem_venda\n"
    "                   and c.data_liberacao_expedicao is not null) liberada_expedicao\n"
    "          from korva_ven.ordem_venda ov, korva_ven.parametro_exportacao p,\n"
    "               korva_pcp.item_tabela_pcp itp, korva_fin.ordem_pagamento_item opi\n"
    "         where ov.id_ordem_venda = :id_ordem_venda\n"
    "           and nvl(ov.PRE_PAGAMENTO, 'P' ) = 'P'\n"
    "           and p.codigo_empresa = ov.codigo_empresa\n"
    "           and itp.id_ordem_venda = ov.id_ordem_venda\n"
    "           and opi.id_ordem_venda(+) = ov.id_ordem_venda\n"
    "        union all\n"
    "        select 1 quantidade,\n"
    "               (select distinct 1\n"
    "                  from korva_ven.container c, korva_ven.invoice ci\n"
    "                 where c.id_invoice = ci.id_invoice\n"
    "                   and ci.id_ordem_venda = :id_ordem_venda\n"
    "                   and c.data_liberacao_expedicao is not null) liberada_expedicao\n"
    "          from korva_ven.invoice inv, korva_ven.ordem_venda ov, korva_ven.parametro_exportacao p,\n"
    "               korva_pcp.item_tabela_pcp itp, korva_fin.ordem_pagamento_item opi\n"
    "         where inv.id_invoice = :id_invoice\n"
    "           and ov.id_ordem_venda = inv.id_ordem_venda\n"
    "           and nvl(ov.PRE_PAGAMENTO, 'P' ) = 'P'\n"
    "           and p.codigo_empresa = ov.codigo_empresa\n"
    "           and itp.id_ordem_venda = ov.id_ordem_venda\n"
    "           and opi.id_invoice(+) = inv.id_invoice) t";

// The columns written to the item table. The key must stay first, since Instrucoes builds the
// where clause from element 0, and the joined descriptions of the query must stay out because the
// table does not own them.
const char* const kColunasItem[] = {"ID_ORDEM_PAGAMENTO_ITEM", "ID_ORDEM_PAGAMENTO",
                                    "ID_ORDEM_VENDA",          "ID_INVOICE",
                                    "VALOR_VINCULADO",         "TIPO"};
// Same rule as for the items: key first, own columns only. CODIGO_MOEDA and the descriptions can
// be filled in the row but are not written.
const char* const kColunasMovimento[] = {"ID_ORDEM_PAGAMENTO_MOVIMENTO",
                                         "ID_ORDEM_PAGAMENTO",
                                         "ID_ORDEM_VENDA",
                                         "ID_INVOICE",
                                         "CODIGO_CONTA_CONTABIL",
                                         "SEQUENCIAL_MOVIMENTO_BANCARIO",
                                         "CODIGO_HISTORICO",
                                         "DATA",
                                         "VALOR",
                                         "TIPO"};

// The three statements of an update object over the columns, by the key's old value.
template <size_t N>
void Instrucoes(TUpdateSQL* upd, const std::string& tabela, const char* const (&colunas)[N]) {
  // Three lists are built in one pass: column names, parameters of the same names, and assignments
  // pairing the two. For TIPO they receive "TIPO", ":TIPO" and "TIPO = :TIPO".
  std::string nomes, valores, atribuicoes;
  for (size_t i = 0; i < N; ++i) {
    // A comma follows each column but the last. With the six item columns, indexes 0 to 4 get one
    // and index 5 gets only the line break.
    const std::string fim = i + 1 < N ? ",\n" : "\n";
    nomes += std::string("  ") + colunas[i] + fim;
    valores += std::string("  :") + colunas[i] + fim;
    atribuicoes += std::string("  ") + colunas[i] + " = :" + colunas[i] + fim;
  }
  // TUpdateSQL fills a parameter prefixed OLD_ with the field's value from before the edit, so the
  // row is found by the key it has in the table. For items this gives "ID_ORDEM_PAGAMENTO_ITEM =
  // :OLD_ID_ORDEM_PAGAMENTO_ITEM".
  const std::string chave = std::string(colunas[0]) + " = :OLD_" + colunas[0];
  upd->InsertSQL()->SetText("insert into " + tabela + "\n(\n" + nomes + ")\nvalues\n(\n" + valores + ")");
  upd->ModifySQL()->SetText("update " + tabela + "\nset\n" + atribuicoes + "where\n  " + chave);
  upd->DeleteSQL()->SetText("delete from " + tabela + "\nwhere\n  " + chave);
}

// For queries that live as long as the window: the owner frees them, so the caller must not.
TQuery* NovaConsulta(TComponent* owner, const char* nome, const char* texto) {
  auto* q = new TQuery(owner);
  q->SetName(nome);
  q->SetDatabaseName("Data_Base");
  q->SQL()->SetText(texto);
  return q;
}

// For one-off queries: there is no owner, and the unique_ptr frees the query even when a refusal
// raises out of the method.
std::unique_ptr<TQuery> Consulta(const std::string& texto) {
  auto q = std::make_unique<TQuery>(nullptr);
  q->SetDatabaseName("Data_Base");
  q->SQL()->SetText(texto);
  return q;
}

// Every occurrence of a name carries the value.
void Atribui(TQuery* q, const std::string& nome, const Variant& valor) {
  // ParamByName would reach only the first parameter of a name, and kValidaOrdemVenda has
  // :id_ordem_venda three times. The comparison ignores case, and a name that is not in the
  // statement is passed over without an error.
  for (int i = 0; i < q->Params()->Count(); ++i)
    if (SameText(q->Params()->Items(i)->Name(), nome)) q->Params()->Items(i)->SetValue(valor);
}

TLabel* Rotulo(TComponent* owner, TWinControl* parent, const char* nome, const char* titulo) {
  auto* l = NewControl<TLabel>(owner, parent, nome);
  l->SetCaption(titulo);
  return l;
}

TDBEdit* Edit(TComponent* owner, TWinControl* parent, TDataSource* ds, const char* nome, const char* campo) {
  auto* e = NewControl<TDBEdit>(owner, parent, nome);
  e->SetDataSource(ds);
  e->SetDataField(campo);
  e->TabStop = true;
  e->Color = clWindow;
  return e;
}

TDBText* Texto(TComponent* owner, TWinControl* parent, TDataSource* ds, const char* nome, const char* campo) {
  auto* t = NewControl<TDBText>(owner, parent, nome);
  t->SetDataSource(ds);
  t->DataField = campo;
  return t;
}

TSpeedButton* Botao(TComponent* owner, TWinControl* parent, const char* nome, const char* dica) {
  auto* b = NewControl<TSpeedButton>(owner, parent, nome);
  b->Hint = dica;
  b->ShowHint = true;
  return b;
}

TcxGridDBColumn* Coluna(TcxGridDBTableView* view, TComponent* owner, const char* campo, const char* titulo,
                        bool visivel = true) {
  auto* c = new TcxGridDBColumn(owner);
  // Component names must be unique within one owner, and both grids belong to the window. Putting
  // the view's name in front keeps the two ID_ORDEM_VENDA columns apart; it also means a field can
  // be added only once per view.
  c->SetName(view->Name() + campo);
  c->SetCaption(titulo);
  c->DataBinding.FieldName = campo;
  c->Options.Editing = false;
  c->SetVisible(visivel);
  c->SetGridView(view);
  return c;
}

// Makes a view that shows rows but does not edit, insert or delete them; changes go through the
// item and movement windows, where the dataset rules run. The grid must already have its level 0,
// to which the view is attached.
TcxGridDBTableView* Visao(TComponent* owner, TcxGrid* grade, const char* nome, TDataSource* ds) {
  auto* v = new TcxGridDBTableView(owner);
  v->SetName(nome);
  v->DataController().SetDataSource(ds);
  v->OptionsData.Editing = false;
  v->OptionsData.Inserting = false;
  v->OptionsData.Deleting = false;
  v->OptionsView.ColumnAutoWidth = true;
  v->OptionsView.GroupByBox = false;
  v->OptionsView.Footer = true;
  if (F_OrdemPagamento != nullptr) v->Styles.StyleSheet = F_OrdemPagamento->Default;
  grade->Levels(0)->SetGridView(v);
  return v;
}

// Locks or frees one header control, with the colour telling the user which. Other control classes
// than the two tested get only the colour.
void Trava(TWinControl* c, bool trava) {
  c->Color = trava ? clBtnFace : clWindow;
  if (auto* e = dynamic_cast<TDBEdit*>(c)) e->SetReadOnly(trava);
  // The date editor keeps its read-only flag and its colour in Properties and Style, so both are
  // set there as well.
  if (auto* d = dynamic_cast<TcxDBDateEdit*>(c)) {
    d->Properties.ReadOnly = trava;
    d->Style.Color = c->Color;
  }
}

}  // namespace

TF_OrdemPagamentoDetalhe::TF_OrdemPagamentoDetalhe(TComponent* AOwner) : TF_DetailGrid5(AOwner) {
  SetName("F_OrdemPagamentoDetalhe");
  SetCaption("Detalhes Ordem de Pagamento");
  // the list and the item window read it
  PublishField("vAtivaControleFinanceiroNaOrdemPagamento", &vAtivaControleFinanceiroNaOrdemPagamento);
  auto* lista = dynamic_cast<TF_OrdemPagamento*>(AOwner);
  // When the owner is not the list window, the global one is used. With neither, ds stays null and
  // the header controls are left unbound.
  if (lista == nullptr) lista = F_OrdemPagamento;
  TDataSource* ds = lista != nullptr ? lista->DS_MainTable : nullptr;
  // The dataset is shared with the list, not copied, so what is typed here lands in the list's
  // current row.
  if (lista != nullptr) MainTable = lista->MainTable;

  pnlDados = NewControl<TPanel>(this, this, "pnlDados");
  pnlDados->Align = alTop;
  pnlDados->Height = kAlturaDados;
  Rotulo(this, pnlDados, "lblNumero", "Número");
  edtNumero = Edit(this, pnlDados, ds, "edtNumero", "NUMERO_ORDEM_PAGAMENTO");
  Rotulo(this, pnlDados, "lblData", "Data");
  edtData = NewControl<TcxDBDateEdit>(this, pnlDados, "edtData");
  edtData->DataBinding.SetDataSource(ds);
  edtData->DataBinding.SetDataField("DATA");
  edtData->Properties.SaveTime = false;
  edtData->TabStop = true;
  edtData->Color = clWindow;
  Rotulo(this, pnlDados, "lblBancoRecebedor", "Banco Recebedor");
  edtBancoRecebedor = Edit(this, pnlDados, ds, "edtBancoRecebedor", "CODIGO_BANCO");
  btnBancoRecebedor = Botao(this, pnlDados, "btnBancoRecebedor", "");
  txtBancoRecebedor = Texto(this, pnlDados, ds, "txtBancoRecebedor", "DESCRICAO_BANCO");
  pnlContaCorrente = NewControl<TPanel>(this, pnlDados, "pnlContaCorrente");
  pnlContaCorrente->Align = alTop;
  pnlContaCorrente->Height = 26;
  Rotulo(this, pnlContaCorrente, "lblContaCorrente", "Conta Corrente");
  edtContaCorente = Edit(this, pnlContaCorrente, ds, "edtContaCorente", "NUMERO_CONTA");
  btnContaCorrente = Botao(this, pnlContaCorrente, "btnContaCorrente", "");
  txtContaCorrente = Texto(this, pnlContaCorrente, ds, "txtContaCorrente", "NOME_CONTA_CORRENTE");
  Rotulo(this, pnlDados, "lblMoeda", "Moeda");
  edtMoeda = Edit(this, pnlDados, ds, "edtMoeda", "CODIGO_INDICE");
  btnMoeda = Botao(this, pnlDados, "btnMoeda", "");
  txtMoeda = Texto(this, pnlDados, ds, "txtMoeda", "DESCRICAO_INDICE");
  Rotulo(this, pnlDados, "lblValor", "Valor");
  edtValor = Edit(this, pnlDados, ds, "edtValor", "VALOR");
  gbValores = NewControl<TGroupBox>(this, pnlDados, "gbValores");
  gbValores->SetCaption(" Valores ");
  Rotulo(this, gbValores, "lblTotal", "Total");
  txtTotal = Texto(this, gbValores, ds, "txtTotal", "VALOR");
  Rotulo(this, gbValores, "lblVinculado", "Vinculado");
  txtVinculado = Texto(this, gbValores, ds, "txtVinculado", "VALOR_VINCULADO");
  Rotulo(this, gbValores, "lblSaldo", "Saldo");
  txtSaldo = Texto(this, gbValores, ds, "txtSaldo", "VALOR_SALDO");
  // These three only display. Total shows VALOR itself, while the linked amount and the balance
  // change when AtualizaValorVinculado writes their fields.
  for (TDBText* t : {txtTotal, txtVinculado, txtSaldo}) t->Alignment = taRightJustify;
  SetActiveControl(edtNumero);

  // ---- child queries ----
  Q_OrdemPagamentoItem = NovaConsulta(this, "Q_OrdemPagamentoItem", kConsultaItens);
  Q_OrdemPagamentoItem->ParamByName("ID_ORDEM_PAGAMENTO")->SetDataType(ftFloat);
  // With cached updates a Post stays in memory until ApplyUpdates sends it through the update
  // object. The update object is needed because the query joins three tables and cannot say by
  // itself which one to write.
  Q_OrdemPagamentoItem->SetCachedUpdates(true);
  UPD_OrdemPagamentoItem = new TUpdateSQL(this);
  UPD_OrdemPagamentoItem->SetName("UPD_OrdemPagamentoItem");
  Instrucoes(UPD_OrdemPagamentoItem, "korva_fin.ordem_pagamento_item", kColunasItem);
  Q_OrdemPagamentoItem->SetUpdateObject(UPD_OrdemPagamentoItem);
  // The events are attached before the first open, so the opening in FormShow already computes the
  // totals and locks the header.
  Q_OrdemPagamentoItem->AfterOpen = [this](TDataSet* d) { Q_OrdemPagamentoItemAfterOpen(d); };
  Q_OrdemPagamentoItem->AfterInsert = [this](TDataSet* d) { Q_OrdemPagamentoItemAfterInsert(d); };
  Q_OrdemPagamentoItem->BeforePost = [this](TDataSet* d) { Q_OrdemPagamentoItemBeforePost(d); };
  Q_OrdemPagamentoItem->AfterPost = [this](TDataSet* d) { Q_OrdemPagamentoItemAfterPost(d); };
  Q_OrdemPagamentoItem->BeforeDelete = [this](TDataSet* d) { Q_OrdemPagamentoItemBeforeDelete(d); };
  DS_OrdemPagamentoItem = new TDataSource(this);
  DS_OrdemPagamentoItem->SetName("DS_OrdemPagamentoItem");
  DS_OrdemPagamentoItem->SetDataSet(Q_OrdemPagamentoItem);

  Q_OrdemPagamentoMovimento = NovaConsulta(this, "Q_OrdemPagamentoMovimento", kConsultaMovimentos);
  Q_OrdemPagamentoMovimento->ParamByName("ID_ORDEM_PAGAMENTO")->SetDataType(ftFloat);
  Q_OrdemPagamentoMovimento->SetCachedUpdates(true);
  UPD_OrdemPagamentoMovimento = new TUpdateSQL(this);
  UPD_OrdemPagamentoMovimento->SetName("UPD_OrdemPagamentoMovimento");
  Instrucoes(UPD_OrdemPagamentoMovimento, "KORVA_FIN.ORDEM_PAGAMENTO_MOVIMENTO", kColunasMovimento);
  Q_OrdemPagamentoMovimento->SetUpdateObject(UPD_OrdemPagamentoMovimento);
  // Unlike the items, movements have no AfterPost or BeforeDelete rule here: they create no
  // settlement and do not count in the linked total.
  Q_OrdemPagamentoMovimento->AfterOpen = [this](TDataSet* d) { Q_OrdemPagamentoMovimentoAfterOpen(d); };
  Q_OrdemPagamentoMovimento->AfterInsert = [this](TDataSet* d) { Q_OrdemPagamentoMovimentoAfterInsert(d); };
  Q_OrdemPagamentoMovimento->BeforePost = [this](TDataSet* d) { Q_OrdemPagamentoMovimentoBeforePost(d); };
  DS_OrdemPagamentoMovimento = new TDataSource(this);
  DS_OrdemPagamentoMovimento->SetName("DS_OrdemPagamentoMovimento");
  DS_OrdemPagamentoMovimento->SetDataSet(Q_OrdemPagamentoMovimento);

  Q_ValidaOrdemVenda = NovaConsulta(this, "Q_ValidaOrdemVenda", kValidaOrdemVenda);
  for (const char* p : {"id_ordem_venda", "id_invoice"})
    Q_ValidaOrdemVenda->ParamByName(p)->SetDataType(ftFloat);

  // ---- tabs ----
  pgItensOrdemPagamento = NewControl<TPageControl>(this, this, "pgItensOrdemPagamento");
  pgItensOrdemPagamento->Align = alClient;
  // The order in which the sheets join the page control is their index. FormShow selects index 0,
  // which has to be this one.
  tabItensVinculados = NewControl<TTabSheet>(this, nullptr, "tabItensVinculados");
  tabItensVinculados->SetPageControl(pgItensOrdemPagamento);
  tabItensVinculados->SetCaption("Itens Vinculados");
  tabDespesasFinanceiras = NewControl<TTabSheet>(this, nullptr, "tabDespesasFinanceiras");
  tabDespesasFinanceiras->SetPageControl(pgItensOrdemPagamento);
  tabDespesasFinanceiras->SetCaption("Despesas Financeiras");

  B_Adiciona = Botao(this, tabItensVinculados, "B_Adiciona", "Inclui Itens Vinclulados");
  B_Altera = Botao(this, tabItensVinculados, "B_Altera", "Altera Itens Vinculados");
  B_Exclui = Botao(this, tabItensVinculados, "B_Exclui", "Exclui Itens Vinculados");
  cxGridItem = NewControl<TcxGrid>(this, tabItensVinculados, "cxGridItem");
  cxGridItem->Align = alClient;
  cxGridItem->TabStop = true;
  cxGridItem->PopupMenu = PopupMenu2;
  cxGridItemDBTV = Visao(this, cxGridItem, "cxGridItemDBTV", DS_OrdemPagamentoItem);
  Coluna(cxGridItemDBTV, this, "ID_ORDEM_VENDA", "Ordem de Venda");
  Coluna(cxGridItemDBTV, this, "NUMERO_INVOICE", "Invoice");
  TcxGridDBColumn* vinculado = Coluna(cxGridItemDBTV, this, "VALOR_VINCULADO", "Valor Vinculado");
  Coluna(cxGridItemDBTV, this, "DESCRICAO_TIPO", "Classe");
  cxGridItemDBTV->DataController().Summary.AddFooterSummaryItem(vinculado, skSum, "##,###,##0.00");
  // A double click acts through the button, so it does nothing while the button is disabled.
  cxGridItemDBTV->OnCellDblClick = [this](TcxCustomGridTableView*, TcxGridTableDataCellViewInfo*,
                                          TMouseButton, TShiftState, bool&) {
    if (B_Altera->Enabled()) B_Altera->Click();
  };

  B_Adiciona_Despesa =
      Botao(this, tabDespesasFinanceiras, "B_Adiciona_Despesa", "Inclui Despesas Financeiras");
  B_Altera_Despesa = Botao(this, tabDespesasFinanceiras, "B_Altera_Despesa", "Altera Despesas Financeiras");
  B_Exclui_Despesa = Botao(this, tabDespesasFinanceiras, "B_Exclui_Despesa", "Exclui Despesas Financeiras");
  grd_OrdemPagamentoMovimento =
      NewControl<TcxGrid>(this, tabDespesasFinanceiras, "grd_OrdemPagamentoMovimento");
  grd_OrdemPagamentoMovimento->Align = alClient;
  grd_OrdemPagamentoMovimento->TabStop = true;
  grd_OrdemPagamentoMovimento->PopupMenu = PopupMenu2;
  view_OrdemPagamentoMovimento =
      Visao(this, grd_OrdemPagamentoMovimento, "view_OrdemPagamentoMovimento", DS_OrdemPagamentoMovimento);
  const std::pair<const char*, const char*> visiveis[] = {{"ID_ORDEM_VENDA", "Ordem de Venda"},
                                                          {"NUMERO_INVOICE", "Invoice"},
                                                          {"VALOR", "Valor"},
                                                          {"DESCRICAO_TIPO", "Tipo"},
                                                          {"CODIGO_CONTA_CONTABIL", "Conta Contábil"},
                                                          {"DESCRICAO_CONTA_CONTABIL", "Descrição"},
                                                          {"CODIGO_HISTORICO", "Histórico"},
                                                          {"DESCRICAO_HISTORICO", "Descrição"}};
  for (const auto& [campo, titulo] : visiveis) Coluna(view_OrdemPagamentoMovimento, this, campo, titulo);
  // These columns are added hidden, with the field name as caption.
  for (const char* campo : {"ID_ORDEM_PAGAMENTO_MOVIMENTO", "ID_ORDEM_PAGAMENTO", "ID_INVOICE",
                            "SEQUENCIAL_MOVIMENTO_BANCARIO", "DATA", "TIPO", "DESCRICAO_ORDEM_VENDA",
                            "CODIGO_MOEDA", "CONTA", "DESCRICAO_MOEDA", "CIFRA_MOEDA", "TOTAL_VALOR"})
    Coluna(view_OrdemPagamentoMovimento, this, campo, campo, false);
  view_OrdemPagamentoMovimento->OnCellDblClick =
      [this](TcxCustomGridTableView*, TcxGridTableDataCellViewInfo*, TMouseButton, TShiftState, bool&) {
        if (B_Altera_Despesa->Enabled()) B_Altera_Despesa->Click();
      };

  edtBancoRecebedor->OnExit = [this](TObject* s) { edtBancoRecebedorExit(s); };
  edtBancoRecebedor->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) {
    edtBancoRecebedorKeyDown(s, k, sh);
  };
  btnBancoRecebedor->OnClick = [this](TObject* s) { btnBancoRecebedorClick(s); };
  edtMoeda->OnExit = [this](TObject* s) { edtMoedaExit(s); };
  btnMoeda->OnClick = [this](TObject* s) { btnMoedaClick(s); };
  // OnChange and OnExit work as a pair: the first raises PesquisarConta, the second does the
  // lookup only if it is raised. Passing through the editor without typing therefore costs no
  // query.
  edtContaCorente->OnChange = [this](TObject* s) { edtContaCorenteChange(s); };
  edtContaCorente->OnExit = [this](TObject* s) { edtContaCorenteExit(s); };
  edtContaCorente->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) {
    edtContaCorenteKeyDown(s, k, sh);
  };
  btnContaCorrente->OnClick = [this](TObject* s) { btnContaCorrenteClick(s); };
  edtValor->OnExit = [this](TObject* s) { edtValorExit(s); };
  B_Adiciona->OnClick = [this](TObject* s) { B_AdicionaClick(s); };
  B_Altera->OnClick = [this](TObject* s) { B_AlteraClick(s); };
  B_Exclui->OnClick = [this](TObject* s) { B_ExcluiClick(s); };
  B_Adiciona_Despesa->OnClick = [this](TObject* s) { B_Adiciona_DespesaClick(s); };
  B_Altera_Despesa->OnClick = [this](TObject* s) { B_Altera_DespesaClick(s); };
  B_Exclui_Despesa->OnClick = [this](TObject* s) { B_Exclui_DespesaClick(s); };
  // The menu entries call the same handlers as the buttons, so those handlers must test the
  // button's Enabled themselves.
  Adiciona1->OnClick = [this](TObject* s) { B_AdicionaClick(s); };
  Exclui1->OnClick = [this](TObject* s) { B_ExcluiClick(s); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnDestroy = [this](TObject* s) { FormDestroy(s); };
}

// ---- helpers ------------------------------------------------------------------------------

TDataSet* TF_OrdemPagamentoDetalhe::Ordem() const {
  return MainTable;
}

// Header fields can be assigned only in these two states, so the methods that write them from an
// event ask here first. A missing dataset counts as not editing.
bool TF_OrdemPagamentoDetalhe::OrdemEmEdicao() const {
  TDataSet* o = Ordem();
  return o != nullptr && (o->State() == dsEdit || o->State() == dsInsert);
}

// Extra condition for the account queries, empty unless the local company setting is 1. It starts
// with AND and names alias C, so it must follow an existing WHERE over the account table. It
// accepts accounts of the order's company and of any company that has it as a branch.
// :CODIGO_EMPRESA occurs twice, so callers bind it with Atribui, and only when the setting is 1.
std::string TF_OrdemPagamentoDetalhe::CondicaoEmpresa() const {
  if (nUtilizaEmpresaLocal != 1) return "";
  return "AND ((C.CODIGO_EMPRESA = :CODIGO_EMPRESA)\n"
         "OR (C.CODIGO_EMPRESA IN (SELECT E.CODIGO_EMPRESA\n"
         "FROM KORVA_FIS.FILIAL E\n"
         "WHERE E.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA)))";
}

// ---- handlers -----------------------------------------------------------------------------

void TF_OrdemPagamentoDetalhe::FormCreate(TObject* Sender) {
  TF_DetailGrid5::FormCreate(Sender);
  // Both child windows are owned by this one and reached through globals. They must exist before
  // any add, change or delete button is used.
  F_OrdemPagamentoDetalheItem = CreateForm<TF_OrdemPagamentoDetalheItem>(this);
  F_OrdemPagamentoDetalheMovimento = CreateForm<TF_OrdemPagamentoDetalheMovimento>(this);
}

void TF_OrdemPagamentoDetalhe::FormDestroy(TObject*) {
  // Only a window that this one owns is freed. The global is emptied before Free, so code that
  // runs during the destruction finds null and not a window half gone.
  if (F_OrdemPagamentoDetalheItem != nullptr && F_OrdemPagamentoDetalheItem->Owner() == this) {
    TF_OrdemPagamentoDetalheItem* i = F_OrdemPagamentoDetalheItem;
    F_OrdemPagamentoDetalheItem = nullptr;
    i->Free();
  }
  if (F_OrdemPagamentoDetalheMovimento != nullptr && F_OrdemPagamentoDetalheMovimento->Owner() == this) {
    TF_OrdemPagamentoDetalheMovimento* m = F_OrdemPagamentoDetalheMovimento;
    F_OrdemPagamentoDetalheMovimento = nullptr;
    m->Free();
  }
}

// Prepares the window for the order that is current in the list: loads the items, reads the two
// settings, and shows or hides the account row and the expenses tab to match. It runs on each
// show, so whatever an earlier show changed has to be set again here.
void TF_OrdemPagamentoDetalhe::FormShow(TObject* Sender) {
  TF_DetailGrid5::FormShow(Sender);
  const Variant id = Ordem()->FieldByName("ID_ORDEM_PAGAMENTO")->Value();
  // The parameter is changed while the query is closed, and opening it fires AfterOpen, which
  // computes the linked total and locks or frees the header.
  Q_OrdemPagamentoItem->Close();
  Q_OrdemPagamentoItem->ParamByName("ID_ORDEM_PAGAMENTO")->SetValue(id);
  Q_OrdemPagamentoItem->Open();

  auto controle = Consulta(
      "SELECT NVL(ATIVA_CONTROLE_FINANCEIRO_OP,0) ATIVA_CONTROLE_FINANCEIRO_OP\n"
      "FROM KORVA_VEN.PARAMETRO_EXPORTACAO P\n"
      " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");
  controle->ParamByName("CODIGO_EMPRESA")
      ->SetValue(F_OrdemPagamento != nullptr
                     ? F_OrdemPagamento->Q_Empresa->FieldByName("CODIGO_EMPRESA")->Value()
                     : Variant::Null());
  controle->Open();
  // A company without a parameter row gives no row: no control.
  vAtivaControleFinanceiroNaOrdemPagamento =
      !controle->IsEmpty() && controle->FieldByName("ATIVA_CONTROLE_FINANCEIRO_OP")->AsInteger() == 1;
  controle.reset();

  pgItensOrdemPagamento->SetActivePageIndex(0);
  tabDespesasFinanceiras->SetTabVisible(vAtivaControleFinanceiroNaOrdemPagamento);
  // Lowered after the data is loaded, so that leaving the account editor untouched starts no
  // lookup.
  PesquisarConta = false;

  auto config = Consulta("SELECT UTILIZA_EMPRESA_LOCAL\nFROM KORVA.CONFIG_KORVA C");
  config->Open();
  // Without a configuration row the setting is 0, and the company condition is left out of the
  // account queries.
  nUtilizaEmpresaLocal = config->IsEmpty() ? 0 : config->FieldByName("UTILIZA_EMPRESA_LOCAL")->AsInteger();
  config.reset();

  pnlContaCorrente->SetVisible(vAtivaControleFinanceiroNaOrdemPagamento);
  // Back to full height before anything is taken off. Without this, two shows with control off
  // would shrink the panel from 172 to 146 and then to 120.
  pnlDados->Height = kAlturaDados;
  if (vAtivaControleFinanceiroNaOrdemPagamento) {
    // Movements are loaded only under financial control; otherwise their tab is hidden and the
    // query is not opened here.
    Q_OrdemPagamentoMovimento->Close();
    Q_OrdemPagamentoMovimento->ParamByName("ID_ORDEM_PAGAMENTO")->SetValue(id);
    Q_OrdemPagamentoMovimento->Open();
  } else {
    pnlDados->Height = pnlDados->Height - pnlContaCorrente->Height;
  }
}

// Sums the linked values in the table, so an item whose Post is still in the cache does not count
// yet. For an order of 1000 with items of 300 and 250 it writes 550 as linked and 450 as balance.
void TF_OrdemPagamentoDetalhe::AtualizaValorVinculado() {
  TDataSet* o = Ordem();
  auto q = Consulta(
      "SELECT SUM(OPI.VALOR_VINCULADO) VALOR_TOTAL_VINCULADO\n"
      "FROM KORVA_FIN.ORDEM_PAGAMENTO_ITEM OPI\n"
      " WHERE OPI.ID_ORDEM_PAGAMENTO = :ID_ORDEM_PAGAMENTO");
  q->ParamByName("ID_ORDEM_PAGAMENTO")->SetValue(o->FieldByName("ID_ORDEM_PAGAMENTO")->Value());
  q->Open();
  // SUM over no rows gives null, which AsFloat reads as 0, so an order without items has its whole
  // value as balance.
  const double soma = q->FieldByName("VALOR_TOTAL_VINCULADO")->AsFloat();
  q.reset();
  // Outside edit and insert the two fields cannot be assigned, so the header keeps the totals it
  // has.
  if (!OrdemEmEdicao()) return;
  o->FieldByName("VALOR_VINCULADO")->SetAsFloat(soma);
  o->FieldByName("VALOR_SALDO")->SetAsFloat(o->FieldByName("VALOR")->AsFloat() - soma);
}

// Locks the header once at least one item is linked. Items are checked against the order's
// currency and value when they are posted, and changing either afterwards would leave them
// unchecked. Removing the last item frees the fields again, because the callers run this after
// each change to the items.
void TF_OrdemPagamentoDetalhe::HabilitaCamposOrdemPagamento() {
  const bool trava = Q_OrdemPagamentoItem->Active() && !Q_OrdemPagamentoItem->IsEmpty();
  for (TWinControl* c : std::initializer_list<TWinControl*>{edtNumero, edtBancoRecebedor, edtContaCorente,
                                                            edtMoeda, edtValor, edtData})
    Trava(c, trava);
  for (TSpeedButton* b : {btnBancoRecebedor, btnContaCorrente, btnMoeda}) b->SetEnabled(!trava);
}

void TF_OrdemPagamentoDetalhe::btnBancoRecebedorClick(TObject* Sender) {
  if (!btnBancoRecebedor->Enabled()) return;
  edtBancoRecebedor->SetFocus();
  const Variant codigo = F_PesquisaGlobal5->Open(
      "SELECT CODIGO_BANCO \"Código\", NOME \"Descrição\"\n  FROM KORVA_FIN.BANCO\n ORDER BY NOME ASC", 1, 2,
      1, pgWordSearch, "");
  // Null means nothing was chosen: the row keeps its bank.
  if (codigo.IsNull()) return;
  // Writing the field also updates the bound editor, and the exit handler reads the editor's text,
  // so the write must come before the call that fetches the name.
  Ordem()->FieldByName("CODIGO_BANCO")->SetAsFloat(codigo.AsFloat());
  edtBancoRecebedorExit(Sender);
}

void TF_OrdemPagamentoDetalhe::btnMoedaClick(TObject* Sender) {
  if (!btnMoeda->Enabled()) return;
  edtMoeda->SetFocus();
  const Variant codigo = F_PesquisaGlobal5->Open(
      "SELECT CODIGO_INDICE \"Código\", CIFRA \"Cifra\", DESCRICAO \"Descrição\"\n"
      "  FROM KORVA_FIN.INDICE\n ORDER BY DESCRICAO ASC",
      1, 2, 1, pgWordSearch, "");
  if (codigo.IsNull()) return;
  // The same order as for the bank: the field first, then the exit handler, which reads the editor
  // and fills in the description.
  Ordem()->FieldByName("CODIGO_INDICE")->SetAsFloat(codigo.AsFloat());
  edtMoedaExit(Sender);
}

// Fetches the bank's name for the typed code. An empty editor is accepted without a lookup. An
// unknown code clears the old name and raises Abort, so the caller does not go on. Text that is
// not a number fails in StrToFloat before any query.
void TF_OrdemPagamentoDetalhe::edtBancoRecebedorExit(TObject*) {
  if (edtBancoRecebedor->Text().empty()) return;
  const Variant nome = BuscaValor("KORVA_FIN.BANCO", "NOME", "CODIGO_BANCO", "",
                                  Variant(StrToFloat(edtBancoRecebedor->Text())));
  TField* descricao = Ordem()->FieldByName("DESCRICAO_BANCO");
  if (nome.IsNull()) {
    MessageDlg("ATENÇÃO! Banco Recebedor não localizado. Por favor verifique!", mtWarning, {mbOK}, 0);
    descricao->Clear();
    Abort();
  }
  descricao->SetValue(nome);
}

void TF_OrdemPagamentoDetalhe::edtMoedaExit(TObject*) {
  if (edtMoeda->Text().empty()) return;
  // The column argument is an SQL expression, so the symbol and the description come back as one
  // text with " - " between them.
  const Variant moeda = BuscaValor("KORVA_FIN.INDICE", "CIFRA || ' - ' || DESCRICAO", "CODIGO_INDICE", "",
                                   Variant(StrToFloat(edtMoeda->Text())));
  TField* descricao = Ordem()->FieldByName("DESCRICAO_INDICE");
  if (moeda.IsNull()) {
    MessageDlg("ATENÇÃO! Moeda não localizada. Por favor verifique!", mtWarning, {mbOK}, 0);
    descricao->Clear();
    Abort();
  }
  descricao->SetValue(moeda);
}

void TF_OrdemPagamentoDetalhe::edtBancoRecebedorKeyDown(TObject*, uint16_t& Key, TShiftState) {
  if (Key == VK_F3) btnBancoRecebedor->Click();
}

void TF_OrdemPagamentoDetalhe::edtContaCorenteKeyDown(TObject*, uint16_t& Key, TShiftState) {
  // Enabled is tested here because btnContaCorrenteClick makes no such test; the bank's key
  // handler can leave it to the click handler.
  if (Key == VK_F3 && btnContaCorrente->Enabled()) btnContaCorrente->Click();
}

// A bound editor also reports a change when the dataset moves or loads, so changes outside edit
// are ignored. An account is looked up within one bank, which is why the bank must be filled in
// first.
void TF_OrdemPagamentoDetalhe::edtContaCorenteChange(TObject*) {
  if (!OrdemEmEdicao()) return;
  if (Trim(edtBancoRecebedor->Text()).empty()) {
    MessageDlg(
        "Atenção! É obrigatório informar o Banco Recebedor para informar a Conta Corrente. Por favor "
        "verifique",
        mtError, {mbOK}, 0);
    FocaControle(edtBancoRecebedor);
    Abort();
  }
  PesquisarConta = true;
}

// Finds the account for the typed number. An empty number clears the account, zero or one match is
// settled directly, and several matches open the search window. An Exception raised on the way,
// such as a number that does not parse, ends in the handler at the bottom, which clears the four
// account fields.
void TF_OrdemPagamentoDetalhe::edtContaCorenteExit(TObject*) {
  if (!PesquisarConta) return;
  // Lowered before the work starts, so one change leads to one lookup even when the lookup fails.
  PesquisarConta = false;
  TDataSet* o = Ordem();
  auto campo = [&](const char* nome) { return o->FieldByName(nome); };
  try {
    if (campo("NUMERO_CONTA")->IsNull() || campo("NUMERO_CONTA")->AsString().empty()) {
      for (const char* c : {"SEQUENCIAL_CONTA_CORRENTE", "NOME_CONTA_CORRENTE", "CODIGO_INDICE_CONTA"})
        campo(c)->Clear();
      return;
    }
    // The count and the later select share this FROM and WHERE, so the row fetched is the one that
    // was counted. A filter changed for one changes for both.
    const std::string conta = campo("NUMERO_CONTA")->AsString();
    const std::string condicoes =
        "FROM KORVA_FIN.CONTA_CORRENTE C, KORVA_FIN.AGENCIA A\n"
        "WHERE C.SEQUENCIAL_AGENCIA = A.SEQUENCIAL_AGENCIA\n"
        "AND A.CODIGO_BANCO = :CODIGO_BANCO\n"
        "AND C.NUMERO_CONTA IN (:CONTA)\n" +
        CondicaoEmpresa();
    // The three names are bound the same way for both queries. The company is bound only when
    // CondicaoEmpresa has put its parameter in the text.
    auto binda = [&](TQuery* q) {
      Atribui(q, "CODIGO_BANCO", campo("CODIGO_BANCO")->Value());
      Atribui(q, "CONTA", Variant(conta));
      if (nUtilizaEmpresaLocal == 1) Atribui(q, "CODIGO_EMPRESA", campo("CODIGO_EMPRESA")->Value());
    };
    auto conta_q = Consulta("SELECT /*PRG #4050*/ COUNT(1) QTDE\n" + condicoes);
    binda(conta_q.get());
    conta_q->Open();
    const int qtde = conta_q->FieldByName("QTDE")->AsInteger();
    conta_q.reset();
    if (qtde <= 1) {
      // The number must read as a number (as the account lookup reads it).
      (void)StrToFloat(conta);
      // Only an account that the count saw: the order's bank, under the company condition.
      auto q = Consulta("SELECT C.SEQUENCIAL_CONTA_CORRENTE, C.NOME, C.CODIGO_INDICE\n" + condicoes);
      binda(q.get());
      q->Open();
      // With no match the three fields become null while the typed number stays. With one match
      // they take the select's columns by position: key, name and currency.
      const bool achou = !q->IsEmpty();
      campo("SEQUENCIAL_CONTA_CORRENTE")->SetValue(achou ? q->Fields()->Fields(0)->Value() : Variant::Null());
      campo("NOME_CONTA_CORRENTE")->SetValue(achou ? q->Fields()->Fields(1)->Value() : Variant::Null());
      campo("CODIGO_INDICE_CONTA")->SetValue(achou ? q->Fields()->Fields(2)->Value() : Variant::Null());
      return;
    }
    MessageDlg(
        "Existem várias contas correntes com o número informado..\r Informe a conta corrente desejada na "
        "pesquisa a seguir!",
        mtWarning, {mbOK}, 0);
    // 5 is the position of the account's key, shown as ID, among the five columns of the search
    // query.
    const Variant escolhida = PesquisaContaCorrente(5);
    campo("SEQUENCIAL_CONTA_CORRENTE")->SetValue(escolhida);
    // Closing the search without a choice drops the typed number as well, since it does not tell
    // which account was meant.
    if (escolhida.IsNull()) {
      for (const char* c : {"NUMERO_CONTA", "NOME_CONTA_CORRENTE", "CODIGO_INDICE_CONTA"}) campo(c)->Clear();
      return;
    }
    PreencheConta(escolhida);
  } catch (const Exception&) {
    LimpaContaCorrente();
  }
}

void TF_OrdemPagamentoDetalhe::btnContaCorrenteClick(TObject*) {
  edtContaCorente->SetFocus();
  const Variant escolhida = PesquisaContaCorrente(5);
  if (!escolhida.IsNull()) {
    Ordem()->FieldByName("SEQUENCIAL_CONTA_CORRENTE")->SetValue(escolhida);
    PreencheConta(escolhida);
  }
  // PreencheConta writes NUMERO_CONTA, which fires the editor's OnChange and raises the flag. It
  // is lowered last, or leaving the editor would look up by number the account just chosen by key.
  PesquisarConta = false;
}

// Copies number, name and currency of one account into the order, each with its own lookup by the
// account's key. In each pair the order's field stands on the left and the account's column on the
// right. The key itself is written by the caller.
void TF_OrdemPagamentoDetalhe::PreencheConta(const Variant& sequencial) {
  TDataSet* o = Ordem();
  const std::pair<const char*, const char*> colunas[] = {{"NUMERO_CONTA", "NUMERO_CONTA"},
                                                         {"NOME_CONTA_CORRENTE", "nome"},
                                                         {"CODIGO_INDICE_CONTA", "codigo_indice"}};
  for (const auto& [campo, coluna] : colunas)
    o->FieldByName(campo)->SetValue(
        BuscaValor("korva_fin.conta_corrente", coluna, "sequencial_conta_corrente", "", sequencial));
}

Variant TF_OrdemPagamentoDetalhe::PesquisaContaCorrente(int ResultField) {
  TDataSet* o = Ordem();
  TQuery* q = F_PesquisaGlobal->Query;
  // The search window's query is shared by its users, so it is closed before its text is replaced.
  q->Close();
  // Offers only active accounts of the order's bank, a filter that the count on leaving the editor
  // does not have. The key must stay the fifth column, because both callers ask for result 5.
  q->SQL()->SetText(
      "SELECT /*PRG #6025*/ C.NUMERO_CONTA \"Conta\", C.NOME \"Nome\", B.NOME \"Banco\", A.NOME "
      "\"Agência\",\n"
      "       C.SEQUENCIAL_CONTA_CORRENTE \"ID\"\n"
      "FROM KORVA_FIN.CONTA_CORRENTE C, KORVA_FIN.AGENCIA A, KORVA_FIN.BANCO B\n"
      "WHERE C.SEQUENCIAL_AGENCIA = A.SEQUENCIAL_AGENCIA\n"
      "AND A.CODIGO_BANCO = B.CODIGO_BANCO\n"
      "AND B.CODIGO_BANCO = :CODIGO_BANCO\n"
      "AND C.ATIVA = 'S'\n"
      "AND C.NOME LIKE :WORDSEARCH\n" +
      CondicaoEmpresa());
  F_PesquisaGlobal->ResultField = ResultField;
  F_PesquisaGlobal->WordSearch = true;
  // The parameters come from the statement, so they are bound after the text is set.
  Atribui(q, "CODIGO_BANCO", o->FieldByName("CODIGO_BANCO")->Value());
  if (nUtilizaEmpresaLocal == 1) Atribui(q, "CODIGO_EMPRESA", o->FieldByName("CODIGO_EMPRESA")->Value());
  return F_PesquisaGlobal->Open();
}

void TF_OrdemPagamentoDetalhe::LimpaContaCorrente() {
  for (const char* c :
       {"SEQUENCIAL_CONTA_CORRENTE", "NUMERO_CONTA", "NOME_CONTA_CORRENTE", "CODIGO_INDICE_CONTA"})
    Ordem()->FieldByName(c)->Clear();
}

// The balance depends on VALOR, so a new value has to be followed by a new balance. With nothing
// linked yet, typing 1200 makes the balance 1200.
void TF_OrdemPagamentoDetalhe::edtValorExit(TObject*) {
  AtualizaValorVinculado();
}

// Saves a header that is being edited and puts it back in edit. Child rows carry the order's ID,
// so the header is saved before they are written, and AtualizaValorVinculado can store totals only
// while the header is in edit. A failed save raises to the caller, which then does not open the
// child window.
void TF_OrdemPagamentoDetalhe::GravaCabecalho(bool) {
  if (OrdemEmEdicao()) Grava();
  if (Ordem()->State() == dsBrowse) Altera();
}

// Add and Change: a failing check has shown its own box (the silent abort stays quiet);
// any other failure, a failed save of the header included, reaches the error window, so a
// write that did not happen never looks done. The items are reloaded in any case.
void TF_OrdemPagamentoDetalhe::OperacaoItem(bool Novo) {
  TQuery* itens = Q_OrdemPagamentoItem;
  // Remembers the current item, because the reload below would otherwise leave the cursor on the
  // first row.
  Variant chave = itens->Active() && !itens->IsEmpty()
                      ? itens->FieldByName("ID_ORDEM_PAGAMENTO_ITEM")->Value()
                      : Variant::Null();
  auto depois = [&] {
    itens->Close();
    itens->Open();
    if (!chave.IsNullOrEmpty()) itens->Locate("ID_ORDEM_PAGAMENTO_ITEM", chave);
    AtualizaValorVinculado();
    HabilitaCamposOrdemPagamento();
  };
  try {
    GravaCabecalho(true);
    // Recomputed before the test below, so the balance judged is the one the table supports.
    AtualizaValorVinculado();
    if (Novo) {
      // Only a new item needs a balance left. An order of 1000 with 1000 linked refuses an
      // addition but still lets an existing item be changed.
      if (Ordem()->FieldByName("VALOR_SALDO")->AsFloat() <= 0) {
        MessageDlg("Operação não permitida! Não existe Saldo a Vincular. Por favor verifique!", mtError,
                   {mbOK}, 0);
        Abort();
      }
      F_OrdemPagamentoDetalheItem->NovoRegistro(itens);
    } else {
      F_OrdemPagamentoDetalheItem->AlteraRegistro(itens);
    }
    // After a normal return the key is taken again, so a newly added item is the one selected
    // after the reload. When an exception leaves the item window, the earlier selection is
    // restored.
    if (itens->Active() && !itens->IsEmpty()) chave = itens->FieldByName("ID_ORDEM_PAGAMENTO_ITEM")->Value();
  } catch (const EAbort&) {
    depois();
    return;
  } catch (...) {
    depois();
    throw;
  }
  depois();
}

// The movements' counterpart of OperacaoItem. It asks for no balance and recomputes no total,
// because VALOR_VINCULADO is the sum of items only.
void TF_OrdemPagamentoDetalhe::OperacaoMovimento(bool Novo) {
  TQuery* movimentos = Q_OrdemPagamentoMovimento;
  Variant chave = movimentos->Active() && !movimentos->IsEmpty()
                      ? movimentos->FieldByName("ID_ORDEM_PAGAMENTO_MOVIMENTO")->Value()
                      : Variant::Null();
  auto depois = [&] {
    movimentos->Close();
    // The ID is taken from the order again, so the reload follows the header as it stands after
    // its save.
    movimentos->ParamByName("ID_ORDEM_PAGAMENTO")
        ->SetValue(Ordem()->FieldByName("ID_ORDEM_PAGAMENTO")->Value());
    movimentos->Open();
    if (!chave.IsNullOrEmpty()) movimentos->Locate("ID_ORDEM_PAGAMENTO_MOVIMENTO", chave);
  };
  try {
    GravaCabecalho(false);
    if (Novo)
      F_OrdemPagamentoDetalheMovimento->NovoRegistro(movimentos);
    else
      F_OrdemPagamentoDetalheMovimento->AlteraRegistro(movimentos);
    if (movimentos->Active() && !movimentos->IsEmpty())
      chave = movimentos->FieldByName("ID_ORDEM_PAGAMENTO_MOVIMENTO")->Value();
  } catch (const EAbort&) {
    depois();
    return;
  } catch (...) {
    depois();
    throw;
  }
  depois();
}

void TF_OrdemPagamentoDetalhe::B_AdicionaClick(TObject*) {
  if (B_Adiciona->Enabled()) OperacaoItem(true);
}

void TF_OrdemPagamentoDetalhe::B_AlteraClick(TObject*) {
  if (B_Altera->Enabled()) OperacaoItem(false);
}

// Deletes the current item after saving the header. The rules for refusing it, and the removal of
// its settlement, are in Q_OrdemPagamentoItemBeforeDelete.
void TF_OrdemPagamentoDetalhe::B_ExcluiClick(TObject*) {
  if (!B_Exclui->Enabled()) return;
  try {
    GravaCabecalho(false);
    F_OrdemPagamentoDetalheItem->ExcluiRegistro(Q_OrdemPagamentoItem, true, 0);
  } catch (...) {
    MessageDlg("Erro ao excluir o Item Vinculado.", mtError, {mbOK}, 0);
  }
  // Done after success and failure alike. When the deleted item was the last one, the header
  // fields become editable again.
  AtualizaValorVinculado();
  HabilitaCamposOrdemPagamento();
}

void TF_OrdemPagamentoDetalhe::B_Adiciona_DespesaClick(TObject*) {
  if (B_Adiciona_Despesa->Enabled()) OperacaoMovimento(true);
}

void TF_OrdemPagamentoDetalhe::B_Altera_DespesaClick(TObject*) {
  if (B_Altera_Despesa->Enabled()) OperacaoMovimento(false);
}

// Follows the item deletion but recomputes nothing afterwards, since movements affect neither the
// linked total nor the locks on the header.
void TF_OrdemPagamentoDetalhe::B_Exclui_DespesaClick(TObject*) {
  if (!B_Exclui_Despesa->Enabled()) return;
  try {
    GravaCabecalho(false);
    F_OrdemPagamentoDetalheMovimento->ExcluiRegistro(Q_OrdemPagamentoMovimento, true, 0);
  } catch (...) {
    MessageDlg("Erro ao excluir a Despesa Financeira.", mtError, {mbOK}, 0);
  }
}

// ---- item rules ---------------------------------------------------------------------------

void TF_OrdemPagamentoDetalhe::Q_OrdemPagamentoItemAfterInsert(TDataSet* DataSet) {
  // The balance is refreshed first because it becomes the proposed value: 1000 with 550 linked
  // proposes 450. The other defaults are a key from the sequence, the order's ID and type A.
  AtualizaValorVinculado();
  DataSet->FieldByName("ID_ORDEM_PAGAMENTO_ITEM")
      ->SetAsFloat(ProximoSequencial("KORVA_FIN.SQ_ORDEM_PAGAMENTO_ITEM"));
  DataSet->FieldByName("ID_ORDEM_PAGAMENTO")->SetValue(Ordem()->FieldByName("ID_ORDEM_PAGAMENTO")->Value());
  DataSet->FieldByName("VALOR_VINCULADO")->SetValue(Ordem()->FieldByName("VALOR_SALDO")->Value());
  DataSet->FieldByName("TIPO")->SetAsString("A");
}

namespace {

// Two decimals, halves away from zero (a tiny nudge keeps 100.005 from reading 100.00499...).
double Arredonda2(double v) {
  // The nudge follows the sign, so negative halves also move away from zero: -2.345 becomes about
  // -234.5, is rounded to -235 and returns -2.35.
  const double x = v * 100.0;
  return std::round(x + (x >= 0 ? 1e-7 : -1e-7)) / 100.0;
}

// Shows the reason and raises, which stops the Post that fired the event. It does not return, so
// the code after a refusal may rely on the condition just tested, such as ordemVenda not being
// null.
[[noreturn]] void RecusaItem(const std::string& texto, TMsgDlgType tipo) {
  MessageDlg(texto, tipo, {mbOK}, 0);
  Abort();
}

}  // namespace

// Checks an item before it is posted, stopping at the first failure: the linked total against the
// order's value, the sales order's presence, its category and company, its currency, the invoice's
// sales order and, for type S under financial control, an invoiced container. The order matters
// where a later check uses what an earlier one established, as the currency check does with the
// sales order row.
void TF_OrdemPagamentoDetalhe::Q_OrdemPagamentoItemBeforePost(TDataSet* DataSet) {
  TDataSet* o = Ordem();
  auto campo = [&](const char* nome) { return DataSet->FieldByName(nome); };
  // The header's total already contains the saved value of an item being changed, so that value is
  // taken off. With an order of 1000, 900 linked and this item going from 300 to 400, the total is
  // 900 + 400 - 300 = 1000 and passes; 401 would be refused. A new item has nothing to take off.
  double gravado = 0;
  if (DataSet->State() == dsEdit) {
    const Variant antigo = campo("VALOR_VINCULADO")->OldValue();
    if (!antigo.IsNullOrEmpty()) gravado = antigo.AsFloat();
  }
  const double total =
      o->FieldByName("VALOR_VINCULADO")->AsFloat() + campo("VALOR_VINCULADO")->AsFloat() - gravado;
  // Both sides are rounded to cents, so items of 0.1 and 0.2, whose floating-point sum is slightly
  // above 0.3, still fit an order of 0.3.
  if (Arredonda2(total) > Arredonda2(o->FieldByName("VALOR")->AsFloat()))
    RecusaItem(
        "Operação não permitida! A Soma Total dos valores vinculados não poderá ser maior que o Valor da "
        "Ordem "
        "de Pagamento. Por favor verifique",
        mtError);
  if (campo("ID_ORDEM_VENDA")->IsNull() || campo("ID_ORDEM_VENDA")->AsFloat() == 0)
    RecusaItem("Operação não permitida! É obrigatório informar a Ordem de Venda. Por favor verifique",
               mtError);
  // Items are read by position below: 0 the description, 1 the currency code, 2 the currency's
  // label. Only category C orders of the company or its branches are found, the same filter that
  // PesquisaOrdemVenda uses.
  auto ordemVenda = BuscaRegistro(
      "KORVA_VEN.ORDEM_VENDA OV, KORVA_FIN.INDICE I",
      "OV.DESCRICAO, OV.CODIGO_MOEDA, I.CIFRA || '-' || I.DESCRICAO DESCRICAO_INDICE", "ID_ORDEM_VENDA",
      "OV.CODIGO_MOEDA = I.CODIGO_INDICE AND OV.CATEGORIA = 'C' AND " +
          ordem_pagamento::CondicaoEmpresaOuFilial(),
      Variant(campo("ID_ORDEM_VENDA")->AsFloat()));
  if (ordemVenda == nullptr)
    RecusaItem("ATENÇÃO! Ordem de Venda não localizada. Por favor verifique!", mtWarning);
  // Currencies are compared as numbers; a code that does not parse counts as 0. The labels serve
  // only the message.
  if (StrToFloatDef(ordemVenda->Items(1)->AsString(), 0) != o->FieldByName("CODIGO_INDICE")->AsFloat())
    RecusaItem("Operação não permitida! A Moeda da Ordem de Pagamento(" +
                   o->FieldByName("DESCRICAO_INDICE")->AsString() +
                   ") é diferente da Moeda da Ordem de Venda(" + ordemVenda->Items(2)->AsString() +
                   "). Por favor verifique!",
               mtWarning);
  // A null invoice reads as 0 and means that none was given, so the lookup is skipped. A given one
  // must belong to this item's sales order.
  const double invoice = campo("ID_INVOICE")->AsFloat();
  if (invoice != 0 &&
      BuscaValor("KORVA_VEN.INVOICE", "NUMERO_INVOICE", "ID_INVOICE",
                 "ID_ORDEM_VENDA = " + ordem_pagamento::Numero(campo("ID_ORDEM_VENDA")->AsFloat()),
                 Variant(invoice))
          .IsNull())
    RecusaItem("ATENÇÃO! Invoice não localizado para esta ordem de venda. Por favor verifique!", mtWarning);
  if (vAtivaControleFinanceiroNaOrdemPagamento && campo("TIPO")->AsString() == "S") {
    // DECODE makes the invoice optional: with 0 the containers of all the sales order's invoices
    // count, otherwise only those of the given one. :ID_INVOICE occurs twice, so it is bound with
    // Atribui.
    auto q = Consulta(
        "SELECT COUNT(1) FATURADO FROM KORVA_VEN.INVOICE I, KORVA_VEN.CONTAINER C\n"
        " WHERE C.ID_INVOICE = I.ID_INVOICE\n"
        "   AND I.ID_INVOICE = DECODE(:ID_INVOICE,0,I.ID_INVOICE,:ID_INVOICE)\n"
        "   AND I.ID_ORDEM_VENDA = :ID_ORDEM_VENDA\n"
        "   AND C.SITUACAO = 'F'");
    Atribui(q.get(), "ID_INVOICE", Variant(invoice));
    Atribui(q.get(), "ID_ORDEM_VENDA", Variant(campo("ID_ORDEM_VENDA")->AsFloat()));
    q->Open();
    if (q->FieldByName("FATURADO")->AsInteger() == 0)
      RecusaItem(
          "Não é possível gravar porque a Ordem de Venda e Invoice informados não possuem container "
          "faturado!",
          mtWarning);
  }
}

void TF_OrdemPagamentoDetalhe::Q_OrdemPagamentoItemAfterPost(TDataSet* DataSet) {
  AtualizaValorVinculado();
  // Without financial control the posted item stays in the cache here and no settlement is made.
  if (!vAtivaControleFinanceiroNaOrdemPagamento) return;
  // Written now, inside the item window's save: the block's COMMIT keeps the item and its
  // settlement together.
  Q_OrdemPagamentoItem->ApplyUpdates();
  // Clears the cache of the changes just sent; left there, they would be sent again by the next
  // ApplyUpdates.
  Q_OrdemPagamentoItem->CommitUpdates();
  auto q = Consulta(
      "BEGIN \n"
      "   korva_fin.pkg_ordem_pagamento_item.gera_liquidacao_titulos(:id_ordem_pagamento_item,  \n"
      "     :id_ordem_pagamento, :id_ordem_venda, :id_invoice, :codigo_empresa, :data_liquidacao,\n"
      "     :valor_liquidacao);\n"
      "  COMMIT; \n"
      "END; ");
  TDataSet* o = Ordem();
  Atribui(q.get(), "id_ordem_pagamento_item", DataSet->FieldByName("ID_ORDEM_PAGAMENTO_ITEM")->Value());
  Atribui(q.get(), "id_ordem_pagamento", DataSet->FieldByName("ID_ORDEM_PAGAMENTO")->Value());
  Atribui(q.get(), "id_ordem_venda", DataSet->FieldByName("ID_ORDEM_VENDA")->Value());
  // An item without an invoice passes 0 to the procedure, not null.
  Atribui(q.get(), "id_invoice", Variant(DataSet->FieldByName("ID_INVOICE")->AsFloat()));
  Atribui(q.get(), "codigo_empresa", o->FieldByName("CODIGO_EMPRESA")->Value());
  q->ParamByName("data_liquidacao")->SetAsDateTime(o->FieldByName("DATA")->AsDateTime());
  Atribui(q.get(), "valor_liquidacao", DataSet->FieldByName("VALOR_VINCULADO")->Value());
  q->ExecSQL();
}

// Decides whether an item may be deleted and, under financial control, removes its settlement
// first. The refusals come before the removal, so a refused deletion leaves the settlement in
// place.
void TF_OrdemPagamentoDetalhe::Q_OrdemPagamentoItemBeforeDelete(TDataSet* DataSet) {
  const Variant ordemVenda(DataSet->FieldByName("ID_ORDEM_VENDA")->AsFloat());
  auto pre = Consulta(
      "SELECT KORVA_VEN.PKG_ORDEM_VENDA.VALIDA_PRE_PAGTO_FATURAMENTO(:ID_ORDEM_VENDA) "
      "VALIDA_PRE_PAGTO_FATURAMENTO "
      "FROM DUAL");
  pre->ParamByName("ID_ORDEM_VENDA")->SetValue(ordemVenda);
  pre->Open();
  const int prePagamento = pre->FieldByName("VALIDA_PRE_PAGTO_FATURAMENTO")->AsInteger();
  pre.reset();
  // The production and dispatch checks apply only when the database function answers 1 for this
  // sales order.
  if (prePagamento == 1) {
    Q_ValidaOrdemVenda->Close();
    Atribui(Q_ValidaOrdemVenda, "id_ordem_venda", ordemVenda);
    Atribui(Q_ValidaOrdemVenda, "id_invoice", Variant(DataSet->FieldByName("ID_INVOICE")->AsFloat()));
    Q_ValidaOrdemVenda->Open();
    // Each row counts 1, and the outer join to payment items can repeat a production item, so only
    // zero or more than zero matters, not the exact figure. No rows give a null sum, which reads
    // as 0 and lets the deletion go on.
    if (Q_ValidaOrdemVenda->FieldByName("QUANTIDADE")->AsFloat() > 0) {
      MessageDlg(
          "Operação não permitida! Ordem de venda já possui uma produção realizada. Por favor verifique",
          mtError, {mbOK}, 0);
      Abort();
    }
    // Summed over the same rows as QUANTIDADE: set only when the refusal above applies.
    if (Q_ValidaOrdemVenda->FieldByName("LIBERADA_EXPEDICAO")->AsFloat() == 1) {
      MessageDlg("Operação não permitida! Ordem de venda possui container liberado para expedição!", mtError,
                 {mbOK}, 0);
      Abort();
    }
  }
  if (!vAtivaControleFinanceiroNaOrdemPagamento) return;
  // Its own COMMIT: the settlement is gone even when the deletion fails afterwards.
  auto q = Consulta(
      "BEGIN \n"
      "  korva_fin.pkg_ordem_pagamento_item.exclui_liquidacao_titulos(:id_ordem_pagamento_item);  \n"
      "  COMMIT; \n"
      "END; ");
  q->ParamByName("id_ordem_pagamento_item")
      ->SetValue(DataSet->FieldByName("ID_ORDEM_PAGAMENTO_ITEM")->Value());
  q->ExecSQL();
}

// ---- movement rules -----------------------------------------------------------------------

void TF_OrdemPagamentoDetalhe::Q_OrdemPagamentoMovimentoAfterInsert(TDataSet* DataSet) {
  // Proposes the order's date and the balance as it stands in the header, without recomputing it.
  // Type M is the default, and the query's DECODE shows it as a bank movement.
  TDataSet* o = Ordem();
  DataSet->FieldByName("ID_ORDEM_PAGAMENTO_MOVIMENTO")
      ->SetAsFloat(ProximoSequencial("KORVA_FIN.SQ_ORDEM_PAGAMENTO_MOVIMENTO"));
  DataSet->FieldByName("ID_ORDEM_PAGAMENTO")->SetValue(o->FieldByName("ID_ORDEM_PAGAMENTO")->Value());
  DataSet->FieldByName("DATA")->SetValue(o->FieldByName("DATA")->Value());
  DataSet->FieldByName("VALOR")->SetValue(o->FieldByName("VALOR_SALDO")->Value());
  DataSet->FieldByName("TIPO")->SetAsString("M");
}

// Requires a sales order and the order's currency, but sets no limit on the amount. CODIGO_MOEDA
// is a joined column, so whatever puts a sales order in the row must also fill it before the Post.
void TF_OrdemPagamentoDetalhe::Q_OrdemPagamentoMovimentoBeforePost(TDataSet* DataSet) {
  TDataSet* o = Ordem();
  if (DataSet->FieldByName("ID_ORDEM_VENDA")->IsNull() ||
      DataSet->FieldByName("ID_ORDEM_VENDA")->AsFloat() == 0)
    RecusaItem("Operação não permitida! É obrigatório informar a Ordem de Venda. Por favor verifique",
               mtError);
  // An empty currency reads 0 and is refused too.
  if (DataSet->FieldByName("CODIGO_MOEDA")->AsFloat() != o->FieldByName("CODIGO_INDICE")->AsFloat()) {
    MessageDlg(
        "Atenção! A moeda informada na Ordem de Venda " + DataSet->FieldByName("CODIGO_MOEDA")->AsString() +
            " - " + DataSet->FieldByName("DESCRICAO_MOEDA")->AsString() +
            " precisa ser a mesma da Ordem de Pagamento " + o->FieldByName("CODIGO_INDICE")->AsString() +
            " - " + o->FieldByName("DESCRICAO_INDICE")->AsString(),
        mtError, {mbOK}, 0);
    // Focus moves before Abort, which raises and would skip it.
    FocaControle(edtMoeda);
    Abort();
  }
}

// Runs on each open, the reloads after an add or change included, so the totals and the locks
// follow what was just fetched.
void TF_OrdemPagamentoDetalhe::Q_OrdemPagamentoItemAfterOpen(TDataSet* DataSet) {
  DataSet->FieldByName("VALOR_VINCULADO")->SetDisplayFormat("##,###,##0.00");
  AtualizaValorVinculado();
  HabilitaCamposOrdemPagamento();
}

void TF_OrdemPagamentoDetalhe::Q_OrdemPagamentoMovimentoAfterOpen(TDataSet* DataSet) {
  DataSet->FieldByName("VALOR")->SetDisplayFormat("##,###,##0.00");
}

// ---- shared with the item and movement windows --------------------------------------------

namespace ordem_pagamento {

// Writes an ID as plain digits for SQL built by joining text. Converting the double directly would
// turn 1234567 into "1234567.000000". Fractions are rounded to the nearest whole number.
std::string Numero(double valor) {
  return std::to_string(static_cast<long long>(std::llround(valor)));
}

// The payment order that is current in the list window, or null when that window does not exist.
TDataSet* OrdemAtual() {
  return F_OrdemPagamento != nullptr ? F_OrdemPagamento->MainTable : nullptr;
}

// Limits sales orders to the company and its branches; the query using it must name the sales
// order table OV. For company 5 it gives OV.CODIGO_EMPRESA = 5 or a branch listed under 5. The
// outer parentheses keep the OR from escaping the ANDs around it. The direction is the reverse of
// CondicaoEmpresa, which goes from a branch up to its parent, so the two cannot replace each
// other.
std::string CondicaoEmpresaOuFilial() {
  const std::string e = Numero(F_OrdemPagamento != nullptr
                                   ? F_OrdemPagamento->Q_Empresa->FieldByName("CODIGO_EMPRESA")->AsFloat()
                                   : 0);
  return "(OV.CODIGO_EMPRESA = " + e +
         " OR OV.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA_FILIAL FROM KORVA_FIS.FILIAL F WHERE "
         "F.CODIGO_EMPRESA = " +
         e + "))";
}

// Offers only sales orders with the payment order's currency, category C and an allowed company,
// the conditions that the item's BeforePost checks again. A filter changed here has to be changed
// there too, or the search would offer orders that the Post refuses.
Variant PesquisaOrdemVenda() {
  const std::string moeda = Numero(OrdemAtual()->FieldByName("CODIGO_INDICE")->AsFloat());
  return F_PesquisaGlobal5->Open(
      "SELECT OV.ID_ORDEM_VENDA \"Código\", OV.DESCRICAO \"Descrição\"\n"
      "  FROM KORVA_VEN.ORDEM_VENDA OV\n"
      " WHERE OV.CODIGO_MOEDA = " +
          moeda + "\n   AND OV.CATEGORIA = 'C'\n   AND " + CondicaoEmpresaOuFilial() +
          "\n ORDER BY OV.ID_ORDEM_VENDA ASC",
      1, 2, 1, pgWordSearch, "");
}

// Lists the invoices of one sales order, which matches the item's check that the invoice belongs
// to it. The sales order must therefore be chosen first.
Variant PesquisaInvoice(double idOrdemVenda) {
  return F_PesquisaGlobal5->Open(
      "SELECT I.ID_INVOICE \"Código\", I.NUMERO_INVOICE \"Invoice\"\n"
      "  FROM KORVA_VEN.INVOICE I\n"
      " WHERE I.ID_ORDEM_VENDA = " +
          Numero(idOrdemVenda) + "\n ORDER BY I.NUMERO_INVOICE ASC",
      1, 2, 1, pgWordSearch, "");
}

}  // namespace ordem_pagamento
