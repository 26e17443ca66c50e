/*
 * Saves and loads the visible range of the transfer graph, one end at a time through a helper.
 */
#include "modules/dynamics/DynamicsGraph.h"

#include <cmath>

#include "io/store/NStoreContext.h"
#include "io/xml/NXmlKey.h"

namespace {

void StoreEnd(const NStoreContext& context, const char* key, double& value, double defaultValue) {
  // The copy lets a non-finite reading be dropped without touching value.
  double stored = value;
  StoreScalar(context, NXmlKey(NString::FromAnsi(key)), stored, defaultValue);
  if (std::isfinite(stored)) value = stored;
}

} // namespace

void DynamicsZoomRange::Store(const NStoreContext& context) {
  StoreEnd(context, "MinX", MinX, 0);
  StoreEnd(context, "MaxX", MaxX, 1);
  StoreEnd(context, "MinY", MinY, 0);
  StoreEnd(context, "MaxY", MaxY, 1);
}
