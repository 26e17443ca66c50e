#pragma once
// The panorama parameter of bands and modules: a double parameter over an
// NValuePanorama, so value and display texts read "center", "25% right".

#include "params/kinds/NParameterDouble.h"
#include "params/units/NValuePanorama.h"

class NPanoramaParameter : public NParameterDoubleT<NValuePanorama> {
public:
  NPanoramaParameter() = default;
};
