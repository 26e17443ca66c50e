#pragma once
// Image sources by name, names compared without case. A cache owns the
// sources added to it. The process-wide cache is the embedded image table
// seen as sources: registering into it registers into the table, and a name
// found only in the table becomes a source on first look-up, decoded on its
// first use. GUI thread only: no lock.

#include <cstdint>

#include "core/containers/NStringMap.h"
#include "graphics/images/NImageSource.h"
#include "text/strings/NString.h"

class NImageTable;

class NImageCache {
public:
  NImageCache() = default;
  // A cache whose memory images are the table's.
  explicit NImageCache(NImageTable& table) : mTable(&table) {}
  NImageCache(const NImageCache&) = delete;
  NImageCache& operator=(const NImageCache&) = delete;

  // Registers an NIMG block held in memory under name; the block must
  // outlive the cache. Only the header is read: "NIMG file is corrupt." for a
  // bad one, and nothing is registered then.
  void AddMemoryImage(const NString& name, const uint8_t* data, int32_t size);
  // Takes the source; an equal name already present stays beside it.
  void Add(const NString& name, NImageSource* source);
  // The source of the name, or null.
  NImageSource* Find(const NString& name);

private:
  NStringMap<NImageSource*, NOwnedObjects> mSources;
  NImageTable* mTable = nullptr;
};

// The process's cache over the embedded image table, made on first use and
// kept until the process ends.
NImageCache& GlobalImageCache();
