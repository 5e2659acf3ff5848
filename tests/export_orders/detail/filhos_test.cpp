// The child rows of an order written by the detail window's save: each table inserted,
// changed and deleted through the window's own query, and a save refused at a child row.
#include <map>

#include "detalhe_fixture.h"
#include "export_orders/detalhe/OrdemVendaDetalheContraMarca.h"
#include "export_orders/detalhe/OrdemVendaDetalheDescontos.h"
#include "export_orders/detalhe/OrdemVendaDetalheDocumentos.h"
#include "export_orders/detalhe/OrdemVendaDetalheInvoices.h"
#include "framework/U_DataModule_Library.h"
#include "framework/U_Erro.h"
#include "framework/U_GlobaisBiblioteca.h"

namespace {

// Checks that rows entered through the detail window's queries reach the right table with the
// right key and parent link, and that a refused save leaves nothing behind. One test walks a list
// of cases, taking each through insert, change and delete, with the window opened and saved anew
// for each step and the database read in between. The others cover date handling, the integration
// queue, which is applied directly without the order's save, and a save that fails at a child row.
// A tab has to be selected before the query it loads is used.
struct Filho {
  const char* consulta;
  const char* aba;  // the tab that loads the query; empty when the show opens it
  const char* tabela;
  const char* chave;  // filled from the sequence (empty: the row's own key is typed)
  const char* pai;    // the parent link and its expected value
  const char* valorPai;
  // Must hold an entry for coluna, because the test reads it back with at(), which throws when the
  // key is missing. Being a map, it sets the columns in alphabetical order, not in the order
  // written in the list.
  std::map<std::string, Variant> valores;
  std::string coluna;
  Variant alterado;
  bool imediato = false;  // written when the row is posted, not by the order's save
};

// Entries that leave out the last member get imediato = false. Q_Invoice and Q_Container are among
// them although they too are written at once; the test knows those two by name.
std::vector<Filho> Filhos() {
  return {
      {"Q_Produto",
       "TabProdutos",
       "KORVA_VEN.ORDEM_VENDA_ITEM",
       "ID_ORDEM_VENDA_ITEM",
       "ID_ORDEM_VENDA",
       "500",
       {{"CODIGO_PRODUTO", Variant("P-1")}, {"QUANTIDADE", Variant(25)}, {"NOME", Variant("Picanha")}},
       "NOME",
       Variant("Picanha fatiada"),
       true},
      {"Q_Anexos",
       "TabProdutos",
       "KORVA_VEN.ORDEM_VENDA_ANEXO",
       "ID_ORDEM_VENDA_ANEXO",
       "ID_ORDEM_VENDA",
       "500",
       {{"DESCRICAO", Variant("Foto")}, {"NOME_ARQUIVO", Variant("foto.jpg")}},
       "DESCRICAO",
       Variant("Foto 2"),
       true},
      {"Q_ContraMarca",
       "",
       "KORVA_VEN.ORDEM_VENDA_CONTRA_MARCA",
       "ID_ORDEM_VENDA_CONTRA_MARCA",
       "ID_ORDEM_VENDA",
       "500",
       {{"CONTRA_MARCA", Variant("CM-1")}, {"QUANTIDADE_MAXIMA_VOLUME", Variant(100)}},
       "CONTRA_MARCA",
       Variant("CM-2")},
      {"Q_OrdemCompra",
       "",
       "KORVA_MAT.ORDEM_COMPRA",
       "",
       "ID_ORDEM_VENDA",
       "500",
       {{"ANO_ORDEM_COMPRA", Variant(2026)},
        {"NUMERO_ORDEM_COMPRA", Variant(77)},
        {"OBSERVACAO", Variant("OC")},
        {"ENVIADA", Variant(1)},
        {"DIRETA", Variant(1)}},  // the tab lists the direct purchase orders
       "OBSERVACAO",
       Variant("OC alterada")},
      {"Q_Invoice",
       "TabInvoices",
       "KORVA_VEN.INVOICE",
       "ID_INVOICE",
       "ID_ORDEM_VENDA",
       "500",
       {{"NUMERO_INVOICE", Variant("INV-N")}},
       "NUMERO_INVOICE",
       Variant("INV-M")},
      {"Q_Container",
       "TabInvoices",
       "KORVA_VEN.CONTAINER",
       "ID_CONTAINER",
       "ID_INVOICE",
       "70",
       // a negotiated exchange carries its date and rate (the container's save rule)
       {{"NUMERO_CONTAINER", Variant("CNT-N")},
        {"CAMBIO", Variant("N")},
        {"DATA_TAXA_CAMBIO", Variant::FromDate(TDateTime(46000))},
        {"VALOR_TAXA_CAMBIO", Variant(5.25)}},
       "NUMERO_CONTAINER",
       Variant("CNT-M")},
      {"Q_ContainerProduto",
       "TabInvoices",
       "KORVA_VEN.CONTAINER_PRODUTO",
       "ID_CONTAINER_PRODUTO",
       "ID_CONTAINER",
       "80",
       {{"CODIGO_EMPRESA", Variant(1)}, {"SEQUENCIAL_PRODUTO", Variant(11)}, {"QUANTIDADE", Variant(5)}},
       "QUANTIDADE",
       Variant(6)},
      {"Q_Desconto",
       "TabFinanceiro",
       "KORVA_VEN.ORDEM_VENDA_DESCONTO",
       "ID_ORDEM_VENDA_DESCONTO",
       "ID_ORDEM_VENDA",
       "500",
       {{"VALOR", Variant(10)},
        {"MOTIVO", Variant("Avaria")},
        {"NUMERO_INVOICE", Variant("INV-70")},
        {"NUMERO_TITULO", Variant("T-300")}},
       "MOTIVO",
       Variant("Atraso"),
       true},
      {"Q_OrdemVendaDocumento",
       "TabDocumento",
       "KORVA_VEN.ORDEM_VENDA_DOCUMENTO",
       "ID_ORDEM_VENDA_DOCUMENTO",
       "ID_ORDEM_VENDA",
       "500",
       {{"ID_MODELO_DOCUMENTO", Variant(3)}},
       "ID_MODELO_DOCUMENTO",
       Variant(4),
       true},
      {"qryDocsAnexos",
       "TabDocsAnexos",
       "KORVA_VEN.ORDEM_VENDA_DOCUMENTO_ANEXO",
       "ID_ORDEM_VENDA_DOCUMENTO_ANEXO",
       "ID_ORDEM_VENDA",
       "500",
       {{"OBSERVACAO", Variant("Certificado")}, {"NOME_ARQUIVO", Variant("c.pdf")}},
       "OBSERVACAO",
       Variant("Certificado novo")},
  };
}

// A receivable title of the fixture's invoice INV-70, through the sales order of its container.
const char* const kTituloDaInvoice =
    "INSERT INTO KORVA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO) VALUES (300, 'T-300');\n"
    "INSERT INTO KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_PEDIDO) "
    "VALUES (300, 900);";

class FilhosDaOrdem : public DetalheOrdem {
 protected:
  // The cast is unchecked, so the name in the case must belong to a TQuery owned by the detail
  // window.
  TQuery* Consulta(const char* nome) { return static_cast<TQuery*>(FindOwnedComponent(detalhe, nome)); }
  // Opens order 500, loads the tab, acts on the query and saves.
  void Grava(const Filho& f, const std::function<void(TQuery*)>& acao) {
    Altera(500, [&](TUser& u) {
      if (*f.aba != '\0') u.SelectPage("PageControl1", f.aba);
      u.Do([&] { acao(Consulta(f.consulta)); });
      u.Click("B_Grava");
      // mrNone means the window is still open, as after a refused save; another result shows that
      // B_Grava ended the showing.
      EXPECT_NE(u.Form()->ModalResult(), mrNone) << "saved and closed";
    });
  }
};

// Key and parent link are left to the window: apart from the purchase order's own number, the test
// sets neither, yet it looks the row up by both. Each case deletes its row before the next begins.
TEST_F(FilhosDaOrdem, CadaTabelaInseridaAlteradaEExcluidaPelaJanela) {
  // Registered for every showing, since the loop saves three times for each case. An error becomes
  // a test failure carrying its technical message, and closing the window lets the run go on to
  // the next step.
  ScriptedUser().OnEveryShowModal("TF_Erro", [&](TUser& e) {
    ADD_FAILURE() << F_Erro->MensagemTecnica();
    e.Click("SpeedButton1");
  });
  ScriptedUser().AutoAcceptOk = true;  // the order's production distribution notice
  // The order window lists the items of a released container (one with a sales order).
  Sql("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (11, 'P-1', "
      "'Picanha');\n"
      "INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA) VALUES (900, 1);\n"
      "UPDATE KORVA_VEN.CONTAINER SET SEQUENCIAL_PEDIDO = 900 WHERE ID_CONTAINER = 80;\n" +
      std::string(kTituloDaInvoice));
  AbreLista();
  for (const Filho& f : Filhos()) {
    SCOPED_TRACE(f.consulta);
    // With a sequence key the row is looked up as 1, the first value of a fresh sequence. An empty
    // chave falls back to the typed number, so Q_OrdemCompra is found by NUMERO_ORDEM_COMPRA = 77
    // AND ID_ORDEM_VENDA = 500.
    const std::string chave = *f.chave != '\0' ? f.chave : "NUMERO_ORDEM_COMPRA";
    const std::string valorChave = *f.chave != '\0' ? "1" : "77";
    // The new row by its key and its parent link.
    const std::string onde = std::string(" FROM ") + f.tabela + " WHERE " + chave + " = " + valorChave +
                             " AND " + f.pai + " = " + f.valorPai;
    Grava(f, [&](TQuery* q) {
      q->Insert();
      for (auto& [c, v] : f.valores) q->FieldByName(c)->SetValue(v);
      q->Post();
      // Invoices and containers are written at once; the others by the order's save.
      const std::string c = f.consulta;
      // After Post, Q_ContraMarca must still be pending, as it waits for the order's save, while
      // Q_Produto (by imediato) and Q_Invoice (by name) must have nothing left in the cache.
      EXPECT_EQ(q->UpdatesPending(), !f.imediato && c != "Q_Invoice" && c != "Q_Container");
    });
    // The key from the sequence, the parent link from the master, the columns.
    EXPECT_EQ(Valor("SELECT " + chave + " || '|' || " + f.coluna + onde),
              valorChave + "|" + VarToStr(f.valores.at(f.coluna)));
    // The query may be closed once the window has been left, so UpdatesPending is asked only of an
    // open one; a closed query passes.
    EXPECT_FALSE(Consulta(f.consulta)->Active() && Consulta(f.consulta)->UpdatesPending());
    Grava(f, [&](TQuery* q) {
      ASSERT_TRUE(q->Locate(chave, Variant(*f.chave != '\0' ? 1 : 77)));
      q->Edit();
      q->FieldByName(f.coluna)->SetValue(f.alterado);
      q->Post();
    });
    EXPECT_EQ(Valor("SELECT " + f.coluna + onde), VarToStr(f.alterado));
    Grava(f, [&](TQuery* q) {
      ASSERT_TRUE(q->Locate(chave, Variant(*f.chave != '\0' ? 1 : 77)));
      q->Delete();
    });
    EXPECT_EQ(Valor("SELECT COUNT(*)" + onde), "0");
  }
}

// DATA_TAXA_CAMBIO goes in with a time of day and must be stored at midnight on insert and on
// change alike. The container's dates are written by the insert only, so later values set by a
// change must not reach the table.
TEST_F(FilhosDaOrdem, DescontoGuardaADataDoCambioSemHoraEContainerSuasDatasDaInclusao) {
  ScriptedUser().AutoAcceptOk = true;
  Sql("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA) VALUES (900, 1);\n"
      "UPDATE KORVA_VEN.CONTAINER SET SEQUENCIAL_PEDIDO = 900 WHERE ID_CONTAINER = 80;\n" +
      std::string(kTituloDaInvoice));
  AbreLista();
  Altera(500, [&](TUser& u) {
    // Each tab loads its own query: TabInvoices the container's, TabFinanceiro the discount's.
    // Both have to be open before the step below uses them together.
    u.SelectPage("PageControl1", "TabInvoices");
    u.SelectPage("PageControl1", "TabFinanceiro");
    u.Do([&] {
      detalhe->descontos.Q_Desconto->Insert();
      detalhe->descontos.Q_Desconto->FieldByName("VALOR")->SetAsFloat(5);
      detalhe->descontos.Q_Desconto->FieldByName("NUMERO_INVOICE")->SetAsString("INV-70");
      detalhe->descontos.Q_Desconto->FieldByName("NUMERO_TITULO")->SetAsString("T-300");
      detalhe->descontos.Q_Desconto->FieldByName("DATA_TAXA_CAMBIO")
          ->SetAsDateTime(StrToDateTime("03/03/2026 15:45:10"));
      detalhe->descontos.Q_Desconto->Post();
      detalhe->invoices.Q_Container->Insert();
      detalhe->invoices.Q_Container->FieldByName("NUMERO_CONTAINER")->SetAsString("CNT-D");
      for (const char* c : {"DATA_ABATE", "DATA_PRODUCAO", "DATA_VALIDADE", "DATA_ABATE_FINAL",
                            "DATA_PRODUCAO_FINAL", "DATA_VALIDADE_FINAL"})
        detalhe->invoices.Q_Container->FieldByName(c)->SetAsDateTime(StrToDateTime("01/02/2026"));
      detalhe->invoices.Q_Container->Post();
    });
    u.Click("B_Grava");
  });
  EXPECT_EQ(
      Valor("SELECT TO_CHAR(DATA_TAXA_CAMBIO, 'DD/MM/YYYY HH24:MI:SS') FROM KORVA_VEN.ORDEM_VENDA_DESCONTO"),
      "03/03/2026 00:00:00");
  Altera(500, [&](TUser& u) {
    u.SelectPage("PageControl1", "TabInvoices");
    u.SelectPage("PageControl1", "TabFinanceiro");
    u.Do([&] {
      ASSERT_TRUE(detalhe->descontos.Q_Desconto->Locate("ID_ORDEM_VENDA_DESCONTO", Variant(1)));
      detalhe->descontos.Q_Desconto->Edit();
      detalhe->descontos.Q_Desconto->FieldByName("DATA_TAXA_CAMBIO")
          ->SetAsDateTime(StrToDateTime("04/03/2026 08:00:00"));
      detalhe->descontos.Q_Desconto->Post();
      ASSERT_TRUE(detalhe->invoices.Q_Container->Locate("NUMERO_CONTAINER", Variant("CNT-D")));
      detalhe->invoices.Q_Container->Edit();
      detalhe->invoices.Q_Container->FieldByName("LACRE")->SetAsString("L-7");
      // The same six columns now get 09/09/2026. LACRE is changed along with them to prove that
      // the update itself was written, so the old dates read back below are not just the result of
      // a save that did nothing.
      for (const char* c : {"DATA_ABATE", "DATA_PRODUCAO", "DATA_VALIDADE", "DATA_ABATE_FINAL",
                            "DATA_PRODUCAO_FINAL", "DATA_VALIDADE_FINAL"})
        detalhe->invoices.Q_Container->FieldByName(c)->SetAsDateTime(StrToDateTime("09/09/2026"));
      detalhe->invoices.Q_Container->Post();
    });
    u.Click("B_Grava");
  });
  EXPECT_EQ(
      Valor("SELECT TO_CHAR(DATA_TAXA_CAMBIO, 'DD/MM/YYYY HH24:MI:SS') FROM KORVA_VEN.ORDEM_VENDA_DESCONTO"),
      "04/03/2026 00:00:00");
  EXPECT_EQ(
      Valor("SELECT LACRE || '|' || TO_CHAR(DATA_ABATE, 'DD/MM/YYYY') || '|' || "
            "TO_CHAR(DATA_VALIDADE_FINAL, 'DD/MM/YYYY') FROM KORVA_VEN.CONTAINER WHERE NUMERO_CONTAINER = "
            "'CNT-D'"),
      "L-7|01/02/2026|01/02/2026");
}

// Runs the three kinds of change through the same query and reads the table after each. The change
// step is expected to have no effect in the database even though the query accepts it.
TEST_F(FilhosDaOrdem, FilaDeIntegracaoIncluiEExcluiMasNuncaAltera) {
  // The queue writes its own rows at once (not with the order's save): its query's cache
  // applied as that road does, with the codes in the columns that show decoded texts.
  AbreLista();
  TQuery* q = nullptr;
  Altera(500, [&](TUser& u) {
    q = detalhe->Q_Integracao_DARA;
    u.Do([&] {
      q->Insert();
      q->FieldByName("TABELA")->SetAsString("ORDEM_VENDA");
      q->FieldByName("TIPO_TRANSACAO")->SetAsString("I");
      q->FieldByName("STATUS_INTEGRACAO")->SetAsString("P");
      q->FieldByName("CODIGO_EMPRESA")->SetAsInteger(1);
      q->FieldByName("USUARIO")->SetAsString("ANA");
      // Post only puts the row in the query's cache; ApplyUpdates sends it to the database and
      // CommitUpdates then empties the cache, so the three go in this order in each step.
      q->Post();
      q->ApplyUpdates();
      q->CommitUpdates();
    });
    EXPECT_EQ(
        Valor("SELECT ID_INTEGRACAO_DARA || '|' || CHAVE || '|' || TIPO_TRANSACAO || STATUS_INTEGRACAO || "
              "'|' || USUARIO FROM KORVA_VEN.INTEGRACAO_DARA"),
        "1|500|IP|ANA");
    u.Do([&] {
      q->Edit();
      q->FieldByName("USUARIO")->SetAsString("BIA");
      q->Post();
      q->ApplyUpdates();
      q->CommitUpdates();
    });
    EXPECT_EQ(Valor("SELECT USUARIO FROM KORVA_VEN.INTEGRACAO_DARA"), "ANA")
        << "the modify statement is empty";
    u.Do([&] {
      q->Delete();
      q->ApplyUpdates();
      q->CommitUpdates();
    });
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.INTEGRACAO_DARA"), "0");
    u.Click("B_Sair");
  });
}

// The failure is placed at the document's insert so that the writes before it have something to
// undo: the order's new description and the counter-mark CM-9.
TEST_F(FilhosDaOrdem, FalhaNumFilhoDesfazAGravacaoEMantemAsLinhasPendentes) {
  // The attached-document key the sequence gives first is taken: the document's insert is
  // refused after the order row and the counter-mark (written before it) went to the database.
  Sql("INSERT INTO KORVA_VEN.ORDEM_VENDA_DOCUMENTO_ANEXO (ID_ORDEM_VENDA_DOCUMENTO_ANEXO, ID_ORDEM_VENDA, "
      "NOME_ARQUIVO) VALUES (1, 504, 'outra.pdf');");
  std::string erro;
  ScriptedUser().OnShowModal("TF_Erro", [&](TUser& e) {
    erro = F_Erro->MensagemTecnica();
    e.Click("SpeedButton1");
  });
  ScriptedUser().AutoAcceptOk = true;
  AbreLista();
  Altera(500, [&](TUser& u) {
    u.Type("DBEdit1", "Com item novo");
    u.SelectPage("PageControl1", "TabDocsAnexos");
    u.Do([&] {
      detalhe->contraMarca.Q_ContraMarca->Insert();
      detalhe->contraMarca.Q_ContraMarca->FieldByName("CONTRA_MARCA")->SetAsString("CM-9");
      detalhe->contraMarca.Q_ContraMarca->Post();
      detalhe->documentos.qryDocsAnexos->Insert();
      detalhe->documentos.qryDocsAnexos->FieldByName("NOME_ARQUIVO")->SetAsString("laudo.pdf");
      detalhe->documentos.qryDocsAnexos->Post();
    });
    u.Click("B_Grava");
    EXPECT_EQ(u.Form()->ModalResult(), mrNone) << "a failed save keeps the window open";
    // ORA-00001 is Oracle's unique constraint violation, here on the document key 1 taken by
    // outra.pdf, so the save failed for the intended reason.
    EXPECT_NE(erro.find("ORA-00001"), std::string::npos) << erro;
    // Nothing written, master included; every row still pending.
    EXPECT_EQ(Valor("SELECT DESCRICAO FROM KORVA_VEN.ORDEM_VENDA WHERE ID_ORDEM_VENDA = 500"), "Direta");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.ORDEM_VENDA_CONTRA_MARCA WHERE ID_ORDEM_VENDA = 500"),
              "0");
    // An open transaction would keep the half-written rows and their locks, so the save must have
    // ended it before handing control back to the window.
    EXPECT_FALSE(DataModule_Library->Database1->InTransaction());
    // The caches have to survive the rollback, since the second save writes from them. Had they
    // been emptied before the commit, the retry would find nothing to send.
    EXPECT_TRUE(detalhe->contraMarca.Q_ContraMarca->UpdatesPending());
    EXPECT_TRUE(detalhe->documentos.qryDocsAnexos->UpdatesPending());
    EXPECT_EQ(lista->MainTable->State(), dsEdit);
    // The cause removed, the same save writes everything once.
    Sql("DELETE FROM KORVA_VEN.ORDEM_VENDA_DOCUMENTO_ANEXO WHERE ID_ORDEM_VENDA_DOCUMENTO_ANEXO = 1");
    u.Click("B_Grava");
    EXPECT_NE(u.Form()->ModalResult(), mrNone);
  });
  EXPECT_EQ(Valor("SELECT DESCRICAO FROM KORVA_VEN.ORDEM_VENDA WHERE ID_ORDEM_VENDA = 500"), "Com item novo");
  // The count shows that the retry did not double the row. The key is still 1: Oracle does not
  // take sequence numbers back on a rollback, so a key drawn again for the retry would be higher.
  EXPECT_EQ(
      Valor("SELECT COUNT(*) || '|' || MAX(ID_ORDEM_VENDA_CONTRA_MARCA) || '|' || MAX(CONTRA_MARCA) FROM "
            "KORVA_VEN.ORDEM_VENDA_CONTRA_MARCA WHERE ID_ORDEM_VENDA = 500"),
      "1|1|CM-9");
  EXPECT_EQ(
      Valor("SELECT NOME_ARQUIVO FROM KORVA_VEN.ORDEM_VENDA_DOCUMENTO_ANEXO WHERE ID_ORDEM_VENDA = 500"),
      "laudo.pdf");
}

}  // namespace
