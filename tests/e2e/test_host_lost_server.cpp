// korva-host on a server that goes away while a record window is open, and comes back.
#include <gtest/gtest.h>

#include "tests/e2e/host_both.h"

namespace {

class LostServer : public e2e::HostOnBoth {};

// The clerk saves while the server is away: one error window names the lost connection with
// the server's reason and closes when closed (the window under it, coming back, finds the
// server still away and opens no other); nothing is written and the edit stays. The server
// comes back; the host's session connects again, set up as before, and the same save passes.
TEST_P(LostServer, TheSaveFailsOnceClearlyAndTheNextSavePassesOnceTheServerIsBack) {
  ASSERT_EQ(Script("sql \"SELECT 1 FROM DUAL\"\n", e2e::kOrderRows).code, 0);
  const e2e::fs::path away = dir_ / "fora", back = dir_ / "volta";
  const std::string order = "\"SELECT DESCRICAO FROM KORVA_VEN.ORDEM_VENDA WHERE ID_ORDEM_VENDA = 500\"";
  // rows are listed newest first: 500 is the second
  FILE* host = e2e::StartHost(Args("session \"DEFAULT COMPANY=1\"\ndbsync\non F_OrdemVendaExportacao\n  pick grdOV 1\n"
                                   "  on F_OrdemVendaExportacaoDetalhe\n    type DBEdit1 \"Depois da queda\"\n"
                                   "    wait-file \"" + away.string() + "\"\n"
                                   "    on F_Erro\n      dump\n      close\n    end\n"
                                   "    click B_Grava\n"
                                   "    wait-file \"" + back.string() + "\"\n"
                                   "    sql-check " + order + " \"Pedido China\"\n"
                                   "    click B_Grava\n  end\n  click B_Altera\n  click B_Sair\nend\n"
                                   "call Ex_F_OrdemVendaExportacao modal\n"
                                   "sql-check " + order + " \"Depois da queda\"\n"
                                   "sql-check \"SELECT KORVA.PKG_KORVA.GET_EMPRESA FROM DUAL\" \"1\"\n",
                                   "", false));
  ASSERT_NE(host, nullptr);
  std::string out = e2e::UntilWaiting(host);
  ASSERT_NE(out.find("host: waiting for"), std::string::npos) << out;
  server_->Away(true);
  std::ofstream(away).put('\n');
  const std::string during = e2e::UntilWaiting(host);
  out += during;
  server_->Away(false);
  std::ofstream(back).put('\n');
  e2e::HostRun r = e2e::Finish(host);
  r.out = out + r.out;
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(r.Has("ORA-03113: end-of-file on communication channel (terminating connection due to administrator "
                    "command)"))
      << r.out;
  EXPECT_FALSE(r.Has("ORA-00604")) << r.out;
  EXPECT_EQ(r.out.find("FAILED"), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Server, LostServer, ::testing::Values(e2e::Backend::Postgres), e2e::BackendName);

}  // namespace
