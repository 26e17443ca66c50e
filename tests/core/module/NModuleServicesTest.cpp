#include "core/module/NModuleServices.h"

#include <gtest/gtest.h>

#include <string>

#include "core/containers/NException.h"

namespace {

// What the two services of this test did, in order; other subsystems'
// services linked into the program run beside them and do not write here.
std::string gLog;
bool gSecondFails = false;

void StartFirst() {
  gLog += "+1";
}
void StopFirst() {
  gLog += "-1";
}
void StartSecond() {
  if (gSecondFails) NException::Raise("No second service.");
  gLog += "+2";
}
void StopSecond() {
  gLog += "-2";
}

// Registered as a later subsystem does, from a static initialiser.
[[maybe_unused]] const bool gRegistered = NModuleServices::Register(&StartFirst, &StopFirst) &&
                                          NModuleServices::Register(&StartSecond, &StopSecond);

TEST(NModuleServices, StartInOrderAndStopInReverse) {
  ASSERT_TRUE(gRegistered);
  gLog.clear();
  const uint32_t started = NModuleServices::StartAll("test");
  EXPECT_EQ(gLog, "+1+2");
  gLog.clear();
  NModuleServices::StopAll(started, "test");
  EXPECT_EQ(gLog, "-2-1");
}

TEST(NModuleServices, AFailedStartIsNotStoppedAndDoesNotStopTheOthers) {
  gSecondFails = true;
  gLog.clear();
  const uint32_t started = NModuleServices::StartAll("test");
  gSecondFails = false;
  EXPECT_EQ(gLog, "+1");
  gLog.clear();
  NModuleServices::StopAll(started, "test");
  EXPECT_EQ(gLog, "-1");
  NModuleServices::StopAll(0, "test");
  EXPECT_EQ(gLog, "-1") << "nothing started, nothing stopped";
}

} // namespace
