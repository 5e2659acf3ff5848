#pragma once
// The list window of the second family: a toolbar over the rows of MainTable, a query on
// the second connection; the descendant binds the buttons, reads the rights and opens it.
#include "framework/C_Global_FormXE.h"
#include "platform/data/firedac.h"
#include "platform/ui/cxedit.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dxprinting.h"

class TCF_EntryGridXE : public TCF_Global_FormXE {
  KORVA_CLASS(TCF_EntryGridXE)
 public:
  // The queries take Global_Library's connection when the holder exists.
  explicit TCF_EntryGridXE(TComponent* AOwner);

  TSpeedButton* btnNovo;
  TSpeedButton* btnAltera;
  TSpeedButton* btnExclui;
  TToolButton* Template_Separator2;
  TSpeedButton* btnLocaliza;
  TSpeedButton* btnPesquisa;
  TSpeedButton* btnFiltro;
  TSpeedButton* btnImprime;
  TToolButton* Template_Separator3;
  TSpeedButton* btnSair;
  TcxButton* cxButton1;
  TFDQuery* MainTable;
  TDataSource* dsMainTable;
  TFDQuery* qryEmpresa;
  TDataSource* dsEmpresa;
  TPopupMenu* Main_PopupMenu;  // attached to no control
  TMenuItem* Novo1;
  TMenuItem* Altera1;
  TMenuItem* Exclui1;
  TMenuItem* N3;
  TMenuItem* Localizar;
  TMenuItem* LimparFiltro;
  TMenuItem* N1;
  TMenuItem* Imprime1;
  TMenuItem* N2;
  TMenuItem* Sair1;
  // The grid printer; its preview opens maximized. A descendant's layout gives it its
  // report links.
  TdxComponentPrinter* PrintGrid;

  // Set only by descendants.
  bool notInsert = false;
  bool notUpdate = false;
  bool notDelete = false;

  void FormCreate(TObject* Sender);
  void MainTableAfterOpen(TDataSet* DataSet);
  void MainTableAfterPost(TDataSet* DataSet);
  void MainTableAfterDelete(TDataSet* DataSet);
  void Ativa_Desativa_Botoes();
  void btnSairClick(TObject* Sender);
  bool LocalizaFiltro();
};
