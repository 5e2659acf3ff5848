// The outside foreign-trade integration of the order's detail window: the announcement
// button, the update rows its saves queue, the header texts and colours, the export type
// and the invoice buttons the integration governs.
#include "detalhe_fixture.h"
#include "export_orders/detalhe/OrdemVendaDetalheInvoices.h"
#include "export_orders/detalhe/OrdemVendaDetalheVenda.h"
#include "framework/U_Erro.h"

namespace {

// Switches the integration on for company 1 with invoice editing locked, and gives the orders an
// incoterm. The sequence restarts at 100, so rows the window queues get higher ids than the 10 and
// 11 the tests insert by hand and come after them in Fila.
const char* const kIntegracao = R"(
UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET UTILIZA_INTEGRACAO_DARA = 1, DARA_PERMITE_EDITAR_INVOICE = 0 WHERE CODIGO_EMPRESA = 1;
INSERT INTO KORVA_VEN.INCOTERMS (ID_INCOTERMS, CODIGO_INCOTERMS, DESCRICAO) VALUES (3, 'FOB', 'Free on board');
UPDATE KORVA_VEN.ORDEM_VENDA SET ID_INCOTERMS = 3;
CREATE OR REPLACE VIEW KORVA_VEN.V_TIPO_EXPORTACAO_DARA AS
  SELECT '01' COD_TP_EXPORTACAO, 'Exportação direta' DESC_TP_EXPORTACAO FROM DUAL
  UNION ALL SELECT '08', 'Outras' FROM DUAL;
DROP SEQUENCE KORVA_VEN.SQ_INTEGRACAO_DARA;
CREATE SEQUENCE KORVA_VEN.SQ_INTEGRACAO_DARA START WITH 100;
)";

// Folds the queue into one string of type/status/key in id order, such as "I/I/500,U/P/500".
// LISTAGG over an empty table gives NULL, which the tests meet as "<null>".
const char* const kFila =
    "SELECT LISTAGG(TIPO_TRANSACAO || '/' || STATUS_INTEGRACAO || '/' || CHAVE, ',') WITHIN GROUP "
    "(ORDER BY ID_INTEGRACAO_DARA) FROM KORVA_VEN.INTEGRACAO_DARA";

}  // namespace

// Starts each test with the integration on and no queue rows of its own. A test that needs another
// setting changes it with Sql before it opens the window concerned.
class IntegracaoDetalhe : public DetalheOrdem {
 protected:
  void SetUp() override {
    // The base set-up goes first because the script updates existing rows and drops an existing
    // sequence.
    DetalheOrdem::SetUp();
    Sql(kIntegracao);
  }
  // Reads the table and not the window's query, so a row still being inserted in that query does
  // not count as queued.
  std::string Fila() { return Valor(kFila); }
  // A queue row as the outside consumer leaves it.
  void Linha(int id, const char* tipo, const char* status, int chave = 500) {
    // The id decides the row's place in Fila and does not come from the sequence; keep it below
    // 100 to stay clear of the ids the window draws.
    Sql("INSERT INTO KORVA_VEN.INTEGRACAO_DARA (ID_INTEGRACAO_DARA, CHAVE, DATA_TRANSACAO, TABELA, "
        "TIPO_TRANSACAO, "
        "STATUS_INTEGRACAO, CODIGO_EMPRESA, USUARIO) VALUES (" +
        std::to_string(id) + ", " + std::to_string(chave) + ", SYSDATE, 'ORDEM_VENDA', '" + tipo + "', '" +
        status + "', 1, 'KORVA');");
  }
  // Changes the description and saves; true when the window closed.
  bool Salva(TUser& u, const std::string& descricao) {
    u.Type("DBEdit1", descricao);
    u.Click("B_Grava");
    // A refused save leaves ModalResult at mrNone and the window open, so the caller can type
    // again and retry in the same script.
    return u.Form()->ModalResult() != mrNone;
  }
};

TEST_F(IntegracaoDetalhe, EmpresaSemIntegracao) {
  // DARA_PERMITE_EDITAR_INVOICE is still 0 from the fixture, yet the invoice buttons below must be
  // enabled: that lock counts only while the integration is on.
  Sql("UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET UTILIZA_INTEGRACAO_DARA = 0;");
  AbreLista();
  Altera(500, [&](TUser& u) {
    EXPECT_FALSE(detalhe->B_Integrar_DARA->Visible());
    for (TControl* c : std::initializer_list<TControl*>{
             detalhe->lblIntegracao, detalhe->dbIntegracao, detalhe->lblOperacao, detalhe->dbOperacao,
             detalhe->venda.dbTipoExportacao, detalhe->lblTipoExportacao})
      EXPECT_FALSE(c->Visible()) << c->Name();
    EXPECT_TRUE(detalhe->invoices.b_adiciona->Enabled());
    EXPECT_TRUE(detalhe->invoices.b_exclui->Enabled());
    EXPECT_TRUE(Salva(u, "Sem integração"));
  });
  EXPECT_EQ(Fila(), "<null>");
}

// Order 504 has no queue row at first, hence the blank status. One click must save the order,
// queue its inclusion as pending and refresh the header without closing the window.
TEST_F(IntegracaoDetalhe, AnunciaAOrdem) {
  AbreLista();
  Altera(504, [&](TUser& u) {
    EXPECT_TRUE(detalhe->B_Integrar_DARA->Visible());
    EXPECT_TRUE(detalhe->B_Integrar_DARA->Enabled());
    EXPECT_TRUE(detalhe->venda.dbTipoExportacao->Visible());
    EXPECT_EQ(detalhe->lblTipoExportacao->Caption(), "Tipo Exportação");
    EXPECT_EQ(u.Value("dbIntegracao"), "");
    u.Type("DBEdit1", "Anunciada");
    u.Click("B_Integrar_DARA");
    EXPECT_FALSE(detalhe->B_Integrar_DARA->Enabled());
    EXPECT_EQ(u.Value("dbIntegracao"), "PENDENTE");
    EXPECT_EQ(detalhe->dbIntegracao->Font.Color, clNavy);
    EXPECT_EQ(u.Value("dbOperacao"), "INCLUSÃO");
    // The window edits the list's own record, which must be back in edit after the announcement's
    // save so that the user can go on typing.
    EXPECT_EQ(lista->MainTable->State(), dsEdit);
    // ms starts at 1 so that the 0 expected below can only come from DecodeTime.
    int h = 0, m = 0, sec = 0, ms = 1;
    DecodeTime(detalhe->Q_Integracao_DARA->FieldByName("DATA_TRANSACAO")->AsDateTime(), h, m, sec, ms);
    EXPECT_EQ(ms, 0);
    // The order row was saved before its announcement.
    EXPECT_EQ(Valor("SELECT DESCRICAO FROM KORVA_VEN.ORDEM_VENDA WHERE ID_ORDEM_VENDA = 504"), "Anunciada");
    u.Click("B_Sair");
  });
  EXPECT_EQ(Fila(), "I/P/504");
  // The expected user is read from the database session, so the check holds under whatever account
  // the tests connect with.
  EXPECT_EQ(Valor("SELECT TABELA || '/' || CODIGO_EMPRESA || '/' || USUARIO FROM KORVA_VEN.INTEGRACAO_DARA"),
            "ORDEM_VENDA/1/" + Valor("SELECT USER FROM DUAL"));
  // Whole seconds: the stored time equals its own text to the second.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.INTEGRACAO_DARA WHERE DATA_TRANSACAO = "
                  "TO_DATE(TO_CHAR(DATA_TRANSACAO, 'DD/MM/YYYY HH24:MI:SS'), 'DD/MM/YYYY HH24:MI:SS') "
                  "AND DATA_TRANSACAO > SYSDATE - 1"),
            "1");
  EXPECT_FALSE(ErroMostrado());
}

TEST_F(IntegracaoDetalhe, SemTipoOuGravacaoRecusadaNaoAnuncia) {
  AbreLista();
  Altera(504, [&](TUser& u) {
    u.Type("DBEdit1", "Sem tipo");
    // Clears the type on the list's record, which is the one the open window is editing.
    u.Do([&] { lista->MainTable->FieldByName("TIPO_EXPORTACAO_DARA")->Clear(); });
    ScriptedUser().Answer("Informe o tipo exportação!", mrOk);
    u.Click("B_Integrar_DARA");
    EXPECT_EQ(Caixas().back(), "MessageDlg|Erro|Informe o tipo exportação!");
    EXPECT_EQ(u.Form()->ActiveControl(), detalhe->venda.dbTipoExportacao);
    EXPECT_TRUE(detalhe->B_Integrar_DARA->Enabled());
    // The stored description is unchanged, so the missing type is caught before the order is saved
    // and not just before the queue row is written.
    EXPECT_EQ(Valor("SELECT DESCRICAO FROM KORVA_VEN.ORDEM_VENDA WHERE ID_ORDEM_VENDA = 504"),
              "Indireta estoque");
    // Answering No drops the typed text, and the second half starts again from the stored order.
    ScriptedUser().Answer("Dados alterados", mrNo);
    u.Click("B_Sair");
  });
  EXPECT_EQ(Fila(), "<null>");

  // The database refuses the order row: the click ends before any queue row.
  Sql("CREATE UNIQUE INDEX KORVA_VEN.UK_TESTE_DESCRICAO ON KORVA_VEN.ORDEM_VENDA (DESCRICAO);");
  ScriptedUser().OnShowModal("TF_Erro", [&](TUser& e) { e.Click("SpeedButton1"); });
  Altera(504, [&](TUser& u) {
    // The refusal relies on another order already being called "Direta", since the unique index
    // covers the whole table.
    u.Type("DBEdit1", "Direta");
    u.Click("B_Integrar_DARA");
    EXPECT_TRUE(detalhe->B_Integrar_DARA->Enabled());
    ScriptedUser().Answer("Dados alterados", mrNo);
    u.Click("B_Sair");
  });
  EXPECT_TRUE(ErroMostrado());
  EXPECT_EQ(Fila(), "<null>");
}

// A failure while filling the row shows its text; the unfinished row stays in the query (in
// insert), nothing reaches the queue and the button stays enabled.
TEST_F(IntegracaoDetalhe, ErroAoPreencherDeixaALinhaInacabadaNaConsulta) {
  // Without the sequence the new row can get no id, so the failure comes after the insert has
  // begun but before anything is posted.
  Sql("DROP SEQUENCE KORVA_VEN.SQ_INTEGRACAO_DARA;");
  AbreLista();
  Altera(504, [&](TUser& u) {
    ScriptedUser().Answer("não existe!", mrOk);
    u.Click("B_Integrar_DARA");
    // Guards the back() calls below, which are undefined on an empty list. Inside the lambda
    // ASSERT leaves just the lambda, not the test.
    ASSERT_FALSE(Caixas().empty());
    EXPECT_NE(Caixas().back().find("não existe!"), std::string::npos) << Caixas().back();
    EXPECT_TRUE(detalhe->B_Integrar_DARA->Enabled());
    EXPECT_EQ(detalhe->Q_Integracao_DARA->State(), dsInsert);
    EXPECT_EQ(Fila(), "<null>");
    ScriptedUser().AnswerAlways("Dados alterados", mrNo);
    u.Click("B_Sair");
  });
  EXPECT_EQ(Fila(), "<null>");
}

// The order's states as the consumer leaves them, each saved twice in a row.
TEST_F(IntegracaoDetalhe, AtualizacaoAoGravar) {
  // One starting queue for order 500 and what the window must show for it on both openings, the
  // second being after the first save.
  struct Caso {
    const char* nome;
    std::vector<std::pair<const char*, const char*>> linhas;  // type/status by key 10, 11...
    bool botao;
    const char* status;
    TColor cor;
    const char* fila;  // after two saves
  };
  // With I/I the first save adds U/P and the second finds it pending and adds nothing. With U/I
  // the last update is already consumed, so a new U/P joins it. A pending or failed inclusion gets
  // no update row. The status shown follows the inclusion, staying REALIZADA while an update
  // waits.
  const Caso casos[] = {
      {"sem linha", {}, true, "", clWindowText, "<null>"},
      {"inclusão pendente", {{"I", "P"}}, false, "PENDENTE", clNavy, "I/P/500"},
      {"inclusão realizada", {{"I", "I"}}, false, "REALIZADA", clGreen, "I/I/500,U/P/500"},
      {"atualização pendente", {{"I", "I"}, {"U", "P"}}, false, "REALIZADA", clGreen, "I/I/500,U/P/500"},
      {"atualização realizada",
       {{"I", "I"}, {"U", "I"}},
       false,
       "REALIZADA",
       clGreen,
       "I/I/500,U/I/500,U/P/500"},
      {"inclusão com erro", {{"I", "E"}}, false, "ERRO", clRed, "I/E/500"},
  };
  AbreLista();
  for (const Caso& c : casos) {
    Sql("DELETE FROM KORVA_VEN.INTEGRACAO_DARA;");
    int id = 10;
    for (const auto& [tipo, status] : c.linhas) Linha(id++, tipo, status);
    for (int vez = 0; vez < 2; ++vez) {
      Altera(500, [&](TUser& u) {
        EXPECT_EQ(detalhe->B_Integrar_DARA->Enabled(), c.botao) << c.nome;
        EXPECT_EQ(u.Value("dbIntegracao"), c.status) << c.nome;
        // A blank status has no text to colour, so the colour in the first case is not compared.
        if (*c.status != 0) {
          EXPECT_EQ(detalhe->dbIntegracao->Font.Color, c.cor) << c.nome;
        }
        // The pass number makes the second text differ from the first ("sem linha0", "sem
        // linha1"), so both saves carry a real change.
        EXPECT_TRUE(Salva(u, std::string(c.nome) + std::to_string(vez))) << c.nome;
      });
    }
    EXPECT_EQ(Fila(), c.fila) << c.nome;
  }
}

// The update row is written before the order's save: a refused save leaves it queued, and
// the retry, while it is pending, queues no second one.
TEST_F(IntegracaoDetalhe, GravacaoRecusadaDeixaAAtualizacaoNaFila) {
  Linha(10, "I", "I");
  Sql("CREATE UNIQUE INDEX KORVA_VEN.UK_TESTE_DESCRICAO ON KORVA_VEN.ORDEM_VENDA (DESCRICAO);");
  ScriptedUser().OnShowModal("TF_Erro", [&](TUser& e) { e.Click("SpeedButton1"); });
  AbreLista();
  Altera(500, [&](TUser& u) {
    // This is the description of order 504, so the index refuses it for order 500.
    EXPECT_FALSE(Salva(u, "Indireta estoque"));
    EXPECT_EQ(Fila(), "I/I/500,U/P/500");
    EXPECT_TRUE(Salva(u, "Aceita"));
  });
  EXPECT_TRUE(ErroMostrado());
  EXPECT_EQ(Fila(), "I/I/500,U/P/500");
}

TEST_F(IntegracaoDetalhe, NovaOrdemTomaOTipo01) {
  TUser l = AbreLista();
  // B_Novo opens the window modally and returns after it closes, so the script has to be
  // registered before the click.
  ScriptedUser().OnShowModal("F_OrdemVendaExportacaoDetalhe", [&](TUser& u) {
    EXPECT_EQ(u.Value("dbIntegracao"), "");
    EXPECT_EQ(u.Value("dbOperacao"), "");
    EXPECT_TRUE(detalhe->B_Integrar_DARA->Enabled());
    EXPECT_EQ(lista->MainTable->FieldByName("TIPO_EXPORTACAO_DARA")->AsString(), "01");
    EXPECT_EQ(detalhe->venda.dbTipoExportacao->Text(), "Exportação direta");
    ScriptedUser().Answer("Dados alterados", mrNo);
    u.Click("B_Sair");
  });
  l.Click("B_Novo");
  EXPECT_EQ(Fila(), "<null>");
}

TEST_F(IntegracaoDetalhe, BotoesDeInvoicePeloParametro) {
  struct Caso {
    int permite;
    int ordem;
    bool adiciona, modifica;
  };
  // Order 500 has an invoice, 504 none.
  const Caso casos[] = {{1, 500, true, true}, {0, 500, false, true}, {0, 504, false, false}};
  AbreLista();
  for (const Caso& c : casos) {
    // The list stays open from case to case, so the detail window has to read the parameter anew
    // each time it opens.
    Sql("UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET DARA_PERMITE_EDITAR_INVOICE = " +
        std::to_string(c.permite) + " WHERE CODIGO_EMPRESA = 1;");
    Altera(c.ordem, [&](TUser& u) {
      const std::string caso = std::to_string(c.permite) + "/" + std::to_string(c.ordem);
      u.SelectPage("PageControl1", "TabInvoices");
      EXPECT_EQ(detalhe->invoices.b_adiciona->Enabled(), c.adiciona) << caso;
      EXPECT_EQ(detalhe->invoices.b_exclui->Enabled(), c.adiciona) << caso;
      EXPECT_EQ(detalhe->Adiciona1->Enabled(), c.adiciona) << caso;
      EXPECT_EQ(detalhe->Exclui1->Enabled(), c.adiciona) << caso;
      // The case with permission does not check b_modifica; its value in the table is not
      // compared.
      if (c.permite == 0) {
        EXPECT_EQ(detalhe->invoices.b_modifica->Enabled(), c.modifica) << caso;
      }
      u.Click("B_Sair");
    });
  }
}
