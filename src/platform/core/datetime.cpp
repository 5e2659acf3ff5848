/*
 * Converts between calendar dates, clock times and TDateTime, a double holding whole days from
 * 1899-12-30 with the time of day as its fraction. The fraction counts forward even on negative
 * days, so -1.25 is 06:00 on 1899-12-29 and plain addition goes wrong below zero. Split therefore
 * takes a value apart into days and milliseconds, and Combine puts one together again. The
 * decoding functions and the day, hour and minute steps go through Split, which throws
 * EConvertError for values outside the calendar. The current time comes from a replaceable clock
 * shared by all threads behind a mutex.
 */
#include "platform/core/datetime.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <mutex>

#include "platform/core/sysutils.h"

namespace {

constexpr int64_t kMSecsPerDay = 86400000;

// A function-local static is built on first use, so a call made during static initialization still
// finds a working mutex.
std::mutex& ClockMutex() {
  static std::mutex m;
  return m;
}

std::function<TDateTime()>& ClockFn() {
  static std::function<TDateTime()> fn;
  return fn;
}

TDateTime SystemNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  localtime_r(&t, &tm);
  // tm counts years from 1900 and months from 0. A leap second, 60, is held at 59 because
  // EncodeTime rejects it.
  return EncodeDateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                        tm.tm_sec > 59 ? 59 : tm.tm_sec, static_cast<int>(ms));
}

// Days from 0001-01-01 (day 1) in the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // Years are counted from March, which puts the leap day at the end; January and February belong
  // to the year before.
  y -= m <= 2;
  // An era is 400 years, or 146097 days. The adjustment makes the division round down for negative
  // years as well.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Day of the year from 1 March as 0: 1 April gives (153 + 2) / 5 = 31.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;  // days since 1970-01-01
}

// Inverse of DaysFromCivil, using the same eras and March-based years.
void CivilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes out the leap days before dividing by 365. Without the last term, day 146096 of an era
  // would give year 400 instead of 399.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = yoe + era * 400;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(y + (month <= 2));
}

// Day 0 of TDateTime, which is -25569 when counted from 1970-01-01.
const int64_t kEpoch1899 = DaysFromCivil(1899, 12, 30);

// Splits a date-time into whole days and milliseconds of the day, as the original
// does: the day is the truncated value, the time the absolute fraction.
void Split(TDateTime dt, int64_t& days, int64_t& ms) {
  // Outside 0001-01-01 .. 9999-12-31 there is no calendar date.
  if (!std::isfinite(dt) || dt < -693594.0 || dt >= 2958466.0) {
    throw EConvertError("Invalid argument to date encode");
  }
  days = static_cast<int64_t>(std::trunc(dt));
  // Rounding to the nearest millisecond removes the small error of the binary fraction.
  ms = std::llround(std::fabs(dt - static_cast<double>(days)) * kMSecsPerDay);
  // A fraction that rounds up to 24:00 is carried into the day, so ms stays below a full day and
  // DecodeTime cannot give hour 24.
  if (ms >= kMSecsPerDay) {
    ms -= kMSecsPerDay;
    days += dt < 0 ? -1 : 1;
  }
}

TDateTime Combine(int64_t days, int64_t ms) {
  const double t = static_cast<double>(ms) / kMSecsPerDay;
  return days >= 0 ? static_cast<double>(days) + t : static_cast<double>(days) - t;
}

// Adds a number of milliseconds to a date-time, keeping the original's negative-date form.
TDateTime AddMSecs(TDateTime dt, int64_t delta) {
  int64_t days = 0;
  int64_t ms = 0;
  Split(dt, days, ms);
  // On a linear time line; a negative date's time still counts forward from its day.
  const int64_t linear = days * kMSecsPerDay + ms + delta;
  // Rounds down, so the remainder is never negative. One hour before day 0 is -3600000 ms: day -1
  // and 82800000 ms, which is 23:00.
  const int64_t nd = linear >= 0 ? linear / kMSecsPerDay : -((-linear + kMSecsPerDay - 1) / kMSecsPerDay);
  const int64_t nms = linear - nd * kMSecsPerDay;
  return Combine(nd, nms);
}

}  // namespace

// An empty function brings back the system clock.
void SetClock(std::function<TDateTime()> clock) {
  std::lock_guard<std::mutex> lock(ClockMutex());
  ClockFn() = std::move(clock);
}

TDateTime Now() {
  std::function<TDateTime()> fn;
  {
    std::lock_guard<std::mutex> lock(ClockMutex());
    // Copied under the lock but called outside it, so a clock function may itself call Now or
    // SetClock without deadlock.
    fn = ClockFn();
  }
  return fn ? fn() : SystemNow();
}

TDateTime Date() {
  return DateOf(Now());
}
TDateTime Time() {
  return TimeOf(Now());
}

bool IsLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& out) {
  // The month is checked before DaysInMonth is asked for its length. On failure `out` is left
  // unchanged.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) {
    return false;
  }
  out = static_cast<double>(DaysFromCivil(year, month, day) - kEpoch1899);
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime r = 0;
  if (!TryEncodeDate(year, month, day, r)) throw EConvertError("Invalid argument to date encode");
  return r;
}

TDateTime EncodeTime(int hour, int minute, int second, int msec) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 ||
      msec > 999) {
    throw EConvertError("Invalid argument to time encode");
  }
  // Summed in whole milliseconds and divided once: 12:00 is 43200000 / 86400000 = 0.5.
  const int64_t ms = ((static_cast<int64_t>(hour) * 60 + minute) * 60 + second) * 1000 + msec;
  return static_cast<double>(ms) / kMSecsPerDay;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec) {
  const TDateTime d = EncodeDate(year, month, day);
  const TDateTime t = EncodeTime(hour, minute, second, msec);
  return d >= 0 ? d + t : d - t;
}

void DecodeDate(TDateTime dt, int& year, int& month, int& day) {
  int64_t days = 0;
  int64_t ms = 0;
  Split(dt, days, ms);
  CivilFromDays(days + kEpoch1899, year, month, day);
}

void DecodeTime(TDateTime dt, int& hour, int& minute, int& second, int& msec) {
  int64_t days = 0;
  int64_t ms = 0;
  Split(dt, days, ms);
  // Peels off the units from the smallest up: 3661001 ms gives 1 ms, 1 second, 1 minute and 1
  // hour.
  msec = static_cast<int>(ms % 1000);
  ms /= 1000;
  second = static_cast<int>(ms % 60);
  ms /= 60;
  minute = static_cast<int>(ms % 60);
  hour = static_cast<int>(ms / 60);
}

int DayOfWeek(TDateTime dt) {
  int64_t days = 0;
  int64_t ms = 0;
  Split(dt, days, ms);
  // 1899-12-30 was a Saturday (7).
  int64_t r = (days + 6) % 7;
  // The remainder of a negative number is negative in C++: day -7 gives -1, then 6, and so 7,
  // Saturday.
  if (r < 0) r += 7;
  return static_cast<int>(r) + 1;
}

TDateTime IncDay(TDateTime dt, int days) {
  return AddMSecs(dt, static_cast<int64_t>(days) * kMSecsPerDay);
}

TDateTime IncMonth(TDateTime dt, int months) {
  int y = 0;
  int m = 0;
  int d = 0;
  DecodeDate(dt, y, m, d);
  // Months counted from year 0, so year ends need no special case. A result outside years 1 to
  // 9999 makes EncodeDate throw.
  int64_t total = static_cast<int64_t>(y) * 12 + (m - 1) + months;
  y = static_cast<int>(total / 12);
  m = static_cast<int>(total % 12) + 1;
  // 31 January 2024 plus one month becomes 29 February.
  if (d > DaysInMonth(y, m)) d = DaysInMonth(y, m);
  const TDateTime nd = EncodeDate(y, m, d);
  const TDateTime t = std::fabs(dt - std::trunc(dt));
  return nd >= 0 ? nd + t : nd - t;
}

TDateTime IncHour(TDateTime dt, int64_t hours) {
  return AddMSecs(dt, hours * 3600000);
}
TDateTime IncMinute(TDateTime dt, int64_t minutes) {
  return AddMSecs(dt, minutes * 60000);
}

int YearOf(TDateTime dt) {
  int y = 0, m = 0, d = 0;
  DecodeDate(dt, y, m, d);
  return y;
}

int MonthOf(TDateTime dt) {
  int y = 0, m = 0, d = 0;
  DecodeDate(dt, y, m, d);
  return m;
}

int DayOf(TDateTime dt) {
  int y = 0, m = 0, d = 0;
  DecodeDate(dt, y, m, d);
  return d;
}

int WeekOfTheYear(TDateTime dt) {
  const TDateTime day = DateOf(dt);
  const int isoDow = (DayOfWeek(day) + 5) % 7 + 1;  // Monday 1 .. Sunday 7
  // A week belongs to the year that holds its Thursday. Friday 2021-01-01 has its Thursday on
  // 2020-12-31, 365 days after 1 January 2020, so the result is 365 / 7 + 1 = 53.
  const TDateTime thursday = day - isoDow + 4;
  const TDateTime jan1 = EncodeDate(YearOf(thursday), 1, 1);
  return static_cast<int>((thursday - jan1) / 7) + 1;
}

TDateTime DateOf(TDateTime dt) {
  int64_t days = 0;
  int64_t ms = 0;
  Split(dt, days, ms);
  return static_cast<double>(days);
}

// The result is not negative even for a negative date: -1.25 gives 0.25.
TDateTime TimeOf(TDateTime dt) {
  int64_t days = 0;
  int64_t ms = 0;
  Split(dt, days, ms);
  return static_cast<double>(ms) / kMSecsPerDay;
}
