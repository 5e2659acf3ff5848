/*
 * Edits one payment order with its linked items and its financial movements. The header is bound
 * to the current row of the list's MainTable, so saving it runs the list window's checks. FormShow
 * loads the items and reads whether the company uses financial control, which shows the account
 * panel and the expenses tab and turns on the settlement calls. Adding or changing a line first
 * saves the header and returns it to edit state, then passes the query to the item or movement
 * window, and finally reloads the rows. The rules for those lines sit in the dataset events here,
 * and the ordem_pagamento functions at the end give searches and conditions to those windows.
 */
#include "export_finance/ordem_pagamento/U_OrdemPagamentoDetalhe.h"

#include <memory>

#include <cmath>

#include "export_finance/ordem_pagamento/U_OrdemPagamento.h"
#include "export_finance/ordem_pagamento/U_OrdemPagamentoDetalheItem.h"
#include "export_finance/ordem_pagamento/U_OrdemPagamentoDetalheMovimento.h"
#include "framework/U_Dados.h"
#include "framework/U_KORVA.h"
#include "framework/U_MontaJanela.h"
#include "framework/U_PesquisaGlobal.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/core/sysutils.h"

// The list window owns the object and sets this to null just before freeing it.
TF_OrdemPagamentoDetalhe* F_OrdemPagamentoDetalhe = nullptr;

namespace {

using W = TF_OrdemPagamentoDetalhe;
using namespace leiaute;

// clang-format off
constexpr int kAlturaDados = 172;

// ---- the header: the list's current row --------------------------------------------------
const Controle<W> kControles[] = {
    {em<&W::pnlDados>, "pnlDados", "", "", "", "", kTopo},
    {so<TLabel>, "lblNumero", "pnlDados", "Número"},
    {em<&W::edtNumero>, "edtNumero", "pnlDados", "", "NUMERO_ORDEM_PAGAMENTO"},
    {so<TLabel>, "lblData", "pnlDados", "Data"},
    {em<&W::edtData>, "edtData", "pnlDados", "", "DATA"},
    {em<&W::pnlContaCorrente>, "pnlContaCorrente", "pnlDados", "", "", "", kTopo},
    {so<TLabel>, "lblValor", "pnlDados", "Valor"},
    {em<&W::edtValor>, "edtValor", "pnlDados", "", "VALOR"},
    {em<&W::gbValores>, "gbValores", "pnlDados", " Valores "},
    {so<TLabel>, "lblTotal", "gbValores", "Total"},
    {em<&W::txtTotal>, "txtTotal", "gbValores", "", "VALOR"},
    {so<TLabel>, "lblVinculado", "gbValores", "Vinculado"},
    {em<&W::txtVinculado>, "txtVinculado", "gbValores", "", "VALOR_VINCULADO"},
    {so<TLabel>, "lblSaldo", "gbValores", "Saldo"},
    {em<&W::txtSaldo>, "txtSaldo", "gbValores", "", "VALOR_SALDO"},
    // ---- items and expenses ----
    {em<&W::pgItensOrdemPagamento>, "pgItensOrdemPagamento", "", "", "", "", kCliente},
    {em<&W::B_Adiciona>, "B_Adiciona", "tabItensVinculados", "", "", "Inclui Itens Vinclulados"},
    {em<&W::B_Altera>, "B_Altera", "tabItensVinculados", "", "", "Altera Itens Vinculados"},
    {em<&W::B_Exclui>, "B_Exclui", "tabItensVinculados", "", "", "Exclui Itens Vinculados"},
    {em<&W::cxGridItem>, "cxGridItem", "tabItensVinculados", "", "", "", kCliente},
    {em<&W::B_Adiciona_Despesa>, "B_Adiciona_Despesa", "tabDespesasFinanceiras", "", "",
     "Inclui Despesas Financeiras"},
    {em<&W::B_Altera_Despesa>, "B_Altera_Despesa", "tabDespesasFinanceiras", "", "",
     "Altera Despesas Financeiras"},
    {em<&W::B_Exclui_Despesa>, "B_Exclui_Despesa", "tabDespesasFinanceiras", "", "",
     "Exclui Despesas Financeiras"},
    {em<&W::grd_OrdemPagamentoMovimento>, "grd_OrdemPagamentoMovimento", "tabDespesasFinanceiras", "", "", "",
     kCliente},
};

// The bank, the current account (on its own panel) and the currency, with their searches.
const CampoCodigo<W> kCampos[] = {
    {"edtData", "pnlDados", "lblBancoRecebedor", "Banco Recebedor", em<&W::edtBancoRecebedor>,
     "edtBancoRecebedor", "CODIGO_BANCO", em<&W::btnBancoRecebedor>, "btnBancoRecebedor",
     {{"txtBancoRecebedor", "DESCRICAO_BANCO"}}, Saida<&W::edtBancoRecebedorExit>,
     TeclaBaixa<&W::edtBancoRecebedorKeyDown>, Clique<&W::btnBancoRecebedorClick>, {},
     em<&W::txtBancoRecebedor>},
    {"pnlContaCorrente", "pnlContaCorrente", "lblContaCorrente", "Conta Corrente", em<&W::edtContaCorente>,
     "edtContaCorente", "NUMERO_CONTA", em<&W::btnContaCorrente>, "btnContaCorrente",
     {{"txtContaCorrente", "NOME_CONTA_CORRENTE"}}, Saida<&W::edtContaCorenteExit>,
     TeclaBaixa<&W::edtContaCorenteKeyDown>, Clique<&W::btnContaCorrenteClick>, {}, em<&W::txtContaCorrente>},
    {"edtContaCorente", "pnlDados", "lblMoeda", "Moeda", em<&W::edtMoeda>, "edtMoeda", "CODIGO_INDICE",
     em<&W::btnMoeda>, "btnMoeda", {{"txtMoeda", "DESCRICAO_INDICE"}}, Saida<&W::edtMoedaExit>, {},
     Clique<&W::btnMoedaClick>, {}, em<&W::txtMoeda>},
};

// The order gives the page index: FormShow activates page 0, the items, and hides the expenses
// page when financial control is off.
const Aba<W> kAbas[] = {
    {em<&W::tabItensVinculados>, "tabItensVinculados", "pgItensOrdemPagamento", "Itens Vinculados"},
    {em<&W::tabDespesasFinanceiras>, "tabDespesasFinanceiras", "pgItensOrdemPagamento",
     "Despesas Financeiras"},
};

// ---- the order's items and movements (edited by the item and movement windows) -----------
const Consulta<W> kConsultas[] = {
    {em<&W::Q_OrdemPagamentoItem>, "Q_OrdemPagamentoItem",
     "SELECT OPI.ID_ORDEM_PAGAMENTO_ITEM, OPI.ID_ORDEM_PAGAMENTO, OPI.ID_ORDEM_VENDA, OPI.ID_INVOICE,\n"
     "       OPI.VALOR_VINCULADO, OPI.TIPO,\n"
     "       DECODE(OPI.TIPO, 'A', 'Adiantamento', 'Saldo') DESCRICAO_TIPO,\n"
     "       I.NUMERO_INVOICE, OV.DESCRICAO DESCRICAO_ORDEM_VENDA,\n"
     "       SUM(OPI.VALOR_VINCULADO) OVER() TOTAL_VALOR_VINCULADO\n"
     "  FROM KORVA_FIN.ORDEM_PAGAMENTO_ITEM OPI, KORVA_VEN.INVOICE I, KORVA_VEN.ORDEM_VENDA OV\n"
     " WHERE OPI.ID_ORDEM_PAGAMENTO = :ID_ORDEM_PAGAMENTO\n"
     "   AND OPI.ID_INVOICE = I.ID_INVOICE(+)\n"
     "   AND OPI.ID_ORDEM_VENDA = OV.ID_ORDEM_VENDA(+)",
     "Data_Base", kCache, em<&W::DS_OrdemPagamentoItem>, "DS_OrdemPagamentoItem", "UPD_OrdemPagamentoItem",
     em<&W::UPD_OrdemPagamentoItem>},
    {em<&W::Q_OrdemPagamentoMovimento>, "Q_OrdemPagamentoMovimento",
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
     "   AND OV.CODIGO_MOEDA = M.CODIGO_INDICE(+)",
     "Data_Base", kCache, em<&W::DS_OrdemPagamentoMovimento>, "DS_OrdemPagamentoMovimento",
     "UPD_OrdemPagamentoMovimento", em<&W::UPD_OrdemPagamentoMovimento>},
    // Both halves count one row per production item of a pre-payment sales order whose
    // company has an export parameter row: the order itself, and the order of the invoice.
    {em<&W::Q_ValidaOrdemVenda>, "Q_ValidaOrdemVenda",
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
     "           and opi.id_invoice(+) = inv.id_invoice) t"},
};

// No column of either grid can be edited.
constexpr unsigned kGrade = kSemEditar | kSemIncluir | kSemExcluir | kAutoLargura | kSemAgrupar | kRodape;
// Both views read cached queries whose rows are changed through the item and movement windows.
const Visao<W> kVisoes[] = {
    {em<&W::cxGridItemDBTV>, "cxGridItemDBTV", "cxGridItem", "DS_OrdemPagamentoItem", kGrade},
    {em<&W::view_OrdemPagamentoMovimento>, "view_OrdemPagamentoMovimento", "grd_OrdemPagamentoMovimento",
     "DS_OrdemPagamentoMovimento", kGrade},
};
constexpr unsigned kColuna = kSemEdicao | kTituloCentrado;
constexpr unsigned kOcultaC = kColuna | kOculta;
// VALOR_VINCULADO is the one column that is summed in the footer, and its mask is the one
// Q_OrdemPagamentoItemAfterOpen gives the field.
const Coluna<W> kColunas[] = {
    {so<TcxGridDBColumn>, "cxGridItemDBTV", "ID_ORDEM_VENDA", "Ordem de Venda", 0, kColuna},
    {so<TcxGridDBColumn>, "cxGridItemDBTV", "NUMERO_INVOICE", "Invoice", 0, kColuna},
    {so<TcxGridDBColumn>, "cxGridItemDBTV", "VALOR_VINCULADO", "Valor Vinculado", 0, kColuna | kSomaVisao,
     kTexto, "", -1, "", "##,###,##0.00"},
    {so<TcxGridDBColumn>, "cxGridItemDBTV", "DESCRICAO_TIPO", "Classe", 0, kColuna},
    {so<TcxGridDBColumn>, "view_OrdemPagamentoMovimento", "ID_ORDEM_VENDA", "Ordem de Venda", 0, kColuna},
    {so<TcxGridDBColumn>, "view_OrdemPagamentoMovimento", "NUMERO_INVOICE", "Invoice", 0, kColuna},
    {so<TcxGridDBColumn>, "view_OrdemPagamentoMovimento", "VALOR", "Valor", 0, kColuna},
    {so<TcxGridDBColumn>, "view_OrdemPagamentoMovimento", "DESCRICAO_TIPO", "Tipo", 0, kColuna},
    {so<TcxGridDBColumn>, "view_OrdemPagamentoMovimento", "CODIGO_CONTA_CONTABIL", "Conta Contábil", 0,
     kColuna},
    {so<TcxGridDBColumn>, "view_OrdemPagamentoMovimento", "DESCRICAO_CONTA_CONTABIL", "Descrição", 0,
     kColuna},
    {so<TcxGridDBColumn>, "view_OrdemPagamentoMovimento", "CODIGO_HISTORICO", "Histórico", 0, kColuna},
    {so<TcxGridDBColumn>, "view_OrdemPagamentoMovimento", "DESCRICAO_HISTORICO", "Descrição", 0, kColuna},
    // the query's other columns, hidden
    {so<TcxGridDBColumn>, "view_OrdemPagamentoMovimento", "ID_ORDEM_PAGAMENTO_MOVIMENTO",
     "ID_ORDEM_PAGAMENTO_MOVIMENTO", 0, kOcultaC},
    {so<TcxGridDBColumn>, "view_OrdemPagamentoMovimento", "ID_ORDEM_PAGAMENTO", "ID_ORDEM_PAGAMENTO", 0,
     kOcultaC},
    {so<TcxGridDBColumn>, "view_OrdemPagamentoMovimento", "ID_INVOICE", "ID_INVOICE", 0, kOcultaC},
    {so<TcxGridDBColumn>, "view_OrdemPagamentoMovimento", "SEQUENCIAL_MOVIMENTO_BANCARIO",
     "SEQUENCIAL_MOVIMENTO_BANCARIO", 0, kOcultaC},
    {so<TcxGridDBColumn>, "view_OrdemPagamentoMovimento", "DATA", "DATA", 0, kOcultaC},
    {so<TcxGridDBColumn>, "view_OrdemPagamentoMovimento", "TIPO", "TIPO", 0, kOcultaC},
    {so<TcxGridDBColumn>, "view_OrdemPagamentoMovimento", "DESCRICAO_ORDEM_VENDA", "DESCRICAO_ORDEM_VENDA", 0,
     kOcultaC},
    {so<TcxGridDBColumn>, "view_OrdemPagamentoMovimento", "CODIGO_MOEDA", "CODIGO_MOEDA", 0, kOcultaC},
    {so<TcxGridDBColumn>, "view_OrdemPagamentoMovimento", "CONTA", "CONTA", 0, kOcultaC},
    {so<TcxGridDBColumn>, "view_OrdemPagamentoMovimento", "DESCRICAO_MOEDA", "DESCRICAO_MOEDA", 0, kOcultaC},
    {so<TcxGridDBColumn>, "view_OrdemPagamentoMovimento", "CIFRA_MOEDA", "CIFRA_MOEDA", 0, kOcultaC},
    {so<TcxGridDBColumn>, "view_OrdemPagamentoMovimento", "TOTAL_VALOR", "TOTAL_VALOR", 0, kOcultaC},
};

// Because the rules hang on the datasets, they run whichever window posts the row. The items have
// handlers after the post and before the deletion, where the settlement is made and undone; the
// movements have none there.
const Evento<W> kEventos[] = {
    {"", ao<&TCustomForm::OnCreate, &W::FormCreate>},
    {"", ao<&TCustomForm::OnDestroy, &W::FormDestroy>},
    {"", ao<&TCustomForm::OnShow, &W::FormShow>},
    {"edtContaCorente", ao<&TCustomEdit::OnChange, &W::edtContaCorenteChange>},
    {"edtValor", Saida<&W::edtValorExit>},
    {"B_Adiciona", Clique<&W::B_AdicionaClick>},
    {"B_Altera", Clique<&W::B_AlteraClick>},
    {"B_Exclui", Clique<&W::B_ExcluiClick>},
    {"cxGridItemDBTV", ao<&TcxCustomGridTableView::OnCellDblClick, &W::cxGridItemDBTVCellDblClick>},
    {"B_Adiciona_Despesa", Clique<&W::B_Adiciona_DespesaClick>},
    {"B_Altera_Despesa", Clique<&W::B_Altera_DespesaClick>},
    {"B_Exclui_Despesa", Clique<&W::B_Exclui_DespesaClick>},
    {"view_OrdemPagamentoMovimento",
     ao<&TcxCustomGridTableView::OnCellDblClick, &W::view_OrdemPagamentoMovimentoCellDblClick>},
    {"Q_OrdemPagamentoItem", ao<&TDataSet::AfterOpen, &W::Q_OrdemPagamentoItemAfterOpen>},
    {"Q_OrdemPagamentoItem", ao<&TDataSet::AfterInsert, &W::Q_OrdemPagamentoItemAfterInsert>},
    {"Q_OrdemPagamentoItem", ao<&TDataSet::BeforePost, &W::Q_OrdemPagamentoItemBeforePost>},
    {"Q_OrdemPagamentoItem", ao<&TDataSet::AfterPost, &W::Q_OrdemPagamentoItemAfterPost>},
    {"Q_OrdemPagamentoItem", ao<&TDataSet::BeforeDelete, &W::Q_OrdemPagamentoItemBeforeDelete>},
    {"Q_OrdemPagamentoMovimento", ao<&TDataSet::AfterOpen, &W::Q_OrdemPagamentoMovimentoAfterOpen>},
    {"Q_OrdemPagamentoMovimento", ao<&TDataSet::AfterInsert, &W::Q_OrdemPagamentoMovimentoAfterInsert>},
    {"Q_OrdemPagamentoMovimento", ao<&TDataSet::BeforePost, &W::Q_OrdemPagamentoMovimentoBeforePost>},
    // PopupMenu2 of both grids: its Adiciona and Exclui work on the items
    {"Adiciona1", CliqueMenu<&W::B_AdicionaClick>},
    {"Exclui1", CliqueMenu<&W::B_ExcluiClick>},
};
// clang-format on

const char* const kColunasItem[] = {"ID_ORDEM_PAGAMENTO_ITEM", "ID_ORDEM_PAGAMENTO",
                                    "ID_ORDEM_VENDA",          "ID_INVOICE",
                                    "VALOR_VINCULADO",         "TIPO"};
// The key has to come first in this list and in kColunasItem, since Instrucoes builds the where
// clause from the first entry. Joined columns such as NUMERO_INVOICE or CODIGO_MOEDA must stay
// out: they are not part of the table.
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
  // Three lists grow side by side in one pass: names, parameters and assignments. For TIPO they
  // receive "  TIPO", "  :TIPO" and "  TIPO = :TIPO", so the insert's columns and values cannot
  // fall out of step.
  std::string nomes, valores, atribuicoes;
  for (size_t i = 0; i < N; ++i) {
    // No comma after the last column: with the six item columns, i = 5 gives 6 < 6, which is
    // false, and just the line break is added.
    const std::string fim = i + 1 < N ? ",\n" : "\n";
    nomes += std::string("  ") + colunas[i] + fim;
    valores += std::string("  :") + colunas[i] + fim;
    atribuicoes += std::string("  ") + colunas[i] + " = :" + colunas[i] + fim;
  }
  // The :OLD_ prefix asks for the value the key had when the row was read, so the row is found
  // even if the key was reassigned in the cache.
  const std::string chave = std::string(colunas[0]) + " = :OLD_" + colunas[0];
  upd->InsertSQL()->SetText("insert into " + tabela + "\n(\n" + nomes + ")\nvalues\n(\n" + valores + ")");
  upd->ModifySQL()->SetText("update " + tabela + "\nset\n" + atribuicoes + "where\n  " + chave);
  upd->DeleteSQL()->SetText("delete from " + tabela + "\nwhere\n  " + chave);
}

// Every occurrence of a name carries the value.
void Atribui(TQuery* q, const std::string& nome, const Variant& valor) {
  // A statement may name a parameter several times, as Q_ValidaOrdemVenda does with
  // :id_ordem_venda in three places, so the whole list is walked instead of stopping at the first
  // match. Upper and lower case are treated alike. A name the statement does not have changes
  // nothing and raises no error.
  for (int i = 0; i < q->Params()->Count(); ++i)
    if (SameText(q->Params()->Items(i)->Name(), nome)) q->Params()->Items(i)->SetValue(valor);
}

// The colour is set for whatever control comes in, but the lock itself works for the two kinds
// tested below; a control of another kind would turn grey and stay editable. The date edit needs
// the colour in its Style as well.
void Trava(TWinControl* c, bool trava) {
  c->Color = trava ? clBtnFace : clWindow;
  if (auto* e = dynamic_cast<TDBEdit*>(c)) e->SetReadOnly(trava);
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
  // The owner is the list when its FormCreate made this window; the global serves for another
  // owner. With neither, the header controls get no data source.
  auto* lista = dynamic_cast<TF_OrdemPagamento*>(AOwner);
  if (lista == nullptr) lista = F_OrdemPagamento;
  // The dataset is shared with the list and not copied, so edits here appear in the list's row at
  // once.
  if (lista != nullptr) MainTable = lista->MainTable;
  // fonte is the source for the header's field names such as NUMERO_ORDEM_PAGAMENTO or VALOR. The
  // members named in the tables are used only after this call.
  leiaute::Monta(this, {.consultas = kConsultas,
                        .controles = kControles,
                        .abas = kAbas,
                        .campos = kCampos,
                        .visoes = kVisoes,
                        .colunas = kColunas,
                        .eventos = kEventos,
                        .fonte = lista != nullptr ? lista->DS_MainTable : nullptr});
  pnlDados->Height = kAlturaDados;
  pnlContaCorrente->Height = 26;
  edtData->Properties.SaveTime = false;
  // These three show the value, the linked sum and the balance; the last two are filled by
  // AtualizaValorVinculado and cannot be typed.
  for (TDBText* t : {txtTotal, txtVinculado, txtSaldo}) t->Alignment = taRightJustify;
  for (TSpeedButton* b : {btnBancoRecebedor, btnContaCorrente, btnMoeda, B_Adiciona, B_Altera, B_Exclui,
                          B_Adiciona_Despesa, B_Altera_Despesa, B_Exclui_Despesa})
    b->ShowHint = true;
  SetActiveControl(edtNumero);

  // The key is handed over as a Variant from the order's row, so the numeric type is declared up
  // front for this query and for the movements.
  Q_OrdemPagamentoItem->ParamByName("ID_ORDEM_PAGAMENTO")->SetDataType(ftFloat);
  // The query is cached, and these statements write its rows when the updates are applied. Both
  // update objects are built by the same function from their column lists.
  Instrucoes(UPD_OrdemPagamentoItem, "korva_fin.ordem_pagamento_item", kColunasItem);
  Q_OrdemPagamentoMovimento->ParamByName("ID_ORDEM_PAGAMENTO")->SetDataType(ftFloat);
  Instrucoes(UPD_OrdemPagamentoMovimento, "KORVA_FIN.ORDEM_PAGAMENTO_MOVIMENTO", kColunasMovimento);
  for (const char* p : {"id_ordem_venda", "id_invoice"})
    Q_ValidaOrdemVenda->ParamByName(p)->SetDataType(ftFloat);

  for (TcxGrid* g : {cxGridItem, grd_OrdemPagamentoMovimento}) g->PopupMenu = PopupMenu2;
  // the list window's table-view sheet
  if (F_OrdemPagamento != nullptr)
    for (TcxGridDBTableView* v : {cxGridItemDBTV, view_OrdemPagamentoMovimento})
      v->Styles.StyleSheet = F_OrdemPagamento->Default;
}

// ---- helpers ------------------------------------------------------------------------------

TDataSet* TF_OrdemPagamentoDetalhe::Ordem() const {
  // The order is whatever row the list's dataset stands on. Moving that cursor while this window
  // is open would change the order being edited.
  return MainTable;
}

bool TF_OrdemPagamentoDetalhe::OrdemEmEdicao() const {
  TDataSet* o = Ordem();
  // A new order in insert state counts as being edited. Without a dataset the answer is false.
  return o != nullptr && (o->State() == dsEdit || o->State() == dsInsert);
}

std::string TF_OrdemPagamentoDetalhe::CondicaoEmpresa() const {
  // Callers append the text at the end of a where clause, since it starts with AND, and they need
  // C as the alias of the account table. It accepts the accounts of the company and of the
  // companies it is a branch of: if 3 is a branch of 1, an order of company 3 may use accounts of
  // 3 and of 1. When empty, the statement has no :CODIGO_EMPRESA, so callers bind it under the
  // same test.
  if (nUtilizaEmpresaLocal != 1) return "";
  return "AND ((C.CODIGO_EMPRESA = :CODIGO_EMPRESA)\n"
         "OR (C.CODIGO_EMPRESA IN (SELECT E.CODIGO_EMPRESA\n"
         "FROM KORVA_FIS.FILIAL E\n"
         "WHERE E.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA)))";
}

// ---- handlers -----------------------------------------------------------------------------

void TF_OrdemPagamentoDetalhe::FormCreate(TObject* Sender) {
  TF_DetailGrid5::FormCreate(Sender);
  // Both windows are owned by this one, which is what FormDestroy checks before it frees them.
  F_OrdemPagamentoDetalheItem = CreateForm<TF_OrdemPagamentoDetalheItem>(this);
  F_OrdemPagamentoDetalheMovimento = CreateForm<TF_OrdemPagamentoDetalheMovimento>(this);
}

void TF_OrdemPagamentoDetalhe::FormDestroy(TObject*) {
  // As in the list window, the global is emptied first and the object is freed through a local
  // copy, and a window with another owner is left alone.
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

void TF_OrdemPagamentoDetalhe::FormShow(TObject* Sender) {
  TF_DetailGrid5::FormShow(Sender);
  const Variant id = Ordem()->FieldByName("ID_ORDEM_PAGAMENTO")->Value();
  // The query may still be open for the order shown before, so it is closed before the key is
  // changed. Its AfterOpen then recomputes the linked sum and the balance and locks the header
  // when the order already has items.
  Q_OrdemPagamentoItem->Close();
  Q_OrdemPagamentoItem->ParamByName("ID_ORDEM_PAGAMENTO")->SetValue(id);
  Q_OrdemPagamentoItem->Open();

  auto controle = ConsultaAvulsa(
      "SELECT NVL(ATIVA_CONTROLE_FINANCEIRO_OP,0) ATIVA_CONTROLE_FINANCEIRO_OP\n"
      "FROM KORVA_VEN.PARAMETRO_EXPORTACAO P\n"
      " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");
  // The company is the one selected in the list. Without a list window the parameter is Null, no
  // row matches and the control stays off.
  controle->ParamByName("CODIGO_EMPRESA")
      ->SetValue(F_OrdemPagamento != nullptr
                     ? F_OrdemPagamento->Q_Empresa->FieldByName("CODIGO_EMPRESA")->Value()
                     : Variant::Null());
  controle->Open();
  // A company without a parameter row gives no row: no control.
  vAtivaControleFinanceiroNaOrdemPagamento =
      !controle->IsEmpty() && controle->FieldByName("ATIVA_CONTROLE_FINANCEIRO_OP")->AsInteger() == 1;
  controle.reset();

  // Going to the items page first means the window does not stand on the expenses page when the
  // next line hides it.
  pgItensOrdemPagamento->SetActivePageIndex(0);
  tabDespesasFinanceiras->SetTabVisible(vAtivaControleFinanceiroNaOrdemPagamento);
  // Filling the account edit with the order's number can fire its change handler, which raises
  // this flag. Lowered here, it lets the user pass through the field without starting an account
  // search.
  PesquisarConta = false;

  auto config = ConsultaAvulsa("SELECT UTILIZA_EMPRESA_LOCAL\nFROM KORVA.CONFIG_KORVA C");
  config->Open();
  // Decides whether CondicaoEmpresa restricts accounts by company; a missing configuration row
  // reads 0, which means no restriction.
  nUtilizaEmpresaLocal = config->IsEmpty() ? 0 : config->FieldByName("UTILIZA_EMPRESA_LOCAL")->AsInteger();
  config.reset();

  pnlContaCorrente->SetVisible(vAtivaControleFinanceiroNaOrdemPagamento);
  // Back to the full 172 before the branch, because the window is shown again and again. Without
  // this a second showing with control off would subtract the account panel twice.
  pnlDados->Height = kAlturaDados;
  if (vAtivaControleFinanceiroNaOrdemPagamento) {
    // Movements are loaded only when their page can be seen.
    Q_OrdemPagamentoMovimento->Close();
    Q_OrdemPagamentoMovimento->ParamByName("ID_ORDEM_PAGAMENTO")->SetValue(id);
    Q_OrdemPagamentoMovimento->Open();
  } else {
    // Closes the gap left by the hidden account panel: 172 - 26 = 146.
    pnlDados->Height = pnlDados->Height - pnlContaCorrente->Height;
  }
}

// The sum comes from the table and not from the grid's rows, so an item still waiting in the cache
// is not in it. With a value of 1000.00 and written items of 400.00 and 250.00, the row gets
// 650.00 linked and a balance of 350.00.
void TF_OrdemPagamentoDetalhe::AtualizaValorVinculado() {
  TDataSet* o = Ordem();
  auto q = ConsultaAvulsa(
      "SELECT SUM(OPI.VALOR_VINCULADO) VALOR_TOTAL_VINCULADO\n"
      "FROM KORVA_FIN.ORDEM_PAGAMENTO_ITEM OPI\n"
      " WHERE OPI.ID_ORDEM_PAGAMENTO = :ID_ORDEM_PAGAMENTO");
  q->ParamByName("ID_ORDEM_PAGAMENTO")->SetValue(o->FieldByName("ID_ORDEM_PAGAMENTO")->Value());
  q->Open();
  // SUM over no items gives Null, which reads as 0 here, so the whole value is then the balance.
  const double soma = q->FieldByName("VALOR_TOTAL_VINCULADO")->AsFloat();
  q.reset();
  // Fields can be assigned only while the row is in edit or insert; in browse state the row keeps
  // the figures the list query gave it.
  if (!OrdemEmEdicao()) return;
  o->FieldByName("VALOR_VINCULADO")->SetAsFloat(soma);
  o->FieldByName("VALOR_SALDO")->SetAsFloat(o->FieldByName("VALOR")->AsFloat() - soma);
}

// One linked item is enough to lock number, bank, account, currency, value and date. The items
// were checked against the order's currency and value, and their settlement uses its date, so
// those may not move underneath them. Deleting the last item unlocks the fields again.
void TF_OrdemPagamentoDetalhe::HabilitaCamposOrdemPagamento() {
  // Active is tested first, so that a closed query leaves the header open instead of being asked
  // for its rows.
  const bool trava = Q_OrdemPagamentoItem->Active() && !Q_OrdemPagamentoItem->IsEmpty();
  for (TWinControl* c : std::initializer_list<TWinControl*>{edtNumero, edtBancoRecebedor, edtContaCorente,
                                                            edtMoeda, edtValor, edtData})
    Trava(c, trava);
  for (TSpeedButton* b : {btnBancoRecebedor, btnContaCorrente, btnMoeda}) b->SetEnabled(!trava);
}

void TF_OrdemPagamentoDetalhe::btnBancoRecebedorClick(TObject* Sender) {
  // The F3 key also comes here through Click, so the lock is tested here and not by the caller.
  if (!btnBancoRecebedor->Enabled()) return;
  // A speed button does not take the focus by itself. Moving it to the code's edit lets the exit
  // handler of the field the user was in run before the search opens.
  edtBancoRecebedor->SetFocus();
  const Variant codigo = F_PesquisaGlobal5->Open(
      "SELECT CODIGO_BANCO \"Código\", NOME \"Descrição\"\n  FROM KORVA_FIN.BANCO\n ORDER BY NOME ASC", 1, 2,
      1, pgWordSearch, "");
  // A search closed without a choice leaves the order's bank as it was.
  if (codigo.IsNull()) return;
  Ordem()->FieldByName("CODIGO_BANCO")->SetAsFloat(codigo.AsFloat());
  // The exit handler is called directly to fill in the name. It reads the edit's text, which shows
  // the field just set.
  edtBancoRecebedorExit(Sender);
}

// Works like the bank search: lock test, focus, search, then the exit handler for the description.
void TF_OrdemPagamentoDetalhe::btnMoedaClick(TObject* Sender) {
  if (!btnMoeda->Enabled()) return;
  edtMoeda->SetFocus();
  const Variant codigo = F_PesquisaGlobal5->Open(
      "SELECT CODIGO_INDICE \"Código\", CIFRA \"Cifra\", DESCRICAO \"Descrição\"\n"
      "  FROM KORVA_FIN.INDICE\n ORDER BY DESCRICAO ASC",
      1, 2, 1, pgWordSearch, "");
  if (codigo.IsNull()) return;
  Ordem()->FieldByName("CODIGO_INDICE")->SetAsFloat(codigo.AsFloat());
  edtMoedaExit(Sender);
}

void TF_OrdemPagamentoDetalhe::edtBancoRecebedorExit(TObject*) {
  // An empty code passes here and is refused when the order is posted, so the user can leave the
  // field and return to it later.
  if (edtBancoRecebedor->Text().empty()) return;
  // The code is taken from what is typed, so text that is not a number fails in StrToFloat before
  // the lookup.
  const Variant nome = BuscaValor("KORVA_FIN.BANCO", "NOME", "CODIGO_BANCO", "",
                                  Variant(StrToFloat(edtBancoRecebedor->Text())));
  TField* descricao = Ordem()->FieldByName("DESCRICAO_BANCO");
  if (nome.IsNull()) {
    MessageDlg("ATENÇÃO! Banco Recebedor não localizado. Por favor verifique!", mtWarning, {mbOK}, 0);
    // Emptied so that the name of the previous bank does not stand beside an unknown code. The
    // abort then ends the handler without a second message.
    descricao->Clear();
    Abort();
  }
  descricao->SetValue(nome);
}

void TF_OrdemPagamentoDetalhe::edtMoedaExit(TObject*) {
  // As with the bank, an empty currency is left for the check at the post.
  if (edtMoeda->Text().empty()) return;
  // The text is built like the one in the list query, for example a sign, " - " and the
  // description, so the row reads the same before and after a reload.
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
  // The lock is tested here because btnContaCorrenteClick does not test it itself, unlike the
  // bank's handler.
  if (Key == VK_F3 && btnContaCorrente->Enabled()) btnContaCorrente->Click();
}

// Runs at each change of the text and just notes that a search is due; the search itself waits for
// edtContaCorenteExit. Changes that come from loading a row in browse state are ignored.
void TF_OrdemPagamentoDetalhe::edtContaCorenteChange(TObject*) {
  if (!OrdemEmEdicao()) return;
  // Account numbers are looked up within one bank, so without a bank the number could not be
  // resolved. A text of blanks counts as empty here.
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

// Turns the typed number into an account. An empty number clears the account, a number found once
// or not at all is settled by a query, and a number found several times is put to the user in a
// search. SEQUENCIAL_CONTA_CORRENTE is what the order stores; number, name and currency of the
// account are there for display and for the currency check at the post.
void TF_OrdemPagamentoDetalhe::edtContaCorenteExit(TObject*) {
  if (!PesquisarConta) return;
  // Lowered before the work starts, so that a failure below does not by itself bring the same
  // search back at the next exit.
  PesquisarConta = false;
  TDataSet* o = Ordem();
  auto campo = [&](const char* nome) { return o->FieldByName(nome); };
  try {
    if (campo("NUMERO_CONTA")->IsNull() || campo("NUMERO_CONTA")->AsString().empty()) {
      // The number is already empty, so just the three fields that depend on it are cleared.
      for (const char* c : {"SEQUENCIAL_CONTA_CORRENTE", "NOME_CONTA_CORRENTE", "CODIGO_INDICE_CONTA"})
        campo(c)->Clear();
      return;
    }
    const std::string conta = campo("NUMERO_CONTA")->AsString();
    // Shared by the count and by the load, so that both see the same accounts. The bank is reached
    // through the agency, as the account is joined to it by SEQUENCIAL_AGENCIA.
    const std::string condicoes =
        "FROM KORVA_FIN.CONTA_CORRENTE C, KORVA_FIN.AGENCIA A\n"
        "WHERE C.SEQUENCIAL_AGENCIA = A.SEQUENCIAL_AGENCIA\n"
        "AND A.CODIGO_BANCO = :CODIGO_BANCO\n"
        "AND C.NUMERO_CONTA IN (:CONTA)\n" +
        CondicaoEmpresa();
    // One binding for both statements. Null or not, the order's bank is passed as it stands in the
    // row.
    auto binda = [&](TQuery* q) {
      Atribui(q, "CODIGO_BANCO", campo("CODIGO_BANCO")->Value());
      Atribui(q, "CONTA", Variant(conta));
      if (nUtilizaEmpresaLocal == 1) Atribui(q, "CODIGO_EMPRESA", campo("CODIGO_EMPRESA")->Value());
    };
    // Counted first because the three cases need different treatment: none, one, or several
    // agencies of the bank using the same number.
    auto conta_q = ConsultaAvulsa("SELECT /*PRG #4050*/ COUNT(1) QTDE\n" + condicoes);
    binda(conta_q.get());
    conta_q->Open();
    const int qtde = conta_q->FieldByName("QTDE")->AsInteger();
    conta_q.reset();
    // Zero and one take the same path. With zero the load finds nothing and sets key, name and
    // currency to Null while the typed number stays; with financial control on, the missing
    // currency is then refused at the post.
    if (qtde <= 1) {
      // The number must read as a number (as the account lookup reads it).
      (void)StrToFloat(conta);
      // Only an account that the count saw: the order's bank, under the company condition.
      auto q = ConsultaAvulsa("SELECT C.SEQUENCIAL_CONTA_CORRENTE, C.NOME, C.CODIGO_INDICE\n" + condicoes);
      binda(q.get());
      q->Open();
      const bool achou = !q->IsEmpty();
      // The positions follow the select list: 0 is the account key, 1 the name and 2 the currency.
      campo("SEQUENCIAL_CONTA_CORRENTE")->SetValue(achou ? q->Fields()->Fields(0)->Value() : Variant::Null());
      campo("NOME_CONTA_CORRENTE")->SetValue(achou ? q->Fields()->Fields(1)->Value() : Variant::Null());
      campo("CODIGO_INDICE_CONTA")->SetValue(achou ? q->Fields()->Fields(2)->Value() : Variant::Null());
      return;
    }
    MessageDlg(
        "Existem várias contas correntes com o número informado..\r Informe a conta corrente desejada na "
        "pesquisa a seguir!",
        mtWarning, {mbOK}, 0);
    // 5 is the position of the "ID" column in the search, which holds the account key.
    const Variant escolhida = PesquisaContaCorrente(5);
    campo("SEQUENCIAL_CONTA_CORRENTE")->SetValue(escolhida);
    // The number names several accounts, so without a choice it says nothing; it is cleared along
    // with the name and the currency.
    if (escolhida.IsNull()) {
      for (const char* c : {"NUMERO_CONTA", "NOME_CONTA_CORRENTE", "CODIGO_INDICE_CONTA"}) campo(c)->Clear();
      return;
    }
    PreencheConta(escolhida);
  } catch (const Exception&) {
    // No account stays half filled: a failing query, or a number like 12-X that does not convert,
    // ends with the four account fields empty.
    LimpaContaCorrente();
  }
}

// Unlike the exit handler, a search closed without a choice keeps the account that was there.
void TF_OrdemPagamentoDetalhe::btnContaCorrenteClick(TObject*) {
  edtContaCorente->SetFocus();
  const Variant escolhida = PesquisaContaCorrente(5);
  if (!escolhida.IsNull()) {
    Ordem()->FieldByName("SEQUENCIAL_CONTA_CORRENTE")->SetValue(escolhida);
    PreencheConta(escolhida);
  }
  // PreencheConta writes NUMERO_CONTA, which refreshes the edit and can raise the flag through its
  // change handler. The account is already resolved, so leaving the field must not search again.
  PesquisarConta = false;
}

void TF_OrdemPagamentoDetalhe::PreencheConta(const Variant& sequencial) {
  TDataSet* o = Ordem();
  // Pairs of the order's field and the account's column. The caller has already stored the key
  // itself, and each column is fetched by its own lookup on that key.
  const std::pair<const char*, const char*> colunas[] = {{"NUMERO_CONTA", "NUMERO_CONTA"},
                                                         {"NOME_CONTA_CORRENTE", "nome"},
                                                         {"CODIGO_INDICE_CONTA", "codigo_indice"}};
  for (const auto& [campo, coluna] : colunas)
    o->FieldByName(campo)->SetValue(
        BuscaValor("korva_fin.conta_corrente", coluna, "sequencial_conta_corrente", "", sequencial));
}

// Returns the chosen account's value from column ResultField, or Null when nothing was chosen,
// which both callers test for.
Variant TF_OrdemPagamentoDetalhe::PesquisaContaCorrente(int ResultField) {
  TDataSet* o = Ordem();
  TQuery* q = F_PesquisaGlobal->Query;
  // The search window's query is shared with other searches, so it is closed before its text is
  // replaced.
  q->Close();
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
  // Counted from 1 over the select list: Conta, Nome, Banco, Agência, ID. A column added before ID
  // would shift the 5 that the callers pass.
  F_PesquisaGlobal->ResultField = ResultField;
  // The text contains :WORDSEARCH, which is not bound here but left to the search window.
  F_PesquisaGlobal->WordSearch = true;
  // Must follow SetText, since the parameters come from the new statement.
  Atribui(q, "CODIGO_BANCO", o->FieldByName("CODIGO_BANCO")->Value());
  if (nUtilizaEmpresaLocal == 1) Atribui(q, "CODIGO_EMPRESA", o->FieldByName("CODIGO_EMPRESA")->Value());
  return F_PesquisaGlobal->Open();
}

void TF_OrdemPagamentoDetalhe::LimpaContaCorrente() {
  for (const char* c :
       {"SEQUENCIAL_CONTA_CORRENTE", "NUMERO_CONTA", "NOME_CONTA_CORRENTE", "CODIGO_INDICE_CONTA"})
    Ordem()->FieldByName(c)->Clear();
}

void TF_OrdemPagamentoDetalhe::edtValorExit(TObject*) {
  // The linked sum does not depend on the typed value, but the balance does, so it is worked out
  // again when the user leaves the field.
  AtualizaValorVinculado();
}

// Items and movements refer to the order by its key, so the order has to be written before they
// are. The row is then put back into edit, because AtualizaValorVinculado writes to it only in
// that state. If the save fails, the exception passes to the caller and the second step is not
// reached.
void TF_OrdemPagamentoDetalhe::GravaCabecalho(bool) {
  if (OrdemEmEdicao()) Grava();
  if (Ordem()->State() == dsBrowse) Altera();
}

// Add and Change: a failing check has shown its own box (the silent abort stays quiet);
// any other failure, a failed save of the header included, reaches the error window, so a
// write that did not happen never looks done. The items are reloaded in any case.
void TF_OrdemPagamentoDetalhe::OperacaoItem(bool Novo) {
  TQuery* itens = Q_OrdemPagamentoItem;
  // Remembered so that the reload can return to the same row; Null when there is none.
  Variant chave = itens->Active() && !itens->IsEmpty()
                      ? itens->FieldByName("ID_ORDEM_PAGAMENTO_ITEM")->Value()
                      : Variant::Null();
  // Runs on the three ways out: success, refusal and failure. Closing drops the rows held in the
  // grid, so what is displayed afterwards is what the table contains.
  auto depois = [&] {
    itens->Close();
    itens->Open();
    if (!chave.IsNullOrEmpty()) itens->Locate("ID_ORDEM_PAGAMENTO_ITEM", chave);
    AtualizaValorVinculado();
    HabilitaCamposOrdemPagamento();
  };
  try {
    GravaCabecalho(true);
    // Needs the edit state that GravaCabecalho left, and gives the balance test below a figure
    // fresh from the table.
    AtualizaValorVinculado();
    if (Novo) {
      // Tested for a new item only. An order that is fully linked, with a balance of 0, still
      // allows its items to be changed, and the post check then watches the total.
      if (Ordem()->FieldByName("VALOR_SALDO")->AsFloat() <= 0) {
        MessageDlg("Operação não permitida! Não existe Saldo a Vincular. Por favor verifique!", mtError,
                   {mbOK}, 0);
        Abort();
      }
      F_OrdemPagamentoDetalheItem->NovoRegistro(itens);
    } else {
      F_OrdemPagamentoDetalheItem->AlteraRegistro(itens);
    }
    // Taken again after the operation, so that a newly added item is the one selected after the
    // reload. On a refusal or failure the earlier key is kept.
    if (itens->Active() && !itens->IsEmpty()) chave = itens->FieldByName("ID_ORDEM_PAGAMENTO_ITEM")->Value();
  } catch (const EAbort&) {
    // This handler has to stand before the general one, or a refusal the user has already read
    // would be thrown on to the error window.
    depois();
    return;
  } catch (...) {
    depois();
    // Rethrown after the reload, so the error window opens over a grid that already shows the true
    // state.
    throw;
  }
  depois();
}

// The same sequence as OperacaoItem without the balance test and without refreshing totals and
// locks, because movements are not part of the linked sum.
void TF_OrdemPagamentoDetalhe::OperacaoMovimento(bool Novo) {
  TQuery* movimentos = Q_OrdemPagamentoMovimento;
  Variant chave = movimentos->Active() && !movimentos->IsEmpty()
                      ? movimentos->FieldByName("ID_ORDEM_PAGAMENTO_MOVIMENTO")->Value()
                      : Variant::Null();
  auto depois = [&] {
    movimentos->Close();
    // Bound at each reload from the order's row, so the query opens on the right order even if it
    // was closed before.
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
  // The popup menu calls this handler without going through the button, so the button's state is
  // tested here.
  if (B_Adiciona->Enabled()) OperacaoItem(true);
}

void TF_OrdemPagamentoDetalhe::B_AlteraClick(TObject*) {
  if (B_Altera->Enabled()) OperacaoItem(false);
}

void TF_OrdemPagamentoDetalhe::B_ExcluiClick(TObject*) {
  // Reached from the popup menu too, hence the test.
  if (!B_Exclui->Enabled()) return;
  try {
    // Saves the header as the other operations do, which also leaves it in edit state for the
    // totals refreshed below.
    GravaCabecalho(false);
    F_OrdemPagamentoDetalheItem->ExcluiRegistro(Q_OrdemPagamentoItem, true, 0);
  } catch (...) {
    // Unlike in OperacaoItem, the failure stops here and is not thrown on.
    MessageDlg("Erro ao excluir o Item Vinculado.", mtError, {mbOK}, 0);
  }
  // Outside the try, so totals and locks are brought up to date after a failure as well. When the
  // last item is gone, this unlocks the header.
  AtualizaValorVinculado();
  HabilitaCamposOrdemPagamento();
}

void TF_OrdemPagamentoDetalhe::cxGridItemDBTVCellDblClick(TcxCustomGridTableView*,
                                                          TcxGridTableDataCellViewInfo*, TMouseButton,
                                                          TShiftState, bool&) {
  if (B_Altera->Enabled()) B_Altera->Click();
}

void TF_OrdemPagamentoDetalhe::view_OrdemPagamentoMovimentoCellDblClick(TcxCustomGridTableView*,
                                                                        TcxGridTableDataCellViewInfo*,
                                                                        TMouseButton, TShiftState, bool&) {
  if (B_Altera_Despesa->Enabled()) B_Altera_Despesa->Click();
}

void TF_OrdemPagamentoDetalhe::B_Adiciona_DespesaClick(TObject*) {
  // Has no popup entry of its own: the menu of the movement grid works on the items.
  if (B_Adiciona_Despesa->Enabled()) OperacaoMovimento(true);
}

void TF_OrdemPagamentoDetalhe::B_Altera_DespesaClick(TObject*) {
  if (B_Altera_Despesa->Enabled()) OperacaoMovimento(false);
}

void TF_OrdemPagamentoDetalhe::B_Exclui_DespesaClick(TObject*) {
  if (!B_Exclui_Despesa->Enabled()) return;
  try {
    // The order is saved before the movement is removed, as for the items; the linked sum is not
    // refreshed because movements do not enter it.
    GravaCabecalho(false);
    F_OrdemPagamentoDetalheMovimento->ExcluiRegistro(Q_OrdemPagamentoMovimento, true, 0);
  } catch (...) {
    MessageDlg("Erro ao excluir a Despesa Financeira.", mtError, {mbOK}, 0);
  }
}

// ---- item rules ---------------------------------------------------------------------------

void TF_OrdemPagamentoDetalhe::Q_OrdemPagamentoItemAfterInsert(TDataSet* DataSet) {
  // Refreshed first because the balance is proposed as the new item's value a few lines below:
  // 1000.00 with 650.00 linked proposes 350.00.
  AtualizaValorVinculado();
  DataSet->FieldByName("ID_ORDEM_PAGAMENTO_ITEM")
      ->SetAsFloat(ProximoSequencial("KORVA_FIN.SQ_ORDEM_PAGAMENTO_ITEM"));
  // Ties the item to the order, whose key was drawn from its sequence when the order was inserted.
  DataSet->FieldByName("ID_ORDEM_PAGAMENTO")->SetValue(Ordem()->FieldByName("ID_ORDEM_PAGAMENTO")->Value());
  DataSet->FieldByName("VALOR_VINCULADO")->SetValue(Ordem()->FieldByName("VALOR_SALDO")->Value());
  // 'A' is the code the item query shows as "Adiantamento". The check for an invoiced container
  // applies to 'S', so a new item starts outside it.
  DataSet->FieldByName("TIPO")->SetAsString("A");
}

namespace {

// Two decimals, halves away from zero (a tiny nudge keeps 100.005 from reading 100.00499...).
double Arredonda2(double v) {
  // Worked example: 1.005 * 100 gives 100.49999999999999, which would round to 100. With 1e-7
  // added it passes 100.5 and rounds to 101, so the result is 1.01. For negative values the nudge
  // is subtracted, which keeps both signs symmetrical.
  const double x = v * 100.0;
  return std::round(x + (x >= 0 ? 1e-7 : -1e-7)) / 100.0;
}

// No focus is moved, unlike Recusa in the list: the fields at fault belong to the item or movement
// window.
[[noreturn]] void RecusaItem(const std::string& texto, TMsgDlgType tipo) {
  MessageDlg(texto, tipo, {mbOK}, 0);
  Abort();
}

}  // namespace

// Refuses an item that would exceed the order's value, lacks a valid sales order, differs in
// currency, names an invoice of another sales order, or, under financial control, is of type 'S'
// without an invoiced container. The first failure aborts the post.
void TF_OrdemPagamentoDetalhe::Q_OrdemPagamentoItemBeforePost(TDataSet* DataSet) {
  TDataSet* o = Ordem();
  auto campo = [&](const char* nome) { return DataSet->FieldByName(nome); };
  double gravado = 0;
  // When an item is changed, its old value is already inside the order's linked sum and has to
  // come out again. A new item is not in the sum yet, so gravado stays 0.
  if (DataSet->State() == dsEdit) {
    const Variant antigo = campo("VALOR_VINCULADO")->OldValue();
    if (!antigo.IsNullOrEmpty()) gravado = antigo.AsFloat();
  }
  // Worked example: 650.00 linked, of which this item had 200.00. Raising it to 550.00 gives 650 +
  // 550 - 200 = 1000.00, which an order of 1000.00 accepts; 550.01 would be refused.
  const double total =
      o->FieldByName("VALOR_VINCULADO")->AsFloat() + campo("VALOR_VINCULADO")->AsFloat() - gravado;
  // Both sides are rounded to cents, so binary remainders do not refuse an exact fit: 0.1 + 0.2
  // gives 0.30000000000000004, which is above 0.3 until both become 0.30.
  if (Arredonda2(total) > Arredonda2(o->FieldByName("VALOR")->AsFloat()))
    RecusaItem(
        "Operação não permitida! A Soma Total dos valores vinculados não poderá ser maior que o Valor da "
        "Ordem "
        "de Pagamento. Por favor verifique",
        mtError);
  if (campo("ID_ORDEM_VENDA")->IsNull() || campo("ID_ORDEM_VENDA")->AsFloat() == 0)
    RecusaItem("Operação não permitida! É obrigatório informar a Ordem de Venda. Por favor verifique",
               mtError);
  // The same category and company conditions as in PesquisaOrdemVenda, so a typed code must meet
  // what the search would list. The currency is left out of the conditions and compared
  // afterwards, which gives it a message of its own. The join is an inner one: a sales order whose
  // currency is not in the index table is not found.
  auto ordemVenda = BuscaRegistro(
      "KORVA_VEN.ORDEM_VENDA OV, KORVA_FIN.INDICE I",
      "OV.DESCRICAO, OV.CODIGO_MOEDA, I.CIFRA || '-' || I.DESCRICAO DESCRICAO_INDICE", "ID_ORDEM_VENDA",
      "OV.CODIGO_MOEDA = I.CODIGO_INDICE AND OV.CATEGORIA = 'C' AND " +
          ordem_pagamento::CondicaoEmpresaOuFilial(),
      Variant(campo("ID_ORDEM_VENDA")->AsFloat()));
  if (ordemVenda == nullptr)
    RecusaItem("ATENÇÃO! Ordem de Venda não localizada. Por favor verifique!", mtWarning);
  // Items follow the column list of the lookup: 0 the description, 1 the currency code, 2 the
  // currency text. A code that cannot be read becomes 0.
  if (StrToFloatDef(ordemVenda->Items(1)->AsString(), 0) != o->FieldByName("CODIGO_INDICE")->AsFloat())
    RecusaItem("Operação não permitida! A Moeda da Ordem de Pagamento(" +
                   o->FieldByName("DESCRICAO_INDICE")->AsString() +
                   ") é diferente da Moeda da Ordem de Venda(" + ordemVenda->Items(2)->AsString() +
                   "). Por favor verifique!",
               mtWarning);
  // An empty invoice reads 0, which means the item is linked to the sales order alone, and the
  // invoice test is skipped.
  const double invoice = campo("ID_INVOICE")->AsFloat();
  // Looking for the invoice with the sales order as a condition makes sure the two belong
  // together.
  if (invoice != 0 &&
      BuscaValor("KORVA_VEN.INVOICE", "NUMERO_INVOICE", "ID_INVOICE",
                 "ID_ORDEM_VENDA = " + ordem_pagamento::Numero(campo("ID_ORDEM_VENDA")->AsFloat()),
                 Variant(invoice))
          .IsNull())
    RecusaItem("ATENÇÃO! Invoice não localizado para esta ordem de venda. Por favor verifique!", mtWarning);
  // Needs at least one container with SITUACAO 'F'. With an invoice given, just its containers
  // count; with 0, DECODE compares I.ID_INVOICE with itself and the containers of the sales
  // order's other invoices count as well.
  if (vAtivaControleFinanceiroNaOrdemPagamento && campo("TIPO")->AsString() == "S") {
    auto q = ConsultaAvulsa(
        "SELECT COUNT(1) FATURADO FROM KORVA_VEN.INVOICE I, KORVA_VEN.CONTAINER C\n"
        " WHERE C.ID_INVOICE = I.ID_INVOICE\n"
        "   AND I.ID_INVOICE = DECODE(:ID_INVOICE,0,I.ID_INVOICE,:ID_INVOICE)\n"
        "   AND I.ID_ORDEM_VENDA = :ID_ORDEM_VENDA\n"
        "   AND C.SITUACAO = 'F'");
    // :ID_INVOICE stands twice in the statement, so it goes through Atribui.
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
  // Without financial control there is no settlement to generate, and the row is not written at
  // this point.
  if (!vAtivaControleFinanceiroNaOrdemPagamento) return;
  // Written now, inside the item window's save: the block's COMMIT keeps the item and its
  // settlement together.
  Q_OrdemPagamentoItem->ApplyUpdates();
  // Clears the applied changes from the cache, so that a later save does not write the item a
  // second time.
  Q_OrdemPagamentoItem->CommitUpdates();
  auto q = ConsultaAvulsa(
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
  // Passed as a number, so an item without an invoice sends 0 instead of Null.
  Atribui(q.get(), "id_invoice", Variant(DataSet->FieldByName("ID_INVOICE")->AsFloat()));
  Atribui(q.get(), "codigo_empresa", o->FieldByName("CODIGO_EMPRESA")->Value());
  // The settlement takes the date of the payment order, one reason why that date is locked once
  // items exist.
  q->ParamByName("data_liquidacao")->SetAsDateTime(o->FieldByName("DATA")->AsDateTime());
  Atribui(q.get(), "valor_liquidacao", DataSet->FieldByName("VALOR_VINCULADO")->Value());
  q->ExecSQL();
}

// The tests come first and the undoing of the settlement last, because that block commits and
// cannot be taken back by a refusal.
void TF_OrdemPagamentoDetalhe::Q_OrdemPagamentoItemBeforeDelete(TDataSet* DataSet) {
  const Variant ordemVenda(DataSet->FieldByName("ID_ORDEM_VENDA")->AsFloat());
  auto pre = ConsultaAvulsa(
      "SELECT KORVA_VEN.PKG_ORDEM_VENDA.VALIDA_PRE_PAGTO_FATURAMENTO(:ID_ORDEM_VENDA) "
      "VALIDA_PRE_PAGTO_FATURAMENTO "
      "FROM DUAL");
  pre->ParamByName("ID_ORDEM_VENDA")->SetValue(ordemVenda);
  pre->Open();
  const int prePagamento = pre->FieldByName("VALIDA_PRE_PAGTO_FATURAMENTO")->AsInteger();
  pre.reset();
  // The production tests apply only when the package function answers 1 for this sales order;
  // otherwise the deletion goes straight on to the settlement.
  if (prePagamento == 1) {
    Q_ValidaOrdemVenda->Close();
    // The id stands in three places of the statement. The invoice is sent as 0 when empty, so the
    // second half of the union looks for invoice 0.
    Atribui(Q_ValidaOrdemVenda, "id_ordem_venda", ordemVenda);
    Atribui(Q_ValidaOrdemVenda, "id_invoice", Variant(DataSet->FieldByName("ID_INVOICE")->AsFloat()));
    Q_ValidaOrdemVenda->Open();
    // Each production item adds a 1, so a single one is enough to refuse the deletion. With none,
    // the sum is Null, reads 0 and lets it pass.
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
  // Without financial control no settlement was generated when the item was posted, so there is
  // none to undo.
  if (!vAtivaControleFinanceiroNaOrdemPagamento) return;
  // Its own COMMIT: the settlement is gone even when the deletion fails afterwards.
  auto q = ConsultaAvulsa(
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
  // A new movement starts with the order's date, its current balance as the value and type 'M',
  // which the query shows as "Movimento Bancário"; 'D' is the expense.
  TDataSet* o = Ordem();
  DataSet->FieldByName("ID_ORDEM_PAGAMENTO_MOVIMENTO")
      ->SetAsFloat(ProximoSequencial("KORVA_FIN.SQ_ORDEM_PAGAMENTO_MOVIMENTO"));
  DataSet->FieldByName("ID_ORDEM_PAGAMENTO")->SetValue(o->FieldByName("ID_ORDEM_PAGAMENTO")->Value());
  DataSet->FieldByName("DATA")->SetValue(o->FieldByName("DATA")->Value());
  // Taken from the row as it stands: unlike for a new item, the balance is not computed again
  // here.
  DataSet->FieldByName("VALOR")->SetValue(o->FieldByName("VALOR_SALDO")->Value());
  DataSet->FieldByName("TIPO")->SetAsString("M");
}

// Asks for a sales order and for the same currency in both orders; the value is not compared with
// the balance here.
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
    // The focus goes to the order's currency in this window, not to a field of the movement.
    FocaControle(edtMoeda);
    Abort();
  }
}

void TF_OrdemPagamentoDetalhe::Q_OrdemPagamentoItemAfterOpen(TDataSet* DataSet) {
  DataSet->FieldByName("VALOR_VINCULADO")->SetDisplayFormat("##,###,##0.00");
  // Run at each opening, reloads included, so the totals and the header's lock follow the items
  // just read.
  AtualizaValorVinculado();
  HabilitaCamposOrdemPagamento();
}

void TF_OrdemPagamentoDetalhe::Q_OrdemPagamentoMovimentoAfterOpen(TDataSet* DataSet) {
  DataSet->FieldByName("VALOR")->SetDisplayFormat("##,###,##0.00");
}

// ---- shared with the item and movement windows --------------------------------------------

namespace ordem_pagamento {

std::string Numero(double valor) {
  // Makes a code ready for SQL text: 12.0 becomes "12", whereas std::to_string on the double would
  // give "12.000000" with a decimal sign.
  return std::to_string(static_cast<long long>(std::llround(valor)));
}

TDataSet* OrdemAtual() {
  // Null when there is no list window; otherwise the same dataset that the detail window edits.
  return F_OrdemPagamento != nullptr ? F_OrdemPagamento->MainTable : nullptr;
}

std::string CondicaoEmpresaOuFilial() {
  // Without a list window the company becomes 0.
  const std::string e = Numero(F_OrdemPagamento != nullptr
                                   ? F_OrdemPagamento->Q_Empresa->FieldByName("CODIGO_EMPRESA")->AsFloat()
                                   : 0);
  // Covers the company and its branches: for company 1 with branch 3, sales orders of 1 and of 3.
  // That is the opposite direction from CondicaoEmpresa, which goes from a branch to its parent.
  // The statement using it must call the sales order table OV. The outer brackets keep the OR
  // together when the text is joined with AND.
  return "(OV.CODIGO_EMPRESA = " + e +
         " OR OV.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA_FILIAL FROM KORVA_FIS.FILIAL F WHERE "
         "F.CODIGO_EMPRESA = " +
         e + "))";
}

Variant PesquisaOrdemVenda() {
  // Needs the list window and the order's row. An order without a currency reads 0, so the search
  // then asks for sales orders of currency 0.
  const std::string moeda = Numero(OrdemAtual()->FieldByName("CODIGO_INDICE")->AsFloat());
  // Lists what the item's post check would accept as to currency, category and company, so a
  // choice made here is not refused on those grounds.
  return F_PesquisaGlobal5->Open(
      "SELECT OV.ID_ORDEM_VENDA \"Código\", OV.DESCRICAO \"Descrição\"\n"
      "  FROM KORVA_VEN.ORDEM_VENDA OV\n"
      " WHERE OV.CODIGO_MOEDA = " +
          moeda + "\n   AND OV.CATEGORIA = 'C'\n   AND " + CondicaoEmpresaOuFilial() +
          "\n ORDER BY OV.ID_ORDEM_VENDA ASC",
      1, 2, 1, pgWordSearch, "");
}

Variant PesquisaInvoice(double idOrdemVenda) {
  // Limited to the invoices of one sales order, the same tie that Q_OrdemPagamentoItemBeforePost
  // asks for. With 0 as the sales order, the search looks for invoices of order 0.
  return F_PesquisaGlobal5->Open(
      "SELECT I.ID_INVOICE \"Código\", I.NUMERO_INVOICE \"Invoice\"\n"
      "  FROM KORVA_VEN.INVOICE I\n"
      " WHERE I.ID_ORDEM_VENDA = " +
          Numero(idOrdemVenda) + "\n ORDER BY I.NUMERO_INVOICE ASC",
      1, 2, 1, pgWordSearch, "");
}

}  // namespace ordem_pagamento
