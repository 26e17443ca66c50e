#pragma once
// The target of a MIDI or note controller: a parameter of the owner's
// registry, named by text and found by index, and the two ways a binding
// moves it: directly, or along the plug-in's controller glide.
//
// Threads: the name and index change on the state threads under the
// plug-in's locks; the set operations run on the audio thread under the
// processor lock, where the registry cannot change (only a build, a set-up
// or a load replaces it, and they shut the blocks out). They allocate
// nothing and let no exception out.

#include <cstdint>

#include "text/strings/NString.h"

class NAudioPluginBase;
class NParameterBase;
struct NStoreContext;

class NControllerTarget {
public:
  explicit NControllerTarget(NAudioPluginBase& owner) : mOwner(owner) {}

  // No target: the index -1 and no name.
  void Clear();
  // "ParameterName": written when there is a name; read with the index
  // looked up through the owner's name translation (-1 when nothing
  // matches). False when there is no name, so the rest of the settings are
  // neither written nor read.
  bool StoreName(const NStoreContext& context);

  // The registry's parameter, or null for an index outside the registry.
  NParameterBase* Get() const;
  // The target's normalised value; 0 without a target.
  double GetNormalized() const;
  // The normalised value v (clamped to 0..1, NaN giving 0) with the change
  // notification when it changed, then the report to the host and the undo
  // history. Nothing without a target.
  void SetDirect(double v) noexcept;
  // The controller glide towards v (clamped the same way; at once while no
  // blocks arrive), the value itself, then the report. Nothing without a
  // target.
  void SetRamped(double v) noexcept;

  const NString& GetName() const { return mName; }
  int32_t GetIndex() const { return mIndex; }
  void SetIndex(int32_t index) { mIndex = index; }
  // What the target-displayed parameters follow.
  const int32_t* IndexAddress() const { return &mIndex; }
  NAudioPluginBase& Owner() const { return mOwner; }

private:
  NAudioPluginBase& mOwner;
  int32_t mIndex = -1;
  NString mName;
};
