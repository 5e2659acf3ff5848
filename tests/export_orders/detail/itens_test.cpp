// The items of an order typed into the grid of the tab "Produtos" as a user would: the new
// item's defaults, prices, checks before it is written, the produced-quantity rule, deletion
// of the selected rows and the lock of an order with a proforma.
#include <string>
#include <vector>

#include "detalhe_fixture.h"
#include "export_orders/detalhe/OrdemVendaDetalheItens.h"
#include "framework/U_DataModule_Library.h"
#include "framework/U_Erro.h"
#include "framework/U_GlobaisBiblioteca.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/core/sysutils.h"

namespace {

// Each check of the items has a passing and a failing row here: label image 7 has type 'PR' and 8
// has 'EM', sheet 31 has type 'P' and 32 has 'M'. The typed codes (P-1) differ from the stored
// keys (11), so a test that mixes the two up fails.
const char* const kProdutos = R"(
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (11, 'P-1', 'Picanha');
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (12, 'P-2', 'Alcatra');
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (13, 'P-3', 'Fraldinha');
INSERT INTO KORVA_VEN.IMAGEM_ETIQUETA (ID_IMAGEM_ETIQUETA, DESCRICAO, TIPO) VALUES (7, 'Produto', 'PR');
INSERT INTO KORVA_VEN.IMAGEM_ETIQUETA (ID_IMAGEM_ETIQUETA, DESCRICAO, TIPO) VALUES (8, 'Outra', 'EM');
INSERT INTO KORVA_PCP.FICHA_TECNICA (ID_FICHA_TECNICA, CODIGO_FICHA_TECNICA, DESCRICAO, TIPO) VALUES (31, 'FT-1', 'Acabado', 'P');
INSERT INTO KORVA_PCP.FICHA_TECNICA (ID_FICHA_TECNICA, CODIGO_FICHA_TECNICA, DESCRICAO, TIPO) VALUES (32, 'FT-2', 'Matéria', 'M');
)";

// An item of order 500 (keys above those the sequence gives).
std::string Item(int id, int produto, int quantidade, const std::string& tipo = "P") {
  // Item(101, 11, 5) gives VALUES (101, 500, 11, 'P', 5, 2): the order and the unit price 2 are
  // fixed. The label image and the technical sheet are left out and stay null until a test sets
  // them.
  return "INSERT INTO KORVA_VEN.ORDEM_VENDA_ITEM (ID_ORDEM_VENDA_ITEM, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, "
         "TIPO_UNIDADE, QUANTIDADE, VALOR_UNITARIO) VALUES (" +
         std::to_string(id) + ", 500, " + std::to_string(produto) + ", '" + tipo + "', " +
         std::to_string(quantidade) + ", 2);\n";
}

// Production for order 500 and a product: lots of the given weights.
std::string Producao(int produto, const std::vector<int>& pesos) {
  // Static, so lot keys go on rising from one call to the next; a script that joins the production
  // of several products, or runs after another case, never repeats a key.
  static int lote = 0;
  // The production key is 900 plus the product, 911 for product 11, and ties the lots below to
  // this row. Calling this twice for one product without deleting in between inserts 911 twice.
  std::string s =
      "INSERT INTO KORVA_PCP.ITEM_TABELA_PCP (ID_TABELA_PCP, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO) VALUES (" +
      std::to_string(900 + produto) + ", 500, " + std::to_string(produto) + ");\n";
  // One lot for each weight, so the vector fixes both measures at once: {500, 400} is 900 by
  // weight but 2 by count.
  for (int p : pesos)
    s += "INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_TABELA_PCP, SEQUENCIAL_PRODUTO, PESO) "
         "VALUES (" +
         std::to_string(++lote) + ", " + std::to_string(900 + produto) + ", " + std::to_string(produto) +
         ", " + std::to_string(p) + ");\n";
  return s;
}

// Fixture for tests that drive the items grid as a user and then read the stored rows. NosItens
// opens the order at the tab, Celula and Posta do the typing, and Itens and CaixaCom read back
// what was stored and what was said.
class ItensDaOrdem : public DetalheOrdem {
 protected:
  void SetUp() override {
    DetalheOrdem::SetUp();
    Sql(kProdutos);
    ScriptedUser().AutoAcceptOk = true;  // the boxes with only OK are read from the transcript
  }
  // Opens the tab "Produtos" of an order and runs the script there.
  void NosItens(int ordem, const std::function<void(TUser&)>& script) {
    // Altera opens the order's window and runs the lambda inside it, so the caller's script finds
    // the tab "Produtos" already selected.
    Altera(ordem, [&](TUser& u) {
      u.SelectPage("PageControl1", "TabProdutos");
      script(u);
      // A script may close the window itself; only a window still open is left through B_Sair. The
      // answer is set before the click because the question appears while the click is handled. No
      // drops the order's pending change, but items already written stay.
      if (u.Form()->ModalResult() == mrNone) {
        ScriptedUser().AnswerAlways("Dados alterados", mrNo);
        u.Click("B_Sair");
      }
    });
  }
  // Types a cell and leaves it with Enter.
  static void Celula(TUser& u, int linha, const char* coluna, const std::string& texto) {
    // Row -1 is the new item row and stored rows count from 0. The Enter matters: leaving the cell
    // is what hands the text to the field and triggers lookups such as the product's description.
    u.TypeCell("cxGrid3", linha, coluna, texto);
    u.Key("cxGrid3", VK_RETURN);
  }
  // Posts the row being typed: Enter in its last cell.
  static void Posta(TUser& u, int linha) {
    // VALOR_TOTAL is picked first because Enter posts only from the last cell; from another cell
    // it just leaves that cell.
    u.PickRow("cxGrid3", linha, "VALOR_TOTAL");
    u.Key("cxGrid3", VK_RETURN);
  }
  std::string Itens() {
    // Gives key:product:quantity for each item, as in "101:11:5,102:12:2". The inner query sorts
    // by key so that the joined text can be compared as a whole. An empty table reads as "<null>".
    return Valor(
        "SELECT WM_CONCAT(ID_ORDEM_VENDA_ITEM || ':' || SEQUENCIAL_PRODUTO || ':' || QUANTIDADE) FROM "
        "(SELECT * FROM KORVA_VEN.ORDEM_VENDA_ITEM ORDER BY ID_ORDEM_VENDA_ITEM)");
  }
  // Finds a part of the text in any box of the transcript, so a message left by an earlier case
  // would match too. Tests that loop over cases clear the transcript first.
  bool CaixaCom(const std::string& texto) const {
    for (const std::string& c : Caixas())
      if (c.find(texto) != std::string::npos) return true;
    return false;
  }
};

// The same item is entered in both price modes and must end up stored alike, which shows that the
// FOB base and the freight are only another way to reach the unit price.
TEST_F(ItensDaOrdem, NovoItemComSeusPadroesEPrecoPelaBaseFob) {
  struct Caso {
    bool fob;
    std::vector<std::pair<const char*, const char*>> celulas;
    const char* unitario;
  };
  // With the FOB base the unit price is 10,5 + 0,25 = 10,75; without it 10,75 is typed directly.
  // Two units give 21,50 in both. Typed numbers use the comma, the stored text uses the point.
  const Caso casos[] = {
      {true, {{"QUANTIDADE", "2"}, {"VALOR_UNITARIO_FOB", "10,5"}, {"VALOR_FRETE", "0,25"}}, "10.75"},
      {false, {{"QUANTIDADE", "2"}, {"VALOR_UNITARIO", "10,75"}}, "10.75"},
  };
  AbreLista();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.fob);
    // The parameter changes before the window opens, since the columns are checked as soon as the
    // tab is shown. Deleting the items leaves a single row for the query at the end.
    Sql(std::string("DELETE FROM KORVA_VEN.ORDEM_VENDA_ITEM;\nUPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET "
                    "UTILIZA_VALOR_BASE_FOB = ") +
        (c.fob ? "1" : "0") + " WHERE CODIGO_EMPRESA = 1;");
    NosItens(500, [&](TUser& u) {
      EXPECT_EQ(detalhe->itens.DTVProdutoVALOR_UNITARIO_FOB->Visible(), c.fob);
      EXPECT_EQ(detalhe->itens.DTVProdutoVALOR_FRETE->Visible(), c.fob);
      // In FOB mode the unit price is a result of the two other columns, so the grid must not let
      // it be typed.
      EXPECT_EQ(detalhe->itens.DTVProdutoVALOR_UNITARIO->Options.Editing, !c.fob);
      EXPECT_NE(u.Dump().find("Clique aqui para incluir um novo registro"), std::string::npos);
      // TypeCell without Enter, unlike Celula: the insert has begun but the code has not been
      // looked up, so the defaults can be seen before anything else touches the row.
      u.TypeCell("cxGrid3", -1, "CODIGO_PRODUTO", "P-1");
      // The new row already has its key and its defaults.
      TQuery* q = detalhe->itens.Q_Produto;
      EXPECT_EQ(q->State(), dsInsert);
      // Checked only as positive, because the second case takes a later key from the sequence.
      EXPECT_GT(q->FieldByName("ID_ORDEM_VENDA_ITEM")->AsInteger(), 0);
      EXPECT_EQ(q->FieldByName("ID_ORDEM_VENDA")->AsInteger(), 500);
      // The code 'P' and its description "Peso" are joined to check both at once.
      EXPECT_EQ(
          q->FieldByName("TIPO_UNIDADE")->AsString() + q->FieldByName("DESCRICAO_TIPO_UNIDADE")->AsString(),
          "PPeso");
      // Compared as text on purpose: a field left null would give an empty text here, while
      // AsInteger would read it as 0 and hide the difference.
      for (const char* f : {"QUANTIDADE", "VALOR_UNITARIO", "VALOR_UNITARIO_FOB", "VALOR_FRETE", "RESUMIDO"})
        EXPECT_EQ(VarToStr(q->FieldByName(f)->Value()), "0") << f;
      u.Key("cxGrid3", VK_RETURN);
      EXPECT_EQ(q->FieldByName("DESC_PRODUTO")->AsString(), "Picanha");
      // The row keeps index -1 through these cells, because it is not posted yet.
      for (auto [coluna, texto] : c.celulas) Celula(u, -1, coluna, texto);
      // The total is already worked out while the row is being typed, before the post.
      EXPECT_DOUBLE_EQ(q->FieldByName("VALOR_TOTAL")->AsFloat(), 21.5);
      Posta(u, -1);
      EXPECT_EQ(q->State(), dsBrowse);
      // Together with dsBrowse this shows that the post went through to the database and did not
      // stop in the dataset's cache.
      EXPECT_FALSE(q->UpdatesPending());
      EXPECT_NE(u.Dump().find("footer: Quantidade=2,000 Valor Total=21,50"), std::string::npos) << u.Dump();
    });
    // Read after the window was left with No, so the item was stored by its own post and not by
    // saving the order.
    EXPECT_EQ(
        Valor(
            "SELECT ID_ORDEM_VENDA || '|' || SEQUENCIAL_PRODUTO || '|' || TIPO_UNIDADE || '|' || QUANTIDADE "
            "|| '|' || VALOR_UNITARIO || '|' || RESUMIDO FROM KORVA_VEN.ORDEM_VENDA_ITEM"),
        std::string("500|11|P|2|") + c.unitario + "|0");
  }
}

// Two orders in one test: the item of a stored order leaves the order's pending change alone,
// while the first item of a new order has to store that order first.
TEST_F(ItensDaOrdem, PrimeiroItemDeOrdemNovaGravaAOrdemEOrdemEmEdicaoNao) {
  AbreLista();
  // An order being changed: the item is written, the order's change is not.
  NosItens(500, [&](TUser& u) {
    u.SelectPage("PageControl1", "TabDados");
    u.Type("DBEdit1", "Mudou");
    u.SelectPage("PageControl1", "TabProdutos");
    Celula(u, -1, "CODIGO_PRODUTO", "P-2");
    Posta(u, -1);
  });
  // Key 1 is the first from the sequence, and 0 is the default quantity, as only the product was
  // typed.
  EXPECT_EQ(Itens(), "1:12:0");
  EXPECT_EQ(Valor("SELECT DESCRICAO FROM KORVA_VEN.ORDEM_VENDA WHERE ID_ORDEM_VENDA = 500"), "Direta");

  // A new order of type IE: its first item saves it first.
  const std::string antes = Valor("SELECT COUNT(*) FROM KORVA_VEN.ORDEM_VENDA");
  // Registered before B_Novo is clicked below, because that click does not return until the window
  // has closed.
  ScriptedUser().OnShowModal("F_OrdemVendaExportacaoDetalhe", [&](TUser& u) {
    u.Type("DBEdit1", "Nova com item");
    u.Choose("rdgTipo", "Exportação Indireta (Estoque)");
    u.Type("DBEdit6", "160");
    u.SelectPage("PageControl1", "TabProdutos");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.ORDEM_VENDA"), antes) << "not saved by the tab";
    // The order is stored as soon as the item is started, before Enter: the count is already one
    // higher on the next line.
    u.TypeCell("cxGrid3", -1, "CODIGO_PRODUTO", "P-1");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.ORDEM_VENDA"), std::to_string(std::stoi(antes) + 1));
    // After being stored the new order is back in editing, so the user can go on changing it.
    EXPECT_EQ(lista->MainTable->State(), dsEdit);
    u.Key("cxGrid3", VK_RETURN);
    Posta(u, -1);
    ScriptedUser().AnswerAlways("Dados alterados", mrNo);
    u.Click("B_Sair");
  });
  TUser(lista).Click("B_Novo");
  // Item key 2 follows the one used for order 500 above. The join shows that the item hangs on the
  // new order and that its type was stored as IE.
  EXPECT_EQ(
      Valor(
          "SELECT O.DESCRICAO || '|' || O.TIPO || '|' || I.SEQUENCIAL_PRODUTO FROM KORVA_VEN.ORDEM_VENDA O, "
          "KORVA_VEN.ORDEM_VENDA_ITEM I WHERE I.ID_ORDEM_VENDA = O.ID_ORDEM_VENDA AND I.ID_ORDEM_VENDA_ITEM "
          "= 2"),
      "Nova com item|IE|11");
  EXPECT_FALSE(ErroMostrado());
}

// Both checks run when the row is posted: a refused value leaves the row in editing for the user
// to correct, and nothing reaches the table.
TEST_F(ItensDaOrdem, ImagemEFichaTecnicaVerificadasAntesDeGravar) {
  struct Caso {
    const char* coluna;
    Variant valor;
    const char* caixa;  // empty: accepted
    const char* gravado;
  };
  // An image of the wrong type (8) and one that does not exist (99) give the same message, while
  // the sheet has one message for each. The sheet is set by code and stored by key, so FT-1
  // becomes 31, and a null code clears the stored 31.
  const Caso casos[] = {
      {"ID_IMAGEM_ETIQUETA", Variant(7), "", "7|31"},
      {"ID_IMAGEM_ETIQUETA", Variant(8), "Imagem não cadastrada ou não é do tipo produtos!", ""},
      {"ID_IMAGEM_ETIQUETA", Variant(99), "Imagem não cadastrada ou não é do tipo produtos!", ""},
      {"CODIGO_FICHA_TECNICA", Variant("FT-1"), "", "<null>|31"},
      {"CODIGO_FICHA_TECNICA", Variant("FT-9"), "Ficha técnica inexistente !", ""},
      {"CODIGO_FICHA_TECNICA", Variant("FT-2"), "A ficha técnica deve ser do tipo 'Produto Acabado' !", ""},
      {"CODIGO_FICHA_TECNICA", Variant::Null(), "", "<null>|<null>"},
  };
  AbreLista();
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.coluna) + " " + VarToStr(c.valor));
    // Starting from sheet 31 and no image makes a refusal recognisable: the row must still read
    // "<null>|31", which is what an empty "gravado" stands for below.
    Sql("DELETE FROM KORVA_VEN.ORDEM_VENDA_ITEM;\n" + Item(101, 11, 5) +
        "UPDATE KORVA_VEN.ORDEM_VENDA_ITEM SET ID_FICHA_TECNICA = 31;\n");
    ScriptedUser().ClearTranscript();
    NosItens(500, [&](TUser& u) {
      // The value goes straight into the dataset instead of through a cell, so what is tested is
      // the check at the post and not the grid's own editing.
      u.Do([&] {
        detalhe->itens.Q_Produto->Edit();
        detalhe->itens.Q_Produto->FieldByName(c.coluna)->SetValue(c.valor);
      });
      Posta(u, 0);
      if (*c.caixa != '\0') {
        EXPECT_TRUE(CaixaCom(c.caixa)) << ::testing::PrintToString(Caixas());
        EXPECT_EQ(detalhe->itens.Q_Produto->State(), dsEdit) << "the item stays in editing";
        // The refused row is still in editing; cancelling it lets NosItens leave the window
        // without posting it again.
        u.Do([&] { detalhe->itens.Q_Produto->Cancel(); });
      }
    });
    EXPECT_EQ(
        Valor("SELECT NVL(TO_CHAR(ID_IMAGEM_ETIQUETA), '<null>') || '|' || NVL(TO_CHAR(ID_FICHA_TECNICA), "
              "'<null>') FROM KORVA_VEN.ORDEM_VENDA_ITEM"),
        *c.gravado != '\0' ? c.gravado : "<null>|31");
  }
}

// An existing item's quantity may go down to what was produced but not below it. Weight items are
// compared with the sum of the lots' weights, unit items with the number of lots.
TEST_F(ItensDaOrdem, QuantidadeNaoFicaAbaixoDoProduzido) {
  struct Caso {
    const char* nome;
    std::string linhas;
    const char* produto;   // typed with the quantity; empty: unchanged
    const char* digitado;  // the new quantity
    const char* mensagem;  // empty: accepted
    const char* gravado;
    double armazenada;  // the quantity the row shows after a refusal
  };
  // Forty lots of weight 10 are 40 units but 400 by weight, so being refused at 39 and accepted at
  // 40 proves that the lots are counted and not weighed.
  const std::vector<int> quarenta(40, 10);
  // 500 + 400 = 900 produced: 800 is refused and 900 accepted. When the product changes to P-2 in
  // the same edit, the 900 of the stored product P-1 still counts. Production of product 12 does
  // not hold back an item of product 11.
  const Caso casos[] = {
      {"weight refused", Item(101, 11, 1000) + Producao(11, {500, 400}), "", "800", "produzida(900)",
       "101:11:1000", 1000},
      {"weight equal", Item(101, 11, 1000) + Producao(11, {500, 400}), "", "900", "", "101:11:900", 0},
      {"unit refused", Item(101, 11, 50, "U") + Producao(11, quarenta), "", "39", "produzida(40)",
       "101:11:50", 50},
      {"unit equal", Item(101, 11, 50, "U") + Producao(11, quarenta), "", "40", "", "101:11:40", 0},
      {"previous product counted", Item(101, 11, 1000) + Producao(11, {900}), "P-2", "800", "produzida(900)",
       "101:11:1000", 1000},
      {"other product's production", Item(101, 11, 1000) + Producao(12, {900}), "", "800", "", "101:11:800",
       0},
  };
  AbreLista();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The production rows go too, because each case inserts its keys again, such as 911 for
    // product 11.
    Sql("DELETE FROM KORVA_VEN.ORDEM_VENDA_ITEM;\nDELETE FROM KORVA_PCP.LOTE_ENTRADA;\nDELETE FROM "
        "KORVA_PCP.ITEM_TABELA_PCP;\n" +
        c.linhas);
    ScriptedUser().ClearTranscript();
    NosItens(500, [&](TUser& u) {
      if (*c.produto != '\0') Celula(u, 0, "CODIGO_PRODUTO", c.produto);
      Celula(u, 0, "QUANTIDADE", c.digitado);
      Posta(u, 0);
      // A refusal here also ends in dsBrowse, unlike the image and sheet checks: the row goes back
      // to its stored values instead of staying in editing.
      EXPECT_EQ(detalhe->itens.Q_Produto->State(), dsBrowse);
      if (*c.mensagem != '\0') {
        // The number in brackets is part of the match, so the amount that the rule worked out is
        // tested along with the refusal.
        EXPECT_TRUE(CaixaCom(std::string("Operação não Permitida! A Quantidade da Ordem de Venda "
                                         "não pode ser menor que a ") +
                             c.mensagem))
            << ::testing::PrintToString(Caixas());
        // The row shows its stored values again.
        EXPECT_EQ(detalhe->itens.Q_Produto->FieldByName("CODIGO_PRODUTO")->AsString(), "P-1");
        EXPECT_DOUBLE_EQ(detalhe->itens.Q_Produto->FieldByName("QUANTIDADE")->AsFloat(), c.armazenada);
      } else {
        EXPECT_FALSE(CaixaCom("Operação não Permitida")) << ::testing::PrintToString(Caixas());
      }
    });
    EXPECT_EQ(Itens(), c.gravado);
  }
}

TEST_F(ItensDaOrdem, ItemNovoEQuantidadeInalteradaNuncaComparados) {
  // 900 + 900 = 1800 are produced against a stored 1000, so this item already breaks the rule and
  // any comparison would refuse it.
  Sql(Item(101, 11, 1000) + Producao(11, {900, 900}));
  AbreLista();
  NosItens(500, [&](TUser& u) {
    Celula(u, 0, "VALOR_UNITARIO", "3");  // the quantity stays 1000, below the 1800 produced
    Posta(u, 0);
    Celula(u, -1, "CODIGO_PRODUTO", "P-1");
    Celula(u, -1, "QUANTIDADE", "10");
    Posta(u, -1);
  });
  EXPECT_FALSE(CaixaCom("Operação não Permitida")) << ::testing::PrintToString(Caixas());
  // The new item's key 1 sorts before 101. Its 10 units were accepted although 1800 of the same
  // product are produced, because a new item is not compared.
  EXPECT_EQ(Itens(), "1:11:10,101:11:1000");
  EXPECT_EQ(Valor("SELECT VALOR_UNITARIO FROM KORVA_VEN.ORDEM_VENDA_ITEM WHERE ID_ORDEM_VENDA_ITEM = 101"),
            "3");
}

// No runs first and must leave the three rows in place, since the Yes round works on the same
// rows.
TEST_F(ItensDaOrdem, ExcluiItemApagaAsLinhasSelecionadasComSim) {
  Sql(Item(101, 11, 1) + Item(102, 12, 2) + Item(103, 13, 3));
  AbreLista();
  for (int resposta : {mrNo, mrYes}) {
    SCOPED_TRACE(resposta);
    NosItens(500, [&](TUser& u) {
      u.PickRow("cxGrid3", 0);
      // Adds the third row to the first one already picked, leaving a gap: only 102 in the middle
      // may survive, so deleting a range or just the current row would show.
      u.SelectRow("cxGrid3", 2);
      ScriptedUser().Answer("Deseja excluir registro?", resposta);
      u.Click("b_ExcluiProduto");
    });
    EXPECT_EQ(Itens(), resposta == mrNo ? "101:11:1,102:12:2,103:13:3" : "102:12:2");
  }
}

// With a proforma linked, the new item row, typing, the keys and the lookup must leave the items
// as they are; once the link is gone, the same controls work again.
TEST_F(ItensDaOrdem, OrdemComProformaTravaAGrade) {
  // The company links proformas, else the sale tab clears the order's link at the show.
  Sql(Item(101, 11, 5) +
      "INSERT INTO KORVA_VEN.PROFORMA (ID_PROFORMA, CODIGO_EMPRESA, NUMERO_PROFORMA) VALUES (3, 1, 'PF-3');\n"
      "UPDATE KORVA_VEN.ORDEM_VENDA SET ID_PROFORMA = 3 WHERE ID_ORDEM_VENDA = 500;\n"
      "UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET UTILIZA_PROFORMA = 1 WHERE CODIGO_EMPRESA = 1;\n");
  AbreLista();
  NosItens(500, [&](TUser& u) {
    // Stops here if the items did not open, as the checks that follow would say nothing about the
    // lock.
    ASSERT_TRUE(detalhe->itens.Q_Produto->Active()) << ::testing::PrintToString(Caixas());
    EXPECT_FALSE(detalhe->itens.DTVProduto->NewItemRowVisible());
    EXPECT_EQ(u.Dump().find("Clique aqui"), std::string::npos);
    for (const char* b : {"b_AdicionaProduto", "b_ExcluiProduto", "btnCopiar", "SpeedButton8"}) {
      auto* botao = dynamic_cast<TSpeedButton*>(u.Find(b));
      ASSERT_NE(botao, nullptr) << b;
      // "Altera Item" still opens the item, with its panels locked.
      EXPECT_EQ(botao->Enabled(), std::string(b) == "SpeedButton8") << b;
    }
    // Typing in a locked cell must not even put the row into editing, hence the check of the state
    // and not only of the stored quantity.
    u.TypeCell("cxGrid3", 0, "QUANTIDADE", "9");
    EXPECT_EQ(detalhe->itens.Q_Produto->State(), dsBrowse);
    u.Key("cxGrid3", VK_DELETE, TShiftState{ssCtrl});
    u.Key("cxGrid3", VK_INSERT);
    // The lookup does nothing: no lookup window is shown.
    u.ClickCellButton("cxGrid3", 0, "CODIGO_PRODUTO");
    u.Key("cxGrid3", VK_F3);
    EXPECT_EQ(detalhe->itens.Q_Produto->State(), dsBrowse);
  });
  EXPECT_EQ(Itens(), "101:11:5");
  // Without the proforma all of it is back.
  Sql("UPDATE KORVA_VEN.ORDEM_VENDA SET ID_PROFORMA = 0 WHERE ID_ORDEM_VENDA = 500;\n");
  // The link was removed directly in the database, so the list has to search again before the
  // window can see the order without it.
  TUser(lista).Do([&] { lista->B_Localiza->Click(); });
  NosItens(500, [&](TUser&) {
    EXPECT_TRUE(detalhe->itens.DTVProduto->NewItemRowVisible());
    EXPECT_TRUE(detalhe->itens.b_ExcluiProduto->Enabled());
    EXPECT_TRUE(detalhe->itens.b_AdicionaProduto->Enabled());
    EXPECT_TRUE(detalhe->itens.SpeedButton8->Enabled());
    EXPECT_TRUE(detalhe->itens.btnCopiar->Enabled());
  });
}

// The lookup can be opened by the cell's button or by F3. A choice puts the row into editing with
// the new code and description; a cancelled lookup leaves it untouched.
TEST_F(ItensDaOrdem, PesquisaDoProdutoPeloBotaoEPorF3) {
  CreateGlobal(F_PesquisaGlobal5);
  Sql(Item(101, 11, 5));
  AbreLista();
  NosItens(500, [&](TUser& u) {
    ScriptedUser().OnShowModal("F_PesquisaGlobal5", [](TUser& p) {
      // Row 1 is the second product in the lookup, P-2, which differs from the item's P-1 and so
      // makes the change visible.
      p.PickRow("DBGrid1", 1);
      p.Click("B_OK");
    });
    u.ClickCellButton("cxGrid3", 0, "CODIGO_PRODUTO");
    EXPECT_EQ(detalhe->itens.Q_Produto->State(), dsEdit);
    const std::string escolhido = detalhe->itens.Q_Produto->FieldByName("CODIGO_PRODUTO")->AsString();
    EXPECT_EQ(escolhido, "P-2");
    EXPECT_EQ(VarToStr(detalhe->itens.Q_Produto->FieldByName("DESC_PRODUTO")->Value()), "Alcatra");
    Posta(u, 0);
    ScriptedUser().OnShowModal("F_PesquisaGlobal5", [](TUser& p) { p.Close(mrCancel); });
    u.PickRow("cxGrid3", 0, "CODIGO_PRODUTO");
    u.Key("cxGrid3", VK_F3);
    EXPECT_EQ(detalhe->itens.Q_Produto->State(), dsBrowse) << "cancelled: nothing changes";
  });
  EXPECT_EQ(Itens(), "101:12:5");
}

// An unknown code is not refused in the cell; the database refuses the row when it is posted, and
// the item then stays in the cache.
TEST_F(ItensDaOrdem, CodigoDesconhecidoChegaAJanelaDeErroEFicaNoCache) {
  std::string erro;
  ScriptedUser().OnEveryShowModal("TF_Erro", [&](TUser& e) {
    erro += F_Erro->MensagemTecnica() + "\n";
    e.Click("SpeedButton1");
  });
  AbreLista();
  NosItens(500, [&](TUser& u) {
    Celula(u, -1, "CODIGO_PRODUTO", "ZZZ");
    EXPECT_EQ(VarToStr(detalhe->itens.Q_Produto->FieldByName("DESC_PRODUTO")->Value()), "");
    Posta(u, -1);
    // ORA-01400 is Oracle's error for a null in a column that requires a value. The unknown code
    // found no product, so there was nothing to store.
    EXPECT_NE(erro.find("ORA-01400"), std::string::npos) << erro;
    EXPECT_TRUE(detalhe->itens.Q_Produto->UpdatesPending()) << "the item stays posted in the cache";
    EXPECT_EQ(detalhe->itens.Q_Produto->State(), dsBrowse);
    // Drops the refused item from the cache, so leaving the window has no pending row to write
    // again.
    u.Do([&] { detalhe->itens.Q_Produto->CancelUpdates(); });
  });
  EXPECT_EQ(Itens(), "<null>");
}

TEST_F(ItensDaOrdem, QuantidadeQueNaoENumeroEDescricaoLongaPreservada) {
  const std::string longa(300, 'x');
  // The long description is stored directly and never typed, so its length at the end shows
  // whether writing another field of the row cuts it.
  Sql(Item(101, 11, 5) + "UPDATE KORVA_VEN.ORDEM_VENDA_ITEM SET DESCRICAO_PRODUTO = '" + longa + "';");
  std::string erro;
  ScriptedUser().OnEveryShowModal("TF_Erro", [&](TUser& e) {
    erro += F_Erro->MensagemTecnica();
    e.Click("SpeedButton1");
  });
  AbreLista();
  NosItens(500, [&](TUser& u) {
    Celula(u, 0, "QUANTIDADE", "abc");
    EXPECT_NE(erro.find("'abc' is not a valid floating point value"), std::string::npos) << erro;
    // The text could not be converted, so the field keeps its stored 5; the same cell then takes a
    // valid 6.
    EXPECT_DOUBLE_EQ(detalhe->itens.Q_Produto->FieldByName("QUANTIDADE")->AsFloat(), 5);
    Celula(u, 0, "QUANTIDADE", "6");
    Posta(u, 0);
  });
  EXPECT_EQ(Itens(), "101:11:6");
  EXPECT_EQ(Valor("SELECT LENGTH(DESCRICAO_PRODUTO) FROM KORVA_VEN.ORDEM_VENDA_ITEM"), "300");
}

}  // namespace

namespace {

// Showing the tab posts the order into the list's cache, changed or not, so leaving the
// window always asks; No leaves the stored order as it was.
TEST_F(ItensDaOrdem, MostrarAAbaPostaAOrdemEOFechamentoPergunta) {
  struct Caso {
    const char* nome;
    const char* antes;   // typed into the description before the tab ("" nothing)
    const char* depois;  // typed after it
    bool pergunta;
  };
  // The three cases cover no change, one made before the tab and one made after it. The question
  // comes up in each, so it does not depend on what was typed.
  const Caso casos[] = {{"inalterada", "", "", true},
                        {"alterada antes da aba", "Mudou antes", "", true},
                        {"alterada depois da aba", "", "Mudou depois", true}};
  const std::string descricao = "SELECT DESCRICAO FROM KORVA_VEN.ORDEM_VENDA WHERE ID_ORDEM_VENDA = 500";
  // Taken before the window opens, so each case compares with the stored text and not with what
  // the screen shows.
  const std::string guardada = Valor(descricao);
  AbreLista();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    ScriptedUser().ClearTranscript();
    Altera(500, [&](TUser& u) {
      if (*c.antes) u.Type("DBEdit1", c.antes);
      u.SelectPage("PageControl1", "TabProdutos");
      if (*c.depois) u.Type("DBEdit1", c.depois);
      if (c.pergunta) ScriptedUser().Answer("Dados alterados. Deseja gravar o registro?", mrNo);
      u.Click("B_Sair");
      EXPECT_NE(u.Form()->ModalResult(), mrNone);
    });
    EXPECT_EQ(CaixaCom("Dados alterados"), c.pergunta) << ::testing::PrintToString(Caixas());
    EXPECT_EQ(Valor(descricao), guardada);
    // No must also empty the list's cache; a change left there would still be waiting in the next
    // case.
    EXPECT_FALSE(lista->MainTable->UpdatesPending());
  }
}

}  // namespace
