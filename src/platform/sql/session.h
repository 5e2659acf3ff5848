#pragma once
// The one narrow interface between the data layer and the database server.
// Statements are passed as Oracle text, binds written as :name or :1; the server
// (here the embedded engine) does the rest. Nothing above this file knows SQLite.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/sysutils.h"
#include "platform/core/variant.h"

namespace sql {

// An Oracle-style error: Message is the full text, "ORA-00942: table or view does not exist".
class OracleError : public EDatabaseError {
 public:
  OracleError(int code, const std::string& text);
  std::string ClassName() const override { return "EOracleError"; }
  int Code;          // 942
  std::string Text;  // "table or view does not exist"
};

enum class DataType { Unknown, Number, Varchar, Char, Date, Clob, Blob, Boolean };

struct ColumnInfo {
  std::string Name;  // as Oracle reports it: upper case unless quoted
  DataType Type = DataType::Unknown;
  int Size = 0;       // characters, for text columns
  int Precision = 0;  // NUMBER(p,s); 0 when not given
  int Scale = -1;     // -1 when not given
  bool Nullable = true;
};

class Statement {
 public:
  virtual ~Statement() = default;
  // Distinct bind names in order of first appearance, without the colon, as written.
  virtual int ParamCount() const = 0;
  virtual std::string ParamName(int index) const = 0;
  // Binding by name is case-insensitive. The empty text binds as NULL.
  virtual void Bind(int index, const Variant& value) = 0;
  virtual void Bind(const std::string& name, const Variant& value) = 0;
  virtual void ClearBindings() = 0;
  // Runs the statement. A query is then positioned before its first row.
  virtual void Execute() = 0;
  virtual bool IsQuery() const = 0;
  virtual bool Fetch() = 0;  // moves to the next row; false at the end
  virtual int ColumnCount() const = 0;
  virtual const ColumnInfo& Column(int index) const = 0;
  // The current row's value: Null, an integer (whole numbers), a double, text, or a date.
  virtual Variant Value(int index) const = 0;
  // The current row's first n values, as Value gives them, into row[0..n): one call a row
  // for readers of many rows.
  virtual void ReadRow(Variant* row, int n) const {
    for (int i = 0; i < n; ++i) row[i] = Value(i);
  }
  // The same for a reader that keeps the numbers of some columns as doubles: where
  // asDouble[i], a number (a whole one too) may come as its double; the reader converts
  // whatever does not.
  virtual void ReadRow(Variant* row, int n, const uint8_t* asDouble) const {
    (void)asDouble;
    ReadRow(row, n);
  }
  virtual int64_t RowsAffected() const = 0;
  // Value of a bind variable after a PL/SQL block assigned it (OUT arguments).
  virtual Variant BindValue(const std::string& name) const = 0;
};

class Session {
 public:
  virtual ~Session() = default;
  virtual std::unique_ptr<Statement> Prepare(const std::string& oracleText) = 0;
  // Convenience: prepare and execute a statement without binds.
  virtual void ExecuteDirect(const std::string& oracleText);

  virtual void StartTransaction() = 0;
  virtual void Commit() = 0;
  virtual void Rollback() = 0;
  // False again after a COMMIT or ROLLBACK run inside a statement or block.
  virtual bool InTransaction() const = 0;

  virtual std::string UserName() const = 0;
  // Identity of the server this session belongs to; handles of another server are refused.
  virtual const void* EngineId() const = 0;
  // A new, independent session on the same database (a second connection).
  virtual std::unique_ptr<Session> OpenSibling(const std::string& user) const = 0;
};

}  // namespace sql
