#pragma once
// Turns every thread-contract report (a wrong-thread call, an allocation or a
// wait on the audio thread) into a failure of the running test, and gives the
// contract the per-thread allocation count of AllocationCounter. Linked into
// the test programs with the counting hook (tests/CMakeLists.txt); checks
// happen in debug builds only.

#include <mutex>
#include <string>
#include <vector>

namespace threadcontracttest {

// For a test that expects reports: while it lives, reports are kept here
// instead of failing the test. From any thread.
class ReportCapture {
public:
  ReportCapture();
  ~ReportCapture();
  ReportCapture(const ReportCapture&) = delete;
  ReportCapture& operator=(const ReportCapture&) = delete;

  std::vector<std::string> Reports() const;

private:
  friend void Keep(const std::string& report);
  mutable std::mutex mMutex;
  std::vector<std::string> mReports;
};

} // namespace threadcontracttest
