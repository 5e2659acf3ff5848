// The discounts of an order on the tab "Financeiro": defaults, national value, the invoice
// and title checks, the lookups, and the discount window.
#include <cmath>

#include "detalhe_fixture.h"
#include "export_orders/detalhe/OrdemVendaDetalheDescontos.h"
#include "export_orders/satelites/U_OrdemVendaExportacaoDetalheDesconto.h"
#include "framework/U_Erro.h"
#include "framework/U_GlobaisBiblioteca.h"
#include "framework/U_PesquisaGlobal5.h"

namespace {

// Two invoice-to-title paths: invoice 70 of order 500 leads through container 80 and pedido 900 to
// title 300, while invoice 71 of order 504 leads through container 81 and pedido 901 to title 301.
// Invoice 72 belongs to order 500 but has no container, so it reaches no title, and its number
// carries a quote. Discount 40 is complete; 41 names invoice 99 and 42 names title 399, neither of
// which exists. Only currency 2 has an index value for today.
const char* const kDescontos = R"(
UPDATE KORVA_VEN.ORDEM_VENDA SET CODIGO_MOEDA = 2;
INSERT INTO KORVA_FIN.MOVIMENTO_INDICE (CODIGO_INDICE, DATA, VALOR) VALUES (2, TRUNC(SYSDATE), 5.1234);
INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA) VALUES (900, 1);
INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA) VALUES (901, 1);
UPDATE KORVA_VEN.CONTAINER SET SEQUENCIAL_PEDIDO = 900 WHERE ID_CONTAINER = 80;
INSERT INTO KORVA_VEN.INVOICE (ID_INVOICE, NUMERO_INVOICE, ID_ORDEM_VENDA) VALUES (71, 'INV-71', 504);
INSERT INTO KORVA_VEN.CONTAINER (ID_CONTAINER, ID_INVOICE, NUMERO_CONTAINER, SEQUENCIAL_PEDIDO) VALUES (81, 71, 'CNT-81', 901);
INSERT INTO KORVA_VEN.INVOICE (ID_INVOICE, NUMERO_INVOICE, ID_ORDEM_VENDA) VALUES (72, 'O''BRIEN', 500);
INSERT INTO KORVA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, VALOR) VALUES (300, 'T-300', 100);
INSERT INTO KORVA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, VALOR) VALUES (301, 'T-301', 200);
INSERT INTO KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_PEDIDO) VALUES (300, 900);
INSERT INTO KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_PEDIDO) VALUES (301, 901);
INSERT INTO KORVA_VEN.ORDEM_VENDA_DESCONTO (ID_ORDEM_VENDA_DESCONTO, ID_ORDEM_VENDA, ID_INVOICE, SEQUENCIAL_TITULO_RECEBER, VALOR, VALOR_TAXA_CAMBIO, MOTIVO) VALUES (40, 500, 70, 300, 10, 2, 'Avaria');
INSERT INTO KORVA_VEN.ORDEM_VENDA_DESCONTO (ID_ORDEM_VENDA_DESCONTO, ID_ORDEM_VENDA, ID_INVOICE, SEQUENCIAL_TITULO_RECEBER, VALOR) VALUES (41, 500, 99, 300, 5);
INSERT INTO KORVA_VEN.ORDEM_VENDA_DESCONTO (ID_ORDEM_VENDA_DESCONTO, ID_ORDEM_VENDA, ID_INVOICE, SEQUENCIAL_TITULO_RECEBER, VALOR) VALUES (42, 500, 70, 399, 5);
)";

class Descontos : public DetalheOrdem {
 protected:
  // The base SetUp comes first because it creates the database that these rows are added to,
  // including the orders and invoice 70 they refer to. The 42 draws from the sequence make 43 the
  // key of the first discount a test creates, and several tests query that key directly.
  void SetUp() override {
    DetalheOrdem::SetUp();
    CreateGlobal(F_PesquisaGlobal5);
    Sql(kDescontos);
    // The sequence past the stored discounts.
    for (int i = 0; i < 42; ++i) Valor("SELECT KORVA_VEN.SQ_ORDEM_VENDA_DESCONTO.NEXTVAL FROM DUAL");
  }
  // The dataset belongs to the detail window that the base SetUp found, so a script reads the same
  // current row and edit state that the window shows.
  TQuery* Q() { return detalhe->descontos.Q_Desconto; }
  // Order 500 on the tab "Financeiro".
  void NaAba(const std::function<void(TUser&)>& script) {
    // The script runs while the detail window is open, and the window is closed before this call
    // returns. Checks placed after NaAba therefore see what remained in the database.
    Altera(500, [&](TUser& u) {
      u.SelectPage("PageControl1", "TabFinanceiro");
      script(u);
      // A script may end with a discount still in insert or edit, as the refusal tests do.
      // Cancelling it here keeps a half-entered row from being posted or refused again when the
      // window closes.
      u.Do([&] {
        if (Q()->State() != dsBrowse) Q()->Cancel();
      });
      u.Click("B_Sair");
    });
  }
  // Reads the row the dataset stands on, so a test has to place the cursor first when more than
  // one discount is listed.
  std::string F(const char* c) { return Q()->FieldByName(c)->AsString(); }
};

// Order 500 has three stored discounts, but 41 and 42 point to an invoice or a title that does not
// exist, so a single row is expected.
TEST_F(Descontos, ListaSoOsDeInvoiceETituloExistentes) {
  AbreLista();
  NaAba([&](TUser&) {
    ASSERT_EQ(Q()->RecordCount(), 1);
    EXPECT_EQ(F("ID_ORDEM_VENDA_DESCONTO") + "|" + F("NUMERO_INVOICE") + "|" + F("NUMERO_TITULO"),
              "40|INV-70|T-300");
    // The national value is worked out from the row: 10 at a rate of 2 gives 20. It is shown with
    // three decimals and the rate with five, both with a decimal comma.
    EXPECT_EQ(Q()->FieldByName("VALOR_MOEDA_NACIONAL")->DisplayText(), "20,000");
    EXPECT_EQ(Q()->FieldByName("VALOR_TAXA_CAMBIO")->DisplayText(), "2,00000");
  });
}

// Currency 2 has an index value of 5.1234 for today and currency 1 has none, so the default rate
// is 5.1234 in the first round and 0 in the second.
TEST_F(Descontos, ValoresIniciaisComESemValorDoIndice) {
  // Today's date is taken from the database, whose SYSDATE also dated the index row, and not from
  // the clock of the test process.
  const std::string hoje = Valor("SELECT TO_CHAR(TRUNC(SYSDATE), 'DD/MM/YYYY') FROM DUAL");
  struct Caso {
    int moeda;
    double taxa;
  };
  AbreLista();
  for (const Caso& c : {Caso{2, 5.1234}, Caso{1, 0}}) {
    Sql("UPDATE KORVA_VEN.ORDEM_VENDA SET CODIGO_MOEDA = " + std::to_string(c.moeda));
    // The list was opened before the update, which went past its dataset, so its cached order
    // would still carry the former currency without this refresh.
    lista->MainTable->Refresh();
    NaAba([&](TUser& u) {
      // Typing in the new-item row is what starts the insert. The defaults are checked right after
      // it, before a value is entered.
      u.TypeCell("DTV_Desconto", TcxCustomGridTableView::NewItemRowIndex, "MOTIVO", "Teste");
      EXPECT_EQ(Q()->State(), dsInsert);
      EXPECT_GT(Q()->FieldByName("ID_ORDEM_VENDA_DESCONTO")->AsInteger(), 42) << "from the sequence";
      EXPECT_EQ(F("ID_ORDEM_VENDA") + "|" + F("VALOR"), "500|0");
      EXPECT_DOUBLE_EQ(Q()->FieldByName("VALOR_TAXA_CAMBIO")->AsFloat(), c.taxa) << c.moeda;
      EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn", Q()->FieldByName("DATA_TAXA_CAMBIO")->AsDateTime()),
                hoje + " 00:00");
      u.TypeCell("DTV_Desconto", TcxCustomGridTableView::NewItemRowIndex, "VALOR", "1500\t");
      // 1500 at 5.1234 gives 7685.1, and at rate 0 the national value is 0. NaAba then cancels the
      // row, so the second round starts without it.
      EXPECT_NEAR(Q()->FieldByName("VALOR_MOEDA_NACIONAL")->AsFloat(), 1500 * c.taxa, 1e-9);
    });
  }
}

TEST_F(Descontos, DescontoDigitadoNaGradeEGravadoAoPostar) {
  // No error is expected here, so an error window fails the test with its technical message and is
  // then closed, which lets the modal call return.
  ScriptedUser().OnEveryShowModal("TF_Erro", [&](TUser& e) {
    ADD_FAILURE() << F_Erro->MensagemTecnica();
    e.Click("SpeedButton1");
  });
  AbreLista();
  NaAba([&](TUser& u) {
    const int nova = TcxCustomGridTableView::NewItemRowIndex;
    u.TypeCell("DTV_Desconto", nova, "VALOR", "1500\t");
    EXPECT_NEAR(Q()->FieldByName("VALOR_MOEDA_NACIONAL")->AsFloat(), 7685.1, 1e-9);
    // The invoice is entered before the title because a title is accepted only if it belongs to
    // the invoice of the row. The typed numbers end up stored as the keys 70 and 300.
    u.TypeCell("DTV_Desconto", nova, "NUMERO_INVOICE", "INV-70\t");
    u.TypeCell("DTV_Desconto", nova, "NUMERO_TITULO", "T-300\t");
    u.Do([&] { Q()->Post(); });
    // Written at once, without the order's save.
    EXPECT_EQ(
        Valor("SELECT ID_INVOICE || '|' || SEQUENCIAL_TITULO_RECEBER || '|' || VALOR || '|' || "
              "VALOR_TAXA_CAMBIO FROM KORVA_VEN.ORDEM_VENDA_DESCONTO WHERE ID_ORDEM_VENDA_DESCONTO = 43"),
        "70|300|1500|5.1234");
    // No cached change may be left after the post; otherwise the discount would still depend on a
    // later save of the order.
    EXPECT_FALSE(Q()->UpdatesPending());
  });
}

// The first and third cases use numbers that do not exist. INV-71 and T-301 match each other but
// belong to order 504, so only the check against the order can refuse them. T-301 with INV-70
// fails because the title is reached through pedido 901 and not 900.
TEST_F(Descontos, InvoiceETituloRecusados) {
  struct Caso {
    const char* invoice;
    const char* titulo;
    const char* mensagem;
  };
  const Caso casos[] = {
      {"X-1", "T-300", "Invoice inexistente ou não pertence a esta ordem de venda !"},
      {"INV-71", "T-301", "Invoice inexistente ou não pertence a esta ordem de venda !"},
      {"INV-70", "T-999", "Título inexistente ou não pertence a invoice informada !"},
      {"INV-70", "T-301", "Título inexistente ou não pertence a invoice informada !"},
  };
  AbreLista();
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.invoice) + " " + c.titulo);
    // The expected box is compared with the whole list of boxes, so those of the preceding case
    // have to go.
    ScriptedUser().ClearTranscript();
    ScriptedUser().Answer(c.mensagem, mrOk);
    NaAba([&](TUser& u) {
      u.Do([&] {
        ASSERT_TRUE(Q()->Locate("ID_ORDEM_VENDA_DESCONTO", Variant(40)));
        Q()->Edit();
        Q()->FieldByName("NUMERO_INVOICE")->SetAsString(c.invoice);
        Q()->FieldByName("NUMERO_TITULO")->SetAsString(c.titulo);
      });
      // Saving the order also tries to post the open discount, and this is where the refusal comes
      // up.
      u.Click("B_Grava");
      EXPECT_EQ(Q()->State(), dsEdit) << "the discount stays in editing";
    });
    // Exactly one box: a refused invoice is not followed by a second message about the title.
    EXPECT_EQ(Caixas(), std::vector<std::string>{std::string("MessageDlg|Erro|") + c.mensagem});
    EXPECT_EQ(
        Valor("SELECT ID_INVOICE || '|' || SEQUENCIAL_TITULO_RECEBER FROM KORVA_VEN.ORDEM_VENDA_DESCONTO "
              "WHERE ID_ORDEM_VENDA_DESCONTO = 40"),
        "70|300");
  }
}

TEST_F(Descontos, PesquisasDeInvoiceETitulo) {
  std::vector<std::string> sqls;
  std::vector<int> linhas;
  // Prepares the answer for the next search window only, so it is called again before each lookup.
  // It records the SQL and the row count before choosing, and cancels when there is no row to
  // accept.
  auto escolhe = [&] {
    ScriptedUser().OnShowModal("F_PesquisaGlobal5", [&](TUser& d) {
      sqls.push_back(F_PesquisaGlobal5->Query->SQL()->Text());
      linhas.push_back(F_PesquisaGlobal5->Query->RecordCount());
      if (F_PesquisaGlobal5->Query->IsEmpty())
        d.Close(mrCancel);
      else
        d.Click("B_OK");
    });
  };
  AbreLista();
  NaAba([&](TUser& u) {
    // An invoice chosen on a browsed row puts it into editing.
    escolhe();
    u.ClickCellButton("DTV_Desconto", 0, "NUMERO_INVOICE");
    EXPECT_EQ(Q()->State(), dsEdit);
    EXPECT_EQ(F("NUMERO_INVOICE"), "INV-70");
    ASSERT_EQ(sqls.size(), 1u);
    EXPECT_NE(sqls[0].find("id_ordem_venda = 500"), std::string::npos) << sqls[0];
    // Order 500 owns invoices 70 and 72; INV-71 belongs to order 504 and must not be offered.
    EXPECT_EQ(linhas[0], 2);
    // The title lookup gets the invoice's key, never the typed text.
    struct Caso {
      const char* numero;
      const char* chave;
      int titulos;
    };
    // A number that is not an invoice of this order becomes NULL in the title query and finds
    // nothing. O'BRIEN resolves to key 72 but has no container, so it also gives zero titles.
    const Caso casos[] = {{"INV-70", "C.ID_INVOICE = 70)", 1},
                          {"O'BRIEN", "C.ID_INVOICE = 72)", 0},
                          {"x' OR '1'='1", "C.ID_INVOICE = NULL)", 0},
                          {"INV-71", "C.ID_INVOICE = NULL)", 0}};
    for (const Caso& c : casos) {
      u.Do([&] { Q()->FieldByName("NUMERO_INVOICE")->SetAsString(c.numero); });
      escolhe();
      u.ClickCellButton("DTV_Desconto", 0, "NUMERO_TITULO");
      EXPECT_NE(sqls.back().find(c.chave), std::string::npos) << sqls.back();
      // The typed text must not appear in the query at all, which is what lets numbers with quotes
      // go through without changing the statement.
      EXPECT_EQ(sqls.back().find(c.numero), std::string::npos) << sqls.back();
      EXPECT_EQ(linhas.back(), c.titulos) << c.numero;
    }
    // The last three lookups were empty and cancelled, and a cancelled lookup leaves the title as
    // it was.
    EXPECT_EQ(F("NUMERO_TITULO"), "T-300");
  });
}

TEST_F(Descontos, JanelaDoDescontoEExclusao) {
  ScriptedUser().OnEveryShowModal("TF_Erro", [&](TUser& e) {
    ADD_FAILURE() << F_Erro->MensagemTecnica();
    e.Click("SpeedButton1");
  });
  ScriptedUser().OnShowModal("F_OrdemVendaExportacaoDetalheDesconto", [&](TUser& w) {
    EXPECT_EQ(w.Form()->Caption(), "Detalhes Desconto");
    w.Type("DBEdit1", "INV-70");
    w.Type("DBEdit2", "T-300");
    w.Type("DBEdit3", "200");
    // Moving the focus away commits the edited value, and the national value follows: 200 at the
    // default 5.1234 is 1024.68, and after the rate is changed to 2 it is 400.
    w.Focus("DBEdit4");
    EXPECT_NEAR(Q()->FieldByName("VALOR_MOEDA_NACIONAL")->AsFloat(), 200 * 5.1234, 1e-9);
    w.Type("DBEdit4", "2");
    w.Focus("DBEdit3");
    EXPECT_NEAR(Q()->FieldByName("VALOR_MOEDA_NACIONAL")->AsFloat(), 400, 1e-9);
    w.Click("B_Grava");
  });
  AbreLista();
  NaAba([&](TUser& u) {
    u.Click("b_AdicionaDesconto");
    // The row is already stored when the discount window closes, while the order window is still
    // open.
    EXPECT_EQ(Valor("SELECT VALOR || '|' || VALOR_TAXA_CAMBIO FROM KORVA_VEN.ORDEM_VENDA_DESCONTO WHERE "
                    "ID_ORDEM_VENDA_DESCONTO = 43"),
              "200|2");
    u.Do([&] { ASSERT_TRUE(Q()->Locate("ID_ORDEM_VENDA_DESCONTO", Variant(43))); });
    // Answering No first proves that the row survives, so the later count of 0 can only come from
    // the Yes.
    ScriptedUser().Answer("Deseja excluir registro?", mrNo);
    u.Click("b_ExcluiDesconto");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.ORDEM_VENDA_DESCONTO WHERE ID_ORDEM_VENDA_DESCONTO = 43"),
              "1");
    ScriptedUser().Answer("Deseja excluir registro?", mrYes);
    u.Click("b_ExcluiDesconto");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.ORDEM_VENDA_DESCONTO WHERE ID_ORDEM_VENDA_DESCONTO = 43"),
              "0");
  });
}

}  // namespace

namespace {

// Here the error windows are expected, so they are collected instead of failing the test: one for
// each of the two columns. The row stays in editing with 10 and 2, the values it had before the
// bad text.
TEST_F(Descontos, ValorQueNaoENumeroFicaNaLinha) {
  std::vector<std::string> erros;
  ScriptedUser().OnEveryShowModal("TF_Erro", [&](TUser& e) {
    erros.push_back(F_Erro->MensagemTecnica());
    e.Click("SpeedButton1");
  });
  AbreLista();
  NaAba([&](TUser& u) {
    for (const char* coluna : {"VALOR", "VALOR_TAXA_CAMBIO"}) {
      u.TypeCell("DTV_Desconto", 0, coluna, "dez\t");
      EXPECT_EQ(Q()->State(), dsEdit) << coluna;
      EXPECT_EQ(F("ID_ORDEM_VENDA_DESCONTO"), "40");
    }
    EXPECT_EQ(F("VALOR") + "|" + F("VALOR_TAXA_CAMBIO"), "10|2") << "the values kept";
  });
  ASSERT_EQ(erros.size(), 2u);
  for (const std::string& e : erros) EXPECT_NE(e.find("dez"), std::string::npos) << e;
}

}  // namespace
