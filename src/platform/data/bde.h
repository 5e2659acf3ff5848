#pragma once
// The first database-access family: sessions, databases named by alias, queries with
// cached updates and update objects.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/classes.h"
#include "platform/data/dataset.h"
#include "platform/sql/session.h"

class TDatabase;
namespace data_detail {
class ParamBinder;
struct WriteTarget;
}
class TDBDataSet;
class TQuery;
class TUpdateSQL;

// The databases of the process, found by name in any letter case.
class TSession : public TComponent {
  KORVA_CLASS(TSession)
 public:
  explicit TSession(TComponent* owner);
  ~TSession() override;
  const std::string& SessionName() const { return session_name_; }
  void SetSessionName(const std::string& s) { session_name_ = s; }
  int DatabaseCount() const { return static_cast<int>(databases_.size()); }
  TDatabase* Databases(int index) const { return databases_.at(static_cast<size_t>(index)); }
  TDatabase* FindDatabase(const std::string& name) const;
  // EDatabaseError "Database 'X' not found" when no database has that name.
  TDatabase* OpenDatabase(const std::string& name);
  void CloseDatabase(TDatabase* db) { (void)db; }
  void GetDatabaseNames(TStringList& list) const;
  // The engine this session's databases work on: that of a connected database, or
  // none when no database is connected (then any engine's handle is taken).
  const void* EngineId() const;
  // Pins the engine (the host's); nullptr goes back to following connected databases.
  void SetEngineId(const void* id) { engine_id_ = id; }

  // --- machinery ---
  void AddDatabase(TDatabase* db);
  void RemoveDatabase(TDatabase* db);
  // Grows whenever a database is added, removed or renamed: a name found stays found till then.
  uint64_t NamesVersion() const { return names_version_; }
  void DatabaseRenamed() { ++names_version_; }

 private:
  std::string session_name_ = "Default";
  std::vector<TDatabase*> databases_;
  const void* engine_id_ = nullptr;
  uint64_t names_version_ = 1;
};

// The default session (the original's global Session).
extern TSession* const Session;

using TConnectionFactory = std::function<std::unique_ptr<sql::Session>(TDatabase* db)>;

class TDatabase : public TComponent {
  KORVA_CLASS(TDatabase)
 public:
  explicit TDatabase(TComponent* owner);
  ~TDatabase() override;

  const std::string& DatabaseName() const { return database_name_; }
  void SetDatabaseName(const std::string& name);  // only while closed
  const std::string& DriverName() const { return driver_name_; }
  void SetDriverName(const std::string& s) { driver_name_ = s; }
  const std::string& AliasName() const { return alias_name_; }
  void SetAliasName(const std::string& s) { alias_name_ = s; }
  const std::string& SessionName() const { return session_name_; }
  void SetSessionName(const std::string& s) { session_name_ = s; }
  bool LoginPrompt = false;
  bool KeepConnection = true;

  // name=value lines; changing them while connected raises
  // "Cannot perform this operation on an open database".
  TStringList* Params() const { return params_.get(); }

  bool Connected() const { return session_ != nullptr; }
  void SetConnected(bool c);
  void Open();   // connects by itself (through the connection factory) unless attached
  void Close();  // closes every dataset open on it first
  void CloseDataSets();

  // The server session it works on. Attaching a host's session makes it connected
  // without running AfterConnect; nullptr detaches (closing its datasets).
  sql::Session* Handle() const { return session_; }
  void SetHandle(sql::Session* session);
  bool OwnsHandle() const { return owned_session_ != nullptr; }

  void StartTransaction();  // EDatabaseError when one is already open
  void Commit();            // nothing when no transaction is open
  void Rollback();
  // Asks the server: a COMMIT run inside a block ends the transaction.
  bool InTransaction() const;
  bool IsSQLBased() const { return true; }
  // Runs one statement with parameter values by position; returns the rows affected.
  int64_t Execute(const std::string& sql, const std::vector<Variant>& params = {});

  int DataSetCount() const { return static_cast<int>(datasets_.size()); }
  TDBDataSet* DataSets(int index) const { return datasets_.at(static_cast<size_t>(index)); }

  TNotifyEvent BeforeConnect, AfterConnect, BeforeDisconnect, AfterDisconnect;

  // How a database that is not attached connects by itself (set by the host or tests).
  static void SetConnectionFactory(TConnectionFactory factory);

  // --- machinery ---
  void RegisterDataSet(TDBDataSet* ds);
  void UnregisterDataSet(TDBDataSet* ds);
  // Queries holding a statement prepared on this database's session.
  void RegisterPrepared(TQuery* q);
  void UnregisterPrepared(TQuery* q);
  // Changes on every connect and disconnect; prepared statements of another
  // generation are stale.
  long Generation() const { return generation_; }

 private:
  void ParamsChanging();
  std::string database_name_;
  std::string driver_name_ = "ORACLE";
  std::string alias_name_;
  std::string session_name_ = "Default";
  std::unique_ptr<TStringList> params_;
  sql::Session* session_ = nullptr;
  std::unique_ptr<sql::Session> owned_session_;
  std::vector<TDBDataSet*> datasets_;
  std::vector<TQuery*> prepared_;
  long generation_ = 0;
};

// Base of the first family's datasets: a database by name and cached updates.
class TDBDataSet : public TDataSet {
  KORVA_CLASS(TDBDataSet)
 public:
  explicit TDBDataSet(TComponent* owner);
  ~TDBDataSet() override;
  const std::string& DatabaseName() const { return database_name_; }
  void SetDatabaseName(const std::string& name);
  // The database of that name in the session (nullptr when none).
  TDatabase* Database() const;
  const std::string& SessionName() const { return session_name_; }
  void SetSessionName(const std::string& s) { session_name_ = s; }

  void SetCachedUpdates(bool v) override;
  TUpdateSQL* UpdateObject() const { return update_object_; }
  void SetUpdateObject(TUpdateSQL* u);
  // Runs the update statements of the pending rows inside the open transaction (one
  // of its own when none is open, so a failure writes nothing).
  void ApplyUpdates();
  // Ends the pending state; rows not applied before are written now.
  void CommitUpdates();
  void Notification(TComponent* component, bool removing) override;
  // --- machinery: the database rolled back its transaction ---
  void RolledBack() { ForgetApplied(); }

 protected:
  TDatabase* OpenedDatabase();  // finds and connects the database; EDatabaseError
  void InternalApplyRow(TUpdateKind kind) override;
  bool WritesThrough() const override { return !CachedUpdates(); }
  void InternalClose() override;
  TDatabase* open_db_ = nullptr;

 private:
  std::string database_name_;
  // Database() as last found, while the session's NamesVersion() is found_version_ (0: never).
  mutable TDatabase* found_db_ = nullptr;
  mutable uint64_t found_version_ = 0;
  std::string session_name_ = "Default";
  TUpdateSQL* update_object_ = nullptr;
};

class TQuery : public TDBDataSet {
  KORVA_CLASS(TQuery)
 public:
  explicit TQuery(TComponent* owner);
  ~TQuery() override;

  // Editing the lines closes the query and re-reads its parameters (values of
  // parameters that keep their name are kept).
  TStringList* SQL() const { return sql_.get(); }
  std::string Text() const;
  TParams* Params() const { return params_.get(); }
  TParam* ParamByName(const std::string& name) const { return params_->ParamByName(name); }
  int ParamCount() const { return params_->Count(); }
  bool ParamCheck = true;

  // Master: its fields fill same-named parameters not set by code; the query reopens
  // when the master moves to another record.
  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* ds);

  void Prepare();
  void UnPrepare();
  bool Prepared() const;
  void ExecSQL();  // a statement that is only a comment does nothing
  int64_t RowsAffected() const { return rows_affected_; }
  bool RequestLive() const { return request_live_; }
  void SetRequestLive(bool v) { request_live_ = v; }
  bool UniDirectional = false;
  bool CanModify() const override;

  // --- machinery: a master's record changed ---
  void MasterChanged();

 protected:
  void InternalOpen() override;
  void InternalClose() override;

 private:
  class MasterLink;
  void QueryChanged();
  void BindParams(sql::Statement& st);
  void ReadOutParams(sql::Statement& st);
  sql::Statement& PreparedStatement(TDatabase* db);
  // Whether the server reports the columns of the last open made from its own list.
  bool KeptServerColumns(const sql::Statement& st) const;
  const std::vector<Column>& ServerColumns(sql::Statement& st, bool kept);
  std::unique_ptr<TStringList> sql_;
  std::unique_ptr<TParams> params_;
  std::unique_ptr<MasterLink> master_link_;
  std::unique_ptr<sql::Statement> stmt_;
  std::unique_ptr<data_detail::ParamBinder> binder_;
  long stmt_generation_ = -1;
  TDatabase* stmt_db_ = nullptr;
  // The column list last made of the server's columns, and what they were: a reopen that
  // gets the same ones takes it again instead of naming and typing them anew.
  std::vector<sql::ColumnInfo> server_columns_;
  std::vector<Column> columns_made_;
  // The text as last changed, and whether it is only blanks and comments.
  mutable std::string text_;
  mutable bool text_valid_ = false, comment_only_ = false;
  const std::string& CachedText() const;
  int64_t rows_affected_ = 0;
  bool request_live_ = false;
};

// Update object of a cached-update query: its statements bind the new value of a
// column as :COL and the value read as :OLD_COL.
class TUpdateSQL : public TComponent {
  KORVA_CLASS(TUpdateSQL)
 public:
  explicit TUpdateSQL(TComponent* owner);
  ~TUpdateSQL() override;
  TStringList* ModifySQL() const { return sql_[ukModify].get(); }
  TStringList* InsertSQL() const { return sql_[ukInsert].get(); }
  TStringList* DeleteSQL() const { return sql_[ukDelete].get(); }
  TStringList* SQL(TUpdateKind kind) const { return sql_[kind].get(); }
  TDBDataSet* DataSet() const { return dataset_; }
  void SetDataSet(TDBDataSet* ds) { dataset_ = ds; }
  // The query that runs one kind of statement (made on first use).
  TQuery* Query(TUpdateKind kind);
  void SetParams(TUpdateKind kind);
  // Runs the statement; a statement that is empty or only a comment does nothing.
  // A statement that is not a block must touch exactly one row ("Update failed").
  void ExecSQL(TUpdateKind kind);
  void Apply(TUpdateKind kind);  // SetParams, then ExecSQL

 private:
  // What an update statement needs, found once and kept while its text and the
  // dataset's fields stay the same.
  struct Prepared {
    bool valid = false;
    std::string text;
    bool commentOnly = false, block = false;
    const TDBDataSet* dataset = nullptr;
    long fieldsVersion = -1;
    const TParams* params = nullptr;  // the query's parameters as resolved
    uint64_t paramsLayout = 0;
    struct Binding {
      int param;
      TField* field;
      bool old;  // :OLD_COL
    };
    std::vector<Binding> bindings;
    std::shared_ptr<const data_detail::WriteTarget> target;  // the table and row it writes
  };
  Prepared& Statement(TUpdateKind kind) {
    Prepared& p = prepared_[kind];
    if (!p.valid) ReadText(kind);
    return p;
  }
  void ReadText(TUpdateKind kind);      // the text's facts, after it changed
  TQuery* SyncQuery(TUpdateKind kind);  // Query after the database name or a text changed
  // Which field each of the query's parameters takes, found by name.
  void FindBindings(Prepared& st, const TParams& ps);
  // SetParams and the run of ExecSQL, for a query and statement found once for the row.
  void BindRow(TQuery& q, Prepared& st);
  void Run(TUpdateKind kind, const Prepared& st, TQuery& q);
  // The row still holds what the dataset read (else EDatabaseError).
  void CheckRowAsRead(TUpdateKind kind, TQuery& q);
  std::unique_ptr<TStringList> sql_[3];
  TQuery* queries_[3] = {nullptr, nullptr, nullptr};
  // The ChangeCount() of each text and of its query's text when the two were last the same.
  struct Synced {
    uint64_t text = 0, query = 0;
    bool valid = false;
  };
  Synced synced_[3];
  Prepared prepared_[3];
  TDBDataSet* dataset_ = nullptr;
};
