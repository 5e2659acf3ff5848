// The items tab of an order driven through korva-host as a user would: two items typed into
// the grid's new-item row, one deleted, the table and the grid's footer checked.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/host_run.h"

namespace {

using e2e::HostRun;

class HostItens : public e2e::HostFolder {};

TEST_F(HostItens, DoisItensDigitadosUmExcluido) {
  const std::string rows = std::string(e2e::kOrderRows) + R"(
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (11, 'P-1', 'Picanha');
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (12, 'P-2', 'Alcatra');
)";
  HostRun r = Script(R"S(session "DEFAULT COMPANY=1"
dbsync
on F_OrdemVendaExportacao
  on F_OrdemVendaExportacaoDetalhe
    page PageControl1 TabProdutos
    cell grdProduto new CODIGO_PRODUTO "P-1"
    key grdProduto Enter
    cell grdProduto new QUANTIDADE "2"
    key grdProduto Enter
    cell grdProduto new VALOR_UNITARIO "3,5"
    key grdProduto Enter
    key grdProduto Enter
    cell grdProduto new CODIGO_PRODUTO "P-2"
    key grdProduto Enter
    cell grdProduto new QUANTIDADE "10"
    key grdProduto Enter
    cell grdProduto new VALOR_UNITARIO "1"
    key grdProduto Enter
    key grdProduto Enter
    pick grdProduto 0
    answer "Deseja excluir registro?" yes
    click b_ExcluiProduto
    dump
    # The tab's show leaves the order changed; the user leaves without saving it.
    answer "Dados alterados. Deseja gravar o registro?" no
    click B_Sair
  end
  click B_Altera
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
sql-check "SELECT COUNT(*) || '|' || MAX(SEQUENCIAL_PRODUTO) || '|' || MAX(QUANTIDADE) || '|' || MAX(VALOR_UNITARIO) FROM KORVA_VEN.ORDEM_VENDA_ITEM" "1|12|10|1"
)S",
                     rows);
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(r.Has("footer: Quantidade=10,000 Valor Total=10,00")) << r.out;
  EXPECT_TRUE(r.Has("new: Clique aqui para incluir um novo registro")) << r.out;
}

}  // namespace
