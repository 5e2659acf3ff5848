/*
 * Sends one produced file by e-mail from the connected employee's account. FormShow loads the
 * company's server data and the employee's mail data; the send button then runs EnviaMensagem,
 * which asks for the password if the server needs one, calls the mail library and stores the
 * password choice. The opener sets arquivo before showing the window and reads Enviou afterwards,
 * so that flag, not the closing of the window, tells whether the message went out.
 */
#include "export_orders/documentos/U_OrdemVendaExportacaoDocumentosEmail.h"

#include <memory>

#include "export_orders/lista/U_OrdemVendaExportacao.h"
#include "framework/U_AutenticaSenha.h"
#include "framework/U_MontaJanela.h"
#include "platform/core/sysutils.h"
#include "platform/mail/sendmail.h"
#include "platform/ui/dialogs.h"

TF_OrdemVendaExportacaoDocumentosEmail* F_OrdemVendaExportacaoDocumentosEmail = nullptr;

namespace {

// The mail library takes short texts: at most 255 characters.
std::string Curto(const std::string& s) {
  // Copy counts from 1: a text of 300 characters keeps its first 255 and a shorter one comes back
  // whole.
  return Copy(s, 1, 255);
}

}  // namespace

// ---- layout -------------------------------------------------------------------------------

namespace {

using W = TF_OrdemVendaExportacaoDocumentosEmail;
using namespace leiaute;

const Controle<W> kControles[] = {
    {.membro = em<&W::Label1>, .nome = "Label1", .titulo = "Destinatário", .foco = "Edit1"},
    {em<&W::Edit1>, "Edit1", "", "", "", "", kTab},
    {.membro = em<&W::Label2>, .nome = "Label2", .titulo = "Assunto", .foco = "Edit2"},
    {em<&W::Edit2>, "Edit2", "", "", "", "", kTab},
    {.membro = em<&W::Label3>, .nome = "Label3", .titulo = "Corpo", .foco = "Memo1"},
    {em<&W::Memo1>, "Memo1", "", "", "", "", kTab},
};

// The joins are all inner ones: a row needs the company, an employee whose USERNAME is the
// connected database user and the entity of that employee. If one is missing the result is empty.
const Consulta<W> kConsultas[] = {
    {em<&W::Q_Dados_Empresa>, "Q_Dados_Empresa",
     "SELECT /*PRG# 7522*/ E.SMTP HOST_SMTP,\n"
     "       E.PORTA PORTA_SMTP,\n"
     "       E.SMTP HOST_POP3,\n"
     "       E.POP3 PORTA_POP3,\n"
     "       E.POSSUI_CONEXAO_SEGURA_SSL,\n"
     "       E.UTILIZA_AUTENTICACAO_SERVIDOR,\n"
     "       E.E_MAIL,\n"
     "       E.FONE_EMPRESA,\n"
     "       E.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA,\n"
     "       E.ENDERECO || ' ' || E.NUMERO ENDERECO_EMPRESA,\n"
     "       EN.ID_ENTIDADE,\n"
     "       EN.E_MAIL E_MAIL_FUNCIONARIO,\n"
     "       EN.SENHA_AUTENTICACAO_MAIL SENHA_AUTENTICACAO,\n"
     "       EN.GRAVAR_SENHA_AUTENTICACAO_MAIL GRAVAR_SENHA_AUTENTICACAO,\n"
     "       F.NOME NOME_FUNCIONARIO\n"
     "  FROM KORVA_FIS.EMPRESA E,\n"
     "       KORVA_VEN.ENTIDADE EN,\n"
     "       KORVA_RH.FUNCIONARIO F\n"
     " WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
     "   AND F.USERNAME = USER\n"
     "   AND EN.ID_ENTIDADE = F.ID_ENTIDADE"},
};

// SpeedButton2 is not in the controls above; its handler extends the one of TFilter5.
const Evento<W> kEventos[] = {
    {"", ao<&TCustomForm::OnShow, &W::FormShow>},
    {"SpeedButton2", Clique<&W::SpeedButton2Click>},
};

}  // namespace

TF_OrdemVendaExportacaoDocumentosEmail::TF_OrdemVendaExportacaoDocumentosEmail(TComponent* AOwner)
    : TFilter5(AOwner) {
  SetName("F_OrdemVendaExportacaoDocumentosEmail");
  SetCaption("Detalhes  do E-Mail");
  Position = poScreenCenter;
  Width = 520;
  Height = 360;
  leiaute::Monta(this, {.consultas = kConsultas, .controles = kControles, .eventos = kEventos});
  Edit1->CharCase = ecLowerCase;  // the recipient's address
}

void TF_OrdemVendaExportacaoDocumentosEmail::FormShow(TObject*) {
  Q_Dados_Empresa->Close();
  // Stays null when the order list is not open or has no active company query; the query then
  // matches no company.
  Variant empresa = Variant::Null();
  if (F_OrdemVendaExportacao != nullptr && F_OrdemVendaExportacao->Q_Empresa->Active())
    empresa = F_OrdemVendaExportacao->Q_Empresa->FieldByName("CODIGO_EMPRESA")->Value();
  Q_Dados_Empresa->ParamByName("CODIGO_EMPRESA")->SetValue(empresa);
  Q_Dados_Empresa->Open();
  // Each showing starts with an empty body.
  Memo1->Lines().Clear();
}

// Shows the password prompt and copies its answer back. Returns false when the user does not
// authenticate, and then leaves Senha and GravaSenha as they were.
bool TF_OrdemVendaExportacaoDocumentosEmail::PedeSenha() {
  // The deleter calls Free, so the prompt is released on each way out, exceptions included.
  std::unique_ptr<TF_AutenticaSenha, void (*)(TF_AutenticaSenha*)> prompt(
      CreateForm<TF_AutenticaSenha>(nullptr), [](TF_AutenticaSenha* f) { f->Free(); });
  prompt->edtEmail->SetText(Q_Dados_Empresa->FieldByName("E_MAIL_FUNCIONARIO")->AsString());
  prompt->cbGravaSenha->SetChecked(GravaSenha);
  // The stored password is filled in only if the user chose to keep it; otherwise it has to be
  // typed again.
  if (prompt->cbGravaSenha->Checked()) prompt->edtSenha->SetText(Senha);
  // Cleared before showing, so only a confirmation made in this prompt counts.
  prompt->Autenticou = false;
  prompt->ShowModal();
  if (!prompt->Autenticou) return false;
  GravaSenha = prompt->cbGravaSenha->Checked();
  Senha = prompt->edtSenha->Text();
  return true;
}

// Returns true only after the message was accepted and the password choice was stored. False means
// a cancelled prompt or a refused message; errors are thrown to SpeedButton2Click.
bool TF_OrdemVendaExportacaoDocumentosEmail::EnviaMensagem() {
  TQuery* q = Q_Dados_Empresa;
  GravaSenha = q->FieldByName("GRAVAR_SENHA_AUTENTICACAO")->AsInteger() == 1;
  // The stored form is longer than the password it keeps: it goes to Decrypt whole.
  Senha = Decrypt(q->FieldByName("SENHA_AUTENTICACAO")->AsString());
  const int autenticacao = q->FieldByName("UTILIZA_AUTENTICACAO_SERVIDOR")->AsInteger();
  if (autenticacao == 1) {
    if (!PedeSenha()) return false;
  } else {
    // Without server authentication there is no prompt, so the update after sending does not keep
    // a password.
    GravaSenha = false;
  }
  ++Tentativas_conexao;
  assunto = Edit2->Text();
  Corpo = Memo1->Text();
  const std::string email = Curto(q->FieldByName("E_MAIL_FUNCIONARIO")->AsString());
  // The employee's address serves as account name and as sender. The short texts go through Curto,
  // while the body is passed at full length.
  const int resultado = Enviar(
      Curto(q->FieldByName("HOST_POP3")->AsString()), q->FieldByName("PORTA_POP3")->AsInteger(), email,
      Curto(Senha), Curto(q->FieldByName("HOST_SMTP")->AsString()), q->FieldByName("PORTA_SMTP")->AsInteger(),
      email, Curto(Senha), email, "", Curto(Edit1->Text()), Curto(assunto), Curto(arquivo), Corpo,
      autenticacao, q->FieldByName("POSSUI_CONEXAO_SEGURA_SSL")->AsInteger(), "text/plain", 0, 1);
  // Only a result of 1 counts as sent.
  if (resultado != 1) return false;
  // Set before the password is stored, because the message is already out: a failure in the update
  // cannot take that back, and the documents window still logs the sending.
  Enviou = true;
  auto grava = std::make_unique<TQuery>(nullptr);
  grava->SetDatabaseName("Data_Base");
  grava->SQL()->SetText(
      "UPDATE korva_ven.entidade\n"
      "   SET SENHA_AUTENTICACAO_MAIL = :SENHA,\n"
      "       GRAVAR_SENHA_AUTENTICACAO_MAIL = :GRAVAR\n"
      " WHERE ID_ENTIDADE = :ID_ENTIDADE");
  // The password is encrypted before it is stored, the counterpart of the Decrypt above.
  grava->ParamByName("SENHA")->SetAsString(GravaSenha ? Encrypt(Curto(Senha)) : "");
  grava->ParamByName("GRAVAR")->SetAsInteger(GravaSenha ? 1 : 0);
  grava->ParamByName("ID_ENTIDADE")->SetValue(q->FieldByName("ID_ENTIDADE")->Value());
  grava->ExecSQL();
  return true;
}

void TF_OrdemVendaExportacaoDocumentosEmail::SpeedButton2Click(TObject* Sender) {
  TFilter5::SpeedButton2Click(Sender);
  Tentativas_conexao = 0;
  // Cleared at each attempt, so the result of an earlier click does not stand for this one.
  Enviou = false;
  bool enviado = false;
  try {
    enviado = EnviaMensagem();
  } catch (const Exception&) {
    // An error from the library or the database ends in the same message as a refused sending.
    enviado = false;
  }
  if (!enviado) {
    MessageDlg("Problemas no envio do e-mail...", mtError, {mbOK}, 0);
    // Raises EAbort, so the success message below is not reached.
    Abort();
  }
  MessageDlg("E-mail enviado com sucesso...", mtInformation, {mbOK}, 0);
}
