// The order window's tab "Invoices", second level: the containers of each invoice, their
// save rules, the lock state of the stuffing columns and the warehouse, remittance-note and
// carrier cells.
#include <memory>
#include "export_orders/detalhe/OrdemVendaDetalheInvoices.h"
#include "framework/U_Dados.h"

#include "export_orders/container/U_OrdemVendaExportacaoDetalheContainer.h"
#include "framework/U_KORVA.h"
#include "framework/U_MontaJanela.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/core/sysutils.h"

namespace {

// Packs the three parts with red in the lowest byte, the order a TColor expects. Rgb(223, 223,
// 255) gives 0xFFDFDF: blue 255 on top, then green 223 and red 223. Each part must stay within 0
// to 255, or its upper bits spill into the next colour.
constexpr TColor Rgb(int r, int g, int b) {
  return static_cast<TColor>(r | (g << 8) | (b << 16));
}

using namespace leiaute;
using W = OrdemVendaInvoices;

// A key written into a statement: the whole number of a numeric field.
// A lookup cell locked (read-only, its button off) or free.
void Trava(TcxCustomGridColumn* c, bool travada) {
  // This switch works for any kind of column, so Trava can also be given a plain text column such
  // as DTVContainerPLACA_VEICULO.
  c->Options.Editing = !travada;
  // Button properties exist only on columns with a button editor. For the others the pointer is
  // null and the loop is skipped, leaving the editing switch as the whole effect.
  if (auto* p = c->PropertiesAs<TcxButtonEditProperties>())
    for (TcxEditButton& b : p->Buttons) b.Enabled = !travada;
}

// Loads the containers of the whole order, not of one invoice; ORDER BY ID_INVOICE keeps the rows
// of an invoice together for the view, whose master key it is. Only INVOICE is joined strictly:
// the (+) joins keep a container that still has no warehouse, note, carrier, sales order or title.
// TA is the advance title and TF the freight title; T is the container's own carrier and TR the
// one of its ROMANEIO. INICIOU_EXPEDICAO is a count of lots, not a flag. NUMERO_NOTA joins the
// distinct notes of the sales order, cut to 100 characters, and is null without one.
const char* const kSqlContainer =
    "SELECT /*PROG# 7313*/ C.ID_CONTAINER, C.ID_INVOICE, C.NUMERO_CONTAINER, C.DATA_CARREGAMENTO,\n"
    "       C.LACRE, C.LACRE_SIF, C.NUMERO_SD, C.NUMERO_RE, C.DATA_TAXA_CAMBIO, C.VALOR_TAXA_CAMBIO,\n"
    "       C.VALOR_PREVISTO, C.DATA_PREVISTA, C.VALOR_ADIANTAMENTO, C.DATA_ADIANTAMENTO,\n"
    "       C.OBSERVACAO_EXPEDICAO, C.TIPO_ESTUFAGEM, C.ID_ARMAZEM_EXPORTACAO,\n"
    "       C.SEQUENCIAL_NOTA_REMESSA, C.SEQUENCIAL_TRANSPORTADORA, C.PLACA_VEICULO,\n"
    "       C.CERTIFICADO_SANITARIO1, C.CERTIFICADO_SANITARIO2, C.CERTIFICADO_SANITARIO3,\n"
    "       C.CERTIFICADO_SANITARIO4, C.NUMERO_RIEX, C.SD_RE_DIFERENTE_INVOICE, C.VALOR_FRETE,\n"
    "       C.DATA_SAIDA_ARMAZEM, C.CAMBIO, C.FRETE_COMPANHIA, C.MARCA, C.DATA_ABATE, C.DATA_PRODUCAO,\n"
    "       C.DATA_VALIDADE, C.VALOR_SEGURO, NVL(C.DESTACA_FRETE_SEGURO_NOTA, 0) "
    "DESTACA_FRETE_SEGURO_NOTA,\n"
    "       C.FATURAMENTO_ANTECIPADO, C.EXPORTACAO_INDIRETA, C.CODIGO_FORNECEDOR_IND,\n"
    "       C.DATA_ABATE_FINAL, C.DATA_PRODUCAO_FINAL, C.DATA_VALIDADE_FINAL,\n"
    "       C.SEQUENCIAL_TITULO_ADIANTAMENTO, C.SEQUENCIAL_PEDIDO, C.DATA_LIBERACAO_EXPEDICAO,\n"
    "       C.USUARIO_LIBERACAO_EXPEDICAO, C.TITULO_PAGAR_FRETE, C.SITUACAO,\n"
    "       TA.DATA_BAIXA DATA_FECHAMENTO,\n"
    "       KORVA_FIN.PKG_TITULO_PAGAR.VALOR_PAGO(C.SEQUENCIAL_TITULO_ADIANTAMENTO) VALOR_FECHAMENTO,\n"
    "       (SELECT COUNT(1) FROM KORVA_VEN.ITEM_PEDIDO_LOTE L, KORVA_VEN.ITEM_PEDIDO IP\n"
    "         WHERE L.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO\n"
    "           AND IP.SEQUENCIAL_PEDIDO = C.SEQUENCIAL_PEDIDO) INICIOU_EXPEDICAO,\n"
    "       DECODE(C.SEQUENCIAL_PEDIDO, NULL, NULL,\n"
    "              SUBSTR((SELECT WM_CONCAT(DISTINCT NS.NOTA_SAIDA) FROM KORVA_MAT.NOTA_SAIDA NS\n"
    "                       WHERE NS.SEQUENCIAL_PEDIDO = C.SEQUENCIAL_PEDIDO), 1, 100)) NUMERO_NOTA,\n"
    "       AE.NOME DESCRICAO_ARMAZEM,\n"
    "       NR.NOTA_SAIDA,\n"
    "       T.RAZAO_SOCIAL RAZAO_SOCIAL_TRANSPORTADORA,\n"
    "       DECODE(C.TIPO_ESTUFAGEM, 'L', 'Local', 'T', 'Armazem', 'Ambos') DESC_TIPO_ESTUFAGEM,\n"
    "       RO.PLACA_VEICULO PLACA_VEICULO_CONTAINER,\n"
    "       TR.RAZAO_SOCIAL RAZAO_TRANSPORTADORA_CONTAINER,\n"
    "       FU.NOME MOTORISTA,\n"
    "       RO.PLACA_REBOQUE1 PLACA_CARRETA,\n"
    "       I.MODO_TRANSPORTE,\n"
    "       TF.NUMERO_TITULO, TF.DATA_VENCIMENTO,\n"
    "       DECODE(C.SITUACAO, 'F', 'Faturado', 'C', 'Cancelado', 'D', 'Devolvido', 'Aberto') "
    "DESCRICAO_SITUACAO,\n"
    "       FI.RAZAO_SOCIAL RAZAO_FORNECEDOR_IND\n"
    "  FROM KORVA_VEN.CONTAINER C,\n"
    "       KORVA_VEN.INVOICE I,\n"
    "       KORVA_FIN.TITULO_PAGAR TA,\n"
    "       KORVA_VEN.ARMAZEM_EXPORTACAO AE,\n"
    "       KORVA_MAT.NOTA_SAIDA NR,\n"
    "       KORVA_VEN.TRANSPORTADORA T,\n"
    "       KORVA_VEN.PEDIDO P,\n"
    "       KORVA_VEN.ROMANEIO RO,\n"
    "       KORVA_VEN.TRANSPORTADORA TR,\n"
    "       KORVA_RH.FUNCIONARIO FU,\n"
    "       KORVA_FIN.TITULO_PAGAR TF,\n"
    "       KORVA_MAT.FORNECEDOR FI\n"
    " WHERE I.ID_INVOICE = C.ID_INVOICE\n"
    "   AND TA.SEQUENCIAL_TITULO_PAGAR (+) = C.SEQUENCIAL_TITULO_ADIANTAMENTO\n"
    "   AND AE.ID_ARMAZEM_EXPORTACAO (+) = C.ID_ARMAZEM_EXPORTACAO\n"
    "   AND NR.SEQUENCIAL_NOTA_SAIDA (+) = C.SEQUENCIAL_NOTA_REMESSA\n"
    "   AND T.SEQUENCIAL_TRANSPORTADORA (+) = C.SEQUENCIAL_TRANSPORTADORA\n"
    "   AND P.SEQUENCIAL_PEDIDO (+) = C.SEQUENCIAL_PEDIDO\n"
    "   AND RO.SEQUENCIAL_ROMANEIO (+) = P.SEQUENCIAL_ROMANEIO\n"
    "   AND TR.SEQUENCIAL_TRANSPORTADORA (+) = RO.SEQUENCIAL_TRANSPORTADORA\n"
    "   AND FU.ID_ENTIDADE (+) = RO.ID_MOTORISTA\n"
    "   AND TF.SEQUENCIAL_TITULO_PAGAR (+) = C.TITULO_PAGAR_FRETE\n"
    "   AND FI.CODIGO_FORNECEDOR (+) = C.CODIGO_FORNECEDOR_IND\n"
    "   AND I.ID_ORDEM_VENDA = :id_ordem_venda\n"
    " ORDER BY C.ID_INVOICE";

// Q_Container mixes its own columns with joined and computed ones, so its changes are written
// through Upd_Container. Q_VerificaProduto returns one row even for a container without items,
// with QUANTIDADE 0, so its callers can read the field without testing for an empty result.
const Consulta<W> kConsultas[] = {
    {.membro = em<&W::Q_Container>,
     .nome = "Q_Container",
     .sql = kSqlContainer,
     .marcas = kCache,
     .membro_fonte = em<&W::DS_Container>,
     .fonte = "DS_Container",
     .atualizacao = "Upd_Container",
     .membro_atualizacao = em<&W::Upd_Container>},
    {em<&W::Q_VerificaProduto>, "Q_VerificaProduto",
     "SELECT /*PROG# 7313*/ COUNT(1) QUANTIDADE FROM KORVA_VEN.CONTAINER_PRODUTO WHERE ID_CONTAINER = "
     ":ID_CONTAINER"},
};

// The second level of the invoice grid: rows are selected whole, several at a time.
const Visao<W> kVisoes[] = {
    {.membro = em<&W::DTVContainer>,
     .nome = "DTVContainer",
     .grade = "",
     .fonte = "DS_Container",
     .marcas = kMultiSelecao | kLinhaInteira | kAnexa | kSemIncluir | kTabCelula | kEnterProximaCelula,
     .chave = "ID_CONTAINER",
     .mestre = "ID_INVOICE"},
};

// Editable cells take the light style, the grey ones cxStyle15.
const Coluna<W> kColunas[] = {
    {.membro = em<&W::DTVContainerID_CONTAINER>,
     .visao = "DTVContainer",
     .campo = "ID_CONTAINER",
     .titulo = "ID_CONTAINER",
     .marcas = kOculta,
     .estilo = &W::cxStyle21},
    {.membro = em<&W::DTVContainerNUMERO_CONTAINER>,
     .visao = "DTVContainer",
     .campo = "NUMERO_CONTAINER",
     .titulo = "No. Container",
     .estilo = &W::cxStyle21},
    {.membro = em<&W::DTVContainerDATA_CARREGAMENTO>,
     .visao = "DTVContainer",
     .campo = "DATA_CARREGAMENTO",
     .titulo = "Data Estufagem",
     .editor = kDataCx,
     .estilo = &W::cxStyle21},
    {.membro = em<&W::DTVContainerTIPO_ESTUFAGEM>,
     .visao = "DTVContainer",
     .campo = "DESC_TIPO_ESTUFAGEM",
     .titulo = "Tipo Estufagem",
     .marcas = kListaFixa | kImediato,
     .editor = kCombo,
     .nome = "DTVContainerTIPO_ESTUFAGEM",
     .itens = {"Local", "Terceirizado"},
     .estilo = &W::cxStyle21},
    {.membro = em<&W::DTVContainerID_ARMAZEM_EXPORTACAO>,
     .visao = "DTVContainer",
     .campo = "ID_ARMAZEM_EXPORTACAO",
     .titulo = "Armazem",
     .editor = kBotao,
     .estilo = &W::cxStyle21},
    {.membro = em<&W::DTVContainerDESCRICAO_ARMAZEM>,
     .visao = "DTVContainer",
     .campo = "DESCRICAO_ARMAZEM",
     .titulo = "Nome Armazem",
     .marcas = kSemEdicao,
     .estilo = &W::cxStyle15},
    {.membro = em<&W::DTVContainerNOTA_SAIDA>,
     .visao = "DTVContainer",
     .campo = "NOTA_SAIDA",
     .titulo = "NF Remessa",
     .editor = kBotao,
     .estilo = &W::cxStyle21},
    {.membro = em<&W::DTVContainerSEQUENCIAL_TRANSPORTADORA>,
     .visao = "DTVContainer",
     .campo = "SEQUENCIAL_TRANSPORTADORA",
     .titulo = "Transportadora",
     .editor = kBotao,
     .estilo = &W::cxStyle21},
    {.membro = em<&W::DTVContainerRAZAO_SOCIAL_TRANSPORTADORA>,
     .visao = "DTVContainer",
     .campo = "RAZAO_SOCIAL_TRANSPORTADORA",
     .titulo = "Razão Social Transportadora",
     .marcas = kSemEdicao,
     .estilo = &W::cxStyle21},
    {.membro = em<&W::DTVContainerPLACA_VEICULO>,
     .visao = "DTVContainer",
     .campo = "PLACA_VEICULO",
     .titulo = "Placa Veículo",
     .marcas = kCaixaAlta,
     .estilo = &W::cxStyle21},
    {.membro = em<&W::DTVContainerLACRE>,
     .visao = "DTVContainer",
     .campo = "LACRE",
     .titulo = "Lacre",
     .estilo = &W::cxStyle21},
    {.membro = em<&W::DTVContainerLACRE_SIF>,
     .visao = "DTVContainer",
     .campo = "LACRE_SIF",
     .titulo = "Lacre SIF",
     .estilo = &W::cxStyle21},
    {.membro = em<&W::DTVContainerDATA_TAXA_CAMBIO>,
     .visao = "DTVContainer",
     .campo = "DATA_TAXA_CAMBIO",
     .titulo = "Data Câmbio",
     .editor = kDataCx,
     .estilo = &W::cxStyle21},
    {.membro = em<&W::DTVContainerVALOR_TAXA_CAMBIO>,
     .visao = "DTVContainer",
     .campo = "VALOR_TAXA_CAMBIO",
     .titulo = "Valor Câmbio",
     .editor = kMoeda,
     .formato = ",0.0000;(,0.0000)",
     .estilo = &W::cxStyle21},
    {.membro = em<&W::DTVContainerOBSERVACAO_EXPEDICAO>,
     .visao = "DTVContainer",
     .campo = "OBSERVACAO_EXPEDICAO",
     .titulo = "Observação Expedição",
     .editor = kMemoCx,
     .estilo = &W::cxStyle21},
    {.membro = em<&W::DTVContainerVALOR_FRETE>,
     .visao = "DTVContainer",
     .campo = "VALOR_FRETE",
     .titulo = "Frete",
     .editor = kMoeda,
     .formato = ",0.000;(,0.000)",
     .estilo = &W::cxStyle21},
    {.membro = em<&W::DTVContainerSEQUENCIAL_PEDIDO>,
     .visao = "DTVContainer",
     .campo = "SEQUENCIAL_PEDIDO",
     .titulo = "Pedido Venda",
     .marcas = kSemEdicao,
     .estilo = &W::cxStyle15},
    {.membro = em<&W::DTVContainerNUMERO_NOTA>,
     .visao = "DTVContainer",
     .campo = "NUMERO_NOTA",
     .titulo = "No. NF",
     .marcas = kSemEdicao,
     .estilo = &W::cxStyle15},
    {.membro = em<&W::DTVContainerID_INVOICE>,
     .visao = "DTVContainer",
     .campo = "ID_INVOICE",
     .titulo = "ID_INVOICE",
     .marcas = kOculta,
     .estilo = &W::cxStyle21},
    {.membro = em<&W::DTVContainerINICIOU_EXPEDICAO>,
     .visao = "DTVContainer",
     .campo = "INICIOU_EXPEDICAO",
     .titulo = "INICIOU_EXPEDICAO",
     .marcas = kOculta,
     .estilo = &W::cxStyle21},
    {.membro = em<&W::DTVContainerColumn1>,
     .visao = "DTVContainer",
     .campo = "DESCRICAO_SITUACAO",
     .titulo = "Situação",
     .nome = "DTVContainerColumn1",
     .estilo = &W::cxStyle21},
};

// Handlers are bound by object name, so an entry must match the name given in the tables above.
// Columns without a .nome are addressed as the view name followed by the field, for example
// DTVContainer plus NOTA_SAIDA. The stuffing type shows DESC_TIPO_ESTUFAGEM, which is why it
// carries an explicit name.
const Evento<W> kEventos[] = {
    {"Q_Container", ao<&TDataSet::AfterOpen, &W::Q_ContainerAfterOpen>},
    {"Q_Container", ao<&TDataSet::BeforeInsert, &W::Q_ContainerBeforeInsert>},
    {"Q_Container", ao<&TDataSet::AfterInsert, &W::Q_ContainerAfterInsert>},
    {"Q_Container", ao<&TDataSet::BeforePost, &W::Q_ContainerBeforePost>},
    {"Q_Container", ao<&TDataSet::AfterPost, &W::Q_ContainerAfterPost>},
    {"Q_Container", ao<&TDataSet::AfterDelete, &W::Q_ContainerAfterDelete>},
    {"Q_Container", ao<&TDataSet::AfterScroll, &W::Q_ContainerAfterScroll>},
    {"DTVContainer", ao<&TcxCustomGridTableView::OnCanFocusRecord, &W::DTVContainerCanFocusRecord>},
    {"DTVContainer", ao<&TcxCustomGridView::OnKeyDown, &W::DTVContainerKeyDown>},
    {"DTVContainerTIPO_ESTUFAGEM",
     ao<&TcxCustomEditProperties::OnChange, &W::DTVContainerTIPO_ESTUFAGEMPropertiesChange>},
    {"DTVContainerID_ARMAZEM_EXPORTACAO",
     ao<&TcxButtonEditProperties::OnButtonClick, &W::DTVContainerID_ARMAZEM_EXPORTACAOPropertiesButtonClick>},
    {"DTVContainerID_ARMAZEM_EXPORTACAO",
     ao<&TcxCustomEditProperties::OnValidate, &W::DTVContainerID_ARMAZEM_EXPORTACAOPropertiesValidate>},
    {"DTVContainerNOTA_SAIDA",
     ao<&TcxButtonEditProperties::OnButtonClick, &W::DTVContainerNOTA_SAIDAPropertiesButtonClick>},
    {"DTVContainerNOTA_SAIDA",
     ao<&TcxCustomEditProperties::OnValidate, &W::DTVContainerNOTA_SAIDAPropertiesValidate>},
    {"DTVContainerSEQUENCIAL_TRANSPORTADORA",
     ao<&TcxButtonEditProperties::OnButtonClick,
        &W::DTVContainerSEQUENCIAL_TRANSPORTADORAPropertiesButtonClick>},
    {"DTVContainerSEQUENCIAL_TRANSPORTADORA",
     ao<&TcxCustomEditProperties::OnValidate, &W::DTVContainerSEQUENCIAL_TRANSPORTADORAPropertiesValidate>},
};

}  // namespace

// ---- layout ---------------------------------------------------------------------------------

void OrdemVendaInvoices::MontaNivelContainer() {
  // The colours are set before the columns are built, because kColunas refers to these two styles.
  // The scroll and stuffing-type handlers later swap the same two on single columns.
  cxStyle21.Color = Rgb(223, 223, 255);
  cxStyle15.Color = Rgb(207, 207, 207);
  // Creates the queries, the view, its columns and the event links from the four tables. A new
  // column or handler belongs in those tables, together with its member in the class.
  leiaute::Monta(janela.Dono(), *this,
                 {.consultas = kConsultas,
                  .visoes = kVisoes,
                  .colunas = kColunas,
                  .eventos = kEventos,
                  .fonte_posterior = true});
  // Has to follow Monta, which creates DTVContainer; this hangs the view under the invoices as the
  // grid's second level.
  cxGrid1Level2->SetGridView(DTVContainer);
}

// ---- the container query --------------------------------------------------------------------

void OrdemVendaInvoices::Q_ContainerAfterOpen(TDataSet* DataSet) {
  // With no rows there is nothing to format, so display formats, masks and the loading of the
  // export parameters wait for an open that brings containers.
  if (DataSet->IsEmpty()) return;
  // Decimals differ by kind of value: four for the exchange rate, three for freight and two for
  // the other amounts. A freight of 1234.5 is shown with a thousands separator and as three
  // decimals, 500 after the decimal mark. The stored value is not rounded by this.
  DataSet->FieldByName("valor_taxa_cambio")->SetDisplayFormat(",0.0000");
  for (const char* c :
       {"valor_previsto", "valor_adiantamento", "valor_fechamento", "frete_companhia", "valor_seguro"})
    DataSet->FieldByName(c)->SetDisplayFormat(",0.00");
  DataSet->FieldByName("valor_frete")->SetDisplayFormat(",0.000");
  if (janela.ParametroExportacao()->Active()) {
    DataSet->FieldByName("NUMERO_RE")
        ->SetEditMask(Trim(janela.ParametroExportacao()->FieldByName("MASCARA_NUMERO_RE")->AsString()));
    DataSet->FieldByName("NUMERO_SD")
        ->SetEditMask(Trim(janela.ParametroExportacao()->FieldByName("MASCARA_NUMERO_SD")->AsString()));
  }
  // The container mask depends on the export parameters, so they are requested here when still
  // closed. Active is tested once more below because the request may leave them closed, and the
  // mask then falls back to empty text.
  if (!janela.ParametroExportacao()->Active()) janela.buscaParametrosExp();
  const std::string mascara =
      janela.ParametroExportacao()->Active()
          ? janela.ParametroExportacao()->FieldByName("mascara_numero_container")->AsString()
          : std::string();
  // An empty mask is not applied, so the field keeps the one it already has.
  if (!mascara.empty()) DataSet->FieldByName("NUMERO_CONTAINER")->SetEditMask(mascara);
}

// Before the first container of an order that is still being edited, the order itself is saved, so
// that the container does not come ahead of the order it hangs from. Once the set holds a row this
// step is skipped.
void OrdemVendaInvoices::Q_ContainerBeforeInsert(TDataSet* DataSet) {
  if (EmEdicao(janela.Ordem()) && DataSet->IsEmpty()) janela.GravaOrdemEmEdicao();
}

// Fills a new row with what the select would otherwise deliver and with the defaults the save
// rules rely on. It runs while the row is in insert state, so the values go in without a call to
// Edit.
void OrdemVendaInvoices::Q_ContainerAfterInsert(TDataSet* DataSet) {
  // The key is drawn from the sequence at once rather than at save time, so the row can be
  // identified by id_container from the start.
  DataSet->FieldByName("id_container")->SetAsFloat(ProximoSequencial("korva_ven.sq_container"));
  // The new container belongs to the invoice that is current in Q_Invoice at this moment, so the
  // invoice must be positioned before the insert.
  DataSet->FieldByName("id_invoice")->SetValue(Q_Invoice->FieldByName("id_invoice")->Value());
  // Amounts and flags start at 0 instead of null. iniciou_expedicao is computed by the select, so
  // a row not yet read back has no value of its own, and DTVContainerCanFocusRecord reads it for
  // the release buttons.
  for (const char* c : {"valor_taxa_cambio", "valor_previsto", "valor_adiantamento", "iniciou_expedicao",
                        "sd_re_diferente_invoice", "valor_frete", "VALOR_SEGURO", "DESTACA_FRETE_SEGURO_NOTA",
                        "FATURAMENTO_ANTECIPADO", "EXPORTACAO_INDIRETA"})
    DataSet->FieldByName(c)->SetAsFloat(0);
  // Code and text are set as a pair, because Q_ContainerBeforePost derives the code from the text.
  // With the text left empty, a new container would be saved as "A" instead of "L".
  DataSet->FieldByName("tipo_estufagem")->SetAsString("L");
  DataSet->FieldByName("desc_tipo_estufagem")->SetAsString("Local");
  DataSet->FieldByName("CAMBIO")->SetAsString("M");
}

// Answers whether the entity behind a carrier or supplier code is inactive. It looks up
// id_entidade in the given table through the given key column and passes it to EntidadeAtiva,
// where any result other than 1 counts as inactive. Papel is only the word shown in the message.
bool OrdemVendaInvoices::EntidadeInativa(TField* Codigo, const char* Tabela, const char* Chave,
                                         const std::string& Papel) {
  // Null and 0 both mean that no code was given. They are not reported as inactive, so optional
  // fields may stay empty.
  if (Codigo->IsNull() || Codigo->AsFloat() == 0) return false;
  const Variant entidade = BuscaValor(Tabela, "id_entidade", Chave, "", Codigo->Value());
  // A code without an entity would fail as a conversion: it is refused by name instead.
  if (Trim(VarToStr(entidade)).empty()) {
    MessageDlg("Atenção! " + Papel + " sem entidade no Sistema. Verificar o Cadastro de Entidades! ", mtError,
               {mbOK}, 0);
    // Abort raises a silent exception, so the method does not return in this case and the post
    // that called it stops as well.
    Abort();
  }
  return EntidadeAtiva(StrToFloat(VarToStr(entidade))) != 1;
}

// Settles the stuffing code first, then runs the checks, since the required-field check below
// reads that code. Each failed check shows its message and calls Abort, which cancels the post and
// leaves the row in edit with what the user typed.
void OrdemVendaInvoices::Q_ContainerBeforePost(TDataSet* DataSet) {
  auto F = [DataSet](const char* c) { return DataSet->FieldByName(c); };
  const std::string tipo = F("DESC_TIPO_ESTUFAGEM")->AsString();
  // The text chosen in the grid decides and the code follows it: "Local" gives L, "Armazem" gives
  // T, and other text, including an empty one, gives A.
  if (tipo == "Local") {
    F("TIPO_ESTUFAGEM")->SetAsString("L");
    // A locally stuffed container keeps no warehouse, remittance note, carrier or plate. The
    // joined names and the note number are cleared with their keys, otherwise the grid would go on
    // showing them. With the carrier gone, the check for an inactive carrier further down passes
    // too.
    for (const char* c :
         {"ID_ARMAZEM_EXPORTACAO", "DESCRICAO_ARMAZEM", "NOTA_SAIDA", "SEQUENCIAL_NOTA_REMESSA",
          "SEQUENCIAL_TRANSPORTADORA", "RAZAO_SOCIAL_TRANSPORTADORA", "PLACA_VEICULO"})
      F(c)->Clear();
  } else {
    // "Terceirizado", the grid's second choice, lands here as "Ambos".
    F("TIPO_ESTUFAGEM")->SetAsString(tipo == "Armazem" ? "T" : "A");
  }
  // The four fields are required for code T alone; A passes without them. The check is also
  // skipped while the stuffing-type column is selected in the grid.
  if (F("TIPO_ESTUFAGEM")->AsString() == "T" && !DTVContainerTIPO_ESTUFAGEM->Selected()) {
    for (const char* c : {"ID_ARMAZEM_EXPORTACAO", "SEQUENCIAL_TRANSPORTADORA", "PLACA_VEICULO", "LACRE"})
      if (F(c)->IsNull()) {
        // The message names all the required fields, so the first empty one is enough: Abort
        // leaves the loop and the user sees a single message.
        MessageDlg(
            "Os campos: Armazenagem, Transportadora, Placa do Veículo e Lacre são obrigatórios! Verifique se "
            "todos estão preenchidos! ",
            mtError, {mbOK}, 0);
        Abort();
      }
  }
  // The supplier is required only when the flag is exactly 1. Q_ContainerAfterInsert starts the
  // flag at 0, and a null flag also reads as 0, so neither asks for a supplier.
  if (F("EXPORTACAO_INDIRETA")->AsInteger() == 1 && F("CODIGO_FORNECEDOR_IND")->IsNull()) {
    MessageDlg(
        "Este Container está marcado como Exportação Indireta e não foi informado o Fornecedor! Por favor, "
        "verifique! ",
        mtError, {mbOK}, 0);
    Abort();
  }
  // Repeated at save even though the carrier cell validates typed codes, because a code can also
  // reach the field through the search button.
  if (EntidadeInativa(F("SEQUENCIAL_TRANSPORTADORA"), "korva_ven.transportadora", "sequencial_transportadora",
                      "Transportadora")) {
    MessageDlg(
        "Atenção! Essa Transportadora encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! ",
        mtError, {mbOK}, 0);
    Abort();
  }
  // Tests a supplier code whenever one is present, even if the container is not marked as indirect
  // export. An empty code passes.
  if (EntidadeInativa(F("CODIGO_FORNECEDOR_IND"), "korva_mat.fornecedor", "codigo_fornecedor",
                      "Fornecedor")) {
    MessageDlg(
        "Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ",
        mtError, {mbOK}, 0);
    Abort();
  }
  // Comes last, so the exchange check sees the row only after the stuffing code is settled and the
  // checks above have passed.
  janela.validaCambio(DataSet);
}

// Writes the container to the database first, then brings its items in line, and finally the
// invoice total, which depends on them. Changing this order would count or add up items from
// before the save.
void OrdemVendaInvoices::Q_ContainerAfterPost(TDataSet* DataSet) {
  ordem_venda::GravaAgora(DataSet);
  Q_VerificaProduto->Close();
  Q_VerificaProduto->ParamByName("ID_CONTAINER")->SetValue(DataSet->FieldByName("ID_CONTAINER")->Value());
  Q_VerificaProduto->Open();
  // Items are taken from the remittance note only for a T container that has a note and no items
  // yet. One with a note and 3 items goes to the other branch, so saving it again does not bring
  // the note's products in a second time.
  if (DataSet->FieldByName("TIPO_ESTUFAGEM")->AsString() == "T" &&
      Q_VerificaProduto->FieldByName("QUANTIDADE")->AsInteger() == 0 &&
      !DataSet->FieldByName("SEQUENCIAL_NOTA_REMESSA")->IsNull()) {
    BuscaDadosProdutoNFRemessa();
  } else if (!EmEdicao(Q_ContainerProduto)) {
    // An item row still being edited (the order's save posts it after its container) would
    // be dropped by the reload; the list is read again at the next container save.
    janela.Reabre(Q_ContainerProduto, "id_ordem_venda", "id_ordem_venda");
  }
  // Runs after either branch, as both the fetched products and the reloaded items can change what
  // the invoice adds up to.
  RecalculaTotalInvoice();
}

// The row has already left the data set when this runs, so the deletion still has to be sent to
// the database, which may refuse it.
void OrdemVendaInvoices::Q_ContainerAfterDelete(TDataSet* DataSet) {
  try {
    ordem_venda::GravaAgora(DataSet);
  } catch (...) {
    // the database kept the row (its items refer to it): the grid shows it again
    DataSet->CancelUpdates();
    // The exception goes on to the caller, so the database's message reaches the user. It also
    // skips the total below, which has not changed because the row came back.
    throw;
  }
  RecalculaTotalInvoice();
}

// Counts the items stored in the database for the current container, so item rows not yet written
// are left out. The query is closed first so that it runs again with the new key. Without a
// current container the key is null, matches nothing and the count is 0.
int OrdemVendaInvoices::ItensDoContainer() {
  Q_VerificaProduto->Close();
  Q_VerificaProduto->ParamByName("ID_CONTAINER")->SetValue(Q_Container->FieldByName("ID_CONTAINER")->Value());
  Q_VerificaProduto->Open();
  return Q_VerificaProduto->FieldByName("QUANTIDADE")->AsInteger();
}

// Brings columns, buttons and styles in line with the container the cursor has reached. These
// switches belong to the columns and not to the rows, so what one container sets remains until
// another scroll or a change of stuffing type sets it again. A new rule here therefore needs both
// its on and its off branch.
void OrdemVendaInvoices::Q_ContainerAfterScroll(TDataSet* DataSet) {
  auto F = [DataSet](const char* c) { return DataSet->FieldByName(c); };
  // A container counts as invoiced as soon as its sales order has at least one outgoing note. On
  // an empty set the field is null, so this is false.
  const bool faturado = !F("numero_nota")->IsNull();
  // 1. loading date
  DTVContainerDATA_CARREGAMENTO->Options.Editing = !faturado;
  DTVContainerDATA_CARREGAMENTO->Styles = faturado ? cxStyle15 : cxStyle21;
  // 2. stuffing columns
  if (F("tipo_estufagem")->AsString() == "T") {
    Trava(DTVContainerID_ARMAZEM_EXPORTACAO, false);
    DTVContainerID_ARMAZEM_EXPORTACAO->Styles = cxStyle15;
    // Runs a query for each T container scrolled to. The answer is kept because both the note cell
    // and the stuffed measures below depend on it.
    const bool semItens = ItensDoContainer() == 0;
    // A note can be chosen while the container has no items, or changed when one is already there.
    // A T container with 4 items and no note has them typed by hand, so its note cell is locked.
    if (semItens || !F("NOTA_SAIDA")->IsNull()) {
      Trava(DTVContainerNOTA_SAIDA, false);
      DTVContainerNOTA_SAIDA->Styles = cxStyle15;
    } else {
      Trava(DTVContainerNOTA_SAIDA, true);
      DTVContainerNOTA_SAIDA->Styles = cxStyle21;
    }
    if (!semItens) {
      // Items typed by hand take their stuffed measures here; a note's items keep the note's.
      const bool digitados = F("NOTA_SAIDA")->IsNull();
      // Example: a container with items and no note lets both measures be typed; once NOTA_SAIDA
      // is filled, both become read-only. Without items there is nothing to measure and the
      // switches stay as they are.
      DTVContainerProdutoQUANTIDADE_EXPEDIDO->Options.Editing = digitados;
      DTVContainerProdutoPESO_EXPEDIDO->Options.Editing = digitados;
    }
    Trava(DTVContainerSEQUENCIAL_TRANSPORTADORA, false);
    DTVContainerPLACA_VEICULO->Options.Editing = true;
    DTVContainerSEQUENCIAL_TRANSPORTADORA->Styles = cxStyle15;
    DTVContainerPLACA_VEICULO->Styles = cxStyle15;
  } else {
    // Codes other than T end up here, and so does an empty set, whose code reads as empty text.
    // All four cells are locked.
    for (TcxCustomGridColumn* c : {DTVContainerID_ARMAZEM_EXPORTACAO, DTVContainerNOTA_SAIDA,
                                   DTVContainerSEQUENCIAL_TRANSPORTADORA, DTVContainerPLACA_VEICULO}) {
      Trava(c, true);
      c->Styles = cxStyle21;
    }
  }
  // 3. item columns and the tab's add and delete buttons
  for (TcxCustomGridColumn* c : {DTVContainerProdutoCODIGO_PRODUTO, DTVContainerProdutoQUANTIDADE,
                                 DTVContainerProdutoVALOR_UNITARIO_FOB, DTVContainerProdutoVALOR})
    c->Options.Editing = !faturado;
  // The loop above already set the editing switch of this column; Trava is called in addition to
  // turn its search button on or off.
  Trava(DTVContainerProdutoCODIGO_PRODUTO, faturado);
  // Both price columns start out with the grey style. They get the default style only when the
  // container is not invoiced and the parameter permite_alterar_vlr_container is 1.
  TcxStyle precos = cxStyle15;
  if (!faturado &&
      janela.ParametroExportacao()->FieldByName("permite_alterar_vlr_container")->AsInteger() == 1)
    precos = TcxStyle{};
  DTVContainerProdutoVALOR_UNITARIO_FOB->Styles = precos;
  DTVContainerProdutoVALOR->Styles = precos;
  auto P = [this](const char* c) { return janela.ParametroExportacao()->FieldByName(c)->AsInteger(); };
  // The lock needs the integration switched on and both permissions missing. With
  // utiliza_integracao_dara 1 and the two permissions 0 it holds; setting either permission to 1
  // lifts it.
  const bool travaIntegracao = P("utiliza_integracao_dara") != 0 && P("DARA_PERMITE_EDITAR_INVOICE") != 1 &&
                               P("DARA_PERMITE_EDITAR_CONTAINER") != 1;
  // The integration lock is tested first and wins over the invoiced state, so add and delete stay
  // off even for a container without a note.
  if (travaIntegracao) {
    b_adiciona->SetEnabled(false);
    b_exclui->SetEnabled(false);
  } else if (!faturado) {
    b_adiciona->SetEnabled(true);
    b_exclui->SetEnabled(true);
  } else {
    // With an invoiced container the add button goes off only while the item view has the focus,
    // so items cannot be added to it but the button still works from the other views. Delete is
    // off in either case.
    b_adiciona->SetEnabled(cxGrid1->FocusedView() != DTVContainerProduto);
    b_exclui->SetEnabled(false);
  }
  // 4. the container window's quantity column by the current item
  if (faturado && Q_ContainerProduto->Active()) {
    // Applies only to an invoiced container with its items open; otherwise the column keeps its
    // visibility. An L container whose item has a stuffed quantity of 100 hides the column. It
    // shows when both measures are null, or for codes other than L.
    const bool semMedidas = Q_ContainerProduto->FieldByName("QUANTIDADE_EXPEDIDO")->IsNull() &&
                            Q_ContainerProduto->FieldByName("PESO_EXPEDIDO")->IsNull();
    F_OrdemVendaExportacaoDetalheContainer->produtos.DBTVContainerProdutoDetalheQUANTIDADE->SetVisible(
        semMedidas || F("tipo_estufagem")->AsString() != "L");
  }
  // 5. release buttons
  ContainerLiberado();
}

// ---- the container view ---------------------------------------------------------------------

void OrdemVendaInvoices::DTVContainerCanFocusRecord(TcxCustomGridTableView*, TcxCustomGridRecord* ARecord,
                                                    bool&) {
  // Keeps the record for DTVContainerKeyDown, which gets no record of its own. The answer
  // parameter is left untouched, so this handler never forbids the focus.
  RecordContainer = ARecord;
  try {
    auto valor = [ARecord](TcxCustomGridColumn* c) { return ARecord->Values(c->Index()); };
    // The question comes before the focus moves, when Q_Container may still stand on the previous
    // row, so the values are read from the grid record itself. This is what the hidden
    // INICIOU_EXPEDICAO column is for: without it the record would not carry the value.
    setaBotaoLiberarExpedicao(valor(DTVContainerTIPO_ESTUFAGEM), valor(DTVContainerINICIOU_EXPEDICAO),
                              valor(DTVContainerNUMERO_NOTA), valor(DTVContainerSEQUENCIAL_PEDIDO));
  } catch (const Exception&) {
    // If the record's values cannot be read, both release buttons go off rather than keep the
    // state of another container.
    b_LiberarExpedicao->SetEnabled(false);
    b_LiberarFaturamento->SetEnabled(false);
  }
}

// Left collapses and right expands the container last offered the focus, giving access to its
// items from the keyboard. Before any container has been offered, the pointer is null and the keys
// do nothing here. Key is not changed, so other handling of it goes on.
void OrdemVendaInvoices::DTVContainerKeyDown(TObject*, uint16_t& Key, TShiftState) {
  if (RecordContainer == nullptr) return;
  try {
    if (Key == VK_LEFT) RecordContainer->Collapse(true);
    if (Key == VK_RIGHT) RecordContainer->Expand(true);
  } catch (const Exception&) {
    // a record that is gone: nothing to collapse or expand
  }
}

// Adjusts the cells while the type is being changed, without waiting for a save or a scroll. It
// works on the text and code held by Q_Container, not on the editor that raised the event.
void OrdemVendaInvoices::DTVContainerTIPO_ESTUFAGEMPropertiesChange(TObject*) {
  TField* tipo = Q_Container->FieldByName("tipo_estufagem");
  if (Q_Container->FieldByName("desc_tipo_estufagem")->AsString() == "Armazem") {
    // A field can only be written in edit or insert state. The test avoids a second Edit on a row
    // that is already being changed.
    if (!EmEdicao(Q_Container)) Q_Container->Edit();
    tipo->SetAsString("T");
  }
  // For text other than "Armazem" this is still the code held before the change, since
  // Q_ContainerBeforePost derives the new one at save.
  const std::string t = tipo->AsString();
  if (t == "T" || t == "A") {
    Trava(DTVContainerID_ARMAZEM_EXPORTACAO, false);
    DTVContainerID_ARMAZEM_EXPORTACAO->Styles = cxStyle15;
    const bool semItens = ItensDoContainer() == 0;
    // Only the item count decides here: with no items the note cell is free, with one or more it
    // is locked, whether or not a note has been chosen.
    Trava(DTVContainerNOTA_SAIDA, !semItens);
    DTVContainerNOTA_SAIDA->Styles = semItens ? cxStyle15 : cxStyle21;
    Trava(DTVContainerSEQUENCIAL_TRANSPORTADORA, false);
    DTVContainerPLACA_VEICULO->Options.Editing = true;
    DTVContainerSEQUENCIAL_TRANSPORTADORA->Styles = cxStyle15;
    DTVContainerPLACA_VEICULO->Styles = cxStyle15;
    return;
  }
  for (TcxCustomGridColumn* c : {DTVContainerID_ARMAZEM_EXPORTACAO, DTVContainerNOTA_SAIDA,
                                 DTVContainerSEQUENCIAL_TRANSPORTADORA, DTVContainerPLACA_VEICULO}) {
    Trava(c, true);
    c->Styles = cxStyle21;
  }
}

// ---- the lookup cells -----------------------------------------------------------------------

void OrdemVendaInvoices::DTVContainerID_ARMAZEM_EXPORTACAOPropertiesButtonClick(TObject*, int) {
  // The search returns the key of the chosen warehouse, or null when nothing was chosen, in which
  // case the row is not even put into edit.
  const Variant codigo = F_PesquisaGlobal5->Open(
      "select /*PRG# 7313*/ t.id_armazem_exportacao \"Código\", t.Nome \"Armazem Exportação\" from "
      "korva_ven.armazem_exportacao t",
      1, 2, 3, pgWordSearch, "");
  if (codigo.IsNull()) return;
  if (!EmEdicao(Q_Container)) Q_Container->Edit();
  Q_Container->FieldByName("ID_ARMAZEM_EXPORTACAO")->SetValue(codigo);
  // The name comes from a join in the select and does not follow the key by itself, so it is
  // looked up and written beside it. Otherwise the grid would show the old name until the next
  // reload.
  Q_Container->FieldByName("descricao_armazem")
      ->SetValue(BuscaValor("korva_ven.armazem_exportacao", "nome", "id_armazem_exportacao", "", codigo));
}

// Covers codes typed by hand, as the button handler covers chosen ones. Only the name is refreshed
// here; the code itself reaches its field through the cell.
void OrdemVendaInvoices::DTVContainerID_ARMAZEM_EXPORTACAOPropertiesValidate(TObject*, Variant& DisplayValue,
                                                                             std::string&, bool&) {
  if (Trim(VarToStr(DisplayValue)).empty()) return;
  Q_Container->FieldByName("descricao_armazem")
      ->SetValue(
          BuscaValor("korva_ven.armazem_exportacao", "nome", "id_armazem_exportacao", "", DisplayValue));
}

// Offers the outgoing notes tied to this order and to the container's warehouse. The link runs
// through remessa_armazenagem, which shares the sales order with the note.
void OrdemVendaInvoices::DTVContainerNOTA_SAIDAPropertiesButtonClick(TObject*, int) {
  TField* armazem = Q_Container->FieldByName("ID_ARMAZEM_EXPORTACAO");
  // Without a warehouse the condition would be incomplete: there is no note to offer.
  if (armazem->IsNull()) return;
  // The search takes a finished statement, so both keys are written in as whole numbers. For order
  // 812 and warehouse 4 the condition ends in r.id_ordem_venda = 812 AND r.Id_Armazem_Exportacao =
  // 4. The chosen value has to be sequencial_nota_saida, the sixth column selected, because it is
  // stored as the key and used for the lookup below.
  const Variant nota = F_PesquisaGlobal5->Open(
      "SELECT /*PRG# 7313*/ n.nota_saida \"Nota Saída\",  n.Data_Emissao \"Emissão\", n.sequencial_pedido "
      "\"Pedido\", n.codigo_cliente \"Cliente\", c.razao_social \"Razão Social\", n.sequencial_nota_saida "
      "\"Código\"   FROM korva_mat.nota_saida n, korva_fin.cliente c, korva_ven.remessa_armazenagem r  WHERE "
      "n.codigo_cliente = c.codigo_cliente AND r.sequencial_pedido = n.sequencial_pedido AND "
      "r.id_ordem_venda = " +
          Inteiro(janela.Ordem()->FieldByName("ID_ORDEM_VENDA")) +
          "   AND r.Id_Armazem_Exportacao = " + Inteiro(armazem),
      6, 2, 3, pgWordSearch, "");
  if (nota.IsNull()) return;
  if (!EmEdicao(Q_Container)) Q_Container->Edit();
  Q_Container->FieldByName("SEQUENCIAL_NOTA_REMESSA")->SetValue(nota);
  // The key is what links the note; the printed number is fetched only for display.
  // Q_ContainerAfterPost later tests the key, not this number.
  Q_Container->FieldByName("NOTA_SAIDA")
      ->SetValue(BuscaValor("KORVA_MAT.NOTA_SAIDA", "NOTA_SAIDA", "SEQUENCIAL_NOTA_SAIDA", "", nota));
}

// Emptying the cell is the way to remove a note. Any other typed text is replaced by the number of
// the note already chosen, if there is one.
void OrdemVendaInvoices::DTVContainerNOTA_SAIDAPropertiesValidate(TObject*, Variant& DisplayValue,
                                                                  std::string&, bool&) {
  TField* sequencial = Q_Container->FieldByName("SEQUENCIAL_NOTA_REMESSA");
  if (Trim(VarToStr(DisplayValue)).empty()) {
    // Key and number must go together: with the key left behind, the next validation would bring
    // the number back and a save could still fetch the note's products.
    sequencial->Clear();
    Q_Container->FieldByName("NOTA_SAIDA")->Clear();
  }
  if (sequencial->IsNull()) return;
  // Typing never chooses a note: the cell shows the number of the one chosen.
  DisplayValue =
      BuscaValor("KORVA_MAT.NOTA_SAIDA", "NOTA_SAIDA", "SEQUENCIAL_NOTA_SAIDA", "", sequencial->Value());
}

// Works like the warehouse button, with key and joined name written as a pair. Whether the carrier
// is active is not tested here; Q_ContainerBeforePost does that at save.
void OrdemVendaInvoices::DTVContainerSEQUENCIAL_TRANSPORTADORAPropertiesButtonClick(TObject*, int) {
  const Variant codigo = F_PesquisaGlobal5->Open(
      "SELECT /*PRG# 7313*/ t.sequencial_transportadora \"Transportadora\", t.razao_social \"Razão Social\" "
      "FROM "
      "korva_ven.transportadora t ",
      1, 2, 3, pgWordSearch, "");
  if (codigo.IsNull()) return;
  if (!EmEdicao(Q_Container)) Q_Container->Edit();
  Q_Container->FieldByName("sequencial_transportadora")->SetValue(codigo);
  Q_Container->FieldByName("RAZAO_SOCIAL_TRANSPORTADORA")
      ->SetValue(
          BuscaValor("korva_ven.transportadora", "razao_social", "sequencial_transportadora", "", codigo));
}

// Refreshes the carrier's name and refuses an inactive carrier as soon as its code is typed, so
// the user learns of it before the save.
void OrdemVendaInvoices::DTVContainerSEQUENCIAL_TRANSPORTADORAPropertiesValidate(TObject*,
                                                                                 Variant& DisplayValue,
                                                                                 std::string&, bool&) {
  if (Trim(VarToStr(DisplayValue)).empty()) return;
  Q_Container->FieldByName("RAZAO_SOCIAL_TRANSPORTADORA")
      ->SetValue(BuscaValor("korva_ven.transportadora", "razao_social", "sequencial_transportadora", "",
                            DisplayValue));
  const Variant entidade =
      BuscaValor("korva_ven.transportadora", "id_entidade", "sequencial_transportadora", "", DisplayValue);
  // Zero means no carrier, as it does in EntidadeInativa, and leaves without a check of the
  // entity.
  if (StrToFloatDef(VarToStr(DisplayValue), 0) == 0) return;
  // The empty test must come first, because StrToFloat would fail on empty text. A carrier without
  // an entity therefore falls through to the same message as an inactive one, while at save
  // EntidadeInativa reports that case separately.
  if (!Trim(VarToStr(entidade)).empty() && EntidadeAtiva(StrToFloat(VarToStr(entidade))) == 1) return;
  MessageDlg(
      "Atenção! Essa Transportadora encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! ",
      mtError, {mbOK}, 0);
  // The silent exception ends the validation, so the refused code is not accepted into the cell.
  Abort();
}
