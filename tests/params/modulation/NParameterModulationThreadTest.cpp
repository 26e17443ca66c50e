#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "tests/AllocationCounter.h"
#include "tests/WaitUntil.h"
#include "tests/params/FakeModulation.h"
#include "tests/params/ParameterTestSupport.h"
#include "params/modulation/NParameterModulation.h"

using namespace parametertest;

namespace {

// Four groups of four moving sources, each with its own curve, the output
// curve on and drift at full amount.
struct CurvedRig {
  CurvedRig() : list(16), modulation(list, FakeModulationTarget(), nullptr) {
    list.environment.analogDrift = true;
    list.environment.driftSpeed = 1;
    modulation.SetAnalogDrift(1);
    modulation.GetParameters().Depth.FollowValue(0.5);
    modulation.GroupCount = 4;
    for (int32_t g = 0; g < 4; ++g) {
      modulation.SourceCount[g] = 4;
      for (int32_t s = 0; s < 4; ++s) {
        NModulationSource& slot = modulation.GetParameters().Slot(g, s);
        slot.Source = g * 4 + s;
        slot.Op = s;
        slot.Invert = (g + s) % 3 == 0;
        slot.EnsureTransformation();
        slot.TransformationEnabled = true;
        list.Output(g * 4 + s).slope = 0.0005 * (s + 1);
      }
    }
    modulation.TransformationEnabled = true;
    context.Setup(16, 512);
  }
  ScriptedModulatorList list;
  NParameterModulation modulation;
  NModulationContext context;
};

// A curve of count points from (0, -1) rising to (1, 1), as a document.
void WriteCurve(NXmlElement& element, int32_t count) {
  NEnvelope curve;
  curve.MinY = -1;
  curve.DeleteAllPoints();
  for (int32_t i = 0; i < count; ++i) {
    const double x = static_cast<double>(i) / (count - 1);
    curve.AddNewPoint(x, 2 * x * x - 1, 0);
  }
  curve.Store(Writing(element), false);
}

} // namespace

TEST(NParameterModulationThreads, SixteenCurvedSourcesWithDriftAllocateNothing) {
  CurvedRig rig;
  NXmlElement curve("Transformation");
  WriteCurve(curve, 9);
  rig.modulation.GetTransformation().Store(Reading(curve), true);
  std::vector<float> values(512);
  auto block = [&](int32_t index) {
    const int32_t n = 1 + (index * 37) % 512;
    rig.context.StartBlock();
    for (int32_t i = 0; i < n; ++i)
      values[i] = static_cast<float>(i) / n;
    rig.modulation.ApplyBlock(rig.context, values.data(), n);
  };
  const int64_t allocations = allocationtest::AllocationsDuring([&] {
    // The first blocks build the evaluators, within the room reserved for them.
    for (int32_t index = 0; index < 1000; ++index) {
      rig.modulation.GetParameters().Slot(index % 4, 1).Op = index % 6;
      block(index);
    }
  });
  if (allocationtest::CountsEveryBlock()) {
    EXPECT_EQ(allocations, 0);
  }
  for (float v : values)
    EXPECT_TRUE(v >= 0 && v <= 1);
}

// The settings side replaces and reloads curves while the audio side renders:
// the audio side only tries the curve locks, so it never waits and never sees
// a curve half loaded.
TEST(NParameterModulationThreads, LoadingCurvesBesideRendering) {
  CurvedRig rig;
  NXmlElement shortCurve("Transformation");
  NXmlElement longCurve("Transformation");
  WriteCurve(shortCurve, 3);
  WriteCurve(longCurve, 24);
  std::atomic<bool> done{false};
  std::atomic<int32_t> badValues{0};
  std::atomic<int32_t> blocks{0};
  std::thread audio([&] {
    std::vector<float> values(256);
    for (int32_t index = 0; index < 3000 || !done.load(); ++index) {
      const int32_t n = 16 + index % 240;
      rig.context.StartBlock();
      std::fill(values.begin(), values.begin() + n, 0.5f);
      rig.modulation.ApplyBlock(rig.context, values.data(), n);
      for (int32_t i = 0; i < n; ++i)
        if (!(values[i] >= 0 && values[i] <= 1)) badValues.fetch_add(1);
      blocks.fetch_add(1);
    }
  });
  // Each load waits for a block after the last one, so blocks render beside every load.
  for (int32_t round = 0; round < 300; ++round) {
    const int32_t seen = blocks.load();
    if (!WaitUntil([&] { return blocks.load() > seen; })) break;
    const NXmlElement& source = round % 2 ? longCurve : shortCurve;
    NModulationSource& reloaded = rig.modulation.GetParameters().Slot(0, 1);
    reloaded.EnsureTransformation();
    reloaded.GetTransformation()->Store(Reading(const_cast<NXmlElement&>(source)), true);
    reloaded.ReserveEvaluator();
    NModulationSource& replaced = rig.modulation.GetParameters().Slot(2, 3);
    if (round % 3 == 0) {
      replaced.RemoveTransformation();
    } else {
      replaced.EnsureTransformation();
      replaced.TransformationEnabled = true;
    }
    rig.modulation.GetTransformation().Store(Reading(const_cast<NXmlElement&>(source)), true);
  }
  done = true;
  audio.join();
  EXPECT_EQ(badValues.load(), 0);
}

// A modulator that hands out NaN or infinities must not carry them into the
// positions: the limiting leaves every value inside 0..1.
TEST(NParameterModulationThreads, NonFiniteModulatorOutputStaysInsideTheRange) {
  const double values[] = {std::nan(""), std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity()};
  for (double bad : values)
    for (int32_t form = 0; form < 4; ++form) {
      const bool constant = form % 2 == 0;
      SCOPED_TRACE(testing::Message() << bad << (constant ? " constant" : " rendered")
                                      << (form >= 2 ? " circular" : ""));
      SourceModulation modulation;
      modulation.Circular = form >= 2;
      modulation.SetAmount(bad, constant ? 0 : 1e-3);
      std::vector<float> block(64, 0.5f);
      modulation.context.StartBlock();
      modulation.ApplyBlock(modulation.context, block.data(), 64);
      for (float v : block)
        EXPECT_TRUE(v >= 0 && v <= 1) << v;
      std::vector<double> doubles(64, 0.5);
      modulation.context.StartBlock();
      modulation.ApplyBlockDouble(modulation.context, doubles.data(), 64);
      for (double v : doubles)
        EXPECT_TRUE(v >= 0 && v <= 1) << v;
      const double one = modulation.Apply(0.5, modulation.context, 64);
      EXPECT_TRUE(one >= 0 && one <= 1) << one;
    }
}
