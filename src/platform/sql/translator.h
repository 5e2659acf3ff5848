#pragma once
// Oracle tree -> the server's text, with the type of each result column. Internal.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/sql/ast.h"
#include "platform/sql/dialect.h"
#include "platform/sql/engine.h"
#include "platform/sql/typing.h"

namespace sql {

struct ColMeta {
  std::string name;
  ColumnInfo info;  // Name, Type, Size, Precision, Scale
};

struct TableMeta {
  std::string name;  // folded: "KORVA_VEN.ORDEM_VENDA"
  bool isView = false;
  bool temporary = false;  // the session's own rows (a temporary table of the connection)
  std::vector<ColMeta> cols;
  const ColMeta* Find(const std::string& col) const;
};

// What the translator asks of its surroundings.
class TranslateEnv {
 public:
  virtual ~TranslateEnv() = default;
  virtual const TableMeta* Table(const std::string& folded) = 0;
  // Folded name of a (schema, name) reference: the schema joined with '.', or for an
  // unqualified name the one table of that name in any schema.
  virtual std::string ResolveTable(const std::string& schema, const std::string& name) = 0;
  virtual const Routine* FindRoutine(const std::string& dotted) = 0;
  virtual std::string User() = 0;
};

// A PL/SQL scope: names that stand for variables in embedded SQL.
class VarScope {
 public:
  virtual ~VarScope() = default;
  // parts[0..used) name a variable (or a record's field); slot is its key.
  virtual bool Lookup(const std::vector<std::string>& parts, size_t& used, std::string& slot,
                      ColumnInfo& type) = 0;
};

struct BindSlot {
  // Execution: a number of the statement's execution, which keeps sub-query values apart
  enum Kind { User, Var, SysDate, Execution } kind = User;
  std::string name;  // user bind name as written, or variable slot
  // the type the value is converted to before binding (implicit conversion)
  DataType want = DataType::Unknown;
  // a NUMBER(p, s) column's scale: the value is rounded to it before binding (-1: not rounded)
  int scale = -1;
};

struct Translation {
  std::string sql;
  std::vector<BindSlot> slots;     // ?1..?n
  std::vector<std::string> binds;  // distinct user bind names, first appearance order
  std::vector<ColMeta> columns;    // for queries; empty when unknown
  ast::Statement::Kind kind = ast::Statement::Empty;
  std::string table;                   // DML/DDL target (folded)
  std::vector<std::string> pre, post;  // catalog upkeep around DDL (no binds)
  bool catalogChange = false;
  bool isQuery = false;
  bool lockRows = false, nowait = false;  // SELECT ... FOR UPDATE [NOWAIT]
};

// Translates one SQL statement (not a block). vars may be null.
Translation TranslateStatement(const ast::Statement& st, const std::string& src, TranslateEnv& env,
                               VarScope* vars, const Dialect& dialect = SqliteDialect());
// Translates an expression as "SELECT <expr>" (PL/SQL evaluation).
Translation TranslateExpr(const ast::ExprP& e, const std::string& src, TranslateEnv& env, VarScope* vars,
                          const Dialect& dialect = SqliteDialect());
// Fold helper: "KORVA_VEN" + "ORDEM_VENDA" -> "KORVA_VEN.ORDEM_VENDA".
std::string FoldName(const std::string& schema, const std::string& name);
std::string QuoteIdent(const std::string& s);
// A text literal in SQL, quotes doubled.
std::string QuoteStr(const std::string& s);
std::string Join(const std::vector<std::string>& v, const std::string& sep);
// The distinct bind names of a statement's text, in order of first appearance.
std::vector<std::string> ParamsOf(const std::string& text);

}  // namespace sql
