#pragma once
// The equaliser's bands, in band order and owned, with the x range (log10
// Hz) and the y range (dB) a loaded band is held inside.

#include <cstdint>

#include "core/containers/NArray.h"
#include "dsp/equalizer/EqBand.h"
#include "text/strings/NString.h"

struct NStoreContext;

class NEqBandList {
public:
  NEqBandList() = default;
  NEqBandList(const NEqBandList&) = delete;
  NEqBandList& operator=(const NEqBandList&) = delete;

  // Writes one "point" per band, replacing the element's sub-items; or reads
  // the points into the bands in order, disables the bands left without one
  // and clamps every band into the ranges.
  void Store(const NStoreContext& context);
  // Every band's x into the x range and y into the y range (the maximum
  // first, so a NaN ends at the minimum).
  void ClampBands();

  int32_t Count() const { return bands.Count(); }
  EqBand& operator[](int32_t index) { return *bands[index]; }
  const EqBand& operator[](int32_t index) const { return *bands[index]; }

  NPointerArray<EqBand> bands;
  double xMin = 0;
  double xMax = 1;
  double yMin = 0;
  double yMax = 1;
};

// Writes every band into a new element named key (after removing the
// element's sub-items), or reads the sub-items named key (ignoring case) into
// the bands in order until either runs out. The number of bands written or
// read.
int32_t StoreBandPoints(const NStoreContext& context, NEqBandList& list, const NString& key);

// Writes each band into a new element named itemName appended to the
// context's element; or reads a new band from every sub-item named itemName
// (ignoring case), in document order, and appends them, after deleting the
// previous bands when clearFirst is set. A document that fails part-way
// (an item without its required "value") raises the XML error and leaves
// the list as it was.
void StoreBandList(const NStoreContext& context, NPointerArray<EqBand>& bands,
                   const NString& itemName, bool clearFirst);
