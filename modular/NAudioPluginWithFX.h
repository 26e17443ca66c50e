#pragma once
// A plug-in that hosts other plug-ins: it keeps a list of hosted plug-ins
// (each wrapped in a HostedPlugin) and passes its own set-up, latency, tail,
// sleep, reset, block size, parameter registration, per-block update and
// settings notification on to every one of them; the hosted plug-ins report
// their gain-reduction and detector levels to it.
//
// Threads: the list changes only on set-up paths that hold the host's locks
// (control thread), the root's registry lock among them; the meter reports
// and the per-block update run on the audio and GUI threads and walk the list
// once without allocating, the update only with that lock tried and shared.

#include <cstdint>
#include <memory>
#include <vector>

#include "modular/NModularModuleType.h"
#include "params/kinds/NBoolParameter.h"
#include "params/kinds/NParameterDouble.h"
#include "params/parameters/NParameterOwner.h"
#include "params/values/NValueDouble.h"
#include "plugin/object/NAudioPlugin.h"

class NAudioPluginWithFX : public NAudioPlugin {
public:
  // One hosted plug-in: names, the owned plug-in, its "Enabled" byte and six
  // meters. The meters and switches it declares are its own parameters.
  class HostedPlugin : public NParameterOwner {
  public:
    enum Meter { kIn, kInDb, kOut, kOutDb, kGainReduction, kLevelDetector, kMeterCount };
    struct MeterParameter : NParameterDoubleT<NValueDouble> {
      MeterParameter() : NParameterDoubleT(0.0, 1.0) {}
    };

    HostedPlugin();
    ~HostedPlugin() override;
    HostedPlugin(const HostedPlugin&) = delete;
    HostedPlugin& operator=(const HostedPlugin&) = delete;

    // Names the entry, makes its plug-in with factory from the host's
    // description, attaches it to the host and declares the meters (unless
    // the host is inactive). Raises what the factory raises.
    void CreatePlugin(NAudioPluginWithFX& host, NString shortName, NString id, NString name,
                      ModuleFactory factory);
    // The host's SetupSubPlugin for the plug-in, its own set-up included.
    virtual void Setup();
    // The meters under group in registry (with the registry's meter option).
    virtual void RegisterParameters(NAudioPluginWithFX& registry, const NString& group);
    // False while the plug-in carries the inactive mark.
    virtual bool IsActive() const;
    // Marks the name changed and refreshes the host's editor.
    virtual void OnNameChanged();
    // The host's instance: the entry's parameters are the instance's.
    NGuiOwner GetPostOwner() noexcept override;
    // The block's peak into "Meters - In"/"- In dB" or "- Out"/"- Out dB".
    // Audio thread.
    void UpdateInputMeters(float** channels, uint32_t samples, int32_t channelCount) noexcept;
    void UpdateOutputMeters(float** channels, uint32_t samples, int32_t channelCount) noexcept;
    // The meters' fall over n samples without blocks, then the plug-in's
    // own meters'. GUI thread.
    void ReleaseMeters(int32_t n, int32_t milliseconds) noexcept;

    NAudioPluginWithFX* host = nullptr;
    std::unique_ptr<NAudioPlugin> plugin;
    NString shortName;
    NString id;
    NString name;
    bool nameChanged = false;
    bool enabledState = true;
    NBoolParameter enabled;
    MeterParameter meters[kMeterCount];

  private:
    void UpdatePeakMeters(float** channels, uint32_t samples, int32_t channelCount, Meter linear,
                          Meter decibels) noexcept;
    void OnPluginNameChanged(NEventData& data) { (void)data, OnNameChanged(); }
  };
  using HostedList = std::vector<std::shared_ptr<HostedPlugin>>;

  explicit NAudioPluginWithFX(const NPluginDescription& description);
  ~NAudioPluginWithFX() override;

  const NPluginDescription& GetDescription() const { return mDescription; }
  HostedList& GetHostedPlugins() { return mHosted; }
  const HostedList& GetHostedPlugins() const { return mHosted; }
  // "base n" with the smallest n from 1 that no hosted plug-in's id takes
  // (ignoring case); the plug-in a new one replaces does not count.
  NString MakeUniqueId(const NString& base, const HostedPlugin* replaced = nullptr) const;

  bool HidesModuleParameters() const { return mHideModuleParameters; }
  bool LinksModuleLatency() const { return mLinkModuleLatency; }
  bool HasModuleMeters() const { return mModuleMeters; }
  void SetModuleMeters(bool on) { mModuleMeters = on; }

  void Uninitialize() override;
  void OnSettingsChanged() override;
  void ProcessPendingEditorResize() override;
  void Setup_Locked() override;
  void ProcessUpdate() override;
  void ResetArpeggiator() override;
  void RegisterParameters() override;
  bool ClearAll() override;
  bool IsParameterLinked(const NParameterBase& parameter) override;
  void CollectPlugins(std::vector<NAudioPlugin*>& plugins) override;
  void InvalidateLatency() override;
  void Reset() override;
  void UpdateMaxBlockSize() override;
  int32_t GetTailLength() override;
  bool CanSleep() override;
  // The hosted plug-ins' tasks after the host's own.
  void RunMainThreadTasks() override;
  // A hosted plug-in's detector level: the largest magnitude of the block.
  // Audio thread.
  void UpdateOutputMeterFrom(NAudioPlugin& source, float** channels, int32_t count,
                             int32_t samples) noexcept override;
  // Every hosted plug-in's meters. GUI thread, under the root's registry lock.
  void ReleaseMeters(int32_t milliseconds) noexcept override;

protected:
  void SetHideModuleParameters(bool on) { mHideModuleParameters = on; }
  void SetLinkModuleLatency(bool on) { mLinkModuleLatency = on; }
  // The entry a reporting plug-in's index names; null outside the list.
  HostedPlugin* HostedAt(int32_t index) const;

private:
  // A hosted plug-in's gain-reduction curves: the smallest gain of the block.
  void CopyInputMeter(NAudioPlugin* source, float** channels, int32_t count,
                      int32_t samples) noexcept override;

  NPluginDescription mDescription;
  HostedList mHosted;
  bool mHideModuleParameters = false;
  bool mLinkModuleLatency = true;
  bool mModuleMeters = false;
};
