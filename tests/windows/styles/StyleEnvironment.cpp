/*
 * Registers the shared font environment during static initialization.
 */
#include "graphics/fonts/FontEnvironment.h"

// GoogleTest takes ownership; never delete this pointer.
[[maybe_unused]] testing::Environment* const gStyleFontEnvironment =
    testing::AddGlobalTestEnvironment(new FontEnvironment);
