// What the order expected and received: the summary of "Financeiro" and of the panel of
// "Ordens Pagamento", the exchange-contract movements applied to the order's invoices and
// the payment orders of the order. Everything here only reads what the finance windows keep.
#include "export_orders/detalhe/OrdemVendaDetalheFinanceiro.h"
#include <string>
#include "framework/U_Dados.h"

#include "framework/U_MontaJanela.h"
#include "platform/core/sysutils.h"

namespace {

using namespace leiaute;
using W = OrdemVendaFinanceiro;

// Five totals of the order, each 0 when there is nothing to sum; the rest follows from them.
const char* const kResumoFinanceiro =
    "SELECT /*PRG# 7313*/ R.VALOR_ESTIMADO_PREVISTO, R.VALOR_ADTO_PREVISTO, R.VALOR_ADTO_RECEBIDO,\n"
    "       R.VALOR_SLD_RECEBIDO, R.VALOR_DESPESA_RECEBIDO,\n"
    "       R.VALOR_ESTIMADO_PREVISTO - R.VALOR_ADTO_PREVISTO VALOR_SALDO_PREVISTO,\n"
    "       R.VALOR_ESTIMADO_PREVISTO - R.VALOR_ADTO_RECEBIDO - R.VALOR_SLD_RECEBIDO VALOR_SALDO_RECEBIDO,\n"
    "       (R.VALOR_ADTO_RECEBIDO + (R.VALOR_ESTIMADO_PREVISTO - R.VALOR_ADTO_RECEBIDO))\n"
    "         - R.VALOR_DESPESA_RECEBIDO VALOR_TOTAL_LIQUIDO,\n"
    "       (R.VALOR_ADTO_RECEBIDO + R.VALOR_SLD_RECEBIDO) - R.VALOR_DESPESA_RECEBIDO "
    "VALOR_TOTAL_LIQUIDO_OP\n"
    "  FROM (SELECT E.VALOR_ESTIMADO_PREVISTO,\n"
    "               ROUND(E.VALOR_ESTIMADO_PREVISTO *\n"
    "                     NVL((SELECT FP.PERCENTUAL_ADIANTAMENTO\n"
    "                            FROM KORVA_VEN.ORDEM_VENDA OV, KORVA_VEN.FORMA_PAGAMENTO_EXPORTACAO FP\n"
    "                           WHERE OV.ID_ORDEM_VENDA = :id_ordem_venda\n"
    "                             AND FP.ID_FORMA_PAGAMENTO_EXPORTACAO = OV.ID_FORMA_PAGAMENTO_EXPORTACAO),\n"
    "                         0) / 100, 2) VALOR_ADTO_PREVISTO,\n"
    "               (SELECT NVL(SUM(OPI.VALOR_VINCULADO), 0)\n"
    "                  FROM KORVA_FIN.ORDEM_PAGAMENTO_ITEM OPI\n"
    "                 WHERE OPI.ID_ORDEM_VENDA = :id_ordem_venda\n"
    "                   AND NVL(OPI.TIPO, 'A') = 'A') VALOR_ADTO_RECEBIDO,\n"
    "               (SELECT NVL(SUM(OPI.VALOR_VINCULADO), 0)\n"
    "                  FROM KORVA_FIN.ORDEM_PAGAMENTO_ITEM OPI\n"
    "                 WHERE OPI.ID_ORDEM_VENDA = :id_ordem_venda\n"
    "                   AND OPI.TIPO = 'S') VALOR_SLD_RECEBIDO,\n"
    "               (SELECT NVL(SUM(OPM.VALOR), 0)\n"
    "                  FROM KORVA_FIN.ORDEM_PAGAMENTO_MOVIMENTO OPM\n"
    "                 WHERE OPM.ID_ORDEM_VENDA = :id_ordem_venda) VALOR_DESPESA_RECEBIDO\n"
    "          FROM (SELECT NVL(SUM(OVI.QUANTIDADE * OVI.VALOR_UNITARIO), 0) VALOR_ESTIMADO_PREVISTO\n"
    "                  FROM KORVA_VEN.ORDEM_VENDA_ITEM OVI\n"
    "                 WHERE OVI.ID_ORDEM_VENDA = :id_ordem_venda) E) R";

// The line break after the opening "--" comment is needed: without it the select list would become
// part of the comment. VALOR_TOTAL_APLICADO is a window sum, repeated on each row, so a label can
// read it from whichever row is current. A movement of 1000.00 at rate 5.1234 gives 5123.40 in
// reais; if 5200.00 was received, VARIACAO_CAMBIO is 76.60. VALOR_LIQUIDACAO_MOV is 0 until the
// movement has a settlement date. The outer join keeps movements without a receipt, while a
// missing invoice, contract or bank drops the row.
const char* const kContratoCambio =
    "SELECT --PRG# 7313\n"
    "       T.DATA_MOVIMENTO, T.ID_INVOICE, T.VALOR, T.ADIANTAMENTO, T.DATA_LIQUIDACAO,\n"
    "       I.NUMERO_INVOICE, C.NUMERO_CONTRATO, C.VALOR_CAMBIO VALOR_TAXA,\n"
    "       T.VALOR * C.VALOR_CAMBIO VALOR_REAIS, T.VALOR * C.VALOR_CAMBIO VALOR_ORIGINAL,\n"
    "       B.NOME NOME_BANCO,\n"
    "       SUM(T.VALOR) OVER () VALOR_TOTAL_APLICADO,\n"
    "       DECODE(T.DATA_LIQUIDACAO, NULL, 0, T.VALOR) VALOR_LIQUIDACAO_MOV,\n"
    "       KORVA_FIN.PKG_RECEBIMENTO_FATURA.VALOR_RECEBIMENTO_MOEDA(RT.SEQUENCIAL_RECEBIMENTO_FATURA)\n"
    "         VALOR_LIQUIDACAO_MOEDA,\n"
    "       "
    "ROUND(KORVA_FIN.PKG_RECEBIMENTO_FATURA.VALOR_RECEBIMENTO_MOEDA(RT.SEQUENCIAL_RECEBIMENTO_FATURA)\n"
    "             - T.VALOR * C.VALOR_CAMBIO, 2) VARIACAO_CAMBIO\n"
    "  FROM KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO T, KORVA_VEN.INVOICE I, KORVA_FIN.CONTRATO_CAMBIO C,\n"
    "       KORVA_FIN.BANCO B, KORVA_FIN.RECEBIMENTO_FATURA RT\n"
    " WHERE T.ID_INVOICE = I.ID_INVOICE\n"
    "   AND I.ID_ORDEM_VENDA = :id_ordem_Venda\n"
    "   AND C.ID_CONTRATO_CAMBIO = T.ID_CONTRATO_CAMBIO\n"
    "   AND B.CODIGO_BANCO = C.CODIGO_BANCO\n"
    "   AND RT.ID_MOVIMENTO_CONTRATO_CAMBIO(+) = T.ID_MOVIMENTO_CONTRATO_CAMBIO\n"
    " ORDER BY I.NUMERO_INVOICE, T.DATA_MOVIMENTO";

// Only payment orders with an item of this order: an item that names no order belongs to
// every order of its payment order, and to no other.
const char* const kOrdensPagamento =
    "SELECT /*PRG# 7313*/ OP.DATA, OP.NUMERO_ORDEM_PAGAMENTO, OP.CODIGO_BANCO, B.NOME DESCRICAO_BANCO,\n"
    "       MO.CIFRA || ' - ' || MO.DESCRICAO DESCRICAO_MOEDA, OP.VALOR, I.NUMERO_INVOICE,\n"
    "       OPI.VALOR_VINCULADO VALOR_VINCULADO_INVOICE,\n"
    "       DECODE(OPI.TIPO, NULL, NULL, 'A', 'Adiantamento', 'Saldo') DESCRICAO_CLASSE,\n"
    "       C.NUMERO_CONTRATO, OPC.VALOR_VINCULADO VALOR_VINCULADO_CONTRATO,\n"
    "       DECODE(CC.NUMERO_CONTA, NULL, NULL, CC.NUMERO_CONTA || '-' || CC.DIGITO) NUMERO_CONTA,\n"
    "       CC.NOME NOME_CONTA_CORRENTE,\n"
    "       OPM.CODIGO_HISTORICO, OPM.CODIGO_CONTA_CONTABIL, HB.DESCRICAO DESCRIAO_HISTORICO,\n"
    "       CT.CONTA CONTA_CONTABIL,\n"
    "       OPM.VALOR VALOR_DESPESA_FINANCEIRA, OPM.DATA DATA_DESPESA_FINANCEIRA\n"
    "  FROM KORVA_FIN.ORDEM_PAGAMENTO OP, KORVA_FIN.ORDEM_PAGAMENTO_ITEM OPI,\n"
    "       KORVA_FIN.ORDEM_PAGAMENTO_CONTRATO OPC, KORVA_FIN.CONTRATO_CAMBIO C,\n"
    "       KORVA_FIN.ORDEM_PAGAMENTO_MOVIMENTO OPM, KORVA_FIN.HISTORICO_BANCARIO HB,\n"
    "       KORVA_FIS.CONTA_CONTABIL CT, KORVA_FIN.CONTA_CORRENTE CC, KORVA_FIN.BANCO B,\n"
    "       KORVA_FIN.INDICE MO, KORVA_VEN.INVOICE I\n"
    " WHERE OPI.ID_ORDEM_PAGAMENTO = OP.ID_ORDEM_PAGAMENTO\n"
    "   AND (OPI.ID_ORDEM_VENDA = :id_ordem_venda OR OPI.ID_ORDEM_VENDA IS NULL)\n"
    "   AND EXISTS (SELECT 1 FROM KORVA_FIN.ORDEM_PAGAMENTO_ITEM DA_ORDEM\n"
    "                WHERE DA_ORDEM.ID_ORDEM_PAGAMENTO = OP.ID_ORDEM_PAGAMENTO\n"
    "                  AND DA_ORDEM.ID_ORDEM_VENDA = :id_ordem_venda)\n"
    "   AND OPC.ID_ORDEM_PAGAMENTO_ITEM(+) = OPI.ID_ORDEM_PAGAMENTO_ITEM\n"
    "   AND C.ID_CONTRATO_CAMBIO(+) = OPC.ID_CONTRATO_CAMBIO\n"
    "   AND OPM.ID_ORDEM_PAGAMENTO(+) = OP.ID_ORDEM_PAGAMENTO\n"
    "   AND OPM.ID_ORDEM_VENDA(+) = :id_ordem_venda\n"
    "   AND HB.CODIGO_HISTORICO_BANCARIO(+) = OPM.CODIGO_HISTORICO\n"
    "   AND CT.CODIGO_CONTA_CONTABIL(+) = OPM.CODIGO_CONTA_CONTABIL\n"
    "   AND CC.SEQUENCIAL_CONTA_CORRENTE(+) = OP.SEQUENCIAL_CONTA_CORRENTE\n"
    "   AND B.CODIGO_BANCO(+) = OP.CODIGO_BANCO\n"
    "   AND MO.CODIGO_INDICE(+) = OP.CODIGO_INDICE\n"
    "   AND I.ID_INVOICE(+) = OPI.ID_INVOICE\n"
    " ORDER BY OP.DATA, OP.NUMERO_ORDEM_PAGAMENTO, OP.CODIGO_BANCO, B.NOME, MO.CIFRA || ' - ' || "
    "MO.DESCRICAO,\n"
    "          OP.VALOR, I.NUMERO_INVOICE, OPI.VALOR_VINCULADO, OPI.TIPO, C.NUMERO_CONTRATO,\n"
    "          OPC.VALOR_VINCULADO";

// None of these queries has an update object, since the tabs display and do not write.
// Q_ResumoFinanceiro serves two places through one data source, the summary box of "Financeiro"
// and the panel of "Ordens Pagamento", so reopening it refreshes both. Each text filters by the
// order's id as a named parameter, which has to be set before the query is opened; after a change
// of order each query must be opened again.
const Consulta<W> kConsultas[] = {
    {.membro = em<&W::Q_ContratoCambio>,
     .nome = "Q_ContratoCambio",
     .sql = kContratoCambio,
     .membro_fonte = em<&W::DS_ContratoCambio>,
     .fonte = "DS_ContratoCambio"},
    {.membro = em<&W::Q_ResumoFinanceiro>,
     .nome = "Q_ResumoFinanceiro",
     .sql = kResumoFinanceiro,
     .membro_fonte = em<&W::DS_ResumoFinanceiro>,
     .fonte = "DS_ResumoFinanceiro"},
    {.membro = em<&W::Q_OrdensPagamento>,
     .nome = "Q_OrdensPagamento",
     .sql = kOrdensPagamento,
     .marcas = kCache,
     .membro_fonte = em<&W::DS_OrdensPagamento>,
     .fonte = "DS_OrdensPagamento"},
};

// "Financeiro": the contracts applied to the invoices, the summary below them (its first
// "RECEBIDO" row has no estimate and stays empty); "Ordens Pagamento": the payment orders
// and their summary panel.
const Controle<W> kControles[] = {
    {em<&W::gbContratoCambio>, "gbContratoCambio", "TabFinanceiro", "Contratos de Câmbio Vinculados", "", "",
     kCliente},
    {em<&W::cxGridContratoCambio>, "cxGridContratoCambio", "gbContratoCambio", "", "", "", kCliente},
    {em<&W::lbTotalVinculado>, "lbTotalVinculado", "gbContratoCambio", "Total Vinculado"},
    {em<&W::dbtTotalVinculado>, "dbtTotalVinculado", "gbContratoCambio", "", "VALOR_TOTAL_APLICADO", "", 0,
     "DS_ContratoCambio"},
    {em<&W::lbSaldoContrato>, "lbSaldoContrato", "gbContratoCambio", "Saldo"},
    {em<&W::lbSaldoAplicacaoContrato>, "lbSaldoAplicacaoContrato", "gbContratoCambio"},
    {em<&W::gbResumoFinanceiro>, "gbResumoFinanceiro", "TabFinanceiro", "Resumo Financeiro", "", "", kBase},
    {em<&W::lbPrevisto>, "lbPrevisto", "gbResumoFinanceiro", "PREVISTO"},
    {em<&W::lbValorEstimadoPrevisto>, "lbValorEstimadoPrevisto", "gbResumoFinanceiro", "Valor Estimado "},
    {em<&W::dbtValorEstimadoPrevisto>, "dbtValorEstimadoPrevisto", "gbResumoFinanceiro", "",
     "VALOR_ESTIMADO_PREVISTO", "", 0, "DS_ResumoFinanceiro"},
    {em<&W::lbAdtoPrevisto>, "lbAdtoPrevisto", "gbResumoFinanceiro", "Adiantamento "},
    {em<&W::dbtAdtoPrevisto>, "dbtAdtoPrevisto", "gbResumoFinanceiro", "", "VALOR_ADTO_PREVISTO", "", 0,
     "DS_ResumoFinanceiro"},
    {em<&W::lbSaldoPrevisto>, "lbSaldoPrevisto", "gbResumoFinanceiro", "Saldo "},
    {em<&W::dbtSaldoPrevisto>, "dbtSaldoPrevisto", "gbResumoFinanceiro", "", "VALOR_SALDO_PREVISTO", "", 0,
     "DS_ResumoFinanceiro"},
    {em<&W::lbRecebido>, "lbRecebido", "gbResumoFinanceiro", "RECEBIDO"},
    {em<&W::lbAdtoRecebido>, "lbAdtoRecebido", "gbResumoFinanceiro", "Adiantamento "},
    {em<&W::dbtAdtoRecebido>, "dbtAdtoRecebido", "gbResumoFinanceiro", "", "VALOR_ADTO_RECEBIDO", "", 0,
     "DS_ResumoFinanceiro"},
    {em<&W::lbSaldoRecebido>, "lbSaldoRecebido", "gbResumoFinanceiro", "Saldo "},
    {em<&W::dbtSaldoRecebido>, "dbtSaldoRecebido", "gbResumoFinanceiro", "", "VALOR_SALDO_RECEBIDO", "", 0,
     "DS_ResumoFinanceiro"},
    {em<&W::cxGridOrdensPagamento>, "cxGridOrdensPagamento", "tabOrdensPagamento"},
    {em<&W::pnlResumoFinanceiroOP>, "pnlResumoFinanceiroOP", "tabOrdensPagamento", " Resumo Financeiro "},
    {em<&W::lbAdiantamentosOP>, "lbAdiantamentosOP", "pnlResumoFinanceiroOP", "Adiantamentos"},
    {em<&W::dbtAdiantamentosOP>, "dbtAdiantamentosOP", "pnlResumoFinanceiroOP", "", "VALOR_ADTO_RECEBIDO", "",
     0, "DS_ResumoFinanceiro"},
    {em<&W::lbSaldoBalanceOP>, "lbSaldoBalanceOP", "pnlResumoFinanceiroOP", "Saldo (Balance)"},
    {em<&W::dbtSaldoBalanceOP>, "dbtSaldoBalanceOP", "pnlResumoFinanceiroOP", "", "VALOR_SLD_RECEBIDO", "", 0,
     "DS_ResumoFinanceiro"},
    {em<&W::lbDespesasOP>, "lbDespesasOP", "pnlResumoFinanceiroOP", "Despesas"},
    {em<&W::dbtDespesasOP>, "dbtDespesasOP", "pnlResumoFinanceiroOP", "", "VALOR_DESPESA_RECEBIDO", "", 0,
     "DS_ResumoFinanceiro"},
    {em<&W::lbTotalLiquidoOP>, "lbTotalLiquidoOP", "pnlResumoFinanceiroOP", "Total Líquido"},
    {em<&W::dbtTotalLiquidoOP>, "dbtTotalLiquidoOP", "pnlResumoFinanceiroOP", "", "VALOR_TOTAL_LIQUIDO_OP",
     "", 0, "DS_ResumoFinanceiro"},
};

// The grids show; nothing is typed, added or deleted in them.
constexpr unsigned kSoLeituraGrade = kSemEditar | kSemIncluir | kSemExcluir | kSemAgrupar;

// The payment-order grid has no footer for a reason in its query: items and expenses are joined to
// the payment order independently. One with 2 items, each with one contract, and 3 expenses of
// this order yields 6 rows, with each item value shown 3 times and each expense twice. A column
// sum would therefore overstate the totals; the panel takes them from Q_ResumoFinanceiro, which
// sums each table by itself. The four bands are numbered from 0 in the order listed, and the first
// has no caption.
const Visao<W> kVisoes[] = {
    {em<&W::DTVContratoCambio>, "DTVContratoCambio", "cxGridContratoCambio", "DS_ContratoCambio",
     kSoLeituraGrade | kRodape},
    {.membro = em<&W::cxGridOrdensPagamentoDBBandedTableView1>,
     .nome = "cxGridOrdensPagamentoDBBandedTableView1",
     .grade = "cxGridOrdensPagamento",
     .fonte = "DS_OrdensPagamento",
     .marcas = kSoLeituraGrade,
     .bandas = {"", "Invoice", "Contrato de Câmbio", "Despesas Financeiras"}},
};

// The order of the rows matters. VALOR and VALOR_ORIGINAL are the two summed columns, so they own
// footer items 0 and 1, and Monta addresses the second by its index; a summed column placed before
// it would shift that. In the banded view .banda is an index into .bandas: 1 for the invoice, 2
// for the exchange contract, 3 for the expenses. "Valor Vinculado" appears twice, once for the
// item and once for its contract. Field names must match the aliases in the select texts,
// DESCRIAO_HISTORICO included, as spelled there.
const Coluna<W> kColunas[] = {
    {so<TcxGridDBColumn>, "DTVContratoCambio", "NUMERO_INVOICE", "Invoice"},
    {so<TcxGridDBColumn>, "DTVContratoCambio", "NOME_BANCO", "Banco"},
    {em<&W::DTVContratoCambioNUMERO_CONTRATO>, "DTVContratoCambio", "NUMERO_CONTRATO", "Contrato Câmbio"},
    {so<TcxGridDBColumn>, "DTVContratoCambio", "DATA_MOVIMENTO", "Data Vinculação"},
    {.membro = em<&W::DTVContratoCambioVALOR>,
     .visao = "DTVContratoCambio",
     .campo = "VALOR",
     .titulo = "Valor",
     .marcas = kSomaVisao,
     .rodape = ",0.00"},
    {so<TcxGridDBColumn>, "DTVContratoCambio", "ADIANTAMENTO", "Adiantamento", 0, kColunaNormal, kCaixaCx},
    {so<TcxGridDBColumn>, "DTVContratoCambio", "DATA_LIQUIDACAO", "Data Liquidação"},
    {so<TcxGridDBColumn>, "DTVContratoCambio", "VALOR_LIQUIDACAO_MOV", "Valor Liquidação"},
    // Its footer sums VALOR_REAIS (set after the build).
    {.membro = em<&W::DTVContratoCambioVALOR_ORIGINAL>,
     .visao = "DTVContratoCambio",
     .campo = "VALOR_ORIGINAL",
     .titulo = "Valor Original (R$)",
     .marcas = kSomaVisao,
     .rodape = ",0.00"},
    {so<TcxGridDBColumn>, "DTVContratoCambio", "VALOR_LIQUIDACAO_MOEDA", "Valor Liquidação (R$)"},
    {so<TcxGridDBColumn>, "DTVContratoCambio", "VARIACAO_CAMBIO", "Variação Cambio"},
    {.membro = so<TcxGridDBBandedColumn>,
     .visao = "cxGridOrdensPagamentoDBBandedTableView1",
     .campo = "DATA",
     .titulo = "Data",
     .banda = 0},
    {.membro = so<TcxGridDBBandedColumn>,
     .visao = "cxGridOrdensPagamentoDBBandedTableView1",
     .campo = "NUMERO_ORDEM_PAGAMENTO",
     .titulo = "Número",
     .banda = 0},
    {.membro = so<TcxGridDBBandedColumn>,
     .visao = "cxGridOrdensPagamentoDBBandedTableView1",
     .campo = "CODIGO_BANCO",
     .titulo = "Banco Recebedor",
     .banda = 0},
    {.membro = so<TcxGridDBBandedColumn>,
     .visao = "cxGridOrdensPagamentoDBBandedTableView1",
     .campo = "DESCRICAO_BANCO",
     .titulo = "Nome",
     .banda = 0},
    {.membro = so<TcxGridDBBandedColumn>,
     .visao = "cxGridOrdensPagamentoDBBandedTableView1",
     .campo = "DESCRICAO_MOEDA",
     .titulo = "Moeda",
     .banda = 0},
    {.membro = so<TcxGridDBBandedColumn>,
     .visao = "cxGridOrdensPagamentoDBBandedTableView1",
     .campo = "VALOR",
     .titulo = "Valor",
     .banda = 0},
    {.membro = em<&W::cxGridOrdensPagamentoDBBandedTableView1NUMERO_CONTA>,
     .visao = "cxGridOrdensPagamentoDBBandedTableView1",
     .campo = "NUMERO_CONTA",
     .titulo = "Conta Corrente",
     .banda = 0},
    {.membro = so<TcxGridDBBandedColumn>,
     .visao = "cxGridOrdensPagamentoDBBandedTableView1",
     .campo = "NUMERO_INVOICE",
     .titulo = "Invoice",
     .banda = 1},
    {.membro = so<TcxGridDBBandedColumn>,
     .visao = "cxGridOrdensPagamentoDBBandedTableView1",
     .campo = "VALOR_VINCULADO_INVOICE",
     .titulo = "Valor Vinculado",
     .banda = 1},
    {.membro = so<TcxGridDBBandedColumn>,
     .visao = "cxGridOrdensPagamentoDBBandedTableView1",
     .campo = "DESCRICAO_CLASSE",
     .titulo = "Classe",
     .banda = 1},
    {.membro = so<TcxGridDBBandedColumn>,
     .visao = "cxGridOrdensPagamentoDBBandedTableView1",
     .campo = "NUMERO_CONTRATO",
     .titulo = "Número Contrato",
     .banda = 2},
    {.membro = so<TcxGridDBBandedColumn>,
     .visao = "cxGridOrdensPagamentoDBBandedTableView1",
     .campo = "VALOR_VINCULADO_CONTRATO",
     .titulo = "Valor Vinculado",
     .banda = 2},
    {.membro = so<TcxGridDBBandedColumn>,
     .visao = "cxGridOrdensPagamentoDBBandedTableView1",
     .campo = "DESCRIAO_HISTORICO",
     .titulo = "Histórico",
     .banda = 3},
    {.membro = so<TcxGridDBBandedColumn>,
     .visao = "cxGridOrdensPagamentoDBBandedTableView1",
     .campo = "DATA_DESPESA_FINANCEIRA",
     .titulo = "Data",
     .banda = 3},
    {.membro = so<TcxGridDBBandedColumn>,
     .visao = "cxGridOrdensPagamentoDBBandedTableView1",
     .campo = "CONTA_CONTABIL",
     .titulo = "Conta Contábil",
     .banda = 3},
    {.membro = so<TcxGridDBBandedColumn>,
     .visao = "cxGridOrdensPagamentoDBBandedTableView1",
     .campo = "VALOR_DESPESA_FINANCEIRA",
     .titulo = "Valor",
     .banda = 3},
};

// Formatting hangs on AfterOpen because the queries' fields can be reached once the result is
// open, and whoever opens or reopens a query gets the formats without asking for them.
const Evento<W> kEventos[] = {
    {"Q_ResumoFinanceiro", ao<&TDataSet::AfterOpen, &W::Q_ResumoFinanceiroAfterOpen>},
    {"Q_ContratoCambio", ao<&TDataSet::AfterOpen, &W::Q_ContratoCambioAfterOpen>},
    {"Q_OrdensPagamento", ao<&TDataSet::AfterOpen, &W::Q_OrdensPagamentoAfterOpen>},
};

}  // namespace

// Builds both tabs' contents inside the window that owns the order; the pages TabFinanceiro and
// tabOrdensPagamento are named as parents in the tables and are not created by them.
void OrdemVendaFinanceiro::Monta() {
  // The tables are tied together by names: a view names its grid and data source, a column its
  // view, an event its query. A renamed entry has to be changed in each table that mentions it.
  leiaute::Monta(janela.Dono(), *this,
                 {.consultas = kConsultas,
                  .controles = kControles,
                  .visoes = kVisoes,
                  .colunas = kColunas,
                  .eventos = kEventos,
                  .fonte_posterior = true});
  // Item 1 is the footer of VALOR_ORIGINAL, the second column with a sum; item 0 belongs to VALOR.
  // The query computes VALOR_REAIS and VALOR_ORIGINAL with the same expression, so the footer
  // agrees with the column above it: rows of 5123.40 and 1000.00 give 6123.40. If one of the two
  // expressions changes, the other must follow. The line has to come after the build, which
  // creates the view and its summary items.
  DTVContratoCambio->DataController().Summary.FooterSummaryItems(1)->FieldName = "VALOR_REAIS";
}

// Worked example for the fields formatted here: an estimate of 1000.00 with a 30 percent advance
// expects 300.00 in advance and 700.00 as balance. With 250.00 received as advance, 600.00 as
// balance and 40.00 of expenses, VALOR_SALDO_RECEBIDO is 1000 - 250 - 600 = 150.00, the part still
// to come, while VALOR_SLD_RECEBIDO is the 600.00 already received. VALOR_TOTAL_LIQUIDO is 1000 -
// 40 = 960.00, because the received advance cancels out; VALOR_TOTAL_LIQUIDO_OP counts money
// received, 250 + 600 - 40 = 810.00.
void OrdemVendaFinanceiro::Q_ResumoFinanceiroAfterOpen(TDataSet* DataSet) {
  // The comma asks for thousands separators and the two zeros for fixed decimals, so an empty sum
  // shows as 0.00. The blank at the end is part of the format and follows each number. The names
  // are the select's aliases; one renamed there has to be renamed here.
  for (const char* campo : {"VALOR_ESTIMADO_PREVISTO", "VALOR_ADTO_PREVISTO", "VALOR_ADTO_RECEBIDO",
                            "VALOR_SLD_RECEBIDO", "VALOR_DESPESA_RECEBIDO", "VALOR_SALDO_PREVISTO",
                            "VALOR_SALDO_RECEBIDO", "VALOR_TOTAL_LIQUIDO", "VALOR_TOTAL_LIQUIDO_OP"})
    DataSet->FieldByName(campo)->SetDisplayFormat(",0.00 ");
}

// Runs at each opening of the contracts query and sets how amounts, rate and contract number are
// shown; the values themselves stay unrounded.
void OrdemVendaFinanceiro::Q_ContratoCambioAfterOpen(TDataSet* DataSet) {
  // Three amounts share two decimals: the movement's value, the total over all movements that the
  // label below the grid shows, and the value in reais that the footer sums.
  for (const char* campo : {"VALOR", "VALOR_TOTAL_APLICADO", "VALOR_REAIS"})
    DataSet->FieldByName(campo)->SetDisplayFormat(",0.00");
  // The rate keeps four decimals; with two, 5.1234 would read 5.12 and the value in reais could
  // not be checked against it.
  DataSet->FieldByName("VALOR_TAXA")->SetDisplayFormat(",0.0000");
  // The contract number's mask is a setting in the export parameters. If that dataset is not open
  // the number appears without a mask and no error is raised, so the parameters have to be open
  // before this query for the mask to take effect. Trim removes blanks around the stored mask,
  // which would otherwise count as part of it.
  if (janela.ParametroExportacao()->Active())
    DataSet->FieldByName("NUMERO_CONTRATO")
        ->SetEditMask(Trim(janela.ParametroExportacao()->FieldByName("MASCARA_CONTRATO_CAMBIO")->AsString()));
}

// Applies to the banded grid's amounts, which come from four different levels of the payment
// order, so figures side by side in one row need not add up.
void OrdemVendaFinanceiro::Q_OrdensPagamentoAfterOpen(TDataSet* DataSet) {
  // VALOR is the whole payment order, the two linked values are the parts tied to an item and to
  // its exchange contract, and the last is a single expense. Where an outer join finds no contract
  // or expense the field is null and its cell stays empty.
  for (const char* campo :
       {"VALOR_VINCULADO_INVOICE", "VALOR_VINCULADO_CONTRATO", "VALOR", "VALOR_DESPESA_FINANCEIRA"})
    DataSet->FieldByName(campo)->SetDisplayFormat(",0.00");
}
