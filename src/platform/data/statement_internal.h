#pragma once
// Statement plumbing shared by the two database-access families (not part of the public
// interface).
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/utf8.h"
#include "platform/data/dataset.h"
#include "platform/data/dataset_internal.h"
#include "platform/data/params.h"
#include "platform/sql/session.h"

namespace data_detail {

// "<Name>: message", or the message alone for a component without a name.
std::string Prefixed(const TComponent* c, const std::string& msg);

// Prepares a statement and binds the values by position (values past its parameters
// are dropped).
std::unique_ptr<sql::Statement> PrepareBound(sql::Session& session, const std::string& text,
                                             const std::vector<Variant>& params);
// Runs one statement with values by position and returns the rows affected; a statement
// that is only a comment does nothing.
int64_t ExecuteBound(sql::Session& session, const std::string& text, const std::vector<Variant>& params);

// Binds the statement's parameters by name from the list; one not in the list is NULL.
void BindByName(sql::Statement& st, const TParams& params);

// The same for a statement run many times: each of its parameters is found in the list
// by name again only when the list was laid out anew (a parameter added, removed, renamed).
class ParamBinder {
 public:
  void Reset(const sql::Statement& st);  // a newly prepared statement
  void Bind(sql::Statement& st, const TParams& params);

 private:
  std::vector<std::string> names_;  // the statement's parameters
  std::vector<int> index_;          // where each was in the list, -1 when not there
  const TParams* list_ = nullptr;
  uint64_t layout_ = 0;  // the list's Layout() when index_ was found; 0: never
};
// Output parameters take the statement's values, keeping their declared type.
void ReadOutParams(sql::Statement& st, TParams& params);
// The list follows the text's parameters; those that keep their name keep their values.
void ReparseParams(TParams& params, const std::string& text);

// Runs the dataset's OnUpdateRecord when it has one: true when the row was applied or
// skipped there; an abort or a failure raises. False when there is no handler.
bool UpdatedByEvent(TDataSet* ds, TUpdateKind kind);

// A save writes over a row only while it still holds what the dataset read: another
// user's save in between is refused, never overwritten.
extern const char* const kRowChangedByOther;
extern const char* const kRowDeletedByOther;

// The row a save is about to write, as the dataset read it.
struct RowGuard {
  std::string table;  // as the save's statement names it, alias included
  std::string where;  // the statement's own condition (without WHERE); empty: none
  // Binds the condition's parameters as the statement has them.
  std::function<void(sql::Statement&)> bind;
  // The columns that must still hold their values as read (those the save writes);
  // empty: every column asRead knows.
  std::vector<std::string> columns;
  // The column's value as read; false when the dataset has no field for it.
  std::function<bool(const std::string& column, Variant& value)> asRead;
  // The value the save writes into the column; false when it writes none. A column that
  // already holds it loses nothing (the window's own block may have written it first).
  std::function<bool(const std::string& column, Variant& value)> toWrite;
};
// Reads the row by the statement's condition, locking it for the open transaction, and
// raises EDatabaseError (kRowChangedByOther / kRowDeletedByOther) when it is gone or a
// column differs from what was read. What this session's own transaction changed is not
// refused: the committed row decides then. A condition that finds several rows is left
// to the statement's own count check.
void CheckRowAsRead(sql::Session& session, const RowGuard& guard);
// Whether a value the database holds now is the one read (NULL-safe; numbers by value,
// whole or not, within the column's scale; dates to the second; CHAR without its padding).
bool SameAsRead(const Variant& read, const Variant& now, const sql::ColumnInfo& column);

// The table, condition and assignments of an UPDATE or DELETE statement; an empty table
// for any other statement (blocks, inserts, calls).
struct WriteTarget {
  std::string table, where;
  std::vector<std::pair<std::string, std::string>> sets;  // column, assigned expression
};
WriteTarget ParseWriteTarget(const std::string& text);
// The names a query's select lists (its sub-queries' among them) give to what is not a
// column read as it is (NVL(X, 0) X, a sub-query, X under another name): a save never
// compares those with the table, whose column may hold what the expression changed.
std::vector<std::string> ComputedColumns(const std::string& selectText);
// "A.COL" and "\"COL\"" name the column COL.
std::string ColumnPart(const std::string& name);
// The bind an expression is made of alone (":NAME" gives NAME), else "".
std::string SoleBind(const std::string& expression);

// The rows a dataset read (in column order, before its fields were bound).
using ResultRows = std::vector<std::shared_ptr<TRecordData>>;
// Whether the server gives every column's type, and every text column's size: then the
// fields can be made before the rows are read.
bool ColumnsFromServer(const sql::Statement& st);
// A result column's field type by the server's type (numbers and dates as the family
// maps them), or from the values when the server gives none.
TFieldType ResultFieldType(const sql::ColumnInfo& ci, const ResultRows& rows, size_t col, TFieldType number,
                           TFieldType date);

// The column list of a result: repeated names get "_1", "_2"...; a text column the server
// gives no size takes the longest value's.
template <class Column, class TypeOf>
std::vector<Column> ResultColumns(sql::Statement& st, const ResultRows& rows, TypeOf typeOf) {
  const size_t n = static_cast<size_t>(st.ColumnCount());
  std::vector<Column> cols(n);
  for (size_t c = 0; c < n; ++c) {
    const sql::ColumnInfo& ci = st.Column(static_cast<int>(c));
    std::string name = ci.Name;
    for (int k = 1;; ++k) {
      bool dup = false;
      for (size_t j = 0; j < c && !dup; ++j)
        dup = cols[j].Name.size() == name.size() && SameText(cols[j].Name, name);
      if (!dup) break;
      name = ci.Name + "_" + std::to_string(k);
    }
    cols[c].Name = std::move(name);
    cols[c].Type = typeOf(ci, rows, c);
    cols[c].Precision = ci.Precision;
    int size = ci.Size;
    if (size <= 0 && (cols[c].Type == ftString || cols[c].Type == ftFixedChar)) {
      size = 1;
      for (const auto& r : rows)
        if (r->values[c].IsText())  // counted where the value keeps its text
          size = std::max<int>(size, static_cast<int>(utf8::Length(r->values[c].TextView())));
    }
    cols[c].Size = size;
  }
  return cols;
}

}  // namespace data_detail
