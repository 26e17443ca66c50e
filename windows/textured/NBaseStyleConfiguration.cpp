/*
 * Lets a style be edited live and rolled back. Opening captures the style's settings; Refresh
 * rereads the style after a change and has the window manager update it. A loaded scheme comes
 * back through a posted event into Apply, and cancelling loads a copy of the captured settings.
 * mStyle, the scheme manager and the window's own style must name the same style, so they are
 * switched together.
 */
#include "windows/textured/NBaseStyleConfiguration.h"

#include <algorithm>

#include "core/events/NEventQueue.h"
#include "windows/NWindows.h"
#include "windows/NWindowsModule.h"
#include "windows/styles/NStyle.h"

namespace {

// The module's root control is preferred; parent's own window stands in when there is no module or
// its root is not an NControl.
NControl* RootOf(NControl* parent) {
  NControl* root =
      parent->GuiModule ? dynamic_cast<NControl*>(parent->GuiModule->GetRootControl()) : nullptr;
  return root ? root : parent->Window;
}

} // namespace

NBaseStyleConfiguration::NBaseStyleConfiguration(NControl* parent, NStyle& style)
    : NControl(RootOf(parent), NString("NBaseStyleConfiguration")), mStyle(&style) {
  CreateWindow(parent->Window, NString("Style configuration"), false, {}, {}, false);
  SetStyle(&style);
  style.StoreSettings(mSettingsAtOpening);
  mSchemes.SetSchemeStyle(&style);
  mSchemes.PresetLoaded.Connect(*this, &NBaseStyleConfiguration::OnSchemeLoaded);
  mSchemeLoaded.Connect(*this, &NBaseStyleConfiguration::OnSchemeLoadedPosted);
}

NBaseStyleConfiguration::~NBaseStyleConfiguration() {
  // The controls may hold the scheme manager's bar buttons: they go first.
  DestroyChildren(0);
}

void NBaseStyleConfiguration::MakeStyleUnique() {
  NWindowsModule* module = mStyle->GetOwner();
  NWindows* manager = NWindows::GetManager();
  if (module == nullptr || module->CurrentStyle == nullptr || manager == nullptr) return;
  NStyleBase* before = module->CurrentStyle;
  module->CurrentStyle = manager->MakeStyleUnique(before);
  // The window follows only if it was showing the module's style and a different one came back;
  // otherwise mStyle stays put.
  if (before == mStyle && module->CurrentStyle != before) {
    if (auto* unique = dynamic_cast<NStyle*>(module->CurrentStyle)) {
      mStyle = unique;
      mSchemes.SetSchemeStyle(unique);
      SetStyle(unique);
    }
  }
}

void NBaseStyleConfiguration::Refresh(bool makeUnique) {
  if (makeUnique) MakeStyleUnique();
  int32_t width = 0, height = 0;
  // Measured before the style is reread, since restyling may change the size: 300x200 before and
  // 280x240 after ends at 300x240.
  const bool keepPresets = ShownPresetsSize(width, height);
  NStyle& style = *mStyle;
  style.ReadStyle(style.GetOwner());
  mChanged = true;
  if (NWindows* manager = NWindows::GetManager()) manager->UpdateStyle(&style);
  // The re-styled presets window keeps at least its size and stays in front.
  int32_t newWidth = 0, newHeight = 0;
  if (keepPresets && ShownPresetsSize(newWidth, newHeight)) {
    NPresetManagerWindow& presets = *mSchemes.GetPresetsWindow();
    presets.SetSize(std::max(newWidth, width), std::max(newHeight, height));
    presets.BringToFront();
    return;
  }
  BringToFront();
}

bool NBaseStyleConfiguration::ShownPresetsSize(int32_t& width, int32_t& height) {
  NPresetManagerWindow* presets = mSchemes.GetPresetsWindow();
  if (presets == nullptr) return false;
  presets->GetSize(width, height);
  return width > 0 && height > 0 && presets->IsShown();
}

void NBaseStyleConfiguration::OnCancel(NControlEventData&) {
  // Comes before the load, so that a window showing the module's style puts the old settings into
  // the unshared one.
  MakeStyleUnique();
  // Loading may complete the element it is given; the kept one stays as it was.
  NXmlElement settings;
  settings.Assign(mSettingsAtOpening);
  mStyle->LoadSettings(settings);
  Refresh(true);
  EndModal(kResultCancel);
}

void NBaseStyleConfiguration::OnSchemeLoaded(NEventData& data) {
  mSchemeLoaded.Post(NEventQueue::ProcessQueue(), data);
}

void NBaseStyleConfiguration::OnSchemeLoadedPosted(NEventData&) {
  Apply(false, true);
}
