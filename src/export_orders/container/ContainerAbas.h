#pragma once
// What the container window's tab parts share, apart from the container row itself.
#include "platform/data/bde.h"

class TF_OrdemVendaExportacaoDetalheContainer;

namespace container_abas {
bool ConfirmaExclusao();
// The export parameters of the order's company; null without a row, 0 for each of its columns.
TDataSet* Parametros();
int Parametro(const char* coluna);
// A row of the tab refers to a stored container: a new one is written first.
void GravaSeNovo(TF_OrdemVendaExportacaoDetalheContainer& janela);
}  // namespace container_abas
