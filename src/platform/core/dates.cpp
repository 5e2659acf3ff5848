// Date formatting and parsing as the original run time does it.
#include <cmath>

#include "platform/core/sysutils.h"
#include "platform/core/utf8.h"

namespace {

// Changes ASCII letters only; other bytes, such as those of UTF-8 sequences, pass through as they
// are.
char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

// Returns false rather than read past the end of s. An empty `what` matches everywhere, which is
// why ScanTime tests its words for emptiness first.
bool StartsWithNoCase(const std::string& s, size_t i, const char* what) {
  for (size_t k = 0; what[k]; ++k) {
    if (i + k >= s.size() || Upper(s[i + k]) != Upper(what[k])) return false;
  }
  return true;
}

// Pads but never cuts: 7 gives "07", 123 stays "123".
std::string Two(int v) {
  std::string s = std::to_string(v);
  return s.size() < 2 ? "0" + s : s;
}

std::string Pad(int v, size_t width) {
  std::string s = std::to_string(v);
  while (s.size() < width) s.insert(s.begin(), '0');
  return s;
}

// Whether the format holds an AM/PM specifier outside quotes: hours then count to 12.
bool HasAmPm(const std::string& f) {
  // Holds the open quote character, so the other kind of quote mark inside the text does not end
  // it.
  char quote = 0;
  for (size_t i = 0; i < f.size(); ++i) {
    const char c = f[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (StartsWithNoCase(f, i, "am/pm") || StartsWithNoCase(f, i, "a/p") ||
               StartsWithNoCase(f, i, "ampm")) {
      return true;
    }
  }
  return false;
}

// Appends dt to `out`, walking the format from left to right one run of equal letters at a time.
// Formats taken from the settings are rendered by a nested call with depth + 1; the limit stops a
// format that refers to itself, such as a ShortDateFormat holding "c", after three levels.
// DecodeDate throws EConvertError for a value outside the calendar before anything is appended.
void Render(std::string& out, const std::string& f, TDateTime dt, const TFormatSettings& fs, int depth) {
  if (depth > 2) return;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
  DecodeDate(dt, year, month, day);
  DecodeTime(dt, hour, minute, second, msec);
  // Needed before the first hour is written, as the marker may come after it. A nested format is
  // tested on its own text.
  const bool twelve = HasAmPm(f);
  char last = 0;
  size_t i = 0;
  while (i < f.size()) {
    const char c = f[i];
    char token = Upper(c);
    if (c == '"' || c == '\'') {
      const size_t end = f.find(c, i + 1);
      // An unclosed quote runs to the end of the format.
      const size_t stop = end == std::string::npos ? f.size() : end;
      out += f.substr(i + 1, stop - i - 1);
      i = stop == f.size() ? stop : stop + 1;
      continue;
    }
    if (token >= 'A' && token <= 'Z') {
      // M after an hour means minutes: in "hh:mm" the colon leaves `last` at H. Another letter in
      // between ends this, so in "hh:ss mm" the mm is a month.
      if (token == 'M' && last == 'H') token = 'N';
      last = token;
    }
    // Upper and lower case count as one run. The branches below may lower the count, which leaves
    // the rest of the run for the next turn.
    size_t count = 1;
    while (i + count < f.size() && Upper(f[i + count]) == Upper(c)) ++count;
    switch (token) {
      case 'Y':
        out += count <= 2 ? Two(year % 100) : Pad(year, 4);
        i += count;
        break;
      case 'M':
        if (count == 1) {
          out += std::to_string(month);
        } else if (count == 2) {
          out += Two(month);
        } else if (count == 3) {
          out += fs.ShortMonthNames[static_cast<size_t>(month - 1)];
        } else {
          out += fs.LongMonthNames[static_cast<size_t>(month - 1)];
          count = 4;
        }
        i += count;
        break;
      case 'N':
        if (count > 2) count = 2;
        out += count == 1 ? std::to_string(minute) : Two(minute);
        i += count;
        break;
      case 'D': {
        // DayOfWeek gives 1 for Sunday, so index 0 of the day names is Sunday.
        const auto dow = static_cast<size_t>(DayOfWeek(dt) - 1);
        if (count == 1) {
          out += std::to_string(day);
        } else if (count == 2) {
          out += Two(day);
        } else if (count == 3) {
          out += fs.ShortDayNames[dow];
        } else if (count == 4) {
          out += fs.LongDayNames[dow];
        } else if (count == 5) {
          Render(out, fs.ShortDateFormat, dt, fs, depth + 1);
        } else {
          Render(out, fs.LongDateFormat, dt, fs, depth + 1);
          count = 6;
        }
        i += count;
        break;
      }
      case 'H': {
        if (count > 2) count = 2;
        int h = hour;
        if (twelve) {
          // On the 12-hour clock hour 0 shows as 12 and hour 13 as 1.
          h = hour % 12;
          if (h == 0) h = 12;
        }
        out += count == 1 ? std::to_string(h) : Two(h);
        i += count;
        break;
      }
      case 'S':
        if (count > 2) count = 2;
        out += count == 1 ? std::to_string(second) : Two(second);
        i += count;
        break;
      case 'Z':
        if (count >= 3) {
          out += Pad(msec, 3);
          i += 3;
        } else {
          out += std::to_string(msec);
          i += 1;
        }
        break;
      case 'T':
        Render(out, count >= 2 ? fs.LongTimeFormat : fs.ShortTimeFormat, dt, fs, depth + 1);
        i += count >= 2 ? 2 : 1;
        break;
      case 'C':
        Render(out, fs.ShortDateFormat, dt, fs, depth + 1);
        // At midnight the text is the date alone.
        if (hour != 0 || minute != 0 || second != 0) {  // milliseconds alone do not count
          out += ' ';
          Render(out, fs.LongTimeFormat, dt, fs, depth + 1);
        }
        i += 1;
        break;
      case 'A':
        if (StartsWithNoCase(f, i, "am/pm")) {
          // The marker is copied from the format itself and so keeps its case: the letters before
          // the slash until noon, those after it from noon on. Only "ampm" takes its text from the
          // settings.
          const std::string text = f.substr(hour < 12 ? i : i + 3, 2);
          out += text;
          i += 5;
        } else if (StartsWithNoCase(f, i, "a/p")) {
          out += f[hour < 12 ? i : i + 2];
          i += 3;
        } else if (StartsWithNoCase(f, i, "ampm")) {
          out += hour < 12 ? fs.TimeAMString : fs.TimePMString;
          i += 4;
        } else {
          out += c;
          i += 1;
        }
        break;
      default:
        // Slash and colon stand for the separators in the settings; a literal one must be quoted
        // in the format.
        if (c == '/') {
          out += fs.DateSeparator;
        } else if (c == ':') {
          out += fs.TimeSeparator;
        } else {
          out += c;
        }
        i += 1;
        break;
    }
  }
}

// Reads digits at s[i]; the count of digits read goes to `len`.
bool ReadNumber(const std::string& s, size_t& i, int& value, int& len) {
  value = 0;
  len = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
    // Digits after the ninth are dropped so that the value fits an int, but `len` still counts
    // them.
    if (len < 9) value = value * 10 + (s[i] - '0');
    ++i;
    ++len;
  }
  return len > 0;
}

void SkipBlanks(const std::string& s, size_t& i) {
  while (i < s.size() && s[i] == ' ') ++i;
}

// The order of day, month and year in the short date format.
std::string DateOrder(const TFormatSettings& fs) {
  // Keeps the first appearance of each letter: "mm/dd/yyyy" gives "MDY". A format lacking one of
  // the three falls back to day, month, year.
  std::string order;
  for (char c : fs.ShortDateFormat) {
    const char u = Upper(c);
    if ((u == 'D' || u == 'M' || u == 'Y') && order.find(u) == std::string::npos) order += u;
  }
  return order.size() == 3 ? order : "DMY";
}

// Reads two or three numbers split by the date separator, with blanks allowed around them, and
// leaves i behind the date so that a caller can go on to a time. A separator after the first or
// second number must be followed by another number.
bool ScanDate(const std::string& s, size_t& i, TDateTime& out, const TFormatSettings& fs) {
  int n[3] = {0, 0, 0};
  int len[3] = {0, 0, 0};
  int count = 0;
  SkipBlanks(s, i);
  while (count < 3) {
    if (!ReadNumber(s, i, n[count], len[count])) return false;
    ++count;
    SkipBlanks(s, i);
    if (count < 3 && i < s.size() && s[i] == fs.DateSeparator) {
      ++i;
      SkipBlanks(s, i);
    } else {
      break;
    }
  }
  if (count < 2) return false;
  const std::string order = DateOrder(fs);
  int day = 0, month = 0, year = 0, yearLen = 0;
  if (count == 3) {
    for (size_t k = 0; k < 3; ++k) {
      if (order[k] == 'D') day = n[k];
      if (order[k] == 'M') month = n[k];
      if (order[k] == 'Y') {
        year = n[k];
        yearLen = len[k];
      }
    }
  } else {
    // Two numbers: day and month in the format's order, the current year.
    const bool monthFirst = order.find('M') < order.find('D');
    month = monthFirst ? n[0] : n[1];
    day = monthFirst ? n[1] : n[0];
    year = YearOf(Now());
    yearLen = 4;
  }
  // Goes by the digits typed: "0080" is the year 80, while "80" is expanded.
  if (yearLen <= 2 && year <= 99) {
    // The run time's 50-year window around the current year.
    const int century = YearOf(Now()) - 50;
    // If the current year is 2024, the window starts at 1974: 80 becomes 1980, while 30 first
    // becomes 1930, lies before the start and moves on to 2030.
    year += century / 100 * 100;
    if (year < century) year += 100;
  }
  return TryEncodeDate(year, month, day, out);
}

// Reads hours, optional minutes, seconds and fraction, then an optional AM or PM word. Unlike in
// dates, no blanks are accepted around the separators.
bool ScanTime(const std::string& s, size_t& i, TDateTime& out, const TFormatSettings& fs) {
  int h = 0, m = 0, sec = 0, ms = 0, len = 0;
  SkipBlanks(s, i);
  if (!ReadNumber(s, i, h, len)) return false;
  bool more = i < s.size() && s[i] == fs.TimeSeparator;
  if (more) {
    ++i;
    if (!ReadNumber(s, i, m, len)) return false;
    if (i < s.size() && s[i] == fs.TimeSeparator) {
      ++i;
      if (!ReadNumber(s, i, sec, len)) return false;
      if (i < s.size() && (s[i] == '.' || s[i] == fs.DecimalSeparator)) {
        ++i;
        if (!ReadNumber(s, i, ms, len)) return false;
        // Scales the fraction by its digit count: ".5" gives 500, ".05" gives 50 and ".1234" gives
        // 123.
        while (len > 3) {
          ms /= 10;
          --len;
        }
        while (len < 3) {
          ms *= 10;
          ++len;
        }
      }
    }
  }
  SkipBlanks(s, i);
  bool hasAmPm = false;
  bool pm = false;
  // Moves i only on a match, so the words can be tried one after another.
  auto word = [&](const std::string& w) {
    if (!w.empty() && StartsWithNoCase(s, i, w.c_str())) {
      i += w.size();
      return true;
    }
    return false;
  };
  if (word("AM") || word(fs.TimeAMString)) {
    hasAmPm = true;
  } else if (word("PM") || word(fs.TimePMString)) {
    hasAmPm = true;
    pm = true;
  }
  // A bare number is not a time: "5" fails, "5 PM" passes.
  if (!more && !hasAmPm) return false;
  if (hasAmPm) {
    if (h < 1 || h > 12) return false;
    // 12 AM is hour 0 and 12 PM is hour 12, so 12 must become 0 before the afternoon's 12 hours
    // are added.
    if (h == 12) h = 0;
    if (pm) h += 12;
  }
  // Tested here so that bad input returns false; EncodeTime would throw.
  if (h > 23 || m > 59 || sec > 59) return false;
  out = EncodeTime(h, m, sec, ms);
  return true;
}

// Takes i by value, so the caller's position stays where it was.
bool AtEnd(const std::string& s, size_t i) {
  SkipBlanks(s, i);
  return i == s.size();
}

}  // namespace

std::string FormatDateTime(const std::string& format, TDateTime dt) {
  return FormatDateTime(format, dt, FormatSettings);
}

std::string FormatDateTime(const std::string& format, TDateTime dt, const TFormatSettings& fs) {
  std::string out;
  Render(out, format.empty() ? "c" : format, dt, fs, 0);
  return out;
}

std::string DateToStr(TDateTime dt) {
  return FormatDateTime(FormatSettings.ShortDateFormat, dt);
}
std::string TimeToStr(TDateTime dt) {
  return FormatDateTime(FormatSettings.LongTimeFormat, dt);
}
std::string DateTimeToStr(TDateTime dt) {
  return FormatDateTime("c", dt);
}

bool TryStrToDate(const std::string& s, TDateTime& out) {
  size_t i = 0;
  TDateTime d = 0;
  // Anything but blanks after the date makes this fail, even a valid time, and `out` then keeps
  // its old value.
  if (!ScanDate(s, i, d, FormatSettings) || !AtEnd(s, i)) return false;
  out = d;
  return true;
}

TDateTime StrToDate(const std::string& s) {
  TDateTime d = 0;
  if (!TryStrToDate(s, d)) throw EConvertError("'" + s + "' is not a valid date");
  return d;
}

TDateTime StrToDateDef(const std::string& s, TDateTime def) {
  TDateTime d = 0;
  return TryStrToDate(s, d) ? d : def;
}

TDateTime StrToTime(const std::string& s) {
  size_t i = 0;
  TDateTime t = 0;
  if (!ScanTime(s, i, t, FormatSettings) || !AtEnd(s, i)) {
    throw EConvertError("'" + s + "' is not a valid time");
  }
  return t;
}

bool TryStrToDateTime(const std::string& s, TDateTime& out) {
  size_t i = 0;
  TDateTime d = 0;
  TDateTime t = 0;
  // Once a date has been read, the rest must be blank or a time; there is no second attempt.
  if (ScanDate(s, i, d, FormatSettings)) {
    if (AtEnd(s, i)) {
      out = d;
      return true;
    }
    if (!ScanTime(s, i, t, FormatSettings) || !AtEnd(s, i)) return false;
    // Below day 0 the time is subtracted, because the fraction counts forward from its day
    // whatever the sign: 06:00 on day -1 is -1.25.
    out = d >= 0 ? d + t : d - t;
    return true;
  }
  // ScanDate may have moved i before it failed, so the time is read from the start again.
  i = 0;
  if (ScanTime(s, i, t, FormatSettings) && AtEnd(s, i)) {
    out = t;
    return true;
  }
  return false;
}

TDateTime StrToDateTime(const std::string& s) {
  TDateTime d = 0;
  if (!TryStrToDateTime(s, d)) throw EConvertError("'" + s + "' is not a valid date and time");
  return d;
}
