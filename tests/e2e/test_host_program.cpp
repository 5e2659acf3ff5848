// korva-host run as a program: a whole session from a script file, its arguments and
// database files under bad input, and no secret in anything it prints or writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <thread>

#include "suite/host/host/db_file.h"
#include "tests/e2e/host_run.h"

namespace {

using e2e::HostRun;
using e2e::ReadAll;
using e2e::RunHost;
namespace fs = std::filesystem;

class HostProgram : public e2e::HostFolder {};

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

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
)");
  EXPECT_EQ(r.code, 0) << r.out;
  std::string all = Lower(r.out + ReadAll(dir_ / "out" / "transcript.txt"));
  for (const char* piece : {"db-secret-5519", "b-secret-5519", "secret-5", "r0le-secret-7731",
                            "typed-pass-4242", "ped-pass-4", "just text", "other text", "seen"})
    EXPECT_EQ(all.find(piece), std::string::npos) << piece << "\n" << r.out;
  // what is not a secret still prints
  EXPECT_TRUE(r.Has("*BDE*USER NAME")) << r.out;
  EXPECT_TRUE(r.Has("*BDE*SERVER NAME")) << r.out;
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
  struct Case {
    std::string args, says;
  } cases[] = {
      {"--fresh --db " + Db() + Library() + " --script " + folder, "is a folder"},
      {"--fresh --db " + Db() + Library() + " --rows " + folder, "is a folder"},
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
TEST_F(HostProgram, TwoHostsSaveDifferentOrdersAtTheSameTime) {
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

// Two clerks on one order, in two hosts: both open it, the first saves, then the second
// saves the record it read before. The second save is refused with the reason (the error
// window), the first one's text stays; twenty times over.
TEST_F(HostProgram, TwoHostsOnOneOrderTheStaleSaveIsRefused) {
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

}  // namespace
