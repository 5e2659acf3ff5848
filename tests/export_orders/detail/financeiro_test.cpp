// What an export order expected and received: the summary of "Financeiro" and of the
// payment-order panel, the exchange-contract movements applied to the order's invoices and
// the payment orders of "Ordens Pagamento", on a small fixture of finance rows.
#include <string>
#include <vector>

#include "detalhe_fixture.h"
#include "export_orders/detalhe/OrdemVendaDetalheFinanceiro.h"

namespace {

// Order 500: items worth 100,000.00 and a 30 % payment form; two invoices with three
// contract movements (one settled); payment order 1 with items of the order (one with two
// contracts, one without TIPO, one naming no order) and an expense. Payment order 2 has an
// item of order 504 and one naming no order; payment order 3 only one naming no order.
const char* const kFinanceiro = R"(
INSERT INTO KORVA_VEN.FORMA_PAGAMENTO_EXPORTACAO (ID_FORMA_PAGAMENTO_EXPORTACAO, DESCRICAO, PERCENTUAL_ADIANTAMENTO) VALUES (3, '30% antecipado', 30);
UPDATE KORVA_VEN.ORDEM_VENDA SET ID_FORMA_PAGAMENTO_EXPORTACAO = 3 WHERE ID_ORDEM_VENDA = 500;
INSERT INTO KORVA_VEN.ORDEM_VENDA_ITEM (ID_ORDEM_VENDA_ITEM, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, QUANTIDADE, VALOR_UNITARIO) VALUES (1, 500, 1, 1000, 60);
INSERT INTO KORVA_VEN.ORDEM_VENDA_ITEM (ID_ORDEM_VENDA_ITEM, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, QUANTIDADE, VALOR_UNITARIO) VALUES (2, 500, 2, 500, 80);
INSERT INTO KORVA_VEN.ORDEM_VENDA_ITEM (ID_ORDEM_VENDA_ITEM, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, QUANTIDADE, VALOR_UNITARIO) VALUES (3, 506, 1, 10, 100);
INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (341, 'Banco Um');
INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (237, 'Banco Dois');
INSERT INTO KORVA_VEN.INVOICE (ID_INVOICE, NUMERO_INVOICE, ID_ORDEM_VENDA) VALUES (71, 'INV-71', 500);
INSERT INTO KORVA_VEN.INVOICE (ID_INVOICE, NUMERO_INVOICE, ID_ORDEM_VENDA) VALUES (72, 'INV-72', 504);
INSERT INTO KORVA_FIN.CONTRATO_CAMBIO (ID_CONTRATO_CAMBIO, NUMERO_CONTRATO, CODIGO_BANCO, CODIGO_EMPRESA, VALOR_CAMBIO) VALUES (21, 'ABC1234', 341, 1, 5);
INSERT INTO KORVA_FIN.CONTRATO_CAMBIO (ID_CONTRATO_CAMBIO, NUMERO_CONTRATO, CODIGO_BANCO, CODIGO_EMPRESA, VALOR_CAMBIO) VALUES (22, 'XYZ9876', 237, 1, 5.2);
INSERT INTO KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO (ID_MOVIMENTO_CONTRATO_CAMBIO, ID_CONTRATO_CAMBIO, ID_INVOICE, CODIGO_EMPRESA, DATA_MOVIMENTO, VALOR, ADIANTAMENTO, DATA_LIQUIDACAO, TAXA_CONVERSAO)
  VALUES (1, 21, 70, 1, DATE '2026-01-10', 1000, 1, DATE '2026-02-01', 5.3);
INSERT INTO KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO (ID_MOVIMENTO_CONTRATO_CAMBIO, ID_CONTRATO_CAMBIO, ID_INVOICE, CODIGO_EMPRESA, DATA_MOVIMENTO, VALOR, ADIANTAMENTO)
  VALUES (2, 22, 70, 1, DATE '2026-01-05', 400, 0);
INSERT INTO KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO (ID_MOVIMENTO_CONTRATO_CAMBIO, ID_CONTRATO_CAMBIO, ID_INVOICE, CODIGO_EMPRESA, DATA_MOVIMENTO, VALOR, ADIANTAMENTO)
  VALUES (3, 21, 71, 1, DATE '2026-01-01', 100, 0);
INSERT INTO KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO (ID_MOVIMENTO_CONTRATO_CAMBIO, ID_CONTRATO_CAMBIO, ID_INVOICE, CODIGO_EMPRESA, DATA_MOVIMENTO, VALOR, ADIANTAMENTO)
  VALUES (4, 21, 72, 1, DATE '2026-01-01', 999, 0);
INSERT INTO KORVA_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_RECEBIMENTO_FATURA, ID_MOVIMENTO_CONTRATO_CAMBIO) VALUES (90, 1);
INSERT INTO KORVA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, NUMERO_CONTA, DIGITO, NOME) VALUES (10, '12345', '6', 'Conta Câmbio');
INSERT INTO KORVA_FIN.HISTORICO_BANCARIO (CODIGO_HISTORICO_BANCARIO, DESCRICAO) VALUES (7, 'Tarifa bancária');
INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, DESCRICAO) VALUES (9, 1, 41101, 'Despesas bancárias');
INSERT INTO KORVA_FIN.ORDEM_PAGAMENTO (ID_ORDEM_PAGAMENTO, DATA, NUMERO_ORDEM_PAGAMENTO, CODIGO_BANCO, CODIGO_INDICE, VALOR, SEQUENCIAL_CONTA_CORRENTE)
  VALUES (1, DATE '2026-01-20', 1001, 341, 2, 17300, 10);
INSERT INTO KORVA_FIN.ORDEM_PAGAMENTO (ID_ORDEM_PAGAMENTO, DATA, NUMERO_ORDEM_PAGAMENTO, CODIGO_BANCO, CODIGO_INDICE, VALOR)
  VALUES (2, DATE '2026-01-21', 1002, 237, 2, 800);
INSERT INTO KORVA_FIN.ORDEM_PAGAMENTO (ID_ORDEM_PAGAMENTO, DATA, NUMERO_ORDEM_PAGAMENTO, CODIGO_BANCO, CODIGO_INDICE, VALOR)
  VALUES (3, DATE '2026-01-22', 1003, 237, 2, 50);
INSERT INTO KORVA_FIN.ORDEM_PAGAMENTO_ITEM (ID_ORDEM_PAGAMENTO_ITEM, ID_ORDEM_PAGAMENTO, ID_ORDEM_VENDA, ID_INVOICE, VALOR_VINCULADO, TIPO) VALUES (11, 1, 500, 70, 10000, 'A');
INSERT INTO KORVA_FIN.ORDEM_PAGAMENTO_ITEM (ID_ORDEM_PAGAMENTO_ITEM, ID_ORDEM_PAGAMENTO, ID_ORDEM_VENDA, ID_INVOICE, VALOR_VINCULADO, TIPO) VALUES (12, 1, 500, 70, 2000, NULL);
INSERT INTO KORVA_FIN.ORDEM_PAGAMENTO_ITEM (ID_ORDEM_PAGAMENTO_ITEM, ID_ORDEM_PAGAMENTO, ID_ORDEM_VENDA, ID_INVOICE, VALOR_VINCULADO, TIPO) VALUES (13, 1, 500, 71, 5000, 'S');
INSERT INTO KORVA_FIN.ORDEM_PAGAMENTO_ITEM (ID_ORDEM_PAGAMENTO_ITEM, ID_ORDEM_PAGAMENTO, ID_ORDEM_VENDA, ID_INVOICE, VALOR_VINCULADO, TIPO) VALUES (14, 1, NULL, 71, 300, 'S');
INSERT INTO KORVA_FIN.ORDEM_PAGAMENTO_ITEM (ID_ORDEM_PAGAMENTO_ITEM, ID_ORDEM_PAGAMENTO, ID_ORDEM_VENDA, ID_INVOICE, VALOR_VINCULADO, TIPO) VALUES (21, 2, 504, 72, 700, 'A');
INSERT INTO KORVA_FIN.ORDEM_PAGAMENTO_ITEM (ID_ORDEM_PAGAMENTO_ITEM, ID_ORDEM_PAGAMENTO, ID_ORDEM_VENDA, ID_INVOICE, VALOR_VINCULADO, TIPO) VALUES (22, 2, NULL, 72, 100, 'S');
INSERT INTO KORVA_FIN.ORDEM_PAGAMENTO_ITEM (ID_ORDEM_PAGAMENTO_ITEM, ID_ORDEM_PAGAMENTO, ID_ORDEM_VENDA, ID_INVOICE, VALOR_VINCULADO, TIPO) VALUES (31, 3, NULL, 70, 50, 'S');
INSERT INTO KORVA_FIN.ORDEM_PAGAMENTO_CONTRATO (ID_ORDEM_PAGAMENTO_ITEM, ID_CONTRATO_CAMBIO, VALOR_VINCULADO) VALUES (11, 21, 6000);
INSERT INTO KORVA_FIN.ORDEM_PAGAMENTO_CONTRATO (ID_ORDEM_PAGAMENTO_ITEM, ID_CONTRATO_CAMBIO, VALOR_VINCULADO) VALUES (11, 22, 4000);
INSERT INTO KORVA_FIN.ORDEM_PAGAMENTO_MOVIMENTO (ID_ORDEM_PAGAMENTO_MOVIMENTO, ID_ORDEM_PAGAMENTO, ID_ORDEM_VENDA, CODIGO_HISTORICO, CODIGO_CONTA_CONTABIL, VALOR, DATA)
  VALUES (1, 1, 500, 7, 9, 150, DATE '2026-01-25');
INSERT INTO KORVA_FIN.ORDEM_PAGAMENTO_MOVIMENTO (ID_ORDEM_PAGAMENTO_MOVIMENTO, ID_ORDEM_PAGAMENTO, ID_ORDEM_VENDA, CODIGO_HISTORICO, CODIGO_CONTA_CONTABIL, VALOR, DATA)
  VALUES (2, 2, 504, 7, 9, 20, DATE '2026-01-26');
UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET MASCARA_CONTRATO_CAMBIO = '  AAA-9999' WHERE CODIGO_EMPRESA = 1;
)";

// Loads the finance rows on top of the base fixture and gives the tests helpers that read a grid
// as text. Comparing whole rows of displayed text checks the values, their order and their
// formatting together, so a change in any of the three shows up as a failed comparison.
class Financeiro : public DetalheOrdem {
 protected:
  void SetUp() override {
    DetalheOrdem::SetUp();
    // The base set-up has to come first: the script updates order 500 and the company's export
    // parameters, and refers to invoice 70, none of which it creates.
    Sql(kFinanceiro);
  }
  // Call it before the window is opened, as the tests do: the payment-order panel is filled at
  // show when the control is on, so a later change would come too late for it.
  void ControleOP(int ativa) {
    Sql("UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET ATIVA_CONTROLE_FINANCEIRO_OP = " + std::to_string(ativa) +
        " WHERE CODIGO_EMPRESA = 1;");
  }
  // The rows of a grid view as shown, the cells of each row joined by "|".
  static std::vector<std::string> Linhas(TcxGridTableView* v, const std::vector<int>& colunas) {
    std::vector<std::string> out;
    // The count comes from the dataset behind the view. An order with no rows gives an empty
    // vector, which is what the payment-order case for order 505 compares with.
    const int n = v->DataController().DataSet()->RecordCount();
    for (int r = 0; r < n; ++r) {
      std::string l;
      // A blank cell after a filled one still adds its bar, so neighbouring bars in the expected
      // texts stand for blank columns: 800,00||INV-72 is a payment order with no account.
      for (int c : colunas) l += (l.empty() ? "" : "|") + v->Columns(c)->DisplayText(r);
      out.push_back(l);
    }
    return out;
  }
  static std::vector<std::string> Titulos(TcxGridTableView* v) {
    std::vector<std::string> out;
    for (int c = 0; c < v->ColumnCount(); ++c) out.push_back(v->Columns(c)->Caption());
    return out;
  }
};

// Opens the window once per order, so the summary is read afresh for a full order, one without a
// payment form and one with nothing to sum.
TEST_F(Financeiro, ResumoPrevistoERecebido) {
  struct Caso {
    int ordem;
    // Estimated, advance and balance expected; advance and balance received.
    std::vector<std::string> caixa;
  };
  // Order 500 is worth 1,000 x 60 + 500 x 80 = 100,000. The advance expected is 30 % of it,
  // 30,000, which leaves 70,000. The last figure is what is still open, 100,000 - 12,000 - 5,000 =
  // 83,000, and not the 5,000 received. The blank at the end of each text is part of what the
  // window displays.
  const Caso casos[] = {
      // 30 % of 100,000.00; received: 10,000 'A' + 2,000 without TIPO, 5,000 'S'; the
      // item naming no order is not the order's.
      {500, {"100.000,00 ", "30.000,00 ", "70.000,00 ", "12.000,00 ", "83.000,00 "}},
      {506, {"1.000,00 ", "0,00 ", "1.000,00 ", "0,00 ", "1.000,00 "}},  // no payment form
      {505, {"0,00 ", "0,00 ", "0,00 ", "0,00 ", "0,00 "}},              // nothing to sum
  };
  AbreLista();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.ordem);
    Altera(c.ordem, [&](TUser& u) {
      u.SelectPage("PageControl1", "TabFinanceiro");
      EXPECT_EQ(
          (std::vector<std::string>{
              detalhe->financeiro.dbtValorEstimadoPrevisto->Text(),
              detalhe->financeiro.dbtAdtoPrevisto->Text(), detalhe->financeiro.dbtSaldoPrevisto->Text(),
              detalhe->financeiro.dbtAdtoRecebido->Text(), detalhe->financeiro.dbtSaldoRecebido->Text()}),
          c.caixa);
      u.Click("B_Sair");
    });
  }
  EXPECT_TRUE(Caixas().empty()) << ::testing::PrintToString(Caixas());
}

// Movement 4 hangs on INV-72 of order 504 and must stay out of the rows, footers and totals,
// although it uses the same contract 21 as two of the order's own movements.
TEST_F(Financeiro, ContratosVinculadosAsInvoicesDaOrdem) {
  AbreLista();
  Altera(500, [&](TUser& u) {
    u.SelectPage("PageControl1", "TabFinanceiro");
    // Movement 1 is 1,000 x 5 = 5,000 when linked and 1,000 x 5.3 = 5,300 when settled, a
    // variation of 300. Movements 2 and 3 are not settled: 400 x 5.2 = 2,080 and 100 x 5 = 500,
    // with the last two columns blank. Column 6, the settlement date, is checked by its caption
    // only.
    TcxGridDBTableView* v = detalhe->financeiro.DTVContratoCambio;
    EXPECT_EQ(Titulos(v),
              (std::vector<std::string>{"Invoice", "Banco", "Contrato Câmbio", "Data Vinculação", "Valor",
                                        "Adiantamento", "Data Liquidação", "Valor Liquidação",
                                        "Valor Original (R$)", "Valor Liquidação (R$)", "Variação Cambio"}));
    // By invoice, then date; the other order's movement is left out. Unsettled: 0 settled,
    // no national amount and so no variation.
    EXPECT_EQ(Linhas(v, {0, 1, 2, 3, 4, 5, 7, 8, 9, 10}),
              (std::vector<std::string>{
                  "INV-70|Banco Dois|XYZ-9876|05/01/2026|400,00|[ ]|0|2080||",
                  "INV-70|Banco Um|ABC-1234|10/01/2026|1.000,00|[x]|1000|5000|5300|300",
                  "INV-71|Banco Um|ABC-1234|01/01/2026|100,00|[ ]|0|500||",
              }));
    // The parameter holds the mask with two leading blanks; the field must get it trimmed and with
    // ;0 added. In a Delphi-style mask that part says the literals are not stored, so the hyphen
    // shows in the grid while the value stays XYZ9876.
    TField* contrato = detalhe->financeiro.Q_ContratoCambio->FieldByName("NUMERO_CONTRATO");
    EXPECT_EQ(contrato->EditMask(), "AAA-9999;0");
    EXPECT_EQ(contrato->AsString(), "XYZ9876") << "the mask shapes the display only";
    // The query stands on the first row, movement 2. The rate shows four decimals and the amount
    // two, while the grid column above shows the same amount as plain 2080.
    EXPECT_EQ(detalhe->financeiro.Q_ContratoCambio->FieldByName("VALOR_TAXA")->DisplayText(), "5,2000");
    EXPECT_EQ(detalhe->financeiro.Q_ContratoCambio->FieldByName("VALOR_REAIS")->DisplayText(), "2.080,00");
    auto& resumo = v->DataController().Summary;
    // The footers add up all three rows: 400 + 1,000 + 100 = 1,500 linked, and 2,080 + 5,000 + 500
    // = 7,580 in national currency.
    ASSERT_EQ(resumo.FooterSummaryCount(), 2);
    EXPECT_EQ(resumo.FooterSummaryTexts(0), "1.500,00");
    EXPECT_EQ(resumo.FooterSummaryTexts(1), "7.580,00");
    // The total field agrees with the first footer, and with this data the balance caption is the
    // same amount with its sign turned.
    EXPECT_EQ(detalhe->financeiro.dbtTotalVinculado->Text(), "1.500,00");
    EXPECT_EQ(detalhe->financeiro.lbSaldoAplicacaoContrato->Caption(), "-1.500,00");
    u.Click("B_Sair");
  });
}

// A payment order is chosen for having an item of the order, and its items naming no order then
// come along. That is why payment order 3, which has only such an item, appears nowhere, even
// though its invoice 70 belongs to order 500.
TEST_F(Financeiro, OrdensDePagamentoQueTemItemDaOrdem) {
  struct Caso {
    int ordem;
    std::vector<std::string> linhas;
  };
  // Rows run by invoice and, within it, by rising linked amount: 2,000 before 10,000 and 300
  // before 5,000. The 10,000 item splits over contracts 21 and 22 as 6,000 + 4,000 but repeats its
  // full amount on both rows, so adding up that column would count it twice. TIPO A shows as
  // Adiantamento, S as Saldo and NULL as blank; contract numbers appear here without the mask.
  const Caso casos[] = {
      // Payment order 1 only: its items of the order and the one naming no order, the
      // item with two contracts on two rows, the order's expense on every row.
      {500,
       {"20/01/2026|1001|341|Banco Um|US$ - Dólar|17.300,00|12345-6|INV-70|2.000,00||||Tarifa "
        "bancária|25/01/2026|"
        "41101|150,00",
        "20/01/2026|1001|341|Banco Um|US$ - "
        "Dólar|17.300,00|12345-6|INV-70|10.000,00|Adiantamento|ABC1234|6.000,00|"
        "Tarifa bancária|25/01/2026|41101|150,00",
        "20/01/2026|1001|341|Banco Um|US$ - "
        "Dólar|17.300,00|12345-6|INV-70|10.000,00|Adiantamento|XYZ9876|4.000,00|"
        "Tarifa bancária|25/01/2026|41101|150,00",
        "20/01/2026|1001|341|Banco Um|US$ - Dólar|17.300,00|12345-6|INV-71|300,00|Saldo|||Tarifa "
        "bancária|25/01/2026|"
        "41101|150,00",
        "20/01/2026|1001|341|Banco Um|US$ - Dólar|17.300,00|12345-6|INV-71|5.000,00|Saldo|||Tarifa bancária|"
        "25/01/2026|41101|150,00"}},
      // Payment order 2, without an account; payment order 3 (only an item naming no
      // order) belongs to no order.
      {504,
       {"21/01/2026|1002|237|Banco Dois|US$ - Dólar|800,00||INV-72|100,00|Saldo|||Tarifa "
        "bancária|26/01/2026|41101|"
        "20,00",
        "21/01/2026|1002|237|Banco Dois|US$ - Dólar|800,00||INV-72|700,00|Adiantamento|||Tarifa "
        "bancária|26/01/2026|"
        "41101|20,00"}},
      {505, {}},
  };
  ControleOP(1);
  AbreLista();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.ordem);
    Altera(c.ordem, [&](TUser& u) {
      u.SelectPage("PageControl1", "tabOrdensPagamento");
      TcxGridDBBandedTableView* v = detalhe->financeiro.cxGridOrdensPagamentoDBBandedTableView1;
      EXPECT_EQ(Linhas(v, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}), c.linhas);
      u.Click("B_Sair");
    });
  }
}

// No tab is selected in this test: the columns and the panel's figures have to be ready from the
// showing alone.
TEST_F(Financeiro, GradeEPainelDasOrdensDePagamento) {
  ControleOP(1);
  AbreLista();
  Altera(500, [&](TUser& u) {
    TcxGridDBBandedTableView* v = detalhe->financeiro.cxGridOrdensPagamentoDBBandedTableView1;
    std::vector<std::string> bandas;
    for (int c = 0; c < v->ColumnCount(); ++c) {
      // The band position is read from the banded column type, hence the cast. The ASSERT leaves
      // this lambda before a null pointer could be used.
      auto* col = dynamic_cast<TcxGridDBBandedColumn*>(v->Columns(c));
      ASSERT_NE(col, nullptr);
      // The band caption goes in front because column captions repeat: Valor Vinculado stands
      // under both Invoice and Contrato de Câmbio. Columns of a band without a caption start with
      // a bare colon.
      bandas.push_back(v->Bands[static_cast<size_t>(col->Position.BandIndex)].Caption + ":" + col->Caption());
    }
    EXPECT_EQ(bandas, (std::vector<std::string>{
                          ":Data", ":Número", ":Banco Recebedor", ":Nome", ":Moeda", ":Valor",
                          ":Conta Corrente", "Invoice:Invoice", "Invoice:Valor Vinculado", "Invoice:Classe",
                          "Contrato de Câmbio:Número Contrato", "Contrato de Câmbio:Valor Vinculado",
                          "Despesas Financeiras:Histórico", "Despesas Financeiras:Data",
                          "Despesas Financeiras:Conta Contábil", "Despesas Financeiras:Valor"}));
    // Opened at show with the control on: the panel reads the order's summary.
    EXPECT_EQ(
        (std::vector<std::string>{
            detalhe->financeiro.lbAdiantamentosOP->Caption(), detalhe->financeiro.dbtAdiantamentosOP->Text(),
            detalhe->financeiro.lbSaldoBalanceOP->Caption(), detalhe->financeiro.dbtSaldoBalanceOP->Text(),
            detalhe->financeiro.lbDespesasOP->Caption(), detalhe->financeiro.dbtDespesasOP->Text(),
            detalhe->financeiro.lbTotalLiquidoOP->Caption(), detalhe->financeiro.dbtTotalLiquidoOP->Text()}),
        (std::vector<std::string>{"Adiantamentos", "12.000,00 ", "Saldo (Balance)", "5.000,00 ", "Despesas",
                                  "150,00 ", "Total Líquido", "16.850,00 "}));
    // The two net totals differ in their base. The panel takes what was received, 12,000 + 5,000 -
    // 150 = 16,850; this field takes the order's whole value, 100,000 - 150 = 99,850.
    EXPECT_EQ(detalhe->financeiro.Q_ResumoFinanceiro->FieldByName("VALOR_TOTAL_LIQUIDO")->DisplayText(),
              "99.850,00 ");
    // Holds the balance received, 5,000, as the panel shows it; dbtSaldoRecebido in the summary
    // test shows a different figure, the 83,000 still open.
    EXPECT_EQ(detalhe->financeiro.Q_ResumoFinanceiro->FieldByName("VALOR_SLD_RECEBIDO")->AsFloat(), 5000);
    u.Click("B_Sair");
  });
}

}  // namespace
