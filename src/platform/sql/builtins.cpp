#include "platform/sql/builtins.h"

#include <unordered_map>

namespace sql {

namespace {

constexpr int kAny = -1;
constexpr DataType N = DataType::Number, V = DataType::Varchar, D = DataType::Date, U = DataType::Unknown;

const Builtin kBuiltins[] = {
    {"NVL", 2, 2, U},           {"NVL2", 3, 3, U},
    {"DECODE", 3, kAny, U},     {"TO_CHAR", 1, 3, V},
    {"TO_NUMBER", 1, 3, N},     {"TO_DATE", 1, 3, D},
    {"TO_TIMESTAMP", 1, 3, D},  {"TRUNC", 1, 2, U},
    {"ROUND", 1, 2, U},         {"ADD_MONTHS", 2, 2, D},
    {"LAST_DAY", 1, 1, D},      {"MONTHS_BETWEEN", 2, 2, N},
    {"LPAD", 2, 3, V},          {"RPAD", 2, 3, V},
    {"SUBSTR", 2, 3, V},        {"UPPER", 1, 1, V},
    {"LOWER", 1, 1, V},         {"INITCAP", 1, 1, V},
    {"REPLACE", 2, 3, V},       {"TRIM", 1, 1, V},
    {"LTRIM", 1, 2, V},         {"RTRIM", 1, 2, V},
    {"CHR", 1, 1, V},           {"INSTR", 2, 4, N},
    {"LENGTH", 1, 1, N},        {"ASCII", 1, 1, N},
    {"FLOOR", 1, 1, N},         {"CEIL", 1, 1, N},
    {"POWER", 2, 2, N},         {"SQRT", 1, 1, N},
    {"SIGN", 1, 1, N},          {"MOD", 2, 2, N},
    {"ABS", 1, 1, N},           {"COALESCE", 2, kAny, U},
    {"NULLIF", 2, 2, U},        {"GREATEST", 1, kAny, U},
    {"LEAST", 1, kAny, U},      {"TO_CLOB", 1, 1, U},
    {"TO_NCHAR", 1, 1, U},      {"TO_NCLOB", 1, 1, U},
    {"COUNT", 1, 1, N, true},   {"SUM", 1, 1, N, true},
    {"MIN", 1, 1, U, true},     {"MAX", 1, 1, U, true},
    {"AVG", 1, 1, N, true},     {"WM_CONCAT", 1, 1, V, true},
    {"LISTAGG", 1, 2, V, true}, {"ROW_NUMBER", 0, 0, N},
    {"RANK", 0, 0, N},          {"DENSE_RANK", 0, 0, N},
    {"LAG", 1, 3, U},           {"LEAD", 1, 3, U},
    {"FIRST_VALUE", 1, 1, U},   {"LAST_VALUE", 1, 1, U},
};

}  // namespace

const Builtin* FindBuiltin(const std::string& upperName) {
  static const std::unordered_map<std::string, const Builtin*> byName = [] {
    std::unordered_map<std::string, const Builtin*> m;
    for (auto& b : kBuiltins) m[b.name] = &b;
    return m;
  }();
  auto it = byName.find(upperName);
  return it == byName.end() ? nullptr : it->second;
}

void CheckArity(const Builtin& b, size_t count) {
  auto n = static_cast<long long>(count);
  if (n < b.minArgs || (b.maxArgs != kAny && n > b.maxArgs))
    throw OracleError(909, "invalid number of arguments");
}

}  // namespace sql
