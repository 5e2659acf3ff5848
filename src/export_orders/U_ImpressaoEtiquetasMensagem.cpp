/*
 * Asks the user something in a borderless window and sounds an error when it is shown. Each button
 * stores its own number in resultado and closes the window through the modal result. Sim and OK
 * both close with mrOk, so a caller that must tell them apart has to read resultado: 6 for Sim, 7
 * for Não, 1 for OK.
 */
#include "export_orders/U_ImpressaoEtiquetasMensagem.h"

#include "platform/core/settings.h"
#include "platform/core/sysutils.h"

TF_ImpressaoEtiquetasMensagem* F_ImpressaoEtiquetasMensagem = nullptr;

// The setting wins over the built-in path. The constructor reads it once, so a later change does
// not reach a window that already exists.
std::string ArquivoSomErro() {
  const std::string s = KorvaSetting("KORVA_ERROR_SOUND");
  return s.empty() ? "/usr/share/sounds/korva/Erro.wav" : s;
}

TF_ImpressaoEtiquetasMensagem::TF_ImpressaoEtiquetasMensagem(TComponent* AOwner) : TForm(AOwner) {
  SetName("F_ImpressaoEtiquetasMensagem");
  BorderStyle = bsNone;
  BorderIcons = 0;
  Position = poScreenCenter;
  Width = 420;
  Height = 180;
  Panel1 = NewControl<TPanel>(this, this, "Panel1");
  Panel1->Align = alClient;
  Panel1->BevelInner = bvLowered;
  Panel1->Color = clMenu;
  Label1 = NewControl<TLabel>(this, Panel1, "Label1");
  Label1->Alignment = taCenter;
  Label1->WordWrap = true;
  SpeedButton2 = NewControl<TSpeedButton>(this, Panel1, "SpeedButton2");
  SpeedButton2->SetCaption("&Sim");
  SpeedButton3 = NewControl<TSpeedButton>(this, Panel1, "SpeedButton3");
  SpeedButton3->SetCaption("&Não");
  SpeedButton1 = NewControl<TSpeedButton>(this, Panel1, "SpeedButton1");
  SpeedButton1->SetCaption("&OK");
  PlayerErro = new TMediaPlayer(this);
  PlayerErro->SetName("PlayerErro");
  PlayerErro->Visible = false;
  PlayerErro->VisibleButtons = {btPlay};
  PlayerErro->FileName = ArquivoSomErro();
  PopupMenu1 = new TPopupMenu(this);
  PopupMenu1->SetName("PopupMenu1");
  // The hidden item carries the shortcut Esc and shares the handler of Não, which gives 7 and
  // mrCancel.
  No2 = NewMenuItem(this, PopupMenu1->Items(), "No2", "&Não", "Esc",
                    [this](TObject* s) { SpeedButton3Click(s); });
  No2->SetVisible(false);
  PopupMenu = PopupMenu1;

  SpeedButton2->OnClick = [this](TObject* s) { SpeedButton2Click(s); };
  SpeedButton3->OnClick = [this](TObject* s) { SpeedButton3Click(s); };
  SpeedButton1->OnClick = [this](TObject* s) { BitBtn1Click(s); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
}

void TF_ImpressaoEtiquetasMensagem::FormCreate(TObject*) {
  // Set at creation and left alone by FormShow, so a value given between creation and showing is
  // kept.
  montagem_pallet = false;
}

void TF_ImpressaoEtiquetasMensagem::FormShow(TObject*) {
  SomErro();
}

void TF_ImpressaoEtiquetasMensagem::SpeedButton2Click(TObject*) {
  SetActiveControl(nullptr);
  resultado = 6;
  SetModalResult(mrOk);
}

void TF_ImpressaoEtiquetasMensagem::SpeedButton3Click(TObject*) {
  SetActiveControl(nullptr);
  resultado = 7;
  SetModalResult(mrCancel);
}

void TF_ImpressaoEtiquetasMensagem::BitBtn1Click(TObject*) {
  resultado = 1;
  SetModalResult(mrOk);
}

// An Exception from the player ends here, so a missing sound device does not stop the message from
// being shown.
void TF_ImpressaoEtiquetasMensagem::SomErro() {
  // The file when it exists and the sound device plays it; else the default beep.
  try {
    if (FileExists(PlayerErro->FileName)) {
      PlayerErro->Enabled = true;
      PlayerErro->Open();
      PlayerErro->Play();
      return;
    }
  } catch (const Exception&) {
  }
  // Reached when the file is missing or when Open or Play throws; the return after Play avoids a
  // second sound.
  MessageBeep(0);
}
