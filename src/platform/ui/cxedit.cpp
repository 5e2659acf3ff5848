/*
 * Editors that hold a value and the text shown for it side by side, and decide when typed text
 * becomes the value. Keys change the text and mark it as typed; PostEditValue, run on Enter and
 * when the focus leaves, turns that text into a value, asks OnValidate and stores it. Code sets
 * values through SetEditValue, which rewrites the text and skips the hooks meant for users. User
 * changes ask BeginUserModify first, and both PostEditValue and UserChangeValue end with
 * EditValuePosted; a data-aware editor joins in at these two points. The derived editors supply
 * the conversions between value and text and the characters they accept.
 */
#include "platform/ui/cxedit.h"

#include <algorithm>
#include <cmath>

#include "platform/core/utf8.h"
#include "platform/ui/forms.h"

// ---- TcxCustomEdit ----

TcxCustomEdit::TcxCustomEdit(TComponent* owner) : TcxControl(owner) {
  TabStop = true;
  Color = DefaultColor_ = clWindow;
}

// The text is rebuilt and any typing forgotten before the value changes, so an OnEditValueChanged
// handler already sees the matching text. OnChange does not run here.
void TcxCustomEdit::SetEditValue(const Variant& v) {
  text_ = ValueToText(v);
  typed_ = false;
  ChangeValue(v);
}

void TcxCustomEdit::ChangeValue(const Variant& v) {
  // Equal values of different types count as a change too, so a handler hears when an integer
  // gives way to a float of the same size.
  const bool changed = !(v == value_) || v.VarType() != value_.VarType();
  value_ = v;
  if (changed && props_->OnEditValueChanged) props_->OnEditValueChanged(this);
}

// For an editor whose value is its text both change at once, an empty text gives Null, and
// OnEditValueChanged runs before OnChange. The others parse first, so unreadable text raises its
// error with value and text as they were.
void TcxCustomEdit::SetText(const std::string& t) {
  if (ValueIsText()) {
    const bool changed = t != text_;
    text_ = t;
    ChangeValue(t.empty() ? Variant::Null() : Variant(t));
    if (changed && props_->OnChange) props_->OnChange(this);
  } else {
    SetEditValue(TextToValue(t));
  }
}

Variant TcxCustomEdit::TextToValue(const std::string& t) const {
  return t.empty() ? Variant::Null() : Variant(t);
}

bool TcxCustomEdit::AcceptsChar(char32_t ch) const {
  return ch >= 32;
}

// Returns false, with nothing changed, when BeginUserModify refuses. EditValuePosted comes last,
// after the change events have run.
bool TcxCustomEdit::UserChangeValue(const Variant& v) {
  if (!BeginUserModify()) return false;
  text_ = ValueToText(v);
  ChangeValue(v);
  if (props_->OnChange) props_->OnChange(this);
  EditValuePosted();
  return true;
}

// Does nothing unless something was typed. Parsing and OnValidate come before the editor is
// changed, so an error leaves the old value, the typed text and the typed mark in place, and the
// next attempt checks again. An editor that parses then shows its value afresh: a spin edit with
// limits 1 and 10 and a typed 25 ends with value and text 10.
void TcxCustomEdit::PostEditValue() {
  if (!typed_) return;
  Variant v = ValueIsText() ? Variant(text_) : Variant();
  if (!ValueIsText()) v = TextToValue(text_);
  if (props_->OnValidate) {
    std::string error;
    bool failed = false;
    Variant display = text_.empty() ? Variant::Null() : Variant(text_);
    props_->OnValidate(this, display, error, failed);
    if (failed) throw Exception(error.empty() ? "Invalid input value" : error);
    if (ValueIsText()) v = display;
  }
  typed_ = false;
  if (ValueIsText() && text_.empty()) v = Variant::Null();
  text_ = v.IsNull() && !ValueIsText() ? "" : (ValueIsText() ? text_ : ValueToText(v));
  ChangeValue(v);
  EditValuePosted();
}

bool TcxCustomEdit::WantsKey(uint16_t key, TShiftState) const {
  return key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
}

void TcxCustomEdit::DefaultKeyPress(char32_t& key) {
  if (key == 13) {
    if (props_->ValidateOnEnter) PostEditValue();
    return;
  }
  // Escape drops the typing by rebuilding the text from the value; OnChange does not run.
  if (key == 27) {
    if (typed_) {
      typed_ = false;
      text_ = ValueToText(value_);
    }
    return;
  }
  // After a select-all the next key works on an empty text: a character replaces everything,
  // Backspace clears it.
  std::string t = select_all_ ? std::string() : text_;
  select_all_ = false;
  if (key == 8) {
    // With all selected, t is empty while text_ may not be; such a Backspace must go on and clear
    // the text.
    if (t.empty() && text_.empty()) return;
    // Cuts one whole character, which may be several bytes.
    if (!t.empty()) t = utf8::Substr(t, 0, utf8::Length(t) - 1);
  } else if (key >= 32 && AcceptsChar(key)) {
    t += utf8::Encode(key);
  } else {
    return;
  }
  // Asked once the key is known to be taken, so a refused character does not put a dataset into
  // editing.
  if (!BeginUserModify()) return;
  text_ = t;
  typed_ = true;
  if (props_->OnChange) props_->OnChange(this);
}

// There is no caret, so Delete empties the whole text. It counts as typing and becomes the value
// at the next post.
void TcxCustomEdit::DefaultKeyDown(uint16_t& key, TShiftState shift) {
  if (key == VK_DELETE && shift.Empty() && !text_.empty()) {
    if (!BeginUserModify()) return;
    text_.clear();
    typed_ = true;
    if (props_->OnChange) props_->OnChange(this);
  }
}

void TcxCustomEdit::DoEnter() {
  TcxControl::DoEnter();
}

void TcxCustomEdit::DoExit() {
  PostEditValue();  // a refused value keeps the focus here
  TcxControl::DoExit();
}

std::string TcxCustomEdit::DumpLine() const {
  return TcxControl::DumpLine();
}

// ---- text, mask and button edits ----

TcxTextEdit::TcxTextEdit(TComponent* owner) : TcxCustomEdit(owner) {
  SetPropertiesPtr(&Properties);
}

// Counts characters, not bytes, and limits typing, not SetText; 0 means no limit.
bool TcxTextEdit::AcceptsChar(char32_t ch) const {
  if (Properties.MaxLength > 0 && static_cast<int>(utf8::Length(Text())) >= Properties.MaxLength)
    return false;
  return TcxCustomEdit::AcceptsChar(ch);
}

TcxMaskEdit::TcxMaskEdit(TComponent* owner) : TcxCustomEdit(owner) {
  SetPropertiesPtr(&Properties);
}

TcxButtonEdit::TcxButtonEdit(TComponent* owner) : TcxCustomEdit(owner) {
  SetPropertiesPtr(&Properties);
}

void TcxButtonEdit::ClickButton(int index) {
  if (Properties.OnButtonClick) Properties.OnButtonClick(this, index);
}

// ---- dates and times ----

TcxDateEdit::TcxDateEdit(TComponent* owner) : TcxCustomEdit(owner) {
  SetPropertiesPtr(&Properties);
  SetEditValue(Variant::Null());
}

TDateTime TcxDateEdit::Date() const {
  const Variant v = EditValue();
  return v.IsNullOrEmpty() ? NullDate : v.AsDateTime();
}

// NullDate becomes Null. Without SaveTime the time of day is cut off: 45000.75 is stored as 45000.
void TcxDateEdit::SetDate(TDateTime d) {
  SetEditValue(d == NullDate ? Variant::Null() : Variant::FromDate(Properties.SaveTime ? d : std::floor(d)));
}

std::string TcxDateEdit::ValueToText(const Variant& v) const {
  if (v.IsNullOrEmpty()) return "";
  const std::string f =
      Properties.DisplayFormat.empty() ? FormatSettings.ShortDateFormat : Properties.DisplayFormat;
  return FormatDateTime(f, v.AsDateTime());
}

// Blank text is Null. Date with time is tried before date alone, so a typed time is not lost. Text
// that fits neither raises an error, which reaches PostEditValue before it has changed anything.
Variant TcxDateEdit::TextToValue(const std::string& t) const {
  if (Trim(t).empty()) return Variant::Null();
  TDateTime d;
  if (TryStrToDateTime(Trim(t), d)) return Variant::FromDate(d);
  if (TryStrToDate(Trim(t), d)) return Variant::FromDate(d);
  throw EConvertError("'" + t + "' is not a valid date");
}

TcxTimeEdit::TcxTimeEdit(TComponent* owner) : TcxCustomEdit(owner) {
  SetPropertiesPtr(&Properties);
  SetEditValue(Variant::FromDate(0));
}

// The fraction of the day alone: 45000.25 gives 0.25, six in the morning.
TDateTime TcxTimeEdit::Time() const {
  const Variant v = EditValue();
  return v.IsNullOrEmpty() ? 0 : v.AsDateTime() - std::floor(v.AsDateTime());
}

void TcxTimeEdit::SetTime(TDateTime t) {
  SetEditValue(Variant::FromDate(t - std::floor(t)));
}

// An empty value shows as midnight. In these formats nn stands for minutes, since mm means the
// month.
std::string TcxTimeEdit::ValueToText(const Variant& v) const {
  const TDateTime t = v.IsNullOrEmpty() ? 0 : v.AsDateTime();
  switch (Properties.TimeFormat) {
    case TcxTimeEditProperties::tfHour:
      return FormatDateTime("hh", t);
    case TcxTimeEditProperties::tfHourMin:
      return FormatDateTime("hh:nn", t);
    default:
      return FormatDateTime("hh:nn:ss", t);
  }
}

// Blank text means midnight, not Null as in the date edit.
Variant TcxTimeEdit::TextToValue(const std::string& t) const {
  if (Trim(t).empty()) return Variant::FromDate(0);
  return Variant::FromDate(StrToTime(Trim(t)));
}

// ---- numbers ----

TcxSpinEdit::TcxSpinEdit(TComponent* owner) : TcxCustomEdit(owner) {
  SetPropertiesPtr(&Properties);
  SetEditValue(0);
}

double TcxSpinEdit::Value() const {
  const Variant v = EditValue();
  return v.IsNullOrEmpty() ? 0 : v.AsFloat();
}

// The limits hold while MinValue and MaxValue differ; both 0 means none. An integer editor rounds
// halves away from zero, 2.5 to 3 and -2.5 to -3. SetEditValue called directly skips both steps.
void TcxSpinEdit::SetValue(double v) {
  if (Properties.MaxValue != Properties.MinValue) v = std::clamp(v, Properties.MinValue, Properties.MaxValue);
  if (Properties.ValueTypeFloat)
    SetEditValue(v);
  else
    SetEditValue(static_cast<int64_t>(std::llround(v)));
}

// Blank text reads as 0 and is then brought within the limits, so with 1 and 10 it gives 1.
Variant TcxSpinEdit::TextToValue(const std::string& t) const {
  double v = 0;
  if (!Trim(t).empty() && !TryStrToFloat(Trim(t), v))
    throw EConvertError("'" + t + "' is not a valid number");
  if (Properties.MaxValue != Properties.MinValue) v = std::clamp(v, Properties.MinValue, Properties.MaxValue);
  if (Properties.ValueTypeFloat) return v;
  return static_cast<int64_t>(std::llround(v));
}

// Filters single characters, not their order: 1-2 can be typed and is refused later by
// TextToValue.
bool TcxSpinEdit::AcceptsChar(char32_t ch) const {
  return (ch >= '0' && ch <= '9') || ch == '-' ||
         (Properties.ValueTypeFloat && ch == static_cast<char32_t>(FormatSettings.DecimalSeparator));
}

TcxCurrencyEdit::TcxCurrencyEdit(TComponent* owner) : TcxCustomEdit(owner) {
  SetPropertiesPtr(&Properties);
  SetEditValue(Variant::Null());
}

double TcxCurrencyEdit::Value() const {
  const Variant v = EditValue();
  return v.IsNullOrEmpty() ? 0 : v.AsFloat();
}

void TcxCurrencyEdit::SetValue(double v) {
  SetEditValue(v);
}

std::string TcxCurrencyEdit::ValueToText(const Variant& v) const {
  if (v.IsNullOrEmpty()) return "";
  return FormatFloat(Properties.DisplayFormat, v.AsFloat());
}

// The user types on from the formatted text, so it may hold thousand separators; they are dropped
// before parsing, and 1,234.50 is read as 1234.50 where the comma is the separator. Blank text
// gives Null, unlike the spin edit's 0.
Variant TcxCurrencyEdit::TextToValue(const std::string& t) const {
  std::string clean;
  for (char c : Trim(t))
    if (c != FormatSettings.ThousandSeparator) clean += c;
  if (clean.empty()) return Variant::Null();
  double v = 0;
  if (!TryStrToFloat(clean, v)) throw EConvertError("'" + t + "' is not a valid floating point value");
  return v;
}

bool TcxCurrencyEdit::AcceptsChar(char32_t ch) const {
  return (ch >= '0' && ch <= '9') || ch == '-' ||
         ch == static_cast<char32_t>(FormatSettings.DecimalSeparator) ||
         ch == static_cast<char32_t>(FormatSettings.ThousandSeparator);
}

// ---- combo ----

TcxComboBox::TcxComboBox(TComponent* owner) : TcxCustomEdit(owner) {
  SetPropertiesPtr(&Properties);
}

// Found by the text, so an item typed in full counts before it is posted; of equal items the first
// is given.
int TcxComboBox::ItemIndex() const {
  return Properties.Items.IndexOf(Text());
}

// An index outside the list empties the edit, where UserChoose raises an error.
void TcxComboBox::SetItemIndex(int index) {
  if (index < 0 || index >= Properties.Items.Count())
    SetEditValue(Variant::Null());
  else
    SetEditValue(Properties.Items[index]);
}

void TcxComboBox::UserChoose(int index) {
  if (index < 0 || index >= Properties.Items.Count())
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  // The result is not looked at: OnCloseUp also runs when the change was refused.
  UserChangeValue(Properties.Items[index]);
  if (Properties.OnCloseUp) Properties.OnCloseUp(this);
}

void TcxComboBox::DefaultKeyDown(uint16_t& key, TShiftState shift) {
  if ((key == VK_DOWN || key == VK_UP) && shift.Empty() && Properties.Items.Count() > 0) {
    // Stops at both ends. From no item (-1) Down gives 0 and Up gives -2, brought back to 0, so
    // either key picks the first item.
    const int next = std::clamp(ItemIndex() + (key == VK_DOWN ? 1 : -1), 0, Properties.Items.Count() - 1);
    if (next != ItemIndex()) UserChangeValue(Properties.Items[next]);
    key = 0;
    return;
  }
  TcxCustomEdit::DefaultKeyDown(key, shift);
}

bool TcxComboBox::AcceptsChar(char32_t ch) const {
  return Properties.DropDownListStyle != csDropDownList && TcxCustomEdit::AcceptsChar(ch);
}

// ---- check box ----

TcxCheckBox::TcxCheckBox(TComponent* owner) : TcxCustomEdit(owner) {
  SetPropertiesPtr(&Properties);
  // Takes the default; a ValueUnchecked assigned later does not alter the value stored here.
  SetEditValue(Properties.ValueUnchecked);
}

// A value equal to neither, Null included, shows as grayed when AllowGrayed is set and as
// unchecked otherwise.
TCheckBoxState TcxCheckBox::State() const {
  const Variant v = EditValue();
  if (!v.IsNullOrEmpty() && v == Properties.ValueChecked) return cbChecked;
  if (!v.IsNullOrEmpty() && v == Properties.ValueUnchecked) return cbUnchecked;
  return Properties.AllowGrayed ? cbGrayed : cbUnchecked;
}

void TcxCheckBox::SetState(TCheckBoxState s) {
  const Variant v = s == cbChecked     ? Properties.ValueChecked
                    : s == cbUnchecked ? Properties.ValueUnchecked
                                       : Properties.ValueGrayed;
  // Compared by state, not by value: unchecking an edit that holds Null, without AllowGrayed,
  // leaves the Null there.
  if (s == State()) return;
  SetEditValue(v);
  if (Properties.OnChange) Properties.OnChange(this);
  Click();
}

void TcxCheckBox::SetChecked(bool b) {
  SetState(b ? cbChecked : cbUnchecked);
}

void TcxCheckBox::UserClick() {
  TCustomForm* f = ParentForm();
  if (f && CanFocus() && !Focused()) {
    f->FocusControl(this);
    // The control left behind may keep the focus; the click is then lost and the box stays as it
    // was.
    if (!Focused()) return;
  }
  // Grayed goes to checked, and no click leads back to grayed.
  const TCheckBoxState next = State() == cbChecked ? cbUnchecked : cbChecked;
  if (UserChangeValue(next == cbChecked ? Properties.ValueChecked : Properties.ValueUnchecked)) Click();
}

void TcxCheckBox::DefaultKeyPress(char32_t& key) {
  if (key == ' ') UserClick();
}

std::string TcxCheckBox::DisplayValue() const {
  const TCheckBoxState s = State();
  return s == cbChecked ? "[x]" : s == cbGrayed ? "[?]" : "[ ]";
}

std::string TcxCheckBox::DumpLine() const {
  std::string s = ClassName() + " " + Name();
  if (!Properties.Caption.empty()) s += " \"" + Properties.Caption + "\"";
  s += " = " + DisplayValue();
  if (!Visible()) s += " [hidden]";
  if (!Enabled()) s += " [disabled]";
  if (IsReadOnly()) s += " [read-only]";
  if (Focused()) s += " [focused]";
  return s + ColourTags();
}

// ---- radio group ----

TcxRadioGroup::TcxRadioGroup(TComponent* owner) : TcxCustomEdit(owner) {
  SetPropertiesPtr(&Properties);
}

int TcxRadioGroup::ItemIndex() const {
  return item_index_;
}

void TcxRadioGroup::SetItemIndex(int index) {
  // An index past the end picks the last item; anything below -1 means none.
  index = std::clamp(index, -1, static_cast<int>(Properties.Items.size()) - 1);
  if (index == item_index_) return;
  item_index_ = index;
  Variant v;
  if (index >= 0) {
    const auto& it = Properties.Items[static_cast<size_t>(index)];
    // An item without a Value stands for its caption.
    v = it.Value.IsEmpty() ? Variant(it.Caption) : it.Value;
  }
  // The base version is called because this class's own SetEditValue searches the items and, with
  // equal values, would settle on the first instead of index.
  TcxCustomEdit::SetEditValue(v);
  if (Properties.OnChange) Properties.OnChange(this);
  Click();
}

// A value that fits no item clears the choice but is kept as the value. Neither OnChange nor Click
// runs, unlike in SetItemIndex.
void TcxRadioGroup::SetEditValue(const Variant& v) {
  int found = -1;
  for (size_t i = 0; i < Properties.Items.size() && found < 0; ++i) {
    const auto& it = Properties.Items[i];
    const Variant iv = it.Value.IsEmpty() ? Variant(it.Caption) : it.Value;
    if (!v.IsNullOrEmpty() && iv == v) found = static_cast<int>(i);
  }
  item_index_ = found;
  TcxCustomEdit::SetEditValue(v);
}

void TcxRadioGroup::UserChoose(int index) {
  if (index < 0 || index >= static_cast<int>(Properties.Items.size()))
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  // Choosing the item already chosen ends before BeginUserModify, so it starts no editing.
  if (index == item_index_ || !BeginUserModify()) return;
  SetItemIndex(index);
  EditValuePosted();
}

// Stops at the ends. With nothing chosen, Down or Right picks item 0, and Up or Left does nothing.
void TcxRadioGroup::DefaultKeyDown(uint16_t& key, TShiftState) {
  const int n = static_cast<int>(Properties.Items.size());
  if ((key == VK_UP || key == VK_LEFT) && item_index_ > 0)
    UserChoose(item_index_ - 1);
  else if ((key == VK_DOWN || key == VK_RIGHT) && item_index_ < n - 1)
    UserChoose(item_index_ + 1);
}

std::string TcxRadioGroup::DisplayValue() const {
  return item_index_ >= 0 ? Properties.Items[static_cast<size_t>(item_index_)].Caption : "";
}

std::string TcxRadioGroup::DumpLine() const {
  return TcxCustomEdit::DumpLine();
}

// ---- memo ----

TcxMemo::TcxMemo(TComponent* owner) : TcxCustomEdit(owner) {
  SetPropertiesPtr(&Properties);
}

// Refilled at every call, so changes made to the returned list do not reach the text and are lost
// at the next call.
TStringList& TcxMemo::Lines() {
  lines_.SetText(Text());
  return lines_;
}

bool TcxMemo::WantsKey(uint16_t key, TShiftState shift) const {
  if (key == VK_RETURN) return Properties.WantReturns;
  return TcxCustomEdit::WantsKey(key, shift);
}

// Enter does not post a memo, unlike in the base editor, even when WantReturns is off.
void TcxMemo::DefaultKeyPress(char32_t& key) {
  if (key == 13) {
    if (!Properties.WantReturns || !BeginUserModify()) return;
    SetText(Text() + "\r\n");
    return;
  }
  TcxCustomEdit::DefaultKeyPress(key);
}
