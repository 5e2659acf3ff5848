// Oracle's types: reading a declared type and writing it back, and the rules of implicit
// conversion and of the result types of operators.
#include "platform/sql/typing.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/core/sysutils.h"

namespace sql {

ColumnInfo Typed(DataType t) {
  // All but the type keeps its default: size and precision 0, scale -1 for not given, nullable.
  ColumnInfo c;
  c.Type = t;
  return c;
}

// Splits the text at the first parenthesis: "NUMBER(12,2)" gives the base NUMBER and the numbers
// 12 and 2. What follows the closing parenthesis is ignored, and a base that fits no branch leaves
// the type Unknown.
ColumnInfo ParseOracleType(const std::string& typeText) {
  ColumnInfo c;
  std::string t = UpperCase(typeText);
  std::string base = t.substr(0, t.find('('));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  std::vector<int> nums;
  size_t p = t.find('(');
  if (p != std::string::npos) {
    std::string in = t.substr(p + 1, t.find(')') - p - 1);
    size_t i = 0;
    while (i < in.size()) {
      size_t j = in.find(',', i);
      std::string part = in.substr(i, j == std::string::npos ? std::string::npos : j - i);
      try {
        // A star stands for the full precision, so NUMBER(*,2) becomes precision 38, scale 2. stoi
        // stops at the first non-digit, so "60 CHAR" counts as 60; a part without a number is
        // dropped.
        nums.push_back(part == "*" ? 38 : std::stoi(part));
      } catch (...) {
      }
      if (j == std::string::npos) break;
      i = j + 1;
    }
  }
  if (base == "NUMBER" || base == "NUMERIC" || base == "DECIMAL" || base == "FLOAT" || base == "REAL" ||
      base == "DOUBLE" || base == "BINARY_DOUBLE" || base == "BINARY_FLOAT" || base == "PLS_INTEGER" ||
      base == "BINARY_INTEGER" || base == "NATURAL" || base == "POSITIVE") {
    c.Type = DataType::Number;
    if (!nums.empty()) c.Precision = nums[0];
    // NUMBER(10) means whole numbers and gets scale 0, while a bare NUMBER keeps -1. FLOAT's
    // argument does not limit the decimals, so its scale stays unset too.
    if (nums.size() > 1)
      c.Scale = nums[1];
    else if (!nums.empty() && base != "FLOAT")
      c.Scale = 0;
  } else if (base == "INTEGER" || base == "INT" || base == "SMALLINT") {
    c.Type = DataType::Number;
    c.Precision = 38;
    c.Scale = 0;
  } else if (base == "VARCHAR2" || base == "VARCHAR" || base == "NVARCHAR2" || base == "STRING") {
    c.Type = DataType::Varchar;
    c.Size = nums.empty() ? 4000 : nums[0];
  } else if (base == "CHAR" || base == "NCHAR") {
    c.Type = DataType::Char;
    c.Size = nums.empty() ? 1 : nums[0];
  } else if (base == "DATE" || base.rfind("TIMESTAMP", 0) == 0) {
    // The prefix test also takes in forms such as TIMESTAMP WITH TIME ZONE.
    c.Type = DataType::Date;
  } else if (base == "CLOB" || base == "NCLOB" || base == "LONG") {
    c.Type = DataType::Clob;
  } else if (base == "BLOB" || base == "RAW" || base == "LONG RAW") {
    c.Type = DataType::Blob;
  } else if (base == "BOOLEAN") {
    c.Type = DataType::Boolean;
  }
  return c;
}

// Throws on the first limit broken and returns silently for types it has no limits for. Arguments
// are optional: a bare type passes.
void CheckDeclaredType(const std::string& base, const std::vector<std::string>& args) {
  std::string b = UpperCase(base);
  // a size too long for an int is still a size, and too large
  auto num = [&](size_t i) {
    const std::string& a = args[i];
    if (a == "*") return 38LL;
    long long v = 0;
    size_t k = a[0] == '-' ? 1 : 0;
    // Capping v at every digit keeps the next v * 10 within a long long, however many digits are
    // written; the capped value still exceeds all the limits below.
    for (; k < a.size() && std::isdigit(static_cast<unsigned char>(a[k])); ++k)
      v = std::min(v * 10 + (a[k] - '0'), 1000000000000LL);
    return a[0] == '-' ? -v : v;
  };
  // Must come before any call of num, which reads a[0] and so needs a non-empty argument. One
  // argument that does not end in a digit, "*" aside, skips the whole check.
  for (auto& a : args)
    if (a.empty() || (a != "*" && !std::isdigit(static_cast<unsigned char>(a.back()))))
      return;  // not a number: the type's own check refuses it, or ignores it as before
  if (b == "NUMBER" || b == "NUMERIC" || b == "DECIMAL") {
    if (!args.empty() && (num(0) < 1 || num(0) > 38))
      throw OracleError(1727, "numeric precision specifier is out of range (1 to 38)");
    if (args.size() > 1 && (num(1) < -84 || num(1) > 127))
      throw OracleError(1728, "numeric scale specifier is out of range (-84 to 127)");
  } else if (b == "FLOAT") {
    if (!args.empty() && (num(0) < 1 || num(0) > 126))
      throw OracleError(1724, "floating point precision is out of range (1 to 126)");
  } else if (b == "VARCHAR2" || b == "VARCHAR" || b == "NVARCHAR2" || b == "CHAR" || b == "NCHAR" ||
             b == "RAW") {
    // VARCHAR2(4000) passes and VARCHAR2(4001) raises ORA-00910, as does CHAR(2001); a size of 0
    // raises ORA-01723.
    const long long most = b == "CHAR" || b == "NCHAR" || b == "RAW" ? 2000 : 4000;
    if (!args.empty() && num(0) < 1) throw OracleError(1723, "zero-length columns are not allowed");
    if (!args.empty() && num(0) > most) throw OracleError(910, "specified length too long for its datatype");
  }
}

std::string OracleTypeName(const ColumnInfo& c) {
  switch (c.Type) {
    case DataType::Number:
      // A scale of 0 is not written: NUMBER(10,0) comes out as NUMBER(10), which ParseOracleType
      // reads back as scale 0.
      if (c.Precision > 0 && c.Scale > 0)
        return "NUMBER(" + std::to_string(c.Precision) + "," + std::to_string(c.Scale) + ")";
      if (c.Precision > 0) return "NUMBER(" + std::to_string(c.Precision) + ")";
      return "NUMBER";
    case DataType::Varchar:
      return "VARCHAR2(" + std::to_string(c.Size ? c.Size : 4000) + ")";
    case DataType::Char:
      return "CHAR(" + std::to_string(c.Size ? c.Size : 1) + ")";
    case DataType::Date:
      return "DATE";
    case DataType::Clob:
      return "CLOB";
    case DataType::Blob:
      return "BLOB";
    case DataType::Boolean:
      return "BOOLEAN";
    default:
      return "";
  }
}

// The expression's kind counts as well as the type, so a string literal is text even when t is
// Unknown. e must not be null.
bool IsText(const ast::ExprP& e, const ColumnInfo& t) {
  return e->kind == ast::Expr::String || t.Type == DataType::Varchar || t.Type == DataType::Char;
}

bool IsNumber(const ast::ExprP& e, const ColumnInfo& t) {
  return e->kind == ast::Expr::Number || t.Type == DataType::Number;
}

Conversion ImplicitConversion(const ast::ExprP& e, const ColumnInfo& have, const ColumnInfo& want) {
  using ast::Expr;
  // Loose values are those that may hold a date as text: binds, string literals, text columns, and
  // columns whose type is not known.
  bool loose = e->kind == Expr::Bind || e->kind == Expr::String ||
               (e->kind == Expr::Column && have.Type == DataType::Unknown) ||
               have.Type == DataType::Varchar || have.Type == DataType::Char;
  // A value that is already a date is left alone, even when it comes from a bind.
  if (want.Type == DataType::Date && loose && have.Type != DataType::Date) return Conversion::ToDate;
  // text against a number: the text is converted
  if (want.Type == DataType::Number && (e->kind == Expr::Bind || IsText(e, have)))
    return Conversion::ToNumber;
  return Conversion::None;
}

// A date plus or minus days, or days plus a date, is a date; all else is a number.
DataType ArithmeticType(const std::string& op, const ColumnInfo& a, const ColumnInfo& b) {
  const bool aDate = a.Type == DataType::Date, bDate = b.Type == DataType::Date;
  // SYSDATE + 1 and 1 + SYSDATE are dates. Two dates make aDate equal to bDate, so their
  // difference is a number; 1 - SYSDATE fails the last test and counts as a number as well.
  const bool date = (op == "+" || op == "-") && aDate != bDate && (aDate || op == "+");
  return date ? DataType::Date : DataType::Number;
}

}  // namespace sql
