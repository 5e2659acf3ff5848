#pragma once
// "Enviar Documentos": the order's document models produced for its invoices. Word-processor
// models (.docx) are filled from their query and opened in the word processor; report models
// run from their stored template. The printer road logs every document produced ("I"); the
// e-mail road attaches each to its own e-mail dialog and logs "E" for each one sent. The log
// decides what starts ticked: an invoice with no log row, and its documents.
#include <string>

#include "framework/C_Form5.h"
#include "platform/data/bde.h"
#include "platform/report/pptemplate.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dialogs.h"

class TF_OrdemVendaExportacaoDocumentos : public TF_Single_Form5 {
  KORVA_CLASS(TF_OrdemVendaExportacaoDocumentos)
 public:
  explicit TF_OrdemVendaExportacaoDocumentos(TComponent* AOwner);
  ~TF_OrdemVendaExportacaoDocumentos() override;

  TQuery* Q_Invoices;
  TUpdateSQL* Upd_Invoices;  // empty: the ticks never reach the database
  TDataSource* DS_Invoices;
  TQuery* Q_Documentos;
  TUpdateSQL* Upd_Documentos;
  TDataSource* DS_Documentos;
  TQuery* Q_ModeloDocumento;
  TQuery* Q_Reports;
  TDataSource* DS_Reports;
  TppDBPipeline* pp_Reports;
  TQuery* Q_ModeloDocumentoQuery;
  TQuery* Q_Param;
  TQuery* Q_Temp;

  TLabel* Label1;
  TComboBox* ComboBox1;  // "Destino"
  TcxGrid* cxGrid1;
  TcxGridDBTableView* cxGrid1DBTableView1;
  TcxGrid* cxGrid2;
  TcxGridDBTableView* cxGrid2DBTableView1;
  TSpeedButton* B_Enviar;
  TSpeedButton* B_SelecionaTodos;
  TOpenDialog* OpenDialog2;

  bool executando = false;
  std::string TempKorva;
  std::string NomeArquivo;
  std::string Grid;
  double CurrentReportID = 0;
  TppReport* CurrentReport = nullptr;
  TppTemplate* CurrentTemplate = nullptr;

  void FormShow(TObject* Sender);
  void ComboBox1Change(TObject* Sender);
  void B_EnviarClick(TObject* Sender);
  void B_SelecionaTodosClick(TObject* Sender);
  void Q_InvoicesAfterScroll(TDataSet* DataSet);
  void Q_DocumentosAfterScroll(TDataSet* DataSet);
  void cxGrid1DBTableView1CellClick(TObject* Sender);
  void cxGrid2DBTableView1CellClick(TObject* Sender);

  void LoadReport();
  void NewReport();
  void CreateReportDataSource(double ReportID);
  void DestroyReportDataSource(double ReportID);
  void AssignParameters(double ReportID);

  void MesclaDocumentoWord();
  void ImprimeDocumentoWord(const std::string& Arquivo);
  void ImprimeDocumentoRelatorio();
  void GravaLogDocumento(const std::string& FormaEnvio, const Variant& IdInvoice);

 private:
  Variant IdOrdem() const;
  void AbreInvoices();
  void AbreDocumentos();
  void Habilita();
  // The e-mail dialog with the file just produced; true when it reports the message sent.
  bool EnviaEmail();
};

extern TF_OrdemVendaExportacaoDocumentos* F_OrdemVendaExportacaoDocumentos;
