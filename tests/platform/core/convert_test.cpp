/*
 * Checks how text becomes integers, floats, dates and times, and how numbers are rounded and
 * formatted back to text. Failing conversions go through ErrorOf, which turns the exception into
 * its message so that the exact wording can be compared. The expected values rest on default
 * settings with a decimal comma and day-first dates. The date tests share a fixture that fixes the
 * clock, since missing and two-digit years depend on the current one.
 */
#include <gtest/gtest.h>

#include "platform/core/sysutils.h"

namespace {

// Gives a fixed text when nothing was thrown, so a conversion that wrongly succeeds shows up as a
// mismatch. Exceptions of other types pass through and fail the test.
template <typename F>
std::string ErrorOf(F f) {
  try {
    f();
  } catch (const EConvertError& e) {
    return e.Message;
  }
  return "(no error)";
}

// Leading blanks, a sign and the hexadecimal prefixes $ and 0x are accepted.
TEST(StrToInt, AcceptsTheRunTimeSyntax) {
  EXPECT_EQ(StrToInt("123"), 123);
  EXPECT_EQ(StrToInt("  -5"), -5);
  EXPECT_EQ(StrToInt("+7"), 7);
  EXPECT_EQ(StrToInt("$1F"), 31);
  EXPECT_EQ(StrToInt("0x10"), 16);
  // The smallest int is written as a subtraction because 2147483648 without its sign does not fit
  // an int.
  EXPECT_EQ(StrToInt("-2147483648"), -2147483647 - 1);
  EXPECT_EQ(StrToInt64("9000000000"), 9000000000LL);
  EXPECT_EQ(StrToIntDef("x", -1), -1);
  EXPECT_EQ(StrToInt64Def("", 3), 3);
  int v = 0;
  EXPECT_TRUE(TryStrToInt("42", v));
  EXPECT_EQ(v, 42);
}

// Trailing blanks are refused although leading ones are not, and 2147483648 is one more than an
// int can hold.
TEST(StrToInt, RejectsWithTheRunTimeText) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"abc", "'abc' is not a valid integer value"},
      {"", "'' is not a valid integer value"},
      {"12 ", "'12 ' is not a valid integer value"},
      {"1,5", "'1,5' is not a valid integer value"},
      {"2147483648", "'2147483648' is not a valid integer value"},
      {"-", "'-' is not a valid integer value"},
  };
  for (const auto& [text, message] : cases) {
    EXPECT_EQ(ErrorOf([&] { StrToInt(text); }), message);
  }
}

TEST(StrToFloat, UsesTheDecimalSeparator) {
  EXPECT_DOUBLE_EQ(StrToFloat("1,5"), 1.5);
  EXPECT_DOUBLE_EQ(StrToFloat(" 2,5 "), 2.5);
  EXPECT_DOUBLE_EQ(StrToFloat("-,5"), -0.5);
  EXPECT_DOUBLE_EQ(StrToFloat("1E3"), 1000);
  EXPECT_DOUBLE_EQ(StrToFloat("12"), 12);
  // With a decimal comma "1.5" is not a number, so the default comes back.
  EXPECT_DOUBLE_EQ(StrToFloatDef("1.5", -1), -1);
  TFormatSettings us;
  us.DecimalSeparator = '.';
  EXPECT_DOUBLE_EQ(StrToFloat("1.5", us), 1.5);
  EXPECT_EQ(ErrorOf([] { StrToFloat("abc"); }), "'abc' is not a valid floating point value");
  // The thousands separator is refused on input, though Format writes it for %n.
  EXPECT_EQ(ErrorOf([] { StrToFloat("1.234,5"); }), "'1.234,5' is not a valid floating point value");
  EXPECT_EQ(ErrorOf([] { StrToFloat(""); }), "'' is not a valid floating point value");
  double d = 0;
  EXPECT_FALSE(TryStrToFloat("1e", d));
}

class StrToDateTest : public ::testing::Test {
 protected:
  // Dates without a year, and the window for two-digit years, count from the clock's 2026.
  void SetUp() override {
    SetClock([] { return EncodeDate(2026, 6, 15); });
  }
  // The clock is shared by the whole program, so it is put back for the tests that follow.
  void TearDown() override { SetClock(nullptr); }
};

TEST_F(StrToDateTest, DayMonthYear) {
  EXPECT_EQ(StrToDate("05/03/2024"), EncodeDate(2024, 3, 5));
  EXPECT_EQ(StrToDate("5/3/2024"), EncodeDate(2024, 3, 5));
  EXPECT_EQ(StrToDate(" 5/3/2024 "), EncodeDate(2024, 3, 5));
  EXPECT_EQ(StrToDate("5/3"), EncodeDate(2026, 3, 5));
  EXPECT_EQ(StrToDateDef("xx", -7), -7);
}

// The window starts fifty years before the clock's year, at 1976, and ends at 2075. So 75 becomes
// 2075 and 76 becomes 1976, while a year written with four digits is taken as it stands, even
// 0024.
TEST_F(StrToDateTest, TwoDigitYearsUseAFiftyYearWindow) {
  EXPECT_EQ(StrToDate("5/3/24"), EncodeDate(2024, 3, 5));
  EXPECT_EQ(StrToDate("5/3/75"), EncodeDate(2075, 3, 5));
  EXPECT_EQ(StrToDate("5/3/76"), EncodeDate(1976, 3, 5));
  EXPECT_EQ(StrToDate("5/3/0024"), EncodeDate(24, 3, 5));
}

TEST_F(StrToDateTest, RejectsWithTheRunTimeText) {
  for (const std::string text : {"31/02/2024", "abc", "", "05/03/2024 10:00", "05-03-2024", "5"}) {
    EXPECT_EQ(ErrorOf([&] { StrToDate(text); }), "'" + text + "' is not a valid date");
  }
}

TEST_F(StrToDateTest, DateAndTime) {
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn:ss", StrToDateTime("05/03/2024 14:07:09")),
            "05/03/2024 14:07:09");
  EXPECT_EQ(StrToDateTime("05/03/2024"), EncodeDate(2024, 3, 5));
  // Times are fractions of a day, compared here with a tolerance well under a microsecond.
  EXPECT_NEAR(StrToTime("14:07"), EncodeTime(14, 7, 0, 0), 1e-12);
  EXPECT_NEAR(StrToTime("2:07 PM"), EncodeTime(14, 7, 0, 0), 1e-12);
  EXPECT_THROW(StrToTime("25:00"), EConvertError);
  TDateTime out = 0;
  EXPECT_FALSE(TryStrToDateTime("05/03/2024 xx", out));
}

// Round takes a half to the even neighbour, while RoundTo takes it away from zero: 1234.5 becomes
// 1235. The second argument of RoundTo is a power of ten, so 2 rounds 1250 to 1300.
TEST(Rounding, AsTheRunTime) {
  EXPECT_EQ(Round(2.5), 2);  // banker's
  EXPECT_EQ(Round(3.5), 4);
  EXPECT_EQ(Round(-2.5), -2);
  EXPECT_EQ(Round(2.6), 3);
  // The nearest double to 2.675 lies just below it, so the result must allow for that error to
  // reach 2.68.
  EXPECT_DOUBLE_EQ(RoundTo(2.675, -2), 2.68);
  EXPECT_DOUBLE_EQ(RoundTo(-2.675, -2), -2.68);
  EXPECT_DOUBLE_EQ(RoundTo(1234.5, 0), 1235);
  EXPECT_DOUBLE_EQ(RoundTo(1250, 2), 1300);
  EXPECT_DOUBLE_EQ(SimpleRoundTo(1.005), 1.01);
  EXPECT_EQ(Trunc(-2.7), -2);
  EXPECT_DOUBLE_EQ(Frac(2.75), 0.75);
  EXPECT_DOUBLE_EQ(Int(-2.75), -2);
}

TEST(IntToText, DecimalAndHex) {
  EXPECT_EQ(IntToStr(-42), "-42");
  EXPECT_EQ(IntToStr(9000000000LL), "9000000000");
  EXPECT_EQ(IntToHex(255, 4), "00FF");
  // The digit count is a minimum: a longer number is not cut.
  EXPECT_EQ(IntToHex(255, 1), "FF");
}

struct FormatCase {
  const char* fmt;
  std::vector<Variant> args;
  const char* expected;
};

// Width and precision count characters, not bytes: "ação" padded to 5 gets one space, and cut to 2
// it keeps the whole ç. An index such as 1: picks the argument by position from zero.
TEST(Format, Specifiers) {
  const std::vector<FormatCase> cases = {
      {"%d itens", {5}, "5 itens"},
      {"%.2f", {1234.567}, "1234,57"},
      {"%f", {2.0}, "2,00"},
      {"%n", {1234.5}, "1.234,50"},
      {"%.0n", {-1234567.0}, "-1.234.567"},
      {"%s-%s", {"a", "b"}, "a-b"},
      {"%5d|", {42}, "   42|"},
      {"%-5s|", {"ação"}, "ação |"},
      {"%.2s", {"ação"}, "aç"},
      {"%x", {255}, "FF"},
      {"%.4x", {255}, "00FF"},
      {"%.3d", {7}, "007"},
      {"%g", {1.5}, "1,5"},
      {"100%%", {}, "100%"},
      {"%1:s %0:s", {"a", "b"}, "b a"},
      {"%s", {Null}, ""},
      {"%d", {Variant::OfType(varSmallint, int64_t{-3})}, "-3"},
      {"%d", {5.0}, "5"},
  };
  for (const FormatCase& c : cases) EXPECT_EQ(Format(c.fmt, c.args), c.expected) << c.fmt;
}

// A float is accepted for %d when it is whole, as 5.0 is above, but 1.5 is refused instead of
// being rounded.
TEST(Format, Errors) {
  EXPECT_EQ(ErrorOf([] { Format("%d", {"abc"}); }), "Format '%d' invalid or incompatible with argument");
  EXPECT_EQ(ErrorOf([] { Format("%d", {1.5}); }), "Format '%d' invalid or incompatible with argument");
  EXPECT_EQ(ErrorOf([] { Format("%s %s", {"a"}); }), "No argument for format '%s'");
}

}  // namespace
