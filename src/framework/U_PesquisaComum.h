#pragma once
// What the lookup dialogs have in common: the text work on the wrapped query, the parts
// every dialog builds the same way and the column search of the newer dialogs. Each
// dialog keeps its own class and global; these bases only carry the shared code.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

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
class TParams;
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

// The message of a second lookup opened while one is showing.
inline constexpr const char* kJaAberta = "A pesquisa já está aberta; feche-a antes de abrir outra.";

}  // namespace pesquisa

// The parts every lookup dialog has: the list, the search panel, OK and Cancel, the two
// pop-up menus. The builders are called by each dialog in its own creation order.
class TPesquisaBase : public TForm {
 public:
  ~TPesquisaBase() override;

  // Components
  TDataSource* DataSource1 = nullptr;
  TDBGrid* DBGrid1 = nullptr;
  TPanel* Panel1 = nullptr;
  TEdit* Word_Search = nullptr;
  TToolBar* ToolBar1 = nullptr;
  TToolButton* B_OK = nullptr;
  TToolButton* B_Cancela = nullptr;
  TPopupMenu* PopupMenu1 = nullptr;
  TMenuItem* Pesquisar1 = nullptr;
  TMenuItem* N1 = nullptr;
  TMenuItem* OK1 = nullptr;
  TMenuItem* Cancela1 = nullptr;
  TPopupMenu* PopupMenu2 = nullptr;

  bool WordSearch = false;
  TForm* TableForm = nullptr;

  // Handlers
  void B_OKClick(TObject* Sender);
  void B_CancelaClick(TObject* Sender);
  void DBGrid1DblClick(TObject* Sender);

 protected:
  explicit TPesquisaBase(TComponent* owner);
  // The window's name, caption and size.
  void Identifica(const std::string& name);
  // DataSource1 on the rows.
  void CriaFonte(TDataSet* rows);
  // PopupMenu1 (search, a line, OK, Cancel) and an empty PopupMenu2.
  void CriaMenus(const std::string& pesquisarCaption, TNotifyEvent pesquisar);
  // ToolBar1 with OK and Cancel.
  void CriaBarra();
  // Panel1 on top, empty.
  void CriaPainel();
  // Word_Search on Panel1, with PopupMenu2.
  void CriaBusca();
  // DBGrid1 on the rest of the window, read only, on DataSource1.
  void CriaGrade(std::function<void(TColumn*)> titleClick);

  bool aberto_ = false;
};

// The column lookups: the caller's query wrapped between markers, a search on a chosen
// column with an operator and a letter-case mode, a sort by a clicked title. The
// dialogs tell where their rows and their statement are.
class TPesquisaColuna : public TPesquisaBase {
 public:
  ~TPesquisaColuna() override;

  // The comparison part of the search condition (see pesquisa::Predicado).
  std::string Predicado(const std::string& operador, const std::string& valor) const;

  // Components
  TComboBox* ComboBox1 = nullptr;
  TComboBox* ComboBox2 = nullptr;
  TRadioButton* RadioMaiuscula = nullptr;
  TRadioButton* RadioMinuscula = nullptr;
  TRadioButton* RadioIdentico = nullptr;
  TToolButton* B_Tabela = nullptr;
  TMenuItem* Localizar1 = nullptr;

  int ResultField = 0;

 protected:
  explicit TPesquisaColuna(TComponent* owner);

  // The rows the grid shows, the statement and parameters that fill them, and what to
  // close, in order, before the statement changes (the rows' sources last). When a
  // lookup ends they close in the reverse order.
  void Liga(TDataSet* linhas, TStringList* comando, TParams* parametros, std::vector<TDataSet*> fechados);
  TDataSet* Linhas() const { return linhas_; }

  // B_Tabela on ToolBar1, hidden.
  void CriaTabela();
  // The search controls on Panel1 after Word_Search: the column and operator lists and
  // the letter-case choice.
  void CriaFiltros(std::span<const char* const> operadores);
  // Localizar1 on PopupMenu2.
  void CriaLocalizar(TNotifyEvent localizar);

  pesquisa::Caixa CaixaEscolhida() const;
  // Shows the wrapped query (sorted by ordem when not empty) and returns column
  // resultField of the row chosen with OK, or Null. `busca` is the search button;
  // `semRowid` drops a ROWID column from the column list.
  Variant Lista(const std::string& sql, int resultField, int defaultField, int defaultOperator, pgStyle style,
                const std::string& ordem, TToolButton* busca, bool semRowid);
  // Runs the search typed in the panel (no hourglass of its own).
  void Busca();
  // Sorts by the column, the search kept.
  void Ordena(TColumn* column);

 private:
  // Closes what Liga named, in its order.
  void Fecha();
  // The rows (re)opened on the statement.
  void Abre();
  // Closes everything when a lookup ends, however it ends; never throws.
  void Encerra() noexcept;
  // Fecha, the new statement, the bound value when given, Abre.
  void Troca(const TStringList& sql, const std::string* valor);

  TDataSet* linhas_ = nullptr;
  TStringList* comando_ = nullptr;
  TParams* parametros_ = nullptr;
  std::vector<TDataSet*> fechados_;
};

// The lookups of the window families: a search that finds one row closes the lookup with
// it, and one that finds several keeps the lookup on the list; ROWID columns are hidden.
class TPesquisaEscolha : public TPesquisaColuna {
 public:
  ~TPesquisaEscolha() override;

  // Shows the rows of SQL and returns column ResultField (1-based, ROWID columns counted)
  // of the row chosen with OK, typed as the column is; Null when cancelled or when the
  // list is empty. Refused while another lookup of this dialog is showing.
  Variant Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
               const std::string& OrderField);

  // Components
  TToolButton* B_Localiza = nullptr;

  // Handlers
  void FormShow(TObject* Sender);
  void B_LocalizaClick(TObject* Sender);
  void DBGrid1TitleClick(TColumn* Column);
  void Word_SearchChange(TObject* Sender);
  void Word_SearchKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void Localizar1Click(TObject* Sender);

 protected:
  explicit TPesquisaEscolha(TComponent* owner);
  // Everything after the data components, in the window's creation order.
  void MontaJanela();
  // Hides the grid's ROWID columns (after the rows open).
  void EscondeRowid();
};
