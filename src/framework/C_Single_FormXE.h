#pragma once
// The single window of the second family: Exit, and the two filter menu items kept hidden.
#include "framework/C_Global_FormXE.h"

class TCF_Single_FormXE : public TCF_Global_FormXE {
  KORVA_CLASS(TCF_Single_FormXE)
 public:
  explicit TCF_Single_FormXE(TComponent* AOwner);

  TSpeedButton* B_Sair;
  TPopupMenu* Main_PopupMenu;
  TMenuItem* Localizar;
  TMenuItem* LimparFiltro;
  TMenuItem* N2;
  TMenuItem* Sair1;

  void FormCreate(TObject* Sender);
  void B_SairClick(TObject* Sender);
  void Sair1Click(TObject* Sender);
  bool LocalizaFiltro();
};
