#pragma once
// The older lookup dialog: the caller writes its whole query, with the :WORDSEARCH
// parameter, into the dialog's own query; a title click sorts and toggles the direction.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/U_PesquisaComum.h"

class TLabel;
class TSpeedButton;

// The statement sorted by a column: the text's own top-level condition kept, its old
// order replaced; descending when it was sorted ascending on that column, else ascending.
// Clause words inside names, literals, comments and sub-queries are not clauses.
std::string SqlOrdenadoPorColuna(const std::string& sqlText, const std::string& fieldName);

class TF_PesquisaGlobal : public TPesquisaBase {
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
  TSpeedButton* B_Pesquisa = nullptr;
  TLabel* Label1 = nullptr;
  TRadioButton* RB_Conteudo = nullptr;
  TRadioButton* RB_Iniciado = nullptr;
  TRadioButton* RB_Finalizado = nullptr;
  TMenuItem* Pesquisar2 = nullptr;

  int ResultField = 1;
  std::vector<Variant> Results;

  // Handlers
  void FormShow(TObject* Sender);
  void B_PesquisaClick(TObject* Sender);
  void DBGrid1TitleClick(TColumn* Column);
  void Pesquisar2Click(TObject* Sender);

 private:
  void BindWordSearch();
};

extern TF_PesquisaGlobal* F_PesquisaGlobal;
