// The Vantor and Vantor Para certificates and transit guides: goods from line 15, ten body
// lines (Vantor Para fourteen), the trailer at fixed lines, the pitch of the second printer set to 3.
#include "printing/Rotinas.h"
#include "printing/U_Impressao_Certificado_Sanitario_Vantor.h"
#include "printing/U_Impressao_Certificado_Sanitario_Vantor_Para.h"
#include "printing/U_Impressao_Guia_Transito_Vantor.h"
#include "printing/U_Impressao_Guia_Transito_Vantor_Para.h"
#include "printing_fixture.h"

namespace printing_test {
namespace {

using V = std::vector<std::string>;
using Edicao = void (*)(TF_CertificadoInspecao*&);

// Serves four editions on two printers: the Vantor certificate goes to RDprint1, while its guide
// and both Para editions go to RDprint2. The lookups therefore take a flag that picks the printer,
// not the kind of document.
class Vantor : public PrintingFixture {
 public:
  // The seal time is zero by default; these editions leave its place blank, where Solvaro prints
  // "00:00:00".
  void SetUp() override {
    PrintingFixture::SetUp();
    AbreConsultas();
    form->RDprint2->TamanhoQteColunas.Design(140);
    form->RDprint1->TamanhoQteColunas.Design(140);
    form->edSerie->SetText("1");
    form->edVias->SetValue(3);
    form->AdrockDateTimeEdit3->SetTime(0);
  }
  // n report rows with the columns these editions read; `lacre` false leaves NUMERO_LACRE out.
  void Rows(int n, const std::string& observacao = "", bool lacre = true) {
    // Builds the report as one SELECT per row. Each row weighs 10 with quantity 2, so a total
    // divided by 10 gives the number of rows it covers.
    std::string sql;
    // One SELECT is built even for zero rows, because an empty report must still have its columns;
    // the outer WHERE 1 = 0 then drops the row.
    for (int i = 1; i <= std::max(n, 1); ++i)
      sql +=
          (i > 1 ? " UNION ALL " : "") + std::string("SELECT ") + std::to_string(i) + " ORDEM, 'CORTE " +
          std::to_string(i) +
          "' DESCRICAO, 10 PESO, 2 QUANTIDADE, 'CX' NATUREZA_VOLUME, '700' NOTAS, 'CONSIG' CONSIGNATARIO, "
          "'Recife - PE' DESTINO, 'REM' REMETENTE, 'EMB' EMBARCADOR, '4321' SIF_EMPRESA, 'VANTOR' "
          "NOME_FANTASIA, 'EST 9' ESTABELECIMENTO_ORIGEM, 'ABC1234' PLACA_VEICULO, " +
          std::string(lacre ? "'L-9' NUMERO_LACRE, " : "") +
          "'PORTO DO CAMPO ALTO - MT' PONTO_EMBARQUE, TO_DATE('20/02/2026', 'DD/MM/YYYY') data_emissao, '55' "
          "SIF, " +
          Literal(observacao) + " OBSERVACAO_CERTIFICADO FROM DUAL";
    form->Q_Relatorio->Close();
    // The explicit order matters: UNION ALL promises none, and page positions depend on it.
    form->Q_Relatorio->SQL()->SetText("SELECT * FROM (" + sql + ")" + (n == 0 ? " WHERE 1 = 0" : "") +
                                      " ORDER BY ORDEM");
    form->Q_Relatorio->Open();
  }
  // The certificates take the order's observation from this query, while the guides take it from
  // the first report row, set through Rows. A test has to fill the source its edition reads.
  void PedidoObs(const std::string& obs) {
    form->Q_Pedidos->Close();
    form->Q_Pedidos->SQL()->SetText("SELECT 1 SEQUENCIAL_PEDIDO, " + Literal(obs) +
                                    " OBSERVACAO_CERTIFICADO FROM DUAL");
    form->Q_Pedidos->Open();
  }
  TRDprint* P(bool guia) const { return guia ? form->RDprint2 : form->RDprint1; }
  // Opens both printers, so that a test can also check that the other one received nothing.
  void Imprime(bool guia) {
    form->RDprint1->Abrir();
    form->RDprint2->Abrir();
    (guia ? &U_Impressao_Guia_Transito_Vantor::ImprimeGuia
          : &U_Impressao_Certificado_Sanitario_Vantor::ImprimeCertificado)(form);
  }
  // The Vantor Para editions print on RDprint2 (guia true in Onde and Em).
  void ImprimePara(bool guia) {
    form->RDprint1->Abrir();
    form->RDprint2->Abrir();
    (guia ? &U_Impressao_Guia_Transito_Vantor_Para::ImprimeGuia
          : &U_Impressao_Certificado_Sanitario_Vantor_Para::ImprimeCertificado)(form);
  }
  // An empty prefix matches every item, which the certificate test uses to walk through a whole
  // document.
  V Onde(bool guia, const std::string& inicio) const {
    V out;
    const auto& ps = P(guia)->Paginas();
    for (size_t p = 0; p < ps.size(); ++p)
      for (const TRDprintItem& it : ps[p].Itens)
        if (it.Texto.rfind(inicio, 0) == 0)
          out.push_back(std::to_string(p + 1) + ":" + std::to_string(it.Linha) + ":" +
                        std::to_string(it.Coluna));
    return out;
  }
  // Gives all texts printed exactly at this place, pages counted from 1; a missing page throws.
  V Em(bool guia, int pagina, int linha, int coluna) const {
    V out;
    for (const TRDprintItem& it : P(guia)->Paginas().at(static_cast<size_t>(pagina - 1)).Itens)
      if (it.Linha == linha && it.Coluna == coluna) out.push_back(it.Texto);
    return out;
  }
};

TEST_F(Vantor, CertificatePagesObservationAndTemperature) {
  struct Case {
    const char* nome;
    int linhas;
    std::string memo, pedido;
    V continua, fecho, fatias, temperatura;
    size_t paginas;
  } cases[] = {
      {"empty report", 0, "obs", "", {}, {}, {"1:15:6"}, {"1:16:6"}, 1},
      {"10 rows", 10, "", "", {}, {}, {}, {"1:25:6"}, 1},
      {"10 rows and a memo", 10, "obs", "", {"1:24:124"}, {}, {"2:15:6"}, {"2:16:6"}, 2},
      {"10 rows and the order's observation",
       10,
       "",
       "do pedido",
       {"1:24:124"},
       {},
       {"2:15:6"},
       {"2:16:6"},
       2},
      {"11 rows", 11, "", "", {"1:24:124"}, {"2:16:6"}, {}, {"2:17:6"}, 2},
      {"126 characters", 3, std::string(126, 'a'), "", {}, {"1:18:6"}, {"1:19:6"}, {"1:20:6"}, 1},
      {"127 characters",
       3,
       std::string(126, 'a') + "b",
       "",
       {},
       {"1:18:6"},
       {"1:19:6", "1:20:6"},
       {"1:21:6"},
       1},
      // No goods on the report: the observation's page break makes no "CONTINUA...".
      {"empty report, 11 slices", 0, std::string(126 * 11, 'c'), "", {}, {}, {}, {"2:16:6"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nome);
    Rows(c.linhas);
    PedidoObs(c.pedido);
    form->Memo1->SetText(c.memo);
    Imprime(false);
    EXPECT_EQ(Onde(false, "CONTINUA..."), c.continua);
    EXPECT_EQ(Onde(false, std::string(73, '*')), c.fecho);
    V fatias;
    for (const std::string& w : Onde(false, ""))
      if (w.size() > 4 && w.substr(w.size() - 2) == ":6") {
        const int p = std::stoi(w), l = std::stoi(w.substr(w.find(':') + 1));
        for (const std::string& t : Em(false, p, l, 6))
          if ((t.rfind("a", 0) == 0 || t.rfind("obs", 0) == 0 || t.rfind("do", 0) == 0 || t == "b") &&
              std::find(fatias.begin(), fatias.end(), w) == fatias.end())
            fatias.push_back(w);
      }
    if (std::string(c.nome) != "empty report, 11 slices") {
      EXPECT_EQ(fatias, c.fatias);
    }
    EXPECT_EQ(Onde(false, "Temp.: "), c.temperatura);
    EXPECT_EQ(P(false)->Paginas().size(), c.paginas);
    // The invoice number comes from the first row, so an empty report prints its trailer without
    // one.
    EXPECT_EQ(Onde(false, "700").size(), c.linhas == 0 ? 0u : c.paginas) << "one trailer a page";
    // Nothing is printed on the second printer, yet its pitch is changed even by this edition,
    // which uses the first.
    EXPECT_TRUE(form->RDprint2->Paginas().empty() || form->RDprint2->Paginas()[0].Itens.empty());
    EXPECT_EQ(static_cast<int>(form->RDprint2->FonteTamanhoPadrao), 3);
  }
  // 11 rows: each trailer its own page's totals.
  Rows(11);
  PedidoObs("");
  form->Memo1->SetText("");
  Imprime(false);
  // Page 1 has ten rows, 10 x 10 and 10 x 2; page 2 has the eleventh alone.
  EXPECT_EQ(Em(false, 1, 25, 68), V{"        100,000"});
  EXPECT_EQ(Em(false, 1, 25, 92), V{"     20,00"});
  EXPECT_EQ(Em(false, 2, 25, 68), V{"         10,000"});
  EXPECT_EQ(Em(false, 1, 27, 90), V{"4321 - REM"});
  // The rows carry "EMB" in EMBARCADOR, so "REM" here shows that this column is not the one used.
  EXPECT_EQ(Em(false, 1, 29, 90), V{"4321 - REM"}) << "the shipper from REMETENTE";
  EXPECT_EQ(Em(false, 1, 28, 28), V{"VANTOR - S.I.F.: 4321"});
  EXPECT_EQ(Em(false, 1, 35, 54), V{"PORTO DO CAMPO ALTO -"});
  EXPECT_EQ(Em(false, 1, 35, 92), V{"20"}) << "the first row's issue date";
  EXPECT_EQ(Em(false, 1, 35, 132), V{"26"});
  EXPECT_EQ(Em(false, 1, 33, 71), V{"03"});
  EXPECT_TRUE(Em(false, 1, 31, 35).empty()) << "a zero seal time";
  // An empty report: zero totals and date zero unless typed.
  Rows(0);
  Imprime(false);
  EXPECT_EQ(Em(false, 1, 25, 68), V{"          0,000"});
  // Day zero is 30/12/1899, hence "30" and the two-digit year "99".
  EXPECT_EQ(Em(false, 1, 35, 92), V{"30"});
  EXPECT_EQ(Em(false, 1, 35, 132), V{"99"});
}

// Typed values win over the report's. The consignee loses its outer blanks but the sender keeps
// them, which explains the double blank after the dash.
TEST_F(Vantor, CertificateEditsTickedAndDiversos) {
  Rows(2);
  form->edit_consignatario->SetText("  DIGITADO  ");
  form->edit_remetente->SetText(" REMETENTE DIGITADO");
  form->edit_data_emissao->SetDate(EncodeDate(2026, 1, 2));
  form->AdrockDateTimeEdit3->SetTime(EncodeTime(14, 5, 0, 0));
  form->edVias->SetValue(0);
  Imprime(false);
  EXPECT_EQ(Em(false, 1, 28, 90), V{"DIGITADO"}) << "trimmed";
  EXPECT_EQ(Em(false, 1, 27, 90), V{"4321 -  REMETENTE DIGITADO"}) << "as typed";
  EXPECT_EQ(Em(false, 1, 35, 92), V{"02"});
  EXPECT_EQ(Em(false, 1, 31, 35), V{"14:05:00"});
  EXPECT_TRUE(Em(false, 1, 33, 71).empty()) << "no copies at 0";
  // Ticking the box moves the trailer to the breakdown edits. They are empty in this test, so the
  // five places below must be blank, neither showing the values typed above nor the report's.
  form->CheckBox2->SetChecked(true);
  form->Diversos = true;
  form->DiversosVerificado = true;
  Imprime(false);
  for (auto [l, c] : std::vector<std::pair<int, int>>{{27, 90}, {28, 28}, {29, 35}, {29, 90}, {35, 54}})
    EXPECT_TRUE(Em(false, 1, l, c).empty()) << l << "/" << c << ": the empty breakdown edits";
  // The mixed-parties verdict outranks even the consignee typed in the edit, which was printed
  // here before.
  EXPECT_EQ(Em(false, 1, 28, 90), V{"DIVERSOS"});
  EXPECT_EQ(Em(false, 1, 30, 90), V{"DIVERSOS"});
}

// The guide puts "OBS:" at column 6 and the memo's lines at column 12, and goes to a new page
// without "CONTINUA". It joins the first row's observation to the text of Memo1 while it prints,
// so each case also checks that the user's text is back afterwards.
TEST_F(Vantor, GuideMemoLinesTrailerAndMemoPutBack) {
  struct Case {
    const char* nome;
    int linhas;
    std::string memo, primeira;
    V obs;
    size_t paginas;
  } cases[] = {
      {"empty report", 0, "obs", "", {"1:15:6"}, 1},
      {"10 rows", 10, "", "", {}, 1},
      {"10 rows and the first row's observation", 10, "", "do pedido", {"2:15:6"}, 2},
      {"9 rows and a memo of 3 lines", 9, std::string(150, 'm'), "", {"2:15:6"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nome);
    Rows(c.linhas, c.primeira);
    form->Memo1->SetText(c.memo);
    Imprime(true);
    EXPECT_EQ(Onde(true, "OBS:"), c.obs);
    EXPECT_EQ(form->RDprint2->Paginas().size(), c.paginas);
    EXPECT_TRUE(Onde(true, "CONTINUA").empty());
    EXPECT_EQ(form->Memo1->Text(), c.memo) << "put back";
  }
  // 9 rows leave line 24 to the closing line; the memo goes to the next page.
  EXPECT_EQ(Onde(true, std::string(74, '*')), V{"1:24:6"});
  // The first row's observation joined to the memo, each line widened to 72 at column 12.
  Rows(2, "DO PEDIDO");
  // Wide enough to keep the 80 characters on one memo line; wrapped earlier, the line would never
  // exceed 72 and the cut would go untested.
  form->Memo1->SetWrapColumns(100);
  form->Memo1->SetText(std::string(80, 'n') + "\nsegunda linha");
  Imprime(true);
  EXPECT_EQ(Em(true, 1, 18, 12), V{" " + std::string(72, 'n')}) << "cut to 72";
  // Two rows and the closing line end on 17, so the memo starts on 18. The observation continues
  // the last memo line after one blank instead of starting its own. The expected text uses the
  // same routine, so this checks the join and the width, not how the blanks are spread.
  EXPECT_EQ(Em(true, 1, 19, 12), V{" " + JustificaTexto("segunda linha DO PEDIDO", 72)});
  EXPECT_EQ(Em(true, 1, 25, 70), V{"         20,000"});
  EXPECT_EQ(Em(true, 1, 25, 90), V{"     4,00"});
  EXPECT_EQ(Em(true, 1, 25, 110), V{"Temp.: 0 GRAUS"});
  EXPECT_EQ(Em(true, 1, 27, 90), V{"4321 - REM"});
  // The guide takes the shipper from EMBARCADOR, unlike the certificate, which uses REMETENTE.
  EXPECT_EQ(Em(true, 1, 29, 90), V{"4321 - EMB"});
  EXPECT_EQ(Em(true, 1, 31, 90), V{"L-9 / S.I.F 55"});
  EXPECT_EQ(Em(true, 1, 35, 91), V{"20"});
  EXPECT_EQ(form->Memo1->Text(), std::string(80, 'n') + "\nsegunda linha");
  // A missing column ends the call at its first read; the memo is put back all the same.
  Rows(2, "DO PEDIDO", false);
  // The report lacks NUMERO_LACRE, so the guide fails after it has changed the memo. Restoring the
  // text must not depend on reaching the end of the printing.
  EXPECT_ANY_THROW(Imprime(true));
  EXPECT_EQ(form->Memo1->Text(), std::string(80, 'n') + "\nsegunda linha");
  EXPECT_EQ(static_cast<int>(form->RDprint2->FonteTamanhoPadrao), 3);
}

// Vantor Para certificate: fourteen body lines, "CONTINUA..." at 122, at most three slices.
TEST_F(Vantor, ParaCertificatePagesSlicesAndTemperature) {
  const std::string a(126, 'a'), b(126, 'b'), c(126, 'c');
  struct Case {
    const char* nome;
    int linhas;
    std::string memo, pedido;
    V continua, fecho, fatias, grau, temperatura;
    size_t paginas;
  } cases[] = {
      {"empty report", 0, "obs", "", {}, {}, {"1:15:4"}, {}, {"1:16:4"}, 1},
      {"14 rows", 14, "", "", {}, {}, {}, {}, {"1:29:4"}, 1},
      {"14 rows and a memo", 14, "obs", "", {"1:28:122"}, {}, {"2:15:4"}, {}, {"2:16:4"}, 2},
      {"14 rows and the order's observation", 14, "", "ped", {"1:28:122"}, {}, {"2:15:4"}, {}, {"2:16:4"}, 2},
      {"15 rows", 15, "", "", {"1:28:122"}, {"2:16:4"}, {}, {}, {"2:17:4"}, 2},
      {"no observation", 3, "", "", {}, {"1:18:4"}, {}, {}, {"1:19:4"}, 1},
      {"1 character", 3, "a", "", {}, {"1:18:4"}, {"1:19:4"}, {}, {"1:20:4"}, 1},
      {"127 characters", 3, a + "b", "", {}, {"1:18:4"}, {"1:19:4", "1:20:4"}, {}, {"1:21:4"}, 1},
      {"253 characters",
       3,
       a + b + "c",
       "",
       {},
       {"1:18:4"},
       {"1:19:4", "1:20:4", "1:21:4"},
       {"1:22:4"},
       {"1:23:4"},
       1},
      // Slice 3 on the body's last line: the temperature lines fall among the trailer's.
      {"slice 3 on line 28",
       10,
       a + b,
       "cc",
       {},
       {"1:25:4"},
       {"1:26:4", "1:27:4", "1:28:4"},
       {"1:29:4"},
       {"1:30:4"},
       1},
      {"page break before slice 3",
       11,
       a + b,
       "cc",
       {"1:25:122"},
       {"1:26:4"},
       {"1:27:4", "1:28:4", "2:15:4"},
       {"2:16:4"},
       {"2:17:4"},
       2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.nome);
    Rows(k.linhas);
    PedidoObs(k.pedido);
    form->Memo1->SetText(k.memo);
    ImprimePara(false);
    EXPECT_EQ(Onde(true, "CONTINUA..."), k.continua);
    EXPECT_EQ(Onde(true, std::string(73, '*')), k.fecho);
    V fatias;
    // The prefixes are in lower case and so miss "CORTE", "CONSIG" and "CX"; the column test drops
    // anything outside the observation's column 4.
    for (const char* inicio : {"a", "b", "c", "obs", "ped"})
      for (const std::string& w : Onde(true, inicio))
        if (w.substr(w.size() - 2) == ":4") fatias.push_back(w);
    // Positions were gathered by prefix, not in page order. Sorting them as text is enough because
    // all these line numbers have two digits.
    std::sort(fatias.begin(), fatias.end());
    EXPECT_EQ(fatias, k.fatias);
    EXPECT_EQ(Onde(true, "0 GRAUS"), k.grau);
    EXPECT_EQ(Onde(true, "Temp.: "), k.temperatura);
    EXPECT_EQ(form->RDprint2->Paginas().size(), k.paginas);
    EXPECT_TRUE(form->RDprint1->Paginas().empty() || form->RDprint1->Paginas()[0].Itens.empty());
    EXPECT_EQ(static_cast<int>(form->RDprint2->FonteTamanhoPadrao), 3);
  }
  // The trailer of the break before slice 3 names the company as shipper; the final one the
  // run's shipper (from REMETENTE).
  EXPECT_EQ(Em(true, 1, 34, 88), V{"4321 - FRIGORIFICO ORIGEM SA"});
  EXPECT_EQ(Em(true, 2, 34, 88), V{"4321 - REM"});
  EXPECT_EQ(Em(true, 2, 15, 4), V{"cc"});
  // Past 378 characters the text is dropped.
  Rows(1);
  PedidoObs("");
  // 382 characters: one row and the closing line leave 17 to 19 for the three slices, and the last
  // four characters get no line.
  form->Memo1->SetText(a + b + c + "dddd");
  ImprimePara(false);
  EXPECT_EQ(Em(true, 1, 19, 4), V{c});
  EXPECT_TRUE(Onde(true, "d").empty());
  // 15 rows: each trailer its own page's totals; the values of the first row.
  Rows(15);
  form->Memo1->SetText("");
  ImprimePara(false);
  EXPECT_EQ(Em(true, 1, 30, 23), V{"700"});
  EXPECT_EQ(Em(true, 1, 30, 53), V{"1"});
  // Fourteen rows on page 1 give 140 and 28; page 2 holds the fifteenth alone.
  EXPECT_EQ(Em(true, 1, 30, 66), V{"        140,000"});
  EXPECT_EQ(Em(true, 1, 30, 85), V{"     28,00"});
  EXPECT_EQ(Em(true, 2, 30, 66), V{"         10,000"});
  EXPECT_EQ(Em(true, 2, 30, 85), V{"      2,00"});
  EXPECT_EQ(Em(true, 1, 32, 88), V{"4321 - REM"});
  EXPECT_EQ(Em(true, 1, 33, 88), V{"CONSIG"});
  EXPECT_EQ(Em(true, 1, 34, 36), V{"EST 9"});
  EXPECT_EQ(Em(true, 1, 34, 88), V{"4321 - REM"});
  EXPECT_EQ(Em(true, 1, 35, 50), V{"ABC1234"});
  EXPECT_EQ(Em(true, 1, 35, 88), V{"Recife - PE"});
  EXPECT_EQ(Em(true, 1, 36, 88), V{"L-9"});
  EXPECT_TRUE(Em(true, 1, 36, 35).empty()) << "a zero seal time";
  EXPECT_EQ(Em(true, 1, 40, 75), V{"20"});
  // This edition writes the month in words and the year with four digits, where the Vantor
  // certificate prints "26".
  EXPECT_EQ(Em(true, 1, 40, 98), V{"Fevereiro"});
  EXPECT_EQ(Em(true, 1, 40, 125), V{"2026"});
  EXPECT_EQ(Em(true, 1, 15, 66), V{"         10,000"});
  EXPECT_EQ(Em(true, 1, 15, 85), V{"      2,00"});
  EXPECT_EQ(Em(true, 1, 15, 108), V{"CX"});
  // An empty report: zero totals and date zero.
  Rows(0);
  ImprimePara(false);
  EXPECT_EQ(Em(true, 1, 30, 66), V{"          0,000"});
  EXPECT_EQ(Em(true, 1, 40, 75), V{"30"});
  EXPECT_EQ(Em(true, 1, 40, 125), V{"1899"});
  // The separator between establishment number and name is printed even when both are empty.
  EXPECT_EQ(Em(true, 1, 32, 88), V{" - "});
}

TEST_F(Vantor, ParaCertificateEditsTickedAndDiversos) {
  Rows(11);
  // Two slices and one character over: 11 rows and the closing line end on 26, so the third slice
  // crosses to page 2. This gives a trailer from the break and a final one, which choose the
  // shipper differently.
  PedidoObs(std::string(253, 'o'));
  form->edit_consignatario->SetText("  DIGITADO  ");
  form->edit_embarcador->SetText(" EMB DIGITADO");
  form->edit_data_emissao->SetDate(EncodeDate(2026, 1, 2));
  form->AdrockDateTimeEdit3->SetTime(EncodeTime(14, 5, 0, 0));
  ImprimePara(false);
  EXPECT_EQ(Em(true, 1, 33, 88), V{"DIGITADO"}) << "trimmed";
  EXPECT_EQ(Em(true, 2, 34, 88), V{"4321 -  EMB DIGITADO"}) << "as typed";
  EXPECT_EQ(Em(true, 1, 40, 75), V{"02"});
  EXPECT_EQ(Em(true, 1, 36, 35), V{"14:05:00"});
  // The same pages printed again with the box ticked. The shipper's edit is filled this time, so
  // an edit that prints can be told from the empty ones that must leave their places blank.
  form->CheckBox2->SetChecked(true);
  form->edtEmbarcador->SetText("EMB TICADO");
  form->Diversos = true;
  form->DiversosVerificado = true;
  ImprimePara(false);
  for (auto [l, c] : std::vector<std::pair<int, int>>{{32, 88}, {34, 36}})
    EXPECT_TRUE(Em(true, 1, l, c).empty()) << l << "/" << c << ": the empty breakdown edits";
  EXPECT_EQ(Em(true, 1, 34, 88), V{"EMB TICADO"}) << "ticked, also before slice 3";
  EXPECT_EQ(Em(true, 1, 33, 88), V{"DIVERSOS"});
  // The final trailer, on page 2, must show the verdict as well.
  EXPECT_EQ(Em(true, 2, 35, 88), V{"DIVERSOS"});
}

TEST_F(Vantor, ParaGuideMemoLinesTrailerAndMemoPutBack) {
  struct Case {
    const char* nome;
    int linhas;
    std::string memo, primeira;
    V obs, fecho;
    size_t paginas;
  } cases[] = {
      {"empty report", 0, "obs", "", {"1:15:4"}, {}, 1},
      {"14 rows", 14, "", "", {}, {}, 1},
      {"14 rows and the first row's observation", 14, "", "do pedido", {"2:15:4"}, {}, 2},
      {"13 rows and a memo", 13, "  obs  ", "", {"2:15:4"}, {"1:28:4"}, 2},
      {"3 rows", 3, "", "", {}, {"1:18:4"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nome);
    Rows(c.linhas, c.primeira);
    form->Memo1->SetText(c.memo);
    ImprimePara(true);
    EXPECT_EQ(Onde(true, "OBS:"), c.obs);
    EXPECT_EQ(Onde(true, std::string(74, '*')), c.fecho);
    EXPECT_EQ(form->RDprint2->Paginas().size(), c.paginas);
    EXPECT_TRUE(Onde(true, "CONTINUA").empty());
    // The Vantor guide restores the memo exactly as typed; this one gives it back without its
    // outer blanks, so "  obs  " returns as "obs".
    EXPECT_EQ(form->Memo1->Text(), Trim(c.memo)) << "put back trimmed";
    EXPECT_EQ(static_cast<int>(form->RDprint2->FonteTamanhoPadrao), 3);
  }
  // Memo lines past the body: the trailer of that break moves the invoice and series left.
  Rows(10);
  form->Memo1->SetText("um\ndois\ntres\nquatro\ncinco\nseis");
  ImprimePara(true);
  EXPECT_EQ(Onde(true, "OBS:"), (V{"1:26:4", "2:15:4"}));
  EXPECT_EQ(Em(true, 1, 28, 10), V{" " + JustificaTexto("tres", 72)});
  EXPECT_EQ(Em(true, 2, 17, 10), V{" " + JustificaTexto("seis", 72)});
  EXPECT_EQ(Em(true, 1, 30, 27), V{"700"});
  EXPECT_EQ(Em(true, 1, 30, 50), V{"1"});
  EXPECT_TRUE(Em(true, 1, 30, 23).empty());
  EXPECT_EQ(Em(true, 2, 30, 23), V{"700"}) << "the final trailer at its own columns";
  EXPECT_EQ(Em(true, 2, 30, 53), V{"1"});
  EXPECT_EQ(Em(true, 1, 30, 66), V{"        100,000"});
  EXPECT_EQ(Em(true, 1, 30, 85), V{"     20,00"}) << "the trailer's total in 10";
  // Page 2 holds memo lines and no goods, and the totals restart on each page.
  EXPECT_EQ(Em(true, 2, 30, 66), V{"          0,000"});
  EXPECT_EQ(Em(true, 1, 24, 85), V{"     2,00"}) << "the body's in 9";
  EXPECT_EQ(Em(true, 1, 30, 108), V{"Temp.: 0 GRAUS"});
  EXPECT_EQ(Em(true, 1, 32, 88), V{"4321 - REM"});
  EXPECT_EQ(Em(true, 1, 34, 90), V{"4321 - EMB"});
  EXPECT_EQ(Em(true, 1, 36, 88), V{"L-9 / S.I.F 55"});
  EXPECT_EQ(Em(true, 1, 40, 98), V{"Fevereiro"});
  EXPECT_EQ(Em(true, 1, 40, 125), V{"2026"});
  // The first row's observation joined; a line over 72 cut.
  Rows(2, "DO PEDIDO");
  form->Memo1->SetWrapColumns(100);
  // The blank at the end is deliberate: it is removed before the observation is joined, so one
  // blank separates the two, and it is also gone from the restored text.
  form->Memo1->SetText(std::string(80, 'n') + "\nsegunda linha ");
  ImprimePara(true);
  EXPECT_EQ(Em(true, 1, 18, 10), V{" " + std::string(72, 'n')});
  EXPECT_EQ(Em(true, 1, 19, 10), V{" " + JustificaTexto("segunda linha DO PEDIDO", 72)});
  EXPECT_EQ(form->Memo1->Text(), std::string(80, 'n') + "\nsegunda linha");
  // A missing column ends the call; the memo is put back all the same.
  Rows(2, "DO PEDIDO", false);
  form->Memo1->SetText(" antes ");
  // The text comes back as "antes", so it is trimmed before the missing column is read, and the
  // error path restores the trimmed text, not the typed one.
  EXPECT_ANY_THROW(ImprimePara(true));
  EXPECT_EQ(form->Memo1->Text(), "antes");
  EXPECT_EQ(static_cast<int>(form->RDprint2->FonteTamanhoPadrao), 3);
}

}  // namespace
}  // namespace printing_test
