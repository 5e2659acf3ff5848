#pragma once
// The invoice window's tab "Pedidos Gerados": the sales orders generated from the invoice's
// containers, read when the tab is entered, grouped by container, packing list and order.
#include "export_orders/invoice/InvoiceAba.h"
#include "platform/ui/cxgrid.h"

struct InvoicePedidosGerados {
  explicit InvoicePedidosGerados(InvoiceJanela& janela) : janela(janela) {}
  // The tab's rows, on the window's page TabSheet4.
  void Monta();
  // Entering the tab: read once for the invoice shown.
  void Abre();
  void Fecha();

  TQuery* Q_PedidosGerados = nullptr;
  TDataSource* DS_PedidosGerados = nullptr;
  TcxGrid* cxGridPedidosGerados = nullptr;
  TcxGridLevel* cxGridPedidosGeradosLevel1 = nullptr;
  TcxGridDBBandedTableView* DBBTVPedidosGerados = nullptr;

  void Q_PedidosGeradosAfterOpen(TDataSet* DataSet);

 private:
  InvoiceJanela& janela;
};
