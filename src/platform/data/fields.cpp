/*
 * Gives typed reading, writing and text conversion of a dataset's columns, and keeps the list in
 * which fields are found by name. A field holds no value itself: reads go through
 * TDataSet::FieldValueRef, which points straight into the current row, and fall back on Value()
 * when the row keeps nothing for that field. Typed writes end in Store, which hands a Variant to
 * the dataset. The Coerce overrides turn such values into the one type a field class keeps, and
 * CoerceInPlace and KeptType must agree with them. TFields finds names through a key table that is
 * built on demand and dropped whenever the list changes.
 */
#include "platform/data/fields.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/data/dataset.h"
#include "platform/data/dataset_internal.h"

std::string FieldTypeName(TFieldType t) {
  switch (t) {
    case ftString:
      return "String";
    case ftSmallint:
      return "SmallInt";
    case ftInteger:
      return "Integer";
    case ftWord:
      return "Word";
    case ftBoolean:
      return "Boolean";
    case ftFloat:
      return "Float";
    case ftCurrency:
      return "Currency";
    case ftBCD:
      return "BCD";
    case ftDate:
      return "Date";
    case ftTime:
      return "Time";
    case ftDateTime:
      return "DateTime";
    case ftBytes:
      return "Bytes";
    case ftVarBytes:
      return "VarBytes";
    case ftAutoInc:
      return "AutoInc";
    case ftBlob:
      return "Blob";
    case ftMemo:
      return "Memo";
    case ftGraphic:
      return "Graphic";
    case ftFmtMemo:
      return "FmtMemo";
    case ftFixedChar:
      return "FixedChar";
    case ftWideString:
      return "WideString";
    case ftLargeint:
      return "LargeInt";
    case ftVariant:
      return "Variant";
    case ftTimeStamp:
      return "TimeStamp";
    case ftFMTBcd:
      return "FMTBcd";
    case ftWideMemo:
      return "WideMemo";
    case ftShortint:
      return "Shortint";
    case ftByte:
      return "Byte";
    case ftLongWord:
      return "LongWord";
    case ftExtended:
      return "Extended";
    case ftSingle:
      return "Single";
    case ftOraBlob:
      return "OraBlob";
    case ftOraClob:
      return "OraClob";
    default:
      return "Unknown";
  }
}

// ---------------------------------------------------------------- TField

TField::TField(TComponent* owner) : TComponent(owner, true) {}
TField::TField(TComponent* owner, TFieldType type) : TComponent(owner, true), data_type_(type) {}

void TField::Notification(TComponent* component, bool removing) {
  TComponent::Notification(component, removing);
}

// The derived parts are already destroyed here, so a virtual call the dataset makes on this field
// while detaching it reaches TField's own versions.
TField::~TField() {
  if (dataset_) dataset_->DetachField(this);
  dataset_ = nullptr;
}

// Only the setters come here and allocate. The getters test rare_ and fall back on NoText(), so
// reading a property that was never set costs no memory.
TField::RareProperties& TField::Rare() {
  if (!rare_) rare_ = std::make_unique<RareProperties>();
  return *rare_;
}

// The getters return references, so the empty text they give must outlive the call; a temporary
// would not.
const std::string& TField::NoText() {
  static const std::string none;
  return none;
}

// The field leaves its old dataset before it joins the new one, so it is never listed in both.
// dataset_ is set only after AttachField returns: if that throws, the field stays unbound.
void TField::SetDataSet(TDataSet* ds) {
  if (ds == dataset_) return;
  if (dataset_) dataset_->DetachField(this);
  dataset_ = nullptr;
  if (ds) {
    ds->AttachField(this);
    dataset_ = ds;
  }
}

void TField::SetFieldKind(TFieldKind kind) {
  kind_ = kind;
  if (dataset_) dataset_->FieldsChanged();
}

// The key table of TFields is built from the names, so a rename makes it stale; the dataset has to
// hear of each one.
void TField::SetFieldName(const std::string& name) {
  field_name_ = name;
  if (dataset_) dataset_->FieldsChanged();
}

// A linear search of the list, not a stored number, so it stays right after Move. Without a
// dataset it gives -1, and FieldNo() then gives 0.
int TField::Index() const {
  return dataset_ ? dataset_->Fields()->IndexOf(this) : -1;
}

void TField::SetIndex(int index) {
  if (!dataset_) return;
  dataset_->Fields()->Move(Index(), index);
}

// A width set by hand wins; zero or less means none was set. Text fields then take their declared
// size, so a string of size 40 is 40 wide, and the rest take 10.
int TField::DisplayWidth() const {
  if (display_width_ > 0) return display_width_;
  if (data_type_ == ftString || data_type_ == ftFixedChar || data_type_ == ftWideString)
    return size_ > 0 ? size_ : 10;
  return 10;
}

bool TField::CanModify() const {
  return !read_only_ && kind_ != fkLookup && dataset_ && dataset_->CanModify();
}

Variant TField::Value() const {
  return dataset_ ? dataset_->GetFieldValue(this) : Variant::Null();
}

// Here, beside its callers, so that a field read is one call.
inline const Variant* TDataSet::FieldValueRef(const TField* f) const {
  // A lookup's value is not in the row. Null here means "no stored value to point at", not a Null
  // value: callers then ask Value().
  if (f->Lookup()) return nullptr;
  // An override row goes before both the edit buffer and the cursor, in whatever state the dataset
  // is, except that an inactive one gives nothing.
  const TRecordData* r = row_override_;
  if (!r && state_ == dsBrowse) {  // the commonest read first
    const auto cur = static_cast<size_t>(cur_);  // -1 wraps past the end
    if (cur >= view_.size()) return nullptr;
    r = view_[cur];
  } else {
    if (state_ == dsInactive) return nullptr;
    if (!r) {
      // While editing or inserting, the buffer is read rather than the stored row, so changes not
      // yet posted are seen at once.
      if ((state_ == dsEdit || state_ == dsInsert) && edit_)
        r = edit_.get();
      else if (cur_ >= 0 && cur_ < static_cast<int>(view_.size()))
        r = view_[static_cast<size_t>(cur_)];
      else
        return nullptr;
    }
  }
  const auto slot = static_cast<size_t>(f->slot_);  // -1 wraps past the end
  const std::vector<Variant>& values = r->values;
  // Also covers a row that holds fewer values than the field's slot asks for.
  if (slot >= values.size()) return nullptr;
  return &values[slot];
}

namespace {
// Every typed read starts here: kept inline in them.
[[gnu::always_inline]] inline const Variant& Current(const TField& f, Variant& scratch) {
  // The result refers either to the row itself or to the caller's scratch, so scratch must live as
  // long as the reference is used, and the reference must not be kept over a change to the record.
  if (const TDataSet* ds = f.DataSet())
    if (const Variant* p = ds->FieldValueRef(&f)) return *p;
  scratch = f.Value();
  return scratch;
}
}  // namespace

const Variant& TField::CurrentValue(Variant& scratch) const {
  return Current(*this, scratch);
}

namespace {
// Every typed write ends here: kept inline in them.
[[gnu::always_inline]] inline void Store(TField& f, const Variant& v) {
  TDataSet* ds = f.DataSet();
  if (!ds) throw EDatabaseError("Field '" + f.DisplayName() + "' has no dataset");
  ds->SetFieldValue(&f, v);
}
}  // namespace

void TField::SetValue(const Variant& v) {
  Store(*this, v);
}

Variant TField::OldValue() const {
  return dataset_ ? dataset_->GetOldValue(this) : Variant::Null();
}
Variant TField::NewValue() const {
  return dataset_ ? dataset_->GetNewValue(this) : Variant::Null();
}
// An unassigned Variant counts as null as well, not just a Null one.
bool TField::IsNull() const {
  Variant scratch;
  return Current(*this, scratch).IsNullOrEmpty();
}

// Only the unassigned Variant changes, to Null; a value of any other type is kept as it came.
// TVariantField relies on this version.
Variant TField::Coerce(const Variant& v) const {
  if (v.IsEmpty()) return Variant::Null();
  return v;
}

void TField::ConvertError(const std::string& typeName) const {
  throw EDatabaseError("Field '" + DisplayName() + "' cannot be accessed as type " + typeName);
}

static bool IsDateType(TFieldType t) {
  return t == ftDate || t == ftTime || t == ftDateTime || t == ftTimeStamp;
}

// The field's type is asked before the value's: a plain double 2.25 in a ftTime field is written
// by TimeToStr, and only outside the date types by FloatToStr.
static std::string DefaultText(const Variant& v, TFieldType t) {
  if (v.IsNullOrEmpty()) return "";
  if (IsDateType(t)) {
    double d = v.AsFloat();
    if (t == ftDate) return DateToStr(d);
    if (t == ftTime) return TimeToStr(d);
    return DateTimeToStr(d);
  }
  if (v.VarType() == varBoolean) return v.AsBoolean() ? "True" : "False";
  if (v.IsFloat()) return FloatToStr(v.AsFloat());
  return v.AsString();
}

// The plain text serves both for showing and for editing; the typed fields override this to apply
// formats, masks or placeholders.
std::string TField::GetText(bool displayText) const {
  (void)displayText;
  Variant scratch;
  return DefaultText(Current(*this, scratch), data_type_);
}

std::string TField::AsString() const {
  Variant scratch;
  const Variant& v = Current(*this, scratch);
  if (v.IsNullOrEmpty()) return "";
  // Goes through the virtual GetText so that TBooleanField answers with its own display values.
  // Blob and memo fields do the reverse, their GetText(false) calling AsString, so they must not
  // be sent this way or the two would call each other without end.
  if (data_type_ == ftBoolean) return GetText(false);
  if (v.IsText() && !IsDateType(data_type_)) return std::string(v.TextView());  // what DefaultText gives
  return DefaultText(v, data_type_);
}

void TField::SetAsString(const std::string& s) {
  Store(*this, Variant::OfText(s.data(), s.size()));  // the text without a copy of the string
}

// Keeps the low 32 bits of the number: 4294967297 reads as 1. A column that can exceed the int
// range needs AsLargeInt.
int TField::AsInteger() const {
  return static_cast<int>(AsLargeInt());
}
void TField::SetAsInteger(int v) {
  Store(*this, Variant(v));
}

// Null reads as 0. Text must be a whole number for StrToInt64 once trimmed, or the call throws,
// while a stored floating number is rounded instead.
int64_t TField::AsLargeInt() const {
  Variant scratch;
  const Variant& v = Current(*this, scratch);
  if (v.IsNullOrEmpty()) return 0;
  if (v.IsText()) {
    std::string s = Trim(v.AsString());
    int64_t n = 0;
    // Caught and thrown again as the same type, so that the message quotes the trimmed text that
    // failed.
    try {
      n = StrToInt64(s);
    } catch (const EConvertError&) {
      throw EConvertError("'" + s + "' is not a valid integer value");
    }
    return n;
  }
  // Asked before IsOrdinal, so that true is 1 here whatever number the Variant itself would give
  // for it.
  if (v.VarType() == varBoolean) return v.AsBoolean() ? 1 : 0;
  if (v.IsOrdinal()) return v.AsInt64();
  return Round(v.AsFloat());
}
void TField::SetAsLargeInt(int64_t v) {
  Store(*this, Variant(v));
}

// The two below out of line: the readers' plain numbers then need no stack frame.
[[gnu::noinline]] static double FloatOfValue(const Variant& v) {
  if (v.IsNullOrEmpty()) return 0;
  if (v.IsText()) return StrToFloat(Trim(v.AsString()));
  if (v.VarType() == varBoolean) return v.AsBoolean() ? 1 : 0;
  return v.AsFloat();
}

// A date is a double, days with the time as fraction, so a number passes through unchanged. This
// differs from FloatOfValue in its text branch, which parses a date, not a number.
[[gnu::noinline]] static TDateTime DateOfValue(const Variant& v) {
  if (v.IsNullOrEmpty()) return 0;
  if (v.IsText()) return StrToDateTime(Trim(v.AsString()));
  return v.AsFloat();
}

// A field without a kept value (a lookup, no record) read likewise.
[[gnu::noinline]] static double FloatOfField(const TField& f) {
  return FloatOfValue(f.Value());
}
[[gnu::noinline]] static TDateTime DateOfField(const TField& f) {
  return DateOfValue(f.Value());
}

// The commonest values of the two readers below: their number as it is, before the checks
// for the rarer ones (about 1 % of a dataset walk).
static bool PlainNumber(const Variant& v) {
  return v.VarType() == varDouble || v.VarType() == varDate;
}

// Reads through the pointer rather than through Current, which would need a scratch Variant built
// and destroyed on each call. FloatOfField is left for a field with no dataset or no stored value.
double TField::AsFloat() const {
  if (dataset_)
    if (const Variant* p = dataset_->FieldValueRef(this)) return PlainNumber(*p) ? p->AsFloat() : FloatOfValue(*p);
  return FloatOfField(*this);
}
void TField::SetAsFloat(double v) {
  Store(*this, Variant(v));
}

TDateTime TField::AsDateTime() const {
  if (dataset_)
    if (const Variant* p = dataset_->FieldValueRef(this)) return PlainNumber(*p) ? p->AsFloat() : DateOfValue(*p);
  return DateOfField(*this);
}
void TField::SetAsDateTime(TDateTime v) {
  Store(*this, Variant::FromDate(v));
}

// Text never raises an error here: whatever is not in the list, "2" or "ON" for example, reads as
// false. Numbers are true when not zero.
bool TField::AsBoolean() const {
  Variant scratch;
  const Variant& v = Current(*this, scratch);
  if (v.IsNullOrEmpty()) return false;
  if (v.IsText()) {
    std::string s = AnsiUpperCase(Trim(v.AsString()));
    return s == "TRUE" || s == "T" || s == "1" || s == "Y" || s == "S" || s == "YES" || s == "SIM";
  }
  return v.AsFloat() != 0;
}
void TField::SetAsBoolean(bool v) {
  Store(*this, Variant(v));
}

// A handler replaces the text altogether. It starts from an empty string and not from the
// formatted value, so one that assigns nothing shows nothing.
std::string TField::DisplayText() const {
  if (OnGetText) {
    std::string t;
    OnGetText(const_cast<TField*>(this), t, true);
    return t;
  }
  return GetText(true);
}

std::string TField::Text() const {
  if (OnGetText) {
    std::string t;
    OnGetText(const_cast<TField*>(this), t, false);
    return t;
  }
  return GetText(false);
}

// With a handler set, nothing is stored here: the handler itself has to assign the value.
// Otherwise the virtual SetAsString parses the text by the field's type.
void TField::SetText(const std::string& s) {
  if (OnSetText)
    OnSetText(this, s);
  else
    SetAsString(s);
}

void TField::FocusControl() {
  if (dataset_) dataset_->DataEvent(deFocusControl, this);
}

// ---------------------------------------------------------------- typed fields

Variant TStringField::Coerce(const Variant& v) const {
  if (v.IsNullOrEmpty()) return Variant::Null();
  // Empty text becomes Null, so a string field does not tell the two apart.
  if (v.IsText()) return v.TextView().empty() ? Variant::Null() : v;
  // Values that are not text are written out without regard to the field's type: a date value as
  // date and time, 1.5 through FloatToStr, a boolean as "True" or "False".
  std::string s = DefaultText(v, v.VarType() == varDate ? ftDateTime : ftUnknown);
  if (s.empty()) return Variant::Null();
  return Variant(s);
}

std::string FormatMaskText(const std::string& EditMask, const std::string& Value) {
  // The mask proper ends at the first unescaped ';'; the next field says whether literals
  // are stored with the value.
  std::string mascara;
  // Holds for a mask without any ';' as well, so such a mask leaves the value untouched.
  bool gravaLiterais = true;
  for (size_t i = 0; i < EditMask.size(); ++i) {
    // The backslash is copied along with its character: an escaped ';' does not end the mask, and
    // the second loop still sees the next character as a literal.
    if (EditMask[i] == '\\' && i + 1 < EditMask.size()) {
      mascara += EditMask.substr(i, 2);
      ++i;
    } else if (EditMask[i] == ';') {
      gravaLiterais = !(i + 1 < EditMask.size() && EditMask[i + 1] == '0');
      break;
    } else {
      mascara += EditMask[i];
    }
  }
  if (gravaLiterais) return Value;
  // The case mode lasts until the next mark: with ">LL<LL;0" the value "abCD" gives "ABcd", and
  // "<>" returns to leaving letters as they are.
  enum class Caixa { Mantem, Alta, Baixa } caixa = Caixa::Mantem;
  std::string out;
  size_t v = 0;
  for (size_t i = 0; i < mascara.size(); ++i) {
    const char m = mascara[i];
    switch (m) {
      case '\\':
        if (i + 1 < mascara.size()) out += mascara[++i];
        break;
      case '<':
        if (i + 1 < mascara.size() && mascara[i + 1] == '>') {
          caixa = Caixa::Mantem;
          ++i;
        } else {
          caixa = Caixa::Baixa;
        }
        break;
      case '>':
        caixa = Caixa::Alta;
        break;
      case '!':
        break;
      case '_':
        out += ' ';
        break;
      case '0':
      case '9':
      case '#':
      case 'L':
      case 'l':
      case 'A':
      case 'a':
      case 'C':
      case 'c': {
        // Each placeholder takes one character without checking that it is a digit or a letter.
        // With "000.000;0" the value "12345" gives "123.45 ", the missing place filled with a
        // blank, while "1234567" gives "123.456", the surplus dropped. Literals do not advance v.
        char c = v < Value.size() ? Value[v++] : ' ';
        // The cast to unsigned char is needed because toupper and tolower are undefined for
        // negative values, which a plain char above 127 can be.
        if (caixa == Caixa::Alta) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (caixa == Caixa::Baixa) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        out += c;
        break;
      }
      default:
        out += m;
    }
  }
  return out;
}

// Only the shown text is masked; the text for editing is the value as stored.
std::string TStringField::GetText(bool displayText) const {
  std::string texto = TField::GetText(displayText);
  // An empty value shows empty rather than the bare literals.
  if (displayText && !EditMask().empty() && !texto.empty()) return FormatMaskText(EditMask(), texto);
  return texto;
}

// Must leave non-empty text alone, since KeptType promises that for varUString. Everything else
// but Null goes through Coerce, which also turns empty text into Null.
void TStringField::CoerceInPlace(Variant& v) const {
  if (v.IsNull()) return;  // NULL stays NULL in every field type
  if (v.IsText() && !v.TextView().empty()) return;  // text, not empty
  v = Coerce(v);
}

Variant TIntegerField::Coerce(const Variant& v) const {
  if (v.IsNullOrEmpty()) return Variant::Null();
  int64_t n;
  if (v.IsText()) {
    std::string s = Trim(v.AsString());
    if (s.empty()) return Variant::Null();
    double d;
    if (!TryStrToFloat(s, d))
      throw EConvertError("'" + s + "' is not a valid integer value for field '" + DisplayName() + "'");
    // Text is parsed as a float and rounded, so "12.0" is accepted here, while SetAsString hands
    // its text to StrToInt64.
    n = Round(d);
  } else if (v.VarType() == varBoolean) {
    n = v.AsBoolean() ? 1 : 0;
  } else if (v.IsOrdinal()) {
    n = v.AsInt64();
  } else {
    n = Round(v.AsFloat());
  }
  // Only ftLargeint keeps 64 bits. The other integer types share int as storage, the small ones
  // too: a ftSmallint value of 70000 is not rejected here.
  if (DataType() == ftLargeint) return Variant(n);
  return Variant(static_cast<int>(n));
}

void TIntegerField::CoerceInPlace(Variant& v) const {
  if (v.IsNull()) return;
  // The qualified name makes this a direct call instead of a virtual one, as this runs for many
  // values. A subclass that overrides KeptType must therefore override CoerceInPlace too.
  if (v.VarType() == TIntegerField::KeptType()) return;
  v = Coerce(v);
}

// Has to name the very type Coerce builds for each DataType; otherwise values would be skipped
// that still need converting.
TVarType TIntegerField::KeptType() const {
  return DataType() == ftLargeint ? varInt64 : varInteger;
}

void TIntegerField::SetAsString(const std::string& s) {
  std::string t = Trim(s);
  // Blank text clears the field to Null rather than storing 0.
  if (t.empty()) {
    Clear();
    return;
  }
  int64_t n;
  try {
    n = StrToInt64(t);
  } catch (const EConvertError&) {
    throw EConvertError("'" + t + "' is not a valid integer value for field '" + DisplayName() + "'");
  }
  SetValue(Variant(n));
}

std::string TIntegerField::GetText(bool displayText) const {
  Variant scratch;
  const Variant& v = Current(*this, scratch);
  if (v.IsNullOrEmpty()) return "";
  const std::string& fmt = displayText ? display_format_ : edit_format_;
  // FormatFloat works on a double, so a formatted number is exact only up to 2^53; without a
  // format the integer is written directly.
  if (!fmt.empty()) return FormatFloat(fmt, static_cast<double>(v.AsInt64()));
  return IntToStr(v.AsInt64());
}

Variant TFloatField::Coerce(const Variant& v) const {
  if (v.VarType() == varDouble) return v;
  if (v.IsNullOrEmpty()) return Variant::Null();
  if (v.VarType() == varInteger || v.VarType() == varInt64)  // what AsFloat would give, without its call
    return Variant(static_cast<double>(v.AsInt64()));
  if (v.IsText()) {
    std::string s = Trim(v.AsString());
    if (s.empty()) return Variant::Null();
    double d;
    if (!TryStrToFloat(s, d))
      throw EConvertError("'" + s + "' is not a valid floating point value for field '" + DisplayName() +
                          "'");
    return Variant(d);
  }
  if (v.VarType() == varBoolean) return Variant(v.AsBoolean() ? 1.0 : 0.0);
  return Variant(v.AsFloat());
}

// The whole-number branch is what WholeToFloat announces and the varDouble one what KeptType does;
// change them together.
void TFloatField::CoerceInPlace(Variant& v) const {
  if (v.IsNull()) return;
  if (v.VarType() == varDouble) return;
  if (v.IsOrdinal()) {
    v = Variant(static_cast<double>(v.AsInt64()));  // the engine's whole numbers
    return;
  }
  v = Coerce(v);
}

void TFloatField::SetAsString(const std::string& s) {
  std::string t = Trim(s);
  if (t.empty()) {
    Clear();
    return;
  }
  double d;
  // Parsing comes before SetValue, so text that is no number throws with the record untouched.
  if (!TryStrToFloat(t, d))
    throw EConvertError("'" + t + "' is not a valid floating point value for field '" + DisplayName() + "'");
  SetValue(Variant(d));
}

// A format set for the purpose comes first. The currency pattern is only for showing and only
// without a display format: 1234.5 then shows with a thousands separator and two decimals, and is
// edited as FloatToStr writes it.
std::string TFloatField::GetText(bool displayText) const {
  Variant scratch;
  const Variant& v = Current(*this, scratch);
  if (v.IsNullOrEmpty()) return "";
  double d = v.AsFloat();
  if (displayText && !display_format_.empty()) return FormatFloat(display_format_, d);
  if (!displayText && !edit_format_.empty()) return FormatFloat(edit_format_, d);
  if (displayText && currency_) return FormatFloat("#,##0.00", d);
  return FloatToStr(d);
}

// Parsing and its errors are left to the float version. Even a value that is already a double must
// still pass through FromCurrency, which is why this class switches off the shortcuts KeptType and
// WholeToFloat.
Variant TBCDField::Coerce(const Variant& v) const {
  Variant d = TFloatField::Coerce(v);
  if (d.IsNull()) return d;
  return Variant::FromCurrency(d.AsFloat());
}

Variant TBooleanField::Coerce(const Variant& v) const {
  if (v.IsNullOrEmpty()) return Variant::Null();
  if (v.IsText()) {
    std::string s = AnsiUpperCase(Trim(v.AsString()));
    if (s.empty()) return Variant::Null();
    std::vector<std::string> dv;
    std::string values = display_values_.empty() ? "True;False" : display_values_;
    size_t p = values.find(';');
    // Split at the first ';' and compared without regard to case: with "Active;Inactive",
    // "inactive" gives false, and "T" or "1" still give true. Without a ';' the false text is
    // empty, which s cannot match since empty text has already returned Null.
    std::string t = AnsiUpperCase(values.substr(0, p));
    std::string f = p == std::string::npos ? "" : AnsiUpperCase(values.substr(p + 1));
    // The true side is tested first and wins if a text fits both.
    if (s == t || s == "TRUE" || s == "T" || s == "1") return Variant(true);
    if (s == f || s == "FALSE" || s == "F" || s == "0") return Variant(false);
    throw EConvertError("'" + v.AsString() + "' is not a valid boolean value for field '" + DisplayName() +
                        "'");
  }
  return Variant(v.AsFloat() != 0);
}

void TBooleanField::SetAsString(const std::string& s) {
  // Converted before SetValue is entered, so a text that fits neither side throws before the
  // dataset is asked to store anything.
  SetValue(Coerce(Variant(s)));
}

std::string TBooleanField::GetText(bool displayText) const {
  (void)displayText;
  Variant scratch;
  const Variant& v = Current(*this, scratch);
  if (v.IsNullOrEmpty()) return "";
  std::string values = display_values_.empty() ? "True;False" : display_values_;
  size_t p = values.find(';');
  std::string t = values.substr(0, p);
  // With no second part in the display values, false is shown as empty text, the same as Null.
  std::string f = p == std::string::npos ? "" : values.substr(p + 1);
  return v.AsBoolean() ? t : f;
}

Variant TDateTimeField::Coerce(const Variant& v) const {
  if (v.IsNullOrEmpty()) return Variant::Null();
  // Only the types that keep both date and time may return early; a ftDate or ftTime field still
  // has to cut its part out below.
  if (v.VarType() == varDate && (DataType() == ftDateTime || DataType() == ftTimeStamp)) return v;
  double d;
  if (v.IsText()) {
    std::string s = Trim(v.AsString());
    if (s.empty()) return Variant::Null();
    if (DataType() == ftTime)
      d = StrToTime(s);
    else
      d = StrToDateTime(s);
  } else {
    d = v.AsFloat();
  }
  // The whole part is the day and the fraction the time: 45000.75 is kept as 45000 in a ftDate
  // field and as 0.75 in a ftTime one.
  if (DataType() == ftDate) d = Int(d);
  if (DataType() == ftTime) d = Frac(d);
  return Variant::FromDate(d);
}

void TDateTimeField::CoerceInPlace(Variant& v) const {
  if (v.IsNull()) return;
  if (v.VarType() == varDate && TDateTimeField::KeptType() == varDate) return;
  v = Coerce(v);
}

// For ftDate and ftTime there is no type to leave alone: a varDate value may still carry the other
// half, so each one goes through Coerce.
TVarType TDateTimeField::KeptType() const {
  return DataType() == ftDateTime || DataType() == ftTimeStamp ? varDate : varEmpty;
}

void TDateTimeField::SetAsString(const std::string& s) {
  SetValue(Coerce(Variant(s)));
}

std::string TDateTimeField::GetText(bool displayText) const {
  Variant scratch;
  const Variant& v = Current(*this, scratch);
  if (v.IsNullOrEmpty()) return "";
  // The display format is for showing only; the text for editing keeps the default form.
  if (displayText && !display_format_.empty()) return FormatDateTime(display_format_, v.AsFloat());
  return DefaultText(v, DataType());
}

Variant TBlobField::Coerce(const Variant& v) const {
  if (v.IsNullOrEmpty()) return Variant::Null();
  std::string s = v.AsString();
  if (s.empty()) return Variant::Null();
  return Variant(s);
}

// The mark is the dataset's, as no stored row has one, so a field without a dataset is never
// modified and SetModified does nothing on it.
bool TBlobField::Modified() const {
  return DataSet() && DataSet()->BlobModified(this);
}

void TBlobField::SetModified(bool v) {
  if (DataSet()) DataSet()->SetBlobModified(this, v);
}

void TBlobField::LoadFromFile(const std::string& path) {
  // Binary mode keeps the bytes as they are, without line-end translation. The whole file is read
  // into memory before the field is assigned; an empty file gives empty text, which Coerce makes
  // Null.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw EInOutError("Cannot open file \"" + path + "\"");
  std::ostringstream ss;
  ss << in.rdbuf();
  SetValue(Variant(ss.str()));
}

void TBlobField::SaveToFile(const std::string& path) const {
  // Opening truncates, so an existing file loses its content even when the field is Null, and an
  // empty file is left then.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw EInOutError("Cannot create file \"" + path + "\"");
  std::string bytes = AsString();
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw EInOutError("Cannot write file \"" + path + "\"");
}

// Grids and labels get a placeholder rather than the bytes; only the text for editing carries the
// content.
std::string TBlobField::GetText(bool displayText) const {
  if (displayText) return DataType() == ftGraphic ? "(GRAPHIC)" : "(BLOB)";
  return AsString();
}

std::string TMemoField::GetText(bool displayText) const {
  if (displayText) return DataType() == ftWideMemo ? "(WIDEMEMO)" : "(MEMO)";
  return AsString();
}

// The new field has the DataType its class sets, not always the one asked for: ftByte gives a
// TWordField with ftWord, ftLongWord one with ftInteger, ftOraClob one with ftMemo. A caller that
// needs the exact type sets it with SetDataTypeInternal. Types without a class of their own fall
// to a string field.
TField* CreateFieldOfType(TFieldType type, TComponent* owner) {
  switch (type) {
    case ftString:
      return new TStringField(owner);
    case ftFixedChar: {
      auto* f = new TStringField(owner);
      f->SetFixedChar(true);
      return f;
    }
    case ftWideString:
      return new TWideStringField(owner);
    case ftSmallint:
      return new TSmallintField(owner);
    case ftShortint:
      return new TShortintField(owner);
    case ftByte:
    case ftWord:
      return new TWordField(owner);
    case ftInteger:
    case ftLongWord:
      return new TIntegerField(owner);
    case ftAutoInc:
      return new TAutoIncField(owner);
    case ftLargeint:
      return new TLargeintField(owner);
    case ftFloat:
    case ftExtended:
      return new TFloatField(owner);
    case ftSingle:
      return new TSingleField(owner);
    case ftCurrency:
      return new TCurrencyField(owner);
    case ftBCD:
      return new TBCDField(owner);
    case ftFMTBcd:
      return new TFMTBCDField(owner);
    case ftBoolean:
      return new TBooleanField(owner);
    case ftDate:
      return new TDateField(owner);
    case ftTime:
      return new TTimeField(owner);
    case ftDateTime:
      return new TDateTimeField(owner);
    case ftTimeStamp:
      return new TSQLTimeStampField(owner);
    case ftMemo:
    case ftFmtMemo:
    case ftOraClob:
      return new TMemoField(owner);
    case ftWideMemo:
      return new TWideMemoField(owner);
    case ftGraphic:
      return new TGraphicField(owner);
    case ftBlob:
    case ftBytes:
    case ftVarBytes:
    case ftOraBlob:
      return new TBlobField(owner);
    case ftVariant:
      return new TVariantField(owner);
    default:
      return new TStringField(owner);
  }
}

// ---------------------------------------------------------------- TFields

TField* TFields::Fields(int index) const {
  if (index < 0 || index >= Count())
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return list_[static_cast<size_t>(index)];
}

namespace {
// Only a to z are folded. Bytes above 127 compare as they are, so accented letters in names must
// match exactly.
inline unsigned char UpperAscii(char c) {
  auto u = static_cast<unsigned char>(c);
  return u >= 'a' && u <= 'z' ? static_cast<unsigned char>(u - 32) : u;
}

// A name's length (capped) with its first and last letters, case-blind.
uint32_t NameKeyOf(const std::string& n) {
  // front() and back() are undefined on an empty string. The key 0 is no danger to the table,
  // where pos and not key marks a free slot.
  if (n.empty()) return 0;
  const auto size = static_cast<uint32_t>(std::min<size_t>(n.size(), 0xFFFF));
  // "Name" and "NAME" both give 0x00044E45: length 4, then 'N' (0x4E) and 'E' (0x45). The cap
  // keeps the length within the upper 16 bits.
  return size << 16 | static_cast<uint32_t>(UpperAscii(n.front())) << 8 | UpperAscii(n.back());
}

// Where a key's search starts in a table of `slots` (a power of two) slots.
size_t HomeSlot(uint32_t key, size_t slots) {
  // The product wraps at 32 bits, and the shift brings its better mixed upper bits down. The mask
  // works as a remainder only because slots is a power of two.
  return ((key * 2654435761u) >> 12) & (slots - 1);
}
}  // namespace

TField* TFields::FindField(const std::string& name) const {
  if (list_.empty()) return nullptr;
  // An open-addressed table of the names' keys, at least two slots a field: a key's
  // home slot and those after it hold every field of that key, in list order.
  if (index_.empty()) {
    // Five fields need 10 slots and so get 16. At least half the slots stay free, which is what
    // ends the probing loops here and below.
    size_t slots = 8;
    while (slots < 2 * list_.size()) slots *= 2;
    index_.assign(slots, NameKey{0, 0});
    for (size_t i = 0; i < list_.size(); ++i) {
      const uint32_t key = NameKeyOf(list_[i]->FieldName());
      size_t h = HomeSlot(key, slots);
      while (index_[h].pos != 0) h = (h + 1) & (slots - 1);
      // The position is stored plus one, since 0 marks a free slot. Filling in list order makes
      // the first of two fields with the same name the one found.
      index_[h] = {key, static_cast<uint32_t>(i + 1)};
    }
  }
  const uint32_t key = NameKeyOf(name);
  const size_t size = name.size();
  for (size_t h = HomeSlot(key, index_.size()); index_[h].pos != 0; h = (h + 1) & (index_.size() - 1)) {
    // Different names can share a key, "Name" and "Nome" for instance, so a match is only a
    // candidate until the letters are compared.
    if (index_[h].key != key) continue;
    TField* f = list_[index_[h].pos - 1];
    const std::string& n = f->FieldName();
    if (n.size() != size) continue;
    if (n == name) return f;  // names are mostly asked for as written
    size_t i = 1;  // the first and last letters are in the key
    while (i + 1 < size && UpperAscii(n[i]) == UpperAscii(name[i])) ++i;
    // Names of one or two letters get here without a loop step, as the key has already compared
    // all of them.
    if (i + 1 >= size) return f;
  }
  return nullptr;
}

TField* TFields::FieldByName(const std::string& name) const {
  // The dataset does the search when there is one; the lookup and error below serve a list made
  // without it.
  if (dataset_) return dataset_->FieldByName(name);
  TField* f = FindField(name);
  if (!f) throw EDatabaseError("Field '" + name + "' not found");
  return f;
}

// Counts from 1, unlike Fields(), and gives null instead of throwing when out of range.
TField* TFields::FieldByNumber(int fieldNo) const {
  if (fieldNo < 1 || fieldNo > Count()) return nullptr;
  return list_[static_cast<size_t>(fieldNo - 1)];
}

int TFields::IndexOf(const TField* f) const {
  for (size_t i = 0; i < list_.size(); ++i)
    if (list_[i] == f) return static_cast<int>(i);
  return -1;
}

void TFields::Add(TField* f) {
  list_.push_back(f);  // the dataset asked first whether it is there
  // The table stores list positions, so each change to the list drops it, and the next FindField
  // builds it again.
  index_.clear();
}

// A reverse iterator's base() lies one past its element, so std::next(it).base() is the forward
// iterator of the field itself. A field not in the list is ignored.
void TFields::Remove(TField* f) {
  // Listed once (Add is asked only for a field not there); sought from the end, where
  // the fields of an open go first when it closes.
  if (const auto it = std::find(list_.rbegin(), list_.rend(), f); it != list_.rend()) list_.erase(std::next(it).base());
  index_.clear();
}

// The target is the position after the move, since the field is taken out first: Move(0, 2) on A,
// B, C, D gives B, C, A, D. A bad source, such as the -1 of an unlisted field, does nothing, while
// a bad target is clamped to the ends.
void TFields::Move(int from, int to) {
  if (from < 0 || from >= Count()) return;
  to = std::clamp(to, 0, Count() - 1);
  TField* f = list_[static_cast<size_t>(from)];
  list_.erase(list_.begin() + from);
  list_.insert(list_.begin() + to, f);
  index_.clear();
}

// Precision keeps its default of 0; the overload taking a whole TFieldDef is the one that can set
// it.
void TFieldDefs::Add(const std::string& name, TFieldType type, int size, bool required) {
  TFieldDef d;
  d.Name = name;
  d.DataType = type;
  d.Size = size;
  d.Required = required;
  defs_.push_back(d);
}

int TFieldDefs::IndexOf(const std::string& name) const {
  for (size_t i = 0; i < defs_.size(); ++i)
    if (SameText(defs_[i].Name, name)) return static_cast<int>(i);
  return -1;
}
