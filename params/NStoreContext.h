#pragma once
// The record handed to every Store operation: one function both writes a
// setting into an element and reads it back, by the direction of the flags.

#include <cstdint>

class NXmlElement;

struct NStoreContext {
  // Set: write into the element; clear: read from it.
  static constexpr uint8_t kWrite = 1;
  // Set: parameters are keyed "#" + short name; clear: the older "parameter" +
  // short name.
  static constexpr uint8_t kHashKeys = 2;

  uint8_t flags = 0;
  NXmlElement* element = nullptr;

  bool IsWriting() const { return (flags & kWrite) != 0; }
  bool UsesHashKeys() const { return (flags & kHashKeys) != 0; }
  // A context for a sub-element that keeps this one's direction and key form.
  NStoreContext ForElement(NXmlElement& sub) const {
    return NStoreContext{static_cast<uint8_t>(flags & (kWrite | kHashKeys)), &sub};
  }
};
