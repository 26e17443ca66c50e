/*
 * Checks that the state makes its GUI description on the first request after a creator is
 * installed, keeps it across Start and Stop, and deletes it with itself.
 */
#include <gtest/gtest.h>

#include "core/module/NFrameworkState.h"

namespace {

int32_t gMade = 0;
int32_t gDeleted = 0;

struct CountedRegistry : NFrameworkGuiDescription {
  ~CountedRegistry() override { ++gDeleted; }
};

std::unique_ptr<NFrameworkGuiDescription> MakeRegistry() {
  ++gMade;
  return std::make_unique<CountedRegistry>();
}

TEST(NFrameworkStateGui, TheGuiDescriptionRegistryIsMadeOnceAndLivesAsLongAsTheState) {
  gMade = gDeleted = 0;
  {
    NFrameworkState state;
    EXPECT_EQ(state.EnsureGuiDescription(), nullptr); // no creator installed
    // Installing a creator returns the one before it, which is put back below so that other tests
    // do not meet MakeRegistry.
    const NGuiDescriptionCreator previous = NSetGuiDescriptionCreator(&MakeRegistry);
    NFrameworkGuiDescription* registry = state.EnsureGuiDescription();
    ASSERT_NE(registry, nullptr);
    EXPECT_EQ(state.EnsureGuiDescription(), registry);
    EXPECT_EQ(state.GetGuiDescription(), registry);
    state.Start();
    state.Stop();
    EXPECT_EQ(state.GetGuiDescription(), registry);
    EXPECT_EQ(gMade, 1);
    EXPECT_EQ(gDeleted, 0);
    NSetGuiDescriptionCreator(previous);
  }
  EXPECT_EQ(gDeleted, 1);
}

} // namespace
