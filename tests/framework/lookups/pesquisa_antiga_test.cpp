/*
 * Drives the search dialog with a scripted user. A test puts a statement and its parameters in the
 * dialog's own query, registers a script for the modal showing, then calls Open, which runs the
 * script and hands back the chosen column. Lookup does these steps in the order they need; tests
 * that need another setup write them out. What the window shows is captured inside the script and
 * compared after it closes, next to the result and the kept row. The statement rewriting used for
 * sorting is also tested on its own, as plain text in and out.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/U_PesquisaGlobal.h"
#include "platform/data/bde.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/stdctrls.h"
#include "tests/framework/lookups/lookup_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// The dialog fills :WORDSEARCH and the caller fills :LIMITE, so a rewritten statement has to keep
// both. The quoted aliases are the column names the tests read and the titles they click.
const char* kCallerSql =
    "SELECT CODIGO \"Código\", NOME \"Nome\", SIGLA \"Sigla\" FROM KORVA.LOOKUP_ITEM "
    "WHERE UPPER(NOME) LIKE :WORDSEARCH AND CODIGO < :LIMITE ORDER BY CODIGO";

// The caller's part of the contract: its SQL and parameters in the dialog's own query.
class PesquisaAntigaTest : public LookupFixture {
 protected:
  // The dialog has no owner, so the destructor has to free it.
  PesquisaAntigaTest() { dlg_ = new TF_PesquisaGlobal(nullptr); }
  ~PesquisaAntigaTest() override { dlg_->Free(); }
  Variant Lookup(TWindowScript script, int resultField = 1, const std::string& sql = kCallerSql) {
    dlg_->Query->SQL()->SetText(sql);
    // A parameter can be found only after the statement naming it is set. Statements without
    // :LIMITE skip this line; 100 lies above the highest code expected here, 13, so it hides no
    // row.
    if (dlg_->Query->Params()->FindParam("LIMITE")) dlg_->Query->ParamByName("LIMITE")->SetAsInteger(100);
    dlg_->ResultField = resultField;
    dlg_->WordSearch = true;
    // The script has to be registered before Open, because Open returns only when the script has
    // closed the window.
    ScriptedUser().OnShowModal("F_PesquisaGlobal", std::move(script));
    return dlg_->Open();
  }
  Lines Codes() { return Column(dlg_->Query, "Código"); }
  TF_PesquisaGlobal* dlg_ = nullptr;
};

// Each case picks a mode, types a word and compares the codes found. Code 10 ends with the word,
// so the "starts with" mode drops it and the "ends with" mode finds it alone. The blanks around "
// banco " and the capitals of "BANCO" make no difference, and the apostrophe in "d'oeste" does not
// break the statement, as the word travels as a parameter.
TEST_F(PesquisaAntigaTest, SearchModesBindTheWordSearchParameter) {
  struct {
    const char* mode;
    const char* text;
    Lines codes;
  } const cases[] = {
      {"RB_Conteudo", "banco", {"1", "3", "10", "12"}},
      {"RB_Iniciado", " banco ", {"1", "3", "12"}},
      {"RB_Finalizado", "BANCO", {"10"}},
      {"RB_Conteudo", "d'oeste", {"3"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + c.text);
    Lines first, found;
    // Starts as "x" so that the check for an empty box fails if the script did not run.
    std::string typed = "x";
    Lookup([&](TUser& u) {
      typed = dlg_->Word_Search->Text();
      first = Codes();
      u.Check(c.mode, true);
      // The line break at the end stands for Enter, which starts the search.
      u.Type("Word_Search", std::string(c.text) + "\n");
      found = Codes();
      u.Press("Esc");
    });
    EXPECT_EQ(typed, "");  // the search box starts empty at every lookup
    EXPECT_EQ(first, (Lines{"1", "2", "3", "10", "11", "12", "13"}));
    EXPECT_EQ(found, c.codes);
  }
}

TEST_F(PesquisaAntigaTest, OkReturnsTheColumnAndKeepsTheRow) {
  Variant result = Lookup(
      [&](TUser& u) {
        u.Type("Word_Search", "santander");
        u.Click("B_Pesquisa");
        u.DoubleClick("DBGrid1");
      },
      2);
  EXPECT_EQ(result.AsString(), "Santander");
  // Columns count from 1: 1 is the code, 3 the "Sigla", and 4 lies past the three selected
  // columns, so it throws.
  EXPECT_EQ(dlg_->GetResults(1).AsInteger(), 13);
  EXPECT_EQ(dlg_->GetResults(3).AsString(), "SAN");
  EXPECT_THROW(dlg_->GetResults(4), EListError);

  // The second showing uses the same dialog through the overload that fills a Variant. Cancelling
  // gives null there, while GetResults still answers from the row accepted before.
  Variant cancelled;
  dlg_->Query->SQL()->SetText(kCallerSql);
  dlg_->Query->ParamByName("LIMITE")->SetAsInteger(100);
  ScriptedUser().OnShowModal("F_PesquisaGlobal", [](TUser& u) { u.Click("B_Cancela"); });
  dlg_->Open(cancelled);
  EXPECT_TRUE(cancelled.IsNull());
  EXPECT_EQ(dlg_->GetResults(1).AsInteger(), 13);  // left as it was
  EXPECT_FALSE(dlg_->Query->Active());
}

TEST_F(PesquisaAntigaTest, ASecondOpenWhileShowingIsRefused) {
  bool refused = false;
  Variant result = Lookup([&](TUser& u) {
    try {
      dlg_->Open();
    } catch (const Exception&) {
      refused = true;
    }
    // Rows count from 0, so 2 is the third row, code 3. Reaching it shows that the refused call
    // left the outer showing and its rows intact.
    u.PickRow("DBGrid1", 2);
    u.Click("B_OK");
  });
  EXPECT_TRUE(refused);
  EXPECT_EQ(result.AsInteger(), 3);
}

TEST_F(PesquisaAntigaTest, EnterInThePanelMovesToTheGridAndF3SearchesFromIt) {
  TWinControl* afterEnter = nullptr;
  Lines found;
  Lookup([&](TUser& u) {
    u.Type("Word_Search", "banco\n");
    afterEnter = dlg_->ActiveControl();
    // Typed without Enter, so the search for this word has to come from the F3 sent to the grid.
    u.Type("Word_Search", "santander");
    u.Key("DBGrid1", "F3");
    found = Codes();
    u.Press("Esc");
  });
  EXPECT_EQ(afterEnter, dlg_->DBGrid1);
  EXPECT_EQ(found, (Lines{"13"}));
}

TEST_F(PesquisaAntigaTest, WithoutWordSearchTheQueryOpensAsWritten) {
  // Both flags start true, the opposite of what is expected, so a script that did not run would
  // fail the test.
  bool panel = true, menu = true;
  Lines rows;
  // Lookup is not used here because it turns WordSearch on. The condition leaves 11, 12 and 13,
  // and row 1, counted from 0, gives 12.
  dlg_->Query->SQL()->SetText("SELECT CODIGO \"Código\" FROM KORVA.LOOKUP_ITEM WHERE CODIGO > 10 ORDER BY 1");
  dlg_->ResultField = 1;
  dlg_->WordSearch = false;
  ScriptedUser().OnShowModal("F_PesquisaGlobal", [&](TUser& u) {
    panel = dlg_->Panel1->Visible();
    menu = dlg_->Pesquisar1->Enabled();
    rows = Codes();
    u.PickRow("DBGrid1", 1);
    u.Key("DBGrid1", VK_RETURN);
  });
  Variant result = dlg_->Open();
  EXPECT_FALSE(panel);
  EXPECT_FALSE(menu);
  EXPECT_EQ(rows, (Lines{"11", "12", "13"}));
  EXPECT_EQ(result.AsInteger(), 12);
}

TEST_F(PesquisaAntigaTest, TitleClicksToggleTheDirectionAndKeepTheSearch) {
  Lines asc, desc, again;
  std::string ascText, descText;
  Lookup([&](TUser& u) {
    u.Type("Word_Search", "banco\n");
    u.ClickTitle("DBGrid1", "Nome");
    asc = Codes();
    ascText = dlg_->Query->SQL()->Text();
    u.ClickTitle("DBGrid1", "Nome");
    desc = Codes();
    descText = dlg_->Query->SQL()->Text();
    u.ClickTitle("DBGrid1", "Nome");
    again = Codes();
    u.Press("Esc");
  });
  // Four rows in name order: the sort reopened the query with the typed word still bound,
  // otherwise the other three codes would be back.
  EXPECT_EQ(asc, (Lines{"3", "1", "12", "10"}));
  EXPECT_EQ(desc, (Lines{"10", "12", "1", "3"}));
  EXPECT_EQ(again, asc);
  // The caller's ORDER BY CODIGO is replaced by the clicked column, quoted as an identifier, while
  // both conditions and their parameters stay.
  const std::string base =
      "SELECT CODIGO \"Código\", NOME \"Nome\", SIGLA \"Sigla\" FROM KORVA.LOOKUP_ITEM  where UPPER(NOME) "
      "LIKE "
      ":WORDSEARCH AND CODIGO < :LIMITE order by \"Nome\"";
  EXPECT_EQ(ascText, base + " ASC /* ORDER ASC */\r\n");
  // each sort puts its own blank before the condition, as the base keeps the old one
  EXPECT_EQ(descText, StringReplace(base, "ITEM  where", "ITEM   where", 0) + " DESC /* ORDER DESC */\r\n");
  EXPECT_TRUE(errors_.empty());
}

TEST_F(PesquisaAntigaTest, ClauseWordsInsideNamesAndSubQueriesAreNotCut) {
  // The old order of a sub-query and a name holding "where" stay whole.
  const char* sql =
      "SELECT CODIGO \"Código\", NOME \"Nome somewhere\" FROM (SELECT * FROM KORVA.LOOKUP_ITEM ORDER BY "
      "NOME) "
      "WHERE UPPER(NOME) LIKE :WORDSEARCH";
  Lines sorted;
  Lookup(
      [&](TUser& u) {
        u.ClickTitle("DBGrid1", "Código");
        u.ClickTitle("DBGrid1", "Código");
        sorted = Codes();
        u.Key("DBGrid1", VK_ESCAPE);  // Esc belongs to the grid's menu
      },
      1, sql);
  EXPECT_EQ(sorted, (Lines{"13", "12", "11", "10", "3", "2", "1"}));
  // A rewritten statement that the database rejects would leave this message in the transcript.
  for (const auto& entry : ScriptedUser().Transcript()) EXPECT_NE(entry.Text, "Erro no filtro!");
}

// A statement that carries the ASC mark turns to DESC, and the others here get ASC: "order by b"
// without a mark becomes "A" ASC. Clause words inside names, literals and sub-queries are passed
// over. A closing "--" comment gets a line break after it, or it would swallow the new ORDER BY,
// and a quote inside the column name is doubled.
TEST_F(PesquisaAntigaTest, SortedStatementsTable) {
  struct {
    const char* text;
    const char* field;
    const char* sorted;
  } const cases[] = {
      {"select a from t\r\n", "A", "select a from t order by \"A\" ASC /* ORDER ASC */"},
      {"select a from t where a > 1 order by b", "A",
       "select a from t  where a > 1 order by \"A\" ASC /* ORDER ASC */"},
      {"select a from t order by \"A\" ASC /* ORDER ASC */", "A",
       "select a from t  order by \"A\" DESC /* ORDER DESC */"},
      {"select a from t order by \"A\" DESC /* ORDER DESC */", "A",
       "select a from t  order by \"A\" ASC /* ORDER ASC */"},
      {"select somewhere_x from t", "X", "select somewhere_x from t order by \"X\" ASC /* ORDER ASC */"},
      {"select * from (select a from t order by a) where a > 1", "A",
       "select * from (select a from t order by a)  where a > 1 order by \"A\" ASC /* ORDER ASC */"},
      {"select 'where' w, a from t WHERE\r\na = 'order by'", "W",
       "select 'where' w, a from t  where a = 'order by' order by \"W\" ASC /* ORDER ASC */"},
      {"select a from t where a = 1 -- the active ones", "A",
       "select a from t  where a = 1 -- the active ones\r\n order by \"A\" ASC /* ORDER ASC */"},
      {"select a \"x\"\"y\" from t", "x\"y",
       "select a \"x\"\"y\" from t order by \"x\"\"y\" ASC /* ORDER ASC */"},
  };
  for (const auto& c : cases) EXPECT_EQ(SqlOrdenadoPorColuna(c.text, c.field), c.sorted) << c.text;
}

TEST_F(PesquisaAntigaTest, AFailedSortRestoresTheStatement) {
  // The dataset names the second "X" column X_1, a name the database does not know.
  const char* sql =
      "SELECT CODIGO \"X\", NOME \"X\" FROM KORVA.LOOKUP_ITEM WHERE UPPER(NOME) LIKE :WORDSEARCH";
  std::string before, after;
  bool active = false;
  // The answer is queued before the showing, since the message comes up in the middle of the
  // script.
  ScriptedUser().Answer("Erro no filtro!", mrOk);
  Lookup(
      [&](TUser& u) {
        before = dlg_->Query->SQL()->Text();
        u.ClickTitle("DBGrid1", "X_1");
        // Read after the failed sort: the earlier text has to be back and the query open again, so
        // that the user still has rows to pick.
        after = dlg_->Query->SQL()->Text();
        active = dlg_->Query->Active();
        u.Key("DBGrid1", VK_ESCAPE);
      },
      1, sql);
  EXPECT_EQ(after, before);
  EXPECT_TRUE(active);
  bool shown = false;
  for (const auto& entry : ScriptedUser().Transcript()) shown = shown || entry.Text == "Erro no filtro!";
  EXPECT_TRUE(shown);
  EXPECT_TRUE(errors_.empty());  // the silent abort shows nothing more
}

}  // namespace
