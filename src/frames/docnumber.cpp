/*
 * Turns document number texts into their INTNUM and their follower. DigitRun finds the first run
 * of digits. NumberOfText reads that run as a number, capped at kMaxIntNum. NextNumberText
 * increments the run of the last stored number with Incremented, which carries digit by digit on
 * the text, so a run of any length never overflows. It then splices the result into the current
 * number's form.
 */
#include "frames/docnumber.h"

#include <algorithm>

namespace ks {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The first run of digits (digits are single bytes in UTF-8).
std::string_view DigitRun(std::string_view text) {
  const auto first = std::find_if(text.begin(), text.end(), IsDigit);
  const auto last = std::find_if_not(first, text.end(), IsDigit);
  return text.substr(static_cast<size_t>(first - text.begin()), static_cast<size_t>(last - first));
}

// A run of digits plus one, as decimal text without leading zeros.
std::string Incremented(std::string_view digits) {
  // Leading zeros are dropped first, so "009" gives "10". An empty or all-zero run becomes "", the
  // loop does nothing, and the result is "1"; "999" carries to "000" and becomes "1000".
  digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size()));
  std::string out(digits);
  for (auto it = out.rbegin(); it != out.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return out;
    }
    *it = '0';
  }
  return "1" + out;
}

}  // namespace

int32_t NumberOfText(std::string_view text) {
  int64_t n = 0;
  for (char c : DigitRun(text)) {
    n = n * 10 + (c - '0');
    // Capping inside the loop keeps n within int64_t, even for a run far longer than ten digits.
    if (n >= kMaxIntNum) return kMaxIntNum;
  }
  return static_cast<int32_t>(n);
}

std::string NextNumberText(std::string_view current, std::string_view last_stored) {
  const std::string follower = Incremented(DigitRun(last_stored));
  if (current.empty()) return follower;
  const std::string_view run = DigitRun(current);
  if (run.empty()) return std::string(current);
  const size_t at = static_cast<size_t>(run.data() - current.data());
  const std::string padded =
      std::string(run.size() > follower.size() ? run.size() - follower.size() : 0, '0') + follower;
  return std::string(current.substr(0, at)) + padded + std::string(current.substr(at + run.size()));
}

}  // namespace ks
