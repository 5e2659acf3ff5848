#pragma once
// What a window sends to the server, kept to be sent again on the engine alone: a session
// that hands everything to the engine's session and, while recording, keeps each statement
// run with its bound values. Replay runs the same statements with the same values on the
// engine and reads every value of every row, as a dataset does.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/sql/session.h"

namespace bench {

struct RanStatement {
  std::string text;
  std::vector<std::pair<int, Variant>> binds;  // by position
};

class RecordingSession : public sql::Session {
 public:
  explicit RecordingSession(sql::Session& inner) : inner_(inner) {}
  bool Recording = false;
  std::vector<RanStatement> Log;

  std::unique_ptr<sql::Statement> Prepare(const std::string& oracleText) override;
  void StartTransaction() override { inner_.StartTransaction(); }
  void Commit() override { inner_.Commit(); }
  void Rollback() override { inner_.Rollback(); }
  bool InTransaction() const override { return inner_.InTransaction(); }
  std::string UserName() const override { return inner_.UserName(); }
  const void* EngineId() const override { return inner_.EngineId(); }
  std::unique_ptr<sql::Session> OpenSibling(const std::string& user) const override {
    return inner_.OpenSibling(user);
  }

 private:
  sql::Session& inner_;
};

class RecordingStatement : public sql::Statement {
 public:
  RecordingStatement(RecordingSession& s, std::unique_ptr<sql::Statement> inner, std::string text)
      : s_(s), inner_(std::move(inner)), text_(std::move(text)) {}
  int ParamCount() const override { return inner_->ParamCount(); }
  std::string ParamName(int index) const override { return inner_->ParamName(index); }
  // The values are kept only while recording: out of it the wrapper costs the library's
  // side nothing the engine's replay does not pay.
  void Bind(int index, const Variant& value) override {
    inner_->Bind(index, value);
    if (s_.Recording) binds_[index] = value;
  }
  void Bind(const std::string& name, const Variant& value) override {
    if (s_.Recording)
      for (int i = 0; i < inner_->ParamCount(); ++i)
        if (SameText(inner_->ParamName(i), name)) binds_[i] = value;
    inner_->Bind(name, value);
  }
  void ClearBindings() override {
    inner_->ClearBindings();
    binds_.clear();
  }
  void Execute() override {
    if (s_.Recording) s_.Log.push_back({text_, {binds_.begin(), binds_.end()}});
    inner_->Execute();
  }
  bool IsQuery() const override { return inner_->IsQuery(); }
  bool Fetch() override { return inner_->Fetch(); }
  int ColumnCount() const override { return inner_->ColumnCount(); }
  const sql::ColumnInfo& Column(int index) const override { return inner_->Column(index); }
  Variant Value(int index) const override { return inner_->Value(index); }
  void ReadRow(Variant* row, int n) const override { inner_->ReadRow(row, n); }
  void ReadRow(Variant* row, int n, const uint8_t* asDouble) const override { inner_->ReadRow(row, n, asDouble); }
  int64_t RowsAffected() const override { return inner_->RowsAffected(); }
  Variant BindValue(const std::string& name) const override { return inner_->BindValue(name); }

 private:
  RecordingSession& s_;
  std::unique_ptr<sql::Statement> inner_;
  std::string text_;
  std::map<int, Variant> binds_;
};

inline std::unique_ptr<sql::Statement> RecordingSession::Prepare(const std::string& oracleText) {
  return std::make_unique<RecordingStatement>(*this, inner_.Prepare(oracleText), oracleText);
}

// Runs the statements again on the engine (each text prepared once and kept), reading
// every value of every row. Returns the number of values read.
class Replay {
 public:
  Replay(sql::Session& engine, std::vector<RanStatement> log) : engine_(engine), log_(std::move(log)) {}
  size_t Run() {
    size_t values = 0;
    for (const RanStatement& r : log_) {
      std::unique_ptr<sql::Statement>& st = prepared_[r.text];
      if (!st) st = engine_.Prepare(r.text);
      st->ClearBindings();
      for (const auto& [index, value] : r.binds) st->Bind(index, value);
      st->Execute();
      if (!st->IsQuery()) continue;
      const int n = st->ColumnCount();
      while (st->Fetch())
        for (int c = 0; c < n; ++c) values += st->Value(c).IsNull() ? 0 : 1;
    }
    return values;
  }
  size_t Statements() const { return log_.size(); }

 private:
  sql::Session& engine_;
  std::vector<RanStatement> log_;
  std::map<std::string, std::unique_ptr<sql::Statement>> prepared_;
};

}  // namespace bench
