#pragma once
// The Oracle statement as a small tree: the lexer's tokens, expressions, queries, DML,
// DDL and PL/SQL blocks. Internal to the engine.
#include <memory>
#include <string>
#include <vector>

#include "platform/sql/session.h"

namespace sql::ast {

enum class Tok { End, Ident, QIdent, String, Number, Bind, Op };

struct Token {
  Tok kind = Tok::End;
  std::string text;  // Ident: upper case; QIdent: as written; String: unquoted; Op: the symbol
  size_t pos = 0;    // byte offset in the source
  size_t end = 0;
};

std::vector<Token> Lex(const std::string& src);  // OracleError 911 on a bad character

struct Select;
struct Expr;
using ExprP = std::shared_ptr<Expr>;
using SelectP = std::shared_ptr<Select>;

struct OrderItem {
  ExprP e;
  bool desc = false;
  int nulls = 0;  // 0 default, 1 first, 2 last
};

struct Expr {
  enum Kind {
    Number,
    String,
    Null,
    Bind,
    Column,
    Func,
    Unary,
    Binary,
    Case,
    Subquery,
    Exists,
    In,
    Between,
    Like,
    IsNull,
    Tuple,
    Star,
    Cast
  } kind = Null;
  std::string text;                // literal, operator (upper case), bind name, cast type
  std::vector<std::string> parts;  // column or function name parts
  std::vector<bool> quoted;        // per part: written in double quotes
  std::vector<ExprP> args;         // operands; Case: [base?] when/then pairs, else
  bool outer = false;              // column marked (+)
  bool distinct = false;           // aggregate DISTINCT
  bool neg = false;                // NOT IN / NOT LIKE / NOT BETWEEN / IS NOT NULL / NOT EXISTS
  bool hasBase = false;            // simple CASE
  bool hasElse = false;
  bool hasOver = false;
  std::vector<ExprP> partition;
  std::vector<OrderItem> overOrder;
  SelectP sub;
  size_t srcBegin = 0, srcEnd = 0;
  int height = 1;  // of the tree below, sub-queries included (bounded by the parser)
};

struct SelectItem {
  ExprP e;            // null for * and T.*
  std::string alias;  // upper case unless quoted
  bool star = false;
  std::vector<std::string> starQual;  // T.* qualifier parts
};

struct TableRef {
  std::string schema, name;  // upper case (quoted names as written)
  SelectP sub;               // a sub-query instead of a table
  std::string alias;
  std::string join;  // "" (comma), "INNER", "LEFT", "RIGHT", "FULL", "CROSS"
  ExprP on;
};

struct Select {
  bool distinct = false;
  std::vector<SelectItem> items;
  std::vector<std::vector<std::string>> into;  // PL/SQL SELECT ... INTO targets
  std::vector<TableRef> from;
  ExprP where;
  std::vector<ExprP> groupBy;
  ExprP having;
  ExprP startWith, connectBy;                             // hierarchical query: START WITH ... CONNECT BY ...
  std::vector<std::pair<std::string, SelectP>> compound;  // "UNION", "UNION ALL", "MINUS", "INTERSECT"
  std::vector<OrderItem> orderBy;
  bool forUpdate = false, nowait = false;
  std::vector<std::pair<std::string, SelectP>> with;  // WITH name AS (...)
  int height = 1;
};

struct ColumnDef {
  std::string name;
  std::string typeText;  // "NUMBER(10,2)", "VARCHAR2(60)", "DATE"
  ExprP defaultExpr;
  std::string defaultText;
  bool notNull = false, primaryKey = false, unique = false;
  std::string refTable;  // inline REFERENCES
  std::vector<std::string> refCols;
};

struct Constraint {
  std::string name;
  std::string kind;  // PRIMARY KEY, UNIQUE, FOREIGN KEY, CHECK
  std::vector<std::string> cols;
  std::string refTable;  // folded name
  std::vector<std::string> refCols;
  std::string onDelete;  // "", CASCADE or SET NULL
  std::string checkText;
};

struct Statement;
using StatementP = std::shared_ptr<Statement>;

// PL/SQL
struct PlDecl {
  enum Kind { Var, Cursor, Exception } kind = Var;
  std::string name;
  std::string typeText;  // for %TYPE: "T.COL%TYPE"
  ExprP init;
  std::vector<std::string> params;  // cursor parameters
  std::vector<std::string> paramTypes;
  SelectP query;
};

struct PlStmt;
using PlStmtP = std::shared_ptr<PlStmt>;
struct PlHandler {
  std::vector<std::string> names;  // OTHERS, NO_DATA_FOUND, ...
  std::vector<PlStmtP> body;
};
struct PlBlock {
  std::vector<PlDecl> decls;
  std::vector<PlStmtP> body;
  std::vector<PlHandler> handlers;
};

struct PlStmt {
  enum Kind {
    Null,
    Assign,
    If,
    ForNum,
    ForCursor,
    While,
    Loop,
    Exit,
    Sql,
    Call,
    Commit,
    Rollback,
    Raise,
    RaiseAppError,
    Return,
    Block,
    Open,
    Fetch,
    Close
  } kind = Null;
  std::vector<std::string> target;             // Assign target / loop variable / called name
  ExprP expr;                                  // assigned value, EXIT WHEN, WHILE condition
  std::vector<ExprP> conds;                    // IF/ELSIF conditions
  std::vector<std::vector<PlStmtP>> branches;  // one per condition, then the ELSE branch
  ExprP lo, hi;
  bool reverse = false;
  std::string cursorName;
  std::vector<std::vector<std::string>> into;  // FETCH ... INTO targets
  std::vector<ExprP> args;                     // call arguments / cursor arguments
  SelectP query;                               // FOR rec IN (query)
  StatementP sql;                              // embedded SQL
  std::shared_ptr<PlBlock> block;
};

struct Statement {
  enum Kind {
    Select,
    Insert,
    Update,
    Delete,
    CreateTable,
    CreateView,
    CreateSequence,
    CreateIndex,
    Drop,
    Block,
    SetRole,
    Commit,
    Rollback,
    Empty,
    Ignored,
    AlterSession,
    Call,
    AlterTable
  } kind = Empty;
  SelectP query;  // Select, CreateView, Insert ... SELECT
  // DML target
  std::string schema, table, alias;
  std::vector<std::string> columns;
  std::vector<ExprP> values;
  struct SetItem {
    std::vector<std::string> cols;
    ExprP e;
  };
  std::vector<SetItem> sets;
  ExprP where;
  // DDL
  std::vector<ColumnDef> colDefs;
  std::vector<Constraint> constraints;
  std::vector<std::string> viewCols;
  bool orReplace = false, unique = false, ifExists = false;
  bool temporary = false;  // CREATE GLOBAL TEMPORARY TABLE ... ON COMMIT PRESERVE ROWS
  std::string dropKind;  // TABLE, VIEW, SEQUENCE, INDEX
  bool cascadeConstraints = false;  // DROP TABLE ... CASCADE CONSTRAINTS
  long long seqStart = 1, seqIncrement = 1;
  std::string indexName;
  std::vector<std::string> indexCols;
  std::string nlsName, nlsValue;  // ALTER SESSION SET name = value
  std::shared_ptr<PlBlock> block;
  ExprP call;  // CALL name(args) / EXEC
};

// The longest statement or block taken (ORA-06553 beyond).
constexpr size_t kMaxStatementBytes = 1 << 20;
StatementP Parse(const std::string& src);  // OracleError on a syntax error

}  // namespace sql::ast
