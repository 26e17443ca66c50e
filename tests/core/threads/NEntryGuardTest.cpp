/*
 * Checks how NGuardedCall turns exceptions into results: an NException goes to the entry's
 * handler, while any other exception, or one thrown by the handler itself, is logged under the
 * entry's name and answered with the fallback value. The fixture installs an observer that
 * collects the logged texts, so a test can tell a handled exception from a logged one.
 */
#include "core/threads/NEntryGuard.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "TestText.h"
#include "text/format/NFormat.h"

namespace {

// Filled by a free function that has no access to the fixture, hence global; SetUp empties it so
// that no test sees the texts of the one before.
std::vector<NString> gLogged;

void RecordLogged(const NString& text) {
  gLogged.push_back(text);
}

class NEntryGuard : public testing::Test {
protected:
  void SetUp() override {
    gLogged.clear();
    // The former observer is kept and put back in TearDown, so RecordLogged does not stay
    // installed after the test.
    mPrevious = SetSystemExceptionObserver(RecordLogged);
  }
  void TearDown() override { SetSystemExceptionObserver(mPrevious); }

  NSystemExceptionObserver mPrevious = nullptr;
};

TEST_F(NEntryGuard, ResultOfTheBodyWhenNothingIsThrown) {
  bool handled = false;
  // The three possible sources give different values, 7 from the body, -1 from the handler and 0
  // as fallback, so the result shows which path ran.
  const int result = NGuardedCall(
      "NModuleDecRef", [] { return 7; }, [&](NException&) { return handled = true, -1; }, 0);
  EXPECT_EQ(result, 7);
  EXPECT_FALSE(handled);
  EXPECT_TRUE(gLogged.empty());
}

TEST_F(NEntryGuard, NExceptionGoesToTheEntrysHandler) {
  NString seen;
  const int result = NGuardedCall(
      "NModuleDecRef", []() -> int { NException::Raise("Could not acquire lock."); },
      [&](NException& e) {
        seen = e.GetMessage();
        return -1;
      },
      0);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(seen, NString("Could not acquire lock."));
  EXPECT_TRUE(gLogged.empty());
}

TEST_F(NEntryGuard, ForeignExceptionsAreLoggedOnceAndGoNoFurther) {
  // The body would return "done" and the handler "handled", so a null result can only be the
  // fallback.
  auto runner = [](auto thrower) {
    return NGuardedCall(
        "NEvent::ExecuteImmediately",
        [&]() -> const char* {
          thrower();
          return "done";
        },
        [](NException&) -> const char* { return "handled"; }, nullptr);
  };
  EXPECT_EQ(runner([] { throw std::runtime_error("x"); }), nullptr);
  EXPECT_EQ(runner([] { throw 42; }), nullptr);
  EXPECT_EQ(runner([]() -> void { throw std::bad_alloc(); }), nullptr);
  ASSERT_EQ(gLogged.size(), 3u);
  for (const NString& text : gLogged)
    EXPECT_EQ(text, NString("SYSTEM EXCEPTION! NEvent::ExecuteImmediately"));
}

TEST_F(NEntryGuard, AnExceptionFromTheHandlerIsCaughtToo) {
  // The first exception reaches the handler, whose rethrow is then treated like a foreign one:
  // logged once, with false as the result.
  const bool result = NGuardedCall(
      "NThreadProc", []() -> bool { NException::Raise("Data range not available."); },
      [](NException& e) -> bool { throw e; }, false);
  EXPECT_FALSE(result);
  ASSERT_EQ(gLogged.size(), 1u);
  EXPECT_EQ(gLogged[0], NString("SYSTEM EXCEPTION! NThreadProc"));
}

TEST_F(NEntryGuard, EntriesWithoutAResult) {
  int handled = 0;
  auto swallow = [&](NException&) { ++handled; };
  NGuardedCall(
      "NThreadProc", [] { NException::Raise("Index out of range."); }, swallow);
  NGuardedCall(
      "NThreadProc", [] { throw std::logic_error("x"); }, swallow);
  // The NException of the first call reached swallow and the logic_error of the second only the
  // log, so each count is 1.
  EXPECT_EQ(handled, 1);
  ASSERT_EQ(gLogged.size(), 1u);
  EXPECT_EQ(gLogged[0], NString("SYSTEM EXCEPTION! NThreadProc"));
  auto nothing = [] {};
  auto one = [] { return 1; };
  auto zero = [](NException&) { return 0; };
  // Checked at compile time without running the calls: both forms, with and without a result, must
  // be noexcept although the lambdas passed in are not.
  static_assert(noexcept(NGuardedCall("e", nothing, swallow)));
  static_assert(noexcept(NGuardedCall("e", one, zero, 0)));
}

TEST_F(NEntryGuard, FormattedExceptionArrivesFullyFormatted) {
  NString message;
  NGuardedCall(
      "NModuleDecRef",
      [] {
        // The empty first argument comes back as the context and kNExceptionData as code 256; {0}
        // is filled with the file name and {1} with 5.
        throw NException::NExceptionFormatted(
            NString(),
            NFormat("Error reading from file \"{0}\", error \"{1}\".").Arg("a.nrf").ArgInt(5),
            kNExceptionData);
      },
      [&](NException& e) {
        message = e.GetMessage();
        EXPECT_TRUE(e.GetContext().IsEmpty());
        EXPECT_EQ(e.GetCode(), 256);
      });
  EXPECT_EQ(message, NString("Error reading from file \"a.nrf\", error \"5\"."));
}

} // namespace
