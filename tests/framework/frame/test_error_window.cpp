/*
 * Drives the error window through scripted button clicks: a button's handler throws, the
 * application's exception handler passes the exception to F_Erro, and a scripted user reads and
 * closes the window that appears. Scripts have to be registered before the click, because a modal
 * call returns only after its window has closed. Database texts end in the error window, an abort
 * ends in silence, and a text with CTB_ONLINE leads to the accounting inconsistency table and a
 * window of its own. The last fixture checks MostraFormulario instead, with the local and the
 * database clock both fixed by the test.
 */
#include <gtest/gtest.h>

#include "framework/U_Erro.h"
#include "framework/U_KORVA.h"
#include "framework/U_MostraFormulario.h"
#include "framework/U_ProcessarContabilizacaoInconsistencia.h"
#include "platform/os/clipbrd.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/stdctrls.h"
#include "support/frame_fixture.h"

namespace {

// The library's application with the error window as its exception handler, and a
// window of the library with buttons whose clicks fail in the ways that matter.
class ErrorWindow : public FrameDb {
 protected:
  void SetUp() override {
    FrameDb::SetUp();
    app_ = new TApplication(nullptr);
    app_->CreateForm(F_Erro);
    // The handler captures nothing and reads the global F_Erro when an exception arrives, so the
    // form is created first.
    app_->OnException = [](TObject* s, Exception& e) { F_Erro->Translate(s, e); };
    scope_ = std::make_unique<TApplicationScope>(app_);
    janela_ = CreateForm<TForm>(app_);
    janela_->SetName("F_Janela");
    Botao("B_Erro", [] { throw EDatabaseError("ORA-20001: Pedido já faturado\nORA-06512: at line 3"); });
    Botao("B_Tecnico", [] { throw EDatabaseError("ORA-00001: unique constraint (KORVA.PK_X) violated"); });
    Botao("B_Aborta", [] { Abort(); });
    Botao("B_Contabil", [] { throw Exception("ORA-20999: CTB_ONLINE lote 12 sem conta"); });
  }
  void TearDown() override {
    // The scope was built on app_, so it ends before app_ is deleted. The two globals are cleared
    // so that a later test does not find a window of this one.
    scope_.reset();
    F_Erro = nullptr;
    F_ProcessarContabilizacaoInconsistencia = nullptr;
    delete app_;
    FrameDb::TearDown();
    Clipboard()->Clear();
  }
  void Botao(const std::string& nome, std::function<void()> acao) {
    auto* b = NewControl<TButton>(janela_, janela_, nome);
    b->SetCaption(nome);
    b->OnClick = [acao](TObject*) { acao(); };
  }
  // Clicks a button in the library's window, as the user does.
  void Clica(const std::string& botao) {
    // The script is keyed by the form's name. Close is reached only if the click's exception does
    // not escape Click, so a finished call also shows that the exception was handled on the way.
    ScriptedUser().OnShowModal("F_Janela", [botao](TUser& u) {
      u.Click(botao);
      u.Close(mrCancel);
    });
    janela_->ShowModal();
  }
  // The error window's memo and technical text, read while it is shown; then OK.
  void EsperaErro(std::string& memo) {
    // The lambda keeps a reference to the caller's string, which therefore has to outlive the
    // showing. Nothing is read until a later Clica opens the window.
    ScriptedUser().OnShowModal("F_Erro", [&memo](TUser& u) {
      memo = u.Value("Memo1");
      u.Click("SpeedButton1");
    });
  }
  TApplication* app_ = nullptr;
  std::unique_ptr<TApplicationScope> scope_;
  TForm* janela_ = nullptr;
};

TEST_F(ErrorWindow, ShowsTheDatabaseTextAndKeepsTheTechnicalOne) {
  struct Case {
    const char* botao;
    const char* memo;
    const char* tecnica;
  };
  for (const Case& c :
       {Case{"B_Erro", "Pedido já faturado", "ORA-20001: Pedido já faturado\nORA-06512: at line 3"},
        Case{"B_Tecnico", "Registro já cadastrado. Não é permitido duplicar este registro.",
             "ORA-00001: unique constraint (KORVA.PK_X) violated"}}) {
    std::string memo;
    EsperaErro(memo);
    Clica(c.botao);
    EXPECT_EQ(memo, c.memo) << c.botao;
    EXPECT_EQ(F_Erro->MensagemTecnica(), c.tecnica);
    EXPECT_EQ(F_Erro->ModalResult(), mrOk);
  }
  // Each round registered one script; none left over means the window really appeared twice.
  EXPECT_TRUE(ScriptedUser().Unused().empty());
}

TEST_F(ErrorWindow, SilentAbortShowsNothing) {
  Clica("B_Aborta");  // an error window here would be unscripted and fail the test
  for (const auto& e : ScriptedUser().Transcript())
    EXPECT_EQ(e.Text.find("F_Erro"), std::string::npos) << e.Line();
}

TEST_F(ErrorWindow, TechnicalTextWhenTheTranslationFails) {
  // The session is gone: the translation query cannot run, the user still learns what failed.
  dm_->Database1->SetHandle(nullptr);
  // Dropping the handle ends the current session, and this factory makes an attempt to open
  // another one throw as well, until it is reset after the click.
  TDatabase::SetConnectionFactory([](TDatabase*) -> std::unique_ptr<sql::Session> {
    throw EDatabaseError("ORA-03114: not connected to ORACLE");
  });
  std::string memo;
  EsperaErro(memo);
  Clica("B_Erro");
  TDatabase::SetConnectionFactory(nullptr);
  EXPECT_EQ(memo, "ORA-20001: Pedido já faturado\nORA-06512: at line 3");
}

TEST_F(ErrorWindow, CopiesBothTexts) {
  ScriptedUser().OnShowModal("F_Erro", [](TUser& u) {
    u.Click("Copiarinformaestcnicas1");
    u.Click("SpeedButton1");
  });
  Clica("B_Erro");
  // The headings and the section ends use CR LF, while the technical text keeps the bare LF it was
  // thrown with.
  EXPECT_EQ(Clipboard()->AsText(),
            "****** Mensagem Exibida ******\r\nPedido já faturado\r\n\r\n****** Mensagem Técnica ******\r\n"
            "ORA-20001: Pedido já faturado\nORA-06512: at line 3\r\n");
}

class Contabil : public ErrorWindow {
 protected:
  // Adds n rows for company 1; with n = 2 the keys are L1 and L2 and the documents 101 and 102.
  void Inconsistencias(int n) {
    for (int i = 1; i <= n; ++i)
      Sess().ExecuteDirect(
          "INSERT INTO KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, "
          "DOCUMENTO, "
          "DESCRICAO_ERRO) VALUES (1, TO_DATE('15/12/2026', 'DD/MM/YYYY'), 'L" +
          std::to_string(i) + "', 'NF', '" + std::to_string(100 + i) + "', 'Conta contábil não encontrada')");
  }
  std::string Restam() { return One("SELECT COUNT(*) FROM KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"); }
};

TEST_F(Contabil, ShowsTheInconsistenciesThenEmptiesTheTable) {
  Inconsistencias(2);
  int linhas = -1;
  std::string empresa;
  // Both values are read while the window is open, because its global is null once it has closed.
  // linhas starts at -1, so a window that does not appear cannot pass for an empty one.
  ScriptedUser().OnShowModal("F_ProcessarContabilizacaoInconsistencia", [&](TUser& u) {
    linhas = F_ProcessarContabilizacaoInconsistencia->Q_Inconsistencia->RecordCount();
    empresa = F_ProcessarContabilizacaoInconsistencia->EmpresaContabil();
    u.Click("B_Sair");
  });
  Clica("B_Contabil");
  EXPECT_EQ(linhas, 2);
  EXPECT_EQ(empresa, "FRIGORÍFICO KORVA LTDA");
  EXPECT_EQ(Restam(), "0");
  EXPECT_EQ(F_ProcessarContabilizacaoInconsistencia, nullptr);
}

TEST_F(Contabil, NoInconsistencyNoWindowTableEmptied) {
  Clica("B_Contabil");  // an inconsistency window here would be unscripted
  EXPECT_EQ(Restam(), "0");
}

TEST_F(Contabil, WindowFailureStillEmptiesTheTable) {
  Inconsistencias(1);
  // No company in the session: the window cannot be made.
  Sess().ExecuteDirect("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(NULL); END;");
  // Translate is called directly, so its exception reaches the test and not the application's
  // handler. The table must be emptied and the global left null even on this way out.
  try {
    Exception e("ORA-20999: CTB_ONLINE");
    F_Erro->Translate(nullptr, e);
    ADD_FAILURE() << "the failure must travel on";
  } catch (const Exception&) {
  }
  EXPECT_EQ(Restam(), "0");
  EXPECT_EQ(F_ProcessarContabilizacaoInconsistencia, nullptr);
}

// Window showing of the entry points: the clock check of modal windows.
class Mostra : public FrameDb {
 protected:
  void TearDown() override {
    SetClock(nullptr);
    db_->GetEngine().SetClock(nullptr);
    FrameDb::TearDown();
  }
  // The difference is in days: 0.125 puts the database clock at 15:00 against a local noon, and
  // -0.125 puts it at 09:00.
  void Relogios(double diferenca) {
    TDateTime local = EncodeDateTime(2026, 12, 15, 12, 0, 0, 0);
    SetClock([local] { return local; });
    db_->GetEngine().SetClock([local, diferenca] { return local + diferenca; });
  }
};

TEST_F(Mostra, ModalClockCheck) {
  const double segundo = 1.0 / 86400;
  struct Case {
    double diferenca;
    bool mostrada;
  };
  // Exactly three hours either way is still accepted and one second more is refused, so the limit
  // itself belongs to the allowed range.
  for (const Case& c : {Case{0, true}, Case{0.125, true}, Case{-0.125, true}, Case{0.125 + segundo, false},
                        Case{-0.125 - segundo, false}, Case{3, false}}) {
    ScriptedUser().Reset();
    Relogios(c.diferenca);
    TForm* f = CreateForm<TForm>(nullptr);
    f->SetName("F_Lista");
    bool mostrada = false;
    ScriptedUser().OnShowModal("F_Lista", [&](TUser& u) {
      mostrada = true;
      u.Close(mrOk);
    });
    // An answer is queued only where the warning is expected; Reset keeps one case's script and
    // transcript out of the next.
    if (!c.mostrada) ScriptedUser().Answer(mrOk);
    MostraFormulario(f, true);
    EXPECT_EQ(f, nullptr) << c.diferenca;  // freed and cleared either way
    EXPECT_EQ(mostrada, c.mostrada) << c.diferenca;
    bool aviso = false;
    for (const auto& e : ScriptedUser().Transcript()) {
      if (e.Text != "Data/hora do servidor é muito diferente do computador local.") continue;
      aviso = true;
      // A warning box with one OK button.
      EXPECT_EQ(e.Kind, "MessageDlg");
      EXPECT_EQ(e.Title, DefaultDialogTitle(mtWarning));
      EXPECT_EQ(e.Buttons, std::vector<std::string>{DefaultButtonCaption(mbOK)});
    }
    EXPECT_EQ(aviso, !c.mostrada) << c.diferenca;
  }
}

TEST_F(Mostra, ModelessSkipsTheClockAndStaysAlive) {
  // Five days apart would fail the modal check, yet no answer is scripted: a modeless showing must
  // not ask.
  Relogios(5);
  TForm* f = CreateForm<TForm>(nullptr);
  f->SetName("F_Lista");
  MostraFormulario(f, false);
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->Visible());
  f->Free();
}

}  // namespace
