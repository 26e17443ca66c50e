// The editor's GUI builder over the product: the alternative GUI chosen by
// the stored index, the element messages, the control each type makes and
// what it is bound to, the display slots through fake makers, and a build
// re-entered from inside a build.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TestText.h"
#include "controls/lists/NItemOrderValueControl.h"
#include "controls/skin/NSkinConventions.h"
#include "controls/skin/NSkinKnob.h"
#include "controls/skin/NSkinPresetDisplay.h"
#include "controls/skin/NSkinSelector.h"
#include "controls/skin/NSkinSlider.h"
#include "controls/skin/NSkinSwitch.h"
#include "controls/skin/NSkinText.h"
#include "controls/skin/NSkinUnits.h"
#include "controls/skin/NSkinXYPad.h"
#include "core/FakeHomeEnvironment.h"
#include "core/containers/NException.h"
#include "dsp/spectral/NTunerFeed.h"
#include "editor/NAudioPluginEditor.h"
#include "editor/NEditorDisplayCreators.h"
#include "editor/NGuiBuilder.h"
#include "editors/tuner/NTunerControl.h"
#include "editors/tuner/NTunerDisplays.h"
#include "graphics/fonts/NFont.h"
#include "graphics/images/NImageCache.h"
#include "graphics/images/NImageSource.h"
#include "gui/ControlFixture.h"
#include "io/streams/NMemoryStream.h"
#include "io/xml/NXmlElement.h"
#include "modular/product/CustomPlugin.h"
#include "modular/product/NPluginDefinition.h"
#include "modular/product/ProductImages.h"
#include "multiband/analyzer/NSpectrumAnalyzer.h"
#include "multiparams/NMultiParameter.h"

#include "../modular/product/ProductTestSupport.h"

namespace guibuildertest {

// Registered while the program's statics are initialised, so the fake home is in place before the
// first test runs. GoogleTest owns the environment; the variable exists only to make the
// registration happen.
[[maybe_unused]] testing::Environment* const gFakeHome =
    testing::AddGlobalTestEnvironment(new FakeHomeEnvironment);

// A tuner display as its maker makes it: a control that embeds the feed.
class FakeTunerDisplay : public NControl, public NTunerFeed {
public:
  // Counts its deletions through the given counter, which lets a test tell one deletion from two
  // when both the editor and a tuner slot refer to the same display.
  FakeTunerDisplay(NControl* parent, int32_t* deletions)
      : NControl(parent, NString("Tuner")), mDeletions(deletions) {
    // An element without "size" is placed at this size: a position of 2,2 gives the rectangle 2,2
    // to 41,21.
    Size = {40, 20};
  }
  ~FakeTunerDisplay() override { ++*mDeletions; }

private:
  int32_t* mDeletions;
};

// Builds GUIs from small XML descriptions into an editor over a real product. Tests prepare the
// multiparameters and display makers first, call Build or BuildError, and then inspect the
// editor's children, placements and bindings. Several builds in one test add to the same editor
// unless ClearEditor runs between them.
class GuiBuilderTest : public ControlTest {
protected:
  void SetUp() override {
    ControlTest::SetUp();
    NFont::InitializeLibrary();
    // Comes before the product is made, because Multi and the clean-up cast the product's
    // multiparameters to NMultiParameter without a check.
    NMultiParameter::InstallCreator();
    RegisterProductImages();
    owner = producttest::MakeProduct(48000, 512);
    product = static_cast<CustomPlugin*>(owner.get());
    editor = new NAudioPluginEditor(&MakeWindow({800, 600}), NString("Editor"), *product);
  }
  void TearDown() override {
    // The makers are shared by the whole process, and those set by the tests capture local
    // variables by reference. Emptying them keeps a later test from calling one whose variables
    // are gone.
    EditorDisplayCreators() = {};
    // The slots are emptied while the editor still exists, since releasing a slot's display also
    // takes its control out of the editor.
    Definition().GetTuners().Clear();
    Definition().GetAnalyzers().Clear();
    // The multiparameters belong to the product and outlive the controls, so they drop their
    // bindings before the editor deletes those controls. The product goes last because the editor
    // refers to it.
    for (auto& multi : product->GetMultiParameters())
      static_cast<NMultiParameter&>(*multi).DetachControls();
    delete editor;
    owner.reset();
    std::error_code ignored;
    // Removes a stored GUI index as well, so the next test starts from the default of 0. The
    // overload with an error code does not throw when the folder was never made.
    std::filesystem::remove_all(FakeHomeEnvironment::gUser, ignored);
    NFont::ShutdownLibrary();
    ControlTest::TearDown();
  }

  NPluginDefinition& Definition() { return product->Definition(); }
  // Numbers count from 1 as targets in a description do, so Multi(1) is element 0 of the list. The
  // number must lie between 1 and MultiCount(), for the index is not checked.
  NMultiParameter& Multi(int32_t number) {
    return static_cast<NMultiParameter&>(
        *product->GetMultiParameters()[static_cast<size_t>(number - 1)]);
  }
  int32_t MultiCount() { return static_cast<int32_t>(product->GetMultiParameters().size()); }

  // The description "<plugin attributes>inner</plugin>", kept for the test.
  NXmlElement& Describe(const std::string& inner, const std::string& attributes = "") {
    auto root = std::make_unique<NXmlElement>();
    const std::string text = "<plugin " + attributes + ">" + inner + "</plugin>";
    NMemoryStream stream;
    stream.Write(text.data(), static_cast<int64_t>(text.size()));
    // Writing leaves the stream at its end; parsing has to start from the beginning.
    stream.Seek(0, 0);
    root->ParseXML(stream);
    // The documents are held by pointer, so a reference returned earlier stays valid when the list
    // grows. Nothing is released before the fixture itself goes.
    documents.push_back(std::move(root));
    return *documents.back();
  }
  void Build(const std::string& inner, const std::string& attributes = "") {
    editor->BuildGUI(&Describe(inner, attributes));
  }
  // The message a build of inner raises; empty when it succeeds.
  std::string BuildError(const std::string& inner, const std::string& attributes = "") {
    // Only an NException becomes text. Another exception type passes through and fails the test
    // instead of being mistaken for a builder message.
    try {
      Build(inner, attributes);
    } catch (NException& error) {
      return Utf8Of(error.GetMessage());
    }
    return "";
  }
  static void StoreGuiIndex(int32_t index) {
    std::filesystem::create_directories(FakeHomeEnvironment::gUser);
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before a build reads it.
    std::ofstream(FakeHomeEnvironment::gUser + "/GlobalConfiguration.xml")
        << "<Configuration GUI=\"" << index << "\"/>";
  }
  // The controls made so far go, as a GUI switch removes them.
  void ClearEditor() {
    // Bindings are dropped before the controls are destroyed, and the placements are cleared last,
    // which leaves the editor without children while the product keeps its values. The display
    // scales and the editor's size stay as they are.
    for (auto& multi : product->GetMultiParameters())
      static_cast<NMultiParameter&>(*multi).DetachControls();
    editor->DestroyChildren(0);
    editor->ClearPlacements();
  }
  template <class Control>
  Control* Child(size_t index) {
    // Null means either that there is no such child or that it has another type, so one check
    // against null covers both.
    if (index >= editor->Children.size()) return nullptr;
    return dynamic_cast<Control*>(editor->Children[index]);
  }

  // Owns the product; the pointer product below is the same object under its own type.
  std::unique_ptr<NAudioPlugin> owner;
  CustomPlugin* product = nullptr;
  // Deleted by hand in TearDown, because it has to go after the display slots are emptied and
  // before the product.
  NAudioPluginEditor* editor = nullptr;
  std::vector<std::unique_ptr<NXmlElement>> documents;
};

// An absent attribute leaves its place empty: for the target "0" without a type the text begins
// "Error loading control 0 of type .", followed by a blank line and the cause.
std::string ElementMessage(const std::string& target, const std::string& type,
                           const std::string& inner) {
  return "Error loading control " + target + " of type " + type + ".\n\nError: " + inner;
}

TEST_F(GuiBuilderTest, BrokenElementsNameTheirTargetTypeAndCause) {
  // Three names make three items, so an order control on this multiparameter needs three
  // enableparams: "2;3" is one short, while "2;3,99999" has the right count and fails later on its
  // last number.
  Multi(1).Info() = NString("Low;Mid;High");
  const std::string count = std::to_string(MultiCount());
  struct Case {
    const char* element;
    std::string message;
  };
  // Targets count from 1 and the messages give the index from 0, which turns 0 into -1 and 99999
  // into 99998. The gap in "3,,5" reads as the number 0. Source 17 lies just beyond the last slot,
  // 16, and source 0 just before the first.
  const Case cases[] = {
      {R"(<control target="0" image="knobBG"/>)",
       ElementMessage("0", "",
                      "Control attached to multiparameter -1 by specifying '0' (mp "
                      "count is " +
                          count + ").")},
      {R"(<control pos="12;34" image="knobBG"/>)",
       ElementMessage("", "", "Control at position 12,34 has no target.")},
      {R"(<control type="xypad" target="1" image="knobBG"/>)",
       ElementMessage("1", "xypad",
                      "XY pad attached to multiparameter -1 by specifying '' (mp "
                      "count is " +
                          count + ").")},
      {R"(<control type="lock" target="3,,5" image="muteA"/>)",
       ElementMessage("3,,5", "lock", "Invalid lock multiparameter number 0.")},
      {R"(<control type="order" target="1" enableparams="2;3" size="90,20"/>)",
       ElementMessage("1", "order", "Order has incorrect number of enableparams.")},
      {R"(<control type="order" target="1" enableparams="2;3,99999" size="90,20"/>)",
       ElementMessage("1", "order",
                      "Control attached to multiparameter 99998 (mp count is " + count + ").")},
      {R"(<control type="analyzer" source="17"/>)",
       ElementMessage("", "analyzer", "Analyzer has invalid source.")},
      {R"(<control type="tuner" source="0"/>)",
       ElementMessage("", "tuner", "Tuner has invalid source.")},
      {R"(<control type="analyzer"/>)",
       ElementMessage("", "analyzer", "Could not find required attribute (source).")},
      {R"(<control type="meter" target="2"/>)",
       ElementMessage("2", "meter", "Could not find required attribute (size).")},
      {R"(<control target="presetnext" presetid="nothing" image="R"/>)",
       ElementMessage("presetnext", "", "Unknown preset ID.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    EXPECT_EQ(BuildError(c.element), c.message);
    // The flag must be cleared on the failing path too. A flag left set would make each later
    // build return at once as if it were re-entered.
    EXPECT_EQ(product->GetGUIBuildFlag().load(), 0);
    ClearEditor();
  }
}

TEST_F(GuiBuilderTest, AFailedBuildKeepsTheControlsMadeBefore) {
  // The first 23 characters run exactly up to the target's number. The second element fails, so
  // the third is not reached, and the knob made for target 2 stays in the editor.
  EXPECT_EQ(BuildError(R"(<control target="2" image="knobBG"/><control target="0"/>
                          <control target="3" image="knobBG"/>)")
                .substr(0, 23),
            "Error loading control 0");
  ASSERT_EQ(editor->Children.size(), 1u);
  EXPECT_EQ(Utf8Of(editor->Children[0]->Name), "2");
}

// A design image of width or height 0 counts as none.
TEST_F(GuiBuilderTest, WithoutABackgroundImageNothingIsMade) {
  const struct {
    const char* name;
    NSize size;
  } empties[] = {{"BuilderTestNoWidth", {0, 40}}, {"BuilderTestNoHeight", {40, 0}}};
  for (const auto& empty : empties) {
    const NString name = NString::FromAnsi(empty.name);
    // The cache is global to the process, so the picture may already be there when the test is
    // repeated.
    if (GlobalImageCache().Find(name)) continue;
    auto* picture = new NImageSource;
    // The sizes are written directly, without allocating pixels, since only an empty width or
    // height matters here.
    picture->Bitmap.Width = empty.size.Width;
    picture->Bitmap.Height = empty.size.Height;
    picture->Loaded = true;
    GlobalImageCache().Add(name, picture);
  }
  for (const char* background : {"nothing", "BuilderTestNoWidth", "BuilderTestNoHeight"}) {
    SCOPED_TRACE(background);
    // The message carries no element's target or type: the background is checked before the first
    // element is looked at, which is also why no child exists afterwards.
    EXPECT_EQ(BuildError(R"(<control target="2" image="knobBG"/>)",
                         std::string("Background=\"") + background + "\""),
              "Main image is not available.");
    EXPECT_TRUE(editor->Children.empty());
    EXPECT_EQ(product->GetGUIBuildFlag().load(), 0);
  }
}

TEST_F(GuiBuilderTest, TheStoredIndexChoosesTheAlternativeGui) {
  const std::string gui = R"(<control target="1" image="knobBG"/>
      <GUI1><control target="2" type="switch" image="muteA" count="2"/></GUI1>)";
  struct Case {
    int32_t stored;
    const char* count;
    int32_t index;
    const char* name; // of the one control made
  };
  // The stored index is limited to the last GUI: 5 with a count of 2 becomes 1 and selects GUI1,
  // whose only control has the target 2. In the other cases the root's own control for target 1 is
  // made.
  const Case cases[] = {
      {5, R"(GUICount="2")", 1, "2"},
      {-1, R"(GUICount="2")", -1, "1"}, // "GUI-1" is none: the root
      {1, "", 0, "1"},                  // one GUI without "GUICount"
      {1, R"(GUICount="0")", 0, "1"},   // below 1 counts as 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // Written before Build, because each build takes the index from the stored configuration.
    StoreGuiIndex(c.stored);
    Build(gui, c.count);
    EXPECT_EQ(Definition().GetGUIIndex(), c.index);
    ASSERT_EQ(editor->Children.size(), 1u);
    EXPECT_EQ(Utf8Of(editor->Children[0]->Name), c.name);
    ClearEditor();
  }
}

TEST_F(GuiBuilderTest, EditorKeysComeFromTheGuiElementAndTheBorderFromTheRoot) {
  // Without the key the border is the control base's.
  Build("");
  EXPECT_EQ(editor->ResizingBorderSize, 24);
  Build(R"(<GUI1 BottomStretch="12" Height="40" BottomColor="10203080" AllowEnlarging="0"
                 AllowCentering="257"/>)",
        R"(GUICount="2" ResizingBorderSize="200")");
  // The stored index is 0: the root's own keys (none) give the defaults.
  EXPECT_EQ(editor->BottomStretch, 0);
  // The border size is kept in a signed byte, so 200 comes back as 200 - 256 = -56.
  EXPECT_EQ(editor->ResizingBorderSize, -56);
  // Index 1 is within the count of 2, so the same keys that the previous build passed over now
  // apply.
  StoreGuiIndex(1);
  Build(R"(<GUI1 BottomStretch="12" Height="40" BottomColor="10203080" AllowEnlarging="0"
                 AllowCentering="257"/>)",
        R"(GUICount="2")");
  EXPECT_EQ(editor->BottomStretch, 12);
  EXPECT_EQ(editor->Height, 40);
  // The text gives red, green, blue and alpha, and the colour keeps alpha on top: the final 80 of
  // "10203080" moves to the front, giving 0x80102030.
  EXPECT_EQ(editor->BottomColor, 0x80102030u);
  EXPECT_EQ(editor->AllowEnlarging, 0);
  EXPECT_EQ(editor->AllowCentering, 1);
  EXPECT_EQ(editor->ResizingBorderSize, -56); // kept: absent from this root
  EXPECT_EQ(editor->StyleElement, 1);
  EXPECT_FALSE(editor->autosavestate);
}

TEST_F(GuiBuilderTest, EachTypeMakesItsControlBoundToItsMultiParameter) {
  Build(R"(<control target="2" image="knobBG"/>
           <control target="3" type="SWITCH" image="muteA" count="2"/>
           <control target="4" type="slider" image="hp" width="100" vertical="0"/>
           <control target="5" type="units" size="50,20"/>
           <control type="text" text="Hi" size="30,10"/>
           <control type="text" target="99999" text="Hi" size="30,10"/>
           <control target="6" type="slidr" image="hp"/>
           <control target="wwww" image="logo"/>
           <control type="text" target="undo" image="undo"/>)");
  // Nine elements give eight children, because the misspelt "slidr" is passed over without an
  // error. The children after it therefore stand one place earlier than their elements. "SWITCH"
  // shows that the type is matched without regard to case.
  ASSERT_EQ(editor->Children.size(), 8u);
  EXPECT_NE(Child<NSkinKnob>(0), nullptr);
  EXPECT_EQ(editor->Children[0]->FindBoundParameter(), &Multi(2).Value());
  EXPECT_NE(Child<NSkinSwitch>(1), nullptr);
  EXPECT_EQ(editor->Children[1]->FindBoundParameter(), &Multi(3).Value());
  EXPECT_NE(Child<NSkinSlider>(2), nullptr);
  EXPECT_EQ(editor->Children[3]->FindBoundParameter(), &Multi(5).Value());
  // Texts without a target, or beyond the count, stand unbound.
  EXPECT_NE(Child<NSkinText>(4), nullptr);
  EXPECT_EQ(editor->Children[4]->FindBoundParameter(), nullptr);
  EXPECT_EQ(editor->Children[5]->FindBoundParameter(), nullptr);
  // The misspelt type made nothing; the unknown action a plain switch.
  EXPECT_NE(Child<NSkinSwitch>(6), nullptr);
  EXPECT_EQ(Utf8Of(editor->Children[6]->Name), "wwww");
  EXPECT_EQ(editor->Children[6]->FindBoundParameter(), nullptr);
  // A named target ignores the type.
  EXPECT_NE(Child<NSkinSwitch>(7), nullptr);
  // Bound controls hand their edits to the parameter and follow it.
  EXPECT_NE(Multi(2).Value().GetBindingFlags() & NParameterBase::kTakeControlEdits, 0);
  EXPECT_EQ(Multi(2).BoundControls().size(), 1u);
}

TEST_F(GuiBuilderTest, KnobsOfTheDownwardMeterModesAreMarked) {
  // The mode is read while the knob is made, so it has to be set before Build. Modes 25 and 27 are
  // marked and 26 between them is not, so the choice is not a range.
  Multi(2).EditorMode() = 25;
  Multi(3).EditorMode() = 27;
  Multi(4).EditorMode() = 26;
  Build(R"(<control target="2" image="knobBG"/>
           <control target="3" image="knobBG"/>
           <control target="4" image="knobBG"/>)");
  ASSERT_EQ(editor->Children.size(), 3u);
  EXPECT_TRUE(Child<NSkinKnob>(0)->DownwardMeter);
  EXPECT_TRUE(Child<NSkinKnob>(1)->DownwardMeter);
  EXPECT_FALSE(Child<NSkinKnob>(2)->DownwardMeter);
}

TEST_F(GuiBuilderTest, HelpStaticAndSortIndexFinishEachControl) {
  Multi(2).Info() = NString("Turns it.");
  // Multiparameter 3 covers two rules at once: as a meter it makes its knob ignore the mouse
  // despite static="0", and without documentation it makes the knob auxiliary.
  Multi(3).ModeField() = NMultiParameter::kMeter;
  Multi(3).GenerateDoc() = false;
  Build(R"(<control target="2" image="knobBG" sortindex="5"/>
           <control target="2" image="knobBG" ShowHelp="0" static="1"/>
           <control target="3" image="knobBG" static="0"/>
           <control target="2" type="image" image="knobBG" sortindex="-3"/>
           <control target="7" type="units" size="9,9" hideonbypass="1"/>)");
  // The children are checked in sorted order, not element order. The fourth element moves to the
  // front and the first to the end, so elements 2, 3 and 5 are children 1, 2 and 3.
  ASSERT_EQ(editor->Children.size(), 5u);
  EXPECT_TRUE(Multi(7).HideOnBypass());
  EXPECT_FALSE(Multi(2).HideOnBypass());
  // Sorted by index, stable: the image (-3), the three of index 0, then 5.
  EXPECT_EQ(editor->Children[0]->ZOrder, -3);
  EXPECT_EQ(editor->Children[4]->ZOrder, 5);
  NControl& helped = *editor->Children[4];
  NControl& quiet = *editor->Children[1];
  EXPECT_FALSE(Utf8Of(helped.Help).empty());
  // ShowHelp="0" leaves this knob without help although it shares multiparameter 2, and its text,
  // with the helped one.
  EXPECT_TRUE(Utf8Of(quiet.Help).empty());
  EXPECT_TRUE(quiet.MouseTransparent);
  // The bypass hides the controls of "hideonbypass" only.
  NControl& hidden = *editor->Children[3];
  // Confirms that sorting left the expected control here before its visibility is judged.
  ASSERT_EQ(Utf8Of(hidden.Name), "7");
  product->SetBypass(true);
  // The event is executed directly, so the check does not depend on when the change would
  // otherwise be delivered.
  NParameterEventData bypass;
  bypass.parameter = &product->GetBypassParameter();
  product->GetBypassParameter().ValueChangedEvent().ExecuteImmediately(bypass);
  EXPECT_FALSE(hidden.visible);
  EXPECT_TRUE(helped.visible);
  // A meter's knob never takes the mouse, whatever "static" says.
  EXPECT_TRUE(editor->Children[2]->MouseTransparent);
  EXPECT_FALSE(helped.MouseTransparent);
  // The manual takes a control in as its multiparameter says.
  EXPECT_TRUE(editor->Children[2]->Auxiliary);
  EXPECT_FALSE(helped.Auxiliary);
}

TEST_F(GuiBuilderTest, AKnobFollowsTheKnobOrSliderBeforeIt) {
  for (const int32_t number : {2, 3, 5, 7})
    Multi(number).Info() = NString("Turns it.");
  // The first knob asks to follow but has nothing before it. The misspelt slider makes no child,
  // so the real one is child 2, the knob after it child 3, the switch child 4 and the last knob
  // child 5.
  Build(R"(<control target="2" image="knobBG" followprevctrl="1"/>
           <control target="3" image="knobBG" followprevctrl="1"/>
           <control target="4" type="slidr" image="hp"/>
           <control target="4" type="slider" image="hp" width="100" vertical="0"/>
           <control target="5" image="knobBG" followprevctrl="1"/>
           <control target="6" type="switch" image="muteA" count="2"/>
           <control target="7" image="knobBG" followprevctrl="1"/>)");
  ASSERT_EQ(editor->Children.size(), 6u);
  auto* first = Child<NSkinKnob>(0);
  auto* second = Child<NSkinKnob>(1);
  auto* slider = Child<NSkinSlider>(2);
  auto* third = Child<NSkinKnob>(3);
  auto* afterSwitch = Child<NSkinKnob>(5);
  ASSERT_TRUE(first && second && slider && third && afterSwitch);
  // The link is recorded on both controls, as Leader on the later one and Follower on the earlier.
  // A knob that follows gives up its own help text.
  EXPECT_EQ(second->Leader, first);
  EXPECT_EQ(first->Follower, second);
  EXPECT_TRUE(Utf8Of(second->Help).empty());
  // The misspelt element passed over; the slider leads too.
  EXPECT_EQ(third->Leader, slider);
  EXPECT_EQ(slider->Follower, third);
  EXPECT_TRUE(Utf8Of(third->Help).empty());
  // Nothing, or a switch, before it: the knob follows nothing and keeps its
  // help.
  for (NSkinKnob* alone : {first, afterSwitch}) {
    EXPECT_EQ(alone->Leader, nullptr);
    EXPECT_FALSE(Utf8Of(alone->Help).empty());
  }
  // A switch does not lead, so the knob behind it leaves no link here either.
  EXPECT_EQ(Child<NSkinSwitch>(4)->Follower, nullptr);
}

TEST_F(GuiBuilderTest, ALockSharesTheFirstMultiParametersFlag) {
  // A state other than 0 or 1, to show that the build reduces it: the 7 becomes 1.
  Multi(3).LockState() = 7;
  Build(R"(<control type="lock" target="3,4,5" image="muteA" count="5"/>)");
  auto* lock = Child<NSkinSwitch>(0);
  ASSERT_NE(lock, nullptr);
  EXPECT_EQ(lock->FrameCount, 2); // "count" is always 2
  // All the listed multiparameters point to the state inside the first one, so a change through
  // one of them is seen by the others. Multiparameter 6 is not listed and keeps no flag.
  for (const int32_t number : {3, 4, 5})
    EXPECT_EQ(Multi(number).LockFlag(), &Multi(3).LockState());
  EXPECT_EQ(Multi(3).LockState(), 1);
  EXPECT_EQ(Multi(6).LockFlag(), nullptr);
}

TEST_F(GuiBuilderTest, OrderEnableParametersAcceptBothSeparators) {
  // The number of names decides how many enableparams are needed; three names match the three
  // numbers in "2;3,4".
  Multi(1).Info() = NString("Low;Mid;High");
  Build(R"(<control type="order" target="1" enableparams="2;3,4" size="90,20"/>)");
  auto* order = dynamic_cast<NItemOrderValueControl*>(editor->Children.at(0));
  ASSERT_NE(order, nullptr);
  ASSERT_EQ(order->Switches.size(), 3u);
  // The switches keep the order of the list and hold the multiparameters' own values, so the last
  // entry is the value of multiparameter 4.
  EXPECT_EQ(order->Switches[2], &Multi(4).Value());
}

TEST_F(GuiBuilderTest, XYPadMenuAndTriggerBindings) {
  Multi(2).ModeField() = NMultiParameter::kBanks;
  Multi(2).BankCount() = 3;
  // With this flag the pad gets one corner for each of the three banks.
  Multi(2).XYPad4Banks() = true;
  Multi(2).ResizeBankNames();
  // A bank without a name is captioned with the letter of its position, so the first and third
  // corners show A and C while the second keeps "Mid". The list is sized to the bank count before
  // the names go in.
  Multi(2).BankNames() = {NString(), NString("Mid"), NString()};
  Multi(4).ModeField() = NMultiParameter::kTrigger;
  Build(R"(<control type="xypad" target="2" target2="3" image="knobBG" size="100,100"/>
           <control type="menu" target="5" size="80,20"/>
           <control type="switch" target="4" image="muteA" count="2"/>
           <control type="menu" target="5" size="80,20"/>)");
  auto* pad = Child<NSkinXYPad>(0);
  ASSERT_NE(pad, nullptr);
  ASSERT_EQ(pad->GetCornerCount(), 3);
  EXPECT_EQ(Utf8Of(pad->CornerCaptions[0].GetText()), "A");
  EXPECT_EQ(Utf8Of(pad->CornerCaptions[1].GetText()), "Mid");
  EXPECT_EQ(Utf8Of(pad->CornerCaptions[2].GetText()), "C");
  // X and Y record each other; a later binding of X clears its link.
  EXPECT_EQ(Multi(2).XYPartner(), &Multi(3).Value());
  EXPECT_EQ(Multi(3).XYPartner(), &Multi(2).Value());
  auto* menu = Child<NSkinSelector>(1);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->FindBoundParameter(), &Multi(5).Value());
  // A second menu over the same multiparameter shows the first one's value,
  // which the first owns.
  auto* second = Child<NSkinSelector>(3);
  ASSERT_NE(second, nullptr);
  // Both selectors share one value object. Only the first carries the ownership flag, so the value
  // is not released twice when both are destroyed.
  EXPECT_EQ(second->GetValue(), menu->GetValue());
  EXPECT_NE(menu->ValueFlags & NValueControl::kOwnsValue, 0);
  EXPECT_EQ(second->ValueFlags & NValueControl::kOwnsValue, 0);
  // The multiparameter remembers the menu made last, even though the first one owns the value.
  EXPECT_EQ(Multi(5).ItemControl(), second);
  EXPECT_EQ(static_cast<int32_t>(Multi(5).ItemObjects().size()), menu->GetValue()->GetItemCount());
  // A trigger's switch is not bound: its tag 0 slot names the multiparameter.
  auto* trigger = Child<NSkinSwitch>(2);
  ASSERT_NE(trigger, nullptr);
  EXPECT_EQ(trigger->FindBoundParameter(), nullptr);
  // The slot's data holds a plain integer in a pointer, the index counted from 0: target 4 is
  // stored as 3.
  const int32_t slot = FindSlot(trigger->Slots, 0);
  ASSERT_GE(slot, 0);
  EXPECT_EQ(reinterpret_cast<intptr_t>(trigger->Slots[slot].data), 3);
  ClearEditor();
  // Multiparameter 2 was the pad's X. Binding it to a plain knob must remove the partner left from
  // the pad, or the knob would still be tied to multiparameter 3.
  Build(R"(<control target="2" image="knobBG"/>)");
  EXPECT_EQ(Multi(2).XYPartner(), nullptr);
}

TEST_F(GuiBuilderTest, BuiltControlsRunTheirMultiParametersSteps) {
  // The neighbours on both sides get another group, so that the group "G" consists of 3 and 4
  // alone and the title in 4 has no effect beyond it.
  for (const int32_t number : {2, 5})
    Multi(number).Group() = NString("Other");
  for (const int32_t number : {3, 4}) {
    Multi(number).Group() = NString("G");
    Multi(number).Name() = NString("Named");
  }
  // Makes multiparameter 4 the title of its group. The build then links 3 to it, although the
  // title comes second.
  Multi(4).EditorMode() = NGuiBuilder::kTitleEnableMode;
  Multi(5).ModeField() = NMultiParameter::kBanks;
  // Three banks give the menu the choices 0, 1 and 2, spread evenly over the value range from 0 to
  // 1.
  Multi(5).BankCount() = 3;
  Multi(5).ResizeBankNames();
  Multi(6).ModeField() = NMultiParameter::kTrigger;
  Build(R"(<control target="3" image="knobBG"/><control target="4" image="knobBG"/>
           <control type="menu" target="5" size="80,20"/>
           <control type="switch" target="6" image="muteA" count="2"/>)");
  ASSERT_EQ(editor->Children.size(), 4u);
  // A change of the title refreshes its group's controls.
  EXPECT_EQ(Multi(3).EnablingMultiParameter(), &Multi(4));
  NParameterEventData changed;
  changed.parameter = &Multi(4).Value();
  // The knob of multiparameter 3 is disabled at 0 and enabled at 1. The event is executed by hand
  // after each change so that the refresh has happened before the check.
  for (const double title : {0.0, 1.0}) {
    Multi(4).Value().SetNormalized(title);
    Multi(4).Value().ValueChangedEvent().ExecuteImmediately(changed);
    EXPECT_EQ(editor->Children[0]->enabled, title >= 0.5);
  }
  // A menu's choice becomes its multiparameter's value.
  auto* menu = Child<NSkinSelector>(2);
  ASSERT_NE(menu, nullptr);
  // Selecting the item alone is not what is checked; the handler called below reads the selection
  // and passes it on. Item 1 of three becomes 1 / (3 - 1) = 0.5.
  menu->SetItem(1);
  NControlEventData event;
  event.control = menu;
  editor->OnMenuChoice(event);
  EXPECT_DOUBLE_EQ(Multi(5).Value().GetValue().GetValue(), 0.5);
  // A trigger's switch steps its multiparameter's trigger.
  EXPECT_FALSE(Multi(6).IsSwitchMoving());
  // The same event record is used again, now naming the trigger's switch. The handler finds the
  // multiparameter through that control, as it is not bound to a parameter.
  event.control = editor->Children[3];
  editor->OnTriggerSwitch(event);
  EXPECT_TRUE(Multi(6).IsSwitchMoving());
}

TEST_F(GuiBuilderTest, NamedTargetsMakeSwitchesAndThePresetDisplay) {
  Build(R"(<control target="a" image="A"/><control target="presets" size="280,24"/>
           <control target="oversampling" image="oversampling" count="5"/>
           <control target="presetprev" image="L"/>)");
  ASSERT_EQ(editor->Children.size(), 4u);
  EXPECT_NE(Child<NSkinSwitch>(0), nullptr);
  EXPECT_NE(Child<NSkinPresetDisplay>(1), nullptr);
  // The switch works on the definition's own oversampling choice, not on a copy, so it agrees with
  // the other places that read that choice.
  EXPECT_EQ(Child<NSkinSwitch>(2)->GetValue(), &Definition().GetOversamplingChoice());
  const int32_t slot = FindSlot(editor->Children[3]->Slots, 0);
  // The slot has to exist before its data is read, because the expected value is 0 and would look
  // the same as nothing stored.
  ASSERT_GE(slot, 0);
  EXPECT_EQ(reinterpret_cast<intptr_t>(editor->Children[3]->Slots[slot].data), 0);
  for (NControl* child : editor->Children)
    EXPECT_TRUE(Utf8Of(child->Help).empty());
}

TEST_F(GuiBuilderTest, TitleButtonsEnableTheirGroup) {
  // 2 to 6: "#A" titled by 3, an unnamed one, then "#B".
  const char* groups[] = {"1#A", "1#A", "x#a", "", "B"};
  // Entry i belongs to multiparameter i + 2, so the one left without a name at i = 3 is
  // multiparameter 5.
  for (int32_t i = 0; i < 5; ++i) {
    Multi(i + 2).Group() = NString::FromAnsi(groups[i]);
    Multi(i + 2).Name() = NString::FromAnsi(i == 3 ? "" : "Named");
  }
  // Mode 17 makes multiparameter 4 the title. Its group "x#a" still matches "1#A": the part before
  // # does not count, and neither does case. The walk goes both ways from the title, back to 2 and
  // 3 and forward to 5.
  Multi(4).EditorMode() = 17;
  // A link from an earlier run, outside the group, to show that old links do not survive a new
  // one.
  Multi(7).EnablingMultiParameter() = &Multi(4);
  NAudioPluginEditor::LinkTitleEnableButtons(product->GetMultiParameters());
  EXPECT_EQ(Multi(2).EnablingMultiParameter(), &Multi(4));
  EXPECT_EQ(Multi(3).EnablingMultiParameter(), &Multi(4));
  EXPECT_EQ(Multi(4).EnablingMultiParameter(), nullptr);
  EXPECT_EQ(Multi(5).EnablingMultiParameter(), &Multi(4)); // no name
  EXPECT_EQ(Multi(6).EnablingMultiParameter(), nullptr);   // "B" stops the walk
  EXPECT_EQ(Multi(7).EnablingMultiParameter(), nullptr);   // cleared first
}

TEST_F(GuiBuilderTest, ARefilledAnalyzerSlotKeepsOnlyTheLastDisplay) {
  int32_t made = 0;
  // Hands over the engine as an owned pointer and the graph as a child of the editor, the two
  // parts that the slot has to release together.
  EditorDisplayCreators().analyzer = [&made](NControl& parent, NXmlElement&, NImageCache*) {
    ++made;
    NAnalyzerDisplayParts parts;
    parts.engine = std::make_unique<NSpectrumAnalyzer>();
    parts.graph = new NControl(&parent, NString("Graph"));
    parts.graph->Size = {10, 10};
    return parts;
  };
  Build(R"(<control type="analyzer" source="2"/><control type="analyzer" source="2"/>
           <control type="analyzer" source="16"/>)");
  // The maker runs for each element, even when the slot is already taken. The display made first
  // is dropped only when the second one replaces it.
  EXPECT_EQ(made, 3);
  ASSERT_EQ(editor->Children.size(), 2u); // the first graph went with its engine
  // The placement of the replaced graph has gone as well; one left behind would point to a deleted
  // control at the next layout.
  ASSERT_EQ(editor->GetPlacements().size(), 2u);
  EXPECT_EQ(editor->GetPlacements()[0].control, editor->Children[0]);
  EXPECT_TRUE(editor->Children[0]->MouseTransparent);
  // Source numbers count from 1 and slots from 0: source 2 fills slot 1 and source 16 fills slot
  // 15.
  EXPECT_NE(Definition().GetAnalyzers().Get(1), nullptr);
  EXPECT_NE(Definition().GetAnalyzers().Get(15), nullptr);
  EXPECT_TRUE(Definition().AreEnginesPresent());
}

TEST_F(GuiBuilderTest, ATunerDisplayIsDeletedOnceWhicheverOwnerGoesFirst) {
  int32_t deletions = 0;
  std::vector<NTunerDisplayRequest> requests;
  EditorDisplayCreators().tuner = [&](NControl& parent, NXmlElement&, NImageCache*,
                                      const NTunerDisplayRequest& request) {
    requests.push_back(request);
    auto* display = new FakeTunerDisplay(&parent, &deletions);
    // Feed and control are the same object here, so an owner that goes first must make the other
    // forget it; otherwise it would be deleted twice.
    return NTunerDisplayParts{display, display};
  };
  Build(R"(<control type="tuner" source="1" notes="1,-2,3,4,5,6,7,8" polytuner="0"/>
           <control type="tuner" source="1"/><control type="tuner" source="3"/>)");
  ASSERT_EQ(requests.size(), 3u);
  // The element lists eight notes but the request takes six, so the last one is 6 at index 5. A
  // negative note such as -2 is passed on unchanged.
  EXPECT_EQ(requests[0].noteCount, 6);
  EXPECT_EQ(requests[0].notes[1], -2);
  EXPECT_EQ(requests[0].notes[5], 6);
  EXPECT_FALSE(requests[0].polyTuner);
  // Without the attribute the polyphonic tuner is on.
  EXPECT_TRUE(requests[1].polyTuner);
  EXPECT_EQ(deletions, 1); // the refilled slot's first display
  EXPECT_EQ(editor->Children.size(), 2u);
  // The editor's children go first: the slots give their displays up.
  editor->DestroyChildren(0);
  // One display was deleted at the refill and two more go with the children, 1 + 2 = 3. A slot
  // that deleted its display again would push the count higher.
  EXPECT_EQ(deletions, 3);
  EXPECT_EQ(Definition().GetTuners().Get(0), nullptr);
  EXPECT_EQ(Definition().GetTuners().Get(2), nullptr);
  // Or the slot goes first and takes its control with it.
  Build(R"(<control type="tuner" source="4"/>)");
  Definition().GetTuners().Clear();
  // Clearing the slot deletes the fourth display exactly once and also removes it from the
  // editor's children.
  EXPECT_EQ(deletions, 4);
  EXPECT_TRUE(editor->Children.empty());
}

// The installed tuner maker: the slot holds the control's feed, the
// element's notes and view are the control's, and the build sizes both
// engines for the plug-in's rate.
TEST_F(GuiBuilderTest, TheTunerMakerFillsTheSlotAndSizesItsEngines) {
  InstallTunerDisplays();
  Build(R"(<control type="tuner" source="2" notes="40,45,-1,55" polytuner="0"/>)");
  // The slot knows only the feed; the cast reaches the control that the feed is part of. Source 2
  // is slot 1.
  auto* control = dynamic_cast<NTunerControl*>(Definition().GetTuners().Get(1));
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->StyleElement, 1);
  EXPECT_EQ(control->DisplayFlags, NTunerDisplay::kOwnFonts | NTunerDisplay::kAutomaticView |
                                       NTunerDisplay::kMultiStringOff);
  // The four notes of the element replace entries 0 to 3, with -1 taken over as it stands. Entries
  // 4 to 7 are not named there and keep the control's defaults.
  const int32_t notes[] = {40, 45, -1, 55, 55, 59, 64, -1};
  for (int32_t i = 0; i < 8; ++i)
    EXPECT_EQ(control->GetSettings().Note[i], notes[i]) << i;
  // The product runs at 48000 here. Both engines already have their frame lengths after the build,
  // although no block has been played.
  EXPECT_EQ(control->GetSingleTuner().GetFrameLength(), 4096);
  EXPECT_EQ(control->GetMultiTuner().GetFrameLength(), 16384);
  EXPECT_EQ(control->GetMultiTuner().GetTarget(2), -1);
  // Deleting the slot's feed takes the control away.
  const size_t children = editor->Children.size();
  Definition().GetTuners().Clear();
  EXPECT_EQ(editor->Children.size(), children - 1);
}

// Seconds of a sine of frequency played through the product at its rate,
// in blocks of 512.
void PlayThroughTheProduct(NAudioPlugin& product, double frequency, double seconds) {
  // Both inputs point to the same buffer, so the channels carry the same tone. The outputs need
  // buffers of their own but are not looked at.
  std::vector<float> in(512), left(512), right(512);
  float* inputs[] = {in.data(), in.data()};
  float* outputs[] = {left.data(), right.data()};
  const double rate = product.GetSampleRate();
  // Whole blocks are played, so the length is rounded up: one second at 44100 takes 87 blocks, or
  // 44544 samples.
  for (int64_t offset = 0; offset < static_cast<int64_t>(seconds * rate); offset += 512) {
    // The phase is computed from the position in the whole run, not in the block, so the sine
    // continues without a jump at block borders.
    for (int32_t i = 0; i < 512; ++i)
      in[static_cast<size_t>(i)] = static_cast<float>(
          0.25 * std::sin(6.283185307179586 * frequency * double(offset + i) / rate));
    product.ProcessBlock(inputs, outputs, 512, nullptr);
  }
}

// A host that changes the rate with the editor open: the set-up at the new
// rate reaches the tuner the build made, so that a 1 kHz sine played through
// the product reads 1 kHz at 44.1 kHz and at 96 kHz.
TEST_F(GuiBuilderTest, ARateChangeReachesTheBuiltTuner) {
  InstallTunerDisplays();
  // The tuner is built at 44100, which makes the second run a true change of rate with the control
  // already in place.
  product->SetSampleRate(44100);
  product->Setup();
  Build(R"(<control type="tuner" source="1" polytuner="0"/>)");
  auto* control = dynamic_cast<NTunerControl*>(Definition().GetTuners().Get(0));
  ASSERT_NE(control, nullptr);
  product->SetEditorOpen(true);
  // Another tone at each rate, so a reading left from the first cannot pass.
  const std::pair<double, double> runs[] = {{44100.0, 700.0}, {96000.0, 1000.0}};
  for (const auto& [rate, tone] : runs) {
    SCOPED_TRACE(rate);
    product->SetSampleRate(rate);
    // The new rate takes effect in Setup, which passes it on to the built tuner; the tone is
    // played only after that.
    product->Setup();
    PlayThroughTheProduct(*product, tone, 1);
    double frequency = 0, deviation = 0;
    NString note;
    ASSERT_TRUE(control->GetSingleTuner().GetNote(frequency, deviation, note));
    // A tuner still working at 44100 would read the 1000 Hz tone played at 96000 as about 459 Hz,
    // far outside the tolerance of 5.
    EXPECT_NEAR(frequency, tone, 5);
  }
  product->SetEditorOpen(false);
}

// The installed tuner control gives its slot up before its members go: by
// the time its control's destroy event runs, no block can reach the feed.
TEST_F(GuiBuilderTest, AGoingTunerControlLeavesItsSlotBeforeItsMembersGo) {
  InstallTunerDisplays();
  // A copy of the installed maker, taken before the entry is replaced, so that the wrapper can
  // call it without calling itself.
  const auto installed = EditorDisplayCreators().tuner;
  struct SlotWatch : NEventTarget {
    NPluginDefinition* definition = nullptr;
    NTunerFeed* heldAtDestroy = nullptr;
    // Records what slot 0 holds at the very moment the control reports its destruction.
    void OnDestroyed(NControlEventData&) { heldAtDestroy = definition->GetTuners().Get(0); }
  } watch;
  watch.definition = &Definition();
  EditorDisplayCreators().tuner = [&](NControl& parent, NXmlElement& element, NImageCache* images,
                                      const NTunerDisplayRequest& request) {
    NTunerDisplayParts parts = installed(parent, element, images, request);
    parts.control->OnDestroy.Connect(watch, &SlotWatch::OnDestroyed);
    return parts;
  };
  Build(R"(<control type="tuner" source="1"/>)");
  // The slot must be filled first, or finding it empty during the destruction would prove nothing.
  ASSERT_NE(Definition().GetTuners().Get(0), nullptr);
  editor->DestroyChildren(0);
  EXPECT_EQ(watch.heldAtDestroy, nullptr);
  EXPECT_EQ(Definition().GetTuners().Get(0), nullptr);
}

TEST_F(GuiBuilderTest, ABuildReEnteredFromInsideReturnsAtOnce) {
  // Parsed beforehand, so the maker only has to start the second build.
  NXmlElement& inner = Describe(R"(<control target="3" image="knobBG"/>)");
  int32_t entered = 0;
  EditorDisplayCreators().analyzer = [&](NControl& parent, NXmlElement&, NImageCache*) {
    ++entered;
    // Runs while the outer build is still under way. The build flag makes this call return without
    // creating the control for target 3.
    editor->BuildGUI(&inner);
    NAnalyzerDisplayParts parts;
    parts.engine = std::make_unique<NSpectrumAnalyzer>();
    parts.graph = new NControl(&parent, NString("Graph"));
    return parts;
  };
  Build(R"(<control target="2" image="knobBG"/><control type="analyzer" source="1"/>)");
  EXPECT_EQ(entered, 1);
  // The knob for target 2 and the graph, and nothing from the inner description.
  ASSERT_EQ(editor->Children.size(), 2u);
  EXPECT_EQ(Utf8Of(editor->Children[0]->Name), "2");
  EXPECT_EQ(product->GetGUIBuildFlag().load(), 0);
  // Once it has ended, the next build runs.
  editor->BuildGUI(&inner);
  // The flag is down again, so the same description now adds its knob to the two controls already
  // there.
  EXPECT_EQ(editor->Children.size(), 3u);
}

TEST_F(GuiBuilderTest, TheProductBuildsFromItsOwnDefinition) {
  int32_t analyzers = 0;
  EditorDisplayCreators().analyzer = [&analyzers](NControl& parent, NXmlElement&, NImageCache*) {
    ++analyzers;
    NAnalyzerDisplayParts parts;
    parts.engine = std::make_unique<NSpectrumAnalyzer>();
    parts.graph = new NControl(&parent, NString("Graph"));
    return parts;
  };
  // A null description makes the builder use the root of the product's own definition.
  editor->BuildGUI(nullptr);
  EXPECT_EQ(analyzers, 6);
  // One control per element (the analyzers' graphs included).
  int32_t elements = 0;
  // Counts the elements by name, without regard to case, independently of the builder. Equal
  // numbers mean that no element of the definition was passed over or failed.
  for (NXmlElement* item = Definition().GetRoot().GetSubItems().First(); item; item = item->Next())
    if (EqualsNoCase(item->GetName(), NString("control"))) ++elements;
  EXPECT_EQ(static_cast<int32_t>(editor->Children.size()), elements);
  for (int32_t slot = 0; slot < 6; ++slot)
    EXPECT_NE(Definition().GetAnalyzers().Get(slot), nullptr);
  EXPECT_TRUE(Definition().AreEnginesPresent());
  EXPECT_GT(editor->Background.Count(), 0);
  // The first build sets the scale to half the display scale, so a design pixel covers half a
  // pixel at a display scale of 1.
  EXPECT_EQ(editor->ScaleX, editor->GetDisplayScale() / 2);
  // Every control bound to a multiparameter is in its list; "bypass" shows
  // the plug-in's own switch.
  int32_t bound = 0;
  for (NControl* child : editor->Children) {
    NParameterBase* parameter = child->FindBoundParameter();
    if (parameter == &product->GetBypassParameter()) continue;
    if (!parameter) continue;
    ++bound;
    // A control bound to a multiparameter is named after its target number, which is what allows
    // the conversion here. The bypass switch is left out above because its parameter is not a
    // multiparameter.
    auto& multi = Multi(std::stoi(Utf8Of(child->Name)));
    ASSERT_EQ(&multi.Value(), parameter) << Utf8Of(child->Name);
    const auto& list = multi.BoundControls();
    EXPECT_NE(std::find(list.begin(), list.end(), &child->Binding), list.end());
  }
  // The loop skips unbound controls, so without this lower bound it could pass having checked
  // nothing.
  EXPECT_GT(bound, 50);
}

TEST_F(GuiBuilderTest, PlacementsRecordDesignRectanglesAndZoomTargets) {
  int32_t deletions = 0;
  EditorDisplayCreators().tuner = [&](NControl& parent, NXmlElement&, NImageCache*,
                                      const NTunerDisplayRequest&) {
    auto* display = new FakeTunerDisplay(&parent, &deletions);
    return NTunerDisplayParts{display, display};
  };
  Build(R"(<control target="2" type="units" pos="10;20" size="30,40"/>
           <control target="2" type="units" pos="10,20" size="30;40"/>
           <control target="2" type="units" size="5"/>
           <control type="tuner" source="1" pos="1,1"/>
           <control type="tuner" source="1" pos="2,2"/>
           <control target="3" type="units" pos="2147483600,-2147483600"
                    size="2147483647,-2147483647"/>
           <control target="4" type="image" image="knobBG" pos="7,8"/>)");
  const auto& placements = editor->GetPlacements();
  // Seven elements give six placements, since the second tuner replaces the first in slot 0 and
  // the first one's placement goes with it.
  ASSERT_EQ(placements.size(), 6u);
  struct Expected {
    int32_t x1, y1, x2, y2;
  };
  // The rectangles include their last pixel: position 10 and size 30 end at 10 + 30 - 1 = 39. Sums
  // beyond the 32-bit range stop at its limits instead of wrapping, as the fifth entry shows for
  // both signs.
  const Expected expected[] = {
      {10, 20, 39, 59},
      {10, 20, 39, 59},
      {0, 0, 4, -1},  // one number: the height is 0
      {2, 2, 41, 21}, // the refilled slot's first display left
      {2147483600, -2147483600, INT32_MAX, INT32_MIN},
  };
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(placements[i].x1, expected[i].x1);
    EXPECT_EQ(placements[i].y1, expected[i].y1);
    EXPECT_EQ(placements[i].x2, expected[i].x2);
    EXPECT_EQ(placements[i].y2, expected[i].y2);
  }
  auto* units = dynamic_cast<NSkinUnits*>(placements[0].control);
  ASSERT_NE(units, nullptr);
  // The placement points straight at the control's scale, so a change of zoom can be written into
  // the control without knowing its type.
  EXPECT_EQ(placements[0].zoom, &units->Scale.x);
  EXPECT_EQ(placements[3].zoom, nullptr); // displays and images draw unscaled
  EXPECT_EQ(placements[5].zoom, nullptr);
  // Without "size" the control's own size.
  EXPECT_EQ(placements[5].x1, 7);
  // The width counts both ends of the rectangle, hence the + 1.
  EXPECT_EQ(placements[5].x2 - placements[5].x1 + 1, placements[5].control->Size.Width);
  EXPECT_GT(placements[5].control->Size.Width, 0);
  EXPECT_EQ(deletions, 1);
}

TEST_F(GuiBuilderTest, AResizablePluginsFirstBuildSizesTheEditor) {
  product->Config().resizableEditor = true;
  Build("");
  // The background stays loaded after the build, so the expected sizes are worked out from the
  // design itself rather than from fixed numbers.
  const NSize design = SkinImageSize(editor->Background);
  const double half = editor->GetDisplayScale() / 2;
  const NSize halfSize{SkinRound(design.Width * half), SkinRound(design.Height * half)};
  EXPECT_EQ(editor->Size, halfSize);
  // The minimum is half of the first size, a quarter of the design at a display scale of 1.
  EXPECT_EQ(editor->MinSize, (NSize{halfSize.Width / 2, halfSize.Height / 2}));
  EXPECT_TRUE(editor->ResizableX && editor->ResizableY);
  // A later build keeps the scales and the size.
  editor->SetSize(NSize{300, 200});
  Build("");
  EXPECT_EQ(editor->Size, (NSize{300, 200}));

  // A stored size, constrained, goes back into the plug-in.
  ClearEditor();
  // Scales of 0 make the next build act as a first one again; otherwise it would keep the present
  // size and ignore the stored one.
  editor->ScaleX = editor->ScaleY = 0;
  product->SetGUISize(700, 300);
  // Worked out before the build, with the background still loaded, because the 700 by 300 has to
  // be fitted to the design's shape first.
  const NPluginSize constrained = editor->ConstrainSize({700, 300});
  Build("");
  EXPECT_EQ(product->GetGUIWidth(), constrained.width);
  EXPECT_EQ(product->GetGUIHeight(), constrained.height);
  EXPECT_EQ(editor->Size, (NSize{constrained.width, constrained.height}));
  // The minimum still comes from the design and not from the stored size.
  EXPECT_EQ(editor->MinSize, (NSize{halfSize.Width / 2, halfSize.Height / 2}));
}

TEST(GuiBuilderTargets, NumbersAndPairsReadAsTheDescriptionMeansThem) {
  // A leading minus still makes a number, while an empty text or a letter after the digits makes
  // it a name.
  EXPECT_TRUE(NGuiBuilder::IsNumberTarget(NString("12")));
  EXPECT_TRUE(NGuiBuilder::IsNumberTarget(NString("-1")));
  EXPECT_FALSE(NGuiBuilder::IsNumberTarget(NString("")));
  EXPECT_FALSE(NGuiBuilder::IsNumberTarget(NString("1a")));
  // Reading stops at the first character that does not belong to the number, here the second
  // minus. An empty text gives 0, and a value too large for 32 bits stops at the limit.
  EXPECT_EQ(NGuiBuilder::ParseTargetNumber(NString("-12-3")), -12);
  EXPECT_EQ(NGuiBuilder::ParseTargetNumber(NString("")), 0);
  EXPECT_EQ(NGuiBuilder::ParseTargetNumber(NString("99999999999")), INT32_MAX);
  // Index 5 of 2 GUIs becomes the last one, 1. A negative index is left alone, and a count of 0 is
  // treated as one GUI, which leaves only index 0.
  EXPECT_EQ(NGuiBuilder::ReduceGuiIndex(5, 2), 1);
  EXPECT_EQ(NGuiBuilder::ReduceGuiIndex(-3, 2), -1);
  EXPECT_EQ(NGuiBuilder::ReduceGuiIndex(7, 0), 0);
}

} // namespace guibuildertest
