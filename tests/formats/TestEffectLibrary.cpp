// The test plug-in as the plug-in of a loadable library: its creator is
// installed when the library is loaded.

#include "TestEffectPlugin.h"
#include "formats/NFormatPluginCreator.h"

namespace {
const bool gCreatorInstalled = (SetFormatPluginCreator(&TestEffectPlugin::Create), true);
}
