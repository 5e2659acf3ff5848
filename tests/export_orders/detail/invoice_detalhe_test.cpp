// The invoice editor as a user meets it from the order window's invoices tab: transport
// captions, commission type, the default agent, totals, numbering, ports under proformas,
// the code fields, bank sendings, the generated orders and the integration's controls.
#include "detalhe_fixture.h"
#include "export_orders/detalhe/OrdemVendaDetalheInvoices.h"
#include "export_orders/invoice/U_OrdemVendaExportacaoDetalheInvoice.h"
#include "framework/U_Erro.h"
#include "framework/U_GlobaisBiblioteca.h"
#include "framework/U_PesquisaGlobal5.h"

namespace {

// Drives the invoice editor with scripted user actions and checks the live window as well as the
// rows left in the database. Each test prepares its data with Sql, opens the order list, and
// passes NaInvoice a script that runs while the modal editor is on screen. Checks on controls or
// on the open row therefore sit inside the script, and checks on stored data mostly follow it.
// Answers to message boxes are registered before the action that raises them. The rows below are
// added to the ones the base fixture sets up, and several tests count on their exact values.
const char* const kCadastros = R"(
INSERT INTO KORVA_FIN.TIPO_COMISSAO (ID_TIPO_COMISSAO, DESCRICAO) VALUES (1, 'Padrão');
INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (601, 'Agente Ativo', 1);
INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (602, 'Agente Inativo', 0);
INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (604, 'Despachante Inativo', 0);
INSERT INTO KORVA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, ID_ENTIDADE, ID_TIPO_COMISSAO) VALUES (7, 'Agente Ativo', 601, 1);
INSERT INTO KORVA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, ID_ENTIDADE, ID_TIPO_COMISSAO) VALUES (8, 'Agente Inativo', 602, 1);
INSERT INTO KORVA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, ID_ENTIDADE, ID_TIPO_COMISSAO) VALUES (11, 'Agente Padrão', 601, 1);
INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (10, 'Despachante Inativo', 604);
INSERT INTO KORVA_VEN.COMPANHIA_TRANSPORTE (ID_COMPANHIA_TRANSPORTE, DESCRICAO, TIPO) VALUES (1, 'Maersk', 'M');
INSERT INTO KORVA_VEN.COMPANHIA_TRANSPORTE (ID_COMPANHIA_TRANSPORTE, DESCRICAO, TIPO) VALUES (2, 'Lufthansa Cargo', 'A');
INSERT INTO KORVA_VEN.PORTO (SEQUENCIAL_PORTO, DESCRICAO, MODO_TRANSPORTE) VALUES (5, 'Santos', 'M');
INSERT INTO KORVA_VEN.PORTO (SEQUENCIAL_PORTO, DESCRICAO, MODO_TRANSPORTE) VALUES (6, 'Xangai', 'M');
UPDATE KORVA_VEN.ORDEM_VENDA SET CODIGO_AGENTE = 7, PERCENTUAL_COMISSAO = 5, CODIGO_MOEDA = 2;
UPDATE KORVA_VEN.INVOICE SET TIPO_COMISSAO = 'G', CODIGO_AGENTE = 7, PERCENTUAL_COMISSAO = 2.5,
       DADOS_BANCO_COMISSAO = 'Banco X', MODO_TRANSPORTE = 'M', NOME_NAVIO = 'Navio Velho';
INSERT INTO KORVA_VEN.CONTAINER_PRODUTO (ID_CONTAINER_PRODUTO, ID_CONTAINER, QUANTIDADE, VALOR) VALUES (1, 80, 1000, 10);
)";

// Adds the seed rows, the handling of the error window and the way into the editor to the order
// detail fixture. Tests read the open invoice through CampoInvoice and the editor's controls
// through Janela.
class InvoiceDetalhe : public DetalheOrdem {
 protected:
  void SetUp() override {
    DetalheOrdem::SetUp();
    Sql(kCadastros);
    // Stays in force for the whole test: each error window is recorded and closed, so an
    // unexpected one becomes a test failure with its technical message instead of a modal window
    // nobody answers. Passing this as the owner lets TearDown remove the script.
    ScriptedUser().OnEveryShowModal(
        "TF_Erro",
        [this](TUser& e) {
          erros.push_back(F_Erro->MensagemTecnica());
          if (!esperaErro) ADD_FAILURE() << F_Erro->MensagemTecnica();
          e.Click("SpeedButton1");
        },
        this);
  }
  void TearDown() override {
    // The error script captures this fixture, so it has to go before the fixture does.
    ScriptedUser().ForgetScriptsOf(this);
    DetalheOrdem::TearDown();
  }
  // Opens the order's first invoice (or a new one) in the editor, which runs the script.
  void NaInvoice(int idOrdem, const std::function<void(TUser&)>& script, bool nova = false) {
    // Registered before Altera because the click on b_modifica or b_adiciona opens the editor
    // modally: the script must already be waiting, and the click returns only after the editor has
    // closed. The last B_Sair then belongs to the order window, not to the editor.
    ScriptedUser().OnShowModal("F_OrdemVendaExportacaoDetalheInvoice", script);
    Altera(idOrdem, [&](TUser& u) {
      u.SelectPage("PageControl1", "TabInvoices");
      if (!nova) u.PickRow("DTVInvoice", 0);
      u.Click(nova ? "b_adiciona" : "b_modifica");
      u.Click("B_Sair");
    });
  }
  static TF_OrdemVendaExportacaoDetalheInvoice* Janela() { return F_OrdemVendaExportacaoDetalheInvoice; }
  // Reads the current row of the order window's dataset, which the editor works on, so it also
  // shows values that are not saved yet. A null field comes back as an empty string.
  static std::string CampoInvoice(const char* nome) {
    return VarToStr(F_OrdemVendaExportacaoDetalhe->invoices.Q_Invoice->FieldByName(nome)->Value());
  }
  // Looks for the text anywhere inside a recorded box, so a caller may pass only part of it. Boxes
  // of earlier cases count too unless the transcript was cleared.
  bool Mostrou(const std::string& texto) const {
    for (const std::string& c : Caixas())
      if (c.find(texto) != std::string::npos) return true;
    return false;
  }
  // Set to true before an action that is meant to raise the error window; the window is recorded
  // in erros either way.
  bool esperaErro = false;
  std::vector<std::string> erros;
};

// Walks the captions through every mode in the table, then changes the mode by hand within one
// session and checks which one is stored.
TEST_F(InvoiceDetalhe, TitulosPeloModoDeTransporte) {
  struct Caso {
    const char* modo;
    const char* titulos;  // companhia|origem|destino|navio|número|data
    bool carga;
  } casos[] = {
      {"A", "Companhia Aérea|Aeroporto Origem|Aeroporto Destino|No. Vôo|Número AWB|Data AWB", true},
      {"R",
       "Transportadora|Local Embarque|Local Desembarque|No. Veículo|Número Doc. Transporte|Data Doc. "
       "Transporte",
       false},
      {"M", "Companhia Marítima|Porto Origem|Porto Destino|Navio|Número BL|Data BL", true},
      // any other mode keeps the captions of the last one
      {"X", "Companhia Marítima|Porto Origem|Porto Destino|Navio|Número BL|Data BL", true},
  };
  AbreLista();
  // The order of the cases matters: X expects the sea captions only because M was shown just
  // before it in the same run. Moving X behind R would call for the road captions and a hidden
  // cargo deadline.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.modo);
    Sql(std::string("UPDATE KORVA_VEN.INVOICE SET MODO_TRANSPORTE = '") + c.modo + "'");
    NaInvoice(500, [&](TUser& e) {
      const std::string vistos = e.Value("lbCompanhia") + "|" + e.Value("lbPortoOrigem") + "|" +
                                 e.Value("lbPortoDestino") + "|" + e.Value("lbNavio") + "|" +
                                 e.Value("lbNumeroBL") + "|" + e.Value("lbDataBL");
      EXPECT_EQ(vistos, c.titulos);
      // The cargo deadline's label and its date edit go together: both are hidden for road
      // transport and visible in the other three cases.
      EXPECT_EQ(Janela()->geral.lbDeadLineCarga->Visible(), c.carga);
      EXPECT_EQ(Janela()->geral.cxDBDateEdit2->Visible(), c.carga);
      EXPECT_EQ(e.Value("lbDataDocs"), "Data Doc`s");
      EXPECT_EQ(e.Value("lbValorMoedaVenda"), "Valor (US$)");
      e.Click("B_Grava");
    });
  }
  // Choosing a mode stores it with its description and sets the captions.
  Sql("UPDATE KORVA_VEN.INVOICE SET TIPO_DECLARACAO_EXP = '1'");
  // The row still holds mode X from the loop, so the choices below are what give it a known mode.
  // The declaration type stored as 1 is shown by its description.
  NaInvoice(500, [&](TUser& e) {
    EXPECT_EQ(e.Value("cxDBLookupComboBox1"), "Declaração Simplificada de Exportação");
    e.Choose("cxDBRadioGroup1", "Rodoviário");
    // The radio group writes two fields, the one-letter code and the description, and both change
    // at once, before anything is saved.
    EXPECT_EQ(CampoInvoice("MODO_TRANSPORTE") + "|" + CampoInvoice("DESC_MODO_TRANSPORTE"), "R|Rodoviário");
    EXPECT_FALSE(Janela()->geral.cxDBDateEdit2->Visible());
    e.Choose("cxDBRadioGroup1", "Marítimo");
    EXPECT_EQ(CampoInvoice("DESC_MODO_TRANSPORTE"), "Marítimo");
    EXPECT_TRUE(Janela()->geral.cxDBDateEdit2->Visible());
    EXPECT_EQ(e.Value("lbNavio"), "Navio");
    e.Choose("cxDBRadioGroup1", "Aéreo");
    e.Click("B_Grava");
  });
  // Three modes were chosen in turn, R, M and A; only the last one reaches the table.
  EXPECT_EQ(Valor("SELECT MODO_TRANSPORTE FROM KORVA_VEN.INVOICE WHERE ID_INVOICE = 70"), "A");
}

// The seed gives the invoice type G, 2.5 % and the bank data "Banco X". Choosing no commission
// wipes the percentage and the bank data and locks both controls; choosing "Remeter" unlocks them
// but does not bring the old values back.
TEST_F(InvoiceDetalhe, SemComissaoLimpaETravaRemeterDestrava) {
  AbreLista();
  NaInvoice(500, [&](TUser& e) {
    EXPECT_FALSE(Janela()->comissao.DBEdit13->ReadOnly());
    e.SelectPage("PageControl1", "TabSheet2");
    e.Choose("RadioGroupTipoComissao", "Sem Comissão");
    // The percentage becomes 0 rather than null, while the bank data becomes empty, hence "0|"
    // with nothing after the bar.
    EXPECT_EQ(CampoInvoice("PERCENTUAL_COMISSAO") + "|" + CampoInvoice("DADOS_BANCO_COMISSAO"), "0|");
    EXPECT_TRUE(Janela()->comissao.DBEdit13->ReadOnly());
    EXPECT_TRUE(Janela()->comissao.DBMemo2->ReadOnly());
    e.Choose("RadioGroupTipoComissao", "Remeter");
    EXPECT_FALSE(Janela()->comissao.DBEdit13->ReadOnly());
    EXPECT_FALSE(Janela()->comissao.DBMemo2->ReadOnly());
    EXPECT_EQ(CampoInvoice("PERCENTUAL_COMISSAO") + "|" + CampoInvoice("DADOS_BANCO_COMISSAO"), "0|");
    // The tab leaves the edit, so the typed 3 is in the row before the save.
    e.Type("DBEdit13", "3\t");
    e.Click("B_Grava");
  });
  // Type R and the new 3 % are stored. The bank data wiped earlier is null in the table, which NVL
  // turns into the dash.
  EXPECT_EQ(
      Valor("SELECT TIPO_COMISSAO || '|' || PERCENTUAL_COMISSAO || '|' || NVL(DADOS_BANCO_COMISSAO, '-') "
            "FROM KORVA_VEN.INVOICE WHERE ID_INVOICE = 70"),
      "R|3|-");
}

// Checks the order of precedence for the agent: the invoice's own, then the order's, then the
// default in the company's export parameters. With none of them the user gets a message and the
// row holds 0.
TEST_F(InvoiceDetalhe, AgentePadraoDaInvoiceDaOrdemOuDaEmpresa) {
  struct Caso {
    const char* nome;
    const char* preparo;
    const char* agente;  // in the row after the show
    const char* razao;
    bool mensagem;
  } casos[] = {
      {"o da invoice", "UPDATE KORVA_VEN.INVOICE SET CODIGO_AGENTE = 11", "11", "Agente Padrão", false},
      {"o da ordem", "UPDATE KORVA_VEN.INVOICE SET CODIGO_AGENTE = NULL", "7", "Agente Ativo", false},
      {"o da empresa",
       "UPDATE KORVA_VEN.INVOICE SET CODIGO_AGENTE = NULL;\nUPDATE KORVA_VEN.ORDEM_VENDA SET CODIGO_AGENTE = "
       "NULL;\n"
       "UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET CODIGO_AGENTE_PADRAO = 11 WHERE CODIGO_EMPRESA = 1",
       "11", "Agente Padrão", false},
      {"nenhum",
       "UPDATE KORVA_VEN.INVOICE SET CODIGO_AGENTE = NULL;\nUPDATE KORVA_VEN.ORDEM_VENDA SET CODIGO_AGENTE = "
       "NULL;\n"
       "UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET CODIGO_AGENTE_PADRAO = NULL WHERE CODIGO_EMPRESA = 1",
       "0", "", true},
  };
  // Changes made by one case stay in the database for the next. The invoice's agent is therefore
  // set again every time, because the save at the end of a case has written the agent it found:
  // after the second case the invoice holds 7, not null.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Sql(c.preparo);
    // Without this, a box left over from an earlier case could satisfy or spoil the check on the
    // message below.
    ScriptedUser().ClearTranscript();
    if (c.mensagem) ScriptedUser().Answer("Agente Padrão não parametrizado", mrOk);
    AbreLista();
    NaInvoice(500, [&](TUser& e) {
      EXPECT_EQ(CampoInvoice("CODIGO_AGENTE"), c.agente);
      EXPECT_EQ(CampoInvoice("RAZAO_SOCIAL"), c.razao);
      // With no agent at all the field holds 0 but the edit is blank, so the row and the control
      // are checked separately.
      EXPECT_EQ(e.Value("DBEdit14"), c.mensagem ? "" : c.agente);
      e.Click("B_Grava");
    });
    // Compared with the flag instead of just expected, so the test also fails if the message turns
    // up in one of the three cases that do find an agent.
    EXPECT_EQ(Mostrou("MessageDlg|Confirmação|Agente Padrão não parametrizado no Parametros de Exportação!"),
              c.mensagem)
        << ::testing::PrintToString(Caixas());
    lista->Close();
  }
}

// The invoice is worth 1000 x 10 = 10.000,00 from the seeded container product. The order's 5 %
// gives a commission of 500,00, which leaves 9.500,00 as total and as balance; the invoice's own
// 2.5 % would have given 250,00.
TEST_F(InvoiceDetalhe, TotaisComOPercentualDaOrdem) {
  AbreLista();
  NaInvoice(500, [&](TUser& e) {
    // No advances nor applications yet: the order's 5 %, not the invoice's 2.5 %.
    EXPECT_EQ(e.Value("DBTextAdiantamento") + "|" + e.Value("DBTextValorLiquido") + "|" +
                  e.Value("DBTextComissao") + "|" + e.Value("DBTextValorTotal") + "|" +
                  e.Value("DBTextSaldo"),
              "0,00|10.000,00|500,00|9.500,00|9.500,00");
    // The statement's formulas, each parameter one value wherever it occurs.
    e.Do([&] {
      TQuery* q = Janela()->Q_Total;
      // Closed first because new parameter values take effect only when the query is opened again.
      q->Close();
      q->ParamByName("valor_adiantamento")->SetAsFloat(2000);
      q->ParamByName("valor_invoice")->SetAsFloat(10000);
      q->ParamByName("percentual_comissao")->SetAsFloat(5);
      q->ParamByName("valor_aplicacao")->SetAsFloat(1500);
      q->Open();
    });
    // The advance comes off before the commission is worked out: 10.000 - 2.000 = 8.000 net, 5 %
    // of that is 400, total 7.600, and the application of 1.500 leaves a balance of 6.100. Taking
    // 5 % of the full value would show 500 instead.
    EXPECT_EQ(e.Value("DBTextAdiantamento") + "|" + e.Value("DBTextValorLiquido") + "|" +
                  e.Value("DBTextComissao") + "|" + e.Value("DBTextValorTotal") + "|" +
                  e.Value("DBTextSaldo"),
              "2.000,00|8.000,00|400,00|7.600,00|6.100,00");
    e.Click("B_Grava");
  });
}

TEST_F(InvoiceDetalhe, NumeroSomenteLeituraComNumeracaoAutomatica) {
  // A parameter left empty (and the proforma flag with it) is no automatic numbering.
  struct Caso {
    // Pasted into the UPDATE as it stands, so "NULL" ends up as the SQL keyword and not as a text.
    const char* valor;
    bool automatica;
    const char* numero;
  } casos[] = {{"1", true, ""}, {"NULL", false, "INV-98\t"}, {"0", false, "INV-99\t"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.valor);
    const bool automatica = c.automatica;
    const std::string proforma = std::string(c.valor) == "NULL" ? "NULL" : "0";
    Sql(std::string("UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET NUMERACAO_AUTOMATICA_INVOICE = ") + c.valor +
        ", UTILIZA_PROFORMA = " + proforma + " WHERE CODIGO_EMPRESA = 1");
    AbreLista();
    NaInvoice(500, [&](TUser& e) {
      EXPECT_EQ(Janela()->geral.DBEdit3->ReadOnly(), automatica);
      // The colour follows the read-only state, so a locked number also looks locked: button grey
      // against the normal window colour.
      EXPECT_EQ(Janela()->geral.DBEdit3->Color, automatica ? clBtnFace : clWindow);
      if (!automatica) e.Type("DBEdit3", c.numero);
      e.Click("B_Grava");
    });
    lista->Close();
  }
  // The case with 0 runs last and overwrites the INV-98 typed in the case before it.
  EXPECT_EQ(Valor("SELECT NUMERO_INVOICE FROM KORVA_VEN.INVOICE WHERE ID_INVOICE = 70"), "INV-99");
}

TEST_F(InvoiceDetalhe, PortosDaProformaFicamComoEstao) {
  // Company 2 uses proformas, company 1 does not.
  Sql("INSERT INTO KORVA_VEN.PROFORMA (ID_PROFORMA, CODIGO_EMPRESA, NUMERO_PROFORMA) VALUES (1, 2, 'PF-1');\n"
      "UPDATE KORVA_VEN.ORDEM_VENDA SET ID_PROFORMA = 1 WHERE ID_ORDEM_VENDA = 503;\n"
      "INSERT INTO KORVA_VEN.INVOICE (ID_INVOICE, NUMERO_INVOICE, ID_ORDEM_VENDA, MODO_TRANSPORTE, "
      "PORTO_ORIGEM, "
      "CODIGO_AGENTE) VALUES (90, 'INV-90', 503, 'M', 5, 7);\n"
      "UPDATE KORVA_VEN.INVOICE SET PORTO_ORIGEM = 5 WHERE ID_INVOICE = 70");
  struct Caso {
    // The flag origem tells whether the port of origin may be edited: not for order 503 of company
    // 2, which is tied to a proforma, but yes for order 500 of company 1.
    int empresa, ordem;
    bool origem;
  } casos[] = {{2, 503, false}, {1, 500, true}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.empresa);
    const bool origem = c.origem;
    AbreLista(c.empresa);
    NaInvoice(c.ordem, [&](TUser& e) {
      EXPECT_EQ(Janela()->geral.DBEdit7->Enabled(), origem);
      EXPECT_EQ(Janela()->geral.SpeedButton2->Enabled(), origem);
      // The destination port stays editable in both cases; only the origin is held by the
      // proforma.
      EXPECT_TRUE(Janela()->geral.DBEdit8->Enabled());
      EXPECT_TRUE(Janela()->geral.SpeedButton3->Enabled());
      e.Click("B_Grava");
    });
    lista->Close();
  }
}

TEST_F(InvoiceDetalhe, PesquisasPeloModoEPorF3) {
  // The search window is a global form that F3 shows, so it has to exist before the key is
  // pressed.
  CreateGlobal(F_PesquisaGlobal5);
  Sql("UPDATE KORVA_VEN.INVOICE SET MODO_TRANSPORTE = 'A'");
  AbreLista();
  NaInvoice(500, [&](TUser& e) {
    std::string vistos;
    // Runs nested inside the editor's script. It collects the second column of every row the
    // search offers, then takes the first row and confirms.
    ScriptedUser().OnShowModal("F_PesquisaGlobal5", [&](TUser& p) {
      TQuery* q = F_PesquisaGlobal5->Query;
      for (q->First(); !q->Eof(); q->Next()) vistos += q->Fields()->Fields(1)->AsString() + ";";
      p.PickRow("DBGrid1", 0);
      p.Click("B_OK");
    });
    e.Key("DBEdit6", VK_F3);
    EXPECT_EQ(vistos, "Lufthansa Cargo;") << "the air carriers only";
    // Confirming the search fills both the company's key and its name in the open row. Maersk has
    // type M and is not offered while the mode is A.
    EXPECT_EQ(CampoInvoice("ID_COMPANHIA_TRANSPORTE") + "|" + CampoInvoice("COMPANHIA_TRANSPORTE"),
              "2|Lufthansa Cargo");
    // The agent's F3 only while its button is enabled.
    e.SelectPage("PageControl1", "TabSheet2");
    // The button is switched off by hand for this one key press and switched on again before the
    // save, so the rest of the session runs with the window as it was.
    Janela()->comissao.b_agente_comissao->SetEnabled(false);
    e.Key("DBEdit14", VK_F3);
    Janela()->comissao.b_agente_comissao->SetEnabled(true);
    e.Click("B_Grava");
  });
  EXPECT_EQ(Valor("SELECT ID_COMPANHIA_TRANSPORTE FROM KORVA_VEN.INVOICE WHERE ID_INVOICE = 70"), "2");
}

// Supplier 10 and representative 8 exist, but their entities, 604 and 602, are seeded with ATIVA =
// 0. Leaving the field with such a code raises the message and keeps the user there until the code
// is changed.
TEST_F(InvoiceDetalhe, DespachanteEAgenteInativosSeguramOFoco) {
  struct Caso {
    const char* aba;
    const char* edit;
    const char* codigo;
    const char* mensagem;
  } casos[] = {
      {"TabSheet1", "DBEdit9", "10",
       "Atenção! Esse Despachante encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "},
      {"TabSheet2", "DBEdit14", "8",
       "Atenção! Esse Comag encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "},
  };
  AbreLista();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.edit);
    ScriptedUser().ClearTranscript();
    ScriptedUser().Answer(c.mensagem, mrOk);
    // Closing by the window's box with unsaved changes asks this question; answering No drops the
    // codes typed during the test.
    ScriptedUser().Answer("Dados alterados", mrNo);
    NaInvoice(500, [&](TUser& e) {
      e.SelectPage("PageControl1", c.aba);
      e.Type(c.edit, std::string(c.codigo) + "\t");
      EXPECT_EQ(e.Form()->ActiveControl()->Name(), c.edit) << "the focus stays";
      e.Type(c.edit, "0\t");  // a code that is no one's passes
      e.CloseBox();
    });
    EXPECT_TRUE(Mostrou(std::string("MessageDlg|Erro|") + c.mensagem)) << ::testing::PrintToString(Caixas());
  }
  // Nothing was kept from either round: no customs agent, and still the seeded agent 7.
  EXPECT_EQ(Valor("SELECT NVL(CODIGO_DESPACHANTE, 0) || '|' || CODIGO_AGENTE FROM KORVA_VEN.INVOICE"), "0|7");
}

TEST_F(InvoiceDetalhe, ValorQueOCampoNaoAceitaNaoGrava) {
  // Must be set before the editor opens, otherwise the error window raised by "abc" would fail the
  // test in SetUp's handler.
  esperaErro = true;
  ScriptedUser().Answer("Dados alterados", mrNo);
  AbreLista();
  NaInvoice(500, [&](TUser& e) {
    e.Type("DBEdit6", "abc\t");
    // The rejected text costs the user nothing else: the row is still being edited and the focus
    // has not moved on.
    EXPECT_EQ(F_OrdemVendaExportacaoDetalhe->invoices.Q_Invoice->State(), dsEdit);
    EXPECT_EQ(e.Form()->ActiveControl()->Name(), "DBEdit6");
    e.Type("DBEdit6", "0\t");
    e.CloseBox();
  });
  // An assertion that stops the test, because the next line reads the first element. It also
  // proves that the later 0 raised no second error.
  ASSERT_EQ(erros.size(), 1u);
  EXPECT_NE(erros[0].find("abc"), std::string::npos) << erros[0];
  EXPECT_EQ(Valor("SELECT NVL(ID_COMPANHIA_TRANSPORTE, 0) FROM KORVA_VEN.INVOICE"), "0");
}

TEST_F(InvoiceDetalhe, EnviosAoBancoGravadosNaHora) {
  AbreLista();
  // A changed invoice is saved before its first sending row.
  NaInvoice(500, [&](TUser& e) {
    // Gives the invoice an unsaved change, so that the click on b_adiciona has something to save
    // first.
    e.Type("DBEdit2", "Navio Novo\t");
    e.SelectPage("PageControl1", "TabSheet3");
    e.Click("b_adiciona");
    // Read from the table while the editor is still open, so the new vessel name can only have
    // come from the save made by b_adiciona. The row is then back in edit mode and the user can
    // carry on.
    EXPECT_EQ(Valor("SELECT NOME_NAVIO FROM KORVA_VEN.INVOICE WHERE ID_INVOICE = 70"), "Navio Novo");
    EXPECT_EQ(F_OrdemVendaExportacaoDetalhe->invoices.Q_Invoice->State(), dsEdit);
    e.TypeHere("DHL-1");
    e.Do([&] {
      // Moves the text still sitting in the grid's cell editor into the field; posting the row
      // without this step could miss the courier number.
      Janela()->envio.DTVInvoiceEnvioBanco->PostEditor();
      Janela()->envio.Q_InvoiceEnvioBanco->FieldByName("DETALHES")->SetAsString("Originais");
      Janela()->envio.Q_InvoiceEnvioBanco->Post();
    });
    EXPECT_EQ(Valor("SELECT ID_INVOICE || '|' || NUMERO_COURRIER || '|' || DETALHES FROM "
                    "KORVA_VEN.INVOICE_ENVIO_BANCO"),
              "70|DHL-1|Originais");
    // The same question is answered twice, first No and then Yes, and the row count shows that
    // only the Yes deletes. The deletion reaches the table at once, without waiting for the
    // invoice to be saved.
    ScriptedUser().Answer("Deseja excluir registro?", mrNo);
    e.Click("b_exclui");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.INVOICE_ENVIO_BANCO"), "1");
    ScriptedUser().Answer("Deseja excluir registro?", mrYes);
    e.Click("b_exclui");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.INVOICE_ENVIO_BANCO"), "0");
    e.Click("B_Grava");
  });
  // A new invoice is not saved by it: its sending row waits for it, and cancelling the
  // invoice afterwards leaves no sending without its invoice.
  ScriptedUser().Answer("Dados alterados", mrNo);
  NaInvoice(
      500,
      [&](TUser& e) {
        e.SelectPage("PageControl1", "TabSheet3");
        e.Click("b_adiciona");
        e.TypeHere("FEDEX-2");
        e.Do([&] {
          Janela()->envio.DTVInvoiceEnvioBanco->PostEditor();
          Janela()->envio.Q_InvoiceEnvioBanco->Post();
        });
        EXPECT_EQ(F_OrdemVendaExportacaoDetalhe->invoices.Q_Invoice->State(), dsInsert);
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.INVOICE_ENVIO_BANCO"), "0");
        // The posted sending row exists only as a pending change in the dataset, while the table
        // stays empty because its invoice has not been stored either.
        EXPECT_TRUE(Janela()->envio.Q_InvoiceEnvioBanco->UpdatesPending());
        e.SelectPage("PageControl1", "TabSheet1");
        e.Type("DBEdit2", "Não gravar\t");
        e.CloseBox();
      },
      true);
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.INVOICE_ENVIO_BANCO B WHERE NOT EXISTS (SELECT 1 FROM "
                  "KORVA_VEN.INVOICE I WHERE I.ID_INVOICE = B.ID_INVOICE)"),
            "0");
  // The query above would miss a row attached to some existing invoice, so the courier number is
  // looked for as well.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.INVOICE_ENVIO_BANCO WHERE NUMERO_COURRIER = 'FEDEX-2'"),
            "0");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.INVOICE WHERE NOME_NAVIO = 'Não gravar'"), "0");
}

// Nothing but B_Sair is clicked, and the typed reservation number is stored without any answer
// prepared for a question about changed data.
TEST_F(InvoiceDetalhe, SairGravaForaDaIntegracao) {
  AbreLista();
  NaInvoice(500, [&](TUser& e) {
    e.Type("DBEdit1", "RES-1");
    e.Click("B_Sair");
  });
  EXPECT_EQ(Valor("SELECT NUMERO_RESERVA FROM KORVA_VEN.INVOICE WHERE ID_INVOICE = 70"), "RES-1");
}

// The first session runs under the integration without permission to edit, the second with the
// integration switched off. What the first one disabled must be enabled again in the second.
TEST_F(InvoiceDetalhe, DepoisDeUmaInvoiceRestritaPelaIntegracaoAProximaAbreLiberada) {
  Sql("UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET UTILIZA_INTEGRACAO_DARA = 1, DARA_PERMITE_EDITAR_INVOICE = "
      "0 "
      "WHERE CODIGO_EMPRESA = 1;\n"
      "INSERT INTO KORVA_VEN.INCOTERMS (ID_INCOTERMS, CODIGO_INCOTERMS) VALUES (1, 'FOB');\n"
      "UPDATE KORVA_VEN.ORDEM_VENDA SET ID_INCOTERMS = 1");
  AbreLista();
  NaInvoice(500, [&](TUser& e) {
    EXPECT_EQ(Janela()->Parametro_DARA, 1);
    EXPECT_FALSE(Janela()->B_Grava->Enabled());
    EXPECT_FALSE(Janela()->envio.DTVInvoiceEnvioBancoNUMERO_COURRIER->Options.Editing);
    EXPECT_FALSE(Janela()->TabSheet1->Enabled());
    // The controls are locked, so the change is put straight into the field. This leaves something
    // unsaved for Exit to ask about.
    e.Do([] {
      F_OrdemVendaExportacaoDetalhe->invoices.Q_Invoice->FieldByName("NUMERO_RESERVA")
          ->SetAsString("RES-DARA");
    });
    ScriptedUser().Answer("Dados alterados", mrNo);
    e.Click("B_Sair");  // under the integration Exit does not save
  });
  // The dash stands for null: the RES-DARA set in the field was dropped on the way out.
  EXPECT_EQ(Valor("SELECT NVL(NUMERO_RESERVA, '-') FROM KORVA_VEN.INVOICE WHERE ID_INVOICE = 70"), "-");
  lista->Close();
  Sql("UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET UTILIZA_INTEGRACAO_DARA = 0 WHERE CODIGO_EMPRESA = 1");
  AbreLista();
  NaInvoice(500, [&](TUser& e) {
    EXPECT_EQ(Janela()->Parametro_DARA, 0);
    // Covers buttons and tabs that a restricted session may leave disabled; the failure message
    // names the control that was not released.
    for (TControl* c :
         std::initializer_list<TControl*>{Janela()->B_Grava, Janela()->B_Novo, Janela()->TabSheet1,
                                          Janela()->TabSheet2, Janela()->envio.b_adiciona})
      EXPECT_TRUE(c->Enabled()) << c->Name();
    EXPECT_TRUE(Janela()->Grava1->Enabled());
    EXPECT_TRUE(Janela()->Adiciona1->Enabled());
    EXPECT_TRUE(Janela()->envio.DTVInvoiceEnvioBancoNUMERO_COURRIER->Options.Editing);
    e.Type("DBEdit1", "RES-2");
    e.Click("B_Sair");
  });
  EXPECT_EQ(Valor("SELECT NUMERO_RESERVA FROM KORVA_VEN.INVOICE WHERE ID_INVOICE = 70"), "RES-2");
}

// Container 80 names item 1 of order 900 in two product rows, while container 81 points to order
// 901 as a whole. Item 2 of order 900, with quantity 99, is named by no container and must not
// show up.
TEST_F(InvoiceDetalhe, PedidosGeradosAgrupados) {
  Sql(R"(
INSERT INTO KORVA_VEN.CONTAINER (ID_CONTAINER, ID_INVOICE, NUMERO_CONTAINER, SEQUENCIAL_PEDIDO) VALUES (81, 70, 'CNT-81', 901);
INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SEQUENCIAL_ROMANEIO, DATA_PEDIDO, CODIGO_REPRESENTANTE)
  VALUES (900, 1, 100, 30, DATE '2026-03-01', 7);
INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SEQUENCIAL_ROMANEIO, DATA_PEDIDO)
  VALUES (901, 2, 100, 31, DATE '2026-03-02');
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (1, 'P-1', 'Picanha');
INSERT INTO KORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, QUANTIDADE, QUANTIDADE_EXPEDIDA, PESO, UNIDADE)
  VALUES (1, 900, 1, 10, 9, 250.5, 'CX');
INSERT INTO KORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, QUANTIDADE) VALUES (2, 900, 1, 99);
INSERT INTO KORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, QUANTIDADE) VALUES (3, 901, 1, 4);
INSERT INTO KORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, QUANTIDADE) VALUES (4, 901, 1, 5);
INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA, SEQUENCIAL_PEDIDO) VALUES (1, 4321, 900);
UPDATE KORVA_VEN.CONTAINER_PRODUTO SET SEQUENCIAL_PEDIDO = 900, SEQUENCIAL_ITEM_PEDIDO = 1, CODIGO_EMPRESA = 1 WHERE ID_CONTAINER_PRODUTO = 1;
INSERT INTO KORVA_VEN.CONTAINER_PRODUTO (ID_CONTAINER_PRODUTO, ID_CONTAINER, SEQUENCIAL_PEDIDO, SEQUENCIAL_ITEM_PEDIDO, CODIGO_EMPRESA)
  VALUES (2, 80, 900, 1, 1);
)");
  AbreLista();
  NaInvoice(500, [&](TUser& e) {
    TcxGridDBBandedTableView* v = Janela()->pedidos.DBBTVPedidosGerados;
    EXPECT_FALSE(Janela()->pedidos.Q_PedidosGerados->Active()) << "read when its tab is entered";
    // Entering the tab opens the query. The three rows are item 1 of order 900 and items 3 and 4
    // of order 901.
    e.SelectPage("PageControl1", "TabSheet4");
    // The item of order 900 named twice by the container counts once; order 901 with all its items.
    EXPECT_EQ(Janela()->pedidos.Q_PedidosGerados->RecordCount(), 3);
    EXPECT_EQ(v->GroupedColumnCount(), 3);
    ASSERT_EQ(v->ViewRows().size(), 2u) << "the containers' groups, collapsed";
    EXPECT_EQ(v->GroupRowText(v->ViewRows()[0]), "Container: CNT-80");
    e.ExpandGroup("cxGridPedidosGerados", -1, true);
    std::vector<std::string> linhas;
    // Flattens the visible rows into text, groups by their caption and data rows indented with
    // four columns, so that order, nesting and values are compared in one go.
    for (const TcxGridViewRow& r : v->ViewRows())
      linhas.push_back(r.IsGroup ? v->GroupRowText(r)
                                 : "  " + v->Columns(3)->DisplayText(r.RecordIndex) + ";" +
                                       v->Columns(13)->DisplayText(r.RecordIndex) + ";" +
                                       v->Columns(14)->DisplayText(r.RecordIndex) + ";" +
                                       v->Columns(15)->DisplayText(r.RecordIndex));
    // Only order 900 has an outgoing note, 4321, and only its item has a shipped quantity and a
    // weight, so these places stay empty for both items of order 901.
    EXPECT_EQ(::testing::PrintToString(linhas),
              ::testing::PrintToString(std::vector<std::string>{
                  "Container: CNT-80", "Romaneio: 30", "Pedido: 900", "  4321;10;9,000;250,500",
                  "Container: CNT-81", "Romaneio: 31", "Pedido: 901", "  ;4;;", "  ;5;;"}));
    const std::string dump = e.Dump();
    EXPECT_NE(dump.find("Pedido: 901"), std::string::npos) << dump;
    EXPECT_EQ(v->Bands[1].Caption, "Expedido");
    // Collapsing the first container hides its three inner rows, the packing list, the order and
    // the item, so 9 visible rows become 6.
    e.ExpandGroup("cxGridPedidosGerados", 0, false);
    EXPECT_EQ(v->ViewRows().size(), 6u);
    e.Click("B_Grava");
  });
  EXPECT_FALSE(Janela()->pedidos.Q_PedidosGerados->Active()) << "closed with the window";
}

}  // namespace
