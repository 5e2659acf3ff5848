// The Quistal Lunaris and Tremosa guides and the Zevora and Brevina certificates: pages,
// bodies and observation lines, the editions' own party and date rules, their page settings
// and the lot stamps.
#include <functional>

#include "printing/Rotinas.h"
#include "printing/full_page/U_Impressao_Certificado_Sanitario_Brevina.h"
#include "printing/full_page/U_Impressao_Certificado_Sanitario_Zevora.h"
#include "printing/full_page/U_Impressao_Guia_Transito_Quistal_Lunaris.h"
#include "printing/full_page/U_Impressao_Guia_Transito_Tremosa.h"
#include "printing_fixture.h"

namespace printing_test {
namespace {

// Lunaris and Tremosa are guides, Zevora and Brevina certificates. A new value needs a case in
// Imprime, and one in ColunaCorpo unless its column is 8.
enum Edicao { Lunaris, Tremosa, Zevora, Brevina };

// The column of the description, observation and filler lines, offset included.
int ColunaCorpo(Edicao e) {
  switch (e) {
    case Tremosa:
      return 1;
    case Zevora:
      return 12;
    // Lunaris and Brevina share this column.
    default:
      return 8;
  }
}

// One fixture for four editions: Novo prepares an order and a report, Imprime picks the edition,
// and the reading helpers look at the recorded items. The helpers are public members so that the
// callbacks in the tables can call them.
class PaginasInteirasTest : public PrintingFixture {
 public:
  // NovaJanela calls this too, so what is set here is the state of every fresh window and not just
  // the start of a test.
  void SetUp() override {
    PrintingFixture::SetUp();
    AbreConsultas();
    // Variant 0 unless a test chooses otherwise. It comes after AbreConsultas because it replaces
    // the query's SQL and opens it again.
    ImprimeDados(0);
    form->edSerie->SetText("1");
    form->edVias->SetValue(3);
    form->edGrau1->SetText("-18");
    form->AdrockDateTimeEdit3->SetTime(EncodeTime(14, 5, 0, 0));
    // Appears in the stamps after the letter, as in "1000:C:815".
    form->NumeroDocumento = 815;
    form->ContagemRegistros = 1;
    form->RDprint1->Abrir();
  }

  // Gives the window to the callbacks in the tables, which receive only a pointer to the fixture.
  TF_CertificadoInspecao* F() { return form; }

  // Selecting a constant from DUAL gives one row with valor under the expected column name. The
  // query is closed before its text changes and reopened so that the new value is read.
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
      // The description begins with M, which LinhasNaColuna uses to find the rows. Row i weighs
      // 250.25 * i and counts 5 * i, so totals tell which rows were added.
      Linha l{"MIUDO BOVINO CONGELADO " + std::to_string(i), 250.25 * i, 5.0 * i, "CAIXA"};
      // Products 10 and 11 in turn, the same two that Novo orders, so two rows already cover both
      // lots.
      l.Produto = 10 + (i - 1) % 2;
      l.Observacao = (i == n && ultima) ? std::string(ultima) : obs;
      rows.push_back(l);
    }
    return rows;
  }

  // A fresh report on a fresh order for the next case of a table.
  void Novo(int comestivel, const std::vector<Linha>& rows) {
    // The query is closed before the tables under it are emptied and filled again. The window's
    // fields stay as they are, so a case that changes them starts with NovaJanela.
    form->RDprint1->Abrir();
    form->Q_Relatorio->Close();
    LimpaPedidos();
    Pedido(1, {{10, comestivel}, {11, comestivel}});
    Relatorio(rows);
  }

  // A window as designed, for a case that sets fields.
  void NovaJanela() {
    // form goes before base_ and is cleared, so no pointer to the deleted window is left while
    // SetUp builds the next one. Everything returns to SetUp's values, the variant included, so a
    // case sets its own fields after this call.
    delete form;
    form = nullptr;
    base_.reset();
    SetUp();
  }

  void Imprime(Edicao e) {
    switch (e) {
      case Lunaris:
        U_Impressao_Guia_Transito_Quistal_Lunaris::ImprimeGuia(form);
        break;
      case Tremosa:
        U_Impressao_Guia_Transito_Tremosa::ImprimeGuia(form);
        break;
      case Zevora:
        U_Impressao_Certificado_Sanitario_Zevora::ImprimeCertificado(form);
        break;
      case Brevina:
        U_Impressao_Certificado_Sanitario_Brevina::ImprimeCertificado(form);
        break;
    }
  }

  std::string Paginas() const { return form->RDprint1->ReportText(); }
  size_t NumeroPaginas() const { return form->RDprint1->Paginas().size(); }
  // Pages count from 1. The page must exist, which is why the tests assert the number of pages
  // before they loop over them.
  const std::vector<TRDprintItem>& Itens(int pagina) const {
    return form->RDprint1->Paginas()[static_cast<size_t>(pagina - 1)].Itens;
  }

  // Lines of one page whose text at a column starts with that character.
  std::vector<int> LinhasNaColuna(int pagina, int coluna, char primeiro) const {
    // The first character is enough to tell the kinds apart: M for goods, x for filler, o for the
    // observation. Lines come out in printing order and are not sorted.
    std::vector<int> out;
    for (const TRDprintItem& it : Itens(pagina))
      if (it.Coluna == coluna && !it.Texto.empty() && it.Texto[0] == primeiro) out.push_back(it.Linha);
    return out;
  }
  // Text printed at a position of a page, "<none>" when nothing is.
  std::string Em(int pagina, int linha, int coluna) const {
    std::string out = "<none>";
    for (const TRDprintItem& it : Itens(pagina))
      if (it.Linha == linha && it.Coluna == coluna) out = it.Texto;
    return out;
  }
  // The page settings written on RDprint1, in order.
  std::string Ajustes() const {
    // Other log entries are passed over, so the result shows which settings an edition wrote and
    // in which order, whatever text it printed.
    std::string out;
    for (const TRDprintLogEntry& e : form->RDprint1->Log())
      if (e.Operacao == TRDOperation::Setting) out += e.Chamada() + "\n";
    return out;
  }
  // Reads the values now in force, also when nobody has written them; Ajustes shows only those
  // that were written.
  std::string Geometria() const {
    const TRDprint& p = *form->RDprint1;
    return std::to_string(p.TamanhoQteLinhas) + "x" + std::to_string(p.TamanhoQteColunas) + " lpp " +
           std::to_string(p.TamanhoQteLPP) + " pitch " + std::to_string(p.FonteTamanhoPadrao);
  }
  static std::vector<int> De(int a, int b) {
    // Both ends are included: De(17, 17) is one line, and b below a gives an empty list.
    std::vector<int> v;
    for (int i = a; i <= b; ++i) v.push_back(i);
    return v;
  }
};

TEST_F(PaginasInteirasTest, PagesOfTheFourEditions) {
  struct Case {
    const char* expected;
    Edicao edicao;
    int comestivel, rows;
    // At 120 characters a line, 130 make two slices; Tremosa's lines take 131, so its case has
    // 140.
    std::string obs;
  } cases[] = {
      {"lunaris_guia", Lunaris, 1, 3, std::string(130, 'o')},
      {"tremosa_guia", Tremosa, 0, 3, std::string(140, 'o')},
      {"zevora_comestivel", Zevora, 1, 3, std::string(130, 'o')},
      {"zevora_nao_comestivel", Zevora, 0, 3, std::string(130, 'o')},
      {"brevina_comestivel", Brevina, 1, 3, std::string(130, 'o')},
      {"brevina_nao_comestivel", Brevina, 0, 3, std::string(130, 'o')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // Tremosa and Brevina leave their own page settings on RDprint1, so each case starts from a
    // new window.
    NovaJanela();
    Novo(c.comestivel, Linhas(c.rows, c.obs));
    Imprime(c.edicao);
    ComparaPaginas(c.expected, Paginas());
    // Both lots get the letter C, for inedible goods as well.
    EXPECT_EQ(Lotes(), "1000:C:815\n1001:C:815\n");
  }
}

// Where the rows, the filler and the observation go, page by page, in each edition's body.
TEST_F(PaginasInteirasTest, BodiesAndObservation) {
  // The line numbers of each kind on one page; an empty list means that the kind must be absent
  // there.
  struct Pagina {
    std::vector<int> rows, filler, obs;
  };
  struct Case {
    const char* what;
    Edicao edicao;
    // Tremosa has 14 body lines. An observation of 1048 = 8 * 131 characters still has its lines
    // reserved at the foot, 23 to 30. One character more makes nine slices; they come straight
    // after the three rows, on 20 to 28, and the filler follows on 29 and 30.
    int comestivel, rows;
    std::string obs;
    // Lunaris has 12 body lines. With 25 rows and one slice, page 1 takes 11 rows and the slice,
    // page 2 takes 12 rows without it, and page 3 the last two rows with the slice again. With 23
    // rows, pages 1 and 2 use up the goods, and page 3 is printed for the observation alone.
    std::vector<Pagina> pages;
  } cases[] = {
      // Lunaris: lines 17 to 28, both layouts.
      {"Lunaris 12", Lunaris, 1, 12, "", {{De(17, 28), {}, {}}}},
      {"Lunaris 13", Lunaris, 0, 13, "", {{De(17, 28), {}, {}}, {De(17, 17), De(18, 28), {}}}},
      {"Lunaris 11, 200",
       Lunaris,
       1,
       11,
       std::string(200, 'o'),
       {{De(17, 26), {}, De(27, 28)}, {De(17, 17), De(18, 26), De(27, 28)}}},
      {"Lunaris 4, 960", Lunaris, 0, 4, std::string(960, 'o'), {{De(17, 20), {}, De(21, 28)}}},
      {"Lunaris 3, 130", Lunaris, 1, 3, std::string(130, 'o'), {{De(17, 19), De(20, 26), De(27, 28)}}},
      {"Lunaris 25, 100",
       Lunaris,
       1,
       25,
       std::string(100, 'o'),
       {{De(17, 27), {}, De(28, 28)}, {De(17, 28), {}, {}}, {De(17, 18), De(19, 27), De(28, 28)}}},
      {"Lunaris 23, 100",
       Lunaris,
       0,
       23,
       std::string(100, 'o'),
       {{De(17, 27), {}, De(28, 28)}, {De(17, 28), {}, {}}, {{}, De(17, 27), De(28, 28)}}},
      // Tremosa: lines 17 to 30, slices of 131.
      {"Tremosa none", Tremosa, 1, 3, "", {{De(17, 19), De(20, 30), {}}}},
      {"Tremosa 131", Tremosa, 0, 3, std::string(131, 'o'), {{De(17, 19), De(20, 29), De(30, 30)}}},
      {"Tremosa 132", Tremosa, 0, 3, std::string(132, 'o'), {{De(17, 19), De(20, 28), De(29, 30)}}},
      {"Tremosa 1048, 6 rows", Tremosa, 1, 6, std::string(1048, 'o'), {{De(17, 22), {}, De(23, 30)}}},
      // Above eight slices nothing is reserved: nine slices follow the rows.
      {"Tremosa 1049", Tremosa, 1, 3, std::string(1049, 'o'), {{De(17, 19), De(29, 30), De(20, 28)}}},
      {"Tremosa 13 rows, 131", Tremosa, 0, 13, std::string(131, 'o'), {{De(17, 29), {}, De(30, 30)}}},
      {"Tremosa 14 rows, 131",
       Tremosa,
       0,
       14,
       std::string(131, 'o'),
       {{De(17, 29), {}, De(30, 30)}, {De(17, 17), De(18, 29), De(30, 30)}}},
      // Zevora: lines 18 to 33 edible, 18 to 31 inedible.
      {"Zevora edible 16", Zevora, 1, 16, "", {{De(18, 33), {}, {}}}},
      {"Zevora edible 17", Zevora, 1, 17, "", {{De(18, 33), {}, {}}, {De(18, 18), De(19, 33), {}}}},
      {"Zevora edible 20, 200",
       Zevora,
       1,
       20,
       std::string(200, 'o'),
       {{De(18, 31), {}, De(32, 33)}, {De(18, 23), De(24, 31), De(32, 33)}}},
      {"Zevora inedible 14", Zevora, 0, 14, "", {{De(18, 31), {}, {}}}},
      // Brevina: lines 20 to 35 edible, 24 to 34 inedible.
      {"Brevina edible 16", Brevina, 1, 16, "", {{De(20, 35), {}, {}}}},
      {"Brevina edible 17", Brevina, 1, 17, "", {{De(20, 35), {}, {}}, {De(20, 20), De(21, 35), {}}}},
      {"Brevina edible 31, 100",
       Brevina,
       1,
       31,
       std::string(100, 'o'),
       {{De(20, 34), {}, De(35, 35)}, {De(20, 35), {}, {}}, {{}, De(20, 34), De(35, 35)}}},
      {"Brevina inedible 11", Brevina, 0, 11, "", {{De(24, 34), {}, {}}}},
      {"Brevina inedible 12", Brevina, 0, 12, "", {{De(24, 34), {}, {}}, {De(24, 24), De(25, 34), {}}}},
      {"Brevina inedible 1", Brevina, 0, 1, "", {{De(24, 24), De(25, 34), {}}}},
      {"Brevina inedible 8, 250", Brevina, 0, 8, std::string(250, 'o'), {{De(24, 31), {}, De(32, 34)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // No window field changes between these cases: the observation arrives with the rows, so the
    // same window can be used again.
    Novo(c.comestivel, Linhas(c.rows, c.obs));
    Imprime(c.edicao);
    // A wrong count ends the test here, because the loop below asks for as many pages as are
    // expected.
    ASSERT_EQ(NumeroPaginas(), c.pages.size());
    const int coluna = ColunaCorpo(c.edicao);
    for (size_t p = 0; p < c.pages.size(); ++p) {
      SCOPED_TRACE(p + 1);
      const int pg = static_cast<int>(p) + 1;
      EXPECT_EQ(LinhasNaColuna(pg, coluna, 'M'), c.pages[p].rows);
      EXPECT_EQ(LinhasNaColuna(pg, coluna, 'x'), c.pages[p].filler);
      EXPECT_EQ(LinhasNaColuna(pg, coluna, 'o'), c.pages[p].obs);
    }
  }
}

TEST_F(PaginasInteirasTest, SlicesAndFillerAreTheEditionsWidth) {
  Novo(1, Linhas(3, std::string(132, 'o')));
  Imprime(Tremosa);
  EXPECT_EQ(Em(1, 29, 1), std::string(131, 'o'));
  EXPECT_EQ(Em(1, 30, 1), "o");
  EXPECT_EQ(Em(1, 20, 1), std::string(131, 'x'));
  Novo(1, Linhas(3, std::string(132, 'o')));
  Imprime(Zevora);
  // Zevora's edible body ends on 33, so two slices start on 32. Its three rows take 18 to 20, and
  // the filler begins on 21.
  EXPECT_EQ(Em(1, 32, 12), std::string(120, 'o'));
  EXPECT_EQ(Em(1, 21, 12), std::string(120, 'x'));
}

TEST_F(PaginasInteirasTest, PageTotalsAndZeroOnAContinuationPage) {
  // One slice is kept free on page 1, which leaves it 11 rows. Page 2 takes the other 12, so page
  // 3 has the observation without any row and its totals start and end at zero.
  Novo(0, Linhas(23, std::string(100, 'o')));
  Imprime(Lunaris);
  ASSERT_EQ(NumeroPaginas(), 3u);
  EXPECT_EQ(Em(1, 29, 85), AlinhaDireita("16.516,500", 15)) << "250,25 * (1 + ... + 11)";
  EXPECT_EQ(Em(2, 29, 85), AlinhaDireita("52.552,500", 15)) << "250,25 * (12 + ... + 23)";
  EXPECT_EQ(Em(3, 29, 85), AlinhaDireita("0,000", 15));
  EXPECT_EQ(Em(3, 29, 106), AlinhaDireita("0,00", 10));
}

// The same report on edible and inedible goods.
TEST_F(PaginasInteirasTest, EdibleAgainstInedible) {
  Novo(1, Linhas(13, std::string(100, 'o')));
  Imprime(Tremosa);
  // Copied as text, because the next Novo starts the report over.
  const std::string comestivel = Paginas();
  Novo(0, Linhas(13, std::string(100, 'o')));
  Imprime(Tremosa);
  EXPECT_EQ(Paginas(), comestivel) << "Tremosa: identical pages";

  // Lunaris: the transport moves from column 34 to 37 in every trailer, nothing else.
  auto semTransporte = [this] {
    std::vector<std::string> out;
    for (int p = 1; p <= static_cast<int>(NumeroPaginas()); ++p)
      for (const TRDprintItem& it : Itens(p))
        if (!(it.Linha == 39 && it.Texto.starts_with("ROD: ")))
          out.push_back(std::to_string(p) + ":" + std::to_string(it.Linha) + ":" + std::to_string(it.Coluna) +
                        ":" + it.Texto);
    return out;
  };
  // Thirteen rows give two pages in Lunaris, so the trailer at the break is compared as well as
  // the last one.
  Novo(1, Linhas(13));
  Imprime(Lunaris);
  const auto itensComestivel = semTransporte();
  EXPECT_EQ(Em(1, 39, 34), "ROD: ABC1D23");
  EXPECT_EQ(Em(2, 39, 34), "ROD: ABC1D23");
  EXPECT_EQ(Em(1, 39, 37), "<none>");
  Novo(0, Linhas(13));
  Imprime(Lunaris);
  EXPECT_EQ(Em(1, 39, 37), "ROD: ABC1D23");
  EXPECT_EQ(Em(2, 39, 37), "ROD: ABC1D23");
  EXPECT_EQ(Em(1, 39, 34), "<none>");
  EXPECT_EQ(semTransporte(), itensComestivel);
}

// Trailer items that the editions' own rules decide.
TEST_F(PaginasInteirasTest, PartiesVehicleOriginAndDates) {
  // Rows from index primeiras on get company 7; by default only the first row has the code under
  // test.
  auto empresa = [](int codigo, int primeiras = 1) {
    std::vector<Linha> rows = Linhas(2);
    for (int i = 0; i < 2; ++i) rows[static_cast<size_t>(i)].Empresa = i < primeiras ? codigo : 7;
    return rows;
  };
  // The city is printed right-aligned in 30 characters, so the expected text needs its leading
  // blanks.
  const std::string cidade = AlinhaDireita("CIDADE ALTA - MG", 30);
  // Three dates tell the sources apart: today is 5 March 2026 in these tests, the first row's
  // DATA_EMISSAO is 20 February 2026, and the typed date is 9 January 2026. The printed month
  // therefore shows which one was used.
  struct Case {
    const char* what;
    Edicao edicao;
    int comestivel;
    std::vector<Linha> rows;
    // Changes the window for one case; an empty lambda leaves SetUp's values.
    std::function<void(PaginasInteirasTest*)> set;
    int linha, coluna;
    std::string texto;
  } cases[] = {
      // Lunaris: PLACA_VEICULO, today's date when none is typed, either variant.
      {"Lunaris empty PLACA_VEICULO", Lunaris, 0,
       [] {
         // An empty vehicle leaves the bare prefix with its blank, and no other field steps in.
         auto r = Linhas(1);
         r[0].Placa = "";
         return r;
       }(),
       [](auto*) {}, 39, 37, "ROD: "},
      {"Lunaris no issue date: today", Lunaris, 1, Linhas(1), [](auto*) {}, 47, 117, "Março"},
      {"Lunaris variant one: today", Lunaris, 1, Linhas(1), [](auto* t) { t->ImprimeDados(1); }, 47, 101,
       "05"},
      {"Lunaris typed issue date", Lunaris, 1, Linhas(1),
       [](auto* t) { t->F()->edit_data_emissao->SetDate(EncodeDate(2026, 1, 9)); }, 47, 117, "Janeiro"},
      {"Lunaris year", Lunaris, 1, Linhas(1), [](auto*) {}, 47, 150, "2026"},
      {"Lunaris origin from EdtSIF", Lunaris, 1, Linhas(1), [](auto* t) { t->F()->EdtSIF->SetText("4321"); },
       37, 40, "SIF - 4321"},
      // Tremosa: the issue date falls back to the first row's DATA_EMISSAO; PLACAS; EdtSIF.
      {"Tremosa no issue date", Tremosa, 1, Linhas(1), [](auto*) {}, 49, 83, "Fevereiro"},
      {"Tremosa day", Tremosa, 1, Linhas(1), [](auto*) {}, 49, 73, "20"},
      {"Tremosa year", Tremosa, 1, Linhas(1), [](auto*) {}, 49, 123, "2026"},
      {"Tremosa city", Tremosa, 1, Linhas(1), [](auto*) {}, 49, 33, cidade},
      {"Tremosa transport", Tremosa, 1, Linhas(1), [](auto*) {}, 42, 25, "ROD: ABC1D23/XYZ9K87"},
      {"Tremosa origin from EdtSIF", Tremosa, 1, Linhas(1), [](auto* t) { t->F()->EdtSIF->SetText("4321"); },
       40, 32, "SIF - 4321"},
      // Zevora: the fixed shippers of companies 2 and 6, inedible only, the first row's.
      {"Zevora 2 inedible, typed shipper", Zevora, 0, empresa(2),
       [](auto* t) { t->F()->edit_embarcador->SetText("EMBARCADOR DIGITADO"); }, 40, 110,
       "FRIGORIFICO CASTRELO S/A"},
      {"Zevora 6 inedible", Zevora, 0, empresa(6), [](auto*) {}, 40, 110, "IND. COM. ALIM. PIRENDO LTDA"},
      {"Zevora 2 inedible, CheckBox2", Zevora, 0, empresa(2),
       [](auto* t) {
         // The ticked box's shipper goes before even the name printed for company 2 in the
         // inedible layout.
         t->F()->CheckBox2->SetChecked(true);
         t->F()->edtEmbarcador->SetText("EMBARCADOR DA TRANSFERENCIA");
       },
       40, 110, "EMBARCADOR DA TRANSFERENCIA"},
      {"Zevora 6 edible, typed shipper", Zevora, 1, empresa(6),
       [](auto* t) { t->F()->edit_embarcador->SetText("EMBARCADOR DIGITADO"); }, 41, 110,
       "EMBARCADOR DIGITADO"},
      {"Zevora 6 edible", Zevora, 1, empresa(6), [](auto*) {}, 41, 110, "FRIGORIFICO ORIGEM SA"},
      {"Zevora 2 on the second row only", Zevora, 0,
       [] {
         // The first row decides: company 2 on the second row leaves the row's own shipper in
         // place.
         auto r = Linhas(2);
         r[1].Empresa = 2;
         return r;
       }(),
       [](auto*) {}, 40, 110, "FRIGORIFICO ORIGEM SA"},
      // Zevora's date line: the issue date in variant one, today's in variant two.
      {"Zevora 1, no typed date", Zevora, 1, Linhas(1), [](auto* t) { t->ImprimeDados(1); }, 49, 112,
       "Fevereiro"},
      {"Zevora 1, typed date", Zevora, 1, Linhas(1),
       [](auto* t) {
         // The typed date counts only with variant one here. In variant zero today's is printed
         // instead, as the case on column 119 shows for inedible goods.
         t->ImprimeDados(1);
         t->F()->edit_data_emissao->SetDate(EncodeDate(2026, 1, 9));
       },
       49, 96, "09"},
      {"Zevora 0, no typed date", Zevora, 1, Linhas(1), [](auto*) {}, 49, 112, "Março"},
      {"Zevora 0, typed date", Zevora, 0, Linhas(1),
       [](auto* t) { t->F()->edit_data_emissao->SetDate(EncodeDate(2026, 1, 9)); }, 49, 119, "Março"},
      {"Zevora inedible city", Zevora, 0, Linhas(1), [](auto*) {}, 49, 66, cidade},
      {"Zevora inedible year", Zevora, 0, Linhas(1), [](auto* t) { t->ImprimeDados(1); }, 49, 154, "2026"},
      {"Zevora edible year", Zevora, 1, Linhas(1), [](auto*) {}, 49, 146, "2026"},
      // Brevina: the fixed sender, the origin without EdtSIF, PLACA_VEICULO.
      {"Brevina sender", Brevina, 1, Linhas(1),
       [](auto* t) { t->F()->edit_remetente->SetText("REMETENTE DIGITADO"); }, 40, 106,
       "FRIGORIFICO BREVINA LTDA"},
      {"Brevina sender, CheckBox2", Brevina, 0, Linhas(1),
       [](auto* t) {
         // Text typed in edit_remetente does not replace Brevina's own sender, but the ticked
         // box's text does.
         t->F()->CheckBox2->SetChecked(true);
         t->F()->edtRemetente->SetText("REMETENTE DA TRANSFERENCIA");
       },
       39, 106, "REMETENTE DA TRANSFERENCIA"},
      {"Brevina EdtSIF ignored", Brevina, 1, Linhas(1), [](auto* t) { t->F()->EdtSIF->SetText("4321"); }, 43,
       49, "SIF - 1234"},
      {"Brevina transport", Brevina, 0, Linhas(1), [](auto*) {}, 45, 36, "ROD: ABC1D23"},
      {"Brevina issue date", Brevina, 1, Linhas(1), [](auto*) {}, 53, 115, "Fevereiro"},
      {"Brevina inedible temperature under the sender", Brevina, 0, Linhas(1), [](auto*) {}, 39, 120,
       "-18 GRAUS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The order is window, rows, fields, print: NovaJanela would undo what set has changed, and
    // set must be done before Imprime reads it.
    NovaJanela();
    Novo(c.comestivel, c.rows);
    c.set(this);
    Imprime(c.edicao);
    EXPECT_EQ(Em(1, c.linha, c.coluna), c.texto);
  }
}

TEST_F(PaginasInteirasTest, BrevinaSenderCoversTheTemperature) {
  Novo(0, Linhas(1));
  Imprime(Brevina);
  std::string linha39;
  // PageText lays the items over one another as on paper, whereas Em looks at single items and
  // would still find the covered one.
  std::istringstream in(form->RDprint1->PageText(1));
  for (int i = 1; i <= 39; ++i) std::getline(in, linha39);
  // Index 105 is column 106. The sender's 24 characters reach column 129 and so cover the nine of
  // "-18 GRAUS", which start on 120.
  EXPECT_EQ(linha39.substr(105), "FRIGORIFICO BREVINA LTDA");
}

// Brevina's edible date line follows the variant at the page breaks only.
TEST_F(PaginasInteirasTest, BrevinaDateLineByOccasion) {
  // In variant 0 an edible page that is followed by another shows today's month, March, and the
  // last page the issue date's, February. Variant 1 and the inedible layout show February on both
  // pages.
  struct Case {
    const char* what;
    // Edible pages take 16 rows, so 17 give 16 and 1. With one slice, 31 rows give 15, then 16,
    // then a page without rows.
    int comestivel, rows, imprime;
    std::string obs;
    std::vector<std::string> meses;  // page by page
  } cases[] = {
      {"edible, 0, two pages", 1, 17, 0, "", {"Março", "Fevereiro"}},
      {"edible, 1, two pages", 1, 17, 1, "", {"Fevereiro", "Fevereiro"}},
      {"edible, 0, continuation page", 1, 31, 0, std::string(100, 'o'), {"Março", "Março", "Fevereiro"}},
      {"inedible, 0, two pages", 0, 12, 0, "", {"Fevereiro", "Fevereiro"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The window is not renewed here, so the variant has to be set in each pass; a 1 would
    // otherwise stay for the next case.
    ImprimeDados(c.imprime);
    Novo(c.comestivel, Linhas(c.rows, c.obs));
    Imprime(Brevina);
    ASSERT_EQ(NumeroPaginas(), c.meses.size());
    // The inedible layout prints the month ten columns further to the left.
    const int coluna = c.comestivel ? 115 : 105;
    for (size_t p = 0; p < c.meses.size(); ++p)
      EXPECT_EQ(Em(static_cast<int>(p) + 1, 53, coluna), c.meses[p]);
  }
}

// Zevora and Brevina join Memo1 untrimmed: its line break counts towards the brackets and
// prints as two blanks. The others trim it.
TEST_F(PaginasInteirasTest, MemoEndingInALineBreak) {
  // Untrimmed, the joined text has 110 + 2 for the line break + 1 blank + 8 = 121 characters, one
  // more than a slice, so two lines are reserved. Lunaris trims the memo and gets 110 + 1 + 8 =
  // 119, which fits on one.
  const std::string memo = std::string(110, 'm') + "\r\n";
  const std::string m = std::string(110, 'm');
  struct Case {
    const char* what;
    Edicao edicao;
    std::string obs;
    int linha;  // the observation's first line
    // With the line break as two blanks, the first slice has 110 m, three blanks and seven O,
    // together 120; the eighth O is left for the second.
    std::string primeira, segunda;
  } cases[] = {
      {"Zevora", Zevora, "OOOOOOOO", 32, m + "   OOOOOOO", "O"},
      {"Zevora, empty row observation", Zevora, "", 33, m, "<none>"},
      {"Brevina", Brevina, "OOOOOOOO", 34, m + "   OOOOOOO", "O"},
      {"Lunaris", Lunaris, "OOOOOOOO", 28, m + " OOOOOOOO", "<none>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NovaJanela();
    // Set after NovaJanela, which replaces the window and its memo.
    form->Memo1->SetText(memo);
    Novo(1, Linhas(1, c.obs));
    Imprime(c.edicao);
    const int coluna = ColunaCorpo(c.edicao);
    // Filler right above the observation shows that no more lines were reserved than expected.
    EXPECT_EQ(Em(1, c.linha - 1, coluna), std::string(120, 'x'));
    EXPECT_EQ(Em(1, c.linha, coluna), c.primeira);
    EXPECT_EQ(Em(1, c.linha + 1, coluna), c.segunda);
  }
}

TEST_F(PaginasInteirasTest, PageSettingsOfTremosaAndBrevina) {
  // The order of the writes is part of the comparison: Tremosa sets TamanhoQteLPP first, Brevina
  // after the lines and columns.
  const std::string tremosa =
      "TamanhoQteLPP := 1\nTamanhoQteLinhas := 48\nTamanhoQteColunas := 136\nFonteTamanhoPadrao := 3\n";
  const std::string brevina =
      "TamanhoQteLinhas := 57\nTamanhoQteColunas := 155\nTamanhoQteLPP := 1\nFonteTamanhoPadrao := 4\n";
  // Read before the first print, because the editions leave their settings on the component.
  const std::string designed = Geometria();

  Novo(1, Linhas(2));
  Imprime(Tremosa);
  EXPECT_EQ(Ajustes(), tremosa);
  EXPECT_EQ(Geometria(), "48x136 lpp 1 pitch 3");
  // The recorded page must have the new length as well, not only the component.
  EXPECT_EQ(form->RDprint1->Paginas()[0].Linhas, 48);

  Novo(0, Linhas(2));
  Imprime(Brevina);
  // Tremosa printed earlier in the same window, yet only Brevina's settings are listed: Novo
  // reopens the report, and the log starts over with it.
  EXPECT_EQ(Ajustes(), brevina);
  EXPECT_EQ(Geometria(), "57x155 lpp 1 pitch 4") << "left for the host";

  // The check aborts: Tremosa has written its settings already, Brevina writes none.
  for (Edicao e : {Tremosa, Brevina}) {
    SCOPED_TRACE(e);
    // Needed in both passes: the first would otherwise begin with Brevina's geometry from above,
    // the second with Tremosa's.
    NovaJanela();
    LimpaPedidos();
    Pedido(1, {{10, 1}});
    Relatorio({});
    ScriptedUser().Answer("Não há produtos para imprimir!", mrOk);
    EXPECT_THROW(Imprime(e), EAbort);
    EXPECT_EQ(Ajustes(), e == Tremosa ? tremosa : "");
    EXPECT_EQ(Geometria(), e == Tremosa ? "48x136 lpp 1 pitch 3" : designed);
  }
}

TEST_F(PaginasInteirasTest, EmptySelectionShowsTheBoxAndAbortsSilently) {
  // The order has edible goods and just the report is empty, and still all four editions stop.
  Pedido(1, {{10, 1}});
  Relatorio({});
  for (Edicao e : {Lunaris, Tremosa, Zevora, Brevina}) {
    SCOPED_TRACE(e);
    ScriptedUser().Answer("Não há produtos para imprimir!", mrOk);
    EXPECT_THROW(Imprime(e), EAbort);
    // EAbort alone would not show that the user was told; the scripted answer must have been used
    // up.
    EXPECT_TRUE(ScriptedUser().Unused().empty()) << "the box was shown";
  }
  EXPECT_EQ(Itens(1).size(), 0u);
  // The lot is listed without letter and number, so a print that aborts stamps nothing.
  EXPECT_EQ(Lotes(), "1000::\n");
}

// A column missing from the report stops the print where it is first read.
TEST_F(PaginasInteirasTest, MissingColumnRaisesTheDatasetsError) {
  // comestivel picks the layout, which matters for columns read in one layout only, such as
  // CODIGO_EMPRESA in Zevora's inedible one.
  struct Case {
    Edicao edicao;
    int comestivel;
    const char* coluna;
  } cases[] = {
      {Zevora, 0, "CODIGO_EMPRESA"},
      {Zevora, 1, "DATA_EMISSAO"},
      {Lunaris, 1, "PLACA_VEICULO"},
      {Brevina, 0, "PLACA_VEICULO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.coluna);
    Novo(c.comestivel, Linhas(1));
    form->Q_Relatorio->Close();
    // The column is renamed rather than removed, so the statement stays valid and keeps its number
    // of columns.
    std::string sql = form->Q_Relatorio->SQL()->Text();
    // The blank in front keeps a longer name with the same ending from matching. The name is
    // followed by a comma, or by FROM when it is the last column.
    const std::string nome = std::string(" ") + c.coluna + ",";
    const std::string fim = std::string(" ") + c.coluna + " FROM";
    if (size_t at = sql.find(nome); at != std::string::npos)
      sql.replace(at, nome.size(), " OUTRA_COLUNA,");
    else
      sql.replace(sql.find(fim), fim.size(), " OUTRA_COLUNA FROM");
    form->Q_Relatorio->SQL()->SetText(sql);
    form->Q_Relatorio->Open();
    EXPECT_THROW(Imprime(c.edicao), EDatabaseError);
  }
  // Zevora's edible layout never reads CODIGO_EMPRESA, Brevina never REMETENTE.
  for (auto [edicao, coluna] : {std::pair{Zevora, "CODIGO_EMPRESA"}, std::pair{Brevina, "REMETENTE"}}) {
    SCOPED_TRACE(coluna);
    Novo(1, Linhas(1));
    form->Q_Relatorio->Close();
    std::string sql = form->Q_Relatorio->SQL()->Text();
    // Both endings are tried, and the replacement keeps the one that matched, so the SELECT list
    // stays well formed.
    for (const std::string& antes : {std::string(" ") + coluna + ",", std::string(" ") + coluna + " FROM"})
      if (size_t at = sql.find(antes); at != std::string::npos)
        sql.replace(at, antes.size(), antes.back() == ',' ? " OUTRA_COLUNA," : " OUTRA_COLUNA FROM");
    form->Q_Relatorio->SQL()->SetText(sql);
    form->Q_Relatorio->Open();
    // A read of the renamed column would raise EDatabaseError, as in the cases above, so a print
    // without an exception shows that the edition does not ask for it.
    EXPECT_NO_THROW(Imprime(edicao));
  }
}

}  // namespace
}  // namespace printing_test
