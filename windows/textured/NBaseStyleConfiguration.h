#pragma once
// The style configuration window's base: a top-level window "Style
// configuration" drawn with the style it configures, which keeps the style's
// settings from the moment it opened (for Cancel) and the colour scheme
// presets of the selected style. A derived window writes its controls into a
// settings element in Apply; Refresh has the style read again and every open
// window re-styled. Every change is applied at once; Ok keeps what was
// reached, Cancel goes back to the settings at opening. Modal, GUI thread
// only: live changes arrive as posted change events of its controls.

#include <cstdint>

#include "core/events/NEvent.h"
#include "gui/controls/NControl.h"
#include "io/xml/NXmlElement.h"
#include "windows/textured/NColorSchemeManager.h"

class NStyle;

class NBaseStyleConfiguration : public NControl {
public:
  // A window under the GUI module's root owned by parent's window, showing
  // style, which it keeps the settings of.
  NBaseStyleConfiguration(NControl* parent, NStyle& style);
  ~NBaseStyleConfiguration() override;

  // Writes the window's choices into a settings element over the style's
  // own and has the style load it: styleChanged when another style was
  // picked (its colours then come from its scheme), schemeLoaded when a
  // colour scheme was put into the style (nothing of the window's is
  // written then).
  virtual void Apply(bool styleChanged, bool schemeLoaded) = 0;
  // Reads the style again and re-styles every window; makeUnique first gives
  // the module a style of its own when it shares one. A shown scheme presets
  // window then keeps at least its size and comes to the front, else this
  // window does.
  void Refresh(bool makeUnique);
  // The Cancel button: the settings at opening again, in every window, and
  // the modal run ends with 2.
  void OnCancel(NControlEventData& data);

  // The style the window configures.
  NStyle& GetConfiguredStyle() const { return *mStyle; }
  const NXmlElement& GetSettingsAtOpening() const { return mSettingsAtOpening; }
  NColorSchemeManager& GetSchemes() { return mSchemes; }
  // Set once the style was read again.
  bool IsChanged() const { return mChanged; }

protected:
  // The module's style made its own when it is shared; the window follows
  // the style it was showing to the module's new one.
  void MakeStyleUnique();

private:
  // The scheme presets window's size, when it is open with a size and shown.
  bool ShownPresetsSize(int32_t& width, int32_t& height);
  // The scheme manager loaded a scheme into the style: applied once the
  // posted event runs.
  void OnSchemeLoaded(NEventData& data);
  void OnSchemeLoadedPosted(NEventData& data);

  bool mChanged = false;
  NColorSchemeManager mSchemes;
  NXmlElement mSettingsAtOpening;
  NStyle* mStyle;
  NEvent<NEventData> mSchemeLoaded;
};
