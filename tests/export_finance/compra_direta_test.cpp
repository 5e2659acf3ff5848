/*
 * Exercises the purchase order list opened for an export order, together with its record window:
 * listing, inserting, changing, deleting, printing and the life of the shared second connection.
 * Tests usually build the list with Lista, register what the scripted user will do in the next
 * window, and then call the button handler, which runs those steps. Libera frees the list and
 * checks that the shared connection holder went with it, after which the stored rows are read
 * directly from the database. Windows and boxes must be scripted before the click that raises
 * them, and steps left unused fail the test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "export_finance/compra_direta/U_OrdemCompraDireta.h"
#include "export_finance/compra_direta/U_OrdemCompraDiretaDetalhe.h"
#include "framework/U_DataModule_Library.h"
#include "framework/U_Erro.h"
#include "framework/U_GlobaisBiblioteca.h"
#include "framework/U_Global_Library.h"
#include "platform/core/datetime.h"
#include "platform/ui/script.h"
#include "suite/database/suite_db.h"

namespace {

using Lines = std::vector<std::string>;

// Export order 500 has the purchase orders 2024/15 and 2024/9; order 600 has one of its own.
const char* const kBanco = R"(
INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CODIGO_INDICE) VALUES (1, 'Frigorífico Korva', 1);
INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CODIGO_INDICE) VALUES (2, 'Filial Sul', 99);
INSERT INTO KORVA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (1, 'Dólar', 'US$');
INSERT INTO KORVA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (2, 'Euro', '€');
INSERT INTO KORVA_MAT.CATEGORIA_COMPRA_DIRETA (ID_CATEGORIA_COMPRA_DIRETA, CODIGO, DESCRICAO) VALUES (2, 'EXP', 'Exportação');
INSERT INTO KORVA_MAT.LOCAL_ENTREGA (SEQUENCIAL_LOCAL_ENTREGA, DESCRICAO_LOCAL, LOCAL_DEFAULT) VALUES (6, 'Fábrica', 0);
INSERT INTO KORVA_MAT.LOCAL_ENTREGA (SEQUENCIAL_LOCAL_ENTREGA, DESCRICAO_LOCAL, LOCAL_DEFAULT) VALUES (7, 'Porto', 1);
INSERT INTO KORVA_MAT.ORDEM_COMPRA (SEQUENCIAL_ORDEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, NUMERO_ORDEM,
  CODIGO_EMPRESA, DIRETA, WORKFLOW, ENVIADA, ORIGEM, ID_ORDEM_VENDA, ID_CATEGORIA_COMPRA_DIRETA, DATA_EMISSAO, CODIGO_INDICE)
  VALUES (15, 2024, 15, '2024/15', 1, 1, 0, 0, 'O', 500, 2, TO_DATE('01/03/2024', 'DD/MM/YYYY'), 1);
INSERT INTO KORVA_MAT.ORDEM_COMPRA (SEQUENCIAL_ORDEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, NUMERO_ORDEM,
  CODIGO_EMPRESA, DIRETA, WORKFLOW, ENVIADA, ORIGEM, ID_ORDEM_VENDA, ID_CATEGORIA_COMPRA_DIRETA, DATA_EMISSAO, CODIGO_INDICE,
  PREVISAO_ENTREGA)
  VALUES (9, 2024, 9, '2024/9', 2, 1, 0, 0, 'O', 500, 2, TO_DATE('01/02/2023', 'DD/MM/YYYY'), 1, TO_DATE('01/03/2023', 'DD/MM/YYYY'));
INSERT INTO KORVA_MAT.ORDEM_COMPRA (SEQUENCIAL_ORDEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, NUMERO_ORDEM,
  CODIGO_EMPRESA, DIRETA, WORKFLOW, ENVIADA, ORIGEM, ID_ORDEM_VENDA, ID_CATEGORIA_COMPRA_DIRETA, DATA_EMISSAO, CODIGO_INDICE)
  VALUES (20, 2024, 20, '2024/20', 1, 1, 0, 0, 'O', 600, 2, TO_DATE('01/03/2024', 'DD/MM/YYYY'), 1);
INSERT INTO KORVA_MAT.ITEM_COMPRA (ID_ITEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA) VALUES (1, 2024, 15);
)";

// A new order is saved only with a delivery forecast.
void Previsao() {
  // Works on the record window's global, so it can be called only while that window exists. 20/06
  // is ten days after the test clock, which satisfies the rule that the forecast may not precede
  // the emission.
  F_OrdemCompraDiretaDetalhe->MainTable->FieldByName("PREVISAO_ENTREGA")
      ->SetAsDateTime(EncodeDate(2024, 6, 20));
}

// Unlike a fixture that opens the window in SetUp, this one leaves it to each test, because the
// export order, the company and the number of windows differ.
class CompraDireta : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KORVA_ROLE_PASSWORD", "papel-secreto", 1);
    ScriptedUser().Reset();
    db = std::make_unique<suite::db::TempDatabase>(kBanco);
    // New orders take their emission date and year from this clock, so the expected 2024 numbers
    // and the date checks rest on it.
    db->GetEngine().SetClock([] { return EncodeDate(2024, 6, 10) + EncodeTime(10, 30, 0, 0); });
    CreateLibraryApplication();
    scope = std::make_unique<TApplicationScope>(LibraryApplication);
    LibraryApplication->CreateForm(F_Erro);
    LibraryApplication->CreateForm(DataModule_Library);
    DataModule_Library->Database1->SetHandle(&db->Sess());
    LibraryApplication->OnException = [](TObject* Sender, Exception& E) { F_Erro->Translate(Sender, E); };
  }
  // The list is freed here only if a test ended before Libera, which leaves the global null. The
  // database goes after everything that uses its session.
  void TearDown() override {
    if (F_OrdemCompraDireta != nullptr) F_OrdemCompraDireta->Free();
    FechaGlobalLibrary();
    FreeLibraryApplication();
    F_Erro = nullptr;
    DataModule_Library = nullptr;
    scope.reset();
    db.reset();
    unsetenv("KORVA_ROLE_PASSWORD");
    EXPECT_TRUE(ScriptedUser().Unused().empty()) << ::testing::PrintToString(ScriptedUser().Unused());
  }

  // As the export order window builds it: origin "O" for an export order, shown without
  // being displayed.
  TF_OrdemCompraDireta* Lista(double ordemVenda = 500, int empresa = 1) {
    auto* f = CreateForm<TF_OrdemCompraDireta>(LibraryApplication, db->Path(), "KORVA", "senha", "1");
    // Libera and TearDown free the window through this global, so it has to point to the list just
    // made.
    F_OrdemCompraDireta = f;
    f->OrigemOrdemCompra = "O";
    f->IdOrdemVenda = ordemVenda;
    f->vCodEmpresa = empresa;
    // Runs the show handler directly. The origin, export order and company are set first so that
    // the handler already finds them.
    f->FormShow(f);
    return f;
  }
  // Freeing the list must clear its own global and also remove the connection holder it opened.
  // Pointers to the form or to its tables are dead after this call.
  void Libera() {
    F_OrdemCompraDireta->Free();
    EXPECT_EQ(F_OrdemCompraDireta, nullptr);
    EXPECT_EQ(Global_Library, nullptr);
  }
  static Lines Documentos(TDataSet* q) {
    Lines out;
    for (q->First(); !q->Eof(); q->Next()) out.push_back(q->FieldByName("NUMERO_ORDEM")->AsString());
    // Leaves the cursor on the first order instead of the one that was current, so a test that
    // needs another row must locate it afterwards.
    q->First();
    return out;
  }
  std::string Valor(const std::string& query) { return db->FirstValue(query); }
  // Reads through a session of its own, so the result comes from the stored rows and not from the
  // window's dataset.
  Lines Ordens(int ordemVenda) {
    auto s = db->Open();
    auto st = s->Prepare(
        "SELECT NUMERO_ORDEM FROM KORVA_MAT.ORDEM_COMPRA WHERE ID_ORDEM_VENDA = :1 ORDER BY "
        "ANO_ORDEM_COMPRA DESC, NUMERO_ORDEM_COMPRA DESC");
    // Bind counts from zero, so index 0 fills the placeholder :1.
    st->Bind(0, ordemVenda);
    st->Execute();
    Lines out;
    while (st->Fetch()) out.push_back(st->Value(0).AsString());
    return out;
  }
  Lines Caixas() const {
    Lines out;
    for (const TTranscriptEntry& e : ScriptedUser().Transcript())
      if (e.Kind == "MessageDlg") out.push_back(e.Text);
    return out;
  }

  std::unique_ptr<suite::db::TempDatabase> db;
  std::unique_ptr<TApplicationScope> scope;
};

TEST_F(CompraDireta, ListsTheExportOrdersPurchaseOrdersNewestFirstInAnyCompanyAndPeriod) {
  TF_OrdemCompraDireta* f = Lista();
  // Both orders fall outside the default period, and 2024/9 also belongs to company 2, yet they
  // are listed because they share export order 500. 2024/20 belongs to 600 and is left out.
  EXPECT_EQ(Documentos(f->MainTable), (Lines{"2024/15", "2024/9"}));
  EXPECT_EQ(f->MainTable->FieldByName("DESCRICAO_MOEDA_CIFRA")->AsString(), "(US$) Dólar");
  EXPECT_EQ(f->MainTable->FieldByName("SITUACAO_COMPRA")->AsString(), "Pendente");
  EXPECT_EQ(f->MainTable->FieldByName("ORIGEM_DESCRICAO")->AsString(), "Ordem Venda");
  EXPECT_EQ(f->MainTable->FieldByName("VALOR_TOTAL")->DisplayFormat(), "###,###,##0.00");
  EXPECT_EQ(f->qryEmpresa->FieldByName("CODIGO_EMPRESA")->AsInteger(), 1);
  EXPECT_EQ(f->edtDateFinal->Date(), EncodeDate(2024, 6, 10));
  // The period starts thirty days before the clock's date: 10/06 less 30 days is 11/05.
  EXPECT_EQ(f->edtDateInicial->Date(), EncodeDate(2024, 5, 11));
  // The arguments are number, then year. Only 2024/15 was given an item.
  EXPECT_TRUE(f->possuiItens(15, 2024));
  EXPECT_FALSE(f->possuiItens(9, 2024));
  // True because this window was built with connection arguments and opened the holder itself.
  EXPECT_TRUE(f->DestroiGlobalLibrary());
  EXPECT_EQ(F_OrdemCompraDiretaDetalhe->Caption(), "Detalhes Compra Direta");
  Libera();
}

TEST_F(CompraDireta, ANewOrderCarriesItsDefaultsAndIsWrittenOnTheSecondConnection) {
  struct Caso {
    bool categoria2;
  };
  // Both rounds share one database, so the order saved in the first is still there in the second
  // and moves its number on.
  for (const Caso& c : {Caso{true}, Caso{false}}) {
    SCOPED_TRACE(c.categoria2 ? "with category 2" : "without category 2");
    if (!c.categoria2)
      db->Run("DELETE FROM KORVA_MAT.CATEGORIA_COMPRA_DIRETA WHERE ID_CATEGORIA_COMPRA_DIRETA = 2");
    TF_OrdemCompraDireta* f = Lista();
    TFDQuery* q = f->MainTable;
    // Filled inside the record window and compared after it closes, when the inserted row may
    // already be saved or discarded.
    Lines vistos;
    // Scripted only for the round that raises it; in the other round it would remain unused and
    // fail TearDown.
    if (!c.categoria2)
      ScriptedUser().Answer(
          "ATENÇÃO! É obrigatório informar a Categoria da Compra Direta. Por favor verifique.", mrOk);
    ScriptedUser().OnShowModal("F_OrdemCompraDiretaDetalhe", [&](TUser& u) {
      for (const char* campo : {"SELECIONADO",
                                "SEQUENCIAL_ORDEM_COMPRA",
                                "NUMERO_ORDEM_COMPRA",
                                "ANO_ORDEM_COMPRA",
                                "NUMERO_ORDEM",
                                "DIRETA",
                                "WORKFLOW",
                                "ENVIADA",
                                "TIPO_ACRESCIMO",
                                "TIPO_DESCONTO",
                                "TIPO_FRETE",
                                "CODIGO_INDICE",
                                "SITUACAO_COMPRA",
                                "USUARIO_CRIACAO",
                                "CODIGO_EMPRESA",
                                "DESCRICAO_EMPRESA",
                                "IPI",
                                "FRETE",
                                "ORIGEM",
                                "ID_ORDEM_VENDA",
                                "ORIGEM_DESCRICAO",
                                "ID_CATEGORIA_COMPRA_DIRETA",
                                "CODIGO_CATEGORIA",
                                "SEQUENCIAL_LOCAL_ENTREGA",
                                "LOCAL_ENTREGA",
                                "REDESPACHO",
                                "DESCRICAO_MOEDA_CIFRA"})
        vistos.push_back(std::string(campo) + "=" + q->FieldByName(campo)->AsString());
      EXPECT_EQ(q->FieldByName("DATA_EMISSAO")->AsDateTime(), EncodeDate(2024, 6, 10));
      EXPECT_EQ(u.Value("edtDescricaoMoeda"), "(US$) Dólar");
      q->FieldByName("PREVISAO_ENTREGA")->SetAsDateTime(EncodeDate(2024, 6, 20));  // saving needs it
      u.Click("B_Grava");
      // With a category the save succeeds and nothing is left to do in the window. The rest covers
      // the refused save, where leaving asks about the changes and No discards them.
      if (c.categoria2) return;
      EXPECT_TRUE(u.Form()->Showing());  // the check refused: still being inserted
      EXPECT_EQ(q->State(), dsInsert);
      ScriptedUser().Answer("Dados alterados. Deseja gravar o registro?", mrNo);
      u.Click("B_Sair");
    });
    f->B_NovoClick(f);
    // The first round gets 1 although 9, 15 and 20 exist, so numbering does not continue from the
    // highest. The second gets 2 because 2024/1 has been saved by then.
    const std::string n = c.categoria2 ? "1" : "2";
    const std::string categoria = c.categoria2 ? "2" : "";
    // The currency comes from index 1 of company 1, the delivery place is 7 because it is flagged
    // as default, and the origin and export order are the ones set by Lista.
    EXPECT_EQ(vistos, (Lines{"SELECIONADO=0",
                             "SEQUENCIAL_ORDEM_COMPRA=" + n,
                             "NUMERO_ORDEM_COMPRA=" + n,
                             "ANO_ORDEM_COMPRA=2024",
                             "NUMERO_ORDEM=2024/" + n,
                             "DIRETA=1",
                             "WORKFLOW=0",
                             "ENVIADA=0",
                             "TIPO_ACRESCIMO=P",
                             "TIPO_DESCONTO=P",
                             "TIPO_FRETE=C",
                             "CODIGO_INDICE=1",
                             "SITUACAO_COMPRA=Pendente",
                             "USUARIO_CRIACAO=KORVA",
                             "CODIGO_EMPRESA=1",
                             "DESCRICAO_EMPRESA=1 - Frigorífico Korva",
                             "IPI=0",
                             "FRETE=0",
                             "ORIGEM=O",
                             "ID_ORDEM_VENDA=500",
                             "ORIGEM_DESCRICAO=Ordem Venda",
                             "ID_CATEGORIA_COMPRA_DIRETA=" + categoria,
                             "CODIGO_CATEGORIA=" + std::string(c.categoria2 ? "EXP" : ""),
                             "SEQUENCIAL_LOCAL_ENTREGA=7",
                             "LOCAL_ENTREGA=Porto",
                             "REDESPACHO=0",
                             "DESCRICAO_MOEDA_CIFRA=(US$) Dólar"}));
    Libera();
    if (c.categoria2) {
      EXPECT_EQ(Ordens(500), (Lines{"2024/15", "2024/9", "2024/1"}));
      EXPECT_EQ(
          Valor("SELECT ANO_ORDEM_COMPRA || ' ' || NUMERO_ORDEM_COMPRA || ' ' || SEQUENCIAL_ORDEM_COMPRA || "
                "' ' "
                "|| ORIGEM || ' ' || ID_CATEGORIA_COMPRA_DIRETA || ' ' || SEQUENCIAL_LOCAL_ENTREGA || ' ' || "
                "USUARIO_CRIACAO || ' ' || IPI FROM KORVA_MAT.ORDEM_COMPRA WHERE NUMERO_ORDEM = '2024/1'"),
          "2024 1 1 O 2 7 KORVA 0");
    } else {
      EXPECT_EQ(Ordens(500), (Lines{"2024/15", "2024/9", "2024/1"}));  // nothing more
    }
  }
}

TEST_F(CompraDireta, SavingRenumbersPastTakenNumbersAndChecksTheDates) {
  // DIRETA is 0 here: numbers used by orders that are not direct purchases count as taken too.
  db->Run(
      "INSERT INTO KORVA_MAT.ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, DIRETA) VALUES (2024, 2, "
      "0)");
  db->Run(
      "INSERT INTO KORVA_MAT.ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, DIRETA) VALUES (2024, 3, "
      "0)");
  TF_OrdemCompraDireta* f = Lista();
  TFDQuery* q = f->MainTable;
  ScriptedUser().Answer("ATENÇÃO! Data de Previsão de Entrega precisa ser maior ou igual a Data de Emissão.",
                        mrOk);
  ScriptedUser().OnShowModal("F_OrdemCompraDiretaDetalhe", [&](TUser& u) {
    // Number 1 is free now; 2 and 3 will be taken by the time the order is saved.
    EXPECT_EQ(q->FieldByName("NUMERO_ORDEM_COMPRA")->AsInteger(), 1);
    // Takes the number the open window already shows, so saving has to look again and pass 1, 2
    // and 3 to reach 4.
    db->Run(
        "INSERT INTO KORVA_MAT.ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, DIRETA) VALUES (2024, 1, "
        "0)");
    // One day before the emission of 10/06, so the save is refused and the row is still being
    // inserted. The second attempt, with 20/06, goes through.
    q->FieldByName("PREVISAO_ENTREGA")->SetAsDateTime(EncodeDate(2024, 6, 9));
    u.Click("B_Grava");
    EXPECT_EQ(q->State(), dsInsert);
    q->FieldByName("PREVISAO_ENTREGA")->SetAsDateTime(EncodeDate(2024, 6, 20));
    u.Click("B_Grava");
  });
  f->B_NovoClick(f);
  Libera();
  // The limit below 9 leaves out 2024/9 and 2024/15, so only the new order matches. Its sequential
  // follows the new number, and PRAZO_ENTREGA is 9 for an emission on 10/06 and a forecast on
  // 20/06.
  EXPECT_EQ(Valor("SELECT NUMERO_ORDEM || ' ' || SEQUENCIAL_ORDEM_COMPRA || ' ' || PRAZO_ENTREGA FROM "
                  "KORVA_MAT.ORDEM_COMPRA WHERE ID_ORDEM_VENDA = 500 AND NUMERO_ORDEM_COMPRA < 9"),
            "2024/4 4 9");
}

// The existence check and the insert are two statements: a pair another user takes in
// between is refused by the key. The failed save leaves the row in editing, still to be
// inserted, and its retry renumbers past the pair.
TEST_F(CompraDireta, ASaveRefusedForAPairTakenMeanwhileIsRenumberedOnItsRetry) {
  TF_OrdemCompraDireta* f = Lista();
  TFDQuery* q = f->MainTable;
  // The window's own handler is kept and called from the replacement, because it does the checks
  // and the numbering.
  const TDataSetNotifyEvent checa = q->BeforePost;
  bool tomado = false;
  q->BeforePost = [&](TDataSet* d) {
    // The order matters: the check first finds 2024/1 free, and only then is the pair taken, so
    // the collision happens at the insert itself.
    checa(d);
    // On the retry the pair is already there; inserting it again would make the test's own
    // statement fail.
    if (tomado) return;
    tomado = true;
    db->Run(
        "INSERT INTO KORVA_MAT.ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, DIRETA, CODIGO_EMPRESA) "
        "VALUES (2024, 1, 0, 1)");
  };
  std::string erro;
  ScriptedUser().OnShowModal("TF_Erro", [&](TUser& e) {
    erro = F_Erro->MensagemTecnica();
    e.Click("SpeedButton1");
  });
  ScriptedUser().OnShowModal("F_OrdemCompraDiretaDetalhe", [&](TUser& u) {
    Previsao();
    u.Click("B_Grava");
    EXPECT_TRUE(u.Form()->Showing());
    // The row is in edit state but its update status is still inserted, so the next save must
    // issue an insert, not an update.
    EXPECT_EQ(q->State(), dsEdit);
    EXPECT_EQ(q->UpdateStatus(), usInserted);
    EXPECT_EQ(q->FieldByName("NUMERO_ORDEM")->AsString(), "2024/1");
    EXPECT_FALSE(Global_Library->DBXConnection->InTransaction());
    u.Click("B_Grava");
  });
  f->B_NovoClick(f);
  // ORA-00001 is Oracle's unique constraint error, which shows that the key refused the row and
  // not the earlier check.
  EXPECT_NE(erro.find("ORA-00001"), std::string::npos) << erro;
  Libera();
  EXPECT_EQ(Ordens(500), (Lines{"2024/15", "2024/9", "2024/2"}));
  EXPECT_EQ(Valor("SELECT SEQUENCIAL_ORDEM_COMPRA || ' ' || ORIGEM FROM KORVA_MAT.ORDEM_COMPRA WHERE "
                  "NUMERO_ORDEM = '2024/2'"),
            "2 O");
}

// The print button previews the grid printer's current link, not modally and maximized;
// the window's layout attaches no link, so nothing shows.
TEST_F(CompraDireta, ThePrintButtonPreviewsTheGridPrintersCurrentLink) {
  TF_OrdemCompraDireta* f = Lista();
  ASSERT_TRUE(f->btnImprime->Enabled());
  EXPECT_EQ(f->PrintGrid->LinkCount(), 0);
  // Comparing the transcript's length before and after the click shows that no window or box came
  // up.
  const size_t antes = ScriptedUser().Transcript().size();
  f->btnImprime->Click();
  EXPECT_EQ(ScriptedUser().Transcript().size(), antes);  // no window, no box

  // Records how the preview is requested instead of opening one, so the mode and window state can
  // be compared as text.
  struct TLinkGravado : TBasedxReportLink {
    using TBasedxReportLink::TBasedxReportLink;
    void ShowPreview(bool Modal, TWindowState WindowState) override {
      vistos.push_back(std::string(Modal ? "modal" : "modeless") +
                       (WindowState == wsMaximized ? " maximized" : ""));
    }
    Lines vistos;
  };
  // The list is given as the link's owner, so the test does not delete it. Its record has to be
  // read before Libera frees the list.
  auto* link = new TLinkGravado(f);
  link->SetComponentPrinter(f->PrintGrid);
  f->btnImprime->Click();
  EXPECT_EQ(link->vistos, Lines{"modeless maximized"});
  Libera();
}

TEST_F(CompraDireta, ChangeAndDeleteActOnTheSelectedOrder) {
  TF_OrdemCompraDireta* f = Lista();
  // Change and delete act on the current record, and the list opens on 2024/15, so the cursor is
  // moved first. 2024/9 also has no items that would stand in the way of deleting it.
  ASSERT_TRUE(f->MainTable->Locate("NUMERO_ORDEM", Variant("2024/9")));
  ScriptedUser().OnShowModal("F_OrdemCompraDiretaDetalhe", [](TUser& u) {
    u.Type("edtMoeda", "2");
    u.Click("B_Grava");
  });
  f->B_AlteraClick(f);
  Libera();
  EXPECT_EQ(Valor("SELECT CODIGO_INDICE FROM KORVA_MAT.ORDEM_COMPRA WHERE NUMERO_ORDEM = '2024/9'"), "2");
  // The neighbouring order keeps currency 1, so the change reached only the selected row.
  EXPECT_EQ(Valor("SELECT CODIGO_INDICE FROM KORVA_MAT.ORDEM_COMPRA WHERE NUMERO_ORDEM = '2024/15'"), "1");

  f = Lista();
  ASSERT_TRUE(f->MainTable->Locate("NUMERO_ORDEM", Variant("2024/9")));
  ScriptedUser().Answer("Deseja excluir registro?", mrYes);
  f->B_ExcluiClick(f);
  Libera();
  EXPECT_EQ(Ordens(500), Lines{"2024/15"});
  EXPECT_EQ(Ordens(600), Lines{"2024/20"});
  // The transcript runs from SetUp, so this also shows that the earlier change raised no box.
  EXPECT_EQ(Caixas(), Lines{"Deseja excluir registro?"});
}

TEST_F(CompraDireta, OnlyPermittedCompaniesAreListedAndTheFirstStandsInForOthers) {
  db->Run(
      "INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CODIGO_INDICE) VALUES (3, 'Abatedouro', "
      "2)");
  // One row in this table is enough to limit the user to company 3. The other tests add none, and
  // there companies 1 and 2 can be used.
  db->Run("INSERT INTO KORVA.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('KORVA', 3)");
  // Neither the connection's company 1 nor the export order's is permitted: the first by name.
  TF_OrdemCompraDireta* f = Lista(500, 1);
  EXPECT_EQ(f->qryEmpresa->RecordCount(), 1);
  EXPECT_EQ(f->qryEmpresa->FieldByName("CODIGO_EMPRESA")->AsInteger(), 3);
  EXPECT_EQ(Documentos(f->MainTable), (Lines{"2024/15", "2024/9"}));  // any company
  ScriptedUser().OnShowModal("F_OrdemCompraDiretaDetalhe", [](TUser& u) {
    EXPECT_EQ(u.Value("edtDescricaoMoeda"), "(€) Euro");
    Previsao();
    u.Click("B_Grava");
  });
  f->B_NovoClick(f);
  Libera();
  EXPECT_EQ(
      Valor("SELECT CODIGO_EMPRESA || ' ' || CODIGO_INDICE FROM KORVA_MAT.ORDEM_COMPRA WHERE NUMERO_ORDEM = "
            "'2024/1'"),
      "3 2");
}

TEST_F(CompraDireta, ACompanyCurrencyMissingFromTheIndexRefusesTheInsert) {
  TF_OrdemCompraDireta* f = Lista(500, 2);
  // Company 2 points to currency index 99, which has no row in INDICE.
  ASSERT_EQ(f->qryEmpresa->FieldByName("CODIGO_EMPRESA")->AsInteger(), 2);
  ScriptedUser().Answer("ATENÇÃO! Moeda não localizada. Por favor verifique.", mrOk);
  EXPECT_THROW(f->B_NovoClick(f), EAbort);  // the record window is not shown
  // The refused insert is undone before the exception leaves, so the list is back to browsing.
  EXPECT_EQ(f->MainTable->State(), dsBrowse);
  EXPECT_EQ(Caixas(), Lines{"ATENÇÃO! Moeda não localizada. Por favor verifique."});
  Libera();
  EXPECT_EQ(Ordens(500), (Lines{"2024/15", "2024/9"}));
}

TEST_F(CompraDireta, EveryActionOpensAndClosesItsOwnSecondConnection) {
  struct Acao {
    const char* nome;
    std::function<void(TF_OrdemCompraDireta*)> faz;
  };
  // The actions run in turn on one database, each with a new list, so later ones see what earlier
  // ones stored.
  for (const Acao& a :
       {Acao{"novo",
             [](TF_OrdemCompraDireta* f) {
               ScriptedUser().OnShowModal("F_OrdemCompraDiretaDetalhe", [](TUser& u) {
                 Previsao();
                 u.Click("B_Grava");
               });
               f->B_NovoClick(f);
             }},
        Acao{"altera",
             [](TF_OrdemCompraDireta* f) {
               ScriptedUser().OnShowModal("F_OrdemCompraDiretaDetalhe", [](TUser& u) { u.Click("B_Sair"); });
               f->B_AlteraClick(f);
             }},
        Acao{"falha",
             [](TF_OrdemCompraDireta* f) {
               // The record window's own failure: an error escapes the operation.
               ScriptedUser().OnShowModal("F_OrdemCompraDiretaDetalhe",
                                          [](TUser&) { throw EDatabaseError("ORA-03113: end-of-file"); });
               // Only the escape of the error matters here; Libera then checks that the connection
               // holder still goes away after a failure.
               EXPECT_ANY_THROW(f->B_AlteraClick(f));
             }},
        Acao{"exclui", [this](TF_OrdemCompraDireta* f) {
               // an order without items: the database keeps an order's items
               db->Run("DELETE FROM KORVA_MAT.ITEM_COMPRA WHERE ANO_ORDEM_COMPRA = 2024 AND NUMERO_ORDEM_COMPRA = 15");
               ScriptedUser().Answer("Deseja excluir registro?", mrYes);
               // Read before the click, because the current record is no longer this order once it
               // is deleted. The list stands on 2024/15, whose item was removed above.
               const std::string ordem = f->MainTable->FieldByName("NUMERO_ORDEM")->AsString();
               f->B_ExcluiClick(f);
               EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_MAT.ORDEM_COMPRA WHERE NUMERO_ORDEM = '" + ordem + "'"), "0");
             }}}) {
    SCOPED_TRACE(a.nome);
    TF_OrdemCompraDireta* f = Lista();
    TFDConnection* c = Global_Library->DBXConnection;
    EXPECT_TRUE(c->Connected());
    a.faz(f);
    Libera();
  }
}

TEST_F(CompraDireta, DestroyingAWindowNeverTouchesAConnectionAlreadyGone) {
  TF_OrdemCompraDireta* a = Lista();
  TGlobal_Library* holder = Global_Library;
  // Has no owner and is freed by hand below. It finds a holder already open and therefore does not
  // become responsible for closing it.
  auto* b = CreateForm<TF_OrdemCompraDireta>(nullptr, db->Path(), "KORVA", "senha", "1");
  EXPECT_EQ(Global_Library, holder);  // the holder that exists is used unchanged
  a->Free();
  EXPECT_EQ(Global_Library, nullptr);
  EXPECT_EQ(F_OrdemCompraDireta, nullptr);
  // The holder went with the first window, so the second must have lost its connection instead of
  // keeping a pointer to a freed one.
  EXPECT_EQ(b->MainTable->Connection(), nullptr);
  b->Free();
  EXPECT_EQ(Global_Library, nullptr);

  // The plain constructor works on the holder there is and leaves it open.
  AbreGlobalLibrary(nullptr, db->Path(), "KORVA", "senha", "1");
  auto* c = CreateForm<TF_OrdemCompraDireta>(LibraryApplication);
  // The holder was opened outside the window, so the window does not close it; TearDown does.
  EXPECT_FALSE(c->DestroiGlobalLibrary());
  EXPECT_EQ(c->MainTable->Connection(), Global_Library->DBXConnection);
  c->Free();
  ASSERT_NE(Global_Library, nullptr);
  EXPECT_TRUE(Global_Library->DBXConnection->Connected());
}

}  // namespace
