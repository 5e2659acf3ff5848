/*
 * Gives each SQL test its own engine, session and database file, with a fixed clock so date
 * results do not depend on the day of the run. The query helpers prepare and run a statement on
 * the shared session, then reduce the result to text, a raw value or an error message that a test
 * can compare. SetUp must have run before any helper, since it opens the session they use.
 */
#pragma once
// A fresh database file per test, removed afterwards.
#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/sysutils.h"
#include "platform/sql/engine.h"

// A value as Oracle's client would print it: numbers with a decimal point.
inline std::string Str(const Variant& v) {
  // Null is tested first so that the conversions below meet real values. In the last numeric
  // branch, 15 significant digits print 100.50 as 100.5.
  if (v.IsNull()) return "NULL";
  if (v.VarType() == varDate) return FormatDateTime("dd/mm/yyyy hh:nn:ss", v.AsDateTime());
  if (v.IsOrdinal()) return std::to_string(v.AsInt64());
  if (v.IsNumeric()) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", v.AsFloat());
    return buf;
  }
  return v.AsString();
}

class SqlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The counter separates tests within one process and the process id separates test programs
    // running side by side.
    static std::atomic<int> n{0};
    path_ = (std::filesystem::temp_directory_path() /
             ("korva_sql_" + std::to_string(::getpid()) + "_" + std::to_string(n++) + ".db"))
                .string();
    engine.SetClock([] { return 46371.5; });  // 15/12/2026 12:00
    s = engine.Open(path_, "KORVA");
  }
  void TearDown() override {
    // The session goes before its files are removed. Removing a -wal or -shm file that does not
    // exist is no error.
    s.reset();
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path_ + suffix);
  }
  void Exec(const std::string& sql) { s->ExecuteDirect(sql); }
  void Script(const std::string& sql) { sql::AsEngineSession(s.get())->ExecuteScript(sql); }
  // First column of every row, as text ("NULL" for null).
  std::vector<std::string> Col(const std::string& sql) {
    auto st = s->Prepare(sql);
    st->Execute();
    std::vector<std::string> out;
    while (st->Fetch()) {
      Variant v = st->Value(0);
      out.push_back(Str(v));
    }
    return out;
  }
  std::string One(const std::string& sql) {
    auto v = Col(sql);
    return v.empty() ? "<none>" : v[0];
  }
  Variant Val(const std::string& sql) {
    auto st = s->Prepare(sql);
    st->Execute();
    if (!st->Fetch()) return Unassigned;
    return st->Value(0);
  }
  std::string Error(const std::string& sql) {
    try {
      auto st = s->Prepare(sql);
      st->Execute();
      // Rows are read to the end so that an error raised while fetching is caught too; success
      // gives an empty string.
      while (st->IsQuery() && st->Fetch()) {
      }
    } catch (const sql::OracleError& e) {
      return e.Message;
    }
    return "";
  }

  std::string path_;
  sql::Engine engine;
  std::unique_ptr<sql::Session> s;
};
