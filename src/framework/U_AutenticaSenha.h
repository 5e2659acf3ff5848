#pragma once
// Asks the user for the e-mail password. The caller fills edtEmail (and, when remembered,
// cbGravaSenha and edtSenha), sets Autenticou to false, shows it modally and reads
// Autenticou, cbGravaSenha and edtSenha afterwards.
#include "framework/C_Form5.h"

class TF_AutenticaSenha : public TF_Single_Form5 {
  KORVA_CLASS(TF_AutenticaSenha)
 public:
  explicit TF_AutenticaSenha(TComponent* AOwner);

  TLabel* Label1;
  TEdit* edtEmail;
  TLabel* Label2;
  TEdit* edtSenha;
  TCheckBox* cbGravaSenha;
  TSpeedButton* B_Confirma;

  // True when the user confirmed a password.
  bool Autenticou = false;

  void FormShow(TObject* Sender);
  void B_ConfirmaClick(TObject* Sender);
  void B_SairClick(TObject* Sender);
};

extern TF_AutenticaSenha* F_AutenticaSenha;
