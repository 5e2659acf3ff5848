#pragma once
// Dates as the original run time keeps them: days since 1899-12-30 in a double,
// the fraction being the time of day.
#include <cstdint>
#include <functional>

using TDateTime = double;

// Clock behind Now/Date/Time. Tests fix it; nullptr restores the system clock.
void SetClock(std::function<TDateTime()> clock);
TDateTime Now();
TDateTime Date();  // Now without the time
TDateTime Time();  // the time of day only

TDateTime EncodeDate(int year, int month, int day);  // EConvertError on a bad date
TDateTime EncodeTime(int hour, int minute, int second, int msec);
TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec);
bool TryEncodeDate(int year, int month, int day, TDateTime& out);
void DecodeDate(TDateTime dt, int& year, int& month, int& day);
void DecodeTime(TDateTime dt, int& hour, int& minute, int& second, int& msec);
int DayOfWeek(TDateTime dt);  // 1 = Sunday .. 7 = Saturday
int DaysInMonth(int year, int month);
bool IsLeapYear(int year);
TDateTime IncDay(TDateTime dt, int days = 1);
TDateTime IncMonth(TDateTime dt, int months = 1);
TDateTime IncHour(TDateTime dt, int64_t hours = 1);
TDateTime IncMinute(TDateTime dt, int64_t minutes = 1);
int YearOf(TDateTime dt);
int MonthOf(TDateTime dt);
int DayOf(TDateTime dt);
int WeekOfTheYear(TDateTime dt);  // ISO 8601 week number
TDateTime DateOf(TDateTime dt);
TDateTime TimeOf(TDateTime dt);
