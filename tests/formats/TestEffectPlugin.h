#pragma once
// The plug-in the format adapters are tested with, in process and as a
// loaded library: a gain with a five-item mode switch, an optional
// side-chain input mixed in at half level, settable latency and tail, and
// MIDI both ways. What reaches it as MIDI is recorded in storage made up
// front, so recording on the audio thread allocates nothing.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "modules/frame/NModulePlugin.h"
#include "params/kinds/NParameterDouble.h"
#include "params/parameters/NParameterList.h"

class TestEffectPlugin : public NModulePlugin {
public:
  struct Options {
    bool sideChain = false;
    bool noInputs = false; // an instrument: no audio input bus
    bool takesMIDI = false;
    bool sendsMIDI = false;
    // Two more host parameters for the editor's tests: "Width", and
    // "Depth" with a help text.
    bool editorParameters = false;
  };
  // One MIDI message as the plug-in's MIDI part decoded it.
  struct Received {
    enum class Kind { NoteOn, NoteOff, Aftertouch, Controller, PitchBend, Program };
    Kind kind;
    int32_t position;
    int32_t channel;
    int32_t number; // note, controller or program
    double value;
  };

  // The options the next creation takes (the loaded library makes its
  // plug-ins through the format creator).
  static Options& NextOptions();
  static std::unique_ptr<NAudioPlugin> Create(const NPluginDescription& description);

  TestEffectPlugin(const NPluginDescription& description, const Options& options);
  ~TestEffectPlugin() override { Destroyed().fetch_add(1); }
  // How many were destroyed.
  static std::atomic<int32_t>& Destroyed() {
    static std::atomic<int32_t> count{0};
    return count;
  }

  void CreateParameters() override;
  // out = in x gain (+ side chain x 0.5); then the queued outgoing MIDI.
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t samples) noexcept override;
  int32_t GetInternalLatency() override { return latency.load(); }
  int32_t GetTailSamples() override { return tail.load(); }
  bool CanSleep() override { return false; }
  void Setup_Locked() override {
    setups.fetch_add(1);
    NModulePlugin::Setup_Locked();
  }
  bool GetProgramPitchName(int32_t program, int32_t pitch, NString& name) override;
  // Fails while failStore is set.
  void Store(const NStoreContext& context) override;

  void ProcessNote(NMIDINoteEvent& event) override;
  void ProcessAftertouch(NMIDINoteEvent& event) override;
  bool ProcessMIDIController(int32_t position, double time, int32_t channel, uint8_t controller,
                             double value) override;
  void ProcessPitchBend(int32_t position, double time, int32_t channel, double value) override;
  void ProcessProgramChange(int32_t position, double time, int32_t channel,
                            uint8_t program) override;
  void OnChannelInfoChanged() override { channelInfoChanges.fetch_add(1); }

  // Sent to the host from the next processed block.
  void QueueOutgoing(int32_t position, uint8_t status, uint8_t data1, uint8_t data2);

  NDecibelGainParameter gain{-24.0, 24.0};
  NParameterList mode;
  NDecibelGainParameter width{-24.0, 24.0};
  NDecibelGainParameter depth{-24.0, 24.0};
  std::atomic<int32_t> latency{0};
  std::atomic<int32_t> tail{0};
  bool pitchNames = false;
  bool failStore = false;
  std::vector<Received> received;
  std::atomic<int32_t> channelInfoChanges{0};
  std::atomic<int32_t> setups{0};

private:
  void Record(const Received& message) noexcept;

  bool mEditorParameters;

  struct Outgoing {
    int32_t position;
    uint8_t bytes[4];
  };
  Outgoing mOutgoing[16] = {};
  std::atomic<int32_t> mOutgoingCount{0};
};
