#pragma once
// The message box of the label windows: a borderless panel with the text, "&Sim"/"&Não" or
// "&OK", and the error sound when it shows.
#include "platform/os/mplayer.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"

// The error sound's file (setting KORVA_ERROR_SOUND, docs/settings.md).
std::string ArquivoSomErro();

class TF_ImpressaoEtiquetasMensagem : public TForm {
  KORVA_CLASS(TF_ImpressaoEtiquetasMensagem)
 public:
  explicit TF_ImpressaoEtiquetasMensagem(TComponent* AOwner);

  TPanel* Panel1;
  TLabel* Label1;
  TSpeedButton* SpeedButton2;  // "&Sim"
  TSpeedButton* SpeedButton3;  // "&Não"
  TSpeedButton* SpeedButton1;  // "&OK"
  TMediaPlayer* PlayerErro;
  TPopupMenu* PopupMenu1;
  TMenuItem* No2;

  int resultado = 0;  // 6 after "Sim", 7 after "Não", 1 after "OK"
  bool montagem_pallet = false;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void SpeedButton2Click(TObject* Sender);
  void SpeedButton3Click(TObject* Sender);
  void BitBtn1Click(TObject* Sender);
  void SomErro();
};

extern TF_ImpressaoEtiquetasMensagem* F_ImpressaoEtiquetasMensagem;
