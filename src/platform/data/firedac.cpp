/*
 * Connects datasets to database sessions and turns edited rows into INSERT, UPDATE and DELETE
 * statements. A connection owns one session and a generation counter that moves on each open and
 * close; queries register with it, so closing it can shut them first. A query prepares lazily,
 * keeps its statement while the generation matches, and drops it when its SQL text changes. Edits
 * travel from ApplyUpdates through ApplyPending, and InternalApplyRow generates the SQL for one
 * row, checks the stored row and executes. The row statements cached by ApplyUpdates live only for
 * that call.
 */
#include "platform/data/firedac.h"

#include <algorithm>
#include <cctype>

#include "platform/data/bde.h"
#include "platform/data/statement_internal.h"

namespace {

TFDConnectionFactory& Factory() {
  static TFDConnectionFactory f;
  return f;
}

// A function-local static is built on first use, so a connection constructed during static
// initialisation can already register. It also finishes construction before that connection does,
// and so outlives it at exit.
std::vector<TFDConnection*>& Live() {
  static std::vector<TFDConnection*> v;
  return v;
}

// The first table named after the first FROM outside literals and comments.
std::string FirstTableOf(const std::string& sql) {
  std::string up;
  up.reserve(sql.size());
  for (size_t i = 0; i < sql.size(); ++i) {
    char c = sql[i];
    if (c == '\'') {
      size_t end = sql.find('\'', i + 1);
      i = end == std::string::npos ? sql.size() : end;
      up += ' ';
      continue;
    }
    up += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  size_t pos = 0;
  while ((pos = up.find("FROM", pos)) != std::string::npos) {
    // FROM counts only as a whole word: VALID_FROM fails the test on the left and FROM_DATE the
    // one on the right.
    bool before = pos == 0 || !(std::isalnum(static_cast<unsigned char>(up[pos - 1])) || up[pos - 1] == '_');
    bool after = pos + 4 >= up.size() || std::isspace(static_cast<unsigned char>(up[pos + 4]));
    if (before && after) {
      size_t i = pos + 4;
      while (i < up.size() && std::isspace(static_cast<unsigned char>(up[i]))) ++i;
      size_t st = i;
      while (i < sql.size() && (std::isalnum(static_cast<unsigned char>(sql[i])) || sql[i] == '_' ||
                                sql[i] == '.' || sql[i] == '$' || sql[i] == '#'))
        ++i;
      // An empty name means something else follows, such as a bracket, and the search goes on:
      // "FROM (SELECT X FROM T)" yields T.
      if (i > st) return sql.substr(st, i - st);
    }
    pos += 4;
  }
  return "";
}

bool Usable(const TField* f) {
  return f->FieldKind() == fkData;
}

}  // namespace

using data_detail::Prefixed;

// ---------------------------------------------------------------- TFDConnection

TFDConnection::TFDConnection(TComponent* owner)
    : TComponent(owner), params_(std::make_unique<TFDConnectionDefParams>()) {
  Live().push_back(this);
}

TFDConnection::~TFDConnection() {
  auto& live = Live();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  // Handlers are dropped before Close so that none of them runs against a connection that is being
  // destroyed.
  BeforeConnect = AfterConnect = BeforeDisconnect = AfterDisconnect = nullptr;
  // An exception leaving a destructor would end the program, so a failing close is swallowed and
  // the queries are still detached below.
  try {
    Close();
  } catch (...) {
  }
  std::vector<TFDQuery*> list = datasets_;
  for (TFDQuery* q : list) q->ConnectionGone();
  datasets_.clear();
}

// An empty factory brings back the default in Open, which borrows from a connected TDatabase.
void TFDConnection::SetConnectionFactory(TFDConnectionFactory factory) {
  Factory() = std::move(factory);
}

// Returns a copy of the list, so a caller can loop over it while connections come and go; the
// pointers themselves are not owned.
std::vector<TFDConnection*> TFDConnection::Instances() {
  return Live();
}

void TFDConnection::SetConnected(bool c) {
  if (c)
    Open();
  else
    Close();
}

void TFDConnection::Open() {
  if (Connected()) return;
  if (BeforeConnect) BeforeConnect(this);
  std::unique_ptr<sql::Session> s;
  if (Factory()) {
    s = Factory()(this);
  } else {
    // Without a factory, the first connected database supplies a sibling session for this
    // connection's user name; later databases are not tried.
    for (int i = 0; i < ::Session->DatabaseCount(); ++i) {
      TDatabase* db = ::Session->Databases(i);
      if (db->Connected()) {
        s = db->Handle()->OpenSibling(params_->UserName());
        break;
      }
    }
  }
  // Thrown before any state changes: the session and generation stay as they were and AfterConnect
  // does not run.
  if (!s) throw EDatabaseError(Prefixed(this, "Cannot open the connection: no database session available"));
  session_ = std::move(s);
  // Moving the counter makes PreparedStatement discard any statement prepared on an earlier
  // session.
  ++generation_;
  if (AfterConnect) AfterConnect(this);
}

void TFDConnection::Close() {
  if (!Connected()) return;
  // Works on a copy because closing a query can change the registered list. The lookup inside the
  // loop skips a query that has unregistered meanwhile, whose pointer may no longer be valid.
  std::vector<TFDQuery*> list = datasets_;
  for (TFDQuery* q : list) {
    if (std::find(datasets_.begin(), datasets_.end(), q) == datasets_.end()) continue;
    q->Close();
    // Statements must go while the session they were prepared on still exists; it is released only
    // after this loop.
    q->Unprepare();
  }
  if (BeforeDisconnect) BeforeDisconnect(this);
  session_.reset();
  ++generation_;
  if (AfterDisconnect) AfterDisconnect(this);
}

// Opens the connection if needed. Transactions do not nest, so a second start throws, whereas
// Commit and Rollback without one do nothing.
void TFDConnection::StartTransaction() {
  Open();
  if (InTransaction()) throw EDatabaseError(Prefixed(this, "A transaction is already active"));
  session_->StartTransaction();
}

void TFDConnection::Commit() {
  if (InTransaction()) session_->Commit();
}

void TFDConnection::Rollback() {
  if (!InTransaction()) return;
  session_->Rollback();
  // The queries are told only after the session has rolled back, so their pending state can follow
  // what the database now holds.
  std::vector<TFDQuery*> list = datasets_;
  for (TFDQuery* q : list) q->RolledBack();
}

bool TFDConnection::InTransaction() const {
  return session_ && session_->InTransaction();
}

int64_t TFDConnection::ExecSQL(const std::string& sqlText, const std::vector<Variant>& params) {
  Open();
  return data_detail::ExecuteBound(*session_, sqlText, params);
}

// Gives the first column of the first row, or Null when the statement is no query, yields no row
// or has no columns.
Variant TFDConnection::ExecSQLScalar(const std::string& sqlText, const std::vector<Variant>& params) {
  Open();
  auto st = data_detail::PrepareBound(*session_, sqlText, params);
  st->Execute();
  if (st->IsQuery() && st->Fetch() && st->ColumnCount() > 0) return st->Value(0);
  return Variant::Null();
}

// Registering twice has no effect, so each query appears once and is closed once.
void TFDConnection::RegisterDataSet(TFDQuery* q) {
  if (std::find(datasets_.begin(), datasets_.end(), q) == datasets_.end()) datasets_.push_back(q);
}

void TFDConnection::UnregisterDataSet(TFDQuery* q) {
  datasets_.erase(std::remove(datasets_.begin(), datasets_.end(), q), datasets_.end());
}

// ---------------------------------------------------------------- TFDQuery

TFDQuery::TFDQuery(TComponent* owner)
    : TDataSet(owner), sql_(std::make_unique<TStringList>()), params_(std::make_unique<TParams>()) {
  // Every reported edit of the SQL list goes through QueryChanged, which is why the methods that
  // set new text need no unprepare or parameter parsing of their own.
  sql_->OnChange = [this](TObject*) { QueryChanged(); };
}

TFDQuery::~TFDQuery() {
  CloseForDestroy();
  Unprepare();
  // The handler captures this, so it is detached before the members are torn down.
  sql_->OnChange = nullptr;
  if (connection_) connection_->UnregisterDataSet(this);
}

// Called by the dying connection. It clears the pointer without unregistering, since the
// connection empties its own list afterwards.
void TFDQuery::ConnectionGone() {
  if (Active()) {
    try {
      Close();
    } catch (...) {
    }
  }
  Unprepare();
  connection_ = nullptr;
}

void TFDQuery::SetConnection(TFDConnection* c) {
  if (c == connection_) return;
  CheckInactive();
  // The statement belongs to the old connection's session. Generations are counted per connection,
  // so two of them can hold equal numbers and the check in PreparedStatement could not tell them
  // apart.
  Unprepare();
  if (connection_) connection_->UnregisterDataSet(this);
  connection_ = c;
  if (connection_) connection_->RegisterDataSet(this);
}

// The order matters: the result set closes and the old statement goes before the parameters are
// rebuilt from the new text.
void TFDQuery::QueryChanged() {
  Close();
  Unprepare();
  data_detail::ReparseParams(*params_, sql_->Text());
}

// Opens the connection on demand and prepares only when there is no statement or it comes from
// another generation. The reference lasts until the next Unprepare or re-prepare, so don't keep it
// across calls that may close the connection or change the SQL.
sql::Statement& TFDQuery::PreparedStatement() {
  if (!connection_) Error("Connection is not defined");
  connection_->Open();
  if (stmt_ && stmt_generation_ == connection_->Generation()) return *stmt_;
  stmt_ = connection_->Session()->Prepare(sql_->Text());
  stmt_generation_ = connection_->Generation();
  return *stmt_;
}

void TFDQuery::Prepare() {
  PreparedStatement();
}

void TFDQuery::Unprepare() {
  stmt_.reset();
  stmt_generation_ = -1;
}

bool TFDQuery::Prepared() const {
  return stmt_ != nullptr;
}

void TFDQuery::BindParams(sql::Statement& st) {
  data_detail::BindByName(st, *params_);
}

void TFDQuery::Open(const std::string& sqlText) {
  Close();
  sql_->SetText(sqlText);
  TDataSet::Open();
}

void TFDQuery::ExecSQL() {
  std::string text = sql_->Text();
  if (Trim(text).empty()) Error("Command text must not be empty");
  // Text holding nothing but comments succeeds with zero rows and returns before a connection is
  // even required.
  if (IsCommentOnly(text)) {
    rows_affected_ = 0;
    return;
  }
  sql::Statement& st = PreparedStatement();
  BindParams(st);
  st.Execute();
  rows_affected_ = st.RowsAffected();
  // Output values exist only after execution, so they are copied back into the parameters last.
  data_detail::ReadOutParams(st, *params_);
}

void TFDQuery::ExecSQL(const std::string& sqlText) {
  Close();
  sql_->SetText(sqlText);
  ExecSQL();
}

// Number columns follow the connection's mapping rules: decimals become doubles,
// short whole numbers integer types.
static TFieldType SecondFamilyNumberType(const sql::ColumnInfo& ci) {
  int p = ci.Precision, s = ci.Scale;
  if (p <= 0 || s > 0) return ftFloat;
  if (p <= 2) return ftShortint;
  if (p <= 4) return ftSmallint;
  if (p <= 8) return ftInteger;
  if (p <= 18) return ftBCD;
  return ftFMTBcd;
}

void TFDQuery::InternalOpen() {
  std::string text = sql_->Text();
  if (Trim(text).empty()) Error("Command text must not be empty");
  sql::Statement& st = PreparedStatement();
  BindParams(st);
  st.Execute();
  if (!st.IsQuery()) Error("Command returned no result set");
  // Dates are date-time stamps; no column is required.
  auto columns = [&] {
    return data_detail::ResultColumns<Column>(
        st, Records(), [](const sql::ColumnInfo& ci, const data_detail::ResultRows& r, size_t c) {
          return data_detail::ResultFieldType(ci, r, c, SecondFamilyNumberType(ci), ftTimeStamp);
        });
  };
  // When the server describes the columns they are set before the rows are read. Otherwise the
  // types depend on the fetched values, so the same lambda must run after ReadRows has filled the
  // records.
  const bool fieldsFirst = data_detail::ColumnsFromServer(st);
  if (fieldsFirst) SetColumns(columns());
  ReadRows(static_cast<size_t>(st.ColumnCount()), fieldsFirst, st);
  if (!fieldsFirst) SetColumns(columns());
}

void TFDQuery::InternalClose() {}

bool TFDQuery::CanModify() const {
  return Active() && !UpdateOptions.ReadOnly && UpdateOptions.RequestLive;
}

// An explicitly set table name wins; parsing the SELECT is the fallback, and an empty result makes
// InternalApplyRow raise an error.
std::string TFDQuery::UpdateTable() const {
  if (!UpdateOptions.UpdateTableName.empty()) return UpdateOptions.UpdateTableName;
  return FirstTableOf(sql_->Text());
}

namespace {

// A generated bind's name: its letter and number (appended, not a literal plus a string,
// which the release build's overlap check misreads).
std::string BindName(char letter, size_t number) {
  std::string name(1, letter);
  name += std::to_string(number);
  return name;
}

// One generated statement with its values. An empty text means there is nothing to execute. Binds
// named N0, N1 and so on carry new values, and O0, O1 and so on carry old ones, so a column can
// appear in both SET and WHERE.
struct Generated {
  std::string text;
  std::vector<std::pair<std::string, Variant>> binds;
  std::string where;             // the condition, without WHERE
  std::string keyWhere;          // its part on the key columns
  std::vector<TField*> written;  // the columns an UPDATE sets
};

}  // namespace

// Builds the statement for the current row from field flags and update options, without touching
// the database. Key columns come from pfInKey flags, and the KeyFields option is read only if no
// field has that flag.
static Generated Generate(const TFDQuery& q, TUpdateKind kind, const std::string& table) {
  Generated g;
  if (table.empty()) return g;
  std::vector<TField*> keys, where;
  const auto& list = q.Fields()->List();
  for (TField* f : list)
    if (Usable(f) && (f->ProviderFlags() & pfInKey)) keys.push_back(f);
  if (keys.empty())
    for (const std::string& n : SplitFieldNames(q.UpdateOptions.KeyFields))
      if (TField* f = q.FindField(n)) keys.push_back(f);
  if (q.UpdateOptions.UpdateMode == upWhereKeyOnly && !keys.empty()) {
    where = keys;
  } else {
    where = keys;
    // Reached in the other update modes, and also in key-only mode when no key is known. Blobs are
    // left out of the comparison, and upWhereChanged adds just the columns whose value differs
    // from the old one.
    for (TField* f : list)
      if (Usable(f) && !f->IsBlob() && (f->ProviderFlags() & pfInWhere) &&
          std::find(where.begin(), where.end(), f) == where.end()) {
        if (q.UpdateOptions.UpdateMode == upWhereChanged && !(f->Value() != f->OldValue())) continue;
        where.push_back(f);
      }
  }
  // The keys come first: what they alone select is the row a check reads.
  const size_t keyCount = keys.empty() ? where.size() : keys.size();
  // Also fills g.binds and g.keyWhere, so it must run once per statement. With key ID = 7 and a
  // second column NAME that was null, it returns "ID = :O0 AND NAME IS NULL" and leaves "ID = :O0"
  // in keyWhere.
  auto whereClause = [&]() {
    std::string w;
    int k = 0;
    size_t n = 0;
    for (TField* f : where) {
      if (n++ == keyCount) g.keyWhere = w;
      if (!w.empty()) w += " AND ";
      Variant old = f->OldValue();
      // In SQL a comparison with null is never true, so an old null needs IS NULL and takes no
      // bind; k advances only for bound columns.
      if (old.IsNullOrEmpty()) {
        w += f->FieldName() + " IS NULL";
      } else {
        std::string b = BindName('O', k++);
        w += f->FieldName() + " = :" + b;
        g.binds.push_back({b, old});
      }
    }
    if (n <= keyCount) g.keyWhere = w;
    return w;
  };
  if (kind == ukInsert) {
    std::vector<TField*> cols;
    // Null columns are omitted so that the database can apply its own defaults. If every column is
    // null they are all listed after all, because the statement needs at least one.
    for (TField* f : list)
      if (Usable(f) && (f->ProviderFlags() & pfInUpdate) && !f->IsNull()) cols.push_back(f);
    if (cols.empty())
      for (TField* f : list)
        if (Usable(f) && (f->ProviderFlags() & pfInUpdate)) cols.push_back(f);
    if (cols.empty()) return g;
    std::string names, values;
    for (size_t i = 0; i < cols.size(); ++i) {
      if (i) {
        names += ", ";
        values += ", ";
      }
      std::string b = BindName('N', i);
      names += cols[i]->FieldName();
      values += ":" + b;
      g.binds.push_back({b, cols[i]->Value()});
    }
    g.text = "INSERT INTO " + table + " (" + names + ") VALUES (" + values + ")";
  } else if (kind == ukModify) {
    std::string set;
    int i = 0;
    for (TField* f : list) {
      if (!Usable(f) || !(f->ProviderFlags() & pfInUpdate)) continue;
      Variant nv = f->Value(), ov = f->OldValue();
      // A null on one side only is a change; two present values are compared as text.
      bool changed =
          nv.IsNullOrEmpty() != ov.IsNullOrEmpty() || (!nv.IsNullOrEmpty() && nv.AsString() != ov.AsString());
      if (q.UpdateOptions.UpdateChangedFields && !changed) continue;
      if (!set.empty()) set += ", ";
      std::string b = BindName('N', i++);
      set += f->FieldName() + " = :" + b;
      g.binds.push_back({b, nv});
      g.written.push_back(f);
    }
    // No column to set leaves the text empty, and InternalApplyRow then counts the row as done
    // without executing anything.
    if (set.empty()) return g;
    g.where = whereClause();
    g.text = "UPDATE " + table + " SET " + set + (g.where.empty() ? "" : " WHERE " + g.where);
  } else {
    g.where = whereClause();
    g.text = "DELETE FROM " + table + (g.where.empty() ? "" : " WHERE " + g.where);
  }
  return g;
}

std::string TFDQuery::GeneratedSQL(TUpdateKind kind) const {
  return Generate(*this, kind, UpdateTable()).text;
}

void TFDQuery::InternalApplyRow(TUpdateKind kind) {
  // An event handler that takes over the update ends the work here, before the options, table or
  // connection are looked at.
  if (data_detail::UpdatedByEvent(this, kind)) return;
  if ((kind == ukInsert && !UpdateOptions.EnableInsert) ||
      (kind == ukModify && !UpdateOptions.EnableUpdate) || (kind == ukDelete && !UpdateOptions.EnableDelete))
    Error("The operation is not allowed by the update options");
  std::string table = UpdateTable();
  if (table.empty()) Error("Cannot find the table to update");
  Generated g = Generate(*this, kind, table);
  if (g.text.empty()) return;
  if (!connection_) Error("Connection is not defined");
  connection_->Open();
  std::unique_ptr<sql::Statement> own;
  sql::Statement* st = nullptr;
  // During ApplyUpdates, rows that generate identical SQL share one prepared statement; the
  // previous row's bindings are cleared first. Outside it, the statement lives just for this call.
  if (applying_) {
    auto& slot = update_stmts_[g.text];
    if (!slot) slot = connection_->Session()->Prepare(g.text);
    st = slot.get();
    st->ClearBindings();
  } else {
    own = connection_->Session()->Prepare(g.text);
    st = own.get();
  }
  // Empty text and unset values are both sent to the database as null.
  auto bindValue = [](const Variant& value) {
    if (value.IsText() && value.AsString().empty()) return Variant::Null();
    return value.IsEmpty() ? Variant::Null() : value;
  };
  for (auto& [name, value] : g.binds) st->Bind(name, bindValue(value));
  if (kind != ukInsert) {
    // Describes the row for CheckRowAsRead, which must run before the statement changes it. The
    // callbacks capture locals by reference, so the guard must not outlive this block.
    data_detail::RowGuard guard;
    guard.table = table;
    guard.where = g.keyWhere;
    guard.bind = [&](sql::Statement& check) {
      // The check has its own parameters, so values are matched by name rather than by position.
      for (int i = 0; i < check.ParamCount(); ++i)
        for (auto& [name, value] : g.binds)
          if (SameText(name, check.ParamName(i))) check.Bind(i, bindValue(value));
    };
    for (TField* f : g.written) guard.columns.push_back(f->FieldName());
    const std::vector<std::string> computed = data_detail::ComputedColumns(sql_->Text());
    const bool made = RowMadeHere();  // holds what its insert wrote: only being there counts
    auto writtenField = [&](const std::string& column) -> TField* {
      for (TField* w : g.written)
        if (SameText(w->FieldName(), column)) return w;
      return nullptr;
    };
    // Supplies the value a column had when read, or false if it should not be compared: rows made
    // here, computed columns and unknown names. An update compares only the columns it writes, a
    // delete any data field.
    guard.asRead = [&](const std::string& column, Variant& value) {
      if (made) return false;
      for (const std::string& c : computed)
        if (SameText(c, column)) return false;
      TField* f = nullptr;
      if (kind == ukModify) {
        f = writtenField(column);
      } else if (TField* d = FindField(column); d && Usable(d)) {
        f = d;
      }
      if (!f) return false;
      value = f->OldValue();
      return true;
    };
    if (kind == ukModify)
      guard.toWrite = [&](const std::string& column, Variant& value) {
        TField* f = writtenField(column);
        if (f) value = f->Value();
        return f != nullptr;
      };
    data_detail::CheckRowAsRead(*connection_->Session(), guard);
  }
  st->Execute();
  // An update or delete must hit exactly one row. Zero means the condition no longer matches, and
  // more than one means it does not identify the row.
  if (kind != ukInsert && st->RowsAffected() != 1)
    throw EDatabaseError("Update command updated [" + std::to_string(st->RowsAffected()) +
                         "] instead of [1] record");
}

int TFDQuery::ApplyUpdates(int maxErrors) {
  CheckActive();
  apply_errors_.clear();
  if (!connection_) Error("Connection is not defined");
  connection_->Open();
  // A transaction the caller already started is neither committed nor rolled back here; only one
  // begun by this call is.
  bool own = !connection_->InTransaction();
  if (own) connection_->StartTransaction();
  std::vector<TRecordData*> applied;
  int errors = 0;
  applying_ = true;
  update_stmts_.clear();
  try {
    errors = ApplyPending(false, maxErrors, &applied, &apply_errors_);
  } catch (...) {
    // The flag and the cached statements are reset on this path too, or later single-row updates
    // would go on using the cache. Rows marked as applied become pending again before the
    // exception continues.
    applying_ = false;
    update_stmts_.clear();
    if (own && connection_->InTransaction()) connection_->Rollback();
    UnmarkApplied(applied);
    throw;
  }
  applying_ = false;
  update_stmts_.clear();
  if (own) {
    // A negative maxErrors means no limit. With 0, a single error rolls everything back and the
    // applied rows become pending again; with -1 the successful rows are committed whatever the
    // count.
    if (maxErrors >= 0 && errors > maxErrors) {
      connection_->Rollback();
      UnmarkApplied(applied);
    } else {
      connection_->Commit();
    }
  }
  return errors;
}

void TFDQuery::CommitUpdates() {
  CheckActive();
  CommitPending(false);
}
