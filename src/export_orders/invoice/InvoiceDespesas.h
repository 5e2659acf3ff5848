#pragma once
// The invoice window's tab "Despesas": the invoice's expenses forecast per ledger account,
// those realized through the entry notes linked to it, and both side by side.
#include "export_orders/invoice/InvoiceAba.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/stdctrls.h"

struct InvoiceDespesas {
  explicit InvoiceDespesas(InvoiceJanela& janela) : janela(janela) {}
  // The tab's rows and its three pages, on the window's page TabSheet7.
  void Monta();
  // The show's steps: the realized notes, then the forecast and the summary.
  void AbreNotas();
  void Abre();
  void Expande();
  // Entering the tab shows the forecast first.
  void Entra();

  TPageControl* PageControl2 = nullptr;
  TTabSheet* tsDespesasPrevistas = nullptr;   // "Despesas Previstas"
  TTabSheet* tsDespesasRealizadas = nullptr;  // "Despesas Realizadas"
  TTabSheet* tsResumoDespesas = nullptr;      // "Resumo Despesas"
  TcxGrid* grdDespesasPrevisao = nullptr;
  TcxGridDBTableView* grdDespesasPrevisaoDBTableView1 = nullptr;
  TSpeedButton* btnInserirDespesasPrevisao = nullptr;  // "Inclui Item"
  TSpeedButton* btnExcluirDespesasPrevisao = nullptr;  // "Exclui Item"
  TSpeedButton* btnAlterarDespesasPrevisao = nullptr;  // "Altera Item"
  TcxGrid* grdNotasDespesa = nullptr;
  TcxGridDBTableView* grdNotasDespesaDBTableView1 = nullptr;
  TcxGrid* cxGridResumoDespesas = nullptr;
  TcxGridDBTableView* cxGridDBResumoDespesas = nullptr;
  TcxGridDBColumn* cxGridDBResumoDespesasDIFERENCA = nullptr;

  TQuery* Q_DespesasPrevisao = nullptr;
  TUpdateSQL* UPD_DespesasPrevisao = nullptr;
  TDataSource* DS_DespesasPrevisao = nullptr;
  TQuery* Q_NotasDespesa = nullptr;
  TDataSource* DS_NotasDespesa = nullptr;
  TQuery* Q_Despesas = nullptr;
  TDataSource* DS_Despesas = nullptr;

  // The three buttons: the forecast window on a new, the current or the deleted row.
  void btnInserirDespesasPrevisaoClick(TObject* Sender);
  void grdDespesasPrevisaoDBTableView1DblClick(TObject* Sender);
  void Q_DespesasPrevisaoAfterInsert(TDataSet* DataSet);
  void Q_DespesasPrevisaoAfterOpen(TDataSet* DataSet);
  void Q_DespesasPrevisaoAfterPost(TDataSet* DataSet);
  void Q_DespesasPrevisaoAfterDelete(TDataSet* DataSet);
  void Q_NotasDespesaAfterOpen(TDataSet* DataSet);
  void Q_DespesasBeforeOpen(TDataSet* DataSet);
  void Q_DespesasAfterOpen(TDataSet* DataSet);
  // A negative difference in red.
  void cxGridDBResumoDespesasCustomDrawCell(TcxCustomGridTableView* Sender, TcxCanvas* ACanvas,
                                            TcxGridTableDataCellViewInfo* AViewInfo, bool& ADone);

 private:
  InvoiceJanela& janela;
};
