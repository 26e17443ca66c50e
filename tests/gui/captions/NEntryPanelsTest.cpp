/*
 * Exercises the helper panels of a value entry dialog: a piano that turns keys into frequencies or
 * note numbers, and a row that turns note lengths or taps into times. Typically a test puts text
 * into the dialog's editText, builds a panel on that dialog, drives the panel's fake piano,
 * buttons or selector, and reads editText back, so this one string carries data both ways. The
 * panels get their controls from creators in a registry, which have to be installed before a panel
 * is constructed. Some tests swap a creator for an empty one to see what a failed constructor
 * leaves behind.
 */
#include "gui/captions/NEntryPanels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/gui/EntryPanelFakes.h"
#include "FakeClock.h"
#include "core/containers/NException.h"
#include "gui/layouts/NSideLayout.h"
#include "params/units/NValueLogFrequency.h"
#include "params/units/NValueMIDINote.h"
#include "params/units/NValueTime.h"
#include "text/format/NUnits.h"

namespace {

class EntryPanelTest : public ControlTest {
protected:
  // The dialog is held by a unique_ptr in the fixture's windows list, so the returned reference
  // stays good when later calls make the list grow. The text has to be set before a panel is
  // built, because the panels read it in their constructors.
  FakeDialog& MakeDialog(const char* editText) {
    windows.push_back(std::make_unique<FakeDialog>(root));
    auto& dialog = static_cast<FakeDialog&>(*windows.back());
    dialog.editText = NString::FromAnsi(editText);
    return dialog;
  }
  // Searches direct children only and returns the first match, or null if there is none. Callers
  // dereference the result at once, so a name has to match exactly, as in "Octave up". With two
  // panels on one dialog, it finds the controls of the earlier one.
  static NControl* ChildNamed(NControl& parent, const char* name) {
    for (NControl* child : parent.Children)
      if (Text(child->Name) == name) return child;
    return nullptr;
  }
  static FakePiano& PianoOf(NControl& panel) { return dynamic_cast<FakePiano&>(*panel.ClientControl); }

  // gtest constructs a new fixture for every test, so this member is set up again before each
  // body; that matters because some tests replace creators with empty ones.
  FakeCreators creators;
};

// -- Frequency panel --------------------------------------------------------------

TEST_F(EntryPanelTest, FrequencyPanelHighlightsTheEditedKeyAndBuildsItsRows) {
  // Keys follow 69 + 12 * log2(f / 440), held to 0..127. For 1 kHz that is 69 + 14.2, so key 83;
  // 30000 Hz would be about 142 and ends at 127. Zero gives key 0, although the panel's lower
  // limit of 20 Hz would lie near key 15. Text that is no number behaves like zero, and the unit
  // is read in either letter case.
  const struct {
    const char* text;
    int32_t key;
  } cases[] = {
      {"440", 69},   {"880", 81},    {"1kHz", 83}, {"1 KHZ", 83},
      {"0", 0},      {"30000", 127}, {"abc", 0},   {"-3", 0},
  };
  for (const auto& c : cases) {
    FakeDialog& dialog = MakeDialog(c.text);
    // The highlight is checked straight after construction, with no event in between, so the
    // constructor itself has to read the edit text. A new dialog for each case keeps one case's
    // controls away from the next.
    auto& panel = *new NNoteToFrequencyPanel(dialog, 20, 20000);
    FakePiano& piano = PianoOf(panel);
    EXPECT_EQ(piano.highlighted, c.key) << c.text;
    EXPECT_TRUE(piano.scrolled && piano.keepInView) << c.text;
    EXPECT_FALSE(piano.enablesavestate);
    EXPECT_EQ(piano.mode, 2);
  }

  FakeDialog& dialog = MakeDialog("440");
  auto& panel = *new NNoteToFrequencyPanel(dialog, 20, 20000);
  EXPECT_EQ(Text(panel.Name), "NoteToFrequency");
  EXPECT_EQ(panel.Parent, &dialog.content);
  EXPECT_TRUE(!panel.tabstop && panel.PartOfParent && panel.useparenthelp && panel.HelpRoot);
  EXPECT_EQ(panel.StyleElement, 0);
  EXPECT_EQ(Text(panel.ClientControl->Name), "Piano");
  // Two top strips on the content: the panel, then the tuning and octave row.
  ASSERT_EQ(dialog.content.Layouts.size(), 2u);
  for (NLayout* layout : dialog.content.Layouts)
    EXPECT_EQ(dynamic_cast<NSideLayout&>(*layout).Side, NSideLayout::Top);
  ASSERT_EQ(dialog.content.Layouts[0]->Controls.size(), 1u);
  EXPECT_EQ(dialog.content.Layouts[0]->Controls[0], &panel);
  // Joining the names checks the set of controls and their order in a single comparison.
  std::string row;
  for (NControl* control : dialog.content.Layouts[1]->Controls) row += Text(control->Name) + "|";
  EXPECT_EQ(row, "TuningLabel|Tuning|Octave down|Octave up|");
  auto& tuning = dynamic_cast<FakeValueControl&>(*ChildNamed(dialog.content, "Tuning"));
  // The control holds the address of the panel's own Tuning member, not of a separate value, so
  // the binding may not outlive the panel.
  EXPECT_EQ(tuning.boundValue, &panel.Tuning);
  EXPECT_DOUBLE_EQ(panel.Tuning.GetValue(), 440);
  EXPECT_DOUBLE_EQ(panel.Tuning.GetMin(), 400);
  EXPECT_DOUBLE_EQ(panel.Tuning.GetMax(), 480);
  NControl& label = *ChildNamed(dialog.content, "TuningLabel");
  EXPECT_EQ(Text(label.GetCaptionHandle().GetText()), "Tuning");
  EXPECT_EQ(label.GetCaptionHandle().GetAlignment(), 24);
  EXPECT_EQ(ChildNamed(dialog.content, "Octave up")->GetCaptionHandle().GetAlignment(), 24);
}

TEST_F(EntryPanelTest, FrequencyPanelWritesKeysAndOctaves) {
  FakeDialog& dialog = MakeDialog("440");
  auto& panel = *new NNoteToFrequencyPanel(dialog, 20, 20000);
  // Key 81 is twelve semitones above 69, hence 440 * 2 = 880. With the tuning at 432, key 57 is an
  // octave below 69 and gives 432 / 2 = 216, so a key press uses the tuning of that moment.
  PianoOf(panel).Press(81);
  EXPECT_EQ(Text(dialog.editText), "880.0000");
  panel.Tuning.SetValue(432);
  PianoOf(panel).Press(57);
  EXPECT_EQ(Text(dialog.editText), "216.0000");

  // The octave reads the clamped frequency and writes the result unclamped.
  const struct {
    const char* text;
    const char* button;
    const char* written;
  } cases[] = {
      {"15000", "Octave up", "30000.0000"},
      {"25000", "Octave up", "40000.0000"},
      {"1kHz", "Octave down", "500.0000"},
      {"0", "Octave down", "0.0000"},
  };
  for (const auto& c : cases) {
    dialog.editText = NString::FromAnsi(c.text);
    Click(*ChildNamed(dialog.content, c.button));
    EXPECT_EQ(Text(dialog.editText), c.written) << c.text << " " << c.button;
  }
}

TEST_F(EntryPanelTest, FrequencyPanelHighlightsAgainAfterLoadingItsState) {
  FakeDialog& dialog = MakeDialog("440");
  auto& panel = *new NNoteToFrequencyPanel(dialog, 20, 20000);
  dialog.editText = NString("1760");
  // The state element holds nothing but its name, so the new key can come only from the edit text:
  // 1760 is two octaves above 440, and 69 + 24 = 93.
  NXmlElement state(NString("NoteToFrequency"));
  panel.LoadWindowState(state);
  EXPECT_EQ(PianoOf(panel).highlighted, 93);
}

TEST_F(EntryPanelTest, AGoingPanelLeavesNoControlBoundToItsValues) {
  FakeDialog& dialog = MakeDialog("440");
  // The tuning row belongs to the dialog's content, not to the panel, so it survives this delete.
  // Its boundValue would then point into freed memory unless the panel clears it on the way out.
  delete new NNoteToFrequencyPanel(dialog, 20, 20000);
  auto& tuning = dynamic_cast<FakeValueControl&>(*ChildNamed(dialog.content, "Tuning"));
  EXPECT_EQ(tuning.boundValue, nullptr);
  // The other way round: the button goes first, then the panel.
  auto* panel = new NNoteToFrequencyPanel(dialog, 20, 20000);
  // Index 1 is the Tuning control, second in the row after TuningLabel. The panel's destructor now
  // has to cope with a bound control that no longer exists.
  delete dialog.content.Layouts.back()->Controls.at(1);
  delete panel;

  // A panel that fails half-way leaves its controls unbound.
  NGuiDescriptionCreators::Install(NString("button"), NGuiDescriptionType::ElementCreator{});
  // The Tuning control is built and bound before the octave buttons, so the throw comes when the
  // binding is already in place. C++ runs no destructor body for an object whose constructor
  // threw, so the unbinding cannot rest on that alone.
  EXPECT_THROW(new NNoteToFrequencyPanel(dialog, 20, 20000), NException);
  EXPECT_EQ(dynamic_cast<FakeValueControl&>(*dialog.content.Layouts.back()->Controls.at(1))
                .boundValue,
            nullptr);
}

// -- Tempo panel ------------------------------------------------------------------

TEST_F(EntryPanelTest, TempoPanelWritesNoteLengthsAtTheHostTempo) {
  FakeDialog& dialog = MakeDialog("");
  auto& panel = *new NTempoSyncPanel(dialog);
  auto& sync = dynamic_cast<FakeValueControl&>(*ChildNamed(panel, "Sync"));
  EXPECT_EQ(sync.boundValue, &panel.SyncLength);
  EXPECT_EQ(sync.itemColumns, 3);
  EXPECT_EQ(panel.SyncLength.GetIndex(), 16);
  EXPECT_EQ(Text(panel.SyncLength.GetText()), "1/4");
  NControl& tap = *ChildNamed(panel, "Tap");
  EXPECT_EQ(tap.LayoutRatio.Width, 0);
  EXPECT_EQ(tap.MinClientSize.Width, 150);
  EXPECT_EQ(tap.Font, 4);
  std::string row;
  for (NControl* control : panel.Layouts.back()->Controls) row += Text(control->Name) + "|";
  EXPECT_EQ(row, "SyncLabel|Sync|Tap|");
  ASSERT_EQ(dialog.content.Layouts.size(), 1u);
  EXPECT_EQ(dialog.content.Layouts[0]->Controls[0], &panel);

  // No block has run in this process: the tempo is 120.
  const struct {
    int32_t item;
    const char* written;
  } cases[] = {{16, "500.0000"}, {15, "333.3333"}, {17, "750.0000"},
               {0, "10.4167"},   {38, "96000.0000"}};
  for (const auto& c : cases) {
    panel.SyncLength.SetIndex(c.item);
    NControlEventData data;
    data.control = &sync;
    // Raising the event on the control, rather than calling the panel, also covers the connection
    // between the two.
    sync.OnChange.ExecuteImmediately(data);
    EXPECT_EQ(Text(dialog.editText), c.written) << c.item;
  }
  dialog.editText = NString("kept");
  // Index -1 means that no item is chosen; the handler then has to leave the text alone.
  panel.SyncLength.SetIndex(-1);
  NControlEventData data;
  panel.OnSync(data);
  EXPECT_EQ(Text(dialog.editText), "kept");
}

TEST_F(EntryPanelTest, TapsWriteTheMeanIntervalOfTheirSeries) {
  FakeClock clock(0);
  FakeDialog& dialog = MakeDialog("");
  auto& panel = *new NTempoSyncPanel(dialog);
  NControl& tap = *ChildNamed(panel, "Tap");
  // The rows form one sequence, as each result depends on the taps before it. At 1005 the span has
  // grown to 1005 ms but still counts two intervals, so the mean is 502.5, shown as 502. In the
  // last row unsigned subtraction gives 0xF4 + 0x100 = 244 + 256 = 500 across the wrap.
  const struct {
    uint32_t time;
    const char* written;
  } taps[] = {
      {0, ""},            // the first tap of all starts a series, at clock 0 too
      {500, "500 ms"},    {1000, "500 ms"},
      {1005, "502 ms"},   // 5 ms later: no new interval
      {3505, "502 ms"},   // 2500 ms later: a new series, nothing written
      {4005, "500 ms"},
      {0xFFFFFF00u, "500 ms"}, // far away: a new series
      {0x000000F4u, "500 ms"}, // 500 ms later, across the clock's wrap
  };
  for (const auto& t : taps) {
    clock.Set(t.time);
    Click(tap);
    EXPECT_EQ(Text(dialog.editText), t.written) << t.time;
  }
}

// -- Note picker ------------------------------------------------------------------

TEST_F(EntryPanelTest, NotePickerFollowsTheNoteField) {
  // The number at the front decides, so "64 (E4)" is read as 64 and the picker can read back the
  // form it writes itself. Values outside 0..127 go to the nearer end, and empty text counts as 0.
  const struct {
    const char* text;
    int32_t key;
  } cases[] = {{"60", 60}, {"64 (E4)", 64}, {"200", 127}, {"-5", 0}, {"abc", 0}, {"", 0}};
  for (const auto& c : cases) {
    FakeDialog& dialog = MakeDialog(c.text);
    auto& panel = *new NNotePickerPanel(dialog);
    FakePiano& piano = PianoOf(panel);
    EXPECT_EQ(piano.highlighted, c.key) << c.text;
    EXPECT_TRUE(piano.scrolled && piano.keepInView && !piano.enablesavestate) << c.text;
  }

  FakeDialog& dialog = MakeDialog("60");
  auto& panel = *new NNotePickerPanel(dialog);
  EXPECT_EQ(Text(panel.Name), "NoteToFrequency");
  EXPECT_EQ(dialog.content.Layouts.at(0)->Controls.at(0), &panel);
  PianoOf(panel).Press(69);
  EXPECT_EQ(Text(dialog.editText), "69 (" + Text(FormatNoteName(69)) + ")");
  dialog.editText = NString("200");
  NXmlElement state(NString("NoteToFrequency"));
  panel.LoadWindowState(state);
  EXPECT_EQ(PianoOf(panel).highlighted, 127);
}

// -- Installation and missing creators ----------------------------------------------

TEST_F(EntryPanelTest, ValuesOpenTheirPanelsInAnEntryDialog) {
  // Starting the module installed the panels.
  FakeDialog& dialog = MakeDialog("440");
  NValueFrequency(NValueRef<double>(440), 20, 20000).OpenTool(&dialog);
  NValueFrequency(NValueRef<double>(10), 5, 20).OpenTool(&dialog);
  NValueLogFrequency(NValueRef<double>(NValueLogFrequency::kDefault)).OpenTool(&dialog);
  NValueTime(NValueRef<double>(0), 0, 1).OpenTool(&dialog);
  NValueMIDINote(NValueRef<int32_t>(60), -1, 127).OpenTool(&dialog);
  NControl& other = MakeWindow();
  // OpenTool takes a plain control as well, so it has to find out for itself whether it was given
  // an entry dialog.
  NValueMIDINote(NValueRef<int32_t>(60), -1, 127).OpenTool(&other); // no dialog: no panel

  std::string kinds;
  for (NControl* child : dialog.content.Children) {
    if (dynamic_cast<NNoteToFrequencyPanel*>(child)) kinds += "frequency ";
    if (dynamic_cast<NTempoSyncPanel*>(child)) kinds += "tempo ";
    if (dynamic_cast<NNotePickerPanel*>(child)) kinds += "note ";
  }
  // Five calls reach the dialog but four panels are expected: one of the three frequency values
  // adds none. Labels and buttons of the tuning row are children too, but match none of the casts.
  EXPECT_EQ(kinds, "frequency frequency tempo note ");
  EXPECT_TRUE(other.Children.empty());
}

TEST_F(EntryPanelTest, AMissingCreatorRaisesAndLeavesNoPanel) {
  InstallPianoKeysCreator(nullptr);
  FakeDialog& dialog = MakeDialog("440");
  try {
    new NNotePickerPanel(dialog);
    FAIL() << "no piano creator";
  } catch (const NException& e) {
    EXPECT_EQ(Text(e.GetMessage()), "No creator is installed for the GUI description type \"piano\".");
  }
  EXPECT_THROW(new NNoteToFrequencyPanel(dialog, 20, 20000), NException);
  // Nothing at all is left, not even a tuning row, so the piano has to be made before the row is
  // started.
  EXPECT_TRUE(dialog.content.Children.empty());

  NGuiDescriptionCreators::Install(NString("selector"), NGuiDescriptionType::ElementCreator{});
  try {
    new NTempoSyncPanel(dialog);
    FAIL() << "no selector creator";
  } catch (const NException& e) {
    EXPECT_EQ(Text(e.GetMessage()),
              "No creator is installed for the GUI description type \"selector\".");
  }
  EXPECT_TRUE(dialog.content.Children.empty());
}

} // namespace
