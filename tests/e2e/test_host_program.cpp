// korva-host run as a program: a whole session from a script file, and no secret in
// anything it prints or writes.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string BuildDir() {
  const char* b = std::getenv("KORVA_BUILD_DIR");
  return b ? b : ".";
}

struct HostRun {
  int code = -1;
  std::string out;
};

HostRun RunHost(const std::string& args) {
  HostRun r;
  std::string cmd = BuildDir() + "/bin/korva-host " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class HostProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("korva_host_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // Secrets the run must never print: the settings come from the environment.
    setenv("KORVA_ROLE_PASSWORD", "r0le-Secret-7731", 1);
    setenv("KORVA_DB_PASSWORD", "Db-Secret-5519", 1);
    setenv("KORVA_DB_USER", "KORVA", 1);
    setenv("KORVA_DB_SERVER", (dir_ / "suite.db").string().c_str(), 1);
  }
  void TearDown() override {
    for (const char* v : {"KORVA_ROLE_PASSWORD", "KORVA_DB_PASSWORD", "KORVA_DB_USER", "KORVA_DB_SERVER"})
      unsetenv(v);
    fs::remove_all(dir_);
  }
  HostRun Script(const std::string& text) {
    std::ofstream(dir_ / "test.script") << text;
    return RunHost("--fresh --db " + (dir_ / "suite.db").string() + " --out " + (dir_ / "out").string() +
                   " --library " + BuildDir() + "/lib/libkorva_library.so --script " +
                   (dir_ / "test.script").string());
  }
  fs::path dir_;
};

TEST_F(HostProgram, AWholeSessionFromAScript) {
  HostRun r = Script(R"(# hand-over, sync, checks
session "DEFAULT COMPANY=1" LANGUAGE=2
session-login
sql-check "SELECT COUNT(*) FROM KORVA.KORVA_SESSION" "5"
dbsync
sql-check "SELECT COUNT(*) FROM KORVA.KORVA_SESSION" "0"
language-check 2
library
dbsync
language-check 1
libexit
)");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("host: library loaded"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("ok: language 2"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("PASSWORD=****"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("host: library unloaded"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("FAILED"), std::string::npos) << r.out;
}

TEST_F(HostProgram, FailedChecksFailTheRun) {
  HostRun r = Script("dbsync\nlanguage-check 3\n");
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_NE(r.out.find("FAILED"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("host: LibExit; library unloaded"), std::string::npos) << r.out;
}

TEST_F(HostProgram, NoSecretInOutputOrFiles) {
  HostRun r = Script(R"(session-login
session PASSWORD=Db-Secret-5519
sql "SELECT NAME, C_VALUE FROM KORVA.KORVA_SESSION ORDER BY N_VALUE"
sql "SELECT C_VALUE FROM KORVA.KORVA_SESSION WHERE NAME = '*BDE*PASSWORD'"
dbsync
library
sql "SELECT 'r0le-Secret-7731' X FROM DUAL"
)");
  EXPECT_EQ(r.code, 0) << r.out;
  std::string files;
  for (const auto& e : fs::recursive_directory_iterator(dir_ / "out"))
    if (e.is_regular_file()) files += ReadAll(e.path());
  EXPECT_FALSE(files.empty());
  for (const char* secret : {"r0le-Secret-7731", "Db-Secret-5519"}) {
    EXPECT_EQ(r.out.find(secret), std::string::npos) << r.out;
    EXPECT_EQ(files.find(secret), std::string::npos) << files;
  }
}

TEST_F(HostProgram, BadArgumentsAndMissingLibrary) {
  EXPECT_EQ(RunHost("--db x.db").code, 2);
  HostRun r =
      RunHost("--fresh --db " + (dir_ / "x.db").string() + " --library " + (dir_ / "nope.so").string());
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.out.find("cannot load the library"), std::string::npos) << r.out;
}

}  // namespace
