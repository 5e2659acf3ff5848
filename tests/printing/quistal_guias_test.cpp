// The Quistal Tarvo certificate and guide and the Quistal guide: pages, observation lines,
// trailer items and lot stamps.
#include <functional>

#include "printing/Rotinas.h"
#include "printing/full_page/U_ImpressaoCertificadoSanitarioQuistalTarvo.h"
#include "printing/full_page/U_ImpressaoGuiaTransitoQuistalTarvo.h"
#include "printing/full_page/U_Impressao_Guia_Transito_Quistal.h"
#include "printing_fixture.h"

namespace printing_test {
namespace {

// Adds what the guide and certificate editions read besides the report rows: side queries, form
// fields and an open report. A case usually runs Novo(), changes form fields if it needs to,
// prints one edition and then checks page items by line and column or the lot stamps. The values
// set here, such as 14:05, 3 and 815, reappear in the expectations, so changing one means changing
// those.
class QuistalGuiasTest : public PrintingFixture {
 public:
  void SetUp() override {
    // Must come first, since it creates the form that the lines below fill.
    PrintingFixture::SetUp();
    AbreConsultas();
    ImprimeDados(0);
    form->edSerie->SetText("1");
    form->edVias->SetValue(3);
    form->edGrau1->SetText("-18");
    form->AdrockDateTimeEdit3->SetTime(EncodeTime(14, 5, 0, 0));
    form->NumeroDocumento = 815;
    form->ContagemRegistros = 1;
    form->RDprint1->Abrir();
  }

  // Closes the query first because SetUp has already opened it; the new value is seen only after
  // the SQL is replaced and run again.
  void ImprimeDados(int valor) {
    form->Q_Verifica_Imprime_Dados->Close();
    form->Q_Verifica_Imprime_Dados->SQL()->SetText("SELECT " + std::to_string(valor) +
                                                   " IMPRIME_DADOS_CERTIFICADO FROM DUAL");
    form->Q_Verifica_Imprime_Dados->Open();
  }

  // n rows of order 1, alternating two products; every row carries obs, the last one
  // ultima when given.
  static std::vector<Linha> Linhas(int n, const std::string& obs = "", const char* ultima = nullptr) {
    std::vector<Linha> rows;
    for (int i = 1; i <= n; ++i) {
      // Row i weighs 250.25 * i, so a page total tells which rows were added up: rows 1 to 17 give
      // 250.25 * 153. The description starts with M, the letter by which LinhasNaColuna finds
      // product rows.
      Linha l{"MIUDO BOVINO CONGELADO " + std::to_string(i), 250.25 * i, 5.0 * i, "CAIXA"};
      // Odd rows take product 10 and even rows 11, the two products Novo() inserts.
      l.Produto = 10 + (i - 1) % 2;
      // Only a null ultima means "not given"; an empty string leaves the last row without an
      // observation.
      l.Observacao = (i == n && ultima) ? std::string(ultima) : obs;
      rows.push_back(l);
    }
    return rows;
  }

  // A fresh report on a fresh order for the next case of a table.
  void Novo(int comestivel, const std::vector<Linha>& rows) {
    // The old report query is closed before its tables are emptied and its SQL replaced. Both
    // products get the same edible flag, so an order is wholly edible or wholly inedible.
    form->RDprint1->Abrir();
    form->Q_Relatorio->Close();
    LimpaPedidos();
    Pedido(1, {{10, comestivel}, {11, comestivel}});
    Relatorio(rows);
  }

  // These wrappers give the three editions one signature, so that tests can hold them as member
  // pointers in a table or a loop.
  void Certificado() { U_ImpressaoCertificadoSanitarioQuistalTarvo::ImprimeCertificado(form); }
  void GuiaTarvo() { U_ImpressaoGuiaTransitoQuistalTarvo::ImprimeGuia(form); }
  void GuiaQuistal() { U_Impressao_Guia_Transito_Quistal::ImprimeGuia(form); }
  std::string Paginas() const { return form->RDprint1->ReportText(); }
  size_t NumeroPaginas() const { return form->RDprint1->Paginas().size(); }

  // Lines of one page whose text at a column starts with that character.
  std::vector<int> LinhasNaColuna(int pagina, int coluna, char primeiro) const {
    // pagina counts from 1 and is not checked, so callers confirm the page count first. Lines come
    // back in printing order, which means a comparison with De() checks the order as well.
    std::vector<int> out;
    for (const TRDprintItem& it : form->RDprint1->Paginas()[static_cast<size_t>(pagina - 1)].Itens)
      if (it.Coluna == coluna && !it.Texto.empty() && it.Texto[0] == primeiro) out.push_back(it.Linha);
    return out;
  }
  // Text printed at a position of a page, "<none>" when nothing is.
  std::string Em(int pagina, int linha, int coluna) const {
    // When several items share the position, the one printed last is returned.
    std::string out = "<none>";
    for (const TRDprintItem& it : form->RDprint1->Paginas()[static_cast<size_t>(pagina - 1)].Itens)
      if (it.Linha == linha && it.Coluna == coluna) out = it.Texto;
    return out;
  }
  // Both ends are included: De(16, 18) is 16, 17, 18, and a greater than b gives an empty list.
  static std::vector<int> De(int a, int b) {
    std::vector<int> v;
    for (int i = a; i <= b; ++i) v.push_back(i);
    return v;
  }
};

TEST_F(QuistalGuiasTest, PagesOfTheThreeEditions) {
  struct Case {
    const char* expected;
    int comestivel;
    int rows;
    std::string obs;
    void (QuistalGuiasTest::*edition)();
  } cases[] = {
      {"tarvo_certificado", 1, 5, "", &QuistalGuiasTest::Certificado},
      {"tarvo_guia", 0, 3, std::string(130, 'o'), &QuistalGuiasTest::GuiaTarvo},
      {"quistal_guia_comestivel", 1, 3, std::string(130, 'o'), &QuistalGuiasTest::GuiaQuistal},
      {"quistal_guia_nao_comestivel", 0, 3, std::string(130, 'o'), &QuistalGuiasTest::GuiaQuistal},
  };
  // Each case has at least two rows, so products 10 and 11 are both walked and both lots get
  // stamped. The stamp is C and 815 in all four cases, whatever the edible flag or the edition.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    Novo(c.comestivel, Linhas(c.rows, c.obs));
    (this->*c.edition)();
    ComparaPaginas(c.expected, Paginas());
    EXPECT_EQ(Lotes(), "1000:C:815\n1001:C:815\n");
  }
}

// Body lines 16 to 33 of the Tarvo stationery (both layouts): where the rows, the filler and
// the observation go, page by page.
TEST_F(QuistalGuiasTest, TarvoObservationRule) {
  struct Pagina {
    std::vector<int> rows, filler, obs;
  };
  struct Case {
    const char* what;
    int rows;
    std::string first, last;  // observation of the first rows and of the last one
    std::vector<Pagina> pages;
  } cases[] = {
      {"5 rows, none", 5, "", "", {{De(16, 20), De(21, 33), {}}}},
      {"18 rows, none", 18, "", "", {{De(16, 33), {}, {}}}},
      {"1 character", 5, "o", "o", {{De(16, 20), De(21, 32), De(33, 33)}}},
      {"121 characters",
       5,
       std::string(121, 'o'),
       std::string(121, 'o'),
       {{De(16, 20), De(21, 31), De(32, 33)}}},
      {"960 characters",
       5,
       std::string(960, 'o'),
       std::string(960, 'o'),
       {{De(16, 20), De(21, 25), De(26, 33)}}},
      {"961 characters",
       5,
       std::string(961, 'o'),
       std::string(961, 'o'),
       {{De(16, 20), De(30, 33), De(21, 29)}}},
      {"17 rows, 100", 17, std::string(100, 'o'), std::string(100, 'o'), {{De(16, 32), {}, De(33, 33)}}},
      {"19 rows, none", 19, "", "", {{De(16, 33), {}, {}}, {De(16, 16), De(17, 33), {}}}},
      {"20 rows, 100",
       20,
       std::string(100, 'o'),
       std::string(100, 'o'),
       {{De(16, 32), {}, De(33, 33)}, {De(16, 18), De(19, 32), De(33, 33)}}},
      {"35 rows, 100",
       35,
       std::string(100, 'o'),
       std::string(100, 'o'),
       {{De(16, 32), {}, De(33, 33)}, {De(16, 33), {}, {}}, {{}, De(16, 32), De(33, 33)}}},
      // Nothing reserved by the first row: the last row's observation follows the rows, and
      // a body that the rows fill goes on to a continuation page; the print ends.
      {"only the last row's", 2, "", std::string(130, 'o'), {{De(16, 17), De(20, 33), De(18, 19)}}},
      {"only the last row's, body full",
       18,
       "",
       std::string(100, 'o'),
       {{De(16, 33), {}, {}}, {{}, De(17, 33), De(16, 16)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // last is passed even when empty, so the last row's text always comes from the table and not
    // from first.
    Novo(1, Linhas(c.rows, c.first, c.last.c_str()));
    Certificado();
    // Stops the test on a wrong page count, because the loop below indexes both page lists by p.
    ASSERT_EQ(NumeroPaginas(), c.pages.size());
    for (size_t p = 0; p < c.pages.size(); ++p) {
      SCOPED_TRACE(p + 1);
      const int pg = static_cast<int>(p) + 1;
      EXPECT_EQ(LinhasNaColuna(pg, 8, 'M'), c.pages[p].rows);
      EXPECT_EQ(LinhasNaColuna(pg, 8, 'x'), c.pages[p].filler);
      EXPECT_EQ(LinhasNaColuna(pg, 8, 'o'), c.pages[p].obs);
    }
  }
}

TEST_F(QuistalGuiasTest, TarvoTotalsArePerPageAndZeroOnAContinuationPage) {
  Novo(1, Linhas(35, std::string(100, 'o')));
  Certificado();
  ASSERT_EQ(NumeroPaginas(), 3u);
  // rows 1 to 17, 18 to 35, none
  EXPECT_EQ(Em(1, 35, 80), AlinhaDireita("38.288,250", 15)) << "250,25 * 153";
  // 477 is the sum of 18 to 35. A total carried over from page 1 would show 157.657,500 here
  // instead.
  EXPECT_EQ(Em(2, 35, 80), AlinhaDireita("119.369,250", 15)) << "250,25 * 477";
  EXPECT_EQ(Em(3, 35, 80), AlinhaDireita("0,000", 15));
  EXPECT_EQ(Em(3, 35, 103), AlinhaDireita("0,00", 10));
  EXPECT_EQ(Lotes(), "1000:C:815\n1001:C:815\n");
}

// The Quistal guide's own bodies: lines 17 to 33 inedible, 17 to 34 edible.
TEST_F(QuistalGuiasTest, QuistalGuideBodies) {
  struct Pagina {
    std::vector<int> rows, filler, obs;
  };
  struct Case {
    const char* what;
    int comestivel, rows;
    std::string obs;
    std::vector<Pagina> pages;
    int trailer;  // line of the invoice numbers
  } cases[] = {
      {"inedible 17", 0, 17, "", {{De(17, 33), {}, {}}}, 35},
      {"inedible 18", 0, 18, "", {{De(17, 33), {}, {}}, {De(17, 17), De(18, 33), {}}}, 35},
      {"edible 18", 1, 18, "", {{De(17, 34), {}, {}}}, 36},
      {"edible 19", 1, 19, "", {{De(17, 34), {}, {}}, {De(17, 17), De(18, 34), {}}}, 36},
      {"inedible 200 characters",
       0,
       16,
       std::string(200, 'o'),
       {{De(17, 31), {}, De(32, 33)}, {De(17, 17), De(18, 31), De(32, 33)}},
       35},
      {"inedible 33 rows, 100",
       0,
       33,
       std::string(100, 'o'),
       {{De(17, 32), {}, De(33, 33)}, {De(17, 33), {}, {}}, {{}, De(17, 32), De(33, 33)}},
       35},
      {"edible 3 rows, 130", 1, 3, std::string(130, 'o'), {{De(17, 19), De(20, 32), De(33, 34)}}, 36},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Novo(c.comestivel, Linhas(c.rows, c.obs));
    GuiaQuistal();
    ASSERT_EQ(NumeroPaginas(), c.pages.size());
    for (size_t p = 0; p < c.pages.size(); ++p) {
      SCOPED_TRACE(p + 1);
      const int pg = static_cast<int>(p) + 1;
      EXPECT_EQ(LinhasNaColuna(pg, 8, 'M'), c.pages[p].rows);
      EXPECT_EQ(LinhasNaColuna(pg, 8, 'x'), c.pages[p].filler);
      EXPECT_EQ(LinhasNaColuna(pg, 8, 'o'), c.pages[p].obs);
      // The invoice numbers are expected on every page, continuation pages included.
      EXPECT_EQ(Em(pg, c.trailer, 30), "501 a 503");
    }
  }
  // The inedible page break: page 1's trailer totals rows 1 to 17.
  Novo(0, Linhas(18));
  GuiaQuistal();
  EXPECT_EQ(Em(1, 35, 80), AlinhaDireita("38.288,250", 15));
  // Page 2 holds only row 18: 250.25 * 18 = 4504.5.
  EXPECT_EQ(Em(2, 35, 80), AlinhaDireita("4.504,500", 15));
}

// Trailer items of the Tarvo certificate that the window's fields decide.
TEST_F(QuistalGuiasTest, TarvoTrailerItems) {
  // set changes the form just before printing, and texto is what must then stand at linha and
  // coluna. Cases with an empty set check the values that SetUp() or the report row supplies.
  struct Case {
    const char* what;
    std::function<void(TF_CertificadoInspecao*)> set;
    int linha, coluna;
    std::string texto;
  } cases[] = {
      {"edGrau1 0", [](auto* f) { f->edGrau1->SetText("0"); }, 35, 122, "<none>"},
      {"edGrau1 empty", [](auto* f) { f->edGrau1->SetText(""); }, 35, 122, " GRAUS"},
      {"zero seal time", [](auto* f) { f->AdrockDateTimeEdit3->SetTime(0); }, 45, 49, "<none>"},
      {"seal time", [](auto*) {}, 45, 49, "14:05:00"},
      {"edVias 0", [](auto* f) { f->edVias->SetValue(0); }, 47, 99, "<none>"},
      {"edVias 3", [](auto*) {}, 47, 99, "03"},
      {"typed consignee",
       [](auto* f) {
         // The typed name wins although Diversos is set; the same flags without a typed name print
         // DIVERSOS. Three blanks also count as typed and are printed as they are, while an
         // untouched field falls back to the row's consignee.
         f->edit_consignatario->SetText("CLIENTE DIGITADO");
         f->Diversos = true;
         f->DiversosVerificado = true;
       },
       39, 106, "CLIENTE DIGITADO"},
      {"blank consignee", [](auto* f) { f->edit_consignatario->SetText("   "); }, 39, 106, "   "},
      {"no consignee, Diversos",
       [](auto* f) {
         f->Diversos = true;
         f->DiversosVerificado = true;
       },
       39, 106, "DIVERSOS"},
      {"no consignee", [](auto*) {}, 39, 106, "FRIGORIFICO DESTINO LTDA"},
      {"Diversos destination",
       [](auto* f) {
         f->Diversos = true;
         f->DiversosVerificado = true;
       },
       43, 106, "DIVERSOS"},
      {"transfer, empty edits", [](auto* f) { f->CheckBox2->SetChecked(true); }, 41, 49, "<none>"},
      {"transfer sender",
       [](auto* f) {
         f->CheckBox2->SetChecked(true);
         f->edtRemetente->SetText("OUTRO");
       },
       37, 106, "OUTRO"},
      {"typed issue date", [](auto* f) { f->edit_data_emissao->SetDate(EncodeDate(2026, 1, 9)); }, 50, 115,
       "Janeiro"},
      {"no issue date: today", [](auto*) {}, 50, 115, "Março"},
      {"IMPRIME_DADOS_CERTIFICADO 1: the same date line", [](auto*) {}, 50, 101, "05"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A window as designed for every case.
    delete form;
    // Emptied before SetUp() because its assignment would construct the new alias while the old
    // one still existed. db_ stays the same throughout, so Novo() has to clear the previous case's
    // rows.
    base_.reset();
    SetUp();
    // Chosen by the start of the case name, since set receives only the form and cannot call
    // ImprimeDados(); renaming the case would drop this step.
    if (std::string(c.what).starts_with("IMPRIME")) ImprimeDados(1);
    Novo(1, Linhas(1));
    c.set(form);
    Certificado();
    EXPECT_EQ(Em(1, c.linha, c.coluna), c.texto);
  }
}

TEST_F(QuistalGuiasTest, WeightTotalWithThePointSettings) {
  TFormatSettings antes = FormatSettings;
  // Changes the program-wide settings, so the old ones are put back after printing. The report SQL
  // is unaffected, as it is formatted with kPonto.
  FormatSettings.DecimalSeparator = '.';
  FormatSettings.ThousandSeparator = ',';
  // The sum 1234.5 + 10 = 1244.5 passes a thousand, so both separators show. "1,244.500" has nine
  // characters and is padded on the left with six blanks to a width of 15.
  std::vector<Linha> rows = {Linha{"A", 1234.5, 1, "CX"}, Linha{"B", 10, 1, "CX"}};
  Novo(1, rows);
  GuiaTarvo();
  FormatSettings = antes;
  EXPECT_EQ(Em(1, 35, 80), "      1,244.500") << "columns 80 to 94";
}

TEST_F(QuistalGuiasTest, DocumentTypeFromTheWindowsChoiceOnEveryProduct) {
  // Item 0 stamps the lots G and item 1 stamps them C, although the products are inedible in both
  // rounds.
  for (int item : {0, 1}) {
    SCOPED_TRACE(item);
    form->RDprint1->Abrir();
    form->Q_Relatorio->Close();
    LimpaPedidos();
    // Set up by hand because Novo() inserts only products 10 and 11. The third product yields lot
    // 1002.
    Pedido(1, {{10, 0}, {11, 0}, {12, 0}});
    std::vector<Linha> rows = Linhas(3);
    // Linhas() would give the third row product 10 again, leaving product 12 without a report row.
    rows[2].Produto = 12;
    Relatorio(rows);
    form->AdrockRadioGroup1->SetItemIndex(item);
    form->NumeroDocumento = 4242;
    GuiaTarvo();
    const std::string t = item == 0 ? "G" : "C";
    EXPECT_EQ(Lotes(), "1000:" + t + ":4242\n1001:" + t + ":4242\n1002:" + t + ":4242\n");
  }
}

TEST_F(QuistalGuiasTest, DateLineReadsImprimeDadosAfterTheTrailersFirstItems) {
  Novo(1, Linhas(1));
  form->Q_Verifica_Imprime_Dados->Close();
  // The query opens normally but lacks IMPRIME_DADOS_CERTIFICADO, so the error arises only when
  // the date line reads that field. This shows how far the print had got by then.
  form->Q_Verifica_Imprime_Dados->SQL()->SetText("SELECT 1 OUTRA FROM DUAL");
  form->Q_Verifica_Imprime_Dados->Open();
  EXPECT_THROW(GuiaQuistal(), EDatabaseError);
  EXPECT_EQ(Em(1, 36, 30), "501 a 503") << "printed before the date line";
  EXPECT_EQ(Em(1, 51, 64), "<none>");
  // The single row covers product 10 only, so lot 1000 is stamped and 1001 stays blank. Stamping
  // happens before the trailer, and the later error does not undo it.
  EXPECT_EQ(Lotes(), "1000:C:815\n1001::\n") << "the row walk's stamp stays";
}

TEST_F(QuistalGuiasTest, EmptyReportShowsTheBoxAndAbortsSilently) {
  // The order and its lot exist and only the report is empty, so a stamp made before the empty
  // check would show in Lotes().
  Pedido(1, {{10, 1}});
  Relatorio({});
  for (auto edition :
       {&QuistalGuiasTest::Certificado, &QuistalGuiasTest::GuiaTarvo, &QuistalGuiasTest::GuiaQuistal}) {
    // One answer is scripted per edition, because each of the three shows the message box itself
    // before raising EAbort.
    ScriptedUser().Answer("Não há produtos para imprimir!", mrOk);
    EXPECT_THROW((this->*edition)(), EAbort);
  }
  // No edition left an item on the first page, so the check for rows comes before any heading is
  // printed.
  EXPECT_EQ(form->RDprint1->Paginas()[0].Itens.size(), 0u);
  EXPECT_EQ(Lotes(), "1000::\n");
}

}  // namespace
}  // namespace printing_test
