#include "suite/host/host/statement_log.h"

#include <cctype>
#include <cstddef>
#include <map>

#include "platform/core/sysutils.h"
#include "platform/sql/pg_session.h"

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

// A table's rows by row id, read on the session the statement runs on (so its own
// uncommitted changes show), each as its columns' printed values.
struct Snapshot {
  bool Read = false;
  std::vector<std::string> Columns;
  std::map<int64_t, std::vector<std::string>> Rows;
};

Snapshot Take(sql::Session& session, const std::string& table) {
  Snapshot snap;
  try {
    // A server's row address changes with every update: there a row is known by its key,
    // the first column of the suite's tables (a table whose first column repeats is not
    // compared).
    const bool byKey = sql::AsPostgresSession(&session) != nullptr;
    const int first = byKey ? 0 : 1;
    auto st = session.Prepare(byKey ? "SELECT X.* FROM " + table + " X" : "SELECT X.ROWID, X.* FROM " + table + " X");
    st->Execute();
    for (int i = first; i < st->ColumnCount(); ++i) snap.Columns.push_back(st->Column(i).Name);
    while (st->Fetch()) {
      std::vector<std::string> row;
      for (int i = first; i < st->ColumnCount(); ++i)
        row.push_back(IsSecretName(snap.Columns[static_cast<size_t>(i - first)]) && !st->Value(i).IsNullOrEmpty()
                          ? std::string("****")
                          : ValueText(st->Value(i)));
      if (!snap.Rows.emplace(st->Value(0).AsInt64(), std::move(row)).second) return Snapshot{};
    }
    snap.Read = true;
  } catch (const Exception&) {
    // not a table of the database (a name the reading of the text mistook): nothing to compare
  }
  return snap;
}

// "A=1, B='x'": the columns that hold a value.
std::string Values(const Snapshot& s, const std::vector<std::string>& row) {
  std::string out;
  for (size_t i = 0; i < row.size() && i < s.Columns.size(); ++i)
    if (row[i] != "NULL") out += (out.empty() ? "" : ", ") + s.Columns[i] + "=" + row[i];
  return out;
}

// The rows that differ between two readings of a table; the first column names an updated row.
int64_t Compare(const std::string& table, const Snapshot& before, const Snapshot& after,
                std::vector<std::string>& lines) {
  int64_t n = 0;
  if (!before.Read || !after.Read || before.Columns != after.Columns) return n;
  for (const auto& [id, row] : before.Rows) {
    auto it = after.Rows.find(id);
    if (it == after.Rows.end()) {
      lines.push_back(table + " deleted: " + Values(before, row));
      ++n;
    } else if (it->second != row) {
      std::string changes;
      for (size_t i = 0; i < row.size(); ++i)
        if (row[i] != it->second[i])
          changes +=
              (changes.empty() ? "" : ", ") + before.Columns[i] + " " + row[i] + " -> " + it->second[i];
      lines.push_back(table + " updated " + before.Columns[0] + "=" + row[0] + ": " + changes);
      ++n;
    }
  }
  for (const auto& [id, row] : after.Rows)
    if (before.Rows.find(id) == before.Rows.end()) {
      lines.push_back(table + " inserted: " + Values(after, row));
      ++n;
    }
  return n;
}

class TracingStatement : public sql::Statement {
 public:
  TracingStatement(std::unique_ptr<sql::Statement> inner, std::string text, StatementLog& log,
                   std::string label, sql::Session& session)
      : inner_(std::move(inner)),
        text_(std::move(text)),
        log_(log),
        label_(std::move(label)),
        session_(session) {}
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
    LoggedStatement e{"execute", MaskRolePassword(Fold(text_)), binds_, "", label_, std::nullopt, {}};
    std::vector<std::pair<std::string, Snapshot>> before;
    if (log_.RecordingRows() && !inner_->IsQuery())
      for (const std::string& t : TablesWritten(text_)) before.emplace_back(t, Take(session_, t));
    try {
      inner_->Execute();
    } catch (const Exception& x) {
      e.Error = x.Message;
      if (log_.Recording()) log_.Add(std::move(e));
      throw;
    }
    if (!before.empty()) {
      int64_t n = 0;
      for (const auto& [table, snap] : before)
        n += Compare(table, snap, Take(session_, table), e.ChangedRows);
      e.Changed = n;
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
  sql::Session& session_;
  std::vector<std::pair<std::string, Variant>> binds_;
};

// The text's words in upper case, with comments, literals and quoted names' quotes gone.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> out;
  std::string word;
  auto flush = [&] {
    if (!word.empty()) out.push_back(UpperCase(word));
    word.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '-' && i + 1 < text.size() && text[i + 1] == '-') {
      flush();
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      flush();
      size_t end = text.find("*/", i + 2);
      i = end == std::string::npos ? text.size() : end + 1;
    } else if (c == '\'') {
      flush();
      for (++i; i < text.size(); ++i)
        if (text[i] == '\'') {
          if (i + 1 < text.size() && text[i + 1] == '\'')
            ++i;
          else
            break;
        }
      out.push_back("'");
    } else if (c == '"') {
      continue;
    } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#' || c == '.' ||
               static_cast<unsigned char>(c) >= 0x80) {
      word += c;
    } else {
      flush();
      if (!std::isspace(static_cast<unsigned char>(c))) out.emplace_back(1, c);
    }
  }
  flush();
  return out;
}

}  // namespace

std::vector<std::string> TablesWritten(const std::string& text) {
  const std::vector<std::string> w = Words(text);
  std::vector<std::string> out;
  auto add = [&](size_t i) {
    // "UPDATE SET" is a MERGE's branch: its table was named after MERGE INTO
    if (i >= w.size() || !std::isalpha(static_cast<unsigned char>(w[i][0])) || w[i] == "SET") return;
    for (const std::string& t : out)
      if (t == w[i]) return;
    out.push_back(w[i]);
  };
  for (size_t i = 0; i < w.size(); ++i) {
    if ((w[i] == "INSERT" || w[i] == "MERGE") && i + 1 < w.size() && w[i + 1] == "INTO")
      add(i + 2);
    else if (w[i] == "UPDATE" && (i == 0 || w[i - 1] != "FOR"))  // not SELECT ... FOR UPDATE
      add(i + 1);
    else if (w[i] == "DELETE")
      add(i + 1 < w.size() && w[i + 1] == "FROM" ? i + 2 : i + 1);
  }
  return out;
}

bool IsSecretName(const std::string& name) {
  std::string u = UpperCase(name);
  return u.find("PASSWORD") != std::string::npos || u.find("SENHA") != std::string::npos;
}

void StatementLog::Start(bool rows) {
  entries_.clear();
  recording_ = true;
  rows_ = rows;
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
  if (e.Changed) s += " (rows changed: " + std::to_string(*e.Changed) + ")";
  return s;
}

std::vector<std::string> StatementLog::Lines(size_t from) const {
  std::vector<std::string> out;
  for (size_t i = from; i < entries_.size(); ++i) {
    out.push_back(Line(i + 1, entries_[i]));
    for (const std::string& r : entries_[i].ChangedRows) out.push_back("    " + r);
  }
  return out;
}

TracingSession::TracingSession(std::unique_ptr<sql::Session> inner, StatementLog& log, std::string label)
    : inner_(std::move(inner)), log_(log), label_(std::move(label)) {}

std::unique_ptr<sql::Statement> TracingSession::Prepare(const std::string& oracleText) {
  try {
    return std::make_unique<TracingStatement>(inner_->Prepare(oracleText), oracleText, log_, label_, *inner_);
  } catch (const Exception& x) {
    // a statement that does not even translate was still run by its caller
    if (log_.Recording())
      log_.Add({"execute", MaskRolePassword(Fold(oracleText)), {}, x.Message, label_, std::nullopt, {}});
    throw;
  }
}

void TracingSession::Step(const char* kind, void (sql::Session::*step)()) {
  bool was = inner_->InTransaction();
  ((*inner_).*step)();
  // only steps that did something: a commit with nothing open is no step
  if (log_.Recording() && was != inner_->InTransaction())
    log_.Add({kind, "", {}, "", label_, std::nullopt, {}});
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
