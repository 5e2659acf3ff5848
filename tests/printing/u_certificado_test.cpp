/*
 * Checks two helpers behind the certificates: RemoveQuebraLinha, which flattens line breaks, and
 * VerificaDiversos, which decides whether a document covers mixed parties. The latter works
 * entirely through the form: it reads the open report row, the previous parties, the record count
 * and a configuration row, then stores its verdict and a flag that blocks any later decision. The
 * fixture therefore fills the report and configuration before each call, and the tests clear the
 * flag when they want a new verdict.
 */
#include "printing/U_CertificadoInspecao.h"

#include "printing_fixture.h"

namespace printing_test {
namespace {

// Each CR and each LF turns into its own blank, so "\r\n" gives two; tabs stay. The first argument
// may be null.
TEST(RemoveQuebraLinha, LineBreaksBecomeBlanksAndLengthStays) {
  struct Case {
    std::string text, expected;
  } cases[] = {
      {"", ""},
      {"a\rb", "a b"},
      {"a\r\nb", "a  b"},
      {"a\n\nb", "a  b"},
      {"fim\r\n", "fim  "},
      {"Observação\nCâmara fria", "Observação Câmara fria"},
      {" a\tb ", " a\tb "},
  };
  for (const Case& c : cases) EXPECT_EQ(RemoveQuebraLinha(nullptr, c.text), c.expected);
}

class VerificaDiversosTest : public PrintingFixture {
 protected:
  void Linhas(const std::vector<std::pair<std::string, std::string>>& rows) {
    std::vector<Linha> l;
    for (auto& [c, d] : rows) l.push_back(Linha{"x", 1, 1, "CX", c, d});
    Relatorio(l);
  }
  // Empties the table first, so there is one configuration row at most; null leaves none.
  void Metodo(const char* metodo) {
    Sql("DELETE FROM KORVA.CONFIG_KORVA");
    if (metodo)
      Sql(std::string("INSERT INTO KORVA.CONFIG_KORVA (CALCULO_FATURAMENTO) VALUES ('") + metodo + "')");
  }
};

// The verdict is true when the count exceeds one and both consignee and destination differ from
// the previous ones; one match is enough for false. METODO_C first overwrites the previous parties
// with the handed-back ones, hence "B" or "C" in the last column.
TEST_F(VerificaDiversosTest, DecidesOnceFromTheComparedPartiesAndTheCount) {
  struct Case {
    const char* name;
    const char* metodo;  // nullptr: no configuration row
    int contagem;
    std::string anteriorC, anteriorD, ultimoC, ultimoD;
    bool diversos;
    std::string consignatarioAnterior;
  } cases[] = {
      {"other method keeps the host's values, both differ", "METODO_A", 2, "A", "X", "ZZ", "ZZ", true, "A"},
      {"same consignee", "METODO_A", 2, "B", "X", "", "", false, "B"},
      {"same destination", "METODO_A", 2, "A", "SÃO PAULO - SP", "", "", false, "A"},
      {"count of one", "METODO_A", 1, "A", "X", "", "", false, "A"},
      {"no configuration row", nullptr, 3, "A", "X", "", "", true, "A"},
      {"METODO_C compares the handed-back values", "METODO_C", 2, "A", "X", "B", "SÃO PAULO - SP", false,
       "B"},
      {"METODO_C, both differ", "METODO_C", 2, "", "", "C", "Y", true, "C"},
      {"letter case counts", "METODO_A", 2, "b", "são paulo - sp", "", "", true, "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Metodo(c.metodo);
    Linhas({{"B", "SÃO PAULO - SP"}});
    form->ContagemRegistros = c.contagem;
    // Left true from the case before, the flag would keep the old verdict.
    form->DiversosVerificado = false;
    form->ConsignatarioAnterior = c.anteriorC;
    form->DestinoAnterior = c.anteriorD;
    form->UltimoConsignatario = c.ultimoC;
    form->UltimoDestino = c.ultimoD;
    VerificaDiversos(form);
    EXPECT_EQ(form->Diversos, c.diversos);
    EXPECT_TRUE(form->DiversosVerificado);
    EXPECT_EQ(form->ConsignatarioAtual, "B");
    EXPECT_EQ(form->DestinoAtual, "SÃO PAULO - SP");
    EXPECT_EQ(form->ConsignatarioAnterior, c.consignatarioAnterior);
    form->Q_Relatorio->Close();
  }
}

TEST_F(VerificaDiversosTest, LaterCallsOnlyRefreshTheCurrentParties) {
  Metodo("METODO_A");
  Linhas({{"A", "X"}, {"B", "Y"}});
  form->ContagemRegistros = 2;
  form->ConsignatarioAnterior = "A";
  form->DestinoAnterior = "X";
  VerificaDiversos(form);
  EXPECT_FALSE(form->Diversos);
  form->Q_Relatorio->Next();
  VerificaDiversos(form);
  EXPECT_FALSE(form->Diversos) << "decided at the first call";
  EXPECT_EQ(form->ConsignatarioAtual, "B");
  EXPECT_EQ(form->DestinoAtual, "Y");
  form->DiversosVerificado = false;
  VerificaDiversos(form);
  EXPECT_TRUE(form->Diversos) << "the host cleared the flag";
}

// DESTINO is absent from the row.
TEST_F(VerificaDiversosTest, MissingColumnRaisesTheDatasetError) {
  Metodo("METODO_A");
  form->Q_Relatorio->SQL()->SetText("SELECT 'A' CONSIGNATARIO FROM DUAL");
  form->Q_Relatorio->Open();
  EXPECT_THROW(VerificaDiversos(form), EDatabaseError);
}

}  // namespace
}  // namespace printing_test
