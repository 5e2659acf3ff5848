/*
 * Drives TF_PesquisaGlobal5 through scripted users and checks the rows it lists, the SQL it builds
 * and the value Open returns. Lookup registers the script first and then calls Open, which plays
 * it during the modal loop; scripts store observations in locals that are checked afterwards. The
 * caller's query is wrapped as a subquery, and marker comments show where the search condition and
 * the sort order go, so both can change independently. The last test calls the functions that
 * build those lines directly, without a dialog.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/U_PesquisaGlobal5.h"
#include "platform/data/bde.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/stdctrls.h"
#include "tests/framework/lookups/lookup_fixture.h"

namespace {

using Lines = std::vector<std::string>;

class Pesquisa5Test : public LookupFixture {
 protected:
  // One dialog serves every Lookup of a test, so state left by one call can be seen by the next.
  Pesquisa5Test() { dlg_ = new TF_PesquisaGlobal5(nullptr); }
  ~Pesquisa5Test() override { dlg_->Free(); }

  // The defaults return Código, search Descrição with "Contendo" (third in the list, counted from
  // 1) and sort by Código. Each call needs its own script, registered before Open.
  Variant Lookup(TWindowScript script, int resultField = 1, int defaultField = 2, int defaultOperator = 3,
                 const std::string& orderField = "Código", const std::string& sql = kLookupSql,
                 pgStyle style = pgWordSearch) {
    ScriptedUser().OnShowModal("F_PesquisaGlobal5", std::move(script));
    return dlg_->Open(sql, resultField, defaultField, defaultOperator, style, orderField);
  }
  Lines Codes() { return Column(dlg_->Query, "Código"); }
  Lines Statement() { return dlg_->Query->SQL()->Lines(); }
  // Ends the lookup with Cancel unless the search already closed it.
  void CancelIfOpen(TUser& u) {
    // A search with a single match has already set ModalResult, and closing again would replace
    // that result with a cancel.
    if (dlg_->ModalResult() == mrNone) u.Close(mrCancel);
  }

  TF_PesquisaGlobal5* dlg_ = nullptr;
};

struct SearchCase {
  const char* what;
  const char* column;
  const char* mode;
  const char* op;
  const char* text;
  // In the order listed, which is by numeric Código: 10 comes after 3. Exactly one code also means
  // that the search closes the dialog by itself.
  Lines codes;
};

// A typed _ or % keeps its LIKE meaning: "Banco_" also matches "Banco " in rows 1 and 3, and "0%S"
// matches "100% Seguro". Outer blanks are dropped, so "  santander  " equals SANTANDER in upper
// mode. With "Contendo", an empty text leaves a pattern of percent signs only, which any name but
// NULL matches; row 11 has no Sigla and is left out.
TEST_F(Pesquisa5Test, FindsTheRowsOfEachOperatorAndMode) {
  const SearchCase cases[] = {
      {"upper contains", "Descrição", "RadioMaiuscula", "Contendo", "banco", {"1", "3", "10", "12"}},
      {"upper starts", "Descrição", "RadioMaiuscula", "Iniciado", "banco", {"1", "3", "12"}},
      {"upper ends", "Descrição", "RadioMaiuscula", "Finalizado", "BANCO", {"10"}},
      {"lower, accented", "Descrição", "RadioMinuscula", "Contendo", "ECONÔ", {"2"}},
      {"lower compares", "Descrição", "RadioMinuscula", ">=", "s", {"13"}},
      {"identical keeps case", "Descrição", "RadioIdentico", "Contendo", "banco", {"10"}},
      {"identical equal", "Descrição", "RadioIdentico", "=", "Banco do Brasil", {"1"}},
      {"apostrophe", "Descrição", "RadioMaiuscula", "Contendo", "d'oeste", {"3"}},
      {"outer blanks", "Descrição", "RadioMaiuscula", "=", "  santander  ", {"13"}},
      {"typed underscore", "Descrição", "RadioIdentico", "Iniciado", "Banco_", {"1", "3", "12"}},
      {"typed percent", "Descrição", "RadioIdentico", "Contendo", "0%S", {"11"}},
      {"number equal", "Código", "RadioIdentico", "=", "10", {"10"}},
      {"number greater is numeric", "Código", "RadioIdentico", ">", "10", {"11", "12", "13"}},
      {"number at most", "Código", "RadioIdentico", "<=", "3", {"1", "2", "3"}},
      {"number as text", "Código", "RadioMaiuscula", "Iniciado", "1", {"1", "10", "11", "12", "13"}},
      {"date equal", "Cadastro", "RadioIdentico", "=", "01/02/2024", {"1", "12"}},
      {"date after", "Cadastro", "RadioIdentico", ">", "31/12/2024", {"10", "11", "13"}},
      {"different skips null", "Sigla", "RadioIdentico", "<>", "BB", {"2", "3", "10", "12", "13"}},
      {"empty contains: not null",
       "Sigla",
       "RadioMaiuscula",
       "Contendo",
       "",
       {"1", "2", "3", "10", "12", "13"}},
      {"empty equal: nothing", "Sigla", "RadioMaiuscula", "=", "", {}},
      {"quote cannot change the statement", "Descrição", "RadioMaiuscula", "Contendo", "x' OR '1'='1", {}},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(c.what);
    Lines found;
    Lines statement;
    Variant result = Lookup([&](TUser& u) {
      u.Choose("ComboBox1", c.column);
      u.Choose("ComboBox2", c.op);
      u.Check(c.mode, true);
      u.Type("Word_Search", c.text);
      if (!*c.text) u.Key("Word_Search", VK_DELETE);  // clears the text carried over
      u.Press("F3");
      // Even when the search has just ended the dialog, the query can still be read until the
      // script returns.
      found = Codes();
      statement = Statement();
      CancelIfOpen(u);
    });
    EXPECT_EQ(found, c.codes);
    // one row closes the lookup with that row; otherwise the user cancelled here
    if (c.codes.size() == 1)
      EXPECT_EQ(result.AsString(), c.codes[0]);
    else
      EXPECT_TRUE(result.IsNull());
    // the typed text reaches the database only as the bound value
    ASSERT_GE(statement.size(), 5u);
    std::string condition = StringReplace(statement[4], "'%'", "", rfReplaceAll);
    EXPECT_EQ(condition.find('\''), std::string::npos) << statement[4];
    EXPECT_NE(condition.find(":VALOR_PESQUISA"), std::string::npos) << statement[4];
  }
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

// The lookup opens with an empty order field, so nothing follows the ORDER BY marker until a title
// is clicked. A new search must keep the sort line, and a new sort must keep the condition.
TEST_F(Pesquisa5Test, SearchAndSortRewriteOnlyTheirBlocks) {
  const std::string where = "/* Clausula WHERE */";
  const std::string orderBy = "/* Clausula ORDER BY */";
  Lines afterSearch, afterSort, afterSecondSearch, afterSecondSort, sorted;
  Lookup(
      [&](TUser& u) {
        u.Type("Word_Search", "banco");
        u.Press("F3");
        afterSearch = Statement();
        u.ClickTitle("DBGrid1", "Descrição");
        afterSort = Statement();
        sorted = Codes();
        u.Choose("ComboBox2", "Iniciado");
        u.Key("Word_Search", "F3");
        afterSecondSearch = Statement();
        // Two titles in a row: only the last may remain, so the final statement sorts by "Código"
        // alone.
        u.ClickTitle("DBGrid1", "Sigla");
        u.ClickTitle("DBGrid1", "Código");
        afterSecondSort = Statement();
        u.Close(mrCancel);
      },
      1, 2, 3, "");
  const std::string contains = "WHERE UPPER(\"Descrição\") LIKE '%' || :VALOR_PESQUISA || '%'";
  const std::string starts = "WHERE UPPER(\"Descrição\") LIKE :VALOR_PESQUISA || '%'";
  EXPECT_EQ(afterSearch, (Lines{"SELECT * FROM (", kLookupSql, ")", where, contains, orderBy}));
  EXPECT_EQ(afterSort,
            (Lines{"SELECT * FROM (", kLookupSql, ")", where, contains, orderBy, "ORDER BY \"Descrição\""}));
  EXPECT_EQ(sorted, (Lines{"3", "1", "12", "10"}));
  EXPECT_EQ(afterSecondSearch,
            (Lines{"SELECT * FROM (", kLookupSql, ")", where, starts, orderBy, "ORDER BY \"Descrição\""}));
  EXPECT_EQ(afterSecondSort,
            (Lines{"SELECT * FROM (", kLookupSql, ")", where, starts, orderBy, "ORDER BY \"Código\""}));
}

// The order field arrives with blanks around it and must be trimmed before it is quoted, or it
// would name no column.
TEST_F(Pesquisa5Test, OrderFieldSortsFirstAndATitleReplacesIt) {
  Lines opened, first, clicked;
  Lookup(
      [&](TUser& u) {
        opened = Statement();
        first = Codes();
        u.ClickTitle("DBGrid1", "Código");
        clicked = Statement();
        u.Close(mrCancel);
      },
      1, 2, 3, "  Descrição ");
  // Three lines for the wrapped query, the two markers and the ORDER BY line; no condition exists
  // before the first search.
  ASSERT_EQ(opened.size(), 6u);
  EXPECT_EQ(opened.back(), "ORDER BY \"Descrição\"");
  // "100% Seguro" leads because its digit sorts before the letters.
  EXPECT_EQ(first, (Lines{"11", "3", "1", "12", "2", "10", "13"}));
  EXPECT_EQ(clicked.back(), "ORDER BY \"Código\"");
  EXPECT_EQ(std::count(clicked.begin(), clicked.end(), std::string("/* Clausula ORDER BY */")), 1);
  EXPECT_EQ(clicked.size(), 6u);
}

// The same row is returned three times through different result columns, to show that the value
// keeps the column's type: the number comes back as a double and the date as a date, not as text.
TEST_F(Pesquisa5Test, ReturnsTheChosenColumnTypedAsTheColumn) {
  struct {
    int resultField;
    TVarType type;
    Variant value;
  } const cases[] = {
      {1, varDouble, Variant(10.0)},
      {2, varUString, Variant("Itaú Unibanco")},
      {3, varDate, Variant::FromDate(EncodeDate(2025, 1, 5))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.resultField);
    Variant result = Lookup(
        [&](TUser& u) {
          u.Type("Word_Search", "banco");
          u.Press("F3");
          // Rows count from 0. The matches for "banco" are 1, 3, 10 and 12, so row 2 is code 10.
          u.PickRow("DBGrid1", 2);
          u.Click("B_OK");
        },
        c.resultField);
    EXPECT_EQ(result, c.value);
    // Text is tested with IsText, which does not tie the check to one string variant type.
    if (c.type == varUString)
      EXPECT_TRUE(result.IsText());
    else
      EXPECT_EQ(result.VarType(), c.type);
  }
}

// Without a search the list is 1, 2, 3, 10 and so on, so row 3, counted from 0, gives code 10
// whichever way the dialog is accepted.
TEST_F(Pesquisa5Test, EveryWayToOkReturnsTheCurrentRow) {
  const std::vector<std::pair<const char*, TWindowScript>> ways = {
      {"double click", [](TUser& u) { u.DoubleClick("DBGrid1"); }},
      {"Enter in the grid", [](TUser& u) { u.Key("DBGrid1", VK_RETURN); }},
      {"OK button", [](TUser& u) { u.Click("B_OK"); }},
  };
  for (const auto& [what, ok] : ways) {
    SCOPED_TRACE(what);
    // The copy in the capture is needed because a structured binding cannot be captured directly
    // by a lambda in C++17.
    Variant result = Lookup([&, ok = ok](TUser& u) {
      u.PickRow("DBGrid1", 3);
      ok(u);
    });
    EXPECT_EQ(result.AsInteger(), 10);
  }
}

// A null result stands both for a cancelled lookup and for OK with no current row, so callers
// cannot tell the two apart from the value.
TEST_F(Pesquisa5Test, CancelAndAnEmptyListGiveNull) {
  const std::vector<std::pair<const char*, TWindowScript>> ways = {
      {"Esc", [](TUser& u) { u.Press("Esc"); }},
      {"Cancel button", [](TUser& u) { u.Click("B_Cancela"); }},
      {"close box", [](TUser& u) { u.CloseBox(); }},
      {"OK on an empty list",
       [](TUser& u) {
         u.Type("Word_Search", "nada disso");
         u.Press("F3");
         u.Click("B_OK");
       }},
  };
  for (const auto& [what, end] : ways) {
    SCOPED_TRACE(what);
    EXPECT_TRUE(Lookup(end).IsNull());
    // Open closes the query before it returns, which is why the scripts copy rows and never leave
    // that to the code after it.
    EXPECT_FALSE(dlg_->Query->Active());
  }
}

// "banco" finds four rows and the focus stays in the box, ready for a narrower text; "nada disso"
// finds none and the focus goes to the grid. The second Enter therefore acts as OK.
TEST_F(Pesquisa5Test, EnterInTheSearchBoxSearchesAndMovesToTheGridUnlessRowsRemain) {
  TWinControl* afterMany = nullptr;
  TWinControl* afterNone = nullptr;
  Lines none;
  Variant result = Lookup([&](TUser& u) {
    u.Type("Word_Search", "banco\n");
    afterMany = dlg_->ActiveControl();
    u.Type("Word_Search", "nada disso\n");
    afterNone = dlg_->ActiveControl();
    none = Codes();
    u.Press("Enter");  // in the grid now: OK on the empty list
  });
  EXPECT_EQ(afterMany, dlg_->Word_Search);
  EXPECT_EQ(afterNone, dlg_->DBGrid1);
  EXPECT_TRUE(none.empty());
  EXPECT_TRUE(result.IsNull());
}

// The script ends without OK or Cancel: the search for "caixa" matches only row 2 and closes the
// dialog itself.
TEST_F(Pesquisa5Test, OneRowFoundClosesWithIt) {
  Variant result = Lookup(
      [&](TUser& u) {
        u.Type("Word_Search", "caixa");
        u.Press("F3");
      },
      2);
  EXPECT_EQ(result.AsString(), "Caixa Econômica");
  EXPECT_FALSE(dlg_->Query->Active());
}

TEST_F(Pesquisa5Test, SearchTextAndModeCarryOverToTheNextLookup) {
  // Each flag starts at the opposite of what is expected, so a script that never ran would fail
  // the checks.
  bool enabledInitially = true, enabledTyped = false, enabledCleared = true;
  Lookup([&](TUser& u) {
    enabledInitially = dlg_->B_Localiza->Enabled();
    u.Check("RadioMinuscula", true);
    u.Choose("ComboBox2", "Iniciado");
    u.Type("Word_Search", "X");
    enabledTyped = dlg_->B_Localiza->Enabled();
    // Sets the text from code instead of by typing; the search button must follow that change too.
    u.Do([&] { dlg_->Word_Search->SetText(""); });
    enabledCleared = dlg_->B_Localiza->Enabled();
    u.Type("Word_Search", "BANCO");
    // The text is kept although this lookup is cancelled and no search was made with it.
    u.Press("Esc");
  });
  EXPECT_FALSE(enabledInitially);
  EXPECT_TRUE(enabledTyped);
  EXPECT_FALSE(enabledCleared);

  std::string text, op;
  int selLength = 0;
  bool lower = false, enabled = false;
  TWinControl* focus = nullptr;
  Lines found;
  Lookup([&](TUser& u) {
    text = dlg_->Word_Search->Text();
    selLength = dlg_->Word_Search->SelLength();
    focus = dlg_->ActiveControl();
    lower = dlg_->RadioMinuscula->Checked();
    enabled = dlg_->B_Localiza->Enabled();
    op = dlg_->ComboBox2->Text();
    u.Press("F3");
    found = Codes();
    u.Press("Esc");
  });
  EXPECT_EQ(text, "BANCO");
  // All five letters of "BANCO" are selected, so typing replaces the old text.
  EXPECT_EQ(selLength, 5);
  EXPECT_EQ(focus, dlg_->Word_Search);
  EXPECT_TRUE(lower);
  EXPECT_TRUE(enabled);
  EXPECT_EQ(op, "Contendo");  // the operator is set anew by every lookup
  // Lower mode was carried over as well: both sides are lowercased, and "Contendo" also finds
  // "Itaú Unibanco", which the "Iniciado" of the first lookup would not.
  EXPECT_EQ(found, (Lines{"1", "3", "10", "12"}));
}

// Positions given to Open count rowid: 3 is Descrição and 2 is Código. The combo box leaves rowid
// out, so the selected Descrição has index 1 there.
TEST_F(Pesquisa5Test, RowidIsHiddenButCounted) {
  Lines items;
  int selected = -1;
  bool rowidShown = true;
  Variant result = Lookup(
      [&](TUser& u) {
        items = dlg_->ComboBox1->Items().Lines();
        selected = dlg_->ComboBox1->ItemIndex();
        // The comparison ignores letter case, since the alias is in lower case. If the grid had no
        // such column, rowidShown would stay true and the check would fail.
        for (int i = 0; i < dlg_->DBGrid1->Columns().Count(); ++i)
          if (SameText(dlg_->DBGrid1->Columns()[i]->FieldName(), "ROWID"))
            rowidShown = dlg_->DBGrid1->Columns()[i]->Visible;
        u.Type("Word_Search", "santander");
        u.Press("F3");
      },
      2, 3, 3, "", kRowidSql);
  EXPECT_EQ(items, (Lines{"Código", "Descrição"}));
  EXPECT_EQ(selected, 1);
  EXPECT_FALSE(rowidShown);
  EXPECT_EQ(result.AsInteger(), 13);
}

// With pgSingle the search panel, button and menu entry are off, so F3 must leave the statement as
// it was. Enter in the focused grid then accepts the first row by Código.
TEST_F(Pesquisa5Test, ListOnlyStyleHidesTheSearch) {
  bool panel = true, button = true, menu = true;
  TWinControl* focus = nullptr;
  Lines before, after;
  Variant result = Lookup(
      [&](TUser& u) {
        panel = dlg_->Panel1->Visible();
        button = dlg_->B_Localiza->Visible();
        menu = dlg_->Pesquisar1->Enabled();
        focus = dlg_->ActiveControl();
        before = Statement();
        u.Press("F3");
        after = Statement();
        u.Press("Enter");
      },
      2, 2, 3, "Código", kLookupSql, pgSingle);
  EXPECT_FALSE(panel);
  EXPECT_FALSE(button);
  EXPECT_FALSE(menu);
  EXPECT_EQ(focus, dlg_->DBGrid1);
  EXPECT_EQ(before, after);
  EXPECT_EQ(result.AsString(), "Banco do Brasil");
}

TEST_F(Pesquisa5Test, ASecondOpenWhileShowingIsRefused) {
  std::string refusal;
  Variant result = Lookup([&](TUser& u) {
    // The refusal is caught inside the script, so the outer lookup can go on and return row 1,
    // which is code 2.
    try {
      dlg_->Open("SELECT 1 \"X\" FROM DUAL", 1, 1, 1, pgWordSearch, "");
    } catch (const Exception& e) {
      refusal = e.Message;
    }
    u.PickRow("DBGrid1", 1);
    u.Click("B_OK");
  });
  EXPECT_NE(refusal.find("já está aberta"), std::string::npos);
  EXPECT_EQ(result.AsInteger(), 2);  // the first lookup went on untouched
}

TEST_F(Pesquisa5Test, FailuresLeaveTheDialogUsable) {
  // A query the database rejects fails before anything is shown.
  EXPECT_THROW(dlg_->Open("SELECT * FROM KORVA.NAO_EXISTE", 1, 1, 1, pgWordSearch, ""), EDatabaseError);
  // This has to run before the first script of the test, because later lookups do show the dialog.
  for (const auto& entry : ScriptedUser().Transcript()) EXPECT_NE(entry.Kind, "ShowModal");

  // A column position beyond the query's columns fails when OK is given.
  ScriptedUser().OnShowModal("F_PesquisaGlobal5", [](TUser& u) { u.Click("B_OK"); });
  // The query has four columns, so position 9 fails only when the result is read, and the
  // exception leaves through Open.
  EXPECT_THROW(dlg_->Open(kLookupSql, 9, 2, 3, pgWordSearch, ""), EListError);

  // The dialog is free again for the next lookup.
  Variant result = Lookup([](TUser& u) { u.Click("B_OK"); });
  // Succeeds only if both failed calls cleared the mark that makes a second Open be refused.
  EXPECT_EQ(result.AsInteger(), 1);
}

// The search error goes to the application's handler, not out of Open, so the script carries on
// with the dialog still showing. The failed search leaves the query closed and the cursor back to
// normal.
TEST_F(Pesquisa5Test, ARejectedSearchGoesToTheErrorWindowAndTheNextReplacesIt) {
  bool activeAfterFailure = true;
  TCursor cursor = crHourGlass;
  Lines failed, found;
  Variant result = Lookup([&](TUser& u) {
    u.Choose("ComboBox1", "Código");
    u.Choose("ComboBox2", "=");
    u.Check("RadioIdentico", true);
    // In identical mode the number column is compared as a number, so the database rejects "abc".
    u.Type("Word_Search", "abc");
    u.Press("F3");
    activeAfterFailure = dlg_->Query->Active();
    cursor = Screen->Cursor;
    failed = Statement();
    u.Type("Word_Search", "12");
    u.Press("F3");
  });
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("ORA-"), std::string::npos) << errors_[0];
  EXPECT_FALSE(activeAfterFailure);
  EXPECT_EQ(cursor, crDefault);
  // One line more than a plain search, because the default order by Código is already there.
  ASSERT_EQ(failed.size(), 7u);
  EXPECT_EQ(failed[4], "WHERE \"Código\" = :VALOR_PESQUISA");
  // The second search replaces the rejected condition; its single match closes the dialog with 12.
  EXPECT_EQ(result.AsInteger(), 12);
}

// A quote inside a name is doubled and the whole is wrapped in quotes, so a"b becomes "a""b" and
// stays one identifier even when the text looks like SQL.
TEST_F(Pesquisa5Test, ColumnNamesAreQuotedIdentifiers) {
  EXPECT_EQ(pesquisa::NomeColuna("Código"), "\"Código\"");
  EXPECT_EQ(pesquisa::NomeColuna("a\"b"), "\"a\"\"b\"");
  TStringList sql;
  pesquisa::Envolve(sql, "SELECT 1 X FROM DUAL");
  // The order is set before the condition, yet the WHERE line ends up above it, since each call
  // writes below its own marker.
  pesquisa::TrocaOrdem(sql, "x\") UNION SELECT (\"y");
  pesquisa::TrocaCondicao(sql, pesquisa::Condicao("a\"b", pesquisa::Caixa::Identico, "="));
  EXPECT_EQ(sql.Lines(), (Lines{"SELECT * FROM (", "SELECT 1 X FROM DUAL", ")", "/* Clausula WHERE */",
                                "WHERE \"a\"\"b\" = :VALOR_PESQUISA", "/* Clausula ORDER BY */",
                                "ORDER BY \"x\"\") UNION SELECT (\"\"y\""}));
}

}  // namespace
