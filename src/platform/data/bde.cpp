/*
 * Finds databases by name, runs SQL text over their connections and writes edited rows back
 * through insert, modify and delete statements. Databases register with one process-wide session
 * when constructed, and datasets look them up there and connect them on demand. A query keeps one
 * prepared statement, stamped with its database and that database's generation, which rises at
 * every connect and disconnect. Opening it fills parameters from the master row, binds, executes
 * and reads the rows. For updates, the update object binds the current row's fields to a query of
 * its own, compares the stored row and executes. Version and change counters let the paths run for
 * each row skip repeated lookups.
 */
#include "platform/data/bde.h"

#include <algorithm>
#include <cctype>

#include "platform/data/dataset_internal.h"
#include "platform/data/statement_internal.h"

namespace {

// Built at the first call, so a factory may be set during static initialization whatever the order
// of the source files.
TConnectionFactory& Factory() {
  static TConnectionFactory f;
  return f;
}

// The default session lives for the whole process (never destroyed, so databases
// freed late still find it).
TSession* MakeDefaultSession() {
  return new TSession(nullptr);
}

bool IsBlock(const std::string& sql) {
  size_t i = 0;
  while (i < sql.size()) {
    if (std::isspace(static_cast<unsigned char>(sql[i]))) {
      ++i;
    } else if (sql.compare(i, 2, "--") == 0) {
      // Stops on the line break itself, which the next pass skips as white space.
      i = sql.find('\n', i);
      if (i == std::string::npos) return false;
    } else if (sql.compare(i, 2, "/*") == 0) {
      i = sql.find("*/", i);
      if (i == std::string::npos) return false;
      i += 2;
    } else {
      break;
    }
  }
  std::string word;
  while (i < sql.size() && std::isalpha(static_cast<unsigned char>(sql[i])))
    word += static_cast<char>(std::toupper(static_cast<unsigned char>(sql[i++])));
  return word == "BEGIN" || word == "DECLARE";
}

// A query's field types: every number is a float, every date a date-time.
TFieldType QueryFieldType(const sql::ColumnInfo& ci, const data_detail::ResultRows& rows, size_t c) {
  return data_detail::ResultFieldType(ci, rows, c, ftFloat, ftDateTime);
}

}  // namespace

using data_detail::Prefixed;

// Set during static initialization. The TDatabase constructor registers through this pointer, so
// databases must be constructed after it is set.
TSession* const Session = MakeDefaultSession();

// ---------------------------------------------------------------- TSession

TSession::TSession(TComponent* owner) : TComponent(owner) {}
TSession::~TSession() = default;

// An empty name matches nothing, though unnamed databases are in the list too. Of two databases
// with one name, the one registered first is found.
TDatabase* TSession::FindDatabase(const std::string& name) const {
  if (name.empty()) return nullptr;
  for (TDatabase* db : databases_)
    if (data_detail::SameName(db->DatabaseName(), name)) return db;
  return nullptr;
}

TDatabase* TSession::OpenDatabase(const std::string& name) {
  TDatabase* db = FindDatabase(name);
  if (!db) throw EDatabaseError("Database '" + name + "' not found");
  db->Open();
  return db;
}

void TSession::GetDatabaseNames(TStringList& list) const {
  list.Clear();
  for (TDatabase* db : databases_)
    if (!db->DatabaseName().empty()) list.Add(db->DatabaseName());
}

// An id set on the session wins; otherwise the first connected database supplies it. Null means no
// engine is settled yet, and TDatabase::SetHandle then accepts a handle of any engine.
const void* TSession::EngineId() const {
  if (engine_id_) return engine_id_;
  for (TDatabase* db : databases_)
    if (db->Connected()) return db->Handle()->EngineId();
  return nullptr;
}

void TSession::AddDatabase(TDatabase* db) {
  if (std::find(databases_.begin(), databases_.end(), db) == databases_.end()) databases_.push_back(db);
  ++names_version_;
}

// The raised version makes every dataset search again, so none goes on using its cached pointer to
// a database being destroyed.
void TSession::RemoveDatabase(TDatabase* db) {
  databases_.erase(std::remove(databases_.begin(), databases_.end(), db), databases_.end());
  ++names_version_;
}

// ---------------------------------------------------------------- TDatabase

TDatabase::TDatabase(TComponent* owner) : TComponent(owner), params_(std::make_unique<TStringList>()) {
  // The hook throws while connected, which refuses the edit of the parameters.
  params_->OnChanging = [this](TObject*) { ParamsChanging(); };
  Session->AddDatabase(this);
}

TDatabase::~TDatabase() {
  // The handlers go first, since Close would otherwise call them for an object half destroyed.
  BeforeConnect = AfterConnect = BeforeDisconnect = AfterDisconnect = nullptr;
  try {
    // An exception leaving a destructor would end the process, so a failed close is swallowed
    // here.
    Close();
  } catch (...) {
  }
  Session->RemoveDatabase(this);
  params_->OnChanging = nullptr;
}

// One factory serves all databases. A new one counts from the next Open; connections already made
// are kept.
void TDatabase::SetConnectionFactory(TConnectionFactory factory) {
  Factory() = std::move(factory);
}

void TDatabase::ParamsChanging() {
  if (Connected()) throw EDatabaseError(Prefixed(this, "Cannot perform this operation on an open database"));
}

void TDatabase::SetDatabaseName(const std::string& name) {
  // Tested before the connection, so setting the present name again is allowed on an open
  // database.
  if (name == database_name_) return;
  if (Connected()) throw EDatabaseError(Prefixed(this, "Cannot perform this operation on an open database"));
  database_name_ = name;
  Session->DatabaseRenamed();
}

void TDatabase::SetConnected(bool c) {
  if (c)
    Open();
  else
    Close();
}

// session_ is assigned only once the factory has delivered, so a throw from BeforeConnect or the
// factory leaves the database closed. A throw from AfterConnect leaves it connected.
void TDatabase::Open() {
  if (Connected()) return;
  if (!Factory()) throw EDatabaseError(Prefixed(this, "Cannot connect to database '" + database_name_ + "'"));
  if (BeforeConnect) BeforeConnect(this);
  std::unique_ptr<sql::Session> s = Factory()(this);
  if (!s) throw EDatabaseError(Prefixed(this, "Cannot connect to database '" + database_name_ + "'"));
  // owned_session_ holds only connections made here; session_ is the pointer used for all work and
  // may also point to a handle lent through SetHandle.
  owned_session_ = std::move(s);
  session_ = owned_session_.get();
  ++generation_;
  if (AfterConnect) AfterConnect(this);
}

void TDatabase::CloseDataSets() {
  // Closing a dataset takes it out of datasets_, hence the copy. The search before each Close
  // passes over a dataset that has left the list meanwhile, for instance one closed or destroyed
  // by another's event handler.
  std::vector<TDBDataSet*> list = datasets_;
  for (TDBDataSet* ds : list)
    if (std::find(datasets_.begin(), datasets_.end(), ds) != datasets_.end()) ds->Close();
}

// The order matters: datasets close and statements are dropped while the session that made them
// still exists, and the session goes last.
void TDatabase::Close() {
  if (!Connected()) return;
  CloseDataSets();
  if (BeforeDisconnect) BeforeDisconnect(this);
  // A copy, because UnPrepare removes the query from prepared_ during the loop.
  std::vector<TQuery*> prepared = prepared_;
  for (TQuery* q : prepared) q->UnPrepare();
  prepared_.clear();
  datasets_.clear();
  // Cleared before the owned session is destroyed, so session_ does not point to a dying object. A
  // lent session is only let go here, as owned_session_ is then empty.
  session_ = nullptr;
  owned_session_.reset();
  ++generation_;
  if (AfterDisconnect) AfterDisconnect(this);
}

void TDatabase::SetHandle(sql::Session* session) {
  if (session == session_ && !owned_session_) return;
  if (Connected()) Close();
  // A null handle just closes the database.
  if (!session) return;
  // Asked after the Close above, so this database's former connection no longer counts. A refused
  // handle therefore leaves the database closed.
  const void* engine = Session->EngineId();
  if (engine && engine != session->EngineId())
    throw EDatabaseError("Database handle owned by a different session");
  // The session is borrowed: owned_session_ stays empty, and the lender must keep it alive until
  // this database closes.
  session_ = session;
  ++generation_;
}

void TDatabase::StartTransaction() {
  if (!Connected())
    throw EDatabaseError(Prefixed(this, "Cannot perform this operation on a closed database"));
  if (InTransaction()) throw EDatabaseError(Prefixed(this, "A user transaction is already in progress"));
  session_->StartTransaction();
}

// Without a transaction this does nothing, as does Rollback, whereas StartTransaction raises when
// one is already running.
void TDatabase::Commit() {
  if (!InTransaction()) return;
  session_->Commit();
}

void TDatabase::Rollback() {
  if (!InTransaction()) return;
  session_->Rollback();
  // The datasets are told after the server has rolled back, from a copy, so that the list may
  // change during the calls.
  std::vector<TDBDataSet*> list = datasets_;
  for (TDBDataSet* ds : list) ds->RolledBack();
}

bool TDatabase::InTransaction() const {
  return session_ && session_->InTransaction();
}

int64_t TDatabase::Execute(const std::string& sqlText, const std::vector<Variant>& params) {
  Open();
  return data_detail::ExecuteBound(*session_, sqlText, params);
}

// Adding is idempotent, so one UnregisterDataSet is enough however often a dataset registered.
void TDatabase::RegisterDataSet(TDBDataSet* ds) {
  if (std::find(datasets_.begin(), datasets_.end(), ds) == datasets_.end()) datasets_.push_back(ds);
}

void TDatabase::UnregisterDataSet(TDBDataSet* ds) {
  datasets_.erase(std::remove(datasets_.begin(), datasets_.end(), ds), datasets_.end());
}

void TDatabase::RegisterPrepared(TQuery* q) {
  if (std::find(prepared_.begin(), prepared_.end(), q) == prepared_.end()) prepared_.push_back(q);
}

void TDatabase::UnregisterPrepared(TQuery* q) {
  prepared_.erase(std::remove(prepared_.begin(), prepared_.end(), q), prepared_.end());
}

// ---------------------------------------------------------------- TDBDataSet

TDBDataSet::TDBDataSet(TComponent* owner) : TDataSet(owner) {}

TDBDataSet::~TDBDataSet() {
  CloseForDestroy();
  // The link runs both ways; the update object's side is cut only if it still points here, as it
  // may serve another dataset by now.
  if (update_object_ && update_object_->DataSet() == this) update_object_->SetDataSet(nullptr);
  if (open_db_) open_db_->UnregisterDataSet(this);
}

void TDBDataSet::SetDatabaseName(const std::string& name) {
  if (name == database_name_) return;
  CheckInactive();
  database_name_ = name;
  // Marks the cached database as out of date, so the next Database() call searches under the new
  // name.
  found_version_ = 0;
}

TDatabase* TDBDataSet::Database() const {
  // Every statement run asks: the databases are searched again only after a change to them.
  if (found_version_ != Session->NamesVersion()) {
    // A failed search is kept too: null is returned without searching until the session's version
    // changes.
    found_db_ = Session->FindDatabase(database_name_);
    found_version_ = Session->NamesVersion();
  }
  return found_db_;
}

void TDBDataSet::SetCachedUpdates(bool v) {
  TDataSet::SetCachedUpdates(v);
}

// Keeps both ends of the link in step, one dataset to one update object. Taking an object from
// another dataset first clears that dataset's pointer, which also resets the object's own, and
// only then is it tied to this one.
void TDBDataSet::SetUpdateObject(TUpdateSQL* u) {
  if (u == update_object_) return;
  if (update_object_ && update_object_->DataSet() == this) update_object_->SetDataSet(nullptr);
  update_object_ = u;
  if (u) {
    if (u->DataSet() && u->DataSet() != this) u->DataSet()->SetUpdateObject(nullptr);
    u->SetDataSet(this);
  }
}

void TDBDataSet::Notification(TComponent* component, bool removing) {
  TDataSet::Notification(component, removing);
  // The object is going away, so the pointer is dropped without calling into it.
  if (removing && component == update_object_) update_object_ = nullptr;
}

TDatabase* TDBDataSet::OpenedDatabase() {
  TDatabase* db = Database();
  if (!db) Error("Database '" + database_name_ + "' not found");
  if (!db->Connected()) db->Open();
  return db;
}

void TDBDataSet::InternalClose() {
  if (open_db_) open_db_->UnregisterDataSet(this);
  open_db_ = nullptr;
}

// Joins a transaction the caller has open and leaves its commit or rollback to the caller.
// Otherwise it opens its own, so the rows of one call are stored together or not at all. The error
// goes on to the caller in both cases.
void TDBDataSet::ApplyUpdates() {
  CheckActive();
  TDatabase* db = OpenedDatabase();
  bool own = !db->InTransaction();
  if (own) db->StartTransaction();
  try {
    ApplyPending(true, 0);
    if (own) db->Commit();
  } catch (...) {
    if (own && db->InTransaction()) db->Rollback();
    throw;
  }
}

void TDBDataSet::CommitUpdates() {
  CheckActive();
  CommitPending(true);
}

// The event goes first, and the update object runs only if the event did not settle the row. With
// neither, the row cannot be written.
void TDBDataSet::InternalApplyRow(TUpdateKind kind) {
  if (OnUpdateRecord && data_detail::UpdatedByEvent(this, kind)) return;
  if (update_object_) {
    update_object_->Apply(kind);
    return;
  }
  Error("Cannot modify a read-only dataset");
}

// ---------------------------------------------------------------- TQuery

class TQuery::MasterLink : public TDataLink {
 public:
  explicit MasterLink(TQuery* q) : q_(q) {}

 protected:
  // Only an open detail follows its master. When the master closes, the detail keeps the rows it
  // has.
  void ActiveChanged() override {
    if (Active() && q_->Active()) q_->MasterChanged();
  }
  void RecordChanged(TField* field) override {
    // A change of a single field arrives with that field and is ignored; only a notice without one
    // reopens the detail.
    if (!field && q_->Active()) q_->MasterChanged();
  }

 private:
  TQuery* q_;
};

TQuery::TQuery(TComponent* owner)
    : TDBDataSet(owner),
      sql_(std::make_unique<TStringList>()),
      params_(std::make_unique<TParams>()),
      binder_(std::make_unique<data_detail::ParamBinder>()) {
  sql_->OnChange = [this](TObject*) { QueryChanged(); };
}

TQuery::~TQuery() {
  // Called here and not left to the base class, whose destructor would no longer reach TQuery's
  // overrides.
  CloseForDestroy();
  // Also takes the query off the database's list, so a later TDatabase::Close does not call a
  // destroyed object.
  UnPrepare();
  sql_->OnChange = nullptr;
  master_link_.reset();
}

std::string TQuery::Text() const {
  return sql_->Text();
}

// Joins the lines once after each change. It also refreshes comment_only_, so call it before
// reading that flag. The reference holds until the SQL changes.
const std::string& TQuery::CachedText() const {
  if (!text_valid_) {
    text_ = sql_->Text();
    comment_only_ = IsCommentOnly(text_);
    text_valid_ = true;
  }
  return text_;
}

// The text is marked stale first, so that the parameters are parsed from the new lines. With
// ParamCheck off they stay as they are.
void TQuery::QueryChanged() {
  text_valid_ = false;
  Close();
  UnPrepare();
  if (ParamCheck) data_detail::ReparseParams(*params_, CachedText());
}

TDataSource* TQuery::DataSource() const {
  return master_link_ ? master_link_->DataSource() : nullptr;
}

void TQuery::SetDataSource(TDataSource* ds) {
  if (ds && ds->DataSet() == this) Error("Circular datalinks are not allowed");
  if (!master_link_) master_link_ = std::make_unique<MasterLink>(this);
  master_link_->SetDataSource(ds);
}

// Reopening makes InternalOpen bind the master's new values. Controls are disabled meanwhile so
// they do not show the closed state, and both ways out must enable them again to keep the calls
// paired.
void TQuery::MasterChanged() {
  TDataSource* src = DataSource();
  if (!src || !src->DataSet() || !src->DataSet()->Active()) return;
  DisableControls();
  try {
    Close();
    Open();
  } catch (...) {
    EnableControls();
    throw;
  }
  EnableControls();
}

sql::Statement& TQuery::PreparedStatement(TDatabase* db) {
  // The database pointer alone would not do, since it stays the same across a reconnect: a
  // statement stamped 1 is stale after a disconnect (2) and a connect (3). The text needs no test,
  // because QueryChanged drops the statement.
  if (stmt_ && stmt_db_ == db && stmt_generation_ == db->Generation()) return *stmt_;
  UnPrepare();
  stmt_ = db->Handle()->Prepare(CachedText());
  binder_->Reset(*stmt_);
  stmt_db_ = db;
  stmt_generation_ = db->Generation();
  // Registered last, so a failed Prepare leaves neither a statement nor an entry in the database's
  // list.
  db->RegisterPrepared(this);
  return *stmt_;
}

void TQuery::Prepare() {
  TDatabase* db = OpenedDatabase();
  PreparedStatement(db);
}

void TQuery::UnPrepare() {
  if (stmt_db_) stmt_db_->UnregisterPrepared(this);
  stmt_.reset();
  stmt_db_ = nullptr;
  stmt_generation_ = -1;
}

bool TQuery::Prepared() const {
  return stmt_ != nullptr;
}

void TQuery::BindParams(sql::Statement& st) {
  binder_->Bind(st, *params_);
}

void TQuery::ReadOutParams(sql::Statement& st) {
  data_detail::ReadOutParams(st, *params_);
}

void TQuery::ExecSQL() {
  CheckInactive();
  const std::string& text = CachedText();
  if (comment_only_ && Trim(text).empty()) Error("No SQL statement available");
  TDatabase* db = OpenedDatabase();
  // A text of comments alone still connects the database, then reports 0 rows without running
  // anything.
  if (comment_only_) {
    rows_affected_ = 0;
    return;
  }
  sql::Statement& st = PreparedStatement(db);
  BindParams(st);
  st.Execute();
  rows_affected_ = st.RowsAffected();
  if (params_->HasOutput()) ReadOutParams(st);  // none for the statements of updates
}

bool TQuery::CanModify() const {
  return Active() && (CachedUpdates() || UpdateObject() != nullptr || request_live_);
}

void TQuery::InternalOpen() {
  // The text as last changed, neither joined again nor copied at every open.
  const std::string& text = CachedText();
  // Also true for an empty text. The cast keeps bytes from 0x80 up from being negative and so
  // counting as blanks.
  if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; }))
    Error("No SQL statement available");
  TDatabase* db = OpenedDatabase();
  open_db_ = db;
  // Registered before the statement runs, so that closing the database also closes this dataset.
  db->RegisterDataSet(this);
  if (TDataSource* src = DataSource(); src && src->DataSet() && src->DataSet()->Active()) {
    TDataSet* master = src->DataSet();
    for (int i = 0; i < params_->Count(); ++i) {
      TParam* p = params_->Items(i);
      // A parameter the caller has set keeps its value; only the others follow the master row.
      if (p->Bound()) continue;
      if (TField* f = master->FindField(p->Name())) {
        p->AssignField(f);
        // The value came from the master and not from the caller. Left marked as bound, it would
        // be skipped at the next open, and the detail would stay on this master record.
        p->SetBound(false);
      }
    }
  }
  sql::Statement& st = PreparedStatement(db);
  BindParams(st);
  st.Execute();
  if (!st.IsQuery()) Error("Error creating cursor handle");
  // Fields made first convert each row as it is read; else the rows tell the types. The
  // columns of an earlier open made from the server's list need no second look.
  const bool kept = KeptServerColumns(st);
  const bool fieldsFirst = kept || data_detail::ColumnsFromServer(st);
  if (fieldsFirst) SetColumns(ServerColumns(st, kept));
  ReadRows(static_cast<size_t>(st.ColumnCount()), fieldsFirst, st);
  if (!fieldsFirst) SetColumns(data_detail::ResultColumns<Column>(st, Records(), QueryFieldType));
}

// server_columns_ outlives a close and a change of the SQL, so this comparison is what keeps
// columns_made_ from serving a different select. One difference, such as a size of 20 against 30,
// makes ServerColumns build the list again.
bool TQuery::KeptServerColumns(const sql::Statement& st) const {
  const auto same = [](const sql::ColumnInfo& a, const sql::ColumnInfo& b) {
    return a.Type == b.Type && a.Size == b.Size && a.Precision == b.Precision && a.Name == b.Name;
  };
  const size_t n = static_cast<size_t>(st.ColumnCount());
  bool kept = server_columns_.size() == n;
  for (size_t c = 0; kept && c < n; ++c) kept = same(server_columns_[c], st.Column(static_cast<int>(c)));
  return kept;
}

const std::vector<TDataSet::Column>& TQuery::ServerColumns(sql::Statement& st, bool kept) {
  // With every type and size from the server the list depends on nothing else.
  const size_t n = static_cast<size_t>(st.ColumnCount());
  if (!kept) {
    // No rows are passed, as none have been read yet. columns_made_ and server_columns_ describe
    // the same open and must be replaced together.
    columns_made_ = data_detail::ResultColumns<Column>(st, {}, QueryFieldType);
    server_columns_.clear();
    for (size_t c = 0; c < n; ++c) server_columns_.push_back(st.Column(static_cast<int>(c)));
  }
  return columns_made_;
}

// The prepared statement is kept, so a reopen with the same text and connection only binds and
// executes.
void TQuery::InternalClose() {
  TDBDataSet::InternalClose();
}

// ---------------------------------------------------------------- TUpdateSQL

TUpdateSQL::TUpdateSQL(TComponent* owner) : TComponent(owner) {
  for (int k = 0; k < 3; ++k) {
    sql_[k] = std::make_unique<TStringList>();
    // Only marks the text as stale; reading and parsing wait until the statement is next needed.
    sql_[k]->OnChange = [this, k](TObject*) { prepared_[k].valid = false; };
  }
}

TUpdateSQL::~TUpdateSQL() {
  // Detaching calls back into this object, so it comes before anything is torn down.
  if (dataset_ && dataset_->UpdateObject() == this) dataset_->SetUpdateObject(nullptr);
  dataset_ = nullptr;
  for (auto& s : sql_) s->OnChange = nullptr;
  // The queries made in SyncQuery are owned components, destroyed here while the other members
  // still exist.
  DestroyComponents();
}

void TUpdateSQL::ReadText(TUpdateKind kind) {
  Prepared& p = prepared_[kind];
  // Starts from a blank record, so bindings and the parsed write target of the former text go with
  // it.
  p = Prepared();
  p.text = sql_[kind]->Text();
  p.commentOnly = IsCommentOnly(p.text);
  p.block = IsBlock(p.text);
  p.valid = true;
}

TQuery* TUpdateSQL::Query(TUpdateKind kind) {
  // Every row applied asks: with the database and both texts as they were, nothing to do.
  TQuery* q = queries_[kind];
  const Synced& synced = synced_[kind];
  // Both change counts are needed: one catches new text in this object, the other a direct edit of
  // the query's own SQL.
  if (q && (!dataset_ || q->DatabaseName() == dataset_->DatabaseName()) && synced.valid &&
      synced.text == sql_[kind]->ChangeCount() && synced.query == q->SQL()->ChangeCount())
    return q;
  return SyncQuery(kind);
}

TQuery* TUpdateSQL::SyncQuery(TUpdateKind kind) {
  TQuery*& q = queries_[kind];
  Synced& synced = synced_[kind];
  if (!q) {
    q = new TQuery(this);
    synced.valid = false;
  }
  if (dataset_ && q->DatabaseName() != dataset_->DatabaseName() &&
      !data_detail::SameName(q->DatabaseName(), dataset_->DatabaseName())) {
    // The statement belongs to the former database and has to go before the name changes.
    q->UnPrepare();
    q->SetDatabaseName(dataset_->DatabaseName());
  }
  // The lines are compared only after either text changed.
  const TStringList& text = *sql_[kind];
  if (!synced.valid || synced.text != text.ChangeCount() || synced.query != q->SQL()->ChangeCount()) {
    // Assign triggers the query's change event, which closes it, drops its statement and parses
    // the parameters again, so equal lines are not assigned.
    if (q->SQL()->Lines() != text.Lines()) {
      q->SQL()->Assign(text);
      // Bindings address parameters by position, which new text may shift.
      prepared_[kind].bindings.clear();
      prepared_[kind].dataset = nullptr;
    }
    // The counts are read after Assign, which raises the query's own. If it went from 2 to 3,
    // storing 2 would bring every later row back here.
    synced = {text.ChangeCount(), q->SQL()->ChangeCount(), true};
  }
  return q;
}

// Binds without running: the caller may adjust parameters before calling ExecSQL, which binds no
// fields itself.
void TUpdateSQL::SetParams(TUpdateKind kind) {
  if (!dataset_) throw EDatabaseError(Prefixed(this, "No dataset for the update object"));
  TQuery* q = Query(kind);
  BindRow(*q, Statement(kind));
}

// The bindings hold only while the dataset, its field list and the parameter list with its layout
// are the ones they were found for; otherwise a field pointer or position could be stale. The
// dataset must be set, as both callers check.
void TUpdateSQL::BindRow(TQuery& q, Prepared& st) {
  TParams* ps = q.Params();
  // Which field each parameter takes, found by name once for the rows applied.
  if (st.dataset != dataset_ || st.fieldsVersion != dataset_->FieldsVersion() || st.params != ps ||
      st.paramsLayout != ps->Layout())
    FindBindings(st, *ps);
  Variant scratch;
  for (const Prepared::Binding& b : st.bindings) {
    TParam* p = ps->Items(b.param);
    if (b.old) {
      p->AssignFieldValue(b.field, b.field->OldValue());
      continue;
    }
    const Variant& v = b.field->CurrentValue(scratch);  // the new value, where the row keeps it
    // Empty means the edit gave the field no value, so the value read is bound. Null is a value of
    // its own and is written as Null.
    if (v.IsEmpty())
      p->AssignFieldValue(b.field, b.field->OldValue());
    else
      p->AssignFieldValue(b.field, v);  // not copied on the way
  }
}

// OLD_ID binds the old value of field ID. The bare name OLD_ has nothing after the prefix and is
// looked up as an ordinary field. A parameter without a matching field gets no binding and keeps
// the value it has.
void TUpdateSQL::FindBindings(Prepared& st, const TParams& ps) {
  st.bindings.clear();
  for (int i = 0; i < ps.Count(); ++i) {
    const std::string& name = ps.Items(i)->Name();
    bool old = name.size() > 4 && SameText(name.substr(0, 4), "OLD_");
    if (TField* f = dataset_->FindField(old ? name.substr(4) : name)) st.bindings.push_back({i, f, old});
  }
  st.dataset = dataset_;
  st.fieldsVersion = dataset_->FieldsVersion();
  st.params = &ps;
  st.paramsLayout = ps.Layout();
}

void TUpdateSQL::ExecSQL(TUpdateKind kind) {
  const Prepared& st = Statement(kind);
  if (st.commentOnly) return;
  Run(kind, st, *Query(kind));
}

void TUpdateSQL::Apply(TUpdateKind kind) {
  // Every row applied comes here: the query and the statement's facts are found once.
  if (!dataset_) throw EDatabaseError(Prefixed(this, "No dataset for the update object"));
  // Query comes before BindRow because SyncQuery may replace the text and clear the bindings,
  // which BindRow then finds again.
  TQuery* q = Query(kind);
  Prepared& st = Statement(kind);
  BindRow(*q, st);
  if (!st.commentOnly) Run(kind, st, *q);
}

// A block decides for itself what it writes, so neither the comparison nor the row count applies
// to it. Any other statement must touch exactly one row: 0 means the row was not found, 2 that the
// condition was too wide, and both raise. Under ApplyUpdates the error undoes the rows of a
// transaction opened there.
void TUpdateSQL::Run(TUpdateKind kind, const Prepared& st, TQuery& q) {
  const bool block = st.block;
  if (kind != ukInsert && !block) CheckRowAsRead(kind, q);
  q.ExecSQL();
  if (!block && q.RowsAffected() != 1) throw EDatabaseError("Update failed");
}

// Builds a guard from the statement's own table and condition, with callbacks that supply the
// values read and the values to write, and has the stored row checked against it before the
// statement runs.
void TUpdateSQL::CheckRowAsRead(TUpdateKind kind, TQuery& q) {
  TDBDataSet* ds = dataset_;
  if (!ds || !ds->Active()) return;
  auto parsed = [this](TUpdateKind k) -> const data_detail::WriteTarget& {
    Prepared& p = Statement(k);
    // Parsed once for each text: ReadText resets the record, and the target with it.
    if (!p.target) p.target = std::make_shared<data_detail::WriteTarget>(data_detail::ParseWriteTarget(p.text));
    return *p.target;
  };
  const data_detail::WriteTarget& target = parsed(kind);
  if (target.table.empty()) return;
  data_detail::RowGuard g;
  g.table = target.table;
  g.where = target.where;
  const TParams* params = q.Params();
  // Bound by name, since positions differ: in UPDATE T SET A = :A WHERE ID = :OLD_ID the last
  // parameter is second in the statement but first in the condition.
  g.bind = [params](sql::Statement& s) { data_detail::BindByName(s, *params); };
  std::vector<std::string> computed;
  // A computed column may carry the name of a table column without holding its stored value, so it
  // must not be compared.
  if (auto* query = dynamic_cast<TQuery*>(ds)) computed = data_detail::ComputedColumns(query->Text());
  auto dataField = [&](const std::string& name) -> TField* {
    TField* f = ds->FindField(name);
    if (!f || f->FieldKind() != fkData) return nullptr;
    for (const std::string& c : computed)
      if (SameText(c, f->FieldName())) return nullptr;
    return f;
  };
  // A column takes the field its new value is bound from (SET COL = :FIELD), else the
  // field of its name; one written from neither is not compared. A delete compares what
  // the modify statement writes (none when it is empty, a block or a comment): other
  // columns may hold edits that were never saved, and another user's change of them
  // loses nothing of this window's.
  const auto& sets = kind == ukDelete ? parsed(ukModify).sets : target.sets;
  std::vector<std::pair<std::string, TField*>> written;
  for (const auto& [column, value] : sets) {
    std::string bind = data_detail::SoleBind(value);
    TField* f = nullptr;
    // An :OLD_ parameter carries no new value, so such a column falls back to the field of its own
    // name.
    if (!bind.empty() && !(bind.size() > 4 && SameText(bind.substr(0, 4), "OLD_"))) f = dataField(bind);
    if (!f) f = dataField(data_detail::ColumnPart(column));
    if (!f) continue;
    written.emplace_back(data_detail::ColumnPart(column), f);
    g.columns.push_back(column);
  }
  // A modify without comparable columns goes unchecked. A delete carries on with an empty list,
  // since whether the row is still there matters.
  if (kind == ukModify && written.empty()) return;
  auto writtenField = [&](const std::string& column) -> TField* {
    for (const auto& [name, field] : written)
      if (SameText(name, data_detail::ColumnPart(column))) return field;
    return nullptr;
  };
  // a row posted here holds what its insert wrote: only that it is still there counts
  const bool made = ds->RowMadeHere();
  // Returning false tells the guard there is no value to compare. The callbacks refer to locals of
  // this method, so the guard must not outlive the call.
  g.asRead = [&](const std::string& column, Variant& value) {
    TField* f = made ? nullptr : writtenField(column);
    if (f) value = f->OldValue();
    return f != nullptr;
  };
  // Set for a modify only, as a delete has no new values.
  if (kind == ukModify)
    g.toWrite = [&](const std::string& column, Variant& value) {
      TField* f = writtenField(column);
      if (f) value = f->Value();
      return f != nullptr;
    };
  // Looked up by the query's database name, so the check runs on the connection the statement will
  // use and sees the same transaction.
  TDatabase* db = Session->FindDatabase(q.DatabaseName());
  if (!db) return;  // the statement itself reports it
  db->Open();
  data_detail::CheckRowAsRead(*db->Handle(), g);
}
