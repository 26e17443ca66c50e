#include "dsp/equalizer/NGraphAreas.h"

#include "core/threads/NScopedLock.h"
#include "dsp/equalizer/NGraphAreaList.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"

NGraphAreas::NGraphAreas() : mList(CreateGraphAreaList()) {}

NGraphAreas::~NGraphAreas() = default;

NPointerArray<NGraphArea>& NGraphAreas::Areas() {
  return mList->Items();
}

void NGraphAreas::Store(const NStoreContext& context) {
  NScopedLock hold(mLock, true, true);
  mList->Store(context);
  StoreScalar(context, "RowHeight", rowHeight, 20);
  StoreScalar(context, "FromTop", fromTop, false);
  StoreScalar(context, "InvertRows", invertRows, false);
  // A new layer starts maximised, but stored settings without the key have
  // always read as not maximised.
  StoreScalar(context, "MaximizeRows", maximizeRows, false);
  StoreScalar(context, "Alpha", alpha, 0.5);
  StoreScalar(context, "BorderAlpha", borderAlpha, 1.0);
}
