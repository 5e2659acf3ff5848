/*
 * Runs a modal lookup over a SELECT supplied by the caller and rewrites that statement when a
 * column title is clicked. The caller sets the SQL in Query, ResultField and WordSearch before
 * Open; ShowModal then leads to FormShow, which binds the search value if there is one and opens
 * the query. A new search rebinds and reopens the same statement, while a title click sends its
 * text through the clause scanner and reopens it with the old parameter values. The sort direction
 * is kept in no field: it is read back from the comment written into the statement.
 */
#include "framework/U_PesquisaGlobal.h"

#include <cctype>

#include "platform/core/sysutils.h"
#include "platform/data/bde.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/stdctrls.h"

TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;

namespace {

// Bytes from 0x80 up count as name characters, so an accented letter next to a keyword makes it
// part of a longer name. The cast matters because isalnum is undefined for negative char values.
bool LetraDeNome(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return std::isalnum(u) || c == '_' || c == '$' || c == '#' || u >= 0x80;
}

// The word at i, as a whole word, in any letter case.
bool PalavraEm(const std::string& s, size_t i, const char* palavra) {
  // The word must be given in lower case, since only the text is folded. Both neighbours are
  // checked: "nowhere" fails on the left and "whereabouts" on the right.
  size_t n = std::char_traits<char>::length(palavra);
  if (i + n > s.size()) return false;
  if (i > 0 && LetraDeNome(s[i - 1])) return false;
  for (size_t k = 0; k < n; ++k)
    if (std::tolower(static_cast<unsigned char>(s[i + k])) != palavra[k]) return false;
  return i + n == s.size() || !LetraDeNome(s[i + n]);
}

// Skips a literal, quoted name or comment starting at i; returns the index after it, or i.
size_t Salta(const std::string& s, size_t i) {
  if (s[i] == '\'' || s[i] == '"') {
    char q = s[i];
    for (size_t k = i + 1; k < s.size(); ++k) {
      if (s[k] != q) continue;
      // A doubled quote is an escaped one and does not end the literal: in 'it''s' the quotes at 3
      // and 4 are passed over, the one at 6 closes it and 7 is returned. An unclosed literal runs
      // to the end of the text.
      if (k + 1 < s.size() && s[k + 1] == q) {
        ++k;
        continue;
      }
      return k + 1;
    }
    return s.size();
  }
  if (s.compare(i, 2, "--") == 0) {
    // The line break itself is not skipped, which lets TerminaEmComentario tell a closed line
    // comment from one that reaches the end.
    size_t fim = s.find_first_of("\r\n", i);
    return fim == std::string::npos ? s.size() : fim;
  }
  if (s.compare(i, 2, "/*") == 0) {
    size_t fim = s.find("*/", i + 2);
    return fim == std::string::npos ? s.size() : fim + 2;
  }
  return i;
}

struct Clausulas {
  size_t where = std::string::npos;  // start of the WHERE keyword
  size_t order = std::string::npos;  // start of ORDER BY
};

// The statement's own WHERE and ORDER BY: outside parentheses, literals and comments.
Clausulas AchaClausulas(const std::string& s) {
  Clausulas c;
  int nivel = 0;
  size_t i = 0;
  while (i < s.size()) {
    size_t depois = Salta(s, i);
    if (depois != i) {
      i = depois;
      continue;
    }
    char ch = s[i];
    if (ch == '(') ++nivel;
    // A stray closing parenthesis leaves the level at zero, so later clauses are still seen as top
    // level.
    if (ch == ')' && nivel > 0) --nivel;
    // The scan records the first WHERE and the first ORDER BY, and nothing after that ORDER BY
    // counts.
    if (nivel == 0 && c.order == std::string::npos) {
      if (c.where == std::string::npos && PalavraEm(s, i, "where")) {
        c.where = i;
      } else if (PalavraEm(s, i, "order")) {
        size_t k = i + 5;
        while (k < s.size() && std::isspace(static_cast<unsigned char>(s[k]))) ++k;
        if (k > i + 5 && PalavraEm(s, k, "by")) c.order = i;
      }
    }
    ++i;
  }
  return c;
}

// True when the text ends inside a "--" comment (what is appended would be commented out).
bool TerminaEmComentario(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    size_t depois = Salta(s, i);
    if (depois == s.size() && s.compare(i, 2, "--") == 0) return true;
    i = depois != i ? depois : i + 1;
  }
  return false;
}

// Drops one final line break at most, taking CR LF as a single break.
std::string SemQuebraFinal(std::string s) {
  if (s.size() >= 2 && s.compare(s.size() - 2, 2, "\r\n") == 0)
    s.resize(s.size() - 2);
  else if (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
    s.pop_back();
  return s;
}

}  // namespace

std::string SqlOrdenadoPorColuna(const std::string& sqlText, const std::string& fieldName) {
  const std::string texto = SemQuebraFinal(sqlText);
  const std::string coluna = pesquisa::NomeColuna(fieldName);
  // With column NOME, "select * from T where A = 1 order by B" has no such tail and gets order by
  // "NOME" ASC with its marker. The next click finds that tail and writes DESC; the one after
  // finds no ASC tail and writes ASC again.
  const bool crescente = texto.find(" order by " + coluna + " ASC /* ORDER ASC */") != std::string::npos;

  Clausulas c = AchaClausulas(texto);
  size_t fimBase =
      c.where != std::string::npos ? c.where : (c.order != std::string::npos ? c.order : texto.size());
  std::string novo = texto.substr(0, fimBase);
  if (c.where != std::string::npos) {
    size_t inicio = c.where + 5;
    size_t fim = c.order != std::string::npos ? c.order : texto.size();
    // A GROUP BY or HAVING that follows WHERE stands before ORDER BY, so it travels along inside
    // this text.
    std::string condicao = Trim(texto.substr(inicio, fim - inicio));
    if (!condicao.empty()) novo += " where " + condicao;
  }
  // Trim may have removed the line break that closed a "--" comment at the end of the condition;
  // without a new one the sort would become part of the comment.
  if (TerminaEmComentario(novo)) novo += "\r\n";
  novo += " order by " + coluna + (crescente ? " DESC /* ORDER DESC */" : " ASC /* ORDER ASC */");
  return novo;
}

TF_PesquisaGlobal::TF_PesquisaGlobal(TComponent* owner) : TPesquisaBase(owner) {
  Identifica("F_PesquisaGlobal");
  Position = poScreenCenter;

  Query = new TQuery(this);
  Query->SetName("Query");
  Query->SetDatabaseName("Data_Base");
  CriaFonte(Query);

  CriaMenus("&Pesquisar", [this](TObject* s) { B_PesquisaClick(s); });
  Pesquisar2 = NewMenuItem(this, PopupMenu2->Items(), "Pesquisar2", "&Localizar", "Enter",
                           [this](TObject* s) { Pesquisar2Click(s); });

  CriaBarra();

  CriaPainel();
  Panel1->PopupMenu = PopupMenu2;
  B_Pesquisa = NewControl<TSpeedButton>(this, Panel1, "B_Pesquisa");
  B_Pesquisa->SetCaption("&Pesquisar");
  B_Pesquisa->OnClick = [this](TObject* s) { B_PesquisaClick(s); };
  Label1 = NewControl<TLabel>(this, Panel1, "Label1");
  Label1->SetCaption("Modo de Pesquisa:");
  CriaBusca();
  RB_Conteudo = NewControl<TRadioButton>(this, Panel1, "RB_Conteudo");
  RB_Conteudo->SetCaption("Conteúdo");
  RB_Conteudo->Hint = "Considera o conteúdo do campo para executar a pesquisa";
  RB_Iniciado = NewControl<TRadioButton>(this, Panel1, "RB_Iniciado");
  RB_Iniciado->SetCaption("Iniciado por");
  RB_Iniciado->Hint = "Considera o início do campo para executar a pesquisa";
  RB_Finalizado = NewControl<TRadioButton>(this, Panel1, "RB_Finalizado");
  RB_Finalizado->SetCaption("Finalizado por");
  RB_Finalizado->Hint = "Considera o final do campo para executar a pesquisa";
  RB_Conteudo->SetChecked(true);

  CriaGrade([this](TColumn* c) { DBGrid1TitleClick(c); });
  OnShow = [this](TObject* s) { FormShow(s); };
}

TF_PesquisaGlobal::~TF_PesquisaGlobal() {
  DestroyComponents();
}

Variant TF_PesquisaGlobal::Open() {
  if (aberto_) throw Exception(pesquisa::kJaAberta);
  aberto_ = true;
  // Runs on every way out, including an exception, and after the result has been read from the
  // open query. The error of a failing Close is swallowed because a destructor must not throw.
  struct Fim {
    TF_PesquisaGlobal* f;
    ~Fim() {
      f->aberto_ = false;
      try {
        f->Query->Close();
      } catch (...) {
      }
    }
  } fim{this};

  Variant result = Variant::Null();
  if (ShowModal() == mrOk && Query->Active()) {
    result = Query->Fields()->Fields(ResultField - 1)->Value();
    // Refilled only when a row is chosen, so after a cancel the values of the earlier choice
    // remain.
    Results.clear();
    for (int i = 0; i < Query->FieldCount(); ++i) Results.push_back(Query->Fields()->Fields(i)->Value());
  }
  return result;
}

Variant TF_PesquisaGlobal::GetResults(int index) const {
  if (index < 1 || index > static_cast<int>(Results.size()))
    throw EListError("List index out of bounds (" + IntToStr(index) + ")");
  return Results[static_cast<size_t>(index - 1)];
}

void TF_PesquisaGlobal::BindWordSearch() {
  // The value is bound in upper case, so the caller's query has to compare it with upper-case
  // data. Typing " silva " gives SILVA% for the start, %SILVA for the end and %SILVA% for the
  // content mode.
  std::string valor = AnsiUpperCase(Trim(Word_Search->Text()));
  if (RB_Iniciado->Checked())
    valor += "%";
  else if (RB_Finalizado->Checked())
    valor = "%" + valor;
  else
    valor = "%" + valor + "%";
  Query->ParamByName("WORDSEARCH")->SetAsString(valor);
}

void TF_PesquisaGlobal::FormShow(TObject*) {
  // The menu item runs B_PesquisaClick, which binds WORDSEARCH without a check, so it is enabled
  // only for queries meant to have that parameter.
  Pesquisar1->SetEnabled(WordSearch);
  Word_Search->SetText("");
  if (WordSearch) {
    Panel1->SetVisible(true);
    SetActiveControl(Word_Search);
    // The box was just cleared, so the pattern is "%%" or "%", which in a LIKE matches any
    // non-null text: the list starts unfiltered.
    BindWordSearch();
  } else {
    Panel1->SetVisible(false);
  }
  Query->Close();
  Query->Open();
}

void TF_PesquisaGlobal::B_PesquisaClick(TObject*) {
  BindWordSearch();
  Query->Close();
  Query->Open();
}

void TF_PesquisaGlobal::Pesquisar2Click(TObject* Sender) {
  B_PesquisaClick(Sender);
  DBGrid1->SetFocus();
}

void TF_PesquisaGlobal::DBGrid1TitleClick(TColumn* Column) {
  OrdenaPorColuna(DBGrid1, Column);
}

void TF_PesquisaGlobal::OrdenaPorColuna(TDBGrid* Grid, TColumn* Column) {
  auto* query = dynamic_cast<TQuery*>(Grid->DataSet());
  if (!query) return;
  // A copy is needed because changing the SQL text makes the query rebuild its parameter list, and
  // the bound values would be lost.
  TParams parametros;
  parametros.Assign(*query->Params());
  const std::string anterior = query->SQL()->Text();
  const std::string novo = SqlOrdenadoPorColuna(anterior, Column->FieldName());

  Screen->Cursor = crHourGlass;
  try {
    query->Close();
    query->SQL()->SetText(novo);
    query->Params()->AssignValues(parametros);
    query->Open();
    Screen->Cursor = crDefault;
  } catch (Exception&) {
    // The cursor is reset before the message so that the user does not answer it under an
    // hourglass. Then the former statement and values are put back and reopened, and Abort ends
    // the click without a second message.
    Screen->Cursor = crDefault;
    MessageDlg("Erro no filtro!", mtError, {mbOK}, 0);
    query->Close();
    query->SQL()->SetText(anterior);
    query->Params()->AssignValues(parametros);
    query->Open();
    Abort();
  }
}
