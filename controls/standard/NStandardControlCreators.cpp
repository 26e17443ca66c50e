// Each standard control element: the control made under its parent with an
// empty name and the element's settings, its element read, and (inside a
// layout element) its place in the parent's newest layout.

#include "controls/standard/NStandardControlCreators.h"

#include "controls/standard/NButton.h"
#include "controls/standard/NCheckBox.h"
#include "controls/editing/NComboEdit.h"
#include "controls/editing/NEdit.h"
#include "controls/lists/NItemGrid.h"
#include "controls/standard/NKnob.h"
#include "controls/lists/NListBox.h"
#include "controls/lists/NListModel.h"
#include "controls/menus/NMenuBar.h"
#include "controls/standard/NPanel.h"
#include "controls/editing/NPianoControl.h"
#include "controls/standard/NProgressBar.h"
#include "controls/scales/NScrollBar.h"
#include "controls/standard/NSelector.h"
#include "controls/standard/NStaticText.h"
#include "controls/standard/NSwitcher.h"
#include "controls/standard/NTabSet.h"
#include "controls/standard/NTracker.h"
#include "controls/trees/NTreeControl.h"
#include "controls/standard/NValueButton.h"
#include "controls/editing/NVectorEditor.h"
#include "controls/standard/NVerticalTracker.h"
#include "controls/scales/NZoomer.h"
#include "gui/descriptions/NGuiDescriptionType.h"
#include "gui/controls/NLayout.h"
#include "gui/bindings/NPianoKeys.h"
#include "io/xml/NXmlElement.h"

namespace {

using ElementCreator = NGuiDescriptionType::ElementCreator;

// Caption text flags: one line centred vertically, and several lines.
constexpr int32_t kSingleLine = NCaptionHandle::kCentred;
constexpr int32_t kMultiLine = 8;
constexpr int32_t kFontLarge1 = 4;
// The text lines a multi-line edit's minimal height holds.
constexpr int32_t kMultiLineRows = 5;
// The described scroll bar: vertical, a page of 10 over 0 .. 100, at 0.
constexpr int32_t kVertical = 0;
constexpr int32_t kScrollMaximum = 100;
constexpr int32_t kScrollPage = 10;

// control, made under parent and read from its element, joins parent's
// newest layout with its placement keys when it is built inside a layout
// element, unless it became parent's client.
void Place(NControl& parent, NControl& control, NXmlElement& element, bool addToLayout) {
  if (!addToLayout || parent.ClientControl == &control || parent.Layouts.empty()) return;
  NLayout& layout = *parent.Layouts.back();
  layout.AddChild(control);
  layout.ReadChildAttributes(control, element);
}

// make builds the control under parent, which owns it from then on; the
// control reads its element and takes its place.
template <class Make>
void Build(NControl& parent, NXmlElement& element, bool addToLayout, Make make) {
  NControl& control = make(parent);
  control.ReadAttributes(element);
  Place(parent, control, element, addToLayout);
}

// The element of a class made from (parent, empty name).
template <class Control>
void CreatePlain(NControl& parent, NXmlElement& element, bool addToLayout) {
  Build(parent, element, addToLayout,
        [](NControl& owner) -> NControl& { return *new Control(&owner, NString()); });
}

NCaptionHandle EmptyCaption(int32_t textFlags) {
  return NCaptionHandle(NString(), textFlags);
}

void CreateStatic(NControl& parent, NXmlElement& element, bool addToLayout) {
  Build(parent, element, addToLayout, [](NControl& owner) -> NControl& {
    return *new NStatic(&owner, NString(), EmptyCaption(kSingleLine), false);
  });
}

void CreateLabel(NControl& parent, NXmlElement& element, bool addToLayout) {
  Build(parent, element, addToLayout, [](NControl& owner) -> NControl& {
    return *new NLabel(&owner, NString(), EmptyCaption(kSingleLine));
  });
}

void CreateMultiLineStatic(NControl& parent, NXmlElement& element, bool addToLayout) {
  Build(parent, element, addToLayout, [](NControl& owner) -> NControl& {
    auto* text = new NStaticText(&owner, NString(), EmptyCaption(kMultiLine));
    MakeMultiLineStatic(*text);
    return *text;
  });
}

void CreatePanel(NControl& parent, NXmlElement& element, bool addToLayout) {
  Build(parent, element, addToLayout,
        [](NControl& owner) -> NControl& { return *new NPanel(&owner, NString(), true); });
}

// An unframed panel that opens a section of its own in the manual.
void CreateContainer(NControl& parent, NXmlElement& element, bool addToLayout) {
  Build(parent, element, addToLayout, [](NControl& owner) -> NControl& {
    auto* panel = new NPanel(&owner, NString(), false);
    panel->HelpRoot = true;
    return *panel;
  });
}

void CreateButton(NControl& parent, NXmlElement& element, bool addToLayout) {
  Build(parent, element, addToLayout, [](NControl& owner) -> NControl& {
    return *new NButton(&owner, NString(), EmptyCaption(0));
  });
}

void CreateRepeatButton(NControl& parent, NXmlElement& element, bool addToLayout) {
  Build(parent, element, addToLayout, [](NControl& owner) -> NControl& {
    return *new NRepeatButton(&owner, NString(), EmptyCaption(kSingleLine));
  });
}

// The state in the box's own storage.
void CreateCheckBox(NControl& parent, NXmlElement& element, bool addToLayout) {
  Build(parent, element, addToLayout, [](NControl& owner) -> NControl& {
    return *new NCheckBox(&owner, NString(), EmptyCaption(kSingleLine), NBoolBinding());
  });
}

void CreateScrollBar(NControl& parent, NXmlElement& element, bool addToLayout) {
  Build(parent, element, addToLayout, [](NControl& owner) -> NControl& {
    return *new NScrollBar(&owner, NString(), kVertical, 0, kScrollMaximum, 0, kScrollPage);
  });
}

// Both edit elements carry the on-screen keyboard's button.
void CreateEdit(NControl& parent, NXmlElement& element, bool addToLayout) {
  Build(parent, element, addToLayout, [](NControl& owner) -> NControl& {
    return *new NEdit(&owner, NString(), NString(), true);
  });
}

void CreateMultiLineEdit(NControl& parent, NXmlElement& element, bool addToLayout) {
  Build(parent, element, addToLayout, [](NControl& owner) -> NControl& {
    auto* edit = new NEdit(&owner, NString(), NString(), true);
    edit->Flags |= NEdit::kMultiLine;
    edit->LayoutRatio.Height = 100;
    edit->Rows = kMultiLineRows;
    return *edit;
  });
}

// Every tab fitted into the width until the element says otherwise.
void CreateTabSet(NControl& parent, NXmlElement& element, bool addToLayout) {
  Build(parent, element, addToLayout,
        [](NControl& owner) -> NControl& { return *new NTabSet(&owner, NString(), true); });
}

// A grid without background that, as a container, opens a manual section
// of its own.
void CreateSplitter(NControl& parent, NXmlElement& element, bool addToLayout) {
  Build(parent, element, addToLayout, [](NControl& owner) -> NControl& {
    auto* grid = new NItemGrid(&owner, NString(), false);
    grid->HelpRoot = true;
    return *grid;
  });
}

// An owned, empty item list, which the element's items then fill.
void CreateListBox(NControl& parent, NXmlElement& element, bool addToLayout) {
  auto* list = new NListBox(&parent, NString());
  list->SetModel(new NItemArrayModel(true), true);
  list->ReadItemList(element);
  Place(parent, *list, element, addToLayout);
}

// The tree owns the items it reads from the element.
void CreateTreeControl(NControl& parent, NXmlElement& element, bool addToLayout) {
  auto* tree = new NTreeControl(&parent, NString());
  tree->ReadItemTree(element);
  Place(parent, *tree, element, addToLayout);
}

void CreateRotator(NControl& parent, NXmlElement& element, bool addToLayout) {
  Build(parent, element, addToLayout, [](NControl& owner) -> NControl& {
    auto* knob = new NKnob(&owner, NString());
    knob->StyleElement = NKnob::kElementRotator;
    knob->Font = kFontLarge1;
    return *knob;
  });
}

// The vector in the editor's own storage.
void CreateVectorEditor(NControl& parent, NXmlElement& element, bool addToLayout) {
  Build(parent, element, addToLayout, [](NControl& owner) -> NControl& {
    return *new NVectorEditor(&owner, NString(), NValueRef<NVector2D>());
  });
}

struct NamedCreator {
  const char* name;
  ElementCreator create;
};

const NamedCreator kCreators[] = {
    {"panel", &CreatePanel},
    {"container", &CreateContainer},
    {"static", &CreateStatic},
    {"label", &CreateLabel},
    {"multilinestatic", &CreateMultiLineStatic},
    {"button", &CreateButton},
    {"repeaterbutton", &CreateRepeatButton},
    {"checkbox", &CreateCheckBox},
    {"comboedit", &CreatePlain<NComboEdit>},
    {"edit", &CreateEdit},
    {"multilineedit", &CreateMultiLineEdit},
    {"tabset", &CreateTabSet},
    {"listbox", &CreateListBox},
    {"treecontrol", &CreateTreeControl},
    {"menubar", &CreatePlain<NMenuBar>},
    {"progressbar", &CreatePlain<NProgressBar>},
    {"scrollbar", &CreateScrollBar},
    {"tracker", &CreatePlain<NTracker>},
    {"vtracker", &CreatePlain<NVerticalTracker>},
    {"rotator", &CreateRotator},
    {"knob", &CreatePlain<NKnob>},
    {"valuebutton", &CreatePlain<NValueButton>},
    {"switcher", &CreatePlain<NSwitcher>},
    {"selector", &CreatePlain<NSelector>},
    {"zoomer", &CreatePlain<NZoomer>},
    {"splitter", &CreateSplitter},
    {"vector2deditor", &CreateVectorEditor},
};

NPianoKeys& CreatePiano(NControl& parent, const NString& name, int32_t kind) {
  return *new NPianoControl(&parent, name, kind);
}

void InstallAll() {
  for (const NamedCreator& creator : kCreators)
    NGuiDescriptionCreators::Install(NString::FromAnsi(creator.name), creator.create);
  InstallPianoKeysCreator(&CreatePiano);
}

} // namespace

void InstallStandardControlCreators() {
  [[maybe_unused]] static const bool installed = (InstallAll(), true);
}
