#pragma once
// Name resolution: which table, column, variable, sequence or routine a name of the
// statement stands for, and its type. Internal to the translator.
#include <map>
#include <string>
#include <vector>

#include "platform/sql/translator.h"

namespace sql {

// A table, view, WITH name or sub-query of FROM, as the statement sees it.
struct Source {
  std::string alias;   // as written in the output
  std::string folded;  // table name; a sub-query's text in parentheses
  std::vector<ColMeta> cols;
  bool known = true;       // false: no catalog entry, its columns are taken on trust
  bool optional = false;   // (+) side
  bool hierarchy = false;  // a CONNECT BY query's rows: * lists the table's columns
  const ColMeta* Find(const std::string& n) const;
};

// The sources of one query block, inside those of the blocks around it.
struct Scope {
  std::vector<Source> src;
  Scope* parent = nullptr;
  std::string level;  // LEVEL's SQL in a hierarchical query block; empty elsewhere
};

// What a column reference names.
struct Resolved {
  enum Kind { Column, RowId, Variable, Routine, SysDate, Rownum, Literal, NextVal, CurrVal } kind = Column;
  std::string qualifier;   // Column, RowId: the source's alias
  bool qualified = false;  // Column: written with its qualifier even when that is empty
  // Column: its name; Variable: its slot; Routine: its name; NextVal, CurrVal: the sequence;
  // Literal: the SQL text
  std::string name;
  ColumnInfo type;
  const Scope* scope = nullptr;  // Column, RowId: the block whose source it is; null when unknown
};

class Resolver {
 public:
  Resolver(TranslateEnv& env, VarScope* vars) : env_(env), vars_(vars) {}

  // A named table, view or WITH name of FROM (not a sub-query).
  Source Table(const ast::TableRef& tr);
  // The table INSERT, UPDATE or DELETE writes: ORA-00942 when there is none.
  Source Target(const ast::Statement& st);
  void AddWith(const std::string& name, std::vector<ColMeta> cols) { with_[name] = std::move(cols); }

  // A column, pseudo-column, variable, sequence or routine without arguments:
  // ORA-00904 / ORA-00918 when it is none or more than one.
  Resolved Column(const ast::Expr& e, Scope& sc);
  // The source of sc a column reference belongs to; npos when none.
  size_t SourceIndex(const ast::Expr& e, const Scope& sc) const;
  const Routine* FindRoutine(const std::string& dotted) { return env_.FindRoutine(dotted); }
  std::string User() { return env_.User(); }

 private:
  bool FindColumn(const std::string& col, Scope& sc, Resolved& out, bool& unknownSources);
  bool Variable(const std::vector<std::string>& parts, size_t want, Resolved& out);

  TranslateEnv& env_;
  VarScope* vars_;
  std::map<std::string, std::vector<ColMeta>> with_;
};

}  // namespace sql
