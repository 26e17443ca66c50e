#pragma once
// Helpers shared by the XML benchmarks.

#include <cstdint>

#include "io/NXmlElement.h"

// The elements of the tree, the root included.
inline int64_t CountElements(NXmlElement& root) {
  int64_t count = 0;
  NXmlTreeIterator it;
  for (it.Begin(root); it.Next();)
    ++count;
  return count;
}
