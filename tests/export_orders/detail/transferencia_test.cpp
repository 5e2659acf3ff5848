// The label transfer window opened by "Transferir" of the tab "Produção": the refusals
// before any move, and the moves by number, by weight and by tick in one transaction.
#include "detalhe_fixture.h"
#include "export_orders/detalhe/OrdemVendaDetalheProducao.h"
#include "export_orders/etiquetas/U_OrdemVendaExportacaoTransferenciaEtq.h"
#include "framework/U_Erro.h"
#include "framework/U_GlobaisBiblioteca.h"
#include "framework/U_PesquisaGlobal5.h"

namespace {

// Ten boxes of P-1 (20 kg): three on a line of company 2, which the destination 505 does
// not produce for, then seven on a line of company 1; then two boxes of P-2, which 505
// does not sell.
const char* const kEtiquetas = R"(
INSERT INTO KORVA_PCP.LINHA_PRODUCAO (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO, ATIVA) VALUES (1, 2, 'Linha 1', 1);
INSERT INTO KORVA_PCP.LINHA_PRODUCAO (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO, ATIVA) VALUES (3, 1, 'Linha 3', 1);
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, PESO_LIQUIDO, PESO_BRUTO) VALUES (11, 'P-1', 'Picanha', 20, 21);
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, PESO_LIQUIDO, PESO_BRUTO) VALUES (12, 'P-2', 'Alcatra', 20, 21);
INSERT INTO KORVA_VEN.ORDEM_VENDA_LINHA_PRODUCAO (ID_ORDEM_VENDA_LINHA_PRODUCAO, ID_ORDEM_VENDA, CODIGO_EMPRESA) VALUES (3, 505, 1);
INSERT INTO KORVA_VEN.ORDEM_VENDA_ITEM (ID_ORDEM_VENDA_ITEM, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, VALOR_UNITARIO) VALUES (90, 505, 11, 100);
UPDATE KORVA_VEN.ORDEM_VENDA SET PRE_PAGAMENTO = 'F' WHERE ID_ORDEM_VENDA = 505;
INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, ID_LINHA_PRODUCAO, DATA_PRODUCAO, PESO, QUANTIDADE) VALUES (2001, 500, 11, 1, DATE '2026-03-01', 20, 1);
INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, ID_LINHA_PRODUCAO, DATA_PRODUCAO, PESO, QUANTIDADE) VALUES (2002, 500, 11, 1, DATE '2026-03-02', 20, 1);
INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, ID_LINHA_PRODUCAO, DATA_PRODUCAO, PESO, QUANTIDADE) VALUES (2003, 500, 11, 1, DATE '2026-03-03', 20, 1);
INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, ID_LINHA_PRODUCAO, DATA_PRODUCAO, PESO, QUANTIDADE) VALUES (2004, 500, 11, 3, DATE '2026-03-01', 20, 1);
INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, ID_LINHA_PRODUCAO, DATA_PRODUCAO, PESO, QUANTIDADE) VALUES (2005, 500, 11, 3, DATE '2026-03-02', 20, 1);
INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, ID_LINHA_PRODUCAO, DATA_PRODUCAO, PESO, QUANTIDADE) VALUES (2006, 500, 11, 3, DATE '2026-03-03', 20, 1);
INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, ID_LINHA_PRODUCAO, DATA_PRODUCAO, PESO, QUANTIDADE) VALUES (2007, 500, 11, 3, DATE '2026-03-04', 20, 1);
INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, ID_LINHA_PRODUCAO, DATA_PRODUCAO, PESO, QUANTIDADE) VALUES (2008, 500, 11, 3, DATE '2026-03-05', 20, 1);
INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, ID_LINHA_PRODUCAO, DATA_PRODUCAO, PESO, QUANTIDADE) VALUES (2009, 500, 11, 3, DATE '2026-03-06', 20, 1);
INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, ID_LINHA_PRODUCAO, DATA_PRODUCAO, PESO, QUANTIDADE) VALUES (2010, 500, 11, 3, DATE '2026-03-07', 20, 1);
INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, ID_LINHA_PRODUCAO, DATA_PRODUCAO, PESO, QUANTIDADE) VALUES (2011, 500, 12, 3, DATE '2026-03-08', 20, 1);
INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, ID_LINHA_PRODUCAO, DATA_PRODUCAO, PESO, QUANTIDADE) VALUES (2012, 500, 12, 3, DATE '2026-03-09', 20, 1);
)";

// Opens the rejection part of the result text; a case appends "3 etiquetas foram rejeitadas." or
// "60 Kg´s foram rejeitados." to it. A run that rejects nothing, such as the one for P-2, must
// show no trace of it.
const std::string kRejeicao =
    "\r\rPor não existir a \"Empresa de Produção\" da etiqueta flegada com permissão de produção\r"
    "na Ordem de Venda Destino, ";

// What one run enters in the transfer window. The constructor lets the case tables write short
// brace lists such as {"505", 0, "P-1", "5"}; the ticks are not part of it and are assigned to the
// copy afterwards.
struct Pedido {
  Pedido(std::string d, int c, std::string p = "", std::string q = "", std::string w = "")
      : destino(std::move(d)),
        criterio(c),
        produto(std::move(p)),
        quantidade(std::move(q)),
        peso(std::move(w)) {}
  std::string destino;
  // Index in the criterion group: 0 moves by number, 1 by weight, 2 by the ticked boxes. Index 3,
  // "Ler Etiqueta", is chosen in the opening test alone.
  int criterio;
  std::string produto;
  // Kept as text so that a case can enter "0" as a real value; an empty string means the edit is
  // not touched at all. The weight follows the same rule.
  std::string quantidade;
  std::string peso;
  std::vector<int> marcadas;
};

// Drives the real windows through nested scripts: the list opens the detail of order 500, whose
// button opens the transfer window. The outcome is left in resultado and erros, and the database
// is read back with Ordens and Movidas.
class Transferencia : public DetalheOrdem {
 protected:
  void SetUp() override {
    DetalheOrdem::SetUp();
    CreateGlobal(F_PesquisaGlobal5);
    Sql(kEtiquetas);
    ScriptedUser().AutoAcceptOk = true;
    // Stays in force for the whole test: an error window is recorded and closed at once, so it
    // cannot block the run. A test must therefore check erros itself, or an unexpected error would
    // go unnoticed.
    ScriptedUser().OnEveryShowModal("TF_Erro", [&](TUser& e) {
      erros.push_back(F_Erro->MensagemTecnica());
      e.Click("SpeedButton1");
    });
  }
  // Points into the open detail window, so call it only from a script that runs while that window
  // is open.
  TQuery* Etiquetas() { return detalhe->producao.Q_EtqOv; }
  // Each box's order, "id:order" by id.
  std::string Ordens() {
    // Folds the table into one string, so a single comparison before and after a run shows a
    // change of order in whichever box it happens.
    return Valor(
        "SELECT LISTAGG(ID_LOTE_ENTRADA || ':' || ID_ORDEM_VENDA, ' ') WITHIN GROUP (ORDER BY "
        "ID_LOTE_ENTRADA) "
        "FROM KORVA_PCP.LOTE_ENTRADA");
  }
  // The boxes moved to 505.
  std::string Movidas() {
    // LISTAGG over no rows yields null, which arrives here as "<null>" and not as an empty string;
    // compare with that text when nothing should have moved.
    return Valor(
        "SELECT LISTAGG(ID_LOTE_ENTRADA, ' ') WITHIN GROUP (ORDER BY ID_LOTE_ENTRADA) FROM "
        "KORVA_PCP.LOTE_ENTRADA "
        "WHERE ID_ORDEM_VENDA = 505");
  }
  static void Preenche(TUser& t, const Pedido& p) {
    t.Type("edtOrdemVenda", p.destino);
    t.Type("edtProduto", p.produto);
    // The criterion comes before the amounts because choosing it is what shows the panel with the
    // count or the weight edit.
    t.Choose("rgCriterio", p.criterio);
    if (!p.quantidade.empty()) t.Type("edtQtdEtq", p.quantidade);
    if (!p.peso.empty()) t.Type("edtPesoEtq", p.peso);
  }
  // Order 500's tab "Produção", the ticks, "Transferir", the request and its run; the
  // script then acts in the detail window. The result box is answered OK.
  void Transfere(const Pedido& p, const std::function<void(TUser&)>& depois = {},
                 const std::function<void(TF_OrdemVendaExportacaoTransferenciaEtq*)>& antes = {}) {
    AbreLista();
    Altera(500, [&](TUser& u) {
      u.SelectPage("PageControl1", "TabLinhaProducao");
      // The ticks are written straight into the grid's query, one Edit and Post per box. A failed
      // ASSERT here leaves just this inner function; the script around it goes on.
      u.Do([&] {
        for (int id : p.marcadas) {
          ASSERT_TRUE(Etiquetas()->Locate("ID_LOTE_ENTRADA", Variant(id)));
          Etiquetas()->Edit();
          Etiquetas()->FieldByName("SELECIONADO")->SetAsInteger(1);
          Etiquetas()->Post();
        }
        // Parks the cursor on a known row after the ticks have moved it, so the scripts run
        // afterwards can check that the grid comes back to box 2009.
        ASSERT_TRUE(Etiquetas()->Locate("ID_LOTE_ENTRADA", Variant(2009)));
      });
      // Must be registered before btnTransfEtqOV is clicked: the window is modal, so its script
      // has to be waiting when the click opens it.
      ScriptedUser().OnShowModal("F_OrdemVendaExportacaoTransferenciaEtq", [&](TUser& t) {
        auto* janela = dynamic_cast<TF_OrdemVendaExportacaoTransferenciaEtq*>(t.Form());
        ASSERT_NE(janela, nullptr);
        // Runs before anything is typed, which gives a test the chance to change the window
        // itself, as the rollback test does with its update statement.
        if (antes) antes(janela);
        Preenche(t, p);
        resultado = mrNone;
        t.Click("B_Transferencia");
        // Read before B_Sair is clicked, since leaving by that button sets mrCancel and would hide
        // the outcome. A refusal leaves mrNone and the window open, so the script has to close it;
        // after mrOk it closes by itself.
        resultado = janela->ModalResult();
        if (resultado == mrNone) t.Click("B_Sair");
      });
      u.Click("btnTransfEtqOV");
      // Runs with the transfer window gone and the detail window still open, the one moment when
      // the refreshed grid can be inspected.
      if (depois) depois(u);
      u.Click("B_Sair");
    });
  }
  std::string UltimaCaixa() {
    const auto c = Caixas();
    return c.empty() ? "<none>" : c.back();
  }
  // Technical messages of the error windows, gathered over all runs of a test; a test that expects
  // one error per case must clear it first.
  std::vector<std::string> erros;
  int resultado = mrNone;
};

// Walks through the window without running a transfer: starting state, key filters, the checks
// made on leaving an edit, and the exit by B_Sair. The steps build on each other, so a new one
// must leave the focus where the next expects it.
TEST_F(Transferencia, JanelaAbreVaziaEFiltraAsTeclas) {
  AbreLista();
  Altera(500, [&](TUser& u) {
    u.SelectPage("PageControl1", "TabLinhaProducao");
    ASSERT_TRUE(detalhe->producao.btnTransfEtqOV->Enabled());
    ScriptedUser().OnShowModal("F_OrdemVendaExportacaoTransferenciaEtq", [&](TUser& t) {
      auto* j = dynamic_cast<TF_OrdemVendaExportacaoTransferenciaEtq*>(t.Form());
      ASSERT_NE(j, nullptr);
      EXPECT_EQ(j->Caption(), "Transferência de Etiquetas entre Ordens de Venda");
      EXPECT_EQ(j->vIdOrdemVendaOrigem, 500);
      // The window starts on the ticks criterion, which needs no amount; that is why both panels
      // start hidden.
      EXPECT_EQ(j->rgCriterio->ItemIndex(), 2);
      EXPECT_FALSE(j->pnlQtdEtq->Visible());
      EXPECT_FALSE(j->pnlPesoEtq->Visible());
      EXPECT_EQ(j->ActiveControl(), j->edtOrdemVenda);
      // Digits and backspace only; the weight also takes the decimal separator.
      t.Focus("edtOrdemVenda");
      t.TypeHere("5a0-5");
      EXPECT_EQ(j->edtOrdemVenda->Text(), "505");
      // The name is looked up when the edit loses the focus, so the focus has to move on before
      // the caption is checked.
      t.Focus("edtProduto");
      EXPECT_EQ(j->lblOVDestino->Caption(), "Indireta compra");
      t.Choose("rgCriterio", 1);
      EXPECT_TRUE(j->pnlPesoEtq->Visible());
      EXPECT_FALSE(j->pnlQtdEtq->Visible());
      EXPECT_EQ(j->ActiveControl(), j->edtPesoEtq);
      // Clears what the edit holds, so that the keys typed next form the whole text: "12,5x" loses
      // the x and keeps the comma.
      t.Type("edtPesoEtq", "");
      t.TypeHere("12,5x");
      EXPECT_EQ(j->edtPesoEtq->Text(), "12,5");
      t.Focus("edtProduto");
      EXPECT_EQ(j->PesoCaixas, 12.5);
      t.Choose("rgCriterio", 0);
      EXPECT_TRUE(j->pnlQtdEtq->Visible());
      EXPECT_EQ(j->ActiveControl(), j->edtQtdEtq);
      // Setting the text directly skips the key filter. The filter itself is then tested with
      // "3,2": a count drops the comma and reads 32, where the weight edit would keep it.
      u.Do([&] { j->edtQtdEtq->SetText(""); });
      t.TypeHere("3,2");
      EXPECT_EQ(j->edtQtdEtq->Text(), "32");
      u.Do([&] { j->edtQtdEtq->SetText(""); });
      t.Focus("edtProduto");
      EXPECT_EQ(j->edtQtdEtq->Text(), "0") << "a blank count becomes 0";
      EXPECT_EQ(j->QuantidadeCaixas, 0);
      // A count that is no number (pasted, the keys let none through) is refused with the
      // focus kept in its edit, and the count keeps its value.
      t.Focus("edtQtdEtq");
      u.Do([&] { j->edtQtdEtq->SetText("3.2.1"); });
      // The answer is queued before the focus moves, because the message box opens during that
      // very move.
      ScriptedUser().Answer("Informe um valor numérico válido!", mrOk);
      t.Focus("edtProduto");
      EXPECT_EQ(j->ActiveControl(), j->edtQtdEtq);
      EXPECT_EQ(j->QuantidadeCaixas, 0);
      // A valid count releases the focus again: the value 4 is taken over and the move to the
      // product edit succeeds.
      t.Type("edtQtdEtq", "4");
      t.Focus("edtProduto");
      EXPECT_EQ(j->ActiveControl(), j->edtProduto);
      EXPECT_EQ(j->QuantidadeCaixas, 4);
      // "Ler Etiqueta" hides both panels.
      t.Choose("rgCriterio", 3);
      EXPECT_EQ(j->rgCriterio->ItemIndex(), 3);
      EXPECT_FALSE(j->pnlQtdEtq->Visible() || j->pnlPesoEtq->Visible());
      // The exits: the origin and unknown orders give no name; blanks their placeholders.
      for (auto [texto, nome] :
           {std::pair{"500", ""}, {"999", ""}, {"", "< Nenhuma >"}, {"505", "Indireta compra"}}) {
        // The focus returns to the order edit in each turn, otherwise leaving it would not happen
        // again and the caption of the previous text would remain.
        t.Focus("edtOrdemVenda");
        u.Do([&] { j->edtOrdemVenda->SetText(texto); });
        t.Focus("edtProduto");
        EXPECT_EQ(j->lblOVDestino->Caption(), nome) << texto;
      }
      t.Type("edtProduto", "P-2");
      t.Focus("edtOrdemVenda");
      EXPECT_EQ(j->lblProduto->Caption(), "Alcatra");
      // A lone blank counts as no product. The placeholder expected for it ends in a space, unlike
      // the one for the order.
      t.Type("edtProduto", " ");
      t.Focus("edtOrdemVenda");
      EXPECT_EQ(j->lblProduto->Caption(), "< Nenhum > ");
      t.Click("B_Sair");
      EXPECT_EQ(j->ModalResult(), mrCancel);
    });
    u.Click("btnTransfEtqOV");
    u.Click("B_Sair");
  });
  EXPECT_TRUE(erros.empty()) << ::testing::PrintToString(erros);
  EXPECT_EQ(Movidas(), "<null>");
}

// Each refusal has to show one exact warning, keep the window open and leave the boxes on their
// orders, without raising the error window.
TEST_F(Transferencia, RecusasNaoMudamNada) {
  const std::string aviso = "MessageBox warning|.:: Advertência ::.|";
  const std::string prePagamento =
      "Ordem Venda de Destino, esta utilizando o Pré-Pagamento como \"Produção\" e ";
  // Sets up an advance that is due: 10 units to produce at the item price of 100 make 1000, and
  // 30% of that is the 300 expected in the message. The 2 units already produced do not lower it,
  // as 8 units would give 240.
  const char* const formaPagamento =
      "INSERT INTO KORVA_VEN.FORMA_PAGAMENTO_EXPORTACAO (ID_FORMA_PAGAMENTO_EXPORTACAO, DESCRICAO, "
      "PERCENTUAL_ADIANTAMENTO) VALUES (7, 'Antecipado', 30);\n"
      "UPDATE KORVA_VEN.ORDEM_VENDA SET ID_FORMA_PAGAMENTO_EXPORTACAO = 7 WHERE ID_ORDEM_VENDA = 505;\n"
      "INSERT INTO KORVA_PCP.ITEM_TABELA_PCP (ID_TABELA_PCP, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, "
      "QUANTIDADE_PRODUZIR, QUANTIDADE_PRODUZIDA, SITUACAO) VALUES (60, 505, 11, 10, 2, 'a');\n";
  // A payment of 100 linked to the destination, which is below the 300 due, so the case gets past
  // the missing order and fails on the amount.
  const std::string pago =
      "INSERT INTO KORVA_FIN.ORDEM_PAGAMENTO (ID_ORDEM_PAGAMENTO) VALUES (1);\n"
      "INSERT INTO KORVA_FIN.ORDEM_PAGAMENTO_ITEM (ID_ORDEM_PAGAMENTO_ITEM, ID_ORDEM_PAGAMENTO, "
      "ID_ORDEM_VENDA, "
      "VALOR_VINCULADO, TIPO) VALUES (1, 1, 505, 100, 'A');\n";
  // The database formats the amounts, so the separators and the leading blanks of TO_CHAR match
  // its settings. The case with nothing paid expects a bare 0 instead.
  const std::string devido = Valor("SELECT TO_CHAR(300, '9G999G990D99') FROM DUAL");
  const std::string pagoTexto = Valor("SELECT TO_CHAR(100, '9G999G990D99') FROM DUAL");
  const std::string adiantamento = prePagamento +
                                   "o valor referente ao Adiantamento pago não corresponde aos 30% conforme "
                                   "condição de pagamento! Valor Adiantamento Calculado R$" +
                                   devido;
  struct Caso {
    const char* nome;
    std::string dados;
    Pedido pedido;
    std::string texto;
  };
  // The last three cases differ in the prepayment data. With 'P' and no payment order the refusal
  // is the missing order; with 'F' that is not asked for, but the 300 due is still compared with
  // the 0 paid.
  const Caso casos[] = {
      {"no destination",
       "",
       {"", 2},
       "A Ordem de Venda destino não existe.\rInforme uma Ordem de Venda válida!"},
      {"unknown destination",
       "",
       {"999", 2},
       "A Ordem de Venda destino não existe.\rInforme uma Ordem de Venda válida!"},
      {"the origin",
       "",
       {"500", 2},
       "A Ordem de Venda destino não deve ser a mesma de origem.\rInforme uma Ordem de Venda válida!"},
      {"no product by count", "", {"505", 0, "", "5"}, "Informe um produto válido!"},
      {"unknown product by weight", "", {"505", 1, "X-9", "", "50"}, "Informe um produto válido!"},
      {"count 0", "", {"505", 0, "P-1", "0"}, "Informe uma quantidade válida!\r\rQuantidade Informada = 0"},
      {"weight 0", "", {"505", 1, "P-1", "", "0"}, "Informe um peso válido!\r\rPeso Informado = 0"},
      {"prepayment without an advance order",
       formaPagamento,
       {"505", 2},
       prePagamento + "a mesma não possui uma ordem de pagamento de adiantamento vinculada!"},
      {"advance paid below the due",
       formaPagamento + pago,
       {"505", 0, "P-1", "5"},
       adiantamento + " Valor Adiantamento Pago R$" + pagoTexto},
      {"nothing paid of the due",
       std::string(formaPagamento) +
           "UPDATE KORVA_VEN.ORDEM_VENDA SET PRE_PAGAMENTO = 'F' WHERE ID_ORDEM_VENDA = 505;\n",
       {"505", 2, "P-1"},
       adiantamento + " Valor Adiantamento Pago R$0"},
  };
  const std::string antes = Ordens();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Puts the payment data back to a common start before the case adds its own. Items are deleted
    // before their payment orders, and the link to the payment form is cleared before the forms
    // go, so no row is left pointing at a deleted one.
    Sql("DELETE FROM KORVA_FIN.ORDEM_PAGAMENTO_ITEM;\nDELETE FROM KORVA_FIN.ORDEM_PAGAMENTO;\n"
        "DELETE FROM KORVA_PCP.ITEM_TABELA_PCP;\n"
        "UPDATE KORVA_VEN.ORDEM_VENDA SET ID_FORMA_PAGAMENTO_EXPORTACAO = NULL, PRE_PAGAMENTO = 'P';\n"
        "DELETE FROM KORVA_VEN.FORMA_PAGAMENTO_EXPORTACAO;\n" +
        c.dados);
    Pedido p = c.pedido;
    // Box 2004 is one the destination could accept, so a refusal by ticks comes from the case's
    // own data and not from an empty or unsuitable selection.
    p.marcadas = {2004};
    Transfere(p);
    EXPECT_EQ(UltimaCaixa(), aviso + c.texto);
    EXPECT_EQ(resultado, mrNone);
    EXPECT_EQ(Ordens(), antes);
  }
  EXPECT_TRUE(erros.empty()) << ::testing::PrintToString(erros);
}

// Runs the three criteria to a successful end and checks the boxes moved, the exact result text
// and the state of the grid afterwards.
TEST_F(Transferencia, MovePorQuantidadePesoEMarcacao) {
  const std::string info = "MessageBox information|.:: Informação ::.|Processo finalizado!";
  const std::string para = "para a Ordem de Venda 505-Indireta compra.";
  struct Caso {
    const char* nome;
    Pedido pedido;
    std::vector<int> marcadas;
    // Ids in ascending order with one blank between them, exactly as Movidas returns them.
    const char* movidas;
    std::string texto;
  };
  // Rejected boxes do not count towards the request: for 5 labels, 2001 to 2003 are refused and
  // 2004 to 2008 move. By weight the walk goes 20, 40, 60 and stops once 50 is reached, so 60 kg
  // move. Asking for 20 labels moves the 7 available and still succeeds. With ticks, the product
  // given leaves 2011 out silently, neither rejected nor an error.
  const Caso casos[] = {
      {"5 labels past 3 of a company without production",
       {"505", 0, "P-1", "5"},
       {},
       "2004 2005 2006 2007 2008",
       kRejeicao +
           "3 etiquetas foram rejeitadas.\r\r\r\rForam transferidas 5 etiquetas do produto P-1-Picanha\r" +
           para},
      {"too few labels: the walk ends at the last row",
       {"505", 0, "P-1", "20"},
       {},
       "2004 2005 2006 2007 2008 2009 2010",
       kRejeicao +
           "3 etiquetas foram rejeitadas.\r\r\r\rForam transferidas 7 etiquetas do produto P-1-Picanha\r" +
           para},
      {"50 kg of 20 kg labels: the last passes the weight",
       {"505", 1, "P-1", "", "50"},
       {},
       "2004 2005 2006",
       kRejeicao + "60 Kg´s foram rejeitados.\r\r\r\rForam transferidos 60 Kg´s do produto P-1-Picanha\r" +
           para},
      {"by count, a product the destination does not sell",
       {"505", 0, "P-2", "2"},
       {},
       "2011 2012",
       "\r\rForam transferidas 2 etiquetas do produto P-2-Alcatra\r" + para},
      {"ticks restricted to the product given",
       {"505", 2, "P-1"},
       {2001, 2004, 2005, 2011},
       "2004 2005",
       kRejeicao + "1 etiquetas foram rejeitadas.\r\r\r\rForam transferidas 2 etiquetas \r" + para},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Returns the boxes moved by the previous case to order 500, so each case starts from the same
    // twelve.
    Sql("UPDATE KORVA_PCP.LOTE_ENTRADA SET ID_ORDEM_VENDA = 500;");
    ScriptedUser().ClearTranscript();
    Pedido p = c.pedido;
    p.marcadas = c.marcadas;
    // Derives the number of boxes from the text: an id has four digits plus a separator, so "2004
    // 2005" has 9 characters and (9 + 1) / 5 gives 2.
    const int movidas = static_cast<int>(std::string(c.movidas).size() + 1) / 5;
    Transfere(p, [&](TUser&) {
      EXPECT_TRUE(Etiquetas()->Active());
      EXPECT_FALSE(Etiquetas()->ControlsDisabled());
      EXPECT_EQ(Etiquetas()->RecordCount(), 12 - movidas);
      // Box 2009 can be found again only if it stayed on order 500; the request for 20 labels
      // moves it too, so the check is skipped there.
      if (std::string(c.movidas).find("2009") == std::string::npos) {
        EXPECT_EQ(Etiquetas()->FieldByName("ID_LOTE_ENTRADA")->AsInteger(), 2009) << "the remembered box";
      }
    });
    EXPECT_EQ(resultado, mrOk);
    EXPECT_EQ(Movidas(), c.movidas);
    EXPECT_EQ(UltimaCaixa(), info + c.texto);
  }
  EXPECT_TRUE(erros.empty()) << ::testing::PrintToString(erros);
}

// A failure in the middle of a run must undo the moves already made. Both cases include boxes that
// could move on their own, and since nothing may change, no data is reset between them.
TEST_F(Transferencia, ErroDesfazTodasAsMudancas) {
  const std::string antes = Ordens();
  struct Caso {
    const char* nome;
    Pedido pedido;
    std::vector<int> marcadas;
    bool falhaNaTerceira;
    const char* mensagem;
  };
  // Without a product in the request, the ticked 2011 is not filtered out and raises an error, so
  // 2004 has to stay as well. In the second case 2004 and 2005 are moved before 2006 fails.
  const Caso casos[] = {
      {"a ticked product the destination does not sell",
       {"505", 2},
       {2004, 2011},
       false,
       "Operação não Permitida! O Produto da Etiqueta selecionada não pertence à Ordem de Venda Destino!"},
      {"the third move fails", {"505", 0, "P-1", "5"}, {}, true, "falha na 2006"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Needed for the check of exactly one error per case, since the list otherwise grows over the
    // whole test.
    erros.clear();
    Pedido p = c.pedido;
    p.marcadas = c.marcadas;
    Transfere(
        p,
        [&](TUser&) {
          // After a failure the grid must be as usable as after a success: all twelve boxes, the
          // cursor back on 2009 and the controls enabled.
          EXPECT_EQ(Etiquetas()->RecordCount(), 12);
          EXPECT_EQ(Etiquetas()->FieldByName("ID_LOTE_ENTRADA")->AsInteger(), 2009);
          EXPECT_FALSE(Etiquetas()->ControlsDisabled());
        },
        [&](TF_OrdemVendaExportacaoTransferenciaEtq* j) {
          if (!c.falhaNaTerceira) return;
          // Replaces the update with a block that does the same but raises an error for 2006. It
          // keeps the parameter names :ID_LOTE_ENTRADA and :ID_ORDEM_VENDA_DESTINO, which the
          // window's code has to find in order to fill them.
          j->Q_ExecutaTransferencia->SQL()->SetText(
              "BEGIN\n"
              "  IF :ID_LOTE_ENTRADA = 2006 THEN RAISE_APPLICATION_ERROR(-20001, 'falha na 2006'); END IF;\n"
              "  UPDATE KORVA_PCP.LOTE_ENTRADA L SET L.ID_ORDEM_VENDA = :ID_ORDEM_VENDA_DESTINO\n"
              "   WHERE L.ID_LOTE_ENTRADA = :ID_LOTE_ENTRADA;\n"
              "END;");
        });
    EXPECT_EQ(Ordens(), antes);
    ASSERT_EQ(erros.size(), 1u);
    EXPECT_NE(erros[0].find(c.mensagem), std::string::npos) << erros[0];
    const std::string fim = "\r\rOperação não concluída!";
    // Compares the end of the message. The min keeps the start position from wrapping below zero
    // when the message is shorter than the ending, in which case substr would throw.
    EXPECT_EQ(erros[0].substr(erros[0].size() - std::min(erros[0].size(), fim.size())), fim) << erros[0];
  }
}

// The counterpart of the refusals: payment data that looks similar but must let the transfer
// through.
TEST_F(Transferencia, RegrasDePagamentoQueDeixamPassar) {
  const std::string forma =
      "INSERT INTO KORVA_VEN.FORMA_PAGAMENTO_EXPORTACAO (ID_FORMA_PAGAMENTO_EXPORTACAO, DESCRICAO, "
      "PERCENTUAL_ADIANTAMENTO) VALUES (7, 'Forma', PERCENTUAL);\n"
      "UPDATE KORVA_VEN.ORDEM_VENDA SET ID_FORMA_PAGAMENTO_EXPORTACAO = 7 WHERE ID_ORDEM_VENDA = 505;\n";
  auto comPercentual = [&](const std::string& p) {
    std::string t = forma;
    // Searching with the closing bracket skips the column PERCENTUAL_ADIANTAMENTO and finds the
    // marker in the values. Ten characters are replaced, so the bracket stays: "30" gives (7,
    // 'Forma', 30).
    return t.replace(t.find("PERCENTUAL)"), 10, p);
  };
  struct Caso {
    const char* nome;
    std::string dados;
  };
  // An advance is due only when a percentage and a plan item come together. The first case has 30%
  // but no item, the third an item but no percentage, and the second has neither and no prepayment
  // flag.
  const Caso casos[] = {
      {"prepayment checked, paid by invoicing ('F'), no plan item",
       comPercentual("30") +
           "UPDATE KORVA_VEN.ORDEM_VENDA SET PRE_PAGAMENTO = 'F' WHERE ID_ORDEM_VENDA = 505;\n"},
      {"prepayment not checked, no payment order",
       "UPDATE KORVA_VEN.ORDEM_VENDA SET PRE_PAGAMENTO = NULL WHERE ID_ORDEM_VENDA = 505;\n"},
      {"a form without percentage and a plan item",
       comPercentual("NULL") +
           "UPDATE KORVA_VEN.ORDEM_VENDA SET PRE_PAGAMENTO = 'F' WHERE ID_ORDEM_VENDA = 505;\n"
           "INSERT INTO KORVA_PCP.ITEM_TABELA_PCP (ID_TABELA_PCP, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, "
           "QUANTIDADE_PRODUZIR, SITUACAO) VALUES (60, 505, 11, 10, 'a');\n"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The boxes are reset too, because each case here succeeds and leaves 2004 on order 505.
    Sql("UPDATE KORVA_PCP.LOTE_ENTRADA SET ID_ORDEM_VENDA = 500;\nDELETE FROM KORVA_PCP.ITEM_TABELA_PCP;\n"
        "UPDATE KORVA_VEN.ORDEM_VENDA SET ID_FORMA_PAGAMENTO_EXPORTACAO = NULL, PRE_PAGAMENTO = 'P';\n"
        "DELETE FROM KORVA_VEN.FORMA_PAGAMENTO_EXPORTACAO;\n" +
        c.dados);
    Pedido p("505", 2, "P-1");
    p.marcadas = {2004};
    Transfere(p);
    EXPECT_EQ(resultado, mrOk);
    EXPECT_EQ(Movidas(), "2004");
  }
  EXPECT_TRUE(erros.empty()) << ::testing::PrintToString(erros);
}

TEST_F(Transferencia, PesquisaDoDestinoSemAOrigemEEnterPulaOCriterio) {
  AbreLista();
  Altera(500, [&](TUser& u) {
    u.SelectPage("PageControl1", "TabLinhaProducao");
    ScriptedUser().OnShowModal("F_OrdemVendaExportacaoTransferenciaEtq", [&](TUser& t) {
      auto* j = dynamic_cast<TF_OrdemVendaExportacaoTransferenciaEtq*>(t.Form());
      ASSERT_NE(j, nullptr);
      int pesquisas = 0;
      // Counts each opening of the search, so the later F3 that should do nothing can be proved by
      // a count that stays at 1.
      ScriptedUser().OnEveryShowModal("F_PesquisaGlobal5", [&](TUser& d) {
        ++pesquisas;
        TQuery* q = F_PesquisaGlobal5->Query;
        EXPECT_FALSE(q->Locate("Código", Variant(500))) << "the origin is never offered";
        // Must be the last Locate before B_OK: it leaves the cursor on 505, the row that the
        // search then hands back.
        EXPECT_TRUE(q->Locate("Código", Variant(505)));
        d.Click("B_OK");
      });
      t.Key("edtOrdemVenda", VK_F3);
      EXPECT_EQ(pesquisas, 1);
      EXPECT_EQ(j->edtOrdemVenda->Text(), "505");
      EXPECT_EQ(j->lblOVDestino->Caption(), "Indireta compra");
      // The F3 key follows the state of the search button, so disabling the button has to silence
      // the key as well.
      u.Do([&] { j->psqOrdemVenda->SetEnabled(false); });
      t.Key("edtOrdemVenda", VK_F3);
      EXPECT_EQ(pesquisas, 1) << "F3 only while the button is enabled";
      // Enter from the product passes over the criterion group.
      t.Focus("edtProduto");
      t.Press("Enter");
      // Only the two controls that must not have the focus are checked; the one that receives it
      // is left open, so the tab order after the group may change.
      EXPECT_NE(j->ActiveControl(), j->rgCriterio);
      EXPECT_NE(j->ActiveControl(), j->edtProduto);
      t.Click("B_Sair");
    });
    u.Click("btnTransfEtqOV");
    u.Click("B_Sair");
  });
  EXPECT_TRUE(erros.empty()) << ::testing::PrintToString(erros);
}

}  // namespace
