/*
 * Drives the direct purchase order window, its item window and the item's distribution line window
 * with scripted users over a temporary database, and checks fields, message boxes and stored rows.
 * The fixtures build on one another, each adding rows in SetUp: one branch adds payment conditions
 * and then closing, the other adds materials, distribution lines, the unified chart and
 * apportionment. The openers nest in the same way: Linha works inside Item, and Item inside
 * Altera. A window's script runs while the window is shown, so scripts and answers must be
 * registered before the click that needs them, and results kept in the window must be read inside
 * the script.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "compra_direta_fixture.h"
#include "export_finance/compra_direta/U_OrdemCompraDireta.h"
#include "export_finance/compra_direta/U_OrdemCompraDiretaDetalhe.h"
#include "export_finance/compra_direta/U_OrdemCompraDiretaDetalheItem.h"
#include "export_finance/compra_direta/U_OrdemCompraDiretaDetalheItemDistribuicao.h"
#include "framework/U_DataModule_Library.h"
#include "framework/U_Erro.h"
#include "framework/U_Global_Library.h"
#include "framework/U_PesquisaGlobalXE.h"
#include "platform/core/datetime.h"
#include "platform/data/clientdataset.h"
#include "platform/ui/script.h"

namespace {

using Lines = std::vector<std::string>;

// Order 2024/15 of export order 500, category "C" (application "IC", asks for a
// justification), due on 20/06/2024, with two items whose values with IPI and ST add up to
// 1000.
const char* const kBanco = R"(
INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CODIGO_INDICE) VALUES (1, 'Frigorífico Korva', 1);
INSERT INTO KORVA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (1, 'Dólar', 'US$');
INSERT INTO KORVA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (2, 'Euro', '€');
INSERT INTO KORVA_MAT.CATEGORIA_COMPRA_DIRETA (ID_CATEGORIA_COMPRA_DIRETA, CODIGO, DESCRICAO, SOLICITA_JUSTIFICATIVA, APLICACAO) VALUES (1, 'RES', 'Reservada', 0, 'E');
INSERT INTO KORVA_MAT.CATEGORIA_COMPRA_DIRETA (ID_CATEGORIA_COMPRA_DIRETA, CODIGO, DESCRICAO, SOLICITA_JUSTIFICATIVA, APLICACAO) VALUES (2, 'C', 'Consumo', 1, 'IC');
INSERT INTO KORVA_MAT.CATEGORIA_COMPRA_DIRETA (ID_CATEGORIA_COMPRA_DIRETA, CODIGO, DESCRICAO, SOLICITA_JUSTIFICATIVA, APLICACAO) VALUES (3, 'D', 'Direta', 0, 'DIRETA');
INSERT INTO KORVA_MAT.LOCAL_ENTREGA (SEQUENCIAL_LOCAL_ENTREGA, DESCRICAO_LOCAL, LOCAL_DEFAULT) VALUES (7, 'Porto', 1);
INSERT INTO KORVA_MAT.LOCAL_ENTREGA (SEQUENCIAL_LOCAL_ENTREGA, DESCRICAO_LOCAL, LOCAL_DEFAULT) VALUES (8, 'Fábrica', 0);
INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, CIDADE) VALUES (10, 'Embalagens Sul', '12345678000190', 'Pelotas');
INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, CIDADE) VALUES (11, 'Atlas Cartonagem', '98765432000110', 'Canoas');
INSERT INTO KORVA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL) VALUES (5, 'Rodo Sul');
INSERT INTO KORVA_MAT.BRC_TIPO_MATERIAL (ID_TIPO_MATERIAL_BRC, DESCRICAO) VALUES (1, 'Embalagem primária');
INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, NOME) VALUES (100, 'Caixa de papelão');
INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, NOME, ID_TIPO_MATERIAL_BRC) VALUES (101, 'Filme plástico', 1);
INSERT INTO KORVA_MAT.PARAMETRO_MATERIAIS (ID_PARAMETRO_MATERIAIS, CODIGO_EMPRESA, UTILIZA_NORMATIVA_BRC) VALUES (1, 1, 1);
INSERT INTO KORVA_MAT.ORDEM_COMPRA (SEQUENCIAL_ORDEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, NUMERO_ORDEM,
  CODIGO_EMPRESA, DIRETA, WORKFLOW, ENVIADA, ORIGEM, ID_ORDEM_VENDA, ID_CATEGORIA_COMPRA_DIRETA, DATA_EMISSAO,
  CODIGO_INDICE, TIPO_DESCONTO, TIPO_ACRESCIMO, TIPO_FRETE, DESCONTO, DESCONTO2, ACRESCIMOS, FRETE, VALOR_TOTAL, REDESPACHO,
  PREVISAO_ENTREGA, OBSERVACAO)
  VALUES (15, 2024, 15, '2024/15', 1, 1, 0, 0, 'O', 500, 2, TO_DATE('01/06/2024', 'DD/MM/YYYY'), 1, 'P', 'P', 'C', 0, 0, 0, 0, 777, 0,
  TO_DATE('20/06/2024', 'DD/MM/YYYY'), 'Reposição de caixas');
INSERT INTO KORVA_MAT.ITEM_COMPRA (ID_ITEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, CODIGO_MATERIAL, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL, VALOR_IPI, VALOR_ICMS_ST)
  VALUES (1, 2024, 15, 100, 10, 60, 600, 30, 0);
INSERT INTO KORVA_MAT.ITEM_COMPRA (ID_ITEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, CODIGO_MATERIAL, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL, VALOR_IPI, VALOR_ICMS_ST)
  VALUES (2, 2024, 15, 101, 5, 70, 350, 0, 20);
)";

// Base of every test here: an open order with two items, a way to open its window, and readers for
// what the window holds and for what is stored.
class CompraDiretaDetalhe : public CompraDiretaFixture {
 protected:
  CompraDiretaDetalhe() : CompraDiretaFixture(kBanco) {}
  void SetUp() override {
    CompraDiretaFixture::SetUp();
    // The lookup dialog is a global that the tests of the lookups read, so it has to exist before
    // any window opens it.
    CreateGlobal(F_PesquisaGlobalXE);
  }

  // "Altera Ordem Compra" of the export order window: the newest order of export order 500.
  void Altera(TWindowScript script) {
    // Creates the list window, gives it the caller's settings and presses its change button, which
    // opens the order window modally. The script therefore runs inside the click below, and this
    // method returns only after the order window has closed.
    auto* f = CriaLista();
    f->OrigemOrdemCompra = "O";
    f->IdOrdemVenda = 500;
    f->vCodEmpresa = 1;
    f->FormShow(f);
    ScriptedUser().OnShowModal("F_OrdemCompraDiretaDetalhe", std::move(script));
    try {
      // An exception leaving the click frees the list and is passed on, because the test of a
      // refused category expects the EAbort itself.
      f->B_AlteraClick(f);
    } catch (...) {
      f->Free();
      throw;
    }
    f->Free();
    // Once the order window has closed, the global module it worked with must be gone. An
    // exception skips this check, so a test that expects one repeats it.
    EXPECT_EQ(Global_Library, nullptr);
  }
  // Valid only inside a script, while the order window exists; the same goes for Campo and Item,
  // which read through that window.
  static TFDQuery* Ordem() { return F_OrdemCompraDiretaDetalhe->MainTable; }
  static std::string Campo(const char* nome) { return Ordem()->FieldByName(nome)->AsString(); }
  static std::string Item(const char* nome) {
    return F_OrdemCompraDiretaDetalhe->Q_ItemCompra->FieldByName(nome)->AsString();
  }
  // Reads the stored row, where Campo reads the window's copy, so a test can tell an edit from a
  // saved value. A number read as a column comes with a decimal comma, as in "940,5", and a null
  // as "<null>".
  std::string Gravado(const std::string& coluna) {
    return Valor("SELECT " + coluna + " FROM KORVA_MAT.ORDEM_COMPRA WHERE NUMERO_ORDEM = '2024/15'");
  }
  // Lists the texts of the MessageDlg boxes in the order shown since the transcript was last
  // cleared. Boxes of another kind are left out; Advertencias, further down, takes those in as
  // well.
  static Lines Caixas() {
    Lines out;
    for (const TTranscriptEntry& e : ScriptedUser().Transcript())
      if (e.Kind == "MessageDlg") out.push_back(e.Text);
    return out;
  }
};

// The two items are worth 600 + 30 and 350 + 20, together 1000. Each case puts discounts and a
// surcharge on the order and follows the total from the opening of the window to the stored
// column.
TEST_F(CompraDiretaDetalhe, TotalsCombineTheDiscountsAndTheSurchargeOnTheItemsValue) {
  struct Caso {
    const char* nome;
    const char* itens;  // statement run on the items first, or nothing
    // The first discount is a percentage with "P" and an amount with "V". The second is always a
    // percentage and works on what the first has left.
    double desconto;
    const char* tipoDesconto;
    double desconto2;
    double acrescimo;
    const char* tipoAcrescimo;
    std::string totalDesconto, totalAcrescimo, totalGeral;
  };
  // With 10 percent and then 5, the discounts are 100 and 5 percent of 900, that is 45: 145 in
  // all, leaving 855. With 10 in value the second takes 5 percent of 990, that is 49,50, so 59,50
  // and 940,50. The surcharge of 2 percent adds 20 to 1000. For 333,33 at 1.5 percent the discount
  // is 4.99995, rounded to 5. Items worth nothing keep every total at 0, even with a discount
  // given as an amount.
  const Caso casos[] = {
      {"10 percent", nullptr, 10, "P", 0, 0, "P", "100", "0", "900"},
      {"10 in value", nullptr, 10, "V", 0, 0, "P", "10", "0", "990"},
      {"10 percent then 5 of the rest", nullptr, 10, "P", 5, 0, "P", "145", "0", "855"},
      {"10 in value then 5 of the rest", nullptr, 10, "V", 5, 0, "P", "59,5", "0", "940,5"},
      {"the payment condition's 5 alone", nullptr, 0, "P", 5, 0, "P", "50", "0", "950"},
      {"surcharge 2 percent", nullptr, 0, "P", 0, 2, "P", "0", "20", "1020"},
      {"surcharge 2 in value", nullptr, 0, "P", 0, 2, "V", "0", "2", "1002"},
      {"halves away from zero",
       "UPDATE KORVA_MAT.ITEM_COMPRA SET VALOR_TOTAL = DECODE(ID_ITEM_COMPRA, 1, 333.33, 0), VALOR_IPI = 0, "
       "VALOR_ICMS_ST = 0",
       1.5, "P", 0, 0, "P", "5", "0", "328,33"},
      {"items worth nothing",
       "UPDATE KORVA_MAT.ITEM_COMPRA SET VALOR_TOTAL = 0, VALOR_IPI = 0, VALOR_ICMS_ST = 0", 10, "V", 5, 0,
       "P", "0", "0", "0"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The items are written again in each round, because some cases change their values.
    db->Run("DELETE FROM KORVA_MAT.ITEM_COMPRA");
    db->Run(
        "INSERT INTO KORVA_MAT.ITEM_COMPRA (ID_ITEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, "
        "CODIGO_MATERIAL, "
        "VALOR_TOTAL, VALOR_IPI, VALOR_ICMS_ST) VALUES (1, 2024, 15, 100, 600, 30, 0)");
    db->Run(
        "INSERT INTO KORVA_MAT.ITEM_COMPRA (ID_ITEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, "
        "CODIGO_MATERIAL, "
        "VALOR_TOTAL, VALOR_IPI, VALOR_ICMS_ST) VALUES (2, 2024, 15, 101, 350, 0, 20)");
    if (c.itens != nullptr) db->Run(c.itens);
    // Saving needs instalments that add up to the new total.
    std::string parcela = c.totalGeral;
    // The expected total is written with a comma, as the window's fields show it, while the SQL
    // statement needs a point.
    std::replace(parcela.begin(), parcela.end(), ',', '.');
    db->Run("DELETE FROM KORVA_MAT.PAGAMENTO_ORDEM");
    db->Run(
        "INSERT INTO KORVA_MAT.PAGAMENTO_ORDEM (ID_PAGAMENTO_ORDEM, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, "
        "VALOR_PARCELA) VALUES (1, 2024, 15, " +
        parcela + ")");
    // The 777 agrees with no case, so a total that was never recomputed cannot pass unnoticed.
    db->Run("UPDATE KORVA_MAT.ORDEM_COMPRA SET VALOR_TOTAL = 777, DESCONTO = " + std::to_string(c.desconto) +
            ", TIPO_DESCONTO = '" + c.tipoDesconto + "', DESCONTO2 = " + std::to_string(c.desconto2) +
            ", ACRESCIMOS = " + std::to_string(c.acrescimo) + ", TIPO_ACRESCIMO = '" + c.tipoAcrescimo + "'");
    Altera([&](TUser& u) {
      // The opening computed the totals; VALOR_TOTAL follows them once a discount editor is left.
      EXPECT_EQ(Item("TOTAL_DESCONTO"), c.totalDesconto);
      EXPECT_EQ(Item("TOTAL_ACRESCIMO"), c.totalAcrescimo);
      EXPECT_EQ(Item("TOTAL_GERAL"), c.totalGeral);
      u.SelectPage("PageControl1", "tabCondicoesComerciais");
      // Entering the discount editor and moving on to the next one is what carries the computed
      // total into VALOR_TOTAL.
      u.Focus("edtDesconto");
      u.Focus("edtAcrescimo");
      EXPECT_EQ(Campo("VALOR_TOTAL"), c.totalGeral);
      u.Click("B_Grava");
    });
    EXPECT_EQ(Gravado("VALOR_TOTAL"), c.totalGeral);
  }
}

// Without items there is nothing to compute from, so the stored 777 stays although a discount of
// 10 is set. The instalment of 777 matches it, which lets the order be saved.
TEST_F(CompraDiretaDetalhe, AnOrderWithoutItemsKeepsItsTotal) {
  db->Run("DELETE FROM KORVA_MAT.ITEM_COMPRA");
  db->Run(
      "INSERT INTO KORVA_MAT.PAGAMENTO_ORDEM (ID_PAGAMENTO_ORDEM, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, "
      "VALOR_PARCELA) VALUES (1, 2024, 15, 777)");
  db->Run("UPDATE KORVA_MAT.ORDEM_COMPRA SET DESCONTO = 10");
  Altera([](TUser& u) {
    EXPECT_TRUE(F_OrdemCompraDiretaDetalhe->Q_ItemCompra->IsEmpty());
    u.SelectPage("PageControl1", "tabCondicoesComerciais");
    u.Focus("edtDesconto");
    u.Focus("edtAcrescimo");
    EXPECT_EQ(Campo("VALOR_TOTAL"), "777");
    u.Click("B_Grava");
  });
  EXPECT_EQ(Gravado("VALOR_TOTAL"), "777");
}

TEST_F(CompraDiretaDetalhe, TheItemsCarryTheOrdersSumsAndTheTracedCount) {
  Altera([](TUser& u) {
    TFDQuery* itens = F_OrdemCompraDiretaDetalhe->Q_ItemCompra;
    ASSERT_EQ(itens->RecordCount(), 2);
    // The sums belong to the order and are repeated on each item row: 600 + 350 = 950 before
    // taxes, 1000 with IPI 30 and ST 20. One item counts as traced, because only material 101 has
    // a traceability type.
    for (itens->First(); !itens->Eof(); itens->Next()) {
      EXPECT_EQ(Item("SUBTOTAL"), "950");
      EXPECT_EQ(Item("VALOR_TOTAL_ITEM"), "1000");
      EXPECT_EQ(Item("TOTAL_IPI"), "30");
      EXPECT_EQ(Item("TOTAL_ST"), "20");
      EXPECT_EQ(Item("ITENS_BRC_RASTREADO"), "1");
      EXPECT_EQ(Item("MARCA"), "DEFAULT");
      EXPECT_EQ(Item("TIPO_IPI"), "P");
    }
    itens->First();
    EXPECT_EQ(Item("DESCRICAO_MATERIAL"), "Caixa de papelão");
    // The item's own total, 600 plus its IPI of 30, unlike the sums above.
    EXPECT_EQ(Item("TOTAL_ITEM"), "630");
    itens->Next();
    EXPECT_EQ(Item("DESCRICAO_TIPO_MATERIAL_BRC"), "Embalagem primária");
    EXPECT_EQ(itens->FieldByName("TOTAL_GERAL")->DisplayText(), "1.000,00");
    // The total is a computed column, so it must stay out of the update statement, while the
    // material takes part in the row's key.
    EXPECT_EQ(itens->FieldByName("TOTAL_GERAL")->ProviderFlags() & pfInUpdate, 0u);
    EXPECT_NE(itens->FieldByName("CODIGO_MATERIAL")->ProviderFlags() & pfInKey, 0u);
    // Traceability rules on: the picture shows a traced item.
    EXPECT_EQ(F_OrdemCompraDiretaDetalhe->ItensRastreados(), 1);
    EXPECT_TRUE(F_OrdemCompraDiretaDetalhe->imgBRCFOOD->Visible());
    EXPECT_EQ(u.Value("txtTotalCompra"), "1.000,00");
    u.Click("B_Sair");
  });
  db->Run("UPDATE KORVA_MAT.PARAMETRO_MATERIAIS SET UTILIZA_NORMATIVA_BRC = 0");
  Altera([](TUser& u) {
    // With the traceability rules off the count is -1 and not 0, so the result tells "not counted"
    // from "no traced item", and the picture stays hidden.
    EXPECT_EQ(F_OrdemCompraDiretaDetalhe->ItensRastreados(), -1);
    EXPECT_FALSE(F_OrdemCompraDiretaDetalhe->imgBRCFOOD->Visible());
    u.Click("B_Sair");
  });
}

// Types a code into each lookup editor and leaves it. A code of 0 or an empty text clears the
// description without a word, an unknown code clears it with a box, and a known code fills it.
TEST_F(CompraDiretaDetalhe, EachCodeCheckClearsRefusesOrFills) {
  struct Caso {
    const char* pagina;
    const char* editor;
    const char* codigo;
    const char* descricao;  // column filled
    std::string esperado;   // its value afterwards
    std::string caixa;      // the error box, or nothing
  };
  const std::string fornecedor = "ATENÇÃO! Fornecedor não localizado. Por favor verifique.";
  const std::string categoria = "ATENÇÃO! Categoria não localizada. Por favor verifique.";
  const std::string moeda = "ATENÇÃO! Moeda não localizada. Por favor verifique.";
  const std::string local = "ATENÇÃO! Local de Entrega não localizado. Por favor verifique.";
  const std::string transportadora = "ATENÇÃO! Transportadora não localizada. Por favor verifique.";
  // RES is a known category and still refused, by a message that names it. The currency's
  // description is put together from its sign and its name, hence "(€) Euro".
  const Caso casos[] = {
      {nullptr, "edtFornecedor", "0", "RAZAO_SOCIAL_FORNECEDOR", "", ""},
      {nullptr, "edtFornecedor", "", "RAZAO_SOCIAL_FORNECEDOR", "", ""},
      {nullptr, "edtFornecedor", "999", "RAZAO_SOCIAL_FORNECEDOR", "", fornecedor},
      {nullptr, "edtFornecedor", "10", "RAZAO_SOCIAL_FORNECEDOR", "Embalagens Sul", ""},
      {nullptr, "edtCategoria", "0", "DESCRICAO_CATEGORIA", "", ""},
      {nullptr, "edtCategoria", "XX", "DESCRICAO_CATEGORIA", "", categoria},
      {nullptr, "edtCategoria", "RES", "DESCRICAO_CATEGORIA", "",
       "ATENÇÃO! Categoria (RES - Reservada) não permitida. Por favor verifique."},
      {nullptr, "edtCategoria", "D", "DESCRICAO_CATEGORIA", "Direta", ""},
      {nullptr, "edtMoeda", "0", "DESCRICAO_MOEDA_CIFRA", "", ""},
      {nullptr, "edtMoeda", "9", "DESCRICAO_MOEDA_CIFRA", "", moeda},
      {nullptr, "edtMoeda", "2", "DESCRICAO_MOEDA_CIFRA", "(€) Euro", ""},
      {"tabEntrega", "edtLocalEntrega", "", "LOCAL_ENTREGA", "", ""},
      {"tabEntrega", "edtLocalEntrega", "99", "LOCAL_ENTREGA", "", local},
      {"tabEntrega", "edtLocalEntrega", "8", "LOCAL_ENTREGA", "Fábrica", ""},
      {"tabEntrega", "edtTransportadora", "0", "RAZAO_SOCIAL_TRANSPORTADORA", "", ""},
      {"tabEntrega", "edtTransportadora", "6", "RAZAO_SOCIAL_TRANSPORTADORA", "", transportadora},
      {"tabEntrega", "edtTransportadora", "5", "RAZAO_SOCIAL_TRANSPORTADORA", "Rodo Sul", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.editor) + " " + c.codigo);
    ScriptedUser().ClearTranscript();
    // An answer is registered only where a box is expected; the comparison of the boxes at the end
    // catches one that came without reason.
    if (!c.caixa.empty()) ScriptedUser().Answer(c.caixa, mrOk);
    Altera([&](TUser& u) {
      if (c.pagina != nullptr) u.SelectPage("PageControl1", c.pagina);
      // A description there before: a clearing case must empty it.
      Ordem()->FieldByName(c.descricao)->SetAsString("antes");
      u.Type(c.editor, c.codigo);
      // Leaving the editor triggers the check. The control focused next has to lie on the page
      // being shown, so the delivery cases use another one than the cases outside the pages.
      u.Focus(c.pagina != nullptr ? "edtValorFrete" : "edtEmissao");
      EXPECT_EQ(Campo(c.descricao), c.esperado);
      if (!c.caixa.empty()) {
        // After a refusal the focus stays in the editor with the wrong code.
        EXPECT_EQ(u.Form()->FocusedControl()->Name(), c.editor);  // kept
      }
      // The category fills two more columns, its id and its application; a refusal must empty
      // both, or the order would keep half of the old category.
      if (std::string(c.editor) == "edtCategoria" && c.esperado == "Direta") {
        EXPECT_EQ(Campo("ID_CATEGORIA_COMPRA_DIRETA"), "3");
        EXPECT_EQ(Campo("APLICACAO"), "DIRETA");
      }
      if (std::string(c.editor) == "edtCategoria" && !c.caixa.empty()) {
        EXPECT_EQ(Campo("ID_CATEGORIA_COMPRA_DIRETA"), "");
        EXPECT_EQ(Campo("APLICACAO"), "");
      }
      // Drops the edit, so that leaving the window does not ask whether to save.
      Ordem()->Cancel();
      u.Click("B_Sair");
    });
    EXPECT_EQ(Caixas(), c.caixa.empty() ? Lines{} : Lines{c.caixa});
  }
}

// The situation comes from the order's columns and today's date and decides the button's caption,
// the colour and whether the editors are locked. Only a pending order may be changed.
TEST_F(CompraDiretaDetalhe, ASituationSetsTheButtonTheColourAndTheLock) {
  struct Caso {
    const char* situacao;
    const char* ordem;  // statement giving the view that situation
    const char* legenda;
    bool fecharReabrir;
    bool altera;
    TColor cor;
  };
  // Today is 10/06/2024 in these tests: an order sent with a forecast of 30/06 is still waiting
  // for its delivery, and one with 01/06 is late.
  const Caso casos[] = {
      {"Pendente", "WORKFLOW = 0", "&Fechar", true, true, clRed},
      {"Liberado Aprovação", "WORKFLOW = 1, ENVIADA = 0", "&Reabrir", true, false, clNavy},
      {"Aguardando Recebimento",
       "WORKFLOW = 1, ENVIADA = 1, PREVISAO_ENTREGA = TO_DATE('30/06/2024', 'DD/MM/YYYY')", "&Reabrir", true,
       false, clNavy},
      {"Recebimento em Atraso",
       "WORKFLOW = 1, ENVIADA = 1, PREVISAO_ENTREGA = TO_DATE('01/06/2024', 'DD/MM/YYYY')", "&Reabrir", true,
       false, clNavy},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.situacao);
    db->Run(std::string("UPDATE KORVA_MAT.ORDEM_COMPRA SET VALOR_TOTAL = 777, ") + c.ordem);
    Altera([&](TUser& u) {
      TF_OrdemCompraDiretaDetalhe* f = F_OrdemCompraDiretaDetalhe;
      EXPECT_EQ(Campo("SITUACAO_COMPRA"), c.situacao);
      EXPECT_EQ(f->B_FecharReabrir->Caption(), c.legenda);
      EXPECT_EQ(f->B_FecharReabrir->Enabled(), c.fecharReabrir);
      EXPECT_EQ(f->permiteAlteracao, c.altera);
      EXPECT_EQ(f->txtSituacao->Font.Color, c.cor);
      EXPECT_EQ(f->edtFornecedor->ReadOnly(), !c.altera);
      EXPECT_EQ(f->edtFornecedor->Color, c.altera ? clWindow : clBtnFace);
      // This editor keeps its lock in its Properties, so it is checked there and not by a ReadOnly
      // method of its own as the supplier is.
      EXPECT_EQ(f->condicoes.edtPrevisaoEntrega->Properties.ReadOnly, !c.altera);
      EXPECT_EQ(f->entrega.rgFretePorConta->Enabled(), c.altera);
      EXPECT_EQ(f->observacao.edtJustificativa->ReadOnly(), !c.altera);
      EXPECT_EQ(f->btnFornecedor->Enabled(), c.altera);
      EXPECT_EQ(f->itens.B_Adiciona->Enabled(), c.altera);
      EXPECT_EQ(f->itens.B_Exclui->Enabled(), c.altera);
      // Stays enabled on a locked order as well, while adding and deleting follow the lock.
      EXPECT_TRUE(f->itens.B_Altera->Enabled());
      EXPECT_EQ(f->DBCkB_Redespacho->Enabled(), c.altera);
      EXPECT_EQ(f->condicoes.cxGridParcelasDBTV->OptionsData.Editing, c.altera);
      EXPECT_TRUE(f->txtOrdemVenda->Visible());  // made for export order 500
      // A closed order's totals are shown, never written.
      f->CalculaTotais();
      EXPECT_EQ(Campo("VALOR_TOTAL"), c.altera ? "1000" : "777");
      Ordem()->Cancel();
      u.Click("B_Sair");
    });
  }
}

// The order's category is checked while the window is being opened. A refused one shows its box
// and ends in the silent abort, so the window never appears.
TEST_F(CompraDiretaDetalhe, ACategoryNoLongerAllowedStopsTheOpening) {
  struct Caso {
    const char* nome;
    const char* mudanca;
    std::string caixa;
  };
  const Caso casos[] = {
      {"id 1", "UPDATE KORVA_MAT.ORDEM_COMPRA SET ID_CATEGORIA_COMPRA_DIRETA = 1",
       "ATENÇÃO! Categoria (RES - Reservada) não permitida. Por favor verifique."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    ScriptedUser().ClearTranscript();
    db->Run(c.mudanca);
    ScriptedUser().Answer(c.caixa, mrOk);
    EXPECT_THROW(Altera([](TUser&) { ADD_FAILURE() << "the window was shown"; }), EAbort);
    // The script registered for the order window never ran; dropping it keeps it from running in a
    // later opening.
    ScriptedUser().ForgetScriptsOf(nullptr);
    EXPECT_EQ(Caixas(), Lines{c.caixa});
    // Repeated here because the exception skipped the same check inside Altera.
    EXPECT_EQ(Global_Library, nullptr);
  }
}

// The page depends on a row of parameters for the company. The first opening is made before that
// row exists and must hide the page although divergences are stored.
TEST_F(CompraDiretaDetalhe, TheDivergencePageShowsOnlyWithTheConsoleAndOpensExpanded) {
  db->Run(R"(
INSERT INTO KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA (ID_DIVERGENCIA, DESCRICAO, TIPO) VALUES (1, 'Preço divergente', 'NO');
INSERT INTO KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA (ID_DIVERGENCIA, DESCRICAO, TIPO) VALUES (2, 'Quantidade a menor', 'NF');
INSERT INTO KORVA_MAT.OCORRENCIAS_COMPRAS (ID_OCORRENCIA, DESCRICAO) VALUES (4, 'Devolução');
INSERT INTO KORVA_MAT.NOTA_ENTRADA_OCORRENCIA (ID_NOTA_ENTRADA_OCORRENCIA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, SITUACAO) VALUES (31, 2024, 15, 'A');
INSERT INTO KORVA_MAT.NOTA_ENTRADA_OCORRENCIA (ID_NOTA_ENTRADA_OCORRENCIA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, SITUACAO) VALUES (32, 2024, 15, 'X');
INSERT INTO KORVA_MAT.NOTA_ENTRADA_OCORRENCIA (ID_NOTA_ENTRADA_OCORRENCIA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, SITUACAO) VALUES (33, 2024, 99, 'R');
INSERT INTO KORVA_MAT.NOTA_ENTRADA_OCORR_ITEM (ID_NOTA_ENTRADA_OCORR_ITEM, ID_NOTA_ENTRADA_OCORRENCIA, ID_DIVERGENCIA, ID_OCORRENCIA, SITUACAO, DATA_CRIACAO)
  VALUES (1, 31, 1, 4, 'N', TO_DATE('05/06/2024', 'DD/MM/YYYY'));
INSERT INTO KORVA_MAT.NOTA_ENTRADA_OCORR_ITEM (ID_NOTA_ENTRADA_OCORR_ITEM, ID_NOTA_ENTRADA_OCORRENCIA, ID_DIVERGENCIA, SITUACAO) VALUES (2, 32, 2, 'R');
INSERT INTO KORVA_MAT.NOTA_ENTRADA_OCORR_ITEM (ID_NOTA_ENTRADA_OCORR_ITEM, ID_NOTA_ENTRADA_OCORRENCIA, ID_DIVERGENCIA, SITUACAO) VALUES (3, 33, 2, 'P');
INSERT INTO KORVA_MAT.NOTA_ENTRADA_OCORR_LOG (ID_NOTA_ENTRADA_OCORR_LOG, ID_NOTA_ENTRADA_OCORRENCIA, DESCRICAO, DATA, USUARIO, NOME)
  VALUES (1, 31, 'Criada', TO_DATE('05/06/2024', 'DD/MM/YYYY'), 'ANA', 'ESTACAO01');
INSERT INTO KORVA_MAT.NOTA_ENTRADA_OCORR_LOG (ID_NOTA_ENTRADA_OCORR_LOG, ID_NOTA_ENTRADA_OCORRENCIA, DESCRICAO, DATA, USUARIO, NOME)
  VALUES (2, 31, 'Enviada para aprovação', TO_DATE('06/06/2024', 'DD/MM/YYYY'), 'ANA', 'ESTACAO01');
)");
  Altera([](TUser& u) {
    EXPECT_FALSE(F_OrdemCompraDiretaDetalhe->tabOcorrenciasDivergencias->TabVisible());
    u.Click("B_Sair");
  });
  db->Run(
      "INSERT INTO KORVA_MAT.NOTA_ENTRADA_PARAMETROS (CODIGO_EMPRESA, UTILIZA_CONSOLE_DIVERGENCIA) VALUES "
      "(1, 1)");
  Altera([](TUser& u) {
    TF_OrdemCompraDiretaDetalhe* f = F_OrdemCompraDiretaDetalhe;
    ASSERT_TRUE(f->tabOcorrenciasDivergencias->TabVisible());
    u.SelectPage("PageControl1", "tabOcorrenciasDivergencias");
    TFDQuery* itens = f->divergencias.Q_ItensOcorencias;
    // Occurrences 31 and 32 belong to this order and 33 to order 99. The stored type codes reach
    // the grid as texts: NO reads "Nota Entrada x Ordem Compra" and NF reads "Nota Entrada x
    // Físico".
    ASSERT_EQ(itens->RecordCount(), 2);  // the other order's occurrence is left out
    EXPECT_EQ(itens->FieldByName("TIPO")->AsString(), "Nota Entrada x Ordem Compra");
    EXPECT_EQ(itens->FieldByName("SITUACAO")->AsString(), "Aguardando Aprovação");
    EXPECT_EQ(itens->FieldByName("SITUACAO_OCORRENCIA")->AsString(), "Aguardando Aprovação");
    EXPECT_EQ(itens->FieldByName("DESCRICAO_OCORRENCIA")->AsString(), "Devolução");
    EXPECT_EQ(itens->FieldByName("DATA_CRIACAO")->AsString(), "05/06/2024");
    itens->Next();
    EXPECT_EQ(itens->FieldByName("TIPO")->AsString(), "Nota Entrada x Físico");
    EXPECT_EQ(itens->FieldByName("SITUACAO")->AsString(), "Reprovada");
    EXPECT_EQ(itens->FieldByName("SITUACAO_OCORRENCIA")->AsString(), "Pendente");
    // Occurrence 31 has two log entries, of 05/06 and 06/06, so the later one must be the current
    // row.
    EXPECT_EQ(f->divergencias.Q_Historico->FieldByName("DESCRICAO")->AsString(),
              "Enviada para aprovação");  // newest first
    // Both grids grouped by occurrence and situation, every group open.
    for (TcxGridDBBandedTableView* v : {f->divergencias.view_ItensOcorrencias, f->divergencias.view_ConsultaLog}) {
      SCOPED_TRACE(v->Name());
      EXPECT_EQ(v->GroupedColumnCount(), 2);
      int dados = 0;
      // The rows of a grid mix group headers with data, so the two kinds are checked apart: every
      // header must be open, and the data rows must come to two in each grid, two items and two
      // log entries.
      for (const TcxGridViewRow& r : v->ViewRows()) {
        if (r.IsGroup) {
          EXPECT_TRUE(r.Expanded) << r.Key;
        }
        if (r.IsData()) ++dados;
      }
      EXPECT_EQ(dados, 2);
      EXPECT_FALSE(v->OptionsData.Editing);
    }
    u.Click("B_Sair");
  });
}

// A changed order asks before it closes: Yes stores the edit, No drops it, and Cancel keeps the
// window open in editing.
TEST_F(CompraDiretaDetalhe, ClosingWithChangesAsksAndEachAnswerDoesItsPart) {
  struct Caso {
    const char* nome;
    int resposta;
    std::string gravado;
  };
  const Caso casos[] = {{"yes saves", mrYes, "Urgente, sem estoque"},
                        {"no drops", mrNo, "<null>"},
                        {"cancel stays", mrCancel, "<null>"}};
  // Saving demands instalments that match the total of 1000; without this row the "yes" case would
  // be refused.
  db->Run(
      "INSERT INTO KORVA_MAT.PAGAMENTO_ORDEM (ID_PAGAMENTO_ORDEM, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, "
      "VALOR_PARCELA) VALUES (1, 2024, 15, 1000)");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    ScriptedUser().ClearTranscript();
    db->Run("UPDATE KORVA_MAT.ORDEM_COMPRA SET OBSERVACAO = NULL");
    ScriptedUser().Answer("Dados alterados. Deseja gravar o registro?", c.resposta);
    // Cancel leaves the window open, so the script presses the exit button again and the question
    // comes a second time. No then lets the window go.
    if (c.resposta == mrCancel) ScriptedUser().Answer("Dados alterados. Deseja gravar o registro?", mrNo);
    Altera([&](TUser& u) {
      u.SelectPage("PageControl1", "tabObservacao");
      u.Type("edtJustificativa", "Urgente, sem estoque");
      u.Click("B_Sair");
      if (c.resposta == mrCancel) {
        EXPECT_TRUE(u.Form()->Showing());
        // After Cancel the edit must still be there, neither posted nor dropped.
        EXPECT_EQ(Ordem()->State(), dsEdit);
        u.Click("B_Sair");
      }
    });
    EXPECT_EQ(Gravado("OBSERVACAO"), c.gravado);
  }
}

}  // namespace

namespace {

// Payment forms of 0, 10 and 30 days and one without days; conditions open to everyone or
// to supplier 10 or 11. The order belongs to supplier 10, is due on Thursday 20/06/2024
// (today is Monday 10/06) and is worth its items' 1000.
const char* const kCondicoes = R"(
UPDATE KORVA_MAT.ORDEM_COMPRA SET CODIGO_FORNECEDOR = 10, VALOR_TOTAL = 1000, PREVISAO_ENTREGA = TO_DATE('20/06/2024', 'DD/MM/YYYY');
INSERT INTO KORVA_MAT.FORMA_PAGAMENTO (CODIGO_FORMA_PAGAMENTO, DIAS) VALUES (1, 0);
INSERT INTO KORVA_MAT.FORMA_PAGAMENTO (CODIGO_FORMA_PAGAMENTO, DIAS) VALUES (2, 30);
INSERT INTO KORVA_MAT.FORMA_PAGAMENTO (CODIGO_FORMA_PAGAMENTO, DIAS) VALUES (3, NULL);
INSERT INTO KORVA_MAT.FORMA_PAGAMENTO (CODIGO_FORMA_PAGAMENTO, DIAS) VALUES (4, 10);
INSERT INTO KORVA_MAT.CONDICAO_PAGAMENTO_COMPRA (ID_CONDICAO_PAGAMENTO_COMPRA, DESCRICAO, DESCONTO) VALUES (1, '30/30/40', 2);
INSERT INTO KORVA_MAT.CONDICAO_PAGAMENTO_COMPRA (ID_CONDICAO_PAGAMENTO_COMPRA, DESCRICAO, DESCONTO, CODIGO_FORNECEDOR) VALUES (2, 'À vista', 0, 10);
INSERT INTO KORVA_MAT.CONDICAO_PAGAMENTO_COMPRA (ID_CONDICAO_PAGAMENTO_COMPRA, DESCRICAO, DESCONTO) VALUES (3, 'Menos de 100', 0);
INSERT INTO KORVA_MAT.CONDICAO_PAGAMENTO_COMPRA (ID_CONDICAO_PAGAMENTO_COMPRA, DESCRICAO, DESCONTO) VALUES (4, 'Mais de 100', 0);
INSERT INTO KORVA_MAT.CONDICAO_PAGAMENTO_COMPRA (ID_CONDICAO_PAGAMENTO_COMPRA, DESCRICAO, DESCONTO, CODIGO_FORNECEDOR) VALUES (5, 'Do outro', 0, 11);
INSERT INTO KORVA_MAT.CONDICAO_PAGAMENTO_COMPRA (ID_CONDICAO_PAGAMENTO_COMPRA, DESCRICAO, DESCONTO) VALUES (6, 'Sem itens', 0);
INSERT INTO KORVA_MAT.CONDICAO_PAGAMENTO_COMPRA (ID_CONDICAO_PAGAMENTO_COMPRA, DESCRICAO, DESCONTO) VALUES (7, 'Forma perdida', 0);
INSERT INTO KORVA_MAT.CONDICAO_PAGAMENTO_COMPRA_ITEM (ID_CONDICAO_PAGAMENTO_COMPRA, CODIGO_FORMA_PAGAMENTO, PERCENTUAL_PAGAMENTO) VALUES (1, 1, 30);
INSERT INTO KORVA_MAT.CONDICAO_PAGAMENTO_COMPRA_ITEM (ID_CONDICAO_PAGAMENTO_COMPRA, CODIGO_FORMA_PAGAMENTO, PERCENTUAL_PAGAMENTO) VALUES (1, 4, 30);
INSERT INTO KORVA_MAT.CONDICAO_PAGAMENTO_COMPRA_ITEM (ID_CONDICAO_PAGAMENTO_COMPRA, CODIGO_FORMA_PAGAMENTO, PERCENTUAL_PAGAMENTO) VALUES (1, 2, 40);
INSERT INTO KORVA_MAT.CONDICAO_PAGAMENTO_COMPRA_ITEM (ID_CONDICAO_PAGAMENTO_COMPRA, CODIGO_FORMA_PAGAMENTO, PERCENTUAL_PAGAMENTO) VALUES (2, 3, 100);
INSERT INTO KORVA_MAT.CONDICAO_PAGAMENTO_COMPRA_ITEM (ID_CONDICAO_PAGAMENTO_COMPRA, CODIGO_FORMA_PAGAMENTO, PERCENTUAL_PAGAMENTO) VALUES (3, 1, 30);
INSERT INTO KORVA_MAT.CONDICAO_PAGAMENTO_COMPRA_ITEM (ID_CONDICAO_PAGAMENTO_COMPRA, CODIGO_FORMA_PAGAMENTO, PERCENTUAL_PAGAMENTO) VALUES (3, 2, 30);
INSERT INTO KORVA_MAT.CONDICAO_PAGAMENTO_COMPRA_ITEM (ID_CONDICAO_PAGAMENTO_COMPRA, CODIGO_FORMA_PAGAMENTO, PERCENTUAL_PAGAMENTO) VALUES (4, 1, 60);
INSERT INTO KORVA_MAT.CONDICAO_PAGAMENTO_COMPRA_ITEM (ID_CONDICAO_PAGAMENTO_COMPRA, CODIGO_FORMA_PAGAMENTO, PERCENTUAL_PAGAMENTO) VALUES (4, 2, 60);
INSERT INTO KORVA_MAT.CONDICAO_PAGAMENTO_COMPRA_ITEM (ID_CONDICAO_PAGAMENTO_COMPRA, CODIGO_FORMA_PAGAMENTO, PERCENTUAL_PAGAMENTO) VALUES (5, 1, 100);
INSERT INTO KORVA_MAT.CONDICAO_PAGAMENTO_COMPRA_ITEM (ID_CONDICAO_PAGAMENTO_COMPRA, CODIGO_FORMA_PAGAMENTO, PERCENTUAL_PAGAMENTO) VALUES (7, 99, 100);
)";

// Asked when a payment condition is exchanged for another, whether or not there are instalments
// yet.
const char* const kPerguntaMudanca = "Esta mudança irá regerar as parcelas! Deseja prosseguir?";

// Adds payment conditions to the base order and reads the instalments generated from them, both in
// the window and in the table.
class CompraDiretaParcelas : public CompraDiretaDetalhe {
 protected:
  void SetUp() override {
    CompraDiretaDetalhe::SetUp();
    // Runs after the base's SetUp, because its first statement changes the order stored there.
    db->Run(kCondicoes);
  }
  // The stored instalments as "due date value" in due-date order.
  std::string Parcelas() {
    // Joined inside the database, so a value keeps its decimal point, as in "400.01", where
    // Gravado would give a comma. The id decides between instalments of the same day, and no
    // instalment at all reads "<null>".
    return Valor(
        "SELECT LISTAGG(TO_CHAR(DATA_VENCIMENTO, 'DD/MM') || ' ' || VALOR_PARCELA, ', ') WITHIN GROUP "
        "(ORDER BY DATA_VENCIMENTO, ID_PAGAMENTO_ORDEM) FROM KORVA_MAT.PAGAMENTO_ORDEM WHERE "
        "ANO_ORDEM_COMPRA = 2024 AND NUMERO_ORDEM_COMPRA = 15");
  }
  // The value goes into the statement as text, so it needs a decimal point. Each instalment uses
  // payment form 1.
  void InsereParcela(int id, const char* vencimento, const char* valor) {
    db->Run(
        std::string("INSERT INTO KORVA_MAT.PAGAMENTO_ORDEM (ID_PAGAMENTO_ORDEM, ANO_ORDEM_COMPRA, "
                    "NUMERO_ORDEM_COMPRA, CODIGO_FORMA_PAGAMENTO, DATA_VENCIMENTO, VALOR_PARCELA) VALUES (") +
        std::to_string(id) + ", 2024, 15, 1, TO_DATE('" + vencimento + "', 'DD/MM/YYYY'), " + valor + ")");
  }
  static TFDQuery* ParcelasDaJanela() { return F_OrdemCompraDiretaDetalhe->condicoes.Q_CondicaoPagamento; }
};

// Choosing a condition computes each instalment from its percentage of the total and its days
// after the delivery forecast. The last one generated takes what is left instead of its own
// percentage.
TEST_F(CompraDiretaParcelas, ChoosingAConditionGeneratesItsInstalmentsFromTheForecast) {
  struct Caso {
    const char* condicao;
    const char* itens;  // statement run first, or nothing
    std::string parcelas, desconto2;
    int quantas;
  };
  // Forms of 0, 10 and 30 days from Thursday 20/06: the 30th is a Sunday and 20/07 a
  // Saturday, both paid the Monday after.
  const Caso casos[] = {
      {"30/30/40", "UPDATE KORVA_MAT.ORDEM_COMPRA SET VALOR_TOTAL = 1000.01",
       "20/06 300, 01/07 300, 22/07 400.01", "2", 3},
      {"Menos de 100", nullptr, "20/06 300, 22/07 700", "0", 2},
      {"Mais de 100",
       "INSERT INTO KORVA_MAT.CONDICAO_PAGAMENTO_COMPRA_ITEM (ID_CONDICAO_PAGAMENTO_COMPRA, "
       "CODIGO_FORMA_PAGAMENTO, PERCENTUAL_PAGAMENTO) VALUES (4, 4, 10)",
       "20/06 600, 01/07 -200, 22/07 600", "0", 3},
      {"À vista", nullptr, "20/06 1000", "0", 1},  // a form without days
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.condicao);
    db->Run("DELETE FROM KORVA_MAT.PAGAMENTO_ORDEM");
    // The condition is emptied in each round, so that the choice is a change every time, and the
    // discount is set back to 0.
    db->Run(
        "UPDATE KORVA_MAT.ORDEM_COMPRA SET VALOR_TOTAL = 1000, ID_CONDICAO_PAGAMENTO_COMPRA = NULL, "
        "DESCONTO2 = "
        "0");
    if (c.itens != nullptr) db->Run(c.itens);
    ScriptedUser().Answer(kPerguntaMudanca, mrYes);
    Altera([&](TUser& u) {
      u.SelectPage("PageControl1", "tabCondicoesComerciais");
      u.Choose("cmbPrazoPagamento", c.condicao);
      EXPECT_EQ(Ordem()->State(), dsEdit);
      EXPECT_EQ(ParcelasDaJanela()->RecordCount(), c.quantas);
      // The total repeats the sum of all instalments, which must meet the order's total to the
      // cent: 300 + 300 + 400.01 gives 1.000,01.
      EXPECT_EQ(ParcelasDaJanela()->FieldByName("TOTAL_PARCELAS")->DisplayText(),
                c.parcelas.find("400.01") != std::string::npos ? "1.000,01" : "1.000,00");
      // The instalments, the discount and the condition were stored when the condition was chosen,
      // so cancelling the edit here does not take them back.
      Ordem()->Cancel();
      u.Click("B_Sair");
    });
    EXPECT_EQ(Parcelas(), c.parcelas);
    EXPECT_EQ(Gravado("DESCONTO2"), c.desconto2);
    EXPECT_NE(Gravado("ID_CONDICAO_PAGAMENTO_COMPRA"), "<null>");
  }
}

TEST_F(CompraDiretaParcelas, OnlyTheSuppliersAndTheOpenConditionsWithAPaymentFormAreOffered) {
  Altera([](TUser& u) {
    TFDQuery* lista = F_OrdemCompraDiretaDetalhe->condicoes.Q_ListaCondicaoPagamento;
    Lines oferecidas;
    for (lista->First(); !lista->Eof(); lista->Next())
      oferecidas.push_back(lista->FieldByName("DESCRICAO_CONDICAO_PAGAMENTO")->AsString());
    // Condition 5 belongs to supplier 11, 6 has no payment item, and the only item of 7 names a
    // payment form that does not exist; all three are left out. The rest come sorted by
    // description, with the accented "À vista" after the plain letters.
    EXPECT_EQ(oferecidas, (Lines{"30/30/40", "Mais de 100", "Menos de 100", "À vista"}));
    u.Click("B_Sair");
  });
}

TEST_F(CompraDiretaParcelas, NoPutsThePreviousConditionBackAndRegeneratingAsksOnlyOverInstalments) {
  // Condition 2 is the one to return to. Its single item has a form without days, so it gives one
  // instalment on the forecast day itself.
  db->Run("UPDATE KORVA_MAT.ORDEM_COMPRA SET ID_CONDICAO_PAGAMENTO_COMPRA = 2");
  ScriptedUser().Answer(kPerguntaMudanca, mrNo);
  Altera([&](TUser& u) {
    u.SelectPage("PageControl1", "tabCondicoesComerciais");
    u.Choose("cmbPrazoPagamento", "30/30/40");
    // No must restore both the stored code and the text of the combo box.
    EXPECT_EQ(Campo("ID_CONDICAO_PAGAMENTO_COMPRA"), "2");
    EXPECT_EQ(u.Value("cmbPrazoPagamento"), "À vista");
    // No instalment yet: generated without a question.
    u.Click("btnGeraParcelas");
    EXPECT_EQ(ParcelasDaJanela()->RecordCount(), 1);
    // With instalments the question comes; No keeps them.
    ScriptedUser().Answer("Deseja regerar as Parcelas?", mrNo);
    // Changed directly in the table: if No had generated anew, the instalment would be 1000 and
    // not 1.
    db->Run("UPDATE KORVA_MAT.PAGAMENTO_ORDEM SET VALOR_PARCELA = 1");
    u.Click("btnGeraParcelas");
    EXPECT_EQ(Parcelas(), "20/06 1");
    // Yes over a condition whose items are gone: every instalment goes, none is made.
    db->Run("DELETE FROM KORVA_MAT.CONDICAO_PAGAMENTO_COMPRA_ITEM WHERE ID_CONDICAO_PAGAMENTO_COMPRA = 2");
    ScriptedUser().Answer("Deseja regerar as Parcelas?", mrYes);
    // The menu entry does the same as the button, question included.
    u.Click("Adiciona3");
    EXPECT_TRUE(ParcelasDaJanela()->IsEmpty());
    Ordem()->Cancel();
    u.Click("B_Sair");
  });
  // No instalment is stored, which the joined list reads as "<null>".
  EXPECT_EQ(Parcelas(), "<null>");
  EXPECT_EQ(Caixas(),
            (Lines{kPerguntaMudanca, "Deseja regerar as Parcelas?", "Deseja regerar as Parcelas?"}));
}

// Without a forecast the due dates cannot be computed. The refusal comes only after the new
// condition has been accepted and saved, and the old instalment stays as it was.
TEST_F(CompraDiretaParcelas, WithoutAForecastNothingIsGeneratedAndTheNewConditionStays) {
  const std::string recusa =
      "ATENÇÃO! É necessário informar o Prazo de Entrega na aba Entrega antes de Gerar as Parcelas "
      "Pagamento. Por "
      "favor verifique.";
  db->Run("UPDATE KORVA_MAT.ORDEM_COMPRA SET PREVISAO_ENTREGA = NULL, ID_CONDICAO_PAGAMENTO_COMPRA = 2");
  InsereParcela(90, "01/07/2024", "1000");
  // Two choices are made and each brings the question and then the refusal, so the answers are
  // registered in that order twice.
  ScriptedUser().Answer(kPerguntaMudanca, mrYes);
  ScriptedUser().Answer(recusa, mrOk);
  ScriptedUser().Answer(kPerguntaMudanca, mrYes);
  ScriptedUser().Answer(recusa, mrOk);
  Altera([&](TUser& u) {
    u.SelectPage("PageControl1", "tabCondicoesComerciais");
    u.Choose("cmbPrazoPagamento", "30/30/40");
    EXPECT_EQ(Campo("ID_CONDICAO_PAGAMENTO_COMPRA"), "1");
    // Already saved with the new condition's discount before the refusal.
    EXPECT_EQ(Gravado("DESCONTO2"), "2");
    // The remembered condition is still the old one: leaving and choosing again asks again.
    u.Choose("cmbPrazoPagamento", "Mais de 100");
    Ordem()->Cancel();
    u.Click("B_Sair");
  });
  EXPECT_EQ(Parcelas(), "01/07 1000");
  // Four boxes prove that the second choice asked again.
  EXPECT_EQ(Caixas(), (Lines{kPerguntaMudanca, recusa, kPerguntaMudanca, recusa}));
}

TEST_F(CompraDiretaParcelas, ADatabaseErrorOfAConditionChangeIsShownAndKeepsTheInstalments) {
  InsereParcela(90, "01/07/2024", "1000");
  // New instalments take their ids from this sequence. Without it the generation ends in
  // ORA-02289, and the instalment stored before must still be there afterwards.
  db->Run("DROP SEQUENCE KORVA_MAT.SQ_PAGAMENTO_ORDEM");
  ScriptedUser().Answer(kPerguntaMudanca, mrYes);
  std::string erro;
  ScriptedUser().OnShowModal("TF_Erro", [&](TUser& e) {
    // The technical message is copied inside the script, because it belongs to the error window,
    // which closes with the click that follows.
    erro = F_Erro->MensagemTecnica();
    e.Click("SpeedButton1");
  });
  Altera([&](TUser& u) {
    u.SelectPage("PageControl1", "tabCondicoesComerciais");
    u.Choose("cmbPrazoPagamento", "À vista");
    // The list was reopened after the error, on the old instalment.
    EXPECT_EQ(ParcelasDaJanela()->RecordCount(), 1);
    EXPECT_EQ(ParcelasDaJanela()->FieldByName("VALOR_PARCELA")->AsString(), "1000");
    // The condition is kept although its instalments could not be made, and the failed work must
    // leave no transaction open.
    EXPECT_EQ(Campo("ID_CONDICAO_PAGAMENTO_COMPRA"), "2");
    EXPECT_FALSE(Global_Library->DBXConnection->InTransaction());
    Ordem()->Cancel();
    u.Click("B_Sair");
  });
  EXPECT_NE(erro.find("ORA-02289"), std::string::npos) << erro;
  EXPECT_EQ(Parcelas(), "01/07 1000");
}

// The grid is locked until the change button frees it for one row. Leaving the row writes it and
// locks the grid again.
TEST_F(CompraDiretaParcelas, OneInstalmentIsChangedInTheGridAndWrittenAtOnce) {
  InsereParcela(90, "20/06/2024", "400");
  InsereParcela(91, "22/07/2024", "600");
  Altera([&](TUser& u) {
    TF_OrdemCompraDiretaDetalhe* f = F_OrdemCompraDiretaDetalhe;
    u.SelectPage("PageControl1", "tabCondicoesComerciais");
    EXPECT_EQ(ParcelasDaJanela()->FieldByName("TOTAL_PARCELAS")->DisplayText(), "1.000,00");
    EXPECT_EQ(ParcelasDaJanela()->FieldByName("TOTAL_PARCELAS")->ProviderFlags() & pfInUpdate, 0u);
    EXPECT_NE(ParcelasDaJanela()->FieldByName("ID_PAGAMENTO_ORDEM")->ProviderFlags() & pfInKey, 0u);
    u.Click("btnAlteraParcela");
    EXPECT_TRUE(f->condicoes.cxGridParcelasDBTV->OptionsData.Editing);
    u.TypeCell("cxGridParcelas", 0, "DATA_VENCIMENTO", "21/06/2024");
    u.TypeCell("cxGridParcelas", 0, "VALOR_PARCELA", "450");
    // Moving down leaves the first row, and the new values are read from the table right after.
    // The instalments now add up to 1050 against an order of 1000; changing one does not check the
    // sum.
    u.Key("cxGridParcelas", VK_DOWN);  // leaves the row: posted and written
    EXPECT_FALSE(f->condicoes.cxGridParcelasDBTV->OptionsData.Editing);
    EXPECT_FALSE(Global_Library->DBXConnection->InTransaction());
    EXPECT_EQ(Valor("SELECT VALOR_PARCELA FROM KORVA_MAT.PAGAMENTO_ORDEM WHERE ID_PAGAMENTO_ORDEM = 90"),
              "450");
    // A value that is no amount gets the field's message; the instalment keeps its values.
    u.Click("btnAlteraParcela");
    std::string erro;
    ScriptedUser().OnShowModal("TF_Erro", [&](TUser& e) {
      erro = F_Erro->MensagemTecnica();
      e.Click("SpeedButton1");
    });
    // The text cannot be turned into a number, so the error window comes when the row is left and
    // the field goes back to 600.
    u.TypeCell("cxGridParcelas", 1, "VALOR_PARCELA", "seiscentos");
    u.Key("cxGridParcelas", VK_UP);
    EXPECT_NE(erro.find("seiscentos"), std::string::npos) << erro;
    EXPECT_EQ(ParcelasDaJanela()->FieldByName("VALOR_PARCELA")->AsString(), "600");
    ParcelasDaJanela()->Cancel();
    // "&Modifica" of the grid's menu is "Altera Parcela".
    u.Click("Modifica3");
    // The menu entry must put the row into editing just as the button did; the edit is then
    // dropped.
    EXPECT_EQ(ParcelasDaJanela()->State(), dsEdit);
    ParcelasDaJanela()->Cancel();
    Ordem()->Cancel();
    u.Click("B_Sair");
  });
  EXPECT_EQ(Parcelas(), "21/06 450, 22/07 600");
}

}  // namespace

namespace {

// The exact texts of the two questions, which the scripted answers and the lists of boxes are
// matched against.
const char* const kPerguntaFechamento = "Confirma o Fechamento da Ordem de Compra Direta?";
const char* const kPerguntaReabertura = "Confirma a Reabertura da Ordem de Compra Direta?";

// A pending order ready to close: its instalment matches the 1000 of its items, its
// justification is long enough. User KORVA holds the company's authority up to 5000;
// the first item's material is of family 1, group 1.
class CompraDiretaFechamento : public CompraDiretaParcelas {
 protected:
  void SetUp() override {
    CompraDiretaParcelas::SetUp();
    // Workflow 1 is based on table 2, which the approval looks at; workflow 2, on table 9, is
    // there to be ignored. The two items lie in different groups, so that a special authority can
    // be given for one of them only.
    db->Run(R"(
UPDATE KORVA_MAT.ORDEM_COMPRA SET OBSERVACAO = 'Reposição de caixas';
UPDATE KORVA_MAT.MATERIAL SET CODIGO_FAMILIA = 1, CODIGO_GRUPO = 1 WHERE CODIGO_MATERIAL = 100;
UPDATE KORVA_MAT.MATERIAL SET CODIGO_FAMILIA = 2, CODIGO_GRUPO = 2 WHERE CODIGO_MATERIAL = 101;
INSERT INTO KORVA_MAT.ALCADA (SEQUENCIAL_ALCADA, CODIGO_EMPRESA, VALOR_LIMITE) VALUES (1, 1, 5000);
INSERT INTO KORVA_MAT.USUARIO_ALCADA (SEQUENCIAL_ALCADA, CODIGO_USUARIO, PRIORIDADE) VALUES (1, 'KORVA', 1);
INSERT INTO KORVA_GER.WORKFLOW (ID_WORKFLOW, ID_TABELA_BASE) VALUES (1, 2);
INSERT INTO KORVA_GER.WORKFLOW (ID_WORKFLOW, ID_TABELA_BASE) VALUES (2, 9);
)");
    // Equals the items' 1000; closing refuses any other sum.
    InsereParcela(90, "20/06/2024", "1000");
  }
  // Closes with Yes; returns the boxes shown after the question.
  Lines Fecha(const std::function<void(TUser&)>& depois = nullptr) {
    // Opens the order, presses the closing button, answers Yes and leaves. The callback runs
    // between the attempt and the exit, the only moment when the window's state can be read; after
    // a refusal it must also cancel the edit, or the exit would ask about saving.
    ScriptedUser().ClearTranscript();
    ScriptedUser().Answer(kPerguntaFechamento, mrYes);
    Altera([&](TUser& u) {
      u.Click("B_FecharReabrir");
      if (depois) depois(u);
      u.Click("B_Sair");
    });
    Lines caixas = Caixas();
    // The first box is always the question itself, so it is taken off and only what followed is
    // returned.
    if (!caixas.empty()) caixas.erase(caixas.begin());
    return caixas;
  }
  // Statements joined by "; " on one line.
  void Executa(const std::string& texto) {
    // Puts each statement on a line of its own, as in the multi-line scripts of this file. The
    // search goes on from the replaced place, where no blank follows the semicolon any more, so it
    // ends. A semicolon and blank inside a quoted text would be broken too, so the cases have
    // none.
    std::string linhas = texto;
    for (std::size_t p = linhas.find("; "); p != std::string::npos; p = linhas.find("; ", p))
      linhas.replace(p, 2, ";\n");
    db->Run(linhas);
  }
  // Read from the view, which works the situation out from the order's columns.
  std::string Situacao() {
    return Valor(
        "SELECT SITUACAO_COMPRA FROM KORVA_MAT.V_ORDEM_COMPRA_DIRETA WHERE NUMERO_ORDEM = '2024/15'");
  }
  // Joins approval, its date, sent, the sending date and workflow. A directly approved order reads
  // "S 10/06/2024 1 10/06/2024 0" and an untouched one "- - 0 - 0". There is no condition, because
  // a single order is stored.
  std::string Aprovacao() {
    return Valor(
        "SELECT NVL(APROVADO, '-') || ' ' || NVL(TO_CHAR(DATA_APROVADO, 'DD/MM/YYYY'), '-') || ' ' || "
        "ENVIADA || "
        "' ' || NVL(TO_CHAR(DATA_ENVIO, 'DD/MM/YYYY'), '-') || ' ' || WORKFLOW FROM KORVA_MAT.ORDEM_COMPRA");
  }
  // Gives approval, user and date of each item in the order of their ids, "- - -" for one not
  // approved.
  std::string ItensAprovados() {
    return Valor(
        "SELECT LISTAGG(NVL(TO_CHAR(APROVADO), '-') || ' ' || NVL(USUARIO, '-') || ' ' || "
        "NVL(TO_CHAR(DATA_APROVADO, 'DD/MM/YYYY'), '-'), ', ') WITHIN GROUP (ORDER BY ID_ITEM_COMPRA) FROM "
        "KORVA_MAT.ITEM_COMPRA");
  }
};

// Each case breaks one rule of closing, and one breaks three together. The boxes must come in a
// fixed order: instalments, justification, forecast. The order must stay pending and open to
// changes.
TEST_F(CompraDiretaFechamento, EachClosingCheckShowsItsBoxAndKeepsTheOrderPending) {
  struct Caso {
    const char* nome;
    const char* mudanca;
    Lines caixas;
  };
  const std::string divergente =
      "ATENÇÃO! O Valor Total das Parcelas das Condições Comerciais(R$ 999,99) está divergente do Valor "
      "Total da "
      "Compra(R$ 1.000,00). Por favor verifique.";
  const std::string justificativa =
      "ATENÇÃO! A Categoria da Compra solicita que seja informado uma justificativa com mais de 10 "
      "caracteres. "
      "Por favor verifique.";
  const std::string semPrazo = "ATENÇÃO! É obrigatório informar o Prazo Entrega. Por favor verifique";
  const std::string previsao =
      "OPERAÇÃO NÃO PERMITIDA! É obrigatório preencher a Previsão de Entrega da Ordem de Compra. Por favor "
      "verifique.";
  const std::string itens =
      "OPERAÇÃO NÃO PERMITIDA! É obrigatório informar o(s) Iten(s) da Ordem de Compra. Por favor verifique.";
  // More than ten characters are required. "Atenção já" has exactly ten but takes more bytes in
  // UTF-8, so a count of bytes would let it through. The zero date is not null, so the first
  // checks accept it and only the closing itself refuses it. Without items the total stays 1000
  // and matches the instalment, which leaves the missing items as the only complaint.
  const Caso casos[] = {
      {"instalments short by a cent",
       "UPDATE KORVA_MAT.PAGAMENTO_ORDEM SET VALOR_PARCELA = 999.99",
       {divergente}},
      {"ten characters, one of them accented",
       "UPDATE KORVA_MAT.ORDEM_COMPRA SET OBSERVACAO = 'Atenção já'",
       {justificativa}},
      {"no justification", "UPDATE KORVA_MAT.ORDEM_COMPRA SET OBSERVACAO = NULL", {justificativa}},
      {"no forecast", "UPDATE KORVA_MAT.ORDEM_COMPRA SET PREVISAO_ENTREGA = NULL", {semPrazo}},
      {"every check at once",
       "UPDATE KORVA_MAT.ORDEM_COMPRA SET PREVISAO_ENTREGA = NULL, OBSERVACAO = 'curta'; UPDATE "
       "KORVA_MAT.PAGAMENTO_ORDEM SET VALOR_PARCELA = 999.99",
       {divergente, justificativa, semPrazo}},
      {"the zero date passes the checks, not the closing",
       "UPDATE KORVA_MAT.ORDEM_COMPRA SET PREVISAO_ENTREGA = TO_DATE('30/12/1899', 'DD/MM/YYYY')",
       {previsao}},
      {"no item", "DELETE FROM KORVA_MAT.ITEM_COMPRA", {itens}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Executa(c.mudanca);
    for (const std::string& caixa : c.caixas) ScriptedUser().Answer(caixa, mrOk);
    // Set inside the callback, because the window is gone by the time it is checked.
    bool aberta = false;
    EXPECT_EQ(Fecha([&](TUser&) {
                aberta = F_OrdemCompraDiretaDetalhe->permiteAlteracao &&
                         F_OrdemCompraDiretaDetalhe->B_FecharReabrir->Caption() == "&Fechar";
                // A refused order stays in editing; cancelling keeps the exit from asking about
                // changes.
                Ordem()->Cancel();
              }),
              c.caixas);
    EXPECT_TRUE(aberta);
    EXPECT_EQ(Situacao(), "Pendente");
    EXPECT_EQ(Aprovacao(), "- - 0 - 0");
    // Puts back what the cases change, except the items: the case that deletes them has to stay
    // the last.
    db->Run(
        "UPDATE KORVA_MAT.ORDEM_COMPRA SET OBSERVACAO = 'Reposição de caixas', PREVISAO_ENTREGA = "
        "TO_DATE('20/06/2024', 'DD/MM/YYYY')");
    db->Run("UPDATE KORVA_MAT.PAGAMENTO_ORDEM SET VALOR_PARCELA = 1000");
  }
}

// The total is recomputed and stored before it is compared with the instalments. The refusal
// therefore leaves a saved order and an open window, whether by the save button or by the new
// button.
TEST_F(CompraDiretaFechamento, ADivergentTotalSavesTheOrderBeforeRefusing) {
  db->Run("UPDATE KORVA_MAT.ORDEM_COMPRA SET VALOR_TOTAL = 777");
  const std::string divergente =
      "ATENÇÃO! O Valor Total das Parcelas das Condições Comerciais(R$ 1.000,00) está divergente do Valor "
      "Total da "
      "Compra(R$ 1.200,00). Por favor verifique.";
  // The items become 800 + 30 and 350 + 20, that is 1200 against one instalment of 1000.
  db->Run("UPDATE KORVA_MAT.ITEM_COMPRA SET VALOR_TOTAL = 800 WHERE ID_ITEM_COMPRA = 1");
  ScriptedUser().Answer(divergente, mrOk);
  ScriptedUser().Answer(divergente, mrOk);
  Altera([&](TUser& u) {
    u.Click("B_Grava");
    EXPECT_TRUE(u.Form()->Showing());
    // The row was posted before the refusal, so it is no longer in editing.
    EXPECT_NE(Ordem()->State(), dsEdit);
    u.Click("B_Novo");
    EXPECT_TRUE(u.Form()->Showing());
    u.Click("B_Sair");
  });
  EXPECT_EQ(Gravado("VALOR_TOTAL"), "1200");  // the recomputed total, saved
}

// Closing approves the order at once when the user's authority covers its total or the user holds
// an approving workflow step. Otherwise it only releases the order to the workflow.
TEST_F(CompraDiretaFechamento, AuthorityApprovesAtOnceAndAnyoneElseReleasesToTheWorkflow) {
  struct Caso {
    const char* nome;
    const char* mudanca;
    bool aprova;
  };
  // A limit equal to the total is enough; one cent less is not. A special authority for the family
  // and group of the first item takes the place of the company's, even when it is lower or belongs
  // to another user. One for the second item's group has no effect. A workflow step counts only if
  // it is active, approves, and belongs to a workflow based on the right table.
  const Caso casos[] = {
      {"company limit equal to the total", "UPDATE KORVA_MAT.ALCADA SET VALOR_LIMITE = 1000", true},
      {"company limit a cent below", "UPDATE KORVA_MAT.ALCADA SET VALOR_LIMITE = 999.99", false},
      {"another company's authority", "UPDATE KORVA_MAT.ALCADA SET CODIGO_EMPRESA = 2", false},
      {"another user's authority", "UPDATE KORVA_MAT.USUARIO_ALCADA SET CODIGO_USUARIO = 'OUTRO'", false},
      {"a special authority below the total overrides the company's",
       "INSERT INTO KORVA_MAT.ALCADA_ESPECIAL (SEQUENCIAL_ALCADA_ESPECIAL, CODIGO_EMPRESA, CODIGO_FAMILIA, "
       "CODIGO_GRUPO, VALOR_LIMITE) VALUES (1, 1, 1, 1, 999); INSERT INTO KORVA_MAT.USUARIO_ALCADA_ESPECIAL "
       "(SEQUENCIAL_ALCADA_ESPECIAL, CODIGO_USUARIO) VALUES (1, 'KORVA')",
       false},
      {"a special authority of another user overrides the company's",
       "INSERT INTO KORVA_MAT.ALCADA_ESPECIAL (SEQUENCIAL_ALCADA_ESPECIAL, CODIGO_EMPRESA, CODIGO_FAMILIA, "
       "CODIGO_GRUPO, VALOR_LIMITE) VALUES (1, 1, 1, 1, 9000); INSERT INTO KORVA_MAT.USUARIO_ALCADA_ESPECIAL "
       "(SEQUENCIAL_ALCADA_ESPECIAL, CODIGO_USUARIO) VALUES (1, 'OUTRO')",
       false},
      {"the user's special authority without a company one",
       "DELETE FROM KORVA_MAT.ALCADA; INSERT INTO KORVA_MAT.ALCADA_ESPECIAL (SEQUENCIAL_ALCADA_ESPECIAL, "
       "CODIGO_EMPRESA, CODIGO_FAMILIA, CODIGO_GRUPO, VALOR_LIMITE) VALUES (1, 1, 1, 1, 1000); INSERT INTO "
       "KORVA_MAT.USUARIO_ALCADA_ESPECIAL (SEQUENCIAL_ALCADA_ESPECIAL, CODIGO_USUARIO) VALUES (1, 'KORVA')",
       true},
      {"the second item's special authority is not asked",
       "DELETE FROM KORVA_MAT.ALCADA; INSERT INTO KORVA_MAT.ALCADA_ESPECIAL (SEQUENCIAL_ALCADA_ESPECIAL, "
       "CODIGO_EMPRESA, CODIGO_FAMILIA, CODIGO_GRUPO, VALOR_LIMITE) VALUES (1, 1, 2, 2, 9000); INSERT INTO "
       "KORVA_MAT.USUARIO_ALCADA_ESPECIAL (SEQUENCIAL_ALCADA_ESPECIAL, CODIGO_USUARIO) VALUES (1, 'KORVA')",
       false},
      {"an approving step of a purchase-order workflow, whatever the total",
       "DELETE FROM KORVA_MAT.ALCADA; INSERT INTO KORVA_GER.WORKFLOW_ITEM (ID_WORKFLOW, USERNAME, OPERACAO, "
       "ATIVO) VALUES (1, 'KORVA', 'A', 1)",
       true},
      {"an inactive step, another table's workflow, a step that does not approve",
       "DELETE FROM KORVA_MAT.ALCADA; INSERT INTO KORVA_GER.WORKFLOW_ITEM (ID_WORKFLOW, USERNAME, OPERACAO, "
       "ATIVO) VALUES (1, 'KORVA', 'A', 0); INSERT INTO KORVA_GER.WORKFLOW_ITEM (ID_WORKFLOW, USERNAME, "
       "OPERACAO, ATIVO) VALUES (2, 'KORVA', 'A', 1); INSERT INTO KORVA_GER.WORKFLOW_ITEM (ID_WORKFLOW, "
       "USERNAME, OPERACAO, ATIVO) VALUES (1, 'KORVA', 'R', 1)",
       false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Executa(c.mudanca);
    // Copied out of the window during the callback and compared after it has closed. The flags
    // start as true, so a callback that never ran would fail the checks.
    std::string legenda, situacao;
    bool altera = true, emTransacao = true;
    EXPECT_EQ(Fecha([&](TUser&) {
                TF_OrdemCompraDiretaDetalhe* f = F_OrdemCompraDiretaDetalhe;
                legenda = f->B_FecharReabrir->Caption();
                situacao = Campo("SITUACAO_COMPRA");
                altera = f->permiteAlteracao || !f->edtFornecedor->ReadOnly();
                emTransacao = Global_Library->DBXConnection->InTransaction();
                // The order is put back into editing after closing, but unchanged, so leaving asks
                // nothing and no cancel is needed here.
                EXPECT_EQ(Ordem()->State(), dsEdit);
              }),
              Lines{});
    EXPECT_EQ(legenda, "&Reabrir");
    EXPECT_FALSE(altera);
    EXPECT_FALSE(emTransacao);
    if (c.aprova) {
      EXPECT_EQ(situacao, "Aguardando Recebimento");
      // Approval also marks the order as sent today and leaves WORKFLOW at 0; a release does the
      // opposite and sets only WORKFLOW.
      EXPECT_EQ(Aprovacao(), "S 10/06/2024 1 10/06/2024 0");
      EXPECT_EQ(ItensAprovados(), "1 KORVA 10/06/2024, 1 KORVA 10/06/2024");
    } else {
      EXPECT_EQ(situacao, "Liberado Aprovação");
      EXPECT_EQ(Aprovacao(), "- - 0 - 1");
      EXPECT_EQ(ItensAprovados(), "- - -, - - -");
    }
    EXPECT_EQ(Situacao(), situacao);
    // Takes the order and its items back to pending, empties all authorities and steps, and
    // restores the company limit of 5000 that the next case starts from.
    Executa(
        "UPDATE KORVA_MAT.ORDEM_COMPRA SET WORKFLOW = 0, ENVIADA = 0, APROVADO = NULL, DATA_APROVADO = NULL, "
        "DATA_ENVIO = NULL; UPDATE KORVA_MAT.ITEM_COMPRA SET APROVADO = NULL, USUARIO = NULL, DATA_APROVADO "
        "= "
        "NULL; DELETE FROM KORVA_MAT.ALCADA; DELETE FROM KORVA_MAT.USUARIO_ALCADA; DELETE FROM "
        "KORVA_MAT.ALCADA_ESPECIAL; DELETE FROM KORVA_MAT.USUARIO_ALCADA_ESPECIAL; DELETE FROM "
        "KORVA_GER.WORKFLOW_ITEM; INSERT INTO KORVA_MAT.ALCADA (SEQUENCIAL_ALCADA, CODIGO_EMPRESA, "
        "VALOR_LIMITE) "
        "VALUES (1, 1, 5000); INSERT INTO KORVA_MAT.USUARIO_ALCADA (SEQUENCIAL_ALCADA, CODIGO_USUARIO, "
        "PRIORIDADE) VALUES (1, 'KORVA', 1)");
  }
}

TEST_F(CompraDiretaFechamento, TheLimitHoldsUpToTheCentAndAnItemOfNothingIsNotApproved) {
  struct Caso {
    const char* valor;  // of the first item, whose IPI is 30 and the other item's 370
    const char* instalment;
    std::string aprovacao;
  };
  // The order is worth the first item's value plus its IPI of 30 and the other item's 370: 4600
  // gives exactly the limit of 5000, and one cent more goes to the workflow. In the last case the
  // instalments of 1000.004 count as 1000 once rounded to cents.
  const Caso casos[] = {{"4600", "5000", "S 10/06/2024 1 10/06/2024 0"},
                        {"4600.01", "5000.01", "- - 0 - 1"},
                        // Instalments of 1000.004 round to the total.
                        {"600", "1000.004", "S 10/06/2024 1 10/06/2024 0"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.valor);
    // The quantity is set to 0 to see how such an item is approved: it gets the user and the date
    // like the other, but 0 as its approval.
    db->Run(std::string("UPDATE KORVA_MAT.ITEM_COMPRA SET VALOR_TOTAL = ") + c.valor +
            ", QUANTIDADE = 0 WHERE ID_ITEM_COMPRA = 1");
    db->Run(std::string("UPDATE KORVA_MAT.PAGAMENTO_ORDEM SET VALOR_PARCELA = ") + c.instalment);
    EXPECT_EQ(Fecha(), Lines{});
    EXPECT_EQ(Aprovacao(), c.aprovacao);
    // The items' marks are not cleared between the rounds, so they are compared only where this
    // round wrote them.
    if (c.aprovacao[0] == 'S') {
      EXPECT_EQ(ItensAprovados(), "0 KORVA 10/06/2024, 1 KORVA 10/06/2024");
    }
    db->Run(
        "UPDATE KORVA_MAT.ORDEM_COMPRA SET WORKFLOW = 0, ENVIADA = 0, APROVADO = NULL, DATA_APROVADO = NULL, "
        "DATA_ENVIO = NULL");
  }
}

// Reopening must undo everything a closing can write, on the order as well as on its items,
// whichever way the order was closed.
TEST_F(CompraDiretaFechamento, ReopeningBringsEveryClosedSituationBackToPending) {
  struct Caso {
    const char* situacao;
    const char* ordem;
  };
  // The second case is an order approved directly, with WORKFLOW at 0, and the third went through
  // the workflow and is late. Both carry ENVIADA as 1.
  const Caso casos[] = {
      {"Liberado Aprovação", "WORKFLOW = 1, ENVIADA = 0"},
      {"Aguardando Recebimento",
       "APROVADO = 'S', DATA_APROVADO = SYSDATE, ENVIADA = 1, DATA_ENVIO = SYSDATE, WORKFLOW = 0"},
      {"Recebimento em Atraso",
       "WORKFLOW = 1, ENVIADA = 1, DATA_ENVIO = SYSDATE, PREVISAO_ENTREGA = TO_DATE('01/06/2024', "
       "'DD/MM/YYYY')"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.situacao);
    db->Run(std::string("UPDATE KORVA_MAT.ORDEM_COMPRA SET ") + c.ordem);
    db->Run("UPDATE KORVA_MAT.ITEM_COMPRA SET APROVADO = 1, USUARIO = 'ANA', DATA_APROVADO = SYSDATE");
    // Makes sure that the statements really gave the situation to start from; otherwise the
    // reopening would prove nothing.
    ASSERT_EQ(Situacao(), c.situacao);
    ScriptedUser().ClearTranscript();
    ScriptedUser().Answer(kPerguntaReabertura, mrYes);
    Altera([&](TUser& u) {
      TF_OrdemCompraDiretaDetalhe* f = F_OrdemCompraDiretaDetalhe;
      EXPECT_FALSE(f->permiteAlteracao);
      u.Click("B_FecharReabrir");
      // The same window must be unlocked at once, without being opened again.
      EXPECT_EQ(f->B_FecharReabrir->Caption(), "&Fechar");
      EXPECT_TRUE(f->permiteAlteracao);
      EXPECT_FALSE(f->edtFornecedor->ReadOnly());
      EXPECT_EQ(Campo("SITUACAO_COMPRA"), "Pendente");
      EXPECT_EQ(f->txtSituacao->Font.Color, clRed);
      EXPECT_FALSE(Global_Library->DBXConnection->InTransaction());
      Ordem()->Cancel();
      u.Click("B_Sair");
    });
    EXPECT_EQ(Caixas(), Lines{kPerguntaReabertura});
    EXPECT_EQ(Aprovacao(), "- - 0 - 0");
    EXPECT_EQ(ItensAprovados(), "- - -, - - -");
    EXPECT_EQ(Situacao(), "Pendente");
    // The late case moved the forecast into the past; this sets it back.
    db->Run("UPDATE KORVA_MAT.ORDEM_COMPRA SET PREVISAO_ENTREGA = TO_DATE('20/06/2024', 'DD/MM/YYYY')");
  }
}

// A rejected order is locked like a closed one, and its button, though it reads "&Reabrir", is
// disabled too.
TEST_F(CompraDiretaFechamento, ARejectedOrderCanBeNeitherClosedNorReopened) {
  db->Run("UPDATE KORVA_MAT.ORDEM_COMPRA SET WORKFLOW = 1, APROVADO = 'N'");
  ASSERT_EQ(Situacao(), "Reprovado");
  Altera([](TUser& u) {
    TF_OrdemCompraDiretaDetalhe* f = F_OrdemCompraDiretaDetalhe;
    EXPECT_FALSE(f->B_FecharReabrir->Enabled());
    EXPECT_EQ(f->B_FecharReabrir->Caption(), "&Reabrir");
    EXPECT_FALSE(f->permiteAlteracao);
    u.Click("B_Sair");
  });
}

TEST_F(CompraDiretaFechamento, AnsweringNoStillSavesTheRowBeingEdited) {
  struct Caso {
    const char* nome;
    const char* ordem;
    const char* pergunta;
  };
  const Caso casos[] = {{"closing", "WORKFLOW = 0", kPerguntaFechamento},
                        {"reopening", "WORKFLOW = 1", kPerguntaReabertura}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    db->Run(std::string("UPDATE KORVA_MAT.ORDEM_COMPRA SET FRETE = 0, ") + c.ordem);
    ScriptedUser().Answer(c.pergunta, mrNo);
    Altera([&](TUser& u) {
      // Gives the row an unsaved change. The button posts it before asking, so it is stored even
      // though the answer is No, and the row goes back into editing.
      Ordem()->FieldByName("FRETE")->SetAsFloat(12.5);
      u.Click("B_FecharReabrir");
      EXPECT_EQ(Ordem()->State(), dsEdit);
      EXPECT_EQ(Gravado("FRETE"), "12,5");
      u.Click("B_Sair");
    });
    // Character 11 of "WORKFLOW = 0" is the digit itself, so the expected value is read from the
    // case's own statement; both statements must keep this form.
    EXPECT_EQ(Gravado("WORKFLOW"), c.ordem[11] == '0' ? "0" : "1");
  }
}

}  // namespace

namespace {

// A new item is for stock ("E") or direct use ("A") according to the order's application: IC and
// an empty one give E, DIRETA and AUTOMACAO give A.
TEST_F(CompraDiretaDetalhe, ANewItemTakesItsDefaultsByTheCategorysApplication) {
  struct Caso {
    const char* categoria;  // its APLICACAO
    const char* aplicacao;
  };
  const Caso casos[] = {{"C", "E"}, {"D", "A"}, {"AUTOMATICA", "A"}, {"", "E"}};
  db->Run(
      "INSERT INTO KORVA_MAT.CATEGORIA_COMPRA_DIRETA (ID_CATEGORIA_COMPRA_DIRETA, CODIGO, DESCRICAO, "
      "APLICACAO) "
      "VALUES (4, 'AUTOMATICA', 'Automação', 'AUTOMACAO')");
  db->Run(
      "INSERT INTO KORVA_MAT.CATEGORIA_COMPRA_DIRETA (ID_CATEGORIA_COMPRA_DIRETA, CODIGO, DESCRICAO) VALUES "
      "(5, '', 'Sem aplicação')");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.categoria);
    Altera([&](TUser& u) {
      // The application is set straight on the order's row instead of going through the category
      // editor, so the test depends only on how the new item reads it.
      Ordem()
          ->FieldByName("APLICACAO")
          ->SetAsString(std::string(c.categoria) == "C"            ? "IC"
                        : std::string(c.categoria) == "D"          ? "DIRETA"
                        : std::string(c.categoria) == "AUTOMATICA" ? "AUTOMACAO"
                                                                   : "");
      TFDQuery* itens = F_OrdemCompraDiretaDetalhe->Q_ItemCompra;
      // Appending is what fills the defaults, the order's year and number and a new id among them.
      // The row is dropped again without being posted.
      itens->Append();
      EXPECT_EQ(Item("TIPO_APLICACAO"), c.aplicacao);
      EXPECT_EQ(Item("ANO_ORDEM_COMPRA") + "/" + Item("NUMERO_ORDEM_COMPRA"), "2024/15");
      EXPECT_EQ(Item("TIPO_IPI"), "P");
      EXPECT_GT(itens->FieldByName("ID_ITEM_COMPRA")->AsFloat(), 0);
      for (const char* nome :
           {"DESCONTO_PERCENTUAL", "ACRESCIMO_VALOR", "QUANTIDADE_GERADA", "VALOR_IPI", "IPI"})
        EXPECT_EQ(Item(nome), "0") << nome;
      itens->Cancel();
      Ordem()->Cancel();
      u.Click("B_Sair");
    });
  }
}

// The checks run when an item is posted. The fixture holds one untraced item (material 100) and
// one traced (101), and each case changes this mixture, the supplier's homologation or the
// parameter.
TEST_F(CompraDiretaDetalhe, TracedAndUntracedItemsDoNotMixAndATracedOneNeedsItsHomologation) {
  struct Caso {
    const char* nome;
    const char* antes;  // statements ("; " apart) run first, or nothing
    int tipo;           // the posted item's traceability type, 0 for none; -1 edits item 1
    std::string caixa;  // the refusal, or nothing
  };
  const std::string naoRastreado =
      "ATENÇÃO! Já existe(m) item(s) rastreado(s) e não é permitido inserir um item não rastreado. Por favor "
      "verifique.";
  const std::string rastreado =
      "ATENÇÃO! Já existe(m) item(s) não rastreado(s) e não é permitido inserir um item rastreado. Por favor "
      "verifique.";
  const std::string semHomologacao =
      "ATENÇÃO! O Fornecedor informado não está com homologação vigente. Por favor verifique.";
  const std::string tipoNao =
      "ATENÇÃO! O Tipo de Material 1 - Embalagem primária não está homologado para o fornecedor informado. "
      "Por "
      "favor verifique.";
  // Homologation 7 keeps supplier 10 in force but lists no material type, so a traced item is
  // still refused until a row for its type is added.
  const char* const vigente =
      "INSERT INTO KORVA_MAT.BRC_HOMOLOG_FORNECEDOR (ID_HOMOLOG_FORNECEDOR, CODIGO_FORNECEDOR, DATA_FINAL, "
      "DESCRICAO_SITUACAO) VALUES (7, 10, TO_DATE('31/12/2024', 'DD/MM/YYYY'), 'vigente')";
  // One traced item in the order is enough to refuse an untraced one, even an old item saved
  // again. With item 2 gone only an untraced one is left, and then a traced one is refused. In the
  // last case homologation 8 is the later one and has lapsed by its description, so it wins over
  // number 7 although that one is in force and lists the type.
  const Caso casos[] = {
      {"rules off", "UPDATE KORVA_MAT.PARAMETRO_MATERIAIS SET UTILIZA_NORMATIVA_BRC = 0", 0, ""},
      {"rules off -1 turns the mixing rules off too",
       "UPDATE KORVA_MAT.PARAMETRO_MATERIAIS SET UTILIZA_NORMATIVA_BRC = -1", 0, ""},
      {"an untraced item among traced ones", nullptr, 0, naoRastreado},
      {"an untraced item saved again", nullptr, -1, naoRastreado},
      {"a traced item among untraced ones", "DELETE FROM KORVA_MAT.ITEM_COMPRA WHERE ID_ITEM_COMPRA = 2", 1,
       rastreado},
      {"an untraced first item", "DELETE FROM KORVA_MAT.ITEM_COMPRA", 0, ""},
      {"a traced first item without homologation", "DELETE FROM KORVA_MAT.ITEM_COMPRA", 1, semHomologacao},
      {"a traced first item, the type homologated",
       "DELETE FROM KORVA_MAT.ITEM_COMPRA; INSERT INTO KORVA_MAT.BRC_HOMOLOG_FORNEC_MATERIAL "
       "(ID_HOMOLOG_FORNECEDOR, ID_TIPO_MATERIAL_BRC) VALUES (7, 1)",
       1, ""},
      {"a traced item, its type not homologated", nullptr, 1, tipoNao},
      {"the latest homologation has lapsed",
       "INSERT INTO KORVA_MAT.BRC_HOMOLOG_FORNECEDOR (ID_HOMOLOG_FORNECEDOR, CODIGO_FORNECEDOR, DATA_FINAL, "
       "DESCRICAO_SITUACAO) VALUES (8, 10, TO_DATE('31/12/2025', 'DD/MM/YYYY'), 'Vencida'); INSERT INTO "
       "KORVA_MAT.BRC_HOMOLOG_FORNEC_MATERIAL (ID_HOMOLOG_FORNECEDOR, ID_TIPO_MATERIAL_BRC) VALUES (7, 1)",
       1, semHomologacao},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Each case on the fixture's rows, with supplier 10 homologated in force.
    db = std::make_unique<suite::db::TempDatabase>(kBanco);
    db->Run("UPDATE KORVA_MAT.ORDEM_COMPRA SET CODIGO_FORNECEDOR = 10");
    // The case's name decides whether the homologation is stored, so a name holding these words
    // changes what the case tests.
    if (std::string(c.nome).find("without homologation") == std::string::npos) db->Run(vigente);
    if (c.antes != nullptr) {
      std::string linhas = c.antes;
      for (std::size_t p = linhas.find("; "); p != std::string::npos; p = linhas.find("; ", p))
        linhas.replace(p, 2, ";\n");
      db->Run(linhas);
    }
    // The library's database still points to the session of the database just replaced, so it gets
    // the new one before any window opens.
    DataModule_Library->Database1->SetHandle(&db->Sess());
    ScriptedUser().ClearTranscript();
    if (!c.caixa.empty()) ScriptedUser().Answer(c.caixa, mrOk);
    Altera([&](TUser& u) {
      TFDQuery* itens = F_OrdemCompraDiretaDetalhe->Q_ItemCompra;
      if (c.tipo < 0) {
        // Changes the row the items open on, item 1, which is untraced.
        itens->Edit();
      } else {
        itens->Append();
        itens->FieldByName("CODIGO_MATERIAL")->SetAsInteger(c.tipo > 0 ? 101 : 100);
        if (c.tipo > 0) {
          itens->FieldByName("ID_TIPO_MATERIAL_BRC")->SetAsInteger(c.tipo);
          itens->FieldByName("DESCRICAO_TIPO_MATERIAL_BRC")->SetAsString("Embalagem primária");
        }
      }
      itens->FieldByName("QUANTIDADE")->SetAsFloat(3);
      if (c.caixa.empty()) {
        itens->Post();
        // A successful post also copies the quantity into QUANTIDADE_GERADA.
        EXPECT_EQ(Item("QUANTIDADE_GERADA"), "3");
      } else {
        EXPECT_THROW(itens->Post(), EAbort);
        EXPECT_NE(itens->State(), dsBrowse);  // kept for the user to mend
        itens->Cancel();
      }
      Ordem()->Cancel();
      u.Click("B_Sair");
    });
    EXPECT_EQ(Caixas(), c.caixa.empty() ? Lines{} : Lines{c.caixa});
  }
}

// Both items get the same material, so an update or delete that found its row by order and
// material alone would touch the two of them. Only the id tells them apart.
TEST_F(CompraDiretaDetalhe, TwoItemsOfOneMaterialAreChangedAndDeletedOneAtATime) {
  db->Run("UPDATE KORVA_MAT.ITEM_COMPRA SET CODIGO_MATERIAL = 100");
  db->Run("UPDATE KORVA_MAT.PARAMETRO_MATERIAIS SET UTILIZA_NORMATIVA_BRC = 0");
  auto quantidades = [this] {
    return Valor(
        "SELECT LISTAGG(ID_ITEM_COMPRA || ':' || QUANTIDADE, ',') WITHIN GROUP (ORDER BY ID_ITEM_COMPRA) "
        "FROM "
        "KORVA_MAT.ITEM_COMPRA");
  };
  Altera([&](TUser& u) {
    TFDQuery* itens = F_OrdemCompraDiretaDetalhe->Q_ItemCompra;
    itens->First();
    itens->Edit();
    itens->FieldByName("QUANTIDADE")->SetAsFloat(7);
    itens->Post();
    EXPECT_EQ(itens->ApplyUpdates(0), 0);
    // Marks the sent changes as done. Without it the next ApplyUpdates would send the first change
    // again along with the deletion.
    itens->CommitUpdates();
    EXPECT_EQ(quantidades(), "1:7,2:5");
    itens->Last();
    itens->Delete();
    EXPECT_EQ(itens->ApplyUpdates(0), 0);
    itens->CommitUpdates();
    EXPECT_EQ(quantidades(), "1:7");
    Ordem()->Cancel();
    u.Click("B_Sair");
  });
}

}  // namespace

namespace {

// Materials of family 1, group 1; 102 may be bought directly by the library's user.
const char* const kMateriais = R"(
INSERT INTO KORVA_MAT.FAMILIA (CODIGO_FAMILIA, DESCRICAO) VALUES (1, 'Embalagens');
INSERT INTO KORVA_MAT.GRUPO (CODIGO_FAMILIA, CODIGO_GRUPO, DESCRICAO) VALUES (1, 1, 'Caixas');
UPDATE KORVA_MAT.MATERIAL SET SITUACAO = 'D', CODIGO_FAMILIA = 1, CODIGO_GRUPO = 1, CODIGO_UNIDADE_MEDIDA = 'UN';
INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, NOME, SITUACAO, CODIGO_FAMILIA, CODIGO_GRUPO, CODIGO_UNIDADE_MEDIDA, FORMA_COMPRA) VALUES (102, 'Fita adesiva', 'D', 1, 1, 'RL', 'DI');
INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, NOME, SITUACAO, CODIGO_FAMILIA, CODIGO_GRUPO, CODIGO_UNIDADE_MEDIDA, FORMA_COMPRA) VALUES (103, 'Fita velha', 'I', 1, 1, 'RL', 'DI');
INSERT INTO KORVA_MAT.GRUPO_USUARIO (CODIGO_FAMILIA, CODIGO_GRUPO, USUARIO, PERMITE_COMPRA_DIRETA) VALUES (1, 1, 'KORVA', 1);
UPDATE KORVA_MAT.PARAMETRO_MATERIAIS SET UTILIZA_NORMATIVA_BRC = 0;
)";

const char* const kMaterialNaoLocalizado = "ATENÇÃO! Material não localizada. Por favor verifique.";

// Adds materials and opens the item window from inside the order window. Its Item hides the one of
// the base class: here Item opens the window, and DoItem reads a field of the item.
class CompraDiretaItem : public CompraDiretaDetalhe {
 protected:
  void SetUp() override {
    CompraDiretaDetalhe::SetUp();
    db->Run(kMateriais);
  }
  // The category's application, then the item window from one of the detail's item buttons.
  void Item(const char* aplicacao, const char* botao, TWindowScript script) {
    // Written before the order is opened, because the window takes the application from the
    // category and the new item follows it.
    db->Run(std::string("UPDATE KORVA_MAT.CATEGORIA_COMPRA_DIRETA SET APLICACAO = '") + aplicacao +
            "' WHERE ID_CATEGORIA_COMPRA_DIRETA = 2");
    Altera([&](TUser& u) {
      // Registered inside the order window's script, just before the button that opens the item
      // window.
      ScriptedUser().OnShowModal("F_OrdemCompraDiretaDetalheItem", std::move(script));
      u.Click(botao);
      // The item window may leave the order in editing with a new total; dropping that keeps the
      // exit from asking.
      if (Ordem()->State() == dsEdit) Ordem()->Cancel();
      u.Click("B_Sair");
    });
  }
  // The row being edited in the item window, valid only in its script. In CompraDiretaLinha the
  // same name stands for opening the line window.
  static TFDQuery* Linha() { return F_OrdemCompraDiretaDetalheItem->MainTable; }
  static std::string DoItem(const char* nome) { return Linha()->FieldByName(nome)->AsString(); }
  // Counts the distribution lines stored for item 1, the one the tests of direct items work on.
  std::string Linhas() {
    return Valor("SELECT COUNT(*) FROM KORVA_MAT.ITEM_COMPRA_CUSTO WHERE ID_ITEM_COMPRA = 1");
  }
};

TEST_F(CompraDiretaItem, TheValuesFollowTheIpiKindTheSurchargeAndTheDiscount) {
  struct Caso {
    const char* nome;
    const char* tipo;
    double quantidade, unitario, ipi, acrescimo, desconto;
    std::string percentual, valorIpi, total;
  };
  // An IPI of 15 as a value on 300 gives 5 percent, and 5 percent gives 15 back. Surcharge and
  // discount change the total: 300 + 10 - 4 = 306. On a subtotal of 0 the percentage is 0, since
  // it cannot be worked out, but the value stays. 3 times 0.335 is 1.005, rounded up to 1,01, and
  // its 10 percent rounds to 0,10.
  const Caso casos[] = {
      {"15.00 as a value on 300.00", "V", 10, 30, 15, 0, 0, "5", "15", "300"},
      {"5 percent on 300.00", "P", 10, 30, 5, 0, 0, "5", "15", "300"},
      {"surcharge and discount", "P", 10, 30, 0, 10, 4, "0", "0", "306"},
      {"a value on a subtotal of 0", "V", 0, 30, 15, 0, 0, "0", "15", "0"},
      {"halves away from zero", "P", 3, 0.335, 10, 0, 0, "10", "0,1", "1,01"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    ScriptedUser().Answer("Dados alterados. Deseja gravar o registro?", mrNo);
    Item("E", "B_Adiciona", [&](TUser& u) {
      u.Do([&] {
        Linha()->FieldByName("TIPO_IPI")->SetAsString(c.tipo);
        Linha()->FieldByName("QUANTIDADE")->SetAsFloat(c.quantidade);
        Linha()->FieldByName("VALOR_UNITARIO")->SetAsFloat(c.unitario);
        Linha()->FieldByName("IPI")->SetAsFloat(c.ipi);
        Linha()->FieldByName("ACRESCIMO_VALOR")->SetAsFloat(c.acrescimo);
        Linha()->FieldByName("DESCONTO_VALOR")->SetAsFloat(c.desconto);
        // Called directly after the fields are set, so the result does not depend on which editor
        // was left last.
        F_OrdemCompraDiretaDetalheItem->CalculaValoresItem();
      });
      EXPECT_EQ(DoItem("PERCENTUAL_IPI"), c.percentual);
      EXPECT_EQ(DoItem("VALOR_IPI"), c.valorIpi);
      EXPECT_EQ(DoItem("VALOR_TOTAL"), c.total);
      // An order that may no longer change is not recomputed.
      u.Do([&] {
        // With the order locked the quantity of 1000 must not reach the total. The lock is lifted
        // again before the window is left.
        F_OrdemCompraDiretaDetalhe->permiteAlteracao = false;
        Linha()->FieldByName("QUANTIDADE")->SetAsFloat(1000);
        F_OrdemCompraDiretaDetalheItem->CalculaValoresItem();
        F_OrdemCompraDiretaDetalhe->permiteAlteracao = true;
      });
      EXPECT_EQ(DoItem("VALOR_TOTAL"), c.total);
      u.Click("B_Sair");
    });
  }
}

TEST_F(CompraDiretaItem, TheMaterialCheckFillsClearsOrRefuses) {
  struct Caso {
    const char* nome;
    const char* aplicacao;
    const char* codigo;
    std::string descricao, unidade, tipo;
    bool recusa;
  };
  // A stock item takes any active material. With application A the material must also be one
  // bought directly, which 102 is and 100 is not. A material without a traceability type gets "-"
  // as its type, while a cleared one gets an empty text.
  const Caso casos[] = {
      {"code 0", "E", "0", "", "", "", false},
      {"unknown", "E", "999", "", "", "", true},
      {"inactive", "E", "103", "", "", "", true},
      {"untraced", "E", "100", "Caixa de papelão", "UN", "-", false},
      {"traced", "E", "101", "Filme plástico", "UN", "Embalagem primária", false},
      {"not bought directly", "A", "100", "", "", "", true},
      {"bought directly", "A", "102", "Fita adesiva", "RL", "-", false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    ScriptedUser().ClearTranscript();
    ScriptedUser().Answer("Dados alterados. Deseja gravar o registro?", mrNo);
    if (c.recusa) ScriptedUser().Answer(kMaterialNaoLocalizado, mrOk);
    Item(c.aplicacao, "B_Adiciona", [&](TUser& u) {
      u.Type("edtMaterial", c.codigo);
      u.Focus("edtQuantidade");
      EXPECT_EQ(DoItem("DESCRICAO_MATERIAL"), c.descricao);
      EXPECT_EQ(DoItem("CODIGO_UNIDADE_MEDIDA"), c.unidade);
      EXPECT_EQ(DoItem("DESCRICAO_TIPO_MATERIAL_BRC"), c.tipo);
      // A refused code keeps the focus in the material.
      EXPECT_EQ(u.Form()->ActiveControl() == F_OrdemCompraDiretaDetalheItem->edtMaterial, c.recusa);
      // Code 0 is accepted without a message, so a refused code does not hold the user back when
      // leaving.
      u.Type("edtMaterial", "0");
      u.Click("B_Sair");
    });
    const Lines caixas = Caixas();
    // Counted instead of comparing the whole list, because leaving the new item can also bring the
    // question about saving.
    EXPECT_EQ(std::count(caixas.begin(), caixas.end(), kMaterialNaoLocalizado), c.recusa ? 1 : 0);
  }
}

TEST_F(CompraDiretaItem, ANewStockItemIsStoredAndTheOrderTakesItsTotal) {
  // The fixture's two items took the sequence's first ids.
  Valor("SELECT KORVA_MAT.SQ_ITEM_COMPRA.NEXTVAL FROM DUAL");
  // Uses up the second id as well. The fixture wrote ids 1 and 2 without the sequence, so the new
  // item would otherwise get an id already taken.
  Valor("SELECT KORVA_MAT.SQ_ITEM_COMPRA.NEXTVAL FROM DUAL");
  Item("E", "B_Adiciona", [&](TUser& u) {
    EXPECT_FALSE(F_OrdemCompraDiretaDetalheItem->gbDistribuicao->Visible());
    u.Type("edtMaterial", "100");
    u.Type("edtQuantidade", "10");
    u.Type("edtValorUnitario", "30");
    u.Type("edtIPI", "5");
    // Moves on from the IPI editor, so that its 5 percent is taken before saving: 10 times 30 is
    // 300, and the IPI is 15.
    u.Focus("edtST");
    u.Click("B_Grava");
  });
  EXPECT_EQ(
      Valor("SELECT CODIGO_MATERIAL || ':' || TIPO_APLICACAO || ':' || QUANTIDADE || ':' || VALOR_TOTAL || "
            "':' || VALOR_IPI FROM KORVA_MAT.ITEM_COMPRA WHERE ID_ITEM_COMPRA > 2"),
      "100:E:10:300:15");
  EXPECT_TRUE(Caixas().empty()) << ::testing::PrintToString(Caixas());
}

// A direct item needs distribution lines that add up to its total. Save and New both refuse it
// otherwise, with a box giving the two amounts.
TEST_F(CompraDiretaItem, ADirectItemIsSavedOnlyWhenItsLinesAddUpToItsTotal) {
  db->Run(
      "UPDATE KORVA_MAT.ITEM_COMPRA SET TIPO_APLICACAO = 'A', CODIGO_MATERIAL = 102 WHERE ID_ITEM_COMPRA = "
      "1");
  ScriptedUser().AnswerAlways("Valor da distribuição divergente!", mrOk);
  Item("A", "B_Altera", [&](TUser& u) {
    EXPECT_TRUE(F_OrdemCompraDiretaDetalheItem->gbDistribuicao->Visible());
    u.Click("B_Grava");
    EXPECT_TRUE(u.Form()->Showing());
    u.Click("B_Novo");
    EXPECT_EQ(Linha()->State(), dsEdit);
    u.Do([&] {
      // Stores 400 and 200 behind the window's back. At quantity 5 the item is worth 300 against
      // 600 distributed and is refused; at 10, with a unit price of 60, both are 600 and it is
      // saved.
      db->Run(
          "INSERT INTO KORVA_MAT.ITEM_COMPRA_CUSTO (ID_ITEM_COMPRA_CUSTO, ID_ITEM_COMPRA, VALOR) VALUES (1, "
          "1, "
          "400)");
      db->Run(
          "INSERT INTO KORVA_MAT.ITEM_COMPRA_CUSTO (ID_ITEM_COMPRA_CUSTO, ID_ITEM_COMPRA, VALOR) VALUES (2, "
          "1, "
          "200)");
    });
    u.Type("edtQuantidade", "5");
    u.Focus("edtValorUnitario");
    u.Click("B_Grava");
    EXPECT_TRUE(u.Form()->Showing());
    u.Type("edtQuantidade", "10");
    u.Focus("edtValorUnitario");
    u.Click("B_Grava");
  });
  const std::string divergente = "Valor da distribuição divergente!\rValor do Item: ";
  EXPECT_EQ(Caixas(), (Lines{divergente + "600,00 , Valor distribuido: 0,00",
                             divergente + "600,00 , Valor distribuido: 0,00",
                             divergente + "300,00 , Valor distribuido: 600,00"}));
  EXPECT_EQ(Valor("SELECT QUANTIDADE FROM KORVA_MAT.ITEM_COMPRA WHERE ID_ITEM_COMPRA = 1"), "10");
}

// Changing a direct item to stock hides its distribution at once, but the stored lines may go only
// when the change is saved.
TEST_F(CompraDiretaItem, SwitchingAStoredDirectItemToStockDropsItsLinesOnlyWhenSaved) {
  struct Caso {
    const char* nome;
    int resposta;
    std::string linhas, aplicacao;
  };
  const Caso casos[] = {{"yes", mrYes, "0", "E"}, {"no", mrNo, "2", "A"}, {"cancel", mrCancel, "2", "A"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The "yes" case removes the lines and changes the item, so each round stores both again.
    db->Run("DELETE FROM KORVA_MAT.ITEM_COMPRA_CUSTO");
    db->Run(
        "UPDATE KORVA_MAT.ITEM_COMPRA SET TIPO_APLICACAO = 'A', CODIGO_MATERIAL = 102 WHERE ID_ITEM_COMPRA = "
        "1");
    db->Run(
        "INSERT INTO KORVA_MAT.ITEM_COMPRA_CUSTO (ID_ITEM_COMPRA_CUSTO, ID_ITEM_COMPRA, VALOR) VALUES (1, 1, "
        "400)");
    db->Run(
        "INSERT INTO KORVA_MAT.ITEM_COMPRA_CUSTO (ID_ITEM_COMPRA_CUSTO, ID_ITEM_COMPRA, VALOR) VALUES (2, 1, "
        "200)");
    ScriptedUser().Answer("Dados alterados. Deseja gravar o registro?", c.resposta);
    if (c.resposta == mrCancel) ScriptedUser().Answer("Dados alterados. Deseja gravar o registro?", mrNo);
    Item("A", "B_Altera", [&](TUser& u) {
      u.Choose("rgAplicacao", "Estoque");
      u.Focus("edtQuantidade");
      EXPECT_FALSE(F_OrdemCompraDiretaDetalheItem->gbDistribuicao->Visible());
      u.Click("B_Sair");
      if (c.resposta == mrCancel) {
        EXPECT_TRUE(u.Form()->Showing());
        // The window is still open after Cancel and the lines must not have been touched yet.
        EXPECT_EQ(Linhas(), "2");
        u.Click("B_Sair");
      }
      // The lines' delete block commits what it does.
      EXPECT_FALSE(Global_Library->DBXConnection->InTransaction());
    });
    // Yes removes the two lines and stores E; after No or Cancel both lines and the application A
    // are still there.
    EXPECT_EQ(Linhas(), c.linhas);
    EXPECT_EQ(Valor("SELECT TIPO_APLICACAO FROM KORVA_MAT.ITEM_COMPRA WHERE ID_ITEM_COMPRA = 1"),
              c.aplicacao);
  }
}

TEST_F(CompraDiretaItem, DeletingAnItemAsksRemovesOnlyItAndRecomputesTheTotal) {
  db->Run("UPDATE KORVA_MAT.ITEM_COMPRA SET CODIGO_MATERIAL = 100");
  ScriptedUser().Answer("Deseja excluir registro?", mrNo);
  ScriptedUser().Answer("Deseja excluir registro?", mrYes);
  Altera([&](TUser& u) {
    // The first answer is No and must leave both items.
    u.Click("B_Exclui");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_MAT.ITEM_COMPRA"), "2");
    u.Click("B_Exclui");
    EXPECT_EQ(Valor("SELECT LISTAGG(ID_ITEM_COMPRA, ',') WITHIN GROUP (ORDER BY ID_ITEM_COMPRA) FROM "
                    "KORVA_MAT.ITEM_COMPRA"),
              "2");
    // Item 2 alone is left, worth 350 + 20; the order's total follows without any editor being
    // left.
    EXPECT_EQ(Campo("VALOR_TOTAL"), "370");
    Ordem()->Cancel();
    u.Click("B_Sair");
  });
}

}  // namespace

// ---- distribution lines -------------------------------------------------------------------

const char* const kDestinos = R"(
UPDATE KORVA_MAT.ITEM_COMPRA SET TIPO_APLICACAO = 'A', CODIGO_MATERIAL = 102 WHERE ID_ITEM_COMPRA = 1;
INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO) VALUES (10, 'Embalagens', 1);
INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO) VALUES (11, 'Manutenção', 1);
INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO) VALUES (12, 'Antigo', 0);
INSERT INTO KORVA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (5, 'Abate', 1);
INSERT INTO KORVA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (6, 'Desossa', 0);
)";

// Turns item 1 into a direct item of material 102, worth 600, and adds commitments and cost
// objects to distribute it over.
class CompraDiretaLinha : public CompraDiretaItem {
 protected:
  void SetUp() override {
    CompraDiretaItem::SetUp();
    db->Run(kDestinos);
  }

  // The line window from one of the item window's line buttons, over the stored item 1.
  void Linha(const char* botao, TWindowScript script) {
    // Three windows are open while the script runs: the order, its item and the line. The script
    // is registered in the item window's own script, just before the button that shows the line.
    Item("A", "B_Altera", [&](TUser& u) {
      ScriptedUser().OnShowModal("F_OrdemCompraDiretaDetalheItemDistribuicao", std::move(script));
      u.Click(botao);
      // Lines that do not add up keep an order that may change from closing its item.
      u.Do([] { F_OrdemCompraDiretaDetalhe->permiteAlteracao = false; });
      u.Click("B_Sair");
    });
  }
  static std::string DaLinha(const char* nome) {
    return F_OrdemCompraDiretaDetalheItem->Q_Distrib->FieldByName(nome)->AsString();
  }
  // Lists the warnings as "title|text", from both kinds of box. The question about saving is left
  // out, since most scripts leave with unsaved changes and would bring it into every comparison.
  static Lines Advertencias() {
    Lines out;
    for (const TTranscriptEntry& e : ScriptedUser().Transcript())
      if ((e.Kind == "MessageDlg" && e.Text.rfind("Dados alterados", 0) != 0) ||
          e.Kind.rfind("MessageBox", 0) == 0)
        out.push_back(e.Title + "|" + e.Text);
    return out;
  }
};

TEST_F(CompraDiretaLinha, TheCommitmentFollowsTheMaterialsGroupAndTheCostObjectMustBeActive) {
  const std::string naoPermitido =
      "Warning|Esta conta contábil pode não estar cadastrada, pode não estar ativa ou pode não estar no "
      "grupo "
      "famila "
      "deste material! Verifique o cadastro de Conta Contábil!";
  struct Caso {
    const char* nome;
    const char* grupo;  // the material's group
    const char* empenho;
    const char* objeto;
    std::string descEmpenho, descObjeto;
    Lines caixas;
    bool voltaAoEmpenho;
  };
  // Three settings of the material's group: it names its own commitment (10), it names none and
  // lists 11 in a table, or it allows all. The first two accept only what they name or list; the
  // third accepts any active one.
  const char* const proprio =
      "UPDATE KORVA_MAT.GRUPO SET CODIGO_EMPENHO = 10, PERMITE_TODAS_CONTAS_CONSUMO = 0";
  const char* const lista =
      "UPDATE KORVA_MAT.GRUPO SET CODIGO_EMPENHO = NULL, PERMITE_TODAS_CONTAS_CONSUMO = 0;\n"
      "INSERT INTO KORVA_MAT.GRUPO_OBJETO_EMPENHO (CODIGO_FAMILIA, CODIGO_GRUPO, CODIGO_EMPENHO) VALUES (1, "
      "1, 11)";
  const char* const todas =
      "UPDATE KORVA_MAT.GRUPO SET CODIGO_EMPENHO = 10, PERMITE_TODAS_CONTAS_CONSUMO = 1";
  // Commitment 12 is inactive and refused even where all are allowed. A cost object has two
  // separate messages, one for an unknown code and one for an inactive one.
  const Caso casos[] = {
      {"empty commitment", proprio, "", "5", "", "Abate", {}, false},
      {"the group's own commitment", proprio, "10", "", "Embalagens", "", {}, false},
      {"another commitment than the group's", proprio, "11", "", "", "", {naoPermitido}, true},
      {"listed for a group naming none", lista, "11", "", "Manutenção", "", {}, false},
      {"not listed for a group naming none", lista, "10", "", "", "", {naoPermitido}, true},
      {"any commitment for a group allowing all", todas, "11", "", "Manutenção", "", {}, false},
      {"an inactive one even so", todas, "12", "", "", "", {naoPermitido}, true},
      {"unknown cost object",
       todas,
       "10",
       "99",
       "Embalagens",
       "",
       {".:: Advertência ::.|\"Objeto de Custo\" não encontrado!"},
       false},
      {"inactive cost object",
       todas,
       "10",
       "6",
       "Embalagens",
       "",
       {".:: Advertência ::.|\"Objeto de Custo\" não ativado!"},
       false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The list setting inserts its row each time it is used, so the table is emptied before every
    // round.
    db->Run("DELETE FROM KORVA_MAT.GRUPO_OBJETO_EMPENHO");
    db->Run(c.grupo);
    ScriptedUser().ClearTranscript();
    ScriptedUser().AnswerAlways("Esta conta", mrOk);
    ScriptedUser().AnswerAlways("Objeto de Custo", mrOk);
    ScriptedUser().AnswerAlways("Dados alterados. Deseja gravar o registro?", mrNo);
    Linha("B_Adiciona", [&](TUser& u) {
      EXPECT_EQ(F_OrdemCompraDiretaDetalheItemDistribuicao->Label4->Caption(), "Empenho");
      u.Type("dbValor", "100");
      u.Type("dbEmpenho", c.empenho);
      // Moving on to the cost object runs the check of the commitment; a refusal brings the focus
      // back.
      u.Focus("dbObjCusto");
      auto* janela = F_OrdemCompraDiretaDetalheItemDistribuicao;
      EXPECT_EQ(u.Form()->ActiveControl() == janela->dbEmpenho, c.voltaAoEmpenho);
      // Empties the refused commitment, so that the focus can leave the editor and the cost object
      // can be tried.
      if (c.voltaAoEmpenho)
        u.Do([] { F_OrdemCompraDiretaDetalheItem->Q_Distrib->FieldByName("CODIGO_EMPENHO")->Clear(); });
      u.Type("dbObjCusto", c.objeto);
      u.Focus("dbValor");
      // A cost-object warning sends the user back to the field; the typed code stays.
      const bool avisoObjeto =
          !c.caixas.empty() && c.caixas.back().find("Objeto de Custo") != std::string::npos;
      EXPECT_EQ(u.Form()->ActiveControl() == janela->dbObjCusto, avisoObjeto);
      if (avisoObjeto) {
        // The code stays as typed while its description is empty, unlike the group check, where
        // the test itself clears the commitment.
        EXPECT_EQ(DaLinha("CODIGO_OBJETO_CUSTO"), c.objeto);
      }
      EXPECT_EQ(DaLinha("DESCRICAO_EMPENHO"), c.descEmpenho);
      EXPECT_EQ(DaLinha("DESCRICAO_OBJ"), c.descObjeto);
      u.Click("B_Sair");
    });
    EXPECT_EQ(Advertencias(), c.caixas);
    // Every case leaves with No, so no line may have been stored.
    EXPECT_EQ(Linhas(), "0");
  }
}

TEST_F(CompraDiretaLinha, TwoLinesEnteredInTheLineWindowLetTheDirectItemBeSaved) {
  db->Run("UPDATE KORVA_MAT.GRUPO SET CODIGO_EMPENHO = 10");
  Item("A", "B_Altera", [&](TUser& u) {
    ScriptedUser().OnShowModal("F_OrdemCompraDiretaDetalheItemDistribuicao", [&](TUser& l) {
      l.Type("dbValor", "400");
      l.Type("dbEmpenho", "10");
      l.Type("dbObjCusto", "5");
      l.Focus("dbValor");
      l.Click("B_Novo");
      // New stored the first line and shows what is left of the item's 600.
      EXPECT_EQ(DaLinha("VALOR"), "0");
      EXPECT_EQ(F_OrdemCompraDiretaDetalheItem->Q_TotalDistrib->FieldByName("VALOR_A_DISTRIBUIR")->AsString(),
                "200");
      l.Type("dbValor", "200");
      l.Type("dbEmpenho", "10");
      l.Focus("dbValor");
      l.Click("B_Grava");
    });
    u.Click("B_Adiciona");
    // The line window has closed by now; 400 + 200 meets the item's 600, so no divergence box may
    // come.
    u.Click("B_Grava");
  });
  // The second line was entered without a cost object, hence nothing after its last colon.
  EXPECT_EQ(Valor("SELECT LISTAGG(VALOR || ':' || CODIGO_EMPENHO || ':' || CODIGO_OBJETO_CUSTO, ',') "
                  "WITHIN GROUP (ORDER BY ID_ITEM_COMPRA_CUSTO) FROM KORVA_MAT.ITEM_COMPRA_CUSTO "
                  "WHERE ID_ITEM_COMPRA = 1"),
            "400:10:5,200:10:");
  EXPECT_TRUE(Advertencias().empty()) << ::testing::PrintToString(Advertencias());
}

// A line may take what is left, and a stored line its own old value besides: 500 stored of 600
// leaves 100 for a new line, while the stored line can itself be raised to 600.
TEST_F(CompraDiretaLinha, ALineMustBeAboveZeroAndWithinWhatIsLeft) {
  db->Run(
      "INSERT INTO KORVA_MAT.ITEM_COMPRA_CUSTO (ID_ITEM_COMPRA_CUSTO, ID_ITEM_COMPRA, VALOR) VALUES (1, 1, "
      "500)");
  const std::string zero = ".:: Advertência ::.|O Valor deve ser maior do que 0 (zero).";
  const std::string acima = ".:: Advertência ::.|Valor a ser distribuído foi ultrapassado !";
  struct Caso {
    const char* nome;
    const char* botao;
    const char* valor;
    Lines caixas;
    std::string gravado;
  };
  // 600 to distribute, 500 stored: 100 left.
  const Caso casos[] = {
      {"a new line of 0", "B_Adiciona", "0", {zero}, "500"},
      {"a new line above what is left", "B_Adiciona", "100,01", {acima}, "500"},
      {"a new line equal to what is left", "B_Adiciona", "100", {}, "500,100"},
      {"a stored line raised by what is left", "B_Altera", "600", {}, "600"},
      {"a stored line raised beyond it", "B_Altera", "601", {acima}, "500"},
      {"a stored line lowered", "B_Altera", "1", {}, "1"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    db->Run("DELETE FROM KORVA_MAT.ITEM_COMPRA_CUSTO WHERE ID_ITEM_COMPRA_CUSTO <> 1");
    db->Run("UPDATE KORVA_MAT.ITEM_COMPRA_CUSTO SET VALOR = 500");
    ScriptedUser().ClearTranscript();
    ScriptedUser().AnswerAlways("Dados alterados. Deseja gravar o registro?", mrNo);
    ScriptedUser().AnswerAlways("Valor da distribuição divergente!", mrOk);
    ScriptedUser().AnswerAlways("Advertência", mrOk);
    ScriptedUser().AnswerAlways("O Valor", mrOk);
    ScriptedUser().AnswerAlways("Valor a ser", mrOk);
    Linha(c.botao, [&](TUser& u) {
      u.Type("dbValor", c.valor);
      u.Click("B_Grava");
      // A refused line stays in editing and its window open.
      const TDataSetState estado = F_OrdemCompraDiretaDetalheItem->Q_Distrib->State();
      // An accepted line has closed its window already; only one still being edited needs the exit
      // button.
      if (estado == dsEdit || estado == dsInsert) u.Click("B_Sair");
    });
    Lines caixas;
    for (const std::string& l : Advertencias())
      if (l.find("divergente") == std::string::npos) caixas.push_back(l);
    // The divergence boxes belong to the item window, so they are left out and only those of the
    // line are compared.
    EXPECT_EQ(caixas, c.caixas);
    EXPECT_EQ(Valor("SELECT LISTAGG(VALOR, ',') WITHIN GROUP (ORDER BY ID_ITEM_COMPRA_CUSTO) "
                    "FROM KORVA_MAT.ITEM_COMPRA_CUSTO WHERE ID_ITEM_COMPRA = 1"),
              c.gravado);
  }
}

// ---- the unified chart of accounts and the lookups of a line -------------------------------

// Company 1 is a branch of company 2. Accounts of company 1: 10 asks for its one cost object
// (5), 11 for one of three (5, 6, 7), 13 for none, 14 is of a revenue group, 15 has a
// sub-account (16); 17 is an account of the head office only and 18 has no account at all.
// User KORVA's employee charges cost object 5, another employee 7.
const char* const kPlano = R"(
INSERT INTO KORVA.CONFIG_KORVA (PLANO_CONTAS_UNIFICADO) VALUES (1);
INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'Korva Matriz');
INSERT INTO KORVA_FIS.FILIAL (CODIGO_EMPRESA, CODIGO_EMPRESA_FILIAL) VALUES (2, 1);
INSERT INTO KORVA_GER.GRUPO_EMPENHO (CODIGO_GRUPO_EMPENHO, DESCRICAO, TIPO) VALUES (1, 'Despesas', 'D');
INSERT INTO KORVA_GER.GRUPO_EMPENHO (CODIGO_GRUPO_EMPENHO, DESCRICAO, TIPO) VALUES (2, 'Receitas', 'R');
UPDATE KORVA_GER.EMPENHO SET CODIGO_GRUPO_EMPENHO = 1, TIPO_EMPENHO_FINANCEIRO = 1;
INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, CODIGO_GRUPO_EMPENHO, TIPO_EMPENHO_FINANCEIRO) VALUES (13, 'Fretes', 1, 1, 1);
INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, CODIGO_GRUPO_EMPENHO, TIPO_EMPENHO_FINANCEIRO) VALUES (14, 'Vendas', 1, 2, 1);
INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, CODIGO_GRUPO_EMPENHO, TIPO_EMPENHO_FINANCEIRO) VALUES (15, 'Despesas gerais', 1, 1, 1);
INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, CODIGO_GRUPO_EMPENHO, TIPO_EMPENHO_FINANCEIRO) VALUES (17, 'Matriz', 1, 1, 1);
INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, CODIGO_GRUPO_EMPENHO, TIPO_EMPENHO_FINANCEIRO) VALUES (18, 'Sem conta', 1, 1, 1);
INSERT INTO KORVA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (7, 'Expedição', 1);
INSERT INTO KORVA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (8, 'Caldeira', 1);
INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, DESCRICAO, CLASSIFICACAO, POSSUI_CENTRO_CUSTO, CODIGO_GRUPO_EMPENHO) VALUES (100, 1, 10, 'Embalagens', '3.1.01', 1, 1);
INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, DESCRICAO, CLASSIFICACAO, POSSUI_CENTRO_CUSTO, CODIGO_GRUPO_EMPENHO) VALUES (101, 1, 11, 'Manutenção', '3.1.02', 1, 1);
INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, DESCRICAO, CLASSIFICACAO, POSSUI_CENTRO_CUSTO, CODIGO_GRUPO_EMPENHO) VALUES (102, 1, 13, 'Fretes', '3.1.03', 0, 1);
INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, DESCRICAO, CLASSIFICACAO, POSSUI_CENTRO_CUSTO, CODIGO_GRUPO_EMPENHO) VALUES (103, 1, 14, 'Vendas', '4.1.01', 0, 2);
INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, DESCRICAO, CLASSIFICACAO, POSSUI_CENTRO_CUSTO, CODIGO_GRUPO_EMPENHO) VALUES (104, 1, 15, 'Despesas gerais', '3.2', 0, 1);
INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, DESCRICAO, CLASSIFICACAO, POSSUI_CENTRO_CUSTO, CODIGO_GRUPO_EMPENHO) VALUES (105, 1, 16, 'Viagens', '3.2.01', 0, 1);
INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, DESCRICAO, CLASSIFICACAO, POSSUI_CENTRO_CUSTO, CODIGO_GRUPO_EMPENHO) VALUES (106, 2, 17, 'Matriz', '3.3.01', 0, 1);
INSERT INTO KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO (CODIGO_CONTA_CONTABIL, CODIGO_OBJETO_CUSTO) VALUES (100, 5);
INSERT INTO KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO (CODIGO_CONTA_CONTABIL, CODIGO_OBJETO_CUSTO) VALUES (101, 5);
INSERT INTO KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO (CODIGO_CONTA_CONTABIL, CODIGO_OBJETO_CUSTO) VALUES (101, 6);
INSERT INTO KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO (CODIGO_CONTA_CONTABIL, CODIGO_OBJETO_CUSTO) VALUES (101, 7);
INSERT INTO KORVA_RH.FUNCIONARIO (USERNAME, ID_ENTIDADE, NOME) VALUES ('KORVA', 77, 'Comprador');
INSERT INTO KORVA_RH.FUNCIONARIO (USERNAME, ID_ENTIDADE, NOME) VALUES ('OUTRO', 78, 'Outro');
INSERT INTO KORVA_GER.OBJETO_CUSTO_FUNCIONARIO (CODIGO_OBJETO_CUSTO, ID_ENTIDADE) VALUES (5, 77);
INSERT INTO KORVA_GER.OBJETO_CUSTO_FUNCIONARIO (CODIGO_OBJETO_CUSTO, ID_ENTIDADE) VALUES (7, 78);
INSERT INTO KORVA_GER.EMPENHO_CONTA (CODIGO_EMPRESA, CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO) VALUES (1, 10, 5);
INSERT INTO KORVA_GER.EMPENHO_CONTA (CODIGO_EMPRESA, CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO) VALUES (1, 11, 7);
INSERT INTO KORVA_GER.EMPENHO_CONTA (CODIGO_EMPRESA, CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO) VALUES (2, 13, 5);
UPDATE KORVA_MAT.GRUPO SET PERMITE_TODAS_CONTAS_CONSUMO = 1;
)";

// Turns the unified chart on. An account then decides whether a line has a cost object and which
// ones it may take.
class CompraDiretaPlano : public CompraDiretaLinha {
 protected:
  void SetUp() override {
    CompraDiretaLinha::SetUp();
    db->Run(kPlano);
    // The scripts here mostly leave their windows with unsaved lines, so the question gets the
    // same No throughout.
    ScriptedUser().AnswerAlways("Dados alterados. Deseja gravar o registro?", mrNo);
  }
  // Switches the chart on (1) or off (0). It writes the table only, so it is called before the
  // window is opened.
  void Plano(int valor) {
    db->Run("UPDATE KORVA.CONFIG_KORVA SET PLANO_CONTAS_UNIFICADO = " + std::to_string(valor));
  }
  static TF_OrdemCompraDiretaDetalheItemDistribuicao* Janela() {
    return F_OrdemCompraDiretaDetalheItemDistribuicao;
  }
  // The cost object is free only when its lookup button is enabled and its editor can be written;
  // the window has to switch both.
  static bool ObjetoLivre() { return Janela()->b_ObjCusto->Enabled() && !Janela()->dbObjCusto->IsReadOnly(); }
  // Joins value, commitment and cost object of each stored line of item 1, as in "100:11:7". No
  // line gives an empty text in place of "<null>".
  std::string Gravadas() {
    const std::string v = Valor(
        "SELECT LISTAGG(VALOR || ':' || CODIGO_EMPENHO || ':' || CODIGO_OBJETO_CUSTO, ',') "
        "WITHIN GROUP (ORDER BY ID_ITEM_COMPRA_CUSTO) FROM KORVA_MAT.ITEM_COMPRA_CUSTO WHERE ID_ITEM_COMPRA "
        "= 1");
    return v == "<null>" ? "" : v;
  }
  // The next lookup dialog: its titles and the codes of column `coluna` kept (sorted), the
  // row of `codigo` chosen.
  void Escolhe(const std::string& codigo, int coluna) {
    // The codes are captured by value, because the script runs later, when the lookup opens and
    // this call has long returned.
    ScriptedUser().OnShowModal("F_PesquisaGlobalXE", [this, codigo, coluna](TUser& p) {
      TDataSet* rows = F_PesquisaGlobalXE->cdsMain;
      titulos.clear();
      for (int i = 0; i < rows->FieldCount(); ++i) titulos.push_back(rows->Fields()->Fields(i)->FieldName());
      listados.clear();
      for (rows->First(); !rows->Eof(); rows->Next())
        listados.push_back(rows->Fields()->Fields(coluna)->AsString());
      // The row number is taken while the list is still in the dialog's order; sorting first would
      // pick the wrong row. The list is sorted afterwards, so that the tests do not depend on that
      // order.
      const auto linha = std::find(listados.begin(), listados.end(), codigo);
      ASSERT_NE(linha, listados.end()) << codigo;
      p.PickRow("DBGrid1", static_cast<int>(linha - listados.begin()));
      std::sort(listados.begin(), listados.end());
      p.Click("B_OK");
    });
  }
  Lines titulos, listados;
};

// The typed cost object 7 meets four kinds of account. A single allowed object replaces it and is
// locked, one of several is kept and stays free, and an account without cost centre, or no account
// at all, clears and locks it.
TEST_F(CompraDiretaPlano, TheAccountFillsFreesOrClearsTheCostObjectAndAStoredLineIsLockedAtOnce) {
  struct Caso {
    const char* nome;
    const char* empenho;
    std::string objeto, descricao;
    bool livre;
  };
  // Each line had cost object 7 typed before its commitment.
  const Caso casos[] = {
      {"one cost object asked for", "10", "5", "Abate", false},
      {"one of several", "11", "7", "Expedição", true},
      {"no cost centre", "13", "", "", false},
      {"no account of the company", "18", "", "", false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The cost object is typed first on purpose: leaving the commitment afterwards has to correct
    // a value that is already there.
    Linha("B_Adiciona", [&](TUser& u) {
      EXPECT_EQ(Janela()->Label4->Caption(), "Conta Contábil");
      EXPECT_TRUE(ObjetoLivre());
      u.Type("dbValor", "100");
      u.Type("dbObjCusto", "7");
      u.Type("dbEmpenho", c.empenho);
      u.Focus("dbValor");
      EXPECT_EQ(DaLinha("CODIGO_OBJETO_CUSTO"), c.objeto);
      EXPECT_EQ(DaLinha("DESCRICAO_OBJ"), c.descricao);
      EXPECT_EQ(ObjetoLivre(), c.livre);
      u.Click("B_Sair");
    });
  }
  EXPECT_TRUE(Advertencias().empty()) << ::testing::PrintToString(Advertencias());

  // A stored line of account 10 without its cost object gets it as soon as it is shown.
  db->Run(
      "INSERT INTO KORVA_MAT.ITEM_COMPRA_CUSTO (ID_ITEM_COMPRA_CUSTO, ID_ITEM_COMPRA, CODIGO_EMPENHO, VALOR) "
      "VALUES (1, 1, 10, 100)");
  // Nothing is typed here. Showing the stored line is enough to fill in cost object 5 and lock it.
  Linha("B_Altera", [&](TUser& u) {
    EXPECT_EQ(DaLinha("CODIGO_OBJETO_CUSTO"), "5");
    EXPECT_FALSE(ObjetoLivre());
    u.Click("B_Sair");
  });
}

// Saving a line is stricter than leaving its editors: the account must be a valid one and the cost
// object one of those it allows.
TEST_F(CompraDiretaPlano, UnderTheUnifiedChartALineNeedsACostObjectOfItsAccountAndAValidAccount) {
  const std::string naoPermitido =
      "Error|Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! ";
  const std::string invalida =
      "Error|Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo Financeiro! É "
      "necessário configurá-la no cadastro de Plano de Contas! ";
  const std::string inativo = ".:: Advertência ::.|\"Objeto de Custo\" não ativado!";
  struct Caso {
    const char* nome;
    const char* objeto;  // typed before the commitment
    const char* empenho;
    Lines caixas;
    std::string gravado;
    // Set for the inactive cost object only. Its own warning returns the focus to the editor, so
    // the script types it last and saves from there.
    bool objetoPorUltimo = false;  // typed after it, and saved from there
  };
  // Account 13 has no cost centre, so the typed 5 is cleared and the line stored without one.
  // Account 17 belongs to company 2, the head office of company 1, and is accepted. Account 15 is
  // refused because 16, classified 3.2.01, lies below its 3.2. Account 14 is of a revenue group,
  // and 18 has no account behind it.
  const Caso casos[] = {
      {"the account's one cost object, filled in", "", "10", {}, "100:10:5"},
      {"a cost object the account allows", "7", "11", {}, "100:11:7"},
      {"none where the account asks for one", "", "11", {naoPermitido}, ""},
      {"one the account does not allow", "8", "11", {naoPermitido}, ""},
      // Its warning sends the user back to the field: Save is clicked from there.
      {"an inactive one of the account", "6", "11", {inativo, naoPermitido}, "", true},
      {"an account asking for no cost centre", "5", "13", {}, "100:13:"},
      {"the head office's account", "", "17", {}, "100:17:"},
      {"an account with sub-accounts", "", "15", {invalida}, ""},
      {"an account of a revenue group", "", "14", {invalida}, ""},
      {"no account at all", "", "18", {invalida}, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Lines stored by an earlier case would use up part of the item's 600 and appear in the
    // comparison.
    db->Run("DELETE FROM KORVA_MAT.ITEM_COMPRA_CUSTO");
    ScriptedUser().ClearTranscript();
    ScriptedUser().AnswerAlways("Objeto de Custo", mrOk);
    ScriptedUser().AnswerAlways("Conta Contábil inválida", mrOk);
    Linha("B_Adiciona", [&](TUser& u) {
      u.Type("dbValor", "100");
      if (c.objetoPorUltimo) {
        u.Type("dbEmpenho", c.empenho);
        u.Type("dbObjCusto", c.objeto);
      } else {
        u.Type("dbObjCusto", c.objeto);
        u.Focus("dbEmpenho");
        u.Type("dbEmpenho", c.empenho);
        u.Focus("dbValor");
      }
      u.Click("B_Grava");
      // A refused line stays in editing and its window open.
      const TDataSetState estado = F_OrdemCompraDiretaDetalheItem->Q_Distrib->State();
      if (estado == dsEdit || estado == dsInsert) u.Click("B_Sair");
    });
    EXPECT_EQ(Advertencias(), c.caixas);
    EXPECT_EQ(Gravadas(), c.gravado);
  }
}

// For a stock item the commitment is checked against something else than the material's group: the
// accounts of the company and its head office under the unified chart, or the cost objects of the
// user's employee without it.
TEST_F(CompraDiretaPlano, AStockItemsCommitmentFollowsTheChartOrTheUsersCostObjects) {
  const std::string doPlano =
      "Warning|Esta conta contábil pode não estar cadastrada, pode não estar ativa ou não estar marcada como "
      "visível para o módulo financeiro! Verifique o cadastro de Conta Contábil!";
  const std::string doUsuario =
      "Warning|Este empenho pode não estar cadastrado ou então não permitido para o usuário, pode não estar "
      "ativo ou não ser um empenho financeiro! Verifique no cadastro de empenho!";
  struct Caso {
    const char* nome;
    int plano;
    const char* empenho;
    std::string descricao;
    Lines caixas;
  };
  // Without the chart, commitment 10 is used by company 1 with cost object 5, which user KORVA's
  // employee charges. Commitment 11 is used with 7, which belongs to another employee, and 13 only
  // by company 2.
  const Caso casos[] = {
      {"an account of the company", 1, "10", "Embalagens", {}},
      {"an account of the head office", 1, "17", "Matriz", {}},
      {"an account with sub-accounts", 1, "15", "", {doPlano}},
      {"an account of a revenue group", 1, "14", "", {doPlano}},
      {"a commitment of the user's cost object", 0, "10", "Embalagens", {}},
      {"one of another employee's cost object", 0, "11", "", {doUsuario}},
      {"one the company does not use", 0, "13", "", {doUsuario}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Plano(c.plano);
    ScriptedUser().ClearTranscript();
    // The start "Est" fits both warnings, "Esta conta" and "Este empenho".
    ScriptedUser().AnswerAlways("Est", mrOk);
    Linha("B_Adiciona", [&](TUser& u) {
      auto aplicacao = [](const char* a) {
        F_OrdemCompraDiretaDetalheItem->MainTable->FieldByName("TIPO_APLICACAO")->SetAsString(a);
      };
      // Item 1 is stored as direct, so its application is changed in the open item window just for
      // the check and set back before leaving.
      u.Do([&] { aplicacao("E"); });
      u.Type("dbValor", "100");
      u.Type("dbEmpenho", c.empenho);
      u.Focus("dbValor");
      EXPECT_EQ(DaLinha("DESCRICAO_EMPENHO"), c.descricao);
      EXPECT_EQ(u.Form()->ActiveControl() == Janela()->dbEmpenho, !c.caixas.empty());
      u.Do([&] { aplicacao("A"); });
      u.Click("B_Sair");
    });
    EXPECT_EQ(Advertencias(), c.caixas);
  }
}

// Opens the commitment lookup with F3 and compares the whole list, then makes sure that the chosen
// code comes back with its description.
TEST_F(CompraDiretaPlano, TheCommitmentLookupListsWhatTheCheckAcceptsOnlyExpenseGroupsForADirectItem) {
  struct Caso {
    const char* nome;
    int plano;
    const char* aplicacao;
    Lines titulos, codigos;
  };
  const Lines conta{"Descrição", "Conta Contábil"};
  // For a direct item the list holds the active commitments of the expense group, among them 15
  // with its sub-account and 18 without an account; 12 is inactive and 14 is of the revenue group.
  // The chart also drops 15 and 18 for a stock item. Without it only 10 is left.
  const Caso casos[] = {
      {"a direct item", 1, "A", conta, {"10", "11", "13", "15", "17", "18"}},
      {"a stock item, unified chart", 1, "E", conta, {"10", "11", "13", "17"}},
      {"a stock item, the user's cost objects", 0, "E", {"Descrição", "Código Empenho"}, {"10"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Plano(c.plano);
    Linha("B_Adiciona", [&](TUser& u) {
      u.Do([&] {
        F_OrdemCompraDiretaDetalheItem->MainTable->FieldByName("TIPO_APLICACAO")->SetAsString(c.aplicacao);
      });
      // The code is in the second column of this lookup, hence column 1.
      Escolhe("10", 1);
      u.Key("dbEmpenho", "F3");
      EXPECT_EQ(titulos, c.titulos);
      EXPECT_EQ(listados, c.codigos);
      // The chosen code, its description, and the check passed.
      EXPECT_EQ(DaLinha("CODIGO_EMPENHO"), "10");
      EXPECT_EQ(DaLinha("DESCRICAO_EMPENHO"), "Embalagens");
      u.Do(
          [] { F_OrdemCompraDiretaDetalheItem->MainTable->FieldByName("TIPO_APLICACAO")->SetAsString("A"); });
      u.Click("B_Sair");
    });
  }
  // The check takes for a direct item what its lookup leaves out.
  ScriptedUser().ClearTranscript();
  Linha("B_Adiciona", [&](TUser& u) {
    // Account 14 is left out of the direct item's list, yet typing it passes the check on leaving
    // the editor.
    u.Type("dbEmpenho", "14");
    u.Focus("dbValor");
    EXPECT_EQ(DaLinha("DESCRICAO_EMPENHO"), "Vendas");
    u.Click("B_Sair");
  });
  EXPECT_TRUE(Advertencias().empty()) << ::testing::PrintToString(Advertencias());
}

// Account 11 allows cost objects 5, 6 and 7; 6 is inactive, so two are offered. Without the
// unified chart every active one is offered, 8 included, and the first column has another title.
TEST_F(CompraDiretaPlano, TheCostObjectLookupNarrowsToTheAccountsObjectsWhenItHasSeveral) {
  struct Caso {
    const char* nome;
    int plano;
    const char* empenho;
    Lines titulos, codigos;
  };
  const Caso casos[] = {
      {"an account of several", 1, "11", {"Objeto Custo", "Descrição"}, {"5", "7"}},
      {"without the unified chart", 0, "11", {"Código", "Descrição"}, {"5", "7", "8"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Plano(c.plano);
    Linha("B_Adiciona", [&](TUser& u) {
      u.Type("dbEmpenho", c.empenho);
      u.Focus("dbValor");
      // Here the code is in the first column, unlike in the commitment lookup.
      Escolhe("7", 0);
      u.Key("dbObjCusto", "F3");
      EXPECT_EQ(titulos, c.titulos);
      EXPECT_EQ(listados, c.codigos);
      EXPECT_EQ(DaLinha("CODIGO_OBJETO_CUSTO"), "7");
      EXPECT_EQ(DaLinha("DESCRICAO_OBJ"), "Expedição");
      u.Click("B_Sair");
    });
  }
  // A locked cost object opens no lookup.
  Plano(1);
  Linha("B_Adiciona", [&](TUser& u) {
    u.Type("dbEmpenho", "10");
    u.Focus("dbValor");
    // No script is registered for a lookup here: the key must open none, and the 5 filled in by
    // the account stays.
    u.Key("dbObjCusto", "F3");
    EXPECT_EQ(DaLinha("CODIGO_OBJETO_CUSTO"), "5");
    u.Click("B_Sair");
  });
}

// ---- the apportionment table --------------------------------------------------------------

const char* const kRateio = R"(
INSERT INTO KORVA_GER.TABELA_RATEIO (ID_TABELA_RATEIO, DESCRICAO) VALUES (1, 'Rateio fábrica');
INSERT INTO KORVA_GER.TABELA_RATEIO (ID_TABELA_RATEIO, DESCRICAO) VALUES (2, 'Rateio porto');
INSERT INTO KORVA_GER.TABELA_RATEIO_ITEM (ID_TABELA_RATEIO_ITEM, ID_TABELA_RATEIO, CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, PERCENTUAL) VALUES (1, 1, 10, 5, 33.33);
INSERT INTO KORVA_GER.TABELA_RATEIO_ITEM (ID_TABELA_RATEIO_ITEM, ID_TABELA_RATEIO, CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, PERCENTUAL) VALUES (2, 1, 10, 7, 33.33);
INSERT INTO KORVA_GER.TABELA_RATEIO_ITEM (ID_TABELA_RATEIO_ITEM, ID_TABELA_RATEIO, CODIGO_EMPENHO, PERCENTUAL) VALUES (3, 1, 11, 33.34);
)";

// Adds two apportionment tables. The lines of table 1 take 33.33, 33.33 and 33.34 percent, the
// last without a cost object.
class CompraDiretaRateio : public CompraDiretaPlano {
 protected:
  void SetUp() override {
    CompraDiretaPlano::SetUp();
    db->Run(kRateio);
  }
  // Reads the label beside the table's code, which shows its description.
  static std::string Rotulo() { return F_OrdemCompraDiretaDetalheItem->txtTabelaDistribuicao->Caption(); }
};

// The table only helps to generate lines and is not part of the item, so a wrong code may clear
// the label and warn, but must let the focus go on.
TEST_F(CompraDiretaRateio, TheTableCheckShowsItsDescriptionAndNeverRefusesTheExit) {
  const std::string naoLocalizada = "Error|ATENÇÃO! Tabela Distribuição não localizada. Por favor verifique.";
  struct Caso {
    const char* nome;
    const char* texto;
    std::string descricao;
    Lines caixas;
  };
  // The text "1a" is no number and is not looked up: no description and no box. An unknown number
  // does get the box.
  const Caso casos[] = {
      {"a table", "2", "Rateio porto", {}},
      {"empty", "", "", {}},
      {"unknown", "9", "", {naoLocalizada}},
      {"not a number", "1a", "", {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    ScriptedUser().ClearTranscript();
    ScriptedUser().AnswerAlways("ATENÇÃO! Tabela", mrOk);
    Item("A", "B_Altera", [&](TUser& u) {
      // A description shown before, so that clearing shows.
      u.Type("edtTabelaDistribuicao", "1");
      u.Focus("edtQuantidade");
      EXPECT_EQ(Rotulo(), "Rateio fábrica");
      u.Type("edtTabelaDistribuicao", c.texto);
      if (*c.texto == '\0') u.Key(VK_DELETE);
      u.Focus("edtQuantidade");
      EXPECT_EQ(Rotulo(), c.descricao);
      EXPECT_EQ(u.Form()->ActiveControl(), F_OrdemCompraDiretaDetalheItem->edtQuantidade);
      // The typed text stays as it is, even where no table was found for it.
      EXPECT_EQ(F_OrdemCompraDiretaDetalheItem->edtTabelaDistribuicao->Text(), c.texto);
      // Item 1 is direct and has no lines, so with the order open for changes the exit would be
      // refused.
      u.Do([] { F_OrdemCompraDiretaDetalhe->permiteAlteracao = false; });
      u.Click("B_Sair");
    });
    EXPECT_EQ(Advertencias(), c.caixas);
  }
}

// Generating asks first, in a question that names the table. Yes makes one line for each row of
// the table, and No makes none.
TEST_F(CompraDiretaRateio, TheTableChosenInItsLookupGeneratesTheLinesByItsPercentages) {
  struct Caso {
    const char* nome;
    int resposta;
    std::string gravado;
  };
  const Caso casos[] = {
      {"no", mrNo, ""},
      {"yes", mrYes, "199.98:10:5,199.98:10:7,200.04:11:"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    ScriptedUser().Answer("Deseja incluir a Distribuição Financeira com base na Tabela Rateio fábrica?",
                          c.resposta);
    Item("A", "B_Altera", [&](TUser& u) {
      // Registers the choice of table 1, whose code is in the lookup's first column, before the
      // button opens it.
      Escolhe("1", 0);
      u.Click("btnTabelaDistribuicao");
      EXPECT_EQ(titulos, (Lines{"Tabela", "Descrição"}));
      EXPECT_EQ(F_OrdemCompraDiretaDetalheItem->edtTabelaDistribuicao->Text(), "1");
      EXPECT_EQ(Rotulo(), "Rateio fábrica");
      u.Click("btnGerarDistribuicao");
      // The transaction must be closed after either answer.
      EXPECT_FALSE(Global_Library->DBXConnection->InTransaction());
      EXPECT_EQ(F_OrdemCompraDiretaDetalheItem->Q_Distrib->RecordCount(), c.resposta == mrYes ? 3 : 0);
      // Lines that add up to the item's 600 let it be saved.
      if (c.resposta == mrYes) {
        u.Click("B_Grava");
      } else {
        // After No there are no lines, so locking the order is what lets the item window close.
        u.Do([] { F_OrdemCompraDiretaDetalhe->permiteAlteracao = false; });
        u.Click("B_Sair");
      }
    });
    EXPECT_EQ(Gravadas(), c.gravado);
  }
}
