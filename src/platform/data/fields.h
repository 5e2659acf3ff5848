#pragma once
// Fields of a dataset: one typed accessor per column (or computed value) of the
// current record, with the conversions and display rules of the original platform.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/classes.h"
#include "platform/core/sysutils.h"
#include "platform/core/variant.h"

class TDataSet;
class TField;

enum TFieldType {
  ftUnknown,
  ftString,
  ftSmallint,
  ftInteger,
  ftWord,
  ftBoolean,
  ftFloat,
  ftCurrency,
  ftBCD,
  ftDate,
  ftTime,
  ftDateTime,
  ftBytes,
  ftVarBytes,
  ftAutoInc,
  ftBlob,
  ftMemo,
  ftGraphic,
  ftFmtMemo,
  ftFixedChar,
  ftWideString,
  ftLargeint,
  ftVariant,
  ftTimeStamp,
  ftFMTBcd,
  ftWideMemo,
  ftShortint,
  ftByte,
  ftLongWord,
  ftExtended,
  ftSingle,
  ftOraBlob,
  ftOraClob,
};
std::string FieldTypeName(TFieldType t);  // "String", "Float", ...

// A text shaped by an edit mask ("mask;save;blank"): with ";0" the value is kept without
// the mask's literal characters and they are put back here; otherwise the value already
// holds them and is returned as it is.
std::string FormatMaskText(const std::string& EditMask, const std::string& Value);

enum TFieldKind { fkData, fkCalculated, fkLookup, fkInternalCalc };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// Provider (update) flags of a field, a set as in the original: combine with |.
enum TProviderFlag : unsigned { pfInUpdate = 1u, pfInWhere = 2u, pfInKey = 4u, pfHidden = 8u };
using TProviderFlags = unsigned;

using TFieldNotifyEvent = std::function<void(TField* Sender)>;
using TFieldGetTextEvent = std::function<void(TField* Sender, std::string& Text, bool DisplayText)>;
using TFieldSetTextEvent = std::function<void(TField* Sender, const std::string& Text)>;

class TField : public TComponent {
  KORVA_CLASS(TField)
 public:
  explicit TField(TComponent* owner);
  ~TField() override;
  // A field hears of nothing itself; final, so its dataset may pass it over.
  void Notification(TComponent* component, bool removing) final;

  // Binding. A field created with an owner other than its dataset is persistent: it
  // survives Close and selects the columns the dataset shows.
  TDataSet* DataSet() const { return dataset_; }
  void SetDataSet(TDataSet* ds);
  const std::string& FieldName() const { return field_name_; }
  void SetFieldName(const std::string& name);
  TFieldKind FieldKind() const { return kind_; }
  void SetFieldKind(TFieldKind kind);
  bool Calculated() const { return kind_ == fkCalculated || kind_ == fkInternalCalc; }
  bool Lookup() const { return kind_ == fkLookup; }
  TFieldType DataType() const { return data_type_; }
  int Index() const;  // position in the dataset's fields
  void SetIndex(int index);
  int FieldNo() const { return Index() + 1; }

  // Appearance and rules
  std::string DisplayLabel() const { return rare_ && !rare_->display_label.empty() ? rare_->display_label : field_name_; }
  void SetDisplayLabel(const std::string& s) { Rare().display_label = s; }
  std::string DisplayName() const { return DisplayLabel(); }
  const std::string& DisplayFormat() const { return display_format_; }
  void SetDisplayFormat(const std::string& s) { display_format_ = s; }
  const std::string& EditFormat() const { return edit_format_; }
  void SetEditFormat(const std::string& s) { edit_format_ = s; }
  const std::string& EditMask() const { return rare_ ? rare_->edit_mask : NoText(); }
  void SetEditMask(const std::string& s) { Rare().edit_mask = s; }
  bool Visible() const { return visible_; }
  void SetVisible(bool v) { visible_ = v; }
  bool ReadOnly() const { return read_only_; }
  void SetReadOnly(bool v) { read_only_ = v; }
  bool Required() const { return required_; }
  void SetRequired(bool v) { required_ = v; }
  int Size() const { return size_; }
  void SetSize(int size) { size_ = size; }
  int DisplayWidth() const;
  void SetDisplayWidth(int w) { display_width_ = w; }
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment a) { alignment_ = a; }
  const std::string& Origin() const { return rare_ ? rare_->origin : NoText(); }
  void SetOrigin(const std::string& s) { Rare().origin = s; }
  TProviderFlags ProviderFlags() const { return provider_flags_; }
  void SetProviderFlags(TProviderFlags f) { provider_flags_ = f; }
  bool CanModify() const;
  virtual bool IsBlob() const { return false; }

  // Lookup fields: KeyFields of this dataset matched against LookupKeyFields of
  // LookupDataSet, giving LookupResultField.
  TDataSet* LookupDataSet() const { return rare_ ? rare_->lookup_dataset : nullptr; }
  void SetLookupDataSet(TDataSet* ds) { Rare().lookup_dataset = ds; }
  const std::string& KeyFields() const { return rare_ ? rare_->key_fields : NoText(); }
  void SetKeyFields(const std::string& s) { Rare().key_fields = s; }
  const std::string& LookupKeyFields() const { return rare_ ? rare_->lookup_key_fields : NoText(); }
  void SetLookupKeyFields(const std::string& s) { Rare().lookup_key_fields = s; }
  const std::string& LookupResultField() const { return rare_ ? rare_->lookup_result_field : NoText(); }
  void SetLookupResultField(const std::string& s) { Rare().lookup_result_field = s; }

  // Values of the current record (the last row at end of data; Null on an empty dataset).
  Variant Value() const;
  void SetValue(const Variant& v);
  Variant AsVariant() const { return Value(); }
  void SetAsVariant(const Variant& v) { SetValue(v); }
  // The value the row had when it was read (Null for a new row), and the edited one.
  Variant OldValue() const;
  Variant NewValue() const;
  bool IsNull() const;
  void Clear() { SetValue(::Null); }

  virtual std::string AsString() const;
  virtual void SetAsString(const std::string& s);
  virtual int AsInteger() const;
  virtual void SetAsInteger(int v);
  virtual int64_t AsLargeInt() const;
  virtual void SetAsLargeInt(int64_t v);
  virtual double AsFloat() const;
  virtual void SetAsFloat(double v);
  double AsCurrency() const { return AsFloat(); }
  void SetAsCurrency(double v) { SetAsFloat(v); }
  virtual TDateTime AsDateTime() const;
  virtual void SetAsDateTime(TDateTime v);
  virtual bool AsBoolean() const;
  virtual void SetAsBoolean(bool v);

  // Text as shown (display format applied) and as edited.
  std::string DisplayText() const;
  std::string Text() const;
  void SetText(const std::string& s);

  void FocusControl();

  TFieldNotifyEvent OnChange;
  TFieldNotifyEvent OnValidate;
  TFieldGetTextEvent OnGetText;
  TFieldSetTextEvent OnSetText;

  // --- used by the dataset machinery ---
  // Converts a value to this field's storage type (Null stays Null).
  virtual Variant Coerce(const Variant& v) const;
  // The same conversion where the value is kept; a value already of the type is left as is.
  virtual void CoerceInPlace(Variant& v) const { v = Coerce(v); }
  // The value type CoerceInPlace surely leaves as it is (a text only when not empty), asked
  // once per open so that most values read skip the call; varEmpty when there is none.
  virtual TVarType KeptType() const { return varEmpty; }
  // Whether CoerceInPlace makes a whole number (of an integer type) its double, asked
  // likewise.
  virtual bool WholeToFloat() const { return false; }
  // The current value without a copy where the record keeps it (else in scratch).
  const Variant& CurrentValue(Variant& scratch) const;
  void SetDataTypeInternal(TFieldType t) { data_type_ = t; }
  int slot_ = -1;    // index into the record's values
  int column_ = -1;  // source column, -1 when none
  bool dynamic_ = false;

 protected:
  TField(TComponent* owner, TFieldType type);
  virtual std::string GetText(bool displayText) const;
  [[noreturn]] void ConvertError(const std::string& typeName) const;
  std::string display_format_;
  std::string edit_format_;

 private:
  // What few fields are given (the fields a dataset makes at each open have none of
  // it), kept apart so that a field is small and quick to make and free.
  struct RareProperties {
    std::string display_label, edit_mask, origin;
    TDataSet* lookup_dataset = nullptr;
    std::string key_fields, lookup_key_fields, lookup_result_field;
  };
  RareProperties& Rare();
  static const std::string& NoText();
  TDataSet* dataset_ = nullptr;
  std::string field_name_;
  std::unique_ptr<RareProperties> rare_;
  TFieldKind kind_ = fkData;
  TFieldType data_type_ = ftUnknown;
  bool visible_ = true;
  bool read_only_ = false;
  bool required_ = false;
  int size_ = 0;
  int display_width_ = 0;
  TAlignment alignment_ = taLeftJustify;
  TProviderFlags provider_flags_ = pfInUpdate | pfInWhere;
};

class TStringField : public TField {
  KORVA_CLASS(TStringField)
 public:
  explicit TStringField(TComponent* owner) : TField(owner, ftString) { SetSize(20); }
  Variant Coerce(const Variant& v) const override;  // the empty text is Null
  void CoerceInPlace(Variant& v) const override;
  TVarType KeptType() const override { return varUString; }  // the engine's texts
  bool FixedChar() const { return fixed_char_; }
  void SetFixedChar(bool v) { fixed_char_ = v; }

 protected:
  using TField::TField;
  // The display text follows the edit mask (FormatMaskText).
  std::string GetText(bool displayText) const override;

 private:
  bool fixed_char_ = false;
};
class TWideStringField : public TStringField {
  KORVA_CLASS(TWideStringField)
 public:
  explicit TWideStringField(TComponent* owner) : TStringField(owner, ftWideString) {}
};

class TNumericField : public TField {
  KORVA_CLASS(TNumericField)
 public:
  TNumericField(TComponent* owner, TFieldType type) : TField(owner, type) { SetAlignment(taRightJustify); }
};

class TIntegerField : public TNumericField {
  KORVA_CLASS(TIntegerField)
 public:
  explicit TIntegerField(TComponent* owner) : TNumericField(owner, ftInteger) {}
  Variant Coerce(const Variant& v) const override;
  void CoerceInPlace(Variant& v) const override;
  TVarType KeptType() const override;
  void SetAsString(const std::string& s) override;

 protected:
  TIntegerField(TComponent* owner, TFieldType type) : TNumericField(owner, type) {}
  std::string GetText(bool displayText) const override;
};
class TSmallintField : public TIntegerField {
  KORVA_CLASS(TSmallintField)
 public:
  explicit TSmallintField(TComponent* owner) : TIntegerField(owner, ftSmallint) {}
};
class TShortintField : public TIntegerField {
  KORVA_CLASS(TShortintField)
 public:
  explicit TShortintField(TComponent* owner) : TIntegerField(owner, ftShortint) {}
};
class TWordField : public TIntegerField {
  KORVA_CLASS(TWordField)
 public:
  explicit TWordField(TComponent* owner) : TIntegerField(owner, ftWord) {}
};
class TAutoIncField : public TIntegerField {
  KORVA_CLASS(TAutoIncField)
 public:
  explicit TAutoIncField(TComponent* owner) : TIntegerField(owner, ftAutoInc) {}
};
class TLargeintField : public TIntegerField {
  KORVA_CLASS(TLargeintField)
 public:
  explicit TLargeintField(TComponent* owner) : TIntegerField(owner, ftLargeint) {}
};

class TFloatField : public TNumericField {
  KORVA_CLASS(TFloatField)
 public:
  explicit TFloatField(TComponent* owner) : TNumericField(owner, ftFloat) {}
  Variant Coerce(const Variant& v) const override;
  void CoerceInPlace(Variant& v) const override;
  TVarType KeptType() const override { return varDouble; }
  bool WholeToFloat() const override { return true; }
  void SetAsString(const std::string& s) override;
  bool Currency() const { return currency_; }
  void SetCurrency(bool v) { currency_ = v; }
  int Precision() const { return precision_; }
  void SetPrecision(int p) { precision_ = p; }

 protected:
  TFloatField(TComponent* owner, TFieldType type) : TNumericField(owner, type) {}
  std::string GetText(bool displayText) const override;

 private:
  bool currency_ = false;
  int precision_ = 15;
};
class TCurrencyField : public TFloatField {
  KORVA_CLASS(TCurrencyField)
 public:
  explicit TCurrencyField(TComponent* owner) : TFloatField(owner, ftCurrency) { SetCurrency(true); }
};
class TSingleField : public TFloatField {
  KORVA_CLASS(TSingleField)
 public:
  explicit TSingleField(TComponent* owner) : TFloatField(owner, ftSingle) {}
};
// Fixed-point numbers; kept as doubles (4 decimals for BCD, as the original's currency type).
class TBCDField : public TFloatField {
  KORVA_CLASS(TBCDField)
 public:
  explicit TBCDField(TComponent* owner) : TFloatField(owner, ftBCD) {}
  Variant Coerce(const Variant& v) const override;
  void CoerceInPlace(Variant& v) const override { v = Coerce(v); }
  TVarType KeptType() const override { return varEmpty; }  // every value converts
  bool WholeToFloat() const override { return false; }

 protected:
  TBCDField(TComponent* owner, TFieldType type) : TFloatField(owner, type) {}
};
class TFMTBCDField : public TFloatField {
  KORVA_CLASS(TFMTBCDField)
 public:
  explicit TFMTBCDField(TComponent* owner) : TFloatField(owner, ftFMTBcd) {}
};

class TBooleanField : public TField {
  KORVA_CLASS(TBooleanField)
 public:
  explicit TBooleanField(TComponent* owner) : TField(owner, ftBoolean) {}
  Variant Coerce(const Variant& v) const override;
  void SetAsString(const std::string& s) override;
  // "True;False" by default: texts for true and false.
  const std::string& DisplayValues() const { return display_values_; }
  void SetDisplayValues(const std::string& s) { display_values_ = s; }

 protected:
  std::string GetText(bool displayText) const override;

 private:
  std::string display_values_;
};

class TDateTimeField : public TField {
  KORVA_CLASS(TDateTimeField)
 public:
  explicit TDateTimeField(TComponent* owner) : TField(owner, ftDateTime) {}
  Variant Coerce(const Variant& v) const override;
  void CoerceInPlace(Variant& v) const override;
  TVarType KeptType() const override;
  void SetAsString(const std::string& s) override;

 protected:
  TDateTimeField(TComponent* owner, TFieldType type) : TField(owner, type) {}
  std::string GetText(bool displayText) const override;
};
class TDateField : public TDateTimeField {
  KORVA_CLASS(TDateField)
 public:
  explicit TDateField(TComponent* owner) : TDateTimeField(owner, ftDate) {}
};
class TTimeField : public TDateTimeField {
  KORVA_CLASS(TTimeField)
 public:
  explicit TTimeField(TComponent* owner) : TDateTimeField(owner, ftTime) {}
};
// The second family's date-time stamp; reads and writes as a date-time.
class TSQLTimeStampField : public TDateTimeField {
  KORVA_CLASS(TSQLTimeStampField)
 public:
  explicit TSQLTimeStampField(TComponent* owner) : TDateTimeField(owner, ftTimeStamp) {}
};

// Large values; the bytes are kept as text.
class TBlobField : public TField {
  KORVA_CLASS(TBlobField)
 public:
  explicit TBlobField(TComponent* owner) : TField(owner, ftBlob) {}
  bool IsBlob() const override { return true; }
  Variant Coerce(const Variant& v) const override;
  // Set when the value was assigned while editing; cleared by Post, Cancel and scrolling.
  bool Modified() const;
  void SetModified(bool v);
  int BlobSize() const { return static_cast<int>(AsString().size()); }
  void LoadFromFile(const std::string& path);  // EInOutError when it cannot be read
  void SaveToFile(const std::string& path) const;
  std::string AsBytes() const { return AsString(); }
  void SetAsBytes(const std::string& b) { SetAsString(b); }

 protected:
  TBlobField(TComponent* owner, TFieldType type) : TField(owner, type) {}
  std::string GetText(bool displayText) const override;
};
class TMemoField : public TBlobField {
  KORVA_CLASS(TMemoField)
 public:
  explicit TMemoField(TComponent* owner) : TBlobField(owner, ftMemo) {}

 protected:
  TMemoField(TComponent* owner, TFieldType type) : TBlobField(owner, type) {}
  std::string GetText(bool displayText) const override;
};
class TWideMemoField : public TMemoField {
  KORVA_CLASS(TWideMemoField)
 public:
  explicit TWideMemoField(TComponent* owner) : TMemoField(owner, ftWideMemo) {}
};
class TGraphicField : public TBlobField {
  KORVA_CLASS(TGraphicField)
 public:
  explicit TGraphicField(TComponent* owner) : TBlobField(owner, ftGraphic) {}
};

class TVariantField : public TField {
  KORVA_CLASS(TVariantField)
 public:
  explicit TVariantField(TComponent* owner) : TField(owner, ftVariant) {}
};

// Creates the field class for a type (owner = dataset for dynamic fields).
TField* CreateFieldOfType(TFieldType type, TComponent* owner);

// The dataset's list of fields, in order.
class TFields : public TObject {
  KORVA_CLASS(TFields)
 public:
  explicit TFields(TDataSet* ds) : dataset_(ds) {}
  int Count() const { return static_cast<int>(list_.size()); }
  TField* operator[](int index) const { return Fields(index); }
  TField* Fields(int index) const;                   // EListError when out of range
  TField* FindField(const std::string& name) const;  // case-insensitive
  TField* FieldByName(const std::string& name) const;
  TField* FieldByNumber(int fieldNo) const;
  int IndexOf(const TField* f) const;
  TDataSet* DataSet() const { return dataset_; }

  // --- dataset machinery ---
  void Add(TField* f);  // one not in the list
  void Remove(TField* f);
  void Move(int from, int to);
  const std::vector<TField*>& List() const { return list_; }
  void NamesChanged() { index_.clear(); }  // a field was renamed

 private:
  struct NameKey {
    uint32_t key;  // length, first and last letter (upper case)
    uint32_t pos;  // list position + 1; 0: a free slot
  };
  TDataSet* dataset_;
  std::vector<TField*> list_;
  // The fields by their names' keys, made again (when first asked) after a change.
  mutable std::vector<NameKey> index_;
};

// Field definitions of an in-memory dataset (and the columns a query found).
struct TFieldDef {
  std::string Name;
  TFieldType DataType = ftUnknown;
  int Size = 0;
  bool Required = false;
  int Precision = 0;
};

class TFieldDefs : public TObject {
  KORVA_CLASS(TFieldDefs)
 public:
  int Count() const { return static_cast<int>(defs_.size()); }
  const TFieldDef& operator[](int index) const { return defs_.at(static_cast<size_t>(index)); }
  const TFieldDef& Items(int index) const { return (*this)[index]; }
  void Add(const std::string& name, TFieldType type, int size = 0, bool required = false);
  void Add(const TFieldDef& def) { defs_.push_back(def); }
  void Clear() { defs_.clear(); }
  int IndexOf(const std::string& name) const;  // case-insensitive, -1 when absent
  const std::vector<TFieldDef>& List() const { return defs_; }

 private:
  std::vector<TFieldDef> defs_;
};
