#pragma once
// Parameters of a statement: named (:empresa) and numbered (:1), in order of first
// appearance; a name repeated in one statement is one parameter.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/classes.h"
#include "platform/core/variant.h"
#include "platform/data/fields.h"

enum TParamType { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };
// Whether a parameter of this type takes a value back from the statement.
inline bool TakesValueBack(TParamType t) { return t == ptOutput || t == ptInputOutput || t == ptResult; }

class TParams;

class TParam : public TObject {
  KORVA_CLASS(TParam)
 public:
  TParam() = default;
  TParam(const std::string& name, TFieldType type = ftUnknown, TParamType paramType = ptUnknown)
      : name_(name), data_type_(type), param_type_(paramType) {}

  const std::string& Name() const { return name_; }
  void SetName(const std::string& n);
  TFieldType DataType() const { return data_type_; }
  void SetDataType(TFieldType t) { data_type_ = t; }
  TParamType ParamType() const { return param_type_; }
  void SetParamType(TParamType t) { param_type_ = t; }
  // True once code gave the parameter a value (a master's field then no longer fills it).
  bool Bound() const { return bound_; }
  void SetBound(bool b) { bound_ = b; }
  int Size() const { return size_; }
  void SetSize(int s) { size_ = s; }

  // Setting a value by a typed setter also sets DataType; SetValue types it by the value.
  Variant Value() const { return value_; }
  void SetValue(const Variant& v);
  bool IsNull() const { return value_.IsNullOrEmpty(); }
  void Clear();  // Null, keeps the type

  std::string AsString() const { return value_.AsString(); }
  void SetAsString(const std::string& s);
  int AsInteger() const;
  void SetAsInteger(int v);
  int AsSmallInt() const { return AsInteger(); }
  void SetAsSmallInt(int v);
  int64_t AsLargeInt() const;
  void SetAsLargeInt(int64_t v);
  double AsFloat() const;
  void SetAsFloat(double v);
  double AsCurrency() const { return AsFloat(); }
  void SetAsCurrency(double v);
  double AsBCD() const { return AsFloat(); }
  void SetAsBCD(double v);
  TDateTime AsDateTime() const;
  void SetAsDateTime(TDateTime v);
  TDateTime AsDate() const { return AsDateTime(); }
  void SetAsDate(TDateTime v);
  TDateTime AsTime() const { return AsDateTime(); }
  void SetAsTime(TDateTime v);
  bool AsBoolean() const;
  void SetAsBoolean(bool v);
  std::string AsBlob() const { return value_.AsString(); }  // bytes
  void SetAsBlob(const std::string& bytes);
  std::string AsMemo() const { return value_.AsString(); }
  void SetAsMemo(const std::string& s);

  void Assign(const TParam& other);
  // Value and type of a field (used for master-detail and update statements).
  void AssignField(const TField* f);
  void AssignFieldValue(const TField* f, const Variant& v);

  // The value as handed to the server: typed by DataType; Null/Empty and the empty
  // text go as Null.
  Variant BindValue() const;

 private:
  Variant ConvertedBindValue() const;  // BindValue of a value that is not handed over as it is
  std::string name_;
  TFieldType data_type_ = ftUnknown;
  TParamType param_type_ = ptUnknown;
  Variant value_ = Variant::Null();
  bool bound_ = false;
  int size_ = 0;
  friend class TParams;
  TParams* list_ = nullptr;  // the list holding it, told when the name changes
};

class TParams : public TObject {
  KORVA_CLASS(TParams)
 public:
  TParams() = default;
  int Count() const { return static_cast<int>(items_.size()); }
  TParam* operator[](int index) const { return Items(index); }
  TParam* Items(int index) const {  // EListError when out of range
    if (index < 0 || index >= Count()) IndexOutOfBounds(index);
    return items_[static_cast<size_t>(index)].get();
  }
  TParam* FindParam(const std::string& name) const;  // case-insensitive
  // Whether a parameter takes a value back from the statement (output, input/output, result).
  bool HasOutput() const {
    for (const auto& p : items_)
      if (TakesValueBack(p->ParamType())) return true;
    return false;
  }
  // EDatabaseError "Parameter 'X' not found"
  TParam* ParamByName(const std::string& name) const;
  TParam* CreateParam(TFieldType type, const std::string& name, TParamType paramType);
  TParam* Add(const std::string& name);
  void AddParam(std::unique_ptr<TParam> p);
  void RemoveParam(TParam* p);
  void Clear();
  bool IsEqual(const TParams& other) const;  // same names in the same order
  // Copies values (and types) of same-named parameters from other.
  void AssignValues(const TParams& other);
  void Assign(const TParams& other);
  // Parameters of a statement: when doCreate, the list is replaced by the statement's
  // parameters in order of first appearance. Returns the names found.
  std::vector<std::string> ParseSQL(const std::string& sql, bool doCreate);
  Variant ParamValues(const std::string& name) const { return ParamByName(name)->Value(); }
  void SetParamValues(const std::string& name, const Variant& v) { ParamByName(name)->SetValue(v); }

  // Changes whenever a parameter is added, removed or renamed, and no two lists ever share
  // a value: what was found in the list by name holds while the list and this stay the same.
  uint64_t Layout() const { return layout_; }

 private:
  friend class TParam;
  [[noreturn]] static void IndexOutOfBounds(int index);
  static uint64_t NewLayout();
  void Relaid() { layout_ = NewLayout(); }
  TParam* Adopt(std::unique_ptr<TParam> p);
  std::vector<std::unique_ptr<TParam>> items_;
  uint64_t layout_ = NewLayout();
};

// Bind names of an Oracle statement, in order of first appearance, without the colon.
// Skips string literals, quoted identifiers, comments, ':=' and '::'.
std::vector<std::string> ParseParamNames(const std::string& sql);
// True when the text holds only blanks and comments (such a statement does nothing).
bool IsCommentOnly(const std::string& sql);
