#pragma once
// The export dialog: a path and a format ("Excel" or "PDF"); Save writes the opener's
// query to a workbook or its report to a PDF file through a hidden print-parameter window.
#include "framework/C_Consult_Form5.h"
#include "framework/C_Print_Form5.h"
#include "platform/ui/cxedit.h"

class TF_RelatorioExportar : public TF_Consult_Form5 {
  KORVA_CLASS(TF_RelatorioExportar)
 public:
  explicit TF_RelatorioExportar(TComponent* AOwner);

  TLabel* Label1;
  TEdit* caminho;
  TSpeedButton* b_arquivo;
  TLabel* Label2;
  TcxComboBox* cxComboFormaExportar;
  TSaveDialog* SaveDialog1;

  // Set by the opener.
  TDataSet* Q_Registro = nullptr;
  TppReport* ppRelatorio = nullptr;
  int NumeroTotalColunas = 0;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void b_arquivoClick(TObject* Sender);
  void B_LocalizaClick(TObject* Sender);

 private:
  TF_Print_Form5* impressao_ = nullptr;
};

extern TF_RelatorioExportar* F_RelatorioExportar;
