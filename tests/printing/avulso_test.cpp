// The loose certificate and transit guide: goods lines typed on the loose window, the
// observation in 126-character slices padded with "X" and "X" lines to the area's end.
#include <algorithm>
#include <cstdio>

#include "printing/U_CertificadoInspecaoAvulsa.h"
#include "printing/U_Impressao_Certificado_Sanitario_Avulso_Ruvendal.h"
#include "printing/U_Impressao_Guia_Transito_Avulso_Ruvendal.h"
#include "printing_fixture.h"

namespace printing_test {
namespace {

using V = std::vector<std::string>;

// Holds the loose window for one test: Linhas fills its goods query, Imprime prints, and Onde, Em
// and Faixas read the printed items back as strings. SetUp gives each edit a different text, so an
// item found on the page can be traced to one field.
class Avulso : public PrintingFixture {
 public:
  void SetUp() override {
    PrintingFixture::SetUp();
    w = new TF_CertificadoInspecaoAvulsa(nullptr);
    w->Q_Empresa->SQL()->SetText("SELECT 7 CODIGO_EMPRESA, 'CAMPO ALTO - MT' DESCRICAO_CIDADE FROM DUAL");
    w->Q_Empresa->Open();
    w->Edit8->SetText("501");
    w->Edit13->SetText("REM");
    w->Edit2->SetText("CONSIG");
    w->Edit14->SetText("EST 9");
    w->Edit15->SetText("EMB");
    w->Edit4->SetText("Recife");
    w->Edit5->SetText("14:05");
    w->Edit6->SetText("L-9");
    w->Edit12->SetText("PORTO");
  }
  void TearDown() override {
    delete w;
    PrintingFixture::TearDown();
  }
  // n goods lines; `volume` false leaves VOLUME out.
  void Linhas(int n, bool volume = true) {
    std::string sql;
    // At least one SELECT is built even for n = 0, because the query still needs its columns; the
    // WHERE 1 = 0 added below then drops that row. Each row weighs 10 with volume 2, so page
    // totals are simple multiples of the row count.
    for (int i = 1; i <= std::max(n, 1); ++i)
      sql += (i > 1 ? " UNION ALL " : "") + std::string("SELECT ") + std::to_string(i) + " ORDEM, 'CORTE " +
             std::to_string(i) + "' DESCRICAO, 10 PESO, " + (volume ? "2 VOLUME, " : "") +
             "'CX' NATUREZA FROM DUAL";
    w->Q_Certificado_Avulsa->Close();
    w->Q_Certificado_Avulsa->SQL()->SetText("SELECT * FROM (" + sql + ")" + (n == 0 ? " WHERE 1 = 0" : "") +
                                            " ORDER BY ORDEM");
    w->Q_Certificado_Avulsa->Open();
  }
  void Imprime(bool guia) {
    w->RDprint1->Abrir();
    if (guia)
      U_Impressao_Guia_Transito_Avulso_Ruvendal::ImprimeGuia(w);
    else
      U_Impressao_Certificado_Sanitario_Avulso_Ruvendal::ImprimeCertificado(w);
  }
  // Gives "page:line:column" for each item whose text begins with `inicio`, in print order, with
  // pages counted from 1. It is a prefix match, so a short text such as "o" can hit unrelated
  // items.
  V Onde(const std::string& inicio) const {
    V out;
    const auto& ps = w->RDprint1->Paginas();
    for (size_t p = 0; p < ps.size(); ++p)
      for (const TRDprintItem& it : ps[p].Itens)
        if (it.Texto.rfind(inicio, 0) == 0)
          out.push_back(std::to_string(p + 1) + ":" + std::to_string(it.Linha) + ":" +
                        std::to_string(it.Coluna));
    return out;
  }
  // Returns all texts at one exact position, so something printed twice there fails a comparison
  // with a single text. A page that was not printed makes at() throw.
  V Em(int pagina, int linha, int coluna) const {
    V out;
    for (const TRDprintItem& it : w->RDprint1->Paginas().at(static_cast<size_t>(pagina - 1)).Itens)
      if (it.Linha == linha && it.Coluna == coluna) out.push_back(it.Texto);
    return out;
  }
  // "page:first-last" of the lines at `coluna` that begin with `inicio`, for runs of lines.
  V Faixas(const std::string& inicio, int coluna) const {
    V out;
    int pagina = 0, de = 0, ate = 0;
    for (const std::string& o : Onde(inicio)) {
      int p = 0, l = 0, c = 0;
      std::sscanf(o.c_str(), "%d:%d:%d", &p, &l, &c);
      if (c != coluna) continue;
      if (p == pagina && l == ate + 1) {
        ate = l;
        continue;
      }
      if (pagina)
        out.push_back(std::to_string(pagina) + ":" + std::to_string(de) + "-" + std::to_string(ate));
      pagina = p;
      de = ate = l;
    }
    // The loop stores a run only when the next one starts, so the last is stored here.
    if (pagina) out.push_back(std::to_string(pagina) + ":" + std::to_string(de) + "-" + std::to_string(ate));
    return out;
  }
  TF_CertificadoInspecaoAvulsa* w = nullptr;
};

const std::string kX(126, 'X');

TEST_F(Avulso, PagesClosingLineObservationAndXLines) {
  struct Case {
    const char* nome;
    bool guia;
    int linhas;
    std::string memo;
    V continua, fecho, obs, xis;  // "X" lines as runs
    size_t paginas;
  } cases[] = {
      // Certificate: body 12 lines from 11, observation area 12 lines.
      {"no goods", false, 0, "", {}, {}, {}, {"1:11-22"}, 1},
      {"a full body", false, 12, "", {}, {}, {}, {}, 1},
      {"a full body and an observation", false, 12, "obs", {"1:22:124"}, {}, {"2:11:9"}, {"2:12-22"}, 2},
      {"11 goods and an observation", false, 11, "obs", {"1:21:124"}, {"1:22:9"}, {"2:11:9"}, {"2:12-22"}, 2},
      {"3 goods, 126 characters",
       false,
       3,
       std::string(126, 'o'),
       {},
       {"1:14:9"},
       {"1:15:9"},
       {"1:16-22"},
       1},
      {"3 goods, 127 characters",
       false,
       3,
       std::string(126, 'o') + "o",
       {},
       {"1:14:9"},
       {"1:15:9", "1:16:9"},
       {"1:17-22"},
       1},
      {"a memo of blank lines", false, 3, "  \n  ", {}, {"1:14:9"}, {}, {"1:15-22"}, 1},
      {"a full body and a memo of blank lines", false, 12, " \n ", {"1:22:124"}, {}, {}, {"2:11-22"}, 2},
      // No goods line: the observation's page break marks nothing.
      {"13 observation lines, no goods",
       false,
       0,
       std::string(126 * 12, 'o') + "o",
       {},
       {},
       {"1:11:9", "1:12:9", "1:13:9", "1:14:9", "1:15:9", "1:16:9", "1:17:9", "1:18:9", "1:19:9", "1:20:9",
        "1:21:9", "1:22:9", "2:11:9"},
       {"2:12-22"},
       2},
      // Guide: body 15 lines from 12, observation area 14 lines; the 15th stays free.
      {"guide, no goods", true, 0, "", {}, {}, {}, {"1:12-25"}, 1},
      {"guide, a full body", true, 15, "", {}, {}, {}, {}, 1},
      {"guide, 13 goods and an observation", true, 13, "obs", {}, {"1:25:5"}, {"2:12:5"}, {"2:13-25"}, 2},
      {"guide, 14 goods and an observation", true, 14, "obs", {}, {"1:26:5"}, {"2:12:5"}, {"2:13-25"}, 2},
      {"guide, a full body and an observation", true, 15, "obs", {}, {}, {"2:12:5"}, {"2:13-25"}, 2},
      {"guide, 126 with OBS:", true, 2, std::string(122, 'o'), {}, {"1:14:5"}, {"1:15:5"}, {"1:16-25"}, 1},
      {"guide, 127 with OBS:",
       true,
       2,
       std::string(123, 'o'),
       {},
       {"1:14:5"},
       {"1:15:5", "1:16:5"},
       {"1:17-25"},
       1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.nome);
    Linhas(k.linhas);
    // Wider than the longest memo here, 126 * 12 + 1 = 1513 characters, so that wrapping in the
    // memo adds no breaks to the slices.
    w->Memo1->SetWrapColumns(2000);
    w->Memo1->SetText(k.memo);
    Imprime(k.guia);
    const int coluna = k.guia ? 5 : 9;
    EXPECT_EQ(Onde("CONTINUA..."), k.continua);
    EXPECT_EQ(Onde(std::string(k.guia ? 74 : 73, '*')), k.fecho);
    V obs;
    // A guide's observation begins with "OBS:" and its later slices with "o", so both are
    // searched. Comparing the last two characters keeps only the wanted column: ":15" ends in
    // "15", not ":5". This works for one-digit columns only.
    for (const char* inicio : {"o", "OBS:"})
      for (const std::string& o : Onde(inicio))
        if (o.substr(o.size() - 2) == ":" + std::to_string(coluna)) obs.push_back(o);
    // The "o" hits come before the "OBS:" ones, as 1:16:5 then 1:15:5. Sorting as text restores
    // the page order because the line numbers here all have two digits.
    std::sort(obs.begin(), obs.end());
    EXPECT_EQ(obs, k.obs);
    EXPECT_EQ(Faixas(kX, coluna), k.xis);
    EXPECT_EQ(w->RDprint1->Paginas().size(), k.paginas);
    EXPECT_EQ(Onde("501").size(), k.paginas) << "one trailer a page";
  }
  // The last slice padded with "X"; a line break counts two characters and prints as blanks.
  Linhas(1);
  // Four characters with the break, so 122 "X" fill the slice to 126; in the guide "OBS:" takes
  // four more and leaves 118.
  w->Memo1->SetText("a\r\nb");
  Imprime(false);
  EXPECT_EQ(Em(1, 13, 9), V{"a  b" + std::string(122, 'X')});
  Imprime(true);
  EXPECT_EQ(Em(1, 14, 5), V{"OBS:a  b" + std::string(118, 'X')});
  w->Memo1->SetText(std::string(126, 'o') + "p");
  Imprime(false);
  EXPECT_EQ(Em(1, 14, 9), V{"p" + std::string(125, 'X')});
}

TEST_F(Avulso, TrailersTotalsAndTheWindowUnchanged) {
  // The certificate takes 12 of the 13 goods on page 1, hence 120,000 and 24,00 there and 10,000
  // on page 2. The guide holds 15, so all 13 add up to 130,000 and 26,00 on its first page.
  Linhas(13);
  w->Memo1->SetText(" nota ");
  const int linhas = w->RDprint1->TamanhoQteLinhas, colunas = w->RDprint1->TamanhoQteColunas;
  Imprime(false);
  EXPECT_EQ(Em(1, 11, 9), V{"CORTE 1"});
  // Numbers are padded on the left to a fixed width: 15 for weights, and for volumes 10 here but 9
  // in the guide.
  EXPECT_EQ(Em(1, 11, 76), V{"         10,000"});
  EXPECT_EQ(Em(1, 11, 97), V{"      2,00"});
  EXPECT_EQ(Em(1, 11, 110), V{"CX"});
  EXPECT_EQ(Em(1, 24, 22), V{"501"});
  EXPECT_EQ(Em(1, 24, 52), V{"1"});
  EXPECT_EQ(Em(1, 24, 76), V{"        120,000"});
  EXPECT_EQ(Em(1, 24, 97), V{"     24,00"});
  EXPECT_EQ(Em(2, 24, 76), V{"         10,000"}) << "the last page's own totals";
  EXPECT_EQ(Em(1, 24, 116), V{"0 GRAUS"});
  EXPECT_EQ(Em(1, 26, 86), V{"REM"});
  EXPECT_EQ(Em(1, 27, 86), V{"CONSIG"});
  EXPECT_EQ(Em(1, 28, 36), V{"EST 9"});
  EXPECT_EQ(Em(1, 28, 86), V{"EMB"});
  EXPECT_EQ(Em(1, 29, 29), V{"PLACA: "});
  EXPECT_EQ(Em(1, 29, 86), V{"Recife"});
  EXPECT_EQ(Em(1, 30, 30), V{"14:05"});
  EXPECT_EQ(Em(1, 30, 86), V{"L-9 / EST 9"});
  EXPECT_EQ(Em(1, 31, 61), V{"03"});
  EXPECT_EQ(Em(1, 34, 76), V{"05"});
  EXPECT_EQ(Em(1, 34, 86), V{"Março"});
  EXPECT_EQ(Em(1, 34, 126), V{"26"});
  // Page 2 has the 13th goods line on 11 and the closing line on 12, so the observation starts on
  // 13.
  EXPECT_EQ(Em(2, 13, 9), V{"nota" + std::string(122, 'X')}) << "trimmed";
  Imprime(true);
  EXPECT_EQ(Em(1, 12, 5), V{"CORTE 1"});
  EXPECT_EQ(Em(1, 12, 96), V{"     2,00"});
  EXPECT_EQ(Em(1, 12, 115), V{"CX"});
  EXPECT_EQ(Em(1, 27, 18), V{"501"});
  EXPECT_EQ(Em(1, 27, 58), V{"1"});
  EXPECT_EQ(Em(1, 27, 76), V{"        130,000"});
  EXPECT_EQ(Em(1, 27, 96), V{"    26,00"});
  EXPECT_EQ(Em(1, 27, 122), V{"0 GRAUS"});
  EXPECT_EQ(Em(1, 29, 28), V{"PORTO"});
  EXPECT_EQ(Em(1, 29, 84), V{"REM"});
  EXPECT_EQ(Em(1, 31, 28), V{"CARIMBO OFICIAL"});
  EXPECT_EQ(Em(2, 31, 28), V{"CARIMBO OFICIAL"});
  EXPECT_EQ(Em(1, 31, 84), V{"CONSIG"});
  EXPECT_EQ(Em(1, 32, 35), V{"EST 9"});
  EXPECT_EQ(Em(1, 32, 86), V{"EMB"});
  EXPECT_EQ(Em(1, 34, 33), V{"PLACA: "});
  EXPECT_EQ(Em(1, 34, 84), V{"Recife"});
  EXPECT_EQ(Em(1, 35, 35), V{"14:05"});
  EXPECT_EQ(Em(1, 35, 84), V{"L-9 / EST 9"});
  EXPECT_EQ(Em(1, 37, 74), V{"03"});
  EXPECT_EQ(Em(1, 39, 72), V{"CAMPO ALTO - MT"});
  EXPECT_EQ(Em(1, 39, 98), V{"05"});
  EXPECT_EQ(Em(1, 39, 110), V{"Março"});
  EXPECT_EQ(Em(1, 39, 128), V{"2026"});
  EXPECT_EQ(Em(2, 12, 5), V{"OBS:nota" + std::string(118, 'X')});
  // No page settings, Memo1 and the edits as they were.
  for (const TRDprintLogEntry& l : w->RDprint1->Log())
    EXPECT_NE(l.Operacao, TRDOperation::Setting) << l.Chamada();
  EXPECT_EQ(static_cast<int>(w->RDprint1->TamanhoQteLinhas), linhas);
  EXPECT_EQ(static_cast<int>(w->RDprint1->TamanhoQteColunas), colunas);
  // The trimming seen above touches only the printed text; the blanks in the memo must survive.
  EXPECT_EQ(w->Memo1->Text(), " nota ");
  EXPECT_EQ(w->Edit14->Text(), "EST 9");
  // A goods column missing ends the call; what was printed stays.
  Linhas(2, false);
  EXPECT_ANY_THROW(Imprime(false));
  EXPECT_EQ(w->RDprint1->Paginas().size(), 1u);
}

}  // namespace
}  // namespace printing_test
