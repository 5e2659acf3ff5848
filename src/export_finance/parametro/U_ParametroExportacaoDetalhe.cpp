/*
 * Edits one export parameter row in place, through the data source of the list that owns the
 * window. Constant tables describe the controls, tabs, code fields, queries and events, and the
 * constructor passes them to leiaute::Monta before adjusting what the tables do not express.
 * FormShow then brings captions and enabling into line with the current row, and the click
 * handlers repeat those rules when the user changes a switch. Handlers that clear dependent values
 * test LinhaEmEdicao first, so a row that is merely being viewed is not written to. Linha is the
 * shared way to the row, and it is null when no list was found.
 */
#include "export_finance/parametro/U_ParametroExportacaoDetalhe.h"

#include "export_finance/parametro/U_ParametroExportacao.h"
#include "framework/U_KORVA.h"
#include "framework/U_MontaJanela.h"

// Set by the list's FormCreate and cleared in its FormDestroy just before the window is freed; the
// list's button handlers reach the window through it.
TF_ParametroExportacaoDetalhe* F_ParametroExportacaoDetalhe = nullptr;

namespace {

using W = TF_ParametroExportacaoDetalhe;
using namespace leiaute;

// The constructor puts this value in the Tag of six controls and HabilitaControleOrdemPagamento
// skips whatever carries it. Another control in those two groups given the same Tag would drop out
// of the rule as well.
constexpr long kTagIntocado = 99;  // controls the payment-order rule leaves alone

// clang-format off
// ---- controls, tab by tab --------------------------------------------------------------
const Controle<W> kControles[] = {
    {em<&W::Panel1>, "Panel1", "", "", "", "", kTopo},
    {em<&W::DBCheckBox1>, "DBCheckBox1", "Panel1", "Utiliza Valor na Base FOB", "UTILIZA_VALOR_BASE_FOB"},
    {em<&W::DBCheckBox2>, "DBCheckBox2", "Panel1", "Utiliza Especificação do Produto",
     "UTILIZA_ESPECIFICACAO_PRODUTO"},
    {em<&W::DBCheckBox4>, "DBCheckBox4", "Panel1", "Distribuição de Produção Encomendada",
     "DISTRIBUI_PRODUCAO_ENCOMENDADA"},
    {em<&W::DBCheckBox9>, "DBCheckBox9", "Panel1", "Obrigatório informar o Comprador na Ordem de Venda",
     "OBRIGA_COMPRADOR_ORDEM_VENDA"},
    {em<&W::PageControl1>, "PageControl1", "", "", "", "", kCliente},
    // Financeiro
    {em<&W::gbAdiantamento>, "gbAdiantamento", "TabSheet1", "Adiantamento"},
    {em<&W::chkValidaPrePgtoProducao>, "chkValidaPrePgtoProducao", "gbAdiantamento",
     "Valida Pré-Pagamento na Produção ou Faturamento", "VALIDA_PRE_PAGTO_FATURAMENTO"},
    {em<&W::gbVencimentoTituloExportacao>, "gbVencimentoTituloExportacao", "TabSheet1",
     "Vencimento de Títulos de Exportação"},
    {so<TLabel>, "lblPrevisaoSaida", "gbVencimentoTituloExportacao", "Previsão Saída"},
    {em<&W::edtPrevisaoSaida>, "edtPrevisaoSaida", "gbVencimentoTituloExportacao", "", "DIAS_PREVISAO_SAIDA"},
    {so<TLabel>, "lblGatilhoPagamento", "gbVencimentoTituloExportacao", "Gatilho Pagamento"},
    {em<&W::edtGatilhoPagamento>, "edtGatilhoPagamento", "gbVencimentoTituloExportacao", "",
     "DIAS_GATILHO_PAGAMENTO"},
    {em<&W::GBX_Provisao>, "GBX_Provisao", "TabSheet1", "Provisão Despesas"},
    // Faturamento
    {em<&W::DBMemo1>, "DBMemo1", "TabSheet2", "", "MENSAGEM_NOTA_FISCAL"},
    {em<&W::b_VariaveisOBS>, "b_VariaveisOBS", "TabSheet2", "", "", "Campos de Substituição"},
    {em<&W::DBCheckBox5>, "DBCheckBox5", "TabSheet2", "Utiliza Moeda da Ordem de Venda ",
     "UTILIZA_MOEDA_ORDEM_VENDA"},
    {em<&W::DBCheckBox6>, "DBCheckBox6", "TabSheet2", "Imprime dados da fatura no DANFE",
     "IMPRIMI_VALOR_FATURA_DANF_EXP"},
    {em<&W::DBCheckBox10>, "DBCheckBox10", "TabSheet2",
     "Ativar \"Venda para Fins de Exportação\" na Ordem de Venda", "ATIVA_VENDA_FINS_EXPORTACAO"},
    {em<&W::gbTipoTransferencia>, "gbTipoTransferencia", "TabSheet2", "Tipo Transferência",
     "TIPO_TRANSFERENCIA", "", 0, "", "", {}, "", "", "",
     {{"Transfere entre Filiais", "F"}, {"Transfere para a Empresa da Invoice", "I"}}},
    // Máscaras
    {so<TLabel>, "lblDBEdit11", "TabSheet4", "Certificado Sanitário"},
    {em<&W::DBEdit11>, "DBEdit11", "TabSheet4", "", "MASCARA_CERTIFICADO_SANITARIO"},
    {so<TLabel>, "lblDBEdit12", "TabSheet4", "Número Container"},
    {em<&W::DBEdit12>, "DBEdit12", "TabSheet4", "", "MASCARA_NUMERO_CONTAINER"},
    {so<TLabel>, "lblDBEdit13", "TabSheet4", "No. Referência Frigorífico"},
    {em<&W::DBEdit13>, "DBEdit13", "TabSheet4", "", "MASCARA_REFERENCIA_FRIGORIFICO"},
    {so<TLabel>, "lblDBEdit14", "TabSheet4", "Número Invoice"},
    {em<&W::DBEdit14>, "DBEdit14", "TabSheet4", "", "MASCARA_NUMERO_INVOICE"},
    {so<TLabel>, "lblDBEdit21", "TabSheet4", "Contrato de Câmbio"},
    {em<&W::DBEdit21>, "DBEdit21", "TabSheet4", "", "MASCARA_CONTRATO_CAMBIO"},
    {so<TLabel>, "lblDBEdit22", "TabSheet4", "Número RE"},
    {em<&W::DBEdit22>, "DBEdit22", "TabSheet4", "", "MASCARA_NUMERO_RE"},
    {so<TLabel>, "lblDBEdit23", "TabSheet4", "Número SD"},
    {em<&W::DBEdit23>, "DBEdit23", "TabSheet4", "", "MASCARA_NUMERO_SD"},
    // Fechamento da Expedição
    {em<&W::cxDBRadioGroup1>, "cxDBRadioGroup1", "TabSheet5", "Número Container",
     "COMPORTAMENTO_NUMERO_CONTAINER", "", 0, "", "", {}, "", "", "",
     {{"Atualizar a Ordem Venda", "A"}, {"Conferir com a Ordem de Venda", "C"}}, 2},
    {em<&W::cxDBRadioGroup2>, "cxDBRadioGroup2", "TabSheet5", "Tolerância", "TIPO_TOLERANCIA_EXPEDICAO", "",
     0, "", "", {}, "", "", "", {{"Percentual", "E"}, {"Peso", "P"}}, 1},
    {em<&W::DBEdit17>, "DBEdit17", "TabSheet5", "", "PERCENT_TOLERANCIA_EXPEDICAO", "", kDesabilitado},
    {em<&W::DBEdit18>, "DBEdit18", "TabSheet5", "", "PESO_TOLERANCIA_EXPEDICAO"},
    // Container
    {em<&W::DBCheckBox3>, "DBCheckBox3", "TabSheet6", "Permite alterar o Valor dos Itens do Container",
     "PERMITE_ALTERAR_VLR_CONTAINER"},
    {em<&W::GroupBox1>, "GroupBox1", "TabSheet6", "Frete Companhia"},
    {em<&W::cbIncluiValorCoberturaContainer>, "cbIncluiValorCoberturaContainer", "TabSheet6",
     "Inclui Valor do Seguro de Carga do Container no XML da Nota de Venda", "INCLUI_VALOR_CONTAINER_XML"},
    {em<&W::lblValorCoberturaContainer>, "lblValorCoberturaContainer", "TabSheet6",
     "Valor Cobertura Container", "", "", kDesabilitado},
    {em<&W::dbeValorCoberturaContainer>, "dbeValorCoberturaContainer", "TabSheet6", "",
     "VALOR_COBERTURA_CONTAINER", "", kDesabilitado},
    // Proforma (the rights grid on Panel2: ParametroExportacaoProforma.cpp)
    {em<&W::pnlUtilizaProforma>, "pnlUtilizaProforma", "tabProforma", "", "", "", kTopo},
    {em<&W::ckbUtilizaProforma>, "ckbUtilizaProforma", "pnlUtilizaProforma",
     "Utiliza Proforma (A ativação desse campo torna obrigatório o uso da Proforma)", "UTILIZA_PROFORMA"},
    {em<&W::gbUtilizaProforma>, "gbUtilizaProforma", "tabProforma", "", "", "", kCliente},
    {em<&W::Panel6>, "Panel6", "gbUtilizaProforma", "", "", "", kTopo},
    {em<&W::ckbUtilizaProcessoAceiteWeb>, "ckbUtilizaProcessoAceiteWeb", "Panel6",
     "Utiliza Processo Aceite WEB", "UTILIZA_PROCESSO_WEB_PROFORMA"},
    {em<&W::GroupBox2>, "GroupBox2", "Panel6"},
    {so<TLabel>, "lblURLCriptografica", "GroupBox2", "URL Criptografica"},
    {em<&W::edtURLCriptograficaProforma>, "edtURLCriptograficaProforma", "GroupBox2", "",
     "URL_CRIPTOGRAFIA_PROFORMA"},
    {so<TLabel>, "lblURLAplicacaoWEB", "GroupBox2", "URL Aplicação WEB"},
    {em<&W::edtURLAplicacaoWEBProforma>, "edtURLAplicacaoWEBProforma", "GroupBox2", "",
     "URL_PROCESSO_WEB_PROFORMA"},
    {em<&W::Panel5>, "Panel5", "gbUtilizaProforma", "", "", "", kTopo},
    {em<&W::chkUtilizaWorkflowProforma>, "chkUtilizaWorkflowProforma", "Panel5",
     "Utiliza Workflow para Aprovação da Proforma", "UTILIZA_WORKFLOW_PROFORMA"},
    {em<&W::Panel4>, "Panel4", "gbUtilizaProforma", "", "", "", kTopo},
    {em<&W::dbcAutoProforma>, "dbcAutoProforma", "Panel4", "Numeração Automática Proforma",
     "NUMERACAO_AUTOMATICA_PROFORMA"},
    {em<&W::GroupBox7>, "GroupBox7", "Panel4"},
    {so<TLabel>, "lblPrefixoProforma", "GroupBox7", "Prefixo"},
    {em<&W::dbePrefixoProforma>, "dbePrefixoProforma", "GroupBox7", "", "PREFIXO_NUMERACAO_PROFORMA"},
    {so<TLabel>, "lblUltimoProforma", "GroupBox7", "Último número"},
    {em<&W::dbeUltimoProforma>, "dbeUltimoProforma", "GroupBox7", "", "ULTIMO_NUMERO_PROFORMA"},
    {em<&W::Panel2>, "Panel2", "gbUtilizaProforma", "", "", "", kTopo},
    {em<&W::Panel3>, "Panel3", "gbUtilizaProforma", "", "", "", kTopo},
    {em<&W::GroupBox4>, "GroupBox4", "Panel3", "Notificação Fechamento"},
    {so<TLabel>, "lblEmail", "GroupBox4", "E-Mail Destinatário"},
    {em<&W::dbeEmail>, "dbeEmail", "GroupBox4", "", "EMAIL_PROFORMA"},
    // Invoice
    {em<&W::dbcAutoInvoice>, "dbcAutoInvoice", "tabInvoice", "Numeração Automática Invoice",
     "NUMERACAO_AUTOMATICA_INVOICE"},
    {em<&W::GroupBox3>, "GroupBox3", "tabInvoice"},
    {so<TLabel>, "lblUltimoInvoice", "GroupBox3", "Último número"},
    {em<&W::dbeUltimoInvoice>, "dbeUltimoInvoice", "GroupBox3", "", "ULTIMO_NUMERO_INVOICE"},
    {so<TLabel>, "lblSufixoInvoice", "GroupBox3", "Sufixo"},
    {em<&W::dbeSufixoInvoice>, "dbeSufixoInvoice", "GroupBox3", "", "SUFIXO_NUMERACAO_INVOICE"},
    // Contrato Câmbio
    {em<&W::GroupBox5>, "GroupBox5", "tabContratoCambio", "Liquidação Invoice"},
    {em<&W::GroupBox6>, "GroupBox6", "tabContratoCambio", "Liquidação Contrato Câmbio"},
    {em<&W::ckbPermVincContrato>, "ckbPermVincContrato", "tabContratoCambio",
     "Permitir Vincular Contrato Câmbio através do cadastro de Invoice", "PERMITE_VINC_CONTRATO_INVOICE"},
    {em<&W::ckbPermLiqContrato>, "ckbPermLiqContrato", "tabContratoCambio",
     "Permitir Liquidar Contrato Câmbio através do cadastro de Invoice", "PERMITE_LIQ_CONTRATO_INVOICE"},
    {em<&W::cxGerarTituloMoeda>, "cxGerarTituloMoeda", "tabContratoCambio",
     "Gerar Título Pagar na Moeda de Contrato", "GERAR_TIT_MOEDA_CONTRATO"},
    {em<&W::gbHistorico>, "gbHistorico", "tabContratoCambio", "Histórico Contábil - Liberação Crédito"},
    // Integração
    {em<&W::pgIntegracao>, "pgIntegracao", "tbIntegracao", "", "", "", kCliente},
    {em<&W::cxUtilizaIntegracaoDARA>, "cxUtilizaIntegracaoDARA", "tbThomson",
     "Utiliza Integração Sistema DARA", "UTILIZA_INTEGRACAO_DARA"},
    {em<&W::gbThomson>, "gbThomson", "tbThomson"},
    {em<&W::chkPermiteEditarInvoice>, "chkPermiteEditarInvoice", "gbThomson", "Permite Editar Invoice",
     "DARA_PERMITE_EDITAR_INVOICE"},
    {em<&W::DBCheckBox7>, "DBCheckBox7", "gbThomson", "Permite Editar Container",
     "DARA_PERMITE_EDITAR_CONTAINER"},
    {em<&W::DBCheckBox8>, "DBCheckBox8", "gbThomson", "Permite Editar Contrato Cambio",
     "DARA_PERMITE_EDITAR_CONTRATO"},
    {em<&W::gbThomsonExpedicao>, "gbThomsonExpedicao", "gbThomson", "Integração Expedição"},
    {em<&W::cxDBRadioGroupThomsonExpedicaoProcesso>, "cxDBRadioGroupThomsonExpedicaoProcesso",
     "gbThomsonExpedicao", "Tipo Processo", "DARA_ENVIO_EXPEDICAO", "", 0, "", "", {}, "", "", "",
     {{"Síncrono", "S"}, {"Assíncrono", "A"}}, 2},
    {em<&W::cxDBRadioGroupThomsonExpedicaoPacote>, "cxDBRadioGroupThomsonExpedicaoPacote",
     "gbThomsonExpedicao", "Tamanho Pacote", "DARA_ENVIO_EXPEDICAO_PACOTE", "", kDesabilitado, "", "", {}, "", "", "",
     {{"Vários", "V"}, {"Único", "U"}}, 2},
    // Ordem Pagamento
    {em<&W::cbAtivaContorleOrdemPagamento>, "cbAtivaContorleOrdemPagamento", "tbOrdemPagamento",
     " Ativa Controle Financeiro na Ordem de Pagamento ", "ATIVA_CONTROLE_FINANCEIRO_OP"},
    {em<&W::gbAtivaContorleOrdemPagamento>, "gbAtivaContorleOrdemPagamento", "tbOrdemPagamento"},
    {em<&W::gbLiquidacaoInvoiceSaldoOrdemPagamento>, "gbLiquidacaoInvoiceSaldoOrdemPagamento",
     "gbAtivaContorleOrdemPagamento", " Liquidação Invoices - Saldo "},
    {em<&W::gbLiquidacaoInvoiceAdiantamentosOrdemPagamento>, "gbLiquidacaoInvoiceAdiantamentosOrdemPagamento",
     "gbAtivaContorleOrdemPagamento", " Liquidação Invoices - Adiantamentos "},
};

// The order matters: FormShow selects page 0, which is the first entry here. The other tables name
// these tabs as parents by string. The last entry sits in pgIntegracao, a page control that is
// itself placed on tbIntegracao, so tabs and controls depend on each other in both directions.
const Aba<W> kAbas[] = {
    {em<&W::TabSheet1>, "TabSheet1", "PageControl1", "Financeiro"},
    {em<&W::TabSheet2>, "TabSheet2", "PageControl1", "Faturamento"},
    {em<&W::TabSheet3>, "TabSheet3", "PageControl1", "Remessa Armazenagem"},
    {em<&W::TabSheet4>, "TabSheet4", "PageControl1", "Máscaras"},
    {em<&W::TabSheet5>, "TabSheet5", "PageControl1", "Fechamento da Expedição"},
    {em<&W::TabSheet6>, "TabSheet6", "PageControl1", "Container"},
    {em<&W::tabProforma>, "tabProforma", "PageControl1", "Proforma"},
    {em<&W::TabSheet7>, "TabSheet7", "PageControl1", "Comissão"},
    {em<&W::tabInvoice>, "tabInvoice", "PageControl1", "Invoice"},
    {em<&W::tabContratoCambio>, "tabContratoCambio", "PageControl1", "Contrato Câmbio"},
    {em<&W::tbIntegracao>, "tbIntegracao", "PageControl1", "Integração"},
    {em<&W::tbOrdemPagamento>, "tbOrdemPagamento", "PageControl1", "Ordem Pagamento"},
    {em<&W::tbThomson>, "tbThomson", "pgIntegracao", "Thomson Reuters"},
};

// ---- the code fields: label, edit, search button, description ---------------------------
// Each is built after the control named first, so creation and tab order follow the
// window's. Every search, exit and F3 goes to the family's handlers, which find the
// field's member in the table of ParametroExportacaoCampos.cpp.
constexpr Ao<&TWinControl::OnExit, &W::CampoCodigoExit> kSai{};
// Several code fields pass {} in this position, among them DBE_ProvisaoCC, edtAcc and
// edtCodigoAPI. They get no key handler from the table and are searched with their button, while
// their exit handler stays in place.
constexpr Ao<&TWinControl::OnKeyDown, &W::CampoCodigoKeyDown> kF3{};
// The substitution button b_VariaveisOBS uses the same click handler through kEventos, although it
// has no code field in the table below.
constexpr Ao<&TControl::OnClick, &W::CampoCodigoPesquisa> kPesquisa{};

// The first name in an entry must belong to a control that exists by then, so entries form a
// chain: DBEdit15 follows DBEdit1, and DBEdit3 follows DBE_ProvisaoHistorico although it stands on
// another tab. The column shown is not always the one saved. DBEdit2 shows CODIGO_ESPECIE_TITULO
// from a joined table, while the statements write SEQUENCIAL_ESPECIE_TITULO, so typing the code is
// not enough until the key field is filled too. The members at the end of an entry are given where
// code needs the label or description.
const CampoCodigo<W> kCampos[] = {
    {"Panel1", "Panel1", "Label1", "Empresa", em<&W::DBEdit1>, "DBEdit1", "CODIGO_EMPRESA", em<&W::b_empresa>,
     "b_empresa", {{"DBText1", "RAZAO_SOCIAL_EMPRESA"}}, kSai, kF3, kPesquisa},
    {"DBEdit1", "Panel1", "Label2", "Equipe Venda", em<&W::DBEdit15>, "DBEdit15", "CODIGO_EQUIPE_VENDA",
     em<&W::SpeedButton1>, "SpeedButton1", {{"DBText2", "DESCRICAO_EQUIPE_VENDA"}}, kSai, kF3, kPesquisa},
    // Financeiro
    {"gbAdiantamento", "gbAdiantamento", "Label3", "Espécie Título", em<&W::DBEdit2>, "DBEdit2",
     "CODIGO_ESPECIE_TITULO", em<&W::b_especie>, "b_especie", {{"DBText3", "DESCRICAO_ESPECIE_TITULO"}}, kSai,
     kF3, kPesquisa},
    {"DBEdit2", "gbAdiantamento", "Label4", "Objeto Custo", em<&W::DBEdit4>, "DBEdit4", "CODIGO_OBJETO_CUSTO",
     em<&W::b_objeto_custo>, "b_objeto_custo", {{"DBText4", "DESCRICAO_OBJETO_CUSTO"}}, kSai, kF3, kPesquisa},
    {"DBEdit4", "gbAdiantamento", "Label5", "Empenho", em<&W::DBEdit5>, "DBEdit5", "CODIGO_EMPENHO",
     em<&W::b_empenho>, "b_empenho", {{"DBText5", "DESCRICAO_EMPENHO"}}, kSai, kF3, kPesquisa,
     em<&W::Label5>},
    {"GBX_Provisao", "GBX_Provisao", "lblProvisaoCC", "Conta Contábil", em<&W::DBE_ProvisaoCC>,
     "DBE_ProvisaoCC", "CONTA_PROVISAO", em<&W::B_ProvisaoCC>, "B_ProvisaoCC",
     {{"DBText6", "DESC_CC_PROVISAO"}}, kSai, {}, kPesquisa},
    {"DBE_ProvisaoCC", "GBX_Provisao", "lblProvisaoHistorico", "Histórico", em<&W::DBE_ProvisaoHistorico>,
     "DBE_ProvisaoHistorico", "COD_HISTORICO_PROVISAO", em<&W::B_ProvisaoHistorico>, "B_ProvisaoHistorico",
     {{"DBText7", "DESC_HISTORICO_PROVISAO"}}, kSai, {}, kPesquisa},
    // Faturamento
    {"DBE_ProvisaoHistorico", "TabSheet2", "lblInstrucao", "Instrução Prorrogação BL", em<&W::DBEdit3>,
     "DBEdit3", "INSTRUCAO_PRORROGACAO_BL", em<&W::b_instrucao>, "b_instrucao",
     {{"DBText8", "DESCRICAO_INSTRUCAO_COBRANCA"}}, kSai, kF3, kPesquisa},
    {"DBEdit3", "TabSheet2", "lblInstrucaoDesconto", "Instrução Desconto", em<&W::DBEdit6>, "DBEdit6",
     "INSTRUCAO_DESCONTO", em<&W::b_instrucao_desconto>, "b_instrucao_desconto",
     {{"DBText9", "DESCRICAO_INSTRUCAO_DESCONTO"}}, kSai, kF3, kPesquisa},
    {"DBEdit6", "TabSheet2", "lblInstrucaoVencimento", "Vencimento Original", em<&W::DBEdit16>, "DBEdit16",
     "INSTRUCAO_VENCIMENTO_ORIGINAL", em<&W::SpeedButton2>, "SpeedButton2",
     {{"DBText10", "DESC_INSTRUCAO_VENC_ORIGINAL"}}, kSai, kF3, kPesquisa},
    // Remessa Armazenagem
    {"gbTipoTransferencia", "TabSheet3", "lblCategoria", "Categoria Pedido", em<&W::DBEdit7>, "DBEdit7",
     "SEQUENCIAL_CATEGORIA_PEDIDO", em<&W::b_categoria>, "b_categoria",
     {{"DBText11", "DESCRICAO_CATEGORIA_PEDIDO"}}, kSai, kF3, kPesquisa},
    {"DBEdit7", "TabSheet3", "lblTabelaPreco", "Tabela Preço", em<&W::DBEdit8>, "DBEdit8", "NUMERO_TABELA",
     em<&W::b_tabelaPreco>, "b_tabelaPreco", {{"DBText12", "DESCRICAO_TABELA_PRECO"}}, kSai, kF3, kPesquisa},
    {"DBEdit8", "TabSheet3", "lblCondicao", "Condição Pagamento", em<&W::DBEdit9>, "DBEdit9",
     "CODIGO_CONDICAO_PAGAMENTO", em<&W::b_condicao>, "b_condicao",
     {{"DBText13", "DESCRICAO_CONDICAO_PAGAMENTO"}}, kSai, kF3, kPesquisa},
    {"DBEdit9", "TabSheet3", "lblCobranca", "Espécie Cobrança", em<&W::DBEdit10>, "DBEdit10",
     "ID_ESPECIE_COBRANCA", em<&W::b_cobranca>, "b_cobranca", {{"DBText14", "DESCRICAO_ESPECIE_COBRANCA"}},
     kSai, kF3, kPesquisa},
    // Container
    {"GroupBox1", "GroupBox1", "lblOcorrenciaVencimento", "Ocorrência Vencimento", em<&W::DBEdit19>,
     "DBEdit19", "OCORRENCIA_VENCIMENTO", em<&W::SpeedButton3>, "SpeedButton3",
     {{"DBText15", "DESC_OCORRENCIA_VENCIMENTO"}}, kSai, kF3, kPesquisa},
    {"DBEdit19", "GroupBox1", "lblOcorrenciaVencimentoOriginal", "Vencimento Original", em<&W::DBEdit20>,
     "DBEdit20", "OCORRENCIA_VENCIMENTO_ORIGINAL", em<&W::SpeedButton4>, "SpeedButton4",
     {{"DBText16", "DESC_OCORRENCIA_VENC_ORIGINAL"}}, kSai, kF3, kPesquisa},
    // Proforma
    {"edtURLAplicacaoWEBProforma", "GroupBox2", "lblAutoTextoProcessoWEB", "Auto Texto",
     em<&W::edtAutoTextoProcessoWEBProforma>, "edtAutoTextoProcessoWEBProforma",
     "ID_AUTO_TEXTO_PROC_WEB_PROFOR", em<&W::btnAutoTextoProcessoWEBProforma>,
     "btnAutoTextoProcessoWEBProforma", {{"txtAutoTextoProcessoAceiteWEB", "DECR_AUTO_TEXTO_PROC_WEB_PRO"}},
     kSai, kF3, kPesquisa, {}, em<&W::txtAutoTextoProcessoAceiteWEB>},
    {"GroupBox4", "GroupBox4", "lblAutoTexto", "Auto Texto", em<&W::edtAutoTexto>, "edtAutoTexto",
     "ID_AUTO_TEXTO", em<&W::btnAutoTexto>, "btnAutoTexto", {{"txtAutoTexto", "DESC_AUTO_TEXTO"}}, kSai, kF3,
     kPesquisa, {}, em<&W::txtAutoTexto>},
    // Comissão
    {"dbeEmail", "TabSheet7", "lblAgentePadrao", "Agente Padrão", em<&W::DBEdit24>, "DBEdit24",
     "CODIGO_AGENTE_PADRAO", em<&W::SpeedButton5>, "SpeedButton5", {{"DBText17", "RAZAO_SOCIAL"}}, kSai, kF3,
     kPesquisa},
    // Contrato Câmbio
    {"dbeSufixoInvoice", "tabContratoCambio", "lblEspecieTitulo", "Espécie Título Pagar",
     em<&W::DBEEspecieTitulo>, "DBEEspecieTitulo", "COD_ESP_PAGAR", em<&W::BTNEspecieTitulo>,
     "BTNEspecieTitulo", {{"DBText18", "DESC_ESP_PAGAR"}}, kSai, {}, kPesquisa},
    {"GroupBox5", "GroupBox5", "lblTipoBaixaInvoice", "Recebimento Invoice", em<&W::edtTipoBaixaInvoice>,
     "edtTipoBaixaInvoice", "TIPO_BAIXA_REC_CONTRATO_CAMBIO", em<&W::btnTipoBaixaInvoice>,
     "btnTipoBaixaInvoice", {{"DBText19", "DESC_BAIXA_REC_CONTRATO_CAMBIO"}}, kSai, kF3, kPesquisa},
    {"edtTipoBaixaInvoice", "GroupBox5", "lblVariacaoCambialAtivaInvoice", "Variação Cambial Ativa",
     em<&W::edtVariacaoCambialAtivaInvoice>, "edtVariacaoCambialAtivaInvoice", "CONTA_REC_ACRESCIMO",
     em<&W::btnVariacaoCambialAtivaInvoice>, "btnVariacaoCambialAtivaInvoice",
     {{"DBText20", "DESCRICAO_REC_ACRESCIMO"}}, kSai, kF3, kPesquisa},
    {"edtVariacaoCambialAtivaInvoice", "GroupBox5", "lblVariacaoCambialPassivaInvoice",
     "Variação Cambial Passiva", em<&W::edtVariacaoCambialPassivaInvoice>, "edtVariacaoCambialPassivaInvoice",
     "CONTA_REC_DESCONTO", em<&W::btnVariacaoCambialPassivaInvoice>, "btnVariacaoCambialPassivaInvoice",
     {{"DBText21", "DESCRICAO_REC_DESCONTO"}}, kSai, kF3, kPesquisa},
    {"GroupBox6", "GroupBox6", "lblTipoBaixaContratoCambio", "Pagamento Contrato Câmbio",
     em<&W::edtTipoBaixaContratoCambio>, "edtTipoBaixaContratoCambio", "TIPO_BAIXA_PAG_CONTRATO_CAMBIO",
     em<&W::btnTipoBaixaContratoCambio>, "btnTipoBaixaContratoCambio",
     {{"DBText22", "DESC_BAIXA_PAG_CONTRATO_CAMBIO"}}, kSai, kF3, kPesquisa},
    {"edtTipoBaixaContratoCambio", "GroupBox6", "lblVariacaoCambialAtivaCambio", "Variação Cambial Ativa",
     em<&W::edtVariacaoCambialAtivaCambio>, "edtVariacaoCambialAtivaCambio", "CONTA_PAG_ACRESCIMO",
     em<&W::btnVariacaoCambialAtivaCambio>, "btnVariacaoCambialAtivaCambio",
     {{"DBText23", "DESCRICAO_PAG_ACRESCIMO"}}, kSai, kF3, kPesquisa},
    {"edtVariacaoCambialAtivaCambio", "GroupBox6", "lblVariacaoCambialPassivaCambio",
     "Variação Cambial Passiva", em<&W::edtVariacaoCambialPassivaCambio>, "edtVariacaoCambialPassivaCambio",
     "CONTA_PAG_DESCONTO", em<&W::btnVariacaoCambialPassivaCambio>, "btnVariacaoCambialPassivaCambio",
     {{"DBText24", "DESCRICAO_PAG_DESCONTO"}}, kSai, kF3, kPesquisa},
    {"gbHistorico", "gbHistorico", "lblHistoricoPronto", "Pronto", em<&W::edtHistoricoPronto>,
     "edtHistoricoPronto", "HISTORICO_LIBERACAO_PRONTO", em<&W::btnHistorico>, "btnHistorico",
     {{"DBText25", "HISTORICO_DESC"}}, kSai, {}, kPesquisa},
    {"edtHistoricoPronto", "gbHistorico", "lblAcc", "ACC", em<&W::edtAcc>, "edtAcc",
     "HISTORICO_LIBERACAO_ACC", em<&W::btnHistoricoACC>, "btnHistoricoACC",
     {{"DBText26", "HISTORICO_ACC_DESC"}}, kSai, {}, kPesquisa},
    {"edtAcc", "gbHistorico", "lblAce", "ACE", em<&W::edtAce>, "edtAce", "HISTORICO_LIBERACAO_ACE",
     em<&W::btnHistoricoACE>, "btnHistoricoACE", {{"DBText27", "HISTORICO_ACE_DESC"}}, kSai, {}, kPesquisa},
    // Integração
    {"gbThomson", "gbThomson", "lblCodigoAPI", "Cadastro API", em<&W::edtCodigoAPI>, "edtCodigoAPI",
     "INTEGRACAO_API_DARA", em<&W::btnBuscaAPI>, "btnBuscaAPI", {{"TxtNomeAPI", "DESC_API"}}, kSai, {},
     kPesquisa, {}, em<&W::TxtNomeAPI>},
    {"edtCodigoAPI", "gbThomson", "lblCodigoParceiros", "Recurso Integração Parceiros",
     em<&W::edtCodigoParceiros>, "edtCodigoParceiros", "ID_INTEGRACAO_RECURSO_PARCEIRO",
     em<&W::btnBuscaParceiros>, "btnBuscaParceiros", {{"txtParceiros", "NOME_RECURSO"}}, kSai, {}, kPesquisa,
     {}, em<&W::txtParceiros>},
    // Ordem Pagamento
    {"gbLiquidacaoInvoiceSaldoOrdemPagamento", "gbLiquidacaoInvoiceSaldoOrdemPagamento",
     "lblTipoBaixaInvoiceSaldo", "Tipo Baixa Invoice", em<&W::dbeTipoBaixaInvoiceSaldo>,
     "dbeTipoBaixaInvoiceSaldo", "TIPO_BAIXA_INVOICE", em<&W::btnTipoBaixaInvoiceSaldo>,
     "btnTipoBaixaInvoiceSaldo", {{"txtTipoBaixaInvoiceSaldo", "DESC_BAIXA_OP"}}, kSai, kF3, kPesquisa,
     em<&W::lblTipoBaixaInvoiceSaldo>, em<&W::txtTipoBaixaInvoiceSaldo>},
    {"dbeTipoBaixaInvoiceSaldo", "gbLiquidacaoInvoiceSaldoOrdemPagamento", "lblHistoricoInvoiceSaldo",
     "Histórico", em<&W::dbeHistoricoInvoiceSaldo>, "dbeHistoricoInvoiceSaldo", "CODIGO_HISTORICO_SALDO",
     em<&W::btnHistoricoInvoiceSaldo>, "btnHistoricoInvoiceSaldo",
     {{"txtHistoricoInvoiceSaldo", "HISTORICO_DESC_OP_SALDO"}}, kSai, kF3, kPesquisa,
     em<&W::lblHistoricoInvoiceSaldo>, em<&W::txtHistoricoInvoiceSaldo>},
    {"dbeHistoricoInvoiceSaldo", "gbLiquidacaoInvoiceSaldoOrdemPagamento", "lblEspecieInvoiceSaldo",
     "Espécie", em<&W::dbeEspecieInvoiceSaldo>, "dbeEspecieInvoiceSaldo", "ESPECIE_MOVIMENTO_SALDO",
     em<&W::btnEspecieInvoiceSaldo>, "btnEspecieInvoiceSaldo", {}, kSai, {}, kPesquisa,
     em<&W::lblEspecieInvoiceSaldo>},
    {"gbLiquidacaoInvoiceAdiantamentosOrdemPagamento", "gbLiquidacaoInvoiceAdiantamentosOrdemPagamento",
     "lblHistoricoInvoiceAdiantamento", "Histórico", em<&W::dbeHistoricoInvoiceAdiantamento>,
     "dbeHistoricoInvoiceAdiantamento", "CODIGO_HISTORICO_ADIANTAMENTO",
     em<&W::btnHistoricoInvoiceAdiantamento>, "btnHistoricoInvoiceAdiantamento",
     {{"txtHistoricoInvoiceAdiantamento", "HISTORICO_DESC_OP_ADIANT"}}, kSai, kF3, kPesquisa,
     em<&W::lblHistoricoInvoiceAdiantamento>, em<&W::txtHistoricoInvoiceAdiantamento>},
    {"dbeHistoricoInvoiceAdiantamento", "gbLiquidacaoInvoiceAdiantamentosOrdemPagamento",
     "lblEspecieInvoiceAdiantamento", "Espécie", em<&W::dbeEspecieInvoiceAdiantamento>,
     "dbeEspecieInvoiceAdiantamento", "ESPECIE_MOVIMENTO_ADIANTAMENTO", em<&W::bntEspecieInvoiceAdiantamento>,
     "bntEspecieInvoiceAdiantamento", {}, kSai, {}, kPesquisa, em<&W::lblEspecieInvoiceAdiantamento>},
};

// ---- queries of the window beyond the list's row -------------------------------------------
const Consulta<W> kConsultas[] = {
    {em<&W::Q_ContaContabil>, "Q_ContaContabil",
     "SELECT /*PRG# 7307*/ Tmp.*, o.descricao\n"
     "  FROM (SELECT e.codigo_empenho, c.possui_centro_custo,\n"
     "               (SELECT COUNT(*) FROM korva_fis.conta_contabil_objeto_custo co\n"
     "                 WHERE co.codigo_conta_contabil = c.codigo_conta_contabil) possui_objeto_custo,\n"
     "               (SELECT CASE WHEN COUNT(*) = 1 THEN MAX(co.codigo_objeto_custo) END\n"
     "                  FROM korva_fis.conta_contabil_objeto_custo co\n"
     "                 WHERE co.codigo_conta_contabil = c.codigo_conta_contabil) codigo_objeto_custo,\n"
     "               c.codigo_conta_contabil, c.conta\n"
     "          FROM korva_ger.empenho e, korva_fis.conta_contabil c\n"
     "         WHERE e.codigo_empenho = c.conta\n"
     "           AND e.codigo_empenho = :codigo_empenho\n"
     "           AND (c.codigo_empresa = :codigo_empresa\n"
     "                OR c.codigo_empresa IN (SELECT f.codigo_empresa FROM korva_fis.filial f\n"
     "                                         WHERE f.codigo_empresa_filial = :codigo_empresa))) Tmp\n"
     "  LEFT OUTER JOIN korva_ger.objeto_custo o ON o.codigo_objeto_custo = Tmp.codigo_objeto_custo"},
    {em<&W::Q_Parametro>, "Q_Parametro",
     "select tabela_preco_descentralizada\n"
     "  from korva_ven.parametros\n"
     " where codigo_empresa = :empresa"},
};

// ---- what runs on the window's own events (the code fields' are in kCampos) -------------
const Evento<W> kEventos[] = {
    {"", ao<&TCustomForm::OnShow, &W::FormShow>},
    {"DBMemo1", TeclaBaixa<&W::CampoCodigoKeyDown>},
    {"b_VariaveisOBS", Clique<&W::CampoCodigoPesquisa>},
    {"ckbUtilizaProforma", Clique<&W::ckbUtilizaProformaClick>},
    {"dbcAutoProforma", Clique<&W::dbcAutoProformaClick>},
    {"dbcAutoInvoice", Clique<&W::dbcAutoInvoiceClick>},
    {"cxDBRadioGroup2", Clique<&W::cxDBRadioGroup2Click>},
    {"cxDBRadioGroupThomsonExpedicaoProcesso", Clique<&W::cxDBRadioGroupThomsonExpedicaoProcessoClick>},
    {"cxUtilizaIntegracaoDARA", Clique<&W::cxUtilizaIntegracaoDARAClick>},
    {"cbIncluiValorCoberturaContainer", Clique<&W::cbIncluiValorCoberturaContainerClick>},
    {"cbAtivaContorleOrdemPagamento", Clique<&W::cbAtivaContorleOrdemPagamentoClick>},
};
// clang-format on

bool Marcada(TControl* caixa) {
  // Two casts are needed because the standard check boxes and the cx ones share no check box base
  // class. A null pointer fails both casts and falls through to false, so callers may pass the
  // result of their own cast untested.
  if (auto* c = dynamic_cast<TCustomCheckBox*>(caixa)) return c->Checked();
  if (auto* c = dynamic_cast<TcxCheckBox*>(caixa)) return c->Checked();
  return false;
}

}  // namespace

// The order of the steps matters: the data source is found first because Monta binds the controls
// to it, and the members used afterwards, such as Label5 and DBEdit5, are set by Monta.
TF_ParametroExportacaoDetalhe::TF_ParametroExportacaoDetalhe(TComponent* AOwner) : TF_DetailGrid5(AOwner) {
  SetName("F_ParametroExportacaoDetalhe");
  SetCaption("Detalhes Parâmetro do Módulo Exportação");
  // the purchase-order item window and the account rules read it
  PublishField("plano_contas_unificado", &plano_contas_unificado);
  ClientWidth = 803;
  ClientHeight = 618;
  // The owner is asked first because the list creates this window from its own FormCreate, when
  // the global pointer to the list need not be set yet. With neither available DS_Parametro stays
  // null, and Linha and LinhaEmEdicao allow for that.
  auto* lista = dynamic_cast<TF_ParametroExportacao*>(AOwner);
  if (lista == nullptr) lista = F_ParametroExportacao;
  DS_Parametro = lista != nullptr ? lista->DS_MainTable : nullptr;
  // fonte gives the data source for controls that name a column but no source of their own, which
  // is how edits made here land in the list's row.
  leiaute::Monta(this, {.consultas = kConsultas,
                        .controles = kControles,
                        .abas = kAbas,
                        .campos = kCampos,
                        .eventos = kEventos,
                        .fonte = DS_Parametro});
  // Comes after Monta because the rights grid is placed on Panel2, which the control table
  // creates.
  CriaDireitosProforma();

  // Links the label to its edit by hand, which is one reason its entry in kCampos names the Label5
  // member; the other is the caption FormShow changes.
  Label5->FocusControl = DBEdit5;
  DBEEspecieTitulo->CharCase = ecUpperCase;
  // The control table creates this edit disabled, but disabling does not turn the background grey.
  // The colour is set here so that the first display matches what HabilitaCoberturaContainer does
  // later.
  dbeValorCoberturaContainer->Color = clBtnFace;
  // Sends the choice to the field as soon as an option is picked instead of when the group loses
  // focus, so the process field does not lag behind the package value that the click handler
  // writes.
  cxDBRadioGroupThomsonExpedicaoProcesso->Properties.ImmediatePost = true;
  // The payment-order species come with their history: never typed, never searched here.
  for (TControl* c : std::initializer_list<TControl*>{
           lblEspecieInvoiceSaldo, dbeEspecieInvoiceSaldo, btnEspecieInvoiceSaldo,
           lblEspecieInvoiceAdiantamento, dbeEspecieInvoiceAdiantamento, bntEspecieInvoiceAdiantamento})
    c->Tag = kTagIntocado;
  // Read-only keeps the field from being typed in but lets the program fill it from the history.
  // The grey background is permanent, since the tag set above keeps the payment-order rule from
  // turning it white.
  for (TDBEdit* e : {dbeEspecieInvoiceSaldo, dbeEspecieInvoiceAdiantamento}) {
    e->SetReadOnly(true);
    e->Color = clBtnFace;
  }
  // These two stay disabled even while payment-order control is on, for the same reason: the rule
  // that enables the other buttons in their groups passes over the tag.
  btnEspecieInvoiceSaldo->SetEnabled(false);
  bntEspecieInvoiceAdiantamento->SetEnabled(false);

  MontaCamposCodigo();
  // The company code is the key of the row, so editing starts there.
  SetActiveControl(DBEdit1);
}

// Lists the button of every entry in kCampos plus b_VariaveisOBS. Nothing ties it to that table,
// so the button of a new code field has to be added here by hand. The pointers are copies and the
// form's controls keep their owner; the result is useful once the constructor has built them.
std::vector<TSpeedButton*> TF_ParametroExportacaoDetalhe::BotoesPesquisa() const {
  return {b_empresa,
          SpeedButton1,
          b_especie,
          b_objeto_custo,
          b_empenho,
          B_ProvisaoCC,
          B_ProvisaoHistorico,
          b_instrucao,
          b_instrucao_desconto,
          SpeedButton2,
          b_VariaveisOBS,
          b_categoria,
          b_tabelaPreco,
          b_condicao,
          b_cobranca,
          SpeedButton3,
          SpeedButton4,
          SpeedButton5,
          btnHistorico,
          btnHistoricoACC,
          btnHistoricoACE,
          btnAutoTexto,
          btnAutoTextoProcessoWEBProforma,
          btnBuscaAPI,
          btnBuscaParceiros,
          btnTipoBaixaInvoice,
          btnTipoBaixaContratoCambio,
          btnTipoBaixaInvoiceSaldo,
          btnHistoricoInvoiceSaldo,
          btnHistoricoInvoiceAdiantamento,
          btnEspecieInvoiceSaldo,
          bntEspecieInvoiceAdiantamento,
          BTNEspecieTitulo,
          btnVariacaoCambialAtivaInvoice,
          btnVariacaoCambialPassivaInvoice,
          btnVariacaoCambialAtivaCambio,
          btnVariacaoCambialPassivaCambio};
}

// Returns the list's own dataset and not a copy, so a field set through it changes the row the
// grid shows. The result is null when the window was created without a list.
TDataSet* TF_ParametroExportacaoDetalhe::Linha() const {
  return DS_Parametro != nullptr ? DS_Parametro->DataSet() : nullptr;
}

// The guard for handlers that write to the row. Setting a field while the dataset is just browsing
// raises an exception, so edit and insert are the two states accepted; a missing dataset counts as
// not editing.
bool TF_ParametroExportacaoDetalhe::LinhaEmEdicao() const {
  TDataSet* d = Linha();
  return d != nullptr && (d->State() == dsEdit || d->State() == dsInsert);
}

// ---- showing ------------------------------------------------------------------------------

void TF_ParametroExportacaoDetalhe::FormShow(TObject* Sender) {
  // The base handler runs before the rules below, so what they enable or disable is not undone by
  // it. From here on the row is read directly, which makes a data source with a dataset a
  // precondition for showing the window.
  TF_DetailGrid5::FormShow(Sender);
  // Read again at each show because the window is reused, so a changed setting takes effect the
  // next time a record is opened. A null or empty setting counts as 0, the separate-charts case.
  const Variant plano = ValorConfiguracao("plano_contas_unificado");
  plano_contas_unificado = plano.IsNullOrEmpty() ? 0 : plano.AsInteger();
  TDataSet* d = Linha();
  // A row being inserted is left out, as it has no account chosen yet. For an existing row
  // CODIGO_EMPENHO is passed on as the account to check.
  if (d->State() != dsInsert && plano_contas_unificado == 1)
    verifica_conta_contabil(d->FieldByName("CODIGO_EMPENHO")->AsFloat());
  // One edit serves both meanings because Q_ContaContabil matches codigo_empenho with an account
  // of the same number. Both branches set the caption, since the window may have been shown before
  // under the other setting.
  Label5->SetCaption(plano_contas_unificado == 1 ? "Conta Contábil" : "Empenho");
  // Uses the stored letter and not the radio group's index, but follows the same rule as
  // cxDBRadioGroup2Click: "P" opens the weight edit and closes the percentage one, while "E" does
  // the reverse. A value that is neither, null included, is treated as percentage.
  const bool peso = d->FieldByName("TIPO_TOLERANCIA_EXPEDICAO")->AsString() == "P";
  DBEdit17->SetEnabled(!peso);
  DBEdit18->SetEnabled(peso);
  // The window keeps its last page between uses, so each show returns to the first tab.
  PageControl1->SetActivePageIndex(0);
  // Applies the rules of the two numbering click handlers to the row now shown, since the groups
  // may still be in the state the previous record left them in.
  GroupBox7->SetEnabled(dbcAutoProforma->Checked());
  GroupBox3->SetEnabled(dbcAutoInvoice->Checked());
  AbreProformaUsuario();
  HabilitaProforma();
  // Any value other than 0 counts as integration on, whereas the two calls at the end of this
  // method demand exactly 1.
  if (d->FieldByName("UTILIZA_INTEGRACAO_DARA")->AsFloat() != 0) {
    gbThomson->SetEnabled(true);
    // An unknown code warns; the show goes on.
    for (const TCampoCodigo& m : campos_) {
      // Just the two integration codes are run again; the loop goes over the whole table of code
      // fields because their exit rules are stored there.
      if (m.Campo != edtCodigoAPI && m.Campo != edtCodigoParceiros) continue;
      // An empty code has nothing to look up, so it is passed over without running the exit rule.
      // A stored 0 is not null and does go through it.
      if (d->FieldByName(m.Coluna)->IsNull()) continue;
      // The try stands inside the loop so that an abort over the API code still lets the partner
      // code be checked. EAbort is the silent exception and is dropped; an error of another type,
      // such as a failed query, still leaves the method.
      try {
        m.Saida();
      } catch (const EAbort&) {
      }
    }
  } else {
    // Needed as well as the enabling branch, because the same window may have just shown a company
    // that uses the integration.
    gbThomson->SetEnabled(false);
  }
  // The enabling method is called directly instead of the click handler, so showing a row never
  // sets its coverage value to zero.
  HabilitaCoberturaContainer(d->FieldByName("INCLUI_VALOR_CONTAINER_XML")->AsFloat() == 1);
  HabilitaControleOrdemPagamento(d->FieldByName("ATIVA_CONTROLE_FINANCEIRO_OP")->AsFloat() == 1);
}

// ---- enabling rules -----------------------------------------------------------------------

void TF_ParametroExportacaoDetalhe::HabilitaProforma() {
  // Reads the check box and not the field, so the method serves both the click and the show.
  const bool usa = ckbUtilizaProforma->Checked();
  chkUtilizaWorkflowProforma->SetEnabled(usa);
  ckbUtilizaProcessoAceiteWeb->SetEnabled(usa);
  // Clearing needs all three conditions: proforma off, the window on screen and the row in edit or
  // insert. When a row is just being viewed with proforma off, controls are disabled but its
  // stored flags remain as they are.
  if (!usa && Showing() && LinhaEmEdicao()) {
    Linha()->FieldByName("UTILIZA_WORKFLOW_PROFORMA")->SetAsFloat(0);
    Linha()->FieldByName("UTILIZA_PROCESSO_WEB_PROFORMA")->SetAsFloat(0);
  }
  // ckbUtilizaProforma sits on pnlUtilizaProforma, outside this group. Moving it inside would
  // disable it together with the rest, and the user could not switch proforma back on.
  HabilitaControles(gbUtilizaProforma, usa);
  // Grid columns are not child controls, so their editing is switched one by one. It covers the
  // three permission columns; other columns of the grid are left as they were built.
  for (TcxGridDBColumn* c : {cxGrid2DBTableView1ColumnManutencao, cxGrid2DBTableView1ColumnFechar,
                             cxGrid2DBTableView1ColumnReabrir})
    c->Options.Editing = usa;
}

void TF_ParametroExportacaoDetalhe::ckbUtilizaProformaClick(TObject*) {
  HabilitaProforma();
}

// Bound to the automatic proforma numbering only: the web acceptance's fields follow
// HabilitaProforma, so ticking it leaves the numbering group alone.
void TF_ParametroExportacaoDetalhe::dbcAutoProformaClick(TObject* Sender) {
  // Works from Sender, so it depends on being linked to the check box itself; a sender that is not
  // a check box reads as unticked and disables the group.
  GroupBox7->SetEnabled(Marcada(dynamic_cast<TControl*>(Sender)));
}

// Disabling the group does not clear the last number or the suffix. They stay in the row and are
// there again if automatic numbering is ticked later.
void TF_ParametroExportacaoDetalhe::dbcAutoInvoiceClick(TObject* Sender) {
  GroupBox3->SetEnabled(Marcada(dynamic_cast<TControl*>(Sender)));
}

// The disabled field keeps its value.
void TF_ParametroExportacaoDetalhe::cxDBRadioGroup2Click(TObject*) {
  // Index 0 is the "Percentual" option, stored as "E". The test relies on the order of the items
  // in the control table, so swapping them there would enable the wrong edit.
  const bool percentual = cxDBRadioGroup2->ItemIndex() == 0;
  DBEdit17->SetEnabled(percentual);
  DBEdit18->SetEnabled(!percentual);
}

void TF_ParametroExportacaoDetalhe::cxDBRadioGroupThomsonExpedicaoProcessoClick(TObject*) {
  // Derives the package size from the process: index 0, synchronous ("S"), gives "V" for several,
  // and the other choice, asynchronous ("A"), gives "U" for a single one. The package group is
  // built disabled, so the user sees the value but does not pick it.
  const char* pacote = cxDBRadioGroupThomsonExpedicaoProcesso->ItemIndex() == 0 ? "V" : "U";
  Linha()->FieldByName("DARA_ENVIO_EXPEDICAO_PACOTE")->SetAsString(pacote);
}

void TF_ParametroExportacaoDetalhe::cxUtilizaIntegracaoDARAClick(TObject*) {
  // A change that arrives before the window is visible is ignored, because FormShow enables the
  // group from the field itself.
  if (!Showing()) return;
  const bool usa = cxUtilizaIntegracaoDARA->Checked();
  gbThomson->SetEnabled(usa);
  // Switching the integration off withdraws the three editing permissions from the row. The API
  // code, the partner resource and the shipping options keep their values, so switching it on
  // again restores those but not the permissions.
  if (!usa && LinhaEmEdicao())
    for (const char* c :
         {"DARA_PERMITE_EDITAR_INVOICE", "DARA_PERMITE_EDITAR_CONTAINER", "DARA_PERMITE_EDITAR_CONTRATO"})
      Linha()->FieldByName(c)->SetAsFloat(0);
}

// Unticking disables the amount and sets it to zero, so a row without the option does not keep a
// hidden value. If 1500.00 was entered, ticking the box again opens the field with 0 and the
// amount has to be typed anew.
void TF_ParametroExportacaoDetalhe::cbIncluiValorCoberturaContainerClick(TObject*) {
  const bool inclui = cbIncluiValorCoberturaContainer->Checked();
  HabilitaCoberturaContainer(inclui);
  // The enabling above happens in any state, but the amount is written only while the row can be
  // edited.
  if (!inclui && LinhaEmEdicao()) Linha()->FieldByName("VALOR_COBERTURA_CONTAINER")->SetAsFloat(0);
}

// Switching off writes 0 to the flag but leaves the settlement type and the histories in the row.
// They are disabled, not cleared, and show again when control is switched back on.
void TF_ParametroExportacaoDetalhe::cbAtivaContorleOrdemPagamentoClick(TObject*) {
  const bool ativa = cbAtivaContorleOrdemPagamento->Checked();
  HabilitaControleOrdemPagamento(ativa);
  if (!ativa && LinhaEmEdicao()) Linha()->FieldByName("ATIVA_CONTROLE_FINANCEIRO_OP")->SetAsFloat(0);
}

// Shared by FormShow and the click handler. It touches the controls and not the row, which is what
// allows it to be called for a record that is not being edited.
void TF_ParametroExportacaoDetalhe::HabilitaCoberturaContainer(bool Habilita) {
  lblValorCoberturaContainer->SetEnabled(Habilita);
  dbeValorCoberturaContainer->SetEnabled(Habilita);
  // White or grey has to follow the enabled state by hand, as a disabled edit keeps its background
  // colour.
  dbeValorCoberturaContainer->Color = Habilita ? clWindow : clBtnFace;
}

// Goes through the direct children of the two settlement groups instead of naming controls, so a
// label, edit or button added to either group follows the switch without a change here. The switch
// itself sits outside both groups and stays usable.
void TF_ParametroExportacaoDetalhe::HabilitaControleOrdemPagamento(bool Habilita) {
  // The casts to TWinControl give the braced list a single element type, which the loop needs to
  // deduce it.
  for (TWinControl* grupo : {static_cast<TWinControl*>(gbLiquidacaoInvoiceSaldoOrdemPagamento),
                             static_cast<TWinControl*>(gbLiquidacaoInvoiceAdiantamentosOrdemPagamento)}) {
    for (int i = 0; i < grupo->ControlCount(); ++i) {
      TControl* c = grupo->Controls(i);
      // Tested before the type checks, so the tagged species controls keep the read-only or
      // disabled state and the colours set in the constructor.
      if (c->Tag == kTagIntocado) continue;
      // Edits get a background colour along with the enabled state, while labels and buttons just
      // change state. Children of other types are left untouched.
      if (dynamic_cast<TDBEdit*>(c) != nullptr) {
        c->SetEnabled(Habilita);
        c->Color = Habilita ? clWindow : clBtnFace;
      } else if (dynamic_cast<TLabel*>(c) != nullptr || dynamic_cast<TSpeedButton*>(c) != nullptr) {
        c->SetEnabled(Habilita);  // TDBText is a label too
      }
    }
  }
}
