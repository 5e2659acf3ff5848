/*
 * Implements menus, the control tree and the way clicks, keys and focus travel through a window,
 * plus text forms of colours, keys and controls. Each control sits in its parent's controls_ list,
 * and windowed ones also in tab_list_, which drives Tab navigation; neither list owns its entries.
 * Input enters through UserClick, UserKey and UserChar. A key is offered to menus, then caption
 * letters and dialog buttons, then event handlers, and last to the control's default action.
 * Handlers receive the key or character by reference and stop its journey by setting it to 0.
 */
#include "platform/ui/controls.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/core/utf8.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"

// ---- colours ----

std::string ColorToString(TColor c) {
  static const struct {
    TColor c;
    const char* name;
  } names[] = {{clMenu, "clMenu"},
               {clWindow, "clWindow"},
               {clBtnFace, "clBtnFace"},
               {clWindowText, "clWindowText"},
               {clHighlight, "clHighlight"},
               {clInfoBk, "clInfoBk"},
               {clGrayText, "clGrayText"},
               {clBlack, "clBlack"},
               {clMaroon, "clMaroon"},
               {clGreen, "clGreen"},
               {clOlive, "clOlive"},
               {clNavy, "clNavy"},
               {clPurple, "clPurple"},
               {clTeal, "clTeal"},
               {clGray, "clGray"},
               {clSilver, "clSilver"},
               {clRed, "clRed"},
               {clLime, "clLime"},
               {clYellow, "clYellow"},
               {clBlue, "clBlue"},
               {clFuchsia, "clFuchsia"},
               {clAqua, "clAqua"},
               {clWhite, "clWhite"},
               {clCream, "clCream"},
               {clNone, "clNone"},
               {clDefault, "clDefault"}};
  // The first match wins. A colour outside the table is written as eight hex digits, so 0x123456
  // becomes "$00123456".
  for (const auto& n : names)
    if (n.c == c) return n.name;
  char buf[16];
  std::snprintf(buf, sizeof buf, "$%08X", static_cast<unsigned>(c));
  return buf;
}

// ---- keys and short cuts ----

namespace {
// These names serve both directions, reading and writing. The aliases below are only read:
// "Escape" is understood, but KeyName writes "Esc".
const struct {
  uint16_t key;
  const char* name;
} kKeyNames[] = {{VK_BACK, "BkSp"},     {VK_TAB, "Tab"},    {VK_RETURN, "Enter"}, {VK_ESCAPE, "Esc"},
                 {VK_SPACE, "Space"},   {VK_PRIOR, "PgUp"}, {VK_NEXT, "PgDn"},    {VK_END, "End"},
                 {VK_HOME, "Home"},     {VK_LEFT, "Left"},  {VK_UP, "Up"},        {VK_RIGHT, "Right"},
                 {VK_DOWN, "Down"},     {VK_INSERT, "Ins"}, {VK_DELETE, "Del"},   {VK_ADD, "Num +"},
                 {VK_SUBTRACT, "Num -"}};
const struct {
  const char* alias;
  uint16_t key;
} kKeyAliases[] = {{"Return", VK_RETURN}, {"Escape", VK_ESCAPE},  {"Insert", VK_INSERT},
                   {"Delete", VK_DELETE}, {"Backspace", VK_BACK}, {"PageUp", VK_PRIOR},
                   {"PageDown", VK_NEXT}};
}  // namespace

uint16_t KeyFromName(const std::string& name) {
  for (const auto& k : kKeyNames)
    if (SameText(name, k.name)) return k.key;
  for (const auto& k : kKeyAliases)
    if (SameText(name, k.alias)) return k.key;
  // Needs at least two characters, so a lone "F" falls through to the letter case. "F5" gives
  // VK_F1 + 4; "F13" is out of range and ends as 0, the result for an unknown name.
  if (name.size() >= 2 && (name[0] == 'F' || name[0] == 'f')) {
    int n = 0;
    if (TryStrToInt(name.substr(1), n) && n >= 1 && n <= 12) return static_cast<uint16_t>(VK_F1 + n - 1);
  }
  if (name.size() == 1) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<uint16_t>(c);
  }
  return 0;
}

std::string KeyName(uint16_t key) {
  for (const auto& k : kKeyNames)
    if (k.key == key) return k.name;
  if (key >= VK_F1 && key <= VK_F12) return "F" + std::to_string(key - VK_F1 + 1);
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return std::string(1, static_cast<char>(key));
  // A key without a name shows its code, a form that KeyFromName does not read back.
  return "#" + std::to_string(key);
}

TShortCut ShortCut(uint16_t key, TShiftState shift) {
  // The key takes the low byte and the modifiers are or-ed in as flags; ShortCutToKey splits them
  // by the same layout.
  TShortCut sc = key & 0xFF;
  if (shift.Contains(ssShift)) sc |= scShift;
  if (shift.Contains(ssCtrl)) sc |= scCtrl;
  if (shift.Contains(ssAlt)) sc |= scAlt;
  return sc;
}

void ShortCutToKey(TShortCut sc, uint16_t& key, TShiftState& shift) {
  key = sc & 0xFF;
  shift = {};
  if (sc & scShift) shift << ssShift;
  if (sc & scCtrl) shift << ssCtrl;
  if (sc & scAlt) shift << ssAlt;
}

TShortCut TextToShortCut(const std::string& text) {
  std::string rest = text;
  TShortCut mods = 0;
  for (;;) {
    size_t plus = rest.find('+');
    // A plus sign at the very end belongs to the key name. "Ctrl+Num +" loses "Ctrl+" in the first
    // round, then stops here with "Num +" left for KeyFromName.
    if (plus == std::string::npos || plus + 1 >= rest.size()) break;
    const std::string mod = rest.substr(0, plus);
    if (SameText(mod, "Ctrl"))
      mods |= scCtrl;
    else if (SameText(mod, "Shift"))
      mods |= scShift;
    else if (SameText(mod, "Alt"))
      mods |= scAlt;
    else
      break;
    rest = rest.substr(plus + 1);
  }
  const uint16_t key = KeyFromName(rest);
  // An unknown key or modifier makes the whole text scNone; modifiers already read are dropped
  // with it.
  return key ? static_cast<TShortCut>(key | mods) : scNone;
}

std::string ShortCutToText(TShortCut sc) {
  if (sc == scNone) return "";
  std::string s;
  // The order is fixed, so "Ctrl+Shift+A" comes back as "Shift+Ctrl+A". TextToShortCut takes the
  // modifiers in any order.
  if (sc & scShift) s += "Shift+";
  if (sc & scCtrl) s += "Ctrl+";
  if (sc & scAlt) s += "Alt+";
  return s + KeyName(sc & 0xFF);
}

// ---- menus ----

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {}

TMenuItem::~TMenuItem() {
  // Unlinks in both directions, so that neither the parent's list nor the sub-items keep a pointer
  // to this item. The sub-items are not deleted here.
  if (parent_) parent_->Remove(this);
  for (TMenuItem* i : items_) i->parent_ = nullptr;
}

void TMenuItem::SetChecked(bool b) {
  checked_ = b;
  // Checking a radio item clears the others of its group under the same parent. It writes checked_
  // directly, so the siblings do not run this method in turn. Unchecking leaves the group as it
  // is.
  if (b && RadioItem && parent_) {
    for (TMenuItem* sib : parent_->items_)
      if (sib != this && sib->RadioItem && sib->GroupIndex == GroupIndex) sib->checked_ = false;
  }
}

void TMenuItem::Add(TMenuItem* item) {
  Insert(Count(), item);
}

void TMenuItem::Insert(int index, TMenuItem* item) {
  if (!item) return;
  // Leaves the old parent before the index is clamped, because that may be this same menu. Moving
  // an item to index 3 in a menu of three leaves two items after the removal, so the index becomes
  // 2.
  if (item->parent_) item->parent_->Remove(item);
  index = std::clamp(index, 0, Count());
  items_.insert(items_.begin() + index, item);
  item->parent_ = this;
}

void TMenuItem::Remove(TMenuItem* item) {
  auto it = std::find(items_.begin(), items_.end(), item);
  // An item that is not in this list keeps its parent, so a wrong call cannot detach it from
  // another menu.
  if (it != items_.end()) {
    items_.erase(it);
    item->parent_ = nullptr;
  }
}

int TMenuItem::MenuIndex() const {
  if (!parent_) return -1;
  auto it = std::find(parent_->items_.begin(), parent_->items_.end(), this);
  return static_cast<int>(it - parent_->items_.begin());
}

namespace {
std::string StripAmpersand(const std::string& s) {
  std::string r;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&') {
      // A doubled ampersand stands for a real one and a single one only marks a letter: "Save &&
      // E&xit" becomes "Save & Exit".
      if (i + 1 < s.size() && s[i + 1] == '&') r += '&', ++i;
      continue;
    }
    r += s[i];
  }
  return r;
}
}  // namespace

TMenuItem* TMenuItem::Find(const std::string& caption) const {
  // Looks only at direct sub-items. Both sides lose their ampersands first, so a caption is found
  // wherever its letter mark stands.
  for (TMenuItem* i : items_)
    if (AnsiSameText(StripAmpersand(i->caption_), StripAmpersand(caption))) return i;
  return nullptr;
}

void TMenuItem::Click() {
  // The check mark changes before the event, so the handler sees the new state.
  if (AutoCheck) SetChecked(!checked_);
  if (OnClick) OnClick(this);
}

bool TMenuItem::GetStringProperty(const std::string& name, std::string& value) const {
  if (SameText(name, "Caption")) return value = caption_, true;
  if (SameText(name, "Hint")) return value = Hint, true;
  return false;
}

bool TMenuItem::SetStringProperty(const std::string& name, const std::string& value) {
  if (SameText(name, "Caption")) return caption_ = value, true;
  if (SameText(name, "Hint")) return Hint = value, true;
  return false;
}

// The root item has no owner, so the menu must delete it itself in the destructor.
TMenu::TMenu(TComponent* owner) : TComponent(owner), items_(new TMenuItem(nullptr)) {}

TMenu::~TMenu() {
  // The items belong to their owner (the window); only the root is the menu's.
  while (items_->Count() > 0) items_->Remove(items_->Items(0));
  delete items_;
}

namespace {
TMenuItem* FindShortCutIn(TMenuItem* root, TShortCut sc) {
  for (int i = 0; i < root->Count(); ++i) {
    TMenuItem* it = root->Items(i);
    // Depth first, an item before its sub-items: when two items share a short cut, the first in
    // menu order gets it.
    if (it->ShortCut == sc) return it;
    if (TMenuItem* sub = FindShortCutIn(it, sc)) return sub;
  }
  return nullptr;
}
}  // namespace

TMenuItem* TMenu::FindShortCut(TShortCut sc) const {
  // Without this test, a search for scNone would match an item that has no short cut.
  return sc == scNone ? nullptr : FindShortCutIn(items_, sc);
}

bool TMenu::IsShortCut(uint16_t key, TShiftState shift) {
  TMenuItem* item = FindShortCut(ShortCut(key, shift));
  if (!item) return false;
  // A disabled item, or a disabled menu above it, blocks the click but still reports the key as
  // taken, so it does not go on to the control. The root is left out of the check.
  for (TMenuItem* p = item; p && p != items_; p = p->Parent())
    if (!p->Enabled()) return true;  // consumed, nothing clicked
  item->Click();
  return true;
}

void TPopupMenu::Popup(int, int) {
  // The position is not used; opening the menu here means running its event.
  if (OnPopup) OnPopup(this);
}

TMenuItem* NewMenuItem(TComponent* owner, TMenuItem* parent, const std::string& name,
                       const std::string& caption, const std::string& shortcut, TNotifyEvent onClick) {
  // The owner and the parent are separate: the owner is the component the item belongs to, while
  // the parent only lists it and may be null.
  auto* item = new TMenuItem(owner);
  if (!name.empty()) item->SetName(name);
  item->SetCaption(caption);
  if (!shortcut.empty()) item->ShortCut = TextToShortCut(shortcut);
  item->OnClick = std::move(onClick);
  if (parent) parent->Add(item);
  return item;
}

// ---- TControl ----

TControl::TControl(TComponent* owner) : TComponent(owner) {}

TControl::~TControl() {
  // The form is told while the control is still attached to its parent; only then does it leave
  // the parent's lists.
  if (TCustomForm* f = ParentForm()) f->ControlRemoved(this);
  if (parent_) parent_->RemoveControl(this);
}

void TControl::SetParent(TWinControl* parent) {
  // Setting the same parent again changes nothing, so the control keeps its place in drawing and
  // tab order. A real move puts it at the end of the new parent's lists. Null just detaches it.
  if (parent == parent_) return;
  if (parent_) {
    if (TCustomForm* f = ParentForm()) f->ControlRemoved(this);
    parent_->RemoveControl(this);
  }
  parent_ = parent;
  if (parent_) parent_->InsertControl(this);
}

void TControl::SetEnabled(bool b) {
  // Only a real change reaches the form, so repeated assignments cause no notifications.
  if (enabled_ == b) return;
  enabled_ = b;
  StateChanged();
}

void TControl::SetVisible(bool b) {
  if (visible_ == b) return;
  visible_ = b;
  StateChanged();
}

void TControl::StateChanged() {
  if (TCustomForm* f = ParentForm()) f->ControlStateChanged(this);
}

bool TControl::Showing() const {
  if (!visible_) return false;
  // The answer is settled at the top of the parent chain: one hidden ancestor makes it false, and
  // so does a chain that does not end in a form, even when every control in it is visible.
  if (parent_) return parent_->Showing();
  if (auto* f = dynamic_cast<const TCustomForm*>(this)) return f->Visible();
  return false;
}

bool TControl::EnabledInParents() const {
  for (const TControl* c = this; c; c = c->parent_)
    if (!c->enabled_) return false;
  return true;
}

void TControl::SetCaption(const std::string& c) {
  caption_ = c;
}

void TControl::BringToFront() {
  if (!parent_) return;
  auto& v = parent_->controls_;
  auto it = std::find(v.begin(), v.end(), this);
  // The end of the list is the front. With A, B, C, D, bringing B forward gives A, C, D, B; the
  // others keep their order, and tab order is a separate list.
  if (it != v.end()) std::rotate(it, it + 1, v.end());
}

void TControl::SendToBack() {
  if (!parent_) return;
  auto& v = parent_->controls_;
  auto it = std::find(v.begin(), v.end(), this);
  // The mirror case: sending C back in A, B, C, D gives C, A, B, D.
  if (it != v.end()) std::rotate(v.begin(), it, it + 1);
}

TCustomForm* TControl::ParentForm() const {
  return GetParentForm(this);
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

bool TControl::GetStringProperty(const std::string& name, std::string& value) const {
  if (SameText(name, "Caption")) return value = Caption(), true;
  if (SameText(name, "Text")) return value = Text(), true;
  if (SameText(name, "Hint")) return value = Hint, true;
  return false;
}

bool TControl::SetStringProperty(const std::string& name, const std::string& value) {
  if (SameText(name, "Caption")) return SetCaption(value), true;
  if (SameText(name, "Text")) return SetText(value), true;
  if (SameText(name, "Hint")) return Hint = value, true;
  return false;
}

namespace {
std::string Quote(const std::string& s) {
  std::string r = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') r += '\\';
    // Carriage returns are dropped and line feeds become \n, so a multi-line text still fills one
    // dump line.
    if (c == '\r') continue;
    if (c == '\n') {
      r += "\\n";
      continue;
    }
    r += c;
  }
  return r + "\"";
}
}  // namespace

std::string TControl::DumpLine() const {
  std::string s = ClassName();
  if (!Name().empty()) s += " " + Name();
  if (!caption_.empty()) s += " " + Quote(caption_);
  const std::string v = DisplayValue();
  // The value appears only when it differs from the caption, so a control whose text is its
  // caption is not listed twice.
  if (v != caption_ && !(v.empty() && caption_.empty())) s += " = " + Quote(v);
  if (!visible_) s += " [hidden]";
  if (!enabled_) s += " [disabled]";
  if (IsReadOnly()) s += " [read-only]";
  if (auto* w = dynamic_cast<const TWinControl*>(this))
    if (w->Focused()) s += " [focused]";
  return s + ColourTags();
}

std::string TControl::ColourTags() const {
  std::string s;
  // Only departures from the defaults are written, which keeps the dump of an unstyled control
  // short.
  if (Color != DefaultColor_) s += " [colour " + ColorToString(Color) + "]";
  if (Font.Color != TFont().Color) s += " [text colour " + ColorToString(Font.Color) + "]";
  if (Cursor != crDefault) s += " [cursor " + CursorToString(Cursor) + "]";
  if (Font.Style != 0) s += " [font " + FontStyleToString(Font.Style) + "]";
  return s;
}

std::string CursorToString(TCursor c) {
  static const std::pair<TCursor, const char*> nomes[] = {
      {crDefault, "crDefault"}, {crNone, "crNone"},   {crArrow, "crArrow"},
      {crCross, "crCross"},     {crIBeam, "crIBeam"}, {crHourGlass, "crHourGlass"},
      {crSQLWait, "crSQLWait"}, {crNo, "crNo"},       {crHandPoint, "crHandPoint"}};
  for (const auto& [cursor, nome] : nomes)
    if (cursor == c) return nome;
  return std::to_string(c);
}

std::string FontStyleToString(int style) {
  static const std::pair<int, const char*> nomes[] = {
      {fsBold, "bold"}, {fsItalic, "italic"}, {fsUnderline, "underline"}, {fsStrikeOut, "strikeout"}};
  std::string s;
  // Styles are bits and can combine: bold with italic gives "bold italic". When no known bit is
  // set, the result is "regular".
  for (const auto& [bit, nome] : nomes)
    if (style & bit) s += (s.empty() ? "" : " ") + std::string(nome);
  return s.empty() ? "regular" : s;
}

void TControl::DumpDetails(std::vector<std::string>&) const {}

void TControl::UserClick() {
  if (auto* w = dynamic_cast<TWinControl*>(this)) {
    TCustomForm* f = ParentForm();
    // Focus moves before the click, so the exit handler of the control being left runs first and
    // can prevent the click by holding the focus. A control without TabStop is clicked without
    // taking focus.
    if (w->TabStop && f && w->CanFocus() && !w->Focused()) {
      f->FocusControl(w);
      if (!w->Focused()) return;  // an exit handler kept the focus elsewhere
    }
  }
  Click();
}

void TControl::UserDblClick() {
  UserClick();
  DblClick();
}

void TControl::Notification(TComponent* component, bool removing) {
  TComponent::Notification(component, removing);
  // Drops the pointer when the menu goes away; otherwise a later key search in IsMenuKey would
  // follow it.
  if (removing && component == PopupMenu) PopupMenu = nullptr;
}

// ---- TWinControl ----

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
  // Children owned elsewhere (or later in the owner's list) must not reach back here.
  for (TControl* c : controls_) c->parent_ = nullptr;
  controls_.clear();
  tab_list_.clear();
}

void TWinControl::InsertControl(TControl* c) {
  controls_.push_back(c);
  // Only windowed controls can take focus, so labels and the like are in controls_ but not in
  // tab_list_.
  if (auto* w = dynamic_cast<TWinControl*>(c)) tab_list_.push_back(w);
}

void TWinControl::RemoveControl(TControl* c) {
  controls_.erase(std::remove(controls_.begin(), controls_.end(), c), controls_.end());
  // Compares plain pointers and does no cast: when ~TControl calls this, the TWinControl part of
  // the object is already gone, and a dynamic_cast would give null and leave a stale entry behind.
  tab_list_.erase(std::remove(tab_list_.begin(), tab_list_.end(), c), tab_list_.end());
}

bool TWinControl::ContainsControl(const TControl* c) const {
  // Climbs from the given control, so a control contains itself; null is contained nowhere.
  for (; c; c = c->Parent())
    if (c == this) return true;
  return false;
}

int TWinControl::TabOrder() const {
  if (!Parent()) return -1;
  const auto& v = Parent()->tab_list_;
  auto it = std::find(v.begin(), v.end(), this);
  return it == v.end() ? -1 : static_cast<int>(it - v.begin());
}

void TWinControl::SetTabOrder(int order) {
  if (!Parent()) return;
  auto& v = Parent()->tab_list_;
  auto it = std::find(v.begin(), v.end(), this);
  if (it == v.end()) return;
  v.erase(it);
  // Clamped after the control has left the list. For A, B, C, moving A to 2 leaves B, C, and 2 is
  // then the end: B, C, A.
  order = std::clamp(order, 0, static_cast<int>(v.size()));
  v.insert(v.begin() + order, this);
}

bool TWinControl::CanFocus() const {
  const TCustomForm* form = ParentForm();
  if (!form) return false;
  // The loop stops short of the form, whose own visibility and enabled state do not count here.
  for (const TControl* c = this; c && c != form; c = c->Parent())
    if (!c->Visible() || !c->Enabled()) return false;
  return true;
}

void TWinControl::SetFocus() {
  TCustomForm* form = ParentForm();
  if (!form) throw EInvalidOperation("Control '" + Name() + "' has no parent window");
  form->FocusControl(this);
}

bool TWinControl::Focused() const {
  const TCustomForm* f = ParentForm();
  return f && f->FocusedControl() == this;
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) const {
  for (TWinControl* c : tab_list_) {
    // A container comes before its own children, so the list runs through nested panels in the
    // order Tab visits them.
    list.push_back(c);
    c->GetTabOrderList(list);
  }
}

TWinControl* TWinControl::FindNextControl(TWinControl* current, bool goForward, bool checkTabStop,
                                          bool checkParent) const {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  if (list.empty()) return nullptr;
  const int n = static_cast<int>(list.size());
  int start = -1;
  for (int i = 0; i < n; ++i)
    if (list[static_cast<size_t>(i)] == current) start = i;
  // An unknown or null current control starts one step outside the wanted end. With three entries
  // going forward, the start is 2 and the first step wraps to 0; going backward, the start is 0
  // and the first step lands on 2.
  if (start == -1) start = goForward ? n - 1 : 0;
  int i = start;
  do {
    if (goForward) {
      if (++i == n) i = 0;
    } else {
      if (i == 0) i = n;
      --i;
    }
    // The start entry is tested last, after a full round, so the current control can be returned
    // when it is the only one that fits.
    TWinControl* c = list[static_cast<size_t>(i)];
    if (c->CanFocus() && (!checkTabStop || c->TabStop) && (!checkParent || c->Parent() == this)) return c;
  } while (i != start);
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* current, bool goForward, bool checkTabStop) {
  // The last argument is the opposite of checkTabStop: a search by tab stops goes through nested
  // containers, while one that ignores them stays with direct children.
  if (TWinControl* next = FindNextControl(current, goForward, checkTabStop, !checkTabStop)) next->SetFocus();
}

bool TWinControl::WantsKey(uint16_t, TShiftState) const {
  return false;
}
void TWinControl::DefaultKeyDown(uint16_t&, TShiftState) {}
void TWinControl::DefaultKeyPress(char32_t&) {}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

namespace {
// The window a control's keys go through: itself when it is one, else the one it lies on.
TCustomForm* KeyWindow(TWinControl* c) {
  auto* form = dynamic_cast<TCustomForm*>(c);
  return form ? form : c->ParentForm();
}
}  // namespace

bool TWinControl::IsMenuKey(uint16_t key, TShiftState shift) {
  // The nearest popup menu wins, from the control outwards through its parents. Popup menus
  // without an owner are passed over, and the window's own short cuts come last.
  for (TControl* c = this; c; c = c->Parent())
    if (c->PopupMenu && c->PopupMenu->Owner() && c->PopupMenu->IsShortCut(key, shift)) return true;
  TCustomForm* form = KeyWindow(this);
  return form && form->IsShortCut(key, shift);
}

namespace {
// The button Enter or Esc clicks in a window: the focused button, else the default (or
// cancel) button that can take the focus.
TButton* DialogButton(TCustomForm* form, uint16_t key) {
  if (!form) return nullptr;
  // A focused button takes Enter even when another one is the default. Esc has no such rule and
  // goes straight to the search, where the first match in tab order is used.
  if (key == VK_RETURN)
    if (auto* b = dynamic_cast<TButton*>(form->FocusedControl())) return b;
  std::vector<TWinControl*> list;
  form->GetTabOrderList(list);
  for (TWinControl* w : list) {
    auto* b = dynamic_cast<TButton*>(w);
    if (!b || !b->CanFocus()) continue;
    if ((key == VK_RETURN && b->Default) || (key == VK_ESCAPE && b->Cancel)) return b;
  }
  return nullptr;
}

char32_t CharOfKey(uint16_t key, TShiftState shift) {
  // Letters and digits give no character here, since typed text arrives through UserChar. Ctrl or
  // Alt suppresses the character altogether.
  if (shift.Contains(ssCtrl) || shift.Contains(ssAlt)) return 0;
  switch (key) {
    case VK_RETURN:
      return 13;
    case VK_ESCAPE:
      return 27;
    case VK_BACK:
      return 8;
    case VK_TAB:
      return 9;
    case VK_SPACE:
      return 32;
    default:
      return 0;
  }
}

// The key-down events: the window's first (key preview), then the control's. False when
// one of them swallowed the key.
bool KeyDownEvents(TWinControl* c, TCustomForm* form, uint16_t& key, TShiftState shift) {
  // The test form != c keeps a window that is itself the target from running its handler twice. A
  // handler may also put another key in place of this one, and the new key then travels on.
  if (form && form != c && form->KeyPreview && form->OnKeyDown) {
    form->OnKeyDown(form, key, shift);
    if (key == 0) return false;
  }
  if (c->OnKeyDown) {
    c->OnKeyDown(c, key, shift);
    if (key == 0) return false;
  }
  return true;
}

// The window's key-press event (key preview), then the control's: false when it
// swallowed the character.
bool PreviewKeyPress(TWinControl* c, TCustomForm* form, char32_t& ch) {
  // Kept apart from KeyPressEvent because UserKey handles Enter navigation between the two.
  if (form && form != c && form->KeyPreview && form->OnKeyPress) {
    form->OnKeyPress(form, ch);
    if (ch == 0) return false;
  }
  return true;
}
bool KeyPressEvent(TWinControl* c, char32_t& ch) {
  if (c->OnKeyPress) {
    c->OnKeyPress(c, ch);
    if (ch == 0) return false;
  }
  return true;
}

uint16_t KeyOfChar(char32_t ch) {
  // Key codes for letters are the capitals, so "a" and "A" share one key. A character outside
  // letters, digits and space has no key and gives 0.
  if (ch >= 'a' && ch <= 'z') return static_cast<uint16_t>(ch - 'a' + 'A');
  if ((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == ' ') return static_cast<uint16_t>(ch);
  return 0;
}

// The key of the letter a caption marks with '&' ("&Altera": A); 0 when none.
uint16_t AcceleratorOf(const std::string& caption) {
  for (size_t i = 0; i + 1 < caption.size(); ++i)
    if (caption[i] == '&') {
      // A doubled ampersand is text and is skipped: "Save && &Close" gives C. The first single
      // mark decides, even when what follows is no letter or digit, and then the result is 0.
      if (caption[i + 1] == '&') {
        ++i;
        continue;
      }
      const uint16_t k = KeyOfChar(static_cast<unsigned char>(caption[i + 1]));
      return k == ' ' ? 0 : k;
    }
  return 0;
}

// Alt and a caption's marked letter, as the platform hands it to the window's controls in
// their order: the first shown, enabled button, check box or radio button marked so is
// clicked; a label marked so focuses the control it names. False when no control has it.
bool DialogChar(TWinControl* parent, uint16_t key) {
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    // A hidden or disabled container is skipped together with everything inside it.
    if (!c->Visible() || !c->Enabled()) continue;
    const bool clickable =
        dynamic_cast<TButtonControl*>(c) || dynamic_cast<TSpeedButton*>(c) || dynamic_cast<TToolButton*>(c);
    if (clickable && AcceleratorOf(c->Caption()) == key) {
      c->UserClick();
      return true;
    }
    if (auto* l = dynamic_cast<TLabel*>(c); l && l->FocusControl && AcceleratorOf(l->Caption()) == key) {
      // The key counts as taken even when the named control cannot receive the focus, so the
      // search does not go on to later controls.
      if (TCustomForm* f = l->FocusControl->ParentForm(); f && l->FocusControl->CanFocus()) f->FocusControl(l->FocusControl);
      return true;
    }
    if (auto* w = dynamic_cast<TWinControl*>(c); w && DialogChar(w, key)) return true;
  }
  return false;
}
}  // namespace

void TWinControl::UserKey(uint16_t key, TShiftState shift) {
  TCustomForm* form = KeyWindow(this);
  // Menus come before anything else, so a short cut works whatever the focused control would do
  // with the key.
  if (IsMenuKey(key, shift)) return;
  // Alt and a letter no menu took: a caption's short cut.
  if (form && shift.Contains(ssAlt) && !shift.Contains(ssCtrl) && key >= '0' && key <= 'Z' && DialogChar(form, key))
    return;
  // The window's dialog keys, unless the control wants the key itself.
  if (!WantsKey(key, shift)) {
    if (key == VK_TAB && form && !shift.Contains(ssCtrl) && !shift.Contains(ssAlt)) {
      // Tab goes on from the form's active control, not from the control that got the key; Shift
      // turns the direction round.
      form->SelectNext(form->ActiveControl(), !shift.Contains(ssShift), true);
      return;
    }
    if ((key == VK_RETURN || key == VK_ESCAPE) && shift.Empty()) {
      if (TButton* b = DialogButton(form, key)) {
        b->Click();
        return;
      }
    }
  }
  // Handlers work on a copy they may change or clear. What follows uses the copy, so a key
  // replaced by a handler also decides the character.
  uint16_t k = key;
  if (!KeyDownEvents(this, form, k, shift)) return;
  DefaultKeyDown(k, shift);
  if (k == 0) return;
  char32_t ch = CharOfKey(k, shift);
  // Tab can still arrive here when there is no window, or when a handler turned another key into
  // it. Without this, a control that does not want Tab would be given a tab character.
  if (ch == 9 && !WantsKey(VK_TAB, shift)) ch = 0;
  if (ch == 0) return;
  // The character goes to the window first (key preview), then to the control.
  if (!PreviewKeyPress(this, form, ch)) return;
  if (form && form != this && ch == 13 && form->EnterKeyMode != ekNone) {
    // Runs after the window's preview and before the control's own event. When the navigation
    // clears the character, the control never sees the Enter.
    form->EnterKeyNavigation(ch, form->EnterKeyMode == ekNextControlMemoKeeps);
    if (ch == 0) return;
  }
  if (!KeyPressEvent(this, ch)) return;
  DefaultKeyPress(ch);
}

void TWinControl::UserChar(char32_t ch) {
  TCustomForm* form = KeyWindow(this);
  const uint16_t key = KeyOfChar(ch);
  TShiftState shift;
  // Only capital letters imply Shift; for other characters the state stays empty.
  if (ch >= 'A' && ch <= 'Z') shift << ssShift;
  if (key) {
    // Only unshifted characters are tried as short cuts, so typing "a" can trigger a menu item set
    // to plain A, while "A" cannot.
    if (shift.Empty() && IsMenuKey(key, shift)) return;
    uint16_t k = key;
    // The key-down events can swallow the character but not change it: a new value in k is not
    // carried over to c. Characters without a key skip these events.
    if (!KeyDownEvents(this, form, k, shift)) return;
  }
  char32_t c = ch;
  if (!PreviewKeyPress(this, form, c) || !KeyPressEvent(this, c)) return;
  // Gets the character as the handlers left it, which may differ from the one typed.
  DefaultKeyPress(c);
}

void TWinControl::DumpDetails(std::vector<std::string>& lines) const {
  for (TControl* c : controls_) {
    lines.push_back("  " + WithFieldTag(c->DumpLine(), c->BoundField()));
    std::vector<std::string> sub;
    c->DumpDetails(sub);
    // Each level indents the lines of the level below by two more spaces, so a control inside a
    // panel inside the window ends up four spaces in.
    for (auto& l : sub) lines.push_back("  " + l);
  }
}

std::string WithFieldTag(const std::string& line, const std::string& field) {
  if (field.empty()) return line;
  // Finds the end of the second word: TEdit Edit1 = "x" with field NOME becomes TEdit Edit1 [NOME]
  // = "x". A line with fewer than two spaces gets the tag at its end.
  const size_t sp = line.find(' ', line.find(' ') + 1);
  const std::string tag = " [" + field + "]";
  if (sp == std::string::npos) return line + tag;
  return line.substr(0, sp) + tag + line.substr(sp);
}

TComponent* FindOwnedComponent(const TComponent* root, const std::string& name) {
  if (!root || name.empty()) return nullptr;
  // Components found by the root itself come before deeper ones, so on equal names the nearer one
  // wins. The root's own name is not compared.
  if (TComponent* c = root->FindComponent(name)) return c;
  for (int i = 0; i < root->ComponentCount(); ++i)
    if (TComponent* c = FindOwnedComponent(root->Components(i), name)) return c;
  return nullptr;
}
