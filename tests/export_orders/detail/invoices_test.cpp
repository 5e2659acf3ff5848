// The order window's invoices tab: the invoice query's defaults, numbering, commission
// question and entity checks, the three-level grid and the tab's buttons.
#include "detalhe_fixture.h"
#include "export_orders/container/U_OrdemVendaExportacaoDetalheContainer.h"
#include "export_orders/detalhe/OrdemVendaDetalheInvoices.h"
#include "export_orders/detalhe/OrdemVendaDetalheVenda.h"
#include "export_orders/invoice/U_OrdemVendaExportacaoDetalheInvoice.h"
#include "framework/U_Erro.h"
#include "framework/U_GlobaisBiblioteca.h"

namespace {

// Drives the invoices tab by scripted clicks and keys, then checks both the open dataset and the
// stored rows. A test changes the seed data, opens the order list, queues the scripts for the
// windows it expects, and only then runs its steps on the tab, because the click that opens an
// editor also runs that editor's script. Answers to message boxes are queued beforehand in the
// same way. The tab and its editors share one invoice dataset, so an editor's script can read
// unsaved values through the detail window. Tests that loop over cases reset the rows they touched
// and close the list before the next round.
const char* const kCadastros = R"(
INSERT INTO KORVA_FIN.TIPO_COMISSAO (ID_TIPO_COMISSAO, DESCRICAO) VALUES (1, 'Padrão');
INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (601, 'Agente Ativo', 1);
INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (602, 'Agente Inativo', 0);
INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (603, 'Despachante Ativo', 1);
INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (604, 'Despachante Inativo', 0);
INSERT INTO KORVA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (7, 'Agente Ativo', 601);
INSERT INTO KORVA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (8, 'Agente Inativo', 602);
INSERT INTO KORVA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (11, 'Outro Agente', 601);
INSERT INTO KORVA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL) VALUES (12, 'Agente sem entidade');
INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (9, 'Despachante Ativo', 603);
INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (10, 'Despachante Inativo', 604);
INSERT INTO KORVA_VEN.COMPANHIA_TRANSPORTE (ID_COMPANHIA_TRANSPORTE, DESCRICAO, TIPO) VALUES (1, 'Maersk', 'M');
INSERT INTO KORVA_VEN.PORTO (SEQUENCIAL_PORTO, DESCRICAO, MODO_TRANSPORTE) VALUES (5, 'Santos', 'A');
INSERT INTO KORVA_VEN.PORTO (SEQUENCIAL_PORTO, DESCRICAO, MODO_TRANSPORTE) VALUES (6, 'Xangai', 'A');
UPDATE KORVA_FIN.REPRESENTANTE SET ID_TIPO_COMISSAO = 1;
UPDATE KORVA_VEN.ORDEM_VENDA SET CODIGO_AGENTE = 7, PERCENTUAL_COMISSAO = 2.5, DADOS_BANCO = 'Banco do agente',
       NUMERO_REFERENCIA_FRIGORIFICO = 'REF-' || ID_ORDEM_VENDA;
UPDATE KORVA_VEN.INVOICE SET TIPO_COMISSAO = 'G', CODIGO_AGENTE = 7, NOME_NAVIO = 'Navio Velho', VALOR_TAXA_CAMBIO = 5;
)";

// Adds agents, forwarders and ports to the order fixture, and turns an unexpected error window
// into a test failure. The helpers hide the steps that the tests share: reaching the tab, leaving
// the order, and queuing one invoice editor script.
class Invoices : public DetalheOrdem {
 protected:
  // The base setup runs first because the seed also updates orders and invoices that it does not
  // insert itself.
  void SetUp() override {
    DetalheOrdem::SetUp();
    // The UPDATEs at the end of the seed have no WHERE, so they reach every order and invoice
    // present at this moment: order 505 gets the reference REF-505, agent 7 and 2.5 percent. Rows
    // that a test inserts later do not get these values. Agents 7 and 11 share the active entity
    // 601, agent 8 has an inactive one and agent 12 has none; forwarders 9 and 10 are the active
    // and inactive pair.
    Sql(kCadastros);
    // An error window means a failure here, unless a test says otherwise.
    ScriptedUser().OnEveryShowModal(
        "TF_Erro",
        [this](TUser& e) {
          // The flag is read when the window shows, not when the handler is registered, so a test
          // can still set it in its own body. The window is dismissed in both cases, so the script
          // can go on.
          if (!esperaErro) ADD_FAILURE() << F_Erro->MensagemTecnica();
          e.Click("SpeedButton1");
        },
        this);
  }
  void TearDown() override {
    // The error handler captures this fixture and was registered under its pointer, so it has to
    // go before the fixture does.
    ScriptedUser().ForgetScriptsOf(this);
    DetalheOrdem::TearDown();
  }
  // Opens the order, shows the tab and runs the script there.
  void NaAba(int idOrdem, const std::function<void(TUser&)>& script) {
    // The list must already be open. The script runs inside the order window and B_Sair closes it
    // afterwards, so checks that need the tab's live state belong in the script, and checks on
    // stored rows can follow the call.
    Altera(idOrdem, [&](TUser& u) {
      u.SelectPage("PageControl1", "TabInvoices");
      script(u);
      u.Click("B_Sair");
    });
  }
  // The invoice editor shows once with this script.
  void NoEditor(const std::function<void(TUser&)>& script) {
    // Queue this before the click that opens the editor. It serves a single showing, so a test
    // that loops queues it again in each round.
    ScriptedUser().OnShowModal("F_OrdemVendaExportacaoDetalheInvoice", script);
  }
  // Goes through the global detail window, so it can be called only while that window exists.
  static bool EmTransacao() {
    return F_OrdemVendaExportacaoDetalhe->invoices.Q_Invoice->Database()->InTransaction();
  }
  // Reads the dataset's current row, including edits not yet saved. Which invoice that is depends
  // on the row focused in the grid, or on the row being inserted.
  static Variant Campo(const char* nome) {
    return F_OrdemVendaExportacaoDetalhe->invoices.Q_Invoice->FieldByName(nome)->Value();
  }
  // Set to true by a test that provokes an error window on purpose; gtest builds a new fixture for
  // each test, so it starts as false every time.
  bool esperaErro = false;
};

// Checks the query's computed and looked-up columns on invoice 70, whose two containers hold one
// weight item and one unit item. The item freights (0.5 and 1) differ from the container freights
// (40 and 60), so mixing up the two sources would show in the totals.
TEST_F(Invoices, ConsultaComColunasCalculadasEDescricoes) {
  Sql(R"(
INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA) VALUES (900, 1);
INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PEDIDO, VALOR_TOTAL) VALUES (1, 900, 1234.5);
UPDATE KORVA_VEN.CONTAINER SET SEQUENCIAL_PEDIDO = 900, VALOR_FRETE = 40 WHERE ID_CONTAINER = 80;
INSERT INTO KORVA_VEN.CONTAINER (ID_CONTAINER, ID_INVOICE, NUMERO_CONTAINER, VALOR_FRETE) VALUES (81, 70, 'CNT-81', 60);
INSERT INTO KORVA_VEN.CONTAINER_PRODUTO (ID_CONTAINER_PRODUTO, ID_CONTAINER, TIPO_UNIDADE, QUANTIDADE, PESO_EXPEDIDO, VALOR, VALOR_FRETE)
  VALUES (1, 80, 'P', 100, 10.129, 3, 0.5);
INSERT INTO KORVA_VEN.CONTAINER_PRODUTO (ID_CONTAINER_PRODUTO, ID_CONTAINER, TIPO_UNIDADE, QUANTIDADE, QUANTIDADE_EXPEDIDO, VALOR, VALOR_FRETE)
  VALUES (2, 81, 'U', 4, NULL, 2.5, 1);
UPDATE KORVA_VEN.INVOICE SET MODO_TRANSPORTE = 'R', ID_COMPANHIA_TRANSPORTE = 1, PORTO_ORIGEM = 5, CODIGO_DESPACHANTE = 9;
)");
  AbreLista();
  // The sale value is 10.12 × 3 + 4 × 2.5 = 30.36 + 10 = 40.36. Rounding 10.129 to 10.13 would
  // give 40.39, and adding the item freights would raise it further. The unit item has no shipped
  // quantity, and its null must not wipe out the sum.
  NaAba(500, [&](TUser&) {
    // The shipped weight cut to 2 decimals for weight items, the ordered units otherwise.
    EXPECT_EQ(VarToStr(Campo("VALOR_MOEDA_VENDA")), "40,36");
    // Comes from the outgoing invoice of the container's sales order. Converting the sale value at
    // the rate of 5 would give 201.80 instead.
    EXPECT_EQ(VarToStr(Campo("VALOR_MOEDA_NACIONAL")), "1234,5");
    EXPECT_EQ(VarToStr(Campo("VALOR_FRETE")), "100");  // the containers' freight: no FOB basis
    EXPECT_EQ(VarToStr(Campo("DESC_MODO_TRANSPORTE")), "Rodoviário");
    EXPECT_EQ(VarToStr(Campo("COMPANHIA_TRANSPORTE")), "Maersk");
    EXPECT_EQ(VarToStr(Campo("DESC_PORTO_ORIGEM")), "Santos");
    // The setup gives only the origin port. A missing destination must leave the description null
    // and still return the invoice row.
    EXPECT_TRUE(Campo("DESC_PORTO_DESTINO").IsNull());
    EXPECT_EQ(VarToStr(Campo("RAZAO_SOCIAL_DESPACHANTE")), "Despachante Ativo");
    EXPECT_EQ(VarToStr(Campo("RAZAO_SOCIAL")), "Agente Ativo");
    // The financial tab's balance reads the grid's footer.
    EXPECT_EQ(detalhe->invoices.DTVInvoice->DataController().Summary.FooterSummaryTexts(0), "40,36");
  });
}

// Checks where a new invoice gets its first values. The order supplies the number, commission
// percentage and commission bank in every case, while transport, ports and bank depend on the
// previous invoice or the proforma. The second case shows that the previous invoice counts as a
// whole: without a transport company its ports and bank are not taken either, and only mode M
// remains.
TEST_F(Invoices, ValoresPadraoDeUmaInvoiceNova) {
  struct Caso {
    const char* nome;
    int ordem;
    const char* preparo;
    const char* esperado;  // modo|desc|companhia|origem|desc destino|banco|co-responsável|desc origem
  } casos[] = {
      {"última completa", 500,
       "UPDATE KORVA_VEN.INVOICE SET MODO_TRANSPORTE = 'A', ID_COMPANHIA_TRANSPORTE = 1, PORTO_ORIGEM = 5, "
       "PORTO_DESTINO = 6, DADOS_BANCO = 'Banco X', BANCO_CO_RESPONSAVEL = 'Co'",
       "A|Aéreo|Maersk|5|Xangai|Banco X|Co|Santos"},
      {"última sem companhia", 500,
       "UPDATE KORVA_VEN.INVOICE SET MODO_TRANSPORTE = 'A', ID_COMPANHIA_TRANSPORTE = NULL, PORTO_ORIGEM = "
       "5, "
       "PORTO_DESTINO = 6, DADOS_BANCO = 'X'",
       "M|||||||"},
      {"nenhuma, sem proforma", 505, "", "M|||||||"},
      // Only the ports come from the proforma.
      {"nenhuma, com proforma", 506,
       "INSERT INTO KORVA_VEN.PROFORMA (ID_PROFORMA, CODIGO_EMPRESA, NUMERO_PROFORMA, PAIS_DESTINO, "
       "PORTO_ORIGEM, "
       "PORTO_DESTINO, SITUACAO) VALUES (9, 1, 'PF-9', 20, 5, 6, 'V');\n"
       "UPDATE KORVA_VEN.ORDEM_VENDA SET ID_PROFORMA = 9 WHERE ID_ORDEM_VENDA = 506;\n"
       "UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET UTILIZA_PROFORMA = 1 WHERE CODIGO_EMPRESA = 1",
       "M|||5|Xangai|||Santos"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Removes the invoice saved in the round before, which would otherwise be the latest one of
    // order 500 and make the count below 2. Invoice 70 stays, with whatever the earlier cases'
    // UPDATEs left in it.
    Sql("DELETE FROM KORVA_VEN.INVOICE WHERE ID_INVOICE <> 70");
    if (*c.preparo != '\0') Sql(c.preparo);
    AbreLista();
    std::string visto;
    // The values are collected inside the editor, before saving, and compared after the window has
    // closed. This keeps the defaults apart from anything the save itself might fill in.
    NoEditor([&](TUser& e) {
      auto t = [](const char* n) { return VarToStr(Campo(n)); };
      visto = t("MODO_TRANSPORTE") + "|" + t("DESC_MODO_TRANSPORTE") + "|" + t("COMPANHIA_TRANSPORTE") + "|" +
              t("PORTO_ORIGEM") + "|" + t("DESC_PORTO_DESTINO") + "|" + t("DADOS_BANCO") + "|" +
              t("BANCO_CO_RESPONSAVEL");
      visto += "|" + t("DESC_PORTO_ORIGEM");
      EXPECT_EQ(t("ID_ORDEM_VENDA"), std::to_string(c.ordem));
      EXPECT_EQ(t("PERCENTUAL_COMISSAO") + "|" + t("TIPO_COMISSAO") + "|" + t("DADOS_BANCO_COMISSAO"),
                "2,5|G|Banco do agente");
      // Automatic numbering is not in use here, so the number is the order's reference, such as
      // REF-505, and the field stays open for typing.
      EXPECT_EQ(t("NUMERO_INVOICE"), "REF-" + std::to_string(c.ordem));
      EXPECT_EQ(t("CODIGO_EMPRESA_FATURAMENTO"), "1");
      EXPECT_EQ(e.Value("DBEdit3"), "REF-" + std::to_string(c.ordem));
      EXPECT_FALSE(F_OrdemVendaExportacaoDetalheInvoice->geral.DBEdit3->ReadOnly());
      e.Click("B_Grava");
    });
    NaAba(c.ordem, [&](TUser& u) { u.Click("b_adiciona"); });
    EXPECT_EQ(visto, c.esperado);
    // Counts the row by number and percentage together, so the result is 1 only if the defaults
    // were stored and the save wrote one row.
    EXPECT_EQ(
        Valor("SELECT COUNT(*) FROM KORVA_VEN.INVOICE WHERE ID_ORDEM_VENDA = " + std::to_string(c.ordem) +
              " AND NUMERO_INVOICE = 'REF-" + std::to_string(c.ordem) + "' AND PERCENTUAL_COMISSAO = 2.5"),
        "1");
    lista->Close();
  }
}

// Company 2 is a branch whose numbers come from company 1. The switch that turns numbering on is
// read from the branch's row, while the counter and suffix come from the head office's row. With
// the counter at 41 the next number is 42, written 42/EXP with a suffix and plain 42 without one.
// If 42/EXP and 43/EXP are taken, even by another order's invoice, the number moves on to 44/EXP
// and the counter is stored as 44. A null counter counts as zero and gives 1.
TEST_F(Invoices, NumeracaoAutomaticaNoContadorDaMatriz) {
  struct Caso {
    const char* nome;
    const char* preparo;
    const char* numero;
    const char* contador;
    bool automatica;
  } casos[] = {
      {"filial 2 na matriz 1 em 41 com sufixo",
       "UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET SUFIXO_NUMERACAO_INVOICE = 'EXP' WHERE CODIGO_EMPRESA = 1",
       "42/EXP", "42", true},
      {"42 e 43 já usados",
       "UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET SUFIXO_NUMERACAO_INVOICE = 'EXP' WHERE CODIGO_EMPRESA = "
       "1;\n"
       "INSERT INTO KORVA_VEN.INVOICE (ID_INVOICE, NUMERO_INVOICE, ID_ORDEM_VENDA) VALUES (71, '42/EXP', "
       "500);\n"
       "INSERT INTO KORVA_VEN.INVOICE (ID_INVOICE, NUMERO_INVOICE, ID_ORDEM_VENDA) VALUES (72, '43/EXP', "
       "502)",
       "44/EXP", "44", true},
      {"contador nulo",
       "UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET ULTIMO_NUMERO_INVOICE = NULL, SUFIXO_NUMERACAO_INVOICE = "
       "NULL WHERE CODIGO_EMPRESA = 1",
       "1", "1", true},
      {"sem sufixo",
       "UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET SUFIXO_NUMERACAO_INVOICE = NULL WHERE CODIGO_EMPRESA = 1",
       "42", "42", true},
      {"numeração desligada", "", "REF-503", "41", false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The reset comes before the case's own preparation, which overrides parts of it. Counter 41
    // and suffix HQ are therefore the starting point unless a case changes them, and only the
    // branch's switch varies with the case.
    Sql("DELETE FROM KORVA_VEN.INVOICE WHERE ID_INVOICE <> 70;\n"
        "UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET ULTIMO_NUMERO_INVOICE = 41, SUFIXO_NUMERACAO_INVOICE = "
        "'HQ' "
        "WHERE CODIGO_EMPRESA = 1;\n"
        "UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET UTILIZA_PROFORMA = 0, NUMERACAO_AUTOMATICA_INVOICE = " +
        std::string(c.automatica ? "1" : "0") + " WHERE CODIGO_EMPRESA = 2");
    if (*c.preparo != '\0') Sql(c.preparo);
    AbreLista(2);
    NoEditor([&](TUser& e) {
      // With automatic numbering the field is locked and empty, because the number is drawn only
      // when the invoice is saved. An editor opened and abandoned thus uses up no number.
      EXPECT_EQ(F_OrdemVendaExportacaoDetalheInvoice->geral.DBEdit3->ReadOnly(), c.automatica);
      EXPECT_EQ(e.Value("DBEdit3"), c.automatica ? "" : "REF-503");
      e.Click("B_Grava");
      EXPECT_NE(e.Form()->ModalResult(), mrNone) << "saved and closed";
    });
    NaAba(503, [&](TUser& u) { u.Click("b_adiciona"); });
    // Filters by order alone, which works because the reset left order 503 without invoices, so
    // just the new row can match.
    EXPECT_EQ(Valor("SELECT NUMERO_INVOICE FROM KORVA_VEN.INVOICE WHERE ID_ORDEM_VENDA = 503"), c.numero);
    EXPECT_EQ(
        Valor("SELECT ULTIMO_NUMERO_INVOICE FROM KORVA_VEN.PARAMETRO_EXPORTACAO WHERE CODIGO_EMPRESA = 1"),
        c.contador);
    // The branch has a counter of its own, at 7. It must not move in any case, whether numbering
    // is on or off.
    EXPECT_EQ(
        Valor("SELECT ULTIMO_NUMERO_INVOICE FROM KORVA_VEN.PARAMETRO_EXPORTACAO WHERE CODIGO_EMPRESA = 2"),
        "7");
    Sql("DELETE FROM KORVA_VEN.INVOICE WHERE ID_ORDEM_VENDA = 503");
    lista->Close();
  }
}

// The company is its own head office here, so switch, suffix and counter all sit in one row. The
// counter goes from 41 to 42 just as it does for a branch.
TEST_F(Invoices, NumeracaoNaMatrizReleOsParametrosDaPropriaEmpresa) {
  Sql("UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET NUMERACAO_AUTOMATICA_INVOICE = 1, SUFIXO_NUMERACAO_INVOICE "
      "= 'EXP' "
      "WHERE CODIGO_EMPRESA = 1");
  AbreLista();
  NoEditor([&](TUser& e) { e.Click("B_Grava"); });
  NaAba(505, [&](TUser& u) { u.Click("b_adiciona"); });
  EXPECT_EQ(Valor("SELECT NUMERO_INVOICE FROM KORVA_VEN.INVOICE WHERE ID_ORDEM_VENDA = 505"), "42/EXP");
  EXPECT_EQ(
      Valor("SELECT ULTIMO_NUMERO_INVOICE FROM KORVA_VEN.PARAMETRO_EXPORTACAO WHERE CODIGO_EMPRESA = 1"),
      "42");
}

// Numbering and writing the row are two separate steps, so this covers a failure between them. The
// row with key 1 is planted to collide with the key the new invoice will receive.
TEST_F(Invoices, FalhaAoGravarDepoisDaNumeracaoNaoDaSucessoNemDeixaTransacao) {
  // The block's COMMIT ends the editor's transaction; the row, written on its own after it,
  // is refused (its key taken): the save is no success, the step taken stays taken.
  Sql("UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET NUMERACAO_AUTOMATICA_INVOICE = 1, SUFIXO_NUMERACAO_INVOICE "
      "= 'EXP' "
      "WHERE CODIGO_EMPRESA = 1;\n"
      "INSERT INTO KORVA_VEN.INVOICE (ID_INVOICE, NUMERO_INVOICE, ID_ORDEM_VENDA) VALUES (1, 'OUTRA', 502)");
  esperaErro = true;
  // Answers the question raised when the editor is closed by its box with the row still unsaved.
  // No is what discards the refused row.
  ScriptedUser().Answer("Deseja gravar", mrNo);
  AbreLista();
  NoEditor([&](TUser& e) {
    e.Click("B_Grava");
    EXPECT_EQ(e.Form()->ModalResult(), mrNone) << "not closed as saved";
    // A transaction left open here would keep its locks and take in whatever the window does next.
    EXPECT_TRUE(EmTransacao() == false);
    e.CloseBox();  // Exit would save
  });
  NaAba(505, [&](TUser& u) { u.Click("b_adiciona"); });
  EXPECT_TRUE(ErroMostrado());
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.INVOICE WHERE NUMERO_INVOICE = '42/EXP'"), "0");
  // The counter keeps the value 42 although no invoice carries that number, so a failed save
  // leaves a gap in the numbering.
  EXPECT_EQ(
      Valor("SELECT ULTIMO_NUMERO_INVOICE FROM KORVA_VEN.PARAMETRO_EXPORTACAO WHERE CODIGO_EMPRESA = 1"),
      "42");
  // After the No answer the dataset must hold neither the refused row nor a pending change, or a
  // later save could send it again.
  EXPECT_EQ(detalhe->invoices.Q_Invoice->RecordCount(), 0);
  EXPECT_FALSE(detalhe->invoices.Q_Invoice->UpdatesPending());
}

// The commission question depends on the agent having changed: a new ship name alone saves without
// asking. Answering No cancels the whole save, so the ship name typed in the same edit is lost
// along with the agent.
TEST_F(Invoices, PerguntaDeComissao) {
  Sql("UPDATE KORVA_VEN.CONTAINER SET SITUACAO = 'F' WHERE ID_CONTAINER = 80");
  struct Caso {
    const char* nome;
    bool trocaAgente;
    int resposta;  // 0: no question
    const char* gravado;
  } casos[] = {
      {"só o navio", false, 0, "Navio Novo|7"},
      {"agente trocado, Sim", true, mrYes, "Navio Novo|11"},
      {"agente trocado, Não", true, mrNo, "Navio Velho|7"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The round before may have stored the new ship and agent. Without this reset, setting agent
    // 11 again would be no change and would raise no question.
    Sql("UPDATE KORVA_VEN.INVOICE SET NOME_NAVIO = 'Navio Velho', CODIGO_AGENTE = 7");
    // The boxes shown are searched below for the question, so one left from an earlier round would
    // count as asked in this one.
    ScriptedUser().ClearTranscript();
    if (c.resposta != 0) ScriptedUser().Answer("Deseja calcular comissão?", c.resposta);
    // No leads to a second box that announces the cancellation and needs its own answer.
    if (c.resposta == mrNo) ScriptedUser().Answer("Operação cancelada pelo Usuário", mrOk);
    AbreLista();
    NoEditor([&](TUser& e) {
      e.Do([&] {
        detalhe->invoices.Q_Invoice->FieldByName("NOME_NAVIO")->SetAsString("Navio Novo");
        if (c.trocaAgente) detalhe->invoices.Q_Invoice->FieldByName("CODIGO_AGENTE")->SetAsFloat(11);
      });
      e.Click("B_Grava");
      // After No the editor stays open and has to be left by hand; in the other cases the save
      // closes it. B_Sair writes nothing at this point because the edit is already gone.
      if (c.resposta == mrNo) {
        // The edit is discarded: the row holds its stored values again.
        EXPECT_EQ(VarToStr(Campo("NOME_NAVIO")), "Navio Velho");
        e.Click("B_Sair");
      }
    });
    NaAba(500, [&](TUser& u) {
      u.PickRow("DTVInvoice", 0);
      u.Click("b_modifica");
    });
    EXPECT_EQ(Valor("SELECT NOME_NAVIO || '|' || CODIGO_AGENTE FROM KORVA_VEN.INVOICE WHERE ID_INVOICE = 70"),
              c.gravado);
    // Looks for the question itself, so a case that should pass silently fails if the box appears,
    // even when the stored values are right.
    bool perguntou = false;
    for (const std::string& cx : Caixas())
      if (cx.find("Deseja calcular comissão?") != std::string::npos) perguntou = true;
    EXPECT_EQ(perguntou, c.resposta != 0);
    lista->Close();
  }
}

// Agent and forwarder are checked through their linked entity, and the save is refused if that
// entity is inactive. An agent without any entity is refused too, with a different message. Each
// case replaces one column of a new invoice whose order supplies the active agent 7, so only the
// chosen code can cause the refusal.
TEST_F(Invoices, AgenteEDespachanteInativosOuSemEntidadeNaoGravam) {
  struct Caso {
    const char* coluna;
    int codigo;
    const char* mensagem;
  } casos[] = {
      {"CODIGO_AGENTE", 8,
       "Atenção! Esse Comag encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "},
      {"CODIGO_DESPACHANTE", 10,
       "Atenção! Esse Despachante encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "},
      {"CODIGO_AGENTE", 12,
       "Atenção! Esse Comag não está ligado a uma entidade no Sistema. Verificar o Cadastro de Entidades! "},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.codigo);
    ScriptedUser().ClearTranscript();
    // The texts must match to the letter, including the space at the end, because the same string
    // is compared with the recorded box below.
    ScriptedUser().Answer(c.mensagem, mrOk);
    ScriptedUser().Answer("Deseja gravar", mrNo);
    AbreLista();
    NoEditor([&](TUser& e) {
      e.Do([&] { detalhe->invoices.Q_Invoice->FieldByName(c.coluna)->SetAsFloat(c.codigo); });
      e.Click("B_Grava");
      EXPECT_EQ(detalhe->invoices.Q_Invoice->State(), dsInsert) << "the editor stays with the row";
      EXPECT_EQ(e.Form()->ModalResult(), mrNone);
      e.CloseBox();  // Exit would save
    });
    NaAba(505, [&](TUser& u) { u.Click("b_adiciona"); });
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.INVOICE WHERE ID_ORDEM_VENDA = 505"), "0");
    // The refusal must be the first box shown, before the question about saving that closing the
    // editor raises. This is why the record is cleared in each round.
    EXPECT_EQ(Caixas().front(), std::string("MessageDlg|Erro|") + c.mensagem);
    lista->Close();
  }
}

// Both conditions are checked before a row is inserted or an editor opened, so no editor script is
// queued in this test. The second part gives the agent back, leaving the missing importer as the
// only obstacle.
TEST_F(Invoices, ImportadorEAgenteExigidos) {
  // No agent while the commission type is not "S": nothing opens.
  Sql("UPDATE KORVA_VEN.ORDEM_VENDA SET CODIGO_AGENTE = NULL WHERE ID_ORDEM_VENDA = 505");
  ScriptedUser().Answer(
      "Para inserir uma Invoice é necessário informar um Agente na Ordem de Venda para calcular comissão.",
      mrOk);
  AbreLista();
  NaAba(505, [&](TUser& u) { u.Click("b_adiciona"); });
  // No importer: the sale tab and its importer field.
  Sql("UPDATE KORVA_VEN.ORDEM_VENDA SET CODIGO_AGENTE = 7, CODIGO_CLIENTE = NULL WHERE ID_ORDEM_VENDA = 505");
  // The list is closed and opened again after the order was changed directly in the database, so
  // that the second attempt works on the new values.
  lista->Close();
  ScriptedUser().Answer("É necessário informar o importador!", mrOk);
  AbreLista();
  NaAba(505, [&](TUser& u) {
    u.Click("b_adiciona");
    // The refusal takes the user to the field that has to be filled in. The dataset must still be
    // browsing, since a started insert would leave an empty invoice row behind on a tab no longer
    // in view.
    EXPECT_EQ(detalhe->PageControl1->ActivePage(), detalhe->TabDados);
    EXPECT_EQ(detalhe->FocusedControl(), detalhe->venda.DBEdit4);
    EXPECT_EQ(detalhe->invoices.Q_Invoice->State(), dsBrowse);
  });
  // Covers both attempts, as each was made on order 505.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.INVOICE WHERE ID_ORDEM_VENDA = 505"), "0");
}

// The order's forwarder 9 is copied into the new invoice as a default. It is checked once in the
// editor and once in the table, so that it is known to be there before the save and to survive it.
TEST_F(Invoices, DespachanteDaOrdemGuardadoNaInvoice) {
  Sql("UPDATE KORVA_VEN.ORDEM_VENDA SET CODIGO_DESPACHANTE = 9 WHERE ID_ORDEM_VENDA = 505");
  AbreLista();
  NoEditor([&](TUser& e) {
    EXPECT_EQ(VarToStr(Campo("CODIGO_DESPACHANTE")), "9");
    e.Click("B_Grava");
  });
  NaAba(505, [&](TUser& u) { u.Click("b_adiciona"); });
  EXPECT_EQ(Valor("SELECT CODIGO_DESPACHANTE FROM KORVA_VEN.INVOICE WHERE ID_ORDEM_VENDA = 505"), "9");
}

// ---- the grid ----

const char* const kGrade = R"(
INSERT INTO KORVA_VEN.INVOICE (ID_INVOICE, NUMERO_INVOICE, ID_ORDEM_VENDA, VALOR_TAXA_CAMBIO) VALUES (73, 'INV-73', 500, 2);
INSERT INTO KORVA_VEN.CONTAINER (ID_CONTAINER, ID_INVOICE, NUMERO_CONTAINER) VALUES (81, 70, 'CNT-81');
INSERT INTO KORVA_VEN.CONTAINER (ID_CONTAINER, ID_INVOICE, NUMERO_CONTAINER) VALUES (82, 70, 'CNT-82');
INSERT INTO KORVA_VEN.CONTAINER (ID_CONTAINER, ID_INVOICE, NUMERO_CONTAINER) VALUES (83, 73, 'CNT-83');
INSERT INTO KORVA_VEN.CONTAINER_PRODUTO (ID_CONTAINER_PRODUTO, ID_CONTAINER, QUANTIDADE, VALOR) VALUES (1, 80, 10, 2);
INSERT INTO KORVA_VEN.CONTAINER_PRODUTO (ID_CONTAINER_PRODUTO, ID_CONTAINER, QUANTIDADE, VALOR) VALUES (2, 83, 5, 3);
)";

// The grid data gives invoice 70 the containers 80, 81 and 82, and invoice 73 the container 83.
// Only 80 and 83 hold an item. Right opens the focused invoice with everything below it, and left
// closes all of it again.
TEST_F(Invoices, TresNiveisExpandemERecolhemComSetas) {
  Sql(kGrade);
  AbreLista();
  NaAba(500, [&](TUser& u) {
    TcxGridDBTableView* inv = detalhe->invoices.DTVInvoice;
    EXPECT_EQ(inv->DetailRecords(detalhe->invoices.DTVContainer, 0).size(), 3u);  // 80, 81, 82 under 70
    EXPECT_EQ(inv->DetailRecords(detalhe->invoices.DTVContainer, 1).size(), 1u);
    // The dump shows only what is visible, so a container number missing from it means its invoice
    // is collapsed, even though the detail records can already be counted.
    EXPECT_EQ(u.Dump().find("CNT-80"), std::string::npos) << "collapsed";
    u.PickRow("DTVInvoice", 0);
    u.Key("cxGrid1", VK_RIGHT);
    EXPECT_TRUE(inv->IsExpanded(0));
    EXPECT_FALSE(inv->IsExpanded(1));
    // Records of a lower level are looked up by key, because their index in the shared container
    // view is not their position under one invoice.
    const int c80 = detalhe->invoices.DTVContainer->DataController().FindRecordIndexByKey(Variant(80));
    EXPECT_TRUE(detalhe->invoices.DTVContainer->IsExpanded(c80)) << "with all its levels";
    const std::string dump = u.Dump();
    EXPECT_NE(dump.find("DTVContainer"), std::string::npos) << dump;
    EXPECT_NE(dump.find("CNT-82"), std::string::npos) << dump;
    // Container 83 belongs to the other invoice, which must stay closed.
    EXPECT_EQ(dump.find("CNT-83"), std::string::npos) << dump;
    EXPECT_NE(dump.find("DTVContainerProduto"), std::string::npos) << dump;
    u.Key("cxGrid1", VK_LEFT);
    EXPECT_FALSE(inv->IsExpanded(0));
    EXPECT_FALSE(detalhe->invoices.DTVContainer->IsExpanded(c80));
    // A record of a lower level focuses its view and its invoice.
    u.Expand("DTVInvoice", 1);
    u.PickRow("DTVContainer",
              detalhe->invoices.DTVContainer->DataController().FindRecordIndexByKey(Variant(83)));
    EXPECT_EQ(detalhe->invoices.cxGrid1->FocusedView(), detalhe->invoices.DTVContainer);
    // Picking a container moves the invoice dataset as well. The buttons rely on this, since a new
    // container takes its invoice from that row.
    EXPECT_EQ(detalhe->invoices.Q_Invoice->FieldByName("ID_INVOICE")->AsInteger(), 73);
    EXPECT_EQ(detalhe->invoices.RecordInvoice->RecordIndex(), 1);
  });
}

// The same add and modify commands act on the level that has the focus: on a container row they
// open the container editor, on an invoice row the invoice editor.
TEST_F(Invoices, AdicionaEModificaPeloNivelFocado) {
  Sql(kGrade);
  AbreLista();
  // Two scripts are queued for the same window and used in order: this one for the insert, the
  // next one for the edit. Swapping the steps on the tab would run each against the wrong dataset
  // state.
  ScriptedUser().OnShowModal("F_OrdemVendaExportacaoDetalheContainer", [&](TUser& e) {
    EXPECT_EQ(detalhe->invoices.Q_Container->State(), dsInsert);
    // Container 83 has the focus when the add button is clicked, so the new container goes under
    // its invoice, 73.
    EXPECT_EQ(detalhe->invoices.Q_Container->FieldByName("ID_INVOICE")->AsInteger(), 73);
    e.Do([&] { detalhe->invoices.Q_Container->FieldByName("NUMERO_CONTAINER")->SetAsString("CNT-NOVO"); });
    e.Click("B_Grava");
  });
  ScriptedUser().OnShowModal("F_OrdemVendaExportacaoDetalheContainer", [&](TUser& e) {
    EXPECT_EQ(detalhe->invoices.Q_Container->State(), dsEdit);
    EXPECT_EQ(detalhe->invoices.Q_Container->FieldByName("ID_CONTAINER")->AsInteger(), 81);
    e.Do([&] { detalhe->invoices.Q_Container->FieldByName("LACRE")->SetAsString("L-81"); });
    e.Click("B_Grava");
  });
  NoEditor([&](TUser& e) {
    EXPECT_EQ(detalhe->invoices.Q_Invoice->State(), dsEdit);
    EXPECT_EQ(detalhe->invoices.Q_Invoice->FieldByName("ID_INVOICE")->AsInteger(), 70);
    // The container saves recomputed the invoice's shown totals: the edit starts from them.
    EXPECT_EQ(VarToStr(Campo("VALOR_MOEDA_NACIONAL")), "100");
    e.CloseBox();  // Exit would save
  });
  ScriptedUser().Answer("Deseja gravar", mrNo);
  NaAba(500, [&](TUser& u) {
    u.Expand("DTVInvoice", 1);
    u.PickRow("DTVContainer",
              detalhe->invoices.DTVContainer->DataController().FindRecordIndexByKey(Variant(83)));
    u.Click("b_adiciona");
    u.PickRow("DTVContainer",
              detalhe->invoices.DTVContainer->DataController().FindRecordIndexByKey(Variant(81)));
    // The shortcut must do the same as the modify button, which is used for the invoice below.
    u.Press("Alt+Enter");
    u.PickRow("DTVInvoice", 0);
    u.Click("b_modifica");
  });
  EXPECT_EQ(Valor("SELECT ID_INVOICE FROM KORVA_VEN.CONTAINER WHERE NUMERO_CONTAINER = 'CNT-NOVO'"), "73");
  EXPECT_EQ(Valor("SELECT LACRE FROM KORVA_VEN.CONTAINER WHERE ID_CONTAINER = 81"), "L-81");
}

// Deletes two containers with one click and one question, then answers No for an invoice. The
// answers are used in the order they are queued, so the Yes belongs to the containers.
TEST_F(Invoices, ExcluiOsContainersSelecionadosComUmaPergunta) {
  Sql(kGrade);
  Sql("DELETE FROM KORVA_VEN.CONTAINER_PRODUTO WHERE ID_CONTAINER IN (80, 82);");  // containers without items
  AbreLista();
  ScriptedUser().Answer("Deseja excluir registro?", mrYes);
  ScriptedUser().Answer("Deseja excluir registro?", mrNo);
  NaAba(500, [&](TUser& u) {
    TcxGridDataController& dc = detalhe->invoices.DTVContainer->DataController();
    u.Expand("DTVInvoice", 0);
    u.PickRow("DTVContainer", dc.FindRecordIndexByKey(Variant(80)));
    // Adds container 82 to the selection, while the pick before it sets the focus on 80. Both must
    // go, not just the focused one.
    u.SelectRow("DTVContainer", dc.FindRecordIndexByKey(Variant(82)));
    u.Click("b_exclui");
    // No: nothing goes.
    u.PickRow("DTVInvoice", 1);
    u.Click("b_exclui");
  });
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.CONTAINER WHERE ID_CONTAINER IN (80, 82)"), "0");
  // Containers 81 and 83 remain. The second 2, for invoices, shows that the No kept invoice 73.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.CONTAINER"), "2");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.INVOICE"), "2");
  int perguntas = 0;
  for (const std::string& cx : Caixas())
    perguntas += cx.find("Deseja excluir registro?") != std::string::npos;
  // One question for each click. Asking for each selected row would make it three.
  EXPECT_EQ(perguntas, 2);
}

// With an invoice row focused, Ctrl+Del deletes that invoice. Its item and container are removed
// beforehand, the item first because it refers to the container, so that the invoice is empty.
TEST_F(Invoices, ExcluiAInvoiceFocada) {
  Sql(kGrade);
  Sql("DELETE FROM KORVA_VEN.CONTAINER_PRODUTO WHERE ID_CONTAINER = 83;\nDELETE FROM KORVA_VEN.CONTAINER "
      "WHERE ID_INVOICE = 73");
  AbreLista();
  ScriptedUser().Answer("Deseja excluir registro?", mrYes);
  NaAba(500, [&](TUser& u) {
    u.PickRow("DTVInvoice", 1);
    u.Press("Ctrl+Del");
  });
  EXPECT_EQ(Valor("SELECT WM_CONCAT(ID_INVOICE) FROM KORVA_VEN.INVOICE"), "70");
}

// Recalculating updates the totals shown in the grid without touching the dataset, and an edit
// started later takes over the shown values. The editor script is queued first but runs last, at
// the final click.
TEST_F(Invoices, TotaisRecalculadosMostradosELevadosParaAEdicao) {
  Sql(kGrade);
  Sql("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA) VALUES (901, 1);\n"
      "INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PEDIDO, VALOR_TOTAL) VALUES (2, "
      "901, 77);");
  AbreLista();
  NoEditor([&](TUser& e) {
    EXPECT_EQ(VarToStr(Campo("VALOR_MOEDA_VENDA")), "99");
    EXPECT_EQ(VarToStr(Campo("VALOR_MOEDA_NACIONAL")), "198");
    e.Click("B_Grava");
  });
  NaAba(500, [&](TUser& u) {
    TcxGridDataController& dc = detalhe->invoices.DTVInvoice->DataController();
    u.PickRow("DTVInvoice", 1);
    // Container 83 starts with 5 units at 3, which makes 15. Raising the quantity to 33 gives 99,
    // and the rate of 2 on this invoice makes 198.
    EXPECT_EQ(VarToStr(dc.Values(1, detalhe->invoices.DTVInvoiceVALOR_MOEDA_VENDA->Index())), "15");
    // Items change in the database; the shown totals follow, the dataset does not.
    Sql("UPDATE KORVA_VEN.CONTAINER_PRODUTO SET QUANTIDADE = 33 WHERE ID_CONTAINER = 83");
    u.Do([&] { detalhe->invoices.RecalculaTotalInvoice(); });
    EXPECT_EQ(VarToStr(dc.Values(1, detalhe->invoices.DTVInvoiceVALOR_MOEDA_VENDA->Index())), "99");
    EXPECT_EQ(VarToStr(dc.Values(1, detalhe->invoices.DTVInvoiceVALOR_MOEDA_NACIONAL->Index())),
              "198");  // times the rate
    // The dataset still holds the value it was opened with. Only the grid cells were rewritten, so
    // reading the field here gives the old total.
    EXPECT_EQ(VarToStr(Campo("VALOR_MOEDA_VENDA")), "15");
    // The footer must follow the new cells: 20 from invoice 70 plus 99 from this one.
    EXPECT_EQ(detalhe->invoices.DTVInvoice->DataController().Summary.FooterSummaryTexts(0), "119,00");
    // An outgoing invoice of the container's sales order gives the national value.
    Sql("UPDATE KORVA_VEN.CONTAINER SET SEQUENCIAL_PEDIDO = 901 WHERE ID_CONTAINER = 83");
    u.Do([&] { detalhe->invoices.RecalculaTotalInvoice(); });
    // The outgoing invoice's 77 takes the place of the converted 198; the two are not added.
    EXPECT_EQ(VarToStr(dc.Values(1, detalhe->invoices.DTVInvoiceVALOR_MOEDA_NACIONAL->Index())), "77");
    // Removing the link brings back the conversion, so the editor is expected to open with 99 and
    // 198 and not with 77.
    Sql("UPDATE KORVA_VEN.CONTAINER SET SEQUENCIAL_PEDIDO = NULL WHERE ID_CONTAINER = 83");
    u.Do([&] { detalhe->invoices.RecalculaTotalInvoice(); });
    u.Click("b_modifica");
  });
}

// Each parameter enables its own group of controls. The two cases are opposites, so every control
// checked against a parameter is seen both enabled and disabled, and an invoice control tied to
// one of the other two parameters would fail.
TEST_F(Invoices, IntegracaoDefineOsControlesHabilitados) {
  Sql(kGrade);
  struct Caso {
    int invoice, contrato, container;
  } casos[] = {{1, 0, 0}, {0, 1, 1}};
  for (const Caso& c : casos) {
    // The parameters are written before the list and the order are opened, so the windows of this
    // round start with them already in place.
    Sql("UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET UTILIZA_INTEGRACAO_DARA = 2, DARA_PERMITE_EDITAR_INVOICE "
        "= " +
        std::to_string(c.invoice) + ", DARA_PERMITE_EDITAR_CONTRATO = " + std::to_string(c.contrato) +
        ", DARA_PERMITE_EDITAR_CONTAINER = " + std::to_string(c.container) + " WHERE CODIGO_EMPRESA = 1");
    AbreLista();
    NoEditor([&](TUser& e) {
      TF_OrdemVendaExportacaoDetalheInvoice* f = F_OrdemVendaExportacaoDetalheInvoice;
      EXPECT_EQ(f->Parametro_DARA, 2);
      for (const char* n : {"B_Novo", "B_Grava", "TabSheet1", "TabSheet2", "btnInserirDespesasPrevisao",
                            "b_Add_Documento", "b_exl_Documento", "b_adiciona"}) {
        // The lookup is by name, so a renamed or removed control is reported by its name here
        // instead of crashing on the next line.
        const auto* control = dynamic_cast<TControl*>(e.Find(n));
        ASSERT_NE(control, nullptr) << n;
        EXPECT_EQ(control->Enabled(), c.invoice == 1) << n;
      }
      EXPECT_EQ(f->Grava1->Enabled(), c.invoice == 1);
      EXPECT_EQ(f->IncluirAplicacao1->Enabled(), c.invoice == 1);
      EXPECT_EQ(f->Adiciona1->Enabled(), c.invoice == 1);
      EXPECT_EQ(f->contrato.btnIncluirAplicacoesContrato->Enabled(), c.contrato == 1);
      EXPECT_EQ(f->contrato.btnExcluirAdiantamentoContrato->Enabled(), c.contrato == 1);
      // The save button is disabled in one of the cases, so the editor is left by B_Sair in both.
      e.Click("B_Sair");
    });
    // Queued before the tab's script starts. The invoice editor opens first and the container
    // editor second, each from the modify button with its own level focused.
    ScriptedUser().OnShowModal("F_OrdemVendaExportacaoDetalheContainer", [&](TUser& e) {
      TF_OrdemVendaExportacaoDetalheContainer* f = F_OrdemVendaExportacaoDetalheContainer;
      for (TControl* ctl : std::initializer_list<TControl*>{f->B_Novo, f->B_Grava, f->Panel1, f->TabSheet2,
                                                            f->TabSheet3, f->TabSheet4, f->tabShiping})
        EXPECT_EQ(ctl->Enabled(), c.container == 1) << ctl->Name();
      EXPECT_EQ(f->Novo1->Enabled(), c.container == 1);
      // The window's show sets its item buttons by the container's notes afterwards.
      EXPECT_TRUE(f->produtos.b_adiciona->Enabled() && f->produtos.b_exclui->Enabled());
      e.Click("B_Sair");
    });
    NaAba(500, [&](TUser& u) {
      u.PickRow("DTVInvoice", 0);
      u.Click("b_modifica");
      u.Expand("DTVInvoice", 0);
      u.PickRow("DTVContainer", 0);
      u.Click("b_modifica");
    });
    lista->Close();
  }
}

}  // namespace
