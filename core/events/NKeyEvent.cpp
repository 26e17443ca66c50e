#include "core/events/NKeyEvent.h"

template class NFilteredEvent<NKeyFilter>;

namespace {

constexpr uint8_t kIgnoredModifierBits = 0x07;

// A key filter sits only in the entries of key events, whose records are key
// records.
const NKeyEventData& KeyRecord(const NEventData& data) {
  return static_cast<const NKeyEventData&>(data);
}

} // namespace

bool NKeyFilter::Matches(const NEventData& data) const {
  const NKeyEventData& key = KeyRecord(data);
  if (key.kind != kind || key.keyCode != keyCode) return false;
  const uint8_t modifiers = key.modifiers & ~kIgnoredModifierBits;
  if (allowFurtherModifiers) return (modifiers & modifierMask) == modifierMask;
  return modifiers == modifierMask;
}

void NKeyFilter::Apply(NEventData& data) const {
  auto& key = static_cast<NKeyEventData&>(data);
  key.modifiers &= ~kIgnoredModifierBits;
  key.payloadMode = payloadMode;
  key.payload = payload;
}

void NKeyFilter::Release() {
  if (payloadMode == kNKeyPayloadOwned) delete payload;
  payload = nullptr;
}
