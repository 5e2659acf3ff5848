/*
 * Builds the bar with the OK and Cancel buttons that the descendants share and turns Enter into
 * movement between controls. Either button ends the modal display by setting the modal result,
 * which is how the caller learns the choice.
 */
#include "framework/C_Filter5.h"

TFilter5::TFilter5(TComponent* AOwner) : TForm(AOwner) {
  // Gives the form each keystroke before the focused control; without it FormKeyPress would not
  // see an Enter typed in a field.
  KeyPreview = true;
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };

  Panel_ToolBar = NewControl<TPanel>(this, this, "Panel_ToolBar");
  Panel_ToolBar->Align = alTop;
  Panel_ToolBar->Color = clWhite;
  Panel_ToolBar->BevelOuter = bvNone;
  Bevel_Panel = NewControl<TBevel>(this, Panel_ToolBar, "Bevel_Panel");
  Bevel_Panel->Align = alBottom;
  Bevel_Panel->Shape = TBevel::bsBottomLine;
  Panel_TopToolBar = NewControl<TPanel>(this, Panel_ToolBar, "Panel_TopToolBar");
  Panel_TopToolBar->Align = alTop;
  Panel_TopToolBar->Color = clWhite;
  Panel_TopToolBar->BevelOuter = bvNone;
  ToolBar1 = NewControl<TToolBar>(this, Panel_ToolBar, "ToolBar1");
  ToolBar1->Align = alClient;
  ToolBar1->Color = clWhite;
  ToolBar1->ButtonWidth = 67;
  ToolBar1->ButtonHeight = 25;
  ToolBar1->ShowCaptions = true;
  SpeedButton2 =
      NovoBotaoBarra(this, ToolBar1, "SpeedButton2", "&OK", "", [this](TObject* s) { SpeedButton2Click(s); });
  SpeedButton1 = NovoBotaoBarra(this, ToolBar1, "SpeedButton1", "&Cancela", "",
                                [this](TObject* s) { SpeedButton1Click(s); });
}

void TFilter5::SpeedButton2Click(TObject*) {
  SetActiveControl(nullptr);
  SetModalResult(mrOk);
}

void TFilter5::SpeedButton1Click(TObject*) {
  SetActiveControl(nullptr);
  SetModalResult(mrCancel);
}

void TFilter5::FormKeyPress(TObject*, char32_t& Key) {
  // 13 is the character of the Enter key. Other keys, or Enter with no control focused, pass
  // through unchanged.
  if (Key != 13 || ActiveControl() == nullptr) return;
  try {
    EnterKeyNavigation(Key, false);
  } catch (const Exception&) {
    // A control that refuses to let the focus go keeps it; the key is still consumed.
  }
}
