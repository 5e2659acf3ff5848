#pragma once
// The container window's tab "Observação Expedição": the shipping note of the container row.
#include "platform/ui/dbctrls.h"

class TF_OrdemVendaExportacaoDetalheContainer;

struct TAbaObservacao {
  explicit TAbaObservacao(TF_OrdemVendaExportacaoDetalheContainer& janela) : janela(janela) {}
  TF_OrdemVendaExportacaoDetalheContainer& janela;

  TDBMemo* DBMemo1 = nullptr;  // OBSERVACAO_EXPEDICAO

  // The tab's rows, on the window's page TabSheet2.
  void Monta();
  void Liga(TDataSource* container);
};
