#pragma once
// A modulator as the plug-in core sees it.

#include <cstdint>

#include "plugin/children/NPluginLinkOwner.h"

class NAudioPluginBase;
class NMIDIProcessorBase;
class NModulatorOutput;
struct NStoreContext;

class NPluginModulator : public NPluginLinkOwner {
public:
  // The base of the ids of the modulator's parameters.
  virtual void SetParameterIdBase(int32_t base) = 0;
  // The settings a new modulator starts with.
  virtual void ApplyInitialSettings() = 0;
  virtual bool IsEnabled() const { return false; }
  // Its "Side-chain" switch: it follows the side-chain input.
  virtual bool UsesSideChain() const { return false; }
  virtual bool IsSuspended() const { return false; }
  virtual bool IsBypassed() const { return false; }
  // Computed once per modulation block rather than per sample.
  virtual bool RunsPerBlock() const { return false; }
  virtual void RegisterParameters(NAudioPluginBase& plugin) = 0;
  // Drops what referred to the old table; true when anything changed.
  virtual bool ClearLinks() = 0;
  // Hz, at the processing rate.
  virtual void SetSampleRate(double rate) = 0;
  // A per-block modulator's state for this many channels.
  virtual void SetupChannels(int32_t channels) = 0;
  // The part that joins the plug-in's MIDI child list.
  virtual NMIDIProcessorBase& GetMIDIProcessor() = 0;
  // Renders the modulation of one sub-block, reading the input where it
  // analyses audio. Audio thread.
  virtual void ProcessBlock(float** inputs, int32_t samples, int32_t channels) {
    (void)inputs, (void)samples, (void)channels;
  }
  // The arpeggiator played its first step: a modulator set to follow it
  // restarts. Audio thread.
  virtual void OnArpeggiatorRestart() {}
  // The per-block update of its display. GUI thread.
  virtual void ProcessUpdate() {}
  // The output parameter modulations read, or null for a modulator without
  // one.
  virtual NModulatorOutput* GetModulationOutput() noexcept { return nullptr; }

  // What the state document calls. A modulator without an enabled link is
  // left out of it, and one a document does not hold goes back to its
  // defaults.
  virtual bool HasEnabledLink() const = 0;
  virtual void StoreSettings(const NStoreContext& context) = 0;
  virtual void StoreParameters(const NStoreContext& context) = 0;
  virtual void ResetToDefaults() = 0;
};
