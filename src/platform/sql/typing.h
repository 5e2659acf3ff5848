#pragma once
// Oracle's declared types and the operand families its implicit conversions go by.
#include <string>
#include <vector>

#include "platform/sql/ast.h"
#include "platform/sql/session.h"

namespace sql {

ColumnInfo Typed(DataType t);
// "NUMBER(12,2)", "VARCHAR2(60)", ... as a column's type; Unknown when no Oracle type.
ColumnInfo ParseOracleType(const std::string& typeText);
// The server's limits of a declared SQL type, its name and its arguments as written
// ("-2" for a negative scale): NUMBER precision 1..38 (ORA-01727) and scale -84..127
// (ORA-01728), FLOAT 1..126 (ORA-01724), VARCHAR2 1..4000 and CHAR 1..2000 (ORA-01723,
// ORA-00910).
void CheckDeclaredType(const std::string& base, const std::vector<std::string>& args);
// The type's text as the catalog shows it; empty when it has none.
std::string OracleTypeName(const ColumnInfo& c);

// Operand families for implicit conversion: a literal counts as its kind.
bool IsText(const ast::ExprP& e, const ColumnInfo& t);
bool IsNumber(const ast::ExprP& e, const ColumnInfo& t);

// The conversion Oracle makes of a value (of type have) compared with or stored into a
// value of type want: text and binds become dates or numbers, ORA-01722 when one is none.
enum class Conversion { None, ToDate, ToNumber };
Conversion ImplicitConversion(const ast::ExprP& e, const ColumnInfo& have, const ColumnInfo& want);

// The type of a + - * b.
DataType ArithmeticType(const std::string& op, const ColumnInfo& a, const ColumnInfo& b);

}  // namespace sql
