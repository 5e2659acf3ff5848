#pragma once
// The container window's tab "Exportação Indireta": the mark and supplier on the container
// row, and the incoming notes it references, each written right after its post or delete.
#include "export_orders/container/ContainerAbas.h"
#include <cstdint>

#include "platform/data/bde.h"
#include "platform/ui/controls.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/stdctrls.h"


struct TAbaExportIndireta {
  explicit TAbaExportIndireta(ContainerJanela& janela) : janela(janela) {}
  ContainerJanela& janela;

  TQuery* Q_ExportIndireta = nullptr;
  TUpdateSQL* Upd_ExportIndireta = nullptr;
  TDataSource* DS_ExportIndireta = nullptr;
  TDBCheckBox* DBCB_ExportacaoIndireta = nullptr;  // EXPORTACAO_INDIRETA
  TLabel* lbFornecedor = nullptr;
  TDBEdit* DBEditFornecedor = nullptr;  // CODIGO_FORNECEDOR_IND
  TSpeedButton* b_Fornecedor = nullptr;
  TDBText* DBFornecedor = nullptr;  // RAZAO_FORNECEDOR_IND
  TGroupBox* GB_NotasReferenciadas = nullptr;
  TSpeedButton* B_IncluiNota = nullptr;  // "Inclui Item"
  TSpeedButton* B_ExcluiNota = nullptr;  // "Exclui Item"
  TcxGrid* cxGrid3 = nullptr;
  TcxGridDBTableView* cxGrid3DBTableView1 = nullptr;
  TPopupMenu* PopupMenu4 = nullptr;  // the note grid
  TMenuItem* MenuItem4 = nullptr;    // "&Adiciona"
  TMenuItem* MenuItem5 = nullptr;    // "&Modifica", hidden
  TMenuItem* MenuItem6 = nullptr;    // "&Exclui"

  // The tab's rows, on the window's page TabSheet4.
  void Monta();
  // The bound controls take the container rows.
  void Liga(TDataSource* Container);
  // Show: the notes and the controls by the mark.
  void Abre();
  // After the base close: a marked container without notes keeps the window open.
  void Verifica();
  // The note group, its buttons and menu entries by the box; the supplier by the notes.
  void Controles(bool Marcado);
  // The supplier can change only while no note is referenced.
  void HabilitaFornecedor();
  void DBCB_ExportacaoIndiretaClick(TObject* Sender);
  void b_FornecedorClick(TObject* Sender);
  void DBEditFornecedorKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void DBEditFornecedorExit(TObject* Sender);
  void B_IncluiNotaClick(TObject* Sender);
  void B_ExcluiNotaClick(TObject* Sender);
  void Q_ExportIndiretaAfterInsert(TDataSet* DataSet);
  void Q_ExportIndiretaAfterPost(TDataSet* DataSet);
  void Q_ExportIndiretaAfterDelete(TDataSet* DataSet);
};
