/*
 * Shows the export order requirement texts in a grid that is not edited in place and passes
 * changes to a separate record window. The constructor sets the query, then builds grid, columns
 * and event links from the tables below. FormCreate creates the record window and binds it to the
 * list's data source, so both work on the current row of MainTable. The new, change and delete
 * buttons call that window, which therefore has to exist before they are used.
 */
#include "export_orders/satelites/U_OrdemVendaDetalheExigencia.h"

#include "export_orders/detalhe/AtualizacoesOrdem.h"
#include "export_orders/satelites/U_OrdemVendaDetalheExigenciaDetalhe.h"
#include "framework/U_KORVA.h"
#include "framework/U_MontaJanela.h"

TF_OrdemVendaDetalheExigencia* F_OrdemVendaDetalheExigencia = nullptr;

// ---- layout -------------------------------------------------------------------------------

namespace {

using W = TF_OrdemVendaDetalheExigencia;
using namespace leiaute;

const Controle<W> kControles[] = {
    {em<&W::grdExigencia>, "grdExigencia", "", "", "", "", kCliente | kTab},
};

// Rows are not added, removed or edited in the grid itself, which leaves the buttons and the
// record window as the path for changes.
const Visao<W> kVisoes[] = {
    {em<&W::grdExigenciaDBTableView1>, "grdExigenciaDBTableView1", "grdExigencia", "DS_MainTable",
     kSemIncluir | kSemExcluir | kSemEditar | kAutoLargura | kSemAgrupar},
};

const Coluna<W> kColunas[] = {
    {so<TcxGridDBColumn>, "grdExigenciaDBTableView1", "ID_ORDEM_VENDA_EXIGENCIA", "Código", 0,
     kTituloCentrado},
    {so<TcxGridDBColumn>, "grdExigenciaDBTableView1", "OBSERVACAO", "Observação", 0, kTituloCentrado},
};

const Evento<W> kEventos[] = {
    {"", ao<&TCustomForm::OnCreate, &W::FormCreate>},
    {"", ao<&TCustomForm::OnDestroy, &W::FormDestroy>},
    {"B_Novo", Clique<&W::B_NovoClick>},
    {"B_Altera", Clique<&W::B_AlteraClick>},
    {"B_Exclui", Clique<&W::B_ExcluiClick>},
    {"MainTable", ao<&TDataSet::AfterInsert, &W::MainTableAfterInsert>},
    {"grdExigenciaDBTableView1", ao<&TcxCustomGridView::OnDblClick, &W::grdExigenciaDblClick>},
};

}  // namespace

TF_OrdemVendaDetalheExigencia::TF_OrdemVendaDetalheExigencia(TComponent* AOwner) : TF_EntryGrid5(AOwner) {
  SetName("F_OrdemVendaDetalheExigencia");
  SetCaption("Exigências Ordem Venda");
  for (TSpeedButton* b : {B_Localiza, B_Filtro, B_Print}) b->SetVisible(false);
  for (TMenuItem* m : {Filtro1, Imprime1}) m->SetVisible(false);
  MainTable->SQL()->SetText("select * from korva_ven.ordem_venda_exigencia");
  atualizacoes_ordem::Preenche(this, atualizacoes_ordem::Exigencia());
  leiaute::Monta(this,
                 {.controles = kControles, .visoes = kVisoes, .colunas = kColunas, .eventos = kEventos});
  // Has to follow Monta, which creates the grid and fills the member; the level is fetched by
  // index because the tables do not name it.
  grdExigenciaLevel1 = grdExigencia->Levels(0);
  grdExigenciaLevel1->SetName("grdExigenciaLevel1");
  cxGridTV = grdExigenciaDBTableView1;
}

void TF_OrdemVendaDetalheExigencia::FormCreate(TObject* Sender) {
  TF_EntryGrid5::FormCreate(Sender);
  F_OrdemVendaDetalheExigenciaDetalhe = CreateForm<TF_OrdemVendaDetalheExigenciaDetalhe>(this);
  F_OrdemVendaDetalheExigenciaDetalhe->Liga(DS_MainTable);
}

// Clears the global pointer before freeing the record window, so code that runs during its
// destruction finds null and not a half-destroyed form. The list's own global is cleared only when
// it points at this instance, which leaves another instance's pointer alone.
void TF_OrdemVendaDetalheExigencia::FormDestroy(TObject* Sender) {
  TF_EntryGrid5::FormDestroy(Sender);
  if (F_OrdemVendaDetalheExigenciaDetalhe != nullptr) {
    TF_OrdemVendaDetalheExigenciaDetalhe* d = F_OrdemVendaDetalheExigenciaDetalhe;
    F_OrdemVendaDetalheExigenciaDetalhe = nullptr;
    d->Free();
  }
  if (F_OrdemVendaDetalheExigencia == this) F_OrdemVendaDetalheExigencia = nullptr;
}

void TF_OrdemVendaDetalheExigencia::B_NovoClick(TObject*) {
  F_OrdemVendaDetalheExigenciaDetalhe->NovoRegistro(MainTable);
}

void TF_OrdemVendaDetalheExigencia::B_AlteraClick(TObject* Sender) {
  TF_EntryGrid5::B_AlteraClick(Sender);
  F_OrdemVendaDetalheExigenciaDetalhe->AlteraRegistro(MainTable);
}

void TF_OrdemVendaDetalheExigencia::B_ExcluiClick(TObject* Sender) {
  TF_EntryGrid5::B_ExcluiClick(Sender);
  F_OrdemVendaDetalheExigenciaDetalhe->ExcluiRegistro(MainTable, true, 0);
}

// A double click goes through the button, so it does nothing while the button is disabled and
// otherwise takes the same path as a click on it.
void TF_OrdemVendaDetalheExigencia::grdExigenciaDblClick(TObject*) {
  if (B_Altera->Enabled()) B_Altera->Click();
}

// The texts share the sequence of the product permissions.
void TF_OrdemVendaDetalheExigencia::MainTableAfterInsert(TDataSet* DataSet) {
  DataSet->FieldByName("ID_ORDEM_VENDA_EXIGENCIA")
      ->SetAsFloat(ProximoSequencial("KORVA_VEN.SQ_PERMISSAO_PRODUTO"));
}
