#pragma once
// The tab "Produção": the companies that produce the order and the order's labels.
#include <cstdint>
#include <string>

#include "export_orders/detalhe/OrdemVendaAba.h"
#include "platform/ui/controls.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/stdctrls.h"

struct OrdemVendaProducao {
  explicit OrdemVendaProducao(OrdemVendaJanela& janela) : janela(janela) {}
  // Queries, grids, buttons and handlers on the window's page TabLinhaProducao.
  void Monta();

  TcxGrid* cxGrdProducao = nullptr;
  TcxGridDBTableView* DbtvProducao = nullptr;
  TcxGridDBColumn* DbtvProducaoLIBERADO = nullptr;
  TQuery* Q_OrdemLinhaOP = nullptr;
  TDataSource* DS_OrdemLinhaOP = nullptr;
  TQuery* Q_EtqOv = nullptr;
  TUpdateSQL* Upd_EtqOv = nullptr;
  TcxGridDBColumn* DbtvProducaoEMPRESA = nullptr;
  TDataSource* DS_EtqOv = nullptr;
  TcxGrid* cxGrdEtiquetas = nullptr;
  TcxGridDBTableView* DbtvEtiquetas = nullptr;  // grouped by line, then by production date
  TcxGridDBColumn* DbtvEtiquetasLINHA_PRODUCAO = nullptr;
  TcxGridDBColumn* DbtvEtiquetasDATA_PRODUCAO = nullptr;
  TcxGridDBColumn* DbtvEtiquetasSELECIONADO = nullptr;
  TcxGridDBColumn* DbtvEtiquetasPECAS = nullptr;
  TcxGridDBColumn* DbtvEtiquetasPESO_LIQUIDO = nullptr;
  TcxGridDBColumn* DbtvEtiquetasPESO_BRUTO = nullptr;
  TSpeedButton* b_SelecionarTodosEtqOV = nullptr;
  TSpeedButton* b_DesmarcarTodosEtqOv = nullptr;
  TSpeedButton* b_InverterSelecaoEtqOV = nullptr;
  TSpeedButton* btnTransfEtqOV = nullptr;
  void DbtvProducaoLIBERADOPropertiesEditValueChanged(TObject* Sender);
  void Q_OrdemLinhaOPBeforeInsert(TDataSet* DataSet);
  void Q_OrdemLinhaOPBeforePost(TDataSet* DataSet);
  void cxGrdProducaoExit(TObject* Sender);
  void DbtvEtiquetasTcxGridDBDataControllerTcxDataSummaryDefaultGroupSummaryItems0GetText(
      TcxDataSummaryItem* Sender, const Variant& AValue, bool AIsFooter, std::string& AText);
  void b_SelecionarTodosEtqOVClick(TObject* Sender);
  void b_DesmarcarTodosEtqOvClick(TObject* Sender);
  void b_InverterSelecaoEtqOVClick(TObject* Sender);
  void btnTransfEtqOVClick(TObject* Sender);
  // Deletes the order's production distribution of a company at once.
  bool ExcluiDistribuicaoProducao(double IdOrdemVenda, double CodigoEmpresa);
  // The three label buttons: every box of the current box's line ticked (1), unticked (0)
  // or inverted (-1).
  void MarcaEtiquetasDaLinha(int Marca);

  void DbtvProducaoDblClick(TObject* Sender);
  void DbtvProducaoKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);

 private:
  OrdemVendaJanela& janela;
};
