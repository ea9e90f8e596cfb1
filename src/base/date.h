// Dates as day serials: whole days since 30.12.1899 (serial 0), the
// fraction of a serial being the time of day. Null is kept apart from any
// serial (std::optional, or Value's Null).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ks {

struct YMD {
  int year = 0;
  int month = 0;
  int day = 0;
  bool operator==(const YMD&) const = default;
};

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

// Years 1..9999; nothing for an impossible date.
std::optional<int> TryEncodeDate(int year, int month, int day);
int EncodeDate(int year, int month, int day);  // throws EConvertError
YMD DecodeDate(double serial);
double EncodeTime(int hour, int minute, int second, int msec = 0);
int DayOf(double serial);  // the whole-day part (floor)

// "DD.MM.YYYY".
std::string DateToDMY(double serial);
// Accepts D.M.YYYY and DD.MM.YY (years below 50 are 20xx); nothing otherwise.
std::optional<int> ParseDMY(std::string_view text);
// "YYYYMMDD".
std::string DateToYMD(double serial);
std::optional<int> ParseYMD(std::string_view text);

}  // namespace ks
