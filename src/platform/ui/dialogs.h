#pragma once
// Message boxes and file dialogs. Every box is answered by the scripted user
// (platform/ui/script.h) and recorded in its transcript; an unanswered box fails at once.
//
// Two kinds of boxes, as on the original:
//  - the platform's typed dialogs: MessageDlg / ShowMessage. Their title and button
//    captions come from the translator (TsiLang) of the active window when it has them,
//    else from the platform's own texts ("Warning", "Error", "Information", "Confirm";
//    "OK", "Cancel", "&Yes", "&No", ...);
//  - the operating system's box with an explicit title and flags: MessageBox /
//    Application->MessageBox, never translated.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/forms.h"

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn {
  mbYes,
  mbNo,
  mbOK,
  mbCancel,
  mbAbort,
  mbRetry,
  mbIgnore,
  mbAll,
  mbNoToAll,
  mbYesToAll,
  mbHelp,
  mbClose
};

class TMsgDlgButtons {
 public:
  TMsgDlgButtons() = default;
  TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> b) {
    for (auto x : b) bits_ |= 1u << x;
  }
  bool Contains(TMsgDlgBtn b) const { return (bits_ >> b) & 1u; }
  TMsgDlgButtons& operator<<(TMsgDlgBtn b) {
    bits_ |= 1u << b;
    return *this;
  }
  bool operator==(const TMsgDlgButtons& o) const { return bits_ == o.bits_; }
  std::vector<TMsgDlgBtn> List() const;  // in the platform's order (Yes, No, OK, Cancel...)

 private:
  uint32_t bits_ = 0;
};
inline const TMsgDlgButtons mbYesNo{mbYes, mbNo};
inline const TMsgDlgButtons mbYesNoCancel{mbYes, mbNo, mbCancel};
inline const TMsgDlgButtons mbOKCancel{mbOK, mbCancel};
inline const TMsgDlgButtons mbAbortRetryIgnore{mbAbort, mbRetry, mbIgnore};

// The modal result of a button (mbYes -> mrYes = 6, mbNo -> mrNo = 7, mbOK -> mrOk = 1...).
int ButtonModalResult(TMsgDlgBtn b);
std::string MsgDlgTypeName(TMsgDlgType t);  // "mtWarning"...
std::string MsgDlgBtnName(TMsgDlgBtn b);    // "mbYes"...
// The platform's own (untranslated) texts.
std::string DefaultDialogTitle(TMsgDlgType t);
std::string DefaultButtonCaption(TMsgDlgBtn b);

int MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx);
int MessageDlgPos(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx, int X,
                  int Y);
void ShowMessage(const std::string& Msg);

// The operating system's message box.
constexpr int MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4,
              MB_RETRYCANCEL = 0x5;
constexpr int MB_ICONHAND = 0x10, MB_ICONERROR = 0x10, MB_ICONSTOP = 0x10, MB_ICONQUESTION = 0x20,
              MB_ICONEXCLAMATION = 0x30, MB_ICONWARNING = 0x30, MB_ICONASTERISK = 0x40,
              MB_ICONINFORMATION = 0x40;
constexpr int MB_DEFBUTTON1 = 0x0, MB_DEFBUTTON2 = 0x100, MB_DEFBUTTON3 = 0x200, MB_APPLMODAL = 0x0,
              MB_SYSTEMMODAL = 0x1000, MB_TASKMODAL = 0x2000;
constexpr int IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7;
int MessageBox(HWND hWnd, const std::string& Text, const std::string& Caption, int Flags);
// The buttons and icon that flags name: {"OK"}, {"Yes","No"}...; "warning", "error"...
std::vector<std::string> MessageBoxButtons(int Flags);
std::vector<int> MessageBoxResults(int Flags);
std::string MessageBoxIcon(int Flags);

// ---- File and print dialogs -------------------------------------------------------------
class TCommonDialog : public TComponent {
  KORVA_CLASS(TCommonDialog)
 public:
  using TComponent::TComponent;
  int HelpContext = 0;
};

enum TOpenOption {
  ofReadOnly = 1,
  ofOverwritePrompt = 2,
  ofHideReadOnly = 4,
  ofAllowMultiSelect = 8,
  ofPathMustExist = 16,
  ofFileMustExist = 32,
  ofEnableSizing = 64
};

class TOpenDialog : public TCommonDialog {
  KORVA_CLASS(TOpenDialog)
 public:
  using TCommonDialog::TCommonDialog;
  std::string FileName;
  std::string Filter;
  int FilterIndex = 1;
  std::string InitialDir;
  std::string DefaultExt;
  std::string Title;
  int Options = ofHideReadOnly | ofEnableSizing;
  TStringList Files;
  // Asks the scripted user: true with FileName (and Files) set when a file was chosen.
  bool Execute();

 protected:
  virtual std::string Kind() const { return "OpenDialog"; }
};

class TSaveDialog : public TOpenDialog {
  KORVA_CLASS(TSaveDialog)
 public:
  using TOpenDialog::TOpenDialog;

 protected:
  std::string Kind() const override { return "SaveDialog"; }
};

class TPrintDialog : public TCommonDialog {
  KORVA_CLASS(TPrintDialog)
 public:
  using TCommonDialog::TCommonDialog;
  int Copies = 1;
  // Asks the scripted user like a box with OK and Cancel.
  bool Execute();
};
