/*
 * Adds a way out to the bare toolbar frame. The button closes the window, and the popup item, also
 * reached by its shortcut, clicks that button, so both take the same path. The constructor wires
 * the form's events to the methods.
 */
#include "framework/C_Form5.h"

TF_Single_Form5::TF_Single_Form5(TComponent* AOwner) : TF_Global_Form5(AOwner) {
  BorderStyle = bsSizeable;
  BorderIcons = biSystemMenu | biMinimize;
  KeyPreview = true;

  B_Sair = NovoBotaoBarra(this, ToolBar1, "B_Sair", "&Sair", "Fechar a tela",
                          [this](TObject* s) { B_SairClick(s); });
  PopupMenu3 = new TPopupMenu(this);
  PopupMenu3->SetName("PopupMenu3");
  Sair1 =
      NewMenuItem(this, PopupMenu3->Items(), "Sair1", "&Sair", "Esc", [this](TObject* s) { Sair1Click(s); });
  PopupMenu = PopupMenu3;

  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnDestroy = [this](TObject* s) { FormDestroy(s); };
  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
}

void TF_Single_Form5::FormCreate(TObject*) {
  Application->ProcessMessages();
}

void TF_Single_Form5::FormShow(TObject*) {}

void TF_Single_Form5::FormDestroy(TObject*) {}

void TF_Single_Form5::FormKeyPress(TObject*, char32_t& Key) {
  // KeyPreview, set in the constructor, lets the form see the key before the focused control does.
  if (Key == 13) EnterKeyNavigation(Key, true);
}

void TF_Single_Form5::B_SairClick(TObject*) {
  Close();
}

void TF_Single_Form5::Sair1Click(TObject*) {
  B_Sair->Click();
}
