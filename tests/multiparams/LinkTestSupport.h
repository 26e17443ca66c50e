#pragma once
// The link tests' plug-in: eight percent targets "T1" to "T8" in its
// registry, and documents of link settings built from a few attributes.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "TestText.h"
#include "core/containers/NVariant.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "multiparams/NParameterLink.h"
#include "params/kinds/NParameterDouble.h"
#include "params/ParameterTestSupport.h"
#include "plugin/object/NAudioPlugin.h"

namespace linktest {

class LinkPlugin : public NAudioPlugin {
public:
  LinkPlugin() : NAudioPlugin(NString("Links")) {
    for (size_t i = 0; i < targets.size(); ++i) {
      targets[i] = std::make_unique<NPercentParameter>(0.0, 1.0);
      const NString name = NString::FromAnsi(("T" + std::to_string(i + 1)).c_str());
      targets[i]->Declare(this, name, name, NString());
    }
    BuildParameterRegistry(true);
  }
  void Store(const NStoreContext&) override {}
  NPercentParameter& Target(int i) { return *targets[static_cast<size_t>(i)]; }

  std::array<std::unique_ptr<NPercentParameter>, 8> targets;
};

// A "Parameter" element naming target with the given extra attributes.
inline NXmlElement& AddLinkElement(NXmlElement& parent, const char* target) {
  NXmlElement& element = parent.AddSubItem(NString("Parameter"));
  if (target) element.SetAttribute("ParameterName", NVariant(NString::FromAnsi(target)));
  return element;
}

inline void LoadLink(NParameterLink& link, NXmlElement& element) {
  link.Store(NStoreContext{0, &element});
}

struct LinkTest : parametertest::SignalTest {
  LinkPlugin plugin;
};

} // namespace linktest
