// The product as the plug-in of its library: every format's dispatch makes
// its instance through CreatePlugin. The creator is installed when the
// library is loaded, before a host can reach any entry point.

#include "formats/NFormatPluginCreator.h"
#include "modular/product/CreatePlugin.h"

namespace {
const bool gCreatorInstalled = (SetFormatPluginCreator(&CreatePlugin), true);
}
