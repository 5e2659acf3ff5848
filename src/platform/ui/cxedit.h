#pragma once
// The grid suite's editors (plain forms): text, button, mask, date, time, spin, combo, check
// box, radio group, memo and button. Each editor has a Properties object of its kind (as
// the suite has) and an EditValue; the data-aware forms are in platform/ui/cxdbedit.h.
// Conventions: see platform/ui/controls.h.
#include <string>
#include <vector>

#include "platform/core/datetime.h"
#include "platform/core/variant.h"
#include "platform/ui/stdctrls.h"

class TcxControl : public TCustomControl {
  KORVA_CLASS(TcxControl)
 public:
  using TCustomControl::TCustomControl;
};

struct TcxStyle {
  TColor Color = clWindow;
  TFont Font;
};

using TcxEditValidateEvent =
    std::function<void(TObject* Sender, Variant& DisplayValue, std::string& ErrorText, bool& Error)>;

class TcxCustomEditProperties {
 public:
  virtual ~TcxCustomEditProperties() = default;
  bool ReadOnly = false;
  TAlignment Alignment = taLeftJustify;
  bool ImmediatePost = false;
  bool ValidateOnEnter = true;
  TNotifyEvent OnChange;            // the edit's text changed (every key)
  TNotifyEvent OnEditValueChanged;  // the value changed
  TcxEditValidateEvent OnValidate;  // before a typed value becomes the value
};

// The common editor: a value (EditValue) and the text being typed. Typing changes the text
// (OnChange); the value is taken from the text when the focus leaves, on Enter, or at once
// for editors whose value is their text.
class TcxCustomEdit : public TcxControl {
  KORVA_CLASS(TcxCustomEdit)
 public:
  explicit TcxCustomEdit(TComponent* owner);
  Variant EditValue() const { return value_; }
  // From code: the value and the text change; OnEditValueChanged runs when it changes.
  virtual void SetEditValue(const Variant& v);
  std::string Text() const override { return text_; }
  void SetText(const std::string& t) override;
  TcxStyle Style;
  TcxCustomEditProperties& BaseProperties() const { return *props_; }
  bool IsReadOnly() const override { return props_->ReadOnly; }
  // Takes the typed text as the value (OnValidate may refuse: then EConvertError-like
  // refusal keeps the old value and raises the error text as Exception).
  void PostEditValue();
  bool ModifiedAfterEnter() const { return typed_; }

  bool WantsKey(uint16_t key, TShiftState shift) const override;
  void DefaultKeyPress(char32_t& key) override;
  void DefaultKeyDown(uint16_t& key, TShiftState shift) override;
  void DoEnter() override;
  void DoExit() override;
  void UserSelectAll() override { select_all_ = true; }
  std::string DumpLine() const override;

 protected:
  void SetPropertiesPtr(TcxCustomEditProperties* p) { props_ = p; }
  // Value <-> text of the editor's kind.
  virtual std::string ValueToText(const Variant& v) const { return VarToStr(v); }
  virtual Variant TextToValue(const std::string& t) const;  // EConvertError when unreadable
  virtual bool ValueIsText() const { return true; }
  virtual bool AcceptsChar(char32_t ch) const;
  void SetTextNoChange(const std::string& t) { text_ = t; }
  void ChangeValue(const Variant& v);  // sets, then OnEditValueChanged when it changed
  // Before a user's change: false refuses it (data-aware editors start editing here).
  virtual bool BeginUserModify() { return !props_->ReadOnly; }
  // After a user's change became the value (data-aware editors write their field).
  virtual void EditValuePosted() {}
  // A user's change of the value (click, choice): BeginUserModify, ChangeValue, EditValuePosted.
  bool UserChangeValue(const Variant& v);

 private:
  TcxCustomEditProperties default_props_;
  TcxCustomEditProperties* props_ = &default_props_;
  Variant value_;
  std::string text_;
  bool typed_ = false;
  bool select_all_ = false;
};

class TcxTextEditProperties : public TcxCustomEditProperties {
 public:
  int MaxLength = 0;
  TEditCharCase CharCase = ecNormal;
  char32_t EchoMode = 0;  // password character
};

// A link: OnStartClick runs at a click (SingleClick) or a double click on it.
class TcxHyperLinkEditProperties : public TcxTextEditProperties {
 public:
  bool SingleClick = false;
  TNotifyEvent OnStartClick;
};

class TcxTextEdit : public TcxCustomEdit {
  KORVA_CLASS(TcxTextEdit)
 public:
  explicit TcxTextEdit(TComponent* owner);
  TcxTextEditProperties Properties;

 protected:
  bool AcceptsChar(char32_t ch) const override;
};

class TcxMaskEditProperties : public TcxTextEditProperties {
 public:
  std::string EditMask;
};
class TcxMaskEdit : public TcxCustomEdit {
  KORVA_CLASS(TcxMaskEdit)
 public:
  explicit TcxMaskEdit(TComponent* owner);
  TcxMaskEditProperties Properties;
};

struct TcxEditButton {
  std::string Caption;
  bool Default = true;
  bool Visible = true;
  bool Enabled = true;
};
class TcxButtonEditProperties : public TcxTextEditProperties {
 public:
  std::vector<TcxEditButton> Buttons{TcxEditButton{}};
  std::function<void(TObject* Sender, int AButtonIndex)> OnButtonClick;
};
class TcxButtonEdit : public TcxCustomEdit {
  KORVA_CLASS(TcxButtonEdit)
 public:
  explicit TcxButtonEdit(TComponent* owner);
  TcxButtonEditProperties Properties;
  // The user clicks one of the small buttons (direct call runs OnButtonClick).
  void ClickButton(int index);
};

// Dates: NullDate is the suite's empty date; the value is Null when the edit is empty.
constexpr TDateTime NullDate = -700000.0;
class TcxDateEditProperties : public TcxCustomEditProperties {
 public:
  std::string DisplayFormat;  // empty: the workstation's short date format
  bool SaveTime = true;
  bool ShowTime = false;
};
class TcxDateEdit : public TcxCustomEdit {
  KORVA_CLASS(TcxDateEdit)
 public:
  explicit TcxDateEdit(TComponent* owner);
  TcxDateEditProperties Properties;
  TDateTime Date() const;     // NullDate when empty
  void SetDate(TDateTime d);  // NullDate empties it
  void Clear() { SetEditValue(Variant::Null()); }

 protected:
  std::string ValueToText(const Variant& v) const override;
  Variant TextToValue(const std::string& t) const override;
  bool ValueIsText() const override { return false; }
};

class TcxTimeEditProperties : public TcxCustomEditProperties {
 public:
  enum TcxTimeEditTimeFormat { tfHourMin, tfHourMinSec, tfHour };
  TcxTimeEditTimeFormat TimeFormat = tfHourMinSec;
  bool Use24HourFormat = true;
};
class TcxTimeEdit : public TcxCustomEdit {
  KORVA_CLASS(TcxTimeEdit)
 public:
  explicit TcxTimeEdit(TComponent* owner);
  TcxTimeEditProperties Properties;
  TDateTime Time() const;  // 0 when empty
  void SetTime(TDateTime t);

 protected:
  std::string ValueToText(const Variant& v) const override;
  Variant TextToValue(const std::string& t) const override;
  bool ValueIsText() const override { return false; }
};

class TcxSpinEditProperties : public TcxCustomEditProperties {
 public:
  double MinValue = 0, MaxValue = 0, Increment = 1;
  bool ValueTypeFloat = false;
};
class TcxSpinEdit : public TcxCustomEdit {
  KORVA_CLASS(TcxSpinEdit)
 public:
  explicit TcxSpinEdit(TComponent* owner);
  TcxSpinEditProperties Properties;
  double Value() const;
  void SetValue(double v);

 protected:
  Variant TextToValue(const std::string& t) const override;
  bool ValueIsText() const override { return false; }
  bool AcceptsChar(char32_t ch) const override;
};

class TcxCurrencyEditProperties : public TcxCustomEditProperties {
 public:
  std::string DisplayFormat = ",0.00";
  int DecimalPlaces = 2;
};
class TcxCurrencyEdit : public TcxCustomEdit {
  KORVA_CLASS(TcxCurrencyEdit)
 public:
  explicit TcxCurrencyEdit(TComponent* owner);
  TcxCurrencyEditProperties Properties;
  double Value() const;
  void SetValue(double v);

 protected:
  std::string ValueToText(const Variant& v) const override;
  Variant TextToValue(const std::string& t) const override;
  bool ValueIsText() const override { return false; }
  bool AcceptsChar(char32_t ch) const override;
};

class TcxComboBoxProperties : public TcxTextEditProperties {
 public:
  TStringList Items;
  // csDropDownList: only the items can be chosen; free typing is refused.
  TComboBoxStyle DropDownListStyle = csDropDown;
  int DropDownRows = 8;
  TNotifyEvent OnCloseUp;
};
class TcxComboBox : public TcxCustomEdit {
  KORVA_CLASS(TcxComboBox)
 public:
  explicit TcxComboBox(TComponent* owner);
  TcxComboBoxProperties Properties;
  int ItemIndex() const;  // the position of the text among the items, -1 when none
  void SetItemIndex(int index);
  virtual void UserChoose(int index);
  void DefaultKeyDown(uint16_t& key, TShiftState shift) override;

 protected:
  bool AcceptsChar(char32_t ch) const override;
};

class TcxCheckBoxProperties : public TcxCustomEditProperties {
 public:
  Variant ValueChecked = true;
  Variant ValueUnchecked = false;
  Variant ValueGrayed;
  bool AllowGrayed = false;
  std::string Caption;
};
class TcxCheckBox : public TcxCustomEdit {
  KORVA_CLASS(TcxCheckBox)
 public:
  explicit TcxCheckBox(TComponent* owner);
  TcxCheckBoxProperties Properties;
  bool Checked() const { return State() == cbChecked; }
  void SetChecked(bool b);
  TCheckBoxState State() const;
  void SetState(TCheckBoxState s);
  void UserClick() override;  // toggles; the value changes at once
  void DefaultKeyPress(char32_t& key) override;
  std::string DisplayValue() const override;
  std::string DumpLine() const override;

 protected:
  bool ValueIsText() const override { return false; }
};

struct TcxRadioGroupItem {
  std::string Caption;
  Variant Value;
  int Tag = 0;
};
class TcxRadioGroupProperties : public TcxCustomEditProperties {
 public:
  std::vector<TcxRadioGroupItem> Items;
  int Columns = 1;
  Variant DefaultValue;
  std::string DefaultCaption;
  void Add(const std::string& caption, const Variant& value = Variant()) {
    Items.push_back({caption, value, 0});
  }
};
// ItemIndex is the chosen item; EditValue is its Value (the data-aware form writes it).
class TcxRadioGroup : public TcxCustomEdit {
  KORVA_CLASS(TcxRadioGroup)
 public:
  explicit TcxRadioGroup(TComponent* owner);
  TcxRadioGroupProperties Properties;
  int ItemIndex() const;
  void SetItemIndex(int index);  // fires OnClick and Properties.OnChange when it changes
  virtual void UserChoose(int index);
  void DefaultKeyDown(uint16_t& key, TShiftState shift) override;
  std::string DisplayValue() const override;
  std::string DumpLine() const override;
  void SetEditValue(const Variant& v) override;

 protected:
  bool ValueIsText() const override { return false; }
  bool AcceptsChar(char32_t) const override { return false; }

 private:
  int item_index_ = -1;
};

class TcxMemoProperties : public TcxTextEditProperties {
 public:
  bool WantReturns = true;
  bool WordWrap = true;
};
class TcxMemo : public TcxCustomEdit {
  KORVA_CLASS(TcxMemo)
 public:
  explicit TcxMemo(TComponent* owner);
  TcxMemoProperties Properties;
  TStringList& Lines();  // the text split into lines (a copy refreshed from the text)
  bool WantsKey(uint16_t key, TShiftState shift) const override;
  void DefaultKeyPress(char32_t& key) override;

 private:
  TStringList lines_;
};

class TcxLabel : public TcxControl {
  KORVA_CLASS(TcxLabel)
 public:
  using TcxControl::TcxControl;
  TcxStyle Style;
  bool CanFocus() const override { return false; }
};

class TcxButton : public TButton {
  KORVA_CLASS(TcxButton)
 public:
  using TButton::TButton;
  int OptionsImage = 0;
};
