// The container items: the rules every item row obeys (defaults, sequence, totals, save
// checks, delete, key repair), the item window driven from the container window, and the
// import of a warehouse container's items from its remittance note.
#include <functional>
#include <string>

#include "detalhe_fixture.h"
#include "export_orders/container/U_OrdemVendaExportacaoDetalheContainer.h"
#include "export_orders/container/U_OrdemVendaExportacaoDetalheContainerProduto.h"
#include "export_orders/detalhe/OrdemVendaDetalheInvoices.h"
#include "framework/U_Erro.h"
#include "framework/U_GlobaisBiblioteca.h"
#include "framework/U_PesquisaGlobal5.h"

namespace {

// Order 500 sells P1 by weight at 2.5 (FOB 2, freight 0.5) and P2 by unit at 3 (FOB 2.75, freight
// 0.25); P3 exists as a product but has no order line, which the refusal cases need. Container 80
// starts with items 11 (company 1, sequence 1) and 12 (company 2, sequence 2), so its invoice
// starts at 4 × 2.5 + 2 × 3 = 16. The UPDATE lines change rows that must already be there, so this
// runs after the base SetUp. Many expected strings below depend on these numbers.
const char* const kCadastros = R"(
INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA) VALUES (3, 'Korva Norte', 'Norte');
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, PERMITE_CARREGAR_PRODUCAO_DIA) VALUES (1, 'P1', 'Picanha', 0);
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, PERMITE_CARREGAR_PRODUCAO_DIA) VALUES (2, 'P2', 'Alcatra', 1);
INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, PERMITE_CARREGAR_PRODUCAO_DIA) VALUES (3, 'P3', 'Fraldinha', 0);
INSERT INTO KORVA_VEN.ORDEM_VENDA_ITEM (ID_ORDEM_VENDA_ITEM, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, TIPO_UNIDADE, QUANTIDADE, VALOR_UNITARIO, VALOR_UNITARIO_FOB, VALOR_FRETE)
  VALUES (1, 500, 1, 'P', 100, 2.5, 2, 0.5);
INSERT INTO KORVA_VEN.ORDEM_VENDA_ITEM (ID_ORDEM_VENDA_ITEM, ID_ORDEM_VENDA, SEQUENCIAL_PRODUTO, TIPO_UNIDADE, QUANTIDADE, VALOR_UNITARIO, VALOR_UNITARIO_FOB, VALOR_FRETE)
  VALUES (2, 500, 2, 'U', 50, 3, 2.75, 0.25);
INSERT INTO KORVA_VEN.PRODUTO_PCP (SEQUENCIAL_PRODUTO, ID_IDIOMA, DESCRICAO) VALUES (1, 1, 'Rump cap');
INSERT INTO KORVA_VEN.PRODUTO_PCP (SEQUENCIAL_PRODUTO, ID_IDIOMA, DESCRICAO) VALUES (1, 2, 'Tapa de cuadril');
UPDATE KORVA_VEN.ORDEM_VENDA SET ID_IDIOMA = 1 WHERE ID_ORDEM_VENDA = 500;
UPDATE KORVA_VEN.INVOICE SET CODIGO_EMPRESA_FATURAMENTO = 1 WHERE ID_INVOICE = 70;
UPDATE KORVA_VEN.CONTAINER SET TIPO_ESTUFAGEM = 'L', CAMBIO = 'M' WHERE ID_CONTAINER = 80;
UPDATE KORVA.CONFIG_KORVA SET CALCULO_FATURAMENTO = 'METODO_J';
INSERT INTO KORVA_VEN.CONTAINER_PRODUTO (ID_CONTAINER_PRODUTO, ID_CONTAINER, SEQUENCIAL_PRODUTO, CODIGO_EMPRESA, SEQUENCIA_EMBARQUE, TIPO_UNIDADE, QUANTIDADE, VALOR, VALOR_UNITARIO_FOB, LOCAL_EXPEDICAO)
  VALUES (11, 80, 1, 1, 1, 'P', 4, 2.5, 2, 'L');
INSERT INTO KORVA_VEN.CONTAINER_PRODUTO (ID_CONTAINER_PRODUTO, ID_CONTAINER, SEQUENCIAL_PRODUTO, CODIGO_EMPRESA, SEQUENCIA_EMBARQUE, TIPO_UNIDADE, QUANTIDADE, VALOR, VALOR_UNITARIO_FOB, LOCAL_EXPEDICAO)
  VALUES (12, 80, 2, 2, 2, 'U', 2, 3, 2.75, 'L');
)";

using Janela = TF_OrdemVendaExportacaoDetalheContainer;

// A modal window a click has closed stays visible until its loop ends.
bool Aberta(TCustomForm* f) {
  // For a window that isn't modal, visibility alone decides. A modal one with a nonzero
  // ModalResult counts as closed even while it is still drawn.
  return f->Visible() && !(f->Modal() && f->ModalResult() != 0);
}
using JanelaItem = TF_OrdemVendaExportacaoDetalheContainerProduto;

// Fixture that reaches the item window through nested modal scripts: NaAba opens order 500 on its
// invoices tab, NaJanela opens a container from there, and NoItem opens an item from the
// container. Each helper runs the test's script inside the window, then cancels pending edits and
// leaves by B_Sair, so a test may stop halfway through an edit. Since the windows close before the
// helper returns, tests copy what they saw into outer strings and compare them, or the database,
// afterwards.
class ContainerItem : public DetalheOrdem {
 protected:
  // The base SetUp comes first because the rows and the search window added here build on it.
  // Boxes that just need an OK are accepted automatically; what they said is still read later
  // through UltimaCaixa.
  void SetUp() override {
    DetalheOrdem::SetUp();
    CreateGlobal(F_PesquisaGlobal5);
    Sql(kCadastros);
    ScriptedUser().AutoAcceptOk = true;
    // An error window would otherwise hold its modal loop open. The script turns it into a test
    // failure carrying the technical message and then clicks the window away, so the test goes on
    // to its end. It is registered with this fixture as owner, which is how TearDown finds it
    // again.
    ScriptedUser().OnEveryShowModal(
        "TF_Erro",
        [](TUser& e) {
          ADD_FAILURE() << F_Erro->MensagemTecnica();
          e.Click("SpeedButton1");
        },
        this);
  }
  // The scripts owned by this fixture are dropped before the base tears down, so that none
  // outlives the object it was registered for.
  void TearDown() override {
    ScriptedUser().ForgetScriptsOf(this);
    DetalheOrdem::TearDown();
  }
  Janela* J() const { return F_OrdemVendaExportacaoDetalheContainer; }
  // The item query belongs to the container window, and the item window edits this same dataset.
  // It can be used while the container window isn't shown, as the grid import test does.
  TQuery* Itens() const { return J()->Q_ContainerProduto; }
  // Reads the current row as displayed text, so decimals carry a comma ("2,5") and null gives an
  // empty string. Values read by Valor come formatted by the database instead ("2.5", ".5").
  std::string Item(const char* c) const { return Itens()->FieldByName(c)->AsString(); }
  // The order 500 with its invoices tab shown; Sql runs after the list shows.
  void NaAba(const std::function<void(TUser&)>& script, const std::string& sql = "") {
    // The list is opened before the extra SQL and the order after it, so the order and the windows
    // below it load the changed parameters and rows.
    AbreLista();
    if (!sql.empty()) Sql(sql);
    Altera(500, [&](TUser& u) {
      u.SelectPage("PageControl1", "TabInvoices");
      u.Expand("DTVInvoice", 0);
      script(u);
      u.Do([&] {
        // A container still being inserted or edited is cancelled first, so that B_Sair leaves an
        // order window with no container edit pending.
        if (detalhe->invoices.Q_Container->State() != dsBrowse) detalhe->invoices.Q_Container->Cancel();
      });
      u.Click("B_Sair");
    });
  }
  // A container of the first invoice opened with "Modifica"; the script acts in its window.
  void NaJanela(int idContainer, const std::function<void(TUser&)>& script, const std::string& sql = "") {
    // The script must be registered before b_modifica is clicked, because the click runs the whole
    // modal loop and returns after the window has closed. Capturing by reference works for the
    // same reason: NaAba finishes while this call's arguments are still alive.
    ScriptedUser().OnShowModal("F_OrdemVendaExportacaoDetalheContainer", [&](TUser& e) {
      script(e);
      if (!Aberta(J())) return;  // saved and closed by the script
      e.Do([&] {
        if (Itens()->State() != dsBrowse) Itens()->Cancel();
      });
      e.Click("B_Sair");
    });
    NaAba(
        [&](TUser& u) {
          // PickRow takes a row position, not an id, so the container's key is first turned into
          // its record index in the grid.
          u.PickRow("DTVContainer", detalhe->invoices.DTVContainer->DataController().FindRecordIndexByKey(
                                        Variant(idContainer)));
          u.Click("b_modifica");
        },
        sql);
  }
  // The item window opened by "Inclui Item" (or, with a row, by "Altera Item" on it).
  void NoItem(TUser& e, const std::function<void(TUser&)>& script, int linha = -1) {
    // Registered before the click or double click that opens the window, as in NaJanela. When the
    // script saves and the window closes, nothing more is done; when a save is refused the window
    // stays open, so the pending row is cancelled and B_Sair clicked.
    ScriptedUser().OnShowModal("F_OrdemVendaExportacaoDetalheContainerProduto", [&](TUser& i) {
      script(i);
      if (!Aberta(F_OrdemVendaExportacaoDetalheContainerProduto)) return;  // saved and closed
      if (Itens()->State() != dsBrowse) i.Do([&] { Itens()->Cancel(); });
      i.Click("B_Sair");
    });
    // A negative row means a new item. Zero is a real row, the first in the grid, so callers pass
    // 0 to alter item 11.
    if (linha < 0) {
      e.Click("b_adiciona");
    } else {
      e.PickRow("DBTVContainerProdutoDetalhe", linha);
      e.DoubleClick("cxGrid1");
    }
  }
  // The last box shown, "" when none since the transcript was cleared.
  std::string UltimaCaixa() const {
    // Needs a ClearTranscript before the action under test when earlier steps may have shown
    // boxes; otherwise an older box could be taken for the new one.
    const std::vector<std::string> c = Caixas();
    return c.empty() ? "" : c.back();
  }
  // Reads the sale total of the first invoice from the order window's grid, not from the database.
  // A test can therefore call it while the container window is open and see whether a change has
  // already reached the order.
  std::string Invoice() const {
    TcxGridDataController& dc = detalhe->invoices.DTVInvoice->DataController();
    return VarToStr(dc.Values(0, detalhe->invoices.DTVInvoiceVALOR_MOEDA_VENDA->Index()));
  }
};

TEST_F(ContainerItem, SequenciaSugeridaPelasLinhasGravadas) {
  NaJanela(
      80,
      [&](TUser& e) {
        // A company already in the container gets its own sequence back: 1 for company 1, 2 for
        // company 2. Company 3 has no row in container 80, so it gets the next after the highest,
        // 3. Container 81 has no items and starts at 1, which shows that sequences are counted per
        // container.
        struct Caso {
          double container, empresa;
          int esperado;
        } casos[] = {{80, 3, 3}, {80, 1, 1}, {80, 2, 2}, {81, 1, 1}};
        for (const Caso& c : casos)
          EXPECT_EQ(J()->SugereSequenciaEmpresa(c.container, c.empresa, ""), c.esperado);
        // A first item of company 3 takes 3; a second one of that company gets 3 again.
        e.Do([&] {
          // The insert brings company 1 with sequence 1 as defaults. Changing the company here is
          // followed by setaSequenciaEmbarque, which replaces that 1 with 3. The product and both
          // prices match the order line of P1, so the post isn't refused for another reason.
          Itens()->Insert();
          Itens()->FieldByName("CODIGO_EMPRESA")->SetAsInteger(3);
          J()->setaSequenciaEmbarque();
          Itens()->FieldByName("CODIGO_PRODUTO")->SetAsString("P1");
          Itens()->FieldByName("VALOR")->SetAsFloat(2.5);
          Itens()->FieldByName("VALOR_UNITARIO_FOB")->SetAsFloat(2);
          Itens()->Post();
        });
        // An empty last box proves the post went through. The next suggestion then finds the
        // written row of company 3 and repeats its 3 rather than moving on to 4.
        EXPECT_EQ(UltimaCaixa(), "");
        EXPECT_EQ(J()->SugereSequenciaEmpresa(80, 3, ""), 3);
      },
      "INSERT INTO KORVA_VEN.CONTAINER (ID_CONTAINER, ID_INVOICE, NUMERO_CONTAINER) VALUES (81, 70, "
      "'CNT-81')");
  EXPECT_EQ(Valor("SELECT SEQUENCIA_EMBARQUE FROM KORVA_VEN.CONTAINER_PRODUTO WHERE CODIGO_EMPRESA = 3"),
            "3");
}

TEST_F(ContainerItem, NovoItemComPadroesEGravacaoPelasRegras) {
  // Each case: a new item (its defaults checked once), the fields set, then the post.
  struct Caso {
    const char* nome;
    const char* sql;  // before the order opens
    std::function<void(TQuery*)> preenche;
    const char* caixa;  // "" when written
  };
  // The pairs are copied into a vector held by the returned lambda, because the array behind an
  // initializer_list doesn't live long enough to be read when the case runs. The fields are set in
  // the order they are listed.
  auto campos = [](std::initializer_list<std::pair<const char*, Variant>> v) {
    std::vector<std::pair<const char*, Variant>> l(v);
    return [l](TQuery* q) {
      for (const auto& [c, x] : l) q->FieldByName(c)->SetValue(x);
    };
  };
  // Each refused case breaks one rule. The valid one keeps the default company 1 and sequence 1,
  // which item 11 also has: a sequence may repeat within a company but not across companies.
  // 2.500001 against 2.5 shows that prices are compared without rounding to cents, and FOB 2.75 is
  // a price of P2, so belonging to the same order isn't enough. The free-price case posts P2 at 9,
  // which no order line has.
  const Caso casos[] = {
      {"válido", "",
       campos({{"CODIGO_PRODUTO", Variant("P1")},
               {"QUANTIDADE", Variant(10)},
               {"VALOR", Variant(2.5)},
               {"VALOR_UNITARIO_FOB", Variant(2)}}),
       ""},
      {"empresa inexistente", "", campos({{"CODIGO_PRODUTO", Variant("P1")}, {"CODIGO_EMPRESA", Variant(9)}}),
       "MessageBox warning|.:: Advertência ::.|Informe uma empresa válida !"},
      {"sem sequência", "",
       campos({{"CODIGO_PRODUTO", Variant("P1")}, {"SEQUENCIA_EMBARQUE", Variant::Null()}}),
       "MessageBox warning|.:: Advertência ::.|Informe uma sequência de produção válida !"},
      {"produto fora da ordem", "", campos({{"CODIGO_PRODUTO", Variant("P3")}}),
       "MessageDlg|Erro|Produto inexistente nesta ordem de venda !"},
      {"preço diferente na última casa", "",
       campos({{"CODIGO_PRODUTO", Variant("P1")},
               {"VALOR", Variant(2.500001)},
               {"VALOR_UNITARIO_FOB", Variant(2)}}),
       "MessageBox warning|.:: Advertência ::.|Valor Unitário de Venda digitado não pertence ao produto "
       "desta Ordem "
       "de "
       "Venda."},
      {"FOB fora da ordem", "",
       campos({{"CODIGO_PRODUTO", Variant("P1")},
               {"VALOR", Variant(2.5)},
               {"VALOR_UNITARIO_FOB", Variant(2.75)}}),
       "MessageBox warning|.:: Advertência ::.|Valor FOB Unitário de Venda digitado não pertence ao produto "
       "desta "
       "Ordem "
       "de Venda."},
      {"preços livres pelo parâmetro",
       "UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET PERMITE_ALTERAR_VLR_CONTAINER = 1 WHERE CODIGO_EMPRESA = 1",
       campos({{"CODIGO_PRODUTO", Variant("P2")}, {"VALOR", Variant(9)}}), ""},
      {"sequência de outra empresa", "",
       campos({{"CODIGO_PRODUTO", Variant("P2")},
               {"CODIGO_EMPRESA", Variant(2)},
               {"SEQUENCIA_EMBARQUE", Variant(1)},
               {"VALOR", Variant(3)},
               {"VALOR_UNITARIO_FOB", Variant(2.75)}}),
       "MessageBox warning|.:: Advertência ::.|A sequência 1 já foi informada para a empresa 1 - Frigorífico "
       "Korva\r"
       "Informe uma seqência posterior ainda não usada!"},
      // With transfer type "I" the company changed before the save brings its own sequence.
      {"transferência I",
       "UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET TIPO_TRANSFERENCIA = 'I' WHERE CODIGO_EMPRESA = 1",
       campos({{"CODIGO_PRODUTO", Variant("P2")},
               {"CODIGO_EMPRESA", Variant(2)},
               {"VALOR", Variant(3)},
               {"VALOR_UNITARIO_FOB", Variant(2.75)}}),
       ""},
  };
  // The cases share one database, so the row a case wrote is deleted and both parameters go back
  // to their locked values before the next case applies its own SQL.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Sql("DELETE FROM KORVA_VEN.CONTAINER_PRODUTO WHERE ID_CONTAINER_PRODUTO NOT IN (11, 12);\n"
        "UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET PERMITE_ALTERAR_VLR_CONTAINER = 0, TIPO_TRANSFERENCIA = "
        "NULL");
    ScriptedUser().ClearTranscript();
    std::string padroes, estado;
    NaJanela(
        80,
        [&](TUser& e) {
          e.Do([&] {
            // The defaults are read between the insert and the first assignment, so they show what
            // the insert alone gives: company 1, its sequence 1, unit P, place L and a key that is
            // already assigned before the post.
            Itens()->Insert();
            padroes = Item("CODIGO_EMPRESA") + "|" + Item("SEQUENCIA_EMBARQUE") + "|" + Item("TIPO_UNIDADE") +
                      "|" + Item("DESCRICAO_TIPO_UNIDADE") + "|" + Item("LOCAL_EXPEDICAO") + "|" +
                      Item("PERMITE_CARREGAR_PRODUCAO_DIA") + "|" + Item("QUANTIDADE") + "|" + Item("VALOR") +
                      "|" + Item("ID_CONTAINER") + "|" + Item("ID_ORDEM_VENDA") + "|" + Item("ID_INVOICE") +
                      "|" + (Itens()->FieldByName("ID_CONTAINER_PRODUTO")->IsNull() ? "sem id" : "id");
            c.preenche(Itens());
            Itens()->Post();
          });
          // A refused post leaves the dataset in insert state, with the typed values still there
          // to correct. NaJanela then cancels it, so the refused row never reaches the table.
          estado = Itens()->State() == dsInsert ? "inserindo" : "gravado";
        },
        c.sql);
    EXPECT_EQ(padroes, "1|1|P|Peso|L|1|0|0|80|500|70|id");
    EXPECT_EQ(UltimaCaixa(), c.caixa);
    // The expected box decides the rest: a nonempty text means the row is still being inserted and
    // the table keeps its 2 seeded rows, an empty one that it was written and there are 3.
    EXPECT_EQ(estado, *c.caixa ? "inserindo" : "gravado");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.CONTAINER_PRODUTO"), *c.caixa ? "2" : "3");
  }
  // The last case's row: the product's flag replaced the default, the sequence is company 2's.
  EXPECT_EQ(Valor("SELECT CODIGO_EMPRESA || '|' || SEQUENCIA_EMBARQUE || '|' || SEQUENCIAL_PRODUTO || '|' || "
                  "TIPO_UNIDADE || '|' || PERMITE_CARREGAR_PRODUCAO_DIA || '|' || LOCAL_EXPEDICAO FROM "
                  "KORVA_VEN.CONTAINER_PRODUTO WHERE ID_CONTAINER_PRODUTO NOT IN (11, 12)"),
            "2|2|2|P|1|L");
}

// The item has quantity 10, price 2.5, FOB 2 and transfer discount 0.5. The transfer total uses
// the price less the discount: 10 × (2.5 − 0.5) = 20. With nothing shipped the quantity is the
// base; a shipped weight of 9.8 replaces it in a weight item, giving 24.5 and 19.6, and 3 shipped
// units replace it in a unit item, giving 7.5 and 6. The FOB totals stay 0 unless the FOB
// parameter is on, and then give 10 × 2 = 20 and 10 × 1.5 = 15.
TEST_F(ContainerItem, TotaisDaLinhaSemArredondar) {
  struct Caso {
    const char* nome;
    const char* unidade;
    Variant qtdExpedida, pesoExpedido;
    int fob;
    const char* totais;  // total|transferência|FOB|FOB transferência
  } casos[] = {
      {"nada estufado", "P", Variant::Null(), Variant::Null(), 0, "25|20|0|0"},
      {"peso estufado", "P", Variant::Null(), Variant(9.8), 0, "24,5|19,6|0|0"},
      {"unidades sem peso num item de peso", "P", Variant(3), Variant::Null(), 0, "0|0|0|0"},
      {"unidades estufadas", "U", Variant(3), Variant::Null(), 0, "7,5|6|0|0"},
      {"base FOB", "P", Variant::Null(), Variant::Null(), 1, "25|20|20|15"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    std::string totais;
    NaJanela(
        80,
        [&](TUser& e) {
          e.Do([&] {
            TQuery* q = Itens();
            // The row is edited only in memory and CalculaTotalProduto is called directly.
            // NaJanela cancels the edit, so the cases don't affect one another through the table.
            q->Edit();
            auto F = [q](const char* n) { return q->FieldByName(n); };
            F("TIPO_UNIDADE")->SetAsString(c.unidade);
            F("QUANTIDADE")->SetAsFloat(10);
            F("VALOR")->SetAsFloat(2.5);
            F("VALOR_UNITARIO_FOB")->SetAsFloat(2);
            F("VALOR_DESCONTO_TRANSFERENCIA")->SetAsFloat(0.5);
            F("QUANTIDADE_EXPEDIDO")->SetValue(c.qtdExpedida);
            F("PESO_EXPEDIDO")->SetValue(c.pesoExpedido);
            // Units shipped without a weight in a weight item give 0 here, because the base
            // becomes the missing weight and not the quantity.
            J()->CalculaTotalProduto();
            totais = Item("VALOR_TOTAL") + "|" + Item("VALOR_TOTAL_TRANSFERENCIA") + "|" +
                     Item("VALOR_TOTAL_FOB") + "|" + Item("VALOR_TOTAL_FOB_TRANSFERENCIA");
          });
        },
        std::string("UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET UTILIZA_VALOR_BASE_FOB = ") +
            std::to_string(c.fob) + " WHERE CODIGO_EMPRESA = 1");
    EXPECT_EQ(totais, c.totais);
  }
  // Reopened, the list takes the quantity where a weight item has units but no weight.
  Sql("UPDATE KORVA_VEN.CONTAINER_PRODUTO SET QUANTIDADE = 10, QUANTIDADE_EXPEDIDO = 3 WHERE "
      "ID_CONTAINER_PRODUTO = 11");
  std::string lista;
  // The list opens on item 11, so its total is 10 × 2.5 = 25. The same fields give 0 when
  // CalculaTotalProduto computes them during an edit, so the two results must not be expected to
  // agree.
  NaJanela(80, [&](TUser&) { lista = Item("VALOR_TOTAL"); });
  EXPECT_EQ(lista, "25");
}

TEST_F(ContainerItem, ExclusaoRecusadaComCriteriosERecalculaAInvoice) {
  Sql("INSERT INTO KORVA_VEN.CRITERIO_EXPEDICAO_CONTAINER (ID_CRITERIO_EXP_CONTAINER, ID_CONTAINER_PRODUTO, "
      "ID_CONTAINER, CODIGO_EMPRESA, SEQUENCIAL_PRODUTO) VALUES (1, 11, 80, 1, 1)");
  // The confirmation is answered yes throughout, so an item that survives was kept by the criteria
  // rule and not by the answer.
  ScriptedUser().AnswerAlways("Deseja excluir", mrYes);
  std::string antes, depois;
  NaJanela(80, [&](TUser& e) {
    // "sim" in any letter case counts.
    for (const char* criterios : {"SIM", "sim"}) {
      e.Do([&] {
        // Item 12 has no criteria in the table. Its CRITERIOS field is set by hand and the delete
        // handler called directly, which shows that the handler decides by the field's text. It
        // stops the delete with EAbort, and the cancel then restores the row for the real delete
        // below.
        Itens()->Locate("ID_CONTAINER_PRODUTO", Variant(12));
        Itens()->Edit();
        Itens()->FieldByName("CRITERIOS")->SetAsString(criterios);
        EXPECT_THROW(J()->Q_ContainerProdutoBeforeDelete(Itens()), EAbort) << criterios;
        Itens()->Cancel();
      });
    }
    ScriptedUser().ClearTranscript();
    // Row 0 is item 11, whose "Sim" comes from the criteria row inserted at the start. The
    // transcript was just cleared because the direct handler calls may have shown the same box.
    e.PickRow("DBTVContainerProdutoDetalhe", 0);
    EXPECT_EQ(Item("CRITERIOS"), "Sim");
    e.Click("b_exclui");
    EXPECT_EQ(UltimaCaixa(),
              "MessageBox warning|.:: advertência ::.|Existe \"critério de expedição\" lançado para esse "
              "Item!\rRemova os "
              "critérios para poder excluir o Item.");
    // Both readings are taken while the container window is still open, so the invoice must be
    // recalculated by the delete itself and not when the window closes. Deleting item 12 takes 2 ×
    // 3 off the 16.
    antes = Invoice();
    e.PickRow("DBTVContainerProdutoDetalhe", 1);
    e.Click("b_exclui");
    depois = Invoice();
  });
  EXPECT_EQ(Valor("SELECT LISTAGG(ID_CONTAINER_PRODUTO, ',') FROM KORVA_VEN.CONTAINER_PRODUTO"), "11");
  // The order window's invoice total counts the items left (4 × 2.5).
  EXPECT_EQ(depois, "10");
  EXPECT_NE(antes, depois);
}

TEST_F(ContainerItem, ItensSemChaveIguaisGanhamUmaChaveComumNaAbertura) {
  // Keyless rows of product 2 and company 2 by place: two local, one at the warehouse, two
  // without a place.
  std::string linhas;
  // The quantities are chosen so that each group's sum tells which rows were joined: place L gives
  // 1 + 5 plus the 2 of item 12 = 8, place A gives 7, no place gives 2 + 3 = 5, and item 11 keeps
  // 4.
  for (const auto& [quantidade, local] :
       std::vector<std::pair<int, const char*>>{{1, "'L'"}, {5, "'L'"}, {7, "'A'"}, {2, "NULL"}, {3, "NULL"}})
    linhas +=
        "INSERT INTO KORVA_VEN.CONTAINER_PRODUTO (ID_CONTAINER_PRODUTO, ID_CONTAINER, SEQUENCIAL_PRODUTO, "
        "CODIGO_EMPRESA, SEQUENCIA_EMBARQUE, TIPO_UNIDADE, QUANTIDADE, LOCAL_EXPEDICAO) VALUES (NULL, 80, 2, "
        "2, 2, 'U', " +
        std::to_string(quantidade) + ", " + local + ");\n";
  Sql(linhas +
      "INSERT INTO KORVA_VEN.CRITERIO_EXPEDICAO_CONTAINER (ID_CRITERIO_EXP_CONTAINER, ID_CONTAINER_PRODUTO, "
      "ID_CONTAINER, CODIGO_EMPRESA, SEQUENCIAL_PRODUTO) VALUES (1, NULL, 80, 2, 2)");
  std::string semId;
  // Opening the window is enough to trigger the repair; the script does nothing but read the count
  // of items without a key, which must already be 0.
  NaJanela(80, [&](TUser&) { semId = Item("TOTAL_SEM_ID"); });
  EXPECT_EQ(semId, "0");
  // Rows alike in product, company and place (none alike none) share one key, each keeping
  // its quantity, the written local row of that product and company (12, 2 units) too:
  // "rows:sum" by key. Item 11, of another product, keeps its key.
  EXPECT_EQ(Valor("SELECT LISTAGG(N, ',') WITHIN GROUP (ORDER BY N) FROM (SELECT COUNT(*) || ':' || "
                  "SUM(QUANTIDADE) N FROM KORVA_VEN.CONTAINER_PRODUTO WHERE ID_CONTAINER = 80 GROUP BY "
                  "ID_CONTAINER_PRODUTO)"),
            "1:4,1:7,2:5,3:8");
  EXPECT_EQ(
      Valor("SELECT ID_CONTAINER_PRODUTO FROM KORVA_VEN.CONTAINER_PRODUTO WHERE SEQUENCIAL_PRODUTO = 1"),
      "11");
  // The criteria follow the key of one of them; the repair was committed.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.CRITERIO_EXPEDICAO_CONTAINER C WHERE EXISTS (SELECT 1 FROM "
                  "KORVA_VEN.CONTAINER_PRODUTO P WHERE P.ID_CONTAINER_PRODUTO = C.ID_CONTAINER_PRODUTO AND "
                  "P.ID_CONTAINER = 80)"),
            "1");
}

// ---- the item window ----------------------------------------------------------------------------

TEST_F(ContainerItem, ProdutoDigitadoPreencheOItemDaOrdemEGrava) {
  // Leaving the product edit fills the item from the order line, and leaving the quantity edit
  // computes the total, so each Focus below is needed to fire an exit. The client description is
  // "Rump cap" because the order's language is 1; the text in language 2 must not be taken.
  std::string preenchido, total;
  NaJanela(80, [&](TUser& e) {
    NoItem(e, [&](TUser& i) {
      i.Type("dbCodProduto", "P1");
      i.Focus("dbQtd");
      preenchido = Item("DESCRICAO_PRODUTO") + "|" + Item("SEQUENCIAL_PRODUTO") + "|" + Item("TIPO_UNIDADE") +
                   "|" + Item("DESCRICAO_TIPO_UNIDADE") + "|" + Item("VALOR") + "|" +
                   Item("VALOR_UNITARIO_FOB") + "|" + Item("VALOR_FRETE") + "|" + Item("DESCRICAO_CLIENTE");
      i.Type("dbQtd", "10");
      i.Focus("DBEdit2");
      // The total is read before B_Grava, which shows that it follows the quantity edit's exit and
      // doesn't wait for the save: 10 × 2.5 = 25.
      total = Item("VALOR_TOTAL");
      i.Click("B_Grava");
    });
  });
  EXPECT_EQ(preenchido, "Picanha|1|P|Peso|2,5|2|0,5|Rump cap");
  EXPECT_EQ(total, "25");
  EXPECT_EQ(
      Valor("SELECT CODIGO_EMPRESA || '|' || SEQUENCIA_EMBARQUE || '|' || QUANTIDADE || '|' || VALOR || '|' "
            "|| VALOR_FRETE || '|' || DESCRICAO_CLIENTE FROM KORVA_VEN.CONTAINER_PRODUTO WHERE "
            "ID_CONTAINER_PRODUTO NOT IN (11, 12)"),
      "1|1|10|2.5|.5|Rump cap");
}

// Two different refusals. P9 isn't a product, so leaving the edit warns and puts the focus back on
// it. P3 is a product without a line in order 500: the exit accepts it and shows its description,
// but the sequential and the client description stay empty, and the save refuses it.
TEST_F(ContainerItem, ProdutoForaDaOrdemRecusadoNaGravacaoEInexistenteNaSaida) {
  std::string preenchido, estado, foco;
  NaJanela(80, [&](TUser& e) {
    NoItem(e, [&](TUser& i) {
      i.Type("dbCodProduto", "P9");
      i.Focus("dbQtd");
      foco = F_OrdemVendaExportacaoDetalheContainerProduto->ActiveControl()->Name();
      EXPECT_EQ(UltimaCaixa(), "MessageBox warning|.:: advertência ::.|Produto não localizado.");
      i.Type("dbCodProduto", "P3");
      i.Focus("dbQtd");
      preenchido =
          Item("DESCRICAO_PRODUTO") + "|" + Item("SEQUENCIAL_PRODUTO") + "|" + Item("DESCRICAO_CLIENTE");
      // Cleared so that the last box read after the windows close comes from the save and not from
      // the earlier P9 warning.
      ScriptedUser().ClearTranscript();
      i.Click("B_Grava");
      estado = Itens()->State() == dsInsert ? "inserindo" : "?";
      EXPECT_TRUE(F_OrdemVendaExportacaoDetalheContainerProduto->Visible());
    });
  });
  EXPECT_EQ(foco, "dbCodProduto");
  EXPECT_EQ(preenchido, "Fraldinha||");
  EXPECT_EQ(UltimaCaixa(), "MessageDlg|Erro|Produto inexistente nesta ordem de venda !");
  EXPECT_EQ(estado, "inserindo");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.CONTAINER_PRODUTO"), "2");
}

// Runs the same price, 2.6 against the order's 2.5, with prices first free and then locked. The
// first run's edit is cancelled on leaving, so the second one again starts from the seeded item
// 11.
TEST_F(ContainerItem, PrecoDigitadoForaDaOrdemVoltaAZero) {
  std::string valor, foco;
  NaJanela(
      80,
      [&](TUser& e) {
        NoItem(
            e,
            [&](TUser& i) {
              i.Type("dbVlrUnitarioVenda", "2,6");
              i.Focus("dbQtd");
              valor = Item("VALOR");
              foco = F_OrdemVendaExportacaoDetalheContainerProduto->ActiveControl()->Name();
            },
            0);
      },
      "UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET PERMITE_ALTERAR_VLR_CONTAINER = 1 WHERE CODIGO_EMPRESA = 1");
  // Free prices: no check.
  EXPECT_EQ(valor, "2,6");
  EXPECT_EQ(foco, "dbQtd");
  // Changed between the two openings, so the second NaJanela loads the order and its windows with
  // prices locked.
  Sql("UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET PERMITE_ALTERAR_VLR_CONTAINER = 0");
  // With locked prices the edit is disabled; the exit's check still guards a typed value.
  NaJanela(80, [&](TUser& e) {
    NoItem(
        e,
        [&](TUser& i) {
          EXPECT_FALSE(F_OrdemVendaExportacaoDetalheContainerProduto->dbVlrUnitarioVenda->Enabled());
          i.Do([&] {
            // A disabled edit can't be typed into, so the value is put in the field and the exit
            // handler called by hand. Since 2.6 is no price of P1 in the order, the handler warns
            // and sets the value to 0.
            Itens()->FieldByName("VALOR")->SetAsFloat(2.6);
            F_OrdemVendaExportacaoDetalheContainerProduto->dbVlrUnitarioVendaExit(nullptr);
          });
          valor = Item("VALOR");
        },
        0);
  });
  EXPECT_EQ(valor, "0");
  EXPECT_EQ(
      UltimaCaixa(),
      "MessageBox warning|.:: Advertência ::.|Valor digitado não pertence ao produto desta Ordem de Venda.");
}

// The check takes the column by name and answers whether the order has a line of that product with
// exactly that value. 2.5 is a price in order 500 but belongs to P1, so it is false for P2.
TEST_F(ContainerItem, ColunaDaVerificacaoDePrecoSoAsDuasDoItem) {
  EXPECT_TRUE(JanelaItem::verificaValorCampoOVItem(500, "P1", "valor_unitario", Variant(2.5)));
  EXPECT_TRUE(JanelaItem::verificaValorCampoOVItem(500, "P1", "valor_unitario_fob", Variant(2)));
  EXPECT_FALSE(JanelaItem::verificaValorCampoOVItem(500, "P1", "valor_unitario", Variant(2.500001)));
  EXPECT_FALSE(JanelaItem::verificaValorCampoOVItem(500, "P2", "valor_unitario", Variant(2.5)));
  // quantidade is a real column of the order line and 100 its real value, so the exception comes
  // from the restriction to the two price columns and not from a failed lookup. The next call
  // shows that the name must match as a whole: a valid name with more text after it raises too.
  EXPECT_THROW(JanelaItem::verificaValorCampoOVItem(500, "P1", "quantidade", Variant(100)), Exception);
  EXPECT_THROW(JanelaItem::verificaValorCampoOVItem(500, "P1", "valor_unitario = 0 or 1", Variant(0)),
               Exception);
}

TEST_F(ContainerItem, EstadoDosCamposPorContainerEParametros) {
  // Item 11 is stored with place L. Stuffing type T switches it to A on opening and enables the
  // shipped weight, while type A keeps the place and lets the user choose it. Once the warehouse
  // container's order has an outgoing note, company, product, quantity and criteria are locked,
  // yet the prices still follow their own parameter. In the cases without free prices both price
  // edits are disabled.
  struct Caso {
    const char* nome;
    const char* sql;
    // empresa|produto|qtd|venda|fob|estufado|local edição|critérios|seq visível|FOB visível, then
    // LOCAL_EXPEDICAO
    const char* esperado;
  } casos[] = {
      {"local", "", "1|1|1|0|0|0|0|1|0|0|L"},
      {"armazém", "UPDATE KORVA_VEN.CONTAINER SET TIPO_ESTUFAGEM = 'T' WHERE ID_CONTAINER = 80",
       "1|1|1|0|0|1|0|1|0|0|A"},
      {"ambos mantém o local", "UPDATE KORVA_VEN.CONTAINER SET TIPO_ESTUFAGEM = 'A' WHERE ID_CONTAINER = 80",
       "1|1|1|0|0|0|1|1|0|0|L"},
      {"armazém faturado com preços livres",
       "INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA) VALUES (900, 1);\n"
       "INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA, SEQUENCIAL_PEDIDO) VALUES (31, "
       "1201, "
       "900);\n"
       "UPDATE KORVA_VEN.CONTAINER SET TIPO_ESTUFAGEM = 'T', SEQUENCIAL_PEDIDO = 900 WHERE ID_CONTAINER = "
       "80;\n"
       "UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET PERMITE_ALTERAR_VLR_CONTAINER = 1 WHERE CODIGO_EMPRESA = 1",
       "0|0|0|1|1|0|0|0|0|0|A"},
      {"integração, FOB e transferência F",
       "UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET UTILIZA_INTEGRACAO_DARA = 1, DARA_PERMITE_EDITAR_CONTAINER "
       "= 1, "
       "UTILIZA_VALOR_BASE_FOB = 1, TIPO_TRANSFERENCIA = 'F' WHERE CODIGO_EMPRESA = 1",
       "1|1|1|0|0|0|0|1|1|1|L"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Restores what the cases change, because one case's container type, parameters or note would
    // alter the next one's state. The container's reference is cleared first, then the note goes
    // before the order it points to.
    Sql("UPDATE KORVA_VEN.CONTAINER SET TIPO_ESTUFAGEM = 'L', SEQUENCIAL_PEDIDO = NULL WHERE ID_CONTAINER = "
        "80;\n"
        "DELETE FROM KORVA_MAT.NOTA_SAIDA;\nDELETE FROM KORVA_VEN.PEDIDO;\n"
        "UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET PERMITE_ALTERAR_VLR_CONTAINER = 0, "
        "UTILIZA_INTEGRACAO_DARA = 0, "
        "DARA_PERMITE_EDITAR_CONTAINER = 0, UTILIZA_VALOR_BASE_FOB = 0, TIPO_TRANSFERENCIA = NULL");
    Sql(c.sql);
    std::string estado;
    NaJanela(80, [&](TUser& e) {
      NoItem(
          e,
          [&](TUser&) {
            JanelaItem* f = F_OrdemVendaExportacaoDetalheContainerProduto;
            // For these four edits the colour must follow the enabled state, so code that disables
            // one of them must also change its colour.
            for (TControl* x : std::initializer_list<TControl*>{f->dbVlrUnitarioVenda, f->dbVlrUnitarioFOB,
                                                                f->dbUndExpedido, f->dbPesoExpedido})
              EXPECT_EQ(x->Color, x->Enabled() ? clWindow : clMenu) << x->Name();
            EXPECT_EQ(f->pnlTotalFOB->Visible(), f->PanelUnitFOB->Visible());
            auto b = [](bool x) { return std::string(x ? "1|" : "0|"); };
            estado = b(f->dbCodEmpresa->Enabled()) + b(f->dbCodProduto->Enabled()) + b(f->dbQtd->Enabled()) +
                     b(f->dbVlrUnitarioVenda->Enabled()) + b(f->dbVlrUnitarioFOB->Enabled()) +
                     b(f->dbPesoExpedido->Enabled()) + b(f->rdgLocalExpedicao->Enabled()) +
                     b(f->B_Criterios->Enabled()) + b(f->pnlSequencia->Visible()) +
                     b(f->PanelUnitFOB->Visible()) + Item("LOCAL_EXPEDICAO");
          },
          0);
    });
    EXPECT_EQ(estado, c.esperado);
  }
}

// Company 2 gets sequence 2 because item 12 already gave it that number in this container.
// Clearing the code must also clear the name and the sequence, or the item would keep the data of
// a company it no longer has.
TEST_F(ContainerItem, EmpresaPelaBuscaDaASequenciaELimpaLimpa) {
  ScriptedUser().OnShowModal("F_PesquisaGlobal5", [](TUser& p) {
    p.Type("Word_Search", "Sul");
    p.Press("F3");
  });
  std::string busca, limpa;
  NaJanela(80, [&](TUser& e) {
    NoItem(e, [&](TUser& i) {
      i.Key("dbCodEmpresa", "F3");
      busca = Item("CODIGO_EMPRESA") + "|" + Item("RAZAO_SOCIAL_EMPRESA") + "|" + Item("SEQUENCIA_EMBARQUE");
      // The typed empty text and the Delete key both act on the company edit; the exit caused by
      // the next Focus is what clears the dependent fields.
      i.Type("dbCodEmpresa", "");
      i.Key(VK_DELETE);
      i.Focus("dbCodProduto");
      limpa = Item("RAZAO_SOCIAL_EMPRESA") + "|" + Item("SEQUENCIA_EMBARQUE");
    });
  });
  EXPECT_EQ(busca, "2|Korva Sul|2");
  EXPECT_EQ(limpa, "|");
}

TEST_F(ContainerItem, SequenciaDigitadaGravadaECriteriosGravaOItem) {
  std::string estado, noCriterio;
  NaJanela(
      80,
      [&](TUser& e) {
        NoItem(e, [&](TUser& i) {
          i.Type("dbCodEmpresa", "3");
          // Typed after the company, whose own sequence would be 3, so the 7 found in the table
          // shows that neither the later steps nor the save put the suggestion back.
          i.Type("DBEdit1", "7");
          i.Type("dbCodProduto", "P2");
          i.Focus("dbQtd");
          i.Type("dbQtd", "5");
          ScriptedUser().OnShowModal("F_OrdemVendaExportacaoCriterioExpedicaoContainer", [&](TUser& c) {
            // Saved and back in editing: the criteria window works on a written item.
            noCriterio = Itens()->State() == dsEdit ? "editando" : "?";
            c.CloseBox();
          });
          // This click writes the new item, returns it to edit state and opens the criteria
          // window, all before it returns. The script above must therefore already be registered.
          // The later B_Grava then saves an item that already exists, so the final query finds a
          // single new row.
          i.Click("B_Criterios");
          estado = Itens()->State() == dsEdit ? "editando" : "?";
          i.Click("B_Grava");
        });
      },
      "UPDATE KORVA_VEN.PARAMETRO_EXPORTACAO SET TIPO_TRANSFERENCIA = 'F', UTILIZA_INTEGRACAO_DARA = 1, "
      "DARA_PERMITE_EDITAR_CONTAINER = 1 WHERE CODIGO_EMPRESA = 1");
  EXPECT_EQ(noCriterio, "editando");
  EXPECT_EQ(estado, "editando");
  EXPECT_EQ(
      Valor("SELECT CODIGO_EMPRESA || '|' || SEQUENCIA_EMBARQUE || '|' || QUANTIDADE || '|' || TIPO_UNIDADE "
            "FROM KORVA_VEN.CONTAINER_PRODUTO WHERE ID_CONTAINER_PRODUTO NOT IN (11, 12)"),
      "3|7|5|U");
}

// ---- the remittance import ------------------------------------------------------------------------

const char* const kRemessa = R"(
INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (701, 'Ativa', 1);
INSERT INTO KORVA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (1, 'Rodo Sul', 701);
INSERT INTO KORVA_VEN.ARMAZEM_EXPORTACAO (ID_ARMAZEM_EXPORTACAO, NOME) VALUES (5, 'Armazém Santos');
INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA, SEQUENCIAL_PEDIDO, CODIGO_CLIENTE) VALUES (32, 1202, 910, 100);
INSERT INTO KORVA_VEN.REMESSA_ARMAZENAGEM (ID_REMESSA_ARMAZENAGEM, ID_ORDEM_VENDA, SEQUENCIAL_PEDIDO, ID_ARMAZEM_EXPORTACAO, CODIGO_EMPRESA_ARMAZENAGEM) VALUES (1, 500, 910, 5, 2);
INSERT INTO KORVA_VEN.REMESSA_ARMAZENAGEM_ITEM (ID_REMESSA_ARMAZENAGEM_ITEM, ID_REMESSA_ARMAZENAGEM, SEQUENCIAL_PRODUTO, QUANTIDADE) VALUES (1, 1, 1, 12);
INSERT INTO KORVA_VEN.REMESSA_ARMAZENAGEM_ITEM (ID_REMESSA_ARMAZENAGEM_ITEM, ID_REMESSA_ARMAZENAGEM, SEQUENCIAL_PRODUTO, QUANTIDADE) VALUES (2, 1, 2, 6);
INSERT INTO KORVA_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA, SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PRODUTO, QUANTIDADE, PESO, TIPO_UNIDADE_MEDIDA) VALUES (1, 32, 1, 11, 9.8, 'P');
INSERT INTO KORVA_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA, SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PRODUTO, QUANTIDADE, PESO, TIPO_UNIDADE_MEDIDA) VALUES (2, 32, 2, 5, 20, 'U');
INSERT INTO KORVA_VEN.CONTAINER (ID_CONTAINER, ID_INVOICE, NUMERO_CONTAINER, TIPO_ESTUFAGEM, CAMBIO, ID_ARMAZEM_EXPORTACAO, SEQUENCIAL_TRANSPORTADORA, PLACA_VEICULO, LACRE)
  VALUES (82, 70, 'CNT-82', 'T', 'M', 5, 1, 'ABC1D23', 'L-82');
)";

// One text per item: company/sequence/product/unit/quantity/shipped units/shipped
// weight/price/key. The generated key isn't predictable, so it is reduced to "id" or "-", and the
// order by product keeps the text stable.
const char* const kItensImportados =
    "SELECT LISTAGG(CODIGO_EMPRESA || '/' || SEQUENCIA_EMBARQUE || '/' || SEQUENCIAL_PRODUTO || '/' || "
    "TIPO_UNIDADE "
    "|| '/' || QUANTIDADE || '/' || QUANTIDADE_EXPEDIDO || '/' || PESO_EXPEDIDO || '/' || VALOR || '/' || "
    "NVL2(ID_CONTAINER_PRODUTO, 'id', '-'), ' ') WITHIN GROUP (ORDER BY SEQUENCIAL_PRODUTO) FROM "
    "KORVA_VEN.CONTAINER_PRODUTO WHERE ID_CONTAINER = 82";

// Container 82 starts empty. Quantities 12 and 6 come from the remittance items, the shipped units
// and weights from the lines of note 32, and the prices from the order. Both items belong to
// company 2, the remittance's storage company, and share sequence 1: the first takes it in the
// empty container and the second repeats its company's.
TEST_F(ContainerItem, ContainerDeArmazemComNotaRecebeOsItensPelaJanela) {
  Sql(kRemessa);
  std::string itens, total;
  NaJanela(82, [&](TUser& e) {
    // No Edit is needed here, because b_modifica opens the window with the container already being
    // edited; the grid test below has to call it.
    e.Do([&] { detalhe->invoices.Q_Container->FieldByName("SEQUENCIAL_NOTA_REMESSA")->SetAsInteger(32); });
    e.Click("B_Grava");
    itens = std::to_string(Itens()->RecordCount());
    // The invoice counts the quantity and not what was shipped: P1 enters as 12 × 2.5 = 30,
    // although its shipped weight of 9.8 would give 24.5.
    total = Invoice();
  });
  EXPECT_EQ(Valor(kItensImportados), "2/1/1/P/12/11/9.8/2.5/id 2/1/2/U/6/5/20/3/id");
  EXPECT_EQ(itens, "2");
  // 4 × 2.5 + 2 × 3 of container 80, then 12 × 2.5 + 6 × 3 imported.
  EXPECT_EQ(total, "64");
}

// The import runs when the container is posted, with or without its window. Items are written one
// by one under the usual save checks, so a refusal stops the import there without undoing the
// earlier ones. The null FOB price in the order line of P2 makes the second item fail.
TEST_F(ContainerItem, ContainerDeArmazemComNotaRecebeOsItensPelaGradeEParaNoRecusado) {
  Sql(kRemessa);
  // The second line's price is no price of the order: the first line stays written.
  Sql("UPDATE KORVA_VEN.ORDEM_VENDA_ITEM SET VALOR_UNITARIO_FOB = NULL WHERE SEQUENCIAL_PRODUTO = 2");
  std::string total;
  NaAba([&](TUser& u) {
    // The container window's list left on another container.
    u.Do([&] {
      // The item query is deliberately left open on container 80. The import must move it to
      // container 82 itself, or the new items would be judged against, or added to, the wrong
      // container.
      Itens()->ParamByName("id_container")->SetAsInteger(80);
      Itens()->Open();
    });
    const int linha = detalhe->invoices.DTVContainer->DataController().FindRecordIndexByKey(Variant(82));
    u.PickRow("DTVContainer", linha);
    u.Do([&] {
      detalhe->invoices.Q_Container->Edit();
      detalhe->invoices.Q_Container->FieldByName("SEQUENCIAL_NOTA_REMESSA")->SetAsInteger(32);
      detalhe->invoices.Q_Container->Post();
    });
    total = Invoice();
  });
  EXPECT_EQ(Valor(kItensImportados), "2/1/1/P/12/11/9.8/2.5/id");
  EXPECT_EQ(
      UltimaCaixa(),
      "MessageBox warning|.:: Advertência ::.|Valor FOB Unitário de Venda digitado não pertence ao produto "
      "desta Ordem "
      "de Venda.");
  // The order's total includes the one item that was written: 16 of container 80 plus 12 × 2.5 =
  // 46.
  EXPECT_EQ(total, "46");
  // The refused item doesn't undo the container's own post: the note number stays saved although
  // the import stopped halfway.
  EXPECT_EQ(Valor("SELECT SEQUENCIAL_NOTA_REMESSA FROM KORVA_VEN.CONTAINER WHERE ID_CONTAINER = 82"), "32");
}

}  // namespace
