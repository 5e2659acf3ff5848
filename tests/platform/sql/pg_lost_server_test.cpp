// A session whose server goes away and comes back: a server of the test's own, stopped and
// started again (scripts/pg-server halt and resume) around the session's work.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/sql/pg_session.h"

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

class OwnServer {
 public:
  OwnServer() : dir_("/tmp/korva-pgl-" + std::to_string(::getpid())) {
    Run("start");
    std::ifstream in(dir_ + "/url");
    std::getline(in, url_);
    if (url_.empty()) {
      std::ifstream err(dir_ + "/error");
      std::getline(err, why_);
    }
  }
  ~OwnServer() { Run("stop"); }
  void Halt() const { ASSERT_EQ(Run("halt"), 0); }
  void Resume() const { ASSERT_EQ(Run("resume"), 0); }
  const std::string& Url() const { return url_; }
  const std::string& Missing() const { return why_; }

 private:
  int Run(const std::string& what) const {
    return std::system((std::string(KORVA_PG_SERVER_SCRIPT) + " " + what + " " + dir_ + " >/dev/null 2>&1").c_str());
  }
  std::string dir_, url_, why_;
};

std::string Error(sql::Session& s, const std::string& text) {
  try {
    auto st = s.Prepare(text);
    st->Execute();
    while (st->IsQuery() && st->Fetch()) {
    }
  } catch (const sql::OracleError& e) {
    return e.Message;
  }
  return "";
}

std::string First(sql::Session& s, const std::string& text) {
  auto st = s.Prepare(text);
  st->Execute();
  return st->Fetch() ? st->Value(0).AsString() : "(no row)";
}

const char* const kStopped = "terminating connection due to administrator command";

// The server stops with a transaction open: the statement that finds it gone says so once,
// with the server's reason; the transaction is lost, its commit says so and its rollback
// ends it; while the server is away every call says the session is not connected, and once
// it is back the session connects again by itself, as it was set up. A stop while the
// session waits outside a transaction is not even seen.
TEST(PgLostServer, OneClearErrorThenConnectedAgainAsItWas) {
  OwnServer server;
  if (!server.Missing().empty() || server.Url().empty()) GTEST_SKIP() << "no PostgreSQL server: " << server.Missing();
  auto s = sql::OpenPostgres(server.Url(), "CLERK");
  s->ExecuteNative(
      "CREATE TABLE \"KORVA.T\" (\"N\" numeric); "
      "CREATE FUNCTION \"KORVA.PKG_T.GUARDA\"(v text) RETURNS void LANGUAGE plpgsql AS "
      "$$BEGIN PERFORM set_config('korva.pkg_t_guardado', v, false); END$$; "
      "CREATE FUNCTION \"KORVA.PKG_T.GUARDADO\"() RETURNS text LANGUAGE sql AS "
      "$$SELECT current_setting('korva.pkg_t_guardado', true)$$");
  s->ExecuteDirect("BEGIN KORVA.PKG_T.GUARDA('empresa 7'); END;");
  auto insert = s->Prepare("INSERT INTO KORVA.T (N) VALUES (:n)");
  struct Case {
    const char* name;
    bool commit;  // else rolled back
  };
  for (const Case c : {Case{"commit", true}, Case{"rollback", false}}) {
    SCOPED_TRACE(c.name);
    s->StartTransaction();
    insert->Bind("n", Variant(1));
    insert->Execute();
    server.Halt();
    EXPECT_EQ(Error(*s, "INSERT INTO KORVA.T (N) VALUES (2)"),
              std::string("ORA-03113: end-of-file on communication channel (") + kStopped + ")");
    // nothing is sent for a transaction that is gone: not even when the server is back
    EXPECT_TRUE(s->InTransaction());
    EXPECT_THAT(Error(*s, "SELECT 1 FROM DUAL"), StartsWith("ORA-03114: not connected to ORACLE"));
    if (c.commit) {
      try {
        s->Commit();
        ADD_FAILURE() << "a lost transaction committed";
      } catch (const sql::OracleError& e) {
        EXPECT_EQ(e.Code, 3114) << e.Message;
      }
    } else {
      s->Rollback();
    }
    EXPECT_FALSE(s->InTransaction());
    // away: each call tries again, and says why it cannot
    EXPECT_THAT(Error(*s, "SELECT 1 FROM DUAL"), StartsWith("ORA-03114: not connected to ORACLE (connection to server"));
    server.Resume();
    EXPECT_EQ(First(*s, "SELECT COUNT(*) FROM KORVA.T"), "0");
    EXPECT_EQ(First(*s, "SELECT USER FROM DUAL"), "CLERK");
    EXPECT_EQ(First(*s, "SELECT KORVA.PKG_T.GUARDADO FROM DUAL"), "empresa 7");
    EXPECT_EQ(First(*s, "SELECT TO_CHAR(TO_DATE('05/03/2026'), 'DD/MM/YYYY') FROM DUAL"), "05/03/2026");
  }
  // prepared before, run after: the statement works on the new connection
  insert->Bind("n", Variant(3));
  insert->Execute();
  server.Halt();
  server.Resume();
  EXPECT_EQ(First(*s, "SELECT SUM(N) FROM KORVA.T"), "3");
  insert->Bind("n", Variant(4));
  insert->Execute();
  EXPECT_EQ(First(*s, "SELECT SUM(N) FROM KORVA.T"), "7");
  // a setting a block changes in a transaction that is rolled back is not given again
  s->StartTransaction();
  s->ExecuteDirect("BEGIN KORVA.PKG_T.GUARDA('desfeito'); END;");
  s->Rollback();
  server.Halt();
  server.Resume();
  EXPECT_EQ(First(*s, "SELECT KORVA.PKG_T.GUARDADO FROM DUAL"), "empresa 7");
  // a transaction begun once the server was gone and back had sent nothing on the lost
  // connection: its first statement connects again by itself, and the transaction goes on
  server.Halt();
  server.Resume();
  s->StartTransaction();
  insert->Bind("n", Variant(5));
  insert->Execute();
  s->Commit();
  EXPECT_EQ(First(*s, "SELECT SUM(N) FROM KORVA.T"), "12");
}

}  // namespace
