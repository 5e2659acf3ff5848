#pragma once
// The record window of a requirement text: its code and the text, edited in the
// requirements list's row.
#include "framework/C_DetailGrid5.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/stdctrls.h"

class TF_OrdemVendaDetalheExigenciaDetalhe : public TF_DetailGrid5 {
  KORVA_CLASS(TF_OrdemVendaDetalheExigenciaDetalhe)
 public:
  explicit TF_OrdemVendaDetalheExigenciaDetalhe(TComponent* AOwner);

  TPanel* Panel1;
  TLabel* Label1;  // "Código"
  TDBText* DBText1;
  TLabel* Label2;  // "Observação"
  TDBMemo* DBMemo1;

  // Binds the controls to the list's data source.
  void Liga(TDataSource* Lista);
};

extern TF_OrdemVendaDetalheExigenciaDetalhe* F_OrdemVendaDetalheExigenciaDetalhe;
