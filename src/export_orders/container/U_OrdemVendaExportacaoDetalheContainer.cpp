/*
 * Builds and runs the window that edits one container row of an export order, together with its
 * item list and its tabs. Static tables describe the queries, controls, menu and event handlers,
 * and the constructor turns them into components before the tab parts add their own. The bound
 * controls carry only field names until LigaContainer gives them the row's data source, while the
 * rules read the same row through MainTable. Each show reopens the item list and works out again
 * what is enabled and visible, because the same window serves one container after another.
 * Clicking a radio group repeats its part of those rules, and a completed close lifts the locks
 * set from outside.
 */
#include "export_orders/container/U_OrdemVendaExportacaoDetalheContainer.h"

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

#include "export_orders/container/ContainerAbas.h"
#include "export_orders/container/U_OrdemVendaExportacaoDetalheContainerProduto.h"
#include "export_orders/detalhe/AtualizacoesOrdem.h"
#include "export_orders/detalhe/OrdemVendaAberta.h"
#include "export_orders/detalhe/OrdemVendaDetalheInvoices.h"
#include "framework/U_Dados.h"
#include "framework/U_KORVA.h"
#include "framework/U_MontaJanela.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/core/sysutils.h"

TF_OrdemVendaExportacaoDetalheContainer* F_OrdemVendaExportacaoDetalheContainer = nullptr;

namespace {

using W = TF_OrdemVendaExportacaoDetalheContainer;
using namespace leiaute;

// One select of the item list; the two differ in the containers and items they take.
std::string SelectItens(const char* filtro) {
  // The quantity behind all four totals: shipped weight for unit type 'P', shipped quantity
  // otherwise, and the ordered quantity while the shipped figure is null. With 'P', a shipped
  // weight of 1000.5 and a VALOR of 2.5 the total is 2501.25; with a null weight and an ordered
  // 980 it is 2450.00. A shipped zero is not null, so it gives a total of zero.
  const std::string base =
      "NVL(DECODE(CP.TIPO_UNIDADE, 'P', CP.PESO_EXPEDIDO, CP.QUANTIDADE_EXPEDIDO), CP.QUANTIDADE)";
  // The filter is pasted after the last WHERE condition, so it has to begin with AND. The totals
  // use the unrounded shipped figures although the columns beside them are rounded: 10.0004 at a
  // price of 100 totals 1000.04 while the list shows 10.000. Only the company is outer-joined, so
  // an item without a company stays in the list, but one without its product, container or invoice
  // drops out. A null discount makes the two transfer totals null.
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
  // The two halves exclude each other on USUARIO_LIBERACAO_EXPEDICAO, so UNION ALL cannot repeat
  // an item. Before the release every item of the container is listed; after it only the items
  // whose SEQUENCIAL_PEDIDO equals the container's, and a null on either side does not match. Both
  // halves use the same id_container parameter, and the sort applies to the joined result.
  return "select t.*, SUM(DECODE(t.ID_CONTAINER_PRODUTO, NULL, 1, 0)) OVER () TOTAL_SEM_ID from (\n" +
         SelectItens("   AND C.USUARIO_LIBERACAO_EXPEDICAO IS NULL\n") + "union all\n" +
         SelectItens(
             "   AND C.USUARIO_LIBERACAO_EXPEDICAO IS NOT NULL\n"
             "   AND CP.SEQUENCIAL_PEDIDO = C.SEQUENCIAL_PEDIDO\n") +
         ") t\norder by id_container, sequencia_embarque, codigo_empresa";
}

// kConsultas keeps the c_str() pointer of this string. It must therefore be defined above that
// table, live as long as it does and never be changed, or the query text would point at freed or
// unset memory.
const std::string kSqlContainerProduto = SqlItens();

// ---- queries ----------------------------------------------------------------------------------

const Consulta<W> kConsultas[] = {
    {em<&W::Q_ContainerProduto>, "Q_ContainerProduto", kSqlContainerProduto.c_str(), "Data_Base", kCache,
     em<&W::DS_ContainerProduto>, "DS_ContainerProduto", "Upd_ContainerProduto",
     em<&W::Upd_ContainerProduto>},
    {em<&W::Q_TituloPagar>, "Q_TituloPagar",
     "SELECT /*PRG# 7312*/ C.TITULO_PAGAR_FRETE, T.NUMERO_TITULO, T.DATA_VENCIMENTO\n"
     "  FROM KORVA_VEN.CONTAINER C,\n"
     "       KORVA_FIN.TITULO_PAGAR T\n"
     " WHERE T.SEQUENCIAL_TITULO_PAGAR = C.TITULO_PAGAR_FRETE\n"
     "   AND C.ID_CONTAINER = :id_container"},
    {em<&W::Q_Consulta_Pedido>, "Q_Consulta_Pedido",
     "SELECT /*PRG# 7312*/ C.SEQUENCIAL_PEDIDO, P.SITUACAO\n"
     "  FROM KORVA_VEN.CONTAINER C,\n"
     "       KORVA_VEN.PEDIDO P\n"
     " WHERE P.SEQUENCIAL_PEDIDO = C.SEQUENCIAL_PEDIDO\n"
     "   AND C.ID_CONTAINER = :id_container"},
};

// ---- controls (bound ones edit the container row the order window hands over) ---------------

const Aba<W> kAbas[] = {
    {em<&W::TabSheet1>, "TabSheet1", "PageControl1", "Produtos"},
    {em<&W::TabSheet2>, "TabSheet2", "PageControl1", "Observação Expedição"},
    {em<&W::TabSheet3>, "TabSheet3", "PageControl1", "Certificados"},
    {em<&W::TabSheet4>, "TabSheet4", "PageControl1", "Exportação Indireta"},
    {em<&W::tabShiping>, "tabShiping", "PageControl1", "Shipping Marks"},
};

// Rows made with em fill a member of the window; the so<TLabel> rows name none, so no code here
// refers to those labels. A bound row gives only its column, and its data source comes later from
// LigaContainer. The order of the radio options is part of the rules: habilitaEstufagem takes
// index 0 as "Local" and 1 as "Armazem", and RegraCambio takes index 0 as "Negociado", so moving
// an option changes which edits are unlocked.
const Controle<W> kControles[] = {
    {em<&W::Panel1>, "Panel1", "", "", "", "", kTopo},
    {em<&W::lbNumeroContainer>, "lbNumeroContainer", "Panel1", "No. Container"},
    {em<&W::DBEdit1>, "DBEdit1", "Panel1", "", "NUMERO_CONTAINER"},
    {em<&W::lbDataEstufagem>, "lbDataEstufagem", "Panel1", "Data Estufagem"},
    {em<&W::AdrockDBDateTimeEdit3>, "AdrockDBDateTimeEdit3", "Panel1", "", "DATA_CARREGAMENTO"},
    {.membro = em<&W::cxDBRadioGroup1>,
     .nome = "cxDBRadioGroup1",
     .pai = "Panel1",
     .titulo = "Tipo Estufagem",
     .campo = "TIPO_ESTUFAGEM",
     .opcoes = {{"Local", "L"}, {"Armazem", "T"}, {"Ambos", "A"}},
     .colunas = 3},
    {em<&W::DBEdit2>, "DBEdit2", "Panel1", "", "ID_ARMAZEM_EXPORTACAO"},
    {em<&W::SpeedButton1>, "SpeedButton1", "Panel1", "", "", "Armazem Exportação"},
    {em<&W::DBText4>, "DBText4", "Panel1", "", "DESCRICAO_ARMAZEM"},
    {em<&W::lbTransportadora>, "lbTransportadora", "Panel1", "Transportadora"},
    {em<&W::DBEdit10>, "DBEdit10", "Panel1", "", "SEQUENCIAL_TRANSPORTADORA"},
    {em<&W::SpeedButton3>, "SpeedButton3", "Panel1", "", "", "Transportadora"},
    {em<&W::DBText6>, "DBText6", "Panel1", "", "RAZAO_SOCIAL_TRANSPORTADORA"},
    {em<&W::lbPlaca>, "lbPlaca", "Panel1", "Placa Veículo"},
    {em<&W::DBEdit11>, "DBEdit11", "Panel1", "", "PLACA_VEICULO", "", kMaiusculas},
    {em<&W::lbLacre>, "lbLacre", "Panel1", "Lacre"},
    {em<&W::DBEdit3>, "DBEdit3", "Panel1", "", "LACRE"},
    {em<&W::lbLacreSif>, "lbLacreSif", "Panel1", "Lacre SIF"},
    {em<&W::DBEdit4>, "DBEdit4", "Panel1", "", "LACRE_SIF"},
    {.membro = em<&W::cxDBRadioGroup2>,
     .nome = "cxDBRadioGroup2",
     .pai = "Panel1",
     .titulo = "Câmbio",
     .campo = "CAMBIO",
     .opcoes = {{"Negociado", "N"}, {"Movimentação Índice", "M"}}},
    {em<&W::lbCambioFaturamento>, "lbCambioFaturamento", "Panel1", "Câmbio Faturamento"},
    {em<&W::AdrockDBDateTimeEdit5>, "AdrockDBDateTimeEdit5", "Panel1", "", "DATA_TAXA_CAMBIO"},
    {em<&W::DBEdit15>, "DBEdit15", "Panel1", "", "VALOR_TAXA_CAMBIO"},
    {em<&W::lbRiex>, "lbRiex", "Panel1", "Número RIEX"},
    {em<&W::DBEdit14>, "DBEdit14", "Panel1", "", "NUMERO_RIEX"},
    {em<&W::lbFrete>, "lbFrete", "Panel1", "Frete"},
    {em<&W::DBEdtValorFrete>, "DBEdtValorFrete", "Panel1", "", "VALOR_FRETE"},
    {em<&W::lbSeguro>, "lbSeguro", "Panel1", "Valor Seguro"},
    {em<&W::DBEdit17>, "DBEdit17", "Panel1", "", "VALOR_SEGURO"},
    {em<&W::Label17>, "Label17", "Panel1", "Frete Companhia"},
    {em<&W::DBEdit7>, "DBEdit7", "Panel1", "", "FRETE_COMPANHIA"},
    {em<&W::lbTituloPagar>, "lbTituloPagar", "Panel1", "Título Pagar"},
    {em<&W::DBText8>, "DBText8", "Panel1", "", "NUMERO_TITULO"},
    {em<&W::lbVencimento>, "lbVencimento", "Panel1", "Vencimento"},
    {em<&W::DBText9>, "DBText9", "Panel1", "", "DATA_VENCIMENTO"},
    {em<&W::lbHealthCertificate>, "lbHealthCertificate", "Panel1", "Health Certificate"},
    {em<&W::DBEdit8>, "DBEdit8", "Panel1", "", "MARCA"},
    {em<&W::DBCheckDestacaValoresNota>, "DBCheckDestacaValoresNota", "Panel1", "Destaca Valores no DANFE",
     "DESTACA_FRETE_SEGURO_NOTA"},
    {em<&W::ckbFaturamentoAntecipado>, "ckbFaturamentoAntecipado", "Panel1", "Faturamento Antecipado",
     "FATURAMENTO_ANTECIPADO"},
    // The dates of the stuffed goods: shown, never typed.
    {so<TLabel>, "lbDataAbate", "Panel1", "Data Abate"},
    {em<&W::edtDataAbateInicial>, "edtDataAbateInicial", "Panel1", "", "DATA_ABATE"},
    {so<TLabel>, "lbAteAbate", "Panel1", "à"},
    {em<&W::edtDataAbateFinal>, "edtDataAbateFinal", "Panel1", "", "DATA_ABATE_FINAL"},
    {so<TLabel>, "lbDataProducao", "Panel1", "Data Produção"},
    {em<&W::edtDataProducaoInicial>, "edtDataProducaoInicial", "Panel1", "", "DATA_PRODUCAO"},
    {so<TLabel>, "lbAteProducao", "Panel1", "à"},
    {em<&W::edtDataProducaoFinal>, "edtDataProducaoFinal", "Panel1", "", "DATA_PRODUCAO_FINAL"},
    {so<TLabel>, "lbDataValidade", "Panel1", "Data Validade"},
    {em<&W::edtDataValidadeInicial>, "edtDataValidadeInicial", "Panel1", "", "DATA_VALIDADE"},
    {so<TLabel>, "lbAteValidade", "Panel1", "à"},
    {em<&W::edtDatavalidadeFinal>, "edtDatavalidadeFinal", "Panel1", "", "DATA_VALIDADE_FINAL"},
    {em<&W::GroupBoxFaturamento>, "GroupBoxFaturamento", "Panel1", "Faturamento"},
    {so<TLabel>, "lbNumeroNota", "GroupBoxFaturamento", "No. NF"},
    {em<&W::DBTextNumeroNota>, "DBTextNumeroNota", "GroupBoxFaturamento", "", "NUMERO_NOTA"},
    {so<TLabel>, "lbTransportadoraFaturamento", "GroupBoxFaturamento", "Transportadora"},
    {em<&W::DBTextTransportadora>, "DBTextTransportadora", "GroupBoxFaturamento", "",
     "RAZAO_TRANSPORTADORA_CONTAINER"},
    {so<TLabel>, "lbMotorista", "GroupBoxFaturamento", "Motorista"},
    {em<&W::DBTextMotorista>, "DBTextMotorista", "GroupBoxFaturamento", "", "MOTORISTA"},
    {so<TLabel>, "lbPlacaVeiculoFaturamento", "GroupBoxFaturamento", "Placa Veículo"},
    {em<&W::DBTextPlacaVeiculo>, "DBTextPlacaVeiculo", "GroupBoxFaturamento", "", "PLACA_VEICULO_CONTAINER"},
    {so<TLabel>, "lbPlacaCarreta", "GroupBoxFaturamento", "Placa Carreta"},
    {em<&W::DBTextPlacaCarreta>, "DBTextPlacaCarreta", "GroupBoxFaturamento", "", "PLACA_CARRETA"},
    {em<&W::PageControl1>, "PageControl1", "", "", "", "", kCliente},
    // The menu of the certificate and shipping-mark grids, which the two tabs share.
    {em<&W::PopupMenu3>, "PopupMenu3"},
};

// Only the first and third entries have handlers in kEventos; the second is created hidden and
// disabled.
const Item<W> kItens[] = {
    {em<&W::MenuItem1>, "MenuItem1", "PopupMenu3", "&Adiciona", "Ins"},
    {em<&W::MenuItem2>, "MenuItem2", "PopupMenu3", "&Modifica", "Enter", kOculto | kDesabilitado},
    {em<&W::MenuItem3>, "MenuItem3", "PopupMenu3", "&Exclui", "Ctrl+Del"},
};

// ---- event bindings ---------------------------------------------------------------------------

using PropsEditor = TcxCustomEditProperties;

// An empty name binds the event to the window itself, any other name to the component so called.
// These are plain strings, so renaming a component means changing its rows here too; the compiler
// checks only the handler and the event type.
const Evento<W> kEventos[] = {
    {"", ao<&TCustomForm::OnCreate, &W::FormCreate>},
    {"", ao<&TCustomForm::OnDestroy, &W::FormDestroy>},
    {"", ao<&TCustomForm::OnShow, &W::FormShow>},
    {"", ao<&TCustomForm::OnClose, &W::FormClose>},
    {"B_Grava", Clique<&W::B_GravaClick>},
    {"B_Sair", Clique<&W::B_SairClick>},
    // The item rows and their rules (ContainerJanelaItens.cpp).
    {"Q_ContainerProduto", ao<&TDataSet::AfterOpen, &W::Q_ContainerProdutoAfterOpen>},
    {"Q_ContainerProduto", ao<&TDataSet::AfterInsert, &W::Q_ContainerProdutoAfterInsert>},
    {"Q_ContainerProduto", ao<&TDataSet::BeforePost, &W::Q_ContainerProdutoBeforePost>},
    {"Q_ContainerProduto", ao<&TDataSet::AfterPost, &W::Q_ContainerProdutoAfterPost>},
    {"Q_ContainerProduto", ao<&TDataSet::BeforeDelete, &W::Q_ContainerProdutoBeforeDelete>},
    {"Q_ContainerProduto", ao<&TDataSet::AfterDelete, &W::Q_ContainerProdutoAfterDelete>},
    // The container row.
    {"cxDBRadioGroup1", Clique<&W::cxDBRadioGroup1Click>},
    {"DBEdit2", Saida<&W::DBEdit2Exit>},
    {"DBEdit2", TeclaBaixa<&W::DBEdit2KeyDown>},
    {"SpeedButton1", Clique<&W::SpeedButton1Click>},
    {"DBEdit10", Saida<&W::DBEdit10Exit>},
    {"DBEdit10", TeclaBaixa<&W::DBEdit10KeyDown>},
    {"SpeedButton3", Clique<&W::SpeedButton3Click>},
    {"cxDBRadioGroup2", Clique<&W::cxDBRadioGroup2Click>},
    // The menu the certificate and shipping-mark grids share (ContainerJanelaAbas.cpp).
    {"MenuItem1", CliqueMenu<&W::MenuItem1Click>},
    {"MenuItem3", CliqueMenu<&W::MenuItem3Click>},
};

// Enabled edits take the window colour, disabled ones the menu colour.
void Habilita(TControl* c, bool ligado) {
  // The colour does not follow the enabled flag by itself. An edit switched with SetEnabled alone
  // would keep the colour of its former state.
  c->SetEnabled(ligado);
  c->Color = ligado ? clWindow : clMenu;
}

// FormShow and B_SairClick use the result without testing it, so this window has to be shown and
// left while an order window is open.
OrdemVendaJanela* Ordem() {
  return ordem_aberta::Janela();
}

}  // namespace

// ---- layout ---------------------------------------------------------------------------------

TF_OrdemVendaExportacaoDetalheContainer::TF_OrdemVendaExportacaoDetalheContainer(TComponent* AOwner)
    : TF_DetailGrid5(AOwner) {
  SetName("F_OrdemVendaExportacaoDetalheContainer");
  SetCaption("Detalhes Container");
  // Has to come before everything below: the tab parts are placed on pages made here, and the date
  // edits and DBEdit1 are unset members until this call creates them.
  Monta(this, {.consultas = kConsultas,
               .controles = kControles,
               .abas = kAbas,
               .itens = kItens,
               .eventos = kEventos,
               .fonte_posterior = true});
  // The tabs' parts: the items and the note, then the tabs of rows apart from the
  // container's own, in the order of the pages' rows.
  produtos.Monta();
  observacao.Monta();
  certificados.Monta();
  shipping.Monta();
  exportIndireta.Monta();
  atualizacoes_ordem::Preenche(this, atualizacoes_ordem::Container());
  // Nothing later in this code enables these six again. Enabling Panel1 does not change their own
  // flag, so they stay read-only for every container.
  for (TcxDBDateEdit* e : {edtDataAbateInicial, edtDataAbateFinal, edtDataProducaoInicial,
                           edtDataProducaoFinal, edtDataValidadeInicial, edtDatavalidadeFinal})
    Habilita(e, false);
  SetActiveControl(DBEdit1);
}

// Gives the container row to the controls that show or edit it. The control table holds no data
// source, so a new bound control must also join the list for its type here, or it stays empty. The
// item list is not part of this: it has its own query, which ReabreItens opens by the container's
// key. Plain edits already on the given source are left alone.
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
  observacao.Liga(Container);
  exportIndireta.Liga(Container);
}

// Only switches on, never off. A control that the order window's integration rule disables must be
// listed here, otherwise it stays disabled for the next container. It uses SetEnabled and not
// Habilita, so colours are untouched. The item buttons enabled here can still be locked by the
// next FormShow when the container has a sales order.
void TF_OrdemVendaExportacaoDetalheContainer::HabilitaControlesIntegracao() {
  for (TControl* c :
       std::initializer_list<TControl*>{B_Novo, B_Grava, Panel1, produtos.b_adiciona, produtos.b_exclui,
                                        TabSheet2, TabSheet3, TabSheet4, tabShiping})
    c->SetEnabled(true);
  for (TMenuItem* m : {Novo1, Grava1}) m->SetEnabled(true);
}

// Looks the field up in MainTable at each call, so the result belongs to whichever row is current
// at that moment. The rules therefore need MainTable to be on the container being shown.
TField* TF_OrdemVendaExportacaoDetalheContainer::Campo(const char* Coluna) const {
  return MainTable->FieldByName(Coluna);
}

// ---- creation and show ------------------------------------------------------------------------

void TF_OrdemVendaExportacaoDetalheContainer::FormCreate(TObject* Sender) {
  TF_DetailGrid5::FormCreate(Sender);
  // The item window is owned by this one and bound to its item list, so it works on whichever item
  // is current there.
  F_OrdemVendaExportacaoDetalheContainerProduto =
      CreateForm<TF_OrdemVendaExportacaoDetalheContainerProduto>(this);
  F_OrdemVendaExportacaoDetalheContainerProduto->LigaItem(DS_ContainerProduto);
}

void TF_OrdemVendaExportacaoDetalheContainer::FormDestroy(TObject*) {
  TF_OrdemVendaExportacaoDetalheContainerProduto* item = F_OrdemVendaExportacaoDetalheContainerProduto;
  // The global may already hold the item window of another instance of this window. The owner test
  // keeps this instance from freeing a window that is not its own.
  if (item == nullptr || item->Owner() != this) return;
  // Cleared before the release, so that code running during the destruction finds null and not a
  // half-destroyed window.
  F_OrdemVendaExportacaoDetalheContainerProduto = nullptr;
  item->Free();
}

// Sets the whole window up again for the current container. The order matters: the lists are
// opened first, then the general rules enable controls, and the narrower ones lock some of them
// afterwards. A step moved up could have its result overwritten by a later one.
void TF_OrdemVendaExportacaoDetalheContainer::FormShow(TObject* Sender) {
  TF_DetailGrid5::FormShow(Sender);
  OrdemVendaJanela* o = Ordem();
  // Loaded only when not yet active, so later shows reuse the parameters already read.
  if (!o->ParametroExportacao()->Active()) o->buscaParametrosExp();
  exportIndireta.Abre();
  ReabreItens();
  AtribuiIdItensContainer();
  certificados.Abre();
  TDataSet* p = container_abas::Parametros();
  // Without a parameter dataset the number mask, the FOB choice of freight and columns, and the
  // opening of the shipping marks are all skipped. A blank mask leaves the field's current mask in
  // place.
  if (p != nullptr) {
    const std::string mascara = Trim(p->FieldByName("MASCARA_NUMERO_CONTAINER")->AsString());
    if (!mascara.empty()) Campo("NUMERO_CONTAINER")->SetEditMask(mascara);
    const bool fob = p->FieldByName("UTILIZA_VALOR_BASE_FOB")->AsInteger() == 1;
    lbFrete->SetVisible(!fob);
    DBEdtValorFrete->SetVisible(!fob);
    produtos.MostraColunasParametros(fob, p->FieldByName("TIPO_TRANSFERENCIA")->AsString() == "F");
    shipping.Abre();
  }
  // The stuffing date can be changed only until the container has an invoice number.
  Habilita(AdrockDBDateTimeEdit3, Campo("NUMERO_NOTA")->IsNull());
  produtos.AjustaLarguraBandas();
  habilitaEstufagem();
  produtos.HabilitaBotoes();

  // First exchange pass. The freight, insurance and note flag start enabled: a sales order
  // invoiced in an earlier container must not keep them locked for this one.
  const std::vector<TControl*> valores = {DBCheckDestacaValoresNota, DBEdtValorFrete, DBEdit17};
  for (TControl* c : valores) Habilita(c, true);
  auto taxa = [this](bool ligado) {
    Habilita(AdrockDBDateTimeEdit5, ligado);
    Habilita(DBEdit15, ligado);
  };
  // Decides the two exchange rate edits, and in the last case the freight, insurance and note flag
  // too. With CAMBIO 'M' the rate is locked and the three values stay open. With 'N' and no
  // release date everything is open. With 'N' and a release date it depends on the sales order:
  // 'F' locks all five, while another status, or no order at all, leaves them open.
  if (Campo("CAMBIO")->AsString() != "N") {
    taxa(false);
  } else if (Campo("DATA_LIBERACAO_EXPEDICAO")->IsNull()) {
    taxa(true);
  } else {
    const bool livre = SituacaoPedido() != "F";
    taxa(livre);
    for (TControl* c : valores) Habilita(c, livre);
  }

  // The caption is set on every show because the label still carries the text of the previous
  // container. A null or other mode gives the general caption.
  const std::string modo = Campo("MODO_TRANSPORTE")->AsString();
  Label17->SetCaption(modo == "M"   ? "Frete Marítimo"
                      : modo == "A" ? "Frete Aéreo"
                      : modo == "R" ? "Frete Terrestre"
                                    : "Frete Companhia");

  // The payable title is shown only for a company freight above zero, so the query is not run for
  // the other containers.
  const bool frete = Campo("FRETE_COMPANHIA")->AsFloat() > 0;
  for (TControl* c : std::initializer_list<TControl*>{lbTituloPagar, lbVencimento, DBText8, DBText9})
    c->SetVisible(frete);
  if (frete) {
    Q_TituloPagar->Close();
    Q_TituloPagar->ParamByName("id_container")->SetValue(Campo("ID_CONTAINER")->Value());
    Q_TituloPagar->Open();
    // DBText8 and DBText9 are bound to the container row and not to this query, so the two values
    // are copied into the row to be seen. When no title is found the row keeps what it had.
    if (!Q_TituloPagar->IsEmpty())
      for (const char* c : {"NUMERO_TITULO", "DATA_VENCIMENTO"})
        Campo(c)->SetValue(Q_TituloPagar->FieldByName(c)->Value());
  }

  // Second exchange pass.
  cxDBRadioGroup2->SetEnabled(SituacaoPedido() != "F");
  // Repeats the rate decision from the selected radio option instead of the CAMBIO field. With an
  // option selected this result replaces that of the first pass; with none selected the first pass
  // stands.
  RegraCambio();

  produtos.AbreLocais();
  // A container that already has a sales order takes no changes to its items. This must stay after
  // produtos.HabilitaBotoes and the other steps of the list, so that the lock has the last word
  // over the buttons.
  if (!Campo("SEQUENCIAL_PEDIDO")->IsNull())
    for (TSpeedButton* b : {produtos.b_adiciona, produtos.b_altera, produtos.b_exclui}) b->SetEnabled(false);
  // The last steps show or hide columns: the bands follow them.
  produtos.AjustaLarguraBandas();
}

// Closing first matters: a new parameter value takes effect only when the query is opened again. A
// null ID_CONTAINER matches no row, so the list opens empty. Opening also fires
// Q_ContainerProdutoAfterOpen, which sets the number formats.
void TF_OrdemVendaExportacaoDetalheContainer::ReabreItens() {
  Q_ContainerProduto->Close();
  Q_ContainerProduto->ParamByName("id_container")->SetValue(Campo("ID_CONTAINER")->Value());
  Q_ContainerProduto->Open();
}

// Runs at each open of the item list. The formats change only what is displayed, not the stored
// precision: weights, freight and quantity get three decimals, unit price and discount five,
// totals two. The leading comma asks for thousands separators, so 1234.5 under the first format
// shows three decimals and a grouped thousand.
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
  // Asks the database at every call, so it sees an order changed elsewhere since the window was
  // shown, but not unsaved edits of the container row. An empty string means the container has no
  // sales order; callers compare with "F", so that case counts as not locked.
  Q_Consulta_Pedido->Close();
  Q_Consulta_Pedido->ParamByName("id_container")->SetValue(Campo("ID_CONTAINER")->Value());
  Q_Consulta_Pedido->Open();
  return Q_Consulta_Pedido->IsEmpty() ? "" : Q_Consulta_Pedido->FieldByName("SITUACAO")->AsString();
}

// Index 0 opens the rate date and value while the container is not released or its order is not
// 'F'; index 1 locks both. With nothing selected the edits keep their state. The release date is
// tested first, which spares the order query for a container not yet released.
void TF_OrdemVendaExportacaoDetalheContainer::RegraCambio() {
  const int escolha = cxDBRadioGroup2->ItemIndex();
  if (escolha < 0) return;
  bool ligado = false;
  if (escolha == 0) ligado = Campo("DATA_LIBERACAO_EXPEDICAO")->IsNull() || SituacaoPedido() != "F";
  Habilita(AdrockDBDateTimeEdit5, ligado);
  Habilita(DBEdit15, ligado);
}

// Index 0, local stuffing, locks the warehouse, carrier and plate edits and the two search
// buttons; any other index opens them, including -1 when nothing is selected. FormShow calls this
// as well as the radio click, so it must also work on a row that is not being edited.
void TF_OrdemVendaExportacaoDetalheContainer::habilitaEstufagem() {
  const int escolha = cxDBRadioGroup1->ItemIndex();
  const bool terceiro = escolha != 0;
  for (TControl* c : std::initializer_list<TControl*>{DBEdit2, DBEdit10, DBEdit11}) Habilita(c, terceiro);
  for (TSpeedButton* b : {SpeedButton1, SpeedButton3}) b->SetEnabled(terceiro);
  if (terceiro) {
    // This query belongs to the order's invoices part. It is only repositioned on this container
    // here; nothing in this window reads its rows.
    TQuery* itens = ordem_aberta::Invoices()->Q_VerificaProduto;
    itens->Close();
    itens->ParamByName("ID_CONTAINER")->SetValue(Campo("ID_CONTAINER")->Value());
    itens->Open();
  }
  // A row that is merely being browsed cannot take a value, so the description is written only
  // during an edit. The type code itself is written by the bound radio group.
  if (EmEdicao(MainTable))
    Campo("DESC_TIPO_ESTUFAGEM")->SetAsString(escolha == 0 ? "Local" : escolha == 1 ? "Armazem" : "Ambos");
  produtos.MostraColunasEstufagem(escolha);
}

// ---- handlers ---------------------------------------------------------------------------------

void TF_OrdemVendaExportacaoDetalheContainer::cxDBRadioGroup1Click(TObject*) {
  habilitaEstufagem();
}

void TF_OrdemVendaExportacaoDetalheContainer::cxDBRadioGroup2Click(TObject*) {
  RegraCambio();
}

void TF_OrdemVendaExportacaoDetalheContainer::SpeedButton1Click(TObject*) {
  // Setting the focus on a disabled or hidden edit raises an error, hence the test.
  if (DBEdit2->CanFocus()) DBEdit2->SetFocus();
  const Variant v = F_PesquisaGlobal5->Open(
      "select /*PRG# 7312*/ t.id_armazem_exportacao \"Código\", t.Nome \"Armazem Exportação\" from "
      "korva_ven.armazem_exportacao t",
      1, 2, 3, pgWordSearch, "");
  if (v.IsNull()) return;
  Campo("ID_ARMAZEM_EXPORTACAO")->SetValue(v);
  // Setting the field from code does not make the edit lose focus, so its exit handler is called
  // by hand. Without it the warehouse name would still be that of the previous choice.
  DBEdit2Exit(DBEdit2);
}

void TF_OrdemVendaExportacaoDetalheContainer::SpeedButton3Click(TObject*) {
  if (DBEdit10->CanFocus()) DBEdit10->SetFocus();
  const Variant v = F_PesquisaGlobal5->Open(
      "SELECT /*PRG# 7312*/ t.sequencial_transportadora \"Transportadora\", t.razao_social \"Razão Social\" "
      "FROM korva_ven.transportadora t, korva_ven.v_entidade e where t.id_entidade = e.id_entidade ",
      1, 2, 3, pgWordSearch, "");
  if (v.IsNull()) return;
  Campo("SEQUENCIAL_TRANSPORTADORA")->SetValue(v);
  // A carrier picked from the search goes through the same name lookup and activity check as a
  // typed one.
  DBEdit10Exit(DBEdit10);
}

void TF_OrdemVendaExportacaoDetalheContainer::DBEdit2KeyDown(TObject*, uint16_t& Key, TShiftState) {
  // F3 goes through the button, so key and mouse share one search.
  if (Key == VK_F3) SpeedButton1->Click();
}

void TF_OrdemVendaExportacaoDetalheContainer::DBEdit10KeyDown(TObject*, uint16_t& Key, TShiftState) {
  if (Key == VK_F3) SpeedButton3->Click();
}

void TF_OrdemVendaExportacaoDetalheContainer::DBEdit2Exit(TObject*) {
  if (Campo("ID_ARMAZEM_EXPORTACAO")->IsNull()) return;
  Campo("DESCRICAO_ARMAZEM")
      ->SetValue(BuscaValor("KORVA_VEN.ARMAZEM_EXPORTACAO", "NOME", "ID_ARMAZEM_EXPORTACAO", "",
                            Campo("ID_ARMAZEM_EXPORTACAO")->Value()));
}

// Copies the carrier's name into the row, then refuses an inactive carrier. A null code ends at
// once. A code of 0, or one whose name is not found, stops after the name step, so the activity
// check runs only for a carrier that exists.
void TF_OrdemVendaExportacaoDetalheContainer::DBEdit10Exit(TObject*) {
  TField* chave = Campo("SEQUENCIAL_TRANSPORTADORA");
  if (chave->IsNull()) return;
  Campo("RAZAO_SOCIAL_TRANSPORTADORA")
      ->SetValue(BuscaValor("KORVA_VEN.TRANSPORTADORA", "RAZAO_SOCIAL", "SEQUENCIAL_TRANSPORTADORA", "",
                            chave->Value()));
  if (chave->AsFloat() == 0 || Campo("RAZAO_SOCIAL_TRANSPORTADORA")->AsString().empty()) return;
  const Variant entidade =
      BuscaValor("KORVA_VEN.TRANSPORTADORA", "ID_ENTIDADE", "SEQUENCIAL_TRANSPORTADORA", "", chave->Value());
  // A carrier without an entity is checked as entity 0; any result other than 0 accepts it.
  if (EntidadeAtiva(entidade.IsNullOrEmpty() ? 0 : entidade.AsFloat()) != 0) return;
  MessageDlg(
      "Atenção! Essa Transportadora encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! ",
      mtError, {mbOK}, 0);
  // Abort raises a silent exception, which is why the message is shown before it. It also stops
  // the caller: when the user is leaving the edit, the exit does not complete.
  Abort();
}

// ---- saving and leaving -----------------------------------------------------------------------

void TF_OrdemVendaExportacaoDetalheContainer::B_GravaClick(TObject* Sender) {
  // A bound edit hands its text to the field when it loses the focus. Moving the focus first
  // brings the last typed value into the row before it is saved.
  if (DBEdit1->CanFocus()) DBEdit1->SetFocus();
  // Comes before the inherited save so that a shipping mark still being edited is not left behind.
  shipping.Posta();
  TF_DetailGrid5::B_GravaClick(Sender);
}

void TF_OrdemVendaExportacaoDetalheContainer::B_SairClick(TObject* Sender) {
  // Runs before the inherited leaving, so an exception raised by the exchange check keeps the
  // window open.
  Ordem()->validaCambio(MainTable);
  TF_DetailGrid5::B_SairClick(Sender);
}

void TF_OrdemVendaExportacaoDetalheContainer::FormClose(TObject* Sender, TCloseAction& Action) {
  TF_DetailGrid5::FormClose(Sender, Action);
  // The inherited close can refuse by setting caNone. The window then stays on the same container,
  // so the check below is not run and the locks of the integration rule must remain.
  if (Action == caNone) return;
  exportIndireta.Verifica();
  // The order window's integration rule disables parts of this window for one container;
  // the next use starts with them enabled again.
  HabilitaControlesIntegracao();
}
