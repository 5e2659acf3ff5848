/*
 * Opens the move and copy dialogs for containers from two buttons and two menu entries. Monta must
 * run first, since it fills the component pointers and binds the handlers by component name. A
 * shortcut reaches its menu entry, which clicks the button, and the button shows the dialog
 * modally. The dialogs are global windows that have to exist by then, and no container is passed
 * to them here.
 */
#include "export_orders/detalhe/OrdemVendaDetalheMoverCopiar.h"

#include "export_orders/container/U_OrdemVendaExportacaoDetalheCopiarContainer.h"
#include "export_orders/container/U_OrdemVendaExportacaoDetalheMoverContainer.h"
#include "framework/U_MontaJanela.h"

namespace {

using namespace leiaute;
using W = OrdemVendaMoverCopiar;

const Controle<W> kControles[] = {
    {em<&W::b_MoverContainer>, "b_MoverContainer", "Panel4", "", "", "Mover container para outra invoice"},
    {em<&W::b_CopiarContainer>, "b_CopiarContainer", "Panel4", "", "", "Copiar container"},
};

const Item<W> kItens[] = {
    {em<&W::MoverContainer1>, "MoverContainer1", "PopupMenu2", "Mover Container", "Ctrl+M"},
    {em<&W::CopiarContainer1>, "CopiarContainer1", "PopupMenu2", "Copiar Container", "Ctrl+O"},
};

const Evento<W> kEventos[] = {
    {"b_MoverContainer", Clique<&W::b_MoverContainerClick>},
    {"b_CopiarContainer", Clique<&W::b_CopiarContainerClick>},
    {"MoverContainer1", CliqueMenu<&W::MoverContainer1Click>},
    {"CopiarContainer1", CliqueMenu<&W::CopiarContainer1Click>},
};

}  // namespace

void OrdemVendaMoverCopiar::Monta() {
  leiaute::Monta(janela.Dono(), *this, {.controles = kControles, .itens = kItens, .eventos = kEventos});
}

void OrdemVendaMoverCopiar::b_MoverContainerClick(TObject*) {
  F_OrdemVendaExportacaoDetalheMoverContainer->ShowModal();
}

void OrdemVendaMoverCopiar::b_CopiarContainerClick(TObject*) {
  F_OrdemVendaExportacaoDetalheCopiarContainer->ShowModal();
}

// Clicks only an enabled button, so disabling the button is enough to block the shortcut as well.
void OrdemVendaMoverCopiar::MoverContainer1Click(TObject*) {
  if (b_MoverContainer->Enabled()) b_MoverContainer->Click();
}

void OrdemVendaMoverCopiar::CopiarContainer1Click(TObject*) {
  if (b_CopiarContainer->Enabled()) b_CopiarContainer->Click();
}
