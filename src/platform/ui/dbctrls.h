#pragma once
// Data-aware controls on a TDataSource: edit, memo, text, check box, combo, lookup combo,
// radio group, numeric edit, navigator, image and the control grid.
//
// They follow the platform's rules: a control shows its field's display text (the edit
// text while it has the focus); typing puts the dataset into editing (refused when the
// source, the dataset or the field cannot be modified); the typed text is written into
// the field when the focus leaves the control or the record posts (an error there keeps
// the focus in the control and travels on); a field's FocusControl focuses its control.
// Conventions: see platform/ui/controls.h.
#include <functional>
#include <memory>
#include <string>

#include "platform/data/dataset.h"
#include "platform/ui/stdctrls.h"

// The link of a single-field control: forwards the data events to the control.
class TControlFieldLink : public TFieldDataLink {
  KORVA_CLASS(TControlFieldLink)
 public:
  explicit TControlFieldLink(TWinControl* control) : control_(control) { Control = control; }
  std::function<void()> OnRecordChanged;  // re-read the field into the control
  std::function<void()> OnWriteData;      // write the control's input into the field

 protected:
  void RecordChanged(TField* field) override;
  void UpdateData() override;
  void FocusControl(TField* field) override;
  void ActiveChanged() override;
  void LayoutChanged() override;

 private:
  TWinControl* control_;
};

// Shared plumbing of the single-field controls (not a control itself).
class TDBControlBinding {
 public:
  explicit TDBControlBinding(TWinControl* control);
  TDataSource* DataSource() const { return link_->DataSource(); }
  void SetDataSource(TDataSource* ds) { link_->SetDataSource(ds); }
  const std::string& DataField() const { return link_->FieldName(); }
  void SetDataField(const std::string& name) { link_->SetFieldName(name); }
  TField* Field() const { return link_->Field(); }
  TControlFieldLink& Link() const { return *link_; }
  // Wires the link's record-changed and write-data events to the control.
  void Bind(std::function<void()> read, std::function<void()> write = nullptr);
  // Clears those events and leaves the data source.
  void Unbind();
  // Before a user change: the dataset goes into editing. False when it cannot.
  bool BeginChange();
  bool CanModify() const;

 private:
  std::unique_ptr<TControlFieldLink> link_;
};

// A single-field control over a control class: the binding and its properties. Leaving
// the data source at the end fires no more reads or writes into the (gone) control.
template <class Base>
class TDBFieldControl : public Base {
 public:
  TDataSource* DataSource() const { return binding_.DataSource(); }
  void SetDataSource(TDataSource* ds) { binding_.SetDataSource(ds); }
  const std::string& DataField() const { return binding_.DataField(); }
  void SetDataField(const std::string& name) { binding_.SetDataField(name); }
  TField* Field() const { return binding_.Field(); }
  std::string BoundField() const override { return binding_.DataField(); }
  TDataSource* BoundSource() const override { return binding_.DataSource(); }

 protected:
  explicit TDBFieldControl(TComponent* owner) : Base(owner), binding_(this) {}
  ~TDBFieldControl() override { binding_.Unbind(); }
  TDBControlBinding binding_;
};

// A control over a control class with a link of its own to a data source.
template <class Base, class Link>
class TDBLinkedControl : public Base {
 public:
  TDataSource* DataSource() const { return link_->DataSource(); }
  void SetDataSource(TDataSource* ds) { link_->SetDataSource(ds); }

 protected:
  explicit TDBLinkedControl(TComponent* owner) : Base(owner), link_(new Link()) {}
  ~TDBLinkedControl() override { link_->SetDataSource(nullptr); }
  std::unique_ptr<Link> link_;
};

class TDBEdit : public TDBFieldControl<TCustomMaskEdit> {
  KORVA_CLASS(TDBEdit)
 public:
  explicit TDBEdit(TComponent* owner);
  ~TDBEdit() override;
  bool IsReadOnly() const override;
  // Writes the typed text into the field now (what leaving the control does).
  void UpdateRecordFromControl();
  void DoEnter() override;
  void DoExit() override;
  std::string DumpLine() const override;

 protected:
  bool BeginUserModify() override;
  void Change() override;

 private:
  void ReadField();
  void WriteField();
  bool focused_ = false;
  bool writing_ = false;
};

class TDBMemo : public TDBFieldControl<TCustomMemo> {
  KORVA_CLASS(TDBMemo)
 public:
  explicit TDBMemo(TComponent* owner);
  ~TDBMemo() override;
  bool IsReadOnly() const override;
  void DoExit() override;

 protected:
  bool BeginUserModify() override;
  void Change() override;

 private:
  void ReadField();
  void WriteField();
  bool reading_ = false;
  bool modified_ = false;
};

class TDBText : public TDBLinkedControl<TLabel, TFieldDataLink> {
  KORVA_CLASS(TDBText)
 public:
  explicit TDBText(TComponent* owner);
  ~TDBText() override;
  std::string DataField;
  std::string Text() const override;  // the field's display text
};

// ValueChecked / ValueUnchecked: texts compared with the field's text (several values
// separated by ';', the first one written); for a Boolean field the defaults "True" and
// "False" compare with its value.
class TDBCheckBox : public TDBFieldControl<TCustomCheckBox> {
  KORVA_CLASS(TDBCheckBox)
 public:
  explicit TDBCheckBox(TComponent* owner);
  ~TDBCheckBox() override;
  std::string ValueChecked = "True";
  std::string ValueUnchecked = "False";
  bool ReadOnly = false;
  bool IsReadOnly() const override { return ReadOnly; }
  void DoExit() override;

 protected:
  void Toggle() override;

 private:
  void ReadField();
  void WriteField();
  bool reading_ = false;
};

class TDBComboBox : public TDBFieldControl<TCustomComboBox> {
  KORVA_CLASS(TDBComboBox)
 public:
  explicit TDBComboBox(TComponent* owner);
  ~TDBComboBox() override;
  bool ReadOnly = false;
  bool IsReadOnly() const override { return ReadOnly; }
  void UserChoose(int index) override;
  void DefaultKeyPress(char32_t& key) override;
  void DoExit() override;

 private:
  void ReadField();
  void WriteField();
  bool reading_ = false;
};

// KeyValue is the chosen key; setting it moves the list dataset to that key. With a
// DataSource and DataField the key is the field's value and choosing writes it.
class TDBLookupComboBox : public TDBFieldControl<TWinControl> {
  KORVA_CLASS(TDBLookupComboBox)
 public:
  explicit TDBLookupComboBox(TComponent* owner);
  ~TDBLookupComboBox() override;
  TDataSource* ListSource = nullptr;
  std::string KeyField;
  std::string ListField;  // "A;B": the first is shown
  int ListFieldIndex = 0;
  bool ReadOnly = false;
  bool NullValueKey = false;  // Delete and Backspace empty the box (the key to Null)
  Variant KeyValue() const { return key_; }
  void SetKeyValue(const Variant& v);
  std::string Text() const override;  // the list field of the chosen row
  bool IsReadOnly() const override { return ReadOnly; }
  TNotifyEvent OnCloseUp;
  TNotifyEvent OnDropDown;
  // The user picks a row of the list (0-based) or an entry by its shown text.
  void UserChoose(int row);
  void UserChooseText(const std::string& text);
  void DefaultKeyDown(uint16_t& key, TShiftState shift) override;
  std::string DumpLine() const override;

 private:
  void ReadField();
  Variant key_;
};

// Values: the field value of each item (the item's caption when Values is empty).
class TDBRadioGroup : public TDBFieldControl<TCustomRadioGroup> {
  KORVA_CLASS(TDBRadioGroup)
 public:
  explicit TDBRadioGroup(TComponent* owner);
  ~TDBRadioGroup() override;
  TStringList Values;
  bool ReadOnly = false;
  bool IsReadOnly() const override { return ReadOnly; }
  std::string Value() const;  // the chosen item's value
  void UserChoose(int index) override;
  void Click() override;
  void DoExit() override;
  TNotifyEvent OnChange;

 private:
  void ReadField();
  void WriteField();
  bool reading_ = false;
};

class TDBNumEdit : public TDBFieldControl<TNumEdit> {
  KORVA_CLASS(TDBNumEdit)
 public:
  explicit TDBNumEdit(TComponent* owner);
  ~TDBNumEdit() override;
  bool IsReadOnly() const override;
  void DoExit() override;

 protected:
  bool BeginUserModify() override;
  void Change() override;

 private:
  void ReadField();
  void WriteField();
  bool reading_ = false;
  bool modified_ = false;
};

class TDBImage : public TDBFieldControl<TCustomControl> {
  KORVA_CLASS(TDBImage)
 public:
  explicit TDBImage(TComponent* owner);
  ~TDBImage() override;
  TPicture Picture;  // Data holds the field's bytes
  bool Stretch = false;
  bool ReadOnly = false;
  bool IsReadOnly() const override { return ReadOnly; }
  std::string DisplayValue() const override;
};

enum TNavigateBtn {
  nbFirst,
  nbPrior,
  nbNext,
  nbLast,
  nbInsert,
  nbDelete,
  nbEdit,
  nbPost,
  nbCancel,
  nbRefresh
};
class TDBNavigator : public TDBLinkedControl<TCustomPanel, TDataLink> {
  KORVA_CLASS(TDBNavigator)
 public:
  explicit TDBNavigator(TComponent* owner);
  ~TDBNavigator() override;
  unsigned VisibleButtons = 0x3FF;  // 1 << TNavigateBtn
  bool ConfirmDelete = true;        // asks "Delete record?" (OK/Cancel)
  std::function<void(TObject* Sender, TNavigateBtn Button)> BeforeAction;
  std::function<void(TObject* Sender, TNavigateBtn Button)> OnClick;
  // Runs the button's action on the dataset (direct call).
  void BtnClick(TNavigateBtn button);
  bool ButtonEnabled(TNavigateBtn button) const;
  void UserClickButton(TNavigateBtn button);
  static TNavigateBtn ButtonFromName(const std::string& name);  // "nbInsert" or "Insert"
  std::string DumpLine() const override;
};

// The control grid: RowCount panels, one per row, each showing its row through the
// grid's data-aware controls; the controls edit the current row (selecting a panel moves
// the dataset). The dump lists the rows the panels show, the current one marked ">".
class TDBCtrlGrid : public TDBLinkedControl<TWinControl, TDataLink> {
  KORVA_CLASS(TDBCtrlGrid)
 public:
  explicit TDBCtrlGrid(TComponent* owner);
  ~TDBCtrlGrid() override;
  int RowCount = 3;
  int ColCount = 1;
  int PanelHeight = 72;
  bool AllowInsert = true;
  bool AllowDelete = true;
  void UserSelectRow(int row);  // 0-based record of the dataset
  // The row of the first panel: the panels scroll to keep the current row shown.
  int TopRow() const;
  void DumpDetails(std::vector<std::string>& lines) const override;

 private:
  mutable int top_ = 0;
};
