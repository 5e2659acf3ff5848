/*
 * Binds editors to a dataset field and implements a lookup combo that holds a key and shows text
 * from a list dataset. Dataset events reach the nested link, which calls ReadValue to refresh the
 * editor. A user's change passes BeginUserModify first, so the dataset can enter edit mode, and a
 * posted value then goes through ValuePosted to the link, whose UpdateData writes it to the field.
 * Two flags keep these paths apart: reading_ marks a value coming from the field, in_update_ a
 * post made while the record is being collected.
 */
#include "platform/ui/cxdbedit.h"

#include "platform/ui/forms.h"
#include "platform/ui/user_hooks.h"

class TcxDBEditDataBinding::Link : public TFieldDataLink {
 public:
  explicit Link(TcxDBEditDataBinding* b) : b_(b) { Control = b->edit_; }

 protected:
  void RecordChanged(TField* field) override {
    // A null field means the whole record changed, so it counts as this editor's change too;
    // changes to other fields leave the editor alone.
    const bool mine = field == nullptr || field == Field();
    TFieldDataLink::RecordChanged(field);
    if (mine) b_->ReadValue();
  }
  void ActiveChanged() override {
    TFieldDataLink::ActiveChanged();
    b_->ReadValue();
  }
  void LayoutChanged() override {
    TFieldDataLink::LayoutChanged();
    b_->ReadValue();
  }
  void UpdateData() override {
    // A value still being typed is taken first, so the record posts what the user sees.
    b_->in_update_ = true;
    try {
      // Posting comes before the Modified test because ValuePosted can set that mark on the way.
      // If posting throws, the flag is reset and the exception travels on before the inherited
      // UpdateData runs.
      b_->edit_->PostEditValue();
      if (Modified() && Field()) b_->WriteValue();
    } catch (...) {
      b_->in_update_ = false;
      throw;
    }
    b_->in_update_ = false;
    TFieldDataLink::UpdateData();
  }
  void FocusControl(TField* field) override {
    // CanFocus is asked first because SetFocus raises EInvalidOperation on a disabled or hidden
    // control.
    if (field && field == Field() && b_->edit_->CanFocus()) b_->edit_->SetFocus();
  }

 private:
  TcxDBEditDataBinding* b_;
};

// The Link constructor reads edit_, so edit_ must stay declared before link_ in the class: members
// are initialised in declaration order, not in the order written here.
TcxDBEditDataBinding::TcxDBEditDataBinding(TcxCustomEdit* edit) : edit_(edit), link_(new Link(this)) {}
TcxDBEditDataBinding::~TcxDBEditDataBinding() {
  link_->SetDataSource(nullptr);
}
TDataSource* TcxDBEditDataBinding::DataSource() const {
  return link_->DataSource();
}
void TcxDBEditDataBinding::SetDataSource(TDataSource* ds) {
  link_->SetDataSource(ds);
}
const std::string& TcxDBEditDataBinding::DataField() const {
  return link_->FieldName();
}
void TcxDBEditDataBinding::SetDataField(const std::string& name) {
  link_->SetFieldName(name);
}
TField* TcxDBEditDataBinding::Field() const {
  return link_->Field();
}
bool TcxDBEditDataBinding::CanModify() const {
  return link_->CanModify();
}

bool TcxDBEditDataBinding::BeginChange() {
  // A value being loaded from the field is let through without putting the dataset into edit mode.
  if (reading_) return true;
  if (!link_->CanModify()) return false;
  return link_->Edit();
}

// Called from the destructors of the bound editors, while the editor is still whole. reading_ is
// never reset here, so link events fired by dropping the source return early from ReadValue.
void TcxDBEditDataBinding::Detach() {
  reading_ = true;  // nothing more reaches the editor
  link_->SetDataSource(nullptr);
}

void TcxDBEditDataBinding::ReadValue() {
  if (reading_) return;
  reading_ = true;
  try {
    TField* f = Field();
    edit_->SetEditValue(f ? f->Value() : Variant::Null());
  } catch (...) {
    // Without this reset a single failed read would make the binding ignore every later change of
    // the field.
    reading_ = false;
    throw;
  }
  reading_ = false;
}

void TcxDBEditDataBinding::WriteValue() {
  if (TField* f = Field()) f->SetValue(edit_->EditValue());
}

void TcxDBEditDataBinding::ValuePosted() {
  if (reading_ || !Field()) return;
  link_->SetModified();
  // Inside UpdateData the value is written by the caller right after the post, so asking for
  // another update would re-enter it.
  if (!in_update_) link_->UpdateRecord();
}

// In BeginUserModify the base is asked first; if it refuses, the dataset is not put into edit
// mode.
#define KORVA_CX_DB_EDIT_IMPL(name, base)                        \
  name::name(TComponent* owner) : base(owner) {}                 \
  name::~name() {                                                \
    DataBinding.Detach();                                        \
  }                                                              \
  bool name::IsReadOnly() const {                                \
    return base::IsReadOnly() || !DataBinding.CanModify();       \
  }                                                              \
  bool name::BeginUserModify() {                                 \
    return base::BeginUserModify() && DataBinding.BeginChange(); \
  }                                                              \
  void name::EditValuePosted() {                                 \
    DataBinding.ValuePosted();                                   \
  }

KORVA_CX_DB_EDIT_IMPL(TcxDBTextEdit, TcxTextEdit)
KORVA_CX_DB_EDIT_IMPL(TcxDBMaskEdit, TcxMaskEdit)
KORVA_CX_DB_EDIT_IMPL(TcxDBButtonEdit, TcxButtonEdit)
KORVA_CX_DB_EDIT_IMPL(TcxDBDateEdit, TcxDateEdit)
KORVA_CX_DB_EDIT_IMPL(TcxDBTimeEdit, TcxTimeEdit)
KORVA_CX_DB_EDIT_IMPL(TcxDBSpinEdit, TcxSpinEdit)
KORVA_CX_DB_EDIT_IMPL(TcxDBCurrencyEdit, TcxCurrencyEdit)
KORVA_CX_DB_EDIT_IMPL(TcxDBComboBox, TcxComboBox)
KORVA_CX_DB_EDIT_IMPL(TcxDBCheckBox, TcxCheckBox)
KORVA_CX_DB_EDIT_IMPL(TcxDBRadioGroup, TcxRadioGroup)
KORVA_CX_DB_EDIT_IMPL(TcxDBMemo, TcxMemo)
KORVA_CX_DB_EDIT_IMPL(TcxDBLookupComboBox, TcxLookupComboBox)

// ---- lookup combo ----

namespace {
TDataSet* ListOf(const TcxLookupComboBoxProperties& p) {
  TDataSet* ds = p.ListSource ? p.ListSource->DataSet() : nullptr;
  return ds && ds->Active() ? ds : nullptr;
}
std::string ShownField(const TcxLookupComboBoxProperties& p) {
  std::vector<std::string> v = SplitFieldNames(p.ListFieldNames);
  if (v.empty()) return "";
  // An index out of range falls back to the first name: with two names, 1 picks the second, while
  // -1 and 2 both pick the first.
  const int i = p.ListFieldIndex < 0 || p.ListFieldIndex >= static_cast<int>(v.size()) ? 0 : p.ListFieldIndex;
  return v[static_cast<size_t>(i)];
}
// Compares without regard to case and returns the first matching row; -1 means no match or a list
// that is not open.
int RowOfText(TcxLookupComboBox* c, const std::string& text) {
  TDataSet* ds = ListOf(c->Properties);
  if (!ds) return -1;
  TField* lf = ds->FieldByName(ShownField(c->Properties));
  for (int r = 0; r < ds->RecordCount(); ++r)
    if (AnsiSameText(VarToStr(ds->RowValue(r, lf)), text)) return r;
  return -1;
}
}  // namespace

TcxLookupComboBox::TcxLookupComboBox(TComponent* owner) : TcxCustomEdit(owner) {
  SetPropertiesPtr(&Properties);
  TcxCustomEdit::SetEditValue(Variant::Null());
}

void TcxLookupComboBox::SetEditValue(const Variant& v) {
  TcxCustomEdit::SetEditValue(v);
  // Moves the list dataset to the row of the new key; an empty value leaves its position alone.
  if (TDataSet* ds = ListOf(Properties))
    if (!v.IsNullOrEmpty() && !Properties.KeyFieldNames.empty()) ds->Locate(Properties.KeyFieldNames, v);
}

std::string TcxLookupComboBox::Text() const {
  TDataSet* ds = ListOf(Properties);
  const Variant key = EditValue();
  if (!ds || key.IsNullOrEmpty() || Properties.KeyFieldNames.empty()) return "";
  return VarToStr(ds->Lookup(Properties.KeyFieldNames, key, ShownField(Properties)));
}

void TcxLookupComboBox::UserChoose(int row) {
  TDataSet* ds = ListOf(Properties);
  if (!ds) throw EListError("the lookup list of '" + Name() + "' is not open");
  if (row < 0 || row >= ds->RecordCount())
    throw EListError("List index out of bounds (" + std::to_string(row) + ")");
  const Variant key = ds->RowValue(row, ds->FieldByName(Properties.KeyFieldNames));
  // Choosing the current entry again changes nothing and starts no edit, yet OnCloseUp still
  // fires.
  if (!(key == EditValue())) UserChangeValue(key);
  // The list is fetched again because handlers run by the change may have closed or replaced it.
  if (TDataSet* l = ListOf(Properties)) l->Locate(Properties.KeyFieldNames, key);
  if (Properties.OnCloseUp) Properties.OnCloseUp(this);
}

void TcxLookupComboBox::UserChooseText(const std::string& text) {
  const int r = RowOfText(this, text);
  if (r < 0) throw EListError("no entry \"" + text + "\" in '" + Name() + "'");
  UserChoose(r);
}

void TcxLookupComboBox::DefaultKeyDown(uint16_t& key, TShiftState shift) {
  // Delete or Backspace empties the box: its value becomes Null.
  if ((key == VK_DELETE || key == VK_BACK) && shift.Empty()) {
    // The key is consumed even when the box is already empty or read-only.
    key = 0;
    if (!EditValue().IsNullOrEmpty() && !Properties.ReadOnly) UserChangeValue(Variant::Null());
    return;
  }
  TDataSet* ds = ListOf(Properties);
  if ((key != VK_DOWN && key != VK_UP) || !shift.Empty() || !ds || ds->IsEmpty()) {
    TcxCustomEdit::DefaultKeyDown(key, shift);
    return;
  }
  TField* kf = ds->FieldByName(Properties.KeyFieldNames);
  int cur = -1;
  for (int r = 0; r < ds->RecordCount() && cur < 0; ++r)
    if (!EditValue().IsNullOrEmpty() && ds->RowValue(r, kf) == EditValue()) cur = r;
  // Clamps to the list. With 5 rows, Down on row 4 gives min(5, 4) = 4, so nothing changes; with
  // no current row (cur = -1), Down and Up both land on row 0.
  const int next = std::max(0, std::min(cur + (key == VK_DOWN ? 1 : -1), ds->RecordCount() - 1));
  key = 0;
  if (next != cur) UserChangeValue(ds->RowValue(next, kf));
}

namespace {
// The constructor of the static object below adds the hooks during program start-up.
struct RegisterCxHooks {
  RegisterCxHooks() {
    UserHooks().ItemIndex.push_back([](TComponent* c, const std::string& text) -> int {
      if (auto* l = dynamic_cast<TcxLookupComboBox*>(c)) return RowOfText(l, text);
      // -2 means the component is not a lookup combo, as distinct from -1, a lookup combo without
      // that text.
      return -2;
    });
    UserHooks().Choose.push_back([](TComponent* c, int index) {
      if (auto* l = dynamic_cast<TcxLookupComboBox*>(c)) {
        l->UserChoose(index);
        return true;
      }
      return false;
    });
  }
} register_cx_hooks;
}  // namespace
