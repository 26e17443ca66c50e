#pragma once
// Whether another thread of this process sleeps in the kernel: tests that
// must meet a waiter blocked (in a lock, on a futex) wait for this instead of
// a fixed time.

#include <sys/types.h>
#include <unistd.h>

#include <fstream>
#include <string>

// The calling thread's system id, for IsThreadAsleep.
inline pid_t CurrentThreadSystemId() {
  return gettid();
}

// True while the thread's state in /proc is S: it waits for a wake-up, not
// merely for a processor. A thread that ended is not asleep.
inline bool IsThreadAsleep(pid_t thread) {
  std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
  std::string line;
  std::getline(stat, line);
  // The name in parentheses may hold spaces; the state follows the last ')'.
  const size_t name = line.rfind(')');
  return name != std::string::npos && name + 2 < line.size() && line[name + 2] == 'S';
}
