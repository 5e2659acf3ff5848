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

  void FormShow(TObject* Sender);
  // Refuses (silent abort) a commitment the item's material does not allow.
  void dbEmpenhoExit(TObject* Sender);
  // Warns of an unknown or inactive cost object; the exit is not refused.
  void dbObjCustoExit(TObject* Sender);
  void B_NovoClick(TObject* Sender);

 private:
  TDataSet* Linha() const;
};
extern TF_OrdemCompraDiretaDetalheItemDistribuicao* F_OrdemCompraDiretaDetalheItemDistribuicao;
