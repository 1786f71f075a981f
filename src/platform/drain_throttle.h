// The drain throttle: long work (a registration walk, a search, an export, a compare, a list fill)
// lets the screen catch up at many points, but draining the event queue at each one would slow a
// million-entry walk. The throttle answers whether a drain is due: 30 ms or more since the last.
#pragma once

#include <chrono>

namespace velmor {

class DrainThrottle {
public:
  static constexpr std::chrono::milliseconds kInterval{30};

  // Whether a drain is due. Always true before the first drain and after expire().
  bool due() const { return Clock::now() - last_ >= kInterval; }
  // True when a drain is due, and the interval then starts again: the caller drains.
  bool take() {
    const Clock::time_point now = Clock::now();
    if (now - last_ < kInterval) return false;
    last_ = now;
    return true;
  }
  // Notes a drain made now, due or not.
  void restart() { last_ = Clock::now(); }
  // Makes the next drain due at once (something happened that is worth a repaint).
  void expire() { last_ = {}; }

private:
  using Clock = std::chrono::steady_clock;
  Clock::time_point last_{};
};

}  // namespace velmor
