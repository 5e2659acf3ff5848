#pragma once
// Standard controls: labels, panels, edits, memos, buttons, check boxes, radio groups,
// combo and list boxes, spin and date edits, page controls, images, timers, tool bars and
// the numeric edit. Conventions: see platform/ui/controls.h.
#include <string>
#include <vector>

#include "platform/core/datetime.h"
#include "platform/ui/controls.h"

class TLabel : public TGraphicControl {
  KORVA_CLASS(TLabel)
 public:
  explicit TLabel(TComponent* owner);
  TWinControl* FocusControl = nullptr;
  bool AutoSize = true;
  bool Transparent = false;
  bool WordWrap = false;
  TAlignment Alignment = taLeftJustify;
};

class TBevel : public TGraphicControl {
  KORVA_CLASS(TBevel)
 public:
  using TGraphicControl::TGraphicControl;
  enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
  enum TBevelStyle { bsLowered, bsRaised };
  TBevelShape Shape = bsBox;
  TBevelStyle Style = bsLowered;
};

struct TPicture {
  std::string FileName;
  std::string Data;  // the picture's bytes when loaded from memory
  bool Empty() const { return FileName.empty() && Data.empty(); }
  void LoadFromFile(const std::string& path);  // EInOutError when the file is missing
  void Assign(const TPicture& other) { *this = other; }
  void Clear() { FileName.clear(), Data.clear(); }
};

class TImage : public TGraphicControl {
  KORVA_CLASS(TImage)
 public:
  using TGraphicControl::TGraphicControl;
  TPicture Picture;
  bool Stretch = false;
  bool Center = false;
  bool Proportional = false;
  std::string DisplayValue() const override;
};

class TCustomPanel : public TCustomControl {
  KORVA_CLASS(TCustomPanel)
 public:
  explicit TCustomPanel(TComponent* owner);
  TBevelCut BevelInner = bvNone;
  TBevelCut BevelOuter = bvRaised;
  TAlignment Alignment = taCenter;
};

class TPanel : public TCustomPanel {
  KORVA_CLASS(TPanel)
 public:
  using TCustomPanel::TCustomPanel;
};

class TGroupBox : public TCustomControl {
  KORVA_CLASS(TGroupBox)
 public:
  using TCustomControl::TCustomControl;
};

class TScrollBox : public TWinControl {
  KORVA_CLASS(TScrollBox)
 public:
  using TWinControl::TWinControl;
  struct TScrollBar {
    int Position = 0, Range = 0, Increment = 8;
  };
  TScrollBar HorzScrollBar, VertScrollBar;
};

// ---- Edits --------------------------------------------------------------------------------
enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

class TCustomEdit : public TWinControl {
  KORVA_CLASS(TCustomEdit)
 public:
  explicit TCustomEdit(TComponent* owner);

  std::string Text() const override { return text_; }
  // Fires OnChange when the text changes (also from code, as the original's edits do).
  void SetText(const std::string& t) override;
  bool ReadOnly() const { return read_only_; }
  virtual void SetReadOnly(bool b) { read_only_ = b; }
  bool IsReadOnly() const override { return read_only_; }
  int MaxLength = 0;  // characters; 0 = no limit
  TEditCharCase CharCase = ecNormal;
  char32_t PasswordChar = 0;
  bool AutoSelect = true;
  bool Modified = false;  // set by typing

  // Caret and selection, in characters.
  int SelStart() const { return sel_start_; }
  void SetSelStart(int pos);
  int SelLength() const { return sel_length_; }
  void SetSelLength(int len);
  std::string SelText() const;
  void SetSelText(const std::string& s);  // replaces the selection, caret after it
  void SelectAll();
  void Clear() { SetText(""); }

  TNotifyEvent OnChange;

  bool WantsKey(uint16_t key, TShiftState shift) const override;
  void DefaultKeyDown(uint16_t& key, TShiftState shift) override;
  void DefaultKeyPress(char32_t& key) override;
  void DoEnter() override;
  void UserSelectAll() override { SelectAll(); }
  std::string DumpLine() const override;

 protected:
  // The user's typing goes through here: ReadOnly, MaxLength and CharCase apply.
  virtual bool AcceptsChar(char32_t ch) const;
  // Before a user's change of the text: false refuses it (data-aware edits put their
  // dataset into editing here).
  virtual bool BeginUserModify() { return !ReadOnly(); }
  virtual void Change();
  void SetTextNoChange(const std::string& t);

 private:
  std::string text_;
  bool read_only_ = false;
  int sel_start_ = 0, sel_length_ = 0;
};

class TEdit : public TCustomEdit {
  KORVA_CLASS(TEdit)
 public:
  using TCustomEdit::TCustomEdit;
  bool NumbersOnly = false;

 protected:
  bool AcceptsChar(char32_t ch) const override;
};

class TCustomMaskEdit : public TCustomEdit {
  KORVA_CLASS(TCustomMaskEdit)
 public:
  using TCustomEdit::TCustomEdit;
  // Stored; typed text is taken as it is (literal characters are typed by the user too).
  std::string EditMask;
  std::string EditText() const { return Text(); }
};

class TMaskEdit : public TCustomMaskEdit {
  KORVA_CLASS(TMaskEdit)
 public:
  using TCustomMaskEdit::TCustomMaskEdit;
};

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

// The memo keeps its text as hard lines; Lines() shows them wrapped at WrapColumns
// characters while WordWrap is on (the width a real memo would give). Changing Lines from
// code changes the text.
class TCustomMemo : public TCustomEdit {
  KORVA_CLASS(TCustomMemo)
 public:
  explicit TCustomMemo(TComponent* owner);
  ~TCustomMemo() override;

  TStringList& Lines();
  const TStringList& Lines() const;
  // Text: the lines joined with CR LF, without a final line break.
  void SetText(const std::string& t) override;
  bool WordWrap() const { return word_wrap_; }
  void SetWordWrap(bool b);
  int WrapColumns() const { return wrap_columns_; }
  void SetWrapColumns(int columns);  // 0 = no wrapping
  // A line broken at a blank keeps the blank at its end (one past the width when the blank
  // stands there), as the platform's own memo does; off (the host's older rule), the break
  // takes the blank.
  bool BreakKeepsBlank() const { return break_keeps_blank_; }
  void SetBreakKeepsBlank(bool b);
  bool WantReturns = true;
  bool WantTabs = false;
  TScrollStyle ScrollBars = ssNone;
  TAlignment Alignment = taLeftJustify;

  bool WantsKey(uint16_t key, TShiftState shift) const override;
  void DefaultKeyPress(char32_t& key) override;
  std::string DumpLine() const override;
  void DumpDetails(std::vector<std::string>& lines) const override;

 protected:
  void Change() override;

 private:
  void Rewrap() const;
  void LinesChanged();
  bool word_wrap_ = true;
  int wrap_columns_ = 0;
  bool break_keeps_blank_ = true;
  mutable TStringList lines_;
  // Where each shown line stands in the text (bytes), so deleting one removes its characters only.
  struct Shown {
    std::string Line;
    size_t Start, End;
  };
  mutable std::vector<Shown> shown_;
  mutable bool lines_dirty_ = true;
  bool in_lines_update_ = false;
};

class TMemo : public TCustomMemo {
  KORVA_CLASS(TMemo)
 public:
  using TCustomMemo::TCustomMemo;
};

// Numeric edit: Value shown with Decimals decimals in the workstation's format.
class TNumEdit : public TCustomEdit {
  KORVA_CLASS(TNumEdit)
 public:
  explicit TNumEdit(TComponent* owner);
  double Value() const;  // 0 for an empty or unreadable text
  void SetValue(double v);
  int Decimals = 2;
  TAlignment Alignment = taRightJustify;
  bool AllowNegative = true;
  std::string DisplayValue() const override;

 protected:
  bool AcceptsChar(char32_t ch) const override;
};

class TSpinEdit : public TCustomEdit {
  KORVA_CLASS(TSpinEdit)
 public:
  explicit TSpinEdit(TComponent* owner);
  // The text read as a whole number, kept between MinValue and MaxValue when they differ.
  int Value() const;
  void SetValue(int v);
  int MinValue = 0, MaxValue = 0, Increment = 1;
  void DefaultKeyDown(uint16_t& key, TShiftState shift) override;

 protected:
  bool AcceptsChar(char32_t ch) const override;
};

// ---- Buttons ------------------------------------------------------------------------------
class TButtonControl : public TWinControl {
  KORVA_CLASS(TButtonControl)
 public:
  explicit TButtonControl(TComponent* owner);
};

class TButton : public TButtonControl {
  KORVA_CLASS(TButton)
 public:
  using TButtonControl::TButtonControl;
  bool Default = false;  // Enter in the window clicks it
  bool Cancel = false;   // Esc in the window clicks it
  int ModalResult = 0;   // set on the window before OnClick runs
  void Click() override;
  void UserClick() override;
};

enum TBitBtnKind {
  bkCustom,
  bkOK,
  bkCancel,
  bkHelp,
  bkYes,
  bkNo,
  bkClose,
  bkAbort,
  bkRetry,
  bkIgnore,
  bkAll
};
class TBitBtn : public TButton {
  KORVA_CLASS(TBitBtn)
 public:
  using TButton::TButton;
  TBitBtnKind Kind() const { return kind_; }
  void SetKind(TBitBtnKind k);  // sets ModalResult, Default/Cancel and the caption as the platform does
  int NumGlyphs = 1;

 private:
  TBitBtnKind kind_ = bkCustom;
};

class TSpeedButton : public TGraphicControl {
  KORVA_CLASS(TSpeedButton)
 public:
  using TGraphicControl::TGraphicControl;
  int GroupIndex = 0;
  bool Down = false;
  bool AllowAllUp = false;
  bool Flat = false;
  int NumGlyphs = 1;
  TPicture Glyph;
  void Click() override;
};

class TToolBar : public TWinControl {
  KORVA_CLASS(TToolBar)
 public:
  explicit TToolBar(TComponent* owner);
  int ButtonWidth = 23, ButtonHeight = 22;
  bool Flat = true;
  bool ShowCaptions = false;
  int ButtonCount() const;
  class TToolButton* Buttons(int index) const;
};

enum TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };
class TToolButton : public TGraphicControl {
  KORVA_CLASS(TToolButton)
 public:
  using TGraphicControl::TGraphicControl;
  TToolButtonStyle Style = tbsButton;
  int ImageIndex = -1;
  bool Down = false;
  bool Grouped = false;
  TMenuItem* MenuItem = nullptr;
  TPopupMenu* DropdownMenu = nullptr;
  void Click() override;  // with MenuItem set and no OnClick: clicks the menu item
  void UserClick() override;
};

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };
class TCustomCheckBox : public TButtonControl {
  KORVA_CLASS(TCustomCheckBox)
 public:
  using TButtonControl::TButtonControl;
  bool Checked() const { return state_ == cbChecked; }
  void SetChecked(bool b) { SetState(b ? cbChecked : cbUnchecked); }
  TCheckBoxState State() const { return state_; }
  virtual void SetState(TCheckBoxState s);  // fires OnClick when it changes, code or user
  bool AllowGrayed = false;
  TAlignment Alignment = taRightJustify;
  void UserClick() override;  // toggles (through grayed when AllowGrayed)
  std::string DisplayValue() const override;
  void DefaultKeyPress(char32_t& key) override;  // space toggles

 protected:
  virtual void Toggle();

 private:
  TCheckBoxState state_ = cbUnchecked;
};

class TCheckBox : public TCustomCheckBox {
  KORVA_CLASS(TCheckBox)
 public:
  using TCustomCheckBox::TCustomCheckBox;
};

class TRadioButton : public TButtonControl {
  KORVA_CLASS(TRadioButton)
 public:
  using TButtonControl::TButtonControl;
  bool Checked() const { return checked_; }
  // Checking unchecks the other radio buttons of the same parent and fires OnClick.
  void SetChecked(bool b);
  TAlignment Alignment = taRightJustify;
  void UserClick() override;
  std::string DisplayValue() const override;

 private:
  bool checked_ = false;
};

class TCustomRadioGroup : public TCustomControl {
  KORVA_CLASS(TCustomRadioGroup)
 public:
  explicit TCustomRadioGroup(TComponent* owner);
  TStringList& Items() { return items_; }
  const TStringList& Items() const { return items_; }
  int ItemIndex() const { return item_index_; }
  // Fires OnClick when it changes, also from code (the platform does).
  virtual void SetItemIndex(int index);
  int Columns = 1;
  bool CanFocus() const override;
  // The user picks an item (its position).
  virtual void UserChoose(int index);
  std::string DisplayValue() const override;
  void DefaultKeyDown(uint16_t& key, TShiftState shift) override;  // arrows move the choice
  bool GetStringProperty(const std::string& name, std::string& value) const override;
  bool SetStringProperty(const std::string& name, const std::string& value) override;

 private:
  TStringList items_;
  int item_index_ = -1;
};

class TRadioGroup : public TCustomRadioGroup {
  KORVA_CLASS(TRadioGroup)
 public:
  using TCustomRadioGroup::TCustomRadioGroup;
};

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
class TCustomComboBox : public TWinControl {
  KORVA_CLASS(TCustomComboBox)
 public:
  explicit TCustomComboBox(TComponent* owner);
  TStringList& Items() { return items_; }
  const TStringList& Items() const { return items_; }
  int ItemIndex() const { return item_index_; }
  void SetItemIndex(int index);  // from code: no event, as the platform does
  std::string Text() const override;
  void SetText(const std::string& t) override;  // a drop-down list selects the matching item
  TComboBoxStyle Style = csDropDown;
  bool Sorted = false;
  int DropDownCount = 8;
  int MaxLength = 0;
  bool DroppedDown = false;
  TEditCharCase CharCase = ecNormal;

  TNotifyEvent OnChange;
  TNotifyEvent OnSelect;
  TNotifyEvent OnDropDown;
  TNotifyEvent OnCloseUp;

  // The user picks an item: OnClick, then OnSelect (OnChange when OnSelect is unset),
  // then OnCloseUp.
  virtual void UserChoose(int index);
  void DefaultKeyDown(uint16_t& key, TShiftState shift) override;
  void DefaultKeyPress(char32_t& key) override;
  void UserSelectAll() override { select_all_ = true; }
  std::string DumpLine() const override;
  bool GetStringProperty(const std::string& name, std::string& value) const override;
  bool SetStringProperty(const std::string& name, const std::string& value) override;

 protected:
  virtual void Change();
  virtual void Select();

 private:
  TStringList items_;
  int item_index_ = -1;
  std::string text_;
  bool select_all_ = false;
};

class TComboBox : public TCustomComboBox {
  KORVA_CLASS(TComboBox)
 public:
  using TCustomComboBox::TCustomComboBox;
};

class TCustomListBox : public TWinControl {
  KORVA_CLASS(TCustomListBox)
 public:
  explicit TCustomListBox(TComponent* owner);
  TStringList& Items() { return items_; }
  const TStringList& Items() const { return items_; }
  int ItemIndex() const { return item_index_; }
  void SetItemIndex(int index);
  bool MultiSelect = false;
  bool Sorted = false;
  bool Selected(int index) const;
  void SetSelected(int index, bool b);
  int SelCount() const;
  void ClearSelection();
  virtual void UserChoose(int index, bool add = false);  // add: Ctrl+click in a multi-select list
  void DefaultKeyDown(uint16_t& key, TShiftState shift) override;
  void DumpDetails(std::vector<std::string>& lines) const override;
  std::string DisplayValue() const override;

 private:
  TStringList items_;
  int item_index_ = -1;
  std::vector<bool> selected_;
};

class TListBox : public TCustomListBox {
  KORVA_CLASS(TListBox)
 public:
  using TCustomListBox::TCustomListBox;
};

enum TDateTimeKind { dtkDate, dtkTime };
enum TDTDateFormat { dfShort, dfLong };
class TDateTimePicker : public TWinControl {
  KORVA_CLASS(TDateTimePicker)
 public:
  explicit TDateTimePicker(TComponent* owner);
  TDateTime DateTime() const { return value_; }
  void SetDateTime(TDateTime v);  // fires OnChange when it changes
  TDateTime Date() const;
  void SetDate(TDateTime v);  // keeps the time part
  TDateTime Time() const;
  void SetTime(TDateTime v);  // keeps the date part
  TDateTimeKind Kind = dtkDate;
  TDTDateFormat DateFormat = dfShort;
  std::string Format;  // empty: the workstation's short date / long time format
  bool ShowCheckbox = false;
  bool Checked = true;
  TNotifyEvent OnChange;
  // Text as shown; setting it parses a date or a time by Kind (EConvertError when it is not one).
  std::string Text() const override;
  void SetText(const std::string& t) override;
  // Typing: the user's text is parsed when the control loses the focus or Enter is pressed.
  void DefaultKeyPress(char32_t& key) override;
  void DoExit() override;
  void DoEnter() override;
  void UserSelectAll() override { typing_.clear(); }

 private:
  TDateTime value_ = 0;
  std::string typing_;
  bool typed_ = false;
};

// ---- Pages --------------------------------------------------------------------------------
class TPageControl;
class TTabSheet : public TWinControl {
  KORVA_CLASS(TTabSheet)
 public:
  explicit TTabSheet(TComponent* owner);
  ~TTabSheet() override;
  TPageControl* PageControl() const { return page_control_; }
  void SetPageControl(TPageControl* pc);  // also makes it the parent
  bool TabVisible() const { return tab_visible_; }
  void SetTabVisible(bool b);
  int PageIndex() const;
  std::string DumpLine() const override;
  int ImageIndex = -1;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;

 private:
  friend class TPageControl;
  TPageControl* page_control_ = nullptr;
  bool tab_visible_ = true;
};

class TPageControl : public TWinControl {
  KORVA_CLASS(TPageControl)
 public:
  explicit TPageControl(TComponent* owner);
  ~TPageControl() override;
  int PageCount() const { return static_cast<int>(pages_.size()); }
  TTabSheet* Pages(int index) const { return pages_.at(static_cast<size_t>(index)); }
  TTabSheet* ActivePage() const { return active_; }
  // From code: no OnChanging/OnChange; the new page's OnShow runs when the window shows.
  void SetActivePage(TTabSheet* page);
  int ActivePageIndex() const;
  void SetActivePageIndex(int index);
  std::function<void(TObject* Sender, bool& AllowChange)> OnChanging;
  TNotifyEvent OnChange;
  // The user clicks a tab: OnChanging may refuse; then the page changes and OnChange runs.
  void UserSelectPage(TTabSheet* page);
  TTabSheet* FindNextPage(TTabSheet* current, bool goForward, bool checkTabVisible) const;
  void SelectNextPage(bool goForward, bool checkTabVisible = true);
  void DumpDetails(std::vector<std::string>& lines) const override;
  std::string DisplayValue() const override;

 private:
  friend class TTabSheet;
  void InsertPage(TTabSheet* p);
  void RemovePage(TTabSheet* p);
  void ChangeActivePage(TTabSheet* page);
  std::vector<TTabSheet*> pages_;
  TTabSheet* active_ = nullptr;
};

// ---- Timer --------------------------------------------------------------------------------
// Never ticks by itself: the test or the script ticks it.
class TTimer : public TComponent {
  KORVA_CLASS(TTimer)
 public:
  explicit TTimer(TComponent* owner);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool b) { enabled_ = b; }
  unsigned Interval = 1000;
  TNotifyEvent OnTimer;
  // One tick as the platform delivers it: nothing when disabled; OnTimer runs inside a
  // dispatch (its exceptions go to the application's OnException).
  void Tick();

 private:
  bool enabled_ = true;
};
