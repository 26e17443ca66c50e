#pragma once
// Band plug-ins for the multiband tests: one parameter "P" (a percent) each;
// transparent passes the signal, doubling doubles it, latent delays it by a
// fixed latency. A multiband plug-in over six of them, and a fake editor
// window whose modifier state the test sets.

#include <cstring>
#include <memory>

#include "multiband/plugin/NAudioPluginMB.h"
#include "params/kinds/NParameterDouble.h"
#include "plugin/children/NPluginEditorWindow.h"

namespace mbtest {

enum class BandKind { kTransparent, kDoubling, kLatent };

class TestBand : public NAudioPlugin {
public:
  static constexpr int32_t kLatency = 64;

  explicit TestBand(BandKind bandKind) : NAudioPlugin("TestBand"), kind(bandKind) {}

  void CreateParameters() override {
    NAudioPlugin::CreateParameters();
    p.Value().SetRange(0, 1);
    p.Value().SetDefault(0.5);
    p.Value().SetValue(0.5);
    p.Declare(this, "P", "P", NString());
    p.ApplyStoredValue();
  }
  int32_t GetInternalLatency() override {
    if (latency >= 0) return latency;
    return kind == BandKind::kLatent ? kLatency : 0;
  }
  int32_t GetTailSamples() override { return hostTail; }
  int32_t GetTailLength() override { return tail; }
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t samples) noexcept override {
    const float gain = kind == BandKind::kDoubling ? 2.0f : 1.0f;
    for (int32_t c = 0; c < 2; ++c)
      for (int32_t i = 0; i < samples; ++i)
        outputs[c][i] = gain * inputs[c][i];
  }

  BandKind kind;
  int32_t latency = -1; // samples; -1: the kind's
  int32_t hostTail = 0;
  int32_t tail = 0;
  NPercentParameter p{0.0, 1.0};
};

class FakeEditorWindow : public NPluginEditorWindow {
public:
  bool IsShown() const override { return true; }
  uint8_t GetModifierKeys() const override { return modifiers; }
  uint8_t modifiers = 0;
};

class TestMultiband : public NAudioPluginMB {
public:
  explicit TestMultiband(BandKind kind = BandKind::kTransparent, uint8_t features = 0x68,
                         uint8_t features2 = 0x40)
      : NAudioPluginMB("TestMultiband") {
    SetFeatures(features);
    SetFeatures2(features2);
    for (int i = 0; i < kMaxBands; ++i)
      AddBand(std::make_unique<TestBand>(kind));
  }
  TestBand& Band(int32_t i) { return static_cast<TestBand&>(GetBand(i)); }
  // A full-band extra plug-in after the sum; before InitializePlugin.
  void UseExtra(BandKind extraKind) { SetExtraPlugin(std::make_unique<TestBand>(extraKind)); }
  TestBand* Extra() { return static_cast<TestBand*>(GetExtraPlugin()); }
  int32_t Index(const char* name) { return FindParameter(NString::FromAnsi(name)); }
  // The editor open with the fake window.
  FakeEditorWindow& OpenEditor() {
    auto window = std::make_unique<FakeEditorWindow>();
    FakeEditorWindow& shown = *window;
    SetEditorWindow(std::move(window));
    SetEditorShown(true);
    return shown;
  }
};

} // namespace mbtest
