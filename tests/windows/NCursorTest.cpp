#include "windows/NCursor.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "core/containers/NDataSlots.h"
#include "windows/NWindowControl.h"

namespace {

// Counts its deletions.
class Counted : public NSlotData {
public:
  explicit Counted(int32_t& deletions) : mDeletions(deletions) {}
  ~Counted() override { ++mDeletions; }

private:
  int32_t& mDeletions;
};

// A plain slot's data is a value, never an object.
NSlotData* PlainValue(intptr_t value) {
  return reinterpret_cast<NSlotData*>(value);
}

TEST(NCursorTest, ResetFreesEverySlotDeletingOnlyOwnedObjectsAndDropsTheImage) {
  int32_t deletions = 0;
  NCursor cursor;
  cursor.Image.Create(3, 2);
  StoreSlot(cursor.Slots, MakeSlotTag("Plai"), NDataSlot::kPlain, PlainValue(0x1234));
  StoreSlot(cursor.Slots, MakeSlotTag("Null"), NDataSlot::kOwned, nullptr);
  StoreSlot(cursor.Slots, MakeSlotTag("Ownd"), NDataSlot::kOwned, new Counted(deletions));
  cursor.Reset();
  EXPECT_EQ(deletions, 1);
  EXPECT_FALSE(cursor.Image.HasPixels());
  EXPECT_EQ(cursor.Image.Width, 0);
  for (const NDataSlot& slot : cursor.Slots) {
    EXPECT_EQ(slot.tag, NDataSlot::kFree);
    EXPECT_EQ(slot.kind, 0);
    EXPECT_EQ(slot.data, nullptr);
  }
}

// One tag stored twice lands in the last slot and, wrapping, in slot 0:
// releasing by index order must reach both, whatever the probe order.
template <class Holder>
void ExpectDuplicateTagsReleased(int32_t slotCount) {
  const uint32_t tag = static_cast<uint32_t>(slotCount - 1); // home slot: the last
  ASSERT_EQ(HomeSlot(tag, slotCount), slotCount - 1);
  int32_t deletions = 0;
  {
    Holder holder;
    EXPECT_EQ(StoreSlot(holder.Slots, tag, NDataSlot::kOwned, new Counted(deletions)),
              slotCount - 1);
    EXPECT_EQ(StoreSlot(holder.Slots, tag, NDataSlot::kOwned, new Counted(deletions)), 0);
  }
  EXPECT_EQ(deletions, 2);
}

TEST(NCursorTest, CursorsAndControlsDeleteEveryOwnedObjectAtTheEnd) {
  ExpectDuplicateTagsReleased<NCursor>(NCursor::kSlotCount);
  ExpectDuplicateTagsReleased<NWindowControl>(NWindowControl::kSlotCount);
}

} // namespace
