// The suite database: schema loading, fresh files, the suite's routines.
#include "suite/database/suite_db.h"

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "suite/database/suite_backends.h"

namespace {

// Runs the query on the session it is given, so it sees that session's own uncommitted rows and
// package state, where SuiteDb::FirstValue opens a separate session. Only the first column of the
// first row is read; a NULL comes back as "NULL", which a stored text of the same letters would
// also give.
std::string Text(sql::Session& s, const std::string& q) {
  auto st = s.Prepare(q);
  st->Execute();
  if (!st->Fetch()) return "<none>";
  Variant v = st->Value(0);
  return v.IsNull() ? "NULL" : v.AsString();
}

TEST(SuiteDatabase, SchemaFilesLoadInNameOrder) {
  auto files = suite::db::SchemaFiles();
  // Fatal, because files[0] is read below and an empty list has no first element.
  ASSERT_FALSE(files.empty());
  EXPECT_TRUE(std::is_sorted(files.begin(), files.end()));
  EXPECT_EQ(std::filesystem::path(files[0]).filename(), "korva.sql");
}

TEST(SuiteDatabase, FreshFileWithRowsInOneCall) {
  suite::db::TempDatabase db(
      "INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Frigorífico Um');");
  EXPECT_EQ(Text(db.Sess(), "select razao_social from korva_fis.empresa where codigo_empresa = 1"),
            "Frigorífico Um");
  // a second session sees the committed rows
  auto other = db.Open("OUTRO");
  // The count of 1 needs the script to be committed by the constructor and run exactly once.
  EXPECT_EQ(Text(*other, "SELECT COUNT(*) FROM KORVA_FIS.EMPRESA"), "1");
  std::string path = db.Path();
  EXPECT_TRUE(std::filesystem::exists(path));
}

TEST(SuiteDatabase, TempDatabaseRemovesItsFile) {
  // Declared outside the block so that the path outlives the database, whose destructor runs at
  // the closing brace.
  std::string path;
  {
    suite::db::TempDatabase db;
    path = db.Path();
  }
  EXPECT_FALSE(std::filesystem::exists(path));
  // SQLite keeps its write-ahead log beside the database under this suffix, so removing the main
  // file alone is not enough.
  EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
}

// Every schema object's text and every row of the file (the catalog's), in one text.
std::string Contents(const std::string& file) {
  sqlite3* db = nullptr;
  // Read-only, so a missing file is an error instead of being created empty. The check is EXPECT
  // because ASSERT can't be used in a function that returns a value.
  EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  std::string out;
  // Calls row once for each result row while the statement stands on it, then finalizes the
  // statement; row must copy what it wants to keep.
  auto each = [&](const std::string& q, auto&& row) {
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, q.c_str(), -1, &st, nullptr), SQLITE_OK) << q;
    while (sqlite3_step(st) == SQLITE_ROW) row(st);
    sqlite3_finalize(st);
  };
  auto col = [](sqlite3_stmt* st, int c) {
    // SQLite returns a null pointer for NULL, as in the sql column of an automatic index, and
    // std::string can't be built from that. The copy is needed because the pointer lasts only
    // until the next step.
    const unsigned char* t = sqlite3_column_text(st, c);
    return t ? std::string(reinterpret_cast<const char*>(t)) : std::string("NULL");
  };
  std::vector<std::string> tables;
  // Sorting by type and name keeps the order in which objects were created out of the comparison.
  each("SELECT type, name, tbl_name, sql FROM sqlite_schema ORDER BY type, name", [&](sqlite3_stmt* st) {
    out += col(st, 0) + " " + col(st, 1) + " " + col(st, 2) + ": " + col(st, 3) + "\n";
    if (col(st, 0) == "table") tables.push_back(col(st, 1));
  });
  for (const std::string& t : tables) {
    std::vector<std::string> rows;  // in no order the store promises
    each("SELECT * FROM \"" + t + "\"", [&](sqlite3_stmt* st) {
      std::string r = t + ":";
      for (int c = 0; c < sqlite3_column_count(st); ++c) r += " " + col(st, c);
      rows.push_back(r + "\n");
    });
    // Sorted as text, so a table T holding (2, NULL) and then (1, a) gives "T: 1 a" followed by
    // "T: 2 NULL", whichever row was inserted first.
    std::sort(rows.begin(), rows.end());
    for (const std::string& r : rows) out += r;
  }
  sqlite3_close(db);
  return out;
}

// A fresh database is a copy of the schema the build loaded: it must be what loading the
// schema files now makes (a stale copy would hide a schema change from every test).
TEST(SuiteDatabase, FreshFilesHoldWhatTheSchemaFilesMakeNow) {
  // The process id keeps test processes running at the same time from sharing this file.
  const std::string loaded = (std::filesystem::temp_directory_path() /
                              ("korva_loaded_" + std::to_string(::getpid()) + ".db"))
                                 .string();
  {
    sql::Engine engine;
    suite::db::RegisterRoutines(engine);
    auto s = engine.Open(loaded, "KORVA");
    suite::db::LoadSchema(*s);
    // Contents reads through a connection of its own, which sees only committed rows. The block
    // then closes the session before the engine, both ahead of that reading.
    s->Commit();
  }
  std::string fresh;
  {
    suite::db::TempDatabase db;
    db.Sess().Commit();
    fresh = Contents(db.Path());
  }
  const std::string now = Contents(loaded);
  suite::db::RemoveDatabaseFiles(loaded);
  // Two empty texts would compare equal, so this size check keeps a double failure to read from
  // passing as a match.
  EXPECT_GT(now.size(), 10000u);
  EXPECT_EQ(fresh, now);
}

// The suite's routines on either back end: the engine's C++ units and the server's PL/pgSQL.
class SuiteRoutines : public OnBothBackEnds {};

TEST_P(SuiteRoutines, CompanyOfTheSessionIsPerSession) {
  SUITE_DB_OR_SKIP(db);
  // Opened before the company is set, so the last check shows that setting it on one session
  // leaves another already open one at NULL.
  auto other = db->Open("KORVA");
  EXPECT_EQ(Text(db->Sess(), "select KORVA.PKG_KORVA.Get_Empresa EMPRESA from dual"), "NULL");
  auto st = db->Sess().Prepare("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;");
  // Bound as a floating-point 3.0 but read back as "3", without a decimal part.
  st->Bind("empresa", Variant(3.0));
  st->Execute();
  EXPECT_EQ(Text(db->Sess(), "select KORVA.PKG_KORVA.Get_Empresa EMPRESA from dual"), "3");
  EXPECT_EQ(Text(db->Sess(), "select korva.pkg_korva.get_empresa() from dual"), "3");
  EXPECT_EQ(Text(*other, "select KORVA.PKG_KORVA.Get_Empresa EMPRESA from dual"), "NULL");
}

// The session's decimal comma reaches a number turned into text by || and TO_CHAR alike.
TEST_P(SuiteRoutines, TheBrazilianSessionWritesNumbersWithADecimalComma) {
  SUITE_DB_OR_SKIP(db);
  const char* q =
      "SELECT 'P-1:' || QUANTIDADE || ':' || VALOR_UNITARIO || ':' || TO_CHAR(-0.25) || ':' || TO_CHAR(VALOR_UNITARIO * 2) "
      "FROM (SELECT 600 QUANTIDADE, 3.5 VALOR_UNITARIO FROM DUAL)";
  // A fraction below one has no leading zero, so -0.25 gives "-.25", and 3.5 * 2 gives "7" with no
  // decimal mark.
  EXPECT_EQ(Text(db->Sess(), q), "P-1:600:3.5:-.25:7");
  db->Sess().ExecuteDirect("BEGIN KORVA.SET_NLS_PARAMETERS; END;");
  // Only the values with a fraction change: 3.5 becomes "3,5" and -.25 becomes "-,25", while 600
  // and 7 stay as they were.
  EXPECT_EQ(Text(db->Sess(), q), "P-1:600:3,5:-,25:7");
}

TEST_P(SuiteRoutines, RightsComeFromTheUsersRow) {
  SUITE_DB_OR_SKIP(db,
      "INSERT INTO KORVA.USUARIO_DIREITO (USUARIO, NO_INSERT, NO_UPDATE, NO_DELETE) VALUES ('MARIA', 1, 0, "
      "1);");
  const char* q =
      "SELECT NVL(KORVA.pkg_korva.get_NO_INSERT,0) NO_INSERT, NVL(KORVA.pkg_korva.get_NO_UPDATE,0) "
      "NO_UPDATE, "
      "NVL(KORVA.pkg_korva.get_NO_DELETE,0) NO_DELETE from DUAL";
  // JOAO has no row in the table, and the query must then give 0 for all three rights.
  struct Case {
    const char* user;
    int ins, upd, del;
  } cases[] = {{"MARIA", 1, 0, 1}, {"JOAO", 0, 0, 0}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.user);
    // The rights follow the user named when the session is opened, so each case needs its own
    // session.
    auto s = db->Open(c.user);
    auto st = s->Prepare(q);
    st->Execute();
    ASSERT_TRUE(st->Fetch());
    EXPECT_EQ(st->Column(0).Name, "NO_INSERT");
    EXPECT_EQ(st->Value(0).AsInteger(), c.ins);
    EXPECT_EQ(st->Value(1).AsInteger(), c.upd);
    EXPECT_EQ(st->Value(2).AsInteger(), c.del);
  }
}

TEST_P(SuiteRoutines, CompanyPermission) {
  SUITE_DB_OR_SKIP(db, R"(
INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, UF) VALUES (1, 'UM', 'SP');
INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, UF) VALUES (2, 'DOIS', 'MT');
INSERT INTO KORVA.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('MARIA', 2);
)");
  const char* q =
      "select codigo_empresa, uf, '('||to_char(codigo_empresa,'09')||') '||razao_social razao_social "
      "from korva_fis.empresa where korva.permissao_empresa(codigo_empresa) = 1 order by razao_social";
  auto maria = db->Open("MARIA");
  // Text reads only the first row. With both companies visible that would be 1, since the sort
  // uses the built label and "( 01) UM" precedes "( 02) DOIS"; getting 2 shows that company 1 was
  // filtered out.
  EXPECT_EQ(Text(*maria, q), "2");
  auto st = db->Sess().Prepare(q);
  st->Execute();
  std::vector<std::string> names;
  while (st->Fetch()) names.push_back(st->Value(2).AsString());
  // The script gives KORVA no company rows, yet it sees both. The '09' format reserves a place for
  // the sign, hence the space before 01.
  EXPECT_EQ(names, (std::vector<std::string>{"( 01) UM", "( 02) DOIS"}));
}

// Known codes get a fixed sentence, ORA-20001 loses only its prefix, and an unknown code or a text
// without one comes back unchanged.
TEST_P(SuiteRoutines, ErrorTextsInPortugueseForKnownCodes) {
  SUITE_DB_OR_SKIP(db);
  struct Case {
    const char* technical;
    const char* user;
  } cases[] = {
      {"ORA-00001: unique constraint (KORVA_VEN.PK_PEDIDO) violated",
       "Registro já cadastrado. Não é permitido duplicar este registro."},
      {"ORA-01400: cannot insert NULL into (\"KORVA\".\"X\".\"Y\")", "Campo obrigatório não preenchido."},
      {"ORA-02292: integrity constraint violated - child record found",
       "Registro não pode ser excluído: existem registros dependentes."},
      {"ORA-20001: Pedido já faturado", "Pedido já faturado"},
      {"ORA-00600: internal error code", "ORA-00600: internal error code"},
      {"Access violation at address 0", "Access violation at address 0"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.technical);
    auto st = db->Sess().Prepare("select KORVA.pkg_erro.mensagem_erro(:1) mensagem from dual");
    // Positions count from 0, so the placeholder :1 is bound at index 0.
    st->Bind(0, Variant(c.technical));
    st->Execute();
    ASSERT_TRUE(st->Fetch());
    EXPECT_EQ(st->Column(0).Name, "MENSAGEM");
    EXPECT_EQ(st->Value(0).AsString(), c.user);
  }
}

TEST_P(SuiteRoutines, NlsParametersSetTheBrazilianSession) {
  SUITE_DB_OR_SKIP(db);
  // Has to run before the insert, which binds the date as text in day/month/year order. Day 15
  // can't be taken for a month, so a swapped order couldn't pass unnoticed.
  db->Sess().ExecuteDirect("BEGIN KORVA.SET_NLS_PARAMETERS; END;");
  auto st = db->Sess().Prepare("INSERT INTO KORVA.CLAUSULA_IN ( CHAVE , \nDATA )\nVALUES ( :CHAVE , :DADOS )");
  st->Bind("CHAVE", Variant(5));
  st->Bind("DADOS", Variant("15/12/2026"));
  st->Execute();
  // Read on the inserting session, because the row isn't committed and TO_CHAR without a format
  // depends on that session's settings.
  auto q = db->Sess().Prepare("SELECT DATA, TO_CHAR(DATA) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 5");
  q->Execute();
  ASSERT_TRUE(q->Fetch());
  EXPECT_EQ(q->Value(0).VarType(), varDate);
  EXPECT_DOUBLE_EQ(q->Value(0).AsDateTime(), EncodeDate(2026, 12, 15));
  EXPECT_EQ(q->Value(1).AsString(), "15/12/2026");
}

INSTANTIATE_ON_BOTH_BACK_ENDS(SuiteRoutines);

}  // namespace
