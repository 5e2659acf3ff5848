// korva-host run as a program: a whole session from a script file, its arguments and
// database files under bad input, and no secret in anything it prints or writes.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <thread>

#include "suite/host/host/db_file.h"
#include "tests/e2e/host_both.h"

namespace {

using e2e::HostRun;
using e2e::ReadAll;
using e2e::RunHost;
namespace fs = std::filesystem;

class HostProgram : public e2e::HostFolder {};
// Clerks in two hosts on one database: a file of the embedded engine, or the test server.
class TwoHosts : public e2e::HostOnBoth {};

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

TEST_F(HostProgram, AWholeSessionFromAScript) {
  HostRun r = Script(R"(# hand-over, sync, checks
session "DEFAULT COMPANY=1" LANGUAGE=2
session-login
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
  EXPECT_NE(r.out.find("library: Data_Base parameters (5)"), std::string::npos) << r.out;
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
  // reading the hand-over rows while they hold the password is refused (and fails the run)
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_TRUE(r.Has("test.script:3: sql: refused: the session hand-over rows")) << r.out;
  EXPECT_TRUE(r.Has("test.script:4: sql: refused: the session hand-over rows")) << r.out;
  std::string files;
  for (const auto& e : fs::recursive_directory_iterator(dir_ / "out"))
    if (e.is_regular_file()) files += ReadAll(e.path());
  EXPECT_FALSE(files.empty());
  for (const char* secret : {"r0le-Secret-7731", "Db-Secret-5519"}) {
    EXPECT_EQ(r.out.find(secret), std::string::npos) << r.out;
    EXPECT_EQ(files.find(secret), std::string::npos) << files;
  }
}

// What a query does to a secret does not get it printed: case variants, pieces, and any
// column named like a password, whatever it holds.
TEST_F(HostProgram, SecretsStayMaskedWhateverTheQueryDoesToThem) {
  HostRun r = Script(R"(session-login
session "PASSWORD=Typed-Pass-4242"
sql "SELECT LOWER(C_VALUE) L, UPPER(C_VALUE) U, SUBSTR(C_VALUE, 2) S, 'x' || SUBSTR(C_VALUE, 3, 9) || 'y' P FROM KORVA.KORVA_SESSION WHERE NAME = '*BDE*PASSWORD'"
sql "SELECT 'just ' || 'text' SENHA, 'other ' || 'text' USER_PASSWORD_OLD, 'r0LE-secret-' || '7731' R FROM DUAL"
sql-check "SELECT 'se' || 'en' MINHA_SENHA FROM DUAL" "seen"
other-session "SELECT LOWER(C_VALUE) FROM KORVA.KORVA_SESSION"
sql "SELECT NAME FROM KORVA.KORVA_SESSION ORDER BY N_VALUE"
dbsync
library
)");
  // the three reads of the hand-over rows are refused while the password is among them
  EXPECT_EQ(r.code, 1) << r.out;
  std::string all = Lower(r.out + ReadAll(dir_ / "out" / "transcript.txt"));
  for (const char* piece : {"db-secret-5519", "b-secret-5519", "secret-5", "r0le-secret-7731",
                            "typed-pass-4242", "ped-pass-4", "just text", "other text", "seen"})
    EXPECT_EQ(all.find(piece), std::string::npos) << piece << "\n" << r.out;
  // what is not a secret still prints
  EXPECT_TRUE(r.Has("USER NAME=KORVA")) << r.out;
  EXPECT_TRUE(r.Has("SERVER NAME=" + Db())) << r.out;
  // and hand-over rows without a secret read as any rows
  HostRun plain = Script("session \"DEFAULT COMPANY=1\" LANGUAGE=2\n"
                         "sql \"SELECT NAME, C_VALUE FROM KORVA.KORVA_SESSION ORDER BY N_VALUE\"\n");
  EXPECT_EQ(plain.code, 0) << plain.out;
  EXPECT_TRUE(plain.Has("*BDE*LANGUAGE | 2")) << plain.out;
}

TEST_F(HostProgram, BadArgumentsAndMissingLibrary) {
  EXPECT_EQ(RunHost("--db x.db").code, 2);
  HostRun r =
      RunHost("--fresh --db " + (dir_ / "x.db").string() + " --library " + (dir_ / "nope.so").string());
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.out.find("cannot load the library"), std::string::npos) << r.out;
}

TEST_F(HostProgram, ArgumentsThatAreNoFilesOrNumbersAreRefused) {
  fs::create_directories(dir_ / "folder");
  const std::string folder = (dir_ / "folder").string();
  // a device that never ends and a FIFO that waits for a writer are no scripts
  const std::string fifo = (dir_ / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string args, says;
  } cases[] = {
      {"--fresh --db " + Db() + Library() + " --script " + folder, "is a folder"},
      {"--fresh --db " + Db() + Library() + " --rows " + folder, "is a folder"},
      {"--fresh --db " + Db() + Library() + " --script /dev/zero", "--script /dev/zero is not a regular file"},
      {"--fresh --db " + Db() + Library() + " --script " + fifo, "--script " + fifo + " is not a regular file"},
      {"--fresh --db " + Db() + Library() + " --rows " + fifo, "--rows " + fifo + " is not a regular file"},
      {"--db " + folder + Library(), "is a folder"},
      {"--fresh --db " + Db() + Library() + " --company abc", "--company wants a company number"},
  };
  for (const Case& c : cases) {
    HostRun r = RunHost(c.args);
    EXPECT_EQ(r.code, 2) << c.args << "\n" << r.out;
    EXPECT_TRUE(r.Has(c.says)) << c.args << "\n" << r.out;
  }
}

TEST_F(HostProgram, AnEmptyDatabaseFileGetsTheSchema) {
  std::ofstream(Db()).close();
  HostRun r = Script("sql-check \"SELECT COUNT(*) FROM KORVA.KORVA_SESSION\" \"0\"\n", "", false);
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(r.Has("ok: SELECT COUNT(*)")) << r.out;
}

// A build whose rows fail leaves no database behind, and an old one as it was.
TEST_F(HostProgram, AFailedBuildLeavesNoHalfBuiltDatabase) {
  HostRun bad =
      Script("sql \"SELECT 1 FROM DUAL\"\n",
             "INSERT INTO KORVA_FIS.PAIS (ID_PAIS, CODIGO_PAIS, DESCRICAO) VALUES (1, 1, 'Um');\nSELEC 1;\n");
  EXPECT_EQ(bad.code, 2) << bad.out;
  EXPECT_TRUE(bad.Has("cannot build the database")) << bad.out;
  EXPECT_FALSE(fs::exists(Db())) << bad.out;

  ASSERT_EQ(Script("sql \"SELECT 1 FROM DUAL\"\n",
                   "INSERT INTO KORVA_FIS.PAIS (ID_PAIS, CODIGO_PAIS, DESCRICAO) VALUES (7, 7, 'Sete');\n")
                .code,
            0);
  EXPECT_EQ(
      Script(
          "sql \"SELECT 1 FROM DUAL\"\n",
          "INSERT INTO KORVA_FIS.PAIS (ID_PAIS, CODIGO_PAIS, DESCRICAO) VALUES (8, 8, 'Oito');\nSELEC 1;\n")
          .code,
      2);
  HostRun kept =
      Script("sql-check \"SELECT COUNT(*) || '/' || MAX(ID_PAIS) FROM KORVA_FIS.PAIS\" \"1/7\"\n", "", false);
  EXPECT_EQ(kept.code, 0) << kept.out;
  for (const auto& e : fs::directory_iterator(dir_))
    EXPECT_EQ(e.path().filename().string().find(".building-"), std::string::npos) << e.path();
}

// --fresh never pulls a database from under another program that has it open.
TEST_F(HostProgram, FreshRefusesADatabaseAnotherProgramHasOpen) {
  ASSERT_EQ(
      Script("sql \"INSERT INTO KORVA_FIS.PAIS (ID_PAIS, CODIGO_PAIS, DESCRICAO) VALUES (9, 9, 'Nove')\"\n")
          .code,
      0);
  std::string shell = e2e::BuildDir() + "/bin/korva-sql --db " + Db();
  FILE* holder = popen(shell.c_str(), "w");  // open until its input ends
  ASSERT_NE(holder, nullptr);
  // bounded wait for the shell to have the file open
  for (int i = 0; i < 2000 && !host::DatabaseInUse(Db()); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(host::DatabaseInUse(Db()));
  HostRun fresh = Script("sql \"SELECT 1 FROM DUAL\"\n");
  fputs("SELECT COUNT(*) FROM KORVA_FIS.PAIS;\n", holder);
  pclose(holder);
  EXPECT_FALSE(host::DatabaseInUse(Db()));
  EXPECT_EQ(fresh.code, 2) << fresh.out;
  EXPECT_TRUE(fresh.Has("is open in another program")) << fresh.out;
  HostRun kept =
      Script("sql-check \"SELECT COUNT(*) FROM KORVA_FIS.PAIS WHERE ID_PAIS = 9\" \"1\"\n", "", false);
  EXPECT_EQ(kept.code, 0) << kept.out;
  // with nobody on it, --fresh builds it anew
  HostRun again = Script("sql-check \"SELECT COUNT(*) FROM KORVA_FIS.PAIS\" \"0\"\n");
  EXPECT_EQ(again.code, 0) << again.out;
}

// Script mistakes: each says where it stopped and fails the run.
TEST_F(HostProgram, ScriptMistakesFailTheRunAndSayWhere) {
  struct Case {
    std::string script, says;
  } cases[] = {
      {"sql \"SELEC 1\"\n", "test.script:1: sql: ORA-"},
      {"# first\nsql-check \"SELEC 1\" \"1\"\n", "test.script:2: sql-check: ORA-"},
      {"call DBSync\n", "test.script:1: call opens window entry points"},
      {"call ex_impressao_certificado_sanitario_kelvina\n", "test.script:1: call opens window entry points"},
      {"call Ex_F_Nada\n", "test.script:1: the library has no entry point Ex_F_Nada"},
      {"print DBSync\n", "test.script:1: print calls print entry points"},
      {"print Ex_F_OrdemVendaExportacao\n", "test.script:1: print calls print entry points"},
      {"print-page RDprint1 0 0\n", "test.script:1: a page has at least one line and one column"},
      {"print-page RDprint1 44 -1\n", "test.script:1: a page has at least one line and one column"},
      {"print ex_impressao_certificado_sanitario_kelvina as transcript\n",
       "test.script:1: 'transcript.txt' is one of the host's own files"},
      {"nonsense\n", "test.script:1: unknown command"},
  };
  for (const Case& c : cases) {
    HostRun r = Script(c.script);
    EXPECT_EQ(r.code, 1) << c.script << "\n" << r.out;
    EXPECT_TRUE(r.Has(c.says)) << c.script << "\n" << r.out;
  }
  // the transcript is still the host's own
  EXPECT_NE(ReadAll(dir_ / "out" / "transcript.txt").find("host: script test.script"), std::string::npos);
}

// Arguments that are not what the command reads stop the script, saying where: a session
// without a named value, a FILE that is a folder or never ends, a file a secret lives in
// (the process's environment, the database and its log).
TEST_F(HostProgram, ArgumentsOfCommandsThatAreNoProperValuesOrFilesStop) {
  fs::create_directories(dir_ / "folder");
  const std::string folder = (dir_ / "folder").string();
  const std::string blob = "sql-blob \"UPDATE KORVA.MODELO_DOCUMENTO SET MODELO = :BYTES\" ";
  const std::string check = "blob-check \"SELECT MODELO FROM KORVA.MODELO_DOCUMENTO\" ";
  struct Case {
    std::string script, says;
  } cases[] = {
      {"session\n", "test.script:1: session wants NAME=VALUE"},
      {"session =x\n", "test.script:1: session wants NAME=VALUE, got '=x'"},
      {"session \" =x\"\n", "test.script:1: session wants NAME=VALUE"},
      {blob + folder + "\n", "test.script:1: sql-blob: " + folder + " is a folder, not a file"},
      {blob + "/dev/zero\n", "test.script:1: sql-blob: /dev/zero is not a regular file"},
      {check + folder + "\n", "test.script:1: blob-check: " + folder + " is a folder, not a file"},
      {blob + "/proc/self/environ\n",
       "test.script:1: sql-blob: /proc/self/environ holds the host's secrets; it is not read"},
      {blob + Db() + "\n", "test.script:1: sql-blob: " + Db() + " holds the host's secrets"},
      {check + Db() + "-wal\n", "test.script:1: blob-check: " + Db() + "-wal holds the host's secrets"},
  };
  for (const Case& c : cases) {
    HostRun r = Script(c.script);
    EXPECT_EQ(r.code, 1) << c.script << "\n" << r.out;
    EXPECT_TRUE(r.Has(c.says)) << c.script << "\n" << r.out;
  }
}

// The hand-over rows (the password among them) go however the run ends.
TEST_F(HostProgram, HandOverRowsAreRemovedWhenTheRunStops) {
  HostRun stopped = Script("session-login\nsession LANGUAGE=2\nnonsense\ndbsync\n");
  EXPECT_EQ(stopped.code, 1) << stopped.out;
  HostRun failed = Script("session-login\nsql \"SELEC\"\n");
  EXPECT_EQ(failed.code, 1) << failed.out;
  HostRun check = Script("sql-check \"SELECT COUNT(*) FROM KORVA.KORVA_SESSION\" \"0\"\n", "", false);
  EXPECT_EQ(check.code, 0) << check.out;
  EXPECT_EQ(ReadAll(Db()).find("Db-Secret-5519"), std::string::npos);
}

// Two hosts on one database, each saving its own order at the same time: neither save is
// refused, since no row is shared.
TEST_P(TwoHosts, SaveDifferentOrdersAtTheSameTime) {
  ASSERT_EQ(Script("sql \"SELECT 1 FROM DUAL\"\n", e2e::kOrderRows).code, 0);
  auto saves = [](int row, const std::string& text) {
    std::string s = "session \"DEFAULT COMPANY=1\"\ndbsync\non F_OrdemVendaExportacao\n";
    for (int i = 0; i < 4; ++i)
      s += "  pick grdOV " + std::to_string(row) +
           "\n  on F_OrdemVendaExportacaoDetalhe\n    type DBEdit1 \"" + text + " " + std::to_string(i) +
           "\"\n    click B_Grava\n  end\n  click B_Altera\n";
    return s + "  click B_Sair\nend\ncall Ex_F_OrdemVendaExportacao modal\n";
  };
  // rows are listed newest first: 501, then 500
  FILE* a = e2e::StartHost(Args(saves(1, "China"), "", false, "a"));
  FILE* b = e2e::StartHost(Args(saves(0, "Japão"), "", false, "b"));
  HostRun ra = e2e::Finish(a);
  HostRun rb = e2e::Finish(b);
  EXPECT_EQ(ra.code, 0) << ra.out;
  EXPECT_EQ(rb.code, 0) << rb.out;
  HostRun check =
      Script(R"(sql-check "SELECT DESCRICAO FROM KORVA_VEN.ORDEM_VENDA WHERE ID_ORDEM_VENDA = 500" "China 3"
sql-check "SELECT DESCRICAO FROM KORVA_VEN.ORDEM_VENDA WHERE ID_ORDEM_VENDA = 501" "Japão 3"
)",
             "", false);
  EXPECT_EQ(check.code, 0) << check.out;
}

// An exception that escapes an entry point is an error the suite's host would show: it
// fails the run (DBSync after LibExit finds the library shut down).
TEST_F(HostProgram, AnExceptionEscapingAnEntryPointFailsTheRun) {
  HostRun r = Script("dbsync\nlibexit\ndbsync\n");
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_TRUE(r.Has("DBSync: exception Exception: A biblioteca não foi inicializada.")) << r.out;
  EXPECT_TRUE(r.Has("host: 1 failure(s)")) << r.out;
}

// No command prints any piece of a handed-over password, however a statement cuts it: the
// hand-over rows are not read while a secret is among them, no stored object is made over
// them, and the files a secret lives in are not read into a statement. Once the library
// has taken the rows, the table reads as any other.
TEST_F(HostProgram, NoPieceOfASecretIsPrintedHoweverTheStatementCutsIt) {
  const std::string cut =
      "SUBSTR(C_VALUE, 1, 3) A, SUBSTR(C_VALUE, 4, 3) B, SUBSTR(C_VALUE, 7, 3) C, SUBSTR(C_VALUE, 10, 3) D, "
      "SUBSTR(C_VALUE, 13, 3) E";
  const std::string where = " FROM KORVA.KORVA_SESSION WHERE NAME = '*BDE*PASSWORD'";
  HostRun r = Script("session-login\nsession \"PASSWORD=Typed-Pass-4242\"\n"
                     "sql \"SELECT " + cut + where + "\"\n"
                     "sql \"SELECT /* by pieces */ " + cut + " FROM korva.\\\"KORVA_SESSION\\\" WHERE NAME LIKE '%PASS%'\"\n"
                     "sql-check \"SELECT SUBSTR(C_VALUE, 1, 1)" + where + "\" \"T\"\n"
                     "other-session \"SELECT " + cut + where + "\"\n"
                     "other-session-lock \"UPDATE KORVA.KORVA_SESSION SET N_VALUE = N_VALUE WHERE C_VALUE LIKE 'T%'\"\n"
                     "blob-check \"SELECT C_VALUE" + where + "\" " + (dir_ / "test.script").string() + "\n"
                     "sql-blob \"INSERT INTO KORVA.KORVA_SESSION (NAME, C_VALUE) VALUES ('X', :BYTES)\" " +
                     (dir_ / "test.script").string() + "\n"
                     "dbsync\n"
                     "sql \"CREATE VIEW KORVA.V_SESSAO AS SELECT * FROM KORVA.KORVA_SESSION\"\n"
                     "sql-check \"SELECT COUNT(*) FROM KORVA.KORVA_SESSION\" \"0\"\n");
  EXPECT_EQ(r.code, 1) << r.out;
  for (const char* refused : {"test.script:3: sql: refused: the session hand-over rows",
                              "test.script:4: sql: refused: the session hand-over rows",
                              "test.script:5: sql-check: refused: the session hand-over rows",
                              "test.script:6: other-session: refused: the session hand-over rows",
                              "test.script:7: other-session: refused: the session hand-over rows",
                              "test.script:8: blob-check: refused: the session hand-over rows",
                              "test.script:9: sql-blob: refused: the session hand-over rows",
                              "test.script:11: sql: refused: no stored object is made over the session hand-over rows",
                              "ok: SELECT COUNT(*) FROM KORVA.KORVA_SESSION = 0"})
    EXPECT_TRUE(r.Has(refused)) << refused << "\n" << r.out;
  // the pieces the statements would have printed
  std::string all = r.out + ReadAll(dir_ / "out" / "transcript.txt");
  for (size_t p; (p = all.find(dir_.string())) != std::string::npos;) all.erase(p, dir_.string().size());
  for (const char* piece : {"Typ", "ed-", "Pas", "s-4", "Db-", "Sec", "-55"})
    EXPECT_EQ(all.find(piece), std::string::npos) << piece << "\n" << r.out;
  // seven statements refused while the rows held the password, and the view
  EXPECT_TRUE(r.Has("host: 8 failure(s)")) << r.out;
}

// A settings file its group or other users can read keeps its secrets: they are not used,
// and a warning names the file; the other settings in it still count.
TEST_F(HostProgram, ASettingsFileOthersCanReadKeepsItsSecrets) {
  unsetenv("KORVA_DB_PASSWORD");
  unsetenv("KORVA_DB_USER");
  const fs::path settings = dir_ / "settings.conf";
  std::ofstream(settings) << "# the host's connection\nKORVA_DB_USER = KORVA\nKORVA_DB_PASSWORD = File-Secret-8080\n";
  setenv("KORVA_SETTINGS", settings.c_str(), 1);
  const std::string script = "session-login\ndbsync\nlibrary\n";
  struct Case {
    fs::perms mode;
    bool used;
  } cases[] = {
      {fs::perms::owner_read | fs::perms::owner_write, true},
      {fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read, false},
      {fs::perms::owner_read | fs::perms::group_read, false},
  };
  for (const Case& c : cases) {
    fs::permissions(settings, c.mode);
    HostRun r = Script(script);
    SCOPED_TRACE(static_cast<int>(c.mode));
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.Has("PASSWORD=****"), c.used) << r.out;
    EXPECT_TRUE(r.Has("USER NAME=KORVA")) << r.out;
    EXPECT_EQ(r.Has("warning: the settings file " + settings.string() + " can be read by other users"), !c.used)
        << r.out;
    EXPECT_EQ(r.out.find("File-Secret-8080"), std::string::npos) << r.out;
  }
  unsetenv("KORVA_SETTINGS");
}

// What builds killed by a signal left beside the database goes with the next build; the
// files of a build still running stay.
TEST_F(HostProgram, AKilledBuildsLeftoversGoWithTheNextBuild) {
  const pid_t dead = fork();
  if (dead == 0) _exit(0);
  ASSERT_GT(dead, 0);
  ASSERT_EQ(waitpid(dead, nullptr, 0), dead);
  const std::string left = Db() + ".building-" + std::to_string(dead);
  const std::string running = Db() + ".building-" + std::to_string(getpid());
  for (const std::string& f : {left, left + "-wal", left + "-shm", left + "-journal", running})
    std::ofstream(f) << "half a build";
  HostRun r = Script("sql-check \"SELECT COUNT(*) FROM KORVA.KORVA_SESSION\" \"0\"\n");
  EXPECT_EQ(r.code, 0) << r.out;
  for (const std::string& f : {left, left + "-wal", left + "-shm", left + "-journal"})
    EXPECT_FALSE(fs::exists(f)) << f;
  EXPECT_TRUE(fs::exists(running));
  // a real build killed in the middle
  std::string rows;
  for (int i = 0; i < 20000; ++i)
    rows += "INSERT INTO KORVA_FIS.PAIS (ID_PAIS, CODIGO_PAIS, DESCRICAO) VALUES (" + std::to_string(i) + ", " +
            std::to_string(i) + ", 'País');\n";
  std::ofstream(dir_ / "many.sql") << rows;
  const pid_t host = fork();
  if (host == 0) {
    const std::string bin = e2e::BuildDir() + "/bin/korva-host";
    const std::string rowsFile = (dir_ / "many.sql").string(), lib = e2e::BuildDir() + "/lib/libkorva_library.so";
    execl(bin.c_str(), bin.c_str(), "--fresh", "--db", Db().c_str(), "--library", lib.c_str(), "--rows",
          rowsFile.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  const std::string building = Db() + ".building-" + std::to_string(host);
  for (int i = 0; i < 4000 && !fs::exists(building); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(fs::exists(building));
  kill(host, SIGKILL);
  waitpid(host, nullptr, 0);
  HostRun again = Script("sql-check \"SELECT COUNT(*) FROM KORVA_FIS.PAIS\" \"0\"\n");
  EXPECT_EQ(again.code, 0) << again.out;
  for (const auto& e : fs::directory_iterator(dir_)) {
    const std::string name = e.path().filename().string();
    if (name.find(".building-") != std::string::npos) {
      EXPECT_EQ(e.path().string(), running) << "left behind";
    }
  }
  fs::remove(running);
}

// Two clerks on one order, in two hosts: both open it, the first saves, then the second
// saves the record it read before. The second save is refused with the reason (the error
// window), the first one's text stays; twenty times over.
TEST_P(TwoHosts, OnOneOrderTheStaleSaveIsRefused) {
  ASSERT_EQ(Script("sql \"SELECT 1 FROM DUAL\"\n", e2e::kOrderRows).code, 0);
  const fs::path go = dir_ / "primeiro-gravou";
  const std::string order = "\"SELECT DESCRICAO FROM KORVA_VEN.ORDEM_VENDA WHERE ID_ORDEM_VENDA = 500\"";
  // rows are listed newest first: 500 is the second
  auto clerk = [&](const std::string& text, const std::string& save, const std::string& expected) {
    return "session \"DEFAULT COMPANY=1\"\ndbsync\non F_OrdemVendaExportacao\n  pick grdOV 1\n"
           "  on F_OrdemVendaExportacaoDetalhe\n    type DBEdit1 \"" +
           text + "\"\n" + save + "  end\n  click B_Altera\n  click B_Sair\nend\n" +
           "call Ex_F_OrdemVendaExportacao modal\nsql-check " + order + " \"" + expected + "\"\n";
  };
  const std::string refused = "O registro foi alterado por outro usuário desde que foi aberto. Abra-o novamente.";
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    fs::remove(go);
    const std::string first = "Primeiro " + std::to_string(round), second = "Segundo " + std::to_string(round);
    // the second clerk opens the order, types, and saves only once the first has saved
    FILE* b = e2e::StartHost(Args(clerk(second,
                                        "    wait-file \"" + go.string() +
                                            "\"\n    on F_Erro\n      dump\n      close\n    end\n"
                                            "    click B_Grava\n    answer \"Deseja gravar\" no\n"
                                            "    click B_Sair\n",
                                        first),
                                  "", false, "b"));
    ASSERT_NE(b, nullptr);
    std::string opened;
    char line[4096];
    while (opened.find("host: waiting for") == std::string::npos && fgets(line, sizeof line, b)) opened += line;
    ASSERT_NE(opened.find("host: waiting for"), std::string::npos) << opened;
    // meanwhile the first clerk opens it too and saves
    HostRun a = RunHost(Args(clerk(first, "    click B_Grava\n", first), "", false, "a"));
    EXPECT_EQ(a.code, 0) << a.out;
    std::ofstream(go).put('\n');
    HostRun rb = e2e::Finish(b);
    rb.out = opened + rb.out;
    // its own check after the refusal read the first clerk's text
    ASSERT_EQ(rb.code, 0) << rb.out;
    EXPECT_TRUE(rb.Has(refused)) << rb.out;
  }
  HostRun check = Script("sql-check " + order + " \"Primeiro 19\"\n", "", false);
  EXPECT_EQ(check.code, 0) << check.out;
}

// Two clerks in two hosts reach the save of their own order at the same moment (both wait
// for one file), twenty times: every save passes and each order keeps its clerk's text.
TEST_P(TwoHosts, SaveDifferentOrdersAtTheSameMomentTwentyTimes) {
  ASSERT_EQ(Script("sql \"SELECT 1 FROM DUAL\"\n", e2e::kOrderRows).code, 0);
  const fs::path go = dir_ / "gravem";
  // rows are listed newest first: 501, then 500
  auto clerk = [&](int row, int order, const std::string& text) {
    const std::string check =
        "\"SELECT DESCRICAO FROM KORVA_VEN.ORDEM_VENDA WHERE ID_ORDEM_VENDA = " + std::to_string(order) + "\"";
    return "session \"DEFAULT COMPANY=1\"\ndbsync\non F_OrdemVendaExportacao\n  pick grdOV " + std::to_string(row) +
           "\n  on F_OrdemVendaExportacaoDetalhe\n    type DBEdit1 \"" + text + "\"\n    wait-file \"" +
           go.string() + "\"\n    click B_Grava\n  end\n  click B_Altera\n  click B_Sair\nend\n" +
           "call Ex_F_OrdemVendaExportacao modal\nsql-check " + check + " \"" + text + "\"\n";
  };
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    fs::remove(go);
    const std::string n = std::to_string(round);
    FILE* a = e2e::StartHost(Args(clerk(1, 500, "China " + n), "", false, "a"));
    FILE* b = e2e::StartHost(Args(clerk(0, 501, "Japão " + n), "", false, "b"));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    const std::string openedA = e2e::UntilWaiting(a), openedB = e2e::UntilWaiting(b);
    std::ofstream(go).put('\n');
    HostRun ra = e2e::Finish(a), rb = e2e::Finish(b);
    ra.out = openedA + ra.out;
    rb.out = openedB + rb.out;
    EXPECT_EQ(ra.code, 0) << ra.out;
    EXPECT_EQ(rb.code, 0) << rb.out;
    for (const HostRun* r : {&ra, &rb}) {
      EXPECT_FALSE(r->Has("Registro em uso")) << r->out;
      EXPECT_FALSE(r->Has("alterado por outro usuário")) << r->out;
    }
  }
  HostRun check =
      Script(R"(sql-check "SELECT DESCRICAO FROM KORVA_VEN.ORDEM_VENDA WHERE ID_ORDEM_VENDA = 500" "China 19"
sql-check "SELECT DESCRICAO FROM KORVA_VEN.ORDEM_VENDA WHERE ID_ORDEM_VENDA = 501" "Japão 19"
)",
             "", false);
  EXPECT_EQ(check.code, 0) << check.out;
}

// Row locks are the server's: the engine locks its whole file for a writer, so there a
// second host could not even write its session rows.
class TwoHostsOnServer : public e2e::HostOnBoth {};

// One clerk's host holds the order's row (its other session's update, not yet committed)
// while a second host saves the same order. Held past the lock's wait, the second save gets
// the lock message and keeps its edit; released while the second save waits, the save
// finds the first clerk's change and is refused. The first clerk's text is what stays.
TEST_P(TwoHostsOnServer, OnOneOrderTheSecondWaitsOrGetsTheLockMessage) {
  ASSERT_EQ(Script("sql \"SELECT 1 FROM DUAL\"\n", e2e::kOrderRows).code, 0);
  const fs::path locked = dir_ / "ja-gravou", release = dir_ / "pode-soltar", save = dir_ / "grave";
  const std::string order = "\"SELECT DESCRICAO FROM KORVA_VEN.ORDEM_VENDA WHERE ID_ORDEM_VENDA = 500\"";
  const std::string busy = "Registro em uso por outro usuário. Tente novamente em instantes.";
  const std::string stale = "O registro foi alterado por outro usuário desde que foi aberto. Abra-o novamente.";
  struct Case {
    bool releasedWhileWaiting;
  };
  for (const Case c : {Case{false}, Case{true}}) {
    SCOPED_TRACE(c.releasedWhileWaiting ? "released while the save waits" : "held past the wait");
    for (const fs::path& p : {locked, release, save}) fs::remove(p);
    const std::string first = c.releasedWhileWaiting ? "Primeiro solto" : "Primeiro preso";
    FILE* a = e2e::StartHost(Args("session \"DEFAULT COMPANY=1\"\nother-session-lock \"UPDATE KORVA_VEN.ORDEM_VENDA SET DESCRICAO = '" +
                                      first + "' WHERE ID_ORDEM_VENDA = 500\"\nwait-file \"" + release.string() +
                                      "\"\nother-session-release commit\n",
                                  "", false, "a"));
    ASSERT_NE(a, nullptr);
    const std::string heldA = e2e::UntilWaiting(a);
    ASSERT_TRUE(heldA.find("host: waiting for") != std::string::npos) << heldA;
    // rows are listed newest first: 500 is the second
    FILE* b = e2e::StartHost(Args("session \"DEFAULT COMPANY=1\"\ndbsync\non F_OrdemVendaExportacao\n  pick grdOV 1\n"
                                  "  on F_OrdemVendaExportacaoDetalhe\n    type DBEdit1 \"Segundo\"\n    wait-file \"" +
                                      save.string() +
                                      "\"\n    on F_Erro\n      dump\n      close\n    end\n    click B_Grava\n"
                                      "    answer \"Deseja gravar\" no\n    click B_Sair\n  end\n  click B_Altera\n"
                                      "  click B_Sair\nend\ncall Ex_F_OrdemVendaExportacao modal\n",
                                  "", false, "b"));
    ASSERT_NE(b, nullptr);
    std::string openedB = e2e::UntilWaiting(b);
    std::ofstream(save).put('\n');
    if (c.releasedWhileWaiting) {
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
      std::ofstream(release).put('\n');
    }
    HostRun rb = e2e::Finish(b);
    rb.out = openedB + rb.out;
    if (!c.releasedWhileWaiting) std::ofstream(release).put('\n');
    HostRun ra = e2e::Finish(a);
    ra.out = heldA + ra.out;
    EXPECT_EQ(ra.code, 0) << ra.out;
    EXPECT_EQ(rb.code, 0) << rb.out;
    EXPECT_TRUE(rb.Has(c.releasedWhileWaiting ? stale : busy)) << rb.out;
    HostRun check = Script("sql-check " + order + " \"" + first + "\"\n", "", false);
    EXPECT_EQ(check.code, 0) << check.out;
  }
}

INSTANTIATE_HOST_ON_BOTH(TwoHosts);
INSTANTIATE_TEST_SUITE_P(Server, TwoHostsOnServer, ::testing::Values(e2e::Backend::Postgres), e2e::BackendName);

}  // namespace
