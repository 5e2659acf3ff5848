// The Nordisca certificate and guide: a 22-line body from line 15, expiry lines under the
// goods, the observation from Memo1 alone and the trailer at fixed lines 38 to 51.
#include "curtas_proprias.h"
#include "printing/U_ImpressaoCertificadoSanitarioNordisca.h"
#include "printing/U_ImpressaoGuiaTransitoNordisca.h"

namespace printing_test {
namespace {

class Nordisca : public CurtasProprias {
 public:
  void SetUp() override {
    CurtasProprias::SetUp();
    // The trailer reaches column 152, so the page must be wider than that; at 136 columns the year
    // is dropped, as a test below shows.
    form->RDprint1->TamanhoQteColunas.Design(156);
  }
  void Certificado() { U_ImpressaoCertificadoSanitarioNordisca::ImprimeCertificado(form); }
  void Guia() { U_ImpressaoGuiaTransitoNordisca::ImprimeGuia(form); }
  void Imprime(bool guia) { guia ? Guia() : Certificado(); }
};

// A whole filler line. An observation slice padded with '*' differs from it, which is how the
// tests tell the two apart.
const std::string k150(150, '*');

TEST_F(Nordisca, PagesOfCertificateAndGuide) {
  struct Case {
    const char* nome;
    bool guia;
    int linhas;
    V ultima, continua;
    std::vector<int> filler1;  // page 1's '*' lines
    size_t paginas;
  } cases[] = {
      {"certificate, 22 rows: the body full", false, 22, {"1:36:7"}, {}, {}, 1},
      {"certificate, 23 rows", false, 23, {"2:15:7"}, {"1:36:135"}, {}, 2},
      {"guide, 21 rows: one filler line", true, 21, {"1:35:7"}, {}, {36}, 1},
      {"guide, 22 rows", true, 22, {"2:15:7"}, {"1:36:135"}, {}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nome);
    Nova(c.linhas);
    Imprime(c.guia);
    // The last row is looked up because no other row's text begins with its own; "CORTE 2" would
    // also find rows 20 and up.
    EXPECT_EQ(Onde("CORTE " + std::to_string(c.linhas)), c.ultima);
    EXPECT_EQ(Onde("CONTINUA..."), c.continua);
    EXPECT_EQ(LinhasCom(1, "*"), c.filler1);
    EXPECT_EQ(Paginas(), c.paginas);
    EXPECT_EQ(Onde("501 a 503").size(), c.paginas) << "one trailer a page";
  }
  // The 23-row certificate's trailers: each page's weight, the quantity not printed.
  Nova(23);
  Certificado();
  // The figures follow 100 * i for row i: page 1 adds up to 100 * (1 + ... + 22) = 25.300, and
  // page 2 has row 23 alone, 2.300. The quantity of 46 is also the last page's, 2 * 23.
  EXPECT_EQ(Em(1, 38, 93), V{"     25.300,000"});
  EXPECT_EQ(Em(2, 38, 93), V{"      2.300,000"});
  EXPECT_EQ(LinhasCom(2, "*"), De(16, 36));
  EXPECT_DOUBLE_EQ(form->QuantidadeTotal, 46) << "handed back all the same";
  EXPECT_EQ(Lotes(), "1000:C:4711\n");
}

TEST_F(Nordisca, ExpiryLinesUnderTheGoods) {
  const std::string dez = "0102030405";
  // Pairs of a row index, counted from 0, and that row's expiry text.
  std::vector<std::pair<int, std::string>> validade = {{0, "  " + dez + " "}, {1, "   "}};
  // Ticked: the trimmed text and '*' to 150 under row 1; a blank text gives none.
  form->CheckBox1->SetChecked(true);
  Nova(Linhas(3), "", validade);
  Certificado();
  // Row 1 and its expiry line take 15 and 16, so rows 2 and 3 move to 17 and 18 and the filler
  // starts on 19.
  EXPECT_EQ(Em(1, 16, 7), V{dez + std::string(140, '*')});
  // The parentheses keep the macro from splitting the braced list at its commas.
  EXPECT_EQ(Onde("CORTE"), (V{"1:15:7", "1:17:7", "1:18:7"}));
  EXPECT_EQ(LinhasCom(1, "*"), De(19, 36));
  // Not ticked: the column is not even read.
  form->CheckBox1->SetChecked(false);
  form->RDprint1->Abrir();
  // Loaded without expiry texts, the report lacks the column, and reading it would raise
  // EDatabaseError, as GuideReopensQSifAndErrorsReachTheCaller shows.
  Relatorio(Linhas(3));
  Certificado();
  EXPECT_EQ(Onde("CORTE"), (V{"1:15:7", "1:16:7", "1:17:7"}));
  // A text of 150 or more is printed whole.
  form->CheckBox1->SetChecked(true);
  Nova(Linhas(1), "", {{0, std::string(160, 'v')}});
  Certificado();
  EXPECT_EQ(Em(1, 16, 7), V{std::string(160, 'v')});
  // A certificate row on line 36 pushes its expiry line to 37 and the next row on.
  Nova(Linhas(23), "", {{21, dez}});
  Certificado();
  EXPECT_EQ(Onde("CORTE 22"), V{"1:36:7"});
  // Index 21 is row 22, the last that fits. Its expiry line goes one past the body, to 37, which
  // is still above the trailer on 38.
  EXPECT_EQ(Em(1, 37, 7), V{dez + std::string(140, '*')});
  EXPECT_EQ(Onde("CONTINUA..."), V{"1:37:135"});
  EXPECT_EQ(Onde("CORTE 23"), V{"2:15:7"});
  // The guide's goods and expiry lines fill 21 lines: the break comes on the current line.
  Nova(Linhas(21), "", {{0, dez}});
  Guia();
  EXPECT_EQ(Onde("CORTE 20"), V{"1:35:7"});
  EXPECT_EQ(Onde("CONTINUA..."), V{"1:36:135"});
  EXPECT_EQ(Onde("CORTE 21"), V{"2:15:7"});
}

TEST_F(Nordisca, ObservationFromMemo1Alone) {
  // A slice is 150 wide and the first includes "OBS: ", so 145 characters fit exactly and the
  // 146th starts a second slice. "OBS: um dois" has 12 characters, which leaves 138 for the
  // asterisks.
  struct Case {
    const char* nome;
    int linhas;
    std::string memo;
    V fatias;
  } cases[] = {
      {"145 characters: one slice", 1, std::string(145, 'o'), {"OBS: " + std::string(145, 'o')}},
      {"146 characters: two",
       1,
       std::string(146, 'o'),
       {"OBS: " + std::string(145, 'o'), "o" + std::string(149, '*')}},
      {"lines joined", 1, " um\ndois ", {"OBS: um dois" + std::string(138, '*')}},
      {"blank", 1, " \n ", {}},
  };
  // Both fields are filled to show that they stay out: the expected slices come from Memo1 only.
  form->edObsGeral->SetText("GERAL");
  form->DBMemo1->SetText("DBMEMO");
  for (bool guia : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.nome) + (guia ? " (guide)" : ""));
      Nova(c.linhas, c.memo);
      Imprime(guia);
      V fatias;
      for (const TRDprintItem& it : form->RDprint1->Paginas()[0].Itens)
        if (it.Coluna == 7 && it.Linha > 15 && it.Linha < 38 && it.Texto != k150) fatias.push_back(it.Texto);
      EXPECT_EQ(fatias, c.fatias);
      // The 22 body lines less the goods row leave 21 for slices and filler.
      EXPECT_EQ(LinhasCom(1, k150).size(), 21 - c.fatias.size());
    }
    // An observation reaching line 36: the next slice after the trailer, "CONTINUA..." on 37.
    SCOPED_TRACE(guia);
    Nova(21, std::string(200, 'p'));
    Imprime(guia);
    EXPECT_EQ(Onde("OBS: "), V{"1:36:7"});
    EXPECT_EQ(Onde("CONTINUA..."), V{"1:37:135"});
    // Onde goes by how a text starts: the first slice also has p's but begins with "OBS: ".
    EXPECT_EQ(Onde("ppp"), V{"2:15:7"});
    EXPECT_EQ(LinhasCom(2, k150), De(16, 36));
    EXPECT_EQ(Em(2, 38, 93), V{"          0,000"});
  }
}

TEST_F(Nordisca, EmptyReportPrintsTheObservationFillerAndTrailer) {
  for (bool guia : {false, true}) {
    SCOPED_TRACE(guia);
    form->RDprint1->Abrir();
    form->Q_Relatorio->Close();
    // A report without rows shows no box and does not abort here; it still gives one page.
    Relatorio({});
    form->Memo1->SetText("");
    Imprime(guia);
    EXPECT_EQ(Paginas(), 1u);
    EXPECT_EQ(LinhasCom(1, k150), De(15, 36));
    EXPECT_EQ(Em(1, 38, 93), V{"          0,000"});
    EXPECT_TRUE(Onde("CONTINUA").empty());
  }
  EXPECT_EQ(Lotes(), "1000::\n") << "no rows, no stamp";
}

TEST_F(Nordisca, TrailerPartiesDatesAndMethod) {
  // The fields starting with em give the text expected at that line and column, and an empty list
  // means that nothing is printed there. For the sender, the ticked box's text goes before the
  // typed one, and that before the row's. A consignee typed as blanks counts as typed.
  struct Case {
    const char* nome;
    bool metodoC, ticked;
    std::string consignatario, remetente;
    TDateTime data;
    double vias;
    TDateTime lacre;
    V em42, em41, em43_35, em43_95, em45, em47, dia, ano;
  } cases[] = {
      {"row values, today",
       false,
       false,
       "",
       "",
       0,
       3,
       EncodeTime(14, 5, 0, 0),
       {"FRIGORIFICO DESTINO LTDA"},
       {"FRIGORIFICO ORIGEM SA"},
       {"BOI BOM - S.I.F 1234"},
       {"FRIGORIFICO ORIGEM SA"},
       {"14:05:00"},
       {"03"},
       {"05"},
       {"2026"}},
      {"typed parties and date, METODO_C",
       true,
       false,
       "   ",
       "REMETENTE DIGITADO",
       EncodeDate(2025, 11, 30),
       0,
       0,
       {"   "},
       {"REMETENTE DIGITADO"},
       {},
       {"EMBARCADOR DIGITADO"},
       {},
       {},
       {"30"},
       {"2025"}},
      {"ticked under METODO_C",
       true,
       true,
       "",
       "REMETENTE DIGITADO",
       0,
       1,
       0,
       {"FRIGORIFICO DESTINO LTDA"},
       {"REMETENTE DA TRANSFERENCIA"},
       {"ORIGEM DA TRANSFERENCIA"},
       {"EMBARCADOR DA TRANSFERENCIA"},
       {},
       {"01"},
       {"05"},
       {"2026"}},
  };
  form->edtRemetente->SetText("REMETENTE DA TRANSFERENCIA");
  form->edtEstabelecimentoOrigem->SetText("ORIGEM DA TRANSFERENCIA");
  form->edtEmbarcador->SetText("EMBARCADOR DA TRANSFERENCIA");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nome);
    MetodoC(c.metodoC);
    form->CheckBox2->SetChecked(c.ticked);
    form->edit_consignatario->SetText(c.consignatario);
    form->edit_remetente->SetText(c.remetente);
    // The shipper is typed exactly when the sender is, so one column of the table drives both.
    form->edit_embarcador->SetText(c.remetente.empty() ? "" : "EMBARCADOR DIGITADO");
    // A date of 0 prints today's, here day 05 of 2026. Zero copies and a zero time, set next,
    // print nothing.
    form->edit_data_emissao->SetDate(c.data);
    form->edVias->SetValue(c.vias);
    form->AdrockDateTimeEdit3->SetTime(c.lacre);
    Nova(2);
    Certificado();
    EXPECT_EQ(Em(1, 42, 98), c.em42);
    EXPECT_EQ(Em(1, 41, 96), c.em41);
    EXPECT_EQ(Em(1, 43, 35), c.em43_35);
    EXPECT_EQ(Em(1, 43, 95), c.em43_95);
    EXPECT_EQ(Em(1, 45, 43), c.em45);
    EXPECT_EQ(Em(1, 47, 94), c.em47);
    EXPECT_EQ(Em(1, 51, 115), c.dia);
    EXPECT_EQ(Em(1, 51, 152), c.ano);
    EXPECT_EQ(form->UltimoConsignatario, "FRIGORIFICO DESTINO LTDA") << "blanks typed: the row's";
  }
  // Refused positions are dropped: on 136 columns the year at 152 goes, the rest stays.
  MetodoC(false);
  form->RDprint1->TamanhoQteColunas.Design(136);
  Nova(2);
  Certificado();
  EXPECT_TRUE(Em(1, 51, 152).empty());
  EXPECT_EQ(Em(1, 51, 124), V{"Março"});
  EXPECT_EQ(Em(1, 51, 67), V{"         PORTO NOVO - MT"});
}

TEST_F(Nordisca, GuideReopensQSifAndErrorsReachTheCaller) {
  form->Q_SIF->Close();
  Nova(1);
  Certificado();
  // The certificate must leave the query closed; otherwise finding it open after the guide would
  // prove nothing.
  EXPECT_FALSE(form->Q_SIF->Active());
  Nova(1);
  Guia();
  EXPECT_TRUE(form->Q_SIF->Active());
  // The expiry column missing from the report, with CheckBox1 ticked: the first row stays.
  form->CheckBox1->SetChecked(true);
  form->RDprint1->Abrir();
  form->Q_Relatorio->Close();
  Relatorio(Linhas(2));
  // The goods line is printed before the expiry column is read, so row 1 is already on the page
  // when the error comes.
  EXPECT_THROW(Certificado(), EDatabaseError);
  EXPECT_EQ(Onde("CORTE"), V{"1:15:7"});
  // A failing configuration read ends the trailer at the origin (no row: no VerificaDiversos).
  form->CheckBox1->SetChecked(false);
  // The table stays dropped for the rest of the test, so this case has to come last.
  Sql("DROP TABLE KORVA.CONFIG_KORVA");
  form->RDprint1->Abrir();
  form->Q_Relatorio->Close();
  Relatorio({});
  EXPECT_THROW(Guia(), EDatabaseError);
  EXPECT_EQ(Em(1, 38, 93), V{"          0,000"});
  EXPECT_TRUE(Em(1, 43, 95).empty());
}

}  // namespace
}  // namespace printing_test

namespace printing_test {
namespace {

TEST_F(Nordisca, PagesAsWorkedOut) {
  for (bool guia : {false, true}) {
    SCOPED_TRACE(guia);
    form->CheckBox1->SetChecked(true);
    // Filled although the edition prints Memo1 alone; it must not change the pages.
    form->edObsGeral->SetText("Carga lacrada.");
    Nova(LinhasDocumento(), "Manter refrigerado.", {{0, kValidadePrimeira}});
    Imprime(guia);
    ComparaPaginas(guia ? "nordisca_guia" : "nordisca_certificado", Texto());
  }
}

}  // namespace
}  // namespace printing_test
