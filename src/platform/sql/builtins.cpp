#include "platform/sql/builtins.h"

#include <cstdlib>
#include <unordered_map>

#include "platform/core/sysutils.h"
#include "platform/sql/translator.h"

namespace sql {

using ast::Expr;

namespace {

constexpr int kAny = -1;
constexpr DataType N = DataType::Number, V = DataType::Varchar, D = DataType::Date, U = DataType::Unknown;

bool IsDateFormatText(const std::string& f) {
  std::string u = UpperCase(f);
  for (const char* k : {"DD", "MM", "YY", "RR", "HH", "MI", "SS", "MON", "DAY", "DY"})
    if (u.find(k) != std::string::npos) return true;
  return false;
}

std::string Distinct(CallWriter& w) {
  return w.Call().distinct ? "DISTINCT " : "";
}

// ------------------------------------------------------------ conditionals

std::string Nvl(CallWriter& w, ColumnInfo& t) {
  ColumnInfo a0, a1;
  std::string x = w.Arg(0, a0), y = w.Arg(1, a1);
  t = a0.Type != DataType::Unknown ? a0 : a1;
  if (a0.Type == DataType::Date) y = w.Coerce(w.ArgExpr(1), y, a1, a0);
  return w.Fn("ifnull") + "(" + x + ", " + y + ")";
}

std::string Nvl2(CallWriter& w, ColumnInfo& t) {
  ColumnInfo a0, a1, a2;
  std::string x = w.Arg(0, a0), y = w.Arg(1, a1), z = w.Arg(2, a2);
  t = a1.Type != DataType::Unknown ? a1 : a2;
  return "(CASE WHEN " + x + " IS NOT NULL THEN " + y + " ELSE " + z + " END)";
}

std::string Decode(CallWriter& w, ColumnInfo& t) {
  const size_t n = w.Count();
  ColumnInfo a0;
  std::string base = w.Arg(0, a0);
  // everything compares as the first search value's type
  ColumnInfo s0;
  (void)w.Arg(1, s0);
  const bool toNumber = IsNumber(w.ArgExpr(1), s0), toText = IsText(w.ArgExpr(1), s0);
  auto as = [&](const ast::ExprP& x, const std::string& sqlx, const ColumnInfo& tx) {
    if (toNumber && IsText(x, tx)) return "ora_num(" + sqlx + ")";
    if (toText && IsNumber(x, tx))
      return w.Dia().Is(Dialect::Postgres) ? w.AsText(x, sqlx, tx) : "ora_concat(" + sqlx + ")";
    return sqlx;
  };
  base = as(w.ArgExpr(0), base, a0);
  std::string out = "(CASE";
  size_t i = 1;
  bool first = true;
  for (; i + 1 < n; i += 2) {
    ColumnInfo st, rt;
    std::string sx = w.Arg(i, st);
    std::string sv = toNumber || toText ? as(w.ArgExpr(i), sx, st) : w.Coerce(w.ArgExpr(i), sx, st, a0);
    // DECODE matches NULL with NULL
    out += " WHEN " + base + " " + w.Dia().nullSafeIs + " " + sv + " THEN " + w.Arg(i + 1, rt);
    if (first || t.Type == DataType::Unknown) t = rt;
    first = false;
  }
  if (i < n) {
    ColumnInfo rt;
    out += " ELSE " + w.Arg(i, rt);
    if (t.Type == DataType::Unknown) t = rt;
  }
  return out + " END)";
}

// Same type as the first argument: COALESCE, NULLIF, GREATEST, LEAST.
std::string FirstTyped(CallWriter& w, ColumnInfo& t, const char* fn) {
  std::vector<ColumnInfo> ts;
  std::string a = w.Args(0, ts);
  t = ts.empty() ? Typed(DataType::Unknown) : ts[0];
  return std::string(fn) + "(" + a + ")";
}

// GREATEST and LEAST compare as their first argument: after a date, text converts to a
// date and a number is ORA-00932 (there is no number to date conversion).
// A NULL argument makes the answer NULL, as SQLite's max and min of many give it; where the
// server's function takes the others', a pair at a time (the server's SQL functions of two,
// which it writes in place).
std::string Extreme(CallWriter& w, ColumnInfo& t, const char* fn) {
  ColumnInfo a0;
  std::string out = w.Arg(0, a0);
  const bool pairs = w.Dia().Is(Dialect::Postgres);
  for (size_t i = 1; i < w.Count(); ++i) {
    ColumnInfo ai;
    std::string x = w.Arg(i, ai);
    if (a0.Type == DataType::Date && ai.Type != DataType::Date && IsNumber(w.ArgExpr(i), ai))
      throw OracleError(932, "inconsistent datatypes: expected DATE got NUMBER");
    x = a0.Type == DataType::Date ? w.Coerce(w.ArgExpr(i), x, ai, a0) : x;
    out = pairs ? w.Fn(fn) + "(" + out + ", " + x + ")" : out + ", " + x;
  }
  t = a0;
  // SQLite's max(x) of one argument is the aggregate
  return w.Count() == 1 || pairs ? out : w.Fn(fn) + "(" + out + ")";
}

// ------------------------------------------------------------ conversions

std::string ToChar(CallWriter& w, ColumnInfo& t) {
  const size_t n = w.Count();
  ColumnInfo a0;
  std::string x = w.Arg(0, a0);
  std::vector<ColumnInfo> ts;
  std::string rest = n > 1 ? ", " + w.Args(1, ts) : "";
  const bool fmtLiteral = n > 1 && w.ArgExpr(1)->kind == Expr::String;
  bool isDate = a0.Type == DataType::Date ||
                (a0.Type == DataType::Unknown && fmtLiteral && IsDateFormatText(w.ArgExpr(1)->text));
  t = Typed(DataType::Varchar);
  t.Size = fmtLiteral ? static_cast<int>(w.ArgExpr(1)->text.size()) + 1 : 40;
  if (isDate) return "ora_tochar_date(" + x + rest + ")";
  if (a0.Type == DataType::Varchar || a0.Type == DataType::Char) t.Size = a0.Size;
  return "ora_tochar(" + x + rest + ")";
}

std::string ToNumber(CallWriter& w, ColumnInfo& t) {
  std::vector<ColumnInfo> ts;
  t = Typed(DataType::Number);
  return "ora_to_number(" + w.Args(0, ts) + ")";
}

// TO_DATE and TO_TIMESTAMP: the third (language) argument is not used.
std::string ToDate(CallWriter& w, ColumnInfo& t) {
  ColumnInfo a0, a1;
  t = Typed(DataType::Date);
  std::string x = w.Arg(0, a0);
  std::string rest = w.Count() > 1 ? ", " + w.Arg(1, a1) : "";
  return "ora_to_date(" + x + rest + ")";
}

std::string SameArg(CallWriter& w, ColumnInfo& t) {
  return w.Arg(0, t);
}

// ------------------------------------------------------------ numbers and dates

// TRUNC and ROUND work on dates when given one, or a format text.
std::string TruncRound(CallWriter& w, ColumnInfo& t, const char* dateFn, const char* numFn) {
  const size_t n = w.Count();
  ColumnInfo a0, a1;
  std::string x = w.Arg(0, a0);
  std::string rest = n > 1 ? ", " + w.Arg(1, a1) : "";
  bool isDate = a0.Type == DataType::Date || (n > 1 && w.ArgExpr(1)->kind == Expr::String);
  t = Typed(isDate ? DataType::Date : DataType::Number);
  return w.Fn(isDate ? dateFn : numFn) + "(" + x + rest + ")";
}

// A plain call of fn with every argument, giving a value of type r.
template <DataType R>
std::string Plain(CallWriter& w, ColumnInfo& t, const char* fn) {
  std::vector<ColumnInfo> ts;
  t = Typed(R);
  return w.Fn(fn) + "(" + w.Args(0, ts) + ")";
}

// ------------------------------------------------------------ text

enum class Width { First, Pad, One };

std::string TextFn(CallWriter& w, ColumnInfo& t, const char* fn, Width width) {
  std::vector<ColumnInfo> ts;
  std::string a = w.Args(0, ts);
  t = Typed(DataType::Varchar);
  t.Size = ts.empty() ? 0 : ts[0].Size;
  if (width == Width::Pad && w.Count() > 1 && w.ArgExpr(1)->kind == Expr::Number) {
    // the column's size: the literal width, at most what a VARCHAR2 holds in SQL
    double wd = std::strtod(w.ArgExpr(1)->text.c_str(), nullptr);
    t.Size = wd >= 1 && wd <= kMaxVarchar ? static_cast<int>(wd) : kMaxVarchar;
  }
  if (width == Width::One) t.Size = 1;
  if (!ts.empty() && ts[0].Type == DataType::Date) {
    // a date as text: the session's format
    ColumnInfo a0;
    a = "ora_tochar_date(" + w.Arg(0, a0) + ")" +
        a.substr(a.find(',') == std::string::npos ? a.size() : a.find(','));
  }
  return w.Fn(fn) + "(" + a + ")";
}

// A whole-number literal of 1 or more.
bool PositiveLiteral(const Expr& e) {
  if (e.kind != Expr::Number || e.text.empty() || e.text.size() > 9) return false;
  for (char c : e.text)
    if (c < '0' || c > '9') return false;
  return std::strtol(e.text.c_str(), nullptr, 10) >= 1;
}

// SUBSTR. Of a text from a literal place of 1 or more, for a literal length of 1 or more,
// the server's own substr means the same once an empty answer is NULL: written so, the
// planner has no function to call per row (its support function, with its argument used
// more than once, is not written in place when that argument is a sub-query).
std::string Substr(CallWriter& w, ColumnInfo& t) {
  const bool literal = w.Dia().Is(Dialect::Postgres) && PositiveLiteral(*w.ArgExpr(1)) &&
                       (w.Count() < 3 || PositiveLiteral(*w.ArgExpr(2)));
  if (!literal) return TextFn(w, t, "ora_substr", Width::First);
  ColumnInfo a0;
  const std::string x = w.Arg(0, a0);
  if (a0.Type != DataType::Varchar && a0.Type != DataType::Char && a0.Type != DataType::Clob) {
    // a number or a date becomes text first, as the support function does it
    std::vector<ColumnInfo> ts;
    const std::string rest = w.Args(1, ts);
    t = Typed(DataType::Varchar);
    t.Size = a0.Size;
    const std::string text = a0.Type == DataType::Date ? "ora_tochar_date(" + x + ")" : x;
    return w.Fn("ora_substr") + "(" + text + ", " + rest + ")";
  }
  t = Typed(DataType::Varchar);
  t.Size = a0.Size;
  std::string out = "nullif(substr(" + x + ", " + w.ArgExpr(1)->text;
  if (w.Count() > 2) out += ", " + w.ArgExpr(2)->text;
  return out + "), '')";
}

// ------------------------------------------------------------ aggregates and analytics

// COUNT, SUM, MIN, MAX, AVG.
std::string Aggregate(CallWriter& w, ColumnInfo& t, const char* fn, bool typeOfArg) {
  std::vector<ColumnInfo> ts;
  std::string a = w.Args(0, ts);
  if (typeOfArg)
    t = ts.empty() ? Typed(DataType::Unknown) : ts[0];
  else
    t = Typed(DataType::Number);
  t.Name.clear();
  return std::string(fn) + "(" + Distinct(w) + a + ")" + w.Over();
}

std::string Avg(CallWriter& w, ColumnInfo& t) {
  if (w.Call().hasOver) return Aggregate(w, t, "AVG", false);
  std::vector<ColumnInfo> ts;
  std::string a = w.Args(0, ts);
  t = Typed(DataType::Number);
  return "avg(" + Distinct(w) + a + ")";
}

std::string WmConcat(CallWriter& w, ColumnInfo& t) {
  t = Typed(DataType::Varchar);
  t.Size = kMaxVarchar;
  if (w.Dia().Is(Dialect::Postgres)) {
    ColumnInfo vt;
    std::string v = w.Arg(0, vt);
    return "string_agg(" + Distinct(w) + w.AsText(w.ArgExpr(0), v, vt) + ", ',')" + w.Over();
  }
  std::vector<ColumnInfo> ts;
  std::string a = w.Args(0, ts);
  return "ora_wm_concat(" + Distinct(w) + a + ")" + w.Over();
}

std::string Listagg(CallWriter& w, ColumnInfo& t) {
  if (w.Call().hasOver) return WmConcat(w, t);
  // Oracle's LISTAGG has no separator unless one is given, and joins in the
  // WITHIN GROUP order
  ColumnInfo vt, st;
  if (w.Dia().Is(Dialect::Postgres)) {
    // string_agg passes over NULLs and gives NULL for none, as LISTAGG
    std::string v = w.Arg(0, vt);
    std::string out = "string_agg(" + w.AsText(w.ArgExpr(0), v, vt) + ", " +
                      (w.Count() > 1 ? "coalesce(" + w.Arg(1, st) + ", '')" : std::string("''"));
    std::vector<std::string> keys;
    for (auto& o : w.Call().overOrder) {
      bool nullsFirst = o.nulls == 1 || (o.nulls == 0 && o.desc);
      ColumnInfo kt;
      keys.push_back(w.Sql(o.e, kt) + (o.desc ? " DESC" : "") + (nullsFirst ? " NULLS FIRST" : " NULLS LAST"));
    }
    t = Typed(DataType::Varchar);
    t.Size = kMaxVarchar;
    return out + (keys.empty() ? "" : " ORDER BY " + Join(keys, ", ")) + ")";
  }
  std::string out = "ora_listagg(" + w.Arg(0, vt) + ", " +
                    (w.Count() > 1 ? "ifnull(" + w.Arg(1, st) + ", '')" : std::string("''"));
  std::string flags, keys;
  for (auto& o : w.Call().overOrder) {
    bool nullsFirst = o.nulls == 1 || (o.nulls == 0 && o.desc);
    flags += o.desc ? (nullsFirst ? 'D' : 'd') : (nullsFirst ? 'a' : 'A');
    ColumnInfo kt;
    keys += ", " + w.Sql(o.e, kt);
  }
  t = Typed(DataType::Varchar);
  t.Size = kMaxVarchar;
  return out + ", '" + flags + "'" + keys + ")";
}

std::string Ranking(CallWriter& w, ColumnInfo& t, const char* fn) {
  t = Typed(DataType::Number);
  return std::string(fn) + "()" + w.Over();
}

// LAG, LEAD, FIRST_VALUE, LAST_VALUE: the type of the value they take.
std::string Window(CallWriter& w, ColumnInfo& t, const char* fn) {
  std::vector<ColumnInfo> ts;
  std::string a = w.Args(0, ts);
  t = ts.empty() ? Typed(DataType::Unknown) : ts[0];
  return std::string(fn) + "(" + a + ")" + w.Over();
}

#define GEN(body) [](CallWriter& w, ColumnInfo& t) -> std::string { return body; }

const Builtin kBuiltins[] = {
    {"NVL", 2, 2, "AA", U, Nvl},
    {"NVL2", 3, 3, "AAA", U, Nvl2},
    {"DECODE", 3, kAny, "A", U, Decode},
    {"COALESCE", 2, kAny, "A", U, GEN(FirstTyped(w, t, "coalesce"))},
    {"NULLIF", 2, 2, "AA", U, GEN(FirstTyped(w, t, "nullif"))},
    {"GREATEST", 1, kAny, "A", U, GEN(Extreme(w, t, "max"))},
    {"LEAST", 1, kAny, "A", U, GEN(Extreme(w, t, "min"))},

    {"TO_CHAR", 1, 3, "AVV", V, ToChar},
    {"TO_NUMBER", 1, 3, "VVV", N, ToNumber},
    {"TO_DATE", 1, 3, "VVV", D, ToDate},
    {"TO_TIMESTAMP", 1, 3, "VVV", D, ToDate},
    {"TO_CLOB", 1, 1, "V", U, SameArg},
    {"TO_NCHAR", 1, 1, "A", U, SameArg},
    {"TO_NCLOB", 1, 1, "V", U, SameArg},

    {"TRUNC", 1, 2, "AA", U, GEN(TruncRound(w, t, "ora_trunc_date", "ora_trunc"))},
    {"ROUND", 1, 2, "AA", U, GEN(TruncRound(w, t, "ora_round_date", "ora_round"))},
    {"ADD_MONTHS", 2, 2, "DN", D, GEN(Plain<D>(w, t, "ora_ADD_MONTHS"))},
    {"LAST_DAY", 1, 1, "D", D, GEN(Plain<D>(w, t, "ora_LAST_DAY"))},
    {"MONTHS_BETWEEN", 2, 2, "DD", N, GEN(Plain<N>(w, t, "ora_months_between"))},
    {"INSTR", 2, 4, "VVNN", N, GEN(Plain<N>(w, t, "ora_instr"))},
    {"LENGTH", 1, 1, "V", N, GEN(Plain<N>(w, t, "ora_length"))},
    {"ASCII", 1, 1, "V", N, GEN(Plain<N>(w, t, "ora_ascii"))},
    {"FLOOR", 1, 1, "N", N, GEN(Plain<N>(w, t, "ora_floor"))},
    {"CEIL", 1, 1, "N", N, GEN(Plain<N>(w, t, "ora_ceil"))},
    {"POWER", 2, 2, "NN", N, GEN(Plain<N>(w, t, "ora_power"))},
    {"SQRT", 1, 1, "N", N, GEN(Plain<N>(w, t, "ora_sqrt"))},
    {"SIGN", 1, 1, "N", N, GEN(Plain<N>(w, t, "ora_sign"))},
    {"MOD", 2, 2, "NN", N, GEN(Plain<N>(w, t, "ora_mod"))},
    {"ABS", 1, 1, "N", N, GEN(Plain<N>(w, t, "abs"))},

    {"LPAD", 2, 3, "VNV", V, GEN(TextFn(w, t, "ora_lpad", Width::Pad))},
    {"RPAD", 2, 3, "VNV", V, GEN(TextFn(w, t, "ora_rpad", Width::Pad))},
    {"SUBSTR", 2, 3, "VNN", V, Substr},
    {"UPPER", 1, 1, "V", V, GEN(TextFn(w, t, "ora_upper", Width::First))},
    {"LOWER", 1, 1, "V", V, GEN(TextFn(w, t, "ora_lower", Width::First))},
    {"INITCAP", 1, 1, "V", V, GEN(TextFn(w, t, "ora_initcap", Width::First))},
    {"REPLACE", 2, 3, "VVV", V, GEN(TextFn(w, t, "ora_replace", Width::First))},
    {"TRIM", 1, 1, "V", V, GEN(TextFn(w, t, "ora_trim", Width::First))},
    {"LTRIM", 1, 2, "VV", V, GEN(TextFn(w, t, "ora_ltrim", Width::First))},
    {"RTRIM", 1, 2, "VV", V, GEN(TextFn(w, t, "ora_rtrim", Width::First))},
    {"CHR", 1, 1, "N", V, GEN(TextFn(w, t, "ora_chr", Width::One))},
    {"TRANSLATE", 3, 3, "VVV", V, GEN(TextFn(w, t, "ora_translate", Width::First))},

    {"COUNT", 1, 1, "A", N, GEN(Aggregate(w, t, "COUNT", false)), true},
    {"SUM", 1, 1, "N", N, GEN(Aggregate(w, t, "SUM", false)), true},
    {"MIN", 1, 1, "A", U, GEN(Aggregate(w, t, "MIN", true)), true},
    {"MAX", 1, 1, "A", U, GEN(Aggregate(w, t, "MAX", true)), true},
    {"AVG", 1, 1, "N", N, Avg, true},
    {"WM_CONCAT", 1, 1, "V", V, WmConcat, true},
    {"LISTAGG", 1, 2, "VV", V, Listagg, true},

    {"ROW_NUMBER", 0, 0, "", N, GEN(Ranking(w, t, "ROW_NUMBER"))},
    {"RANK", 0, 0, "", N, GEN(Ranking(w, t, "RANK"))},
    {"DENSE_RANK", 0, 0, "", N, GEN(Ranking(w, t, "DENSE_RANK"))},
    {"LAG", 1, 3, "ANA", U, GEN(Window(w, t, "LAG"))},
    {"LEAD", 1, 3, "ANA", U, GEN(Window(w, t, "LEAD"))},
    {"FIRST_VALUE", 1, 1, "A", U, GEN(Window(w, t, "FIRST_VALUE"))},
    {"LAST_VALUE", 1, 1, "A", U, GEN(Window(w, t, "LAST_VALUE"))},
};

#undef GEN

}  // namespace

std::span<const Builtin> Builtins() {
  return kBuiltins;
}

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
