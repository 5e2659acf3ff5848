#pragma once
// The invoice window's tab "Envio de Documentos": the courier sendings of the invoice's
// documents to the bank, written at once when the invoice is stored, else with its save.
#include "export_orders/invoice/InvoiceAba.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/stdctrls.h"

struct InvoiceEnvioDocumentos {
  explicit InvoiceEnvioDocumentos(InvoiceJanela& janela) : janela(janela) {}
  // The tab's rows, on the window's page TabSheet3.
  void Monta();
  // Entering the tab: the sendings read again, unless rows of a new invoice wait in the cache.
  void Abre();
  // Closing: rows still waiting belong to a new invoice not saved, they go with it.
  void Fecha();

  TQuery* Q_InvoiceEnvioBanco = nullptr;
  TUpdateSQL* Upd_InvoiceEnvioBanco = nullptr;
  TDataSource* DS_InvoiceEnvioBanco = nullptr;
  TcxGrid* cxGridEnvioBanco = nullptr;
  TcxGridLevel* cxGridEnvioBancoLevel1 = nullptr;
  TcxGridDBTableView* DTVInvoiceEnvioBanco = nullptr;
  TcxGridDBColumn* DTVInvoiceEnvioBancoNUMERO_COURRIER = nullptr;
  TcxGridDBColumn* DTVInvoiceEnvioBancoDETALHES = nullptr;
  TSpeedButton* b_adiciona = nullptr;  // "Inclui Item"
  TSpeedButton* b_exclui = nullptr;    // "Exclui Item"

  void b_adicionaClick(TObject* Sender);
  void b_excluiClick(TObject* Sender);
  void Q_InvoiceEnvioBancoAfterInsert(TDataSet* DataSet);
  void Q_InvoiceEnvioBancoAfterPost(TDataSet* DataSet);
  void Q_InvoiceEnvioBancoAfterDelete(TDataSet* DataSet);
  // Writes the pending sending rows when the invoice is in the database.
  void GravaEnvios();
  // Posts the sending row being typed (cancels it when left empty).
  void PostaEnvio();

 private:
  InvoiceJanela& janela;
};
