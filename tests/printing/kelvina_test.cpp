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
    form->NumeroDocumento = 4711;
    form->ContagemRegistros = 1;
    form->RDprint1->Abrir();
  }

  static std::vector<Linha> Linhas(int n) {
    std::vector<Linha> rows;
    for (int i = 1; i <= n; ++i)
      rows.push_back(Linha{"CORTE BOVINO " + std::to_string(i), 1234.5 * i, 10.0 * i, "CAIXA"});
    return rows;
  }

  void Certificado() { U_ImpressaoCertificadoSanitarioKelvina::ImprimeCertificado(form); }
  void Guia() { U_ImpressaoGuiaTransitoKelvina::ImprimeGuia(form); }
  std::string Paginas() const { return form->RDprint1->ReportText(); }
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
  EXPECT_TRUE(form->Q_Relatorio->Eof());
}

TEST_F(KelvinaTest, InedibleCertificateBreaksThePageAfterTwelveRows) {
  Pedido(1, {{10, 0}});
  Relatorio(Linhas(13));
  form->AdrockRadioGroup1->SetItemIndex(0);
  form->edit_consignatario->SetText("   ");
  form->Diversos = true;  // the typed blanks win over it
  form->AdrockDateTimeEdit3->SetTime(0);
  Certificado();
  ComparaPaginas("kelvina_certificado_nao_comestivel", Paginas());
  EXPECT_EQ(Lotes(), "1000:G:4711\n");
  EXPECT_DOUBLE_EQ(form->PesoTotal, 1234.5 * 13) << "the totals of the last page";
}

TEST_F(KelvinaTest, ObservationLengthsAroundOneSlice) {
  struct Case {
    int length;
    int slices;
    int asterisksInLast;
  } cases[] = {{127, 1, 0}, {128, 2, 131}, {0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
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
    ASSERT_EQ(static_cast<int>(slices.size()), c.slices);
    if (c.slices > 0) {
      EXPECT_EQ(slices[0].substr(0, 5), "OBS: ");
      EXPECT_EQ(Length(slices.back()), 132);
      EXPECT_EQ(static_cast<int>(std::count(slices.back().begin(), slices.back().end(), '*')),
                c.asterisksInLast);
    }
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
  form->CheckBox2->SetChecked(true);
  form->edtPontoEmbarque->SetText("PORTO SECO");
  form->edtRemetente->SetText("REMETENTE DA TRANSFERÊNCIA");
  Guia();
  ComparaPaginas("kelvina_guia", Paginas());
  EXPECT_EQ(Lotes(), "1000:C:4711\n");
}

TEST_F(KelvinaTest, EmptySelectionShowsTheBoxAndAbortsSilently) {
  Relatorio({});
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
  form->RDprint1->Fechar();
  std::vector<std::string> refusals;
  form->RDprint1->OnErrorMessage = [&](TObject*, const std::string& m) { refusals.push_back(m); };
  Certificado();
  ASSERT_FALSE(refusals.empty());
  for (const std::string& m : refusals) EXPECT_EQ(m, "Erro #06 - (IMP/IMPF) Relatório não foi aberto...");
  EXPECT_EQ(Lotes(), "1000:C:4711\n");
}

TEST_F(KelvinaTest, RefusalWithoutAnErrorEventShowsTheErrorBox) {
  Pedido(1, {{10, 1}});
  Relatorio(Linhas(1));
  form->RDprint1->Fechar();
  ScriptedUser().AnswerAlways("Relatório não foi aberto", mrOk);
  Certificado();
  int boxes = 0;
  for (const TTranscriptEntry& e : ScriptedUser().Transcript())
    if (e.Text == "Erro #06 - (IMP/IMPF) Relatório não foi aberto...") ++boxes;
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

}  // namespace
}  // namespace printing_test
