#pragma once
// The tab "Contra Marca": the counter-marks of the order, kept in the counter-mark window.
#include <cstdint>
#include <string>

#include "export_orders/detalhe/OrdemVendaAba.h"
#include "platform/ui/controls.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/stdctrls.h"

struct OrdemVendaContraMarca {
  explicit OrdemVendaContraMarca(OrdemVendaJanela& janela) : janela(janela) {}
  // The query and its handlers, the grid and its buttons on the window's page tbContraMarca.
  void Monta();

  TcxGrid* cxGrdContraMarca = nullptr;
  TcxGridDBBandedTableView* grdContraMarca = nullptr;  // grouped by counter-mark
  TcxGridDBBandedColumn* grdContraMarcaDESC_CONTRA_MARCA = nullptr;
  TcxGridDBBandedColumn* grdContraMarcaVOLUME = nullptr;
  TcxGridDBBandedColumn* grdContraMarcaPESO = nullptr;
  TSpeedButton* AddContraMarca = nullptr;
  TSpeedButton* AltContraMarca = nullptr;
  TSpeedButton* ExclContraMarca = nullptr;
  TQuery* Q_ContraMarca = nullptr;
  TUpdateSQL* upd_ContraMarca = nullptr;
  TDataSource* DS_ContraMarca = nullptr;
  void AddContraMarcaClick(TObject* Sender);
  void AltContraMarcaClick(TObject* Sender);
  void ExclContraMarcaClick(TObject* Sender);
  void grdContraMarcaDblClick(TObject* Sender);
  void Q_ContraMarcaAfterOpen(TDataSet* DataSet);
  void Q_ContraMarcaAfterInsert(TDataSet* DataSet);
  void Q_ContraMarcaBeforePost(TDataSet* DataSet);
  void Q_ContraMarcaAfterPost(TDataSet* DataSet);
  // Reopens the counter-marks for the order, every group expanded.
  void AbreContraMarca();
  // Steps before the counter-mark window opens: the order posted (a new one saved) and
  // put into editing, its items open.
  void PreparaContraMarca();
  // Whether any box of the order has been produced.
  bool OrdemPossuiProducao();

 private:
  OrdemVendaJanela& janela;
};
