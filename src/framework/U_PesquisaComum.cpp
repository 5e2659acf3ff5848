/*
 * Lets a user pick a row from a caller's select and returns one of its fields, with optional
 * searching and sorting. The select is wrapped as a subquery followed by two marker lines; the
 * text helpers rewrite what stands behind a marker, so a new condition keeps the sort order and a
 * new order keeps the condition. The form classes build the window, run the lookup and handle its
 * events. Liga must supply the datasets and MontaJanela the controls before Open is called.
 */
#include "framework/U_PesquisaComum.h"

#include "platform/core/sysutils.h"
#include "platform/data/dataset.h"
#include "platform/data/params.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/stdctrls.h"

namespace pesquisa {

// Inner quotes are doubled, so a"b becomes "a""b" and cannot end the name early. A quoted name is
// matched with its exact case.
std::string NomeColuna(const std::string& name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// Wrapping lets WHERE and ORDER BY use the select's result columns, whatever clauses the select
// itself contains.
void Envolve(TStringList& sql, const std::string& select) {
  sql.Clear();
  sql.Add("SELECT * FROM (");
  sql.Add(select);
  sql.Add(")");
  sql.Add(kMarcaWhere);
  sql.Add(kMarcaOrderBy);
}

// Searching backwards finds the marker added by Envolve ahead of an equal line inside the select.
// Returns -1 when there is none.
int UltimaLinha(const TStringList& sql, const std::string& text) {
  // Whole lines only: a marker quoted inside the caller's text is no marker.
  for (int i = sql.Count() - 1; i >= 0; --i)
    if (Trim(sql[i]) == text) return i;
  return -1;
}

void TrocaCondicao(TStringList& sql, const std::string& condicao) {
  int ordem = UltimaLinha(sql, kMarcaOrderBy);
  if (ordem < 0) ordem = sql.Count();
  int where = UltimaLinha(sql, kMarcaWhere);
  if (where >= 0 && where < ordem) {
    for (int i = ordem - 1; i >= where; --i) sql.Delete(i);
  } else {
    where = ordem;
  }
  sql.Insert(where, kMarcaWhere);
  if (!condicao.empty()) sql.Insert(where + 1, condicao);
}

// Everything from the order marker to the end is dropped and written again, so an earlier ORDER BY
// does not survive and the condition above stays untouched.
void TrocaOrdem(TStringList& sql, const std::string& campo) {
  int ordem = UltimaLinha(sql, kMarcaOrderBy);
  if (ordem >= 0)
    while (sql.Count() > ordem) sql.Delete(sql.Count() - 1);
  sql.Add(kMarcaOrderBy);
  sql.Add("ORDER BY " + NomeColuna(campo));
}

// valor is an SQL expression, not the text searched for. "Contendo" with :p gives LIKE '%' || :p
// || '%'; an unlisted operator gives empty text.
std::string Predicado(const std::string& operador, const std::string& valor) {
  if (operador == "Iniciado") return "LIKE " + valor + " || '%'";
  if (operador == "Finalizado") return "LIKE '%' || " + valor;
  if (operador == "Contendo") return "LIKE '%' || " + valor + " || '%'";
  if (operador == "=" || operador == "<" || operador == "<=" || operador == ">" || operador == ">=" ||
      operador == "<>")
    return operador + " " + valor;
  return "";
}

// Field NOME, Maiusculas and "Iniciado" give WHERE UPPER("NOME") LIKE :p || '%', with kParametro
// in place of p. ValorBusca must get the same caixa, or the two sides would differ in case.
std::string Condicao(const std::string& campo, Caixa caixa, const std::string& operador) {
  std::string coluna = NomeColuna(campo);
  if (caixa == Caixa::Maiusculas) coluna = "UPPER(" + coluna + ")";
  if (caixa == Caixa::Minusculas) coluna = "LOWER(" + coluna + ")";
  return "WHERE " + coluna + " " + Predicado(operador, std::string(":") + kParametro);
}

std::string ValorBusca(const std::string& texto, Caixa caixa) {
  std::string valor = Trim(texto);
  if (caixa == Caixa::Maiusculas) return AnsiUpperCase(valor);
  if (caixa == Caixa::Minusculas) return AnsiLowerCase(valor);
  return valor;
}

// Returns 0, 1 or 2, where 2 means two or more; one step past the first row avoids reading the
// whole result. On success the dataset is back on its first row.
int ContaAteDuas(TDataSet& rows) {
  if (!rows.Active() || rows.IsEmpty()) return 0;
  rows.DisableControls();
  int n = 0;
  try {
    rows.First();
    rows.Next();
    n = rows.Eof() ? 1 : 2;
    rows.First();
  } catch (...) {
    rows.EnableControls();
    throw;
  }
  rows.EnableControls();
  return n;
}

CursorAmpulheta::CursorAmpulheta() {
  Screen->Cursor = crHourGlass;
}
CursorAmpulheta::~CursorAmpulheta() {
  Screen->Cursor = crDefault;
}

}  // namespace pesquisa

TPesquisaBase::TPesquisaBase(TComponent* owner) : TForm(owner) {}
TPesquisaBase::~TPesquisaBase() = default;

void TPesquisaBase::Identifica(const std::string& name) {
  SetName(name);
  SetCaption("Pesquisa ");
  Width = 540;
  Height = 438;
}

// CriaGrade binds the grid to DataSource1 and MontaJanela does not create it, so this must run
// before either.
void TPesquisaBase::CriaFonte(TDataSet* rows) {
  DataSource1 = new TDataSource(this);
  DataSource1->SetName("DataSource1");
  DataSource1->SetDataSet(rows);
}

void TPesquisaBase::CriaMenus(const std::string& pesquisarCaption, TNotifyEvent pesquisar) {
  PopupMenu1 = new TPopupMenu(this);
  PopupMenu1->SetName("PopupMenu1");
  Pesquisar1 =
      NewMenuItem(this, PopupMenu1->Items(), "Pesquisar1", pesquisarCaption, "F3", std::move(pesquisar));
  N1 = NewMenuItem(this, PopupMenu1->Items(), "N1", "-");
  OK1 = NewMenuItem(this, PopupMenu1->Items(), "OK1", "OK", "Enter", [this](TObject* s) { B_OKClick(s); });
  Cancela1 = NewMenuItem(this, PopupMenu1->Items(), "Cancela1", "Cancela", "Esc",
                         [this](TObject* s) { B_CancelaClick(s); });
  PopupMenu2 = new TPopupMenu(this);
  PopupMenu2->SetName("PopupMenu2");
}

void TPesquisaBase::CriaBarra() {
  ToolBar1 = NewControl<TToolBar>(this, this, "ToolBar1");
  ToolBar1->Align = alTop;
  ToolBar1->ShowCaptions = true;
  B_OK = NewControl<TToolButton>(this, ToolBar1, "B_OK");
  B_OK->SetCaption("&OK");
  B_OK->OnClick = [this](TObject* s) { B_OKClick(s); };
  B_Cancela = NewControl<TToolButton>(this, ToolBar1, "B_Cancela");
  B_Cancela->SetCaption("&Cancela");
  B_Cancela->OnClick = [this](TObject* s) { B_CancelaClick(s); };
}

void TPesquisaBase::CriaPainel() {
  Panel1 = NewControl<TPanel>(this, this, "Panel1");
  Panel1->Align = alTop;
  Panel1->SetCaption("");
}

void TPesquisaBase::CriaBusca() {
  Word_Search = NewControl<TEdit>(this, Panel1, "Word_Search");
  Word_Search->TabStop = true;
  Word_Search->PopupMenu = PopupMenu2;
}

void TPesquisaBase::CriaGrade(std::function<void(TColumn*)> titleClick) {
  DBGrid1 = NewControl<TDBGrid>(this, this, "DBGrid1");
  DBGrid1->Align = alClient;
  DBGrid1->TabStop = true;
  DBGrid1->SetReadOnly(true);
  DBGrid1->Options = dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgTabs;
  DBGrid1->SetDataSource(DataSource1);
  DBGrid1->PopupMenu = PopupMenu1;
  DBGrid1->OnTitleClick = std::move(titleClick);
  DBGrid1->OnDblClick = [this](TObject* s) { DBGrid1DblClick(s); };
}

void TPesquisaBase::B_OKClick(TObject*) {
  SetModalResult(mrOk);
}

void TPesquisaBase::B_CancelaClick(TObject*) {
  SetModalResult(mrCancel);
}

void TPesquisaBase::DBGrid1DblClick(TObject*) {
  SetModalResult(mrOk);
}

TPesquisaColuna::TPesquisaColuna(TComponent* owner) : TPesquisaBase(owner) {}
TPesquisaColuna::~TPesquisaColuna() = default;

std::string TPesquisaColuna::Predicado(const std::string& operador, const std::string& valor) const {
  return pesquisa::Predicado(operador, valor);
}

void TPesquisaColuna::CriaTabela() {
  B_Tabela = NewControl<TToolButton>(this, ToolBar1, "B_Tabela");
  B_Tabela->SetCaption("&Tabela");
  B_Tabela->SetVisible(false);
}

void TPesquisaColuna::CriaFiltros(std::span<const char* const> operadores) {
  ComboBox1 = NewControl<TComboBox>(this, Panel1, "ComboBox1");
  ComboBox1->Style = csDropDownList;
  ComboBox1->TabStop = true;
  ComboBox2 = NewControl<TComboBox>(this, Panel1, "ComboBox2");
  ComboBox2->Style = csDropDownList;
  ComboBox2->TabStop = true;
  for (const char* op : operadores) ComboBox2->Items().Add(op);
  RadioMaiuscula = NewControl<TRadioButton>(this, Panel1, "RadioMaiuscula");
  RadioMaiuscula->SetCaption("&Maiúsculas");
  RadioMinuscula = NewControl<TRadioButton>(this, Panel1, "RadioMinuscula");
  RadioMinuscula->SetCaption("Mi&núsculas");
  RadioIdentico = NewControl<TRadioButton>(this, Panel1, "RadioIdentico");
  RadioIdentico->SetCaption("&Idêntico");
  RadioMaiuscula->SetChecked(true);
}

void TPesquisaColuna::CriaLocalizar(TNotifyEvent localizar) {
  Localizar1 =
      NewMenuItem(this, PopupMenu2->Items(), "Localizar1", "Localizar", "Enter", std::move(localizar));
}

// Stores the pointers without taking ownership; Lista, Troca and Busca use them without a null
// test, so this call comes first.
void TPesquisaColuna::Liga(TDataSet* linhas, TStringList* comando, TParams* parametros,
                           std::vector<TDataSet*> fechados) {
  linhas_ = linhas;
  comando_ = comando;
  parametros_ = parametros;
  fechados_ = std::move(fechados);
}

void TPesquisaColuna::Fecha() {
  for (TDataSet* ds : fechados_) ds->Close();
}

void TPesquisaColuna::Abre() {
  linhas_->Close();
  linhas_->Open();
}

// Called from a destructor, possibly while another exception is passing, so nothing may escape;
// one failed Close does not stop the rest from closing.
void TPesquisaColuna::Encerra() noexcept {
  for (auto it = fechados_.rbegin(); it != fechados_.rend(); ++it) {
    try {
      (*it)->Close();
    } catch (...) {
    }
  }
}

pesquisa::Caixa TPesquisaColuna::CaixaEscolhida() const {
  if (RadioMaiuscula->Checked()) return pesquisa::Caixa::Maiusculas;
  if (RadioMinuscula->Checked()) return pesquisa::Caixa::Minusculas;
  return pesquisa::Caixa::Identico;
}

Variant TPesquisaColuna::Lista(const std::string& SQL, int resultField, int defaultField, int defaultOperator,
                               pgStyle style, const std::string& ordem, TToolButton* busca, bool semRowid) {
  // Tested before fim exists, so a refused second call does not clear the flag or close the rows
  // of the lookup still running.
  if (aberto_) throw Exception(pesquisa::kJaAberta);
  aberto_ = true;
  // clears the busy flag and closes the rows when the lookup ends, however it ends
  struct Fim {
    TPesquisaColuna* f;
    ~Fim() {
      f->aberto_ = false;
      f->Encerra();
    }
  } fim{this};

  Fecha();
  TStringList sql;
  pesquisa::Envolve(sql, SQL);
  if (!Trim(ordem).empty()) sql.Add("ORDER BY " + pesquisa::NomeColuna(Trim(ordem)));
  comando_->Assign(sql);
  Abre();

  TDataSet* rows = linhas_;
  if (style == pgWordSearch) {
    busca->SetVisible(true);
    Panel1->SetVisible(true);
    Pesquisar1->SetEnabled(true);
    ComboBox1->Items().Clear();
    for (int i = 0; i < rows->FieldCount(); ++i)
      ComboBox1->Items().Add(rows->Fields()->Fields(i)->FieldName());
    // defaultField counts from 1. With fields ROWID, NOME, CIDADE and defaultField 2 the index is
    // 1; removing ROWID shifts it to 0, still NOME. Out of range, or ROWID itself, selects
    // nothing.
    int selecionado = defaultField - 1;
    if (selecionado < 0 || selecionado >= ComboBox1->Items().Count()) selecionado = -1;
    for (int i = ComboBox1->Items().Count() - 1; semRowid && i >= 0; --i) {
      if (AnsiUpperCase(ComboBox1->Items()[i]) != "ROWID") continue;
      ComboBox1->Items().Delete(i);
      if (i < selecionado)
        --selecionado;
      else if (i == selecionado)
        selecionado = -1;
      break;
    }
    ComboBox1->SetItemIndex(selecionado);
    int operador = defaultOperator - 1;
    ComboBox2->SetItemIndex(operador >= 0 && operador < ComboBox2->Items().Count() ? operador : -1);
    // FormShow reads Tag to choose the focus, so it is set before ShowModal.
    Tag = 1;
  } else {
    busca->SetVisible(false);
    Panel1->SetVisible(false);
    Pesquisar1->SetEnabled(false);
    Tag = 0;
  }

  Variant result = Variant::Null();
  if (ShowModal() == mrOk && rows->Active()) {
    // resultField counts from 1. The field is looked up after the window closes, because searches
    // reopen the rows meanwhile; fim closes them once the value is in result.
    TField* campo = rows->Fields()->Fields(resultField - 1);
    if (!rows->IsEmpty()) result = campo->Value();
  }
  return result;
}

// A null valor leaves the parameter as it was, as a sort needs. Command and value are both in
// place before Abre runs the query.
void TPesquisaColuna::Troca(const TStringList& sql, const std::string* valor) {
  Fecha();
  comando_->Assign(sql);
  if (valor)
    if (TParam* p = parametros_->FindParam(pesquisa::kParametro)) p->SetAsString(*valor);
  Abre();
}

// Edits a copy of the command in use, so the current ORDER BY is kept. With RadioMaiuscula, "
// silva " is sent as SILVA and compared with UPPER of the column.
void TPesquisaColuna::Busca() {
  pesquisa::Caixa caixa = CaixaEscolhida();
  TStringList sql;
  sql.Assign(*comando_);
  pesquisa::TrocaCondicao(sql, pesquisa::Condicao(ComboBox1->Text(), caixa, ComboBox2->Text()));
  const std::string valor = pesquisa::ValorBusca(Word_Search->Text(), caixa);
  Troca(sql, &valor);
}

void TPesquisaColuna::Ordena(TColumn* Column) {
  pesquisa::CursorAmpulheta ampulheta;
  TStringList sql;
  sql.Assign(*comando_);
  pesquisa::TrocaOrdem(sql, Column->FieldName());
  Troca(sql, nullptr);  // the search value is kept with its parameter
}

namespace {
// The order matters to callers: DefaultOperator 1 is Iniciado, 3 is Contendo and 4 is =. Each text
// must be one that pesquisa::Predicado knows.
const char* const kOperadores[] = {"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"};
}  // namespace

TPesquisaEscolha::TPesquisaEscolha(TComponent* owner) : TPesquisaColuna(owner) {}
TPesquisaEscolha::~TPesquisaEscolha() = default;

// The order of the steps counts: later ones use the menus, bar and panel made by earlier ones.
void TPesquisaEscolha::MontaJanela() {
  CriaMenus("&Localizar", [this](TObject* s) { B_LocalizaClick(s); });
  CriaLocalizar([this](TObject* s) { Localizar1Click(s); });
  PopupMenu = PopupMenu1;

  CriaBarra();
  B_Localiza = NewControl<TToolButton>(this, ToolBar1, "B_Localiza");
  B_Localiza->SetCaption("&Localizar");
  B_Localiza->Hint = "Localiza um registro";
  B_Localiza->SetEnabled(false);
  B_Localiza->OnClick = [this](TObject* s) { B_LocalizaClick(s); };
  CriaTabela();

  CriaPainel();
  CriaBusca();
  Word_Search->OnChange = [this](TObject* s) { Word_SearchChange(s); };
  Word_Search->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { Word_SearchKeyDown(s, k, sh); };
  CriaFiltros(kOperadores);

  CriaGrade([this](TColumn* c) { DBGrid1TitleClick(c); });
  OnShow = [this](TObject* s) { FormShow(s); };
}

Variant TPesquisaEscolha::Open(const std::string& SQL, int ResultField_, int DefaultField,
                               int DefaultOperator, pgStyle Style, const std::string& OrderField) {
  return Lista(SQL, ResultField_, DefaultField, DefaultOperator, Style, OrderField, B_Localiza, true);
}

// With the panel hidden the search box cannot take the focus, so the grid gets it.
void TPesquisaEscolha::FormShow(TObject*) {
  if (Tag == 1) {
    SetActiveControl(Word_Search);
    Word_Search->SelectAll();
  } else {
    SetActiveControl(DBGrid1);
  }
}

// Hides the column in the grid but leaves the field in the dataset, so ResultField_ may still
// point at it.
void TPesquisaEscolha::EscondeRowid() {
  for (int i = 0; i < DBGrid1->Columns().Count(); ++i) {
    TColumn* coluna = DBGrid1->Columns()[i];
    if (AnsiUpperCase(coluna->FieldName()) == "ROWID") coluna->Visible = false;
  }
}

// Zero rows leave the window open, one row is accepted as if OK were pressed, and more raise the
// silent Abort, with the window still open for a choice.
void TPesquisaEscolha::B_LocalizaClick(TObject*) {
  int linhas = 0;
  {
    pesquisa::CursorAmpulheta ampulheta;
    Busca();
    linhas = pesquisa::ContaAteDuas(*Linhas());
  }
  if (linhas == 1) SetModalResult(mrOk);
  if (linhas == 2) Abort();
}

void TPesquisaEscolha::DBGrid1TitleClick(TColumn* Column) {
  Ordena(Column);
}

void TPesquisaEscolha::Word_SearchChange(TObject*) {
  B_Localiza->SetEnabled(!Word_Search->Text().empty());
}

void TPesquisaEscolha::Word_SearchKeyDown(TObject* Sender, uint16_t& Key, TShiftState) {
  if (Key == VK_RETURN) B_LocalizaClick(Sender);
}

// The focus moves to the grid after zero or one rows; with more, Abort has already left this
// method.
void TPesquisaEscolha::Localizar1Click(TObject* Sender) {
  B_LocalizaClick(Sender);
  DBGrid1->SetFocus();
}
