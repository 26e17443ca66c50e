#pragma once
// The drawer's visual checks: a scene is written as a PNG under the build
// folder, its path printed, and compared with its reference in the tests'
// data folder. A pixel differs when any channel is further than
// channelTolerance from the reference's; at most allowedDiffering may.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "graphics/bitmap/NBitmap.h"
#include "graphics/bitmap/ScenePng.h"

inline bool PixelsDiffer(uint32_t a, uint32_t b, int32_t channelTolerance) {
  for (int32_t shift = 0; shift < 32; shift += 8)
    if (std::abs(int32_t(a >> shift & 0xFF) - int32_t(b >> shift & 0xFF)) > channelTolerance)
      return true;
  return false;
}

inline void ExpectSceneMatchesReference(const std::string& name, const NBitmap& scene,
                                        int32_t channelTolerance = 0,
                                        int64_t allowedDiffering = 0) {
  const std::string output = std::string(DRAWER_SCENE_OUTPUT) + "/" + name + ".png";
  const std::string reference = std::string(DRAWER_TEST_DATA) + "/" + name + ".png";
  std::filesystem::create_directories(DRAWER_SCENE_OUTPUT);
  std::string error;
  ASSERT_TRUE(WriteScenePng(output, scene, error)) << error;
  std::cout << "scene " << name << ": " << output << "\n";
  NBitmap expected;
  if (!ReadScenePng(reference, expected, error)) {
    ADD_FAILURE() << "no reference " << reference << " (" << error << "); look at " << output;
    return;
  }
  ASSERT_EQ(expected.Width, scene.Width) << reference;
  ASSERT_EQ(expected.Height, scene.Height) << reference;
  int64_t differing = 0;
  for (int32_t y = 0; y < scene.Height; ++y)
    for (int32_t x = 0; x < scene.Width; ++x)
      differing += PixelsDiffer(*scene.Pixel(x, y), *expected.Pixel(x, y), channelTolerance);
  EXPECT_LE(differing, allowedDiffering)
      << "pixels differ: " << output << " against " << reference;
}
