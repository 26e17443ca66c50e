/*
 * Checks who owns what between a window control, its caption button holder and the buttons, and
 * what happens when no slot is left. For returns the control's holder, creating it on first use,
 * while Find only looks and gives null when there is none. The holder dies with its slot, either
 * through FreeSlot or with the control, and takes its buttons along. A control that raises a flag
 * in its destructor makes that deletion visible to the tests.
 */
#include "windows/styles/NCaptionButtonHolder.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/containers/NException.h"

namespace {

// Tells when it is deleted.
class ButtonsControl : public NWindowControl {
public:
  // Keeps a reference, so the flag must outlive the control.
  explicit ButtonsControl(bool& deleted) : mDeleted(deleted) {}
  ~ButtonsControl() override { mDeleted = true; }

private:
  bool& mDeleted;
};

TEST(NCaptionButtonHolderTest, TheControlsSlotOwnsTheHolderAndTheHolderTheButtons) {
  bool deleted = false;
  {
    // The inner scope ends the control's life before the flag is read.
    NWindowControl control;
    EXPECT_EQ(NCaptionButtonHolder::Find(control), nullptr);
    NCaptionButtonHolder& holder = NCaptionButtonHolder::For(control);
    const int32_t slot = FindSlot(control.Slots, MakeSlotTag("CSBC"));
    ASSERT_GE(slot, 0);
    EXPECT_EQ(control.Slots[slot].kind, NDataSlot::kOwned);
    EXPECT_EQ(control.Slots[slot].data, &holder);
    holder.Buttons = std::make_unique<ButtonsControl>(deleted);
    // Asking again finds the same holder; no second slot is taken.
    EXPECT_EQ(&NCaptionButtonHolder::For(control), &holder);
    EXPECT_EQ(NCaptionButtonHolder::Find(control), &holder);
    int32_t taken = 0;
    for (const NDataSlot& each : control.Slots)
      taken += each.tag != NDataSlot::kFree;
    EXPECT_EQ(taken, 1);
  }
  EXPECT_TRUE(deleted);

  // A freed slot deletes the buttons with it; a holder without buttons is freed alone.
  deleted = false;
  NWindowControl control;
  NCaptionButtonHolder::For(control).Buttons = std::make_unique<ButtonsControl>(deleted);
  EXPECT_TRUE(FreeSlot(control.Slots, NCaptionButtonHolder::kTag));
  EXPECT_TRUE(deleted);
  NCaptionButtonHolder::For(control);
  EXPECT_TRUE(FreeSlot(control.Slots, NCaptionButtonHolder::kTag));
}

TEST(NCaptionButtonHolderTest, AControlWithEverySlotTakenRaises) {
  NWindowControl control;
  for (int32_t i = 0; i < NWindowControl::kSlotCount; ++i)
    control.Slots[i] = {static_cast<uint32_t>(i), NDataSlot::kPlain, nullptr};
  EXPECT_THROW(NCaptionButtonHolder::For(control), NException);
  // The failed call leaves no holder behind.
  EXPECT_EQ(NCaptionButtonHolder::Find(control), nullptr);
}

} // namespace
