#pragma once
// The record window of one exchange-contract movement: the current row of the movement
// list (F_MovimentoContratoCambio), with the contract's and the invoice's balances, the
// resolution of contract, invoice and outgoing invoice, the value proposal, the rate of the
// settlement date and the undo of a settlement.
#include "framework/C_DetailGrid5.h"
#include "platform/ui/cxdbedit.h"

class TF_MovimentoContratoCambioDetalhe : public TF_DetailGrid5 {
  KORVA_CLASS(TF_MovimentoContratoCambioDetalhe)
 public:
  explicit TF_MovimentoContratoCambioDetalhe(TComponent* AOwner);

  TSpeedButton* B_DesfazLiquidacao;
  TLabel* Label1;  // "Código"
  TDBText* DBText1;
  TLabel* Label2;  // "Empresa"
  TDBText* DBText2;
  TLabel* Label3;  // "Contrato Cambio"
  TDBEdit* DBEdit1;
  TSpeedButton* SpeedButton1;
  TDBText* DBText3;
  TLabel* lblSaldoVincular;
  TDBEdit* edtSaldoVincular;
  TLabel* Label4;  // "Invoice"
  TDBEdit* DBEdit2;
  TSpeedButton* SpeedButton2;
  TDBText* DBText4;
  TLabel* lblSaldoFinanceiroInvoice;
  TDBEdit* edtSaldoFinanceiroInvoice;
  TLabel* Label5;  // "Data Vinculação"
  TcxDBDateEdit* cxDBDateEdit1;
  TLabel* lblNotaFiscal;
  TDBEdit* edtNotaFiscal;
  TSpeedButton* btnNotaFiscal;
  TDBText* DBText5;
  TLabel* lblDataLiquidacao;
  TcxDBDateEdit* cxDBDateEdit2;
  TLabel* lblCotacao;
  TcxDBCurrencyEdit* edtCotacao;
  TLabel* Label6;  // "Valor " and the currency
  TDBEdit* DBEdit3;
  TDBCheckBox* DBCheckBox1;

  TQuery* Q_Invoice;
  TQuery* Q_Total;
  TDataSource* DS_Total;
  TQuery* Q_Parametro;
  TQuery* Q_Cotacao;

  // The settlement date before the current change (0: none); the list's balance check reads it.
  double oldDataLiquidacao = 0;

  void FormShow(TObject* Sender);
  void SpeedButton1Click(TObject* Sender);
  void DBEdit1KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void DBEdit1Exit(TObject* Sender);
  void SpeedButton2Click(TObject* Sender);
  void DBEdit2KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void DBEdit2Exit(TObject* Sender);
  void btnNotaFiscalClick(TObject* Sender);
  void edtNotaFiscalKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void edtNotaFiscalExit(TObject* Sender);
  void cxDBDateEdit1Exit(TObject* Sender);
  void cxDBDateEdit2Enter(TObject* Sender);
  void cxDBDateEdit2Exit(TObject* Sender);
  void Q_TotalBeforeOpen(TDataSet* DataSet);
  void Q_TotalAfterOpen(TDataSet* DataSet);
  void Q_ParametroBeforeOpen(TDataSet* DataSet);
  void Q_CotacaoBeforeOpen(TDataSet* DataSet);
  void B_DesfazLiquidacaoClick(TObject* Sender);
  void DesfazLiquidacao();
  // The balance query closed and opened again for the row.
  void AtualizaSaldos();

 private:
  TField* Campo(const char* Nome) const;
  bool Novo() const;
  void PropoeValor();
  void ResolveInvoice();
  void Editavel(TControl* Controle, bool Habilitado, bool SomenteLeitura);

  double newDataLiquidacao = 0;
  double codigo_indice = 0;
};
extern TF_MovimentoContratoCambioDetalhe* F_MovimentoContratoCambioDetalhe;
