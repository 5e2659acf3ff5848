#pragma once
// The item window of a payment order: one export sales order (and optionally one of its
// invoices) linked to the order, with the amount and class. Its MainTable is the detail
// window's item query, whose dataset events hold the defaults, checks and settlement.
#include "framework/C_DetailGrid5.h"
#include "platform/ui/cxgrid.h"

class TF_OrdemPagamentoDetalheItem : public TF_DetailGrid5 {
  KORVA_CLASS(TF_OrdemPagamentoDetalheItem)
 public:
  // AOwner is the payment order detail window, whose item source the controls show.
  explicit TF_OrdemPagamentoDetalheItem(TComponent* AOwner);

  int PrePagamento = 0;  // the sales order's pre-payment flag, read at showing

  TDBEdit* edtOrdemVenda;
  TSpeedButton* btnOrdemVenda;
  TDBText* txtOrdemVenda;
  TDBEdit* edtInvoice;
  TSpeedButton* btnInvoice;
  TDBText* txtInvoice;
  TDBEdit* edtValorVinculado;
  TDBRadioGroup* rgClasse;
  TGroupBox* gbContratosCambioVinculados;
  TcxGrid* cxGridContratos;
  TcxGridDBTableView* cxGridContratosDBTV;
  TQuery* Q_ContratoCambioVinculados;
  TDataSource* DS_ContratoCambioVinculados;

  void FormShow(TObject* Sender);
  void btnOrdemVendaClick(TObject* Sender);
  void edtOrdemVendaChange(TObject* Sender);
  void edtOrdemVendaExit(TObject* Sender);
  void edtOrdemVendaKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void btnInvoiceClick(TObject* Sender);
  void edtInvoiceExit(TObject* Sender);
  void edtInvoiceKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void Q_ContratoCambioVinculadosAfterOpen(TDataSet* DataSet);

  // Whether the item's fields could be changed when the window was last shown.
  bool Editavel() const { return editavel_; }

 private:
  void Habilita(bool Editavel);
  bool editavel_ = true;
  bool escolhendo_ = false;  // a search choice is being written, not typed
};
extern TF_OrdemPagamentoDetalheItem* F_OrdemPagamentoDetalheItem;
