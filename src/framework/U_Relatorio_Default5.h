#pragma once
// The page frame of the first family's reports: company logo, title, issue date and page
// number, on A4 portrait with 10 mm margins.
#include "platform/report/quickrpt.h"

class TF_Relatorio_Default5 : public TQuickRep {
  KORVA_CLASS(TF_Relatorio_Default5)
 public:
  explicit TF_Relatorio_Default5(TComponent* AOwner);

  TQRBand* QRBand2;  // page header
  TQRLabel* QRLabel1;
  TQRImage* QRImage1;
  TQRShape* QRShape2;
  TQRBand* QRBand4;  // page footer
  TQRLabel* QRLabel4;
  TQRLabel* QRLabel5;
  TQRSysData* QRSysData1;
  TQRLabel* QRLabel6;
  TQRSysData* QRSysData2;
  TQRShape* ShapeRodape;

  // Both load the logo (once per report); neither cancels printing.
  void QuickRepBeforePrint(TCustomQuickRep* Sender, bool& PrintReport);
  void QRBand2BeforePrint(TQRCustomBand* Sender, bool& PrintBand);

 private:
  void CarregaLogotipo();
};
