/*
 * Checks the static processing stages of NAudioPlugin, the modulated value of a block, the sizing
 * of the stage buffers and what a load resets in the plugin's children. A stage test sets
 * parameters to known values, hands a plugin, a modulation context and known samples to the stage,
 * and compares the outputs with a formula worked out in the test. The stages take their channel
 * count from the plugin and the modulated values through the context. The load tests fill the
 * creator table with counting children instead and read the counts from the global gResets, which
 * has to be zeroed before each measured load.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "tests/plugin/PluginChildFakes.h"
#include "tests/plugin/PluginTestSupport.h"
#include "io/xml/NXmlElement.h"
#include "params/FakeModulation.h"
#include "params/kinds/NParameterDouble.h"
#include "params/modulation/NParameterModulation.h"
#include "params/values/NValueDouble.h"
#include "plugin/object/NAudioPlugin.h"

namespace {

using namespace pluginfakes;

// A linear parameter over min..max at value.
class LinearParameter : public NParameterDoubleT<NValueDouble> {
public:
  LinearParameter(double min, double max, double value) : NParameterDoubleT(min, max) {
    Set(value);
  }
  // Takes the value in the parameter's own units, such as dB for -24..24, not normalized. It is
  // stored first and then applied, in that order.
  void Set(double value) {
    Value().SetValue(value);
    ApplyStoredValue();
  }
  // Attaches a modulation that adds amount + slope * i at sample i, both as fractions of the
  // range: 0.125 on -24..24 adds 6 dB. The parameter takes ownership. The returned reference stays
  // usable because moving a unique_ptr does not move the object it points to, so callers can still
  // change the modulation afterwards.
  SourceModulation& Modulate(double amount, double slope = 0) {
    auto modulation = std::make_unique<SourceModulation>();
    modulation->SetAmount(amount, slope);
    SourceModulation& made = *modulation;
    SetModulation(std::move(modulation));
    return made;
  }
};

// Stereo (or wider) test blocks: left i + 1, right -0.5 (i + 1), further
// channels 0.25 (i + 1); outputs start at 1.
struct Blocks {
  // The outputs start at 1 so that adding (1 + x), overwriting (x) and leaving alone (1) give
  // different results. Pass a Blocks by reference: the pointer arrays of a copy would still point
  // at the samples of the source.
  explicit Blocks(int32_t channels, int32_t samples = 16) : samples(samples) {
    for (int32_t c = 0; c < channels; ++c) {
      // Left and right differ in size and sign, so swapped channels show up: sample 3 is 4 on the
      // left and -2 on the right.
      const float scale = c == 0 ? 1.0f : c == 1 ? -0.5f : 0.25f;
      in.emplace_back(samples);
      out.emplace_back(samples, 1.0f);
      for (int32_t i = 0; i < samples; ++i)
        in[c][i] = scale * static_cast<float>(i + 1);
    }
    for (int32_t c = 0; c < channels; ++c) {
      inputs.push_back(in[c].data());
      outputs.push_back(out[c].data());
    }
  }
  float** Inputs() { return inputs.data(); }
  float** Outputs() { return outputs.data(); }

  int32_t samples;
  std::vector<std::vector<float>> in, out;
  std::vector<float*> inputs, outputs;
};

// Carries the channel count for the static stages, which take it from the plugin and not from the
// pointer arrays. The count must therefore not exceed the channels of the blocks passed along with
// it.
class StagePlugin : public NAudioPlugin {
public:
  explicit StagePlugin(int32_t channels = 2) : NAudioPlugin(NString("Stages")) {
    SetProcessingChannelCount(channels);
  }
};

// GoogleTest builds a new fixture for each test, so no modulation state carries over from one test
// to the next.
class NAudioPluginStagesTest : public PluginTest {
protected:
  void SetUp() override { context.Setup(1, 8192); } // the largest block of these tests
  NModulationContext context;
};

TEST_F(NAudioPluginStagesTest, StageValues) {
  StagePlugin plugin;
  const Blocks b(2);
  // The volume acts as its square, so 0.5 scales by 0.25. A law of 6 dB makes the level factor of
  // the panorama 1, which leaves plain sums to expect at pan 1.
  LinearParameter gain(-24, 24, 1), volume(0, 1, 0.5), width(-1, 1, -1);
  LinearParameter pan(-1, 1, 1), law(0, 12, 6), mix(0, 1, 0.5);

  // One stage call with its expected result per channel. The expectations are functions of o, the
  // output before the call, because adding and mixing stages depend on it.
  struct Case {
    const char* what;
    std::function<void(float** in, float** out)> run;
    // Expected left and right of input (l, r) and output o.
    std::function<float(float l, float r, float o)> left, right;
  };
  const float db1 = 1.1220184543019633f;
  // 2.3 dB as a factor, about 1.303.
  const float plus23 = static_cast<float>(std::pow(10.0, 2.3 / 20));
  const Case cases[] = {
      {"+1 dB",
       [&](float** in, float** out) {
         // The channel limit of 8 lies above the plugin's two channels, so both are processed.
         NAudioPlugin::ApplyGain(plugin, context, gain, in, out, b.samples, 1.0f, 8);
       },
       [=](float l, float, float) { return l * db1; },
       [=](float, float r, float) { return r * db1; }},
      {"volume 0.5",
       [&](float** in, float** out) {
         NAudioPlugin::ApplyVolume(plugin, context, volume, in, out, b.samples, false);
       },
       [](float l, float, float) { return l * 0.25f; },
       [](float, float r, float) { return r * 0.25f; }},
      {"volume 0.5 added",
       [&](float** in, float** out) {
         NAudioPlugin::ApplyVolume(plugin, context, volume, in, out, b.samples, true);
       },
       [](float l, float, float o) { return o + l * 0.25f; },
       [](float, float r, float o) { return o + r * 0.25f; }},
      {"pan 1 at 6 dB",
       [&](float** in, float** out) {
         // Pan 1 moves everything to the right: sample 0 gives 0 on the left and -0.5 + 1 = 0.5 on
         // the right.
         NAudioPlugin::ApplyPanorama(plugin, context, pan, law, in, out, b.samples, false);
       },
       [](float, float, float) { return 0.0f; }, [](float l, float r, float) { return r + l; }},
      {"pan 1 at 6 dB added",
       [&](float** in, float** out) {
         NAudioPlugin::ApplyPanorama(plugin, context, pan, law, in, out, b.samples, true);
       },
       [](float, float, float o) { return o; },
       [](float l, float r, float o) { return o + r + l; }},
      {"volume 0.5 and pan 1",
       [&](float** in, float** out) {
         // This stage takes no law parameter, and its pan adds no level change at the far right:
         // sample 3 gives 0.25 * (-2 + 4) = 0.5 there.
         NAudioPlugin::ApplyVolumeAndPanorama(plugin, context, volume, pan, in, out, b.samples,
                                              false);
       },
       [](float, float, float) { return 0.0f; },
       [](float l, float r, float) { return 0.25f * (r + l); }},
      {"equal power 0.5",
       [&](float** in, float** out) {
         // The output buffer already holds the wet signal and the input is the dry one. Equal
         // power weighs both by sqrt(0.5) at the middle, so left sample 0 becomes 0.7071 * (1 +
         // 1), about 1.414.
         NAudioPlugin::ApplyDryWet(plugin, context, mix, in, out, b.samples, true);
       },
       [](float l, float, float o) { return 0.70710677f * (l + o); },
       [](float, float r, float o) { return 0.70710677f * (r + o); }},
      {"linear 0.5",
       [&](float** in, float** out) {
         // The linear weights 0.5 and 0.5 sum to 1, so the same sample becomes 0.5 * (1 + 1) = 1.
         NAudioPlugin::ApplyDryWet(plugin, context, mix, in, out, b.samples, false);
       },
       [](float l, float, float o) { return 0.5f * (l + o); },
       [](float, float r, float o) { return 0.5f * (r + o); }},
  };
  // Each case runs once into separate outputs and once in place. The tolerance grows with i + 1
  // because the samples do.
  for (const Case& c : cases) {
    Blocks blocks(2);
    const std::string what = c.what;
    c.run(blocks.Inputs(), blocks.Outputs());
    for (int32_t i = 0; i < blocks.samples; ++i) {
      const float l = blocks.in[0][i], r = blocks.in[1][i];
      EXPECT_NEAR(blocks.out[0][i], c.left(l, r, 1.0f), 1e-5f * (i + 1)) << what << i;
      EXPECT_NEAR(blocks.out[1][i], c.right(l, r, 1.0f), 1e-5f * (i + 1)) << what << i;
    }
    // In place: the outputs are the inputs.
    Blocks inPlace(2);
    c.run(inPlace.Inputs(), inPlace.Inputs());
    for (int32_t i = 0; i < inPlace.samples; ++i) {
      const float l = blocks.in[0][i], r = blocks.in[1][i];
      // In place, the output held the input before the call, so o is l on the left and r on the
      // right; volume 0.5 added gives 1.25 * l. The inputs come from blocks, since the run has
      // overwritten those of inPlace.
      EXPECT_NEAR(inPlace.in[0][i], c.left(l, r, l), 1e-5f * (i + 1)) << what << " in place " << i;
      EXPECT_NEAR(inPlace.in[1][i], c.right(l, r, r), 1e-5f * (i + 1)) << what << " in place " << i;
    }
  }

  // Width -1 in place: both channels become (left + right) / 2, raised 2.3 dB.
  Blocks blocks(2);
  // The width stage has no separate outputs. Left i + 1 and right -0.5 (i + 1) average to 0.25 (i
  // + 1), the mono value expected below.
  NAudioPlugin::ApplyStereoWidth(plugin, context, width, blocks.Inputs(), blocks.samples);
  for (int32_t i = 0; i < blocks.samples; ++i) {
    const float mono = 0.25f * static_cast<float>(i + 1) * plus23;
    EXPECT_NEAR(blocks.in[0][i], mono, 1e-5f * (i + 1)) << i;
    EXPECT_NEAR(blocks.in[1][i], mono, 1e-5f * (i + 1)) << i;
  }
}

// Unity settings copy into other outputs, add with add, and leave
// in-place channels alone.
TEST_F(NAudioPluginStagesTest, UnityCopiesAddsOrLeavesInPlace) {
  StagePlugin plugin;
  // Each parameter sits at its neutral point. The law may have any value here, because it drops
  // out of the level factor 1 + (L - 1) * |pan| at pan 0.
  LinearParameter gain(-24, 24, 0), volume(0, 1, 1), pan(-1, 1, 0), law(0, 12, 3), mix(0, 1, 1);
  LinearParameter width(-1, 1, 0);
  using Run = std::function<void(float**, float**, bool add)>;
  const std::pair<const char*, Run> stages[] = {
      {"gain", [&](float** in, float** out,
                   bool) { NAudioPlugin::ApplyGain(plugin, context, gain, in, out, 16, 1.0f, 2); }},
      {"volume",
       [&](float** in, float** out, bool add) {
         NAudioPlugin::ApplyVolume(plugin, context, volume, in, out, 16, add);
       }},
      {"panorama",
       [&](float** in, float** out, bool add) {
         NAudioPlugin::ApplyPanorama(plugin, context, pan, law, in, out, 16, add);
       }},
      {"volume and panorama",
       [&](float** in, float** out, bool add) {
         NAudioPlugin::ApplyVolumeAndPanorama(plugin, context, volume, pan, in, out, 16, add);
       }},
  };
  for (const auto& [what, run] : stages) {
    for (bool add : {false, true}) {
      // ApplyGain has no add flag, so its second round would overwrite the outputs and miss the
      // added expectation.
      if (add && std::string(what) == "gain") continue;
      Blocks b(2);
      run(b.Inputs(), b.Outputs(), add);
      // Compared exactly, without a tolerance: unity must not cost any rounding.
      for (int32_t c = 0; c < 2; ++c)
        for (int32_t i = 0; i < 16; ++i)
          EXPECT_EQ(b.out[c][i], add ? 1.0f + b.in[c][i] : b.in[c][i]) << what << add << i;
    }
    Blocks b(2);
    const std::vector<std::vector<float>> before = b.in;
    run(b.Inputs(), b.Inputs(), false);
    EXPECT_EQ(b.in, before) << what;
  }
  Blocks b(2);
  // The ones in the outputs are the wet signal. Any dry input mixed in would show from sample 1
  // on, where the left input is 2.
  NAudioPlugin::ApplyDryWet(plugin, context, mix, b.Inputs(), b.Outputs(), 16, true);
  NAudioPlugin::ApplyStereoWidth(plugin, context, width, b.Outputs(), 16);
  EXPECT_EQ(b.out[0], std::vector<float>(16, 1.0f)); // fully wet, width 0: untouched
  EXPECT_EQ(b.out[1], std::vector<float>(16, 1.0f));
}

// The factor multiplies on top of the gain in dB, so 0 dB with a factor of 2 doubles the samples.
// The smaller of the limit and the plugin's channel count decides what is processed: 2 of 3
// channels in the first call, 1 in the mono call. There a second channel would be read past the
// end of a pointer array with one entry.
TEST_F(NAudioPluginStagesTest, GainTakesTheFactorAndTheChannelLimit) {
  StagePlugin plugin(3);
  LinearParameter gain(-24, 24, 0);
  Blocks b(3);
  NAudioPlugin::ApplyGain(plugin, context, gain, b.Inputs(), b.Outputs(), 16, 2.0f, 2);
  for (int32_t i = 0; i < 16; ++i) {
    EXPECT_EQ(b.out[0][i], 2 * b.in[0][i]);
    EXPECT_EQ(b.out[1][i], 2 * b.in[1][i]);
    EXPECT_EQ(b.out[2][i], 1.0f); // beyond the limit
  }
  Blocks mono(1);
  plugin.SetProcessingChannelCount(1);
  NAudioPlugin::ApplyGain(plugin, context, gain, mono.Inputs(), mono.Outputs(), 16, 2.0f, 8);
  EXPECT_EQ(mono.out[0][15], 32.0f); // the DSP channel count limits too
}

// Panorama needs a pair: other channel counts pass; volume and panorama then
// applies the volume alone.
TEST_F(NAudioPluginStagesTest, PanoramaOutsideAPairPasses) {
  StagePlugin plugin(3);
  LinearParameter volume(0, 1, 0.5), pan(-1, 1, 1), law(0, 12, 6);
  Blocks b(3);
  // Pan 1 would empty the left channel of a pair; with three channels each one is copied as it is.
  NAudioPlugin::ApplyPanorama(plugin, context, pan, law, b.Inputs(), b.Outputs(), 16, false);
  EXPECT_EQ(b.out, b.in);
  // The outputs still hold the copied inputs, so adding a quarter of the input gives 1.25 times
  // the input: left sample 3 goes from 4 to 5.
  NAudioPlugin::ApplyVolumeAndPanorama(plugin, context, volume, pan, b.Inputs(), b.Outputs(), 16,
                                       true);
  for (int32_t c = 0; c < 3; ++c)
    EXPECT_EQ(b.out[c][3], 1.25f * b.in[c][3]) << c;
}

// A negative pan moves part of the right channel to the left: at -0.5 the right keeps half and the
// left gains the other half. The law counts from -6 dB, so 0 gives L of about 0.501 and k of about
// 0.751. Sample 0 then becomes 0.563 on the left and -0.188 on the right.
TEST_F(NAudioPluginStagesTest, PanLawAndNegativePan) {
  StagePlugin plugin;
  LinearParameter pan(-1, 1, -0.5), law(0, 12, 0);
  Blocks b(2);
  NAudioPlugin::ApplyPanorama(plugin, context, pan, law, b.Inputs(), b.Outputs(), 16, false);
  // k = 1 + (L - 1) * 0.5 with L = -6 dB.
  const double k = 1 + (std::pow(10.0, -6.0 / 20) - 1) * 0.5;
  for (int32_t i = 0; i < 16; ++i) {
    EXPECT_NEAR(b.out[0][i], k * (b.in[0][i] + 0.5 * b.in[1][i]), 1e-5);
    EXPECT_NEAR(b.out[1][i], k * 0.5 * b.in[1][i], 1e-5);
  }
}

// A modulated parameter renders per-sample values; with a constant
// modulation they equal the unmodulated stage at the moved value.
TEST_F(NAudioPluginStagesTest, ModulatedMatchesConstantAtTheMovedValue) {
  struct Case {
    const char* what;
    double min, max, value, amount;
    // Runs the stage with the parameter under test; the other parameters of
    // two-parameter stages are fixed.
    std::function<void(NAudioPlugin&, NParameter&, float**, float**, bool)> run;
  };
  NModulationContext ctx;
  // These stay off their neutral points, so that the second parameter of a stage contributes to
  // the result as well.
  LinearParameter law(0, 12, 3), otherPan(-1, 1, 0.25), otherVolume(0, 1, 0.75);
  const Case cases[] = {
      {"gain", -24, 24, 3, 0.125,
       [&](NAudioPlugin& p, NParameter& x, float** in, float** out, bool) {
         NAudioPlugin::ApplyGain(p, ctx, x, in, out, 64, 0.5f, 8);
       }},
      {"volume", 0, 1, 0.5, 0.25,
       [&](NAudioPlugin& p, NParameter& x, float** in, float** out, bool add) {
         NAudioPlugin::ApplyVolume(p, ctx, x, in, out, 64, add);
       }},
      {"pan", -1, 1, -0.5, 0.125,
       [&](NAudioPlugin& p, NParameter& x, float** in, float** out, bool add) {
         NAudioPlugin::ApplyPanorama(p, ctx, x, law, in, out, 64, add);
       }},
      {"pan law", 0, 12, 9, -0.25,
       [&](NAudioPlugin& p, NParameter& x, float** in, float** out, bool add) {
         NAudioPlugin::ApplyPanorama(p, ctx, otherPan, x, in, out, 64, add);
       }},
      {"volume with pan", 0, 1, 0.5, 0.25,
       [&](NAudioPlugin& p, NParameter& x, float** in, float** out, bool add) {
         NAudioPlugin::ApplyVolumeAndPanorama(p, ctx, x, otherPan, in, out, 64, add);
       }},
      {"pan with volume", -1, 1, 0.5, -0.5,
       [&](NAudioPlugin& p, NParameter& x, float** in, float** out, bool add) {
         NAudioPlugin::ApplyVolumeAndPanorama(p, ctx, otherVolume, x, in, out, 64, add);
       }},
      {"equal power", 0, 1, 0.25, 0.5,
       [&](NAudioPlugin& p, NParameter& x, float** in, float** out, bool) {
         NAudioPlugin::ApplyDryWet(p, ctx, x, in, out, 64, true);
       }},
      {"linear mix", 0, 1, 0.25, 0.5,
       [&](NAudioPlugin& p, NParameter& x, float** in, float** out, bool) {
         NAudioPlugin::ApplyDryWet(p, ctx, x, in, out, 64, false);
       }},
      {"width", -1, 1, 0.25, 0.25,
       [&](NAudioPlugin& p, NParameter& x, float**, float** out, bool) {
         // The width works on the outputs alone and ignores the add flag, so both rounds of this
         // case do the same.
         NAudioPlugin::ApplyStereoWidth(p, ctx, x, out, 64);
       }},
  };
  for (const Case& c : cases) {
    for (bool add : {false, true}) {
      StagePlugin plugin;
      LinearParameter modulated(c.min, c.max, c.value);
      modulated.Modulate(c.amount);
      // The amount is a fraction of the range: the gain case moves to 3 + 0.125 * 48 = 9 dB, the
      // pan law case to 9 - 0.25 * 12 = 6 dB.
      const double moved = c.value + c.amount * (c.max - c.min);
      LinearParameter constant(c.min, c.max, moved);
      // Both runs need blocks of their own with the same start, because stages that add or mix
      // read what the outputs held before.
      Blocks expected(2, 64), actual(2, 64);
      c.run(plugin, constant, expected.Inputs(), expected.Outputs(), add);
      c.run(plugin, modulated, actual.Inputs(), actual.Outputs(), add);
      for (int32_t ch = 0; ch < 2; ++ch)
        for (int32_t i = 0; i < 64; ++i)
          EXPECT_NEAR(actual.out[ch][i], expected.out[ch][i], 2e-6 * (i + 1))
              << c.what << " add " << add << " channel " << ch << " sample " << i;
    }
  }
}

// With the value at 0 the slope alone makes the volume, which is then squared: sample 8 has volume
// 0.5 and becomes 9 * 0.25 = 2.25. Holding the first value for the whole block would give silence.
TEST_F(NAudioPluginStagesTest, ModulatedValuesChangeSampleBySample) {
  StagePlugin plugin;
  LinearParameter volume(0, 1, 0);
  volume.Modulate(0, 1.0 / 16); // sample i at i / 16
  Blocks b(2);
  NAudioPlugin::ApplyVolume(plugin, context, volume, b.Inputs(), b.Outputs(), 16, false);
  for (int32_t i = 0; i < 16; ++i)
    EXPECT_FLOAT_EQ(b.out[0][i], b.in[0][i] * (i / 16.0f) * (i / 16.0f)) << i;

  // Modulation switched off: the constant value.
  volume.Set(0.5);
  // The cast is valid because Modulate installed a SourceModulation. Once disabled, it stays
  // attached but its slope no longer counts, which leaves 0.5 squared.
  static_cast<SourceModulation*>(volume.GetModulation())->Enabled = false;
  NAudioPlugin::ApplyVolume(plugin, context, volume, b.Inputs(), b.Outputs(), 16, false);
  EXPECT_EQ(b.out[0][7], 0.25f * b.in[0][7]);
}

// A prepared block: a constant modulation of a still value is one value for
// the block; once the value moves, the modulated volume ramps per sample from
// the block's start to its end.
TEST_F(NAudioPluginStagesTest, PreparedBlocksRampAModulatedMovingValue) {
  StagePlugin plugin;
  LinearParameter volume(0, 1, 0.25);
  // 0.25 plus 0.25 of the range is a volume of 0.5, so the first and the last sample are both
  // scaled by 0.25.
  volume.Modulate(0.25);
  Blocks b(2);
  volume.PrepareBlock();
  NAudioPlugin::ApplyVolume(plugin, context, volume, b.Inputs(), b.Outputs(), 16, false);
  for (int32_t i : {0, 15})
    EXPECT_FLOAT_EQ(b.out[0][i], b.in[0][i] * 0.25f) << i;
  volume.ApplyNormalized(0.75);
  // Has to follow the change of value and precede the stage: the ramp runs from the value of the
  // previous prepared block to the one set now.
  volume.PrepareBlock();
  context.StartBlock();
  NAudioPlugin::ApplyVolume(plugin, context, volume, b.Inputs(), b.Outputs(), 16, false);
  for (int32_t i = 0; i < 16; ++i) {
    // The value goes from 0.25 towards 0.75 and the modulation adds 0.25, so the volume is 0.5 at
    // sample 0, 0.75 at sample 8 and about 0.969 at sample 15. The end value 1 would fall on
    // sample 16, just after the block.
    const float v = 0.25f + 0.5f * static_cast<float>(i) / 16 + 0.25f;
    EXPECT_NEAR(b.out[0][i], b.in[0][i] * v * v, 1e-5) << i;
  }
}

// The modulated width holds each piece of the modulation length at the value
// of its first sample.
TEST_F(NAudioPluginStagesTest, ModulatedWidthHoldsPerPiece) {
  StagePlugin plugin;
  const int32_t piece = plugin.GetSecondModulationBlockLength();
  // Eight more samples than one piece make a short second piece to look at.
  const int32_t samples = piece + 8;
  LinearParameter width(-1, 1, -1);
  // The slope counts in fractions of the range of 2, so after one piece the width has risen by 2 *
  // 0.5 = 1, from -1 to 0.
  width.Modulate(0, 0.5 / piece); // the second piece starts at width 0
  Blocks b(2, samples);
  NAudioPlugin::ApplyStereoWidth(plugin, context, width, b.Inputs(), samples);
  const float plus23 = static_cast<float>(std::pow(10.0, 2.3 / 20));
  // The last sample of the first piece is still fully mono, although the width computed for that
  // very sample would be almost 0.
  EXPECT_NEAR(b.in[0][piece - 1], 0.25f * static_cast<float>(piece) * plus23, 1e-3);
  EXPECT_NEAR(b.in[1][piece - 1], 0.25f * static_cast<float>(piece) * plus23, 1e-3);
  // Width 0 leaves samples unchanged. A width following each sample would already be above 0 here
  // and alter them.
  EXPECT_EQ(b.in[0][piece + 3], static_cast<float>(piece + 4));
  EXPECT_EQ(b.in[1][piece + 3], -0.5f * static_cast<float>(piece + 4));
}

// Without Circular a sum such as 0.75 + 0.5 stops at 1; with it, the sum wraps to 0.25. In the
// frequency domain a value v stands for 20 * 1000^v Hz and an amount of 1 for 10 kHz. The value
// 0.5 is about 632 Hz, so an amount of 3 goes past 20 kHz and ends at 1, while -1 falls below 20
// Hz and ends at 0.
TEST_F(NAudioPluginStagesTest, BlockModulatedValueMovesWrapsAndCountsInHertz) {
  struct Case {
    const char* what;
    double value, amount;
    // -1 marks a case without modulation; the loop then attaches none, and the number never
    // reaches a modulation.
    int32_t domain;
    bool circular;
    double expected;
  };
  const Case cases[] = {
      {"no modulation", 0.3, 0, -1, false, 0.3},
      {"added", 0.25, 0.5, 0, false, 0.75},
      {"limited", 0.75, 0.5, 0, false, 1.0},
      {"wrapped", 0.75, 0.5, 0, true, 0.25},
      {"wrapped below 0", 0.25, -0.5, 0, true, 0.75},
      // 20 Hz plus 100 Hz: ln(6) / ln(1000) of the way up.
      {"in Hz", 0, 0.01, NParameterModulation::kFrequencyDomain, false,
       std::log(6.0) / std::log(1000.0)},
      {"in Hz, at most 20 kHz", 0.5, 3, NParameterModulation::kFrequencyDomain, false, 1.0},
      {"in Hz, at least 20 Hz", 0.5, -1, NParameterModulation::kFrequencyDomain, false, 0.0},
  };
  for (const Case& c : cases) {
    LinearParameter parameter(0, 1, c.value);
    if (c.domain >= 0) {
      SourceModulation& modulation = parameter.Modulate(c.amount);
      modulation.Domain = c.domain;
      modulation.Circular = c.circular;
    }
    EXPECT_NEAR(NAudioPlugin::GetBlockModulatedValue(parameter, context, 64), c.expected, 1e-9)
        << c.what;
  }
}

// The capacity is 0 until the first Setup. Blocks up to the capacity must then run through the
// stages without allocating, with modulation on each parameter.
TEST_F(NAudioPluginStagesTest, SetUpSizesTheBuffersAndTheStagesAllocateNothing) {
  ScopedCreators creators;
  StagePlugin plugin;
  plugin.InitializePlugin();
  plugin.SetSampleRate(48000);
  EXPECT_EQ(plugin.GetStageBuffers().GetCapacity(), 0);
  plugin.Setup();
  EXPECT_EQ(plugin.GetStageBuffers().GetCapacity(), 4096);
  plugin.SetHostMaxBlockLength(2048);
  plugin.SetOversampling(4);
  plugin.Setup();
  // Ends the test if the factor was not taken over, since the capacity expected next is 2048 * 4.
  ASSERT_EQ(plugin.Config().oversamplingFactor, 4);
  EXPECT_EQ(plugin.GetStageBuffers().GetCapacity(), 8192); // the largest block times the factor
  // 512 * 4 = 2048 samples would be enough now, but the capacity already reached is kept.
  plugin.SetHostMaxBlockLength(512);
  plugin.Setup();
  EXPECT_EQ(plugin.GetStageBuffers().GetCapacity(), 8192); // never shrinks

  LinearParameter gain(-24, 24, 3), volume(0, 1, 0.5), width(-1, 1, 0.5), pan(-1, 1, 0.5);
  LinearParameter law(0, 12, 3), mix(0, 1, 0.5);
  // A slope other than 0 makes the values differ from sample to sample, so that the stages have to
  // render them. It is small enough to add only 0.09 of the range over 9000 samples.
  for (LinearParameter* p : {&gain, &volume, &width, &pan, &law, &mix})
    p->Modulate(0.125, 1e-5);
  // Works on blocks made by the caller, because constructing their vectors allocates and would be
  // counted.
  auto runAll = [&](Blocks& b) {
    const int32_t n = b.samples;
    NAudioPlugin::ApplyGain(plugin, context, gain, b.Inputs(), b.Outputs(), n, 0.5f, 2);
    NAudioPlugin::ApplyVolume(plugin, context, volume, b.Inputs(), b.Outputs(), n, true);
    NAudioPlugin::ApplyStereoWidth(plugin, context, width, b.Outputs(), n);
    NAudioPlugin::ApplyPanorama(plugin, context, pan, law, b.Inputs(), b.Outputs(), n, false);
    NAudioPlugin::ApplyVolumeAndPanorama(plugin, context, volume, pan, b.Inputs(), b.Outputs(), n,
                                         true);
    NAudioPlugin::ApplyDryWet(plugin, context, mix, b.Inputs(), b.Outputs(), n, true);
    NAudioPlugin::ApplyDryWet(plugin, context, mix, b.Inputs(), b.Outputs(), n, false);
  };
  Blocks warmUp(2); // the kernel table resolves its slots on the first calls
  runAll(warmUp);
  // The lengths go from a single sample to exactly the capacity, with 333 as one that is no power
  // of two.
  for (int32_t samples : {1, 64, 333, 8192}) {
    Blocks b(2, samples);
    EXPECT_EQ(allocationtest::AllocationsDuring([&] { runAll(b); }), 0) << samples;
  }
  // A longer block grows the buffers once.
  Blocks longer(2, 9000);
  // 9000 samples exceed the capacity of 8192, so the first run has to allocate and the second
  // finds the buffers large enough.
  EXPECT_GT(allocationtest::AllocationsDuring([&] { runAll(longer); }), 0);
  EXPECT_EQ(plugin.GetStageBuffers().GetCapacity(), 9000);
  EXPECT_EQ(allocationtest::AllocationsDuring([&] { runAll(longer); }), 0);
}

// Counts calls on the plugin's children; links adds up the ClearLinks calls of multi parameters
// and modulators.
struct Resets {
  int links = 0, midi = 0, notes = 0;
};
// Global because the plugin owns the children and creates them through the table, so the test
// holds no pointers to them.
Resets gResets;

// Counts the call, then lets the fake do its own clearing and passes its result on.
struct LinkedMultiParameter : FakeMultiParameter {
  bool ClearLinks() override {
    ++gResets.links;
    return FakeMultiParameter::ClearLinks();
  }
};
struct LinkedModulator : FakeModulator {
  bool ClearLinks() override {
    ++gResets.links;
    return FakeModulator::ClearLinks();
  }
};
// Counts in place of resetting: the Reset of the fake does not run.
struct ResettableMIDIController : FakeMIDIController {
  ResettableMIDIController() : FakeMIDIController(0) {}
  void Reset() override { ++gResets.midi; }
};
struct ResettableNoteController : FakeNoteController {
  void Reset() override { ++gResets.notes; }
};

// Two multi parameters and three modulators make 5 link counts per load, next to 4 MIDI
// controllers and 5 note controllers.
class ResetForLoadTest : public NAudioPluginStagesTest {
protected:
  ResetForLoadTest() {
    // The table has to be filled before the Create calls below, which take their children from it.
    NPluginChildCreators& table = PluginChildCreators();
    table.multiParameter = [](NAudioPlugin&, int32_t) -> std::unique_ptr<NPluginMultiParameter> {
      return std::make_unique<LinkedMultiParameter>();
    };
    table.modulator = [](NAudioPlugin&, int32_t) -> std::unique_ptr<NPluginModulator> {
      return std::make_unique<LinkedModulator>();
    };
    table.midiController = [](NAudioPlugin&, int32_t) -> std::unique_ptr<NPluginMIDIController> {
      return std::make_unique<ResettableMIDIController>();
    };
    table.noteController = [](NAudioPlugin&, int32_t) -> std::unique_ptr<NPluginNoteController> {
      return std::make_unique<ResettableNoteController>();
    };
    plugin.CreateMultiParameters(2);
    plugin.CreateModulators(3);
    plugin.CreateMIDIControllers(4);
    plugin.CreateNoteControllers(5);
    // Drops whatever the creation of the children may have counted.
    gResets = Resets();
  }

  // Declared before the plugin, so it is destroyed after the plugin and its children.
  ScopedCreators creators;
  StagePlugin plugin;
};

// A save touches nothing, and each load drops the links and resets the note controllers. The keep
// setting spares only the MIDI controllers, and only for a preset: the state load has it on and
// still resets all 4.
TEST_F(ResetForLoadTest, ALoadDropsLinksAndResetsControllers) {
  struct Case {
    const char* what;
    bool writing, preset, keep;
    Resets expected;
  };
  const Case cases[] = {
      {"save", true, false, false, {0, 0, 0}},
      {"state load", false, false, true, {5, 4, 5}},
      {"preset load", false, true, false, {5, 4, 5}},
      {"preset load keeping the controllers", false, true, true, {5, 0, 5}},
  };
  for (const Case& c : cases) {
    gResets = Resets();
    NXmlElement root("Settings");
    // The flag that marks a preset is set on the root, while ResetForLoad is handed the child
    // element, so the kind of load has to be found above that element.
    root.SetFlags(c.preset ? 1 : 0);
    NXmlElement& element = root.AddSubItem("Plugin");
    plugin.SetKeepControllersOnPresetLoad(c.keep);
    plugin.ResetForLoad(NStoreContext{c.writing ? NStoreContext::kWrite : 0u, &element});
    EXPECT_EQ(gResets.links, c.expected.links) << c.what;
    EXPECT_EQ(gResets.midi, c.expected.midi) << c.what;
    EXPECT_EQ(gResets.notes, c.expected.notes) << c.what;
  }
}

} // namespace
