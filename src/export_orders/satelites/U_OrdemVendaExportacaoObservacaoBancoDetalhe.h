#pragma once
// The record window of a bank observation: the bank, with its lookup, and the text, edited
// in the bank observation list's row.
#include <cstdint>

#include "framework/C_DetailGrid5.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/stdctrls.h"

class TF_OrdemVendaExportacaoObservacaoBancoDetalhe : public TF_DetailGrid5 {
  KORVA_CLASS(TF_OrdemVendaExportacaoObservacaoBancoDetalhe)
 public:
  explicit TF_OrdemVendaExportacaoObservacaoBancoDetalhe(TComponent* AOwner);

  TPanel* Panel1;
  TLabel* Label1;     // "Banco"
  TDBEdit* DBEdit16;  // CODIGO_BANCO
  TSpeedButton* b_banco;
  TDBText* DBText1;  // NOME_BANCO
  TLabel* Label2;    // "Observação"
  TDBMemo* DBMemo1;  // OBSERVACAO

  // Binds the controls to the list's data source.
  void Liga(TDataSource* Lista);

  void b_bancoClick(TObject* Sender);
  void DBEdit16Exit(TObject* Sender);
  void DBEdit16KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);

 private:
  TDataSet* Linha() const;
};

extern TF_OrdemVendaExportacaoObservacaoBancoDetalhe* F_OrdemVendaExportacaoObservacaoBancoDetalhe;
