#pragma once
// The list window of the first family: a toolbar over the rows of MainTable. The list
// owns its rows; its record window (TF_DetailGrid5) edits MainTable's current row, and
// MainTable's update object and handlers (set by the descendant) write the table.
#include <string>

#include "framework/C_Global_Form5.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/dialogs.h"

class TF_FiltroGlobal2;

// Set when the first list window is created.
extern bool JanelaListaCriada;
// The name of the list window shown last.
extern std::string UltimaJanelaLista;

class TF_EntryGrid5 : public TForm {
  KORVA_CLASS(TF_EntryGrid5)
 public:
  // Builds the layout. The window's Name is set by the concrete window's layout.
  explicit TF_EntryGrid5(TComponent* AOwner);

  TPanel* Template_Panel1;
  TPanel* Panel_ToolBar;
  TToolBar* ToolBar1;
  TSpeedButton* B_Novo;
  TSpeedButton* B_Altera;
  TSpeedButton* B_Exclui;
  TToolButton* Template_Separator1;
  TSpeedButton* B_Localiza;
  TSpeedButton* B_Pesquisa_Principal;
  TSpeedButton* B_Filtro;
  TToolButton* Template_Separator2;
  TSpeedButton* B_Print;
  TToolButton* Template_Separator3;
  TSpeedButton* B_Sair;
  TPopupMenu* PopupMenu1;
  TMenuItem* Novo1;
  TMenuItem* Altera1;
  TMenuItem* Exclui1;
  TMenuItem* N1;
  TMenuItem* Filtro1;
  TMenuItem* Imprime1;
  TMenuItem* N2;
  TMenuItem* Sair1;
  TQuery* MainTable;
  TUpdateSQL* UPD_MainTable;
  TDataSource* DS_MainTable;
  TQuery* Q_Criterio_Filtro2;  // the filter criteria kept between uses (in memory only)
  TUpdateSQL* Upd_Criterio;
  TsiLang* siLang_F_EntryGrid5;

  TF_FiltroGlobal2* F_FiltroGlobal2 = nullptr;
  // The grid that Print lists: the first one set.
  TDBGrid* Grid = nullptr;
  TcxGridTableView* cxGridTV = nullptr;
  TcxGridBandedTableView* cxGridBandTV = nullptr;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormDestroy(TObject* Sender);
  void FormKeyPress(TObject* Sender, char32_t& Key);
  void MainTableAfterOpen(TDataSet* DataSet);
  void MainTableAfterPost(TDataSet* DataSet);
  void MainTableAfterDelete(TDataSet* DataSet);
  void B_AlteraClick(TObject* Sender);
  void B_ExcluiClick(TObject* Sender);
  void B_LocalizaClick(TObject* Sender);
  void B_FiltroClick(TObject* Sender);
  void B_PrintClick(TObject* Sender);
  void B_SairClick(TObject* Sender);
  void Novo1Click(TObject* Sender);
  void Altera1Click(TObject* Sender);
  void Exclui1Click(TObject* Sender);
  void Filtro1Click(TObject* Sender);
  void Imprime1Click(TObject* Sender);
  void Sair1Click(TObject* Sender);

  // Enables the buttons and menu items by the rights and the presence of a current row.
  void Ativa_Desativa_Botoes();
  void CliqueTitulo(TColumn* Column);
  void CliqueTituloCxGrid(TcxGridTableView* pGrid, TcxCustomGridColumn* Column);

  // What Print lists (the first grid set) and under which title.
  TComponent* GradeImpressao() const;
  std::string TituloListagem() const;

 private:
  // The user's refusals, read at every show (true forbids); descendants go through the
  // buttons' state, never around it.
  bool NO_Insert = false;
  bool NO_Update = false;
  bool NO_Delete = false;
};

// Empties target (closing and reopening it) and appends a copy of every row of source,
// field values by position.
void CopiaRegistros(TDataSet* source, TDataSet* target);
