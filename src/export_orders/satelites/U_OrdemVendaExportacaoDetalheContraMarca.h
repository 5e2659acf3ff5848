#pragma once
// The counter-mark editor: edits the current row of the order window's counter-mark query
// (its MainTable), the mark's name and, for each item of the order, whether it belongs to
// the mark and with what quantity. One instance lives with the order window.
#include "framework/C_DetailGrid5.h"
#include "platform/ui/cxgrid.h"

class TF_OrdemVendaExportacaoDetalheContraMarca : public TF_DetailGrid5 {
  KORVA_CLASS(TF_OrdemVendaExportacaoDetalheContraMarca)
 public:
  explicit TF_OrdemVendaExportacaoDetalheContraMarca(TComponent* AOwner);

  TLabel* lblContraMarca;
  TDBEdit* edtContraMarca;  // CONTRA_MARCA of the order window's counter-mark row
  TGroupBox* gbItens;       // "Itens"
  TcxGrid* cxGrid1;
  TcxGridDBBandedTableView* grdContraMarca;
  TcxGridDBBandedColumn* grdContraMarcaColumn5;  // "Habilitar" (SELECIONADO)
  TcxGridDBBandedColumn* grdContraMarcaCODIGO_PRODUTO;
  TcxGridDBBandedColumn* grdContraMarcaDESCRICAO_PRODUTO;
  TcxGridDBBandedColumn* grdContraMarcaDESC_TIPO_UNIDADE;
  TcxGridDBBandedColumn* grdContraMarcaQUANTIDADE;  // captioned by the unit of the items

  TQuery* Q_ContraMarcaItem;
  TUpdateSQL* upd_ContraMarcaItem;
  TDataSource* DS_ContraMarcaItem;

  // Binds the name edit to the order window's counter-mark row.
  void LigaContraMarca(TDataSource* ContraMarca);
  // Fills the item list from the order's items.
  void MontaItensContraMarca();

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void grdContraMarcaColumn5PropertiesChange(TObject* Sender);
  void Q_ContraMarcaItemAfterInsert(TDataSet* DataSet);
  void Q_ContraMarcaItemAfterOpen(TDataSet* DataSet);

  // Deletes the counter-mark of the current row after the delete question; its items go
  // with it, in the delete's transaction.
  void ExcluiContraMarca(TQuery*& MTable);
  // Whether the mark being edited is a new one.
  bool EhNovo() const { return MainTable != nullptr && MainTable->State() == dsInsert; }
  // What the order's counter-mark items of a product code hold, except one item (0: none).
  static double QuantidadeAtribuida(const Variant& IdOrdemVenda, const std::string& CodigoProduto,
                                    double IdExceto);

 private:
  // The name is fixed while a changed mark keeps a ticked item.
  void AjustaNomeContraMarca();
  Variant IdExcluindo;
};
extern TF_OrdemVendaExportacaoDetalheContraMarca* F_OrdemVendaExportacaoDetalheContraMarca;
