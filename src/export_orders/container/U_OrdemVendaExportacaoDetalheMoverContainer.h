#pragma once
// Moves the order window's current container to another invoice named by its number. The
// row is changed and posted through the order window's container query, so the container
// save's checks and write apply.
#include <string>

#include "framework/C_Filter5.h"
#include "platform/data/bde.h"

class TF_OrdemVendaExportacaoDetalheMoverContainer : public TFilter5 {
  KORVA_CLASS(TF_OrdemVendaExportacaoDetalheMoverContainer)
 public:
  explicit TF_OrdemVendaExportacaoDetalheMoverContainer(TComponent* AOwner);

  TLabel* Label1;
  TEdit* edInvoice;  // the target invoice's number
  TSpeedButton* b_invoice;
  TQuery* Q_InvoiceDestino;

  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void b_invoiceClick(TObject* Sender);
  void edInvoiceKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void SpeedButton2Click(TObject* Sender);

 private:
  // Whether this dialog put the container row into editing, and the invoice the row held
  // before: a dialog left without OK gives the row back as it was.
  bool editou_ = false;
  bool mexeu_ = false;
  Variant invoiceAnterior_;
};
extern TF_OrdemVendaExportacaoDetalheMoverContainer* F_OrdemVendaExportacaoDetalheMoverContainer;

// What both container dialogs share.
namespace container_destino {
// The lookup of the order's invoices; a chosen number goes into Edit.
void PesquisaInvoice(TEdit* Edit);
// The key of the invoice with that number, or Null after "Invoice inválida !". The number
// is bound; among invoices of companies the user may see, the order's own comes first,
// then the oldest.
Variant InvoiceDestino(TQuery* Q, const std::string& Numero);
// Q's text.
extern const char* const kSql;
// False after a message when the order window has no current container.
bool TemContainer();
}  // namespace container_destino
