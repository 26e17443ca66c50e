/*
 * Turns a left press into one parameter change: OnMouse calls SetTarget, which works from the
 * Ratio and ValueText that ReadSkin stored and from the Target given at construction.
 */
#include "controls/skin/NSkinRatio.h"

#include "core/threads/NEntryGuard.h"
#include "io/xml/NXmlElement.h"
#include "params/parameters/NParameter.h"
#include "windows/NInputEvent.h"

namespace {

constexpr int32_t kHandCursor = 4;
// The area paints nothing, its style element included: the editor's
// picture beneath shows what it selects.
constexpr int32_t kNoBackground = 1;

} // namespace

NSkinRatio::NSkinRatio(NControl* parent, const NString& name, NParameter* target)
    : NControl(parent, name), Target(target) {
  StyleElement = kNoBackground;
}

int32_t NSkinRatio::OnMouse(NInputEvent& event) {
  if (event.type != NInputEvent::kLeftDown) return NControl::OnMouse(event);
  NGuardedCall(
      "NSkinRatio::OnMouse", [this] { SetTarget(); }, [](NException&) {});
  // The press counts as handled even with no target or after an exception.
  return 1;
}

int32_t NSkinRatio::GetCursorShape(NPoint point, NCursor*& custom) {
  (void)point;
  custom = nullptr;
  return kHandCursor;
}

void NSkinRatio::ReadSkin(NXmlElement& element, NSkinImageSource* images) {
  (void)images;
  ValueText = element.GetRequiredAttribute("value").ToString();
  Ratio = ReadSkinDouble(element, "ratio", Ratio);
  const NPoint size = ReadRequiredSkinPair(element, "size");
  Size = {size.X, size.Y};
}

void NSkinRatio::SetTarget() {
  if (Target == nullptr) return;
  // A ratio of 0 is a real setting, hence the test for 0 or more: 0.25 is used as it is, while the
  // default -1 makes the target parse ValueText.
  const double position = Ratio >= 0 ? Ratio : Target->ParseDisplayText(ValueText);
  Target->SetNormalized(position);
  Target->SignalChange(true, false, true);
}
