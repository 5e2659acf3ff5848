#pragma once
// One line of a direct-application item's financial distribution: its value, commitment and
// cost object, with how much of the item is already distributed and how much is left. The
// item window makes this window, binds its controls and opens it on its line query.
#include "framework/C_DetailGridXE.h"
#include "platform/ui/dbctrls.h"

class TF_OrdemCompraDiretaDetalheItemDistribuicao : public TCF_DetailGridXE {
  KORVA_CLASS(TF_OrdemCompraDiretaDetalheItemDistribuicao)
 public:
  explicit TF_OrdemCompraDiretaDetalheItemDistribuicao(TComponent* AOwner);
  ~TF_OrdemCompraDiretaDetalheItemDistribuicao() override;

  int plano_contas_unificado = 0;  // 1: unified chart of accounts
  int Empresa = 0;                 // the order list's company

  TGroupBox* gbDestino;
  TLabel* Label4;
  TDBEdit* dbValor;
  TDBEdit* dbEmpenho;
  TSpeedButton* b_Empenho;
  TDBText* dbLbl_Empenho;
  TDBEdit* dbObjCusto;
  TSpeedButton* b_ObjCusto;
  TDBText* dbLbl_Objeto;
  TDBText* dbLbl_Distribuido;
  TDBText* dbLbl_ADistribuir;

  // The ledger accounts of a commitment in the company's chart (or its head office's), with
  // how many cost objects each allows and the single one when there is exactly one.
  TFDQuery* Q_ContaContabil;

  void FormShow(TObject* Sender);
  // Reopens Q_ContaContabil for the commitment and locks the cost object as the account
  // asks: its single cost object filled in, free, or cleared.
  void verifica_conta_contabil(double codigo_empenho);
  // Refuses (silent abort) a commitment the item does not allow.
  void dbEmpenhoExit(TObject* Sender);
  void dbEmpenhoKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void b_EmpenhoClick(TObject* Sender);
  // Warns of an unknown or inactive cost object; the exit is not refused.
  void dbObjCustoExit(TObject* Sender);
  void dbObjCustoKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void b_ObjCustoClick(TObject* Sender);
  void B_NovoClick(TObject* Sender);

 private:
  TDataSet* Linha() const;
  // "E": the item goes to stock; anything else is a direct application.
  std::string AplicacaoItem() const;
  std::string CodigoMaterial() const;
};
extern TF_OrdemCompraDiretaDetalheItemDistribuicao* F_OrdemCompraDiretaDetalheItemDistribuicao;
