#pragma once
// The tempo-sync parameter group of an LFO or a tempo-synchronised module:
// a note length, a note type and optionally a count, a time modification and
// a phase offset make one factor, in cycles per whole note (4 beats), which
// turns the host's tempo and position into a rate in cycles per sample and an
// absolute phase in cycles. The group's panel switch turns it on; while it is
// off the owner keeps its own rate and phase.

#include <cstdint>

#include "params/kinds/NParameterDouble.h"
#include "params/kinds/NParameterInt.h"
#include "params/parameters/NParameterList.h"
#include "plugin/registry/NTempoSyncBase.h"
#include "plugin/midi/NTransportInfo.h"

struct NStoreContext;

class NTempoSync : public NTempoSyncBase {
public:
  // Option bits, set by the owner before Setup.
  static constexpr uint8_t kPhase = 0x01;
  static constexpr uint8_t kCount = 0x02;      // Count as of version 110300
  static constexpr uint8_t kLaterCount = 0x04; // Count as of version 160900
  static constexpr uint8_t kModify = 0x08;
  // The Length items are named one step shorter ("64" .. "1 / 256").
  static constexpr uint8_t kShorterLengthNames = 0x10;

  static constexpr int32_t kLengthCount = 15;
  static constexpr int32_t kTypeCount = 4;

  NTempoSync();
  ~NTempoSync() override = default;

  // Makes the panel switch, then Length, Type and, by the options, Phase,
  // Modify and Count; owner may be null. Runs UpdateLength.
  void Setup(NParameterOwner* owner);
  // The factor from Length, Type, Count and Modify; the sync time becomes
  // 4 / factor beats.
  void UpdateLength() override;
  // The processing value of Phase with the Phase option, else 0.
  double GetPhaseOffset() override;
  // With the switch on and a known tempo: rate = tempo * factor /
  // (sampleRate * 240) cycles per sample (0 below 1 Hz); while the host plays
  // at a known position, phase = position / 4 * factor + the phase offset.
  // What is not known is left as it is. Audio thread.
  void Apply(const NTransportInfo& transport, double& phase, double& rate,
             double sampleRate) noexcept;
  // Writes or reads the group's settings in the context's element; a load
  // ends with UpdateLength.
  void Store(const NStoreContext& context);

  uint8_t GetOptions() const { return mOptions; }
  void SetOptions(uint8_t options) { mOptions = options; }
  bool HasCount() const { return (mOptions & (kCount | kLaterCount)) != 0; }
  double GetFactor() const { return mFactor; }

  NParameterList& GetLength() { return mLength; }
  NParameterList& GetType() { return mType; }
  NPercentParameter& GetPhase() { return mPhase; }
  NParameterInt& GetCount() { return mCount; }
  NPercentParameter& GetModify() { return mModify; }

  // The rate factor of a note type; 1 for an index outside the four types.
  static double TypeFactor(int32_t type);

private:
  void DeclarePhase(NParameterOwner* owner);
  void DeclareModify(NParameterOwner* owner);
  void DeclareCount(NParameterOwner* owner);

  double mFactor = 4.0;
  NParameterList mLength;
  NParameterList mType;
  NPercentParameter mPhase{0.0, 1.0};
  // Count and Modify take their ranges when they are declared.
  NParameterInt mCount;
  NPercentParameter mModify{0.0, 1.0};
  // The item table of Length, by the naming option.
  const char* const* mLengthNames = nullptr;
  uint8_t mOptions = kPhase | kLaterCount;
};
