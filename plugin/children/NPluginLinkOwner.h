#pragma once
// The plug-in's view of the objects whose links name records of its registry,
// and of the multiparameters among them.

#include <cstdint>

class NAudioPluginBase;
class NParameterBase;
struct NStoreContext;

// An object whose links name records of its owner plug-in's registry.
class NPluginLinkOwner {
public:
  virtual ~NPluginLinkOwner() = default;
  // Finds every link's target again by its name, under the object's own lock.
  virtual void ResolveLinks() = 0;
  virtual int32_t GetLinkCount() const = 0;
  // The registry index link targets.
  virtual int32_t GetLinkTarget(int32_t link) const = 0;
};

class NPluginMultiParameter : public NPluginLinkOwner {
public:
  static constexpr int32_t kKindFour = 4;
  // Whether it needs per-block work (asked at set-up and by the activity
  // events).
  virtual bool HasActiveLink() const { return false; }
  // Once per block while some multiparameter is active, before the block's
  // modulation: may start a movement; true when its links move this block.
  // Audio thread.
  virtual bool PrepareBlock() { return HasActiveLink(); }
  virtual int32_t GetKind() const { return 0; }
  // The parameter through which the host and the registry see it.
  virtual NParameterBase& GetHostParameter() = 0;
  // Enters itself in the plug-in's registry.
  virtual void RegisterParameters(NAudioPluginBase& plugin) = 0;
  // Drops what referred to the old table; true when anything changed.
  virtual bool ClearLinks() = 0;
  // Hz, at the processing rate.
  virtual void SetSampleRate(double rate) = 0;
  // A meter-type multiparameter follows its meter while the plug-in sleeps.
  virtual bool IsMeterType() const { return false; }
  // Once per sub-block, when meter-type multiparameters exist. Audio thread.
  virtual void UpdateFromMeter() {}
  // The same on the GUI's timer while no blocks arrive. GUI thread.
  virtual void FollowMeterWhileIdle() {}
  // Once per sub-block, when a multiparameter is active. Audio thread.
  virtual void AdvanceBlock(int32_t samples) { (void)samples; }
  // A drive left to the next block (a change beside arriving blocks, or a
  // drive that met a busy lock) has not run yet. Any thread.
  virtual bool IsDriveWaiting() const noexcept { return false; }
  // Runs that drive on this thread, for when no block comes to run it. Not
  // the audio thread.
  virtual void CompleteWaitingDrive() {}
  // Drives the links again as an edit does: at once, or by the next block
  // while blocks arrive. Not the audio thread.
  virtual void DriveAgain() {}

  // What the state document calls. A multiparameter not in use is left out
  // of it, and one a document does not hold goes back to its defaults.
  virtual bool IsInUse() const = 0;
  virtual void StoreSettings(const NStoreContext& context) = 0;
  virtual void StoreParameters(const NStoreContext& context) = 0;
  virtual void ResetToDefaults() = 0;
  // Empties the set of multiparameters that control this one, under its lock.
  virtual void ClearControllerSet() = 0;
  // Every link of this multiparameter (number index) that targets
  // multiparameters enters index into their controller sets.
  virtual void RegisterControllers(int32_t index) = 0;
  // The compact form: the current value; whether a stored value is taken
  // (storable, in presets when presetDocument, and not a randomizer trigger);
  // whether it controls other multiparameters.
  virtual double GetValue() const = 0;
  virtual bool TakesStoredValue(bool presetDocument) const = 0;
  virtual bool ControlsMultiParameters() const = 0;
  // Takes value limited to its range and marks it changed.
  virtual void LoadValue(double value) = 0;
  virtual void RefreshStepCount() = 0;
  // Recomputes and drives the links.
  virtual void Update(bool first, bool second) = 0;
  // Drops the list of the editor's controls bound to it. GUI thread.
  virtual void DetachControls() {}
};
