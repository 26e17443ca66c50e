/*
 * Builds the helper panels that turn piano keys, note lengths or taps into text for a value
 * dialog. InstallEntryPanels registers three creators; each looks for the dialog interface on the
 * control it is given and creates a panel, which attaches itself to the dialog's content control.
 * From there the edit field carries the data: the piano panels read it to highlight a key, and the
 * event handlers write their result back to it. Panels with a bound value must disconnect their
 * handlers and unbind that value before they go, since the controls using it can live longer.
 */
#include "gui/captions/NEntryPanels.h"

#include <cmath>
#include <cstdlib>

#include "gui/descriptions/NDescribedControls.h"
#include "gui/captions/NEntryPanelDialog.h"
#include "gui/bindings/NPianoKeys.h"
#include "gui/bindings/NValueBinding.h"
#include "gui/layouts/NSideLayout.h"
#include "params/values/NValueToolWindows.h"
#include "platform/os/NMillisecondClock.h"
#include "plugin/object/NAudioPlugin.h"
#include "text/format/NFormat.h"
#include "text/format/NUnits.h"

namespace {

constexpr int32_t kPianoMode = 2;
constexpr int32_t kLargeFont = 4;
constexpr uint32_t kOctaveTag = 0;
constexpr double kLowestFrequency = 0.00001;
constexpr double kHighestFrequency = 20000;

// Item i = 3 k + j: j 0 triplet, 1 plain, 2 dotted.
const char* const kNoteLengths[NTempoSyncPanel::kLengthCount] = {
    "1/128 T", "1/128", "1/128 D", "1/64 T", "1/64", "1/64 D", "1/32 T", "1/32", "1/32 D",
    "1/16 T",  "1/16",  "1/16 D",  "1/8 T",  "1/8",  "1/8 D",  "1/4 T",  "1/4",  "1/4 D",
    "1/2 T",   "1/2",   "1/2 D",   "1 T",    "1",    "1 D",    "2 T",    "2",    "2 D",
    "4 T",     "4",     "4 D",     "8 T",    "8",    "8 D",    "16 T",   "16",   "16 D",
    "32 T",    "32",    "32 D"};
// SetItems takes the address of this pointer, so it has to be an object that lives as long as the
// program.
const char* const* const kNoteLengthTable = kNoteLengths;
// Notes per whole note of each length k.
constexpr double kNotesPerWhole[NTempoSyncPanel::kLengthCount / 3] = {
    128, 64, 32, 16, 8, 4, 2, 1, 0.5, 0.25, 0.125, 0.0625, 0.03125};
// A whole note lasts this many milliseconds over the tempo in beats per minute.
constexpr double kWholeNoteBeatMs = 240000;

// Not deleted here: the strip is built on control, which keeps it.
NSideLayout& AddTopStrip(NControl& control) {
  return *new NSideLayout(control, NSideLayout::Top);
}

// Takes 64 bits so that far-off results of the callers are clamped before they are narrowed.
int32_t ClampKey(int64_t key) {
  if (key < NPianoKeys::kLowestKey) return NPianoKeys::kLowestKey;
  if (key > NPianoKeys::kHighestKey) return NPianoKeys::kHighestKey;
  return static_cast<int32_t>(key);
}

// An optional '-', then the digits up to the first other unit; 0 without
// digits. Saturates far beyond the key range.
int64_t LeadingInteger(const NString& text) {
  const int32_t length = text.Length();
  int32_t i = 0;
  const bool negative = length > 0 && text.UnitAt(0) == u'-';
  if (negative) ++i;
  int64_t value = 0;
  for (; i < length && text.UnitAt(i) >= u'0' && text.UnitAt(i) <= u'9'; ++i)
    if (value < 1000000) value = value * 10 + (text.UnitAt(i) - u'0');
  return negative ? -value : value;
}

NString FixedPoint(double value) {
  return NString::FromDouble(value, 4);
}

// The direction of an octave button is kept as the plain value of its tag-0
// data slot.
void SetOctaveDirection(NControl& button, int32_t direction) {
  StoreSlot(button.Slots, kOctaveTag, NDataSlot::kPlain,
            reinterpret_cast<NSlotData*>(static_cast<intptr_t>(direction)));
}

// Reads what SetOctaveDirection stored, with a free slot as the fallback and 0 when there is
// neither. OnOctave treats 0 like the downward direction.
int32_t OctaveDirection(const NControl& button) {
  int32_t slot = FindSlot(button.Slots, kOctaveTag);
  if (slot < 0) slot = FindSlot(button.Slots, NDataSlot::kFree);
  if (slot < 0) return 0;
  return static_cast<int32_t>(reinterpret_cast<intptr_t>(button.Slots[slot].data));
}

void Unbind(NControl* control) {
  // A null control, or one that takes no value, fails the cast and is left alone.
  if (auto* binding = dynamic_cast<NValueBinding*>(control)) binding->BindValue(nullptr, 0);
}

} // namespace

NEntryPanelDialog* FindEntryPanelDialog(NControl* control) {
  // A cast across to an interface that NControl does not derive from, so it depends on the
  // object's real type and needs RTTI.
  return dynamic_cast<NEntryPanelDialog*>(control);
}

void InstallEntryPanels() {
  NValueToolWindows windows;
  // The result of new is dropped on purpose: the base constructor has already made the panel a
  // child of the content control. The slot names do not match the panels one to one:
  // createPianoWindow opens the frequency panel, createNoteToFrequencyWindow the tempo panel.
  windows.createPianoWindow = [](NControl* control, double min, double max) {
    if (NEntryPanelDialog* dialog = FindEntryPanelDialog(control))
      new NNoteToFrequencyPanel(*dialog, min, max);
  };
  windows.createNoteToFrequencyWindow = [](NControl* control) {
    if (NEntryPanelDialog* dialog = FindEntryPanelDialog(control)) new NTempoSyncPanel(*dialog);
  };
  windows.createNotePickerWindow = [](NControl* control) {
    if (NEntryPanelDialog* dialog = FindEntryPanelDialog(control)) new NNotePickerPanel(*dialog);
  };
  InstallValueToolWindows(windows);
}

// -- NEntryPanel ----------------------------------------------------------------

NEntryPanel::NEntryPanel(NEntryPanelDialog& dialog)
    : NControl(&dialog.GetContentControl(), NString("NoteToFrequency")), Dialog(dialog) {
  tabstop = false;
  PartOfParent = true;
  useparenthelp = true;
  HelpRoot = true;
  StyleElement = 0;
}

// Called by the derived constructors, not the base one, so each panel decides where its strip
// falls among the others on the content control.
void NEntryPanel::PlaceOnContent() {
  AddTopStrip(Dialog.GetContentControl()).AddChild(*this);
}

// -- NNoteToFrequencyPanel -------------------------------------------------------

NNoteToFrequencyPanel::NNoteToFrequencyPanel(NEntryPanelDialog& dialog, double, double)
    : NEntryPanel(dialog),
      Tuning(NValueRef<double>(440), 400, 480),
      mPiano(CreatePianoKeys(*this, NString("Piano"), kPianoMode)) {
  SetClientControl(&mPiano.GetControl());
  mPiano.GetControl().OnLeftClick.Connect(*this, &NNoteToFrequencyPanel::OnKey);
  // Needs both Tuning and mPiano, which the initializer list has built by now.
  HighlightEditedKey();

  NControl& content = dialog.GetContentControl();
  // Placed before the next strip is added, so the piano's strip precedes the tuning row on the
  // content control.
  PlaceOnContent();
  NLayout& row = AddTopStrip(content);
  NControl& tuning = CreateDescribedControl(content, "valuebutton", NString("Tuning"));
  AddLabeledControl(content, NCaptionHandle(NString("Tuning"), NCaptionHandle::kCentred), tuning);
  AddOctaveButton(row, "Octave down", -1);
  AddOctaveButton(row, "Octave up", +1);
  // Bound last: a failed step before leaves no control on the panel's value.
  ValueBindingOf(tuning).BindValue(&Tuning, 0);
  // Kept for the destructor. The button belongs to the content control and may be destroyed before
  // the panel; its OnDestroy then clears the pointer, so Unbind never sees a dead control.
  mTuningButton = &tuning;
  tuning.OnDestroy.Connect(*this, &NNoteToFrequencyPanel::OnTuningButtonDestroyed);
  dialog.GetDialogControl().Update();
}

NNoteToFrequencyPanel::~NNoteToFrequencyPanel() {
  // The controls outlive this part of the panel: none may call it any more.
  DisconnectAll();
  // Tuning is still alive here, as members are destroyed after this body; the button must let go
  // of it before that.
  Unbind(mTuningButton);
}

NControl& NNoteToFrequencyPanel::AddOctaveButton(NLayout& layout, const char* text,
                                                 int32_t direction) {
  NControl& button =
      CreateDescribedControl(Dialog.GetContentControl(), "button", NString::FromAnsi(text));
  button.SetCaption(NString::FromAnsi(text), button.CaptionType);
  // Stored before the click is connected, so OnOctave finds the direction from the first click on.
  SetOctaveDirection(button, direction);
  layout.AddChild(button);
  button.OnLeftClick.Connect(*this, &NNoteToFrequencyPanel::OnOctave);
  return button;
}

double NNoteToFrequencyPanel::GetFrequency() const {
  const NString text = Dialog.GetEditText();
  double frequency = text.ToDouble();
  if (text.FindNoCase(NString("kHz"), 0) >= 0) frequency *= 1000;
  // Written as a negation because every comparison with NaN is false: NaN ends up at the upper
  // limit too. The lower limit is above 0, which keeps the logarithm in HighlightEditedKey finite.
  if (!(frequency <= kHighestFrequency)) frequency = kHighestFrequency;
  if (frequency < kLowestFrequency) frequency = kLowestFrequency;
  return frequency;
}

void NNoteToFrequencyPanel::HighlightEditedKey() {
  // The distance from the tuning in keys: 880 at a tuning of 440 gives ln 2 * 17.312 = 12, so key
  // 69 + 12 = 81 is highlighted. Frequencies between two keys go to the nearer one. An empty field
  // counts as 0.00001 Hz, about 305 keys below, and is clamped to the lowest key.
  const double keys = std::log(GetFrequency() / Tuning.GetValue()) * kKeysPerLogUnit;
  mPiano.SetHighlightedKey(ClampKey(std::llround(keys) + kTuningKey), true);
  mPiano.SetKeepHighlightedInView(true);
  mPiano.GetControl().enablesavestate = false;
}

void NNoteToFrequencyPanel::LoadWindowState(NXmlElement& element) {
  NControl::LoadWindowState(element);
  // Runs after the base class has restored its state, so the edit field decides the key and not
  // the saved window.
  HighlightEditedKey();
}

void NNoteToFrequencyPanel::OnKey(NControlEventData&) {
  // The inverse of HighlightEditedKey. Key 60 is -9 / 12.0 = -0.75 octaves from the tuning, which
  // at 440 gives about 261.63. The divisor must stay a double, or the keys within an octave would
  // collapse into one.
  const double semitones = (mPiano.GetCurrentKey() - kTuningKey) / 12.0;
  Dialog.SetEditText(FixedPoint(std::exp2(semitones) * Tuning.GetValue()));
}

void NNoteToFrequencyPanel::OnOctave(NControlEventData& data) {
  if (!data.control) return;
  const double factor = OctaveDirection(*data.control) > 0 ? 2.0 : 0.5;
  // The old text is replaced by a bare number in hertz: "0.5 kHz" going up is read as 500 and
  // written as 1000, without the unit.
  Dialog.SetEditText(FixedPoint(GetFrequency() * factor));
}

void NNoteToFrequencyPanel::OnTuningButtonDestroyed(NControlEventData&) {
  mTuningButton = nullptr;
}

// -- NTempoSyncPanel -------------------------------------------------------------

NTempoSyncPanel::NTempoSyncPanel(NEntryPanelDialog& dialog)
    : NEntryPanel(dialog), SyncLength(NValueRef<int32_t>(kDefaultLength)) {
  SyncLength.SetItems(&kNoteLengthTable, kLengthCount);
  SyncLength.SetDefaultIndex(kDefaultLength);
  // The panel's own strip, inside the panel; the strip that holds the panel itself comes from
  // PlaceOnContent at the end.
  AddTopStrip(*this);

  NControl& selector = CreateDescribedControl(*this, "selector", NString("Sync"));
  NValueBinding& binding = ValueBindingOf(selector);
  // Three columns put triplet, plain and dotted of one length side by side, matching the item
  // order 3 k + j.
  binding.SetItemColumns(3);
  AddLabeledControl(*this, NCaptionHandle(NString("Sync"), NCaptionHandle::kCentred), selector);

  NControl& tap = CreateDescribedControl(*this, "button", NString("Tap"));
  tap.SetCaption(NString("Tap"), tap.CaptionType);
  LastLayoutOf(*this).AddChild(tap);
  tap.LayoutRatio.Width = 0;
  tap.MinClientSize.Width = 150;
  tap.SetFont(kLargeFont);
  tap.OnLeftClick.Connect(*this, &NTempoSyncPanel::OnTap);

  // Bound last: a failed step before leaves no control on the panel's value.
  binding.BindValue(&SyncLength, 0);
  mSelector = &selector;
  selector.OnDestroy.Connect(*this, &NTempoSyncPanel::OnSelectorDestroyed);
  // Connected after BindValue, so a change raised by the binding itself cannot overwrite the edit
  // field.
  selector.OnChange.Connect(*this, &NTempoSyncPanel::OnSync);

  PlaceOnContent();
  dialog.GetDialogControl().Update();
}

NTempoSyncPanel::~NTempoSyncPanel() {
  // The controls outlive this part of the panel: none may call it any more.
  DisconnectAll();
  // Comes after DisconnectAll so that a change raised by unbinding no longer reaches OnSync, and
  // before SyncLength is destroyed.
  Unbind(mSelector);
}

void NTempoSyncPanel::OnSync(NControlEventData&) {
  const double tempo = NAudioPlugin::GetCurrentTempo();
  const int32_t item = SyncLength.GetIndex();
  // The negated test also rejects NaN. Past it the division below has a positive divisor and item
  // / 3 stays inside the table.
  if (!(std::isfinite(tempo) && tempo > 0) || item < 0 || item >= kLengthCount) return;
  double notes = kNotesPerWhole[item / 3];
  // Counts notes per whole note, so a shorter note means a larger number: a triplet has 1.5 times
  // as many, a dotted note two thirds. At tempo 120 the item "1/4" gives 240000 / (4 * 120) = 500
  // ms, "1/4 T" 333.33 and "1/4 D" 750.
  if (item % 3 == 0) notes *= 1.5;
  if (item % 3 == 2) notes = notes * 2 / 3;
  Dialog.SetEditText(FixedPoint(kWholeNoteBeatMs / (notes * tempo)));
}

void NTempoSyncPanel::OnTap(NControlEventData&) {
  const uint32_t now = GetMillisecondTime();
  const int64_t gap = std::llabs(static_cast<int64_t>(ElapsedMilliseconds(now, mLastTap)));
  // mTapSeries marks that mLastTap holds a real tap; before the first one its 0 means nothing. The
  // tap that opens a series only sets the start and writes no text.
  if (!mTapSeries || gap > kSeriesGap) {
    mTapSeries = true;
    mFirstTap = mLastTap = now;
    mTapIntervals = 0;
    return;
  }
  // A repeat within 10 ms adds no interval but still moves mLastTap, so the next gap is measured
  // from it.
  if (gap >= kSameTap) ++mTapIntervals;
  mLastTap = now;
  // Happens when the second tap came too soon to count; there is nothing to divide by yet.
  if (mTapIntervals == 0) return;
  // The mean is the whole span over the number of intervals, rounded down: taps at 1000, 1500 and
  // 2011 give 1011 / 2 = 505 ms.
  NString text = NString::FromInt(ElapsedMilliseconds(now, mFirstTap) / mTapIntervals, 10, 0, 0);
  text.Append(NString(" ms"));
  Dialog.SetEditText(text);
}

void NTempoSyncPanel::OnSelectorDestroyed(NControlEventData&) {
  mSelector = nullptr;
}

// -- NNotePickerPanel ------------------------------------------------------------

NNotePickerPanel::NNotePickerPanel(NEntryPanelDialog& dialog)
    : NEntryPanel(dialog), mPiano(CreatePianoKeys(*this, NString("Piano"), kPianoMode)) {
  SetClientControl(&mPiano.GetControl());
  mPiano.GetControl().OnChange.Connect(*this, &NNotePickerPanel::OnPianoKeyChanged);
  // Sets the starting key from the edit field before the panel is placed.
  ApplyNoteText();
  PlaceOnContent();
  dialog.GetDialogControl().Update();
}

void NNotePickerPanel::ApplyNoteText() {
  mPiano.SetHighlightedKey(ClampKey(LeadingInteger(Dialog.GetEditText())), true);
  mPiano.SetKeepHighlightedInView(true);
  mPiano.GetControl().enablesavestate = false;
}

void NNotePickerPanel::LoadWindowState(NXmlElement& element) {
  NControl::LoadWindowState(element);
  // As in the frequency panel, the edit field has the last word over restored state.
  ApplyNoteText();
}

void NNotePickerPanel::OnPianoKeyChanged(NControlEventData&) {
  const int32_t key = mPiano.GetHighlightedKey();
  // The number comes first so that ApplyNoteText can read this text back: LeadingInteger stops at
  // the blank and ignores the note name.
  Dialog.SetEditText(NFormat("{0} ({1})").ArgInt(key).Arg(FormatNoteName(key)).GetText());
}
