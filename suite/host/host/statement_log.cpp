#include "suite/host/host/statement_log.h"

#include <cctype>
#include <cstddef>
#include <map>
#include <optional>
#include <set>

#include "platform/core/sysutils.h"
#include "platform/sql/engine.h"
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
  // On a server, each row's address: an update writes the row anew, values changed or not.
  std::map<int64_t, std::string> Addresses;
};

Snapshot Take(sql::Session& session, const std::string& table) {
  Snapshot snap;
  try {
    // A server's row address changes with every update: there a row is known by its key,
    // the first column of the suite's tables (a table whose first column repeats is not
    // compared), and its address tells a row written from one left alone.
    const bool byKey = sql::AsPostgresSession(&session) != nullptr;
    auto st = session.Prepare("SELECT X.ROWID, X.* FROM " + table + " X");
    st->Execute();
    for (int i = 1; i < st->ColumnCount(); ++i) snap.Columns.push_back(st->Column(i).Name);
    while (st->Fetch()) {
      std::vector<std::string> row;
      for (int i = 1; i < st->ColumnCount(); ++i)
        row.push_back(IsSecretName(snap.Columns[static_cast<size_t>(i - 1)]) && !st->Value(i).IsNullOrEmpty()
                          ? std::string("****")
                          : ValueText(st->Value(i)));
      const int64_t id = st->Value(byKey ? 1 : 0).AsInt64();
      if (byKey) snap.Addresses[id] = st->Value(0).AsString();
      if (!snap.Rows.emplace(id, std::move(row)).second) return Snapshot{};
    }
    snap.Read = true;
  } catch (const Exception&) {
    // not a table of the database (a name the reading of the text mistook): nothing to compare
  }
  return snap;
}

// The rows an update on the engine writes, values changed or not, as the engine's own row
// ids: a temporary trigger per table written hands each one to the routine below while the
// statement runs. Each table is known by its index in the statement's list.
struct Written {
  std::vector<std::set<int64_t>> Rows;  // per table
};
Written* g_written = nullptr;  // of the statement running with its rows recorded
constexpr const char* kWrittenRoutine = "KORVA_HOST_LOG.LINHA_GRAVADA";

// The table's name as the engine stores it, from the translation of a query on it.
std::string NativeName(sql::EngineSession& es, const std::string& table) {
  const std::string t = es.Translate("SELECT 1 FROM " + table);
  const size_t from = t.find("FROM \"");
  if (from == std::string::npos) return {};
  const size_t end = t.find('"', from + 6);
  return end == std::string::npos ? std::string() : t.substr(from + 6, end - from - 6);
}

// Arms the triggers for the tables (none on a server, whose row addresses tell the same);
// Disarm drops them, whatever the statement did.
class WriteWatch {
 public:
  WriteWatch(sql::Session& session, const std::vector<std::string>& tables)
      : es_(sql::AsEngineSession(&session)) {
    if (!es_) return;
    sql::Engine engine = es_->GetEngine();
    if (!engine.FindRoutine(kWrittenRoutine))
      engine.RegisterFunction(kWrittenRoutine, {}, [](sql::CallContext& c) {
        if (g_written) {
          const int64_t t = c.Arg(0).AsInt64();
          if (t >= 0 && t < static_cast<int64_t>(g_written->Rows.size()))
            g_written->Rows[static_cast<size_t>(t)].insert(c.Arg(1).AsInt64());
        }
        return Variant::Null();
      });
    written_.Rows.resize(tables.size());
    for (size_t i = 0; i < tables.size(); ++i) {
      try {
        const std::string name = NativeName(*es_, tables[i]);
        if (name.empty()) continue;
        es_->ExecuteNative("CREATE TEMP TRIGGER " + Trigger(i) + " AFTER UPDATE ON main.\"" + name +
                           "\" BEGIN SELECT ora_call('" + kWrittenRoutine + "', " + std::to_string(i) +
                           ", NEW.rowid); END");
        armed_.push_back(i);
      } catch (const Exception&) {
        // not a table of the database: nothing to watch
      }
    }
    outer_ = g_written;
    g_written = &written_;
  }
  ~WriteWatch() { Disarm(); }
  WriteWatch(const WriteWatch&) = delete;
  WriteWatch& operator=(const WriteWatch&) = delete;
  void Disarm() {
    if (!es_) return;
    g_written = outer_;  // back to the statement this one ran inside, if any
    for (size_t i : armed_) {
      try {
        es_->ExecuteNative("DROP TRIGGER IF EXISTS temp." + Trigger(i));
      } catch (const Exception&) {
        // the session is gone with its temporary triggers
      }
    }
    armed_.clear();
    es_ = nullptr;
  }
  // Whether the engine saw the table's row written; on a server, whether its address moved.
  bool WasWritten(size_t table, int64_t id, const Snapshot& before, const Snapshot& after) const {
    if (table < written_.Rows.size() && written_.Rows[table].count(id) > 0) return true;
    auto b = before.Addresses.find(id), a = after.Addresses.find(id);
    return b != before.Addresses.end() && a != after.Addresses.end() && b->second != a->second;
  }

 private:
  // A name of its own, also for a statement run from inside another one.
  std::string Trigger(size_t i) const {
    return "KORVA_HOST_LOG_W" + std::to_string(serial_) + "_" + std::to_string(i);
  }
  static inline uint64_t next_serial_ = 0;
  uint64_t serial_ = ++next_serial_;
  sql::EngineSession* es_;
  Written written_;
  Written* outer_ = nullptr;
  std::vector<size_t> armed_;
};

// "A=1, B='x'": the columns that hold a value.
std::string Values(const Snapshot& s, const std::vector<std::string>& row) {
  std::string out;
  for (size_t i = 0; i < row.size() && i < s.Columns.size(); ++i)
    if (row[i] != "NULL") out += (out.empty() ? "" : ", ") + s.Columns[i] + "=" + row[i];
  return out;
}

// The rows written between two readings of a table: those that differ, and those the
// statement wrote again with the values they held. The first column names an updated row.
struct Counts {
  int64_t Changed = 0, Written = 0;
};
void Compare(const std::string& table, size_t index, const WriteWatch& watch, const Snapshot& before,
             const Snapshot& after, std::vector<std::string>& lines, Counts& n) {
  if (!before.Read || !after.Read || before.Columns != after.Columns) return;
  for (const auto& [id, row] : before.Rows) {
    auto it = after.Rows.find(id);
    if (it == after.Rows.end()) {
      lines.push_back(table + " deleted: " + Values(before, row));
      ++n.Changed;
      ++n.Written;
    } else if (it->second != row) {
      std::string changes;
      for (size_t i = 0; i < row.size(); ++i)
        if (row[i] != it->second[i])
          changes +=
              (changes.empty() ? "" : ", ") + before.Columns[i] + " " + row[i] + " -> " + it->second[i];
      lines.push_back(table + " updated " + before.Columns[0] + "=" + row[0] + ": " + changes);
      ++n.Changed;
      ++n.Written;
    } else if (watch.WasWritten(index, id, before, after)) {
      lines.push_back(table + " written unchanged " + before.Columns[0] + "=" + row[0] + ": " +
                      Values(after, row));
      ++n.Written;
    }
  }
  for (const auto& [id, row] : after.Rows)
    if (before.Rows.find(id) == before.Rows.end()) {
      lines.push_back(table + " inserted: " + Values(after, row));
      ++n.Changed;
      ++n.Written;
    }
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
    LoggedStatement e{
        "execute", MaskRolePassword(Fold(text_)), binds_, "", label_, std::nullopt, std::nullopt, {}};
    std::vector<std::pair<std::string, Snapshot>> before;
    const bool rows = log_.RecordingRows() && !inner_->IsQuery();
    std::vector<std::string> tables = rows ? TablesWritten(text_) : std::vector<std::string>{};
    for (const std::string& t : tables) before.emplace_back(t, Take(session_, t));
    std::optional<WriteWatch> watch;
    if (!tables.empty()) watch.emplace(session_, tables);
    try {
      inner_->Execute();
    } catch (const Exception& x) {
      if (watch) watch->Disarm();
      e.Error = x.Message;
      if (log_.Recording()) log_.Add(std::move(e));
      throw;
    }
    if (watch) watch->Disarm();
    if (!before.empty()) {
      Counts n;
      for (size_t i = 0; i < before.size(); ++i)
        Compare(before[i].first, i, *watch, before[i].second, Take(session_, before[i].first), e.ChangedRows,
                n);
      e.Changed = n.Changed;
      e.Written = n.Written;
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
  if (e.Written) s += " (rows written: " + std::to_string(*e.Written) + ")";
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
      log_.Add({"execute",
                MaskRolePassword(Fold(oracleText)),
                {},
                x.Message,
                label_,
                std::nullopt,
                std::nullopt,
                {}});
    throw;
  }
}

void TracingSession::Step(const char* kind, void (sql::Session::*step)()) {
  bool was = inner_->InTransaction();
  ((*inner_).*step)();
  // only steps that did something: a commit with nothing open is no step
  if (log_.Recording() && was != inner_->InTransaction())
    log_.Add({kind, "", {}, "", label_, std::nullopt, std::nullopt, {}});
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
