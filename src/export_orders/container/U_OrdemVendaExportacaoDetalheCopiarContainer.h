#pragma once
// Copies the order window's current container, with its items, once or many times into an
// invoice named by its number; the copies are made by the database's container package.
#include "framework/C_Filter5.h"
#include "platform/data/bde.h"

class TF_OrdemVendaExportacaoDetalheCopiarContainer : public TFilter5 {
  KORVA_CLASS(TF_OrdemVendaExportacaoDetalheCopiarContainer)
 public:
  explicit TF_OrdemVendaExportacaoDetalheCopiarContainer(TComponent* AOwner);

  TLabel* Label1;
  TEdit* edInvoice;  // the target invoice's number
  TSpeedButton* b_invoice;
  TLabel* Label2;
  TSpinEdit* AdrockQuantidade;  // how many copies, 1 to 9999
  TQuery* Q_InvoiceDestino;
  TQuery* Q_Copiar;

  void FormShow(TObject* Sender);
  void b_invoiceClick(TObject* Sender);
  void edInvoiceKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void SpeedButton2Click(TObject* Sender);
};
extern TF_OrdemVendaExportacaoDetalheCopiarContainer* F_OrdemVendaExportacaoDetalheCopiarContainer;
