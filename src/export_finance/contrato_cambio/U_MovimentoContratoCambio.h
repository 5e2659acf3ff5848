#pragma once
// The exchange-contract movements: amounts of a contract bound to an export invoice, later
// settled with a date, a rate and the outgoing invoice that covers them. Its record window
// edits the current row of MainTable, whose checks and statements are this window's. The
// invoice window drives it unshown for one movement of one invoice (CadastroInvoice).
#include <memory>
#include <string>

#include "framework/C_EntryGrid5.h"
#include "platform/ui/cxedit.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbctrls.h"

class TF_MovimentoContratoCambio : public TF_EntryGrid5 {
  KORVA_CLASS(TF_MovimentoContratoCambio)
 public:
  explicit TF_MovimentoContratoCambio(TComponent* AOwner);

  // Set by a creator before use.
  bool CadastroInvoice = false;
  std::string OperacaoContrato = "C";
  double vId_Invoice = 0;
  int vAdiantamentoInvoice = 0;
  bool vPermitirLiquidar = false;

  TPanel* Panel1;
  TLabel* Label1;  // "Empresa"
  TDBLookupComboBox* DBLookupComboBox1;
  TLabel* Label2;  // "Movimento"
  TcxDateEdit* cxDateEdit1;
  TcxDateEdit* cxDateEdit2;
  TQuery* Q_Empresa;
  TDataSource* DS_Empresa;
  TcxGrid* cxGrid1;
  TcxGridLevel* cxGrid1Level1;
  TcxGridDBTableView* cxGrid1DBTableView1;
  TcxGridDBColumn* cxGrid1DBTableView1VALOR;

  void FormCreate(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void FormShow(TObject* Sender);
  void B_LocalizaClick(TObject* Sender);
  void DBLookupComboBox1CloseUp(TObject* Sender);
  void cxDateEdit2Exit(TObject* Sender);
  void B_NovoClick(TObject* Sender);
  void B_AlteraClick(TObject* Sender);
  void B_ExcluiClick(TObject* Sender);
  void MainTableAfterInsert(TDataSet* DataSet);
  void MainTableBeforePost(TDataSet* DataSet);
  void MainTableBeforeDelete(TDataSet* DataSet);
  void MainTableAfterOpen(TDataSet* DataSet);
  // Puts the invoice row of the record window above the contract row (a second call puts
  // it back) and fixes the invoice.
  void InverterCamposInvoiceContratoCambio();
  // Owned by the suite's contract record window: new movements take its contract.
  bool CadastroContrato() const;
};
extern TF_MovimentoContratoCambio* F_MovimentoContratoCambio;

// The outgoing invoices of the orders of an invoice's containers with a number, opened.
std::unique_ptr<TQuery> NotaSaidaDaInvoice(const Variant& IdInvoice, const Variant& NotaSaida);
