#pragma once
// Oracle's built-in SQL functions as the translator knows them: name, argument counts and
// types, result type, and the generator that writes the server's text of a call (names
// through the dialect's rules). A call with
// another count is refused before anything runs.
#include <span>
#include <string>
#include <vector>

#include "platform/sql/ast.h"
#include "platform/sql/dialect.h"
#include "platform/sql/session.h"
#include "platform/sql/typing.h"

namespace sql {

// The longest VARCHAR2 a SQL expression gives.
constexpr int kMaxVarchar = 4000;

// What a generator may ask of the translator while it writes one call.
class CallWriter {
 public:
  virtual ~CallWriter() = default;
  virtual const ast::Expr& Call() const = 0;
  // The SQL of an expression (an argument, an ordering key) and its type.
  virtual std::string Sql(const ast::ExprP& e, ColumnInfo& t) = 0;
  // Arguments from..end, joined by ", ", their types appended to types.
  virtual std::string Args(size_t from, std::vector<ColumnInfo>& types) = 0;
  // " OVER (...)" of an analytic call, empty otherwise.
  virtual std::string Over() = 0;
  // The server the text is written for.
  virtual const Dialect& Dia() const = 0;
  // A value as text, as Oracle writes it.
  virtual std::string AsText(const ast::ExprP& e, const std::string& sql, const ColumnInfo& have) = 0;
  // Implicit conversion of a value compared with a typed one.
  virtual std::string Coerce(const ast::ExprP& e, const std::string& sql, const ColumnInfo& have,
                             const ColumnInfo& want) = 0;

  size_t Count() const { return Call().args.size(); }
  const ast::ExprP& ArgExpr(size_t i) const { return Call().args[i]; }
  std::string Arg(size_t i, ColumnInfo& t) { return Sql(ArgExpr(i), t); }
  std::string Fn(const char* generic) const { return Dia().Fn(generic); }
};

// Writes the call's text and sets t to the result's type.
using Generator = std::string (*)(CallWriter& w, ColumnInfo& t);

struct Builtin {
  const char* name;
  int minArgs, maxArgs;  // maxArgs -1: any number
  // One letter per argument as the server declares it: N number, V text, D date, A any;
  // the last letter stands for any further arguments.
  const char* argTypes;
  DataType result;  // Unknown: the type of an argument
  Generator generate;
  bool aggregate = false;
};

// Every built-in, in the registry's order.
std::span<const Builtin> Builtins();

// nullptr when the name is no built-in (then it may be a database routine).
const Builtin* FindBuiltin(const std::string& upperName);

// Throws ORA-00909 when the count does not fit.
void CheckArity(const Builtin& b, size_t count);

}  // namespace sql
