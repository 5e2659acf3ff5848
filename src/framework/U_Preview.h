#pragma once
// The library's own report preview: "Visualização", maximized, the viewer filling it.
// The report is generated into the viewer once per showing, when the page field first
// takes the focus. TF_Preview (first family) and TCF_PreviewXE (second family, in
// U_PreviewXE) behave alike; PreviewParts holds what they share.
#include "platform/report/ppviewer.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"

struct PreviewParts {
  TppViewer* ppViewer1 = nullptr;
  TPanel* Panel1 = nullptr;
  TLabel* L_Status = nullptr;
  TSpeedButton* B_Sair = nullptr;
  TSpeedButton* B_Imprime = nullptr;
  TSpeedButton* SpeedButton3 = nullptr;
  TSpeedButton* SpeedButton4 = nullptr;
  TSpeedButton* SpeedButton5 = nullptr;
  TSpeedButton* SpeedButton6 = nullptr;
  TLabel* Label1 = nullptr;
  TNumEdit* NumEdit1 = nullptr;
  TLabel* Label2 = nullptr;
  TComboBox* AdrockComboBox1 = nullptr;
  TPopupMenu* PopupMenu1 = nullptr;
  TMenuItem* Imprime1 = nullptr;
  TMenuItem* Irparapgina1 = nullptr;
  TMenuItem* Zoom1 = nullptr;
  TMenuItem* Sair1 = nullptr;

  void Execute(TppReport* Report);
  void FormShow(TObject* Sender);
  void NumEdit1Enter(TObject* Sender);
  void NumEdit1Exit(TObject* Sender);
  void NumEdit1KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void AdrockComboBox1Change(TObject* Sender);
  void ppViewer1PageChange(TObject* Sender);
  void ppViewer1StatusChange(TObject* Sender);
  void B_ImprimeClick(TObject* Sender);
  void B_SairClick(TObject* Sender);
  bool Executed = false;

 protected:
  void Build(TForm* form);

 private:
  TForm* form_ = nullptr;
};

class TF_Preview : public TForm, public PreviewParts {
  KORVA_CLASS(TF_Preview)
 public:
  explicit TF_Preview(TComponent* Owner);
};

extern TF_Preview* F_Preview;
