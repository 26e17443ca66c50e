/*
 * Registers the font environment during static initialization; GoogleTest takes ownership of it.
 */
#include "FontEnvironment.h"

[[maybe_unused]] testing::Environment* const gFontEnvironment =
    testing::AddGlobalTestEnvironment(new FontEnvironment);
