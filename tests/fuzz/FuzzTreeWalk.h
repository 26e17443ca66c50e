#pragma once
// Shared by the fuzz targets that build element trees.

#include <cstdint>

#include "io/xml/NXmlElement.h"

// Reads every name, value and attribute of the tree, so that a node left
// half-built shows under the sanitizers.
inline int64_t Walk(NXmlElement& root) {
  int64_t units = 0;
  NXmlTreeIterator walk;
  walk.Begin(root);
  while (walk.Next()) {
    const NXmlElement& element = *walk.Current();
    units += element.GetName().Length() + element.GetValue().ToString().Length();
    for (const NXmlAttribute* node = element.GetAttributes().First(); node; node = node->Next())
      units += node->GetKey().GetName().Length() + node->GetValue().ToString().Length();
  }
  return units;
}
