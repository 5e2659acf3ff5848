// Sessions on a PostgreSQL server through libpq: the shared translator's stages write
// PostgreSQL text, binds go as binds, the server's failures come back as Oracle's.
#include "platform/sql/pg_session.h"

#include <libpq-fe.h>
#include <poll.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <unordered_map>

#include "platform/core/sysutils.h"
#include "platform/sql/functions.h"
#include "platform/sql/pg_setup.h"
#include "platform/sql/pg_support_sql.h"
#include "platform/sql/plsql.h"
#include "platform/sql/translator.h"
#include "platform/sql/typing.h"

namespace sql {

namespace {

// The bytes of a name the server keeps (NAMEDATALEN - 1).
constexpr size_t kNameBytes = 63;

// The server's type numbers (pg_type.oid) the session sends and reads.
constexpr Oid kText = 25, kNumeric = 1700, kTimestamp = 1114, kTimestampTz = 1184, kDateOid = 1082, kBool = 16,
              kInt2 = 21, kInt4 = 23, kInt8 = 20, kFloat4 = 700, kFloat8 = 701, kBytea = 17;

struct ResultDeleter {
  void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

std::string Field(const PGresult* r, int code) {
  const char* v = r ? PQresultErrorField(r, code) : nullptr;
  return v ? v : "";
}

// "KORVA_VEN.PEDIDO" + "OBS" -> "KORVA_VEN"."PEDIDO"."OBS"
std::string QuotedParts(const std::string& folded, const std::string& col) {
  std::string out;
  size_t i = 0;
  for (;;) {
    size_t d = folded.find('.', i);
    out += '"';  // appended: a literal plus a string misleads the release build's overlap check
    out.append(folded, i, d == std::string::npos ? d : d - i);
    out += "\".";
    if (d == std::string::npos) break;
    i = d + 1;
  }
  return out + "\"" + col + "\"";
}

// A column's Oracle type: its comment when the translator wrote one, else the server's type.
ColumnInfo TypeOf(const std::string& serverType, const std::string& comment) {
  if (!comment.empty()) {
    ColumnInfo c = ParseOracleType(comment);
    if (c.Type != DataType::Unknown) return c;
  }
  ColumnInfo c;
  const std::string& t = serverType;
  auto args = [&](int& a, int& b) {
    a = 0;
    b = -1;
    size_t p = t.find('(');
    if (p == std::string::npos) return;
    std::sscanf(t.c_str() + p, "(%d,%d)", &a, &b);
  };
  if (t.rfind("numeric", 0) == 0) {
    c.Type = DataType::Number;
    args(c.Precision, c.Scale);
  } else if (t == "integer" || t == "bigint" || t == "smallint" || t == "double precision" || t == "real") {
    c.Type = DataType::Number;
  } else if (t.rfind("character varying", 0) == 0 || t == "text") {
    c.Type = DataType::Varchar;
    int b;
    args(c.Size, b);
    if (c.Size == 0) c.Size = 4000;  // text: as long as a VARCHAR2 in SQL
  } else if (t.rfind("character", 0) == 0) {
    c.Type = DataType::Char;
    int b;
    args(c.Size, b);
  } else if (t.rfind("timestamp", 0) == 0 || t == "date") {
    c.Type = DataType::Date;
  } else if (t == "bytea") {
    c.Type = DataType::Blob;
  } else if (t == "boolean") {
    c.Type = DataType::Boolean;
  }
  return c;
}

DataType TypeOfOid(Oid o) {
  switch (o) {
    case kNumeric:
    case kInt2:
    case kInt4:
    case kInt8:
    case kFloat4:
    case kFloat8:
      return DataType::Number;
    case kTimestamp:
    case kTimestampTz:
    case kDateOid:
      return DataType::Date;
    case kBool:
      return DataType::Boolean;
    case kBytea:
      return DataType::Blob;
    default:
      return DataType::Varchar;
  }
}

std::string NumberText(double d) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, d);
  return std::string(buf, r.ptr);
}

std::string DateText(TDateTime dt) {
  int y, mo, d, h, mi, s, ms;
  DecodeDate(dt, y, mo, d);
  DecodeTime(dt, h, mi, s, ms);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, mo, d, h, mi, s);
  return buf;
}

// A number as the server writes it: whole numbers as integers, the rest as doubles.
Variant ReadNumber(const char* text) {
  const char* end = text + std::strlen(text);
  if (!std::strpbrk(text, ".eE")) {
    int64_t i = 0;
    auto r = std::from_chars(text, end, i);
    if (r.ec == std::errc() && r.ptr == end) return Variant(i);
  }
  double d = 0;
  std::from_chars(text, end, d);
  if (d == std::floor(d) && std::fabs(d) < 9e15) return Variant(static_cast<int64_t>(d));
  return Variant(d);
}

// The server's "YYYY-MM-DD[ HH:MI:SS[.ffffff]]", read without sscanf (a list reads thousands).
bool ReadDateFast(const char* p, int& y, int& mo, int& d, int& h, int& mi, double& s) {
  auto digits = [](const char* at, int n, int& out) {
    out = 0;
    for (int i = 0; i < n; ++i) {
      if (at[i] < '0' || at[i] > '9') return false;
      out = out * 10 + (at[i] - '0');
    }
    return true;
  };
  if (!digits(p, 4, y) || p[4] != '-' || !digits(p + 5, 2, mo) || p[7] != '-' || !digits(p + 8, 2, d)) return false;
  p += 10;
  h = mi = 0;
  s = 0;
  if (*p == ' ') {
    int whole = 0;
    if (!digits(p + 1, 2, h) || p[3] != ':' || !digits(p + 4, 2, mi) || p[6] != ':' || !digits(p + 7, 2, whole))
      return false;
    p += 9;
    s = whole;
    if (*p == '.') {
      double scale = 0.1;
      for (++p; *p >= '0' && *p <= '9'; ++p, scale /= 10) s += (*p - '0') * scale;
    }
  }
  return *p == '\0';
}

Variant ReadDate(const char* text) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0;
  double s = 0;
  if (!ReadDateFast(text, y, mo, d, h, mi, s)) {
    h = mi = 0;
    s = 0;
    if (std::sscanf(text, "%d-%d-%d %d:%d:%lf", &y, &mo, &d, &h, &mi, &s) < 3) return Variant(std::string(text));
  }
  int whole = static_cast<int>(s);
  return Variant::FromDate(EncodeDateTime(y, mo, d, h, mi, whole, static_cast<int>(std::lround((s - whole) * 1000))));
}

// The statement kinds the catalog upkeep follows.
bool ChangesCatalog(ast::Statement::Kind k) {
  return k == ast::Statement::CreateTable || k == ast::Statement::CreateView || k == ast::Statement::CreateSequence ||
         k == ast::Statement::CreateIndex || k == ast::Statement::Drop || k == ast::Statement::AlterTable;
}

// Values as the server is sent them: each as text of no type, so that the server takes it
// as its place in the statement wants it (as Oracle converts); dates go as dates. Where the
// place says nothing, `typed` gives each value's own type.
struct ServerValues {
  std::vector<std::string> texts;
  std::vector<const char*> values;
  std::vector<Oid> untyped, typed;
};

ServerValues ToServer(const std::vector<Variant>& vals) {
  const size_t n = vals.size();
  ServerValues out;
  out.texts.resize(n);
  out.values.assign(n, nullptr);
  out.untyped.assign(n, 0);
  out.typed.assign(n, kText);
  for (size_t i = 0; i < n; ++i) {
    const Variant& v = vals[i];
    std::string& t = out.texts[i];
    switch (v.VarType()) {
      case varEmpty:
      case varNull:
        continue;
      case varBoolean:
        t = v.AsBoolean() ? "1" : "0";
        out.typed[i] = kNumeric;
        break;
      case varDate:
        t = DateText(v.AsDateTime());
        out.untyped[i] = out.typed[i] = kTimestamp;
        break;
      case varSmallint:
      case varInteger:
      case varShortInt:
      case varByte:
      case varWord:
      case varLongWord:
      case varInt64:
      case varUInt64:
        t = std::to_string(v.AsInt64());
        out.typed[i] = kNumeric;
        break;
      case varSingle:
      case varDouble:
      case varCurrency: {
        double d = v.AsFloat();
        if (!std::isfinite(d)) throw OracleError(1426, "numeric overflow");
        t = NumberText(d);
        out.typed[i] = kNumeric;
        break;
      }
      default:
        t = v.AsString();
        if (t.empty()) continue;  // '' is NULL
    }
  }
  for (size_t i = 0; i < n; ++i)
    if (!out.texts[i].empty() || out.typed[i] != kText) out.values[i] = out.texts[i].c_str();
  return out;
}

// A bind whose type nothing in the statement tells: its type undetermined, or an operator or
// function of it that many would fit ($1 + $2) or none of unknown text does.
bool UntypedBind(const PGresult* r) {
  const std::string state = Field(r, PG_DIAG_SQLSTATE);
  return state == "42P18" || state == "42P08" || state == "42725" || state == "42883";
}

// How a result column is read: the translator's type where it knows one, else what the
// server sends.
ColumnInfo ResultColumn(const PGresult* r, int i, const Translation& tr) {
  ColumnInfo ci;
  if (static_cast<int>(tr.columns.size()) == PQnfields(r)) ci = tr.columns[static_cast<size_t>(i)].info;
  DataType server = TypeOfOid(PQftype(r, i));
  if (ci.Type == DataType::Unknown || (server != DataType::Varchar && ci.Type != server)) ci.Type = server;
  ci.Name = PQfname(r, i);
  return ci;
}

Variant Cell(const PGresult* r, int row, int col, DataType type) {
  if (PQgetisnull(r, row, col)) return Variant::Null();
  const char* v = PQgetvalue(r, row, col);
  switch (type) {
    case DataType::Number:
      return ReadNumber(v);
    case DataType::Date:
      return ReadDate(v);
    case DataType::Boolean:
      return Variant(v[0] == 't');
    default:
      return Variant(std::string(v));
  }
}

// A statement's prepared forms on the server: the one of binds of no type, and those of binds
// of their values' types (by those types), each with the connection it was prepared on.
struct PreparedForms {
  struct Form {
    std::string name;
    long connection = -1;
  };
  std::map<std::vector<Oid>, Form> byTypes;  // by the binds' types sent
  bool typed = false;  // nothing in the statement tells the binds' types: they go typed
  // A query that read many rows is planned for its values at each run, unnamed: the plan the
  // server keeps for any values after five runs is priced by guesses the values would correct
  // (the order list's optional filters make it one row, and its twenty lookups nested loops),
  // and planning is little against reading the rows.
  bool planEachRun = false;
};

// The rows a query reads from which it is planned for its values at each run.
constexpr int64_t kManyRows = 1000;

// Whether a statement changes nothing a failed statement after it could undo: a query that
// locks no rows and calls no routine of the database (a routine's name is quoted: "A.B"(...)).
bool ChangesNothing(const Translation& tr) {
  return tr.isQuery && !tr.lockRows && tr.pre.empty() && tr.post.empty() &&
         tr.sql.find("\"(") == std::string::npos;
}
constexpr const char* kStatementSavepoint = "ora_stmt";

struct Compiled {
  ast::StatementP tree;
  std::string text;
  Translation tr;
  std::vector<std::string> params, upperParams;
  std::vector<int> slotParam;  // per translation slot: index into params, -1 for others
  std::shared_ptr<PlProgram> prog;  // a block's, built at its first run
  PreparedForms prepared;
};

// A block's piece on the server: its prepared forms and, for an expression of its binds
// alone, the results of the values it was given (the same values give the same result).
struct PieceState {
  PreparedForms forms;
  bool pure = false;
  std::map<std::string, PlRows> results;
};

// Whether a piece is an expression of its binds alone (SELECT CASE WHEN ($1 = 1) THEN 1 ...):
// no table, column, function or sub-query, nothing of the session's settings.
bool PureExpression(const std::string& sql) {
  static const std::set<std::string> kWords = {"CASE", "WHEN", "THEN", "ELSE", "END",  "NOT",
                                               "AND",  "OR",   "IS",   "NULL", "TRUE", "FALSE",
                                               "DISTINCT", "NUMERIC", "TEXT", "INTEGER", "BIGINT"};
  if (sql.rfind("SELECT ", 0) != 0) return false;
  std::string last;
  for (size_t i = 7; i < sql.size();) {
    const unsigned char ch = static_cast<unsigned char>(sql[i]);
    if (std::isspace(ch) || std::strchr("=<>!+-*/%(),|:", ch)) {
      ++i;
    } else if (ch == '$' || std::isdigit(ch)) {
      for (++i; i < sql.size() && (std::isdigit(static_cast<unsigned char>(sql[i])) || sql[i] == '.'); ++i) {
      }
    } else if (ch == '\'') {
      for (++i; i < sql.size(); ++i)
        if (sql[i] == '\'') {
          if (i + 1 < sql.size() && sql[i + 1] == '\'') {
            ++i;
            continue;
          }
          break;
        }
      if (i++ >= sql.size()) return false;
    } else if (std::isalpha(ch)) {
      std::string word;
      for (; i < sql.size() && (std::isalnum(static_cast<unsigned char>(sql[i])) || sql[i] == '_'); ++i)
        word += static_cast<char>(std::toupper(static_cast<unsigned char>(sql[i])));
      // IS [NOT] DISTINCT FROM is the one FROM of an expression
      if (!kWords.count(word) && !(word == "FROM" && last == "DISTINCT")) return false;
      last = word;
    } else {
      return false;  // a quoted name, a parameter of another kind, anything else
    }
  }
  return true;
}

// One address per server and database, whichever session asks.
const void* ServerIdentity(const std::string& where) {
  static std::mutex mu;
  static std::set<std::string> known;
  std::lock_guard<std::mutex> lock(mu);
  return &*known.insert(where).first;
}

class PgSession;

class PgStatement final : public Statement {
 public:
  PgStatement(PgSession& s, std::shared_ptr<Compiled> c)
      : s_(s), c_(std::move(c)), vals_(c_->params.size()), bound_(c_->params.size(), false) {}

  int ParamCount() const override { return static_cast<int>(c_->params.size()); }
  std::string ParamName(int i) const override { return c_->params.at(static_cast<size_t>(i)); }
  void Bind(int index, const Variant& v) override {
    if (index < 0 || index >= ParamCount()) throw OracleError(1036, "illegal variable name/number");
    vals_[static_cast<size_t>(index)] = v;
    bound_[static_cast<size_t>(index)] = true;
  }
  void Bind(const std::string& name, const Variant& v) override {
    std::string n = UpperCase(name);
    if (!n.empty() && n[0] == ':') n.erase(0, 1);
    for (size_t i = 0; i < c_->upperParams.size(); ++i)
      if (c_->upperParams[i] == n) return Bind(static_cast<int>(i), v);
    throw OracleError(1036, "illegal variable name/number");
  }
  void ClearBindings() override {
    for (auto&& b : bound_) b = false;
    blockBinds_.clear();
  }
  void Execute() override;
  bool IsQuery() const override { return c_->tr.isQuery; }
  ~PgStatement() override { Abandon(); }
  bool Fetch() override {
    if (!res_ || !c_->tr.isQuery) return false;
    if (row_ + 1 < PQntuples(res_.get())) {
      ++row_;
      return true;
    }
    // read row by row: the next from the connection, or from what was set aside
    Result next;
    if (!aside_.empty()) {
      next = std::move(aside_.front());
      aside_.pop_front();
    } else if (asideError_) {
      std::exception_ptr e = asideError_;
      asideError_ = nullptr;
      std::rethrow_exception(e);
    } else if (streaming_) {
      next = ReadNextRow();
    }
    if (!next) {
      row_ = PQntuples(res_.get());
      if (read_ + row_ >= kManyRows) c_->prepared.planEachRun = true;
      return false;
    }
    read_ += PQntuples(res_.get());
    res_ = std::move(next);
    row_ = 0;
    return true;
  }
  // Rows still to be read of an earlier run: read and dropped.
  void Abandon();
  Result ReadNextRow();
  bool streaming_ = false;          // the rest of its rows are on the connection
  std::deque<Result> aside_;        // rows read off the connection for another statement
  std::exception_ptr asideError_;   // and the failure that ended them
  int ColumnCount() const override { return static_cast<int>(cols_.size()); }
  const ColumnInfo& Column(int i) const override { return cols_.at(static_cast<size_t>(i)); }
  Variant Value(int i) const override {
    if (!res_ || i < 0 || i >= ColumnCount() || row_ < 0 || row_ >= PQntuples(res_.get()))
      throw OracleError(1007, "variable not in select list");
    return Cell(res_.get(), row_, i, cols_[static_cast<size_t>(i)].Type);
  }
  int64_t RowsAffected() const override { return rows_; }
  Variant BindValue(const std::string& name) const override {
    std::string n = UpperCase(name);
    if (!n.empty() && n[0] == ':') n.erase(0, 1);
    auto it = blockBinds_.find(n);
    if (it != blockBinds_.end()) return it->second;
    for (size_t i = 0; i < c_->upperParams.size(); ++i)
      if (c_->upperParams[i] == n && bound_[i]) return vals_[i];
    return Variant::Null();
  }

 private:
  void ResolveColumns();

  PgSession& s_;
  std::shared_ptr<Compiled> c_;
  std::vector<Variant> vals_;
  std::vector<bool> bound_;
  std::map<std::string, Variant> blockBinds_;  // a block's binds, OUT values included
  Result res_;
  int row_ = -1;
  int64_t rows_ = 0;
  int64_t read_ = 0;  // the rows of this run's results before the one read now
  std::vector<ColumnInfo> cols_;
};

class PgSession final : public PostgresSession, public BlockHost {
 public:
  PgSession(const std::string& url, const std::string& user, const std::string& password)
      : url_(url), password_(password), user_(UpperCase(user)) {
    conn_ = Connect();
    if (!conn_) {
      const std::string why = lostWhy_;
      if (why.find("password") != std::string::npos || why.find("authentication") != std::string::npos)
        throw OracleError(1017, "invalid username/password; logon denied");
      throw OracleError(12541, "TNS:no listener");
    }
    serverId_ = ServerIdentity(std::string(PQhost(conn_)) + ":" + PQport(conn_) + "/" + PQdb(conn_));
    try {
      AfterConnect();
    } catch (...) {
      PQfinish(conn_);
      throw;
    }
  }
  ~PgSession() override {
    if (running_) running_->streaming_ = false;
    PQfinish(conn_);
  }

  // Session
  std::unique_ptr<Statement> Prepare(const std::string& text) override {
    std::shared_ptr<Compiled> c;
    try {
      c = Compile(text);
    } catch (const OracleError& e) {
      if (e.Code != 942 && e.Code != 904) throw;
      InvalidateCatalog();  // another session may have changed the schema
      c = Compile(text);
    }
    return std::make_unique<PgStatement>(*this, c);
  }
  // A transaction's BEGIN (and a block's savepoint) wait to go with the next statement.
  void StartTransaction() override {
    if (txOpen_) return;
    if (inBlock_) {
      txOpen_ = true;  // the block's transaction becomes the session's
      blockOwns_ = false;
      pending_.push_back(kBlockSavepoint);
      return;
    }
    pending_.push_back("BEGIN");
    txOpen_ = true;
  }
  // Inside a block the server's transaction goes on: the rest of the block is its own.
  void Commit() override {
    if (inBlock_) {
      txOpen_ = false;
      EndTransaction("COMMIT");
      pending_.push_back("BEGIN");
      blockOwns_ = true;
      return;
    }
    if (!txOpen_) return;
    txOpen_ = false;
    blockInTransaction_ = false;
    if (doomed_) {  // it went with the connection
      doomed_ = false;
      pending_.clear();
      ThrowLost(3114);
    }
    EndTransaction("COMMIT");
  }
  void Rollback() override {
    sharedNow_.clear();  // a rollback undoes the settings made in the transaction too
    if (inBlock_) {
      txOpen_ = false;
      EndTransaction("ROLLBACK");
      pending_.push_back("BEGIN");
      blockOwns_ = true;
      return;
    }
    if (!txOpen_) return;
    txOpen_ = false;
    if (doomed_) {  // the server undid it when the connection went
      doomed_ = false;
      pending_.clear();
      return;
    }
    // a block's settings go back with the transaction
    EndTransaction("ROLLBACK", blockInTransaction_);
    blockInTransaction_ = false;
  }
  // Sends COMMIT or ROLLBACK, but for a transaction nothing was sent in: its BEGIN, still
  // waiting, goes unsent too. `keeping`: the kept settings read back after it.
  void EndTransaction(const char* text, bool keeping = false) {
    markOpen_ = markClean_ = false;
    while (!pending_.empty() && pending_.back() == kBlockSavepoint) pending_.pop_back();
    if (!pending_.empty() && pending_.back() == "BEGIN") {
      pending_.pop_back();
      text = "";
    }
    if (keeping)
      ExecKeeping(text);
    else if (*text)
      Exec(text);
  }
  bool InTransaction() const override { return txOpen_; }
  std::string UserName() const override { return user_; }
  // Sessions on the same database of the same server are of one server.
  const void* EngineId() const override { return serverId_; }
  std::unique_ptr<Session> OpenSibling(const std::string& user) const override {
    auto s = std::make_unique<PgSession>(url_, user.empty() ? user_ : user, password_);
    s->clock_ = clock_;
    s->SetLockTimeout(lockTimeoutMs_);
    return s;
  }

  // PostgresSession
  std::string Translate(const std::string& text) override { return Compile(text)->tr.sql; }
  void ExecuteScript(const std::string& script) override {
    for (auto& s : SplitScript(script)) Prepare(s)->Execute();
  }
  void ExecuteNative(const std::string& text) override {
    Exec(text);
    InvalidateCatalog();
  }
  void SetClock(std::function<TDateTime()> clock) override {
    clock_ = std::move(clock);
    if (!clock_ && !sharedNow_.empty()) {
      Exec("SELECT set_config('korva.sysdate', '', false)");
      sharedNow_.clear();
    }
  }
  void SetLockTimeout(int ms) override {
    lockTimeoutMs_ = ms;
    Exec("SET lock_timeout = " + std::to_string(ms));
  }
  void SetDateFormat(const std::string& f) override {
    dateFormat_ = f;
    const char* p[] = {f.c_str()};
    Result r(AskParams(Live(), "SELECT set_config('korva.nls_date_format', $1, false)", 1, nullptr, p));
    Check(r.get(), nullptr);
  }

  // TranslateEnv
  const TableMeta* Table(const std::string& folded) override;
  std::string ResolveTable(const std::string& schema, const std::string& name) override;
  const Routine* FindRoutine(const std::string& dotted) override;
  std::string User() override { return user_; }

  // BlockHost
  const Dialect& HostDialect() const override { return PostgresDialect(); }
  PlRows RunPiece(PlPiece& piece, const std::vector<Variant>& values, long limit, bool writes) override;
  void CallRoutine(const Routine& r, std::vector<Variant>& args) override;
  TDateTime TextToDate(const std::string& text) const override { return ParseOracleDate(text, dateFormat_, true); }
  std::string DateFormat() const override { return dateFormat_; }

  // Runs a block as one statement: on failure its work goes, the transaction stays.
  void RunBlock(PlProgram& prog, std::map<std::string, Variant>& binds);
  std::shared_ptr<PlProgram> Program(Compiled& c) {
    if (!c.prog) c.prog = BuildProgram(*this, c.tree->block ? c.tree->block : CallBlock(*c.tree), c.text);
    return c.prog;
  }

  // The connection, before anything is sent on it: made again when it was lost and no
  // transaction of the session went with it. The first call to find it lost says so
  // (ORA-03113), with the reason; calls that cannot connect again say the session is not
  // connected (ORA-03114).
  PGconn* Live() {
    if (running_) SetAside();
    if (!lost_ && EndedWhileIdle()) {
      MarkLost(lastWord_.empty() ? Reason(PQerrorMessage(conn_)) : lastWord_);
      const std::string why = lostWhy_;
      if (doomed_ || !Reconnect()) {
        lostWhy_ = why;
        ThrowLost(3113);
      }
      return conn_;
    }
    if (lost_ && (doomed_ || !Reconnect())) ThrowLost(3114);
    return conn_;
  }
  TDateTime SysDate() const override {
    if (clock_) return clock_();
    return std::round(Now() * 86400.0) / 86400.0;
  }
  // Every request the session waits on goes through these or is counted where it is sent.
  PGresult* Ask(PGconn* c, const std::string& text) {
    markClean_ = false;
    Note(text, 0, nullptr, nullptr);
    ++roundTrips_;
    return PQexec(c, text.c_str());
  }
  PGresult* AskParams(PGconn* c, const char* text, int n, const Oid* types, const char* const* values) {
    markClean_ = false;
    Note(text, n, types, values);
    ++roundTrips_;
    return PQexecParams(c, text, n, types, values, nullptr, nullptr, 0);
  }
  // A statement sent, into the log when one is kept (the session's own savepoints left out).
  void Note(const std::string& text, int n, const Oid* types, const char* const* values) {
    if (!sentLog_) return;
    size_t from = 0;
    for (bool own = true; own;) {
      own = false;
      for (const char* mark : {"SAVEPOINT ora_", "RELEASE SAVEPOINT ora_", "ROLLBACK TO SAVEPOINT ora_"})
        if (text.compare(from, std::strlen(mark), mark) == 0) {
          const size_t end = text.find("; ", from);
          if (end == std::string::npos) return;
          from = end + 2;
          own = true;
        }
    }
    SentStatement sent{text.substr(from), {}, {}};
    for (int i = 0; i < n; ++i) {
      sent.values.push_back(values[i] ? std::optional<std::string>(values[i]) : std::nullopt);
      sent.types.push_back(types ? types[i] : 0);
    }
    sentLog_->push_back(std::move(sent));
  }
  long RoundTrips() const override { return roundTrips_; }
  void SetSentLog(std::vector<SentStatement>* log) override { sentLog_ = log; }
  long roundTrips_ = 0;
  std::vector<SentStatement>* sentLog_ = nullptr;

  // Runs text without binds, after what waits to go, in one round trip; a failure is the
  // Oracle error.
  void Exec(const std::string& text, const Translation* tr = nullptr) {
    PGconn* c = Live();
    const std::string all = WithPending(text);
    Result r(Ask(c, all));
    Check(r.get(), tr);
  }
  // The same for a connection being set up: nothing waiting goes with it.
  void ExecNow(const std::string& text) {
    Result r(Ask(Live(), text));
    Check(r.get(), nullptr);
  }
  // Text after the statements waiting to go, which no longer wait.
  std::string WithPending(const std::string& text) {
    std::string all;
    for (const std::string& p : pending_) all += p + "; ";
    pending_.clear();
    return all + text;
  }
  // What waits to go with the next statement: a transaction's BEGIN, a block's savepoint.
  std::vector<std::string> pending_;
  static constexpr const char* kBlockSavepoint = "SAVEPOINT ora_block";
  // Whether the open transaction has anything on the server (its BEGIN may still wait).
  bool TransactionSent() const { return txOpen_ && (pending_.empty() || pending_.front() != "BEGIN"); }
  // Throws the Oracle error of a failed result.
  void Check(const PGresult* r, const Translation* tr) {
    ExecStatusType st = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK || st == PGRES_EMPTY_QUERY) return;
    if (!r || PQstatus(conn_) == CONNECTION_BAD) Lost(r);
    throw PostgresError(Field(r, PG_DIAG_SQLSTATE), Field(r, PG_DIAG_MESSAGE_PRIMARY),
                        Field(r, PG_DIAG_CONSTRAINT_NAME), Field(r, PG_DIAG_TABLE_NAME),
                        Field(r, PG_DIAG_COLUMN_NAME), tr && tr->kind == ast::Statement::Update);
  }
  void InvalidateCatalog() {
    tables_.clear();
    tableNames_.clear();
    namesLoaded_ = false;
    routines_.clear();
    routinesLoaded_ = false;
    keptNamesLoaded_ = false;
    ForgetPrepared();
    cache_.clear();
  }
  // The server's prepared statements go with the translations they were made of.
  void ForgetPrepared() {
    if (lost_) return;
    if (running_) SetAside();
    PQclear(Ask(conn_, "DEALLOCATE ALL"));
    ++connection_;
  }
  // Runs a statement's translation with its values, prepared on this connection once (by its
  // text: the compiled statement is the session's for that text). In a transaction it goes
  // between a savepoint and its release in the same round trip, so that a failure undoes only
  // itself. A query outside a transaction is read row by row as the caller fetches (`st`
  // then reads the rest: ReadNext); else the whole result comes back, checked.
  Result RunCompiled(Compiled& c, const ServerValues& sv, PgStatement* st) {
    return RunPrepared(c.prepared, c.tr.sql, sv, txOpen_ ? kStatementSavepoint : nullptr, st, &c.tr);
  }
  // Runs `sql` by one of its prepared forms (prepared where it is not yet on this connection)
  // with the values, after what waits to go and, with `savepoint`, between that savepoint and
  // its release: one round trip. `st`: the rows read as fetched, where the statement goes alone.
  Result RunPrepared(PreparedForms& forms, const std::string& sql, const ServerValues& sv, const char* savepoint,
                     PgStatement* st, const Translation* tr);
  // The next row of the running query (nullptr at its end), read off the connection.
  Result ReadNext();
  // What another statement needs first: the running query's rows read into its own store.
  void SetAside();
  // The query whose rows are still on the connection, if any.
  PgStatement* running_ = nullptr;

  // Inside a transaction a failed statement undoes only itself, as Oracle's.
  void UndoStatement(const std::string& savepoint) {
    if (!lost_) PQclear(Ask(conn_, "ROLLBACK TO SAVEPOINT " + savepoint + "; RELEASE SAVEPOINT " + savepoint));
    if (savepoint == kStatementSavepoint) markOpen_ = false;
  }
  // A statement's savepoint after a statement that changed nothing is left in place: while
  // nothing else changes, the state it keeps is the one before the next statement too, which
  // then goes without a savepoint and a release of its own (a save's queries before its
  // writes go bare). It is released with the next statement that needs its own.
  bool markOpen_ = false;   // the statement savepoint is on the server, not released
  bool markClean_ = false;  // and nothing was sent since it was taken but what changes nothing
  // A clock of the session's own is the server's SYSDATE too (column defaults, views).
  void ShareClock() {
    if (!clock_) return;
    std::string now = DateText(SysDate());
    if (now == sharedNow_) return;
    const char* p[] = {now.c_str()};
    Result r(AskParams(Live(), "SELECT set_config('korva.sysdate', $1, false)", 1, nullptr, p));
    Check(r.get(), nullptr);
    sharedNow_ = now;
  }

 private:
  // A new connection on the session's server, or nullptr with why in lostWhy_. A server that
  // does not answer is given up after a while rather than holding the window that waits.
  PGconn* Connect() {
    const char* keys[] = {"connect_timeout", "dbname", password_.empty() ? nullptr : "password", nullptr};
    const char* vals[] = {"10", url_.c_str(), password_.empty() ? nullptr : password_.c_str(), nullptr};
    PGconn* c = PQconnectdbParams(keys, vals, /*expand_dbname=*/1);
    if (c && PQstatus(c) == CONNECTION_OK) {
      // notices are not shown; the server's last word before it ends an idle connection
      // (a FATAL error, which libpq gives as a notice) is its reason
      PQsetNoticeReceiver(
          c,
          [](void* self, const PGresult* r) {
            const std::string severity = Field(r, PG_DIAG_SEVERITY_NONLOCALIZED);
            if (severity == "FATAL" || severity == "PANIC")
              static_cast<PgSession*>(self)->lastWord_ = Field(r, PG_DIAG_MESSAGE_PRIMARY);
          },
          this);
      lastWord_.clear();
      return c;
    }
    lostWhy_ = Reason(c ? PQerrorMessage(c) : "out of memory");
    PQfinish(c);
    return nullptr;
  }
  // What a connection needs before its first statement, at the first connect and at every
  // reconnection alike: the Oracle user its routines see, the lock wait, the support
  // functions, and (again) what the session's routines had set.
  void AfterConnect() {
    std::string text = "SET lock_timeout = " + std::to_string(lockTimeoutMs_) +
                       "; SELECT set_config('korva.user', " + QuoteStr(user_) + ", false)";
    for (const auto& [name, value] : kept_)
      text += "; SELECT set_config(" + QuoteStr(name) + ", " + QuoteStr(value) + ", false)";
    ExecNow(text);
    InstallSupport();
    PostgresConnectionSetup(conn_);  // the session's own temporary tables, again after a reconnection
    ++connection_;  // statements prepared on an earlier connection are prepared again
    sharedNow_.clear();
  }
  // The first line of a libpq or server text, without its severity.
  static std::string Reason(std::string why) {
    why = why.substr(0, why.find('\n'));
    for (const char* p : {"FATAL:  ", "ERROR:  ", "PANIC:  "})
      for (size_t at; (at = why.find(p)) != std::string::npos;) why.erase(at, std::strlen(p));
    return Trim(why);
  }
  [[noreturn]] void ThrowLost(int code) const {
    const std::string why = lostWhy_.empty() ? "" : " (" + lostWhy_ + ")";
    throw OracleError(code, (code == 3113 ? "end-of-file on communication channel" : "not connected to ORACLE") + why);
  }
  void MarkLost(const std::string& why) {
    markOpen_ = markClean_ = false;
    lostWhy_ = why.empty() ? "the server closed the connection" : why;
    lost_ = true;
    doomed_ = TransactionSent();
  }
  // The connection went away, and the session's transaction with it: what was sent on it is
  // lost. The next call connects again, unless a transaction of the session waits for its end.
  [[noreturn]] void Lost(const PGresult* r) {
    std::string why = Field(r, PG_DIAG_MESSAGE_PRIMARY);
    if (why.empty()) why = lastWord_;
    MarkLost(why.empty() ? Reason(PQerrorMessage(conn_)) : why);
    ThrowLost(3113);
  }
  // Whether the server ended the connection while it was idle: it says so on the socket, which
  // is looked at without waiting and without sending anything.
  bool EndedWhileIdle() {
    pollfd p{PQsocket(conn_), POLLIN, 0};
    if (p.fd < 0) return true;
    if (::poll(&p, 1, 0) <= 0) return false;
    if (!PQconsumeInput(conn_)) return true;
    PQisBusy(conn_);  // reads what came: the server's FATAL notice, as it ends the connection
    return PQstatus(conn_) == CONNECTION_BAD || !lastWord_.empty();
  }
  // A new connection in the place of the lost one, set up as the lost one was.
  bool Reconnect() {
    PGconn* c = Connect();
    if (!c) return false;
    PQfinish(conn_);
    conn_ = c;
    lost_ = false;
    AfterConnect();
    lostWhy_.clear();
    return true;
  }
  // The session's settings the server's routines keep (set_config of a name of their own),
  // read back after a block and a rollback, for a reconnection to give them again.
  const std::string& KeptQuery() {
    if (keptNamesLoaded_) return keptQuery_;
    Result r(Ask(Live(),
                 "SELECT DISTINCT (regexp_matches(prosrc, 'set_config\\(''(korva\\.[a-z0-9_]+)''', 'g'))[1] "
                    "FROM pg_proc WHERE prosrc LIKE '%set_config%'"));
    Check(r.get(), nullptr);
    keptQuery_.clear();
    for (int i = 0; i < PQntuples(r.get()); ++i) {
      const std::string n = PQgetvalue(r.get(), i, 0);
      if (n == "korva.user" || n == "korva.sysdate") continue;  // the session's own
      keptQuery_ += (keptQuery_.empty() ? "SELECT " : ", ") + QuoteStr(n) + ", current_setting(" + QuoteStr(n) +
                    ", true)";
    }
    keptNamesLoaded_ = true;
    return keptQuery_;
  }
  // Runs `text` (if any) and, in the same round trip, reads the kept settings back.
  void ExecKeeping(const std::string& text) {
    const std::string& q = KeptQuery();
    if (q.empty()) {
      if (!text.empty()) Exec(text);
      return;
    }
    PGconn* c = Live();
    const std::string all = WithPending(text.empty() ? q : text + "; " + q);
    Result r(Ask(c, all));
    Check(r.get(), nullptr);
    if (PQresultStatus(r.get()) != PGRES_TUPLES_OK || PQntuples(r.get()) != 1) return;
    kept_.clear();
    for (int i = 0; i + 1 < PQnfields(r.get()); i += 2)
      if (!PQgetisnull(r.get(), 0, i + 1) && *PQgetvalue(r.get(), 0, i + 1))
        kept_.emplace_back(PQgetvalue(r.get(), 0, i), PQgetvalue(r.get(), 0, i + 1));
  }

  void InstallSupport() {
    Result r(Ask(Live(), "SELECT obj_description('ora_div(numeric,numeric)'::regprocedure, 'pg_proc')"));
    if (r && PQresultStatus(r.get()) == PGRES_TUPLES_OK && PQntuples(r.get()) == 1 &&
        std::strcmp(PQgetvalue(r.get(), 0, 0), kPgSupportVersion) == 0)
      return;
    // one session installs it; the others wait and find it there
    ExecNow("BEGIN");
    try {
      ExecNow("SELECT pg_advisory_xact_lock(4242001)");
      ExecNow(kPgSupportSql);
      ExecNow(std::string("COMMENT ON FUNCTION ora_div(numeric, numeric) IS '") + kPgSupportVersion + "'");
      ExecNow("COMMIT");
    } catch (...) {
      if (!lost_) PQclear(Ask(conn_, "ROLLBACK"));
      throw;
    }
  }
  void LoadTableNames() {
    tableNames_.clear();
    Result r(Ask(Live(),
                 "SELECT relname FROM pg_class WHERE relkind IN ('r', 'v', 'm', 'p') AND pg_table_is_visible(oid)"));
    Check(r.get(), nullptr);
    for (int i = 0; i < PQntuples(r.get()); ++i) tableNames_.emplace_back(PQgetvalue(r.get(), i, 0));
    namesLoaded_ = true;
  }
  std::shared_ptr<Compiled> Compile(const std::string& text) {
    auto it = cache_.find(text);
    if (it != cache_.end()) return it->second;
    auto c = std::make_shared<Compiled>();
    c->tree = ast::Parse(text);
    c->params = ParamsOf(text);
    for (auto& p : c->params) c->upperParams.push_back(UpperCase(p));
    auto k = c->tree->kind;
    c->text = text;
    if (k == ast::Statement::Block || k == ast::Statement::Call) {
      c->tr.kind = k;  // built at its first run
    } else if (k != ast::Statement::Empty && k != ast::Statement::SetRole && k != ast::Statement::Commit &&
               k != ast::Statement::Rollback && k != ast::Statement::Ignored && k != ast::Statement::AlterSession)
      c->tr = TranslateStatement(*c->tree, text, *this, nullptr, PostgresDialect());
    else
      c->tr.kind = k;
    for (auto& slot : c->tr.slots) {
      int idx = -1;
      if (slot.kind == BindSlot::User)
        for (size_t i = 0; i < c->upperParams.size(); ++i)
          if (c->upperParams[i] == UpperCase(slot.name)) idx = static_cast<int>(i);
      c->slotParam.push_back(idx);
    }
    if (k != ast::Statement::SetRole) {  // its text carries a password: never kept
      if (cache_.size() > 2000) {
        ForgetPrepared();
        cache_.clear();
      }
      cache_[text] = c;
    }
    return c;
  }

  std::string url_, password_, user_;
  PGconn* conn_ = nullptr;
  long connection_ = 0;      // grows with each connection and DEALLOCATE: what is prepared on the server
  long statementNames_ = 0;  // the last prepared statement's number
  bool lost_ = false;        // the connection went away; the next call makes another
  bool doomed_ = false;      // the session's transaction went with it: ended by its commit or rollback
  std::string lostWhy_;      // the server's or libpq's reason
  std::string lastWord_;     // the server's FATAL notice on the connection, if any
  std::vector<std::pair<std::string, std::string>> kept_;  // settings the routines keep
  std::string keptQuery_;
  bool keptNamesLoaded_ = false;
  bool blockInTransaction_ = false;  // a block ran in the open transaction
  const void* serverId_ = nullptr;
  bool txOpen_ = false;
  int lockTimeoutMs_ = 2000;
  std::function<TDateTime()> clock_;
  std::string sharedNow_;  // the clock's time the server was last given
  std::map<std::string, std::unique_ptr<TableMeta>> tables_;  // folded name -> meta (null = absent)
  std::vector<std::string> tableNames_;
  bool namesLoaded_ = false;
  std::map<std::string, Routine> routines_;  // the server's routines of dotted names
  bool routinesLoaded_ = false;
  std::unordered_map<std::string, std::shared_ptr<Compiled>> cache_;
  std::string dateFormat_ = "DD/MM/RRRR";
  bool inBlock_ = false, blockOwns_ = false;
  bool pieceSavepoints_ = false;  // the running block catches errors
  void LoadRoutines();
};

std::string PgSession::ResolveTable(const std::string& schema, const std::string& name) {
  if (!schema.empty()) return FoldName(schema, name);
  if (!namesLoaded_) LoadTableNames();
  for (auto& t : tableNames_)
    if (t == name) return t;
  // an unqualified name finds the one table of that name in any schema (public synonyms)
  std::string found, suffix = "." + name;
  for (auto& t : tableNames_)
    if (t.size() > suffix.size() && t.compare(t.size() - suffix.size(), suffix.size(), suffix) == 0) {
      if (!found.empty()) return name;
      found = t;
    }
  return found.empty() ? name : found;
}

const TableMeta* PgSession::Table(const std::string& folded) {
  auto it = tables_.find(folded);
  if (it != tables_.end()) return it->second.get();
  std::string reg = QuoteIdent(folded);
  const char* p[] = {reg.c_str()};
  Result r(AskParams(Live(),
                     "SELECT a.attname, format_type(a.atttypid, a.atttypmod), a.attnotnull, "
                        "coalesce(col_description(c.oid, a.attnum), ''), c.relkind "
                        "FROM pg_class c JOIN pg_attribute a ON a.attrelid = c.oid "
                        "WHERE c.oid = to_regclass($1) AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum",
                     1, nullptr, p));
  Check(r.get(), nullptr);
  if (PQntuples(r.get()) == 0) {
    tables_[folded] = nullptr;
    return nullptr;
  }
  auto meta = std::make_unique<TableMeta>();
  meta->name = folded;
  for (int i = 0; i < PQntuples(r.get()); ++i) {
    ColMeta c;
    c.name = PQgetvalue(r.get(), i, 0);
    c.info = TypeOf(PQgetvalue(r.get(), i, 1), PQgetvalue(r.get(), i, 3));
    c.info.Name = c.name;
    c.info.Nullable = PQgetvalue(r.get(), i, 2)[0] != 't';
    meta->isView = PQgetvalue(r.get(), i, 4)[0] == 'v';
    meta->cols.push_back(std::move(c));
  }
  const TableMeta* out = meta.get();
  tables_[folded] = std::move(meta);
  return out;
}

void PgStatement::ResolveColumns() {
  cols_.clear();
  if (!c_->tr.isQuery || !res_) return;
  int n = PQnfields(res_.get());
  const auto& inferred = c_->tr.columns;
  bool useInferred = static_cast<int>(inferred.size()) == n;
  for (int i = 0; i < n; ++i) {
    ColumnInfo ci;
    if (useInferred) ci = inferred[static_cast<size_t>(i)].info;
    DataType server = TypeOfOid(PQftype(res_.get(), i));
    // what the server sends decides how it is read
    if (ci.Type == DataType::Unknown || (server != DataType::Varchar && ci.Type != server)) ci.Type = server;
    ci.Name = PQfname(res_.get(), i);
    cols_.push_back(ci);
  }
}

namespace {
bool Succeeded(const PGresult* r) {
  const ExecStatusType st = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
  return st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
}
// One step's result in a pipeline: its first, the rest up to its end dropped.
Result Step(PGconn* conn) {
  Result first(PQgetResult(conn));
  if (first)
    while (PGresult* more = PQgetResult(conn)) PQclear(more);
  return first;
}
}  // namespace

Result PgSession::RunPrepared(PreparedForms& forms, const std::string& sql, const ServerValues& sv,
                              const char* savepoint, PgStatement* st, const Translation* tr) {
  const int n = static_cast<int>(sv.values.size());
  for (int attempt = 0;; ++attempt) {
    PGconn* conn = Live();
    const std::vector<Oid>& types_sent = forms.typed ? sv.typed : sv.untyped;
    PreparedForms::Form& p = forms.byTypes[types_sent];
    const Oid* types = types_sent.data();
    const bool unnamed = forms.planEachRun && st;
    const bool prepare = !unnamed && p.connection != connection_;
    if (prepare) p.name = "ora_" + std::to_string(++statementNames_);
    auto send = [&] {
      return unnamed ? PQsendQueryParams(conn, sql.c_str(), n, types, sv.values.data(), nullptr, nullptr, 0)
                     : PQsendQueryPrepared(conn, p.name.c_str(), n, sv.values.data(), nullptr, nullptr, 0);
    };
    Result failed;
    bool prepareFailed = false;
    if (!savepoint && pending_.empty() && (st || !prepare)) {
      // alone; a query read as fetched is prepared apart first, its rows then come one by one
      if (prepare) {
        ++roundTrips_;
        Result r(PQprepare(conn, p.name.c_str(), sql.c_str(), n, types));
        if (Succeeded(r.get()))
          p.connection = connection_;
        else
          failed = std::move(r), prepareFailed = true;
      }
      if (!failed) {
        Note(sql, n, types, sv.values.data());
        ++roundTrips_;
      }
      if (!failed && st) {
        if (!send()) Lost(nullptr);
        PQsetSingleRowMode(conn);
        Result r(PQgetResult(conn));
        if (r && PQresultStatus(r.get()) == PGRES_SINGLE_TUPLE) {
          running_ = st;
          st->streaming_ = true;
          return r;
        }
        if (r)
          while (PGresult* more = PQgetResult(conn)) PQclear(more);
        if (Succeeded(r.get())) return r;
        failed = std::move(r);
      } else if (!failed) {
        Result r(PQexecPrepared(conn, p.name.c_str(), n, sv.values.data(), nullptr, nullptr, 0));
        if (Succeeded(r.get())) return r;
        failed = std::move(r);
      }
    } else {
      // one round trip: what waits to go, the savepoint, the statement (prepared first where it
      // is not yet) and the savepoint's release. A statement's savepoint left by one that
      // changed nothing is this one's too; this one leaves its own when it changes nothing.
      const bool statement = savepoint && std::strcmp(savepoint, kStatementSavepoint) == 0;
      if (!statement) markClean_ = false;  // a block's piece may change anything
      const bool reuse = statement && markOpen_ && markClean_ && pending_.empty();
      const bool stale = statement && markOpen_ && !reuse;
      const bool mark = savepoint && !reuse;
      const bool keep = statement && tr && ChangesNothing(*tr);
      const bool release = savepoint && !keep;
      if (!PQenterPipelineMode(conn)) Lost(nullptr);
      const std::vector<std::string> before = std::move(pending_);
      pending_.clear();
      for (const std::string& b : before) Note(b, 0, nullptr, nullptr);
      Note(sql, n, types, sv.values.data());
      ++roundTrips_;
      const std::string markText = savepoint ? std::string("SAVEPOINT ") + savepoint : "";
      const std::string releaseText = savepoint ? std::string("RELEASE SAVEPOINT ") + savepoint : "";
      auto plain = [&](const std::string& text) {
        return PQsendQueryParams(conn, text.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0) != 0;
      };
      bool sent = true;
      for (const std::string& b : before) sent = sent && plain(b);
      sent = sent && (!stale || plain(releaseText)) && (!mark || plain(markText)) &&
             (!prepare || PQsendPrepare(conn, p.name.c_str(), sql.c_str(), n, types)) && send() &&
             (!release || plain(releaseText)) && PQpipelineSync(conn);
      if (!sent) Lost(nullptr);
      Result waited;  // the first of what waited to fail
      for (size_t i = 0; i < before.size(); ++i) {
        Result r = Step(conn);
        if (!waited && !Succeeded(r.get())) waited = std::move(r);
      }
      Result staleReleased = stale ? Step(conn) : nullptr;
      Result marked = mark ? Step(conn) : nullptr;
      Result prepared = prepare ? Step(conn) : nullptr;
      Result result = Step(conn);
      Result released = release ? Step(conn) : nullptr;
      Result sync(PQgetResult(conn));
      PQexitPipelineMode(conn);
      if (prepare && Succeeded(prepared.get())) p.connection = connection_;
      if (stale && Succeeded(staleReleased.get())) markOpen_ = false;
      const bool marked_ok = reuse || (mark && Succeeded(marked.get()));
      if (waited)
        failed = std::move(waited);
      else if (stale && !Succeeded(staleReleased.get()))
        failed = std::move(staleReleased);
      else if (mark && !Succeeded(marked.get()))
        failed = std::move(marked);
      else if (prepare && !Succeeded(prepared.get()))
        failed = std::move(prepared), prepareFailed = true;
      else if (!Succeeded(result.get()))
        failed = std::move(result);
      else if (release && !Succeeded(released.get()))
        failed = std::move(released);
      else {
        if (statement) markOpen_ = markClean_ = keep;
        return result;
      }
      if (statement && marked_ok) markOpen_ = true;  // the failed one's, undone below
      if (savepoint && marked_ok && PQstatus(conn) != CONNECTION_BAD) UndoStatement(savepoint);
    }
    if (!failed || PQstatus(conn_) == CONNECTION_BAD) Lost(failed.get());
    // binds nothing in the statement types go with their values' types from now on
    if (prepareFailed && !forms.typed && UntypedBind(failed.get())) {
      forms.typed = true;
      continue;
    }
    // a table changed under the prepared statement (its result's shape), or the server no
    // longer has it: prepared again, once
    const std::string state = Field(failed.get(), PG_DIAG_SQLSTATE);
    if (attempt == 0 && !prepare && (state == "0A000" || state == "26000")) {
      p.connection = -1;
      continue;
    }
    Check(failed.get(), tr);
    return failed;
  }
}

Result PgSession::ReadNext() {
  Result r(PQgetResult(conn_));
  if (r && PQresultStatus(r.get()) == PGRES_SINGLE_TUPLE) return r;
  // the query's end: its last result, then the one that ends its results
  PgStatement* owner = running_;
  running_ = nullptr;
  if (owner) owner->streaming_ = false;
  if (r)
    while (PGresult* more = PQgetResult(conn_)) PQclear(more);
  if (!Succeeded(r.get())) Check(r.get(), nullptr);
  return nullptr;
}

Result PgStatement::ReadNextRow() {
  return s_.ReadNext();
}

void PgStatement::Abandon() {
  // the session is looked at only while this holds its connection: a statement may outlive it
  if (streaming_ && s_.running_ == this) s_.SetAside();
  aside_.clear();
  asideError_ = nullptr;
  streaming_ = false;
}

void PgSession::SetAside() {
  PgStatement* st = running_;
  try {
    while (running_ == st) {
      Result r = ReadNext();
      if (!r) break;
      st->aside_.push_back(std::move(r));
    }
  } catch (...) {
    st->asideError_ = std::current_exception();
  }
}

void PgStatement::Execute() {
  Abandon();
  rows_ = 0;
  row_ = -1;
  read_ = 0;
  res_.reset();
  const auto kind = c_->tr.kind;
  switch (kind) {
    case ast::Statement::Empty:
    case ast::Statement::Ignored:
    case ast::Statement::SetRole:  // accepted; the password is neither kept nor shown
      return;
    case ast::Statement::Commit:
      s_.Commit();
      return;
    case ast::Statement::Rollback:
      s_.Rollback();
      return;
    case ast::Statement::AlterSession:
      if (UpperCase(c_->tree->nlsName) == "NLS_DATE_FORMAT") s_.SetDateFormat(c_->tree->nlsValue);
      return;
    case ast::Statement::Block:
    case ast::Statement::Call: {
      auto prog = s_.Program(*c_);
      for (size_t i = 0; i < vals_.size(); ++i)
        if (bound_[i]) blockBinds_[c_->upperParams[i]] = vals_[i];
      s_.RunBlock(*prog, blockBinds_);
      return;
    }
    default:
      break;
  }
  const Translation& tr = c_->tr;
  if (tr.sql.empty()) return;
  const size_t n = tr.slots.size();
  std::vector<Variant> vals(n);
  for (size_t i = 0; i < n; ++i) {
    if (tr.slots[i].kind == BindSlot::SysDate) {
      vals[i] = Variant::FromDate(s_.SysDate());
      continue;
    }
    int p = c_->slotParam[i];
    if (p < 0 || !bound_[static_cast<size_t>(p)]) throw OracleError(1008, "not all variables bound");
    vals[i] = vals_[static_cast<size_t>(p)];
  }
  const ServerValues sv = ToServer(vals);
  for (auto& p : tr.pre) s_.Exec(p, &tr);
  s_.ShareClock();
  res_ = s_.RunCompiled(*c_, sv, tr.isQuery ? this : nullptr);
  if (tr.isQuery) {
    ResolveColumns();
    return;
  }
  const char* affected = PQcmdTuples(res_.get());
  rows_ = affected && *affected ? std::atoll(affected) : 0;
  res_.reset();
  for (auto& p : tr.post) s_.Exec(p, &tr);
  if (tr.catalogChange || ChangesCatalog(kind)) {
    s_.InvalidateCatalog();
    rows_ = 0;
  }
}

void PgSession::LoadRoutines() {
  routines_.clear();
  // the routines of dotted names the session sees; a function of no result is a procedure
  Result r(Ask(Live(),
               "SELECT p.proname, format_type(p.prorettype, NULL), "
                  "coalesce(array_to_string(p.proargnames, ',', ''), ''), "
                  "coalesce(array_to_string(p.proargmodes, ','), ''), "
                  "coalesce(array_to_string(p.proargtypes::regtype[], ','), '') "
                  "FROM pg_proc p WHERE strpos(p.proname, '.') > 0 AND p.prokind = 'f' "
                  "AND p.prorettype <> 'trigger'::regtype AND pg_function_is_visible(p.oid)"));
  Check(r.get(), nullptr);
  auto split = [](const char* list) {
    std::vector<std::string> out;
    std::string cur;
    for (const char* c = list; *c; ++c) {
      if (*c != ',') {
        cur += *c;
        continue;
      }
      out.push_back(cur);
      cur.clear();
    }
    if (*list) out.push_back(cur);
    return out;
  };
  for (int i = 0; i < PQntuples(r.get()); ++i) {
    Routine rt;
    rt.Name = UpperCase(PQgetvalue(r.get(), i, 0));
    const std::string result = PQgetvalue(r.get(), i, 1);
    // a function of OUT arguments is a procedure that gives them back
    rt.IsFunction = result != "void" && std::string(PQgetvalue(r.get(), i, 3)).find_first_of("ob") == std::string::npos;
    rt.ResultType = TypeOf(result, "").Type;
    const std::vector<std::string> names = split(PQgetvalue(r.get(), i, 2)), modes = split(PQgetvalue(r.get(), i, 3)),
                                   types = split(PQgetvalue(r.get(), i, 4));
    size_t in = 0;  // the types are of the arguments a call passes
    for (size_t a = 0; a < std::max(names.size(), types.size()); ++a) {
      RoutineParam p;
      if (a < names.size()) p.Name = UpperCase(names[a]);
      const std::string m = a < modes.size() ? modes[a] : "i";
      p.Mode = m == "o" ? ArgMode::Out : m == "b" ? ArgMode::InOut : ArgMode::In;
      if (p.Mode != ArgMode::Out && in < types.size()) p.Type = TypeOf(types[in++], "").Type;
      rt.Params.push_back(p);
    }
    routines_[rt.Name] = std::move(rt);
  }
  routinesLoaded_ = true;
}

const Routine* PgSession::FindRoutine(const std::string& dotted) {
  if (!routinesLoaded_) LoadRoutines();
  // the same rule as the engine's: the full name, or the one routine it ends; the server
  // keeps a name's first 63 bytes, and so finds it by them
  std::string n = UpperCase(dotted);
  if (n.size() > kNameBytes) n.resize(kNameBytes);
  auto it = routines_.find(n);
  if (it != routines_.end()) return &it->second;
  const Routine* found = nullptr;
  const std::string suffix = "." + n;
  for (auto& [k, r] : routines_)
    if (k.size() > suffix.size() && k.compare(k.size() - suffix.size(), suffix.size(), suffix) == 0) {
      if (found) return nullptr;
      found = &r;
    }
  return found;
}

PlRows PgSession::RunPiece(PlPiece& piece, const std::vector<Variant>& values, long limit, bool) {
  const Translation& tr = piece.tr;
  PlRows out;
  // a lone value needs no server: an assignment of a variable or a bind
  if (tr.sql == "SELECT $1" && values.size() == 1) {
    out.columns = 1;
    out.rows.push_back({values[0]});
    return out;
  }
  if (!piece.prepared) {
    auto state = std::make_shared<PieceState>();
    state->pure = PureExpression(tr.sql);
    piece.prepared = state;
  }
  auto& state = *static_cast<PieceState*>(piece.prepared.get());
  const ServerValues sv = ToServer(values);
  std::string key;
  if (state.pure) {
    key = std::to_string(limit) + (state.forms.typed ? "t" : "u");
    for (size_t i = 0; i < sv.values.size(); ++i)
      key += std::string(1, '\0') + std::to_string(sv.typed[i]) + (sv.values[i] ? ":" + sv.texts[i] : "-");
    auto it = state.results.find(key);
    if (it != state.results.end()) return it->second;
  }
  // a failed piece undoes only itself (the block may catch it and go on), its savepoint in
  // the same round trip
  Result r = RunPrepared(state.forms, tr.sql, sv, "ora_piece", nullptr, &tr);
  if (PQresultStatus(r.get()) == PGRES_TUPLES_OK) {
    out.columns = PQnfields(r.get());
    std::vector<DataType> types;
    for (int c = 0; c < out.columns; ++c) types.push_back(ResultColumn(r.get(), c, tr).Type);
    const int rows = PQntuples(r.get());
    for (int i = 0; i < rows && (limit < 0 || i < limit); ++i) {
      std::vector<Variant> row;
      for (int c = 0; c < out.columns; ++c) row.push_back(Cell(r.get(), i, c, types[static_cast<size_t>(c)]));
      out.rows.push_back(std::move(row));
    }
  } else {
    const char* affected = PQcmdTuples(r.get());
    out.changes = affected && *affected ? std::atoll(affected) : 0;
  }
  if (state.pure) {
    if (state.results.size() >= 64) state.results.clear();
    state.results.emplace(std::move(key), out);
  }
  return out;
}

void PgSession::CallRoutine(const Routine& r, std::vector<Variant>& args) {
  // IN and IN OUT arguments go to the server, as Oracle converts them to the declared types;
  // OUT and IN OUT come back as the result's columns, in their order
  std::vector<Variant> in;
  std::vector<size_t> out;
  for (size_t i = 0; i < args.size(); ++i) {
    const RoutineParam* p = i < r.Params.size() ? &r.Params[i] : nullptr;
    const ArgMode mode = p ? p->Mode : ArgMode::In;
    if (mode != ArgMode::In) out.push_back(i);
    if (mode == ArgMode::Out) continue;
    Variant v = args[i];
    if (!v.IsNullOrEmpty() && p) switch (p->Type) {
        case DataType::Number:
          if (v.IsText()) {
            std::string t = Trim(v.AsString());
            char* end = nullptr;
            double d = std::strtod(t.c_str(), &end);
            if (t.empty() || !end || *end) throw OracleError(1722, "invalid number");
            v = Variant(d);
          }
          break;
        case DataType::Date:
          if (v.IsText()) v = Variant::FromDate(TextToDate(v.AsString()));
          break;
        case DataType::Varchar:
          if (v.VarType() == varDate)
            v = Variant(FormatOracleDate(v.AsDateTime(), dateFormat_));
          else if (v.IsNumeric())
            v = Variant(OracleNumberText(v.AsFloat()));
          break;
        default:
          break;
      }
    in.push_back(v);
  }
  std::string call = QuoteIdent(r.Name) + "(";
  for (size_t i = 0; i < in.size(); ++i) call += (i ? ", $" : "$") + std::to_string(i + 1);
  call += ")";
  // a routine may change the session's date format
  const std::string format = "current_setting('korva.nls_date_format', true)";
  PlPiece piece;
  piece.tr.sql = out.empty() ? "SELECT " + call + ", " + format : "SELECT r.*, " + format + " FROM " + call + " r";
  piece.tr.slots.resize(in.size());
  PlRows rows = RunPiece(piece, in, 1, true);
  if (rows.rows.empty()) return;
  const std::vector<Variant>& row = rows.rows[0];
  for (size_t k = 0; k < out.size() && k < row.size(); ++k) args[out[k]] = row[k];
  if (!row.back().IsNullOrEmpty()) dateFormat_ = row.back().AsString();
}

void PgSession::RunBlock(PlProgram& prog, std::map<std::string, Variant>& binds) {
  ShareClock();
  blockOwns_ = !txOpen_;
  // the block's transaction, or its savepoint in the session's, goes with its first statement
  pending_.push_back(blockOwns_ ? "BEGIN" : kBlockSavepoint);
  const long trips = roundTrips_;
  inBlock_ = true;
  pieceSavepoints_ = ProgramHandlesErrors(prog);
  // whether nothing of the block's transaction (or of its part of the session's) went
  auto unsent = [this] {
    const std::string mark = blockOwns_ ? "BEGIN" : kBlockSavepoint;
    if (pending_.empty() || pending_.back() != mark) return false;
    pending_.pop_back();
    return true;
  };
  try {
    RunProgram(*this, prog, binds);
  } catch (...) {
    inBlock_ = false;
    if (unsent() || lost_) {
    } else if (blockOwns_) {
      PQclear(Ask(conn_, "ROLLBACK"));
    } else {
      PQclear(Ask(conn_, "ROLLBACK TO SAVEPOINT ora_block; RELEASE SAVEPOINT ora_block"));
    }
    sharedNow_.clear();
    throw;
  }
  inBlock_ = false;
  if (!blockOwns_) blockInTransaction_ = true;
  // what the block's routines set is read back with its end, for a reconnection; where nothing
  // of it waits to end, the settings are read all the same if anything went
  if (!unsent())
    ExecKeeping(blockOwns_ ? "COMMIT" : "RELEASE SAVEPOINT ora_block");
  else if (roundTrips_ != trips)
    ExecKeeping("");
}

}  // namespace

std::unique_ptr<PostgresSession> OpenPostgres(const std::string& url, const std::string& user,
                                              const std::string& password) {
  return std::make_unique<PgSession>(url, user, password);
}

bool NamesPostgresServer(const std::string& name) {
  const std::string u = LowerCase(name.substr(0, 13));
  return u.rfind("postgresql://", 0) == 0 || u.rfind("postgres://", 0) == 0;
}

std::string WithoutPassword(const std::string& url) {
  std::string out = url;
  // postgresql://user:secret@host -> postgresql://user@host
  const size_t scheme = out.find("://");
  if (scheme != std::string::npos) {
    const size_t at = out.find('@', scheme + 3), slash = out.find('/', scheme + 3);
    if (at != std::string::npos && (slash == std::string::npos || at < slash)) {
      const size_t colon = out.find(':', scheme + 3);
      if (colon != std::string::npos && colon < at) out.erase(colon, at - colon);
    }
  }
  // ...?password=secret&... -> the parameter goes
  const size_t q = out.find('?');
  if (q != std::string::npos) {
    std::string kept, part;
    std::istringstream in(out.substr(q + 1));
    while (std::getline(in, part, '&'))
      if (LowerCase(part).rfind("password=", 0) != 0) kept += (kept.empty() ? "" : "&") + part;
    out = out.substr(0, q) + (kept.empty() ? "" : "?" + kept);
  }
  return out;
}

PostgresSession* AsPostgresSession(Session* s) {
  return dynamic_cast<PostgresSession*>(s);
}

OracleError PostgresError(const std::string& state, const std::string& message, const std::string& constraint,
                          const std::string& table, const std::string& column, bool isUpdate) {
  // an error the translator's support functions raise carries its Oracle text
  if (message.rfind("ORA-", 0) == 0) {
    int code = std::atoi(message.c_str() + 4);
    size_t colon = message.find(": ");
    return OracleError(code, colon == std::string::npos ? message : message.substr(colon + 2));
  }
  struct Rule {
    const char* state;
    int code;
    const char* text;
  };
  // the server's states and the Oracle errors they are
  static const Rule kRules[] = {
      {"55P03", 54, "resource busy and acquire with NOWAIT specified or timeout expired"},
      {"40P01", 60, "deadlock detected while waiting for resource"},
      {"42P01", 942, "table or view does not exist"},
      {"42702", 918, "column ambiguously defined"},
      {"42P07", 955, "name is already used by an existing object"},
      {"42710", 955, "name is already used by an existing object"},
      {"22012", 1476, "divisor is equal to zero"},
      {"22P02", 1722, "invalid number"},
      {"21000", 1427, "single-row subquery returns more than one row"},
      {"2BP01", 2449, "unique/primary keys in table referenced by foreign keys"},
      {"22007", 1861, "literal does not match format string"},
      {"22008", 1843, "not a valid month"},
      {"57014", 1013, "user requested cancel of current operation"},
  };
  if (state == "23505") return OracleError(1, "unique constraint (" + constraint + ") violated");
  if (state == "23503") {
    // the server words a child without its parent apart from a parent with children
    if (message.rfind("update or delete", 0) == 0)
      return OracleError(2292, "integrity constraint (" + constraint + ") violated - child record found");
    return OracleError(2291, "integrity constraint (" + constraint + ") violated - parent key not found");
  }
  if (state == "23502") {
    if (isUpdate) return OracleError(1407, "cannot update (" + QuotedParts(table, column) + ") to NULL");
    return OracleError(1400, "cannot insert NULL into (" + QuotedParts(table, column) + ")");
  }
  if (state == "22001") return OracleError(12899, "value too large for column");
  if (state == "22003") {
    if (message.find("numeric field overflow") != std::string::npos)
      return OracleError(1438, "value larger than specified precision allowed for this column");
    return OracleError(1426, "numeric overflow");
  }
  if (state == "42703") {
    std::string c = message;
    size_t a = c.find('"'), b = c.rfind('"');
    if (a != std::string::npos && b > a) c = c.substr(a + 1, b - a - 1);
    return OracleError(904, "\"" + c + "\": invalid identifier");
  }
  if (state == "55000" && message.find("currval") != std::string::npos) {
    std::string seq = message;
    size_t a = seq.find('"'), b = seq.rfind('"');
    if (a != std::string::npos && b > a) seq = seq.substr(a + 1, b - a - 1);
    return OracleError(8002, "sequence " + seq + ".CURRVAL is not yet defined in this session");
  }
  if (state.rfind("08", 0) == 0) return OracleError(3113, "end-of-file on communication channel");
  for (const Rule& r : kRules)
    if (state == r.state) return OracleError(r.code, r.text);
  return OracleError(604, "error occurred at recursive SQL level 1: " + message);
}

}  // namespace sql
