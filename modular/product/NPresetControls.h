#pragma once
// The editor's preset controls: the "control" targets of the product
// definition that drive the preset systems, and what a click on each does.
// The editor builder looks a control's target up here and makes an image
// button for every target but "presets" (the preset display); the button's
// click runs its action. GUI thread.

#include <cstdint>

#include "text/strings/NString.h"

class NModularTemplatePlugin;
class NPluginDefinition;
class NValueBool;
class NXmlElement;

enum class NPresetControlTarget : int32_t {
  kNone, // no preset target
  kPresets,
  kPresetPrevious,
  kPresetNext,
  kRandom,
  kA,
  kB,
  kCopyAB,
};

// Modifier bits of a click (NControl::GetModifierKeys).
constexpr int32_t kPresetModifierCtrl = 0x10;
constexpr int32_t kPresetModifierAlt = 0x20;

// The target a control's "target" names ("presets", "presetprev",
// "presetnext", "random", "a", "b", "copyab"; case ignored), else kNone.
NPresetControlTarget FindPresetControlTarget(const NString& target);

// The preset system a control's "presetid" names, as its index (0, the
// default system, without the attribute). Raises "Unknown preset ID.".
int32_t ReadPresetSystemIndex(NXmlElement& control, const NPluginDefinition& definition);

// The toggle an "a" or "b" button shows (on while its slot is the current
// one); null for the other targets.
NValueBool* GetPresetButtonValue(NPluginDefinition& definition, NPresetControlTarget target);

// A click on the button of target: "presetprev" and "presetnext" step the
// system at systemIndex, "random" randomises the default system (a small
// step with Ctrl), "a" and "b" switch the A/B slot, "copyab" copies the
// current slot into the other when neither Ctrl nor Alt is held. A failure
// ends the action silently, as the event dispatch drops it; the step
// buttons report their own.
void RunPresetButton(NModularTemplatePlugin& plugin, NPresetControlTarget target,
                     int32_t systemIndex, int32_t modifiers);
