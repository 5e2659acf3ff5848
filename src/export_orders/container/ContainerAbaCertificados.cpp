/*
 * Runs the container window's tab of sanitary certificates. Constant tables describe the query,
 * controls, grid view, columns and events, and Monta passes them to the shared layout builder,
 * which must run before anything else here because the component pointers start as null. Abre then
 * loads the certificates of the window's current container. Rows are added and deleted through the
 * dataset, whose events fill in the keys and commit after each post or delete. The type is fixed:
 * the code "SA", shown as "Sanitário".
 */
#include "export_orders/container/ContainerAbaCertificados.h"

#include "export_orders/container/ContainerAbas.h"
#include "framework/U_KORVA.h"
#include "framework/U_MontaJanela.h"
#include "platform/core/sysutils.h"
#include "platform/ui/dialogs.h"

namespace {

using A = TAbaCertificados;
using namespace leiaute;

// DECODE turns 'SA' into the text for the grid and gives null for any other type. The pair "SA"
// and "Sanitário" is repeated in the insert, cell click and validate handlers, so a new type has
// to be added there too.
const Consulta<A> kConsultas[] = {
    {em<&A::Q_ContainerCertificado>, "Q_ContainerCertificado",
     "SELECT /*PRG# 7312*/ C.*, DECODE(C.TIPO,'SA','Sanitário') DESCRICAO_TIPO\n"
     "  FROM KORVA_VEN.CONTAINER_CERTIFICADO C\n"
     " WHERE C.ID_CONTAINER = :ID_CONTAINER\n"
     " ORDER BY C.ID_CONTAINER_CERTIFICADO",
     "Data_Base", kCache, em<&A::DS_ContainerCertificado>, "DS_ContainerCertificado",
     "Upd_ContainerCertificado", em<&A::Upd_ContainerCertificado>},
};

// The grid shows the window's menu shared with "Shipping Marks".
const Controle<A> kControles[] = {
    {em<&A::btnAddContainerCertificado>, "btnAddContainerCertificado", "TabSheet3", "", "", "Inclui Item"},
    {em<&A::btnExcluiContainerCertificado>, "btnExcluiContainerCertificado", "TabSheet3", "", "",
     "Exclui Item"},
    {.membro = em<&A::cxGrid2>,
     .nome = "cxGrid2",
     .pai = "TabSheet3",
     .marcas = kCliente,
     .menu = "PopupMenu3"},
};

const Visao<A> kVisoes[] = {
    {em<&A::cxGrid2DBTableView1>, "cxGrid2DBTableView1", "cxGrid2", "DS_ContainerCertificado",
     kSemExcluir | kSemAgrupar | kLinhaNova, "ID_CONTAINER_CERTIFICADO",
     "Clique aqui para incluir um novo Registro"},
};

// The type shows its description.
const Coluna<A> kColunas[] = {
    {.membro = em<&A::cxGrid2DBTableView1TIPO>,
     .visao = "cxGrid2DBTableView1",
     .campo = "DESCRICAO_TIPO",
     .titulo = "Tipo",
     .marcas = kSemEdicao,
     .nome = "cxGrid2DBTableView1TIPO"},
    {em<&A::cxGrid2DBTableView1NUMERO>, "cxGrid2DBTableView1", "NUMERO", "Número"},
};

// Components are referred to by the names given in the tables above, so a rename has to be made in
// both places. That is why the TIPO column, which has an event, is given a name there and NUMERO
// is not.
const Evento<A> kEventos[] = {
    {"Q_ContainerCertificado", ao<&TDataSet::AfterInsert, &A::Q_ContainerCertificadoAfterInsert>},
    {"Q_ContainerCertificado", ao<&TDataSet::AfterPost, &A::Q_ContainerCertificadoAfterPost>},
    {"Q_ContainerCertificado", ao<&TDataSet::AfterDelete, &A::Q_ContainerCertificadoAfterDelete>},
    {"btnAddContainerCertificado", Clique<&A::btnAddContainerCertificadoClick>},
    {"btnExcluiContainerCertificado", Clique<&A::btnExcluiContainerCertificadoClick>},
    {"cxGrid2DBTableView1", ao<&TcxCustomGridTableView::OnCellClick, &A::cxGrid2DBTableView1CellClick>},
    {"cxGrid2DBTableView1TIPO",
     ao<&TcxCustomEditProperties::OnValidate, &A::cxGrid2DBTableView1TIPOPropertiesValidate>},
};

}  // namespace

void TAbaCertificados::Monta() {
  leiaute::Monta(janela.Dono(), *this,
                 {.consultas = kConsultas,
                  .controles = kControles,
                  .visoes = kVisoes,
                  .colunas = kColunas,
                  .eventos = kEventos,
                  .fonte_posterior = true});
  // Needs the grid that the call above has just built. With the grid named "cxGrid2", the level
  // becomes "cxGrid2Level1".
  cxGrid2->Levels(0)->SetName(cxGrid2->Name() + "Level1");
}

void TAbaCertificados::Abre() {
  // The query is closed before its parameter changes, so that Open fetches the rows of the
  // container now shown and not those of the previous one.
  Q_ContainerCertificado->Close();
  Q_ContainerCertificado->ParamByName("ID_CONTAINER")
      ->SetValue(janela.Container()->FieldByName("ID_CONTAINER")->Value());
  Q_ContainerCertificado->Open();
  TDataSet* p = container_abas::Parametros();
  // With no parameters record the tab still works, as the rows are already open; NUMERO just gets
  // no mask.
  if (p == nullptr) return;
  const std::string mascara = Trim(p->FieldByName("MASCARA_CERTIFICADO_SANITARIO")->AsString());
  // Set after Open, when the query's fields exist. A mask of nothing but spaces is trimmed to
  // empty and not applied.
  if (!mascara.empty()) Q_ContainerCertificado->FieldByName("NUMERO")->SetEditMask(mascara);
}

void TAbaCertificados::btnAddContainerCertificadoClick(TObject*) {
  // Comes before the insert because the new certificate copies its ID_CONTAINER from the
  // container's row.
  container_abas::GravaSeNovo(janela);
  if (cxGrid2->CanFocus()) cxGrid2->SetFocus();
  Q_ContainerCertificado->Insert();
}

void TAbaCertificados::btnExcluiContainerCertificadoClick(TObject*) {
  // Checked before the question, so the user is not asked to confirm a deletion when there is no
  // row to delete.
  if (!Q_ContainerCertificado->Active() || Q_ContainerCertificado->IsEmpty()) return;
  if (!container_abas::ConfirmaExclusao()) return;
  Q_ContainerCertificado->Delete();
}

void TAbaCertificados::Q_ContainerCertificadoAfterInsert(TDataSet* DataSet) {
  DataSet->FieldByName("ID_CONTAINER_CERTIFICADO")
      ->SetAsFloat(ProximoSequencial("KORVA_VEN.SQ_CONTAINER_CERTIFICADO"));
  DataSet->FieldByName("ID_CONTAINER")->SetValue(janela.Container()->FieldByName("ID_CONTAINER")->Value());
  DataSet->FieldByName("TIPO")->SetAsString("SA");
  // The description is computed by the query, so a row that has just been inserted has none. It is
  // filled by hand to show the same text that a reload would give.
  DataSet->FieldByName("DESCRICAO_TIPO")->SetAsString("Sanitário");
}

void TAbaCertificados::Q_ContainerCertificadoAfterPost(TDataSet*) {
  // Committing after each post keeps changes from piling up in the cache across several rows.
  Q_ContainerCertificado->CommitUpdates();
}

void TAbaCertificados::Q_ContainerCertificadoAfterDelete(TDataSet*) {
  Q_ContainerCertificado->CommitUpdates();
}

void TAbaCertificados::cxGrid2DBTableView1CellClick(TcxCustomGridTableView* Sender, TcxGridTableDataCellViewInfo*,
                                                    TMouseButton, TShiftState, bool&) {
  const int registro = Sender->DataController().FocusedRecordIndex();
  // A negative index means that no record has the focus, as in an empty grid.
  if (registro < 0) return;
  // A click on any cell of the view, not just on the type, puts the fixed description in the
  // focused record.
  Sender->DataController().SetValue(registro, cxGrid2DBTableView1TIPO->Index(), Variant("Sanitário"));
}

void TAbaCertificados::cxGrid2DBTableView1TIPOPropertiesValidate(TObject*, Variant& DisplayValue, std::string&,
                                                                 bool&) {
  // Whatever was typed is replaced and no error is raised: "abc" also ends up as "Sanitário".
  DisplayValue = Variant("Sanitário");
}
