/*
 * Runs a modal password prompt whose outcome is the Autenticou flag and whatever its edits and
 * check box still hold. The constructor builds the controls and wires the events; confirming a
 * password raises the flag and closes, cancelling clears it and closes. The flag keeps its last
 * value between showings, and a close that goes through neither button leaves it unchanged.
 */
#include "framework/U_AutenticaSenha.h"

#include "platform/ui/dialogs.h"

TF_AutenticaSenha* F_AutenticaSenha = nullptr;

TF_AutenticaSenha::TF_AutenticaSenha(TComponent* AOwner) : TF_Single_Form5(AOwner) {
  SetName("F_AutenticaSenha");
  SetCaption("Autenticação da Senha de Email");
  Width = 330;
  Height = 170;

  Label1 = NewControl<TLabel>(this, this, "Label1");
  Label1->SetCaption("Email");
  edtEmail = NewControl<TEdit>(this, this, "edtEmail");
  edtEmail->SetReadOnly(true);
  edtEmail->SetEnabled(false);
  edtEmail->TabStop = false;
  Label2 = NewControl<TLabel>(this, this, "Label2");
  Label2->SetCaption("Senha");
  edtSenha = NewControl<TEdit>(this, this, "edtSenha");
  edtSenha->PasswordChar = U'*';
  edtSenha->TabStop = true;
  cbGravaSenha = NewControl<TCheckBox>(this, this, "cbGravaSenha");
  cbGravaSenha->SetCaption("Lembrar Senha");
  cbGravaSenha->TabStop = true;
  Label2->FocusControl = edtSenha;

  B_Sair->SetCaption("C&ancelar");
  B_Sair->Hint = "Fechar a tela cancelando o processo";
  B_Sair->OnClick = [this](TObject* s) { B_SairClick(s); };
  B_Confirma = NovoBotaoBarra(this, ToolBar1, "B_Confirma", "&Confirmar", "Confirmar a Senha",
                              [this](TObject* s) { B_ConfirmaClick(s); });
  B_Confirma->Left = 0;

  OnShow = [this](TObject* s) { FormShow(s); };
}

void TF_AutenticaSenha::FormShow(TObject* Sender) {
  TF_Single_Form5::FormShow(Sender);
  // Set after the inherited handler, so this position is the one that stands, to the right of
  // B_Confirma at 0.
  B_Sair->Left = 70;
}

void TF_AutenticaSenha::B_ConfirmaClick(TObject*) {
  // Blanks alone are refused, but edtSenha keeps the text exactly as typed.
  if (!Trim(edtSenha->Text()).empty()) {
    Autenticou = true;
    Close();
    return;
  }
  MessageDlg("Informe a senha e confirme!", mtInformation, {mbOK}, 0);
  edtSenha->SetFocus();
}

void TF_AutenticaSenha::B_SairClick(TObject*) {
  Autenticou = false;
  Close();
}
