#pragma once
// The shipping criteria of one container item: windows of production dates, each with a
// quantity of the item, and three shipping flags of the item row. The item is always the
// current row of the container window's item list; the item window creates this window for
// each use. Criteria are written as they are posted, deleted or copied.
#include <string>

#include "framework/C_Form5.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbctrls.h"

class TF_OrdemVendaExportacaoCriterioExpedicaoContainer : public TF_Single_Form5 {
  KORVA_CLASS(TF_OrdemVendaExportacaoCriterioExpedicaoContainer)
 public:
  explicit TF_OrdemVendaExportacaoCriterioExpedicaoContainer(TComponent* AOwner);
  ~TF_OrdemVendaExportacaoCriterioExpedicaoContainer() override;

  TDBCheckBox* DBCheckBox1;  // PERMITE_CARREGAR_PRODUCAO_DIA of the item row
  TDBCheckBox* DBCheckBox2;  // DESATIVAR_CONTRATO
  TDBCheckBox* DBCheckBox3;  // DESATIVAR_TOLERANCIA_EXPEDICAO
  TQuery* Q_CriterioExpedicao;
  TUpdateSQL* Upd_CriterioExpedicao;
  TDataSource* DS_CriterioExpedicao;
  TQuery* Q_Produtos;
  TUpdateSQL* Upd_Produtos;  // no statements: the product list is never written
  TDataSource* DS_Produtos;
  TSpeedButton* b_adiciona;  // "Inclui Item"
  TSpeedButton* b_exclui;    // "Exclui Item"
  TcxGrid* cxGrid1;
  TcxGridDBTableView* cxGrid1DBTableView1;
  TGroupBox* GroupBox1;  // "Produtos do Container"
  TcxGrid* cxGrid2;
  TcxGridDBTableView* cxGrid2DBTableView1;
  TcxGridDBColumn* cxGrid2DBTableView1ALTERAR;
  TMenuItem* Adiciona1;  // of the inherited PopupMenu3: no action
  TMenuItem* Exclui1;

  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void b_adicionaClick(TObject* Sender);
  void b_excluiClick(TObject* Sender);
  void Q_CriterioExpedicaoAfterInsert(TDataSet* DataSet);
  void Q_CriterioExpedicaoBeforePost(TDataSet* DataSet);
  void Q_CriterioExpedicaoAfterPost(TDataSet* DataSet);
  void Q_CriterioExpedicaoAfterDelete(TDataSet* DataSet);
  void Q_CriterioExpedicaoAfterScroll(TDataSet* DataSet);
  void cxGrid2DBTableView1ALTERARPropertiesChange(TObject* Sender);
  void cxGrid2DBTableView1FocusedRecordChanged(TcxCustomGridTableView* Sender,
                                               TcxCustomGridRecord* APrevFocusedRecord,
                                               TcxCustomGridRecord* AFocusedRecord,
                                               bool ANewItemRecordFocusingChanged);

 private:
  // The container window's item list, on the item this window works on.
  TQuery* Item() const;
  // Closed without a current criterion; otherwise reopened for its dates and quantity.
  void AtualizaProdutos();
  // "Alterar" read-only on the item's own product.
  void TravaProprioItem();
};
extern TF_OrdemVendaExportacaoCriterioExpedicaoContainer* F_OrdemVendaExportacaoCriterioExpedicaoContainer;
