// Money rounding and integer kopecks.
//
// Every rounded amount is taken in two steps: the value is brought to four
// decimals (x × 10000 rounded to the nearest integer, ties to even), then
// rounded half away from zero to kopecks. So 2.345 gives 2.35, −2.345 gives
// −2.35, and 2.34499 gives 2.35 because its four-decimal form is 2.3450.
//
// Text forms of amounts and comparisons of sums work on the integer
// kopecks of the rounded value, never on the binary fraction, so the same
// amount reads the same everywhere (0.125 is 13 kopecks, 0.995 is one
// rouble).
#pragma once

#include <cstdint>

namespace ks {

// The rounded amount in binary64.
double RoundMoney(double x);

// x × 10000 rounded to the nearest integer, ties to even (the form in which
// amounts reach the general amount speller). Throws ks::Exception when x is
// not finite or out of the 64-bit range.
int64_t ToTenThousandths(double x);

// RoundMoney(x) in whole kopecks. Throws ks::Exception when x is not finite
// or out of the 64-bit range.
int64_t ToKopecks(double x);

// The kopecks of an amount already given in ten-thousandths: the second
// rounding step alone (half away from zero).
int64_t KopecksOfTenThousandths(int64_t tenThousandths);

// Sums compared by their rounded kopecks: −1, 0 or 1.
int CompareMoney(double a, double b);
bool SameMoney(double a, double b);
bool IsZeroMoney(double x);

}  // namespace ks
