// How long the tests wait for anything. A deadline only stops a broken test
// from hanging; no assertion depends on how fast anything runs.
#pragma once

#include <chrono>
#include <functional>

class deadline {
 public:
  // A generous time from now.
  deadline();

  bool passed() const {
    return remaining_ms() == 0;
  }
  int remaining_ms() const;

 private:
  std::chrono::steady_clock::time_point end_;
};

// Polls until done() holds, every interval; false when it never does
// before a deadline.
bool wait_until(
    const std::function<bool()>& done,
    std::chrono::milliseconds interval = std::chrono::milliseconds(20));
