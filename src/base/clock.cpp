#include "base/clock.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <random>

#include "base/date.h"

namespace ks {
namespace {

class SystemClock : public IClock {
 public:
  double Now() const override {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    return EncodeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday) +
           EncodeTime(tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
  }
};

class SystemRandom : public IRandom {
 public:
  SystemRandom() { Reseed(); }
  uint32_t Next() override { return static_cast<uint32_t>(engine_()); }
  void Reseed() override { engine_.seed(std::random_device{}()); }

 private:
  std::mt19937 engine_;
};

SystemClock g_system_clock;
const IClock* g_clock = &g_system_clock;
IRandom* g_random = nullptr;

IRandom& SystemRandomSource() {
  static SystemRandom random;
  return random;
}

}  // namespace

const IClock& Clock() { return *g_clock; }
void SetClock(const IClock* clock) { g_clock = clock ? clock : &g_system_clock; }
IRandom& Random() { return g_random ? *g_random : SystemRandomSource(); }
void SetRandom(IRandom* random) { g_random = random; }

double Now() { return Clock().Now(); }
int Today() { return static_cast<int>(std::floor(Now())); }

uint32_t RandomBelow(uint32_t bound) {
  // Rejection sampling keeps the distribution uniform.
  const uint32_t limit = UINT32_MAX - UINT32_MAX % bound;
  uint32_t r;
  do r = Random().Next();
  while (r >= limit);
  return r % bound;
}

}  // namespace ks
