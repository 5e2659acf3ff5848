#pragma once
// The financial expense window of a payment order: one movement (sales order, invoice,
// bank history, ledger account, date, value). Its MainTable is the detail window's
// movement query, whose dataset events hold the defaults and the currency check.
#include <string>

#include "framework/C_DetailGrid5.h"
#include "platform/ui/cxdbedit.h"

class TF_OrdemPagamentoDetalheMovimento : public TF_DetailGrid5 {
  KORVA_CLASS(TF_OrdemPagamentoDetalheMovimento)
 public:
  // AOwner is the payment order detail window, whose movement source the controls show.
  explicit TF_OrdemPagamentoDetalheMovimento(TComponent* AOwner);

  // Set nowhere (the debit-history rules tied to it never apply).
  bool vDespesasFinanceiras = false;

  TDBEdit* edtOrdemVenda;
  TSpeedButton* btnOrdemVenda;
  TDBText* txtOrdemVenda;
  TDBEdit* edtInvoice;
  TSpeedButton* btnInvoice;
  TDBText* txtInvoice;
  TLabel* lblHistorico;
  TDBEdit* DBEdit2;
  TSpeedButton* b_PesquisaHistorico;
  TDBText* DBTextDESC_HISTORICO;
  TDBEdit* DBE_CC;
  TSpeedButton* B_CC;
  TDBText* DBT_ContaContabil;
  TcxDBDateEdit* cxDBDateEdit1;
  TLabel* LabelValor;
  TDBEdit* DBEdit5;

  void FormShow(TObject* Sender);
  void btnOrdemVendaClick(TObject* Sender);
  void edtOrdemVendaExit(TObject* Sender);
  void edtOrdemVendaKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void btnInvoiceClick(TObject* Sender);
  void edtInvoiceExit(TObject* Sender);
  void edtInvoiceKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void b_PesquisaHistoricoClick(TObject* Sender);
  void DBEdit2Exit(TObject* Sender);
  void DBEdit2KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void B_CCClick(TObject* Sender);
  void DBE_CCExit(TObject* Sender);
  void DBE_CCKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);

 private:
  // Tipo "C": the account's key; "D": its description; Null when none.
  Variant RetornaContaContabil(const std::string& Tipo, int Matriz, const Variant& Conta);
  int Matriz() const;
};
extern TF_OrdemPagamentoDetalheMovimento* F_OrdemPagamentoDetalheMovimento;
