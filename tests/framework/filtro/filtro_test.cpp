// The criteria filter dialog over a real list window: what the list shows, the text and
// parameters of its query, and the criteria it keeps.
#include <gtest/gtest.h>

#include "filtro_fixture.h"
#include "framework/C_FiltroGlobal2.h"

namespace {

using Linhas = std::vector<std::string>;
// Both markers are expected as whole lines of the statement, ahead of the clause they announce.
// The comparisons are exact, so a change of spacing in the generated text fails the tests.
const char* const kWhere = "/* Clausula WHERE */";
const char* const kOrder = "/* Clausula ORDER BY */";
// Shown over the list once the dialog has closed: the list's translator gives the title.
const char* const kDataInvalida = "Erro|Data Inválida!\n\rFormato válido : DD/MM/AAAA";
// Expected both for a value that does not fit a numeric column and for a kept criterion whose
// column or operator is unknown.
const char* const kErroCriterio = "Erro|Erro no Critério de Seleção!";
// The values FormShow sets. They come first in the expected lists because the list's own
// parameters stand earlier in the statement than the criteria's.
const Linhas kProprios = {"MINIMO=1", "PADRAO=%"};

// The first list is taken by value, so the shared constants passed to it stay unchanged.
Linhas Mais(Linhas a, const Linhas& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// One run of the parameterised test: the first members say what is done, and those from codigos on
// say what must hold after the last click. The cases fill it by position, so a member added or
// moved here shifts the values of each case.
struct Caso {
  std::string nome;
  bool ordena = false;          // the list sorted by DESCRICAO before the filter
  std::vector<Criterio> antes;  // a filter applied before (its criteria kept)
  std::vector<Criterio> criterios;
  bool ok = true;
  std::vector<int> codigos;
  Linhas condicao;  // the text after the list's own lines
  Linhas parametros;
  Linhas mantidos;
  Linhas caixas;
};

// The connector is left empty, so the row keeps the dialog's "E", as kAlfaMantido shows. Cases
// that must fail or be cancelled apply this filter first, then expect its text, parameter and row
// to be still there.
const Criterio kAlfa{"", "DESCRICAO", "IGUAL", "Alfa", ""};
const Linhas kAlfaCondicao = {kWhere, "WHERE", "  \"DESCRICAO\" = :CRITERIO_1"};
const Linhas kAlfaMantido = {"E|DESCRICAO|IGUAL|Alfa|"};
const Linhas kOrdem = {kOrder, "ORDER BY \"DESCRICAO\""};

// A DENTRO value is split at the commas, trimmed and stripped of quotes, with one parameter per
// item: "1, 2 ,3" gives CRITERIO_1 to CRITERIO_3, while the kept row holds the text as typed.
// INICIADO, FINALIZADO and CONTENDO put the % into the parameter's value, not into the statement.
// NULO adds a condition but no parameter.
std::vector<Caso> Casos() {
  // Some results depend on the data. "ETA" finds neither Beta nor Zeta because LIKE respects case,
  // so only the two rows with "lf" remain. The SQL fragments match no row because they are
  // compared as plain values. A valid day with INICIADO is still refused, since a date column
  // takes no wildcard. With the criteria deleted, the sort alone gives Alfa, Alfabeto, Beta,
  // D'Ouro, Gama, Zeta, that is 1, 5, 2, 4, 3, 6.
  return {
      {"IgualTextoMantemOrdem",
       true,
       {},
       {{"", "OBS", "IGUAL", "caixa", ""}},
       true,
       {1, 5},
       Mais({kWhere, "WHERE", "  \"OBS\" = :CRITERIO_1"}, kOrdem),
       Mais(kProprios, {"CRITERIO_1=caixa"}),
       {"E|OBS|IGUAL|caixa|"},
       {}},
      {"DoisCriteriosComOu",
       false,
       {},
       {kAlfa, {"OU", "DESCRICAO", "IGUAL", "Gama", ""}},
       true,
       {1, 3},
       {kWhere, "WHERE", "  \"DESCRICAO\" = :CRITERIO_1", "OR  \"DESCRICAO\" = :CRITERIO_2"},
       Mais(kProprios, {"CRITERIO_1=Alfa", "CRITERIO_2=Gama"}),
       {"E|DESCRICAO|IGUAL|Alfa|", "OU|DESCRICAO|IGUAL|Gama|"},
       {}},
      {"EntreDatasDeJaneiro",
       false,
       {},
       {{"", "DATA", "ENTRE", "01/01/2024", "31/01/2024"}},
       true,
       {1, 2, 5},
       {kWhere, "WHERE", "  \"DATA\" BETWEEN :CRITERIO_1 AND :CRITERIO_2"},
       Mais(kProprios, {"CRITERIO_1=01/01/2024", "CRITERIO_2=31/01/2024"}),
       {"E|DATA|ENTRE|01/01/2024|31/01/2024"},
       {}},
      {"DentroNumeros",
       false,
       {},
       {{"", "QTD", "DENTRO", "1, 2 ,3", ""}},
       true,
       {1, 2, 3},
       {kWhere, "WHERE", "  \"QTD\" IN (:CRITERIO_1, :CRITERIO_2, :CRITERIO_3)"},
       Mais(kProprios, {"CRITERIO_1=1", "CRITERIO_2=2", "CRITERIO_3=3"}),
       {"E|QTD|DENTRO|1, 2 ,3|"},
       {}},
      {"DentroTextoComAspas",
       false,
       {},
       {{"", "DESCRICAO", "DENTRO", "'Beta', Zeta", ""}},
       true,
       {2, 6},
       {kWhere, "WHERE", "  \"DESCRICAO\" IN (:CRITERIO_1, :CRITERIO_2)"},
       Mais(kProprios, {"CRITERIO_1=Beta", "CRITERIO_2=Zeta"}),
       {"E|DESCRICAO|DENTRO|'Beta', Zeta|"},
       {}},
      {"Nulo",
       false,
       {},
       {{"", "OBS", "NULO", "", ""}},
       true,
       {2, 4},
       {kWhere, "WHERE", "  \"OBS\" IS NULL"},
       kProprios,
       {"E|OBS|NULO||"},
       {}},
      {"Iniciado",
       false,
       {},
       {{"", "DESCRICAO", "INICIADO", "  Alfa ", ""}},
       true,
       {1, 5},
       {kWhere, "WHERE", "  \"DESCRICAO\" LIKE :CRITERIO_1"},
       Mais(kProprios, {"CRITERIO_1=Alfa%"}),
       {"E|DESCRICAO|INICIADO|Alfa|"},
       {}},
      {"Finalizado",
       false,
       {},
       {{"", "DESCRICAO", "FINALIZADO", "eta", ""}},
       true,
       {2, 6},
       {kWhere, "WHERE", "  \"DESCRICAO\" LIKE :CRITERIO_1"},
       Mais(kProprios, {"CRITERIO_1=%eta"}),
       {"E|DESCRICAO|FINALIZADO|eta|"},
       {}},
      {"ContendoGuardaAsMaiusculas",
       false,
       {},
       {{"", "DESCRICAO", "CONTENDO", "lf", ""}, {"OU", "DESCRICAO", "CONTENDO", "ETA", ""}},
       true,
       {1, 5},
       {kWhere, "WHERE", "  \"DESCRICAO\" LIKE :CRITERIO_1", "OR  \"DESCRICAO\" LIKE :CRITERIO_2"},
       Mais(kProprios, {"CRITERIO_1=%lf%", "CRITERIO_2=%ETA%"}),
       {"E|DESCRICAO|CONTENDO|lf|", "OU|DESCRICAO|CONTENDO|ETA|"},
       {}},
      {"Apostrofo",
       false,
       {},
       {{"", "DESCRICAO", "IGUAL", "D'Ouro", ""}},
       true,
       {4},
       {kWhere, "WHERE", "  \"DESCRICAO\" = :CRITERIO_1"},
       Mais(kProprios, {"CRITERIO_1=D'Ouro"}),
       {"E|DESCRICAO|IGUAL|D'Ouro|"},
       {}},
      {"FragmentoSqlComoValor",
       false,
       {},
       {{"", "DESCRICAO", "IGUAL", "x' OR '1' = '1", ""}, {"OU", "OBS", "DENTRO", "a') OR (1 = 1", ""}},
       true,
       {},
       {kWhere, "WHERE", "  \"DESCRICAO\" = :CRITERIO_1", "OR  \"OBS\" IN (:CRITERIO_2)"},
       Mais(kProprios, {"CRITERIO_1=x' OR '1' = '1", "CRITERIO_2=a') OR (1 = 1"}),
       {"E|DESCRICAO|IGUAL|x' OR '1' = '1|", "OU|OBS|DENTRO|a') OR (1 = 1|"},
       {}},
      {"DataErrada",
       false,
       {kAlfa},
       {{"", "DATA", "IGUAL", "32/01/2024", ""}},
       true,
       {1},
       kAlfaCondicao,
       Mais(kProprios, {"CRITERIO_1=Alfa"}),
       kAlfaMantido,
       {kDataInvalida}},
      {"CuringaEmData",
       false,
       {},
       {{"", "DATA", "INICIADO", "01/01/2024", ""}},
       true,
       {1, 2, 3, 4, 5, 6},
       {},
       kProprios,
       {},
       {kDataInvalida}},
      {"TextoEmColunaNumerica",
       false,
       {kAlfa},
       {{"", "QTD", "IGUAL", "abc", ""}},
       true,
       {1},
       kAlfaCondicao,
       Mais(kProprios, {"CRITERIO_1=Alfa"}),
       kAlfaMantido,
       {kErroCriterio}},
      {"TodosApagados", true, {kAlfa}, {}, true, {1, 5, 2, 4, 3, 6}, kOrdem, kProprios, {}, {}},
      {"Cancela",
       false,
       {kAlfa},
       {{"", "DESCRICAO", "IGUAL", "Beta", ""}},
       false,
       {1},
       kAlfaCondicao,
       Mais(kProprios, {"CRITERIO_1=Alfa"}),
       kAlfaMantido,
       {}},
  };
}

class CasosFiltro : public FiltroLista, public ::testing::WithParamInterface<Caso> {};

TEST_P(CasosFiltro, ListaTextoParametrosECriterios) {
  const Caso& c = GetParam();
  // The error cases bring up a message box for which no answer is scripted.
  ScriptedUser().AutoAcceptOk = true;
  TUser lista = AbreLista();
  // Sorting comes before the filter so that the condition has to be placed ahead of an ORDER BY
  // already in the text.
  if (c.ordena) lista.ClickTitle("DBGrid1", "DESCRICAO");
  if (!c.antes.empty()) {
    Dialogo(c.antes);
    lista.Click("B_Filtro");
    // Caixas covers the whole test, so a box from this first filter would be mistaken for one of
    // the case's own. Without the earlier filter in place the remaining checks mean nothing, hence
    // ASSERT.
    ASSERT_EQ(Caixas(), Linhas{});
  }
  // The script must be registered before the click, because the click opens the modal dialog that
  // consumes it.
  Dialogo(c.criterios, c.ok);
  lista.Click("B_Filtro");
  // For a refused or cancelled filter, these expectations describe the state before the second
  // click, so they also prove that nothing was half applied.
  EXPECT_EQ(Codigos(), c.codigos);
  EXPECT_EQ(Condicao(), c.condicao);
  EXPECT_EQ(Parametros(), c.parametros);
  EXPECT_EQ(Mantidos(), c.mantidos);
  EXPECT_EQ(Caixas(), c.caixas);
  EXPECT_EQ(F_TesteFiltro->F_FiltroGlobal2, nullptr) << "the dialog is released";
  // The list must be left open even when the filter was refused.
  EXPECT_TRUE(F_TesteFiltro->MainTable->Active());
}

// The case name becomes part of the test's name, so it must be unique and made of ASCII letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Filtro, CasosFiltro, ::testing::ValuesIn(Casos()),
                         [](const ::testing::TestParamInfo<Caso>& i) { return i.param.nome; });

}  // namespace

// The empty filter removes the WHERE block and leaves the sort as the only added text. The next
// condition then has no earlier block to replace and must still land before the ORDER BY, since
// SQL accepts no WHERE after it.
TEST_F(FiltroLista, TheConditionComesBackBeforeTheSortAfterAnEmptyFilter) {
  TUser lista = AbreLista();
  lista.ClickTitle("DBGrid1", "DESCRICAO");
  Dialogo({kAlfa});
  lista.Click("B_Filtro");
  Dialogo({});
  lista.Click("B_Filtro");
  EXPECT_EQ(Condicao(), kOrdem);
  Dialogo({{"", "DESCRICAO", "IGUAL", "Beta", ""}});
  lista.Click("B_Filtro");
  // The text equals that of the Alfa filter although the value is now Beta: the value lives in the
  // parameter, and numbering starts again at CRITERIO_1.
  EXPECT_EQ(Condicao(), Mais(kAlfaCondicao, kOrdem));
  EXPECT_EQ(Codigos(), std::vector<int>{2});
  EXPECT_EQ(Parametros(), Mais(kProprios, {"CRITERIO_1=Beta"}));
}

TEST_F(FiltroLista, OwnParametersKeepTheirPositionsAndValues) {
  TUser lista = AbreLista();
  // The values differ from those FormShow set, so a filter that reset the parameters, or lost them
  // while changing the text, would show up. The query is reopened for them to take effect.
  F_TesteFiltro->MainTable->Close();
  F_TesteFiltro->MainTable->ParamByName("MINIMO")->SetAsInteger(3);
  F_TesteFiltro->MainTable->ParamByName("PADRAO")->SetAsString("%a");
  F_TesteFiltro->MainTable->Open();
  Dialogo({{"", "QTD", "MENOR IGUAL", "4", ""}, {"E", "CODIGO", "DIFERENTE", "4", ""}});
  lista.Click("B_Filtro");
  // Codes from 3 whose description ends in "a" (Gama, Zeta), quantity up to 4, not code 4.
  EXPECT_EQ(Codigos(), (std::vector<int>{3, 6}));
  // Two criteria with the same value still get a parameter each, numbered in the order of the
  // rows.
  EXPECT_EQ(Parametros(), (Linhas{"MINIMO=3", "PADRAO=%a", "CRITERIO_1=4", "CRITERIO_2=4"}));
  EXPECT_EQ(Condicao(),
            (Linhas{kWhere, "WHERE", "  \"QTD\" <= :CRITERIO_1", "AND  \"CODIGO\" <> :CRITERIO_2"}));
}

TEST_F(FiltroLista, ColumnNamesComeOnlyFromTheQueryAndAreQuoted) {
  TUser lista = AbreLista();
  // A copy, so that it can be compared after the filter has worked on the live text.
  const Linhas texto = F_TesteFiltro->MainTable->SQL()->Lines();
  // Kept criteria that name no column of the query, or no operator, never reach the
  // statement: the filter fails as the database would make it fail.
  for (const Criterio& c : {Criterio{"E", "CODIGO\" = 1 OR \"X", "IGUAL", "1", ""},
                            Criterio{"E", "DESCRICAO", "LIKE 'A%' --", "1", ""}}) {
    // Reopening discards the row of the previous pass; the count of 1 checked below depends on it.
    F_TesteFiltro->Q_Criterio_Filtro2->Close();
    F_TesteFiltro->Q_Criterio_Filtro2->Open();
    // The row is written straight into the kept criteria because the dialog offers just the
    // query's columns and a fixed set of operators.
    F_TesteFiltro->Q_Criterio_Filtro2->AppendRecord({c.conector, c.campo, c.operador, c.valor1, c.valor2});
    // OK is pressed without touching the rows, so the one just appended is what the filter tries
    // to apply.
    ScriptedUser().OnShowModal("F_FiltroGlobal2", [](TUser& u) { u.Click("B_OK"); });
    ScriptedUser().Answer("Erro no Critério de Seleção!", mrOk);
    lista.Click("B_Filtro");
    EXPECT_EQ(F_TesteFiltro->MainTable->SQL()->Lines(), texto);
    // The refused criterion stays kept, ready to be corrected when the dialog opens again.
    EXPECT_EQ(F_TesteFiltro->Q_Criterio_Filtro2->RecordCount(), 1);
  }
  EXPECT_EQ(Caixas(), (Linhas{kErroCriterio, kErroCriterio}));
}

TEST_F(FiltroLista, RowEditingRules) {
  TUser lista = AbreLista();
  // The checks run inside the script because the dialog exists only while it is open. They follow
  // one row through successive operators, so their order matters.
  ScriptedUser().OnShowModal("F_FiltroGlobal2", [](TUser& u) {
    auto* d = static_cast<TF_FiltroGlobal2*>(u.Form());
    EXPECT_EQ(d->Caption(), "Filtro");
    EXPECT_EQ(d->DBComboBox1->Items().Lines(), (Linhas{"CODIGO", "DESCRICAO", "QTD", "DATA", "OBS"}));
    EXPECT_EQ(d->DBComboBox2->Items().Count(), 12);
    u.Choose("DBNavigator1", "Insert");
    const std::string novo = d->Dump();
    EXPECT_NE(novo.find("> new: DBComboBox1=\"CODIGO\" DBComboBox2=\"IGUAL\" DBEdit1=\"\" DBEdit2=\"\" "
                        "DBComboBox3=\"E\""),
              std::string::npos)
        << novo;
    TQuery* q = d->Q_Criterio;
    EXPECT_EQ(Trim(q->FieldByName("CONECTOR")->AsString()), "E");
    EXPECT_EQ(Trim(q->FieldByName("OPERADOR")->AsString()), "IGUAL");
    EXPECT_EQ(Trim(q->FieldByName("CAMPO")->AsString()), "CODIGO");  // the first column
    EXPECT_EQ(u.Value("DBComboBox2"), "IGUAL");
    // The second value is for "ENTRE" only.
    u.Click("DBEdit2");
    EXPECT_TRUE(d->DBEdit2->ReadOnly());
    EXPECT_EQ(d->DBEdit2->Cursor, crNo);
    u.Choose("DBComboBox2", "ENTRE");
    u.Type("DBEdit1", "1");
    u.Type("DBEdit2", "5");
    EXPECT_FALSE(d->DBEdit2->ReadOnly());
    EXPECT_EQ(d->DBEdit2->Cursor, crIBeam);
    // Leaving ENTRE keeps the first value and clears the second, so the 5 typed above cannot
    // linger behind an operator that ignores it.
    u.Choose("DBComboBox2", "MAIOR");
    EXPECT_EQ(u.Value("DBEdit1"), "1");
    EXPECT_EQ(u.Value("DBEdit2"), "");
    u.Type("DBEdit2", "9");  // refused: read-only again
    EXPECT_EQ(u.Value("DBEdit2"), "");
    // NULO uses no value, so the first one is cleared as well and its box is locked until another
    // operator is chosen.
    u.Choose("DBComboBox2", "NULO");
    EXPECT_EQ(u.Value("DBEdit1"), "");
    u.Click("DBEdit1");
    EXPECT_TRUE(d->DBEdit1->ReadOnly());
    EXPECT_EQ(d->DBEdit1->Cursor, crNo);
    u.Choose("DBComboBox2", "IGUAL");
    u.Click("DBEdit1");
    EXPECT_FALSE(d->DBEdit1->ReadOnly());
    EXPECT_EQ(d->DBEdit1->Cursor, crIBeam);
    // Only Insert and Delete; Delete asks nothing.
    const std::string dump = d->Dump();
    EXPECT_NE(dump.find("buttons: Insert Delete"), std::string::npos) << dump;
    u.Choose("DBNavigator1", "Delete");
    // The row inserted above was the only one, so deleting it must leave the criteria empty.
    EXPECT_TRUE(q->IsEmpty());
    u.Click("B_Cancela");
  });
  lista.Click("B_Filtro");
  EXPECT_EQ(Caixas(), Linhas{});
}

TEST_F(FiltroLista, TheDialogShowsTheKeptCriteriaAgainAndItsGridListsEachRow) {
  TUser lista = AbreLista();
  Dialogo({kAlfa, {"OU", "OBS", "NULO", "", ""}});
  lista.Click("B_Filtro");
  // Row 1 matches Alfa, and rows 2 and 4 have no OBS; joined by OU they give 1, 2 and 4.
  EXPECT_EQ(Codigos(), (std::vector<int>{1, 2, 4}));
  std::string dump;
  // Capturing by reference works here because the script runs during the click below, while dump
  // is still in scope.
  ScriptedUser().OnShowModal("F_FiltroGlobal2", [&](TUser& u) {
    u.PickRow("DBCtrlGrid1", 1);
    dump = u.Form()->Dump();
    u.Click("B_Cancela");
  });
  lista.Click("B_Filtro");
  // PickRow and the row labels count from 0 while this summary counts from 1, so picking row 1
  // reads as "current 2".
  EXPECT_NE(dump.find("rows: 2, current 2"), std::string::npos) << dump;
  EXPECT_NE(dump.find("    0: DBComboBox1=\"DESCRICAO\" DBComboBox2=\"IGUAL\" DBEdit1=\"Alfa\" DBEdit2=\"\" "
                      "DBComboBox3=\"E\""),
            std::string::npos)
      << dump;
  EXPECT_NE(dump.find("  > 1: DBComboBox1=\"OBS\" DBComboBox2=\"NULO\""), std::string::npos) << dump;
  // Cancelling the second dialog must leave the kept criteria as the first one stored them.
  EXPECT_EQ(Mantidos(), (Linhas{"E|DESCRICAO|IGUAL|Alfa|", "OU|OBS|NULO||"}));
}

TEST_F(FiltroLista, TheControlGridShowsEightRowsAroundTheCurrentOne) {
  TUser lista = AbreLista();
  // Ten rows are two more than the grid shows, enough to force it to scroll. Appending them
  // directly avoids typing each in the dialog.
  for (int i = 0; i < 10; ++i)
    F_TesteFiltro->Q_Criterio_Filtro2->AppendRecord({"E", "CODIGO", "DIFERENTE", std::to_string(i), ""});
  std::string inicio, fim;
  ScriptedUser().OnShowModal("F_FiltroGlobal2", [&](TUser& u) {
    inicio = u.Form()->Dump();
    u.PickRow("DBCtrlGrid1", 9);
    fim = u.Form()->Dump();
    u.Click("B_Cancela");
  });
  lista.Click("B_Filtro");
  // A space precedes the number both in a plain row and in the current one, which has a ">" before
  // it, so one search finds either.
  auto mostra = [](const std::string& dump, int r) {
    return dump.find(" " + std::to_string(r) + ": DBComboBox1") != std::string::npos;
  };
  for (int r = 0; r < 10; ++r) {
    // The dialog opens on row 0 and shows 0 to 7; going to row 9 scrolls just far enough to show 2
    // to 9.
    EXPECT_EQ(mostra(inicio, r), r < 8) << r << "\n" << inicio;
    EXPECT_EQ(mostra(fim, r), r >= 2) << r << "\n" << fim;
  }
  EXPECT_NE(inicio.find("  > 0: "), std::string::npos) << inicio;
  EXPECT_NE(fim.find("  > 9: "), std::string::npos) << fim;
}
