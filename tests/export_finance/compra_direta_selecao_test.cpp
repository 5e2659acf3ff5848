/*
 * Drives the purchase order list as a user would, checking which orders can be ticked and which
 * ones the send step loads. Each test gets a temporary database of eight orders and a fixed clock,
 * then acts through the scripted user while the list is shown modally. Refused ticks arrive
 * through the error window and are collected in erros, while refusals of the send button are read
 * as message boxes from the transcript. Row numbers in the scripts are zero-based positions in the
 * list, so they depend on the orders inserted by Banco.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "export_finance/compra_direta/U_OrdemCompraDireta.h"
#include "framework/U_DataModule_Library.h"
#include "framework/U_Erro.h"
#include "framework/U_GlobaisBiblioteca.h"
#include "framework/U_Global_Library.h"
#include "platform/core/datetime.h"
#include "platform/ui/script.h"
#include "suite/database/suite_db.h"

namespace {

using Lines = std::vector<std::string>;

// Orders of company 1 emitted in the list's period, newest first as the list shows them:
// 2024/37 approved without items, 2024/36 approved without forecast, 2024/35 released to
// the workflow, 2024/34 rejected, 2024/33 pending, 2024/32 late, 2024/31 awaiting receipt,
// 2023/31 awaiting receipt (same number as 2024/31, another year).
std::string Banco() {
  std::string sql = R"(
INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CODIGO_INDICE) VALUES (1, 'Frigorífico Korva', 1);
INSERT INTO KORVA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (1, 'Dólar', 'US$');
INSERT INTO KORVA_MAT.CATEGORIA_COMPRA_DIRETA (ID_CATEGORIA_COMPRA_DIRETA, CODIGO, DESCRICAO) VALUES (2, 'EXP', 'Exportação');
)";
  // aprovado and previsao hold SQL text, not plain values: 'S' carries its own quotes and NULL
  // goes in bare. aprovado is pasted as it stands, while previsao is wrapped in TO_DATE unless it
  // is NULL.
  struct Ordem {
    int ano, numero;
    const char* aprovado;
    int workflow, enviada;
    const char* previsao;
    bool itens;
  };
  // The index in this array is the row the tests pick: 2024/37 is row 0, 2024/31 is row 6 and
  // 2023/31 is row 7. Adding or moving an order shifts the rows used below.
  const Ordem ordens[] = {
      {2024, 37, "'S'", 0, 1, "'20/06/2024'", false}, {2024, 36, "'S'", 0, 1, "NULL", true},
      {2024, 35, "NULL", 1, 0, "'20/06/2024'", true}, {2024, 34, "'N'", 0, 0, "NULL", false},
      {2024, 33, "NULL", 0, 0, "'20/06/2024'", true}, {2024, 32, "'S'", 0, 1, "'01/06/2024'", true},
      {2024, 31, "'S'", 0, 1, "'20/06/2024'", true},  {2023, 31, "'S'", 0, 1, "'20/06/2024'", true},
  };
  // One counter supplies both the order's sequential and its item's id, so 2024/36 gets 2 for
  // both. Item ids have gaps where an order has no items.
  int item = 0;
  for (const Ordem& o : ordens) {
    const std::string ano = std::to_string(o.ano), numero = std::to_string(o.numero);
    sql +=
        "INSERT INTO KORVA_MAT.ORDEM_COMPRA (SEQUENCIAL_ORDEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, "
        "NUMERO_ORDEM, CODIGO_EMPRESA, DIRETA, WORKFLOW, ENVIADA, APROVADO, ORIGEM, "
        "ID_CATEGORIA_COMPRA_DIRETA, "
        "DATA_EMISSAO, CODIGO_INDICE, PREVISAO_ENTREGA) VALUES (" +
        std::to_string(++item) + ", " + ano + ", " + numero + ", '" + ano + "/" + numero + "', 1, 1, " +
        std::to_string(o.workflow) + ", " + std::to_string(o.enviada) + ", " + o.aprovado +
        ", 'C', 2, TO_DATE('20/05/2024', 'DD/MM/YYYY'), 1, " +
        (std::string(o.previsao) == "NULL" ? std::string("NULL")
                                           : "TO_DATE(" + std::string(o.previsao) + ", 'DD/MM/YYYY')") +
        ");\n";
    if (o.itens)
      sql +=
          "INSERT INTO KORVA_MAT.ITEM_COMPRA (ID_ITEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA) VALUES "
          "(" +
          std::to_string(item) + ", " + ano + ", " + numero + ");\n";
  }
  return sql;
}

// Left open at the end: the tests append the situation name and the closing words. The three texts
// after it are complete.
const std::string kSituacao =
    "OPERAÇÃO NÃO PERMITIDA! Não é permitido selecionar uma Ordem de Compra com a situação ";
const std::string kPrevisao =
    "OPERAÇÃO NÃO PERMITIDA! É obrigatório preencher a Previsão de Entrega da Ordem de Compra. Por favor "
    "verifique.";
const std::string kItens =
    "OPERAÇÃO NÃO PERMITIDA! É obrigatório informar o(s) Iten(s) da Ordem de Compra. Por favor verifique.";
const std::string kNenhuma =
    "OPERAÇÃO NÃO PERMITIDA! É obrigatório é necessário Selecionar uma Ordem de Compra. Por favor verifique.";

class SelecaoCompraDireta : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KORVA_ROLE_PASSWORD", "papel-secreto", 1);
    ScriptedUser().Reset();
    ScriptedUser().AutoAcceptOk = true;  // the boxes are read from the transcript
    db = std::make_unique<suite::db::TempDatabase>(Banco());
    // The date decides which forecasts are late: 01/06 of 2024/32 lies before 10/06, while 20/06
    // of the other orders lies after it.
    db->GetEngine().SetClock([] { return EncodeDate(2024, 6, 10) + EncodeTime(10, 30, 0, 0); });
    CreateLibraryApplication();
    scope = std::make_unique<TApplicationScope>(LibraryApplication);
    LibraryApplication->CreateForm(F_Erro);
    LibraryApplication->CreateForm(DataModule_Library);
    // The data module receives a pointer to the session held by db, so db must outlive it;
    // TearDown resets db after the forms and the application are gone.
    DataModule_Library->Database1->SetHandle(&db->Sess());
    LibraryApplication->OnException = [](TObject* Sender, Exception& E) { F_Erro->Translate(Sender, E); };
    // The grid's refusals reach the error window: its text is kept and the window closed.
    ScriptedUser().OnEveryShowModal("TF_Erro", [this](TUser& e) {
      erros.push_back(F_Erro->MensagemTecnica());
      e.Click("SpeedButton1");
    });
    // As the host's parameters build it, in origin "C".
    lista = CreateForm<TF_OrdemCompraDireta>(LibraryApplication, db->Path(), "KORVA", "senha", "1");
    F_OrdemCompraDireta = lista;
  }
  // Releases in dependency order: the list first, then the shared library connection, the
  // application and its scope, and the database last. The two form globals are cleared so that the
  // next test does not start with pointers from this application.
  void TearDown() override {
    if (F_OrdemCompraDireta != nullptr) F_OrdemCompraDireta->Free();
    FechaGlobalLibrary();
    FreeLibraryApplication();
    F_Erro = nullptr;
    DataModule_Library = nullptr;
    scope.reset();
    db.reset();
    unsetenv("KORVA_ROLE_PASSWORD");
    // A scripted window or answer that was never used fails the test, so a step that silently did
    // not happen is noticed.
    EXPECT_TRUE(ScriptedUser().Unused().empty()) << ::testing::PrintToString(ScriptedUser().Unused());
  }

  // Shows the list modally; the script acts in it and closes it.
  void Mostra(const std::function<void(TUser&)>& script) {
    // The step must be registered before ShowModal, which runs it. Capturing script by reference
    // works because the modal show ends before Mostra returns.
    ScriptedUser().OnShowModal("F_OrdemCompraDireta", [&](TUser& u) {
      script(u);
      u.Do([&] { lista->SetModalResult(mrCancel); });
    });
    lista->ShowModal();
  }
  // The ticked orders, as "year/number", in the list's order.
  Lines Marcadas() const {
    Lines out;
    TFDQuery* q = lista->MainTable;
    // The walk moves the cursor, so the record is remembered and put back; the tests check the
    // current order after calling this.
    const int rec = q->RecNo();
    for (q->First(); !q->Eof(); q->Next())
      if (q->FieldByName("SELECIONADO")->AsInteger() == 1)
        out.push_back(q->FieldByName("NUMERO_ORDEM")->AsString());
    q->SetRecNo(rec);
    return out;
  }
  Lines Caixas() const {
    Lines out;
    for (const TTranscriptEntry& e : ScriptedUser().Transcript())
      if (e.Kind == "MessageDlg") out.push_back(e.Text);
    return out;
  }
  // The scratch list as the second connection sees it.
  Lines Clausula(int chave) const {
    // Needs Global_Library to be alive. The result is sorted by value, so it shows which numbers
    // or years were loaded but not how they pair up.
    TFDQuery q(nullptr);
    q.SetConnection(Global_Library->DBXConnection);
    q.SQL()->Add("SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = :CHAVE ORDER BY NUMERO");
    q.ParamByName("CHAVE")->SetAsInteger(chave);
    q.Open();
    Lines out;
    for (; !q.Eof(); q.Next()) out.push_back(q.FieldByName("NUMERO")->AsString());
    return out;
  }

  std::unique_ptr<suite::db::TempDatabase> db;
  std::unique_ptr<TApplicationScope> scope;
  TF_OrdemCompraDireta* lista = nullptr;
  // Grows with each error window until a test clears it.
  Lines erros;
};

TEST_F(SelecaoCompraDireta, TickingAppliesTheThreeRulesAndReportsTheLastFailingText) {
  struct Caso {
    int linha;
    const char* ordem;
    std::string recusa;  // empty: the tick is accepted
  };
  // 2024/35 has a forecast and items, so only its situation fails. 2024/34 breaks all three rules
  // and still reports just the items text, which shows that a later failure replaces an earlier
  // one.
  const Caso casos[] = {
      {0, "2024/37", kItens},  // approved without items: only the items text
      {1, "2024/36", kPrevisao},
      {2, "2024/35", kSituacao + "Liberado Aprovação. Por favor verifique!"},
      {3, "2024/34", kItens},  // rejected, no forecast and no items: the last text
      {4, "2024/33", kSituacao + "Pendente. Por favor verifique!"},
      {5, "2024/32", ""},
      {6, "2024/31", ""},
  };
  Mostra([&](TUser& u) {
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.ordem);
      erros.clear();
      u.PickRow("cxGridPrincipalDBTV", c.linha, "SELECIONADO");
      EXPECT_EQ(lista->MainTable->FieldByName("NUMERO_ORDEM")->AsString(), c.ordem);
      EXPECT_EQ(erros, c.recusa.empty() ? Lines{} : Lines{c.recusa});
      EXPECT_EQ(lista->MainTable->FieldByName("SELECIONADO")->AsInteger(), c.recusa.empty() ? 1 : 0);
      EXPECT_EQ(lista->MainTable->State(), dsBrowse) << "posted at once";
    }
    // A rejected text names the situation.
    erros.clear();
    db->Run("UPDATE KORVA_MAT.ORDEM_COMPRA SET APROVADO = 'N' WHERE NUMERO_ORDEM_COMPRA = 33");
    // Searching again loads the changed approval and also drops the ticks: rows 5 and 6 were
    // ticked in the loop, yet the pick of row 6 below ticks it afresh and the test ends with
    // nothing ticked.
    u.Click("btnLocaliza");
    u.PickRow("cxGridPrincipalDBTV", 4, "SELECIONADO");
    EXPECT_EQ(erros, Lines{kSituacao + "Reprovado. Por favor verifique!"});
    // Untick is always accepted, also when the order no longer qualifies.
    u.PickRow("cxGridPrincipalDBTV", 6, "SELECIONADO");
    db->Run("DELETE FROM KORVA_MAT.ITEM_COMPRA WHERE ANO_ORDEM_COMPRA = 2024 AND NUMERO_ORDEM_COMPRA = 31");
    erros.clear();
    u.PickRow("cxGridPrincipalDBTV", 6, "SELECIONADO");
    EXPECT_EQ(erros, Lines{});
    EXPECT_EQ(Marcadas(), Lines{});
  });
}

TEST_F(SelecaoCompraDireta, SelectAllAndInvertTouchOnlyQualifyingRowsAndKeepTheRecord) {
  Mostra([&](TUser& u) {
    u.PickRow("cxGridPrincipalDBTV", 2);  // the cursor on 2024/35
    u.Click("b_SelecionarTodos");
    // These three are approved and have both forecast and items. 2024/32 is late, which does not
    // disqualify it.
    EXPECT_EQ(Marcadas(), (Lines{"2024/32", "2024/31", "2023/31"}));
    EXPECT_EQ(lista->MainTable->FieldByName("NUMERO_ORDEM")->AsString(), "2024/35");
    EXPECT_FALSE(lista->MainTable->ControlsDisabled());
    u.PickRow("cxGridPrincipalDBTV", 6, "SELECIONADO");  // 2024/31 unticked by hand
    u.Click("b_InverterSelecao");
    // Before the click 2024/32 and 2023/31 were ticked and 2024/31 was not; each qualifying row
    // flips and the others stay unticked.
    EXPECT_EQ(Marcadas(), (Lines{"2024/31"}));
    u.Click("b_InverterSelecao");
    EXPECT_EQ(Marcadas(), (Lines{"2024/32", "2023/31"}));
    u.PickRow("cxGridPrincipalDBTV", 2);
    u.Click("b_DesmarcarTodos");
    EXPECT_EQ(Marcadas(), Lines{});
    EXPECT_EQ(lista->MainTable->FieldByName("NUMERO_ORDEM")->AsString(), "2024/35");
    // Nothing qualifies: nothing changes.
    db->Run("DELETE FROM KORVA_MAT.ITEM_COMPRA");
    u.Click("b_SelecionarTodos");
    u.Click("b_InverterSelecao");
    EXPECT_EQ(Marcadas(), Lines{});
    // erros is not cleared in this test, so this covers the earlier clicks too: the bulk buttons
    // skip unqualified rows without an error window.
    EXPECT_EQ(erros, Lines{});
  });
}

TEST_F(SelecaoCompraDireta, SelectAllRestoresRepaintingAfterAnError) {
  Mostra([&](TUser& u) {
    u.PickRow("cxGridPrincipalDBTV", 1);
    // Saving a ticked row fails: the forecast no longer follows the emission.
    db->Run("UPDATE KORVA_MAT.ORDEM_COMPRA SET DATA_EMISSAO = TO_DATE('05/06/2024', 'DD/MM/YYYY')");
    u.Click("btnLocaliza");
    u.PickRow("cxGridPrincipalDBTV", 1);
    // Rows 0 to 4 do not qualify, so the first row to be saved is 2024/32, whose forecast 01/06
    // now precedes the emission 05/06. 2024/31 and 2023/31, due 20/06, would pass but are not
    // reached.
    u.Click("b_SelecionarTodos");
    EXPECT_FALSE(lista->MainTable->ControlsDisabled());
    EXPECT_EQ(lista->MainTable->FieldByName("NUMERO_ORDEM")->AsString(), "2024/36");
    EXPECT_EQ(lista->MainTable->State(), dsBrowse);
    EXPECT_EQ(Marcadas(), Lines{}) << "the walk stopped at the refused row";
    EXPECT_EQ(Caixas(), Lines{"ATENÇÃO! Data de Previsão de Entrega precisa ser maior ou igual a Data de "
                              "Emissão. Por favor verifique."});
  });
}

TEST_F(SelecaoCompraDireta, TheSendButtonRefusesWithoutTicksAndForTheOrderUnderTheCursor) {
  struct Caso {
    const char* nome;
    std::vector<int> marcar;  // rows ticked first
    int cursor;
    std::string recusa;
  };
  // Row 5 is 2024/32, which qualifies. The first case therefore fails only for lack of a tick, and
  // the other two only because of the order under the cursor.
  const Caso casos[] = {
      {"nothing ticked", {}, 5, kNenhuma},
      {"cursor on an order without forecast", {5}, 1, kPrevisao},
      {"cursor on an order without items", {5}, 0, kItens},
  };
  Mostra([&](TUser& u) {
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.nome);
      u.Click("b_DesmarcarTodos");
      for (int linha : c.marcar) u.PickRow("cxGridPrincipalDBTV", linha, "SELECIONADO");
      u.PickRow("cxGridPrincipalDBTV", c.cursor);
      ScriptedUser().ClearTranscript();
      u.Click("btnEnviarOrdemCompra");
      EXPECT_EQ(Caixas(), Lines{c.recusa});
      // Key 20 stays empty, so the refusal comes before any number is loaded.
      EXPECT_EQ(Clausula(20), Lines{});
    }
  });
}

TEST_F(SelecaoCompraDireta, SendingLoadsTheTickedPairsFromAScriptFile) {
  // The process id keeps test runs going on at the same time from sharing one script file.
  const std::filesystem::path arquivo =
      std::filesystem::temp_directory_path() / ("selecao_" + std::to_string(::getpid()) + ".txt");
  {
    std::ofstream out(arquivo);
    // Row 4 is 2024/33, whose tick is refused as pending. Select all then ticks 2024/32, 2024/31
    // and 2023/31, and picking row 5 unticks 2024/32. Row 6 is only made current, so that the send
    // check meets an order that qualifies. The step for the send window stands before the click
    // that opens it.
    out << "on F_OrdemCompraDireta\n"
           "  pick cxGridPrincipalDBTV 4 SELECIONADO\n"
           "  click b_SelecionarTodos\n"
           "  pick cxGridPrincipalDBTV 5 SELECIONADO\n"
           "  pick cxGridPrincipalDBTV 6\n"
           "  on F_OrdemCompraDiretaEnviar\n"
           "    close\n"
           "  end\n"
           "  click btnEnviarOrdemCompra\n"
           "  close\n"
           "end\n";
  }
  TScriptRunner runner;
  runner.RunFile(arquivo.string());
  std::filesystem::remove(arquivo);
  lista->ShowModal();
  EXPECT_EQ(erros, Lines{kSituacao + "Pendente. Por favor verifique!"});
  EXPECT_EQ(Marcadas(), (Lines{"2024/31", "2023/31"}));
  // Numbers under key 20 and years under key 21.
  EXPECT_EQ(Clausula(20), (Lines{"31", "31"}));
  EXPECT_EQ(Clausula(21), (Lines{"2023", "2024"}));
  EXPECT_EQ(Caixas(), Lines{});
}

}  // namespace

namespace {

TEST_F(SelecaoCompraDireta, AGroupedGridStillLoadsEveryTickedOrder) {
  Mostra([&](TUser& u) {
    u.Click("b_SelecionarTodos");
    u.PickRow("cxGridPrincipalDBTV", 6);  // 2024/31: forecast and items
    u.Do([&] {
      lista->cxGridPrincipalDBTV->GetColumnByFieldName("SITUACAO_COMPRA")->GroupIndex = 0;
      TcxGridViewData linhas = lista->cxGridPrincipalDBTV->ViewData();
      linhas.Collapse(true);
      // Without this check an empty grid would pass the loop below. With group rows alone on view,
      // the ticked orders cannot be found among the visible rows.
      ASSERT_GT(linhas.RowCount(), 0);
      for (int i = 0; i < linhas.RowCount(); ++i) EXPECT_TRUE(linhas.Rows(i).IsGroup);
    });
    ScriptedUser().OnShowModal("F_OrdemCompraDiretaEnviar", [](TUser& e) { e.Close(mrCancel); });
    u.Click("btnEnviarOrdemCompra");
    // The pairs are 2024/32, 2024/31 and 2023/31; number 31 appears twice because the two years
    // are loaded separately.
    EXPECT_EQ(Clausula(20), (Lines{"31", "31", "32"}));
    EXPECT_EQ(Clausula(21), (Lines{"2023", "2024", "2024"}));
  });
  EXPECT_EQ(Caixas(), Lines{});
}

}  // namespace
