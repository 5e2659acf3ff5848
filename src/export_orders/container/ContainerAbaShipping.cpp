/*
 * Keeps the shipping marks of a container, typed straight into a grid. Abre loads the marks of the
 * window's current container, and Posta posts a row still being edited. The rules sit in the
 * dataset events: keys are set on insert, a blank mark is refused before the post, and
 * CommitUpdates follows a post or a delete.
 */
#include "export_orders/container/ContainerAbaShipping.h"

#include "export_orders/container/ContainerAbas.h"
#include "framework/U_Dados.h"
#include "framework/U_KORVA.h"
#include "framework/U_MontaJanela.h"
#include "platform/core/sysutils.h"
#include "platform/ui/dialogs.h"

namespace {

using A = TAbaShippingMarks;
using namespace leiaute;

const Consulta<A> kConsultas[] = {
    {em<&A::Q_ShipingMarks>, "Q_ShipingMarks",
     "SELECT /*PRG# 7312*/ S.*\n"
     "  FROM KORVA_VEN.CONTAINER_SHIPING S\n"
     " WHERE S.ID_CONTAINER = :id_container\n"
     " ORDER BY S.ID_CONTAINER_SHIPING",
     "Data_Base", kCache, em<&A::dsShipingMarks>, "dsShipingMarks", "updShipingMarks",
     em<&A::updShipingMarks>},
};

// The grid shows the window's menu shared with "Certificados".
const Controle<A> kControles[] = {
    {em<&A::btnAddShiping>, "btnAddShiping", "tabShiping", "", "", "Inclui Item"},
    {em<&A::btnExcluirShiping>, "btnExcluirShiping", "tabShiping", "", "", "Exclui Item"},
    {.membro = em<&A::cxGridShiping>,
     .nome = "cxGridShiping",
     .pai = "tabShiping",
     .marcas = kCliente,
     .menu = "PopupMenu3"},
};

// The grid has its own line for new rows, so a mark can begin without the add button; that is why
// keys and checks hang on the dataset. Deleting is barred in the grid and goes through the
// confirmed handler.
const Visao<A> kVisoes[] = {
    {em<&A::cxGridShipingDBTableView1>, "cxGridShipingDBTableView1", "cxGridShiping", "dsShipingMarks",
     kSemExcluir | kSemAgrupar | kLinhaNova, "ID_CONTAINER_SHIPING",
     "Clique aqui para incluir um novo Registro"},
};

const Coluna<A> kColunas[] = {
    {em<&A::cxGridShipingDBTableView1SHIPING_MARK>, "cxGridShipingDBTableView1", "SHIPING_MARK",
     "Shipping Marks"},
};

const Evento<A> kEventos[] = {
    {"Q_ShipingMarks", ao<&TDataSet::AfterInsert, &A::Q_ShipingMarksAfterInsert>},
    {"Q_ShipingMarks", ao<&TDataSet::BeforePost, &A::Q_ShipingMarksBeforePost>},
    {"Q_ShipingMarks", ao<&TDataSet::AfterPost, &A::Q_ShipingMarksAfterPost>},
    {"Q_ShipingMarks", ao<&TDataSet::AfterDelete, &A::Q_ShipingMarksAfterDelete>},
    {"btnAddShiping", Clique<&A::SpeedButton4Click>},
    {"btnExcluirShiping", Clique<&A::btnExcluirShipingClick>},
};

}  // namespace

void TAbaShippingMarks::Monta() {
  leiaute::Monta(janela.Dono(), *this,
                 {.consultas = kConsultas,
                  .controles = kControles,
                  .visoes = kVisoes,
                  .colunas = kColunas,
                  .eventos = kEventos,
                  .fonte_posterior = true});
  cxGridShiping->Levels(0)->SetName(cxGridShiping->Name() + "Level1");
}

void TAbaShippingMarks::Abre() {
  Q_ShipingMarks->Close();
  // Set between Close and Open so the marks read belong to the current container.
  Q_ShipingMarks->ParamByName("id_container")->SetValue(janela.Container()->FieldByName("ID_CONTAINER")->Value());
  Q_ShipingMarks->Open();
}

void TAbaShippingMarks::Posta() {
  // Posting runs the blank check, so an empty mark aborts the caller too; with no edit pending
  // nothing happens.
  if (EmEdicao(Q_ShipingMarks)) Q_ShipingMarks->Post();
}

void TAbaShippingMarks::SpeedButton4Click(TObject*) {
  // A new container is written first, because AfterInsert copies its key into the mark.
  container_abas::GravaSeNovo(janela);
  if (cxGridShiping->CanFocus()) cxGridShiping->SetFocus();
  Q_ShipingMarks->Insert();
}

void TAbaShippingMarks::btnExcluirShipingClick(TObject*) {
  if (!Q_ShipingMarks->Active() || Q_ShipingMarks->IsEmpty()) return;
  if (!container_abas::ConfirmaExclusao()) return;
  Q_ShipingMarks->Delete();
}

// Runs for the add button and for the grid's new line alike.
void TAbaShippingMarks::Q_ShipingMarksAfterInsert(TDataSet* DataSet) {
  DataSet->FieldByName("ID_CONTAINER_SHIPING")->SetAsFloat(ProximoSequencial("KORVA_VEN.SQ_CONTAINER_SHIPING"));
  DataSet->FieldByName("ID_CONTAINER")->SetValue(janela.Container()->FieldByName("ID_CONTAINER")->Value());
}

void TAbaShippingMarks::Q_ShipingMarksBeforePost(TDataSet* DataSet) {
  // Blanks alone count as empty. Abort stops the post, and the row stays in edit for the user to
  // complete or cancel.
  if (!Trim(DataSet->FieldByName("SHIPING_MARK")->AsString()).empty()) return;
  MessageDlg("Informe o Shiping! ", mtError, {mbOK}, 0);
  Abort();
}

void TAbaShippingMarks::Q_ShipingMarksAfterPost(TDataSet*) {
  Q_ShipingMarks->CommitUpdates();
}

void TAbaShippingMarks::Q_ShipingMarksAfterDelete(TDataSet*) {
  Q_ShipingMarks->CommitUpdates();
}
