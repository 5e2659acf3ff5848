// Window entry point of the payment orders. The window is constructed with the
// application as owner (not through the application's form creation). Nothing is
// caught: failures escaping the modal loop's event handling go back to the host.
#include "export_finance/ordem_pagamento/U_OrdemPagamento.h"
#include "plugin/entry_points.h"

KORVA_EXPORT void Ex_F_OrdemPagamento(void* /*Reserved*/, bool Modal) {
  TLibraryScope scope;
  AbreJanela(F_OrdemPagamento, Modal, [] { F_OrdemPagamento = new TF_OrdemPagamento(LibraryApplication); });
}
