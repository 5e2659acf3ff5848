// The order window's tab "Invoices", third level: the items of each released container, the
// product and company cells and the price lists. The level is read-only: its query has no
// step that writes a change, so an item typed or deleted here would vanish at the next
// reload. Items are changed in the container window, whose item rules check and write them.
#include "export_orders/detalhe/OrdemVendaDetalheInvoices.h"
#include "framework/U_Dados.h"

#include "framework/U_KORVA.h"
#include "framework/U_MontaJanela.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/core/sysutils.h"

namespace {

using namespace leiaute;
using W = OrdemVendaInvoices;

// The order's unit prices of one product (0 in a parameter: any), each with its row count.
std::string SqlPrecos(const std::string& colunas, const std::string& grupo) {
  // Groups the order's item lines by price, so unit prices of 10, 10 and 12 give two rows: 10 with
  // QTDE 2 and 12 with QTDE 1. A parameter of 0 makes DECODE compare the column with itself, which
  // lets every non-null value through; another number compares the column with that number. Oracle
  // requires each plain column in colunas to appear in grupo as well, so both arguments must be
  // changed together.
  return "SELECT /*PRG# 7313*/ " + colunas +
         ", COUNT(1) QTDE\n"
         "  FROM KORVA_VEN.ORDEM_VENDA_ITEM OI\n"
         " WHERE oi.id_ordem_venda      = DECODE(:id_ordem_venda,0,oi.id_ordem_venda,:id_ordem_venda)\n"
         "   AND oi.sequencial_produto  = DECODE(:sequencial_produto,0, oi.sequencial_produto, "
         ":sequencial_produto)\n"
         " GROUP BY " +
         grupo;
}

// Builds the item list of a whole order; the grid then places each row under its container by
// ID_CONTAINER. The measure expression is spliced into the four totals so they cannot drift apart.
// It takes weight for type 'P' and units otherwise, and falls back to the ordered quantity while
// nothing is stuffed: type 'P', no PESO_EXPEDIDO, QUANTIDADE 500 and VALOR 2.5 give a total of
// 1250.00.
std::string SqlContainerProduto() {
  // The sales order company's item shows its stuffed measures less the other companies'
  // items of the same product and container (the transfers); the totals use the stored ones.
  const char* medida =
      "DECODE(CP.TIPO_UNIDADE, 'P', NVL(CP.PESO_EXPEDIDO, CP.QUANTIDADE), NVL(CP.QUANTIDADE_EXPEDIDO, "
      "CP.QUANTIDADE))";
  // TR adds up, per container and product, the items of companies other than the sales order's. If
  // the sales company's item has 100 units stuffed and two others have 30 and 20, TR holds 50 and
  // the first row shows 100 - 50 = 50, while the others show their own 30 and 20. The outer joins
  // keep items that have no transfer or no product record. The order parameter appears inside TR
  // and in the main query, and both places must stay limited to the same order.
  return std::string(
             "SELECT /*PROG# 7313*/\n"
             "       DECODE(CP.CODIGO_EMPRESA, P.CODIGO_EMPRESA, 'FATURAMENTO', 'TRANSFERENCIA') "
             "TIPO_EXPEDICAO,\n"
             "       CP.ID_CONTAINER_PRODUTO, CP.ID_CONTAINER, CP.CODIGO_EMPRESA, CP.SEQUENCIA_EMBARQUE,\n"
             "       CP.SEQUENCIAL_PRODUTO, CP.TIPO_UNIDADE, CP.QUANTIDADE, CP.VALOR, "
             "CP.SEQUENCIAL_ITEM_PEDIDO,\n"
             "       CP.VALOR_UNITARIO_FOB, CP.VALOR_FRETE, CP.PERMITE_CARREGAR_PRODUCAO_DIA, "
             "CP.DESATIVAR_CONTRATO,\n"
             "       CP.DESATIVAR_TOLERANCIA_EXPEDICAO, CP.VALOR_DESCONTO_TRANSFERENCIA,\n"
             "       CP.QUANTIDADE_EXPEDIDO - DECODE(CP.CODIGO_EMPRESA, P.CODIGO_EMPRESA, "
             "NVL(TR.QUANTIDADE_EXPEDIDO, 0), 0) QUANTIDADE_EXPEDIDO,\n"
             "       CP.PESO_EXPEDIDO - DECODE(CP.CODIGO_EMPRESA, P.CODIGO_EMPRESA, NVL(TR.PESO_EXPEDIDO, "
             "0), "
             "0) PESO_EXPEDIDO,\n"
             "       CP.PESO_BRUTO_EXPEDIDO - DECODE(CP.CODIGO_EMPRESA, P.CODIGO_EMPRESA, "
             "NVL(TR.PESO_BRUTO_EXPEDIDO, 0), 0) PESO_BRUTO_EXPEDIDO,\n"
             "       I.ID_ORDEM_VENDA, PR.CODIGO_PRODUTO, PR.DESCRICAO DESCRICAO_PRODUTO,\n"
             "       DECODE(CP.TIPO_UNIDADE, 'P', 'Peso', 'Unidade') DESCRICAO_TIPO_UNIDADE,\n"
             "       CASE WHEN EXISTS (SELECT 1 FROM KORVA_VEN.CRITERIO_EXPEDICAO_CONTAINER CE\n"
             "                          WHERE CE.ID_CONTAINER = CP.ID_CONTAINER\n"
             "                            AND CE.CODIGO_EMPRESA = CP.CODIGO_EMPRESA\n"
             "                            AND CE.SEQUENCIAL_PRODUTO = CP.SEQUENCIAL_PRODUTO)\n"
             "            THEN 'Sim' ELSE 'Não' END CRITERIOS,\n"
             "       ROUND(") +
         medida + " * CP.VALOR, 2) VALOR_TOTAL,\n       ROUND(" + medida +
         " * CP.VALOR_UNITARIO_FOB, 2) VALOR_TOTAL_FOB,\n       ROUND(" + medida +
         " * (CP.VALOR - NVL(CP.VALOR_DESCONTO_TRANSFERENCIA, 0)), 2) VALOR_TOTAL_TRANSFERENCIA,\n"
         "       ROUND(" +
         medida +
         " * (CP.VALOR_UNITARIO_FOB - NVL(CP.VALOR_DESCONTO_TRANSFERENCIA, 0)), 2) "
         "VALOR_TOTAL_FOB_TRANSFERENCIA\n"
         "  FROM KORVA_VEN.CONTAINER_PRODUTO CP,\n"
         "       KORVA_VEN.CONTAINER C,\n"
         "       KORVA_VEN.INVOICE I,\n"
         "       KORVA_VEN.PEDIDO P,\n"
         "       KORVA_VEN.PRODUTO PR,\n"
         "       (SELECT T.ID_CONTAINER, T.SEQUENCIAL_PRODUTO,\n"
         "               SUM(NVL(T.QUANTIDADE_EXPEDIDO, 0)) QUANTIDADE_EXPEDIDO,\n"
         "               SUM(NVL(T.PESO_EXPEDIDO, 0)) PESO_EXPEDIDO,\n"
         "               SUM(NVL(T.PESO_BRUTO_EXPEDIDO, 0)) PESO_BRUTO_EXPEDIDO\n"
         "          FROM KORVA_VEN.CONTAINER_PRODUTO T, KORVA_VEN.CONTAINER TC, KORVA_VEN.INVOICE TI,\n"
         "               KORVA_VEN.PEDIDO TP\n"
         "         WHERE TC.ID_CONTAINER = T.ID_CONTAINER\n"
         "           AND TI.ID_INVOICE = TC.ID_INVOICE\n"
         "           AND TP.SEQUENCIAL_PEDIDO = TC.SEQUENCIAL_PEDIDO\n"
         "           AND T.CODIGO_EMPRESA <> TP.CODIGO_EMPRESA\n"
         "           AND TI.ID_ORDEM_VENDA = :id_ordem_venda\n"
         "         GROUP BY T.ID_CONTAINER, T.SEQUENCIAL_PRODUTO) TR\n"
         " WHERE C.ID_CONTAINER = CP.ID_CONTAINER\n"
         "   AND I.ID_INVOICE = C.ID_INVOICE\n"
         "   AND P.SEQUENCIAL_PEDIDO = C.SEQUENCIAL_PEDIDO\n"
         "   AND PR.SEQUENCIAL_PRODUTO (+) = CP.SEQUENCIAL_PRODUTO\n"
         "   AND TR.ID_CONTAINER (+) = CP.ID_CONTAINER\n"
         "   AND TR.SEQUENCIAL_PRODUTO (+) = CP.SEQUENCIAL_PRODUTO\n"
         "   AND I.ID_ORDEM_VENDA = :id_ordem_venda\n"
         " ORDER BY CP.ID_CONTAINER, CP.SEQUENCIA_EMBARQUE, CP.CODIGO_EMPRESA";
}

// The table below keeps c_str() pointers into these strings. They must therefore live as long as
// the table and be defined before it, since objects in one file are initialized in order of
// definition.
const std::string kSqlContainerProduto = SqlContainerProduto();
const std::string kSqlLocalizaItem = SqlPrecos("OI.VALOR_UNITARIO VALOR", "OI.VALOR_UNITARIO");
// Grouped by all three prices, so the same FOB price with two different freights gives two rows to
// choose from.
const std::string kSqlLocalizaProduto = SqlPrecos("OI.VALOR_UNITARIO_FOB, OI.VALOR_FRETE, OI.VALOR_UNITARIO",
                                                  "OI.VALOR_UNITARIO_FOB, OI.VALOR_FRETE, OI.VALOR_UNITARIO");

// Only the item query has a cache and an update object; the two price lists are just read.
const Consulta<W> kConsultas[] = {
    {.membro = em<&W::Q_ContainerProduto>,
     .nome = "Q_ContainerProduto",
     .sql = kSqlContainerProduto.c_str(),
     .marcas = kCache,
     .membro_fonte = em<&W::DS_ContainerProduto>,
     .fonte = "DS_ContainerProduto",
     .atualizacao = "Upd_ContainerProduto",
     .membro_atualizacao = em<&W::Upd_ContainerProduto>},
    {.membro = em<&W::Q_LocalizaItem>,
     .nome = "Q_LocalizaItem",
     .sql = kSqlLocalizaItem.c_str(),
     .membro_fonte = em<&W::DS_LocalizaItem>,
     .fonte = "DS_LocalizaItem"},
    {.membro = em<&W::Q_LocalizaProduto>,
     .nome = "Q_LocalizaProduto",
     .sql = kSqlLocalizaProduto.c_str(),
     .membro_fonte = em<&W::dsLocalizaProduto>,
     .fonte = "dsLocalizaProduto"},
};

// Read-only: see the top of this file.
const Visao<W> kVisoes[] = {
    {.membro = em<&W::DTVContainerProduto>,
     .nome = "DTVContainerProduto",
     .grade = "",
     .fonte = "DS_ContainerProduto",
     .marcas = kSemEditar | kSemExcluir | kSemIncluir | kTabCelula | kEnterProximaCelula | kRodape,
     .chave = "ID_CONTAINER_PRODUTO",
     .mestre = "ID_CONTAINER"},
};

// The stuffed measures take the light style; the prices, the unit and the totals start grey.
const Coluna<W> kColunas[] = {
    {em<&W::DTVContainerProdutoCODIGO_EMPRESA>, "DTVContainerProduto", "CODIGO_EMPRESA", "Empresa", 0,
     kColunaNormal, kBotao},
    {em<&W::DTVContainerProdutoSEQUENCIA_EMBARQUE>, "DTVContainerProduto", "SEQUENCIA_EMBARQUE", "Seq."},
    {em<&W::DTVContainerProdutoCODIGO_PRODUTO>, "DTVContainerProduto", "CODIGO_PRODUTO", "Produto", 0,
     kColunaNormal, kBotao},
    {em<&W::DTVContainerProdutoDESCRICAO_PRODUTO>, "DTVContainerProduto", "DESCRICAO_PRODUTO", "Descrição", 0,
     kSemEdicao},
    {.membro = em<&W::DTVContainerProdutoDESCRICAO_TIPO_UNIDADE>,
     .visao = "DTVContainerProduto",
     .campo = "DESCRICAO_TIPO_UNIDADE",
     .titulo = "Und",
     .marcas = kListaFixa | kEditorSoLeitura,
     .editor = kCombo,
     .itens = {"Peso", "Unidade"},
     .estilo = &W::cxStyle15},
    {em<&W::DTVContainerProdutoQUANTIDADE>, "DTVContainerProduto", "QUANTIDADE", "Quantidade Pedido", 0,
     kColunaNormal, kMoeda, ",0.000;(,0.000)"},
    {.membro = em<&W::DTVContainerProdutoQUANTIDADE_EXPEDIDO>,
     .visao = "DTVContainerProduto",
     .campo = "QUANTIDADE_EXPEDIDO",
     .titulo = "Estufado (Und)",
     .marcas = kSemEdicao,
     .estilo = &W::cxStyle3},
    {.membro = em<&W::DTVContainerProdutoPESO_EXPEDIDO>,
     .visao = "DTVContainerProduto",
     .campo = "PESO_EXPEDIDO",
     .titulo = "Estufado (Peso Liq.)",
     .estilo = &W::cxStyle3},
    {.membro = em<&W::DTVContainerProdutoPESO_BRUTO_EXPEDIDO>,
     .visao = "DTVContainerProduto",
     .campo = "PESO_BRUTO_EXPEDIDO",
     .titulo = "Estufado (Peso Bruto)",
     .estilo = &W::cxStyle3},
    // The price lists: a choice posts the row at once.
    {.membro = em<&W::DTVContainerProdutoVALOR>,
     .visao = "DTVContainerProduto",
     .campo = "VALOR",
     .titulo = "Valor",
     .marcas = kListaAberta | kImediato,
     .editor = kLista,
     .lista = "DS_LocalizaItem",
     .chave = "VALOR",
     .exibe = "VALOR",
     .estilo = &W::cxStyle15},
    {.membro = em<&W::DTVContainerProdutoVALOR_UNITARIO_FOB>,
     .visao = "DTVContainerProduto",
     .campo = "VALOR_UNITARIO_FOB",
     .titulo = "Unitário FOB",
     .marcas = kListaAberta | kImediato,
     .editor = kLista,
     .lista = "dsLocalizaProduto",
     .chave = "VALOR_UNITARIO_FOB",
     .exibe = "VALOR_UNITARIO_FOB",
     .estilo = &W::cxStyle15},
    {.membro = em<&W::DTVContainerProdutoVALOR_TOTAL_FOB>,
     .visao = "DTVContainerProduto",
     .campo = "VALOR_TOTAL_FOB",
     .titulo = "Total FOB",
     .marcas = kSemEdicao,
     .editor = kMoeda,
     .formato = ",0.000;(,0.000)",
     .estilo = &W::cxStyle15},
    {em<&W::DTVContainerProdutoVALOR_FRETE>, "DTVContainerProduto", "VALOR_FRETE", "Frete", 0, kSemEdicao,
     kMoeda, ",0.000;(,0.000)"},
    {.membro = em<&W::DTVContainerProdutoVALOR_TOTAL>,
     .visao = "DTVContainerProduto",
     .campo = "VALOR_TOTAL",
     .titulo = "Total Geral",
     .marcas = kSemEdicao,
     .editor = kMoeda,
     .formato = ",0.000;(,0.000)",
     .estilo = &W::cxStyle15},
};

// Targets are found by name. A column's name is its view's name followed by its field, as in
// DTVContainerProduto plus CODIGO_PRODUTO, so renaming either part in the tables above means
// changing it here too.
const Evento<W> kEventos[] = {
    {"Q_ContainerProduto", ao<&TDataSet::AfterOpen, &W::Q_ContainerProdutoAfterOpen>},
    {"Q_ContainerProduto", ao<&TDataSet::AfterInsert, &W::Q_ContainerProdutoAfterInsert>},
    {"Q_LocalizaProduto", ao<&TDataSet::AfterOpen, &W::Q_LocalizaProdutoAfterOpen>},
    {"DTVContainerProduto",
     ao<&TcxCustomGridTableView::OnCanFocusRecord, &W::DTVContainerProdutoCanFocusRecord>},
    {"DTVContainerProdutoCODIGO_PRODUTO",
     ao<&TcxButtonEditProperties::OnButtonClick, &W::DTVContainerProdutoCODIGO_PRODUTOPropertiesButtonClick>},
    {"DTVContainerProdutoCODIGO_PRODUTO",
     ao<&TcxCustomEditProperties::OnValidate, &W::DTVContainerProdutoCODIGO_PRODUTOPropertiesValidate>},
    {"DTVContainerProdutoCODIGO_EMPRESA",
     ao<&TcxButtonEditProperties::OnButtonClick, &W::DTVContainerProdutoCODIGO_EMPRESAPropertiesButtonClick>},
    {"DTVContainerProdutoCODIGO_EMPRESA",
     ao<&TcxCustomEditProperties::OnValidate, &W::DTVContainerProdutoCODIGO_EMPRESAPropertiesValidate>},
    {"DTVContainerProdutoVALOR_UNITARIO_FOB",
     ao<&TcxLookupComboBoxProperties::OnInitPopup,
        &W::DTVContainerProdutoVALOR_UNITARIO_FOBPropertiesInitPopup>},
};

}  // namespace

// ---- layout ---------------------------------------------------------------------------------

void OrdemVendaInvoices::MontaNivelItens() {
  // The colour is set before Monta attaches this style to the stuffed columns.
  cxStyle3.Color = static_cast<TColor>(0xF0FFF0);
  // The window owns the components, while the pointers to them are stored in this part.
  leiaute::Monta(janela.Dono(), *this,
                 {.consultas = kConsultas,
                  .visoes = kVisoes,
                  .colunas = kColunas,
                  .eventos = kEventos,
                  .fonte_posterior = true});
  // Must follow Monta, which creates the view.
  cxGrid1Level3->SetGridView(DTVContainerProduto);
  // The footers add the values as the rows show them. With the transfers already taken off the
  // sales company's row, stuffed units of 50, 30 and 20 add up to the 100 stored on that row, and
  // nothing is counted twice.
  auto& soma = DTVContainerProduto->DataController().Summary;
  for (TcxGridDBColumn* c :
       {DTVContainerProdutoQUANTIDADE, DTVContainerProdutoVALOR_TOTAL, DTVContainerProdutoVALOR_TOTAL_FOB,
        DTVContainerProdutoPESO_EXPEDIDO, DTVContainerProdutoPESO_BRUTO_EXPEDIDO})
    soma.AddFooterSummaryItem(c, skSum, ",0.000");
  soma.AddFooterSummaryItem(DTVContainerProdutoQUANTIDADE_EXPEDIDO, skSum, "");
}

// ---- handlers -------------------------------------------------------------------------------

void OrdemVendaInvoices::Q_ContainerProdutoAfterInsert(TDataSet* DataSet) {
  // The parent key comes from Q_Container's current row, so that query must stand on the right
  // container when an item is inserted.
  janela.NovoFilho(DataSet, "ID_CONTAINER_PRODUTO", "KORVA_VEN.SQ_CONTAINER_PRODUTO", "ID_CONTAINER",
                   Q_Container, "ID_CONTAINER");
}

void OrdemVendaInvoices::Q_LocalizaProdutoAfterOpen(TDataSet* DataSet) {
  DataSet->FieldByName("VALOR_UNITARIO_FOB")->SetDisplayFormat(",#0.000");
}

void OrdemVendaInvoices::Q_ContainerProdutoAfterOpen(TDataSet* DataSet) {
  for (const char* c : {"peso_expedido", "peso_bruto_expedido"})
    DataSet->FieldByName(c)->SetDisplayFormat(",0.000");
  // Items can be opened before the company's parameters are, so they are fetched on demand. The
  // fetch may still leave the query closed, which is why Active is tested again below.
  if (!janela.ParametroExportacao()->Active()) janela.buscaParametrosExp();
  // The sequence column shows only for transfer type "F". Testing Active first keeps the field of
  // a closed query from being read; with no parameters the column is hidden.
  DTVContainerProdutoSEQUENCIA_EMBARQUE->SetVisible(
      janela.ParametroExportacao()->Active() &&
      janela.ParametroExportacao()->FieldByName("tipo_transferencia")->AsString() == "F");
}

void OrdemVendaInvoices::DTVContainerProdutoCanFocusRecord(TcxCustomGridTableView*, TcxCustomGridRecord*,
                                                           bool&) {
  // The focus question serves only as a signal that an item row is being entered. The answer
  // parameter is left as it came, so the row can still take the focus.
  b_LiberarExpedicao->SetEnabled(false);
  b_LiberarFaturamento->SetEnabled(false);
}

// Fills the product's columns in the current row, then its prices, then the list behind the
// "Valor" cell. The row must already be in editing, which both callers make sure of. The order of
// steps matters, because later ones read back the code and the key that earlier ones put in the
// row.
void OrdemVendaInvoices::ProdutoDoItem(const Variant& Codigo) {
  TQuery* q = Q_ContainerProduto;
  q->FieldByName("codigo_produto")->SetValue(Codigo);
  const std::string texto = VarToStr(Codigo);
  q->FieldByName("descricao_produto")
      ->SetValue(BuscaValor("korva_ven.produto", "descricao", "codigo_produto", "", texto));
  q->FieldByName("sequencial_produto")
      ->SetValue(BuscaValor("korva_ven.produto", "sequencial_produto", "codigo_produto", "", texto));
  // Reads codigo_produto from the row, so it has to come after the code is set.
  BuscaDadosProduto();
  // The list is rebuilt for the new product key. If the code matched no product and the key is
  // null, the comparison in SqlPrecos is never true and the list comes back empty; only 0 means
  // any product.
  Q_LocalizaItem->Close();
  Q_LocalizaItem->ParamByName("id_ordem_venda")
      ->SetValue(janela.Ordem()->FieldByName("id_ordem_venda")->Value());
  Q_LocalizaItem->ParamByName("sequencial_produto")->SetValue(q->FieldByName("sequencial_produto")->Value());
  Q_LocalizaItem->Open();
}

void OrdemVendaInvoices::DTVContainerProdutoCODIGO_PRODUTOPropertiesValidate(TObject*, Variant& DisplayValue,
                                                                             std::string&, bool&) {
  // Writing to a field needs a row in editing, so validation in any other state changes nothing.
  if (!EmEdicao(Q_ContainerProduto)) return;
  ProdutoDoItem(DisplayValue);
}

void OrdemVendaInvoices::DTVContainerProdutoCODIGO_PRODUTOPropertiesButtonClick(TObject*, int) {
  // Offers only products that appear among the order's own items, since the unit and prices are
  // copied from there.
  const Variant codigo = F_PesquisaGlobal5->Open(
      "SELECT /*PRG# 7313*/ codigo_produto \"Código\", descricao \"Descrição\" FROM korva_ven.produto P "
      "WHERE "
      "EXISTS (select 1 from korva_ven.ordem_venda_item OI where OI.sequencial_produto = "
      "P.sequencial_produto "
      "and OI.id_ordem_venda = " +
          Inteiro(janela.Ordem()->FieldByName("id_ordem_venda")) + ")",
      1, 2, 3, pgWordSearch, "");
  if (codigo.IsNull()) return;
  // An edit already under way is kept; otherwise one is started, because ProdutoDoItem writes to
  // the row at once. From there a picked code follows the same path as a typed one.
  if (!EmEdicao(Q_ContainerProduto)) Q_ContainerProduto->Edit();
  ProdutoDoItem(codigo);
}

void OrdemVendaInvoices::BuscaDadosProduto() {
  // A local query without an owner, so its destructor releases it on both the early return and the
  // normal end.
  TQuery q(nullptr);
  q.SetDatabaseName("Data_Base");
  q.SQL()->SetText(
      "select /*PRG# 7313*/ oi.tipo_unidade, oi.valor_unitario, oi.valor_unitario_fob, oi.valor_frete\n"
      "from korva_ven.ordem_venda_item oi, korva_ven.produto p\n"
      "where p.sequencial_produto = oi.sequencial_produto\n"
      "and oi.id_ordem_venda    = :id_ordem_venda\n"
      "and p.codigo_produto     = :codigo_produto");
  q.ParamByName("id_ordem_venda")->SetValue(janela.Ordem()->FieldByName("id_ordem_venda")->Value());
  q.ParamByName("codigo_produto")->SetAsString(Q_ContainerProduto->FieldByName("codigo_produto")->AsString());
  q.Open();
  // A product the order does not have leaves the row's unit and prices as they were. When the
  // order has several lines for the product, the first row returned is used, and the price lists
  // offer the other prices.
  if (q.IsEmpty()) return;
  TQuery* i = Q_ContainerProduto;
  const std::string unidade = q.FieldByName("tipo_unidade")->AsString();
  i->FieldByName("tipo_unidade")->SetAsString(unidade);
  i->FieldByName("valor")->SetValue(q.FieldByName("valor_unitario")->Value());
  i->FieldByName("valor_unitario_fob")->SetValue(q.FieldByName("valor_unitario_fob")->Value());
  i->FieldByName("valor_frete")->SetValue(q.FieldByName("valor_frete")->Value());
  // This column is computed by the SELECT and would keep its old text until the next reopening, so
  // it is set here with the same mapping as the query: 'P' gives "Peso", anything else "Unidade".
  i->FieldByName("descricao_tipo_unidade")->SetAsString(unidade == "P" ? "Peso" : "Unidade");
}

void OrdemVendaInvoices::DTVContainerProdutoCODIGO_EMPRESAPropertiesButtonClick(TObject*, int) {
  const Variant codigo = F_PesquisaGlobal5->Open(
      "SELECT /*PRG# 7313*/ codigo_empresa \"Código\", razao_social \"Razão Social\" FROM korva_fis.Empresa "
      "E",
      1, 2, 3, pgWordSearch, "");
  if (codigo.IsNull()) return;
  // The code was picked from the company table itself, so it is written without the existence
  // check made for typed codes.
  if (!EmEdicao(Q_ContainerProduto)) Q_ContainerProduto->Edit();
  Q_ContainerProduto->FieldByName("codigo_empresa")->SetValue(codigo);
}

void OrdemVendaInvoices::DTVContainerProdutoCODIGO_EMPRESAPropertiesValidate(TObject*, Variant& DisplayValue,
                                                                             std::string&, bool&) {
  // A blank company is let through; only a typed code is checked.
  if (!EmEdicao(Q_ContainerProduto) || Trim(VarToStr(DisplayValue)).empty()) return;
  // Looks the code up by itself: a Null answer means no such company exists.
  if (!BuscaValor("KORVA_FIS.EMPRESA", "CODIGO_EMPRESA", "CODIGO_EMPRESA", "", DisplayValue).IsNull()) return;
  Application->MessageBox("Empresa informada não foi localizada!\nInforme uma empresa válida.",
                          ".:: Advertência ::.", MB_OK | MB_ICONWARNING);
  // Leaves the validation by exception once the user has seen the message.
  Abort();
}

void OrdemVendaInvoices::DTVContainerProdutoVALOR_UNITARIO_FOBPropertiesInitPopup(TObject*) {
  // Reloaded every time the list drops down, because the product depends on the row in focus. The
  // "Valor" list differs: ProdutoDoItem reloads it when the product changes. Parameters are set
  // while the query is closed, and opening it runs Q_LocalizaProdutoAfterOpen, which formats the
  // FOB price.
  Q_LocalizaProduto->Close();
  Q_LocalizaProduto->ParamByName("id_ordem_venda")
      ->SetValue(janela.Ordem()->FieldByName("id_ordem_venda")->Value());
  Q_LocalizaProduto->ParamByName("sequencial_produto")
      ->SetValue(Q_ContainerProduto->FieldByName("sequencial_produto")->Value());
  Q_LocalizaProduto->Open();
}
