// Through korva-host: on the order's tab "Invoices" a container moves to the order's other
// invoice, then is copied twice into the first one.
#include <gtest/gtest.h>

#include "tests/e2e/host_run.h"

namespace {

// Invoice 70 starts with both containers and 71 with none, so the move and the copies show in the
// counts. Only container 80 has a product row, of quantity 100; 81 stays empty, so whatever
// product quantity invoice 70 holds at the end came from the copies.
const char* const kRows = R"(
UPDATE KORVA_VEN.ORDEM_VENDA SET TIPO_COMISSAO = 'S' WHERE ID_ORDEM_VENDA = 500;
INSERT INTO KORVA_VEN.INVOICE (ID_INVOICE, NUMERO_INVOICE, ID_ORDEM_VENDA, MODO_TRANSPORTE) VALUES (70, 'INV-70', 500, 'M');
INSERT INTO KORVA_VEN.INVOICE (ID_INVOICE, NUMERO_INVOICE, ID_ORDEM_VENDA, MODO_TRANSPORTE) VALUES (71, 'INV-71', 500, 'M');
INSERT INTO KORVA_VEN.CONTAINER (ID_CONTAINER, ID_INVOICE, NUMERO_CONTAINER, TIPO_ESTUFAGEM, CAMBIO) VALUES (80, 70, 'CNT-80', 'L', 'M');
INSERT INTO KORVA_VEN.CONTAINER (ID_CONTAINER, ID_INVOICE, NUMERO_CONTAINER, TIPO_ESTUFAGEM, CAMBIO) VALUES (81, 70, 'CNT-81', 'L', 'M');
INSERT INTO KORVA_VEN.CONTAINER_PRODUTO (ID_CONTAINER_PRODUTO, ID_CONTAINER, CODIGO_EMPRESA, QUANTIDADE, VALOR) VALUES (901, 80, 1, 100, 20);
)";

class HostMoverCopiar : public e2e::HostFolder {};

// Container 80 goes from invoice 70 to 71, which leaves the total at 2 and makes it the second
// row. Two copies into 70 then raise the total to 4: 81 and the copies under 70, 80 under 71. The
// copies keep the number CNT-80 but need ids of their own, hence "2|2"; their product rows are
// two, with distinct ids and 2 x 100 = 200, hence "2|2|200". The original keeps its single product
// row.
TEST_F(HostMoverCopiar, ContainerMovidoParaAOutraInvoiceECopiadoDuasVezes) {
  // The order rows go in before kRows, because its UPDATE changes order 500 and would match no row
  // if it ran first.
  e2e::HostRun r = Script(R"S(session "DEFAULT COMPANY=1"
dbsync
answer-always "Deseja gravar" no
answer "Container movido de invoice com sucesso !" ok
answer "Cópia efetuada com sucesso !" ok
on F_OrdemVendaExportacao
  on F_OrdemVendaExportacaoDetalhe
    page PageControl1 TabInvoices
    expand DTVInvoice 0
    pick DTVContainer 0
    on F_OrdemVendaExportacaoDetalheMoverContainer
      type edInvoice "INV-71"
      click SpeedButton2
    end
    click b_MoverContainer
    expect-dataset Q_Container count 2
    # CNT-80 is now the second row, under INV-71
    expand DTVInvoice 1
    pick DTVContainer 1
    expect-dataset Q_Container field NUMERO_CONTAINER "CNT-80"
    on F_OrdemVendaExportacaoDetalheCopiarContainer
      expect AdrockQuantidade "1"
      type edInvoice "INV-70"
      type AdrockQuantidade "2"
      click SpeedButton2
    end
    press Ctrl+O
    expect-dataset Q_Invoice field NUMERO_INVOICE "INV-70"
    expect-dataset Q_Container count 4
    click B_Sair
  end
  pick grdOV 1
  click B_Altera
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
sql-check "SELECT ID_INVOICE FROM KORVA_VEN.CONTAINER WHERE ID_CONTAINER = 80" "71"
sql-check "SELECT COUNT(*) || '|' || COUNT(DISTINCT ID_CONTAINER) FROM KORVA_VEN.CONTAINER WHERE ID_INVOICE = 70 AND NUMERO_CONTAINER = 'CNT-80'" "2|2"
sql-check "SELECT COUNT(*) || '|' || COUNT(DISTINCT P.ID_CONTAINER_PRODUTO) || '|' || SUM(P.QUANTIDADE) FROM KORVA_VEN.CONTAINER_PRODUTO P, KORVA_VEN.CONTAINER C WHERE C.ID_CONTAINER = P.ID_CONTAINER AND C.ID_INVOICE = 70" "2|2|200"
sql-check "SELECT COUNT(*) FROM KORVA_VEN.CONTAINER_PRODUTO WHERE ID_CONTAINER = 80" "1"
)S",
                          std::string(e2e::kOrderRows) + kRows);
  EXPECT_EQ(r.code, 0) << r.out;
  // Each prefix is long enough to match one check of the script and no other.
  EXPECT_TRUE(r.Has("ok: SELECT ID_INVOICE FROM KORVA_VEN.CONTAINER")) << r.out;
  EXPECT_TRUE(r.Has("ok: SELECT COUNT(*) || '|' || COUNT(DISTINCT ID_CONTAINER)")) << r.out;
  EXPECT_TRUE(r.Has("ok: SELECT COUNT(*) || '|' || COUNT(DISTINCT P.ID_CONTAINER_PRODUTO)")) << r.out;
  EXPECT_TRUE(r.Has("ok: SELECT COUNT(*) FROM KORVA_VEN.CONTAINER_PRODUTO WHERE")) << r.out;
}

}  // namespace
