#pragma once
// The run time's Variant: a tagged value with the original's type codes and conversions.
#include <cstdint>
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
  Variant(int v);
  Variant(int64_t v);
  // The other integer types, so that no call is ambiguous.
  Variant(long long v);
  Variant(unsigned int v);        // varLongWord
  Variant(unsigned long v);       // varUInt64
  Variant(unsigned long long v);  // varUInt64
  Variant(double v);
  Variant(bool v);
  Variant(const char* v);
  Variant(std::string v);
  // Any integer or float tag with its value; text tags with Variant(text).
  static Variant OfType(TVarType type, int64_t value);
  static Variant OfType(TVarType type, double value);
  static Variant FromDate(TDateTime dt);
  static Variant FromCurrency(double value);  // kept to 4 decimals, as the original's fixed-point currency
  static Variant Null();
  static Variant OfText(const char* p, size_t n);  // a text of n bytes, without a std::string between

  TVarType VarType() const { return type_; }
  bool IsNull() const { return type_ == varNull; }
  bool IsEmpty() const { return type_ == varEmpty; }
  bool IsNullOrEmpty() const { return type_ == varNull || type_ == varEmpty; }
  bool IsNumeric() const;  // integer, float, currency tags
  bool IsOrdinal() const;  // integer tags
  bool IsFloat() const;    // single, double, currency
  bool IsText() const;     // varOleStr, varString, varUString

  // Conversions as the run time does them. Null or Empty to a number or date raises
  // EVariantError ("Could not convert variant of type (Null) into type (Double)");
  // text that is no number raises EConvertError.
  std::string AsString() const;  // Null and Empty give ""
  // A text's bytes without a copy (empty for any other type); valid while the value lives.
  std::string_view TextView() const { return Text(); }
  int AsInteger() const;
  int64_t AsInt64() const;
  double AsFloat() const;
  bool AsBoolean() const;
  TDateTime AsDateTime() const;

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
  int64_t Int() const;
  double Float() const;
  void SetInt(int64_t v);
  void SetFloat(double v);
  void SetText(const char* p, size_t n);
  std::string_view Text() const;
  bool OnHeap() const { return size_ == kNoHeap && IsText(); }
  Texto* Heap() const;
  void Retain() const noexcept;
  void Release() noexcept;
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
