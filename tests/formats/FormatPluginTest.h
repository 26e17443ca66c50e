#pragma once
// The fixture of the format adapters' tests: the test plug-in as the
// library's plug-in, the framework's event queue on.

#include <gtest/gtest.h>

#include "TestEffectPlugin.h"
#include "formats/NFormatPluginCreator.h"
#include "params/ParameterTestSupport.h"

class FormatPluginTest : public parametertest::SignalTest {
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
