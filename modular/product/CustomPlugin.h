#pragma once
// The product's plug-in class: the modular template named "Orvela", with
// the product definition the library embeds loaded into its definition
// object and the feature options read from it.

#include "modular/product/NModularTemplatePlugin.h"

class NParameter;

class CustomPlugin : public NModularTemplatePlugin {
public:
  // Raises the definition loader's NException when the embedded block does
  // not load. Host thread of the format's entry; takes no lock.
  explicit CustomPlugin(const NPluginDescription& description);

  // The parameter that feeds the editor's meter level; none until the
  // plug-in finds it at initialisation.
  NParameter* GetCeilingParameter() const { return mCeilingParameter; }

private:
  NParameter* mCeilingParameter = nullptr;
};
