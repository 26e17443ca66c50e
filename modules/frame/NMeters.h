#pragma once
// The meter set a module keeps for its gain-reduction display: a time graph
// fed from a gain source. The analyzer subsystem makes it through the
// creator installed here; with none installed a module has no meter set,
// feeds nothing and stores no meter settings. Tests install a recording
// creator.
//
// Threads: made, set up, stored and reset on the control thread or under
// the processing lock held exclusively; FeedGain on the audio thread (with
// the lock below taken by trying); Process and SetupGUI on the editor timer.

#include <cstdint>
#include <memory>

#include "analysis/NMeterBarLayers.h"

class NLockable;
struct NStoreContext;

class NMeters {
public:
  virtual ~NMeters() = default;

  // The time graph: channels and rate, cleared history, the periodic
  // display step, and whether its source or its graph is in use.
  virtual void Setup(int32_t channels, double sampleRate) = 0;
  virtual void Reset() = 0;
  virtual void Process() = 0;
  virtual bool IsSourceActive() const = 0;
  virtual bool IsGraphActive() const = 0;
  // The channels the graph shows: a feed passes at most these.
  virtual int32_t GetGraphChannelCount() const = 0;
  // The time graph's settings, in the direction of context.
  virtual void ReadSettings(const NStoreContext& context) = 0;
  virtual void SetupGUI() = 0;

  // The gain source, and one block of gains for it: count samples of
  // channels buffers. Audio thread; allocates nothing.
  virtual bool HasGainSource() const = 0;
  virtual void FeedGain(const float* const* gains, int32_t count, int32_t channels) noexcept = 0;

  NLockable* lock = nullptr; // the plug-in's lock that guards the feed
  // The four bars the meter layer draws over the time graph. GUI thread.
  NMeterBarLayers barLayers;
};

using NMetersCreator = std::unique_ptr<NMeters> (*)();

// Installs the creator (null removes it). Set at start-up; any thread.
void SetMetersCreator(NMetersCreator creator);
// A new meter set, or null when no creator is installed.
std::unique_ptr<NMeters> CreateMeters();
