// Sessions on a PostgreSQL server through libpq: the shared translator's stages write
// PostgreSQL text, binds go as binds, the server's failures come back as Oracle's.
#include "platform/sql/pg_session.h"

#include <libpq-fe.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <unordered_map>

#include "platform/core/sysutils.h"
#include "platform/sql/pg_support_sql.h"
#include "platform/sql/translator.h"
#include "platform/sql/typing.h"

namespace sql {

namespace {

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
    out += "\"" + folded.substr(i, d == std::string::npos ? d : d - i) + "\".";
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

Variant ReadDate(const char* text) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0;
  double s = 0;
  if (std::sscanf(text, "%d-%d-%d %d:%d:%lf", &y, &mo, &d, &h, &mi, &s) < 3) return Variant(std::string(text));
  int whole = static_cast<int>(s);
  return Variant::FromDate(EncodeDateTime(y, mo, d, h, mi, whole, static_cast<int>(std::lround((s - whole) * 1000))));
}

// The statement kinds the catalog upkeep follows.
bool ChangesCatalog(ast::Statement::Kind k) {
  return k == ast::Statement::CreateTable || k == ast::Statement::CreateView || k == ast::Statement::CreateSequence ||
         k == ast::Statement::CreateIndex || k == ast::Statement::Drop || k == ast::Statement::AlterTable;
}

struct Compiled {
  ast::StatementP tree;
  Translation tr;
  std::vector<std::string> params, upperParams;
  std::vector<int> slotParam;  // per translation slot: index into params, -1 for others
};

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
  }
  void Execute() override;
  bool IsQuery() const override { return c_->tr.isQuery; }
  bool Fetch() override {
    if (!res_ || !c_->tr.isQuery || row_ + 1 >= PQntuples(res_.get())) {
      row_ = res_ ? PQntuples(res_.get()) : 0;
      return false;
    }
    ++row_;
    return true;
  }
  int ColumnCount() const override { return static_cast<int>(cols_.size()); }
  const ColumnInfo& Column(int i) const override { return cols_.at(static_cast<size_t>(i)); }
  Variant Value(int i) const override {
    if (!res_ || i < 0 || i >= ColumnCount() || row_ < 0 || row_ >= PQntuples(res_.get()))
      throw OracleError(1007, "variable not in select list");
    if (PQgetisnull(res_.get(), row_, i)) return Variant::Null();
    const char* v = PQgetvalue(res_.get(), row_, i);
    switch (cols_[static_cast<size_t>(i)].Type) {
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
  int64_t RowsAffected() const override { return rows_; }
  Variant BindValue(const std::string& name) const override {
    std::string n = UpperCase(name);
    if (!n.empty() && n[0] == ':') n.erase(0, 1);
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
  Result res_;
  int row_ = -1;
  int64_t rows_ = 0;
  std::vector<ColumnInfo> cols_;
};

class PgSession final : public PostgresSession, public TranslateEnv {
 public:
  PgSession(const std::string& url, const std::string& user, const std::string& password)
      : url_(url), password_(password), user_(UpperCase(user)) {
    const char* keys[] = {"dbname", password.empty() ? nullptr : "password", nullptr};
    const char* vals[] = {url.c_str(), password.empty() ? nullptr : password.c_str(), nullptr};
    conn_ = PQconnectdbParams(keys, vals, /*expand_dbname=*/1);
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
      std::string why = conn_ ? PQerrorMessage(conn_) : "";
      PQfinish(conn_);
      conn_ = nullptr;
      if (why.find("password") != std::string::npos || why.find("authentication") != std::string::npos)
        throw OracleError(1017, "invalid username/password; logon denied");
      throw OracleError(12541, "TNS:no listener");
    }
    PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
    Exec("SET lock_timeout = " + std::to_string(lockTimeoutMs_));
    InstallSupport();
  }
  ~PgSession() override { PQfinish(conn_); }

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
  void StartTransaction() override {
    if (txOpen_) return;
    Exec("BEGIN");
    txOpen_ = true;
  }
  void Commit() override {
    if (!txOpen_) return;
    txOpen_ = false;
    Exec("COMMIT");
  }
  void Rollback() override {
    if (!txOpen_) return;
    txOpen_ = false;
    sharedNow_.clear();  // a rollback undoes the settings made in the transaction too
    Exec("ROLLBACK");
  }
  bool InTransaction() const override { return txOpen_; }
  std::string UserName() const override { return user_; }
  const void* EngineId() const override { return this; }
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
    const char* p[] = {f.c_str()};
    Result r(PQexecParams(conn_, "SELECT set_config('korva.nls_date_format', $1, false)", 1, nullptr, p, nullptr,
                          nullptr, 0));
    Check(r.get(), nullptr);
  }

  // TranslateEnv
  const TableMeta* Table(const std::string& folded) override;
  std::string ResolveTable(const std::string& schema, const std::string& name) override;
  const Routine* FindRoutine(const std::string&) override { return nullptr; }
  std::string User() override { return user_; }

  PGconn* Conn() const { return conn_; }
  TDateTime SysDate() const {
    if (clock_) return clock_();
    return std::round(Now() * 86400.0) / 86400.0;
  }
  // Runs text without binds; a failure is the Oracle error.
  void Exec(const std::string& text, const Translation* tr = nullptr) {
    Result r(PQexec(conn_, text.c_str()));
    Check(r.get(), tr);
  }
  // Throws the Oracle error of a failed result.
  void Check(const PGresult* r, const Translation* tr) const {
    ExecStatusType st = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK || st == PGRES_EMPTY_QUERY) return;
    if (!r) throw OracleError(3113, "end-of-file on communication channel");
    throw PostgresError(Field(r, PG_DIAG_SQLSTATE), Field(r, PG_DIAG_MESSAGE_PRIMARY),
                        Field(r, PG_DIAG_CONSTRAINT_NAME), Field(r, PG_DIAG_TABLE_NAME),
                        Field(r, PG_DIAG_COLUMN_NAME), tr && tr->kind == ast::Statement::Update);
  }
  void InvalidateCatalog() {
    tables_.clear();
    tableNames_.clear();
    namesLoaded_ = false;
    cache_.clear();
  }
  // Inside a transaction a failed statement undoes only itself, as Oracle's.
  void BeforeStatement() {
    if (txOpen_) Exec("SAVEPOINT ora_stmt");
  }
  void AfterStatement(bool ok) {
    if (!txOpen_) return;
    Exec(ok ? "RELEASE SAVEPOINT ora_stmt" : "ROLLBACK TO SAVEPOINT ora_stmt");
  }
  // A clock of the session's own is the server's SYSDATE too (column defaults, views).
  void ShareClock() {
    if (!clock_) return;
    std::string now = DateText(SysDate());
    if (now == sharedNow_) return;
    const char* p[] = {now.c_str()};
    Result r(PQexecParams(conn_, "SELECT set_config('korva.sysdate', $1, false)", 1, nullptr, p, nullptr, nullptr, 0));
    Check(r.get(), nullptr);
    sharedNow_ = now;
  }

 private:
  void InstallSupport() {
    Result r(PQexec(conn_, "SELECT obj_description('ora_div(numeric,numeric)'::regprocedure, 'pg_proc')"));
    if (r && PQresultStatus(r.get()) == PGRES_TUPLES_OK && PQntuples(r.get()) == 1 &&
        std::strcmp(PQgetvalue(r.get(), 0, 0), kPgSupportVersion) == 0)
      return;
    // one session installs it; the others wait and find it there
    Exec("BEGIN");
    try {
      Exec("SELECT pg_advisory_xact_lock(4242001)");
      Exec(kPgSupportSql);
      Exec(std::string("COMMENT ON FUNCTION ora_div(numeric, numeric) IS '") + kPgSupportVersion + "'");
      Exec("COMMIT");
    } catch (...) {
      PQclear(PQexec(conn_, "ROLLBACK"));
      throw;
    }
  }
  void LoadTableNames() {
    tableNames_.clear();
    Result r(PQexec(conn_,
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
    if (k == ast::Statement::Block || k == ast::Statement::Call)
      throw OracleError(3001, "unimplemented feature");  // blocks are not run on this server yet
    if (k != ast::Statement::Empty && k != ast::Statement::SetRole && k != ast::Statement::Commit &&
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
      if (cache_.size() > 2000) cache_.clear();
      cache_[text] = c;
    }
    return c;
  }

  std::string url_, password_, user_;
  PGconn* conn_ = nullptr;
  bool txOpen_ = false;
  int lockTimeoutMs_ = 2000;
  std::function<TDateTime()> clock_;
  std::string sharedNow_;  // the clock's time the server was last given
  std::map<std::string, std::unique_ptr<TableMeta>> tables_;  // folded name -> meta (null = absent)
  std::vector<std::string> tableNames_;
  bool namesLoaded_ = false;
  std::unordered_map<std::string, std::shared_ptr<Compiled>> cache_;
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
  Result r(PQexecParams(conn_,
                        "SELECT a.attname, format_type(a.atttypid, a.atttypmod), a.attnotnull, "
                        "coalesce(col_description(c.oid, a.attnum), ''), c.relkind "
                        "FROM pg_class c JOIN pg_attribute a ON a.attrelid = c.oid "
                        "WHERE c.oid = to_regclass($1) AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum",
                        1, nullptr, p, nullptr, nullptr, 0));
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

void PgStatement::Execute() {
  rows_ = 0;
  row_ = -1;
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
    default:
      break;
  }
  const Translation& tr = c_->tr;
  if (tr.sql.empty()) return;
  // each value as text, of no type: the server takes it as the statement's context wants it,
  // as Oracle converts; dates go as dates. Where the context says nothing, `typed` has each
  // value's own type.
  const size_t n = tr.slots.size();
  std::vector<std::string> texts(n);
  std::vector<const char*> values(n, nullptr);
  std::vector<Oid> types(n, 0), typed(n, kText);
  for (size_t i = 0; i < n; ++i) {
    const BindSlot& b = tr.slots[i];
    Variant v;
    if (b.kind == BindSlot::SysDate) {
      v = Variant::FromDate(s_.SysDate());
    } else {
      int p = c_->slotParam[i];
      if (p < 0 || !bound_[static_cast<size_t>(p)]) throw OracleError(1008, "not all variables bound");
      v = vals_[static_cast<size_t>(p)];
    }
    switch (v.VarType()) {
      case varEmpty:
      case varNull:
        break;
      case varBoolean:
        texts[i] = v.AsBoolean() ? "1" : "0";
        typed[i] = kNumeric;
        values[i] = texts[i].c_str();
        break;
      case varDate:
        texts[i] = DateText(v.AsDateTime());
        types[i] = typed[i] = kTimestamp;
        values[i] = texts[i].c_str();
        break;
      case varSmallint:
      case varInteger:
      case varShortInt:
      case varByte:
      case varWord:
      case varLongWord:
      case varInt64:
      case varUInt64:
        texts[i] = std::to_string(v.AsInt64());
        typed[i] = kNumeric;
        values[i] = texts[i].c_str();
        break;
      case varSingle:
      case varDouble:
      case varCurrency: {
        double d = v.AsFloat();
        if (!std::isfinite(d)) throw OracleError(1426, "numeric overflow");
        texts[i] = NumberText(d);
        typed[i] = kNumeric;
        values[i] = texts[i].c_str();
        break;
      }
      default:
        texts[i] = v.AsString();
        if (!texts[i].empty()) values[i] = texts[i].c_str();  // '' is NULL
    }
  }
  for (auto& p : tr.pre) s_.Exec(p, &tr);
  s_.ShareClock();
  s_.BeforeStatement();
  res_.reset(PQexecParams(s_.Conn(), tr.sql.c_str(), static_cast<int>(n), types.data(), values.data(), nullptr,
                          nullptr, 0));
  const std::string state = Field(res_.get(), PG_DIAG_SQLSTATE);
  if (state == "42P18" || state == "42P08") {  // a bind whose type nothing tells
    s_.AfterStatement(false);
    s_.BeforeStatement();
    res_.reset(PQexecParams(s_.Conn(), tr.sql.c_str(), static_cast<int>(n), typed.data(), values.data(), nullptr,
                            nullptr, 0));
  }
  try {
    s_.Check(res_.get(), &tr);
  } catch (...) {
    res_.reset();
    s_.AfterStatement(false);
    throw;
  }
  s_.AfterStatement(true);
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

}  // namespace

std::unique_ptr<PostgresSession> OpenPostgres(const std::string& url, const std::string& user,
                                              const std::string& password) {
  return std::make_unique<PgSession>(url, user, password);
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
