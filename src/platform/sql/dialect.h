#pragma once
// What differs between the servers the translator writes for: the spelling of binds, row
// ids, limits and null-safe equality, and the functions each server names apart. The
// stages before generation know nothing of it. Internal to the translator.
#include <span>
#include <string>

namespace sql {

// A function the generator names, and the name the server knows it by.
struct FunctionRule {
  const char* generic;  // as the generator writes it: "ifnull", "ora_upper"
  const char* server;
};

struct Dialect {
  enum Server { Sqlite, Postgres } server;
  const char* name;
  char bindMark;            // ?1 or $1
  const char* rowid;        // a row's own address
  const char* nullSafeIs;   // DECODE's match, NULL with NULL
  const char* leastOf;      // the smaller of two limits
  const char* noLimit;      // a limit that keeps every row ("-1": leastOf would take it)
  bool scalarGuard;         // a scalar sub-query reads two rows to refuse the second itself
  bool keepsScalars;        // correlated aggregate sub-queries kept per execution
  bool namesSubqueries;     // a sub-query in FROM needs an alias
  bool lockClause;          // FOR UPDATE [NOWAIT] is written into the query
  bool intervalDates;       // DATE is a timestamp: day arithmetic goes through intervals
  bool bindConversions;     // a bind's value is converted before binding (else by the server)
  std::span<const FunctionRule> functions;

  // The server's name of a function the generator writes.
  std::string Fn(const char* generic) const;
  std::string Bind(int index) const { return bindMark + std::to_string(index); }
  bool Is(Server s) const { return server == s; }
};

const Dialect& SqliteDialect();
const Dialect& PostgresDialect();

}  // namespace sql
