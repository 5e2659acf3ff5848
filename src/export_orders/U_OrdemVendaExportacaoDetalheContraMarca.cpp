/*
 * Edits one mark of an export order: its name and the part of the order's items that goes under
 * it. FormShow loads the mark's saved items, then MontaItensContraMarca walks the order window's
 * Q_Produto, ticks the products already there and adds rows for others with the quantity not yet
 * assigned. Edits stay in the cached Q_ContraMarcaItem until OnCommit ends the cache. A delete
 * goes through ExcluiContraMarca, which leaves the mark's id in IdExcluindo so that OnCommit can
 * remove its items. The list is filled only while the order window exists and its Q_Produto is
 * open.
 */
#include "export_orders/U_OrdemVendaExportacaoDetalheContraMarca.h"

#include <memory>

#include "export_orders/AtualizacoesOrdem.h"
#include "export_orders/U_OrdemVendaExportacaoDetalhe.h"
#include "framework/U_KORVA.h"
#include "platform/core/sysutils.h"

TF_OrdemVendaExportacaoDetalheContraMarca* F_OrdemVendaExportacaoDetalheContraMarca = nullptr;

namespace {

using Janela = TF_OrdemVendaExportacaoDetalheContraMarca;

// Columns leave here read-only, so one the user may change has to switch Options.Editing back on
// after the call. The band index refers to the view's Bands list, which is why the constructor
// sets the bands first.
TcxGridDBBandedColumn* Coluna(TcxGridDBBandedTableView* view, const std::string& nome,
                              const std::string& campo, const std::string& titulo, int banda) {
  auto* c = static_cast<TcxGridDBBandedColumn*>(view->CreateColumn());
  c->SetName(nome);
  c->DataBinding.FieldName = campo;
  c->SetCaption(titulo);
  c->Position.BandIndex = banda;
  c->Options.Editing = false;
  return c;
}

}  // namespace

TF_OrdemVendaExportacaoDetalheContraMarca::TF_OrdemVendaExportacaoDetalheContraMarca(TComponent* AOwner)
    : TF_DetailGrid5(AOwner) {
  SetName("F_OrdemVendaExportacaoDetalheContraMarca");
  SetCaption("Detalhes Contra Marca");

  Q_ContraMarcaItem = new TQuery(this);
  Q_ContraMarcaItem->SetName("Q_ContraMarcaItem");
  Q_ContraMarcaItem->SetDatabaseName("Data_Base");
  // VOLUME prefers the item's piece count; without one, a weight item is divided by the product's
  // net weight and rounded. For example, 500 at a net weight of 25 gives 20. NULLIF turns a net
  // weight of 0 into null, so the division yields null instead of an error. PESO goes the other
  // way: a unit item is multiplied by the net weight. SELECIONADO comes from no table; it is a
  // constant 0 that gives the grid a column to tick.
  Q_ContraMarcaItem->SQL()->SetText(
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
      " ORDER BY P.CODIGO_PRODUTO");
  upd_ContraMarcaItem = new TUpdateSQL(this);
  upd_ContraMarcaItem->SetName("upd_ContraMarcaItem");
  // With cached updates a posted row stays in memory, so ticks and added rows can be posted freely
  // while the window is open without each one reaching the database.
  Q_ContraMarcaItem->SetCachedUpdates(true);
  Q_ContraMarcaItem->SetUpdateObject(upd_ContraMarcaItem);
  atualizacoes_ordem::Preenche(this, atualizacoes_ordem::ContraMarca());
  DS_ContraMarcaItem = new TDataSource(this);
  DS_ContraMarcaItem->SetName("DS_ContraMarcaItem");
  DS_ContraMarcaItem->SetDataSet(Q_ContraMarcaItem);
  Q_ContraMarcaItem->AfterInsert = [this](TDataSet* d) { Q_ContraMarcaItemAfterInsert(d); };
  Q_ContraMarcaItem->AfterOpen = [this](TDataSet* d) { Q_ContraMarcaItemAfterOpen(d); };

  lblContraMarca = NewControl<TLabel>(this, this, "lblContraMarca");
  lblContraMarca->SetCaption("Contra Marca");
  edtContraMarca = NewControl<TDBEdit>(this, this, "edtContraMarca");
  edtContraMarca->SetDataField("CONTRA_MARCA");
  edtContraMarca->TabStop = true;
  lblContraMarca->FocusControl = edtContraMarca;

  gbItens = NewControl<TGroupBox>(this, this, "gbItens");
  gbItens->SetCaption("Itens");
  gbItens->Align = alClient;
  cxGrid1 = NewControl<TcxGrid>(this, gbItens, "cxGrid1");
  cxGrid1->Align = alClient;
  cxGrid1->TabStop = true;
  grdContraMarca = new TcxGridDBBandedTableView(this);
  grdContraMarca->SetName("grdContraMarca");
  grdContraMarca->DataController().SetDataSource(DS_ContraMarcaItem);
  cxGrid1->Levels(0)->SetGridView(grdContraMarca);
  grdContraMarca->Bands = {{"", true, 0}, {"Quantidade", true, 0}};
  grdContraMarca->OptionsData.Inserting = false;
  grdContraMarca->OptionsData.Deleting = false;
  grdContraMarca->OptionsView.GroupByBox = false;
  grdContraMarca->OptionsView.Footer = true;
  grdContraMarcaColumn5 = Coluna(grdContraMarca, "grdContraMarcaColumn5", "SELECIONADO", "Habilitar", 0);
  // Besides QUANTIDADE, this is the column the user can change; the others keep the read-only
  // setting made by Coluna.
  grdContraMarcaColumn5->Options.Editing = true;
  auto* tick = grdContraMarcaColumn5->SetPropertiesClass<TcxCheckBoxProperties>("TcxCheckBoxProperties");
  // The checked and unchecked values are the 1 and 0 that MontaItensContraMarca writes and
  // AjustaNomeContraMarca compares with, so the three places must change together.
  tick->ValueChecked = 1;
  tick->ValueUnchecked = 0;
  tick->ImmediatePost = true;
  tick->OnChange = [this](TObject* s) { grdContraMarcaColumn5PropertiesChange(s); };
  grdContraMarcaCODIGO_PRODUTO =
      Coluna(grdContraMarca, "grdContraMarcaCODIGO_PRODUTO", "CODIGO_PRODUTO", "Produto", 0);
  grdContraMarcaDESCRICAO_PRODUTO =
      Coluna(grdContraMarca, "grdContraMarcaDESCRICAO_PRODUTO", "DESCRICAO_PRODUTO", "Descrição", 0);
  grdContraMarcaDESC_TIPO_UNIDADE =
      Coluna(grdContraMarca, "grdContraMarcaDESC_TIPO_UNIDADE", "DESC_TIPO_UNIDADE", "Tipo", 1);
  grdContraMarcaQUANTIDADE = Coluna(grdContraMarca, "grdContraMarcaQUANTIDADE", "QUANTIDADE", "Volume", 1);
  grdContraMarcaQUANTIDADE->Options.Editing = true;
  // The footer adds the VOLUME field, which has no column of its own. It is not the sum of
  // QUANTIDADE, although that column carries the caption "Volume".
  TcxDataSummaryItem* volume =
      grdContraMarca->DataController().Summary.AddFooterSummaryItem(nullptr, skSum, "#,##0.00");
  volume->FieldName = "VOLUME";

  OnShow = [this](TObject* s) { FormShow(s); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  SetActiveControl(edtContraMarca);
}

void Janela::FormCreate(TObject* Sender) {
  TF_DetailGrid5::FormCreate(Sender);
  // The items of a deleted mark go with it, in the delete's transaction.
  OnCommit = [this](bool Excluindo) {
    if (!Excluindo) {
      // Applied with the mark (Q_ContraMarcaAfterPost): the cache only ends here.
      if (Q_ContraMarcaItem->Active()) Q_ContraMarcaItem->CommitUpdates();
      return;
    }
    // IdExcluindo is filled by ExcluiContraMarca for the length of its delete. A delete that
    // arrives by another route finds it empty and leaves the item table alone.
    if (IdExcluindo.IsNullOrEmpty()) return;
    // The query has no owner component, so the unique_ptr frees it, also when ExecSQL throws.
    auto q = std::make_unique<TQuery>(nullptr);
    q->SetDatabaseName("Data_Base");
    q->SQL()->SetText(
        "DELETE FROM KORVA_VEN.ORDEM_VENDA_CONTRA_MARCA_ITEM\n"
        " WHERE ID_ORDEM_VENDA_CONTRA_MARCA = :ID_ORDEM_VENDA_CONTRA_MARCA");
    q->ParamByName("ID_ORDEM_VENDA_CONTRA_MARCA")->SetValue(IdExcluindo);
    q->ExecSQL();
  };
}

void Janela::LigaContraMarca(TDataSource* ContraMarca) {
  if (edtContraMarca->DataSource() != ContraMarca) edtContraMarca->SetDataSource(ContraMarca);
}

// Adds up what the saved marks of the order hold of one product, leaving out the item row
// IdExceto. It matches by product code, so several order items with the same code count together,
// and NVL makes the result 0 when no mark has the product. The sum comes from the database, so
// rows still in this window's cache are not counted. If two marks hold 30 and 20, the result is
// 50; with the second one's row excepted it is 30.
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
  TF_DetailGrid5::FormShow(Sender);
  if (MainTable == nullptr || !MainTable->Active()) return;
  // The window is shown again for other marks, so the list is closed before the parameter changes
  // and reopened for the current one. The steps that follow need it open: first the merge with the
  // order's items, then the check of the name edit, which looks at the ticks the merge has set.
  Q_ContraMarcaItem->Close();
  Q_ContraMarcaItem->ParamByName("id_ordem_venda_contra_marca")
      ->SetValue(MainTable->FieldByName("ID_ORDEM_VENDA_CONTRA_MARCA")->Value());
  Q_ContraMarcaItem->Open();
  MontaItensContraMarca();
  AjustaNomeContraMarca();
}

// Merges the order's items into the mark's list. For each item it works out what is left: an
// ordered 100 with 60 already assigned leaves 40. A product the mark already has is ticked and
// keeps its QUANTIDADE; another one is appended with the remaining quantity. Walking Q_Produto
// moves the order window's cursor, which ends on the last item.
void Janela::MontaItensContraMarca() {
  TF_OrdemVendaExportacaoDetalhe* detalhe = F_OrdemVendaExportacaoDetalhe;
  if (detalhe == nullptr || MainTable == nullptr) return;
  TQuery* itens = detalhe->Q_Produto;
  if (!itens->Active()) return;
  const bool novo = EhNovo();
  const Variant idContraMarca = MainTable->FieldByName("ID_ORDEM_VENDA_CONTRA_MARCA")->Value();
  // A new mark stands on no item: nothing is excepted.
  TField* itemAtual = MainTable->FindField("ID_OV_CONTRA_MARCA_ITEM");
  const double exceto = novo || itemAtual == nullptr || itemAtual->IsNull() ? 0 : itemAtual->AsFloat();
  const Variant idOrdem = detalhe->MainTable->FieldByName("ID_ORDEM_VENDA")->Value();
  for (itens->First(); !itens->Eof(); itens->Next()) {
    grdContraMarcaQUANTIDADE->SetCaption(itens->FieldByName("DESCRICAO_TIPO_UNIDADE")->AsString());
    const std::string codigo = itens->FieldByName("CODIGO_PRODUTO")->AsString();
    const double restante =
        itens->FieldByName("QUANTIDADE")->AsFloat() - QuantidadeAtribuida(idOrdem, codigo, exceto);
    // The key includes the mark as well as the product, so the match is on this mark's own row.
    // Appended rows can be matched too, because the insert event has filled in their mark id.
    if (Q_ContraMarcaItem->Locate("CODIGO_PRODUTO;ID_ORDEM_VENDA_CONTRA_MARCA",
                                  std::vector<Variant>{Variant(codigo), idContraMarca})) {
      Q_ContraMarcaItem->Edit();
      Q_ContraMarcaItem->FieldByName("SELECIONADO")->SetAsInteger(1);
    } else {
      // At the end: the list keeps the order of the items.
      Q_ContraMarcaItem->Append();
      Q_ContraMarcaItem->FieldByName("QUANTIDADE")->SetAsFloat(restante);
      // A new mark starts with its products ticked. In an existing mark a product it does not hold
      // is listed unticked, for the user to add.
      Q_ContraMarcaItem->FieldByName("SELECIONADO")->SetAsInteger(novo ? 1 : 0);
      // A new mark does not offer a product whose quantity is fully assigned: the appended row is
      // cancelled, and the continue skips the field filling and the Post, which need a row in
      // insert state. An existing mark still lists it, with quantity 0.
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
  Q_ContraMarcaItem->First();
}

// Locks the mark's name while an existing mark has at least one ticked item, and opens it again
// once none is ticked. A new mark's name stays open although its items start ticked.
void Janela::AjustaNomeContraMarca() {
  bool marcado = false;
  if (!EhNovo() && Q_ContraMarcaItem->Active()) {
    TField* f = Q_ContraMarcaItem->FieldByName("SELECIONADO");
    // The current row may hold a tick not posted yet.
    if (Q_ContraMarcaItem->State() == dsEdit || Q_ContraMarcaItem->State() == dsInsert)
      marcado = f->AsInteger() == 1;
    // The search moves the cursor, and First runs even if the current row already settled the
    // answer, so the user's row is bookmarked and restored. The loop stops at the first tick.
    const TBookmark atual = Q_ContraMarcaItem->GetBookmark();
    for (Q_ContraMarcaItem->First(); !marcado && !Q_ContraMarcaItem->Eof(); Q_ContraMarcaItem->Next())
      marcado = f->AsInteger() == 1;
    if (Q_ContraMarcaItem->BookmarkValid(atual)) Q_ContraMarcaItem->GotoBookmark(atual);
  }
  edtContraMarca->SetReadOnly(marcado);
  edtContraMarca->Color = marcado ? clBtnFace : clWindow;
}

// The state check matters because the handler can be called when no row is being edited, and Post
// needs one. The name edit is checked afterwards, so that it follows the new tick.
void Janela::grdContraMarcaColumn5PropertiesChange(TObject*) {
  // The tick is posted at once.
  if (Q_ContraMarcaItem->State() == dsEdit || Q_ContraMarcaItem->State() == dsInsert)
    Q_ContraMarcaItem->Post();
  AjustaNomeContraMarca();
}

// ---- the item list ------------------------------------------------------------------------

void Janela::Q_ContraMarcaItemAfterInsert(TDataSet* DataSet) {
  // The key is drawn from the sequence at insert, so the row is complete before Post. A row
  // cancelled later uses up its number, which leaves a gap.
  DataSet->FieldByName("ID_OV_CONTRA_MARCA_ITEM")
      ->SetAsFloat(ProximoSequencial("KORVA_VEN.SQ_OV_CONTRA_MARCA_ITEM"));
  DataSet->FieldByName("ID_ORDEM_VENDA_CONTRA_MARCA")
      ->SetValue(MainTable->FieldByName("ID_ORDEM_VENDA_CONTRA_MARCA")->Value());
}

void Janela::Q_ContraMarcaItemAfterOpen(TDataSet* DataSet) {
  // One format serves the whole column, chosen from the row Q_Produto stands on when the list
  // opens: two decimals for "Peso", none otherwise. Without the order window or without items, the
  // format without decimals is used.
  TQuery* itens =
      F_OrdemVendaExportacaoDetalhe != nullptr ? F_OrdemVendaExportacaoDetalhe->Q_Produto : nullptr;
  const bool peso = itens != nullptr && itens->Active() && !itens->IsEmpty() &&
                    itens->FieldByName("DESCRICAO_TIPO_UNIDADE")->AsString() == "Peso";
  DataSet->FieldByName("QUANTIDADE")->SetDisplayFormat(peso ? ",0.00" : ",0");
}

// ---- delete -------------------------------------------------------------------------------

void Janela::ExcluiContraMarca(TQuery*& MTable) {
  // The id is read before the delete, while the row can still be read, and OnCommit uses it during
  // ExcluiRegistro.
  IdExcluindo = MTable->FieldByName("ID_ORDEM_VENDA_CONTRA_MARCA")->Value();
  try {
    ExcluiRegistro(MTable, true, 0);
  } catch (...) {
    // Cleared on failure as well, since a leftover id would make a later delete remove this mark's
    // items. The rethrow leaves the handling of the error to the caller.
    IdExcluindo = Variant::Null();
    throw;
  }
  IdExcluindo = Variant::Null();
}
