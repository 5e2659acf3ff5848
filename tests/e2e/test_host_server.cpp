// korva-host on a PostgreSQL server (--db postgresql://...): the suite is built on an empty
// database and used as it is on the next run, never replaced; the library, the other user
// and the host's checks work on the server's data; no password is ever printed.
#include <gtest/gtest.h>

#include "platform/sql/pg_fixture.h"
#include "tests/e2e/host_run.h"

namespace {

using e2e::HostRun;
using e2e::RunHost;

class HostOnServer : public e2e::HostFolder {
 protected:
  void SetUp() override {
    e2e::HostFolder::SetUp();
    std::string why;
    const std::string base = TestServerUrl(why);
    if (base.empty()) GTEST_SKIP() << "no PostgreSQL server: " << why;
    schema_ = "host" + std::to_string(::getpid());
    admin_ = sql::OpenPostgres(base, "KORVA");
    admin_->ExecuteNative("DROP SCHEMA IF EXISTS " + schema_ + " CASCADE; CREATE SCHEMA " + schema_);
    url_ = base + (base.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" + schema_ +
           "%2Cpublic";
    setenv("KORVA_DB_SERVER", url_.c_str(), 1);
  }
  void TearDown() override {
    if (admin_) admin_->ExecuteNative("DROP SCHEMA IF EXISTS " + schema_ + " CASCADE");
    e2e::HostFolder::TearDown();
  }
  HostRun Run(const std::string& script, const std::string& rows = "", bool fresh = false) {
    std::ofstream(dir_ / "test.script") << script;
    std::string args = std::string(fresh ? "--fresh " : "") + "--db '" + url_ + "' --out " + (dir_ / "out").string() +
                       Library() + " --script " + (dir_ / "test.script").string();
    if (!rows.empty()) {
      std::ofstream(dir_ / "test.sql") << rows;
      args += " --rows " + (dir_ / "test.sql").string();
    }
    return RunHost(args);
  }
  std::string schema_, url_;
  std::unique_ptr<sql::PostgresSession> admin_;
};

TEST_F(HostOnServer, BuildsAnEmptyDatabaseUsesItAfterwardsAndNeverReplacesIt) {
  HostRun r = Run(R"(session "DEFAULT COMPANY=1" LANGUAGE=2
session-login
dbsync
sql-check "SELECT COUNT(*) FROM KORVA.KORVA_SESSION" "0"
sql-check "SELECT KORVA.PKG_KORVA.GET_EMPRESA FROM DUAL" "1"
sql-check "SELECT TO_CHAR(TO_DATE('05/03/2026'), 'DD/MM/YYYY') FROM DUAL" "05/03/2026"
sql-check "SELECT RAZAO_SOCIAL FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1" "Frigorífico Korva Ltda"
other-session "UPDATE KORVA_FIS.EMPRESA SET NOME_FANTASIA = 'Outra' WHERE CODIGO_EMPRESA = 1"
sql-check "SELECT NOME_FANTASIA FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1" "Outra"
clock "05/03/2026 09:30"
sql-check "SELECT TO_CHAR(SYSDATE, 'DD/MM/YYYY HH24:MI') FROM DUAL" "05/03/2026 09:30"
library
libexit
)",
                  "INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA) VALUES (1, "
                  "'Frigorífico Korva Ltda', 'Korva');\n");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out.find("FAILED"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("PASSWORD=****"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Db-Secret-5519"), std::string::npos) << r.out;
  // the next run finds the suite and its rows as they were left
  r = Run("sql-check \"SELECT NOME_FANTASIA FROM KORVA_FIS.EMPRESA\" \"Outra\"\n");
  EXPECT_EQ(r.code, 0) << r.out;
  // a server's database is never replaced
  r = Run("sql \"SELECT 1 FROM DUAL\"\n", "", /*fresh=*/true);
  EXPECT_EQ(r.code, 2) << r.out;
  EXPECT_TRUE(r.Has("already holds the suite's tables")) << r.out;
}

TEST_F(HostOnServer, RoutinesAreTheServersOwnAndAPasswordInTheUrlIsNeverShown) {
  HostRun r = Run("routine KORVA.PKG_ERRO.MENSAGEM_ERRO \":1\"\n");
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_TRUE(r.Has("a server's routines are its own")) << r.out;
  url_ = "postgresql://korva:Url-Secret-8812@127.0.0.1:1/korva?connect_timeout=2";
  r = Run("sql \"SELECT 1 FROM DUAL\"\n");
  EXPECT_EQ(r.code, 2) << r.out;
  EXPECT_TRUE(r.Has("cannot open the database at postgresql://korva@127.0.0.1:1/korva")) << r.out;
  EXPECT_EQ(r.out.find("Url-Secret-8812"), std::string::npos) << r.out;
}

}  // namespace
