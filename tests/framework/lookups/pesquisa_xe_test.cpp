/*
 * Runs the lookup dialog against a second connection. Each test passes its statement to Open,
 * which wraps it as a sub-query, and a scripted user searches, sorts and picks while the window is
 * showing. The rows are read from the in-memory dataset and the statement from the query, so both
 * ends of the path are checked. The script has to be registered before Open, which returns when
 * the window closes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/U_PesquisaGlobalXE.h"
#include "platform/data/clientdataset.h"
#include "platform/data/firedac.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/stdctrls.h"
#include "tests/framework/lookups/lookup_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// The second-connection twin: the rows come from the second connection through the
// in-memory dataset; everything the user sees works as in the first family's dialog.
class PesquisaXETest : public LookupFixture {
 protected:
  PesquisaXETest() {
    connection_ = new TFDConnection(nullptr);
    connection_->Params()->SetUserName("KORVA");
    connection_->Open();
    dlg_ = new TF_PesquisaGlobalXE(nullptr);
    // The dialog's query borrows the connection, so the connection has to be open before a lookup
    // and has to outlive the dialog; the destructor frees the dialog first.
    dlg_->query->SetConnection(connection_);
  }
  ~PesquisaXETest() override {
    dlg_->Free();
    delete connection_;
  }
  Variant Lookup(TWindowScript script, int resultField = 1, const std::string& orderField = "Código",
                 const std::string& sql = kLookupSql) {
    ScriptedUser().OnShowModal("F_PesquisaGlobalXE", std::move(script));
    return dlg_->Open(sql, resultField, 2, 3, pgWordSearch, orderField);
  }
  Lines Codes() { return Column(dlg_->cdsMain, "Código"); }

  TFDConnection* connection_ = nullptr;
  TF_PesquisaGlobalXE* dlg_ = nullptr;
};

TEST_F(PesquisaXETest, SearchesSortsAndReturnsFromTheSecondConnection) {
  Lines found, sorted, statement, numeric;
  Variant result = Lookup([&](TUser& u) {
    u.Type("Word_Search", "banco");
    u.Press("F3");
    found = Codes();
    u.ClickTitle("DBGrid1", "Descrição");
    sorted = Codes();
    statement = dlg_->query->SQL()->Lines();
    // Switches the search to the numeric column. Compared as text, "2" and "3" would also be
    // greater than "10"; compared as numbers, 11, 12 and 13 remain.
    u.Choose("ComboBox1", "Código");
    u.Choose("ComboBox2", ">");
    u.Check("RadioIdentico", true);
    u.Type("Word_Search", "10");
    u.Press("F3");
    numeric = Codes();
    u.PickRow("DBGrid1", 1);
    u.Click("B_OK");
  });
  EXPECT_EQ(found, (Lines{"1", "3", "10", "12"}));
  EXPECT_EQ(sorted, (Lines{"3", "1", "12", "10"}));
  // The caller's statement stays whole between the parentheses. The condition and the order stand
  // on lines of their own after it, and the typed word goes in as a parameter, not as text.
  EXPECT_EQ(statement, (Lines{"SELECT * FROM (", kLookupSql, ")", "/* Clausula WHERE */",
                              "WHERE UPPER(\"Descrição\") LIKE '%' || :VALOR_PESQUISA || '%'",
                              "/* Clausula ORDER BY */", "ORDER BY \"Descrição\""}));
  EXPECT_EQ(numeric, (Lines{"11", "12", "13"}));  // numeric, and the sort by title stays
  EXPECT_EQ(result.AsInteger(), 12);
  EXPECT_TRUE(result.IsOrdinal());  // a whole NUMBER is an integer on this family
  EXPECT_FALSE(dlg_->cdsMain->Active());
}

TEST_F(PesquisaXETest, OneRowClosesCancelGivesNullAndRowidIsHidden) {
  Lines items;
  // The script neither picks a row nor presses OK: the search that finds a single row closes the
  // window with it. Result field 2 gives the code although "Código" is the first entry of the
  // combo, so the hidden column still counts in the numbering.
  Variant one = Lookup(
      [&](TUser& u) {
        items = dlg_->ComboBox1->Items().Lines();
        u.Choose("ComboBox1", "Descrição");
        u.Type("Word_Search", "itaú");
        u.Press("F3");
      },
      2, "", kRowidSql);
  EXPECT_EQ(items, (Lines{"Código", "Descrição"}));
  EXPECT_EQ(one.AsInteger(), 10);

  Variant cancelled = Lookup([](TUser& u) { u.Press("Esc"); });
  EXPECT_TRUE(cancelled.IsNull());
}

TEST_F(PesquisaXETest, ASecondOpenWhileShowingIsRefused) {
  bool refused = false;
  Lookup([&](TUser& u) {
    try {
      // The inner call has to throw without closing the outer window, which the script still ends
      // with Esc.
      dlg_->Open(kLookupSql, 1, 2, 3, pgWordSearch, "");
    } catch (const Exception&) {
      refused = true;
    }
    u.Press("Esc");
  });
  EXPECT_TRUE(refused);
}

}  // namespace
