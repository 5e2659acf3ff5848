// What the container window gives its tab parts, and the menu the certificate and
// shipping-mark grids share.
#include "export_orders/container/ContainerAbas.h"
#include "export_orders/container/U_OrdemVendaExportacaoDetalheContainer.h"
#include "export_orders/detalhe/OrdemVendaAberta.h"
#include "framework/U_Dados.h"
#include "platform/core/sysutils.h"

namespace container_abas {

// Closing the box counts as no, since only mrYes confirms.
bool ConfirmaExclusao() {
  return MessageDlg("Deseja excluir registro?", mtConfirmation, {mbYes, mbNo}, 0) == mrYes;
}

// Null stands for three cases alike: no order window, a closed dataset, an empty one.
TDataSet* Parametros() {
  OrdemVendaJanela* ordem = ordem_aberta::Janela();
  TDataSet* p = ordem != nullptr ? ordem->ParametroExportacao() : nullptr;
  return p != nullptr && p->Active() && !p->IsEmpty() ? p : nullptr;
}

// A 0 may be stored or may mean there is no row; PrecoLivre tests Parametros() first for that
// reason.
int Parametro(const char* coluna) {
  TDataSet* p = Parametros();
  return p != nullptr ? p->FieldByName(coluna)->AsInteger() : 0;
}

// Only dsInsert triggers the save; a container in dsEdit already has its row and stays in editing.
void GravaSeNovo(ContainerJanela& janela) {
  if (janela.Container()->State() == dsInsert) janela.GravaEContinua();
}

}  // namespace container_abas

namespace {

// The focus lies in this grid.
bool FocoEm(TForm* f, TWinControl* grade) {
  // The active control may be a child of the grid, such as a cell editor, so the parents are
  // climbed.
  for (TWinControl* c = f->ActiveControl(); c != nullptr; c = c->Parent())
    if (c == grade) return true;
  return false;
}

}  // namespace

// Focus, not Sender, picks the tab; with neither grid focused nothing happens.
void TF_OrdemVendaExportacaoDetalheContainer::MenuItem1Click(TObject* Sender) {
  if (FocoEm(this, shipping.cxGridShiping))
    shipping.SpeedButton4Click(Sender);
  else if (FocoEm(this, certificados.cxGrid2))
    certificados.btnAddContainerCertificadoClick(Sender);
}

void TF_OrdemVendaExportacaoDetalheContainer::MenuItem3Click(TObject* Sender) {
  if (FocoEm(this, shipping.cxGridShiping))
    shipping.btnExcluirShipingClick(Sender);
  else if (FocoEm(this, certificados.cxGrid2))
    certificados.btnExcluiContainerCertificadoClick(Sender);
}
