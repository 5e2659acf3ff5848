// Oracle built-ins on SQLite. Text results that come out empty are NULL, as in Oracle.
#include "platform/sql/functions.h"
#include "platform/core/sysutils.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/core/utf8.h"
#include "platform/sql/builtins.h"
#include "platform/sql/engine_impl.h"

namespace sql {

namespace {

// Implements the Oracle built-ins that translated SQL calls inside SQLite, plus the date and
// number conversions under them. RegisterOracleFunctions binds each ora_ name to a callback on one
// connection, with the session as its user data. A scalar callback reads SQLite values through
// Text, Num or IntArg, computes, and answers through ResultText, ResultNum or ResultDate; Guard
// turns whatever error it throws into a statement error carrying an ORA- message. Aggregates
// instead build their state in memory SQLite holds for the group and release it in their final
// step. Dates travel as day numbers with the time in the fraction.
const char* kMonthsShort[] = {"JAN", "FEV", "MAR", "ABR", "MAI", "JUN",
                              "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"};
// ParseOracleDate compares these with upper-cased input and FormatOracleDate writes them out, so
// they must stay upper case and in month order: the index plus one is the month number.
const char* kMonthsLong[] = {"JANEIRO", "FEVEREIRO", "MARÇO",    "ABRIL",   "MAIO",     "JUNHO",
                             "JULHO",   "AGOSTO",    "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};
// Indexed by DayOfWeek minus one, so Sunday has to stay first. TruncDate's week arithmetic relies
// on the same numbering, with Sunday as 1.
const char* kDaysLong[] = {"DOMINGO",      "SEGUNDA-FEIRA", "TERÇA-FEIRA", "QUARTA-FEIRA",
                           "QUINTA-FEIRA", "SEXTA-FEIRA",   "SÁBADO"};
const char* kDaysShort[] = {"DOM", "SEG", "TER", "QUA", "QUI", "SEX", "SÁB"};

// 0001-01-01 and the day after 9999-12-31 as day numbers: the calendar dates stand between.
constexpr double kFirstDay = kCheckFirstDay, kPastLastDay = kCheckPastLastDay;

// The one place that raises ORA-01841. Split, Day and AddMonths reach it directly; code outside
// this unnamed namespace uses DateOutOfRange.
[[noreturn]] void YearOutOfRange() {
  throw OracleError(1841, "(full) year must be between -4713 and +9999, and not be 0");
}

// Splits a TDateTime into its parts without the run time's rounding surprises.
void Split(TDateTime d, int& y, int& m, int& dd, int& hh, int& mi, int& ss) {
  // The range is checked before any casting, so the conversions below work on a day number inside
  // the calendar.
  CheckDate(d);
  double days = std::floor(d);
  double frac = d - days;
  // The fraction is rounded to the nearest second, because a time such as 10:00:00 may be stored a
  // hair below its true value and would otherwise read as 09:59:59.
  int64_t secs = static_cast<int64_t>(std::llround(frac * 86400.0));
  // Rounding can reach a full day: 23:59:59.7 gives 86400 seconds, which becomes 00:00:00 of the
  // next day. On the last calendar day that carry leaves the range, hence the second check.
  if (secs >= 86400) {
    secs -= 86400;
    days += 1;
    if (days >= kPastLastDay) YearOutOfRange();
  }
  DecodeDate(days, y, m, dd);
  hh = static_cast<int>(secs / 3600);
  mi = static_cast<int>((secs / 60) % 60);
  ss = static_cast<int>(secs % 60);
}

// A calendar day; a year the server has not is ORA-01841 (there is no year 0).
TDateTime Day(int y, int m, int d) {
  // Only the year is checked here. Callers pass a month and day that already exist in that year,
  // as ParseOracleDate does after its own checks.
  if (y < 1 || y > 9999) YearOutOfRange();
  return EncodeDate(y, m, d);
}

// Adds the time as a fraction of a day: 12:00:00 is 43200 / 86400 = 0.5. Hours, minutes and
// seconds are not range-checked here.
TDateTime Make(int y, int m, int d, int hh, int mi, int ss) {
  return Day(y, m, d) + (hh * 3600 + mi * 60 + ss) / 86400.0;
}

}  // namespace

void DateOutOfRange() {
  YearOutOfRange();
}

void NumberOverflow() {
  throw OracleError(1426, "numeric overflow");
}

// The implicit number-to-text conversion, also used by Text for SQLite floats. Whole values below
// 1e15 print as integers, which also turns a negative zero into "0". Others get 15 significant
// digits, which hides binary noise: 0.1 + 0.2 comes out as ".3".
std::string OracleNumberText(double v, char decimal) {
  CheckNumber(v);
  if (v == std::floor(v) && std::fabs(v) < 1e15) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
    return buf;
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  std::string s = buf;
  if (s.find('e') != std::string::npos) return s;
  // Oracle drops the zero before the decimal point: .5, -.25
  if (s.rfind("0.", 0) == 0)
    s.erase(0, 1);
  else if (s.rfind("-0.", 0) == 0)
    s.erase(1, 1);
  for (auto& c : s)
    if (c == '.') c = decimal;
  return s;
}

// Lays a number out on a TO_CHAR mask. Digits are produced at the mask's scale, then placed from
// the units leftwards. For -1234.5 with "FM9G999D00", decimal ',' and group '.', the digits are
// "1234" and "50", the integer part fills to "1.234", the fraction adds ",50", and the sign goes
// into the extra leading column: "-1.234,50". Without FM the result is one character wider than
// the mask, to leave room for the sign.
std::string FormatOracleNumber(double v, const std::string& fmtIn, char decimal, char group) {
  CheckNumber(v);
  std::string fmt = UpperCase(fmtIn);
  bool fm = false;
  if (fmt.rfind("FM", 0) == 0) {
    fm = true;
    fmt.erase(0, 2);
  }
  size_t dpos = fmt.find_first_of("D.");
  std::string ip = dpos == std::string::npos ? fmt : fmt.substr(0, dpos);
  std::string fp = dpos == std::string::npos ? "" : fmt.substr(dpos + 1);
  int decimals = 0;
  for (char c : fp)
    if (c == '9' || c == '0') ++decimals;
  bool neg = v < 0;
  double a = std::fabs(v);
  // beyond what a double holds, printf's own rounding is the one that counts
  double r = a;
  // Rounds half away from zero before printing, since printf would take an exact tie to the even
  // digit: 0.125 with two decimals must give .13, not .12.
  if (decimals <= 15) {
    double scale = std::pow(10.0, decimals);
    r = std::round(a * scale) / scale;
  }
  std::string num(static_cast<size_t>(std::snprintf(nullptr, 0, "%.*f", decimals, r)), '\0');
  std::snprintf(num.data(), num.size() + 1, "%.*f", decimals, r);
  const size_t point = num.find('.');
  std::string idig = num.substr(0, point);
  std::string fdig = decimals && point != std::string::npos ? num.substr(point + 1) : "";
  // A zero integer part counts as no digits, so 0.5 shows a blank before the point under "9D9" and
  // a 0 only under "0D9".
  if (idig == "0") idig.clear();
  int slots = 0;
  for (char c : ip)
    if (c == '9' || c == '0') ++slots;
  // The check runs on the rounded digits, because rounding may add one: 999.5 under "999" becomes
  // 1000, four digits for three places, and gives "####".
  if (static_cast<int>(idig.size()) > slots) return std::string(fmt.size() + 1, '#');
  size_t firstZero = ip.find('0');
  // integer part, right to left
  std::string out(ip.size(), ' ');
  int di = static_cast<int>(idig.size()) - 1;
  bool lastDigitPrinted = true;
  // Walks right to left so that the units digit meets the last digit place; places left over take
  // '0' from the first '0' of the mask onwards, and a blank before it.
  for (int k = static_cast<int>(ip.size()) - 1; k >= 0; --k) {
    char c = ip[k];
    if (c == '9' || c == '0') {
      if (di >= 0) {
        out[k] = idig[di--];
        lastDigitPrinted = true;
      } else if (firstZero != std::string::npos && static_cast<size_t>(k) >= firstZero) {
        out[k] = '0';
        lastDigitPrinted = true;
      } else {
        out[k] = ' ';
        lastDigitPrinted = false;
      }
    } else if (c == 'G' || c == ',') {
      // a separator shows only with digits on its left
      bool digitsLeft = di >= 0 || (firstZero != std::string::npos && static_cast<size_t>(k) > firstZero);
      out[k] = digitsLeft ? (c == 'G' ? group : ',') : ' ';
      (void)lastDigitPrinted;
    } else {
      out[k] = c;
    }
  }
  // zero with no decimals and no '0' in the mask still prints one zero
  if (idig.empty() && firstZero == std::string::npos && decimals == 0 && !out.empty()) out.back() = '0';
  if (dpos != std::string::npos) {
    out += fmt[dpos] == 'D' ? decimal : '.';
    size_t fi = 0;
    for (char c : fp) {
      if (c == '9' || c == '0')
        out += fi < fdig.size() ? fdig[fi++] : '0';
      else
        out += c;
    }
  }
  std::string res = " " + out;
  // The sign depends on the rounded value as well: -0.001 with two decimals is zero and gets no
  // minus. The minus goes directly before the first printed character, over one of the blanks; the
  // space put in front of the text guarantees there is one.
  if (neg && r != 0) {
    size_t first = res.find_first_not_of(' ');
    if (first == std::string::npos || first == 0)
      res = "-" + res;
    else
      res[first - 1] = '-';
  }
  if (fm) {
    size_t first = res.find_first_not_of(' ');
    res = first == std::string::npos ? "" : res.substr(first);
    // FM drops blanks that 9s left
    std::string t;
    for (char c : res)
      if (c != ' ') t += c;
    res = t;
  }
  return res;
}

namespace {

// One piece of a date format: either a format element in upper case, or literal text to be copied
// on output and matched loosely on input.
struct DateTok {
  std::string tok;
  bool literal = false;
};

// Cuts a format into elements and literals, so "DD/MM/YYYY" gives DD, '/', MM, '/', YYYY. The
// first match in the list wins, so an element must come before every shorter one it starts with:
// MONTH before MON, SSSSS before SS, HH24 before HH, DAY and DD before D. Characters that match
// nothing become one-character literals.
std::vector<DateTok> TokenizeDate(const std::string& fmt) {
  static const char* toks[] = {"YYYY", "RRRR", "HH24", "HH12", "MONTH", "YYY", "MON", "DAY", "SSSSS",
                               "YY",   "RR",   "MM",   "DD",   "HH",    "MI",  "SS",  "DY",  "AM",
                               "PM",   "FM",   "D",    "Y",    "Q",     "WW",  "J"};
  // the format's letters compared with a token's without letter case (tokens are ASCII)
  auto at = [&fmt](size_t i, const char* t, size_t n) {
    for (size_t k = 0; k < n; ++k)
      if (std::toupper(static_cast<unsigned char>(fmt[i + k])) != static_cast<unsigned char>(t[k])) return false;
    return true;
  };
  std::vector<DateTok> out;
  size_t i = 0;
  while (i < fmt.size()) {
    if (fmt[i] == '"') {
      size_t e = fmt.find('"', i + 1);
      // An unclosed quote makes the rest of the format literal instead of failing.
      if (e == std::string::npos) e = fmt.size();
      out.push_back({fmt.substr(i + 1, e - i - 1), true});
      i = e + 1;
      continue;
    }
    bool found = false;
    for (auto* t : toks) {
      size_t n = std::strlen(t);
      if (fmt.size() - i >= n && at(i, t, n)) {
        out.push_back({t, false});
        i += n;
        found = true;
        break;
      }
    }
    if (!found) {
      out.push_back({fmt.substr(i, 1), true});
      ++i;
    }
  }
  return out;
}

// A report converts every row's date with the same few formats: each format is split once
// per thread. The reference holds until the next call on the thread.
const std::vector<DateTok>& DateTokens(const std::string& fmt) {
  thread_local std::unordered_map<std::string, std::vector<DateTok>> split;
  auto it = split.find(fmt);
  if (it != split.end()) return it->second;
  // Clearing destroys the token lists already handed out, so a loop over a returned reference must
  // not convert a date with another format in its body.
  if (split.size() >= 64) split.clear();  // formats built from data: kept few
  return split.emplace(fmt, TokenizeDate(fmt)).first->second;
}

std::string Pad(int v, int w) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%0*d", w, v);
  return buf;
}

}  // namespace

// Writes a date token by token. FM is a switch: each occurrence turns padding off or on again for
// the tokens after it, so 5 March under "DD/FMMM" gives "05/3". Month names are padded to nine
// characters, not bytes, as accented letters take two bytes. AM and PM both write the half of the
// day the hour is in, and midnight under HH12 shows as 12.
std::string FormatOracleDate(TDateTime d, const std::string& fmt) {
  int y, m, dd, hh, mi, ss;
  Split(d, y, m, dd, hh, mi, ss);
  std::string out;
  bool fm = false;
  for (auto& t : DateTokens(fmt)) {
    if (t.literal) {
      out += t.tok;
      continue;
    }
    const std::string& k = t.tok;
    auto num = [&](int v, int w) { out += fm ? std::to_string(v) : Pad(v, w); };
    if (k == "FM")
      fm = !fm;
    else if (k == "YYYY" || k == "RRRR")
      num(y, 4);
    else if (k == "YYY")
      out += Pad(y % 1000, 3);
    else if (k == "YY" || k == "RR")
      out += Pad(y % 100, 2);
    else if (k == "Y")
      out += std::to_string(y % 10);
    else if (k == "MM")
      num(m, 2);
    else if (k == "DD")
      num(dd, 2);
    else if (k == "D")
      out += std::to_string(DayOfWeek(std::floor(d)));
    else if (k == "HH24")
      num(hh, 2);
    else if (k == "HH" || k == "HH12")
      num(hh % 12 == 0 ? 12 : hh % 12, 2);
    else if (k == "MI")
      num(mi, 2);
    else if (k == "SS")
      num(ss, 2);
    else if (k == "SSSSS")
      out += std::to_string(hh * 3600 + mi * 60 + ss);
    else if (k == "MON")
      out += kMonthsShort[m - 1];
    else if (k == "MONTH") {
      std::string s = kMonthsLong[m - 1];
      out += fm ? s : utf8::PadRight(s, 9);
    } else if (k == "DAY")
      out += kDaysLong[DayOfWeek(std::floor(d)) - 1];
    else if (k == "DY")
      out += kDaysShort[DayOfWeek(std::floor(d)) - 1];
    else if (k == "AM" || k == "PM")
      out += hh < 12 ? "AM" : "PM";
    else if (k == "Q")
      out += std::to_string((m - 1) / 3 + 1);
    else if (k == "WW")
      out += Pad((static_cast<int>(std::floor(d) - Day(y, 1, 1))) / 7 + 1, 2);
    else if (k == "J")
      out += std::to_string(static_cast<int64_t>(std::floor(d)) + 2415019);
  }
  return out;
}

// Reads a text against a format, one token at a time, with i as the position in the text. Parts
// the format does not name keep their defaults: the current year and month, day 1, midnight. Thus
// "08/2024" with "MM/YYYY" is 1 August 2024. Range checks wait until everything is read, because
// the day's limit depends on a month and year that may come later in the text.
TDateTime ParseOracleDate(const std::string& text, const std::string& fmt, bool lenient) {
  int y = 0, m = 0, dd = 1, hh = 0, mi = 0, ss = 0;
  bool pm = false, hasAmPm = false;
  {
    // Oracle's default year and month: the current ones
    TDateTime now = Date();
    int cy, cm, cd;
    DecodeDate(now, cy, cm, cd);
    y = cy;
    m = cm;
  }
  size_t i = 0;
  auto skipSep = [&]() {
    while (i < text.size() && !std::isalnum(static_cast<unsigned char>(text[i]))) ++i;
  };
  // Reads at most maxDigits digits and returns how many there were. The limit lets unseparated
  // input split properly, "20240131" into 2024, 01 and 31, and keeps stoi within range. The count
  // tells a two-digit year from a full one. No digit at all is ORA-01858.
  auto readInt = [&](int maxDigits, int& out) -> int {
    size_t b = i;
    while (i < text.size() && i - b < static_cast<size_t>(maxDigits) &&
           std::isdigit(static_cast<unsigned char>(text[i])))
      ++i;
    if (i == b) throw OracleError(1858, "a non-numeric character was found where a numeric was expected");
    out = std::stoi(text.substr(b, i - b));
    return static_cast<int>(i - b);
  };
  for (auto& t : DateTokens(fmt)) {
    // A literal takes at most one separator, whichever it is, and takes nothing when a letter or
    // digit stands there. So "31012024" is accepted by "DD/MM/YYYY" as well as "31-01-2024".
    if (t.literal) {
      // separators match loosely, as Oracle does
      if (i < text.size() && !std::isalnum(static_cast<unsigned char>(text[i]))) ++i;
      continue;
    }
    const std::string& k = t.tok;
    if (k == "FM") continue;
    if (i >= text.size()) {
      if (lenient) break;
      break;  // Oracle accepts a shorter input when the rest is time
    }
    skipSep();
    if (k == "YYYY" || k == "RRRR" || k == "YY" || k == "RR" || k == "YYY" || k == "Y") {
      // One or two digits get a century. Under RR and RRRR, 49 becomes 2049 and 50 becomes 1950;
      // under the other year elements both land in the 2000s. Three or four digits are taken as
      // written.
      int n = readInt(4, y);
      if (n <= 2 && (k == "RR" || k == "RRRR"))
        y += y < 50 ? 2000 : 1900;
      else if (n <= 2)
        y += 2000;
    } else if (k == "MM") {
      readInt(2, m);
    } else if (k == "MON" || k == "MONTH") {
      // The long name of each month is tried before the short one. Otherwise "JANEIRO" would match
      // "JAN" and leave "EIRO" behind for the next token.
      std::string rest = utf8::ToUpper(text.substr(i));
      bool ok = false;
      for (int k2 = 0; k2 < 12 && !ok; ++k2) {
        for (const char* nm : {kMonthsLong[k2], kMonthsShort[k2]}) {
          if (rest.rfind(nm, 0) == 0) {
            m = k2 + 1;
            i += std::strlen(nm);
            ok = true;
            break;
          }
        }
      }
      if (!ok) throw OracleError(1843, "not a valid month");
    } else if (k == "DD") {
      readInt(2, dd);
    } else if (k == "HH24" || k == "HH" || k == "HH12") {
      readInt(2, hh);
    } else if (k == "MI") {
      readInt(2, mi);
    } else if (k == "SS") {
      readInt(2, ss);
    } else if (k == "AM" || k == "PM") {
      // Only noted here, because the marker may come before the hour in the format; the hour is
      // adjusted once the whole text has been read.
      hasAmPm = true;
      pm = UpperCase(text.substr(i, 2)) == "PM";
      i += 2;
    } else if (k == "DY" || k == "DAY" || k == "D") {
      while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i]))) ++i;
    } else {
      throw OracleError(1821, "date format not recognized");
    }
  }
  // With lenient set, "31/01/2024 14:30" is accepted under "DD/MM/RRRR": the remaining text is
  // read as hour, then minute, then second, and those absent keep their value.
  if (lenient && i < text.size()) {
    // a bound text may carry the time although the format has none
    skipSep();
    if (i < text.size()) {
      readInt(2, hh);
      skipSep();
      if (i < text.size()) readInt(2, mi);
      skipSep();
      if (i < text.size()) readInt(2, ss);
    }
  }
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  // Apart from trailing blanks, text the format did not consume is an error, not ignored.
  if (i < text.size())
    throw OracleError(1830, "date format picture ends before converting entire input string");
  // 1 PM becomes 13 and 12 AM becomes 0, while 12 PM stays 12. An hour already above 12 is left
  // alone.
  if (hasAmPm) {
    if (pm && hh < 12) hh += 12;
    if (!pm && hh == 12) hh = 0;
  }
  // The month is checked before DaysInMonth is asked about it, and the rough day limit comes first
  // so that day 32 gives ORA-01847 and 30 February gives ORA-01839.
  if (y < 1) YearOutOfRange();
  if (m < 1 || m > 12) throw OracleError(1843, "not a valid month");
  if (dd < 1 || dd > 31) throw OracleError(1847, "day of month must be between 1 and last day of month");
  if (dd > DaysInMonth(y, m)) throw OracleError(1839, "date not valid for month specified");
  if (hh > 23) throw OracleError(1850, "hour must be between 0 and 23");
  if (mi > 59) throw OracleError(1851, "minutes must be between 0 and 59");
  if (ss > 59) throw OracleError(1852, "seconds must be between 0 and 59");
  return Make(y, m, dd, hh, mi, ss);
}

// Cuts a date down to the start of the unit named by the format; an empty format means the day.
// The callers FTruncDate and RoundDate pass the user's format in, and an unknown one is ORA-01898.
TDateTime TruncDate(TDateTime d, const std::string& fmtIn) {
  std::string f = UpperCase(fmtIn);
  int y, m, dd, hh, mi, ss;
  Split(d, y, m, dd, hh, mi, ss);
  if (f.empty() || f == "DD" || f == "DDD" || f == "J") return std::floor(d);
  if (f == "MM" || f == "MON" || f == "MONTH" || f == "RM") return Day(y, m, 1);
  if (f == "YYYY" || f == "YY" || f == "YEAR" || f == "RRRR" || f == "RR" || f == "Y" || f == "SYYYY")
    return Day(y, 1, 1);
  // The integer division finds the quarter: August gives (8 - 1) / 3 = 2, then 2 * 3 + 1 = 7, so 1
  // July.
  if (f == "Q") return Day(y, ((m - 1) / 3) * 3 + 1, 1);
  if (f == "HH" || f == "HH24" || f == "HH12") return Make(y, m, dd, hh, 0, 0);
  if (f == "MI") return Make(y, m, dd, hh, mi, 0);
  // D goes back to Sunday, numbered 1, and IW below goes back to Monday: Monday is 2, (2 + 5) % 7
  // = 0 days back, and Sunday is 1, (1 + 5) % 7 = 6 days back.
  if (f == "D" || f == "DY" || f == "DAY") return std::floor(d) - (DayOfWeek(std::floor(d)) - 1);
  if (f == "IW") return std::floor(d) - ((DayOfWeek(std::floor(d)) + 5) % 7);
  throw OracleError(1898, "too many precision specifiers");
}

// Halves go up: noon moves to the next day, the 16th to the next month, and 1 July to the next
// year. Rounding up out of year 9999 is ORA-01841, raised by Day or AddMonths.
TDateTime RoundDate(TDateTime d, const std::string& fmtIn) {
  std::string f = UpperCase(fmtIn);
  if (f.empty() || f == "DD") return std::floor(d + 0.5);
  int y, m, dd, hh, mi, ss;
  Split(d, y, m, dd, hh, mi, ss);
  if (f == "MM" || f == "MON") return dd >= 16 ? AddMonths(Day(y, m, 1), 1) : Day(y, m, 1);
  if (f == "YYYY" || f == "YY" || f == "YEAR") return m >= 7 ? Day(y + 1, 1, 1) : Day(y, 1, 1);
  return TruncDate(d, f);
}

// Moves a date by whole months and keeps the time of day. The last day of a month stays a last
// day, so 28 February 2023 plus 1 is 31 March; otherwise the day is cut to the new month's length,
// so 30 January plus 1 is the last of February. A fraction of a month is dropped.
TDateTime AddMonths(TDateTime d, double months) {
  int y, m, dd, hh, mi, ss;
  Split(d, y, m, dd, hh, mi, ss);
  bool lastDay = dd == DaysInMonth(y, m);
  months = std::trunc(months);
  // no date lies more than 10,000 years from another
  if (!(std::fabs(months) <= 120000)) YearOutOfRange();
  // Counts months from year 0, so January of year 1 is 12. November 2024 plus 3 is 2024 * 12 + 10
  // + 3 = 24301, which splits back into year 2025 and remainder 1, February.
  int64_t total = int64_t{y} * 12 + (m - 1) + static_cast<int64_t>(months);
  if (total < 12 || total >= 10000 * 12) YearOutOfRange();
  int ny = static_cast<int>(total / 12), nm = static_cast<int>(total % 12) + 1;
  int nd = lastDay ? DaysInMonth(ny, nm) : std::min(dd, DaysInMonth(ny, nm));
  return Make(ny, nm, nd, hh, mi, ss) + 0.0;
}

// ------------------------------------------------------------------ SQLite glue
namespace {

// The user data is the session pointer given at registration, so this works only in callbacks that
// RegisterOracleFunctions set up.
EngineSessionImpl* Sess(sqlite3_context* c) {
  return static_cast<EngineSessionImpl*>(sqlite3_user_data(c));
}

// 10^n; the powers a double holds exactly from a table (the write path asks for them at
// every value), the others from pow.
double PowerOfTen(int64_t n) {
  static constexpr double kExact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (n >= 0 && n <= 22) return kExact[n];
  return std::pow(10.0, static_cast<double>(n));
}

bool IsNull(sqlite3_value* v) {
  return sqlite3_value_type(v) == SQLITE_NULL;
}

// The text of any SQLite value, with NULL as an empty string; callers that must tell the two apart
// test IsNull first. The text pointer is fetched before the byte count, since fetching it may
// convert the value and change its length. The length is passed on explicitly, so embedded zero
// bytes survive.
std::string Text(sqlite3_value* v, char decimal = '.') {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
      return std::to_string(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
      return OracleNumberText(sqlite3_value_double(v), decimal);
    case SQLITE_NULL:
      return "";
    default: {
      auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
      return p ? std::string(p, static_cast<size_t>(sqlite3_value_bytes(v))) : std::string();
    }
  }
}

// Returns false when the text is no number, leaving the error to the caller, but a number too
// large raises its error from CheckNumber. The check on the last character refuses words strtod
// would accept, such as "inf" and "nan", while "1." still passes.
bool TextToNumber(const std::string& s, double& out, char decimal = '.') {
  std::string t;
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return false;
  size_t e = s.find_last_not_of(" \t\r\n");
  t = s.substr(b, e - b + 1);
  for (auto& c : t)
    if (c == decimal) c = '.';
  char* end = nullptr;
  out = std::strtod(t.c_str(), &end);
  const bool number = end && *end == 0 && !t.empty() &&
                      (std::isdigit(static_cast<unsigned char>(t.back())) || t.back() == '.');
  // a number too large for NUMBER is an overflow; one too small for it is zero
  if (number) CheckNumber(out);
  if (number && std::fabs(out) < 1e-130) out = 0;
  return number;
}

// Reads a number and converts text with '.' as the decimal character. NULL reaches the default
// case as an empty text and raises ORA-01722, so callers test for NULL before calling this.
double Num(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
      return static_cast<double>(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
      return CheckNumber(sqlite3_value_double(v));  // SQLite's own arithmetic may overflow
    default: {
      double d;
      if (!TextToNumber(Text(v), d)) throw OracleError(1722, "invalid number");
      return d;
    }
  }
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, which it must because callers often pass a
// temporary string.
void ResultText(sqlite3_context* c, const std::string& s) {
  if (s.empty())
    sqlite3_result_null(c);
  else
    sqlite3_result_text(c, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

// Whole results go back as SQLite integers, so 6 / 2 gives 3 and not 3.0. The limit of 9e15 stays
// below 2^53, up to which a double holds every whole number exactly, so the cast loses nothing.
void ResultNum(sqlite3_context* c, double d) {
  CheckNumber(d);
  if (d == std::floor(d) && std::fabs(d) < 9e15)
    sqlite3_result_int64(c, static_cast<sqlite3_int64>(d));
  else
    sqlite3_result_double(c, d);
}

// Gives a REAL even for midnight, unlike ResultNum, after the calendar check.
void ResultDate(sqlite3_context* c, double d) {
  sqlite3_result_double(c, CheckDate(d));
}

// An integer argument as the server takes it (truncated): beyond a 32-bit integer it is
// ORA-01426, never a cast out of range.
int64_t IntArg(sqlite3_value* v) {
  // The range test comes before the cast and is negated so that NaN fails it as well. -1.9 becomes
  // -1.
  double d = std::trunc(Num(v));
  if (!(d >= -2147483648.0 && d <= 2147483647.0)) throw OracleError(1426, "numeric overflow");
  return static_cast<int64_t>(d);
}

using Fn = void (*)(sqlite3_context*, int, sqlite3_value**);

// Wraps a callback so that no exception of these kinds travels through SQLite's C code, which
// cannot unwind it. The error becomes the statement's error text: an OracleError keeps its
// message, other messages get the ORA-20000 prefix unless they already start with "ORA-". SQLite
// copies the text, so the local string may go.
template <Fn F>
void Guard(sqlite3_context* c, int n, sqlite3_value** v) {
  try {
    F(c, n, v);
  } catch (const OracleError& e) {
    sqlite3_result_error(c, e.Message.c_str(), -1);
  } catch (const Exception& e) {
    std::string m = e.Message.rfind("ORA-", 0) == 0 ? e.Message : "ORA-20000: " + e.Message;
    sqlite3_result_error(c, m.c_str(), -1);
  } catch (const std::exception& e) {
    std::string m = std::string("ORA-20000: ") + e.what();
    sqlite3_result_error(c, m.c_str(), -1);
  }
}

// Tests the first upto arguments among those actually given, so an omitted optional argument does
// not count as NULL.
bool AnyNull(int n, sqlite3_value** v, int upto) {
  for (int i = 0; i < n && i < upto; ++i)
    if (IsNull(v[i])) return true;
  return false;
}

void FConcat(sqlite3_context* c, int n, sqlite3_value** v) {
  // NULL operands add nothing, so 'a' || NULL || 'b' is 'ab', and only a wholly empty result turns
  // into NULL.
  std::string s;
  // numbers join as Oracle's implicit TO_CHAR writes them, with the session's decimal character
  char d = Sess(c)->DecimalChar();
  for (int i = 0; i < n; ++i) s += Text(v[i], d);
  ResultText(c, s);
}

void FDiv(sqlite3_context* c, int, sqlite3_value** v) {
  if (AnyNull(2, v, 2)) return sqlite3_result_null(c);
  double b = Num(v[1]);
  if (b == 0) throw OracleError(1476, "divisor is equal to zero");
  ResultNum(c, Num(v[0]) / b);
}

void FMod(sqlite3_context* c, int, sqlite3_value** v) {
  if (AnyNull(2, v, 2)) return sqlite3_result_null(c);
  double a = Num(v[0]), b = Num(v[1]);
  // A zero divisor gives the first argument back, unlike division. The sign follows the first
  // argument: -7 and 3 give -7 - 3 * trunc(-2.33) = -1.
  ResultNum(c, b == 0 ? a : a - b * std::trunc(a / b));
}

// Starts from the session's decimal and group characters and lets an NLS argument at index nlsArg
// replace them. From "NLS_NUMERIC_CHARACTERS=',.'" it takes what follows the '=', drops the
// opening quote, and reads ',' as decimal and '.' as group. An argument with no '=' or fewer than
// two characters changes nothing.
void NumericChars(sqlite3_context* c, int n, sqlite3_value** v, int nlsArg, char& d, char& g) {
  d = Sess(c)->DecimalChar();
  g = Sess(c)->GroupChar();
  if (n > nlsArg && !IsNull(v[nlsArg])) {
    std::string nls = Text(v[nlsArg]);
    size_t eq = nls.find('=');
    if (eq != std::string::npos) {
      std::string val = nls.substr(eq + 1);
      if (!val.empty() && (val[0] == '\'' || val[0] == '"')) val = val.substr(1);
      if (val.size() >= 2) {
        d = val[0];
        g = val[1];
      }
    }
  }
}

void FToCharNum(sqlite3_context* c, int n, sqlite3_value** v) {
  if (IsNull(v[0])) return sqlite3_result_null(c);
  if (n == 1 || IsNull(v[1])) {
    // Text with no mask comes back as it is, without a detour through a number that would lose
    // leading zeros.
    if (sqlite3_value_type(v[0]) == SQLITE_TEXT) return ResultText(c, Text(v[0]));
    return ResultText(c, OracleNumberText(Num(v[0]), Sess(c)->DecimalChar()));
  }
  char d, g;
  NumericChars(c, n, v, 2, d, g);
  ResultText(c, FormatOracleNumber(Num(v[0]), Text(v[1]), d, g));
}

// A text argument is first read as a date by the session's rules, then written with the given
// format or, when that is absent or NULL, the session's.
void FToCharDate(sqlite3_context* c, int n, sqlite3_value** v) {
  if (IsNull(v[0])) return sqlite3_result_null(c);
  std::string f = n > 1 && !IsNull(v[1]) ? Text(v[1]) : Sess(c)->DateFormat();
  TDateTime d = sqlite3_value_type(v[0]) == SQLITE_TEXT ? Sess(c)->TextToDate(Text(v[0])) : Num(v[0]);
  ResultText(c, FormatOracleDate(d, f));
}

void FToNumber(sqlite3_context* c, int n, sqlite3_value** v) {
  if (IsNull(v[0])) return sqlite3_result_null(c);
  if (sqlite3_value_type(v[0]) != SQLITE_TEXT) return ResultNum(c, Num(v[0]));
  std::string s = Text(v[0]);
  char d = '.', g = ',';
  if (n > 1) {
    NumericChars(c, n, v, 2, d, g);
    std::string f = UpperCase(Text(v[1]));
    std::string t;
    // Normalises the text before parsing: with ',' as decimal, '.' as group and a G in the mask,
    // "1.234,56" becomes "1234.56". Group characters are dropped only when the mask has a G. After
    // this the decimal character is '.', which is why d is reset below.
    for (char ch : s) {
      if (ch == g && f.find('G') != std::string::npos) continue;
      t += ch == d ? '.' : ch;
    }
    s = t;
    d = '.';
  }
  double x;
  if (!TextToNumber(s, x, d)) throw OracleError(1722, "invalid number");
  ResultNum(c, x);
}

void FToDate(sqlite3_context* c, int n, sqlite3_value** v) {
  if (IsNull(v[0])) return sqlite3_result_null(c);
  // A value that is not text is already a day number, so any format is ignored and only the
  // calendar range is checked.
  if (sqlite3_value_type(v[0]) != SQLITE_TEXT) return ResultDate(c, Num(v[0]));
  std::string f = n > 1 && !IsNull(v[1]) ? Text(v[1]) : Sess(c)->DateFormat();
  ResultDate(c, ParseOracleDate(Text(v[0]), f));
}

// implicit text -> date with the session's format; numbers (dates) pass
void FAsDate(sqlite3_context* c, int, sqlite3_value** v) {
  if (IsNull(v[0])) return sqlite3_result_null(c);
  if (sqlite3_value_type(v[0]) != SQLITE_TEXT) return ResultDate(c, Num(v[0]));
  ResultDate(c, Sess(c)->TextToDate(Text(v[0])));
}

// date + days, date - days: a day past the calendar is ORA-01841
void FDate(sqlite3_context* c, int, sqlite3_value** v) {
  if (IsNull(v[0])) return sqlite3_result_null(c);
  ResultDate(c, Num(v[0]));
}

// TRUNC and ROUND to more places than a double carries leave the value; to fewer places
// than a NUMBER has digits give zero. Neither lets the scale overflow a double.
bool ScaleBeyond(double x, int64_t digits, double& out) {
  // 9e15 is about where a double stops holding a fraction. For 1e10 to 6 places the scaled value
  // would be 1e16, so the number is returned as it stands. The test on 330 comes first so that
  // PowerOfTen is not asked for a power a double cannot hold.
  if (digits > 0 && (digits > 330 || std::fabs(x) * PowerOfTen(digits) >= 9e15)) {
    out = x;
    return true;
  }
  if (digits < -130) {
    out = 0;
    return true;
  }
  return false;
}

void FTruncNum(sqlite3_context* c, int n, sqlite3_value** v) {
  if (AnyNull(n, v, 2)) return sqlite3_result_null(c);
  double x = Num(v[0]);
  int64_t digits = n > 1 ? IntArg(v[1]) : 0;
  double r;
  if (ScaleBeyond(x, digits, r)) return ResultNum(c, r);
  double s = PowerOfTen(digits);
  // The small push away from zero makes up for binary error: 0.29 * 100 is 28.999999999999996 and
  // would truncate to 28, giving .28 instead of .29. It takes the sign of x so that negative
  // values move the same way.
  ResultNum(c, std::trunc(x * s + (x >= 0 ? 1e-9 : -1e-9)) / s);
}

void FRoundNum(sqlite3_context* c, int n, sqlite3_value** v) {
  // A whole number rounded to whole or more places is itself (every value written to a
  // NUMBER(p, s) column comes through here); beyond 4e14 the general road's bias counts.
  if (n > 1 && sqlite3_value_type(v[0]) == SQLITE_INTEGER && sqlite3_value_type(v[1]) == SQLITE_INTEGER) {
    const sqlite3_int64 x = sqlite3_value_int64(v[0]), digits = sqlite3_value_int64(v[1]);
    // Bounding digits here sends a larger count down the general path, where IntArg raises
    // ORA-01426. The bounds on x keep the shortcut where RoundNumber's bias, about 0.4 at 4e14 for
    // zero places, is still under a half and could not change a whole number.
    if (digits >= 0 && digits <= 2147483647 && x > -400000000000000 && x < 400000000000000)
      return sqlite3_result_int64(c, x);
  }
  if (AnyNull(n, v, 2)) return sqlite3_result_null(c);
  ResultNum(c, RoundNumber(Num(v[0]), n > 1 ? IntArg(v[1]) : 0));
}

}  // namespace

double RoundNumber(double x, int64_t digits) {
  double r;
  if (ScaleBeyond(x, digits, r)) return r;
  double s = PowerOfTen(digits);
  // The tiny factor repairs ties that binary storage puts just below a half: 1.005 * 100 is
  // 100.49999999999999, which would round to 100; scaled up it passes 100.5 and gives 1.01. Being
  // a factor and not an addend, it works for both signs.
  return std::round(x * s * (1 + 1e-15)) / s;  // half away from zero, as Oracle
}

namespace {

void FTruncDate(sqlite3_context* c, int n, sqlite3_value** v) {
  if (AnyNull(n, v, 2)) return sqlite3_result_null(c);
  TDateTime d = sqlite3_value_type(v[0]) == SQLITE_TEXT ? Sess(c)->TextToDate(Text(v[0])) : Num(v[0]);
  // An omitted format is passed as an empty one, which TruncDate takes to mean the day.
  ResultDate(c, TruncDate(d, n > 1 ? Text(v[1]) : ""));
}

void FRoundDate(sqlite3_context* c, int n, sqlite3_value** v) {
  if (AnyNull(n, v, 2)) return sqlite3_result_null(c);
  TDateTime d = sqlite3_value_type(v[0]) == SQLITE_TEXT ? Sess(c)->TextToDate(Text(v[0])) : Num(v[0]);
  ResultDate(c, RoundDate(d, n > 1 ? Text(v[1]) : ""));
}

void FAddMonths(sqlite3_context* c, int, sqlite3_value** v) {
  if (AnyNull(2, v, 2)) return sqlite3_result_null(c);
  TDateTime d = sqlite3_value_type(v[0]) == SQLITE_TEXT ? Sess(c)->TextToDate(Text(v[0])) : Num(v[0]);
  ResultDate(c, AddMonths(d, Num(v[1])));
}

void FLastDay(sqlite3_context* c, int, sqlite3_value** v) {
  if (IsNull(v[0])) return sqlite3_result_null(c);
  double d = CheckDate(Num(v[0]));
  int y, m, dd;
  DecodeDate(std::floor(d), y, m, dd);
  // The time of day is carried over: 10 February 2024 at 14:00 gives 29 February 2024 at 14:00.
  ResultDate(c, EncodeDate(y, m, DaysInMonth(y, m)) + (d - std::floor(d)));
}

void FMonthsBetween(sqlite3_context* c, int, sqlite3_value** v) {
  if (AnyNull(2, v, 2)) return sqlite3_result_null(c);
  double a = CheckDate(Num(v[0])), b = CheckDate(Num(v[1]));
  int y1, m1, d1, y2, m2, d2;
  DecodeDate(std::floor(a), y1, m1, d1);
  DecodeDate(std::floor(b), y2, m2, d2);
  double months = (y1 - y2) * 12 + (m1 - m2);
  bool bothLast = d1 == DaysInMonth(y1, m1) && d2 == DaysInMonth(y2, m2);
  // Equal days, or two month ends, count as whole months and the time of day is ignored, so 31
  // January and 29 February 2024 are exactly one month apart. Otherwise the difference in days and
  // time is added as a share of 31: 15 March less 10 February is 1 + 5 / 31, about 1.16.
  if (d1 != d2 && !bothLast) months += ((d1 - d2) + (a - std::floor(a)) - (b - std::floor(b))) / 31.0;
  ResultNum(c, months);
}

// Width counts characters, and a text already longer is cut to it. The pad repeats and is then
// trimmed to fit: '7' to width 5 with 'ab' builds "abab", giving "abab7" on the left. The width is
// checked before anything is allocated, and the finished text again in bytes, as accented
// characters take more than one each.
void FPad(sqlite3_context* c, int n, sqlite3_value** v, bool left) {
  if (AnyNull(n, v, 3)) return sqlite3_result_null(c);
  std::u32string s = utf8::Decode(Text(v[0]));
  double w = std::trunc(Num(v[1]));
  if (!(w >= 1)) return sqlite3_result_null(c);
  // a VARCHAR2 in SQL holds 4000 bytes
  if (w > kMaxVarchar)
    throw OracleError(6502, "PL/SQL: numeric or value error: character string buffer too small");
  size_t width = static_cast<size_t>(w);
  std::u32string pad = n > 2 ? utf8::Decode(Text(v[2])) : U" ";
  // An empty pad would never fill the gap, so the loop below would not end.
  if (pad.empty()) return sqlite3_result_null(c);
  if (s.size() >= width) return ResultText(c, utf8::Encode(s.substr(0, width)));
  std::u32string fill;
  while (fill.size() < width - s.size()) fill += pad;
  fill.resize(width - s.size());
  std::string out = utf8::Encode(left ? fill + s : s + fill);
  if (out.size() > static_cast<size_t>(kMaxVarchar))
    throw OracleError(6502, "PL/SQL: numeric or value error: character string buffer too small");
  ResultText(c, out);
}
void FLpad(sqlite3_context* c, int n, sqlite3_value** v) {
  FPad(c, n, v, true);
}
void FRpad(sqlite3_context* c, int n, sqlite3_value** v) {
  FPad(c, n, v, false);
}

// Positions count characters from 1, with 0 read as 1. A negative one counts from the end: -3 on
// "ABCDE" becomes 5 - 3 + 1 = 3 and gives "CDE". A start outside the text or a count below 1 gives
// NULL, and a count past the end stops at the end.
void FSubstr(sqlite3_context* c, int n, sqlite3_value** v) {
  if (AnyNull(n, v, 3)) return sqlite3_result_null(c);
  std::u32string s = utf8::Decode(Text(v[0]));
  long long pos = IntArg(v[1]);
  long long len = static_cast<long long>(s.size());
  if (pos == 0) pos = 1;
  if (pos < 0) pos = len + pos + 1;
  if (pos < 1 || pos > len) return sqlite3_result_null(c);
  long long count = n > 2 ? IntArg(v[2]) : len;
  if (count < 1) return sqlite3_result_null(c);
  ResultText(c, utf8::Encode(s.substr(static_cast<size_t>(pos - 1), static_cast<size_t>(count))));
}

// Finds the occ-th match from pos and returns its place from 1, or 0 when there is none. Each
// search resumes one character after the last match, so overlapping matches count: the second 'an'
// in 'banana' is at 4. A negative pos searches backwards, with matches starting at or before that
// place: -1 on 'banana' starts at index 5 and also finds 4.
void FInstr(sqlite3_context* c, int n, sqlite3_value** v) {
  if (AnyNull(n, v, 4)) return sqlite3_result_null(c);
  std::u32string s = utf8::Decode(Text(v[0])), sub = utf8::Decode(Text(v[1]));
  long long pos = n > 2 ? IntArg(v[2]) : 1;
  long long occ = n > 3 ? IntArg(v[3]) : 1;
  if (pos == 0 || occ < 1) return sqlite3_result_int64(c, 0);
  long long found = 0;
  if (pos > 0) {
    size_t at = static_cast<size_t>(pos - 1);
    while (at <= s.size()) {
      size_t f = s.find(sub, at);
      if (f == std::u32string::npos) break;
      if (++found == occ) return sqlite3_result_int64(c, static_cast<sqlite3_int64>(f + 1));
      at = f + 1;
    }
  } else {
    long long at = static_cast<long long>(s.size()) + pos;
    while (at >= 0) {
      size_t f = s.rfind(sub, static_cast<size_t>(at));
      if (f == std::u32string::npos) break;
      if (++found == occ) return sqlite3_result_int64(c, static_cast<sqlite3_int64>(f + 1));
      at = static_cast<long long>(f) - 1;
    }
  }
  sqlite3_result_int64(c, 0);
}

void FUpper(sqlite3_context* c, int, sqlite3_value** v) {
  if (IsNull(v[0])) return sqlite3_result_null(c);
  ResultText(c, utf8::ToUpper(Text(v[0])));
}
void FLower(sqlite3_context* c, int, sqlite3_value** v) {
  if (IsNull(v[0])) return sqlite3_result_null(c);
  ResultText(c, utf8::ToLower(Text(v[0])));
}
void FInitcap(sqlite3_context* c, int, sqlite3_value** v) {
  if (IsNull(v[0])) return sqlite3_result_null(c);
  std::u32string s = utf8::Decode(Text(v[0]));
  bool start = true;
  for (auto& ch : s) {
    // Characters from 0xC0 up count as letters, so an accented letter does not start a new word:
    // "são" becomes "São" and not "SãO".
    bool alnum = (ch < 128 && std::isalnum(static_cast<int>(ch))) || ch >= 0xC0;
    ch = alnum ? (start ? utf8::ToUpper(ch) : utf8::ToLower(ch)) : ch;
    start = !alnum;
  }
  ResultText(c, utf8::Encode(s));
}
void FReplace(sqlite3_context* c, int n, sqlite3_value** v) {
  if (IsNull(v[0])) return sqlite3_result_null(c);
  std::string s = Text(v[0]), a = Text(v[1]), b = n > 2 ? Text(v[2]) : "";
  // An empty or NULL search text leaves the input unchanged; it would also match at every position
  // without advancing the loop below.
  if (a.empty()) return ResultText(c, s);
  std::string out;
  size_t i = 0;
  for (;;) {
    size_t f = s.find(a, i);
    if (f == std::string::npos) break;
    out += s.substr(i, f - i) + b;
    // Scanning resumes after the matched piece of the input, so inserted text is never searched
    // again.
    i = f + a.size();
  }
  out += s.substr(i);
  ResultText(c, out);
}
// The second argument is a set of characters, not a string to match: trimming 'xy' from the left
// of 'xyxabc' leaves 'abc'. Working on decoded characters keeps a multi-byte one from being cut in
// half. A text trimmed to nothing gives NULL.
void FTrimImpl(sqlite3_context* c, int n, sqlite3_value** v, bool left, bool right) {
  if (AnyNull(n, v, 2)) return sqlite3_result_null(c);
  std::u32string s = utf8::Decode(Text(v[0]));
  std::u32string set = n > 1 ? utf8::Decode(Text(v[1])) : U" ";
  size_t b = 0, e = s.size();
  if (left)
    while (b < e && set.find(s[b]) != std::u32string::npos) ++b;
  if (right)
    while (e > b && set.find(s[e - 1]) != std::u32string::npos) --e;
  ResultText(c, utf8::Encode(s.substr(b, e - b)));
}
void FTrim(sqlite3_context* c, int n, sqlite3_value** v) {
  FTrimImpl(c, n, v, true, true);
}
void FLtrim(sqlite3_context* c, int n, sqlite3_value** v) {
  FTrimImpl(c, n, v, true, false);
}
void FRtrim(sqlite3_context* c, int n, sqlite3_value** v) {
  FTrimImpl(c, n, v, false, true);
}
void FLength(sqlite3_context* c, int, sqlite3_value** v) {
  if (IsNull(v[0])) return sqlite3_result_null(c);
  std::string s = Text(v[0]);
  if (s.empty()) return sqlite3_result_null(c);
  sqlite3_result_int64(c, static_cast<sqlite3_int64>(utf8::Length(s)));
}
void FChr(sqlite3_context* c, int, sqlite3_value** v) {
  if (IsNull(v[0])) return sqlite3_result_null(c);
  // the code is an unsigned 32-bit integer; the character the database character set's,
  // Latin-1 here, which takes the code modulo 256 as a single-byte set does
  double code = std::trunc(Num(v[0]));
  if (!(code >= 0 && code <= 4294967295.0)) throw OracleError(1426, "numeric overflow");
  auto ch = static_cast<char32_t>(static_cast<uint32_t>(code) % 256);
  // Codes from 128 up are encoded as UTF-8: 231 gives 'ç' in two bytes. A code of 321 wraps to 65,
  // 'A'.
  ResultText(c, ch >= 128 ? utf8::Encode(ch) : std::string(1, static_cast<char>(ch)));
}
// TRANSLATE(text, from, to): each character of from becomes the one at its place in to,
// or goes when to is shorter; any NULL argument gives NULL (so does an empty to).
void FTranslate(sqlite3_context* c, int, sqlite3_value** v) {
  if (AnyNull(3, v, 3)) return sqlite3_result_null(c);
  std::u32string s = utf8::Decode(Text(v[0])), from = utf8::Decode(Text(v[1])), to = utf8::Decode(Text(v[2]));
  std::u32string out;
  for (char32_t ch : s) {
    size_t at = from.find(ch);  // the first place counts when from repeats a character
    if (at == std::u32string::npos)
      out += ch;
    else if (at < to.size())
      out += to[at];
  }
  ResultText(c, utf8::Encode(out));
}
void FAscii(sqlite3_context* c, int, sqlite3_value** v) {
  if (IsNull(v[0])) return sqlite3_result_null(c);
  std::u32string s = utf8::Decode(Text(v[0]));
  if (s.empty()) return sqlite3_result_null(c);
  // Gives the Unicode code point, which agrees with FChr for codes below 256.
  sqlite3_result_int64(c, static_cast<sqlite3_int64>(s[0]));
}
void FFloor(sqlite3_context* c, int, sqlite3_value** v) {
  if (IsNull(v[0])) return sqlite3_result_null(c);
  ResultNum(c, std::floor(Num(v[0])));
}
void FCeil(sqlite3_context* c, int, sqlite3_value** v) {
  if (IsNull(v[0])) return sqlite3_result_null(c);
  ResultNum(c, std::ceil(Num(v[0])));
}
[[noreturn]] void OutOfRange(double x) {
  throw OracleError(1428, "argument '" + OracleNumberText(x) + "' is out of range");
}
void FPower(sqlite3_context* c, int, sqlite3_value** v) {
  if (AnyNull(2, v, 2)) return sqlite3_result_null(c);
  double a = Num(v[0]), b = Num(v[1]);
  double r = std::pow(a, b);
  // A negative base with a fractional exponent yields NaN and the message names the base; zero to
  // a negative power names the exponent, the argument at fault there.
  if (std::isnan(r) || (a == 0 && b < 0)) OutOfRange(a == 0 ? b : a);  // no real power
  ResultNum(c, r);
}
void FSqrt(sqlite3_context* c, int, sqlite3_value** v) {
  if (IsNull(v[0])) return sqlite3_result_null(c);
  double x = Num(v[0]);
  if (x < 0) OutOfRange(x);
  ResultNum(c, std::sqrt(x));
}
void FSign(sqlite3_context* c, int, sqlite3_value** v) {
  if (IsNull(v[0])) return sqlite3_result_null(c);
  double x = Num(v[0]);
  sqlite3_result_int64(c, x > 0 ? 1 : x < 0 ? -1 : 0);
}
void FNum(sqlite3_context* c, int, sqlite3_value** v) {
  // arithmetic operand: text converts as Oracle's implicit TO_NUMBER
  if (IsNull(v[0])) return sqlite3_result_null(c);
  // Integers pass through untouched, since a trip through a double would lose digits above 2^53.
  if (sqlite3_value_type(v[0]) == SQLITE_INTEGER) return sqlite3_result_int64(c, sqlite3_value_int64(v[0]));
  if (sqlite3_value_type(v[0]) == SQLITE_TEXT) {
    double d;
    std::string t = Text(v[0]);
    // the session's decimal character, as Oracle's implicit TO_NUMBER
    if (TextToNumber(t, d, Sess(c)->DecimalChar()) || TextToNumber(t, d)) return ResultNum(c, d);
    throw OracleError(1722, "invalid number");
  }
  ResultNum(c, Num(v[0]));
}
void FNextval(sqlite3_context* c, int, sqlite3_value** v) {
  sqlite3_result_int64(c, Sess(c)->NextVal(Text(v[0])));
}
void FCurrval(sqlite3_context* c, int, sqlite3_value** v) {
  sqlite3_result_int64(c, Sess(c)->CurrVal(Text(v[0])));
}
void FSysdate(sqlite3_context* c, int, sqlite3_value**) {
  sqlite3_result_double(c, Sess(c)->SysDate());
}
// Calls a registered routine from SQL: the first argument is its name, the rest its arguments.
// SQLite has no date type, so a date arrives at the routine as a plain floating-point day number.
// The argument vector is local, so whatever the routine writes to it is dropped and only the
// return value comes back.
void FCall(sqlite3_context* c, int n, sqlite3_value** v) {
  // This function is registered for any number of arguments, so SQLite does not enforce a minimum
  // and the name must be checked for here.
  if (n < 1) throw OracleError(909, "invalid number of arguments");
  std::vector<Variant> args;
  for (int i = 1; i < n; ++i) {
    switch (sqlite3_value_type(v[i])) {
      case SQLITE_NULL:
        args.push_back(Variant::Null());
        break;
      case SQLITE_INTEGER:
        args.emplace_back(static_cast<int64_t>(sqlite3_value_int64(v[i])));
        break;
      case SQLITE_FLOAT:
        args.emplace_back(sqlite3_value_double(v[i]));
        break;
      default:
        args.emplace_back(Text(v[i]));
    }
  }
  Variant r = Sess(c)->CallFunction(Text(v[0]), args);
  if (r.IsNullOrEmpty()) return sqlite3_result_null(c);
  // A date result goes back as a REAL day number, the form the other date functions expect;
  // booleans become 1 or 0, and an empty text was already turned into NULL above.
  if (r.VarType() == varDate) return sqlite3_result_double(c, r.AsDateTime());
  if (r.VarType() == varBoolean) return sqlite3_result_int64(c, r.AsBoolean() ? 1 : 0);
  if (r.IsOrdinal()) return sqlite3_result_int64(c, r.AsInt64());
  if (r.IsNumeric()) return ResultNum(c, r.AsFloat());
  ResultText(c, r.AsString());
}

// WM_CONCAT / LISTAGG: comma-joined texts
struct ConcatAgg {
  // SQLite hands out this struct as zero-filled memory and runs no constructor or destructor. It
  // therefore holds a pointer, created in the first step and deleted in the final one, instead of
  // a string.
  std::string* s;
  bool any;
};
void AggConcatStep(sqlite3_context* c, int n, sqlite3_value** v) {
  auto* a = static_cast<ConcatAgg*>(sqlite3_aggregate_context(c, sizeof(ConcatAgg)));
  if (!a) return;
  if (!a->s) a->s = new std::string;
  if (IsNull(v[0])) return;
  std::string sep = n > 1 ? Text(v[1]) : ",";
  // The flag, not the length of the text, decides on a separator, so NULL rows add neither value
  // nor separator.
  if (a->any) *a->s += sep;
  *a->s += Text(v[0]);
  a->any = true;
}
void AggConcatFinal(sqlite3_context* c) {
  auto* a = static_cast<ConcatAgg*>(sqlite3_aggregate_context(c, 0));
  // With size 0 the context is null when no row was stepped, and an empty group gives NULL.
  if (!a || !a->s) return sqlite3_result_null(c);
  ResultText(c, *a->s);
  delete a->s;
  a->s = nullptr;
}

// The column's declared type holds for the value: kind 'V' text of at most size characters,
// 'N' a number of at most size digits (any when 0) rounded to scale; name is
// "SCHEMA.TABLE.COLUMN" for the error. Reads the stored text in place.
void Fits(sqlite3_value* value, char kind, int size, int scale, std::string_view name) {
  if (IsNull(value)) return;
  if (kind == 'V') {
    // Length is counted in characters, so an accented letter takes one place of the column's size
    // although it takes two bytes.
    size_t n;
    if (sqlite3_value_type(value) == SQLITE_TEXT) {
      const char* p = reinterpret_cast<const char*>(sqlite3_value_text(value));
      n = utf8::Length(std::string_view(p ? p : "", static_cast<size_t>(sqlite3_value_bytes(value))));
    } else {
      n = utf8::Length(Text(value));
    }
    if (n > static_cast<size_t>(size)) {
      std::string quoted;
      size_t i = 0;
      // Puts each part of the dotted name in its own quotes: A.B.C becomes "A"."B"."C".
      for (;;) {
        size_t d = name.find('.', i);
        quoted += quoted.empty() ? "\"" : ".\"";
        quoted += name.substr(i, d == std::string_view::npos ? d : d - i);
        quoted += '"';
        if (d == std::string_view::npos) break;
        i = d + 1;
      }
      throw OracleError(12899, "value too large for column " + quoted + " (actual: " + std::to_string(n) +
                                   ", maximum: " + std::to_string(size) + ")");
    }
    return;
  }
  double x;
  int t = sqlite3_value_type(value);
  if (t == SQLITE_INTEGER || t == SQLITE_FLOAT)
    x = CheckNumber(sqlite3_value_double(value));
  else if (!TextToNumber(Text(value), x))
    throw OracleError(1722, "invalid number");
  if (size <= 0) return;
  // digits left of the point, after rounding to the scale
  double r = std::fabs(x);
  if (scale >= 0 && scale <= 15) {
    const double p = PowerOfTen(scale);
    r = std::round(r * p) / p;
  }
  // For 5 digits with scale 2, three may stand left of the point, so the limit is 1000. 999.994
  // rounds to 999.99 and fits, while 999.996 rounds to 1000 and raises ORA-01438, which is why
  // rounding comes first.
  int intDigits = size - std::max(scale, 0);
  if (r >= PowerOfTen(intDigits))
    throw OracleError(1438, "value larger than specified precision allowed for this column");
}

// A view into SQLite's own buffer, good only during the callback and until the value is converted
// to another form.
std::string_view TextView(sqlite3_value* v) {
  const char* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
  return p ? std::string_view(p, static_cast<size_t>(sqlite3_value_bytes(v))) : std::string_view();
}

// ora_fits(value, kind, size, scale, 'SCHEMA.TABLE.COLUMN'), as older tables check.
void FFits(sqlite3_context* c, int, sqlite3_value** v) {
  // The answer 1 is set in advance; when the value does not fit, Fits throws and Guard replaces it
  // with the error. So the check either passes or fails the statement with its Oracle message, and
  // it does not return 0.
  sqlite3_result_int(c, 1);
  if (IsNull(v[0])) return;
  const std::string_view kind = TextView(v[1]);
  Fits(v[0], kind == "V" ? 'V' : 'N', static_cast<int>(sqlite3_value_int64(v[2])),
       static_cast<int>(sqlite3_value_int64(v[3])), TextView(v[4]));
}

// ora_fits(value, 'kind size scale SCHEMA.TABLE.COLUMN'): one constant, which the statement
// sets up at every row written, instead of four.
void FFitsPacked(sqlite3_context* c, int, sqlite3_value** v) {
  sqlite3_result_int(c, 1);
  if (IsNull(v[0])) return;
  const std::string_view decl = TextView(v[1]);
  const char* const end = decl.data() + decl.size();
  int size = 0, scale = 0;
  // For 'N 10 2 A.B.C' the kind is the first character, and parsing starts at index 2: size 10,
  // one blank skipped, scale 2, and the name after the next blank. The min and the comparison with
  // end keep the pointers inside a text that is too short, which the test below then reports.
  auto sized = std::from_chars(decl.data() + std::min<size_t>(2, decl.size()), end, size);
  auto scaled = std::from_chars(sized.ptr + (sized.ptr < end), end, scale);
  if (decl.size() < 2 || sized.ec != std::errc() || scaled.ec != std::errc() || scaled.ptr >= end)
    throw OracleError(20000, "malformed column check");
  Fits(v[0], decl[0], size, scale, std::string_view(scaled.ptr + 1, static_cast<size_t>(end - scaled.ptr - 1)));
}

// LISTAGG(value, sep) WITHIN GROUP (ORDER BY keys): ora_listagg(value, sep, flags, key...),
// one flag per key: A ascending, D descending; lower case when NULLs go the other way.
struct ListAggKey {
  // The SQLite type of the key, which tells the sort whether num or text holds the value, or that
  // the key is NULL.
  int type;
  double num;
  std::string text;
};
struct ListAggRow {
  std::vector<ListAggKey> keys;
  std::string value;
};
struct ListAgg {
  // As in ConcatAgg, the struct starts zero-filled, so a null rows pointer means that no row has
  // been seen.
  std::vector<ListAggRow>* rows;
  std::string* sep;
  std::string* flags;
};
void ListAggStep(sqlite3_context* c, int n, sqlite3_value** v) {
  auto* a = static_cast<ListAgg*>(sqlite3_aggregate_context(c, sizeof(ListAgg)));
  if (!a) return;
  // The separator and the flags are taken from the first row and kept for the group. This happens
  // before the NULL test, so a group of only NULL values still has its state and ends as NULL.
  if (!a->rows) {
    a->rows = new std::vector<ListAggRow>;
    a->sep = new std::string(Text(v[1]));
    a->flags = new std::string(Text(v[2]));
  }
  if (IsNull(v[0])) return;
  ListAggRow r;
  r.value = Text(v[0]);
  for (int i = 3; i < n; ++i) {
    int t = sqlite3_value_type(v[i]);
    r.keys.push_back({t, t == SQLITE_INTEGER || t == SQLITE_FLOAT ? sqlite3_value_double(v[i]) : 0.0,
                      t == SQLITE_TEXT ? Text(v[i]) : std::string()});
  }
  a->rows->push_back(std::move(r));
}
void ListAggFinal(sqlite3_context* c) {
  auto* a = static_cast<ListAgg*>(sqlite3_aggregate_context(c, 0));
  if (!a || !a->rows) return sqlite3_result_null(c);
  const std::string flags = *a->flags;
  // Compares rows key by key, and the first key that differs decides. The sort is stable, so rows
  // with equal keys keep the order in which they arrived.
  std::stable_sort(a->rows->begin(), a->rows->end(), [&](const ListAggRow& x, const ListAggRow& y) {
    for (size_t i = 0; i < x.keys.size() && i < y.keys.size(); ++i) {
      char f = i < flags.size() ? flags[i] : 'A';
      bool desc = f == 'D' || f == 'd';
      // By default NULLs come last in ascending order and first in descending order. Flags 'A' and
      // 'd' put them last, 'D' and 'a' first. Their place is settled apart from desc, which
      // reverses only the comparison of real values.
      bool nullsFirst = f == 'D' || f == 'a';
      const ListAggKey &p = x.keys[i], &q = y.keys[i];
      bool pn = p.type == SQLITE_NULL, qn = q.type == SQLITE_NULL;
      if (pn || qn) {
        if (pn && qn) continue;
        return pn ? nullsFirst : !nullsFirst;
      }
      int cmp;
      // Numbers sort before text when a key mixes the two, which keeps the ordering consistent, as
      // std::stable_sort requires.
      bool pnum = p.type != SQLITE_TEXT, qnum = q.type != SQLITE_TEXT;
      if (pnum && qnum)
        cmp = p.num < q.num ? -1 : p.num > q.num ? 1 : 0;
      else if (pnum != qnum)
        cmp = pnum ? -1 : 1;
      else
        cmp = p.text.compare(q.text) < 0 ? -1 : p.text == q.text ? 0 : 1;
      if (cmp != 0) return desc ? cmp > 0 : cmp < 0;
    }
    return false;
  });
  std::string out;
  for (size_t i = 0; i < a->rows->size(); ++i) out += (i ? *a->sep : std::string()) + (*a->rows)[i].value;
  delete a->rows;
  delete a->sep;
  delete a->flags;
  a->rows = nullptr;
  // Tested after the state is released, so the early return for a text that is too long leaks
  // nothing.
  if (out.size() > static_cast<size_t>(kMaxVarchar)) {
    sqlite3_result_error(c, "ORA-01489: result of string concatenation is too long", -1);
    return;
  }
  ResultText(c, out);
}

// A scalar sub-query's value: ora_single(value) over its rows (at most two are read); a
// second row is ORA-01427, no row NULL.
struct SingleAgg {
  // A private copy: the value passed to a step lasts only for that step, while the result is given
  // in the final one.
  sqlite3_value* value;
  bool any;
};
void SingleStep(sqlite3_context* c, int, sqlite3_value** v) {
  auto* a = static_cast<SingleAgg*>(sqlite3_aggregate_context(c, sizeof(SingleAgg)));
  if (!a) return sqlite3_result_error_nomem(c);
  // The first row is marked by its own flag and not by its value, so a first row holding NULL
  // still makes a second row an error.
  if (a->any) {
    sqlite3_result_error(c, "ORA-01427: single-row subquery returns more than one row", -1);
    return;
  }
  a->any = true;
  a->value = sqlite3_value_dup(v[0]);
  if (!a->value) sqlite3_result_error_nomem(c);
}
void SingleFinal(sqlite3_context* c) {
  auto* a = static_cast<SingleAgg*>(sqlite3_aggregate_context(c, 0));
  if (!a || !a->value) return sqlite3_result_null(c);
  sqlite3_result_value(c, a->value);
  // SQLite took its own copy of the result on the line before, so the duplicate can be freed. The
  // final step also runs after a failed step, which releases the copy then too.
  sqlite3_value_free(a->value);
  a->value = nullptr;
}

// A kept sub-query value (see the translator's Kept): ora_kept_has(execution, n, outer
// values...), ora_kept_get(the same) and ora_kept_put(the same, value), which keeps the value
// and gives it. Without an execution number nothing is kept.
std::string KeptKey(int n, sqlite3_value** v) {
  std::string key;
  for (int i = 1; i < n; ++i) {
    int t = sqlite3_value_type(v[i]);
    key += static_cast<char>('0' + t);
    if (t == SQLITE_INTEGER) {
      sqlite3_int64 x = sqlite3_value_int64(v[i]);
      key.append(reinterpret_cast<const char*>(&x), sizeof x);
    } else if (t == SQLITE_FLOAT) {
      double x = sqlite3_value_double(v[i]);
      key.append(reinterpret_cast<const char*>(&x), sizeof x);
    } else if (t != SQLITE_NULL) {
      const void* p = t == SQLITE_BLOB ? sqlite3_value_blob(v[i]) : sqlite3_value_text(v[i]);
      int len = sqlite3_value_bytes(v[i]);
      key.append(reinterpret_cast<const char*>(&len), sizeof len);
      if (p) key.append(static_cast<const char*>(p), static_cast<size_t>(len));
    }
  }
  return key;
}
// Needed beside FKeptGet because a kept value may itself be NULL, which the getter alone could not
// tell from nothing kept.
void FKeptHas(sqlite3_context* c, int n, sqlite3_value** v) {
  if (IsNull(v[0])) return sqlite3_result_int(c, 0);
  sqlite3_result_int(c, Sess(c)->KeptValue(sqlite3_value_int64(v[0]), KeptKey(n, v)) ? 1 : 0);
}
void FKeptGet(sqlite3_context* c, int n, sqlite3_value** v) {
  sqlite3_value* kept = IsNull(v[0]) ? nullptr : Sess(c)->KeptValue(sqlite3_value_int64(v[0]), KeptKey(n, v));
  if (!kept) return sqlite3_result_null(c);
  sqlite3_result_value(c, kept);
}
void FKeptPut(sqlite3_context* c, int n, sqlite3_value** v) {
  // The last argument is the value, so the key is built from n - 1 arguments and equals the one
  // the other two functions build without it.
  if (!IsNull(v[0])) Sess(c)->KeepValue(sqlite3_value_int64(v[0]), KeptKey(n - 1, v), v[n - 1]);
  sqlite3_result_value(c, v[n - 1]);
}

// A hierarchical query reached a row that is its own ancestor.
void FConnectLoop(sqlite3_context*, int, sqlite3_value**) {
  throw OracleError(1436, "CONNECT BY loop in user data");
}

}  // namespace

// Binds the functions to one connection. The session pointer becomes the user data of each, so the
// session must live as long as statements on this connection can run them.
void RegisterOracleFunctions(sqlite3* db, EngineSessionImpl* s) {
  struct Def {
    const char* name;
    int nargs;  // fewest arguments
    Fn fn;
    // Marks a function SQLite may treat as giving the same result for the same arguments. It must
    // be false for the functions that use sequences, the clock, registered routines or kept
    // values, or a call could be evaluated once and reused.
    bool det;
    int most = 0;  // most arguments when more than nargs (-1: any)
  };
  static const Def defs[] = {
      {"ora_concat", 0, Guard<FConcat>, true, -1},
      {"ora_div", 2, Guard<FDiv>, true},
      {"ora_mod", 2, Guard<FMod>, true},
      {"ora_num", 1, Guard<FNum>, true},
      {"ora_tochar", 1, Guard<FToCharNum>, false},
      {"ora_tochar", 2, Guard<FToCharNum>, false},
      {"ora_tochar", 3, Guard<FToCharNum>, false},
      {"ora_tochar_date", 1, Guard<FToCharDate>, false},
      {"ora_tochar_date", 2, Guard<FToCharDate>, false},
      {"ora_tochar_date", 3, Guard<FToCharDate>, false},
      {"ora_to_number", 1, Guard<FToNumber>, false, 3},
      {"ora_to_date", 1, Guard<FToDate>, false, 3},
      {"ora_as_date", 1, Guard<FAsDate>, false},
      {"ora_date", 1, Guard<FDate>, true},
      {"ora_trunc", 1, Guard<FTruncNum>, true, 2},
      {"ora_round", 1, Guard<FRoundNum>, true, 2},
      {"ora_trunc_date", 1, Guard<FTruncDate>, false, 2},
      {"ora_round_date", 1, Guard<FRoundDate>, false, 2},
      {"ora_add_months", 2, Guard<FAddMonths>, false},
      {"ora_last_day", 1, Guard<FLastDay>, true},
      {"ora_months_between", 2, Guard<FMonthsBetween>, true},
      {"ora_lpad", 2, Guard<FLpad>, true, 3},
      {"ora_rpad", 2, Guard<FRpad>, true, 3},
      {"ora_substr", 2, Guard<FSubstr>, true, 3},
      {"ora_instr", 2, Guard<FInstr>, true, 4},
      {"ora_upper", 1, Guard<FUpper>, true},
      {"ora_lower", 1, Guard<FLower>, true},
      {"ora_initcap", 1, Guard<FInitcap>, true},
      {"ora_replace", 2, Guard<FReplace>, true, 3},
      {"ora_trim", 1, Guard<FTrim>, true, 2},
      {"ora_ltrim", 1, Guard<FLtrim>, true, 2},
      {"ora_rtrim", 1, Guard<FRtrim>, true, 2},
      {"ora_length", 1, Guard<FLength>, true},
      {"ora_chr", 1, Guard<FChr>, true},
      {"ora_translate", 3, Guard<FTranslate>, true},
      {"ora_ascii", 1, Guard<FAscii>, true},
      {"ora_floor", 1, Guard<FFloor>, true},
      {"ora_ceil", 1, Guard<FCeil>, true},
      {"ora_power", 2, Guard<FPower>, true},
      {"ora_sqrt", 1, Guard<FSqrt>, true},
      {"ora_sign", 1, Guard<FSign>, true},
      {"ora_nextval", 1, Guard<FNextval>, false},
      {"ora_currval", 1, Guard<FCurrval>, false},
      {"ora_call", 1, Guard<FCall>, false, -1},
      {"ora_sysdate", 0, Guard<FSysdate>, false},
      {"ora_fits", 2, Guard<FFitsPacked>, true},
      {"ora_fits", 5, Guard<FFits>, true},
      {"ora_connect_loop", 0, Guard<FConnectLoop>, false},
      {"ora_kept_has", 3, Guard<FKeptHas>, false, -1},
      {"ora_kept_get", 3, Guard<FKeptGet>, false, -1},
      {"ora_kept_put", 4, Guard<FKeptPut>, false, -1},
  };
  // each count registered on its own: SQLite refuses any other, so no function reads
  // an argument it was not given
  for (auto& d : defs) {
    int flags = SQLITE_UTF8 | (d.det ? SQLITE_DETERMINISTIC : 0);
    if (d.most < 0) {
      sqlite3_create_function_v2(db, d.name, -1, flags, s, d.fn, nullptr, nullptr, nullptr);
      continue;
    }
    // When most is left at 0 the max makes this a single registration; {2, 3} registers the name
    // with two and with three arguments, both leading to the same callback, which looks at n.
    for (int k = d.nargs; k <= std::max(d.nargs, d.most); ++k)
      sqlite3_create_function_v2(db, d.name, k, flags, s, d.fn, nullptr, nullptr, nullptr);
  }
  // Aggregates pass no scalar callback, but a step and a final one. They are not wrapped in Guard
  // and report their errors through sqlite3_result_error directly.
  sqlite3_create_function_v2(db, "ora_wm_concat", 1, SQLITE_UTF8, s, nullptr, AggConcatStep, AggConcatFinal,
                             nullptr);
  sqlite3_create_function_v2(db, "ora_wm_concat", 2, SQLITE_UTF8, s, nullptr, AggConcatStep, AggConcatFinal,
                             nullptr);
  sqlite3_create_function_v2(db, "ora_listagg", -1, SQLITE_UTF8, s, nullptr, ListAggStep, ListAggFinal,
                             nullptr);
  sqlite3_create_function_v2(db, "ora_single", 1, SQLITE_UTF8, s, nullptr, SingleStep, SingleFinal, nullptr);
}

}  // namespace sql
