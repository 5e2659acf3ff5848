// The second-printer transit guides: Solvaro (its own report query, the observation block
// on the last body lines), the north plant (the host's rows, Memo1 rewritten and widened)
// and Ruvendal (the grouped report, a document per invoice, memo slices by position).
#include "printing/Rotinas.h"
#include "printing/U_Impressao_Guia_Transito_Ruvendal.h"
#include "printing/U_Impressao_Guia_Transito_Solvaro.h"
#include "printing/U_Impressao_Guia_Transito_SolvaroNorte.h"
#include "printing_fixture.h"

namespace printing_test {
namespace {

using V = std::vector<std::string>;
// The closing line of 74 asterisks is a prefix of the 126 that open Solvaro's observation block,
// so a search by prefix finds both. Exato exists to tell them apart.
const std::string k126(126, '*');
const std::string k74(74, '*');
const std::string kX(126, 'X');

// The data behind the guides: one company, one customer, one load and forty products, to which
// Nota adds invoices. Solvaro and Ruvendal read these tables through their own queries; the north
// plant's tests derive from this class for its page readers but supply their rows directly.
class Guias : public PrintingFixture {
 public:
  void SetUp() override {
    PrintingFixture::SetUp();
    AbreConsultas();
    form->RDprint2->TamanhoQteColunas.Design(136);
    form->edSerie->SetText("1");
    form->edVias->SetValue(3);
    form->AdrockDateTimeEdit3->SetTime(0);
    Sql("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CIDADE, UF, SIF) VALUES (1, 'Matriz', "
        "'Cuiabá', 'MT', 4321)");
    Sql("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CIDADE, UF) VALUES (10, 'Cliente A', "
        "'Recife', 'PE')");
    Sql("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, PLACA_VEICULO, NUMERO_LACRE) VALUES (100, "
        "'ABC1234', 'L-9')");
    // The product code is padded to two digits because the Solvaro query sorts by it as text: P02
    // comes before P10, while P2 would come after it. Product n therefore prints as the n-th row,
    // which the line numbers expected below rely on. An invoice can have at most these forty
    // items.
    for (int p = 1; p <= 40; ++p)
      Sql("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO_FATURAMENTO) VALUES "
          "(" +
          std::to_string(p) + ", 'P" + (p < 10 ? "0" : "") + std::to_string(p) + "', 'PRODUTO " +
          std::to_string(p) + "')");
  }
  // An invoice of its own order on load 100, one item of each of the first n products.
  void Nota(int nota, int produtos) {
    // The same number serves as invoice, its sequence and its order, so Seleciona({5001}) chooses
    // the order of invoice 5001. Calling this twice with one number needs the old rows deleted
    // first.
    const std::string n = std::to_string(nota);
    Sql("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO) VALUES (" + n +
        ", 1, 100)");
    Sql("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA, CODIGO_EMPRESA, "
        "CODIGO_CLIENTE, "
        "SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO, SITUACAO) VALUES (" +
        n + ", " + n + ", 1, 10, " + n + ", 100, 'G')");
    // Quantity 1 and weight 10 for each item, so a page's totals tell how many rows it counted:
    // 120,000 and 12,00 mean twelve.
    for (int p = 1; p <= produtos; ++p)
      Sql("INSERT INTO KORVA_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PRODUTO, QUANTIDADE, "
          "PESO) VALUES (" +
          n + ", " + std::to_string(p) + ", 1, 10)");
    // Key 0 lists what is to be printed. Solvaro reads it as it stands; Ruvendal builds it again
    // from the grid.
    Sql("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, " + n + ")");
  }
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
  // Narrows Onde's prefix matches to texts that are equal as a whole. A cell that holds a second
  // text is left out too, because Em must return exactly this one.
  std::vector<std::string> Exato(const std::string& texto) const {
    std::vector<std::string> out;
    for (const std::string& w : Onde(texto)) {
      // Takes "page:line:column" apart again. stoi stops at the first colon, so for "3:18:5" the
      // whole string gives 3, the part after the first colon 18 and the part after the last one 5.
      const int p = std::stoi(w), l = std::stoi(w.substr(w.find(':') + 1)),
                c = std::stoi(w.substr(w.rfind(':') + 1));
      if (Em(p, l, c) == V{texto}) out.push_back(w);
    }
    return out;
  }
  V Em(int pagina, int linha, int coluna) const {
    V out;
    for (const TRDprintItem& it : form->RDprint2->Paginas().at(static_cast<size_t>(pagina - 1)).Itens)
      if (it.Linha == linha && it.Coluna == coluna) out.push_back(it.Texto);
    return out;
  }
  size_t Paginas() const { return form->RDprint2->Paginas().size(); }
  // Lines of page p holding a text at column c, within the body lines.
  std::vector<int> Linhas(int pagina, int coluna, int ate) const {
    // The same column is used below the body as well, so `ate` keeps the trailer out. A line comes
    // twice if two texts stand in that column, as "OBS:" and the memo text do on the north plant's
    // guide.
    std::vector<int> out;
    for (const TRDprintItem& it : form->RDprint2->Paginas().at(static_cast<size_t>(pagina - 1)).Itens)
      if (it.Coluna == coluna && it.Linha <= ate) out.push_back(it.Linha);
    return out;
  }
  // Both ends are included: De(23, 26) is 23, 24, 25, 26. With the last below the first it is
  // empty.
  static std::vector<int> De(int primeira, int ultima) {
    std::vector<int> out;
    for (int l = primeira; l <= ultima; ++l) out.push_back(l);
    return out;
  }
};

// ---- Solvaro ----

TEST_F(Guias, SolvaroQueryIsOneLineAndRuns) {
  // Length, start and end are fixed so that a change to the query text is noticed even when it
  // still runs. Having no line break is what makes it a single entry in SQL(), checked after the
  // print.
  const std::string q = U_Impressao_Guia_Transito_Solvaro::ConsultaGuia();
  EXPECT_EQ(Length(q), 4361);
  EXPECT_EQ(q.find('\n'), std::string::npos);
  EXPECT_EQ(q.rfind("SELECT TMP.*      , DECODE(NOTA_INI, NOTA_FIM,", 0), 0u);
  EXPECT_EQ(q.substr(q.size() - 40), "           ) TMP ORDER BY CODIGO_PRODUTO");
  // Product 1 is on both invoices and product 2 on the first alone, three items in total, which is
  // the QUANTIDADE_TOTAL expected. 5002 does not exist: the range names the lowest and the highest
  // number.
  Nota(5001, 2);
  Nota(5003, 1);
  Sql("INSERT INTO KORVA_VEN.COMPOSICAO_CERTIFICADO (SEQUENCIAL_PRODUTO, DESCRICAO, QUANTIDADE, PERCENTUAL) "
      "VALUES (2, 'COMPOSTO', 3, 50)");
  form->RDprint2->Abrir();
  U_Impressao_Guia_Transito_Solvaro::ImprimeGuia(form);
  TQuery* r = form->Q_Relatorio;
  ASSERT_EQ(r->SQL()->Count(), 1);
  EXPECT_EQ((*r->SQL())[0], q);
  // The print leaves the query open at its end, so the checks can go back to the first row and
  // read what the edition saw.
  EXPECT_TRUE(r->Eof());
  r->First();
  // One row a product and order: the range of invoices on every row.
  EXPECT_EQ(r->FieldByName("DESCRICAO")->AsString(), "PRODUTO 1");
  EXPECT_EQ(r->FieldByName("NOTAS")->AsString(), "5001 a 5003");
  EXPECT_EQ(r->FieldByName("QUANTIDADE_TOTAL")->AsInteger(), 3);
  EXPECT_EQ(r->FieldByName("PONTO_EMBARQUE")->AsString(), "Cuiabá - MT");
  EXPECT_EQ(r->FieldByName("SIF")->AsString(), "4321");
  r->Last();
  // Product 2 appears under its composition: the description COMPOSTO, quantity 3, and half of the
  // item's weight, 10 * 50 / 100 = 5.
  EXPECT_EQ(r->FieldByName("DESCRICAO")->AsString(), "COMPOSTO");
  EXPECT_DOUBLE_EQ(r->FieldByName("QUANTIDADE")->AsFloat(), 3);
  EXPECT_DOUBLE_EQ(r->FieldByName("PESO")->AsFloat(), 5);
  EXPECT_EQ(Em(1, 27, 18), V{"5001 a 5003"});
}

TEST_F(Guias, SolvaroWalkObservationAndClosingLine) {
  struct Case {
    const char* nome;
    int linhas;
    std::string memo;
    V ultima;     // where the last row prints
    V fecho;      // the closing line
    V asterisco;  // the block's first line
    V obs;        // its "Obs:" line
    size_t paginas;
  } cases[] = {
      {"15 rows, no memo", 15, "", {"1:26:5"}, {}, {}, {}, 1},
      {"16 rows, no memo", 16, "", {"2:12:5"}, {"2:13:5"}, {}, {}, 2},
      {"12 rows and one character", 12, "a", {"1:23:5"}, {}, {}, {}, 1},
      {"13 rows and one character", 13, "a", {"1:24:5"}, {}, {"1:25:5"}, {"1:26:5"}, 1},
      // 126 '*', "Obs:" and 200 characters: three lines on 24 to 26 of each page whose goods reach 12.
      {"30 rows and three lines",
       30,
       std::string(200, 'o'),
       {"3:17:5"},
       {},
       {"1:24:5", "2:24:5", "3:18:5"},
       {"1:25:5", "2:25:5", "3:19:5"},
       3},
      // 253 characters: the last is left, line 26 goes to the 13th row.
      {"13 rows, one past a line", 13, std::string(123, 'p'), {"1:26:5"}, {}, {"1:24:5"}, {"1:25:5"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nome);
    // Each case uses invoice 5001 again, so the key, invoice, items and order of the case before
    // go first. Items left behind would add to the new ones and shift the rows.
    Sql("DELETE FROM KORVA.CLAUSULA_IN");
    Sql("DELETE FROM KORVA_MAT.NOTA_SAIDA");
    Sql("DELETE FROM KORVA_VEN.ITEM_SAIDA_PRODUTO");
    Sql("DELETE FROM KORVA_VEN.PEDIDO");
    Nota(5001, c.linhas);
    form->RDprint2->Abrir();
    form->Memo1->SetText(c.memo);
    U_Impressao_Guia_Transito_Solvaro::ImprimeGuia(form);
    EXPECT_EQ(Onde("PRODUTO " + std::to_string(c.linhas)), c.ultima);
    // Exact match, because the block's first line also begins with 74 asterisks.
    EXPECT_EQ(Exato(k74), c.fecho);
    EXPECT_EQ(Onde(k126), c.asterisco);
    EXPECT_EQ(Onde("Obs:"), c.obs);
    EXPECT_EQ(Paginas(), c.paginas);
    EXPECT_EQ(Onde("CARIMBO OFICIAL").size(), c.paginas) << "one trailer a page";
    EXPECT_TRUE(Onde("CONTINUA").empty());
    EXPECT_EQ(form->Memo1->Text(), c.memo) << "the memo is left alone";
  }
  // The last case's block: "Obs:" and 122 characters, the 123rd left out.
  EXPECT_EQ(Em(1, 25, 5), V{"Obs:" + std::string(122, 'p')});
  // 30 rows: the last page's free lines after the block are "X" lines.
  Sql("DELETE FROM KORVA.CLAUSULA_IN");
  // The same thirty rows as in the table, printed again because the pages at hand are those of the
  // last case.
  Sql("DELETE FROM KORVA_MAT.NOTA_SAIDA");
  Sql("DELETE FROM KORVA_VEN.ITEM_SAIDA_PRODUTO");
  Sql("DELETE FROM KORVA_VEN.PEDIDO");
  Nota(5001, 30);
  form->RDprint2->Abrir();
  form->Memo1->SetText(std::string(200, 'o'));
  U_Impressao_Guia_Transito_Solvaro::ImprimeGuia(form);
  // After "Obs:" and 122 characters on the second line, 200 - 122 = 78 remain for the third, and
  // 48 "X" fill it to 126.
  EXPECT_EQ(Em(1, 26, 5), V{std::string(78, 'o') + std::string(48, 'X')});
  EXPECT_EQ(Em(3, 20, 5), V{std::string(78, 'o') + std::string(48, 'X')});
  for (int l = 21; l <= 26; ++l) EXPECT_EQ(Em(3, l, 5), V{kX}) << l;
  // The three-line block leaves twelve rows on a full page, so 30 rows split into 12, 12 and 6:
  // 120,000 on page 1 and 60,000 on page 3.
  EXPECT_EQ(Em(1, 27, 76), V{"        120,000"}) << "the page's own totals";
  EXPECT_EQ(Em(1, 27, 96), V{"    12,00"});
  EXPECT_EQ(Em(3, 27, 76), V{"         60,000"});
}

TEST_F(Guias, SolvaroTrailerWithoutRowsAndItsParties) {
  form->RDprint2->Abrir();
  form->Memo1->SetText("ab");
  form->AdrockDateTimeEdit3->SetTime(0);
  form->edVias->SetValue(0);
  U_Impressao_Guia_Transito_Solvaro::ImprimeGuia(form);
  // The comparison is with the exact list, so no line of the body is empty and none is printed
  // twice.
  EXPECT_EQ(Linhas(1, 5, 26), De(12, 26)) << "the block and X lines fill the body";
  EXPECT_EQ(Em(1, 12, 5), V{k126});
  // Four characters of label and two of memo leave 120 to fill.
  EXPECT_EQ(Em(1, 13, 5), V{"Obs:ab" + std::string(120, 'X')});
  EXPECT_EQ(Em(1, 26, 5), V{kX});
  EXPECT_EQ(Em(1, 32, 35), V{"S.I.F "});
  EXPECT_EQ(Em(1, 35, 84), V{" / S.I.F "});
  EXPECT_EQ(Em(1, 35, 35), V{"00:00:00"});
  EXPECT_EQ(Em(1, 27, 76), V{"          0,000"});
  EXPECT_EQ(Em(1, 27, 96), V{"     0,00"});
  EXPECT_TRUE(Em(1, 37, 74).empty()) << "no copies at 0";
  EXPECT_EQ(Em(1, 39, 98), V{"05"});
  EXPECT_EQ(Em(1, 39, 128), V{"2026"});
  // One row of a Boravesca sender: company 3's name and the Solvaro plant, whatever the edits hold.
  Sql("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (3, 'EMPRESA TRES')");
  // Renaming company 1, the sender of the load's invoices, is what brings in the Boravesca rule;
  // the typed sender and shipper set below must then be passed over.
  Sql("UPDATE KORVA_FIS.EMPRESA SET RAZAO_SOCIAL = 'BORAVESCA' WHERE CODIGO_EMPRESA = 1");
  Nota(5001, 1);
  form->edit_remetente->SetText("REMETENTE DIGITADO");
  form->edit_embarcador->SetText("EMBARCADOR DIGITADO");
  form->edit_consignatario->SetText(" CONSIGNATARIO ");
  // A date other than today's, so that 02 and Janeiro can come only from this edit.
  form->edit_data_emissao->SetDate(EncodeDate(2026, 1, 2));
  form->edVias->SetValue(2);
  form->Memo1->SetText("");
  form->RDprint2->Abrir();
  U_Impressao_Guia_Transito_Solvaro::ImprimeGuia(form);
  EXPECT_EQ(Em(1, 29, 84), V{"EMPRESA TRES"});
  EXPECT_EQ(Em(1, 32, 86), V{"FRIGORIFICO SOLVARO LTDA"});
  EXPECT_EQ(Em(1, 31, 84), V{" CONSIGNATARIO "}) << "the edit as typed";
  EXPECT_EQ(Em(1, 29, 28), V{"Cuiabá - MT"});
  EXPECT_EQ(Em(1, 32, 35), V{"S.I.F 4321"});
  EXPECT_EQ(Em(1, 34, 33), V{" PLACA: ABC1234"});
  EXPECT_EQ(Em(1, 34, 84), V{"Recife - PE"});
  EXPECT_EQ(Em(1, 35, 84), V{"L-9 / S.I.F 4321"});
  EXPECT_EQ(Em(1, 37, 74), V{"02"});
  EXPECT_EQ(Em(1, 39, 72), V{"Cuiabá"});
  EXPECT_EQ(Em(1, 39, 98), V{"02"}) << "the issue date";
  EXPECT_EQ(Em(1, 39, 110), V{"Janeiro"});
  EXPECT_EQ(Em(1, 13, 5), V{k74}) << "an empty memo: the closing line";
  // Not Boravesca: the filled edits; ticked: the breakdown edits, also when empty; Diversos.
  Sql("UPDATE KORVA_FIS.EMPRESA SET RAZAO_SOCIAL = 'Matriz' WHERE CODIGO_EMPRESA = 1");
  form->RDprint2->Abrir();
  U_Impressao_Guia_Transito_Solvaro::ImprimeGuia(form);
  EXPECT_EQ(Em(1, 29, 84), V{"REMETENTE DIGITADO"});
  EXPECT_EQ(Em(1, 32, 86), V{"EMBARCADOR DIGITADO"});
  // From here the four trailer items come from the breakdown edits. Two of them are filled and two
  // left empty, and the empty ones blank their cells rather than falling back to the query.
  form->CheckBox2->SetChecked(true);
  form->edtRemetente->SetText("TRANSFERENCIA");
  form->edtEstabelecimentoOrigem->SetText("ORIGEM DIGITADA");
  form->Diversos = true;
  form->DiversosVerificado = true;
  form->RDprint2->Abrir();
  U_Impressao_Guia_Transito_Solvaro::ImprimeGuia(form);
  EXPECT_EQ(Em(1, 29, 84), V{"TRANSFERENCIA"});
  EXPECT_TRUE(Em(1, 29, 28).empty()) << "the empty breakdown edits";
  EXPECT_TRUE(Em(1, 32, 86).empty());
  EXPECT_EQ(Em(1, 32, 35), V{"ORIGEM DIGITADA"});
  EXPECT_EQ(Em(1, 31, 84), V{"DIVERSOS"});
  EXPECT_EQ(Em(1, 34, 86), V{"DIVERSOS"});
  // DIVERSOS goes two columns further right than a destination, so both cells are checked.
  EXPECT_TRUE(Em(1, 34, 84).empty());
}

// ---- North plant ----

class Norte : public Guias {
 public:
  // The host's rows: n products, the plant's establishment on each.
  void Rows(int n, const std::string& memo, const std::string& estabelecimento = "EST 77") {
    // Unlike its namesake in the billing-date tests, this Rows also prints. Sender, consignee and
    // shipper carry the row number, which lets a test see from which row a trailer item was taken.
    std::string sql;
    for (int i = 1; i <= n; ++i)
      sql +=
          (i > 1 ? " UNION ALL " : "") + std::string("SELECT ") + std::to_string(i) + " ORDEM, 'CORTE " +
          std::to_string(i) + "' DESCRICAO, 10 PESO, 2 QUANTIDADE, 'CX' NATUREZA_VOLUME, '700' NOTAS, 'REM " +
          std::to_string(i) + "' REMETENTE, 'CONSIG " + std::to_string(i) + "' CONSIGNATARIO, " +
          Literal(estabelecimento) + " ESTABELECIMENTO_ORIGEM, 'EMB " + std::to_string(i) +
          "' EMBARCADOR, 'RODOVIARIO' MEIO_TRANSPORTE, 'Recife - PE' DESTINO, 'L-9' NUMERO_LACRE, '4321' SIF "
          "FROM DUAL";
    // An empty loop would leave no SELECT at all, so a row with the same columns is written and
    // filtered out by WHERE 1 = 0.
    if (n == 0)
      sql =
          "SELECT 0 ORDEM, 'x' DESCRICAO, 0 PESO, 0 QUANTIDADE, 'x' NATUREZA_VOLUME, 'x' NOTAS, 'x' "
          "REMETENTE, "
          "'x' CONSIGNATARIO, 'x' ESTABELECIMENTO_ORIGEM, 'x' EMBARCADOR, 'x' MEIO_TRANSPORTE, 'x' DESTINO, "
          "'x' "
          "NUMERO_LACRE, 'x' SIF FROM DUAL WHERE 1 = 0";
    form->Q_Relatorio->Close();
    form->Q_Relatorio->SQL()->SetText("SELECT * FROM (" + sql + ") ORDER BY ORDEM");
    form->Q_Relatorio->Open();
    // Set before each print, because the edition replaces Memo1's text with the memo plus its
    // filler and does not put it back.
    form->Memo1->SetText(memo);
    form->RDprint2->Abrir();
    U_Impressao_Guia_Transito_SolvaroNorte::ImprimeGuia(form);
  }
  // What a memo line prints as: a blank and the line widened to 74.
  static std::string Larga(const std::string& linha) { return " " + JustificaTexto(linha, 74); }
};

TEST_F(Norte, ClosingLineMemoRewrittenAndWidened) {
  struct Case {
    const char* nome;
    int linhas;
    std::string memo;
    V fecho;
    V obs;
    size_t paginas;
  } cases[] = {
      {"no rows, empty memo", 0, "", {}, {"1:11:9"}, 1},
      {"3 rows and a memo", 3, "MANTER REFRIGERADO", {"1:14:9"}, {"1:15:9"}, 1},
      {"12 rows and a memo", 12, "MANTER REFRIGERADO", {}, {"2:11:9"}, 2},
      {"12 rows, empty memo", 12, "", {}, {"2:11:9"}, 2},
      {"8 rows: the memo crosses a page", 8, "", {"1:19:9"}, {"1:20:9", "2:11:9"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nome);
    Rows(c.linhas, c.memo);
    EXPECT_EQ(Exato(k74), c.fecho);
    EXPECT_EQ(Onde("OBS:"), c.obs);
    EXPECT_EQ(Paginas(), c.paginas);
    EXPECT_EQ(Onde("700").size(), c.linhas == 0 ? 0u : c.paginas) << "one trailer a page";
    // Memo1 holds the trimmed memo and the run, cut to its first 8 shown lines.
    const TStringList& ls = form->Memo1->Lines();
    // An assertion that stops the test, since the loop at the end indexes these eight lines.
    ASSERT_EQ(ls.Count(), 8);
    EXPECT_EQ(form->Memo1->Text().rfind(Trim(c.memo) + " X X", 0), 0u);
    // Product rows, the closing line, "OBS:" and the memo all print at column 9. The memo lines
    // are recognised by the blank they start with.
    V impresso;
    for (size_t p = 0; p < Paginas(); ++p)
      for (const TRDprintItem& it : form->RDprint2->Paginas()[p].Itens)
        if (it.Coluna == 9 && it.Linha <= 22 && it.Texto.rfind(" ", 0) == 0) impresso.push_back(it.Texto);
    ASSERT_EQ(impresso.size(), 8u);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(impresso[static_cast<size_t>(i)], Larga(ls[i])) << i;
  }
  EXPECT_EQ(Larga("X X X").size(), 75u);
  // 8 rows: lines 20 to 22 on the first page, the rest from 11 with "OBS:" again.
  EXPECT_EQ(Linhas(1, 9, 22), (std::vector<int>{11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 20, 21, 22}));
  EXPECT_EQ(Linhas(2, 9, 22), (std::vector<int>{11, 11, 12, 13, 14, 15}));
}

// The memo breaks its lines at the last blank that fits and keeps that blank at the end of
// the line, so the lines of " X" are 65 characters (the first) and 64 (the others) long; the
// widening to 74 then doubles the first 9 and the first 10 blanks of each.
TEST_F(Norte, FillerLinesAsTheMemoShowsThemWidened) {
  // Repeats a piece of text, so the expected lines can be written as counts of single and double
  // blanks. The first line of the empty memo is 1 + 2 + 8 * 3 + 24 * 2 = 75 characters.
  auto times = [](const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  struct Case {
    const char* nome;
    std::string memo;
    std::string primeira, segunda;  // the first two memo lines as printed
    std::string texto;              // Memo1 after the print
  } cases[] = {
      {"empty memo", "", " " + times("  ", 1) + times("X  ", 8) + times("X ", 24),
       " " + times("X  ", 10) + times("X ", 22), times(" X", 256) + " "},
      {"a memo of two words", "  MANTER REFRIGERADO ",
       " MANTER  REFRIGERADO  " + times("X  ", 7) + times("X ", 16), " " + times("X  ", 10) + times("X ", 22),
       "MANTER REFRIGERADO" + times(" X", 23) + " " + times("X ", 32 * 7)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nome);
    Rows(0, c.memo);
    // Checks the table's own arithmetic first, so that a miscounted expectation is not taken for a
    // wrong print.
    ASSERT_EQ(c.primeira.size(), 75u);
    EXPECT_EQ(Em(1, 11, 9), (V{"OBS:", c.primeira}));
    EXPECT_EQ(Em(1, 12, 9), V{c.segunda});
    EXPECT_EQ(form->Memo1->Lines().Count(), 8);
    // Eight lines are 65 + 7 * 64 = 513 characters, the same as 256 times " X" and the last blank.
    EXPECT_EQ(form->Memo1->Text(), c.texto);
  }
}

TEST_F(Norte, TrailerOfTheRowAtHand) {
  // One row more than a body. The trailer of page 1 is printed once the query has moved on to row
  // 13, so the sender and shipper are that row's, while the consignee was kept from the first.
  Rows(13, "");
  // Between rows: the 13th row's sender and shipper, the establishment at 24.
  EXPECT_EQ(Em(1, 26, 86), V{"REM 13"});
  EXPECT_EQ(Em(1, 28, 86), V{"EMB 13"});
  EXPECT_EQ(Em(1, 27, 86), V{"CONSIG 1"}) << "the first row's consignee";
  EXPECT_EQ(Em(1, 28, 24), V{"EST 77"});
  EXPECT_TRUE(Em(1, 28, 30).empty());
  // The totals still belong to the twelve rows above: 12 * 10 and 12 * 2.
  EXPECT_EQ(Em(1, 24, 76), V{"        120,000"});
  EXPECT_EQ(Em(1, 24, 96), V{"     24,00"});
  EXPECT_EQ(Em(1, 30, 86), V{"L-9 / S.I.F 4321"});
  EXPECT_EQ(Em(1, 30, 30), V{"00:00:00"});
  EXPECT_EQ(Em(1, 31, 61), V{"03"});
  EXPECT_EQ(Em(1, 34, 78), V{"05"});
  EXPECT_EQ(Em(1, 34, 88), V{"Março"});
  EXPECT_EQ(Em(1, 34, 128), V{"26"});
  // After the walk: at 30; an empty establishment prints nothing.
  EXPECT_EQ(Em(2, 28, 30), V{"EST 77"});
  // Page 2 counts row 13 alone, so the totals start again after each trailer.
  EXPECT_EQ(Em(2, 24, 96), V{"      2,00"});
  Rows(2, "", "");
  EXPECT_TRUE(Em(1, 28, 30).empty());
  // Zero copies print as 00 here, where Solvaro leaves the cell empty.
  form->edVias->SetValue(0);
  form->Diversos = true;
  Rows(2, "");
  EXPECT_EQ(Em(1, 31, 61), V{"00"}) << "copies always";
  EXPECT_EQ(Em(1, 27, 86), V{"DIVERSOS"});
  EXPECT_EQ(Em(1, 29, 86), V{"DIVERSOS"});
}

// ---- Ruvendal ----

class RuvendalGuia : public Guias {
 public:
  // The memo is set for each print because the edition leaves its own filled text in Memo1.
  void Imprime(const std::string& memo) {
    form->RDprint2->Abrir();
    form->Memo1->SetText(memo);
    U_Impressao_Guia_Transito_Ruvendal::ImprimeGuia(form);
  }
  void Seleciona(const std::vector<int>& pedidos) {
    // Replaces the order list and marks all its rows in the grid. With no orders the query still
    // returns one, which the loop then leaves unmarked, so the grid has a row but no selection.
    std::string sql;
    for (int p : pedidos)
      sql += (sql.empty() ? "" : " UNION ALL ") + std::string("SELECT ") + std::to_string(p) +
             " SEQUENCIAL_PEDIDO FROM DUAL";
    form->Q_Pedidos->Close();
    form->Q_Pedidos->SQL()->SetText(sql.empty() ? "SELECT 1 SEQUENCIAL_PEDIDO FROM DUAL" : sql);
    form->Q_Pedidos->Open();
    // Marks from an earlier call would otherwise count as selected in the new list.
    form->DBGrid2->SelectedRows().Clear();
    // The grid marks the row its query stands on, so the query is walked and each row marked in
    // turn, then sent back to the first.
    for (; !form->Q_Pedidos->Eof() && !sql.empty(); form->Q_Pedidos->Next())
      form->DBGrid2->SelectedRows().SetCurrentRowSelected(true);
    form->Q_Pedidos->First();
  }
  // Reads key 0 with a query of its own, leaving the form's queries where they are. A blank
  // follows each number, hence "5001 5002 ", and an empty key gives an empty text.
  std::string Chave0() {
    TQuery q(nullptr);
    q.SetDatabaseName("Data_Base");
    q.SQL()->SetText("SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 0 ORDER BY 1");
    q.Open();
    std::string out;
    for (; !q.Eof(); q.Next()) out += q.FieldByName("NUMERO")->AsString() + " ";
    return out;
  }
};

TEST_F(RuvendalGuia, InvoicesPagesAndTheirTrailers) {
  Nota(5001, 17);
  Nota(5002, 2);
  // Nota has already listed both invoices under key 0. They are removed and a stray 999 put in, so
  // the expected key proves that the edition cleared it and filled it from the selection.
  Sql("DELETE FROM KORVA.CLAUSULA_IN");
  Sql("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, 999)");
  Seleciona({5001, 5002});
  Imprime("");
  EXPECT_EQ(Chave0(), "5001 5002 ") << "key 0 rebuilt from the grid";
  // 5001: 15 rows, the page trailer, 2 rows and its invoice trailer; 5002 on a page of its own.
  EXPECT_EQ(Paginas(), 3u);
  EXPECT_EQ(Onde("PRODUTO 15"), V{"1:26:5"});
  EXPECT_EQ(Onde("PRODUTO 17"), V{"2:13:5"});
  EXPECT_EQ(Em(1, 27, 18), V{"5001"}) << "page trailer";
  EXPECT_EQ(Em(1, 27, 76), V{"        150,000"});
  EXPECT_EQ(Em(1, 27, 96), V{"    15,00"});
  EXPECT_TRUE(Em(1, 24, 22).empty());
  EXPECT_EQ(Em(2, 24, 22), V{"5001"}) << "invoice trailer, the finished invoice";
  // Two rows of 10 kg: the invoice trailer counts its own page, not the 170 kg of the whole
  // invoice. It also stands on other lines than the page trailer, 24 rather than 27 for the
  // invoice number.
  EXPECT_EQ(Em(2, 24, 76), V{"         20,000"});
  EXPECT_EQ(Em(2, 24, 97), V{"      2,00"});
  EXPECT_EQ(Em(2, 26, 86), V{"Matriz"});
  EXPECT_EQ(Em(2, 27, 86), V{"Cliente A"});
  EXPECT_EQ(Em(2, 29, 29), V{" PLACA: ABC1234"});
  EXPECT_EQ(Em(2, 30, 86), V{"L-9"});
  EXPECT_EQ(Em(2, 34, 76), V{"05"});
  EXPECT_EQ(Em(2, 34, 126), V{"26"});
  EXPECT_TRUE(Em(2, 14, 5).empty()) << "no closing line before an invoice change";
  EXPECT_EQ(Onde("PRODUTO 2"), (V{"1:13:5", "3:13:5"}));
  EXPECT_EQ(Em(3, 14, 5), V{k74});
  EXPECT_EQ(Em(3, 27, 18), V{"5002"});
  EXPECT_EQ(Em(3, 29, 28), V{"Cuiabá - MT"});
  EXPECT_EQ(Em(3, 29, 84), V{"Matriz"});
  EXPECT_EQ(Em(3, 32, 35), V{"S.I.F "}) << "the grouped query's SIF is the product's";
  EXPECT_EQ(Em(3, 37, 74), V{"03"});
  EXPECT_EQ(Em(3, 39, 128), V{"2026"});
  EXPECT_TRUE(Onde("OBS:").empty()) << "an empty memo";
  EXPECT_EQ(form->Memo1->Text(), "");
  EXPECT_TRUE(Onde("CONTINUA").empty());
}

// Ten lines kept as the memo shows them, each broken blank kept at its line's end: the first
// line runs to the blank at character 65, the other nine hold 64 characters.
TEST_F(RuvendalGuia, MemoKeepsItsFirstTenLinesWithTheirBlanks) {
  Nota(5001, 1);
  Seleciona({5001});
  Imprime("nota");
  // The first line is "nota", 30 times " X" and a blank, 4 + 60 + 1 = 65 characters; each of the
  // other nine adds 32 pairs. The blank appended in the check is the one that ends the last line.
  std::string x;
  for (int i = 0; i < 30 + 32 * 9; ++i) x += " X";
  EXPECT_EQ(form->Memo1->Text(), "nota" + x + " ");
  EXPECT_EQ(form->Memo1->Text().size(), 65u + 9 * 64);
  EXPECT_EQ(form->Memo1->Lines().Count(), 10);
}

TEST_F(RuvendalGuia, MemoSlicesByPosition) {
  Nota(5001, 10);
  Seleciona({5001});
  // The outer blanks must be trimmed away before the slices are counted, or the positions below
  // would move by two.
  const std::string memo = "  " + std::string(70, 'a') + " " + std::string(70, 'b') + "  ";
  Imprime(memo);
  // Rows on 12 to 21, the closing line on 22, memo lines on 23 to 26 and 12 to 17 of page 2.
  EXPECT_EQ(Em(1, 22, 5), V{k74});
  EXPECT_EQ(Onde("OBS:"), (V{"1:23:5", "2:12:5"}));
  const std::string texto = form->Memo1->Text();
  EXPECT_EQ(form->Memo1->Lines().Count(), 10);
  EXPECT_EQ(texto.rfind(Trim(memo) + " X X", 0), 0u);
  EXPECT_EQ(Linhas(1, 9, 26), De(23, 26));
  EXPECT_EQ(Linhas(2, 9, 26), std::vector<int>{12});
  // Slice k starts at character 1 + 126 * k, so the four on page 1 cover 1 to 504 and the one on
  // page 2 covers 505 to 630. Each is trimmed when printed.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(Em(1, 23 + k, 9), V{Trim(Copy(texto, 1 + 126 * k, 126))}) << k;
  EXPECT_EQ(Em(2, 12, 9), V{Trim(Copy(texto, 1 + 126 * 4, 126))});
  // The cut ignores words and the memo's own lines: 70 + 1 + 55 = 126, and the other 15 "b" begin
  // the next slice.
  EXPECT_EQ(Em(1, 23, 9), V{std::string(70, 'a') + " " + std::string(55, 'b')});
  EXPECT_EQ(Paginas(), 2u);
  EXPECT_EQ(Em(2, 27, 18), V{"5001"});
  EXPECT_EQ(Em(2, 27, 76), V{"          0,000"}) << "the memo's page holds no goods";
  // No order selected: no rows, the memo from line 12, one page trailer.
  Seleciona({});
  // Invoice 5001 is still in the tables, but with nothing selected key 0 ends up empty and no
  // goods are printed. Without goods there is no closing line either, and the memo starts on the
  // first body line.
  Imprime("nota");
  EXPECT_EQ(Chave0(), "");
  EXPECT_EQ(Onde("OBS:"), V{"1:12:5"});
  EXPECT_EQ(Linhas(1, 9, 26), De(12, 16));
  EXPECT_TRUE(Exato(k74).empty());
  EXPECT_EQ(Em(1, 32, 35), V{"S.I.F "});
  EXPECT_EQ(Paginas(), 1u);
}

}  // namespace
}  // namespace printing_test
