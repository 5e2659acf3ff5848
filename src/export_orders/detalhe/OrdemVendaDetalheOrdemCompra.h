#pragma once
// The tab "Ordem Compra": the direct purchase orders of the order, kept in their own
// windows on a second connection.
#include "export_orders/detalhe/OrdemVendaAba.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/stdctrls.h"

struct OrdemVendaOrdemCompra {
  explicit OrdemVendaOrdemCompra(OrdemVendaJanela& janela) : janela(janela) {}
  // Its query, grid and buttons on the window's page tabOrdemCompra.
  void Monta();

  TQuery* Q_OrdemCompra = nullptr;
  TUpdateSQL* up_OrdemCompra = nullptr;
  TDataSource* DS_OrdemCompra = nullptr;
  TcxGrid* cxgOrdemCompra = nullptr;
  TcxGridDBTableView* cxgOrdemCompraTB = nullptr;
  TSpeedButton* b_IncluirOrdemCompra = nullptr;
  TSpeedButton* b_AlteraOrdemCompra = nullptr;
  TSpeedButton* B_ExcluirOrdemCompra = nullptr;
  void Q_OrdemCompraAfterOpen(TDataSet* DataSet);
  void Q_OrdemCompraAfterInsert(TDataSet* DataSet);
  void b_IncluirOrdemCompraClick(TObject* Sender);
  void b_AlteraOrdemCompraClick(TObject* Sender);
  void B_ExcluirOrdemCompraClick(TObject* Sender);

 private:
  enum class TAcaoOrdemCompra { Inclui, Altera, Exclui };
  // One action of the tab on the purchase-order windows.
  void AcaoOrdemCompra(TAcaoOrdemCompra Acao, TSpeedButton* Botao);

  OrdemVendaJanela& janela;
};
