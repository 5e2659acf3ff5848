// Window entry point of the export sales orders. Nothing is caught: failures escaping the
// modal loop's event handling go back to the host.
#include "export_orders/lista/U_OrdemVendaExportacao.h"
#include "plugin/entry_points.h"

KORVA_EXPORT void Ex_F_OrdemVendaExportacao(void* /*Reserved*/, bool Modal) {
  TLibraryScope scope;
  AbreJanela(F_OrdemVendaExportacao, Modal, [] { LibraryApplication->CreateForm(F_OrdemVendaExportacao); });
}
