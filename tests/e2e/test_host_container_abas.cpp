// A container item's shipping criteria and a container's shipping marks through korva-host:
// the container opened from the invoices tab, two criteria added from one of its items, a
// mark added on its "Shipping Marks" tab and written with the container's save.
#include <gtest/gtest.h>

#include "tests/e2e/host_run.h"

namespace {

// Runs one korva-host script against a seeded database and judges it by the exit code and two
// queries over the tables the windows write. Each "on" block stands ahead of the command that
// opens its window, so the criteria window's steps sit inside the item window's, before the click
// on B_Criterios. These rows go in after e2e::kOrderRows because the UPDATE and the foreign values
// count on order 500 being there. Invoice 70, container 80 and item 11 hang below it, and the
// expected query results repeat the keys 80 and 11.
const char* const kRows = R"(
INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (500, 'Importadora Ativa', 1);
INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (100, 'Importadora Ativa', 500);
UPDATE KORVA_VEN.ORDEM_VENDA SET TIPO_COMISSAO = 'S', CODIGO_CLIENTE = 100 WHERE ID_ORDEM_VENDA = 500;
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, PERMITE_CARREGAR_PRODUCAO_DIA) VALUES (1, 'P1', 'Picanha', 0);
INSERT INTO KORVA_VEN.ORDEM_VENDA_ITEM (ID_ORDEM_VENDA_ITEM, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, TIPO_UNIDADE, QUANTIDADE, VALOR_UNITARIO, VALOR_UNITARIO_FOB, VALOR_FRETE)
  VALUES (1, 500, 1, 'P', 100, 2.5, 2, 0.5);
INSERT INTO KORVA_VEN.INVOICE (ID_INVOICE, NUMERO_INVOICE, ID_ORDEM_VENDA, MODO_TRANSPORTE, CODIGO_EMPRESA_FATURAMENTO) VALUES (70, 'INV-70', 500, 'M', 1);
INSERT INTO KORVA_VEN.CONTAINER (ID_CONTAINER, ID_INVOICE, NUMERO_CONTAINER, TIPO_ESTUFAGEM, CAMBIO) VALUES (80, 70, 'CNT-80', 'L', 'M');
INSERT INTO KORVA_VEN.CONTAINER_PRODUTO (ID_CONTAINER_PRODUTO, ID_CONTAINER, SEQUENCIAL_PRODUTO, CODIGO_EMPRESA, SEQUENCIA_EMBARQUE, TIPO_UNIDADE, QUANTIDADE, VALOR, VALOR_UNITARIO_FOB, LOCAL_EXPEDICAO)
  VALUES (11, 80, 1, 1, 1, 'P', 100, 2.5, 2, 'L');
)";

class HostContainerAbas : public e2e::HostFolder {};

// The two periods carry 60 and 40, adding up to the 100 seeded for item 11. CRITERIOS is read only
// after the item window has closed, so "Sim" shows that the container's own dataset has picked the
// new criteria up. On the marks tab the first B_Grava comes while the added row is still blank,
// with an answer ready for the message asking for the mark; the save after the cell is filled is
// the one that leaves the row.
TEST_F(HostContainerAbas, CriteriosDeUmItemEShippingMarkDoContainer) {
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
      on F_OrdemVendaExportacaoDetalheContainerProduto
        on F_OrdemVendaExportacaoCriterioExpedicaoContainer
          click b_adiciona
          cell cxGrid1DBTableView1 new DATA_INICIAL "01/03/2026\n"
          cell cxGrid1DBTableView1 new DATA_FINAL "15/03/2026\n"
          cell cxGrid1DBTableView1 new QUANTIDADE "60\n"
          click b_adiciona
          cell cxGrid1DBTableView1 new DATA_INICIAL "16/03/2026\n"
          cell cxGrid1DBTableView1 new DATA_FINAL "31/03/2026\n"
          cell cxGrid1DBTableView1 new QUANTIDADE "40\n"
          closebox
        end
        click B_Criterios
        click B_Grava
      end
      pick DBTVContainerProdutoDetalhe 0
      click b_altera
      expect-dataset Q_ContainerProduto field CRITERIOS "Sim"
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
sql-check "SELECT LISTAGG(ID_CONTAINER_PRODUTO || '/' || TO_CHAR(DATA_INICIAL, 'DD/MM') || '-' || TO_CHAR(DATA_FINAL, 'DD/MM') || '/' || QUANTIDADE, ' ') WITHIN GROUP (ORDER BY DATA_INICIAL) FROM KORVA_VEN.CRITERIO_EXPEDICAO_CONTAINER" "11/01/03-15/03/60 11/16/03-31/03/40"
)S",
                          std::string(e2e::kOrderRows) + kRows);
  EXPECT_EQ(r.code, 0) << r.out;
  // Matches just the start of the query as the script spells it, so a change to the SELECT there
  // has to be repeated here.
  EXPECT_TRUE(r.Has("ok: SELECT ID_CONTAINER || '|' || SHIPING_MARK")) << r.out;
  // LISTAGG folds the criteria into one value ordered by start date; the first reads
  // 11/01/03-15/03/60, which is item, start, end and quantity.
  EXPECT_TRUE(r.Has("ok: SELECT LISTAGG(ID_CONTAINER_PRODUTO")) << r.out;
}

}  // namespace
