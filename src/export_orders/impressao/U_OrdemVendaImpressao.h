#pragma once
// The order print dialog: the order printout in the layout the configuration selects,
// previewed or printed, and, when ticked, the export-layout technical sheets of every
// product of the order after it.
#include "framework/C_Print_Form5.h"
#include "platform/ui/stdctrls.h"

class TF_OrdemVendaImpressao : public TF_Print_Form5 {
  KORVA_CLASS(TF_OrdemVendaImpressao)
 public:
  explicit TF_OrdemVendaImpressao(TComponent* AOwner);

  TCheckBox* chkImpressaoFichaTecnica;

  void B_VisualizaClick(TObject* Sender);

 private:
  // The report of the configured layout: "A" the A4 one, anything else the Letter one.
  TppReport* Layout() const;
  void ImprimeFichasTecnicas(TObject* Sender);
};

extern TF_OrdemVendaImpressao* F_OrdemVendaImpressao;
