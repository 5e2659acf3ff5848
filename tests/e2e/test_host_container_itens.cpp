// A container item added through korva-host: the container window's "Inclui Item" opens the
// item window, the product typed brings the order item's unit and prices, the quantity the
// total; saved, the item is in the database and the invoice grid's total counts it. Legacy
// items without a key get theirs when the container window shows.
#include <gtest/gtest.h>

#include "tests/e2e/host_run.h"

namespace {

const char* const kRows = R"(
INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (500, 'Importadora Ativa', 1);
INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (100, 'Importadora Ativa', 500);
UPDATE KORVA_VEN.ORDEM_VENDA SET TIPO_COMISSAO = 'S', CODIGO_CLIENTE = 100, ID_IDIOMA = 1 WHERE ID_ORDEM_VENDA = 500;
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, PERMITE_CARREGAR_PRODUCAO_DIA) VALUES (1, 'P1', 'Picanha', 1);
INSERT INTO KORVA_VEN.PRODUTO_PCP (SEQUENCIAL_PRODUTO, ID_IDIOMA, DESCRICAO) VALUES (1, 1, 'Rump cap');
INSERT INTO KORVA_VEN.ORDEM_VENDA_ITEM (ID_ORDEM_VENDA_ITEM, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, TIPO_UNIDADE, QUANTIDADE, VALOR_UNITARIO, VALOR_UNITARIO_FOB, VALOR_FRETE)
  VALUES (1, 500, 1, 'P', 100, 2.5, 2, 0.5);
INSERT INTO KORVA_VEN.INVOICE (ID_INVOICE, NUMERO_INVOICE, ID_ORDEM_VENDA, CODIGO_EMPRESA_FATURAMENTO) VALUES (70, 'INV-70', 500, 1);
INSERT INTO KORVA_VEN.CONTAINER (ID_CONTAINER, ID_INVOICE, NUMERO_CONTAINER, TIPO_ESTUFAGEM, CAMBIO) VALUES (80, 70, 'CNT-80', 'L', 'M');
)";

class HostContainerItens : public e2e::HostFolder {};

TEST_F(HostContainerItens, ItemIncluidoPelaJanelaDoItemGravadoEContadoNaInvoice) {
  e2e::HostRun r = Script(R"S(session "DEFAULT COMPANY=1"
dbsync
answer-always "Deseja gravar" no
on F_OrdemVendaExportacao
  on F_OrdemVendaExportacaoDetalhe
    page PageControl1 TabInvoices
    expand DTVInvoice 0
    pick DTVContainer 0
    on F_OrdemVendaExportacaoDetalheContainer
      on F_OrdemVendaExportacaoDetalheContainerProduto
        type dbCodProduto "P1"
        focus dbQtd
        expect DBText1 "Picanha"
        expect DBEdit2 "Rump cap"
        type dbQtd "10"
        focus DBEdit2
        expect DBTextTotal "25,00"
        click B_Grava
      end
      click b_adiciona
      expect-dataset Q_ContainerProduto count 1
      click B_Sair
    end
    click b_modifica
    # the invoice row of the grid: freight, total, total in reais
    dump
    click B_Sair
  end
  pick grdOV 1
  click B_Altera
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
sql-check "SELECT CODIGO_EMPRESA || '|' || SEQUENCIA_EMBARQUE || '|' || SEQUENCIAL_PRODUTO || '|' || QUANTIDADE || '|' || VALOR || '|' || LOCAL_EXPEDICAO || '|' || PERMITE_CARREGAR_PRODUCAO_DIA || '|' || DESCRICAO_CLIENTE FROM KORVA_VEN.CONTAINER_PRODUTO WHERE ID_CONTAINER = 80" "1|1|1|10|2,5|L|1|Rump cap"
)S",
                          std::string(e2e::kOrderRows) + kRows);
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(r.Has("> INV-70 |  |  |  |  |  |  |  |  | 0,000 | 25,00 | 0,00  [-]")) << r.out;
  EXPECT_TRUE(r.Has("ok: SELECT CODIGO_EMPRESA || '|' || SEQUENCIA_EMBARQUE")) << r.out;
}

// Two legacy rows of one product, company and place without a key, and a shipping criterion
// for them: shown in the container window they end with one common key, which the criterion
// follows, so both show their criteria; each keeps its quantity, which the footer and the
// invoice's total add up.
TEST_F(HostContainerItens, ItensAntigosSemChaveGanhamUmaChaveComum) {
  const char* const antigos = R"(
INSERT INTO KORVA_VEN.CONTAINER_PRODUTO (ID_CONTAINER_PRODUTO, ID_CONTAINER, SEQUENCIAL_PRODUTO, CODIGO_EMPRESA, SEQUENCIA_EMBARQUE, TIPO_UNIDADE, QUANTIDADE, VALOR, LOCAL_EXPEDICAO) VALUES (NULL, 80, 1, 1, 1, 'P', 1, 2.5, 'L');
INSERT INTO KORVA_VEN.CONTAINER_PRODUTO (ID_CONTAINER_PRODUTO, ID_CONTAINER, SEQUENCIAL_PRODUTO, CODIGO_EMPRESA, SEQUENCIA_EMBARQUE, TIPO_UNIDADE, QUANTIDADE, VALOR, LOCAL_EXPEDICAO) VALUES (NULL, 80, 1, 1, 1, 'P', 5, 2.5, 'L');
INSERT INTO KORVA_VEN.CRITERIO_EXPEDICAO_CONTAINER (ID_CRITERIO_EXP_CONTAINER, ID_CONTAINER_PRODUTO, ID_CONTAINER, CODIGO_EMPRESA, SEQUENCIAL_PRODUTO, QUANTIDADE) VALUES (1, NULL, 80, 1, 1, 6);
)";
  e2e::HostRun r = Script(R"S(session "DEFAULT COMPANY=1"
dbsync
answer-always "Deseja gravar" no
on F_OrdemVendaExportacao
  on F_OrdemVendaExportacaoDetalhe
    page PageControl1 TabInvoices
    expand DTVInvoice 0
    pick DTVContainer 0
    on F_OrdemVendaExportacaoDetalheContainer
      expect-rows @Q_ContainerProduto CODIGO_PRODUTO,QUANTIDADE,CRITERIOS "P1 | 1,000 | Sim" "P1 | 5,000 | Sim"
      expect-dataset Q_ContainerProduto field TOTAL_SEM_ID "0"
      dump
      click B_Sair
    end
    click b_modifica
    expect-cell DTVInvoice 0 DTVInvoiceVALOR_MOEDA_VENDA "15,00"
    click B_Sair
  end
  pick grdOV 1
  click B_Altera
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
sql-check "SELECT COUNT(DISTINCT ID_CONTAINER_PRODUTO) || '|' || COUNT(*) || '|' || SUM(QUANTIDADE) FROM KORVA_VEN.CONTAINER_PRODUTO WHERE ID_CONTAINER = 80" "1|2|6"
sql-check "SELECT COUNT(*) FROM KORVA_VEN.CRITERIO_EXPEDICAO_CONTAINER C, KORVA_VEN.CONTAINER_PRODUTO P WHERE P.ID_CONTAINER_PRODUTO = C.ID_CONTAINER_PRODUTO" "2"
)S",
                          std::string(e2e::kOrderRows) + kRows + antigos);
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out.find("FAILED"), std::string::npos) << r.out;
  EXPECT_TRUE(r.Has("footer: Quantidade=6,000 ")) << r.out;
  EXPECT_TRUE(r.Has("ok: SELECT COUNT(DISTINCT ID_CONTAINER_PRODUTO)")) << r.out;
}

}  // namespace
