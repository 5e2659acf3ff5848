/*
 * Prints sanitary certificates in three editions from a form filled through the shared fixture,
 * then reads the recorded pages back to see on which line and column each text landed. A test
 * lists its orders with Pedido, loads the report rows with Relatorio and only then runs an
 * edition, since the edition works from the form. The first letter of an item tells its kind: M
 * for a product row, x for a filler line, another repeated letter for an observation. Tests that
 * call ComparaPaginas also compare the whole report text, which covers positions no single check
 * names.
 */
#include <sstream>

#include "printing/Rotinas.h"
#include "printing/full_page/U_Impressao_Certificado_Sanitario_Quistal.h"
#include "printing/full_page/U_Impressao_Certificado_Sanitario_Quistal_Lunaris.h"
#include "printing/full_page/U_Impressao_Certificado_Sanitario_Quistal_Pedravel.h"
#include "printing_fixture.h"

namespace printing_test {
namespace {

class QuistalTest : public PrintingFixture {
 public:
  // The base set-up runs first because the lines after it already use form. Later expectations
  // quote these values: 815 comes back in Lotes() and -18 in the temperature column.
  void SetUp() override {
    PrintingFixture::SetUp();
    AbreConsultas();
    form->edSerie->SetText("1");
    form->edVias->SetValue(3);
    form->edGrau1->SetText("-18");
    form->AdrockDateTimeEdit3->SetTime(EncodeTime(14, 5, 0, 0));
    form->NumeroDocumento = 815;
    form->ContagemRegistros = 1;
    form->RDprint1->Abrir();
  }

  // n rows of one order, alternating two products; every row carries obs, the last one
  // ultima when given.
  static std::vector<Linha> Linhas(int n, const std::string& obs = "", const char* ultima = nullptr) {
    std::vector<Linha> rows;
    for (int i = 1; i <= n; ++i) {
      Linha l{"MIUDO BOVINO CONGELADO " + std::to_string(i), 250.25 * i, 5.0 * i, "CAIXA"};
      // i = 1 gives product 10 and i = 2 gives 11, so a Pedido listing 10 and 11 covers all the
      // rows.
      l.Produto = 10 + (i - 1) % 2;
      // With ultima null the last row keeps obs; an empty ultima would instead clear that row's
      // observation.
      l.Observacao = (i == n && ultima) ? std::string(ultima) : obs;
      rows.push_back(l);
    }
    return rows;
  }

  void Quistal() { U_Impressao_Certificado_Sanitario_Quistal::ImprimeCertificado(form); }
  void Lunaris() { U_Impressao_Certificado_Sanitario_Quistal_Lunaris::ImprimeCertificado(form); }
  void Pedravel() { U_Impressao_Certificado_Sanitario_Quistal_Pedravel::ImprimeCertificado(form); }
  std::string Paginas() const { return form->RDprint1->ReportText(); }

  // Lines of one page that carry something at a column.
  std::vector<int> LinhasNaColuna(int pagina, int coluna, char primeiro) const {
    // Pages are numbered from 1 here but stored from 0. An index past the end is not checked, so
    // tests assert the page count before looking at a later page.
    std::vector<int> out;
    for (const TRDprintItem& it : form->RDprint1->Paginas()[static_cast<size_t>(pagina - 1)].Itens)
      if (it.Coluna == coluna && !it.Texto.empty() && it.Texto[0] == primeiro) out.push_back(it.Linha);
    return out;
  }
  // Column of the item with that text on a line of a page, 0 when there is none.
  int ColunaDe(int pagina, int linha, const std::string& texto) const {
    for (const TRDprintItem& it : form->RDprint1->Paginas()[static_cast<size_t>(pagina - 1)].Itens)
      if (it.Linha == linha && it.Texto == texto) return it.Coluna;
    return 0;
  }
  // Both ends are included, and b below a gives an empty list.
  static std::vector<int> De(int a, int b) {
    std::vector<int> v;
    for (int i = a; i <= b; ++i) v.push_back(i);
    return v;
  }
};

TEST_F(QuistalTest, EdibleThreeRowsWithATwoLineObservation) {
  Pedido(1, {{10, 1}, {11, 1}});
  form->Memo1->SetText("Produto\r\nmantido a -18 graus.");
  Relatorio(Linhas(3, std::string(120, 'a')));
  Quistal();
  ComparaPaginas("quistal_comestivel", Paginas());
  EXPECT_EQ(LinhasNaColuna(1, 8, 'M'), De(16, 18));
  EXPECT_EQ(LinhasNaColuna(1, 8, 'x'), De(19, 31));
  EXPECT_EQ(Lotes(), "1000:C:815\n1001:C:815\n");
}

TEST_F(QuistalTest, InedibleRowsPastThePageEndWithTheLastRowsTotals) {
  Pedido(1, {{10, 0}, {11, 0}});
  Relatorio(Linhas(15));
  form->edGrau1->SetText("0");
  form->edVias->SetValue(0);
  form->Diversos = true;
  form->DiversosVerificado = true;
  Quistal();
  ComparaPaginas("quistal_nao_comestivel", Paginas());
  ASSERT_EQ(form->RDprint1->Paginas().size(), 2u);
  EXPECT_EQ(LinhasNaColuna(2, 8, 'M'), De(19, 19));
  EXPECT_EQ(LinhasNaColuna(2, 8, 'x'), De(20, 32));
}

TEST_F(QuistalTest, ObservationOfTheFirstPageIsPrintedAgainOnTheLastPage) {
  Pedido(1, {{10, 1}, {11, 1}});
  Relatorio(Linhas(20, std::string(100, 'o'), std::string(100, 'u').c_str()));
  Quistal();
  ASSERT_EQ(form->RDprint1->Paginas().size(), 2u);
  EXPECT_EQ(LinhasNaColuna(1, 8, 'o'), De(33, 33));
  EXPECT_EQ(LinhasNaColuna(2, 8, 'M'), De(16, 18));
  EXPECT_EQ(LinhasNaColuna(2, 8, 'x'), De(19, 32));
  EXPECT_EQ(LinhasNaColuna(2, 8, 'u'), De(33, 33)) << "formed again from the last row";
}

// The first row has no observation, so nothing is kept back at the foot of the body. The 130
// characters split into 120 and 10, which makes two lines under the rows.
TEST_F(QuistalTest, ObservationOnlyOnTheLastRowStillEnds) {
  Pedido(1, {{10, 1}, {11, 1}});
  Relatorio(Linhas(2, "", std::string(130, 'u').c_str()));
  Quistal();
  ASSERT_EQ(form->RDprint1->Paginas().size(), 1u);
  EXPECT_EQ(LinhasNaColuna(1, 8, 'u'), De(18, 19)) << "right under the rows";
  EXPECT_EQ(LinhasNaColuna(1, 8, 'x'), De(20, 33)) << "the rest of the body closed";
}

// 961 is 8 * 120 + 1, one character more than the reserved block can take. Five rows, nine slices
// and four filler lines add up to the 18 body lines.
TEST_F(QuistalTest, ObservationOverNineHundredSixtyFollowsTheRows) {
  Pedido(1, {{10, 1}, {11, 1}});
  Relatorio(Linhas(5, std::string(961, 'o')));
  Quistal();
  ASSERT_EQ(form->RDprint1->Paginas().size(), 1u);
  EXPECT_EQ(LinhasNaColuna(1, 8, 'o'), De(21, 29)) << "eight full slices and one character";
  EXPECT_EQ(LinhasNaColuna(1, 8, 'x'), De(30, 33));
}

// The observation that has no reserved lines (the first row had none, or it is longer than
// eight slices) on the edible layout, body lines 16 to 33: it follows the last row, goes on
// from line 16 of a continuation page and filler lines close the body after it.
TEST_F(QuistalTest, ObservationWithoutReservedLinesIsNeverDropped) {
  struct Case {
    const char* what;
    int rows;
    std::string first, last;  // observation of the first rows and of the last one
    size_t pages;
    std::vector<int> rowsLast, obsLast, fillerLast;  // on the last page
    std::vector<int> obsFirst;                       // observation lines of page 1
  } cases[] = {
      // 18 rows fill page 1; the last row's 100 characters open page 2.
      {"body exactly full", 18, "", std::string(100, 'u'), 2, {}, De(16, 16), De(17, 33), {}},
      // 1000 characters: 9 slices, 8 under the rows of page 1 (26 to 33), the ninth on 16.
      {"runs onto a second page",
       10,
       std::string(1000, 'o'),
       std::string(1000, 'o'),
       2,
       {},
       De(16, 16),
       De(17, 33),
       De(26, 33)},
      // 18 rows and 961 characters: nothing fits on page 1; nine slices from line 16.
      {"long and body full",
       18,
       std::string(961, 'o'),
       std::string(961, 'o'),
       2,
       {},
       De(16, 24),
       De(25, 33),
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs a fresh report, a closed query and no orders left over; otherwise pages and
    // rows of the previous case would count in this one.
    form->RDprint1->Abrir();
    form->Q_Relatorio->Close();
    LimpaPedidos();
    Pedido(1, {{10, 1}, {11, 1}});
    Relatorio(Linhas(c.rows, c.first, c.last.c_str()));
    Quistal();
    ASSERT_EQ(form->RDprint1->Paginas().size(), c.pages);
    const int last = static_cast<int>(c.pages);
    const char o = c.last[0];
    EXPECT_EQ(LinhasNaColuna(1, 8, o), c.obsFirst);
    EXPECT_EQ(LinhasNaColuna(last, 8, 'M'), c.rowsLast);
    EXPECT_EQ(LinhasNaColuna(last, 8, o), c.obsLast) << "from the first body line, no filler before";
    EXPECT_EQ(LinhasNaColuna(last, 8, 'x'), c.fillerLast);
    // one trailer per page, the last one with zero totals
    EXPECT_EQ(ColunaDe(last, 35, AlinhaDireita("0,000", 15)), 80);
  }
}

TEST_F(QuistalTest, ObservationRunningOntoASecondPage) {
  Pedido(1, {{10, 1}, {11, 1}});
  std::string obs;
  // Each slice of 120 gets a letter of its own and the ninth has 40 characters, 1000 in all. A
  // slice lost, repeated or out of order then shows in the compared text.
  for (char c = 'a'; c <= 'i'; ++c) obs += std::string(c == 'i' ? 40 : 120, c);
  Relatorio(Linhas(10, obs));
  Quistal();
  ComparaPaginas("quistal_observacao_continua", Paginas());
}

TEST_F(QuistalTest, EmptyReportShowsTheBoxAndAbortsSilently) {
  Pedido(1, {{10, 1}});
  Relatorio({});
  // The answer is scripted anew before each edition, as each one shows the box itself. The checks
  // after the loop prove that none of the three printed an item or wrote a document number to the
  // order before aborting.
  for (auto edition : {&QuistalTest::Quistal, &QuistalTest::Lunaris, &QuistalTest::Pedravel}) {
    ScriptedUser().Answer("Não há produtos para imprimir!", mrOk);
    EXPECT_THROW((this->*edition)(), EAbort);
  }
  EXPECT_EQ(form->RDprint1->Paginas()[0].Itens.size(), 0u);
  EXPECT_EQ(Lotes(), "1000::\n");
}

TEST_F(QuistalTest, LunarisReservesEightLinesAndDatesToday) {
  Pedido(1, {{10, 1}, {11, 1}});
  Relatorio(Linhas(4, std::string(900, 'o')));
  Lunaris();
  ComparaPaginas("quistal_lunaris", Paginas());
  // 900 characters make seven full slices and one of 60, eight lines in all, directly under the
  // four rows.
  EXPECT_EQ(LinhasNaColuna(1, 8, 'o'), De(21, 28));
}

TEST_F(QuistalTest, PedravelTrailerColumnsMoveWithTheOccasion) {
  Pedido(1, {{10, 0}, {11, 0}});
  Relatorio(Linhas(17));
  form->Diversos = true;
  form->DiversosVerificado = true;
  // Time zero replaces the 14:05 from SetUp, so the compared pages are formed without that time.
  form->AdrockDateTimeEdit3->SetTime(0);
  Pedravel();
  ComparaPaginas("quistal_pedravel", Paginas());
}

TEST_F(QuistalTest, PedravelCutsTheConsigneeToThirtySixCharacters) {
  Pedido(1, {{10, 1}, {11, 1}});
  Relatorio(Linhas(1));
  // The accented letter counts as one character in the 36. Where it is stored as two bytes, a cut
  // made by bytes would lose the final G.
  form->edit_consignatario->SetText("CONSIGNATÁRIO COM UM NOME MUITO LONGO DEMAIS");
  Pedravel();
  // Without this flag the test would pass when nothing at all is printed at 42/112.
  bool found = false;
  for (const TRDprintItem& it : form->RDprint1->Paginas()[0].Itens) {
    if (it.Linha == 42 && it.Coluna == 112) {
      EXPECT_EQ(it.Texto, "CONSIGNATÁRIO COM UM NOME MUITO LONG");
      found = true;
    }
  }
  EXPECT_TRUE(found);
}

TEST_F(QuistalTest, ContinuationPageCarriesTheLastRowsObservationAndZeroTotals) {
  Pedido(1, {{10, 1}, {11, 1}});
  // 35 rows are 17 on page 1, above the reserved line, plus 18 that fill page 2 completely. The
  // observation then has no room there and needs a third page without rows.
  Relatorio(Linhas(35, std::string(100, 'o'), std::string(100, 'u').c_str()));
  Quistal();
  ASSERT_EQ(form->RDprint1->Paginas().size(), 3u);
  EXPECT_EQ(LinhasNaColuna(1, 8, 'o'), De(33, 33));
  EXPECT_EQ(LinhasNaColuna(2, 8, 'M'), De(16, 33)) << "rows 18 to 35 fill page 2";
  EXPECT_EQ(LinhasNaColuna(3, 8, 'x'), De(16, 32));
  EXPECT_EQ(LinhasNaColuna(3, 8, 'u'), De(33, 33));
  EXPECT_EQ(LinhasNaColuna(3, 8, 'M'), std::vector<int>{});
  const std::string page3 = form->RDprint1->PageText(3);
  std::istringstream lines(page3);
  std::string line;
  // The empty body is intended: after the loop, line holds the 35th line of the page, the one with
  // the totals. Index 79 below is column 80.
  for (int i = 1; i <= 35 && std::getline(lines, line); ++i) {
  }
  EXPECT_EQ(line.substr(79), "          0,000              0,00         -18 GRAUS")
      << "zero totals at 80 and 103";
  for (const TRDprintPage& page : form->RDprint1->Paginas())
    for (const TRDprintItem& it : page.Itens) {
      EXPECT_EQ(it.Atributos, 64) << it.Linha << ":" << it.Coluna;
    }
}

TEST_F(QuistalTest, PageBreakTrailerTakesTheNextRowsValuesAndTheStoredConsignee) {
  Pedido(1, {{10, 1}, {11, 1}});
  // Numbered destinations and consignees show which row a trailer was formed from. Without
  // observations page 1 holds 18 rows, so row 19 is the one that opens page 2.
  std::vector<Linha> rows = Linhas(20);
  for (size_t i = 0; i < rows.size(); ++i) {
    rows[i].Destino = "DESTINO " + std::to_string(i + 1);
    rows[i].Consignatario = "CLIENTE " + std::to_string(i + 1);
  }
  Relatorio(rows);
  Quistal();
  ASSERT_EQ(form->RDprint1->Paginas().size(), 2u);
  auto at = [&](int pagina, int linha, int coluna) {
    for (const TRDprintItem& it : form->RDprint1->Paginas()[static_cast<size_t>(pagina - 1)].Itens)
      if (it.Linha == linha && it.Coluna == coluna) return it.Texto;
    return std::string("<none>");
  };
  EXPECT_EQ(at(1, 43, 106), "DESTINO 19") << "the row that opens page 2";
  EXPECT_EQ(at(2, 43, 106), "DESTINO 20");
  EXPECT_EQ(at(1, 39, 106), "CLIENTE 1");
  EXPECT_EQ(at(2, 39, 106), "CLIENTE 1");
}

TEST_F(QuistalTest, PedravelColumnsOfTheThreeTrailerOccasions) {
  // 31 rows and a one-line observation: a trailer at the page break between rows (page 1),
  // one at the page break while completing the body (page 2), and the closing (page 3).
  struct Esperado {
    int consignatario, destino, lacre;
  };
  struct Case {
    int comestivel;
    Esperado pagina[3];
  } cases[] = {
      {1, {{112, 112, 112}, {112, 112, 112}, {112, 115, 115}}},
      {0, {{112, 112, 115}, {112, 112, 112}, {115, 112, 112}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comestivel);
    form->RDprint1->Abrir();
    form->Q_Relatorio->Close();
    LimpaPedidos();
    Pedido(1, {{10, c.comestivel}, {11, c.comestivel}});
    Relatorio(Linhas(31, std::string(100, 'o')));
    form->Diversos = true;
    form->DiversosVerificado = true;
    Pedravel();
    ASSERT_EQ(form->RDprint1->Paginas().size(), 3u);
    EXPECT_EQ(LinhasNaColuna(3, 8, 'x'), De(20, 34));
    EXPECT_EQ(LinhasNaColuna(3, 8, 'o'), De(35, 35));
    for (int p = 1; p <= 3; ++p) {
      SCOPED_TRACE(p);
      const Esperado& e = c.pagina[p - 1];
      // ColunaDe gives 0 for a missing text, so an item that was not printed fails here as well as
      // one in the wrong column.
      EXPECT_EQ(ColunaDe(p, 42, "DIVERSOS"), e.consignatario);
      EXPECT_EQ(ColunaDe(p, 46, "DIVERSOS"), e.destino);
      EXPECT_EQ(ColunaDe(p, 48, "778899"), e.lacre);
    }
  }
}

TEST_F(QuistalTest, OnTheDesignedPageOnlyTheYearIsRefused) {
  Pedido(1, {{10, 1}, {11, 1}});
  Relatorio(Linhas(1));
  // The width is set before the report is opened again. On 136 columns the month at 115 fits,
  // while the year at 150 does not.
  form->RDprint1->TamanhoQteColunas.Design(136);
  form->RDprint1->Abrir();
  std::vector<std::string> refusals;
  // Collecting the messages lets the test require exactly one refusal; a second item out of range
  // would make the list longer.
  form->RDprint1->OnErrorMessage = [&](TObject*, const std::string& m) { refusals.push_back(m); };
  Quistal();
  EXPECT_EQ(refusals, std::vector<std::string>{"Erro #09 - (POSIÇÃO INVÁLIDA) Linha 50, Coluna 150"});
  EXPECT_EQ(ColunaDe(1, 50, "Fevereiro"), 115) << "the date line goes on";
}

}  // namespace
}  // namespace printing_test
