/*
 * Holds the fixed type names and, in a parallel table, the creators that build their controls or
 * values. A type entry keeps a slot number and fetches the creator when Create runs, so one
 * installed after the registry was made takes effect at the next call. The table starts with the
 * layouts, the plain controls and the built-in values; other slots stay null until Install fills
 * them, and Create raises an NException for a null one.
 */
#include "gui/descriptions/NGuiDescriptionType.h"

#include <cstring>

#include "core/containers/NException.h"
#include "gui/descriptions/NGuiBuiltInCreators.h"
#include "gui/bindings/NGuiNumericValues.h"
#include "gui/bindings/NValueNamed.h"
#include "io/xml/NXmlKey.h"
#include "params/values/NValue.h"
#include "text/format/NFormat.h"

namespace NGuiDescriptionNames {

// The position is the slot, so this order must match the creator table: "grid" is 0 and pairs with
// CreateGridLayout, "control" is 10 and pairs with CreatePlainControl.
const char* const kElements[kElementCount] = {
    "grid",           "top",           "left",
    "right",          "bottom",        "corner",
    "vertical",       "horizontal",    "overlay",
    "occupyborder",   "control",       "panel",
    "display",        "editor",        "container",
    "static",         "label",         "multilinestatic",
    "button",         "repeaterbutton", "checkbox",
    "comboedit",      "edit",          "multilineedit",
    "tabset",         "listbox",       "treecontrol",
    "menubar",        "progressbar",   "scrollbar",
    "tracker",        "vtracker",      "rotator",
    "knob",           "valuebutton",   "zoomer",
    "splitter",       "switcher",      "selector",
    "directorytree",  "coloreditor",   "colorselectbutton",
    "filelistbox",    "fileselector",  "grapheditor",
    "signalgeneratoreditor", "vector2deditor", "timegraph"};

// "int" and "int32" must stay first, because kInt and kInt32 below name their positions.
const char* const kValues[kValueCount] = {
    "int",        "int32",       "int64",          "int16",
    "float",      "double",      "stepdouble",     "percents",
    "signalgeneratorshape",      "frequency",      "frequencylog",
    "frequencylinear",           "volume",         "panorama",
    "pitch",      "timems",      "stdicon",        "stdbitmap",
    "stdcursor",  "stdfont",     "stdcolor",       "horizontalobjectlayout",
    "verticalobjectlayout",      "language",       "country",
    "threadpriority",            "controltype",    "captiontype",
    "modalvalue", "checkboxstate"};

} // namespace NGuiDescriptionNames

namespace {

using ElementCreator = NGuiDescriptionType::ElementCreator;
using ValueCreator = NGuiDescriptionType::ValueCreator;

// Fifteen creators are given for 47 element slots; the language sets the other 32 to null.
struct CreatorTable {
  // The ten layouts come first, then the five plain controls.
  ElementCreator elements[NGuiDescriptionNames::kElementCount] = {
      &CreateGridLayout,     &CreateTopLayout,        &CreateLeftLayout,
      &CreateRightLayout,    &CreateBottomLayout,     &CreateCornerLayout,
      &CreateVerticalLayout, &CreateHorizontalLayout, &CreateOverlayLayout,
      &CreateBorderLayout,   &CreatePlainControl, &CreatePanel, &CreateDisplay, &CreateEditor, &CreateContainer};
  ValueCreator values[NGuiDescriptionNames::kValueCount] = {};

  CreatorTable();
};

// Built on the first call, then shared by Install, the getters and the restoring of the built-in
// values.
CreatorTable& Table() {
  static CreatorTable table;
  return table;
}

// Compares without regard to case, as the registry does, and gives -1 for an unknown name.
template <int32_t N>
int32_t IndexOf(const NString& name, const char* const (&names)[N]) {
  for (int32_t i = 0; i < N; ++i)
    if (CompareNamesNoCase(name, NString::FromLiteral(names[i], static_cast<int32_t>(std::strlen(names[i])))) == 0) return i;
  return -1;
}

// The two integer names share one creator.
constexpr int32_t kInt = 0;
constexpr int32_t kInt32 = 1;

// Each type name must be one of kValues, since its slot indexes the array directly.
template <int32_t N>
void PlaceValueCreators(ValueCreator (&values)[NGuiDescriptionNames::kValueCount],
                        const NValueTypeCreator (&creators)[N]) {
  for (const NValueTypeCreator& type : creators) {
    const int32_t slot = IndexOf(NString::FromAnsi(type.typeName), NGuiDescriptionNames::kValues);
    values[slot] = type.create;
    // A creator listed for "int" also fills the slot of "int32"; one listed for "int32" would fill
    // its own slot only.
    if (slot == kInt) values[kInt32] = type.create;
  }
}

// Takes the array as a parameter because the CreatorTable constructor runs while Table() is still
// initialising its static, and entering Table() again there would be undefined behaviour.
void PlaceBuiltInValueCreators(ValueCreator (&values)[NGuiDescriptionNames::kValueCount]) {
  PlaceValueCreators(values, kNumericValueCreators);
  PlaceValueCreators(values, kNamedValueCreators);
}

// The number and named value types come with their classes.
CreatorTable::CreatorTable() {
  PlaceBuiltInValueCreators(values);
}

} // namespace

namespace NGuiDescriptionCreators {

// Replaces whatever the slot held; false, with the table unchanged, for an unknown name.
// Installing null empties the slot, so Create raises for it again.
bool Install(const NString& name, ElementCreator creator) {
  const int32_t slot = IndexOf(name, NGuiDescriptionNames::kElements);
  if (slot < 0) return false;
  Table().elements[slot] = creator;
  return true;
}

bool Install(const NString& name, ValueCreator creator) {
  const int32_t slot = IndexOf(name, NGuiDescriptionNames::kValues);
  if (slot < 0) return false;
  // Either integer name sets both slots, which keeps the two names equivalent.
  if (slot == kInt || slot == kInt32)
    Table().values[kInt] = Table().values[kInt32] = creator;
  else
    Table().values[slot] = creator;
  return true;
}

// Resets only the slots named in the built-in lists; creators installed under other value names
// stay.
void RestoreBuiltInValueCreators() {
  PlaceBuiltInValueCreators(Table().values);
}

// No range test: slot must be a position in the name list, as the registry's constructor passes
// it.
ElementCreator GetElementCreator(int32_t slot) {
  return Table().elements[slot];
}

ValueCreator GetValueCreator(int32_t slot) {
  return Table().values[slot];
}

} // namespace NGuiDescriptionCreators

NGuiDescriptionType::NGuiDescriptionType(const NString& name, bool valueType, int32_t slot)
    : mName(name), mValueType(valueType), mSlot(slot) {}

// Called on a value type, this raises the same NException as an element slot without a creator.
void NGuiDescriptionType::Create(NControl& parent, NXmlElement& element, bool addToLayout) const {
  const ElementCreator creator =
      mValueType ? nullptr : NGuiDescriptionCreators::GetElementCreator(mSlot);
  if (!creator) RaiseNoCreator();
  creator(parent, element, addToLayout);
}

std::unique_ptr<NValue> NGuiDescriptionType::Create(NXmlElement& element) const {
  // The mirror case: an element type gets no creator here and raises.
  const ValueCreator creator =
      mValueType ? NGuiDescriptionCreators::GetValueCreator(mSlot) : nullptr;
  if (!creator) RaiseNoCreator();
  return creator(element);
}

void NGuiDescriptionType::RaiseNoCreator() const {
  throw NException::NExceptionFormatted(
      NString(), NFormat("No creator is installed for the GUI description type \"{0}\".").Arg(mName),
      kNExceptionGeneral);
}
