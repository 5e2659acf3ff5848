// An export order's financial summary and payment orders, read through korva-host as a
// user would: "Financeiro" without the payment-order control, "Ordens Pagamento" with it;
// then both bank texts picked from their lookups and saved with the order.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/host_both.h"

namespace {

// Opens one export order twice through the same window and compares what the forms and the
// database hold with the rows below. These rows and a script go to the host in a single run, so
// the second opening works on what the first one saved. Between the two, the script sets a
// parameter and commits, which swaps the financial tab for the payment orders tab. The transcript
// in r.out is then searched for the dumped values. The suite is parameterised, so the sequence
// runs once per engine.
const char* const kRows = R"(
INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA, CIDADE, UF) VALUES (1, 'Frigorífico Korva Ltda', 'Korva', 'Chapecó', 'SC');
INSERT INTO KORVA.CONFIG_KORVA (CALCULO_FATURAMENTO, NOME_SISTEMA, MOEDA_NACIONAL) VALUES ('PESO', 'Korva', 1);
INSERT INTO KORVA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (1, 'Real', 'R$');
INSERT INTO KORVA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (2, 'Dólar', 'US$');
INSERT INTO KORVA_VEN.PARAMETRO_EXPORTACAO (CODIGO_EMPRESA, MASCARA_CONTRATO_CAMBIO) VALUES (1, 'AAA-9999');
INSERT INTO KORVA_FIS.PAIS (ID_PAIS, CODIGO_PAIS, DESCRICAO) VALUES (20, 160, 'China');
INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (341, 'Banco Um');
INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (500, 'Importadora Ativa', 1);
INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (100, 'Importadora Ativa', 500);
INSERT INTO KORVA_VEN.FORMA_PAGAMENTO_EXPORTACAO (ID_FORMA_PAGAMENTO_EXPORTACAO, DESCRICAO, PERCENTUAL_ADIANTAMENTO) VALUES (3, '30% antecipado', 30);
INSERT INTO KORVA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, CODIGO_EMPRESA, DESCRICAO, CODIGO_CLIENTE, PAIS_DESTINO, CATEGORIA, TIPO, CODIGO_BANCO, ID_FORMA_PAGAMENTO_EXPORTACAO) VALUES (500, 1, 'Pedido China', 100, 20, 'C', 'ED', 341, 3);
INSERT INTO KORVA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, CODIGO_EMPRESA, DESCRICAO, PAIS_DESTINO, CATEGORIA, BANCO_EXTERIOR) VALUES (501, 1, 'Pedido Japão', 20, 'C', 'Bank of Tokyo, SWIFT BOTKJPJT');
INSERT INTO KORVA_VEN.ORDEM_VENDA_ITEM (ID_ORDEM_VENDA_ITEM, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, QUANTIDADE, VALOR_UNITARIO) VALUES (1, 500, 1, 1000, 100);
INSERT INTO KORVA_VEN.ORDEM_VENDA_LINHA_PRODUCAO (ID_ORDEM_VENDA_LINHA_PRODUCAO, ID_ORDEM_VENDA, CODIGO_EMPRESA) VALUES (1, 500, 1);
INSERT INTO KORVA_VEN.ORDEM_VENDA_OBS_BANCO (ID_ORDEM_VENDA_OBS_BANCO, CODIGO_BANCO, OBSERVACAO) VALUES (1, 341, 'Agência 0001, conta 123');
INSERT INTO KORVA_VEN.ORDEM_VENDA_OBS_BANCO (ID_ORDEM_VENDA_OBS_BANCO, CODIGO_BANCO, OBSERVACAO) VALUES (2, 341, 'Agência 0002, conta 456');
INSERT INTO KORVA_VEN.INVOICE (ID_INVOICE, NUMERO_INVOICE, ID_ORDEM_VENDA) VALUES (70, 'INV-70', 500);
INSERT INTO KORVA_FIN.CONTRATO_CAMBIO (ID_CONTRATO_CAMBIO, NUMERO_CONTRATO, CODIGO_BANCO, CODIGO_EMPRESA, VALOR_CAMBIO) VALUES (21, 'ABC1234', 341, 1, 5);
INSERT INTO KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO (ID_MOVIMENTO_CONTRATO_CAMBIO, ID_CONTRATO_CAMBIO, ID_INVOICE, CODIGO_EMPRESA, DATA_MOVIMENTO, VALOR, ADIANTAMENTO)
  VALUES (1, 21, 70, 1, DATE '2026-01-10', 1250.5, 1);
INSERT INTO KORVA_FIN.ORDEM_PAGAMENTO (ID_ORDEM_PAGAMENTO, DATA, NUMERO_ORDEM_PAGAMENTO, CODIGO_BANCO, CODIGO_INDICE, VALOR)
  VALUES (1, DATE '2026-01-20', 1001, 341, 2, 30000);
INSERT INTO KORVA_FIN.ORDEM_PAGAMENTO_ITEM (ID_ORDEM_PAGAMENTO_ITEM, ID_ORDEM_PAGAMENTO, ID_ORDEM_VENDA, ID_INVOICE, VALOR_VINCULADO, TIPO) VALUES (11, 1, 500, 70, 30000, 'A');
)";

// on the embedded engine and on the test server
class HostFinanceiroOnBoth : public e2e::HostOnBoth {};

// The expected figures follow from the rows: 1000 units at 100 give 100.000,00, and the payment
// form's 30 per cent makes an advance of 30.000,00, leaving 70.000,00. The received advance equals
// the 30000 linked by payment order item 11, and the linked total is the contract movement of
// 1250.5. Contract ABC1234 shows as ABC-1234 through the mask AAA-9999. Changing one of these
// amounts means changing the script and the strings looked for in the dumps as well.
TEST_P(HostFinanceiroOnBoth, ResumoOrdensDePagamentoETextosBancarios) {
  // Each "on" block stands ahead of the click or call that opens its window, since a modal window
  // holds the script until it closes and its steps must already be waiting. Bank 341 has two
  // notes, so the row picked matters: the sql-check expects the text with conta 123, not conta
  // 456. The foreign bank text can only come from order 501, the one order with BANCO_EXTERIOR
  // filled, and it must end up saved on order 500.
  e2e::HostRun r = Script(R"S(session "DEFAULT COMPANY=1"
dbsync
on F_OrdemVendaExportacao
  on F_OrdemVendaExportacaoDetalhe
    page PageControl1 TabFinanceiro
    expect dbtValorEstimadoPrevisto "100.000,00 "
    expect dbtAdtoPrevisto "30.000,00 "
    expect dbtSaldoPrevisto "70.000,00 "
    expect dbtAdtoRecebido "30.000,00 "
    expect dbtTotalVinculado "1.250,50"
    dump
    page PageControl1 TabDados
    page PageControl2 tabDadosBancarios
    on F_PesquisaGlobal5
      pick DBGrid1 1
      click B_OK
    end
    click SpeedButton13
    on F_PesquisaGlobal5
      pick DBGrid1 0
      click B_OK
    end
    click SpeedButton14
    answer "distribuição de volume" ok
    click B_Grava
  end
  pick grdOV 1
  click B_Altera
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
sql-check "SELECT BANCO_BRASIL || '|' || BANCO_CO_RESPONSAVEL FROM KORVA_VEN.ORDEM_VENDA WHERE ID_ORDEM_VENDA = 500" "Agência 0001, conta 123|Bank of Tokyo, SWIFT BOTKJPJT"
sql "UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET ATIVA_CONTROLE_FINANCEIRO_OP = 1"
commit
on F_OrdemVendaExportacao
  on F_OrdemVendaExportacaoDetalhe
    expect-state TabFinanceiro hidden
    page PageControl1 tabOrdensPagamento
    expect dbtAdiantamentosOP "30.000,00 "
    expect dbtTotalLiquidoOP "30.000,00 "
    expect-dataset Q_OrdensPagamento count 1
    expect-dataset Q_OrdensPagamento field DESCRICAO_CLASSE "Adiantamento"
    dump
    click B_Sair
  end
  pick grdOV 1
  click B_Altera
  click B_Sair
end
call Ex_F_OrdemVendaExportacao modal
)S",
                          kRows);
  EXPECT_EQ(r.code, 0) << r.out;
  // Looks for the check's own "ok" line, so the test also proves that the script got as far as
  // reading the saved bank texts.
  EXPECT_TRUE(r.Has("ok: SELECT BANCO_BRASIL")) << r.out;
  // The dumps show the boxes' values and the grids' rows.
  for (const char* visto : {"Contratos de Câmbio Vinculados", "ABC-1234", "Resumo Financeiro", "PREVISTO",
                            "RECEBIDO", "70.000,00",
                            "> 20/01/2026 | 1001 | 341 | Banco Um | US$ - Dólar | 30.000,00 |  | INV-70 | "
                            "30.000,00 | Adiantamento"})
    EXPECT_TRUE(r.Has(visto)) << visto << "\n" << r.out;
}

// A TEST_P body runs only through an instantiation, so without this line the test above would not
// run on either engine.
INSTANTIATE_HOST_ON_BOTH(HostFinanceiroOnBoth);

}  // namespace
