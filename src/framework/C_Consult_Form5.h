#pragma once
// The consultation window of the first family: Find, details, print and chart buttons.
#include "framework/C_Form5.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/dialogs.h"

class TF_Consult_Form5 : public TF_Single_Form5 {
  KORVA_CLASS(TF_Consult_Form5)
 public:
  explicit TF_Consult_Form5(TComponent* AOwner);

  TToolButton* ToolButton1;
  TSpeedButton* B_Localiza;
  TSpeedButton* b_detalhe;
  TSpeedButton* b_imprime;
  TSpeedButton* b_grafico;
  TPrintDialog* PrintDialog1;

  // Takes the focus from every control so pending input reaches its field; the
  // descendant then reloads.
  void B_LocalizaClick(TObject* Sender);
  // Title click of a descendant's data grid: sorts its query by the column's field.
  void CliqueTitulo(TColumn* Column);
};
