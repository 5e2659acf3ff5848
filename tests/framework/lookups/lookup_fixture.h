#pragma once
// A "Data_Base" database on a fresh suite database holding a small table to look up,
// and helpers to read what a lookup lists.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/data/bde.h"
#include "platform/ui/forms.h"
#include "platform/ui/script.h"
#include "support/suite_session.h"

inline const char* kLookupRows = R"(
CREATE TABLE KORVA.LOOKUP_ITEM (
  CODIGO NUMBER(6) NOT NULL,
  NOME VARCHAR2(60),
  CADASTRO DATE,
  SIGLA VARCHAR2(5)
);
INSERT INTO KORVA.LOOKUP_ITEM VALUES (1, 'Banco do Brasil', TO_DATE('01/02/2024', 'DD/MM/YYYY'), 'BB');
INSERT INTO KORVA.LOOKUP_ITEM VALUES (2, 'Caixa Econômica', TO_DATE('15/03/2024', 'DD/MM/YYYY'), 'CEF');
INSERT INTO KORVA.LOOKUP_ITEM VALUES (3, 'Banco d''Oeste', TO_DATE('20/06/2024', 'DD/MM/YYYY'), 'BDO');
INSERT INTO KORVA.LOOKUP_ITEM VALUES (10, 'Itaú Unibanco', TO_DATE('05/01/2025', 'DD/MM/YYYY'), 'ITAU');
INSERT INTO KORVA.LOOKUP_ITEM VALUES (11, '100% Seguro', TO_DATE('10/02/2025', 'DD/MM/YYYY'), NULL);
INSERT INTO KORVA.LOOKUP_ITEM VALUES (12, 'Banco_Azul', TO_DATE('01/02/2024', 'DD/MM/YYYY'), 'AZ');
INSERT INTO KORVA.LOOKUP_ITEM VALUES (13, 'Santander', TO_DATE('28/02/2025', 'DD/MM/YYYY'), 'SAN');
)";

// The caller's query of most tests: quoted aliases as grid titles, a condition of its own.
inline const char* kLookupSql =
    "SELECT CODIGO \"Código\", NOME \"Descrição\", CADASTRO \"Cadastro\", SIGLA \"Sigla\" "
    "FROM KORVA.LOOKUP_ITEM WHERE CODIGO < 100";

// A column named ROWID (in any letter case) first.
inline const char* kRowidSql =
    "SELECT CODIGO * 1000 \"rowid\", CODIGO \"Código\", NOME \"Descrição\" FROM KORVA.LOOKUP_ITEM";

class LookupFixture : public ::testing::Test {
 protected:
  LookupFixture() : db_(kLookupRows), database_(DataBaseAlias(db_)) {
    ScriptedUser().Reset();
    saved_handler_ = Application->OnException;
    Application->OnException = [this](TObject*, Exception& e) { errors_.push_back(e.Message); };
  }
  ~LookupFixture() override {
    Application->OnException = saved_handler_;
    ScriptedUser().Reset();
    database_.reset();
  }

  // Values of a column over every row of a dataset, as text; the current row is kept.
  static std::vector<std::string> Column(TDataSet* ds, const std::string& field) {
    std::vector<std::string> out;
    if (!ds->Active()) return out;
    int keep = ds->RecNo();
    for (ds->First(); !ds->Eof(); ds->Next()) out.push_back(ds->FieldByName(field)->AsString());
    if (keep > 0) ds->SetRecNo(keep);
    return out;
  }

  suite::db::TempDatabase db_;
  std::unique_ptr<TDatabase> database_;
  std::vector<std::string> errors_;
  TExceptionEvent saved_handler_;
};
