/*
 * Lists the export parameter rows, keyed by company, and writes their changes back to an Oracle
 * table. One column list yields both the update and the insert text, so a column added there
 * reaches both statements unless the insert filters it out. The constructor loads the joined query
 * and the three write statements, then has leiaute::Monta build the grid, the account query and
 * the event links from the constant tables. FormCreate makes the record window, the button
 * handlers pass it MainTable to work on, and FormDestroy frees it, so list and record window share
 * one dataset.
 */
#include "export_finance/parametro/U_ParametroExportacao.h"

#include "export_finance/parametro/U_ParametroExportacaoDetalhe.h"
#include "framework/U_GlobaisBiblioteca.h"
#include "framework/U_MontaJanela.h"

// The record window's constructor falls back to this pointer when its owner is not the list.
// FormDestroy clears it when it still points at the form being destroyed.
TF_ParametroExportacao* F_ParametroExportacao = nullptr;

namespace parametro_exportacao {

// Each name serves twice, as a column of PARAMETRO_EXPORTACAO and, with a colon in front, as the
// statement parameter filled from the dataset field of the same name. A name added here must
// therefore exist in the table and in the list's query. Fields that come from joined tables, such
// as the descriptions, stay out because they are not saved.
const std::vector<std::string>& Colunas() {
  // Built on the first call and kept for the life of the program, so callers may hold the returned
  // reference without copying it.
  static const std::vector<std::string> colunas = {
      "CODIGO_EMPRESA", "ID_EQUIPE_VENDA", "UTILIZA_VALOR_BASE_FOB", "UTILIZA_ESPECIFICACAO_PRODUTO",
      "DISTRIBUI_PRODUCAO_ENCOMENDADA", "OBRIGA_COMPRADOR_ORDEM_VENDA",
      // Financeiro
      "SEQUENCIAL_ESPECIE_TITULO", "CODIGO_OBJETO_CUSTO", "CODIGO_EMPENHO", "VALIDA_PRE_PAGTO_FATURAMENTO",
      "DIAS_PREVISAO_SAIDA", "DIAS_GATILHO_PAGAMENTO", "CONTA_CONTABIL_PROVISAO", "HISTORICO_PROVISAO",
      // Faturamento
      "INSTRUCAO_PRORROGACAO_BL", "INSTRUCAO_DESCONTO", "INSTRUCAO_VENCIMENTO_ORIGINAL",
      "MENSAGEM_NOTA_FISCAL", "UTILIZA_MOEDA_ORDEM_VENDA", "TIPO_TRANSFERENCIA",
      "IMPRIMI_VALOR_FATURA_DANF_EXP",
      // Remessa Armazenagem
      "SEQUENCIAL_CATEGORIA_PEDIDO", "SEQUENCIAL_TABELA_PRECO", "SEQUENCIAL_CONDICAO_PAGAMENTO",
      "ID_ESPECIE_COBRANCA",
      // Máscaras
      "MASCARA_CERTIFICADO_SANITARIO", "MASCARA_NUMERO_CONTAINER", "MASCARA_REFERENCIA_FRIGORIFICO",
      "MASCARA_NUMERO_INVOICE", "MASCARA_CONTRATO_CAMBIO", "MASCARA_NUMERO_RE", "MASCARA_NUMERO_SD",
      // Fechamento da Expedição
      "COMPORTAMENTO_NUMERO_CONTAINER", "TIPO_TOLERANCIA_EXPEDICAO", "PERCENT_TOLERANCIA_EXPEDICAO",
      "PESO_TOLERANCIA_EXPEDICAO",
      // Container
      "PERMITE_ALTERAR_VLR_CONTAINER", "OCORRENCIA_VENCIMENTO", "OCORRENCIA_VENCIMENTO_ORIGINAL",
      "INCLUI_VALOR_CONTAINER_XML", "VALOR_COBERTURA_CONTAINER",
      // Proforma
      "UTILIZA_PROFORMA", "UTILIZA_WORKFLOW_PROFORMA", "UTILIZA_PROCESSO_WEB_PROFORMA",
      "URL_CRIPTOGRAFIA_PROFORMA", "URL_PROCESSO_WEB_PROFORMA", "ID_AUTO_TEXTO_PROC_WEB_PROFOR",
      "NUMERACAO_AUTOMATICA_PROFORMA", "PREFIXO_NUMERACAO_PROFORMA", "ULTIMO_NUMERO_PROFORMA",
      "ID_AUTO_TEXTO", "EMAIL_PROFORMA",
      // Comissão
      "CODIGO_AGENTE_PADRAO",
      // Invoice
      "NUMERACAO_AUTOMATICA_INVOICE", "ULTIMO_NUMERO_INVOICE", "SUFIXO_NUMERACAO_INVOICE",
      // Contrato Câmbio
      "ESPECIE_TITULO_PAGAR", "TIPO_BAIXA_REC_CONTRATO_CAMBIO", "CONTA_CONTABIL_REC_ACRESCIMO",
      "CONTA_CONTABIL_REC_DESCONTO", "TIPO_BAIXA_PAG_CONTRATO_CAMBIO", "CONTA_CONTABIL_PAG_ACRESCIMO",
      "CONTA_CONTABIL_PAG_DESCONTO", "PERMITE_VINC_CONTRATO_INVOICE", "PERMITE_LIQ_CONTRATO_INVOICE",
      "HISTORICO_LIBERACAO_PRONTO", "HISTORICO_LIBERACAO_ACC", "HISTORICO_LIBERACAO_ACE",
      "GERAR_TIT_MOEDA_CONTRATO",
      // Integração
      "UTILIZA_INTEGRACAO_DARA", "INTEGRACAO_API_DARA", "ID_INTEGRACAO_RECURSO_PARCEIRO",
      "DARA_PERMITE_EDITAR_INVOICE", "DARA_PERMITE_EDITAR_CONTAINER", "DARA_PERMITE_EDITAR_CONTRATO",
      "DARA_ENVIO_EXPEDICAO", "DARA_ENVIO_EXPEDICAO_PACOTE",
      // Ordem Pagamento
      "ATIVA_CONTROLE_FINANCEIRO_OP", "TIPO_BAIXA_INVOICE", "CODIGO_HISTORICO_SALDO",
      "ESPECIE_MOVIMENTO_SALDO", "CODIGO_HISTORICO_ADIANTAMENTO", "ESPECIE_MOVIMENTO_ADIANTAMENTO",
      // last in both statements: a missing value is stored as 0
      "ATIVA_VENDA_FINS_EXPORTACAO"};
  return colunas;
}

}  // namespace parametro_exportacao

namespace {

using W = TF_ParametroExportacao;
using namespace leiaute;

// clang-format off
const Controle<W> kControles[] = {
    {em<&W::DBGrid1>, "DBGrid1", "", "", "", "", kCliente | kSoLeitura, "DS_MainTable"},
};
// RAZAO_SOCIAL_EMPRESA is an alias that the list's query gives to the company table's name,
// because the parameter row itself holds just the company code. Renaming the alias in the query
// means renaming it here as well.
const Coluna<W> kColunas[] = {
    {{}, "DBGrid1", "CODIGO_EMPRESA", "Empresa", 64, kTituloCentrado},
    {{}, "DBGrid1", "RAZAO_SOCIAL_EMPRESA", "Razão Social", 400, kTituloCentrado},
};
// Used by the save rules.
const Consulta<W> kConsultas[] = {
    {em<&W::Q_ValidaConta>, "Q_ValidaConta", parametro_exportacao::TextoValidaConta()},
};
// An entry with an empty name binds an event of the form itself; the others find their control or
// dataset by the name written here. These are plain strings, so the compiler does not notice when
// a control is renamed.
const Evento<W> kEventos[] = {
    {"", ao<&TCustomForm::OnCreate, &W::FormCreate>},
    {"", ao<&TCustomForm::OnDestroy, &W::FormDestroy>},
    {"B_Novo", Clique<&W::B_NovoClick>},
    {"B_Altera", Clique<&W::B_AlteraClick>},
    {"B_Exclui", Clique<&W::B_ExcluiClick>},
    {"DBGrid1", DuploClique<&W::DBGrid1DblClick>},
    {"DBGrid1", ao<&TCustomDBGrid::OnTitleClick, &W::CliqueTitulo>},
    {"B_Print", Clique<&W::B_PrintClick>},
    {"MainTable", ao<&TDataSet::AfterInsert, &W::MainTableAfterInsert>},
    {"MainTable", ao<&TDataSet::BeforePost, &W::MainTableBeforePost>},
    {"MainTable", ao<&TDataSet::AfterOpen, &W::MainTableAfterOpen>},
};
// clang-format on

const char* const kVendaFins = "ATIVA_VENDA_FINS_EXPORTACAO";

// Gives the right-hand side for one column: ID_AUTO_TEXTO becomes ":ID_AUTO_TEXTO", while
// ATIVA_VENDA_FINS_EXPORTACAO is wrapped in NVL so that a null field is stored as 0. Both
// statements take their values from here, which keeps that rule the same for new and changed rows.
std::string Valor(const std::string& coluna) {
  return coluna == kVendaFins ? "NVL(:ATIVA_VENDA_FINS_EXPORTACAO,0)" : ":" + coluna;
}

// Sets every column of Colunas(), the company code included, whether or not the user changed it.
// The row in the dataset must therefore carry each of those fields, or an untouched value would be
// overwritten.
std::string TextoAtualiza() {
  std::string t = "UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO\nSET\n";
  const auto& colunas = parametro_exportacao::Colunas();
  // Every assignment but the last ends in a comma. With three columns, i = 0 and 1 add one and i =
  // 2 adds just the line break, since i + 1 is then no longer below the size.
  for (size_t i = 0; i < colunas.size(); ++i)
    t += "  " + colunas[i] + " = " + Valor(colunas[i]) + (i + 1 < colunas.size() ? ",\n" : "\n");
  // The OLD_ prefix binds the value the field had before the edit. As CODIGO_EMPRESA is itself
  // among the updated columns, comparing with the new value would miss the row whenever the
  // company is changed.
  return t + "WHERE CODIGO_EMPRESA = :OLD_CODIGO_EMPRESA";
}

// The insert leaves UTILIZA_WORKFLOW_PROFORMA to the column's default.
std::string TextoInsere() {
  // The names are filtered into a list of their own first, so the comma test below counts what is
  // really written. Skipping a name inside the writing loop could leave a trailing comma if the
  // skipped one were last.
  std::vector<std::string> colunas;
  for (const std::string& c : parametro_exportacao::Colunas())
    if (c != "UTILIZA_WORKFLOW_PROFORMA") colunas.push_back(c);
  std::string nomes, valores;
  // Names and values grow in the same pass because an insert pairs them by position: the nth value
  // goes into the nth named column.
  for (size_t i = 0; i < colunas.size(); ++i) {
    const std::string fim = i + 1 < colunas.size() ? ",\n" : "";
    nomes += "  " + colunas[i] + fim;
    valores += "  " + Valor(colunas[i]) + fim;
  }
  return "INSERT INTO KORVA_VEN.PARAMETRO_EXPORTACAO\n(\n" + nomes + ")\nVALUES\n(\n" + valores + ")";
}

// The company is an inner join (a row of no company is no parameter row); everything
// else, the advance species included, is an outer join, so a row saved without one stays
// listed and can still be changed.
const char* const kConsulta =
    "SELECT /*PRG# 7306*/ V.*\n"
    "  FROM (SELECT P.*,\n"
    "               E.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA,\n"
    "               ET.CODIGO_ESPECIE CODIGO_ESPECIE_TITULO, ET.DESCRICAO DESCRICAO_ESPECIE_TITULO,\n"
    "               IC.DESCRICAO DESCRICAO_INSTRUCAO_COBRANCA, ID.DESCRICAO DESCRICAO_INSTRUCAO_DESCONTO,\n"
    "               IV.DESCRICAO DESC_INSTRUCAO_VENC_ORIGINAL,\n"
    "               OC.DESCRICAO DESCRICAO_OBJETO_CUSTO, EM.DESCRICAO DESCRICAO_EMPENHO,\n"
    "               CP.DESCRICAO DESCRICAO_CATEGORIA_PEDIDO,\n"
    "               TP.NUMERO_TABELA, TP.DESCRICAO DESCRICAO_TABELA_PRECO,\n"
    "               CD.CODIGO_CONDICAO_PAGAMENTO, CD.DESCRICAO DESCRICAO_CONDICAO_PAGAMENTO,\n"
    "               EC.DESCRICAO DESCRICAO_ESPECIE_COBRANCA,\n"
    "               EV.CODIGO_EQUIPE_VENDA, EV.DESCRICAO DESCRICAO_EQUIPE_VENDA,\n"
    "               OV.DESCRICAO DESC_OCORRENCIA_VENCIMENTO, OO.DESCRICAO DESC_OCORRENCIA_VENC_ORIGINAL,\n"
    "               R.RAZAO_SOCIAL,\n"
    "               AT.NOME DESC_AUTO_TEXTO, AW.NOME DECR_AUTO_TEXTO_PROC_WEB_PRO,\n"
    "               BR.DESCRICAO DESC_BAIXA_REC_CONTRATO_CAMBIO, BP.DESCRICAO "
    "DESC_BAIXA_PAG_CONTRATO_CAMBIO,\n"
    "               BI.DESCRICAO DESC_BAIXA_OP,\n"
    "               RA.CONTA CONTA_REC_ACRESCIMO, RA.DESCRICAO DESCRICAO_REC_ACRESCIMO,\n"
    "               RD.CONTA CONTA_REC_DESCONTO, RD.DESCRICAO DESCRICAO_REC_DESCONTO,\n"
    "               PA.CONTA CONTA_PAG_ACRESCIMO, PA.DESCRICAO DESCRICAO_PAG_ACRESCIMO,\n"
    "               PD.CONTA CONTA_PAG_DESCONTO, PD.DESCRICAO DESCRICAO_PAG_DESCONTO,\n"
    "               API.NOME DESC_API, IR.NOME_RECURSO,\n"
    "               HP.DESCRICAO HISTORICO_DESC, HC.DESCRICAO HISTORICO_ACC_DESC, HE.DESCRICAO "
    "HISTORICO_ACE_DESC,\n"
    "               CC.DESCRICAO DESC_CC_PROVISAO, CC.CONTA CONTA_PROVISAO,\n"
    "               HI.DESCRICAO DESC_HISTORICO_PROVISAO, HI.CODIGO_HISTORICO COD_HISTORICO_PROVISAO,\n"
    "               EP.CODIGO_ESPECIE COD_ESP_PAGAR, EP.DESCRICAO DESC_ESP_PAGAR,\n"
    "               HS.DESCRICAO HISTORICO_DESC_OP_SALDO, HA.DESCRICAO HISTORICO_DESC_OP_ADIANT\n"
    "          FROM KORVA_VEN.PARAMETRO_EXPORTACAO P, KORVA_FIS.EMPRESA E, KORVA_FIN.ESPECIE_TITULO ET,\n"
    "               KORVA_FIN.INSTRUCAO_COBRANCA IC, KORVA_FIN.INSTRUCAO_COBRANCA ID,\n"
    "               KORVA_FIN.INSTRUCAO_COBRANCA IV, KORVA_GER.OBJETO_CUSTO OC, KORVA_GER.EMPENHO EM,\n"
    "               KORVA_VEN.CATEGORIA_PEDIDO CP, KORVA_VEN.TABELA_PRECO TP, KORVA_VEN.CONDICAO_PAGAMENTO "
    "CD,\n"
    "               KORVA_FIN.ESPECIE_COBRANCA EC, KORVA_VEN.EQUIPE_VENDA EV,\n"
    "               KORVA_FIN.OCORRENCIA_PAGAR OV, KORVA_FIN.OCORRENCIA_PAGAR OO, KORVA_FIN.REPRESENTANTE "
    "R,\n"
    "               KORVA.AUTO_TEXTO AT, KORVA.AUTO_TEXTO AW,\n"
    "               KORVA_FIN.TIPO_BAIXA BR, KORVA_FIN.TIPO_BAIXA BP, KORVA_FIN.TIPO_BAIXA BI,\n"
    "               KORVA_FIS.CONTA_CONTABIL RA, KORVA_FIS.CONTA_CONTABIL RD, KORVA_FIS.CONTA_CONTABIL PA,\n"
    "               KORVA_FIS.CONTA_CONTABIL PD, KORVA_FIS.CONTA_CONTABIL CC,\n"
    "               KORVA_MAT.INTEGRACAO_API API, KORVA_MAT.INTEGRACAO_RECURSO IR,\n"
    "               KORVA_FIN.HISTORICO_BANCARIO HP, KORVA_FIN.HISTORICO_BANCARIO HC,\n"
    "               KORVA_FIN.HISTORICO_BANCARIO HE, KORVA_FIN.HISTORICO_BANCARIO HS,\n"
    "               KORVA_FIN.HISTORICO_BANCARIO HA, KORVA_FIS.HISTORICO HI,\n"
    "               KORVA_FIN.ESPECIE_TITULO EP,\n"
    "               KORVA_FIN.ESPECIE_MOVIMENTO MS, KORVA_FIN.ESPECIE_MOVIMENTO MA\n"
    "         WHERE P.CODIGO_EMPRESA = E.CODIGO_EMPRESA\n"
    "           AND P.SEQUENCIAL_ESPECIE_TITULO = ET.SEQUENCIAL_ESPECIE_TITULO(+)\n"
    "           AND P.INSTRUCAO_PRORROGACAO_BL = IC.CODIGO_INSTRUCAO_COBRANCA(+)\n"
    "           AND P.INSTRUCAO_DESCONTO = ID.CODIGO_INSTRUCAO_COBRANCA(+)\n"
    "           AND P.INSTRUCAO_VENCIMENTO_ORIGINAL = IV.CODIGO_INSTRUCAO_COBRANCA(+)\n"
    "           AND P.CODIGO_OBJETO_CUSTO = OC.CODIGO_OBJETO_CUSTO(+)\n"
    "           AND P.CODIGO_EMPENHO = EM.CODIGO_EMPENHO(+)\n"
    "           AND P.SEQUENCIAL_CATEGORIA_PEDIDO = CP.SEQUENCIAL_CATEGORIA_PEDIDO(+)\n"
    "           AND P.SEQUENCIAL_TABELA_PRECO = TP.SEQUENCIAL_TABELA_PRECO(+)\n"
    "           AND P.SEQUENCIAL_CONDICAO_PAGAMENTO = CD.SEQUENCIAL_CONDICAO_PAGAMENTO(+)\n"
    "           AND P.ID_ESPECIE_COBRANCA = EC.ID_ESPECIE_COBRANCA(+)\n"
    "           AND P.ID_EQUIPE_VENDA = EV.ID_EQUIPE_VENDA(+)\n"
    "           AND P.OCORRENCIA_VENCIMENTO = OV.ID_OCORRENCIA_PAGAR(+)\n"
    "           AND P.OCORRENCIA_VENCIMENTO_ORIGINAL = OO.ID_OCORRENCIA_PAGAR(+)\n"
    "           AND P.CODIGO_AGENTE_PADRAO = R.CODIGO_REPRESENTANTE(+)\n"
    "           AND P.ID_AUTO_TEXTO = AT.ID_AUTO_TEXTO(+)\n"
    "           AND P.ID_AUTO_TEXTO_PROC_WEB_PROFOR = AW.ID_AUTO_TEXTO(+)\n"
    "           AND P.TIPO_BAIXA_REC_CONTRATO_CAMBIO = BR.CODIGO_TIPO_BAIXA(+)\n"
    "           AND P.TIPO_BAIXA_PAG_CONTRATO_CAMBIO = BP.CODIGO_TIPO_BAIXA(+)\n"
    "           AND P.TIPO_BAIXA_INVOICE = BI.CODIGO_TIPO_BAIXA(+)\n"
    "           AND P.CONTA_CONTABIL_REC_ACRESCIMO = RA.CODIGO_CONTA_CONTABIL(+)\n"
    "           AND P.CONTA_CONTABIL_REC_DESCONTO = RD.CODIGO_CONTA_CONTABIL(+)\n"
    "           AND P.CONTA_CONTABIL_PAG_ACRESCIMO = PA.CODIGO_CONTA_CONTABIL(+)\n"
    "           AND P.CONTA_CONTABIL_PAG_DESCONTO = PD.CODIGO_CONTA_CONTABIL(+)\n"
    "           AND P.CONTA_CONTABIL_PROVISAO = CC.CODIGO_CONTA_CONTABIL(+)\n"
    "           AND P.INTEGRACAO_API_DARA = API.ID_INTEGRACAO_API(+)\n"
    "           AND P.ID_INTEGRACAO_RECURSO_PARCEIRO = IR.ID_INTEGRACAO_RECURSO(+)\n"
    "           AND P.HISTORICO_LIBERACAO_PRONTO = HP.CODIGO_HISTORICO_BANCARIO(+)\n"
    "           AND P.HISTORICO_LIBERACAO_ACC = HC.CODIGO_HISTORICO_BANCARIO(+)\n"
    "           AND P.HISTORICO_LIBERACAO_ACE = HE.CODIGO_HISTORICO_BANCARIO(+)\n"
    "           AND P.CODIGO_HISTORICO_SALDO = HS.CODIGO_HISTORICO_BANCARIO(+)\n"
    "           AND P.CODIGO_HISTORICO_ADIANTAMENTO = HA.CODIGO_HISTORICO_BANCARIO(+)\n"
    "           AND P.HISTORICO_PROVISAO = HI.ID_HISTORICO(+)\n"
    "           AND P.ESPECIE_TITULO_PAGAR = EP.SEQUENCIAL_ESPECIE_TITULO(+)\n"
    "           AND P.ESPECIE_MOVIMENTO_SALDO = MS.CODIGO_ESPECIE_MOVIMENTO(+)\n"
    "           AND P.ESPECIE_MOVIMENTO_ADIANTAMENTO = MA.CODIGO_ESPECIE_MOVIMENTO(+)\n"
    "         ORDER BY p.codigo_empresa) V\n";

}  // namespace

// The statements are set on datasets inherited from the base form, which exist once its
// constructor has run. The grid and Q_ValidaConta belong to this class and come from the Monta
// call at the end.
TF_ParametroExportacao::TF_ParametroExportacao(TComponent* AOwner) : TF_EntryGrid5(AOwner) {
  SetName("F_ParametroExportacao");
  SetCaption("Parâmetros do Módulo Exportação");
  B_Localiza->SetVisible(false);
  // The text closes with the inline view V, and the two clauses added next stand outside it, so
  // they can use just the columns V exposes. That is also why joined columns carry aliases: the
  // company's RAZAO_SOCIAL is renamed to keep it apart from the representative's, as a name
  // occurring twice in V would be ambiguous.
  MainTable->SQL()->SetText(kConsulta);
  MainTable->SQL()->Add(kClausulaWhere);
  MainTable->SQL()->Add(kClausulaOrderBy);
  UPD_MainTable->ModifySQL()->SetText(TextoAtualiza());
  UPD_MainTable->InsertSQL()->SetText(TextoInsere());
  // Deletes by the company code as it was read, the same key the update uses, so an edit of the
  // code still pending in the row does not redirect the delete.
  UPD_MainTable->DeleteSQL()->SetText(
      "delete /*PRG# 7306*/ from korva_ven.parametro_exportacao\n"
      "where\n"
      "  CODIGO_EMPRESA = :OLD_CODIGO_EMPRESA");
  // Designated initializers must follow the order in which the members are declared, and those
  // left out keep their defaults. A table added to this call has to go in its proper place.
  leiaute::Monta(
      this, {.consultas = kConsultas, .controles = kControles, .colunas = kColunas, .eventos = kEventos});
}

// The record window is created once per list and reused for every record. It is given this form as
// owner, and its constructor takes the list's DS_MainTable from that owner.
void TF_ParametroExportacao::FormCreate(TObject* Sender) {
  TF_EntryGrid5::FormCreate(Sender);
  F_ParametroExportacaoDetalhe = CreateForm<TF_ParametroExportacaoDetalhe>(this);
}

// Runs the base handler first and then takes down the record window, whose controls are bound to
// this form's data source and so should not outlive it.
void TF_ParametroExportacao::FormDestroy(TObject* Sender) {
  TF_EntryGrid5::FormDestroy(Sender);
  if (F_ParametroExportacaoDetalhe != nullptr) {
    TF_ParametroExportacaoDetalhe* d = F_ParametroExportacaoDetalhe;
    // The global is cleared before Free, so code that runs while the window is being destroyed
    // finds null instead of a half-destroyed object.
    F_ParametroExportacaoDetalhe = nullptr;
    d->Free();
  }
  // A second list may have taken over the global by now; the comparison leaves its pointer alone.
  if (F_ParametroExportacao == this) F_ParametroExportacao = nullptr;
}

// The record window edits the list's row in place, so the grid shows the row as saved
// without a reload.
void TF_ParametroExportacao::B_NovoClick(TObject*) {
  F_ParametroExportacaoDetalhe->NovoRegistro(MainTable);
}

// The base handler comes first, and an exception raised there, a silent abort included, keeps the
// record window from being called. The delete below follows the same order, while the new-record
// handler above goes straight to the window.
void TF_ParametroExportacao::B_AlteraClick(TObject* Sender) {
  TF_EntryGrid5::B_AlteraClick(Sender);
  F_ParametroExportacaoDetalhe->AlteraRegistro(MainTable);
}

void TF_ParametroExportacao::B_ExcluiClick(TObject* Sender) {
  TF_EntryGrid5::B_ExcluiClick(Sender);
  F_ParametroExportacaoDetalhe->ExcluiRegistro(MainTable, true, 0);
}

void TF_ParametroExportacao::B_PrintClick(TObject* Sender) {
  // The grid is handed over through the inherited Grid member, so it has to be set before the base
  // handler is called.
  Grid = DBGrid1;
  TF_EntryGrid5::B_PrintClick(Sender);
}

// Goes through the button's Click instead of calling the record window, so a double click does
// what the button does and is ignored while the button is disabled.
void TF_ParametroExportacao::DBGrid1DblClick(TObject*) {
  if (B_Altera->Enabled()) B_Altera->Click();
}

// Runs once the dataset has entered insert state, before the user types anything, so these values
// are what the record window shows for a new row. Columns not in the table stay null until they
// are filled.
void TF_ParametroExportacao::MainTableAfterInsert(TDataSet* DataSet) {
  // The letters must match the values of the record window's radio groups. "P" selects tolerance
  // by weight, so the weight field opens enabled; "S" with "V" is the same pair that window writes
  // when the synchronous process is chosen. VALIDA_PRE_PAGTO_FATURAMENTO is the one switch that
  // starts at 1.
  const std::pair<const char*, Variant> padroes[] = {
      {"UTILIZA_VALOR_BASE_FOB", 0},
      {"UTILIZA_ESPECIFICACAO_PRODUTO", 0},
      {"COMPORTAMENTO_NUMERO_CONTAINER", "A"},
      {"PERMITE_ALTERAR_VLR_CONTAINER", 0},
      {"DISTRIBUI_PRODUCAO_ENCOMENDADA", 0},
      {"PERCENT_TOLERANCIA_EXPEDICAO", 0},
      {"UTILIZA_MOEDA_ORDEM_VENDA", 0},
      {"PESO_TOLERANCIA_EXPEDICAO", 0},
      {"TIPO_TOLERANCIA_EXPEDICAO", "P"},
      {"TIPO_TRANSFERENCIA", "I"},
      {"NUMERACAO_AUTOMATICA_PROFORMA", 0},
      {"NUMERACAO_AUTOMATICA_INVOICE", 0},
      {"IMPRIMI_VALOR_FATURA_DANF_EXP", 0},
      {"PERMITE_VINC_CONTRATO_INVOICE", 0},
      {"PERMITE_LIQ_CONTRATO_INVOICE", 0},
      {"UTILIZA_PROFORMA", 0},
      {"DIAS_PREVISAO_SAIDA", 0},
      {"DIAS_GATILHO_PAGAMENTO", 0},
      {"VALIDA_PRE_PAGTO_FATURAMENTO", 1},
      {"UTILIZA_WORKFLOW_PROFORMA", 0},
      {"UTILIZA_PROCESSO_WEB_PROFORMA", 0},
      {"UTILIZA_INTEGRACAO_DARA", 0},
      {"INTEGRACAO_API_DARA", 0},
      {"ID_INTEGRACAO_RECURSO_PARCEIRO", 0},
      {"GERAR_TIT_MOEDA_CONTRATO", 0},
      {"DARA_PERMITE_EDITAR_CONTRATO", 0},
      {"DARA_PERMITE_EDITAR_CONTAINER", 0},
      {"DARA_PERMITE_EDITAR_INVOICE", 0},
      {"DARA_ENVIO_EXPEDICAO", "S"},
      {"DARA_ENVIO_EXPEDICAO_PACOTE", "V"},
      {"OBRIGA_COMPRADOR_ORDEM_VENDA", 0},
      {"INCLUI_VALOR_CONTAINER_XML", 0},
      {"VALOR_COBERTURA_CONTAINER", 0},
      {"ATIVA_CONTROLE_FINANCEIRO_OP", 0},
      {"ATIVA_VENDA_FINS_EXPORTACAO", 0},
  };
  // Fields are found by name at run time, so a default for a column missing from the list's query
  // fails here, when a row is inserted, and not at compile time.
  for (const auto& [campo, valor] : padroes) DataSet->FieldByName(campo)->SetValue(valor);
}

// Display formats belong to the field objects, which can be looked up once the dataset is open,
// hence this event and not the constructor.
void TF_ParametroExportacao::MainTableAfterOpen(TDataSet* DataSet) {
  TF_EntryGrid5::MainTableAfterOpen(DataSet);
  // With this format 2.5 shows as 2.50 and zero as 0.00. Only the display changes; the stored
  // value keeps its precision.
  for (const char* c : {"PERCENT_TOLERANCIA_EXPEDICAO", "PESO_TOLERANCIA_EXPEDICAO"})
    DataSet->FieldByName(c)->SetDisplayFormat("##0.00");
  // The commas ask for thousands separators, so 1234.5 shows with a separator after the 1 and two
  // decimals.
  DataSet->FieldByName("VALOR_COBERTURA_CONTAINER")->SetDisplayFormat("###,###,##0.00");
}
