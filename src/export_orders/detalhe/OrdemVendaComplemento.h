#pragma once
// The complement window of the export order: free-text addresses of the order, typed into
// the order row.
#include "framework/C_Form5.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/stdctrls.h"

class TF_OrdemVendaExportacaoComplemento : public TF_Single_Form5 {
  KORVA_CLASS(TF_OrdemVendaExportacaoComplemento)
 public:
  explicit TF_OrdemVendaExportacaoComplemento(TComponent* AOwner);

  TGroupBox* GroupBox2;  // importer
  TDBMemo* DBMemo2;
  TGroupBox* GroupBox1;  // notify party
  TDBMemo* DBMemo1;
  TGroupBox* GroupBox3;  // consignee
  TDBMemo* DBMemo3;

  // Binds the three memos to the order row.
  void LigaOrdem(TDataSource* Ordem);
};
extern TF_OrdemVendaExportacaoComplemento* F_OrdemVendaExportacaoComplemento;
