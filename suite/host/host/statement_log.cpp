#include "suite/host/host/statement_log.h"

#include <cstddef>
#include <map>

#include "platform/core/sysutils.h"

namespace host {

namespace {

std::string Fold(const std::string& text) {
  std::string out;
  bool blank = false;
  for (char c : text) {
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
      blank = !out.empty();
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    out += c;
  }
  return out;
}

// "... IDENTIFIED BY secret" keeps the secret out of the log.
std::string MaskRolePassword(std::string text) {
  const std::string up = UpperCase(text);
  const std::string key = "IDENTIFIED BY ";
  size_t at = up.find(key);
  while (at != std::string::npos) {
    size_t from = at + key.size();
    size_t to = from;
    while (to < text.size() && text[to] != ' ' && text[to] != ';') ++to;
    if (to > from) text.replace(from, to - from, "****");
    at = UpperCase(text).find(key, from + 4);
  }
  return text;
}

std::string ValueText(const Variant& v) {
  if (v.IsNullOrEmpty()) return "NULL";
  if (v.VarType() == varDate) return FormatDateTime("'dd/mm/yyyy hh:nn:ss'", v.AsDateTime());
  if (v.IsText()) {
    std::string s = "'";
    for (char c : v.AsString()) s += c == '\'' ? std::string("''") : std::string(1, c);
    return s + "'";
  }
  return v.AsString();
}

class TracingStatement : public sql::Statement {
 public:
  TracingStatement(std::unique_ptr<sql::Statement> inner, std::string text, StatementLog& log,
                   std::string label)
      : inner_(std::move(inner)), text_(std::move(text)), log_(log), label_(std::move(label)) {}
  int ParamCount() const override { return inner_->ParamCount(); }
  std::string ParamName(int index) const override { return inner_->ParamName(index); }
  void Bind(int index, const Variant& value) override {
    inner_->Bind(index, value);
    Note(inner_->ParamName(index), value);
  }
  void Bind(const std::string& name, const Variant& value) override {
    inner_->Bind(name, value);
    // as the statement writes it
    for (int i = 0; i < inner_->ParamCount(); ++i)
      if (SameText(inner_->ParamName(i), name)) return Note(inner_->ParamName(i), value);
    Note(name, value);
  }
  void ClearBindings() override {
    inner_->ClearBindings();
    binds_.clear();
  }
  void Execute() override {
    log_.RunBefore(Fold(text_));
    LoggedStatement e{"execute", MaskRolePassword(Fold(text_)), binds_, "", label_};
    try {
      inner_->Execute();
    } catch (const Exception& x) {
      e.Error = x.Message;
      if (log_.Recording()) log_.Add(std::move(e));
      throw;
    }
    if (log_.Recording()) log_.Add(std::move(e));
  }
  bool IsQuery() const override { return inner_->IsQuery(); }
  bool Fetch() override { return inner_->Fetch(); }
  int ColumnCount() const override { return inner_->ColumnCount(); }
  const sql::ColumnInfo& Column(int index) const override { return inner_->Column(index); }
  Variant Value(int index) const override { return inner_->Value(index); }
  int64_t RowsAffected() const override { return inner_->RowsAffected(); }
  Variant BindValue(const std::string& name) const override { return inner_->BindValue(name); }

 private:
  void Note(const std::string& name, const Variant& value) {
    for (auto& b : binds_)
      if (SameText(b.first, name)) {
        b.second = value;
        return;
      }
    binds_.emplace_back(name, value);
  }
  std::unique_ptr<sql::Statement> inner_;
  std::string text_;
  StatementLog& log_;
  std::string label_;
  std::vector<std::pair<std::string, Variant>> binds_;
};

}  // namespace

bool IsSecretName(const std::string& name) {
  std::string u = UpperCase(name);
  return u.find("PASSWORD") != std::string::npos || u.find("SENHA") != std::string::npos;
}

void StatementLog::Start() {
  entries_.clear();
  recording_ = true;
}

void StatementLog::Add(LoggedStatement entry) {
  entries_.push_back(std::move(entry));
}

void StatementLog::Before(std::string text, std::function<void()> action) {
  before_.emplace_back(std::move(text), std::move(action));
}

void StatementLog::RunBefore(const std::string& foldedText) {
  for (size_t i = 0; i < before_.size(); ++i) {
    if (foldedText.find(before_[i].first) == std::string::npos) continue;
    // taken out first: what the action runs may reach this again
    std::function<void()> action = std::move(before_[i].second);
    before_.erase(before_.begin() + static_cast<std::ptrdiff_t>(i));
    action();
    return;
  }
}

std::vector<std::string> StatementLog::TakeUnreached() {
  std::vector<std::string> texts;
  for (const auto& b : before_) texts.push_back(b.first);
  before_.clear();
  return texts;
}

std::string StatementLog::Line(size_t number, const LoggedStatement& e) {
  std::string s = "#" + std::to_string(number) + " ";
  if (!e.Session.empty()) s += "[" + e.Session + "] ";
  if (e.Kind != "execute") return s + e.Kind;
  s += e.Text;
  if (!e.Binds.empty()) {
    s += " [";
    for (size_t i = 0; i < e.Binds.size(); ++i)
      s += (i > 0 ? ", " : "") + e.Binds[i].first + "=" +
           (IsSecretName(e.Binds[i].first) ? std::string("****") : ValueText(e.Binds[i].second));
    s += "]";
  }
  if (!e.Error.empty()) s += " -> " + e.Error;
  return s;
}

std::vector<std::string> StatementLog::Lines(size_t from) const {
  std::vector<std::string> out;
  for (size_t i = from; i < entries_.size(); ++i) out.push_back(Line(i + 1, entries_[i]));
  return out;
}

TracingSession::TracingSession(std::unique_ptr<sql::Session> inner, StatementLog& log, std::string label)
    : inner_(std::move(inner)), log_(log), label_(std::move(label)) {}

std::unique_ptr<sql::Statement> TracingSession::Prepare(const std::string& oracleText) {
  try {
    return std::make_unique<TracingStatement>(inner_->Prepare(oracleText), oracleText, log_, label_);
  } catch (const Exception& x) {
    // a statement that does not even translate was still run by its caller
    if (log_.Recording()) log_.Add({"execute", MaskRolePassword(Fold(oracleText)), {}, x.Message, label_});
    throw;
  }
}

void TracingSession::Step(const char* kind, void (sql::Session::*step)()) {
  bool was = inner_->InTransaction();
  ((*inner_).*step)();
  // only steps that did something: a commit with nothing open is no step
  if (log_.Recording() && was != inner_->InTransaction()) log_.Add({kind, "", {}, "", label_});
}

void TracingSession::StartTransaction() {
  Step("start transaction", &sql::Session::StartTransaction);
}
void TracingSession::Commit() {
  Step("commit", &sql::Session::Commit);
}
void TracingSession::Rollback() {
  Step("rollback", &sql::Session::Rollback);
}

}  // namespace host
