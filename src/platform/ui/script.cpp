#include "platform/ui/script.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/core/utf8.h"
#include "platform/ui/cxedit.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/user_hooks.h"

// ---- transcript ----

std::string TTranscriptEntry::Line() const {
  std::string s = Kind;
  if (!Title.empty()) s += " [" + Title + "]";
  if (!Text.empty()) s += " " + Text;
  if (!Buttons.empty()) {
    s += " (";
    for (size_t i = 0; i < Buttons.size(); ++i) s += (i ? "|" : "") + Buttons[i];
    s += ")";
  }
  if (!Answer.empty()) s += " -> " + Answer;
  return s;
}

TUserHooks& UserHooks() {
  static TUserHooks hooks;
  return hooks;
}

TScriptedUser& ScriptedUser() {
  static TScriptedUser user;
  return user;
}

void TScriptedUser::Reset() {
  scripts_.clear();
  answers_.clear();
  files_.clear();
  prints_.clear();
  transcript_.clear();
  AutoAcceptOk = false;
  Live = nullptr;
}

void TScriptedUser::OnShowModal(const std::string& key, TWindowScript script, const void* owner) {
  scripts_.push_back({key, std::move(script), false, false, owner});
}
void TScriptedUser::OnEveryShowModal(const std::string& key, TWindowScript script, const void* owner) {
  scripts_.push_back({key, std::move(script), true, false, owner});
}
void TScriptedUser::OnShow(const std::string& key, TWindowScript script, const void* owner) {
  scripts_.push_back({key, std::move(script), false, true, owner});
}
void TScriptedUser::ForgetScriptsOf(const void* owner) {
  if (!owner) return;
  scripts_.erase(
      std::remove_if(scripts_.begin(), scripts_.end(), [owner](const Script& s) { return s.owner == owner; }),
      scripts_.end());
}

void TScriptedUser::Answer(int result) {
  answers_.push_back({"", result, false});
}
void TScriptedUser::Answer(const std::string& text, int result) {
  answers_.push_back({text, result, false});
}
void TScriptedUser::AnswerAlways(const std::string& text, int result) {
  answers_.push_back({text, result, true});
}
void TScriptedUser::ChooseFile(const std::string& path) {
  files_.push_back(path);
}
void TScriptedUser::AnswerPrintDialog(bool accept) {
  prints_.push_back(accept);
}

void TScriptedUser::Record(TTranscriptEntry entry) {
  transcript_.push_back(std::move(entry));
  if (OnTranscriptLine) OnTranscriptLine(transcript_.back().Line());
}

void TScriptedUser::Note(const std::string& text) {
  Record({"Note", "", text, {}, "", 0});
}

std::string TScriptedUser::TranscriptText() const {
  std::string s;
  for (const auto& e : transcript_) s += e.Line() + "\n";
  return s;
}

std::vector<std::string> TScriptedUser::Unused() const {
  std::vector<std::string> v;
  for (const auto& s : scripts_)
    if (!s.every) v.push_back("script for " + s.key);
  for (const auto& a : answers_)
    if (!a.always)
      v.push_back("answer " + std::to_string(a.result) + (a.text.empty() ? "" : " to \"" + a.text + "\""));
  for (const auto& f : files_) v.push_back("file \"" + f + "\"");
  for (bool p : prints_) v.push_back(std::string("print dialog ") + (p ? "ok" : "cancel"));
  return v;
}

namespace {
bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}
}  // namespace

int TScriptedUser::ShowBox(const std::string& kind, const std::string& title, const std::string& text,
                           const std::vector<std::string>& buttons, const std::vector<int>& results) {
  TTranscriptEntry e{kind, title, text, buttons, "", 0};
  int found = -1;
  for (size_t i = 0; i < answers_.size() && found < 0; ++i)
    if (!answers_[i].text.empty() && Contains(text, answers_[i].text)) found = static_cast<int>(i);
  for (size_t i = 0; i < answers_.size() && found < 0; ++i)
    if (answers_[i].text.empty()) found = static_cast<int>(i);
  int result = 0;
  if (found >= 0) {
    result = answers_[static_cast<size_t>(found)].result;
    if (!answers_[static_cast<size_t>(found)].always) answers_.erase(answers_.begin() + found);
  } else if (AutoAcceptOk && results.size() == 1 && results[0] == 1) {
    result = 1;
  } else if (Live) {
    result = Live->AnswerBox(kind, title, text, buttons, results);
  } else {
    e.Answer = "UNANSWERED";
    Record(e);
    throw EScriptedUserError("unanswered " + kind + " [" + title + "]: \"" + text + "\"");
  }
  auto it = std::find(results.begin(), results.end(), result);
  if (it == results.end()) {
    e.Answer = "WRONG ANSWER " + std::to_string(result);
    Record(e);
    throw EScriptedUserError("answer " + std::to_string(result) + " is no button of " + kind + ": \"" + text +
                             "\"");
  }
  e.Answer = buttons[static_cast<size_t>(it - results.begin())];
  e.Result = result;
  Record(e);
  return result;
}

bool TScriptedUser::FileDialog(const std::string& kind, const std::string& title, std::string& fileName) {
  TTranscriptEntry e{kind, title, fileName, {}, "", 0};
  if (files_.empty() && Live) {
    std::string chosen = fileName;
    const bool ok = Live->ChooseFile(kind, title, chosen);
    e.Answer = ok ? chosen : "cancel";
    e.Result = ok ? mrOk : mrCancel;
    Record(e);
    if (ok) fileName = chosen;
    return ok;
  }
  if (files_.empty()) {
    e.Answer = "UNANSWERED";
    Record(e);
    throw EScriptedUserError("unanswered " + kind + " [" + title + "]");
  }
  std::string f = files_.front();
  files_.erase(files_.begin());
  e.Answer = f.empty() ? "cancel" : f;
  e.Result = f.empty() ? mrCancel : mrOk;
  Record(e);
  if (f.empty()) return false;
  fileName = f;
  return true;
}

bool TScriptedUser::PrintDialog() {
  TTranscriptEntry e{"PrintDialog", "", "", {"OK", "Cancel"}, "", 0};
  if (prints_.empty() && Live) {
    const bool ok = Live->AnswerPrintDialog();
    e.Answer = ok ? "OK" : "Cancel";
    e.Result = ok ? mrOk : mrCancel;
    Record(e);
    return ok;
  }
  if (prints_.empty()) {
    e.Answer = "UNANSWERED";
    Record(e);
    throw EScriptedUserError("unanswered PrintDialog");
  }
  const bool ok = prints_.front();
  prints_.erase(prints_.begin());
  e.Answer = ok ? "OK" : "Cancel";
  e.Result = ok ? mrOk : mrCancel;
  Record(e);
  return ok;
}

const TScriptedUser::Script* TScriptedUser::FindScript(TCustomForm* form, bool modeless,
                                                       size_t& index) const {
  // A one-time script before an every-time one; a name before a class name.
  for (int pass = 0; pass < 4; ++pass) {
    const bool byName = pass % 2 == 0;
    const bool every = pass >= 2;
    for (size_t i = 0; i < scripts_.size(); ++i) {
      const Script& s = scripts_[i];
      if (s.modeless != modeless || s.every != every) continue;
      const std::string& key = byName ? form->Name() : form->ClassName();
      if (!key.empty() && SameText(s.key, key)) {
        index = i;
        return &s;
      }
    }
  }
  return nullptr;
}

namespace {
std::string WindowText(TCustomForm* f) {
  return f->Name() + " (" + f->ClassName() + ")";
}
}  // namespace

void TScriptedUser::RunModal(TCustomForm* form) {
  size_t index = 0;
  const Script* s = FindScript(form, false, index);
  TTranscriptEntry e{"ShowModal", form->Caption(), WindowText(form), {}, "", 0};
  if (!s && !Live) {
    e.Answer = "UNSCRIPTED";
    Record(e);
    throw EScriptedUserError("unscripted modal window " + form->ClassName() + " '" + form->Name() + "' \"" +
                             form->Caption() + "\"");
  }
  Record(e);
  // Without a script the person at the screen acts in the window.
  TLiveUser* live = Live;
  TWindowScript run = s ? s->run : [live](TUser& u) { live->RunModal(u.Form()); };
  if (s && !s->every) scripts_.erase(scripts_.begin() + static_cast<long>(index));

  TCustomForm* previous = Screen->ActiveForm();
  form->SetVisible(true);  // OnShow: its exceptions travel to the caller of ShowModal
  if (previous && previous != form) previous->Deactivate();
  TApplication* app = form->OwnerApplication();
  app->Dispatch(form, [form] { form->Activate(); });
  form->SetModalResult(0);
  auto hide = [form] {
    if (form->Visible()) form->SetVisible(false);
  };
  try {
    TUser user(form);
    run(user);
  } catch (...) {
    form->SetModalResult(mrCancel);
    hide();
    throw;
  }
  if (form->ModalResult() == 0) {
    hide();
    throw EScriptedUserError("modal window " + WindowText(form) + " still open after its script");
  }
  hide();
  Record({"Closed",
          form->Caption(),
          WindowText(form),
          {},
          ModalResultName(form->ModalResult()),
          form->ModalResult()});
}

void TScriptedUser::RunShown(TCustomForm* form) {
  size_t index = 0;
  const Script* s = FindScript(form, true, index);
  if (!s) return;
  TWindowScript run = s->run;
  scripts_.erase(scripts_.begin() + static_cast<long>(index));
  TUser user(form);
  run(user);
}

// ---- TUser ----

TUser::TUser(TCustomForm* form) : form_(form) {
  if (!form_) throw EScriptedUserError("no window to act in");
}

TComponent* TUser::Find(const std::string& name) const {
  if (SameText(name, form_->Name())) return form_;
  if (name.size() > 1 && name[0] == '@') return FindByDataSet(name.substr(1));
  TComponent* c = FindOwnedComponent(form_, name);
  if (!c) throw EScriptedUserError("window " + WindowText(form_) + " has no component '" + name + "'");
  return c;
}

void TUser::Require(TComponent* c, const std::string& what) const {
  if (auto* ctl = dynamic_cast<TControl*>(c)) {
    if (ctl != form_ && !ctl->Showing())
      throw EScriptedUserError("cannot " + what + " '" + c->Name() + "': it is not visible");
    if (!ctl->EnabledInParents())
      throw EScriptedUserError("cannot " + what + " '" + c->Name() + "': it is disabled");
  } else if (auto* mi = dynamic_cast<TMenuItem*>(c)) {
    for (TMenuItem* p = mi; p && p->Parent(); p = p->Parent())
      if (!p->Enabled() || !p->Visible())
        throw EScriptedUserError("cannot " + what + " menu item '" + c->Name() +
                                 "': it is disabled or hidden");
  }
}

void TUser::Run(TObject* sender, const std::function<void()>& action) const {
  if (!FormExists(form_)) throw EScriptedUserError("the window was freed");
  if (!form_->Visible() || (form_->Modal() && form_->ModalResult() != 0))
    throw EScriptedUserError("window " + WindowText(form_) + " is closed");
  TApplication* app = form_->OwnerApplication();
  app->Dispatch(sender, action);
  if (FormExists(form_) && form_->Modal() && form_->ModalResult() != 0) form_->CloseModal();
  // Released windows go once no user action or modal window is running.
  if (DispatchDepth() == 0 && ModalDepth() == 0 && app) app->ProcessMessages();
}

TWinControl* TUser::FocusTo(TWinControl* c) const {
  if (!c->Focused()) form_->FocusControl(c);
  return form_->FocusedControl();
}

void TUser::Focus(const std::string& name) {
  auto* w = dynamic_cast<TWinControl*>(Find(name));
  if (!w) throw EScriptedUserError("'" + name + "' cannot take the focus");
  Require(w, "focus");
  if (!w->CanFocus()) throw EScriptedUserError("'" + name + "' cannot take the focus");
  Run(w, [this, w] { FocusTo(w); });
}

void TUser::Caret(const std::string& name, int start, int length) {
  auto* e = dynamic_cast<TCustomEdit*>(Find(name));
  if (!e) throw EScriptedUserError("'" + name + "' is not an edit or memo");
  Focus(name);
  Run(e, [e, start, length] {
    e->SetSelStart(start);
    e->SetSelLength(length);
  });
}

void TUser::Type(const std::string& name, const std::string& text) {
  Focus(name);
  auto* w = dynamic_cast<TWinControl*>(Find(name));
  if (form_->FocusedControl() != w) {
    ScriptedUser().Note("focus stayed out of " + name + "; nothing typed");
    return;
  }
  Run(w, [w] { w->UserSelectAll(); });
  TypeHere(text);
}

void TUser::TypeHere(const std::string& text) {
  for (const std::string& ch : utf8::Chars(text)) {
    TWinControl* target = form_->FocusedControl();
    if (!target) target = form_;
    if (ch == "\n") {
      Run(target, [target] { target->UserKey(VK_RETURN); });
    } else if (ch == "\t") {
      Run(target, [target] { target->UserKey(VK_TAB); });
    } else if (ch == "\r") {
      continue;
    } else {
      const char32_t cp = utf8::Decode(ch)[0];
      Run(target, [target, cp] { target->UserChar(cp); });
    }
    if (!FormExists(form_) || !form_->Visible() || (form_->Modal() && form_->ModalResult() != 0)) break;
  }
}

void TUser::Key(const std::string& name, uint16_t key, TShiftState shift) {
  Focus(name);
  Key(key, shift);
}

void TUser::Key(uint16_t key, TShiftState shift) {
  TWinControl* target = form_->FocusedControl();
  if (!target) target = form_;
  Run(target, [target, key, shift] { target->UserKey(key, shift); });
}

namespace {
void ParseKey(const std::string& text, uint16_t& key, TShiftState& shift) {
  const TShortCut sc = TextToShortCut(text);
  if (sc == scNone) throw EScriptedUserError("unknown key '" + text + "'");
  ShortCutToKey(sc, key, shift);
}
}  // namespace

void TUser::Key(const std::string& name, const std::string& keyText) {
  uint16_t key;
  TShiftState shift;
  ParseKey(keyText, key, shift);
  Key(name, key, shift);
}

void TUser::Press(const std::string& keyText) {
  uint16_t key;
  TShiftState shift;
  ParseKey(keyText, key, shift);
  Key(key, shift);
}

void TUser::Click(const std::string& name) {
  TComponent* c = Find(name);
  Require(c, "click");
  if (auto* mi = dynamic_cast<TMenuItem*>(c)) {
    Run(mi, [mi] { mi->Click(); });
  } else if (auto* ctl = dynamic_cast<TControl*>(c)) {
    Run(ctl, [ctl] { ctl->UserClick(); });
  } else {
    throw EScriptedUserError("'" + name + "' cannot be clicked");
  }
}

void TUser::DoubleClick(const std::string& name) {
  auto* ctl = dynamic_cast<TControl*>(Find(name));
  if (!ctl) throw EScriptedUserError("'" + name + "' cannot be clicked");
  Require(ctl, "double-click");
  Run(ctl, [ctl] { ctl->UserDblClick(); });
}

void TUser::Mouse(const std::string& name, const std::string& action) {
  auto* ctl = dynamic_cast<TControl*>(Find(name));
  if (!ctl) throw EScriptedUserError("'" + name + "' is not a control");
  const std::string a = LowerCase(action);
  if (a != "enter" && a != "leave" && a != "down" && a != "up")
    throw EScriptedUserError("mouse action must be enter, leave, down or up: '" + action + "'");
  Require(ctl, "move the mouse over");
  Run(ctl, [ctl, a] {
    if (a == "enter" && ctl->OnMouseEnter) ctl->OnMouseEnter(ctl);
    if (a == "leave" && ctl->OnMouseLeave) ctl->OnMouseLeave(ctl);
    if (a == "down" && ctl->OnMouseDown) ctl->OnMouseDown(ctl, mbLeft, TShiftState{ssLeft}, 0, 0);
    if (a == "up" && ctl->OnMouseUp) ctl->OnMouseUp(ctl, mbLeft, TShiftState{}, 0, 0);
  });
}

void TUser::Check(const std::string& name, bool checked) {
  TComponent* c = Find(name);
  bool now;
  if (auto* cb = dynamic_cast<TCustomCheckBox*>(c))
    now = cb->Checked();
  else if (auto* rb = dynamic_cast<TRadioButton*>(c))
    now = rb->Checked();
  else if (auto* cx = dynamic_cast<TcxCheckBox*>(c))
    now = cx->Checked();
  else if (auto* mi = dynamic_cast<TMenuItem*>(c))
    now = mi->Checked();
  else
    throw EScriptedUserError("'" + name + "' is no check box");
  if (now != checked) Click(name);
}

namespace {
int IndexOfText(const TStringList& items, const std::string& text) {
  for (int i = 0; i < items.Count(); ++i)
    if (items[i] == text) return i;
  for (int i = 0; i < items.Count(); ++i)
    if (AnsiSameText(items[i], text)) return i;
  return -1;
}
}  // namespace

void TUser::Choose(const std::string& name, const std::string& item) {
  TComponent* c = Find(name);
  int index = -1;
  if (auto* cb = dynamic_cast<TCustomComboBox*>(c))
    index = IndexOfText(cb->Items(), item);
  else if (auto* lb = dynamic_cast<TCustomListBox*>(c))
    index = IndexOfText(lb->Items(), item);
  else if (auto* rg = dynamic_cast<TCustomRadioGroup*>(c))
    index = IndexOfText(rg->Items(), item);
  else if (auto* cxc = dynamic_cast<TcxComboBox*>(c))
    index = IndexOfText(cxc->Properties.Items, item);
  else if (auto* cxr = dynamic_cast<TcxRadioGroup*>(c)) {
    TStringList l;
    for (const auto& it : cxr->Properties.Items) l.Add(it.Caption);
    index = IndexOfText(l, item);
  } else {
    index = -2;
    for (auto& h : UserHooks().ItemIndex)
      if ((index = h(c, item)) != -2) break;
    if (index == -2) throw EScriptedUserError("'" + name + "' has no items to choose from");
  }
  if (index < 0) throw EScriptedUserError("'" + name + "' has no item \"" + item + "\"");
  Choose(name, index);
}

void TUser::Choose(const std::string& name, int index) {
  TComponent* c = Find(name);
  Require(c, "choose in");
  auto* w = dynamic_cast<TWinControl*>(c);
  if (!w) throw EScriptedUserError("'" + name + "' has no items to choose from");
  Run(w, [this, w, c, index] {
    if (w->TabStop && w->CanFocus() && FocusTo(w) != w) return;
    if (auto* cb = dynamic_cast<TCustomComboBox*>(c))
      cb->UserChoose(index);
    else if (auto* lb = dynamic_cast<TCustomListBox*>(c))
      lb->UserChoose(index);
    else if (auto* rg = dynamic_cast<TCustomRadioGroup*>(c))
      rg->UserChoose(index);
    else if (auto* cxc = dynamic_cast<TcxComboBox*>(c))
      cxc->UserChoose(index);
    else if (auto* cxr = dynamic_cast<TcxRadioGroup*>(c))
      cxr->UserChoose(index);
    else if (!std::any_of(UserHooks().Choose.begin(), UserHooks().Choose.end(),
                          [c, index](auto& h) { return h(c, index); }))
      throw EScriptedUserError("'" + c->Name() + "' has no items to choose from");
  });
}

void TUser::SelectPage(const std::string& pageControl, const std::string& sheet) {
  auto* pc = dynamic_cast<TPageControl*>(Find(pageControl));
  auto* ts = dynamic_cast<TTabSheet*>(Find(sheet));
  if (!pc || !ts)
    throw EScriptedUserError("'" + pageControl + "' / '" + sheet + "' is no page control and sheet");
  Require(pc, "select a page of");
  if (!ts->TabVisible()) throw EScriptedUserError("the tab of '" + sheet + "' is hidden");
  Run(pc, [pc, ts] { pc->UserSelectPage(ts); });
}

void TUser::PickRow(const std::string& grid, int row, const std::string& column) {
  TComponent* c = Find(grid);
  Require(c, "pick a row of");
  Run(c, [this, c, row, column] {
    if (auto* w = dynamic_cast<TWinControl*>(c))
      if (w->CanFocus() && FocusTo(w) != w) return;
    if (!std::any_of(UserHooks().PickRow.begin(), UserHooks().PickRow.end(),
                     [&](auto& h) { return h(c, row, column, false); }))
      throw EScriptedUserError("'" + c->Name() + "' is no grid");
  });
}

void TUser::SelectRow(const std::string& grid, int row) {
  TComponent* c = Find(grid);
  Require(c, "select a row of");
  Run(c, [this, c, row] {
    if (auto* w = dynamic_cast<TWinControl*>(c))
      if (w->CanFocus() && FocusTo(w) != w) return;
    if (!std::any_of(UserHooks().PickRow.begin(), UserHooks().PickRow.end(),
                     [&](auto& h) { return h(c, row, "", true); }))
      throw EScriptedUserError("'" + c->Name() + "' is no grid");
  });
}

namespace {
void ExpandRow(TUser& u, const std::string& view, int row, bool expand,
               const std::function<void(TComponent*, const std::function<void()>&)>& run) {
  TComponent* c = u.Find(view);
  run(c, [c, row, expand] {
    if (!std::any_of(UserHooks().Expand.begin(), UserHooks().Expand.end(),
                     [&](auto& h) { return h(c, row, expand); }))
      throw EScriptedUserError("'" + c->Name() + "' is no grid view");
  });
}
}  // namespace

void TUser::Expand(const std::string& view, int row) {
  ExpandRow(*this, view, row, true, [this](TComponent* c, const std::function<void()>& a) { Run(c, a); });
}

void TUser::Collapse(const std::string& view, int row) {
  ExpandRow(*this, view, row, false, [this](TComponent* c, const std::function<void()>& a) { Run(c, a); });
}

void TUser::PickUnder(const std::string& view, int masterRow) {
  TComponent* c = Find(view);
  Run(c, [c, masterRow] {
    if (!std::any_of(UserHooks().PickUnder.begin(), UserHooks().PickUnder.end(),
                     [&](auto& h) { return h(c, masterRow); }))
      throw EScriptedUserError("'" + c->Name() + "' is no grid view");
  });
}

void TUser::TypeCell(const std::string& grid, int row, const std::string& column, const std::string& text) {
  PickRow(grid, row, column);
  // A view is no control: the focus check is the grid's own.
  auto* control = dynamic_cast<TWinControl*>(Find(grid));
  if (!FormExists(form_) || (control && form_->FocusedControl() != control)) {
    ScriptedUser().Note("focus stayed out of " + grid + "; nothing typed");
    return;
  }
  TypeHere(text);
}

void TUser::ChooseCell(const std::string& grid, int row, const std::string& column, const std::string& item) {
  // The choice reaches the cell as the item's text followed by the close of the list.
  TypeCell(grid, row, column, item + "\n");
}

void TUser::ClickCellButton(const std::string& grid, int row, const std::string& column, int button) {
  TComponent* c = Find(grid);
  Require(c, "press a cell button of");
  Run(c, [this, c, row, column, button] {
    if (auto* w = dynamic_cast<TWinControl*>(c))
      if (w->CanFocus() && FocusTo(w) != w) return;
    if (!std::any_of(UserHooks().ClickCellButton.begin(), UserHooks().ClickCellButton.end(),
                     [&](auto& h) { return h(c, row, column, button); }))
      throw EScriptedUserError("'" + c->Name() + "' is no grid with cells");
  });
}

void TUser::ClickTitle(const std::string& grid, const std::string& column, bool shift) {
  TComponent* c = Find(grid);
  Require(c, "click a title of");
  Run(c, [c, column, shift] {
    if (!std::any_of(UserHooks().ClickTitle.begin(), UserHooks().ClickTitle.end(),
                     [&](auto& h) { return h(c, column, shift); }))
      throw EScriptedUserError("'" + c->Name() + "' is no grid");
  });
}

void TUser::ExpandGroup(const std::string& grid, int row, bool expand) {
  TComponent* c = Find(grid);
  Require(c, expand ? "expand a group of" : "collapse a group of");
  Run(c, [c, row, expand] {
    if (!std::any_of(UserHooks().ExpandGroup.begin(), UserHooks().ExpandGroup.end(),
                     [&](auto& h) { return h(c, row, expand); }))
      throw EScriptedUserError("'" + c->Name() + "' is no grid");
  });
}

void TUser::Tick(const std::string& timer) {
  // A timer of this window, or else of a shown window under it (a box's own timer kept by
  // the window that showed the box).
  TTimer* t = nullptr;
  if (!FindOwnedComponent(form_, timer))
    for (int i = 0; i < Screen->FormCount() && !t; ++i)
      if (Screen->Forms(i) != form_ && Screen->Forms(i)->Visible())
        t = dynamic_cast<TTimer*>(FindOwnedComponent(Screen->Forms(i), timer));
  if (!t) t = dynamic_cast<TTimer*>(Find(timer));
  if (!t) throw EScriptedUserError("'" + timer + "' is no timer");
  if (!FormExists(form_) || !form_->Visible())
    throw EScriptedUserError("window " + WindowText(form_) + " is closed");
  t->Tick();
  if (FormExists(form_) && form_->Modal() && form_->ModalResult() != 0) form_->CloseModal();
  if (DispatchDepth() == 0 && ModalDepth() == 0 && Application) Application->ProcessMessages();
}

void TUser::CloseBox() {
  Run(form_, [this] { form_->Close(); });
}

void TUser::Close(int modalResult) {
  if (!form_->Modal()) {
    CloseBox();
    return;
  }
  Run(form_, [this, modalResult] { form_->SetModalResult(modalResult); });
}

void TUser::Do(const std::function<void()>& action) {
  Run(form_, action);
}

std::string TUser::Value(const std::string& name) const {
  TComponent* c = Find(name);
  if (auto* ctl = dynamic_cast<TControl*>(c)) return ctl->DisplayValue();
  if (auto* mi = dynamic_cast<TMenuItem*>(c)) return mi->Caption();
  if (auto* p = dynamic_cast<IStringProperties*>(c)) {
    std::string v;
    if (p->GetStringProperty("Text", v) || p->GetStringProperty("Caption", v)) return v;
  }
  throw EScriptedUserError("'" + name + "' has no value to read");
}

// ---- script files ----

std::string TScriptLine::Where() const {
  return Source + ":" + std::to_string(Number);
}

std::vector<std::string> SplitScriptLine(const std::string& line, std::vector<bool>* quoted) {
  std::vector<std::string> words;
  if (quoted) quoted->clear();
  size_t i = 0;
  const size_t n = line.size();
  while (i < n) {
    while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    if (i >= n) break;
    if (line[i] == '#' && words.empty()) break;
    if (line[i] == '"') {
      std::string w;
      ++i;
      bool closed = false;
      while (i < n) {
        char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c == '\\' && i < n) {
          char e = line[i++];
          if (e == 'n')
            w += '\n';
          else if (e == 't')
            w += '\t';
          else
            w += e;
        } else {
          w += c;
        }
      }
      if (!closed) throw EScriptedUserError("unterminated quoted text");
      words.push_back(w);
      if (quoted) quoted->push_back(true);
    } else {
      size_t j = i;
      while (j < n && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
      words.push_back(line.substr(i, j - i));
      if (quoted) quoted->push_back(false);
      i = j;
    }
  }
  return words;
}

TScriptRunner::TScriptRunner(TScriptedUser& user) : user_(user) {}

TScriptRunner::~TScriptRunner() {
  user_.ForgetScriptsOf(this);
}

void TScriptRunner::Output(const std::string& text) const {
  if (OnOutput) OnOutput(text);
}

int TScriptRunner::ParseResult(const std::string& word) {
  static const struct {
    const char* name;
    int result;
  } names[] = {{"ok", mrOk},       {"cancel", mrCancel}, {"abort", mrAbort},
               {"retry", mrRetry}, {"ignore", mrIgnore}, {"yes", mrYes},
               {"no", mrNo},       {"all", mrAll},       {"close", mrClose}};
  std::string w = LowerCase(word);
  if (w.rfind("mr", 0) == 0 || w.rfind("id", 0) == 0) w = w.substr(2);
  for (const auto& n : names)
    if (w == n.name) return n.result;
  int r = 0;
  if (TryStrToInt(word, r)) return r;
  throw EScriptedUserError("unknown answer '" + word + "'");
}

void TScriptRunner::RunLineIn(const TScriptLine& l, TCustomForm* window) {
  acting_.push_back(window);
  try {
    TUser u(window);
    if (!RunGlobal(l)) RunAction(l, u);
  } catch (EScriptedUserError& e) {
    acting_.pop_back();
    const std::string what = e.what();
    if (what.find(l.Source + ":") == 0) throw;
    throw EScriptedUserError(l.Where() + ": " + what);
  } catch (...) {
    acting_.pop_back();
    throw;
  }
  acting_.pop_back();
}

TCustomForm* TScriptRunner::CurrentWindow() const {
  if (!window_.empty()) {
    for (TCustomForm* f : Screen->VisibleForms())
      if (SameText(f->Name(), window_) || SameText(f->ClassName(), window_)) return f;
    throw EScriptedUserError("window '" + window_ + "' is not shown");
  }
  TCustomForm* f = Screen->ActiveForm();
  if (!f) throw EScriptedUserError("no window is shown");
  return f;
}

TCustomForm* TScriptRunner::ActingWindow() const {
  if (!acting_.empty()) return acting_.back();
  return CurrentWindow();
}

int TScriptRunner::RunFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw EScriptedUserError("cannot read script file " + path);
  std::stringstream ss;
  ss << in.rdbuf();
  return RunText(ss.str(), path);
}

int TScriptRunner::RunText(const std::string& text, const std::string& source) {
  Lines lines;
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    ++number;
    TScriptLine l;
    l.Source = source;
    l.Number = number;
    l.Raw = raw;
    try {
      l.Args = SplitScriptLine(raw, &l.Quoted);
    } catch (EScriptedUserError& e) {
      throw EScriptedUserError(l.Where() + ": " + e.what());
    }
    if (l.Args.empty()) continue;
    l.Command = LowerCase(l.Args[0]);
    l.Args.erase(l.Args.begin());
    l.Quoted.erase(l.Quoted.begin());
    lines.push_back(std::move(l));
  }
  const int before = failures_;
  size_t i = 0;
  RunLines(lines, i, nullptr, false);
  return failures_ - before;
}

namespace {
void NeedArgs(const TScriptLine& l, size_t n) {
  if (l.Args.size() < n)
    throw EScriptedUserError(l.Where() + ": '" + l.Command + "' needs " + std::to_string(n) + " argument(s)");
}
bool OnOff(const TScriptLine& l, const std::string& w) {
  const std::string v = LowerCase(w);
  if (v == "on" || v == "yes" || v == "true" || v == "checked") return true;
  if (v == "off" || v == "no" || v == "false" || v == "unchecked") return false;
  throw EScriptedUserError(l.Where() + ": expected on or off, not '" + w + "'");
}
}  // namespace

void TScriptRunner::RunLines(const Lines& lines, size_t& i, TUser* inWindow, bool inBlock) {
  while (i < lines.size()) {
    const TScriptLine& l = lines[i];
    if (l.Command == "end") {
      if (!inBlock) throw EScriptedUserError(l.Where() + ": 'end' without 'on'");
      ++i;
      return;
    }
    if (l.Command == "on" || l.Command == "every" || l.Command == "onshow") {
      NeedArgs(l, 1);
      // Collect the block up to its matching end.
      Lines block;
      int depth = 1;
      size_t j = i + 1;
      for (; j < lines.size(); ++j) {
        const std::string& c = lines[j].Command;
        if (c == "on" || c == "every" || c == "onshow") ++depth;
        if (c == "end" && --depth == 0) break;
        block.push_back(lines[j]);
      }
      if (j >= lines.size()) throw EScriptedUserError(l.Where() + ": '" + l.Command + "' without 'end'");
      blocks_.push_back(block);
      const size_t id = blocks_.size() - 1;
      TWindowScript run = [this, id](TUser& u) {
        size_t k = 0;
        acting_.push_back(u.Form());
        try {
          RunLines(blocks_[id], k, &u, false);
        } catch (...) {
          acting_.pop_back();
          throw;
        }
        acting_.pop_back();
      };
      if (l.Command == "on")
        user_.OnShowModal(l.Args[0], run, this);
      else if (l.Command == "every")
        user_.OnEveryShowModal(l.Args[0], run, this);
      else
        user_.OnShow(l.Args[0], run, this);
      i = j + 1;
      continue;
    }
    try {
      if (!RunGlobal(l)) {
        if (inWindow) {
          RunAction(l, *inWindow);
        } else {
          TUser u(CurrentWindow());
          RunAction(l, u);
        }
      }
    } catch (EScriptedUserError& e) {
      const std::string what = e.what();
      if (what.find(l.Source + ":") == 0) throw;
      throw EScriptedUserError(l.Where() + ": " + what);
    } catch (Exception& e) {
      // whatever stops the script says where it stopped
      throw EScriptedUserError(l.Where() + ": stopped by " + e.ClassName() + ": " + e.Message);
    } catch (std::exception& e) {
      throw EScriptedUserError(l.Where() + ": stopped by " + e.what());
    }
    ++i;
  }
  if (inBlock) throw EScriptedUserError("block without 'end'");
}

namespace {

// A window that exists (shown or hidden), by component name first, then by class.
TCustomForm* ExistingWindow(const std::string& name) {
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (SameText(Screen->Forms(i)->Name(), name)) return Screen->Forms(i);
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (SameText(Screen->Forms(i)->ClassName(), name)) return Screen->Forms(i);
  std::string names;
  for (int i = 0; i < Screen->FormCount(); ++i)
    names += (i ? ", " : "") + Screen->Forms(i)->Name() + " (" + Screen->Forms(i)->ClassName() + ")";
  throw EScriptedUserError("no window " + name + " exists; windows: " + (names.empty() ? "none" : names));
}

const TCustomForm::TPublicField& PublicField(const TCustomForm* w, const std::string& name) {
  if (const TCustomForm::TPublicField* f = w->FindPublicField(name)) return *f;
  std::string names;
  for (const auto& f : w->PublicFields()) names += (names.empty() ? "" : ", ") + f.Name;
  throw EScriptedUserError("window " + w->Name() + " (" + w->ClassName() + ") publishes no field " + name +
                           "; its public fields: " + (names.empty() ? "none" : names));
}

std::string PublicText(const std::optional<std::string>& v) {
  return v ? "\"" + *v + "\"" : "null";
}

}  // namespace

bool TScriptRunner::RunGlobal(const TScriptLine& l) {
  const std::string& c = l.Command;
  if (c == "field") {
    // field [WINDOW.]NAME: a public field of a window (the acting one unless named)
    if (l.Args.size() != 1) throw EScriptedUserError("usage: field [WINDOW.]NAME");
    const std::string& a = l.Args[0];
    const size_t dot = a.find('.');
    TCustomForm* w = dot == std::string::npos ? ActingWindow() : ExistingWindow(a.substr(0, dot));
    const std::string name = dot == std::string::npos ? a : a.substr(dot + 1);
    const TCustomForm::TPublicField& f = PublicField(w, name);
    Output("field " + w->Name() + "." + f.Name + " = " + PublicText(f.Read()) + "\n");
    return true;
  }
  if (c == "expect-public") {
    // expect-public [WINDOW] NAME "VALUE"|null
    if (l.Args.size() != 2 && l.Args.size() != 3)
      throw EScriptedUserError("usage: expect-public [WINDOW] NAME \"VALUE\"|null");
    const bool named = l.Args.size() == 3;
    TCustomForm* w = named ? ExistingWindow(l.Args[0]) : ActingWindow();
    const TCustomForm::TPublicField& f = PublicField(w, l.Args[named ? 1 : 0]);
    const size_t v = named ? 2 : 1;
    const bool wantNull = !l.Quoted[v] && l.Args[v] == "null";
    const std::optional<std::string> got = f.Read();
    if (wantNull ? got.has_value() : got != l.Args[v]) {
      ++failures_;
      Output(l.Where() + ": window " + w->Name() + " (" + w->ClassName() + "): expected " + f.Name + " = " +
             (wantNull ? "null" : "\"" + l.Args[v] + "\"") + ", found " + PublicText(got) + "\n");
    }
    return true;
  }
  if (c == "answer" || c == "answer-always") {
    NeedArgs(l, 1);
    if (l.Args.size() >= 2) {
      const int r = ParseResult(l.Args[1]);
      if (c == "answer")
        user_.Answer(l.Args[0], r);
      else
        user_.AnswerAlways(l.Args[0], r);
    } else {
      if (c != "answer") throw EScriptedUserError("'answer-always' needs a text");
      user_.Answer(ParseResult(l.Args[0]));
    }
    return true;
  }
  if (c == "file") {
    NeedArgs(l, 1);
    user_.ChooseFile(!l.Quoted[0] && LowerCase(l.Args[0]) == "cancel" ? "" : l.Args[0]);
    return true;
  }
  if (c == "printdialog") {
    NeedArgs(l, 1);
    user_.AnswerPrintDialog(ParseResult(l.Args[0]) == mrOk);
    return true;
  }
  if (c == "auto-ok") {
    NeedArgs(l, 1);
    user_.AutoAcceptOk = OnOff(l, l.Args[0]);
    return true;
  }
  if (c == "note") {
    NeedArgs(l, 1);
    user_.Note(l.Args[0]);
    return true;
  }
  if (c == "window") {
    window_ = l.Args.empty() ? "" : l.Args[0];
    if (!window_.empty()) CurrentWindow();  // must be shown
    return true;
  }
  if (c == "transcript") {
    Output(user_.TranscriptText());
    return true;
  }
  if (c == "process") {
    if (Application) Application->ProcessMessages();
    return true;
  }
  if (c == "unused") {
    for (const auto& u : user_.Unused()) Output("unused: " + u + "\n");
    return true;
  }
  if (c == "expect-box") {
    NeedArgs(l, 1);
    const auto& t = user_.Transcript();
    bool found = false;
    for (const auto& e : t)
      if (e.Kind.rfind("Message", 0) == 0 || e.Kind == "ShowMessage")
        if (e.Text.find(l.Args[0]) != std::string::npos) found = true;
    if (!found) {
      ++failures_;
      Output(l.Where() + ": expected a box with \"" + l.Args[0] + "\"\n");
    }
    return true;
  }
  // Window commands and host commands are not global.
  static const char* window_commands[] = {
      "type",   "typehere", "key",          "press",        "click",          "dblclick",   "check",
      "choose", "page",     "pick",         "select",       "title",          "tick",       "focus",
      "caret",  "close",    "expand",       "collapse",     "cell",           "cellbutton", "closebox",
      "dump",   "expect",   "expect-state", "expect-color", "expect-property"};
  for (const char* w : window_commands)
    if (c == w) return false;
  if (c == "expand-group" || c == "collapse-group" || c == "cellchoose") return false;
  for (const char* w : {"rows", "expect-rows", "expect-column", "expect-view", "menu", "expect-menu",
                        "expect-cell", "expect-label", "expect-field", "expect-value", "clear"})
    if (c == w) return false;
  if (c == "mouse") return false;
  if (OnHostCommand && OnHostCommand(l, *this)) return true;
  throw EScriptedUserError("unknown command '" + l.Command + "'");
}

void TScriptRunner::RunAction(const TScriptLine& l, TUser& u) {
  const std::string& c = l.Command;
  const auto& a = l.Args;
  if (RunCheck(l, u)) return;
  // A row of a grid view by its record's key: key=VALUE or FIELD=VALUE.
  auto keyRow = [&](const std::string& word, int& row) {
    if (word.find('=') == std::string::npos) return false;
    row = u.RowOfKey(a[0], word);
    return true;
  };
  if (c == "type") {
    NeedArgs(l, 2);
    u.Type(a[0], a[1]);
  } else if (c == "typehere") {
    NeedArgs(l, 1);
    u.TypeHere(a[0]);
  } else if (c == "key") {
    NeedArgs(l, 1);
    if (a.size() >= 2)
      u.Key(a[0], a[1]);
    else
      u.Press(a[0]);
  } else if (c == "press") {
    NeedArgs(l, 1);
    u.Press(a[0]);
  } else if (c == "click") {
    NeedArgs(l, 1);
    u.Click(a[0]);
  } else if (c == "dblclick") {
    NeedArgs(l, 1);
    u.DoubleClick(a[0]);
  } else if (c == "mouse") {
    NeedArgs(l, 2);
    u.Mouse(a[0], a[1]);
  } else if (c == "check") {
    NeedArgs(l, 2);
    u.Check(a[0], OnOff(l, a[1]));
  } else if (c == "choose") {
    NeedArgs(l, 2);
    int index = 0;
    if (!l.Quoted[1] && a[1].size() > 1 && a[1][0] == '#' && TryStrToInt(a[1].substr(1), index))
      u.Choose(a[0], index);
    else
      u.Choose(a[0], a[1]);
  } else if (c == "page") {
    NeedArgs(l, 2);
    u.SelectPage(a[0], a[1]);
  } else if (c == "cell" || c == "cellbutton") {
    NeedArgs(l, c == "cell" ? 4 : 3);
    int row = -1, button = 0;
    if (LowerCase(a[1]) != "new" && !keyRow(a[1], row) && !TryStrToInt(a[1], row))
      throw EScriptedUserError("row must be a number, new or key=VALUE: '" + a[1] + "'");
    if (c == "cell")
      u.TypeCell(a[0], row, a[2], a[3]);
    else if (a.size() >= 4 && !TryStrToInt(a[3], button))
      throw EScriptedUserError("button must be a number: '" + a[3] + "'");
    else
      u.ClickCellButton(a[0], row, a[2], button);
  } else if (c == "cellchoose") {
    NeedArgs(l, 4);
    int row = -1;
    if (LowerCase(a[1]) != "new" && !keyRow(a[1], row) && !TryStrToInt(a[1], row))
      throw EScriptedUserError("row must be a number, new or key=VALUE: '" + a[1] + "'");
    u.ChooseCell(a[0], row, a[2], a[3]);
  } else if (c == "pick" && a.size() >= 2 && LowerCase(a[1]) == "under") {
    NeedArgs(l, 3);
    int row = 0;
    if (a[2].find('=') != std::string::npos)
      row = u.MasterRowOfKey(a[0], a[2]);
    else if (!TryStrToInt(a[2], row))
      throw EScriptedUserError("row must be a number or key=VALUE: '" + a[2] + "'");
    u.PickUnder(a[0], row);
  } else if (c == "pick" || c == "select") {
    NeedArgs(l, 2);
    int row = 0;
    if (c == "pick" && LowerCase(a[1]) == "new")
      row = -1;
    else if (!keyRow(a[1], row) && !TryStrToInt(a[1], row))
      throw EScriptedUserError("row must be a number: '" + a[1] + "'");
    if (c == "pick")
      u.PickRow(a[0], row, a.size() >= 3 ? a[2] : "");
    else
      u.SelectRow(a[0], row);
  } else if (c == "expand" || c == "collapse") {
    NeedArgs(l, 2);
    int row = 0;
    if (!TryStrToInt(a[1], row)) throw EScriptedUserError("row must be a number: '" + a[1] + "'");
    if (c == "expand")
      u.Expand(a[0], row);
    else
      u.Collapse(a[0], row);
  } else if (c == "title") {
    NeedArgs(l, 2);
    if (a.size() > 2 && a[2] != "shift") throw EScriptedUserError("title GRID COLUMN [shift]: '" + a[2] + "'");
    u.ClickTitle(a[0], a[1], a.size() > 2);
  } else if (c == "expand-group" || c == "collapse-group") {
    NeedArgs(l, 2);
    int row = -1;
    if (a[1] != "all" && !TryStrToInt(a[1], row))
      throw EScriptedUserError("row must be a number or all: '" + a[1] + "'");
    u.ExpandGroup(a[0], row, c == "expand-group");
  } else if (c == "tick") {
    NeedArgs(l, 1);
    u.Tick(a[0]);
  } else if (c == "focus") {
    NeedArgs(l, 1);
    u.Focus(a[0]);
  } else if (c == "caret") {
    NeedArgs(l, 2);
    int start = 0, length = 0;
    if (!TryStrToInt(a[1], start) || (a.size() >= 3 && !TryStrToInt(a[2], length)))
      throw EScriptedUserError("caret position and length must be numbers");
    u.Caret(a[0], start, length);
  } else if (c == "close") {
    u.Close(a.empty() ? mrCancel : ParseResult(a[0]));
  } else if (c == "closebox") {
    u.CloseBox();
  } else if (c == "dump") {
    Output(u.Dump());
  } else if (c == "expect") {
    NeedArgs(l, 2);
    const std::string v = u.Value(a[0]);
    if (v != a[1]) {
      ++failures_;
      // A password edit's text is printed masked, as the window shows it.
      auto* edit = dynamic_cast<TCustomEdit*>(u.Find(a[0]));
      const bool secret = edit != nullptr && edit->PasswordChar != 0;
      auto shown = [secret](const std::string& t) { return secret ? std::string(utf8::Length(t), '*') : t; };
      Output(l.Where() + ": expected " + a[0] + " = \"" + shown(a[1]) + "\", found \"" + shown(v) + "\"\n");
    }
  } else if (c == "expect-state") {
    NeedArgs(l, 2);
    TComponent* comp = u.Find(a[0]);
    auto* ctl = dynamic_cast<TControl*>(comp);
    auto* mi = dynamic_cast<TMenuItem*>(comp);
    const std::string s = LowerCase(a[1]);
    bool ok;
    if (s == "enabled")
      ok = ctl ? ctl->Enabled() : mi && mi->Enabled();
    else if (s == "disabled")
      ok = ctl ? !ctl->Enabled() : mi && !mi->Enabled();
    else if (s == "visible")
      ok = ctl ? ctl->Visible() : mi && mi->Visible();
    else if (s == "hidden")
      ok = ctl ? !ctl->Visible() : mi && !mi->Visible();
    else if (s == "readonly")
      ok = ctl && ctl->IsReadOnly();
    else if (s == "editable")
      ok = ctl && !ctl->IsReadOnly();
    else if (s == "focused")
      ok = u.Form()->FocusedControl() == comp;
    else if (s == "checked")
      ok = u.Value(a[0]) == "[x]" || (mi && mi->Checked());
    else if (s == "unchecked")
      ok = u.Value(a[0]) == "[ ]" || (mi && !mi->Checked());
    else
      throw EScriptedUserError("unknown state '" + a[1] + "'");
    if (!ok) {
      ++failures_;
      // A page is visible only while it is the active one: say whether its tab shows.
      std::string aba;
      if (auto* ts = dynamic_cast<TTabSheet*>(comp); ts && (s == "visible" || s == "hidden"))
        aba = std::string(" (a page shows only while active; its tab ") + (ts->TabVisible() ? "shows" : "is hidden") +
              ": expect-property " + a[0] + " TabVisible)";
      Output(l.Where() + ": expected " + a[0] + " " + s + aba + "\n");
    }
  } else if (c == "expect-color") {
    // expect-color NAME COLOR [TEXTCOLOR]: the control's colour and its text colour by name
    NeedArgs(l, 2);
    auto* ctl = dynamic_cast<TControl*>(u.Find(a[0]));
    if (ctl == nullptr) throw EScriptedUserError("'" + a[0] + "' is not a control");
    std::string achado = ColorToString(ctl->Color);
    std::string esperado = a[1];
    if (a.size() > 2) {
      achado += " " + ColorToString(ctl->Font.Color);
      esperado += " " + a[2];
    }
    if (!SameText(achado, esperado)) {
      ++failures_;
      Output(l.Where() + ": expected " + a[0] + " coloured " + esperado + ", found " + achado + "\n");
    }
  } else if (c == "expect-property") {
    // expect-property NAME PROPERTY VALUE: a plain property the control stores
    NeedArgs(l, 3);
    auto* ctl = dynamic_cast<TControl*>(u.Find(a[0]));
    if (ctl == nullptr) throw EScriptedUserError("'" + a[0] + "' is not a control");
    const std::string p = LowerCase(a[1]);
    std::string achado;
    if (p == "color")
      achado = ColorToString(ctl->Color);
    else if (p == "font.color")
      achado = ColorToString(ctl->Font.Color);
    else if (p == "left")
      achado = std::to_string(ctl->Left);
    else if (p == "top")
      achado = std::to_string(ctl->Top);
    else if (p == "width")
      achado = std::to_string(ctl->Width);
    else if (p == "height")
      achado = std::to_string(ctl->Height);
    else if (p == "tag")
      achado = std::to_string(ctl->Tag);
    else if (p == "hint")
      achado = ctl->Hint;
    else if (p == "cursor")
      achado = CursorToString(ctl->Cursor);
    else if (p == "font.style")
      achado = FontStyleToString(ctl->Font.Style);
    else if (auto* aba = dynamic_cast<TTabSheet*>(ctl); aba && p == "tabvisible")
      achado = aba->TabVisible() ? "true" : "false";
    else
      throw EScriptedUserError("unknown property '" + a[1] + "'");
    if (!SameText(achado, a[2])) {
      ++failures_;
      Output(l.Where() + ": expected " + a[0] + " " + a[1] + " = \"" + a[2] + "\", found \"" + achado +
             "\"\n");
    }
  } else {
    throw EScriptedUserError("unknown window command '" + c + "'");
  }
}
