#pragma once
// The host's statement log: the session the host hands to the library (and to its own
// windows) is a tracing decorator of the engine's session, so every statement and block
// run on it, with its bound values, and every transaction step can be printed on request.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/sql/session.h"

namespace host {

struct LoggedStatement {
  std::string Kind;  // "execute", "start transaction", "commit", "rollback"
  std::string Text;  // the statement as run, blanks and line breaks folded to one blank
  std::vector<std::pair<std::string, Variant>> Binds;  // name (or :N) and value, bind order
  std::string Error;                                   // the error it raised, if any
  std::string Session;  // empty: the host's session; else the session it ran on
  // Recorded with the rows: how many rows of the tables the statement writes to it changed
  // and how many it wrote (the changed ones and those written with the values they held),
  // and one line per row written ("KORVA.T updated ID=5: A 'x' -> 'y'", "KORVA.T written
  // unchanged ID=6: ID=6, A='x'"); none for a query, a statement that names no table it
  // writes to, or one that failed.
  std::optional<int64_t> Changed;
  std::optional<int64_t> Written;
  std::vector<std::string> ChangedRows;
};

class StatementLog {
 public:
  // on: forgets what was recorded and records from now; off: stops recording. With rows,
  // each statement that writes also records the rows it changed.
  void Start(bool rows = false);
  void Stop() { recording_ = false; }
  void Clear() { entries_.clear(); }
  bool Recording() const { return recording_; }
  bool RecordingRows() const { return recording_ && rows_; }
  void Add(LoggedStatement entry);
  const std::vector<LoggedStatement>& Entries() const { return entries_; }
  // One line per entry: "#3 UPDATE T SET A = :A WHERE B = :B [A='x', B=5]", with
  // "[second connection] " before what another session ran and " (rows changed: 1) (rows
  // written: 2)" after a statement recorded with its rows, whose rows follow it indented. Values of binds and
  // columns named like a password are "****", and so is a role's password in the text.
  std::vector<std::string> Lines(size_t from = 0) const;
  static std::string Line(size_t number, const LoggedStatement& e);

  // Runs action once, just before the next statement run on a traced session whose text
  // (folded as the log prints it) contains text: another user's work slipping in between
  // two statements of the library. Recording or not.
  void Before(std::string text, std::function<void()> action);
  void RunBefore(const std::string& foldedText);
  // The texts armed with Before that no statement reached yet; they are forgotten.
  std::vector<std::string> TakeUnreached();

 private:
  bool recording_ = false;
  bool rows_ = false;
  std::vector<LoggedStatement> entries_;
  std::vector<std::pair<std::string, std::function<void()>>> before_;
};

// Whether a column, parameter or bind name names a password (PASSWORD, SENHA, in any case).
bool IsSecretName(const std::string& name);

// The tables a statement or block writes to, as written after INSERT INTO, UPDATE, DELETE
// [FROM] and MERGE INTO (upper case, first mention order); comments and literals skipped.
std::vector<std::string> TablesWritten(const std::string& text);

// A session that forwards everything to the inner one and writes what it runs to a log.
class TracingSession : public sql::Session {
 public:
  // label names the session in the log (empty: the host's own session).
  TracingSession(std::unique_ptr<sql::Session> inner, StatementLog& log, std::string label = "");
  sql::Session& Inner() { return *inner_; }

  std::unique_ptr<sql::Statement> Prepare(const std::string& oracleText) override;
  void StartTransaction() override;
  void Commit() override;
  void Rollback() override;
  bool InTransaction() const override { return inner_->InTransaction(); }
  std::string UserName() const override { return inner_->UserName(); }
  const void* EngineId() const override { return inner_->EngineId(); }
  std::unique_ptr<sql::Session> OpenSibling(const std::string& user) const override {
    return inner_->OpenSibling(user);
  }

 private:
  void Step(const char* kind, void (sql::Session::*step)());
  std::unique_ptr<sql::Session> inner_;
  StatementLog& log_;
  std::string label_;
};

}  // namespace host
