#pragma once
// The embedded Oracle-dialect server: SQLite stores and executes, a translator turns
// Oracle SQL and PL/SQL blocks into what SQLite runs. Database routines (packages and
// functions) are C++ callables registered under dotted names.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/datetime.h"
#include "platform/sql/session.h"

namespace sql {

enum class ArgMode { In, Out, InOut };

struct RoutineParam {
  std::string Name;  // for documentation and named notation; may be empty
  ArgMode Mode = ArgMode::In;
  // What the routine declares it takes (a server's routine); Unknown takes any value.
  DataType Type = DataType::Unknown;
};

class EngineSession;

// What a routine sees when it is called: its arguments, the calling session (to run
// SQL inside the caller's transaction) and that session's package state.
class CallContext {
 public:
  CallContext(EngineSession& session, std::vector<Variant>& args) : session_(session), args_(args) {}
  int ArgCount() const { return static_cast<int>(args_.size()); }
  // IN arguments; a missing trailing argument reads as Null (defaulted parameters).
  const Variant& Arg(int index) const;
  // OUT / IN OUT arguments are written here and handed back to the caller's variables.
  void SetOut(int index, const Variant& value);
  Session& Sess();
  EngineSession& Engine() { return session_; }
  // Package/session variables, by any key the routine chooses ("KORVA.PKG_KORVA.EMPRESA").
  Variant GetState(const std::string& key) const;
  void SetState(const std::string& key, const Variant& value);
  // Raises "ORA-<code>: text" (code 20001 for RAISE_APPLICATION_ERROR-style failures).
  [[noreturn]] void Raise(int code, const std::string& text) const;

 private:
  EngineSession& session_;
  std::vector<Variant>& args_;
};

using RoutineFn = std::function<Variant(CallContext&)>;

struct Routine {
  std::string Name;  // upper case, dotted: "KORVA.PKG_KORVA.GET_EMPRESA"
  bool IsFunction = true;
  std::vector<RoutineParam> Params;  // empty: any number of IN arguments
  DataType ResultType = DataType::Unknown;
  RoutineFn Fn;
};

class EngineCore;

// The server. Cheap to copy (a handle); sessions keep it alive.
class Engine {
 public:
  Engine();
  explicit Engine(std::shared_ptr<EngineCore> core) : core_(std::move(core)) {}
  ~Engine();
  Engine(const Engine&) = default;
  Engine& operator=(const Engine&) = default;

  // Opens (creating it when absent) a database file as the given user. The user name is
  // what USER gives, upper case. A session, like an Oracle session, is used by one thread at
  // a time, and its statements must not outlive it.
  std::unique_ptr<Session> Open(const std::string& dbFile, const std::string& user) const;

  // Routines, by dotted name in any letter case. Calls by a shorter name resolve too
  // ("PKG_KORVA.GET_EMPRESA" finds "KORVA.PKG_KORVA.GET_EMPRESA" when that is unique).
  void RegisterFunction(const std::string& name, std::vector<RoutineParam> params, RoutineFn fn,
                        DataType result = DataType::Unknown);
  void RegisterProcedure(const std::string& name, std::vector<RoutineParam> params, RoutineFn fn);
  const Routine* FindRoutine(const std::string& name) const;

  // SYSDATE's clock; nullptr restores the system clock (local time).
  void SetClock(std::function<TDateTime()> clock);
  TDateTime SysDate() const;

  // Milliseconds a session waits for another session's write transaction before it
  // fails with ORA-00054 (never hangs).
  void SetBusyTimeout(int milliseconds);

  std::shared_ptr<EngineCore> Core() const { return core_; }

 private:
  std::shared_ptr<EngineCore> core_;
};

// The engine's session, for code that knows it runs on the embedded engine
// (routines, the shell, tests).
class EngineSession : public Session {
 public:
  virtual Engine GetEngine() const = 0;
  virtual Variant GetState(const std::string& key) const = 0;
  virtual void SetState(const std::string& key, const Variant& value) = 0;
  // The session's NLS date format, used for implicit text<->date conversion
  // (default "DD/MM/RRRR").
  virtual std::string DateFormat() const = 0;
  virtual void SetDateFormat(const std::string& oracleFormat) = 0;
  // Runs a script of statements separated by ';' at line ends and '/' lines after blocks.
  virtual void ExecuteScript(const std::string& script) = 0;
  // The SQLite text a statement translates to (for tests and the shell).
  virtual std::string Translate(const std::string& oracleText) = 0;
  // Runs SQLite text as it is: what the dialect has not, such as the triggers a stand-in
  // database keeps derived columns with.
  virtual void ExecuteNative(const std::string& sqliteText) = 0;
  // SQLite statements prepared so far (a closed statement's is kept for the next open of
  // the same text), for tests and benchmarks.
  virtual int64_t PreparedCount() const = 0;
};

// The engine session behind a Session, or nullptr when it is no engine session.
EngineSession* AsEngineSession(Session* s);

// Splits a script into statements: a statement ends with ';' at the end of a line, a
// PL/SQL block (BEGIN/DECLARE/CREATE ... PROCEDURE) with a line holding only '/'.
std::vector<std::string> SplitScript(const std::string& script);

}  // namespace sql
