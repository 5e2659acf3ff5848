#pragma once
// The direct purchase order's "Condições Comerciais" tab: the payment condition, discounts,
// additions, the delivery forecast and the instalments the condition generates.
#include "export_finance/compra_direta/OrdemCompraDiretaAba.h"
#include "platform/ui/cxdbedit.h"
#include "platform/ui/cxgrid.h"

struct OrdemCompraDiretaCondicoes {
  explicit OrdemCompraDiretaCondicoes(OrdemCompraDiretaJanela& janela) : janela(janela) {}
  // Builds the tab's rows on the window's page tabCondicoesComerciais.
  void Monta();
  // A closed order's conditions and instalments stay as they are.
  void Habilita(bool pode);
  // The conditions offered to the order's supplier, the order's own chosen, and its instalments.
  void AbreCondicoesPagamento();
  void AbreParcelas();
  // The instalments' total to the cent (0 without instalments).
  double TotalParcelas() const;
  // The show: the order's condition is the one a change is compared with.
  void LembraCondicao();
  // The discount and addition kinds' list read again.
  void AbreTipos();

  TLabel* lblPrazoPagamento = nullptr;
  TcxDBLookupComboBox* cmbPrazoPagamento = nullptr;
  TLabel* lblDesconto = nullptr;
  TDBEdit* edtDesconto = nullptr;
  TDBLookupComboBox* cmbTipoDesconto = nullptr;
  TLabel* lblAcrescimo = nullptr;
  TDBEdit* edtAcrescimo = nullptr;
  TDBLookupComboBox* cmbTipoAcrescimo = nullptr;
  TLabel* lblDescontoPrazo = nullptr;
  TDBEdit* edtDescontoPrazo = nullptr;
  TLabel* lblPercentualPrazo = nullptr;
  TLabel* lblPrevisaoEntrega = nullptr;
  TcxDBDateEdit* edtPrevisaoEntrega = nullptr;
  TGroupBox* gbParcelas = nullptr;
  TcxGrid* cxGridParcelas = nullptr;
  TcxGridDBTableView* cxGridParcelasDBTV = nullptr;
  TSpeedButton* btnAlteraParcela = nullptr;
  TSpeedButton* btnGeraParcelas = nullptr;
  TPopupMenu* PopupMenu3 = nullptr;  // the instalment grid's menu
  TMenuItem* Adiciona3 = nullptr;    // regenerates, as btnGeraParcelas
  TMenuItem* Modifica3 = nullptr;    // changes the current instalment, as btnAlteraParcela

  TFDQuery* Q_TipoAcrescimoDesconto = nullptr;
  TDataSource* DS_TipoAcrescimoDesconto = nullptr;
  TFDQuery* Q_ListaCondicaoPagamento = nullptr;  // the conditions offered to the order's supplier
  TDataSource* DS_ListaCondicaoPagamento = nullptr;
  TFDQuery* Q_CondicaoPagamento = nullptr;  // the order's instalments
  TDataSource* DS_CondicaoPagamento = nullptr;
  TFDQuery* Q_GeraParcelasPagamento = nullptr;  // the block that generates them

  void cmbPrazoPagamentoEnter(TObject* Sender);
  void cmbPrazoPagamentoCloseUp(TObject* Sender);
  // Leaving a discount or an addition reads the totals again.
  void ValorExit(TObject* Sender);
  void btnGeraParcelasClick(TObject* Sender);
  void btnAlteraParcelaClick(TObject* Sender);
  // The instalment grid's menu: only what the buttons beside it allow.
  void Adiciona3Click(TObject* Sender);
  void Modifica3Click(TObject* Sender);
  void Q_CondicaoPagamentoAfterOpen(TDataSet* DataSet);
  void Q_CondicaoPagamentoAfterPost(TDataSet* DataSet);

 private:
  void GeraParcelas();
  OrdemCompraDiretaJanela& janela;
  double condicaoPagamentoCompraOld = 0;
};
