#pragma once
// The fixture of the AAX adapter's tests: the test plug-in as the library's
// plug-in, the framework's event queue on.

#include <gtest/gtest.h>

#include "FakeAaxHost.h"
#include "params/ParameterTestSupport.h"

namespace aaxtest {

// Installs the test plug-in as the library's plug-in and runs with the
// framework's event queue on.
class AaxTest : public parametertest::SignalTest {
protected:
  void SetUp() override {
    SignalTest::SetUp();
    mPrevious = SetFormatPluginCreator(&TestEffectPlugin::Create);
  }
  void TearDown() override {
    SetFormatPluginCreator(mPrevious);
    TestEffectPlugin::NextOptions() = {};
    SignalTest::TearDown();
  }

private:
  NFormatPluginCreator mPrevious = nullptr;
};

} // namespace aaxtest
