#include "money/roundmoney.h"

#include <cmath>
#include <optional>

#include "base/errors.h"
#include "base/numtext.h"

namespace ks {
namespace {

// 2^53: below it x × 10000 in binary64 is close enough to be rounded as it
// stands. Above it binary64 has lost the last digits of the product (a whole
// 999999999999999 would gain invented kopecks), so the whole part, which is
// exact, and the fraction, exact by subtraction, are taken apart.
constexpr double kProductExact = 9007199254740992.0;
// 2^63: the first binary64 value that no longer fits an int64.
constexpr double kInt64Limit = 9223372036854775808.0;

// x in units of 1/scale (scale 100 or 10000), the fraction's ten-thousandths
// rounded ties to even and, for kopecks, then half away from zero; nothing
// when x is not finite or the result does not fit 64 bits.
std::optional<int64_t> Scaled(double x, int64_t scale) {
  if (!std::isfinite(x)) return std::nullopt;
  const double a = std::nearbyint(x * 10000.0);  // ties to even
  if (std::fabs(a) < kProductExact) {
    const auto ten_thousandths = static_cast<int64_t>(a);
    return scale == 100 ? KopecksOfTenThousandths(ten_thousandths) : ten_thousandths;
  }
  const double whole = std::trunc(x);
  if (std::fabs(whole) >= kInt64Limit / static_cast<double>(scale)) return std::nullopt;
  const auto fraction = static_cast<int64_t>(std::nearbyint((x - whole) * 10000.0));
  return static_cast<int64_t>(whole) * scale + (scale == 100 ? KopecksOfTenThousandths(fraction) : fraction);
}

int64_t Checked(std::optional<int64_t> scaled, double amount) {
  if (!scaled) throw Exception("Сумма " + FloatToStr(amount) + " вне допустимого диапазона");
  return *scaled;
}

}  // namespace

double RoundMoney(double x) {
  if (const std::optional<int64_t> kopecks = Scaled(x, 100)) return static_cast<double>(*kopecks) / 100.0;
  // Beyond the kopecks' range the arithmetic goes on in binary64.
  const double a = std::nearbyint(x * 10000.0);
  return (x >= 0 ? std::trunc((a * 100.0 + 5000.0) / 10000.0) : std::trunc((a * 100.0 - 5000.0) / 10000.0)) /
         100.0;
}

int64_t ToTenThousandths(double x) { return Checked(Scaled(x, 10000), x); }

int64_t ToKopecks(double x) { return Checked(Scaled(x, 100), x); }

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
