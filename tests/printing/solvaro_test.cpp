// The Solvaro and Solvaro north-plant certificates on the second printer: a 12-line body
// from line 11, the trailer at fixed lines 24 to 34, the closing line and memo slices.
#include "printing/U_Impressao_Certificado_Sanitario_Solvaro.h"
#include "printing/U_Impressao_Certificado_Sanitario_SolvaroNorte.h"
#include "printing_fixture.h"

namespace printing_test {
namespace {

class Solvaro : public PrintingFixture {
 public:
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
  static std::vector<Linha> Linhas(int n) {
    std::vector<Linha> rows;
    for (int i = 1; i <= n; ++i)
      rows.push_back(Linha{"CORTE " + std::to_string(i), 100.0 * i, 2.0 * i, "CX"});
    return rows;
  }
  void Nova(int linhas, const std::string& memo = "") {
    form->RDprint2->Abrir();
    form->Q_Relatorio->Close();
    Relatorio(Linhas(linhas));
    form->Memo1->SetText(memo);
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
  std::vector<std::string> Em(int pagina, int linha, int coluna) const {
    std::vector<std::string> out;
    for (const TRDprintItem& it : form->RDprint2->Paginas().at(static_cast<size_t>(pagina - 1)).Itens)
      if (it.Linha == linha && it.Coluna == coluna) out.push_back(it.Texto);
    return out;
  }
  size_t Paginas() const { return form->RDprint2->Paginas().size(); }
  using V = std::vector<std::string>;
};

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
  EXPECT_EQ(Em(1, 24, 76), V{"      7.800,000"});
  EXPECT_EQ(Em(2, 24, 76), V{"      1.300,000"});
  EXPECT_EQ(Em(2, 24, 97), V{"     26,00"});
  EXPECT_EQ(Em(1, 30, 30), V{"00:00:00"});
  EXPECT_EQ(Em(1, 31, 61), V{"03"});
  EXPECT_EQ(Em(1, 34, 76), V{"05"});
  EXPECT_EQ(Em(1, 34, 126), V{"26"});
  EXPECT_EQ(Em(1, 26, 86), V{"FRIGORIFICO ORIGEM SA"});
  EXPECT_EQ(Em(1, 27, 86), V{"FRIGORIFICO DESTINO LTDA"});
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
  form->DBGrid2->SelectedRows().Clear();
  form->DBGrid2->SelectedRows().SetCurrentRowSelected(true);  // order 1 of Q_Pedidos
  form->RDprint2->Abrir();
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
  EXPECT_EQ(Onde(k73), (V{"2:12:9"}));
  EXPECT_EQ((*form->Q_Relatorio->SQL())[0], " SELECT TMP.*");
}

}  // namespace
}  // namespace printing_test
