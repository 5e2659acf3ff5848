// Counter-marks of an order as a user works them: the destination market's exit and
// lookup, the counter-mark window's item list, the checks of its save, the writing of both
// tables and the tab's list grouped by mark.
#include <algorithm>

#include "detalhe_fixture.h"
#include "export_orders/detalhe/OrdemVendaDetalheContraMarca.h"
#include "export_orders/detalhe/OrdemVendaDetalheVenda.h"
#include "export_orders/satelites/U_OrdemVendaExportacaoDetalheContraMarca.h"
#include "framework/U_DataModule_Library.h"
#include "framework/U_Erro.h"
#include "framework/U_GlobaisBiblioteca.h"
#include "framework/U_PesquisaGlobal5.h"

namespace {

// Order 504 (market 2, which requires counter-marks) has two weight items of 600 and
// 300 kg; its mark 40 holds 200 kg of the first.
const char* const kCadastros = R"(
UPDATE KORVA_PEC.DESTINO_ABATE SET SIGLA = 'UE', VOLUME_MAXIMO_CONTRA_MARCA = 100, PESO_MAXIMO_CONTRA_MARCA = 10000 WHERE ID_DESTINO_ABATE = 2;
UPDATE KORVA_PEC.DESTINO_ABATE SET VOLUME_MAXIMO_CONTRA_MARCA = 5, PESO_MAXIMO_CONTRA_MARCA = 6 WHERE ID_DESTINO_ABATE = 1;
INSERT INTO KORVA_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, DESCRICAO, TIPO_DESTINO, ATIVO) VALUES (7, 'Inativo', 'D', 0);
INSERT INTO KORVA_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, DESCRICAO, TIPO_DESTINO, ATIVO) VALUES (8, 'Do Chile', 'D', 1);
INSERT INTO KORVA_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, DESCRICAO, TIPO_DESTINO, ATIVO) VALUES (9, 'Abate Local', 'A', 1);
INSERT INTO KORVA_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, DESCRICAO, SIGLA, TIPO_DESTINO, ATIVO, EXIGE_CONTROLE_CONTRA_MARCA, VOLUME_MAXIMO_CONTRA_MARCA, PESO_MAXIMO_CONTRA_MARCA)
  VALUES (10, 'Sem Situação', 'SS', 'D', NULL, 1, 7, 700);
INSERT INTO KORVA_FIS.PAIS (ID_PAIS, CODIGO_PAIS, DESCRICAO) VALUES (30, 249, 'Chile');
INSERT INTO KORVA_PEC.DESTINO_ABATE_PAIS (ID_DESTINO_ABATE, ID_PAIS) VALUES (7, 20);
INSERT INTO KORVA_PEC.DESTINO_ABATE_PAIS (ID_DESTINO_ABATE, ID_PAIS) VALUES (8, 30);
INSERT INTO KORVA_PEC.DESTINO_ABATE_PAIS (ID_DESTINO_ABATE, ID_PAIS) VALUES (9, 20);
INSERT INTO KORVA_PEC.DESTINO_ABATE_PAIS (ID_DESTINO_ABATE, ID_PAIS) VALUES (10, 20);
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, PESO_LIQUIDO) VALUES (901, 'P-1', 'Picanha', 20);
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, PESO_LIQUIDO) VALUES (902, 'P-2', 'Alcatra', 25);
INSERT INTO KORVA_VEN.ORDEM_VENDA_ITEM (ID_ORDEM_VENDA_ITEM, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, TIPO_UNIDADE, QUANTIDADE) VALUES (61, 504, 901, 'P', 600);
INSERT INTO KORVA_VEN.ORDEM_VENDA_ITEM (ID_ORDEM_VENDA_ITEM, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, TIPO_UNIDADE, QUANTIDADE) VALUES (62, 504, 902, 'P', 300);
INSERT INTO KORVA_VEN.ORDEM_VENDA_CONTRA_MARCA (ID_ORDEM_VENDA_CONTRA_MARCA, ID_ORDEM_VENDA, CONTRA_MARCA, QUANTIDADE_MAXIMA_VOLUME, QUANTIDADE_MAXIMA_PESO) VALUES (40, 504, 'CM Antiga', 100, 10000);
INSERT INTO KORVA_VEN.ORDEM_VENDA_CONTRA_MARCA_ITEM (ID_OV_CONTRA_MARCA_ITEM, ID_ORDEM_VENDA_CONTRA_MARCA, ID_ORDEM_VENDA_ITEM, QUANTIDADE) VALUES (401, 40, 61, 200);
)";

// Both tables of order 504, "mark:item=quantity;..." in key order.
const char* const kTabelas =
    "SELECT NVL(WM_CONCAT(CM.ID_ORDEM_VENDA_CONTRA_MARCA || ' ' || CM.CONTRA_MARCA || ' ' || "
    "CM.QUANTIDADE_MAXIMA_VOLUME || '/' || CM.QUANTIDADE_MAXIMA_PESO || ':' || (SELECT "
    "WM_CONCAT(CMI.ID_ORDEM_VENDA_ITEM || '=' || CMI.QUANTIDADE) FROM "
    "KORVA_VEN.ORDEM_VENDA_CONTRA_MARCA_ITEM "
    "CMI WHERE CMI.ID_ORDEM_VENDA_CONTRA_MARCA = CM.ID_ORDEM_VENDA_CONTRA_MARCA)), '-') FROM (SELECT * FROM "
    "KORVA_VEN.ORDEM_VENDA_CONTRA_MARCA WHERE ID_ORDEM_VENDA = 504 ORDER BY ID_ORDEM_VENDA_CONTRA_MARCA) CM";

// Base for the tests below. Each test opens the order list with AbreLista, edits an order through
// Altera, opens the counter-mark window with NaJanela, leaves it with Desiste unless it was saved,
// and leaves the order with Sai. Tests read the results from three places: the datasets of the
// forms, the boxes recorded by Caixas, and the tables as text through kTabelas.
class ContraMarca : public DetalheOrdem {
 protected:
  // The base set-up has to run first: it provides the detail form, and kCadastros updates markets
  // 1 and 2 that must already exist. The counter-mark window is not created here but taken from
  // its global, and its owner must be the detail form, which ties its lifetime to that form.
  void SetUp() override {
    DetalheOrdem::SetUp();
    CreateGlobal(F_PesquisaGlobal5);
    Sql(kCadastros);
    janela = F_OrdemVendaExportacaoDetalheContraMarca;
    ASSERT_NE(janela, nullptr);
    ASSERT_EQ(janela->Owner(), detalhe);
  }
  // The global is checked after the base tear-down because the window goes with its owner; a
  // pointer left set here would dangle into the next test.
  void TearDown() override {
    DetalheOrdem::TearDown();
    EXPECT_EQ(F_OrdemVendaExportacaoDetalheContraMarca, nullptr);
  }

 public:
  // Reads the order's row in the list form's MainTable, which the detail form edits. A null comes
  // back as "<null>", so the expected strings tell it apart from an empty text or a zero.
  std::string Campo(const char* coluna) const {
    TField* f = lista->MainTable->FieldByName(coluna);
    return f->IsNull() ? "<null>" : f->AsString();
  }
  // Leaves the order as it was (also the row a mark's button posted into the list's cache)
  // and the window without the closing question.
  void Sai(TUser& u) {
    // The order of these steps matters: Cancel drops the edit in progress, CancelUpdates then
    // discards the rows already posted to the cache, and Edit puts the row back into the editing
    // state the detail form works in, now with nothing changed.
    u.Do([&] {
      lista->MainTable->Cancel();
      lista->MainTable->CancelUpdates();
      lista->MainTable->Edit();
    });
    u.Click("B_Sair");
  }
  // The counter-mark window's rows, "product|quantity|tick|volume", by product.
  std::vector<std::string> Itens() const {
    std::vector<std::string> out;
    TQuery* q = janela->Q_ContraMarcaItem;
    // The loop moves the cursor of the very dataset the window edits, so the current row is
    // remembered here and restored below; otherwise reading the rows would change which one the
    // user stands on.
    const TBookmark b = q->GetBookmark();
    for (q->First(); !q->Eof(); q->Next())
      out.push_back(q->FieldByName("CODIGO_PRODUTO")->AsString() + "|" +
                    q->FieldByName("QUANTIDADE")->AsString() + "|" +
                    q->FieldByName("SELECIONADO")->AsString() + "|" + q->FieldByName("VOLUME")->AsString());
    if (q->BookmarkValid(b)) q->GotoBookmark(b);
    // Each text begins with the product code, so sorting the texts sorts by product and makes the
    // expected lists independent of the query's order. Itens()[0] is therefore P-1 whenever that
    // product is listed.
    std::sort(out.begin(), out.end());
    return out;
  }
  // The window's row of a product.
  int Linha(const std::string& produto) const {
    // Gives the zero-based position in dataset order, which the tests pass as the grid's row
    // number, so it holds only while the grid shows the rows in that order. Unlike Itens it does
    // not restore the cursor: it stays on the row found, or at the end when the result is -1.
    TQuery* q = janela->Q_ContraMarcaItem;
    int i = 0;
    for (q->First(); !q->Eof(); q->Next(), ++i)
      if (q->FieldByName("CODIGO_PRODUTO")->AsString() == produto) return i;
    return -1;
  }
  // Clicks a counter-mark button of order 504's tab with a script for the window.
  void NaJanela(TUser& u, const char* botao, const std::function<void(TUser&)>& script) {
    // The script has to be registered before the click, because the click opens a modal window and
    // returns only when that closes. Code after a NaJanela call therefore sees the state left
    // behind by the window.
    ScriptedUser().OnShowModal("F_OrdemVendaExportacaoDetalheContraMarca", script);
    u.SelectPage("PageControl1", "tbContraMarca");
    u.Click(botao);
  }
  // Leaves the counter-mark window without saving.
  void Desiste(TUser& j) {
    // Cancelling the mark's own record first leaves no edit of it pending when the exit button is
    // clicked.
    j.Do([&] { janela->MainTable->Cancel(); });
    j.Click("B_Sair");
  }

  TF_OrdemVendaExportacaoDetalheContraMarca* janela = nullptr;
};

}  // namespace

// Runs the exit of the market field once per case and compares the five fields it fills, the tab's
// visibility, the focused control and the boxes. For example, market 10 typed in order 500 brings
// flag 1 and limits 7 and 700 from its record, while market 1 in order 504 leaves 100 and 10000
// instead of its own 5 and 6, because it does not require counter-marks.
TEST_F(ContraMarca, SaidaDoMercadoDestino) {
  struct Caso {
    int ordem;
    const char* antes;      // a country cleared ("pais") or nothing
    const char* digitado;   // typed in the market field
    const char* resultado;  // ID|description|flag|box limit|weight limit after
    bool aba;               // the tab "Contra Marca" visible
    const char* caixa;      // the one box shown, "" for none
    const char* foco;       // the focused control after
  } casos[] = {
      // not requiring counter-marks: the tab hidden, the order's limits kept
      {504, "", "1", "1|Mercado Geral|0|100|10000", false, "", "DBEdit1"},
      // requiring: its limits copied
      {500, "", "2", "2|União Europeia|1|100|10000", true, "", "DBEdit1"},
      {500, "", "10", "10|Sem Situação|1|7|700", true, "", "DBEdit1"},  // no ATIVO counts as active
      {504, "", "", "<null>|<null>|<null>|<null>|<null>", false, "", "DBEdit1"},
      // unknown, inactive, of another country, not a destination market
      {504, "", "77", "<null>|<null>|<null>|100|10000", false,
       "ShowMessage|Korva|Destino não cadastrado ou inativo!", "dbedtDestinoAbate"},
      {504, "", "7", "<null>|<null>|<null>|100|10000", false,
       "ShowMessage|Korva|Destino não cadastrado ou inativo!", "dbedtDestinoAbate"},
      {504, "", "8", "<null>|<null>|<null>|100|10000", false,
       "ShowMessage|Korva|Destino não cadastrado ou inativo!", "dbedtDestinoAbate"},
      {504, "", "9", "<null>|<null>|<null>|100|10000", false,
       "ShowMessage|Korva|Destino não cadastrado ou inativo!", "dbedtDestinoAbate"},
      // no country: nothing read, the exit aborted
      {500, "pais", "2", "2|Mercado Geral|0|5|6", false, "MessageDlg|Advertência|Informe o País", "DBEdit6"},
  };
  ScriptedUser().AutoAcceptOk = true;
  AbreLista();
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.ordem) + " " + c.digitado);
    // Clears what the previous case recorded, so that Caixas holds the boxes of this case alone.
    // The automatic OK is set again after it, since the reset comes between the cases.
    ScriptedUser().Reset();
    ScriptedUser().AutoAcceptOk = true;
    Altera(c.ordem, [&](TUser& u) {
      // The country is cleared before the market is typed, so the exit finds none. That case
      // expects the typed ID 2 beside the description, flag and limits 5 and 6 of market 1: the
      // exit stopped before reading the new market, and the focus went to the country field.
      if (std::string(c.antes) == "pais")
        u.Do([&] { lista->MainTable->FieldByName("CODIGO_PAIS")->Clear(); });
      // An empty market cannot be typed as text, so the field is cleared through the dataset. The
      // control takes the focus first, because the exit runs only when the focus leaves it.
      if (*c.digitado == '\0') {
        u.Focus("dbedtDestinoAbate");
        u.Do([&] { lista->MainTable->FieldByName("ID_DESTINO_ABATE")->Clear(); });
      } else {
        u.Type("dbedtDestinoAbate", c.digitado);
      }
      // Moving to another control is what fires the exit. When the market is refused the focus
      // does not stay on DBEdit1, which is why each case names the control expected to hold it.
      u.Focus("DBEdit1");
      EXPECT_EQ(Campo("ID_DESTINO_ABATE") + "|" + Campo("DESCRICAO_DESTINO_ABATE") + "|" +
                    Campo("EXIGE_CONTROLE_CONTRA_MARCA") + "|" + Campo("QUANTIDADE_MAXIMA_VOLUME") + "|" +
                    Campo("QUANTIDADE_MAXIMA_PESO"),
                c.resultado);
      EXPECT_EQ(detalhe->tbContraMarca->TabVisible(), c.aba);
      EXPECT_EQ(detalhe->ActiveControl()->Name(), c.foco);
      const std::vector<std::string> caixas = Caixas();
      if (*c.caixa == '\0') {
        EXPECT_TRUE(caixas.empty()) << ::testing::PrintToString(caixas);
      } else {
        EXPECT_EQ(caixas, std::vector<std::string>{c.caixa});
      }
      Sai(u);
    });
  }
}

// Opens the market search from the field with F3, checks which markets it offers and what a choice
// brings back to the order, then checks the two situations in which the search must not open.
TEST_F(ContraMarca, PesquisaDoMercadoSoComPaisEComOsMercadosDele) {
  ScriptedUser().AutoAcceptOk = true;
  AbreLista();
  std::string sql;
  int linhas = -1;
  // The statement and the row count are copied before anything is typed, so they describe the full
  // offer and not the narrowed search. The assertions come later, in the order's script, because
  // the search form has closed by then.
  ScriptedUser().OnShowModal("F_PesquisaGlobal5", [&](TUser& d) {
    sql = F_PesquisaGlobal5->Query->SQL()->Text();
    linhas = F_PesquisaGlobal5->Query->RecordCount();
    // Of the three markets offered only "Sem Situação" contains this text, so the search leads to
    // market 10 alone.
    d.Type("Word_Search", "Situ");
    d.Press("F3");
  });
  Altera(500, [&](TUser& u) {
    u.Key("dbedtDestinoAbate", "F3");
    // Markets 1, 2 and 10 of China: not the inactive one, another country's or a non-destination.
    EXPECT_EQ(linhas, 3);
    EXPECT_NE(sql.find("\"Código\""), std::string::npos) << sql;
    EXPECT_NE(sql.find("\"Sigla\""), std::string::npos) << sql;
    EXPECT_NE(sql.find("p.codigo_pais = 160"), std::string::npos) << sql;
    // The flag and the weight limit must arrive with the ID: market 10 has 1 and 700 in
    // kCadastros. A search that filled only the ID would leave the tab and the limits of the
    // former market.
    EXPECT_EQ(Campo("ID_DESTINO_ABATE") + "|" + Campo("EXIGE_CONTROLE_CONTRA_MARCA") + "|" +
                  Campo("QUANTIDADE_MAXIMA_PESO"),
              "10|1|700");
    EXPECT_TRUE(detalhe->tbContraMarca->TabVisible());
    // F3 does nothing while the button is off; without a country the button refuses.
    u.Do([&] { detalhe->venda.btnDestinoAbate->SetEnabled(false); });
    u.Key("dbedtDestinoAbate", "F3");
    u.Do([&] {
      // The button is enabled again before the click, so that the refusal seen next comes from the
      // missing country and not from the disabled button.
      detalhe->venda.btnDestinoAbate->SetEnabled(true);
      lista->MainTable->FieldByName("CODIGO_PAIS")->Clear();
    });
    u.Click("btnDestinoAbate");
    // The boxes were not reset since the test began, so this single entry also proves that F3 with
    // the button off showed none.
    EXPECT_EQ(Caixas(), std::vector<std::string>{"MessageDlg|Advertência|Informe um País"});
    Sai(u);
  });
}

// Opens the window three times on the same order without saving, so each list is computed from the
// stored rows. The last column is the item's quantity less what other marks hold; the second is
// what the mark takes.
TEST_F(ContraMarca, ListaDeItensDeUmaNovaEDeUmaAlterada) {
  AbreLista();
  Altera(504, [&](TUser& u) {
    // New: what is left of each item, ticked; 200 kg of the first are in mark 40.
    NaJanela(u, "AddContraMarca", [&](TUser& j) {
      // P-1 has 600 kg with 200 in mark 40, leaving 400; P-2 has 300 kg in no mark and is offered
      // whole.
      EXPECT_EQ(Itens(), (std::vector<std::string>{"P-1|400|1|400", "P-2|300|1|300"}));
      EXPECT_EQ(janela->grdContraMarcaQUANTIDADE->Caption(), "Peso");
      EXPECT_FALSE(janela->edtContraMarca->IsReadOnly());
      EXPECT_EQ(janela->edtContraMarca->Color, clWindow);
      EXPECT_EQ(janela->Q_ContraMarcaItem->FieldByName("QUANTIDADE")->DisplayFormat(), ",0.00");
      Desiste(j);
    });
    // A change: its own item ticked with its stored quantity, the other unticked.
    NaJanela(u, "AltContraMarca", [&](TUser& j) {
      // When mark 40 itself is changed, its own 200 kg do not count against it, so P-1 may go up
      // to the full 600 while its stored 200 are shown.
      EXPECT_EQ(Itens(), (std::vector<std::string>{"P-1|200|1|600", "P-2|300|0|300"}));
      EXPECT_TRUE(janela->edtContraMarca->IsReadOnly());
      EXPECT_EQ(janela->edtContraMarca->Color, clBtnFace);
      // The name is free again with nothing ticked, and fixed at the next tick.
      j.PickRow("cxGrid1", Linha("P-1"), "SELECIONADO");
      // Unticking changes the tick alone: the quantity of 200 stays in the row.
      EXPECT_EQ(Itens()[0], "P-1|200|0|600");
      EXPECT_FALSE(janela->edtContraMarca->IsReadOnly());
      j.PickRow("cxGrid1", Linha("P-2"), "SELECIONADO");
      EXPECT_TRUE(janela->edtContraMarca->IsReadOnly());
      Desiste(j);
    });
    // An item wholly assigned elsewhere is not offered to a new mark.
    u.Do([&] {
      // Inserted while the order is open, to show that the window reads the tables again at each
      // opening. Mark 41 takes all 300 kg of item 62, so nothing of P-2 is left to offer.
      Sql("INSERT INTO KORVA_VEN.ORDEM_VENDA_CONTRA_MARCA (ID_ORDEM_VENDA_CONTRA_MARCA, ID_ORDEM_VENDA, "
          "CONTRA_MARCA) VALUES (41, 504, 'CM Cheia');\n"
          "INSERT INTO KORVA_VEN.ORDEM_VENDA_CONTRA_MARCA_ITEM (ID_OV_CONTRA_MARCA_ITEM, "
          "ID_ORDEM_VENDA_CONTRA_MARCA, ID_ORDEM_VENDA_ITEM, QUANTIDADE) VALUES (402, 41, 62, 300);");
    });
    NaJanela(u, "AddContraMarca", [&](TUser& j) {
      EXPECT_EQ(Itens(), std::vector<std::string>{"P-1|400|1|400"});
      Desiste(j);
    });
    Sai(u);
  });
}

// Saves a new mark and follows the result through the tables, the cached order, the transaction
// and the reloaded tab. P-1 is lowered from the 400 kg offered to 350, and P-2 keeps its offered
// 300.
TEST_F(ContraMarca, NovaContraMarcaGravaAsDuasTabelasERecarregaAAba) {
  AbreLista();
  Altera(504, [&](TUser& u) {
    NaJanela(u, "AddContraMarca", [&](TUser& j) {
      j.Type("edtContraMarca", "CM 1");
      j.TypeCell("cxGrid1", Linha("P-1"), "QUANTIDADE", "350");
      // Enter ends the editing of the cell, so the typed quantity is in the row before the save
      // reads it.
      j.Key("cxGrid1", "Enter");
      j.Click("B_Grava");
    });
    // Mark 1 from its sequence with the order's limits; items 1 and 2 from theirs.
    EXPECT_EQ(Valor(kTabelas), "1 CM 1 100/10000:61=350,62=300,40 CM Antiga 100/10000:61=200");
    // The order, posted for its checks, waits in the list's cache and is edited again.
    EXPECT_TRUE(lista->MainTable->UpdatesPending());
    EXPECT_EQ(lista->MainTable->State(), dsEdit);
    EXPECT_EQ(
        Valor("SELECT WM_CONCAT(ID_OV_CONTRA_MARCA_ITEM) FROM (SELECT ID_OV_CONTRA_MARCA_ITEM FROM "
              "KORVA_VEN.ORDEM_VENDA_CONTRA_MARCA_ITEM WHERE ID_ORDEM_VENDA_CONTRA_MARCA = 1 ORDER BY 1)"),
        "1,2");
    EXPECT_FALSE(DataModule_Library->Database1->InTransaction());
    EXPECT_FALSE(detalhe->contraMarca.Q_ContraMarca->UpdatesPending());
    // The list reloaded, grouped by mark with every group expanded and its sums.
    TcxGridDBBandedTableView* v = detalhe->contraMarca.grdContraMarca;
    // Two group rows and three item rows: row 0 is the group of mark 1 with its two items below
    // it, row 3 the group of mark 40 with its one item. Collapsed groups would give fewer rows and
    // shift these positions.
    ASSERT_EQ(v->ViewData().RowCount(), 5);
    EXPECT_EQ(v->GroupRowText(v->ViewData().Rows(0)), "Contra Marca: 1 - CM 1");
    EXPECT_TRUE(v->ViewData().Rows(0).Expanded);
    EXPECT_TRUE(v->ViewData().Rows(3).Expanded);
    TcxDataSummary& soma = v->DataController().Summary;
    // 350 kg of 20 kg boxes make 18 (rounded), 300 of 25 make 12.
    EXPECT_EQ(soma.GroupSummaryTexts(v->ViewData().Rows(0), 0), "30");
    EXPECT_EQ(soma.GroupSummaryTexts(v->ViewData().Rows(0), 1), "650,00");
    EXPECT_EQ(soma.GroupSummaryTexts(v->ViewData().Rows(3), 1), "200,00");
    // 18 and 12 boxes of mark 1 plus 10 of mark 40, its 200 kg in boxes of 20. The weight below
    // adds up the same way: 350, 300 and 200 make 850.
    EXPECT_EQ(soma.FooterValueOfColumn(detalhe->contraMarca.grdContraMarcaVOLUME).AsFloat(), 40);
    EXPECT_EQ(soma.FooterValueOfColumn(detalhe->contraMarca.grdContraMarcaPESO).AsFloat(), 850);
    const std::string dump = detalhe->Dump();
    EXPECT_NE(dump.find("group footer: Volume=30 Peso Líquido/Caixas=650,00"), std::string::npos) << dump;
    EXPECT_NE(dump.find("footer: Volume=40 Peso Líquido/Caixas=850,00"), std::string::npos) << dump;
    Sai(u);
  });
}

// Each case prepares the tables, opens the window, clicks save and expects exactly one box, the
// window still open and both tables unchanged.
TEST_F(ContraMarca, RecusasDaGravacaoNaoGravamNada) {
  struct Caso {
    const char* nome;
    const char* preparo;  // SQL run before the window opens
    const char* botao;
    std::function<void(ContraMarca&, TUser&)> acao;
    const char* caixa;
  };
  const Caso casos[] = {
      {"zero", "", "AddContraMarca",
       [](ContraMarca& t, TUser& j) {
         // Zero is typed in a row that stays ticked, so it counts as a missing quantity and not as
         // an item left out.
         j.TypeCell("cxGrid1", t.Linha("P-1"), "QUANTIDADE", "0");
         j.Key("cxGrid1", "Enter");
       },
       "MessageDlg|Erro|Atenção! É Necessário informar a quantidade!"},
      {"abaixo do programado",
       "INSERT INTO KORVA_PCP.ITEM_TABELA_PCP (ID_TABELA_PCP, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, "
       "QUANTIDADE_PRODUZIR, ID_OV_CONTRA_MARCA_ITEM) VALUES (15, 504, 901, 100, 401);\n"
       "INSERT INTO KORVA_PCP.ITEM_TABELA_PCP (ID_TABELA_PCP, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, "
       "QUANTIDADE_PRODUZIR, ID_OV_CONTRA_MARCA_ITEM) VALUES (16, 504, 901, 90, 401);",
       "AltContraMarca",
       [](ContraMarca& t, TUser& j) {
         // Production orders 15 and 16 have 100 and 90 programmed for this mark's item, 190
         // together. The 150 typed exceeds either one alone, so the refusal depends on their sum.
         j.TypeCell("cxGrid1", t.Linha("P-1"), "QUANTIDADE", "150");
         j.Key("cxGrid1", "Enter");
       },
       "MessageDlg|Erro|Atenção! A Quantidade da Contra Marca não pode ser menor que a programada na Ordem "
       "de "
       "Produção (OP 15,OP 16) ! "},
      {"acima do item da ordem", "", "AddContraMarca",
       [](ContraMarca& t, TUser& j) {
         // The quantity typed next is one kilo over what is left: 401 here and 200 in mark 40 make
         // 601 against the item's 600. The mark gets a name because the message quotes it.
         j.Type("edtContraMarca", "CM Grande");
         j.TypeCell("cxGrid1", t.Linha("P-1"), "QUANTIDADE", "401");
         j.Key("cxGrid1", "Enter");
       },
       "MessageDlg|Erro|Atenção! Peso programado nas contra marcas (CM Grande), é maior que o informado para "
       "o "
       "item da O.V, produto (P-1 - Picanha)! "},
      {"peso do mercado",
       "UPDATE KORVA_VEN.ORDEM_VENDA_ITEM SET QUANTIDADE = 6200 WHERE ID_ORDEM_VENDA_ITEM = 61;\n"
       "UPDATE KORVA_VEN.ORDEM_VENDA_ITEM SET QUANTIDADE = 6000 WHERE ID_ORDEM_VENDA_ITEM = 62;",
       "AddContraMarca", nullptr,
       "MessageDlg|Erro|Atenção! A soma do Peso dos Itens da Contra Marca é maior que o máximo permitido no "
       "mercado de destino 2 - União Europeia, 10.000 Kg! "},
      // By unit: 150 boxes against 100; the 400 kg of the other item count for the weight.
      {"caixas do mercado",
       "UPDATE KORVA_VEN.ORDEM_VENDA_ITEM SET TIPO_UNIDADE = 'U', QUANTIDADE = 150 WHERE ID_ORDEM_VENDA_ITEM "
       "= 62;",
       "AddContraMarca", nullptr,
       "MessageDlg|Erro|Atenção! A soma do valume dos Itens da Contra Marca é maior que o máximo permitido "
       "no "
       "mercado de destino 2 - União Europeia, 100 Caixas! "},
  };
  // Read once for all cases: kTabelas shows the marks and their items only, so the changes each
  // case makes to the order's items and to production do not alter it.
  const std::string antes = Valor(kTabelas);
  AbreLista();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    ScriptedUser().Reset();
    ScriptedUser().AutoAcceptOk = true;
    // The cases share one database, so production rows are removed and both items put back to 600
    // and 300 kg before the case's own SQL runs; the limits raised by one case would otherwise
    // reach the next.
    Sql(std::string("DELETE FROM KORVA_PCP.ITEM_TABELA_PCP;\n"
                    "UPDATE KORVA_VEN.ORDEM_VENDA_ITEM SET TIPO_UNIDADE = 'P', QUANTIDADE = 600 WHERE "
                    "ID_ORDEM_VENDA_ITEM = 61;\n"
                    "UPDATE KORVA_VEN.ORDEM_VENDA_ITEM SET TIPO_UNIDADE = 'P', QUANTIDADE = 300 WHERE "
                    "ID_ORDEM_VENDA_ITEM = 62;\n") +
        c.preparo);
    Altera(504, [&](TUser& u) {
      NaJanela(u, c.botao, [&](TUser& j) {
        // Cases without an action save the list as offered. For the weight limit that is 6200 less
        // the 200 of mark 40, plus 6000: 12000 kg against the market's 10000.
        if (c.acao) c.acao(*this, j);
        j.Click("B_Grava");
        EXPECT_EQ(Caixas(), std::vector<std::string>{c.caixa});
        EXPECT_EQ(j.Form()->ModalResult(), mrNone) << "the window stays open";
        EXPECT_EQ(Valor(kTabelas), antes);
        Desiste(j);
      });
      Sai(u);
    });
  }
}

// Changes mark 40 twice, so the second window starts from what the first one saved: P-2 has become
// a stored item and opens ticked.
TEST_F(ContraMarca, AlteracaoTiraOItemDesmarcadoEGravaOMarcado) {
  AbreLista();
  Altera(504, [&](TUser& u) {
    // The stored item changed, the other one ticked and typed.
    NaJanela(u, "AltContraMarca", [&](TUser& j) {
      j.TypeCell("cxGrid1", Linha("P-1"), "QUANTIDADE", "250");
      j.Key("cxGrid1", "Enter");
      // P-2 opens unticked because the mark does not hold it yet; it is ticked before its quantity
      // is typed, since only ticked items are saved.
      j.PickRow("cxGrid1", Linha("P-2"), "SELECIONADO");
      j.TypeCell("cxGrid1", Linha("P-2"), "QUANTIDADE", "120");
      j.Key("cxGrid1", "Enter");
      j.Click("B_Grava");
    });
    EXPECT_EQ(Valor(kTabelas), "40 CM Antiga 100/10000:61=250,62=120");
    // Unticked, a stored item is deleted.
    NaJanela(u, "AltContraMarca", [&](TUser& j) {
      j.PickRow("cxGrid1", Linha("P-1"), "SELECIONADO");
      j.Click("B_Grava");
    });
    // Only the unticked item goes. The mark itself remains, with its name, its limits and the 120
    // kg of the other item.
    EXPECT_EQ(Valor(kTabelas), "40 CM Antiga 100/10000:62=120");
    Sai(u);
  });
}

TEST_F(ContraMarca, FalhaAoGravarOsItensNaoGravaAContraMarca) {
  // Keys 1 and 2 of the item sequence are taken: the items' insert fails.
  Sql("INSERT INTO KORVA_VEN.ORDEM_VENDA_CONTRA_MARCA (ID_ORDEM_VENDA_CONTRA_MARCA, ID_ORDEM_VENDA, "
      "CONTRA_MARCA) VALUES (99, 504, 'Outra');\n"
      "INSERT INTO KORVA_VEN.ORDEM_VENDA_CONTRA_MARCA_ITEM (ID_OV_CONTRA_MARCA_ITEM, "
      "ID_ORDEM_VENDA_CONTRA_MARCA, "
      "ID_ORDEM_VENDA_ITEM, QUANTIDADE) VALUES (1, 99, 61, 1);");
  std::string erro;
  // The message is copied while the error form is open, because the button closes it. The variable
  // lives outside the scripts so that the window's script can check it after the save returns.
  ScriptedUser().OnShowModal("TF_Erro", [&](TUser& e) {
    erro = F_Erro->MensagemTecnica();
    e.Click("SpeedButton1");
  });
  // Taken after the insert above, so mark 99 and its item are part of the expected state.
  const std::string antes = Valor(kTabelas);
  AbreLista();
  Altera(504, [&](TUser& u) {
    NaJanela(u, "AddContraMarca", [&](TUser& j) {
      j.Type("edtContraMarca", "CM 1");
      j.Click("B_Grava");
      EXPECT_NE(erro.find("ORA-00001"), std::string::npos) << erro;
      // The mark's row belongs to the same save as its items, so it must not appear either when
      // they fail; the open transaction has to be ended too, which the next line checks.
      EXPECT_EQ(Valor(kTabelas), antes);
      EXPECT_FALSE(DataModule_Library->Database1->InTransaction());
      // After the failed save the window still holds unsaved data and asks on closing. The answer
      // has to be queued before Desiste clicks the exit.
      ScriptedUser().Answer("Deseja gravar", mrNo);
      Desiste(j);
    });
    Sai(u);
  });
}

// The tab's list is not reloaded after a delete: the deleted row leaves it, the mark's other
// item row stays shown.
TEST_F(ContraMarca, ExclusaoLevaOsItensSemRecarregarAAba) {
  // Gives mark 40 a second item and adds a mark without items, to show that the delete takes all
  // the items of the chosen mark and leaves the other mark alone.
  Sql("INSERT INTO KORVA_VEN.ORDEM_VENDA_CONTRA_MARCA_ITEM (ID_OV_CONTRA_MARCA_ITEM, "
      "ID_ORDEM_VENDA_CONTRA_MARCA, "
      "ID_ORDEM_VENDA_ITEM, QUANTIDADE) VALUES (403, 40, 62, 100);\n"
      "INSERT INTO KORVA_VEN.ORDEM_VENDA_CONTRA_MARCA (ID_ORDEM_VENDA_CONTRA_MARCA, ID_ORDEM_VENDA, "
      "CONTRA_MARCA) "
      "VALUES (42, 504, 'CM Vazia');");
  AbreLista();
  Altera(504, [&](TUser& u) {
    u.SelectPage("PageControl1", "tbContraMarca");
    EXPECT_EQ(detalhe->contraMarca.Q_ContraMarca->RecordCount(), 3);  // two items of 40, the empty 42
    // The delete works on the mark of the tab's current row, so the cursor is put on the first
    // one, an item of mark 40.
    u.Do([&] { detalhe->contraMarca.Q_ContraMarca->First(); });
    ScriptedUser().Answer(mrYes);
    u.Click("ExclContraMarca");
    // Mark 42 was inserted without limits or items, so nothing is printed around the slash or
    // after the colon.
    EXPECT_EQ(Valor(kTabelas), "42 CM Vazia /:");
    // kTabelas reaches items only through their marks, so items left behind by the delete would
    // not show in it; they are counted separately.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.ORDEM_VENDA_CONTRA_MARCA_ITEM WHERE "
                    "ID_ORDEM_VENDA_CONTRA_MARCA = 40"),
              "0");
    EXPECT_EQ(detalhe->contraMarca.Q_ContraMarca->RecordCount(), 2);
    Sai(u);
  });
}

TEST_F(ContraMarca, CaixasProduzidasImpedemIncluirAlterarEExcluir) {
  // An order counts as produced through two steps: a production row ties order 504 and product 901
  // to table 15, and an entry lot exists for that same table and product.
  Sql("INSERT INTO KORVA_PCP.ITEM_TABELA_PCP (ID_TABELA_PCP, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO) VALUES (15, "
      "504, "
      "901);\n"
      "INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_TABELA_PCP, SEQUENCIAL_PRODUTO, PESO) VALUES "
      "(1, 15, "
      "901, 20);");
  const std::string antes = Valor(kTabelas);
  ScriptedUser().AutoAcceptOk = true;
  AbreLista();
  Altera(504, [&](TUser& u) {
    u.SelectPage("PageControl1", "tbContraMarca");
    // The buttons are clicked without a script for the window, because each must refuse before
    // opening it or asking for confirmation.
    for (const char* b : {"AddContraMarca", "AltContraMarca", "ExclContraMarca"}) u.Click(b);
    EXPECT_EQ(Caixas(), (std::vector<std::string>{
                            "MessageDlg|Erro|Atenção! Ordem de Venda possui itens produzidos! ",
                            "MessageDlg|Erro|Atenção! Ordem de Venda possui itens produzidos! ",
                            "MessageDlg|Erro|Atenção! Ordem de Venda, possui itens produzidos! "}));
    EXPECT_EQ(Valor(kTabelas), antes);
    Sai(u);
  });
}

// The order is posted for its checks before the mark's window opens, but not written.
TEST_F(ContraMarca, ContraMarcaDeOrdemNovaNaoGravaAOrdem) {
  ScriptedUser().AutoAcceptOk = true;
  AbreLista();
  const std::string antes = Valor("SELECT COUNT(*) FROM KORVA_VEN.ORDEM_VENDA");
  // A new order opens from the list's button in its own modal form, so the whole visit is scripted
  // here and runs inside the click on B_Novo further down.
  ScriptedUser().OnShowModal("F_OrdemVendaExportacaoDetalhe", [&](TUser& u) {
    u.Type("DBEdit1", "Nova com marca");
    u.Choose("rdgTipo", "Exportação Indireta (Estoque)");
    // The country comes before the market, because the exit of the market field refuses when no
    // country is set. Leaving that field is also what shows the counter-mark tab.
    u.Type("DBEdit6", "160");
    u.Type("dbedtDestinoAbate", "2");
    u.Focus("DBEdit1");
    ASSERT_TRUE(detalhe->tbContraMarca->TabVisible());
    NaJanela(u, "AddContraMarca", [&](TUser& j) {
      EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.ORDEM_VENDA"), antes);
      // Together the two checks describe the posted order: its row is in the cache as an insert
      // not yet applied, and it is open for editing again.
      EXPECT_EQ(lista->MainTable->State(), dsEdit);
      EXPECT_EQ(lista->MainTable->UpdateStatus(), usInserted);
      Desiste(j);
    });
    // The order is left without Sai, so its changes are still pending and the form asks about
    // them. Answering no discards the new order, and the count after the click on B_Novo confirms
    // that nothing was written.
    ScriptedUser().AnswerAlways("Dados alterados", mrNo);
    u.Click("B_Sair");
  });
  TUser(lista).Click("B_Novo");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.ORDEM_VENDA"), antes);
  EXPECT_FALSE(ErroMostrado());
}
