#pragma once
// The container window's tabs of rows apart from the container's own ("Certificados",
// "Shipping Marks", "Exportação Indireta"): what they share, and the parts themselves.
#include "platform/data/bde.h"

class TF_OrdemVendaExportacaoDetalheContainer;

namespace container_abas {
bool ConfirmaExclusao();
// A row of the tab refers to a stored container: a new one is written first.
void GravaSeNovo(TF_OrdemVendaExportacaoDetalheContainer& janela);
}  // namespace container_abas
