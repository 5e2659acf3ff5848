/*
 * Turns the typed dialogs and the flag-driven boxes into one form: a title, a text, a list of
 * button captions and a parallel list of result codes. That form goes to the scripted user's
 * ShowBox, and except in ShowMessage its return value is the caller's answer. Captions and results
 * are matched by position, so both lists must be built in the same order. The typed dialogs ask
 * the active window's translator for each text first, while MessageBox decodes its buttons and
 * icon from separate bit fields of Flags. File and print dialogs pass through the same scripted
 * user.
 */
#include "platform/ui/dialogs.h"

#include "platform/i18n/silang.h"
#include "platform/ui/script.h"

// Walks the enum instead of the order of insertion, so a set built as {mbCancel, mbYes} still
// lists mbYes first. The loop relies on mbYes being the first value and mbClose the last.
std::vector<TMsgDlgBtn> TMsgDlgButtons::List() const {
  std::vector<TMsgDlgBtn> v;
  for (int b = mbYes; b <= mbClose; ++b)
    if (Contains(static_cast<TMsgDlgBtn>(b))) v.push_back(static_cast<TMsgDlgBtn>(b));
  return v;
}

int ButtonModalResult(TMsgDlgBtn b) {
  switch (b) {
    case mbYes:
      return mrYes;
    case mbNo:
      return mrNo;
    case mbOK:
      return mrOk;
    case mbCancel:
      return mrCancel;
    case mbAbort:
      return mrAbort;
    case mbRetry:
      return mrRetry;
    case mbIgnore:
      return mrIgnore;
    case mbAll:
      return mrAll;
    case mbNoToAll:
      return mrNoToAll;
    case mbYesToAll:
      return mrYesToAll;
    // Help has no modal result of its own; 0 is the code that ModalResultName prints as mrNone.
    case mbHelp:
      return 0;
    case mbClose:
      return mrClose;
  }
  return 0;
}

std::string MsgDlgTypeName(TMsgDlgType t) {
  // Indexed directly by the enum value, so the entries must keep the order of TMsgDlgType. The
  // tables below depend on their enums in the same way.
  static const char* n[] = {"mtWarning", "mtError", "mtInformation", "mtConfirmation", "mtCustom"};
  return n[t];
}

std::string MsgDlgBtnName(TMsgDlgBtn b) {
  static const char* n[] = {"mbYes",    "mbNo",  "mbOK",      "mbCancel",   "mbAbort", "mbRetry",
                            "mbIgnore", "mbAll", "mbNoToAll", "mbYesToAll", "mbHelp",  "mbClose"};
  return n[b];
}

std::string DefaultDialogTitle(TMsgDlgType t) {
  static const char* n[] = {"Warning", "Error", "Information", "Confirm", ""};
  return n[t];
}

std::string DefaultButtonCaption(TMsgDlgBtn b) {
  static const char* n[] = {"&Yes",    "&No",  "OK",         "Cancel",      "&Abort", "&Retry",
                            "&Ignore", "&All", "N&o to All", "Yes to &All", "&Help",  "&Close"};
  return n[b];
}

namespace {
// The translator of the window the user is in, when it translates boxes.
TsiLang* ActiveTranslator() {
  // ActiveForm is the topmost visible window, so a box opened from an OnShow handler already uses
  // the translator of the window being shown.
  if (TCustomForm* f = Screen ? Screen->ActiveForm() : nullptr) return f->Translator();
  return nullptr;
}
}  // namespace

int MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx) {
  return MessageDlgPos(Msg, DlgType, Buttons, HelpCtx, -1, -1);
}

// The help context and position are accepted but unused, so MessageDlg gives the same box.
int MessageDlgPos(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int, int, int) {
  TsiLang* t = ActiveTranslator();
  std::string title =
      DlgType == mtCustom ? (Application ? Application->Title : "") : DefaultDialogTitle(DlgType);
  // A translated title wins over both defaults, including the application title used for mtCustom.
  if (t && t->HasDialogTitle(DlgType)) title = t->DialogTitle(DlgType);
  std::vector<std::string> captions;
  std::vector<int> results;
  // One pass fills both lists, so index i means the same button in each: {mbYes, mbNo} gives
  // "&Yes", "&No" and 6, 7 when nothing is translated.
  for (TMsgDlgBtn b : Buttons.List()) {
    captions.push_back(t && t->HasButtonCaption(b) ? t->ButtonCaption(b) : DefaultButtonCaption(b));
    results.push_back(ButtonModalResult(b));
  }
  return ScriptedUser().ShowBox("MessageDlg", title, Msg, captions, results);
}

void ShowMessage(const std::string& Msg) {
  TsiLang* t = ActiveTranslator();
  const std::string ok = t && t->HasButtonCaption(mbOK) ? t->ButtonCaption(mbOK) : DefaultButtonCaption(mbOK);
  ScriptedUser().ShowBox("ShowMessage", Application ? Application->Title : "", Msg, {ok}, {mrOk});
}

std::vector<std::string> MessageBoxButtons(int Flags) {
  // Only the low four bits choose the buttons. MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 is
  // 0x124, which masks to 4, MB_YESNO. MB_OK and values without a case fall to the single OK.
  switch (Flags & 0xF) {
    case MB_OKCANCEL:
      return {"OK", "Cancel"};
    case MB_ABORTRETRYIGNORE:
      return {"&Abort", "&Retry", "&Ignore"};
    case MB_YESNOCANCEL:
      return {"&Yes", "&No", "Cancel"};
    case MB_YESNO:
      return {"&Yes", "&No"};
    case MB_RETRYCANCEL:
      return {"&Retry", "Cancel"};
    default:
      return {"OK"};
  }
}

// Must keep the same cases and the same order within each as MessageBoxButtons, since a caption is
// paired with its code by position.
std::vector<int> MessageBoxResults(int Flags) {
  switch (Flags & 0xF) {
    case MB_OKCANCEL:
      return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
      return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
      return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
      return {IDYES, IDNO};
    case MB_RETRYCANCEL:
      return {IDRETRY, IDCANCEL};
    default:
      return {IDOK};
  }
}

std::string MessageBoxIcon(int Flags) {
  // The second hex digit holds the icon: 0x124 masks to 0x20, a question. Names that share a
  // value, such as MB_ICONSTOP and MB_ICONERROR, need only one case.
  switch (Flags & 0xF0) {
    case MB_ICONERROR:
      return "error";
    case MB_ICONQUESTION:
      return "question";
    case MB_ICONWARNING:
      return "warning";
    case MB_ICONINFORMATION:
      return "information";
    default:
      return "";
  }
}

int MessageBox(HWND, const std::string& Text, const std::string& Caption, int Flags) {
  const std::string icon = MessageBoxIcon(Flags);
  return ScriptedUser().ShowBox(icon.empty() ? "MessageBox" : "MessageBox " + icon, Caption, Text,
                                MessageBoxButtons(Flags), MessageBoxResults(Flags));
}

bool TOpenDialog::Execute() {
  // Works on a copy, so a cancelled dialog leaves FileName and Files as they were. Kind() is
  // virtual, which lets TSaveDialog reuse this method under its own name.
  std::string name = FileName;
  if (!ScriptedUser().FileDialog(Kind(), Title, name)) return false;
  FileName = name;
  Files.Clear();
  Files.Add(name);
  return true;
}

bool TPrintDialog::Execute() {
  return ScriptedUser().PrintDialog();
}
