#include "export_orders/invoice/U_OrdemVendaExportacaoDetalheInvoice.h"

#include <initializer_list>
#include <utility>

#include "export_orders/detalhe/AtualizacoesOrdem.h"
#include "export_orders/detalhe/U_OrdemVendaExportacaoDetalhe.h"
#include "export_orders/lista/U_OrdemVendaExportacao.h"
#include "framework/U_Dados.h"
#include "framework/U_KORVA.h"
#include "framework/U_MontaJanela.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/core/sysutils.h"

TF_OrdemVendaExportacaoDetalheInvoice* F_OrdemVendaExportacaoDetalheInvoice = nullptr;

namespace {

using W = TF_OrdemVendaExportacaoDetalheInvoice;
using namespace leiaute;

// ---- queries ----------------------------------------------------------------------------------

const char* const kSqlTotal =
    "SELECT /*PRG# 7309*/\n"
    "       NVL(:valor_adiantamento, 0) VALOR_ADIANTAMENTO,\n"
    "       NVL(:valor_invoice - :valor_adiantamento, 0) VALOR_LIQUIDO,\n"
    "       NVL((:valor_invoice - :valor_adiantamento) * :percentual_comissao / 100, 0) "
    "VALOR_COMISSAO,\n"
    "       NVL((:valor_invoice - :valor_adiantamento) -\n"
    "           ((:valor_invoice - :valor_adiantamento) * :percentual_comissao / 100), 0) "
    "VALOR_TOTAL,\n"
    "       NVL(((:valor_invoice - :valor_adiantamento) -\n"
    "            ((:valor_invoice - :valor_adiantamento) * :percentual_comissao / 100)) -\n"
    "           :valor_aplicacao, 0) VALOR_SALDO\n"
    "  FROM DUAL";

const char* const kSqlOrdemVenda =
    "SELECT /*PRG# 7309*/ OV.ID_ORDEM_VENDA,\n"
    "       OV.DESCRICAO,\n"
    "       OV.CODIGO_EMPRESA || ' - ' || E.RAZAO_SOCIAL EMPRESA,\n"
    "       OV.NUMERO_REFERENCIA_FRIGORIFICO,\n"
    "       OV.NUMERO_REFERENCIA_CLIENTE,\n"
    "       OV.SHIPPING_MARKS\n"
    "  FROM KORVA_VEN.ORDEM_VENDA OV,\n"
    "       KORVA_FIS.EMPRESA E\n"
    " WHERE E.CODIGO_EMPRESA (+) = OV.CODIGO_EMPRESA\n"
    "   AND OV.ID_ORDEM_VENDA = :id_ordem_venda";

const char* const kSqlInvoiceEnvioBanco =
    "SELECT /*PRG #7309*/ B.*\n"
    "  FROM KORVA_VEN.INVOICE_ENVIO_BANCO B\n"
    " WHERE B.ID_INVOICE = :Id_Invoice\n"
    " ORDER BY B.ID_INVOICE_ENVIO_BANCO";

// The orders generated from the invoice's containers: those their items name and the one each
// container names.
const char* const kSqlPedidosGerados =
    "SELECT /*PRG# 7309*/ *\n"
    "  FROM (SELECT C.NUMERO_CONTAINER, P.SEQUENCIAL_ROMANEIO, P.SEQUENCIAL_PEDIDO, NS.NOTA_SAIDA,\n"
    "               P.DATA_PEDIDO DATA_EMISSAO, CP.CODIGO_EMPRESA, P.CODIGO_CLIENTE,\n"
    "               CL.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE, P.CODIGO_REPRESENTANTE,\n"
    "               R.RAZAO_SOCIAL RAZAO_SOCIAL_AGENTE, PR.CODIGO_PRODUTO, PR.DESCRICAO "
    "DESCRICAO_PRODUTO,\n"
    "               IP.SEQUENCIAL_ITEM_PEDIDO, IP.UNIDADE, IP.QUANTIDADE, IP.QUANTIDADE_EXPEDIDA, IP.PESO\n"
    "          FROM KORVA_VEN.CONTAINER C,\n"
    "               KORVA_VEN.CONTAINER_PRODUTO CP,\n"
    "               KORVA_VEN.PEDIDO P,\n"
    "               KORVA_VEN.ITEM_PEDIDO IP,\n"
    "               KORVA_VEN.PRODUTO PR,\n"
    "               KORVA_FIN.CLIENTE CL,\n"
    "               KORVA_FIN.REPRESENTANTE R,\n"
    "               KORVA_MAT.NOTA_SAIDA NS\n"
    "         WHERE CP.ID_CONTAINER = C.ID_CONTAINER\n"
    "           AND P.SEQUENCIAL_PEDIDO = CP.SEQUENCIAL_PEDIDO\n"
    "           AND IP.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO\n"
    "           AND IP.SEQUENCIAL_ITEM_PEDIDO = CP.SEQUENCIAL_ITEM_PEDIDO\n"
    "           AND PR.SEQUENCIAL_PRODUTO (+) = IP.SEQUENCIAL_PRODUTO\n"
    "           AND CL.CODIGO_CLIENTE (+) = P.CODIGO_CLIENTE\n"
    "           AND R.CODIGO_REPRESENTANTE (+) = P.CODIGO_REPRESENTANTE\n"
    "           AND NS.SEQUENCIAL_PEDIDO (+) = P.SEQUENCIAL_PEDIDO\n"
    "           AND C.ID_INVOICE = :ID_INVOICE\n"
    "        UNION\n"
    "        SELECT C.NUMERO_CONTAINER, P.SEQUENCIAL_ROMANEIO, P.SEQUENCIAL_PEDIDO, NS.NOTA_SAIDA,\n"
    "               P.DATA_PEDIDO DATA_EMISSAO, P.CODIGO_EMPRESA, P.CODIGO_CLIENTE,\n"
    "               CL.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE, P.CODIGO_REPRESENTANTE,\n"
    "               R.RAZAO_SOCIAL RAZAO_SOCIAL_AGENTE, PR.CODIGO_PRODUTO, PR.DESCRICAO "
    "DESCRICAO_PRODUTO,\n"
    "               IP.SEQUENCIAL_ITEM_PEDIDO, IP.UNIDADE, IP.QUANTIDADE, IP.QUANTIDADE_EXPEDIDA, IP.PESO\n"
    "          FROM KORVA_VEN.CONTAINER C,\n"
    "               KORVA_VEN.PEDIDO P,\n"
    "               KORVA_VEN.ITEM_PEDIDO IP,\n"
    "               KORVA_VEN.PRODUTO PR,\n"
    "               KORVA_FIN.CLIENTE CL,\n"
    "               KORVA_FIN.REPRESENTANTE R,\n"
    "               KORVA_MAT.NOTA_SAIDA NS\n"
    "         WHERE P.SEQUENCIAL_PEDIDO = C.SEQUENCIAL_PEDIDO\n"
    "           AND IP.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO\n"
    "           AND PR.SEQUENCIAL_PRODUTO (+) = IP.SEQUENCIAL_PRODUTO\n"
    "           AND CL.CODIGO_CLIENTE (+) = P.CODIGO_CLIENTE\n"
    "           AND R.CODIGO_REPRESENTANTE (+) = P.CODIGO_REPRESENTANTE\n"
    "           AND NS.SEQUENCIAL_PEDIDO (+) = P.SEQUENCIAL_PEDIDO\n"
    "           AND C.ID_INVOICE = :ID_INVOICE)\n"
    " ORDER BY DATA_EMISSAO, NUMERO_CONTAINER, SEQUENCIAL_PEDIDO, SEQUENCIAL_ITEM_PEDIDO";

const char* const kSqlTipoExportacao =
    "SELECT '0' \"Código\", 'Declaração de Exportação' \"Descrição\" FROM DUAL\n"
    "UNION ALL\n"
    "SELECT '1' \"Código\", 'Declaração Simplificada de Exportação' \"Descrição\" "
    "FROM DUAL\n"
    "UNION ALL\n"
    "SELECT '2' \"Código\", 'Declaração Única de Exportação' \"Descrição\" FROM DUAL";

const char* const kSqlProforma =
    "SELECT /*PRG# 7309*/ PI.ID_PROFORMA_INVOICE, P.NUMERO_PROFORMA, P.DATA_EMISSAO\n"
    "  FROM KORVA_VEN.PROFORMA P,\n"
    "       KORVA_VEN.PROFORMA_INVOICE PI\n"
    " WHERE PI.ID_PROFORMA = P.ID_PROFORMA\n"
    "   AND PI.ID_INVOICE = :ID_INVOICE";

// The exchange-contract movements of the invoice, advances and applications.
const char* const kColunasMovimento =
    "SELECT /*PRG# 7309*/ M.ID_MOVIMENTO_CONTRATO_CAMBIO, M.ID_CONTRATO_CAMBIO, M.ID_INVOICE, "
    "M.CODIGO_EMPRESA,\n"
    "       M.DATA_CRIACAO, M.USUARIO_CRIACAO, M.VALOR, M.ADIANTAMENTO, M.OBSERVACAO, M.DATA_LIQUIDACAO,\n"
    "       NVL(M.DATA_MOVIMENTO, TRUNC(M.DATA_CRIACAO)) DATA_MOVIMENTO,\n"
    "       C.NUMERO_CONTRATO, B.CODIGO_BANCO, B.NOME NOME_BANCO,\n"
    "       MIN(NVL(M.DATA_MOVIMENTO, TRUNC(M.DATA_CRIACAO))) OVER () MENOR_DATA_MOVIMENTO,\n"
    "       MAX(NVL(M.DATA_MOVIMENTO, TRUNC(M.DATA_CRIACAO))) OVER () MAIOR_DATA_MOVIMENTO";
const char* const kOrigemMovimento =
    "\n  FROM KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO M,\n"
    "       KORVA_FIN.CONTRATO_CAMBIO C,\n"
    "       KORVA_FIN.BANCO B\n"
    " WHERE C.ID_CONTRATO_CAMBIO = M.ID_CONTRATO_CAMBIO\n"
    "   AND B.CODIGO_BANCO = C.CODIGO_BANCO\n"
    "   AND M.ID_INVOICE = :ID_INVOICE\n";
const std::string kSqlAdiantamento = std::string(kColunasMovimento) + kOrigemMovimento +
                                     "   AND M.ADIANTAMENTO = 1\n"
                                     " ORDER BY 11, M.ID_MOVIMENTO_CONTRATO_CAMBIO";
const std::string kSqlAplicacao =
    std::string(kColunasMovimento) +
    ",\n       C.VALOR_CAMBIO VALOR_TAXA, M.VALOR * C.VALOR_CAMBIO VALOR_REAIS" + kOrigemMovimento +
    "   AND M.ADIANTAMENTO = 0\n"
    " ORDER BY 11, M.ID_MOVIMENTO_CONTRATO_CAMBIO";

const char* const kSqlOrdemVendaHistorico =
    "SELECT /*PRG #7309*/ H.*, S.DESCRICAO DESCRICAO_SITUACAO\n"
    "  FROM KORVA_VEN.ORDEM_VENDA_HISTORICO H,\n"
    "       KORVA_VEN.SITUACAO_INVOICE S\n"
    " WHERE S.ID_SITUACAO_INVOICE (+) = H.ID_SITUACAO_INVOICE\n"
    "   AND H.ID_INVOICE = :id_invoice\n"
    " ORDER BY H.DATA";

const char* const kSqlDespesasPrevisao =
    "SELECT /*PRG #7309*/ P.*,\n"
    "       C.CONTA,\n"
    "       C.DESCRICAO DESCRICAO_CONTA_CONTABIL,\n"
    "       P.CODIGO_CONTA_CONTABIL || ' - ' || C.DESCRICAO CONTA_CONTABIL,\n"
    "       E.RAZAO_SOCIAL\n"
    "  FROM KORVA_VEN.INVOICE_DESPESA_PREVISAO P,\n"
    "       KORVA_FIS.CONTA_CONTABIL C,\n"
    "       KORVA_FIS.EMPRESA E\n"
    " WHERE C.CODIGO_CONTA_CONTABIL (+) = P.CODIGO_CONTA_CONTABIL\n"
    "   AND E.CODIGO_EMPRESA (+) = P.CODIGO_EMPRESA\n"
    "   AND P.ID_INVOICE = :ID_INVOICE\n"
    " ORDER BY P.CODIGO_CONTA_CONTABIL";

const char* const kSqlNotasDespesa =
    "SELECT /*PRG #7309*/ N.CODIGO_EMPRESA,\n"
    "       N.NOTA_ENTRADA,\n"
    "       N.DATA_ENTRADA,\n"
    "       N.SEQUENCIAL_NOTA_ENTRADA,\n"
    "       F.RAZAO_SOCIAL,\n"
    "       NC.CODIGO_CONTA_CONTABIL,\n"
    "       NC.CODIGO_CONTA_CONTABIL || ' - ' || C.DESCRICAO CONTA_CONTABIL,\n"
    "       NVL(KORVA_VEN.PKG_INVOICE.RATEIO_DESPESAS_INVOICE(NI.ID_INVOICE, NC.CODIGO_CONTA_CONTABIL,\n"
    "                                                         N.SEQUENCIAL_NOTA_ENTRADA), 0) VALOR\n"
    "  FROM KORVA_MAT.NOTA_ENTRADA_INVOICE NI,\n"
    "       KORVA_MAT.NOTA_ENTRADA N,\n"
    "       KORVA_MAT.NOTA_ENTRADA_CUSTO NC,\n"
    "       KORVA_MAT.FORNECEDOR F,\n"
    "       KORVA_FIS.CONTA_CONTABIL C\n"
    " WHERE NI.ID_INVOICE = :ID_INVOICE\n"
    "   AND N.SEQUENCIAL_NOTA_ENTRADA = NI.SEQUENCIAL_NOTA_ENTRADA\n"
    "   AND NC.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA\n"
    "   AND F.CODIGO_FORNECEDOR (+) = N.CODIGO_FORNECEDOR\n"
    "   AND C.CODIGO_CONTA_CONTABIL (+) = NC.CODIGO_CONTA_CONTABIL\n"
    " ORDER BY NC.CODIGO_CONTA_CONTABIL";

const char* const kSqlDespesas =
    "SELECT /*PRG #7309*/ X.CODIGO_CONTA_CONTABIL,\n"
    "       X.CODIGO_CONTA_CONTABIL || ' - ' || C.DESCRICAO CONTA_CONTABIL,\n"
    "       SUM(X.PREVISTO) PREVISTO,\n"
    "       SUM(X.REALIZADO) REALIZADO,\n"
    "       SUM(X.PREVISTO) - SUM(X.REALIZADO) DIFERENCA\n"
    "  FROM (SELECT P.CODIGO_CONTA_CONTABIL, NVL(P.VALOR, 0) PREVISTO, 0 REALIZADO\n"
    "          FROM KORVA_VEN.INVOICE_DESPESA_PREVISAO P\n"
    "         WHERE P.ID_INVOICE = :ID_INVOICE\n"
    "        UNION ALL\n"
    "        SELECT NC.CODIGO_CONTA_CONTABIL, 0 PREVISTO,\n"
    "               NVL(KORVA_VEN.PKG_INVOICE.RATEIO_DESPESAS_INVOICE(NI.ID_INVOICE, "
    "NC.CODIGO_CONTA_CONTABIL,\n"
    "                                                                 "
    "NC.SEQUENCIAL_NOTA_ENTRADA), 0) REALIZADO\n"
    "          FROM KORVA_MAT.NOTA_ENTRADA_INVOICE NI,\n"
    "               KORVA_MAT.NOTA_ENTRADA_CUSTO NC\n"
    "         WHERE NI.ID_INVOICE = :ID_INVOICE\n"
    "           AND NC.SEQUENCIAL_NOTA_ENTRADA = NI.SEQUENCIAL_NOTA_ENTRADA) X,\n"
    "       KORVA_FIS.CONTA_CONTABIL C\n"
    " WHERE C.CODIGO_CONTA_CONTABIL (+) = X.CODIGO_CONTA_CONTABIL\n"
    " GROUP BY X.CODIGO_CONTA_CONTABIL, C.DESCRICAO\n"
    " ORDER BY X.CODIGO_CONTA_CONTABIL";

const Consulta<W> kConsultas[] = {
    {em<&W::Q_Total>, "Q_Total", kSqlTotal, "Data_Base", kDireta, em<&W::DS_Total>, "DS_Total"},
    {em<&W::Q_OrdemVenda>, "Q_OrdemVenda", kSqlOrdemVenda, "Data_Base", kDireta, em<&W::DS_OrdemVenda>,
     "DS_OrdemVenda"},
    {em<&W::Q_InvoiceEnvioBanco>, "Q_InvoiceEnvioBanco", kSqlInvoiceEnvioBanco, "Data_Base", kCache,
     em<&W::DS_InvoiceEnvioBanco>, "DS_InvoiceEnvioBanco", "Upd_InvoiceEnvioBanco",
     em<&W::Upd_InvoiceEnvioBanco>},
    {em<&W::Q_PedidosGerados>, "Q_PedidosGerados", kSqlPedidosGerados, "Data_Base", kDireta,
     em<&W::DS_PedidosGerados>, "DS_PedidosGerados"},
    {em<&W::Q_TipoExportacao>, "Q_TipoExportacao", kSqlTipoExportacao, "Data_Base", kDireta,
     em<&W::DS_TipoExportacao>, "DS_TipoExportacao"},
    {em<&W::Q_Proforma>, "Q_Proforma", kSqlProforma},
    // "Contrato de Câmbio"
    {em<&W::Q_Adiantamento>, "Q_Adiantamento", kSqlAdiantamento.c_str(), "Data_Base", kCache,
     em<&W::DS_Adiantamento>, "DS_Adiantamento", "Upd_Adiantamento", em<&W::Upd_Adiantamento>},
    {em<&W::Q_Aplicacao>, "Q_Aplicacao", kSqlAplicacao.c_str(), "Data_Base", kCache, em<&W::DS_Aplicacao>,
     "DS_Aplicacao", "Upd_Aplicacao", em<&W::Upd_Aplicacao>},
    // "Histórico" and "Despesas"
    {em<&W::Q_OrdemVendaHistorico>, "Q_OrdemVendaHistorico", kSqlOrdemVendaHistorico, "Data_Base", kCache,
     em<&W::DS_OrdemVendaHistorico>, "DS_OrdemVendaHistorico", "Upd_OrdemVendaHistorico",
     em<&W::Upd_OrdemVendaHistorico>},
    {em<&W::Q_DespesasPrevisao>, "Q_DespesasPrevisao", kSqlDespesasPrevisao, "Data_Base", kCache,
     em<&W::DS_DespesasPrevisao>, "DS_DespesasPrevisao", "UPD_DespesasPrevisao",
     em<&W::UPD_DespesasPrevisao>},
    {em<&W::Q_NotasDespesa>, "Q_NotasDespesa", kSqlNotasDespesa, "Data_Base", kDireta,
     em<&W::DS_NotasDespesa>, "DS_NotasDespesa"},
    {em<&W::Q_Despesas>, "Q_Despesas", kSqlDespesas, "Data_Base", kDireta, em<&W::DS_Despesas>,
     "DS_Despesas"},
};

// ---- tabs and controls (bound ones edit the invoice row the order window hands over) ----------

const Aba<W> kAbas[] = {
    {em<&W::TabSheet1>, "TabSheet1", "PageControl1", "Geral"},
    {em<&W::TabSheet2>, "TabSheet2", "PageControl1", "Comissão"},
    {em<&W::TabSheet3>, "TabSheet3", "PageControl1", "Envio de Documentos"},
    {em<&W::TabSheet4>, "TabSheet4", "PageControl1", "Pedidos Gerados"},
    {em<&W::TabSheet5>, "TabSheet5", "PageControl1", "Contrato de Câmbio"},
    {em<&W::TabSheet6>, "TabSheet6", "PageControl1", "Histórico"},
    {em<&W::TabSheet7>, "TabSheet7", "PageControl1", "Despesas"},
    {em<&W::tsDespesasPrevistas>, "tsDespesasPrevistas", "PageControl2", "Despesas Previstas"},
    {em<&W::tsDespesasRealizadas>, "tsDespesasRealizadas", "PageControl2", "Despesas Realizadas"},
    {em<&W::tsResumoDespesas>, "tsResumoDespesas", "PageControl2", "Resumo Despesas"},
};

const Controle<W> kControles[] = {
    // The grids' pop-up menus.
    {em<&W::PopHistorico>, "PopHistorico"},
    {em<&W::PopupMenuAdiantamento>, "PopupMenuAdiantamento"},
    {em<&W::PopupMenuAplicacao>, "PopupMenuAplicacao"},
    {em<&W::PageControl1>, "PageControl1", "", "", "", "", kCliente},
    // "Geral"
    {em<&W::lbNumeroReserva>, "lbNumeroReserva", "TabSheet1", "No. Reserva"},
    {em<&W::DBEdit1>, "DBEdit1", "TabSheet1", "", "NUMERO_RESERVA"},
    {em<&W::lbNavio>, "lbNavio", "TabSheet1", "Navio"},
    {em<&W::DBEdit2>, "DBEdit2", "TabSheet1", "", "NOME_NAVIO"},
    {em<&W::lbNumeroBL>, "lbNumeroBL", "TabSheet1", "Número BL"},
    {em<&W::DBEdit4>, "DBEdit4", "TabSheet1", "", "NUMERO_BL"},
    {em<&W::lbDataBL>, "lbDataBL", "TabSheet1", "Data BL"},
    {em<&W::cxDBDateEdit1>, "cxDBDateEdit1", "TabSheet1", "", "DATA_BL"},
    {em<&W::lbInvoice>, "lbInvoice", "TabSheet1", "Invoice"},
    {em<&W::DBEdit3>, "DBEdit3", "TabSheet1", "", "NUMERO_INVOICE"},
    {em<&W::lbDeadLineCarga>, "lbDeadLineCarga", "TabSheet1", "Dead Line Carga"},
    {em<&W::cxDBDateEdit2>, "cxDBDateEdit2", "TabSheet1", "", "DEAD_LINE_CARGA"},
    {em<&W::lbDeadLineDraft>, "lbDeadLineDraft", "TabSheet1", "Dead Line Draft"},
    {em<&W::cxDBDateEdit3>, "cxDBDateEdit3", "TabSheet1", "", "DEAD_LINE_DRAFT"},
    {em<&W::lbExpectativaSaida>, "lbExpectativaSaida", "TabSheet1", "Expectativa Saída"},
    {em<&W::cxDBDateEdit4>, "cxDBDateEdit4", "TabSheet1", "", "DATA_EXPECTATIVA_SAIDA"},
    {em<&W::lbExpectativaChegada>, "lbExpectativaChegada", "TabSheet1", "Expectativa Chegada"},
    {em<&W::cxDBDateEdit5>, "cxDBDateEdit5", "TabSheet1", "", "DATA_EXPECTATIVA_CHEGADA"},
    {em<&W::lbDataDocs>, "lbDataDocs", "TabSheet1", "Data Doc`s"},
    {em<&W::cxDBDateEdit6>, "cxDBDateEdit6", "TabSheet1", "", "DATA_ENTREGA_DOCUMENTO"},
    {em<&W::lbValorPrevisto>, "lbValorPrevisto", "TabSheet1", "Valor Previsto"},
    {em<&W::DBEdit5>, "DBEdit5", "TabSheet1", "", "VALOR_PREVISTO"},
    {.membro = em<&W::cxDBRadioGroup1>,
     .nome = "cxDBRadioGroup1",
     .pai = "TabSheet1",
     .titulo = "Modo de Transporte",
     .campo = "MODO_TRANSPORTE",
     .opcoes = {{"Marítimo", "M"}, {"Aéreo", "A"}, {"Rodoviário", "R"}},
     .colunas = 3},
    {em<&W::lbCompanhia>, "lbCompanhia", "TabSheet1", "Companhia"},
    {em<&W::DBEdit6>, "DBEdit6", "TabSheet1", "", "ID_COMPANHIA_TRANSPORTE"},
    {em<&W::SpeedButton1>, "SpeedButton1", "TabSheet1", "", "", "Companhia"},
    {em<&W::DBText1>, "DBText1", "TabSheet1", "", "COMPANHIA_TRANSPORTE"},
    {em<&W::lbPortoOrigem>, "lbPortoOrigem", "TabSheet1", "Porto Origem"},
    {em<&W::DBEdit7>, "DBEdit7", "TabSheet1", "", "PORTO_ORIGEM"},
    {em<&W::SpeedButton2>, "SpeedButton2", "TabSheet1", "", "", "Porto Origem"},
    {em<&W::DBText2>, "DBText2", "TabSheet1", "", "DESC_PORTO_ORIGEM"},
    {em<&W::lbPortoDestino>, "lbPortoDestino", "TabSheet1", "Porto Destino"},
    {em<&W::DBEdit8>, "DBEdit8", "TabSheet1", "", "PORTO_DESTINO"},
    {em<&W::SpeedButton3>, "SpeedButton3", "TabSheet1", "", "", "Porto Destino"},
    {em<&W::DBText3>, "DBText3", "TabSheet1", "", "DESC_PORTO_DESTINO"},
    {em<&W::lbDespachante>, "lbDespachante", "TabSheet1", "Despachante"},
    {em<&W::DBEdit9>, "DBEdit9", "TabSheet1", "", "CODIGO_DESPACHANTE"},
    {em<&W::b_despachante>, "b_despachante", "TabSheet1", "", "", "Despachante"},
    {em<&W::DBText4>, "DBText4", "TabSheet1", "", "RAZAO_SOCIAL_DESPACHANTE"},
    {em<&W::lbEmpresaFaturamento>, "lbEmpresaFaturamento", "TabSheet1", "Empresa Faturamento"},
    {em<&W::DBEdit10>, "DBEdit10", "TabSheet1", "", "CODIGO_EMPRESA_FATURAMENTO"},
    {em<&W::SpeedButton4>, "SpeedButton4", "TabSheet1", "", "", "Empresa Faturamento"},
    {em<&W::DBText5>, "DBText5", "TabSheet1", "", "DESC_EMPRESA_FATURAMENTO"},
    {em<&W::lbSituacao>, "lbSituacao", "TabSheet1", "Situação Invoice"},
    {em<&W::DBText6>, "DBText6", "TabSheet1", "", "DESCRICAO_SITUACAO"},
    {em<&W::lbObservacao>, "lbObservacao", "TabSheet1", "Observações"},
    {em<&W::DBMemo1>, "DBMemo1", "TabSheet1", "", "OBSERVACAO"},
    {em<&W::GroupBoxDeclaracao>, "GroupBoxDeclaracao", "TabSheet1", "Declaração Exportação"},
    {so<TLabel>, "lbNumeroDE", "GroupBoxDeclaracao", "Número DE"},
    {em<&W::DBEdit11>, "DBEdit11", "GroupBoxDeclaracao", "", "NUMERO_DECLARACAO_EXP"},
    {so<TLabel>, "lbTipoExportacao", "GroupBoxDeclaracao", "Tipo Exportação"},
    {.membro = em<&W::cxDBLookupComboBox1>,
     .nome = "cxDBLookupComboBox1",
     .pai = "GroupBoxDeclaracao",
     .campo = "TIPO_DECLARACAO_EXP",
     .lista = "DS_TipoExportacao",
     .chave = "Código",
     .exibe = "Descrição"},
    {so<TLabel>, "lbDataDE", "GroupBoxDeclaracao", "Data DE"},
    {em<&W::cxDBDateEdit7>, "cxDBDateEdit7", "GroupBoxDeclaracao", "", "DATA_DECLARACAO_EXP"},
    {so<TLabel>, "lbDataAverbacao", "GroupBoxDeclaracao", "Data Averbação"},
    {em<&W::cxDBDateEdit8>, "cxDBDateEdit8", "GroupBoxDeclaracao", "", "DATA_AVERBACAO_SD"},
    {so<TLabel>, "lbNumeroRUC", "GroupBoxDeclaracao", "Número RUC"},
    {em<&W::DBEdit15>, "DBEdit15", "GroupBoxDeclaracao", "", "NUMERO_RUC"},
    {em<&W::lbFrete>, "lbFrete", "TabSheet1", "Frete"},
    {em<&W::DBText7>, "DBText7", "TabSheet1", "", "VALOR_FRETE"},
    {em<&W::lbValorMoedaVenda>, "lbValorMoedaVenda", "TabSheet1", "Invoice"},
    {em<&W::DBText8>, "DBText8", "TabSheet1", "", "VALOR_MOEDA_VENDA"},
    {em<&W::GroupBoxTotais>, "GroupBoxTotais", "TabSheet1"},
    {so<TLabel>, "lbAdiantamento", "GroupBoxTotais", "Adiantamento"},
    {em<&W::DBTextAdiantamento>, "DBTextAdiantamento", "GroupBoxTotais", "", "VALOR_ADIANTAMENTO", "", 0,
     "DS_Total"},
    {so<TLabel>, "lbValorLiquido", "GroupBoxTotais", "Valor Líquido"},
    {em<&W::DBTextValorLiquido>, "DBTextValorLiquido", "GroupBoxTotais", "", "VALOR_LIQUIDO", "", 0,
     "DS_Total"},
    {so<TLabel>, "lbComissao", "GroupBoxTotais", "Comissão"},
    {em<&W::DBTextComissao>, "DBTextComissao", "GroupBoxTotais", "", "VALOR_COMISSAO", "", 0, "DS_Total"},
    {so<TLabel>, "lbValorTotal", "GroupBoxTotais", "Valor Total"},
    {em<&W::DBTextValorTotal>, "DBTextValorTotal", "GroupBoxTotais", "", "VALOR_TOTAL", "", 0, "DS_Total"},
    {so<TLabel>, "lbSaldo", "GroupBoxTotais", "Saldo a Aplicar"},
    {em<&W::DBTextSaldo>, "DBTextSaldo", "GroupBoxTotais", "", "VALOR_SALDO", "", 0, "DS_Total"},
    {em<&W::GroupBoxOrdemVenda>, "GroupBoxOrdemVenda", "TabSheet1", "Dados da Ordem de Venda"},
    {so<TLabel>, "lbOrdemVenda", "GroupBoxOrdemVenda", "N°"},
    {em<&W::DBTextOrdemVenda>, "DBTextOrdemVenda", "GroupBoxOrdemVenda", "", "ID_ORDEM_VENDA", "", 0,
     "DS_OrdemVenda"},
    {so<TLabel>, "lbDescricao", "GroupBoxOrdemVenda", "Descrição"},
    {em<&W::DBTextDescricao>, "DBTextDescricao", "GroupBoxOrdemVenda", "", "DESCRICAO", "", 0,
     "DS_OrdemVenda"},
    {so<TLabel>, "lbEmpresa", "GroupBoxOrdemVenda", "Empresa"},
    {em<&W::DBTextEmpresa>, "DBTextEmpresa", "GroupBoxOrdemVenda", "", "EMPRESA", "", 0, "DS_OrdemVenda"},
    {so<TLabel>, "lbReferenciaFrigorifico", "GroupBoxOrdemVenda", "N° Ref. Frigorífico"},
    {em<&W::DBTextReferenciaFrigorifico>, "DBTextReferenciaFrigorifico", "GroupBoxOrdemVenda", "",
     "NUMERO_REFERENCIA_FRIGORIFICO", "", 0, "DS_OrdemVenda"},
    {so<TLabel>, "lbReferenciaCliente", "GroupBoxOrdemVenda", "N° Ref. Cliente"},
    {em<&W::DBTextReferenciaCliente>, "DBTextReferenciaCliente", "GroupBoxOrdemVenda", "",
     "NUMERO_REFERENCIA_CLIENTE", "", 0, "DS_OrdemVenda"},
    {so<TLabel>, "lbShippingMarks", "GroupBoxOrdemVenda", "Shipping Marks"},
    {em<&W::DBTextShippingMarks>, "DBTextShippingMarks", "GroupBoxOrdemVenda", "", "SHIPPING_MARKS", "", 0,
     "DS_OrdemVenda"},
    // "Comissão"
    {.membro = em<&W::RadioGroupTipoComissao>,
     .nome = "RadioGroupTipoComissao",
     .pai = "TabSheet2",
     .titulo = "Tipo",
     .campo = "TIPO_COMISSAO",
     .opcoes = {{"Conta Gráfica", "G"},
                {"Remeter", "R"},
                {"Sem Comissão", "S"},
                {"Pago em Território Nacional", "P"},
                {"Deduzido da Fatura", "D"}}},
    {em<&W::lbPercentual>, "lbPercentual", "TabSheet2", "Percentual"},
    {em<&W::DBEdit13>, "DBEdit13", "TabSheet2", "", "PERCENTUAL_COMISSAO"},
    {em<&W::lbDadosBanco>, "lbDadosBanco", "TabSheet2", "Dados Bancários"},
    {em<&W::DBMemo2>, "DBMemo2", "TabSheet2", "", "DADOS_BANCO_COMISSAO"},
    {em<&W::lbAgente>, "lbAgente", "TabSheet2", "Comag"},
    {em<&W::DBEdit14>, "DBEdit14", "TabSheet2", "", "CODIGO_AGENTE"},
    {em<&W::b_agente_comissao>, "b_agente_comissao", "TabSheet2", "", "", "Comag"},
    {em<&W::DBText9>, "DBText9", "TabSheet2", "", "RAZAO_SOCIAL"},
    // "Envio de Documentos"
    {.membro = em<&W::cxGridEnvioBanco>, .nome = "cxGridEnvioBanco", .pai = "TabSheet3", .menu = "PopupMenu2"},
    {em<&W::b_adiciona>, "b_adiciona", "TabSheet3", "", "", "Inclui Item"},
    {em<&W::b_exclui>, "b_exclui", "TabSheet3", "", "", "Exclui Item"},
    // "Pedidos Gerados"
    {em<&W::cxGridPedidosGerados>, "cxGridPedidosGerados", "TabSheet4"},
    // "Contrato de Câmbio"
    {.membro = em<&W::lbAdiantamentos>,
     .nome = "lbAdiantamentos",
     .pai = "TabSheet5",
     .titulo = "A&diantamentos Contrato Câmbio",
     .foco = "cxGridAdiantamento"},
    {em<&W::pnlAdiantamento>, "pnlAdiantamento", "TabSheet5"},
    {em<&W::btnIncluirAdiantamentoContrato>, "btnIncluirAdiantamentoContrato", "pnlAdiantamento", "", "",
     "Inclui Item"},
    {em<&W::btnExcluirAdiantamentoContrato>, "btnExcluirAdiantamentoContrato", "pnlAdiantamento", "", "",
     "Exclui Item"},
    {em<&W::btnAlteraAdiantamentoContrato>, "btnAlteraAdiantamentoContrato", "pnlAdiantamento", "", "",
     "Altera Item"},
    {.membro = em<&W::cxGridAdiantamento>,
     .nome = "cxGridAdiantamento",
     .pai = "TabSheet5",
     .menu = "PopupMenuAdiantamento"},
    {.membro = em<&W::lbAplicacoes>,
     .nome = "lbAplicacoes",
     .pai = "TabSheet5",
     .titulo = "&Aplicações Contrato Câmbio",
     .foco = "cxGridAplicacao"},
    {em<&W::pnlAplicacao>, "pnlAplicacao", "TabSheet5"},
    {em<&W::btnIncluirAplicacoesContrato>, "btnIncluirAplicacoesContrato", "pnlAplicacao", "", "",
     "Inclui Item"},
    {em<&W::btnExcluirAplicacoesContrato>, "btnExcluirAplicacoesContrato", "pnlAplicacao", "", "",
     "Exclui Item"},
    {em<&W::btnAlterarAplicacoesContrato>, "btnAlterarAplicacoesContrato", "pnlAplicacao", "", "",
     "Altera Item"},
    {.membro = em<&W::cxGridAplicacao>, .nome = "cxGridAplicacao", .pai = "TabSheet5", .menu = "PopupMenuAplicacao"},
    // "Histórico"
    {em<&W::lbDataAprovacao>, "lbDataAprovacao", "TabSheet6", "Data Aprovação"},
    {em<&W::cxDBDateEdit9>, "cxDBDateEdit9", "TabSheet6", "", "DATA_APROVACAO_DOCUMENTO"},
    {em<&W::lbDataAssinatura>, "lbDataAssinatura", "TabSheet6", "Data Assinatura"},
    {em<&W::cxDBDateEdit10>, "cxDBDateEdit10", "TabSheet6", "", "DATA_ASSINATURA_DOCUMENTO"},
    {em<&W::b_Add_Documento>, "b_Add_Documento", "TabSheet6", "", "", "Inclui Item"},
    {em<&W::b_exl_Documento>, "b_exl_Documento", "TabSheet6", "", "", "Exclui Item"},
    {em<&W::b_mod_Documento>, "b_mod_Documento", "TabSheet6", "", "", "Altera Item"},
    {.membro = em<&W::cxGridHistorico>, .nome = "cxGridHistorico", .pai = "TabSheet6", .menu = "PopHistorico"},
    // "Despesas"
    {em<&W::PageControl2>, "PageControl2", "TabSheet7", "", "", "", kCliente},
    {em<&W::btnInserirDespesasPrevisao>, "btnInserirDespesasPrevisao", "tsDespesasPrevistas", "", "",
     "Inclui Item"},
    {em<&W::btnExcluirDespesasPrevisao>, "btnExcluirDespesasPrevisao", "tsDespesasPrevistas", "", "",
     "Exclui Item"},
    {em<&W::btnAlterarDespesasPrevisao>, "btnAlterarDespesasPrevisao", "tsDespesasPrevistas", "", "",
     "Altera Item"},
    {em<&W::grdDespesasPrevisao>, "grdDespesasPrevisao", "tsDespesasPrevistas"},
    {em<&W::grdNotasDespesa>, "grdNotasDespesa", "tsDespesasRealizadas"},
    {em<&W::cxGridResumoDespesas>, "cxGridResumoDespesas", "tsResumoDespesas"},
};

const Item<W> kItens[] = {
    {em<&W::Novo2>, "Novo2", "PopHistorico", "&Novo", "Ins"},
    {em<&W::Alterar1>, "Alterar1", "PopHistorico", "&Alterar"},
    {em<&W::Excluir1>, "Excluir1", "PopHistorico", "&Excluir", "Ctrl+S"},
    {em<&W::N2>, "N2", "PopHistorico", "-"},
    {em<&W::Sair2>, "Sair2", "PopHistorico", "&Sair", "Esc"},
    {em<&W::IncluirAdiantamento1>, "IncluirAdiantamento1", "PopupMenuAdiantamento", "Adiciona", "Ins"},
    {em<&W::ExcluirAdiantamento1>, "ExcluirAdiantamento1", "PopupMenuAdiantamento", "Exclui", "Ctrl+Del"},
    {em<&W::IncluirAplicacao1>, "IncluirAplicacao1", "PopupMenuAplicacao", "Adiciona", "Ins"},
    {em<&W::ExcluirAplicacao1>, "ExcluirAplicacao1", "PopupMenuAplicacao", "Exclui", "Ctrl+Del"},
};

// ---- grids ------------------------------------------------------------------------------------

constexpr unsigned kSomenteLeitura = kSemEditar | kSemIncluir | kSemExcluir;

const Visao<W> kVisoes[] = {
    {em<&W::DTVInvoiceEnvioBanco>, "DTVInvoiceEnvioBanco", "cxGridEnvioBanco", "DS_InvoiceEnvioBanco",
     kLinhaNova | kExcluiSemConfirmar, "ID_INVOICE_ENVIO_BANCO", "Clique aqui para incluir um novo registro"},
    {.membro = em<&W::DBBTVPedidosGerados>,
     .nome = "DBBTVPedidosGerados",
     .grade = "cxGridPedidosGerados",
     .fonte = "DS_PedidosGerados",
     .marcas = kSomenteLeitura,
     .bandas = {"", "Expedido"}},
    {em<&W::DTVAdiantamento>, "DTVAdiantamento", "cxGridAdiantamento", "DS_Adiantamento",
     kRodape | kExcluiSemConfirmar | kEnterProximaCelula, "ID_MOVIMENTO_CONTRATO_CAMBIO",
     "Clique aqui para incluir um novo Registro"},
    {em<&W::DTVAplicacao>, "DTVAplicacao", "cxGridAplicacao", "DS_Aplicacao",
     kRodape | kExcluiSemConfirmar | kEnterProximaCelula, "ID_MOVIMENTO_CONTRATO_CAMBIO",
     "Clique aqui para incluir um novo Registro"},
    {em<&W::DBTVHistoricoInvoice>, "DBTVHistoricoInvoice", "cxGridHistorico", "DS_OrdemVendaHistorico",
     kSomenteLeitura, "ID_ORDEM_VENDA_HISTORICO"},
    {em<&W::grdDespesasPrevisaoDBTableView1>, "grdDespesasPrevisaoDBTableView1", "grdDespesasPrevisao",
     "DS_DespesasPrevisao", kSomenteLeitura | kRodape, "ID_INVOICE_DESPESA_PREVISAO"},
    {em<&W::grdNotasDespesaDBTableView1>, "grdNotasDespesaDBTableView1", "grdNotasDespesa", "DS_NotasDespesa",
     kSomenteLeitura | kRodape},
    {em<&W::cxGridDBResumoDespesas>, "cxGridDBResumoDespesas", "cxGridResumoDespesas", "DS_Despesas",
     kSomenteLeitura | kRodape},
};

// Shown, never typed: the editor stays read-only also when the edit permission opens the columns.
constexpr unsigned kSomenteExibe = kSemEdicao | kEditorSoLeitura;

using Col = TcxGridDBColumn;
using Banda = TcxGridDBBandedColumn;

const Coluna<W> kColunas[] = {
    {em<&W::DTVInvoiceEnvioBancoNUMERO_COURRIER>, "DTVInvoiceEnvioBanco", "NUMERO_COURRIER", "No. Courrier"},
    {em<&W::DTVInvoiceEnvioBancoDETALHES>, "DTVInvoiceEnvioBanco", "DETALHES", "Detalhes"},
    // Grouped by container, packing list and order; the shipped figures in their band.
    {.membro = so<Banda>,
     .visao = "DBBTVPedidosGerados",
     .campo = "NUMERO_CONTAINER",
     .titulo = "Container",
     .grupo = 0},
    {.membro = so<Banda>,
     .visao = "DBBTVPedidosGerados",
     .campo = "SEQUENCIAL_ROMANEIO",
     .titulo = "Romaneio",
     .grupo = 1},
    {.membro = so<Banda>,
     .visao = "DBBTVPedidosGerados",
     .campo = "SEQUENCIAL_PEDIDO",
     .titulo = "Pedido",
     .grupo = 2},
    {so<Banda>, "DBBTVPedidosGerados", "NOTA_SAIDA", "NF"},
    {so<Banda>, "DBBTVPedidosGerados", "DATA_EMISSAO", "Data Emissão Ped"},
    {so<Banda>, "DBBTVPedidosGerados", "CODIGO_EMPRESA", "Empresa"},
    {so<Banda>, "DBBTVPedidosGerados", "CODIGO_CLIENTE", "Cliente"},
    {so<Banda>, "DBBTVPedidosGerados", "RAZAO_SOCIAL_CLIENTE", "Razão Social Cliente"},
    {so<Banda>, "DBBTVPedidosGerados", "CODIGO_REPRESENTANTE", "Agente"},
    {so<Banda>, "DBBTVPedidosGerados", "RAZAO_SOCIAL_AGENTE", "Razão Social Agente"},
    {so<Banda>, "DBBTVPedidosGerados", "CODIGO_PRODUTO", "Produto"},
    {so<Banda>, "DBBTVPedidosGerados", "DESCRICAO_PRODUTO", "Descrição Produto"},
    {so<Banda>, "DBBTVPedidosGerados", "UNIDADE", "Und"},
    {so<Banda>, "DBBTVPedidosGerados", "QUANTIDADE", "Qtd"},
    {.membro = so<Banda>,
     .visao = "DBBTVPedidosGerados",
     .campo = "QUANTIDADE_EXPEDIDA",
     .titulo = "Qtd",
     .nome = "DBBTVPedidosGeradosQUANTIDADE_EXPEDIDA_EXP",
     .banda = 1},
    {.membro = so<Banda>,
     .visao = "DBBTVPedidosGerados",
     .campo = "PESO",
     .titulo = "Peso",
     .nome = "DBBTVPedidosGeradosPESO_EXP",
     .banda = 1},
    // "Contrato de Câmbio"
    {em<&W::DTVAdiantamentoDATA_MOVIMENTO>, "DTVAdiantamento", "DATA_MOVIMENTO", "Data", 0, kColunaNormal,
     kDataCx},
    {em<&W::DTVAdiantamentoCODIGO_BANCO>, "DTVAdiantamento", "CODIGO_BANCO", "Banco", 0, kColunaNormal,
     kBotao},
    {em<&W::DTVAdiantamentoNOME_BANCO>, "DTVAdiantamento", "NOME_BANCO", "Nome", 0, kSomenteExibe},
    {em<&W::DTVAdiantamentoNUMERO_CONTRATO>, "DTVAdiantamento", "NUMERO_CONTRATO", "Contrato Câmbio", 0,
     kColunaNormal, kBotao},
    {.membro = em<&W::DTVAdiantamentoVALOR>,
     .visao = "DTVAdiantamento",
     .campo = "VALOR",
     .titulo = "Valor",
     .marcas = kSomaVisao,
     .editor = kMoeda,
     .formato = ",0.00;(,0.00)",
     .rodape = ",0.00"},
    {em<&W::DTVAdiantamentoOBSERVACAO>, "DTVAdiantamento", "OBSERVACAO", "Observação", 0, kColunaNormal,
     kMemoPopup},
    {em<&W::DTVAplicacaoDATA_MOVIMENTO>, "DTVAplicacao", "DATA_MOVIMENTO", "Data", 0, kColunaNormal, kDataCx},
    {em<&W::DTVAplicacaoCODIGO_BANCO>, "DTVAplicacao", "CODIGO_BANCO", "Banco", 0, kColunaNormal, kBotao},
    {em<&W::DTVAplicacaoNOME_BANCO>, "DTVAplicacao", "NOME_BANCO", "Nome", 0, kSomenteExibe},
    {em<&W::DTVAplicacaoNUMERO_CONTRATO>, "DTVAplicacao", "NUMERO_CONTRATO", "Contrato Câmbio", 0,
     kColunaNormal, kBotao},
    {em<&W::DTVAplicacaoVALOR_TAXA>, "DTVAplicacao", "VALOR_TAXA", "Taxa", 0, kSomenteExibe},
    {.membro = em<&W::DTVAplicacaoVALOR>,
     .visao = "DTVAplicacao",
     .campo = "VALOR",
     .titulo = "Valor",
     .marcas = kSomaVisao,
     .editor = kMoeda,
     .formato = ",0.00;(,0.00)",
     .rodape = ",0.00"},
    {.membro = em<&W::DTVAplicacaoVALOR_REAIS>,
     .visao = "DTVAplicacao",
     .campo = "VALOR_REAIS",
     .titulo = "Valor (R$)",
     .marcas = kSomenteExibe | kSomaVisao,
     .rodape = ",0.00"},
    {em<&W::DTVAplicacaoOBSERVACAO>, "DTVAplicacao", "OBSERVACAO", "Observação", 0, kColunaNormal, kMemoCx},
    // "Histórico"
    {so<Col>, "DBTVHistoricoInvoice", "DATA", "Data"},
    {so<Col>, "DBTVHistoricoInvoice", "DESCRICAO_SITUACAO", "Situação"},
    {so<Col>, "DBTVHistoricoInvoice", "DESCRICAO", "Descrição", 0, kColunaNormal, kMemoCx},
    {so<Col>, "DBTVHistoricoInvoice", "DATA_CRIACAO", "Data Criação"},
    {so<Col>, "DBTVHistoricoInvoice", "USUARIO_CRIACAO", "Usuário Criação"},
    {so<Col>, "DBTVHistoricoInvoice", "DATA_ALTERACAO", "Data Alteração"},
    {so<Col>, "DBTVHistoricoInvoice", "USUARIO_ALTERACAO", "Usuário Alteração"},
    // "Despesas": each grid grouped by the account (its code, " - " and its description).
    {.membro = so<Col>,
     .visao = "grdDespesasPrevisaoDBTableView1",
     .campo = "CONTA_CONTABIL",
     .titulo = "Conta Contábil",
     .grupo = 0},
    {so<Col>, "grdDespesasPrevisaoDBTableView1", "RAZAO_SOCIAL", "Empresa"},
    {so<Col>, "grdDespesasPrevisaoDBTableView1", "DATA_PREVISAO", "Data Prevista"},
    {.membro = so<Col>,
     .visao = "grdDespesasPrevisaoDBTableView1",
     .campo = "VALOR",
     .titulo = "Valor",
     .marcas = kSoma,
     .rodape = "0.00"},
    {.membro = so<Col>,
     .visao = "grdNotasDespesaDBTableView1",
     .campo = "CONTA_CONTABIL",
     .titulo = "Conta Contábil",
     .grupo = 0},
    {so<Col>, "grdNotasDespesaDBTableView1", "CODIGO_EMPRESA", "Empresa"},
    {so<Col>, "grdNotasDespesaDBTableView1", "NOTA_ENTRADA", "Nota Entrada"},
    {so<Col>, "grdNotasDespesaDBTableView1", "DATA_ENTRADA", "Data Entrada"},
    {so<Col>, "grdNotasDespesaDBTableView1", "RAZAO_SOCIAL", "Fornecedor"},
    {.membro = so<Col>,
     .visao = "grdNotasDespesaDBTableView1",
     .campo = "VALOR",
     .titulo = "Valor",
     .marcas = kSoma,
     .rodape = "0.00"},
    {.membro = so<Col>,
     .visao = "cxGridDBResumoDespesas",
     .campo = "CONTA_CONTABIL",
     .titulo = "Conta Contábil",
     .grupo = 0},
    {.membro = so<Col>,
     .visao = "cxGridDBResumoDespesas",
     .campo = "PREVISTO",
     .titulo = "Valor Previsto",
     .marcas = kSoma,
     .rodape = "0.00"},
    {.membro = so<Col>,
     .visao = "cxGridDBResumoDespesas",
     .campo = "REALIZADO",
     .titulo = "Valor Realizado",
     .marcas = kSoma,
     .rodape = "0.00"},
    {.membro = em<&W::cxGridDBResumoDespesasDIFERENCA>,
     .visao = "cxGridDBResumoDespesas",
     .campo = "DIFERENCA",
     .titulo = "Diferença",
     .marcas = kSoma,
     .rodape = "0.00"},
};

// ---- event bindings ---------------------------------------------------------------------------

using PropsBotao = TcxButtonEditProperties;
using PropsEditor = TcxCustomEditProperties;
using VisaoGrade = TcxCustomGridTableView;

const Evento<W> kEventos[] = {
    {"", ao<&TCustomForm::OnCreate, &W::FormCreate>},
    {"", ao<&TCustomForm::OnShow, &W::FormShow>},
    {"", ao<&TCustomForm::OnActivate, &W::FormActivate>},
    {"", ao<&TCustomForm::OnClose, &W::FormClose>},
    {"B_Novo", Clique<&W::B_NovoClick>},
    {"B_Grava", Clique<&W::B_GravaClick>},
    {"B_Sair", Clique<&W::B_SairClick>},
    {"Q_Total", ao<&TDataSet::AfterOpen, &W::Q_TotalAfterOpen>},
    {"Q_InvoiceEnvioBanco", ao<&TDataSet::AfterInsert, &W::Q_InvoiceEnvioBancoAfterInsert>},
    {"Q_InvoiceEnvioBanco", ao<&TDataSet::AfterPost, &W::Q_InvoiceEnvioBancoAfterPost>},
    {"Q_InvoiceEnvioBanco", ao<&TDataSet::AfterDelete, &W::Q_InvoiceEnvioBancoAfterDelete>},
    {"Q_PedidosGerados", ao<&TDataSet::AfterOpen, &W::Q_PedidosGeradosAfterOpen>},
    {"PageControl1", ao<&TPageControl::OnChange, &W::PageControl1Change>},
    // "Geral" and "Comissão"
    {"cxDBRadioGroup1", Clique<&W::cxDBRadioGroup1Click>},
    {"DBEdit6", Saida<&W::DBEdit6Exit>},
    {"DBEdit6", TeclaBaixa<&W::CodigoKeyDown>},
    {"SpeedButton1", Clique<&W::SpeedButton1Click>},
    {"DBEdit7", Saida<&W::DBEdit7Exit>},
    {"DBEdit7", TeclaBaixa<&W::CodigoKeyDown>},
    {"SpeedButton2", Clique<&W::SpeedButton2Click>},
    {"DBEdit8", Saida<&W::DBEdit8Exit>},
    {"DBEdit8", TeclaBaixa<&W::CodigoKeyDown>},
    {"SpeedButton3", Clique<&W::SpeedButton3Click>},
    {"DBEdit9", Saida<&W::DBEdit9Exit>},
    {"DBEdit9", TeclaBaixa<&W::CodigoKeyDown>},
    {"b_despachante", Clique<&W::b_despachanteClick>},
    {"DBEdit10", Saida<&W::DBEdit10Exit>},
    {"DBEdit10", TeclaBaixa<&W::CodigoKeyDown>},
    {"SpeedButton4", Clique<&W::SpeedButton4Click>},
    {"RadioGroupTipoComissao", ao<&PropsEditor::OnChange, &W::RadioGroupTipoComissaoPropertiesChange>},
    {"DBEdit14", Saida<&W::DBEdit14Exit>},
    {"DBEdit14", TeclaBaixa<&W::CodigoKeyDown>},
    {"b_agente_comissao", Clique<&W::b_agente_comissaoClick>},
    // "Envio de Documentos": the buttons and the grid menu's entries
    {"b_adiciona", Clique<&W::b_adicionaClick>},
    {"b_exclui", Clique<&W::b_excluiClick>},
    {"Adiciona1", CliqueMenu<&W::b_adicionaClick>},
    {"Exclui1", CliqueMenu<&W::b_excluiClick>},
    // "Contrato de Câmbio"
    {"Q_Adiantamento", ao<&TDataSet::AfterOpen, &W::Q_AdiantamentoAfterOpen>},
    {"Q_Adiantamento", ao<&TDataSet::AfterInsert, &W::Q_AdiantamentoAfterInsert>},
    {"Q_Adiantamento", ao<&TDataSet::BeforePost, &W::Q_AdiantamentoBeforePost>},
    {"Q_Adiantamento", ao<&TDataSet::AfterPost, &W::Q_AdiantamentoAfterPost>},
    {"Q_Adiantamento", ao<&TDataSet::AfterDelete, &W::Q_AdiantamentoAfterDelete>},
    {"Q_Aplicacao", ao<&TDataSet::AfterOpen, &W::Q_AplicacaoAfterOpen>},
    {"Q_Aplicacao", ao<&TDataSet::AfterInsert, &W::Q_AplicacaoAfterInsert>},
    {"Q_Aplicacao", ao<&TDataSet::BeforePost, &W::Q_AplicacaoBeforePost>},
    {"Q_Aplicacao", ao<&TDataSet::AfterPost, &W::Q_AplicacaoAfterPost>},
    {"Q_Aplicacao", ao<&TDataSet::AfterDelete, &W::Q_AplicacaoAfterDelete>},
    {"btnIncluirAdiantamentoContrato", Clique<&W::btnIncluirAdiantamentoContratoClick>},
    {"btnExcluirAdiantamentoContrato", Clique<&W::btnExcluirAdiantamentoContratoClick>},
    {"btnAlteraAdiantamentoContrato", Clique<&W::btnAlteraAdiantamentoContratoClick>},
    {"btnIncluirAplicacoesContrato", Clique<&W::btnIncluirAplicacoesContratoClick>},
    {"btnExcluirAplicacoesContrato", Clique<&W::btnExcluirAplicacoesContratoClick>},
    {"btnAlterarAplicacoesContrato", Clique<&W::btnAlterarAplicacoesContratoClick>},
    {"DTVAdiantamentoCODIGO_BANCO",
     ao<&PropsBotao::OnButtonClick, &W::DTVAdiantamentoCODIGO_BANCOPropertiesButtonClick>},
    {"DTVAdiantamentoCODIGO_BANCO",
     ao<&PropsEditor::OnValidate, &W::DTVAdiantamentoCODIGO_BANCOPropertiesValidate>},
    {"DTVAdiantamentoNUMERO_CONTRATO",
     ao<&PropsBotao::OnButtonClick, &W::DTVAdiantamentoNUMERO_CONTRATOPropertiesButtonClick>},
    {"DTVAplicacaoCODIGO_BANCO",
     ao<&PropsBotao::OnButtonClick, &W::DTVAplicacaoCODIGO_BANCOPropertiesButtonClick>},
    {"DTVAplicacaoCODIGO_BANCO",
     ao<&PropsEditor::OnValidate, &W::DTVAplicacaoCODIGO_BANCOPropertiesValidate>},
    {"DTVAplicacaoNUMERO_CONTRATO",
     ao<&PropsBotao::OnButtonClick, &W::DTVAplicacaoNUMERO_CONTRATOPropertiesButtonClick>},
    {"DTVAplicacaoNUMERO_CONTRATO",
     ao<&PropsEditor::OnValidate, &W::DTVAplicacaoNUMERO_CONTRATOPropertiesValidate>},
    {"DTVAplicacaoVALOR", ao<&PropsEditor::OnValidate, &W::DTVAplicacaoVALORPropertiesValidate>},
    {"DTVAdiantamento", ao<&VisaoGrade::OnKeyDown, &W::DTVAdiantamentoKeyDown>},
    {"DTVAplicacao", ao<&VisaoGrade::OnKeyDown, &W::DTVAplicacaoKeyDown>},
    // "Histórico"
    {"Q_OrdemVendaHistorico", ao<&TDataSet::AfterInsert, &W::Q_OrdemVendaHistoricoAfterInsert>},
    {"Q_OrdemVendaHistorico", ao<&TDataSet::AfterEdit, &W::Q_OrdemVendaHistoricoAfterEdit>},
    {"Q_OrdemVendaHistorico", ao<&TDataSet::BeforePost, &W::Q_OrdemVendaHistoricoBeforePost>},
    {"b_Add_Documento", Clique<&W::b_Add_DocumentoClick>},
    {"b_exl_Documento", Clique<&W::b_Add_DocumentoClick>},
    {"b_mod_Documento", Clique<&W::b_Add_DocumentoClick>},
    {"DBTVHistoricoInvoice", ao<&VisaoGrade::OnDblClick, &W::DBTVHistoricoInvoiceDblClick>},
    {"Novo2", CliqueMenu<&W::Novo1Click>},
    {"Alterar1", CliqueMenu<&W::Alterar1Click>},
    {"Excluir1", CliqueMenu<&W::Grava1Click>},
    {"Sair2", CliqueMenu<&W::Sair1Click>},
    // "Despesas"
    {"Q_DespesasPrevisao", ao<&TDataSet::AfterInsert, &W::Q_DespesasPrevisaoAfterInsert>},
    {"Q_DespesasPrevisao", ao<&TDataSet::AfterOpen, &W::Q_DespesasPrevisaoAfterOpen>},
    {"Q_DespesasPrevisao", ao<&TDataSet::AfterPost, &W::Q_DespesasPrevisaoAfterPost>},
    {"Q_DespesasPrevisao", ao<&TDataSet::AfterDelete, &W::Q_DespesasPrevisaoAfterDelete>},
    {"Q_NotasDespesa", ao<&TDataSet::AfterOpen, &W::Q_NotasDespesaAfterOpen>},
    {"Q_Despesas", ao<&TDataSet::BeforeOpen, &W::Q_DespesasBeforeOpen>},
    {"Q_Despesas", ao<&TDataSet::AfterOpen, &W::Q_DespesasAfterOpen>},
    {"btnInserirDespesasPrevisao", Clique<&W::btnInserirDespesasPrevisaoClick>},
    {"btnExcluirDespesasPrevisao", Clique<&W::btnInserirDespesasPrevisaoClick>},
    {"btnAlterarDespesasPrevisao", Clique<&W::btnInserirDespesasPrevisaoClick>},
    {"grdDespesasPrevisaoDBTableView1",
     ao<&VisaoGrade::OnDblClick, &W::grdDespesasPrevisaoDBTableView1DblClick>},
    {"cxGridDBResumoDespesas", ao<&VisaoGrade::OnCustomDrawCell, &W::cxGridDBResumoDespesasCustomDrawCell>},
};

TF_OrdemVendaExportacaoDetalhe* Ordem() {
  return F_OrdemVendaExportacaoDetalhe;
}

TDataSet* OrdemDaLista() {
  return F_OrdemVendaExportacao != nullptr ? F_OrdemVendaExportacao->MainTable : nullptr;
}

TDataSet* Parametros() {
  return Ordem() != nullptr ? Ordem()->Q_ParametroExportacao : nullptr;
}

int Parametro(const char* coluna) {
  TDataSet* p = Parametros();
  if (p == nullptr || !p->Active() || p->IsEmpty()) return 0;
  return p->FieldByName(coluna)->AsInteger();
}

}  // namespace

// ---- layout ---------------------------------------------------------------------------------

TF_OrdemVendaExportacaoDetalheInvoice::TF_OrdemVendaExportacaoDetalheInvoice(TComponent* AOwner)
    : TF_DetailGrid5(AOwner) {
  SetName("F_OrdemVendaExportacaoDetalheInvoice");
  SetCaption("Detalhes Invoice");
  Monta(this, {.consultas = kConsultas,
               .controles = kControles,
               .abas = kAbas,
               .itens = kItens,
               .visoes = kVisoes,
               .colunas = kColunas,
               .eventos = kEventos,
               .fonte_posterior = true});
  atualizacoes_ordem::Preenche(this, atualizacoes_ordem::Invoice());
  for (TQuery* q : {Q_Adiantamento, Q_Aplicacao}) q->ParamByName("ID_INVOICE")->SetDataType(ftFloat);
  Modifica1->SetVisible(false);
  // The grids' levels take the grid's name.
  for (TcxGrid* g : {cxGridEnvioBanco, cxGridPedidosGerados, cxGridAdiantamento, cxGridAplicacao,
                     cxGridHistorico, grdDespesasPrevisao, grdNotasDespesa, cxGridResumoDespesas})
    g->Levels(0)->SetName(g->Name() + "Level1");
  cxGridEnvioBancoLevel1 = cxGridEnvioBanco->Levels(0);
  cxGridPedidosGeradosLevel1 = cxGridPedidosGerados->Levels(0);
  cxGridHistoricoLevel1 = cxGridHistorico->Levels(0);
  // The movements' dates without time, their notes of at most 1000 characters.
  for (TcxGridDBColumn* c : {DTVAdiantamentoDATA_MOVIMENTO, DTVAplicacaoDATA_MOVIMENTO})
    c->PropertiesOf<TcxDateEditProperties>().SaveTime = false;
  for (TcxGridDBColumn* c : {DTVAdiantamentoOBSERVACAO, DTVAplicacaoOBSERVACAO})
    c->PropertiesOf<TcxMemoProperties>().MaxLength = 1000;
  SetActiveControl(DBEdit1);
}

void TF_OrdemVendaExportacaoDetalheInvoice::LigaInvoice(TDataSource* Invoice) {
  for (TDBEdit* e : {DBEdit1, DBEdit2, DBEdit3, DBEdit4, DBEdit5, DBEdit6, DBEdit7, DBEdit8, DBEdit9,
                     DBEdit10, DBEdit11, DBEdit13, DBEdit14, DBEdit15})
    if (e->DataSource() != Invoice) e->SetDataSource(Invoice);
  for (TcxDBDateEdit* e : {cxDBDateEdit1, cxDBDateEdit2, cxDBDateEdit3, cxDBDateEdit4, cxDBDateEdit5,
                           cxDBDateEdit6, cxDBDateEdit7, cxDBDateEdit8, cxDBDateEdit9, cxDBDateEdit10})
    e->DataBinding.SetDataSource(Invoice);
  for (TcxDBRadioGroup* r : {cxDBRadioGroup1, RadioGroupTipoComissao}) r->DataBinding.SetDataSource(Invoice);
  cxDBLookupComboBox1->DataBinding.SetDataSource(Invoice);
  for (TDBMemo* m : {DBMemo1, DBMemo2}) m->SetDataSource(Invoice);
  for (TDBText* t : {DBText1, DBText2, DBText3, DBText4, DBText5, DBText6, DBText7, DBText8, DBText9})
    t->SetDataSource(Invoice);
}

// ---- transport mode -------------------------------------------------------------------------

std::string TF_OrdemVendaExportacaoDetalheInvoice::ModoDaInvoice() const {
  const std::string modo = Campo("MODO_TRANSPORTE")->AsString();
  return modo == "M" || modo == "A" || modo == "R" ? modo : "";
}

void TF_OrdemVendaExportacaoDetalheInvoice::atualiza_labels() {
  struct Titulos {
    const char *modo, *companhia, *origem, *destino, *navio, *numero, *data;
  };
  static const Titulos tabela[] = {
      {"M", "Companhia Marítima", "Porto Origem", "Porto Destino", "Navio", "Número BL", "Data BL"},
      {"A", "Companhia Aérea", "Aeroporto Origem", "Aeroporto Destino", "No. Vôo", "Número AWB", "Data AWB"},
      {"R", "Transportadora", "Local Embarque", "Local Desembarque", "No. Veículo", "Número Doc. Transporte",
       "Data Doc. Transporte"},
  };
  const std::string modo = Campo("MODO_TRANSPORTE")->AsString();
  for (const Titulos& t : tabela) {
    if (modo != t.modo) continue;
    lbCompanhia->SetCaption(t.companhia);
    lbPortoOrigem->SetCaption(t.origem);
    lbPortoDestino->SetCaption(t.destino);
    lbNavio->SetCaption(t.navio);
    lbNumeroBL->SetCaption(t.numero);
    lbDataBL->SetCaption(t.data);
    const bool carga = modo != "R";
    lbDeadLineCarga->SetVisible(carga);
    cxDBDateEdit2->SetVisible(carga);
  }
}

void TF_OrdemVendaExportacaoDetalheInvoice::cxDBRadioGroup1Click(TObject*) {
  if (!EmEdicao(MainTable)) return;
  switch (cxDBRadioGroup1->ItemIndex()) {
    case 0:
      Campo("MODO_TRANSPORTE")->SetAsString("M");
      Campo("DESC_MODO_TRANSPORTE")->SetAsString("Marítimo");
      break;
    case 1:
      Campo("MODO_TRANSPORTE")->SetAsString("A");
      Campo("DESC_MODO_TRANSPORTE")->SetAsString("Aéreo");
      break;
    default:
      Campo("MODO_TRANSPORTE")->SetAsString("R");
      Campo("DESC_MODO_TRANSPORTE")->SetAsString("Rodoviário");
      break;
  }
  atualiza_labels();
}

// ---- commission -----------------------------------------------------------------------------

void TF_OrdemVendaExportacaoDetalheInvoice::RadioGroupTipoComissaoPropertiesChange(TObject*) {
  if (!EmEdicao(MainTable)) return;
  const bool semComissao = RadioGroupTipoComissao->ItemIndex() == 2;
  if (semComissao) {
    Campo("PERCENTUAL_COMISSAO")->SetAsFloat(0);
    Campo("DADOS_BANCO_COMISSAO")->Clear();
  }
  DBEdit13->SetReadOnly(semComissao);
  DBMemo2->SetReadOnly(semComissao);
}

int TF_OrdemVendaExportacaoDetalheInvoice::BuscaAgentePadrao(const std::string& Empresa) {
  auto q = std::make_unique<TQuery>(nullptr);
  q->SetDatabaseName("Data_Base");
  q->SQL()->SetText(
      "SELECT /*PRG# 7309*/ CODIGO_AGENTE_PADRAO\n"
      "  FROM KORVA_VEN.PARAMETRO_EXPORTACAO\n"
      " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");
  q->ParamByName("CODIGO_EMPRESA")->SetAsString(Empresa);
  q->Open();
  if (q->IsEmpty() || q->Fields()->Fields(0)->IsNull()) return 0;
  return q->Fields()->Fields(0)->AsInteger();
}

void TF_OrdemVendaExportacaoDetalheInvoice::AgentePadrao() {
  if (!Campo("CODIGO_AGENTE")->IsNull()) return;
  TF_OrdemVendaExportacaoDetalhe* ordem = Ordem();
  if (ordem != nullptr && !ordem->DBEdit12->Text().empty()) {
    Campo("CODIGO_AGENTE")->SetAsString(ordem->DBEdit12->Text());
    DBEdit14Exit(DBEdit14);
  }
  if (!Campo("CODIGO_AGENTE")->IsNull()) return;
  TDataSet* lista = OrdemDaLista();
  const std::string empresa = lista != nullptr ? lista->FieldByName("CODIGO_EMPRESA")->AsString() : "";
  Campo("CODIGO_AGENTE")->SetAsInteger(BuscaAgentePadrao(empresa));
  if (DBEdit14->Text() != "0") {
    DBEdit14Exit(DBEdit14);
    return;
  }
  DBEdit14->SetText("");
  MessageDlg("Agente Padrão não parametrizado no Parametros de Exportação!", mtConfirmation, {mbOK}, 0);
}

// ---- totals, situation, grids ---------------------------------------------------------------

void TF_OrdemVendaExportacaoDetalheInvoice::AtualizaTotais() {
  // The footers of the advances and applications grids; 0 when they cannot be read.
  auto rodape = [](TcxGridDBTableView* v, TDataSet* ds) {
    if (ds == nullptr || !ds->Active() || ds->IsEmpty()) return 0.0;
    try {
      const Variant soma = v->DataController().Summary.FooterSummaryValues(0);
      return soma.IsNullOrEmpty() ? 0.0 : soma.AsFloat();
    } catch (const Exception&) {
      return 0.0;
    }
  };
  const double adiantamento = rodape(DTVAdiantamento, Q_Adiantamento);
  const double aplicacao = rodape(DTVAplicacao, Q_Aplicacao);
  TDataSet* lista = OrdemDaLista();
  Q_Total->Close();
  Q_Total->ParamByName("valor_adiantamento")->SetAsFloat(adiantamento);
  Q_Total->ParamByName("valor_invoice")->SetAsFloat(Campo("VALOR_MOEDA_VENDA")->AsFloat());
  Q_Total->ParamByName("percentual_comissao")
      ->SetAsFloat(lista != nullptr ? lista->FieldByName("PERCENTUAL_COMISSAO")->AsFloat() : 0);
  Q_Total->ParamByName("valor_aplicacao")->SetAsFloat(aplicacao);
  Q_Total->Open();
}

void TF_OrdemVendaExportacaoDetalheInvoice::Q_PedidosGeradosAfterOpen(TDataSet* DataSet) {
  for (const char* c : {"QUANTIDADE_EXPEDIDA", "PESO"}) DataSet->FieldByName(c)->SetDisplayFormat(",0.000");
}

void TF_OrdemVendaExportacaoDetalheInvoice::Q_TotalAfterOpen(TDataSet* DataSet) {
  for (const char* c :
       {"VALOR_ADIANTAMENTO", "VALOR_LIQUIDO", "VALOR_COMISSAO", "VALOR_TOTAL", "VALOR_SALDO"})
    DataSet->FieldByName(c)->SetDisplayFormat(",0.00");
}

void TF_OrdemVendaExportacaoDetalheInvoice::AtualizaSituacaoInvoice() {
  if (MainTable == nullptr || !MainTable->Active()) return;
  auto q = std::make_unique<TQuery>(nullptr);
  q->SetDatabaseName("Data_Base");
  q->SQL()->SetText(
      "SELECT /*PRG #7309*/ I.ID_SITUACAO_INVOICE, S.DESCRICAO\n"
      "  FROM KORVA_VEN.INVOICE I,\n"
      "       KORVA_VEN.SITUACAO_INVOICE S\n"
      " WHERE S.ID_SITUACAO_INVOICE = I.ID_SITUACAO_INVOICE\n"
      "   AND I.ID_INVOICE = :ID_INVOICE");
  q->ParamByName("ID_INVOICE")->SetValue(Campo("ID_INVOICE")->Value());
  q->Open();
  if (q->IsEmpty()) return;
  if (!EmEdicao(MainTable)) {
    try {
      MainTable->Edit();
    } catch (const Exception&) {
      // the values are copied as far as the row takes them
    }
  }
  Campo("ID_SITUACAO_INVOICE")->SetValue(q->FieldByName("ID_SITUACAO_INVOICE")->Value());
  Campo("DESCRICAO_SITUACAO")->SetValue(q->FieldByName("DESCRICAO")->Value());
}

void TF_OrdemVendaExportacaoDetalheInvoice::HabilitaEdicaoGrid(TcxCustomGridTableView* View, bool Permite) {
  for (int i = 0; i < View->ColumnCount(); ++i) View->Columns(i)->Options.Editing = Permite;
}

// ---- code fields ----------------------------------------------------------------------------

void TF_OrdemVendaExportacaoDetalheInvoice::PesquisaCodigo(TDBEdit* Edit, const char* Coluna,
                                                           const std::string& Sql,
                                                           void (W::*Saida)(TObject*)) {
  if (Edit->CanFocus()) Edit->SetFocus();
  const Variant v = F_PesquisaGlobal5->Open(Sql, 1, 2, 3, pgWordSearch, "");
  if (v.IsNull()) return;
  Campo(Coluna)->SetValue(v);
  (this->*Saida)(Edit);
}

void TF_OrdemVendaExportacaoDetalheInvoice::CodigoKeyDown(TObject* Sender, uint16_t& Key, TShiftState) {
  if (Key != VK_F3) return;
  // Each code edit and its search button.
  static const std::pair<TDBEdit * W::*, TSpeedButton * W::*> kBotoes[] = {
      {&W::DBEdit6, &W::SpeedButton1},  {&W::DBEdit7, &W::SpeedButton2},
      {&W::DBEdit8, &W::SpeedButton3},  {&W::DBEdit9, &W::b_despachante},
      {&W::DBEdit10, &W::SpeedButton4}, {&W::DBEdit14, &W::b_agente_comissao}};
  for (const auto& [edit, botao] : kBotoes) {
    if (Sender != this->*edit) continue;
    TSpeedButton* b = this->*botao;
    if (b == b_agente_comissao && !b->Enabled()) return;
    b->Click();
    return;
  }
}

void TF_OrdemVendaExportacaoDetalheInvoice::SpeedButton1Click(TObject*) {
  PesquisaCodigo(
      DBEdit6, "ID_COMPANHIA_TRANSPORTE",
      "SELECT /*PROG# 7309*/ ID_COMPANHIA_TRANSPORTE \"Código\", DESCRICAO \"Companhia de Transporte\"\n"
      "  FROM KORVA_VEN.COMPANHIA_TRANSPORTE\n"
      " WHERE TIPO = '" +
          ModoDaInvoice() + "'",
      &W::DBEdit6Exit);
}

void TF_OrdemVendaExportacaoDetalheInvoice::SpeedButton2Click(TObject*) {
  if (!SpeedButton2->Enabled()) return;
  PesquisaCodigo(DBEdit7, "PORTO_ORIGEM",
                 "SELECT /*PRG# 7309*/ SEQUENCIAL_PORTO \"Código\", DESCRICAO \"Porto\"\n"
                 "  FROM KORVA_VEN.PORTO\n"
                 " WHERE MODO_TRANSPORTE = '" +
                     ModoDaInvoice() + "'",
                 &W::DBEdit7Exit);
}

void TF_OrdemVendaExportacaoDetalheInvoice::SpeedButton3Click(TObject*) {
  if (!SpeedButton3->Enabled()) return;
  PesquisaCodigo(DBEdit8, "PORTO_DESTINO",
                 "SELECT /*PRG# 7309*/ SEQUENCIAL_PORTO \"Código\", DESCRICAO \"Porto\"\n"
                 "  FROM KORVA_VEN.PORTO\n"
                 " WHERE MODO_TRANSPORTE = '" +
                     ModoDaInvoice() + "'",
                 &W::DBEdit8Exit);
}

void TF_OrdemVendaExportacaoDetalheInvoice::b_despachanteClick(TObject*) {
  PesquisaCodigo(DBEdit9, "CODIGO_DESPACHANTE",
                 "SELECT /*PRG# 7309*/ F.CODIGO_FORNECEDOR \"Código\", F.RAZAO_SOCIAL \"Razão Social\"\n"
                 "  FROM KORVA_MAT.FORNECEDOR F,\n"
                 "       KORVA_VEN.V_ENTIDADE E\n"
                 " WHERE F.ID_ENTIDADE = E.ID_ENTIDADE",
                 &W::DBEdit9Exit);
}

void TF_OrdemVendaExportacaoDetalheInvoice::SpeedButton4Click(TObject*) {
  PesquisaCodigo(DBEdit10, "CODIGO_EMPRESA_FATURAMENTO",
                 "SELECT /*PRG# 7309*/ E.CODIGO_EMPRESA \"Código\", E.RAZAO_SOCIAL \"Razão Social\"\n"
                 "  FROM KORVA_FIS.EMPRESA E\n"
                 " WHERE KORVA.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1\n"
                 " ORDER BY E.RAZAO_SOCIAL",
                 &W::DBEdit10Exit);
}

void TF_OrdemVendaExportacaoDetalheInvoice::b_agente_comissaoClick(TObject*) {
  PesquisaCodigo(DBEdit14, "CODIGO_AGENTE",
                 "SELECT /*PRG# 7313*/ R.CODIGO_REPRESENTANTE \"Código\", R.RAZAO_SOCIAL \"Razão Social\"\n"
                 "  FROM KORVA_FIN.REPRESENTANTE R,\n"
                 "       KORVA_VEN.V_ENTIDADE E\n"
                 " WHERE R.ID_ENTIDADE = E.ID_ENTIDADE\n"
                 " ORDER BY R.RAZAO_SOCIAL",
                 &W::DBEdit14Exit);
}

void TF_OrdemVendaExportacaoDetalheInvoice::DBEdit6Exit(TObject*) {
  if (Campo("ID_COMPANHIA_TRANSPORTE")->IsNull()) return;
  Campo("COMPANHIA_TRANSPORTE")
      ->SetValue(BuscaValor("KORVA_VEN.COMPANHIA_TRANSPORTE", "DESCRICAO", "ID_COMPANHIA_TRANSPORTE",
                            "TIPO = '" + ModoDaInvoice() + "'", Campo("ID_COMPANHIA_TRANSPORTE")->Value()));
}

void TF_OrdemVendaExportacaoDetalheInvoice::DBEdit7Exit(TObject*) {
  if (Campo("PORTO_ORIGEM")->IsNull()) return;
  Campo("DESC_PORTO_ORIGEM")
      ->SetValue(BuscaValor("KORVA_VEN.PORTO", "DESCRICAO", "SEQUENCIAL_PORTO",
                            "MODO_TRANSPORTE = '" + ModoDaInvoice() + "'", Campo("PORTO_ORIGEM")->Value()));
}

void TF_OrdemVendaExportacaoDetalheInvoice::DBEdit8Exit(TObject*) {
  if (Campo("PORTO_DESTINO")->IsNull()) return;
  Campo("DESC_PORTO_DESTINO")
      ->SetValue(BuscaValor("KORVA_VEN.PORTO", "DESCRICAO", "SEQUENCIAL_PORTO",
                            "MODO_TRANSPORTE = '" + ModoDaInvoice() + "'", Campo("PORTO_DESTINO")->Value()));
}

void TF_OrdemVendaExportacaoDetalheInvoice::VerificaEntidadeAtiva(const char* Coluna, const char* Tabela,
                                                                  const char* Chave, const char* Papel,
                                                                  const Variant& Nome) {
  TField* codigo = Campo(Coluna);
  if (codigo->IsNull() || codigo->AsFloat() == 0 || Trim(VarToStr(Nome)).empty()) return;
  const Variant entidade = BuscaValor(Tabela, "ID_ENTIDADE", Chave, "", codigo->Value());
  const double id = entidade.IsNullOrEmpty() ? 0 : StrToFloat(VarToStr(entidade));
  if (EntidadeAtiva(id) == 1) return;
  MessageDlg(std::string("Atenção! Esse ") + Papel +
                 " encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ",
             mtError, {mbOK}, 0);
  Abort();
}

void TF_OrdemVendaExportacaoDetalheInvoice::DBEdit9Exit(TObject*) {
  const Variant nome = BuscaValor("KORVA_MAT.FORNECEDOR", "RAZAO_SOCIAL", "CODIGO_FORNECEDOR", "",
                                  Campo("CODIGO_DESPACHANTE")->Value());
  Campo("RAZAO_SOCIAL_DESPACHANTE")->SetValue(nome);
  VerificaEntidadeAtiva("CODIGO_DESPACHANTE", "KORVA_MAT.FORNECEDOR", "CODIGO_FORNECEDOR", "Despachante",
                        nome);
}

void TF_OrdemVendaExportacaoDetalheInvoice::DBEdit10Exit(TObject*) {
  Campo("DESC_EMPRESA_FATURAMENTO")
      ->SetValue(BuscaValor("KORVA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "",
                            Campo("CODIGO_EMPRESA_FATURAMENTO")->Value()));
}

void TF_OrdemVendaExportacaoDetalheInvoice::DBEdit14Exit(TObject*) {
  const Variant nome = BuscaValor("KORVA_FIN.REPRESENTANTE", "RAZAO_SOCIAL", "CODIGO_REPRESENTANTE", "",
                                  Campo("CODIGO_AGENTE")->Value());
  Campo("RAZAO_SOCIAL")->SetValue(nome);
  VerificaEntidadeAtiva("CODIGO_AGENTE", "KORVA_FIN.REPRESENTANTE", "CODIGO_REPRESENTANTE", "Comag", nome);
}

// ---- bank sendings --------------------------------------------------------------------------

void TF_OrdemVendaExportacaoDetalheInvoice::b_adicionaClick(TObject*) {
  // A changed invoice is saved first; a new one stays new, its sending rows wait for its save.
  if (MainTable->State() == dsEdit) {
    Grava();
    Altera();
  }
  if (!Q_InvoiceEnvioBanco->Active()) {
    Q_InvoiceEnvioBanco->ParamByName("Id_Invoice")->SetValue(Campo("ID_INVOICE")->Value());
    Q_InvoiceEnvioBanco->Open();
  }
  if (cxGridEnvioBanco->CanFocus()) cxGridEnvioBanco->SetFocus();
  DTVInvoiceEnvioBanco->Controller().SetFocusedColumn(DTVInvoiceEnvioBancoNUMERO_COURRIER);
  Q_InvoiceEnvioBanco->Insert();
}

void TF_OrdemVendaExportacaoDetalheInvoice::b_excluiClick(TObject*) {
  if (MessageDlg("Deseja excluir registro?", mtConfirmation, mbYesNo, 0) != mrYes) return;
  if (Q_InvoiceEnvioBanco->Active() && !Q_InvoiceEnvioBanco->IsEmpty()) Q_InvoiceEnvioBanco->Delete();
}

void TF_OrdemVendaExportacaoDetalheInvoice::Q_InvoiceEnvioBancoAfterInsert(TDataSet* DataSet) {
  DataSet->FieldByName("ID_INVOICE_ENVIO_BANCO")
      ->SetAsFloat(ProximoSequencial("korva_ven.sq_invoice_envio_banco"));
  DataSet->FieldByName("ID_INVOICE")->SetValue(Campo("ID_INVOICE")->Value());
}

void TF_OrdemVendaExportacaoDetalheInvoice::Q_InvoiceEnvioBancoAfterPost(TDataSet*) {
  GravaEnvios();
}

void TF_OrdemVendaExportacaoDetalheInvoice::Q_InvoiceEnvioBancoAfterDelete(TDataSet*) {
  GravaEnvios();
}

void TF_OrdemVendaExportacaoDetalheInvoice::GravaEnvios() {
  // Written at once, on their own, when the invoice is in the database; the rows of a new
  // invoice would refer to none, so they wait and go with its save (OnCommit).
  if (MainTable != nullptr && MainTable->State() == dsInsert) return;
  if (Q_InvoiceEnvioBanco->Active() && Q_InvoiceEnvioBanco->UpdatesPending())
    Q_InvoiceEnvioBanco->CommitUpdates();
}

void TF_OrdemVendaExportacaoDetalheInvoice::PostaEnvio() {
  // A row still being typed is not left behind by a save or a close; a row the user left
  // empty is dropped.
  if (!EmEdicao(Q_InvoiceEnvioBanco)) return;
  DTVInvoiceEnvioBanco->PostEditor();
  if (Trim(Q_InvoiceEnvioBanco->FieldByName("NUMERO_COURRIER")->AsString()).empty() &&
      Trim(Q_InvoiceEnvioBanco->FieldByName("DETALHES")->AsString()).empty())
    Q_InvoiceEnvioBanco->Cancel();
  else
    Q_InvoiceEnvioBanco->Post();
}

// ---- buttons and lifecycle ------------------------------------------------------------------

void TF_OrdemVendaExportacaoDetalheInvoice::FormCreate(TObject* Sender) {
  TF_DetailGrid5::FormCreate(Sender);
  // Inside the save's transaction, the invoice written: the sending rows that waited for it.
  OnCommit = [this](bool Excluindo) {
    if (!Excluindo) GravaEnvios();
  };
}

void TF_OrdemVendaExportacaoDetalheInvoice::B_GravaClick(TObject* Sender) {
  SetActiveControl(nullptr);
  PostaEnvio();
  TF_DetailGrid5::B_GravaClick(Sender);
}

void TF_OrdemVendaExportacaoDetalheInvoice::B_NovoClick(TObject* Sender) {
  SetActiveControl(nullptr);
  PostaEnvio();
  TF_DetailGrid5::B_NovoClick(Sender);
}

void TF_OrdemVendaExportacaoDetalheInvoice::B_SairClick(TObject* Sender) {
  SetActiveControl(nullptr);
  if (Parametro_DARA == 0 && MainTable != nullptr) {
    PostaEnvio();
    if (EmEdicao(MainTable)) MainTable->Post();
    MainTable->ApplyUpdates();
    GravaEnvios();
  }
  TF_DetailGrid5::B_SairClick(Sender);
}

void TF_OrdemVendaExportacaoDetalheInvoice::FormShow(TObject* Sender) {
  TF_DetailGrid5::FormShow(Sender);
  TDataSet* lista = OrdemDaLista();
  lbValorMoedaVenda->SetCaption(
      "Valor (" + (lista != nullptr ? lista->FieldByName("CIFRA_MOEDA")->AsString() : "") + ")");
  atualiza_labels();
  AbreContratoCambio();
  Q_OrdemVenda->Close();
  Q_OrdemVenda->ParamByName("id_ordem_venda")->SetValue(Campo("ID_ORDEM_VENDA")->Value());
  Q_OrdemVenda->Open();
  Q_NotasDespesa->Close();
  Q_NotasDespesa->ParamByName("ID_INVOICE")->SetValue(Campo("ID_INVOICE")->Value());
  Q_NotasDespesa->Open();
  Q_Proforma->Close();
  Q_Proforma->ParamByName("ID_INVOICE")->SetValue(Campo("ID_INVOICE")->Value());
  Q_Proforma->Open();
  AbreDespesas();
  Q_TipoExportacao->Close();
  Q_TipoExportacao->Open();
  AtualizaTotais();
  DBEdit3->SetReadOnly(false);
  DBEdit3->Color = clWindow;
  if (Parametro("NUMERACAO_AUTOMATICA_INVOICE") == 1) {
    DBEdit3->SetReadOnly(true);
    DBEdit3->Color = clBtnFace;
  }
  // An inactive agent's box ends this step only: the window shows, and its save refuses the
  // agent until another is given.
  try {
    AgentePadrao();
  } catch (const EAbort&) {
  }
  HabilitaContratoCambio();
  for (TcxGridDBTableView* v :
       {grdNotasDespesaDBTableView1, cxGridDBResumoDespesas, grdDespesasPrevisaoDBTableView1})
    v->ExpandAllGroups(true);
  // Ports taken from a proforma stay as they are. The edits are enabled again for a
  // company without proformas: the one window serves every order's company.
  const bool proforma = Parametro("UTILIZA_PROFORMA") == 1;
  const bool origem = !proforma || DBEdit7->Text().empty();
  const bool destino = !proforma || DBEdit8->Text().empty();
  DBEdit7->SetEnabled(origem);
  SpeedButton2->SetEnabled(origem);
  DBEdit8->SetEnabled(destino);
  SpeedButton3->SetEnabled(destino);
  const bool permite =
      Parametro("UTILIZA_INTEGRACAO_DARA") != 1 || Parametro("DARA_PERMITE_EDITAR_INVOICE") == 1;
  HabilitaEdicaoGrid(DBBTVPedidosGerados, permite);
  HabilitaEdicaoGrid(DTVInvoiceEnvioBanco, permite);
  HabilitaEdicaoGrid(DTVAdiantamento, permite);
  HabilitaEdicaoGrid(DTVAplicacao, permite);
  HabilitaEdicaoGrid(DBTVHistoricoInvoice, permite);
}

void TF_OrdemVendaExportacaoDetalheInvoice::FormActivate(TObject* Sender) {
  TF_DetailGrid5::FormActivate(Sender);
  PageControl1->SetActivePage(TabSheet1);
}

void TF_OrdemVendaExportacaoDetalheInvoice::PageControl1Change(TObject*) {
  TTabSheet* aba = PageControl1->ActivePage();
  if (aba == TabSheet3) {
    // The rows of a new invoice wait for its save in the cache: reading again would drop them.
    PostaEnvio();
    if (Q_InvoiceEnvioBanco->Active() && Q_InvoiceEnvioBanco->UpdatesPending()) return;
    Q_InvoiceEnvioBanco->Close();
    Q_InvoiceEnvioBanco->ParamByName("Id_Invoice")->SetValue(Campo("ID_INVOICE")->Value());
    Q_InvoiceEnvioBanco->Open();
  } else if (aba == TabSheet6) {
    AbreHistorico();
  } else if (aba == TabSheet7) {
    PageControl2->SetActivePage(tsDespesasPrevistas);
  } else if (aba == TabSheet4 && !Q_PedidosGerados->Active()) {
    Q_PedidosGerados->ParamByName("ID_INVOICE")->SetValue(Campo("ID_INVOICE")->Value());
    Q_PedidosGerados->Open();
  }
}

void TF_OrdemVendaExportacaoDetalheInvoice::FormClose(TObject* Sender, TCloseAction& Action) {
  PostaEnvio();
  TF_DetailGrid5::FormClose(Sender, Action);
  Q_PedidosGerados->Close();
  if (Action == caNone) return;
  LiberaControlesIntegracao();
  // Rows still waiting belong to a new invoice not saved: they go with it.
  Q_InvoiceEnvioBanco->Close();
}

void TF_OrdemVendaExportacaoDetalheInvoice::LiberaControlesIntegracao() {
  // The order window sets these only on its integration road; the next use of the one
  // window starts without them.
  DesfazBloqueio();
  Parametro_DARA = 0;
  for (TControl* c : std::initializer_list<TControl*>{
           B_Novo, B_Grava, TabSheet1, TabSheet2, btnInserirDespesasPrevisao, btnExcluirDespesasPrevisao,
           b_adiciona, b_exclui, b_Add_Documento, b_exl_Documento, btnIncluirAdiantamentoContrato,
           btnExcluirAdiantamentoContrato, btnIncluirAplicacoesContrato, btnExcluirAplicacoesContrato})
    c->SetEnabled(true);
  for (TMenuItem* m : {Grava1, Novo1}) m->SetEnabled(true);
  for (TPopupMenu* menu : {PopupMenu2, PopupMenuAplicacao}) {
    menu->AutoPopup = true;
    for (int i = 0; i < menu->Items()->Count(); ++i) menu->Items()->Items(i)->SetEnabled(true);
  }
}
