// A container's shipping marks through korva-host: the container opened from the invoices
// tab, a mark added on its "Shipping Marks" tab and written with the container's save.
#include <gtest/gtest.h>

#include "tests/e2e/host_run.h"

namespace {

const char* const kRows = R"(
INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (500, 'Importadora Ativa', 1);
INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (100, 'Importadora Ativa', 500);
UPDATE KORVA_VEN.ORDEM_VENDA SET TIPO_COMISSAO = 'S', CODIGO_CLIENTE = 100 WHERE ID_ORDEM_VENDA = 500;
INSERT INTO KORVA_VEN.INVOICE (ID_INVOICE, NUMERO_INVOICE, ID_ORDEM_VENDA, MODO_TRANSPORTE) VALUES (70, 'INV-70', 500, 'M');
INSERT INTO KORVA_VEN.CONTAINER (ID_CONTAINER, ID_INVOICE, NUMERO_CONTAINER, TIPO_ESTUFAGEM, CAMBIO) VALUES (80, 70, 'CNT-80', 'L', 'M');
)";

class HostContainerAbas : public e2e::HostFolder {};

TEST_F(HostContainerAbas, ShippingMarkIncluidoNaJanelaDoContainer) {
  e2e::HostRun r = Script(R"S(session "DEFAULT COMPANY=1"
dbsync
answer-always "Deseja gravar" no
answer "Informe o Shiping! " ok
on F_OrdemVendaExportacao
  on F_OrdemVendaExportacaoDetalhe
    page PageControl1 TabInvoices
    expand DTVInvoice 0
    pick DTVContainer 0
    on F_OrdemVendaExportacaoDetalheContainer
      page PageControl1 tabShiping
      click btnAddShiping
      click B_Grava
      cell cxGridShipingDBTableView1 new SHIPING_MARK "KORVA / SHANGHAI"
      click B_Grava
    end
    click b_modifica
    click B_Sair
  end
  pick grdOV 1
  click B_Altera
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
sql-check "SELECT ID_CONTAINER || '|' || SHIPING_MARK FROM KORVA_VEN.CONTAINER_SHIPING" "80|KORVA / SHANGHAI"
)S",
                          std::string(e2e::kOrderRows) + kRows);
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(r.Has("ok: SELECT ID_CONTAINER || '|' || SHIPING_MARK")) << r.out;
}

}  // namespace
