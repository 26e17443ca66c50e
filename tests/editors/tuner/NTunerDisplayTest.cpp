#include "editors/tuner/NTunerDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "editors/tuner/NTunerDisplays.h"
#include "editors/tuner/NTunerSettingsWindow.h"
#include "editors/tuner/TunerFixture.h"
#include "modular/product/NPluginDefinition.h"
#include "plugin/object/NAudioPlugin.h"
#include "tests/AllocationCounter.h"
#include "tests/LockHolder.h"
#include "text/format/NColour.h"
#include "windows/NInputEvent.h"

namespace {

using namespace tunertest;

TEST(NTunerReading, TextsAndColoursFollowTheDeviation) {
  struct Case {
    double d;
    const char* cents;
    int32_t backdrop;
    uint32_t bar;
    uint32_t note;
  };
  // 0.05 semitone: w = round(0.4 x 255) = 102 between green and blue.
  const uint32_t blended = 0xFE000000u | ((0x3F * 153 + 0x3F * 102) >> 8) << 16 |
                           ((0x7F * 153 + 0x64 * 102) >> 8) << 8 | (0x4B * 153 + 0x7F * 102) >> 8;
  const Case cases[] = {
      {0, "ok", 0, 0xF03F7F4Bu, 0xFF3F7F4Bu},        {0.004, "ok", 4, 0xF03F7F4Bu, 0},
      {0.05, "+5", 50, 0xF03F647Fu, blended},        {0.125, "+12", 125, 0xF03F647Fu, 0xFF3F647Fu},
      {-0.3, "-30", -255, 0xF07F4040u, 0xFF7F4040u}, {-0.02, "-2", -20, 0xF03F7F4Bu, 0},
      {0.5, "+50", 255, 0xF03F647Fu, 0xFF3F647Fu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.d);
    const NTunerReading r = NTunerReading::For(c.d, 440);
    EXPECT_EQ(Ascii(r.cents), c.cents);
    EXPECT_EQ(r.backdrop, c.backdrop);
    EXPECT_EQ(r.barColour, c.bar);
    if (c.note) {
      EXPECT_EQ(r.noteColour, c.note);
    }
  }
  EXPECT_EQ(Ascii(NTunerReading::For(0, 82.4069).frequency), "82.4 Hz");
}

// The bar of a row runs from the text edge toward the cell edge on its
// side, equally long for a sharp and a flat reading of one size.
TEST(NTunerRowBar, DeviationsAreSymmetric) {
  const int32_t x1 = 0, x2 = 399, t = 31; // text edges 184 and 215
  for (double v : {0.01, 0.05, 0.1, 0.2, 0.25, 0.4}) {
    SCOPED_TRACE(v);
    const NTunerRowBar sharp = NTunerRowBar::For(v, x1, x2, t);
    const NTunerRowBar flat = NTunerRowBar::For(-v, x1, x2, t);
    EXPECT_EQ(sharp.from, 215);
    EXPECT_EQ(flat.to, 184);
    EXPECT_EQ(sharp.to - sharp.from, flat.to - flat.from);
    EXPECT_GE(flat.from, x1 - 1);
    EXPECT_LE(sharp.to, x2 + 1);
  }
  EXPECT_EQ(NTunerRowBar::For(0.25, x1, x2, t).to, x2 + 1); // a quarter semitone fills it
  const NTunerRowBar none = NTunerRowBar::For(0.005, x1, x2, t);
  EXPECT_GT(none.from, none.to);
}

TEST(IndexColor, HuesStepBy47FromRed) {
  for (int32_t i : {0, 1, 5, 6, 7, -3}) {
    uint32_t expected = 0;
    HsvToRgb(expected, static_cast<uint8_t>((255 - 47 * std::max(i, 0)) & 0xFF), 128, 128);
    uint32_t colour = 0;
    IndexColor(colour, i, 128, 128);
    EXPECT_EQ(colour, expected | 0xFF000000u) << i;
  }
}

using NTunerDisplayTest = TunerTest;

TEST_F(NTunerDisplayTest, ConstructionAndMakerSetTheFlags) {
  EXPECT_EQ(control->StyleElement, 5);
  EXPECT_EQ(control->MinClientSize.Width, 300);
  EXPECT_EQ(control->MinClientSize.Height, 100);
  EXPECT_EQ(control->Font, 4);
  EXPECT_EQ(control->DisplayFlags, NTunerDisplay::kColumns | NTunerDisplay::kAutomaticView);
  EXPECT_EQ(&control->GetSingleTuner().GetSettings(), &control->GetSettings());
  EXPECT_EQ(&control->GetMultiTuner().GetSettings(), &control->GetSettings());

  NTunerDisplayRequest request;
  const int32_t notes[] = {40, 45, -1, 55};
  std::copy_n(notes, 4, request.notes);
  request.noteCount = 4;
  request.polyTuner = false;
  const NTunerDisplayParts parts = MakeTunerDisplay(*window, request);
  auto* made = dynamic_cast<NTunerControl*>(parts.control);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(static_cast<NTunerFeed*>(made), parts.feed);
  const int32_t expected[] = {40, 45, -1, 55, 55, 59, 64, -1};
  for (int32_t i = 0; i < 8; ++i)
    EXPECT_EQ(made->GetSettings().Note[i], expected[i]) << i;
  EXPECT_EQ(made->GetMultiTuner().GetTarget(2), -1);
  EXPECT_EQ(made->DisplayFlags, NTunerDisplay::kOwnFonts | NTunerDisplay::kAutomaticView |
                                    NTunerDisplay::kMultiStringOff);
  request.polyTuner = true;
  request.noteCount = 0;
  const NTunerDisplayParts second = MakeTunerDisplay(*window, request);
  EXPECT_EQ(static_cast<NTunerControl*>(second.control)->DisplayFlags,
            NTunerDisplay::kOwnFonts | NTunerDisplay::kAutomaticView);
}

// The automatic view shows the strings only while five or more ring.
TEST_F(NTunerDisplayTest, ViewFollowsTheFoundStrings) {
  EXPECT_EQ(control->ChooseView(), NTunerDisplay::kViewSingle);
  Feed(Strings({40, 45, 50, 55}, 0.8));
  EXPECT_EQ(control->ChooseView(), NTunerDisplay::kViewSingle);
  Feed(Strings({40, 45, 50, 55, 59, 64}, 0.8));
  EXPECT_EQ(control->ChooseView(), NTunerDisplay::kViewMulti);
  control->DisplayFlags |= NTunerDisplay::kMultiStringOff;
  EXPECT_EQ(control->ChooseView(), NTunerDisplay::kViewSingle);
  control->DisplayFlags = 0;
  Feed(Strings({40}, 0.5));
  EXPECT_EQ(control->ChooseView(), NTunerDisplay::kViewMulti);
  control->GetSettings().TunerEnabled = false;
  EXPECT_EQ(control->ChooseView(), NTunerDisplay::kViewDisabled);
}

TEST_F(NTunerDisplayTest, DisabledTextNamesTheEngines) {
  control->GetSettings().TunerEnabled = false;
  RecordingDrawer& drawn = PaintControl();
  ASSERT_EQ(drawn.texts.size(), 1u);
  EXPECT_EQ(drawn.texts[0].text, "Disabled");
  EXPECT_EQ(drawn.texts[0].colour, 0x3C204060u); // alpha (192 x 80 + 80) >> 8
  EXPECT_EQ(drawn.texts[0].flags, 0x19);

  NTunerAnalyzer first, second;
  NTuner tuner(first);
  NPolyTuner poly(second);
  NTunerDisplay polyOnly(window, NString("PolyOnly"), &poly, nullptr);
  polyOnly.GetSettings().PolyTunerEnabled = false;
  RecordingDrawer a(&bitmap, style->normal);
  polyOnly.Paint(a);
  ASSERT_EQ(a.texts.size(), 1u);
  EXPECT_EQ(a.texts[0].text, "PolyTuner Disabled");
  NTunerDisplay tunerOnly(window, NString("TunerOnly"), nullptr, &tuner);
  tunerOnly.GetSettings().TunerEnabled = false;
  RecordingDrawer b(&bitmap, style->normal);
  tunerOnly.Paint(b);
  ASSERT_EQ(b.texts.size(), 1u);
  EXPECT_EQ(b.texts[0].text, "Tuner Disabled");
}

// With nothing detected the single-note view draws nothing; a held A4
// shows its name, "ok", the frequency and a green centre.
TEST_F(NTunerDisplayTest, SingleNoteViewShowsNoteCentsAndFrequency) {
  EXPECT_TRUE(PaintControl().texts.empty());
  std::vector<float> a4(48000);
  for (size_t t = 0; t < a4.size(); ++t)
    a4[t] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 440 * t / 48000));
  Feed(a4);
  RecordingDrawer& drawn = PaintControl();
  const auto* note = drawn.FindText("A4");
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->colour, 0xFF3F7F4Bu);
  EXPECT_NE(drawn.FindText("ok"), nullptr);
  EXPECT_NE(drawn.FindText("440.0 Hz"), nullptr);
  // The centre mark: k = 5 pixels each side of t = 199, in the lower half.
  bool mark = false;
  for (const auto& fill : drawn.fills)
    mark |= fill.colour == 0xFF000000u && fill.rect.Left == 195 && fill.rect.Right == 203 &&
            fill.rect.Top == 99;
  EXPECT_TRUE(mark);
}

// Rows from the bottom, each string in its hue when found and faint when not;
// no configured string draws nothing.
TEST_F(NTunerDisplayTest, MultiStringViewListsTheStrings) {
  control->DisplayFlags = NTunerDisplay::kOwnFonts;
  Feed(Strings({40, 45, 50, 55, 59}, 0.8));
  RecordingDrawer& drawn = PaintControl();
  const char* names[] = {"E2", "A2", "D3", "G3", "B3", "E4"};
  ASSERT_EQ(drawn.texts.size(), 6u);
  for (int32_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(drawn.texts[i].text, names[i]);
    uint32_t hue = 0;
    IndexColor(hue, i + 1, 128, 128);
    EXPECT_EQ(drawn.texts[i].colour, i < 5 ? hue : (((0xC0u * 30 + 30) >> 8) << 24 | 0x204060u));
  }
  EXPECT_GT(drawn.texts[0].rect.Top, drawn.texts[1].rect.Top); // rows from the bottom
  EXPECT_TRUE(drawn.fills.empty()); // in tune within 0.01 semitone: no bars
  control->DisplayFlags |= NTunerDisplay::kColumns;
  RecordingDrawer& columns = PaintControl();
  ASSERT_EQ(columns.texts.size(), 6u);
  EXPECT_LT(columns.texts[0].rect.Right, columns.texts[1].rect.Left); // side by side
  EXPECT_EQ(columns.texts[0].rect.Top, 0);
  EXPECT_EQ(columns.texts[5].rect.Right, 400 - 2); // the last step ends past x2
  for (int32_t& note : control->GetSettings().Note)
    note = -1;
  EXPECT_TRUE(PaintControl().texts.empty());
}

// A left press or double click switches the tuner and its feed; a right
// press builds the settings window once and keeps it.
TEST_F(NTunerDisplayTest, ClicksSwitchAndOpenTheWindow) {
  NInputEvent event;
  event.type = NInputEvent::kLeftDown;
  EXPECT_EQ(control->OnMouse(event), 1);
  EXPECT_FALSE(control->GetSettings().TunerEnabled);
  Feed(Strings({57}, 0.2));
  EXPECT_EQ(control->GetFirstAnalyzer().fillPosition, 0);
  event.type = NInputEvent::kLeftDoubleClick;
  control->OnMouse(event);
  EXPECT_TRUE(control->GetSettings().TunerEnabled);
  std::vector<float> block(100, 0.1f);
  control->Feed(block.data(), 100);
  EXPECT_EQ(control->GetFirstAnalyzer().fillPosition, 100);

  EXPECT_EQ(control->GetSettingsWindow(), nullptr);
  event.type = NInputEvent::kRightDown;
  EXPECT_EQ(control->OnMouse(event), 1);
  NTunerSettingsWindow* built = control->GetSettingsWindow();
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(built->Name, NString("TunerSettings"));
  control->OnMouse(event);
  EXPECT_EQ(control->GetSettingsWindow(), built);
}

// The tick retries what a busy analyser left pending.
TEST_F(NTunerDisplayTest, TickAppliesPendingRates) {
  {
    LockHolder holder(control->GetSecondAnalyzer().GetLock(), true);
    control->SetSampleRate(96000);
    EXPECT_EQ(control->GetMultiTuner().GetFrameLength(), 16384);
  }
  EXPECT_EQ(control->GetSingleTuner().GetFrameLength(), 8192);
  NEventData tick;
  control->OnTick(tick);
  EXPECT_EQ(control->GetMultiTuner().GetFrameLength(), 32768);
}

class TunerProductPlugin : public NAudioPlugin {
public:
  TunerProductPlugin() : NAudioPlugin(NString::FromAnsi("TunerProduct")) {}
};

// The product's tuner slot holds the control with the editor open; the host
// then sets up at 44.1 kHz and at 96 kHz: an A5 fed through the slot reads
// 880 Hz at both rates.
TEST_F(NTunerDisplayTest, AHostRateChangeWithTheEditorOpenReachesTheTuner) {
  TunerProductPlugin plugin;
  plugin.InitializePlugin();
  auto owned = std::make_unique<NPluginDefinition>();
  NPluginDefinition& definition = *owned;
  plugin.SetDefinition(std::move(owned));
  definition.GetTuners().Replace(0, control);
  definition.SetEnginesPresent(true);
  // Another tone at each rate, so a reading left from the first cannot pass.
  struct Run {
    double rate, tone;
    const char* text;
  };
  for (const Run& run : {Run{44100.0, 880.0, "880.0 Hz"}, Run{96000.0, 660.0, "660.0 Hz"}}) {
    SCOPED_TRACE(run.rate);
    plugin.SetSampleRate(run.rate);
    plugin.Setup();
    std::vector<float> tone(static_cast<size_t>(run.rate));
    for (size_t t = 0; t < tone.size(); ++t)
      tone[t] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * run.tone * t / run.rate));
    for (size_t at = 0; at < tone.size(); at += 480) {
      float* channel = tone.data() + at;
      definition.FeedDisplaySlot(0, &channel, std::min<int32_t>(480, tone.size() - at), 1);
    }
    EXPECT_NE(PaintControl().FindText(run.text), nullptr);
  }
  definition.GetTuners().Release(0); // the window owns the control
}

TEST_F(NTunerDisplayTest, TheControlsFeedAllocatesNothing) {
  control->DisplayFlags |= NTunerDisplay::kMultiStringOff;
  control->OnSettingsChanged();
  const std::vector<float> x = Strings({40, 45, 50}, 0.5);
  // The detector's scratch block: the feeding thread's first frame takes it.
  Feed(x);
  const int64_t allocations = allocationtest::AllocationsDuring([&] { Feed(x); });
  if (allocationtest::CountsEveryBlock()) {
    EXPECT_EQ(allocations, 0);
  }
}

} // namespace
