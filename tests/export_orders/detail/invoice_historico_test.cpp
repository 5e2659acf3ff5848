// The invoice editor's tabs "Histórico" and "Despesas" as a user meets them: history
// entries that move the invoice's situation, the forecast expenses and their account
// check, the realized expenses and the summary per account.
#include "detalhe_fixture.h"
#include "export_orders/detalhe/OrdemVendaDetalheInvoices.h"
#include "export_orders/invoice/U_OrdemVendaExportacaoDetalheInvoice.h"
#include "export_orders/invoice/U_OrdemVendaExportacaoDetalheInvoiceDespesasPrevisao.h"
#include "export_orders/invoice/U_OrdemVendaExportacaoDetalheInvoiceHistorico.h"
#include "framework/U_Erro.h"
#include "framework/U_GlobaisBiblioteca.h"
#include "framework/U_PesquisaGlobal5.h"

namespace {

// Exercises the history and expense tabs of the invoice editor, including the smaller windows they
// open on top of it. A test opens order 500 through NaInvoice, and its script registers a second
// script for the history or forecast window before clicking the button that shows it, so up to
// three modal windows are nested. The inner windows edit datasets that belong to the editor's
// tabs, which is why checks read them through Janela. The seed holds two situations, a second
// invoice that must stay untouched, and accounts of three companies chosen to be accepted or
// refused.
const char* const kCadastros = R"(
INSERT INTO KORVA_FIN.TIPO_COMISSAO (ID_TIPO_COMISSAO, DESCRICAO) VALUES (1, 'Padrão');
INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (601, 'Agente Ativo', 1);
INSERT INTO KORVA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, ID_ENTIDADE, ID_TIPO_COMISSAO) VALUES (7, 'Agente Ativo', 601, 1);
UPDATE KORVA_VEN.ORDEM_VENDA SET CODIGO_AGENTE = 7, PERCENTUAL_COMISSAO = 5, CODIGO_MOEDA = 2;
UPDATE KORVA_VEN.INVOICE SET TIPO_COMISSAO = 'G', CODIGO_AGENTE = 7, MODO_TRANSPORTE = 'M';
INSERT INTO KORVA_VEN.INVOICE (ID_INVOICE, NUMERO_INVOICE, ID_ORDEM_VENDA) VALUES (71, 'INV-71', 500);
INSERT INTO KORVA_VEN.SITUACAO_INVOICE (ID_SITUACAO_INVOICE, DESCRICAO) VALUES (1, 'Em produção');
INSERT INTO KORVA_VEN.SITUACAO_INVOICE (ID_SITUACAO_INVOICE, DESCRICAO) VALUES (2, 'Embarcada');
INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA) VALUES (3, 'Outra Empresa', 'Outra');
INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, DESCRICAO, CLASSIFICACAO, ATIVA) VALUES (100, 1, 31, 'Despesas', '3.1', 1);
INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, DESCRICAO, CLASSIFICACAO, ATIVA) VALUES (101, 1, 3101, 'Frete', '3.1.01', 1);
INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, DESCRICAO, CLASSIFICACAO, ATIVA) VALUES (102, 1, 3102, 'Despachante', '3.1.02', 1);
INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, DESCRICAO, CLASSIFICACAO, ATIVA) VALUES (103, 1, 3103, 'Armazenagem', '3.1.03', 0);
INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, DESCRICAO, CLASSIFICACAO, ATIVA) VALUES (301, 3, 3109, 'Seguro', '3.1.09', 1);
INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, DESCRICAO, CLASSIFICACAO, ATIVA) VALUES (201, 2, 3201, 'Frete Filial', '3.2.01', 1);
)";

// Works like a session at the editor: the error window is watched for the whole test, and each
// test opens the order's first invoice through NaInvoice.
class InvoiceHistorico : public DetalheOrdem {
 protected:
  void SetUp() override {
    DetalheOrdem::SetUp();
    Sql(kCadastros);
    // Answers every error window during the test, records its message, and reports a failure
    // unless the test has announced an error through esperaErro.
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
    ScriptedUser().ForgetScriptsOf(this);
    DetalheOrdem::TearDown();
    F_PesquisaGlobal5 = nullptr;  // freed with the library's application
  }
  // Opens the order's first invoice in the editor, which runs the script.
  void NaInvoice(const std::function<void(TUser&)>& script) {
    // The script has to be in place before b_modifica is clicked, since that click does not return
    // until the editor closes. The final B_Sair leaves the order window.
    ScriptedUser().OnShowModal("F_OrdemVendaExportacaoDetalheInvoice", script);
    Altera(500, [&](TUser& u) {
      u.SelectPage("PageControl1", "TabInvoices");
      u.PickRow("DTVInvoice", 0);
      u.Click("b_modifica");
      u.Click("B_Sair");
    });
  }
  static TF_OrdemVendaExportacaoDetalheInvoice* Janela() { return F_OrdemVendaExportacaoDetalheInvoice; }
  // Shows the value in the open row, saved or not, with null as an empty string.
  static std::string CampoInvoice(const char* nome) {
    return VarToStr(F_OrdemVendaExportacaoDetalhe->invoices.Q_Invoice->FieldByName(nome)->Value());
  }
  bool Mostrou(const std::string& texto) const {
    for (const std::string& c : Caixas())
      if (c.find(texto) != std::string::npos) return true;
    return false;
  }
  // Turns the integration on for company 1 without the right to edit invoices, and gives every
  // order an incoterm. It must run before the list is opened in the test.
  void SemIntegracaoParaEditar() {
    Sql("UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET UTILIZA_INTEGRACAO_DARA = 1, DARA_PERMITE_EDITAR_INVOICE "
        "= 0 "
        "WHERE CODIGO_EMPRESA = 1;\n"
        "INSERT INTO KORVA_VEN.INCOTERMS (ID_INCOTERMS, CODIGO_INCOTERMS) VALUES (1, 'FOB');\n"
        "UPDATE KORVA_VEN.ORDEM_VENDA SET ID_INCOTERMS = 1");
  }
  bool esperaErro = false;
  std::vector<std::string> erros;
};

// These are names of form variables, as OnShowModal is given throughout; OnEveryShowModal is given
// class names with a leading T.
const char* const kHistoricoJanela = "F_OrdemVendaExportacaoDetalheInvoiceHistorico";
const char* const kPrevisaoJanela = "F_OrdemVendaExportacaoDetalheInvoiceDespesasPrevisao";

TEST_F(InvoiceHistorico, EntradaNovaMudaASituacaoAoFecharEAlteracaoGuardaQuemMudou) {
  // The audit columns are compared with the database user of the connection, so the test does not
  // depend on who runs it.
  const std::string usuario = Valor("SELECT USER FROM DUAL");
  AbreLista();
  NaInvoice([&](TUser& e) {
    EXPECT_EQ(e.Value("DBText6"), "");
    e.SelectPage("PageControl1", "TabSheet6");
    // Only registers the script; it runs when b_Add_Documento is clicked further down.
    ScriptedUser().OnShowModal(kHistoricoJanela, [&](TUser& h) {
      EXPECT_EQ(h.Form()->Caption(), "Histórico");
      h.Type("edtData", "10/03/2026\t");
      h.Type("DBMemo1", "Documentos aprovados");
      // The tab leaves the code field, and that is what looks up the description checked on the
      // next line.
      h.Type("dbSituacao", "1\t");
      EXPECT_EQ(h.Value("DBText1"), "Em produção");
      h.Click("B_Grava");
    });
    e.Click("b_Add_Documento");
    EXPECT_EQ(e.Value("DBText6"), "Em produção") << "as soon as the history window closes";
    EXPECT_EQ(CampoInvoice("ID_SITUACAO_INVOICE"), "1");
    // Back from the record window the editor shows "Geral" again (its activation).
    EXPECT_EQ(Janela()->PageControl1->ActivePage(), Janela()->TabSheet1);
    // A later entry moves it again; a change of the latest moves it with it.
    e.SelectPage("PageControl1", "TabSheet6");
    // The entry of 20 March is later than the one of 10 March, so its situation 2 becomes the
    // invoice's.
    ScriptedUser().OnShowModal(kHistoricoJanela, [&](TUser& h) {
      h.Type("edtData", "20/03/2026\t");
      h.Type("dbSituacao", "2\t");
      h.Click("B_Grava");
    });
    e.Click("b_Add_Documento");
    EXPECT_EQ(e.Value("DBText6"), "Embarcada");
    e.SelectPage("PageControl1", "TabSheet6");
    // Row 1 is the second one in the grid. The script checks that it opened on "Embarcada", which
    // confirms that it is the entry of 20 March.
    e.PickRow("cxGridHistorico", 1);
    ScriptedUser().OnShowModal(kHistoricoJanela, [&](TUser& h) {
      EXPECT_EQ(h.Value("DBText1"), "Embarcada");
      h.Type("dbSituacao", "1\t");
      h.Click("B_Grava");
    });
    e.DoubleClick("cxGridHistorico");
    // The latest entry now carries situation 1, so the invoice goes back from 2 to 1 although no
    // entry was added.
    EXPECT_EQ(e.Value("DBText6"), "Em produção");
    e.Click("B_Grava");
  });
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.ORDEM_VENDA_HISTORICO WHERE ID_INVOICE = 70 AND "
                  "USUARIO_CRIACAO = '" +
                  usuario + "' AND DATA_CRIACAO IS NOT NULL"),
            "2");
  // The first entry was never opened again, so its column for the changing user is still null,
  // shown as the dash.
  EXPECT_EQ(Valor("SELECT DESCRICAO || '|' || ID_SITUACAO_INVOICE || '|' || NVL(USUARIO_ALTERACAO, '-') FROM "
                  "KORVA_VEN.ORDEM_VENDA_HISTORICO WHERE DATA = TO_DATE('10/03/2026', 'DD/MM/YYYY')"),
            "Documentos aprovados|1|-");
  // The changed entry has both the user and the date of the change; NVL2 reduces the date to a
  // letter because its exact value is not predictable.
  EXPECT_EQ(
      Valor("SELECT ID_SITUACAO_INVOICE || '|' || USUARIO_ALTERACAO || '|' || NVL2(DATA_ALTERACAO, 'd', '-') "
            "FROM KORVA_VEN.ORDEM_VENDA_HISTORICO WHERE DATA = TO_DATE('20/03/2026', 'DD/MM/YYYY')"),
      "1|" + usuario + "|d");
  EXPECT_EQ(Valor("SELECT ID_SITUACAO_INVOICE FROM KORVA_VEN.INVOICE WHERE ID_INVOICE = 70"), "1");
  // Invoice 71 belongs to the same order and must not pick up the situation of its neighbour.
  EXPECT_EQ(Valor("SELECT NVL(ID_SITUACAO_INVOICE, 0) FROM KORVA_VEN.INVOICE WHERE ID_INVOICE = 71"), "0");
}

// Covers two ways of ending without a new history entry: deleting the only one there is, and
// giving up one that was being typed.
TEST_F(InvoiceHistorico, ExcluirEDesistirDeixamASituacaoQueHavia) {
  Sql("INSERT INTO KORVA_VEN.ORDEM_VENDA_HISTORICO (ID_ORDEM_VENDA_HISTORICO, ID_INVOICE, DATA, "
      "ID_SITUACAO_INVOICE) VALUES (900, 70, TO_DATE('01/03/2026', 'DD/MM/YYYY'), 2)");
  // The row was inserted with plain SQL and the invoice already has situation 2, so the database
  // moves the situation itself, without help from the editor. The rest of the test relies on this
  // starting point and stops here if it is missing.
  ASSERT_EQ(Valor("SELECT ID_SITUACAO_INVOICE FROM KORVA_VEN.INVOICE WHERE ID_INVOICE = 70"), "2");
  AbreLista();
  NaInvoice([&](TUser& e) {
    EXPECT_EQ(e.Value("DBText6"), "Embarcada");
    e.SelectPage("PageControl1", "TabSheet6");
    ScriptedUser().Answer("Deseja excluir", mrYes);
    e.Click("b_exl_Documento");
    // Deleted as soon as the question is answered, before the editor is saved.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.ORDEM_VENDA_HISTORICO"), "0");
    EXPECT_EQ(e.Value("DBText6"), "Embarcada") << "no entry left: the invoice keeps its situation";
    e.Click("B_Grava");
  });
  // An invoice without a situation keeps what it shows when the entry is given up.
  Sql("UPDATE KORVA_VEN.INVOICE SET ID_SITUACAO_INVOICE = NULL");
  AbreLista();
  NaInvoice([&](TUser& e) {
    e.SelectPage("PageControl1", "TabSheet6");
    ScriptedUser().OnShowModal(kHistoricoJanela, [&](TUser& h) {
      // The situation is typed but not saved, so neither the caption nor the field of the invoice
      // may take it over when the history window is left with No.
      h.Type("dbSituacao", "1\t");
      ScriptedUser().Answer("Dados alterados", mrNo);
      h.Click("B_Sair");
    });
    e.Click("b_Add_Documento");
    EXPECT_EQ(e.Value("DBText6"), "");
    EXPECT_EQ(CampoInvoice("ID_SITUACAO_INVOICE"), "");
    e.Click("B_Grava");
  });
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.ORDEM_VENDA_HISTORICO"), "0");
}

TEST_F(InvoiceHistorico, SituacaoAusenteOuInexistenteRecusada) {
  // An empty code and a code that is not in the table, where only 1 and 2 are seeded, are refused
  // with the same message.
  for (const char* codigo : {"", "99"}) {
    SCOPED_TRACE(codigo);
    ScriptedUser().ClearTranscript();
    AbreLista();
    NaInvoice([&](TUser& e) {
      e.SelectPage("PageControl1", "TabSheet6");
      ScriptedUser().OnShowModal(kHistoricoJanela, [&](TUser& h) {
        h.Type("DBMemo1", "Sem situação");
        h.Type("dbSituacao", std::string(codigo) + "\t");
        EXPECT_EQ(h.Value("DBText1"), "");
        ScriptedUser().Answer("É obrigatório informar a situação da Invoice!", mrOk);
        h.Click("B_Grava");
        // The refused save leaves the history window open with the new row still being inserted,
        // and puts the cursor on the field that needs correcting.
        EXPECT_EQ(Janela()->historico.Q_OrdemVendaHistorico->State(), dsInsert);
        EXPECT_EQ(h.Form()->ActiveControl()->Name(), "dbSituacao");
        // The window can now be left only by giving the entry up, which is what the row count of 0
        // confirms afterwards.
        ScriptedUser().Answer("Dados alterados", mrNo);
        h.Click("B_Sair");
      });
      e.Click("b_Add_Documento");
      e.Click("B_Grava");
    });
    EXPECT_TRUE(Mostrou("||É obrigatório informar a situação da Invoice!"))
        << ::testing::PrintToString(Caixas());
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.ORDEM_VENDA_HISTORICO"), "0");
    lista->Close();
  }
}

// Without the right to edit, both inner windows may still be opened to look at a row, but every
// input and every way to save or add is disabled. Only leaving them works.
TEST_F(InvoiceHistorico, SobIntegracaoSemPermissaoAsJanelasSoMostram) {
  SemIntegracaoParaEditar();
  Sql("INSERT INTO KORVA_VEN.ORDEM_VENDA_HISTORICO (ID_ORDEM_VENDA_HISTORICO, ID_INVOICE, DATA, DESCRICAO, "
      "ID_SITUACAO_INVOICE) VALUES (900, 70, TO_DATE('01/03/2026', 'DD/MM/YYYY'), 'Original', 2);\n"
      "INSERT INTO KORVA_VEN.INVOICE_DESPESA_PREVISAO (ID_INVOICE_DESPESA_PREVISAO, ID_INVOICE, "
      "CODIGO_EMPRESA, "
      "CODIGO_CONTA_CONTABIL, VALOR) VALUES (800, 70, 1, 101, 100)");
  AbreLista();
  // Counts how often the forecast window opens, so the test can tell that a click opened nothing.
  int previsoes = 0;
  NaInvoice([&](TUser& e) {
    e.SelectPage("PageControl1", "TabSheet6");
    ScriptedUser().OnShowModal(kHistoricoJanela, [&](TUser& h) {
      // The cast gives access to the window's controls, and also checks that the expected kind of
      // window was opened.
      auto* j = dynamic_cast<TF_OrdemVendaExportacaoDetalheInvoiceHistorico*>(h.Form());
      ASSERT_NE(j, nullptr);
      for (TControl* c : std::initializer_list<TControl*>{j->edtData, j->dbSituacao, j->btnSituacao,
                                                          j->DBMemo1, j->B_Novo, j->B_Grava})
        EXPECT_FALSE(c->Enabled()) << c->Name();
      // The same commands can be reached by menu, so every item of both popup menus has to be
      // disabled as well.
      for (TPopupMenu* m : {j->PopupMenu1, j->PopupMenu2})
        for (int i = 0; i < m->Items()->Count(); ++i) EXPECT_FALSE(m->Items()->Items(i)->Enabled());
      EXPECT_TRUE(j->B_Sair->Enabled());
      ScriptedUser().Answer("Dados alterados", mrNo);
      h.Click("B_Sair");
    });
    e.Click("b_mod_Documento");
    e.SelectPage("PageControl1", "TabSheet7");  // the editor showed "Geral" again
    // This script answers more than one opening: once from the insert handler and once from the
    // change button.
    ScriptedUser().OnEveryShowModal(
        "TF_OrdemVendaExportacaoDetalheInvoiceDespesasPrevisao",
        [&](TUser& p) {
          ++previsoes;
          auto* j = dynamic_cast<TF_OrdemVendaExportacaoDetalheInvoiceDespesasPrevisao*>(p.Form());
          ASSERT_NE(j, nullptr);
          EXPECT_EQ(Janela()->despesas.Q_DespesasPrevisao->State(), dsEdit) << "the current row, not a new one";
          EXPECT_EQ(Janela()->despesas.Q_DespesasPrevisao->FieldByName("ID_INVOICE_DESPESA_PREVISAO")->AsInteger(),
                    800);
          for (TControl* c :
               std::initializer_list<TControl*>{j->edtDataPrevisao, j->edtContaContabil, j->edtValor,
                                                j->btnContaContabil, j->B_Novo, j->B_Grava})
            EXPECT_FALSE(c->Enabled()) << c->Name();
          EXPECT_FALSE(j->Novo1->Enabled());
          EXPECT_FALSE(j->Grava1->Enabled());
          EXPECT_EQ(j->edtDescContacontabil->Color, clBtnFace);
          p.Click("B_Sair");
        },
        this);
    // "Inclui Item" is disabled by the order window under the integration; its handler
    // still opens the current row.
    e.Do([] { Janela()->despesas.btnInserirDespesasPrevisaoClick(Janela()->despesas.btnInserirDespesasPrevisao); });
    e.SelectPage("PageControl1", "TabSheet7");
    e.Click("btnAlterarDespesasPrevisao");
    // One opening by the handler and one by the button. Both had to show row 800 in edit mode,
    // since the insert handler must not start a new row here.
    EXPECT_EQ(previsoes, 2);
    e.SelectPage("PageControl1", "TabSheet7");
    // With no row nothing opens.
    Sql("DELETE FROM KORVA_VEN.INVOICE_DESPESA_PREVISAO");
    // The row was deleted behind the dataset's back, so it is closed and opened again to see the
    // empty table.
    e.Do([] {
      Janela()->despesas.Q_DespesasPrevisao->Close();
      Janela()->despesas.Q_DespesasPrevisao->Open();
    });
    // Still 2 afterwards: with an empty dataset the button does nothing.
    e.Click("btnAlterarDespesasPrevisao");
    EXPECT_EQ(previsoes, 2);
    e.Click("B_Sair");
  });
  EXPECT_EQ(Valor("SELECT DESCRICAO FROM KORVA_VEN.ORDEM_VENDA_HISTORICO"), "Original");
}

// Follows one forecast from the inner window into the table. The user types the account number
// 3101, but the row stores the account's key 101.
TEST_F(InvoiceHistorico, PrevisaoNovaGravadaNaHoraComAConta) {
  const std::string usuario = Valor("SELECT USER FROM DUAL");
  AbreLista();
  NaInvoice([&](TUser& e) {
    e.SelectPage("PageControl1", "TabSheet7");
    EXPECT_EQ(Janela()->despesas.PageControl2->ActivePage(), Janela()->despesas.tsDespesasPrevistas);
    ScriptedUser().OnShowModal(kPrevisaoJanela, [&](TUser& p) {
      EXPECT_EQ(p.Form()->Caption(), "Detalhe Invoice Despesas Previsão");
      // The company name is filled in before the user types anything. It is also checked not to be
      // empty, because two empty texts would compare as equal.
      EXPECT_EQ(p.Value("DBTextEmpresa"),
                Janela()->despesas.Q_DespesasPrevisao->FieldByName("RAZAO_SOCIAL")->AsString());
      EXPECT_FALSE(p.Value("DBTextEmpresa").empty());
      p.Type("edtDataPrevisao", "15/04/2026\t");
      p.Type("edtContaContabil", "3101\t");
      EXPECT_EQ(p.Value("edtDescContacontabil"), "Frete");
      // Typed with a decimal comma; the query at the end reads the same amount back as 75.5.
      p.Type("edtValor", "75,5\t");
      p.Click("B_Grava");
    });
    e.Click("btnInserirDespesasPrevisao");
    EXPECT_EQ(Janela()->despesas.Q_DespesasPrevisao->RecordCount(), 1);
    // The text for the account is built from the key and the description, not from the number 3101
    // that was typed.
    EXPECT_EQ(Janela()->despesas.Q_DespesasPrevisao->FieldByName("CONTA_CONTABIL")->AsString(), "101 - Frete");
    // the summary follows the next show only
    EXPECT_TRUE(Janela()->despesas.Q_Despesas->IsEmpty());
    e.Click("B_Sair");
  });
  EXPECT_EQ(
      Valor("SELECT ID_INVOICE || '|' || CODIGO_EMPRESA || '|' || CODIGO_CONTA_CONTABIL || '|' || VALOR || "
            "'|' || USUARIO_CRIACAO || '|' || NVL2(DATA_CRIACAO, 'd', '-') || '|' || "
            "TO_CHAR(DATA_PREVISAO, 'DD/MM/YYYY') FROM KORVA_VEN.INVOICE_DESPESA_PREVISAO"),
      "70|1|101|75.5|" + usuario + "|d|15/04/2026");
}

// An account is accepted if it is active, has no accounts below it, and belongs to the row's
// company or to that company's head office. Company 1 acts as head office of branch 2, while
// company 3 is unrelated to both. The relation works one way: the branch may use 3102 of the head
// office, but the head office may not use 3201 of the branch.
TEST_F(InvoiceHistorico, ContaDaEmpresaOuDaMatrizAtivaESemFilhas) {
  struct Caso {
    const char* nome;
    int empresa;  // the row's company
    const char* conta;
    const char* codigo;  // CODIGO_CONTA_CONTABIL after the exit
    const char* descricao;
  } casos[] = {
      {"da empresa", 1, "3101", "101", "Frete"},
      {"da matriz da filial", 2, "3102", "102", "Despachante"},
      {"da própria filial", 2, "3201", "201", "Frete Filial"},
      {"de empresa sem relação", 1, "3109", "", ""},
      {"inativa", 1, "3103", "", ""},
      {"com filhas", 1, "31", "", ""},
      {"da filial vista pela matriz", 1, "3201", "", ""},
      {"inexistente", 1, "999", "", ""},
  };
  AbreLista();
  NaInvoice([&](TUser& e) {
    e.SelectPage("PageControl1", "TabSheet7");
    ScriptedUser().OnShowModal(kPrevisaoJanela, [&](TUser& p) {
      TDataSet* q = Janela()->despesas.Q_DespesasPrevisao;
      // All cases run in one window on the same unsaved row, so each one starts by putting the row
      // back into a known state.
      for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        p.Do([&] {
          q->FieldByName("CODIGO_EMPRESA")->SetAsInteger(c.empresa);
          // Key 1 and the text "antes" are markers that no case expects. If leaving the field did
          // nothing, they would still be there and the case would fail.
          q->FieldByName("CODIGO_CONTA_CONTABIL")->SetAsInteger(1);
          q->FieldByName("DESCRICAO_CONTA_CONTABIL")->SetAsString("antes");
        });
        p.Type("edtContaContabil", std::string(c.conta) + "\t");
        // A refused account clears both the key and the description instead of keeping the earlier
        // ones. For example, 31 is active and belongs to company 1, but 3.1.01 lies below its 3.1,
        // so both fields end up empty.
        EXPECT_EQ(VarToStr(q->FieldByName("CODIGO_CONTA_CONTABIL")->Value()), c.codigo);
        EXPECT_EQ(VarToStr(q->FieldByName("DESCRICAO_CONTA_CONTABIL")->Value()), c.descricao);
      }
      ScriptedUser().Answer("Dados alterados", mrNo);
      p.Click("B_Sair");
    });
    e.Click("btnInserirDespesasPrevisao");
    e.Click("B_Sair");
  });
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.INVOICE_DESPESA_PREVISAO"), "0");
}

// The forecasts of 100 and 50 on account 101 add up to 150, and the 999 of invoice 71 is left out.
// Set against that is the cost of the incoming note, 120 or 200, and only a negative difference is
// painted red.
TEST_F(InvoiceHistorico, ResumoPorContaComDiferencaNegativaEmVermelho) {
  Sql("INSERT INTO KORVA_VEN.INVOICE_DESPESA_PREVISAO (ID_INVOICE_DESPESA_PREVISAO, ID_INVOICE, "
      "CODIGO_EMPRESA, "
      "CODIGO_CONTA_CONTABIL, VALOR) VALUES (801, 70, 1, 101, 100);\n"
      "INSERT INTO KORVA_VEN.INVOICE_DESPESA_PREVISAO (ID_INVOICE_DESPESA_PREVISAO, ID_INVOICE, "
      "CODIGO_EMPRESA, "
      "CODIGO_CONTA_CONTABIL, VALOR) VALUES (802, 70, 1, 101, 50);\n"
      // another invoice's forecast on the same account stays out
      "INSERT INTO KORVA_VEN.INVOICE_DESPESA_PREVISAO (ID_INVOICE_DESPESA_PREVISAO, ID_INVOICE, "
      "CODIGO_EMPRESA, "
      "CODIGO_CONTA_CONTABIL, VALOR) VALUES (803, 71, 1, 101, 999);\n"
      "INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL) VALUES (10, 'Transportadora X');\n"
      "INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, "
      "DATA_ENTRADA, "
      "CODIGO_FORNECEDOR) VALUES (5000, 1, 123, TO_DATE('05/04/2026', 'DD/MM/YYYY'), 10);\n"
      "INSERT INTO KORVA_MAT.NOTA_ENTRADA_INVOICE (SEQUENCIAL_NOTA_ENTRADA, ID_INVOICE) VALUES (5000, 70);\n"
      "INSERT INTO KORVA_MAT.NOTA_ENTRADA_CUSTO (SEQUENCIAL_NOTA_ENTRADA, CODIGO_CONTA_CONTABIL, VALOR) "
      "VALUES "
      "(5000, 101, 120)");
  // The expected lines read forecast, realized and difference: 150 - 120 = 30 in the normal
  // colour, 150 - 200 = -50 in red.
  struct Caso {
    double realizado;
    const char* linha;  // the summary's data row in the dump
    bool vermelho;
  } casos[] = {
      {120, "150,00 | 120,00 | 30,00", false},
      {200, "150,00 | 200,00 | -50,00 {clRed}", true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.linha);
    // The format without decimals keeps a decimal comma out of the SQL text. The same note is
    // reused, and only its cost changes between the cases.
    Sql("UPDATE KORVA_MAT.NOTA_ENTRADA_CUSTO SET VALOR = " + FormatFloat("0", c.realizado));
    AbreLista();
    NaInvoice([&](TUser& e) {
      e.SelectPage("PageControl1", "TabSheet7");
      e.SelectPage("PageControl2", "tsResumoDespesas");
      const std::string dump = e.Dump();
      EXPECT_NE(dump.find(c.linha), std::string::npos) << dump;
      EXPECT_NE(dump.find("Conta Contábil: 101 - Frete"), std::string::npos) << dump;
      EXPECT_NE(dump.find("[-] #0"), std::string::npos) << "groups expanded at the show";
      // Compared with the flag, so red where the difference is positive fails the test just as
      // missing red does.
      EXPECT_EQ(dump.find("{clRed}") != std::string::npos, c.vermelho) << dump;
      TDataSet* notas = Janela()->despesas.Q_NotasDespesa;
      EXPECT_EQ(notas->RecordCount(), 1);
      // The list of notes shows the full cost, because at this point note 5000 is linked to
      // invoice 70 alone.
      EXPECT_EQ(notas->FieldByName("VALOR")->DisplayText(), FormatFloat(",0.00", c.realizado));
      EXPECT_EQ(notas->FieldByName("RAZAO_SOCIAL")->AsString(), "Transportadora X");
      e.Click("B_Sair");
    });
    lista->Close();
  }
  // A note shared by two invoices falls half to each.
  Sql("INSERT INTO KORVA_MAT.NOTA_ENTRADA_INVOICE (SEQUENCIAL_NOTA_ENTRADA, ID_INVOICE) VALUES (5000, 71)");
  // After the loop the note's cost is 200, so each of its two invoices bears 100. Account 102 has
  // no cost on this note, and the function returns null for it, shown here as -1.
  EXPECT_EQ(Valor("SELECT KORVA_VEN.PKG_INVOICE.RATEIO_DESPESAS_INVOICE(70, 101, 5000) || '|' || "
                  "NVL(KORVA_VEN.PKG_INVOICE.RATEIO_DESPESAS_INVOICE(70, 102, 5000), -1) FROM DUAL"),
            "100|-1");
}

}  // namespace
