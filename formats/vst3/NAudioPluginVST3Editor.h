#pragma once
// The editor view a VST3 host makes with createView("editor"): it opens,
// sizes, feeds keys to and closes the plug-in's editor window inside the
// host's window, and finds the parameter under a point. It lives by its
// reference count; the adapter and the view clear each other's link when
// either goes first, and a view without its adapter answers every call with
// its failure result. A view released while attached closes the editor as
// removed() does, so that the next view opens it in its own parent.
//
// Threads: every entry on the host's GUI thread (the main-thread contract).

#include <cstdint>

#include "formats/vst3/NAudioPluginVST3Adapter.h"
#include "platform/vst3/CPluginView.h"

class NPluginEditorWindow;

class NAudioPluginVST3Adapter::NEditor : public vst3::CPluginView,
                                         public vst3::IParameterFinder,
                                         public vst3::IPlugViewContentScaleSupport {
public:
  explicit NEditor(NAudioPluginVST3Adapter& adapter);

  tresult queryInterface(const char* iid, void** obj) override;
  uint32_t addRef() override { return FObject::addRef(); }
  uint32_t release() override { return FObject::release(); }
  const char* isA() const override { return "NEditor"; }
  bool isTypeOf(const char* name, bool askBaseClass = true) const override;

  // "HWND", and "X11EmbedWindowID", which Linux hosts ask for.
  tresult isPlatformTypeSupported(vst3::FIDString type) override;
  // Opens the editor in parent (a window handle or an X11 window id) and
  // serves it from the frame's run loop: a timer, and the window system's
  // descriptor when it has one.
  tresult attached(void* parent, vst3::FIDString type) override;
  // Closes the editor and leaves the run loop; always kResultFalse.
  tresult removed() override;
  tresult onKeyDown(vst3::char16 key, int16_t keyCode, int16_t modifiers) override;
  tresult onKeyUp(vst3::char16 key, int16_t keyCode, int16_t modifiers) override;
  // The editor window's size from 0, 0 (a side of 4 pixels or less as 0);
  // the rectangle stays when no editor can be made.
  tresult getSize(vst3::ViewRect* size) override;
  // The host's new size, while the host shows the editor: kResultOk when the
  // window takes it; a window that cannot be resized keeps its own size and
  // takes only that one.
  tresult onSize(vst3::ViewRect* newSize) override;
  // While attached, the editor moves to the new frame's run loop.
  tresult setFrame(vst3::IPlugFrame* frame) override;
  // As the editor window allows (made here when needed); kResultFalse when
  // none can be made.
  tresult canResize() override;
  // At least the minimal size, then the background's aspect, within the
  // work area of the window's display; a window that cannot be resized
  // keeps its size. Left and top stay.
  tresult checkSizeConstraint(vst3::ViewRect* rect) override;
  // The host index of the parameter bound to the control under the point.
  tresult findParameter(int32_t xPos, int32_t yPos, ParamID* resultTag) override;
  // The window reads its display scale again and asks the frame for its size.
  tresult setContentScaleFactor(float factor) override;

  // The adapter goes first, or a newer view takes this one's place: the
  // view keeps no link to it and leaves the GUI timers to the adapter.
  void DetachAdapter();
  // One turn of the host's run loop for the editor: its waiting window
  // events, timers and paints.
  void RunPendingEvents();

private:
  class LoopHandler;

  ~NEditor() override;
  // The owner of the adapter's code (its plug-in), or null.
  const void* Owner() const;
  // An adapter that is not being ended: one that is, is left at once.
  bool Live() const;
  // The adapter's plug-in's editor window, or null.
  NPluginEditorWindow* Window() const;
  tresult OnKey(vst3::char16 key, int16_t keyCode, bool down, const char* entryName);
  // Leaves the run loop and closes the editor this view opened, as the
  // main-thread entry entryName.
  void CloseEditor(const char* entryName);
  // Runs body(window) as the main-thread entry entryName: false without a
  // window or when body throws.
  template <class Body>
  tresult WithWindow(const char* entryName, Body&& body);
  void JoinRunLoop();
  void LeaveRunLoop();
  // While this view's handler serves the editor (whose turn runs the GUI
  // timers), the adapter's own run-loop timer leaves them to it.
  void ServeTimers(bool served);

  NAudioPluginVST3Adapter* mAdapter;
  // From a successful attached() to removed().
  bool mAttached = false;
  // While attached: the frame's run loop and the handler registered with it.
  vst3::IRunLoop* mRunLoop = nullptr;
  LoopHandler* mLoopHandler = nullptr;
};
