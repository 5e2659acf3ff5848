/*
 * Shows a small modal question or notice for the label windows and reports the answer in two ways.
 * The constructor builds the layout from the three tables and loads the sound's path; each show
 * plays the sound through SomErro. A button then writes resultado and sets the modal result, which
 * ends the dialog.
 */
#include "export_orders/etiquetas/U_ImpressaoEtiquetasMensagem.h"

#include "framework/U_MontaJanela.h"
#include "platform/core/settings.h"
#include "platform/core/sysutils.h"

TF_ImpressaoEtiquetasMensagem* F_ImpressaoEtiquetasMensagem = nullptr;

// An empty setting falls back to the installed sound. The constructor reads it once per window, so
// a changed setting reaches only windows created later.
std::string ArquivoSomErro() {
  const std::string s = KorvaSetting("KORVA_ERROR_SOUND");
  return s.empty() ? "/usr/share/sounds/korva/Erro.wav" : s;
}

// ---- layout -------------------------------------------------------------------------------

namespace {

using W = TF_ImpressaoEtiquetasMensagem;
using namespace leiaute;

const Controle<W> kControles[] = {
    {em<&W::Panel1>, "Panel1", "", "", "", "", kCliente},
    {em<&W::Label1>, "Label1", "Panel1"},
    {em<&W::SpeedButton2>, "SpeedButton2", "Panel1", "&Sim"},
    {em<&W::SpeedButton3>, "SpeedButton3", "Panel1", "&Não"},
    {em<&W::SpeedButton1>, "SpeedButton1", "Panel1", "&OK"},
    {em<&W::PlayerErro>, "PlayerErro"},
    {em<&W::PopupMenu1>, "PopupMenu1"},
};

// Esc answers "Não".
const Item<W> kItens[] = {{em<&W::No2>, "No2", "PopupMenu1", "&Não", "Esc", kOculto}};

// An empty name binds the event to the form itself. The hidden Esc item shares its handler with
// the "&Não" button, so both give the same answer.
const Evento<W> kEventos[] = {
    {"", ao<&TCustomForm::OnCreate, &W::FormCreate>}, {"", ao<&TCustomForm::OnShow, &W::FormShow>},
    {"SpeedButton2", Clique<&W::SpeedButton2Click>},  {"SpeedButton3", Clique<&W::SpeedButton3Click>},
    {"SpeedButton1", Clique<&W::BitBtn1Click>},       {"No2", CliqueMenu<&W::SpeedButton3Click>},
};

}  // namespace

TF_ImpressaoEtiquetasMensagem::TF_ImpressaoEtiquetasMensagem(TComponent* AOwner) : TForm(AOwner) {
  SetName("F_ImpressaoEtiquetasMensagem");
  BorderStyle = bsNone;
  BorderIcons = 0;
  Position = poScreenCenter;
  Width = 420;
  Height = 180;
  leiaute::Monta(this, {.controles = kControles, .itens = kItens, .eventos = kEventos});
  Panel1->BevelInner = bvLowered;
  Panel1->Color = clMenu;
  Label1->Alignment = taCenter;
  Label1->WordWrap = true;
  PlayerErro->Visible = false;
  PlayerErro->VisibleButtons = {btPlay};
  PlayerErro->FileName = ArquivoSomErro();
  PopupMenu = PopupMenu1;
}

void TF_ImpressaoEtiquetasMensagem::FormCreate(TObject*) {
  montagem_pallet = false;
}

void TF_ImpressaoEtiquetasMensagem::FormShow(TObject*) {
  SomErro();
}

// "Sim" and "OK" both end with mrOk, so a caller that must tell them apart has to read resultado.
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

// The return inside the try keeps the beep from following a sound that started.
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
  MessageBeep(0);
}
