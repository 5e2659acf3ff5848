#pragma once
// The generation stage: the server's text from the Oracle tree. Internal to the translator.
#include <string>
#include <vector>

#include "platform/sql/dialect.h"
#include "platform/sql/translator.h"

namespace sql {

struct Generation {
  const std::string& src;  // the statement's text, for default column names
  TranslateEnv& env;
  VarScope* vars;  // may be null
  const Dialect& dialect = SqliteDialect();
};

// stored: the text is kept (a view), so SYSDATE is called rather than bound.
std::string GenerateQuery(const ast::Select& q, const Generation& g, Translation& tr,
                          std::vector<ColMeta>* cols, bool stored = false);
// INSERT, UPDATE, DELETE.
std::string GenerateDml(const ast::Statement& st, const Generation& g, Translation& tr);
std::string GenerateExpr(const ast::ExprP& e, const Generation& g, Translation& tr, ColumnInfo& t);
// CREATE, ALTER, DROP: sets tr.sql and the catalog upkeep in tr.pre / tr.post.
void GenerateDdl(const ast::Statement& st, const Generation& g, Translation& tr);
// The same for PostgreSQL, whose catalog keeps keys and references itself.
void GeneratePostgresDdl(const ast::Statement& st, const Generation& g, Translation& tr);

}  // namespace sql
