// The order window's tab "Invoices", third level: the items of each released container, the
// product and company cells and the price lists. The level is read-only: its query has no
// step that writes a change, so an item typed or deleted here would vanish at the next
// reload. Items are changed in the container window, whose item rules check and write them.
#include "export_orders/detalhe/U_OrdemVendaExportacaoDetalhe.h"

#include "export_orders/ControlesJanela.h"
#include "framework/U_KORVA.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/core/sysutils.h"

namespace {

using controles::EmEdicao;

TcxGridDBColumn* Coluna(TcxCustomGridTableView* view, const std::string& nome, const std::string& campo,
                        const std::string& titulo) {
  auto* c = static_cast<TcxGridDBColumn*>(view->CreateColumn());
  c->SetName(nome);
  c->DataBinding.FieldName = campo;
  c->SetCaption(titulo);
  return c;
}

std::string Inteiro(TField* f) {
  return std::to_string(static_cast<long long>(f->AsFloat()));
}

// The order's unit prices of one product (0 in a parameter: any), each with its row count.
std::string SqlPrecos(const std::string& colunas, const std::string& grupo) {
  return "SELECT /*PRG# 7313*/ " + colunas +
         ", COUNT(1) QTDE\n"
         "  FROM KORVA_VEN.ORDEM_VENDA_ITEM OI\n"
         " WHERE oi.id_ordem_venda      = DECODE(:id_ordem_venda,0,oi.id_ordem_venda,:id_ordem_venda)\n"
         "   AND oi.sequencial_produto  = DECODE(:sequencial_produto,0, oi.sequencial_produto, "
         ":sequencial_produto)\n"
         " GROUP BY " +
         grupo;
}

}  // namespace

std::string TF_OrdemVendaExportacaoDetalhe::SqlContainerProduto() {
  // The sales order company's item shows its stuffed measures less the other companies'
  // items of the same product and container (the transfers); the totals use the stored ones.
  const char* medida =
      "DECODE(CP.TIPO_UNIDADE, 'P', NVL(CP.PESO_EXPEDIDO, CP.QUANTIDADE), NVL(CP.QUANTIDADE_EXPEDIDO, "
      "CP.QUANTIDADE))";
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

// ---- layout ---------------------------------------------------------------------------------

void TF_OrdemVendaExportacaoDetalhe::MontaNivelItens() {
  cxStyle3.Color = static_cast<TColor>(0xF0FFF0);
  Q_LocalizaItem = new TQuery(this);
  Q_LocalizaItem->SetName("Q_LocalizaItem");
  Q_LocalizaItem->SetDatabaseName("Data_Base");
  Q_LocalizaItem->SQL()->SetText(SqlPrecos("OI.VALOR_UNITARIO VALOR", "OI.VALOR_UNITARIO"));
  DS_LocalizaItem = new TDataSource(this);
  DS_LocalizaItem->SetName("DS_LocalizaItem");
  DS_LocalizaItem->SetDataSet(Q_LocalizaItem);
  Q_LocalizaProduto = new TQuery(this);
  Q_LocalizaProduto->SetName("Q_LocalizaProduto");
  Q_LocalizaProduto->SetDatabaseName("Data_Base");
  Q_LocalizaProduto->SQL()->SetText(SqlPrecos("OI.VALOR_UNITARIO_FOB, OI.VALOR_FRETE, OI.VALOR_UNITARIO",
                                              "OI.VALOR_UNITARIO_FOB, OI.VALOR_FRETE, OI.VALOR_UNITARIO"));
  Q_LocalizaProduto->AfterOpen = [](TDataSet* d) {
    d->FieldByName("VALOR_UNITARIO_FOB")->SetDisplayFormat(",#0.000");
  };
  dsLocalizaProduto = new TDataSource(this);
  dsLocalizaProduto->SetName("dsLocalizaProduto");
  dsLocalizaProduto->SetDataSet(Q_LocalizaProduto);

  TcxGridDBTableView* v = DTVContainerProduto;
  // Read-only: see the top of this file.
  v->OptionsData.Editing = false;
  v->OptionsData.Deleting = false;
  v->OptionsData.Inserting = false;
  v->OptionsData.Appending = false;
  v->OptionsBehavior.FocusCellOnTab = true;
  v->OptionsBehavior.GoToNextCellOnEnter = true;
  v->OptionsView.Footer = true;
  const std::string p = "DTVContainerProduto";
  DTVContainerProdutoCODIGO_EMPRESA = Coluna(v, p + "CODIGO_EMPRESA", "CODIGO_EMPRESA", "Empresa");
  DTVContainerProdutoCODIGO_EMPRESA->SetPropertiesClass<TcxButtonEditProperties>("TcxButtonEditProperties");
  DTVContainerProdutoSEQUENCIA_EMBARQUE = Coluna(v, p + "SEQUENCIA_EMBARQUE", "SEQUENCIA_EMBARQUE", "Seq.");
  DTVContainerProdutoCODIGO_PRODUTO = Coluna(v, p + "CODIGO_PRODUTO", "CODIGO_PRODUTO", "Produto");
  DTVContainerProdutoCODIGO_PRODUTO->SetPropertiesClass<TcxButtonEditProperties>("TcxButtonEditProperties");
  DTVContainerProdutoDESCRICAO_PRODUTO = Coluna(v, p + "DESCRICAO_PRODUTO", "DESCRICAO_PRODUTO", "Descrição");
  DTVContainerProdutoDESCRICAO_PRODUTO->Options.Editing = false;
  DTVContainerProdutoDESCRICAO_TIPO_UNIDADE =
      Coluna(v, p + "DESCRICAO_TIPO_UNIDADE", "DESCRICAO_TIPO_UNIDADE", "Und");
  auto* und = DTVContainerProdutoDESCRICAO_TIPO_UNIDADE->SetPropertiesClass<TcxComboBoxProperties>(
      "TcxComboBoxProperties");
  und->DropDownListStyle = csDropDownList;
  for (const char* t : {"Peso", "Unidade"}) und->Items.Add(t);
  und->ReadOnly = true;
  DTVContainerProdutoQUANTIDADE = Coluna(v, p + "QUANTIDADE", "QUANTIDADE", "Quantidade Pedido");
  DTVContainerProdutoQUANTIDADE->SetPropertiesClass<TcxCurrencyEditProperties>("TcxCurrencyEditProperties")
      ->DisplayFormat = ",0.000;(,0.000)";
  DTVContainerProdutoQUANTIDADE_EXPEDIDO =
      Coluna(v, p + "QUANTIDADE_EXPEDIDO", "QUANTIDADE_EXPEDIDO", "Estufado (Und)");
  DTVContainerProdutoQUANTIDADE_EXPEDIDO->Options.Editing = false;
  DTVContainerProdutoPESO_EXPEDIDO = Coluna(v, p + "PESO_EXPEDIDO", "PESO_EXPEDIDO", "Estufado (Peso Liq.)");
  DTVContainerProdutoPESO_BRUTO_EXPEDIDO =
      Coluna(v, p + "PESO_BRUTO_EXPEDIDO", "PESO_BRUTO_EXPEDIDO", "Estufado (Peso Bruto)");
  auto lista = [](TcxGridDBColumn* c, TDataSource* fonte, const char* campo) {
    auto* lk = c->SetPropertiesClass<TcxLookupComboBoxProperties>("TcxLookupComboBoxProperties");
    lk->ListSource = fonte;
    lk->KeyFieldNames = campo;
    lk->ListFieldNames = campo;
    lk->DropDownListStyle = csDropDown;
    lk->ImmediatePost = true;
    return lk;
  };
  DTVContainerProdutoVALOR = Coluna(v, p + "VALOR", "VALOR", "Valor");
  lista(DTVContainerProdutoVALOR, DS_LocalizaItem, "VALOR");
  DTVContainerProdutoVALOR_UNITARIO_FOB =
      Coluna(v, p + "VALOR_UNITARIO_FOB", "VALOR_UNITARIO_FOB", "Unitário FOB");
  lista(DTVContainerProdutoVALOR_UNITARIO_FOB, dsLocalizaProduto, "VALOR_UNITARIO_FOB")->OnInitPopup =
      [this](TObject* s) { DTVContainerProdutoVALOR_UNITARIO_FOBPropertiesInitPopup(s); };
  DTVContainerProdutoVALOR_TOTAL_FOB = Coluna(v, p + "VALOR_TOTAL_FOB", "VALOR_TOTAL_FOB", "Total FOB");
  DTVContainerProdutoVALOR_TOTAL_FOB
      ->SetPropertiesClass<TcxCurrencyEditProperties>("TcxCurrencyEditProperties")
      ->DisplayFormat = ",0.000;(,0.000)";
  DTVContainerProdutoVALOR_FRETE = Coluna(v, p + "VALOR_FRETE", "VALOR_FRETE", "Frete");
  DTVContainerProdutoVALOR_FRETE->SetPropertiesClass<TcxCurrencyEditProperties>("TcxCurrencyEditProperties")
      ->DisplayFormat = ",0.000;(,0.000)";
  DTVContainerProdutoVALOR_TOTAL = Coluna(v, p + "VALOR_TOTAL", "VALOR_TOTAL", "Total Geral");
  DTVContainerProdutoVALOR_TOTAL->SetPropertiesClass<TcxCurrencyEditProperties>("TcxCurrencyEditProperties")
      ->DisplayFormat = ",0.000;(,0.000)";
  for (TcxGridDBColumn* c :
       {DTVContainerProdutoVALOR_TOTAL_FOB, DTVContainerProdutoVALOR_FRETE, DTVContainerProdutoVALOR_TOTAL})
    c->Options.Editing = false;
  for (TcxGridDBColumn* c : {DTVContainerProdutoQUANTIDADE_EXPEDIDO, DTVContainerProdutoPESO_EXPEDIDO,
                             DTVContainerProdutoPESO_BRUTO_EXPEDIDO})
    c->Styles = cxStyle3;
  for (TcxGridDBColumn* c : {DTVContainerProdutoVALOR, DTVContainerProdutoVALOR_UNITARIO_FOB,
                             DTVContainerProdutoDESCRICAO_TIPO_UNIDADE, DTVContainerProdutoVALOR_TOTAL_FOB,
                             DTVContainerProdutoVALOR_TOTAL})
    c->Styles = cxStyle15;
  auto& soma = v->DataController().Summary;
  for (TcxGridDBColumn* c :
       {DTVContainerProdutoQUANTIDADE, DTVContainerProdutoVALOR_TOTAL, DTVContainerProdutoVALOR_TOTAL_FOB,
        DTVContainerProdutoPESO_EXPEDIDO, DTVContainerProdutoPESO_BRUTO_EXPEDIDO})
    soma.AddFooterSummaryItem(c, skSum, ",0.000");
  soma.AddFooterSummaryItem(DTVContainerProdutoQUANTIDADE_EXPEDIDO, skSum, "");

  Q_ContainerProduto->AfterOpen = [this](TDataSet* d) { Q_ContainerProdutoAfterOpen(d); };
  v->OnCanFocusRecord = [this](TcxCustomGridTableView* s, TcxCustomGridRecord* r, bool& a) {
    DTVContainerProdutoCanFocusRecord(s, r, a);
  };
  DTVContainerProdutoCODIGO_PRODUTO->PropertiesOf<TcxButtonEditProperties>().OnButtonClick =
      [this](TObject* s, int b) { DTVContainerProdutoCODIGO_PRODUTOPropertiesButtonClick(s, b); };
  DTVContainerProdutoCODIGO_PRODUTO->Properties()->OnValidate = [this](TObject* s, Variant& d, std::string& e,
                                                                       bool& f) {
    DTVContainerProdutoCODIGO_PRODUTOPropertiesValidate(s, d, e, f);
  };
  DTVContainerProdutoCODIGO_EMPRESA->PropertiesOf<TcxButtonEditProperties>().OnButtonClick =
      [this](TObject* s, int b) { DTVContainerProdutoCODIGO_EMPRESAPropertiesButtonClick(s, b); };
  DTVContainerProdutoCODIGO_EMPRESA->Properties()->OnValidate = [this](TObject* s, Variant& d, std::string& e,
                                                                       bool& f) {
    DTVContainerProdutoCODIGO_EMPRESAPropertiesValidate(s, d, e, f);
  };
}

// ---- handlers -------------------------------------------------------------------------------

void TF_OrdemVendaExportacaoDetalhe::Q_ContainerProdutoAfterOpen(TDataSet* DataSet) {
  for (const char* c : {"peso_expedido", "peso_bruto_expedido"})
    DataSet->FieldByName(c)->SetDisplayFormat(",0.000");
  if (!Q_ParametroExportacao->Active()) buscaParametrosExp();
  DTVContainerProdutoSEQUENCIA_EMBARQUE->SetVisible(
      Q_ParametroExportacao->Active() &&
      Q_ParametroExportacao->FieldByName("tipo_transferencia")->AsString() == "F");
}

void TF_OrdemVendaExportacaoDetalhe::DTVContainerProdutoCanFocusRecord(TcxCustomGridTableView*,
                                                                       TcxCustomGridRecord*, bool&) {
  b_LiberarExpedicao->SetEnabled(false);
  b_LiberarFaturamento->SetEnabled(false);
}

void TF_OrdemVendaExportacaoDetalhe::ProdutoDoItem(const Variant& Codigo) {
  TQuery* q = Q_ContainerProduto;
  q->FieldByName("codigo_produto")->SetValue(Codigo);
  const std::string texto = VarToStr(Codigo);
  q->FieldByName("descricao_produto")
      ->SetValue(BuscaValor("korva_ven.produto", "descricao", "codigo_produto", "", texto));
  q->FieldByName("sequencial_produto")
      ->SetValue(BuscaValor("korva_ven.produto", "sequencial_produto", "codigo_produto", "", texto));
  BuscaDadosProduto();
  Q_LocalizaItem->Close();
  Q_LocalizaItem->ParamByName("id_ordem_venda")->SetValue(MainTable->FieldByName("id_ordem_venda")->Value());
  Q_LocalizaItem->ParamByName("sequencial_produto")->SetValue(q->FieldByName("sequencial_produto")->Value());
  Q_LocalizaItem->Open();
}

void TF_OrdemVendaExportacaoDetalhe::DTVContainerProdutoCODIGO_PRODUTOPropertiesValidate(
    TObject*, Variant& DisplayValue, std::string&, bool&) {
  if (!EmEdicao(Q_ContainerProduto)) return;
  ProdutoDoItem(DisplayValue);
}

void TF_OrdemVendaExportacaoDetalhe::DTVContainerProdutoCODIGO_PRODUTOPropertiesButtonClick(TObject*, int) {
  const Variant codigo = F_PesquisaGlobal5->Open(
      "SELECT /*PRG# 7313*/ codigo_produto \"Código\", descricao \"Descrição\" FROM korva_ven.produto P "
      "WHERE "
      "EXISTS (select 1 from korva_ven.ordem_venda_item OI where OI.sequencial_produto = "
      "P.sequencial_produto "
      "and OI.id_ordem_venda = " +
          Inteiro(MainTable->FieldByName("id_ordem_venda")) + ")",
      1, 2, 3, pgWordSearch, "");
  if (codigo.IsNull()) return;
  if (!EmEdicao(Q_ContainerProduto)) Q_ContainerProduto->Edit();
  ProdutoDoItem(codigo);
}

void TF_OrdemVendaExportacaoDetalhe::BuscaDadosProduto() {
  TQuery q(nullptr);
  q.SetDatabaseName("Data_Base");
  q.SQL()->SetText(
      "select /*PRG# 7313*/ oi.tipo_unidade, oi.valor_unitario, oi.valor_unitario_fob, oi.valor_frete\n"
      "from korva_ven.ordem_venda_item oi, korva_ven.produto p\n"
      "where p.sequencial_produto = oi.sequencial_produto\n"
      "and oi.id_ordem_venda    = :id_ordem_venda\n"
      "and p.codigo_produto     = :codigo_produto");
  q.ParamByName("id_ordem_venda")->SetValue(MainTable->FieldByName("id_ordem_venda")->Value());
  q.ParamByName("codigo_produto")->SetAsString(Q_ContainerProduto->FieldByName("codigo_produto")->AsString());
  q.Open();
  if (q.IsEmpty()) return;
  TQuery* i = Q_ContainerProduto;
  const std::string unidade = q.FieldByName("tipo_unidade")->AsString();
  i->FieldByName("tipo_unidade")->SetAsString(unidade);
  i->FieldByName("valor")->SetValue(q.FieldByName("valor_unitario")->Value());
  i->FieldByName("valor_unitario_fob")->SetValue(q.FieldByName("valor_unitario_fob")->Value());
  i->FieldByName("valor_frete")->SetValue(q.FieldByName("valor_frete")->Value());
  i->FieldByName("descricao_tipo_unidade")->SetAsString(unidade == "P" ? "Peso" : "Unidade");
}

void TF_OrdemVendaExportacaoDetalhe::DTVContainerProdutoCODIGO_EMPRESAPropertiesButtonClick(TObject*, int) {
  const Variant codigo = F_PesquisaGlobal5->Open(
      "SELECT /*PRG# 7313*/ codigo_empresa \"Código\", razao_social \"Razão Social\" FROM korva_fis.Empresa "
      "E",
      1, 2, 3, pgWordSearch, "");
  if (codigo.IsNull()) return;
  if (!EmEdicao(Q_ContainerProduto)) Q_ContainerProduto->Edit();
  Q_ContainerProduto->FieldByName("codigo_empresa")->SetValue(codigo);
}

void TF_OrdemVendaExportacaoDetalhe::DTVContainerProdutoCODIGO_EMPRESAPropertiesValidate(
    TObject*, Variant& DisplayValue, std::string&, bool&) {
  if (!EmEdicao(Q_ContainerProduto) || Trim(VarToStr(DisplayValue)).empty()) return;
  if (!BuscaValor("KORVA_FIS.EMPRESA", "CODIGO_EMPRESA", "CODIGO_EMPRESA", "", DisplayValue).IsNull()) return;
  Application->MessageBox("Empresa informada não foi localizada!\nInforme uma empresa válida.",
                          ".:: Advertência ::.", MB_OK | MB_ICONWARNING);
  Abort();
}

void TF_OrdemVendaExportacaoDetalhe::DTVContainerProdutoVALOR_UNITARIO_FOBPropertiesInitPopup(TObject*) {
  Q_LocalizaProduto->Close();
  Q_LocalizaProduto->ParamByName("id_ordem_venda")
      ->SetValue(MainTable->FieldByName("id_ordem_venda")->Value());
  Q_LocalizaProduto->ParamByName("sequencial_produto")
      ->SetValue(Q_ContainerProduto->FieldByName("sequencial_produto")->Value());
  Q_LocalizaProduto->Open();
}
