#pragma once
// Internals of the embedded engine shared by its source files.
#include <sqlite3.h>

#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/sql/ast.h"
#include "platform/sql/engine.h"
#include "platform/sql/plsql.h"
#include "platform/sql/translator.h"

namespace sql {

class EngineCore {
 public:
  mutable std::mutex mu;
  std::map<std::string, Routine> routines;  // by upper-case dotted name
  std::function<TDateTime()> clock;
  int busyTimeoutMs = 2000;
  const Routine* Find(const std::string& dotted) const;
};

// One compiled statement text: the tree and, for SQL, its translation.
struct Compiled {
  ast::StatementP tree;
  Translation tr;
  std::vector<std::string> params;  // distinct bind names, text order
  std::vector<std::string> upperParams;
  std::vector<int> slotParam;  // per translation slot: index into params, -1 for others
};

class EngineSessionImpl : public EngineSession, public BlockHost {
 public:
  EngineSessionImpl(std::shared_ptr<EngineCore> core, const std::string& file, const std::string& user);
  ~EngineSessionImpl() override;

  // Session
  std::unique_ptr<Statement> Prepare(const std::string& oracleText) override;
  void StartTransaction() override;
  void Commit() override;
  void Rollback() override;
  bool InTransaction() const override;
  std::string UserName() const override { return user_; }
  const void* EngineId() const override { return core_.get(); }
  std::unique_ptr<Session> OpenSibling(const std::string& user) const override;

  // EngineSession
  Engine GetEngine() const override;
  Variant GetState(const std::string& key) const override;
  void SetState(const std::string& key, const Variant& value) override;
  std::string DateFormat() const override { return dateFormat_; }
  void SetDateFormat(const std::string& f) override { dateFormat_ = f; }
  void ExecuteScript(const std::string& script) override;
  std::string Translate(const std::string& oracleText) override;
  void ExecuteNative(const std::string& sqliteText) override {
    FinalizeKept();  // it may change the schema under the kept statements
    Exec(sqliteText);
  }
  int64_t PreparedCount() const override { return prepares_; }

  // TranslateEnv
  const TableMeta* Table(const std::string& folded) override;
  std::string ResolveTable(const std::string& schema, const std::string& name) override;
  const Routine* FindRoutine(const std::string& dotted) override { return core_->Find(dotted); }
  std::string User() override { return user_; }

  // BlockHost (plsql.cpp)
  const Dialect& HostDialect() const override { return SqliteDialect(); }
  PlRows RunPiece(PlPiece& piece, const std::vector<Variant>& values, long limit, bool writes) override;
  void CallRoutine(const Routine& r, std::vector<Variant>& args) override;

  // For the SQL functions and the block runner
  sqlite3* Db() const { return db_; }
  char DecimalChar() const { return decimal_; }
  char GroupChar() const { return group_; }
  void SetNumericChars(char d, char g) {
    decimal_ = d;
    group_ = g;
  }
  TDateTime TextToDate(const std::string& text) const override;
  int64_t NextVal(const std::string& seq);
  int64_t CurrVal(const std::string& seq);
  Variant CallFunction(const std::string& name, std::vector<Variant>& args);
  void CallProcedure(const Routine& r, std::vector<Variant>& args);
  TDateTime SysDate() const override;
  std::shared_ptr<Compiled> Compile(const std::string& text);
  std::shared_ptr<PlProgram> CompileBlock(const std::string& text, const std::shared_ptr<Compiled>& c);
  // Runs raw SQLite text (catalog upkeep, transaction control).
  void Exec(const std::string& sqliteText);
  // Turns a SQLite failure into the Oracle error.
  [[noreturn]] void Fail(int rc, const Translation* tr) const;
  // Forgets the catalog and every translation and prepared statement built on it.
  void InvalidateCatalog();
  // Kept sub-query values of one execution of a statement (see the translator's Kept).
  int64_t NewExecution() { return ++executions_; }
  sqlite3_value* KeptValue(int64_t execution, const std::string& key) const;
  void KeepValue(int64_t execution, const std::string& key, sqlite3_value* value);
  void DropKeptValues(int64_t execution);
  // A statement prepared for the translated text: a kept one when there is one, else new
  // (nullptr with SQLite's error pending when the text does not prepare).
  sqlite3_stmt* TakePrepared(const std::string& sqliteText);
  // A closed statement's, reset, kept for the next open of its text; the least recently
  // kept goes when too many are kept.
  void KeepPrepared(const std::string& sqliteText, sqlite3_stmt* st);
  // Expires when the session ends: a statement left over then only finalizes its own.
  std::weak_ptr<const int> Life() const { return life_; }
  // Before a statement that writes (or locks rows): inside a transaction, the write
  // transaction starts here as an immediate one, waiting for another writer up to the busy
  // timeout (not at all with NOWAIT). Reads before it saw the latest committed data.
  void BeginWrite(bool nowait = false);
  // Blocks: the transaction a block began at its first write is the block's own.
  int EnterBlock() { return ++blockDepth_; }
  void LeaveBlock() { --blockDepth_; }
  bool WantsTransaction() const { return txOpen_; }
  bool Writing() const { return db_ && !sqlite3_get_autocommit(db_); }
  // Sequence values are outside transactions: whatever a rollback undid is taken again.
  void RestoreSequences();

 private:
  std::shared_ptr<EngineCore> core_;
  std::string file_, user_;
  sqlite3* db_ = nullptr;
  std::map<std::string, Variant> state_;
  std::map<std::string, int64_t> currval_;
  std::string dateFormat_ = "DD/MM/RRRR";
  char decimal_ = '.', group_ = ',';
  std::map<std::string, std::unique_ptr<TableMeta>> tables_;  // folded name -> meta (null = absent)
  std::vector<std::string> tableNames_;
  std::set<std::string> tempNames_;  // the connection's own temporary tables
  bool tablesLoaded_ = false;
  std::unordered_map<std::string, std::shared_ptr<Compiled>> cache_;
  std::unordered_map<std::string, std::shared_ptr<PlProgram>> blocks_;
  // Kept statements, most recently kept first, and where each text's are in that list.
  using Kept = std::list<std::pair<std::string, sqlite3_stmt*>>;
  Kept kept_;
  std::unordered_multimap<std::string, Kept::iterator> keptByText_;
  int64_t prepares_ = 0;
  std::shared_ptr<const int> life_ = std::make_shared<const int>(0);
  int64_t executions_ = 0;
  std::unordered_map<int64_t, std::unordered_map<std::string, sqlite3_value*>> keptValues_;
  static constexpr size_t kMaxKeptValues = 4096;  // per execution
  void FinalizeKept();
  void LoadTableNames();
  void MakeTemporaryTables();
  bool txOpen_ = false;  // StartTransaction called, not yet ended
  int blockDepth_ = 0;
  std::map<std::string, int64_t> taken_;  // sequence values taken inside the write transaction
  sqlite3* seqDb_ = nullptr;              // takes sequence values outside it
  sqlite3* OpenConnection(const std::string& file);
};

// Binds a Variant to a SQLite parameter as Oracle would see it.
void BindVariant(sqlite3_stmt* st, int index, const Variant& v);
// The same after Oracle's implicit conversion to the type the statement wants there (and
// the rounding to the slot's scale). A text is copied unless text is SQLITE_STATIC: then
// the value must outlive every step of the statement until it is bound again.
void BindAs(sqlite3_stmt* st, int index, const Variant& v, const BindSlot& slot, const EngineSessionImpl& s,
            sqlite3_destructor_type text = SQLITE_TRANSIENT);
// Reads a SQLite value with the type the column should have.
Variant ReadValue(sqlite3_stmt* st, int col, DataType type);

// Runs a compiled block with the statement's binds, as one statement of the session's
// transaction (plsql.cpp).
void RunBlock(EngineSessionImpl& s, PlProgram& prog, std::map<std::string, Variant>& binds);

}  // namespace sql
