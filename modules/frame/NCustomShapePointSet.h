#pragma once
// The point-parameter set modules get by default: the custom-shape point
// parameters of the modulator subsystem over the module's envelope.
//
// Threads: made and attached on the control thread, during parameter set-up.

#include <memory>

#include "modulation/groups/NCustomShapeParameters.h"
#include "modules/frame/NPointParameterSet.h"

class NCustomShapePointSet : public NPointParameterSet {
public:
  // The set takes the tag, the publishing switch and the point limit, then
  // starts following envelope.
  void Attach(NAudioPlugin& module, NEnvelope& envelope, const NString& name,
              bool addToPlugin) override;

  NCustomShapeParameters& GetParameters() { return mParameters; }

private:
  NCustomShapeParameters mParameters;
};

// The creator the slot starts with.
std::unique_ptr<NPointParameterSet> CreateCustomShapePointSet();
