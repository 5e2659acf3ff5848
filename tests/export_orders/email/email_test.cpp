// The documents' e-mail dialog as the export documents window uses it: arquivo set, shown
// modally, released; the mail goes to a local SMTP sink.
#include "export_orders/documentos/U_OrdemVendaExportacaoDocumentosEmail.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "export_orders/lista/U_OrdemVendaExportacao.h"
#include "framework/U_DataModule_Library.h"
#include "framework/U_Erro.h"
#include "framework/U_GlobaisBiblioteca.h"
#include "platform/core/sysutils.h"
#include "platform/mail/mail_env.h"
#include "platform/mail/sendmail.h"
#include "platform/mail/smtp_sink.h"
#include "platform/ui/script.h"
#include "suite/database/suite_db.h"

using mailtest::MailEnvironment;
using mailtest::SinkOptions;
using mailtest::SmtpSink;

namespace {

// User KORVA leads to entity 700. The second employee, with entity 701, is there so that a query
// that forgot to filter by user could bring up the wrong sender. Port 25 is overwritten by
// Servidor with the port of the running sink.
const char* const kLinhas = R"(
INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, ENDERECO, NUMERO, SMTP, PORTA, POP3,
  POSSUI_CONEXAO_SEGURA_SSL, UTILIZA_AUTENTICACAO_SERVIDOR, E_MAIL, FONE_EMPRESA)
  VALUES (1, 'Frigorífico Korva', 'Rua A', '10', '127.0.0.1', 25, 110, 0, 1, 'contato@korva.test', '5555');
INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, E_MAIL) VALUES (700, 'Ana Vendas', 'ana@korva.test');
INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, E_MAIL) VALUES (701, 'Outra', 'outra@korva.test');
INSERT INTO KORVA_RH.FUNCIONARIO (USERNAME, ID_ENTIDADE, NOME) VALUES ('KORVA', 700, 'Ana');
INSERT INTO KORVA_RH.FUNCIONARIO (USERNAME, ID_ENTIDADE, NOME) VALUES ('OUTRO', 701, 'Outra');
)";

const char* const kDialogo = "F_OrdemVendaExportacaoDocumentosEmail";
const char* const kPrompt = "F_AutenticaSenha";
// These two texts serve as fragments for Answer and also as the whole text in the comparisons of
// Caixas(), so they have to equal the complete messages.
const char* const kEnviado = "E-mail enviado com sucesso...";
const char* const kProblemas = "Problemas no envio do e-mail...";

// Each test gets its own temporary database, application and list window. Servidor, Autenticacao
// and Lembrada change rows and so belong before Mostra, which runs the dialog to its end; Gravar
// and Guardada then read what the sending left in the user's entity.
class EmailDocumentos : public ::testing::Test {
 protected:
  void SetUp() override {
    ScriptedUser().Reset();
    db = std::make_unique<suite::db::TempDatabase>(kLinhas);
    CreateLibraryApplication();
    scope = std::make_unique<TApplicationScope>(LibraryApplication);
    LibraryApplication->CreateForm(F_Erro);
    LibraryApplication->CreateForm(DataModule_Library);
    // The session has to be attached before Q_Empresa is opened further down, since the query
    // reads through it.
    DataModule_Library->Database1->SetHandle(&db->Sess());
    // The lambda reads the global F_Erro when an exception arrives, not now, so the window must
    // exist for as long as the application can raise one.
    LibraryApplication->OnException = [](TObject* Sender, Exception& E) { F_Erro->Translate(Sender, E); };
    LibraryApplication->CreateForm(F_OrdemVendaExportacao);
    F_OrdemVendaExportacao->Q_Empresa->Open();
    anexo = env.Dir() + "/Certificado.pdf";
    // The length is given because the content has a zero byte, at which a plain C string would
    // end: nine bytes up to the line feed and four binary ones make 13. The temporary stream
    // closes at the end of the statement, so the file is complete before a test attaches it.
    std::ofstream(anexo, std::ios::binary) << std::string("%PDF-1.4\n\x01\x02\x00\xff", 13);
  }
  // Windows go before the application, and the application before its scope and the database they
  // read from. The globals are set to null so that they don't keep pointing at freed objects when
  // the next test starts.
  void TearDown() override {
    if (F_OrdemVendaExportacao != nullptr) F_OrdemVendaExportacao->Free();
    FreeLibraryApplication();
    F_Erro = nullptr;
    DataModule_Library = nullptr;
    scope.reset();
    db.reset();
    // An answer or window handler that was scripted but not used fails the test, which catches a
    // box that did not come up even where a test has no expectation on it.
    EXPECT_TRUE(ScriptedUser().Unused().empty()) << ::testing::PrintToString(ScriptedUser().Unused());
  }

  // A sink for the company's server; with a password it demands the login of the user.
  std::unique_ptr<SmtpSink> Servidor(const std::string& senha = "") {
    SinkOptions o;
    if (!senha.empty()) {
      o.user = "ana@korva.test";
      o.password = senha;
    }
    auto s = std::make_unique<SmtpSink>(o);
    // The port is known only once the sink exists, so it is written to the company row afterwards.
    // A test that skips Servidor keeps port 25.
    db->Run("UPDATE KORVA_FIS.EMPRESA SET PORTA = " + std::to_string(s->Port()));
    return s;
  }
  void Autenticacao(int usa) {
    db->Run("UPDATE KORVA_FIS.EMPRESA SET UTILIZA_AUTENTICACAO_SERVIDOR = " + std::to_string(usa));
  }
  // Leaves the row as a ticked box would: flag 1 together with the encrypted password.
  void Lembrada(const std::string& senha) {
    db->Run("UPDATE KORVA_VEN.ENTIDADE SET GRAVAR_SENHA_AUTENTICACAO_MAIL = 1, SENHA_AUTENTICACAO_MAIL = '" +
            Encrypt(senha) + "' WHERE ID_ENTIDADE = 700");
  }
  std::string Gravar() const {
    return db->FirstValue(
        "SELECT GRAVAR_SENHA_AUTENTICACAO_MAIL FROM KORVA_VEN.ENTIDADE WHERE ID_ENTIDADE = 700");
  }
  // A database null comes back as the text "<null>", which is what the tests compare to prove that
  // a password was forgotten.
  std::string Guardada() const {
    return db->FirstValue("SELECT SENHA_AUTENTICACAO_MAIL FROM KORVA_VEN.ENTIDADE WHERE ID_ENTIDADE = 700");
  }
  // The user fills the dialog and presses OK.
  static void Preenche(TUser& u, const std::string& para = "cliente@importadora.test",
                       const std::string& assunto = "Documentos") {
    u.Type("Edit1", para);
    u.Type("Edit2", assunto);
    u.Type("Memo1", "Segue o documento.");
    u.Click("SpeedButton2");
  }
  // The caller's road: created, arquivo set, shown modally, released.
  int Mostra() {
    auto* f = CreateForm<TF_OrdemVendaExportacaoDocumentosEmail>(LibraryApplication);
    f->arquivo = anexo;
    const int r = f->ShowModal();
    // Copied before Free, because the form and its Senha are gone afterwards.
    ultimaSenha = f->Senha;
    f->Free();
    return r;
  }
  // Keeps title and text and leaves out the kind, so an entry has two parts, as in
  // "Information|E-mail enviado com sucesso...".
  std::vector<std::string> Caixas() const {
    std::vector<std::string> out;
    for (const auto& e : ScriptedUser().Transcript())
      if (e.Kind == "MessageDlg") out.push_back(e.Title + "|" + e.Text);
    return out;
  }
  bool PromptShown() const {
    for (const auto& e : ScriptedUser().Transcript())
      if (e.Kind == "ShowModal" && e.Text.find(kPrompt) != std::string::npos) return true;
    return false;
  }

  // Members are destroyed in reverse order, so the mail environment, whose folder holds the
  // attachment, outlives the rest.
  MailEnvironment env;
  std::unique_ptr<suite::db::TempDatabase> db;
  std::unique_ptr<TApplicationScope> scope;
  std::string anexo;
  std::string ultimaSenha;
};

// The form is created here and not through Mostra, because its captions and query text are
// examined before it is shown and the script needs the pointer.
TEST_F(EmailDocumentos, ShowReadsTheCompanysMailSettingsAndCancelSendsNothing) {
  auto sink = Servidor();
  auto* f = CreateForm<TF_OrdemVendaExportacaoDocumentosEmail>(LibraryApplication);
  EXPECT_EQ(f->Caption(), "Detalhes  do E-Mail");
  EXPECT_EQ(f->Position, poScreenCenter);
  EXPECT_EQ(f->SpeedButton2->Caption(), "&OK");
  EXPECT_EQ(f->SpeedButton1->Caption(), "&Cancela");
  EXPECT_NE(f->Q_Dados_Empresa->SQL()->Text().find("/*PRG# 7522*/"), std::string::npos);
  // Text left in the memo beforehand: the handler expects an empty memo, so showing the dialog has
  // to clear it.
  f->Memo1->SetText("de outro documento");
  ScriptedUser().OnShowModal(kDialogo, [f](TUser& u) {
    EXPECT_EQ(u.Value("Memo1"), "");
    TQuery* q = f->Q_Dados_Empresa;
    EXPECT_EQ(q->FieldByName("HOST_SMTP")->AsString(), "127.0.0.1");
    // The POP3 host is the address from the SMTP column, and the POP3 column supplies the port,
    // 110.
    EXPECT_EQ(q->FieldByName("HOST_POP3")->AsString(), "127.0.0.1");
    EXPECT_EQ(q->FieldByName("PORTA_POP3")->AsInteger(), 110);
    EXPECT_EQ(q->FieldByName("E_MAIL_FUNCIONARIO")->AsString(), "ana@korva.test");
    EXPECT_EQ(q->FieldByName("ID_ENTIDADE")->AsInteger(), 700);
    EXPECT_EQ(q->FieldByName("ENDERECO_EMPRESA")->AsString(), "Rua A 10");
    EXPECT_EQ(q->FieldByName("NOME_FUNCIONARIO")->AsString(), "Ana");
    u.Type("Edit1", "a@b.test");
    u.Click("SpeedButton1");
  });
  EXPECT_EQ(f->ShowModal(), mrCancel);
  f->Free();
  // The sink is stopped before its counters are read, so that they are final.
  sink->Stop();
  EXPECT_EQ(sink->Sessions(), 0);
  EXPECT_TRUE(Caixas().empty());
}

TEST_F(EmailDocumentos, RecipientInLowerCaseSubjectCutAt255CharactersBodyWhole) {
  Autenticacao(0);
  auto sink = Servidor();
  std::string assunto;
  // Each repetition is 9 characters but 10 bytes, as ã takes two. Cut by characters, 255 is 28
  // words (252) and "Cer"; a cut by bytes would stop at 25 words and "Certi", just 230 characters.
  for (int i = 0; i < 30; ++i) assunto += "Certidão ";  // 270 characters, 300 bytes
  std::string corpo;
  ScriptedUser().OnShowModal(kDialogo, [&](TUser& u) {
    u.Type("Edit1", "Cliente@IMPORTADORA.Test");
    // Read back from the edit itself: the control already holds lower case, before anything is
    // sent.
    EXPECT_EQ(u.Value("Edit1"), "cliente@importadora.test");
    u.Type("Edit2", assunto);
    // Enter moves on in this dialog, memo included: one long line.
    for (int i = 0; i < 60; ++i) corpo += "Exportação ";
    u.Type("Memo1", corpo);
    u.Click("SpeedButton2");
  });
  ScriptedUser().Answer(kEnviado, mrOk);
  EXPECT_EQ(Mostra(), mrOk);
  sink->Stop();
  ASSERT_EQ(sink->Messages().size(), 1u);
  const mailtest::Received got = sink->Messages()[0];
  EXPECT_EQ(got.from, "ana@korva.test");
  EXPECT_EQ(got.to, std::vector<std::string>{"cliente@importadora.test"});
  mailtest::Message m = mailtest::Parse(got.data);
  EXPECT_EQ(m.subject, Copy(assunto, 1, 255));
  EXPECT_EQ(Length(m.subject), 255);
  // The body has 60 times 11 characters, 660 in all, well past the limit that applies to the
  // subject.
  EXPECT_EQ(m.text, corpo);
  EXPECT_EQ(m.attachmentName, "Certificado.pdf");
  EXPECT_EQ(m.attachment, std::string("%PDF-1.4\n\x01\x02\x00\xff", 13));
  EXPECT_EQ(Caixas(), std::vector<std::string>{"Information|" + std::string(kEnviado)});
}

TEST_F(EmailDocumentos, WithoutServerAuthenticationNoPromptAndTheStoredPasswordIsForgotten) {
  Autenticacao(0);
  const std::string senha = MailEnvironment::RandomPassword();
  Lembrada(senha);
  auto sink = Servidor();
  ScriptedUser().OnShowModal(kDialogo, [](TUser& u) { Preenche(u); });
  ScriptedUser().Answer(kEnviado, mrOk);
  EXPECT_EQ(Mostra(), mrOk);
  sink->Stop();
  EXPECT_EQ(sink->Messages().size(), 1u);
  EXPECT_FALSE(PromptShown());
  // EXPECT_TRUE on a comparison and not EXPECT_EQ, which would print both passwords when it fails.
  EXPECT_TRUE(ultimaSenha == senha) << "the stored password is the one in use";
  EXPECT_EQ(Gravar(), "0");
  EXPECT_EQ(Guardada(), "<null>");
}

// The three dialogs share one database and one sink, and each starts from what the one before left
// in the entity's row: first nothing stored, then a password, then nothing again.
TEST_F(EmailDocumentos, RememberedPasswordFillsTheNextPromptUntilUnticked) {
  const std::string senha = MailEnvironment::RandomPassword();
  auto sink = Servidor(senha);
  std::string saida, dumps;
  // The capture starts before the first dialog, so that the search at the end covers the program's
  // output from all three.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();

  // First dialog: nothing remembered yet; the user types the password and ticks the box.
  ScriptedUser().OnShowModal(kDialogo, [](TUser& u) { Preenche(u); });
  ScriptedUser().OnShowModal(kPrompt, [&](TUser& u) {
    EXPECT_EQ(u.Value("edtEmail"), "ana@korva.test");
    EXPECT_EQ(u.Value("cbGravaSenha"), "[ ]");
    EXPECT_EQ(u.Value("edtSenha"), "");
    u.Type("edtSenha", senha);
    u.Check("cbGravaSenha", true);
    dumps += u.Dump();
    u.Click("B_Confirma");
  });
  ScriptedUser().Answer(kEnviado, mrOk);
  EXPECT_EQ(Mostra(), mrOk);
  EXPECT_EQ(Gravar(), "1");
  // Kept now because the second dialog wipes it from the row, and the last expectations still
  // search the output for it.
  const std::string guardada = Guardada();
  EXPECT_TRUE(Decrypt(guardada) == senha) << "the stored form opens to the typed password";

  // Second dialog: the prompt comes filled; the user unticks the box.
  ScriptedUser().OnShowModal(kDialogo, [&](TUser& u) {
    Preenche(u);
    dumps += u.Dump();
  });
  ScriptedUser().OnShowModal(kPrompt, [&](TUser& u) {
    EXPECT_EQ(u.Value("cbGravaSenha"), "[x]");
    EXPECT_TRUE(u.Value("edtSenha") == senha) << "the remembered password fills the prompt";
    dumps += u.Dump();
    u.Check("cbGravaSenha", false);
    u.Click("B_Confirma");
  });
  ScriptedUser().Answer(kEnviado, mrOk);
  EXPECT_EQ(Mostra(), mrOk);
  EXPECT_EQ(Gravar(), "0");
  EXPECT_EQ(Guardada(), "<null>");

  // Third dialog: the prompt starts empty; a wrong password is refused by the server.
  ScriptedUser().OnShowModal(kDialogo, [](TUser& u) { Preenche(u); });
  ScriptedUser().OnShowModal(kPrompt, [&](TUser& u) {
    EXPECT_EQ(u.Value("cbGravaSenha"), "[ ]");
    EXPECT_EQ(u.Value("edtSenha"), "");
    // The wrong password contains the right one, so the searches at the end would also find this
    // text if it leaked.
    u.Type("edtSenha", senha + "9");
    u.Check("cbGravaSenha", true);
    u.Click("B_Confirma");
  });
  ScriptedUser().Answer(kProblemas, mrOk);
  EXPECT_EQ(Mostra(), mrOk);
  EXPECT_EQ(Gravar(), "0") << "nothing is remembered after a failed sending";
  EXPECT_EQ(Guardada(), "<null>");

  saida = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
  sink->Stop();
  EXPECT_EQ(sink->Messages().size(), 2u);
  EXPECT_EQ(sink->Logins(), (std::vector<std::string>{"ok", "ok", "refused"}));
  EXPECT_EQ(Caixas(), (std::vector<std::string>{"Information|" + std::string(kEnviado),
                                                "Information|" + std::string(kEnviado),
                                                "Error|" + std::string(kProblemas)}));
  // Neither the password nor its stored form shows anywhere a person or a log can read.
  const std::string texto = ScriptedUser().TranscriptText() + dumps + saida;
  // Proves that the dumps include the password field at all. Without it, searches that find
  // nothing would prove nothing.
  EXPECT_NE(dumps.find("edtSenha = \"***"), std::string::npos);
  EXPECT_EQ(texto.find(senha), std::string::npos) << "the password shows";
  EXPECT_EQ(texto.find(guardada), std::string::npos) << "the stored password shows";
  // Leaves out the first two characters, so that masking just the start of the password would
  // still be caught.
  EXPECT_EQ(texto.find(senha.substr(2)), std::string::npos) << "part of the password shows";
}

// The cancel comes before any connection, hence zero sessions. A failed sending leaves the row as
// it was, so the password remembered earlier survives with its flag.
TEST_F(EmailDocumentos, CancelledPromptFailsOnceAndSendsNothing) {
  const std::string senha = MailEnvironment::RandomPassword();
  Lembrada(senha);
  const std::string antes = Guardada();
  auto sink = Servidor(senha);
  ScriptedUser().OnShowModal(kDialogo, [](TUser& u) { Preenche(u); });
  ScriptedUser().OnShowModal(kPrompt, [](TUser& u) { u.Click("B_Sair"); });
  ScriptedUser().Answer(kProblemas, mrOk);
  EXPECT_EQ(Mostra(), mrOk) << "the dialog closes on OK whatever happens";
  sink->Stop();
  EXPECT_EQ(sink->Sessions(), 0);
  EXPECT_EQ(Caixas(), std::vector<std::string>{"Error|" + std::string(kProblemas)});
  EXPECT_EQ(Gravar(), "1");
  EXPECT_EQ(Guardada(), antes);
}

TEST_F(EmailDocumentos, NoEmployeeRowForTheUserFailsWithNothingStored) {
  db->Run("DELETE FROM KORVA_RH.FUNCIONARIO WHERE USERNAME = 'KORVA'");
  auto sink = Servidor();
  ScriptedUser().OnShowModal(kDialogo, [](TUser& u) { Preenche(u); });
  ScriptedUser().Answer(kProblemas, mrOk);
  EXPECT_EQ(Mostra(), mrOk);
  sink->Stop();
  EXPECT_EQ(sink->Sessions(), 0);
  EXPECT_FALSE(PromptShown());
  EXPECT_EQ(Caixas(), std::vector<std::string>{"Error|" + std::string(kProblemas)});
  // Counts over the whole table: the entities are still there, with the flag null from their
  // inserts, so a write to the wrong one would show as well.
  EXPECT_EQ(db->FirstValue(
                "SELECT COUNT(*) FROM KORVA_VEN.ENTIDADE WHERE GRAVAR_SENHA_AUTENTICACAO_MAIL IS NOT NULL"),
            "0");
}

// Two expectations in the script are meant to fail, so a result of 2 is the success here; what
// matters is how the runner words them.
TEST_F(EmailDocumentos, AScriptsFailedExpectationOnThePasswordShowsItMasked) {
  const std::string senha = MailEnvironment::RandomPassword();
  Lembrada(senha);
  auto sink = Servidor(senha);
  std::string saida;
  TScriptRunner runner;
  runner.OnOutput = [&saida](const std::string& t) { saida += t; };
  // "mostra" is handled by this callback, which returns true for it; false hands any other command
  // back to the runner. It stands last in the script, because both window blocks and the answer
  // must be registered before the dialog opens.
  runner.OnHostCommand = [this](const TScriptLine& l, TScriptRunner&) {
    if (l.Command != "mostra") return false;
    Mostra();
    return true;
  };
  const int falhas = runner.RunText(
      "on F_OrdemVendaExportacaoDocumentosEmail\n"
      "  type Edit1 \"cliente@importadora.test\"\n"
      "  click SpeedButton2\n"
      "end\n"
      "on F_AutenticaSenha\n"
      "  expect edtSenha \"outra\"\n"
      "  expect cbGravaSenha \"[ ]\"\n"
      "  click B_Confirma\n"
      "end\n"
      "answer \"E-mail enviado\" ok\n"
      "mostra\n");
  sink->Stop();
  EXPECT_EQ(falhas, 2);
  // Expected and found values are masked character by character: "outra" gives five asterisks, and
  // the real password as many as it is long. The check box is not secret and is printed as it is.
  EXPECT_NE(saida.find("expected edtSenha = \"*****\", found \"" + std::string(Length(senha), '*') + "\""),
            std::string::npos);
  EXPECT_NE(saida.find("expected cbGravaSenha = \"[ ]\", found \"[x]\""), std::string::npos);
  EXPECT_EQ(saida.find(senha), std::string::npos) << "the password shows";
  // A failed expectation does not end the block: B_Confirma is still clicked, and the remembered
  // password lets the mail go out.
  EXPECT_EQ(sink->Messages().size(), 1u);
}

}  // namespace
