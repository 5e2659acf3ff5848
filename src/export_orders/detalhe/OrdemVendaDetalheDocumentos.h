#pragma once
// The box "Anexos" of the tab "Produtos", the document models of "Documentos" and the
// attached documents of "Documentos Anexos".
#include <cstdint>
#include <string>

#include "export_orders/detalhe/OrdemVendaAba.h"
#include "platform/ui/controls.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/stdctrls.h"

struct OrdemVendaDocumentos {
  explicit OrdemVendaDocumentos(OrdemVendaJanela& janela) : janela(janela) {}
  // The attachments box, the tabs "Documentos" and "Documentos Anexos": queries, controls.
  void Monta();

  TSpeedButton* B_ImprimeDocumento = nullptr;
  TcxGrid* grdDocsAnexos = nullptr;
  TcxGridDBTableView* grdDocsAnexosDBTableView1 = nullptr;
  TcxStyleRepository* cxStyleRepository1 = nullptr;
  TcxGridTableViewStyleSheet* Default2 = nullptr;  // the attached documents' grid takes it at every show
  TGroupBox* gbAnexos = nullptr;                   // "Anexos" of the tab "Produtos"
  TcxGrid* cxGrid5 = nullptr;
  TcxGridDBTableView* cxGrid5DBTableView1 = nullptr;
  TcxGridDBColumn* cxGrid5DBTableView1DESCRICAO = nullptr;
  TcxGridDBColumn* cxGrid5DBTableView1NOME_ARQUIVO = nullptr;
  TSpeedButton* SpeedButton5 = nullptr;  // "Visualizar o Anexo"
  TSpeedButton* SpeedButton6 = nullptr;  // "Inclui Anexo"
  TSpeedButton* SpeedButton7 = nullptr;  // "Exclui Anexo"
  TOpenDialog* OpenDialog1 = nullptr;
  TcxGrid* cxGrid6 = nullptr;  // the order's document models
  TcxGridDBTableView* cxGrid6DBTableView1 = nullptr;
  TcxGridDBColumn* cxGrid6DBTableView1ID_MODELO_DOCUMENTO = nullptr;
  TSpeedButton* B_AdicionaDocumento = nullptr;
  TSpeedButton* B_ExcluiDocumento = nullptr;
  TPopupMenu* PopupMenu6 = nullptr;
  TMenuItem* Adiciona6 = nullptr;
  TMenuItem* Exclui6 = nullptr;
  TMenuItem* ImprimeDocumento6 = nullptr;                       // no action
  TcxGridDBColumn* grdDocsAnexosDBTableView1Column2 = nullptr;  // NOME_ARQUIVO, a link
  TSpeedButton* btnAdicionarDoc = nullptr;
  TSpeedButton* btnExcluirDoc = nullptr;
  TSpeedButton* btnAlterarDoc = nullptr;
  TQuery* Q_Anexos = nullptr;
  TUpdateSQL* Upd_Anexos = nullptr;
  TDataSource* DS_Anexos = nullptr;
  TQuery* Q_LocalizaAnexo = nullptr;
  TQuery* Q_OrdemVendaDocumento = nullptr;
  TUpdateSQL* Upd_OrdemVendaDocumento = nullptr;
  TDataSource* DS_OrdemVendaDocumento = nullptr;
  TQuery* qryDocsAnexos = nullptr;
  TUpdateSQL* updDocsAnexos = nullptr;
  TDataSource* DS_DocsAnexos = nullptr;
  // Writes the current attached document into the working folder and opens it.
  void AbreDocumentoAnexo();
  void SpeedButton5Click(TObject* Sender);
  void SpeedButton6Click(TObject* Sender);
  void SpeedButton7Click(TObject* Sender);
  void cxGrid5DBTableView1DESCRICAOPropertiesButtonClick(TObject* Sender, int AButtonIndex);
  void Q_AnexosBeforeInsert(TDataSet* DataSet);
  void Q_AnexosAfterInsert(TDataSet* DataSet);
  void Q_AnexosAfterPost(TDataSet* DataSet);
  void Q_AnexosAfterDelete(TDataSet* DataSet);
  void B_AdicionaDocumentoClick(TObject* Sender);
  void B_ExcluiDocumentoClick(TObject* Sender);
  void cxGrid6DBTableView1ID_MODELO_DOCUMENTOPropertiesButtonClick(TObject* Sender, int AButtonIndex);
  // F3 on the model column opens the model lookup.
  void cxGrid6DBTableView1KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void cxGrid6DBTableView1ID_MODELO_DOCUMENTOPropertiesValidate(TObject* Sender, Variant& DisplayValue,
                                                                std::string& ErrorText, bool& Error);
  void Q_OrdemVendaDocumentoBeforeInsert(TDataSet* DataSet);
  void Q_OrdemVendaDocumentoAfterInsert(TDataSet* DataSet);
  void Q_OrdemVendaDocumentoAfterPost(TDataSet* DataSet);
  void Q_OrdemVendaDocumentoAfterDelete(TDataSet* DataSet);
  void btnAdicionarDocClick(TObject* Sender);
  void btnAlterarDocClick(TObject* Sender);
  void btnExcluirDocClick(TObject* Sender);
  void grdDocsAnexosDBTableView1Column2PropertiesStartClick(TObject* Sender);
  void qryDocsAnexosAfterInsert(TDataSet* DataSet);
  void qryDocsAnexosBeforePost(TDataSet* DataSet);
  // The export documents window, owned by this window, shown modally and released.
  void B_ImprimeDocumentoClick(TObject* Sender);
  // The attachments box, the tabs "Documentos" and "Documentos Anexos": queries, controls.
  // The model lookup of the model grid, on the current row.
  void PesquisaModelo();
  // Writes a stored file into the working folder under its stored name and opens it.
  void AbreArquivoTemporario(const std::string& Nome, const std::string& Bytes);

 private:
  OrdemVendaJanela& janela;
};
