#pragma once
// The invoice window's tab "Contrato de Câmbio": the advances and applications of the
// invoice, typed into their grids or kept through the exchange-contract movement window.
// Each row is written at once and the invoice's figures follow it.
#include <cstdint>
#include <string>

#include "export_orders/invoice/InvoiceAba.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/stdctrls.h"

struct InvoiceContratoCambio {
  explicit InvoiceContratoCambio(InvoiceJanela& janela) : janela(janela) {}
  // The tab's rows, on the window's page TabSheet5 (its menus are the window's).
  void Monta();
  // The queries reopened for the invoice.
  void Abre();
  // The panels and grids by the company's parameter.
  void Habilita();
  // The grids' footers: what was advanced and what was applied (0 when they cannot be read).
  double Adiantado() const;
  double Aplicado() const;

  TLabel* lbAdiantamentos = nullptr;  // "A&diantamentos Contrato Câmbio", the advances grid's title
  TPanel* pnlAdiantamento = nullptr;
  TSpeedButton* btnIncluirAdiantamentoContrato = nullptr;
  TSpeedButton* btnExcluirAdiantamentoContrato = nullptr;
  TSpeedButton* btnAlteraAdiantamentoContrato = nullptr;
  TcxGrid* cxGridAdiantamento = nullptr;
  TcxGridDBTableView* DTVAdiantamento = nullptr;
  TcxGridDBColumn* DTVAdiantamentoDATA_MOVIMENTO = nullptr;
  TcxGridDBColumn* DTVAdiantamentoCODIGO_BANCO = nullptr;
  TcxGridDBColumn* DTVAdiantamentoNOME_BANCO = nullptr;
  TcxGridDBColumn* DTVAdiantamentoNUMERO_CONTRATO = nullptr;
  TcxGridDBColumn* DTVAdiantamentoVALOR = nullptr;
  TcxGridDBColumn* DTVAdiantamentoOBSERVACAO = nullptr;
  TLabel* lbAplicacoes = nullptr;  // "&Aplicações Contrato Câmbio", the applications grid's title
  TPanel* pnlAplicacao = nullptr;
  TSpeedButton* btnIncluirAplicacoesContrato = nullptr;
  TSpeedButton* btnExcluirAplicacoesContrato = nullptr;
  TSpeedButton* btnAlterarAplicacoesContrato = nullptr;
  TcxGrid* cxGridAplicacao = nullptr;
  TcxGridDBTableView* DTVAplicacao = nullptr;
  TcxGridDBColumn* DTVAplicacaoDATA_MOVIMENTO = nullptr;
  TcxGridDBColumn* DTVAplicacaoCODIGO_BANCO = nullptr;
  TcxGridDBColumn* DTVAplicacaoNOME_BANCO = nullptr;
  TcxGridDBColumn* DTVAplicacaoNUMERO_CONTRATO = nullptr;
  TcxGridDBColumn* DTVAplicacaoVALOR_TAXA = nullptr;
  TcxGridDBColumn* DTVAplicacaoVALOR = nullptr;
  TcxGridDBColumn* DTVAplicacaoVALOR_REAIS = nullptr;
  TcxGridDBColumn* DTVAplicacaoOBSERVACAO = nullptr;

  TQuery* Q_Adiantamento = nullptr;
  TUpdateSQL* Upd_Adiantamento = nullptr;
  TDataSource* DS_Adiantamento = nullptr;
  TQuery* Q_Aplicacao = nullptr;
  TUpdateSQL* Upd_Aplicacao = nullptr;
  TDataSource* DS_Aplicacao = nullptr;

  void Q_AdiantamentoAfterOpen(TDataSet* DataSet);
  void Q_AdiantamentoAfterInsert(TDataSet* DataSet);
  void Q_AdiantamentoBeforePost(TDataSet* DataSet);
  void Q_AdiantamentoAfterPost(TDataSet* DataSet);
  void Q_AdiantamentoAfterDelete(TDataSet* DataSet);
  void Q_AplicacaoAfterOpen(TDataSet* DataSet);
  void Q_AplicacaoAfterInsert(TDataSet* DataSet);
  void Q_AplicacaoBeforePost(TDataSet* DataSet);
  void Q_AplicacaoAfterPost(TDataSet* DataSet);
  void Q_AplicacaoAfterDelete(TDataSet* DataSet);
  void DTVAdiantamentoCODIGO_BANCOPropertiesButtonClick(TObject* Sender, int AButtonIndex);
  void DTVAdiantamentoCODIGO_BANCOPropertiesValidate(TObject* Sender, Variant& DisplayValue,
                                                     std::string& ErrorText, bool& Error);
  void DTVAdiantamentoNUMERO_CONTRATOPropertiesButtonClick(TObject* Sender, int AButtonIndex);
  void DTVAplicacaoCODIGO_BANCOPropertiesButtonClick(TObject* Sender, int AButtonIndex);
  void DTVAplicacaoCODIGO_BANCOPropertiesValidate(TObject* Sender, Variant& DisplayValue,
                                                  std::string& ErrorText, bool& Error);
  void DTVAplicacaoNUMERO_CONTRATOPropertiesButtonClick(TObject* Sender, int AButtonIndex);
  void DTVAplicacaoNUMERO_CONTRATOPropertiesValidate(TObject* Sender, Variant& DisplayValue,
                                                     std::string& ErrorText, bool& Error);
  void DTVAplicacaoVALORPropertiesValidate(TObject* Sender, Variant& DisplayValue, std::string& ErrorText,
                                           bool& Error);
  void DTVAdiantamentoKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void DTVAplicacaoKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void btnIncluirAdiantamentoContratoClick(TObject* Sender);
  void btnExcluirAdiantamentoContratoClick(TObject* Sender);
  void btnAlteraAdiantamentoContratoClick(TObject* Sender);
  void btnIncluirAplicacoesContratoClick(TObject* Sender);
  void btnExcluirAplicacoesContratoClick(TObject* Sender);
  void btnAlterarAplicacoesContratoClick(TObject* Sender);
  // Action 0 new, 1 change, 2 delete, through the movement window on this invoice.
  void AbreMovimentoContratoCambio(int Acao, bool Adiantamento, TQuery* Query);

 private:
  void IncluiMovimento(bool Adiantamento, TQuery* Query);
  void AlteraMovimento(bool Adiantamento, TQuery* Query);
  void ExcluiMovimento(bool Adiantamento, TQuery* Query);
  void BancoEscolhido(TQuery* Query, const Variant& Codigo);
  void ContratoClick(TQuery* Query, bool Aplicacao);
  void AntesDeGravarMovimento(TQuery* Query, bool Aplicacao);
  void MovimentoGravado(TQuery* Query);
  void NovoMovimento(TDataSet* DataSet, bool Adiantamento);
  Variant EmpresaDaOrdem() const;

  InvoiceJanela& janela;
};
