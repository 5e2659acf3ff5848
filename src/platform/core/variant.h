#pragma once
// The run time's Variant: a tagged value with the original's type codes and conversions.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/core/datetime.h"

enum TVarType : uint16_t {
  varEmpty = 0x0000,
  varNull = 0x0001,
  varSmallint = 0x0002,
  varInteger = 0x0003,
  varSingle = 0x0004,
  varDouble = 0x0005,
  varCurrency = 0x0006,
  varDate = 0x0007,
  varOleStr = 0x0008,
  varBoolean = 0x000B,
  varShortInt = 0x0010,
  varByte = 0x0011,
  varWord = 0x0012,
  varLongWord = 0x0013,
  varInt64 = 0x0014,
  varUInt64 = 0x0015,
  varString = 0x0100,
  varUString = 0x0102,
};

class Variant {
 public:
  Variant() = default;  // Empty
  Variant(int v) : type_(varInteger) { SetInt(v); }
  Variant(int64_t v) : type_(varInt64) { SetInt(v); }
  // The other integer types, so that no call is ambiguous.
  Variant(long long v) : type_(varInt64) { SetInt(static_cast<int64_t>(v)); }
  Variant(unsigned int v) : type_(varLongWord) { SetInt(v); }                       // varLongWord
  Variant(unsigned long v) : type_(varUInt64) { SetInt(static_cast<int64_t>(v)); }  // varUInt64
  Variant(unsigned long long v) : type_(varUInt64) { SetInt(static_cast<int64_t>(v)); }  // varUInt64
  Variant(double v) : type_(varDouble) { SetFloat(v); }
  Variant(bool v) : type_(varBoolean) { SetInt(v ? 1 : 0); }
  Variant(const char* v);
  Variant(std::string v);
  // Any integer or float tag with its value; text tags with Variant(text).
  static Variant OfType(TVarType type, int64_t value);
  static Variant OfType(TVarType type, double value);
  static Variant FromDate(TDateTime dt) {  // every date read from the database is made here
    Variant r;
    r.type_ = varDate;
    r.SetFloat(dt);
    return r;
  }
  static Variant FromCurrency(double value);  // kept to 4 decimals, as the original's fixed-point currency
  static Variant Null() {
    Variant r;
    r.type_ = varNull;
    return r;
  }
  static Variant OfText(const char* p, size_t n);  // a text of n bytes, without a std::string between

  TVarType VarType() const { return type_; }
  bool IsNull() const { return type_ == varNull; }
  bool IsEmpty() const { return type_ == varEmpty; }
  bool IsNullOrEmpty() const { return type_ == varNull || type_ == varEmpty; }
  // The tag checks sit here: every value read or copied asks them.
  bool IsNumeric() const { return IsOrdinal() || IsFloat(); }  // integer, float, currency tags
  bool IsOrdinal() const {                                       // integer tags
    return type_ < 64 && ((uint64_t{1} << type_) & kOrdinalTags) != 0;
  }
  bool IsFloat() const { return type_ == varSingle || type_ == varDouble || type_ == varCurrency; }
  bool IsText() const { return type_ == varOleStr || type_ == varString || type_ == varUString; }

  // Conversions as the run time does them. Null or Empty to a number or date raises
  // EVariantError ("Could not convert variant of type (Null) into type (Double)");
  // text that is no number raises EConvertError.
  std::string AsString() const {  // Null and Empty give ""
    if (IsText()) return std::string(Text());
    return AsStringOther();
  }
  // A text's bytes without a copy (empty for any other type); valid while the value lives.
  std::string_view TextView() const { return Text(); }
  // An empty text (a text longer than the inline ones is never empty): without reading it.
  bool IsEmptyText() const { return IsText() && size_ == 0; }
  int AsInteger() const;
  int64_t AsInt64() const {
    if (type_ == varInteger || type_ == varInt64) return Int();
    return AsInt64Other();
  }
  double AsFloat() const {
    if (type_ == varDouble || type_ == varDate) return Float();
    return AsFloatOther();
  }
  bool AsBoolean() const;
  TDateTime AsDateTime() const {
    if (type_ == varDouble || type_ == varDate) return Float();
    return AsDateTimeOther();
  }

  // Equality as the run time's variant comparison: Null == Null, numbers by value,
  // text by text, number against text by converting the text.
  bool operator==(const Variant& other) const;
  bool operator!=(const Variant& other) const { return !(*this == other); }

 ~Variant() { Release(); }
  Variant(const Variant& o) noexcept : type_(o.type_), size_(o.size_), bytes_(o.bytes_) { Retain(); }
  Variant(Variant&& o) noexcept : type_(o.type_), size_(o.size_), bytes_(o.bytes_) { o.Moved(); }
  Variant& operator=(const Variant& o) noexcept {
    if (this != &o) {
      o.Retain();
      Release();
      type_ = o.type_;
      size_ = o.size_;
      bytes_ = o.bytes_;
    }
    return *this;
  }
  Variant& operator=(Variant&& o) noexcept {
    if (this != &o) {
      Release();
      type_ = o.type_;
      size_ = o.size_;
      bytes_ = o.bytes_;
      o.Moved();
    }
    return *this;
  }

 private:
  // Twelve bytes a value: a dataset keeps one per field of every row it holds. A number
  // sits in the eight payload bytes; a text of up to nine bytes sits in the nine bytes after
  // its length; a longer one is shared, counted, on the heap.
  struct Texto;
  static constexpr uint8_t kNoHeap = 0xFF;
  static constexpr size_t kInline = 9;
  static constexpr uint64_t kOrdinalTags = (uint64_t{1} << varSmallint) | (uint64_t{1} << varInteger) |
                                           (uint64_t{1} << varShortInt) | (uint64_t{1} << varByte) |
                                           (uint64_t{1} << varWord) | (uint64_t{1} << varLongWord) |
                                           (uint64_t{1} << varInt64) | (uint64_t{1} << varUInt64);
  int64_t Int() const {
    int64_t v;
    std::memcpy(&v, bytes_.b, sizeof v);
    return v;
  }
  double Float() const {
    double v;
    std::memcpy(&v, bytes_.b, sizeof v);
    return v;
  }
  void SetInt(int64_t v) { std::memcpy(bytes_.b, &v, sizeof v); }
  void SetFloat(double v) { std::memcpy(bytes_.b, &v, sizeof v); }
  void SetText(const char* p, size_t n);
  std::string_view Text() const {
    if (!IsText()) return {};
    if (size_ == kNoHeap) return HeapText();
    return {reinterpret_cast<const char*>(bytes_.b), size_};
  }
  std::string_view HeapText() const;
  // The conversions' less common types.
  std::string AsStringOther() const;
  int64_t AsInt64Other() const;
  double AsFloatOther() const;
  TDateTime AsDateTimeOther() const;
  bool OnHeap() const { return size_ == kNoHeap && IsText(); }
  Texto* Heap() const {
    Texto* t;
    std::memcpy(&t, bytes_.b, sizeof t);
    return t;
  }
  void Retain() const noexcept {
    if (OnHeap()) RetainHeap();
  }
  void Release() noexcept {
    if (OnHeap()) ReleaseHeap();
  }
  void RetainHeap() const noexcept;
  void ReleaseHeap() noexcept;
  void Forget() noexcept {
    type_ = varEmpty;
    size_ = 0;
  }
  // What a move leaves: the same value, or an empty text where the text was shared.
  void Moved() noexcept {
    if (OnHeap()) size_ = 0;
  }

  TVarType type_ = varEmpty;
  uint8_t size_ = 0;  // a text's inline length, or kNoHeap
  // bytes_[0..8) the payload (a number or the heap text's address), bytes_[0..9) an inline text
  struct Bytes {
    unsigned char b[9];
  } bytes_{};
};
static_assert(sizeof(Variant) == 12);

extern const Variant Null;
extern const Variant Unassigned;

inline bool VarIsNull(const Variant& v) {
  return v.IsNull();
}
inline bool VarIsEmpty(const Variant& v) {
  return v.IsEmpty();
}
inline TVarType VarType(const Variant& v) {
  return v.VarType();
}
std::string VarToStr(const Variant& v);  // Null gives ""
std::string VarToStrDef(const Variant& v, const std::string& def);
std::string VarTypeName(TVarType t);  // "Null", "Double", "String", ...
