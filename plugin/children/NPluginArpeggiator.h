#pragma once
// The arpeggiator as the plug-in core sees it.

#include <cstdint>

class NAudioPluginBase;
class NMIDIProcessorBase;
struct NStoreContext;

class NPluginArpeggiator {
public:
  virtual ~NPluginArpeggiator() = default;
  // Forgets the held and playing notes.
  virtual void ResetNotes() = 0;
  // Its parameters' ids start at idBase.
  virtual void RegisterParameters(NAudioPluginBase& plugin, int32_t idBase) = 0;
  // Runs one sub-block, emitting its notes to the plug-in. Audio thread.
  virtual void Process(int32_t samples) { (void)samples; }
  virtual void Store(const NStoreContext& context, bool withParameters) = 0;
  // "Enabled": the plug-in's notes go to the arpeggiator.
  virtual bool IsEnabled() const = 0;
  // "Channel": 0 off (the played notes reach only the arpeggiator), else
  // 1..16, the channel it plays on while the played notes pass through.
  virtual int32_t GetOutputChannel() const = 0;
  // The MIDI part whose perform and sustain cores take the played notes.
  virtual NMIDIProcessorBase& GetMIDIPart() = 0;
};
