#pragma once
// The export sales order list: the orders of one company, owner of the order rows that
// the order's record window edits. Its insert handler gives a new order its key and
// defaults, its before-post handler is the validation of the order header.
#include <string>

#include "framework/C_DetailGrid5.h"
#include "framework/C_EntryGrid5.h"
#include "platform/data/clientdataset.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbctrls.h"

class TF_OrdemVendaExportacao : public TF_EntryGrid5 {
  KORVA_CLASS(TF_OrdemVendaExportacao)
 public:
  explicit TF_OrdemVendaExportacao(TComponent* AOwner);

  TSpeedButton* B_LocalizaInvoice;
  TToolButton* SeparadorInvoice;
  TPanel* Panel1;
  TLabel* Label1;
  TDBLookupComboBox* DBLookupComboBox1;
  TGroupBox* GroupBox1;
  TRadioButton* RdBtnAbertas;
  TRadioButton* RdBtnFechadas;
  TRadioButton* RdBtnAmbas;
  TGroupBox* GroupBox2;
  TRadioButton* rbComContrato;
  TRadioButton* rbSemContrato;
  TcxGrid* grdOV;
  TcxGridDBTableView* grdOVDBTableView1;
  TcxGridLevel* grdOVLevel1;
  TcxGridDBColumn* grdOVDBTableView1STATUS_INTEGRACAO = nullptr;
  TQuery* Q_Empresa;
  TDataSource* DS_Empresa;
  TClientDataSet* cdsSemanas;
  TDataSource* dsSemanas;
  TQuery* Q_AtualizaDistribuicao;
  TQuery* Q_VerificaDistribuicao;
  TQuery* Q_InseriProdutosProforma;

  // The record window the list hands its rows to: the order detail window, created here.
  // The validation's rules are the detail window's own (F_OrdemVendaExportacaoDetalhe).
  TF_DetailGrid5* Detalhe = nullptr;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void B_LocalizaClick(TObject* Sender);
  void B_NovoClick(TObject* Sender);
  void B_AlteraClick(TObject* Sender);
  void B_ExcluiClick(TObject* Sender);
  void B_LocalizaInvoiceClick(TObject* Sender);
  void MainTableAfterOpen(TDataSet* DataSet);
  void MainTableAfterInsert(TDataSet* DataSet);
  void MainTableBeforePost(TDataSet* DataSet);
  void MainTableAfterPost(TDataSet* DataSet);
  void grdOVDblClick(TObject* Sender);
  void DBLookupComboBox1CloseUp(TObject* Sender);
  void RdBtnAbertasClick(TObject* Sender);
  void RdBtnFechadasClick(TObject* Sender);
  void RdBtnAmbasClick(TObject* Sender);

  const std::string& NumeroProformaOld() const { return vNumeroProformaOld; }

 private:
  // A control of the record window by name (nullptr without the window or the control).
  TComponent* ControleDetalhe(const std::string& Nome) const;
  void FocaDetalhe(const std::string& Nome, bool SoHabilitado);
  // Makes a page of the record window active; RodaMudanca runs its page-change handler.
  void AtivaAbaDetalhe(const std::string& Aba, bool RodaMudanca);
  [[noreturn]] void Recusa();
  void ValidaContratoPreferencial(TDataSet* DataSet);
  void ValidaEntidade(TDataSet* DataSet, const std::string& CampoCodigo, const std::string& Tabela,
                      const std::string& CampoChave, const std::string& Papel);
  void ValidaBloqueioCliente(TDataSet* DataSet);
  void ReimportaProdutosProforma(TDataSet* DataSet);
  // Runs a block that commits by itself inside the save, which then goes on in a
  // transaction of its own.
  void ExecutaBlocoQueConfirma(TQuery* Bloco);

  std::string vNumeroProformaOld;
  TF_DetailGrid5* DetalheCriado = nullptr;  // the record window this list made
};
extern TF_OrdemVendaExportacao* F_OrdemVendaExportacao;
