// libFuzzer target of the GUI description's value elements and of hostile
// window states. The bytes are loaded as a document.
//
// Values: every element of the document that names a "type", and the root
// element once under each registered value type name, is made into a value
// through CreateValueFromType, reads a text and its stored form, is stepped
// and moved. A value's position stays in 0..1, and what it stores, once
// loaded, reads back to the same stored text.
//
// Window states: the document is the state of a window whose stateful
// children share names at several depths (a collapsable panel in a panel of
// the same name, one child saving no sub-state, one named like an attribute)
// and, under "state", the state a preset carries. The size stays a real one,
// and the state the window writes reads back to the same state.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "tests/TestText.h"
#include "tests/fuzz/FuzzDocument.h"
#include "gui/controls/NControl.h"
#include "gui/descriptions/NGuiDescription.h"
#include "gui/descriptions/NGuiDescriptionType.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "io/xml/NXmlKey.h"
#include "params/values/NValue.h"

namespace {

// Elements beyond this many are left alone, so that one input stays quick.
constexpr int32_t kMaxValueElements = 64;

void Check(bool condition, int line = __builtin_LINE()) {
  if (condition) return;
  std::fprintf(stderr, "gui_value_fuzz: the check of line %d failed\n", line);
  std::abort();
}

bool IsPosition(double position) {
  return position >= 0 && position <= 1;
}

// The stored text the value writes under its id ("" at its default).
NString StoredText(NValue& value) {
  NXmlElement written(NString("written"));
  value.Store(NStoreContext{NStoreContext::kWrite, &written});
  return written.GetAttributeText(NXmlKey(NString(value.GetId())), NString());
}

// The value loads the text it stores (or its default, when it stores none).
void Reload(NValue& value) {
  NXmlElement state(NString("state"));
  const NString stored = StoredText(value);
  if (!stored.IsEmpty()) state.SetAttribute(NXmlKey(NString(value.GetId())), NVariant(stored));
  value.Store(NStoreContext{0, &state});
}

// Every text, store and position path a control or a state file could take.
void Exercise(NValue& value, NXmlElement& element) {
  value.SetText(element.GetAttributeText("text", NString()));
  value.Store(NStoreContext{0, &element});
  Check(IsPosition(value.GetNormalized()));
  value.SetValueText(value.GetValueText());
  value.GetDisplayText(value.GetNormalized());
  value.ParseDisplayText(element.GetAttributeText("text", NString()));
  value.GetItemCaption(std::max(value.GetItemCount(), 1) - 1); // below 0 for max < min
  value.SelectItem(value.GetItemCount() / 2);
  value.Step(7, 70);
  value.StepFine(-13);
  value.SetNormalized(value.GetQuantizedNormalized());
  Check(IsPosition(value.GetNormalized()));
  double block[3] = {0, 0.5, 1};
  value.DenormalizeBlock(block, 3);

  // A stored text loaded and stored again stays, once loaded (a "-0" reads
  // back as 0, and so is stored as "0").
  Reload(value);
  const NString stored = StoredText(value);
  Reload(value);
  Check(StoredText(value) == stored);
}

void CreateAndExercise(NXmlElement& element) {
  std::unique_ptr<NValue> value;
  try {
    value = CreateValueFromType(element);
  } catch (const NException&) {
    return; // no "type", or a type whose creator is not installed
  }
  if (value) Exercise(*value, element);
}

void ExerciseValues(NXmlElement& root) {
  NXmlTreeIterator walk; // the root first
  walk.Begin(root);
  for (int32_t visited = 0; visited < kMaxValueElements && walk.Next(); ++visited)
    if (walk.Current()->HasAttribute("type")) CreateAndExercise(*walk.Current());

  NXmlElement typed;
  typed.Assign(root);
  for (const char* name : NGuiDescriptionNames::kValues) {
    typed.SetAttribute("type", NVariant(NString::FromAnsi(name)));
    CreateAndExercise(typed);
  }
}

// A window with stateful children of one name at two depths.
struct StateWindow {
  explicit StateWindow(NControl* root) : window(root, NString("Window")) {
    window.LayoutValid = true;
    window.MinSize = {40, 20};
    window.Size = {300, 200};
    auto* outer = new NControl(&window, NString("Panel"));
    outer->collapsable = true;
    auto* inner = new NControl(outer, NString("Panel"));
    inner->collapsable = true;
    new NControl(inner, NString("Panel"));
    auto* quiet = new NControl(&window, NString("Quiet"));
    quiet->savesubcontrolstate = false;
    new NControl(quiet, NString("Panel"));
    auto* named = new NControl(&window, NString("WindowPos"));
    named->collapsable = true;
  }
  NControl window;
};

void ExerciseWindowState(NXmlElement& state) {
  static const std::unique_ptr<NControl> root = NControl::CreateModuleRoot(nullptr);
  StateWindow loaded(root.get());
  try {
    loaded.window.LoadWindowState(state);
    loaded.window.LoadPresetInfo(state);
  } catch (const NException&) {
    return;
  }
  const NControl& window = loaded.window;
  Check(window.Size == window.MinSize ||
        (window.Size.Width >= window.MinSize.Width && window.Size.Height >= window.MinSize.Height));
  NXmlElement written(NString("ControlState"));
  loaded.window.SaveWindowState(written);
  StateWindow again(root.get());
  again.window.LoadWindowState(written);
  Check(again.window.Pos == window.Pos);
  Check(again.window.Size == window.Size);
  NXmlElement rewritten(NString("ControlState"));
  again.window.SaveWindowState(rewritten);
  Check(rewritten.Compare(written) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NXmlElement root;
  if (!LoadFuzzDocument(data, size, root)) return 0;
  ExerciseValues(root);
  ExerciseWindowState(root);
  return 0;
}
