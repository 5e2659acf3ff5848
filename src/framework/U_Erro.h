#pragma once
// The error window: every exception that escapes an event handler of the library's
// windows comes here (the library application's OnException) and is shown with the
// user's text the database gives for it. Online-accounting errors show the accounting
// inconsistencies instead.
#include <string>

#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"

class TF_Erro : public TForm {
  KORVA_CLASS(TF_Erro)
 public:
  explicit TF_Erro(TComponent* Owner);

  TImage* Image1;
  TImage* Image2;
  TMemo* Memo1;
  TSpeedButton* SpeedButton1;
  TPopupMenu* PopupMenu1;
  TMenuItem* Copiarinformaestcnicas1;
  TMenuItem* Fechar1;

  // The application's exception handler.
  void Translate(TObject* Sender, Exception& E);
  void SpeedButton1Click(TObject* Sender);
  void Copiarinformaestcnicas1Click(TObject* Sender);

  // The technical text of the last error shown.
  const std::string& MensagemTecnica() const { return sMensagemTecnica; }
  // What the copy puts on the clipboard.
  std::string InformacoesTecnicas() const;

 private:
  void TraduzContabilizacaoOnline();
  std::string sMensagemTecnica;
  bool bMostrando = false;  // shown: from ShowModal until it returns
};
