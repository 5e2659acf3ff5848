#pragma once
// The direct purchase order detail: the record window on the list window's MainTable.
// Its header, condition and delivery controls edit the list window's current row; the
// items, their totals and the divergences receiving raised come from queries of its own
// on the second connection.
#include <functional>
#include <string>

#include "export_finance/compra_direta/OrdemCompraDiretaAba.h"
#include "export_finance/compra_direta/OrdemCompraDiretaCondicoes.h"
#include "export_finance/compra_direta/OrdemCompraDiretaDivergencias.h"
#include "export_finance/compra_direta/OrdemCompraDiretaEntrega.h"
#include "export_finance/compra_direta/OrdemCompraDiretaItens.h"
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

  // Queries
  TFDQuery* Q_ItemCompra;
  TDataSource* DS_ItemCompra;
  TFDQuery* Q_FornecedorHomologBRC;    // the supplier's homologations, the latest first
  TFDQuery* Q_TipoMaterialHomologBRC;  // a material type within a homologation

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
  void PageControl1Change(TObject* Sender);
  void DBCkB_RedespachoClick(TObject* Sender);
  void B_NovoClick(TObject* Sender);
  void B_GravaClick(TObject* Sender);
  void B_FecharReabrirClick(TObject* Sender);

  // The tabs' parts, each on its page.
  OrdemCompraDiretaItens itens{*this};
  OrdemCompraDiretaCondicoes condicoes{*this};
  OrdemCompraDiretaEntrega entrega{*this};
  OrdemCompraDiretaObservacao observacao{*this};
  OrdemCompraDiretaDivergencias divergencias{*this};

  // What the tabs are given.
  TComponent* Dono() override { return this; }
  TFDQuery* Ordem() const override { return MainTable; }
  TDataSource* FonteOrdem() override;
  bool EmEdicaoOrdem() const override;
  void GravaOrdem() override { Grava(); }
  void AlteraOrdem() override { Altera(); }
  TFDQuery* Itens() override { return Q_ItemCompra; }
  void Pesquisa(TSpeedButton* botao, TDBEdit* editor, const std::string& sql,
                const std::function<void()>& verifica) override;

  int ItensRastreados() const { return FItensRastreados; }
  void CalculaTotais() override;

 private:
  void HabilitaCamposOrdem();
  void AtualizaCorSituacao();
  // True when nothing is to be checked or every check passed; each failing check shows
  // its box.
  bool ValidaFechamento();
  bool PossuiAlcada();
  // Closing after the question; False when a closing check failed.
  bool Fecha();
  void Reabre();

  TF_OrdemCompraDireta* lista_ = nullptr;  // the owner
  int FItensRastreados = -1;
};
extern TF_OrdemCompraDiretaDetalhe* F_OrdemCompraDiretaDetalhe;
