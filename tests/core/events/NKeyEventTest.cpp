#include "core/events/NKeyEvent.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/core/EventTestSupport.h"

namespace {

using eventtest::EventTest;

// Modifier values of a window system; the lowest three bits are left out of
// every comparison.
constexpr uint8_t kShift = 0x08;
constexpr uint8_t kCtrl = 0x10;
constexpr uint8_t kIgnored = 0x05;
constexpr int32_t kKeyA = 65;
constexpr uint8_t kKeyDown = 0;

// Counts its destructions.
class Payload : public NKeyEventPayload {
public:
  explicit Payload(int& destroyed) : mDestroyed(destroyed) {}
  ~Payload() override { ++mDestroyed; }

private:
  int& mDestroyed;
};

class KeyListener : public NEventTarget {
public:
  void OnKey(NKeyEventData& data) { seen.push_back(data); }
  std::vector<NKeyEventData> seen;
};

NKeyEventData KeyRecord(int32_t keyCode, uint8_t modifiers, uint8_t kind = kKeyDown) {
  NKeyEventData record;
  record.keyCode = keyCode;
  record.modifiers = modifiers;
  record.kind = kind;
  return record;
}

class NKeyEventTest : public EventTest {
protected:
  // Posts the record and drains; returns what Post answered.
  bool PostAndDrain(NKeyEventData record) {
    const bool posted = event.Post(queue, record);
    queue.ExecutePending();
    return posted;
  }

  NEventQueue queue;
  NKeyEvent event;
  KeyListener listener;
};

TEST_F(NKeyEventTest, ModifiersMustEqualTheMaskUnlessFurtherOnesAreAllowed) {
  struct Case {
    uint8_t allowFurther;
    uint8_t modifiers;
    bool called;
  };
  const Case cases[] = {
      {0, kCtrl, true},   {0, kCtrl | kShift, false},
      {0, 0, false},      {0, kCtrl | kIgnored, true},
      {1, kCtrl, true},   {1, kCtrl | kShift, true},
      {1, kShift, false}, {1, kShift | kIgnored, false},
  };
  for (const Case& c : cases) {
    NKeyEvent keyEvent;
    KeyListener keyListener;
    keyEvent.Connect(
        keyListener, &KeyListener::OnKey,
        {.keyCode = kKeyA, .modifierMask = kCtrl, .allowFurtherModifiers = c.allowFurther});
    NKeyEventData record = KeyRecord(kKeyA, c.modifiers);
    EXPECT_EQ(keyEvent.Post(queue, record), c.called)
        << "flag " << int(c.allowFurther) << ", modifiers " << int(c.modifiers);
    queue.ExecutePending();
    ASSERT_EQ(keyListener.seen.size(), c.called ? 1u : 0u);
    if (c.called) {
      EXPECT_EQ(keyListener.seen[0].modifiers, c.modifiers & ~kIgnored);
    }
  }
}

TEST_F(NKeyEventTest, KeyCodeAndKindMustMatchToo) {
  event.Connect(listener, &KeyListener::OnKey, {.keyCode = kKeyA, .kind = 1});
  EXPECT_FALSE(PostAndDrain(KeyRecord(kKeyA, 0, kKeyDown)));
  EXPECT_FALSE(PostAndDrain(KeyRecord(kKeyA + 1, 0, 1)));
  EXPECT_TRUE(PostAndDrain(KeyRecord(kKeyA, 0, 1)));
  EXPECT_EQ(listener.seen.size(), 1u);
}

TEST_F(NKeyEventTest, APostNobodyMatchesQueuesNothingButNamesTheQueue) {
  event.Connect(listener, &KeyListener::OnKey, {.keyCode = kKeyA});
  NKeyEventData record = KeyRecord(kKeyA, kCtrl);
  EXPECT_FALSE(event.Post(queue, record));
  EXPECT_EQ(record.queue, &queue);
  EXPECT_EQ(queue.GetCount(), 0);
}

TEST_F(NKeyEventTest, EachCallbackSeesItsOwnEntrysPayload) {
  int destroyed = 0;
  Payload first(destroyed), second(destroyed);
  KeyListener other;
  event.Connect(listener, &KeyListener::OnKey,
                {.keyCode = kKeyA, .payloadMode = 1, .payload = &first});
  event.Connect(other, &KeyListener::OnKey, {.keyCode = kKeyA + 1, .payload = &first});
  event.Connect(other, &KeyListener::OnKey,
                {.keyCode = kKeyA, .payloadMode = 3, .payload = &second});

  EXPECT_TRUE(PostAndDrain(KeyRecord(kKeyA, 0)));
  ASSERT_EQ(listener.seen.size(), 1u);
  ASSERT_EQ(other.seen.size(), 1u);
  EXPECT_EQ(listener.seen[0].payload, &first);
  EXPECT_EQ(listener.seen[0].payloadMode, 1);
  EXPECT_EQ(other.seen[0].payload, &second);
  EXPECT_EQ(other.seen[0].payloadMode, 3);
}

TEST_F(NKeyEventTest, OwnedPayloadsGoWithTheirEntries) {
  int destroyed = 0;
  Payload borrowed(destroyed);
  KeyListener other;
  auto keyEvent = std::make_unique<NKeyEvent>();
  keyEvent->Connect(listener, &KeyListener::OnKey,
                    {.payloadMode = kNKeyPayloadOwned, .payload = new Payload(destroyed)});
  keyEvent->Connect(listener, &KeyListener::OnKey, {.payloadMode = 1, .payload = &borrowed});
  keyEvent->Connect(other, &KeyListener::OnKey,
                    {.payloadMode = kNKeyPayloadOwned, .payload = new Payload(destroyed)});

  keyEvent->Disconnect(listener);
  EXPECT_EQ(destroyed, 1) << "only the owned payload of the removed entries";
  keyEvent.reset();
  EXPECT_EQ(destroyed, 2);
}

TEST_F(NKeyEventTest, ATargetDestroyedFirstReleasesItsOwnedPayload) {
  int destroyed = 0;
  auto keyListener = std::make_unique<KeyListener>();
  event.Connect(*keyListener, &KeyListener::OnKey,
                {.payloadMode = kNKeyPayloadOwned, .payload = new Payload(destroyed)});
  keyListener.reset();
  EXPECT_EQ(destroyed, 1);
  EXPECT_FALSE(PostAndDrain(KeyRecord(0, 0)));
}

} // namespace
