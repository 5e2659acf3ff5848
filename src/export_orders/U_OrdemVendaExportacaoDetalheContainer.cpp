/*
 * Edits one container of an export sales order: its header fields, its tabs and the grid of its
 * products. The constructor builds queries, controls and grid columns in code; LigaContainer binds
 * the header controls to a data source, and FormShow then reads the items and decides what is
 * visible and enabled from the current MainTable row. The stuffing and exchange rules run on show
 * and again on each radio click. Items are edited in a child form created by FormCreate, which
 * shares the item query. Export parameters come from the order window, which must exist before
 * this one is shown.
 */
#include "export_orders/U_OrdemVendaExportacaoDetalheContainer.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "export_orders/AtualizacoesOrdem.h"
#include "export_orders/ControlesJanela.h"
#include "export_orders/U_OrdemVendaExportacaoDetalhe.h"
#include "export_orders/U_OrdemVendaExportacaoDetalheContainerProduto.h"
#include "framework/U_KORVA.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/core/sysutils.h"

TF_OrdemVendaExportacaoDetalheContainer* F_OrdemVendaExportacaoDetalheContainer = nullptr;

namespace {

using controles::Botao;
using controles::Fonte;

using Janela = TF_OrdemVendaExportacaoDetalheContainer;

using controles::EmEdicao;

using controles::Rotulo;

using controles::Edit;

using controles::Data;

TDBText* Texto(TComponent* owner, TWinControl* parent, const std::string& nome, const std::string& campo) {
  auto* t = NewControl<TDBText>(owner, parent, nome);
  t->DataField = campo;
  return t;
}

// The tick is stored as 1 and its absence as 0, so the bound column has to accept these two
// values.
TDBCheckBox* Marca(TComponent* owner, TWinControl* parent, const std::string& nome, const std::string& campo,
                   const std::string& titulo) {
  auto* c = NewControl<TDBCheckBox>(owner, parent, nome);
  c->SetDataField(campo);
  c->SetCaption(titulo);
  c->ValueChecked = "1";
  c->ValueUnchecked = "0";
  c->TabStop = true;
  return c;
}

// The query comes back closed and belongs to the owner. Callers set its parameters, such as
// id_container, before they open it.
TQuery* Consulta(TComponent* owner, const std::string& nome, const std::string& texto) {
  auto* q = new TQuery(owner);
  q->SetName(nome);
  q->SetDatabaseName("Data_Base");
  q->SQL()->SetText(texto);
  return q;
}

// Enabled edits take the window colour, disabled ones the menu colour.
void Habilita(TControl* c, bool ligado) {
  c->SetEnabled(ligado);
  c->Color = ligado ? clWindow : clMenu;
}

// Parametros copes with a null order window, but FormShow, habilitaEstufagem and B_SairClick use
// the result directly. The global must therefore be set before this window is shown.
TF_OrdemVendaExportacaoDetalhe* Ordem() {
  return F_OrdemVendaExportacaoDetalhe;
}

// The export parameters of the order's company; nullptr without a row.
TDataSet* Parametros() {
  TDataSet* p = Ordem() != nullptr ? Ordem()->Q_ParametroExportacao : nullptr;
  return p != nullptr && p->Active() && !p->IsEmpty() ? p : nullptr;
}

// Without a parameter row the answer is 0, the same as a parameter that is switched off. Callers
// can compare with 1 or 0 and need no test for a missing row.
int Parametro(const char* coluna) {
  TDataSet* p = Parametros();
  return p != nullptr ? p->FieldByName(coluna)->AsInteger() : 0;
}

// One select of the item list; the two differ in the containers and items they take.
std::string SelectItens(const char* filtro) {
  // The quantity that every total is multiplied by: shipped weight for unit type P, shipped units
  // otherwise, and the plain QUANTIDADE while nothing shipped is recorded. With type P, a shipped
  // weight of 1000.5 and a VALOR of 2, VALOR_TOTAL is 2001.00; with a null weight and a QUANTIDADE
  // of 800 it is 1600.00. A shipped value of 0 is not null, so it gives a total of 0.
  const std::string base =
      "NVL(DECODE(CP.TIPO_UNIDADE, 'P', CP.PESO_EXPEDIDO, CP.QUANTIDADE_EXPEDIDO), CP.QUANTIDADE)";
  // The filter is glued to the end of the WHERE clause, so it has to begin with AND. The company
  // is outer joined and an item without one stays in the list, while the product, container and
  // invoice must exist or the item drops out. NUMERO_NOTA is null while the container has no sales
  // order.
  return "SELECT /*PROG# 7313*/ CP.ID_CONTAINER_PRODUTO, CP.ID_CONTAINER, CP.SEQUENCIAL_PRODUTO,\n"
         "       CP.TIPO_UNIDADE, CP.QUANTIDADE, CP.VALOR, CP.VALOR_UNITARIO_FOB, CP.VALOR_FRETE,\n"
         "       ROUND(CP.QUANTIDADE_EXPEDIDO, 3) QUANTIDADE_EXPEDIDO, ROUND(CP.PESO_EXPEDIDO, 3) "
         "PESO_EXPEDIDO,\n"
         "       ROUND(CP.PESO_BRUTO_EXPEDIDO, 3) PESO_BRUTO_EXPEDIDO, CP.PERMITE_CARREGAR_PRODUCAO_DIA,\n"
         "       CP.DESATIVAR_CONTRATO, CP.DESATIVAR_TOLERANCIA_EXPEDICAO, CP.SEQUENCIA_EMBARQUE,\n"
         "       CP.CODIGO_EMPRESA, CP.VALOR_DESCONTO_TRANSFERENCIA, CP.DESCRICAO_CLIENTE, CP.NUMERO_RE,\n"
         "       CP.DRAWBACK, CP.LOCAL_EXPEDICAO, CP.SEQUENCIAL_PEDIDO, CP.SEQUENCIAL_ITEM_PEDIDO,\n"
         "       P.CODIGO_PRODUTO, P.DESCRICAO DESCRICAO_PRODUTO, E.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA,\n"
         "       I.ID_INVOICE, I.ID_ORDEM_VENDA,\n"
         "       DECODE(C.SEQUENCIAL_PEDIDO, NULL, NULL,\n"
         "              SUBSTR(KORVA_VEN.NOTAS_PEDIDO(C.SEQUENCIAL_PEDIDO), 1, 100)) NUMERO_NOTA,\n"
         "       ROUND(" +
         base + " * CP.VALOR, 2) VALOR_TOTAL,\n       ROUND(" + base +
         " * CP.VALOR_UNITARIO_FOB, 2) VALOR_TOTAL_FOB,\n       ROUND(" + base +
         " * (CP.VALOR - CP.VALOR_DESCONTO_TRANSFERENCIA), 2) VALOR_TOTAL_TRANSFERENCIA,\n       ROUND(" +
         base +
         " * (CP.VALOR_UNITARIO_FOB - CP.VALOR_DESCONTO_TRANSFERENCIA), 2) "
         "VALOR_TOTAL_FOB_TRANSFERENCIA,\n"
         "       DECODE(CP.TIPO_UNIDADE, 'P', 'Peso', 'Unidade') DESCRICAO_TIPO_UNIDADE,\n"
         "       CASE WHEN EXISTS (SELECT 1 FROM KORVA_VEN.CRITERIO_EXPEDICAO_CONTAINER CE\n"
         "                          WHERE CE.ID_CONTAINER_PRODUTO = CP.ID_CONTAINER_PRODUTO)\n"
         "            THEN 'Sim' ELSE 'Não' END CRITERIOS,\n"
         "       DECODE(CP.LOCAL_EXPEDICAO, 'L', 'Local', 'Terceiro') DESCRICAO_LOCAL_EXPEDICAO\n"
         "  FROM KORVA_VEN.CONTAINER_PRODUTO CP,\n"
         "       KORVA_VEN.PRODUTO P,\n"
         "       KORVA_FIS.EMPRESA E,\n"
         "       KORVA_VEN.CONTAINER C,\n"
         "       KORVA_VEN.INVOICE I\n"
         " WHERE P.SEQUENCIAL_PRODUTO = CP.SEQUENCIAL_PRODUTO\n"
         "   AND E.CODIGO_EMPRESA (+) = CP.CODIGO_EMPRESA\n"
         "   AND C.ID_CONTAINER = CP.ID_CONTAINER\n"
         "   AND I.ID_INVOICE = C.ID_INVOICE\n"
         "   AND CP.ID_CONTAINER = :id_container\n" +
         filtro;
}

// The count of keyless rows is taken over the whole result, the same on every row.
std::string SqlItens() {
  // A container not yet released for shipping lists all its items; a released one lists only the
  // items of its own sales order. The two conditions on USUARIO_LIBERACAO_EXPEDICAO exclude each
  // other, so UNION ALL cannot bring an item twice. A released container whose SEQUENCIAL_PEDIDO
  // is null gets no rows, because the comparison with null is never true. For three rows of which
  // two lack a key, TOTAL_SEM_ID is 2 on each of them.
  return "select t.*, SUM(DECODE(t.ID_CONTAINER_PRODUTO, NULL, 1, 0)) OVER () TOTAL_SEM_ID from (\n" +
         SelectItens("   AND C.USUARIO_LIBERACAO_EXPEDICAO IS NULL\n") + "union all\n" +
         SelectItens(
             "   AND C.USUARIO_LIBERACAO_EXPEDICAO IS NOT NULL\n"
             "   AND CP.SEQUENCIAL_PEDIDO = C.SEQUENCIAL_PEDIDO\n") +
         ") t\norder by id_container, sequencia_embarque, codigo_empresa";
}

}  // namespace

// ---- layout ---------------------------------------------------------------------------------

TF_OrdemVendaExportacaoDetalheContainer::TF_OrdemVendaExportacaoDetalheContainer(TComponent* AOwner)
    : TF_DetailGrid5(AOwner) {
  SetName("F_OrdemVendaExportacaoDetalheContainer");
  SetCaption("Detalhes Container");

  // Data.
  Q_ContainerProduto = Consulta(this, "Q_ContainerProduto", SqlItens());
  Upd_ContainerProduto = new TUpdateSQL(this);
  Upd_ContainerProduto->SetName("Upd_ContainerProduto");
  // The list is a union of joins and cannot be written back by itself. Changes wait in the cache,
  // and the statements of the update object carry them to the table.
  Q_ContainerProduto->SetCachedUpdates(true);
  Q_ContainerProduto->SetUpdateObject(Upd_ContainerProduto);
  // Hooked to the opening and not done once here, because ReabreItens closes and opens the query
  // again and the display formats have to be set on the fields each time.
  Q_ContainerProduto->AfterOpen = [this](TDataSet* d) { Q_ContainerProdutoAfterOpen(d); };
  LigaRegrasItens();
  DS_ContainerProduto = Fonte(this, "DS_ContainerProduto", Q_ContainerProduto);
  // The other update objects of the table belong to the tabs' lists (CriaAbas).
  std::vector<TInstrucaoAtualizacao> itens;
  for (const TInstrucaoAtualizacao& i : atualizacoes_ordem::Container())
    if (std::string(i.Objeto) == "Upd_ContainerProduto") itens.push_back(i);
  atualizacoes_ordem::Preenche(this, itens);
  // Inner join: a container without a payable title gives no row, and FormShow then leaves the
  // title fields of the container as they are.
  Q_TituloPagar = Consulta(this, "Q_TituloPagar",
                           "SELECT /*PRG# 7312*/ C.TITULO_PAGAR_FRETE, T.NUMERO_TITULO, T.DATA_VENCIMENTO\n"
                           "  FROM KORVA_VEN.CONTAINER C,\n"
                           "       KORVA_FIN.TITULO_PAGAR T\n"
                           " WHERE T.SEQUENCIAL_TITULO_PAGAR = C.TITULO_PAGAR_FRETE\n"
                           "   AND C.ID_CONTAINER = :id_container");
  // Gives no row while the container has no sales order; SituacaoPedido turns that case into an
  // empty status.
  Q_Consulta_Pedido = Consulta(this, "Q_Consulta_Pedido",
                               "SELECT /*PRG# 7312*/ C.SEQUENCIAL_PEDIDO, P.SITUACAO\n"
                               "  FROM KORVA_VEN.CONTAINER C,\n"
                               "       KORVA_VEN.PEDIDO P\n"
                               " WHERE P.SEQUENCIAL_PEDIDO = C.SEQUENCIAL_PEDIDO\n"
                               "   AND C.ID_CONTAINER = :id_container");
  // A fixed two-row list for the lookup of an item's LOCAL_EXPEDICAO. Here A stands for Armazem,
  // whereas the container's TIPO_ESTUFAGEM stores T for Armazem and A for Ambos, so the codes of
  // the two columns must not be mixed.
  Q_DescricaoLocal = Consulta(this, "Q_DescricaoLocal",
                              "SELECT 'L' CODIGO, 'Local' DESCRICAO FROM DUAL\n"
                              "UNION ALL\n"
                              "SELECT 'A' CODIGO, 'Armazem' DESCRICAO FROM DUAL");
  DS_DescricaoLocal = Fonte(this, "DS_DescricaoLocal", Q_DescricaoLocal);

  // The container row.
  Panel1 = NewControl<TPanel>(this, this, "Panel1");
  Panel1->Align = alTop;
  TWinControl* p = Panel1;
  lbNumeroContainer = Rotulo(this, p, "lbNumeroContainer", "No. Container");
  DBEdit1 = Edit(this, p, "DBEdit1", "NUMERO_CONTAINER");
  lbDataEstufagem = Rotulo(this, p, "lbDataEstufagem", "Data Estufagem");
  AdrockDBDateTimeEdit3 = Data(this, p, "AdrockDBDateTimeEdit3", "DATA_CARREGAMENTO");
  cxDBRadioGroup1 = NewControl<TcxDBRadioGroup>(this, p, "cxDBRadioGroup1");
  cxDBRadioGroup1->SetCaption("Tipo Estufagem");
  cxDBRadioGroup1->DataBinding.SetDataField("TIPO_ESTUFAGEM");
  // The order of these entries is part of the rules: habilitaEstufagem reads ItemIndex and takes 0
  // as Local, 1 as Armazem and 2 as Ambos. Moving or inserting an entry would change which fields
  // are locked without any error.
  cxDBRadioGroup1->Properties.Add("Local", Variant("L"));
  cxDBRadioGroup1->Properties.Add("Armazem", Variant("T"));
  cxDBRadioGroup1->Properties.Add("Ambos", Variant("A"));
  cxDBRadioGroup1->Properties.Columns = 3;
  cxDBRadioGroup1->TabStop = true;
  cxDBRadioGroup1->OnClick = [this](TObject* s) { cxDBRadioGroup1Click(s); };
  DBEdit2 = Edit(this, p, "DBEdit2", "ID_ARMAZEM_EXPORTACAO");
  SpeedButton1 =
      Botao(this, p, "SpeedButton1", "Armazem Exportação", [this](TObject* s) { SpeedButton1Click(s); });
  DBText4 = Texto(this, p, "DBText4", "DESCRICAO_ARMAZEM");
  lbTransportadora = Rotulo(this, p, "lbTransportadora", "Transportadora");
  DBEdit10 = Edit(this, p, "DBEdit10", "SEQUENCIAL_TRANSPORTADORA");
  SpeedButton3 =
      Botao(this, p, "SpeedButton3", "Transportadora", [this](TObject* s) { SpeedButton3Click(s); });
  DBText6 = Texto(this, p, "DBText6", "RAZAO_SOCIAL_TRANSPORTADORA");
  lbPlaca = Rotulo(this, p, "lbPlaca", "Placa Veículo");
  DBEdit11 = Edit(this, p, "DBEdit11", "PLACA_VEICULO");
  DBEdit11->CharCase = ecUpperCase;
  lbLacre = Rotulo(this, p, "lbLacre", "Lacre");
  DBEdit3 = Edit(this, p, "DBEdit3", "LACRE");
  lbLacreSif = Rotulo(this, p, "lbLacreSif", "Lacre SIF");
  DBEdit4 = Edit(this, p, "DBEdit4", "LACRE_SIF");
  cxDBRadioGroup2 = NewControl<TcxDBRadioGroup>(this, p, "cxDBRadioGroup2");
  cxDBRadioGroup2->SetCaption("Câmbio");
  cxDBRadioGroup2->DataBinding.SetDataField("CAMBIO");
  // Negociado has to stay the first entry, because RegraCambio tests for index 0, while FormShow
  // tests the stored value N. Both must keep meaning the same choice.
  cxDBRadioGroup2->Properties.Add("Negociado", Variant("N"));
  cxDBRadioGroup2->Properties.Add("Movimentação Índice", Variant("M"));
  cxDBRadioGroup2->TabStop = true;
  cxDBRadioGroup2->OnClick = [this](TObject* s) { cxDBRadioGroup2Click(s); };
  lbCambioFaturamento = Rotulo(this, p, "lbCambioFaturamento", "Câmbio Faturamento");
  AdrockDBDateTimeEdit5 = Data(this, p, "AdrockDBDateTimeEdit5", "DATA_TAXA_CAMBIO");
  DBEdit15 = Edit(this, p, "DBEdit15", "VALOR_TAXA_CAMBIO");
  lbRiex = Rotulo(this, p, "lbRiex", "Número RIEX");
  DBEdit14 = Edit(this, p, "DBEdit14", "NUMERO_RIEX");
  lbFrete = Rotulo(this, p, "lbFrete", "Frete");
  DBEdtValorFrete = Edit(this, p, "DBEdtValorFrete", "VALOR_FRETE");
  lbSeguro = Rotulo(this, p, "lbSeguro", "Valor Seguro");
  DBEdit17 = Edit(this, p, "DBEdit17", "VALOR_SEGURO");
  Label17 = Rotulo(this, p, "Label17", "Frete Companhia");
  DBEdit7 = Edit(this, p, "DBEdit7", "FRETE_COMPANHIA");
  lbTituloPagar = Rotulo(this, p, "lbTituloPagar", "Título Pagar");
  // The title number and due date are read from the container row like the other texts; FormShow
  // copies them there from Q_TituloPagar.
  DBText8 = Texto(this, p, "DBText8", "NUMERO_TITULO");
  lbVencimento = Rotulo(this, p, "lbVencimento", "Vencimento");
  DBText9 = Texto(this, p, "DBText9", "DATA_VENCIMENTO");
  lbHealthCertificate = Rotulo(this, p, "lbHealthCertificate", "Health Certificate");
  DBEdit8 = Edit(this, p, "DBEdit8", "MARCA");
  DBCheckDestacaValoresNota =
      Marca(this, p, "DBCheckDestacaValoresNota", "DESTACA_FRETE_SEGURO_NOTA", "Destaca Valores no DANFE");
  ckbFaturamentoAntecipado =
      Marca(this, p, "ckbFaturamentoAntecipado", "FATURAMENTO_ANTECIPADO", "Faturamento Antecipado");
  // The dates of the stuffed goods: shown, never typed.
  Rotulo(this, p, "lbDataAbate", "Data Abate");
  edtDataAbateInicial = Data(this, p, "edtDataAbateInicial", "DATA_ABATE");
  Rotulo(this, p, "lbAteAbate", "à");
  edtDataAbateFinal = Data(this, p, "edtDataAbateFinal", "DATA_ABATE_FINAL");
  Rotulo(this, p, "lbDataProducao", "Data Produção");
  edtDataProducaoInicial = Data(this, p, "edtDataProducaoInicial", "DATA_PRODUCAO");
  Rotulo(this, p, "lbAteProducao", "à");
  edtDataProducaoFinal = Data(this, p, "edtDataProducaoFinal", "DATA_PRODUCAO_FINAL");
  Rotulo(this, p, "lbDataValidade", "Data Validade");
  edtDataValidadeInicial = Data(this, p, "edtDataValidadeInicial", "DATA_VALIDADE");
  Rotulo(this, p, "lbAteValidade", "à");
  edtDatavalidadeFinal = Data(this, p, "edtDatavalidadeFinal", "DATA_VALIDADE_FINAL");
  for (TcxDBDateEdit* e : {edtDataAbateInicial, edtDataAbateFinal, edtDataProducaoInicial,
                           edtDataProducaoFinal, edtDataValidadeInicial, edtDatavalidadeFinal})
    Habilita(e, false);
  GroupBoxFaturamento = NewControl<TGroupBox>(this, p, "GroupBoxFaturamento");
  GroupBoxFaturamento->SetCaption("Faturamento");
  TWinControl* g = GroupBoxFaturamento;
  Rotulo(this, g, "lbNumeroNota", "No. NF");
  DBTextNumeroNota = Texto(this, g, "DBTextNumeroNota", "NUMERO_NOTA");
  Rotulo(this, g, "lbTransportadoraFaturamento", "Transportadora");
  DBTextTransportadora = Texto(this, g, "DBTextTransportadora", "RAZAO_TRANSPORTADORA_CONTAINER");
  Rotulo(this, g, "lbMotorista", "Motorista");
  DBTextMotorista = Texto(this, g, "DBTextMotorista", "MOTORISTA");
  Rotulo(this, g, "lbPlacaVeiculoFaturamento", "Placa Veículo");
  DBTextPlacaVeiculo = Texto(this, g, "DBTextPlacaVeiculo", "PLACA_VEICULO_CONTAINER");
  Rotulo(this, g, "lbPlacaCarreta", "Placa Carreta");
  DBTextPlacaCarreta = Texto(this, g, "DBTextPlacaCarreta", "PLACA_CARRETA");

  PageControl1 = NewControl<TPageControl>(this, this, "PageControl1");
  PageControl1->Align = alClient;
  // The sheet is made without a parent because SetPageControl is what places it in the page
  // control. The tabs appear in the order of the calls below.
  auto aba = [this](const std::string& nome, const std::string& titulo) {
    auto* t = NewControl<TTabSheet>(this, nullptr, nome);
    t->SetPageControl(PageControl1);
    t->SetCaption(titulo);
    return t;
  };
  TabSheet1 = aba("TabSheet1", "Produtos");
  TabSheet2 = aba("TabSheet2", "Observação Expedição");
  TabSheet3 = aba("TabSheet3", "Certificados");
  TabSheet4 = aba("TabSheet4", "Exportação Indireta");
  tabShiping = aba("tabShiping", "Shipping Marks");
  DBMemo1 = NewControl<TDBMemo>(this, TabSheet2, "DBMemo1");
  DBMemo1->SetDataField("OBSERVACAO_EXPEDICAO");
  DBMemo1->Align = alClient;
  DBMemo1->TabStop = true;
  CriaAbas();

  // ---- "Produtos" ----
  b_adiciona =
      Botao(this, TabSheet1, "b_adiciona", "Inclui Item", [this](TObject* s) { b_adicionaClick(s); });
  b_altera = Botao(this, TabSheet1, "b_altera", "Altera Item", [this](TObject* s) { b_alteraClick(s); });
  b_exclui = Botao(this, TabSheet1, "b_exclui", "Exclui Item", [this](TObject* s) { b_excluiClick(s); });
  cxGrid1 = NewControl<TcxGrid>(this, TabSheet1, "cxGrid1");
  cxGrid1->Align = alClient;
  cxGrid1Level1 = cxGrid1->Levels(0);
  cxGrid1Level1->SetName("cxGrid1Level1");
  TcxGridDBBandedTableView* v = DBTVContainerProdutoDetalhe = new TcxGridDBBandedTableView(this);
  v->SetName("DBTVContainerProdutoDetalhe");
  v->DataController().SetDataSource(DS_ContainerProduto);
  // Rows enter and leave through the three buttons and the item form, so that the locks on those
  // buttons also hold for the grid.
  v->OptionsData.Inserting = false;
  v->OptionsData.Deleting = false;
  v->OptionsView.Footer = true;
  v->OptionsView.GroupByBox = false;
  // The position in this list is the band number passed to coluna below: 0 for the product, 1 for
  // what was stuffed, 2 for the sale, 3 for the transfer discounts and 4 for the criteria. The
  // widths start at 0 and are worked out by AjustaLarguraBandas.
  v->Bands = {{"", true, 0},
              {"Estufado", true, 0},
              {"Venda", true, 0},
              {"Venda (Descontos Transferência)", true, 0},
              {"", true, 0}};
  v->OnDblClick = [this](TObject* s) { DBTVContainerProdutoDetalheDblClick(s); };
  cxGrid1Level1->SetGridView(v);
  // The component name is the view's name followed by the field, so a field can have only one
  // column in this view. Columns start read-only, and one that may be edited has to be opened
  // afterwards.
  auto coluna = [v](const std::string& campo, const std::string& titulo, int banda) {
    auto* c = static_cast<TcxGridDBBandedColumn*>(v->CreateColumn());
    c->SetName(v->Name() + campo);
    c->DataBinding.FieldName = campo;
    c->SetCaption(titulo);
    c->Position.BandIndex = banda;
    c->Options.Editing = false;
    return c;
  };
  auto formato = [](TcxGridDBBandedColumn* c, const char* mascara) {
    c->SetPropertiesClass<TcxCurrencyEditProperties>("TcxCurrencyEditProperties")->DisplayFormat = mascara;
  };
  // The footer sums the rows on display. It suits quantities and totals; unit prices are left out
  // because their sum has no meaning.
  auto soma = [](TcxGridDBBandedColumn* c, const char* mascara) {
    c->Summary.FooterKind = skSum;
    c->Summary.FooterFormat = mascara;
  };
  DBTVContainerProdutoDetalheCODIGO_EMPRESA = coluna("CODIGO_EMPRESA", "Empresa", 0);
  DBTVContainerProdutoDetalheSEQUENCIA_EMBARQUE = coluna("SEQUENCIA_EMBARQUE", "Seq.", 0);
  DBTVContainerProdutoDetalheSEQUENCIA_EMBARQUE->SetVisible(false);
  DBTVContainerProdutoDetalheCODIGO_PRODUTO = coluna("CODIGO_PRODUTO", "Produto", 0);
  DBTVContainerProdutoDetalheDESCRICAO_PRODUTO = coluna("DESCRICAO_PRODUTO", "Descrição", 0);
  DBTVContainerProdutoDetalheDESCRICAO_PRODUTO->Width = 200;
  DBTVContainerProdutoDetalheDESCRICAO_TIPO_UNIDADE = coluna("DESCRICAO_TIPO_UNIDADE", "Und", 0);
  DBTVContainerProdutoDetalheQUANTIDADE = coluna("QUANTIDADE", "Quantidade", 0);
  DBTVContainerProdutoDetalheID_CONTAINER = coluna("ID_CONTAINER", "ID_CONTAINER", 0);
  DBTVContainerProdutoDetalheID_CONTAINER->SetVisible(false);
  DBTVContainerProdutoDetalheLOCAL_EXPEDICAO = coluna("LOCAL_EXPEDICAO", "Expedir", 0);
  // The one column that can be edited in the grid itself. The stored code stays L or A, and the
  // lookup shows its description.
  DBTVContainerProdutoDetalheLOCAL_EXPEDICAO->Options.Editing = true;
  auto* lista = DBTVContainerProdutoDetalheLOCAL_EXPEDICAO->SetPropertiesClass<TcxLookupComboBoxProperties>(
      "TcxLookupComboBoxProperties");
  lista->ListSource = DS_DescricaoLocal;
  lista->KeyFieldNames = "CODIGO";
  lista->ListFieldNames = "DESCRICAO";
  // The picked value goes to the dataset at once, without waiting for the user to leave the cell.
  lista->ImmediatePost = true;
  DBTVContainerProdutoDetalheQUANTIDADE_EXPEDIDO = coluna("QUANTIDADE_EXPEDIDO", "Und", 1);
  DBTVContainerProdutoDetalhePESO_EXPEDIDO = coluna("PESO_EXPEDIDO", "Peso Liq.", 1);
  DBTVContainerProdutoDetalhePESO_BRUTO_EXPEDIDO = coluna("PESO_BRUTO_EXPEDIDO", "Peso Bruto", 1);
  DBTVContainerProdutoDetalheVALOR_UNITARIO_FOB = coluna("VALOR_UNITARIO_FOB", "Vlr Unitário FOB", 2);
  DBTVContainerProdutoDetalheVALOR = coluna("VALOR", "Vlr Unitário", 2);
  DBTVContainerProdutoDetalheVALOR_TOTAL_FOB = coluna("VALOR_TOTAL_FOB", "Vlr Total FOB", 2);
  DBTVContainerProdutoDetalheVALOR_FRETE = coluna("VALOR_FRETE", "Vlr Frete", 2);
  DBTVContainerProdutoDetalheVALOR_TOTAL = coluna("VALOR_TOTAL", "Vlr Total Venda", 2);
  DBTVContainerProdutoDetalheVALOR_DESCONTO_TRANSFERENCIA =
      coluna("VALOR_DESCONTO_TRANSFERENCIA", "Vlr Desconto", 3);
  DBTVContainerProdutoDetalheVALOR_TOTAL_FOB_TRANSFERENCIA =
      coluna("VALOR_TOTAL_FOB_TRANSFERENCIA", "Vlr  Total Fob", 3);
  DBTVContainerProdutoDetalheVALOR_TOTAL_TRANSFERENCIA = coluna("VALOR_TOTAL_TRANSFERENCIA", "Vlr Total", 3);
  DBTVContainerProdutoDetalheCRITERIOS = coluna("CRITERIOS", "Critérios", 4);
  // The FOB columns show with the FOB basis of the export parameters.
  for (TcxGridDBBandedColumn* c :
       {DBTVContainerProdutoDetalheVALOR_UNITARIO_FOB, DBTVContainerProdutoDetalheVALOR_TOTAL_FOB,
        DBTVContainerProdutoDetalheVALOR_FRETE, DBTVContainerProdutoDetalheVALOR_TOTAL_FOB_TRANSFERENCIA})
    c->SetVisible(false);
  // Unit prices show five decimals and totals two, so a price such as 1.23456 is not shown as 1.23
  // beside a total that was calculated from the full value.
  for (TcxGridDBBandedColumn* c :
       {DBTVContainerProdutoDetalheVALOR_UNITARIO_FOB, DBTVContainerProdutoDetalheVALOR,
        DBTVContainerProdutoDetalheVALOR_DESCONTO_TRANSFERENCIA})
    formato(c, ",0.00000");
  for (TcxGridDBBandedColumn* c :
       {DBTVContainerProdutoDetalheQUANTIDADE, DBTVContainerProdutoDetalheQUANTIDADE_EXPEDIDO,
        DBTVContainerProdutoDetalhePESO_EXPEDIDO, DBTVContainerProdutoDetalhePESO_BRUTO_EXPEDIDO})
    soma(c, ",0.000");
  for (TcxGridDBBandedColumn* c :
       {DBTVContainerProdutoDetalheVALOR_TOTAL, DBTVContainerProdutoDetalheVALOR_TOTAL_FOB,
        DBTVContainerProdutoDetalheVALOR_TOTAL_TRANSFERENCIA,
        DBTVContainerProdutoDetalheVALOR_TOTAL_FOB_TRANSFERENCIA})
    soma(c, ",0.00");
  // Comes after the columns exist and their first visibility is set, since the band widths are
  // added up from the visible columns.
  AjustaLarguraBandas();

  DBEdit2->OnExit = [this](TObject* s) { DBEdit2Exit(s); };
  DBEdit10->OnExit = [this](TObject* s) { DBEdit10Exit(s); };
  DBEdit2->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { DBEdit2KeyDown(s, k, sh); };
  DBEdit10->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { DBEdit10KeyDown(s, k, sh); };
  // Assigning these events replaces a handler the base class may have set, so the methods below
  // call the TF_DetailGrid5 version themselves where its work is still needed.
  B_Grava->OnClick = [this](TObject* s) { B_GravaClick(s); };
  B_Sair->OnClick = [this](TObject* s) { B_SairClick(s); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnDestroy = [this](TObject* s) { FormDestroy(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  SetActiveControl(DBEdit1);
}

// Has to run before the window is shown: the constructor gives the header controls their field
// names but no data source, and until then they show nothing. It can be called again to move the
// window to another source, and edits already on that source are left untouched.
void TF_OrdemVendaExportacaoDetalheContainer::LigaContainer(TDataSource* Container) {
  for (TDBEdit* e : {DBEdit1, DBEdit2, DBEdit3, DBEdit4, DBEdit7, DBEdit8, DBEdit10, DBEdit11, DBEdit14,
                     DBEdit15, DBEdit17, DBEdtValorFrete})
    if (e->DataSource() != Container) e->SetDataSource(Container);
  for (TcxDBDateEdit* e :
       {AdrockDBDateTimeEdit3, AdrockDBDateTimeEdit5, edtDataAbateInicial, edtDataAbateFinal,
        edtDataProducaoInicial, edtDataProducaoFinal, edtDataValidadeInicial, edtDatavalidadeFinal})
    e->DataBinding.SetDataSource(Container);
  for (TcxDBRadioGroup* r : {cxDBRadioGroup1, cxDBRadioGroup2}) r->DataBinding.SetDataSource(Container);
  for (TDBText* t : {DBText4, DBText6, DBText8, DBText9, DBTextNumeroNota, DBTextTransportadora,
                     DBTextMotorista, DBTextPlacaVeiculo, DBTextPlacaCarreta})
    t->SetDataSource(Container);
  for (TDBCheckBox* c : {DBCheckDestacaValoresNota, ckbFaturamentoAntecipado}) c->SetDataSource(Container);
  DBMemo1->SetDataSource(Container);
  LigaAbas(Container);
}

// It only switches things on. The finer locks come later from FormShow, which works out the item
// buttons again for the container on display; b_altera is missing here because habilitaBotoesItens
// enables it on each show.
void TF_OrdemVendaExportacaoDetalheContainer::HabilitaControlesIntegracao() {
  for (TControl* c : std::initializer_list<TControl*>{B_Novo, B_Grava, Panel1, b_adiciona, b_exclui,
                                                      TabSheet2, TabSheet3, TabSheet4, tabShiping})
    c->SetEnabled(true);
  for (TMenuItem* m : {Novo1, Grava1}) m->SetEnabled(true);
}

// Reads the current MainTable row, so the rules work on the record's values and not on text still
// being typed in a control.
TField* TF_OrdemVendaExportacaoDetalheContainer::Campo(const char* Coluna) const {
  return MainTable->FieldByName(Coluna);
}

// ---- creation and show ------------------------------------------------------------------------

void TF_OrdemVendaExportacaoDetalheContainer::FormCreate(TObject* Sender) {
  TF_DetailGrid5::FormCreate(Sender);
  // The item form is owned by this window and published through its global, which the button
  // handlers use. It is created once and serves all items, so b_alteraClick sets its locks anew
  // before each edit.
  F_OrdemVendaExportacaoDetalheContainerProduto =
      CreateForm<TF_OrdemVendaExportacaoDetalheContainerProduto>(this);
  // Gives the item form this window's own data source, so both stand on the same row of
  // Q_ContainerProduto.
  F_OrdemVendaExportacaoDetalheContainerProduto->LigaItem(DS_ContainerProduto);
}

void TF_OrdemVendaExportacaoDetalheContainer::FormDestroy(TObject*) {
  TF_OrdemVendaExportacaoDetalheContainerProduto* item = F_OrdemVendaExportacaoDetalheContainerProduto;
  // The global may already be empty or hold a form created by another instance of this window;
  // only a form owned by this one may be freed here.
  if (item == nullptr || item->Owner() != this) return;
  // Cleared before the form is freed, so that code running during its destruction finds null and
  // not a pointer to a half-destroyed form.
  F_OrdemVendaExportacaoDetalheContainerProduto = nullptr;
  item->Free();
}

void TF_OrdemVendaExportacaoDetalheContainer::FormShow(TObject* Sender) {
  TF_DetailGrid5::FormShow(Sender);
  TF_OrdemVendaExportacaoDetalhe* o = Ordem();
  // The parameters are fetched only if the order window has not opened them yet. This comes first
  // because the mask, the FOB columns and the shipment sequence below depend on them; if there is
  // still no row, that whole block is skipped and the columns keep their present state.
  if (!o->Q_ParametroExportacao->Active()) o->buscaParametrosExp();
  AbreExportIndireta();
  ReabreItens();
  AtribuiIdItensContainer();
  AbreCertificados();
  TDataSet* p = Parametros();
  if (p != nullptr) {
    const std::string mascara = Trim(p->FieldByName("MASCARA_NUMERO_CONTAINER")->AsString());
    // The mask is set on the field, so the bound edit follows it. A blank parameter leaves the
    // field's mask alone.
    if (!mascara.empty()) Campo("NUMERO_CONTAINER")->SetEditMask(mascara);
    // With a FOB base the freight is shown per item, so the header freight disappears and the four
    // FOB columns appear; otherwise it is the other way round. VALOR stays visible in both cases.
    const bool fob = p->FieldByName("UTILIZA_VALOR_BASE_FOB")->AsInteger() == 1;
    lbFrete->SetVisible(!fob);
    DBEdtValorFrete->SetVisible(!fob);
    DBTVContainerProdutoDetalheVALOR->SetVisible(true);
    for (TcxGridDBBandedColumn* c :
         {DBTVContainerProdutoDetalheVALOR_UNITARIO_FOB, DBTVContainerProdutoDetalheVALOR_TOTAL_FOB,
          DBTVContainerProdutoDetalheVALOR_FRETE, DBTVContainerProdutoDetalheVALOR_TOTAL_FOB_TRANSFERENCIA})
      c->SetVisible(fob);
    DBTVContainerProdutoDetalheSEQUENCIA_EMBARQUE->SetVisible(
        p->FieldByName("TIPO_TRANSFERENCIA")->AsString() == "F");
    AbreShipingMarks();
  }
  // The stuffing date can be changed only until the container has an invoice number.
  Habilita(AdrockDBDateTimeEdit3, Campo("NUMERO_NOTA")->IsNull());
  AjustaLarguraBandas();
  habilitaEstufagem();
  habilitaBotoesItens();

  // First exchange pass. The freight, insurance and note flag start enabled: a sales order
  // invoiced in an earlier container must not keep them locked for this one.
  const std::vector<TControl*> valores = {DBCheckDestacaValoresNota, DBEdtValorFrete, DBEdit17};
  for (TControl* c : valores) Habilita(c, true);
  // The rate and its date are one piece of information and are locked or released together.
  auto taxa = [this](bool ligado) {
    Habilita(AdrockDBDateTimeEdit5, ligado);
    Habilita(DBEdit15, ligado);
  };
  // Three cases. If the exchange is not N, the rate is locked and the freight group stays enabled
  // from the loop above. With N and no release date, everything is open. With N and a release
  // date, the sales order decides: status F locks rate, date, freight, insurance and note flag,
  // while another status, or no order at all, leaves them open.
  if (Campo("CAMBIO")->AsString() != "N") {
    taxa(false);
  } else if (Campo("DATA_LIBERACAO_EXPEDICAO")->IsNull()) {
    taxa(true);
  } else {
    const bool livre = SituacaoPedido() != "F";
    taxa(livre);
    for (TControl* c : valores) Habilita(c, livre);
  }

  // An empty or unknown mode falls through to the general caption.
  const std::string modo = Campo("MODO_TRANSPORTE")->AsString();
  Label17->SetCaption(modo == "M"   ? "Frete Marítimo"
                      : modo == "A" ? "Frete Aéreo"
                      : modo == "R" ? "Frete Terrestre"
                                    : "Frete Companhia");

  // The payable title belongs to the company freight, so its labels and texts appear only for an
  // amount above zero. A null amount reads as 0 and hides them.
  const bool frete = Campo("FRETE_COMPANHIA")->AsFloat() > 0;
  for (TControl* c : std::initializer_list<TControl*>{lbTituloPagar, lbVencimento, DBText8, DBText9})
    c->SetVisible(frete);
  if (frete) {
    Q_TituloPagar->Close();
    Q_TituloPagar->ParamByName("id_container")->SetValue(Campo("ID_CONTAINER")->Value());
    Q_TituloPagar->Open();
    // The values are copied into the container row because DBText8 and DBText9 are bound to it and
    // not to Q_TituloPagar.
    if (!Q_TituloPagar->IsEmpty())
      for (const char* c : {"NUMERO_TITULO", "DATA_VENCIMENTO"})
        Campo(c)->SetValue(Q_TituloPagar->FieldByName(c)->Value());
  }

  // Second exchange pass.
  cxDBRadioGroup2->SetEnabled(SituacaoPedido() != "F");
  RegraCambio();

  DBTVContainerProdutoDetalheLOCAL_EXPEDICAO->SetVisible(Campo("DESC_TIPO_ESTUFAGEM")->AsString() == "Ambos");
  Q_DescricaoLocal->Close();
  Q_DescricaoLocal->Open();
  // Has to follow habilitaBotoesItens, which enables b_altera unconditionally. A container with a
  // sales order ends up with all three buttons locked, whatever its invoice fields say.
  if (!Campo("SEQUENCIAL_PEDIDO")->IsNull())
    for (TSpeedButton* b : {b_adiciona, b_altera, b_exclui}) b->SetEnabled(false);
  // The last steps show or hide columns: the bands follow them.
  AjustaLarguraBandas();
}

// The key is passed on each call, so the list follows the container that is current now.
// Afterwards the query stands on its first row; a caller that wants to keep the user's place has
// to restore it, as b_alteraClick does.
void TF_OrdemVendaExportacaoDetalheContainer::ReabreItens() {
  Q_ContainerProduto->Close();
  Q_ContainerProduto->ParamByName("id_container")->SetValue(Campo("ID_CONTAINER")->Value());
  Q_ContainerProduto->Open();
}

// These formats affect only the display; the values behind them keep their decimals for sums and
// edits.
void TF_OrdemVendaExportacaoDetalheContainer::Q_ContainerProdutoAfterOpen(TDataSet* DataSet) {
  for (const char* c :
       {"VALOR_UNITARIO_FOB", "PESO_EXPEDIDO", "PESO_BRUTO_EXPEDIDO", "VALOR_FRETE", "QUANTIDADE"})
    DataSet->FieldByName(c)->SetDisplayFormat(",0.000");
  for (const char* c : {"VALOR", "VALOR_DESCONTO_TRANSFERENCIA"})
    DataSet->FieldByName(c)->SetDisplayFormat(",0.00000");
  for (const char* c :
       {"VALOR_TOTAL", "VALOR_TOTAL_FOB", "VALOR_TOTAL_TRANSFERENCIA", "VALOR_TOTAL_FOB_TRANSFERENCIA"})
    DataSet->FieldByName(c)->SetDisplayFormat(",0.00");
}

// ---- rules ------------------------------------------------------------------------------------

std::string TF_OrdemVendaExportacaoDetalheContainer::SituacaoPedido() {
  // The status is read from the database on each call and not kept, so an order that changes while
  // the window is open is noticed at the next check.
  Q_Consulta_Pedido->Close();
  Q_Consulta_Pedido->ParamByName("id_container")->SetValue(Campo("ID_CONTAINER")->Value());
  Q_Consulta_Pedido->Open();
  // A container without an order yields an empty text. It differs from F, so the rules treat it
  // like an order that is still open.
  return Q_Consulta_Pedido->IsEmpty() ? "" : Q_Consulta_Pedido->FieldByName("SITUACAO")->AsString();
}

void TF_OrdemVendaExportacaoDetalheContainer::RegraCambio() {
  const int escolha = cxDBRadioGroup2->ItemIndex();
  // Without a chosen entry the controls stay as they are, which lets the first pass of FormShow
  // stand.
  if (escolha < 0) return;
  bool ligado = false;
  // The release date is tested first, so the order is queried only for a released container.
  // Negociado with no release date opens the rate; Negociado, released and with status F locks it;
  // Movimentação Índice locks it in either case.
  if (escolha == 0) ligado = Campo("DATA_LIBERACAO_EXPEDICAO")->IsNull() || SituacaoPedido() != "F";
  Habilita(AdrockDBDateTimeEdit5, ligado);
  Habilita(DBEdit15, ligado);
}

// Called on show and on each click of the stuffing type. It locks the warehouse, carrier and plate
// fields for a local stuffing, then chooses the quantity and shipping-place columns and fits the
// bands to them.
void TF_OrdemVendaExportacaoDetalheContainer::habilitaEstufagem() {
  const int escolha = cxDBRadioGroup1->ItemIndex();
  // Only index 0 counts as local. An unset choice, index -1, leaves the warehouse, carrier and
  // plate open for typing, just like Armazem and Ambos.
  const bool terceiro = escolha != 0;
  for (TControl* c : std::initializer_list<TControl*>{DBEdit2, DBEdit10, DBEdit11}) Habilita(c, terceiro);
  for (TSpeedButton* b : {SpeedButton1, SpeedButton3}) b->SetEnabled(terceiro);
  // The order window's query is pointed at this container, since it may still hold the result for
  // another one.
  if (terceiro) {
    TQuery* itens = Ordem()->Q_VerificaProduto;
    itens->Close();
    itens->ParamByName("ID_CONTAINER")->SetValue(Campo("ID_CONTAINER")->Value());
    itens->Open();
  }
  // Field values may be written only while the record is being edited or inserted; on a plain show
  // the stored description is kept. This has to come before the shipping-place column is set
  // below, which reads this very field.
  if (EmEdicao(MainTable))
    Campo("DESC_TIPO_ESTUFAGEM")->SetAsString(escolha == 0 ? "Local" : escolha == 1 ? "Armazem" : "Ambos");
  const std::string nota = Campo("NUMERO_NOTA")->AsString();
  // The plain quantity shows for a local stuffing. With no type chosen it shows only if there is a
  // real invoice number: 1523 shows the column, while null or 0 hides it. Armazem and Ambos hide
  // it in any case.
  DBTVContainerProdutoDetalheQUANTIDADE->SetVisible(
      escolha == 0 || (escolha < 0 && !Campo("NUMERO_NOTA")->IsNull() && nota != "0"));
  DBTVContainerProdutoDetalheLOCAL_EXPEDICAO->SetVisible(Campo("DESC_TIPO_ESTUFAGEM")->AsString() == "Ambos");
  AjustaLarguraBandas();
}

// Each band becomes as wide as its visible columns together: widths of 200, 60 and 60 give 320,
// and hiding one of the narrow ones gives 260. It does not react to changes by itself, so it has
// to be called after columns are shown or hidden.
void TF_OrdemVendaExportacaoDetalheContainer::AjustaLarguraBandas() {
  TcxGridDBBandedTableView* v = DBTVContainerProdutoDetalhe;
  for (TcxGridBand& b : v->Bands) b.Width = 0;
  for (int i = 0; i < v->ColumnCount(); ++i) {
    auto* c = static_cast<TcxGridBandedColumn*>(v->Columns(i));
    // The unsigned cast turns a negative band index into a huge number, so the single comparison
    // below rejects both a column without a band and one past the last band.
    const auto banda = static_cast<size_t>(c->Position.BandIndex);
    if (c->Visible() && banda < v->Bands.size()) v->Bands[banda].Width += c->Width;
  }
}

// Items can be added or removed only while neither invoice field is filled. FormShow may still
// lock the buttons afterwards because of a sales order.
void TF_OrdemVendaExportacaoDetalheContainer::habilitaBotoesItens() {
  const bool semNota = Campo("NUMERO_NOTA")->IsNull() && Campo("NOTA_SAIDA")->IsNull();
  b_adiciona->SetEnabled(semNota);
  b_exclui->SetEnabled(semNota);
  // A container without a sales order lets its items be changed again.
  b_altera->SetEnabled(true);
}

// ---- handlers ---------------------------------------------------------------------------------

void TF_OrdemVendaExportacaoDetalheContainer::cxDBRadioGroup1Click(TObject*) {
  habilitaEstufagem();
}

void TF_OrdemVendaExportacaoDetalheContainer::cxDBRadioGroup2Click(TObject*) {
  RegraCambio();
}

void TF_OrdemVendaExportacaoDetalheContainer::SpeedButton1Click(TObject*) {
  // SetFocus raises an error on a control that is disabled or hidden, hence the test.
  if (DBEdit2->CanFocus()) DBEdit2->SetFocus();
  const Variant v = F_PesquisaGlobal5->Open(
      "select /*PRG# 7312*/ t.id_armazem_exportacao \"Código\", t.Nome \"Armazem Exportação\" from "
      "korva_ven.armazem_exportacao t",
      1, 2, 3, pgWordSearch, "");
  // A null result means nothing was chosen; the warehouse already in the record stays.
  if (v.IsNull()) return;
  Campo("ID_ARMAZEM_EXPORTACAO")->SetValue(v);
  // Writing the field does not fire the edit's OnExit, so the handler is called by hand to bring
  // the description in line with the new code.
  DBEdit2Exit(DBEdit2);
}

void TF_OrdemVendaExportacaoDetalheContainer::SpeedButton3Click(TObject*) {
  if (DBEdit10->CanFocus()) DBEdit10->SetFocus();
  // The join with v_entidade limits the search to carriers that have an entity.
  const Variant v = F_PesquisaGlobal5->Open(
      "SELECT /*PRG# 7312*/ t.sequencial_transportadora \"Transportadora\", t.razao_social \"Razão Social\" "
      "FROM korva_ven.transportadora t, korva_ven.v_entidade e where t.id_entidade = e.id_entidade ",
      1, 2, 3, pgWordSearch, "");
  if (v.IsNull()) return;
  Campo("SEQUENCIAL_TRANSPORTADORA")->SetValue(v);
  // Runs the same lookup and active check as a typed code, so the search cannot be used to get
  // round them.
  DBEdit10Exit(DBEdit10);
}

void TF_OrdemVendaExportacaoDetalheContainer::DBEdit2KeyDown(TObject*, uint16_t& Key, TShiftState) {
  // F3 goes through the button's Click, so key and button share one search and one way of taking
  // the result.
  if (Key == VK_F3) SpeedButton1->Click();
}

void TF_OrdemVendaExportacaoDetalheContainer::DBEdit10KeyDown(TObject*, uint16_t& Key, TShiftState) {
  if (Key == VK_F3) SpeedButton3->Click();
}

void TF_OrdemVendaExportacaoDetalheContainer::DBEdit2Exit(TObject*) {
  if (Campo("ID_ARMAZEM_EXPORTACAO")->IsNull()) return;
  // The name is written into the container row because DBText4 shows it from there; it is not read
  // from the warehouse table while the window is displayed.
  Campo("DESCRICAO_ARMAZEM")
      ->SetValue(BuscaValor("KORVA_VEN.ARMAZEM_EXPORTACAO", "NOME", "ID_ARMAZEM_EXPORTACAO", "",
                            Campo("ID_ARMAZEM_EXPORTACAO")->Value()));
}

// Fills in the carrier's name and then refuses an inactive carrier. The name is written first,
// because an empty name is how an unknown code is recognised below.
void TF_OrdemVendaExportacaoDetalheContainer::DBEdit10Exit(TObject*) {
  TField* chave = Campo("SEQUENCIAL_TRANSPORTADORA");
  if (chave->IsNull()) return;
  Campo("RAZAO_SOCIAL_TRANSPORTADORA")
      ->SetValue(BuscaValor("KORVA_VEN.TRANSPORTADORA", "RAZAO_SOCIAL", "SEQUENCIAL_TRANSPORTADORA", "",
                            chave->Value()));
  // A zero code or one that finds no name ends here: without a carrier there is no entity to
  // check.
  if (chave->AsFloat() == 0 || Campo("RAZAO_SOCIAL_TRANSPORTADORA")->AsString().empty()) return;
  const Variant entidade =
      BuscaValor("KORVA_VEN.TRANSPORTADORA", "ID_ENTIDADE", "SEQUENCIAL_TRANSPORTADORA", "", chave->Value());
  // A carrier without an entity is checked as entity 0. Any result other than 0 lets the carrier
  // pass.
  if (EntidadeAtiva(entidade.IsNullOrEmpty() ? 0 : entidade.AsFloat()) != 0) return;
  MessageDlg(
      "Atenção! Essa Transportadora encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! ",
      mtError, {mbOK}, 0);
  // Abort raises a silent exception, so the action that led here stops without a second message.
  // The rejected code is not taken out of the field.
  Abort();
}

void TF_OrdemVendaExportacaoDetalheContainer::b_adicionaClick(TObject*) {
  // The container is written before its first item.
  if (MainTable->State() == dsInsert) {
    // Grava writes the new container so that the item has a key to refer to, and Altera puts the
    // record back into editing. If the save raises an error, the item form is not opened.
    Grava();
    Altera();
  }
  F_OrdemVendaExportacaoDetalheContainerProduto->NovoRegistro(Q_ContainerProduto);
  // Read again because totals, descriptions and criteria are calculated by the SELECT and are not
  // there for a row that was just added.
  ReabreItens();
}

void TF_OrdemVendaExportacaoDetalheContainer::b_alteraClick(TObject*) {
  // The item is remembered by its key (by its place for a legacy row without one): the
  // list read again holds new records, where an old bookmark no longer points.
  const Variant chave = Q_ContainerProduto->Active()
                            ? Q_ContainerProduto->FieldByName("ID_CONTAINER_PRODUTO")->Value()
                            : Variant::Null();
  const int posicao = Q_ContainerProduto->Active() ? Q_ContainerProduto->RecNo() : -1;
  TF_OrdemVendaExportacaoDetalheContainerProduto* f = F_OrdemVendaExportacaoDetalheContainerProduto;
  // Editing is refused only when the integration is on and its permission is off. The pair 1 and 0
  // locks the form; 1 and 1, or 0 with either value, leaves it open. Without a parameter row both
  // read as 0 and editing is allowed.
  const bool edita =
      !(Parametro("UTILIZA_INTEGRACAO_DARA") == 1 && Parametro("DARA_PERMITE_EDITAR_CONTAINER") == 0);
  f->DBEdit2->SetEnabled(edita);
  f->B_Grava->SetEnabled(edita);
  // The form is kept between items, so the menus are set in both directions each time; setting
  // them only when locking would leave them locked for the next item.
  for (TPopupMenu* menu : {f->PopupMenu1, f->PopupMenu2}) {
    menu->AutoPopup = edita;
    menu->Items()->SetEnabled(edita);
  }
  // Handed over before AlteraRegistro, so that the form already has the value when it starts on
  // the item.
  f->Parametro_DARA = Parametro("UTILIZA_INTEGRACAO_DARA");
  f->AlteraRegistro(Q_ContainerProduto);
  ReabreItens();
  try {
    // Record numbers start at 1, so -1 from a closed query is skipped. The upper limit covers a
    // list that became shorter: position 3 in a list that now has 2 rows leaves the cursor on the
    // first item.
    if (!chave.IsNullOrEmpty())
      Q_ContainerProduto->Locate("ID_CONTAINER_PRODUTO", chave);
    else if (posicao > 0 && posicao <= Q_ContainerProduto->RecordCount())
      Q_ContainerProduto->SetRecNo(posicao);
  } catch (const Exception&) {
    // Staying on the first item is enough.
  }
}

void TF_OrdemVendaExportacaoDetalheContainer::b_excluiClick(TObject*) {
  // Deletion is also left to the item form, which works directly on this window's query.
  F_OrdemVendaExportacaoDetalheContainerProduto->ExcluiRegistro(Q_ContainerProduto, true, 0);
}

void TF_OrdemVendaExportacaoDetalheContainer::DBTVContainerProdutoDetalheDblClick(TObject* Sender) {
  b_alteraClick(Sender);
}

// ---- saving and leaving -----------------------------------------------------------------------

void TF_OrdemVendaExportacaoDetalheContainer::B_GravaClick(TObject* Sender) {
  // Moving the focus makes the control being edited hand its typed text to the record. Without it,
  // saving by a shortcut could miss the last entry.
  if (DBEdit1->CanFocus()) DBEdit1->SetFocus();
  // Comes before the container is saved; if it raises an error, the base save does not run.
  PostaShipingMark();
  TF_DetailGrid5::B_GravaClick(Sender);
}

void TF_OrdemVendaExportacaoDetalheContainer::B_SairClick(TObject* Sender) {
  // The exchange check comes before the base handler, so an exception raised in it keeps the
  // window from leaving.
  Ordem()->validaCambio(MainTable);
  TF_DetailGrid5::B_SairClick(Sender);
}

void TF_OrdemVendaExportacaoDetalheContainer::FormClose(TObject* Sender, TCloseAction& Action) {
  TF_DetailGrid5::FormClose(Sender, Action);
  // The base class may refuse to close by setting caNone. The window is then still in use, and its
  // locks must stay as they are.
  if (Action == caNone) return;
  VerificaExportIndireta();
  // The order window's integration rule disables parts of this window for one container;
  // the next use starts with them enabled again.
  HabilitaControlesIntegracao();
}
