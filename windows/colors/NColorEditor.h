#pragma once
// The colour picker: a framed panel that edits one BGRA colour through a
// hue/saturation/value field, red, green, blue and alpha trackers, hue,
// saturation and value trackers with radio boxes choosing the field's strip,
// a hexadecimal text, nine grey swatches, an 80-colour palette, two random
// buttons in the caption row and the boxes of the current and the previous
// colour, with the preset bar (Copy and Paste among it) of its presets, store
// "ncolor", whose "value" holds a colour's text. Every change is written at
// once into the bound colour variable
// and announced by a posted OnChange with the editor as source; SetColor
// itself posts nothing. GUI thread.

#include <cstdint>
#include <memory>
#include <vector>

#include "controls/standard/NCheckBox.h"
#include "controls/standard/NPanel.h"
#include "params/values/NValueInt.h"
#include "presets/manager/NPresetManager.h"
#include "windows/colors/NColorReference.h"

class NColorBox;
class NColorButton;
class NColorField;
class NEdit;
class NLayout;
class NValueControl;

class NColorEditor : public NPanel {
public:
  // The components, in the order of the trackers.
  enum Component : int32_t { kRed, kGreen, kBlue, kAlpha, kHue, kSaturation, kValue, kComponents };

  NColorEditor(NControl* parent, const NString& name, const NColorReference& colour);
  ~NColorEditor() override;

  // The control attributes, then "color" (field and previous box set).
  void ReadAttributes(NXmlElement& element) override;
  // ScaleX(32) x ScaleY(32).
  void GetExtraSize(int32_t& x, int32_t& y) override;
  bool SaveWindowState(NXmlElement& element) override;
  // A colour preset: "value" = the current colour's text.
  bool EditNewPresetInfo(NXmlElement& element, int32_t index, void* window, bool flag,
                         NString& name) override;
  // "value" (absent: black) becomes the colour; the previous box stays.
  bool LoadPresetInfo(NXmlElement& element) override;
  // The preset lists show each colour preset as a swatch: its "value"
  // (absent: black) filling ScaleX(48) x ScaleY(24), alpha included.
  bool NeedsPresetContentForName() override { return true; }
  bool GetPresetName(NXmlElement& element, NString& name) override;
  bool GetPresetCaption(NXmlElement& element, NCaptionHandle& caption) override;
  // With savesubcontrolstate: "color" and the field's mode from the radio boxes.
  void LoadWindowState(NXmlElement& element) override;

  // Takes reference over as NColorReference::TakeOver does, then shows its
  // colour in the trackers, the field (with updateField), the hex text, the
  // current box and (with setPrevious) the previous box. Black keeps the
  // hue and saturation, a grey the hue.
  void SetColor(const NColorReference& reference, bool updateField, bool setPrevious);
  // The same for a plain colour.
  void SetColor(uint32_t colour, bool updateField, bool setPrevious);
  // The colour of the red, green, blue and alpha values.
  uint32_t GetEditedColor() const;
  uint32_t GetPreviousColor() const;
  int32_t GetComponent(Component component) const { return Variables[component]; }

  // -- Handlers: each sets a colour and posts OnChange ------------------------

  void OnRandom(NControlEventData& data);
  void OnRandomWithAlpha(NControlEventData& data);
  void OnSwatchClicked(NControlEventData& data);
  void OnFieldChanged(NControlEventData& data);
  void OnRgbaChanged(NControlEventData& data);
  void OnHsvChanged(NControlEventData& data);
  void OnHexChanged(NControlEventData& data);
  void OnPreviousClicked(NControlEventData& data);
  // The field's strip follows the chosen radio box; posts nothing.
  void OnModeChanged(NControlEventData& data);
  // A preset or pasted colour was applied: OnChange.
  void OnPresetApplied(NEventData& data);

  int32_t Variables[kComponents] = {255, 255, 255, 255, 255, 255, 255};
  std::unique_ptr<NValueInt> Values[kComponents];
  NColorReference Colour;
  NRadioGroup Modes;
  NCheckBox* ModeBoxes[3] = {};
  // The seven trackers.
  std::vector<NValueControl*> Listeners;
  NColorField* Field = nullptr;
  NEdit* Hex = nullptr;
  NColorBox* CurrentBox = nullptr;
  NColorBox* PreviousBox = nullptr;
  NPresetManager Presets;

private:
  void BuildCaptionButtons();
  void BuildPresetBar();
  void BuildSwatches();
  void BuildPalette();
  void BuildField();
  void BuildTrackers();
  void BuildBoxes();
  // A swatch of colour in layout; a click sets it.
  NColorButton& AddSwatch(NLayout& layout, uint32_t colour);
  // Builds from the handlers' colours: SetColor without the previous box,
  // then OnChange.
  void Apply(uint32_t colour, bool updateField);
  void PostChange();
  void RenderField();
};
