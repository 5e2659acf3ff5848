// Window entry point of the export parameters. Nothing is caught: failures escaping the
// modal loop's event handling go back to the host.
#include "export_finance/parametro/U_ParametroExportacao.h"
#include "plugin/entry_points.h"

KORVA_EXPORT void Ex_F_ParametroExportacao(void* /*Reserved*/, bool Modal) {
  TLibraryScope scope;
  AbreJanela(F_ParametroExportacao, Modal, [] { LibraryApplication->CreateForm(F_ParametroExportacao); });
}
