// Number formatting and conversion as the original run time does it.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>

#include "platform/core/sysutils.h"
#include "platform/core/utf8.h"

// Turns numbers into text and text into numbers, and rounds doubles. Most float formatting and
// RoundTo go through Decimal: ToDecimal extracts at most 15 significant digits, RoundKeep or
// RoundDecimals cuts them half away from zero, and General, Fixed, Scientific or RenderSection
// lays them out. Masks are split and parsed once, then reused from a small cache per thread.
// Parsing rests on ParseInt64 and TryStrToFloat, with throwing and defaulting wrappers above them,
// while Format picks a converter for each specifier. The overloads without a settings argument
// read this shared FormatSettings at call time, so changing it affects later calls.
TFormatSettings FormatSettings;

namespace {

// A decimal's digits: at most 15 significant ones and a carry, so held in place (every
// formatted number makes a few of these and copies them).
class Digits {
 public:
  bool empty() const { return n_ == 0; }
  size_t size() const { return n_; }
  char back() const { return d_[n_ - 1]; }
  void pop_back() { --n_; }
  void clear() { n_ = 0; }
  // Copies at most kMax characters; anything longer is cut off without an error.
  void assign(const char* from, const char* to) {
    n_ = static_cast<uint8_t>(std::min<size_t>(static_cast<size_t>(to - from), kMax));
    std::memcpy(d_, from, n_);
  }
  // Digits past kMax are ignored, so the buffer cannot overrun.
  Digits& operator+=(char c) {
    if (n_ < kMax) d_[n_++] = c;
    return *this;
  }
  void shrink(size_t n) {  // keeps the first n
    if (n < n_) n_ = static_cast<uint8_t>(n);
  }
  // Used for a rounding carry. A full buffer gives up its last, least significant digit to make
  // room, and memmove is needed because the ranges overlap.
  void push_front(char c) {
    if (n_ == kMax) --n_;
    std::memmove(d_ + 1, d_, n_);
    d_[0] = c;
    ++n_;
  }
  char operator[](size_t i) const { return d_[i]; }
  char& operator[](size_t i) { return d_[i]; }
  std::string str() const { return std::string(d_, n_); }

 private:
  static constexpr size_t kMax = 30;
  // Not initialised: only the first n_ characters mean anything. back() and pop_back() need a
  // non-empty value, so test empty() first.
  char d_[kMax];
  uint8_t n_ = 0;
};

// A non-negative decimal value 0.d1d2d3... x 10^exp; no trailing zeros; empty digits is zero.
struct Decimal {
  Digits digits;
  // Position of the decimal point relative to the first digit: 123.45 is digits 12345 with exp 3,
  // and 0.05 is digit 5 with exp -1. It equals the number of integer digits when positive.
  int exp = 0;
  // Rounding to zero leaves this set, so code that prints a sign must also test IsZero().
  bool negative = false;
  bool IsZero() const { return digits.empty(); }
};

void StripTrailingZeros(Decimal& d) {
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  // Gives zero a single form, whatever exponent it had before its digits went.
  if (d.digits.empty()) d.exp = 0;
}

// A value with a short decimal form (counts, weights, money): m / 10^k with m of at most
// 15 digits reads back as the value, so that decimal lies within half a unit of the value's
// last place, nearer than half a step of 15 significant digits: it is the value's 15-digit
// expansion, found without working the expansion out.
bool ShortDecimal(double a, Decimal& d) {
  // These powers of ten are exact as doubles, which the division test below relies on.
  constexpr double kPow10[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
  // Tries the fewest decimals first. For 2.5, k = 0 gives m = 3, which does not match; k = 1 gives
  // m = 25, and 25 / 10 is 2.5, so the digits are 25 with exp 2 - 1 = 1.
  for (int k = 0; k < static_cast<int>(std::size(kPow10)); ++k) {
    const double scaled = a * kPow10[k];
    // Scaled values only grow with k, so once one has more than 15 integer digits no later k can
    // succeed. Written as a negation so that NaN stops here too.
    if (!(scaled < 1e15)) return false;
    // A rounding off by one only misses the short form; the test below is exact.
    const auto m = static_cast<int64_t>(scaled + 0.5);
    // m and the power of ten are both exact, so the division gives the double nearest to that
    // decimal. Equality therefore proves that the decimal reads back as the value.
    if (static_cast<double>(m) / kPow10[k] != a) continue;
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, m);
    d.digits.assign(buf, r.ptr);
    d.exp = static_cast<int>(r.ptr - buf) - k;
    // The exponent is set before the zeros go: 100 is written as three digits, giving exp 3, and
    // is then stored as the single digit 1.
    StripTrailingZeros(d);
    return true;
  }
  return false;
}

// The value's decimal expansion at 15 significant digits, which is what the original's
// formatting routines work from.
Decimal ToDecimal(double v) {
  // The value must be finite: infinity and NaN have no exponent part for the scan below to find.
  // The callers return SpecialText for them first.
  constexpr int kSignificant = 15;
  Decimal d;
  d.negative = std::signbit(v) && v != 0;
  if (v == 0) return d;
  if (ShortDecimal(std::fabs(v), d)) return d;
  // to_chars rounds exactly as printf's %e does, without its locale and stream work.
  char buf[64];
  // The precision counts digits after the point, hence one less than the 15 wanted. 1/3 gives
  // 3.33333333333333e-01, stored as fifteen 3s with exp 0.
  const auto r =
      std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, kSignificant - 1);
  const char* e = std::find(buf, r.ptr, 'e');
  for (const char* p = buf; p < e; ++p) {
    if (*p >= '0' && *p <= '9') d.digits += *p;
  }
  int exp = 0;
  // from_chars accepts a minus but not a leading plus, so the plus is stepped over.
  std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), r.ptr, exp);
  // Scientific text has the point after the first digit, Decimal has it before, so the exponent is
  // one higher.
  d.exp = exp + 1;
  StripTrailingZeros(d);
  return d;
}

// Keeps `kept` leading digits, rounding half away from zero.
void RoundKeep(Decimal& d, int kept) {
  if (d.IsZero() || kept >= static_cast<int>(d.digits.size())) return;
  // A negative count means the cut lies at least one place above the first digit, so the value is
  // under a tenth of the last kept unit and becomes zero. A count of zero is different: 0.5 cut to
  // no decimals still rounds up to 1 below.
  if (kept < 0) {
    d.digits.clear();
    d.exp = 0;
    return;
  }
  // Looking at the first dropped digit is enough for half away from zero. It works on the decimal,
  // not the binary value: 2.675 to two decimals keeps 267, sees the 5 and becomes 2.68, although
  // the double itself lies slightly below 2.675.
  const bool up = d.digits[static_cast<size_t>(kept)] >= '5';
  d.digits.shrink(static_cast<size_t>(kept));
  if (up) {
    int i = kept - 1;
    while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') {
      d.digits[static_cast<size_t>(i)] = '0';
      --i;
    }
    // All kept digits were nines, or none were kept. 9.99 to one decimal goes from 99 to 00, then
    // 100 with exp 2, which is stripped to the digit 1, meaning 10.
    if (i < 0) {
      d.digits.push_front('1');
      ++d.exp;
    } else {
      ++d.digits[static_cast<size_t>(i)];
    }
  }
  StripTrailingZeros(d);
}

void RoundDecimals(Decimal& d, int decimals) {
  // Digits to keep are those before the point plus the decimals. A negative count rounds left of
  // the point: 1234 with -2 keeps 4 - 2 = 2 digits and becomes 1200.
  RoundKeep(d, d.exp + decimals);
}

// Integer digits (no leading zeros, "" for none) and `decimals` fraction digits.
void SplitDigits(const Decimal& d, int decimals, std::string& intPart, std::string& fracPart) {
  intPart.clear();
  fracPart.clear();
  for (int i = 0; i < d.exp; ++i) {
    // Stripped zeros come back here: digits 12 with exp 4 give "1200".
    intPart += i < static_cast<int>(d.digits.size()) ? d.digits[static_cast<size_t>(i)] : '0';
  }
  for (int i = 0; i < decimals; ++i) {
    // Negative while still in the zeros between the point and the first digit. For 0.05, exp is
    // -1, so the first decimal is a filled zero and the second is digit 0, the 5.
    const int k = d.exp + i;
    fracPart += k >= 0 && k < static_cast<int>(d.digits.size()) ? d.digits[static_cast<size_t>(k)] : '0';
  }
}

std::string Group(const std::string& digits, char sep) {
  std::string out;
  const size_t n = digits.size();
  for (size_t i = 0; i < n; ++i) {
    out += digits[i];
    // Counts digits still to come, so groups form from the right: 1234567 gets separators after
    // the 1 and the 4. The input must be bare digits, without sign or fraction.
    const size_t left = n - i - 1;
    if (left > 0 && left % 3 == 0) out += sep;
  }
  return out;
}

std::string SpecialText(double v) {
  if (std::isnan(v)) return "NAN";
  return v < 0 ? "-INF" : "INF";
}

// mantissaDigits counts all significant digits, including the one before the point; expDigits is
// the least exponent width. 1234.5 with 3 and 2 and a plus sign gives 1.23E+03. With trimFraction
// the mantissa is not padded with zeros.
std::string Scientific(const Decimal& d, int mantissaDigits, int expDigits, bool plusSign,
                       const TFormatSettings& fs, bool trimFraction) {
  Decimal r = d;
  RoundKeep(r, mantissaDigits);
  std::string m = r.digits.empty() ? "0" : r.digits.str();
  if (!trimFraction) {
    while (static_cast<int>(m.size()) < mantissaDigits) m += '0';
  }
  std::string out = r.negative && !r.IsZero() ? "-" : "";
  out += m[0];
  if (m.size() > 1) {
    out += fs.DecimalSeparator;
    out += m.substr(1);
  }
  // Taken from the rounded copy so that a carry counts: 9.99 at two digits becomes 1.0E+1. Zero
  // has exp 0 and would otherwise show -1.
  const int e = r.IsZero() ? 0 : r.exp - 1;
  out += 'E';
  if (e < 0) {
    out += '-';
  } else if (plusSign) {
    out += '+';
  }
  std::string ed = std::to_string(std::abs(e));
  while (static_cast<int>(ed.size()) < expDigits) ed.insert(ed.begin(), '0');
  return out + ed;
}

std::string General(double value, int precision, int expDigits, const TFormatSettings& fs) {
  if (!std::isfinite(value)) return SpecialText(value);
  if (precision < 1 || precision > 15) precision = 15;
  // A whole number of up to 15 digits is its integer's text (the usual case), without
  // the digit work.
  if (precision == 15 && std::fabs(value) < 1e15 && value == std::trunc(value))
    return std::to_string(static_cast<int64_t>(value));
  Decimal d = ToDecimal(value);
  RoundKeep(d, precision);
  if (d.IsZero()) return "0";
  // Leaves plain notation when the integer part needs more digits than the precision, or when more
  // than three zeros follow the point. 0.0001 has exp -3 and stays plain; 0.00001 has exp -4 and
  // becomes 1E-5 when no exponent width is asked for.
  if (d.exp > precision || d.exp < -3) return Scientific(d, precision, expDigits, false, fs, true);
  std::string ip;
  std::string fp;
  // Asks for just the decimals the digits hold: 12.5 has 3 digits and exp 2, so one; 0.05 has 1
  // digit and exp -1, so two.
  SplitDigits(d, std::max(0, static_cast<int>(d.digits.size()) - d.exp), ip, fp);
  std::string out = d.negative ? "-" : "";
  out += ip.empty() ? "0" : ip;
  if (!fp.empty()) {
    out += fs.DecimalSeparator;
    out += fp;
  }
  return out;
}

std::string Fixed(double value, int digits, bool thousands, const TFormatSettings& fs) {
  if (!std::isfinite(value)) return SpecialText(value);
  Decimal d = ToDecimal(value);
  RoundDecimals(d, digits);
  std::string ip;
  std::string fp;
  SplitDigits(d, digits, ip, fp);
  if (ip.empty()) ip = "0";
  // The sign is decided after rounding, so -0.004 at two decimals prints 0.00 without a minus.
  std::string out = d.negative && !d.IsZero() ? "-" : "";
  out += thousands ? Group(ip, fs.ThousandSeparator) : ip;
  if (digits > 0) {
    out += fs.DecimalSeparator;
    out += fp;
  }
  return out;
}

// One section of a FormatFloat mask.
struct Token {
  enum Kind { Literal, Digit, Point, Exponent } kind;
  std::string text;   // literal text
  bool zero = false;  // '0' rather than '#'
  bool plus = false;  // "E+" rather than "E-"
  int expDigits = 0;
};

std::vector<std::string> SplitSections(const std::string& mask) {
  // Starts with one section, so index 0 exists even for a mask with no semicolon.
  std::vector<std::string> sections(1);
  char quote = 0;
  for (char c : mask) {
    // A semicolon inside quotes is text, not a separator. The quotes themselves stay in the
    // section because ParseSection needs them to recognise literals.
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ';') {
      sections.emplace_back();
      continue;
    }
    sections.back() += c;
  }
  return sections;
}

struct Section {
  std::vector<Token> tokens;
  bool thousands = false;
  bool scientific = false;
  int intDigits = 0;  // placeholders before the decimal point
  // Once a '0' is seen, the placeholders after it count too: "#,##0" has four placeholders and a
  // minimum of 1, while "0##" has a minimum of 3.
  int intMin = 0;     // forced integer digits (from the first '0')
  int fracMax = 0;    // placeholders after the decimal point
  int fracMin = 0;    // forced fraction digits (up to the last '0')
  size_t literalBytes = 0;  // of its literal tokens, for the output's size
};

Section ParseSection(const std::string& s) {
  Section sec;
  bool afterPoint = false;
  bool seenZeroInt = false;
  size_t i = 0;
  // Joins neighbouring literal text into one token, so plain characters do not each become a
  // token.
  auto literal = [&sec](const std::string& text) {
    if (!sec.tokens.empty() && sec.tokens.back().kind == Token::Literal) {
      sec.tokens.back().text += text;
    } else {
      sec.tokens.push_back({Token::Literal, text});
    }
  };
  while (i < s.size()) {
    const char c = s[i];
    if (c == '"' || c == '\'') {
      const size_t end = s.find(c, i + 1);
      // A quote that is never closed takes the rest of the section as literal text.
      const size_t stop = end == std::string::npos ? s.size() : end;
      literal(s.substr(i + 1, stop - i - 1));
      i = stop == s.size() ? stop : stop + 1;
      continue;
    }
    if (c == '0' || c == '#') {
      Token t{Token::Digit, ""};
      t.zero = c == '0';
      if (afterPoint) {
        ++sec.fracMax;
        // The latest '0' sets the minimum, covering any '#' before it: ".0#0" forces three
        // decimals.
        if (t.zero) sec.fracMin = sec.fracMax;
      } else {
        ++sec.intDigits;
        if (t.zero) seenZeroInt = true;
        if (seenZeroInt) ++sec.intMin;
      }
      sec.tokens.push_back(t);
      ++i;
      continue;
    }
    if (c == '.') {
      if (!afterPoint && !sec.scientific) {
        afterPoint = true;
        sec.tokens.push_back({Token::Point, ""});
      }
      ++i;  // later points are ignored, as the original does
      continue;
    }
    if (c == ',') {
      // A comma anywhere in the section turns grouping on. Its position does not matter and it
      // leaves no token.
      sec.thousands = true;
      ++i;
      continue;
    }
    // An E counts as an exponent only with a sign right after it; otherwise it is printed as a
    // letter. The zeros that follow set the least exponent width.
    if ((c == 'E' || c == 'e') && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-') &&
        !sec.scientific) {
      Token t{Token::Exponent, std::string(1, c)};
      t.plus = s[i + 1] == '+';
      i += 2;
      while (i < s.size() && s[i] == '0') {
        ++t.expDigits;
        ++i;
      }
      sec.scientific = true;
      sec.tokens.push_back(t);
      continue;
    }
    literal(std::string(1, c));
    ++i;
  }
  for (const Token& t : sec.tokens) sec.literalBytes += t.text.size();
  return sec;
}

// The digit at position k of a decimal (0 is its first), '0' outside its digits.
char DigitAt(const Decimal& d, int k) {
  return k >= 0 && k < static_cast<int>(d.digits.size()) ? d.digits[static_cast<size_t>(k)] : '0';
}

// Walks the mask's tokens and fills them with digits. A plain value must already be rounded to
// fracMax, since digits beyond that are simply not printed; a scientific section does its own
// rounding here. The caller decides on the minus, and value.negative is not looked at.
std::string RenderSection(const Section& sec, const Decimal& value, bool minus, const TFormatSettings& fs) {
  int exponent = 0;
  Decimal mantissa;  // scientific: the digits with the point after the leading placeholders
  const Decimal* shown = &value;
  if (sec.scientific) {
    Decimal d = value;
    const int lead = std::max(1, sec.intDigits);
    RoundKeep(d, lead + sec.fracMax);
    // Worked out after rounding so that a carry is included. For "00.0E+0" and 1234, lead is 2 and
    // three digits are kept, 123 with exp 4, so the exponent is 2 and the output 12.3E+2.
    exponent = d.IsZero() ? 0 : d.exp - lead;
    mantissa = d;
    mantissa.exp = d.IsZero() ? 0 : lead;
    shown = &mantissa;
  }
  // The integer and fraction digits are read from the value in place (every formatted
  // number passes here): the integer digits are those before the point, leading zeros
  // dropped (they carry no value), then zeros put before them up to intMin; the fraction
  // digits are fracMax from the point on, trailing zeros dropped down to fracMin.
  const Decimal& v = *shown;
  int intFrom = 0;
  while (intFrom < v.exp && DigitAt(v, intFrom) == '0') ++intFrom;
  const int intDigits = std::max(v.exp, 0) - intFrom;
  const int intPad = std::max(sec.intMin - intDigits, 0);
  // Indexes the printed integer part from the left: the first intPad positions are padding zeros,
  // the rest are the value's digits.
  auto intDigit = [&](int k) { return k < intPad ? '0' : DigitAt(v, intFrom + k - intPad); };
  int fracLen = sec.fracMax;
  while (fracLen > sec.fracMin && DigitAt(v, v.exp + fracLen - 1) == '0') --fracLen;

  const int n = intDigits + intPad;
  std::string out;
  out.reserve(sec.literalBytes + static_cast<size_t>(n + n / 3 + fracLen) + 16);
  if (minus) out += '-';
  int slot = 0;  // integer placeholder index
  int fracIndex = 0;
  bool pointDone = false;
  auto emitInt = [&](int from, int to) {
    for (int k = from; k < to; ++k) {
      out += intDigit(k);
      // Padding zeros are included in the count, so they are grouped like real digits.
      const int left = n - k - 1;
      if (sec.thousands && left > 0 && left % 3 == 0) out += fs.ThousandSeparator;
    }
  };
  // With "###0" and 42 there are four placeholders and two digits, so skip is 2 and the first two
  // placeholders print nothing. It is negative when the value is longer than the mask.
  const int skip = sec.intDigits - n;  // placeholders with no digit
  for (const Token& t : sec.tokens) {
    switch (t.kind) {
      case Token::Literal:
        out += t.text;
        break;
      case Token::Digit:
        if (!pointDone) {
          if (slot == 0 && n > sec.intDigits) {
            // The first placeholder takes all surplus digits as well as its own, which keeps later
            // literals aligned from the right: "00-00" with 12345 prints 123-45.
            emitInt(0, n - sec.intDigits + 1);
          } else if (slot >= skip) {
            const int k = n > sec.intDigits ? slot + (n - sec.intDigits) : slot - skip;
            emitInt(k, k + 1);
          }
          ++slot;
        } else {
          if (fracIndex < fracLen) out += DigitAt(v, v.exp + fracIndex);
          ++fracIndex;
        }
        break;
      case Token::Point:
        // A mask such as ".00" has no integer placeholder, so the integer part is written just
        // before the point: 12.5 gives 12.50.
        if (sec.intDigits == 0 && n > 0) emitInt(0, n);
        pointDone = true;
        // The separator disappears with the last decimal: "0.##" prints 3 as "3".
        if (fracLen > 0) out += fs.DecimalSeparator;
        break;
      case Token::Exponent: {
        if (!pointDone && sec.intDigits == 0 && n > 0) emitInt(0, n);
        pointDone = true;
        out += t.text;
        if (exponent < 0) {
          out += '-';
        } else if (t.plus) {
          out += '+';
        }
        std::string ed = std::to_string(std::abs(exponent));
        while (static_cast<int>(ed.size()) < t.expDigits) ed.insert(ed.begin(), '0');
        out += ed;
        break;
      }
    }
  }
  return out;
}

int DigitValue(char c, int base) {
  int v = -1;
  if (c >= '0' && c <= '9') {
    v = c - '0';
  } else if (c >= 'a' && c <= 'f') {
    v = c - 'a' + 10;
  } else if (c >= 'A' && c <= 'F') {
    v = c - 'A' + 10;
  }
  // Letters are rejected in base 10 here, because their values start at 10. Any other character is
  // -1 as well.
  return v < base ? v : -1;
}

// The run time's integer syntax: leading blanks, a sign, decimal or $/0x hexadecimal.
bool ParseInt64(const std::string& s, int64_t& out) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
    neg = s[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < s.size() && s[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // Refuses empty text, a lone sign and a bare hexadecimal prefix.
  if (i >= s.size()) return false;
  uint64_t v = 0;
  // Bound on the magnitude; the negative side reaches one further, to 2^63.
  const uint64_t limit = neg ? static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + 1
                             : static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  for (; i < s.size(); ++i) {
    const int d = DigitValue(s[i], base);
    if (d < 0) return false;
    // Tests for overflow before multiplying, by dividing the limit instead. Hexadecimal may go
    // past the limit, since it spells out bits: $FFFFFFFFFFFFFFFF reads as -1.
    if (v > (limit - static_cast<uint64_t>(d)) / static_cast<uint64_t>(base)) {
      if (base != 16) return false;
    }
    v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
    if (base == 10 && v > limit) return false;
  }
  // Negated while unsigned, because the lowest int64_t has no positive counterpart to negate.
  out = neg ? static_cast<int64_t>(0 - v) : static_cast<int64_t>(v);
  return true;
}

// A mask split and parsed, kept for the next call with the same mask (documents format
// every row with the same few masks).
struct ParsedMask {
  std::string mask;
  // Raw section text, kept so that FormatFloat can tell an empty section from a filled one.
  std::vector<std::string> sections;
  std::vector<Section> parsed;  // one per section
};

// The reference points into this thread's cache. A later call with another mask may grow the
// vector or overwrite the entry, so use the result before calling again.
const ParsedMask& Parsed(const std::string& mask) {
  constexpr size_t kKept = 8;
  thread_local std::vector<ParsedMask> kept;
  thread_local size_t next = 0;
  for (const ParsedMask& m : kept)
    if (m.mask == mask) return m;
  ParsedMask m;
  m.mask = mask;
  m.sections = SplitSections(mask);
  m.parsed.reserve(m.sections.size());
  for (const std::string& section : m.sections) m.parsed.push_back(ParseSection(section));
  if (kept.size() < kKept) {
    kept.push_back(std::move(m));
    return kept.back();
  }
  ParsedMask& slot = kept[next];
  // Once eight masks are held, entries are replaced in turn, starting with the oldest.
  next = (next + 1) % kKept;
  slot = std::move(m);
  return slot;
}

}  // namespace

std::string FormatFloat(const std::string& mask, double value) {
  return FormatFloat(mask, value, FormatSettings);
}

std::string FormatFloat(const std::string& mask, double value, const TFormatSettings& fs) {
  if (!std::isfinite(value)) return SpecialText(value);
  if (mask.empty()) return General(value, 15, 0, fs);
  const ParsedMask& parsed = Parsed(mask);
  const std::vector<std::string>& sections = parsed.sections;
  // An empty section counts as missing, so its values fall back to the first one.
  auto section = [&sections](size_t i) { return i < sections.size() && !sections[i].empty(); };
  const Decimal exact = ToDecimal(value);
  if (exact.exp > 18) return General(value, 15, 0, fs);  // too large for a mask, as the original
  // Sections are ordered positive, negative, zero.
  size_t index = exact.IsZero() ? 2 : exact.negative ? 1 : 0;
  if (!section(index)) index = 0;
  const Section* sec = &parsed.parsed[index];
  Decimal rounded = exact;
  // Rounding waits until the section is chosen, because each has its own number of decimals.
  if (!sec->scientific) RoundDecimals(rounded, sec->fracMax);
  if (!sec->scientific && rounded.IsZero() && !exact.IsZero()) {
    // A value that rounds to zero prints as zero, with the zero section when there is one.
    index = section(2) ? 2 : 0;
    sec = &parsed.parsed[index];
    rounded = Decimal{};
  }
  // An automatic minus appears only with the first section. A negative section must write its own
  // sign: "0.00;(0.00)" prints -5 as (5.00).
  const bool minus = index == 0 && rounded.negative && !rounded.IsZero();
  return RenderSection(*sec, rounded, minus, fs);
}

std::string FormatCurr(const std::string& mask, double value) {
  // Rounds to four decimals before the mask is applied, so 1.23456 is formatted as 1.2346.
  return FormatFloat(mask, static_cast<double>(std::llround(value * 10000.0)) / 10000.0);
}

std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits) {
  return FloatToStrF(value, format, precision, digits, FormatSettings);
}

std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                        const TFormatSettings& fs) {
  if (!std::isfinite(value)) return SpecialText(value);
  if (precision < 1 || precision > 15) precision = 15;
  // The meaning of digits depends on the format: least exponent width for ffGeneral and
  // ffExponent, number of decimals for the others.
  digits = std::clamp(digits, 0, 18);
  switch (format) {
    case ffGeneral:
      return General(value, precision, digits, fs);
    case ffExponent: {
      Decimal d = ToDecimal(value);
      return Scientific(d, precision, std::max(digits, 1), true, fs, false);
    }
    case ffFixed:
    case ffNumber: {
      const Decimal d = ToDecimal(value);
      // With more integer digits than the precision allows, fixed notation would show made-up
      // zeros, so General takes over and 1E15 prints in scientific form.
      if (d.exp > precision) return General(value, precision, 0, fs);
      return Fixed(value, digits, format != ffFixed, fs);
    }
    case ffCurrency: {
      std::string number = Fixed(value, digits, true, fs);
      const bool negative = !number.empty() && number[0] == '-';
      // The sign is taken off the number and put back before the currency string, so it does not
      // land between the two.
      if (negative) number.erase(0, 1);
      return (negative ? "-" : "") + fs.CurrencyString + " " + number;
    }
  }
  return General(value, precision, digits, fs);
}

std::string FloatToStr(double value) {
  return General(value, 15, 0, FormatSettings);
}
std::string FloatToStr(double value, const TFormatSettings& fs) {
  return General(value, 15, 0, fs);
}

std::string IntToStr(int64_t value) {
  return std::to_string(value);
}

std::string IntToHex(int64_t value, int digits) {
  char buf[32];
  // Digits is a minimum width. Negative values print as their 64-bit pattern, so -1 is sixteen Fs;
  // the clamp keeps the text well within the buffer.
  std::snprintf(buf, sizeof buf, "%0*llX", std::clamp(digits, 0, 16), static_cast<unsigned long long>(value));
  return buf;
}

bool TryStrToInt(const std::string& s, int& out) {
  int64_t v = 0;
  // Parsed as 64 bits first, then checked against the 32-bit range. On failure out is left
  // unchanged.
  if (!ParseInt64(s, v) || v < std::numeric_limits<int32_t>::min() ||
      v > std::numeric_limits<int32_t>::max()) {
    return false;
  }
  out = static_cast<int>(v);
  return true;
}

int StrToInt(const std::string& s) {
  int v = 0;
  if (!TryStrToInt(s, v)) throw EConvertError("'" + s + "' is not a valid integer value");
  return v;
}

int StrToIntDef(const std::string& s, int def) {
  int v = 0;
  return TryStrToInt(s, v) ? v : def;
}

int64_t StrToInt64(const std::string& s) {
  int64_t v = 0;
  if (!ParseInt64(s, v)) throw EConvertError("'" + s + "' is not a valid integer value");
  return v;
}

int64_t StrToInt64Def(const std::string& s, int64_t def) {
  int64_t v = 0;
  return ParseInt64(s, v) ? v : def;
}

bool TryStrToFloat(const std::string& s, double& out) {
  return TryStrToFloat(s, out, FormatSettings);
}

bool TryStrToFloat(const std::string& s, double& out, const TFormatSettings& fs) {
  size_t i = 0;
  size_t end = s.size();
  while (i < end && static_cast<unsigned char>(s[i]) <= ' ') ++i;
  while (end > i && static_cast<unsigned char>(s[end - 1]) <= ' ') --end;
  // The number rewritten for from_chars, which takes neither a leading plus nor a separator other
  // than a point. With a comma separator, "+1,5E+3" becomes "1.5e+3".
  std::string c;
  if (i < end && (s[i] == '+' || s[i] == '-')) {
    if (s[i] == '-') c += '-';
    ++i;
  }
  bool digits = false;
  while (i < end && s[i] >= '0' && s[i] <= '9') {
    c += s[i++];
    digits = true;
  }
  if (i < end && s[i] == fs.DecimalSeparator) {
    c += '.';
    ++i;
    while (i < end && s[i] >= '0' && s[i] <= '9') {
      c += s[i++];
      digits = true;
    }
  }
  // One digit on either side of the separator is enough: "5." and ".5" pass, a lone "." does not.
  if (!digits) return false;
  if (i < end && (s[i] == 'e' || s[i] == 'E')) {
    c += 'e';
    ++i;
    if (i < end && (s[i] == '+' || s[i] == '-')) c += s[i++];
    bool expDigits = false;
    while (i < end && s[i] >= '0' && s[i] <= '9') {
      c += s[i++];
      expDigits = true;
    }
    // Checked here because from_chars would read "1e" as 1 and stop before the e.
    if (!expDigits) return false;
  }
  // Anything left over fails the whole text, including thousand separators and units.
  if (i != end) return false;
  double v = 0;
  const auto r = std::from_chars(c.data(), c.data() + c.size(), v);
  // A number too large for a double also fails, and out keeps its old value.
  if (r.ec != std::errc() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

double StrToFloat(const std::string& s) {
  return StrToFloat(s, FormatSettings);
}

double StrToFloat(const std::string& s, const TFormatSettings& fs) {
  double v = 0;
  if (!TryStrToFloat(s, v, fs)) throw EConvertError("'" + s + "' is not a valid floating point value");
  return v;
}

double StrToFloatDef(const std::string& s, double def) {
  double v = 0;
  return TryStrToFloat(s, v) ? v : def;
}

double RoundTo(double value, int digit) {
  if (!std::isfinite(value)) return value;
  Decimal d = ToDecimal(value);
  // The digit is a power of ten, the opposite sign of a decimal count: -2 rounds to hundredths, 2
  // to hundreds.
  RoundDecimals(d, -digit);
  if (d.IsZero()) return 0.0;
  // Going back through text gives the double nearest to the rounded decimal, with no error from
  // multiplying or dividing. 2.675 with -2 becomes 0.268e1, which reads as 2.68.
  std::string text = d.negative ? "-0." : "0.";
  text += d.digits.str() + "e" + std::to_string(d.exp);
  double r = 0;
  std::from_chars(text.data(), text.data() + text.size(), r);
  return r;
}

double SimpleRoundTo(double value, int digit) {
  return RoundTo(value, digit);
}

int64_t Round(double value) {
  // The bound lies just under 2^63, about 9.22e18; casting a double outside the int64_t range is
  // undefined behaviour.
  if (!std::isfinite(value) || std::fabs(value) >= 9.2e18)
    throw EConvertError("Invalid floating point operation");
  return static_cast<int64_t>(std::nearbyint(value));  // default mode: half to even
}

int64_t Trunc(double value) {
  if (!std::isfinite(value) || std::fabs(value) >= 9.2e18)
    throw EConvertError("Invalid floating point operation");
  return static_cast<int64_t>(std::trunc(value));
}

double Frac(double value) {
  // The result keeps the sign of the value: -1.25 gives -0.25.
  return value - std::trunc(value);
}
double Int(double value) {
  return std::trunc(value);
}

// ---- Format ----

namespace {
[[noreturn]] void FormatError(const std::string& specifier) {
  throw EConvertError("Format '" + specifier + "' invalid or incompatible with argument");
}
}  // namespace

// A specifier is read in a fixed order: index with a colon, minus for left alignment, width, point
// with precision, then the type letter. Arguments are taken in sequence; an explicit index moves
// that sequence, so following specifiers continue after it.
std::string Format(const std::string& fmt, const std::vector<Variant>& args) {
  std::string out;
  size_t argIndex = 0;
  size_t i = 0;
  while (i < fmt.size()) {
    const char c = fmt[i];
    if (c != '%') {
      out += c;
      ++i;
      continue;
    }
    const size_t start = i++;
    if (i < fmt.size() && fmt[i] == '%') {
      out += '%';
      ++i;
      continue;
    }
    auto number = [&](int& v) -> bool {
      if (i < fmt.size() && fmt[i] == '*') {
        ++i;
        if (argIndex >= args.size()) return false;
        v = args[argIndex++].AsInteger();
        return true;
      }
      bool any = false;
      v = 0;
      while (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9') {
        // Further digits are skipped but still consumed, which keeps v below a million and the int
        // from overflowing.
        if (v < 100000) v = v * 10 + (fmt[i] - '0');  // widths beyond that are nonsense
        ++i;
        any = true;
      }
      return any;
    };
    int width = -1;
    int precision = -1;
    bool left = false;
    int n = 0;
    // Leading digits may be an index or a width, and only the colon tells. In "%2d" there is none,
    // so reading goes back and the 2 is read again as the width.
    const size_t save = i;
    if (number(n) && i < fmt.size() && fmt[i] == ':') {
      argIndex = static_cast<size_t>(n);
      ++i;
    } else {
      i = save;
    }
    if (i < fmt.size() && fmt[i] == '-') {
      left = true;
      ++i;
    }
    if (number(n)) width = n;
    if (i < fmt.size() && fmt[i] == '.') {
      ++i;
      // A point with no number after it means precision 0, which differs from the -1 of no point
      // at all.
      precision = number(n) ? n : 0;
    }
    if (i >= fmt.size()) FormatError(fmt.substr(start));
    const char conv = static_cast<char>(std::tolower(static_cast<unsigned char>(fmt[i++])));
    const std::string specifier = fmt.substr(start, i - start);
    if (argIndex >= args.size()) throw EConvertError("No argument for format '" + specifier + "'");
    const Variant& a = args[argIndex++];
    std::string text;
    switch (conv) {
      case 'd':
      case 'u': {
        // A whole float passes too: field values reach here as floats.
        const bool whole = a.IsFloat() && std::isfinite(a.AsFloat()) &&
                           a.AsFloat() == std::trunc(a.AsFloat()) && std::fabs(a.AsFloat()) < 9e18;
        if (!a.IsOrdinal() && !whole) FormatError(specifier);
        int64_t v = a.AsInt64();
        // A negative value prints as its low 32 bits, so -1 gives 4294967295.
        if (conv == 'u' && v < 0) v = static_cast<int64_t>(static_cast<uint32_t>(v));
        // The magnitude is formed unsigned, so the lowest int64_t can be negated. The sign is
        // added after the zeros, so "%.5d" prints -42 as -00042.
        std::string digits = std::to_string(v < 0 ? -static_cast<uint64_t>(v) : static_cast<uint64_t>(v));
        while (precision > 0 && static_cast<int>(digits.size()) < precision)
          digits.insert(digits.begin(), '0');
        text = (v < 0 ? "-" : "") + digits;
        break;
      }
      case 'x': {
        if (!a.IsOrdinal()) FormatError(specifier);
        int64_t v = a.AsInt64();
        if (v < 0 && a.VarType() != varInt64 && a.VarType() != varUInt64) {
          v = static_cast<int64_t>(static_cast<uint32_t>(v));  // 32-bit values print as 32 bits
        }
        text = IntToHex(v, precision > 0 ? precision : 1);
        break;
      }
      case 'f':
      case 'n':
      case 'm':
      case 'e':
      case 'g': {
        if (!a.IsNumeric() && a.VarType() != varDate) FormatError(specifier);
        const double v = a.AsFloat();
        if (conv == 'f') {
          // The precision 18 is outside 1 to 15, so FloatToStrF replaces it with 15.
          text = FloatToStrF(v, ffFixed, 18, precision < 0 ? 2 : precision);
        } else if (conv == 'n') {
          text = FloatToStrF(v, ffNumber, 18, precision < 0 ? 2 : precision);
        } else if (conv == 'm') {
          text = FloatToStrF(v, ffCurrency, 18, precision < 0 ? FormatSettings.CurrencyDecimals : precision);
        } else if (conv == 'e') {
          // For this type and 'g' the precision means significant digits, and 3 is the least
          // exponent width: 1234.5 prints as 1.23450000000000E+003.
          text = FloatToStrF(v, ffExponent, precision < 0 ? 15 : precision, 3);
        } else {
          text = FloatToStrF(v, ffGeneral, precision < 0 ? 15 : precision, 3);
        }
        break;
      }
      case 's':
        text = a.AsString();
        // For text the precision is a maximum length, not a minimum as for integers.
        if (precision >= 0) text = utf8::Substr(text, 0, static_cast<size_t>(precision));
        break;
      default:
        FormatError(specifier);
    }
    // Padding comes last, so sign, separators and currency text count towards the width.
    if (width > 0) {
      text = left ? utf8::PadRight(text, static_cast<size_t>(width))
                  : utf8::PadLeft(text, static_cast<size_t>(width));
    }
    out += text;
  }
  return out;
}
