#pragma once
// A PostgreSQL session per test, in a schema of its own that goes with the test. The server
// is the one KORVA_TEST_PG names (a URL), else the build's throwaway server (its folder's
// url file); with neither, the test is skipped and says why.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <string>

#include "platform/sql/pg_session.h"

// The test server's URL, or empty with why in `why`.
inline std::string TestServerUrl(std::string& why) {
  if (const char* u = std::getenv("KORVA_TEST_PG"); u && *u) return u;
#ifdef KORVA_TEST_PG_DIR
  std::string dir = KORVA_TEST_PG_DIR;
  std::ifstream url(dir + "/url");
  std::string line;
  if (std::getline(url, line) && !line.empty()) return line;
  std::ifstream err(dir + "/error");
  if (std::getline(err, line) && !line.empty()) {
    why = line;
    return "";
  }
  why = "the test server was not started (run the tests through ctest, or set KORVA_TEST_PG)";
#else
  why = "no test server is configured (set KORVA_TEST_PG)";
#endif
  return "";
}

class PgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    std::string base = TestServerUrl(why);
    if (base.empty()) GTEST_SKIP() << "no PostgreSQL server: " << why;
    static std::atomic<int> n{0};
    schema_ = "t" + std::to_string(::getpid()) + "_" + std::to_string(n++);
    {
      auto admin = sql::OpenPostgres(base, "KORVA");
      admin->ExecuteNative("CREATE SCHEMA " + schema_);
    }
    url_ = base + (base.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" + schema_ +
           "%2Cpublic";
    pg = sql::OpenPostgres(url_, "KORVA");
    pg->SetClock([] { return 46371.5; });  // 15/12/2026 12:00
  }
  void TearDown() override {
    if (!pg) return;
    pg.reset();
    std::string why;
    auto admin = sql::OpenPostgres(TestServerUrl(why), "KORVA");
    admin->ExecuteNative("DROP SCHEMA " + schema_ + " CASCADE");
  }
  std::string Error(const std::string& text, sql::Session* on = nullptr) {
    try {
      auto st = (on ? on : pg.get())->Prepare(text);
      st->Execute();
      while (st->IsQuery() && st->Fetch()) {
      }
    } catch (const sql::OracleError& e) {
      return e.Message;
    }
    return "";
  }

  std::string schema_, url_;
  std::unique_ptr<sql::PostgresSession> pg;
};
