/*
 * Builds a complete form in code inside its constructor, so a test only has to create it, act on
 * it and read what happened. Each handler set here calls Add, which appends one short string, and
 * Log joins the strings in the order they came, so a test can compare a whole event sequence as
 * one text. The handlers capture the form itself, so none of them may run after it is destroyed.
 */
#pragma once
// A small window for the ui tests: edits in a group box, a memo, buttons, a check box, a
// combo box, a radio group, pages and menus; every event it sees goes to `log`.
#include <string>
#include <vector>

#include "platform/ui/dialogs.h"
#include "platform/ui/forms.h"
#include "platform/ui/script.h"
#include "platform/ui/stdctrls.h"

class TF_Teste : public TForm {
  KORVA_CLASS(TF_Teste)
 public:
  explicit TF_Teste(TComponent* owner) : TForm(owner) {
    SetCaption("Teste");
    Group = NewControl<TGroupBox>(this, this, "Group");
    Edit1 = NewControl<TEdit>(this, Group, "Edit1");
    Edit2 = NewControl<TEdit>(this, Group, "Edit2");
    Memo1 = NewControl<TMemo>(this, this, "Memo1");
    Edit3 = NewControl<TEdit>(this, this, "Edit3");
    B_OK = NewControl<TButton>(this, this, "B_OK");
    B_OK->SetCaption("&OK");
    B_Speed = NewControl<TSpeedButton>(this, this, "B_Speed");
    B_Speed->SetCaption("&Localiza");
    Check1 = NewControl<TCheckBox>(this, this, "Check1");
    Check1->SetCaption("Marca");
    Combo1 = NewControl<TComboBox>(this, this, "Combo1");
    Combo1->Style = csDropDownList;
    Combo1->Items().SetCommaText("Um,Dois,Tres");
    Radio1 = NewControl<TRadioGroup>(this, this, "Radio1");
    Radio1->Items().SetCommaText("A,B,C");
    WindowMenu = new TPopupMenu(this);
    WindowMenu->SetName("WindowMenu");
    Sair1 =
        NewMenuItem(this, WindowMenu->Items(), "Sair1", "&Sair", "Esc", [this](TObject*) { Add("Sair1"); });
    Grava1 = NewMenuItem(this, WindowMenu->Items(), "Grava1", "&Grava", "Ctrl+S",
                         [this](TObject*) { Add("Grava1"); });
    PopupMenu = WindowMenu;
    EditMenu = new TPopupMenu(this);
    EditMenu->SetName("EditMenu");
    Local1 = NewMenuItem(this, EditMenu->Items(), "Local1", "Localizar", "F3",
                         [this](TObject*) { Add("Local1"); });
    // Edit1 gets a menu of its own, different from the form's WindowMenu; the other controls are
    // given none here.
    Edit1->PopupMenu = EditMenu;
    Timer1 = new TTimer(this);
    Timer1->SetName("Timer1");
    // B_Speed is not in this list and so logs neither enter nor exit. The name is copied into each
    // handler, since n is gone once the loop step ends.
    for (TWinControl* w :
         std::vector<TWinControl*>{Group, Edit1, Edit2, Memo1, Edit3, B_OK, Check1, Combo1, Radio1}) {
      const std::string n = w->Name();
      w->OnEnter = [this, n](TObject*) { Add("enter " + n); };
      w->OnExit = [this, n](TObject*) { Add("exit " + n); };
    }
    OnShow = [this](TObject*) { Add("show"); };
    OnActivate = [this](TObject*) { Add("activate"); };
    OnClose = [this](TObject*, TCloseAction&) { Add("close"); };
  }
  void Add(const std::string& s) { log.push_back(s); }
  std::string Log() const {
    std::string s;
    // The comma goes in only once s has text: "enter Edit1" and "exit Edit1" give "enter Edit1,
    // exit Edit1", and an empty log gives an empty string.
    for (const auto& l : log) s += (s.empty() ? "" : ", ") + l;
    return s;
  }

  TGroupBox* Group;
  TEdit *Edit1, *Edit2, *Edit3;
  TMemo* Memo1;
  TButton* B_OK;
  TSpeedButton* B_Speed;
  TCheckBox* Check1;
  TComboBox* Combo1;
  TRadioGroup* Radio1;
  TPopupMenu *WindowMenu, *EditMenu;
  TMenuItem *Sair1, *Grava1, *Local1;
  TTimer* Timer1;
  std::vector<std::string> log;
};
