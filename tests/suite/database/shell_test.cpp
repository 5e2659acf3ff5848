// The korva-sql program: statements from -c and from standard input, output and errors.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "suite/database/suite_backends.h"

namespace {

struct Result {
  int rc;
  std::string out, err;
};

// The shell on a database file, and on a server's database (an empty schema of its own).
class Shell : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    const char* build = std::getenv("KORVA_BUILD_DIR");
    exe_ = std::string(build ? build : ".") + "/bin/korva-sql";
    ASSERT_TRUE(std::filesystem::exists(exe_)) << exe_;
    auto base = std::filesystem::temp_directory_path() / ("korva_shell_" + std::to_string(::getpid()));
    db_ = base.string() + ".db";
    in_ = base.string() + ".in";
    err_ = base.string() + ".err";
    if (GetParam() == Backend::Postgres) {
      std::string why, url = TestServerUrl(why);
      if (url.empty()) GTEST_SKIP() << "no PostgreSQL server: " << why;
      schema_ = "shell" + std::to_string(::getpid());
      admin_ = sql::OpenPostgres(url, "KORVA");
      admin_->ExecuteNative("DROP SCHEMA IF EXISTS " + schema_ + " CASCADE; CREATE SCHEMA " + schema_);
      db_ = url + (url.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" + schema_ + "%2Cpublic";
    }
  }
  void TearDown() override {
    if (admin_) admin_->ExecuteNative("DROP SCHEMA IF EXISTS " + schema_ + " CASCADE");
    suite::db::RemoveDatabaseFiles(db_);
    std::filesystem::remove(in_);
    std::filesystem::remove(err_);
  }
  Result Run(const std::string& args, const std::string& input = "") {
    std::ofstream(in_) << input;
    std::string cmd = exe_ + " --db '" + db_ + "' " + args + " < " + in_ + " 2> " + err_;
    Result r;
    FILE* p = ::popen(cmd.c_str(), "r");
    std::array<char, 4096> buf;
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    int status = ::pclose(p);
    r.rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream e(err_);
    std::ostringstream all;
    all << e.rdbuf();
    r.err = all.str();
    return r;
  }
  std::string exe_, db_, in_, err_, schema_;
  std::unique_ptr<sql::PostgresSession> admin_;
};

TEST_P(Shell, CreateThenQueryWithCommands) {
  auto r =
      Run("--create -c \"INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, SIF) VALUES (1, 'Um', "
          "NULL)\"");
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.out, "1 row(s)\n");
  r =
      Run("-c \"select codigo_empresa, razao_social, sif, to_date('02/01/2026','DD/MM/YYYY') d, "
          "to_date('02/01/2026 10:05:30','DD/MM/YYYY HH24:MI:SS') t, 2.50 v from korva_fis.empresa\"");
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.out,
            "CODIGO_EMPRESA\tRAZAO_SOCIAL\tSIF\tD\tT\tV\n1\tUm\t\t02/01/2026\t02/01/2026 10:05:30\t2.5\n");
}

TEST_P(Shell, ScriptFromStandardInput) {
  auto r = Run("--create",
               "CREATE TABLE KORVA.TESTE_SHELL (X NUMBER);\n"
               "INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA) VALUES (7);\n"
               "UPDATE KORVA_FIS.EMPRESA\n   SET RAZAO_SOCIAL = 'Sete';\n"
               "BEGIN\n  KORVA.PKG_KORVA.SET_EMPRESA(7);\nEND;\n/\n"
               "select korva.pkg_korva.get_empresa empresa from dual;\n");
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.out, "done\n1 row(s)\n1 row(s)\ndone\nEMPRESA\n7\n");
}

TEST_P(Shell, ErrorsGoToStandardErrorWithExitOne) {
  ASSERT_EQ(Run("--create").rc, 0);
  auto r = Run("-c \"select * from korva.nao_existe\"");
  EXPECT_EQ(r.rc, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "ORA-00942: table or view does not exist\n");
}

// On a server --create loads the suite only into a database without it, and the password
// of the login is a setting that no error shows.
class ShellOnServer : public Shell {};

TEST_P(ShellOnServer, CreateLoadsOnlyAnEmptyDatabase) {
  ASSERT_EQ(Run("--create").rc, 0);
  auto r = Run("--create");
  EXPECT_EQ(r.rc, 1);
  EXPECT_NE(r.err.find("already holds the suite's tables"), std::string::npos) << r.err;
  EXPECT_EQ(Run("-c \"select count(*) n from korva_fis.empresa\"").out, "N\n0\n");
  const std::string saved = db_;
  db_ = "postgresql://korva:senha_na_url@127.0.0.1:1/korva?connect_timeout=2";
  r = Run("-c \"select 1 from dual\"");
  db_ = saved;
  EXPECT_EQ(r.rc, 1);
  EXPECT_EQ(r.err, "ORA-12541: TNS:no listener\n");
}

INSTANTIATE_ON_BOTH_BACK_ENDS(Shell);
INSTANTIATE_TEST_SUITE_P(Server, ShellOnServer, ::testing::Values(Backend::Postgres), BackendName);

}  // namespace
