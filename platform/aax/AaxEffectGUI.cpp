/*
 * Tracks the editor's parameters and current view container, and calls the derived editor's hooks.
 */
#include "platform/aax/AaxEffectGUI.h"

namespace aax {

Result EffectGUI::Initialize(EffectParameters* parameters) {
  if (!parameters) return kErrorNullArgument;
  mParameters = parameters;
  CreateViewContents();
  return kSuccess;
}

Result EffectGUI::SetViewContainer(ViewContainer* container) {
  if (container) {
    mContainer = container;
    CreateViewContainer();
  } else if (mContainer) {
    // The container is still set during this call, so the hook can reach it.
    DeleteViewContainer();
    mContainer = nullptr;
  }
  return kSuccess;
}

} // namespace aax
