/*
 * Edits one counter-mark of an export order: its name, bound to the order window's row, and a list
 * saying which order items belong to it and with what quantity. On show, the mark's stored items
 * are read into a cached query and then merged with the order's items, so that items the mark does
 * not hold yet can be ticked too. Ticking a row posts it to that query and decides whether the
 * name may still be typed. The commit handler set at creation ends the cache after a save, or
 * deletes the mark's items during ExcluiContraMarca. Without an active MainTable the show step
 * fills nothing.
 */
#include "export_orders/satelites/U_OrdemVendaExportacaoDetalheContraMarca.h"

#include <memory>

#include "export_orders/detalhe/AtualizacoesOrdem.h"
#include "export_orders/detalhe/OrdemVendaAberta.h"
#include "export_orders/detalhe/OrdemVendaDetalheItens.h"
#include "framework/U_KORVA.h"
#include "framework/U_MontaJanela.h"
#include "platform/core/sysutils.h"

TF_OrdemVendaExportacaoDetalheContraMarca* F_OrdemVendaExportacaoDetalheContraMarca = nullptr;

namespace {

using Janela = TF_OrdemVendaExportacaoDetalheContraMarca;

}  // namespace

// ---- layout -------------------------------------------------------------------------------

namespace {

using namespace leiaute;

// The name edits the order window's counter-mark row (LigaContraMarca).
const Controle<Janela> kControles[] = {
    {.membro = em<&Janela::lblContraMarca>,
     .nome = "lblContraMarca",
     .titulo = "Contra Marca",
     .foco = "edtContraMarca"},
    {em<&Janela::edtContraMarca>, "edtContraMarca", "", "", "CONTRA_MARCA"},
    {em<&Janela::gbItens>, "gbItens", "", "Itens", "", "", kCliente},
    {em<&Janela::cxGrid1>, "cxGrid1", "gbItens", "", "", "", kCliente | kTab},
};

// Rows come from the order's items through MontaItensContraMarca, so the user can neither add nor
// delete them here. The two band titles are indexed by the columns' banda: 0 has no title, 1 is
// "Quantidade".
const Visao<Janela> kVisoes[] = {
    {em<&Janela::grdContraMarca>,
     "grdContraMarca",
     "cxGrid1",
     "DS_ContraMarcaItem",
     kSemIncluir | kSemExcluir | kSemAgrupar | kRodape,
     "",
     "",
     "",
     {"", "Quantidade"}},
};

// Only the tick and the quantity are typed; the quantity is captioned by the items' unit.
const Coluna<Janela> kColunas[] = {
    {.membro = em<&Janela::grdContraMarcaColumn5>,
     .visao = "grdContraMarca",
     .campo = "SELECIONADO",
     .titulo = "Habilitar",
     .marcas = kImediato,
     .editor = kCaixaCx,
     .nome = "grdContraMarcaColumn5"},
    {em<&Janela::grdContraMarcaCODIGO_PRODUTO>, "grdContraMarca", "CODIGO_PRODUTO", "Produto", 0, kSemEdicao},
    {em<&Janela::grdContraMarcaDESCRICAO_PRODUTO>, "grdContraMarca", "DESCRICAO_PRODUTO", "Descrição", 0,
     kSemEdicao},
    {.membro = em<&Janela::grdContraMarcaDESC_TIPO_UNIDADE>,
     .visao = "grdContraMarca",
     .campo = "DESC_TIPO_UNIDADE",
     .titulo = "Tipo",
     .marcas = kSemEdicao,
     .banda = 1},
    {.membro = em<&Janela::grdContraMarcaQUANTIDADE>,
     .visao = "grdContraMarca",
     .campo = "QUANTIDADE",
     .titulo = "Volume",
     .banda = 1},
};

// VOLUME takes QUANTIDADE_PECAS when it is filled; otherwise a 'P' item divides its quantity by
// the net weight. With 500 and a net weight of 25 that gives VOLUME 20 and PESO 500; a unit item
// of 20 gives the same pair. NULLIF turns a zero net weight into a null VOLUME instead of a
// division error. SELECIONADO is not stored: it starts at 0 and MontaItensContraMarca sets it, and
// also replaces VOLUME with the remaining quantity.
const Consulta<Janela> kConsultas[] = {
    {em<&Janela::Q_ContraMarcaItem>, "Q_ContraMarcaItem",
     "SELECT CMI.ID_OV_CONTRA_MARCA_ITEM, CMI.ID_ORDEM_VENDA_CONTRA_MARCA, CMI.ID_ORDEM_VENDA_ITEM,\n"
     "       CMI.QUANTIDADE, P.CODIGO_PRODUTO, I.SEQUENCIAL_PRODUTO, P.DESCRICAO DESCRICAO_PRODUTO,\n"
     "       DECODE(I.TIPO_UNIDADE, 'P', 'Peso', 'Unidade') DESC_TIPO_UNIDADE,\n"
     "       CAST(ROUND(NVL(I.QUANTIDADE_PECAS, DECODE(I.TIPO_UNIDADE, 'P',\n"
     "                  CMI.QUANTIDADE / NULLIF(P.PESO_LIQUIDO, 0), CMI.QUANTIDADE))) AS NUMBER) VOLUME,\n"
     "       CAST(DECODE(I.TIPO_UNIDADE, 'P', CMI.QUANTIDADE, CMI.QUANTIDADE * P.PESO_LIQUIDO) AS NUMBER) "
     "PESO,\n"
     "       CAST(0 AS NUMBER) SELECIONADO\n"
     "  FROM KORVA_VEN.ORDEM_VENDA_CONTRA_MARCA_ITEM CMI, KORVA_VEN.ORDEM_VENDA_ITEM I, KORVA_VEN.PRODUTO "
     "P\n"
     " WHERE CMI.ID_ORDEM_VENDA_CONTRA_MARCA = :id_ordem_venda_contra_marca\n"
     "   AND I.ID_ORDEM_VENDA_ITEM = CMI.ID_ORDEM_VENDA_ITEM\n"
     "   AND P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
     " ORDER BY P.CODIGO_PRODUTO",
     "Data_Base", kCache, em<&Janela::DS_ContraMarcaItem>, "DS_ContraMarcaItem", "upd_ContraMarcaItem",
     em<&Janela::upd_ContraMarcaItem>},
};

// AfterInsert and AfterOpen hang on the item query itself, so the Open in FormShow and each Append
// in MontaItensContraMarca run them without a visible call.
const Evento<Janela> kEventos[] = {
    {"", ao<&TCustomForm::OnShow, &Janela::FormShow>},
    {"", ao<&TCustomForm::OnCreate, &Janela::FormCreate>},
    {"Q_ContraMarcaItem", ao<&TDataSet::AfterInsert, &Janela::Q_ContraMarcaItemAfterInsert>},
    {"Q_ContraMarcaItem", ao<&TDataSet::AfterOpen, &Janela::Q_ContraMarcaItemAfterOpen>},
    {"grdContraMarcaColumn5",
     ao<&TcxCustomEditProperties::OnChange, &Janela::grdContraMarcaColumn5PropertiesChange>},
};

}  // namespace

TF_OrdemVendaExportacaoDetalheContraMarca::TF_OrdemVendaExportacaoDetalheContraMarca(TComponent* AOwner)
    : TF_DetailGrid5(AOwner) {
  SetName("F_OrdemVendaExportacaoDetalheContraMarca");
  SetCaption("Detalhes Contra Marca");
  // Monta has to run before the lines below, which use the grid view and the name edit it creates.
  // The edit gets only its column name here; its data source arrives later through
  // LigaContraMarca.
  leiaute::Monta(this, {.consultas = kConsultas,
                        .controles = kControles,
                        .visoes = kVisoes,
                        .colunas = kColunas,
                        .eventos = kEventos,
                        .fonte_posterior = true});
  atualizacoes_ordem::Preenche(this, atualizacoes_ordem::ContraMarca());
  // The sum is attached to no column, since no column shows VOLUME; the field name alone tells it
  // what to add up.
  TcxDataSummaryItem* volume =
      grdContraMarca->DataController().Summary.AddFooterSummaryItem(nullptr, skSum, "#,##0.00");
  volume->FieldName = "VOLUME";
  SetActiveControl(edtContraMarca);
}

// Installs the handler that tells a save from a delete by its argument. It captures this, so it
// works on this window's query and on IdExcluindo, which ExcluiContraMarca fills.
void Janela::FormCreate(TObject* Sender) {
  TF_DetailGrid5::FormCreate(Sender);
  // The items of a deleted mark go with it, in the delete's transaction.
  OnCommit = [this](bool Excluindo) {
    if (!Excluindo) {
      // Applied with the mark (Q_ContraMarcaAfterPost): the cache only ends here.
      if (Q_ContraMarcaItem->Active()) Q_ContraMarcaItem->CommitUpdates();
      return;
    }
    // The key is set only while ExcluiContraMarca runs; a delete committed in any other way leaves
    // the items alone.
    if (IdExcluindo.IsNullOrEmpty()) return;
    auto q = std::make_unique<TQuery>(nullptr);
    q->SetDatabaseName("Data_Base");
    q->SQL()->SetText(
        "DELETE FROM KORVA_VEN.ORDEM_VENDA_CONTRA_MARCA_ITEM\n"
        " WHERE ID_ORDEM_VENDA_CONTRA_MARCA = :ID_ORDEM_VENDA_CONTRA_MARCA");
    q->ParamByName("ID_ORDEM_VENDA_CONTRA_MARCA")->SetValue(IdExcluindo);
    q->ExecSQL();
  };
}

// A repeated call with the same source changes nothing, so the edit is not rebound needlessly.
void Janela::LigaContraMarca(TDataSource* ContraMarca) {
  if (edtContraMarca->DataSource() != ContraMarca) edtContraMarca->SetDataSource(ContraMarca);
}

// Sums by product code, not by order item, over the marks of the order. It reads the tables
// through its own query, so quantities still waiting in this window's cache are not counted. With
// 30 and 20 stored in two marks it returns 50, or 20 when the item holding 30 is the exception;
// NVL makes it 0 when no row matches.
double Janela::QuantidadeAtribuida(const Variant& IdOrdemVenda, const std::string& CodigoProduto,
                                   double IdExceto) {
  auto q = std::make_unique<TQuery>(nullptr);
  q->SetDatabaseName("Data_Base");
  q->SQL()->SetText(
      "SELECT NVL(SUM(CMI.QUANTIDADE), 0) QUANTIDADE\n"
      "  FROM KORVA_VEN.ORDEM_VENDA_CONTRA_MARCA CM, KORVA_VEN.ORDEM_VENDA_CONTRA_MARCA_ITEM CMI,\n"
      "       KORVA_VEN.ORDEM_VENDA_ITEM I, KORVA_VEN.PRODUTO P\n"
      " WHERE CM.ID_ORDEM_VENDA = :ID_ORDEM_VENDA\n"
      "   AND CMI.ID_ORDEM_VENDA_CONTRA_MARCA = CM.ID_ORDEM_VENDA_CONTRA_MARCA\n"
      "   AND I.ID_ORDEM_VENDA_ITEM = CMI.ID_ORDEM_VENDA_ITEM\n"
      "   AND P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
      "   AND P.CODIGO_PRODUTO = :CODIGO_PRODUTO\n"
      "   AND CMI.ID_OV_CONTRA_MARCA_ITEM <> :ID_OV_CONTRA_MARCA_ITEM");
  q->ParamByName("ID_ORDEM_VENDA")->SetValue(IdOrdemVenda);
  q->ParamByName("CODIGO_PRODUTO")->SetAsString(CodigoProduto);
  q->ParamByName("ID_OV_CONTRA_MARCA_ITEM")->SetAsFloat(IdExceto);
  q->Open();
  return q->FieldByName("QUANTIDADE")->AsFloat();
}

// ---- show ---------------------------------------------------------------------------------

void Janela::FormShow(TObject* Sender) {
  // The parameter can only be set once MainTable stands on the mark being edited, and the query is
  // closed first so that it runs again with the new key. The merge needs the open query, and the
  // name's state depends on the ticks the merge sets, which fixes the order of the last three
  // calls.
  TF_DetailGrid5::FormShow(Sender);
  if (MainTable == nullptr || !MainTable->Active()) return;
  Q_ContraMarcaItem->Close();
  Q_ContraMarcaItem->ParamByName("id_ordem_venda_contra_marca")
      ->SetValue(MainTable->FieldByName("ID_ORDEM_VENDA_CONTRA_MARCA")->Value());
  Q_ContraMarcaItem->Open();
  MontaItensContraMarca();
  AjustaNomeContraMarca();
}

// Walks the order's items and edits or appends one row for each, leaving the stored quantity of an
// item the mark already has. Remaining means the ordered quantity less what QuantidadeAtribuida
// finds: 100 ordered with 30 assigned leaves 70. It does nothing when the order window, MainTable
// or the open item query is not there.
void Janela::MontaItensContraMarca() {
  OrdemVendaJanela* detalhe = ordem_aberta::Janela();
  if (detalhe == nullptr || MainTable == nullptr) return;
  TQuery* itens = ordem_aberta::Itens()->Q_Produto;
  if (!itens->Active()) return;
  const bool novo = EhNovo();
  const Variant idContraMarca = MainTable->FieldByName("ID_ORDEM_VENDA_CONTRA_MARCA")->Value();
  // A new mark stands on no item: nothing is excepted.
  TField* itemAtual = MainTable->FindField("ID_OV_CONTRA_MARCA_ITEM");
  const double exceto = novo || itemAtual == nullptr || itemAtual->IsNull() ? 0 : itemAtual->AsFloat();
  const Variant idOrdem = detalhe->Ordem()->FieldByName("ID_ORDEM_VENDA")->Value();
  for (itens->First(); !itens->Eof(); itens->Next()) {
    // Set on each pass, so the column ends up captioned with the unit of the last item.
    grdContraMarcaQUANTIDADE->SetCaption(itens->FieldByName("DESCRICAO_TIPO_UNIDADE")->AsString());
    const std::string codigo = itens->FieldByName("CODIGO_PRODUTO")->AsString();
    const double restante =
        itens->FieldByName("QUANTIDADE")->AsFloat() - QuantidadeAtribuida(idOrdem, codigo, exceto);
    // A row found here was stored with the mark, so it is ticked and keeps its own QUANTIDADE;
    // only the descriptive fields and VOLUME are refreshed below.
    if (Q_ContraMarcaItem->Locate("CODIGO_PRODUTO;ID_ORDEM_VENDA_CONTRA_MARCA",
                                  std::vector<Variant>{Variant(codigo), idContraMarca})) {
      Q_ContraMarcaItem->Edit();
      Q_ContraMarcaItem->FieldByName("SELECIONADO")->SetAsInteger(1);
    } else {
      // At the end: the list keeps the order of the items.
      Q_ContraMarcaItem->Append();
      Q_ContraMarcaItem->FieldByName("QUANTIDADE")->SetAsFloat(restante);
      // A new mark starts with its items ticked, an existing one offers the items it lacks
      // unticked.
      Q_ContraMarcaItem->FieldByName("SELECIONADO")->SetAsInteger(novo ? 1 : 0);
      // With 100 ordered and 100 already assigned, a new mark drops the row just appended. An
      // existing mark keeps it, unticked and with quantity 0. The continue matters: after Cancel
      // there is no row in edit for the assignments below.
      if (novo && restante == 0) {
        Q_ContraMarcaItem->Cancel();
        continue;
      }
    }
    Q_ContraMarcaItem->FieldByName("CODIGO_PRODUTO")->SetAsString(codigo);
    Q_ContraMarcaItem->FieldByName("ID_ORDEM_VENDA_ITEM")
        ->SetValue(itens->FieldByName("ID_ORDEM_VENDA_ITEM")->Value());
    Q_ContraMarcaItem->FieldByName("SEQUENCIAL_PRODUTO")
        ->SetValue(itens->FieldByName("SEQUENCIAL_PRODUTO")->Value());
    Q_ContraMarcaItem->FieldByName("DESCRICAO_PRODUTO")
        ->SetValue(itens->FieldByName("DESC_PRODUTO")->Value());
    Q_ContraMarcaItem->FieldByName("DESC_TIPO_UNIDADE")
        ->SetValue(itens->FieldByName("DESCRICAO_TIPO_UNIDADE")->Value());
    Q_ContraMarcaItem->FieldByName("VOLUME")->SetAsFloat(restante);
    Q_ContraMarcaItem->Post();
  }
  // The appends leave the cursor at the bottom; the user starts at the first item.
  Q_ContraMarcaItem->First();
}

// Looks for one ticked row and stops at the first. A new mark skips the search, so its name stays
// open even though its items start ticked.
void Janela::AjustaNomeContraMarca() {
  bool marcado = false;
  if (!EhNovo() && Q_ContraMarcaItem->Active()) {
    TField* f = Q_ContraMarcaItem->FieldByName("SELECIONADO");
    // The current row may hold a tick not posted yet.
    if (Q_ContraMarcaItem->State() == dsEdit || Q_ContraMarcaItem->State() == dsInsert)
      marcado = f->AsInteger() == 1;
    // The search moves the cursor, so the user's row is remembered and restored, provided the
    // bookmark still points to a row.
    const TBookmark atual = Q_ContraMarcaItem->GetBookmark();
    for (Q_ContraMarcaItem->First(); !marcado && !Q_ContraMarcaItem->Eof(); Q_ContraMarcaItem->Next())
      marcado = f->AsInteger() == 1;
    if (Q_ContraMarcaItem->BookmarkValid(atual)) Q_ContraMarcaItem->GotoBookmark(atual);
  }
  edtContraMarca->SetReadOnly(marcado);
  edtContraMarca->Color = marcado ? clBtnFace : clWindow;
}

void Janela::grdContraMarcaColumn5PropertiesChange(TObject*) {
  // The tick is posted at once.
  if (Q_ContraMarcaItem->State() == dsEdit || Q_ContraMarcaItem->State() == dsInsert)
    Q_ContraMarcaItem->Post();
  AjustaNomeContraMarca();
}

// ---- the item list ------------------------------------------------------------------------

void Janela::Q_ContraMarcaItemAfterInsert(TDataSet* DataSet) {
  // The key is drawn as soon as the row is inserted, and the link to the mark comes from
  // MainTable. A row that MontaItensContraMarca cancels has therefore already used up a number.
  DataSet->FieldByName("ID_OV_CONTRA_MARCA_ITEM")
      ->SetAsFloat(ProximoSequencial("KORVA_VEN.SQ_OV_CONTRA_MARCA_ITEM"));
  DataSet->FieldByName("ID_ORDEM_VENDA_CONTRA_MARCA")
      ->SetValue(MainTable->FieldByName("ID_ORDEM_VENDA_CONTRA_MARCA")->Value());
}

// Chooses the number format from the unit of the order item the cursor stands on: two decimals for
// "Peso", none otherwise, also when there are no items. It only changes the display, not the
// stored quantity.
void Janela::Q_ContraMarcaItemAfterOpen(TDataSet* DataSet) {
  OrdemVendaItens* produtos = ordem_aberta::Itens();
  TQuery* itens = produtos != nullptr ? produtos->Q_Produto : nullptr;
  const bool peso = itens != nullptr && itens->Active() && !itens->IsEmpty() &&
                    itens->FieldByName("DESCRICAO_TIPO_UNIDADE")->AsString() == "Peso";
  DataSet->FieldByName("QUANTIDADE")->SetDisplayFormat(peso ? ",0.00" : ",0");
}

// ---- delete -------------------------------------------------------------------------------

void Janela::ExcluiContraMarca(TQuery*& MTable) {
  // Kept before the delete because the commit handler needs the key at a moment when the row may
  // no longer be readable. Both ways out clear it again, so that a later commit cannot delete the
  // items of this mark.
  IdExcluindo = MTable->FieldByName("ID_ORDEM_VENDA_CONTRA_MARCA")->Value();
  try {
    ExcluiRegistro(MTable, true, 0);
  } catch (...) {
    IdExcluindo = Variant::Null();
    throw;
  }
  IdExcluindo = Variant::Null();
}
