#include "base/date.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "base/errors.h"

namespace ks {
namespace {

// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
// A constant expression, so that the epoch below is set before any other
// file's start-up code encodes a date.
constexpr long DaysFromCivil(long y, unsigned m, unsigned d) {
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long>(doe) - 719468;
}

YMD CivilFromDays(long z) {
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long y = static_cast<long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

constexpr long kEpoch = DaysFromCivil(1899, 12, 30);

bool ReadInt(std::string_view s, int& out) {
  if (s.empty()) return false;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
}

std::optional<int> TryEncodeDate(int year, int month, int day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
    return std::nullopt;
  return static_cast<int>(DaysFromCivil(year, month, day) - kEpoch);
}

int EncodeDate(int year, int month, int day) {
  if (auto d = TryEncodeDate(year, month, day)) return *d;
  char buf[64];
  std::snprintf(buf, sizeof buf, "Неверная дата %02d.%02d.%04d", day, month, year);
  throw EConvertError(buf);
}

int DayOf(double serial) { return static_cast<int>(std::floor(serial)); }

YMD DecodeDate(double serial) { return CivilFromDays(DayOf(serial) + kEpoch); }

double EncodeTime(int hour, int minute, int second, int msec) {
  return (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + msec) / 86400000.0;
}

std::string DateToDMY(double serial) {
  const YMD d = DecodeDate(serial);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", d.day, d.month, d.year);
  return buf;
}

std::optional<int> ParseDMY(std::string_view text) {
  const size_t p1 = text.find('.');
  if (p1 == std::string_view::npos) return std::nullopt;
  const size_t p2 = text.find('.', p1 + 1);
  if (p2 == std::string_view::npos) return std::nullopt;
  int d, m, y;
  const std::string_view ys = text.substr(p2 + 1);
  if (!ReadInt(text.substr(0, p1), d) || !ReadInt(text.substr(p1 + 1, p2 - p1 - 1), m) || !ReadInt(ys, y) ||
      (ys.size() != 2 && ys.size() != 4))
    return std::nullopt;
  if (ys.size() == 2) y += y < 50 ? 2000 : 1900;
  return TryEncodeDate(y, m, d);
}

std::string DateToYMD(double serial) {
  const YMD d = DecodeDate(serial);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", d.year, d.month, d.day);
  return buf;
}

std::optional<int> ParseYMD(std::string_view text) {
  int y, m, d;
  if (text.size() != 8 || !ReadInt(text.substr(0, 4), y) || !ReadInt(text.substr(4, 2), m) ||
      !ReadInt(text.substr(6, 2), d))
    return std::nullopt;
  return TryEncodeDate(y, m, d);
}

}  // namespace ks
