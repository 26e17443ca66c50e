#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "TestText.h"
#include "params/kinds/NParameterDouble.h"
#include "plugin/object/NAudioPlugin.h"
#include "plugin/registry/NAudioPluginInterface.h"
#include "tests/LockHolder.h"
#include "tests/plugin/FakeHostInterface.h"
#include "tests/plugin/PluginTestSupport.h"

namespace {

using HostText = NAudioPluginInterface::HostText;

// One host parameter: a gain of -24..+24 dB.
class GainPlugin : public NAudioPlugin {
public:
  GainPlugin() : NAudioPlugin(NString("Orvela")) {}
  void CreateParameters() override {
    NAudioPlugin::CreateParameters();
    gain.Declare(this, NString("Gain"), NString("Gain"), NString());
  }
  NDecibelGainParameter gain{-24, 24};
};

class HostTextsTest : public PluginTest {
protected:
  void SetUp() override {
    PluginTest::SetUp();
    auto owned = std::make_unique<GainPlugin>();
    plugin = owned.get();
    host->AttachPlugin(std::move(owned), NString("VST3"));
    plugin->SetSampleRate(48000);
  }
  void TearDown() override {
    host.reset();
    PluginTest::TearDown();
  }
  std::string TextAt(double position) {
    return Printable(host->ReadHostText(0, HostText::kTextAt, position));
  }
  std::string ValueText() { return Printable(host->ReadHostText(0, HostText::kValueText)); }

  std::unique_ptr<FakeHostInterface> host = std::make_unique<FakeHostInterface>();
  GainPlugin* plugin = nullptr;
};

// While another thread holds the parameter lock, the text of a value the
// host names is the text last read only when it was read for that value
// (out of range and NaN ask for the value they stand for); any other value
// answers the empty text. Names and labels still answer the last read.
TEST_F(HostTextsTest, ABusyReadAnswersAValuesTextOnlyForThatValue) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double read, asked;
    bool same; // the same value: its text, not the empty one
  };
  const Case cases[] = {{1.0, 0.0, false}, {0.0, 1.0, false}, {0.25, 0.75, false}, {0.5, 0.5, true},
                        {0.0, kNaN, true}, {1.0, 2.0, true},  {0.75, -1.0, false}};
  const std::string name = Printable(host->ReadHostText(0, HostText::kFullName));
  ASSERT_EQ(name, "Gain");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.read << " then " << c.asked);
    const std::string right = TextAt(c.asked);
    const std::string read = TextAt(c.read);
    ASSERT_FALSE(right.empty());
    ASSERT_EQ(read == right, c.same);
    const LockHolder busy(plugin->GetParameterLock(), true);
    EXPECT_EQ(TextAt(c.asked), c.same ? right : "");
    EXPECT_EQ(Printable(host->ReadHostText(0, HostText::kFullName)), name);
  }
}

// While another thread holds the parameter lock, the present value's text is
// the text last read only while the value the host reads back is the one it
// was read at: once the host moved the value, the empty text, never the text
// of the value before.
TEST_F(HostTextsTest, ABusyReadAnswersThePresentValuesTextOnlyWhileTheValueStays) {
  struct Case {
    double read, moved;
    const char* busy; // the busy read's text
  };
  const Case cases[] = {
      {0.0, 1.0, ""}, {1.0, 0.0, ""}, {0.5, 0.5, "0.00 dB"}, {1.0, 1.0, "+24.00 dB"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.read << " then " << c.moved);
    host->SetHostParameter(0, c.read);
    ASSERT_EQ(ValueText(), TextAt(c.read));
    host->SetHostParameter(0, c.moved);
    const LockHolder busy(plugin->GetParameterLock(), true);
    EXPECT_EQ(host->GetHostParameter(0), c.moved);
    EXPECT_EQ(ValueText(), c.busy);
  }
}

} // namespace
