#pragma once
// The product's default module graph the library embeds: a zlib stream of
// the NBX document whose root is "NXXXsettings", the modular host's settings
// form, made at build time from modular/data/DefaultGraph.xml.

#include "modular/product/ProductDefinitionBlock.h"

EmbeddedBlock GetDefaultGraphBlock();
