/*
 * Checks what an owner does for the parameters registered with it: passing on a latency change,
 * keeping a refresh mark, storing a run of neighbouring parameters and setting flags across its
 * list. A run begins at a given parameter and goes on through the owner's list until the next
 * panel header. The order of registration therefore decides which keys are written together.
 * StoreParameterRun works in both directions, as its context says, and returns whether the start
 * was found in the list.
 */
#include "params/parameters/NParameterOwner.h"

#include <gtest/gtest.h>

#include "tests/params/ParameterTestSupport.h"
#include "core/containers/NVariant.h"
#include "io/xml/NXmlElement.h"
#include "params/kinds/NBoolParameter.h"
#include "params/kinds/NPanelParameter.h"
#include "params/kinds/NParameterDouble.h"
#include "params/kinds/NParameterPlain.h"

using namespace parametertest;

namespace {

class Plugin : public NParameterOwner {
public:
  void OnLatencyChanged(NLatencyChangeData& data) {
    // The count shows that one change gives exactly one signal; the flag is copied out so that it
    // can be checked after the event.
    ++checks;
    recheck = data.recheck;
  }
  int checks = 0;
  bool recheck = false;
};

} // namespace

TEST(NParameterOwner, LatencyParametersSignalTheirOwner) {
  Plugin plugin;
  plugin.GetLatencyChangedEvent().Connect(plugin, &Plugin::OnLatencyChanged);
  NTimeParameter lookAhead(0.0, 0.01);
  lookAhead.Declare(&plugin, "Look-ahead", "LookAhead", "");
  // Two events are chained here: applying a value fires the parameter's notify event, which calls
  // SignalLatencyChange on the owner, which in turn fires the latency event that plugin listens
  // to.
  lookAhead.NotifyEvent().Connect(plugin, &NParameterOwner::SignalLatencyChange);
  lookAhead.ApplyNormalized(1);
  EXPECT_EQ(plugin.checks, 1);
  EXPECT_TRUE(plugin.recheck);
}

// The mark starts unset, and once set it is taken back by an explicit ClearRefreshPending.
TEST(NParameterOwner, RefreshMark) {
  NParameterOwner owner;
  EXPECT_FALSE(owner.IsRefreshPending());
  owner.MarkRefreshPending();
  EXPECT_TRUE(owner.IsRefreshPending());
  owner.ClearRefreshPending();
  EXPECT_FALSE(owner.IsRefreshPending());
}

namespace {

// A: switch; P1: panel; B: switch; Btn: button; C: switch; P2: panel; D: switch.
struct RunOwner : NParameterOwner {
  // The order of these calls is the order of the runs. The members below are declared in another
  // order, with the four switches together, so moving a call changes the expected keys while
  // moving a member does not.
  RunOwner() {
    auto sw = [&](NBoolParameter& p, const char* shortName) {
      RegisterSwitchParameter(p, this, NString::FromAnsi(shortName), NString::FromAnsi(shortName),
                              NString(), true, 0, false);
    };
    sw(a, "A");
    RegisterPanelParameter(panel1, this, NString("P1"), NString("P1"), NString(), false, true);
    sw(b, "B");
    RegisterButtonParameter(button, this, NString("Btn"), NString("Btn"), NString(), false);
    sw(c, "C");
    RegisterPanelParameter(panel2, this, NString("P2"), NString("P2"), NString(), false, true);
    sw(d, "D");
  }
  NBoolParameter a, b, c, d;
  NPanelParameter panel1, panel2;
  NParameterPlain button;
};

// The attribute keys a store wrote, "#" included, in order.
std::string Keys(const NXmlElement& element) {
  // A blank follows every key, so an element that holds just the mark "#" gives "# ".
  std::string keys;
  for (const NXmlAttribute* at = element.GetAttributes().First(); at != nullptr; at = at->Next())
    keys += Printable(NString(at->GetKey().GetName())) + " ";
  return keys;
}

} // namespace

TEST(NParameterOwner, AParameterRunEndsAtTheNextPanelHeader) {
  struct Case {
    const char* from;
    const char* keys;
  };
  // Switches default to on; stored off they are written.
  const Case cases[] = {
      {"A", "# #A "},         // stops at P1
      {"P1", "# #P1 #B #C "}, // the start is no header; the button does not stop it
      {"C", "# #C "},         // stops at P2
      {"D", "# #D "},         // the last parameter alone
  };
  for (const Case& c : cases) {
    RunOwner owner;
    // A switch left on would be at its default and missing from the keys even inside the run. With
    // all of them off, a missing switch key means that the run did not reach it.
    for (NBoolParameter* p : {&owner.a, &owner.b, &owner.c, &owner.d})
      p->SetNormalized(0);
    owner.panel1.SetNormalized(0);
    owner.panel2.SetNormalized(0);
    NParameterBase* start = nullptr;
    // The start is looked up by its short name among the registered parameters, so a case naming
    // none of them stops at the assertion below instead of dereferencing null.
    for (int32_t i = 0; i < owner.GetOwnParameters().Count(); ++i)
      if (Printable(owner.GetOwnParameters()[i]->GetShortName()) == c.from)
        start = owner.GetOwnParameters()[i];
    ASSERT_NE(start, nullptr) << c.from;
    NXmlElement element("run");
    EXPECT_TRUE(owner.StoreParameterRun(*start, Writing(element)));
    EXPECT_EQ(Keys(element), c.keys) << c.from;
  }
}

TEST(NParameterOwner, AnUnlistedParameterStoresOnlyTheMark) {
  RunOwner owner;
  NBoolParameter stranger;
  NXmlElement element("run");
  // The mark is written even though the start is not found, so a false result does not mean an
  // untouched element.
  EXPECT_FALSE(owner.StoreParameterRun(stranger, Writing(element)));
  EXPECT_EQ(Keys(element), "# ");
  // Reading without the mark takes the older key form.
  NXmlElement old("run");
  // A is on by default, so reading 0 proves that this key was used.
  old.SetAttribute(NXmlKey("parameterA"), NVariant(uint8_t{0}));
  EXPECT_TRUE(owner.StoreParameterRun(owner.a, ReadingOld(old)));
  EXPECT_DOUBLE_EQ(owner.a.GetNormalized(), 0);
}

TEST(NParameterOwner, ShownFlagsAndClearingTheList) {
  RunOwner owner;
  owner.SetParametersShown(true);
  for (int32_t i = 0; i < owner.GetOwnParameters().Count(); ++i)
    EXPECT_NE(owner.GetOwnParameters()[i]->GetFlags(0) & NParameterBase::kShownInEditor, 0);
  // The flag was just set on every parameter, so this loop shows that it is really cleared and not
  // merely unset from the start.
  owner.SetParametersShown(false);
  for (int32_t i = 0; i < owner.GetOwnParameters().Count(); ++i)
    EXPECT_EQ(owner.GetOwnParameters()[i]->GetFlags(0) & NParameterBase::kShownInEditor, 0);
  // Clearing empties the list only; the parameters are members of owner and live on.
  owner.ClearParameterList();
  EXPECT_EQ(owner.GetOwnParameters().Count(), 0);
  EXPECT_EQ(owner.a.GetOwner(), &owner); // the parameters stay as they are
}
