/*
 * Copies the set's settings into its parameter object, then lets Init bind that object to the
 * module and envelope.
 */
#include "modules/frame/NCustomShapePointSet.h"

void NCustomShapePointSet::Attach(NAudioPlugin& module, NEnvelope& envelope, const NString& name,
                                  bool addToPlugin) {
  mParameters.versionTag = tag;
  mParameters.publicPoints = publish;
  // Zero or less keeps the object's own limit.
  if (maxPoints > 0) mParameters.maxPoints = maxPoints;
  mParameters.Init(&module, &envelope, name, addToPlugin);
}

std::unique_ptr<NPointParameterSet> CreateCustomShapePointSet() {
  return std::make_unique<NCustomShapePointSet>();
}
