// The styles window's controls and how each applies its change.

#include "windows/textured/NTexturedStyleConfiguration.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "controls/standard/NButton.h"
#include "controls/standard/NPanel.h"
#include "controls/presetviews/NPresetBarControls.h"
#include "controls/standard/NSelector.h"
#include "gui/captions/NCaptionButton.h"
#include "gui/descriptions/NDescribedControls.h"
#include "gui/layouts/NGridLayout.h"
#include "gui/layouts/NLineLayout.h"
#include "gui/layouts/NSideLayout.h"
#include "text/format/NColour.h"
#include "windows/colors/NColorButton.h"

namespace {

constexpr int32_t kSideBottom = 3;
constexpr int32_t kCaptionPanel = 2;
constexpr int32_t kTextFlags = NCaptionHandle::kCentred;
constexpr int32_t kMaxStyleColumns = 4;

// The selected index is also used on kSizePercent, in SizeIndexOf and Apply, so both tables must
// keep the same order and length. The default index 2 is "90%".
constexpr const char* kSizeItems[NTexturedStyleConfiguration::kSizeCount] = {
    "60%", "80%", "90%", "100%", "120%", "140%", "160%", "180%", "200%", "250%", "300%"};
// SetItems is given the address of this pointer, so it has to be a named object with static
// lifetime.
constexpr const char* const* kSizeTable = kSizeItems;
constexpr int32_t kDefaultSize = 2;

// The position is the main colour index: caption i labels the button that edits Colours[i].
constexpr const char* kColourCaptions[NStyle::kMainColorCount] = {
    "Background", "Title & border", "Text & shapes", "Highlights", "Inactive window overlay"};

constexpr const char* kColorsHelp =
    "<name>Color settings panel</name> contains additional visual settings for the selected "
    "style, mainly colors. This way you can alter the appearance of the selected style. The "
    "presets available here are the color schemes (palettes) available for the style. You can "
    "organise them into folders, manage them, export and import them. <p>When you first look at "
    "the schemes for a particular style you will see 8 color schemes contained in the Root "
    "folder. There may be more or there may be some in sub-folders. These first 8 (remember that "
    "they run across, then down) have a special use. When the default style is selected for a "
    "plugin then the color scheme to be used is chosen from these 8 presets, depending on the "
    "category into which the software falls (with one or two exceptions).The recommended "
    "conventions for the color schemes are:<p>Blue - dynamics<p>Green - equalization, "
    "filtering<p>Brown - reverb, delay<p>Grey/blue - modulation<p>Red - limiting, saturation, "
    "distortion<p>Cyan/yellow - stereo<p>Purple/pink - time, pitch, unison...<p>Grey - "
    "utilities, tools<p>in that order. Some styles are told apart by their Background colour "
    "(the first of the 4 or 5), as Zeza is, some by their Highlights colour (the fourth of the "
    "4 or 5), and some by both.";
constexpr const char* kColorButtonHelp =
    "<name>Color</name> button shows a color editor to configure particular color.";
constexpr const char* kInvertHelp =
    "<name>Invert</name> button toggles between the normal and inverted state, where bright "
    "colors become dark and vice versa.";
constexpr const char* kUpperCaseHelp =
    "<name>Upper-case</name> button enables the upper-case transformation, which makes most "
    "labels displayed in upper-case.";
constexpr const char* kOkHelp =
    "<name><img icon=ok> Ok</name> button accepts the settings and closes the window.";
constexpr const char* kCancelHelp =
    "<name><img icon=cancel> Cancel</name> button cancels any changes.";

NString Ansi(const char* text) {
  return NString::FromAnsi(text);
}
NCaptionHandle Text(const char* text) {
  return NCaptionHandle(Ansi(text), kTextFlags);
}

const NXmlKey kMainColorKeys[NStyle::kMainColorCount] = {"MainColor0", "MainColor1", "MainColor2",
                                                         "MainColor3", "MainColor4"};

// The name is taken from what the style would save, through a temporary element; it is empty when
// the style writes no "Style" attribute.
NString StyleNameOf(const NStyle& style) {
  NXmlElement settings;
  style.StoreSettings(settings);
  return settings.GetAttributeText("Style", NString());
}

NPanel& AddCaptionedPanel(NControl& parent, NLayout& layout, const char* name,
                          const char* caption) {
  NPanel& panel = *new NPanel(&parent, Ansi(name), true);
  panel.Caption = Ansi(caption);
  panel.SetCaptionType(kCaptionPanel);
  layout.AddChild(panel);
  return panel;
}

} // namespace

// Picks the first entry not below the rounded percentage, so the table must ascend. With the
// listed sizes, 0.85 gives 85, which passes 60 and 80 and stops at 90, index 2. Rounding first
// keeps a product such as 110.00000000000001 from counting as more than 110. A size above the last
// entry gets the default index.
int32_t NTexturedStyleConfiguration::SizeIndexOf(double resize) {
  const double percent = std::nearbyint(resize * 100);
  for (int32_t i = 0; i < kSizeCount; ++i)
    if (percent < kSizePercent[i] + 1) return i;
  return kDefaultSize;
}

// The order matters: the value list must exist before the size panel's selector takes it, the
// names before the style selector is filled, and that selector before GetSelectedStyleName can
// read it in the last line.
NTexturedStyleConfiguration::NTexturedStyleConfiguration(NControl* parent, NStyle& style)
    : NBaseStyleConfiguration(parent, style) {
  mSize = std::make_unique<NValueList>(NValueRef<int32_t>::Bind(SizeIndex));
  mSize->SetItems(&kSizeTable, kSizeCount);
  mSize->SetDefaultIndex(kDefaultSize);
  NLayout& buttonRow = *new NSideLayout(*this, kSideBottom);
  NLayout& content = *new NLineLayout(*this, NLineLayout::Vertical);
  style.GetStyleNames(StyleNames);
  BuildStylesSelector(*this);
  content.AddChild(*StylesSelector);
  BuildSizePanel(AddCaptionedPanel(*this, content, "size", "Size"));
  BuildColorsPanel(AddCaptionedPanel(*this, content, "colors", "Color settings"));
  BuildButtons(buttonRow);
  GetSchemes().SetStyleName(GetSelectedStyleName());
}

// Leaving the children to the base class would be too late, because mSize, Colours and the flags
// are destroyed before the base destructor runs.
NTexturedStyleConfiguration::~NTexturedStyleConfiguration() {
  // The selectors and buttons read the members: they go first.
  DestroyChildren(0);
}

void NTexturedStyleConfiguration::BuildStylesSelector(NControl& parent) {
  StylesSelector = new NSelector(&parent, NString("Styles"));
  // The column count is the square root of this, cut to a whole number and held between 1 and 4:
  // 10 styles give 3 columns, 20 give 4.
  const int32_t count = StyleNames.Count();
  StylesSelector->Grid = true;
  // No styles would give no columns; one keeps the grid well-formed.
  StylesSelector->Columns =
      std::max(1, std::min(kMaxStyleColumns, static_cast<int32_t>(std::sqrt(double(count)))));
  StylesSelector->SetFont(NStyle::kLarge2);
  StylesSelector->MinClientSize = {300, 200};
  const NString current = StyleNameOf(GetConfiguredStyle());
  // Stays at the first item when the style's name is not in the list.
  int32_t selected = 0;
  for (int32_t i = 0; i < count; ++i) {
    StylesSelector->AddItem(NCaptionHandle(StyleNames[i], kTextFlags));
    if (EqualsNoCase(StyleNames[i], current)) selected = i;
  }
  StylesSelector->SetCurrentIndex(selected, false);
  // Connected after the initial index is set, so building the window cannot run OnStylePicked,
  // which would reload the style with "SetDefaultColors".
  StylesSelector->OnChange.Connect(*this, &NTexturedStyleConfiguration::OnStylePicked);
}

void NTexturedStyleConfiguration::BuildSizePanel(NControl& panel) {
  new NGridLayout(panel, 2);
  // Set before the selector is made, since mSize is bound to this member and the selector takes
  // its value from there.
  SizeIndex = SizeIndexOf(GetConfiguredStyle().GetResize());
  ResizeSelector = new NSelector(&panel, NString("Resize"), mSize.get());
  AddLabeledControl(panel, Text("Resize"), *ResizeSelector);
  ResizeSelector->OnChange.Connect(*this, &NTexturedStyleConfiguration::OnValueChanged);
}

void NTexturedStyleConfiguration::BuildColorsPanel(NControl& panel) {
  panel.Help = Ansi(kColorsHelp);
  GetSchemes().CreatePresetBar(NPresetBarControls::For(panel), 0, true, true);
  // Fills the members that the colour buttons and switches below are bound to, so they start with
  // the style's values.
  CopyFromStyle();
  new NGridLayout(panel, 4);
  for (int32_t i = 0; i < NStyle::kMainColorCount; ++i) {
    const NString name = Ansi(("maincoloreditor" + std::to_string(i)).c_str());
    // The button works on Colours[i] itself. Its change event therefore carries no colour; Apply
    // reads the member.
    auto* button = new NColorSelectButton(&panel, name, NColorReference(Colours[i]));
    AddLabeledControl(panel, Text(kColourCaptions[i]), *button);
    button->Help = Ansi(kColorButtonHelp);
    button->MinClientSize.Height = 32;
    button->enablesavestate = false;
    button->OnChange.Connect(*this, &NTexturedStyleConfiguration::OnValueChanged);
  }
  // The table holds the address of each flag, so a switch is bound to the window's member and not
  // to this local table, which ends with the method.
  const struct {
    const char* name;
    const char* caption;
    uint8_t* flag;
    const char* help;
  } switches[] = {{"InvertColors", "Invert", &InvertColors, kInvertHelp},
                  {"EnableUpperCase", "Upper-case", &EnableUpperCase, kUpperCaseHelp}};
  for (const auto& entry : switches) {
    auto* button = new NCaptionButton(Ansi(entry.name), Text(entry.caption), true,
                                      NSwitchState::Bind(*entry.flag));
    button->Help = Ansi(entry.help);
    button->OnClick.Connect(*this, &NTexturedStyleConfiguration::OnValueChanged);
    panel.AddLayer(button);
  }
}

// Neither button stores the settings here: the change handlers have already put each change into
// the style through Apply. Cancel is connected to the base class's handler.
void NTexturedStyleConfiguration::BuildButtons(NLayout& row) {
  auto* ok = new NButton(this, NString("ok"), StandardButtonType::Ok);
  ok->MinClientSize.Height = 24;
  ok->Help = Ansi(kOkHelp);
  row.AddChild(*ok);
  auto* cancel = new NButton(this, NString("cancel"), Text("Cancel"));
  cancel->MinClientSize.Height = 24;
  cancel->Help = Ansi(kCancelHelp);
  cancel->OnClicked.Connect(*this, &NBaseStyleConfiguration::OnCancel);
  row.AddChild(*cancel);
}

// Empty when nothing valid is selected, as with an empty style list; Apply then passes the empty
// name on as "Style" and as the scheme store's name.
NString NTexturedStyleConfiguration::GetSelectedStyleName() const {
  const int32_t index = StylesSelector->GetCurrentIndex();
  if (index < 0 || index >= StyleNames.Count()) return NString();
  return StyleNames[index];
}

// The opposite direction to Apply: the style's values replace the window's, with the colours taken
// as set.
void NTexturedStyleConfiguration::CopyFromStyle() {
  const NStyle& style = GetConfiguredStyle();
  for (int32_t i = 0; i < NStyle::kMainColorCount; ++i)
    Colours[i] = style.GetMainColorAsSet(i);
  InvertColors = style.GetInvertColors() ? 1 : 0;
  EnableUpperCase = style.GetEnableUpperCase() ? 1 : 0;
}

// Starts from everything the style stores, so settings this window does not edit survive the
// reload. The flags tell which side holds the new values: with both false it is the window's
// members, with schemeLoaded it is the style.
void NTexturedStyleConfiguration::Apply(bool styleChanged, bool schemeLoaded) {
  NXmlElement settings;
  GetConfiguredStyle().StoreSettings(settings);
  // After a scheme is loaded the style already has its colours and flags while the members still
  // hold the old ones; writing them would undo the scheme.
  if (!schemeLoaded) {
    settings.SetAttribute("Style", NVariant(GetSelectedStyleName()));
    // On a change of style the members hold the colours of the style being left, so they are not
    // written and "SetDefaultColors" is set instead. Size and flags carry over to the new style.
    if (!styleChanged)
      for (int32_t i = 0; i < NStyle::kMainColorCount; ++i)
        settings.SetAttribute(kMainColorKeys[i], NVariant(FormatHexColor(Colours[i])));
    // Stored as a factor: index 4, "120%", becomes 1.2.
    settings.SetAttribute("Resize", NVariant(kSizePercent[SizeIndex] * 0.01));
    settings.SetAttribute("InvertColors", NVariant(int32_t{InvertColors != 0}));
    settings.SetAttribute("EnableUpperCase", NVariant(int32_t{EnableUpperCase != 0}));
    if (styleChanged) settings.SetAttribute("SetDefaultColors", NVariant(int32_t{1}));
  }
  // Must come before the load. The configured style is asked for again afterwards, not kept in a
  // reference from above, so the settings go to the style in use after this call.
  MakeStyleUnique();
  GetConfiguredStyle().LoadSettings(settings);
  Refresh(false);
  // Here the new values came from the style, so the members are read back and the window
  // repainted. After an edit in the window they already match.
  if (styleChanged || schemeLoaded) {
    CopyFromStyle();
    Invalidate();
  }
  // Schemes are kept per style name, so the store has to follow the selection.
  GetSchemes().SetStyleName(GetSelectedStyleName());
}

void NTexturedStyleConfiguration::OnStylePicked(NControlEventData&) {
  Apply(true, false);
}

// Shared by the size selector, the colour buttons and both switches. It need not know which one
// changed, because Apply writes all their members.
void NTexturedStyleConfiguration::OnValueChanged(NControlEventData&) {
  Apply(false, false);
}
