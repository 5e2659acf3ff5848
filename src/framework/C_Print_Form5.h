#pragma once
// The first family's print-parameter window: a toolbar whose Preview and Print clicks are
// guarded against a second click while the first runs, the family's Enter key, a preview
// operation and the exports (a query to a workbook, a report to a PDF file, the export
// dialog), and the opening of a workbook in a spreadsheet program.
#include "framework/C_Global_Form5.h"
#include "platform/office/comobj.h"
#include "platform/office/xlsreadwrite.h"
#include "platform/report/ppreport.h"
#include "platform/ui/dialogs.h"

class TF_Print_Form5 : public TForm {
  KORVA_CLASS(TF_Print_Form5)
 public:
  explicit TF_Print_Form5(TComponent* AOwner);

  TPanel* Panel_ToolBar;
  TToolBar* ToolBar1;
  TSpeedButton* B_Visualiza;
  TSpeedButton* B_Imprime;
  TSpeedButton* B_Exportar;
  TSpeedButton* B_Envia;
  TSpeedButton* B_Sair;
  TPrintDialog* PrintDialog1;
  TXLSReadWrite* XLS;
  TsiLang* siLang_F_Print_Form5;

  bool BotaoClicado = false;
  TNotifyEvent EventoVisualizaFilho;
  TNotifyEvent EventoImprimeFilho;
  OleVariant ExcelApp, OpenOffice, OpenDesktop, DocOpenOffice;

  // Keeps the descendant's Preview and Print handlers and puts the guards in their place.
  void FormCreate(TObject* Sender);
  void VisualizaProtegido(TObject* Sender);
  void ImprimeProtegido(TObject* Sender);
  void B_VisualizaClick(TObject* Sender);
  void B_ImprimeClick(TObject* Sender);
  void B_SairClick(TObject* Sender);
  void FormKeyPress(TObject* Sender, char32_t& Key);

  // Shows the report in a preview window owned by the library's application object.
  void Preview(TObject* Sender, TppReport* Report);
  void exportar_pdf(TppReport* ppRelatorio, const std::string& caminho);
  void exportar_excel2(TDataSet* Q_Registro, const std::string& caminho);
  void exportar_excel(TDataSet* Q_Registro, const std::string& caminho, int NumeroTotalColunas);
  void exportar_relatorio(TDataSet* Q_Registro, TppReport* ppRelatorio, int NumeroTotalColunas);
  void AbrePlanilha(const std::string& arquivo);
  void AbrePlanilhaExcel(const std::string& arquivo);
  void AbrePlanilhaOpenOffice(const std::string& arquivo);

 private:
  void Protegido(TObject* Sender, const TNotifyEvent& handler);
};

extern TF_Print_Form5* F_Print_Form5;
