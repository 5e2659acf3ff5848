/*
 * Checks date and time values held as a number of days, with the time of day as the fraction. Most
 * tests start from one fixed sample moment, which a table of patterns formats in many ways. Others
 * cover the limits of the calendar, values before day zero, and steps by month, day, hour and
 * minute. The last one replaces the global clock and puts it back.
 */
#include <gtest/gtest.h>

#include "platform/core/datetime.h"
#include "platform/core/sysutils.h"

namespace {

// 2024-03-05 (a Tuesday) 14:07:09.045
const TDateTime kSample = EncodeDateTime(2024, 3, 5, 14, 7, 9, 45);

struct DateCase {
  const char* format;
  const char* expected;
};

class FormatDateTimeTest : public ::testing::TestWithParam<DateCase> {};

// The pattern is added to the failure message, since the table's cases otherwise differ by a
// number alone.
TEST_P(FormatDateTimeTest, FormatsAsTheRunTime) {
  EXPECT_EQ(FormatDateTime(GetParam().format, kSample), GetParam().expected) << GetParam().format;
}

// Pattern letters work in either case, and quoted text is copied as it stands. An am/pm mark
// switches the hour to twelve-hour form, so 14 becomes 02 with hh and 2 with h, and the mark keeps
// the case it has in the pattern.
INSTANTIATE_TEST_SUITE_P(
    Patterns, FormatDateTimeTest,
    ::testing::Values(DateCase{"dd/mm/yyyy", "05/03/2024"}, DateCase{"yymmdd", "240305"},
                      DateCase{"hh:nn:ss", "14:07:09"}, DateCase{"DD", "05"}, DateCase{"YY", "24"},
                      DateCase{"YYYY", "2024"}, DateCase{"dd/mm/yyyy hh:nn:ss", "05/03/2024 14:07:09"},
                      DateCase{"dd/mm/yyyy hh:nn", "05/03/2024 14:07"},
                      DateCase{"dd/mm/yyyy hh:mm:ss", "05/03/2024 14:07:09"},  // mm after hh is minutes
                      DateCase{"hh dd mm", "14 05 03"},                        // not right after the hour
                      DateCase{"mmmm", "março"}, DateCase{"mmm", "mar"}, DateCase{"MMMM/YYYY", "março/2024"},
                      DateCase{"ddd", "ter"}, DateCase{"dddd", "terça-feira"}, DateCase{"d", "5"},
                      DateCase{"m", "3"}, DateCase{"yy", "24"}, DateCase{"h", "14"}, DateCase{"n", "7"},
                      DateCase{"s", "9"}, DateCase{"z", "45"}, DateCase{"zzz", "045"},
                      DateCase{"'Dia' dd", "Dia 05"}, DateCase{"\"hoje: \"d", "hoje: 5"},
                      DateCase{"dd 'de' mmmm 'de' yyyy", "05 de março de 2024"},
                      DateCase{"hh:nn am/pm", "02:07 pm"}, DateCase{"h AM/PM", "2 PM"},
                      DateCase{"ha/p", "2p"}, DateCase{"c", "05/03/2024 14:07:09"},
                      DateCase{"ddddd", "05/03/2024"}, DateCase{"dddddd", "terça-feira, 5 de março de 2024"},
                      DateCase{"t", "14:07"}, DateCase{"tt", "14:07:09"}, DateCase{"dd.mm.yy", "05.03.24"}));

// The slash and the colon in a pattern stand for the separators of the settings and are not copied
// literally.
TEST(FormatDateTime, SeparatorsComeFromTheSettings) {
  TFormatSettings fs;
  fs.DateSeparator = '-';
  fs.TimeSeparator = '.';
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn", kSample, fs), "05-03-2024 14.07");
}

TEST(FormatDateTime, DateOnlyAndMidnight) {
  const TDateTime d = EncodeDate(2024, 1, 9);
  EXPECT_EQ(FormatDateTime("c", d), "09/01/2024");
  EXPECT_EQ(DateTimeToStr(d), "09/01/2024");
  // Half a second past midnight still has zero hours, minutes and seconds, so the time is left out
  // as at midnight itself.
  EXPECT_EQ(DateTimeToStr(d + EncodeTime(0, 0, 0, 500)), "09/01/2024");
  // A bare time belongs to day 0, which is 30/12/1899.
  EXPECT_EQ(DateTimeToStr(EncodeTime(10, 0, 0, 0)), "30/12/1899 10:00:00");
  EXPECT_EQ(DateToStr(kSample), "05/03/2024");
  EXPECT_EQ(TimeToStr(kSample), "14:07:09");
  // The hour after midnight is written as 12 in twelve-hour form.
  EXPECT_EQ(FormatDateTime("hh:nn am/pm", EncodeDateTime(2024, 1, 9, 0, 5, 0, 0)), "12:05 am");
}

TEST(DateTime, EncodeDecode) {
  // Day 0 is 30 December 1899, so 1 January 1900 is day 2.
  EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
  EXPECT_EQ(EncodeDate(2024, 3, 5), 45356);
  EXPECT_EQ(EncodeDate(1900, 1, 1), 2);
  int y = 0, m = 0, d = 0, h = 0, n = 0, s = 0, ms = 0;
  DecodeDate(kSample, y, m, d);
  DecodeTime(kSample, h, n, s, ms);
  // Comparing the seven parts as one list shows them together when one is wrong.
  EXPECT_EQ(std::vector<int>({y, m, d, h, n, s, ms}), std::vector<int>({2024, 3, 5, 14, 7, 9, 45}));
  EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
  EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
  TDateTime out = 0;
  // The Try form answers false for month 13, where EncodeDate would throw.
  EXPECT_FALSE(TryEncodeDate(2024, 13, 1, out));
  EXPECT_TRUE(TryEncodeDate(2024, 2, 29, out));
  EXPECT_THROW(FormatDateTime("dd/mm/yyyy", 1e300), EConvertError);  // beyond the calendar
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy", EncodeDate(9999, 12, 31)), "31/12/9999");
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy", EncodeDate(1, 1, 1)), "01/01/0001");
}

// The whole part carries the sign and the fraction counts forward from midnight: 06:00 on the day
// before day 0 is -1 with 0.25 behind it, written -1.25.
TEST(DateTime, NegativeDatesCountTheirTimeForward) {
  const TDateTime dt = EncodeDateTime(1899, 12, 29, 6, 0, 0, 0);
  EXPECT_DOUBLE_EQ(dt, -1.25);
  int h = 0, n = 0, s = 0, ms = 0;
  DecodeTime(dt, h, n, s, ms);
  EXPECT_EQ(h, 6);
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn", dt), "29/12/1899 06:00");
  // Plain addition would give about -0.417, which reads as 10:00 on day 0. The step has to go
  // through a continuous time scale to land on 02:00.
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn", IncHour(dt, 20)), "30/12/1899 02:00");
}

// Days of the week count from Sunday as 1, so the Tuesday is 3.
TEST(DateTime, Calendar) {
  EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 5)), 3);
  EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 3)), 1);
  EXPECT_EQ(DaysInMonth(2024, 2), 29);
  EXPECT_EQ(DaysInMonth(2023, 2), 28);
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_TRUE(IsLeapYear(2000));
  // Weeks start on Monday and belong to the year that holds most of their days. Monday 30 December
  // 2024 is therefore in week 1 of 2025, and Sunday 3 January 2021 in week 53 of 2020.
  EXPECT_EQ(WeekOfTheYear(EncodeDate(2024, 12, 30)), 1);
  EXPECT_EQ(WeekOfTheYear(EncodeDate(2021, 1, 3)), 53);
  EXPECT_EQ(WeekOfTheYear(EncodeDate(2024, 3, 5)), 10);
  EXPECT_EQ(YearOf(kSample), 2024);
  EXPECT_EQ(MonthOf(kSample), 3);
  EXPECT_EQ(DayOf(kSample), 5);
}

TEST(DateTime, Increments) {
  // A day the target month lacks becomes its last day: 31 January gives 29 February in a leap
  // year, and two months back gives 30 November.
  EXPECT_EQ(IncMonth(EncodeDate(2024, 1, 31)), EncodeDate(2024, 2, 29));
  EXPECT_EQ(IncMonth(EncodeDate(2024, 1, 31), -2), EncodeDate(2023, 11, 30));
  EXPECT_EQ(IncMonth(EncodeDate(2024, 11, 15), 3), EncodeDate(2025, 2, 15));
  EXPECT_EQ(IncDay(EncodeDate(2024, 2, 28), 2), EncodeDate(2024, 3, 1));
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn", IncHour(kSample, 10)), "06/03/2024 00:07");
  // Eight minutes before 14:07:09.045 crosses the hour, and the seconds and milliseconds must come
  // through unchanged.
  EXPECT_EQ(FormatDateTime("hh:nn:ss.zzz", IncMinute(kSample, -8)), "13:59:09.045");
  EXPECT_EQ(FormatDateTime("hh:nn", IncMonth(kSample)), "14:07");
  EXPECT_EQ(DateOf(kSample), EncodeDate(2024, 3, 5));
  // Taking the fraction of a value around 45356 loses some low bits, so the time is compared with
  // a tolerance.
  EXPECT_NEAR(TimeOf(kSample), EncodeTime(14, 7, 9, 45), 1e-9);
}

TEST(DateTime, ClockIsInjectable) {
  SetClock([] { return kSample; });
  EXPECT_EQ(Now(), kSample);
  EXPECT_EQ(Date(), EncodeDate(2024, 3, 5));
  EXPECT_NEAR(Time(), EncodeTime(14, 7, 9, 45), 1e-9);
  // A null clock brings back the real time, which the next line checks against a date long past.
  // Without this call later tests would go on seeing the sample moment.
  SetClock(nullptr);
  EXPECT_GT(Now(), EncodeDate(2020, 1, 1));
}

}  // namespace
