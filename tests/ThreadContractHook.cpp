/*
 * Connects the thread contract to GoogleTest: the environment installs the allocation counter and
 * the observer before the tests run and removes them afterwards. The observer fails the running
 * test unless gCapture points to a live ReportCapture, which then collects the text.
 */
#include "ThreadContractHook.h"

#include <gtest/gtest.h>

#include <atomic>

#include "AllocationCounter.h"
#include "TestText.h"
#include "core/threads/NThreadContract.h"

namespace threadcontracttest {

// Declared outside the unnamed namespace so that FailOrKeep calls the function ReportCapture
// befriends.
void Keep(const std::string& report);

namespace {

std::atomic<ReportCapture*> gCapture{nullptr};

void FailOrKeep(const NString& report) {
  const std::string text = Printable(report);
  if (gCapture.load())
    Keep(text);
  else
    ADD_FAILURE() << text;
}

class ThreadContractEnvironment : public testing::Environment {
public:
  void SetUp() override {
    SetThreadAllocationCounter(&allocationtest::ThreadAllocationCount);
    SetThreadContractObserver(&FailOrKeep);
  }
  void TearDown() override {
    SetThreadContractObserver(nullptr);
    SetThreadAllocationCounter(nullptr);
  }
};

// GoogleTest takes ownership of the environment and deletes it.
[[maybe_unused]] testing::Environment* const gEnvironment =
    testing::AddGlobalTestEnvironment(new ThreadContractEnvironment);

} // namespace

void Keep(const std::string& report) {
  ReportCapture* capture = gCapture.load();
  std::lock_guard<std::mutex> hold(capture->mMutex);
  capture->mReports.push_back(report);
}

ReportCapture::ReportCapture() {
  gCapture.store(this);
}

ReportCapture::~ReportCapture() {
  gCapture.store(nullptr);
}

std::vector<std::string> ReportCapture::Reports() const {
  std::lock_guard<std::mutex> hold(mMutex);
  return mReports;
}

} // namespace threadcontracttest
