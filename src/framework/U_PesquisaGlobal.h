#pragma once
// The older lookup dialog: the caller writes its whole query, with the :WORDSEARCH
// parameter, into the dialog's own query; a title click sorts and toggles the direction.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/classes.h"
#include "platform/core/variant.h"
#include "platform/ui/forms.h"

class TColumn;
class TDataSet;
class TDataSource;
class TDBGrid;
class TEdit;
class TLabel;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TQuery;
class TRadioButton;
class TToolBar;
class TSpeedButton;
class TToolButton;

// The statement sorted by a column: the text's own top-level condition kept, its old
// order replaced; descending when it was sorted ascending on that column, else ascending.
// Clause words inside names, literals, comments and sub-queries are not clauses.
std::string SqlOrdenadoPorColuna(const std::string& sqlText, const std::string& fieldName);

class TF_PesquisaGlobal : public TForm {
  KORVA_CLASS(TF_PesquisaGlobal)
 public:
  explicit TF_PesquisaGlobal(TComponent* owner);
  ~TF_PesquisaGlobal() override;

  // Shows the caller's query; on OK returns column ResultField (1-based) of the chosen
  // row and keeps every column of it in Results; otherwise Null. Refused while another
  // lookup of this dialog is showing.
  Variant Open();
  void Open(Variant& Result) { Result = Open(); }
  // Entry index (1-based) of Results.
  Variant GetResults(int index) const;
  // Sorts the grid's query by the column; each further click on it toggles the direction.
  void OrdenaPorColuna(TDBGrid* Grid, TColumn* Column);

  // Components
  TQuery* Query = nullptr;
  TDataSource* DataSource1 = nullptr;
  TDBGrid* DBGrid1 = nullptr;
  TPanel* Panel1 = nullptr;
  TSpeedButton* B_Pesquisa = nullptr;
  TLabel* Label1 = nullptr;
  TEdit* Word_Search = nullptr;
  TRadioButton* RB_Conteudo = nullptr;
  TRadioButton* RB_Iniciado = nullptr;
  TRadioButton* RB_Finalizado = nullptr;
  TToolBar* ToolBar1 = nullptr;
  TToolButton* B_OK = nullptr;
  TToolButton* B_Cancela = nullptr;
  TPopupMenu* PopupMenu1 = nullptr;
  TMenuItem* Pesquisar1 = nullptr;
  TMenuItem* N1 = nullptr;
  TMenuItem* OK1 = nullptr;
  TMenuItem* Cancela1 = nullptr;
  TPopupMenu* PopupMenu2 = nullptr;
  TMenuItem* Pesquisar2 = nullptr;

  int ResultField = 1;
  bool WordSearch = false;
  std::vector<Variant> Results;
  TForm* TableForm = nullptr;

  // Handlers
  void FormShow(TObject* Sender);
  void B_PesquisaClick(TObject* Sender);
  void B_OKClick(TObject* Sender);
  void B_CancelaClick(TObject* Sender);
  void DBGrid1TitleClick(TColumn* Column);
  void DBGrid1DblClick(TObject* Sender);
  void Pesquisar2Click(TObject* Sender);

 private:
  void BindWordSearch();
  bool aberto_ = false;
};

extern TF_PesquisaGlobal* F_PesquisaGlobal;
