// The tab "Produção": releasing the order for production in each company with an active
// line, and the order's boxes in stock ticked line by line.
#include "detalhe_fixture.h"
#include "export_orders/detalhe/OrdemVendaDetalheProducao.h"
#include "framework/U_Erro.h"
#include "framework/U_GlobaisBiblioteca.h"

namespace {

const char* const kProducao = R"(
UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET DISTRIBUI_PRODUCAO_ENCOMENDADA = 1 WHERE CODIGO_EMPRESA = 1;
UPDATE KORVA_FIS.EMPRESA SET SIF = 4321 WHERE CODIGO_EMPRESA = 2;
INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (3, 'Sem linha ativa');
INSERT INTO KORVA_PCP.LINHA_PRODUCAO (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO, ATIVA) VALUES (3, 1, 'Linha 3', 1);
INSERT INTO KORVA_PCP.LINHA_PRODUCAO (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO, ATIVA) VALUES (4, 2, 'Linha 4', 1);
INSERT INTO KORVA_PCP.LINHA_PRODUCAO (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO, ATIVA) VALUES (5, 3, 'Parada', 0);
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, PESO_LIQUIDO, PESO_BRUTO) VALUES (11, 'P-1', 'Picanha', 20, 21);
INSERT INTO KORVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA) VALUES (7, 2);
INSERT INTO KORVA_PCP.TABELA_PCP (ID_TABELA_PCP) VALUES (60);
INSERT INTO KORVA_PCP.ITEM_TABELA_PCP (ID_TABELA_PCP, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO) VALUES (60, 500, 11);
INSERT INTO KORVA_PCP.TABELA_PCP (ID_TABELA_PCP, ID_ORDEM_VENDA) VALUES (61, 500);
INSERT INTO KORVA_PCP.ITEM_TABELA_PCP (ID_TABELA_PCP, SEQUENCIAL_PRODUTO) VALUES (61, 11);
INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_TABELA_PCP, SEQUENCIAL_PRODUTO, ID_LINHA_PRODUCAO, DATA_PRODUCAO, PESO, QUANTIDADE, NUMERO_CAIXA) VALUES (1001, 60, 11, 3, DATE '2026-03-01', 10, 2, 'C1');
INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_TABELA_PCP, SEQUENCIAL_PRODUTO, ID_LINHA_PRODUCAO, DATA_PRODUCAO, PESO, QUANTIDADE, TARA_TOTAL) VALUES (1002, 61, 11, 3, DATE '2026-03-02', 12, 3, 0.5);
INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, ID_LINHA_PRODUCAO, DATA_PRODUCAO, PESO, QUANTIDADE, EXPEDIDO, CANCELADO) VALUES (1003, 500, 11, 3, DATE '2026-03-02', 8, 1, 0, 0);
INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, ID_LINHA_PRODUCAO, DATA_PRODUCAO, PESO, QUANTIDADE) VALUES (1010, 500, 11, 3, DATE '2026-03-03', 9, 1);
INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, ID_LINHA_PRODUCAO, DATA_PRODUCAO, PESO, QUANTIDADE) VALUES (1011, 500, 11, 3, DATE '2026-03-03', 9, 1);
INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, ID_LINHA_PRODUCAO, DATA_PRODUCAO, PESO, QUANTIDADE) VALUES (1004, 500, 11, 4, DATE '2026-03-01', 5, 1);
INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, CODIGO_ALMOXARIFADO, DATA_PRODUCAO, PESO, QUANTIDADE) VALUES (1005, 500, 11, 7, DATE '2026-03-01', 6, 1);
INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, ID_LINHA_PRODUCAO, DATA_PRODUCAO, PESO, EXPEDIDO) VALUES (1006, 500, 11, 3, DATE '2026-03-01', 1, 1);
INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, ID_LINHA_PRODUCAO, DATA_PRODUCAO, PESO, CANCELADO) VALUES (1007, 500, 11, 3, DATE '2026-03-01', 1, 1);
INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, ID_LINHA_PRODUCAO, DATA_PRODUCAO, PESO, ID_ITEM_PEDIDO_LOTE) VALUES (1008, 500, 11, 3, DATE '2026-03-01', 1, 5);
INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_ORDEM_VENDA, ID_TABELA_PCP, SEQUENCIAL_PRODUTO, ID_LINHA_PRODUCAO, DATA_PRODUCAO, PESO) VALUES (1009, 504, 60, 11, 3, DATE '2026-03-01', 1);
)";

class Producao : public DetalheOrdem {
 protected:
  void SetUp() override {
    DetalheOrdem::SetUp();
    // Runs after the base SetUp because the script updates the rows of companies 1 and 2 instead
    // of inserting them; an UPDATE that finds no row would change nothing and raise no error.
    Sql(kProducao);
  }
  // Reads detalhe on each call instead of keeping the query, since one test may open and leave the
  // window several times.
  TQuery* Linhas() { return detalhe->producao.Q_OrdemLinhaOP; }
  TQuery* Etiquetas() { return detalhe->producao.Q_EtqOv; }
  // The order's releases, "company:key" by company.
  std::string Liberacoes(int ordem = 500) {
    // Asks the database, not the grid, so it shows what has really been written. Company 1 with
    // key 1 and company 2 with key 3 give "1:1,2:3"; LISTAGG over no rows is NULL, which the tests
    // see as "<null>".
    return Valor(
        "SELECT LISTAGG(CODIGO_EMPRESA || ':' || ID_ORDEM_VENDA_LINHA_PRODUCAO, ',') WITHIN GROUP (ORDER BY "
        "CODIGO_EMPRESA) FROM KORVA_VEN.ORDEM_VENDA_LINHA_PRODUCAO WHERE ID_ORDEM_VENDA = " +
        std::to_string(ordem));
  }
  // The boxes listed, "id:tick" in the query's order.
  std::string Marcas() {
    // Walks the query to its end, so the current box is lost: a test that then needs a certain box
    // must locate it again.
    std::string out;
    for (Etiquetas()->First(); !Etiquetas()->Eof(); Etiquetas()->Next())
      out += (out.empty() ? "" : " ") + Etiquetas()->FieldByName("ID_LOTE_ENTRADA")->AsString() + ":" +
             Etiquetas()->FieldByName("SELECIONADO")->AsString();
    return out;
  }
};

TEST_F(Producao, EmpresasComLinhaAtivaESuaLiberacao) {
  // Makes an error window a test failure that carries its technical message, and closes it so that
  // the modal window does not hold up the test.
  ScriptedUser().OnEveryShowModal("TF_Erro", [&](TUser& e) {
    ADD_FAILURE() << F_Erro->MensagemTecnica();
    e.Click("SpeedButton1");
  });
  AbreLista();
  Altera(500, [&](TUser& u) {
    u.SelectPage("PageControl1", "TabLinhaProducao");
    std::string linhas;
    for (Linhas()->First(); !Linhas()->Eof(); Linhas()->Next())
      linhas += Linhas()->FieldByName("EMPRESA")->AsString() + "|" +
                Linhas()->FieldByName("RAZAO_SOCIAL")->AsString() + "|" +
                Linhas()->FieldByName("SIF")->AsString() + "|" +
                Linhas()->FieldByName("LIBERADO")->AsString() + ";";
    // Company 1 comes already released by the fixture and has no SIF, hence the empty third part.
    // Company 2 shows the SIF set by the seed and no release. Company 3 is absent, as its one line
    // is not active.
    EXPECT_EQ(linhas, "1|Frigorífico Korva||1;2|Korva Sul|4321|0;");
    // No row is added.
    u.Do([&] { Linhas()->Insert(); });
    // Both ways of adding a row are tried, since the dataset has to refuse each. The count still
    // being 2 and the state dsBrowse show that no blank row is left pending either.
    u.Do([&] { Linhas()->Append(); });
    EXPECT_EQ(Linhas()->RecordCount(), 2);
    EXPECT_EQ(Linhas()->State(), dsBrowse);
    u.Click("B_Sair");
  });
  EXPECT_TRUE(Caixas().empty()) << ::testing::PrintToString(Caixas());
}

TEST_F(Producao, MarcarEDesmarcarEmpresas) {
  // The sequence past the fixture's keys.
  for (int i = 0; i < 2; ++i) Valor("SELECT KORVA_VEN.SQ_ORDEM_VENDA_LINHA_PRODUCAO.NEXTVAL FROM DUAL");
  // One distributed item of company 1, the condition that makes unticking that company ask first.
  // It is added to the reset script only in the cases that need the question.
  const char* const distribuicao =
      "INSERT INTO KORVA_VEN.ITEM_DISTRIBUICAO_PRODUCAO (ID_ITEM_DISTRIBUICAO_PRODUCAO, ID_ORDEM_VENDA, "
      "CODIGO_EMPRESA, SEQUENCIAL_PRODUTO) VALUES (70, 500, 1, 11);";
  // Compared whole with the recorded box: kind, title and text, joined by bars. The \r inside the
  // text is part of the match.
  const std::string pergunta =
      "MessageBox question|.:: Confirmação ::.|Existe Distribuição feita para a Empresa \"Frigorífico "
      "Korva\"!\rDeseja "
      "desmarcá-la e excluir os itens distribuídos relativos a esta Empresa?";
  struct Caso {
    const char* nome;
    const char* dados;
    int linha;     // the grid row clicked
    int resposta;  // the answer to the question, 0 when none is expected
    const char* liberacoes;
    const char* distribuidos;
    const char* marca;  // the tick after the click
  };
  // Each case starts with company 1 released under key 1 and company 2 not released. Ticking row 1
  // takes the next key, 3, because the two NEXTVAL calls above used up 1 and 2. Unticking row 0
  // deletes the release at once when nothing is distributed; otherwise No keeps release, item and
  // tick, and Yes removes all three.
  const Caso casos[] = {
      {"tick writes the release", "", 1, 0, "1:1,2:3", "0", "1"},
      {"untick without distribution deletes it", "", 0, 0, "<null>", "0", "0"},
      {"untick with distribution, No", distribuicao, 0, IDNO, "1:1", "1", "1"},
      {"untick with distribution, Yes", distribuicao, 0, IDYES, "<null>", "0", "0"},
  };
  ScriptedUser().OnEveryShowModal("TF_Erro", [&](TUser& e) {
    ADD_FAILURE() << F_Erro->MensagemTecnica();
    e.Click("SpeedButton1");
  });
  AbreLista();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Puts the tables back before each case, since the one before may have deleted the release or
    // added one for company 2. The case's own data goes last, after the deletes, or it would be
    // wiped with the rest.
    Sql(std::string("DELETE FROM KORVA_VEN.ITEM_DISTRIBUICAO_PRODUCAO;\n"
                    "DELETE FROM KORVA_VEN.ORDEM_VENDA_LINHA_PRODUCAO WHERE ID_ORDEM_VENDA = 500;\n"
                    "INSERT INTO KORVA_VEN.ORDEM_VENDA_LINHA_PRODUCAO (ID_ORDEM_VENDA_LINHA_PRODUCAO, "
                    "ID_ORDEM_VENDA, CODIGO_EMPRESA) VALUES (1, 500, 1);\n") +
        c.dados);
    // Empties the record of boxes so that the comparison after the window closes sees this case
    // alone.
    ScriptedUser().ClearTranscript();
    if (c.resposta != 0) ScriptedUser().Answer("Existe Distribuição", c.resposta);
    Altera(500, [&](TUser& u) {
      u.SelectPage("PageControl1", "TabLinhaProducao");
      u.PickRow("DbtvProducao", c.linha, "LIBERADO");
      // Leaving the grid posts the row: the release is written then, before any save.
      u.Focus("cxGrdEtiquetas");
      // Read while the window is still open and B_Grava has not been clicked, which proves that
      // the write comes from posting the grid row.
      EXPECT_EQ(Liberacoes(), c.liberacoes);
      EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.ITEM_DISTRIBUICAO_PRODUCAO"), c.distribuidos);
      EXPECT_EQ(Linhas()->FieldByName("LIBERADO")->AsString(), c.marca);
      u.Do([&] {
        // A row may still be in edit here, depending on the case; cancelling it lets the window be
        // left with the grid at rest.
        if (Linhas()->State() != dsBrowse) Linhas()->Cancel();
      });
      u.Click("B_Sair");
    });
    std::vector<std::string> esperadas;
    if (c.resposta != 0) esperadas.push_back(pergunta);
    // An equal list, not a search: a question shown where none is expected fails the case, as does
    // one shown twice.
    EXPECT_EQ(Caixas(), esperadas);
  }
  // Ticked and unticked again in one session: the row written is deleted.
  Altera(500, [&](TUser& u) {
    u.SelectPage("PageControl1", "TabLinhaProducao");
    u.PickRow("DbtvProducao", 1, "LIBERADO");
    u.Focus("cxGrdEtiquetas");
    // The last case left the order without releases, so only company 2 appears. Its key is 4
    // because the first case took 3.
    EXPECT_EQ(Liberacoes(), "2:4");
    u.PickRow("DbtvProducao", 1, "LIBERADO");
    u.Focus("cxGrdEtiquetas");
    // The second tick on the same row must find the key just written, although the window was not
    // reopened in between.
    EXPECT_EQ(Liberacoes(), "<null>");
    u.Click("B_Sair");
  });
}

TEST_F(Producao, FalhaDaLiberacaoMostraOErroEMantemAMarca) {
  // The sequence's first key is the fixture's release of order 500.
  std::string erro;
  // Here the error window is expected, so its message is kept for the checks below instead of
  // failing the test. The sequence is deliberately not moved on in this test: its first value
  // repeats an existing key and the insert breaks the unique constraint.
  ScriptedUser().OnShowModal("TF_Erro", [&](TUser& e) {
    erro = F_Erro->MensagemTecnica();
    e.Click("SpeedButton1");
  });
  AbreLista();
  Altera(500, [&](TUser& u) {
    u.SelectPage("PageControl1", "TabLinhaProducao");
    u.PickRow("DbtvProducao", 1, "LIBERADO");
    u.Focus("cxGrdEtiquetas");
    // The tick stays although nothing was written, so the grid and the table disagree until the
    // row is cancelled on the next line.
    EXPECT_EQ(Linhas()->FieldByName("LIBERADO")->AsString(), "1");
    u.Do([&] { Linhas()->Cancel(); });
    u.Click("B_Sair");
  });
  // The message must hold both the database's own code and the program's text about the failed
  // insert.
  EXPECT_NE(erro.find("ORA-00001"), std::string::npos) << erro;
  EXPECT_NE(erro.find("Problemas ao inserir a Linha!"), std::string::npos) << erro;
  EXPECT_EQ(Liberacoes(), "1:1");
}

TEST_F(Producao, EtiquetasDaOrdemEmEstoque) {
  AbreLista();
  Altera(500, [&](TUser& u) {
    u.SelectPage("PageControl1", "TabLinhaProducao");
    // By line, then production date; shipped, cancelled, batch-tied boxes and another
    // order's are left out.
    EXPECT_EQ(Marcas(), "1005:0 1001:0 1002:0 1003:0 1010:0 1011:0 1004:0");
    struct Caixa {
      int id;
      const char* esperado;  // TIPO|CODIGO_EMPRESA|LINHA_PRODUCAO|PRODUTO|PESO_BRUTO
    };
    const Caixa caixas[] = {
        {1005, "OP|2|0 - SEM LINHA PRODUCAO|P-1 - Picanha|7"},
        {1001, "ITEM|1|3 - Linha 3|P-1 - Picanha|11"},
        {1002, "OP|1|3 - Linha 3|P-1 - Picanha|12,5"},
        {1004, "OP|2|4 - Linha 4|P-1 - Picanha|6"},
    };
    for (const Caixa& c : caixas) {
      ASSERT_TRUE(Etiquetas()->Locate("ID_LOTE_ENTRADA", Variant(c.id)));
      std::string v;
      for (const char* col : {"TIPO", "CODIGO_EMPRESA", "LINHA_PRODUCAO", "PRODUTO", "PESO_BRUTO"})
        v += (v.empty() ? "" : "|") + Etiquetas()->FieldByName(col)->AsString();
      EXPECT_EQ(v, c.esperado) << c.id;
    }
    // The group rows and the sums.
    TcxGridDBTableView* g = detalhe->producao.DbtvEtiquetas;
    // Expanded first so that the date groups inside the lines are among the rows read below.
    g->ExpandAllGroups(true);
    std::vector<std::string> grupos;
    for (const TcxGridViewRow& r : g->ViewRows())
      if (r.IsGroup) grupos.push_back(g->GroupRowText(r));
    ASSERT_EQ(grupos.size(), 8u) << ::testing::PrintToString(grupos);
    EXPECT_NE(grupos[0].find("0 - SEM LINHA PRODUCAO"), std::string::npos) << grupos[0];
    EXPECT_NE(grupos[0].find("Etiquetas -> 1"), std::string::npos) << grupos[0];
    EXPECT_NE(grupos[2].find("Etiquetas -> 5"), std::string::npos) << grupos[2];
    EXPECT_NE(grupos[4].find("Etiquetas -> 2"), std::string::npos) << grupos[4];
    // Pieces of the seven listed boxes in query order: 1 + 2 + 3 + 1 + 1 + 1 + 1 = 10.
    EXPECT_EQ(g->DataController().Summary.FooterValueOfColumn(detalhe->producao.DbtvEtiquetasPECAS).AsFloat(),
              10);
    u.Click("B_Sair");
  });
}

TEST_F(Producao, BotoesMarcamAsEtiquetasDaLinhaEmTodasAsDatas) {
  AbreLista();
  Altera(500, [&](TUser& u) {
    u.SelectPage("PageControl1", "TabLinhaProducao");
    // The three buttons work on the line of the current box, so each click is preceded by choosing
    // one.
    auto naCaixa = [&](int id) {
      u.Do([&] { ASSERT_TRUE(Etiquetas()->Locate("ID_LOTE_ENTRADA", Variant(id))); });
    };
    naCaixa(1002);
    u.Click("b_SelecionarTodosEtqOV");
    EXPECT_EQ(Marcas(), "1005:0 1001:1 1002:1 1003:1 1010:1 1011:1 1004:0");
    naCaixa(1003);
    u.Click("b_SelecionarTodosEtqOV");
    EXPECT_EQ(Etiquetas()->FieldByName("ID_LOTE_ENTRADA")->AsInteger(), 1003) << "the current box is kept";
    u.Click("b_DesmarcarTodosEtqOv");
    EXPECT_EQ(Marcas(), "1005:0 1001:0 1002:0 1003:0 1010:0 1011:0 1004:0");
    // Two of five ticked: invert leaves the other three ticked; other lines keep theirs.
    u.Do([&] {
      for (int id : {1001, 1010, 1005}) {
        ASSERT_TRUE(Etiquetas()->Locate("ID_LOTE_ENTRADA", Variant(id)));
        Etiquetas()->Edit();
        Etiquetas()->FieldByName("SELECIONADO")->SetAsInteger(1);
        Etiquetas()->Post();
      }
    });
    naCaixa(1011);
    u.Click("b_InverterSelecaoEtqOV");
    EXPECT_EQ(Marcas(), "1005:1 1001:0 1002:1 1003:1 1010:0 1011:1 1004:0");
    // Line 0 alone.
    naCaixa(1005);
    u.Click("b_InverterSelecaoEtqOV");
    EXPECT_EQ(Marcas(), "1005:0 1001:0 1002:1 1003:1 1010:0 1011:1 1004:0");
    // The ticks are never written; "Transferir" opens the transfer window.
    EXPECT_TRUE(detalhe->producao.btnTransfEtqOV->Enabled());
    u.Click("B_Sair");
  });
  // The eight are 1003 to 1008, 1010 and 1011, which carry the order's number themselves; 1001 and
  // 1002 are tied through their tables and do not count here.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_PCP.LOTE_ENTRADA WHERE ID_ORDEM_VENDA = 500"), "8");
}

}  // namespace

namespace {

// A new direct export is saved once released in the company grid; without a release it is
// refused, also when the company does not distribute its ordered production (the grid is
// hidden then).
TEST_F(Producao, NovaOrdemDiretaSoGravaComEmpresaLiberada) {
  // The fields say how the company's setting stands, whether the release is ticked and what must
  // follow. distribui is pasted into the UPDATE as SQL text, so "NULL" there becomes a real null.
  struct Caso {
    const char* distribui;
    bool marca;
    bool gravada;
    const char* liberacoes;
  };
  const Caso casos[] = {
      {"1", true, true, "1"},
      {"1", false, false, "0"},
      {"NULL", false, false, "0"},
  };
  const std::string aviso = "É necessário selecionar pelo menos uma empresa para liberar a produção!";
  for (int i = 0; i < 2; ++i) Valor("SELECT KORVA_VEN.SQ_ORDEM_VENDA_LINHA_PRODUCAO.NEXTVAL FROM DUAL");
  ScriptedUser().OnEveryShowModal("TF_Erro", [&](TUser& e) {
    ADD_FAILURE() << F_Erro->MensagemTecnica();
    e.Click("SpeedButton1");
  });
  ScriptedUser().AutoAcceptOk = true;
  AbreLista();
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.distribui) + (c.marca ? " ticked" : ""));
    Sql(std::string("UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET DISTRIBUI_PRODUCAO_ENCOMENDADA = ") +
        c.distribui + " WHERE CODIGO_EMPRESA = 1");
    ScriptedUser().ClearTranscript();
    // Keeps the new order's key while the window is open, so the database can be searched for it
    // after the window has closed, saved or not.
    Variant chave;
    // Registered before B_Novo is clicked, because that click opens the modal window and the
    // script has to run inside it.
    ScriptedUser().OnShowModal("F_OrdemVendaExportacaoDetalhe", [&](TUser& u) {
      chave = lista->MainTable->FieldByName("ID_ORDEM_VENDA")->Value();
      u.Type("DBEdit1", "Nova direta");
      u.Type("DBEdit6", "160");
      u.SelectPage("PageControl1", "TabLinhaProducao");
      EXPECT_EQ(detalhe->producao.cxGrdProducao->Visible(), std::string(c.distribui) == "1");
      // Row 0 is company 1, the company counted in the release check below.
      if (c.marca) u.PickRow("DbtvProducao", 0, "LIBERADO");
      u.Click("B_Grava");
      EXPECT_EQ(u.Form()->ModalResult() != mrNone, c.gravada);
      if (u.Form()->ModalResult() == mrNone) {
        // After a refusal the window is still open. The answer to the question about altered data
        // is set before leaving, so the order is dropped and the next case can start.
        ScriptedUser().Answer("Dados alterados", mrNo);
        u.Click("B_Sair");
      }
    });
    TUser(lista).Click("B_Novo");
    const std::string id = VarToStr(chave);
    EXPECT_EQ(
        Valor("SELECT COUNT(*) FROM KORVA_VEN.ORDEM_VENDA WHERE TIPO = 'ED' AND ID_ORDEM_VENDA = " + id),
        c.gravada ? "1" : "0");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.ORDEM_VENDA_LINHA_PRODUCAO WHERE CODIGO_EMPRESA = 1 AND "
                    "ID_ORDEM_VENDA = " +
                    id),
              c.liberacoes);
    bool avisou = false;
    for (const std::string& cx : Caixas()) avisou = avisou || cx.find(aviso) != std::string::npos;
    // The warning must appear exactly when the order is refused. It is searched for among the
    // boxes, so others accepted on the way do not matter.
    EXPECT_EQ(avisou, !c.gravada);
  }
}

}  // namespace
