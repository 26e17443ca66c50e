// ExecuteOnChange: listeners hear the change at once, in connection order,
// and nothing they throw reaches the control that reported it.

#include <stdexcept>

#include "tests/gui/ControlFixture.h"
#include "core/threads/NEntryGuard.h"

namespace {

// Global because the observer is a plain function that receives only the text and so has no way to
// reach the fixture.
std::vector<std::string> gSystemLog;

void RecordSystemException(const NString& text) {
  gSystemLog.push_back(Utf8Of(text));
}

// Notes every call in a log shared by all listeners, which gives the order between them, and in
// lists of its own for what the event carried.
struct ChangeListener : NEventTarget {
  ChangeListener(std::vector<std::string>& log, const char* name) : log(log), name(name) {}

  void OnChange(NControlEventData& data) {
    // Recording comes before the throws, so a listener that throws still shows up as heard.
    log.push_back(name);
    sources.push_back(data.GetSource());
    controls.push_back(data.control);
    if (throws == 1) NException::Raise("Data range not available.");
    if (throws == 2) throw std::runtime_error("not the framework's");
  }

  std::vector<std::string>& log;
  const char* name;
  int throws = 0; // 1 an NException, 2 a foreign exception
  std::vector<void*> sources;
  std::vector<NControl*> controls;
};

class ControlChangeTest : public ControlTest {
protected:
  void SetUp() override {
    ControlTest::SetUp();
    gSystemLog.clear();
    // The earlier observer is kept so that TearDown can put it back; otherwise later tests would
    // go on writing to this log.
    previous = SetSystemExceptionObserver(&RecordSystemException);
  }
  void TearDown() override {
    SetSystemExceptionObserver(previous);
    ControlTest::TearDown();
  }

  NSystemExceptionObserver previous = nullptr;
  std::vector<std::string> heard;
};

TEST_F(ControlChangeTest, WithoutListenersNothingHappens) {
  NControl& control = MakeChild(MakeWindow(), "Knob");
  control.ExecuteOnChange();
  EXPECT_TRUE(gSystemLog.empty());
}

TEST_F(ControlChangeTest, ThrowingListenersNeitherStopTheOthersNorReachTheCaller) {
  NControl& control = MakeChild(MakeWindow(), "Knob");
  ChangeListener first(heard, "first"), second(heard, "second"), third(heard, "third");
  first.throws = 1;
  second.throws = 2;
  control.OnChange.Connect(first, &ChangeListener::OnChange);
  control.OnChange.Connect(second, &ChangeListener::OnChange);
  control.OnChange.Connect(third, &ChangeListener::OnChange);

  control.ExecuteOnChange();
  // The second run shows that a listener stays connected after it has thrown.
  control.ExecuteOnChange();

  // Both throwing listeners come before the third, so its entries prove that the event carried on
  // after each kind of exception.
  EXPECT_EQ(heard,
            (std::vector<std::string>{"first", "second", "third", "first", "second", "third"}));
  EXPECT_EQ(third.sources, (std::vector<void*>{&control, &control}));
  EXPECT_EQ(third.controls, (std::vector<NControl*>{&control, &control}));
  // Only the foreign exception is logged, once per run.
  EXPECT_EQ(gSystemLog, (std::vector<std::string>{"SYSTEM EXCEPTION! NEvent::ExecuteImmediately",
                                                  "SYSTEM EXCEPTION! NEvent::ExecuteImmediately"}));
}

} // namespace
