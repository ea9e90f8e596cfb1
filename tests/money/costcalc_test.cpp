#include <gtest/gtest.h>

#include "money/costcalc.h"

namespace ks {
namespace {

struct Expected {
  double UnitNet, UnitGross, Net, VAT, Gross, NSP, Total;
};

void ExpectAmounts(const CostResults& r, const Expected& e, const std::string& what) {
  SCOPED_TRACE(what);
  EXPECT_DOUBLE_EQ(r.UnitNet, e.UnitNet);
  EXPECT_DOUBLE_EQ(r.UnitGross, e.UnitGross);
  EXPECT_DOUBLE_EQ(r.NetAmount, e.Net);
  EXPECT_DOUBLE_EQ(r.VATAmount, e.VAT);
  EXPECT_DOUBLE_EQ(r.GrossAmount, e.Gross);
  EXPECT_DOUBLE_EQ(r.NSPAmount, e.NSP);
  EXPECT_DOUBLE_EQ(r.Total, e.Total);
}

// Price 123.45, count 3, VAT 18 %, sales tax 5 %, each tax contained (-)
// or added (+), unit-wise and sum-wise. The two ways differ in the kopecks
// where rounding the unit and rounding the line part ways.
TEST(CostCalc, TheEightCases) {
  struct Case {
    bool by_sum;
    double vat, nsp;
    Expected e;
  } cases[] = {
      {false, 0.18, 0.05, {123.45, 145.67, 370.35, 66.66, 437.01, 21.84, 458.85}},
      {false, 0.18, -0.05, {117.57, 138.73, 352.71, 63.48, 416.19, 20.82, 437.01}},
      {false, -0.18, 0.05, {104.62, 123.45, 313.86, 56.49, 370.35, 18.51, 388.86}},
      {false, -0.18, -0.05, {99.64, 117.57, 298.92, 53.79, 352.71, 17.64, 370.35}},
      {true, 0.18, 0.05, {123.45, 145.67, 370.35, 66.66, 437.01, 21.85, 458.86}},
      {true, 0.18, -0.05, {117.57, 138.73, 352.71, 63.49, 416.20, 20.81, 437.01}},
      {true, -0.18, 0.05, {104.62, 123.45, 313.86, 56.49, 370.35, 18.52, 388.87}},
      {true, -0.18, -0.05, {99.64, 117.57, 298.91, 53.80, 352.71, 17.64, 370.35}},
  };
  for (const Case& c : cases)
    ExpectAmounts(ComputeCost(123.45, 3, c.vat, c.nsp, c.by_sum), c.e,
                  std::string(c.by_sum ? "sum-wise" : "unit-wise") + " VAT " + std::to_string(c.vat) +
                      " NSP " + std::to_string(c.nsp));
}

TEST(CostCalc, WorkedExamples) {
  // Price 100, VAT contained 18 %, no sales tax.
  ExpectAmounts(ComputeCost(100, 1, -0.18, 0, false), {84.75, 100, 84.75, 15.25, 100, 0, 100},
                "unit-wise 100 contained");
  ExpectAmounts(ComputeCost(100, 1, -0.18, 0, true), {84.75, 100, 84.75, 15.25, 100, 0, 100},
                "sum-wise 100 contained");
  // Count 3, price 0.335, VAT added 10 %: unit-wise the unit price is
  // rounded first, sum-wise the line (R(1.005) = 1.01).
  ExpectAmounts(ComputeCost(0.335, 3, 0.1, 0, false), {0.34, 0.37, 1.02, 0.09, 1.11, 0, 1.11},
                "unit-wise 0.335");
  ExpectAmounts(ComputeCost(0.335, 3, 0.1, 0, true), {0.34, 0.37, 1.01, 0.10, 1.11, 0, 1.11},
                "sum-wise 0.335");
  // 10.005 is taken as 10.01, -10.005 as -10.01.
  EXPECT_DOUBLE_EQ(ComputeCost(10.005, 1, 0, 0, false).UnitNet, 10.01);
  EXPECT_DOUBLE_EQ(ComputeCost(-10.005, 1, 0, 0, false).UnitNet, -10.01);
}

TEST(CostCalc, ExactValuesSkipTheLastRounding) {
  const CostResults unit = ComputeCost(0.335, 3, 0.1, 0, false);
  EXPECT_DOUBLE_EQ(unit.NetExact, 0.34 * 3);
  EXPECT_DOUBLE_EQ(unit.VATExact, 0.03 * 3);
  const CostResults sum = ComputeCost(0.335, 3, 0.1, 0, true);
  EXPECT_DOUBLE_EQ(sum.NetExact, 0.335 * 3);
  EXPECT_DOUBLE_EQ(sum.VATExact, 0.1 * 1.01);
  const CostResults contained = ComputeCost(10, 1, -0.2, -0.05, true);
  EXPECT_DOUBLE_EQ(contained.TotalExact, 10);
  EXPECT_DOUBLE_EQ(contained.NSPExact, 0.05 * 10 / 1.05);
}

TEST(CostCalc, ZeroCountGivesZeros) {
  EXPECT_EQ(ComputeCost(100, 0, 0.18, 0.05, false), CostResults{});
  EXPECT_EQ(ComputeCost(100, 0.0000009, -0.18, 0, true), CostResults{});
  EXPECT_NE(ComputeCost(100, 0.000002, 0.18, 0, true), CostResults{});
}

}  // namespace
}  // namespace ks
