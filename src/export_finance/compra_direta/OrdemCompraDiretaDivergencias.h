#pragma once
// The direct purchase order's "Ocorrências de Divergências" tab: what receiving raised
// against the order, and its history. Read-only; opened when the tab is chosen.
#include "export_finance/compra_direta/OrdemCompraDiretaAba.h"
#include "platform/ui/cxgrid.h"

struct OrdemCompraDiretaDivergencias {
  explicit OrdemCompraDiretaDivergencias(OrdemCompraDiretaJanela& janela) : janela(janela) {}
  void Monta();
  // Both grids on the order's occurrences, grouped and expanded.
  void Abre();

  TGroupBox* gbDetalhesDivergencias = nullptr;
  TcxGrid* cxGridItensOcorrencias = nullptr;
  TcxGridDBBandedTableView* view_ItensOcorrencias = nullptr;
  TGroupBox* gbHistorico = nullptr;
  TcxGrid* cxGridConsultaLog = nullptr;
  TcxGridDBBandedTableView* view_ConsultaLog = nullptr;
  TFDQuery* Q_ItensOcorencias = nullptr;
  TDataSource* DS_ItensOcorencias = nullptr;
  TFDQuery* Q_Historico = nullptr;
  TDataSource* DS_Historico = nullptr;

 private:
  OrdemCompraDiretaJanela& janela;
};
