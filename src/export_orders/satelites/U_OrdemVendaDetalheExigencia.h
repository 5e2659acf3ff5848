#pragma once
// The requirement texts that the order header's requirement lookup offers: one list for
// all orders and companies, each row edited in the record window.
#include "framework/C_EntryGrid5.h"

class TF_OrdemVendaDetalheExigencia : public TF_EntryGrid5 {
  KORVA_CLASS(TF_OrdemVendaDetalheExigencia)
 public:
  explicit TF_OrdemVendaDetalheExigencia(TComponent* AOwner);

  TcxGrid* grdExigencia;
  TcxGridDBTableView* grdExigenciaDBTableView1;
  TcxGridLevel* grdExigenciaLevel1;

  void FormCreate(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void B_NovoClick(TObject* Sender);
  void B_AlteraClick(TObject* Sender);
  void B_ExcluiClick(TObject* Sender);
  void grdExigenciaDblClick(TObject* Sender);
  void MainTableAfterInsert(TDataSet* DataSet);
};

extern TF_OrdemVendaDetalheExigencia* F_OrdemVendaDetalheExigencia;
