// The host's session seen from inside the host: the other user's session and uncommitted
// work, the transaction check, and the statement log's record of binds.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <sstream>

#include "platform/ui/script.h"
#include "suite/database/suite_db.h"
#include "suite/host/host/host_app.h"
#include "suite/host/host/statement_log.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own folder and a fresh database file, and the host writes to out_, so a test
// can check both a script's return code and what it printed.
class HostSession : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep test processes running at the same time out of each
    // other's folders.
    dir_ = fs::temp_directory_path() / ("korva_hostapp_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    host::HostOptions o;
    o.DbFile = (dir_ / "suite.db").string();
    o.LibraryPath = "unused.so";  // these tests never load the library
    o.Fresh = true;
    app_ = std::make_unique<host::HostApp>(o, out_);
  }
  void TearDown() override {
    // The host is destroyed before the folder holding its database file is removed. ScriptedUser()
    // is not owned by the fixture, so it is reset here.
    app_.reset();
    ScriptedUser().Reset();
    fs::remove_all(dir_);
  }
  std::ostringstream out_;
  std::unique_ptr<host::HostApp> app_;
  fs::path dir_;
};

TEST_F(HostSession, TheOtherSessionNeverSeesUncommittedWork) {
  sql::Session& s = app_->Session();
  s.StartTransaction();
  s.ExecuteDirect("INSERT INTO KORVA_FIS.PAIS (ID_PAIS, CODIGO_PAIS, DESCRICAO) VALUES (1, 1, 'Um')");
  EXPECT_EQ(app_->RunText(R"(expect-transaction open
other-session "SELECT COUNT(*) N FROM KORVA_FIS.PAIS"
)"),
            0)
      << out_.str();
  EXPECT_NE(out_.str().find("other-session: N\n  0\n"), std::string::npos) << out_.str();
  s.Commit();
  // Emptied so that the next search sees only the second script's output.
  out_.str("");
  EXPECT_EQ(
      app_->RunText("expect-transaction none\nother-session \"SELECT COUNT(*) N FROM KORVA_FIS.PAIS\"\n"), 0);
  EXPECT_NE(out_.str().find("other-session: N\n  1\n"), std::string::npos) << out_.str();
  // The commit left no transaction open, so the expectation fails and RunText returns 1.
  EXPECT_EQ(app_->RunText("expect-transaction open\n"), 1);
}

TEST_F(HostSession, TheStatementLogKeepsOrderBindsAndStepsAndMasksPasswords) {
  host::StatementLog& log = app_->Log();
  sql::Session& s = app_->Session();
  s.ExecuteDirect("SELECT 1 FROM DUAL");  // before the log is on: not kept
  log.Start();
  s.StartTransaction();
  // The line break and indentation inside the text come out as one space in the logged line.
  auto st = s.Prepare("SELECT :nome ||\n   :SENHA || :password_x V, :quando Q FROM DUAL");
  st->Bind("nome", Variant("O'Brien"));
  // Positions count from 0, so 1 is :SENHA; the log still shows it by name, masked.
  st->Bind(1, Variant("s3gredo"));
  // Bound in another case than the text's :password_x; the log keeps the text's spelling.
  st->Bind("PASSWORD_X", Variant("outro"));
  st->Bind("quando", Variant::Null());
  st->Execute();
  s.Rollback();
  EXPECT_THROW(s.Prepare("SELEC 1")->Execute(), Exception);
  log.Stop();
  s.ExecuteDirect("SELECT 2 FROM DUAL");
  std::vector<std::string> lines = log.Lines();
  ASSERT_EQ(lines.size(), 4u) << ::testing::PrintToString(lines);
  EXPECT_EQ(lines[0], "#1 start transaction");
  EXPECT_EQ(lines[1],
            "#2 SELECT :nome || :SENHA || :password_x V, :quando Q FROM DUAL [nome='O''Brien', SENHA=****, "
            "password_x=****, quando=NULL]");
  EXPECT_EQ(lines[2], "#3 rollback");
  // rfind from position 0 matches only a prefix, so the rest of the error text is left open.
  EXPECT_EQ(lines[3].rfind("#4 SELEC 1 -> ORA-", 0), 0u) << lines[3];
}

// Pieces of a secret are masked too, whatever their case: of the 14-character one, the 8
// characters "cret-551" are masked but the 6 of "Secret" stay. The short "abc" is masked when
// whole, while "abd", sharing two letters, is kept.
TEST(MaskSecrets, CaseVariantsAndTellingPiecesAreMasked) {
  const std::vector<std::string> secrets = {"Db-Secret-5519", "abc"};
  struct Case {
    const char* text;
    const char* masked;
  } cases[] = {
      {"pw Db-Secret-5519 end", "pw **** end"},
      {"pw DB-SECRET-5519", "pw ****"},
      {"b-secret-5519|", "****|"},
      {"a Secret kept", "a Secret kept"},  // too short a piece to give it away
      {"cret-551", "****"},
      {"ABC and abd", "**** and abd"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(host::MaskSecrets(c.text, secrets), c.masked) << c.text;
}

}  // namespace
