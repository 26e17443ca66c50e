// The product as the plug-in of its library: every format's dispatch makes
// its instance through CreatePlugin. The creators are installed when the
// library is loaded, before a host can reach any entry point: the product's
// multiparameters, its modules' modulators, the parameter-lock lists, the
// MIDI and note controllers (as many as the definition's "midi" count) and
// the arpeggiator are made by their creators while each plug-in sets up its
// channels, so they must be in place before the first instance.

#include "formats/NFormatPluginCreator.h"
#include "modular/product/CreatePlugin.h"
#include "modular/product/ProductCreators.h"

namespace {

bool InstallAtLoad() {
  InstallProductCreators();
  SetFormatPluginCreator(&CreatePlugin);
  return true;
}

const bool gCreatorsInstalled = InstallAtLoad();

} // namespace
