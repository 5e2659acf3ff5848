#pragma once
// One forecast expense of an invoice: its date, ledger account and value. The invoice
// window creates it for each use and releases it after.
#include "framework/C_DetailGrid5.h"
#include "platform/ui/cxdbedit.h"

class TF_OrdemVendaExportacaoDetalheInvoiceDespesasPrevisao : public TF_DetailGrid5 {
  KORVA_CLASS(TF_OrdemVendaExportacaoDetalheInvoiceDespesasPrevisao)
 public:
  explicit TF_OrdemVendaExportacaoDetalheInvoiceDespesasPrevisao(TComponent* AOwner);

  TLabel* lbNomeEmpresa;  // the export order list's company
  TPanel* Panel1;
  TLabel* lbEmpresa;
  TDBText* DBTextEmpresa;  // RAZAO_SOCIAL
  TLabel* lbDataPrevisao;
  TcxDBDateEdit* edtDataPrevisao;  // DATA_PREVISAO
  TLabel* lbContaContabil;
  TDBEdit* edtContaContabil;  // CONTA
  TSpeedButton* btnContaContabil;
  TDBEdit* edtDescContacontabil;  // DESCRICAO_CONTA_CONTABIL
  TLabel* lbValor;
  TDBEdit* edtValor;  // VALOR

  // Binds the controls to the forecast rows' data source.
  void LigaDespesas(TDataSource* Despesas);
  // Looks at the row without changing it.
  void SomenteLeitura();

  void edtContaContabilExit(TObject* Sender);
  void btnContaContabilClick(TObject* Sender);
  void FormShow(TObject* Sender);
};
