#pragma once
// The information window: a small top-level window whose body is a text
// viewer (a vertically scrolling text that sizes itself from the text) and
// a row of "Close", or "Ok" and "Cancel", buttons. The caller shows it with
// ShowModal: 1 for "Ok" and "Close", 2 for "Cancel". GUI thread.

#include <memory>

class NButton;
class NCaptionHandle;
class NControl;
class NString;

// The window's buttons, for the caller to connect to: Cancel is null in a
// window with "Close" alone.
struct NInformationButtons {
  NButton* Ok = nullptr;
  NButton* Cancel = nullptr;
};

// A window named name under the module root of owner, titled title
// ("Information" when empty), owned by owner's window unless owner is the
// module root, holding the viewer "viewer" with caption. With okCancel the
// buttons are "Ok" (the default) and "Cancel", else "Close". Nothing is left
// behind when a step raises.
std::unique_ptr<NControl> BuildInformationWindow(NControl& owner, const NString& name,
                                                 const NCaptionHandle& caption,
                                                 const NString& title, bool okCancel,
                                                 NInformationButtons* buttons = nullptr);
