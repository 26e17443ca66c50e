#include "modular/product/ProductCreators.h"

#include "modulation/NLFO.h"
#include "multiparams/NMultiParameter.h"

void InstallProductCreators() {
  NMultiParameter::InstallCreator();
  NAudioPlugin::NLFO::InstallCreator();
}
