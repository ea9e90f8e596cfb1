#include "money/roundmoney.h"

#include <cmath>

#include "base/errors.h"
#include "base/numtext.h"

namespace ks {
namespace {

// 2^62: below it the ten-thousandths and the kopecks are exact 64-bit integers.
constexpr double kExactLimit = 4611686018427387904.0;

// The rounded amount in kopecks, as a whole binary64 number. The second step
// is exact integer arithmetic where the value allows (binary64 would lose
// the last digits of a × 100 above 2^53); beyond that it is binary64.
double RoundedKopecks(double x) {
  const double a = std::nearbyint(x * 10000.0);  // ties to even
  if (std::fabs(a) < kExactLimit)
    return static_cast<double>(KopecksOfTenThousandths(static_cast<int64_t>(a)));
  return x >= 0 ? std::trunc((a * 100.0 + 5000.0) / 10000.0)
                : std::trunc((a * 100.0 - 5000.0) / 10000.0);
}

// 2^63: the first binary64 value that no longer fits an int64.
constexpr double kInt64Limit = 9223372036854775808.0;

int64_t CheckedInt64(double whole, double amount) {
  if (!std::isfinite(whole) || std::fabs(whole) >= kInt64Limit)
    throw Exception("Сумма " + FloatToStr(amount) + " вне допустимого диапазона");
  return static_cast<int64_t>(whole);
}

}  // namespace

double RoundMoney(double x) { return RoundedKopecks(x) / 100.0; }

int64_t ToTenThousandths(double x) { return CheckedInt64(std::nearbyint(x * 10000.0), x); }

int64_t ToKopecks(double x) { return CheckedInt64(RoundedKopecks(x), x); }

int64_t KopecksOfTenThousandths(int64_t tenThousandths) {
  // Half away from zero; unsigned so that the extreme values cannot overflow.
  const bool negative = tenThousandths < 0;
  const uint64_t magnitude =
      negative ? 0 - static_cast<uint64_t>(tenThousandths) : static_cast<uint64_t>(tenThousandths);
  const auto kopecks = static_cast<int64_t>((magnitude + 50) / 100);
  return negative ? -kopecks : kopecks;
}

int CompareMoney(double a, double b) {
  const int64_t ka = ToKopecks(a), kb = ToKopecks(b);
  return (ka > kb) - (ka < kb);
}

bool SameMoney(double a, double b) { return CompareMoney(a, b) == 0; }

bool IsZeroMoney(double x) { return ToKopecks(x) == 0; }

}  // namespace ks
