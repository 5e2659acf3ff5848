#pragma once
// The direct purchase order detail: the record window on the list window's MainTable.
// Its header, condition and delivery controls edit the list window's current row; the
// items, their totals and the divergences receiving raised come from queries of its own
// on the second connection.
#include <functional>
#include <string>

#include "export_finance/compra_direta/OrdemCompraDiretaAba.h"
#include "export_finance/compra_direta/OrdemCompraDiretaDivergencias.h"
#include "export_finance/compra_direta/OrdemCompraDiretaEntrega.h"
#include "export_finance/compra_direta/OrdemCompraDiretaObservacao.h"
#include "framework/C_DetailGridXE.h"
#include "platform/ui/cxdbedit.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbctrls.h"

class TF_OrdemCompraDireta;

class TF_OrdemCompraDiretaDetalhe : public TCF_DetailGridXE, public OrdemCompraDiretaJanela {
  KORVA_CLASS(TF_OrdemCompraDiretaDetalhe)
 public:
  // AOwner is the list window, whose data sources the editors show.
  explicit TF_OrdemCompraDiretaDetalhe(TComponent* AOwner);

  // Toolbar
  TSpeedButton* B_FecharReabrir;

  // Header
  TLabel* lblEmpresa;
  TDBEdit* edtEmpresa;
  TLabel* lblFornecedor;
  TDBEdit* edtFornecedor;
  TSpeedButton* btnFornecedor;
  TDBEdit* edtRazaoSocialFornecedor;
  TLabel* lblCategoria;
  TDBEdit* edtCategoria;
  TSpeedButton* btnCategoria;
  TDBEdit* edtDescricaoCategoria;
  TLabel* lblEmissao;
  TcxDBDateEdit* edtEmissao;
  TLabel* lblFaturamento;
  TcxDBDateEdit* edtFaturamento;
  TLabel* lblMoeda;
  TDBEdit* edtMoeda;
  TSpeedButton* btnMoeda;
  TDBEdit* edtDescricaoMoeda;
  TLabel* lblTotal;
  TDBEdit* edtTotal;
  TDBCheckBox* DBCkB_Redespacho;
  TLabel* lblDestino;
  TDBEdit* edtDestino;

  // Right-hand panel
  TPanel* pnlOrdem;
  TLabel* lblNumeroOrdem;
  TDBText* txtNumeroOrdem;
  TLabel* lblSituacao;
  TDBText* txtSituacao;
  TLabel* lblOrigem;
  TDBText* txtOrigem;
  TLabel* lblOrdemVenda;
  TDBText* txtOrdemVenda;
  TImage* imgBRCFOOD;

  // Pages
  TPageControl* PageControl1;
  TTabSheet* tabItensComprados;
  TTabSheet* tabCondicoesComerciais;
  TTabSheet* tabEntrega;
  TTabSheet* tabObservacao;
  TTabSheet* tabOcorrenciasDivergencias;

  // "Itens Comprados"
  TcxGrid* cxGridItem;
  TcxGridDBTableView* cxGridItemDBTV;
  TSpeedButton* B_Adiciona;
  TSpeedButton* B_Altera;
  TSpeedButton* B_Exclui;
  TDBText* txtSubTotal;
  TDBText* txtValorFrete;
  TDBText* txtDesconto;
  TDBText* txtAcrescimo;
  TDBText* txtIPI;
  TDBText* txtST;
  TDBText* txtTotalCompra;

  // "Condições Comerciais"
  TLabel* lblPrazoPagamento;
  TcxDBLookupComboBox* cmbPrazoPagamento;
  TLabel* lblDesconto;
  TDBEdit* edtDesconto;
  TDBLookupComboBox* cmbTipoDesconto;
  TLabel* lblAcrescimo;
  TDBEdit* edtAcrescimo;
  TDBLookupComboBox* cmbTipoAcrescimo;
  TLabel* lblDescontoPrazo;
  TDBEdit* edtDescontoPrazo;
  TLabel* lblPercentualPrazo;
  TLabel* lblPrevisaoEntrega;
  TcxDBDateEdit* edtPrevisaoEntrega;
  TGroupBox* gbParcelas;
  TcxGrid* cxGridParcelas;
  TcxGridDBTableView* cxGridParcelasDBTV;
  TSpeedButton* btnAlteraParcela;
  TSpeedButton* btnGeraParcelas;
  TDataSource* DS_CondicaoPagamento;
  TPopupMenu* PopupMenu3;  // the instalment grid's menu
  TMenuItem* Adiciona3;    // regenerates, as btnGeraParcelas
  TMenuItem* Modifica3;    // changes the current instalment, as btnAlteraParcela

  // Queries
  TFDQuery* Q_ItemCompra;
  TDataSource* DS_ItemCompra;
  TFDQuery* Q_TipoAcrescimoDesconto;
  TDataSource* DS_TipoAcrescimoDesconto;
  TFDQuery* Q_FornecedorHomologBRC;    // the supplier's homologations, the latest first
  TFDQuery* Q_TipoMaterialHomologBRC;  // a material type within a homologation
  TFDQuery* Q_ListaCondicaoPagamento;  // the conditions offered to the order's supplier
  TDataSource* DS_ListaCondicaoPagamento;
  TFDQuery* Q_CondicaoPagamento;      // the order's instalments
  TFDQuery* Q_GeraParcelasPagamento;  // the block that generates them

  bool permiteAlteracao = false;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  // Unsaved changes: the closing question (Yes saves after the closing checks).
  void FormClose(TObject* Sender, TCloseAction& Action);
  void btnFornecedorClick(TObject* Sender);
  void btnCategoriaClick(TObject* Sender);
  void btnMoedaClick(TObject* Sender);
  void edtFornecedorExit(TObject* Sender);
  void edtCategoriaExit(TObject* Sender);
  // Fills the currency's description; an unknown currency refuses with its message.
  void edtMoedaExit(TObject* Sender);
  // F3 in a code editor clicks its lookup button.
  void edtFornecedorKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void edtCategoriaKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void edtMoedaKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void Q_ItemCompraAfterOpen(TDataSet* DataSet);
  void Q_ItemCompraAfterInsert(TDataSet* DataSet);
  // The traceability rules; a refused item stays in editing.
  void Q_ItemCompraBeforePost(TDataSet* DataSet);
  void edtDescontoExit(TObject* Sender);
  void edtAcrescimoExit(TObject* Sender);
  void cmbTipoDescontoExit(TObject* Sender);
  void cmbTipoAcrescimoExit(TObject* Sender);
  void PageControl1Change(TObject* Sender);
  void DBCkB_RedespachoClick(TObject* Sender);
  void B_NovoClick(TObject* Sender);
  void B_GravaClick(TObject* Sender);
  void B_FecharReabrirClick(TObject* Sender);
  void cmbPrazoPagamentoEnter(TObject* Sender);
  void cmbPrazoPagamentoCloseUp(TObject* Sender);
  void btnGeraParcelasClick(TObject* Sender);
  void btnAlteraParcelaClick(TObject* Sender);
  // The instalment grid's menu: only what the buttons beside it allow.
  void Adiciona3Click(TObject* Sender);
  void Modifica3Click(TObject* Sender);
  void Q_CondicaoPagamentoAfterOpen(TDataSet* DataSet);
  void Q_CondicaoPagamentoAfterPost(TDataSet* DataSet);
  void B_AdicionaClick(TObject* Sender);
  void B_AlteraClick(TObject* Sender);
  void B_ExcluiClick(TObject* Sender);

  // The tabs' parts, each on its page.
  OrdemCompraDiretaEntrega entrega{*this};
  OrdemCompraDiretaObservacao observacao{*this};
  OrdemCompraDiretaDivergencias divergencias{*this};

  // What the tabs are given.
  TComponent* Dono() override { return this; }
  TFDQuery* Ordem() const override { return MainTable; }
  TDataSource* FonteOrdem() override;
  bool EmEdicaoOrdem() const override;
  void Pesquisa(TSpeedButton* botao, TDBEdit* editor, const std::string& sql,
                const std::function<void()>& verifica) override;

  int ItensRastreados() const { return FItensRastreados; }
  void CalculaTotais();

 private:
  void HabilitaCamposOrdem();
  void AtualizaCorSituacao();
  void AbreCondicoesPagamento();
  void AbreParcelas();
  void GeraParcelas();
  // True when nothing is to be checked or every check passed; each failing check shows
  // its box.
  bool ValidaFechamento();
  bool PossuiAlcada();
  // Closing after the question; False when a closing check failed.
  bool Fecha();
  void Reabre();
  // 0 new item, 1 change the current one, 2 delete it.
  void OperacaoItem(TSpeedButton* Botao, int Operacao);

  TF_OrdemCompraDireta* lista_ = nullptr;  // the owner
  int FItensRastreados = -1;
  double condicaoPagamentoCompraOld = 0;
};
extern TF_OrdemCompraDiretaDetalhe* F_OrdemCompraDiretaDetalhe;
