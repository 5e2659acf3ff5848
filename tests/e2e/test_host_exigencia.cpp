// The requirements list driven through korva-host: a new text added from the order's
// requirements tab, then taken into the order by the requirement lookup and saved.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/host_run.h"

namespace {

using e2e::HostRun;

class HostExigencia : public e2e::HostFolder {};

TEST_F(HostExigencia, TextoNovoIncluidoELevadoParaAOrdem) {
  HostRun r = Script(R"S(session "DEFAULT COMPANY=1"
dbsync
on F_OrdemVendaExportacao
  on F_OrdemVendaExportacaoDetalhe
    page PageControl2 tabExigencias
    on F_OrdemVendaDetalheExigencia
      on F_OrdemVendaDetalheExigenciaDetalhe
        expect DBText1 "1"
        type DBMemo1 "Sem ractopamina"
        click B_Grava
      end
      click B_Novo
      click B_Sair
    end
    click btnAddObservacaoExigencia
    on F_PesquisaGlobal5
      type Word_Search "1"
      press Enter
    end
    click btnObservacaoExigencia
    click B_Grava
  end
  click B_Altera
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
sql-check "SELECT ID_ORDEM_VENDA_EXIGENCIA || '|' || OBSERVACAO FROM KORVA_VEN.ORDEM_VENDA_EXIGENCIA" "1|Sem ractopamina"
sql-check "SELECT OBSERVACAO_EXIGENCIA FROM KORVA_VEN.ORDEM_VENDA WHERE ID_ORDEM_VENDA = 501" "Sem ractopamina"
)S",
                     e2e::kOrderRows);
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(r.Has("ok: SELECT OBSERVACAO_EXIGENCIA")) << r.out;
}

}  // namespace
