#pragma once
// The areas layer of the equaliser graph: named, coloured frequency ranges
// painted in rows, and the settings of those rows. The equaliser embeds it;
// the graph editors give it its layer base and paint it under its lock, so
// the graph never paints a half-loaded list.
//
// The areas are settings objects (params/sets/NGraphArea): the layer owns them
// through the list the settings layer installs (NGraphAreaList).

#include <cstdint>
#include <memory>

#include "core/containers/NArray.h"
#include "core/threads/NCriticalSection.h"

struct NStoreContext;
class NGraphArea;
class NGraphAreaList;

class NGraphAreas {
public:
  // Row height 20, rows from the bottom, not inverted, maximised, area alpha
  // 0.5 and border alpha 1; no areas.
  NGraphAreas();
  ~NGraphAreas();
  NGraphAreas(const NGraphAreas&) = delete;
  NGraphAreas& operator=(const NGraphAreas&) = delete;

  // Under the lock (exclusive, waiting): the areas as "Item" sub-elements
  // (a read replaces the list), then the six settings, written when they
  // differ from their store defaults and read as those when absent.
  void Store(const NStoreContext& context);

  NCriticalSection& GetLock() { return mLock; }
  NPointerArray<NGraphArea>& Areas();

  int32_t rowHeight = 20;
  bool fromTop = false;
  bool invertRows = false;
  bool maximizeRows = true;
  double alpha = 0.5;
  double borderAlpha = 1.0;

private:
  std::unique_ptr<NGraphAreaList> mList;
  NCriticalSection mLock;
};
