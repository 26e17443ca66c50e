// libFuzzer target of the link lists: the bytes are loaded as a document and
// read as an owner's link list over a plug-in with four targets. A list
// either loads whole or leaves the old one; every link in it is disabled,
// has its expression off, or holds a compiled program. Driving the links
// keeps every target inside 0..1, and a save reads back to as many links.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "tests/fuzz/FuzzDocument.h"
#include "core/containers/NException.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "multiparams/NParameterLinkOwner.h"
#include "params/kinds/NParameterDouble.h"
#include "plugin/object/NAudioPlugin.h"

namespace {

class FuzzLinkPlugin : public NAudioPlugin {
public:
  FuzzLinkPlugin() : NAudioPlugin(NString("Links")) {
    const char* names[] = {"Gain", "Mix", "Drive", "Tone"};
    for (int i = 0; i < 4; ++i) {
      targets[i] = std::make_unique<NPercentParameter>(0.0, 1.0);
      targets[i]->Declare(this, NString::FromAnsi(names[i]), NString::FromAnsi(names[i]),
                          NString());
    }
    BuildParameterRegistry(true);
  }
  void Store(const NStoreContext&) override {}
  std::unique_ptr<NPercentParameter> targets[4];
};

void Check(bool condition) {
  if (!condition) std::abort();
}

void CheckLinks(NParameterLinkOwner& owner) {
  for (int32_t i = 0; i < owner.GetLinkCount(); ++i) {
    const NParameterLink& link = owner.GetLink(i);
    Check(!link.IsEnabled() || !link.IsExpressionEnabled() ||
          link.GetExpression().GetProgram() != nullptr);
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NXmlElement root;
  if (!LoadFuzzDocument(data, size, root)) return 0;
  FuzzLinkPlugin plugin;
  NParameterLinkOwner owner(&plugin, kModulatorLinkList);
  try {
    owner.StoreLinks(NStoreContext{0, &root});
  } catch (const NException&) {
    Check(owner.GetLinkCount() == 0);
    return 0;
  }
  CheckLinks(owner);
  for (double control : {0.0, 0.37, 1.0}) {
    owner.DriveLinks(control, false);
    owner.DriveLinksBipolar(2 * control - 1);
    for (const auto& target : plugin.targets) {
      const double value = target->GetValue().GetValue();
      Check(value >= 0 && value <= 1);
    }
  }
  NXmlElement saved(NString("Links"));
  owner.StoreLinks(NStoreContext{NStoreContext::kWrite, &saved});
  NParameterLinkOwner copy(&plugin, kModulatorLinkList);
  copy.StoreLinks(NStoreContext{0, &saved});
  Check(copy.GetLinkCount() == owner.GetLinkCount());
  CheckLinks(copy);
  return 0;
}
