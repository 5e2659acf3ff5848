/*
 * Connects form controls to dataset fields through a shared link. Loading runs from a link
 * notification to the control's ReadField; a user's change first asks BeginChange to put the
 * dataset into edit, then marks the link modified. Pending input goes back when UpdateRecord
 * reaches UpdateData, which calls WriteField, typically as the control loses focus. Flags such as
 * reading_ keep a load from being taken for user input. The lookup combo, navigator, text and grid
 * controls work on datasets more directly, and a static object at the end registers hooks for
 * scripted input.
 */
#include "platform/ui/dbctrls.h"

#include <algorithm>

#include "platform/ui/dialogs.h"
#include "platform/ui/forms.h"
#include "platform/ui/user_hooks.h"

// ---- links ----

void TControlFieldLink::RecordChanged(TField* field) {
  // A null field means the whole record changed, so it concerns this control as well.
  // Notifications about other fields still go to the base class but don't reload the control.
  const bool mine = field == nullptr || field == Field();
  TFieldDataLink::RecordChanged(field);
  if (mine && OnRecordChanged) OnRecordChanged();
}

// Hands the control's pending content to the field before the base class runs. An unmodified link
// writes nothing, so leaving an untouched control doesn't alter the record.
void TControlFieldLink::UpdateData() {
  if (Modified() && Field() && OnWriteData) OnWriteData();
  TFieldDataLink::UpdateData();
}

void TControlFieldLink::FocusControl(TField* field) {
  // The null test matters: without it, a null request would equal the null Field() of an unbound
  // link and steal the focus.
  if (field && field == Field() && control_->CanFocus()) control_->SetFocus();
}

// Opening or closing the dataset reloads the control, after the base class has updated its own
// state. LayoutChanged follows the same order.
void TControlFieldLink::ActiveChanged() {
  TFieldDataLink::ActiveChanged();
  if (OnRecordChanged) OnRecordChanged();
}

void TControlFieldLink::LayoutChanged() {
  TFieldDataLink::LayoutChanged();
  if (OnRecordChanged) OnRecordChanged();
}

TDBControlBinding::TDBControlBinding(TWinControl* control) : link_(new TControlFieldLink(control)) {}

void TDBControlBinding::Bind(std::function<void()> read, std::function<void()> write) {
  link_->OnRecordChanged = std::move(read);
  link_->OnWriteData = std::move(write);
}

// The callbacks are emptied before the data source is detached, so a notification raised by
// detaching can't reach the control. The link tests each callback before calling it, which makes
// empty ones harmless.
void TDBControlBinding::Unbind() {
  link_->OnRecordChanged = nullptr;
  link_->OnWriteData = nullptr;
  link_->SetDataSource(nullptr);
}

bool TDBControlBinding::CanModify() const {
  return link_->CanModify();
}

// Must succeed before a control changes its content on the user's behalf. A link that can't be
// modified is refused without Edit being called; otherwise the answer is whatever Edit reports.
bool TDBControlBinding::BeginChange() {
  if (!link_->CanModify()) return false;
  return link_->Edit();
}

// ---- TDBEdit ----

TDBEdit::TDBEdit(TComponent* owner) : TDBFieldControl(owner) {
  binding_.Bind([this] { ReadField(); }, [this] { WriteField(); });
}

TDBEdit::~TDBEdit() = default;

bool TDBEdit::IsReadOnly() const {
  return ReadOnly();
}

void TDBEdit::ReadField() {
  // While this flag is set, Change doesn't mark the link modified, so text loaded from the field
  // isn't later written back as user input.
  writing_ = true;
  TField* f = Field();
  std::string t;
  // A focused, modifiable edit shows the field's plain editing text; otherwise it shows the
  // formatted display text. Without a field the text is empty.
  if (f) t = focused_ && binding_.Link().CanModify() ? f->Text() : f->DisplayText();
  SetText(t);
  writing_ = false;
}

void TDBEdit::WriteField() {
  if (TField* f = Field()) f->SetText(Text());
}

void TDBEdit::Change() {
  if (!writing_) binding_.Link().SetModified();
  TCustomMaskEdit::Change();
}

// Gate for user typing: a false result means the dataset didn't enter edit and the text must stay
// as it is. ReadOnly is tested first so that a read-only control never starts an edit.
bool TDBEdit::BeginUserModify() {
  if (ReadOnly()) return false;
  return binding_.BeginChange();
}

void TDBEdit::UpdateRecordFromControl() {
  binding_.Link().UpdateRecord();
}

void TDBEdit::DoEnter() {
  // Set before ReadField, which uses it to switch from display text to editing text. A link
  // already marked modified isn't reloaded, since that would overwrite pending input.
  focused_ = true;
  if (binding_.Link().Active() && !binding_.Link().Modified()) ReadField();
  TCustomMaskEdit::DoEnter();
}

void TDBEdit::DoExit() {
  try {
    binding_.Link().UpdateRecord();
  } catch (...) {
    // If the field rejects the value, the text is selected for correction and the exception goes
    // on. focused_ stays true and the base DoExit doesn't run, so the control still counts as
    // being edited.
    SelectAll();
    throw;
  }
  // Cleared before the reload so that ReadField now picks the formatted display text.
  focused_ = false;
  if (binding_.Link().Active()) ReadField();
  TCustomMaskEdit::DoExit();
}

std::string TDBEdit::DumpLine() const {
  return TCustomMaskEdit::DumpLine();
}

// ---- TDBMemo ----

TDBMemo::TDBMemo(TComponent* owner) : TDBFieldControl(owner) {
  binding_.Bind([this] { ReadField(); }, [this] { WriteField(); });
}

TDBMemo::~TDBMemo() = default;

bool TDBMemo::IsReadOnly() const {
  return ReadOnly();
}

// Loads the unformatted string, whether or not the memo has focus. reading_ keeps the resulting
// Change from marking the link modified.
void TDBMemo::ReadField() {
  reading_ = true;
  TField* f = Field();
  SetText(f ? f->AsString() : "");
  reading_ = false;
}

void TDBMemo::WriteField() {
  if (TField* f = Field()) f->SetAsString(Text());
}

void TDBMemo::Change() {
  if (!reading_) binding_.Link().SetModified();
  TCustomMemo::Change();
}

bool TDBMemo::BeginUserModify() {
  if (ReadOnly()) return false;
  return binding_.BeginChange();
}

void TDBMemo::DoExit() {
  // Runs before the base DoExit, so an exception from storing the value stops the exit handling as
  // well.
  binding_.Link().UpdateRecord();
  TCustomMemo::DoExit();
}

// ---- TDBText ----

TDBText::TDBText(TComponent* owner) : TDBLinkedControl(owner) {}
TDBText::~TDBText() = default;

// The field is looked up by name on each call and nothing is cached, so a closed dataset or an
// unknown field name simply gives empty text.
std::string TDBText::Text() const {
  TDataSet* ds = link_->DataSet();
  TField* f = ds && ds->Active() ? ds->FindField(DataField) : nullptr;
  return f ? f->DisplayText() : "";
}

// ---- TDBCheckBox ----

TDBCheckBox::TDBCheckBox(TComponent* owner) : TDBFieldControl(owner) {
  binding_.Bind([this] { ReadField(); }, [this] { WriteField(); });
}

TDBCheckBox::~TDBCheckBox() = default;

namespace {
// Tests text against a semicolon-separated list, ignoring case and blanks around the entries. With
// "Yes; True" and "true", the second entry is trimmed to "True" and matches. StrictDelimiter keeps
// a blank inside an entry from splitting it.
bool ValueMatch(const std::string& values, const std::string& text) {
  TStringList l;
  l.Delimiter = ';';
  l.StrictDelimiter = true;
  l.SetDelimitedText(values);
  for (int i = 0; i < l.Count(); ++i)
    if (AnsiSameText(Trim(l[i]), text)) return true;
  return false;
}
// The first entry is the one written to the field: "Y;Yes" gives "Y". Without a semicolon the
// whole string, trimmed, is used.
std::string FirstValue(const std::string& values) {
  const size_t p = values.find(';');
  return Trim(p == std::string::npos ? values : values.substr(0, p));
}
}  // namespace

void TDBCheckBox::ReadField() {
  reading_ = true;
  TField* f = Field();
  // Fallback for a missing field, a null value, or text found in neither list. Since ValueChecked
  // is tested first, a text listed in both counts as checked.
  TCheckBoxState s = AllowGrayed ? cbGrayed : cbUnchecked;
  if (f && !f->IsNull()) {
    if (f->DataType() == ftBoolean)
      s = f->AsBoolean() ? cbChecked : cbUnchecked;
    else if (ValueMatch(ValueChecked, f->Text()))
      s = cbChecked;
    else if (ValueMatch(ValueUnchecked, f->Text()))
      s = cbUnchecked;
  }
  try {
    SetState(s);  // the platform clicks here too
  } catch (...) {
    // SetState can run click code that throws, so the flag is reset on this path too; otherwise it
    // would stay set after the load had ended.
    reading_ = false;
    throw;
  }
  reading_ = false;
}

// Grayed is stored as null. For non-boolean fields the first listed value is written, so with
// ValueChecked "Y;Yes" a record read as "Yes" is stored as "Y" once the box is changed and
// checked.
void TDBCheckBox::WriteField() {
  TField* f = Field();
  if (!f) return;
  if (State() == cbGrayed)
    f->Clear();
  else if (f->DataType() == ftBoolean)
    f->SetAsBoolean(Checked());
  else
    f->SetText(FirstValue(Checked() ? ValueChecked : ValueUnchecked));
}

void TDBCheckBox::Toggle() {
  // The dataset must accept the edit before the box changes; if it refuses, the state stays as it
  // was. The link is marked modified after the toggle so that UpdateRecord will write the new
  // state.
  if (ReadOnly || !binding_.BeginChange()) return;
  TCustomCheckBox::Toggle();
  binding_.Link().SetModified();
}

void TDBCheckBox::DoExit() {
  binding_.Link().UpdateRecord();
  TCustomCheckBox::DoExit();
}

// ---- TDBComboBox ----

TDBComboBox::TDBComboBox(TComponent* owner) : TDBFieldControl(owner) {
  binding_.Bind([this] { ReadField(); }, [this] { WriteField(); });
}

TDBComboBox::~TDBComboBox() = default;

void TDBComboBox::ReadField() {
  TField* f = Field();
  const std::string t = f ? f->Text() : "";
  // A drop-down list can't show text outside its items, so an unknown field value clears the
  // selection. The other styles display the text as it is.
  if (Style == csDropDownList && Items().IndexOf(t) < 0)
    SetItemIndex(-1);
  else
    SetText(t);
}

void TDBComboBox::WriteField() {
  if (TField* f = Field()) f->SetText(Text());
}

void TDBComboBox::UserChoose(int index) {
  if (ReadOnly || !binding_.BeginChange()) return;
  TCustomComboBox::UserChoose(index);
  binding_.Link().SetModified();
}

void TDBComboBox::DefaultKeyPress(char32_t& key) {
  // Control characters other than backspace (8) are dropped here, so a key such as Enter (13)
  // doesn't put the dataset into edit.
  if (key < 32 && key != 8) return;
  if (ReadOnly || !binding_.BeginChange()) return;
  TCustomComboBox::DefaultKeyPress(key);
  binding_.Link().SetModified();
}

void TDBComboBox::DoExit() {
  binding_.Link().UpdateRecord();
  TCustomComboBox::DoExit();
}

// ---- TDBLookupComboBox ----

namespace {
// The index is clamped to the list: with two names, 5 gives the second and -1 the first. An empty
// list gives an empty name, which also keeps the clamp bounds valid.
std::string FirstName(const std::string& names, int index) {
  std::vector<std::string> v = SplitFieldNames(names);
  if (v.empty()) return "";
  return v[static_cast<size_t>(std::clamp(index, 0, static_cast<int>(v.size()) - 1))];
}

// Treats a closed list dataset like a missing one, so callers need just one null test.
TDataSet* ListDataSet(TDataSource* ls) {
  TDataSet* ds = ls ? ls->DataSet() : nullptr;
  return ds && ds->Active() ? ds : nullptr;
}
}  // namespace

TDBLookupComboBox::TDBLookupComboBox(TComponent* owner) : TDBFieldControl(owner) {
  TabStop = true;
  Color = DefaultColor_ = clWindow;
  // No write callback is given: a choice goes straight into the field through SetValue or Clear,
  // leaving nothing for UpdateData to store.
  binding_.Bind([this] { ReadField(); });
}

TDBLookupComboBox::~TDBLookupComboBox() = default;

void TDBLookupComboBox::ReadField() {
  // A DataField name that doesn't resolve to a field empties the key. With no DataField at all,
  // the control is unbound and keeps the key it was given.
  if (TField* f = Field())
    SetKeyValue(f->Value());
  else if (!DataField().empty())
    SetKeyValue(Variant::Null());
}

// Keeps the key even if the list is closed or has no such row, since the result of Locate is
// ignored. A null or empty key leaves the list's cursor where it is.
void TDBLookupComboBox::SetKeyValue(const Variant& v) {
  key_ = v;
  if (TDataSet* ds = ListDataSet(ListSource))
    if (!v.IsNullOrEmpty() && !KeyField.empty()) ds->Locate(KeyField, v);
}

std::string TDBLookupComboBox::Text() const {
  TDataSet* ds = ListDataSet(ListSource);
  if (!ds || key_.IsNullOrEmpty() || KeyField.empty()) return "";
  const Variant r = ds->Lookup(KeyField, key_, FirstName(ListField, ListFieldIndex));
  return VarToStr(r);
}

// Takes a zero-based row of the list dataset and raises EListError for a closed list or a row
// outside it. OnDropDown, Click and OnCloseUp follow the order of a real user's choice.
void TDBLookupComboBox::UserChoose(int row) {
  TDataSet* ds = ListDataSet(ListSource);
  if (!ds) throw EListError("the lookup list of '" + Name() + "' is not open");
  if (row < 0 || row >= ds->RecordCount())
    throw EListError("List index out of bounds (" + std::to_string(row) + ")");
  if (OnDropDown) OnDropDown(this);
  TField* kf = ds->FieldByName(KeyField);
  const Variant key = ds->RowValue(row, kf);
  // When bound, the key goes into the field and key_ follows through the link's ReadField. When
  // unbound, the control holds the value itself, so key_ is set directly.
  if (Field()) {
    if (!ReadOnly && binding_.BeginChange()) Field()->SetValue(key);
  } else if (!ReadOnly) {
    SetKeyValue(key);
  }
  Click();
  if (OnCloseUp) OnCloseUp(this);
}

void TDBLookupComboBox::UserChooseText(const std::string& text) {
  TDataSet* ds = ListDataSet(ListSource);
  if (!ds) throw EListError("the lookup list of '" + Name() + "' is not open");
  TField* lf = ds->FieldByName(FirstName(ListField, ListFieldIndex));
  // Compares without regard to case and takes the first matching row, so a later duplicate of the
  // same display text can't be reached this way.
  for (int r = 0; r < ds->RecordCount(); ++r)
    if (AnsiSameText(VarToStr(ds->RowValue(r, lf)), text)) return UserChoose(r);
  throw EListError("no entry \"" + text + "\" in '" + Name() + "'");
}

void TDBLookupComboBox::DefaultKeyDown(uint16_t& key, TShiftState shift) {
  // The null-value key (Delete or Backspace here) empties the box where the window gave it one.
  if ((key == VK_DELETE || key == VK_BACK) && shift.Empty()) {
    if (!NullValueKey) return;
    // A zero key marks the keystroke as handled. That happens even when the box is already empty
    // or read-only, so the key has no further effect.
    key = 0;
    if (key_.IsNullOrEmpty() || ReadOnly) return;
    if (Field()) {
      if (binding_.BeginChange()) Field()->Clear();
    } else {
      SetKeyValue(Variant::Null());
    }
    Click();
    return;
  }
  if ((key != VK_DOWN && key != VK_UP) || !shift.Empty()) return;
  TDataSet* ds = ListDataSet(ListSource);
  if (!ds || ds->IsEmpty()) return;
  TField* kf = ds->FieldByName(KeyField);
  // Stays -1 when the key is null or not in the list. The loop stops at the first matching row.
  int cur = -1;
  for (int r = 0; r < ds->RecordCount() && cur < 0; ++r)
    if (!key_.IsNullOrEmpty() && ds->RowValue(r, kf) == key_) cur = r;
  // From -1, Down gives 0 and Up gives -2, clamped to 0, so either arrow starts at the first row.
  // At the last of five rows, Down gives 5, clamped back to 4; next then equals cur and nothing
  // changes.
  const int next = std::clamp(cur + (key == VK_DOWN ? 1 : -1), 0, ds->RecordCount() - 1);
  key = 0;
  if (next == cur) return;
  const Variant k = ds->RowValue(next, kf);
  if (Field()) {
    if (!ReadOnly && binding_.BeginChange()) Field()->SetValue(k);
  } else {
    SetKeyValue(k);
  }
  Click();
}

std::string TDBLookupComboBox::DumpLine() const {
  std::string s = TWinControl::DumpLine();
  return s + " key=" + (key_.IsNullOrEmpty() ? "Null" : VarToStr(key_));
}

// ---- TDBRadioGroup ----

TDBRadioGroup::TDBRadioGroup(TComponent* owner) : TDBFieldControl(owner) {
  binding_.Bind([this] { ReadField(); }, [this] { WriteField(); });
}

TDBRadioGroup::~TDBRadioGroup() = default;

// Values runs parallel to Items and may be shorter. With Values holding just "A" and Items
// "Active" and "Closed", index 1 gives "Closed". No selection gives an empty string.
std::string TDBRadioGroup::Value() const {
  const int i = ItemIndex();
  if (i < 0) return "";
  if (i < Values.Count()) return Values[i];
  return Items()[i];
}

void TDBRadioGroup::ReadField() {
  TField* f = Field();
  const std::string t = f ? f->Text() : "";
  int index = -1;
  for (int i = 0; i < Items().Count() && index < 0; ++i) {
    const std::string v = i < Values.Count() ? Values[i] : Items()[i];
    // The match is exact, including case, and the first one wins. Empty field text matches no
    // button, so a null or blank value clears the selection.
    if (!t.empty() && v == t) index = i;
  }
  // Taken before the index moves so that OnChange fires only when the resulting value differs, not
  // on each reload of the same record.
  const std::string before = Value();
  reading_ = true;
  SetItemIndex(index);
  reading_ = false;
  if (Value() != before && OnChange) OnChange(this);
}

void TDBRadioGroup::WriteField() {
  if (TField* f = Field()) f->SetText(Value());
}

void TDBRadioGroup::Click() {
  // Selecting a button during a load must not look like a user's click, so the base Click is
  // skipped too.
  if (reading_) return;
  TCustomRadioGroup::Click();
  if (binding_.Link().Editing()) binding_.Link().SetModified();
}

void TDBRadioGroup::UserChoose(int index) {
  if (ReadOnly || index == ItemIndex() || !binding_.BeginChange()) return;
  // Read after BeginChange, so that if entering edit reloads the control, the comparison starts
  // from the reloaded value.
  const std::string before = Value();
  TCustomRadioGroup::UserChoose(index);
  if (Value() != before && OnChange) OnChange(this);
}

void TDBRadioGroup::DoExit() {
  binding_.Link().UpdateRecord();
  TCustomRadioGroup::DoExit();
}

// ---- TDBNumEdit ----

TDBNumEdit::TDBNumEdit(TComponent* owner) : TDBFieldControl(owner) {
  binding_.Bind([this] { ReadField(); }, [this] { WriteField(); });
}

TDBNumEdit::~TDBNumEdit() = default;

bool TDBNumEdit::IsReadOnly() const {
  return ReadOnly();
}

void TDBNumEdit::ReadField() {
  reading_ = true;
  TField* f = Field();
  // Null is shown as empty text rather than 0, and WriteField turns blank text back into null. The
  // two must stay in step, or null and zero would become indistinguishable.
  if (!f || f->IsNull())
    SetText("");
  else
    SetValue(f->AsFloat());
  reading_ = false;
}

void TDBNumEdit::WriteField() {
  TField* f = Field();
  if (!f) return;
  if (Trim(Text()).empty())
    f->Clear();
  else
    f->SetAsFloat(Value());
}

void TDBNumEdit::Change() {
  if (!reading_) binding_.Link().SetModified();
  TNumEdit::Change();
}

bool TDBNumEdit::BeginUserModify() {
  if (ReadOnly()) return false;
  return binding_.BeginChange();
}

void TDBNumEdit::DoExit() {
  binding_.Link().UpdateRecord();
  TNumEdit::DoExit();
}

// ---- TDBImage ----

TDBImage::TDBImage(TComponent* owner) : TDBFieldControl(owner) {
  binding_.Bind([this] {
    TField* f = Field();
    // Cleared first so that a null field or a missing one doesn't leave the previous record's
    // picture on display. No write callback is bound.
    Picture.Clear();
    if (f && !f->IsNull()) Picture.Data = f->AsString();
  });
}

TDBImage::~TDBImage() = default;

std::string TDBImage::DisplayValue() const {
  return Picture.Data.empty() ? "" : "(picture, " + std::to_string(Picture.Data.size()) + " bytes)";
}

// ---- TDBNavigator ----

TDBNavigator::TDBNavigator(TComponent* owner) : TDBLinkedControl(owner) {}
TDBNavigator::~TDBNavigator() = default;

// With a closed dataset or a disabled navigator, no button is available. Post and Cancel depend
// only on an edit or insert being under way, while Insert stays available during one.
bool TDBNavigator::ButtonEnabled(TNavigateBtn b) const {
  TDataSet* ds = link_->DataSet();
  if (!ds || !ds->Active() || !Enabled()) return false;
  const bool editing = ds->State() == dsEdit || ds->State() == dsInsert;
  const bool canModify = ds->CanModify() && !link_->ReadOnly;
  switch (b) {
    case nbFirst:
    case nbPrior:
      return !ds->Bof();
    case nbNext:
    case nbLast:
      return !ds->Eof();
    case nbInsert:
      return canModify;
    case nbDelete:
      return canModify && !ds->IsEmpty();
    case nbEdit:
      return canModify && !editing;
    case nbPost:
    case nbCancel:
      return editing;
    case nbRefresh:
      return true;
  }
  return false;
}

// Doesn't test whether the button is enabled; UserClickButton does that for user clicks.
// BeforeAction needs an active dataset, but OnClick fires even without one.
void TDBNavigator::BtnClick(TNavigateBtn b) {
  TDataSet* ds = link_->DataSet();
  if (ds && ds->Active()) {
    if (BeforeAction) BeforeAction(this, b);
    switch (b) {
      case nbFirst:
        ds->First();
        break;
      case nbPrior:
        ds->Prior();
        break;
      case nbNext:
        ds->Next();
        break;
      case nbLast:
        ds->Last();
        break;
      case nbInsert:
        ds->Insert();
        break;
      case nbDelete:
        // The dialog appears only when ConfirmDelete is set, and any answer but Cancel deletes the
        // record.
        if (!ConfirmDelete || MessageDlg("Delete record?", mtConfirmation, mbOKCancel, 0) != mrCancel)
          ds->Delete();
        break;
      case nbEdit:
        ds->Edit();
        break;
      case nbPost:
        ds->Post();
        break;
      case nbCancel:
        ds->Cancel();
        break;
      case nbRefresh:
        ds->Refresh();
        break;
    }
  }
  if (OnClick) OnClick(this, b);
}

void TDBNavigator::UserClickButton(TNavigateBtn b) {
  // VisibleButtons is a bit mask indexed by the button's enum value: value 4 tests bit 1 << 4,
  // which is 16.
  if (!(VisibleButtons & (1u << b)) || !ButtonEnabled(b)) return;
  BtnClick(b);
}

TNavigateBtn TDBNavigator::ButtonFromName(const std::string& name) {
  // The order must match TNavigateBtn, because the index found is cast straight to the enum.
  // "nbPost" loses its prefix and matches index 7. The prefix must be lower case, but the rest is
  // compared without regard to case.
  static const char* names[] = {"First",  "Prior", "Next", "Last",   "Insert",
                                "Delete", "Edit",  "Post", "Cancel", "Refresh"};
  std::string n = name;
  if (n.size() > 2 && (n.rfind("nb", 0) == 0)) n = n.substr(2);
  for (int i = 0; i < 10; ++i)
    if (SameText(n, names[i])) return static_cast<TNavigateBtn>(i);
  throw EListError("no navigator button '" + name + "'");
}

std::string TDBNavigator::DumpLine() const {
  // Indexes here serve both as bit numbers in VisibleButtons and as enum values, so this table
  // needs the same order as the one in ButtonFromName.
  static const char* names[] = {"First",  "Prior", "Next", "Last",   "Insert",
                                "Delete", "Edit",  "Post", "Cancel", "Refresh"};
  std::string s = TCustomPanel::DumpLine() + " buttons:";
  for (int i = 0; i < 10; ++i)
    if (VisibleButtons & (1u << i)) {
      s += std::string(" ") + names[i];
      if (!ButtonEnabled(static_cast<TNavigateBtn>(i))) s += "(off)";
    }
  return s;
}

// ---- TDBCtrlGrid ----

TDBCtrlGrid::TDBCtrlGrid(TComponent* owner) : TDBLinkedControl(owner) {}
TDBCtrlGrid::~TDBCtrlGrid() = default;

void TDBCtrlGrid::UserSelectRow(int row) {
  TDataSet* ds = link_->DataSet();
  if (!ds || !ds->Active()) return;
  if (row < 0 || row >= ds->RecordCount())
    throw EListError("List index out of bounds (" + std::to_string(row) + ")");
  // Rows count from zero and RecNo from one, so row 3 is record 4. The cursor isn't moved when it
  // is already there.
  if (ds->RecNo() != row + 1) ds->SetRecNo(row + 1);
}

namespace {
// The field a data-aware control of a panel shows.
TField* CampoDoControle(const TControl* c) {
  if (auto* e = dynamic_cast<const TDBEdit*>(c)) return e->Field();
  if (auto* cb = dynamic_cast<const TDBComboBox*>(c)) return cb->Field();
  if (auto* m = dynamic_cast<const TDBMemo*>(c)) return m->Field();
  if (auto* k = dynamic_cast<const TDBCheckBox*>(c)) return k->Field();
  if (auto* n = dynamic_cast<const TDBNumEdit*>(c)) return n->Field();
  if (auto* r = dynamic_cast<const TDBRadioGroup*>(c)) return r->Field();
  if (auto* l = dynamic_cast<const TDBLookupComboBox*>(c)) return l->Field();
  // A TDBText has no Field() to ask here, so its field is found by name through the data source.
  // Control types not tested in this chain give null and are left out of the grid's dump.
  if (auto* t = dynamic_cast<const TDBText*>(c))
    return t->DataSource() && t->DataSource()->DataSet() ? t->DataSource()->DataSet()->FindField(t->DataField)
                                                         : nullptr;
  return nullptr;
}
}  // namespace

// Scrolls just far enough to keep the current row visible and remembers the result in top_, even
// though the method is const. With RowCount 3 and top_ 0, record 6 is row 5, so top_ becomes 3 and
// rows 3 to 5 show. Going back to row 1 then sets top_ to 1.
int TDBCtrlGrid::TopRow() const {
  TDataSet* ds = link_->DataSet();
  if (!ds || !ds->Active() || ds->IsEmpty()) return 0;
  const int atual = ds->RecNo() - 1;
  if (atual < top_) top_ = atual;
  if (atual >= top_ + RowCount) top_ = atual - RowCount + 1;
  // Keeps top_ inside the dataset after records have disappeared, and at 0 if the current row came
  // out negative.
  top_ = std::clamp(top_, 0, std::max(0, ds->RecordCount() - 1));
  return top_;
}

void TDBCtrlGrid::DumpDetails(std::vector<std::string>& lines) const {
  TDataSet* ds = link_->DataSet();
  if (ds && ds->Active()) {
    lines.push_back("  rows: " + std::to_string(ds->RecordCount()) + ", current " +
                    std::to_string(ds->RecNo()));
    // Each panel shows its row through the panel's controls; the current one edits it.
    const int atual = ds->RecNo() - 1;
    auto linha = [&](const std::string& inicio, int r) {
      std::string l = inicio;
      for (int i = 0; i < ControlCount(); ++i) {
        TField* f = CampoDoControle(Controls(i));
        if (!f) continue;
        // The current row shows what its control holds; other rows are read from the dataset by
        // number, without moving its cursor. Trailing blanks are then stripped.
        std::string v = r == atual ? Controls(i)->DisplayValue() : ds->RowDisplayText(r, f);
        while (!v.empty() && v.back() == ' ') v.pop_back();
        l += " " + Controls(i)->Name() + "=\"" + v + "\"";
      }
      lines.push_back(l);
    };
    // A row being inserted has no place among the stored ones yet.
    if (ds->State() == dsInsert) linha("  > new:", atual);
    const int topo = TopRow();
    // The window ends at the last record: with 10 records, a top row of 8 and RowCount 3, rows 8
    // and 9 are listed.
    for (int r = topo; r < std::min(ds->RecordCount(), topo + RowCount); ++r)
      linha((r == atual ? "  > " : "    ") + std::to_string(r) + ":", r);
  }
  TWinControl::DumpDetails(lines);
}

// ---- the scripted user's access to these controls ----

namespace {
// Its constructor runs during static initialisation, through the register_hooks object below, so
// UserHooks() must already be usable at that point.
struct RegisterHooks {
  RegisterHooks() {
    // Returns the row or button index for a text. -1 means the control is handled here but has no
    // such entry, or its list is closed; -2 means the control is of another type.
    UserHooks().ItemIndex.push_back([](TComponent* c, const std::string& text) -> int {
      if (auto* l = dynamic_cast<TDBLookupComboBox*>(c)) {
        TDataSet* ds = ListDataSet(l->ListSource);
        if (!ds) return -1;
        TField* lf = ds->FieldByName(FirstName(l->ListField, l->ListFieldIndex));
        for (int r = 0; r < ds->RecordCount(); ++r)
          if (AnsiSameText(VarToStr(ds->RowValue(r, lf)), text)) return r;
        return -1;
      }
      if (dynamic_cast<TDBNavigator*>(c)) {
        try {
          return TDBNavigator::ButtonFromName(text);
        } catch (EListError&) {
          // ButtonFromName reports an unknown name by throwing, which becomes this hook's "not
          // found" result.
          return -1;
        }
      }
      return -2;
    });
    // True means the control was of a type handled here, not that the value changed: a disabled
    // navigator button, for instance, is ignored and still returns true.
    UserHooks().Choose.push_back([](TComponent* c, int index) {
      if (auto* l = dynamic_cast<TDBLookupComboBox*>(c)) {
        l->UserChoose(index);
        return true;
      }
      if (auto* n = dynamic_cast<TDBNavigator*>(c)) {
        n->UserClickButton(static_cast<TNavigateBtn>(index));
        return true;
      }
      return false;
    });
    // Only the row matters for a control grid, so the text and flag arguments are left unnamed.
    // UserSelectRow raises EListError for a row out of range.
    UserHooks().PickRow.push_back([](TComponent* c, int row, const std::string&, bool) {
      if (auto* g = dynamic_cast<TDBCtrlGrid*>(c)) {
        g->UserSelectRow(row);
        return true;
      }
      return false;
    });
  }
} register_hooks;
}  // namespace
