// The items tab of an order driven through korva-host as a user would: two items typed into
// the grid's new-item row, one deleted, the table and the grid's footer checked.
#include <gtest/gtest.h>

#include <fstream>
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

namespace {

// A picture attached to a stored order and viewed, and a document model added, as a user
// would through korva-host: the row, its bytes and the recorded shell open checked.
TEST_F(HostItens, AnexoEscolhidoVistoEModeloAdicionado) {
  const std::string foto = (dir_ / "foto.jpg").string();
  std::ofstream(foto, std::ios::binary) << std::string("\xff\xd8\xff\xe0 jpeg", 9);
  const std::string rows = std::string(e2e::kOrderRows) + R"(
INSERT INTO KORVA.GRUPO_DOCUMENTO_PASTA (ID_GRUPO_DOCUMENTO_PASTA, ID_GRUPO_DOCUMENTO) VALUES (10, 100);
INSERT INTO KORVA.GRUPO_DOCUMENTO_USUARIO (ID_GRUPO_DOCUMENTO, USUARIO) SELECT 100, USER FROM DUAL;
INSERT INTO KORVA.MODELO_DOCUMENTO (ID_MODELO_DOCUMENTO, DESCRICAO, TIPO, ID_GRUPO_DOCUMENTO_PASTA) VALUES (1, 'Fatura', 'R', 10);
)";
  HostRun r = Script(R"S(session "DEFAULT COMPANY=1"
dbsync
on F_OrdemVendaExportacao
  on F_OrdemVendaExportacaoDetalhe
    page PageControl1 TabProdutos
    click SpeedButton6
    file ")S" + foto + R"S("
    cellbutton cxGrid5 new NOME_ARQUIVO
    click SpeedButton5
    page PageControl1 TabDocumento
    click B_AdicionaDocumento
    cell cxGrid6 new ID_MODELO_DOCUMENTO "1"
    key cxGrid6 Enter
    key cxGrid6 Down
    expect-state B_ImprimeDocumento enabled
    answer "Dados alterados" no
    click B_Sair
  end
  click B_Altera
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
sql-check "SELECT COUNT(*) || '|' || MAX(NOME_ARQUIVO) FROM KORVA_VEN.ORDEM_VENDA_ANEXO" "1|foto.jpg"
blob-check "SELECT ARQUIVO FROM KORVA_VEN.ORDEM_VENDA_ANEXO" ")S" +
                         foto + R"S("
sql-check "SELECT COUNT(*) || '|' || MAX(ID_MODELO_DOCUMENTO) FROM KORVA_VEN.ORDEM_VENDA_DOCUMENTO" "1|1"
)S",
                     rows);
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(r.Has("ok: SELECT ARQUIVO FROM KORVA_VEN.ORDEM_VENDA_ANEXO = the 9 bytes of")) << r.out;
  EXPECT_TRUE(r.Has("open app=ShellExecute verb=open show=1 file=/")) << r.out;
  EXPECT_TRUE(r.Has("/foto.jpg\n")) << r.out;
}

}  // namespace
