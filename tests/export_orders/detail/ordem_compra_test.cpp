// The tab "Ordem Compra": the order's direct purchase orders listed from the suite's view,
// and added, changed and deleted through the purchase-order windows, each action on a
// second connection of its own that is closed again, whatever happens.
#include <cstdlib>

#include "detalhe_fixture.h"
#include "export_finance/compra_direta/U_OrdemCompraDireta.h"
#include "export_finance/compra_direta/U_OrdemCompraDiretaDetalhe.h"
#include "export_orders/detalhe/OrdemVendaDetalheOrdemCompra.h"
#include "framework/U_DataModule_Library.h"
#include "framework/U_Erro.h"
#include "framework/U_GlobaisBiblioteca.h"
#include "framework/U_Global_Library.h"
#include "platform/core/datetime.h"

namespace {

using Lines = std::vector<std::string>;

// Order 505 (category C, type IC) has the purchase orders 2024/15 and 2024/9; a purchase
// order that is not direct is not listed.
const char* const kCompras = R"(
UPDATE KORVA_FIS.EMPRESA SET CODIGO_INDICE = 2;
INSERT INTO KORVA_MAT.CATEGORIA_COMPRA_DIRETA (ID_CATEGORIA_COMPRA_DIRETA, CODIGO, DESCRICAO) VALUES (2, 'EXP', 'Exportação');
INSERT INTO KORVA_MAT.LOCAL_ENTREGA (SEQUENCIAL_LOCAL_ENTREGA, DESCRICAO_LOCAL, LOCAL_DEFAULT) VALUES (7, 'Porto', 1);
INSERT INTO KORVA_MAT.ORDEM_COMPRA (SEQUENCIAL_ORDEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, NUMERO_ORDEM,
  CODIGO_EMPRESA, DIRETA, WORKFLOW, ENVIADA, ORIGEM, ID_ORDEM_VENDA, ID_CATEGORIA_COMPRA_DIRETA, DATA_EMISSAO,
  CODIGO_INDICE, REDESPACHO, FRETE, VALOR_TOTAL, SEQUENCIAL_LOCAL_ENTREGA)
  VALUES (15, 2024, 15, '2024/15', 1, 1, 0, 0, 'O', 505, 2, TO_DATE('01/03/2024', 'DD/MM/YYYY'), 2, 1, 1250.5, 98765.4, 7);
INSERT INTO KORVA_MAT.ORDEM_COMPRA (SEQUENCIAL_ORDEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, NUMERO_ORDEM,
  CODIGO_EMPRESA, DIRETA, WORKFLOW, ENVIADA, ORIGEM, ID_ORDEM_VENDA, ID_CATEGORIA_COMPRA_DIRETA, DATA_EMISSAO,
  CODIGO_INDICE, REDESPACHO, PREVISAO_ENTREGA)
  VALUES (9, 2024, 9, '2024/9', 1, 1, 0, 0, 'O', 505, 2, TO_DATE('01/02/2024', 'DD/MM/YYYY'), 2, 0, TO_DATE('01/03/2024', 'DD/MM/YYYY'));
INSERT INTO KORVA_MAT.ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, NUMERO_ORDEM, CODIGO_EMPRESA, DIRETA, ID_ORDEM_VENDA)
  VALUES (2024, 30, '2024/30', 1, 0, 505);
)";

// A new purchase order is saved only with a delivery forecast.
void Previsao() {
  // Writes straight to the record window's dataset, so it may only be called from a modal script
  // while that window is open.
  F_OrdemCompraDiretaDetalhe->MainTable->FieldByName("PREVISAO_ENTREGA")
      ->SetAsDateTime(EncodeDate(2026, 3, 20));
}

// Fixture for the purchase-order tab: it adds the purchase orders above to the base order data,
// sets up the parameters a second connection needs, and collects every error window's message in
// `erros`. Tests act through NaAba, then compare the tab's list (Listadas) with the stored rows
// (Gravadas).
class OrdemCompraDaOrdem : public DetalheOrdem {
 protected:
  void SetUp() override {
    setenv("KORVA_ROLE_PASSWORD", "papel-secreto", 1);
    DetalheOrdem::SetUp();
    Sql(kCompras);
    // The fixed clock puts new purchase orders in 2026. The rows inserted above are all from 2024,
    // so the first new one is numbered 2026/1.
    db->GetEngine().SetClock([] { return EncodeDate(2026, 3, 5) + EncodeTime(9, 30, 0, 0); });
    // The host's parameters as DBSync leaves them: the server is the session's own file.
    TDatabase* banco = DataModule_Library->Database1;
    banco->SetHandle(nullptr);  // parameters change only without a handle
    TStringList* p = banco->Params();
    p->SetValues("SERVER NAME", db->Path());
    p->SetValues("USER NAME", "KORVA");
    p->SetValues("PASSWORD", "senha-do-host");
    p->SetValues("DEFAULT COMPANY", "1");
    // The fixture's own session goes back in once the parameters are written, so the host database
    // is connected again before a test starts.
    banco->SetHandle(&db->Sess());
    // Closing each error window lets the script go on after a failure. An error therefore does not
    // stop a test by itself, and a test has to check `erros` at its end.
    ScriptedUser().OnEveryShowModal("TF_Erro", [this](TUser& e) {
      erros.push_back(F_Erro->MensagemTecnica());
      e.Click("SpeedButton1");
    });
  }
  // The variable outlives the base teardown, mirroring SetUp, which sets it before the base setup.
  void TearDown() override {
    DetalheOrdem::TearDown();
    unsetenv("KORVA_ROLE_PASSWORD");
  }
  // Opens order 505 on the tab; the script acts there.
  void NaAba(int ordem, const std::function<void(TUser&)>& script) {
    // The script runs inside the order window's modal loop, so everything it checks is seen while
    // the order is still open.
    Altera(ordem, [&](TUser& u) {
      u.SelectPage("PageControl1", "tabOrdemCompra");
      script(u);
      // A script may already have closed the window; a second click on B_Sair is then skipped.
      if (u.Form()->Showing()) u.Click("B_Sair");
    });
  }
  // Walks the tab's own query and leaves it on the first row, so a row picked earlier is no longer
  // current. Call PickRow again before acting on another row.
  Lines Listadas() const {
    Lines out;
    TQuery* q = detalhe->ordemCompra.Q_OrdemCompra;
    for (q->First(); !q->Eof(); q->Next()) out.push_back(q->FieldByName("NUMERO_ORDEM")->AsString());
    q->First();
    return out;
  }
  // Reads the table through a separate session, independent of what the tab's query holds. The
  // year and number sort descending as numbers, so 2024/15 comes before 2024/9, which a text sort
  // would reverse.
  Lines Gravadas(int ordem) {
    auto s = db->Open();
    auto st = s->Prepare(
        "SELECT NUMERO_ORDEM FROM KORVA_MAT.ORDEM_COMPRA WHERE ID_ORDEM_VENDA = :1 AND DIRETA = 1 ORDER BY "
        "ANO_ORDEM_COMPRA DESC, NUMERO_ORDEM_COMPRA DESC");
    // Bind positions count from zero: position 0 fills :1.
    st->Bind(0, ordem);
    st->Execute();
    Lines out;
    while (st->Fetch()) out.push_back(st->Value(0).AsString());
    return out;
  }
  // After every action: no list window, no record window, no second connection.
  static void NadaAberto() {
    // These globals are checked after the click returns, when whatever the action opened must
    // already be released.
    EXPECT_EQ(Global_Library, nullptr);
    EXPECT_EQ(F_OrdemCompraDiretaDetalhe, nullptr);
  }

  // Technical messages of the error windows, in the order they appeared.
  Lines erros;
};

}  // namespace

TEST_F(OrdemCompraDaOrdem, ListaDaVisaoMaisNovaPrimeiroComSuasColunas) {
  AbreLista();
  NaAba(505, [&](TUser& u) {
    // 2024/30 also belongs to order 505 but has DIRETA = 0, so it must not appear.
    EXPECT_EQ(Listadas(), (Lines{"2024/15", "2024/9"}));
    TQuery* q = detalhe->ordemCompra.Q_OrdemCompra;
    EXPECT_EQ(q->FieldByName("DESCRICAO_EMPRESA")->AsString(), "1 - Frigorífico Korva");
    EXPECT_EQ(q->FieldByName("DESCRICAO_MOEDA_CIFRA")->AsString(), "(US$) Dólar");
    EXPECT_EQ(q->FieldByName("SITUACAO_COMPRA")->AsString(), "Pendente");
    // The format is checked on the fields, because ACRESCIMOS and the two discounts have no column
    // in the grid.
    for (const char* campo : {"FRETE", "VALOR_TOTAL", "ACRESCIMOS", "DESCONTO", "DESCONTO2"})
      EXPECT_EQ(q->FieldByName(campo)->DisplayFormat(), "###,###,##0.00") << campo;
    TcxGridDBTableView* v = detalhe->ordemCompra.cxgOrdemCompraTB;
    Lines titulos;
    for (int i = 0; i < v->ColumnCount(); ++i) titulos.push_back(v->Columns(i)->Caption());
    EXPECT_EQ(titulos, (Lines{"Ano", "Número", "Documento", "Redespacho", "Emissão", "Usuário", "Situação",
                              "Previsão Entrega", "Local Entrega", "Frete", "Valor Total"}));
    EXPECT_EQ(v->Columns(3)->PropertiesClassName(), "TcxCheckBoxProperties");
    // Row 0 is 2024/15, inserted with FRETE 1250.5: the mask's two fixed decimals and the
    // Brazilian separators give 1.250,50.
    EXPECT_EQ(v->Columns(9)->DisplayText(0), "1.250,50");
    EXPECT_EQ(v->Columns(10)->DisplayText(0), "98.765,40");
    EXPECT_EQ(u.Value("b_IncluirOrdemCompra"), "Incluir Ordem Compra");
    EXPECT_EQ(u.Value("b_AlteraOrdemCompra"), "Altera Ordem Compra");
    EXPECT_EQ(u.Value("B_ExcluirOrdemCompra"), "Exclui Ordem Compra");
  });
}

TEST_F(OrdemCompraDaOrdem, ExcluiASelecionadaDepoisDaPergunta) {
  AbreLista();
  NaAba(505, [&](TUser& u) {
    // Rows count from zero, so 1 is the second one, 2024/9. Picking a row other than the first
    // shows that the action follows the selection.
    u.PickRow("cxgOrdemCompra", 1);
    EXPECT_EQ(detalhe->ordemCompra.Q_OrdemCompra->FieldByName("NUMERO_ORDEM")->AsString(), "2024/9");
    // The answer must be scripted before the click, since the question comes up while the click is
    // still running.
    ScriptedUser().Answer("Deseja excluir registro?", mrYes);
    u.Click("B_ExcluirOrdemCompra");
    NadaAberto();
    EXPECT_EQ(Listadas(), Lines{"2024/15"});
  });
  EXPECT_EQ(Gravadas(505), Lines{"2024/15"});
  EXPECT_TRUE(erros.empty()) << ::testing::PrintToString(erros);
}

TEST_F(OrdemCompraDaOrdem, AlteraASelecionadaNaJanelaDaOrdemDeCompra) {
  AbreLista();
  NaAba(505, [&](TUser& u) {
    u.PickRow("cxgOrdemCompra", 1);
    ScriptedUser().OnShowModal("F_OrdemCompraDiretaDetalhe", [](TUser& r) {
      EXPECT_EQ(F_OrdemCompraDireta, nullptr);  // the tab's list window is its own
      // Both orders start with currency 2, so a 1 in the table can only come from this window.
      r.Type("edtMoeda", "1");
      r.Click("B_Grava");
    });
    u.Click("b_AlteraOrdemCompra");
    NadaAberto();
    EXPECT_EQ(Listadas(), (Lines{"2024/15", "2024/9"}));
    EXPECT_EQ(detalhe->ordemCompra.Q_OrdemCompra->FieldByName("NUMERO_ORDEM")->AsString(), "2024/15");
  });
  EXPECT_EQ(Valor("SELECT CODIGO_INDICE FROM KORVA_MAT.ORDEM_COMPRA WHERE NUMERO_ORDEM = '2024/9'"), "1");
  // The neighbouring order keeps its currency: only the selected record was changed.
  EXPECT_EQ(Valor("SELECT CODIGO_INDICE FROM KORVA_MAT.ORDEM_COMPRA WHERE NUMERO_ORDEM = '2024/15'"), "2");
  EXPECT_TRUE(erros.empty()) << ::testing::PrintToString(erros);
}

TEST_F(OrdemCompraDaOrdem, IncluiComOsPadroesDaOrdemEAListaComEcaPelaNova) {
  AbreLista();
  NaAba(505, [&](TUser& u) {
    ScriptedUser().OnShowModal("F_OrdemCompraDiretaDetalhe", [](TUser& r) {
      // The currency is filled in before the user types anything; it follows the company's
      // CODIGO_INDICE, set to 2 in the inserted data.
      EXPECT_EQ(r.Value("edtDescricaoMoeda"), "(US$) Dólar");
      Previsao();
      r.Click("B_Grava");
    });
    u.Click("b_IncluirOrdemCompra");
    NadaAberto();
    EXPECT_EQ(Listadas(), (Lines{"2026/1", "2024/15", "2024/9"}));
  });
  // In order: year, number, document, origin O, export order 505, company 1, category 2 (EXP) and
  // delivery place 7, the one marked LOCAL_DEFAULT. The script typed none of these.
  EXPECT_EQ(
      Valor("SELECT ANO_ORDEM_COMPRA || ' ' || NUMERO_ORDEM_COMPRA || ' ' || NUMERO_ORDEM || ' ' || ORIGEM "
            "|| ' ' || ID_ORDEM_VENDA || ' ' || CODIGO_EMPRESA || ' ' || ID_CATEGORIA_COMPRA_DIRETA || ' ' "
            "|| SEQUENCIAL_LOCAL_ENTREGA FROM KORVA_MAT.ORDEM_COMPRA WHERE NUMERO_ORDEM = '2026/1'"),
      "2026 1 2026/1 O 505 1 2 7");
  EXPECT_TRUE(erros.empty()) << ::testing::PrintToString(erros);
}

TEST_F(OrdemCompraDaOrdem, UmaOrdemNovaNaoGravadaSeGravaAntes) {
  AbreLista();
  // Altera opens an existing order, so this test scripts the window itself and opens it with
  // B_Novo below.
  ScriptedUser().OnShowModal("F_OrdemVendaExportacaoDetalhe", [&](TUser& u) {
    u.Type("DBEdit1", "Compra para exportar");
    u.Type("DBEdit6", "160");
    u.Type("DBEdit4", "100");
    u.Choose("rdgTipo", "Exportação Indireta (Compra)");
    u.SelectPage("PageControl1", "tabOrdemCompra");
    // The key is already in the dataset before the order is saved, so it can be used to look for
    // the stored row.
    const std::string id = lista->MainTable->FieldByName("ID_ORDEM_VENDA")->AsString();
    ScriptedUser().OnShowModal("F_OrdemCompraDiretaDetalhe", [&](TUser& r) {
      // The export order is stored before the purchase order refers to it.
      EXPECT_EQ(Valor("SELECT DESCRICAO FROM KORVA_VEN.ORDEM_VENDA WHERE ID_ORDEM_VENDA = " + id),
                "Compra para exportar");
      Previsao();
      r.Click("B_Grava");
    });
    u.Click("b_IncluirOrdemCompra");
    // The save leaves the order in edit rather than insert state, so the user carries on with the
    // same row.
    EXPECT_EQ(lista->MainTable->State(), dsEdit);
    EXPECT_EQ(Listadas(), Lines{"2026/1"});
    EXPECT_EQ(Valor("SELECT ID_ORDEM_VENDA FROM KORVA_MAT.ORDEM_COMPRA WHERE NUMERO_ORDEM = '2026/1'"), id);
    u.Click("B_Sair");  // nothing changed since: no question
  });
  TUser(lista).Click("B_Novo");
  NadaAberto();
  EXPECT_TRUE(erros.empty()) << ::testing::PrintToString(erros);
}

TEST_F(OrdemCompraDaOrdem, SemLinhasAlterarEExcluirNadaFazem) {
  // Runs before the list opens, so the tab starts out empty.
  Sql("DELETE FROM KORVA_MAT.ORDEM_COMPRA");
  AbreLista();
  NaAba(505, [&](TUser& u) {
    // No window and no question is scripted: any would fail the test.
    u.Click("b_AlteraOrdemCompra");
    u.Click("B_ExcluirOrdemCompra");
    NadaAberto();
    EXPECT_TRUE(Listadas().empty());
  });
  EXPECT_TRUE(Caixas().empty()) << ::testing::PrintToString(Caixas());
}

TEST_F(OrdemCompraDaOrdem, ASegundaConexaoFechaTambemQuandoAJanelaFalha) {
  AbreLista();
  NaAba(505, [&](TUser& u) {
    // The exception leaves the modal script as a failure of the window would, and the click must
    // still release everything it opened.
    ScriptedUser().OnShowModal("F_OrdemCompraDiretaDetalhe", [](TUser&) {
      throw EDatabaseError("ORA-03113: end-of-file on communication");
    });
    u.Click("b_AlteraOrdemCompra");
    NadaAberto();
    // A currency missing from the index refuses the insert: no record window opens.
    Sql("UPDATE KORVA_FIS.EMPRESA SET CODIGO_INDICE = 99");
    // The company's currency changes while the tab is already open, so this refusal shows it is
    // read when the button is clicked.
    ScriptedUser().Answer("ATENÇÃO! Moeda não localizada. Por favor verifique.", mrOk);
    u.Click("b_IncluirOrdemCompra");
    NadaAberto();
  });
  // Just one entry: the refused currency is shown in a message box, not in the error window.
  EXPECT_EQ(erros, Lines{"ORA-03113: end-of-file on communication"});
  EXPECT_EQ(Gravadas(505), (Lines{"2024/15", "2024/9"}));
}

TEST_F(OrdemCompraDaOrdem, UmaOrdemDeCompraQueNaoExisteMaisNaoLevaAOutra) {
  AbreLista();
  NaAba(505, [&](TUser& u) {
    // The row is picked before the delete, so the tab still offers 2024/9 when the button is
    // clicked.
    u.PickRow("cxgOrdemCompra", 1);
    // Another user deletes 2024/9 after the tab listed it: neither change nor delete may
    // then act on another purchase order (no window is scripted: none may open).
    Sql("DELETE FROM KORVA_MAT.ORDEM_COMPRA WHERE NUMERO_ORDEM = '2024/9'");
    u.Click("b_AlteraOrdemCompra");
    NadaAberto();
    // The click also refreshes the list, which drops the vanished order.
    EXPECT_EQ(Listadas(), Lines{"2024/15"});
  });
  EXPECT_EQ(Gravadas(505), Lines{"2024/15"});
  EXPECT_TRUE(Caixas().empty()) << ::testing::PrintToString(Caixas());
}
