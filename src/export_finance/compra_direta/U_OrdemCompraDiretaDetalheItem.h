#pragma once
// The item window of a direct purchase order: one row of the order detail's item query
// (material, application, quantity, values and taxes) and, for a direct-application item,
// its financial distribution, whose stored lines must add up to the item's total before
// the window saves or closes.
#include "framework/C_DetailGridXE.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbctrls.h"

class TF_OrdemCompraDiretaDetalheItem : public TCF_DetailGridXE {
  KORVA_CLASS(TF_OrdemCompraDiretaDetalheItem)
 public:
  // AOwner is the order detail window, whose item query the window edits.
  explicit TF_OrdemCompraDiretaDetalheItem(TComponent* AOwner);
  ~TF_OrdemCompraDiretaDetalheItem() override;

  TPanel* pnlItem;
  TDBRadioGroup* rgAplicacao;
  TDBEdit* edtMaterial;
  TSpeedButton* btnMaterial;
  TDBText* txtMaterial;
  TDBEdit* edtQuantidade;
  TDBText* txtUnidade;
  TDBEdit* edtValorUnitario;
  TDBEdit* edtIPI;
  TDBLookupComboBox* cmbTipo;
  TDBEdit* edtST;
  TDBEdit* edtAcrescimo;
  TDBEdit* edtDesconto;
  TDBText* txtTotal;

  TGroupBox* gbDistribuicao;
  TEdit* edtTabelaDistribuicao;
  TSpeedButton* btnTabelaDistribuicao;
  TSpeedButton* btnGerarDistribuicao;
  TLabel* txtTabelaDistribuicao;
  TcxGrid* cxGridDistribuicao;
  TcxGridDBTableView* cxGridDistribuicaoDBTV;
  TSpeedButton* B_Adiciona;
  TSpeedButton* B_Altera;
  TSpeedButton* B_Exclui;

  TFDQuery* Q_TipoAcrescimoDesconto;
  TDataSource* DS_TipoAcrescimoDesconto;
  TFDQuery* Q_Distrib;
  TDataSource* DS_Distrib;
  TFDQuery* Q_TotalDistrib;
  TDataSource* DS_TotalDistrib;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void B_NovoClick(TObject* Sender);
  void B_GravaClick(TObject* Sender);
  void btnMaterialClick(TObject* Sender);
  void edtMaterialKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  // Fills the material's name, unit and traceability type; an unknown one refuses the exit.
  void edtMaterialExit(TObject* Sender);
  void rgAplicacaoExit(TObject* Sender);
  void ValorAlterado(TObject* Sender);  // the exits of the value fields and the IPI type
  void Q_DistribAfterOpen(TDataSet* DataSet);
  void Q_DistribBeforeInsert(TDataSet* DataSet);
  void Q_DistribAfterInsert(TDataSet* DataSet);
  void Q_DistribBeforeEdit(TDataSet* DataSet);
  void Q_DistribBeforePost(TDataSet* DataSet);
  void Q_TotalDistribAfterOpen(TDataSet* DataSet);
  void btnTabelaDistribuicaoClick(TObject* Sender);
  void edtTabelaDistribuicaoKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  // Shows the apportionment table's description; refuses nothing.
  void edtTabelaDistribuicaoExit(TObject* Sender);
  // Makes the item's lines from the apportionment table, after asking.
  void btnGerarDistribuicaoClick(TObject* Sender);
  void B_AdicionaClick(TObject* Sender);
  void B_AlteraClick(TObject* Sender);
  void B_ExcluiClick(TObject* Sender);

  void CalculaValoresItem();
  // True when the item may be saved or closed: a direct-application item's stored lines add
  // up to its total. Any other item loses its lines here, committed.
  bool ValidaDistribuicao();

  int TamanhoOriginalTela() const { return tamanhoOriginalTela; }
  int TamanhoOriginalGrupoDistribuicao() const { return tamanhoOriginalGrupoDistribuicao; }

 private:
  void AtualizaTotalDistribuicao();
  void ConfiguraDistribuicao();
  void LiberaJanelaLinhas();
  void OperacaoLinha(TSpeedButton* Botao, bool Nova);
  void HabilitaCamposItem();
  bool EmEdicaoItem() const;
  bool PermiteAlteracao() const;
  // The stored item's application: "A" keeps its lines until the user saves it otherwise.
  std::string AplicacaoGravada() const;
  void ExcluiDistribuicao();
  std::string RestricaoCompraDireta() const;

  int tamanhoOriginalTela = 0;
  int tamanhoOriginalGrupoDistribuicao = 0;
  double Valor_Antigo_Distrib = 0;
  bool excluiAoFechar_ = false;  // the lines of a stored direct item wait for the question
};
extern TF_OrdemCompraDiretaDetalheItem* F_OrdemCompraDiretaDetalheItem;
