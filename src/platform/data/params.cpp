/*
 * Turns SQL text into a list of named, typed values ready to bind. ParseParamNames scans the text
 * and ParseSQL can fill a TParams from the names it finds; setters then store a Variant together
 * with a field type, and BindValue converts the one to suit the other when a statement is bound. A
 * TParams owns its TParam objects, and each of them points back to the list. Adding, removing or
 * renaming a parameter gives the list a new layout number, which lets binders keep positions they
 * looked up by name.
 */
#include "platform/data/params.h"

#include <array>
#include <atomic>
#include <cctype>

namespace {

// Bytes from 0x80 up count as name characters, so accented letters in a multi-byte encoding do not
// cut a name short. The cast matters because isalnum must not be given a negative char.
bool IsNameChar(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return std::isalnum(u) || c == '_' || c == '$' || c == '#' || u >= 0x80;
}

// Moves i past a literal, quoted name or comment starting at i; false when none starts there.
bool SkipNonCode(const std::string& s, size_t& i) {
  if (s[i] == '\'' || s[i] == '"') {
    char q = s[i++];
    while (i < s.size()) {
      if (s[i] == q) {
        // A doubled quote stands for one quote inside the text: in 'a''b' the scan passes both
        // middle quotes and ends after the last one. Without a closing quote it runs to the end of
        // the text.
        if (i + 1 < s.size() && s[i + 1] == q) {
          i += 2;
          continue;
        }
        ++i;
        break;
      }
      ++i;
    }
    return true;
  }
  if (s[i] == '-' && i + 1 < s.size() && s[i + 1] == '-') {
    while (i < s.size() && s[i] != '\n') ++i;
    return true;
  }
  if (s[i] == '/' && i + 1 < s.size() && s[i + 1] == '*') {
    size_t end = s.find("*/", i + 2);
    i = end == std::string::npos ? s.size() : end + 2;
    return true;
  }
  return false;
}

// Whether a literal, quoted name, comment or parameter may start with the character.
constexpr auto kStartsCode = [] {
  // Must list each character that SkipNonCode or the loop in ParseParamNames reacts to. A new kind
  // of literal or comment needs its first character here too, or the scan passes over it.
  std::array<bool, 256> starts{};
  for (unsigned char c : {'\'', '"', '-', '/', ':'}) starts[c] = true;
  return starts;
}();

}  // namespace

// Walks the text once, stepping over literals and comments before it looks at a colon. "x = :a and
// y = ':b' and z = :A" gives the single name a.
std::vector<std::string> ParseParamNames(const std::string& sql) {
  std::vector<std::string> names;
  size_t i = 0;
  while (i < sql.size()) {
    // Most characters start nothing: passed over without asking what they might start.
    if (!kStartsCode[static_cast<unsigned char>(sql[i])]) {
      ++i;
      continue;
    }
    if (SkipNonCode(sql, i)) continue;
    if (sql[i] != ':') {
      ++i;
      continue;
    }
    if (i + 1 >= sql.size()) break;
    char n = sql[i + 1];
    // Both characters are consumed, so the second colon of '::' cannot start a name of its own.
    if (n == '=' || n == ':') {
      i += 2;
      continue;
    }
    std::string name;
    // A quoted name is returned without its quotes and may hold blanks. If the closing quote is
    // missing, the scan stops and returns the names found so far.
    if (n == '"') {
      size_t end = sql.find('"', i + 2);
      if (end == std::string::npos) break;
      name = sql.substr(i + 2, end - i - 2);
      i = end + 1;
    } else if (IsNameChar(n)) {
      size_t st = i + 1;
      i = st;
      while (i < sql.size() && IsNameChar(sql[i])) ++i;
      name = sql.substr(st, i - st);
    } else {
      ++i;
      continue;
    }
    // Names are compared without regard to case and the first spelling is kept.
    bool seen = false;
    for (const std::string& x : names)
      if (SameText(x, name)) seen = true;
    if (!seen && !name.empty()) names.push_back(name);
  }
  return names;
}

// Empty text gives true as well. A lone semicolon counts as content and gives false.
bool IsCommentOnly(const std::string& sql) {
  size_t i = 0;
  while (i < sql.size()) {
    unsigned char c = static_cast<unsigned char>(sql[i]);
    if (std::isspace(c)) {
      ++i;
      continue;
    }
    // The comment openers are tested here first because SkipNonCode would also step over a
    // literal, and a literal is content.
    if ((sql[i] == '-' && i + 1 < sql.size() && sql[i + 1] == '-') ||
        (sql[i] == '/' && i + 1 < sql.size() && sql[i + 1] == '*')) {
      SkipNonCode(sql, i);
      continue;
    }
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- TParam

static TFieldType TypeOfVariant(const Variant& v) {
  switch (v.VarType()) {
    case varSmallint:
    case varShortInt:
    case varByte:
      return ftSmallint;
    case varInteger:
    case varWord:
    case varLongWord:
      return ftInteger;
    case varInt64:
    case varUInt64:
      return ftLargeint;
    case varSingle:
    case varDouble:
      return ftFloat;
    case varCurrency:
      return ftCurrency;
    case varDate:
      return ftDateTime;
    case varBoolean:
      return ftBoolean;
    case varOleStr:
    case varString:
    case varUString:
      return ftString;
    default:
      return ftUnknown;
  }
}

// An Empty variant unbinds the parameter, while Null counts as a value given. The type is taken
// from the value just while it is unknown: after SetValue(5) the parameter stays ftInteger, and a
// later text "7" is converted to the number 7 when bound.
void TParam::SetValue(const Variant& v) {
  value_ = v.IsEmpty() ? Variant::Null() : v;
  bound_ = !v.IsEmpty();
  if (data_type_ == ftUnknown) data_type_ = TypeOfVariant(v);
}

// Marks the parameter bound, so a cleared one counts as given Null, unlike one set to Empty.
void TParam::Clear() {
  value_ = Variant::Null();
  bound_ = true;
}

void TParam::SetAsString(const std::string& s) {
  data_type_ = ftString;
  value_ = Variant(s);
  bound_ = true;
}
// Null and Empty read as 0 here and in the other numeric and date getters, so a caller that must
// tell them from a real zero has to ask IsNull.
int TParam::AsInteger() const {
  return value_.IsNullOrEmpty() ? 0 : value_.AsInteger();
}
void TParam::SetAsInteger(int v) {
  data_type_ = ftInteger;
  value_ = Variant(v);
  bound_ = true;
}
void TParam::SetAsSmallInt(int v) {
  data_type_ = ftSmallint;
  value_ = Variant(v);
  bound_ = true;
}
int64_t TParam::AsLargeInt() const {
  return value_.IsNullOrEmpty() ? 0 : value_.AsInt64();
}
void TParam::SetAsLargeInt(int64_t v) {
  data_type_ = ftLargeint;
  value_ = Variant(v);
  bound_ = true;
}
double TParam::AsFloat() const {
  return value_.IsNullOrEmpty() ? 0 : value_.AsFloat();
}
void TParam::SetAsFloat(double v) {
  data_type_ = ftFloat;
  value_ = Variant(v);
  bound_ = true;
}
void TParam::SetAsCurrency(double v) {
  data_type_ = ftCurrency;
  value_ = Variant::FromCurrency(v);
  bound_ = true;
}
// Holds the same kind of Variant as SetAsCurrency; data_type_ alone tells the two apart.
void TParam::SetAsBCD(double v) {
  data_type_ = ftBCD;
  value_ = Variant::FromCurrency(v);
  bound_ = true;
}
TDateTime TParam::AsDateTime() const {
  return value_.IsNullOrEmpty() ? 0 : value_.AsDateTime();
}
void TParam::SetAsDateTime(TDateTime v) {
  data_type_ = ftDateTime;
  value_ = Variant::FromDate(v);
  bound_ = true;
}
void TParam::SetAsDate(TDateTime v) {
  data_type_ = ftDate;
  value_ = Variant::FromDate(v);
  bound_ = true;
}
void TParam::SetAsTime(TDateTime v) {
  data_type_ = ftTime;
  value_ = Variant::FromDate(v);
  bound_ = true;
}
bool TParam::AsBoolean() const {
  return !value_.IsNullOrEmpty() && value_.AsBoolean();
}
void TParam::SetAsBoolean(bool v) {
  data_type_ = ftBoolean;
  value_ = Variant(v);
  bound_ = true;
}
void TParam::SetAsBlob(const std::string& bytes) {
  data_type_ = ftBlob;
  value_ = Variant(bytes);
  bound_ = true;
}
void TParam::SetAsMemo(const std::string& s) {
  data_type_ = ftMemo;
  value_ = Variant(s);
  bound_ = true;
}

// The list has to learn of a rename: binders remember positions by name and look again when the
// layout number changes.
void TParam::SetName(const std::string& n) {
  name_ = n;
  if (list_) list_->Relaid();
}

// Leaves the name and the owning list alone, so the layout number and any remembered positions
// stay valid.
void TParam::Assign(const TParam& other) {
  data_type_ = other.data_type_;
  param_type_ = other.param_type_;
  value_ = other.value_;
  bound_ = other.bound_;
  size_ = other.size_;
}

// Folds field types into the plainer ones that BindValue can often hand over directly; other types
// pass unchanged.
static TFieldType ParamTypeOfField(TFieldType t) {
  switch (t) {
    case ftAutoInc:
      return ftInteger;
    case ftFixedChar:
    case ftWideString:
      return ftString;
    case ftTimeStamp:
      return ftDateTime;
    default:
      return t;
  }
}

void TParam::AssignField(const TField* f) {
  AssignFieldValue(f, f->Value());
}

// Unlike SetValue, this replaces the type each time and leaves the parameter bound even when the
// value is Null. The value is passed apart from the field, so it need not be the field's current
// one.
void TParam::AssignFieldValue(const TField* f, const Variant& v) {
  data_type_ = ParamTypeOfField(f->DataType());
  if (v.IsEmpty())
    value_ = Variant::Null();
  else
    value_ = v;  // no temporary copy: every row an update statement applies comes here
  bound_ = true;
}

Variant TParam::BindValue() const {
  // Every parameter of every row an update statement applies comes here, mostly with a
  // value of the type it is handed over as: that one goes as it is.
  const TVarType t = value_.VarType();
  switch (data_type_) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftMemo:
    case ftWideMemo:
      // Empty text is kept off this short way because it has to go out as Null, which
      // ConvertedBindValue sees to.
      if (t == varUString && !value_.TextView().empty()) return value_;
      break;
    case ftInteger:
    case ftLargeint:
      if (t == varInt64) return value_;
      // Widened so that both integer sizes reach the statement as 64-bit values.
      if (t == varInteger) return Variant(value_.AsInt64());
      break;
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
      if (t == varDouble) return value_;
      break;
    case ftDate:
    case ftDateTime:
      if (t == varDate) return value_;
      break;
    default:
      break;
  }
  return ConvertedBindValue();
}

// Converts by data_type_, not by what the Variant holds. Under a numeric or date type, text is
// trimmed first: " 42 " under ftInteger binds 42, and blanks alone bind Null.
Variant TParam::ConvertedBindValue() const {
  if (value_.IsNullOrEmpty()) return Variant::Null();
  switch (data_type_) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftMemo:
    case ftWideMemo:
    case ftFmtMemo:
    case ftOraClob:
    case ftBlob:
    case ftGraphic:
    case ftOraBlob:
    case ftBytes:
    case ftVarBytes: {
      // Text and bytes are not trimmed, so a value of blanks stays as it is; just a zero-length
      // one becomes Null.
      if (value_.VarType() == varUString) return value_.TextView().empty() ? Variant::Null() : value_;
      std::string s = value_.AsString();
      if (s.empty()) return Variant::Null();
      return Variant(s);
    }
    case ftSmallint:
    case ftShortint:
    case ftByte:
    case ftWord:
    case ftInteger:
    case ftAutoInc:
    case ftLongWord:
    case ftLargeint:
      if (value_.IsText() && Trim(value_.AsString()).empty()) return Variant::Null();
      return Variant(value_.IsText() ? StrToInt64(Trim(value_.AsString())) : value_.AsInt64());
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
    case ftSingle:
    case ftExtended:
      if (value_.IsText()) {
        std::string s = Trim(value_.AsString());
        if (s.empty()) return Variant::Null();
        return Variant(StrToFloat(s));
      }
      return Variant(value_.AsFloat());
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
      if (value_.IsText()) {
        std::string s = Trim(value_.AsString());
        if (s.empty()) return Variant::Null();
        return Variant::FromDate(StrToDateTime(s));
      }
      // A number is read as a day count with the time as its fraction, so 1.5 is noon of day 1.
      return Variant::FromDate(value_.AsFloat());
    case ftBoolean:
      return Variant(value_.AsBoolean());
    default:
      if (value_.IsText() && value_.AsString().empty()) return Variant::Null();
      return value_;
  }
}

// ---------------------------------------------------------------- TParams

// Apart from Items, which every bind of every row asks: its message is built only on a fault.
[[gnu::noinline]] void TParams::IndexOutOfBounds(int index) {
  throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

// Numbers start at 1 and are shared by all lists, so 0 can mean "no layout seen yet". The counter
// is atomic because lists may be created on several threads.
uint64_t TParams::NewLayout() {
  static std::atomic<uint64_t> last{0};
  return ++last;
}

// The one way into items_: it takes ownership, sets the back pointer and renews the layout.
// Duplicate names are not refused; FindParam returns the first.
TParam* TParams::Adopt(std::unique_ptr<TParam> p) {
  p->list_ = this;
  items_.push_back(std::move(p));
  Relaid();
  return items_.back().get();
}

TParam* TParams::FindParam(const std::string& name) const {
  for (const auto& p : items_)
    if (SameText(p->Name(), name)) return p.get();
  return nullptr;
}

TParam* TParams::ParamByName(const std::string& name) const {
  TParam* p = FindParam(name);
  if (!p) throw EDatabaseError("Parameter '" + name + "' not found");
  return p;
}

TParam* TParams::CreateParam(TFieldType type, const std::string& name, TParamType paramType) {
  return Adopt(std::make_unique<TParam>(name, type, paramType));
}

TParam* TParams::Add(const std::string& name) {
  return CreateParam(ftUnknown, name, ptUnknown);
}

void TParams::AddParam(std::unique_ptr<TParam> p) {
  Adopt(std::move(p));
}

// Matches by address and destroys the parameter, so p must not be used afterwards. A pointer that
// is not in the list changes nothing.
void TParams::RemoveParam(TParam* p) {
  for (auto it = items_.begin(); it != items_.end(); ++it)
    if (it->get() == p) {
      items_.erase(it);
      Relaid();
      return;
    }
}

void TParams::Clear() {
  items_.clear();
  Relaid();
}

bool TParams::IsEqual(const TParams& other) const {
  if (Count() != other.Count()) return false;
  for (int i = 0; i < Count(); ++i)
    if (!SameText(items_[static_cast<size_t>(i)]->Name(), other.items_[static_cast<size_t>(i)]->Name()))
      return false;
  return true;
}

// Matches by name, whatever the positions; parameters without a namesake in other keep what they
// had.
void TParams::AssignValues(const TParams& other) {
  for (auto& p : items_) {
    TParam* q = other.FindParam(p->Name());
    if (q) p->Assign(*q);
  }
}

// Rebuilds the list from new objects, so TParam pointers taken earlier become invalid. The other
// list must be a different one, as this one is emptied before other is read.
void TParams::Assign(const TParams& other) {
  items_.clear();
  Relaid();
  for (const auto& p : other.items_) {
    auto q = std::make_unique<TParam>(p->Name());
    q->Assign(*p);
    Adopt(std::move(q));
  }
}

// With doCreate, the old parameters and their values are dropped. Without it, the list is left
// untouched.
std::vector<std::string> TParams::ParseSQL(const std::string& sql, bool doCreate) {
  std::vector<std::string> names = ParseParamNames(sql);
  if (doCreate) {
    Clear();
    for (const std::string& n : names) Add(n);
  }
  return names;
}
