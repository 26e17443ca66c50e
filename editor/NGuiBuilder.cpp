// The GUI builder's run: the GUI element, the background and editor-wide
// keys, each "control" element made, finished and placed, the children's
// paint order and the first build's size. GUI thread.

#include "editor/NGuiBuilder.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "controls/skin/NSkinConventions.h"
#include "core/containers/NException.h"
#include "core/threads/NScopedLock.h"
#include "core/containers/NStringArray.h"
#include "dsp/spectral/NTunerFeed.h"
#include "editor/NAudioPluginEditor.h"
#include "editor/NEditorDisplayCreators.h"
#include "io/xml/NXmlElement.h"
#include "modular/product/NPluginDefinition.h"
#include "multiband/analyzer/NSpectrumAnalyzer.h"
#include "multiparams/NMultiParameter.h"
#include "plugin/object/NAudioPlugin.h"
#include "text/format/NFormat.h"
#include "windows/styles/NStyleBase.h"

namespace {

// The style element of a control that paints no background of the style's.
constexpr int32_t kStyleNoBackground = 1;
// Used when the GUI element has no "Background" key of its own.
constexpr const char* kDefaultBackground = "plugin";

// a + b - 1 held to the int32 range: a huge size must not wrap a
// placement's far edge below its near one.
int32_t FarEdge(int32_t start, int32_t length) {
  const int64_t edge = static_cast<int64_t>(start) + length - 1;
  return static_cast<int32_t>(std::clamp<int64_t>(edge, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

int32_t RoundToInt(double value) {
  return SkinRound(value);
}

// Lets a tuner display that is deleted with the editor's children give up
// the slot that still holds it, so that the slot does not delete it again.
// The display's tag table keeps its feed and its definition. Made once and
// never destroyed, so it outlives every display.
class TunerSlotKeeper : public NEventTarget {
public:
  // Both tags store plain pointers that the display does not own. Release needs both of them to
  // find the slot.
  static constexpr uint32_t kFeedTag = MakeSlotTag("TUNF");
  static constexpr uint32_t kDefinitionTag = MakeSlotTag("TUND");

  // Call this once the feed is in its slot. From then on either the display's destructor or its
  // OnDestroy event can start the release, whichever comes first.
  static void Keep(NControl& display, NTunerFeed& feed, NPluginDefinition& definition) {
    StoreSlot(display.Slots, kFeedTag, NDataSlot::kPlain, reinterpret_cast<NSlotData*>(&feed));
    StoreSlot(display.Slots, kDefinitionTag, NDataSlot::kPlain,
              reinterpret_cast<NSlotData*>(&definition));
    static TunerSlotKeeper* const keeper = new TunerSlotKeeper;
    display.OnDestroy.Connect(*keeper, &TunerSlotKeeper::OnDisplayDestroyed);
  }

  static void Release(NControl& display) {
    NSlotData* const feed = FindSlotData(display.Slots, kFeedTag);
    auto* definition =
        reinterpret_cast<NPluginDefinition*>(FindSlotData(display.Slots, kDefinitionTag));
    // A display that was never kept, or has already been released, lacks the feed tag and ends
    // here. That makes a second call harmless.
    if (!feed || !definition) return;
    const NScopedLock lock(definition->GetEngineLock(), true, true);
    NPluginDefinition::TunerTable& tuners = definition->GetTuners();
    // Slots are searched by feed pointer and not by a remembered number, so a slot that has since
    // been given another feed is left alone. The engine lock covers both the search and the
    // release.
    for (int32_t slot = 0; slot < NPluginDefinition::kEngineSlots; ++slot)
      if (reinterpret_cast<NSlotData*>(tuners.Get(slot)) == feed) tuners.Release(slot);
    // Freeing the feed tag marks the release as done; the definition tag may stay, because the
    // check above needs both.
    FreeSlot(display.Slots, kFeedTag);
  }

private:
  void OnDisplayDestroyed(NControlEventData& data) { Release(*data.control); }
};

// Puts the element's target and type around the original message, so that the user can tell which
// element of the description failed.
NException ElementError(const NString& target, const NString& type, const NString& message) {
  return NException::NExceptionFormatted(
      NString(),
      NFormat("Error loading control {0} of type {1}.\n\nError: {2}")
          .Arg(target)
          .Arg(type)
          .Arg(message),
      kNExceptionGeneral);
}

} // namespace

// Copies the plug-in's multiparameters into a typed list in the same order, so that number n in
// the description is entry n - 1.
NGuiBuilder::NGuiBuilder(NAudioPluginEditor& editor, NAudioPlugin& plugin,
                         NPluginDefinition& definition)
    : mEditor(editor), mPlugin(plugin), mDefinition(definition) {
  for (auto& multi : plugin.GetMultiParameters())
    mMultis.push_back(dynamic_cast<NMultiParameter*>(multi.get()));
  // A list with a foreign object counts only up to it.
  const auto foreign = std::find(mMultis.begin(), mMultis.end(), nullptr);
  // Cutting at the first foreign object, rather than taking out just that one, keeps the numbers
  // of the remaining entries unchanged. Without a foreign object nothing is erased.
  mMultis.erase(foreign, mMultis.end());
}

void ReleaseTunerSlot(NControl& display) {
  TunerSlotKeeper::Release(display);
}

// Brings a stored index back into range when the description has fewer GUIs: index 5 with 3 GUIs
// becomes 2. A count below 1 gives 0 and avoids a division by zero.
int32_t NGuiBuilder::ReduceGuiIndex(int32_t index, int32_t count) {
  return count < 1 ? 0 : index % count;
}

// Looks for the element named by the prefix and the index. If there is none, the root itself
// serves as the GUI element, so a description can hold its controls directly.
NXmlElement& NGuiBuilder::ChooseGuiElement(NXmlElement& root, int32_t index) {
  const NString name =
      NFormat("{0}{1}").Arg(NString::FromAnsi(kGuiElementPrefix)).ArgInt(index).GetText();
  NXmlElement* gui = root.FindSubItem(name);
  return gui ? *gui : root;
}

// Tells a multiparameter number from a control's name: "12" is a number, "12a" and the empty text
// are not.
bool NGuiBuilder::IsNumberTarget(const NString& target) {
  if (target.IsEmpty()) return false;
  for (int32_t i = 0; i < target.Length(); ++i) {
    const char16_t unit = target.UnitAt(i);
    if (unit != u'-' && (unit < u'0' || unit > u'9')) return false;
  }
  return true;
}

// Reads an optional minus and the digits after it, up to the first other character: "-12x" gives
// -12, and a text without digits gives 0, which MultiParameterAt rejects.
int32_t NGuiBuilder::ParseTargetNumber(const NString& text) {
  int32_t i = 0;
  const bool negative = i < text.Length() && text.UnitAt(i) == u'-';
  if (negative) ++i;
  int64_t value = 0;
  for (; i < text.Length(); ++i) {
    const char16_t unit = text.UnitAt(i);
    if (unit < u'0' || unit > u'9') break;
    // Held past the int32 range, so a long number stays out of range.
    value = std::min<int64_t>(value * 10 + (unit - u'0'), int64_t{1} << 32);
  }
  value = negative ? -value : value;
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// Keeps the index itself, not an address, in the data pointer of the first free slot, under tag 0.
// It must never be dereferenced. With no free slot, nothing is recorded and ReadIndexTag returns
// -1.
void NGuiBuilder::RecordIndexTag(NControl& control, int32_t index) {
  for (NDataSlot& slot : control.Slots) {
    if (slot.tag != NDataSlot::kFree) continue;
    slot = {0, NDataSlot::kPlain, reinterpret_cast<NSlotData*>(static_cast<intptr_t>(index))};
    return;
  }
}

int32_t NGuiBuilder::ReadIndexTag(const NControl& control) {
  const int32_t slot = FindSlot(control.Slots, 0);
  if (slot < 0) return -1;
  return static_cast<int32_t>(reinterpret_cast<intptr_t>(control.Slots[slot].data));
}

// Numbers count from 1. Zero, negative numbers and those past the list give null, and the callers
// decide whether that is an error.
NMultiParameter* NGuiBuilder::MultiParameterAt(int32_t number) const {
  if (number < 1 || number > MultiParameterCount()) return nullptr;
  return mMultis[static_cast<size_t>(number - 1)];
}

// Runs the whole build in a fixed order: choose the GUI, load its background and keys, make the
// controls, sort them, size the editor and set up the engines. A null description means the
// definition's own root.
void NGuiBuilder::Run(NXmlElement* description) {
  NXmlElement& root = description ? *description : mDefinition.GetRoot();
  const int32_t count = ReadSkinInt(root, "GUICount", 1);
  // The reduced index is written back, so the definition names the GUI that is really built.
  mDefinition.SetGUIIndex(ReduceGuiIndex(mDefinition.GetGUIIndex(), count));
  NXmlElement& gui = ChooseGuiElement(root, mDefinition.GetGUIIndex());
  LoadBackground(gui);
  ReadRootKeys(root, gui);
  mEditor.StyleElement = kStyleNoBackground;
  mEditor.autosavestate = false;
  // Remembered before the scale gets its default below, because a scale of 0 is the only sign of a
  // first build and SizeFirstBuild depends on it.
  mScaleBefore = mEditor.ScaleX;
  if (mEditor.ScaleX == 0) {
    // A first build starts at half the design's pixels times the display scale: scale 1 gives 0.5
    // and scale 2 gives 1.0.
    const double half = mEditor.GetDisplayScale() / 2;
    mEditor.ScaleX = half;
    mEditor.ScaleY = half;
  }
  NAudioPluginEditor::LinkTitleEnableButtons(mPlugin.GetMultiParameters());
  BuildControls(gui);
  // Sorting waits until all controls exist, since FinishControl sets their order from "sortindex".
  mEditor.SortChildren();
  if (mScaleBefore == 0 && mPlugin.Config().resizableEditor) SizeFirstBuild();
  if (mEnginesMade > 0) {
    // Before the first set-up the host's rate stands in for the processing
    // rate; every set-up then sets the engines up again.
    const double processing = mPlugin.GetProcessingRate();
    mDefinition.SetupEngines(processing >= 1 ? processing : mPlugin.GetSampleRate(),
                             mPlugin.GetMaxBlockLength());
    // The engines are marked present only after they have been set up with a rate and a block
    // length.
    mDefinition.SetEnginesPresent(true);
  }
}

void NGuiBuilder::LoadBackground(NXmlElement& gui) {
  mEditor.Background.Clear();
  const NString name = ReadSkinText(gui, "Background", NString::FromAnsi(kDefaultBackground));
  LoadImageSeries(mEditor.Background, name, mImages, NColorAdjustment(), NString());
  // The build stops here without a usable picture, so the sizing that follows can count on a
  // design width and height above 0.
  const NSize design = SkinImageSize(mEditor.Background);
  if (design.Width <= 0 || design.Height <= 0)
    NException::Raise(NString("Main image is not available."));
}

void NGuiBuilder::ReadRootKeys(NXmlElement& root, NXmlElement& gui) {
  mEditor.BottomStretch = ReadSkinInt(gui, "BottomStretch", 0);
  mEditor.Height = ReadSkinInt(gui, "Height", 0);
  mEditor.BottomColor = ReadSkinColor(gui, "BottomColor", 0);
  mEditor.AllowEnlarging = ReadSkinByte(gui, "AllowEnlarging", 1);
  mEditor.AllowCentering = ReadSkinByte(gui, "AllowCentering", 0);
  // The border size is read from the root, not from the chosen GUI element, so it is the same for
  // every GUI. GetAttribute returns the attribute that HasAttribute has just found, so the two
  // calls belong together.
  if (root.HasAttribute("ResizingBorderSize"))
    mEditor.ResizingBorderSize = static_cast<int8_t>(root.GetAttribute().ToInt());
}

// Elements are built in document order. When two displays name the same source, the later one
// therefore replaces the earlier.
void NGuiBuilder::BuildControls(NXmlElement& gui) {
  for (NXmlElement* item = gui.GetSubItems().First(); item; item = item->Next())
    if (EqualsNoCase(item->GetName(), NString("control"))) BuildElement(*item);
}

void NGuiBuilder::BuildElement(NXmlElement& element) {
  // Type and target are read outside the try block because the handler needs them for its message.
  // The wrapped error leaves the loop in BuildControls, so the first failing element ends the
  // build.
  const NString type = ReadSkinText(element, "type", NString());
  const NString target = ReadSkinText(element, "target", NString());
  try {
    BuildElementUnwrapped(element, type, target);
  } catch (NException& error) {
    throw ElementError(target, type, error.GetMessage());
  }
}

// Picks the maker by type first, then by the form of the target: a number binds to a
// multiparameter, any other text is a control's name. Analyzer and tuner are placed at once and
// skip FinishControl, having no multiparameter.
void NGuiBuilder::BuildElementUnwrapped(NXmlElement& element, const NString& type,
                                        const NString& target) {
  const NPoint pos = ReadSkinPair(element, "pos", {});
  if (EqualsNoCase(type, NString("analyzer"))) {
    PlaceControl(element, MakeAnalyzer(element), nullptr, pos);
    return;
  }
  if (EqualsNoCase(type, NString("tuner"))) {
    PlaceControl(element, MakeTuner(element), nullptr, pos);
    return;
  }
  const bool isText = EqualsNoCase(type, NString("text"));
  if (!isText && target.IsEmpty())
    throw NException::NExceptionFormatted(
        NString(), NFormat("Control at position {0} has no target.").Arg(FormatSizePair(pos)),
        kNExceptionGeneral);
  Made made;
  NMultiParameter* multi = nullptr;
  if (EqualsNoCase(type, NString("lock"))) {
    made = MakeLock(element, target);
  } else if (target.IsEmpty() || IsNumberTarget(target)) {
    // Only a text comes here without a target: it stays unbound.
    const int32_t number = ParseTargetNumber(target);
    multi = MultiParameterAt(number);
    // An XY pad made below links it again.
    if (multi) multi->XYPartner() = nullptr;
    // A text may go without its multiparameter, but any other control must have one. The message
    // shows the number counted from 0, so the target "12" is reported as 11 beside the text as it
    // was written.
    if (!multi && !isText)
      throw NException::NExceptionFormatted(
          NString(),
          NFormat("Control attached to multiparameter {0} by specifying '{2}' (mp count is {1}).")
              .ArgInt(static_cast<int64_t>(number) - 1)
              .ArgInt(MultiParameterCount())
              .Arg(target),
          kNExceptionGeneral);
    if (multi) {
      made = MakeTypedControl(type, element, *multi, target);
    } else {
      made = MakeText(element, nullptr, target);
    }
    if (made.control && multi) ApplyHelpAndBypass(element, made, *multi);
  } else {
    made = MakeNamedControl(element, target);
  }
  FinishControl(element, made, multi);
  PlaceControl(element, made, multi, pos);
}

void NGuiBuilder::ApplyHelpAndBypass(NXmlElement& element, const Made& made,
                                     NMultiParameter& multi) {
  if (made.help && ReadSkinInt(element, "ShowHelp", 1) != 0) {
    made.control->SetHelp(multi.GetHelpMarkup());
    // The manual leaves out what the multiparameter keeps out of it.
    made.control->Auxiliary = !multi.GenerateDoc();
  }
  if (ReadSkinInt(element, "hideonbypass", 0) != 0) {
    // Several elements can name the same multiparameter, and the bypass event should reach it
    // once, hence the unique connection.
    multi.HideOnBypass() = true;
    mPlugin.GetBypassParameter().ValueChangedEvent().ConnectUnique(
        multi, &NMultiParameter::OnBypassChanged);
  }
}

// Applies the keys that any made control can carry. Without a control there is nothing to finish.
void NGuiBuilder::FinishControl(NXmlElement& element, const Made& made, NMultiParameter* multi) {
  if (!made.control) return;
  if (ReadSkinInt(element, "static", 0) != 0) made.control->MouseTransparent = true;
  if (element.HasAttribute("sortindex"))
    made.control->ZOrder = static_cast<int8_t>(element.GetAttribute().ToInt());
  if (multi && multi->EditorMode() == kTitleEnableMode)
    multi->Value().ValueChangedEvent().ConnectUnique(mEditor, &NAudioPluginEditor::OnTitleChanged);
}

void NGuiBuilder::PlaceControl(NXmlElement& element, const Made& made, NMultiParameter* multi,
                               NPoint pos) {
  // A maker that made nothing returns an empty result, and the element then leaves no trace in the
  // editor.
  if (!made.placed) return;
  mPrevious = made.placed;
  // The control's own size counts unless the element gives one.
  NSize size = made.placed->GetEffectiveSize();
  if (element.HasAttribute("size")) {
    const NPoint pair = ReadSkinPair(element, "size", {});
    size = {pair.X, pair.Y};
  }
  if (multi) {
    multi->BoundControls().push_back(&made.placed->Binding);
    multi->UpdateControls();
  }
  // Placements use design pixels with inclusive edges: position 10,20 and size 100 x 50 give the
  // rectangle 10,20 to 109,69. The editor's Realign multiplies them by the zoom and sets the
  // control's real position and size.
  const NRect design{pos.X, pos.Y, FarEdge(pos.X, size.Width), FarEdge(pos.Y, size.Height)};
  // Realign writes the zoom through this pointer to two doubles in a row, so the value after x in
  // the scale must be its y.
  mEditor.AddPlacement(*made.placed, design, made.scale ? &made.scale->x : nullptr);
}

// Without a stored size, the editor opens at the design size times the scale; a 1600 x 900 design
// at scale 0.5 gives 800 x 450. A stored size takes precedence, but the minimum size is half the
// default in both cases, here 400 x 225.
void NGuiBuilder::SizeFirstBuild() {
  const NSize design = SkinImageSize(mEditor.Background);
  const int32_t w = RoundToInt(design.Width * mEditor.ScaleX);
  const int32_t h = RoundToInt(design.Height * mEditor.ScaleY);
  NSize size{w, h};
  if (mPlugin.GetGUIWidth() > 0) {
    const double scale = mEditor.GetDisplayScale();
    const NPluginRect area = mEditor.GetWorkArea();
    // The stored size is independent of the display scale, so the work area is divided by it
    // before the comparison. Edges 0 to 3839 at scale 2 give 1920, and a stored width of 2400 is
    // cut to that. The edges are inclusive, hence the + 1.
    const int32_t areaWidth = RoundToInt((static_cast<double>(area.right) - area.left + 1) / scale);
    const int32_t areaHeight =
        RoundToInt((static_cast<double>(area.bottom) - area.top + 1) / scale);
    NPluginSize stored{std::min(mPlugin.GetGUIWidth(), areaWidth),
                       std::min(mPlugin.GetGUIHeight(), areaHeight)};
    // Limiting width and height separately can distort the shape, so the design's proportions are
    // restored afterwards and the result is stored back in the plug-in.
    stored = mEditor.ConstrainSize(stored);
    mPlugin.SetGUISize(stored.width, stored.height);
    const double styleScale =
        mEditor.GetStyleInstance() ? mEditor.GetStyleInstance()->GetScale() : 1.0;
    size = {RoundToInt(stored.width * styleScale), RoundToInt(stored.height * styleScale)};
  }
  mEditor.SetFixedSize(size);
  mEditor.ResizableX = true;
  mEditor.ResizableY = true;
  mEditor.MinSize = {w / 2, h / 2};
}

NGuiBuilder::Made NGuiBuilder::MakeAnalyzer(NXmlElement& element) {
  const int32_t source = ReadDisplaySource(element, "Analyzer has invalid source.");
  const auto& create = EditorDisplayCreators().analyzer;
  if (!create) return {};
  NAnalyzerDisplayParts display = create(mEditor, element, mImages);
  if (!display.engine || !display.graph) return {};
  display.graph->MouseTransparent = true;
  // A reference to the table entry, so that RemoveEarlierDisplay can clear it and the new graph
  // can be entered below.
  NControl*& slotControl = mAnalyzerControls[source - 1];
  {
    const NScopedLock lock(mDefinition.GetEngineLock(), true, true);
    // The graph draws the engine it replaces, so it goes first.
    RemoveEarlierDisplay(slotControl);
    // The slot takes ownership of the engine here. The lock covers both the removal of the old
    // graph and the exchange, so processing under the same lock sees either the old engine or the
    // new one.
    mDefinition.GetAnalyzers().Replace(source - 1, display.engine.release());
  }
  slotControl = display.graph;
  // Counted so that Run knows at the end whether there are engines to set up.
  ++mEnginesMade;
  return {display.graph, nullptr, nullptr};
}

NGuiBuilder::Made NGuiBuilder::MakeTuner(NXmlElement& element) {
  const int32_t source = ReadDisplaySource(element, "Tuner has invalid source.");
  NTunerDisplayRequest request;
  const NString notes = ReadSkinText(element, "notes", NString());
  if (element.HasAttribute("notes")) {
    NStringArray pieces;
    notes.Split(u',', pieces, NString());
    // Pieces past the sixth are dropped: a list of eight gives a count of 6, and a list of three
    // leaves the last three notes at 0.
    request.noteCount = std::min(pieces.Count(), NTunerDisplayRequest::kMaxNotes);
    for (int32_t i = 0; i < request.noteCount; ++i)
      request.notes[i] = ParseTargetNumber(pieces[i]);
  }
  if (element.HasAttribute("polytuner") && element.GetAttribute().ToInt() == 0)
    request.polyTuner = false;
  const auto& create = EditorDisplayCreators().tuner;
  if (!create) return {};
  const NTunerDisplayParts display = create(mEditor, element, mImages, request);
  if (!display.feed || !display.control) return {};
  display.control->StyleElement = kStyleNoBackground;
  NControl*& slotControl = mTunerControls[source - 1];
  {
    const NScopedLock lock(mDefinition.GetEngineLock(), true, true);
    // The slot owns the earlier display: deleting it takes its control away.
    if (slotControl) mEditor.RemovePlacement(*slotControl);
    slotControl = nullptr;
    mDefinition.GetTuners().Replace(source - 1, display.feed);
  }
  slotControl = display.control;
  // Registered after the exchange, when the slot really holds this feed and Release can find it.
  TunerSlotKeeper::Keep(*display.control, *display.feed, mDefinition);
  ++mEnginesMade;
  return {display.control, nullptr, nullptr};
}

// Sources count from 1. The callers use source - 1 as an index into the slots and their own
// control tables, so the range must be checked before either is touched.
int32_t NGuiBuilder::ReadDisplaySource(NXmlElement& element, const char* message) {
  const int32_t source = element.GetRequiredAttribute("source").ToInt();
  if (source < 1 || source > NPluginDefinition::kEngineSlots)
    NException::Raise(NString::FromAnsi(message));
  return source;
}

void NGuiBuilder::RemoveEarlierDisplay(NControl*& slotControl) {
  if (!slotControl) return;
  // Both places that still point to the control, the placement and mPrevious, are cleared before
  // it is deleted. The caller holds the engine lock and exchanges the engine afterwards.
  mEditor.RemovePlacement(*slotControl);
  if (mPrevious == slotControl) mPrevious = nullptr;
  delete slotControl;
  slotControl = nullptr;
}
