// Document numbers are texts; their number (INTNUM) is the first run of
// decimal digits. The next number adds one to the digit run of the last
// stored number, as decimal text, so a run of any length counts on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ks {

// The largest INTNUM: a longer digit run saturates at it, never wraps.
inline constexpr int32_t kMaxIntNum = 2147483647;

// The first run of digits read as a number ("А-15/2" gives 15); 0 without
// digits.
int32_t NumberOfText(std::string_view text);

// The number text that follows `last_stored` (the number text of the last
// stored document, "" when there is none), in the form of `current` (the
// number edit): an empty `current` becomes the follower alone; otherwise its
// first digit run is replaced by the follower, zero-padded to that run's
// length ("А-007/24" after "12" gives "А-013/24"); a `current` without
// digits stays as it is.
std::string NextNumberText(std::string_view current, std::string_view last_stored);

}  // namespace ks
