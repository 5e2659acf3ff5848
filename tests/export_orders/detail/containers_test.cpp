// The order window's invoice grid, container level: the container query's save rules, the
// lock state of the stuffing and item columns, and the warehouse, note and carrier cells.
#include "detalhe_fixture.h"
#include "export_orders/container/U_OrdemVendaExportacaoDetalheContainer.h"
#include "export_orders/detalhe/OrdemVendaDetalheInvoices.h"
#include "framework/U_Erro.h"
#include "framework/U_GlobaisBiblioteca.h"
#include "framework/U_PesquisaGlobal5.h"

namespace {

// The rows come in contrasting pairs: entity 701 is active and 702 is not, and carriers 1 and 2
// and suppliers 20 and 21 hang on them; carrier 3 has no entity at all. Note 31 belongs to sales
// order 900. Note 32 belongs to 910, which the storage shipment ties to order 500 and warehouse 5,
// and so it is the one the note search can offer.
const char* const kCadastros = R"(
INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (701, 'Ativa', 1);
INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (702, 'Inativa', 0);
INSERT INTO KORVA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (1, 'Rodo Sul', 701);
INSERT INTO KORVA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (2, 'Rodo Parada', 702);
INSERT INTO KORVA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL) VALUES (3, 'Rodo Sem Cadastro');
INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (20, 'Fornecedor Ativo', 701);
INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (21, 'Fornecedor Inativo', 702);
INSERT INTO KORVA_VEN.ARMAZEM_EXPORTACAO (ID_ARMAZEM_EXPORTACAO, NOME) VALUES (5, 'Armazém Santos');
INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA) VALUES (900, 1);
INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA, SEQUENCIAL_PEDIDO, CODIGO_CLIENTE, VALOR_TOTAL) VALUES (31, 1201, 900, 100, 50);
INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA, SEQUENCIAL_PEDIDO, CODIGO_CLIENTE) VALUES (32, 1202, 910, 100);
INSERT INTO KORVA_VEN.REMESSA_ARMAZENAGEM (ID_REMESSA_ARMAZENAGEM, ID_ORDEM_VENDA, SEQUENCIAL_PEDIDO, ID_ARMAZEM_EXPORTACAO) VALUES (1, 500, 910, 5);
INSERT INTO KORVA_VEN.CONTAINER (ID_CONTAINER, ID_INVOICE, NUMERO_CONTAINER, TIPO_ESTUFAGEM) VALUES (81, 70, 'CNT-81', 'L');
)";

class Containers : public DetalheOrdem {
 protected:
  void SetUp() override {
    DetalheOrdem::SetUp();
    CreateGlobal(F_PesquisaGlobal5);
    Sql(kCadastros);
    // An error window fails the test at once with its technical text, and the click lets the run
    // go on. The handler is registered under this so that TearDown can remove it.
    ScriptedUser().OnEveryShowModal(
        "TF_Erro",
        [](TUser& e) {
          ADD_FAILURE() << F_Erro->MensagemTecnica();
          e.Click("SpeedButton1");
        },
        this);
  }
  void TearDown() override {
    ScriptedUser().ForgetScriptsOf(this);
    DetalheOrdem::TearDown();
  }
  // The order 500 with its first invoice expanded and one of its containers focused.
  void NoContainer(int idContainer, const std::function<void(TUser&)>& script) {
    Altera(500, [&](TUser& u) {
      u.SelectPage("PageControl1", "TabInvoices");
      u.Expand("DTVInvoice", 0);
      u.PickRow("DTVContainer", Linha(idContainer));
      script(u);
      // A refused save leaves the container in editing, so the edit is dropped here before B_Sair
      // closes the window.
      u.Do([&] {
        if (detalhe->invoices.Q_Container->State() != dsBrowse) detalhe->invoices.Q_Container->Cancel();
      });
      u.Click("B_Sair");
    });
  }
  int Linha(int idContainer) const {
    return detalhe->invoices.DTVContainer->DataController().FindRecordIndexByKey(Variant(idContainer));
  }
  // Read through detalhe at each call, because some tests open the window several times and must
  // not keep an earlier window's query.
  TQuery* Q() const { return detalhe->invoices.Q_Container; }
  bool Mostrou(const std::string& texto) const {
    for (const std::string& c : Caixas())
      if (c.find(texto) != std::string::npos) return true;
    return false;
  }
};

// NUMERO_NOTA joins the notes of the container's sales order 900: 1201 from the fixture and 1203
// added here. Note 1202 belongs to order 910 and appears only in NOTA_SAIDA, through
// SEQUENCIAL_NOTA_REMESSA. VALOR_FECHAMENTO is the 280 paid on the advance title, not its face
// value of 300. The types show as Armazem for T and Local for L.
TEST_F(Containers, ConsultaComColunasDerivadas) {
  Sql(R"(
INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, DATA_BAIXA, VALOR, VALOR_PAGO) VALUES (1, 46000, 300, 280);
INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA, SEQUENCIAL_PEDIDO) VALUES (33, 1203, 900);
UPDATE KORVA_VEN.CONTAINER SET SEQUENCIAL_PEDIDO = 900, SEQUENCIAL_TITULO_ADIANTAMENTO = 1, TIPO_ESTUFAGEM = 'T',
       ID_ARMAZEM_EXPORTACAO = 5, SEQUENCIAL_NOTA_REMESSA = 32, SEQUENCIAL_TRANSPORTADORA = 1, SITUACAO = 'F'
 WHERE ID_CONTAINER = 80;
)");
  AbreLista();
  NoContainer(80, [&](TUser& u) {
    auto t = [&](const char* c) { return Q()->FieldByName(c)->AsString(); };
    EXPECT_EQ(t("NUMERO_NOTA"), "1201,1203");
    EXPECT_EQ(t("VALOR_FECHAMENTO"), "280");
    EXPECT_EQ(t("DESC_TIPO_ESTUFAGEM"), "Armazem");
    EXPECT_EQ(t("DESCRICAO_ARMAZEM") + "|" + t("NOTA_SAIDA") + "|" + t("RAZAO_SOCIAL_TRANSPORTADORA"),
              "Armazém Santos|1202|Rodo Sul");
    EXPECT_EQ(t("DESCRICAO_SITUACAO"), "Faturado");
    // The other container: no sales order, no notes, type "Local".
    u.PickRow("DTVContainer", Linha(81));
    EXPECT_TRUE(Q()->FieldByName("NUMERO_NOTA")->IsNull());
    EXPECT_EQ(t("DESC_TIPO_ESTUFAGEM") + "|" + t("DESCRICAO_SITUACAO"), "Local|Aberto");
  });
}

// Each case writes its values to the container in the listed order and posts, which is where the
// rules run. A refusal must show its message, keep the row in editing and leave the table as it
// was.
TEST_F(Containers, GravacaoPelasRegras) {
  struct Caso {
    const char* nome;
    std::vector<std::pair<const char*, const char*>> valores;
    const char* mensagem;  // "" when saved
    const char* gravado;   // tipo|armazém|transportadora|placa
  } casos[] = {
      {"local limpa o armazém",
       {{"DESC_TIPO_ESTUFAGEM", "Local"},
        {"ID_ARMAZEM_EXPORTACAO", "5"},
        {"SEQUENCIAL_NOTA_REMESSA", "32"},
        {"SEQUENCIAL_TRANSPORTADORA", "1"},
        {"PLACA_VEICULO", "ABC1234"}},
       "",
       "L|||"},
      {"armazém sem placa",
       {{"DESC_TIPO_ESTUFAGEM", "Armazem"},
        {"ID_ARMAZEM_EXPORTACAO", "5"},
        {"SEQUENCIAL_TRANSPORTADORA", "1"},
        {"LACRE", "L1"}},
       "Os campos: Armazenagem, Transportadora, Placa do Veículo e Lacre são obrigatórios!",
       "|||"},
      {"armazém completo",
       {{"DESC_TIPO_ESTUFAGEM", "Armazem"},
        {"ID_ARMAZEM_EXPORTACAO", "5"},
        {"SEQUENCIAL_TRANSPORTADORA", "1"},
        {"PLACA_VEICULO", "ABC1234"},
        {"LACRE", "L1"}},
       "",
       "T|5|1|ABC1234"},
      {"terceirizado é ambos", {{"DESC_TIPO_ESTUFAGEM", "Terceirizado"}}, "", "A|||"},
      {"indireta sem fornecedor",
       {{"EXPORTACAO_INDIRETA", "1"}},
       "Este Container está marcado como Exportação Indireta e não foi informado o Fornecedor!",
       "|||"},
      {"transportadora inativa",
       {{"SEQUENCIAL_TRANSPORTADORA", "2"}},
       "Atenção! Essa Transportadora encontra-se inativada no Sistema.",
       "|||"},
      {"transportadora sem entidade",
       {{"SEQUENCIAL_TRANSPORTADORA", "3"}},
       "Atenção! Transportadora sem entidade no Sistema.",
       "|||"},
      {"fornecedor inativo",
       {{"EXPORTACAO_INDIRETA", "1"}, {"CODIGO_FORNECEDOR_IND", "21"}},
       "Atenção! Esse Fornecedor encontra-se inativado no Sistema.",
       "|||"},
      {"câmbio negociado sem taxa",
       {{"CAMBIO", "N"}},
       "Para câmbio negociado é obrigatório informar a data e o valor do câmbio!",
       "|||"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Forgets the boxes of earlier cases, so that an old message cannot pass for this one's.
    ScriptedUser().ClearTranscript();
    // Saved cases would otherwise leak into the next, as the complete warehouse case stores 5, 1
    // and ABC1234. Only the four columns compared below are emptied, so LACRE keeps the L1 of that
    // case; a new case that depends on another column has to reset it here.
    Sql("UPDATE KORVA_VEN.CONTAINER SET TIPO_ESTUFAGEM = NULL, ID_ARMAZEM_EXPORTACAO = NULL, "
        "SEQUENCIAL_TRANSPORTADORA = NULL, PLACA_VEICULO = NULL WHERE ID_CONTAINER = 80");
    if (*c.mensagem) ScriptedUser().Answer(c.mensagem, mrOk);
    AbreLista();
    NoContainer(80, [&](TUser& u) {
      u.Do([&] {
        Q()->Edit();
        for (const auto& [coluna, valor] : c.valores) Q()->FieldByName(coluna)->SetAsString(valor);
        Q()->Post();
      });
      EXPECT_EQ(Q()->State(), *c.mensagem ? dsEdit : dsBrowse) << "a refusal keeps the row in editing";
      // The first value written is still in its field: a refusal does not throw away the user's
      // entry.
      if (*c.mensagem) {
        EXPECT_EQ(Q()->FieldByName(c.valores.front().first)->AsString(), c.valores.front().second);
      }
    });
    if (*c.mensagem) {
      EXPECT_TRUE(Mostrou(c.mensagem));
    }
    // A Null adds nothing between the bars, so a container with all four columns empty reads |||.
    EXPECT_EQ(
        Valor("SELECT TIPO_ESTUFAGEM || '|' || ID_ARMAZEM_EXPORTACAO || '|' || SEQUENCIAL_TRANSPORTADORA "
              "|| '|' || PLACA_VEICULO FROM KORVA_VEN.CONTAINER WHERE ID_CONTAINER = 80"),
        c.gravado);
    // Local clears the storage note together with the warehouse, carrier and plate: 32 was written
    // before the post and is gone after it.
    if (std::string(c.nome) == "local limpa o armazém") {
      EXPECT_EQ(
          Valor("SELECT NVL(SEQUENCIAL_NOTA_REMESSA, 0) FROM KORVA_VEN.CONTAINER WHERE ID_CONTAINER = 80"),
          "0");
    }
    lista->Close();
  }
}

// With type T, typed items lock the note cell but leave the measures open (1011|11), while items
// that came from a note lock the measures and leave the note open (1111|00). A sales order locks
// the loading date and the item code and turns off only the delete button (0|0|10). The
// integration turns both buttons off unless the parameter permits editing the container.
TEST_F(Containers, RegraDoScrollPorTipoItensNotaEFaturamento) {
  struct Caso {
    const char* nome;
    const char* preparo;
    // armazém|nota|transportadora|placa editáveis, then the item measures, the loading date,
    // the item code and the two buttons (1 editable/enabled)
    const char* esperado;
  } casos[] = {
      {"local", "UPDATE KORVA_VEN.CONTAINER SET TIPO_ESTUFAGEM = 'L' WHERE ID_CONTAINER = 80",
       "0000|--|1|1|11"},
      {"ambos como local", "UPDATE KORVA_VEN.CONTAINER SET TIPO_ESTUFAGEM = 'A' WHERE ID_CONTAINER = 80",
       "0000|--|1|1|11"},
      {"armazém sem itens",
       "UPDATE KORVA_VEN.CONTAINER SET TIPO_ESTUFAGEM = 'T' WHERE ID_CONTAINER = 80;\n"
       "DELETE FROM KORVA_VEN.CONTAINER_PRODUTO",
       "1111|--|1|1|11"},
      {"armazém com itens digitados",
       "UPDATE KORVA_VEN.CONTAINER SET TIPO_ESTUFAGEM = 'T' WHERE ID_CONTAINER = 80", "1011|11|1|1|11"},
      {"armazém com itens da nota",
       "UPDATE KORVA_VEN.CONTAINER SET TIPO_ESTUFAGEM = 'T', SEQUENCIAL_NOTA_REMESSA = 32 WHERE ID_CONTAINER "
       "= 80",
       "1111|00|1|1|11"},
      {"faturado",
       "UPDATE KORVA_VEN.CONTAINER SET TIPO_ESTUFAGEM = 'L', SEQUENCIAL_PEDIDO = 900 WHERE ID_CONTAINER = 80",
       "0000|--|0|0|10"},
      {"integração sem permissão",
       "UPDATE KORVA_VEN.CONTAINER SET TIPO_ESTUFAGEM = 'L' WHERE ID_CONTAINER = 80;\n"
       "UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET UTILIZA_INTEGRACAO_DARA = 1 WHERE CODIGO_EMPRESA = 1",
       "0000|--|1|1|00"},
      {"integração que permite o container",
       "UPDATE KORVA_VEN.CONTAINER SET TIPO_ESTUFAGEM = 'L' WHERE ID_CONTAINER = 80;\n"
       "UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET UTILIZA_INTEGRACAO_DARA = 1, DARA_PERMITE_EDITAR_CONTAINER "
       "= 1 "
       "WHERE CODIGO_EMPRESA = 1",
       "0000|--|1|1|11"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Puts the parameters, the single item, the note and the sales order back before the case's
    // own statements, which must therefore run second. TIPO_ESTUFAGEM is not reset, so each case
    // has to set it itself.
    Sql("UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET UTILIZA_INTEGRACAO_DARA = 0, "
        "DARA_PERMITE_EDITAR_CONTAINER = 0;\n"
        "DELETE FROM KORVA_VEN.CONTAINER_PRODUTO;\n"
        "INSERT INTO KORVA_VEN.CONTAINER_PRODUTO (ID_CONTAINER_PRODUTO, ID_CONTAINER, QUANTIDADE, VALOR) "
        "VALUES (1, "
        "80, 10, 2);\n"
        "UPDATE KORVA_VEN.CONTAINER SET SEQUENCIAL_NOTA_REMESSA = NULL, SEQUENCIAL_PEDIDO = NULL");
    Sql(c.preparo);
    AbreLista();
    std::string visto;
    NoContainer(80, [&](TUser& u) {
      // Scrolling away and back rebuilds the state from this row.
      u.PickRow("DTVContainer", Linha(81));
      // Both measure columns are locked by hand while 81 has the focus, so the 11 expected for
      // typed items can only come from the return to 80.
      detalhe->invoices.DTVContainerProdutoQUANTIDADE_EXPEDIDO->Options.Editing = false;
      detalhe->invoices.DTVContainerProdutoPESO_EXPEDIDO->Options.Editing = false;
      u.PickRow("DTVContainer", Linha(80));
      auto e = [](TcxCustomGridColumn* col) { return col->Options.Editing ? "1" : "0"; };
      auto b = [](TcxCustomGridColumn* col) {
        return col->PropertiesOf<TcxButtonEditProperties>().Buttons[0].Enabled;
      };
      visto = std::string(e(detalhe->invoices.DTVContainerID_ARMAZEM_EXPORTACAO)) +
              e(detalhe->invoices.DTVContainerNOTA_SAIDA) +
              e(detalhe->invoices.DTVContainerSEQUENCIAL_TRANSPORTADORA) +
              e(detalhe->invoices.DTVContainerPLACA_VEICULO) + "|";
      // The measures are compared only for cases whose name begins with "armazém com"; the others
      // show -- instead. Renaming a case can therefore change what it checks.
      visto += std::string(c.nome).rfind("armazém com", 0) == 0
                   ? std::string(e(detalhe->invoices.DTVContainerProdutoQUANTIDADE_EXPEDIDO)) +
                         e(detalhe->invoices.DTVContainerProdutoPESO_EXPEDIDO)
                   : std::string("--");
      visto += std::string("|") + e(detalhe->invoices.DTVContainerDATA_CARREGAMENTO) + "|" +
               e(detalhe->invoices.DTVContainerProdutoCODIGO_PRODUTO) + "|" +
               (detalhe->invoices.b_adiciona->Enabled() ? "1" : "0") +
               (detalhe->invoices.b_exclui->Enabled() ? "1" : "0");
      // A locked lookup cell has its button off too; the styles follow the lock.
      EXPECT_EQ(b(detalhe->invoices.DTVContainerID_ARMAZEM_EXPORTACAO),
                detalhe->invoices.DTVContainerID_ARMAZEM_EXPORTACAO->Options.Editing);
      EXPECT_EQ(detalhe->invoices.DTVContainerID_ARMAZEM_EXPORTACAO->Styles.Color,
                detalhe->invoices.DTVContainerID_ARMAZEM_EXPORTACAO->Options.Editing
                    ? detalhe->invoices.cxStyle15.Color
                    : detalhe->invoices.cxStyle21.Color);
      // The loading date uses the same two styles the other way round: cxStyle21 when editable and
      // cxStyle15 when locked, where the warehouse cell has 15 for editable and 21 for locked.
      EXPECT_EQ(detalhe->invoices.DTVContainerDATA_CARREGAMENTO->Styles.Color,
                detalhe->invoices.DTVContainerDATA_CARREGAMENTO->Options.Editing
                    ? detalhe->invoices.cxStyle21.Color
                    : detalhe->invoices.cxStyle15.Color);
    });
    EXPECT_EQ(visto, c.esperado);
    lista->Close();
  }
}

TEST_F(Containers, TerceirizadoEscolhidoNaGradeGravaAmbosETravaOArmazem) {
  AbreLista();
  NoContainer(81, [&](TUser& u) {
    u.ChooseCell("DTVContainer", Linha(81), "DESC_TIPO_ESTUFAGEM", "Terceirizado");
    EXPECT_EQ(Q()->State(), dsBrowse) << "the choice posts the row";
    EXPECT_EQ(Valor("SELECT TIPO_ESTUFAGEM FROM KORVA_VEN.CONTAINER WHERE ID_CONTAINER = 81"), "A");
    // The lock state is rebuilt when a container gets the focus, so the test goes to 80 and back
    // before it reads the warehouse cell. Type A locks that cell just as Local does.
    u.PickRow("DTVContainer", Linha(80));
    u.PickRow("DTVContainer", Linha(81));
    EXPECT_FALSE(detalhe->invoices.DTVContainerID_ARMAZEM_EXPORTACAO->Options.Editing);
  });
}

TEST_F(Containers, CelulasDeArmazemNotaETransportadora) {
  // Type T without items is the state in which the warehouse, note and carrier cells are all
  // editable, so their buttons can be clicked.
  Sql("UPDATE KORVA_VEN.CONTAINER SET TIPO_ESTUFAGEM = 'T' WHERE ID_CONTAINER = 80;\n"
      "DELETE FROM KORVA_VEN.CONTAINER_PRODUTO");
  std::vector<std::string> sqls;
  // Prepares the answer for one search window. busca is copied because the script runs after this
  // lambda has returned, while sqls outlives both and is shared. The query's text is kept before a
  // row is chosen. The calls below have to stand in the order of the clicks: warehouse, note,
  // carrier.
  auto escolhe = [&](const std::string& busca) {
    ScriptedUser().OnShowModal("F_PesquisaGlobal5", [&, busca](TUser& d) {
      sqls.push_back(F_PesquisaGlobal5->Query->SQL()->Text());
      if (busca.empty()) {
        d.Click("B_OK");  // the first row listed
        return;
      }
      d.Type("Word_Search", busca);
      d.Press("F3");
    });
  };
  escolhe("Santos");
  escolhe("");  // searched by issue date: every note of the warehouse, here one
  escolhe("Sul");
  ScriptedUser().Answer("Atenção! Essa Transportadora encontra-se inativada no Sistema.", mrOk);
  AbreLista();
  NoContainer(80, [&](TUser& u) {
    const int r = Linha(80);
    u.ClickCellButton("DTVContainer", r, "ID_ARMAZEM_EXPORTACAO");
    EXPECT_EQ(Q()->State(), dsEdit) << "a chosen row puts the container into editing";
    EXPECT_EQ(Q()->FieldByName("ID_ARMAZEM_EXPORTACAO")->AsString() + "|" +
                  Q()->FieldByName("DESCRICAO_ARMAZEM")->AsString(),
              "5|Armazém Santos");
    u.ClickCellButton("DTVContainer", r, "NOTA_SAIDA");
    EXPECT_EQ(Q()->FieldByName("SEQUENCIAL_NOTA_REMESSA")->AsString() + "|" +
                  Q()->FieldByName("NOTA_SAIDA")->AsString(),
              "32|1202");
    u.ClickCellButton("DTVContainer", r, "SEQUENCIAL_TRANSPORTADORA");
    EXPECT_EQ(Q()->FieldByName("RAZAO_SOCIAL_TRANSPORTADORA")->AsString(), "Rodo Sul");
    // An emptied note cell clears the note; an inactive carrier typed is refused.
    u.Do([&] {
      // Null stands for the emptied cell. The handler has to clear the hidden key as well as the
      // visible number, or the container would still point to note 32.
      Variant vazio = Variant::Null();
      std::string erro;
      bool falhou = false;
      detalhe->invoices.DTVContainerNOTA_SAIDAPropertiesValidate(nullptr, vazio, erro, falhou);
    });
    EXPECT_TRUE(Q()->FieldByName("SEQUENCIAL_NOTA_REMESSA")->IsNull());
    EXPECT_TRUE(Q()->FieldByName("NOTA_SAIDA")->IsNull());
    // The refused carrier 2 does not replace the value: the cell goes back to 1, the Rodo Sul
    // chosen before.
    u.TypeCell("DTVContainer", r, "SEQUENCIAL_TRANSPORTADORA", "2\n");
    EXPECT_EQ(Q()->FieldByName("SEQUENCIAL_TRANSPORTADORA")->AsString(), "1");
  });
  // Stops the test if a search window did not open, since sqls[1] would then read past the end.
  // That second search is the note's, limited to order 500 and to the warehouse just chosen, which
  // is not saved yet. The comparison is by exact text, blanks included.
  ASSERT_EQ(sqls.size(), 3u);
  EXPECT_NE(sqls[1].find("r.id_ordem_venda = 500   AND r.Id_Armazem_Exportacao = 5"), std::string::npos)
      << sqls[1];
  EXPECT_TRUE(Mostrou("Atenção! Essa Transportadora encontra-se inativada no Sistema."));
}

TEST_F(Containers, NotaSemArmazemNaoOfereceNada) {
  AbreLista();
  NoContainer(81, [&](TUser& u) {
    // Container 81 is Local, so the lock rule has turned this button off; it is turned on by hand
    // to reach the handler. With no warehouse on the container there is nothing to search in, so
    // no search window is scripted and the row must stay out of editing.
    detalhe->invoices.DTVContainerNOTA_SAIDA->PropertiesOf<TcxButtonEditProperties>().Buttons[0].Enabled =
        true;
    u.ClickCellButton("DTVContainer", Linha(81), "NOTA_SAIDA");
    EXPECT_EQ(Q()->State(), dsBrowse);
  });
}

TEST_F(Containers, NovoContainerComPadroesETotaisRecalculados) {
  Sql("UPDATE KORVA_VEN.ORDEM_VENDA SET TIPO_COMISSAO = 'S' WHERE ID_ORDEM_VENDA = 500");
  // The items on 80; 81, which is deleted, has none (the database keeps a container's items)
  // and brings the freight.
  Sql("INSERT INTO KORVA_VEN.CONTAINER_PRODUTO (ID_CONTAINER_PRODUTO, ID_CONTAINER, QUANTIDADE, VALOR) "
      "VALUES (1, 80, 4, 2.5);\n"
      "UPDATE KORVA_VEN.CONTAINER SET VALOR_FRETE = 7 WHERE ID_CONTAINER = 81");
  // The defaults are read before B_Grava, while the new container is not yet saved.
  ScriptedUser().OnShowModal("F_OrdemVendaExportacaoDetalheContainer", [&](TUser& e) {
    auto t = [&](const char* c) { return Q()->FieldByName(c)->AsString(); };
    EXPECT_EQ(t("TIPO_ESTUFAGEM") + "|" + t("DESC_TIPO_ESTUFAGEM") + "|" + t("CAMBIO") + "|" +
                  t("VALOR_FRETE") + "|" + t("EXPORTACAO_INDIRETA") + "|" + t("ID_INVOICE"),
              "L|Local|M|0|0|70");
    e.Click("B_Grava");
  });
  ScriptedUser().Answer("Deseja excluir registro?", mrYes);
  AbreLista();
  NoContainer(81, [&](TUser& u) {
    u.Click("b_adiciona");
    TcxGridDataController& dc = detalhe->invoices.DTVInvoice->DataController();
    // Read from the invoice's grid cells, so the totals must be refreshed there and not only in
    // the table. The sale value is 4 x 2.5 = 10 from container 80, and the freight is the 7 of
    // container 81 plus the new container's 0. Deleting 81 takes away the freight alone.
    auto totais = [&] {
      return VarToStr(dc.Values(0, detalhe->invoices.DTVInvoiceVALOR_MOEDA_VENDA->Index())) + "|" +
             VarToStr(dc.Values(0, detalhe->invoices.DTVInvoiceVALOR_FRETE->Index()));
    };
    EXPECT_EQ(totais(), "10|7");
    // The delete button acts on the focused container, and adding one may have moved the focus.
    u.PickRow("DTVContainer", Linha(81));
    u.Click("b_exclui");
    EXPECT_EQ(totais(), "10|0");
  });
  // Container 80 and the new one remain. MIN skips Nulls, so L and M come out even if a row has no
  // type or exchange.
  EXPECT_EQ(
      Valor("SELECT COUNT(*) || '|' || MIN(TIPO_ESTUFAGEM) || '|' || MIN(CAMBIO) FROM KORVA_VEN.CONTAINER "
            "WHERE ID_INVOICE = 70"),
      "2|L|M");
}

TEST_F(Containers, SemContainersNaoHaMascaraAteReabrirComLinha) {
  Sql("DELETE FROM KORVA_VEN.CONTAINER;\n"
      "UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET MASCARA_NUMERO_CONTAINER = 'AAAA 999999-9' WHERE "
      "CODIGO_EMPRESA = 1");
  AbreLista();
  // NoContainer cannot be used here, as there is no container row to pick. The mask parameter is
  // already set, so the empty mask comes from the missing rows alone.
  Altera(500, [&](TUser& u) {
    u.SelectPage("PageControl1", "TabInvoices");
    EXPECT_EQ(Q()->FieldByName("NUMERO_CONTAINER")->EditMask(), "");
    Sql("INSERT INTO KORVA_VEN.CONTAINER (ID_CONTAINER, ID_INVOICE, NUMERO_CONTAINER) VALUES (90, 70, 'X')");
    u.Do([&] {
      // The row was inserted behind the window's back, so the query has to be run again. The mask
      // is set on opening, once there is a row.
      Q()->Close();
      Q()->Open();
    });
    EXPECT_EQ(Q()->FieldByName("NUMERO_CONTAINER")->EditMask(), "AAAA 999999-9");
    u.Click("B_Sair");
  });
}

}  // namespace
