#pragma once
// The container window's tab "Observação Expedição": the shipping note of the container row.
#include "export_orders/container/ContainerAbas.h"
#include "platform/ui/dbctrls.h"

struct TAbaObservacao {
  explicit TAbaObservacao(ContainerJanela& janela) : janela(janela) {}
  ContainerJanela& janela;

  TDBMemo* DBMemo1 = nullptr;  // OBSERVACAO_EXPEDICAO

  // The tab's rows, on the window's page TabSheet2.
  void Monta();
  void Liga(TDataSource* container);
};
