/*
 * Fills the core's creation hooks with the product's concrete makers; the parameter-lock hook is
 * set here directly, the others by their own install functions.
 */
#include "modular/product/ProductCreators.h"

#include "midi/control/NArp.h"
#include "modulation/NLFO.h"
#include "multiparams/NMultiParameter.h"
#include "multiparams/NParameterLockLinks.h"
#include "plugin/children/NPluginChildCreators.h"

void InstallProductCreators() {
  NMultiParameter::InstallCreator();
  NAudioPlugin::NLFO::InstallCreator();
  PluginChildCreators().parameterLock = &CreateParameterLock;
  InstallMIDIControlCreators();
}
