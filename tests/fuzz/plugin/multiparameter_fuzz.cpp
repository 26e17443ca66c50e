// libFuzzer target of the multiparameters: the bytes are loaded as a document
// and read as the settings and links of the first of two multiparameters over
// a plug-in with four targets. Whatever loads keeps at most 128 banks with
// name lists of that length and bank values in 0..1; its value, a parsed text
// of it and some blocks of its per-block steps keep every value and target
// inside 0..1; a save reads back to the same settings.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "tests/fuzz/FuzzDocument.h"
#include "core/containers/NException.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "multiparams/NMultiParameter.h"
#include "multiparams/NParameterLink.h"
#include "params/kinds/NParameterDouble.h"
#include "plugin/object/NAudioPlugin.h"

namespace {

class FuzzMultiPlugin : public NAudioPlugin {
public:
  FuzzMultiPlugin() : NAudioPlugin(NString("Multi")) {
    const char* names[] = {"Gain", "Mix", "Drive", "Tone"};
    for (int i = 0; i < 4; ++i) {
      targets[i] = std::make_unique<NPercentParameter>(0.0, 1.0);
      targets[i]->Declare(this, NString::FromAnsi(names[i]), NString::FromAnsi(names[i]),
                          NString());
    }
    BuildParameterRegistry(true);
    for (int32_t i = 0; i < 2; ++i) {
      auto multi = std::make_unique<NMultiParameter>(*this);
      multi->SetIndex(i);
      GetMultiParameters().push_back(std::move(multi));
    }
  }
  void Store(const NStoreContext&) override {}
  NMultiParameter& Multi(int32_t i) {
    return static_cast<NMultiParameter&>(*GetMultiParameters()[static_cast<size_t>(i)]);
  }
  std::unique_ptr<NPercentParameter> targets[4];
};

void Check(bool condition) {
  if (!condition) std::abort();
}

bool InUnit(double value) {
  return value >= 0 && value <= 1;
}

void CheckMulti(NMultiParameter& multi, FuzzMultiPlugin& plugin) {
  Check(multi.BankCount() <= NMultiParameter::kMaxBankCount);
  const size_t names = static_cast<size_t>(std::max(multi.BankCount(), 0));
  Check(multi.GetKind() < NMultiParameter::kBanks ||
        (multi.BankNames().size() == names && multi.BankCheckNames().size() == names));
  for (int32_t i = 0; i < multi.GetLinkCount(); ++i)
    if (const NParameterLink::BankPart* part = multi.GetLink(i).GetBankPart())
      for (const double value : part->values)
        Check(InUnit(value));
  Check(InUnit(multi.GetValue()));
  for (const auto& target : plugin.targets)
    Check(InUnit(target->GetValue().GetValue()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NXmlElement root;
  if (!LoadFuzzDocument(data, size, root)) return 0;
  FuzzMultiPlugin plugin;
  NMultiParameter& multi = plugin.Multi(0);
  try {
    const NStoreContext read{0, &root};
    multi.StoreSettings(read);
    multi.StoreLinks(read);
  } catch (const NException&) {
    return 0;
  }
  CheckMulti(multi, plugin);
  for (const double value : {0.0, 0.37, 1.0}) {
    const double parsed = multi.ParseValueText(multi.GetValueText(value));
    multi.LoadValue(parsed);
    multi.Update(false, true);
    for (int32_t block = 0; block < 4; ++block) {
      plugin.UpdateMultiParameterActivity();
      if (multi.PrepareBlock()) multi.AdvanceBlock(64);
      multi.UpdateFromMeter();
    }
    CheckMulti(multi, plugin);
  }
  NXmlElement saved(NString("MultiParameter0"));
  const NStoreContext write{NStoreContext::kWrite, &saved};
  multi.StoreSettings(write);
  multi.StoreLinks(write);
  NMultiParameter& copy = plugin.Multi(1);
  const NStoreContext read{0, &saved};
  copy.StoreSettings(read);
  copy.StoreLinks(read);
  Check(copy.GetKind() == multi.GetKind() && copy.BankCount() == multi.BankCount() &&
        copy.GetLinkCount() == multi.GetLinkCount());
  CheckMulti(copy, plugin);
  return 0;
}
