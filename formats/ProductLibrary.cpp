// The product as the plug-in of its library: every format's dispatch makes
// its instance through CreatePlugin. The creators are installed when the
// library is loaded, before a host can reach any entry point: the product's
// multiparameters are made by their own creator while the plug-in sets up
// its channels, so it must be in place before the first instance; so must
// the creators of the MIDI and note controllers (as many as the
// definition's "midi" count) and of the arpeggiator.

#include "formats/NFormatPluginCreator.h"
#include "midi/control/NArp.h"
#include "modular/product/CreatePlugin.h"
#include "multiparams/NMultiParameter.h"

namespace {

bool InstallProductCreators() {
  NMultiParameter::InstallCreator();
  InstallMIDIControlCreators();
  SetFormatPluginCreator(&CreatePlugin);
  return true;
}

const bool gCreatorsInstalled = InstallProductCreators();

} // namespace
