// The translator's pipeline: the engine hands in the parsed tree; generation (which asks
// resolve and typing as it goes) writes the text of the dialect asked for.
#include "platform/sql/translator.h"

#include "platform/sql/generate.h"

namespace sql {

std::string Join(const std::vector<std::string>& v, const std::string& sep) {
  std::string out;
  // The separator goes before every element but the first: A and B with "." give "A.B", and an
  // empty list gives "".
  for (size_t i = 0; i < v.size(); ++i) out += (i ? sep : "") + v[i];
  return out;
}

std::string QuoteStr(const std::string& s) {
  std::string out = "'";
  // O'Neil becomes 'O''Neil'; an undoubled quote would end the literal early.
  for (char c : s) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'";
}

std::string QuoteIdent(const std::string& s) {
  std::string out = "\"";
  for (char c : s) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

std::string FoldName(const std::string& schema, const std::string& name) {
  // Without a schema the name stays bare, with no leading dot.
  return schema.empty() ? name : schema + "." + name;
}
const ColMeta* TableMeta::Find(const std::string& col) const {
  for (auto& c : cols)
    if (c.name == col) return &c;
  return nullptr;
}

Translation TranslateStatement(const ast::Statement& st, const std::string& src, TranslateEnv& env,
                               VarScope* vars, const Dialect& dialect) {
  Translation tr;
  tr.kind = st.kind;
  const Generation g{src, env, vars, dialect};
  switch (st.kind) {
    case ast::Statement::Select:
      tr.isQuery = true;
      tr.lockRows = st.query->forUpdate;
      tr.nowait = st.query->nowait;
      tr.sql = GenerateQuery(*st.query, g, tr, &tr.columns);
      // Only a dialect with a lock clause gets it in the text; for the others lockRows and nowait
      // alone tell the caller that rows are to be locked.
      if (dialect.lockClause && tr.lockRows) tr.sql += tr.nowait ? " FOR UPDATE NOWAIT" : " FOR UPDATE";
      break;
    case ast::Statement::Insert:
    case ast::Statement::Update:
    case ast::Statement::Delete:
      tr.sql = GenerateDml(st, g, tr);
      break;
    default:
      // Unlike the two generators above, this one returns no text: its results reach the caller
      // through tr.
      GenerateDdl(st, g, tr);
      break;
  }
  return tr;
}

Translation TranslateExpr(const ast::ExprP& e, const std::string& src, TranslateEnv& env, VarScope* vars,
                          const Dialect& dialect) {
  Translation tr;
  tr.kind = ast::Statement::Select;
  tr.isQuery = true;
  ColumnInfo t;
  std::string x = GenerateExpr(e, Generation{src, env, vars, dialect}, tr, t);
  // Keeps three-valued logic: true gives 1, false gives 0, and a null condition meets neither WHEN
  // and so yields NULL. An ELSE 0 would turn unknown into false.
  if (t.Type == DataType::Boolean) x = "CASE WHEN " + x + " THEN 1 WHEN NOT (" + x + ") THEN 0 END";
  tr.sql = "SELECT " + x;
  t.Name = "VALUE";
  tr.columns.push_back({"VALUE", t});
  return tr;
}

}  // namespace sql
