// Injectable sources of "now" and of random numbers, so that tests can fix
// them. The program uses the system clock (local time) and a seeded
// generator.
#pragma once

#include <cstdint>

namespace ks {

class IClock {
 public:
  virtual ~IClock() = default;
  // Local date and time as a day serial with the time of day as fraction.
  virtual double Now() const = 0;
};

class IRandom {
 public:
  virtual ~IRandom() = default;
  virtual uint32_t Next() = 0;  // uniform over 32 bits
  virtual void Reseed() = 0;    // from a fresh entropy source
};

// The process-wide sources; Set...(nullptr) restores the system ones.
const IClock& Clock();
void SetClock(const IClock* clock);
IRandom& Random();
void SetRandom(IRandom* random);

double Now();
int Today();
// A number in [0, bound) (bound > 0).
uint32_t RandomBelow(uint32_t bound);

// A clock that stands still, for tests.
class FixedClock : public IClock {
 public:
  explicit FixedClock(double now) : now_(now) {}
  double Now() const override { return now_; }
  void Set(double now) { now_ = now; }

 private:
  double now_;
};

// Installs a clock for the lifetime of the object.
class ScopedClock {
 public:
  explicit ScopedClock(const IClock& clock) { SetClock(&clock); }
  ~ScopedClock() { SetClock(nullptr); }
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;
};

}  // namespace ks
