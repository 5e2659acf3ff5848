#pragma once
// The invoice window's tab "Histórico": the invoice's history entries, each giving the
// invoice its situation from then on, and the documents' approval and signature dates.
#include "export_orders/invoice/InvoiceAba.h"
#include "platform/ui/cxdbedit.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/stdctrls.h"

class TF_OrdemVendaExportacaoDetalheInvoiceHistorico;

struct InvoiceHistorico {
  explicit InvoiceHistorico(InvoiceJanela& janela) : janela(janela) {}
  // The tab's rows, on the window's page TabSheet6 (its menu PopHistorico is the window's).
  void Monta();
  void Liga(TDataSource* invoice);
  // The entries reopened for the invoice.
  void Abre();

  TLabel* lbDataAprovacao = nullptr;
  TcxDBDateEdit* cxDBDateEdit9 = nullptr;  // DATA_APROVACAO_DOCUMENTO
  TLabel* lbDataAssinatura = nullptr;
  TcxDBDateEdit* cxDBDateEdit10 = nullptr;  // DATA_ASSINATURA_DOCUMENTO
  TcxGrid* cxGridHistorico = nullptr;
  TcxGridLevel* cxGridHistoricoLevel1 = nullptr;
  TcxGridDBTableView* DBTVHistoricoInvoice = nullptr;
  TSpeedButton* b_Add_Documento = nullptr;  // "Inclui Item"
  TSpeedButton* b_exl_Documento = nullptr;  // "Exclui Item"
  TSpeedButton* b_mod_Documento = nullptr;  // "Altera Item"

  TQuery* Q_OrdemVendaHistorico = nullptr;
  TUpdateSQL* Upd_OrdemVendaHistorico = nullptr;
  TDataSource* DS_OrdemVendaHistorico = nullptr;

  // The buttons: the entry window on a new, the current or the deleted entry.
  void b_Add_DocumentoClick(TObject* Sender);
  void DBTVHistoricoInvoiceDblClick(TObject* Sender);
  // The pop-up's "&Novo", "&Alterar" and "&Excluir".
  void Novo1Click(TObject* Sender);
  void Alterar1Click(TObject* Sender);
  void Grava1Click(TObject* Sender);
  void Q_OrdemVendaHistoricoAfterInsert(TDataSet* DataSet);
  void Q_OrdemVendaHistoricoAfterEdit(TDataSet* DataSet);
  void Q_OrdemVendaHistoricoBeforePost(TDataSet* DataSet);

 private:
  InvoiceJanela& janela;
  // The history window while it shows (the situation check puts the focus into it).
  TF_OrdemVendaExportacaoDetalheInvoiceHistorico* F_Historico = nullptr;
};
