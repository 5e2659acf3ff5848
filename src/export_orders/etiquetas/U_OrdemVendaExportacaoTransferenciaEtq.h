#pragma once
// Moves boxes (KORVA_PCP.LOTE_ENTRADA) of the order being edited, the origin, to another
// export order: a number of labels or a net weight of a product, or the boxes ticked in the
// order window's label list (all moves of a run share one transaction), or boxes read one by
// one in the label reading window.
#include <string>

#include "framework/C_Form5.h"
#include "platform/data/bde.h"

class TF_OrdemVendaExportacaoTransferenciaEtq : public TF_Single_Form5 {
  KORVA_CLASS(TF_OrdemVendaExportacaoTransferenciaEtq)
 public:
  explicit TF_OrdemVendaExportacaoTransferenciaEtq(TComponent* AOwner);

  double QuantidadeCaixas = 0;
  double PesoCaixas = 0;
  double vIdOrdemVendaOrigem = 0;

  TLabel* Label1;
  TEdit* edtOrdemVenda;
  TSpeedButton* psqOrdemVenda;
  TLabel* lblOVDestino;
  TLabel* Label2;
  TEdit* edtProduto;
  TSpeedButton* psqProduto;
  TLabel* lblProduto;
  TRadioGroup* rgCriterio;
  TPanel* pnlQtdEtq;
  TEdit* edtQtdEtq;
  TPanel* pnlPesoEtq;
  TEdit* edtPesoEtq;
  TLabel* Label3;
  TSpeedButton* B_Transferencia;

  TQuery* Q_ExecutaTransferencia;
  TQuery* Q_VerificaTransfEmpresa;
  TQuery* Q_VerficaProdtoOVDestino;
  TQuery* Q_ValidaFormaPgtoOvDestino;
  TQuery* Q_ValidaValorAdiantamento;
  TQuery* Q_ValidaValorAdPago;

  void FormShow(TObject* Sender);
  void FormKeyPress(TObject* Sender, char32_t& Key);
  void rgCriterioClick(TObject* Sender);
  void edtOrdemVendaKeyPress(TObject* Sender, char32_t& Key);
  void edtQtdEtqKeyPress(TObject* Sender, char32_t& Key);
  void edtPesoEtqKeyPress(TObject* Sender, char32_t& Key);
  void edtOrdemVendaExit(TObject* Sender);
  void psqOrdemVendaClick(TObject* Sender);
  void edtOrdemVendaKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void edtProdutoExit(TObject* Sender);
  void psqProdutoClick(TObject* Sender);
  void edtProdutoKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void edtQtdEtqExit(TObject* Sender);
  void edtPesoEtqExit(TObject* Sender);
  void B_SairClick(TObject* Sender);
  void B_TransferenciaClick(TObject* Sender);

 private:
  // The destination and product checks of a run; false after their warning.
  bool Valida(double& Destino);
  // The walk of criteria 0 to 2 inside the run's transaction.
  void Transfere(double Destino);
  bool EmpresaPermitida(double Destino, const Variant& Empresa);
  void Move(double Destino, const Variant& Lote);
};

extern TF_OrdemVendaExportacaoTransferenciaEtq* F_OrdemVendaExportacaoTransferenciaEtq;
