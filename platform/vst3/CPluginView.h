/*
 * Lets a derived view override just the calls it supports. Both bases declare the reference calls,
 * and the overrides here send them to FObject's one count. The defaults store nothing: neither the
 * parent window nor the frame is kept, so a view that needs them must override those calls.
 */
#pragma once
// The view base of an editor a VST3 host embeds: an FObject with the
// IPlugView part. Its answers are the neutral ones a derived view
// overrides. Host GUI thread.

#include "platform/vst3/FObject.h"

namespace vst3 {

class CPluginView : public FObject, public IPlugView {
public:
  tresult queryInterface(const char* iid, void** obj) override;
  uint32_t addRef() override { return FObject::addRef(); }
  uint32_t release() override { return FObject::release(); }
  const char* isA() const override { return "CPluginView"; }
  bool isTypeOf(const char* name, bool askBaseClass = true) const override;

  tresult isPlatformTypeSupported(FIDString type) override { return (void)type, kResultFalse; }
  tresult attached(void* parent, FIDString type) override {
    return (void)parent, (void)type, kResultFalse;
  }
  tresult removed() override { return kResultFalse; }
  tresult onWheel(float distance) override { return (void)distance, kResultFalse; }
  tresult onKeyDown(char16 key, int16_t keyCode, int16_t modifiers) override {
    return (void)key, (void)keyCode, (void)modifiers, kResultFalse;
  }
  tresult onKeyUp(char16 key, int16_t keyCode, int16_t modifiers) override {
    return (void)key, (void)keyCode, (void)modifiers, kResultFalse;
  }
  // The rectangle is left unwritten, so a caller must check the result before reading it.
  tresult getSize(ViewRect* size) override { return (void)size, kResultFalse; }
  tresult onSize(ViewRect* newSize) override { return (void)newSize, kResultFalse; }
  tresult onFocus(TBool state) override { return (void)state, kResultFalse; }
  tresult setFrame(IPlugFrame* frame) override { return (void)frame, kResultFalse; }
  tresult canResize() override { return kResultFalse; }
  tresult checkSizeConstraint(ViewRect* rect) override { return (void)rect, kResultFalse; }

protected:
  // Protected, so outside code cannot delete a view directly; its life ends through release.
  ~CPluginView() override = default;
};

} // namespace vst3
