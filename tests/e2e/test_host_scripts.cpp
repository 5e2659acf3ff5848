// What a host script sees beyond the controls: datasets, the other user's session, the
// host's session (transaction, statement log, clock), window lifetime and routine
// overrides, all through korva-host and the export order windows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/e2e/host_run.h"

namespace {

using e2e::HostRun;
using e2e::RunHost;
namespace fs = std::filesystem;

class HostScripts : public e2e::HostFolder {
 protected:
  HostRun Orders(const std::string& script) {
    return Script("session \"DEFAULT COMPANY=1\"\ndbsync\n" + script, e2e::kOrderRows);
  }
};

// A refused save leaves the order in insert; a value written through the field is what
// the save stores; the list's rows, position and fields read as they are.
TEST_F(HostScripts, DatasetsReadAndWrittenFromAScript) {
  HostRun r = Orders(R"S(on F_OrdemVendaExportacao
  expect-dataset MainTable state browse
  expect-dataset MainTable count 2
  expect-dataset MainTable row 1
  expect-dataset MainTable bof yes
  expect-dataset MainTable eof no
  expect-dataset MainTable field ID_ORDEM_VENDA "501"
  expect-dataset MainTable field DESCRICAO "Pedido Japão"
  expect-dataset MainTable field CODIGO_CLIENTE null
  expect-dataset MainTable pending no
  dataset MainTable ID_ORDEM_VENDA DESCRICAO
  answer "Descrição da Ordem de Venda" ok
  on F_OrdemVendaExportacaoDetalhe
    click B_Grava
    expect-dataset F_OrdemVendaExportacao.MainTable state insert
    expect-dataset F_OrdemVendaExportacao.MainTable state browse
    expect-transaction none
    set-field F_OrdemVendaExportacao.MainTable DESCRICAO "Escrita pelo campo"
    expect DBEdit1 "Escrita pelo campo"
    choose rdgTipo "Exportação Indireta (Estoque)"
    type DBEdit6 "160"
    click B_Grava
  end
  click B_Novo
  expect-dataset MainTable state browse
  expect-dataset MainTable count 3
  set-field MainTable DESCRICAO "fora de edição"
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
sql-check "SELECT DESCRICAO FROM KORVA_VEN.ORDEM_VENDA WHERE ID_ORDEM_VENDA = 1" "Escrita pelo campo"
)S");
  // exactly one expectation fails: the one that says browse where the save left insert
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_TRUE(r.Has("host: 1 failure(s)")) << r.out;
  EXPECT_TRUE(r.Has("expected MainTable state browse, found insert")) << r.out;
  EXPECT_TRUE(
      r.Has("dataset MainTable: browse, row 1 of 2, eof no, bof yes, updates pending no\n"
            "  ID_ORDEM_VENDA = \"501\"\n  DESCRICAO = \"Pedido Japão\""))
      << r.out;
  EXPECT_TRUE(r.Has("host: MainTable.DESCRICAO set to \"Escrita pelo campo\"")) << r.out;
  EXPECT_TRUE(r.Has("host: set-field MainTable.DESCRICAO: exception")) << r.out;
  EXPECT_TRUE(r.Has("ok: SELECT DESCRICAO FROM KORVA_VEN.ORDEM_VENDA WHERE ID_ORDEM_VENDA = 1 = Escrita"))
      << r.out;
}

// Unknown names stop the script, naming what was asked and what there is.
TEST_F(HostScripts, UnknownNamesStopWithWhatExists) {
  struct Case {
    std::string lines, says;
  } cases[] = {
      {"  expect-dataset Q_Nada state browse\n", "has no dataset Q_Nada; its datasets: "},
      {"  dataset MainTable NADA\n", "dataset MainTable has no field NADA; its fields: ID_ORDEM_VENDA, "},
      {"  set-field MainTable NADA 1\n", "dataset MainTable has no field NADA; its fields: "},
      {"  expect-dataset F_Nada.MainTable state browse\n", "no window F_Nada exists; windows: "},
      {"  expect-window F_Nada shown\n", "no window F_Nada was made in this run; windows: "},
      {"  expect-variable F_Nada empty\n", "no window variable F_Nada; variables: "},
      {"  code-click F_Nada.btnImprime\n", "no window F_Nada exists; windows: "},
      {"  expect-dataset MainTable state parado\n", "is inactive, browse, edit or insert, not 'parado'"},
  };
  for (const Case& c : cases) {
    HostRun r = Orders("on F_OrdemVendaExportacao\n" + c.lines +
                       "  click B_Sair\nend\ncall Ex_F_OrdemVendaExportacao modal\n");
    EXPECT_EQ(r.code, 1) << c.lines << r.out;
    EXPECT_TRUE(r.Has("test.script:4: ")) << c.lines << r.out;
    EXPECT_TRUE(r.Has(c.says)) << c.lines << r.out;
  }
  HostRun r = Orders(
      "on F_OrdemVendaExportacao\n  expect-dataset Q_Nada state browse\n  click B_Sair\nend\n"
      "call Ex_F_OrdemVendaExportacao modal\n");
  EXPECT_TRUE(r.Has("MainTable")) << r.out;
  EXPECT_TRUE(r.Has("F_OrdemVendaExportacao (TF_OrdemVendaExportacao)")) << r.out;
}

// A statement the other user was to slip in before one of the library's fails the run
// when the library never ran such a statement; one that it reached ran just before it
// (a save reads and locks its row before its UPDATE: the other user comes before that read).
TEST_F(HostScripts, TheOtherUsersStatementBeforeOneOfTheLibrarysRunsOnlyWhenReached) {
  HostRun r = Orders(
      R"S(other-session-before "DELETE FROM KORVA_NADA" "UPDATE KORVA_VEN.ORDEM_VENDA SET DESCRICAO = 'x'"
other-session-before "SELECT * FROM KORVA_VEN.ORDEM_VENDA WHERE" "UPDATE KORVA_VEN.ORDEM_VENDA SET DESCRICAO = 'Do outro' WHERE ID_ORDEM_VENDA = 500"
on F_OrdemVendaExportacao
  pick grdOV 0
  on F_OrdemVendaExportacaoDetalhe
    type DBEdit1 "Pedido revisto"
    click B_Grava
  end
  click B_Altera
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
sql-check "SELECT LISTAGG(DESCRICAO, ', ') WITHIN GROUP (ORDER BY ID_ORDEM_VENDA) FROM KORVA_VEN.ORDEM_VENDA" "Do outro, Pedido revisto"
)S");
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_TRUE(
      r.Has("host: the other session runs its statement before the library's statement with \"SELECT * FROM "
            "KORVA_VEN.ORDEM_VENDA WHERE\""))
      << r.out;
  EXPECT_TRUE(r.Has("FAILED ")) << r.out;
  EXPECT_TRUE(r.Has("other-session-before: the library ran no statement with \"DELETE FROM KORVA_NADA\""))
      << r.out;
  EXPECT_TRUE(r.Has("host: 1 failure(s)")) << r.out;
}

// The other user's committed row is seen by the window's next query; its lock makes the
// window's save fail as on the server; its errors print with their number.
TEST_F(HostScripts, AnotherSessionCommitsAndLocksWhileTheWindowIsOpen) {
  HostRun r = Orders(R"S(on F_OrdemVendaExportacao
  other-session "INSERT INTO KORVA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, CODIGO_EMPRESA, DESCRICAO, PAIS_DESTINO, CATEGORIA) VALUES (502, 1, 'Pedido Coreia', 20, 'C')"
  expect-dataset MainTable count 2
  click B_Localiza
  expect-dataset MainTable count 3
  expect-dataset MainTable field DESCRICAO "Pedido Coreia"
  other-session-lock "UPDATE KORVA_VEN.ORDEM_VENDA SET DESCRICAO = DESCRICAO WHERE ID_ORDEM_VENDA = 500"
  pick grdOV 2
  expect-dataset MainTable field ID_ORDEM_VENDA "500"
  on F_OrdemVendaExportacaoDetalhe
    on F_Erro
      expect Memo1 "Registro em uso por outro usuário. Tente novamente em instantes."
      close
    end
    type DBEdit1 "Trancado"
    click B_Grava
    expect-dataset F_OrdemVendaExportacao.MainTable state edit
    expect-transaction none
    other-session-release
    click B_Grava
  end
  click B_Altera
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
sql-check "SELECT DESCRICAO FROM KORVA_VEN.ORDEM_VENDA WHERE ID_ORDEM_VENDA = 500" "Trancado"
other-session "SELECT DESCRICAO FROM KORVA_VEN.ORDEM_VENDA WHERE ID_ORDEM_VENDA = 500"
other-session "INSERT INTO KORVA_VEN.NADA VALUES (1)"
)S");
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_TRUE(r.Has("host: 1 failure(s)")) << r.out;
  EXPECT_TRUE(r.Has("other-session: DESCRICAO\n  Trancado\n")) << r.out;
  EXPECT_TRUE(r.Has("test.script:30: other-session: ORA-00942: table or view does not exist")) << r.out;
}

// A window the library frees is told apart from one it only hides, and the variable it
// was kept in is seen emptied.
TEST_F(HostScripts, WindowLifetimeAndItsVariable) {
  HostRun r = Orders(R"S(on F_OrdemVendaExportacao
  expect-window F_OrdemVendaExportacao shown
  expect-window TF_OrdemVendaExportacao shown
  expect-variable F_OrdemVendaExportacao set
  pick grdOV 0
  on F_OrdemVendaExportacaoDetalhe
    expect-window F_OrdemVendaExportacaoDetalhe shown
    click B_Sair
  end
  click B_Altera
  expect-window F_OrdemVendaExportacaoDetalhe hidden
  expect-window F_OrdemVendaExportacaoDetalhe freed
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
expect-window F_OrdemVendaExportacao freed
expect-window TF_OrdemVendaExportacao freed
expect-variable F_OrdemVendaExportacao empty
expect-window F_OrdemVendaExportacao shown
)S");
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_TRUE(r.Has("host: 2 failure(s)")) << r.out;
  EXPECT_TRUE(r.Has("expected window F_OrdemVendaExportacaoDetalhe freed, found hidden")) << r.out;
  EXPECT_TRUE(r.Has("expected window F_OrdemVendaExportacao shown, found freed")) << r.out;
  EXPECT_TRUE(r.Has("ok: variable F_OrdemVendaExportacao empty")) << r.out;
}

// The host's session: the statements the library ran, in order with their values, and
// whether a transaction is left open.
TEST_F(HostScripts, StatementLogAndTransactionOfTheHostsSession) {
  HostRun r = Orders(R"S(statement-log on
on F_OrdemVendaExportacao
  pick grdOV 0
  on F_OrdemVendaExportacaoDetalhe
    type DBEdit1 "Pedido revisto"
    click B_Grava
  end
  click B_Altera
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
expect-transaction none
expect-statement "UPDATE /*PRG #7314*/ KORVA_VEN.ORDEM_VENDA SET"
expect-statement "DESCRICAO='Pedido revisto'"
expect-statement "OLD_ID_ORDEM_VENDA=501"
expect-statement "DELETE FROM NADA"
statement-log print
statement-log off
sql "SELECT 1 FROM DUAL"
expect-transaction open
)S");
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_TRUE(r.Has("host: 2 failure(s)")) << r.out;
  EXPECT_TRUE(r.Has("test.script:18: expected a logged statement with \"DELETE FROM NADA\"")) << r.out;
  EXPECT_TRUE(r.Has("test.script:22: expected transaction open, found none")) << r.out;
  // in order: the save's transaction around its statements
  size_t start = r.out.find("start transaction", r.out.find("host: statement log ("));
  size_t update = r.out.find("UPDATE /*PRG #7314*/", start);
  size_t commit = r.out.find("commit", update);
  EXPECT_NE(start, std::string::npos) << r.out;
  EXPECT_NE(update, std::string::npos) << r.out;
  EXPECT_NE(commit, std::string::npos) << r.out;
}

// The script's clock reaches SYSDATE in the host's and the other session, and a routine
// the script replaces answers for the rest of the run.
TEST_F(HostScripts, FixedClockAndRoutineOverride) {
  HostRun r = Script(
      R"S(sql-check "SELECT KORVA.PKG_ERRO.MENSAGEM_ERRO('ORA-20001: Texto do erro') FROM DUAL" "Texto do erro"
routine KORVA.PKG_ERRO.MENSAGEM_ERRO "'<' || :1 || '>'"
sql-check "SELECT KORVA.PKG_ERRO.MENSAGEM_ERRO('ORA-20001: Texto do erro') FROM DUAL" "<ORA-20001: Texto do erro>"
sql-check "SELECT PKG_ERRO.MENSAGEM_ERRO('x') FROM DUAL" "<x>"
clock "05/03/2026 09:30"
sql-check "SELECT TO_CHAR(SYSDATE, 'DD/MM/YYYY HH24:MI:SS') FROM DUAL" "05/03/2026 09:30:00"
other-session "SELECT TO_CHAR(SYSDATE, 'DD/MM/YYYY HH24:MI') AGORA FROM DUAL"
clock "05/03/2026 09:30" "01/02/2027 23:59:58"
sql-check "SELECT TO_CHAR(SYSDATE, 'DD/MM/YYYY HH24:MI:SS') FROM DUAL" "01/02/2027 23:59:58"
)S");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(r.Has("other-session: AGORA\n  05/03/2026 09:30\n")) << r.out;
  HostRun bad = Script("routine KORVA.PKG_NADA.NADA \":1\"\n");
  EXPECT_EQ(bad.code, 1) << bad.out;
  EXPECT_TRUE(bad.Has("test.script:1: the database has no routine KORVA.PKG_NADA.NADA")) << bad.out;
}

// A column default of SYSDATE takes the script's clock too.
TEST_F(HostScripts, ColumnDefaultOfSysdateTakesTheFixedClock) {
  HostRun r = Script(R"S(clock "05/03/2026 09:30"
sql "CREATE TABLE KORVA.T_RELOGIO (ID NUMBER, QUANDO DATE DEFAULT SYSDATE)"
sql "INSERT INTO KORVA.T_RELOGIO (ID) VALUES (1)"
sql-check "SELECT TO_CHAR(QUANDO, 'DD/MM/YYYY HH24:MI') FROM KORVA.T_RELOGIO" "05/03/2026 09:30"
)S");
  EXPECT_EQ(r.code, 0) << r.out;
}

// dump-to writes the window's dump into a file of the out folder: the run's first write of a
// file replaces it, later ones append, each under its heading; a window that exists but is not
// shown is named with "window". A path outside the folder or over the host's own files, or no
// window to dump, stops the script file.
TEST_F(HostScripts, DumpToWritesSectionsIntoAFileOfTheOutFolder) {
  const std::string script = R"S(session "DEFAULT COMPANY=1"
dbsync
on F_OrdemVendaExportacao
  dump-to dumps/lista.txt "primeira"
  dump-to dumps/lista.txt "segunda"
  dump-to detalhe.txt window F_OrdemVendaExportacaoDetalhe
  dump-to sem-titulo.txt
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
)S";
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    HostRun r = RunHost(Args(script, e2e::kOrderRows, run == 0));
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_TRUE(
        r.Has("host: dump of F_OrdemVendaExportacao (TF_OrdemVendaExportacao) to dumps/lista.txt (segunda)"))
        << r.out;
    const std::string lista = e2e::ReadAll(dir_ / "out" / "dumps" / "lista.txt");
    EXPECT_EQ(lista.rfind("=== primeira ===\nTF_OrdemVendaExportacao F_OrdemVendaExportacao \"", 0), 0u)
        << lista;
    const size_t segunda =
        lista.find("\n\n=== segunda ===\nTF_OrdemVendaExportacao F_OrdemVendaExportacao \"");
    ASSERT_NE(segunda, std::string::npos) << lista;
    // the same window twice: the second section repeats the first (the run's second write
    // of the file appends, the next run's first write replaces)
    EXPECT_EQ(lista.substr(segunda + 2 + 16), lista.substr(17, segunda + 1 - 17)) << lista;
    EXPECT_EQ(lista.find("=== primeira ===", 1), std::string::npos) << lista;
    EXPECT_EQ(
        e2e::ReadAll(dir_ / "out" / "detalhe.txt")
            .rfind("TF_OrdemVendaExportacaoDetalhe F_OrdemVendaExportacaoDetalhe \"Detalhes Ordem Venda de "
                   "Exportação\" [hidden]\n",
                   0),
        0u);
    EXPECT_EQ(e2e::ReadAll(dir_ / "out" / "sem-titulo.txt").rfind("TF_OrdemVendaExportacao ", 0), 0u);
  }
  // Each refusal stops its own script file; the run goes on with the next one.
  struct Case {
    std::string line, says;
  } cases[] = {
      {"dump-to /tmp/lista.txt", "is no relative file path without .."},
      {"dump-to ../lista.txt", "is no relative file path without .."},
      {"dump-to dumps/../../lista.txt", "is no relative file path without .."},
      {"dump-to transcript.txt", "dump-to: transcript.txt is one of the host's own files"},
      {"dump-to dumps", "dump-to: dumps is not a regular file"},
      {"dump-to x.txt window F_Nada", "no window F_Nada exists; windows: "},
      {"dump-to x.txt \"seção\" a mais",
       "dump-to wants a file, at most a section heading, and window WINDOW"},
      {"dump-to x.txt", "dump-to: no window is shown (name one: window WINDOW)"},
  };
  std::string args = "--db " + Db() + " --out " + (dir_ / "out").string() + Library();
  for (size_t i = 0; i < std::size(cases); ++i) {
    const fs::path f = dir_ / ("recusa" + std::to_string(i) + ".script");
    std::ofstream(f) << cases[i].line << "\n";
    args += " --script " + f.string();
  }
  HostRun r = RunHost(args);
  EXPECT_EQ(r.code, 1) << r.out;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const size_t at = r.out.find("recusa" + std::to_string(i) + ".script:1: ");
    ASSERT_NE(at, std::string::npos) << cases[i].line << "\n" << r.out;
    EXPECT_NE(r.out.substr(at, r.out.find('\n', at) - at).find(cases[i].says), std::string::npos)
        << cases[i].line << "\n"
        << r.out;
  }
  EXPECT_TRUE(r.Has("host: " + std::to_string(std::size(cases)) + " failure(s)")) << r.out;
  EXPECT_FALSE(fs::exists(dir_ / "lista.txt"));
}

}  // namespace
