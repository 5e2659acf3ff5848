#include "platform/core/variant.h"

#include <cmath>
#include <limits>

#include "platform/core/sysutils.h"

const Variant Null = Variant::Null();
const Variant Unassigned;

namespace {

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

bool IsFloatTag(TVarType t) {
  return t == varSingle || t == varDouble || t == varCurrency;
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

double Currency(double v) {
  return static_cast<double>(std::llround(v * 10000.0)) / 10000.0;
}

[[noreturn]] void CannotConvert(TVarType from, const char* to) {
  throw EVariantError("Could not convert variant of type (" + VarTypeName(from) + ") into type (" + to + ")");
}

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

Variant::Variant(int v) : type_(varInteger), int_(v) {}
Variant::Variant(int64_t v) : type_(varInt64), int_(v) {}
Variant::Variant(long long v) : type_(varInt64), int_(static_cast<int64_t>(v)) {}
Variant::Variant(unsigned int v) : type_(varLongWord), int_(v) {}
Variant::Variant(unsigned long v) : type_(varUInt64), int_(static_cast<int64_t>(v)) {}
Variant::Variant(unsigned long long v) : type_(varUInt64), int_(static_cast<int64_t>(v)) {}
Variant::Variant(double v) : type_(varDouble), float_(v) {}
Variant::Variant(bool v) : type_(varBoolean), int_(v ? 1 : 0) {}
Variant::Variant(const char* v) : type_(varUString), text_(v ? v : "") {}
Variant::Variant(std::string v) : type_(varUString), text_(std::move(v)) {}

Variant Variant::OfType(TVarType type, int64_t value) {
  Variant r;
  r.type_ = type;
  if (IsOrdinalTag(type)) {
    r.int_ = Narrow(type, value);
  } else if (type == varBoolean) {
    r.int_ = value != 0 ? 1 : 0;
  } else if (type == varSingle) {
    r.float_ = static_cast<float>(value);
  } else if (type == varCurrency) {
    r.float_ = Currency(static_cast<double>(value));
  } else if (type == varDouble || type == varDate) {
    r.float_ = static_cast<double>(value);
  } else if (IsTextTag(type)) {
    r.text_ = IntToStr(value);
  }
  return r;
}

Variant Variant::OfType(TVarType type, double value) {
  Variant r;
  r.type_ = type;
  if (IsOrdinalTag(type)) {
    r.int_ = Narrow(type, Round(value));
  } else if (type == varBoolean) {
    r.int_ = value != 0 ? 1 : 0;
  } else if (type == varSingle) {
    r.float_ = static_cast<float>(value);
  } else if (type == varCurrency) {
    r.float_ = Currency(value);
  } else if (type == varDouble || type == varDate) {
    r.float_ = value;
  } else if (IsTextTag(type)) {
    r.text_ = FloatToStr(value);
  }
  return r;
}

Variant Variant::FromDate(TDateTime dt) {
  return OfType(varDate, dt);
}
Variant Variant::FromCurrency(double value) {
  return OfType(varCurrency, value);
}

Variant Variant::Null() {
  Variant r;
  r.type_ = varNull;
  return r;
}

bool Variant::IsNumeric() const {
  return IsOrdinalTag(type_) || IsFloatTag(type_);
}
bool Variant::IsOrdinal() const {
  return IsOrdinalTag(type_);
}
bool Variant::IsFloat() const {
  return IsFloatTag(type_);
}
bool Variant::IsText() const {
  return IsTextTag(type_);
}

std::string Variant::AsString() const {
  switch (type_) {
    case varEmpty:
    case varNull:
      return "";
    case varBoolean:
      return int_ ? "True" : "False";
    case varUInt64:
      return std::to_string(static_cast<uint64_t>(int_));
    case varSingle:
      return FloatToStrF(float_, ffGeneral, 7, 0);  // a single carries about 7 digits
    case varDouble:
    case varCurrency:
      return FloatToStr(float_);
    case varDate:
      return DateTimeToStr(float_);
    case varOleStr:
    case varString:
    case varUString:
      return text_;
    default:
      if (IsOrdinalTag(type_)) return IntToStr(int_);
      return "";
  }
}

int64_t Variant::AsInt64() const {
  switch (type_) {
    case varEmpty:
    case varNull:
      CannotConvert(type_, "Int64");
    case varBoolean:
      return int_ ? -1 : 0;
    case varSingle:
    case varDouble:
    case varCurrency:
    case varDate:
      if (!std::isfinite(float_) || std::fabs(float_) >= 9.2e18) CannotConvert(type_, "Int64");
      return Round(float_);
    case varOleStr:
    case varString:
    case varUString: {
      int64_t i = 0;
      const std::string t = Trim(text_);
      i = StrToInt64Def(t, std::numeric_limits<int64_t>::min());
      if (i != std::numeric_limits<int64_t>::min()) return i;
      double d = 0;
      if (TryStrToFloat(t, d) && std::fabs(d) < 9.2e18) return Round(d);
      bool b = false;
      if (TextToBool(t, b)) return b ? -1 : 0;
      throw EConvertError("Could not convert variant of type (" + VarTypeName(type_) + ") into type (Int64)");
    }
    default:
      return int_;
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

double Variant::AsFloat() const {
  switch (type_) {
    case varEmpty:
    case varNull:
      CannotConvert(type_, "Double");
    case varBoolean:
      return int_ ? -1.0 : 0.0;
    case varSingle:
    case varDouble:
    case varCurrency:
    case varDate:
      return float_;
    case varUInt64:
      return static_cast<double>(static_cast<uint64_t>(int_));
    case varOleStr:
    case varString:
    case varUString: {
      double d = 0;
      if (TryStrToFloat(text_, d)) return d;
      bool b = false;
      if (TextToBool(text_, b)) return b ? -1.0 : 0.0;
      throw EConvertError("Could not convert variant of type (" + VarTypeName(type_) +
                          ") into type (Double)");
    }
    default:
      return static_cast<double>(int_);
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
      return float_ != 0;
    case varOleStr:
    case varString:
    case varUString: {
      bool b = false;
      if (TextToBool(text_, b)) return b;
      throw EConvertError("Could not convert variant of type (" + VarTypeName(type_) +
                          ") into type (Boolean)");
    }
    default:
      return int_ != 0;
  }
}

TDateTime Variant::AsDateTime() const {
  switch (type_) {
    case varEmpty:
    case varNull:
      CannotConvert(type_, "Date");
    case varOleStr:
    case varString:
    case varUString: {
      TDateTime d = 0;
      if (TryStrToDateTime(text_, d)) return d;
      double f = 0;
      if (TryStrToFloat(text_, f)) return f;
      throw EConvertError("Could not convert variant of type (" + VarTypeName(type_) + ") into type (Date)");
    }
    default:
      return AsFloat();
  }
}

bool Variant::operator==(const Variant& o) const {
  if (type_ == varNull || o.type_ == varNull) return type_ == o.type_;
  if (type_ == varEmpty && o.type_ == varEmpty) return true;
  if (type_ == varEmpty) return o.IsText() ? o.text_.empty() : o.AsFloat() == 0;
  if (o.type_ == varEmpty) return IsText() ? text_.empty() : AsFloat() == 0;
  if (IsText() && o.IsText()) return text_ == o.text_;
  if (type_ == varBoolean && o.type_ == varBoolean) return int_ == o.int_;
  if (IsText() || o.IsText()) {
    const Variant& text = IsText() ? *this : o;
    const Variant& other = IsText() ? o : *this;
    try {
      if (other.type_ == varBoolean) return text.AsBoolean() == other.AsBoolean();
      if (other.type_ == varDate) return text.AsDateTime() == other.float_;
      return text.AsFloat() == other.AsFloat();
    } catch (const Exception&) {
      return false;  // text that is no number never equals a number
    }
  }
  if (IsOrdinal() && o.IsOrdinal()) {
    if (type_ == varUInt64 || o.type_ == varUInt64) {
      return int_ == o.int_ && (int_ >= 0 || type_ == o.type_);
    }
    return int_ == o.int_;
  }
  return AsFloat() == o.AsFloat();
}

std::string VarToStr(const Variant& v) {
  return v.AsString();
}

std::string VarToStrDef(const Variant& v, const std::string& def) {
  return v.IsNullOrEmpty() ? def : v.AsString();
}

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
