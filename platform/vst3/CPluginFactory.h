#pragma once
// The module's class factory: the factory record and one entry per class,
// each with the function that creates its instances. Host's loading thread.

#include <atomic>
#include <vector>

#include "platform/vst3/FObject.h"

namespace vst3 {

class CPluginFactory : public FObject, public IPluginFactory3 {
public:
  // Returns a new object with one reference, or null.
  using CreateFunction = FUnknown* (*)(void* context);

  explicit CPluginFactory(const PFactoryInfo& info);
  // The slot is cleared when the factory is deleted (its last release), so a
  // process-wide pointer to it never dangles.
  void SetOwnerSlot(std::atomic<CPluginFactory*>* slot) { mOwnerSlot = slot; }
  void RegisterClass(const PClassInfo2& info, CreateFunction create, void* context);

  tresult queryInterface(const char* iid, void** obj) override;
  uint32_t addRef() override { return FObject::addRef(); }
  uint32_t release() override { return FObject::release(); }
  const char* isA() const override { return "CPluginFactory"; }
  bool isTypeOf(const char* name, bool askBaseClass = true) const override;

  tresult getFactoryInfo(PFactoryInfo* info) override;
  int32_t countClasses() override;
  tresult getClassInfo(int32_t index, PClassInfo* info) override;
  // The class's object asked for iid; kNoInterface (and null) for an unknown
  // class, a failed creation or an interface the object lacks.
  tresult createInstance(FIDString cid, FIDString iid, void** obj) override;
  tresult getClassInfo2(int32_t index, PClassInfo2* info) override;
  tresult getClassInfoUnicode(int32_t index, PClassInfoW* info) override;
  tresult setHostContext(FUnknown* context) override;

private:
  ~CPluginFactory() override;

  struct ClassEntry {
    PClassInfo2 info;
    CreateFunction create;
    void* context;
  };
  const ClassEntry* FindClass(int32_t index) const;

  PFactoryInfo mInfo;
  std::vector<ClassEntry> mClasses;
  std::atomic<CPluginFactory*>* mOwnerSlot = nullptr;
};

} // namespace vst3
