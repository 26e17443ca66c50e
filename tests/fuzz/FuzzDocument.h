#pragma once
// The fuzz input loaded as a document in any of its stored forms.

#include <cstddef>
#include <cstdint>

#include "core/containers/NException.h"
#include "io/streams/NMemoryStream.h"
#include "io/xml/NXmlElement.h"

// False, and root as it was, when the input is no document.
inline bool LoadFuzzDocument(const uint8_t* data, size_t size, NXmlElement& root) {
  NMemoryStream stream;
  stream.Attach(const_cast<uint8_t*>(data), static_cast<int64_t>(size)); // only read
  try {
    root.Load(stream);
  } catch (const NException&) {
    return false;
  }
  return true;
}
