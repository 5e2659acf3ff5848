// The order window's move and copy of a container, driven from the invoices tab: the target
// invoice by its typed number, the container's save on a move, the database package on a
// copy, and what a refusal or a cancel leaves.
#include "detalhe_fixture.h"
#include "export_orders/container/U_OrdemVendaExportacaoDetalheCopiarContainer.h"
#include "export_orders/container/U_OrdemVendaExportacaoDetalheMoverContainer.h"
#include "export_orders/detalhe/OrdemVendaDetalheInvoices.h"
#include "export_orders/detalhe/OrdemVendaDetalheMoverCopiar.h"
#include "framework/U_Erro.h"
#include "framework/U_GlobaisBiblioteca.h"
#include "framework/U_PesquisaGlobal5.h"

namespace {

// Order 500: INV-70 holds CNT-80 (two items, 35 in all) and CNT-81; INV-71 is empty. Order
// 504 has an INV-71 too (an older key) and INV-504; INV-EMP2 is an invoice of company 2,
// which the user may not see. Order 505 has an invoice without containers.
const char* const kRows = R"(
UPDATE KORVA_VEN.ORDEM_VENDA SET TIPO_COMISSAO = 'S';
UPDATE KORVA_VEN.CONTAINER SET TIPO_ESTUFAGEM = 'L', CAMBIO = 'M' WHERE ID_CONTAINER = 80;
INSERT INTO KORVA_VEN.CONTAINER (ID_CONTAINER, ID_INVOICE, NUMERO_CONTAINER, TIPO_ESTUFAGEM, CAMBIO) VALUES (81, 70, 'CNT-81', 'L', 'M');
INSERT INTO KORVA_VEN.INVOICE (ID_INVOICE, NUMERO_INVOICE, ID_ORDEM_VENDA, NUMERO_RESERVA) VALUES (71, 'INV-71', 500, 'R-71');
INSERT INTO KORVA_VEN.INVOICE (ID_INVOICE, NUMERO_INVOICE, ID_ORDEM_VENDA) VALUES (69, 'INV-71', 504);
INSERT INTO KORVA_VEN.INVOICE (ID_INVOICE, NUMERO_INVOICE, ID_ORDEM_VENDA) VALUES (72, 'INV-504', 504);
INSERT INTO KORVA_VEN.INVOICE (ID_INVOICE, NUMERO_INVOICE, ID_ORDEM_VENDA) VALUES (73, 'INV-EMP2', 503);
INSERT INTO KORVA_VEN.INVOICE (ID_INVOICE, NUMERO_INVOICE, ID_ORDEM_VENDA) VALUES (75, 'INV-505', 505);
INSERT INTO KORVA_VEN.CONTAINER_PRODUTO (ID_CONTAINER_PRODUTO, ID_CONTAINER, CODIGO_EMPRESA, QUANTIDADE, VALOR) VALUES (901, 80, 1, 10, 2);
INSERT INTO KORVA_VEN.CONTAINER_PRODUTO (ID_CONTAINER_PRODUTO, ID_CONTAINER, CODIGO_EMPRESA, QUANTIDADE, VALOR) VALUES (902, 80, 1, 5, 3);
INSERT INTO KORVA.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('KORVA', 1);
)";

// The names under which the scripted user finds the two dialogs. SemContainerAmbosRecusam also
// tells the dialogs apart by comparing these pointers, so pass the constants themselves and not an
// equal literal.
const char* const kMover = "F_OrdemVendaExportacaoDetalheMoverContainer";
const char* const kCopiar = "F_OrdemVendaExportacaoDetalheCopiarContainer";

// Shared ground for the tests that drive the windows. A test first queues what the user will do in
// each dialog and message box, then calls NoContainer, which opens the order, runs the test's own
// steps and saves. The queueing has to come first, because a modal dialog runs its script while
// the click that opened it is still in progress.
class MoverCopiarContainer : public DetalheOrdem {
 protected:
  void SetUp() override {
    DetalheOrdem::SetUp();
    CreateGlobal(F_PesquisaGlobal5);
    Sql(kRows);
    // Any error window, whenever it appears, is noted in erros and closed, so a test can go on
    // after a database error and judge it at the end. The handler captures this and is registered
    // under this, which is why TearDown has to withdraw it.
    ScriptedUser().OnEveryShowModal(
        "TF_Erro",
        [this](TUser& e) {
          erros.push_back(F_Erro->MensagemTecnica());
          e.Click("SpeedButton1");
        },
        this);
  }
  void TearDown() override {
    // Withdrawn before the base class tears down, so that no handler holding this fixture's
    // pointer outlives it.
    ScriptedUser().ForgetScriptsOf(this);
    DetalheOrdem::TearDown();
  }
  // The order's tab "Invoices", INV-70 expanded and a container focused; then the order is
  // saved.
  void NoContainer(int idContainer, const std::function<void(TUser&)>& script, int ordem = 500) {
    AbreLista();
    Altera(ordem, [&](TUser& u) {
      u.SelectPage("PageControl1", "TabInvoices");
      // Zero means that no container is focused: nothing is expanded or picked, and the script
      // starts with just the tab showing.
      if (idContainer != 0) {
        u.Expand("DTVInvoice", 0);
        u.PickRow("DTVContainer", Linha(idContainer));
      }
      script(u);
      // The save runs after each script, also after a cancelled move, so an edit left pending on
      // the container would reach the database here. That is what lets the tests check InvoiceDe
      // afterwards as proof that a cancel really dropped the change.
      u.Click("B_Grava");  // saved and closed
    });
    lista->Close();
  }
  // Looks the row up by key instead of by a fixed position, so tests name a container by its
  // ID_CONTAINER.
  int Linha(int idContainer) const {
    return detalhe->invoices.DTVContainer->DataController().FindRecordIndexByKey(Variant(idContainer));
  }
  // The dialog's script: the number typed, then OK; a refused OK leaves the dialog open for
  // the closing action.
  void Dialogo(const char* janela, const std::string& numero, const std::string& quantidade = "",
               const std::function<void(TUser&)>& depois = nullptr) {
    // The script runs only when the dialog is shown, after this method has returned, so it
    // captures by value; references to the parameters would dangle. An empty quantidade leaves the
    // count field untouched, as the move tests need, and depois runs after OK for the cases where
    // the dialog is still open.
    ScriptedUser().OnShowModal(janela, [=](TUser& d) {
      d.Type("edInvoice", numero);
      if (!quantidade.empty()) d.Type("AdrockQuantidade", quantidade);
      d.Click("SpeedButton2");
      if (depois) depois(d);
    });
  }
  std::string Total(int idInvoice) const {
    TcxGridDataController& dc = detalhe->invoices.DTVInvoice->DataController();
    const int r = dc.FindRecordIndexByKey(Variant(idInvoice));
    return r < 0 ? "<none>" : VarToStr(dc.Values(r, detalhe->invoices.DTVInvoiceVALOR_MOEDA_VENDA->Index()));
  }
  // Reads the database, so an edit still pending in the window's dataset does not show here.
  std::string InvoiceDe(int idContainer) {
    return Valor("SELECT ID_INVOICE FROM KORVA_VEN.CONTAINER WHERE ID_CONTAINER = " +
                 std::to_string(idContainer));
  }
  // A part of the text is enough, so a message may carry more than the words looked for.
  bool Mostrou(const std::string& texto) const {
    for (const std::string& c : Caixas())
      if (c.find(texto) != std::string::npos) return true;
    return false;
  }
  // Technical messages of the error windows shown so far, in order. Empty means that no error
  // window appeared; plain refusals come as message boxes and are not counted here.
  std::vector<std::string> erros;
};

// No order is opened here: both dialogs must exist as soon as the fixture is up, owned by the
// order window, and their globals must go back to null once the list is freed.
TEST_F(MoverCopiarContainer, CriadosUmaVezPelaJanelaDaOrdem) {
  ASSERT_NE(F_OrdemVendaExportacaoDetalheMoverContainer, nullptr);
  ASSERT_NE(F_OrdemVendaExportacaoDetalheCopiarContainer, nullptr);
  EXPECT_EQ(F_OrdemVendaExportacaoDetalheMoverContainer->Owner(), detalhe);
  EXPECT_EQ(F_OrdemVendaExportacaoDetalheCopiarContainer->Owner(), detalhe);
  EXPECT_EQ(F_OrdemVendaExportacaoDetalheMoverContainer->Caption(), "Mover Container...");
  EXPECT_EQ(F_OrdemVendaExportacaoDetalheCopiarContainer->Caption(), "Copiar Container...");
  lista->Free();
  EXPECT_EQ(F_OrdemVendaExportacaoDetalheMoverContainer, nullptr);
  EXPECT_EQ(F_OrdemVendaExportacaoDetalheCopiarContainer, nullptr);
}

TEST_F(MoverCopiarContainer, MoveParaOutraInvoiceDaOrdemPelaBusca) {
  std::string sql;
  // Queued before the move dialog's script, whose F3 opens this search inside it. The text typed
  // is INV-71's NUMERO_RESERVA, so the row is found by another column and the dialog must still
  // receive the invoice number.
  ScriptedUser().OnShowModal("F_PesquisaGlobal5", [&](TUser& p) {
    // Copied while the search is open and checked after the order is closed.
    sql = F_PesquisaGlobal5->Query->SQL()->Text();
    p.Type("Word_Search", "R-71");
    p.Press("F3");
  });
  ScriptedUser().OnShowModal(kMover, [&](TUser& d) {
    d.Press("F3");  // in edInvoice, focused first
    EXPECT_EQ(d.Value("edInvoice"), "INV-71");
    d.Click("SpeedButton2");
  });
  ScriptedUser().Answer("Container movido de invoice com sucesso !", mrOk);
  NoContainer(80, [&](TUser& u) {
    // CNT-80's items give 10 x 2 + 5 x 3 = 35. CNT-81 has no items, so INV-70 falls to 0 once
    // CNT-80 has left, and INV-71 rises from nothing to 35.
    EXPECT_EQ(Total(70), "35");
    u.Click("b_MoverContainer");
    EXPECT_EQ(F_OrdemVendaExportacaoDetalheMoverContainer->ModalResult(), mrOk);
    // Listed under the target after the reload; both totals follow.
    ASSERT_TRUE(detalhe->invoices.Q_Container->Locate("ID_CONTAINER", Variant(80)));
    EXPECT_EQ(detalhe->invoices.Q_Container->FieldByName("ID_INVOICE")->AsString(), "71");
    EXPECT_EQ(Total(70), "0");
    EXPECT_EQ(Total(71), "35");
  });
  // The search offers the invoices of the open order only. A typed number reaches further, as
  // DestinoPeloNumeroDigitado shows with INV-504.
  EXPECT_NE(sql.find("FROM korva_ven.invoice WHERE id_ordem_venda = 500"), std::string::npos) << sql;
  EXPECT_EQ(InvoiceDe(80), "71");
  EXPECT_EQ(InvoiceDe(81), "70");
  EXPECT_TRUE(erros.empty()) << ::testing::PrintToString(erros);
}

// INV-71 is the case to watch: the number exists under key 69 in order 504 and key 71 in order
// 500, so a lookup by number alone could pick 69. The open order's invoice must win, and other
// orders count only when it has no such number.
TEST_F(MoverCopiarContainer, DestinoPeloNumeroDigitado) {
  struct Caso {
    const char* numero;
    const char* invoice;  // where CNT-80 ends; "70" when refused
    const char* mensagem;
  } casos[] = {
      {"INV-70", "70", "Este container já pertence a esta invoice !"},
      {"NAO-EXISTE", "70", "Invoice inválida !"},
      {"", "70", "Invoice inválida !"},
      {"INV-EMP2", "70", "Invoice inválida !"},                        // a company the user may not see
      {"INV-71", "71", "Container movido de invoice com sucesso !"},   // this order's, not 504's
      {"INV-504", "72", "Container movido de invoice com sucesso !"},  // another order's
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.numero);
    // An earlier case may have moved CNT-80, so each one starts again from INV-70, where
    // NoContainer expects to find it.
    Sql("UPDATE KORVA_VEN.CONTAINER SET ID_INVOICE = 70 WHERE ID_CONTAINER = 80");
    // Without this, Mostrou could be satisfied by a message from an earlier case, since several
    // cases share the same text.
    ScriptedUser().ClearTranscript();
    ScriptedUser().Answer(c.mensagem, mrOk);
    const bool recusa = std::string(c.invoice) == "70";
    // A successful OK closes the dialog by itself, so the cancel is clicked only where a refusal
    // has left it open.
    Dialogo(kMover, c.numero, "", [&](TUser& d) {
      if (recusa) d.Click("SpeedButton1");  // still open: cancelled
    });
    NoContainer(80, [&](TUser& u) {
      u.Click("b_MoverContainer");
      EXPECT_EQ(F_OrdemVendaExportacaoDetalheMoverContainer->ModalResult(), recusa ? mrCancel : mrOk);
      // Moved to another order, the container leaves this order's grid.
      EXPECT_EQ(detalhe->invoices.Q_Container->Locate("ID_CONTAINER", Variant(80)),
                std::string(c.invoice) != "72");
    });
    EXPECT_TRUE(Mostrou(c.mensagem));
    EXPECT_EQ(InvoiceDe(80), c.invoice);
  }
}

TEST_F(MoverCopiarContainer, MovimentoRecusadoPeloContainerECanceladoNaoMoveNada) {
  // A negotiated exchange without its rate: the container's save refuses.
  Sql("UPDATE KORVA_VEN.CONTAINER SET CAMBIO = 'N' WHERE ID_CONTAINER = 80");
  // Both ways out of the dialog must undo the same thing, so the whole sequence runs once with the
  // cancel button and once with the close box.
  for (const bool caixa : {false, true}) {
    SCOPED_TRACE(caixa ? "close box" : "Cancela");
    ScriptedUser().Answer("Para câmbio negociado é obrigatório", mrOk);
    Dialogo(kMover, "INV-71", "", [&](TUser& d) {
      TQuery* c = detalhe->invoices.Q_Container;
      // After the refused save the container is still in edit with the new invoice already set.
      // This is the state that the cancel has to clear: the checks after the click expect dsBrowse
      // and invoice 70 again.
      EXPECT_EQ(c->State(), dsEdit);
      EXPECT_EQ(c->FieldByName("ID_INVOICE")->AsString(), "71");
      if (caixa)
        d.CloseBox();
      else
        d.Click("SpeedButton1");
    });
    NoContainer(80, [&](TUser& u) {
      u.Click("b_MoverContainer");
      EXPECT_EQ(detalhe->invoices.Q_Container->State(), dsBrowse);
      EXPECT_EQ(detalhe->invoices.Q_Container->FieldByName("ID_INVOICE")->AsString(), "70");
    });
    EXPECT_EQ(InvoiceDe(80), "70") << "the order's save moves nothing";
  }
  // A refusal, then another number: the container's own invoice is still its first one.
  ScriptedUser().Answer("Para câmbio negociado é obrigatório", mrOk);
  // The answers are queued in the order the boxes appear: the container's refusal for INV-71, then
  // the dialog's own for INV-70.
  ScriptedUser().Answer("Este container já pertence a esta invoice !", mrOk);
  // At the second OK the pending ID_INVOICE is 71 while the stored one is 70. Comparing the typed
  // invoice with the pending value would take INV-70 for a new target; the expected message shows
  // that the comparison is with the invoice the container started from.
  ScriptedUser().OnShowModal(kMover, [&](TUser& d) {
    d.Type("edInvoice", "INV-71");
    d.Click("SpeedButton2");
    d.Type("edInvoice", "INV-70");
    d.Click("SpeedButton2");
    d.Click("SpeedButton1");
  });
  NoContainer(80, [&](TUser& u) { u.Click("b_MoverContainer"); });
  EXPECT_EQ(InvoiceDe(80), "70");
  // CNT-80 and CNT-81: a move never adds a container.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.CONTAINER"), "2");
}

TEST_F(MoverCopiarContainer, CopiasComItensSobADestino) {
  // Released and invoiced: the copies are new containers, neither released nor invoiced.
  Sql("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA) VALUES (900, 1);\n"
      "UPDATE KORVA_VEN.CONTAINER SET SEQUENCIAL_PEDIDO = 900, SITUACAO = 'F', LACRE = 'L-80' "
      "WHERE ID_CONTAINER = 80;\n"
      "UPDATE KORVA_VEN.CONTAINER_PRODUTO SET SEQUENCIAL_PEDIDO = 900 WHERE ID_CONTAINER = 80");
  // The cases build on each other, so their order matters. With 35 per copy, INV-71 gets 3 x 35 =
  // 105; INV-70 has its own 35 plus one copy, 70; then "2x" counts as 2, and INV-71 reaches 105 +
  // 70 = 175 with five copies.
  struct Caso {
    const char* numero;
    const char* quantidade;  // as typed
    int invoice;
    const char* total;   // the target's total in the grid
    const char* copias;  // the copies under the target so far: count|keys|sales order|situation|seal
  } casos[] = {
      {"INV-71", "3", 71, "105", "3|3|0|-|L-80"},
      {"INV-70", "1", 70, "70", "1|1|0|-|L-80"},    // into its own invoice
      {"INV-71", "2x", 71, "175", "5|5|0|-|L-80"},  // the spin edit takes digits only
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.numero) + " " + c.quantidade);
    ScriptedUser().Answer("Cópia efetuada com sucesso !", mrOk);
    Dialogo(kCopiar, c.numero, c.quantidade);
    NoContainer(80, [&](TUser& u) {
      u.Click("b_CopiarContainer");
      EXPECT_EQ(F_OrdemVendaExportacaoDetalheCopiarContainer->ModalResult(), mrOk);
      // The invoices on the target, its total recomputed.
      EXPECT_EQ(detalhe->invoices.Q_Invoice->FieldByName("ID_INVOICE")->AsInteger(), c.invoice);
      EXPECT_EQ(Total(c.invoice), c.total);
    });
    // Copies keep the container number, so they are found by it, leaving out key 80 itself. MAX
    // with NVL gives 0 and '-' only if not one copy carries a sales order or a situation, while
    // the seal is expected to be copied. Over the three cases there are 3 + 1 + 2 = 6 copies,
    // hence the 12 items and the quantity of 6 x 15 = 90 checked after the loop.
    EXPECT_EQ(Valor("SELECT COUNT(*) || '|' || COUNT(DISTINCT ID_CONTAINER) || '|' || "
                    "NVL(MAX(SEQUENCIAL_PEDIDO), 0) || '|' || NVL(MAX(SITUACAO), '-') || '|' || MIN(LACRE) "
                    "FROM KORVA_VEN.CONTAINER WHERE NUMERO_CONTAINER = 'CNT-80' AND ID_CONTAINER <> 80 "
                    "AND ID_INVOICE = " +
                    std::to_string(c.invoice)),
              c.copias);
  }
  // Every copy has both items, new keys, no sales order; the original keeps its own.
  EXPECT_EQ(
      Valor(
          "SELECT COUNT(*) || '|' || COUNT(DISTINCT ID_CONTAINER_PRODUTO) || '|' || SUM(QUANTIDADE) || "
          "'|' || NVL(MAX(SEQUENCIAL_PEDIDO), 0) FROM KORVA_VEN.CONTAINER_PRODUTO WHERE ID_CONTAINER <> 80"),
      "12|12|90|0");
  // The join gives one row per item of container 80, so 2 shows that its items are all still
  // there, with sales order 900 and situation F untouched.
  EXPECT_EQ(
      Valor("SELECT COUNT(*) || '|' || MAX(P.SEQUENCIAL_PEDIDO) || '|' || MAX(C.SITUACAO) FROM "
            "KORVA_VEN.CONTAINER_PRODUTO P, KORVA_VEN.CONTAINER C WHERE C.ID_CONTAINER = P.ID_CONTAINER "
            "AND C.ID_CONTAINER = 80"),
      "2|900|F");
  EXPECT_TRUE(erros.empty()) << ::testing::PrintToString(erros);
}

TEST_F(MoverCopiarContainer, CopiaRecusadaChegaAJanelaDeErroECancelaNaoMudaNada) {
  ScriptedUser().Answer("Invoice inválida !", mrOk);
  // Two different refusals in one showing: INV-EMP2 is turned down by the dialog with a message
  // box, while INV-71 is a good target and gets as far as the package, whose error goes to the
  // error window.
  ScriptedUser().OnShowModal(kCopiar, [&](TUser& d) {
    d.Type("edInvoice", "INV-EMP2");
    d.Type("AdrockQuantidade", "4");
    d.Click("SpeedButton2");
    // The container is deleted by another user meanwhile: the package refuses.
    Sql("DELETE FROM KORVA_VEN.CONTAINER_PRODUTO WHERE ID_CONTAINER = 80;\n"
        "DELETE FROM KORVA_VEN.CONTAINER WHERE ID_CONTAINER = 80");
    d.Type("edInvoice", "INV-71");
    d.Click("SpeedButton2");
    // One error and not two: the refused invoice number raised a message box only. The check runs
    // inside the script, so the error window has come and gone while the copy dialog is still open
    // for the cancel.
    EXPECT_EQ(erros.size(), 1u);
    d.Click("SpeedButton1");
  });
  // Shown again: the number cleared, the count back to 1; cancelled.
  ScriptedUser().OnShowModal(kCopiar, [&](TUser& d) {
    // INV-71 and 4 were left in the fields at the first cancel, so these values prove that they
    // are reset for the new showing.
    EXPECT_EQ(d.Value("edInvoice"), "");
    EXPECT_EQ(d.Value("AdrockQuantidade"), "1");
    d.Type("edInvoice", "INV-71");
    d.CloseBox();
  });
  NoContainer(80, [&](TUser& u) {
    u.Click("b_CopiarContainer");
    EXPECT_EQ(F_OrdemVendaExportacaoDetalheCopiarContainer->ModalResult(), mrCancel);
    u.Click("b_CopiarContainer");
  });
  // ASSERT, because the next lines read erros[0].
  ASSERT_EQ(erros.size(), 1u);
  EXPECT_NE(erros[0].find("ORA-20001"), std::string::npos) << erros[0];
  EXPECT_NE(erros[0].find("Container não encontrado."), std::string::npos) << erros[0];
  // Only CNT-81 is left: CNT-80 was deleted by the script, and neither the failed copy nor the
  // cancelled one added a container. CNT-81 has no items, hence the zero below.
  EXPECT_EQ(Valor("SELECT WM_CONCAT(ID_CONTAINER) FROM KORVA_VEN.CONTAINER"), "81");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.CONTAINER_PRODUTO"), "0");
}

TEST_F(MoverCopiarContainer, SemContainerAmbosRecusam) {
  for (const char* janela : {kMover, kCopiar}) {
    SCOPED_TRACE(janela);
    ScriptedUser().Answer("Nenhum container selecionado !", mrOk);
    // INV-505 is a valid invoice of the open order, so the missing container is the only ground
    // for refusal.
    Dialogo(janela, "INV-505", "", [](TUser& d) { d.Click("SpeedButton1"); });
    NoContainer(
        0,
        [&](TUser& u) {
          // Compares pointers, which works because janela takes its values from the two constants
          // themselves.
          u.Click(janela == kMover ? "b_MoverContainer" : "b_CopiarContainer");
          // The refusal must come before the dataset is put into edit or insert, or the order's
          // save would find a pending record.
          EXPECT_EQ(detalhe->invoices.Q_Container->State(), dsBrowse);
        },
        505);
  }
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.CONTAINER"), "2");
  EXPECT_TRUE(erros.empty()) << ::testing::PrintToString(erros);
}

TEST_F(MoverCopiarContainer, AtalhosSoComOBotaoHabilitado) {
  // One script for each dialog, used up by the first Ctrl+M and Ctrl+O. The same keys with the
  // buttons disabled must therefore open nothing.
  ScriptedUser().OnShowModal(kMover, [](TUser& d) { d.Click("SpeedButton1"); });
  ScriptedUser().OnShowModal(kCopiar, [](TUser& d) { d.Click("SpeedButton1"); });
  NoContainer(80, [&](TUser& u) {
    EXPECT_EQ(detalhe->moverCopiar.MoverContainer1->Caption(), "Mover Container");
    EXPECT_EQ(detalhe->moverCopiar.CopiarContainer1->Caption(), "Copiar Container");
    EXPECT_EQ(detalhe->moverCopiar.b_MoverContainer->Hint, "Mover container para outra invoice");
    EXPECT_EQ(detalhe->moverCopiar.b_CopiarContainer->Hint, "Copiar container");
    u.Press("Ctrl+M");
    u.Press("Ctrl+O");
    u.Do([&] {
      detalhe->moverCopiar.b_MoverContainer->SetEnabled(false);
      detalhe->moverCopiar.b_CopiarContainer->SetEnabled(false);
    });
    u.Press("Ctrl+M");  // no dialog: a second showing would have no script
    u.Press("Ctrl+O");
    u.Do([&] {
      detalhe->moverCopiar.b_MoverContainer->SetEnabled(true);
      detalhe->moverCopiar.b_CopiarContainer->SetEnabled(true);
    });
  });
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.CONTAINER"), "2");
}

// The suite's copy refuses what it cannot copy and then writes nothing.
TEST(PacoteContainerCopiar, RecusasSemNadaEscrito) {
  // The package is called directly, without any window, on a small database of its own. Here only
  // container 80 and invoice 70 exist, so 81 and 71 stand for missing keys, unlike in the rows
  // above.
  suite::db::TempDatabase db(R"(
INSERT INTO KORVA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, CODIGO_EMPRESA) VALUES (500, 1);
INSERT INTO KORVA_VEN.INVOICE (ID_INVOICE, NUMERO_INVOICE, ID_ORDEM_VENDA) VALUES (70, 'INV-70', 500);
INSERT INTO KORVA_VEN.CONTAINER (ID_CONTAINER, ID_INVOICE) VALUES (80, 70);
INSERT INTO KORVA_VEN.CONTAINER_PRODUTO (ID_CONTAINER_PRODUTO, ID_CONTAINER) VALUES (901, 80);
)");
  struct Caso {
    // Each case spoils one argument of the valid call (80, 70, 1), so the text expected can come
    // from that argument alone. Null is refused with the same text as a missing container or a
    // count of zero.
    Variant container, destino, quantidade;
    const char* texto;
  } casos[] = {
      {Variant(81), Variant(70), Variant(1), "Container não encontrado."},
      {Variant::Null(), Variant(70), Variant(1), "Container não encontrado."},
      {Variant(80), Variant(71), Variant(1), "Invoice de destino não encontrada."},
      {Variant(80), Variant(70), Variant(0), "Quantidade de cópias inválida."},
      {Variant(80), Variant(70), Variant::Null(), "Quantidade de cópias inválida."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    auto st = db.Sess().Prepare("BEGIN korva_ven.pkg_container.copiar(:c, :i, :q); END;");
    st->Bind("c", c.container);
    st->Bind("i", c.destino);
    st->Bind("q", c.quantidade);
    try {
      st->Execute();
      // Reached only if the call raised nothing; the failure is recorded and the remaining cases
      // still run.
      ADD_FAILURE() << "copied";
    } catch (const sql::OracleError& e) {
      // The code is held as a positive number without the ORA- prefix, and the text is compared
      // whole, so here it must be the bare message.
      EXPECT_EQ(e.Code, 20001);
      EXPECT_EQ(e.Text, c.texto);
    }
  }
  // Read after all the refusals: the one container and its one item are still alone, so no refused
  // call left a partial copy behind.
  EXPECT_EQ(db.FirstValue("SELECT COUNT(*) FROM KORVA_VEN.CONTAINER"), "1");
  EXPECT_EQ(db.FirstValue("SELECT COUNT(*) FROM KORVA_VEN.CONTAINER_PRODUTO"), "1");
}

}  // namespace
