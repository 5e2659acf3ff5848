#pragma once
// A session on a PostgreSQL server behind the same interface as the embedded engine's:
// Oracle text in, translated by the same stages for PostgreSQL, binds sent as binds,
// the server's errors given as Oracle's.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/datetime.h"
#include "platform/sql/session.h"

namespace sql {

// A statement as the session sent it to the server: its PostgreSQL text, its values (text,
// or none for NULL) and their types (the server's type numbers, 0 for none).
struct SentStatement {
  std::string text;
  std::vector<std::optional<std::string>> values;
  std::vector<unsigned> types;
};

class PostgresSession : public Session {
 public:
  // The PostgreSQL text a statement translates to (for tests and the shell).
  virtual std::string Translate(const std::string& oracleText) = 0;
  // Runs a script of statements separated by ';' at line ends and '/' lines after blocks.
  virtual void ExecuteScript(const std::string& script) = 0;
  // Runs PostgreSQL text as it is.
  virtual void ExecuteNative(const std::string& text) = 0;
  // SYSDATE's clock; nullptr restores the system clock (local time).
  virtual void SetClock(std::function<TDateTime()> clock) = 0;
  // Milliseconds a statement waits for another session's row lock before ORA-00054.
  virtual void SetLockTimeout(int milliseconds) = 0;
  // The session's NLS date format (default "DD/MM/RRRR").
  virtual void SetDateFormat(const std::string& oracleFormat) = 0;
  // The round trips to the server so far: each time the session waited for its answer.
  virtual long RoundTrips() const = 0;
  // While a log is given (nullptr ends it), each statement sent to the server is added to it,
  // but for the session's own savepoints (for the benchmarks: the same work sent again).
  virtual void SetSentLog(std::vector<SentStatement>* log) = 0;
};

// Opens a session on the server a URL names ("postgresql://user@host:port/database", or
// libpq's key=value form) as the given Oracle user (what USER gives). The password, when
// the server asks for one, is given apart and never shown in an error.
// ORA-12541 when no server answers, ORA-01017 when it refuses the login.
std::unique_ptr<PostgresSession> OpenPostgres(const std::string& url, const std::string& user,
                                              const std::string& password = "");

// Whether a database name is a PostgreSQL server's URL (postgresql://... or postgres://...)
// rather than a database file of the embedded engine.
bool NamesPostgresServer(const std::string& name);
// A server URL as it may be shown: without a password written into it.
std::string WithoutPassword(const std::string& url);

// The session behind a Session, or nullptr when it is no PostgreSQL session.
PostgresSession* AsPostgresSession(Session* s);

// An Oracle error for a server's failure: its SQLSTATE, its message and the names it gives
// (constraint, table, column; any may be empty), for the statement kind that failed.
OracleError PostgresError(const std::string& sqlstate, const std::string& message, const std::string& constraint,
                          const std::string& table, const std::string& column, bool isUpdate);

}  // namespace sql
