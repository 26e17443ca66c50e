#pragma once
// A plug-in with N real MIDI and note controllers (and, when asked, the
// arpeggiator) and two parameters to bind them to, fed raw MIDI through its
// decoder as the block driver feeds it.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "midi/control/NArp.h"
#include "midi/control/NMIDIController.h"
#include "midi/control/NNoteController.h"
#include "params/kinds/NParameterDouble.h"
#include "plugin/object/NAudioPlugin.h"
#include "plugin/children/NPluginChildCreators.h"

namespace bindingtest {

class BindingPlugin : public NAudioPlugin {
public:
  explicit BindingPlugin(int32_t count, bool arpeggiator = false)
      : NAudioPlugin(NString("Bindings")) {
    Config().controllerCount = count;
    if (arpeggiator) Config().optionM |= 0x20;
  }
  void CreateParameters() override {
    NAudioPlugin::CreateParameters();
    cutoff.Declare(this, NString("Cutoff"), NString("Cutoff"), NString());
    drive.Declare(this, NString("Drive"), NString("Drive"), NString());
  }
  void SendMIDIEvent(int32_t, const uint8_t bytes[4]) override {
    sent.push_back({bytes[0], bytes[1], bytes[2], bytes[3]});
  }

  NMIDIController& Controller(size_t i) {
    return static_cast<NMIDIController&>(*GetMIDIControllers()[i]);
  }
  NNoteController& NoteController(size_t i) {
    return static_cast<NNoteController&>(*GetNoteControllers()[i]);
  }
  NArp& Arp() { return *static_cast<NArp*>(GetArpeggiator()); }
  // A raw message through the decoder, at the start of a sub-block.
  void Send(std::initializer_list<int> bytes) {
    uint8_t raw[4] = {0, 0, 0, 1};
    int i = 0;
    for (int b : bytes)
      raw[i++] = static_cast<uint8_t>(b);
    GetMIDIProcessor().ProcessMIDIEvent(0, raw);
  }

  NPercentParameter cutoff{0.0, 1.0};
  NPercentParameter drive{0.0, 1.0};
  std::vector<std::vector<uint8_t>> sent;
};

// Installs the real creators for the fixture's lifetime.
class BindingTest : public ::testing::Test {
protected:
  void SetUp() override { InstallMIDIControlCreators(); }
  void TearDown() override { PluginChildCreators() = NPluginChildCreators(); }

  // A set-up plug-in at 48 kHz.
  static std::unique_ptr<BindingPlugin> MakePlugin(int32_t count, bool arpeggiator = false) {
    auto plugin = std::make_unique<BindingPlugin>(count, arpeggiator);
    plugin->InitializePlugin();
    plugin->SetSampleRate(48000);
    plugin->Setup();
    return plugin;
  }
  // Binds the MIDI controller to the parameter by its registry name, on.
  static NMIDIController& Bind(BindingPlugin& plugin, size_t i, const char* target, int32_t item) {
    NMIDIController& controller = plugin.Controller(i);
    NXmlElement element;
    element.SetAttribute("ParameterName", NVariant(NString::FromAnsi(target)));
    controller.Store(NStoreContext{0, &element});
    controller.Enabled().SetState(true);
    controller.Controller().GetValue().SetIndex(item);
    return controller;
  }
  static NNoteController& BindNote(BindingPlugin& plugin, size_t i, const char* target,
                                   int32_t mode) {
    NNoteController& controller = plugin.NoteController(i);
    NXmlElement element;
    element.SetAttribute("ParameterName", NVariant(NString::FromAnsi(target)));
    controller.Store(NStoreContext{0, &element});
    controller.Enabled().SetState(true);
    controller.SetMode(mode);
    return controller;
  }
};

} // namespace bindingtest
