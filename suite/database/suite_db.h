#pragma once
// The suite's database: schema files (Oracle DDL, one per schema, in schema/), the
// database packages' routines in C++, and fresh database files for tests and the demo.
#include <memory>
#include <string>
#include <vector>

#include "platform/sql/engine.h"

namespace suite::db {

// Folder of the schema files, and every *.sql file in it sorted by name (the load order).
std::string SchemaDir();
std::vector<std::string> SchemaFiles();

// Runs every schema file on the session: the embedded engine's, or a PostgreSQL server's
// (there the packages' routines and the triggers are the server's own, routines/*.pgsql
// and schema/triggers/*.pgsql). On a server it loads into a database without the suite.
void LoadSchema(sql::Session& session);
// Whether the session's database already holds the suite's tables.
bool HasSchema(sql::Session& session);

// Registers every routine of the suite (all registrars below) on an engine.
void RegisterRoutines(sql::Engine& engine);

// A database file holding the schema and nothing else, as LoadSchema makes it. The build
// makes one (BuiltSchemaFile()) whenever a schema file or the engine changes.
void BuildSchemaFile(const std::string& file);
std::string BuiltSchemaFile();

// Builds a fresh database file in one call: removes what is there, copies the built schema
// file there, registers the routines on the engine, then runs `script` (rows, extra SQL;
// statements separated as sql::SplitScript says). Returns a session of `user` on it, committed.
std::unique_ptr<sql::Session> CreateDatabase(const std::string& file, const std::string& script = "",
                                             const std::string& user = "KORVA",
                                             sql::Engine engine = sql::Engine());

// The same on a new temporary file that is removed (with its journal files) when the
// object goes. Engine() has the suite's routines registered.
class TempDatabase {
 public:
  explicit TempDatabase(const std::string& script = "", const std::string& user = "KORVA");
  ~TempDatabase();
  TempDatabase(const TempDatabase&) = delete;
  TempDatabase& operator=(const TempDatabase&) = delete;
  const std::string& Path() const { return path_; }
  sql::Session& Sess() { return *session_; }
  sql::Engine& GetEngine() { return engine_; }
  std::unique_ptr<sql::Session> Open(const std::string& user = "KORVA") const;
  // Runs a script on Sess() and commits it.
  void Run(const std::string& script);
  // The first value of a query on a session of its own, as text: "<none>" without a
  // row, "<null>" for NULL.
  std::string FirstValue(const std::string& query) const;

 private:
  std::string path_;
  sql::Engine engine_;
  std::unique_ptr<sql::Session> session_;
};

// Removes a database file and its -wal/-shm companions.
void RemoveDatabaseFiles(const std::string& file);

// Static registration: a source file under suite/database/routines/ registers its
// routines with
//   KORVA_SUITE_ROUTINES(RegisterMine) { engine.RegisterFunction(...); }
using Registrar = void (*)(sql::Engine&);
struct RoutineRegistration {
  RoutineRegistration(const char* name, Registrar fn);
};

}  // namespace suite::db

#define KORVA_SUITE_ROUTINES(fname)                                                   \
  static void fname(sql::Engine& engine);                                             \
  static const ::suite::db::RoutineRegistration fname##_registration(#fname, &fname); \
  static void fname([[maybe_unused]] sql::Engine& engine)
