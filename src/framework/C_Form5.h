#pragma once
// The single window of the first family: Exit and the Enter key.
#include "framework/C_Global_Form5.h"

class TF_Single_Form5 : public TF_Global_Form5 {
  KORVA_CLASS(TF_Single_Form5)
 public:
  explicit TF_Single_Form5(TComponent* AOwner);

  TSpeedButton* B_Sair;
  TPopupMenu* PopupMenu3;
  TMenuItem* Sair1;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormDestroy(TObject* Sender);
  // Enter moves to the next control; a data grid moves to its next column; a memo keeps it.
  void FormKeyPress(TObject* Sender, char32_t& Key);
  void B_SairClick(TObject* Sender);
  void Sair1Click(TObject* Sender);
};
