/*
 * Maps the target names of the editor's controls to enum values and runs the matching plug-in
 * action on a click. A control's name is looked up once in a small table; the resulting target
 * then picks both the toggle a button displays and the branch its click takes. No state is kept
 * here: everything acts on the plug-in or definition passed in.
 */
#include "modular/product/NPresetControls.h"

#include <iterator>

#include "core/threads/NEntryGuard.h"
#include "core/containers/NException.h"
#include "io/xml/NXmlElement.h"
#include "modular/product/NModularTemplatePlugin.h"
#include "modular/product/NPluginDefinition.h"

namespace {

struct TargetName {
  const char* name;
  NPresetControlTarget target;
};

constexpr TargetName kTargets[] = {
    {"presets", NPresetControlTarget::kPresets},
    {"presetprev", NPresetControlTarget::kPresetPrevious},
    {"presetnext", NPresetControlTarget::kPresetNext},
    {"random", NPresetControlTarget::kRandom},
    {"a", NPresetControlTarget::kA},
    {"b", NPresetControlTarget::kB},
    {"copyab", NPresetControlTarget::kCopyAB},
};

// True when at least one bit of key is set, so a combined key means "either": Alt alone, 0x20,
// against Ctrl | Alt, 0x30, gives true.
bool Holds(int32_t modifiers, int32_t key) {
  return (modifiers & key) != 0;
}

// The system's index travels in property0 of the event; direction is -1 for the previous preset
// and 1 for the next.
void Step(NModularTemplatePlugin& plugin, int32_t direction, int32_t systemIndex) {
  NPresetStepEvent event;
  event.property0 = systemIndex;
  plugin.OnStepPresetButton(direction, event);
}

} // namespace

NPresetControlTarget FindPresetControlTarget(const NString& target) {
  for (const TargetName& entry : kTargets)
    if (EqualsNoCase(target, NString::FromAnsi(entry.name))) return entry.target;
  return NPresetControlTarget::kNone;
}

int32_t ReadPresetSystemIndex(NXmlElement& control, const NPluginDefinition& definition) {
  return definition.FindPresetSystem(control.GetAttributeText(NXmlKey("presetid"), NString()));
}

// The pointer refers to a value inside definition, so it must not be used after the definition is
// replaced.
NValueBool* GetPresetButtonValue(NPluginDefinition& definition, NPresetControlTarget target) {
  if (target == NPresetControlTarget::kA) return &definition.GetButtonValue(0);
  if (target == NPresetControlTarget::kB) return &definition.GetButtonValue(1);
  return nullptr;
}

void RunPresetButton(NModularTemplatePlugin& plugin, NPresetControlTarget target,
                     int32_t systemIndex, int32_t modifiers) {
  NGuardedCall(
      "RunPresetButton",
      [&] {
        switch (target) {
        case NPresetControlTarget::kPresetPrevious:
          Step(plugin, -1, systemIndex);
          break;
        case NPresetControlTarget::kPresetNext:
          Step(plugin, 1, systemIndex);
          break;
        case NPresetControlTarget::kRandom:
          // The empty id selects the default system; systemIndex plays no part here.
          plugin.RandomizePresetSystem(NString(), Holds(modifiers, kPresetModifierCtrl));
          break;
        case NPresetControlTarget::kA:
        // Both buttons toggle, so a click on "a" while slot 0 is already current switches to slot
        // 1.
        case NPresetControlTarget::kB:
          plugin.ToggleAB();
          break;
        case NPresetControlTarget::kCopyAB:
          // Ctrl and Alt belong to the editor's settings files.
          if (!Holds(modifiers, kPresetModifierCtrl | kPresetModifierAlt)) plugin.CopyABSlot();
          break;
        case NPresetControlTarget::kNone:
        case NPresetControlTarget::kPresets:
          break;
        }
      },
      [](NException&) {});
}
