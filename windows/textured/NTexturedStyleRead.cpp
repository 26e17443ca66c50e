// Reading the textured style's definition: every element definition from
// the sub-items of the definition's root, with the fallbacks between them,
// then the per-element table of borders, offsets and inversion sets.

#include <cmath>

#include "core/containers/NException.h"
#include "io/resources/NResourceLibrary.h"
#include "windows/styles/NStyleBitmap.h"
#include "windows/textured/NTexturedStyle.h"

namespace {

// GetAttribute takes no key: it returns the attribute that HasAttribute has just found, so the two
// calls belong together in this order.
int32_t IntAttribute(NXmlElement& element, const NXmlKey& key, int32_t fallback) {
  return element.HasAttribute(key) ? element.GetAttribute().ToInt() : fallback;
}

// The sub-item named name, made empty when absent: a missing element reads
// as defaults.
NXmlElement& Made(NXmlElement& parent, const char* name) {
  return parent.GetOrAddSubItem(NString::FromAnsi(name));
}

// Cleared first, so that nothing from an earlier definition stays when the style is read again.
void ReadFrame(NStyleFrameElement& frame, NXmlElement& element, NStyle& style) {
  frame.Clear();
  frame.Read(element, style);
}

// An optional frame: read into own and used when the root has it, else the
// fallback serves.
NStyleFrameElement* ReadOptionalFrame(NStyleFrameElement& own, NStyleFrameElement& fallback,
                                      NXmlElement& root, const char* name, NStyle& style) {
  // Cleared even when the fallback ends up serving, so the unused frame keeps no pictures of an
  // earlier definition. The result is an address, not a copy: the caller's pointer and the
  // fallback then share one object, and both must live as long as the pointer is used.
  own.Clear();
  NXmlElement* element = root.FindSubItem(NString::FromAnsi(name));
  if (!element) return &fallback;
  own.Read(*element, style);
  return &own;
}

NStyleStateImages* ReadOptionalSet(NStyleStateImages& own, NStyleStateImages& fallback,
                                   NXmlElement& root, const char* name, NStyle& style) {
  // Works as ReadOptionalFrame does, for a single image set.
  own.Clear();
  NXmlElement* element = root.FindSubItem(NString::FromAnsi(name));
  if (!element) return &fallback;
  own.Read(*element, style, 0);
  return &own;
}

void ReadSet(NStyleStateImages& set, NXmlElement& parent, const char* name, NStyle& style) {
  set.Read(Made(parent, name), style, 0);
}

// An element with neither attributes nor sub-items counts as absent when the vertical tracker
// looks for its own definition.
bool HasContent(const NXmlElement& element) {
  return !element.GetAttributes().IsEmpty() || !element.GetSubItems().IsEmpty();
}

// The position in these lists is the place index used for the variants and for the pointers to
// them, so the order of the names matters.
const char* const kKnobVariants[NTexturedStyle::kPlaceCount] = {"knobincontrol", "knobindisplay",
                                                                "knobineditor"};
const char* const kRotatorVariants[NTexturedStyle::kPlaceCount] = {
    "rotatorincontrol", "rotatorindisplay", "rotatorineditor"};

// Each variant named and enabled in the root is read and used; the others
// use the plain element.
void ReadKnobVariants(NStyleKnobElement (&variants)[NTexturedStyle::kPlaceCount],
                      NStyleKnobElement* (&in)[NTexturedStyle::kPlaceCount],
                      NStyleKnobElement& plain, const char* const (&names)[3], NXmlElement& root,
                      NStyle& style, NStyleKnobElement::Kind kind) {
  for (int32_t place = 0; place < NTexturedStyle::kPlaceCount; ++place) {
    variants[place].Clear();
    // Set before the checks, so each place has a usable element whichever way the loop goes on.
    in[place] = &plain;
    NXmlElement* element = root.FindSubItem(NString::FromAnsi(names[place]));
    // The attribute must be there and not zero: a variant without "enabled" reads as 0 and the
    // plain element stays in use.
    if (!element || IntAttribute(*element, "enabled", 0) == 0) continue;
    variants[place].Read(*element, style, kind);
    in[place] = &variants[place];
  }
}

} // namespace

// The table is built last because it copies numbers out of the elements that the four readers fill
// and follows the Display, Editor, Value and Selector pointers that ReadFrames sets. Reading an
// element again later without rebuilding the table would leave old borders in it.
void NTexturedStyle::ReadStyle(NWindowsModule* owner) {
  DeleteCopies();
  mWindowScale = GetDefaultScale();
  NStyle::ReadStyle(owner);
  NXmlElement& root = GetResources();
  ReadFrames(root);
  ReadControls(root);
  ReadKnobs(root);
  ReadParts(root);
  BuildElementTable();
}

void NTexturedStyle::ReadFrames(NXmlElement& root) {
  ReadFrame(WindowFrame, Made(root, "window"), *this);
  ReadFrame(PanelFrame, Made(root, "panel"), *this);
  ReadFrame(ControlFrame, Made(root, "control"), *this);
  // Without a "display" element Display points at ControlFrame itself, and likewise Editor. Value
  // and Selector fall back to the body of the edit frame in the same way, so a change to a
  // fallback shows in each pointer that uses it.
  Display = ReadOptionalFrame(OwnDisplayFrame, ControlFrame, root, "display", *this);
  Editor = ReadOptionalFrame(OwnEditorFrame, ControlFrame, root, "editor", *this);
  ReadFrame(EditFrame, Made(root, "edit"), *this);
  Value = ReadOptionalSet(OwnValue, EditFrame.Body, root, "value", *this);
  Selector = ReadOptionalSet(OwnSelector, EditFrame.Body, root, "selector", *this);
  ReadFrame(MenuFrame, Made(root, "menu"), *this);
}

void NTexturedStyle::ReadControls(NXmlElement& root) {
  Button.Read(Made(root, "button"), *this);
  CaptionButton.Read(Made(root, "captionbutton"), *this);
  RadioButton.Clear();
  RadioButton.Read(Made(root, "radiobutton"), *this);
  CheckBox.Clear();
  CheckBox.Read(Made(root, "checkbox"), *this);
  Tracker.Clear();
  Tracker.Read(Made(root, "tracker"), *this);
  VTracker.Clear();
  // Set ahead of both branches, so the flag is in place whichever definition is read.
  VTracker.Vertical = true;
  NXmlElement* vertical = root.FindSubItem(NString("vtracker"));
  // A "vtracker" that is present but empty is treated like a missing one and gets the turned
  // horizontal pictures.
  if (vertical && HasContent(*vertical)) {
    VTracker.Read(*vertical, *this);
  } else {
    // The horizontal definition turned a quarter; its value button as read.
    VTracker.Read(Made(root, "tracker"), *this);
    // The horizontal definition was read a second time into VTracker, so turning these sets leaves
    // Tracker as it is.
    VTracker.Image.MakeVertical();
    VTracker.Selector.MakeVertical();
    VTracker.Pointer.MakeVertical();
  }
  ProgressBar.Clear();
  ProgressBar.Read(Made(root, "progressbar"), *this);
}

void NTexturedStyle::ReadKnobs(NXmlElement& root) {
  Knob.Clear();
  Knob.Read(Made(root, "knob"), *this, NStyleKnobElement::kKnob);
  // The plain knob is the fallback for each place without an enabled variant; the rotators below
  // follow the same pattern.
  ReadKnobVariants(KnobVariants, KnobIn, Knob, kKnobVariants, root, *this,
                   NStyleKnobElement::kKnob);
  Rotator.Clear();
  Rotator.Read(Made(root, "rotator"), *this, NStyleKnobElement::kRotator);
  ReadKnobVariants(RotatorVariants, RotatorIn, Rotator, kRotatorVariants, root, *this,
                   NStyleKnobElement::kRotator);
}

void NTexturedStyle::ReadParts(NXmlElement& root) {
  HScrollBar.Clear();
  HScrollBar.Read(Made(root, "hscrollbar"), *this);
  VScrollBar.Clear();
  VScrollBar.Read(Made(root, "vscrollbar"), *this);
  TabSet.Clear();
  TabSet.Read(Made(root, "tabset"), *this);
  MenuBar.Clear();
  MenuBar.Read(Made(root, "menubar"), *this);
  // The three icon names have no fallback, unlike the alpha, which is 255 when absent.
  ReadCheckIcons(Made(root, "controlcheckbox"));
  NXmlElement& list = Made(root, "listcontrol");
  ReadSet(ListSelector, list, "selector", *this);
  ReadSet(ListSelectedItem, list, "selecteditem", *this);
  // The same "menu" element that ReadFrames reads as a frame also holds the sets for the menu's
  // rows.
  NXmlElement& menu = Made(root, "menu");
  ReadSet(MenuSelector, menu, "selector", *this);
  ReadSet(MenuSelectedItem, menu, "selecteditem", *this);
  NXmlElement& tree = Made(root, "treecontrol");
  TreeInvertLineColor = IntAttribute(tree, "invertlinecolor", 0) != 0;
  // Kept in the definition's pixels: neither this reader nor the expander's painter scales it.
  TreeParentCrossOffset = IntAttribute(tree, "parentcrossoffset", 3);
  NXmlElement& splitter = Made(root, "splitter");
  // The "vimage" set serves the splitter between columns, and "himage" the other direction.
  ReadSet(VSplitter, splitter, "vimage", *this);
  ReadSet(HSplitter, splitter, "himage", *this);
}

void NTexturedStyle::ReadCheckIcons(NXmlElement& element) {
  const auto resourceName = [&](const char* key) {
    return element.GetRequiredAttribute(NXmlKey::FromText(key)).ToString();
  };
  ReadResourceIcon(ControlCheckIcons.On, resourceName("iconon"), true);
  ReadResourceIcon(ControlCheckIcons.Off, resourceName("iconoff"), true);
  ReadResourceIcon(ControlCheckIcons.Grayed, resourceName("icongrayed"), true);
  ControlCheckIcons.Alpha = static_cast<uint8_t>(IntAttribute(element, "alpha", 255));
}

// -- Element table --------------------------------------------------------------

void NTexturedStyle::SetEntry(int32_t element, const NStyleStateImages& source,
                              NStyleStateImages* inversion, bool layoutBorder) {
  // Borders and offsets are copied as they are now, while the inversion is kept as a pointer to a
  // set the style owns. That set may differ from source, so an element can take its borders from
  // one picture and its text shade from another.
  ElementEntry& entry = mElements[element];
  entry.BorderX = source.BorderX;
  entry.BorderY = source.BorderY;
  entry.ContentOffsetX = source.ContentOffsetX;
  entry.ContentOffsetY = source.ContentOffsetY;
  entry.InvertClicked = source.InvertClicked;
  entry.Inversion = inversion;
  if (layoutBorder)
    mDefaultLayoutBorders[element] = {source.DefLayoutBorderX, source.DefLayoutBorderY};
}

// A frame drawn from single-resolution images gets a thicker border at a
// high display scale.
void NTexturedStyle::GrowFrameBorder(int32_t element, const NStyleFrameElement& frame) {
  const NStyleBitmapList& bitmaps = frame.Body.Images[NStyleStateImages::kNormal].Bitmaps;
  // Pictures with oversampling above 1 leave the border as it is. A frame without bitmaps goes on
  // and may grow.
  if (!bitmaps.empty() && bitmaps.front()->Oversampling > 1) return;
  // The growth is what scaling adds to eight pixels: where ScaleX(8) gives 12 the border gains 4,
  // and at an unchanged scale it gains 0 and the method returns.
  const int32_t growX = ScaleX(8) - 8, growY = ScaleY(8) - 8;
  if (growX <= 0 && growY <= 0) return;
  mElements[element].BorderX += growX;
  mElements[element].BorderY += growY;
}

void NTexturedStyle::BuildElementTable() {
  // Reset first, so that elements not set below hold defaults and the growth further down starts
  // from fresh borders.
  for (ElementEntry& entry : mElements)
    entry = ElementEntry{};
  const auto frame = [&](int32_t element, NStyleFrameElement& definition, bool layoutBorder) {
    SetEntry(element, definition.Body, &definition.Body, layoutBorder);
  };
  // The window and the menu pass false, so their default layout borders are not written here.
  frame(kWindow, WindowFrame, false);
  frame(kPanel, PanelFrame, true);
  frame(kControl, ControlFrame, true);
  frame(kDisplay, *Display, true);
  frame(kEditor, *Editor, true);
  frame(kEdit, EditFrame, true);
  frame(kMenu, MenuFrame, false);
  SetEntry(kButton, Button.Image, &Button.Image, true);
  SetEntry(kCaptionButton, CaptionButton.Image, &CaptionButton.Image, true);
  SetEntry(kCheckBox, CheckBox.Image, &CheckBox.Image, true);
  // Borders come from the tracker's image, but with the value button enabled the inversion comes
  // from that button's set. The knobs below do the same.
  const auto tracker = [&](int32_t element, NStyleTrackerElement& definition) {
    SetEntry(element, definition.Image,
             definition.EnableValueButton ? &definition.ValueButton : &definition.Image, true);
  };
  tracker(kTracker, Tracker);
  tracker(kVTracker, VTracker);
  tracker(kProgressBar, ProgressBar);
  const auto knob = [&](int32_t element, NStyleKnobElement& definition) {
    SetEntry(element, definition.Image,
             definition.EnableValueButton ? &definition.ValueButton : &definition.Image, true);
  };
  knob(kRotator, Rotator);
  knob(kKnob, Knob);
  SetEntry(kHScrollBar, HScrollBar.Image, &HScrollBar.Image, true);
  SetEntry(kVScrollBar, VScrollBar.Image, &VScrollBar.Image, true);
  // The switcher has no element of its own here and shares the value's set.
  SetEntry(kSwitcher, *Value, Value, true);
  SetEntry(kValue, *Value, Value, true);
  SetEntry(kSelector, *Selector, Selector, true);
  // Tabs and menu bars take their borders from the background and their inversion from the
  // selected item.
  SetEntry(kTabSet, TabSet.Image, &TabSet.SelectedItem, true);
  SetEntry(kMenuBar, MenuBar.Image, &MenuBar.SelectedItem, true);

  // Must follow the SetEntry calls, which overwrite the borders. When Display falls back to
  // ControlFrame, each still has its own entry, so no border grows twice.
  GrowFrameBorder(kWindow, WindowFrame);
  GrowFrameBorder(kPanel, PanelFrame);
  GrowFrameBorder(kControl, ControlFrame);
  GrowFrameBorder(kDisplay, *Display);
  GrowFrameBorder(kEditor, *Editor);
  GrowFrameBorder(kMenu, MenuFrame);
  // Half the room for box and gap, rounded up: a box 13 wide with a space of 2 gives (13 + 2 + 1)
  // / 2 = 8.
  const int32_t boxShift =
      (CheckBox.On.Images[NStyleStateImages::kNormal].Width + CheckBox.ContentSpace + 1) / 2;
  // Adding the same shift to border and offset raises their sum by twice the shift, 16 in the
  // example, and leaves their difference unchanged. So the room for the box is gained on one side
  // only.
  mElements[kCheckBox].BorderX += boxShift;
  mElements[kCheckBox].ContentOffsetX += boxShift;
}
