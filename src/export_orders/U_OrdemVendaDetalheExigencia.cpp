/*
 * Lists the requirement texts of sales orders in a read-only grid and sends every change to a
 * separate detail window. That window is created with this one, bound to the same data source and
 * freed with it, so both show the same current row. New, change and delete pass MainTable to the
 * detail window, and an insert gets its key from a sequence as soon as the row is opened. The
 * global pointers to both windows are cleared on destruction.
 */
#include "export_orders/U_OrdemVendaDetalheExigencia.h"

#include "export_orders/AtualizacoesOrdem.h"
#include "export_orders/U_OrdemVendaDetalheExigenciaDetalhe.h"
#include "framework/U_KORVA.h"

TF_OrdemVendaDetalheExigencia* F_OrdemVendaDetalheExigencia = nullptr;

namespace {

// The column's name joins the view's name and the field, such as
// grdExigenciaDBTableView1OBSERVACAO, so one field can be added only once per view without
// repeating a name.
void AdicionaColuna(TcxGridDBTableView* view, TComponent* owner, const std::string& campo,
                    const std::string& titulo) {
  auto* c = new TcxGridDBColumn(owner);
  c->SetName(view->Name() + campo);
  c->SetCaption(titulo);
  c->HeaderAlignmentHorz = taCenter;
  c->DataBinding.FieldName = campo;
  c->SetGridView(view);
}

}  // namespace

TF_OrdemVendaDetalheExigencia::TF_OrdemVendaDetalheExigencia(TComponent* AOwner) : TF_EntryGrid5(AOwner) {
  SetName("F_OrdemVendaDetalheExigencia");
  SetCaption("Exigências Ordem Venda");
  for (TSpeedButton* b : {B_Localiza, B_Filtro, B_Print}) b->SetVisible(false);
  for (TMenuItem* m : {Filtro1, Imprime1}) m->SetVisible(false);

  MainTable->SQL()->SetText("select * from korva_ven.ordem_venda_exigencia");
  atualizacoes_ordem::Preenche(this, atualizacoes_ordem::Exigencia());
  MainTable->AfterInsert = [this](TDataSet* d) { MainTableAfterInsert(d); };

  grdExigencia = NewControl<TcxGrid>(this, this, "grdExigencia");
  grdExigencia->Align = alClient;
  grdExigencia->TabStop = true;
  grdExigenciaDBTableView1 = new TcxGridDBTableView(this);
  grdExigenciaDBTableView1->SetName("grdExigenciaDBTableView1");
  grdExigenciaDBTableView1->DataController().SetDataSource(DS_MainTable);
  grdExigenciaDBTableView1->OptionsData.Inserting = false;
  grdExigenciaDBTableView1->OptionsData.Deleting = false;
  // With inserting, deleting and editing all off in the grid, changes go through the buttons and
  // so through the detail window.
  grdExigenciaDBTableView1->OptionsData.Editing = false;
  grdExigenciaDBTableView1->OptionsView.ColumnAutoWidth = true;
  grdExigenciaDBTableView1->OptionsView.GroupByBox = false;
  grdExigenciaLevel1 = grdExigencia->Levels(0);
  grdExigenciaLevel1->SetName("grdExigenciaLevel1");
  grdExigenciaLevel1->SetGridView(grdExigenciaDBTableView1);
  grdExigenciaDBTableView1->OnDblClick = [this](TObject* s) { grdExigenciaDblClick(s); };
  AdicionaColuna(grdExigenciaDBTableView1, this, "ID_ORDEM_VENDA_EXIGENCIA", "Código");
  AdicionaColuna(grdExigenciaDBTableView1, this, "OBSERVACAO", "Observação");
  cxGridTV = grdExigenciaDBTableView1;

  B_Novo->OnClick = [this](TObject* s) { B_NovoClick(s); };
  B_Altera->OnClick = [this](TObject* s) { B_AlteraClick(s); };
  B_Exclui->OnClick = [this](TObject* s) { B_ExcluiClick(s); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnDestroy = [this](TObject* s) { FormDestroy(s); };
}

void TF_OrdemVendaDetalheExigencia::FormCreate(TObject* Sender) {
  TF_EntryGrid5::FormCreate(Sender);
  // The detail window must exist before any button is used, because the click handlers call it
  // without a null test. Liga gives it this list's data source, so it follows the row selected in
  // the grid.
  F_OrdemVendaDetalheExigenciaDetalhe = CreateForm<TF_OrdemVendaDetalheExigenciaDetalhe>(this);
  F_OrdemVendaDetalheExigenciaDetalhe->Liga(DS_MainTable);
}

void TF_OrdemVendaDetalheExigencia::FormDestroy(TObject* Sender) {
  TF_EntryGrid5::FormDestroy(Sender);
  if (F_OrdemVendaDetalheExigenciaDetalhe != nullptr) {
    TF_OrdemVendaDetalheExigenciaDetalhe* d = F_OrdemVendaDetalheExigenciaDetalhe;
    // The global is cleared before Free, so code that runs during the destruction finds null and
    // not a window half destroyed.
    F_OrdemVendaDetalheExigenciaDetalhe = nullptr;
    d->Free();
  }
  // Cleared only when it still points to this window; if another instance has taken the global,
  // that pointer stays.
  if (F_OrdemVendaDetalheExigencia == this) F_OrdemVendaDetalheExigencia = nullptr;
}

void TF_OrdemVendaDetalheExigencia::B_NovoClick(TObject*) {
  F_OrdemVendaDetalheExigenciaDetalhe->NovoRegistro(MainTable);
}

void TF_OrdemVendaDetalheExigencia::B_AlteraClick(TObject* Sender) {
  // The base handler runs first; if it raises, the detail window is not asked to change the row.
  TF_EntryGrid5::B_AlteraClick(Sender);
  F_OrdemVendaDetalheExigenciaDetalhe->AlteraRegistro(MainTable);
}

void TF_OrdemVendaDetalheExigencia::B_ExcluiClick(TObject* Sender) {
  TF_EntryGrid5::B_ExcluiClick(Sender);
  F_OrdemVendaDetalheExigenciaDetalhe->ExcluiRegistro(MainTable, true, 0);
}

void TF_OrdemVendaDetalheExigencia::grdExigenciaDblClick(TObject*) {
  // Going through the button makes the double click obey the same condition: when B_Altera is
  // disabled, nothing happens.
  if (B_Altera->Enabled()) B_Altera->Click();
}

// The texts share the sequence of the product permissions.
void TF_OrdemVendaDetalheExigencia::MainTableAfterInsert(TDataSet* DataSet) {
  // The key is filled when the insert begins, not when it is posted, so the new row already
  // carries its number while the text is typed.
  DataSet->FieldByName("ID_ORDEM_VENDA_EXIGENCIA")
      ->SetAsFloat(ProximoSequencial("KORVA_VEN.SQ_PERMISSAO_PRODUTO"));
}
