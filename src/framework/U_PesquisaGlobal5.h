#pragma once
// The lookup dialog of the first window family: lists the rows of a caller's query on
// "Data_Base", searches one column, sorts by a clicked title and hands back one column of
// the chosen row. One long-lived instance serves the whole library (F_PesquisaGlobal5).
#include <cstdint>
#include <string>

#include "platform/core/classes.h"
#include "platform/core/variant.h"
#include "platform/ui/forms.h"

class TColumn;
class TComboBox;
class TDataSet;
class TDataSource;
class TDBGrid;
class TEdit;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TQuery;
class TRadioButton;
class TStringList;
class TToolBar;
class TToolButton;

// pgSingle: the list only; pgWordSearch: the list with the search panel.
enum pgStyle { pgSingle = 0, pgWordSearch = 1 };

// Text work shared by the lookup dialogs that wrap the caller's query between markers.
namespace pesquisa {

inline constexpr const char* kMarcaWhere = "/* Clausula WHERE */";
inline constexpr const char* kMarcaOrderBy = "/* Clausula ORDER BY */";
// Name of the bind variable that carries the typed search value.
inline constexpr const char* kParametro = "VALOR_PESQUISA";

enum class Caixa { Maiusculas, Minusculas, Identico };

// A column's output name as an SQL identifier: in double quotes, any double quote doubled.
std::string NomeColuna(const std::string& name);
// The caller's SELECT wrapped as a sub-query, followed by the two marker lines.
void Envolve(TStringList& sql, const std::string& select);
// Index of the last line holding the text, -1 when none.
int UltimaLinha(const TStringList& sql, const std::string& text);
// Replaces the search condition: the lines from the WHERE marker up to the ORDER BY
// marker become the marker and, when not empty, the condition line.
void TrocaCondicao(TStringList& sql, const std::string& condicao);
// Replaces everything from the ORDER BY marker on by the marker and an ascending sort
// on the named column.
void TrocaOrdem(TStringList& sql, const std::string& campo);
// The comparison for an operator ("Iniciado", "Finalizado", "Contendo", "=", "<", "<=",
// ">", ">=", "<>") against `valor`, an SQL expression (the bind reference); wildcards
// are added in SQL around it. Empty for an unknown operator.
std::string Predicado(const std::string& operador, const std::string& valor);
// The condition line for a search on a column under a letter-case mode.
std::string Condicao(const std::string& campo, Caixa caixa, const std::string& operador);
// The value bound for the typed text: outer blanks removed, letter case per the mode.
std::string ValorBusca(const std::string& texto, Caixa caixa);
// 0, 1 or 2 (two or more) rows, looking no further than the second; the first row is
// then the current one.
int ContaAteDuas(TDataSet& rows);

// The hourglass while the object lives; the default cursor again when it goes, also when
// the step fails.
class CursorAmpulheta {
 public:
  CursorAmpulheta();
  ~CursorAmpulheta();
  CursorAmpulheta(const CursorAmpulheta&) = delete;
  CursorAmpulheta& operator=(const CursorAmpulheta&) = delete;
};

}  // namespace pesquisa

class TF_PesquisaGlobal5 : public TForm {
  KORVA_CLASS(TF_PesquisaGlobal5)
 public:
  explicit TF_PesquisaGlobal5(TComponent* owner);
  ~TF_PesquisaGlobal5() override;

  // Shows the rows of SQL and returns column ResultField (1-based, ROWID columns counted)
  // of the row chosen with OK, typed as the column is; Null when cancelled or when the
  // list is empty. Refused while another lookup of this dialog is showing.
  Variant Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
               const std::string& OrderField);
  // The comparison part of the search condition (see pesquisa::Predicado).
  std::string Predicado(const std::string& operador, const std::string& valor) const;

  // Components
  TQuery* Query = nullptr;
  TDataSource* DataSource1 = nullptr;
  TDBGrid* DBGrid1 = nullptr;
  TPanel* Panel1 = nullptr;
  TEdit* Word_Search = nullptr;
  TComboBox* ComboBox1 = nullptr;
  TComboBox* ComboBox2 = nullptr;
  TRadioButton* RadioMaiuscula = nullptr;
  TRadioButton* RadioMinuscula = nullptr;
  TRadioButton* RadioIdentico = nullptr;
  TToolBar* ToolBar1 = nullptr;
  TToolButton* B_OK = nullptr;
  TToolButton* B_Cancela = nullptr;
  TToolButton* B_Localiza = nullptr;
  TToolButton* B_Tabela = nullptr;
  TPopupMenu* PopupMenu1 = nullptr;
  TMenuItem* Pesquisar1 = nullptr;
  TMenuItem* N1 = nullptr;
  TMenuItem* OK1 = nullptr;
  TMenuItem* Cancela1 = nullptr;
  TPopupMenu* PopupMenu2 = nullptr;
  TMenuItem* Localizar1 = nullptr;

  int ResultField = 0;
  bool WordSearch = false;
  TForm* TableForm = nullptr;

  // Handlers
  void FormShow(TObject* Sender);
  void QueryAfterOpen(TDataSet* DataSet);
  void B_LocalizaClick(TObject* Sender);
  void B_OKClick(TObject* Sender);
  void B_CancelaClick(TObject* Sender);
  void DBGrid1TitleClick(TColumn* Column);
  void DBGrid1DblClick(TObject* Sender);
  void Word_SearchChange(TObject* Sender);
  void Word_SearchKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void Localizar1Click(TObject* Sender);

 private:
  pesquisa::Caixa CaixaEscolhida() const;
  bool aberto_ = false;
};

extern TF_PesquisaGlobal5* F_PesquisaGlobal5;
