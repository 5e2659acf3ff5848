// The suite's schema on a server: the same scripts loaded through the translator give the
// tables, columns, keys, references, sequences, views and demo rows of the embedded database.
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "platform/core/sysutils.h"
#include "suite/database/suite_backends.h"

namespace {

std::string DemoRows() {
  std::string out;
  for (const char* f : {"demo_rows.sql", "print_rows.sql"}) {
    std::ifstream in(std::string(KORVA_DEMO_DIR) + "/" + f);
    std::stringstream ss;
    ss << in.rdbuf();
    out += ss.str() + "\n";
  }
  return out;
}

std::string Text(const Variant& v) {
  if (v.IsNullOrEmpty()) return "NULL";
  if (v.VarType() == varDate) return FormatDateTime("yyyy-mm-dd hh:nn:ss", v.AsDateTime());
  return v.AsString();
}

// The rows of a query, one text a row, and its columns as the session describes them.
struct Read {
  std::vector<std::string> columns, rows;
};

std::string Describe(const sql::ColumnInfo& c) {
  return c.Name + " " + std::to_string(static_cast<int>(c.Type)) + "(" + std::to_string(c.Size) + "," +
         std::to_string(c.Precision) + "," + std::to_string(c.Scale) + ")";
}

Read ReadAll(sql::Session& s, const std::string& relation) {
  Read r;
  auto probe = s.Prepare("SELECT * FROM " + relation + " WHERE 1 = 0");
  probe->Execute();
  std::string order;
  for (int i = 0; i < probe->ColumnCount(); ++i) {
    r.columns.push_back(Describe(probe->Column(i)));
    order += (i ? ", " : "") + std::to_string(i + 1);
  }
  auto st = s.Prepare("SELECT * FROM " + relation + " ORDER BY " + order);
  st->Execute();
  while (st->Fetch()) {
    std::string line;
    for (int i = 0; i < st->ColumnCount(); ++i) line += (i ? " | " : "") + Text(st->Value(i));
    r.rows.push_back(line);
  }
  return r;
}

// A catalog as names: "table KORVA_VEN.PEDIDO", "view ...", "sequence ...", "key ...".
using Catalog = std::set<std::string>;

Catalog EngineCatalog(SuiteDb& db) {
  Catalog out;
  sqlite3* file = nullptr;
  EXPECT_EQ(sqlite3_open_v2(db.Path().c_str(), &file, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(file,
                     "SELECT type, name FROM sqlite_schema WHERE type IN ('table', 'view') AND name NOT LIKE "
                     "'ORA$%' AND name NOT LIKE 'sqlite%' AND name <> 'DUAL' UNION ALL "
                     "SELECT 'sequence', NAME FROM \"ORA$SEQUENCES\" UNION ALL "
                     "SELECT 'key ' || KIND, CONSTRAINT_NAME FROM \"ORA$CONSTRAINTS\" "
                     "WHERE CONSTRAINT_NAME NOT LIKE '%SYS\\_%' ESCAPE '\\'",
                     -1, &q, nullptr);
  while (sqlite3_step(q) == SQLITE_ROW)
    out.insert(std::string(reinterpret_cast<const char*>(sqlite3_column_text(q, 0))) + " " +
               reinterpret_cast<const char*>(sqlite3_column_text(q, 1)));
  sqlite3_finalize(q);
  sqlite3_close(file);
  return out;
}

Catalog ServerCatalog(const std::string& schema) {
  Catalog out;
  std::string why;
  PGconn* c = PQconnectdb(TestServerUrl(why).c_str());
  const std::string sql =
      "SELECT CASE c.relkind WHEN 'r' THEN 'table' WHEN 'v' THEN 'view' ELSE 'sequence' END, c.relname "
      "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
      "WHERE n.nspname = '" + schema + "' AND c.relkind IN ('r', 'v', 'S') "
      "UNION ALL SELECT 'key ' || CASE k.contype WHEN 'p' THEN 'P' WHEN 'u' THEN 'U' ELSE 'R' END, k.conname "
      "FROM pg_constraint k JOIN pg_namespace n ON n.oid = k.connamespace "
      "WHERE n.nspname = '" + schema + "' AND k.contype IN ('p', 'u', 'f') AND k.conname NOT LIKE '%SYS\\_%'";
  PGresult* r = PQexec(c, sql.c_str());
  EXPECT_EQ(PQresultStatus(r), PGRES_TUPLES_OK) << PQerrorMessage(c);
  for (int i = 0; i < PQntuples(r); ++i) out.insert(std::string(PQgetvalue(r, i, 0)) + " " + PQgetvalue(r, i, 1));
  PQclear(r);
  PQfinish(c);
  return out;
}

std::vector<std::string> Named(const Catalog& c, const std::string& kind) {
  std::vector<std::string> out;
  for (auto& e : c)
    if (e.rfind(kind + " ", 0) == 0) out.push_back(e.substr(kind.size() + 1));
  return out;
}

TEST(SuiteSchemaOnServer, SameCatalogAndDemoRowsAsTheEmbeddedDatabase) {
  SuiteDb local(Backend::Engine, DemoRows());
  SuiteDb server(Backend::Postgres, DemoRows());
  if (!server.Missing().empty()) GTEST_SKIP() << "no PostgreSQL server: " << server.Missing();
  const Catalog want = EngineCatalog(local), got = ServerCatalog(server.Schema());
  EXPECT_EQ(got, want);
  // the suite's size, so that an empty catalog on both sides is no success
  EXPECT_GT(Named(want, "table").size(), 150u);
  EXPECT_GE(Named(want, "view").size(), 6u);
  EXPECT_GT(Named(want, "sequence").size(), 30u);
  EXPECT_GT(Named(want, "key R").size(), 30u);

  // every table and view: its columns as the session describes them, and its rows
  size_t rows = 0;
  for (const char* kind : {"table", "view"})
    for (const std::string& name : Named(want, kind)) {
      SCOPED_TRACE(name);
      Read a = ReadAll(local.Sess(), name), b = ReadAll(server.Sess(), name);
      EXPECT_EQ(b.columns, a.columns);
      EXPECT_EQ(b.rows, a.rows);
      rows += a.rows.size();
    }
  EXPECT_GT(rows, 20u);
  // a few demo rows as a person reads them
  EXPECT_EQ(server.FirstValue("SELECT RAZAO_SOCIAL || ' / ' || CIDADE FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 2"),
            "Frigorífico Korva Filial Sul / Pelotas");
  EXPECT_EQ(server.FirstValue("SELECT TO_CHAR(DATA_SAIDA, 'DD/MM/YYYY HH24:MI') FROM KORVA_VEN.ROMANEIO"),
            "05/03/2026 14:05");
  EXPECT_EQ(server.FirstValue("SELECT TO_CHAR(SUM(PESO)) FROM KORVA_VEN.ITEM_SAIDA_PRODUTO"), "1513.25");
  // each sequence gives the same next value
  for (const std::string& seq : Named(want, "sequence")) {
    SCOPED_TRACE(seq);
    EXPECT_EQ(server.FirstValue("SELECT " + seq + ".NEXTVAL FROM DUAL"),
              local.FirstValue("SELECT " + seq + ".NEXTVAL FROM DUAL"));
  }
}

class SchemaTriggers : public OnBothBackEnds {};

// The invoice takes its latest history entry's situation on the server as in the store.
TEST_P(SchemaTriggers, AnInvoiceTakesItsLatestHistorySituation) {
  SUITE_DB_OR_SKIP(db, R"(
INSERT INTO KORVA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, CODIGO_EMPRESA) VALUES (1, 1);
INSERT INTO KORVA_VEN.INVOICE (ID_INVOICE, ID_ORDEM_VENDA, ID_SITUACAO_INVOICE) VALUES (10, 1, 5);
INSERT INTO KORVA_VEN.INVOICE (ID_INVOICE, ID_ORDEM_VENDA, ID_SITUACAO_INVOICE) VALUES (11, 1, 6);
)");
  struct Step {
    const char* statement;
    const char* situations;  // of invoices 10 and 11 after it
  } steps[] = {
      {"INSERT INTO KORVA_VEN.ORDEM_VENDA_HISTORICO (ID_ORDEM_VENDA_HISTORICO, ID_INVOICE, DATA) VALUES (1, 10, "
       "TO_DATE('01/03/2026', 'DD/MM/YYYY'))",
       "5 6"},
      {"INSERT INTO KORVA_VEN.ORDEM_VENDA_HISTORICO (ID_ORDEM_VENDA_HISTORICO, ID_INVOICE, DATA, "
       "ID_SITUACAO_INVOICE) VALUES (2, 10, TO_DATE('02/03/2026', 'DD/MM/YYYY'), 7)",
       "7 6"},
      {"INSERT INTO KORVA_VEN.ORDEM_VENDA_HISTORICO (ID_ORDEM_VENDA_HISTORICO, ID_INVOICE, DATA, "
       "ID_SITUACAO_INVOICE) VALUES (3, 10, TO_DATE('01/03/2026', 'DD/MM/YYYY'), 8)",
       "7 6"},
      {"INSERT INTO KORVA_VEN.ORDEM_VENDA_HISTORICO (ID_ORDEM_VENDA_HISTORICO, ID_INVOICE, DATA, "
       "ID_SITUACAO_INVOICE) VALUES (4, 10, TO_DATE('02/03/2026', 'DD/MM/YYYY'), 9)",
       "9 6"},
      {"UPDATE KORVA_VEN.ORDEM_VENDA_HISTORICO SET ID_INVOICE = 11 WHERE ID_ORDEM_VENDA_HISTORICO = 4", "7 9"},
      {"DELETE FROM KORVA_VEN.ORDEM_VENDA_HISTORICO WHERE ID_ORDEM_VENDA_HISTORICO = 2", "8 9"},
      {"DELETE FROM KORVA_VEN.ORDEM_VENDA_HISTORICO WHERE ID_ORDEM_VENDA_HISTORICO IN (3, 4)", "8 9"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.statement);
    db->Sess().ExecuteDirect(s.statement);
    EXPECT_EQ(db->FirstValue("SELECT MAX(DECODE(ID_INVOICE, 10, ID_SITUACAO_INVOICE)) || ' ' || "
                             "MAX(DECODE(ID_INVOICE, 11, ID_SITUACAO_INVOICE)) FROM KORVA_VEN.INVOICE"),
              s.situations);
  }
}

INSTANTIATE_ON_BOTH_BACK_ENDS(SchemaTriggers);

}  // namespace
