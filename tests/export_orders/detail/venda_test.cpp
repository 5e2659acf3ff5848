// Rules of the sale tab that the detail window's show and tabs run: the commission lock,
// the currency lock, the invoice captions by transport mode and the negotiated exchange.
#include "detalhe_fixture.h"

namespace {

class Venda : public DetalheOrdem {};

TEST_F(Venda, ComissaoTravadaQuandoAOrdemTemInvoices) {
  struct Caso {
    int ordem;
    bool livre;
  } casos[] = {{504, true}, {500, false}};  // 500 has invoice 70
  ScriptedUser().Answer("Não é possivel aterar a comissão", mrOk);
  AbreLista();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.ordem);
    Altera(c.ordem, [&](TUser& u) {
      EXPECT_EQ(detalhe->DBEdit12->IsReadOnly(), !c.livre);
      EXPECT_EQ(detalhe->DBEdit13->IsReadOnly(), !c.livre);
      EXPECT_EQ(detalhe->DBMemo1->IsReadOnly(), !c.livre);
      for (TControl* ctl :
           std::initializer_list<TControl*>{detalhe->DBEdit12, detalhe->DBEdit13, detalhe->DBMemo1})
        EXPECT_EQ(ctl->Color, c.livre ? clWindow : clMenu) << ctl->Name();
      EXPECT_EQ(detalhe->AdrockDBRadioGroup2->Enabled(), c.livre);
      EXPECT_EQ(detalhe->b_agente->Enabled(), c.livre);
      u.Do([&] { detalhe->GroupBoxComissaoEnter(detalhe->GroupBoxComissao); });
      u.Click("B_Sair");
    });
  }
  // Entering the locked group explains why, once (only for order 500).
  const std::vector<std::string> caixas = Caixas();
  ASSERT_EQ(caixas.size(), 1u) << ::testing::PrintToString(caixas);
  EXPECT_EQ(caixas[0],
            "MessageDlg|Informação|Não é possivel aterar a comissão de uma ordem de venda que ja gerou "
            "invoices!\r\nAltere a comissão dentro do detalhe invoice!");
}

TEST_F(Venda, MoedaTravadaPorContainerLiberadoEFaturado) {
  struct Caso {
    const char* container;
    bool livre;
  } casos[] = {{"UPDATE KORVA_VEN.CONTAINER SET DATA_LIBERACAO_EXPEDICAO = NULL, SITUACAO = 'F'", true},
               {"UPDATE KORVA_VEN.CONTAINER SET DATA_LIBERACAO_EXPEDICAO = SYSDATE, SITUACAO = 'A'", true},
               {"UPDATE KORVA_VEN.CONTAINER SET DATA_LIBERACAO_EXPEDICAO = SYSDATE, SITUACAO = 'F'", false}};
  AbreLista();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.container);
    Sql(std::string(c.container) + ";");
    Altera(500, [&](TUser& u) {
      EXPECT_EQ(detalhe->DBEdit11->Enabled(), c.livre);
      EXPECT_EQ(detalhe->b_moeda->Enabled(), c.livre);
      EXPECT_EQ(detalhe->DBEdit11->Color, c.livre ? clWindow : clMenu);
      u.Click("B_Sair");
    });
  }
}

TEST_F(Venda, TitulosDaGradeDeInvoicesPeloModoDeTransporte) {
  struct Caso {
    const char* modo;
    const char *navio, *bl, *data;
    bool deadLine;
  } casos[] = {{"M", "Navio", "Número BL", "Data BL", true},
               {"A", "No. Vôo", "Número AWB", "Data AWB", true},
               {"R", "No. Veículo", "Número Doc. Transporte", "Data Doc. Transporte", false},
               // another mode leaves what the last one set
               {"X", "No. Veículo", "Número Doc. Transporte", "Data Doc. Transporte", false}};
  AbreLista();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.modo);
    Sql(std::string("UPDATE KORVA_VEN.INVOICE SET MODO_TRANSPORTE = '") + c.modo +
        "' WHERE ID_INVOICE = 70;");
    Altera(500, [&](TUser& u) {
      u.SelectPage("PageControl1", "TabInvoices");
      EXPECT_EQ(detalhe->DTVInvoiceNOME_NAVIO->Caption(), c.navio);
      EXPECT_EQ(detalhe->DTVInvoiceNUMERO_BL->Caption(), c.bl);
      EXPECT_EQ(detalhe->DTVInvoiceDATA_BL->Caption(), c.data);
      EXPECT_EQ(detalhe->DTVInvoiceDEAD_LINE_CARGA->Visible(), c.deadLine);
      EXPECT_EQ(detalhe->DTVInvoiceNOME_NAVIO->Width, 110);
      u.Click("B_Sair");
    });
  }
}

TEST_F(Venda, CambioNegociadoPedeDataEValor) {
  struct Caso {
    const char* cambio;
    bool comData;
    double valor;
    bool recusa;
  } casos[] = {
      {"N", false, 5.1, true}, {"N", true, 0, true}, {"N", true, 5.1, false}, {"M", false, 0, false}};
  AbreLista();
  Altera(500, [&](TUser& u) {
    u.SelectPage("PageControl1", "TabInvoices");
    for (const Caso& c : casos) {
      SCOPED_TRACE(std::string(c.cambio) + std::to_string(c.comData) + std::to_string(c.valor));
      ScriptedUser().Reset();
      u.Do([&] {
        TQuery* q = detalhe->Q_Container;
        q->Edit();
        q->FieldByName("CAMBIO")->SetAsString(c.cambio);
        if (c.comData)
          q->FieldByName("DATA_TAXA_CAMBIO")->SetAsDateTime(StrToDateTime("01/03/2026"));
        else
          q->FieldByName("DATA_TAXA_CAMBIO")->Clear();
        q->FieldByName("VALOR_TAXA_CAMBIO")->SetAsFloat(c.valor);
        if (c.recusa) {
          ScriptedUser().Answer("câmbio negociado", mrOk);
          EXPECT_THROW(detalhe->validaCambio(q), EAbort);
        } else {
          EXPECT_NO_THROW(detalhe->validaCambio(q));
        }
        q->Cancel();
      });
      const std::vector<std::string> caixas = Caixas();
      if (c.recusa) {
        ASSERT_EQ(caixas.size(), 1u);
        EXPECT_EQ(
            caixas[0],
            "MessageDlg|Advertência|Atenção!  Para câmbio negociado é obrigatório informar a data e o valor do "
            "câmbio! Por favor, verifique!");
      } else {
        EXPECT_TRUE(caixas.empty());
      }
    }
    u.Click("B_Sair");
  });
}

}  // namespace
