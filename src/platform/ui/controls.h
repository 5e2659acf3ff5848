#pragma once
// Headless controls: TControl, TWinControl, menus, keys, short cuts, colours and cursors.
//
// Conventions of the whole ui stand-in:
//  - Classes, properties, events and methods keep the original platform's names.
//  - A property whose setting has an effect (fires an event, moves the focus, changes other
//    controls) is a getter/setter pair: Enabled() / SetEnabled(b), Text() / SetText(s).
//    A stored value without an effect is a public field: Color, Font, Hint, Left, Top,
//    Width, Height, TabStop, PopupMenu, Tag, MaxLength...
//  - Events are public std::function fields with the original names and arguments; an
//    empty function is an unassigned event. A window binds its own methods to them; a
//    descendant rebinds and calls the base method explicitly.
//  - Methods such as Click(), SetFocus() or SetText() called by code behave as a direct
//    call on the original: exceptions travel to the caller. What a user does (platform/ui/
//    script.h) is dispatched as a window message is: an exception escaping a handler goes
//    to the owning application's OnException, and EAbort goes nowhere.
//  - Key codes are the platform's virtual-key numbers (VK_RETURN = 13, VK_F3 = 114). The
//    character of OnKeyPress is a char32_t code point (Enter = 13, Esc = 27, Backspace =
//    8); a handler consumes a key by setting it to 0.
//  - Controls are created with their owner (the window, which frees them) and put on a
//    parent with SetParent. Nothing is ever drawn.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/core/classes.h"
#include "platform/core/sysutils.h"
#include "platform/data/fields.h"  // TAlignment is shared with the fields, as on the original
#include "platform/i18n/silang.h"

// ---- Colours, cursors, fonts ----------------------------------------------------------
using TColor = int32_t;
constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000u);
constexpr TColor clScrollBar = clSystemColor | 0;
constexpr TColor clBackground = clSystemColor | 1;
constexpr TColor clActiveCaption = clSystemColor | 2;
constexpr TColor clInactiveCaption = clSystemColor | 3;
constexpr TColor clMenu = clSystemColor | 4;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowFrame = clSystemColor | 6;
constexpr TColor clMenuText = clSystemColor | 7;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clCaptionText = clSystemColor | 9;
constexpr TColor clHighlight = clSystemColor | 13;
constexpr TColor clHighlightText = clSystemColor | 14;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBtnShadow = clSystemColor | 16;
constexpr TColor clGrayText = clSystemColor | 17;
constexpr TColor clBtnText = clSystemColor | 18;
constexpr TColor clInfoText = clSystemColor | 23;
constexpr TColor clInfoBk = clSystemColor | 24;
constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;
std::string ColorToString(TColor c);  // "clWindow", "clRed" or "$00RRGGBB"-style hex

using TCursor = int16_t;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crSQLWait = -17;
constexpr TCursor crNo = -18;
constexpr TCursor crHandPoint = -21;

enum TFontStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
struct TFont {
  TColor Color = clWindowText;
  std::string Name = "MS Sans Serif";
  int Size = 8;
  int Style = 0;  // TFontStyle bits
};
std::string CursorToString(TCursor c);   // "crHandPoint", or the number of another cursor
std::string FontStyleToString(int style);  // "bold underline", "regular" for none

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };

// ---- Keys and short cuts ----------------------------------------------------------------
constexpr uint16_t VK_BACK = 8, VK_TAB = 9, VK_RETURN = 13, VK_SHIFT = 16, VK_CONTROL = 17, VK_MENU = 18,
                   VK_ESCAPE = 27, VK_SPACE = 32, VK_PRIOR = 33, VK_NEXT = 34, VK_END = 35, VK_HOME = 36,
                   VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39, VK_DOWN = 40, VK_INSERT = 45, VK_DELETE = 46,
                   VK_F1 = 112, VK_F2 = 113, VK_F3 = 114, VK_F4 = 115, VK_F5 = 116, VK_F6 = 117, VK_F7 = 118,
                   VK_F8 = 119, VK_F9 = 120, VK_F10 = 121, VK_F11 = 122, VK_F12 = 123, VK_ADD = 107,
                   VK_SUBTRACT = 109;

enum TShiftStateItem : uint8_t {
  ssShift = 1,
  ssAlt = 2,
  ssCtrl = 4,
  ssLeft = 8,
  ssRight = 16,
  ssMiddle = 32,
  ssDouble = 64
};
class TShiftState {
 public:
  TShiftState() = default;
  TShiftState(std::initializer_list<TShiftStateItem> items) {
    for (auto i : items) bits_ |= i;
  }
  bool Contains(TShiftStateItem i) const { return (bits_ & i) != 0; }
  bool Empty() const { return (bits_ & (ssShift | ssAlt | ssCtrl)) == 0; }
  TShiftState& operator<<(TShiftStateItem i) {
    bits_ |= i;
    return *this;
  }
  bool operator==(const TShiftState& o) const { return bits_ == o.bits_; }
  uint8_t Bits() const { return bits_; }

 private:
  uint8_t bits_ = 0;
};

using TShortCut = uint16_t;  // virtual key | scShift | scCtrl | scAlt
constexpr TShortCut scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000, scNone = 0;
TShortCut ShortCut(uint16_t key, TShiftState shift);
void ShortCutToKey(TShortCut sc, uint16_t& key, TShiftState& shift);
TShortCut TextToShortCut(const std::string& text);  // "Ctrl+S", "Alt+F4", "Ins", "Esc", "F3"...
std::string ShortCutToText(TShortCut sc);
// Key names used by short-cut texts and scripts: "Enter", "Esc", "Tab", "F3", "Del", "A"...
uint16_t KeyFromName(const std::string& name);  // 0 when unknown
std::string KeyName(uint16_t key);

using TKeyEvent = std::function<void(TObject* Sender, uint16_t& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char32_t& Key)>;
enum TMouseButton { mbLeft, mbRight, mbMiddle };
using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;

class TControl;
class TWinControl;
class TDataSource;
class TCustomForm;
class TApplication;

// ---- Menus -------------------------------------------------------------------------------
class TMenuItem : public TComponent, public IStringProperties {
  KORVA_CLASS(TMenuItem)
 public:
  explicit TMenuItem(TComponent* owner);
  ~TMenuItem() override;

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& c) { caption_ = c; }
  bool IsLine() const { return caption_ == "-"; }  // a separator
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool b) { enabled_ = b; }
  bool Visible() const { return visible_; }
  void SetVisible(bool b) { visible_ = b; }
  bool Checked() const { return checked_; }
  void SetChecked(bool b);  // clears the other items of its RadioItem group
  TShortCut ShortCut = scNone;
  std::string Hint;
  bool RadioItem = false;
  int GroupIndex = 0;
  bool AutoCheck = false;
  int ImageIndex = -1;

  // Sub-items, in order. Add appends and reparents; the owner still frees the item.
  void Add(TMenuItem* item);
  void Insert(int index, TMenuItem* item);
  void Remove(TMenuItem* item);
  int Count() const { return static_cast<int>(items_.size()); }
  TMenuItem* Items(int index) const { return items_.at(static_cast<size_t>(index)); }
  TMenuItem* Parent() const { return parent_; }
  int MenuIndex() const;
  TMenuItem* Find(const std::string& caption) const;  // caption without '&', case-insensitive

  // Runs OnClick (direct call). AutoCheck toggles Checked first.
  void Click();
  TNotifyEvent OnClick;

  bool GetStringProperty(const std::string& name, std::string& value) const override;
  bool SetStringProperty(const std::string& name, const std::string& value) override;

 private:
  std::string caption_;
  bool enabled_ = true, visible_ = true, checked_ = false;
  std::vector<TMenuItem*> items_;
  TMenuItem* parent_ = nullptr;
};

class TMenu : public TComponent {
  KORVA_CLASS(TMenu)
 public:
  explicit TMenu(TComponent* owner);
  ~TMenu() override;
  // The root item; its sub-items are the menu's entries.
  TMenuItem* Items() const { return items_; }
  // The item with that short cut at any depth (visible or not, as the platform does).
  TMenuItem* FindShortCut(TShortCut sc) const;
  // A key with a menu item's short cut is consumed; the item is clicked only when it and
  // its parents are enabled. Direct call: exceptions travel.
  bool IsShortCut(uint16_t key, TShiftState shift);

 private:
  TMenuItem* items_;
};

class TMainMenu : public TMenu {
  KORVA_CLASS(TMainMenu)
 public:
  using TMenu::TMenu;
};

class TPopupMenu : public TMenu {
  KORVA_CLASS(TPopupMenu)
 public:
  using TMenu::TMenu;
  bool AutoPopup = true;
  TComponent* PopupComponent = nullptr;
  TNotifyEvent OnPopup;
  void Popup(int X, int Y);  // fires OnPopup only
};

// Helper for layouts: a menu item with caption, short cut text and handler, added to parent.
TMenuItem* NewMenuItem(TComponent* owner, TMenuItem* parent, const std::string& name,
                       const std::string& caption, const std::string& shortcut = "",
                       TNotifyEvent onClick = nullptr);

// ---- Controls -----------------------------------------------------------------------------
class TControl : public TComponent, public IStringProperties {
  KORVA_CLASS(TControl)
 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;

  TWinControl* Parent() const { return parent_; }
  void SetParent(TWinControl* parent);  // nullptr takes it off its parent

  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool b);
  bool Visible() const { return visible_; }
  virtual void SetVisible(bool b);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible and on a visible parent chain up to a shown window.
  bool Showing() const;
  // Enabled on an enabled parent chain.
  bool EnabledInParents() const;

  const std::string& Caption() const { return caption_; }
  virtual void SetCaption(const std::string& c);
  // Edits keep their own text; other controls share Caption and Text, as the original does.
  virtual std::string Text() const { return caption_; }
  virtual void SetText(const std::string& t) { SetCaption(t); }

  TColor Color = clBtnFace;
  bool ParentColor = false;
  TFont Font;
  int Left = 0, Top = 0, Width = 0, Height = 0;
  std::string Hint;
  bool ShowHint = false;
  TAlign Align = alNone;
  TCursor Cursor = crDefault;
  int HelpContext = 0;
  TPopupMenu* PopupMenu = nullptr;

  void BringToFront();
  void SendToBack();

  // The window the control lies on (nullptr when not on one).
  TCustomForm* ParentForm() const;

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;

  // Direct calls, as code calls them on the original.
  virtual void Click();
  virtual void DblClick();

  bool GetStringProperty(const std::string& name, std::string& value) const override;
  bool SetStringProperty(const std::string& name, const std::string& value) override;

  // One line describing the control for window dumps (without indentation); a colour or
  // text colour other than the control's default is shown.
  virtual std::string DumpLine() const;
  // Extra dump lines (grid rows, list items), indented under the control.
  virtual void DumpDetails(std::vector<std::string>& lines) const;
  // What a user reads in the control: caption, text, value or checked state.
  virtual std::string DisplayValue() const { return Text(); }
  virtual bool IsReadOnly() const { return false; }
  // Data-aware controls: the field they show and the source it comes from ("" and nullptr
  // for others). Dumps show the field in brackets after the control's name.
  virtual std::string BoundField() const { return ""; }
  virtual TDataSource* BoundSource() const { return nullptr; }

  // ---- user actions (the scripted user calls these; they run inside a dispatch) ----
  // A mouse click as a user gives it. Disabled or hidden controls refuse it (the scripted
  // user reports that as a script error).
  virtual void UserClick();
  virtual void UserDblClick();

 protected:
  friend class TWinControl;
  void Notification(TComponent* component, bool removing) override;
  // Called when enabled/visible change, so a window can move the focus away.
  void StateChanged();
  // " [colour X]" and " [text colour Y]" for colours other than the defaults, then
  // " [cursor C]" and " [font STYLES]" for a cursor or font style other than the default.
  std::string ColourTags() const;
  TColor DefaultColor_ = clBtnFace;  // the colour the control's class starts with

 private:
  TWinControl* parent_ = nullptr;
  bool enabled_ = true;
  bool visible_ = true;
  std::string caption_;
};

// A control that has no window of its own and never takes the focus.
class TGraphicControl : public TControl {
  KORVA_CLASS(TGraphicControl)
 public:
  using TControl::TControl;
};

class TWinControl : public TControl {
  KORVA_CLASS(TWinControl)
 public:
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;

  int ControlCount() const { return static_cast<int>(controls_.size()); }
  TControl* Controls(int index) const { return controls_.at(static_cast<size_t>(index)); }
  bool ContainsControl(const TControl* c) const;  // at any depth

  // Tab order among the parent's windowed children; setting it moves the others along.
  int TabOrder() const;
  void SetTabOrder(int order);
  bool TabStop = false;

  // Visible and enabled up to its window, and the window exists (the original's rule).
  virtual bool CanFocus() const;
  // Moves the focus here (direct call): fires OnExit of the old control and OnEnter of
  // this one when the window is active; an exception in OnExit keeps the focus where it
  // was and travels on. Raises EInvalidOperation "Cannot focus a disabled or invisible
  // window" when the control cannot take the focus.
  void SetFocus();
  bool Focused() const;

  // The windowed children in tab order, depth first (the order SelectNext walks).
  void GetTabOrderList(std::vector<TWinControl*>& list) const;
  TWinControl* FindNextControl(TWinControl* current, bool goForward, bool checkTabStop,
                               bool checkParent) const;
  void SelectNext(TWinControl* current, bool goForward, bool checkTabStop);

  bool DoubleBuffered = false;

  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;

  // ---- what a control does with keys after the handlers (overridden by controls) ----
  // Whether the control wants a key that otherwise goes to the window (Tab, Enter, Esc,
  // arrows): a memo wants Enter while WantReturns is set.
  virtual bool WantsKey(uint16_t key, TShiftState shift) const;
  virtual void DefaultKeyDown(uint16_t& key, TShiftState shift);
  virtual void DefaultKeyPress(char32_t& key);
  // Focus notifications (run before OnEnter / after data writing and before OnExit).
  virtual void DoEnter();
  virtual void DoExit();
  // The window families' Enter rule: a standard data grid moves its selected column
  // (from the last back to the first) and keeps the key. Others return false.
  virtual bool MoveColumnOnEnter() { return false; }
  // Selects the whole text (what a user's typing replaces); nothing for most controls.
  virtual void UserSelectAll() {}

  // ---- user keys: the whole platform route (short cuts, dialog keys, key preview,
  // handlers, the control's own processing). Runs inside a dispatch.
  void UserKey(uint16_t key, TShiftState shift = {});
  // A typed character: OnKeyDown for its key where it has one, then OnKeyPress, then the
  // control's own processing.
  void UserChar(char32_t ch);
  bool IsMenuKey(uint16_t key, TShiftState shift);

  void DumpDetails(std::vector<std::string>& lines) const override;

 private:
  friend class TControl;
  void InsertControl(TControl* c);
  void RemoveControl(TControl* c);
  std::vector<TControl*> controls_;
  std::vector<TWinControl*> tab_list_;
};

// A windowed control with a canvas (panels, grids).
class TCustomControl : public TWinControl {
  KORVA_CLASS(TCustomControl)
 public:
  using TWinControl::TWinControl;
};

// Layout helper: creates T owned by owner, named, on parent.
template <class T>
T* NewControl(TComponent* owner, TWinControl* parent, const std::string& name) {
  T* c = new T(owner);
  if (!name.empty()) c->SetName(name);
  if (parent) c->SetParent(parent);
  return c;
}

// The control that a name names among a window's owned components (any depth of owned
// components); nullptr when none.
// "Class Name ..." with " [FIELD]" after the name (unchanged when field is empty).
std::string WithFieldTag(const std::string& dumpLine, const std::string& field);
TComponent* FindOwnedComponent(const TComponent* root, const std::string& name);

// An operation the platform refuses ("Cannot focus a disabled or invisible window",
// "Cannot make a visible window modal").
KORVA_EXCEPTION(EInvalidOperation, Exception);
