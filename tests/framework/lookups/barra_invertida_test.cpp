// A backslash is a character as any other in what the lookup and the filter search for, on
// both back ends: the server's LIKE must not take it as its escape.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "framework/U_PesquisaGlobal2.h"
#include "platform/data/bde.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/forms.h"
#include "platform/ui/script.h"
#include "platform/ui/stdctrls.h"
#include "suite/database/suite_backends.h"

namespace {

using Codes = std::vector<std::string>;

// This is a raw string, so the backslashes reach the server as typed here: row 1 has one between A
// and B, row 6 has two.
const char* const kRows = R"(
CREATE TABLE KORVA.LOOKUP_ITEM (CODIGO NUMBER(6) NOT NULL, NOME VARCHAR2(60));
INSERT INTO KORVA.LOOKUP_ITEM VALUES (1, 'LOTE A\B');
INSERT INTO KORVA.LOOKUP_ITEM VALUES (2, 'LOTE AB');
INSERT INTO KORVA.LOOKUP_ITEM VALUES (3, 'FIM \');
INSERT INTO KORVA.LOOKUP_ITEM VALUES (4, 'A\');
INSERT INTO KORVA.LOOKUP_ITEM VALUES (5, '\INICIO');
INSERT INTO KORVA.LOOKUP_ITEM VALUES (6, 'LOTE A\\B');
)";

struct Case {
  // In the second test this field carries the whole LIKE pattern instead of an operator, and texto
  // stays empty.
  const char* operador;
  const char* texto;
  Codes codigos;  // in code order
};

// Every operator of the lookup; the comparisons are by byte (the test server's C collation).
const Case kCases[] = {
    {"Contendo", "A\\B", {"1"}},
    {"Contendo", "\\", {"1", "3", "4", "5", "6"}},
    {"Contendo", "\\\\", {"6"}},
    {"Iniciado", "\\", {"5"}},
    {"Iniciado", "LOTE A\\", {"1", "6"}},
    {"Finalizado", "\\", {"3", "4"}},
    {"Finalizado", "A\\B", {"1"}},
    {"=", "LOTE A\\B", {"1"}},
    {"<>", "LOTE A\\B", {"2", "3", "4", "5", "6"}},
    {"<", "B", {"4"}},
    {"<=", "A\\", {"4"}},
    {">", "LOTE A\\B", {"5", "6"}},
    {">=", "\\", {"5"}},
};

class BarraInvertida : public OnBothBackEnds {
 protected:
  // An early return leaves the fixture half built, so TearDown and each test body check skip_
  // again before they touch database_ or saved_.
  void SetUp() override {
    db_ = MakeDb(kRows);
    if (!skip_.empty()) return;
    ScriptedUser().Reset();
    saved_ = Application->OnException;
    Application->OnException = [this](TObject*, Exception& e) { errors_.push_back(e.Message); };
    database_ = std::make_unique<TDatabase>(nullptr);
    database_->SetDatabaseName("Data_Base");
    database_->SetHandle(&db_->Sess());
  }
  // The old handler goes back first, since the one installed by SetUp captures this fixture.
  // database_ is released while db_, whose session it was given, still exists.
  void TearDown() override {
    if (!skip_.empty()) return;
    Application->OnException = saved_;
    EXPECT_TRUE(ScriptedUser().Unused().empty());
    ScriptedUser().Reset();
    database_.reset();
  }
  std::unique_ptr<SuiteDb> db_;
  std::unique_ptr<TDatabase> database_;
  std::vector<std::string> errors_;
  TExceptionEvent saved_;
};

// Gives no codes for a closed dataset and leaves the cursor at the end. The sort is by text, which
// equals numeric order only because the codes here have one digit.
Codes Sorted(TDataSet* ds) {
  Codes out;
  if (ds->Active())
    for (ds->First(); !ds->Eof(); ds->Next()) out.push_back(ds->FieldByName("CODIGO")->AsString());
  std::sort(out.begin(), out.end());
  return out;
}

TEST_P(BarraInvertida, CadaOperadorDaPesquisa) {
  if (!skip_.empty()) GTEST_SKIP() << "no PostgreSQL server: " << skip_;
  // By byte a backslash (0x5C) comes after every capital letter. So > 'LOTE A\B' finds row 5,
  // whose first byte beats L, and row 6, whose second backslash beats B, but not row 2, where B
  // meets the backslash.
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.operador) + " " + c.texto);
    auto* dlg = new TF_PesquisaGlobal2(nullptr);
    Codes found;
    // The script must be registered before Open, and it reads the rows while the dialog is still
    // up.
    ScriptedUser().OnShowModal("F_PesquisaGlobal2", [&](TUser& u) {
      u.Choose("ComboBox2", c.operador);
      u.Type("Word_Search", c.texto);
      u.Click("B_Pesquisa");
      found = Sorted(dlg->Query);
      u.Press("Esc");
    });
    dlg->Open("SELECT CODIGO, NOME FROM KORVA.LOOKUP_ITEM", 1, 2, 1, pgWordSearch);
    dlg->Free();
    EXPECT_EQ(found, c.codigos);
    EXPECT_TRUE(errors_.empty()) << errors_.front();
    errors_.clear();
  }
}

// The filter binds the typed text with its '%' for CONTENDO, INICIADO and FINALIZADO, on a
// line of its own.
TEST_P(BarraInvertida, OperadoresDeTextoDoFiltro) {
  if (!skip_.empty()) GTEST_SKIP() << "no PostgreSQL server: " << skip_;
  const Case casos[] = {
      {"%A\\B%", "", {"1"}}, {"%\\", "", {"3", "4"}},       {"\\%", "", {"5"}},
      {"%\\\\%", "", {"6"}}, {"LOTE A\\%", "", {"1", "6"}},
  };
  for (const Case& c : casos) {
    SCOPED_TRACE(c.operador);
    TQuery q(nullptr);
    q.SetDatabaseName("Data_Base");
    q.SQL()->Add("SELECT * FROM KORVA.LOOKUP_ITEM");
    q.SQL()->Add("/* Clausula WHERE */");
    q.SQL()->Add("WHERE");
    q.SQL()->Add("  \"NOME\" LIKE :CRITERIO_1");
    q.ParamByName("CRITERIO_1")->SetValue(Variant(std::string(c.operador)));
    q.Open();
    EXPECT_EQ(Sorted(&q), c.codigos);
  }
}

INSTANTIATE_ON_BOTH_BACK_ENDS(BarraInvertida);

}  // namespace
