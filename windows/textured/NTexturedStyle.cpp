// The textured style's construction, description, clone and destruction.

#include "windows/textured/NTexturedStyle.h"

#include "io/resources/NResourceLibrary.h"
#include "windows/NGuiCreators.h"
#include "windows/NWindowsModule.h"

NTexturedStyle::NTexturedStyle() = default;

NTexturedStyle::~NTexturedStyle() {
  // The copies point at this style's resource library, so they go while it still exists. In a
  // copy, release() then gives up the pointer without deleting; otherwise the library would be
  // deleted by the copy and again by its owner.
  DeleteCopies();
  // A copy's library is the style's it was made from.
  if (mBorrowedResources) (void)mResources.release();
}

void NTexturedStyle::GetDescription(NStyleDescription& description) const {
  description.kind = 1;
  description.name = NString("NTexturedStyle");
  description.description = NString("Universal textured style using XML definition");
}

std::unique_ptr<NStyleBase> NTexturedStyle::Clone() const {
  return std::make_unique<NTexturedStyle>();
}

// The fallback is static, so the reference stays valid after the call. GetElementBorder relies on
// it: index -1 gives {0, 0}.
const NTexturedStyle::ElementEntry& NTexturedStyle::GetElementEntry(int32_t element) const {
  static const ElementEntry kNone;
  if (element < 0 || element >= kElementCount) return kNone;
  return mElements[element];
}

NSize NTexturedStyle::GetElementBorder(int32_t element, int32_t kind) {
  (void)kind;
  const ElementEntry& entry = GetElementEntry(element);
  return {entry.BorderX, entry.BorderY};
}

// Display and Editor are already pointers and may name ControlFrame, so a change made through the
// result for kDisplay can also change what kControl paints with.
NStyleFrameElement* NTexturedStyle::GetFrameElement(int32_t element) {
  switch (element) {
  case kWindow:
    return &WindowFrame;
  case kPanel:
    return &PanelFrame;
  case kControl:
    return &ControlFrame;
  case kDisplay:
    return Display;
  case kEditor:
    return Editor;
  case kEdit:
    return &EditFrame;
  case kMenu:
    return &MenuFrame;
  default:
    return nullptr;
  }
}

NStyleCaption* NTexturedStyle::GetCaptionStrip(int32_t element, int32_t captionType) {
  NStyleFrameElement* frame = GetFrameElement(element);
  return frame ? frame->GetCaption(captionType) : nullptr;
}

// With CaptionHeight 20 and TopBorder 3 the answer is 20 for a native window and 23 otherwise.
int32_t NTexturedStyle::GetCaptionHeight(int32_t element, int32_t captionType, bool nativeWindow) {
  const NStyleCaption* strip = GetCaptionStrip(element, captionType);
  if (!strip) return 0;
  return strip->CaptionHeight + (nativeWindow ? 0 : strip->TopBorder);
}

namespace {

std::unique_ptr<NStyleBase> CreateTexturedStyle() {
  return std::make_unique<NTexturedStyle>();
}

void LoadModuleStyle(NWindowsModule& module, NXmlElement* settings) {
  module.CreateStyle(settings);
}

} // namespace

// Only function pointers are stored here; a style is made when one of them is called.
void InstallTexturedStyle() {
  GuiCreators().style = &CreateTexturedStyle;
  GuiCreators().loadStyle = &LoadModuleStyle;
}
