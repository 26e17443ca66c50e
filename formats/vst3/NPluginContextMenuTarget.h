#pragma once
// What an entry of the host's context menu for a parameter calls: the
// plug-in's menu command for that parameter. The target holds a reference
// to its adapter until the host's menu releases it, so an entry chosen
// after the host released the plug-in still finds it.
//
// Threads: the host's GUI thread; references from any thread.

#include <cstdint>

#include "platform/vst3/FObject.h"

class NAudioPluginVST3Adapter;

class NPluginContextMenuTarget : public vst3::FObject, public vst3::IContextMenuTarget {
public:
  NPluginContextMenuTarget(NAudioPluginVST3Adapter& adapter, int32_t index);

  vst3::tresult queryInterface(const char* iid, void** obj) override;
  uint32_t addRef() override { return FObject::addRef(); }
  uint32_t release() override { return FObject::release(); }
  const char* isA() const override { return "NPluginContextMenuTarget"; }
  bool isTypeOf(const char* name, bool askBaseClass = true) const override;

  // The plug-in's command tag for the target's parameter; always 0.
  vst3::tresult executeMenuItem(int32_t tag) override;

private:
  ~NPluginContextMenuTarget() override;

  NAudioPluginVST3Adapter& mAdapter;
  int32_t mIndex;
};
