#pragma once
// Oracle's built-in functions as SQLite functions, and the format models they use.
#include <cstdint>
#include <string>

#include "platform/core/datetime.h"

struct sqlite3;

namespace sql {

class EngineSessionImpl;

// Registers every ora_* function on a connection; user data is the session.
void RegisterOracleFunctions(sqlite3* db, EngineSessionImpl* session);

// Oracle's text of a number when converted implicitly (no format): "5", "1.5", ".5".
std::string OracleNumberText(double v, char decimal = '.');
// TO_CHAR(number, format[, 'NLS_NUMERIC_CHARACTERS=dg']).
std::string FormatOracleNumber(double v, const std::string& fmt, char decimal, char group);
// TO_CHAR(date, format) and TO_DATE(text, format).
std::string FormatOracleDate(TDateTime d, const std::string& fmt);
// Throws OracleError (ORA-01830, ORA-01843, ORA-01847, ORA-01858, ORA-01861) on a mismatch.
TDateTime ParseOracleDate(const std::string& text, const std::string& fmt, bool lenient = false);
// TRUNC / ROUND of a date to a format unit ("DD", "MM", "YYYY", ...).
TDateTime TruncDate(TDateTime d, const std::string& fmt);
TDateTime RoundDate(TDateTime d, const std::string& fmt);
// ADD_MONTHS: the months are truncated; a date past the calendar is ORA-01841.
TDateTime AddMonths(TDateTime d, double months);
// ROUND(x, digits) of a number, half away from zero.
double RoundNumber(double x, int64_t digits);

[[noreturn]] void DateOutOfRange();  // ORA-01841
[[noreturn]] void NumberOverflow();  // ORA-01426
inline constexpr double kCheckFirstDay = -693593.0, kCheckPastLastDay = 2958466.0;
// A date the server can hold (0001-01-01 .. 9999-12-31), or ORA-01841; read for every
// value, so inline (the first day being whole, a day before it is any value below it).
inline TDateTime CheckDate(double d) {
  if (!(d >= kCheckFirstDay && d < kCheckPastLastDay)) DateOutOfRange();  // NaN fails too
  return d;
}
// A value a NUMBER can hold (finite, below 1e126 in magnitude), or ORA-01426.
inline double CheckNumber(double v) {
  if (!(v < 1e126 && v > -1e126)) NumberOverflow();  // NaN and infinities fail too
  return v;
}

}  // namespace sql
