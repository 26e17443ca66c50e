#pragma once
// The panorama parameter of bands and modules: a double parameter over an
// NValuePanorama, so value and display texts read "center", "25% right".

#include "params/NParameterDouble.h"
#include "params/NValuePanorama.h"

class NPanoramaParameter : public NParameterDoubleT<NValuePanorama> {
public:
  NPanoramaParameter() = default;
};
