#pragma once
// The base of every plug-in object: its own parameters (the list their
// declarations append to), the locks, the names, and the record it shares
// with the plug-ins inside it.
//
// Locks: the processing lock guards audio blocks against set-up, the
// parameter lock guards ramps and blocks against edits; set-up takes the
// processing lock first. A child may run on locks its parent gives it.

#include <cstdint>
#include <memory>

#include "core/threads/NCriticalSection.h"
#include "core/events/NEvent.h"
#include "core/threads/NSRWLock.h"
#include "io/store/NStoreContext.h"
#include "params/parameters/NParameterOwner.h"
#include "plugin/object/NPluginSharedRecord.h"
#include "plugin/object/NSwitchableItem.h"
#include "presets/presetable/NPresetable.h"
#include "text/strings/NString.h"

class NPluginObject : public NPresetable, public NParameterOwner, public NSwitchableItem {
public:
  // First flag byte.
  static constexpr uint8_t kChildFlag = 0x80; // a band or module of another plug-in
  static constexpr uint8_t kChildTableFlag = 0x01;
  // A band or module instance made by another plug-in for itself.
  static constexpr uint8_t kSubPluginFlag = 0x02;
  // Set by CreateParameters of a plug-in that is no sub-plug-in, taken by
  // the children it attaches: they register in the order of a top plug-in.
  static constexpr uint8_t kParameterOrderFlag = 0x40;
  // Second flag byte: the object runs on a lock pair of its own, as do the
  // children it adopts; it uses its parent's shared resources.
  static constexpr uint8_t kOwnLocks = 0x01;
  static constexpr uint8_t kSharesResources = 0x02;

  explicit NPluginObject(const NString& name);
  ~NPluginObject() override;

  virtual void Initialize() = 0;
  virtual void Uninitialize() = 0;
  // Writes or reads the "#" key-form marker, then every own parameter that
  // stores itself, with the key form the marker gives.
  virtual void Store(const NStoreContext& context);

  bool IsChild() const { return (mFlags[0] & kChildFlag) != 0; }
  uint8_t GetObjectFlags(int byte) const { return mFlags[byte]; }
  void SetObjectFlag(int byte, uint8_t bits, bool on) {
    mFlags[byte] =
        on ? static_cast<uint8_t>(mFlags[byte] | bits) : static_cast<uint8_t>(mFlags[byte] & ~bits);
  }

  const NString& GetPluginName() const { return mPluginName; }
  void SetPluginName(const NString& name) { mPluginName = name; }
  // The name module paths are made of.
  const NString& GetOwnName() const { return mOwnName; }
  void SetOwnName(const NString& name) { mOwnName = name; }
  const NString& GetModuleName() const { return mModuleName; }
  void SetModuleName(const NString& name) { mModuleName = name; }
  const NString& GetPluginId() const { return mPluginId; }
  void SetPluginId(const NString& id) { mPluginId = id; }

  NPluginSharedRecord& GetSharedRecord() { return *mSharedRecord; }
  // A child uses its parent's record.
  void UseSharedRecord(NPluginSharedRecord& record) { mSharedRecord = &record; }

  NLockable& GetParameterLock() { return *mParameterLock; }
  NLockable& GetProcessingLock() { return *mProcessingLock; }
  // The parent's locks in place of this object's own; both outlive it.
  virtual void UseLocks(NLockable& processing, NLockable& parameter) {
    mProcessingLock = &processing;
    mParameterLock = &parameter;
  }
  // Guards the editor window against the editor's own use of it.
  NCriticalSection& GetGUILock() { return mGUILock; }

  NEvent<NEventData>& GetSetupEvent() { return mSetupEvent; }

protected:
  // Every own parameter that stores itself, with force off.
  void StoreOwnParameters(const NStoreContext& context);

private:
  uint8_t mFlags[2] = {0, 0};
  NPluginSharedRecord mOwnSharedRecord;
  NPluginSharedRecord* mSharedRecord = &mOwnSharedRecord;
  // Reader/writer locks: the audio thread holds both shared for a block, so
  // another thread's shared hold (a host change) never holds a block back.
  NSRWLock mOwnParameterLock;
  NSRWLock mOwnProcessingLock;
  NLockable* mParameterLock = &mOwnParameterLock;
  NLockable* mProcessingLock = &mOwnProcessingLock;
  NCriticalSection mGUILock;
  NString mPluginName;
  NString mOwnName;
  NString mModuleName;
  NString mPluginId;
  NEvent<NEventData> mSetupEvent;
};
