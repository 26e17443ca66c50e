#pragma once
// Maps keyed by text without case: the module registry, the image table, the
// codec-name map, the macro dictionary and the like.

#include <cstdint>

#include "core/containers/NHashTable.h"
#include "text/strings/NString.h"

// Keys ordered by CompareNoCase and hashed by the one-at-a-time hash with only
// 'A'..'Z' folded. Keys that compare equal but differ in the case of other
// letters may hash apart and are then distinct keys.
struct NTextKey {
  using Key = NString;
  // A literal's bytes hash as the units 0..255, like the same text in UTF-16.
  static uint32_t Hash(const NString& key);
  static int32_t Compare(const NString& a, const NString& b);
};

// Value is an object pointer (Get) or a text or other value (Find). With
// NOwnedObjects the map deletes its objects on removal and clear; an owner
// whose objects go elsewhere (a pool) passes its own Release policy.
template <class Value, class Ownership = NNotOwned>
class NStringMap : public NHashTableBase<NTextKey, Value, Ownership> {};
