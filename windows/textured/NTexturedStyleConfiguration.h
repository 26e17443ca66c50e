#pragma once
// The styles window of the textured style: the style files of the style
// folder in a selector, the extra size factor, and a colours panel with the
// style's colour scheme presets, a colour button for each of the five main
// colours and the Invert and Upper-case switches in its caption row. Every
// control applies its change to the style and to all open windows at once;
// Ok keeps it, Cancel restores the settings of the moment the window opened.
// GUI thread.

#include <cstdint>
#include <memory>

#include "core/containers/NStringArray.h"
#include "params/values/NValueList.h"
#include "windows/styles/NStyle.h"
#include "windows/textured/NBaseStyleConfiguration.h"

class NLayout;
class NSelector;

class NTexturedStyleConfiguration : public NBaseStyleConfiguration {
public:
  static constexpr int32_t kSizeCount = 11;
  // The size items' percentages.
  static constexpr int32_t kSizePercent[kSizeCount] = {60,  80,  90,  100, 120, 140,
                                                       160, 180, 200, 250, 300};
  // The size item of a factor: the first whose percentage the factor in
  // percent (nearest, ties to even) stays under by more than one point;
  // "90%" above the last.
  static int32_t SizeIndexOf(double resize);

  NTexturedStyleConfiguration(NControl* parent, NStyle& style);
  ~NTexturedStyleConfiguration() override;

  void Apply(bool styleChanged, bool schemeLoaded) override;

  // The selected style's name; empty without styles.
  NString GetSelectedStyleName() const;

  NSelector* StylesSelector = nullptr;
  NSelector* ResizeSelector = nullptr;
  NStringArray StyleNames;
  int32_t SizeIndex = 2;
  // Bound to the Invert and Upper-case switches.
  uint8_t InvertColors = 0;
  uint8_t EnableUpperCase = 0;
  // The style's main colours as set; the colour buttons edit them.
  uint32_t Colours[NStyle::kMainColorCount] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu,
                                               0xFFFFFFFFu};

private:
  void BuildStylesSelector(NControl& content);
  void BuildSizePanel(NControl& content);
  void BuildColorsPanel(NControl& content);
  void BuildButtons(NLayout& row);
  void CopyFromStyle();
  void OnStylePicked(NControlEventData& data);
  void OnValueChanged(NControlEventData& data);

  std::unique_ptr<NValueList> mSize;
};
