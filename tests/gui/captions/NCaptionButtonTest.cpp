#include "gui/captions/NCaptionButton.h"

#include <gtest/gtest.h>

#include "tests/gui/ControlFixture.h"

namespace {

struct Counted : NSlotData {
  explicit Counted(int32_t& deleted) : deleted(deleted) {}
  ~Counted() override { ++deleted; }
  int32_t& deleted;
};

TEST(NCaptionButton, TakesItsStateOverOwnOrBound) {
  const NCaptionHandle caption(NString("Go"), NCaptionHandle::kCentred);
  NSwitchState on(true);
  NCaptionButton own(NString("own"), caption, true, on);
  on.Set(false);
  EXPECT_TRUE(own.State.IsOn()); // a copy of the value, in its own byte
  EXPECT_EQ(own.State.Target, &own.State.Value);

  uint8_t outside = 1;
  NCaptionButton bound(NString("bound"), caption, false, NSwitchState::Bind(outside));
  EXPECT_TRUE(bound.State.IsOn());
  bound.State.Set(false); // a click writes into the bound byte
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(bound.State.HasValue, 0);

  EXPECT_EQ(own.ButtonFlags, 0xD3 | NCaptionButton::kIsSwitch);
  EXPECT_EQ(bound.ButtonFlags, 0xD3);
  EXPECT_EQ(bound.ButtonFlags2, NCaptionButton::kAutoSize);
  EXPECT_FALSE(bound.SecondState.IsOn());
  EXPECT_EQ(bound.SecondState.Target, &bound.SecondState.Value);
  // The caption is shared with the handle given; the others are empty and apart.
  EXPECT_EQ(own.Caption.Get(), caption.Get());
  EXPECT_NE(own.SwitchedCaption.Get(), nullptr);
  EXPECT_NE(own.SwitchedCaption.Get(), own.AlternateCaption.Get());
  EXPECT_EQ(own.SwitchedCaption.Get()->Flags, 0);
}

TEST_F(ControlTest, ACaptionButtonLivesAndDiesWithItsOwner) {
  int32_t deleted = 0;
  {
    NControl& window = MakeWindow();
    window.Colorize = 0x123456;
    auto* button = new NCaptionButton(NString("b"), NCaptionHandle(NString("B"), 24), false,
                                      NSwitchState());
    StoreSlot(std::span<NDataSlot>(button->StyleData), MakeSlotTag("CSBC"), NDataSlot::kOwned,
              new Counted(deleted));
    window.AddLayer(button);
    EXPECT_EQ(button->Owner, &window);
    EXPECT_EQ(button->Color, 0x123456u); // an unset colour is the owner's
    windows.clear();
  }
  EXPECT_EQ(deleted, 1); // the owner deleted the button, the button its style data
}

} // namespace
