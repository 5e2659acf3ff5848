// What a save writes beside the order row: the production distribution and the products of
// a changed proforma.
#include "ordem_fixture.h"

#include "framework/U_Erro.h"
#include "framework/U_GlobaisBiblioteca.h"

namespace {

// Each product of order 500 meets a different case: 11 is distributed with 700 while its items ask
// 1000 + 500, 12 has 50 while its item asks 0, and 13 is ordered with 10 but not distributed at
// all. Company 1 is the only producer.
const char* const kProducao = R"(
INSERT INTO KORVA_VEN.ORDEM_VENDA_LINHA_PRODUCAO (ID_ORDEM_VENDA_LINHA_PRODUCAO, ID_ORDEM_VENDA, CODIGO_EMPRESA) VALUES (1, 500, 1);
INSERT INTO KORVA_VEN.ITEM_DISTRIBUICAO_PRODUCAO (ID_ITEM_DISTRIBUICAO_PRODUCAO, ID_ORDEM_VENDA, CODIGO_EMPRESA, SEQUENCIAL_PRODUTO, QUANTIDADE) VALUES (81, 500, 1, 11, 700);
INSERT INTO KORVA_VEN.ITEM_DISTRIBUICAO_PRODUCAO (ID_ITEM_DISTRIBUICAO_PRODUCAO, ID_ORDEM_VENDA, CODIGO_EMPRESA, SEQUENCIAL_PRODUTO, QUANTIDADE) VALUES (82, 500, 1, 12, 50);
INSERT INTO KORVA_VEN.ORDEM_VENDA_ITEM (ID_ORDEM_VENDA_ITEM, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, QUANTIDADE) VALUES (5004, 500, 13, 10);
)";

// The inner ORDER BY is there because WM_CONCAT promises no order of its own; without it the
// comparison with "11=1500,13=10" could fail at random.
const char* const kDistribuicao =
    "SELECT WM_CONCAT(SEQUENCIAL_PRODUTO || '=' || QUANTIDADE) FROM (SELECT SEQUENCIAL_PRODUTO, QUANTIDADE "
    "FROM "
    "KORVA_VEN.ITEM_DISTRIBUICAO_PRODUCAO WHERE ID_ORDEM_VENDA = 500 ORDER BY SEQUENCIAL_PRODUTO)";

// Adds to the list fixture one way to change order 500 and one to search the message boxes. The
// tests follow the same path: fill the tables, open the list, script the answers, change the
// order, then compare the database with what the save should have written.
class Gravacao : public OrdemVenda {
 protected:
  // Changes order 500 in the record window: sets the values, saves; a refused save is
  // left with No to the closing question.
  void AlteraOrdem(const std::function<void(TDataSet*)>& valores) {
    TUser u(lista);
    // B_Altera works on the current row, so the cursor must stand on order 500. A failed ASSERT
    // leaves only this helper, and the calling test goes on to its own checks.
    ASSERT_TRUE(lista->MainTable->Locate("ID_ORDEM_VENDA", Variant(500)));
    ScriptedUser().OnShowModal("F_DetalheOrdemTeste", [&](TUser& d) {
      // The values go straight into the list's MainTable, the dataset that the record window
      // edits, so a test can change fields without a control for them.
      d.Do([&] { valores(lista->MainTable); });
      d.Click("B_Grava");
      // mrNone after B_Grava means the window refused to close. The answer is scripted only in
      // this case, so a successful save leaves no unused answer behind.
      if (detalhe->ModalResult() == mrNone) {
        ScriptedUser().Answer("Dados alterados", mrNo);
        d.CloseBox();
      }
    });
    u.Click("B_Altera");
  }
  bool Mostrou(const std::string& texto) const {
    // Looks only at the boxes that Caixas returns, by a part of their text.
    for (const std::string& c : Caixas())
      if (c.find(texto) != std::string::npos) return true;
    return false;
  }
};

TEST_F(Gravacao, DistribuicaoSegueOsItensQuandoAOrdemGrava) {
  Sql(kProducao);
  AbreLista();
  // The tests about production make this page visible themselves, before the record window opens.
  detalhe->TabLinhaProducao->SetTabVisible(true);
  AlteraOrdem([](TDataSet* o) { o->FieldByName("DESCRICAO")->SetAsString("Com produção"); });
  EXPECT_EQ(Valor("SELECT DESCRICAO FROM KORVA_VEN.ORDEM_VENDA WHERE ID_ORDEM_VENDA = 500"), "Com produção");
  // 11 summed to 1500, 12 at 0 removed, 13 added with a key of the sequence.
  EXPECT_EQ(Valor(kDistribuicao), "11=1500,13=10");
  EXPECT_EQ(Valor("SELECT ID_ITEM_DISTRIBUICAO_PRODUCAO FROM KORVA_VEN.ITEM_DISTRIBUICAO_PRODUCAO WHERE "
                  "SEQUENCIAL_PRODUTO = 13"),
            "1");
  // With a single producer the distribution equals what the items ask, so there is no difference
  // to warn about.
  EXPECT_FALSE(Mostrou("ajustar a distribuição"));
}

TEST_F(Gravacao, SaveRecusadoDepoisDaDistribuicaoMantemADistribuicao) {
  // The distribution commits product by product: a later refusal leaves it, and the
  // sequence value it took, as production planning already may have read them.
  Sql(kProducao);
  AbreLista();
  detalhe->TabLinhaProducao->SetTabVisible(true);
  // The refusal is announced in a box that the script has to accept before the window can be left.
  ScriptedUser().AutoAcceptOk = true;
  AlteraOrdem([](TDataSet* o) {
    o->FieldByName("DESCRICAO")->SetAsString("Recusada");
    o->FieldByName("CODIGO_AGENTE")->SetAsFloat(7);  // refused by the agent check, after the distribution
  });
  EXPECT_TRUE(Mostrou("Agente não possui"));
  // The order row keeps its old description although the distribution below has changed: the two
  // are not one transaction.
  EXPECT_EQ(Valor("SELECT DESCRICAO FROM KORVA_VEN.ORDEM_VENDA WHERE ID_ORDEM_VENDA = 500"), "Pedido China");
  EXPECT_EQ(Valor(kDistribuicao), "11=1500,13=10");
  EXPECT_EQ(Valor("SELECT ID_ITEM_DISTRIBUICAO_PRODUCAO FROM KORVA_VEN.ITEM_DISTRIBUICAO_PRODUCAO WHERE "
                  "SEQUENCIAL_PRODUTO = 13"),
            "1");
  // The next value is 2, so exactly one value was taken, the key of product 13, and the refusal
  // did not give it back.
  EXPECT_EQ(Valor("SELECT KORVA_VEN.SQ_ITEM_DISTRIBUICAO_PRODUCAO.NEXTVAL FROM DUAL"), "2");
  EXPECT_FALSE(db->Sess().InTransaction());
}

TEST_F(Gravacao, OsBlocosSaoDaJanelaNaoDoBanco) {
  // The suite's database has no package routines for them: the window sends its blocks.
  for (const char* rotina : {"ATUALIZA_DISTRIBUICAO", "INSERE_PRODUTOS_PROFORMA"})
    EXPECT_ANY_THROW(
        db->Sess().ExecuteDirect(std::string("BEGIN KORVA_VEN.PKG_ORDEM_VENDA.") + rotina + "(1); END;"))
        << rotina;
  // No list is opened here: the fixture already holds the window, and the SQL can be read from its
  // queries. Each block must carry its own COMMIT, which is why a distribution survives a later
  // refusal.
  for (TQuery* q : {lista->Q_AtualizaDistribuicao, lista->Q_InseriProdutosProforma}) {
    EXPECT_EQ(q->SQL()->Text().find("PKG_"), std::string::npos) << q->Name();
    EXPECT_NE(q->SQL()->Text().find("COMMIT;"), std::string::npos) << q->Name();
  }
}

// With two producers the window cannot know how to split the volume. It leaves the distribution
// alone and warns, but the order itself is still saved.
TEST_F(Gravacao, DuasEmpresasNaoDistribuemEAvisamADiferenca) {
  Sql(kProducao);
  Sql("INSERT INTO KORVA_VEN.ORDEM_VENDA_LINHA_PRODUCAO (ID_ORDEM_VENDA_LINHA_PRODUCAO, ID_ORDEM_VENDA, "
      "CODIGO_EMPRESA) VALUES (2, 500, 2);");
  AbreLista();
  detalhe->TabLinhaProducao->SetTabVisible(true);
  ScriptedUser().Answer("ajustar a distribuição", mrOk);
  AlteraOrdem([](TDataSet* o) { o->FieldByName("DESCRICAO")->SetAsString("Duas empresas"); });
  EXPECT_TRUE(Mostrou("ATENÇÃO: É necessário ajustar a distribuição de volume a produzir."));
  EXPECT_EQ(Valor("SELECT DESCRICAO FROM KORVA_VEN.ORDEM_VENDA WHERE ID_ORDEM_VENDA = 500"), "Duas empresas");
  // Still the 700 and 50 of the setup, against the 1500 and 0 that the items ask.
  EXPECT_EQ(Valor(kDistribuicao), "11=700,12=50");
}

// PF-2 exists twice, as 59 of company 2 and 61 of company 1. A search by number alone could return
// the wrong one, and its product 12 would then show up in the items. Order 500 starts on 60, which
// is PF-1.
const char* const kProformas = R"(
INSERT INTO KORVA_VEN.PROFORMA (ID_PROFORMA, CODIGO_EMPRESA, NUMERO_PROFORMA) VALUES (59, 2, 'PF-2');
INSERT INTO KORVA_VEN.PROFORMA (ID_PROFORMA, CODIGO_EMPRESA, NUMERO_PROFORMA) VALUES (60, 1, 'PF-1');
INSERT INTO KORVA_VEN.PROFORMA (ID_PROFORMA, CODIGO_EMPRESA, NUMERO_PROFORMA) VALUES (61, 1, 'PF-2');
INSERT INTO KORVA_VEN.PROFORMA_ITEM (ID_PROFORMA_ITEM, ID_PROFORMA, SEQUENCIAL_PRODUTO, DESCRICAO_PRODUTO, PESO_LIQUIDO, VALOR) VALUES (1, 60, 11, 'Picanha', 2.5, 3000);
INSERT INTO KORVA_VEN.PROFORMA_ITEM (ID_PROFORMA_ITEM, ID_PROFORMA, SEQUENCIAL_PRODUTO, DESCRICAO_PRODUTO, PESO_LIQUIDO, VALOR) VALUES (2, 60, 12, 'Maminha', 1, 2000);
INSERT INTO KORVA_VEN.PROFORMA_ITEM (ID_PROFORMA_ITEM, ID_PROFORMA, SEQUENCIAL_PRODUTO, DESCRICAO_PRODUTO, PESO_LIQUIDO, VALOR) VALUES (3, 61, 13, 'Fraldinha PF', 1.2, 4500);
INSERT INTO KORVA_VEN.PROFORMA_ITEM (ID_PROFORMA_ITEM, ID_PROFORMA, SEQUENCIAL_PRODUTO, DESCRICAO_PRODUTO, PESO_LIQUIDO, VALOR) VALUES (4, 61, 11, 'Picanha PF', 3, 3500);
INSERT INTO KORVA_VEN.PROFORMA_ITEM (ID_PROFORMA_ITEM, ID_PROFORMA, SEQUENCIAL_PRODUTO, DESCRICAO_PRODUTO, PESO_LIQUIDO, VALOR) VALUES (5, 59, 12, 'De outra empresa', 9, 9000);
UPDATE KORVA_VEN.ORDEM_VENDA SET ID_PROFORMA = 60 WHERE ID_ORDEM_VENDA = 500;
)";

// Gives one "product:quantity:unit value:name:sheet" group per item. NVL puts '-' for a null,
// which would otherwise vanish in the concatenation, and the item key as second sort field keeps
// two rows of the same product in a fixed order.
const char* const kItens =
    "SELECT WM_CONCAT(SEQUENCIAL_PRODUTO || ':' || QUANTIDADE || ':' || NVL(TO_CHAR(VALOR_UNITARIO), '-') || "
    "':' || "
    "NVL(NOME, '-') || ':' || NVL(TO_CHAR(ID_FICHA_TECNICA), '-')) FROM (SELECT * FROM "
    "KORVA_VEN.ORDEM_VENDA_ITEM "
    "WHERE ID_ORDEM_VENDA = 500 ORDER BY SEQUENCIAL_PRODUTO, ID_ORDEM_VENDA_ITEM)";

TEST_F(Gravacao, ProformaTrocadaEConfirmadaReimportaOsProdutos) {
  Sql(kProformas);
  AbreLista();
  ScriptedUser().Answer("O número do proforma foi alterado", mrYes);
  AlteraOrdem([](TDataSet* o) { o->FieldByName("NUMERO_PROFORMA")->SetAsString("PF-2"); });
  // The company's own PF-2, not the other company's one with the same number.
  EXPECT_EQ(Valor("SELECT ID_PROFORMA FROM KORVA_VEN.ORDEM_VENDA WHERE ID_ORDEM_VENDA = 500"), "61");
  // The old three items are replaced, not merged: product 12 is gone and 11 has one row. Weight is
  // multiplied by 1000 and value divided by 1000, so 3 and 3500 become 3000 and 3.5, and 1.2 and
  // 4500 become 1200 and 4.5.
  EXPECT_EQ(Valor(kItens), "11:3000:3.5:Picanha PF:71,13:1200:4.5:Fraldinha PF:73");
  EXPECT_FALSE(db->Sess().InTransaction());
}

TEST_F(Gravacao, ProformaTrocadaENaoConfirmadaGuardaAAnterior) {
  Sql(kProformas);
  AbreLista();
  // No refuses only the change of proforma. The rest of the save goes on, so the new description
  // is stored while ID_PROFORMA stays 60.
  ScriptedUser().Answer("O número do proforma foi alterado", mrNo);
  AlteraOrdem([](TDataSet* o) {
    o->FieldByName("DESCRICAO")->SetAsString("Sem trocar");
    o->FieldByName("NUMERO_PROFORMA")->SetAsString("PF-2");
  });
  EXPECT_EQ(
      Valor("SELECT DESCRICAO || '|' || ID_PROFORMA FROM KORVA_VEN.ORDEM_VENDA WHERE ID_ORDEM_VENDA = 500"),
      "Sem trocar|60");
  // The original items, with the fields an import would have filled still null.
  EXPECT_EQ(Valor(kItens), "11:1000:-:-:-,11:500:-:-:-,12:0:-:-:-");
}

TEST_F(Gravacao, ReimportacaoQueFalhaNaoDeixaNadaEORetornoRefazTudo) {
  Sql(kProformas);
  // The first item key the sequence gives is taken: the re-import fails in the middle.
  Sql("INSERT INTO KORVA_VEN.ORDEM_VENDA_ITEM (ID_ORDEM_VENDA_ITEM, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO) "
      "VALUES "
      "(1, 502, 11);");
  // Taken after the blocking row is inserted; that row belongs to order 502, so it does not appear
  // in this list.
  const std::string itensAntes = Valor(kItens);
  std::string erro;
  ScriptedUser().OnShowModal("TF_Erro", [&](TUser& e) {
    // The message is read while the error window is open, before the click closes it.
    erro = F_Erro->MensagemTecnica();
    e.Click("SpeedButton1");
  });
  // One answer for each of the two saves; the question is counted at the end.
  ScriptedUser().Answer("O número do proforma foi alterado", mrYes);
  ScriptedUser().Answer("O número do proforma foi alterado", mrYes);
  TUser u = AbreLista();
  ASSERT_TRUE(lista->MainTable->Locate("ID_ORDEM_VENDA", Variant(500)));
  ScriptedUser().OnShowModal("F_DetalheOrdemTeste", [&](TUser& d) {
    d.Do([&] { lista->MainTable->FieldByName("NUMERO_PROFORMA")->SetAsString("PF-2"); });
    d.Click("B_Grava");
    // The checks run inside the handler because the state that matters is the one between the two
    // saves, with the record window still open.
    EXPECT_EQ(d.Form()->ModalResult(), mrNone);
    EXPECT_NE(erro.find("ORA-00001"), std::string::npos) << erro;
    EXPECT_EQ(Valor("SELECT ID_PROFORMA FROM KORVA_VEN.ORDEM_VENDA WHERE ID_ORDEM_VENDA = 500"), "60");
    EXPECT_EQ(Valor(kItens), itensAntes);
    // Nothing of the failed save stays in the list's cache: the change is pending as typed.
    EXPECT_TRUE(lista->MainTable->UpdatesPending());
    // The old value must still be PF-1: had the failed save been taken as applied, the retry would
    // no longer see a changed proforma.
    EXPECT_EQ(VarToStr(lista->MainTable->FieldByName("NUMERO_PROFORMA")->OldValue()), "PF-1");
    // Removes the obstacle without touching the window, so the second click repeats the save with
    // the data as typed.
    Sql("DELETE FROM KORVA_VEN.ORDEM_VENDA_ITEM WHERE ID_ORDEM_VENDA_ITEM = 1");
    d.Click("B_Grava");
    EXPECT_NE(d.Form()->ModalResult(), mrNone);
  });
  u.Click("B_Altera");
  int perguntas = 0;
  for (const std::string& c : Caixas())
    if (c.find("O número do proforma foi alterado") != std::string::npos) ++perguntas;
  EXPECT_EQ(perguntas, 2) << "the retry asks again";
  EXPECT_EQ(Valor("SELECT ID_PROFORMA FROM KORVA_VEN.ORDEM_VENDA WHERE ID_ORDEM_VENDA = 500"), "61");
  // The same result as a change that succeeds at once, with nothing doubled by the failed attempt.
  EXPECT_EQ(Valor(kItens), "11:3000:3.5:Picanha PF:71,13:1200:4.5:Fraldinha PF:73");
}

TEST_F(Gravacao, NovaOrdemComProformaPerguntaEImporta) {
  Sql(kProformas);
  TUser u = AbreLista();
  // A new order has no earlier proforma, yet entering a number counts as a change and asks the
  // same question.
  ScriptedUser().Answer("O número do proforma foi alterado", mrYes);
  ScriptedUser().OnShowModal("F_DetalheOrdemTeste", [&](TUser& d) {
    d.Type("DBEdit1", "Com proforma");
    d.Type("DBEdit6", "160");
    d.Do([&] { lista->MainTable->FieldByName("NUMERO_PROFORMA")->SetAsString("PF-1"); });
    d.Click("B_Grava");
  });
  u.Click("B_Novo");
  EXPECT_EQ(Valor("SELECT ID_PROFORMA FROM KORVA_VEN.ORDEM_VENDA WHERE ID_ORDEM_VENDA = 1"), "60");
  // PF-1 has two items with weights 2.5 and 1, imported as 2500 + 1000 = 3500.
  EXPECT_EQ(Valor("SELECT COUNT(*) || '|' || SUM(QUANTIDADE) FROM KORVA_VEN.ORDEM_VENDA_ITEM WHERE "
                  "ID_ORDEM_VENDA = 1"),
            "2|3500");
}

}  // namespace
