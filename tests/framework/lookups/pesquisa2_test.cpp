/*
 * Runs scripted users against TF_PesquisaGlobal2 over the small lookup table. Lookup registers a
 * script and calls Open, which plays it while the dialog is modal; the script copies what it sees
 * into locals, and the expectations run after Open has returned.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/U_PesquisaGlobal2.h"
#include "platform/data/bde.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/stdctrls.h"
#include "tests/framework/lookups/lookup_fixture.h"

namespace {

using Lines = std::vector<std::string>;

class Pesquisa2Test : public LookupFixture {
 protected:
  // The dialog is made after the base fixture has its database ready, and freed before the base
  // takes it down.
  Pesquisa2Test() { dlg_ = new TF_PesquisaGlobal2(nullptr); }
  ~Pesquisa2Test() override { dlg_->Free(); }
  // Column 2 is the default search column; defaultOperator counts from 1, so 1 preselects
  // "Contendo".
  Variant Lookup(TWindowScript script, int resultField = 1, int defaultOperator = 1,
                 const std::string& sql = kLookupSql) {
    ScriptedUser().OnShowModal("F_PesquisaGlobal2", std::move(script));
    return dlg_->Open(sql, resultField, 2, defaultOperator, pgWordSearch);
  }
  Lines Codes() { return Column(dlg_->Query, "Código"); }
  TF_PesquisaGlobal2* dlg_ = nullptr;
};

TEST_F(Pesquisa2Test, OperatorsBeginWithContainsAndOneRowDoesNotClose) {
  Lines operators, statement, found;
  std::string preselected;
  int modal = -1;
  TWinControl* focus = nullptr;
  Variant result = Lookup([&](TUser& u) {
    focus = dlg_->ActiveControl();
    operators = dlg_->ComboBox2->Items().Lines();
    preselected = dlg_->ComboBox2->Text();
    u.Type("Word_Search", "caixa");
    u.Click("B_Pesquisa");
    found = Codes();
    // A single match leaves the dialog open, hence the explicit Enter in the grid that ends the
    // lookup.
    modal = dlg_->ModalResult();
    statement = dlg_->Query->SQL()->Lines();
    u.Key("DBGrid1", VK_RETURN);
  });
  EXPECT_EQ(operators, (Lines{"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"}));
  EXPECT_EQ(preselected, "Contendo");
  EXPECT_EQ(focus, dlg_->Word_Search);
  EXPECT_EQ(found, Lines{"2"});
  EXPECT_EQ(modal, mrNone);
  EXPECT_EQ(statement, (Lines{"SELECT * FROM (", kLookupSql, ")", "/* Clausula WHERE */",
                              "WHERE UPPER(\"Descrição\") LIKE '%' || :VALOR_PESQUISA || '%'",
                              "/* Clausula ORDER BY */"}));
  EXPECT_EQ(result.AsInteger(), 2);
}

TEST_F(Pesquisa2Test, SortsByTitleKeepsRowidAndCancelGivesNull) {
  Lines items, sorted;
  Variant result = Lookup(
      [&](TUser& u) {
        items = dlg_->ComboBox1->Items().Lines();
        u.Choose("ComboBox1", "Descrição");
        u.Type("Word_Search", "banco");
        u.Press("F3");
        u.ClickTitle("DBGrid1", "Descrição");
        sorted = Codes();
        u.Press("Esc");
      },
      2, 1, kRowidSql);
  // The rowid column is offered for searching here and counts as position 1.
  EXPECT_EQ(items, (Lines{"rowid", "Código", "Descrição"}));
  // Name order: the apostrophe in "d'Oeste" precedes the o of "do", the blank precedes the
  // underscore of "Banco_Azul", and "Itaú Unibanco" comes last.
  EXPECT_EQ(sorted, (Lines{"3", "1", "12", "10"}));
  EXPECT_TRUE(result.IsNull());
}

}  // namespace
