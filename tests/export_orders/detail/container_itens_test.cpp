// The order window's invoice grid, item level and release: the items of released containers
// with the transfers subtracted, the product and company cells, the read-only level, the
// release buttons' state and roads, and the order's shipping close.
#include "detalhe_fixture.h"
#include "export_orders/detalhe/OrdemVendaDetalheInvoices.h"
#include "export_orders/detalhe/OrdemVendaDetalheVenda.h"
#include "framework/U_Erro.h"
#include "framework/U_GlobaisBiblioteca.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/core/sysutils.h"

namespace {

// Container 80 (type L) is released under sales order 900 of company 1; container 81 (T) is
// not. Product 11 has two items in 80: company 1's (the sales order's) and company 2's.
const char* const kLinhas = R"(
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (11, 'P11', 'Picanha');
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (12, 'P12', 'Fraldinha');
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (13, 'P13', 'Cupim');
INSERT INTO KORVA_VEN.ORDEM_VENDA_ITEM (ID_ORDEM_VENDA_ITEM, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, TIPO_UNIDADE, VALOR_UNITARIO, VALOR_UNITARIO_FOB, VALOR_FRETE) VALUES (1, 500, 11, 'P', 5, 4.5, 0.5);
INSERT INTO KORVA_VEN.ORDEM_VENDA_ITEM (ID_ORDEM_VENDA_ITEM, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, TIPO_UNIDADE, VALOR_UNITARIO, VALOR_UNITARIO_FOB, VALOR_FRETE) VALUES (2, 500, 11, 'P', 6, 5.5, 0.5);
INSERT INTO KORVA_VEN.ORDEM_VENDA_ITEM (ID_ORDEM_VENDA_ITEM, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, TIPO_UNIDADE, VALOR_UNITARIO, VALOR_UNITARIO_FOB, VALOR_FRETE) VALUES (3, 504, 12, 'U', 9, 8, 1);
INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA) VALUES (900, 1);
UPDATE KORVA_VEN.CONTAINER SET SEQUENCIAL_PEDIDO = 900, TIPO_ESTUFAGEM = 'L' WHERE ID_CONTAINER = 80;
INSERT INTO KORVA_VEN.CONTAINER (ID_CONTAINER, ID_INVOICE, NUMERO_CONTAINER, TIPO_ESTUFAGEM) VALUES (81, 70, 'CNT-81', 'T');
INSERT INTO KORVA_VEN.CONTAINER_PRODUTO (ID_CONTAINER_PRODUTO, ID_CONTAINER, CODIGO_EMPRESA, SEQUENCIA_EMBARQUE, SEQUENCIAL_PRODUTO, TIPO_UNIDADE, QUANTIDADE, VALOR, VALOR_UNITARIO_FOB, QUANTIDADE_EXPEDIDO, PESO_EXPEDIDO, PESO_BRUTO_EXPEDIDO)
  VALUES (90, 80, 1, 1, 11, 'P', 100, 5, 4, 10, 100, 110);
INSERT INTO KORVA_VEN.CONTAINER_PRODUTO (ID_CONTAINER_PRODUTO, ID_CONTAINER, CODIGO_EMPRESA, SEQUENCIA_EMBARQUE, SEQUENCIAL_PRODUTO, TIPO_UNIDADE, QUANTIDADE, VALOR, VALOR_UNITARIO_FOB, QUANTIDADE_EXPEDIDO, PESO_EXPEDIDO, PESO_BRUTO_EXPEDIDO)
  VALUES (91, 80, 2, 1, 11, 'P', 30, 5, 4, 3, 30, 33);
INSERT INTO KORVA_VEN.CONTAINER_PRODUTO (ID_CONTAINER_PRODUTO, ID_CONTAINER, CODIGO_EMPRESA, SEQUENCIA_EMBARQUE, SEQUENCIAL_PRODUTO, TIPO_UNIDADE, QUANTIDADE, VALOR)
  VALUES (92, 81, 1, 1, 12, 'U', 7, 9);
INSERT INTO KORVA_VEN.CRITERIO_EXPEDICAO_CONTAINER (ID_CRITERIO_EXP_CONTAINER, ID_CONTAINER, CODIGO_EMPRESA, SEQUENCIAL_PRODUTO) VALUES (1, 80, 2, 11);
)";

// Every test takes the same road: AbreLista, then NaOrdem, which opens order 500, runs the test's
// script with a container focused and closes the window. An error window does not stop the test;
// its text goes to erros and fails it in TearDown.
class ItensContainer : public DetalheOrdem {
 protected:
  void SetUp() override {
    // The base comes first: kLinhas only updates container 80 and hangs 81 on invoice 70, so both
    // rows must exist by then. Without 80 the UPDATE would match nothing and raise no error.
    DetalheOrdem::SetUp();
    CreateGlobal(F_PesquisaGlobal5);
    Sql(kLinhas);
    ScriptedUser().OnEveryShowModal(
        "TF_Erro",
        [this](TUser& e) {
          erros.push_back(F_Erro->MensagemTecnica());
          e.Click("SpeedButton1");
        },
        this);
  }
  void TearDown() override {
    // A failure inside a scripted step reaches the error window: no step may fail unseen.
    EXPECT_TRUE(erros.empty()) << ::testing::PrintToString(erros);
    // The handler captures this and writes to erros, so it has to be removed before the fixture is
    // destroyed.
    ScriptedUser().ForgetScriptsOf(this);
    DetalheOrdem::TearDown();
  }
  // The order 500 with its invoice expanded and a container focused.
  void NaOrdem(int idContainer, const std::function<void(TUser&)>& script) {
    // The container rows are reached through the expanded invoice, so Linha runs only after
    // Expand. Each call opens the window anew and therefore sees what Sql changed since the last
    // one.
    Altera(500, [&](TUser& u) {
      u.SelectPage("PageControl1", "TabInvoices");
      u.Expand("DTVInvoice", 0);
      u.PickRow("DTVContainer", Linha(idContainer));
      script(u);
      // A script may leave a row in editing. The items are cancelled before their container, so
      // that B_Sair has nothing pending to save.
      u.Do([&] {
        for (TQuery* q : {detalhe->invoices.Q_ContainerProduto, detalhe->invoices.Q_Container})
          if (q->State() != dsBrowse) q->Cancel();
      });
      u.Click("B_Sair");
    });
  }
  // Turns a container's key into its row number in the grid. It is looked up at each use, since
  // added or removed rows can shift the numbers.
  int Linha(int idContainer) const {
    return detalhe->invoices.DTVContainer->DataController().FindRecordIndexByKey(Variant(idContainer));
  }
  bool Mostrou(const std::string& texto) const {
    for (const std::string& c : Caixas())
      if (c.find(texto) != std::string::npos) return true;
    return false;
  }
  // The item rows of the order window, "company:product:stuffed units:net:gross:type:criteria".
  std::vector<std::string> Itens() const {
    std::vector<std::string> r;
    TQuery* q = detalhe->invoices.Q_ContainerProduto;
    q->First();
    for (; !q->Eof(); q->Next()) {
      std::string s;
      // The colon is left out while the string is still empty, so an empty company would shift the
      // fields by one; later empty columns keep their place. VALOR_TOTAL comes last, after the
      // criteria.
      for (const char* c : {"CODIGO_EMPRESA", "CODIGO_PRODUTO", "QUANTIDADE_EXPEDIDO", "PESO_EXPEDIDO",
                            "PESO_BRUTO_EXPEDIDO", "TIPO_EXPEDICAO", "CRITERIOS", "VALOR_TOTAL"})
        s += (s.empty() ? "" : ":") + q->FieldByName(c)->AsString();
      r.push_back(s);
    }
    q->First();
    return r;
  }
  std::vector<std::string> erros;
};

// Item 90 is of company 1, the company of sales order 900, so it is the FATURAMENTO row and
// carries the subtraction: 10 - 3 = 7 units, 100 - 30 = 70 net, 110 - 33 = 77 gross. Item 91 of
// company 2 keeps its own 3, 30 and 33, with a total of 30 x 5 = 150. Its Sim comes from the
// criteria row for container 80, company 2 and product 11.
TEST_F(ItensContainer, SoContainersLiberadosComTransferenciasSubtraidasDoItemDaEmpresaDoPedido) {
  AbreLista();
  NaOrdem(80, [&](TUser& u) {
    u.Do([&] {
      // Company 1's item loses company 2's measures; totals use the stored weight (100 x 5).
      EXPECT_EQ(Itens(), (std::vector<std::string>{"1:P11:7:70:77:FATURAMENTO:Não:500",
                                                   "2:P11:3:30:33:TRANSFERENCIA:Sim:150"}));
      // Container 81 has no sales order: its item is not listed here.
      EXPECT_FALSE(detalhe->invoices.Q_ContainerProduto->Locate("ID_CONTAINER", Variant(81), {}));
    });
  });
}

TEST_F(ItensContainer, ColunaSeqSoComTransferenciaPorFaturamento) {
  AbreLista();
  // The parameter is written before the window opens, and each pass opens it anew, so the column
  // follows the value of that pass: shown for F, hidden for N.
  for (const auto& [tipo, visivel] : {std::pair{"F", true}, std::pair{"N", false}}) {
    Sql(std::string("UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET TIPO_TRANSFERENCIA = '") + tipo +
        "' WHERE CODIGO_EMPRESA = 1;");
    NaOrdem(80, [&](TUser&) {
      EXPECT_EQ(detalhe->invoices.DTVContainerProdutoSEQUENCIA_EMBARQUE->Visible(), visivel) << tipo;
    });
  }
}

// Item 90 starts with price 5, FOB price 4 and no freight. P11 takes 5, 4.5 and 0.5 from order
// item 1, not the 6 and 5.5 of item 2. P12 is an item of order 504 only, so its name is filled in,
// but the row keeps its own prices and its unit Peso, though that item has unit U. The values are
// compared as text with a decimal comma.
TEST_F(ItensContainer, ProdutoDigitadoCarregaPrecosDoItemDaOrdem) {
  struct Caso {
    const char* codigo;
    const char* esperado;  // sequencial|descrição|unidade|valor|fob|frete
  } casos[] = {
      {"P11", "11|Picanha|Peso|5|4,5|0,5"},  // the order's first item of the product
      {"P12", "12|Fraldinha|Peso|5|4|"},     // another order's product: prices kept
      {"XX", "||Peso|5|4|"},                 // no such product: emptied
  };
  AbreLista();
  NaOrdem(80, [&](TUser& u) {
    u.Do([&] {
      TQuery* q = detalhe->invoices.Q_ContainerProduto;
      auto t = [q](const char* c) { return q->FieldByName(c)->AsString(); };
      for (const Caso& c : casos) {
        // Each case starts from the stored row: located again, put into editing for the handler's
        // changes, and cancelled at the end. No case sees the prices of the one before.
        ASSERT_TRUE(q->Locate("ID_CONTAINER_PRODUTO", Variant(90), {}));
        q->Edit();
        Variant valor(std::string(c.codigo));
        std::string erro;
        bool falhou = false;
        // Called directly, because the grid's item level takes no typing. The outcome is read from
        // the fields, not from erro or falhou.
        detalhe->invoices.DTVContainerProdutoCODIGO_PRODUTOPropertiesValidate(nullptr, valor, erro, falhou);
        EXPECT_EQ(t("SEQUENCIAL_PRODUTO") + "|" + t("DESCRICAO_PRODUTO") + "|" + t("DESCRICAO_TIPO_UNIDADE") +
                      "|" + t("VALOR") + "|" + t("VALOR_UNITARIO_FOB") + "|" + t("VALOR_FRETE"),
                  c.esperado)
            << c.codigo;
        q->Cancel();
      }
      // The "Valor" list holds the order's prices of the product typed last that has items.
      q->Edit();
      Variant p11(std::string("P11"));
      std::string erro;
      bool falhou = false;
      detalhe->invoices.DTVContainerProdutoCODIGO_PRODUTOPropertiesValidate(nullptr, p11, erro, falhou);
      EXPECT_EQ(detalhe->invoices.Q_LocalizaItem->RecordCount(), 2);
      q->Cancel();
    });
  });
}

// Company 2 passes without an exception; 77 shows its box and raises EAbort, the silent exception
// that stops an entry without a further error message. It is caught inside the step, so the rest
// of the step still runs.
TEST_F(ItensContainer, EmpresaDesconhecidaRecusadaEListaFobComDoisPrecos) {
  AbreLista();
  ScriptedUser().Answer("Empresa informada não foi localizada!", mrOk);
  NaOrdem(80, [&](TUser& u) {
    u.Do([&] {
      TQuery* q = detalhe->invoices.Q_ContainerProduto;
      q->Edit();
      std::string erro;
      bool falhou = false;
      Variant conhecida(2), desconhecida(77);
      EXPECT_NO_THROW(detalhe->invoices.DTVContainerProdutoCODIGO_EMPRESAPropertiesValidate(
          nullptr, conhecida, erro, falhou));
      EXPECT_THROW(detalhe->invoices.DTVContainerProdutoCODIGO_EMPRESAPropertiesValidate(
                       nullptr, desconhecida, erro, falhou),
                   EAbort);
      q->Cancel();
      // Both items of container 80 are of product 11, so it does not matter which one has the
      // cursor. The list holds the FOB prices 4.5 and 5.5 of the order's two items.
      detalhe->invoices.DTVContainerProdutoVALOR_UNITARIO_FOBPropertiesInitPopup(nullptr);
      EXPECT_EQ(detalhe->invoices.Q_LocalizaProduto->RecordCount(), 2);
    });
  });
  EXPECT_TRUE(Mostrou("Informe uma empresa válida."));
}

TEST_F(ItensContainer, NivelDeItensSoLeituraNadaSomeSemAviso) {
  AbreLista();
  // The question is answered Yes in advance, so the items cannot owe their survival to a refused
  // confirmation.
  ScriptedUser().Answer("Deseja excluir registro?", mrYes);
  NaOrdem(80, [&](TUser& u) {
    u.Expand("DTVContainer", Linha(80));
    u.PickRow("DTVContainerProduto", 0);
    u.Do([&] {
      // No cell takes typing, no row is added, Ctrl+Del deletes nothing.
      const auto& o = detalhe->invoices.DTVContainerProduto->OptionsData;
      EXPECT_FALSE(o.Editing || o.Appending || o.Inserting || o.Deleting);
      // Focusing an item turns both release buttons off.
      EXPECT_FALSE(detalhe->invoices.b_LiberarExpedicao->Enabled());
      EXPECT_FALSE(detalhe->invoices.b_LiberarFaturamento->Enabled());
    });
    u.Click("b_exclui");
    u.Do([&] {
      EXPECT_TRUE(detalhe->invoices.Q_ContainerProduto->Locate("ID_CONTAINER_PRODUTO", Variant(90), {}));
    });
  });
  // Read from the table once the window is closed: items 90, 91 and 92 are all there, with 100 +
  // 30 + 7 = 137.
  EXPECT_EQ(Valor("SELECT COUNT(*) || '|' || SUM(QUANTIDADE) FROM KORVA_VEN.CONTAINER_PRODUTO"), "3|137");
}

// The button rule is called directly, so no container has to be prepared for each case. In these
// cases L and Local allow only the release for shipping, T only the one for invoicing, A and
// Armazem both. Lots above 0 or a note turn both buttons off: L has its shipping button with 0
// lots and loses it with 2. A sales order alone does not, as A with 900 shows.
TEST_F(ItensContainer, EstadoDosBotoesDeLiberacao) {
  struct Caso {
    const char* tipo;
    int lotes;
    const char* nota;  // "" for Null
    int pedido;        // 0 for Null
    bool expedicao, faturamento;
  } casos[] = {
      {"L", 0, "", 0, true, false},     {"L", 2, "", 900, false, false},
      {"T", 0, "", 0, false, true},     {"T", 0, "1201", 900, false, false},
      {"A", 0, "", 900, true, true},    {"Armazem", 0, "", 0, true, true},
      {"Local", 0, "", 0, true, false}, {"a", 3, "1201", 900, false, false},
  };
  AbreLista();
  NaOrdem(80, [&](TUser& u) {
    u.Do([&] {
      for (const Caso& c : casos) {
        detalhe->invoices.setaBotaoLiberarExpedicao(Variant(std::string(c.tipo)), Variant(c.lotes),
                                                    *c.nota ? Variant(std::string(c.nota)) : Variant::Null(),
                                                    c.pedido ? Variant(c.pedido) : Variant::Null());
        const std::string nome = std::string(c.tipo) + "/" + std::to_string(c.lotes) + "/" + c.nota;
        EXPECT_EQ(detalhe->invoices.b_LiberarExpedicao->Enabled(), c.expedicao) << nome;
        EXPECT_EQ(detalhe->invoices.b_LiberarFaturamento->Enabled(), c.faturamento) << nome;
        // Hint and picture follow the sales order alone, not the enabled state: for L with 2 lots
        // and order 900 the shipping button is off and still carries the undo text.
        EXPECT_EQ(detalhe->invoices.b_LiberarExpedicao->Hint,
                  c.pedido ? "Desfazer liberação para expedição" : "Liberar para expedição")
            << nome;
        EXPECT_EQ(detalhe->invoices.b_LiberarFaturamento->Hint,
                  c.pedido ? "Desfazer liberação para o Faturamento" : "Liberar para o Faturamento")
            << nome;
        EXPECT_EQ(detalhe->invoices.b_LiberarExpedicao->Glyph.Data,
                  (c.pedido ? detalhe->invoices.Image2 : detalhe->invoices.Image1)->Picture.Data);
        EXPECT_EQ(detalhe->invoices.b_LiberarFaturamento->Glyph.Data,
                  (c.pedido ? detalhe->invoices.Image4 : detalhe->invoices.Image3)->Picture.Data);
      }
    });
  });
}

TEST_F(ItensContainer, LiberacaoParaExpedicaoEDesfazer) {
  // Container 82: Local, not released, invoiced once released (the currency lock's case).
  Sql(R"(
INSERT INTO KORVA_VEN.CONTAINER (ID_CONTAINER, ID_INVOICE, NUMERO_CONTAINER, TIPO_ESTUFAGEM, SITUACAO, CAMBIO) VALUES (82, 70, 'CNT-82', 'L', 'F', 'M');
INSERT INTO KORVA_VEN.CONTAINER (ID_CONTAINER, ID_INVOICE, NUMERO_CONTAINER, TIPO_ESTUFAGEM, CAMBIO) VALUES (83, 70, 'CNT-83', 'L', 'M');
INSERT INTO KORVA_VEN.CONTAINER_PRODUTO (ID_CONTAINER_PRODUTO, ID_CONTAINER, CODIGO_EMPRESA, SEQUENCIAL_PRODUTO, QUANTIDADE, VALOR) VALUES (93, 82, 1, 11, 4, 5);
)");
  // Gives the stored state, not the window's: 0|- is an unreleased container, an order number with
  // D a released one.
  auto pedido = [&](int c) {
    return Valor(
        "SELECT NVL(SEQUENCIAL_PEDIDO, 0) || '|' || NVL2(DATA_LIBERACAO_EXPEDICAO, 'D', '-') FROM "
        "KORVA_VEN.CONTAINER WHERE ID_CONTAINER = " +
        std::to_string(c));
  };
  AbreLista();
  // The same question is scripted twice and the answers are used in order: No for the first click,
  // Yes for the second. The queue follows the clicks below, so a click added there needs its
  // answers at the same place here.
  ScriptedUser().Answer("Deseja liberar para expedição o container CNT-82 ?", mrNo);
  ScriptedUser().Answer("Deseja liberar para expedição o container CNT-82 ?", mrYes);
  ScriptedUser().Answer("Liberado para expedição com sucesso !", mrOk);
  ScriptedUser().Answer("Deseja cancelar a liberação da expedição do container CNT-82 ?", mrYes);
  ScriptedUser().Answer("Cancelado a liberação da expedição com sucesso !", mrOk);
  ScriptedUser().Answer("Deseja liberar para expedição o container CNT-83 ?", mrYes);
  ScriptedUser().Answer("Problemas ao Liberar o Container para expedição !", mrOk);
  NaOrdem(82, [&](TUser& u) {
    u.Click("b_LiberarExpedicao");  // No: nothing released, the lock still read
    EXPECT_EQ(pedido(82), "0|-");
    u.Click("b_LiberarExpedicao");  // Yes
    // The number of the new sales order is not known beforehand, so only the start and the end are
    // checked: 901|D would pass, 0|- would not.
    const std::string liberado = pedido(82);
    EXPECT_NE(liberado.substr(0, 2), "0|");
    EXPECT_EQ(liberado.back(), 'D');
    u.Do([&] {
      EXPECT_FALSE(detalhe->venda.b_moeda->Enabled()) << "released and invoiced: the currency is locked";
      ASSERT_TRUE(detalhe->invoices.Q_Container->Locate("ID_CONTAINER", Variant(82), {}));
      EXPECT_EQ(detalhe->invoices.b_LiberarExpedicao->Hint, "Desfazer liberação para expedição");
    });
    u.PickRow("DTVContainer", Linha(82));
    u.Click("b_LiberarExpedicao");  // undo
    EXPECT_EQ(pedido(82), "0|-");
    // The lock needs a container that is both released and invoiced. Container 80 stays released
    // under order 900 all along and does not hold it, so undoing 82 is enough to free the
    // currency.
    u.Do([&] { EXPECT_TRUE(detalhe->venda.b_moeda->Enabled()); });
    // The package refuses a container without items: its text is shown, nothing changes.
    u.PickRow("DTVContainer", Linha(83));
    u.Click("b_LiberarExpedicao");
    EXPECT_EQ(pedido(83), "0|-");
  });
  EXPECT_TRUE(Mostrou("Container sem produtos."));
  // The one order left is 900 from kLinhas: the undo leaves none behind for 82, and the refused
  // release of 83 creates none.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.PEDIDO"), "1");
}

// PORTO_ORIGEM holds the origin for all three transport modes; only its name in the message
// changes. For R the text asks for "o Local de Embarque da invoice".
TEST_F(ItensContainer, LiberacaoParaFaturamentoExigeOrigemDaInvoice) {
  struct Caso {
    const char* modo;
    const char* local;
  } casos[] = {{"M", "o Porto Origem"}, {"A", "o Aeroporto Origem"}, {"R", "o Local de Embarque"}};
  // Stuffed at both places: its save asks for no warehouse fields.
  Sql("UPDATE KORVA_VEN.CONTAINER SET TIPO_ESTUFAGEM = 'A', CAMBIO = 'M' WHERE ID_CONTAINER = 81;");
  AbreLista();
  for (const Caso& c : casos) {
    // Written before the window opens, so that the invoice is read with this mode and no origin.
    // The refusal comes only after the Yes, so each pass needs both answers.
    Sql(std::string("UPDATE KORVA_VEN.INVOICE SET PORTO_ORIGEM = NULL, MODO_TRANSPORTE = '") + c.modo + "';");
    ScriptedUser().Answer("Deseja liberar para o faturamento o container CNT-81 ?", mrYes);
    ScriptedUser().Answer(std::string("é necessário informar ") + c.local + " da invoice!", mrOk);
    NaOrdem(81, [&](TUser& u) { u.Click("b_LiberarFaturamento"); });
    EXPECT_EQ(Valor("SELECT NVL(SEQUENCIAL_PEDIDO, 0) FROM KORVA_VEN.CONTAINER WHERE ID_CONTAINER = 81"), "0")
        << c.modo;
  }
  // With a port of origin it is released, and the same button undoes it.
  Sql("UPDATE KORVA_VEN.INVOICE SET PORTO_ORIGEM = 1, MODO_TRANSPORTE = 'M';");
  ScriptedUser().Answer("Deseja liberar para o faturamento o container CNT-81 ?", mrYes);
  ScriptedUser().Answer("Liberado para o faturamento com sucesso !", mrOk);
  ScriptedUser().Answer("Deseja cancelar a liberação do faturamento do container CNT-81 ?", mrYes);
  ScriptedUser().Answer("Cancelado a liberação do faturamento com sucesso !", mrOk);
  NaOrdem(81, [&](TUser& u) {
    u.Click("b_LiberarFaturamento");
    EXPECT_NE(Valor("SELECT NVL(SEQUENCIAL_PEDIDO, 0) FROM KORVA_VEN.CONTAINER WHERE ID_CONTAINER = 81"),
              "0");
    u.PickRow("DTVContainer", Linha(81));
    u.Click("b_LiberarFaturamento");
    EXPECT_EQ(Valor("SELECT NVL(SEQUENCIAL_PEDIDO, 0) FROM KORVA_VEN.CONTAINER WHERE ID_CONTAINER = 81"),
              "0");
    // A Local container's invoicing button is off: Ctrl+F does nothing.
    u.PickRow("DTVContainer", Linha(80));
    u.Do([&] { EXPECT_FALSE(detalhe->invoices.b_LiberarFaturamento->Enabled()); });
    // No answer is queued for container 80: the shortcut has to respect the disabled button and
    // may not lead to a question.
    u.Key("cxGrid1", "Ctrl+F");
  });
}

TEST_F(ItensContainer, EncerramentoEReaberturaDaExpedicao) {
  // A closed order reads 1|D|U. Reopening has to clear the date and the user along with the flag,
  // which gives 0|-|-.
  const std::string colunas =
      "SELECT SITUACAO_CONCLUSAO_EXPEDICAO || '|' || NVL2(DATA_CONCLUSAO_EXPEDICAO, 'D', '-') || '|' || "
      "NVL2(USUARIO_CONCLUSAO_EXPEDICAO, 'U', '-') FROM KORVA_VEN.ORDEM_VENDA WHERE ID_ORDEM_VENDA = 500";
  // Switches the list to the closed orders and tells whether 500 is among them.
  auto fechadas = [&] {
    TUser(lista).Click("RdBtnFechadas");
    return lista->MainTable->Locate("ID_ORDEM_VENDA", Variant(500), {});
  };
  AbreLista();
  NaOrdem(80, [&](TUser& u) {
    u.Click("SpeedButton15");
    EXPECT_EQ(Valor(colunas), "1|D|U");
    u.Do([&] {
      EXPECT_EQ(detalhe->invoices.SpeedButton15->Caption(), "&Desfazer Encerramento Expedição");
      // Read while the order window is still open, so the closing itself has to refresh the list's
      // row.
      EXPECT_NE(lista->MainTable->FieldByName("FECHAMENTO")->AsString().find(" - "), std::string::npos);
    });
  });
  // The list's "Fechadas" finds the closed order; reopened, it is gone from there.
  ASSERT_TRUE(fechadas());
  NaOrdem(80, [&](TUser& u) {
    u.Do([&] { EXPECT_EQ(detalhe->invoices.SpeedButton15->Caption(), "&Desfazer Encerramento Expedição"); });
    u.Click("SpeedButton15");
    EXPECT_EQ(Valor(colunas), "0|-|-");
    u.Do([&] { EXPECT_EQ(detalhe->invoices.SpeedButton15->Caption(), "&Encerrar Expedição"); });
  });
  EXPECT_FALSE(fechadas());
  // Neither closing nor reopening asks or reports anything; the click alone does it.
  EXPECT_TRUE(Caixas().empty());
}

}  // namespace
