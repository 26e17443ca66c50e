#pragma once
// The fixture of the AAX adapter's tests: the test plug-in as the library's
// plug-in, the framework's event queue on.

#include <gtest/gtest.h>

#include "FakeAaxHost.h"
#include "FormatPluginTest.h"

namespace aaxtest {

using AaxTest = FormatPluginTest;

} // namespace aaxtest
