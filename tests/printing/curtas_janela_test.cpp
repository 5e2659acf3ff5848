// The short editions whose page trailers the certificate window prints: Osmalta certificate
// and guide, Ulmaro, Ulmaro Velandra and Tarvo guides.
#include "printing/U_ImpressaoGuiaTransitoUlmaro.h"
#include "printing/U_ImpressaoGuiaTransitoUlmaroVelandra.h"
#include "printing/U_Impressao_Certificado_Sanitario_Osmalta.h"
#include "printing/U_Impressao_Guia_Transito_Osmalta.h"
#include "printing/U_Impressao_Guia_Transito_Tarvo.h"
#include "printing_fixture.h"

namespace printing_test {
namespace {

// Runs the short editions on the form the base fixture supplies. A test sets rows and memo, mostly
// through Nova, calls an edition, and reads the printed pages back with Onde, Textos, Memo and
// Paginas.
class CurtasJanela : public PrintingFixture {
 public:
  void SetUp() override {
    PrintingFixture::SetUp();
    AbreConsultas();
    Dados(0, 0);
    form->edSerie->SetText("1");
    form->edVias->SetValue(3);
    // This number comes back in Lotes() as "1000:C:4711" after a run that printed goods; with no
    // rows its place stays empty, "1000::".
    form->NumeroDocumento = 4711;
    form->ContagemRegistros = 1;
    form->RDprint1->Abrir();
    Pedido(1, {{10, 1}});
  }

  // Replaces the one-row query behind the trailer choice. In the two guides tested with it, only
  // imprime 1 with somaFrete 0 leads to the reduced trailer, so the 0, 0 of SetUp gives the full
  // one.
  void Dados(int imprime, int somaFrete) {
    form->Q_Verifica_Imprime_Dados->Close();
    form->Q_Verifica_Imprime_Dados->SQL()->SetText("SELECT " + std::to_string(imprime) +
                                                   " IMPRIME_DADOS_CERTIFICADO, " +
                                                   std::to_string(somaFrete) + " SOMA_FRETE_NOTA FROM DUAL");
    form->Q_Verifica_Imprime_Dados->Open();
  }
  void MetodoC(bool on) {
    Sql("DELETE FROM KORVA.CONFIG_KORVA");
    if (on) Sql("INSERT INTO KORVA.CONFIG_KORVA (CALCULO_FATURAMENTO) VALUES ('METODO_C')");
  }
  // Weights are 100, 200, 300 and so on, so a total tells which rows went into it: three rows give
  // 600.
  static std::vector<Linha> Linhas(int n) {
    std::vector<Linha> rows;
    for (int i = 1; i <= n; ++i)
      rows.push_back(Linha{"CORTE " + std::to_string(i), 100.0 * i, 2.0 * i, "CX"});
    return rows;
  }
  // Starts a new report with new rows and memo. The form's other fields, such as Diversos and the
  // stored parties, are not touched, so a test that depends on them must set them itself.
  void Nova(int linhas, const std::string& memo = "") {
    form->RDprint1->Abrir();
    form->Q_Relatorio->Close();
    Relatorio(Linhas(linhas));
    form->Memo1->SetText(memo);
  }
  // Where a text starting with `inicio` stands: "page:line:column" for each, in print order.
  std::vector<std::string> Onde(const std::string& inicio) const {
    // A prefix match: "CORTE 1" also finds "CORTE 10" and "CORTE 11".
    std::vector<std::string> out;
    const auto& ps = form->RDprint1->Paginas();
    for (size_t p = 0; p < ps.size(); ++p)
      for (const TRDprintItem& it : ps[p].Itens)
        if (it.Texto.rfind(inicio, 0) == 0)
          out.push_back(std::to_string(p + 1) + ":" + std::to_string(it.Linha) + ":" +
                        std::to_string(it.Coluna));
    return out;
  }
  std::vector<std::string> Textos(const std::string& inicio) const {
    std::vector<std::string> out;
    for (const auto& p : form->RDprint1->Paginas())
      for (const TRDprintItem& it : p.Itens)
        if (it.Texto.rfind(inicio, 0) == 0) out.push_back(it.Texto);
    return out;
  }
  // Memo lines: the six blanks and the line at column 6.
  std::vector<std::string> Memo(bool textos = false) const {
    // The label "OBS : " is an item of its own, six characters long and printed over the six
    // blanks of the first memo line, so both are found at the same place.
    std::vector<std::string> out;
    const auto& ps = form->RDprint1->Paginas();
    for (size_t p = 0; p < ps.size(); ++p)
      for (const TRDprintItem& it : ps[p].Itens)
        if (it.Coluna == 6 && it.Texto.rfind("      ", 0) == 0)
          out.push_back(textos ? it.Texto : std::to_string(p + 1) + ":" + std::to_string(it.Linha) + ":6");
    return out;
  }
  size_t Paginas() const { return form->RDprint1->Paginas().size(); }
  using V = std::vector<std::string>;
};

using Edicao = void (*)(TF_CertificadoInspecao*&);

// A long Osmalta certificate under each billing method (METODO_C moves the body ten columns
// left), the parties changing along the rows: the pages are the ones printed before the
// configuration was read once per document.
TEST_F(CurtasJanela, LongOsmaltaCertificateUnderEachBillingMethod) {
  for (bool metodoC : {true, false}) {
    SCOPED_TRACE(metodoC ? "METODO_C" : "other method");
    MetodoC(metodoC);
    form->RDprint1->Abrir();
    form->Q_Relatorio->Close();
    std::vector<Linha> rows = Linhas(40);
    for (size_t i = 0; i < rows.size(); ++i) {
      // Integer division changes the consignee after 7 rows and the destination after 11. The last
      // row, i = 39, has CLIENTE 6 (39 / 7 = 5) and DESTINO 4 (39 / 11 = 3).
      rows[i].Consignatario = "CLIENTE " + std::to_string(i / 7 + 1);
      rows[i].Destino = "DESTINO " + std::to_string(i / 11 + 1);
    }
    Relatorio(rows);
    form->Memo1->SetText(std::string(200, 'o'));
    form->ContagemRegistros = 2;
    // Set again in each pass, because a run changes them. No row carries CLIENTE 9 or DESTINO 9,
    // so finding them afterwards shows that the run left the previous parties alone, as it does
    // outside METODO_C.
    form->Diversos = false;
    form->DiversosVerificado = false;
    form->ConsignatarioAnterior = "CLIENTE 9";
    form->DestinoAnterior = "DESTINO 9";
    U_Impressao_Certificado_Sanitario_Osmalta::ImprimeCertificado(form);
    ComparaPaginas(std::string("osmalta_certificado_longo_") + (metodoC ? "metodo_c" : "outro"),
                   form->RDprint1->ReportText());
    EXPECT_EQ(std::string(form->Diversos ? "diversos" : "um") + "/" + form->ConsignatarioAnterior + "/" +
                  form->DestinoAnterior + "/" + form->ConsignatarioAtual + "/" + form->DestinoAtual,
              metodoC ? "um/CLIENTE 1/DESTINO 1/CLIENTE 6/DESTINO 4"
                      : "diversos/CLIENTE 9/DESTINO 9/CLIENTE 6/DESTINO 4");
  }
}

TEST_F(CurtasJanela, OsmaltaGuideBodySeparatorAndMemoLines) {
  // Nine body lines, 13 to 21. Four rows end on 16, the separator takes 17 and the memo 18 to 20.
  // Eight rows end on 20, the separator takes 21, and the memo starts page 2 on 13. Nine rows
  // without a memo leave no line for a separator, and none is printed.
  struct Case {
    const char* nome;
    int linhas;
    std::string memo;
    std::vector<std::string> ultimaLinha, separador, obs, memoLinhas;
    size_t paginas;
  } cases[] = {
      {"9 rows, empty memo: body full", 9, "", {"1:21:10"}, {}, {}, {}, 1},
      {"10 rows: the 10th on a new page", 10, "", {"2:13:10"}, {"2:14:8"}, {}, {}, 2},
      {"4 rows and three memo lines",
       4,
       "um\ndois\ntres",
       {"1:16:10"},
       {"1:17:8"},
       {"1:18:6"},
       {"1:18:6", "1:19:6", "1:20:6"},
       1},
      {"8 rows: memo lines over the page end",
       8,
       "um\ndois",
       {"1:20:10"},
       {"1:21:8"},
       {"2:13:6"},
       {"2:13:6", "2:14:6"},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nome);
    Nova(c.linhas, c.memo);
    U_Impressao_Guia_Transito_Osmalta::ImprimeGuia(form);
    EXPECT_EQ(Onde("CORTE " + std::to_string(c.linhas)), c.ultimaLinha);
    EXPECT_EQ(Onde("*****"), c.separador);
    EXPECT_EQ(Onde("OBS : "), c.obs);
    EXPECT_EQ(Memo(), c.memoLinhas);
    EXPECT_EQ(Paginas(), c.paginas);
    EXPECT_EQ(Onde("501 a 503").size(), c.paginas) << "one full trailer per page";
    EXPECT_TRUE(Onde("CONTINUA").empty());
  }
  // Reads the report of the last case; the prefix finds the separator and the full text proves its
  // width.
  EXPECT_EQ(Textos("******"), V{std::string(73, '*')});
  EXPECT_EQ(Lotes(), "1000:C:4711\n");
}

TEST_F(CurtasJanela, UlmaroGuideBodyAndTheTrailerChoice) {
  // Twelve body lines, 11 to 22: twelve rows fill them without a separator, and the 13th opens
  // page 2 with the separator under it.
  Nova(12);
  U_ImpressaoGuiaTransitoUlmaro::ImprimeGuia(form);
  EXPECT_EQ(Onde("CORTE 12"), V{"1:22:10"});
  EXPECT_TRUE(Onde("*****").empty());
  EXPECT_EQ(Paginas(), 1u);
  Nova(13);
  U_ImpressaoGuiaTransitoUlmaro::ImprimeGuia(form);
  EXPECT_EQ(Onde("CORTE 13"), V{"2:11:10"});
  EXPECT_EQ(Onde("*****"), V{"2:12:8"});

  struct Case {
    int imprime, soma;
    bool completo;
  } cases[] = {{0, 0, true}, {0, 1, true}, {1, 1, true}, {1, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.imprime) + "/" + std::to_string(c.soma));
    Dados(c.imprime, c.soma);
    for (Edicao e :
         {&U_ImpressaoGuiaTransitoUlmaro::ImprimeGuia, &U_Impressao_Guia_Transito_Osmalta::ImprimeGuia}) {
      Nova(13);
      e(form);
      // The reduced trailer alone prints the fixed brand at 26/31, on every page.
      EXPECT_EQ(Onde("OSMALTA").size(), c.completo ? 0u : 2u * Paginas());
      EXPECT_EQ(Onde("501 a 503"), (c.completo ? V{"1:23:25", "2:23:25"} : V{"1:22:25", "2:22:25"}));
    }
  }
}

TEST_F(CurtasJanela, OsmaltaCertificateColumnsContinuaAndFinalizado) {
  // Ten body lines, 12 to 21. METODO_C takes ten off each column: 20 becomes 10, 140 becomes 130
  // and the separator's 15 becomes 5.
  struct Case {
    bool metodoC;
    V linha1, continua, finalizado;
  } cases[] = {
      {false, {"1:12:20", "1:21:20", "2:12:20"}, {"1:21:140"}, {"2:12:140"}},
      {true, {"1:12:10", "1:21:10", "2:12:10"}, {"1:21:130"}, {"2:12:130"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.metodoC);
    MetodoC(c.metodoC);
    Nova(11);
    U_Impressao_Certificado_Sanitario_Osmalta::ImprimeCertificado(form);
    EXPECT_EQ(Onde("CORTE 1"), c.linha1) << "rows 1, 10 and 11";
    EXPECT_EQ(Onde("CONTINUA..."), c.continua);
    EXPECT_EQ(Onde("FINALIZADO   "), c.finalizado);
    EXPECT_EQ(Onde("*****"), V{c.metodoC ? "2:13:5" : "2:13:15"});
  }
  EXPECT_EQ(Lotes(), "1000:C:4711\n");
  // On the designed 136 columns the package and the continuation texts at 137 and 140 are
  // refused outside METODO_C, and the rest is printed.
  MetodoC(false);
  // METODO_C has to be off here: with it the continuation texts would move to 130 and fit into 136
  // columns.
  form->RDprint1->TamanhoQteColunas.Design(136);
  Nova(11);
  U_Impressao_Certificado_Sanitario_Osmalta::ImprimeCertificado(form);
  EXPECT_TRUE(Onde("CONTINUA...").empty());
  EXPECT_TRUE(Onde("FINALIZADO").empty());
  EXPECT_TRUE(Onde("CX").empty());
  EXPECT_EQ(Onde("CORTE 11"), V{"2:12:20"});
}

TEST_F(CurtasJanela, OsmaltaCertificateObservationSlices) {
  // The trimmed length gives the number of slices, at most three, while the cuts fall after each
  // 126 characters of the raw text. Two leading blanks and 378 letters give 2 blanks + 124
  // letters, then 126 and 126, and the last two letters are not printed. A leading line break
  // likewise takes one place and leaves 125 letters in the first slice.
  struct Case {
    const char* nome;
    std::string memo;
    V fatias;
  } cases[] = {
      {"one character", "  x  ", {"x"}},
      {"127 characters", std::string(126, 'a') + "b", {std::string(126, 'a'), "b"}},
      {"253 characters", std::string(252, 'a') + "c", {std::string(126, 'a'), std::string(126, 'a'), "c"}},
      // counted on the trimmed text, cut from the text as it stands
      {"an empty first line takes room from the first slice",
       "\n" + std::string(126, 'a') + "z",
       {std::string(125, 'a'), "az"}},
      {"leading blanks push the end past 378",
       "  " + std::string(378, 'a') + " \n",
       {std::string(124, 'a'), std::string(126, 'a'), std::string(126, 'a')}},
      {"a slice's line breaks print as blanks", "ab\r\ncd", {"ab  cd"}},
      {"beyond 378 is not printed",
       std::string(400, 'a'),
       {std::string(126, 'a'), std::string(126, 'a'), std::string(126, 'a')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nome);
    Nova(2, c.memo);
    U_Impressao_Certificado_Sanitario_Osmalta::ImprimeCertificado(form);
    V fatias;
    for (const TRDprintItem& it : form->RDprint1->Paginas()[0].Itens)
      if (it.Coluna == 15 && it.Linha >= 15 && it.Linha <= 21) fatias.push_back(it.Texto);
    EXPECT_EQ(fatias, c.fatias);
    EXPECT_EQ(Onde("*****"), V{"1:14:15"});
  }
  // Ten rows and a memo: the 10th fills line 21, FINALIZADO there, the slice on a new page.
  Nova(10, "observa");
  U_Impressao_Certificado_Sanitario_Osmalta::ImprimeCertificado(form);
  EXPECT_EQ(Onde("FINALIZADO   "), V{"1:21:140"});
  EXPECT_EQ(Onde("CONTINUA..."), V{"1:21:140"});
  EXPECT_EQ(Onde("observa"), V{"2:12:15"});
  EXPECT_TRUE(Onde("*****").empty()) << "the separator's page break leaves the first body line";
}

TEST_F(CurtasJanela, UlmaroVelandraOwnTrailer) {
  form->Q_SIF->Close();
  form->Q_SIF->SQL()->SetText("SELECT '11' SIF FROM DUAL UNION ALL SELECT '22' SIF FROM DUAL");
  form->Q_SIF->Open();
  std::vector<Linha> rows = Linhas(3);
  // One row with other parties is enough to turn Diversos on, and the trailer then prints DIVERSOS
  // in two places.
  rows[1].Consignatario = "OUTRO";
  rows[1].Destino = "RIO";
  form->RDprint1->Abrir();
  Relatorio(rows);
  form->ContagemRegistros = 3;
  // Typed values the trailer must print: the sender as it stands and the date's month by name,
  // with the year as 2025 here and as 25 under METODO_C.
  form->edit_remetente->SetText("REMETENTE DIGITADO");
  form->edit_data_emissao->SetDate(EncodeDate(2025, 11, 30));
  U_ImpressaoGuiaTransitoUlmaroVelandra::ImprimeGuia(form);
  EXPECT_TRUE(form->Diversos);
  EXPECT_EQ(Onde("DIVERSOS"), (V{"1:27:85", "1:29:79"}));
  EXPECT_EQ(Onde("REMETENTE DIGITADO"), V{"1:26:84"});
  EXPECT_EQ(Onde(","), (V{"1:28:47", "1:28:52"}));
  EXPECT_EQ(Onde("BOI BOM - S.I.F 1234"), V{"1:28:22"});
  EXPECT_EQ(Onde("Novembro"), V{"1:35:91"});
  EXPECT_EQ(Onde("2025"), V{"1:36:120"});
  EXPECT_EQ(Onde("CORTE 1"), V{"1:11:2"});
  EXPECT_EQ(Onde("*****"), V{"1:14:2"});
  EXPECT_EQ(Onde(std::string(8, ' ') + "600,000"), V{"1:24:68"}) << "the page total";
  EXPECT_EQ(Lotes(), "1000:C:4711\n");
  // Under METODO_C the trailer takes the totals handed back, the label and two-digit year.
  MetodoC(true);
  form->RDprint1->Abrir();
  form->Q_Relatorio->Close();
  Relatorio(rows);
  // Cleared so that the 600,000 expected below, 100 + 200 + 300, has to be summed in this run and
  // not carried over from the first.
  form->PesoTotal = 0;
  U_ImpressaoGuiaTransitoUlmaroVelandra::ImprimeGuia(form);
  EXPECT_EQ(Onde(std::string(8, ' ') + "600,000"), V{"1:24:68"});
  EXPECT_EQ(Onde("S.I.F."), V{"1:28:28"});
  EXPECT_EQ(Onde(" 11"), V{"1:28:33"});
  EXPECT_EQ(Onde("25"), V{"1:34:115"});
}

TEST_F(CurtasJanela, TarvoGuideOnOnePageAndItsMemo) {
  Nova(13);
  U_Impressao_Guia_Transito_Tarvo::ImprimeGuia(form);
  EXPECT_EQ(Onde("CORTE 13"), V{"1:27:7"});
  EXPECT_EQ(Paginas(), 1u);
  EXPECT_TRUE(Onde("*****").empty()) << "13 lines used and no memo";

  std::vector<Linha> rows = Linhas(2);
  // The row's observation is trimmed and printed behind the last memo line. It does not enter
  // Memo1, which ends up with its own two lines joined by one blank.
  rows[0].Observacao = "  MANTER REFRIGERADO ";
  form->RDprint1->Abrir();
  form->Q_Relatorio->Close();
  Relatorio(rows);
  form->Memo1->SetText(" primeira \nsegunda");
  U_Impressao_Guia_Transito_Tarvo::ImprimeGuia(form);
  EXPECT_EQ(Onde("*****"), V{"1:17:6"});
  EXPECT_EQ(Onde("OBS : "), V{"1:18:6"});
  EXPECT_EQ(Memo(true), (V{"      primeira ", "      segunda   MANTER REFRIGERADO"}));
  EXPECT_EQ(form->Memo1->Text(), "primeira segunda");

  // A failing run leaves Memo1 as a finished one does, and the next run joins only once.
  Sql("DELETE FROM KORVA.CLAUSULA_IN");
  form->RDprint1->Abrir();
  form->Q_Relatorio->Close();
  // This query selects no volume or package, and the run is expected to stop with EDatabaseError;
  // by then the memo's two lines must already be joined.
  form->Q_Relatorio->SQL()->SetText(
      "SELECT 'CORTE' DESCRICAO, 1 PESO, 'OBSERVADA' OBSERVACAO_CERTIFICADO, 'C' CONSIGNATARIO, 'D' DESTINO "
      "FROM DUAL");
  form->Q_Relatorio->Open();
  form->Memo1->SetText("a\nb");
  EXPECT_THROW(U_Impressao_Guia_Transito_Tarvo::ImprimeGuia(form), EDatabaseError);
  EXPECT_EQ(form->Memo1->Text(), "a b");
}

TEST_F(CurtasJanela, EmptySelectionPrintsOnlyTheTrailer) {
  // The five editions share the Edicao signature, so one loop runs them all, and Lotes() is
  // checked once after the last.
  Edicao edicoes[] = {
      &U_Impressao_Certificado_Sanitario_Osmalta::ImprimeCertificado,
      &U_Impressao_Guia_Transito_Osmalta::ImprimeGuia, &U_ImpressaoGuiaTransitoUlmaro::ImprimeGuia,
      &U_ImpressaoGuiaTransitoUlmaroVelandra::ImprimeGuia, &U_Impressao_Guia_Transito_Tarvo::ImprimeGuia};
  for (Edicao e : edicoes) {
    form->RDprint1->Abrir();
    form->Q_Relatorio->Close();
    Relatorio({});
    form->Memo1->SetText("");
    e(form);
    EXPECT_TRUE(Onde("*****").empty());
    EXPECT_TRUE(Onde("CORTE").empty());
    EXPECT_EQ(Paginas(), 1u);
    EXPECT_FALSE(form->RDprint1->Paginas()[0].Itens.empty()) << "the trailer";
  }
  EXPECT_EQ(Lotes(), "1000::\n");
}

}  // namespace
}  // namespace printing_test
