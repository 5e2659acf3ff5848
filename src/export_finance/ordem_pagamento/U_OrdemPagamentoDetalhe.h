#pragma once
// The payment order record window: edits the list's current row in place (every header
// control is bound to F_OrdemPagamento->DS_MainTable) and owns the order's item and
// movement queries. Financial control (the company's ATIVA_CONTROLE_FINANCEIRO_OP) shows
// the current account and the expenses tab.
#include <string>

#include "framework/C_DetailGrid5.h"
#include "platform/ui/cxdbedit.h"
#include "platform/ui/cxgrid.h"

class TF_OrdemPagamentoDetalhe : public TF_DetailGrid5 {
  KORVA_CLASS(TF_OrdemPagamentoDetalhe)
 public:
  // AOwner is the list window, whose data source the header controls show.
  explicit TF_OrdemPagamentoDetalhe(TComponent* AOwner);

  bool vAtivaControleFinanceiroNaOrdemPagamento = false;
  int nUtilizaEmpresaLocal = 0;
  bool PesquisarConta = false;

  TPanel* pnlDados;
  TLabel* lblNumero;
  TDBEdit* edtNumero;
  TLabel* lblData;
  TcxDBDateEdit* edtData;
  TLabel* lblBancoRecebedor;
  TDBEdit* edtBancoRecebedor;
  TSpeedButton* btnBancoRecebedor;
  TDBText* txtBancoRecebedor;
  TPanel* pnlContaCorrente;
  TLabel* lblContaCorrente;
  TDBEdit* edtContaCorente;
  TSpeedButton* btnContaCorrente;
  TDBText* txtContaCorrente;
  TLabel* lblMoeda;
  TDBEdit* edtMoeda;
  TSpeedButton* btnMoeda;
  TDBText* txtMoeda;
  TLabel* lblValor;
  TDBEdit* edtValor;
  TGroupBox* gbValores;
  TDBText* txtTotal;
  TDBText* txtVinculado;
  TDBText* txtSaldo;
  TPageControl* pgItensOrdemPagamento;
  TTabSheet* tabItensVinculados;
  TTabSheet* tabDespesasFinanceiras;
  TSpeedButton* B_Adiciona;
  TSpeedButton* B_Altera;
  TSpeedButton* B_Exclui;
  TcxGrid* cxGridItem;
  TcxGridDBTableView* cxGridItemDBTV;
  TSpeedButton* B_Adiciona_Despesa;
  TSpeedButton* B_Altera_Despesa;
  TSpeedButton* B_Exclui_Despesa;
  TcxGrid* grd_OrdemPagamentoMovimento;
  TcxGridDBTableView* view_OrdemPagamentoMovimento;

  TQuery* Q_OrdemPagamentoItem;
  TUpdateSQL* UPD_OrdemPagamentoItem;
  TDataSource* DS_OrdemPagamentoItem;
  TQuery* Q_OrdemPagamentoMovimento;
  TUpdateSQL* UPD_OrdemPagamentoMovimento;
  TDataSource* DS_OrdemPagamentoMovimento;
  TQuery* Q_ValidaOrdemVenda;

  void FormCreate(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void FormShow(TObject* Sender);
  void btnBancoRecebedorClick(TObject* Sender);
  void btnMoedaClick(TObject* Sender);
  void edtBancoRecebedorExit(TObject* Sender);
  void edtMoedaExit(TObject* Sender);
  void edtBancoRecebedorKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void edtContaCorenteChange(TObject* Sender);
  void edtContaCorenteExit(TObject* Sender);
  void btnContaCorrenteClick(TObject* Sender);
  void edtContaCorenteKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void edtValorExit(TObject* Sender);
  void B_AdicionaClick(TObject* Sender);
  void B_AlteraClick(TObject* Sender);
  void B_ExcluiClick(TObject* Sender);
  void cxGridItemDBTVCellDblClick(TcxCustomGridTableView* Sender, TcxGridTableDataCellViewInfo* ACellViewInfo,
                                  TMouseButton AButton, TShiftState AShift, bool& AHandled);
  void B_Adiciona_DespesaClick(TObject* Sender);
  void B_Altera_DespesaClick(TObject* Sender);
  void B_Exclui_DespesaClick(TObject* Sender);
  void view_OrdemPagamentoMovimentoCellDblClick(TcxCustomGridTableView* Sender,
                                                TcxGridTableDataCellViewInfo* ACellViewInfo,
                                                TMouseButton AButton, TShiftState AShift, bool& AHandled);
  void Q_OrdemPagamentoItemAfterOpen(TDataSet* DataSet);
  void Q_OrdemPagamentoItemAfterInsert(TDataSet* DataSet);
  void Q_OrdemPagamentoItemBeforePost(TDataSet* DataSet);
  void Q_OrdemPagamentoItemAfterPost(TDataSet* DataSet);
  void Q_OrdemPagamentoItemBeforeDelete(TDataSet* DataSet);
  void Q_OrdemPagamentoMovimentoAfterOpen(TDataSet* DataSet);
  void Q_OrdemPagamentoMovimentoAfterInsert(TDataSet* DataSet);
  void Q_OrdemPagamentoMovimentoBeforePost(TDataSet* DataSet);

  // The totals of the order from its stored items (written only while it is edited).
  void AtualizaValorVinculado();
  // The header lock: read-only with the button-face colour while the order has items.
  void HabilitaCamposOrdemPagamento();

 private:
  TDataSet* Ordem() const;
  bool OrdemEmEdicao() const;
  Variant PesquisaContaCorrente(int ResultField);
  void LimpaContaCorrente();
  // The account condition of the count and the search, with nUtilizaEmpresaLocal 1.
  std::string CondicaoEmpresa() const;
  void PreencheConta(const Variant& sequencial);
  // Add and Change of items (Novo true: Add) and of movements.
  void OperacaoItem(bool Novo);
  void OperacaoMovimento(bool Novo);
  // Saves the order's row when it is edited (inserted too, with Inserido) and puts it back
  // into editing.
  void GravaCabecalho(bool Inserido);
};
extern TF_OrdemPagamentoDetalhe* F_OrdemPagamentoDetalhe;

// What the item and movement windows share: the sales orders of the current company and
// its branches, their search in the payment order's currency and the invoice search. The
// numbers in these texts are read from the database, never typed text.
namespace ordem_pagamento {

// A whole number as SQL text.
std::string Numero(double valor);
// "OV.CODIGO_EMPRESA IN (...)": the current company of the list and its branches.
std::string CondicaoEmpresaOuFilial();
// The sales order search; the chosen code or Null.
Variant PesquisaOrdemVenda();
// The invoice search of a sales order; the chosen key or Null.
Variant PesquisaInvoice(double idOrdemVenda);
// The payment order being edited (the list's current row).
TDataSet* OrdemAtual();

}  // namespace ordem_pagamento
