// Oracle text in, PostgreSQL text out: the shared stages with PostgreSQL's generator.
#include <gtest/gtest.h>

#include "platform/sql/ast.h"
#include "platform/sql/translator.h"
#include "platform/sql/typing.h"

namespace {

// A catalog of two tables and nothing else.
class Catalog : public sql::TranslateEnv {
 public:
  // Column types are written as Oracle declares them and parsed in Add, so the typing stage meets
  // the same type text a real schema gives.
  Catalog() {
    Add("KORVA_FIS.EMPRESA", {{"CODIGO_EMPRESA", "NUMBER(4)"}, {"RAZAO_SOCIAL", "VARCHAR2(60)"}, {"UF", "VARCHAR2(2)"}});
    Add("KORVA_VEN.PEDIDO", {{"SEQUENCIAL_PEDIDO", "NUMBER(10)"},
                             {"CODIGO_EMPRESA", "NUMBER(4)"},
                             {"VALOR", "NUMBER(12,2)"},
                             {"DATA", "DATE"},
                             {"PAI", "NUMBER(10)"}});
  }
  const sql::TableMeta* Table(const std::string& folded) override {
    // The match is exact, so callers must pass the folded SCHEMA.NAME form used as keys in the
    // constructor; an unknown table gives null. The returned pointer stays valid because a
    // std::map does not move its elements.
    auto it = tables_.find(folded);
    return it == tables_.end() ? nullptr : &it->second;
  }
  std::string ResolveTable(const std::string& schema, const std::string& name) override {
    return sql::FoldName(schema, name);
  }
  const sql::Routine* FindRoutine(const std::string&) override { return nullptr; }
  std::string User() override { return "KORVA"; }

 private:
  void Add(const std::string& name, std::vector<std::pair<std::string, std::string>> cols) {
    // operator[] creates the entry, so a second Add with the same name would append its columns to
    // the first table's.
    sql::TableMeta& t = tables_[name];
    t.name = name;
    for (auto& [n, type] : cols) {
      sql::ColMeta c{n, sql::ParseOracleType(type)};
      c.info.Name = n;
      t.cols.push_back(c);
    }
  }
  std::map<std::string, sql::TableMeta> tables_;
};

std::string Translate(const std::string& oracle) {
  Catalog env;
  auto tree = sql::ast::Parse(oracle);
  // The dialect argument selects PostgreSQL's generator; a new Catalog per call keeps one case
  // from affecting the next.
  return sql::TranslateStatement(*tree, oracle, env, nullptr, sql::PostgresDialect()).sql;
}

TEST(PostgresTranslation, OracleConstructsBecomePostgres) {
  const struct {
    const char* oracle;
    const char* postgres;
  } cases[] = {
#include "platform/sql/postgres_translation_cases.inc"
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.oracle);
    // The try sits inside the loop, so a statement that raises OracleError fails its own case and
    // the rest still run.
    try {
      EXPECT_EQ(Translate(c.oracle), c.postgres);
    } catch (const sql::OracleError& e) {
      ADD_FAILURE() << e.Message;
    }
  }
}

}  // namespace
