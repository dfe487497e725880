#pragma once
// Time spent in one part of the engine (the physics step, raycasts, path queries), summed
// only while switched on: benchmarks switch it on to split a frame's cost; in play it costs
// one branch per measured call.

#include <chrono>
#include <cstdint>

namespace ft {

struct CostMeter {
  bool enabled = false;
  double seconds = 0.0;
  uint64_t calls = 0;

  void reset() { seconds = 0.0, calls = 0; }

  // Measures its own lifetime into the meter when the meter is on.
  class Scope {
   public:
    explicit Scope(CostMeter& meter) : meter_(meter.enabled ? &meter : nullptr) {
      if (meter_) start_ = std::chrono::steady_clock::now();
    }
    ~Scope() {
      if (!meter_) return;
      meter_->seconds +=
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
      meter_->calls += 1;
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    CostMeter* meter_;
    std::chrono::steady_clock::time_point start_{};
  };
};

}  // namespace ft
