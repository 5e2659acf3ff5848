// The requirement texts kept from the order's requirements tab: listed, added, changed and
// deleted through their record window, then offered by the header's requirement lookup.
#include <string>

#include "detalhe_fixture.h"
#include "export_orders/satelites/U_OrdemVendaDetalheExigencia.h"
#include "export_orders/satelites/U_OrdemVendaDetalheExigenciaDetalhe.h"
#include "framework/U_Erro.h"
#include "framework/U_GlobaisBiblioteca.h"
#include "framework/U_PesquisaGlobal5.h"

namespace {

// Drives the requirement list window opened from order 500, with the record window and the
// header's lookup behind it, against two seeded rows, 7 and 8. One test carries a new row's key
// from the record window to the lookup and on to the final table check; the other makes the list's
// showing fail. Each window's handler is registered before the click that opens it, because that
// click works through the whole modal showing.
class Exigencias : public DetalheOrdem {
 protected:
  void SetUp() override {
    DetalheOrdem::SetUp();
    LibraryApplication->CreateForm(F_PesquisaGlobal5);
    Sql("INSERT INTO KORVA_VEN.ORDEM_VENDA_EXIGENCIA (ID_ORDEM_VENDA_EXIGENCIA, OBSERVACAO) VALUES (7, "
        "'Halal');\n"
        "INSERT INTO KORVA_VEN.ORDEM_VENDA_EXIGENCIA (ID_ORDEM_VENDA_EXIGENCIA, OBSERVACAO) VALUES (8, "
        "'Kosher');\n");
  }
  void TearDown() override {
    DetalheOrdem::TearDown();
    F_PesquisaGlobal5 = nullptr;  // freed with the application
  }
  static TQuery* Linhas() { return F_OrdemVendaDetalheExigencia->MainTable; }
  // The ASSERT sits in a lambda, so a missing id records a failure and leaves only that lambda;
  // the test goes on with whatever row is current.
  static void Posiciona(TUser& u, int id) {
    u.Do([id] { ASSERT_TRUE(Linhas()->Locate("ID_ORDEM_VENDA_EXIGENCIA", id)); });
  }
  // Joins the whole table into one text sorted by key, so a single comparison catches a missing,
  // an extra and a changed row alike.
  std::string Tabela() {
    return Valor(
        "SELECT LISTAGG(ID_ORDEM_VENDA_EXIGENCIA || '=' || OBSERVACAO, ';') WITHIN GROUP "
        "(ORDER BY ID_ORDEM_VENDA_EXIGENCIA) FROM KORVA_VEN.ORDEM_VENDA_EXIGENCIA");
  }
};

TEST_F(Exigencias, ListaIncluiAlteraExcluiEOCampoDaOrdemOfereceOTextoNovo) {
  std::string codigo;
  AbreLista();
  Altera(500, [&](TUser& u) {
    u.SelectPage("PageControl2", "tabExigencias");
    ScriptedUser().OnShowModal("F_OrdemVendaDetalheExigencia", [&](TUser& l) {
      EXPECT_EQ(l.Form()->Caption(), "Exigências Ordem Venda");
      for (TSpeedButton* b : {F_OrdemVendaDetalheExigencia->B_Localiza,
                              F_OrdemVendaDetalheExigencia->B_Filtro, F_OrdemVendaDetalheExigencia->B_Print})
        EXPECT_FALSE(b->Visible()) << b->Name();
      EXPECT_EQ(Linhas()->RecordCount(), 2);
      auto* vista = F_OrdemVendaDetalheExigencia->grdExigenciaDBTableView1;
      ASSERT_EQ(vista->ColumnCount(), 2);
      for (int i = 0; i < vista->ColumnCount(); ++i)
        EXPECT_EQ(vista->Columns(i)->HeaderAlignmentHorz, taCenter);

      // New: the code is there as soon as the row is inserted.
      ScriptedUser().OnShowModal("F_OrdemVendaDetalheExigenciaDetalhe", [&](TUser& d) {
        EXPECT_EQ(d.Form()->Caption(), "Detalhes Exigência Ordem de Venda");
        codigo = F_OrdemVendaDetalheExigenciaDetalhe->DBText1->Text();
        EXPECT_FALSE(codigo.empty());
        d.Type("DBMemo1", "Sem ractopamina");
        d.Click("B_Grava");
      });
      l.Click("B_Novo");
      EXPECT_EQ(Linhas()->RecordCount(), 3);

      // Change by the double click: the same row, the key kept.
      Posiciona(l, 7);
      ScriptedUser().OnShowModal("F_OrdemVendaDetalheExigenciaDetalhe", [&](TUser& d) {
        EXPECT_EQ(F_OrdemVendaDetalheExigenciaDetalhe->DBText1->Text(), "7");
        d.Type("DBMemo1", "Halal revisto");
        d.Click("B_Grava");
      });
      l.DoubleClick("grdExigencia");

      // Delete: No keeps the row, Yes removes it.
      Posiciona(l, 8);
      // The answer to the delete confirmation is set just before the click that asks for it. The
      // count stays 3 after No and falls to 2 after Yes.
      ScriptedUser().Answer(mrNo);
      l.Click("B_Exclui");
      EXPECT_EQ(Linhas()->RecordCount(), 3);
      ScriptedUser().Answer(mrYes);
      l.Click("B_Exclui");
      EXPECT_EQ(Linhas()->RecordCount(), 2);
      l.Click("B_Sair");
    });
    u.Click("btnAddObservacaoExigencia");
    EXPECT_EQ(F_OrdemVendaDetalheExigencia, nullptr);
    EXPECT_EQ(F_OrdemVendaDetalheExigenciaDetalhe, nullptr);

    ScriptedUser().OnShowModal("F_PesquisaGlobal5", [&](TUser& d) {
      d.Type("Word_Search", codigo);  // one row found: Enter takes it
      d.Press("Enter");
    });
    u.Click("btnObservacaoExigencia");
    EXPECT_EQ(lista->MainTable->FieldByName("OBSERVACAO_EXIGENCIA")->AsString(), "Sem ractopamina");
    // Cancel drops the text the lookup put in the order's row, and Edit returns the dataset to the
    // edit state before the window is left.
    u.Do([&] {
      lista->MainTable->Cancel();
      lista->MainTable->Edit();
    });
    u.Click("B_Sair");
  });
  // std::stoi throws on an empty text, so the test stops here if the record window never handed
  // over a key.
  ASSERT_FALSE(codigo.empty());
  // The key came from the product permissions' sequence.
  EXPECT_EQ(Valor("SELECT KORVA_VEN.SQ_PERMISSAO_PRODUTO.NEXTVAL FROM DUAL"),
            std::to_string(std::stoi(codigo) + 1));
  EXPECT_EQ(Tabela(), codigo + "=Sem ractopamina;7=Halal revisto");  // a fresh sequence: 1
  EXPECT_TRUE(ScriptedUser().Unused().empty());
}

// A showing that fails still releases the list and its record window.
TEST_F(Exigencias, ListaLiberadaQuandoAExibicaoFalha) {
  std::string erro;
  ScriptedUser().OnShowModal("TF_Erro", [&](TUser& e) {
    erro = F_Erro->MensagemTecnica();
    e.Click("SpeedButton1");
  });
  AbreLista();
  Altera(500, [&](TUser& u) {
    u.SelectPage("PageControl2", "tabExigencias");
    // The exception leaves the scripted showing in place of a normal close. Its text is expected
    // in the error window scripted above; if that window never opens, erro stays empty and the
    // last check fails.
    ScriptedUser().OnShowModal("F_OrdemVendaDetalheExigencia", [](TUser&) { throw Exception("sem tela"); });
    u.Click("btnAddObservacaoExigencia");
    EXPECT_EQ(F_OrdemVendaDetalheExigencia, nullptr);
    EXPECT_EQ(F_OrdemVendaDetalheExigenciaDetalhe, nullptr);
    u.Do([&] {
      lista->MainTable->Cancel();
      lista->MainTable->Edit();
    });
    u.Click("B_Sair");
  });
  EXPECT_NE(erro.find("sem tela"), std::string::npos) << erro;
}

}  // namespace
