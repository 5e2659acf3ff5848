// The invoice editor's tab "Contrato de Câmbio" as a user meets it: the advances and
// applications typed into their grids, and the movement window opened from the tab's
// buttons on the invoice (new, change, delete, settlement undo).
#include <cmath>

#include "detalhe_fixture.h"
#include "export_finance/contrato_cambio/U_MovimentoContratoCambio.h"
#include "export_finance/contrato_cambio/U_MovimentoContratoCambioDetalhe.h"
#include "export_orders/invoice/U_OrdemVendaExportacaoDetalheInvoice.h"
#include "framework/U_Erro.h"
#include "framework/U_GlobaisBiblioteca.h"
#include "framework/U_KORVA.h"
#include "framework/U_PesquisaGlobal5.h"

namespace {

// Company 3 is the head office's other branch. Contracts 10 and 11 hold 6000 and 3000
// through a payment order; 12 belongs to the branch 2. Invoice 70 is worth 10000.
const char* const kContratos = R"(
INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA) VALUES (3, 'Korva Norte', 'Norte');
INSERT INTO KORVA_FIS.FILIAL (CODIGO_EMPRESA, CODIGO_EMPRESA_FILIAL) VALUES (1, 3);
INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (1, 'Banco do Brasil');
INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (2, 'Itaú');
INSERT INTO KORVA_FIN.CONTRATO_CAMBIO (ID_CONTRATO_CAMBIO, NUMERO_CONTRATO, CODIGO_BANCO, CODIGO_EMPRESA, OPERACAO, VALOR_CAMBIO, MOEDA)
  VALUES (10, 'C-10', 1, 1, 'C', 5, 2);
INSERT INTO KORVA_FIN.CONTRATO_CAMBIO (ID_CONTRATO_CAMBIO, NUMERO_CONTRATO, CODIGO_BANCO, CODIGO_EMPRESA, OPERACAO, VALOR_CAMBIO, MOEDA)
  VALUES (11, 'C-11', 1, 3, 'P', 5.2, 2);
INSERT INTO KORVA_FIN.CONTRATO_CAMBIO (ID_CONTRATO_CAMBIO, NUMERO_CONTRATO, CODIGO_BANCO, CODIGO_EMPRESA, OPERACAO, VALOR_CAMBIO, MOEDA)
  VALUES (12, 'C-12', 2, 2, 'E', 4.9, 2);
INSERT INTO KORVA_FIN.ORDEM_PAGAMENTO (ID_ORDEM_PAGAMENTO, VALOR) VALUES (1, 9000);
INSERT INTO KORVA_FIN.ORDEM_PAGAMENTO_ITEM (ID_ORDEM_PAGAMENTO_ITEM, ID_ORDEM_PAGAMENTO) VALUES (1, 1);
INSERT INTO KORVA_FIN.ORDEM_PAGAMENTO_CONTRATO (ID_ORDEM_PAGAMENTO_ITEM, ID_CONTRATO_CAMBIO, VALOR_VINCULADO) VALUES (1, 10, 6000);
INSERT INTO KORVA_FIN.ORDEM_PAGAMENTO_CONTRATO (ID_ORDEM_PAGAMENTO_ITEM, ID_CONTRATO_CAMBIO, VALOR_VINCULADO) VALUES (1, 11, 3000);
INSERT INTO KORVA_FIN.ORDEM_PAGAMENTO_CONTRATO (ID_ORDEM_PAGAMENTO_ITEM, ID_CONTRATO_CAMBIO, VALOR_VINCULADO) VALUES (1, 12, 3000);
INSERT INTO KORVA_VEN.CONTAINER_PRODUTO (ID_CONTAINER_PRODUTO, ID_CONTAINER, QUANTIDADE, VALOR) VALUES (1, 80, 1000, 10);
INSERT INTO KORVA_VEN.INVOICE (ID_INVOICE, NUMERO_INVOICE, ID_ORDEM_VENDA) VALUES (71, 'INV-71', 503);
INSERT INTO KORVA_VEN.CONTAINER (ID_CONTAINER, ID_INVOICE, NUMERO_CONTAINER) VALUES (81, 71, 'CNT-81');
INSERT INTO KORVA_VEN.CONTAINER_PRODUTO (ID_CONTAINER_PRODUTO, ID_CONTAINER, QUANTIDADE, VALOR) VALUES (2, 81, 100, 10);
INSERT INTO KORVA_FIN.TIPO_COMISSAO (ID_TIPO_COMISSAO, DESCRICAO) VALUES (1, 'Padrão');
INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (601, 'Agente Ativo', 1);
INSERT INTO KORVA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, ID_ENTIDADE, ID_TIPO_COMISSAO) VALUES (7, 'Agente Ativo', 601, 1);
UPDATE KORVA_VEN.ORDEM_VENDA SET PERCENTUAL_COMISSAO = 0, CODIGO_MOEDA = 2, CODIGO_AGENTE = 7;
UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET PERMITE_VINC_CONTRATO_INVOICE = 1, CODIGO_AGENTE_PADRAO = NULL,
       MASCARA_CONTRATO_CAMBIO = NULL, UTILIZA_PROFORMA = 0;
)";

// Ends at VALUES so that a test appends its own tuple in this column order. "(1, 10, 70, 1, DATE
// '2026-03-02', 100, 1, NULL)" is movement 1 of contract 10 on invoice 70, company 1, worth 100,
// an advance, not settled.
const char* const kMovimento =
    "INSERT INTO KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO (ID_MOVIMENTO_CONTRATO_CAMBIO, ID_CONTRATO_CAMBIO, "
    "ID_INVOICE, CODIGO_EMPRESA, DATA_MOVIMENTO, VALOR, ADIANTAMENTO, DATA_LIQUIDACAO) VALUES ";

// Drives three nested modal windows: the order's detail, its invoice editor and the movement
// record window. Scripts for the inner ones are registered first and run while the outer click is
// still waiting, so tests read from the innermost window outwards.
class InvoiceContrato : public DetalheOrdem {
 protected:
  void SetUp() override {
    DetalheOrdem::SetUp();
    Sql(kContratos);
    // The script above sets CODIGO_AGENTE_PADRAO to NULL, and this standing answer deals with the
    // warning about it wherever it appears.
    ScriptedUser().AnswerAlways("Agente Padrão não parametrizado", mrOk);
    // A movement window closed without saving leaves its row.
    ScriptedUser().AnswerAlways("Dados alterados", mrNo);
    // Keeps the technical text of each error window and fails the test unless esperaErro is set.
    // The message is read before the click closes the window. Passing this as owner lets TearDown
    // remove the handler.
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
    // The error handler captures this fixture, so it must be gone before the fixture is. The
    // global search window pointer is cleared last, so that the next test does not start with one
    // left from this test.
    ScriptedUser().ForgetScriptsOf(this);
    DetalheOrdem::TearDown();
    F_PesquisaGlobal5 = nullptr;
  }
  // Opens the order, goes to its invoices and runs the script on the contract tab of the first
  // invoice, or of a new one when nova is true. The script has to close the editor itself, usually
  // with B_Grava; after that B_Sair leaves the order. The lambdas may capture by reference because
  // Altera returns after the windows have closed.
  void NaInvoice(int idOrdem, const std::function<void(TUser&)>& script, bool nova = false) {
    ScriptedUser().OnShowModal("F_OrdemVendaExportacaoDetalheInvoice", [&](TUser& e) {
      e.SelectPage("PageControl1", "TabSheet5");
      script(e);
    });
    Altera(idOrdem, [&](TUser& u) {
      u.SelectPage("PageControl1", "TabInvoices");
      // Adding an invoice needs no current row, while b_modifica works on the one picked here.
      if (!nova) u.PickRow("DTVInvoice", 0);
      u.Click(nova ? "b_adiciona" : "b_modifica");
      u.Click("B_Sair");
    });
  }
  // The movement window's record window opens with the script.
  static void NoMovimento(const std::function<void(TUser&)>& script) {
    // Call this before NaInvoice: the movement window opens inside a click of the invoice script,
    // and its script must be waiting by then. Each registration here is meant for one opening.
    ScriptedUser().OnShowModal("F_MovimentoContratoCambioDetalhe", script);
  }
  // Both accessors read the global pointer at each call, so use them only inside a script, while
  // the window in question is open.
  static TF_OrdemVendaExportacaoDetalheInvoice* Janela() { return F_OrdemVendaExportacaoDetalheInvoice; }
  static TF_MovimentoContratoCambioDetalhe* Mov() { return F_MovimentoContratoCambioDetalhe; }
  // A NULL field comes back as an empty string, so "" in an expectation means no value, while "0"
  // means a stored zero. Decimals carry a comma, as in "5,2".
  static std::string Campo(TDataSet* ds, const char* nome) {
    return VarToStr(ds->FieldByName(nome)->Value());
  }
  // Searches the whole transcript by substring. Clear the transcript first when an earlier box
  // could hold the same text.
  bool Mostrou(const std::string& texto) const {
    for (const std::string& c : Caixas())
      if (c.find(texto) != std::string::npos) return true;
    return false;
  }
  // Lists the stored movements by id as invoice/contract/company/value/advance flag, so
  // "70/10/1/1500/1" is an advance of 1500 and a final 0 marks an application. An empty table
  // reads "<null>". Settlement dates are not part of it and need a query of their own.
  std::string Movimentos() {
    return Valor(
        "SELECT WM_CONCAT(ID_INVOICE || '/' || ID_CONTRATO_CAMBIO || '/' || CODIGO_EMPRESA || '/' || VALOR "
        "|| '/' "
        "|| ADIANTAMENTO) FROM (SELECT * FROM KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO ORDER BY "
        "ID_MOVIMENTO_CONTRATO_CAMBIO)");
  }
  bool esperaErro = false;
  std::vector<std::string> erros;
};

// Runs both parameter values through the same window: with 0 the two panels are hidden and
// disabled and the grids offer no new row, with 1 all of that is open.
TEST_F(InvoiceContrato, PaineisELinhaNovaPeloParametro) {
  for (int permite : {0, 1}) {
    SCOPED_TRACE(permite);
    Sql("UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET PERMITE_VINC_CONTRATO_INVOICE = " +
        std::to_string(permite));
    AbreLista();
    NaInvoice(500, [&](TUser& e) {
      for (TPanel* p : {Janela()->contrato.pnlAdiantamento, Janela()->contrato.pnlAplicacao}) {
        EXPECT_EQ(p->Visible(), permite == 1);
        EXPECT_EQ(p->Enabled(), permite == 1);
      }
      for (TcxGridDBTableView* v : {Janela()->contrato.DTVAdiantamento, Janela()->contrato.DTVAplicacao}) {
        EXPECT_EQ(v->OptionsView.NewItemRow, permite == 1);
        EXPECT_EQ(v->OptionsData.Inserting, permite == 1);
        EXPECT_EQ(v->NewItemRowVisible(), permite == 1);
      }
      e.Click("B_Grava");
    });
    // The list is closed so that the next round opens a fresh one with the changed parameter.
    lista->Close();
  }
}

// The grids' edit permission opens every column; the shown bank name, rate and value in reais
// stay out of reach of typing.
TEST_F(InvoiceContrato, ColunasMostradasFicamSoLeituraComAEdicaoLiberada) {
  Sql("UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET PERMITE_VINC_CONTRATO_INVOICE = 1, "
      "UTILIZA_INTEGRACAO_DARA = 0");
  AbreLista();
  NaInvoice(500, [&](TUser& e) {
    struct Caso {
      TcxGridDBColumn* coluna;
      bool digita;
    };
    // Options.Editing is true for all six columns, so it cannot tell the shown ones from the typed
    // ones; the ReadOnly of the column's properties is what keeps typing out.
    for (const Caso& c : {Caso{Janela()->contrato.DTVAdiantamentoNOME_BANCO, false},
                          Caso{Janela()->contrato.DTVAplicacaoNOME_BANCO, false}, Caso{Janela()->contrato.DTVAplicacaoVALOR_TAXA, false},
                          Caso{Janela()->contrato.DTVAplicacaoVALOR_REAIS, false}, Caso{Janela()->contrato.DTVAdiantamentoVALOR, true},
                          Caso{Janela()->contrato.DTVAplicacaoVALOR, true}}) {
      EXPECT_TRUE(c.coluna->Options.Editing) << c.coluna->Name();
      EXPECT_EQ(c.coluna->Properties()->ReadOnly, !c.digita) << c.coluna->Name();
    }
    e.Click("B_Grava");
  });
}

TEST_F(InvoiceContrato, SemSaldoNaoIncluiLiquidadoNaoExclui) {
  // With its container's products priced at 0 the invoice is worth 0, and the settled advance of
  // 100 brings the balance to -100.
  Sql("UPDATE KORVA_VEN.CONTAINER_PRODUTO SET VALOR = 0 WHERE ID_CONTAINER = 80");
  Sql(std::string(kMovimento) + "(1, 10, 70, 1, DATE '2026-03-02', 100, 1, DATE '2026-03-10')");
  AbreLista();
  NaInvoice(500, [&](TUser& e) {
    EXPECT_EQ(e.Value("DBTextSaldo"), "-100,00");
    // Drops the boxes shown while the windows opened, because the comparison below takes the whole
    // list in order and would fail on an extra one.
    ScriptedUser().ClearTranscript();
    for (const char* b : {"btnIncluirAdiantamentoContrato", "btnIncluirAplicacoesContrato"}) {
      ScriptedUser().Answer("A Invoice não possui Saldo", mrOk);
      e.Click(b);
    }
    ScriptedUser().Answer("já foi liquidado", mrOk);
    e.Click("btnExcluirAdiantamentoContrato");
    EXPECT_EQ(Caixas(),
              (std::vector<std::string>{
                  "MessageDlg|Erro|Operação não permitida! A Invoice não possui Saldo.",
                  "MessageDlg|Erro|Operação não permitida! A Invoice não possui Saldo.",
                  "MessageDlg|Erro|Operação não permitida! O Movimento de Contratos de Câmbio já foi "
                  "liquidado."}));
    e.Click("B_Grava");
  });
  // Neither the refused inclusions nor the refused deletion touched the table.
  EXPECT_EQ(Movimentos(), "70/10/1/100/1");
}

TEST_F(InvoiceContrato, AdiantamentoDigitadoComOContratoPreferencialGravadoNaHora) {
  Sql("UPDATE KORVA_VEN.ORDEM_VENDA SET ID_CONTRATO_CAMBIO_PREFERENCIA = 10 WHERE ID_ORDEM_VENDA = 500");
  AbreLista();
  NaInvoice(500, [&](TUser& e) {
    // Row -1 is the grid's new item row. Typing just the value there has to bring in the bank,
    // contract number, invoice, company and advance flag, the contract coming from the order's
    // preference.
    e.TypeCell("DTVAdiantamento", -1, "VALOR", "1500\n");
    TQuery* q = Janela()->contrato.Q_Adiantamento;
    EXPECT_EQ(Campo(q, "CODIGO_BANCO") + "|" + Campo(q, "NOME_BANCO") + "|" + Campo(q, "NUMERO_CONTRATO") +
                  "|" + Campo(q, "ID_INVOICE") + "|" + Campo(q, "CODIGO_EMPRESA") + "|" +
                  Campo(q, "ADIANTAMENTO"),
              "1|Banco do Brasil|C-10|70|1|1");
    // PostEditor hands the text still in the cell editor to the dataset; without it Post could
    // store the row without the last thing typed.
    e.Do([&] {
      Janela()->contrato.DTVAdiantamento->PostEditor();
      q->Post();
    });
    // Checked before B_Grava: the post itself reaches the database. The balance follows at once,
    // 1000 units at 10 less 1500 giving 8500.
    EXPECT_EQ(Movimentos(), "70/10/1/1500/1");
    EXPECT_EQ(e.Value("DBTextAdiantamento") + "|" + e.Value("DBTextSaldo"), "1.500,00|8.500,00");
    e.Click("B_Grava");
  });
}

TEST_F(InvoiceContrato, AplicacaoComContratoDaOutraFilialOuInexistente) {
  Sql("UPDATE KORVA_VEN.ORDEM_VENDA SET PERCENTUAL_COMISSAO = 0 WHERE ID_ORDEM_VENDA = 503");
  // Order 503 belongs to company 2, while contract 11 belongs to company 3. The number must still
  // be found, and the movement must carry the order's company and not the contract's, hence the 2
  // in "71/11/2/200/0".
  AbreLista(2);
  NaInvoice(503, [&](TUser& e) {
    TQuery* q = Janela()->contrato.Q_Aplicacao;
    e.TypeCell("DTVAplicacao", -1, "CODIGO_BANCO", "1\n");
    EXPECT_EQ(Campo(q, "NOME_BANCO"), "Banco do Brasil");
    e.TypeCell("DTVAplicacao", -1, "NUMERO_CONTRATO", "C-11\n");
    e.TypeCell("DTVAplicacao", -1, "VALOR", "200\n");
    // The rate comes from the contract and the value in reais from both: 200 x 5.2 = 1040.
    EXPECT_EQ(Campo(q, "VALOR_TAXA") + "|" + Campo(q, "VALOR_REAIS"), "5,2|1040");
    e.Do([&] {
      Janela()->contrato.DTVAplicacao->PostEditor();
      q->Post();
    });
    EXPECT_EQ(Movimentos(), "71/11/2/200/0");
    // Invoice 71 is worth 100 x 10 = 1000, less the 200 applied.
    EXPECT_EQ(e.Value("DBTextSaldo"), "800,00");
    // A number no company of the group has stops the row.
    e.TypeCell("DTVAplicacao", -1, "CODIGO_BANCO", "1\n");
    e.TypeCell("DTVAplicacao", -1, "NUMERO_CONTRATO", "C-99\n");
    // An unknown number clears the bank name already filled in and sets the rate to 0, before any
    // attempt to post.
    EXPECT_EQ(Campo(q, "VALOR_TAXA") + "|" + Campo(q, "NOME_BANCO"), "0|");
    ScriptedUser().Answer("Contrato Câmbio inexistente !", mrOk);
    e.Do([&] {
      Janela()->contrato.DTVAplicacao->PostEditor();
      q->Post();
    });
    // The refused post leaves the row in insert. It is cancelled here so that the invoice can be
    // saved without it.
    EXPECT_EQ(q->State(), dsInsert);
    e.Do([&] { q->Cancel(); });
    e.Click("B_Grava");
  });
  EXPECT_EQ(Movimentos(), "71/11/2/200/0");
}

TEST_F(InvoiceContrato, ContratoSemBancoAvisa) {
  AbreLista();
  NaInvoice(500, [&](TUser& e) {
    ScriptedUser().ClearTranscript();
    ScriptedUser().Answer("Informe o Banco", mrOk);
    // The button in the contract number cell is pressed on a new row whose bank is still blank, so
    // the warning must come up in place of a search.
    e.ClickCellButton("DTVAdiantamento", -1, "NUMERO_CONTRATO");
    EXPECT_TRUE(Mostrou("|Atenção|Informe o Banco do Contrato de Câmbio!"))
        << ::testing::PrintToString(Caixas());
    // Drops the unfinished row before the invoice is saved.
    e.Do([] { Janela()->contrato.Q_Adiantamento->Cancel(); });
    e.Click("B_Grava");
  });
}

TEST_F(InvoiceContrato, AdiantamentoNumaInvoiceNovaGravaAInvoiceAntes) {
  AbreLista();
  NaInvoice(
      500,
      [&](TUser& e) {
        // The invoice has its id before it is stored, so the id can be kept here and compared with
        // what the post writes.
        const std::string id = Campo(Janela()->MainTable, "ID_INVOICE");
        e.TypeCell("DTVAdiantamento", -1, "CODIGO_BANCO", "1\n");
        e.TypeCell("DTVAdiantamento", -1, "NUMERO_CONTRATO", "C-10\n");
        e.TypeCell("DTVAdiantamento", -1, "VALOR", "10\n");
        // The movement points to the invoice, so posting it must store the invoice first. Both
        // rows are looked up before B_Grava, and the invoice's record must have gone on from
        // insert to edit.
        e.Do([&] {
          Janela()->contrato.DTVAdiantamento->PostEditor();
          Janela()->contrato.Q_Adiantamento->Post();
        });
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.INVOICE WHERE ID_INVOICE = " + id), "1");
        EXPECT_EQ(Valor("SELECT ID_INVOICE FROM KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO"), id);
        EXPECT_EQ(Janela()->MainTable->State(), dsEdit);
        e.Click("B_Grava");
      },
      true);
}

TEST_F(InvoiceContrato, PeriodoEEmpresaDaJanelaDeMovimento) {
  AbreLista();
  // Empty grid: the last 30 days and the order's company.
  NoMovimento([&](TUser& e) {
    // The record window opens from the movement window, which stays alive beneath it and can be
    // inspected through its global pointer.
    TF_MovimentoContratoCambio* l = F_MovimentoContratoCambio;
    ASSERT_NE(l, nullptr);
    // Truncating the server's date and time leaves the day alone, which is what the date editors
    // hold.
    const double hoje = std::trunc(DataHoraServidor());
    EXPECT_EQ(l->cxDateEdit1->Date(), hoje - 30);
    EXPECT_EQ(l->cxDateEdit2->Date(), hoje);
    EXPECT_EQ(l->MainTable->ParamByName("CODIGO_EMPRESA")->AsFloat(), 1);
    EXPECT_NE(l->MainTable->SQL()->Text().find("WHERE ID_INVOICE = 70"), std::string::npos);
    EXPECT_TRUE(l->CadastroInvoice);
    EXPECT_EQ(l->vId_Invoice, 70);
    EXPECT_EQ(l->vAdiantamentoInvoice, 0);
    EXPECT_FALSE(l->vPermitirLiquidar);
    // Closing without saving must leave no movement behind; the fixture's standing No answers the
    // question about changed data.
    e.CloseBox();
  });
  NaInvoice(500, [&](TUser& e) {
    e.Click("btnIncluirAplicacoesContrato");
    e.Click("B_Grava");
  });
  EXPECT_EQ(F_MovimentoContratoCambio, nullptr);
  // With rows: their period, the current row only, every company.
  Sql(std::string(kMovimento) + "(1, 10, 70, 3, DATE '2026-03-02', 100, 1, NULL)");
  Sql(std::string(kMovimento) + "(2, 10, 70, 1, DATE '2026-03-20', 50, 1, NULL)");
  NoMovimento([&](TUser& e) {
    TF_MovimentoContratoCambio* l = F_MovimentoContratoCambio;
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy", l->cxDateEdit1->Date()), "02/03/2026");
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy", l->cxDateEdit2->Date()), "20/03/2026");
    // 0 stands for no company filter. The picked row belongs to company 3 and would be missing
    // under a filter on the order's company 1.
    EXPECT_EQ(l->MainTable->ParamByName("CODIGO_EMPRESA")->AsFloat(), 0);
    EXPECT_EQ(l->MainTable->RecordCount(), 1);
    EXPECT_EQ(
        Campo(l->MainTable, "ID_MOVIMENTO_CONTRATO_CAMBIO") + "|" + Campo(l->MainTable, "CODIGO_EMPRESA"),
        "1|3");
    e.CloseBox();
  });
  NaInvoice(500, [&](TUser& e) {
    e.PickRow("DTVAdiantamento", 0);
    e.Click("btnAlteraAdiantamentoContrato");
    e.Click("B_Grava");
  });
}

TEST_F(InvoiceContrato, NovoAdiantamentoPelaJanelaDeMovimento) {
  AbreLista();
  NoMovimento([&](TUser& e) {
    // The invoice first, fixed, with its balances; the contract of another company is
    // not found in the order's company.
    EXPECT_LT(Mov()->Label4->Top, Mov()->Label3->Top);
    EXPECT_LT(Mov()->DBEdit2->Top, Mov()->DBEdit1->Top);
    EXPECT_TRUE(Mov()->DBEdit2->IsReadOnly());
    EXPECT_FALSE(Mov()->SpeedButton2->Enabled());
    EXPECT_EQ(e.Value("DBText4"), "INV-70");
    EXPECT_EQ(e.Value("edtSaldoFinanceiroInvoice"), "10000");
    ScriptedUser().Answer("Contrato Câmbio não localizado. Por favor verifique.", mrOk);
    // The tab leaves the field and so starts the lookup. Contract 12 exists but belongs to company
    // 2, so it is reported as not found and the focus returns to the field.
    e.Type("DBEdit1", "12\t");
    EXPECT_EQ(Mov()->ActiveControl(), Mov()->DBEdit1);
    e.Type("DBEdit1", "10\t");
    EXPECT_EQ(e.Value("DBText3"), "ACC - C-10");
    EXPECT_EQ(e.Value("Label6"), "Valor US$");
    // the smaller balance: the contract's
    EXPECT_EQ(e.Value("DBEdit3"), "6.000,00");
    // One cent above the contract's 6000 is refused, and exactly 6000 is accepted further down:
    // the limit includes the balance itself.
    e.Type("DBEdit3", "6000,01\t");
    ScriptedUser().Answer("ultrapassa", mrOk);
    e.Click("B_Grava");
    EXPECT_TRUE(Mostrou("O  valor vinculado (6000,01)ultrapassa o Saldo disponível do Contrato (6000)."))
        << ::testing::PrintToString(Caixas());
    e.Type("DBEdit3", "6000\t");
    e.Click("B_Grava");
  });
  NaInvoice(500, [&](TUser& e) {
    e.Click("btnIncluirAdiantamentoContrato");
    // The movement is stored as soon as the movement window is saved, before the invoice's own
    // save.
    EXPECT_EQ(Movimentos(), "70/10/1/6000/1");
    EXPECT_EQ(Janela()->contrato.Q_Adiantamento->RecordCount(), 1);
    // the reopening leaves the figures as they were
    EXPECT_EQ(e.Value("DBTextAdiantamento"), "0,00");
    e.Click("B_Grava");
  });
  // Opening the invoice again recomputes the figures: 6000 in advances, leaving 4000 of the 10000.
  NaInvoice(500, [&](TUser& e) {
    EXPECT_EQ(e.Value("DBTextAdiantamento") + "|" + e.Value("DBTextSaldo"), "6.000,00|4.000,00");
    e.Click("B_Grava");
  });
}

TEST_F(InvoiceContrato, AlteraEExcluiPelaJanelaDeMovimento) {
  Sql(std::string(kMovimento) + "(1, 10, 70, 1, DATE '2026-03-02', 100, 0, NULL)");
  AbreLista();
  NoMovimento([&](TUser& e) {
    // Contract and invoice are fixed once the movement exists. The movement date can still be
    // changed, which the typing below relies on.
    EXPECT_TRUE(Mov()->DBEdit1->IsReadOnly());
    EXPECT_TRUE(Mov()->DBEdit2->IsReadOnly());
    // without the settlement right: neither settlement date nor value
    EXPECT_TRUE(Mov()->cxDBDateEdit2->IsReadOnly());
    EXPECT_TRUE(Mov()->DBEdit3->IsReadOnly());
    EXPECT_FALSE(Mov()->B_DesfazLiquidacao->Enabled());
    e.Type("cxDBDateEdit1", "05/03/2026\t");
    e.Click("B_Grava");
  });
  NaInvoice(500, [&](TUser& e) {
    e.Click("btnAlterarAplicacoesContrato");
    // Queried right after the click returns, so the new date was stored by the movement window and
    // not by the invoice's save.
    EXPECT_EQ(Valor("SELECT TO_CHAR(DATA_MOVIMENTO, 'DD/MM/YYYY') FROM KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO"),
              "05/03/2026");
    // back from the movement window the invoice window shows its first tab again
    e.SelectPage("PageControl1", "TabSheet5");
    ScriptedUser().Answer("Deseja excluir registro?", mrYes);
    e.Click("btnExcluirAplicacoesContrato");
    // The deletion reaches the table at once, and the grid's query must be empty too, without
    // waiting for B_Grava.
    EXPECT_EQ(Movimentos(), "<null>");
    EXPECT_TRUE(Janela()->contrato.Q_Aplicacao->IsEmpty());
    e.Click("B_Grava");
  });
}

TEST_F(InvoiceContrato, DesfazLiquidacaoPelaJanelaDeMovimento) {
  // Grants the settlement right. Of the two settled movements the first has a value and can be
  // undone; the second is worth 0 and fails the save check.
  Sql("UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET PERMITE_LIQ_CONTRATO_INVOICE = 1");
  Sql(std::string(kMovimento) + "(1, 10, 70, 1, DATE '2026-03-02', 100, 1, DATE '2026-03-10')");
  Sql(std::string(kMovimento) + "(2, 10, 70, 1, DATE '2026-03-03', 0, 1, DATE '2026-03-10')");
  AbreLista();
  NoMovimento([&](TUser& e) {
    // While the movement is settled both dates are disabled and the value is read-only, even with
    // the right granted; undoing the settlement is what opens the fields.
    EXPECT_FALSE(Mov()->cxDBDateEdit1->Enabled());
    EXPECT_FALSE(Mov()->cxDBDateEdit2->Enabled());
    EXPECT_TRUE(Mov()->DBEdit3->IsReadOnly());
    ScriptedUser().Answer("Deseja Desfazer a Liquidação", mrYes);
    e.Click("B_DesfazLiquidacao");
    // The undo saves by itself: the stored date is already gone before B_Grava is clicked.
    EXPECT_EQ(
        Valor("SELECT NVL(TO_CHAR(DATA_LIQUIDACAO), '-') FROM KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO WHERE "
              "ID_MOVIMENTO_CONTRATO_CAMBIO = 1"),
        "-");
    EXPECT_TRUE(Mov()->cxDBDateEdit2->Enabled());
    EXPECT_FALSE(Mov()->DBEdit3->IsReadOnly());
    EXPECT_FALSE(Mov()->B_DesfazLiquidacao->Enabled());
    e.Click("B_Grava");
  });
  NaInvoice(500, [&](TUser& e) {
    e.PickRow("DTVAdiantamento", 0);
    e.Click("btnAlteraAdiantamentoContrato");
    e.Click("B_Grava");
  });
  // A movement of value 0: the save check refuses the undo, which says so.
  NoMovimento([&](TUser& e) {
    // Three boxes come in this order: the confirmation, the refusal by the value check, and the
    // failure message that wraps the aborted save.
    ScriptedUser().ClearTranscript();
    ScriptedUser().Answer("Deseja Desfazer a Liquidação", mrYes);
    ScriptedUser().Answer("Informe o Valor Maior que 0.", mrOk);
    ScriptedUser().Answer("Falha ao Desfazer", mrOk);
    e.Click("B_DesfazLiquidacao");
    EXPECT_TRUE(Mostrou("MessageDlg|Erro|Falha ao Desfazer a Liquidação! \r\nErro: Operation aborted"))
        << ::testing::PrintToString(Caixas());
    // The failed undo leaves the record in edit with the date blank in memory. Closing without
    // saving discards that, so the table still holds 10/03/2026 at the end.
    EXPECT_EQ(Mov()->MainTable->State(), dsEdit);
    EXPECT_TRUE(Mov()->MainTable->FieldByName("DATA_LIQUIDACAO")->IsNull());
    e.CloseBox();
  });
  NaInvoice(500, [&](TUser& e) {
    e.PickRow("DTVAdiantamento", 1);
    e.Click("btnAlteraAdiantamentoContrato");
    e.Click("B_Grava");
  });
  EXPECT_EQ(
      Valor(
          "SELECT NVL(TO_CHAR(DATA_LIQUIDACAO, 'DD/MM/YYYY'), '-') FROM KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO "
          "WHERE ID_MOVIMENTO_CONTRATO_CAMBIO = 2"),
      "10/03/2026");
}

TEST_F(InvoiceContrato, CotacaoDaDataDeLiquidacaoENotaFiscal) {
  // Stores a single quotation, for 10 March 2026, so the dates tried below can tell a day with a
  // value from a day without one.
  Sql("UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET PERMITE_LIQ_CONTRATO_INVOICE = 1;\n"
      "INSERT INTO KORVA_FIN.MOVIMENTO_INDICE (CODIGO_INDICE, DATA, VALOR) VALUES (2, DATE '2026-03-10', "
      "5.4321)");
  AbreLista();
  NoMovimento([&](TUser& e) {
    EXPECT_FALSE(Mov()->cxDBDateEdit2->IsReadOnly());
    e.Type("DBEdit1", "10\t");
    // An empty rate means no lookup took place, 0 that it found nothing for that exact day. Keep
    // the order of the cases: the last one leaves 10/03/2026 in the field, and the save below is
    // refused because a settlement needs an invoice number.
    struct Caso {
      const char* data;
      const char* taxa;
    } casos[] = {
        {"31/12/2000", ""},   // no lookup
        {"11/03/2026", "0"},  // no index value that day
        {"10/03/2026", "5,4321"},
    };
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.data);
      e.Type("cxDBDateEdit2", std::string(c.data) + "\t");
      EXPECT_EQ(Campo(Mov()->MainTable, "TAXA_CONVERSAO"), c.taxa);
    }
    ScriptedUser().ClearTranscript();
    ScriptedUser().Answer("Para a Liquidação", mrOk);
    e.Click("B_Grava");
    ScriptedUser().Answer("Nota Fiscal não localizada", mrOk);
    // No such number is found, so the typed text must not reach NOTA_SAIDA, which stays empty.
    e.Type("edtNotaFiscal", "999\t");
    EXPECT_EQ(Campo(Mov()->MainTable, "NOTA_SAIDA"), "");
    EXPECT_EQ(Caixas(),
              (std::vector<std::string>{
                  "MessageDlg|Erro|Operação não permitida!  Para a Liquidação precisa ser Informado o "
                  "Número da Nota Fiscal. Por favor verifique!",
                  "MessageDlg|Advertência|Nota Fiscal não localizada. Por favor verifique."}));
    e.CloseBox();
  });
  NaInvoice(500, [&](TUser& e) {
    e.Click("btnIncluirAdiantamentoContrato");
    e.Click("B_Grava");
  });
  // The refused save and the closing of the window leave no movement stored.
  EXPECT_EQ(Movimentos(), "<null>");
}

}  // namespace
