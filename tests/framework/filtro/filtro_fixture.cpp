/*
 * Builds the six-row table and the list window that the filter tests work on, and reads the
 * window's state back as plain numbers and strings. SetUp creates the window and counts its own
 * SQL lines; a test then opens it with AbreLista, scripts the modal dialog with Dialogo before the
 * click that brings it up, and compares what the reading methods return. They reach the window
 * through the global F_TesteFiltro, so they can be called only between SetUp and TearDown.
 */
#include "filtro_fixture.h"

TF_TesteFiltro* F_TesteFiltro = nullptr;

namespace {

// The rows sit on the edges the cases test: 31/12/2023 and 01/02/2024 fall one day outside January
// 2024, 31/01/2024 is its last day, OBS is null in rows 2 and 4, and row 6 has a negative quantity
// and no date. The doubled quote stores D'Ouro.
const char* const kBanco = R"(
CREATE TABLE KORVA.TESTE_FILTRO (
  CODIGO     NUMBER(10) NOT NULL,
  DESCRICAO  VARCHAR2(40) NOT NULL,
  QTD        NUMBER(10,2),
  DATA       DATE,
  OBS        VARCHAR2(40)
);
INSERT INTO KORVA.TESTE_FILTRO VALUES (1, 'Alfa', 1, TO_DATE('05/01/2024', 'DD/MM/YYYY'), 'caixa');
INSERT INTO KORVA.TESTE_FILTRO VALUES (2, 'Beta', 2, TO_DATE('31/01/2024', 'DD/MM/YYYY'), NULL);
INSERT INTO KORVA.TESTE_FILTRO VALUES (3, 'Gama', 3, TO_DATE('01/02/2024', 'DD/MM/YYYY'), 'saco');
INSERT INTO KORVA.TESTE_FILTRO VALUES (4, 'D''Ouro', 4, TO_DATE('31/12/2023', 'DD/MM/YYYY'), NULL);
INSERT INTO KORVA.TESTE_FILTRO VALUES (5, 'Alfabeto', 10, TO_DATE('15/01/2024', 'DD/MM/YYYY'), 'caixa');
INSERT INTO KORVA.TESTE_FILTRO VALUES (6, 'Zeta', -1, NULL, 'x');
)";

}  // namespace

TF_TesteFiltro::TF_TesteFiltro(TComponent* AOwner) : TF_EntryGrid5(AOwner) {
  SetName("F_TesteFiltro");
  SetCaption("Produtos");
  DBGrid1 = NewControl<TDBGrid>(this, this, "DBGrid1");
  DBGrid1->SetDataSource(DS_MainTable);
  DBGrid1->OnTitleClick = [this](TColumn* c) { CliqueTitulo(c); };
  Grid = DBGrid1;
  // Two parameters of its own: the criteria's come after them.
  MainTable->SQL()->Add("SELECT * FROM (");
  MainTable->SQL()->Add("SELECT CODIGO, DESCRICAO, QTD, DATA, OBS FROM KORVA.TESTE_FILTRO");
  // The last parenthesis closes the inner select, so a WHERE added after it applies to the outer
  // one and does not collide with this WHERE. A null PADRAO becomes '%', which matches any
  // description.
  MainTable->SQL()->Add("WHERE CODIGO >= :MINIMO AND DESCRICAO LIKE NVL(:PADRAO, '%'))");
  B_Localiza->OnClick = [this](TObject* s) { B_LocalizaClick(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
}

void TF_TesteFiltro::FormShow(TObject* Sender) {
  // Both values are set before the base handler, so a query opened there finds them bound; 1 and
  // '%' let the six rows through.
  MainTable->ParamByName("MINIMO")->SetAsInteger(1);
  MainTable->ParamByName("PADRAO")->SetAsString("%");
  TF_EntryGrid5::FormShow(Sender);
}

void TF_TesteFiltro::B_LocalizaClick(TObject* Sender) {
  TF_EntryGrid5::B_LocalizaClick(Sender);
  // An open query keeps the rows it fetched, so it is closed and opened to run the current text
  // and parameters.
  MainTable->Close();
  MainTable->Open();
}

FiltroLista::FiltroLista() : AppFixture({.rows = kBanco, .company = 1}) {}

void FiltroLista::SetUp() {
  AppFixture::SetUp();
  LibraryApplication->CreateForm(F_TesteFiltro);
  // Counted before any sort or filter can add lines; Condicao uses it as the offset where the
  // added text starts.
  linhasProprias = static_cast<size_t>(F_TesteFiltro->MainTable->SQL()->Count());
}

void FiltroLista::TearDown() {
  // The pointer is still null if SetUp stopped before creating the window. Clearing it afterwards
  // keeps the next test from reaching a freed form.
  if (F_TesteFiltro != nullptr) {
    F_TesteFiltro->Free();
    F_TesteFiltro = nullptr;
  }
  AppFixture::TearDown();
  ScriptedUser().Reset();
}

TUser FiltroLista::AbreLista() {
  F_TesteFiltro->Show();
  return TUser(F_TesteFiltro);
}

void FiltroLista::Dialogo(const std::vector<Criterio>& criterios, bool ok) {
  // This only registers the script, which runs later, when the dialog opens. The criteria are
  // captured by value because callers pass temporaries that are gone by then.
  ScriptedUser().OnShowModal("F_FiltroGlobal2", [criterios, ok](TUser& u) {
    auto* q = dynamic_cast<TDataSet*>(u.Find("Q_Criterio"));
    while (!q->IsEmpty()) u.Choose("DBNavigator1", "Delete");
    // Insert puts the new criterion above the current one: typed from the last.
    for (auto c = criterios.rbegin(); c != criterios.rend(); ++c) {
      u.Choose("DBNavigator1", "Insert");
      // An empty campo or conector leaves what the new row starts with, which is the first column
      // and "E".
      if (!c->campo.empty()) u.Choose("DBComboBox1", c->campo);
      u.Choose("DBComboBox2", c->operador);
      // The dialog makes a value box read-only when the operator has no use for it, so typing is
      // limited to the boxes that accept it.
      if (c->operador != "NULO") u.Type("DBEdit1", c->valor1);
      if (c->operador == "ENTRE") u.Type("DBEdit2", c->valor2);
      if (!c->conector.empty()) u.Choose("DBComboBox3", c->conector);
    }
    u.Click(ok ? "B_OK" : "B_Cancela");
  });
}

std::vector<int> FiltroLista::Codigos() const {
  std::vector<int> v;
  TQuery* q = F_TesteFiltro->MainTable;
  if (!q->Active()) return v;
  for (q->First(); !q->Eof(); q->Next()) v.push_back(q->FieldByName("CODIGO")->AsInteger());
  return v;
}

std::vector<std::string> FiltroLista::Condicao() const {
  const std::vector<std::string>& l = F_TesteFiltro->MainTable->SQL()->Lines();
  // With nothing added both iterators meet and the result is empty; the text must still hold at
  // least the list's own lines.
  return std::vector<std::string>(l.begin() + static_cast<long>(linhasProprias), l.end());
}

std::vector<std::string> FiltroLista::Parametros() const {
  std::vector<std::string> v;
  TParams* p = F_TesteFiltro->MainTable->Params();
  for (int i = 0; i < p->Count(); ++i) {
    const Variant val = p->Items(i)->Value();
    v.push_back(p->Items(i)->Name() + "=" +
                (val.VarType() == varDate ? FormatDateTime("dd/mm/yyyy", val.AsDateTime()) : val.AsString()));
  }
  return v;
}

std::vector<std::string> FiltroLista::Mantidos() const {
  std::vector<std::string> v;
  TQuery* q = F_TesteFiltro->Q_Criterio_Filtro2;
  if (!q->Active()) return v;
  for (q->First(); !q->Eof(); q->Next()) {
    std::string s;
    // Empty values keep their separators, so a criterion without values reads E|OBS|NULO||.
    for (int i = 0; i < q->FieldCount(); ++i) s += (i ? "|" : "") + Trim(q->Fields()->Fields(i)->AsString());
    v.push_back(s);
  }
  return v;
}

std::vector<std::string> FiltroLista::Caixas() const {
  std::vector<std::string> out;
  // The transcript is reset in TearDown, so the boxes of one test add up over its successive
  // filters.
  for (const TTranscriptEntry& e : ScriptedUser().Transcript())
    if (e.Kind == "MessageDlg") out.push_back(e.Title + "|" + e.Text);
  return out;
}
