// Every routine of the suite's packages, called as the library calls them, gives the same on
// the embedded engine (the C++ units) and on a server (their PL/pgSQL twins).
#include <gtest/gtest.h>

#include "suite/database/suite_backends.h"

namespace {

// Parents before children, as the references want.
const char* const kRows = R"(
INSERT INTO KORVA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, DESCRICAO) VALUES (5, 'Carreta Frigorífica');
INSERT INTO KORVA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, CODIGO_EMPRESA, CODIGO_CLIENTE, PRE_PAGAMENTO) VALUES (1, 1, 77, 'P');
INSERT INTO KORVA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, CODIGO_EMPRESA, PRE_PAGAMENTO) VALUES (2, 1, 'A');
INSERT INTO KORVA_VEN.ORDEM_VENDA_ITEM (ID_ORDEM_VENDA_ITEM, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, QUANTIDADE) VALUES (12, 1, 50, 3);
INSERT INTO KORVA_VEN.ORDEM_VENDA_ITEM (ID_ORDEM_VENDA_ITEM, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, QUANTIDADE) VALUES (13, 1, 51, 4.5);
INSERT INTO KORVA_VEN.INVOICE (ID_INVOICE, ID_ORDEM_VENDA) VALUES (10, 1);
INSERT INTO KORVA_VEN.INVOICE (ID_INVOICE, ID_ORDEM_VENDA) VALUES (11, 1);
INSERT INTO KORVA_VEN.INVOICE (ID_INVOICE, ID_ORDEM_VENDA) VALUES (12, 2);
INSERT INTO KORVA_VEN.CONTAINER (ID_CONTAINER, ID_INVOICE, NUMERO_CONTAINER, TITULO_PAGAR_FRETE) VALUES (100, 10, 'MSCU 1', 4);
INSERT INTO KORVA_VEN.CONTAINER (ID_CONTAINER, ID_INVOICE, NUMERO_CONTAINER) VALUES (101, 10, 'MSCU 2');
INSERT INTO KORVA_VEN.CONTAINER_PRODUTO (ID_CONTAINER_PRODUTO, ID_CONTAINER, SEQUENCIAL_PRODUTO, TIPO_UNIDADE, QUANTIDADE, VALOR, PESO_EXPEDIDO) VALUES (1000, 100, 50, 'P', 10, 2.5, 12.345);
INSERT INTO KORVA_VEN.CONTAINER_PRODUTO (ID_CONTAINER_PRODUTO, ID_CONTAINER, SEQUENCIAL_PRODUTO, TIPO_UNIDADE, QUANTIDADE, VALOR) VALUES (1001, 100, 51, 'C', 4, 10);
INSERT INTO KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO (ID_MOVIMENTO_CONTRATO_CAMBIO, ID_CONTRATO_CAMBIO, ID_INVOICE, VALOR, TAXA_CONVERSAO) VALUES (500, 7, 10, 20, 5.25);
INSERT INTO KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO (ID_MOVIMENTO_CONTRATO_CAMBIO, ID_CONTRATO_CAMBIO, ID_INVOICE, VALOR) VALUES (501, 7, 10, 15.5);
INSERT INTO KORVA_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_RECEBIMENTO_FATURA, ID_MOVIMENTO_CONTRATO_CAMBIO) VALUES (600, 500);
INSERT INTO KORVA_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_RECEBIMENTO_FATURA, ID_MOVIMENTO_CONTRATO_CAMBIO) VALUES (601, 501);
INSERT INTO KORVA_FIN.ORDEM_PAGAMENTO (ID_ORDEM_PAGAMENTO) VALUES (70);
INSERT INTO KORVA_FIN.ORDEM_PAGAMENTO_ITEM (ID_ORDEM_PAGAMENTO_ITEM, ID_ORDEM_PAGAMENTO) VALUES (71, 70);
INSERT INTO KORVA_FIN.ORDEM_PAGAMENTO_CONTRATO (ID_ORDEM_PAGAMENTO_ITEM, ID_CONTRATO_CAMBIO, VALOR_VINCULADO) VALUES (71, 7, 100);
INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CLASSIFICACAO) VALUES (1, 1, '1');
INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CLASSIFICACAO) VALUES (2, 1, '1.01');
INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CLASSIFICACAO) VALUES (3, 2, '1.01.5');
INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA) VALUES (4, 1);
INSERT INTO KORVA_MAT.CONDICAO_PAGAMENTO_COMPRA (ID_CONDICAO_PAGAMENTO_COMPRA, DESCRICAO) VALUES (9, '30/60 dias');
INSERT INTO KORVA_MAT.ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, ID_CONDICAO_PAGAMENTO_COMPRA) VALUES (2026, 7, 9);
INSERT INTO KORVA_MAT.ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA) VALUES (2026, 8);
INSERT INTO KORVA_MAT.ITEM_COMPRA (ID_ITEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, VALOR_TOTAL) VALUES (50, 2026, 7, 100.01);
INSERT INTO KORVA_MAT.ITEM_COMPRA (ID_ITEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA) VALUES (51, 2026, 7);
INSERT INTO KORVA_GER.TABELA_RATEIO (ID_TABELA_RATEIO) VALUES (95);
INSERT INTO KORVA_GER.TABELA_RATEIO_ITEM (ID_TABELA_RATEIO_ITEM, ID_TABELA_RATEIO, CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, PERCENTUAL) VALUES (1, 95, 11, 21, 33.3333);
INSERT INTO KORVA_GER.TABELA_RATEIO_ITEM (ID_TABELA_RATEIO_ITEM, ID_TABELA_RATEIO, CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, PERCENTUAL) VALUES (3, 95, 13, 23, 33.3334);
INSERT INTO KORVA_GER.TABELA_RATEIO_ITEM (ID_TABELA_RATEIO_ITEM, ID_TABELA_RATEIO, CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, PERCENTUAL) VALUES (2, 95, 12, 22, 33.3333);
INSERT INTO KORVA_MAT.NOTA_ENTRADA_CUSTO (SEQUENCIAL_NOTA_ENTRADA, CODIGO_CONTA_CONTABIL, VALOR) VALUES (800, 1, 100);
INSERT INTO KORVA_MAT.NOTA_ENTRADA_CUSTO (SEQUENCIAL_NOTA_ENTRADA, CODIGO_CONTA_CONTABIL, VALOR) VALUES (801, 1, 100);
INSERT INTO KORVA_MAT.NOTA_ENTRADA_INVOICE (SEQUENCIAL_NOTA_ENTRADA, ID_INVOICE) VALUES (800, 10);
INSERT INTO KORVA_MAT.NOTA_ENTRADA_INVOICE (SEQUENCIAL_NOTA_ENTRADA, ID_INVOICE) VALUES (800, 11);
INSERT INTO KORVA_MAT.NOTA_ENTRADA_INVOICE (SEQUENCIAL_NOTA_ENTRADA, ID_INVOICE) VALUES (801, 10);
INSERT INTO KORVA_MAT.NOTA_ENTRADA_INVOICE (SEQUENCIAL_NOTA_ENTRADA, ID_INVOICE) VALUES (801, 11);
INSERT INTO KORVA_MAT.NOTA_ENTRADA_INVOICE (SEQUENCIAL_NOTA_ENTRADA, ID_INVOICE) VALUES (801, 12);
INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA, CODIGO_EMPRESA, SEQUENCIAL_PEDIDO, DATA_EMISSAO) VALUES (900, 5002, 1, 1000, TO_DATE('14/12/2026', 'DD/MM/YYYY'));
INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA, CODIGO_EMPRESA, SEQUENCIAL_PEDIDO, DATA_EMISSAO) VALUES (901, 5001, 1, 1000, TO_DATE('01/12/2026', 'DD/MM/YYYY'));
INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA, CODIGO_EMPRESA, SEQUENCIAL_PEDIDO) VALUES (902, 5001, 1, 1000);
INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, SEQUENCIAL_PEDIDO) VALUES (903, 1, 1000);
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, PESO_BRUTO, PESO_LIQUIDO) VALUES (50, 26, 25);
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO) VALUES (51);
INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA) VALUES (1000, 1);
INSERT INTO KORVA_FIN.MOVIMENTO_INDICE (CODIGO_INDICE, DATA, VALOR) VALUES (2, TO_DATE('15/12/2026', 'DD/MM/YYYY'), 5.1234);
INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, DATA_BAIXA, VALOR, VALOR_PAGO) VALUES (1, TO_DATE('10/12/2026', 'DD/MM/YYYY'), 100, 90);
INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, DATA_BAIXA, VALOR) VALUES (2, TO_DATE('10/12/2026', 'DD/MM/YYYY'), 50);
INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, VALOR) VALUES (3, 70);
)";

// Fixture for the TEST_P cases below. Each case calls Db() first, then leaves if skip_ holds a
// reason, and only then sends SQL. Value() reads one result and Run() executes a block; both turn
// an Oracle error into its text, so a case can compare a refusal the same way it compares a
// result.
class Routines : public OnBothBackEnds {
 protected:
  // Builds the database with the rows above and pins its clock. The expected values below are
  // worked out from those rows, so changing a number or a key there means recalculating the cases
  // that read it.
  std::unique_ptr<SuiteDb> Db() {
    // MakeDb comes before the look at skip_, and the cases also test skip_ only after this call.
    // Keep that order in a new case.
    auto db = MakeDb(kRows);
    // A fixed "now" makes SYSDATE predictable: the index quoted for 15/12/2026 is found through
    // trunc(sysdate), and a container's release is stamped 15/12/2026 09:30. When the back end is
    // skipped the clock is left alone, as no statement will follow.
    if (skip_.empty()) db->SetClock([] { return EncodeDateTime(2026, 12, 15, 9, 30, 0, 0); });
    return db;
  }
  // The first value of a query on the test's session, as text ("<null>" for NULL), or the
  // error it raised.
  static std::string Value(sql::Session& s, const std::string& q,
                           const std::vector<std::pair<std::string, Variant>>& binds = {}) {
    // An OracleError becomes the returned text, so a failing query shows up as a mismatch with the
    // message in it instead of ending the test. Other exception types pass through to the test
    // framework.
    try {
      auto st = s.Prepare(q);
      for (auto& [n, v] : binds) st->Bind(n, v);
      st->Execute();
      if (!st->Fetch()) return "<none>";
      const Variant v = st->Value(0);
      return v.IsNull() ? "<null>" : v.AsString();
    } catch (const sql::OracleError& e) {
      return e.Message;
    }
  }
  // A block's error text, "" when it ran.
  static std::string Run(sql::Session& s, const std::string& block,
                         const std::vector<std::pair<std::string, Variant>>& binds = {}) {
    // The block is executed without fetching and without a commit here. A case that needs another
    // session to see the effect has to commit by itself, as the scratch list case does.
    try {
      auto st = s.Prepare(block);
      for (auto& [n, v] : binds) st->Bind(n, v);
      st->Execute();
    } catch (const sql::OracleError& e) {
      return e.Message;
    }
    return "";
  }
};

// One query and the text that Value() must give for it, which makes "<null>" the way to expect a
// NULL. Many queries wrap numbers and dates in TO_CHAR so that the comparison is between texts the
// SQL itself formatted.
struct Case {
  const char* query;  // a function in a SELECT, as the library's statements call it
  const char* value;
};

// clang-format off
const Case kFunctions[] = {
  {"SELECT KORVA_FRO.DESCRICAO_EQUIPAMENTO(5) FROM DUAL", "Carreta Frigorífica"},
  {"SELECT SUBSTR(KORVA_FRO.DESCRICAO_EQUIPAMENTO(R.C), 1, 7) || ' PLACA' FROM (SELECT 5 C FROM DUAL) R", "Carreta PLACA"},
  {"SELECT KORVA_FRO.DESCRICAO_EQUIPAMENTO(6) FROM DUAL", "<null>"},
  {"SELECT TO_CHAR(KORVA_FIN.PKG_FINANCEIRO.VENCIMENTO_PRORROGADO(1, TO_DATE('06/03/2026 15:00', 'DD/MM/YYYY HH24:MI')), 'DD/MM/YYYY HH24:MI') FROM DUAL", "06/03/2026 00:00"},
  {"SELECT TO_CHAR(KORVA_FIN.PKG_FINANCEIRO.VENCIMENTO_PRORROGADO(1, TO_DATE('07/03/2026', 'DD/MM/YYYY')), 'DD/MM/YYYY') FROM DUAL", "09/03/2026"},
  {"SELECT TO_CHAR(KORVA_FIN.PKG_FINANCEIRO.VENCIMENTO_PRORROGADO(1, TO_DATE('08/03/2026', 'DD/MM/YYYY')), 'DD/MM/YYYY') FROM DUAL", "09/03/2026"},
  {"SELECT TO_CHAR(KORVA_FIN.PKG_FINANCEIRO.VENCIMENTO_PRORROGADO(1, NULL), 'DD/MM/YYYY') FROM DUAL", "<null>"},
  {"SELECT KORVA_VEN.PKG_ORDEM_VENDA.VALIDA_PRE_PAGTO_FATURAMENTO(1) FROM DUAL", "1"},
  {"SELECT KORVA_VEN.PKG_ORDEM_VENDA.VALIDA_PRE_PAGTO_FATURAMENTO(2) FROM DUAL", "0"},
  {"SELECT KORVA_VEN.PKG_ORDEM_VENDA.VALIDA_PRE_PAGTO_FATURAMENTO(NULL) FROM DUAL", "0"},
  {"SELECT TO_CHAR(KORVA_FIN.PKG_RECEBIMENTO_FATURA.VALOR_RECEBIMENTO_MOEDA(600)) FROM DUAL", "105"},
  {"SELECT KORVA_FIN.PKG_RECEBIMENTO_FATURA.VALOR_RECEBIMENTO_MOEDA(601) FROM DUAL", "<null>"},
  {"SELECT KORVA_FIN.PKG_RECEBIMENTO_FATURA.VALOR_RECEBIMENTO_MOEDA(602) FROM DUAL", "<null>"},
  {"SELECT KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(1) FROM DUAL", "1"},
  {"SELECT KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(2) FROM DUAL", "0"},
  {"SELECT KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(4) FROM DUAL", "0"},
  {"SELECT KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(NULL) FROM DUAL", "0"},
  {"SELECT SUM(KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CODIGO_CONTA_CONTABIL)) FROM KORVA_FIS.CONTA_CONTABIL", "1"},
  {"SELECT substr(korva_mat.f_condicao_pagamento(O.ano_ordem_compra, O.numero_ordem_compra),1,400) FROM KORVA_MAT.ORDEM_COMPRA O WHERE O.NUMERO_ORDEM_COMPRA = 7", "30/60 dias"},
  {"SELECT korva_mat.f_condicao_pagamento(2026, 8) FROM DUAL", "<null>"},
  {"SELECT NVL(korva_mat.nome_material(1, 2), 'própria') FROM DUAL", "própria"},
  {"SELECT korva.formata_cnpj('12345678000190') FROM DUAL", "12.345.678/0001-90"},
  {"SELECT korva.formata_cnpj('12.345.678/0001-9') FROM DUAL", "12.345.678/0001-9"},
  {"SELECT korva.formata_cnpj(12345678000190) FROM DUAL", "12.345.678/0001-90"},
  {"SELECT korva.formata_cnpj(NULL) FROM DUAL", "<null>"},
  {"SELECT TO_CHAR(KORVA_VEN.PKG_INVOICE.RATEIO_DESPESAS_INVOICE(10, 1, 800)) FROM DUAL", "50"},
  {"SELECT TO_CHAR(KORVA_VEN.PKG_INVOICE.RATEIO_DESPESAS_INVOICE(12, 1, 801)) FROM DUAL", "33.33"},
  {"SELECT KORVA_VEN.PKG_INVOICE.RATEIO_DESPESAS_INVOICE(12, 1, 800) FROM DUAL", "<null>"},
  {"SELECT KORVA_VEN.PKG_INVOICE.RATEIO_DESPESAS_INVOICE(10, 2, 800) FROM DUAL", "<null>"},
  {"SELECT TO_CHAR(KORVA_VEN.PKG_NOTA_SAIDA.DATA_FATURAMENTO(1), 'DD/MM/YYYY') FROM DUAL", "14/12/2026"},
  {"SELECT KORVA_VEN.PKG_NOTA_SAIDA.DATA_FATURAMENTO(2) FROM DUAL", "<null>"},
  {"SELECT TO_CHAR(KORVA_VEN.PESO_BRUTO_PRODUTO(50, 10.5, 1)) FROM DUAL", "11.5"},
  {"SELECT TO_CHAR(KORVA_VEN.PESO_BRUTO_PRODUTO(51, 10, 1)) FROM DUAL", "10"},
  {"SELECT TO_CHAR(KORVA_VEN.PESO_BRUTO_PRODUTO(52, 7, 1)) FROM DUAL", "7"},
  {"SELECT KORVA_VEN.PESO_BRUTO_PRODUTO(50, NULL, 1) FROM DUAL", "<null>"},
  {"SELECT TO_CHAR(nvl(korva_fin.valor_indice(2, trunc(sysdate)),0)) FROM DUAL", "5.1234"},
  {"SELECT TO_CHAR(KORVA_FIN.VALOR_INDICE(2, TO_DATE('15/12/2026 10:30', 'DD/MM/YYYY HH24:MI'))) FROM DUAL", "5.1234"},
  {"SELECT KORVA_FIN.VALOR_INDICE(2, TO_DATE('14/12/2026', 'DD/MM/YYYY')) FROM DUAL", "<null>"},
  {"SELECT KORVA_FIN.VALOR_INDICE(NULL, SYSDATE) FROM DUAL", "<null>"},
  {"SELECT KORVA_FIN.PKG_TITULO_PAGAR.VALOR_PAGO(1) FROM DUAL", "90"},
  {"SELECT KORVA_FIN.PKG_TITULO_PAGAR.VALOR_PAGO(2) FROM DUAL", "50"},
  {"SELECT KORVA_FIN.PKG_TITULO_PAGAR.VALOR_PAGO(3) FROM DUAL", "0"},
  {"SELECT KORVA_FIN.PKG_TITULO_PAGAR.VALOR_PAGO(4) FROM DUAL", "0"},
  {"SELECT KORVA_FIN.PKG_TITULO_PAGAR.VALOR_PAGO(NULL) FROM DUAL", "0"},
  {"SELECT TO_CHAR(KORVA_FIN.PKG_MOVIMENTO_CONTRATO_CAMBIO.RETORNA_SALDO_CONTRATO(NULL, 7)) FROM DUAL", "64.5"},
  {"SELECT TO_CHAR(KORVA_FIN.PKG_MOVIMENTO_CONTRATO_CAMBIO.RETORNA_SALDO_CONTRATO(500, 7)) FROM DUAL", "84.5"},
  {"SELECT KORVA_FIN.PKG_MOVIMENTO_CONTRATO_CAMBIO.RETORNA_SALDO_CONTRATO(500, NULL) FROM DUAL", "0"},
  {"SELECT TO_CHAR(KORVA_FIN.PKG_MOVIMENTO_CONTRATO_CAMBIO.RETORNA_SALDO_INVOICE_FINANC(NULL, 10, SYSDATE)) FROM DUAL", "35.35"},
  {"SELECT TO_CHAR(KORVA_FIN.PKG_MOVIMENTO_CONTRATO_CAMBIO.RETORNA_SALDO_INVOICE_FINANC(501, 10, SYSDATE)) FROM DUAL", "50.85"},
  {"SELECT KORVA_FIN.PKG_MOVIMENTO_CONTRATO_CAMBIO.RETORNA_SALDO_INVOICE_FINANC(501, NULL, SYSDATE) FROM DUAL", "0"},
  {"SELECT c.id_invoice FROM KORVA_VEN.INVOICE c WHERE ROUND(KORVA_FIN.PKG_MOVIMENTO_CONTRATO_CAMBIO.RETORNA_SALDO_INVOICE(500, c.id_invoice, '15/12/2026', 'E'), 2) > 0 ORDER BY 1", "10"},
  {"SELECT TO_CHAR(KORVA_FIN.PKG_MOVIMENTO_CONTRATO_CAMBIO.RETORNA_SALDO_INVOICE(500, 10, '15/12/2026', 'E')) FROM DUAL", "55.35"},
  {"SELECT TO_CHAR(KORVA_FIN.PKG_MOVIMENTO_CONTRATO_CAMBIO.RETORNA_SALDO_APLICACAO(10)) FROM DUAL", "35.35"},
  {"SELECT KORVA_FIN.PKG_MOVIMENTO_CONTRATO_CAMBIO.RETORNA_SALDO_APLICACAO(11) FROM DUAL", "0"},
  {"SELECT KORVA_FIN.PKG_MOVIMENTO_CONTRATO_CAMBIO.RETORNA_SALDO_APLICACAO(NULL) FROM DUAL", "0"},
  {"SELECT korva_ven.notas_pedido(1000) FROM DUAL", "5001,5002"},
  {"SELECT decode(c.sequencial_pedido,NULL,NULL,substr(korva_ven.notas_pedido(c.sequencial_pedido),1,100)) FROM KORVA_VEN.PEDIDO c", "5001,5002"},
  {"SELECT korva_ven.notas_pedido(1001) FROM DUAL", "<null>"},
  {"SELECT korva_ven.notas_pedido(NULL) FROM DUAL", "<null>"},
};
// clang-format on

TEST_P(Routines, FunctionsInStatements) {
  // These functions only read, so one database serves the whole table of cases and their order
  // does not matter.
  auto db = Db();
  // GTEST_SKIP returns from the test body, so nothing after it touches db. It has to stay in the
  // test itself: inside a helper it would return from the helper alone.
  if (!skip_.empty()) GTEST_SKIP() << "no PostgreSQL server: " << skip_;
  // How some expected values follow from the rows: receipt 600 is 20 * 5.25 = 105, and 601 has no
  // rate, hence NULL. Contract 7 has 100 - 20 - 15.5 = 64.5 left, or 84.5 when movement 500 is
  // left out. Entry note 801 spreads 100 over three invoices, 33.33 each. Product 50 adds 26 - 25
  // = 1 of packing to 10.5, giving 11.5. Saturday 07/03/2026 and Sunday 08/03/2026 both move to
  // Monday the 9th.
  for (const Case& c : kFunctions) {
    // Names the query in a failure's message, since each case fails on the same source line.
    SCOPED_TRACE(c.query);
    // EXPECT rather than ASSERT, so one wrong routine does not hide the results of the cases after
    // it.
    EXPECT_EQ(Value(db->Sess(), c.query), c.value);
  }
  // a routine's arguments from binds of any kind, as the windows bind them
  EXPECT_EQ(Value(db->Sess(), "SELECT TO_CHAR(KORVA_FIN.PKG_FINANCEIRO.VENCIMENTO_PRORROGADO(:e, :d), 'DD/MM/YYYY') FROM DUAL",
                  {{"e", Variant(1.0)}, {"d", Variant::FromDate(EncodeDate(2026, 3, 7))}}),
            "09/03/2026");
  // The index code is bound as text and the date carries 08:00, while the stored row has a numeric
  // code and midnight. The match shows that the text is converted and the time of day dropped.
  EXPECT_EQ(Value(db->Sess(), "SELECT TO_CHAR(KORVA_FIN.VALOR_INDICE(:INDICE, :DATA_LIQUIDACAO)) VALOR FROM DUAL",
                  {{"INDICE", Variant("2")}, {"DATA_LIQUIDACAO", Variant::FromDate(EncodeDateTime(2026, 12, 15, 8, 0, 0, 0))}}),
            "5.1234");
  // The fourteen digits exceed a 32-bit integer, so the bind is int64_t. The function formats the
  // number just as it does the text form in the table of cases.
  EXPECT_EQ(Value(db->Sess(), "SELECT korva.formata_cnpj(:c) FROM DUAL", {{"c", Variant(int64_t{12345678000190})}}),
            "12.345.678/0001-90");
}

// Follows one payment order item through its settlements: refused for an unknown item, generated,
// generated again with another value, then deleted. The steps build on each other, since each
// count depends on the calls before it.
TEST_P(Routines, PaymentOrderSettlements) {
  auto db = Db();
  if (!skip_.empty()) GTEST_SKIP() << "no PostgreSQL server: " << skip_;
  sql::Session& s = db->Sess();
  const char* gera =
      "BEGIN\n   korva_fin.pkg_ordem_pagamento_item.gera_liquidacao_titulos(:id_ordem_pagamento_item,  \n"
      "     :id_ordem_pagamento, :id_ordem_venda, :id_invoice, :codigo_empresa, :data, :valor);\nEND;";
  // Only the item and the value vary between calls. The other binds name rows that exist (order
  // 70, sales order 1, invoice 10), so the refusal for item 999 can come only from the item.
  auto binds = [](Variant item, Variant valor) {
    return std::vector<std::pair<std::string, Variant>>{
        {"id_ordem_pagamento_item", item}, {"id_ordem_pagamento", Variant(70)}, {"id_ordem_venda", Variant(1)},
        {"id_invoice", Variant(10)},       {"codigo_empresa", Variant(1)},
        {"data", Variant::FromDate(EncodeDate(2026, 12, 15))}, {"valor", valor}};
  };
  // Folds count, sum and latest date into one text, so a single comparison shows both how many
  // settlements there are and what they hold.
  const char* liquidacoes =
      "SELECT COUNT(*) || ' ' || TO_CHAR(SUM(VALOR_LIQUIDACAO)) || ' ' || TO_CHAR(MAX(DATA_LIQUIDACAO), 'DD/MM/YYYY') "
      "FROM KORVA_FIN.ORDEM_PAGAMENTO_LIQUIDACAO";
  EXPECT_EQ(Run(s, gera, binds(Variant(999), Variant(1))), "ORA-20001: Item da ordem de pagamento não gravado.");
  EXPECT_EQ(Run(s, gera, binds(Variant(71), Variant(123.45))), "");
  EXPECT_EQ(db->FirstValue(liquidacoes), "1 123.45 15/12/2026");
  EXPECT_EQ(Run(s, gera, binds(Variant(71), Variant(200))), "");  // a new generation replaces the earlier one
  // Still one row, of 200. Had the second call added to the first, this would read 2 rows and
  // 323.45.
  EXPECT_EQ(db->FirstValue(liquidacoes), "1 200 15/12/2026");
  EXPECT_EQ(Run(s, "BEGIN\n  korva_fin.pkg_ordem_pagamento_item.exclui_liquidacao_titulos(:id_ordem_pagamento_item);  \nEND;",
                {{"id_ordem_pagamento_item", Variant(71)}}),
            "");
  // With no rows COUNT is 0 while SUM and MAX are NULL, and a NULL joins as empty text: what
  // remains is the zero and the two separating blanks.
  EXPECT_EQ(db->FirstValue(liquidacoes), "0  ");
}

// Spreads a purchase item's total over the lines of allocation table 95. Its rows are inserted
// with keys 1, 3, 2, so the expected order 11, 12, 13 shows that the routine follows the key and
// not the order of insertion.
TEST_P(Routines, PurchaseItemDistribution) {
  auto db = Db();
  if (!skip_.empty()) GTEST_SKIP() << "no PostgreSQL server: " << skip_;
  const char* inclui =
      "BEGIN\n   korva_ger.pkg_tabela_rateio_item.incluir_distribuicao_compra(:p_id_tabela_rateio, :p_id_item_compra);\n"
      "END;";
  EXPECT_EQ(Run(db->Sess(), inclui, {{"p_id_tabela_rateio", Variant(95)}, {"p_id_item_compra", Variant(999)}}),
            "ORA-20001: Item de compra não encontrado.");
  EXPECT_EQ(Run(db->Sess(), inclui, {{"p_id_tabela_rateio", Variant(95)}, {"p_id_item_compra", Variant(50)}}), "");
  // the lines in the table's order, each to the cent, adding up to the item's total
  EXPECT_EQ(db->FirstValue("SELECT WM_CONCAT(CODIGO_EMPENHO || '/' || CODIGO_OBJETO_CUSTO || '=' || TO_CHAR(VALOR)) "
                           "FROM (SELECT * FROM KORVA_MAT.ITEM_COMPRA_CUSTO ORDER BY ID_ITEM_COMPRA_CUSTO)"),
            "11/21=33.34,12/22=33.33,13/23=33.34");
  // an item without a total gets lines of nothing
  EXPECT_EQ(Run(db->Sess(), inclui, {{"p_id_tabela_rateio", Variant(95)}, {"p_id_item_compra", Variant(51)}}), "");
  // The filter on item 51 is needed because item 50's lines are still in the table. The 0 in the
  // result also shows that the lines hold zero: a sum of NULLs would leave nothing after the
  // blank.
  EXPECT_EQ(db->FirstValue("SELECT COUNT(*) || ' ' || SUM(VALOR) FROM KORVA_MAT.ITEM_COMPRA_CUSTO WHERE ID_ITEM_COMPRA = 51"),
            "3 0");
}

// Releases a container for shipping, which creates a sales order from its products, and then
// undoes it. Each refusal is provoked by changing one condition at a time, and the state is
// compared in full after the release and after the undo.
TEST_P(Routines, ContainerReleaseAndItsUndo) {
  auto db = Db();
  if (!skip_.empty()) GTEST_SKIP() << "no PostgreSQL server: " << skip_;
  sql::Session& s = db->Sess();
  const char* libera = "BEGIN\nkorva_ven.pkg_container.liberar_expedicao_faturamento(:id_invoice,:id_container,1);\nEND;";
  const char* desfaz = "BEGIN\nkorva_ven.pkg_container.desfazer_liberar_exped_fat(:id_container);\nEND;";
  // Pairs an invoice with a container, so that the refusals can mix ones that do not belong
  // together.
  auto at = [](int invoice, int container) {
    return std::vector<std::pair<std::string, Variant>>{{"id_invoice", Variant(invoice)},
                                                        {"id_container", Variant(container)}};
  };
  const std::vector<std::pair<std::string, Variant>> c100{{"id_container", Variant(100)}};
  // The container's state in one line: its order, the releasing user, the time of release, the
  // number of orders, the order items as item:product:quantity:weight, and the order and item each
  // product of container 100 points to. NULL parts come out empty, leaving their separators.
  const char* estado =
      "SELECT C.SEQUENCIAL_PEDIDO || ' ' || C.USUARIO_LIBERACAO_EXPEDICAO || ' ' || "
      "TO_CHAR(C.DATA_LIBERACAO_EXPEDICAO, 'DD/MM/YYYY HH24:MI') || ' ' || "
      "(SELECT COUNT(*) FROM KORVA_VEN.PEDIDO) || ' ' || "
      "(SELECT WM_CONCAT(SEQUENCIAL_ITEM_PEDIDO || ':' || SEQUENCIAL_PRODUTO || ':' || QUANTIDADE || ':' || PESO) "
      "FROM (SELECT * FROM KORVA_VEN.ITEM_PEDIDO ORDER BY 1)) || ' ' || "
      "(SELECT WM_CONCAT(SEQUENCIAL_PEDIDO || ':' || SEQUENCIAL_ITEM_PEDIDO) FROM "
      "(SELECT * FROM KORVA_VEN.CONTAINER_PRODUTO WHERE ID_CONTAINER = 100 ORDER BY 1)) "
      "FROM KORVA_VEN.CONTAINER C WHERE C.ID_CONTAINER = 100";
  // Both rows exist, but container 100 belongs to invoice 10, so it is the pairing that is
  // refused.
  EXPECT_EQ(Run(s, libera, at(11, 100)), "ORA-20001: Container não encontrado na invoice informada.");
  // Container 101 does belong to invoice 10, but no product row refers to it.
  EXPECT_EQ(Run(s, libera, at(10, 101)), "ORA-20001: Container sem produtos.");
  EXPECT_EQ(Run(s, desfaz, c100), "ORA-20001: Container não está liberado.");
  EXPECT_EQ(Run(s, libera, at(10, 100)), "");
  // The new order is 1001, next after the 1000 already there, which makes two orders. Product 51
  // has no shipped weight, hence the empty part in "2:51:4:". The closing "1001:1,1001:2" shows
  // both container products linked to their new order items.
  EXPECT_EQ(db->FirstValue(estado), "1001 KORVA 15/12/2026 09:30 2 1:50:10:12.345,2:51:4: 1001:1,1001:2");
  // Company 1 and customer 77 are those of sales order 1, reached from the container through
  // invoice 10.
  EXPECT_EQ(db->FirstValue("SELECT CODIGO_EMPRESA || ' ' || CODIGO_CLIENTE FROM KORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1001"),
            "1 77");
  EXPECT_EQ(Run(s, libera, at(10, 100)), "ORA-20001: Container já liberado.");
  // the release is undone only before shipping and invoicing start
  db->Run("INSERT INTO KORVA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO) VALUES (1, 2);");
  // The lot refers to order item 2 alone, so one item with a lot is enough to block the undo.
  EXPECT_EQ(Run(s, desfaz, c100), "ORA-20001: Expedição do container já iniciada.");
  // The lot goes before the outgoing note arrives, so the next refusal can only be about
  // invoicing.
  db->Run("DELETE FROM KORVA_VEN.ITEM_PEDIDO_LOTE;\n"
          "INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PEDIDO) VALUES (904, 1001);");
  EXPECT_EQ(Run(s, desfaz, c100), "ORA-20001: Container já faturado.");
  // Takes away the last obstacle, so that the same undo call now passes.
  db->Run("DELETE FROM KORVA_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 904;");
  EXPECT_EQ(Run(s, desfaz, c100), "");
  // The order, user and time are empty again and one order is left, the original 1000. The ":,:"
  // at the end is the container's two products, still there but with no link to an order.
  EXPECT_EQ(db->FirstValue(estado), "   1  :,:");
}

// Copies container 100 with its products into invoice 11. Three calls with one bad argument each
// come first; had any of them left a copy behind, the lists compared at the end would show it.
TEST_P(Routines, ContainerCopies) {
  auto db = Db();
  if (!skip_.empty()) GTEST_SKIP() << "no PostgreSQL server: " << skip_;
  const char* copia = "BEGIN KORVA_VEN.PKG_CONTAINER.COPIAR(:c, :i, :q); END;";
  auto args = [](Variant c, Variant i, Variant q) {
    return std::vector<std::pair<std::string, Variant>>{{"c", c}, {"i", i}, {"q", q}};
  };
  EXPECT_EQ(Run(db->Sess(), copia, args(Variant(999), Variant(11), Variant(1))), "ORA-20001: Container não encontrado.");
  EXPECT_EQ(Run(db->Sess(), copia, args(Variant(100), Variant(999), Variant(1))),
            "ORA-20001: Invoice de destino não encontrada.");
  // Source and destination are valid here, so the refusal is about the quantity: zero copies is an
  // error and not a call that does nothing.
  EXPECT_EQ(Run(db->Sess(), copia, args(Variant(100), Variant(11), Variant(0))),
            "ORA-20001: Quantidade de cópias inválida.");
  // Gives the source an order and a status, beside the freight title 4 it already has. Without
  // values to lose, the empty fields of the copies would prove nothing.
  db->Run("UPDATE KORVA_VEN.CONTAINER SET SEQUENCIAL_PEDIDO = 1000, SITUACAO = 'L' WHERE ID_CONTAINER = 100;");
  EXPECT_EQ(Run(db->Sess(), copia, args(Variant(100), Variant(11), Variant(2))), "");
  // new keys from the sequences; the copies are new containers, not released, without titles
  EXPECT_EQ(db->FirstValue("SELECT WM_CONCAT(ID_CONTAINER || ':' || NUMERO_CONTAINER || ':' || NVL(TO_CHAR(SEQUENCIAL_PEDIDO), '-') "
                           "|| ':' || NVL(SITUACAO, '-') || ':' || NVL(TO_CHAR(TITULO_PAGAR_FRETE), '-')) FROM "
                           "(SELECT * FROM KORVA_VEN.CONTAINER WHERE ID_INVOICE = 11 ORDER BY ID_CONTAINER)"),
            "1:MSCU 1:-:-:-,2:MSCU 1:-:-:-");
  // Keys below 100 pick out the copies, as the original containers are 100 and 101. Each copy has
  // both products under keys of its own, 1 and 2 for the first, 3 and 4 for the second. The
  // shipped weight 12.345 is carried over, and the missing one stays empty.
  EXPECT_EQ(db->FirstValue("SELECT WM_CONCAT(ID_CONTAINER_PRODUTO || ':' || ID_CONTAINER || ':' || SEQUENCIAL_PRODUTO || ':' || "
                           "TO_CHAR(PESO_EXPEDIDO)) FROM (SELECT * FROM KORVA_VEN.CONTAINER_PRODUTO "
                           "WHERE ID_CONTAINER < 100 ORDER BY ID_CONTAINER_PRODUTO)"),
            "1:1:50:12.345,2:1:51:,3:2:50:12.345,4:2:51:");
}

// The routine takes only the destination order as an argument; the items to copy come from the
// rows of KORVA.CLAUSULA_IN with key 1, which the caller has to fill beforehand.
TEST_P(Routines, SalesOrderItemCopy) {
  auto db = Db();
  if (!skip_.empty()) GTEST_SKIP() << "no PostgreSQL server: " << skip_;
  const char* copia =
      "BEGIN\n  korva_ven.pkg_ordem_venda.copiar_itens_ordem_venda(:p_id_ordem_venda_destino);\nEND;";
  EXPECT_EQ(Run(db->Sess(), copia, {{"p_id_ordem_venda_destino", Variant(999)}}),
            "ORA-20001: Ordem de venda de destino não encontrada.");
  // Order 2 exists, but the list is still empty, and that is reported as an error instead of
  // passing as a copy of nothing.
  EXPECT_EQ(Run(db->Sess(), copia, {{"p_id_ordem_venda_destino", Variant(2)}}),
            "ORA-20001: Nenhum item da lista existe para copiar.");
  // Item 13 is listed before 12, and once more under key 2. The result has two items, product 50
  // first, so the order of listing does not decide the order of the copies and the row under key 2
  // adds none.
  db->Run("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 13);\n"
          "INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 12);\n"
          "INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (2, 13);");
  EXPECT_EQ(Run(db->Sess(), copia, {{"p_id_ordem_venda_destino", Variant(2)}}), "");
  // The copies take new keys 1 and 2 and keep the product and quantity of items 12 (50, 3) and 13
  // (51, 4.5).
  EXPECT_EQ(db->FirstValue("SELECT WM_CONCAT(ID_ORDEM_VENDA_ITEM || ':' || SEQUENCIAL_PRODUTO || ':' || TO_CHAR(QUANTIDADE)) "
                           "FROM (SELECT * FROM KORVA_VEN.ORDEM_VENDA_ITEM WHERE ID_ORDEM_VENDA = 2 ORDER BY 1)"),
            "1:50:3,2:51:4.5");
}

// The scratch list is each session's own: another session's rows under the same key, written
// or deleted just before the copy, neither join the clerk's list nor empty it.
TEST_P(Routines, TheScratchListIsEachSessionsOwn) {
  auto db = Db();
  if (!skip_.empty()) GTEST_SKIP() << "no PostgreSQL server: " << skip_;
  // Two sessions of their own, beside the one db uses itself, so the list can be looked at from
  // three sides.
  auto clerk = db->Open(), other = db->Open();
  // the statements the copy window sends
  const char* limpa = "DELETE KORVA.CLAUSULA_IN WHERE CHAVE = :Chave";
  const char* insere = "INSERT INTO KORVA.CLAUSULA_IN ( CHAVE , \nNUMERO ) \nVALUES ( :CHAVE , :DADOS )";
  const char* copia =
      "BEGIN\n  korva_ven.pkg_ordem_venda.copiar_itens_ordem_venda(:p_id_ordem_venda_destino);\nEND;";
  // ASSERT for the preparation: if a list could not be written, the counts further down would mean
  // nothing.
  ASSERT_EQ(Run(*clerk, limpa, {{"Chave", Variant(1)}}), "");
  for (int item : {12, 13})
    ASSERT_EQ(Run(*clerk, insere, {{"CHAVE", Variant(1)}, {"DADOS", Variant(item)}}), "");
  // The same key on purpose. In a table shared by all sessions this delete would aim at the
  // clerk's rows, and the insert after it would leave item 12 in both lists.
  ASSERT_EQ(Run(*other, limpa, {{"Chave", Variant(1)}}), "");
  ASSERT_EQ(Run(*other, insere, {{"CHAVE", Variant(1)}, {"DADOS", Variant(12)}}), "");
  // Committed before the clerk copies, so that shared rows would be visible to the clerk by then.
  other->Commit();
  EXPECT_EQ(Value(*other, "SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1"), "1");
  // The clerk still has both rows, 12 and 13, while the other session sees just its own.
  EXPECT_EQ(Value(*clerk, "SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1"), "2");
  EXPECT_EQ(Run(*clerk, copia, {{"p_id_ordem_venda_destino", Variant(2)}}), "");
  // The copied items are checked through db's session, which sees them once the clerk has
  // committed.
  clerk->Commit();
  EXPECT_EQ(db->FirstValue("SELECT COUNT(*) FROM KORVA_VEN.ORDEM_VENDA_ITEM WHERE ID_ORDEM_VENDA = 2"), "2");
  // the rows stay through the commit, as the session's own
  EXPECT_EQ(Value(*clerk, "SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1"), "2");
  // A third session finds no rows at all, although the clerk and the other session have both
  // written and committed some.
  EXPECT_EQ(db->FirstValue("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN"), "0");
}

// The accounting's inconsistency calls are accepted and change nothing but what the block does.
TEST_P(Routines, AccountingInconsistencyCallsStayValid) {
  // An empty text from Run() is all that is asked of the blocks here: that they are accepted and
  // raise no error. No table is read afterwards.
  auto db = Db();
  if (!skip_.empty()) GTEST_SKIP() << "no PostgreSQL server: " << skip_;
  EXPECT_EQ(Run(db->Sess(), "BEGIN\n  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;\nEND;"), "");
  // Mixes the package call with a plain DELETE in one block, so the call has to be accepted next
  // to other statements too.
  EXPECT_EQ(Run(db->Sess(), "BEGIN\n  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;\n  DELETE "
                            "KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO;\nEND;"),
            "");
}

// A TEST_P body runs only for the parameters an instantiation supplies; this line supplies them
// for every case of the fixture, so a new TEST_P(Routines, ...) needs no registration of its own.
INSTANTIATE_ON_BOTH_BACK_ENDS(Routines);

}  // namespace
