// "Copia Itens" driven through korva-host: the source order by F3 in its lookup, two of its
// three items marked in the grid, the copy, and the destination's items in the table.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/host_run.h"

namespace {

using e2e::HostRun;

// Copies items between two orders through nested windows and checks the result in the table, not
// just on the screen. Control goes from the list to the destination order, its copy window and the
// lookup opened by F3; each window's block is set up before the key or click that opens it. The
// save question on leaving is answered No, so the copied items must have been stored by the copy
// itself.
class HostCopia : public e2e::HostFolder {};

TEST_F(HostCopia, DoisItensCopiadosDeOutraOrdem) {
  const std::string rows = std::string(e2e::kOrderRows) + R"(
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (11, 'P-1', 'Picanha');
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (12, 'P-2', 'Alcatra');
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (13, 'P-3', 'Maminha');
INSERT INTO KORVA_VEN.ORDEM_VENDA_ITEM (ID_ORDEM_VENDA_ITEM, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, QUANTIDADE) VALUES (901, 500, 11, 5);
INSERT INTO KORVA_VEN.ORDEM_VENDA_ITEM (ID_ORDEM_VENDA_ITEM, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, QUANTIDADE) VALUES (902, 500, 12, 7);
INSERT INTO KORVA_VEN.ORDEM_VENDA_ITEM (ID_ORDEM_VENDA_ITEM, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, QUANTIDADE) VALUES (903, 500, 13, 9);
)";
  // Records 0 and 2 are marked, so products 11 and 13 arrive with 5 + 9 = 14, giving "2|14|11|13";
  // the unmarked product 12 with its 7 would change both count and sum. The last check finds three
  // items still in order 500, so the source is copied, not moved.
  HostRun r = Script(R"S(session "DEFAULT COMPANY=1"
dbsync
on F_OrdemVendaExportacao
  on F_OrdemVendaExportacaoDetalhe
    page PageControl1 TabProdutos
    on F_OrdemVendaExportacaoCopia
      on F_PesquisaGlobal5
        dump
        click B_OK
      end
      focus edtOrdemVenda
      key edtOrdemVenda F3
      pick cxGrid1 0 SELECIONADO
      pick cxGrid1 2 SELECIONADO
      dump
      answer "Produto(s) copiado(s) com sucesso!" ok
      click B_Novo
      click B_Sair
    end
    click btnCopiar
    dump
    answer "Deseja gravar" no
    click B_Sair
  end
  click B_Altera
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
expect-box "Produto(s) copiado(s) com sucesso!"
sql-check "SELECT COUNT(*) || '|' || SUM(QUANTIDADE) || '|' || MIN(SEQUENCIAL_PRODUTO) || '|' || MAX(SEQUENCIAL_PRODUTO) FROM KORVA_VEN.ORDEM_VENDA_ITEM WHERE ID_ORDEM_VENDA = 501" "2|14|11|13"
sql-check "SELECT COUNT(*) FROM KORVA_VEN.ORDEM_VENDA_ITEM WHERE ID_ORDEM_VENDA = 500" "3"
)S",
                     rows);
  EXPECT_EQ(r.code, 0) << r.out;
  // Needs the script's dumps: the lookup's choice must show as the order's description.
  EXPECT_TRUE(r.Has("txtOrdemVenda \"Pedido China\"")) << r.out;
}

}  // namespace
