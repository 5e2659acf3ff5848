#pragma once
// The e-mail of one produced export document: the caller sets arquivo (the attachment)
// and shows the dialog; OK sends the message through the company's mail server with the
// user's address and password, which the dialog may remember in the user's entity row.
#include <string>

#include "framework/C_Filter5.h"
#include "platform/data/bde.h"

class TF_OrdemVendaExportacaoDocumentosEmail : public TFilter5 {
  KORVA_CLASS(TF_OrdemVendaExportacaoDocumentosEmail)
 public:
  explicit TF_OrdemVendaExportacaoDocumentosEmail(TComponent* AOwner);

  TQuery* Q_Dados_Empresa;
  TLabel* Label1;
  TEdit* Edit1;  // Destinatário
  TLabel* Label2;
  TEdit* Edit2;  // Assunto
  TLabel* Label3;
  TMemo* Memo1;  // Corpo

  bool GravaSenha = false;
  bool Enviou = false;
  int Tentativas_conexao = 0;
  std::string Senha;
  std::string assunto;
  std::string Corpo;
  // The attachment's full path, set by the caller before showing.
  std::string arquivo;

  void FormShow(TObject* Sender);
  void SpeedButton2Click(TObject* Sender);

 private:
  // The password prompt; false when the user cancels it.
  bool PedeSenha();
  bool EnviaMensagem();
};

extern TF_OrdemVendaExportacaoDocumentosEmail* F_OrdemVendaExportacaoDocumentosEmail;
