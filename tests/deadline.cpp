/*
 * Limits a wait to thirty seconds on the steady clock, which changes to the system time do not
 * move.
 */
#include "tests/deadline.h"

#include <thread>

deadline::deadline()
    : end_(std::chrono::steady_clock::now() + std::chrono::seconds(30)) {}

int deadline::remaining_ms() const {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      end_ - std::chrono::steady_clock::now());
  // passed() compares with 0, so a time already over must not come out negative.
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

bool wait_until(const std::function<bool()>& done,
                std::chrono::milliseconds interval) {
  deadline end;
  // done() is tried before the deadline is checked, so a condition that already holds succeeds
  // without a sleep.
  while (!done()) {
    if (end.passed())
      return false;
    std::this_thread::sleep_for(interval);
  }
  return true;
}
