// Format strings and number pictures come from templates and settings files:
// any text must give a result or the format error, never a crash.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

#include "base/format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  static const std::vector<ks::Value> args = {
      ks::Value(3),    ks::Value(-1234.565),      ks::Value("Привет"), ks::Value(),
      ks::Value(true), ks::Value::Date(45000.25), ks::Value(0.0),      ks::Value(int64_t{1} << 40)};
  ks::TryFormat(text, args);
  static const double values[] = {0.0,    -0.0,         1.005,
                                  -2.675, 1234567.891,  1e-300,
                                  1e300,  std::nan(""), -std::numeric_limits<double>::infinity()};
  for (double v : values) ks::FormatFloat(text, v);
  return 0;
}
