// The Solvaro and Solvaro north-plant certificates on the second printer: a 12-line body
// from line 11, the trailer at fixed lines 24 to 34, the closing line and memo slices.
#include <algorithm>

#include "printing/U_Impressao_Certificado_Sanitario_Ruvendal.h"
#include "printing/U_Impressao_Certificado_Sanitario_Solvaro.h"
#include "printing/U_Impressao_Certificado_Sanitario_SolvaroNorte.h"
#include "printing_fixture.h"

namespace printing_test {
namespace {

// Base for the Solvaro, north-plant and Ruvendal tests. Editions print to RDprint2, and the
// helpers read its recorded pages back as positions or texts, so a test compares layout without
// knowing the print order of unrelated items.
class Solvaro : public PrintingFixture {
 public:
  // Three copies and a seal time of zero are set here because the trailer checks expect them, as
  // "03" and "00:00:00".
  void SetUp() override {
    PrintingFixture::SetUp();
    AbreConsultas();
    form->RDprint2->TamanhoQteColunas.Design(136);
    form->edSerie->SetText("1");
    form->edVias->SetValue(3);
    form->AdrockDateTimeEdit3->SetTime(0);
    form->ContagemRegistros = 1;
    Pedido(1, {{10, 1}});
  }
  // Weight and quantity grow with the row number, so a page's total tells which rows it summed and
  // not merely how many.
  static std::vector<Linha> Linhas(int n) {
    std::vector<Linha> rows;
    for (int i = 1; i <= n; ++i)
      rows.push_back(Linha{"CORTE " + std::to_string(i), 100.0 * i, 2.0 * i, "CX"});
    return rows;
  }
  // Gives the edition a freshly opened printer, a report of the given number of rows and the memo
  // text. The query is closed before its rows are replaced.
  void Nova(int linhas, const std::string& memo = "") {
    form->RDprint2->Abrir();
    form->Q_Relatorio->Close();
    Relatorio(Linhas(linhas));
    form->Memo1->SetText(memo);
  }
  // Returns "page:line:column" for each item whose text starts with the prefix, pages counted from
  // 1. A prefix can catch more than one row: "CORTE 1" also matches "CORTE 10" to "CORTE 13",
  // which is why the tests look up the last row of a report.
  std::vector<std::string> Onde(const std::string& inicio) const {
    std::vector<std::string> out;
    const auto& ps = form->RDprint2->Paginas();
    for (size_t p = 0; p < ps.size(); ++p)
      for (const TRDprintItem& it : ps[p].Itens)
        if (it.Texto.rfind(inicio, 0) == 0)
          out.push_back(std::to_string(p + 1) + ":" + std::to_string(it.Linha) + ":" +
                        std::to_string(it.Coluna));
    return out;
  }
  // Returns a list, not one text, so that a position printed twice fails the comparison and an
  // unprinted one gives an empty list. A page that does not exist throws through at().
  std::vector<std::string> Em(int pagina, int linha, int coluna) const {
    std::vector<std::string> out;
    for (const TRDprintItem& it : form->RDprint2->Paginas().at(static_cast<size_t>(pagina - 1)).Itens)
      if (it.Linha == linha && it.Coluna == coluna) out.push_back(it.Texto);
    return out;
  }
  size_t Paginas() const { return form->RDprint2->Paginas().size(); }
  // Both ends are included: De(15, 22) gives eight lines.
  static std::vector<int> De(int primeira, int ultima) {
    std::vector<int> out;
    for (int l = primeira; l <= ultima; ++l) out.push_back(l);
    return out;
  }
  using V = std::vector<std::string>;
};

// As a prefix this also matches any longer run of asterisks.
const std::string k73(73, '*');

TEST_F(Solvaro, BodyPageBreakClosingLineAndSlices) {
  struct Case {
    const char* nome;
    int linhas;
    std::string memo;
    V ultima, continua, fecho, fatias;
    size_t paginas;
  } cases[] = {
      {"12 rows, no memo", 12, "", {"1:22:9"}, {}, {}, {}, 1},
      {"13 rows", 13, "", {"2:11:9"}, {"1:22:124"}, {"2:12:9"}, {}, 2},
      {"12 rows and a memo", 12, "  x ", {"1:22:9"}, {"1:22:124"}, {}, {"2:11:9"}, 2},
      {"3 rows and 127 characters",
       3,
       std::string(126, 'a') + "b",
       {"1:13:9"},
       {},
       {"1:14:9"},
       {"1:15:9", "1:16:9"},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nome);
    Nova(c.linhas, c.memo);
    U_Impressao_Certificado_Sanitario_Solvaro::ImprimeCertificado(form);
    EXPECT_EQ(Onde("CORTE " + std::to_string(c.linhas)), c.ultima);
    EXPECT_EQ(Onde("CONTINUA..."), c.continua);
    EXPECT_EQ(Onde(k73), c.fecho);
    V fatias;
    for (size_t p = 0; p < Paginas(); ++p)
      for (const TRDprintItem& it : form->RDprint2->Paginas()[p].Itens)
        if (it.Coluna == 9 && it.Linha < 24 && it.Texto.rfind("CORTE", 0) != 0 && it.Texto != k73)
          fatias.push_back(std::to_string(p + 1) + ":" + std::to_string(it.Linha) + ":9");
    EXPECT_EQ(fatias, c.fatias);
    EXPECT_EQ(Paginas(), c.paginas);
    EXPECT_EQ(Onde("501 a 503").size(), c.paginas) << "one trailer a page";
  }
  // The 13-row trailers: each page's totals; the seal time printed at zero; today's date.
  Nova(13);
  U_Impressao_Certificado_Sanitario_Solvaro::ImprimeCertificado(form);
  // Page 1 sums rows 1 to 12, 100 x 78 = 7.800 in weight; page 2 starts again from zero and holds
  // row 13 alone, 1.300 in weight and 26 in quantity.
  EXPECT_EQ(Em(1, 24, 76), V{"      7.800,000"});
  EXPECT_EQ(Em(2, 24, 76), V{"      1.300,000"});
  EXPECT_EQ(Em(2, 24, 97), V{"     26,00"});
  EXPECT_EQ(Em(1, 30, 30), V{"00:00:00"});
  EXPECT_EQ(Em(1, 31, 61), V{"03"});
  EXPECT_EQ(Em(1, 34, 76), V{"05"});
  EXPECT_EQ(Em(1, 34, 126), V{"26"});
  EXPECT_EQ(Em(1, 26, 86), V{"FRIGORIFICO ORIGEM SA"});
  EXPECT_EQ(Em(1, 27, 86), V{"FRIGORIFICO DESTINO LTDA"});
  // The first printer must stay untouched, whether it has no page at all or one blank page.
  EXPECT_TRUE(form->RDprint1->Paginas().empty() || form->RDprint1->Paginas()[0].Itens.empty());
  EXPECT_EQ(Lotes(), "1000::\n") << "no stamp";
  EXPECT_EQ(form->UltimoConsignatario, "") << "nothing handed back";
}

TEST_F(Solvaro, TickedBreakdownAndDiversos) {
  form->CheckBox2->SetChecked(true);
  form->edtRemetente->SetText("REMETENTE DA TRANSFERENCIA");
  form->Diversos = true;
  form->DiversosVerificado = true;
  Nova(2);
  U_Impressao_Certificado_Sanitario_Solvaro::ImprimeCertificado(form);
  EXPECT_EQ(Em(1, 26, 86), V{"REMETENTE DA TRANSFERENCIA"});
  EXPECT_TRUE(Em(1, 28, 86).empty()) << "the empty shipper edit";
  EXPECT_EQ(Em(1, 27, 86), V{"DIVERSOS"});
  EXPECT_EQ(Em(1, 29, 86), V{"DIVERSOS"});
}

// The north-plant edition builds its own report from the orders selected in the grid, so real rows
// are inserted here instead of a prepared report. Two invoices of one order must come out as two
// pages, although both rows would fit on one.
TEST_F(Solvaro, NorthPlantOneDocumentPerInvoice) {
  LimpaPedidos();
  Sql("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CIDADE, UF) VALUES (1, 'Matriz', "
      "'Cuiabá', "
      "'MT')");
  Sql("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CIDADE, UF) VALUES (10, 'Cliente A', "
      "'Recife', 'PE')");
  Sql("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, PLACA_VEICULO, NUMERO_LACRE) VALUES (100, "
      "'ABC1234', "
      "'L-9')");
  Sql("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO) VALUES (1, 1, "
      "100)");
  Sql("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO_FATURAMENTO) VALUES (50, "
      "'P50', 'Sebo')");
  for (int n : {5001, 5002}) {
    Sql("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA, CODIGO_EMPRESA, "
        "CODIGO_CLIENTE, "
        "SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO, SITUACAO) VALUES (" +
        std::to_string(n) + ", " + std::to_string(n) + ", 1, 10, 1, 100, 'G')");
    Sql("INSERT INTO KORVA_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PRODUTO, QUANTIDADE, "
        "PESO) "
        "VALUES (" +
        std::to_string(n) + ", 50, 2, 10)");
  }
  // Cleared first, so that the current row is the whole selection.
  form->DBGrid2->SelectedRows().Clear();
  form->DBGrid2->SelectedRows().SetCurrentRowSelected(true);  // order 1 of Q_Pedidos
  form->RDprint2->Abrir();
  // A query with none of the report's columns: goods can appear only if the edition replaces it,
  // which the last check confirms from the first line of the new SQL.
  form->Q_Relatorio->SQL()->SetText("SELECT 1 X FROM DUAL");
  U_Impressao_Certificado_Sanitario_SolvaroNorte::ImprimeCertificado(form);
  EXPECT_EQ(Onde("Sebo"), (V{"1:11:9", "2:11:9"}));
  EXPECT_TRUE(Onde("CONTINUA").empty());
  EXPECT_EQ(Em(1, 24, 22), V{"5001"}) << "the finished invoice";
  EXPECT_EQ(Em(2, 24, 22), V{"5002"});
  EXPECT_EQ(Em(1, 24, 96), V{"      2,00"});
  EXPECT_EQ(Em(1, 26, 86), V{"Matriz"}) << "REMETENTE of the next invoice's first row";
  EXPECT_EQ(Em(1, 28, 86), V{"FRIGORIFICO ORIGEM SA"});
  EXPECT_TRUE(Em(1, 28, 30).empty());
  EXPECT_EQ(Em(1, 30, 86), V{"L-9"});
  // The closing line follows the last invoice only; page 1 ends without one.
  EXPECT_EQ(Onde(k73), (V{"2:12:9"}));
  EXPECT_EQ((*form->Q_Relatorio->SQL())[0], " SELECT TMP.*");
}

}  // namespace
}  // namespace printing_test

namespace printing_test {
namespace {

// The Ruvendal certificate prints the grouped report of the orders under key 0: here
// invoices of one load, each of n products, an order per invoice with its observation.
class Ruvendal : public Solvaro {
 public:
  // Inserts what each later invoice refers to: company 1, client 10, load 100 and twenty products.
  // Product codes are padded to two digits, so P10 sorts after P09 even when compared as text.
  void SetUp() override {
    Solvaro::SetUp();
    LimpaPedidos();
    Sql("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CIDADE, UF) VALUES (1, 'Matriz', "
        "'Cuiabá', "
        "'MT')");
    Sql("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CIDADE, UF) VALUES (10, 'Cliente A', "
        "'Recife', 'PE')");
    Sql("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, PLACA_VEICULO) VALUES (100, 'ABC1234')");
    for (int p = 1; p <= 20; ++p)
      Sql("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO_FATURAMENTO) VALUES "
          "(" +
          std::to_string(p) + ", 'P" + (p < 10 ? "0" : "") + std::to_string(p) + "', 'PRODUTO " +
          std::to_string(p) + "')");
    // A typed issue date, so that the trailer's day and year can be checked against 20 and 26.
    form->edit_data_emissao->SetDate(EncodeDate(2026, 2, 20));
  }
  // One number serves as order, invoice and invoice key, so it must be unique within a test. At
  // most 20 products can be asked for, since SetUp creates no more.
  void Nota(int nota, int produtos, const std::string& observacao) {
    const std::string n = std::to_string(nota);
    Sql("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO, "
        "OBSERVACAO_CERTIFICADO) VALUES (" +
        n + ", 1, 100, " + Literal(observacao) + ")");
    Sql("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA, CODIGO_EMPRESA, "
        "CODIGO_CLIENTE, "
        "SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO, SITUACAO) VALUES (" +
        n + ", " + n + ", 1, 10, " + n + ", 100, 'G')");
    for (int p = 1; p <= produtos; ++p)
      Sql("INSERT INTO KORVA_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PRODUTO, QUANTIDADE, "
          "PESO) "
          "VALUES (" +
          n + ", " + std::to_string(p) + ", 1, 10)");
    // This row puts the order into the report; an order inserted without it would not be printed.
    Sql("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, " + n + ")");
  }
  // Reopens the printer and prints from whatever the database holds at that moment, so a test can
  // change rows between two calls and read just the latest pages.
  void Imprime(const std::string& memo = "") {
    form->RDprint2->Abrir();
    form->Memo1->SetText(memo);
    U_Impressao_Certificado_Sanitario_Ruvendal::ImprimeCertificado(form);
  }
  // Body lines 11 to 23 of a page holding a text starting with `inicio`.
  std::vector<int> Linhas(int pagina, const std::string& inicio) const {
    // This overload hides the row builder of the same name in the base fixture; Nova, written in
    // the base, still calls that one. "CONTINUA..." is left out by its column, 124.
    std::vector<int> out;
    for (const TRDprintItem& it : form->RDprint2->Paginas().at(static_cast<size_t>(pagina - 1)).Itens)
      if (it.Linha <= 23 && it.Coluna == 9 && it.Texto.rfind(inicio, 0) == 0) out.push_back(it.Linha);
    return out;
  }
};

// One full slice is 126 characters wide, and so are the line that opens an observation block and
// the "X" line that fills unused body space.
const std::string k126(126, '*');
const std::string kX(126, 'X');

TEST_F(Ruvendal, ThreeLineBlockOnAFullPageAndAtTheInvoicesEnd) {
  Nota(5001, 10, "");
  Imprime(std::string(150, 'a'));  // 126 '*', "Obs:" and 150 characters: three lines
  EXPECT_EQ(Onde("PRODUTO 9"), V{"1:19:9"});
  EXPECT_EQ(Em(1, 20, 9), V{k126});
  EXPECT_EQ(Em(1, 21, 9), V{"Obs:" + std::string(122, 'a')});
  EXPECT_EQ(Em(1, 22, 9), V{std::string(28, 'a') + std::string(98, 'X')});
  EXPECT_EQ(Onde("CONTINUA..."), V{"1:23:124"});
  EXPECT_EQ(Onde("PRODUTO 10"), V{"2:11:9"});
  // The invoice's last row: the block again, then "X" lines to the body's end.
  EXPECT_EQ(Linhas(2, k126), (std::vector<int>{12}));
  EXPECT_EQ(Linhas(2, kX), De(15, 22));
  EXPECT_EQ(Em(2, 34, 76), V{"20"}) << "the issue date";
  EXPECT_EQ(Em(2, 34, 126), V{"26"});
  EXPECT_EQ(Em(1, 24, 22), V{"5001"});
  EXPECT_EQ(form->UltimoConsignatario, "") << "nothing handed back";
}

TEST_F(Ruvendal, FourRowsEmptyObservationAndTwoInvoices) {
  // An invoice of 4 rows: the block on 15 to 17, "X" on 18 to 22.
  Nota(5001, 4, "MANTER REFRIGERADO");
  Imprime(std::string(130, 'b'));
  EXPECT_EQ(Linhas(1, k126), (std::vector<int>{15}));
  EXPECT_EQ(Linhas(1, "Obs:"), (std::vector<int>{16}));
  EXPECT_EQ(Linhas(1, kX), De(18, 22));
  EXPECT_TRUE(Onde("CONTINUA").empty());
  // No observation at all: no block, the closing line of 126 '*' after the goods.
  Imprime("");
  EXPECT_EQ(Onde("Obs:"), V{"1:16:9"}) << "the order's observation alone";
  Sql("UPDATE KORVA_VEN.PEDIDO SET OBSERVACAO_CERTIFICADO = NULL");
  Imprime("");
  EXPECT_TRUE(Onde("Obs:").empty());
  EXPECT_EQ(Linhas(1, k126), (std::vector<int>{15}));
  EXPECT_TRUE(Linhas(1, kX).empty());
  // Two invoices of orders with their own observations: each prints its own.
  Sql("UPDATE KORVA_VEN.PEDIDO SET OBSERVACAO_CERTIFICADO = 'PRIMEIRA'");
  // Inserted after the UPDATE, which has no WHERE clause and would otherwise overwrite "SEGUNDA"
  // too.
  Nota(5002, 2, "SEGUNDA");
  Imprime("");
  EXPECT_EQ(Onde("Obs:"), (V{"1:16:9", "2:14:9"}));
  EXPECT_EQ(Em(1, 16, 9), V{"Obs:PRIMEIRA" + std::string(114, 'X')});
  EXPECT_EQ(Em(2, 14, 9), V{"Obs:SEGUNDA" + std::string(115, 'X')});
  EXPECT_EQ(Em(1, 24, 22), V{"5001"});
  EXPECT_EQ(Em(2, 24, 22), V{"5002"});
  EXPECT_TRUE(Onde("CONTINUA").empty());
}

TEST_F(Ruvendal, ABlockLongerThanTheBodyGoesOnAfterAPageBreak) {
  Nota(5001, 1, "");
  // 13 lines of observation from line 12: 11 on the first page, the rest on the next.
  const std::string memo = std::string(1400, 'c') + "FIM";
  Imprime(memo);
  EXPECT_EQ(Onde("PRODUTO 1"), V{"1:11:9"});
  EXPECT_EQ(Onde("CONTINUA..."), V{"1:23:124"});
  std::string impresso;
  for (const auto& p : form->RDprint2->Paginas())
    for (const TRDprintItem& it : p.Itens)
      if (it.Coluna == 9 && it.Linha <= 22 && it.Texto.find('c') != std::string::npos) impresso += it.Texto;
  // An exact count also catches a slice printed twice across the page break. "FIM" is found
  // because the last slice still begins with eighteen "c".
  EXPECT_EQ(static_cast<int>(std::count(impresso.begin(), impresso.end(), 'c')), 1400) << "nothing lost";
  EXPECT_NE(impresso.find("FIM"), std::string::npos);
  EXPECT_EQ(Paginas(), 2u);
  EXPECT_EQ(Linhas(2, kX).back(), 22);
}

}  // namespace
}  // namespace printing_test

namespace printing_test {
namespace {

TEST_F(Ruvendal, EmptyReports) {
  // No order listed (Ruvendal) or none selected (north plant); the Solvaro report without rows.
  using Edicao = void (*)(TF_CertificadoInspecao*&);
  struct Case {
    const char* nome;
    Edicao edicao;
    V fatias;
  } cases[] = {
      {"Solvaro", &U_Impressao_Certificado_Sanitario_Solvaro::ImprimeCertificado, {"1:11:9", "1:12:9"}},
      {"north plant",
       &U_Impressao_Certificado_Sanitario_SolvaroNorte::ImprimeCertificado,
       {"1:11:9", "1:12:9"}},
      {"Ruvendal", &U_Impressao_Certificado_Sanitario_Ruvendal::ImprimeCertificado, {}},
  };
  const std::string memo = std::string(252, 'm') + "n";  // 253 characters: three slices
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nome);
    form->RDprint2->Abrir();
    // The north-plant edition writes its own SQL into this query, so each case closes it and loads
    // the empty report again.
    form->Q_Relatorio->Close();
    Relatorio({});
    form->Memo1->SetText(memo);
    form->DBGrid2->SelectedRows().Clear();
    c.edicao(form);
    EXPECT_EQ(Onde("m"), c.fatias);
    EXPECT_EQ(Em(1, 13, 9), c.fatias.empty() ? V{} : V{"n"});
    EXPECT_TRUE(Onde("*").empty()) << "no closing line";
    // Even without goods a page and its trailer are printed, with totals of zero.
    EXPECT_EQ(Em(1, 24, 76), V{"          0,000"});
    EXPECT_EQ(Paginas(), 1u);
  }
}

}  // namespace
}  // namespace printing_test
