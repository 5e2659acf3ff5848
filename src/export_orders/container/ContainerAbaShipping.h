#pragma once
// The container window's tab "Shipping Marks": the container's marks, each written right
// after its post or delete.
#include "export_orders/container/ContainerAbas.h"
#include "platform/data/bde.h"
#include "platform/ui/controls.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/stdctrls.h"


struct TAbaShippingMarks {
  explicit TAbaShippingMarks(ContainerJanela& janela) : janela(janela) {}
  ContainerJanela& janela;

  TQuery* Q_ShipingMarks = nullptr;
  TUpdateSQL* updShipingMarks = nullptr;
  TDataSource* dsShipingMarks = nullptr;
  TSpeedButton* btnAddShiping = nullptr;      // "Inclui Item"
  TSpeedButton* btnExcluirShiping = nullptr;  // "Exclui Item"
  TcxGrid* cxGridShiping = nullptr;
  TcxGridDBTableView* cxGridShipingDBTableView1 = nullptr;
  TcxGridDBColumn* cxGridShipingDBTableView1SHIPING_MARK = nullptr;

  // The tab's rows, on the window's page tabShiping.
  void Monta();
  void Abre();
  // "Grava": a mark still being edited is posted (its check may refuse).
  void Posta();
  void SpeedButton4Click(TObject* Sender);
  void btnExcluirShipingClick(TObject* Sender);
  void Q_ShipingMarksAfterInsert(TDataSet* DataSet);
  void Q_ShipingMarksBeforePost(TDataSet* DataSet);
  void Q_ShipingMarksAfterPost(TDataSet* DataSet);
  void Q_ShipingMarksAfterDelete(TDataSet* DataSet);
};
