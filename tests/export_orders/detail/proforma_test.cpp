// The proforma link of an order of the branch (company 2 works with proformas and
// distributes its production): the eight checks, the copy, the production companies, the
// lock, unlinking, the production-plan refusal and the lookup.
#include "detalhe_fixture.h"
#include "export_orders/detalhe/OrdemVendaDetalheItens.h"
#include "export_orders/detalhe/OrdemVendaDetalheVenda.h"
#include "framework/U_Erro.h"
#include "framework/U_GlobaisBiblioteca.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/core/sysutils.h"

namespace {

// PF-10 has a value for each field that the copy fills, and releases companies 1 and 2. PF-11 is a
// second valid proforma, with another currency and only company 2, used as the one already linked
// or already taken. Port 6 lies in country 30, not in the proforma's country 20, so it serves the
// test of a refused port.
const char* const kCadastros = R"(
INSERT INTO KORVA_FIS.PAIS (ID_PAIS, CODIGO_PAIS, DESCRICAO) VALUES (30, 249, 'Chile');
INSERT INTO KORVA_VEN.PORTO (SEQUENCIAL_PORTO, DESCRICAO, ID_PAIS, MODO_TRANSPORTE) VALUES (5, 'Xangai', 20, 'M');
INSERT INTO KORVA_VEN.PORTO (SEQUENCIAL_PORTO, DESCRICAO, ID_PAIS, MODO_TRANSPORTE) VALUES (6, 'Valparaíso', 30, 'M');
INSERT INTO KORVA_VEN.INCOTERMS (ID_INCOTERMS, CODIGO_INCOTERMS, DESCRICAO) VALUES (4, 'FOB', 'Free on board');
INSERT INTO KORVA_VEN.FORMA_PAGAMENTO_EXPORTACAO (ID_FORMA_PAGAMENTO_EXPORTACAO, CODIGO_FORMA_PAGAMENTO, DESCRICAO, TODAS_EMPRESAS, PERCENTUAL_ADIANTAMENTO) VALUES (1, 'AV', 'Antecipado', NULL, 30);
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO_FATURAMENTO) VALUES (900, 'P900', 'Picanha');
INSERT INTO KORVA_VEN.PROFORMA (ID_PROFORMA, CODIGO_EMPRESA, NUMERO_PROFORMA, CODIGO_IMPORTADOR, IMPORTADOR, CODIGO_MOEDA, PAIS_DESTINO, PORTO_DESTINO, ID_FORMA_PAGAMENTO_EXPORTACAO, ID_INCOTERMS, PRE_PAGAMENTO, SITUACAO, SITUACAO_APROVACAO, REGULARIZADO)
  VALUES (10, 2, 'PF-10', 100, 'Importadora da Proforma', 2, 20, 5, 1, 4, 'F', 'V', 'A', 'S');
INSERT INTO KORVA_VEN.PROFORMA (ID_PROFORMA, CODIGO_EMPRESA, NUMERO_PROFORMA, CODIGO_IMPORTADOR, IMPORTADOR, CODIGO_MOEDA, PAIS_DESTINO, PORTO_DESTINO, SITUACAO, SITUACAO_APROVACAO, REGULARIZADO)
  VALUES (11, 2, 'PF-11', 100, 'Outra', 1, 20, 5, 'V', 'A', 'S');
INSERT INTO KORVA_VEN.PROFORMA_ITEM (ID_PROFORMA_ITEM, ID_PROFORMA, SEQUENCIAL_PRODUTO, PESO_LIQUIDO, VALOR) VALUES (1, 10, 900, 1, 5000);
INSERT INTO KORVA_VEN.PROFORMA_ITEM (ID_PROFORMA_ITEM, ID_PROFORMA, SEQUENCIAL_PRODUTO, PESO_LIQUIDO, VALOR) VALUES (3, 11, 900, 1, 5000);
INSERT INTO KORVA_VEN.PROFORMA_LINHA_PRODUCAO (ID_PROFORMA_LINHA_PRODUCAO, ID_PROFORMA, CODIGO_EMPRESA) VALUES (1, 10, 1);
INSERT INTO KORVA_VEN.PROFORMA_LINHA_PRODUCAO (ID_PROFORMA_LINHA_PRODUCAO, ID_PROFORMA, CODIGO_EMPRESA) VALUES (2, 10, 2);
INSERT INTO KORVA_VEN.PROFORMA_LINHA_PRODUCAO (ID_PROFORMA_LINHA_PRODUCAO, ID_PROFORMA, CODIGO_EMPRESA) VALUES (3, 11, 2);
)";

// One text covers several refusals: a number that does not exist, a proforma held by another
// order, and a situation that the company's settings do not accept.
const char* const kNaoLocalizada =
    "Atenção! Proforma não localizada no Sistema ou relacionada a uma Ordem de Venda! Por favor, verifique!";

class Proforma : public DetalheOrdem {
 protected:
  void SetUp() override {
    DetalheOrdem::SetUp();
    // The lookup window is a global that the lookup test reads directly, so it has to exist before
    // F3 is pressed.
    CreateGlobal(F_PesquisaGlobal5);
    Sql(kCadastros);
    // the fixture's production rows took the sequence's first keys
    for (int i = 0; i < 2; ++i) Valor("SELECT KORVA_VEN.SQ_ORDEM_VENDA_LINHA_PRODUCAO.NEXTVAL FROM DUAL");
    // Any error window fails the test here, as the refusals under test are plain message boxes.
    ScriptedUser().OnEveryShowModal("TF_Erro", [](TUser& e) {
      ADD_FAILURE() << F_Erro->MensagemTecnica();
      e.Click("SpeedButton1");
    });
  }
  // Reads the list's main table, the record that the detail window edits, so values not yet saved
  // are visible. Null is told apart from an empty text.
  std::string Campo(const char* coluna) const {
    TField* f = lista->MainTable->FieldByName(coluna);
    return f->IsNull() ? "<null>" : f->AsString();
  }
  // Leaves without saving. Cancel drops the pending changes and Edit opens the row again, so
  // B_Sair meets a table in edit with nothing altered. Rows already written to other tables, such
  // as the production companies, are not undone by this.
  void Sai(TUser& u) {
    u.Do([&] {
      lista->MainTable->Cancel();
      lista->MainTable->Edit();
    });
    u.Click("B_Sair");
  }
  // Sums up the releases of order 503 in one text. Companies 1 and 2 without a production line
  // give "2:1-2:0". With no rows MIN and MAX are null, which Oracle joins as empty text, giving
  // "0:-:0".
  std::string Producao() {
    // count:first-last:with a production line
    return Valor(
        "SELECT COUNT(*) || ':' || MIN(CODIGO_EMPRESA) || '-' || MAX(CODIGO_EMPRESA) || ':' || "
        "COUNT(ID_LINHA_PRODUCAO) FROM KORVA_VEN.ORDEM_VENDA_LINHA_PRODUCAO WHERE ID_ORDEM_VENDA = 503");
  }
};

TEST_F(Proforma, AsOitoVerificacoesDoNumero) {
  // Returns PF-10 to a state that passes the checks, frees it from all orders and turns workflow
  // and web acceptance off. The items are deleted and one is put back, because a case may have
  // removed the item or added a second without a product.
  const char* const base =
      "UPDATE KORVA_VEN.PROFORMA SET CODIGO_IMPORTADOR = 100, SITUACAO = 'V', SITUACAO_APROVACAO = 'A', "
      "REGULARIZADO = 'S' WHERE ID_PROFORMA = 10;\n"
      "DELETE FROM KORVA_VEN.PROFORMA_ITEM WHERE ID_PROFORMA = 10;\n"
      "INSERT INTO KORVA_VEN.PROFORMA_ITEM (ID_PROFORMA_ITEM, ID_PROFORMA, SEQUENCIAL_PRODUTO) VALUES (1, "
      "10, 900);\n"
      "DELETE FROM KORVA_VEN.ORDEM_VENDA_PROFORMA;\n"
      "UPDATE KORVA_VEN.ORDEM_VENDA SET ID_PROFORMA = NULL;\n"
      "UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET DISTRIBUI_PRODUCAO_ENCOMENDADA = 1, "
      "UTILIZA_WORKFLOW_PROFORMA = 0, UTILIZA_PROCESSO_WEB_PROFORMA = 0 WHERE CODIGO_EMPRESA = 2;";
  // Used with distribution on, where missing companies are refused. The next case deletes them too
  // but turns distribution off, and the link is then accepted.
  const char* const semEmpresas = "DELETE FROM KORVA_VEN.PROFORMA_LINHA_PRODUCAO WHERE ID_PROFORMA = 10;";
  // Each case spoils one thing and often has a twin that must pass. Approval P or R is refused
  // only while workflow is on. The accepted situations depend on web acceptance: with it on, O and
  // V pass and F does not; with it off, F and V pass and O does not.
  struct Caso {
    const char* oque;
    const char* preparo;
    const char* numero;
    const char* aviso;  // "" when linked
  } casos[] = {
      {"inexistente", "", "PF-99", kNaoLocalizada},
      {"de outra ordem", "UPDATE KORVA_VEN.ORDEM_VENDA SET ID_PROFORMA = 10 WHERE ID_ORDEM_VENDA = 500;\n",
       "PF-10", kNaoLocalizada},
      {"de outra ordem (várias proformas)",
       "INSERT INTO KORVA_VEN.ORDEM_VENDA_PROFORMA (ID_ORDEM_VENDA_PROFORMA, ID_ORDEM_VENDA, ID_PROFORMA) "
       "VALUES (1, "
       "500, 10);\n",
       "PF-10", kNaoLocalizada},
      {"sem importador", "UPDATE KORVA_VEN.PROFORMA SET CODIGO_IMPORTADOR = NULL WHERE ID_PROFORMA = 10;\n",
       "PF-10",
       "Atenção! Código do Importador não informado na Proforma! Regularize o Cadastro da Proforma antes de "
       "prosseguir."},
      {"sem itens", "DELETE FROM KORVA_VEN.PROFORMA_ITEM WHERE ID_PROFORMA = 10;\n", "PF-10",
       "Atenção! Não existem Itens Cadastrados na Proforma! Regularize o Cadastro da Proforma antes de "
       "prosseguir."},
      {"item sem produto",
       "INSERT INTO KORVA_VEN.PROFORMA_ITEM (ID_PROFORMA_ITEM, ID_PROFORMA) VALUES (2, 10);\n", "PF-10",
       "Atenção! Existem Itens Cadastrados na Proforma com Código do Produto vazio ! Regularize o Cadastro "
       "da "
       "Proforma antes de prosseguir."},
      {"sem empresas, distribuição ligada", semEmpresas, "PF-10",
       "Atenção! Deve ser informado a(s) empresa(s) produção na aba Produção! Regularize o Cadastro da "
       "Proforma "
       "antes de prosseguir."},
      {"sem empresas, distribuição desligada",
       "DELETE FROM KORVA_VEN.PROFORMA_LINHA_PRODUCAO WHERE ID_PROFORMA = 10;\n"
       "UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET DISTRIBUI_PRODUCAO_ENCOMENDADA = 0 WHERE CODIGO_EMPRESA = "
       "2;\n",
       "PF-10", ""},
      {"aprovação P com workflow",
       "UPDATE KORVA_VEN.PROFORMA SET SITUACAO_APROVACAO = 'P' WHERE ID_PROFORMA = 10;\n"
       "UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET UTILIZA_WORKFLOW_PROFORMA = 1 WHERE CODIGO_EMPRESA = 2;\n",
       "PF-10",
       "A Proforma informada não poderá ser vinculada a essa Ordem de Venda porque não se encontra Aprovada! "
       "Por favor, verifique!"},
      {"aprovação R com workflow",
       "UPDATE KORVA_VEN.PROFORMA SET SITUACAO_APROVACAO = 'R' WHERE ID_PROFORMA = 10;\n"
       "UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET UTILIZA_WORKFLOW_PROFORMA = 1 WHERE CODIGO_EMPRESA = 2;\n",
       "PF-10",
       "A Proforma informada não poderá ser vinculada a essa Ordem de Venda porque não se encontra Aprovada! "
       "Por favor, verifique!"},
      {"aprovação A com workflow",
       "UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET UTILIZA_WORKFLOW_PROFORMA = 1 WHERE CODIGO_EMPRESA = 2;\n",
       "PF-10", ""},
      {"aprovação P sem workflow",
       "UPDATE KORVA_VEN.PROFORMA SET SITUACAO_APROVACAO = 'P' WHERE ID_PROFORMA = 10;\n", "PF-10", ""},
      {"situação F com aceite web",
       "UPDATE KORVA_VEN.PROFORMA SET SITUACAO = 'F' WHERE ID_PROFORMA = 10;\n"
       "UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET UTILIZA_PROCESSO_WEB_PROFORMA = 1 WHERE CODIGO_EMPRESA = "
       "2;\n",
       "PF-10", kNaoLocalizada},
      {"situação O com aceite web",
       "UPDATE KORVA_VEN.PROFORMA SET SITUACAO = 'O' WHERE ID_PROFORMA = 10;\n"
       "UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET UTILIZA_PROCESSO_WEB_PROFORMA = 1 WHERE CODIGO_EMPRESA = "
       "2;\n",
       "PF-10", ""},
      {"situação V com aceite web",
       "UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET UTILIZA_PROCESSO_WEB_PROFORMA = 1 WHERE CODIGO_EMPRESA = "
       "2;\n",
       "PF-10", ""},
      {"situação O sem aceite web", "UPDATE KORVA_VEN.PROFORMA SET SITUACAO = 'O' WHERE ID_PROFORMA = 10;\n",
       "PF-10", kNaoLocalizada},
      {"situação F sem aceite web", "UPDATE KORVA_VEN.PROFORMA SET SITUACAO = 'F' WHERE ID_PROFORMA = 10;\n",
       "PF-10", ""},
      {"não regularizada", "UPDATE KORVA_VEN.PROFORMA SET REGULARIZADO = NULL WHERE ID_PROFORMA = 10;\n",
       "PF-10",
       "A Proforma informada não poderá ser vinculada a essa Ordem de Venda porque não se encontra "
       "Regularizada! Por favor, verifique!"},
  };
  AbreLista(2);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.oque);
    // The reset comes first and the case's own statements last, so that they override it.
    Sql(base);
    // Gives the proforma its production company back, since two cases delete it.
    Sql("DELETE FROM KORVA_VEN.PROFORMA_LINHA_PRODUCAO WHERE ID_PROFORMA = 10;\n"
        "INSERT INTO KORVA_VEN.PROFORMA_LINHA_PRODUCAO (ID_PROFORMA_LINHA_PRODUCAO, ID_PROFORMA, "
        "CODIGO_EMPRESA) "
        "VALUES (1, 10, 1);\n");
    if (*c.preparo) Sql(c.preparo);
    // Reset comes before AutoAcceptOk is set, so that the setting holds for the window about to
    // open and the boxes read below are this case's.
    ScriptedUser().Reset();
    ScriptedUser().AutoAcceptOk = true;
    Altera(503, [&](TUser& u) {
      u.Type("edtProforma", c.numero);
      // The number is checked when the field is left, so moving the focus is what starts the
      // checks and, if they pass, the copy.
      u.Focus("DBEdit1");
      const std::vector<std::string> caixas = Caixas();
      if (*c.aviso == '\0') {
        EXPECT_TRUE(caixas.empty()) << ::testing::PrintToString(caixas);
        // The importer's name shown beside the number is the proforma's own text, not the name in
        // the customer's record.
        EXPECT_EQ(Campo("ID_PROFORMA") + "|" + Campo("NUMERO_PROFORMA") + "|" + Campo("IMPORTADOR_PROFORMA"),
                  "10|PF-10|Importadora da Proforma");
        // After a link the focus goes on to the field asked for; after a refusal it is back in the
        // number field, so the user can correct it.
        EXPECT_EQ(detalhe->ActiveControl()->Name(), "DBEdit1");
      } else {
        // Exactly one box is expected: the checks stop at the first failure.
        EXPECT_EQ(caixas, std::vector<std::string>{std::string("MessageDlg|Advertência|") + c.aviso});
        // A refused number must leave nothing behind, not even the typed text in the order's
        // record.
        EXPECT_EQ(Campo("ID_PROFORMA") + "|" + Campo("NUMERO_PROFORMA") + "|" + Campo("IMPORTADOR_PROFORMA"),
                  "<null>|<null>|<null>");
        EXPECT_EQ(detalhe->ActiveControl()->Name(), "edtProforma");
      }
      Sai(u);
    });
  }
}

TEST_F(Proforma, CopiaTravaEDesvincula) {
  ScriptedUser().AutoAcceptOk = true;
  AbreLista(2);
  Altera(503, [&](TUser& u) {
    u.Type("edtProforma", "PF-10");
    u.Focus("DBEdit1");
    // Stops here if the link was refused, since the checks that follow would then all fail for the
    // same reason.
    ASSERT_TRUE(Caixas().empty()) << ::testing::PrintToString(Caixas());
    // every copied column, with the description its exit wrote
    EXPECT_EQ(Campo("PRE_PAGAMENTO"), "F");
    EXPECT_EQ(Campo("CODIGO_MOEDA") + "|" + Campo("DESCRICAO_MOEDA"), "2|Dólar");
    // The name comes from the customer's record: the proforma itself says "Importadora da
    // Proforma".
    EXPECT_EQ(Campo("CODIGO_CLIENTE") + "|" + Campo("RAZAO_SOCIAL_CLIENTE"), "100|Importadora Ativa");
    // The proforma stores ids and the order stores codes, so the copy has to translate: country id
    // 20 becomes 160, payment form 1 becomes AV and incoterm 4 becomes FOB.
    EXPECT_EQ(Campo("CODIGO_PAIS") + "|" + Campo("DESCRICAO_PAIS"), "160|China");
    EXPECT_EQ(Campo("PORTO_DESTINO") + "|" + Campo("DESCRICAO_PORTO"), "5|Xangai");
    EXPECT_EQ(Campo("CODIGO_FORMA_PAGAMENTO") + "|" + Campo("DESCRICAO_FORMA_PAGAMENTO"), "AV|Antecipado");
    EXPECT_EQ(Campo("CODIGO_INCOTERMS") + "|" + Campo("DESCRICAO_INCOTERMS"), "FOB|Free on board");
    // The number last linked is remembered; leaving the field again with the same number must not
    // start another copy.
    EXPECT_EQ(detalhe->NumeroProformaOld(), "PF-10");
    EXPECT_FALSE(detalhe->AbriuProdutos());
    // the production companies are the proforma's, written at once
    EXPECT_EQ(Producao(), "2:1-2:0");
    // the lock
    for (TDBEdit* e : {detalhe->venda.DBEdit11, detalhe->venda.DBEdit6, detalhe->venda.edtPortoDestino,
                       detalhe->venda.DBEdit10, detalhe->venda.DBEdit8, detalhe->venda.DBEdit4}) {
      // A locked field is both read-only and grey, and the unlinking below has to turn back both.
      EXPECT_TRUE(e->IsReadOnly()) << e->Name();
      EXPECT_EQ(e->Color, clBtnFace) << e->Name();
    }
    // The search buttons are locked with their fields, otherwise a lookup could still change a
    // value that came from the proforma.
    for (TSpeedButton* b : {detalhe->venda.b_moeda, detalhe->venda.b_incoterms, detalhe->venda.b_pais,
                            detalhe->venda.b_FormaPagamento, detalhe->venda.btnPortoDestino,
                            detalhe->venda.b_cliente, detalhe->venda.SpeedButton9, detalhe->itens.btnCopiar})
      EXPECT_FALSE(b->Enabled()) << b->Name();
    // The items grid is closed as well: no new-item row, and no inserting, editing or deleting.
    EXPECT_FALSE(detalhe->itens.DTVProduto->OptionsView.NewItemRow);
    EXPECT_FALSE(detalhe->itens.DTVProduto->OptionsData.Inserting);
    EXPECT_FALSE(detalhe->itens.DTVProduto->OptionsData.Editing);
    EXPECT_FALSE(detalhe->itens.DTVProduto->OptionsData.Deleting);
    EXPECT_FALSE(detalhe->venda.rgPrePagamento->Enabled());
    // the same number again: nothing happens
    Sql("DELETE FROM KORVA_VEN.ORDEM_VENDA_LINHA_PRODUCAO WHERE ID_ORDEM_VENDA = 503;\n");
    // The companies were deleted just above to make a second copy visible: if leaving the field
    // linked the proforma again, they would be written back and the count would not be 0.
    u.Focus("edtProforma");
    u.Focus("DBEdit1");
    EXPECT_EQ(Producao(), "0:-:0");
    // unlinked: the fields free, the copied values kept
    u.Type("edtProforma", "");
    // The unlinking, too, is judged only after the field has been left.
    u.Key("edtProforma", VK_DELETE);
    u.Focus("DBEdit1");
    EXPECT_EQ(Campo("ID_PROFORMA") + "|" + Campo("IMPORTADOR_PROFORMA"), "<null>|<null>");
    // Unlinking removes the tie alone; currency and customer stay as ordinary values that the user
    // may now change.
    EXPECT_EQ(Campo("CODIGO_MOEDA") + "|" + Campo("CODIGO_CLIENTE"), "2|100");
    for (TDBEdit* e : {detalhe->venda.DBEdit11, detalhe->venda.DBEdit6, detalhe->venda.edtPortoDestino,
                       detalhe->venda.DBEdit10, detalhe->venda.DBEdit8, detalhe->venda.DBEdit4}) {
      EXPECT_FALSE(e->IsReadOnly()) << e->Name();
      EXPECT_EQ(e->Color, clWindow) << e->Name();
    }
    for (TSpeedButton* b : {detalhe->venda.b_moeda, detalhe->venda.b_incoterms, detalhe->venda.b_pais,
                            detalhe->venda.b_FormaPagamento, detalhe->venda.btnPortoDestino,
                            detalhe->venda.b_cliente, detalhe->venda.SpeedButton9})
      EXPECT_TRUE(b->Enabled()) << b->Name();
    EXPECT_TRUE(detalhe->itens.DTVProduto->OptionsView.NewItemRow);
    EXPECT_TRUE(detalhe->itens.DTVProduto->OptionsData.Inserting);
    EXPECT_TRUE(Caixas().empty()) << ::testing::PrintToString(Caixas());
    Sai(u);
  });
  // A linked order without an importer keeps that field free.
  Sql("UPDATE KORVA_VEN.ORDEM_VENDA SET ID_PROFORMA = 11, CODIGO_CLIENTE = NULL WHERE ID_ORDEM_VENDA = "
      "503;\n");
  // Loads the list again, because the link was written straight to the table and the record
  // already read would not show it.
  lista->B_Localiza->Click();
  // Here the lock comes from opening an order already linked, not from typing a number.
  Altera(503, [&](TUser& u) {
    EXPECT_TRUE(detalhe->venda.DBEdit6->IsReadOnly());
    // The customer is exempt because it is empty: locked, it could never be filled in while the
    // proforma stays linked. The other fields, such as DBEdit6, are locked as usual.
    EXPECT_FALSE(detalhe->venda.DBEdit4->IsReadOnly());
    EXPECT_TRUE(detalhe->venda.b_cliente->Enabled());
    u.Click("B_Sair");
  });
}

TEST_F(Proforma, PortoQueRecusaParaACopia) {
  // Port 6 belongs to country 30 while the proforma's country stays 20, so the port check refuses
  // the pair in the middle of the copy.
  Sql("UPDATE KORVA_VEN.PROFORMA SET PORTO_DESTINO = 6 WHERE ID_PROFORMA = 10;\n");
  ScriptedUser().AutoAcceptOk = true;
  AbreLista(2);
  Altera(503, [&](TUser& u) {
    u.Type("edtProforma", "PF-10");
    u.Focus("DBEdit1");
    // The proforma itself passes its checks; the one box comes from the port's own check, hence
    // "Erro" and not "Advertência".
    EXPECT_EQ(Caixas(),
              std::vector<std::string>{
                  "MessageDlg|Erro|Porto não cadastrado no Sistema ou não corresponte ao país informado!"});
    EXPECT_EQ(detalhe->ActiveControl()->Name(), "edtProforma");
    EXPECT_EQ(Campo("CODIGO_PAIS"), "160");                // copied before the port
    EXPECT_EQ(Campo("CODIGO_FORMA_PAGAMENTO"), "<null>");  // not reached
    // One release, of company 2, without a production line: the order's own row. The proforma's
    // two companies would have given "2:1-2:0".
    EXPECT_EQ(Producao(), "1:2-2:0");                      // not replaced
    // Still empty, so the number does not count as linked and leaving the field again is not taken
    // for a repeat.
    EXPECT_EQ(detalhe->NumeroProformaOld(), "");
    Sai(u);
  });
}

// Once an item of a production plan points to the order, its proforma may no longer be changed,
// even for one that is valid.
TEST_F(Proforma, PlanoDeProducaoImpedeATroca) {
  // Both rows are written before the list is opened, so the order is read with PF-11 already
  // linked.
  Sql("UPDATE KORVA_VEN.ORDEM_VENDA SET ID_PROFORMA = 11 WHERE ID_ORDEM_VENDA = 503;\n"
      "INSERT INTO KORVA_PCP.ITEM_TABELA_PCP (ID_TABELA_PCP, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO) VALUES (1, "
      "503, "
      "900);\n");
  ScriptedUser().AutoAcceptOk = true;
  AbreLista(2);
  Altera(503, [&](TUser& u) {
    EXPECT_FALSE(detalhe->permiteAlterarProforma());
    u.Type("edtProforma", "PF-10");
    u.Focus("DBEdit1");
    EXPECT_EQ(Caixas(),
              std::vector<std::string>{
                  "MessageDlg|Advertência|Operação não Permitida! Não é possível alterar a Proforma, "
                  "pois a Ordem de Venda já está relacionada a uma Ordem de Produção."});
    // The typed PF-10 is thrown away and the number goes back to the linked one, with the focus
    // left in the field.
    EXPECT_EQ(Campo("NUMERO_PROFORMA"), "PF-11");
    EXPECT_EQ(detalhe->ActiveControl()->Name(), "edtProforma");
    Sai(u);
  });
}

TEST_F(Proforma, PesquisaOfereceAsProformasLivres) {
  // Order 500 takes PF-11 through the table of several proformas, not through its own ID_PROFORMA
  // column; the lookup has to take that link into account as well.
  Sql("INSERT INTO KORVA_VEN.ORDEM_VENDA_PROFORMA (ID_ORDEM_VENDA_PROFORMA, ID_ORDEM_VENDA, ID_PROFORMA) "
      "VALUES (1, "
      "500, 11);\n");
  std::vector<std::string> oferecidas;
  // Registered before F3 is pressed in the field. It notes what the lookup offers before any
  // search text is typed, so the list shows the query's own filter and not the effect of the
  // search.
  ScriptedUser().OnShowModal("F_PesquisaGlobal5", [&](TUser& d) {
    TQuery* q = F_PesquisaGlobal5->Query;
    for (q->First(); !q->Eof(); q->Next()) oferecidas.push_back(q->FieldByName("Proforma")->AsString());
    d.Type("Word_Search", "PF-10");
    d.Press("F3");
  });
  AbreLista(2);
  Altera(503, [&](TUser& u) {
    u.Key("edtProforma", "F3");
    EXPECT_EQ(Campo("ID_PROFORMA"), "10");
    // Choosing from the lookup goes through the same copy as typing the number: the order's single
    // company gives way to the proforma's two.
    EXPECT_EQ(Producao(), "2:1-2:0");
    Sai(u);
  });
  // Checked outside the lookup's script, so the test also fails if the window never opened and the
  // list stayed empty.
  EXPECT_EQ(oferecidas, std::vector<std::string>{"PF-10"});
  // Proformas off (company 1): the button is disabled and F3 opens nothing.
  ScriptedUser().Reset();
  lista->DBLookupComboBox1->SetKeyValue(Variant(1));
  // The list has to be searched again after the company changes, so that order 504 of company 1
  // can be opened.
  lista->B_Localiza->Click();
  Altera(504, [&](TUser& u) {
    EXPECT_FALSE(detalhe->venda.btnProforma->Enabled());
    // The key is sent to the field itself, as a disabled button alone would not stop F3 from
    // opening the lookup.
    u.Key("edtProforma", "F3");
    EXPECT_EQ(Campo("NUMERO_PROFORMA"), "<null>");
    u.Click("B_Sair");
  });
}

}  // namespace
