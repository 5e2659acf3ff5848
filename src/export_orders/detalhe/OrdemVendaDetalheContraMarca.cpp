// The tab "Contra Marca" of the order detail window: the order's counter-marks with their
// items, grouped by mark; adding, changing and deleting a mark in the counter-mark window,
// and the checks of a mark's save.
#include "export_orders/detalhe/OrdemVendaDetalheContraMarca.h"
#include <memory>
#include "framework/U_Dados.h"

#include "export_orders/satelites/U_OrdemVendaExportacaoDetalheContraMarca.h"
#include "framework/U_KORVA.h"
#include "framework/U_MontaJanela.h"
#include "platform/core/sysutils.h"
#include "platform/ui/dialogs.h"

namespace {

using namespace leiaute;
using W = OrdemVendaContraMarca;

// One row per counter-mark item; a mark without items is one row with empty item columns.
// A product without a net weight leaves the boxes of its weight items empty.
const char* const kConsultaContraMarca =
    "SELECT /*PRG #7313*/ CM.ID_ORDEM_VENDA_CONTRA_MARCA, CM.ID_ORDEM_VENDA, CM.CONTRA_MARCA,\n"
    "       CM.QUANTIDADE_MAXIMA_VOLUME, CM.QUANTIDADE_MAXIMA_PESO,\n"
    "       P.CODIGO_PRODUTO, P.DESCRICAO DESCRICAO_PRODUTO,\n"
    "       DECODE(I.TIPO_UNIDADE, NULL, NULL, 'P', 'Peso', 'Unidade') DESC_TIPO_UNIDADE,\n"
    "       CAST(ROUND(NVL(I.QUANTIDADE_PECAS, DECODE(I.TIPO_UNIDADE, 'P',\n"
    "                  CMI.QUANTIDADE / NULLIF(P.PESO_LIQUIDO, 0), CMI.QUANTIDADE))) AS NUMBER) VOLUME,\n"
    "       CAST(DECODE(I.TIPO_UNIDADE, 'P', CMI.QUANTIDADE, CMI.QUANTIDADE * P.PESO_LIQUIDO) AS NUMBER) "
    "PESO,\n"
    "       CM.ID_ORDEM_VENDA_CONTRA_MARCA || ' - ' || CM.CONTRA_MARCA DESC_CONTRA_MARCA,\n"
    "       CMI.ID_OV_CONTRA_MARCA_ITEM\n"
    "  FROM KORVA_VEN.ORDEM_VENDA_CONTRA_MARCA CM, KORVA_VEN.ORDEM_VENDA_CONTRA_MARCA_ITEM CMI,\n"
    "       KORVA_VEN.ORDEM_VENDA_ITEM I, KORVA_VEN.PRODUTO P\n"
    " WHERE CM.ID_ORDEM_VENDA = :id_ordem_venda\n"
    "   AND CMI.ID_ORDEM_VENDA_CONTRA_MARCA(+) = CM.ID_ORDEM_VENDA_CONTRA_MARCA\n"
    "   AND I.ID_ORDEM_VENDA_ITEM(+) = CMI.ID_ORDEM_VENDA_ITEM\n"
    "   AND P.SEQUENCIAL_PRODUTO(+) = I.SEQUENCIAL_PRODUTO\n"
    " ORDER BY CM.ID_ORDEM_VENDA_CONTRA_MARCA, P.CODIGO_PRODUTO";

// Posts on this list stay in its cache: a row reaches the table through upd_ContraMarca only when
// ApplyUpdates runs. Q_ContraMarcaAfterPost does that for saves made in the counter-mark window.
const Consulta<W> kConsultas[] = {
    {.membro = em<&W::Q_ContraMarca>,
     .nome = "Q_ContraMarca",
     .sql = kConsultaContraMarca,
     .marcas = kCache,
     .membro_fonte = em<&W::DS_ContraMarca>,
     .fonte = "DS_ContraMarca",
     .atualizacao = "upd_ContraMarca",
     .membro_atualizacao = em<&W::upd_ContraMarca>},
};

const Controle<W> kControles[] = {
    {em<&W::AddContraMarca>, "AddContraMarca", "tbContraMarca", "Adicionar Contra Marca", "", "",
     kRotuloEDica},
    {em<&W::AltContraMarca>, "AltContraMarca", "tbContraMarca", "Alterar Contra Marca", "", "", kRotuloEDica},
    {em<&W::ExclContraMarca>, "ExclContraMarca", "tbContraMarca", "Excluir Contra Marca", "", "",
     kRotuloEDica},
    {em<&W::cxGrdContraMarca>, "cxGrdContraMarca", "tbContraMarca", "", "", "", kCliente | kTab},
};

// Grouped by counter-mark; nothing is typed in it.
const Visao<W> kVisoes[] = {
    {.membro = em<&W::grdContraMarca>,
     .nome = "grdContraMarca",
     .grade = "cxGrdContraMarca",
     .fonte = "DS_ContraMarca",
     .marcas = kSemEditar | kSemIncluir | kSemExcluir | kSemAgrupar | kRodape | kRodapeGrupos,
     .bandas = {"", "Quantidade"}},
};

// The hidden first column is the group key. Its text joins the mark's key and its name, for
// example "12 - ABC", so two marks with the same name still form two groups. Volume and weight
// have members because Monta needs the column objects to add the group sums. The unit, volume and
// weight columns stand under the band "Quantidade", band 1.
const Coluna<W> kColunas[] = {
    {.membro = em<&W::grdContraMarcaDESC_CONTRA_MARCA>,
     .visao = "grdContraMarca",
     .campo = "DESC_CONTRA_MARCA",
     .titulo = "Contra Marca",
     .marcas = kOculta,
     .banda = 0,
     .grupo = 0},
    {.membro = so<TcxGridDBBandedColumn>,
     .visao = "grdContraMarca",
     .campo = "CODIGO_PRODUTO",
     .titulo = "Produto",
     .banda = 0},
    {.membro = so<TcxGridDBBandedColumn>,
     .visao = "grdContraMarca",
     .campo = "DESCRICAO_PRODUTO",
     .titulo = "Descrição",
     .banda = 0},
    {.membro = so<TcxGridDBBandedColumn>,
     .visao = "grdContraMarca",
     .campo = "DESC_TIPO_UNIDADE",
     .titulo = "Tipo",
     .banda = 1},
    {.membro = em<&W::grdContraMarcaVOLUME>,
     .visao = "grdContraMarca",
     .campo = "VOLUME",
     .titulo = "Volume",
     .marcas = kSoma,
     .rodape = "#,###,##0",
     .banda = 1},
    {.membro = em<&W::grdContraMarcaPESO>,
     .visao = "grdContraMarca",
     .campo = "PESO",
     .titulo = "Peso Líquido/Caixas",
     .marcas = kSoma,
     .rodape = "#,###,##0.00",
     .banda = 1},
};

// BeforePost and AfterPost fire on every post of the list, whoever makes it. Both handlers
// therefore ask SalvandoNaJanela first and do nothing for a post that does not come from the
// counter-mark window.
const Evento<W> kEventos[] = {
    {"Q_ContraMarca", ao<&TDataSet::AfterOpen, &W::Q_ContraMarcaAfterOpen>},
    {"Q_ContraMarca", ao<&TDataSet::AfterInsert, &W::Q_ContraMarcaAfterInsert>},
    {"Q_ContraMarca", ao<&TDataSet::BeforePost, &W::Q_ContraMarcaBeforePost>},
    {"Q_ContraMarca", ao<&TDataSet::AfterPost, &W::Q_ContraMarcaAfterPost>},
    {"AddContraMarca", Clique<&W::AddContraMarcaClick>},
    {"AltContraMarca", Clique<&W::AltContraMarcaClick>},
    {"ExclContraMarca", Clique<&W::ExclContraMarcaClick>},
    {"grdContraMarca", ao<&TcxCustomGridView::OnDblClick, &W::grdContraMarcaDblClick>},
};

// The counter-mark window is saving the order window's current mark.
bool SalvandoNaJanela(TDataSet* ContraMarca) {
  // The pointer is tested first, since the window may not exist. The window must also be open as a
  // modal one, work on this very dataset and have its item query open, because both callers go on
  // to walk or apply Q_ContraMarcaItem.
  TF_OrdemVendaExportacaoDetalheContraMarca* j = F_OrdemVendaExportacaoDetalheContraMarca;
  return j != nullptr && j->Modal() && j->MainTable == ContraMarca && j->Q_ContraMarcaItem->Active();
}

// Shows the reason and then raises the silent abort exception, so it does not return: the code
// after a call may rely on the condition having passed. Raised inside BeforePost, it stops the
// post, and AfterPost with its ApplyUpdates does not run.
void Recusa(const std::string& Texto) {
  MessageDlg(Texto, mtError, {mbOK}, 0);
  Abort();
}

}  // namespace

// ---- layout -------------------------------------------------------------------------------

void OrdemVendaContraMarca::Monta() {
  // Fills the member pointers, which are null until then. The loop below already uses the view and
  // the two columns, so it has to stay after this call.
  leiaute::Monta(janela.Dono(), *this,
                 {.consultas = kConsultas,
                  .controles = kControles,
                  .visoes = kVisoes,
                  .colunas = kColunas,
                  .eventos = kEventos,
                  .fonte_posterior = true});
  // The group footers sum what the footer sums.
  for (TcxGridDBBandedColumn* c : {grdContraMarcaVOLUME, grdContraMarcaPESO})
    grdContraMarca->DataController().Summary.AddDefaultGroupSummaryItem(c, skSum, c->Summary.FooterFormat,
                                                                        spFooter);
}

void OrdemVendaContraMarca::AbreContraMarca() {
  // The reload is needed because product, volume and weight come from the joined tables: what was
  // saved in the counter-mark window shows here only when the query runs again. The groups are
  // built from the new rows, so the expansion comes second.
  janela.Reabre(Q_ContraMarca, "id_ordem_venda", "id_ordem_venda");
  grdContraMarca->DataController().Groups().FullExpand();
}

void OrdemVendaContraMarca::Q_ContraMarcaAfterOpen(TDataSet* DataSet) {
  // The formats are set at each opening, when the fields are there to receive them. They change
  // the display only: a weight of 1234.5 shows with two decimals and a thousands separator, and
  // the field keeps its value.
  DataSet->FieldByName("VOLUME")->SetDisplayFormat(",0");
  DataSet->FieldByName("PESO")->SetDisplayFormat(",0.00");
}

void OrdemVendaContraMarca::Q_ContraMarcaAfterInsert(TDataSet* DataSet) {
  // The key is drawn from the sequence at insertion, not at saving, so that items can refer to the
  // mark before it is in the table. A cancelled insertion leaves a gap in the numbers.
  DataSet->FieldByName("ID_ORDEM_VENDA_CONTRA_MARCA")
      ->SetAsFloat(ProximoSequencial("KORVA_VEN.SQ_ORDEM_VENDA_CONTRA_MARCA"));
  if (!janela.OrdemAberta()) return;
  // The mark starts with the order's two maxima as its own copies. Q_ContraMarcaBeforePost tests
  // the total against these copies, not against the order's fields.
  for (const char* c : {"QUANTIDADE_MAXIMA_VOLUME", "QUANTIDADE_MAXIMA_PESO", "ID_ORDEM_VENDA"})
    DataSet->FieldByName(c)->SetValue(janela.Ordem()->FieldByName(c)->Value());
}

// ---- actions ------------------------------------------------------------------------------

void OrdemVendaContraMarca::PreparaContraMarca() {
  // Posted for the order's checks only: the row waits in the list's cache for the order's
  // save (a new order is not written here), so leaving the window asks about it.
  if (EmEdicao(janela.Ordem())) janela.Ordem()->Post();
  // Post ends the editing state, so the order has to be put back into it here, after the post and
  // not before.
  janela.Ordem()->Edit();
  // Q_ContraMarcaBeforePost looks each product up in the order's items to learn the ordered
  // quantity and the unit, so they must be loaded before a mark can be saved.
  janela.LeItensSeNaoLidos();
}

// Counts the lots whose production table and product match a production item of this order; a
// single lot is enough for true. COUNT without grouping returns one row even when nothing matches,
// so the result is read without a test for an empty set and 0 gives false.
bool OrdemVendaContraMarca::OrdemPossuiProducao() {
  auto q = ConsultaAvulsa(
      "SELECT /*PRG #8214*/ COUNT(1) QTDE\n"
      "  FROM KORVA_PCP.LOTE_ENTRADA L, KORVA_PCP.ITEM_TABELA_PCP I\n"
      " WHERE L.ID_TABELA_PCP = I.ID_TABELA_PCP\n"
      "   AND L.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
      "   AND I.ID_ORDEM_VENDA = :ID_ORDEM_VENDA");
  q->ParamByName("ID_ORDEM_VENDA")->SetValue(janela.Ordem()->FieldByName("ID_ORDEM_VENDA")->Value());
  q->Open();
  return q->FieldByName("QTDE")->AsInteger() > 0;
}

void OrdemVendaContraMarca::AddContraMarcaClick(TObject*) {
  if (!janela.OrdemAberta()) return;
  PreparaContraMarca();
  // Recusa aborts the click, so with produced items neither the window opens nor the list reloads.
  if (OrdemPossuiProducao()) Recusa("Atenção! Ordem de Venda possui itens produzidos! ");
  TQuery* q = Q_ContraMarca;
  F_OrdemVendaExportacaoDetalheContraMarca->NovoRegistro(q);
  AbreContraMarca();
}

// Same path as adding, but it needs a current row. The list has one row per item, and the rows of
// a group repeat the key of their mark, so the mark can be changed from whichever of them is
// current.
void OrdemVendaContraMarca::AltContraMarcaClick(TObject*) {
  if (!janela.OrdemAberta()) return;
  PreparaContraMarca();
  if (OrdemPossuiProducao()) Recusa("Atenção! Ordem de Venda possui itens produzidos! ");
  // Nothing to change in an empty list.
  if (!Q_ContraMarca->Active() || Q_ContraMarca->IsEmpty()) return;
  TQuery* q = Q_ContraMarca;
  F_OrdemVendaExportacaoDetalheContraMarca->AlteraRegistro(q);
  AbreContraMarca();
}

// Unlike adding and changing, this does not call PreparaContraMarca: the order is neither posted
// nor put into editing here. The production check still comes before the deletion.
void OrdemVendaContraMarca::ExclContraMarcaClick(TObject*) {
  if (!janela.OrdemAberta()) return;
  if (OrdemPossuiProducao()) Recusa("Atenção! Ordem de Venda, possui itens produzidos! ");
  if (!Q_ContraMarca->Active() || Q_ContraMarca->IsEmpty()) return;
  TQuery* q = Q_ContraMarca;
  // The list is not reloaded: the other rows of the deleted mark stay until the next reload.
  F_OrdemVendaExportacaoDetalheContraMarca->ExcluiContraMarca(q);
}

void OrdemVendaContraMarca::grdContraMarcaDblClick(TObject*) {
  // Goes through the button, so that a double click meets the same checks as AltContraMarcaClick.
  AltContraMarca->Click();
}

// ---- save of a mark -----------------------------------------------------------------------

void OrdemVendaContraMarca::Q_ContraMarcaBeforePost(TDataSet* DataSet) {
  if (!SalvandoNaJanela(DataSet)) return;
  TQuery* itens = F_OrdemVendaExportacaoDetalheContraMarca->Q_ContraMarcaItem;
  if (EmEdicao(itens)) itens->Post();  // a quantity still being typed
  TQuery* itensOrdem = janela.Itens();
  const Variant idOrdem = janela.Ordem()->FieldByName("ID_ORDEM_VENDA")->Value();
  // One running total, tested against the limit of the unit of the last ticked item.
  double total = 0;
  // One query object serves the whole loop and is run again for each ticked item. NVL turns "no
  // production order" into 0, which a positive quantity cannot fall below. ORDENS only feeds the
  // message and is cut at 100 characters.
  auto planejado = ConsultaAvulsa(
      "SELECT NVL(SUM(P.QUANTIDADE_PRODUZIR), 0) QUANTIDADE,\n"
      "       SUBSTR(WM_CONCAT('OP ' || P.ID_TABELA_PCP), 1, 100) ORDENS\n"
      "  FROM KORVA_PCP.ITEM_TABELA_PCP P\n"
      " WHERE P.ID_OV_CONTRA_MARCA_ITEM = :ID_OV_CONTRA_MARCA_ITEM");
  itens->First();
  while (!itens->Eof()) {
    if (itens->FieldByName("SELECIONADO")->AsInteger() != 1) {
      // Delete leaves the cursor on the row that followed, so the loop continues without Next;
      // calling it as well would skip that row unchecked.
      itens->Delete();  // a stored row goes from the table when the changes are applied
      continue;
    }
    const double quantidade = itens->FieldByName("QUANTIDADE")->AsFloat();
    // An empty quantity reads as 0 and is refused together with zero and negative ones. Only
    // ticked rows get this far.
    if (quantidade <= 0) Recusa("Atenção! É Necessário informar a quantidade!");

    // The query is closed before its parameter changes, so that Open runs it for this item and
    // does not keep the previous item's sum.
    planejado->Close();
    planejado->ParamByName("ID_OV_CONTRA_MARCA_ITEM")
        ->SetValue(itens->FieldByName("ID_OV_CONTRA_MARCA_ITEM")->Value());
    planejado->Open();
    // Equality passes: with 100 planned in production, a quantity of 100 is accepted and 99 is
    // refused.
    if (quantidade < planejado->FieldByName("QUANTIDADE")->AsFloat())
      Recusa(
          "Atenção! A Quantidade da Contra Marca não pode ser menor que a programada na Ordem de Produção (" +
          planejado->FieldByName("ORDENS")->AsString() + ") ! ");

    const std::string codigo = itens->FieldByName("CODIGO_PRODUTO")->AsString();
    // A product no longer ordered has nothing left to assign.
    const bool ordenado = itensOrdem->Locate("CODIGO_PRODUTO", Variant(codigo));
    const double doItem = ordenado ? itensOrdem->FieldByName("QUANTIDADE")->AsFloat() : 0;
    const double outras = TF_OrdemVendaExportacaoDetalheContraMarca::QuantidadeAtribuida(
        idOrdem, codigo, itens->FieldByName("ID_OV_CONTRA_MARCA_ITEM")->AsFloat());
    // With 1000 ordered and 700 in outras, 300 still fits and 301 is refused. For a product that
    // is no longer ordered doItem is 0, so even with nothing in outras the positive quantity is
    // refused; the message then takes the description from the mark's item, as the order has no
    // row for it.
    if (outras + quantidade > doItem)
      Recusa("Atenção! Peso programado nas contra marcas (" +
             DataSet->FieldByName("CONTRA_MARCA")->AsString() +
             "), é maior que o informado para o item da O.V, produto (" + codigo + " - " +
             (ordenado ? itensOrdem->FieldByName("DESC_PRODUTO") : itens->FieldByName("DESCRICAO_PRODUTO"))
                 ->AsString() +
             ")! ");
    total += quantidade;
    itens->Next();
  }
  const std::string mercado = janela.Ordem()->FieldByName("ID_DESTINO_ABATE")->AsString() + " - " +
                              janela.Ordem()->FieldByName("DESCRICAO_DESTINO_ABATE")->AsString();
  // An empty maximum reads as 0, so for that unit a positive total exceeds it.
  const double maximoPeso = DataSet->FieldByName("QUANTIDADE_MAXIMA_PESO")->AsFloat();
  const double maximoCaixas = DataSet->FieldByName("QUANTIDADE_MAXIMA_VOLUME")->AsFloat();
  // The order item the items stand on: the one of the last ticked row.
  const std::string unidade = itensOrdem->Active() && !itensOrdem->IsEmpty()
                                  ? itensOrdem->FieldByName("DESCRICAO_TIPO_UNIDADE")->AsString()
                                  : std::string();
  // The unit text selects the limit, so at most one of the two tests can refuse. Reaching the
  // maximum is allowed: with 20000, a total of 20000 passes and 20001 does not. A mark left
  // without ticked items has a total of 0.
  if (total > maximoPeso && unidade == "Peso")
    Recusa(
        "Atenção! A soma do Peso dos Itens da Contra Marca é maior que o máximo permitido no mercado de "
        "destino " +
        mercado + ", " + FormatFloat("#,##0", maximoPeso) + " Kg! ");
  if (total > maximoCaixas && unidade == "Unidade")
    Recusa(
        "Atenção! A soma do valume dos Itens da Contra Marca é maior que o máximo permitido no mercado de "
        "destino " +
        mercado + ", " + FormatFloat("##0", maximoCaixas) + " Caixas! ");
}

void OrdemVendaContraMarca::Q_ContraMarcaAfterPost(TDataSet* DataSet) {
  if (!SalvandoNaJanela(DataSet)) return;
  // Both caches in the window's transaction: the mark first, then its items.
  Q_ContraMarca->ApplyUpdates();
  // The item rows carry the key of their mark, so a new mark has to be in the table before they
  // are written.
  F_OrdemVendaExportacaoDetalheContraMarca->Q_ContraMarcaItem->ApplyUpdates();
}
