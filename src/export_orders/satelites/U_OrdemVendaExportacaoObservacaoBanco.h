#pragma once
// The bank observations: reusable texts per bank for an order's banking instructions, one
// list for every bank, each row edited in the record window.
#include "framework/C_EntryGrid5.h"

class TF_OrdemVendaExportacaoObservacaoBanco : public TF_EntryGrid5 {
  KORVA_CLASS(TF_OrdemVendaExportacaoObservacaoBanco)
 public:
  explicit TF_OrdemVendaExportacaoObservacaoBanco(TComponent* AOwner);

  TDBGrid* DBGrid1;

  void FormCreate(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void FormShow(TObject* Sender);
  void B_NovoClick(TObject* Sender);
  void B_AlteraClick(TObject* Sender);
  void B_ExcluiClick(TObject* Sender);
  void MainTableAfterInsert(TDataSet* DataSet);
  void DBGrid1DblClick(TObject* Sender);
};

extern TF_OrdemVendaExportacaoObservacaoBanco* F_OrdemVendaExportacaoObservacaoBanco;
