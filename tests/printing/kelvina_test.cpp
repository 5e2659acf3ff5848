/*
 * Prints the Kelvina certificate and guide from a test window and checks what reaches the report,
 * the form and the lots. A test fills the tables with Pedido, loads rows with Relatorio, sets
 * window fields and then calls an edition; the assertions read the pages recorded on RDprint1, the
 * totals and parties left on form, and the stamps from Lotes. SetUp runs the base SetUp first and
 * opens the report, because an edition writes into a report that is already open. Tests that go
 * through several orders reuse one window, so they reopen the report and empty the tables between
 * passes.
 */
#include <algorithm>

#include "printing/U_ImpressaoCertificadoSanitarioKelvina.h"
#include "printing/U_ImpressaoGuiaTransitoKelvina.h"
#include "printing_fixture.h"

namespace printing_test {
namespace {

class KelvinaTest : public PrintingFixture {
 public:
  void SetUp() override {
    PrintingFixture::SetUp();
    AbreConsultas();
    form->edSerie->SetText("1");
    form->edVias->SetValue(3);
    form->AdrockDateTimeEdit3->SetTime(EncodeTime(14, 5, 0, 0));
    // The number that comes back in the lot stamps, as in "1000:C:4711".
    form->NumeroDocumento = 4711;
    // One record by default; the tests on changing parties raise it to 2.
    form->ContagemRegistros = 1;
    // The editions do not open the report themselves: after Fechar their writes are refused, as
    // two tests below show.
    form->RDprint1->Abrir();
  }

  // Weight and quantity grow with the row number, so a total tells which rows were counted: three
  // rows give 1234.5 * (1 + 2 + 3) and 10 * 6.
  static std::vector<Linha> Linhas(int n) {
    std::vector<Linha> rows;
    for (int i = 1; i <= n; ++i)
      rows.push_back(Linha{"CORTE BOVINO " + std::to_string(i), 1234.5 * i, 10.0 * i, "CAIXA"});
    return rows;
  }

  void Certificado() { U_ImpressaoCertificadoSanitarioKelvina::ImprimeCertificado(form); }
  void Guia() { U_ImpressaoGuiaTransitoKelvina::ImprimeGuia(form); }
  std::string Paginas() const { return form->RDprint1->ReportText(); }
  // What the edition leaves in the window for the host.
  std::string Estado() const {
    // The std::string around the flag's text is what lets + join the parts, as two character
    // pointers cannot be added.
    return std::string(form->Diversos ? "diversos" : "um") + "/" + form->ConsignatarioAnterior + "/" +
           form->DestinoAnterior + "/" + form->ConsignatarioAtual + "/" + form->DestinoAtual;
  }
};

TEST_F(KelvinaTest, EdibleCertificateWithObservationSlicesAndFiller) {
  Pedido(1, {{10, 1}});
  Relatorio(Linhas(3));
  form->edObsGeral->SetText("  Carga lacrada.  ");
  form->Memo1->SetText(std::string(150, 'm'));
  Certificado();
  ComparaPaginas("kelvina_certificado_comestivel", Paginas());
  EXPECT_EQ(Lotes(), "1000:C:4711\n");
  EXPECT_EQ(form->UltimoConsignatario, "FRIGORIFICO DESTINO LTDA");
  EXPECT_DOUBLE_EQ(form->PesoTotal, 1234.5 * 6);
  EXPECT_DOUBLE_EQ(form->QuantidadeTotal, 60);
  // The edition leaves the query at its end, so a second print of the same rows has to call First.
  EXPECT_TRUE(form->Q_Relatorio->Eof());
}

TEST_F(KelvinaTest, InedibleCertificateBreaksThePageAfterTwelveRows) {
  Pedido(1, {{10, 0}});
  Relatorio(Linhas(13));
  // This is the one Kelvina test that sets the radio group, and the one whose stamp has G instead
  // of C.
  form->AdrockRadioGroup1->SetItemIndex(0);
  form->edit_consignatario->SetText("   ");
  form->Diversos = true;  // the typed blanks win over it
  form->AdrockDateTimeEdit3->SetTime(0);
  Certificado();
  ComparaPaginas("kelvina_certificado_nao_comestivel", Paginas());
  EXPECT_EQ(Lotes(), "1000:G:4711\n");
  // Row 13 alone is on the last page; the weights of the first twelve were dropped from the total
  // at the break.
  EXPECT_DOUBLE_EQ(form->PesoTotal, 1234.5 * 13) << "the totals of the last page";
}

TEST_F(KelvinaTest, ObservationLengthsAroundOneSlice) {
  // The text starts with "OBS: ", five characters, and a slice is 132 wide. So 127 characters fill
  // one slice exactly, 128 leave one character for a second slice that is padded with 131
  // asterisks, and an empty text gives no slice.
  struct Case {
    int length;
    int slices;
    int asterisksInLast;
  } cases[] = {{127, 1, 0}, {128, 2, 131}, {0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    // Reopening starts the pages over, so Paginas()[0] below belongs to this pass.
    form->RDprint1->Abrir();
    form->Q_Relatorio->Close();
    Sql("DELETE FROM KORVA.CLAUSULA_IN");
    Sql("DELETE FROM KORVA_VEN.PRODUTO");
    Sql("DELETE FROM KORVA_MAT.NOTA_SAIDA");
    Sql("DELETE FROM KORVA_VEN.ITEM_SAIDA_PRODUTO");
    Pedido(1, {{10, 1}});
    Relatorio(Linhas(1));
    form->Memo1->SetText(std::string(static_cast<size_t>(c.length), 'o'));
    Certificado();
    std::vector<std::string> slices;
    for (const TRDprintItem& it : form->RDprint1->Paginas()[0].Itens)
      if (it.Coluna == 4 && it.Linha >= 16 && it.Texto.find('o') != std::string::npos)
        slices.push_back(it.Texto);
    // A wrong count stops the test here, before slices[0] and back() are used on a list that may
    // be empty.
    ASSERT_EQ(static_cast<int>(slices.size()), c.slices);
    if (c.slices > 0) {
      EXPECT_EQ(slices[0].substr(0, 5), "OBS: ");
      EXPECT_EQ(Length(slices.back()), 132);
      EXPECT_EQ(static_cast<int>(std::count(slices.back().begin(), slices.back().end(), '*')),
                c.asterisksInLast);
    }
    // These tables are emptied after the checks, so that the next Pedido meets no rows of this
    // pass; the others are emptied at the start of the loop.
    Sql("DELETE FROM KORVA_FIS.EMPRESA");
    Sql("DELETE FROM KORVA_VEN.PEDIDO");
    Sql("DELETE FROM KORVA_VEN.ITEM_PEDIDO");
    Sql("DELETE FROM KORVA_VEN.ITEM_PEDIDO_LOTE");
    Sql("DELETE FROM KORVA_PCP.LOTE_ENTRADA");
  }
}

TEST_F(KelvinaTest, GuideWithAPageBreakAndAMultiSliceObservation) {
  Pedido(1, {{10, 0}});
  Relatorio(Linhas(11));
  form->Memo1->SetText(std::string(140, 'g'));
  // The box and the two texts after it have no assertion of their own; the comparison of the whole
  // pages covers them.
  form->CheckBox2->SetChecked(true);
  form->edtPontoEmbarque->SetText("PORTO SECO");
  form->edtRemetente->SetText("REMETENTE DA TRANSFERÊNCIA");
  Guia();
  ComparaPaginas("kelvina_guia", Paginas());
  EXPECT_EQ(Lotes(), "1000:C:4711\n");
}

// No order is set up here, and the box appears. With edible goods ordered and the report just as
// empty, a test further down prints a page instead, so the check does not go by the report's rows.
TEST_F(KelvinaTest, EmptySelectionShowsTheBoxAndAbortsSilently) {
  Relatorio({});
  // Pointers to member functions let one loop run both editions on this fixture.
  for (auto edition : {&KelvinaTest::Certificado, &KelvinaTest::Guia}) {
    ScriptedUser().Answer("Não há produtos para imprimir!", mrOk);
    EXPECT_THROW((this->*edition)(), EAbort);
    EXPECT_EQ(form->RDprint1->Paginas()[0].Itens.size(), 0u);
  }
  EXPECT_EQ(Lotes(), "");
}

TEST_F(KelvinaTest, ClosedReportRefusesEveryWriteButTheLotsAreStamped) {
  Pedido(1, {{10, 1}});
  Relatorio(Linhas(2));
  // The closed report refuses the writes, while the edition runs on to its end and stamps the lot.
  form->RDprint1->Fechar();
  std::vector<std::string> refusals;
  // The handler keeps a reference to the local vector, so it must not be called once the test body
  // has returned.
  form->RDprint1->OnErrorMessage = [&](TObject*, const std::string& m) { refusals.push_back(m); };
  Certificado();
  // Checked first, because the loop below would pass on an empty list.
  ASSERT_FALSE(refusals.empty());
  for (const std::string& m : refusals) EXPECT_EQ(m, "Erro #06 - (IMP/IMPF) Relatório não foi aberto...");
  EXPECT_EQ(Lotes(), "1000:C:4711\n");
}

TEST_F(KelvinaTest, RefusalWithoutAnErrorEventShowsTheErrorBox) {
  Pedido(1, {{10, 1}});
  Relatorio(Linhas(1));
  form->RDprint1->Fechar();
  // The number of refused writes is not known beforehand, so one standing answer serves them all.
  ScriptedUser().AnswerAlways("Relatório não foi aberto", mrOk);
  Certificado();
  int boxes = 0;
  for (const TTranscriptEntry& e : ScriptedUser().Transcript())
    if (e.Text == "Erro #06 - (IMP/IMPF) Relatório não foi aberto...") ++boxes;
  // The report's own log is the yardstick: with no OnErrorMessage handler, a refused write must
  // show exactly one box. Asking for more than zero refusals keeps 0 == 0 from passing.
  int refused = 0;
  for (const TRDprintLogEntry& e : form->RDprint1->Log()) refused += e.Recusa.empty() ? 0 : 1;
  EXPECT_GT(refused, 0);
  EXPECT_EQ(boxes, refused);
}

TEST_F(KelvinaTest, EdibleSelectionWithAnEmptyReportPrintsFillerAndZeroTotals) {
  Pedido(1, {{10, 1}});
  Relatorio({});
  Certificado();
  EXPECT_EQ(Lotes(), "1000::\n") << "no rows, no stamp";
  const std::string page = form->RDprint1->PageText(1);
  EXPECT_NE(page.find(std::string(132, '*')), std::string::npos);
  EXPECT_NE(page.find("0,000"), std::string::npos);
}

// Where (line, column) and how (attribute) each trailer item goes, in the order it is put:
// later items cover earlier ones on the stationery.
struct Posicao {
  int Linha;
  int Coluna;
  int Atributo;
  // EXPECT_EQ on vectors of Posicao needs this; defaulted, it compares line, column and attribute.
  bool operator==(const Posicao&) const = default;
};

// Keeps the order in which the items were put, so comparing two results also compares the order.
std::vector<Posicao> ItensDesde(const TRDprintPage& page, int linha) {
  std::vector<Posicao> out;
  for (const TRDprintItem& it : page.Itens)
    if (it.Linha >= linha) out.push_back({it.Linha, it.Coluna, it.Atributos});
  return out;
}

TEST_F(KelvinaTest, TrailerItemsGoOutInTheTablesOrderWithTheirAttributes) {
  struct Case {
    const char* name;
    int comestivel;
    bool guia;
    int primeira;
    std::vector<Posicao> rodape;
  } cases[] = {
      {"edible certificate", 1, false, 15, {{25, 22, 64},  {25, 55, 64}, {25, 72, 64},  {25, 92, 64},
                                            {25, 109, 64}, {27, 33, 64}, {28, 33, 64},  {29, 33, 64},
                                            {30, 33, 64},  {31, 33, 64}, {31, 89, 64},  {27, 89, 64},
                                            {28, 89, 64},  {29, 89, 64}, {30, 89, 64},  {33, 71, 64},
                                            {35, 62, 64},  {35, 94, 16}, {35, 107, 16}, {35, 130, 16}}},
      {"inedible certificate",
       0,
       false,
       12,
       {{25, 22, 64},
        {25, 55, 64},
        {25, 76, 64},
        {25, 96, 64},
        {25, 113, 64},
        {31, 33, 64},
        {31, 89, 64},
        {27, 89, 64},
        {28, 89, 64},
        {29, 89, 64},
        {30, 89, 64},
        {35, 75, 16},
        {35, 103, 16},
        {35, 121, 16}}},
      {"guide",
       1,
       true,
       15,
       {{26, 20, 64},
        {26, 53, 64},
        {26, 77, 64},
        {26, 97, 64},
        {26, 114, 64},
        {28, 34, 64},
        {29, 34, 64},
        {30, 34, 64},
        {31, 34, 64},
        {32, 34, 64},
        {32, 90, 64},
        {28, 90, 64},
        {29, 90, 64},
        {30, 90, 64},
        {31, 90, 64},
        {34, 70, 64},
        {36, 95, 16},
        {36, 108, 16},
        {36, 131, 16}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form->RDprint1->Abrir();
    form->Q_Relatorio->Close();
    LimpaPedidos();
    Pedido(1, {{10, c.comestivel}});
    Relatorio(Linhas(1));
    c.guia ? Guia() : Certificado();
    const TRDprintPage& page = form->RDprint1->Paginas()[0];
    // The body: one goods row, then '*' lines to the end of the body, all with 64.
    for (const TRDprintItem& it : page.Itens)
      if (it.Linha < c.rodape.front().Linha) {
        EXPECT_EQ(it.Atributos, 64) << it.Linha << ":" << it.Coluna;
      }
    EXPECT_EQ(page.Itens.front().Linha, c.primeira);
    // The first entry of rodape must have the lowest line of its table, because that line also
    // separates the body from the trailer.
    EXPECT_EQ(ItensDesde(page, c.rodape.front().Linha), c.rodape);
  }
}

TEST_F(KelvinaTest, PageBreakTrailerTakesTheDestinationOfTheNextPagesFirstRow) {
  Pedido(1, {{10, 1}});
  std::vector<Linha> rows = Linhas(12);
  // Each row gets parties of its own, so a printed name tells which row was read.
  for (size_t i = 0; i < rows.size(); ++i) {
    rows[i].Destino = "DESTINO " + std::to_string(i + 1);
    rows[i].Consignatario = "CLIENTE " + std::to_string(i + 1);
  }
  Relatorio(rows);
  Certificado();
  ASSERT_EQ(form->RDprint1->Paginas().size(), 2u);
  // Pages count from 1 here and from 0 in the vector. The first item at the position is returned,
  // even if a later one covers it.
  auto at = [&](int pagina, int linha, int coluna) {
    for (const TRDprintItem& it : form->RDprint1->Paginas()[static_cast<size_t>(pagina - 1)].Itens)
      if (it.Linha == linha && it.Coluna == coluna) return it.Texto;
    return std::string("<none>");
  };
  EXPECT_EQ(at(1, 30, 89), "DESTINO 11") << "the row that opens page 2";
  EXPECT_EQ(at(2, 30, 89), "DESTINO 12") << "the last row";
  EXPECT_EQ(at(1, 28, 89), "CLIENTE 1");
  EXPECT_EQ(at(2, 28, 89), "CLIENTE 1");
  EXPECT_EQ(form->UltimoDestino, "DESTINO 1");
  EXPECT_EQ(form->ConsignatarioAtual, "CLIENTE 12");
}

TEST_F(KelvinaTest, AFullBodyBreaksOnlyWhenAnObservationFollows) {
  // Ten rows fill the ten body lines. Without an observation the page is simply complete; with
  // one, the line it needs opens a second page.
  struct Case {
    const char* obs;
    size_t pages;
  } cases[] = {{"", 1}, {"Carga lacrada.", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.obs);
    form->RDprint1->Abrir();
    form->Q_Relatorio->Close();
    LimpaPedidos();
    Pedido(1, {{10, 1}});
    Relatorio(Linhas(10));
    form->edObsGeral->SetText(c.obs);
    Certificado();
    const auto& pages = form->RDprint1->Paginas();
    ASSERT_EQ(pages.size(), c.pages);
    for (const TRDprintItem& it : pages[0].Itens)
      EXPECT_EQ(it.Texto.find('*'), std::string::npos) << "no filler on the full page, line " << it.Linha;
    if (c.pages == 2) {
      const std::string page2 = form->RDprint1->PageText(2);
      EXPECT_NE(form->RDprint1->PageText(1).find("CONTINUA..."), std::string::npos);
      EXPECT_EQ(pages[1].Itens[0].Linha, 15);
      // "OBS: " has 5 characters and the text 14, which leaves 113 of the 132 for padding.
      EXPECT_EQ(pages[1].Itens[0].Texto, "OBS: Carga lacrada." + std::string(113, '*'));
      int filler = 0;
      for (const TRDprintItem& it : pages[1].Itens) filler += it.Texto == std::string(132, '*') ? 1 : 0;
      // Ten body lines less the one taken by the observation.
      EXPECT_EQ(filler, 9);
      for (const TRDprintItem& it : pages[1].Itens)
        if (it.Linha == 25 && (it.Coluna == 72 || it.Coluna == 92)) {
          EXPECT_EQ(Trim(it.Texto), "0,000") << "the second page holds no rows";
        }
    }
  }
}

TEST_F(KelvinaTest, MetodoCComparesTheHandedBackFirstRowWithTheNextRow) {
  struct Case {
    const char* name;
    int rows;
    bool diversos;
    const char* consignatario;
    const char* destino;
  } cases[] = {
      {"one row is compared with itself", 1, false, "CLIENTE 1", "DESTINO 1"},
      {"the first row against the second", 2, true, "DIVERSOS", "DIVERSOS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form->RDprint1->Abrir();
    form->Q_Relatorio->Close();
    LimpaPedidos();
    // Emptied first, so that the row inserted next is the only configuration.
    Sql("DELETE FROM KORVA.CONFIG_KORVA");
    Sql("INSERT INTO KORVA.CONFIG_KORVA (CALCULO_FATURAMENTO) VALUES ('METODO_C')");
    Pedido(1, {{10, 1}});
    std::vector<Linha> rows = Linhas(c.rows);
    for (size_t i = 0; i < rows.size(); ++i) {
      rows[i].Consignatario = "CLIENTE " + std::to_string(i + 1);
      rows[i].Destino = "DESTINO " + std::to_string(i + 1);
    }
    Relatorio(rows);
    // The count is 2 in both cases, even for the single row, so the outcome hangs on the
    // comparison of the parties and not on this number.
    form->ContagemRegistros = 2;
    // The cases share one window and the first print may have changed these flags, so they are
    // reset.
    form->Diversos = false;
    form->DiversosVerificado = false;
    Certificado();
    EXPECT_EQ(form->Diversos, c.diversos);
    EXPECT_EQ(form->ConsignatarioAnterior, "CLIENTE 1");
    std::string consignatario, destino;
    for (const TRDprintItem& it : form->RDprint1->Paginas()[0].Itens) {
      if (it.Linha == 28 && it.Coluna == 89) consignatario = it.Texto;
      if (it.Linha == 30 && it.Coluna == 89) destino = it.Texto;
    }
    EXPECT_EQ(consignatario, c.consignatario);
    EXPECT_EQ(destino, c.destino);
  }
}

// Many pages under each billing method, the parties changing along the rows: the pages
// are the ones printed before the configuration was read once per document.
TEST_F(KelvinaTest, LongCertificatesUnderEachBillingMethod) {
  for (const char* metodo : {"METODO_C", "METODO_A"}) {
    SCOPED_TRACE(metodo);
    form->RDprint1->Abrir();
    form->Q_Relatorio->Close();
    LimpaPedidos();
    Sql("DELETE FROM KORVA.CONFIG_KORVA");
    Sql(std::string("INSERT INTO KORVA.CONFIG_KORVA (CALCULO_FATURAMENTO) VALUES ('") + metodo + "')");
    Pedido(1, {{10, 1}});
    std::vector<Linha> rows = Linhas(40);
    for (size_t i = 0; i < rows.size(); ++i) {
      // The consignee changes every 7 rows and the destination every 11. The last row, index 39,
      // gets 39 / 7 + 1 = 6 and 39 / 11 + 1 = 4, the current parties expected from Estado.
      rows[i].Consignatario = "CLIENTE " + std::to_string(i / 7 + 1);
      rows[i].Destino = "DESTINO " + std::to_string(i / 11 + 1);
    }
    Relatorio(rows);
    form->ContagemRegistros = 2;
    form->Diversos = false;
    form->DiversosVerificado = false;
    // No row has these values. METODO_C replaces them with row 1's, and rows 1 and 2 agree, hence
    // "um". METODO_A keeps them, and the rows differ from them, hence "diversos".
    form->ConsignatarioAnterior = "CLIENTE 9";
    form->DestinoAnterior = "DESTINO 9";
    form->Memo1->SetText(std::string(200, 'o'));
    Certificado();
    ComparaPaginas(std::string("kelvina_certificado_longo_") + metodo, Paginas());
    EXPECT_EQ(Estado(), std::string(metodo) == "METODO_C"
                            ? "um/CLIENTE 1/DESTINO 1/CLIENTE 6/DESTINO 4"
                            : "diversos/CLIENTE 9/DESTINO 9/CLIENTE 6/DESTINO 4");
  }
}

TEST_F(KelvinaTest, TheDesignedPageHoldsEveryItem) {
  Pedido(1, {{10, 1}});
  Relatorio(Linhas(11));
  form->Memo1->SetText(std::string(300, 'o'));
  // Sets the page width that both editions have to fit in; an item placed beyond it would be
  // refused and collected below.
  form->RDprint1->TamanhoQteColunas.Design(136);
  std::vector<std::string> refusals;
  form->RDprint1->OnErrorMessage = [&](TObject*, const std::string& m) { refusals.push_back(m); };
  for (auto edition : {&KelvinaTest::Certificado, &KelvinaTest::Guia}) {
    form->RDprint1->Abrir();
    // The first edition leaves the query at its end, so the second needs it moved back to the
    // first row.
    form->Q_Relatorio->First();
    (this->*edition)();
  }
  // Comparing with an empty list, instead of asking empty(), makes a failure print the messages.
  EXPECT_EQ(refusals, std::vector<std::string>{});
}

}  // namespace
}  // namespace printing_test
