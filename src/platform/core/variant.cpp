/*
 * Stores and converts values that carry their type as a tag. Short texts sit inside the variant
 * itself, longer ones in a reference-counted heap block that several variants can share. The
 * OfType() builders fit a number to the range or precision of its tag, and the conversion methods
 * branch on that tag to read the value back. Null and empty values become an empty text but raise
 * EVariantError when a number, date or boolean is asked for, while text that cannot be read raises
 * EConvertError. Equality builds on these conversions when the two types differ.
 */
#include "platform/core/variant.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <new>
#include <limits>

#include "platform/core/sysutils.h"

// ---- representation ----

struct Variant::Texto {
  // Number of variants holding this block; the one that creates it starts the count at 1.
  std::atomic<uint32_t> refs;
  uint32_t size;
  // The characters follow the header in the same allocation. No closing zero is written, so size
  // must go with the pointer.
  char* Data() { return reinterpret_cast<char*>(this + 1); }
};

// Overwrites bytes_ without releasing a block it may already point to, so call it only on a
// variant that holds no heap text, as the constructors and builders here do.
void Variant::SetText(const char* p, size_t n) {
  if (n <= kInline) {
    size_ = static_cast<uint8_t>(n);
    // With no characters p may be null, which memcpy must not be given even for a size of 0.
    if (n > 0) std::memcpy(bytes_.b, p, n);
    return;
  }
  // The block keeps its size in 32 bits, so a longer text would be recorded with the wrong length.
  if (n > std::numeric_limits<uint32_t>::max()) throw EVariantError("Text too long for a variant");
  void* mem = ::operator new(sizeof(Texto) + n);
  auto* t = new (mem) Texto{{1}, static_cast<uint32_t>(n)};
  std::memcpy(t->Data(), p, n);
  size_ = kNoHeap;
  // The pointer itself is stored in the raw bytes; memcpy does this without assuming their
  // alignment or type.
  std::memcpy(bytes_.b, &t, sizeof t);
}

std::string_view Variant::HeapText() const {
  Texto* t = Heap();
  return {t->Data(), t->size};
}

// Relaxed order is enough: the caller already holds a reference, so the block cannot go away
// meanwhile.
void Variant::RetainHeap() const noexcept {
  Heap()->refs.fetch_add(1, std::memory_order_relaxed);
}

void Variant::ReleaseHeap() noexcept {
  Texto* t = Heap();
  // fetch_sub returns the count before the subtraction, so 1 means this was the last holder. The
  // acquire-release order makes what other threads did with the block visible before it is freed.
  if (t->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    // Memory taken with ::operator new is given back in two steps: the destructor by hand, then
    // the matching ::operator delete.
    t->~Texto();
    ::operator delete(t);
  }
  Forget();
}

const Variant Null = Variant::Null();
const Variant Unassigned;

namespace {

// varBoolean is not in the list: it is stored as 0 or 1 but converts to 0 or -1, so it needs its
// own branch wherever integers are handled.
bool IsOrdinalTag(TVarType t) {
  switch (t) {
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
    case varUInt64:
      return true;
    default:
      return false;
  }
}

bool IsTextTag(TVarType t) {
  return t == varOleStr || t == varString || t == varUString;
}

// Keeps an integer within its tag's range, as storing into that type would.
int64_t Narrow(TVarType t, int64_t v) {
  switch (t) {
    case varSmallint:
      return static_cast<int16_t>(v);
    case varInteger:
      return static_cast<int32_t>(v);
    case varShortInt:
      return static_cast<int8_t>(v);
    case varByte:
      return static_cast<uint8_t>(v);
    case varWord:
      return static_cast<uint16_t>(v);
    case varLongWord:
      return static_cast<uint32_t>(v);
    default:
      return v;
  }
}

// Keeps four decimals, halves going away from zero: 1.23456 becomes 12345.6, then 12346, then
// 1.2346.
double Currency(double v) {
  return static_cast<double>(std::llround(v * 10000.0)) / 10000.0;
}

// Being noreturn, it can end a case without a break; control never reaches the label below.
[[noreturn]] void CannotConvert(TVarType from, const char* to) {
  throw EVariantError("Could not convert variant of type (" + VarTypeName(from) + ") into type (" + to + ")");
}

// Accepts True and False in any letter case, then any number, where only zero is false. out is
// left alone when the result is false.
bool TextToBool(const std::string& s, bool& out) {
  const std::string t = Trim(s);
  if (SameText(t, "True")) {
    out = true;
    return true;
  }
  if (SameText(t, "False")) {
    out = false;
    return true;
  }
  double d = 0;
  if (TryStrToFloat(t, d)) {
    out = d != 0;
    return true;
  }
  return false;
}

}  // namespace

Variant::Variant(const char* v) : type_(varUString) {
  // A null pointer gives an empty text, not a Null variant.
  const std::string_view t = v ? v : "";
  SetText(t.data(), t.size());
}
Variant::Variant(std::string v) : type_(varUString) { SetText(v.data(), v.size()); }

// Tags outside these branches, such as varNull, only set the type; the value is dropped.
Variant Variant::OfType(TVarType type, int64_t value) {
  Variant r;
  r.type_ = type;
  if (IsOrdinalTag(type)) {
    r.SetInt(Narrow(type, value));
  } else if (type == varBoolean) {
    r.SetInt(value != 0 ? 1 : 0);
  } else if (type == varSingle) {
    // Going through float drops the digits a single cannot hold: 16777217 is kept as 16777216.
    r.SetFloat(static_cast<float>(value));
  } else if (type == varCurrency) {
    r.SetFloat(Currency(static_cast<double>(value)));
  } else if (type == varDouble || type == varDate) {
    r.SetFloat(static_cast<double>(value));
  } else if (IsTextTag(type)) {
    {
      const std::string t = IntToStr(value);
      r.SetText(t.data(), t.size());
    }
  }
  return r;
}

Variant Variant::OfType(TVarType type, double value) {
  Variant r;
  r.type_ = type;
  if (IsOrdinalTag(type)) {
    // Rounds before narrowing, with halves going to the even neighbour: 2.5 gives 2 and 3.5 gives
    // 4.
    r.SetInt(Narrow(type, Round(value)));
  } else if (type == varBoolean) {
    r.SetInt(value != 0 ? 1 : 0);
  } else if (type == varSingle) {
    r.SetFloat(static_cast<float>(value));
  } else if (type == varCurrency) {
    r.SetFloat(Currency(value));
  } else if (type == varDouble || type == varDate) {
    r.SetFloat(value);
  } else if (IsTextTag(type)) {
    {
      const std::string t = FloatToStr(value);
      r.SetText(t.data(), t.size());
    }
  }
  return r;
}

Variant Variant::FromCurrency(double value) {
  return OfType(varCurrency, value);
}

// The length is given, so zero bytes inside the text are kept, whereas the const char* constructor
// stops at the first one.
Variant Variant::OfText(const char* p, size_t n) {
  Variant r;
  r.type_ = varUString;
  r.SetText(p, n);
  return r;
}


std::string Variant::AsStringOther() const {
  switch (type_) {
    case varEmpty:
    case varNull:
      return "";
    case varBoolean:
      return Int() ? "True" : "False";
    case varUInt64:
      // IntToStr takes a signed value and would show numbers from 2^63 up as negative, hence the
      // separate case.
      return std::to_string(static_cast<uint64_t>(Int()));
    case varSingle:
      return FloatToStrF(Float(), ffGeneral, 7, 0);  // a single carries about 7 digits
    case varDouble:
    case varCurrency:
      return FloatToStr(Float());
    case varDate:
      return DateTimeToStr(Float());
    case varOleStr:
    case varString:
    case varUString:
      return std::string(Text());
    default:
      if (IsOrdinalTag(type_)) return IntToStr(Int());
      return "";
  }
}

int64_t Variant::AsInt64Other() const {
  switch (type_) {
    case varEmpty:
    case varNull:
      CannotConvert(type_, "Int64");
    case varBoolean:
      // True is -1 as a number, although it is stored as 1.
      return Int() ? -1 : 0;
    case varSingle:
    case varDouble:
    case varCurrency:
    case varDate:
      // The limit lies just under 2^63 (about 9.223e18), so the rounded value fits in an int64_t.
      // NaN and infinities are refused too.
      if (!std::isfinite(Float()) || std::fabs(Float()) >= 9.2e18) CannotConvert(type_, "Int64");
      return Round(Float());
    case varOleStr:
    case varString:
    case varUString: {
      int64_t i = 0;
      const std::string t = Trim(std::string(Text()));
      // Whole numbers are tried before decimals because a double would lose digits above 2^53.
      i = StrToInt64Def(t, std::numeric_limits<int64_t>::min());
      if (i != std::numeric_limits<int64_t>::min()) return i;
      double d = 0;
      if (TryStrToFloat(t, d) && std::fabs(d) < 9.2e18) return Round(d);
      bool b = false;
      if (TextToBool(t, b)) return b ? -1 : 0;
      throw EConvertError("Could not convert variant of type (" + VarTypeName(type_) + ") into type (Int64)");
    }
    default:
      return Int();
  }
}

int Variant::AsInteger() const {
  if (type_ == varEmpty || type_ == varNull) CannotConvert(type_, "Integer");
  int64_t v = 0;
  try {
    v = AsInt64();
  } catch (const EConvertError&) {
    throw EConvertError("Could not convert variant of type (" + VarTypeName(type_) + ") into type (Integer)");
  }
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
    throw EVariantError("Arithmetic overflow converting variant of type (" + VarTypeName(type_) +
                        ") into type (Integer)");
  }
  return static_cast<int>(v);
}

double Variant::AsFloatOther() const {
  switch (type_) {
    case varEmpty:
    case varNull:
      CannotConvert(type_, "Double");
    case varBoolean:
      return Int() ? -1.0 : 0.0;
    case varSingle:
    case varDouble:
    case varCurrency:
    case varDate:
      return Float();
    case varUInt64:
      // Without the inner cast the largest UInt64 would come out as -1.0.
      return static_cast<double>(static_cast<uint64_t>(Int()));
    case varOleStr:
    case varString:
    case varUString: {
      double d = 0;
      if (TryStrToFloat(std::string(Text()), d)) return d;
      bool b = false;
      // Numbers have been tried already, so this adds the words True and False, as -1 and 0.
      if (TextToBool(std::string(Text()), b)) return b ? -1.0 : 0.0;
      throw EConvertError("Could not convert variant of type (" + VarTypeName(type_) +
                          ") into type (Double)");
    }
    default:
      return static_cast<double>(Int());
  }
}

bool Variant::AsBoolean() const {
  switch (type_) {
    case varEmpty:
    case varNull:
      CannotConvert(type_, "Boolean");
    case varSingle:
    case varDouble:
    case varCurrency:
    case varDate:
      return Float() != 0;
    case varOleStr:
    case varString:
    case varUString: {
      bool b = false;
      if (TextToBool(std::string(Text()), b)) return b;
      throw EConvertError("Could not convert variant of type (" + VarTypeName(type_) +
                          ") into type (Boolean)");
    }
    default:
      return Int() != 0;
  }
}

// A text is read as a date first and as a plain number only if that fails; numeric variants are
// taken directly as the date value.
TDateTime Variant::AsDateTimeOther() const {
  switch (type_) {
    case varEmpty:
    case varNull:
      CannotConvert(type_, "Date");
    case varOleStr:
    case varString:
    case varUString: {
      TDateTime d = 0;
      if (TryStrToDateTime(std::string(Text()), d)) return d;
      double f = 0;
      if (TryStrToFloat(std::string(Text()), f)) return f;
      throw EConvertError("Could not convert variant of type (" + VarTypeName(type_) + ") into type (Date)");
    }
    default:
      return AsFloat();
  }
}

// The order of the tests matters: Null and empty are settled first, since the conversions further
// down would throw for them.
bool Variant::operator==(const Variant& o) const {
  if (type_ == varNull || o.type_ == varNull) return type_ == o.type_;
  if (type_ == varEmpty && o.type_ == varEmpty) return true;
  // An empty variant equals an empty text and any value that converts to 0, False included.
  if (type_ == varEmpty) return o.IsText() ? o.Text().empty() : o.AsFloat() == 0;
  if (o.type_ == varEmpty) return IsText() ? Text().empty() : AsFloat() == 0;
  // Two texts are compared byte by byte, even when both are numbers: "1" and "01" differ, although
  // each equals the integer 1.
  if (IsText() && o.IsText()) return Text() == o.Text();
  if (type_ == varBoolean && o.type_ == varBoolean) return Int() == o.Int();
  if (IsText() || o.IsText()) {
    const Variant& text = IsText() ? *this : o;
    const Variant& other = IsText() ? o : *this;
    try {
      // The type of the other side decides how the text is read, so "5" equals True because any
      // nonzero number counts as true.
      if (other.type_ == varBoolean) return text.AsBoolean() == other.AsBoolean();
      if (other.type_ == varDate) return text.AsDateTime() == other.Float();
      return text.AsFloat() == other.AsFloat();
    } catch (const Exception&) {
      return false;  // text that is no number never equals a number
    }
  }
  if (IsOrdinal() && o.IsOrdinal()) {
    if (type_ == varUInt64 || o.type_ == varUInt64) {
      // Int64 -1 and the largest UInt64 have the same 64 bits. With a negative Int() they are
      // equal only if both tags agree.
      return Int() == o.Int() && (Int() >= 0 || type_ == o.type_);
    }
    return Int() == o.Int();
  }
  return AsFloat() == o.AsFloat();
}

std::string VarToStr(const Variant& v) {
  return v.AsString();
}

// Lets a caller tell a missing value from an empty text, which VarToStr returns for both.
std::string VarToStrDef(const Variant& v, const std::string& def) {
  return v.IsNullOrEmpty() ? def : v.AsString();
}

// These names go into the conversion error messages; a tag not listed gives "Unknown" instead of
// failing.
std::string VarTypeName(TVarType t) {
  switch (t) {
    case varEmpty:
      return "Empty";
    case varNull:
      return "Null";
    case varSmallint:
      return "Smallint";
    case varInteger:
      return "Integer";
    case varSingle:
      return "Single";
    case varDouble:
      return "Double";
    case varCurrency:
      return "Currency";
    case varDate:
      return "Date";
    case varOleStr:
      return "OleStr";
    case varBoolean:
      return "Boolean";
    case varShortInt:
      return "ShortInt";
    case varByte:
      return "Byte";
    case varWord:
      return "Word";
    case varLongWord:
      return "LongWord";
    case varInt64:
      return "Int64";
    case varUInt64:
      return "UInt64";
    case varString:
      return "String";
    case varUString:
      return "UnicodeString";
  }
  return "Unknown";
}
