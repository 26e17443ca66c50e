#pragma once
// Helpers for the event tests: a record, a listener that logs its calls, and
// a fixture that runs with the global lock active and watches the log sink.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/threads/NEntryGuard.h"
#include "core/events/NEvent.h"
#include "core/threads/NGlobalLock.h"

namespace eventtest {

struct Record : NEventData {
  int value = 0;
};
using RecordEvent = NEvent<Record>;

inline Record MakeRecord(int value) {
  Record record;
  record.value = value;
  return record;
}

// Logs "name:value" for every call, then runs its action, if any.
class Listener : public NEventTarget {
public:
  Listener(std::vector<std::string>& log, std::string name) : mLog(log), mName(std::move(name)) {}

  void OnEvent(Record& record) {
    mLog.push_back(mName + ":" + std::to_string(record.value));
    if (action) action(record);
  }
  void OnOther(Record& record) { mLog.push_back(mName + "/other:" + std::to_string(record.value)); }
  void OnCount(Record&) { ++calls; }

  int calls = 0;

  std::function<void(Record&)> action;

private:
  std::vector<std::string>& mLog;
  std::string mName;
};

// The texts passed to LogSystemException during a test.
inline std::vector<NString> gSystemLog;

class EventTest : public ::testing::Test {
protected:
  void SetUp() override {
    gSystemLog.clear();
    mPreviousObserver =
        SetSystemExceptionObserver([](const NString& text) { gSystemLog.push_back(text); });
    NGlobalLock::SetRunning(true);
  }
  void TearDown() override {
    NGlobalLock::SetRunning(false);
    SetSystemExceptionObserver(mPreviousObserver);
  }

  std::vector<std::string> log;

private:
  NSystemExceptionObserver mPreviousObserver = nullptr;
};

} // namespace eventtest
