#pragma once
// The plug-in the format tests drive: a gain effect with one to three input
// buses, optional MIDI in and out, three host parameters (one with long
// texts), a settable latency and program name, and switches that make its
// initialisation or its state fail. It records the notes it receives and
// the first sample of its side-chain, without allocating on the audio
// thread.

#include <atomic>
#include <cstdint>

#include "params/parameters/NParameter.h"
#include "plugin/object/NAudioPlugin.h"

struct Vst2TestEffectOptions {
  int32_t inputBuses = 1;
  bool takesMIDI = false;
  bool sendsMIDI = false;
  int32_t latency = 0;
  int32_t tail = 0;
  const char* programName = "";
  const char* keyName = nullptr; // a name for every key, or none
  bool failInitialize = false;
  bool failStore = false;
};

// A parameter whose value a host thread sets while blocks read it.
class Vst2TestEffectParameter : public NParameter {
public:
  Vst2TestEffectParameter(NParameterOwner* owner, const char* name, const char* label,
                          const char* text, double value);
  double GetNormalized() const override { return mValue.load(); }
  bool SetNormalized(double position) noexcept override;
  void ApplyNormalized(double position) noexcept override { mApplied.store(position); }
  double GetAppliedNormalized() const override { return mApplied.load(); }
  NString GetValueText() const override;
  NString GetLabel() const override { return mLabel; }

private:
  NString mLabel;
  NString mText; // empty: the value in hundredths
  std::atomic<double> mValue;
  std::atomic<double> mApplied;
};

class Vst2TestEffect : public NAudioPlugin {
public:
  static constexpr int32_t kNoteRoom = 64;
  struct Note {
    int32_t position = 0;
    int32_t note = 0;
  };

  explicit Vst2TestEffect(const Vst2TestEffectOptions& options);
  ~Vst2TestEffect() override { Destroyed().fetch_add(1); }
  // How many were destroyed.
  static std::atomic<int32_t>& Destroyed() {
    static std::atomic<int32_t> count{0};
    return count;
  }

  void Initialize() override;
  void Store(const NStoreContext& context) override;
  // outputs = inputs x 2 x "Gain"; with MIDI out one controller event at
  // the block's start and one at its last sample.
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t samples) noexcept override;
  void PreProcessBlock(float** inputs, float** outputs, int32_t samples) noexcept override {
    (void)inputs, (void)outputs, (void)samples;
    mBlockOffset = 0;
  }
  // Records the note at its position in the host's block.
  void ProcessNote(NMIDINoteEvent& event) override;
  int32_t GetInternalLatency() override { return mOptions.latency; }
  int32_t GetTailLength() override { return mOptions.tail; }
  NString GetProgramName() const override;
  void ProcessUpdate() override {
    mUpdates.fetch_add(1);
    NAudioPlugin::ProcessUpdate();
  }
  int32_t Updates() const { return mUpdates.load(); }
  bool GetProgramPitchName(int32_t channel, int32_t key, NString& name) override;

  int32_t NoteCount() const { return mNoteCount.load(); }
  Note NoteAt(int32_t i) const { return mNotes[i]; }
  // The side-chain's first sample in the last block; 0 without one.
  float LastSideChainSample() const { return mSideChain.load(); }
  float LastMainSample() const { return mMain.load(); }
  int64_t Blocks() const { return mBlocks.load(); }
  const NTransportInfo& LastTransport() const { return mTransport; }

  Vst2TestEffectParameter gain;
  Vst2TestEffectParameter mix;
  Vst2TestEffectParameter wide;

private:
  Vst2TestEffectOptions mOptions;
  Note mNotes[kNoteRoom];
  std::atomic<int32_t> mNoteCount{0};
  std::atomic<float> mSideChain{0};
  std::atomic<float> mMain{0};
  std::atomic<int64_t> mBlocks{0};
  std::atomic<int32_t> mUpdates{0};
  int32_t mBlockOffset = 0; // the samples of the host block's earlier sub-blocks
  NTransportInfo mTransport;
};
