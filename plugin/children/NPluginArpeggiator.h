#pragma once
// The arpeggiator as the plug-in core sees it.

#include <cstdint>

class NAudioPluginBase;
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
};
