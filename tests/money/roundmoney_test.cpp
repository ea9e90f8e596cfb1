#include <gtest/gtest.h>

#include "base/errors.h"
#include "money/roundmoney.h"

namespace ks {
namespace {

TEST(RoundMoney, FourDecimalsFirstThenHalfAwayFromZero) {
  struct Case {
    double x, rounded;
    int64_t kopecks;
  } cases[] = {
      {2.345, 2.35, 235},    {-2.345, -2.35, -235},
      {2.34499, 2.35, 235},  {2.34494, 2.34, 234},
      {10.005, 10.01, 1001}, {-10.005, -10.01, -1001},
      {0.125, 0.13, 13},     {0.995, 1.0, 100},
      {1.995, 2.0, 200},     {0.00005, 0.0, 0},
      {0.00015, 0.0, 0},     {0.0049, 0.0, 0},
      {0.005, 0.01, 1},      {-0.005, -0.01, -1},
      {1.005, 1.01, 101},    {123456789.125, 123456789.13, 12345678913},
      {0.0, 0.0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RoundMoney(c.x), c.rounded) << c.x;
    EXPECT_EQ(ToKopecks(c.x), c.kopecks) << c.x;
  }
}

TEST(RoundMoney, TenThousandthsRoundTiesToEvenAndKopecksHalfAwayFromZero) {
  EXPECT_EQ(ToTenThousandths(0.99995), 10000);  // 9999.5 -> 10000 (even)
  EXPECT_EQ(ToTenThousandths(0.00025), 2);      // 2.5 -> 2 (even)
  EXPECT_EQ(ToTenThousandths(-1.23456), -12346);
  EXPECT_EQ(KopecksOfTenThousandths(9950), 100);
  EXPECT_EQ(KopecksOfTenThousandths(9949), 99);
  EXPECT_EQ(KopecksOfTenThousandths(-9950), -100);
  EXPECT_EQ(KopecksOfTenThousandths(INT64_MIN), INT64_MIN / 100);
  // Both ways to kopecks agree.
  for (double x : {0.125, 2.34499, 0.995, -7.775, 1e9 + 0.015})
    EXPECT_EQ(KopecksOfTenThousandths(ToTenThousandths(x)), ToKopecks(x)) << x;
}

// Above 2^53 ten-thousandths binary64 cannot hold x × 10000: whole amounts
// and their two decimals still come out exact, up to the edge of the range.
TEST(RoundMoney, LargeAmountsKeepTheirExactKopecks) {
  const struct {
    double x;
    int64_t kopecks;
  } kCases[] = {
      {999999999999999.0, 99999999999999900},
      {-999999999999999.0, -99999999999999900},
      {66767636736796.0, 6676763673679600},
      {46116860184273.0, 4611686018427300},
      {45000000000000.01, 4500000000000001},
      {45000000000000.99, 4500000000000099},
      {-45000000000000.5, -4500000000000050},
      {900719925474.0999, 90071992547410},         // just above 2^53 ten-thousandths
      {92233720368546992.0, 9223372036854699200},  // near the edge of 64-bit kopecks
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(ToKopecks(c.x), c.kopecks) << std::fixed << c.x;
    EXPECT_EQ(RoundMoney(c.x), static_cast<double>(c.kopecks) / 100.0) << std::fixed << c.x;
  }
  EXPECT_EQ(ToTenThousandths(66767636736796.0), 667676367367960000);
  EXPECT_EQ(ToTenThousandths(45000000000000.01), 450000000000000078);  // the stored binary value
  EXPECT_THROW(ToTenThousandths(999999999999999.0), Exception);        // beyond 64-bit ten-thousandths
}

TEST(RoundMoney, SumsCompareByRoundedKopecks) {
  EXPECT_TRUE(SameMoney(0.1 + 0.2, 0.3));
  EXPECT_TRUE(SameMoney(2.34499, 2.35));
  EXPECT_EQ(CompareMoney(1.004, 1.0), 0);
  EXPECT_EQ(CompareMoney(1.005, 1.0), 1);
  EXPECT_EQ(CompareMoney(-1.005, -1.0), -1);
  EXPECT_TRUE(IsZeroMoney(0.0049));
  EXPECT_FALSE(IsZeroMoney(0.005));
}

TEST(RoundMoney, AmountsOutsideTheIntegerRangeAreRefused) {
  EXPECT_THROW(ToKopecks(1e17), Exception);
  EXPECT_THROW(ToKopecks(std::numeric_limits<double>::quiet_NaN()), Exception);
  EXPECT_THROW(ToTenThousandths(std::numeric_limits<double>::infinity()), Exception);
  EXPECT_EQ(RoundMoney(1e17), 1e17);  // the arithmetic itself never fails
}

}  // namespace
}  // namespace ks
