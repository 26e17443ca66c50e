// Placeholder bodies; replaced by the style's own files.

#include "windows/textured/NTexturedStyle.h"

NTexturedStyle::NTexturedStyle() = default;
NTexturedStyle::~NTexturedStyle() = default;
void NTexturedStyle::GetDescription(NStyleDescription& description) const { (void)description; }
// The result is a default-constructed style owned by the caller; settings and pictures of this one
// are not carried over.
std::unique_ptr<NStyleBase> NTexturedStyle::Clone() const { return std::make_unique<NTexturedStyle>(); }
void NTexturedStyle::Load(NXmlElement& settings) { (void)settings; }
// Goes through Load, so both entry points share one body.
void NTexturedStyle::LoadSettings(NXmlElement& settings) { Load(settings); }
void NTexturedStyle::StoreSettings(NXmlElement& settings) const { NStyle::StoreSettings(settings); }
bool NTexturedStyle::IsSameSettings(NXmlElement& settings) { return NStyle::IsSameSettings(settings); }
bool NTexturedStyle::IsSafeStyleName(const NString& name) { return !name.IsEmpty(); }
void NTexturedStyle::ReadStyle(NWindowsModule* owner) { NStyle::ReadStyle(owner); }
// The style serves any window itself and hands out its own address, so the caller must not delete
// the result. The cast to void before the comma just marks the parameter as used.
NStyleBase* NTexturedStyle::GetForWindow(NWindowControl* window) { return (void)window, this; }
void NTexturedStyle::UpdateControlInversion(NWindowControl* control) { (void)control; }
void NTexturedStyle::PaintControl(NWindowControl* control, NDrawer& drawer) { (void)control, (void)drawer; }
bool NTexturedStyle::IsInverted(const NWindowControl* control, uint8_t flags) const { return NStyle::IsInverted(control, flags); }
NSize NTexturedStyle::GetElementBorder(int32_t element, int32_t kind) { return (void)element, (void)kind, NSize{}; }
int32_t NTexturedStyle::GetCaptionHeight(int32_t element, int32_t captionType, bool nativeWindow) { return (void)element, (void)captionType, (void)nativeWindow, 0; }
// Gives null for any element and caption type, as GetFrameElement does for any element, so callers
// have to test the result.
NStyleCaption* NTexturedStyle::GetCaptionStrip(int32_t element, int32_t captionType) { return (void)element, (void)captionType, nullptr; }
NStyleFrameElement* NTexturedStyle::GetFrameElement(int32_t element) { return (void)element, nullptr; }
// The element is used as an index directly, so it must lie within the table.
const NTexturedStyle::ElementEntry& NTexturedStyle::GetElementEntry(int32_t element) const { return mElements[element]; }
// The control plays no part in the choice: the reference is to the style's own plain knob.
NStyleKnobElement& NTexturedStyle::GetKnobFor(const NWindowControl* control) { return (void)control, Knob; }
void InstallTexturedStyle() {}
