/*
 * Checks that a presetable object writes its settings to a new preset only once its dialog is
 * confirmed, and that loading restores them or falls back to defaults.
 */
#include "presets/presetable/NStorePresetable.h"

#include <gtest/gtest.h>

#include "io/xml/NXmlElement.h"

namespace {

// An envelope-like object with one setting and a dialog the test answers.
class FakePresetable : public NStorePresetable {
public:
  // The same call serves saving and loading: it names the key, the variable and the default.
  void Store(const NStoreContext& context) override { context.StoreDouble("Attack", attack, 0.1); }

  double attack = 0.1;
  bool answer = false;
  int asked = 0;

protected:
  bool AskNewPresetInfo(NXmlElement&, int32_t, void*, bool, NString&) override {
    ++asked;
    return answer;
  }
};

TEST(NStorePresetable, NewPresetsStoreOnlyAfterTheDialogAndLoadReadsBack) {
  FakePresetable envelope;
  envelope.attack = 0.5;
  NXmlElement preset("Preset");
  NString name;
  EXPECT_FALSE(envelope.EditNewPresetInfo(preset, 0, nullptr, false, name));
  // A refused dialog leaves the element without a single attribute.
  EXPECT_TRUE(preset.GetAttributes().IsEmpty());
  envelope.answer = true;
  EXPECT_TRUE(envelope.EditNewPresetInfo(preset, 0, nullptr, false, name));
  EXPECT_EQ(envelope.asked, 2);

  FakePresetable loaded;
  EXPECT_TRUE(loaded.LoadPresetInfo(preset));
  // 0.5 differs from the initial 0.1, so it can only have come from the preset.
  EXPECT_EQ(loaded.attack, 0.5);
  NXmlElement empty("Preset");
  EXPECT_TRUE(loaded.LoadPresetInfo(empty)); // a missing key loads the default
  EXPECT_EQ(loaded.attack, 0.1);
}

} // namespace
