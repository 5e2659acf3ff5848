#include "suite/database/suite_db.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/core/sysutils.h"
#include "platform/sql/pg_session.h"

namespace suite::db {

namespace {

struct Registry {
  std::mutex mu;
  std::vector<std::pair<std::string, Registrar>> list;
};
Registry& Regs() {
  static Registry r;
  return r;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw sql::OracleError(20000, "schema file not readable: " + path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

RoutineRegistration::RoutineRegistration(const char* name, Registrar fn) {
  std::lock_guard<std::mutex> lock(Regs().mu);
  Regs().list.emplace_back(name, fn);
}

std::string SchemaDir() {
  std::string env = GetEnvironmentVariable("KORVA_SCHEMA_DIR");
  return env.empty() ? std::string(KORVA_SUITE_SCHEMA_DIR) : env;
}

std::vector<std::string> SchemaFiles() {
  std::vector<std::string> out;
  for (auto& e : std::filesystem::directory_iterator(SchemaDir()))
    if (e.is_regular_file() && e.path().extension() == ".sql") out.push_back(e.path().string());
  std::sort(out.begin(), out.end());
  return out;
}

namespace {

// The files of a folder with that extension, in name order.
std::vector<std::string> FilesOf(const std::filesystem::path& dir, const std::string& ext) {
  std::vector<std::string> out;
  for (auto& e : std::filesystem::directory_iterator(dir))
    if (e.is_regular_file() && e.path().extension() == ext) out.push_back(e.path().string());
  std::sort(out.begin(), out.end());
  return out;
}

// Whether a statement of a schema file makes a view: CREATE [OR REPLACE] VIEW after any
// comment lines.
bool MakesView(const std::string& statement) {
  std::istringstream in(statement);
  std::string words, line;
  while (std::getline(in, line)) {
    std::string t = Trim(line);
    if (t.empty() || t.rfind("--", 0) == 0) continue;
    words += UpperCase(t) + " ";
    if (words.size() > 30) break;
  }
  std::string w;
  for (char c : words)
    if (c != ' ' || (!w.empty() && w.back() != ' ')) w += c;
  return w.rfind("CREATE VIEW ", 0) == 0 || w.rfind("CREATE OR REPLACE VIEW ", 0) == 0;
}

// Runs fn; a failure names the file whose statements it ran.
template <class Fn>
void InFile(const std::string& f, Fn fn) {
  try {
    fn();
  } catch (const sql::OracleError& e) {
    throw sql::OracleError(e.Code, e.Text + " (" + std::filesystem::path(f).filename().string() + ")");
  }
}

}  // namespace

void LoadSchema(sql::Session& session) {
  const std::filesystem::path triggers = std::filesystem::path(SchemaDir()) / "triggers";
  if (auto* pg = sql::AsPostgresSession(&session)) {
    // What the server keeps itself is written in its own language: the packages' routines
    // (routines/*.pgsql, beside their engine's units; first, as views call them) and the
    // triggers. The schema files are the same, through the translator.
    for (auto& f : FilesOf(KORVA_SUITE_ROUTINES_DIR, ".pgsql"))
      InFile(f, [&] { pg->ExecuteNative(ReadFile(f)); });
    // A view of T.* lists T's columns as the view is made (as Oracle's): the views come after
    // every table is complete, so that they show what the embedded store's show.
    std::vector<std::pair<std::string, std::string>> views;  // file, statement
    for (auto& f : SchemaFiles())
      InFile(f, [&] {
        for (const std::string& st : sql::SplitScript(ReadFile(f))) {
          if (MakesView(st))
            views.emplace_back(f, st);
          else
            pg->ExecuteDirect(st);
        }
      });
    for (auto& [f, st] : views) InFile(f, [&, &st = st] { pg->ExecuteDirect(st); });
    for (auto& f : FilesOf(triggers, ".pgsql")) InFile(f, [&] { pg->ExecuteNative(ReadFile(f)); });
    // What the server's planner keeps beside the tables (schema/server/*.pgsql).
    for (auto& f : FilesOf(std::filesystem::path(SchemaDir()) / "server", ".pgsql"))
      InFile(f, [&] { pg->ExecuteNative(ReadFile(f)); });
    return;
  }
  auto* es = sql::AsEngineSession(&session);
  if (!es) throw sql::OracleError(20000, "the suite schema loads on the embedded engine or a PostgreSQL server");
  for (auto& f : SchemaFiles()) InFile(f, [&] { es->ExecuteScript(ReadFile(f)); });
  // Triggers, written for the store itself (schema/triggers/*.sqlite, in name order).
  for (auto& f : FilesOf(triggers, ".sqlite")) InFile(f, [&] { es->ExecuteNative(ReadFile(f)); });
}

bool HasSchema(sql::Session& session) {
  try {
    session.Prepare("SELECT COUNT(*) FROM KORVA.KORVA_SESSION WHERE 1 = 0")->Execute();
    return true;
  } catch (const sql::OracleError& e) {
    if (e.Code == 942) return false;
    throw;
  }
}

void RegisterRoutines(sql::Engine& engine) {
  std::vector<std::pair<std::string, Registrar>> list;
  {
    std::lock_guard<std::mutex> lock(Regs().mu);
    list = Regs().list;
  }
  // a fixed order, whatever the order of static initialisation
  std::sort(list.begin(), list.end(), [](auto& a, auto& b) { return a.first < b.first; });
  for (auto& [name, fn] : list) fn(engine);
}

void RemoveDatabaseFiles(const std::string& file) {
  std::error_code ec;
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(file + suffix, ec);
}

void BuildSchemaFile(const std::string& file) {
  RemoveDatabaseFiles(file);
  sql::Engine engine;
  RegisterRoutines(engine);
  auto session = engine.Open(file, "KORVA");
  LoadSchema(*session);
  session->Commit();
}

std::string BuiltSchemaFile() {
  return KORVA_SUITE_BUILT_SCHEMA;
}

std::unique_ptr<sql::Session> CreateDatabase(const std::string& file, const std::string& script,
                                             const std::string& user, sql::Engine engine) {
  RemoveDatabaseFiles(file);
  RegisterRoutines(engine);
  // Every added column makes the store read its whole schema again, which takes seconds:
  // the schema is loaded once, when the project is built, and copied from there.
  std::error_code ec;
  if (!std::filesystem::copy_file(BuiltSchemaFile(), file, ec))
    throw sql::OracleError(20000, "the built schema " + BuiltSchemaFile() + " could not be copied to " + file +
                                      " (" + ec.message() + "): build the project");
  auto session = engine.Open(file, user);
  if (!script.empty()) sql::AsEngineSession(session.get())->ExecuteScript(script);
  session->Commit();
  return session;
}

TempDatabase::TempDatabase(const std::string& script, const std::string& user) {
  static std::atomic<int> counter{0};
  path_ = (std::filesystem::temp_directory_path() /
           ("korva_db_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + ".db"))
              .string();
  session_ = CreateDatabase(path_, script, user, engine_);
}

TempDatabase::~TempDatabase() {
  session_.reset();
  RemoveDatabaseFiles(path_);
}

std::unique_ptr<sql::Session> TempDatabase::Open(const std::string& user) const {
  return engine_.Open(path_, user);
}

void TempDatabase::Run(const std::string& script) {
  for (const std::string& s : sql::SplitScript(script)) session_->ExecuteDirect(s);
  if (session_->InTransaction()) session_->Commit();
}

std::string TempDatabase::FirstValue(const std::string& query) const {
  auto s = Open();
  auto st = s->Prepare(query);
  st->Execute();
  if (!st->Fetch()) return "<none>";
  Variant v = st->Value(0);
  return v.IsNull() ? "<null>" : v.AsString();
}

}  // namespace suite::db
