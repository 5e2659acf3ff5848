#pragma once
// The tabs "Financeiro" and "Ordens Pagamento": what was expected and received for the order,
// the exchange contracts applied to its invoices and its payment orders, all read-only.
#include <cstdint>
#include <string>

#include "export_orders/detalhe/OrdemVendaAba.h"
#include "platform/ui/controls.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/stdctrls.h"

struct OrdemVendaFinanceiro {
  explicit OrdemVendaFinanceiro(OrdemVendaJanela& janela) : janela(janela) {}
  // The queries and handlers, the two boxes of "Financeiro"; the banded grid and the
  // summary panel of "Ordens Pagamento".
  void Monta();

  TLabel* lbSaldoAplicacaoContrato = nullptr;
  TcxGrid* cxGridOrdensPagamento = nullptr;
  TcxGridDBBandedTableView* cxGridOrdensPagamentoDBBandedTableView1 = nullptr;
  TcxGridDBBandedColumn* cxGridOrdensPagamentoDBBandedTableView1NUMERO_CONTA = nullptr;
  TPanel* pnlResumoFinanceiroOP = nullptr;
  TQuery* Q_ContratoCambio = nullptr;
  TQuery* Q_ResumoFinanceiro = nullptr;
  TQuery* Q_OrdensPagamento = nullptr;
  TDataSource* DS_OrdensPagamento = nullptr;
  TDataSource* DS_ContratoCambio = nullptr;
  TDataSource* DS_ResumoFinanceiro = nullptr;
  TGroupBox* gbContratoCambio = nullptr;  // "Contratos de Câmbio Vinculados"
  TcxGrid* cxGridContratoCambio = nullptr;
  TcxGridDBTableView* DTVContratoCambio = nullptr;
  TcxGridDBColumn* DTVContratoCambioNUMERO_CONTRATO = nullptr;
  TcxGridDBColumn* DTVContratoCambioVALOR = nullptr;
  TcxGridDBColumn* DTVContratoCambioVALOR_ORIGINAL = nullptr;  // its footer sums VALOR_REAIS
  TLabel* lbTotalVinculado = nullptr;
  TDBText* dbtTotalVinculado = nullptr;     // VALOR_TOTAL_APLICADO
  TLabel* lbSaldoContrato = nullptr;        // beside lbSaldoAplicacaoContrato
  TGroupBox* gbResumoFinanceiro = nullptr;  // "Resumo Financeiro"
  TLabel* lbPrevisto = nullptr;
  TLabel* lbRecebido = nullptr;
  TLabel* lbValorEstimadoPrevisto = nullptr;
  TLabel* lbAdtoPrevisto = nullptr;
  TLabel* lbSaldoPrevisto = nullptr;
  TLabel* lbAdtoRecebido = nullptr;
  TLabel* lbSaldoRecebido = nullptr;
  TDBText* dbtValorEstimadoPrevisto = nullptr;
  TDBText* dbtAdtoPrevisto = nullptr;
  TDBText* dbtSaldoPrevisto = nullptr;
  TDBText* dbtAdtoRecebido = nullptr;
  TDBText* dbtSaldoRecebido = nullptr;
  TLabel* lbAdiantamentosOP = nullptr;  // the panel " Resumo Financeiro " of "Ordens Pagamento"
  TLabel* lbSaldoBalanceOP = nullptr;
  TLabel* lbDespesasOP = nullptr;
  TLabel* lbTotalLiquidoOP = nullptr;
  TDBText* dbtAdiantamentosOP = nullptr;
  TDBText* dbtSaldoBalanceOP = nullptr;
  TDBText* dbtDespesasOP = nullptr;
  TDBText* dbtTotalLiquidoOP = nullptr;
  void Q_ResumoFinanceiroAfterOpen(TDataSet* DataSet);
  void Q_ContratoCambioAfterOpen(TDataSet* DataSet);
  void Q_OrdensPagamentoAfterOpen(TDataSet* DataSet);

 private:
  OrdemVendaJanela& janela;
};
