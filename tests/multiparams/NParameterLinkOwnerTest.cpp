/*
 * Exercises a list of parameter links as a whole: documents are loaded into an
 * NParameterLinkOwner, a control value is driven through it, and the plugin's targets are read
 * back. Two helpers build the XML that LoadPresetInfo and StoreLinks take in. Further tests cover
 * the new-preset dialog, a parameter lock built on real links, allocation while driving, and
 * loading on one thread while another drives.
 */
#include <atomic>
#include <thread>

#include "AllocationCounter.h"
#include "FakeMultiParameter.h"
#include "LinkTestSupport.h"
#include "WaitUntil.h"
#include "core/containers/NException.h"
#include "multiparams/NParameterLinkOwner.h"
#include "multiparams/NParameterLockLinks.h"
#include "plugin/registry/NParamLock.h"

using namespace linktest;

namespace {

// An owner whose new-preset dialog answers as the test says.
class DialogOwner : public NParameterLinkOwner {
public:
  using NParameterLinkOwner::NParameterLinkOwner;
  bool answer = false;

protected:
  // Neither the element nor the name is touched here, so whatever a preset element holds
  // afterwards was put there by EditNewPresetInfo.
  bool AskNewPresetInfo(NXmlElement&, int32_t, void*, bool, NString&) override { return answer; }
};

// A document of links to the named targets; a null name adds a link whose
// expression does not parse.
void FillLinks(NXmlElement& document, std::initializer_list<const char*> targets) {
  for (const char* target : targets) {
    // Even the broken link gets a real target name: a link without one is disabled and reads none
    // of its other keys, so its bad expression would go unread.
    NXmlElement& link = AddLinkElement(document, target ? target : "T1");
    if (!target) {
      link.SetAttribute("ParameterExpressionEnabled", NVariant(int8_t{1}));
      link.SetAttribute("ParameterExpression", NVariant(NString("x*(")));
    }
  }
}

// Appends a full-range link to target whose value is expression's.
void AddExpressionLink(NXmlElement& document, const char* target, const char* expression) {
  NXmlElement& link = AddLinkElement(document, target);
  link.SetAttribute("ParameterExpressionEnabled", NVariant(int8_t{1}));
  link.SetAttribute("ParameterExpression", NVariant(NString::FromAnsi(expression)));
  // Mode 1 hands the expression's result on unscaled, which lets a test compare the target with
  // the expression itself; without the key the link would load mode 0, which centres its range on
  // Value.
  link.SetAttribute("FullRange", NVariant(int32_t{1}));
}

std::vector<std::string> TargetNames(NParameterLinkOwner& owner) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < owner.GetLinkCount(); ++i)
    names.push_back(Printable(owner.GetLink(i).GetParameterName()));
  return names;
}

} // namespace

TEST_F(LinkTest, APresetWithoutParameterElementsLeavesNoLinks) {
  NParameterLinkOwner owner(&plugin);
  NXmlElement first(NString("Preset"));
  FillLinks(first, {"T1", "T2"});
  ASSERT_TRUE(owner.LoadPresetInfo(first));
  EXPECT_EQ(owner.GetLinkCount(), 2);
  NXmlElement empty(NString("Preset"));
  // Having nothing to load counts as success and still replaces the list, unlike a failed load,
  // which keeps it.
  EXPECT_TRUE(owner.LoadPresetInfo(empty));
  EXPECT_EQ(owner.GetLinkCount(), 0);
}

TEST_F(LinkTest, AFailingLinkKeepsTheOldList) {
  NParameterLinkOwner owner(&plugin);
  NXmlElement first(NString("Preset"));
  FillLinks(first, {"T1", "T2"});
  ASSERT_TRUE(owner.LoadPresetInfo(first));
  NXmlElement bad(NString("Preset"));
  // The bad link comes last, so a load that filled the list in place would leave T3 and T4 behind.
  FillLinks(bad, {"T3", "T4", nullptr});
  EXPECT_FALSE(owner.LoadPresetInfo(bad));
  EXPECT_EQ(TargetNames(owner), (std::vector<std::string>{"T1", "T2"}));
  // The kept links are still attached to the owner.
  EXPECT_EQ(owner.GetLink(0).GetTargetIndex(), 0);
  // A state load raises instead.
  EXPECT_THROW(owner.StoreLinks(NStoreContext{0, &bad}), NException);
  EXPECT_EQ(owner.GetLinkCount(), 2);
}

TEST_F(LinkTest, ACancelledDialogStoresNothing) {
  DialogOwner owner(&plugin);
  NXmlElement links(NString("Preset"));
  FillLinks(links, {"T1"});
  owner.StoreLinks(NStoreContext{0, &links});
  NXmlElement preset(NString("Preset"));
  NString name;
  EXPECT_FALSE(owner.EditNewPresetInfo(preset, 0, nullptr, false, name));
  EXPECT_EQ(preset.CountSubItems(NString("Parameter")), 0);
  owner.answer = true;
  // Reuses the element from the cancelled call, so a count of 1 also proves that call added
  // nothing; otherwise it would be 2.
  EXPECT_TRUE(owner.EditNewPresetInfo(preset, 0, nullptr, false, name));
  EXPECT_EQ(preset.CountSubItems(NString("Parameter")), 1);
}

TEST_F(LinkTest, ReferencesReadLinksAndZeroOutsideThem) {
  NParameterLinkOwner owner(&plugin);
  NXmlElement document(NString("Preset"));
  FillLinks(document, {"T1"});
  AddExpressionLink(document, "T2", "p1+p9+mp1+p");
  owner.StoreLinks(NStoreContext{0, &document});
  plugin.Target(0).GetValue().SetValue(0.3);
  // The references are read before any link writes: link 2 sees T1 as it
  // was (0.3); p9, mp1 (no multiparameters) and a bare p read 0.
  owner.GetLink(0).SetRangeMode(1);
  ASSERT_TRUE(owner.DriveLinks(0.2, false));
  EXPECT_NEAR(plugin.Target(0).GetValue().GetValue(), 0.2, 1e-12);
  EXPECT_NEAR(plugin.Target(1).GetValue().GetValue(), 0.3, 1e-12);
  // The next update reads T1's new value.
  ASSERT_TRUE(owner.DriveLinks(0.2, false));
  EXPECT_NEAR(plugin.Target(1).GetValue().GetValue(), 0.2, 1e-12);
}

TEST_F(LinkTest, ARecompiledExpressionReadsTheReferencesOfItsNewText) {
  NParameterLinkOwner owner(&plugin);
  NXmlElement document(NString("Preset"));
  FillLinks(document, {"T1"});
  AddExpressionLink(document, "T2", "x*2");
  owner.StoreLinks(NStoreContext{0, &document});
  // A disabled link writes nothing, so T1 keeps the value set by the test, yet the link still
  // counts as number 1 for p1.
  owner.GetLink(0).SetEnabled(false);
  plugin.Target(0).GetValue().SetValue(0.3);
  NParameterLink& link = owner.GetLink(1);
  ASSERT_TRUE(owner.DriveLinks(0.2, false));
  EXPECT_NEAR(plugin.Target(1).GetValue().GetValue(), 0.4, 1e-12);
  // A text without references becomes one with a reference, and back.
  link.SetExpressionText(NString("p1"));
  link.CompileExpression(false);
  ASSERT_TRUE(owner.DriveLinks(0.2, false));
  EXPECT_NEAR(plugin.Target(1).GetValue().GetValue(), 0.3, 1e-12);
  link.SetExpressionText(NString("x*"));
  EXPECT_THROW(link.CompileExpression(false), NException);
  // With no compiled program the link passes the control through: 0.2, not the 0.3 of the last
  // text that compiled.
  ASSERT_TRUE(owner.DriveLinks(0.2, false));
  EXPECT_NEAR(plugin.Target(1).GetValue().GetValue(), 0.2, 1e-12);
  link.SetExpressionText(NString("p1+x"));
  link.CompileExpression(false);
  plugin.Target(0).GetValue().SetValue(0.45);
  ASSERT_TRUE(owner.DriveLinks(0.2, false));
  EXPECT_NEAR(plugin.Target(1).GetValue().GetValue(), 0.65, 1e-12);
}

TEST_F(LinkTest, MultiParameterReferencesReadTheirValuesAndZeroOutsideThem) {
  plugin.GetMultiParameters().push_back(std::make_unique<FakeMultiParameter>(0.2));
  plugin.GetMultiParameters().push_back(std::make_unique<FakeMultiParameter>(0.03));
  NParameterLinkOwner owner(&plugin);
  NXmlElement document(NString("Preset"));
  FillLinks(document, {"T1"});
  // mp3 lies past the two multiparameters, mp0 and a bare mp name none;
  // p1 is link 1's target, apart from multiparameter 1.
  AddExpressionLink(document, "T2", "mp1+mp2*10+mp3+mp0+mp+p1");
  owner.StoreLinks(NStoreContext{0, &document});
  plugin.Target(0).GetValue().SetValue(0.1);
  owner.GetLink(0).SetEnabled(false);
  ASSERT_TRUE(owner.DriveLinks(0.9, false));
  // 0.2 + 0.03 * 10 + 0 + 0 + 0 + 0.1 = 0.6. The 0.9 control leaves no trace, because the
  // expression has no x and link 1, disabled, does not pass it to T1.
  EXPECT_NEAR(plugin.Target(1).GetValue().GetValue(), 0.6, 1e-12);
  // Each update reads the multiparameters' current values.
  static_cast<FakeMultiParameter&>(*plugin.GetMultiParameters()[0]).value = 0.4;
  ASSERT_TRUE(owner.DriveLinks(0.9, false));
  EXPECT_NEAR(plugin.Target(1).GetValue().GetValue(), 0.8, 1e-12);
}

TEST_F(LinkTest, TheLockListHoldsAndRestoresThroughRealLinks) {
  NParamLock lock(plugin, std::make_unique<NParameterLockLinks>(plugin));
  NXmlElement element(NString("ParamLock"));
  element.SetAttribute("Enabled", NVariant(int8_t{1}));
  NXmlElement& link = AddLinkElement(element, "T2");
  link.SetAttribute("Value", NVariant(0.2));
  link.SetAttribute("MaxValue", NVariant(0.6));
  lock.Store(NStoreContext{0, &element});
  ASSERT_EQ(lock.GetLinkCount(), 1);
  EXPECT_EQ(lock.GetLinkTarget(0), 1);
  plugin.Target(1).GetValue().SetValue(0.9);
  lock.BeginHold();
  plugin.Target(1).GetValue().SetValue(0.1);
  lock.EndHold();
  // The result fits the held 0.9 limited to the link's 0.2 to 0.6; limiting the 0.1 set during the
  // hold would have given 0.2.
  EXPECT_NEAR(plugin.Target(1).GetValue().GetValue(), 0.6, 1e-12);
  NXmlElement written(NString("ParamLock"));
  lock.Store(NStoreContext{NStoreContext::kWrite, &written});
  EXPECT_EQ(written.CountSubItems(NString("Parameter")), 1);
  lock.Clear();
  EXPECT_EQ(lock.GetLinkCount(), 0);
  EXPECT_FALSE(lock.IsEnabled());
}

TEST_F(LinkTest, DrivingEightLinksAllocatesNothing) {
  NParameterLinkOwner owner(&plugin);
  NXmlElement document(NString("Preset"));
  for (int i = 0; i < 8; ++i) {
    NXmlElement& link = AddLinkElement(document, ("T" + std::to_string(i + 1)).c_str());
    // Modes run from 0 to 4 and start over at i = 5. Links with i = 1, 4, 7 carry an expression, i
    // = 2, 5 a shape, and the rest are plain, so the measured loop passes through each kind.
    link.SetAttribute("FullRange", NVariant(int32_t{i % 5}));
    if (i % 3 == 1) {
      link.SetAttribute("ParameterExpressionEnabled", NVariant(int8_t{1}));
      // p1*0 adds nothing to the value but gives the link a reference to read while driving.
      link.SetAttribute("ParameterExpression", NVariant(NString("x*x+p1*0")));
    }
    if (i % 3 == 2) {
      link.SetAttribute("ShapeEnabled", NVariant(int8_t{1}));
      NXmlElement& shape = link.AddSubItem(NString("Shape"));
      (void)shape;
    }
  }
  owner.StoreLinks(NStoreContext{0, &document});
  ASSERT_EQ(owner.GetLinkCount(), 8);
  const int64_t allocations = allocationtest::AllocationsDuring([&] {
    for (int block = 0; block < 1000; ++block) {
      // 37 shares no factor with 101, so the control visits all 101 steps from 0 to 1 before
      // repeating, and it jumps between blocks (0, 0.37, 0.74, 0.10), which keeps the links from
      // seeing a steady input.
      const double control = (block * 37 % 101) / 100.0;
      owner.DriveLinks(control, block % 7 == 0);
      owner.DriveLinksBipolar(2 * control - 1);
    }
  });
  EXPECT_EQ(allocations, 0);
}

TEST_F(LinkTest, LoadingBesideDrivingReplacesWholeLists) {
  NParameterLinkOwner owner(&plugin);
  NXmlElement two(NString("Preset"));
  FillLinks(two, {"T1", "T2"});
  NXmlElement three(NString("Preset"));
  FillLinks(three, {"T3", "T4", "T5"});
  owner.StoreLinks(NStoreContext{0, &two});
  std::atomic<bool> done{false};
  std::atomic<int32_t> drives{0};
  // From here to the join no ASSERT may be added: its early return would destroy a std::thread
  // that is still joinable, and that ends the program.
  std::thread audio([&] {
    int block = 0;
    while (!done.load()) {
      owner.DriveLinks((block++ % 100) / 100.0, false);
      ++drives;
    }
  });
  const int32_t drivesBefore = drives.load();
  int round = 0;
  // Even rounds load three links and odd ones two. Since round grows after the load, an even count
  // means the last list loaded was two: after 200 loads the last was round 199.
  const auto load = [&] {
    owner.StoreLinks(NStoreContext{0, round % 2 ? &two : &three});
    ++round;
  };
  while (round < 200)
    load();
  // Then loads until the links were driven beside them, ending on two.
  WaitUntil([&] {
    // Each check loads once more, so loading goes on while the other thread reaches 100 further
    // drives; the 200 loads alone could finish before it had run at all.
    load();
    return round % 2 == 0 && drives.load() >= drivesBefore + 100;
  });
  done = true;
  audio.join();
  EXPECT_EQ(owner.GetLinkCount(), 2);
}
