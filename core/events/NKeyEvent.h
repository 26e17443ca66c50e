#pragma once
// The keyboard event that every control holds. Each callback entry carries a
// key filter and a payload; a record reaches only the entries whose filter
// matches its key, and each callback sees its own entry's payload.
//
//   keyEvent.Connect(listener, &Listener::OnKey, {.keyCode = key, .modifierMask = ctrl});
//
// Key codes, modifier bits and key event kinds are the window system's
// values; the event only compares them.

#include <cstdint>
#include <type_traits>

#include "core/events/NEvent.h"

// An object that a key callback entry hands to its callback.
class NKeyEventPayload {
public:
  virtual ~NKeyEventPayload() = default;
};

// The payload mode of an entry that owns its payload: the event deletes it
// when the entry leaves the list or the event goes. Other modes leave it.
inline constexpr int32_t kNKeyPayloadOwned = 2;

struct NKeyEventData : NEventData {
  intptr_t word1 = 0; // passed through from the window event
  int32_t keyCode = 0;
  uint8_t modifiers = 0;
  intptr_t word2 = 0; // passed through from the window event
  uint8_t kind = 0;
  // The payload of the entry being called, set before each call.
  int32_t payloadMode = 0;
  NKeyEventPayload* payload = nullptr;
};

// The key filter and the payload of one callback entry.
struct NKeyFilter {
  int32_t keyCode = 0;
  uint8_t modifierMask = 0;
  // 0: the record's modifiers must equal the mask; else they must include it.
  uint8_t allowFurtherModifiers = 0;
  uint8_t kind = 0;
  int32_t payloadMode = 0;
  NKeyEventPayload* payload = nullptr;

  // Same kind, same key code and matching modifiers, the record's lowest
  // three modifier bits left out.
  bool Matches(const NEventData& data) const;
  // Clears those bits in the record and hands it the payload.
  void Apply(NEventData& data) const;
  // Deletes an owned payload.
  void Release();
};

extern template class NFilteredEvent<NKeyFilter>;

class NKeyEvent : public NEvent<NKeyEventData, NKeyFilter> {
public:
  // Appends (target.*function), called for the records that filter matches;
  // with kNKeyPayloadOwned the event takes over the payload. Any thread.
  template <class Target>
  void Connect(Target& target, Member<std::type_identity_t<Target>> function,
               const NKeyFilter& filter) {
    Insert({filter, NEventCallback::Bind<Target, NKeyEventData>(target, function)}, false);
  }
};
