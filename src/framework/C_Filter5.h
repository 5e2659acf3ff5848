#pragma once
// The first family's OK/Cancel dialog; its descendants are shown modally and read through
// their modal result.
#include "framework/C_Global_Form5.h"

class TFilter5 : public TForm {
  KORVA_CLASS(TFilter5)
 public:
  explicit TFilter5(TComponent* AOwner);

  TPanel* Panel_ToolBar;
  TBevel* Bevel_Panel;
  TPanel* Panel_TopToolBar;
  TToolBar* ToolBar1;
  TSpeedButton* SpeedButton2;  // OK
  TSpeedButton* SpeedButton1;  // Cancel

  // Both take the focus from every control first, so typed input reaches its field.
  void SpeedButton2Click(TObject* Sender);
  void SpeedButton1Click(TObject* Sender);
  // Enter moves to the next control, memos included; a data grid moves to its next column.
  void FormKeyPress(TObject* Sender, char32_t& Key);
};
