#pragma once
// Helpers for the thread and pool tests: recording what the entry guards log,
// and waiting on a condition (with a deadline).

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

#include "WaitUntil.h"
#include "core/threads/NEntryGuard.h"
#include "text/strings/NString.h"

namespace threadtest {

// Records every LogSystemException call, from any thread, while alive.
class LogRecorder {
public:
  LogRecorder() : mPrevious(SetSystemExceptionObserver(&Record)) {
    std::lock_guard<std::mutex> hold(Mutex());
    Logged().clear();
  }
  ~LogRecorder() { SetSystemExceptionObserver(mPrevious); }
  LogRecorder(const LogRecorder&) = delete;
  LogRecorder& operator=(const LogRecorder&) = delete;

  std::vector<NString> Texts() const {
    std::lock_guard<std::mutex> hold(Mutex());
    return Logged();
  }

private:
  static std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
  }
  static std::vector<NString>& Logged() {
    static std::vector<NString> logged;
    return logged;
  }
  static void Record(const NString& text) {
    std::lock_guard<std::mutex> hold(Mutex());
    Logged().push_back(text);
  }

  NSystemExceptionObserver mPrevious;
};

using ::WaitUntil;

// Far beyond any wait of a passing test; only a fault reaches it.
constexpr std::chrono::seconds kWaitDeadline{30};

} // namespace threadtest
