#pragma once
// Parameters and plug-ins for the plug-in tests: a parameter whose value is a
// plain double, a plug-in base that records the registry's callbacks, and the
// fixture of the signalling tests.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "TestText.h"
#include "params/parameters/NParameter.h"
#include "params/ParameterTestSupport.h"
#include "plugin/object/NAudioPluginBase.h"

class TestParameter : public NParameter {
public:
  TestParameter(NParameterOwner* owner, const char* name, bool isPublic = true) {
    Setup(owner, NString::FromAnsi(name), NString::FromAnsi(name), NString());
    SetFlag(0, kPublic, isPublic);
  }
  double GetNormalized() const override { return value; }
  void ApplyStoredValue() override { ++applied; }

  double value = 0.25;
  int applied = 0;
};

class TestPluginBase : public NAudioPluginBase {
public:
  explicit TestPluginBase(const char* name = "Test") : NAudioPluginBase(NString::FromAnsi(name)) {}

  NSwitchableCaption GetCaption() const override { return {GetPluginName(), false}; }
  bool TranslateParameterName(NString& name) override {
    const auto found = renames.find(Printable(name));
    if (found == renames.end()) return false;
    name = NString::FromAnsi(found->second.c_str());
    return true;
  }
  void OnParameterChanged(int32_t index, double value) override {
    changes.push_back({index, value});
  }
  void OnProgramChange(int32_t program, int32_t channel) override {
    programs.push_back({program, channel});
  }
  void RebuildRegistry() override {
    ++rebuilds;
    NAudioPluginBase::RebuildRegistry();
  }

  std::map<std::string, std::string> renames;
  std::vector<std::pair<int32_t, double>> changes;
  std::vector<std::pair<int32_t, int32_t>> programs;
  int rebuilds = 0;
};

// Runs with the global lock active and drains the GUI queue.
using PluginTest = parametertest::SignalTest;
