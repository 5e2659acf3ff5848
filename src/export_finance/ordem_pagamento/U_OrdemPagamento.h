#pragma once
// The payment order list: the orders of one company, chosen in the combo. Its main query's
// current row is the order the detail window edits in place; saving there posts this row,
// which runs this window's checks and write statements.
#include "framework/C_EntryGrid5.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbctrls.h"

class TF_OrdemPagamento : public TF_EntryGrid5 {
  KORVA_CLASS(TF_OrdemPagamento)
 public:
  explicit TF_OrdemPagamento(TComponent* AOwner);

  TPanel* pnlFiltro;
  TLabel* lblEmpresa;
  TDBLookupComboBox* cmbEmpresa;
  TQuery* Q_Empresa;
  TDataSource* DS_Empresa;
  TcxGrid* cxGridPrincipal;
  TcxGridLevel* cxGridPrincipalLevel1;
  TcxGridDBBandedTableView* cxGridPrincipalDBBTV;
  TcxStyleRepository* Main_StyleRepository;
  TcxGridTableViewStyleSheet* Default;
  TcxGridBandedTableViewStyleSheet* Default2;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void Q_EmpresaAfterScroll(TDataSet* DataSet);
  void B_LocalizaClick(TObject* Sender);
  void B_NovoClick(TObject* Sender);
  void B_AlteraClick(TObject* Sender);
  void B_ExcluiClick(TObject* Sender);
  void cxGridPrincipalDBBTVCellDblClick(TcxCustomGridTableView* Sender,
                                        TcxGridTableDataCellViewInfo* ACellViewInfo, TMouseButton AButton,
                                        TShiftState AShift, bool& AHandled);
  void B_PrintClick(TObject* Sender);
  void MainTableAfterInsert(TDataSet* DataSet);
  void MainTableAfterOpen(TDataSet* DataSet);
  void MainTableBeforePost(TDataSet* DataSet);
};
extern TF_OrdemPagamento* F_OrdemPagamento;
