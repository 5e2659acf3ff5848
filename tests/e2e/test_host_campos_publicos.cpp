// Public fields of the library's windows through korva-host: the key the order detail window
// hands to the label transfer window, and the detail window's proforma flags that the order
// list reads.
#include <gtest/gtest.h>

#include "tests/e2e/host_run.h"

namespace {

const char* const kEtiquetas = R"(
UPDATE KORVA_VEN.ORDEM_VENDA SET TIPO = 'ED' WHERE ID_ORDEM_VENDA = 500;
INSERT INTO KORVA_PCP.LINHA_PRODUCAO (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO, ATIVA) VALUES (3, 1, 'Linha 3', 1);
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, PESO_LIQUIDO, PESO_BRUTO) VALUES (11, 'P-1', 'Picanha', 20, 21);
INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, ID_LINHA_PRODUCAO, DATA_PRODUCAO, PESO, QUANTIDADE) VALUES (2001, 500, 11, 3, DATE '2026-03-01', 20, 1);
)";

class HostCamposPublicos : public e2e::HostFolder {};

// The transfer window shows with the origin order the detail window set; a wrong value
// fails naming the window and both values, and the run goes on.
TEST_F(HostCamposPublicos, TransferenciaRecebeAOrdemDeOrigem) {
  e2e::HostRun r = Script(R"S(session "DEFAULT COMPANY=1"
dbsync
answer-always "Deseja gravar" no
on F_OrdemVendaExportacao
  on F_OrdemVendaExportacaoDetalhe
    page PageControl1 TabLinhaProducao
    pick DbtvEtiquetas 0 SELECIONADO
    on F_OrdemVendaExportacaoTransferenciaEtq
      expect-public F_OrdemVendaExportacaoTransferenciaEtq vIdOrdemVendaOrigem "500"
      field vIdOrdemVendaOrigem
      expect-public vIdOrdemVendaOrigem "501"
      close
    end
    click btnTransfEtqOV
    expect-public F_OrdemVendaExportacaoDetalhe obrigaInformarProforma "false"
    expect-public TF_OrdemVendaExportacaoDetalhe permiteAlterarProforma "true"
    field F_OrdemVendaExportacaoDetalhe.numeroProformaOld
    click B_Sair
  end
  pick grdOV 1
  click B_Altera
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
)S",
                          std::string(e2e::kOrderRows) + kEtiquetas);
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_TRUE(r.Has("field F_OrdemVendaExportacaoTransferenciaEtq.vIdOrdemVendaOrigem = \"500\"")) << r.out;
  EXPECT_TRUE(r.Has("test.script:11: window F_OrdemVendaExportacaoTransferenciaEtq "
                    "(TF_OrdemVendaExportacaoTransferenciaEtq): expected vIdOrdemVendaOrigem = \"501\", found "
                    "\"500\""))
      << r.out;
  EXPECT_TRUE(r.Has("field F_OrdemVendaExportacaoDetalhe.numeroProformaOld = \"")) << r.out;
  EXPECT_TRUE(r.Has("host: 1 failure(s)")) << r.out;
}

// With the company's proforma rule the detail window requires a proforma, which the list
// reads when the order is saved; a name the window does not publish stops the script.
TEST_F(HostCamposPublicos, DetalheObrigaProformaENomeDesconhecido) {
  e2e::HostRun r = Script(R"S(session "DEFAULT COMPANY=1"
dbsync
on F_OrdemVendaExportacao
  on F_OrdemVendaExportacaoDetalhe
    expect-public F_OrdemVendaExportacaoDetalhe obrigaInformarProforma "true"
    field F_OrdemVendaExportacaoDetalhe.vIdOrdemVendaOrigem
  end
  click B_Altera
end
call Ex_F_OrdemVendaExportacao modal
)S",
                          std::string(e2e::kOrderRows) +
                              "UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET UTILIZA_PROFORMA = 1 WHERE CODIGO_EMPRESA = 1;\n");
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_FALSE(r.Has("FAILED")) << r.out;
  EXPECT_TRUE(r.Has("test.script:6: window F_OrdemVendaExportacaoDetalhe (TF_OrdemVendaExportacaoDetalhe) "
                    "publishes no field vIdOrdemVendaOrigem; its public fields: obrigaInformarProforma, "
                    "numeroProformaOld, permiteAlterarProforma, TempKorva"))
      << r.out;
}

}  // namespace
