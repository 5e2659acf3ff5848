#pragma once
// The container window's tab "Certificados": the container's sanitary certificates, each
// written right after its post or delete.
#include "export_orders/container/ContainerAbas.h"
#include <string>

#include "platform/data/bde.h"
#include "platform/ui/controls.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/stdctrls.h"


struct TAbaCertificados {
  explicit TAbaCertificados(ContainerJanela& janela) : janela(janela) {}
  ContainerJanela& janela;

  TQuery* Q_ContainerCertificado = nullptr;
  TUpdateSQL* Upd_ContainerCertificado = nullptr;
  TDataSource* DS_ContainerCertificado = nullptr;
  TSpeedButton* btnAddContainerCertificado = nullptr;     // "Inclui Item"
  TSpeedButton* btnExcluiContainerCertificado = nullptr;  // "Exclui Item"
  TcxGrid* cxGrid2 = nullptr;
  TcxGridDBTableView* cxGrid2DBTableView1 = nullptr;
  TcxGridDBColumn* cxGrid2DBTableView1TIPO = nullptr;    // DESCRICAO_TIPO
  TcxGridDBColumn* cxGrid2DBTableView1NUMERO = nullptr;  // NUMERO

  // The tab's rows, on the window's page TabSheet3.
  void Monta();
  // Show: the certificates and their number mask.
  void Abre();
  void btnAddContainerCertificadoClick(TObject* Sender);
  void btnExcluiContainerCertificadoClick(TObject* Sender);
  void Q_ContainerCertificadoAfterInsert(TDataSet* DataSet);
  void Q_ContainerCertificadoAfterPost(TDataSet* DataSet);
  void Q_ContainerCertificadoAfterDelete(TDataSet* DataSet);
  void cxGrid2DBTableView1CellClick(TcxCustomGridTableView* Sender, TcxGridTableDataCellViewInfo* ACellViewInfo,
                                    TMouseButton AButton, TShiftState AShift, bool& AHandled);
  void cxGrid2DBTableView1TIPOPropertiesValidate(TObject* Sender, Variant& DisplayValue, std::string& ErrorText,
                                                 bool& Error);
};
