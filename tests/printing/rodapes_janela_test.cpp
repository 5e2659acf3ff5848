// The certificate window's trailer blocks and the short editions that print with them,
// against positions worked out from the stationery's tables.
#include "printing/U_ImpressaoGuiaTransitoUlmaro.h"
#include "printing/U_ImpressaoGuiaTransitoUlmaroVelandra.h"
#include "printing/U_Impressao_Certificado_Sanitario_Osmalta.h"
#include "printing/U_Impressao_Guia_Transito_Osmalta.h"
#include "printing/U_Impressao_Guia_Transito_Tarvo.h"
#include "printing_fixture.h"

namespace printing_test {
namespace {

// Puts n blanks before s, for fields printed right-aligned: B(6, "1.500,500") is 6 + 9 = 15
// characters, the width of the weight field.
std::string B(int n, const std::string& s) {
  return std::string(static_cast<size_t>(n), ' ') + s;
}

// Calls the trailer routines directly on an open report, without the edition around them. The
// running totals and the previous consignee, which printing rows would otherwise leave on the
// form, are therefore set by hand in the tests.
class RodapesJanela : public PrintingFixture {
 public:
  void SetUp() override {
    PrintingFixture::SetUp();
    AbreConsultas();
    Sif({"1234", "22", "333"});
    Dados(0, 0);
    form->edSerie->SetText("1");
    form->edVias->SetValue(3);
    form->AdrockDateTimeEdit3->SetTime(EncodeTime(14, 5, 0, 0));
    form->NumeroDocumento = 4711;
    form->ContagemRegistros = 1;
    form->RDprint1->Abrir();
  }

  // ORDEM numbers the entries from 0, so the query returns them in the order given and not sorted
  // by value. An empty list becomes a query with the same columns and no rows, which still opens.
  void Sif(const std::vector<std::string>& numeros) {
    std::string sql;
    for (size_t i = 0; i < numeros.size(); ++i)
      sql += (i ? " UNION ALL " : "") + std::string("SELECT ") + std::to_string(i) + " ORDEM, '" +
             numeros[i] + "' SIF FROM DUAL";
    if (numeros.empty()) sql = "SELECT 0 ORDEM, 'x' SIF FROM DUAL WHERE 1 = 0";
    form->Q_SIF->Close();
    form->Q_SIF->SQL()->SetText("SELECT * FROM (" + sql + ") ORDER BY ORDEM");
    form->Q_SIF->Open();
  }

  // Both flags come back in one row. The query is closed before its text changes and opened again,
  // so a test may call this repeatedly, once per case.
  void Dados(int imprime, int somaFrete) {
    form->Q_Verifica_Imprime_Dados->Close();
    form->Q_Verifica_Imprime_Dados->SQL()->SetText("SELECT " + std::to_string(imprime) +
                                                   " IMPRIME_DADOS_CERTIFICADO, " +
                                                   std::to_string(somaFrete) + " SOMA_FRETE_NOTA FROM DUAL");
    form->Q_Verifica_Imprime_Dados->Open();
  }

  // Switching it off is done by leaving the configuration table empty, not by storing another
  // method. The delete also avoids a second row when it is switched on twice.
  void MetodoC(bool on) {
    Sql("DELETE FROM KORVA.CONFIG_KORVA");
    if (on) Sql("INSERT INTO KORVA.CONFIG_KORVA (CALCULO_FATURAMENTO) VALUES ('METODO_C')");
  }

  static std::vector<Linha> Linhas(int n) {
    std::vector<Linha> rows;
    for (int i = 1; i <= n; ++i)
      rows.push_back(Linha{"CORTE " + std::to_string(i), 100.5 * i, 2.0 * i, "CAIXA"});
    return rows;
  }

  // The page's items as "line/column text", in print order, from line `de` to `ate`.
  std::vector<std::string> Itens(int pagina, int de = 1, int ate = 99) const {
    std::vector<std::string> out;
    for (const TRDprintItem& it : form->RDprint1->Paginas().at(static_cast<size_t>(pagina)).Itens)
      if (it.Linha >= de && it.Linha <= ate)
        out.push_back(std::to_string(it.Linha) + "/" + std::to_string(it.Coluna) + " " + it.Texto);
    return out;
  }
  // The item at a position (the last one printed there), or "-".
  std::string Em(int pagina, int linha, int coluna) const {
    std::string t = "-";
    for (const TRDprintItem& it : form->RDprint1->Paginas().at(static_cast<size_t>(pagina)).Itens)
      if (it.Linha == linha && it.Coluna == coluna) t = it.Texto;
    return t;
  }
  size_t Paginas() const { return form->RDprint1->Paginas().size(); }
  // Resets the printer and the report query only. Totals, offset, typed values and the Q_SIF list
  // are not reassigned here, so a case that depends on them has to set them itself or rely on the
  // earlier value.
  void Reabre() {
    form->RDprint1->Abrir();
    form->Q_Relatorio->Close();
  }
};

TEST_F(RodapesJanela, UlmaroTrailerOutsideMetodoCInTableOrder) {
  MetodoC(false);
  Relatorio(Linhas(1));
  form->PesoTotalMetodoC = 1500.5;
  form->QuantidadeTotalMetodoC = 12;
  // The 9 would show up as the weight if the trailer read the wrong total; the line at 23/71 must
  // carry 1.500,500 instead.
  form->PesoTotal = 9;  // not taken outside METODO_C
  form->ConsignatarioAnterior = "ANTERIOR";
  ImprimeRodapeUlmaro(form);
  EXPECT_EQ(Itens(0), (std::vector<std::string>{
                          "23/25 501 a 503",
                          "23/55 1",
                          "23/71 " + B(6, "1.500,500"),
                          "23/92 " + B(4, "12,00"),
                          "23/107 0 GRAUS",
                          "24/31 CIDADE ALTA - MG",
                          "24/95 FRIGORIFICO ORIGEM SA",
                          "25/28 BOI BOM",
                          "25/98 ANTERIOR",
                          "26/39 BOI BOM - S.I.F 1234",
                          "26/52 ,1234",
                          "26/57 ,22",
                          "26/62 ,333",
                          "26/97 FRIGORIFICO ORIGEM SA",
                          "27/30 RODOVIARIO",
                          "27/92 SÃO PAULO - SP",
                          "28/96 778899",
                          "28/40 14:05:00",
                          "29/75 03",
                          "33/45 " + B(9, "PORTO NOVO - MT"),
                          "33/86 05",
                          "33/96 Março",
                          "34/125 2026",
                      }));
  EXPECT_DOUBLE_EQ(form->PesoTotalMetodoC, 1500.5);
}

// The numbers go five columns apart: 52, 57, 62, or 56, 61, 66 with offset 4. Outside METODO_C
// each number has a comma before it and an empty list prints nothing. With METODO_C the label
// S.I.F. comes first, at 45, and is printed even when no number follows.
TEST_F(RodapesJanela, SifListsOfTheFullTrailers) {
  struct Case {
    const char* nome;
    bool metodoC;
    int deslocamento;
    std::vector<std::string> sif;
    std::vector<std::string> linha26;  // Ulmaro's line 26 without origin and shipper
  } cases[] = {
      {"outside, offset 0", false, 0, {"1234", "22", "333"}, {"26/52 ,1234", "26/57 ,22", "26/62 ,333"}},
      {"outside, offset 4", false, 4, {"1234", "22", "333"}, {"26/56 ,1234", "26/61 ,22", "26/66 ,333"}},
      {"METODO_C, offset 0",
       true,
       0,
       {"1234", "22", "333"},
       {"26/45 S.I.F.", "26/50  1234", "26/55  22", "26/60  333"}},
      {"METODO_C, offset 4",
       true,
       4,
       {"1234", "22", "333"},
       {"26/49 S.I.F.", "26/54  1234", "26/59  22", "26/64  333"}},
      {"METODO_C, empty", true, 0, {}, {"26/45 S.I.F."}},
      {"outside, empty", false, 0, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nome);
    Reabre();
    MetodoC(c.metodoC);
    Sif(c.sif);
    Relatorio(Linhas(1));
    form->DeslocamentoColuna = c.deslocamento;
    ImprimeRodapeUlmaro(form);
    std::vector<std::string> l26;
    for (const std::string& s : Itens(0, 26, 26))
      if (s.find("BOI BOM") == std::string::npos && s.find("FRIGORIFICO") == std::string::npos)
        l26.push_back(s);
    EXPECT_EQ(l26, c.linha26);
    // The trailer adds the offset to its columns but must leave the field as it was, or the next
    // print would shift twice.
    EXPECT_EQ(form->DeslocamentoColuna, c.deslocamento);
    EXPECT_EQ(Em(0, 23, 25 + c.deslocamento), "501 a 503") << "every position moves";
  }
}

// The observation has two slices of 82 characters. 100 characters give 82 and 18; of 200 only the
// first 164 are printed and the other 36 are left out.
TEST_F(RodapesJanela, MetodoCTakesTheRunningTotalsAndSlicesTheObservation) {
  struct Case {
    int comprimento;
    std::string fatia1, fatia2;
  } cases[] = {
      {100, std::string(82, 'o'), std::string(18, 'o')},
      {200, std::string(82, 'o'), std::string(82, 'o')},
      {0, "-", "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comprimento);
    Reabre();
    MetodoC(true);
    std::vector<Linha> rows = Linhas(1);
    // Length 0 is tested with three blanks instead of an empty text: a blank observation must
    // print neither slice.
    rows[0].Observacao = c.comprimento ? std::string(static_cast<size_t>(c.comprimento), 'o') : "   ";
    Relatorio(rows);
    form->PesoTotal = 2500;
    form->QuantidadeTotal = 7;
    ImprimeRodapeUlmaro(form);
    EXPECT_EQ(Em(0, 30, 15), c.fatia1);
    EXPECT_EQ(Em(0, 31, 15), c.fatia2);
    // With METODO_C the trailer copies PesoTotal and QuantidadeTotal into the MetodoC fields and
    // prints those; outside it the fields keep the values they had.
    EXPECT_DOUBLE_EQ(form->PesoTotalMetodoC, 2500);
    EXPECT_DOUBLE_EQ(form->QuantidadeTotalMetodoC, 7);
    EXPECT_EQ(Em(0, 23, 71), B(6, "2.500,000"));
    EXPECT_EQ(Em(0, 29, 80), "03");
    EXPECT_EQ(Itens(0, 32, 34), (std::vector<std::string>{"32/25 " + B(9, "PORTO NOVO - MT"), "32/77 05",
                                                          "32/95 Março", "32/126 2026"}));
    // The Osmalta trailer: same rules at its own positions.
    Reabre();
    Relatorio(rows);
    ImprimeRodapeOsmalta(form);
    EXPECT_EQ(Em(0, 32, 15), c.fatia1);
    EXPECT_EQ(Itens(0, 28, 28), (std::vector<std::string>{"28/52 S.I.F.", "28/58  1234", "28/63  22",
                                                          "28/68  333", "28/97 FRIGORIFICO ORIGEM SA"}));
    EXPECT_EQ(Itens(0, 34, 34), (std::vector<std::string>{"34/45 " + B(9, "PORTO NOVO - MT"), "34/90 05",
                                                          "34/100 Março", "34/130 2026"}));
  }
}

TEST_F(RodapesJanela, ReducedAndTarvoTrailersPrintTwoDigitYearsAndNoSif) {
  MetodoC(true);  // neither reads it
  Relatorio(Linhas(1));
  form->PesoTotalMetodoC = 10;
  form->QuantidadeTotalMetodoC = 1;
  // Another trap value: METODO_C is switched on, yet the weight printed is the 10 from
  // PesoTotalMetodoC and not this 99.
  form->PesoTotal = 99;
  // A single blank counts as a typed consignee. It is printed as it is at 26/95, although Diversos
  // is set and puts DIVERSOS in the destination at 29/95.
  form->edit_consignatario->SetText(" ");
  form->Diversos = true;
  ImprimeRodapeReduzido(form);
  EXPECT_EQ(Itens(0), (std::vector<std::string>{"22/25 501 a 503",
                                                "22/49 1",
                                                "22/71 " + B(9, "10,000"),
                                                "22/92 " + B(5, "1,00"),
                                                "22/107 0 GRAUS",
                                                "25/31 CIDADE ALTA - MG",
                                                "25/95 FRIGORIFICO ORIGEM SA",
                                                "26/31 OSMALTA",
                                                "26/95  ",
                                                "28/31 OSMALTA - S.I.F 1234",
                                                "28/95 FRIGORIFICO ORIGEM SA",
                                                "29/30 RODOVIARIO",
                                                "29/95 DIVERSOS",
                                                "30/40 13:30",
                                                "31/40 14:05:00",
                                                "31/96 778899 / S.I.F 1234",
                                                "33/71 03",
                                                "36/48 " + B(9, "PORTO NOVO - MT"),
                                                "36/92 05",
                                                "36/104 Março",
                                                "36/134 26"}));
  EXPECT_DOUBLE_EQ(form->PesoTotalMetodoC, 10);
  Reabre();
  Relatorio(Linhas(1));
  form->AdrockDateTimeEdit3->SetTime(0);
  form->RDprint1->TamanhoQteColunas.Design(136);
  form->RDprint1->Abrir();
  ImprimeRodapeTarvo(form);
  EXPECT_EQ(Itens(0, 31, 40), (std::vector<std::string>{
                                  "31/40  - S.I.F 1234", "31/104 FRIGORIFICO ORIGEM SA", "32/39 RODOVIARIO",
                                  "32/104 DIVERSOS", "33/49 13:30", "33/105 778899 / S.I.F 1234", "34/89 03",
                                  "40/49 " + B(9, "PORTO NOVO - MT"), "40/99 05", "40/113 Março"}))
      << "no seal time over HORA_LACRE; the year at 143 is refused on 136 columns";
}

TEST_F(RodapesJanela, CertificateTrailerLayouts) {
  struct Case {
    bool metodoC;
    int imprimeDados;
    std::vector<std::string> esperado;  // lines 26 to 34
  } cases[] = {
      {false,
       1,
       {"26/37 CIDADE ALTA - MG", "26/103 FRIGORIFICO ORIGEM SA", "27/33 BOI BOM", "27/103 ANTERIOR",
        "28/47 S.I.F. 1234", "28/103 FRIGORIFICO ORIGEM SA", "28/52  1234", "29/39 Rodoviário - RODOVIARIO",
        "29/96 SÃO PAULO - SP", "30/47 14:05:00", "30/100 778899", "31/87 03", "34/94 20", "34/106 Fevereiro",
        "34/135 2026"}},
      {false,
       0,
       {"27/33 BOI BOM", "27/103 ANTERIOR", "28/52  1234", "29/35 RODOVIARIO", "29/96 SÃO PAULO - SP",
        "30/47 14:05:00", "30/100 778899", "31/87 03", "34/55 CIDADE ALTA - MG", "34/94 20",
        "34/106 Fevereiro", "34/135 2026"}},
      {true,
       1,
       {"26/37 CIDADE ALTA - MG", "26/27 OSMALTA", "26/96 ANTERIOR", "27/93 FRIGORIFICO ORIGEM SA",
        "28/47 S.I.F. 1234", "27/52 S.I.F.", "27/58  1234", "28/27 RODOVIARIO", "28/88 SÃO PAULO - SP",
        "29/39 14:05:00", "30/20 778899", "31/93 03", "34/84 20", "34/96 Fevereiro", "34/125 2026"}},
      {true,
       0,
       {"26/27 OSMALTA", "26/96 ANTERIOR", "27/93 FRIGORIFICO ORIGEM SA", "27/52 S.I.F.", "27/58  1234",
        "28/27 RODOVIARIO", "28/88 SÃO PAULO - SP", "29/39 14:05:00", "30/20 778899", "31/93 03",
        "33/71 CIDADE ALTA - MG", "33/109 20", "33/121 Fevereiro", "33/150 2026"}},
  };
  // One call before the loop is enough, since Reabre leaves Q_SIF open. A single number keeps the
  // expected lists short; spacing between numbers is covered by the list test.
  Sif({"1234"});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.metodoC) + "/" + std::to_string(c.imprimeDados));
    Reabre();
    MetodoC(c.metodoC);
    Dados(c.imprimeDados, 0);
    Relatorio(Linhas(1));
    form->ConsignatarioAnterior = "ANTERIOR";
    ImprimeRodapeCertificadoOsmalta(form);
    EXPECT_EQ(Itens(0, 26, 34), c.esperado);
  }
  // The issue date typed on the window wins over the report's.
  Reabre();
  Relatorio(Linhas(1));
  // The loop ended with METODO_C on and the data flag at 0, and this block relies on that layout,
  // where the year stands at 33/150. The typed 1 December 2025 has to replace both the month and
  // the year 2026 that the report gave.
  form->edit_data_emissao->SetDate(EncodeDate(2025, 12, 1));
  ImprimeRodapeCertificadoOsmalta(form);
  EXPECT_EQ(Itens(0, 33, 34).back(), "33/150 2025");
  EXPECT_EQ(Em(0, 33, 121), "Dezembro");
}

}  // namespace
}  // namespace printing_test
