#pragma once
// The suite's database on either back end, loaded from the same scripts: a temporary file
// of the embedded engine, or a schema of its own on the test server (a test on the server
// is skipped, saying why, when there is none).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/sql/pg_fixture.h"
#include "suite/database/suite_db.h"

enum class Backend { Engine, Postgres };

inline std::string BackendName(const ::testing::TestParamInfo<Backend>& info) {
  return info.param == Backend::Engine ? "Engine" : "Postgres";
}

class SuiteDb {
 public:
  SuiteDb(Backend b, const std::string& script = "", const std::string& user = "KORVA") : backend_(b) {
    if (b == Backend::Engine) {
      file_ = std::make_unique<suite::db::TempDatabase>(script, user);
      return;
    }
    std::string base = TestServerUrl(why_);
    if (base.empty()) return;
    static int n = 0;
    schema_ = "s" + std::to_string(::getpid()) + "_" + std::to_string(n++);
    admin_ = sql::OpenPostgres(base, "KORVA");
    admin_->ExecuteNative("DROP SCHEMA IF EXISTS " + schema_ + " CASCADE; CREATE SCHEMA " + schema_);
    url_ = base + (base.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" + schema_ +
           "%2Cpublic";
    session_ = sql::OpenPostgres(url_, user);
    suite::db::LoadSchema(*session_);
    Run(script);
  }
  ~SuiteDb() {
    session_.reset();
    if (admin_) admin_->ExecuteNative("DROP SCHEMA IF EXISTS " + schema_ + " CASCADE");
  }
  SuiteDb(const SuiteDb&) = delete;
  SuiteDb& operator=(const SuiteDb&) = delete;

  // Why there is no database on this back end; empty when there is one.
  const std::string& Missing() const { return why_; }
  Backend Which() const { return backend_; }
  sql::Session& Sess() { return file_ ? file_->Sess() : *session_; }
  std::unique_ptr<sql::Session> Open(const std::string& user = "KORVA") const {
    if (file_) return file_->Open(user);
    auto s = sql::OpenPostgres(url_, user);
    if (clock_) s->SetClock(clock_);
    return s;
  }
  // SYSDATE of every session, this one's and those opened later.
  void SetClock(std::function<TDateTime()> clock) {
    clock_ = clock;
    if (file_)
      file_->GetEngine().SetClock(std::move(clock));
    else
      sql::AsPostgresSession(session_.get())->SetClock(std::move(clock));
  }
  // Runs a script on Sess() and commits it.
  void Run(const std::string& script) {
    for (const std::string& s : sql::SplitScript(script)) Sess().ExecuteDirect(s);
    if (Sess().InTransaction()) Sess().Commit();
  }
  // The first value of a query on a session of its own, as text: "<none>" without a row,
  // "<null>" for NULL.
  std::string FirstValue(const std::string& query) const {
    auto s = Open();
    auto st = s->Prepare(query);
    st->Execute();
    if (!st->Fetch()) return "<none>";
    Variant v = st->Value(0);
    return v.IsNull() ? "<null>" : v.AsString();
  }
  // The server's schema that holds it (empty on the engine).
  const std::string& Schema() const { return schema_; }
  // The server URL that opens the schema (empty on the engine).
  const std::string& Url() const { return url_; }
  // The engine's file (empty on the server).
  std::string Path() const { return file_ ? file_->Path() : ""; }

 private:
  Backend backend_;
  std::string why_, schema_, url_;
  std::unique_ptr<suite::db::TempDatabase> file_;
  std::unique_ptr<sql::PostgresSession> admin_;
  std::unique_ptr<sql::Session> session_;
  std::function<TDateTime()> clock_;
};

// A test that runs once on each back end (each file derives its own suite from it and
// instantiates that with INSTANTIATE_ON_BOTH_BACK_ENDS).
class OnBothBackEnds : public ::testing::TestWithParam<Backend> {
 protected:
  // The suite database with the test's rows; skips the test when its back end has none.
  std::unique_ptr<SuiteDb> MakeDb(const std::string& script = "", const std::string& user = "KORVA") {
    auto db = std::make_unique<SuiteDb>(GetParam(), script, user);
    if (!db->Missing().empty()) skip_ = db->Missing();
    return db;
  }
  std::string skip_;
};

#define SUITE_DB_OR_SKIP(var, ...)                                   \
  auto var = MakeDb(__VA_ARGS__);                                    \
  if (!skip_.empty()) GTEST_SKIP() << "no PostgreSQL server: " << skip_

#define INSTANTIATE_ON_BOTH_BACK_ENDS(suite) \
  INSTANTIATE_TEST_SUITE_P(Both, suite, ::testing::Values(Backend::Engine, Backend::Postgres), BackendName)
