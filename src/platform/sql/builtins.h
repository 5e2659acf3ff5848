#pragma once
// Oracle's built-in SQL functions as the translator knows them: name, argument counts and
// result type. A call with another count is refused before anything runs.
#include <string>

#include "platform/sql/session.h"

namespace sql {

// The longest VARCHAR2 a SQL expression gives.
constexpr int kMaxVarchar = 4000;

struct Builtin {
  const char* name;
  int minArgs, maxArgs;  // maxArgs -1: any number
  DataType result;       // Unknown: the type of an argument
  bool aggregate = false;
};

// nullptr when the name is no built-in (then it may be a database routine).
const Builtin* FindBuiltin(const std::string& upperName);

// Throws ORA-00909 when the count does not fit.
void CheckArity(const Builtin& b, size_t count);

}  // namespace sql
