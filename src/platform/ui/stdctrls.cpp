/*
 * Models the standard form controls as state plus events. A user's action arrives through
 * UserClick, UserChoose, UserSelectPage, DefaultKeyDown or DefaultKeyPress, is checked against the
 * control's rules, changes the state and then fires the events. Setters called from code work on
 * the same state but differ in what they fire: edits, check boxes, radio groups and date pickers
 * report a change, while combo and list box selection stays silent. Controls with an item list
 * hook its OnChange to keep their index in range, and the memo uses the same hook to turn edits of
 * its wrapped lines back into text. DumpLine, DumpDetails and DisplayValue render the state as
 * text.
 */
#include "platform/ui/stdctrls.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/core/utf8.h"
#include "platform/ui/forms.h"

namespace {
std::string CharText(char32_t ch) {
  return utf8::Encode(ch);
}

std::string ApplyCase(const std::string& s, TEditCharCase c) {
  if (c == ecUpperCase) return utf8::ToUpper(s);
  if (c == ecLowerCase) return utf8::ToLower(s);
  return s;
}

// Walks up the owner chain and stops at the first form or application it meets; a component with
// neither above it, or a null one, falls back to the global Application. The result can still be
// null, so the caller has to check it.
TApplication* ApplicationFor(TComponent* c) {
  for (TComponent* o = c; o; o = o->Owner()) {
    if (auto* f = dynamic_cast<TCustomForm*>(o)) return f->OwnerApplication();
    if (auto* a = dynamic_cast<TApplication*>(o)) return a;
  }
  return Application;
}
}  // namespace

// ---- labels, images, panels ----

TLabel::TLabel(TComponent* owner) : TGraphicControl(owner) {}

// The fields are assigned only after the file has been opened, so a failed open throws and leaves
// the earlier picture in place. Binary mode keeps the bytes as they are on disk.
void TPicture::LoadFromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw EInOutError("Cannot open file \"" + path + "\"");
  std::stringstream ss;
  ss << in.rdbuf();
  Data = ss.str();
  FileName = path;
}

std::string TImage::DisplayValue() const {
  if (!Picture.FileName.empty()) return Picture.FileName;
  return Picture.Data.empty() ? "" : "(picture)";
}

TCustomPanel::TCustomPanel(TComponent* owner) : TCustomControl(owner) {}

// ---- TCustomEdit ----

TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner) {
  TabStop = true;
  Color = DefaultColor_ = clWindow;
}

// Setting an equal text is silent. Otherwise the text and the selection are updated before Change
// runs, so an OnChange handler already reads the new text.
void TCustomEdit::SetText(const std::string& t) {
  if (t == text_) return;
  SetTextNoChange(t);
  Change();
}

// Pulls the caret and then the selection back inside the new text. The order matters because the
// selection's limit depends on the clamped caret: with caret 5 and selection 2, a new text of 3
// characters gives caret 3 and selection 0.
void TCustomEdit::SetTextNoChange(const std::string& t) {
  text_ = t;
  const int len = Length(text_);
  sel_start_ = std::min(sel_start_, len);
  sel_length_ = std::min(sel_length_, len - sel_start_);
}

void TCustomEdit::Change() {
  if (OnChange) OnChange(this);
}

void TCustomEdit::SetSelStart(int pos) {
  sel_start_ = std::clamp(pos, 0, Length(text_));
  sel_length_ = 0;
}

// The selection can reach at most the end of the text from the current caret, and SetSelStart
// resets it to 0, so set the start first and the length second.
void TCustomEdit::SetSelLength(int len) {
  sel_length_ = std::clamp(len, 0, Length(text_) - sel_start_);
}

std::string TCustomEdit::SelText() const {
  return utf8::Substr(text_, static_cast<size_t>(sel_start_), static_cast<size_t>(sel_length_));
}

// With "hello", start 1 and length 3, inserting "XY" joins "h", "XY" and "o" and puts the caret at
// 1 + 2 = 3.
void TCustomEdit::SetSelText(const std::string& s) {
  const std::string before = utf8::Substr(text_, 0, static_cast<size_t>(sel_start_));
  const std::string after = utf8::Substr(text_, static_cast<size_t>(sel_start_ + sel_length_));
  // Taken before SetText, which may clamp sel_start_ and runs OnChange.
  const int caret = sel_start_ + Length(s);
  SetText(before + s + after);
  // An OnChange handler may have set a shorter text meanwhile, so the caret is limited to the text
  // as it now stands.
  sel_start_ = std::min(caret, Length(Text()));
  sel_length_ = 0;
}

void TCustomEdit::SelectAll() {
  sel_start_ = 0;
  sel_length_ = Length(text_);
}

bool TCustomEdit::AcceptsChar(char32_t ch) const {
  if (ch < 32) return false;
  // The selected characters will be replaced, so they do not count. With MaxLength 5 and a text of
  // 5, a key is refused without a selection (5 - 0 + 1 = 6) but taken with 2 characters selected
  // (5 - 2 + 1 = 4).
  if (MaxLength > 0 && Length(text_) - sel_length_ + 1 > MaxLength) return false;
  return true;
}

bool TCustomEdit::WantsKey(uint16_t key, TShiftState) const {
  return key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
}

void TCustomEdit::DefaultKeyDown(uint16_t& key, TShiftState shift) {
  const int len = Length(text_);
  switch (key) {
    case VK_DELETE:
      if (shift.Empty()) {
        // Tested before BeginUserModify: with nothing to delete at the end of the text, a derived
        // edit must not be asked to start a change.
        if (sel_length_ == 0 && sel_start_ >= len) return;
        if (!BeginUserModify()) return;
        if (sel_length_ == 0) sel_length_ = 1;
        // Set before SetSelText, which fires OnChange, so a handler already sees Modified as true.
        Modified = true;
        SetSelText("");
      }
      return;
    case VK_LEFT:
      SetSelStart(sel_start_ - 1);
      return;
    case VK_RIGHT:
      // Counts from the end of the selection: start 2 and length 3 ask for position 6. SetSelStart
      // clamps it to the text and drops the selection.
      SetSelStart(sel_start_ + sel_length_ + 1);
      return;
    case VK_HOME:
      SetSelStart(0);
      return;
    case VK_END:
      SetSelStart(len);
      return;
    default:
      return;
  }
}

// Turns a typed character into a replacement of the selection. Refusals come first and leave text
// and Modified untouched; BeginUserModify is asked last, so a derived class that starts an edit
// there does so only for a key that will really change the text.
void TCustomEdit::DefaultKeyPress(char32_t& key) {
  if (key == 8) {
    if (sel_length_ == 0 && sel_start_ == 0) return;
    if (!BeginUserModify()) return;
    // Backspace without a selection selects the character before the caret and deletes that: caret
    // 3 becomes start 2, length 1. The test above rules out caret 0, so the start cannot turn
    // negative.
    if (sel_length_ == 0) {
      --sel_start_;
      sel_length_ = 1;
    }
    Modified = true;
    SetSelText("");
    return;
  }
  if (key < 32) return;
  if (!AcceptsChar(key)) return;
  if (!BeginUserModify()) return;
  Modified = true;
  // CharCase is applied here to typed characters only; text set from code keeps its case.
  SetSelText(ApplyCase(CharText(key), CharCase));
}

void TCustomEdit::DoEnter() {
  // Selects before the base class runs its own entry work, so what happens there finds the text
  // selected and may still change the selection.
  if (AutoSelect) SelectAll();
  TWinControl::DoEnter();
}

// With a PasswordChar set, the line is built here instead of by the base class and shows one
// asterisk per character, whatever character PasswordChar holds.
std::string TCustomEdit::DumpLine() const {
  if (PasswordChar == 0) return TWinControl::DumpLine();
  std::string s =
      ClassName() + " " + Name() + " = \"" + std::string(static_cast<size_t>(Length(text_)), '*') + "\"";
  if (!Visible()) s += " [hidden]";
  if (!Enabled()) s += " [disabled]";
  if (IsReadOnly()) s += " [read-only]";
  if (Focused()) s += " [focused]";
  return s + ColourTags();
}

bool TEdit::AcceptsChar(char32_t ch) const {
  if (NumbersOnly && !(ch >= '0' && ch <= '9')) return false;
  return TCustomEdit::AcceptsChar(ch);
}

// ---- TCustomMemo ----

TCustomMemo::TCustomMemo(TComponent* owner) : TCustomEdit(owner) {
  AutoSelect = false;
  // Edits made through Lines() come back here and are written into the text; Rewrap raises
  // in_lines_update_ to keep its own refill out of that path.
  lines_.OnChange = [this](TObject*) { LinesChanged(); };
}

TCustomMemo::~TCustomMemo() {
  // lines_ is destroyed after this body has run, so it is unhooked first and cannot call into a
  // memo that is already being torn down.
  lines_.OnChange = nullptr;
}

// The text is the master and the wrapped lines are only a cache of it. Marking the cache dirty
// makes the next Lines() call rebuild it; the wrapping setters below rely on the same flag and
// leave the text alone.
void TCustomMemo::SetText(const std::string& t) {
  TCustomEdit::SetText(t);
  lines_dirty_ = true;
}

void TCustomMemo::SetWordWrap(bool b) {
  word_wrap_ = b;
  lines_dirty_ = true;
}

void TCustomMemo::SetWrapColumns(int columns) {
  wrap_columns_ = std::max(0, columns);
  lines_dirty_ = true;
}

void TCustomMemo::SetBreakKeepsBlank(bool b) {
  break_keeps_blank_ = b;
  lines_dirty_ = true;
}

void TCustomMemo::Change() {
  // Marked before the event, so an OnChange handler that reads Lines() gets lines built from the
  // new text.
  lines_dirty_ = true;
  TCustomEdit::Change();
}

namespace {
struct Piece {
  std::string Line;
  size_t Start, End;  // bytes of the text
};

// The text's lines between its line breaks (CR LF, LF or CR); a final break opens no line.
std::vector<Piece> HardLines(const std::string& text) {
  std::vector<Piece> out;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      out.push_back({text.substr(start, i - start), start, i});
      // CR LF counts as one break. "a\r\nb\n" gives "a" at bytes 0 to 1 and "b" at 3 to 4, and End
      // stops before the break.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  if (start < text.size()) out.push_back({text.substr(start), start, text.size()});
  return out;
}

// Breaks one line at the last blank that fits, else at the width. The blank is dropped, or
// kept at the end of the line (keep), which may then hold one character past the width.
void Wrap(const Piece& line, size_t width, bool keep, std::vector<Piece>& out) {
  // Width counts characters, so the line is cut in decoded form while Start and End stay byte
  // offsets into the whole text. Width must be above 0: at 0 a cut would take nothing and the loop
  // would not end. Rewrap ensures this by wrapping only when wrap_columns_ is positive.
  std::u32string rest = utf8::Decode(line.Line);
  size_t at = line.Start;
  // Emits the first n characters as a line and drops the next skip characters. The dropped ones
  // still advance the byte position, so the offsets of later lines stay right.
  auto take = [&](size_t n, size_t skip) {
    std::string t = utf8::Encode(rest.substr(0, n));
    out.push_back({t, at, at + t.size()});
    at += t.size() + utf8::Encode(rest.substr(n, skip)).size();
    rest = rest.substr(n + skip);
  };
  bool cutAtBlank = false;
  while (rest.size() > width) {
    size_t cut = std::u32string::npos;
    // Searches backwards from index width, one past the last character that fits, since a blank
    // there still lets the whole word before it stand. For "hello world" at width 5 the blank at
    // index 5 is found: keep gives "hello " and "world", otherwise "hello" and "world".
    for (size_t i = std::min(width, rest.size() - 1) + 1; i-- > 0;)
      if (rest[i] == U' ') {
        cut = i;
        break;
      }
    // A blank at index 0 is no use as a break, as it would give a line with no word on it, so such
    // a line is cut at the width like one without blanks.
    cutAtBlank = !(cut == std::u32string::npos || cut == 0);
    if (cutAtBlank && keep)
      take(cut + 1, 0);
    else if (cutAtBlank)
      take(cut, 1);
    else
      take(width, 0);
  }
  // A blank that the break took or kept ends the line; it opens no empty one.
  if (rest.empty() && cutAtBlank) return;
  // Also reached by an empty hard line, which never enters the loop and must still show as one
  // empty line.
  std::string t = utf8::Encode(rest);
  out.push_back({t, at, at + t.size()});
}
}  // namespace

// Rebuilds lines_ and shown_ together from the text, only when something marked them dirty. The
// two must match entry for entry afterwards, because LinesChanged compares them to find a deleted
// line.
void TCustomMemo::Rewrap() const {
  if (!lines_dirty_) return;
  std::vector<Piece> visual;
  for (const Piece& l : HardLines(Text())) {
    if (word_wrap_ && wrap_columns_ > 0)
      Wrap(l, static_cast<size_t>(wrap_columns_), break_keeps_blank_, visual);
    else
      visual.push_back(l);
  }
  auto* self = const_cast<TCustomMemo*>(this);
  // Without this flag the change notifications from refilling lines_ would reach LinesChanged,
  // which would write the wrapped lines back into the text as hard lines.
  self->in_lines_update_ = true;
  lines_.BeginUpdate();
  lines_.Clear();
  shown_.clear();
  for (const auto& v : visual) {
    lines_.Add(v.Line);
    shown_.push_back({v.Line, v.Start, v.End});
  }
  lines_.EndUpdate();
  self->in_lines_update_ = false;
  lines_dirty_ = false;
}

TStringList& TCustomMemo::Lines() {
  Rewrap();
  return lines_;
}

const TStringList& TCustomMemo::Lines() const {
  Rewrap();
  return lines_;
}

// Runs after code has changed the list returned by Lines(). A single deletion is cut out of the
// text by byte range; any other change rebuilds the text from the list.
void TCustomMemo::LinesChanged() {
  if (in_lines_update_) return;
  // One shown line deleted: it leaves the text with its break (the one after it, or for the
  // last line the one before it), so the other lines stay as they were shown, soft wraps
  // included, and a deletion never leaves an empty line behind.
  if (!lines_dirty_ && lines_.Count() + 1 == static_cast<int>(shown_.size())) {
    // Finds the first position where list and shown lines differ; that is the deleted line. Among
    // equal neighbours it settles on the last of the run.
    size_t i = 0;
    while (i < static_cast<size_t>(lines_.Count()) && lines_[static_cast<int>(i)] == shown_[i].Line) ++i;
    bool rest = true;
    // The lines after the gap must match shifted by one; otherwise the count dropped by one for
    // some other reason and the text is rebuilt instead.
    for (size_t j = i; j < static_cast<size_t>(lines_.Count()); ++j)
      rest = rest && lines_[static_cast<int>(j)] == shown_[j + 1].Line;
    if (rest) {
      std::string t = Text();
      if (i + 1 < shown_.size()) {
        // Erases up to the start of the next shown line, which takes the break or dropped blank
        // along. For "a\r\nb\r\nc", deleting "b" erases bytes 3 to 6 and leaves "a\r\nc".
        t.erase(shown_[i].Start, shown_[i + 1].Start - shown_[i].Start);
      } else {
        // The last line goes with the break before it: "a\r\nb" becomes "a". If the line before is
        // empty, as in "\r\nb", the erase leaves nothing and the two break bytes are put back, so
        // one empty line still shows.
        t.erase(i == 0 ? 0 : shown_[i - 1].End);
        // A text ending in a line break shows no empty line there: an empty line left last
        // keeps the break that ends it.
        if (i > 0 && shown_[i - 1].Line.empty())
          t += Text().substr(shown_[i - 1].End, shown_[i].Start - shown_[i - 1].End);
      }
      SetTextNoChange(t);
      // Calls the base version directly, so the list is not marked dirty until the handler has
      // returned; a handler that reads Lines() sees the list as it was just edited.
      TCustomEdit::Change();
      lines_dirty_ = true;
      return;
    }
  }
  // Each list entry becomes a hard line here, so lines that were only soft-wrapped are separated
  // by real breaks from now on. OnChange runs only if the joined text differs.
  std::string t;
  for (int i = 0; i < lines_.Count(); ++i) t += (i ? "\r\n" : "") + lines_[i];
  if (t != Text()) {
    SetTextNoChange(t);
    TCustomEdit::Change();
  }
  lines_dirty_ = true;
}

bool TCustomMemo::WantsKey(uint16_t key, TShiftState shift) const {
  if (key == VK_RETURN) return WantReturns;
  if (key == VK_TAB) return WantTabs;
  return TCustomEdit::WantsKey(key, shift);
}

void TCustomMemo::DefaultKeyPress(char32_t& key) {
  if (key == 13) {
    if (!WantReturns || ReadOnly()) return;
    // A break is stored as CR LF and uses two characters: with MaxLength 10, a text of 9 and no
    // selection, 9 + 2 = 11 is refused.
    if (MaxLength > 0 && Length(Text()) - SelLength() + 2 > MaxLength) return;
    if (!BeginUserModify()) return;
    Modified = true;
    SetSelText("\r\n");
    return;
  }
  if (key == 9) {
    if (!WantTabs || !BeginUserModify()) return;
    Modified = true;
    SetSelText("\t");
    return;
  }
  TCustomEdit::DefaultKeyPress(key);
}

std::string TCustomMemo::DumpLine() const {
  std::string s = ClassName() + " " + Name() + " (" + std::to_string(Lines().Count()) + " lines)";
  if (!Visible()) s += " [hidden]";
  if (!Enabled()) s += " [disabled]";
  if (IsReadOnly()) s += " [read-only]";
  if (Focused()) s += " [focused]";
  return s + ColourTags();
}

void TCustomMemo::DumpDetails(std::vector<std::string>& lines) const {
  const TStringList& l = Lines();
  for (int i = 0; i < l.Count(); ++i) lines.push_back("  | " + l[i]);
}

// ---- TNumEdit ----

TNumEdit::TNumEdit(TComponent* owner) : TCustomEdit(owner) {
  SetTextNoChange("0");
}

// Reads the number back from the text on each call; nothing is cached, so a half-typed text such
// as "-" simply counts as 0 when it does not parse.
double TNumEdit::Value() const {
  double v = 0;
  std::string t = Trim(Text());
  // Thousands separators may be typed; they do not count.
  std::string clean;
  // Drops the thousands separators before parsing, so with ',' for thousands and '.' for decimals
  // "1,234.50" is read as 1234.5. When both settings hold the same character it is kept, or the
  // decimal point would vanish.
  for (char c : t)
    if (c != FormatSettings.ThousandSeparator ||
        FormatSettings.ThousandSeparator == FormatSettings.DecimalSeparator)
      clean += c;
  return TryStrToFloat(clean, v) ? v : 0;
}

void TNumEdit::SetValue(double v) {
  // Decimals 2 gives the mask "0.00" and Decimals 0 gives "0". The text is what is stored, so
  // digits beyond Decimals are gone when Value() reads it back.
  std::string mask = "0";
  if (Decimals > 0) mask += "." + std::string(static_cast<size_t>(Decimals), '0');
  SetText(FormatFloat(mask, v));
}

std::string TNumEdit::DisplayValue() const {
  return Text();
}

// Judges each character by itself, not its position, so a misplaced sign can be typed. With
// Decimals at 0 the decimal separator is refused.
bool TNumEdit::AcceptsChar(char32_t ch) const {
  const bool ok = (ch >= '0' && ch <= '9') ||
                  (Decimals > 0 && ch == static_cast<char32_t>(FormatSettings.DecimalSeparator)) ||
                  (AllowNegative && ch == '-');
  return ok && TCustomEdit::AcceptsChar(ch);
}

// ---- TSpinEdit ----

TSpinEdit::TSpinEdit(TComponent* owner) : TCustomEdit(owner) {
  SetTextNoChange("0");
}

int TSpinEdit::Value() const {
  int v = 0;
  // Text that is no whole number, an empty one included, counts as MinValue.
  if (!TryStrToInt(Trim(Text()), v)) v = MinValue;
  // Equal bounds, the default 0 and 0, mean no limit. std::clamp needs its lower bound first, so
  // the two are sorted, which also lets them be given the wrong way round. With 1 and 10, a typed
  // 50 reads as 10.
  if (MaxValue != MinValue) v = std::clamp(v, std::min(MinValue, MaxValue), std::max(MinValue, MaxValue));
  return v;
}

void TSpinEdit::SetValue(int v) {
  if (MaxValue != MinValue) v = std::clamp(v, std::min(MinValue, MaxValue), std::max(MinValue, MaxValue));
  SetText(std::to_string(v));
}

// Up and Down step from the clamped Value(), and SetValue clamps again: at 9 with a maximum of 10
// and Increment 3, Up gives 10. The key is set to 0 to mark it as used.
void TSpinEdit::DefaultKeyDown(uint16_t& key, TShiftState shift) {
  if ((key == VK_UP || key == VK_DOWN) && !ReadOnly()) {
    SetValue(Value() + (key == VK_UP ? Increment : -Increment));
    key = 0;
    return;
  }
  TCustomEdit::DefaultKeyDown(key, shift);
}

bool TSpinEdit::AcceptsChar(char32_t ch) const {
  return ((ch >= '0' && ch <= '9') || ch == '-') && TCustomEdit::AcceptsChar(ch);
}

// ---- buttons ----

TButtonControl::TButtonControl(TComponent* owner) : TWinControl(owner) {
  TabStop = true;
}

void TButton::Click() {
  // The result is written before the base class runs the click, so an OnClick handler has the last
  // word and can replace it, for example with 0.
  if (TCustomForm* f = ParentForm()) f->SetModalResult(ModalResult);
  TWinControl::Click();
}

void TButton::UserClick() {
  TWinControl::UserClick();
}

void TBitBtn::SetKind(TBitBtnKind k) {
  kind_ = k;
  struct KindInfo {
    const char* caption;
    int result;
    bool def, cancel;
  };
  // Indexed by TBitBtnKind, so the rows must stay in the order of that enum and a new kind needs
  // its row at the same place.
  static const KindInfo info[] = {{"", 0, false, false},
                                  {"OK", mrOk, true, false},
                                  {"Cancel", mrCancel, false, true},
                                  {"&Help", 0, false, false},
                                  {"&Yes", mrYes, true, false},
                                  {"&No", mrNo, false, true},
                                  {"&Close", 0, false, false},
                                  {"Abort", mrAbort, false, true},
                                  {"&Retry", mrRetry, false, false},
                                  {"&Ignore", mrIgnore, false, false},
                                  {"&All", mrAll, true, false}};
  const KindInfo& i = info[k];
  // bkCustom only records the kind; caption, result and key roles keep the values they had.
  if (k != bkCustom) {
    SetCaption(i.caption);
    ModalResult = i.result;
    Default = i.def;
    Cancel = i.cancel;
  }
}

// A GroupIndex other than 0 makes the button one of a set among the same parent's children.
// Clicking the pressed one releases it only with AllowAllUp. The Down states are settled before
// the base Click, so a handler sees the final picture, and the click is passed on even if nothing
// moved.
void TSpeedButton::Click() {
  if (GroupIndex != 0) {
    if (Down && AllowAllUp) {
      Down = false;
    } else if (!Down) {
      Down = true;
      if (Parent())
        for (int i = 0; i < Parent()->ControlCount(); ++i)
          if (auto* sb = dynamic_cast<TSpeedButton*>(Parent()->Controls(i)))
            if (sb != this && sb->GroupIndex == GroupIndex) sb->Down = false;
    }
  }
  TGraphicControl::Click();
}

TToolBar::TToolBar(TComponent* owner) : TWinControl(owner) {
  Align = alTop;
}

// Counts tool buttons only, separators included, and skips other controls on the bar. Buttons()
// uses the same filter, so its positions run from 0 to ButtonCount() - 1.
int TToolBar::ButtonCount() const {
  int n = 0;
  for (int i = 0; i < ControlCount(); ++i)
    if (dynamic_cast<TToolButton*>(Controls(i))) ++n;
  return n;
}

TToolButton* TToolBar::Buttons(int index) const {
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* b = dynamic_cast<TToolButton*>(Controls(i)))
      if (index-- == 0) return b;
  throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

// A check-style button flips Down before anything is called, so either handler sees the new state.
// A button's own OnClick takes precedence over the linked menu item.
void TToolButton::Click() {
  if (Style == tbsCheck) Down = !Down;
  if (MenuItem && !OnClick) {
    MenuItem->Click();
    return;
  }
  TGraphicControl::Click();
}

void TToolButton::UserClick() {
  if (Style == tbsSeparator || Style == tbsDivider) return;
  Click();
}

// ---- check boxes and radio buttons ----

void TCustomCheckBox::SetState(TCheckBoxState s) {
  if (state_ == s) return;
  state_ = s;
  Click();
}

// With AllowGrayed the cycle is unchecked, grayed, checked, unchecked; without it, unchecked and
// checked alternate. A box grayed from code still leaves that state, to checked.
void TCustomCheckBox::Toggle() {
  switch (state_) {
    case cbUnchecked:
      SetState(AllowGrayed ? cbGrayed : cbChecked);
      break;
    case cbChecked:
      SetState(cbUnchecked);
      break;
    case cbGrayed:
      SetState(cbChecked);
      break;
  }
}

void TCustomCheckBox::UserClick() {
  TCustomForm* f = ParentForm();
  // Focus moves first, so the control being left can finish or refuse its exit. If the focus did
  // not arrive, the click is dropped and the state stays.
  if (f && CanFocus() && !Focused()) {
    f->FocusControl(this);
    if (!Focused()) return;
  }
  Toggle();
}

std::string TCustomCheckBox::DisplayValue() const {
  return state_ == cbChecked ? "[x]" : state_ == cbGrayed ? "[?]" : "[ ]";
}

void TCustomCheckBox::DefaultKeyPress(char32_t& key) {
  if (key == ' ') Toggle();
}

// TabStop follows the check mark, so the Tab key stops at the chosen button of a set. Unchecking
// from code ends early without a click.
void TRadioButton::SetChecked(bool b) {
  if (checked_ == b) return;
  checked_ = b;
  TabStop = b;
  if (!b) return;
  if (Parent())
    for (int i = 0; i < Parent()->ControlCount(); ++i)
      if (auto* rb = dynamic_cast<TRadioButton*>(Parent()->Controls(i)))
        if (rb != this && rb->checked_) {
          // Siblings are cleared through their fields, so only the newly checked button fires
          // Click, and by then no other one is still checked.
          rb->checked_ = false;
          rb->TabStop = false;
        }
  Click();
}

void TRadioButton::UserClick() {
  TCustomForm* f = ParentForm();
  if (f && CanFocus() && !Focused()) {
    f->FocusControl(this);
    if (!Focused()) return;
  }
  if (!checked_)
    SetChecked(true);
  else
    Click();
}

std::string TRadioButton::DisplayValue() const {
  return checked_ ? "[x]" : "[ ]";
}

// ---- radio groups ----

TCustomRadioGroup::TCustomRadioGroup(TComponent* owner) : TCustomControl(owner) {
  TabStop = true;
  // When the list shrinks below the choice, the last item takes over: index 4 in a list cut to 3
  // items becomes 2, and an emptied list gives -1. No click is fired.
  items_.OnChange = [this](TObject*) {
    if (item_index_ >= items_.Count()) item_index_ = items_.Count() - 1;
  };
}

void TCustomRadioGroup::SetItemIndex(int index) {
  // On an empty list both limits are -1, so the result is -1.
  index = std::clamp(index, -1, items_.Count() - 1);
  if (index == item_index_) return;
  item_index_ = index;
  Click();
}

bool TCustomRadioGroup::CanFocus() const {
  return TCustomControl::CanFocus();
}

void TCustomRadioGroup::UserChoose(int index) {
  if (index < 0 || index >= items_.Count())
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  SetItemIndex(index);
}

std::string TCustomRadioGroup::DisplayValue() const {
  return item_index_ >= 0 && item_index_ < items_.Count() ? items_[item_index_] : "";
}

// The arrows stop at the ends instead of wrapping. From no choice (-1), Down or Right picks item 0
// and Up or Left does nothing.
void TCustomRadioGroup::DefaultKeyDown(uint16_t& key, TShiftState) {
  if (key == VK_UP || key == VK_LEFT) {
    if (item_index_ > 0) SetItemIndex(item_index_ - 1);
  } else if (key == VK_DOWN || key == VK_RIGHT) {
    if (item_index_ < items_.Count() - 1) SetItemIndex(item_index_ + 1);
  }
}

bool TCustomRadioGroup::GetStringProperty(const std::string& name, std::string& value) const {
  if (SameText(name, "Items")) return value = items_.Text(), true;
  return TCustomControl::GetStringProperty(name, value);
}

bool TCustomRadioGroup::SetStringProperty(const std::string& name, const std::string& value) {
  if (SameText(name, "Items")) {
    // Saved because the OnChange hook may lower the index while the list is being refilled. It is
    // put back directly, limited to the new last item, so loading a property fires no click.
    const int keep = item_index_;
    items_.SetText(value);
    item_index_ = std::min(keep, items_.Count() - 1);
    return true;
  }
  return TCustomControl::SetStringProperty(name, value);
}

// ---- combo boxes ----

TCustomComboBox::TCustomComboBox(TComponent* owner) : TWinControl(owner) {
  TabStop = true;
  Color = DefaultColor_ = clWindow;
  // Unlike the radio group, a lost item leaves no choice here instead of moving to the last one.
  items_.OnChange = [this](TObject*) {
    if (item_index_ >= items_.Count()) item_index_ = -1;
  };
}

// A csDropDownList has no free text: what it shows comes from the chosen item, and text_ is
// ignored.
std::string TCustomComboBox::Text() const {
  if (Style == csDropDownList)
    return item_index_ >= 0 && item_index_ < items_.Count() ? items_[item_index_] : "";
  return text_;
}

// Two passes let an exact match win over one that differs only in case: with items "abc" and
// "ABC", the text "ABC" selects index 1. Without a match a csDropDownList keeps its choice, while
// the other styles take the text and set the index to -1. No event is fired.
void TCustomComboBox::SetText(const std::string& t) {
  int found = -1;
  for (int i = 0; i < items_.Count() && found < 0; ++i)
    if (items_[i] == t) found = i;
  for (int i = 0; i < items_.Count() && found < 0; ++i)
    if (AnsiSameText(items_[i], t)) found = i;
  if (Style == csDropDownList) {
    if (found >= 0) item_index_ = found;
    return;
  }
  text_ = t;
  item_index_ = found;
}

void TCustomComboBox::SetItemIndex(int index) {
  index = std::clamp(index, -1, items_.Count() - 1);
  item_index_ = index;
  text_ = index >= 0 ? items_[index] : "";
}

void TCustomComboBox::Change() {
  if (OnChange) OnChange(this);
}

// OnSelect takes the place of OnChange for a picked item, so a handler on both is not run for one
// pick. Typing calls Change directly.
void TCustomComboBox::Select() {
  if (OnSelect)
    OnSelect(this);
  else
    Change();
}

void TCustomComboBox::UserChoose(int index) {
  if (index < 0 || index >= items_.Count())
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  if (OnDropDown) OnDropDown(this);
  if (OnCloseUp) OnCloseUp(this);
  // The open and close events have run by now, even for an unchanged pick. The text is compared
  // too: after typing "abc" beside an item "ABC" the index already matches, and picking that item
  // must still put its spelling in the box.
  if (index == item_index_ && text_ == items_[index]) return;
  SetItemIndex(index);
  Click();
  Select();
}

void TCustomComboBox::DefaultKeyDown(uint16_t& key, TShiftState shift) {
  if ((key == VK_DOWN || key == VK_UP) && shift.Empty() && items_.Count() > 0) {
    // From no choice (-1) both arrows land on item 0. At either end nothing is fired, but the key
    // still counts as used.
    const int next = std::clamp(item_index_ + (key == VK_DOWN ? 1 : -1), 0, items_.Count() - 1);
    if (next != item_index_) {
      SetItemIndex(next);
      Click();
      Select();
    }
    key = 0;
  }
}

void TCustomComboBox::DefaultKeyPress(char32_t& key) {
  if (Style == csDropDownList) {
    // A letter selects the next item that starts with it.
    if (key < 32) return;
    const std::string ch = utf8::ToUpper(CharText(key));
    const int n = items_.Count();
    // Starts after the current item and comes round to it last: with 4 items and index 2 the order
    // is 3, 0, 1, 2. From -1 it starts at 0. An empty list never enters the loop, so n is not 0 in
    // the modulo.
    for (int k = 1; k <= n; ++k) {
      const int i = (item_index_ + k + n) % n;
      if (utf8::ToUpper(utf8::Substr(items_[i], 0, 1)) == ch) {
        if (i != item_index_) {
          SetItemIndex(i);
          Click();
          Select();
        }
        return;
      }
    }
    return;
  }
  // The editable styles keep no caret: typing adds at the end and Backspace takes the last
  // character. After UserSelectAll the next key starts from an empty text, and the flag is used up
  // by that one key.
  std::string t = select_all_ ? std::string() : text_;
  select_all_ = false;
  if (key == 8) {
    if (!t.empty()) t = utf8::Substr(t, 0, utf8::Length(t) - 1);
  } else if (key >= 32) {
    if (MaxLength > 0 && Length(t) >= MaxLength) return;
    t += ApplyCase(CharText(key), CharCase);
  } else {
    return;
  }
  SetText(t);
  Change();
}

std::string TCustomComboBox::DumpLine() const {
  std::string s = TWinControl::DumpLine();
  s += " items: " + std::to_string(items_.Count());
  return s;
}

bool TCustomComboBox::GetStringProperty(const std::string& name, std::string& value) const {
  if (SameText(name, "Items")) return value = items_.Text(), true;
  return TWinControl::GetStringProperty(name, value);
}

bool TCustomComboBox::SetStringProperty(const std::string& name, const std::string& value) {
  if (SameText(name, "Items")) {
    const int keep = item_index_;
    items_.SetText(value);
    // Choosing the saved position again also loads text_ from the item that now stands there,
    // which may differ from the old one.
    if (keep >= 0 && keep < items_.Count()) SetItemIndex(keep);
    return true;
  }
  return TWinControl::SetStringProperty(name, value);
}

// ---- list boxes ----

TCustomListBox::TCustomListBox(TComponent* owner) : TWinControl(owner) {
  TabStop = true;
  Color = DefaultColor_ = clWindow;
  items_.OnChange = [this](TObject*) {
    // Keeps one flag per item; added entries start unselected.
    selected_.resize(static_cast<size_t>(items_.Count()), false);
    if (item_index_ >= items_.Count()) item_index_ = -1;
  };
}

void TCustomListBox::SetItemIndex(int index) {
  item_index_ = std::clamp(index, -1, items_.Count() - 1);
  // In a multi-select list the index is only the current item and leaves the flags alone; in a
  // single-select list the flags follow it.
  if (!MultiSelect) {
    selected_.assign(static_cast<size_t>(items_.Count()), false);
    if (item_index_ >= 0) selected_[static_cast<size_t>(item_index_)] = true;
  }
}

bool TCustomListBox::Selected(int index) const {
  if (index < 0 || index >= items_.Count())
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  if (!MultiSelect) return index == item_index_;
  return static_cast<size_t>(index) < selected_.size() && selected_[static_cast<size_t>(index)];
}

void TCustomListBox::SetSelected(int index, bool b) {
  if (index < 0 || index >= items_.Count())
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  selected_.resize(static_cast<size_t>(items_.Count()), false);
  // In a single-select list the selection is the index, so clearing an item matters only when it
  // is the current one. No click is fired from here.
  if (!MultiSelect) {
    if (b)
      SetItemIndex(index);
    else if (index == item_index_)
      SetItemIndex(-1);
    return;
  }
  selected_[static_cast<size_t>(index)] = b;
}

int TCustomListBox::SelCount() const {
  if (!MultiSelect) return -1;
  return static_cast<int>(std::count(selected_.begin(), selected_.end(), true));
}

void TCustomListBox::ClearSelection() {
  selected_.assign(static_cast<size_t>(items_.Count()), false);
}

// In a multi-select list, add flips the one item and keeps the others, while a plain pick replaces
// the whole selection. Click runs on each pick, even of the item already chosen.
void TCustomListBox::UserChoose(int index, bool add) {
  if (index < 0 || index >= items_.Count())
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  if (MultiSelect) {
    selected_.resize(static_cast<size_t>(items_.Count()), false);
    if (add) {
      selected_[static_cast<size_t>(index)] = !selected_[static_cast<size_t>(index)];
    } else {
      ClearSelection();
      selected_[static_cast<size_t>(index)] = true;
    }
    item_index_ = index;
  } else {
    SetItemIndex(index);
  }
  Click();
}

void TCustomListBox::DefaultKeyDown(uint16_t& key, TShiftState) {
  if ((key == VK_DOWN || key == VK_UP) && items_.Count() > 0) {
    // Goes through UserChoose without add, so in a multi-select list an arrow key replaces the
    // selection with the new item. From -1 both arrows give item 0.
    UserChoose(std::clamp(item_index_ + (key == VK_DOWN ? 1 : -1), 0, items_.Count() - 1));
    key = 0;
  }
}

void TCustomListBox::DumpDetails(std::vector<std::string>& lines) const {
  for (int i = 0; i < items_.Count(); ++i)
    lines.push_back(std::string(Selected(i) ? "  > " : "    ") + items_[i]);
}

std::string TCustomListBox::DisplayValue() const {
  return item_index_ >= 0 && item_index_ < items_.Count() ? items_[item_index_] : "";
}

// ---- date and time ----

TDateTimePicker::TDateTimePicker(TComponent* owner) : TWinControl(owner) {
  TabStop = true;
  Color = DefaultColor_ = clWindow;
  // The leading :: is needed: inside the class, plain Date() is the member that reads value_.
  value_ = ::Date();
}

void TDateTimePicker::SetDateTime(TDateTime v) {
  if (v == value_) return;
  value_ = v;
  if (OnChange) OnChange(this);
}

TDateTime TDateTimePicker::Date() const {
  return std::floor(value_);
}
// The whole part of a TDateTime is the day and the fraction the time. With 100.75 stored, setting
// the date 110.25 gives 110.75; SetTime does the reverse and keeps the day. Both go through
// SetDateTime, so OnChange runs only for a real difference.
void TDateTimePicker::SetDate(TDateTime v) {
  SetDateTime(std::floor(v) + (value_ - std::floor(value_)));
}
TDateTime TDateTimePicker::Time() const {
  return value_ - std::floor(value_);
}
void TDateTimePicker::SetTime(TDateTime v) {
  SetDateTime(std::floor(value_) + (v - std::floor(v)));
}

std::string TDateTimePicker::Text() const {
  if (Kind == dtkTime) return FormatDateTime(Format.empty() ? FormatSettings.LongTimeFormat : Format, value_);
  const std::string f = !Format.empty() ? Format
                                        : (DateFormat == dfLong ? FormatSettings.LongDateFormat
                                                                : FormatSettings.ShortDateFormat);
  return FormatDateTime(f, value_);
}

// Parsing comes before any change, so a text that cannot be read throws and leaves the value as it
// was.
void TDateTimePicker::SetText(const std::string& t) {
  if (Kind == dtkTime)
    SetTime(StrToTime(t));
  else
    SetDate(StrToDate(t));
}

// Typed characters gather in typing_ and leave the value alone until Enter or DoExit hands them to
// SetText, so a half-typed date raises no error.
void TDateTimePicker::DefaultKeyPress(char32_t& key) {
  if (key == 13) {
    if (typed_) {
      typed_ = false;
      SetText(typing_);
    }
    return;
  }
  if (key == 8) {
    if (!typing_.empty()) typing_ = utf8::Substr(typing_, 0, utf8::Length(typing_) - 1);
    typed_ = true;
    return;
  }
  if (key < 32) return;
  typing_ += CharText(key);
  typed_ = true;
}

void TDateTimePicker::DoEnter() {
  typing_.clear();
  typed_ = false;
  TWinControl::DoEnter();
}

void TDateTimePicker::DoExit() {
  if (typed_) {
    // Cleared before parsing: if SetText throws, the base exit below is skipped, but the next
    // attempt to leave finds nothing pending and goes through with the old value.
    typed_ = false;
    SetText(typing_);  // an unreadable text keeps the focus here
  }
  TWinControl::DoExit();
}

// ---- pages ----

TTabSheet::TTabSheet(TComponent* owner) : TWinControl(owner) {
  // A page stays hidden until ChangeActivePage shows it.
  TControl::SetVisible(false);
}

TTabSheet::~TTabSheet() {
  // Takes the page off the control's list, which would otherwise keep a pointer to a destroyed
  // page.
  if (page_control_) page_control_->RemovePage(this);
}

void TTabSheet::SetPageControl(TPageControl* pc) {
  if (pc == page_control_) return;
  if (page_control_) page_control_->RemovePage(this);
  page_control_ = pc;
  // The parent is set before InsertPage, which may make the page active at once and then asks
  // whether it is showing.
  SetParent(pc);
  if (pc) pc->InsertPage(this);
}

void TTabSheet::SetTabVisible(bool b) {
  tab_visible_ = b;
}

// Every page but the active one is hidden; whether its tab shows is told apart.
std::string TTabSheet::DumpLine() const {
  std::string s = TWinControl::DumpLine();
  if (!tab_visible_) s += " [tab hidden]";
  return s;
}

int TTabSheet::PageIndex() const {
  if (!page_control_) return -1;
  for (int i = 0; i < page_control_->PageCount(); ++i)
    if (page_control_->Pages(i) == this) return i;
  return -1;
}

TPageControl::TPageControl(TComponent* owner) : TWinControl(owner) {
  TabStop = true;
}

TPageControl::~TPageControl() {
  // Cuts the link back from each page, so a page destroyed later does not call RemovePage on a
  // control that is gone.
  for (TTabSheet* p : pages_) p->page_control_ = nullptr;
  pages_.clear();
  active_ = nullptr;
}

void TPageControl::InsertPage(TTabSheet* p) {
  pages_.push_back(p);
  if (!active_) ChangeActivePage(p);
}

// The page leaves the list first, so it cannot be picked as its own successor. active_ is emptied
// before the switch, so ChangeActivePage fires no OnHide for a page that may be under destruction.
// The first page with a visible tab takes over; without one, no page is active.
void TPageControl::RemovePage(TTabSheet* p) {
  pages_.erase(std::remove(pages_.begin(), pages_.end(), p), pages_.end());
  if (active_ == p) {
    active_ = nullptr;
    for (TTabSheet* q : pages_)
      if (q->TabVisible()) {
        ChangeActivePage(q);
        break;
      }
  }
}

void TPageControl::ChangeActivePage(TTabSheet* page) {
  if (page == active_) return;
  TCustomForm* form = ParentForm();
  if (form && active_ && form->ActiveControl() && active_->ContainsControl(form->ActiveControl())) {
    // The focus leaves the page first; an exit handler that refuses keeps the page.
    form->SetActiveControl(CanFocus() ? this : nullptr);
    if (form->ActiveControl() && active_->ContainsControl(form->ActiveControl())) return;
  }
  TTabSheet* old = active_;
  // Read before the page is hidden, as afterwards the answer would be false and OnHide would not
  // run.
  const bool oldShowing = old && old->Showing();
  // Set before the events, so OnHide and OnShow handlers already see the new ActivePage.
  active_ = page;
  if (page) page->TControl::SetVisible(true);
  if (old) {
    old->TControl::SetVisible(false);
    if (oldShowing && old->OnHide) old->OnHide(old);
  }
  if (page && page->Showing() && page->OnShow) page->OnShow(page);
}

void TPageControl::SetActivePage(TTabSheet* page) {
  if (page && page->PageControl() != this) return;
  ChangeActivePage(page);
}

int TPageControl::ActivePageIndex() const {
  return active_ ? active_->PageIndex() : -1;
}

void TPageControl::SetActivePageIndex(int index) {
  // An index out of range selects no page instead of throwing.
  SetActivePage(index >= 0 && index < PageCount() ? pages_[static_cast<size_t>(index)] : nullptr);
}

void TPageControl::UserSelectPage(TTabSheet* page) {
  if (page == active_ || !page || page->PageControl() != this) return;
  bool allow = true;
  if (OnChanging) OnChanging(this, allow);
  if (!allow) return;
  ChangeActivePage(page);
  // ChangeActivePage may have stopped because a control kept the focus, so OnChange runs only if
  // the page really became active.
  if (active_ == page && OnChange) OnChange(this);
}

TTabSheet* TPageControl::FindNextPage(TTabSheet* current, bool goForward, bool checkTabVisible) const {
  const int n = PageCount();
  if (n == 0) return nullptr;
  int start = current ? current->PageIndex() : -1;
  // Chosen so that the first step lands on an end of the list: with 3 pages and no current one,
  // forward goes from 2 to 0 and backward from 0 to 2.
  if (start < 0) start = goForward ? n - 1 : 0;
  int i = start;
  do {
    // Adding n before subtracting 1 keeps the modulo from going negative at page 0. The start page
    // is tested last, so a single eligible page is returned even when it is the current one.
    i = goForward ? (i + 1) % n : (i + n - 1) % n;
    TTabSheet* p = pages_[static_cast<size_t>(i)];
    if (!checkTabVisible || p->TabVisible()) return p;
  } while (i != start);
  return nullptr;
}

void TPageControl::SelectNextPage(bool goForward, bool checkTabVisible) {
  if (TTabSheet* p = FindNextPage(active_, goForward, checkTabVisible)) UserSelectPage(p);
}

void TPageControl::DumpDetails(std::vector<std::string>& lines) const {
  TWinControl::DumpDetails(lines);
}

std::string TPageControl::DisplayValue() const {
  return active_ ? active_->Name() : "";
}

// ---- timer ----

TTimer::TTimer(TComponent* owner) : TComponent(owner) {}

// Without an application the handler is called directly, and its exceptions reach the caller of
// Tick.
void TTimer::Tick() {
  if (!enabled_ || !OnTimer) return;
  TApplication* app = ApplicationFor(Owner());
  if (!app) {
    OnTimer(this);
    return;
  }
  app->Dispatch(this, [this] { OnTimer(this); });
}
