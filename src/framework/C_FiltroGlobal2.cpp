/*
 * Lets the user put together criteria for a list query and reopens the list with them. Filtro does
 * the work: it copies the query's text and parameter values, shows the dialog, cuts off the
 * criteria of an earlier use, writes the new ones as parameters and tries the result in QryTeste.
 * MTable is closed and changed only once that test has opened. The rows of Q_Criterio stay open
 * between calls, so the next use starts from the last criteria, while ParametersValues lasts for
 * one call. OK tells the outcome.
 */
#include "framework/C_FiltroGlobal2.h"

#include <algorithm>
#include <memory>

#include "framework/U_MontaJanela.h"
#include "platform/core/sysutils.h"
#include "platform/ui/dialogs.h"

namespace {

// nome is what the user picks and the criteria row stores; comparacao is the SQL put after the
// column. Three names share LIKE and differ only in where Filtro places the % signs.
struct Operador {
  const char* nome;
  const char* comparacao;
};
// In the order the operator list shows them.
const Operador kOperadores[] = {
    {"CONTENDO", "LIKE"},   {"DENTRO", "IN"}, {"DIFERENTE", "<>"},   {"ENTRE", "BETWEEN"},
    {"FINALIZADO", "LIKE"}, {"IGUAL", "="},   {"INICIADO", "LIKE"},  {"MAIOR", ">"},
    {"MAIOR IGUAL", ">="},  {"MENOR", "<"},   {"MENOR IGUAL", "<="}, {"NULO", "IS NULL"},
};

// The match is exact, case included. An unknown or blank name gives null, which Filtro treats as
// an invalid criterion.
const Operador* AchaOperador(const std::string& nome) {
  for (const Operador& o : kOperadores)
    if (nome == o.nome) return &o;
  return nullptr;
}

// Columns of these types have their typed value parsed as a date and bound as one; the rest are
// bound as text.
bool ColunaData(const TField* f) {
  const TFieldType t = f->DataType();
  return t == ftDate || t == ftTime || t == ftDateTime;
}

bool ColunaTexto(const TField* f) {
  const TFieldType t = f->DataType();
  return t == ftString || t == ftFixedChar || t == ftWideString || t == ftMemo;
}

// Makes a quoted SQL identifier, doubling a quote inside the name so that it does not end the
// identifier early: A"B becomes "A""B".
std::string Aspas(const std::string& nome) {
  std::string s = "\"";
  for (char c : nome) {
    if (c == '"') s += '"';
    s += c;
  }
  return s + "\"";
}

// An element of a "DENTRO" list: blanks around it go; on a text column a pair of single
// quotes typed around it goes too (the user wrote the list as SQL would).
std::string ElementoDentro(const std::string& elemento, bool texto) {
  std::string e = Trim(elemento);
  // On a text column 'SP' becomes SP, since the value is bound and needs no SQL quotes. The size
  // test keeps a lone quote from being taken for both ends of a pair.
  if (texto && e.size() >= 2 && e.front() == '\'' && e.back() == '\'') e = e.substr(1, e.size() - 2);
  return e;
}

// The database said no to the criteria, or a criterion names no column or operator of
// the list: the list stays as it was.
class ECriterioInvalido : public Exception {
 public:
  ECriterioInvalido() : Exception("invalid criterion") {}
};

// nome is the parameter's name without the colon that precedes it in the statement.
struct Valor {
  std::string nome;
  Variant valor;
};

// What the criteria add to the statement: its lines and the values they bind.
struct Condicao {
  std::vector<std::string> linhas;
  std::vector<Valor> valores;
};

// Sets the query's earlier values by position, then the criteria by name, and the order matters.
// After a previous filter proprios also holds that filter's values: with one own value and two old
// criteria there are three, and a new text with two parameters takes the first two, the second
// being then overwritten by name. The ParamCount bound drops the third.
void LigaParametros(TQuery* q, const std::vector<Variant>& proprios, const std::vector<Valor>& valores) {
  for (size_t i = 0; i < proprios.size() && static_cast<int>(i) < q->ParamCount(); ++i)
    q->Params()->Items(static_cast<int>(i))->SetValue(proprios[i]);
  for (const Valor& v : valores) {
    TParam* p = q->ParamByName(v.nome);
    // Only dates keep their type; numbers too are bound as strings, which leaves their conversion
    // to the database.
    if (v.valor.VarType() == varDate)
      p->SetAsDateTime(v.valor.AsDateTime());
    else
      p->SetAsString(v.valor.AsString());
  }
}

using W = TF_FiltroGlobal2;
using namespace leiaute;

// clang-format off
const Consulta<W> kConsultas[] = {
    {em<&W::Q_Criterio>, "Q_Criterio",
     "SELECT RPAD(' ', 2) CONECTOR, RPAD(' ', 30) CAMPO, RPAD(' ', 15) OPERADOR, RPAD(' ', 40) VALOR1, "
     "RPAD(' ', 40) VALOR2 FROM DUAL WHERE 1 = 0",
     "Data_base", kCache, em<&W::DS_Criterio>, "DS_Criterio", "Upd_Criterio", em<&W::Upd_Criterio>},
    {em<&W::QryTeste>, "QryTeste", ""},
};
// The criteria rows: field, operator, one or two values, and the connector to the next.
const Controle<W> kControles[] = {
    {em<&W::Panel_ToolBar>, "Panel_ToolBar", "", "", "", "", kTopo},
    {em<&W::ToolBar1>, "ToolBar1", "Panel_ToolBar", "", "", "", kCliente},
    {em<&W::B_OK>, "B_OK", "ToolBar1", "&OK", "", "", kBarra},
    {em<&W::B_Cancela>, "B_Cancela", "ToolBar1", "&Cancela", "", "", kBarra},
    {em<&W::Label1>, "Label1", "", "Critério de Seleção"},
    {em<&W::Label2>, "Label2", "", "Campo"},
    {em<&W::Label3>, "Label3", "", "Operador"},
    {em<&W::Label4>, "Label4", "", "Valor"},
    {em<&W::DBNavigator1>, "DBNavigator1"},
    {em<&W::DBCtrlGrid1>, "DBCtrlGrid1"},
    {em<&W::DBComboBox1>, "DBComboBox1", "DBCtrlGrid1", "", "CAMPO", "", kSoLista, "DS_Criterio"},
    {em<&W::DBComboBox2>, "DBComboBox2", "DBCtrlGrid1", "", "OPERADOR", "", kSoLista, "DS_Criterio"},
    {em<&W::DBEdit1>, "DBEdit1", "DBCtrlGrid1", "", "VALOR1", "", kNenhuma, "DS_Criterio"},
    {em<&W::DBEdit2>, "DBEdit2", "DBCtrlGrid1", "", "VALOR2", "", kNenhuma, "DS_Criterio"},
    {em<&W::DBComboBox3>, "DBComboBox3", "DBCtrlGrid1", "", "CONECTOR", "", kSoLista, "DS_Criterio", "",
     {"E", "OU"}},
};
// DBEdit2 runs the same handler on click, double click and entry, so reaching it by keyboard also
// updates its read-only state.
const Evento<W> kEventos[] = {
    {"B_OK", Clique<&W::B_OKClick>},
    {"B_Cancela", Clique<&W::B_CancelaClick>},
    {"Q_Criterio", ao<&TDataSet::AfterInsert, &W::Q_CriterioAfterInsert>},
    {"DBComboBox2", ao<&TCustomComboBox::OnChange, &W::DBComboBox2Change>},
    {"DBEdit1", Clique<&W::DBEdit1Click>},
    {"DBEdit2", Clique<&W::DBEdit2Click>},
    {"DBEdit2", DuploClique<&W::DBEdit2Click>},
    {"DBEdit2", Entrada<&W::DBEdit2Click>},
};
// clang-format on

}  // namespace

TF_FiltroGlobal2::TF_FiltroGlobal2(TComponent* AOwner) : TForm(AOwner) {
  SetName("F_FiltroGlobal2");
  SetCaption("Filtro");
  Position = poScreenCenter;
  BorderStyle = bsSingle;
  BorderIcons = biSystemMenu;
  leiaute::Monta(this, {.consultas = kConsultas, .controles = kControles, .eventos = kEventos});
  Panel_ToolBar->Color = clWhite;
  Panel_ToolBar->BevelOuter = bvNone;
  ToolBar1->Color = clWhite;
  ToolBar1->ShowCaptions = true;
  // These statements are only SQL comments, so they write to no table; as their texts say, they
  // are there to let the criteria rows be altered, inserted and deleted.
  Upd_Criterio->ModifySQL()->Add("/* inserido para permitir alterar */");
  Upd_Criterio->InsertSQL()->Add("/* inserido para permitir inserir */");
  Upd_Criterio->DeleteSQL()->Add("/* inserido para permitir excluir */");
  DBNavigator1->SetDataSource(DS_Criterio);
  // A bit mask, one bit per button: only insert and delete show.
  DBNavigator1->VisibleButtons = (1u << nbInsert) | (1u << nbDelete);
  DBNavigator1->ConfirmDelete = false;
  DBCtrlGrid1->SetDataSource(DS_Criterio);
  DBCtrlGrid1->RowCount = 8;
  DBComboBox2->Sorted = true;
  for (const Operador& o : kOperadores) DBComboBox2->Items().Add(o.nome);
  DBEdit2->Cursor = crNo;
}

void TF_FiltroGlobal2::B_OKClick(TObject*) {
  SetModalResult(mrOk);
}

void TF_FiltroGlobal2::B_CancelaClick(TObject*) {
  SetModalResult(mrCancel);
}

// A new row starts as E and IGUAL. The column falls back to CampoDefault, the list's first, when
// the field combo has nothing selected.
void TF_FiltroGlobal2::Q_CriterioAfterInsert(TDataSet* DataSet) {
  DataSet->FieldByName("CONECTOR")->SetAsString("E");
  DataSet->FieldByName("OPERADOR")->SetAsString("IGUAL");
  if (DBComboBox1->ItemIndex() == -1) DataSet->FieldByName("CAMPO")->SetAsString(CampoDefault);
}

void TF_FiltroGlobal2::DBComboBox2Change(TObject*) {
  const std::string op = DBComboBox2->Text();
  // ENTRE is the one operator that uses both values, so nothing is cleared.
  if (op == "ENTRE") return;
  // A field can be changed only while the dataset is editing or inserting, hence Edit before the
  // Clear calls.
  if (Q_Criterio->State() != dsEdit && Q_Criterio->State() != dsInsert) Q_Criterio->Edit();
  if (op == "NULO") Q_Criterio->FieldByName("VALOR1")->Clear();
  Q_Criterio->FieldByName("VALOR2")->Clear();
}

void TF_FiltroGlobal2::DBEdit1Click(TObject*) {
  // NULO compares with no value, so the first field is locked; the state is worked out again at
  // each click.
  const bool nulo = DBComboBox2->Text() == "NULO";
  DBEdit1->SetReadOnly(nulo);
  DBEdit1->Cursor = nulo ? crNo : crIBeam;
}

void TF_FiltroGlobal2::DBEdit2Click(TObject*) {
  const bool entre = DBComboBox2->Text() == "ENTRE";
  DBEdit2->SetReadOnly(!entre);
  DBEdit2->Cursor = entre ? crIBeam : crNo;
}

void TF_FiltroGlobal2::Filtro(TQuery*& MTable) {
  // 1-3: the columns, the query's own parameter values and a copy of its text.
  DBComboBox1->Items().Clear();
  // The column names offered here are looked up again with FindField when the criteria are read.
  for (int i = 0; i < MTable->FieldCount(); ++i)
    DBComboBox1->Items().Add(MTable->Fields()->Fields(i)->FieldName());
  CampoDefault = MTable->FieldCount() > 0 ? MTable->Fields()->Fields(0)->FieldName() : "";
  // Values are appended, so the list must be empty on entry; that is why each way out of this
  // method clears it.
  for (int i = 0; i < MTable->ParamCount(); ++i)
    ParametersValues.push_back(MTable->Params()->Items(i)->Value());
  auto trabalho = std::make_unique<TStringList>();
  auto cauda = std::make_unique<TStringList>();
  // The work is done on a copy, so cancelling or failing before step 8 leaves MTable's text as it
  // was.
  trabalho->Assign(*MTable->SQL());

  try {
    // 4: the dialog.
    if (!Q_Criterio->Active()) Q_Criterio->Open();
    Q_Criterio->First();
    OK = false;
    if (ShowModal() != mrOk) {
      ParametersValues.clear();
      return;
    }

    // 5: the query's own text, and its sort kept aside.
    Q_Criterio->First();
    // Both are line numbers of marker lines, -1 when absent. If a marker occurs more than once,
    // the last one counts.
    int where = -1, order = -1;
    for (int i = 0; i < trabalho->Count(); ++i) {
      if (trabalho->Strings(i).find(kClausulaWhere) != std::string::npos) where = i;
      if (trabalho->Strings(i).find(kClausulaOrderBy) != std::string::npos) order = i;
    }
    if (order > 0) {
      while (trabalho->Count() > order) {
        cauda->Add(trabalho->Strings(order));
        trabalho->Delete(order);
      }
    }
    if (where > 0)
      while (trabalho->Count() > where) trabalho->Delete(where);

    // 6: one line per criterion; every value is a parameter after the query's own.
    const std::vector<std::string> proprios = ParseParamNames(trabalho->Text() + cauda->Text());
    // Numbering restarts at each use, as the old criteria are already cut off. Names the query
    // itself has are skipped, ignoring case: if it contains :criterio_1, the first new name is
    // CRITERIO_2.
    int numero = 0;
    auto novoNome = [&] {
      std::string nome;
      do nome = "CRITERIO_" + std::to_string(++numero);
      while (std::find_if(proprios.begin(), proprios.end(),
                          [&](const std::string& p) { return SameText(p, nome); }) != proprios.end());
      return nome;
    };
    Condicao condicao;
    bool valido = true;
    for (bool primeiro = true; !Q_Criterio->Eof(); Q_Criterio->Next(), primeiro = false) {
      const std::string conector = Trim(Q_Criterio->FieldByName("CONECTOR")->AsString());
      const Operador* op = AchaOperador(Trim(Q_Criterio->FieldByName("OPERADOR")->AsString()));
      TField* campo = MTable->FindField(Trim(Q_Criterio->FieldByName("CAMPO")->AsString()));
      // The remaining rows are still read, but valido now keeps the text from being tested or run.
      if (op == nullptr || campo == nullptr) {
        valido = false;
        continue;
      }
      const bool data = ColunaData(campo);
      const bool texto = ColunaTexto(campo);
      // Stores the value under a new name and returns its placeholder. With INICIADO, Ana is
      // stored as Ana% and the text receives only :CRITERIO_1, so what the user types never
      // becomes part of the SQL.
      auto valor = [&](const std::string& digitado) {
        Valor v{novoNome(), Variant()};
        std::string t = digitado;
        const std::string nomeOp = op->nome;
        if (nomeOp == "INICIADO") t = t + "%";
        if (nomeOp == "FINALIZADO") t = "%" + t;
        if (nomeOp == "CONTENDO") t = "%" + t + "%";
        if (data) {
          TDateTime d;
          // A date that cannot be read ends the whole run: Abort raises, the outer catch clears
          // ParametersValues and rethrows, and MTable has not been touched yet.
          if (!TryStrToDate(t, d)) {
            MessageDlg("Data Inválida!\n\rFormato válido : DD/MM/AAAA", mtError, {mbOK}, 0);
            Abort();
          }
          v.valor = Variant::FromDate(d);
        } else {
          v.valor = Variant(t);
        }
        condicao.valores.push_back(v);
        return ":" + v.nome;
      };
      // A row's connector joins it to the row before it, so the first row's is ignored; anything
      // other than OU counts as AND.
      std::string linha = primeiro ? "" : (conector == "OU" ? "OR" : "AND");
      linha += "  " + Aspas(campo->FieldName()) + " " + op->comparacao;
      const std::string valor1 = Trim(Q_Criterio->FieldByName("VALOR1")->AsString());
      const std::string nomeOp = op->nome;
      if (nomeOp == "ENTRE") {
        // Two separate statements keep the numbering in order, giving BETWEEN :CRITERIO_1 AND
        // :CRITERIO_2.
        linha += " " + valor(valor1);
        linha += " AND " + valor(Trim(Q_Criterio->FieldByName("VALOR2")->AsString()));
      } else if (nomeOp == "DENTRO") {
        std::string lista;
        size_t inicio = 0;
        // Splits at commas, one parameter per element: 10, 20 gives (:CRITERIO_1, :CRITERIO_2).
        // Without a comma the whole text is the single element, even when it is blank.
        while (true) {
          const size_t virgula = valor1.find(',', inicio);
          const std::string parte =
              valor1.substr(inicio, virgula == std::string::npos ? std::string::npos : virgula - inicio);
          lista += (lista.empty() ? "" : ", ") + valor(ElementoDentro(parte, texto));
          if (virgula == std::string::npos) break;
          inicio = virgula + 1;
        }
        linha += " (" + lista + ")";
      } else if (nomeOp != "NULO") {
        linha += " " + valor(valor1);
      }
      // The marker line goes in ahead of WHERE so that the next use can find these criteria and
      // cut them off. With no rows nothing is added, which removes an earlier filter.
      if (primeiro) {
        condicao.linhas.push_back(kClausulaWhere);
        condicao.linhas.push_back("WHERE");
      }
      condicao.linhas.push_back(linha);
    }
    for (const std::string& l : condicao.linhas) trabalho->Add(l);

    // 7: the test, a condition that is never true; any error of the database is a failure.
    bool passou = false;
    if (valido) {
      // Closed first, so that Active afterwards can only be true if this test opened.
      QryTeste->Close();
      QryTeste->SQL()->Assign(*trabalho);
      // With no criteria there is no WHERE added to continue, so the test brings its own. The sort
      // in cauda is left out, as a condition cannot follow it.
      QryTeste->SQL()->Add(Q_Criterio->IsEmpty() ? "WHERE 1 = 0" : "AND 1 = 0");
      try {
        // Binding is inside the try as well, so a parameter that cannot be set counts as a failed
        // test.
        LigaParametros(QryTeste, ParametersValues, condicao.valores);
        QryTeste->Open();
      } catch (const Exception&) {
      }
      passou = QryTeste->Active();
      QryTeste->Close();
    }

    // 8: the list reopens with the new text, or stays as it was.
    if (passou) {
      MTable->Close();
      TStringList texto;
      texto.Assign(*trabalho);
      // The sort returns after the criteria, its marker line included, ready for the next use.
      texto.AddStrings(*cauda);
      MTable->SQL()->Assign(texto);
      // The values are bound after the new text is assigned, because the parameters come from that
      // text.
      LigaParametros(MTable, ParametersValues, condicao.valores);
      MTable->Open();
      // Reached only after Open succeeds; if it raises, OK keeps the false set before the dialog.
      OK = true;
    } else {
      MessageDlg("Erro no Critério de Seleção!", mtError, {mbOK}, 0);
    }
  } catch (...) {
    ParametersValues.clear();
    throw;
  }
  // 9.
  ParametersValues.clear();
}
