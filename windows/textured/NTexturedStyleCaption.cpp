// The textured style's caption panel operations: the caption's extent, and
// attaching and detaching a control's caption panel.

#include <span>

#include "controls/standard/NButton.h"
#include "gui/captions/NCaptionButton.h"
#include "gui/controls/NControl.h"
#include "windows/textured/NCaptionPanel.h"
#include "windows/textured/NTexturedStyle.h"

NSize NTexturedStyle::GetCaptionSize(const NWindowControl* control) {
  const int32_t border = GetElementBorder(control->StyleElement, 0).Height;
  const NStyleCaption* strip = GetCaptionStrip(control->StyleElement, control->CaptionType);
  if (!strip) return {0, 2 * border};
  const int32_t height = strip->CaptionHeight + (strip->BackgroundUnderCaption ? 0 : border);
  int32_t width = 0;
  if (const auto* owner = dynamic_cast<const NControl*>(control))
    if (NCaptionHolder* holder = NCaptionHolder::Find(*owner))
      if (holder->Panel) width = holder->Panel->ComputeLayout().Width;
  return {width, height};
}

int32_t NTexturedStyle::AttachCaptionPanel(NWindowControl* windowControl) {
  auto* control = dynamic_cast<NControl*>(windowControl);
  if (!control) return 0;
  const NStyleCaption* strip = GetCaptionStrip(control->StyleElement, control->CaptionType);
  NCaptionHolder* holder = NCaptionHolder::Find(*control);
  if (!holder) {
    if (!strip) return 0;
    holder = new NCaptionHolder;
    // A full set of slots deletes the holder: the control shows no panel.
    if (StoreSlot(control->Slots, NCaptionHolder::kTag, NDataSlot::kOwned, holder) < 0) return 0;
  }
  if (!holder->Panel) {
    if (!strip) return 0;
    holder->Panel = new NCaptionPanel(*control, strip);
    // Ctrl+Shift and a right click on the caption: the window's screenshot.
    holder->Panel->TextArea->OnRightClick.Connect(*control, &NControl::OnScreenshotShortcut);
  }
  return BuildCaptionButtons(*holder, strip, *control);
}

void NTexturedStyle::DetachCaptionPanel(NWindowControl* windowControl) {
  auto* control = dynamic_cast<NControl*>(windowControl);
  if (!control) return;
  NCaptionHolder* holder = NCaptionHolder::Find(*control);
  if (!holder) return;
  if (NCaptionPanel* panel = holder->Panel) {
    if (control->CaptureChild == panel) panel->ClearCaptureChain();
    // Frees the items' slots and forgets the panel in the holder.
    delete panel;
  }
  FreeSlot(control->Slots, NCaptionHolder::kTag);
}

NWindowControl* NTexturedStyle::GetCaptionButton(const NCaptionButton& item) const {
  const NCaptionItemSlot* slot = NCaptionItemSlot::Find(item);
  return slot ? slot->Button : nullptr;
}
