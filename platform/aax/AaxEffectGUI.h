#pragma once
// The base of an effect's editor object and the host's view container it
// draws into. The host makes the GUI object with the effect's GUI
// procedure, connects it to the instance's effect parameters, initialises
// it (CreateViewContents), hands it view containers and takes them away
// (CreateViewContainer, DeleteViewContainer) any number of times, asks for
// the view size and at last deletes it.
//
// Threads: the host's GUI thread; SetViewSize may come from another.

#include <cstdint>

#include "platform/aax/AaxTypes.h"

namespace aax {

class EffectParameters;

// The host's size record: the vertical size first.
struct ViewSize {
  float vert;
  float horz;
};
static_assert(sizeof(ViewSize) == 8);

class ViewContainer {
public:
  // Kinds of native window a container holds: none, a Win32 window handle,
  // an X11 window id (the Linux hosts' kind).
  static constexpr int32_t kTypeNull = 0;
  static constexpr int32_t kTypeHWND = 3;
  static constexpr int32_t kTypeX11 = 100;

  virtual ~ViewContainer() = default;
  virtual int32_t GetType() = 0;
  virtual void* GetPtr() = 0;
  // The modifier keys the host sees now.
  virtual Result GetModifiers(uint32_t* modifiers) = 0;
  // A press or release on the control of a parameter, for the host's own
  // handling (automation lanes, menus).
  virtual Result HandleParameterMouseDown(const char* id, uint32_t modifiers) = 0;
  virtual Result HandleParameterMouseUp(const char* id, uint32_t modifiers) = 0;
  virtual Result SetViewSize(const ViewSize& size) = 0;
};

class EffectGUI {
public:
  EffectGUI() = default;
  virtual ~EffectGUI() = default;
  EffectGUI(const EffectGUI&) = delete;
  EffectGUI& operator=(const EffectGUI&) = delete;

  // The host's calls: the instance's parameters, then CreateViewContents.
  Result Initialize(EffectParameters* parameters);
  // A container (CreateViewContainer) or none (DeleteViewContainer, after
  // which the container is forgotten).
  Result SetViewContainer(ViewContainer* container);
  virtual Result GetViewSize(ViewSize* size) const = 0;

  ViewContainer* GetViewContainer() const { return mContainer; }

protected:
  virtual void CreateViewContents() = 0;
  virtual void CreateViewContainer() = 0;
  virtual void DeleteViewContainer() = 0;

  EffectParameters* GetEffectParameters() const { return mParameters; }
  int32_t GetViewContainerType() const {
    return mContainer ? mContainer->GetType() : ViewContainer::kTypeNull;
  }
  void* GetViewContainerPtr() const { return mContainer ? mContainer->GetPtr() : nullptr; }

private:
  EffectParameters* mParameters = nullptr;
  ViewContainer* mContainer = nullptr;
};

} // namespace aax
