#pragma once
// The grid suite's data-aware editors and its lookup combo boxes. Each data-aware editor
// has DataBinding (DataSource, DataField): the field's value becomes the editor's value;
// a user's change puts the dataset into editing and is written into the field when the
// editor posts its value (focus leaving, Enter, a click for check boxes and radio groups)
// or when the record posts.
// Conventions: see platform/ui/controls.h.
#include <memory>
#include <string>

#include "platform/data/dataset.h"
#include "platform/ui/cxedit.h"

class TcxDBEditDataBinding {
 public:
  explicit TcxDBEditDataBinding(TcxCustomEdit* edit);
  ~TcxDBEditDataBinding();
  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* ds);
  const std::string& DataField() const;
  void SetDataField(const std::string& name);
  TField* Field() const;
  bool CanModify() const;
  bool BeginChange();  // puts the dataset into editing; false when it cannot
  void WriteValue();   // the editor's value into the field
  void ReadValue();    // the field's value into the editor
  void ValuePosted();  // the user's value became the editor's: written into the field
  void Detach();       // leaves the data source without touching the editor (its end)

 private:
  class Link;
  TcxCustomEdit* edit_;
  std::unique_ptr<Link> link_;
  bool reading_ = false;
  bool in_update_ = false;
};

// Declares a data-aware editor over a plain one.
#define KORVA_CX_DB_EDIT(name, base)                                               \
  class name : public base {                                                       \
    KORVA_CLASS(name)                                                              \
   public:                                                                         \
    explicit name(TComponent* owner);                                              \
    ~name() override;                                                              \
    TcxDBEditDataBinding DataBinding{this};                                        \
    bool IsReadOnly() const override;                                              \
    std::string BoundField() const override { return DataBinding.DataField(); }    \
    TDataSource* BoundSource() const override { return DataBinding.DataSource(); } \
                                                                                   \
   protected:                                                                      \
    bool BeginUserModify() override;                                               \
    void EditValuePosted() override;                                               \
  }

KORVA_CX_DB_EDIT(TcxDBTextEdit, TcxTextEdit);
KORVA_CX_DB_EDIT(TcxDBMaskEdit, TcxMaskEdit);
KORVA_CX_DB_EDIT(TcxDBButtonEdit, TcxButtonEdit);
KORVA_CX_DB_EDIT(TcxDBDateEdit, TcxDateEdit);
KORVA_CX_DB_EDIT(TcxDBTimeEdit, TcxTimeEdit);
KORVA_CX_DB_EDIT(TcxDBSpinEdit, TcxSpinEdit);
KORVA_CX_DB_EDIT(TcxDBCurrencyEdit, TcxCurrencyEdit);
KORVA_CX_DB_EDIT(TcxDBComboBox, TcxComboBox);
KORVA_CX_DB_EDIT(TcxDBCheckBox, TcxCheckBox);
KORVA_CX_DB_EDIT(TcxDBRadioGroup, TcxRadioGroup);
KORVA_CX_DB_EDIT(TcxDBMemo, TcxMemo);

class TcxLookupComboBoxProperties : public TcxCustomEditProperties {
 public:
  TDataSource* ListSource = nullptr;
  std::string KeyFieldNames;
  std::string ListFieldNames;  // "A;B": ListFieldIndex chooses the one shown
  int ListFieldIndex = 0;
  TComboBoxStyle DropDownListStyle = csDropDownList;
  // ImmediatePost (of every editor's properties): in a grid column a choice posts the row.
  TNotifyEvent OnCloseUp;
  TNotifyEvent OnInitPopup;
};

// EditValue is the key; the text is the list field of the list row with that key. Setting
// the value moves the list dataset to it.
class TcxLookupComboBox : public TcxCustomEdit {
  KORVA_CLASS(TcxLookupComboBox)
 public:
  explicit TcxLookupComboBox(TComponent* owner);
  TcxLookupComboBoxProperties Properties;
  void SetEditValue(const Variant& v) override;
  std::string Text() const override;
  // The user picks a list row (0-based) or an entry by its shown text.
  void UserChoose(int row);
  void UserChooseText(const std::string& text);
  void DefaultKeyDown(uint16_t& key, TShiftState shift) override;

 protected:
  bool ValueIsText() const override { return false; }
  bool AcceptsChar(char32_t) const override { return false; }
};

KORVA_CX_DB_EDIT(TcxDBLookupComboBox, TcxLookupComboBox);
