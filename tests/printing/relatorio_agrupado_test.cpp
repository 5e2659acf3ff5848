// The second-printer editions' data side: the order refill from the grid's selection, the
// grouped report query in both forms, company 3's name and the Boravesca sender rule.
#include "printing/U_RelatorioAgrupado.h"
#include "printing_fixture.h"

namespace printing_test {
namespace {

using U_RelatorioAgrupado::Forma;

// The orders grid is fed by a constant query with orders 1000 to 1003, so selections can be made
// without filling the order tables. Tests that need real report rows insert them on their own.
class RelatorioAgrupado : public PrintingFixture {
 public:
  void SetUp() override {
    PrintingFixture::SetUp();
    form->Q_Pedidos->SQL()->SetText(
        "SELECT 1000 SEQUENCIAL_PEDIDO FROM DUAL UNION ALL SELECT 1001 FROM DUAL UNION ALL SELECT 1002 FROM "
        "DUAL "
        "UNION ALL SELECT 1003 FROM DUAL");
    form->Q_Pedidos->Open();
  }
  // Rows are marked by moving the query to each order in turn, so the selection keeps the order of
  // the list. The query is left on the last order marked. A failed ASSERT leaves only this helper,
  // not the calling test.
  void Seleciona(const std::vector<int>& pedidos) {
    form->DBGrid2->SelectedRows().Clear();
    for (int p : pedidos) {
      ASSERT_TRUE(form->Q_Pedidos->Locate("SEQUENCIAL_PEDIDO", Variant(p)));
      form->DBGrid2->SelectedRows().SetCurrentRowSelected(true);
    }
  }
  // Reads through a query of its own, so the form's queries keep their position. Only the first
  // column is returned, as text.
  std::vector<std::string> Coluna(const std::string& sql) {
    TQuery q(nullptr);
    q.SetDatabaseName("Data_Base");
    q.SQL()->SetText(sql);
    q.Open();
    std::vector<std::string> out;
    for (; !q.Eof(); q.Next()) out.push_back(q.Fields()->Fields(0)->AsString());
    return out;
  }
  using V = std::vector<std::string>;
};

TEST_F(RelatorioAgrupado, RefillListsTheSelectedOrdersAndKeepsTheGridsRow) {
  struct Case {
    const char* nome;
    std::vector<int> selecionados;
    V chave0;
  } cases[] = {
      {"none", {}, {}},
      {"one", {1002}, {"1002"}},
      {"three, in the order they were selected", {1003, 1000, 1001}, {"1003", "1000", "1001"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nome);
    Sql("DELETE FROM KORVA.CLAUSULA_IN");
    // Key 0 starts with a stale 77 that has to disappear even when nothing is selected, and key 5
    // holds a row that must survive. Together they show that the refill clears key 0 and nothing
    // else.
    Sql("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, 77)");
    Sql("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (5, 88)");
    Seleciona(c.selecionados);
    // Seleciona has moved the cursor, so it is put on 1002 again. In the third case 1002 is not
    // even selected, which proves that the refill restores the row and does not just stop on a
    // selected one.
    form->Q_Pedidos->Locate("SEQUENCIAL_PEDIDO", Variant(1002));
    U_RelatorioAgrupado::RefazPedidos(form);
    EXPECT_EQ(Coluna("SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 0 ORDER BY ROWID"), c.chave0);
    EXPECT_EQ(Coluna("SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 5"), V{"88"}) << "other keys stay";
    EXPECT_EQ(form->Q_Pedidos->FieldByName("SEQUENCIAL_PEDIDO")->AsInteger(), 1002) << "the grid's row";
  }
}

TEST_F(RelatorioAgrupado, TheQueryTextLineForLine) {
  const V base = U_RelatorioAgrupado::Linhas(Forma::Base);
  const V obs = U_RelatorioAgrupado::Linhas(Forma::Observacao);
  ASSERT_EQ(base.size(), 75u);
  ASSERT_EQ(obs.size(), 78u);
  EXPECT_EQ(base.front(), " SELECT TMP.*");
  EXPECT_EQ(base[59], "               , EMPRESA.RAZAO_SOCIAL") << "the doubled grouping column";
  EXPECT_EQ(base[61], "               , EMPRESA.RAZAO_SOCIAL");
  EXPECT_EQ(base.back(), " ORDER BY NOTAS, CODIGO_PRODUTO");
  // The observation form: three lines put in, one changed, the rest the base's.
  EXPECT_EQ(obs[4], "      , COUNT(1) OVER(PARTITION BY NOTAS) QTDE_ITEM_NOTA");
  EXPECT_EQ(obs[35], "            , PED.OBSERVACAO_CERTIFICADO ");
  EXPECT_EQ(obs[60], "               , EMPRESA.ENDERECO||' ' ||EMPRESA.NUMERO");
  EXPECT_EQ(obs[71], "               , PED.OBSERVACAO_CERTIFICADO ");
  V sem = obs;
  // The erasures go from the highest index down, so that each one leaves the lower positions
  // valid.
  sem.erase(sem.begin() + 71);
  sem.erase(sem.begin() + 35);
  sem.erase(sem.begin() + 4);
  sem[58] = base[58];
  EXPECT_EQ(sem, base);
  // What the report query holds after the call, whatever the host had there.
  for (Forma f : {Forma::Base, Forma::Observacao}) {
    // The query begins open with an unrelated text. AbreRelatorio therefore has to replace the
    // text and open it again, not add to what is there.
    form->Q_Relatorio->SQL()->SetText("SELECT 1 X FROM DUAL");
    form->Q_Relatorio->Open();
    U_RelatorioAgrupado::AbreRelatorio(form, f);
    EXPECT_TRUE(form->Q_Relatorio->Active());
    V texto;
    for (int i = 0; i < form->Q_Relatorio->SQL()->Count(); ++i)
      texto.push_back((*form->Q_Relatorio->SQL())[i]);
    EXPECT_EQ(texto, U_RelatorioAgrupado::Linhas(f));
    EXPECT_TRUE(form->Q_Relatorio->IsEmpty()) << "nothing listed under key 0";
  }
}

TEST_F(RelatorioAgrupado, TwoClientsInOneGroupGiveDiversos) {
  Sql("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CIDADE, UF) VALUES (1, 'Matriz', "
      "'Cuiabá', "
      "'MT')");
  Sql("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CIDADE, UF) VALUES (10, 'Cliente A', "
      "'Recife', 'PE')");
  Sql("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CIDADE, UF) VALUES (11, 'Cliente B', "
      "'Recife', 'PE')");
  Sql("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, PLACA_VEICULO) VALUES (100, 'ABC1234')");
  Sql("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO) VALUES (1000, "
      "1, 100)");
  Sql("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO_FATURAMENTO) VALUES (50, "
      "'P50', 'Sebo')");
  // One invoice number issued twice, to two clients of one city.
  for (int n : {900, 901}) {
    // n - 890 gives client 10 for note 900 and client 11 for 901. Everything else is equal,
    // invoice number 5001 included, so the client is the only difference inside the group.
    Sql("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA, CODIGO_EMPRESA, "
        "CODIGO_CLIENTE, "
        "SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO, SITUACAO) VALUES (" +
        std::to_string(n) + ", 5001, 1, " + std::to_string(n - 890) + ", 1000, 100, 'G')");
    Sql("INSERT INTO KORVA_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PRODUTO, QUANTIDADE, "
        "PESO) "
        "VALUES (" +
        std::to_string(n) + ", 50, 2, 10)");
  }
  // The report only finds orders listed under key 0; without this row it would come back empty, as
  // in the query text test.
  Sql("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, 1000)");
  for (Forma f : {Forma::Base, Forma::Observacao}) {
    U_RelatorioAgrupado::AbreRelatorio(form, f);
    TQuery* q = form->Q_Relatorio;
    ASSERT_FALSE(q->IsEmpty());
    EXPECT_EQ(q->FieldByName("CONSIGNATARIO")->AsString(), "DIVERSOS");
    EXPECT_EQ(q->FieldByName("DESTINO")->AsString(), "Recife - PE");
    // The two notes carry 2 each, which gives 4 in a single row. The Next and Eof below confirm
    // that the group was not split by client.
    EXPECT_DOUBLE_EQ(q->FieldByName("QUANTIDADE")->AsFloat(), 4);
    EXPECT_DOUBLE_EQ(q->FieldByName("QUANTIDADE_TOTAL")->AsFloat(), 1);
    q->Next();
    EXPECT_TRUE(q->Eof());
  }
  // A failing open leaves it closed.
  Sql("DROP TABLE KORVA_FIN.CLIENTE");
  EXPECT_THROW(U_RelatorioAgrupado::AbreRelatorio(form, Forma::Base), EDatabaseError);
  EXPECT_FALSE(form->Q_Relatorio->Active());
}

// The match is exact, capitals included: "Boravesca" keeps the sender and shipper of the report
// row. On a match the sender becomes company 3's name and the shipper a fixed one. Without a
// company 3 the sender turns out empty, yet the rule still counts as applied.
TEST_F(RelatorioAgrupado, BoravescaSenderRule) {
  struct Case {
    const char* nome;
    const char* empresa3;  // none: no company 3
    std::string remetente;
    std::string esperadoRemetente, esperadoEmbarcador;
    bool boravesca;
  } cases[] = {
      {"BORAVESCA", "BORAVESCA ALIMENTOS", "BORAVESCA", "BORAVESCA ALIMENTOS", "FRIGORIFICO SOLVARO LTDA",
       true},
      {"other letter case", "BORAVESCA ALIMENTOS", "Boravesca", "Boravesca", "EMBARCADOR DA LINHA", false},
      {"no company 3", nullptr, "BORAVESCA", "", "FRIGORIFICO SOLVARO LTDA", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nome);
    // Removes the company of the previous case, so that a null empresa3 really means there is no
    // company 3.
    Sql("DELETE FROM KORVA_FIS.EMPRESA");
    if (c.empresa3)
      Sql(std::string("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (3, '") +
          c.empresa3 + "')");
    form->Q_Relatorio->Close();
    form->Q_Relatorio->SQL()->SetText("SELECT " + QuotedStr(c.remetente) +
                                      " REMETENTE, 'EMBARCADOR DA LINHA' EMBARCADOR FROM DUAL");
    form->Q_Relatorio->Open();
    const U_RelatorioAgrupado::Partes p = U_RelatorioAgrupado::Remetentes(form);
    EXPECT_EQ(p.Remetente, c.esperadoRemetente);
    EXPECT_EQ(p.Embarcador, c.esperadoEmbarcador);
    EXPECT_EQ(p.Boravesca, c.boravesca);
  }
}

}  // namespace
}  // namespace printing_test
