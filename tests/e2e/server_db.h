#pragma once
// A database of its own on the test server for one test, copied from the server's database
// of the loaded suite (schema, routines and demo rows, loaded once per server by the first
// test that needs it), dropped with the test. Copying a loaded database takes a fraction of
// a second; loading the suite takes many.
#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/sql/engine.h"
#include "platform/sql/pg_fixture.h"
#include "suite/database/suite_db.h"

namespace e2e {

enum class Backend { Engine, Postgres };

inline std::string BackendName(const ::testing::TestParamInfo<Backend>& info) {
  return info.param == Backend::Engine ? "Engine" : "Postgres";
}

// The URL of database `db` on the server `base` names (its parameters kept).
inline std::string OnDatabase(const std::string& base, const std::string& db) {
  const size_t from = base.find("://");
  if (from == std::string::npos) throw std::runtime_error("not a server URL: " + base);
  const size_t query = base.find('?', from + 3);
  const size_t slash = base.find('/', from + 3);
  const size_t end = slash < query ? slash : query;
  return base.substr(0, end == std::string::npos ? base.size() : end) + "/" + db +
         (query == std::string::npos ? "" : base.substr(query));
}

class ServerDatabase {
 public:
  ServerDatabase() {
    base_ = TestServerUrl(why_);
    if (base_.empty()) return;
    static std::atomic<int> n{0};
    name_ = "road_" + std::to_string(::getpid()) + "_" + std::to_string(n++);
    Admin([&](PGconn* c) {
      Exec(c, "DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
      Exec(c, "CREATE DATABASE " + name_ + " TEMPLATE " + kLoaded);
    });
    url_ = OnDatabase(base_, name_);
  }
  ~ServerDatabase() {
    if (name_.empty()) return;
    try {
      Admin([&](PGconn* c) { Exec(c, "DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)"); });
    } catch (...) {  // a server gone at the end leaves nothing to drop
    }
  }
  ServerDatabase(const ServerDatabase&) = delete;
  ServerDatabase& operator=(const ServerDatabase&) = delete;

  // Why there is no server; empty when there is one.
  const std::string& Missing() const { return why_; }
  const std::string& Url() const { return url_; }
  // The server goes away for this database (every session on it is ended as a stopping
  // server ends them, and none is let in), or comes back.
  void Away(bool away) const {
    PGconn* c = PQconnectdb(base_.c_str());
    struct Close {
      PGconn* c;
      ~Close() { PQfinish(c); }
    } close{c};
    if (PQstatus(c) != CONNECTION_OK) throw std::runtime_error(std::string("test server: ") + PQerrorMessage(c));
    Exec(c, "ALTER DATABASE " + name_ + " ALLOW_CONNECTIONS " + (away ? "false" : "true"));
    if (!away) return;
    for (int i = 0; i < 500; ++i) {
      PGresult* r = PQexec(c, ("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE datname = '" + name_ +
                               "' AND pid <> pg_backend_pid()")
                                  .c_str());
      const bool none = PQresultStatus(r) == PGRES_TUPLES_OK && std::string(PQgetvalue(r, 0, 0)) == "0";
      PQclear(r);
      if (none) return;
      usleep(10000);
    }
    throw std::runtime_error("the sessions on " + name_ + " did not end");
  }
  // Runs a script of rows on the database, as korva-host's --rows does on a new one.
  void Load(const std::string& rows) const {
    if (rows.empty()) return;
    auto s = sql::OpenPostgres(url_, "KORVA");
    for (const std::string& st : sql::SplitScript(rows)) s->ExecuteDirect(st);
    if (s->InTransaction()) s->Commit();
  }

 private:
  static constexpr const char* kLoaded = "korva_suite_loaded";

  static void Exec(PGconn* c, const std::string& text) {
    PGresult* r = PQexec(c, text.c_str());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    const std::string error = ok ? "" : PQresultErrorMessage(r);
    PQclear(r);
    if (!ok) throw std::runtime_error(text + ": " + error);
  }
  // Work on the server's own database under the suite's lock, after the loaded suite's
  // database exists: tests of other programs build it, copy it and drop theirs one at a time.
  template <class F>
  void Admin(F work) const {
    PGconn* c = PQconnectdb(base_.c_str());
    struct Close {
      PGconn* c;
      ~Close() { PQfinish(c); }
    } close{c};
    if (PQstatus(c) != CONNECTION_OK) throw std::runtime_error(std::string("test server: ") + PQerrorMessage(c));
    Exec(c, "SELECT pg_advisory_lock(8686)");
    PGresult* r = PQexec(c, (std::string("SELECT 1 FROM pg_database WHERE datname = '") + kLoaded +
                             "' AND shobj_description(oid, 'pg_database') = 'loaded'")
                                .c_str());
    const bool loaded = PQntuples(r) == 1;
    PQclear(r);
    if (!loaded) {
      // marked once whole: what a failed load left is built again
      Exec(c, std::string("DROP DATABASE IF EXISTS ") + kLoaded + " WITH (FORCE)");
      Exec(c, std::string("CREATE DATABASE ") + kLoaded);
      {
        auto s = sql::OpenPostgres(OnDatabase(base_, kLoaded), "KORVA");
        suite::db::LoadSchema(*s);
        if (s->InTransaction()) s->Commit();
      }
      Exec(c, std::string("COMMENT ON DATABASE ") + kLoaded + " IS 'loaded'");
    }
    work(c);
    Exec(c, "SELECT pg_advisory_unlock(8686)");
  }

  std::string base_, why_, name_, url_;
};

}  // namespace e2e
