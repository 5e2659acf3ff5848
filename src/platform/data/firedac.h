#pragma once
// The second database-access family: a connection of its own on the same database
// (a sibling of the host's session) and live queries whose update statements are
// generated from the fields' provider flags.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/classes.h"
#include "platform/data/dataset.h"
#include "platform/sql/session.h"

class TFDConnection;
class TFDQuery;

// Connection parameters: DriverID, Database, User_Name, Password and free ones
// ("DEFAULT COMPANY=1"), as name=value lines.
class TFDConnectionDefParams : public TStringList {
  KORVA_CLASS(TFDConnectionDefParams)
 public:
  std::string DriverID() const { return Values("DriverID"); }
  void SetDriverID(const std::string& s) { SetValues("DriverID", s); }
  std::string Database() const { return Values("Database"); }
  void SetDatabase(const std::string& s) { SetValues("Database", s); }
  std::string UserName() const { return Values("User_Name"); }
  void SetUserName(const std::string& s) { SetValues("User_Name", s); }
  std::string Password() const { return Values("Password"); }
  void SetPassword(const std::string& s) { SetValues("Password", s); }
};

using TFDConnectionFactory = std::function<std::unique_ptr<sql::Session>(TFDConnection* conn)>;

class TFDConnection : public TComponent {
  KORVA_CLASS(TFDConnection)
 public:
  explicit TFDConnection(TComponent* owner);
  ~TFDConnection() override;

  const std::string& ConnectionName() const { return connection_name_; }
  void SetConnectionName(const std::string& s) { connection_name_ = s; }
  std::string DriverName() const { return params_->DriverID(); }
  void SetDriverName(const std::string& s) { params_->SetDriverID(s); }
  TFDConnectionDefParams* Params() const { return params_.get(); }
  bool LoginPrompt = false;

  bool Connected() const { return session_ != nullptr; }
  void SetConnected(bool c);
  void Open();   // opens a session of its own, then AfterConnect
  void Close();  // closes its datasets first

  void StartTransaction();
  void Commit();
  void Rollback();
  bool InTransaction() const;
  // Runs one statement; params by position. Returns the rows affected.
  int64_t ExecSQL(const std::string& sql, const std::vector<Variant>& params = {});
  Variant ExecSQLScalar(const std::string& sql, const std::vector<Variant>& params = {});

  TNotifyEvent BeforeConnect, AfterConnect, BeforeDisconnect, AfterDisconnect;

  sql::Session* Session() const { return session_.get(); }
  // How connections open their session. Unset: a sibling of the session attached to
  // the first connected first-family database, opened for User_Name.
  static void SetConnectionFactory(TFDConnectionFactory factory);
  // The connections that exist now, in creation order (for a host that looks on).
  static std::vector<TFDConnection*> Instances();

  // --- machinery ---
  void RegisterDataSet(TFDQuery* q);
  void UnregisterDataSet(TFDQuery* q);
  long Generation() const { return generation_; }

 private:
  std::string connection_name_;
  std::unique_ptr<TFDConnectionDefParams> params_;
  std::unique_ptr<sql::Session> session_;
  std::vector<TFDQuery*> datasets_;
  long generation_ = 0;
};

enum TUpdateMode { upWhereAll, upWhereChanged, upWhereKeyOnly };

struct TFDUpdateOptions {
  std::string UpdateTableName;  // empty: the first table after FROM
  std::string KeyFields;        // "A;B"; used when no field has pfInKey
  TUpdateMode UpdateMode = upWhereKeyOnly;
  bool EnableInsert = true;
  bool EnableUpdate = true;
  bool EnableDelete = true;
  bool ReadOnly = false;
  bool RequestLive = true;
  bool UpdateChangedFields = true;  // UPDATE sets only the changed columns
  bool CheckRequired = true;
};

class TFDQuery : public TDataSet {
  KORVA_CLASS(TFDQuery)
 public:
  explicit TFDQuery(TComponent* owner);
  ~TFDQuery() override;

  TFDConnection* Connection() const { return connection_; }
  void SetConnection(TFDConnection* c);
  TStringList* SQL() const { return sql_.get(); }
  TParams* Params() const { return params_.get(); }
  TParam* ParamByName(const std::string& name) const { return params_->ParamByName(name); }
  TParam* FindParam(const std::string& name) const { return params_->FindParam(name); }
  TFDUpdateOptions UpdateOptions;

  void Open() { TDataSet::Open(); }
  void Open(const std::string& sql);
  void ExecSQL();
  void ExecSQL(const std::string& sql);
  int64_t RowsAffected() const { return rows_affected_; }
  void Prepare();
  void Unprepare();
  bool Prepared() const;

  // Cached updates: ApplyUpdates writes the pending rows (in a transaction of its own
  // when none is open) and returns the number of rows that failed; it stops after
  // maxErrors failures (-1: no limit), and rolls its own transaction back then.
  // Failed rows stay pending; their errors are in LastApplyErrors().
  int ApplyUpdates(int maxErrors = -1);
  void CommitUpdates();  // forgets the change log (writes nothing)
  const std::vector<std::string>& LastApplyErrors() const { return apply_errors_; }
  bool CanModify() const override;

  // --- machinery: the connection rolled back its transaction / went away ---
  void RolledBack() { ForgetApplied(); }
  void ConnectionGone();

  // The statement generated for a kind of update from the fields' provider flags.
  std::string GeneratedSQL(TUpdateKind kind) const;

 protected:
  void InternalOpen() override;
  void InternalClose() override;
  void InternalApplyRow(TUpdateKind kind) override;
  bool WritesThrough() const override { return !CachedUpdates(); }

 private:
  void QueryChanged();
  sql::Statement& PreparedStatement();
  void BindParams(sql::Statement& st);
  std::string UpdateTable() const;
  std::unique_ptr<TStringList> sql_;
  std::unique_ptr<TParams> params_;
  TFDConnection* connection_ = nullptr;
  std::unique_ptr<sql::Statement> stmt_;
  long stmt_generation_ = -1;
  // Update statements prepared during one ApplyUpdates, by text (rows of one kind
  // usually share one).
  std::map<std::string, std::unique_ptr<sql::Statement>> update_stmts_;
  bool applying_ = false;
  int64_t rows_affected_ = 0;
  std::vector<std::string> apply_errors_;
};
