// The billing-date editions: the Ambrela certificate (RDprint1) and the Morvelia and
// Pelgrano transit guides (RDprint2), dated by the company's billing date.
#include <algorithm>

#include "printing/Rotinas.h"
#include "printing/U_Impressao_Certificado_Sanitario_Ambrela.h"
#include "printing/U_Impressao_Guia_Transito_Morvelia.h"
#include "printing/U_Impressao_Guia_Transito_Pelgrano.h"
#include "printing_fixture.h"

namespace printing_test {
namespace {

using V = std::vector<std::string>;

// The value picks the printer, and the tests choose cells with ternaries on it. P sends everything
// except Ambrela to RDprint2, and the later ternaries take whatever is left over as Pelgrano, so a
// fourth edition would be read at the wrong cells until they are extended.
enum Edicao { Ambrela, Morvelia, Pelgrano };

// A test fills the host's queries and edits, calls Imprime, then reads the pages back as data:
// Onde tells where a text went, Em what stands in a cell, Chamadas and Ajustes what the printer
// logged. A moved item therefore shows up as another line or column.
class Faturamento : public PrintingFixture {
 public:
  // The base SetUp comes first because the rest works on form. What is set here is the starting
  // point of the tests, with three copies and a zero time; those that look at the hour set 14:05
  // themselves.
  void SetUp() override {
    PrintingFixture::SetUp();
    AbreConsultas();
    // 140 columns leave room for the rightmost cell looked up, Morvelia's year at column 127.
    // Ambrela sets its own 94 while printing.
    form->RDprint2->TamanhoQteColunas.Design(140);
    form->RDprint1->TamanhoQteColunas.Design(140);
    form->edSerie->SetText("1");
    form->edVias->SetValue(3);
    form->AdrockDateTimeEdit3->SetTime(0);
    // Company 7 bills on 04/03/2026; company 9 has no invoice, so its billing date is NULL.
    Sql("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, DATA_EMISSAO) VALUES (1, "
        "7, "
        "TO_DATE('04/03/2026', 'DD/MM/YYYY'))");
  }
  // n report rows; `lacre` is NUMERO_LACRE's SQL value ("": the column left out).
  void Rows(int n, const std::string& observacao = "", const std::string& empresa = "7",
            const std::string& lacre = "'L-9'") {
    // For n = 0 one row is still built, because the outer SELECT needs a source that has the
    // report's columns; WHERE 1 = 0 then drops it, leaving an open, empty query with its fields.
    // `empresa` is pasted in as raw SQL, so 7 is a number and 'X' with its quotes a text.
    std::string sql;
    for (int i = 1; i <= std::max(n, 1); ++i)
      sql += (i > 1 ? " UNION ALL " : "") + std::string("SELECT ") + std::to_string(i) + " ORDEM, 'CORTE " +
             std::to_string(i) +
             "' DESCRICAO, 10 PESO, 2 QUANTIDADE, 'CX' NATUREZA_VOLUME, 3 NUMERO_VOLUMES, 'CAIXA' EMBALAGEM, "
             "'700' NOTAS, 'CONSIG' CONSIGNATARIO, 'Recife - PE' DESTINO, 'REM' REMETENTE, 'EMB' EMBARCADOR, "
             "'55' SIF, 'PORTO DO CAMPO ALTO - MT' PONTO_EMBARQUE, 'ABC1234' PLACA_VEICULO, 'RODOVIARIO' "
             "MEIO_TRANSPORTE, 'CAMPO ALTO DO SUL - MT' CIDADE, 'EST 9' ESTABELECIMENTO_ORIGEM, "
             "TO_DATE('20/02/2026', 'DD/MM/YYYY') DATA_EMISSAO, " +
             (lacre.empty() ? std::string() : lacre + " NUMERO_LACRE, ") + empresa + " CODIGO_EMPRESA, " +
             Literal(observacao) + " OBSERVACAO_CERTIFICADO FROM DUAL";
    form->Q_Relatorio->Close();
    // ORDEM is a number, so row 10 comes after row 9; sorted by description, CORTE 10 would come
    // before CORTE 2.
    form->Q_Relatorio->SQL()->SetText("SELECT * FROM (" + sql + ")" + (n == 0 ? " WHERE 1 = 0" : "") +
                                      " ORDER BY ORDEM");
    form->Q_Relatorio->Open();
  }
  // Puts one order in place of the list, with this observation. An empty text also matters, since
  // it removes what the case before left there.
  void PedidoObs(const std::string& obs) {
    form->Q_Pedidos->Close();
    form->Q_Pedidos->SQL()->SetText("SELECT 1 SEQUENCIAL_PEDIDO, " + Literal(obs) +
                                    " OBSERVACAO_CERTIFICADO FROM DUAL");
    form->Q_Pedidos->Open();
  }
  static TRDprint* P(Edicao e, TF_CertificadoInspecao* f) { return e == Ambrela ? f->RDprint1 : f->RDprint2; }
  TRDprint* P(Edicao e) const { return P(e, form); }
  void Imprime(Edicao e) {
    // Both printers are opened anew, whichever one the edition uses, so page counts, page numbers
    // and the check that the other printer stayed empty concern this print alone.
    form->RDprint1->Abrir();
    form->RDprint2->Abrir();
    switch (e) {
      case Ambrela:
        U_Impressao_Certificado_Sanitario_Ambrela::ImprimeCertificado(form);
        break;
      case Morvelia:
        U_Impressao_Guia_Transito_Morvelia::ImprimeGuia(form);
        break;
      case Pelgrano:
        U_Impressao_Guia_Transito_Pelgrano::ImprimeGuia(form);
        break;
    }
  }
  // Where the items that begin with `inicio` stand, as "page:line:column".
  V Onde(Edicao e, const std::string& inicio) const {
    // rfind with position 0 can match at the start of the text and nowhere else, so this is a
    // prefix test. Beware of numbered rows: "CORTE 1" also finds CORTE 10. Pages count from 1 in
    // the result.
    V out;
    const auto& ps = P(e)->Paginas();
    for (size_t p = 0; p < ps.size(); ++p)
      for (const TRDprintItem& it : ps[p].Itens)
        if (it.Texto.rfind(inicio, 0) == 0)
          out.push_back(std::to_string(p + 1) + ":" + std::to_string(it.Linha) + ":" +
                        std::to_string(it.Coluna));
    return out;
  }
  V Em(Edicao e, int pagina, int linha, int coluna) const {
    V out;
    // at() throws when the page does not exist, instead of reading past the end. Because the whole
    // list for the cell is returned, comparing it with V{x} also proves that nothing else was
    // printed there.
    for (const TRDprintItem& it : P(e)->Paginas().at(static_cast<size_t>(pagina - 1)).Itens)
      if (it.Linha == linha && it.Coluna == coluna) out.push_back(it.Texto);
    return out;
  }
  // The calls that printed at line/column, as the printer logged them.
  V Chamadas(Edicao e, const std::string& inicio) const {
    V out;
    // The prefix should include the bracket and the coordinates: "Imp(12, 55" does not match an
    // ImpF call, whereas "Imp" alone would match both kinds.
    for (const TRDprintLogEntry& l : P(e)->Log())
      if (l.Chamada().rfind(inicio, 0) == 0) out.push_back(l.Chamada());
    return out;
  }
  V Ajustes(Edicao e) const {
    V out;
    for (const TRDprintLogEntry& l : P(e)->Log())
      if (l.Operacao == TRDOperation::Setting) out.push_back(l.Chamada());
    return out;
  }
};

TEST_F(Faturamento, AmbrelaPagesClosingLineAndSlices) {
  const std::string a(86, 'a'), b(86, 'b'), c(86, 'c');
  struct Case {
    const char* nome;
    int linhas;
    std::string memo, pedido;
    V continua, fecho, fatias;
    size_t paginas;
  } cases[] = {
      {"empty report", 0, "", "", {}, {}, {}, 1},
      {"empty report and a memo", 0, "obs", "", {}, {}, {"1:12:4"}, 1},
      {"10 rows", 10, "", "", {}, {}, {}, 1},
      {"10 rows and a memo", 10, "obs", "", {"1:22:4"}, {}, {"2:12:4"}, 2},
      {"10 rows and the order's observation", 10, "", "ped", {"1:22:4"}, {}, {"2:12:4"}, 2},
      {"9 rows and a memo", 9, "obs", "", {"1:22:4"}, {"1:21:3"}, {"2:12:4"}, 2},
      {"11 rows", 11, "", "", {"1:22:4"}, {"2:13:3"}, {}, 2},
      {"1 character", 3, "a", "", {}, {"1:15:3"}, {"1:16:4"}, 1},
      {"87 characters", 3, a + "b", "", {}, {"1:15:3"}, {"1:16:4", "1:17:4"}, 1},
      {"173 characters", 3, a + b + "c", "", {}, {"1:15:3"}, {"1:16:4", "1:17:4", "1:18:4"}, 1},
      {"259 characters", 3, a + b + c + "d", "", {}, {"1:15:3"}, {"1:16:4", "1:17:4", "1:18:4"}, 1},
  };
  // Rows, order and memo are all set again in each round, since the form is shared by the whole
  // table.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.nome);
    Rows(k.linhas);
    PedidoObs(k.pedido);
    form->Memo1->SetText(k.memo);
    Imprime(Ambrela);
    EXPECT_EQ(Onde(Ambrela, "CONTINUA..."), k.continua);
    EXPECT_EQ(Onde(Ambrela, std::string(90, '*')), k.fecho);
    V fatias;
    // The slices are found by their first letter, which works because the page's own texts do not
    // start with these lower-case letters. The sort is by text, good enough here as the line
    // numbers have two digits.
    for (const char* inicio : {"a", "b", "c", "d", "obs", "ped"})
      for (const std::string& w : Onde(Ambrela, inicio)) fatias.push_back(w);
    std::sort(fatias.begin(), fatias.end());
    EXPECT_EQ(fatias, k.fatias);
    EXPECT_EQ(form->RDprint1->Paginas().size(), k.paginas);
    EXPECT_EQ(Onde(Ambrela, "AMBRELA - SIF").size(), k.paginas) << "one trailer a page";
    // Opening a printer may or may not leave a first blank page, so either state counts as unused.
    EXPECT_TRUE(form->RDprint2->Paginas().empty() || form->RDprint2->Paginas()[0].Itens.empty());
  }
  EXPECT_EQ(Em(Ambrela, 1, 18, 4), V{c}) << "the 259th character dropped";
}

TEST_F(Faturamento, AmbrelaTrailerItemsAttributesAndSettings) {
  Rows(2);
  form->edit_consignatario->SetText(" TIPADO ");
  form->AdrockDateTimeEdit3->SetTime(EncodeTime(14, 5, 0, 0));
  // A line count other than the edition's 44 is put in first; otherwise the check that 44 remains
  // after printing could pass without the edition having set it.
  form->RDprint1->TamanhoQteLinhas.Design(60);
  Imprime(Ambrela);
  EXPECT_EQ(Ajustes(Ambrela),
            (V{"TamanhoQteLinhas := 44", "TamanhoQteColunas := 94", "FonteTamanhoPadrao := 1"}));
  EXPECT_EQ(static_cast<int>(form->RDprint1->TamanhoQteLinhas), 44) << "not restored";
  EXPECT_EQ(Em(Ambrela, 1, 24, 12), V{"700"});
  EXPECT_EQ(Em(Ambrela, 1, 24, 75), V{"0 GRAUS"});
  EXPECT_EQ(Em(Ambrela, 1, 26, 18), V{"REM"});
  EXPECT_EQ(Em(Ambrela, 1, 26, 56), V{" TIPADO "}) << "untrimmed";
  EXPECT_EQ(Em(Ambrela, 1, 27, 17), V{"AMBRELA - SIF 55"});
  EXPECT_EQ(Em(Ambrela, 1, 28, 23), V{"AMBRELA"});
  EXPECT_EQ(Em(Ambrela, 1, 28, 56), V{"FRIGORIFICO ORIGEM SA"});
  EXPECT_EQ(Em(Ambrela, 1, 29, 18), V{"ABC1234"});
  EXPECT_EQ(Em(Ambrela, 1, 29, 53), V{"Recife - PE"});
  EXPECT_EQ(Em(Ambrela, 1, 30, 24), V{"14:05:00"});
  EXPECT_EQ(Em(Ambrela, 1, 31, 13), V{"L-9"});
  EXPECT_EQ(Em(Ambrela, 1, 32, 55), V{"3"});
  EXPECT_EQ(Em(Ambrela, 1, 34, 47), V{"PORTO DO CAMPO ALTO -"});
  // The rows carry their own DATA_EMISSAO of 20/02/2026, so 04 and Março can come only from the
  // invoice that SetUp stored for company 7.
  EXPECT_EQ(Em(Ambrela, 1, 34, 66), V{"04"}) << "the billing date";
  EXPECT_EQ(Em(Ambrela, 1, 34, 71), V{"Março"});
  EXPECT_EQ(Em(Ambrela, 1, 34, 89), V{"26"});
  EXPECT_EQ(Em(Ambrela, 1, 12, 55), V{"    10,000"});
  EXPECT_EQ(Em(Ambrela, 1, 12, 66), V{"   2,00"});
  EXPECT_TRUE(Em(Ambrela, 1, 24, 68).empty() && Onde(Ambrela, "  20,00").empty()) << "no totals";
  // Imp for the items without attributes, ImpF for the description and the shipping point.
  EXPECT_EQ(Chamadas(Ambrela, "Imp(12, 55"), V{"Imp(12, 55, \"    10,000\", 536870911)"});
  EXPECT_EQ(Chamadas(Ambrela, "ImpF(12, 4"), V{"ImpF(12, 4, \"CORTE 1\", 64, 536870911)"});
  EXPECT_EQ(Chamadas(Ambrela, "ImpF(34, 47").size(), 1u);
  EXPECT_EQ(Chamadas(Ambrela, "Imp(27, 17").size(), 1u);
  // Diversos goes before a typed consignee; no copies at 0; a description cut to 50.
  Rows(1);
  // Without invoices the billing date of company 7 is NULL, which the last check of this test
  // needs.
  Sql("DELETE FROM KORVA_MAT.NOTA_SAIDA");
  form->Q_Relatorio->Close();
  form->Q_Relatorio->SQL()->SetText(
      "SELECT 1 ORDEM, '" + std::string(60, 'D') +
      "' DESCRICAO, 1 PESO, 1 QUANTIDADE, 'CX' NATUREZA_VOLUME, '700' NOTAS, 'C' "
      "CONSIGNATARIO, 'D' DESTINO, 'R' REMETENTE, '55' SIF, 'L' NUMERO_LACRE, 'P' "
      "PONTO_EMBARQUE, 'X' PLACA_VEICULO, 7 CODIGO_EMPRESA FROM DUAL");
  form->Q_Relatorio->Open();
  // The edit still holds " TIPADO " from above, so DIVERSOS in the consignee's cell shows that the
  // flag wins over typed text.
  form->Diversos = form->DiversosVerificado = true;
  form->edVias->SetValue(0);
  Imprime(Ambrela);
  EXPECT_EQ(Em(Ambrela, 1, 26, 56), V{"DIVERSOS"});
  EXPECT_EQ(Em(Ambrela, 1, 29, 53), V{"DIVERSOS"});
  EXPECT_TRUE(Em(Ambrela, 1, 32, 55).empty());
  EXPECT_EQ(Em(Ambrela, 1, 12, 4), V{std::string(50, 'D')});
  EXPECT_EQ(Em(Ambrela, 1, 34, 66), V{"05"}) << "a NULL billing date: today";
}

// The issue date of the three editions: the edit, the billing date, a NULL answer, a failing query.
TEST_F(Faturamento, IssueDateByTheBillingDate) {
  // Ambrela and Morvelia print the edit's date, or else the billing date. Pelgrano ignores the
  // edit and prints the row's own 20/02/2026, yet it too falls back to day 05 when the billing
  // query gives no date, although company 9's rows hold 20/02 as well. The text company 'X' makes
  // that query fail, and the print still goes through.
  struct Case {
    const char* nome;
    int linhas;
    std::string empresa;
    bool edit;
    std::string ambrela, morvelia, pelgrano;  // the day printed
  } cases[] = {
      {"the billing date", 2, "7", false, "04", "04", "20"},
      {"the edit", 2, "7", true, "02", "02", "20"},
      {"a NULL answer", 2, "9", false, "05", "05", "05"},
      {"an empty report", 0, "7", false, "05", "05", "05"},
      {"a failing query", 2, "'X'", false, "05", "05", "05"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.nome);
    // Zero stands for no typed date and clears what the case before left in the edit.
    form->edit_data_emissao->SetDate(k.edit ? EncodeDate(2026, 1, 2) : TDateTime(0));
    for (Edicao e : {Ambrela, Morvelia, Pelgrano}) {
      Rows(k.linhas, "", k.empresa);
      Imprime(e);
      // The cell of the day in each edition's trailer, as line and column.
      const auto [linha, coluna] = e == Ambrela    ? std::pair{34, 66}
                                   : e == Morvelia ? std::pair{54, 97}
                                                   : std::pair{35, 88};
      EXPECT_EQ(Em(e, 1, linha, coluna), V{e == Ambrela    ? k.ambrela
                                           : e == Morvelia ? k.morvelia
                                                           : k.pelgrano})
          << e;
    }
  }
}

TEST_F(Faturamento, GuidePagesAndMemoLines) {
  struct Case {
    const char* nome;
    Edicao e;
    int linhas;
    std::string memo, primeira;
    V obs, fecho;
    size_t paginas;
  } cases[] = {
      {"Morvelia, empty report", Morvelia, 0, "", "", {}, {}, 1},
      {"Morvelia, empty report and a memo", Morvelia, 0, "obs", "", {"1:19:4"}, {}, 1},
      {"Morvelia, 19 rows", Morvelia, 19, "", "", {}, {}, 1},
      {"Morvelia, 19 rows and the first row's observation", Morvelia, 19, "", "ped", {"2:19:4"}, {}, 2},
      {"Morvelia, 3 rows and a memo", Morvelia, 3, "obs", "", {"1:23:4"}, {"1:22:2"}, 1},
      {"Pelgrano, empty report", Pelgrano, 0, "", "", {}, {}, 1},
      {"Pelgrano, 10 rows", Pelgrano, 10, "", "", {}, {}, 1},
      {"Pelgrano, 10 rows and a memo", Pelgrano, 10, "obs", "", {"2:14:6"}, {}, 2},
      {"Pelgrano, 9 rows and a memo", Pelgrano, 9, "obs", "", {"2:14:6"}, {"1:23:6"}, 2},
      {"Pelgrano, 3 rows", Pelgrano, 3, "", "", {}, {"1:17:6"}, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.nome);
    Rows(k.linhas, k.primeira);
    form->Memo1->SetText(k.memo);
    Imprime(k.e);
    EXPECT_EQ(Onde(k.e, "OBS:"), k.obs);
    EXPECT_EQ(Onde(k.e, std::string(k.e == Morvelia ? 78 : 74, '*')), k.fecho);
    EXPECT_EQ(form->RDprint2->Paginas().size(), k.paginas);
    EXPECT_TRUE(Onde(k.e, "CONTINUA").empty());
    EXPECT_EQ(form->Memo1->Text(), k.memo) << "put back";
  }
  // More rows than a body: each page its own totals.
  Rows(21);
  // Nineteen rows of 10 kg and 3 volumes make 190,000 and 57,00 on page 1; the two left over make
  // 6,00 on page 2. Morvelia adds up NUMERO_VOLUMES, not QUANTIDADE.
  form->Memo1->SetText("");
  Imprime(Morvelia);
  EXPECT_EQ(Em(Morvelia, 1, 39, 73), V{"        190,000"});
  EXPECT_EQ(Em(Morvelia, 1, 39, 95), V{"     57,00"}) << "the volumes";
  EXPECT_EQ(Em(Morvelia, 2, 39, 95), V{"      6,00"});
  EXPECT_EQ(Em(Morvelia, 1, 19, 95), V{"     3,00"});
  EXPECT_EQ(Em(Morvelia, 1, 19, 115), V{"CAIXA"});
  Rows(11);
  // Pelgrano adds up QUANTIDADE instead: ten rows of 2 are 20,00, and the eleventh row alone gives
  // 2,00.
  Imprime(Pelgrano);
  EXPECT_EQ(Em(Pelgrano, 1, 24, 70), V{"        100,000"});
  EXPECT_EQ(Em(Pelgrano, 1, 24, 90), V{"    20,00"});
  EXPECT_EQ(Em(Pelgrano, 2, 24, 90), V{"     2,00"});
  EXPECT_EQ(Em(Pelgrano, 2, 14, 6), V{"CORTE 11"});
  // Memo lines past a page start it with "OBS:" again; long lines: Morvelia widened and cut
  // to 74, Pelgrano cut to 72.
  const std::string longa(80, 'n');
  // One row less than a full body leaves a line that the closing line takes, so the memo starts on
  // the first body line of page 2.
  for (Edicao e : {Morvelia, Pelgrano}) {
    SCOPED_TRACE(e);
    Rows(e == Morvelia ? 18 : 9, "DO PEDIDO");
    // Wrapping at 100 keeps the 80 characters on one memo line, so the cut to 74 or 72 is the
    // edition's work and not the memo's.
    form->Memo1->SetWrapColumns(100);
    form->Memo1->SetText(longa + "\nsegunda linha");
    Imprime(e);
    const int f = e == Morvelia ? 19 : 14, rotulo = e == Morvelia ? 4 : 6, coluna = e == Morvelia ? 8 : 12;
    const std::string p = "2:" + std::to_string(f) + ":" + std::to_string(rotulo);
    EXPECT_EQ(Onde(e, "OBS:"), V{p});
    EXPECT_EQ(Em(e, 2, f, coluna), V{" " + std::string(e == Morvelia ? 74 : 72, 'n')});
    // The row's observation is joined to the last memo line with a blank. The expected widening is
    // computed with JustificaTexto itself, so this checks that Morvelia applies it, not how it
    // spreads the blanks.
    EXPECT_EQ(Em(e, 2, f + 1, coluna), V{" " + (e == Morvelia ? JustificaTexto("segunda linha DO PEDIDO", 74)
                                                              : "segunda linha DO PEDIDO")});
    EXPECT_EQ(form->Memo1->Text(), longa + "\nsegunda linha");
  }
}

TEST_F(Faturamento, GuideTrailers) {
  Rows(2);
  form->edit_consignatario->SetText(" TIPADO ");
  form->edit_embarcador->SetText("EMB TIPADO");
  form->AdrockDateTimeEdit3->SetTime(EncodeTime(14, 5, 0, 0));
  Imprime(Morvelia);
  EXPECT_EQ(Ajustes(Morvelia),
            (V{"FonteTamanhoPadrao := 3", "TamanhoQteLPP := 1", "TamanhoQteLinhas := 68"}));
  EXPECT_EQ(Em(Morvelia, 1, 39, 19), V{"700"});
  EXPECT_EQ(Em(Morvelia, 1, 39, 56), V{"1"});
  EXPECT_EQ(Em(Morvelia, 1, 42, 23), V{"PORTO DO CAMPO ALTO - MT"});
  EXPECT_EQ(Em(Morvelia, 1, 42, 84), V{"REM"});
  EXPECT_EQ(Em(Morvelia, 1, 44, 23), V{"MORVELIA"});
  EXPECT_EQ(Em(Morvelia, 1, 44, 88), V{" TIPADO "});
  // The rows hold SIF 55, which appears beside the seal number; 3187 here does not depend on them.
  EXPECT_EQ(Em(Morvelia, 1, 46, 33), V{"S.I.F.: 3187"});
  EXPECT_EQ(Em(Morvelia, 1, 46, 88), V{"EMB TIPADO"});
  EXPECT_EQ(Em(Morvelia, 1, 48, 26), V{"RODOVIARIO"});
  EXPECT_EQ(Em(Morvelia, 1, 48, 84), V{"Recife - PE"});
  EXPECT_EQ(Em(Morvelia, 1, 50, 23), V{"14:05:00"});
  EXPECT_EQ(Em(Morvelia, 1, 50, 84), V{"L-9 / S.I.F 55"});
  EXPECT_EQ(Em(Morvelia, 1, 51, 71), V{"03"});
  EXPECT_EQ(Em(Morvelia, 1, 54, 66), V{"CAMPO ALTO DO SUL - "});
  EXPECT_EQ(Em(Morvelia, 1, 54, 107), V{"Março"});
  EXPECT_EQ(Em(Morvelia, 1, 54, 127), V{"2026"});
  EXPECT_EQ(Chamadas(Morvelia, "ImpF(44, 23"), V{"ImpF(44, 23, \"MORVELIA\", 128, 536870911)"});
  // Same rows and edits as for Morvelia, so the differences below are Pelgrano's: it passes over
  // the typed consignee and shipper, prints the copies as 3 rather than 03, and takes its date
  // from the row, hence Fevereiro.
  Imprime(Pelgrano);
  EXPECT_EQ(Ajustes(Pelgrano).back(), "FonteTamanhoPadrao := 3");
  EXPECT_EQ(Em(Pelgrano, 1, 24, 25), V{"700"});
  EXPECT_EQ(Em(Pelgrano, 1, 24, 110), V{"Temp.: 0 GRAUS"});
  EXPECT_EQ(Em(Pelgrano, 1, 27, 31), V{"PORTO DO CAMPO ALTO -"});
  EXPECT_EQ(Em(Pelgrano, 1, 27, 90), V{"REM"});
  EXPECT_EQ(Em(Pelgrano, 1, 28, 25), V{"PELGRANO - S.I.F.: 2512"});
  EXPECT_EQ(Em(Pelgrano, 1, 28, 90), V{"CONSIG"}) << "no consignee edit";
  EXPECT_EQ(Em(Pelgrano, 1, 29, 35), V{"EST 9"});
  EXPECT_EQ(Em(Pelgrano, 1, 29, 90), V{"EMB"}) << "no shipper edit";
  EXPECT_EQ(Em(Pelgrano, 1, 30, 50), V{"ABC1234"});
  EXPECT_EQ(Em(Pelgrano, 1, 31, 39), V{"14:05:00"});
  EXPECT_EQ(Em(Pelgrano, 1, 31, 90), V{"L-9 / S.I.F 55"});
  EXPECT_EQ(Em(Pelgrano, 1, 32, 80), V{"3"});
  EXPECT_EQ(Em(Pelgrano, 1, 35, 33), V{AlinhaDireita("CIDADE ALTA - MG", 30)});
  EXPECT_EQ(Em(Pelgrano, 1, 35, 99), V{"Fevereiro"});
  EXPECT_EQ(Em(Pelgrano, 1, 35, 126), V{"26"});
  // Ticked: a filled breakdown edit replaces its item, an empty one does not; edVias 0;
  // an empty seal number; Diversos.
  Rows(1, "", "7", "NULL");
  form->CheckBox2->SetChecked(true);
  form->edtRemetente->SetText("REM DESDOBRADO");
  form->edtPontoEmbarque->SetText("PONTO DESDOBRADO");
  form->edVias->SetValue(0);
  form->Diversos = form->DiversosVerificado = true;
  Imprime(Pelgrano);
  EXPECT_EQ(Em(Pelgrano, 1, 27, 90), V{"REM DESDOBRADO"});
  EXPECT_EQ(Em(Pelgrano, 1, 27, 31), V{"PONTO DESDOBRADO"});
  EXPECT_EQ(Em(Pelgrano, 1, 28, 25), V{"PELGRANO - S.I.F.: 2512"}) << "edtMarca empty";
  EXPECT_EQ(Em(Pelgrano, 1, 29, 90), V{"EMB"});
  EXPECT_EQ(Em(Pelgrano, 1, 31, 90), V{" / S.I.F 55"});
  // Compared with the edit's own text, since Pelgrano prints the copies even at 0.
  EXPECT_EQ(Em(Pelgrano, 1, 32, 80), V{form->edVias->Text()});
  EXPECT_EQ(Em(Pelgrano, 1, 28, 90), V{"DIVERSOS"});
  EXPECT_EQ(Em(Pelgrano, 1, 30, 90), V{"DIVERSOS"});
  EXPECT_TRUE(form->Diversos) << "Pelgrano leaves the decision";
  // Morvelia has to be printed after Pelgrano: it clears both flags when it succeeds, and DIVERSOS
  // would then be missing from a later print.
  Imprime(Morvelia);
  EXPECT_TRUE(Em(Morvelia, 1, 50, 84).empty()) << "no seal number";
  EXPECT_EQ(Em(Morvelia, 1, 51, 71), V{"00"});
  EXPECT_EQ(Em(Morvelia, 1, 44, 88), V{"DIVERSOS"});
  EXPECT_FALSE(form->Diversos) << "Morvelia clears the decision";
  EXPECT_FALSE(form->DiversosVerificado);
}

// Memo1 put back on every way out: Morvelia trimmed, Pelgrano as it was; Morvelia's flags
// stay set after an error.
TEST_F(Faturamento, GuidesPutMemo1BackAlsoAfterAnError) {
  for (Edicao e : {Morvelia, Pelgrano}) {
    SCOPED_TRACE(e);
    for (bool falha : {false, true}) {
      // An empty `lacre` leaves the column out of the query, so the edition fails when it asks for
      // the seal number, with a page already begun. "DO PEDIDO" must not be found in Memo1
      // afterwards, on either way out.
      Rows(2, "DO PEDIDO", "7", falha ? "" : "'L-9'");
      form->Memo1->SetText(" antes ");
      form->Diversos = form->DiversosVerificado = true;
      if (falha)
        EXPECT_ANY_THROW(Imprime(e));
      else
        Imprime(e);
      EXPECT_EQ(form->Memo1->Text(), e == Morvelia ? "antes" : " antes ");
      // False is expected in one combination, Morvelia without an error; Pelgrano never touches
      // the flags.
      EXPECT_EQ(form->Diversos, e == Pelgrano || falha);
      EXPECT_EQ(form->RDprint2->Paginas().size(), 1u) << "the pages so far kept";
    }
  }
}

}  // namespace
}  // namespace printing_test
