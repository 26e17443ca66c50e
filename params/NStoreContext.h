#pragma once
// The record handed to every Store operation: one function both writes a
// setting into the element and reads it back, by the direction in the flags.

#include <cstdint>

class NXmlElement;

struct NStoreContext {
  uint32_t flags;       // bit 0: write into the element (clear: read); bit 1: the "#" key form
  NXmlElement* element; // the element written or read
};
