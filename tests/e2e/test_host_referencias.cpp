// The database's refusal on the delete roads through korva-host: an invoice with containers
// and a container with items deleted from the order window's invoice tab, a purchase order
// with items and instalments deleted with "Exclui Ordem Compra". Each shows the error window,
// keeps every row and leaves no transaction open.
#include <gtest/gtest.h>

#include "tests/e2e/host_run.h"

namespace {

// Seeds rows that depend on one another, drives the delete buttons through a scripted session and
// checks that Oracle's foreign keys stop each delete. Each test hands Script two texts, the window
// script and the SQL rows, and reads the outcome from the returned exit code and output. In a
// script the handlers for windows and prompts come before the click or call that raises them, and
// the statement log is switched on before the call it must record. Rows go in parent first: order
// 500 comes from kOrderRows, then invoice 70, container 80 and its single item row.
const char* const kInvoiceRows = R"(
INSERT INTO KORVA_VEN.INVOICE (ID_INVOICE, NUMERO_INVOICE, ID_ORDEM_VENDA, MODO_TRANSPORTE) VALUES (70, 'INV-70', 500, 'M');
INSERT INTO KORVA_VEN.CONTAINER (ID_CONTAINER, ID_INVOICE, NUMERO_CONTAINER, TIPO_ESTUFAGEM, CAMBIO) VALUES (80, 70, 'CNT-80', 'L', 'M');
INSERT INTO KORVA_VEN.CONTAINER_PRODUTO (ID_CONTAINER_PRODUTO, ID_CONTAINER, CODIGO_EMPRESA, QUANTIDADE, VALOR) VALUES (1, 80, 1, 100, 20);
)";

// Joins the three counts into one value, so a single comparison covers the whole chain: "1/1/1"
// means invoice, container and item row all remain, while a lost container row would give "1/0/1".
const char* const kRowsKept =
    "SELECT (SELECT COUNT(*) FROM KORVA_VEN.INVOICE) || '/' || (SELECT COUNT(*) FROM KORVA_VEN.CONTAINER) || '/' || "
    "(SELECT COUNT(*) FROM KORVA_VEN.CONTAINER_PRODUTO) FROM DUAL";

// Adds nothing to the base fixture; it gives these tests their own suite name.
class HostReferencias : public e2e::HostFolder {};

// Both refusals show the same text in Memo1, so the logged constraint names tell them apart:
// container 80 blocks invoice 70, then item row 1 blocks container 80. The invoice must survive
// the first refusal, because its row is expanded to reach the container.
TEST_F(HostReferencias, AnInvoiceWithContainersAndAContainerWithItemsAreNotDeleted) {
  // Grid row 1 is order 500, the owner of invoice 70. The raw string is split so that kRowsKept
  // can be spliced in as the query of the closing sql-check.
  e2e::HostRun r = Script(std::string(R"S(session "DEFAULT COMPANY=1"
dbsync
answer-always "Deseja gravar" no
on F_OrdemVendaExportacao
  on F_OrdemVendaExportacaoDetalhe
    page PageControl1 TabInvoices
    pick DTVInvoice 0
    answer "Deseja excluir registro?" yes
    on F_Erro
      expect Memo1 "Registro não pode ser excluído: existem registros dependentes."
      close
    end
    click b_exclui
    expect-transaction none
    expect-dataset Q_Invoice count 1
    expand DTVInvoice 0
    pick DTVContainer 0
    answer "Deseja excluir registro?" yes
    on F_Erro
      expect Memo1 "Registro não pode ser excluído: existem registros dependentes."
      close
    end
    click b_exclui
    expect-transaction none
    expect-dataset Q_Container count 1
    click B_Sair
  end
  pick grdOV 1
  click B_Altera
  click B_Sair
end
statement-log on
call Ex_F_OrdemVendaExportacao modal
expect-statement "ORA-02292: integrity constraint (KORVA_VEN.FK_CONTAINER_INVOICE) violated - child record found"
expect-statement "ORA-02292: integrity constraint (KORVA_VEN.FK_CONTAINER_PRODUTO_CONTAINER) violated - child record found"
expect-transaction none
sql-check ")S") + kRowsKept + R"S(" "1/1/1"
)S",
                          std::string(e2e::kOrderRows) + kInvoiceRows);
  EXPECT_EQ(r.code, 0) << r.out;
  // The text must match the start of kRowsKept. As that check is the script's last step, finding
  // its ok line shows the script ran to the end.
  EXPECT_TRUE(r.Has("ok: SELECT (SELECT COUNT(*) FROM KORVA_VEN.INVOICE)")) << r.out;
}

// Items and instalments point to the purchase order by year and number (2026, 40), not by its
// sequence 40. The amounts agree: items of 600 and 350 make the total of 950, which one instalment
// covers at 100 percent.
const char* const kCompraRows = R"(
UPDATE KORVA_FIS.EMPRESA SET CODIGO_INDICE = 1;
INSERT INTO KORVA_MAT.CATEGORIA_COMPRA_DIRETA (ID_CATEGORIA_COMPRA_DIRETA, CODIGO, DESCRICAO) VALUES (2, 'EXP', 'Exportação');
INSERT INTO KORVA_MAT.LOCAL_ENTREGA (SEQUENCIAL_LOCAL_ENTREGA, DESCRICAO_LOCAL, LOCAL_DEFAULT) VALUES (7, 'Porto', 1);
INSERT INTO KORVA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, CODIGO_EMPRESA, DESCRICAO, PAIS_DESTINO, CATEGORIA, TIPO) VALUES (502, 1, 'Compra indireta', 20, 'C', 'IC');
INSERT INTO KORVA_MAT.ORDEM_COMPRA (SEQUENCIAL_ORDEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, NUMERO_ORDEM,
  CODIGO_EMPRESA, DIRETA, ORIGEM, ID_ORDEM_VENDA, ID_CATEGORIA_COMPRA_DIRETA, CODIGO_INDICE, VALOR_TOTAL)
  VALUES (40, 2026, 40, '2026/40', 1, 1, 'O', 502, 2, 1, 950);
INSERT INTO KORVA_MAT.ITEM_COMPRA (ID_ITEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, QUANTIDADE, VALOR_TOTAL) VALUES (1, 2026, 40, 10, 600);
INSERT INTO KORVA_MAT.ITEM_COMPRA (ID_ITEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, QUANTIDADE, VALOR_TOTAL) VALUES (2, 2026, 40, 5, 350);
INSERT INTO KORVA_MAT.PAGAMENTO_ORDEM (ID_PAGAMENTO_ORDEM, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, PERCENTUAL_PAGAMENTO, VALOR_PARCELA) VALUES (1, 2026, 40, 100, 950);
)";

// This delete runs on a second connection, so the script checks that connection's rollback and
// closing as well as the main session's transaction.
TEST_F(HostReferencias, APurchaseOrderWithItemsAndInstalmentsIsNotDeleted) {
  // No grid row is picked: order 502 has to be the current one on opening, which the MainTable
  // check confirms.
  e2e::HostRun r = Script(std::string("session-login\nsession \"DEFAULT COMPANY=1\"\ndbsync\n") + R"S(clock "05/03/2026 09:30"
answer-always "Deseja gravar" no
on F_OrdemVendaExportacao
  expect-dataset MainTable field ID_ORDEM_VENDA "502"
  on F_OrdemVendaExportacaoDetalhe
    page PageControl1 tabOrdemCompra
    expect-dataset Q_OrdemCompra count 1
    answer "Deseja excluir registro?" yes
    on F_Erro
      expect Memo1 "Registro não pode ser excluído: existem registros dependentes."
      close
    end
    click B_ExcluirOrdemCompra
    expect-second-connection closed
    expect-transaction none
    expect-dataset Q_OrdemCompra count 1
    click B_Sair
  end
  click B_Altera
  click B_Sair
end
statement-log on
call Ex_F_OrdemVendaExportacao modal
expect-statement "[second connection] DELETE FROM korva_mat.ordem_compra"
expect-statement "ORA-02292: integrity constraint (KORVA_MAT.FK_"
expect-statement "[second connection] rollback"
expect-transaction none
sql-check "SELECT (SELECT COUNT(*) FROM KORVA_MAT.ORDEM_COMPRA) || '/' || (SELECT COUNT(*) FROM KORVA_MAT.ITEM_COMPRA) || '/' || (SELECT COUNT(*) FROM KORVA_MAT.PAGAMENTO_ORDEM) FROM DUAL" "1/2/1"
)S",
                     std::string(e2e::kOrderRows) + kCompraRows);
  EXPECT_EQ(r.code, 0) << r.out;
  // The constraint name is matched only up to "FK_", so a refusal by either the items or the
  // instalments satisfies it.
  EXPECT_TRUE(r.Has("ok: a logged statement with \"ORA-02292: integrity constraint (KORVA_MAT.FK_")) << r.out;
  EXPECT_TRUE(r.Has("ok: SELECT (SELECT COUNT(*) FROM KORVA_MAT.ORDEM_COMPRA)")) << r.out;
}

}  // namespace
