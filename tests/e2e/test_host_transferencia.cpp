// The label transfer through korva-host: two boxes ticked in the tab "Produção" of an order
// move to another order by "Selecionadas".
#include <gtest/gtest.h>

#include "tests/e2e/host_run.h"

namespace {

const char* const kRows = R"(
UPDATE KORVA_VEN.ORDEM_VENDA SET TIPO = 'ED' WHERE ID_ORDEM_VENDA = 500;
INSERT INTO KORVA_PCP.LINHA_PRODUCAO (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO, ATIVA) VALUES (3, 1, 'Linha 3', 1);
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, PESO_LIQUIDO, PESO_BRUTO) VALUES (11, 'P-1', 'Picanha', 20, 21);
INSERT INTO KORVA_VEN.ORDEM_VENDA_ITEM (ID_ORDEM_VENDA_ITEM, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, VALOR_UNITARIO) VALUES (90, 501, 11, 100);
INSERT INTO KORVA_VEN.ORDEM_VENDA_LINHA_PRODUCAO (ID_ORDEM_VENDA_LINHA_PRODUCAO, ID_ORDEM_VENDA, CODIGO_EMPRESA) VALUES (3, 501, 1);
INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, ID_LINHA_PRODUCAO, DATA_PRODUCAO, PESO, QUANTIDADE) VALUES (2001, 500, 11, 3, DATE '2026-03-01', 20, 1);
INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, ID_LINHA_PRODUCAO, DATA_PRODUCAO, PESO, QUANTIDADE) VALUES (2002, 500, 11, 3, DATE '2026-03-01', 20, 1);
INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, ID_LINHA_PRODUCAO, DATA_PRODUCAO, PESO, QUANTIDADE) VALUES (2003, 500, 11, 3, DATE '2026-03-01', 20, 1);
)";

class HostTransferencia : public e2e::HostFolder {};

TEST_F(HostTransferencia, DuasEtiquetasMarcadasVaoParaOutraOrdem) {
  e2e::HostRun r = Script(R"S(session "DEFAULT COMPANY=1"
dbsync
answer-always "Deseja gravar" no
answer "Processo finalizado!" ok
on F_OrdemVendaExportacao
  on F_OrdemVendaExportacaoDetalhe
    page PageControl1 TabLinhaProducao
    expect-dataset Q_EtqOv count 3
    pick DbtvEtiquetas 0 SELECIONADO
    pick DbtvEtiquetas 1 SELECIONADO
    on F_OrdemVendaExportacaoTransferenciaEtq
      type edtOrdemVenda "501"
      choose rgCriterio "Selecionadas"
      expect lblOVDestino "Pedido Japão"
      click B_Transferencia
    end
    click btnTransfEtqOV
    expect-dataset Q_EtqOv count 1
    click B_Sair
  end
  pick grdOV 1
  click B_Altera
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
sql-check "SELECT LISTAGG(ID_LOTE_ENTRADA || ':' || ID_ORDEM_VENDA, ' ') WITHIN GROUP (ORDER BY ID_LOTE_ENTRADA) FROM KORVA_PCP.LOTE_ENTRADA" "2001:501 2002:501 2003:500"
)S",
                          std::string(e2e::kOrderRows) + kRows);
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(r.Has("ok: SELECT LISTAGG(ID_LOTE_ENTRADA")) << r.out;
}

// A weight that is no number: the warning sends the clerk back to the weight edit, where
// a good weight is then typed and moves two 20 kg boxes.
TEST_F(HostTransferencia, UmPesoQueNaoENumeroDeixaOFocoNoPeso) {
  e2e::HostRun r = Script(R"S(session "DEFAULT COMPANY=1"
dbsync
answer-always "Deseja gravar" no
answer "Processo finalizado!" ok
on F_OrdemVendaExportacao
  on F_OrdemVendaExportacaoDetalhe
    page PageControl1 TabLinhaProducao
    on F_OrdemVendaExportacaoTransferenciaEtq
      type edtOrdemVenda "501"
      choose rgCriterio "Peso Líquido"
      expect-state edtPesoEtq focused
      type edtPesoEtq ",,5"
      answer "Informe um valor numérico válido!" ok
      focus edtProduto
      expect-state edtPesoEtq focused
      expect edtPesoEtq ",,5"
      type edtPesoEtq "40"
      type edtProduto "P-1"
      click B_Transferencia
    end
    click btnTransfEtqOV
    click B_Sair
  end
  pick grdOV 1
  click B_Altera
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
expect-box "Informe um valor numérico válido!"
sql-check "SELECT LISTAGG(ID_LOTE_ENTRADA || ':' || ID_ORDEM_VENDA, ' ') WITHIN GROUP (ORDER BY ID_LOTE_ENTRADA) FROM KORVA_PCP.LOTE_ENTRADA" "2001:501 2002:501 2003:500"
unused
)S",
                          std::string(e2e::kOrderRows) + kRows);
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(r.Has("ok: SELECT LISTAGG(ID_LOTE_ENTRADA")) << r.out;
  EXPECT_FALSE(r.Has("unused:")) << r.out;
}

}  // namespace
