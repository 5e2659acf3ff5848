/*
 * Seeds the database with one small shipment and checks that the window's own queries turn it into
 * the values expected on paper. SetUp inserts the rows before each test, on top of what the base
 * fixture prepares, and the tests then open queries of the shared form and compare fields. The
 * last test reads no query: it builds a window of its own and looks at its design values. The
 * expected texts depend directly on the seeded rows, so the two must be changed together.
 */
#include "printing_fixture.h"
#include "suite/host/certificates/CertificadoDesign.h"

namespace printing_test {
namespace {

// The host window's own report queries run on the suite's schema and give the columns
// the editions read.
class JanelaHostTest : public PrintingFixture {
 protected:
  // The base SetUp must come first, since it prepares what the inserts and the form rely on. Later
  // rows point back to earlier ones by key: company 7, customer 30, load 5, order 1 and product
  // 10.
  void SetUp() override {
    PrintingFixture::SetUp();
    Sql("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, 1)");
    Sql("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA, CIDADE, UF, SIF) "
        "VALUES (7, 'FRIGORIFICO ORIGEM SA', 'ORIGEM', 'CIDADE ALTA', 'MG', 1234)");
    Sql("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CIDADE, UF) "
        "VALUES (30, 'MERCADO SÃO JOSÉ', 'SÃO PAULO', 'SP')");
    Sql("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, PLACA_VEICULO, PLACA_REBOQUE1, "
        "DATA_SAIDA, NUMERO_LACRE) VALUES (5, 7, 'ABC1D23', 'XYZ9K87', "
        "TO_DATE('05/03/2026 14:05', 'DD/MM/YYYY HH24:MI'), '778899')");
    Sql("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, "
        "SEQUENCIAL_ROMANEIO, "
        "OBSERVACAO_CERTIFICADO) VALUES (1, 7, 30, 5, 'Manter congelado')");
    Sql("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, DESCRICAO_FATURAMENTO, ESPECIE_VOLUME, SIF, "
        "COMESTIVEL) VALUES (10, 'CORTE BOVINO', 'CAIXA', 1234, 1)");
    // Two notes of the same order and product give the report something to add up and a range to
    // print. The number also serves as the key of the note, which ties each item row to its note.
    for (int nota : {501, 503}) {
      std::string n = std::to_string(nota);
      Sql("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA, CODIGO_EMPRESA, "
          "CODIGO_CLIENTE, "
          "SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO, DATA_EMISSAO, SITUACAO, MARCA) VALUES (" +
          n + ", " + n + ", 7, 30, 1, 5, TO_DATE('04/03/2026', 'DD/MM/YYYY'), 'G', 'BOI BOM')");
      Sql("INSERT INTO KORVA_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PRODUTO, QUANTIDADE, "
          "PESO) "
          "VALUES (" +
          n + ", 10, 12, 250.5)");
    }
    Sql("INSERT INTO KORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO) "
        "VALUES (100, 1, 10)");
    Sql("INSERT INTO KORVA_VEN.PARAMETROS (CODIGO_EMPRESA, IMPRIME_DADOS_CERTIFICADO, SOMA_FRETE_NOTA) "
        "VALUES (7, 1, 0)");
  }
};

TEST_F(JanelaHostTest, DefaultReportQueryGivesTheReportColumns) {
  TQuery* q = form->Q_Relatorio;
  q->Open();
  // The two item rows differ only in their note, so they must merge into one report line.
  ASSERT_EQ(q->RecordCount(), 1);
  struct Col {
    const char* name;
    std::string value;
  } cols[] = {
      {"DESCRICAO", "CORTE BOVINO"},
      {"NATUREZA_VOLUME", "CAIXA"},
      {"QUANTIDADE", "24"},
      {"PESO", "501"},
      {"NOTAS", "501 a 503"},
      {"CONSIGNATARIO", "MERCADO SÃO JOSÉ"},
      {"DESTINO", "SÃO PAULO - SP"},
      {"PONTO_EMBARQUE", "CIDADE ALTA - MG"},
      {"CIDADE", "CIDADE ALTA"},
      {"REMETENTE", "FRIGORIFICO ORIGEM SA"},
      {"EMBARCADOR", "FRIGORIFICO ORIGEM SA"},
      {"NOME_FANTASIA", "ORIGEM"},
      {"SIF_EMPRESA", "1234"},
      {"SIF", "1234"},
      {"MARCA", "BOI BOM"},
      {"ESTABELECIMENTO_ORIGEM", ""},
      {"MEIO_TRANSPORTE", "Rodoviario -  PLACA: ABC1D23"},
      {"PLACA_VEICULO", "ABC1D23"},
      {"PLACAS", "ABC1D23/XYZ9K87"},
      {"HORA_LACRE", "14:05"},
      {"NUMERO_LACRE", "778899"},
      {"CODIGO_EMPRESA", "7"},
      {"OBSERVACAO_CERTIFICADO", "Manter congelado"},
      {"SEQUENCIAL_PEDIDO", "1"},
      {"SEQUENCIAL_PRODUTO", "10"},
  };
  for (const Col& c : cols) EXPECT_EQ(q->FieldByName(c.name)->AsString(), c.value) << c.name;
  // Formatted explicitly, so the check does not hang on the default date format. The day is the
  // notes' 04/03, not the load's departure on 05/03.
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy", q->FieldByName("DATA_EMISSAO")->AsDateTime()), "04/03/2026");
}

TEST_F(JanelaHostTest, OtherHostQueriesOpenOnTheSelectedOrders) {
  form->Q_Empresa->Open();
  // Here CIDADE already includes the state, unlike the column of the same name in the report
  // query, which holds the city alone.
  EXPECT_EQ(form->Q_Empresa->FieldByName("CIDADE")->AsString(), "CIDADE ALTA - MG");
  EXPECT_EQ(form->Q_Empresa->FieldByName("NOME_EMPRESA")->AsString(), "FRIGORIFICO ORIGEM SA");
  form->Q_Pedidos->Open();
  EXPECT_EQ(form->Q_Pedidos->FieldByName("OBSERVACAO_CERTIFICADO")->AsString(), "Manter congelado");
  // The memo is read without being filled by the test, so its text must arrive through the opened
  // orders query.
  EXPECT_EQ(form->DBMemo1->Text(), "Manter congelado");
  form->Q_Verifica_Imprime_Dados->Open();
  EXPECT_EQ(form->Q_Verifica_Imprime_Dados->FieldByName("IMPRIME_DADOS_CERTIFICADO")->AsInteger(), 1);
  form->Q_SIF->Open();
  EXPECT_EQ(form->Q_SIF->FieldByName("SIF")->AsString(), "1234") << "the company of an item without lots";
}

TEST_F(JanelaHostTest, PrintersCarryTheDesignedGeometry) {
  // A fresh window without an owner, destroyed at the end of the test. Its values are those set by
  // construction, untouched by anything the fixture does to the shared form.
  TF_CertificadoInspecao w(nullptr);
  EXPECT_EQ(static_cast<int>(w.RDprint1->TamanhoQteLinhas), 44);
  EXPECT_EQ(static_cast<int>(w.RDprint1->TamanhoQteColunas), 136);
  EXPECT_EQ(static_cast<int>(w.RDprint1->FonteTamanhoPadrao), cpp17);
  EXPECT_EQ(static_cast<int>(w.RDprint2->TamanhoQteLinhas), 50);
  EXPECT_EQ(static_cast<int>(w.RDprint2->TamanhoQteColunas), 92);
  EXPECT_EQ(static_cast<int>(w.RDprint2->FonteTamanhoPadrao), cpp10);
  EXPECT_TRUE(w.RDprint1->Log().empty()) << "design values are not page-setting writes";
  EXPECT_EQ(w.AdrockRadioGroup1->Properties.Items.size(), 3u);
  EXPECT_EQ(w.edGrau1->Text(), "0");
  EXPECT_EQ(w.edGrau2->Text(), "GRAUS");
  EXPECT_EQ(w.CheckBox2->Caption(), "Com Desdobramento de Transferência");
  // Options is a set of flags, so only the multiple selection bit is tested and other options may
  // change freely.
  EXPECT_TRUE(w.DBGrid2->Options & dgMultiSelect);
}

}  // namespace
}  // namespace printing_test
