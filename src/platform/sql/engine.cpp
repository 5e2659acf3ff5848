// The engine, its sessions on SQLite files, and their statements.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "platform/core/sysutils.h"
#include "platform/sql/engine_impl.h"
#include "platform/sql/functions.h"
#include "platform/sql/references.h"

namespace sql {

namespace {

// Every statement here creates or fills only what is missing, so the whole script can run against
// a file that already holds part of the catalog. DUAL gets its row only while it is empty, which
// keeps it at one row when the script runs twice.
const char* kCatalogDdl =
    "CREATE TABLE IF NOT EXISTS \"ORA$SEQUENCES\" (NAME TEXT PRIMARY KEY, LASTVAL INTEGER, INCR INTEGER);"
    "CREATE TABLE IF NOT EXISTS \"ORA$CONSTRAINTS\" (TABLE_NAME TEXT, CONSTRAINT_NAME TEXT, KIND TEXT, COLS "
    "TEXT,"
    " REF_TABLE TEXT, PRIMARY KEY (TABLE_NAME, CONSTRAINT_NAME));"
    "CREATE TABLE IF NOT EXISTS \"ORA$VIEWCOLS\" (VIEW_NAME TEXT, COL TEXT, TYPE TEXT);"
    "CREATE TABLE IF NOT EXISTS \"ORA$TEMPTABLES\" (NAME TEXT PRIMARY KEY);"
    "CREATE TABLE IF NOT EXISTS \"DUAL\" (\"DUMMY\" VARCHAR2(1));"
    "INSERT INTO \"DUAL\" SELECT 'X' WHERE NOT EXISTS (SELECT 1 FROM \"DUAL\");";

}  // namespace

// ------------------------------------------------------------------ Engine

const Routine* EngineCore::Find(const std::string& dotted) const {
  // The lock covers the search alone; the pointer handed back refers to the entry inside the map
  // and is used after the lock is gone.
  std::lock_guard<std::mutex> lock(mu);
  std::string n = UpperCase(dotted);
  auto it = routines.find(n);
  if (it != routines.end()) return &it->second;
  const Routine* found = nullptr;
  // An exact name wins. Otherwise a shorter name may stand for the tail of a registered one:
  // "GETRATE" finds "SALES.GETRATE" through the suffix ".GETRATE". The dot keeps "FORGETRATE" from
  // matching, and a second match makes the result null rather than a pick between the two.
  std::string suffix = "." + n;
  for (auto& [k, r] : routines) {
    if (k.size() > suffix.size() && k.compare(k.size() - suffix.size(), suffix.size(), suffix) == 0) {
      if (found) return nullptr;  // ambiguous
      found = &r;
    }
  }
  return found;
}

// The core is shared with the sessions that Open makes, so a routine registered later is seen by
// sessions already open, and the core lives on while a session still holds it.
Engine::Engine() : core_(std::make_shared<EngineCore>()) {}
Engine::~Engine() = default;

std::unique_ptr<Session> Engine::Open(const std::string& dbFile, const std::string& user) const {
  return std::make_unique<EngineSessionImpl>(core_, dbFile, user);
}

// Functions and procedures share one map keyed by the upper-case name, so registering a name again
// replaces the earlier entry whichever kind it was. Find relies on the keys being upper case.
void Engine::RegisterFunction(const std::string& name, std::vector<RoutineParam> params, RoutineFn fn,
                              DataType result) {
  std::lock_guard<std::mutex> lock(core_->mu);
  Routine r;
  r.Name = UpperCase(name);
  r.IsFunction = true;
  r.Params = std::move(params);
  r.ResultType = result;
  r.Fn = std::move(fn);
  core_->routines[r.Name] = std::move(r);
}

void Engine::RegisterProcedure(const std::string& name, std::vector<RoutineParam> params, RoutineFn fn) {
  std::lock_guard<std::mutex> lock(core_->mu);
  Routine r;
  r.Name = UpperCase(name);
  r.IsFunction = false;
  r.Params = std::move(params);
  r.Fn = std::move(fn);
  core_->routines[r.Name] = std::move(r);
}

const Routine* Engine::FindRoutine(const std::string& name) const {
  return core_->Find(name);
}

void Engine::SetClock(std::function<TDateTime()> clock) {
  std::lock_guard<std::mutex> lock(core_->mu);
  core_->clock = std::move(clock);
}

TDateTime Engine::SysDate() const {
  // The clock is copied under the lock and called after its release. The mutex is not recursive,
  // so a clock that called back into the engine, say through FindRoutine, would otherwise block on
  // its own thread.
  std::function<TDateTime()> c;
  {
    std::lock_guard<std::mutex> lock(core_->mu);
    c = core_->clock;
  }
  if (c) return c();
  // whole seconds, as Oracle's DATE
  return std::round(Now() * 86400.0) / 86400.0;
}

void Engine::SetBusyTimeout(int ms) {
  // A session reads this value when it opens a connection and again after a NOWAIT lock attempt,
  // so a connection already open keeps its former timeout until then.
  core_->busyTimeoutMs = ms;
}

// ------------------------------------------------------------------ CallContext

const Variant& CallContext::Arg(int index) const {
  // An index outside the arguments reads as NULL instead of failing, so a routine can ask for a
  // trailing argument the caller left out. The static value gives the returned reference something
  // lasting to point at.
  static const Variant null = Variant::Null();
  if (index < 0 || index >= static_cast<int>(args_.size())) return null;
  return args_[static_cast<size_t>(index)];
}
void CallContext::SetOut(int index, const Variant& value) {
  // Writing to a position the caller did not pass is ignored, matching Arg, which reads such a
  // position as NULL.
  if (index >= 0 && index < static_cast<int>(args_.size())) args_[static_cast<size_t>(index)] = value;
}
Session& CallContext::Sess() {
  return session_;
}
Variant CallContext::GetState(const std::string& key) const {
  return session_.GetState(key);
}
void CallContext::SetState(const std::string& key, const Variant& value) {
  session_.SetState(key, value);
}
void CallContext::Raise(int code, const std::string& text) const {
  throw OracleError(code, text);
}

EngineSession* AsEngineSession(Session* s) {
  // Gives null for a session of another kind, and for a null pointer as well, so the result has to
  // be tested before use.
  return dynamic_cast<EngineSession*>(s);
}

// ------------------------------------------------------------------ values

namespace {

// A number as Oracle holds it: whole values below 9e15 bound as integers.
void BindNumber(sqlite3_stmt* st, int i, double d) {
  d = CheckNumber(d);  // an infinity or a NaN is no NUMBER
  // 9e15 lies just below 2^53 (9007199254740992), so each whole double under it converts to a
  // 64-bit integer without loss. 5.0 is bound as the integer 5, while 2.5 and 1e16 stay doubles.
  if (d == std::floor(d) && std::fabs(d) < 9e15)
    sqlite3_bind_int64(st, i, static_cast<sqlite3_int64>(d));
  else
    sqlite3_bind_double(st, i, d);
}

// The last argument decides who owns the characters: SQLITE_TRANSIENT has SQLite copy them at
// once, SQLITE_STATIC makes it read them in place, so they must then stay unchanged until the
// statement has finished with them.
void BindText(sqlite3_stmt* st, int i, std::string_view s, sqlite3_destructor_type text) {
  if (s.empty())
    sqlite3_bind_null(st, i);  // '' is NULL
  else
    sqlite3_bind_text64(st, i, s.data(), s.size(), text, SQLITE_UTF8);
}

void BindPlain(sqlite3_stmt* st, int i, const Variant& v, sqlite3_destructor_type text) {
  // The comma and void() drop the int that the SQLite call returns, which lets a void function
  // bind and leave in one statement. The same form recurs in the functions below.
  if (v.IsOrdinal()) return sqlite3_bind_int64(st, i, v.AsInt64()), void();
  if (v.IsFloat()) return BindNumber(st, i, v.AsFloat());
  switch (v.VarType()) {
    case varEmpty:
    case varNull:
      sqlite3_bind_null(st, i);
      break;
    case varBoolean:
      sqlite3_bind_int(st, i, v.AsBoolean() ? 1 : 0);
      break;
    // A date travels as a double counting days, the form ReadValue turns back into a date;
    // CheckDate sees it before SQLite does.
    case varDate:
      sqlite3_bind_double(st, i, CheckDate(v.AsDateTime()));
      break;
    default:
      BindText(st, i, v.TextView(), text);
  }
}

// A number for a NUMBER(p, s) column, as ROUND(value, s) in the statement would give it: a
// whole number below 4e14 is itself, any other rounded (whole results bound as integers).
void BindRounded(sqlite3_stmt* st, int i, double x, int scale) {
  x = CheckNumber(x);
  // The shortcut holds because callers come here only with a scale of zero or more: 7.0 for a
  // NUMBER(5, 2) has no decimals to round and is bound as the integer 7. A negative scale would
  // have to round whole numbers too.
  if (x == std::floor(x) && std::fabs(x) < 4e14)
    return sqlite3_bind_int64(st, i, static_cast<sqlite3_int64>(x)), void();
  BindNumber(st, i, RoundNumber(x, scale));
}

void BindRounded(sqlite3_stmt* st, int i, const Variant& v, int scale) {
  if (v.IsOrdinal()) {
    const int64_t n = v.AsInt64();
    // The same 4e14 bound as for doubles, tested on the integer itself so that the usual whole
    // number is bound without passing through floating point.
    if (n > -400000000000000 && n < 400000000000000) return sqlite3_bind_int64(st, i, n), void();
    return BindNumber(st, i, RoundNumber(static_cast<double>(n), scale));
  }
  if (v.IsFloat()) return BindRounded(st, i, v.AsFloat(), scale);
  // What is neither ordinal nor float is bound as it is, with no rounding; its text, if it has
  // one, is copied.
  BindPlain(st, i, v, SQLITE_TRANSIENT);
}

}  // namespace

void BindVariant(sqlite3_stmt* st, int i, const Variant& v) {
  // Binds by the value's own type with no wanted type to convert to. The text is copied, so the
  // caller may change or drop v as soon as this returns.
  BindPlain(st, i, v, SQLITE_TRANSIENT);
}

namespace {

// Every conversion BindAs makes; BindAs itself takes the values that need none first.
void BindConverted(sqlite3_stmt* st, int i, const Variant& v, const BindSlot& slot, const EngineSessionImpl& s,
                   sqlite3_destructor_type text) {
  const DataType want = slot.want;
  const TVarType type = v.VarType();
  // NULL and a slot without a known type need no conversion, so they leave before the switch,
  // whose cases can then count on a real value.
  if (want == DataType::Unknown || type == varNull || type == varEmpty) return BindPlain(st, i, v, text);
  const bool isText = v.IsText(), isNumber = v.IsNumeric();
  switch (want) {
    case DataType::Number:
      if (slot.scale >= 0 && !isText) {
        if (type != varDate) return BindRounded(st, i, v, slot.scale);
        // A date meant for a scaled number column counts as its day number, rounded to the
        // column's scale: day 2.75 at scale 0 goes through RoundNumber as 2.75.
        return BindNumber(st, i, RoundNumber(CheckDate(v.AsDateTime()), slot.scale));
      }
      if (isText) {
        const std::string_view t = v.TextView();
        if (t.empty()) return BindPlain(st, i, v, text);
        // strtod is given a point as the decimal mark, so the session's own mark is replaced in a
        // copy and the blanks around the number are cut. With a comma as the mark, " 12,5 "
        // becomes "12.5" and is bound as 12.5.
        std::string n(t);
        for (auto& c : n)
          if (c == s.DecimalChar()) c = '.';
        size_t b = n.find_first_not_of(' '), e = n.find_last_not_of(' ');
        // Text of blanks alone is an invalid number, unlike the empty text above, which is NULL.
        if (b == std::string::npos) throw OracleError(1722, "invalid number");
        n = n.substr(b, e - b + 1);
        char* end = nullptr;
        double d = std::strtod(n.c_str(), &end);
        // strtod stops at the first character it cannot use, so a non-zero *end means something
        // was left over. "12x" leaves the "x" on both attempts and ends as ORA-01722.
        if (!end || *end || n.empty()) {
          end = nullptr;
          const std::string whole(t);
          d = std::strtod(whole.c_str(), &end);  // a point is always understood
          if (!end || *end) throw OracleError(1722, "invalid number");
        }
        // Text is rounded to the column's scale just as a number would be, so binding '12.5' or
        // 12.5 stores the same value.
        if (slot.scale >= 0) return BindRounded(st, i, d, slot.scale);
        return BindNumber(st, i, d);
      }
      if (type == varDate) return sqlite3_bind_double(st, i, CheckDate(v.AsDateTime())), void();
      return BindPlain(st, i, v, text);
    case DataType::Date:
      if (isText) {
        const std::string_view t = v.TextView();
        if (t.empty()) return BindPlain(st, i, v, text);
        // The text is read with the session's current date format, so the same string can give
        // another date after ALTER SESSION has set NLS_DATE_FORMAT.
        return sqlite3_bind_double(st, i, s.TextToDate(std::string(t))), void();
      }
      if (isNumber) return sqlite3_bind_double(st, i, CheckDate(v.AsFloat())), void();
      return BindPlain(st, i, v, text);
    case DataType::Varchar:
    case DataType::Char:
    case DataType::Clob:
      if (type == varDate) {
        // The formatted text is a local that ends with this block, so SQLite has to copy it here
        // whatever the caller asked for in the text argument. The number text below is in the same
        // position.
        std::string t = FormatOracleDate(v.AsDateTime(), s.DateFormat());
        return sqlite3_bind_text(st, i, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT), void();
      }
      if (isNumber) {
        std::string t = OracleNumberText(v.AsFloat(), s.DecimalChar());
        return sqlite3_bind_text(st, i, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT), void();
      }
      // The two literals last as long as the program, so these can be bound without a copy.
      if (type == varBoolean)
        return sqlite3_bind_text(st, i, v.AsBoolean() ? "1" : "0", 1, SQLITE_STATIC), void();
      return BindPlain(st, i, v, text);
    default:
      return BindPlain(st, i, v, text);
  }
}

}  // namespace

// With SQLITE_STATIC the characters of v itself are read in place, so v must outlive the steps of
// the statement; text produced by a conversion is copied either way. What the switch does not
// settle falls through to BindConverted, which handles every pairing of value and slot.
void BindAs(sqlite3_stmt* st, int i, const Variant& v, const BindSlot& slot, const EngineSessionImpl& s,
            sqlite3_destructor_type text) {
  // a value of the type the slot wants, as every row of an insert loop brings
  const TVarType type = v.VarType();
  switch (slot.want) {
    case DataType::Unknown:
      return BindPlain(st, i, v, text);
    case DataType::Number:
      if (v.IsOrdinal()) {
        const int64_t n = v.AsInt64();
        // A scale below zero means no scale is to be applied, so the integer goes in as it is.
        // With scale 2, 1250 is still bound directly, and only from 4e14 on does the value take
        // the way through RoundNumber.
        if (slot.scale < 0 || (n > -400000000000000 && n < 400000000000000))
          return sqlite3_bind_int64(st, i, n), void();
        return BindNumber(st, i, RoundNumber(static_cast<double>(n), slot.scale));
      }
      if (v.IsFloat()) {
        if (slot.scale >= 0) return BindRounded(st, i, v.AsFloat(), slot.scale);
        return BindNumber(st, i, v.AsFloat());
      }
      break;
    case DataType::Date:
      if (type == varDate) return sqlite3_bind_double(st, i, CheckDate(v.AsDateTime())), void();
      break;
    case DataType::Varchar:
    case DataType::Char:
    case DataType::Clob:
      if (v.IsText()) return BindText(st, i, v.TextView(), text);
      break;
    default:
      break;
  }
  BindConverted(st, i, v, slot, s, text);
}

// The storage class of the value found decides the result; the column's type matters only for
// dates, which SQLite holds as plain numbers. Text in a date or number column therefore comes back
// as text.
Variant ReadValue(sqlite3_stmt* st, int col, DataType type) {
  // The column looked up once: the engine's connections have no mutex, so the value is
  // read in place rather than through a column call per question.
  sqlite3_value* v = sqlite3_column_value(st, col);
  // The class is asked first because fetching text or a blob may convert the value, after which
  // its type is no longer dependable.
  int t = sqlite3_value_type(v);
  if (t == SQLITE_NULL) return Variant::Null();
  // what SQLite's own arithmetic made (an infinity, a day past the calendar) is the
  // server's error, not a value
  if (type == DataType::Date && (t == SQLITE_FLOAT || t == SQLITE_INTEGER))
    return Variant::FromDate(CheckDate(sqlite3_value_double(v)));
  if (t == SQLITE_INTEGER) return Variant(static_cast<int64_t>(sqlite3_value_int64(v)));
  if (t == SQLITE_FLOAT) {
    double d = CheckNumber(sqlite3_value_double(v));
    // A whole number reads as an integer whether SQLite stored it as 5 or 5.0, the counterpart of
    // BindNumber with the same 9e15 bound.
    if (d == std::floor(d) && std::fabs(d) < 9e15) return Variant(static_cast<int64_t>(d));
    return Variant(d);
  }
  if (t == SQLITE_BLOB) {
    auto* p = static_cast<const char*>(sqlite3_value_blob(v));
    // A blob of zero length comes back as a null pointer, so the empty literal stands in for it.
    // The length is asked after the pointer, so that it belongs to the form just fetched.
    return Variant::OfText(p ? p : "", static_cast<size_t>(sqlite3_value_bytes(v)));
  }
  // text (also a NUMBER column holding text that SQLite could not convert)
  auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
  return Variant::OfText(p ? p : "", static_cast<size_t>(sqlite3_value_bytes(v)));
}

// A NUMBER column's value for a reader that keeps numbers as doubles: what ReadValue gives,
// its whole numbers as their doubles.
Variant ReadDouble(sqlite3_stmt* st, int col) {
  sqlite3_value* v = sqlite3_column_value(st, col);
  const int t = sqlite3_value_type(v);
  // Integers widen to double here, where ReadValue would give an int64; NULL, text and blobs are
  // left to ReadValue below.
  if (t == SQLITE_INTEGER) return Variant(static_cast<double>(sqlite3_value_int64(v)));
  if (t == SQLITE_FLOAT) {
    const double d = CheckNumber(sqlite3_value_double(v));
    return Variant(d == 0 ? 0.0 : d);  // a whole number read as such has no negative zero
  }
  return ReadValue(st, col, DataType::Number);
}

// ------------------------------------------------------------------ statements

std::vector<std::string> ParamsOf(const std::string& text) {
  // Names come out in order of first appearance, once each whatever their case, with the spelling
  // first met: :a, :A and :b give two names. Compile takes this order as the parameter index, so
  // Bind(0, ...) sets both uses of the first.
  std::vector<std::string> out;
  std::vector<ast::Token> toks;
  try {
    toks = ast::Lex(text);
  } catch (...) {
    // A text that cannot be split into tokens simply has no parameters. Compile runs the parser
    // before coming here, so reporting a bad text is not left to this function.
    return out;
  }
  for (auto& t : toks) {
    if (t.kind != ast::Tok::Bind) continue;
    bool seen = false;
    for (auto& o : out) seen = seen || UpperCase(o) == UpperCase(t.text);
    if (!seen) out.push_back(t.text);
  }
  return out;
}

namespace {

// One prepared use of a compiled statement. Values bound here wait in vals_ until Execute hands
// them to SQLite. Execute carries a row change through to its end but only readies a query, whose
// rows Fetch then steps one at a time. The SQLite statement is taken from the session at the first
// Execute and given back on destruction.
class StatementImpl final : public Statement {
 public:
  // vals_ and bound_ take their size from the member c_, as the argument c has been moved from by
  // then. That works because c_ is declared before them and so initialized first.
  StatementImpl(EngineSessionImpl& s, std::shared_ptr<Compiled> c)
      : s_(s),
        life_(s.Life()),
        c_(std::move(c)),
        vals_(c_->params.size()),
        bound_(c_->params.size(), 0) {}
  ~StatementImpl() override {
    // s_ is a plain reference and dangles once the session has been destroyed, so life_ is asked
    // before anything of the session is touched.
    if (life_.expired()) {
      // its session is gone (and closed once the last of its statements is finalized)
      if (st_) sqlite3_finalize(st_);
      return;
    }
    // A query dropped before its last row still has sub-query values kept under its execution
    // number; nobody else would free them before the session ends.
    if (execution_) s_.DropKeptValues(execution_);
    if (!st_) return;
    // queries and row changes come again; definitions are kept from no one
    auto k = c_->tr.kind;
    // KeepPrepared takes ownership of st_, so exactly one of the two branches disposes of it.
    if ((k == ast::Statement::Select || k == ast::Statement::Insert || k == ast::Statement::Update ||
         k == ast::Statement::Delete) &&
        !c_->tr.catalogChange)
      s_.KeepPrepared(c_->tr.sql, st_);
    else
      sqlite3_finalize(st_);
  }

  int ParamCount() const override { return static_cast<int>(c_->params.size()); }
  std::string ParamName(int i) const override { return c_->params.at(static_cast<size_t>(i)); }
  // The value is copied and reaches SQLite at the next Execute, so binding while a query is being
  // fetched does not disturb the rows still to come.
  void Bind(int index, const Variant& v) override {
    const auto at = static_cast<size_t>(index);
    if (index < 0 || at >= vals_.size()) throw OracleError(1036, "illegal variable name/number");
    vals_[at] = v;
    bound_[at] = 1;
  }
  void Bind(const std::string& name, const Variant& v) override { Bind(IndexOf(name), v); }
  void ClearBindings() override {
    // The old values stay in vals_ but no longer count: Execute then raises ORA-01008 for a
    // parameter whose flag is clear. Dropping blockBinds_ also forgets what an earlier block run
    // left there.
    std::fill(bound_.begin(), bound_.end(), 0);
    blockBinds_.clear();
  }

  // Session commands and blocks are finished inside the switch. Any other kind takes the write
  // lock if needed, runs the translation's leading statements, prepares or resets st_, and binds
  // the slots; a row change is then stepped to its end and followed by the trailing statements.
  void Execute() override {
    rows_ = 0;
    atEnd_ = false;
    // Values kept for the previous run belong to its binds and its data, so a new run must not
    // find them.
    if (execution_) s_.DropKeptValues(execution_), execution_ = 0;
    auto kind = c_->tree->kind;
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
      case ast::Statement::AlterSession: {
        std::string n = UpperCase(c_->tree->nlsName);
        if (n == "NLS_DATE_FORMAT")
          s_.SetDateFormat(c_->tree->nlsValue);
        else if (n == "NLS_NUMERIC_CHARACTERS" && c_->tree->nlsValue.size() >= 2)
          s_.SetNumericChars(c_->tree->nlsValue[0], c_->tree->nlsValue[1]);
        return;
      }
      case ast::Statement::Block:
      case ast::Statement::Call: {
        // The program is compiled once per statement object and shared through the session's
        // cache. blockBinds_ outlives the run, so a name not bound anew enters the next run with
        // the value the map still holds, while a bound one is written over from vals_.
        if (!prog_) prog_ = s_.CompileBlock(text_, c_);
        for (size_t i = 0; i < vals_.size(); ++i)
          if (bound_[i]) blockBinds_[c_->upperParams[i]] = vals_[i];
        RunBlock(s_, *prog_, blockBinds_);
        return;
      }
      default:
        break;
    }
    const Translation& tr = c_->tr;
    if (tr.sql.empty()) return;
    // The lock comes before the statements in pre, so that they and the main statement fall into
    // the same transaction. A query asks for it only when it locks rows.
    if (!tr.isQuery || tr.lockRows) s_.BeginWrite(tr.nowait);
    if (kind == ast::Statement::Drop && c_->tree->dropKind == "TABLE")
      DropTableReferences(s_.Db(), tr.table, c_->tree->cascadeConstraints);
    // These run before tr.sql is prepared, so SQLite compiles it against the schema they leave
    // behind.
    for (auto& p : tr.pre) s_.Exec(p);
    if (!st_) {
      st_ = s_.TakePrepared(tr.sql);
      // A null statement means the prepare failed; its error code and message are still on the
      // connection, where Fail reads them.
      if (!st_) s_.Fail(sqlite3_errcode(s_.Db()), &tr);
      ResolveColumns();
    } else if (stepped_) {
      // SQLite refuses new values for a statement that has been stepped and not reset, so this has
      // to come before the binding loop.
      sqlite3_reset(st_);
      stepped_ = false;
    }
    TDateTime now = 0;
    bool haveNow = false;
    // A row change is stepped to its end here, before any value can be bound again: its
    // texts are read in place. A query's steps come later, after the caller may have
    // bound other values, so it takes copies.
    const sqlite3_destructor_type text = tr.isQuery ? SQLITE_TRANSIENT : SQLITE_STATIC;
    // slots[i] belongs to SQLite parameter i + 1, since SQLite counts from one.
    for (size_t i = 0; i < tr.slots.size(); ++i) {
      const BindSlot& b = tr.slots[i];
      int idx = static_cast<int>(i + 1);
      if (b.kind == BindSlot::SysDate) {
        // The time is read once per run, so all the date slots of one statement hold the same
        // moment even if the clock ticks during the loop.
        if (!haveNow) now = s_.SysDate(), haveNow = true;
        sqlite3_bind_double(st_, idx, now);
      } else if (b.kind == BindSlot::Execution) {
        // A number is drawn only if the statement has such a slot, and it is shared by all of
        // them; zero stands for none.
        if (!execution_) execution_ = s_.NewExecution();
        sqlite3_bind_int64(st_, idx, execution_);
      } else {
        // Several slots may lead to one parameter: two uses of :a both carry index 0 and get the
        // same value. An index of -1 means the slot's name matched no parameter, which is reported
        // like a missing value.
        int p = c_->slotParam[i];
        if (p < 0 || !bound_[static_cast<size_t>(p)]) throw OracleError(1008, "not all variables bound");
        BindAs(st_, idx, vals_[static_cast<size_t>(p)], b, s_, text);
      }
    }
    // Nothing has been stepped yet, so errors that arise from the data, such as a failing
    // conversion, surface in Fetch and not here.
    if (tr.isQuery) {
      pending_ = true;
      return;
    }
    int rc;
    stepped_ = true;
    // Rows that a row change returns are passed over, but the loop must go on to SQLITE_DONE for
    // the change to be complete.
    while ((rc = sqlite3_step(st_)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
      // The reset ends the failed statement before RestoreSequences writes on the same connection;
      // the message stays on the connection for Fail to read.
      sqlite3_reset(st_);
      try {
        s_.Fail(rc, &tr);
      } catch (...) {
        // A failing statement can take the sequence updates made during it back with it. They are
        // written again before the error travels on, so a number already handed out is not handed
        // out twice.
        s_.RestoreSequences();
        throw;
      }
    }
    // Read straight away, as the statements in post would replace the count.
    rows_ = sqlite3_changes(s_.Db());
    sqlite3_reset(st_);
    stepped_ = false;
    if (tr.catalogChange || !tr.post.empty()) {
      // InvalidateCatalog empties the session's caches, yet tr stays valid because c_ holds its
      // own share of the compiled statement, and st_ is out of reach because a statement in use is
      // not among the kept ones.
      for (auto& p : tr.post) s_.Exec(p);
      s_.InvalidateCatalog();
    }
    // SQLite leaves its change count alone when a definition runs, so without this a CREATE TABLE
    // after an INSERT of three rows would report three.
    if (kind == ast::Statement::CreateTable || kind == ast::Statement::CreateView ||
        kind == ast::Statement::CreateSequence || kind == ast::Statement::CreateIndex ||
        kind == ast::Statement::Drop)
      rows_ = 0;
  }

  bool IsQuery() const override { return c_->tr.isQuery; }

  bool Fetch() override {
    // Without atEnd_ another call after the last row would make SQLite start the query over and
    // return its first row again.
    if (!st_ || !c_->tr.isQuery || atEnd_) return false;
    pending_ = false;
    stepped_ = true;
    int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW) {
      // For a query RowsAffected gives the rows fetched so far, so it is the full count only once
      // Fetch has returned false.
      ++rows_;
      return true;
    }
    // Set before the error check, so a query that failed also stays ended until Execute runs it
    // again.
    atEnd_ = true;
    if (execution_) s_.DropKeptValues(execution_), execution_ = 0;
    if (rc != SQLITE_DONE) {
      sqlite3_reset(st_);
      s_.Fail(rc, &c_->tr);
    }
    return false;
  }

  int ColumnCount() const override { return static_cast<int>(cols_.size()); }
  const ColumnInfo& Column(int i) const override { return cols_.at(static_cast<size_t>(i)); }
  Variant Value(int i) const override {
    if (!st_ || i < 0 || i >= ColumnCount()) throw OracleError(1007, "variable not in select list");
    // Reads the row the last step stopped on, so it is meaningful only after a Fetch that returned
    // true and before the next one.
    return ReadValue(st_, i, cols_[static_cast<size_t>(i)].Type);
  }
  void ReadRow(Variant* row, int n) const override { ReadRow(row, n, nullptr); }
  // A flag in asDouble counts only for a column of type Number; elsewhere it is ignored and the
  // column is read as usual. A null asDouble means no flags at all.
  void ReadRow(Variant* row, int n, const uint8_t* asDouble) const override {
    if (!st_ || n < 0 || n > ColumnCount()) throw OracleError(1007, "variable not in select list");
    for (int i = 0; i < n; ++i) {
      // Each value made where it is kept, without a temporary; a failed read leaves it
      // Empty.
      Variant* slot = &row[i];
      // Until the placement new has finished, the slot holds no object, so the catch has to build
      // one before rethrowing; the row's owner would otherwise destroy the slot a second time.
      // After such an error the slots before i hold the new row, those behind it the old values.
      std::destroy_at(slot);
      const DataType type = cols_[static_cast<size_t>(i)].Type;
      try {
        ::new (static_cast<void*>(slot))
            Variant(asDouble && asDouble[i] && type == DataType::Number ? ReadDouble(st_, i) : ReadValue(st_, i, type));
      } catch (...) {
        ::new (static_cast<void*>(slot)) Variant();
        throw;
      }
    }
  }
  int64_t RowsAffected() const override { return rows_; }
  Variant BindValue(const std::string& name) const override {
    std::string n = UpperCase(name);
    if (!n.empty() && n[0] == ':') n.erase(0, 1);
    // The block's map is asked first, so a value it holds after a run wins over the one bound from
    // outside. A name that is unknown or unbound gives NULL here, where IndexOf would throw.
    auto it = blockBinds_.find(n);
    if (it != blockBinds_.end()) return it->second;
    for (size_t i = 0; i < c_->upperParams.size(); ++i)
      if (c_->upperParams[i] == n && bound_[i]) return vals_[i];
    return Variant::Null();
  }

  // Set by Prepare for blocks and calls alone; Execute passes it to CompileBlock, where it is the
  // cache key.
  std::string text_;

 private:
  void ResolveColumns() {
    cols_.clear();
    if (!c_->tr.isQuery) return;
    int n = sqlite3_column_count(st_);
    const auto& inferred = c_->tr.columns;
    // Inferred columns are matched by position, so they are used only when their number equals
    // what SQLite reports; otherwise one column too many would shift the types of those after it.
    bool useInferred = static_cast<int>(inferred.size()) == n;
    for (int i = 0; i < n; ++i) {
      ColumnInfo ci;
      const char* nm = sqlite3_column_name(st_, i);
      if (useInferred) ci = inferred[static_cast<size_t>(i)].info;
      if (ci.Type == DataType::Unknown) {
        // SQLite knows a declared type only for a result that comes straight from a table column
        // and gives null for an expression, whose type then stays Unknown.
        const char* dt = sqlite3_column_decltype(st_, i);
        if (dt) {
          ColumnInfo d = ParseOracleType(dt);
          if (d.Type != DataType::Unknown) ci = d;
        }
      }
      ci.Name = nm ? nm : "";
      cols_.push_back(ci);
    }
  }

  // Valid only while life_ has not expired.
  EngineSessionImpl& s_;
  std::weak_ptr<const int> life_;
  std::shared_ptr<Compiled> c_;
  std::shared_ptr<PlProgram> prog_;
  sqlite3_stmt* st_ = nullptr;
  int IndexOf(const std::string& name) const {
    // "id", "ID" and ":id" all lead to the same parameter: case is folded and one leading colon
    // dropped before the comparison with upperParams.
    std::string n = UpperCase(name);
    if (!n.empty() && n[0] == ':') n.erase(0, 1);
    for (size_t i = 0; i < c_->upperParams.size(); ++i)
      if (c_->upperParams[i] == n) return static_cast<int>(i);
    throw OracleError(1036, "illegal variable name/number");
  }
  // One entry per distinct parameter, in the order of c_->params. A row change reads its texts
  // directly from here while it runs.
  std::vector<Variant> vals_;
  std::vector<unsigned char> bound_;  // per param: bound since the last ClearBindings
  std::map<std::string, Variant> blockBinds_;
  std::vector<ColumnInfo> cols_;
  // Rows changed by the last row change, or rows fetched so far from a query.
  int64_t rows_ = 0;
  int64_t execution_ = 0;  // the execution whose kept sub-query values are the statement's
  bool atEnd_ = false, pending_ = false;
  bool stepped_ = false;  // st_ stepped since it was last reset
};

}  // namespace

// ------------------------------------------------------------------ session

EngineSessionImpl::EngineSessionImpl(std::shared_ptr<EngineCore> core, const std::string& file,
                                     const std::string& user)
    : core_(std::move(core)), file_(file), user_(UpperCase(user)) {
  // a session belongs to one thread at a time (as an Oracle session does), so its
  // connection runs without SQLite's per-call mutex
  int rc = sqlite3_open_v2(file.c_str(), &db_,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  // A failed open usually still returns a handle, which carries the message and has to be closed.
  // The message is copied first because it belongs to that handle.
  if (rc != SQLITE_OK) {
    std::string m = db_ ? sqlite3_errmsg(db_) : "out of memory";
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    throw OracleError(12154, "TNS:could not resolve the connect identifier specified (" + m + ")");
  }
  try {
    // With extended codes off, a busy step returns plain SQLITE_BUSY, which NextVal compares with
    // directly.
    sqlite3_extended_result_codes(db_, 0);
    // unknown "QUOTED" names are errors, never strings
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    sqlite3_busy_timeout(db_, core_->busyTimeoutMs);
    RegisterOracleFunctions(db_, this);
    Exec("PRAGMA journal_mode=WAL");
    // Foreign key checks and case-sensitive LIKE are settings of the connection and not of the
    // file, so they have to be made for each session anew.
    Exec("PRAGMA foreign_keys=ON");
    Exec("PRAGMA case_sensitive_like=ON");
    Exec("PRAGMA synchronous=NORMAL");
    // the catalog is written only where it is missing: a session opened while another
    // holds the write lock (a check of what others committed) never waits on it
    auto one = [this](const char* q) {
      sqlite3_stmt* st = nullptr;
      // True only if the query compiles, returns a row and that row holds 1. A missing table thus
      // counts as a plain no, and finalizing a null statement does nothing.
      bool row = sqlite3_prepare_v2(db_, q, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW &&
                 sqlite3_column_int(st, 0) == 1;
      sqlite3_finalize(st);
      return row;
    };
    // The order matters: DUAL is counted only once the first query has found all five tables.
    // Having four of them, or an empty DUAL, is enough to run the script, which then adds just
    // what is lacking.
    if (!one("SELECT COUNT(*) = 5 FROM sqlite_master WHERE type = 'table' AND name IN "
             "('ORA$SEQUENCES', 'ORA$CONSTRAINTS', 'ORA$VIEWCOLS', 'ORA$TEMPTABLES', 'DUAL')") ||
        !one("SELECT COUNT(*) FROM \"DUAL\""))
      sqlite3_exec(db_, kCatalogDdl, nullptr, nullptr, nullptr);
    // Comes last because it reads ORA$TEMPTABLES, which the script above may just have created.
    MakeTemporaryTables();
  } catch (...) {
    // a file that is no database (or cannot be read) fails here: the handle goes with it
    sqlite3_close_v2(db_);
    db_ = nullptr;
    throw;
  }
}

EngineSessionImpl::~EngineSessionImpl() {
  // These are copies made by sqlite3_value_dup; they belong to the session and nothing frees them
  // by itself.
  for (auto& [execution, values] : keptValues_)
    for (auto& [key, v] : values) sqlite3_value_free(v);
  // Cleared while the connection is still open. Left to the members' own destruction they would go
  // after this body, with db_ already closed.
  blocks_.clear();
  cache_.clear();
  FinalizeKept();
  if (db_) {
    // uncommitted work goes, as when an Oracle session ends without COMMIT
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    // Unlike sqlite3_close, this form accepts a connection with statements still alive and lets it
    // go with the last of them, which the destructor of StatementImpl counts on.
    sqlite3_close_v2(db_);
  }
  if (seqDb_) sqlite3_close_v2(seqDb_);
}

// The connection's own table of each temporary table, made from its template as the
// template's text gives it; under the same name, the own one is found first.
void EngineSessionImpl::MakeTemporaryTables() {
  std::vector<std::string> made;
  sqlite3_stmt* q = nullptr;
  // Automatic indexes have no SQL text and are left out, as creating the table makes them again.
  // Sorting by type in descending order puts 'table' before 'index', so that a table exists by the
  // time its indexes are made.
  if (sqlite3_prepare_v2(
          db_,
          "SELECT m.type, m.sql FROM \"ORA$TEMPTABLES\" t JOIN sqlite_schema m ON m.tbl_name = t.NAME "
          "WHERE m.type IN ('table', 'index') AND m.sql IS NOT NULL ORDER BY m.type DESC",
          -1, &q, nullptr) != SQLITE_OK) {
    sqlite3_finalize(q);
    return;  // a database of an engine before temporary tables: it has none
  }
  while (sqlite3_step(q) == SQLITE_ROW) {
    const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
    std::string text = reinterpret_cast<const char*>(sqlite3_column_text(q, 1));
    // the stored text starts "CREATE TABLE " or "CREATE [UNIQUE ]INDEX ", without a schema
    if (type == "table") {
      // "CREATE TABLE T (...)" turns into "CREATE TEMP TABLE T (...)". For an index SQLite wants
      // the schema before its name instead: "CREATE UNIQUE INDEX I ON T" becomes "CREATE UNIQUE
      // INDEX temp.I ON T".
      text.insert(std::strlen("CREATE "), "TEMP ");
    } else {
      size_t at = text.find("INDEX ");
      if (at == std::string::npos) continue;
      text.insert(at + std::strlen("INDEX "), "temp.");
    }
    made.push_back(std::move(text));
  }
  sqlite3_finalize(q);
  // Run only after the query is finalized, so the schema does not change under the statement that
  // is reading it.
  for (auto& text : made) Exec(text);
}

sqlite3* EngineSessionImpl::OpenConnection(const std::string& file) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    std::string m = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close_v2(db);
    throw OracleError(12154, "TNS:could not resolve the connect identifier specified (" + m + ")");
  }
  sqlite3_busy_timeout(db, core_->busyTimeoutMs);
  return db;
}

void EngineSessionImpl::Exec(const std::string& text) {
  char* err = nullptr;
  int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &err);
  // The text from sqlite3_exec is freed unread, since Fail takes the same message from the
  // connection.
  if (err) sqlite3_free(err);
  if (rc != SQLITE_OK) Fail(rc, nullptr);
}

std::unique_ptr<Session> EngineSessionImpl::OpenSibling(const std::string& user) const {
  // The sibling shares the routines and the file but has its own connection, and with it its own
  // transaction, state and temporary tables.
  return std::make_unique<EngineSessionImpl>(core_, file_, user);
}

Engine EngineSessionImpl::GetEngine() const {
  return Engine(core_);
}

Variant EngineSessionImpl::GetState(const std::string& key) const {
  auto it = state_.find(UpperCase(key));
  return it == state_.end() ? Variant::Null() : it->second;
}
void EngineSessionImpl::SetState(const std::string& key, const Variant& v) {
  state_[UpperCase(key)] = v;
}

// A transaction is open from StartTransaction on, but SQLite's starts only at the first
// write: until then every statement reads the latest committed data, and a write never
// meets a snapshot another session's commit made stale.
void EngineSessionImpl::StartTransaction() {
  txOpen_ = true;
}
void EngineSessionImpl::Commit() {
  txOpen_ = false;
  // COMMIT closes the savepoint ora_tx along with the transaction. If it fails, Exec throws before
  // taken_ is emptied, so a following Rollback still knows which sequence values to put back.
  if (Writing()) Exec("COMMIT");
  taken_.clear();
}
void EngineSessionImpl::Rollback() {
  txOpen_ = false;
  if (!Writing()) return;
  // Say a sequence stood at 10 and two values were taken. ROLLBACK TO sets it back to 10 but keeps
  // the transaction and its lock, RestoreSequences writes 12, and COMMIT stores just that. With
  // nothing taken a plain ROLLBACK is enough.
  if (taken_.empty()) return Exec("ROLLBACK");
  // the work goes, the sequence values taken stay taken (still under the write lock)
  Exec("ROLLBACK TO ora_tx");
  RestoreSequences();
  Exec("COMMIT");
}
bool EngineSessionImpl::InTransaction() const {
  return txOpen_ || Writing();
}

void EngineSessionImpl::BeginWrite(bool nowait) {
  if (Writing() || (!txOpen_ && blockDepth_ == 0)) return;  // alone, a statement is its own
  // NOWAIT becomes a busy timeout of zero for this one BEGIN. The usual timeout is set again
  // before the result is checked, as Fail leaves by an exception.
  if (nowait) sqlite3_busy_timeout(db_, 0);
  // IMMEDIATE takes the write lock now, so a conflict with another writer shows here and not
  // halfway through the work.
  int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (nowait) sqlite3_busy_timeout(db_, core_->busyTimeoutMs);
  if (rc != SQLITE_OK) Fail(rc, nullptr);
  // Marks the point right after BEGIN that Rollback returns to when sequence values have to
  // survive.
  Exec("SAVEPOINT ora_tx");
}

void EngineSessionImpl::RestoreSequences() {
  if (taken_.empty()) return;
  sqlite3_stmt* q = nullptr;
  // The condition moves a sequence only in its own direction: with INCR 1 a taken 12 replaces 10
  // but not 15, and with INCR -1 the comparison is reversed. Writing an old value again is
  // therefore harmless.
  sqlite3_prepare_v2(db_,
                     "UPDATE \"ORA$SEQUENCES\" SET LASTVAL = ?2 WHERE NAME = ?1 AND "
                     "((INCR > 0 AND LASTVAL < ?2) OR (INCR < 0 AND LASTVAL > ?2))",
                     -1, &q, nullptr);
  for (auto& [name, v] : taken_) {
    sqlite3_reset(q);
    sqlite3_bind_text(q, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(q, 2, v);
    sqlite3_step(q);
  }
  sqlite3_finalize(q);
  // Inside an open transaction the values are held on to, because a rollback still to come would
  // undo what was just written.
  if (!Writing()) taken_.clear();
}

TDateTime EngineSessionImpl::SysDate() const {
  std::function<TDateTime()> c;
  {
    std::lock_guard<std::mutex> lock(core_->mu);
    c = core_->clock;
  }
  if (c) return c();
  return std::round(Now() * 86400.0) / 86400.0;
}

TDateTime EngineSessionImpl::TextToDate(const std::string& text) const {
  return ParseOracleDate(text, dateFormat_, true);
}

void EngineSessionImpl::Fail(int rc, const Translation* tr) const {
  // Copied before anything else, because constraintName below runs a query of its own, which
  // replaces the message on the connection. Each path through this function ends in a throw, so
  // callers do not expect it to return.
  std::string msg = db_ ? sqlite3_errmsg(db_) : "";
  // An error raised with its own ORA text passes through: "ORA-01722: invalid number" gives code
  // 1722, as atoi skips the leading zero, and the text behind the first ": ".
  if (msg.rfind("ORA-", 0) == 0) {
    int code = std::atoi(msg.c_str() + 4);
    size_t colon = msg.find(": ");
    throw OracleError(code, colon == std::string::npos ? msg : msg.substr(colon + 2));
  }
  // The low byte is the primary code: 517, a busy snapshot, gives 517 & 0xff = 5, which is
  // SQLITE_BUSY.
  int prim = rc & 0xff;
  if (prim == SQLITE_BUSY || prim == SQLITE_LOCKED)
    throw OracleError(54, "resource busy and acquire with NOWAIT specified or timeout expired");
  auto after = [&](const char* prefix) -> std::string {
    size_t p = msg.find(prefix);
    return p == std::string::npos ? "" : msg.substr(p + std::strlen(prefix));
  };
  std::string table = tr ? tr->table : "";
  // Splits at the first dot, so HR.EMP with column NAME gives "HR"."EMP"."NAME", and a table
  // without a schema gives "EMP"."NAME".
  auto quoteParts = [](const std::string& folded, const std::string& col) {
    std::string sch, tab = folded;
    size_t d = folded.find('.');
    if (d != std::string::npos) {
      sch = folded.substr(0, d);
      tab = folded.substr(d + 1);
    }
    std::string s = sch.empty() ? "" : "\"" + sch + "\".";
    return s + "\"" + tab + "\".\"" + col + "\"";
  };
  if (msg.rfind("no such table", 0) == 0 || msg.rfind("no such view", 0) == 0)
    throw OracleError(942, "table or view does not exist");
  if (msg.rfind("no such column", 0) == 0) {
    std::string c = after("no such column: ");
    size_t d = c.rfind('.');
    // Only the inner quotes are added here, the outer ones in the throw: E.NAM ends as "E"."NAM":
    // invalid identifier.
    if (d != std::string::npos) c = c.substr(0, d) + "\".\"" + c.substr(d + 1);
    throw OracleError(904, "\"" + c + "\": invalid identifier");
  }
  if (msg.rfind("ambiguous column name", 0) == 0) throw OracleError(918, "column ambiguously defined");
  if (msg.find("already exists") != std::string::npos)
    throw OracleError(955, "name is already used by an existing object");
  if (msg.rfind("NOT NULL constraint failed", 0) == 0) {
    std::string what = after("failed: ");
    std::string col = what;
    // SQLite names the column as table.column, and the table name may hold a dot itself. For
    // HR.EMP.NAME the known table HR.EMP is cut off to leave NAME; without a known table the part
    // after the last dot is taken.
    if (!table.empty() && what.rfind(table + ".", 0) == 0)
      col = what.substr(table.size() + 1);
    else if (what.rfind('.') != std::string::npos)
      col = what.substr(what.rfind('.') + 1);
    // SQLite words this failure alike for inserts and updates, so the statement's kind picks the
    // code; without a translation it counts as an insert.
    if (tr && tr->kind == ast::Statement::Update)
      throw OracleError(1407, "cannot update (" + quoteParts(table, col) + ") to NULL");
    throw OracleError(1400, "cannot insert NULL into (" + quoteParts(table, col) + ")");
  }
  // Finds the name in three steps: the constraint whose COLS equals cols exactly, else the table's
  // single constraint of the given kinds, else a made-up name. With two candidates and no match it
  // does not choose between them.
  auto constraintName = [&](const char* kindFilter, const std::string& cols) -> std::string {
    sqlite3_stmt* q = nullptr;
    std::string sqlq =
        "SELECT CONSTRAINT_NAME, COLS FROM \"ORA$CONSTRAINTS\" WHERE TABLE_NAME = ?1 AND KIND IN (" +
        std::string(kindFilter) + ")";
    std::string found;
    if (sqlite3_prepare_v2(db_, sqlq.c_str(), -1, &q, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(q, 1, table.c_str(), -1, SQLITE_TRANSIENT);
      int hits = 0;
      std::string first;
      while (sqlite3_step(q) == SQLITE_ROW) {
        std::string n = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
        std::string c = reinterpret_cast<const char*>(sqlite3_column_text(q, 1));
        if (first.empty()) first = n;
        ++hits;
        if (!cols.empty() && c == cols) found = n;
      }
      if (found.empty() && hits == 1) found = first;
    }
    sqlite3_finalize(q);
    if (found.empty()) {
      size_t d = table.find('.');
      // The number comes from a hash of the table name, so repeated errors on one table show the
      // same name within a run of the program. For HR.EMP it starts with HR.SYS_C00.
      found = (d == std::string::npos ? std::string("SYS") : table.substr(0, d)) + ".SYS_C00" +
              std::to_string(std::hash<std::string>()(table) % 10000);
    }
    return found;
  };
  if (msg.rfind("UNIQUE constraint failed", 0) == 0) {
    // Without a known table, or while creating a sequence, the clash is taken to be over an
    // object's name and not over a user's row.
    if (table == "" || (tr && tr->kind == ast::Statement::CreateSequence))
      throw OracleError(955, "name is already used by an existing object");
    std::string what = after("failed: ");
    std::string cols;
    size_t i = 0;
    // Turns SQLite's list into the comma-joined form compared with COLS: for table HR.EMP,
    // "HR.EMP.ID, HR.EMP.LINE" becomes "ID,LINE".
    while (i < what.size()) {
      size_t j = what.find(", ", i);
      std::string part = what.substr(i, j == std::string::npos ? std::string::npos : j - i);
      if (part.rfind(table + ".", 0) == 0) part = part.substr(table.size() + 1);
      cols += (cols.empty() ? "" : ",") + part;
      if (j == std::string::npos) break;
      i = j + 2;
    }
    throw OracleError(1, "unique constraint (" + constraintName("'P','U'", cols) + ") violated");
  }
  if (msg.rfind("FOREIGN KEY constraint failed", 0) == 0) {
    // SQLite does not say which side of the key failed. A delete can only have left children
    // behind; other statements are reported as lacking a parent. The empty column list means the
    // foreign key is named only if the table has just one.
    if (tr && tr->kind == ast::Statement::Delete)
      throw OracleError(2292, "integrity constraint violated - child record found");
    throw OracleError(
        2291, "integrity constraint (" + constraintName("'R'", "") + ") violated - parent key not found");
  }
  if (msg.find("syntax error") != std::string::npos) throw OracleError(900, "invalid SQL statement");
  if (msg.find("parser stack overflow") != std::string::npos ||
      msg.find("too large (maximum") != std::string::npos)
    throw OracleError(6553, "PLS-123: program too large (statement nested too deeply)");
  if (msg.find("misuse of aggregate") != std::string::npos || msg.find("GROUP BY") != std::string::npos)
    throw OracleError(979, "not a GROUP BY expression");
  if (msg.find("wrong number of arguments") != std::string::npos)
    throw OracleError(909, "invalid number of arguments");
  if (msg.find("row value misused") != std::string::npos ||
      msg.find("sub-select returns") != std::string::npos)
    throw OracleError(913, "too many values");
  throw OracleError(604, "error occurred at recursive SQL level 1: " + msg);
}

void EngineSessionImpl::InvalidateCatalog() {
  // Called after a definition has run and when Prepare looks again after a missing name. Pointers
  // from Table die here. Clearing tablesLoaded_ makes the next lookup read the names afresh,
  // temporary ones included.
  tables_.clear();
  tableNames_.clear();
  tablesLoaded_ = false;
  cache_.clear();
  blocks_.clear();
  FinalizeKept();  // a dropped or altered table's statements are never run again
}

namespace {
constexpr size_t kMaxKept = 128;  // prepared statements kept per session
}  // namespace

sqlite3_stmt* EngineSessionImpl::TakePrepared(const std::string& text) {
  // A kept statement leaves the cache while in use, so two statement objects with the same text do
  // not share one sqlite3_stmt. The caller owns the result; null means the text did not compile.
  auto it = keptByText_.find(text);
  if (it != keptByText_.end()) {
    sqlite3_stmt* st = it->second->second;
    kept_.erase(it->second);
    keptByText_.erase(it);
    return st;
  }
  sqlite3_stmt* st = nullptr;
  ++prepares_;
  if (sqlite3_prepare_v2(db_, text.c_str(), static_cast<int>(text.size()), &st, nullptr) != SQLITE_OK) {
    sqlite3_finalize(st);
    return nullptr;
  }
  return st;
}

void EngineSessionImpl::KeepPrepared(const std::string& text, sqlite3_stmt* st) {
  // Takes over st. The reset ends a read that was left half way, and clearing the bindings drops
  // pointers into the values of the StatementImpl that is just being destroyed.
  sqlite3_reset(st);
  sqlite3_clear_bindings(st);
  if (!db_ || text.empty()) {
    sqlite3_finalize(st);
    return;
  }
  // The newest goes to the front, so the last entry is the one given back longest ago. The same
  // text can be kept more than once, when several statements with it were alive together.
  kept_.emplace_front(text, st);
  keptByText_.emplace(text, kept_.begin());
  if (kept_.size() <= kMaxKept) return;
  auto last = std::prev(kept_.end());
  // Among entries with an equal text, the one pointing at this very list element has to go;
  // removing another would leave an iterator to a freed element behind.
  auto range = keptByText_.equal_range(last->first);
  for (auto i = range.first; i != range.second; ++i)
    if (i->second == last) {
      keptByText_.erase(i);
      break;
    }
  sqlite3_finalize(last->second);
  kept_.erase(last);
}

// The value stays the session's. A null pointer means nothing is kept, while a kept SQL NULL comes
// back as a real pointer to a NULL value.
sqlite3_value* EngineSessionImpl::KeptValue(int64_t execution, const std::string& key) const {
  auto e = keptValues_.find(execution);
  if (e == keptValues_.end()) return nullptr;
  auto it = e->second.find(key);
  return it == e->second.end() ? nullptr : it->second;
}

void EngineSessionImpl::KeepValue(int64_t execution, const std::string& key, sqlite3_value* value) {
  auto& kept = keptValues_[execution];
  // Outer values that hardly repeat (a key per row of a long list) gain nothing from being
  // kept and would cost memory per row: past the bound the sub-query simply runs again.
  if (kept.size() >= kMaxKeptValues) return;
  sqlite3_value* copy = sqlite3_value_dup(value);
  if (!copy) return;  // out of memory: the sub-query runs again next time
  auto [it, fresh] = kept.emplace(key, copy);
  // If the key is already there, emplace keeps the first value and the new copy has to be freed
  // here.
  if (!fresh) sqlite3_value_free(copy);
}

void EngineSessionImpl::DropKeptValues(int64_t execution) {
  auto e = keptValues_.find(execution);
  if (e == keptValues_.end()) return;
  // Pointers obtained from KeptValue for this execution are dead after this.
  for (auto& [key, v] : e->second) sqlite3_value_free(v);
  keptValues_.erase(e);
}

void EngineSessionImpl::FinalizeKept() {
  for (auto& [text, st] : kept_) sqlite3_finalize(st);
  kept_.clear();
  // The map holds iterators into kept_, so the two are emptied together.
  keptByText_.clear();
}

void EngineSessionImpl::LoadTableNames() {
  tableNames_.clear();
  sqlite3_stmt* q = nullptr;
  tempNames_.clear();
  // The second column tells the two sources apart. A temporary table shows up in both: its
  // template in the main schema and the connection's own table in the temp one.
  if (sqlite3_prepare_v2(db_,
                         "SELECT name, 0 FROM sqlite_schema WHERE type IN ('table','view') "
                         "UNION ALL SELECT name, 1 FROM sqlite_temp_schema WHERE type = 'table'",
                         -1, &q, nullptr) == SQLITE_OK) {
    while (sqlite3_step(q) == SQLITE_ROW) {
      const char* name = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
      if (sqlite3_column_int(q, 1))
        tempNames_.insert(name);
      else
        tableNames_.emplace_back(name);
    }
  }
  sqlite3_finalize(q);
  tablesLoaded_ = true;
}

std::string EngineSessionImpl::ResolveTable(const std::string& schema, const std::string& name) {
  // A name given with its schema is only folded, without looking whether it exists.
  if (!schema.empty()) return FoldName(schema, name);
  if (!tablesLoaded_) LoadTableNames();
  for (auto& t : tableNames_)
    if (t == name) return t;
  // an unqualified name finds the one table of that name in any schema (public synonyms)
  std::string found;
  std::string suffix = "." + name;
  for (auto& t : tableNames_) {
    if (t.size() > suffix.size() && t.compare(t.size() - suffix.size(), suffix.size(), suffix) == 0) {
      // Two schemas have such a table: with HR.EMP and OPS.EMP, a bare EMP comes back unchanged
      // instead of settling on one.
      if (!found.empty()) return name;
      found = t;
    }
  }
  return found.empty() ? name : found;
}

const TableMeta* EngineSessionImpl::Table(const std::string& folded) {
  // The entry found may be null, which records that the table was missing.
  auto it = tables_.find(folded);
  if (it != tables_.end()) return it->second.get();
  if (!tablesLoaded_) LoadTableNames();
  bool exists = std::find(tableNames_.begin(), tableNames_.end(), folded) != tableNames_.end();
  if (!exists) {
    // another session may have created it since
    LoadTableNames();
    exists = std::find(tableNames_.begin(), tableNames_.end(), folded) != tableNames_.end();
  }
  if (!exists) {
    // The miss is remembered until InvalidateCatalog, which is why Prepare calls that before its
    // second attempt. A table that exists is described once and owned by tables_.
    tables_[folded] = nullptr;
    return nullptr;
  }
  auto meta = std::make_unique<TableMeta>();
  meta->name = folded;
  meta->temporary = tempNames_.count(folded) > 0;
  sqlite3_stmt* q = nullptr;
  std::string pr = "PRAGMA table_info(" + QuoteIdent(folded) + ")";
  if (sqlite3_prepare_v2(db_, pr.c_str(), -1, &q, nullptr) == SQLITE_OK) {
    while (sqlite3_step(q) == SQLITE_ROW) {
      ColMeta c;
      c.name = reinterpret_cast<const char*>(sqlite3_column_text(q, 1));
      const char* ty = reinterpret_cast<const char*>(sqlite3_column_text(q, 2));
      c.info = ParseOracleType(ty ? ty : "");
      c.info.Name = c.name;
      c.info.Nullable = sqlite3_column_int(q, 3) == 0;
      meta->cols.push_back(std::move(c));
    }
  }
  sqlite3_finalize(q);
  if (sqlite3_prepare_v2(db_, "SELECT COL, TYPE FROM \"ORA$VIEWCOLS\" WHERE VIEW_NAME = ?1", -1, &q,
                         nullptr) == SQLITE_OK) {
    sqlite3_bind_text(q, 1, folded.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(q) == SQLITE_ROW) {
      std::string col = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
      std::string ty = reinterpret_cast<const char*>(sqlite3_column_text(q, 1));
      for (auto& c : meta->cols)
        if (c.name == col) {
          c.info = ParseOracleType(ty);
          c.info.Name = col;
          meta->isView = true;
        }
    }
  }
  sqlite3_finalize(q);
  // Taken before the move; the object itself stays where it is, so the pointer remains good.
  const TableMeta* p = meta.get();
  tables_[folded] = std::move(meta);
  return p;
}

std::shared_ptr<Compiled> EngineSessionImpl::Compile(const std::string& text) {
  // The key is the exact text, so a difference in blanks or case compiles anew.
  auto it = cache_.find(text);
  if (it != cache_.end()) return it->second;
  auto c = std::make_shared<Compiled>();
  c->tree = ast::Parse(text);
  c->params = ParamsOf(text);
  for (auto& p : c->params) c->upperParams.push_back(UpperCase(p));
  auto k = c->tree->kind;
  // These kinds are run by Execute without SQL of their own, so their tr.sql stays empty.
  if (k != ast::Statement::Block && k != ast::Statement::Call && k != ast::Statement::Empty &&
      k != ast::Statement::SetRole && k != ast::Statement::Commit && k != ast::Statement::Rollback &&
      k != ast::Statement::Ignored && k != ast::Statement::AlterSession) {
    c->tr = TranslateStatement(*c->tree, text, *this, nullptr);
  } else {
    c->tr.kind = k;
  }
  // slotParam runs parallel to slots. A user slot gets the index of its parameter, compared in
  // upper case; a slot filled by the engine keeps -1.
  for (auto& slot : c->tr.slots) {
    int idx = -1;
    if (slot.kind == BindSlot::User)
      for (size_t i = 0; i < c->upperParams.size(); ++i)
        if (c->upperParams[i] == UpperCase(slot.name)) idx = static_cast<int>(i);
    c->slotParam.push_back(idx);
  }
  // SET ROLE texts carry a password: never cached
  if (k != ast::Statement::SetRole) {
    // Past the bound the cache is emptied as a whole. Statements in use are not affected, as each
    // holds a share of its compiled form.
    if (cache_.size() > 2000) cache_.clear();
    cache_[text] = c;
  }
  return c;
}

std::shared_ptr<PlProgram> EngineSessionImpl::CompileBlock(const std::string& text,
                                                           const std::shared_ptr<Compiled>& c) {
  // On a hit c is not looked at: the text alone decides which program is used.
  auto it = blocks_.find(text);
  if (it != blocks_.end()) return it->second;
  std::shared_ptr<ast::PlBlock> blk = c->tree->block;
  if (!blk) blk = CallBlock(*c->tree);  // CALL name(args): a block of one call
  auto prog = BuildProgram(*this, blk, text);
  blocks_[text] = prog;
  return prog;
}

std::unique_ptr<Statement> EngineSessionImpl::Prepare(const std::string& text) {
  std::shared_ptr<Compiled> c;
  try {
    c = Compile(text);
  } catch (const OracleError& e) {
    if (e.Code == 942 || e.Code == 904) {
      // the schema may have changed under us: look again once
      InvalidateCatalog();
      // A second failure leaves from here to the caller, so a name that is really missing costs
      // one extra look and no loop.
      c = Compile(text);
    } else {
      throw;
    }
  }
  auto st = std::make_unique<StatementImpl>(*this, c);
  if (c->tree->kind == ast::Statement::Block || c->tree->kind == ast::Statement::Call) st->text_ = text;
  return st;
}

void EngineSessionImpl::ExecuteScript(const std::string& script) {
  // Each piece is prepared only after the one before has run, so a statement can use a table
  // created earlier in the script. An error stops the script there and does not undo the pieces
  // already executed.
  for (auto& s : SplitScript(script)) Prepare(s)->Execute();
}

std::string EngineSessionImpl::Translate(const std::string& text) {
  return Compile(text)->tr.sql;
}

int64_t EngineSessionImpl::NextVal(const std::string& seqIn) {
  std::string seq = UpperCase(seqIn);
  // Under this session's write lock the value is taken here (and kept through a rollback);
  // otherwise on a connection of its own, committed at once, as the server's sequences are.
  bool here = sqlite3_txn_state(db_, "main") == SQLITE_TXN_WRITE;
  // Opened at the first need and kept until the session ends.
  if (!here && !seqDb_) seqDb_ = OpenConnection(file_);
  sqlite3* db = here ? db_ : seqDb_;
  // Adds the increment and reads the result in one statement, so two sessions cannot draw the same
  // number: LASTVAL 10 with INCR 1 stores and returns 11. Returns false if no row has that name.
  auto run = [&](const std::string& name) -> bool {
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(
        db, "UPDATE \"ORA$SEQUENCES\" SET LASTVAL = LASTVAL + INCR WHERE NAME = ?1 RETURNING LASTVAL", -1, &q,
        nullptr);
    sqlite3_bind_text(q, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    int rc = sqlite3_step(q);
    bool ok = rc == SQLITE_ROW;
    if (ok) {
      // Stored under the name found and the name asked for, so CurrVal answers to either: after S
      // resolved to HR.S, both work.
      currval_[name] = sqlite3_column_int64(q, 0), currval_[seq] = currval_[name];
      // Only a value taken inside this session's own transaction can be undone by it, so only that
      // one is remembered for RestoreSequences.
      if (here) taken_[name] = currval_[name];
    }
    while (rc == SQLITE_ROW) rc = sqlite3_step(q);
    sqlite3_finalize(q);
    if (rc != SQLITE_DONE) {
      if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
        throw OracleError(54, "resource busy and acquire with NOWAIT specified or timeout expired");
      throw OracleError(604, std::string("error occurred at recursive SQL level 1: ") + sqlite3_errmsg(db));
    }
    return ok;
  };
  if (run(seq)) return currval_[seq];
  // As with tables, a bare name may stand for a sequence in some schema, but only when there is
  // exactly one candidate.
  if (seq.find('.') == std::string::npos) {
    sqlite3_stmt* q = nullptr;
    std::vector<std::string> names;
    sqlite3_prepare_v2(db, "SELECT NAME FROM \"ORA$SEQUENCES\" WHERE NAME LIKE '%.' || ?1", -1, &q, nullptr);
    sqlite3_bind_text(q, 1, seq.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(q) == SQLITE_ROW)
      names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)));
    sqlite3_finalize(q);
    if (names.size() == 1 && run(names[0])) return currval_[seq];
  }
  throw OracleError(2289, "sequence does not exist");
}

int64_t EngineSessionImpl::CurrVal(const std::string& seqIn) {
  std::string seq = UpperCase(seqIn);
  // Answers from this session's memory without reading the database, so NextVal must have
  // succeeded here first.
  auto it = currval_.find(seq);
  if (it == currval_.end())
    throw OracleError(8002, "sequence " + seq + ".CURRVAL is not yet defined in this session");
  return it->second;
}

Variant EngineSessionImpl::CallFunction(const std::string& name, std::vector<Variant>& args) {
  const Routine* r = core_->Find(name);
  // Also raised when the short name fits several routines, as Find returns null for that too.
  if (!r) throw OracleError(904, "\"" + name + "\": invalid identifier");
  CallContext ctx(*this, args);
  return r->Fn(ctx);
}

void EngineSessionImpl::CallProcedure(const Routine& r, std::vector<Variant>& args) {
  CallContext ctx(*this, args);
  r.Fn(ctx);
}

// ------------------------------------------------------------------ scripts

std::vector<std::string> SplitScript(const std::string& script) {
  std::vector<std::string> out;
  std::string cur;
  bool inBlock = false;
  // Ends the current piece and resets the state for the next one. Pieces that are blank or hold
  // only comments are dropped, while one that cannot be split into tokens is kept and not silently
  // lost.
  auto flush = [&]() {
    std::string t = cur;
    size_t b = t.find_first_not_of(" \t\r\n");
    if (b != std::string::npos) {
      // skip pieces that are only comments
      bool onlyComments = true;
      try {
        onlyComments = ast::Lex(t).size() <= 1;
      } catch (...) {
        onlyComments = false;
      }
      if (!onlyComments) out.push_back(t);
    }
    cur.clear();
    inBlock = false;
  };
  size_t i = 0;
  // The range includes the end, so a last line without a line break is still handled; the break at
  // the bottom stops the loop after it.
  while (i <= script.size()) {
    size_t e = script.find('\n', i);
    if (e == std::string::npos) e = script.size();
    std::string line = script.substr(i, e - i);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string trimmed = line;
    trimmed.erase(0, trimmed.find_first_not_of(" \t"));
    while (!trimmed.empty() && (trimmed.back() == ' ' || trimmed.back() == '\t')) trimmed.pop_back();
    // A slash alone on its line ends the piece whether or not it is a block.
    if (trimmed == "/") {
      flush();
    } else {
      // Decided while the piece is still blank, so its first line with content settles it. For
      // "CREATE OR REPLACE PROCEDURE P AS" inBlock becomes true, and the semicolons inside no
      // longer split the text; only a slash line or the end of the script does.
      if (cur.find_first_not_of(" \t\r\n") == std::string::npos) {
        std::string u = UpperCase(trimmed);
        inBlock = u.rfind("BEGIN", 0) == 0 || u.rfind("DECLARE", 0) == 0 ||
                  (u.rfind("CREATE", 0) == 0 &&
                   (u.find(" PROCEDURE") != std::string::npos || u.find(" FUNCTION") != std::string::npos ||
                    u.find(" PACKAGE") != std::string::npos || u.find(" TRIGGER") != std::string::npos));
      }
      cur += line + "\n";
      // Outside a block a semicolon at the end of a line closes the statement, except on a line
      // that starts as a comment. The semicolon itself is cut off before the piece is stored.
      if (!inBlock && !trimmed.empty() && trimmed.back() == ';' && trimmed.rfind("--", 0) != 0) {
        std::string t = cur;
        size_t semi = t.find_last_of(';');
        cur = t.substr(0, semi);
        flush();
      }
    }
    if (e == script.size()) break;
    i = e + 1;
  }
  // A last statement without a semicolon or slash is still delivered.
  flush();
  return out;
}

}  // namespace sql
