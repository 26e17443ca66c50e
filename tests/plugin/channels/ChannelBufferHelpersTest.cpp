/*
 * Runs the helpers for gain, pan, dry/wet mix, stereo width, copy and clear on small buffers and
 * compares the samples with scalar formulas written out here. A parameter glides over a block from
 * its ramp start to its current value, and a call that uses it moves the ramp start to that value,
 * so Driven lets a test set both ends. Cases() builds a table that pairs a call with the expected
 * formula and ramp state; the first test runs each entry on a fresh Rig and evaluates the formula
 * on the samples saved before the call. The later tests use worked numbers, a long block, lists
 * shorter than the channel count and blocks without samples.
 */
#include "plugin/channels/ChannelBufferHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "AllocationCounter.h"
#include "dsp/kernels/table/NSimdKernelTable.h"
#include "params/kinds/NParameterDouble.h"
#include "params/values/NValueDouble.h"
#include "platform/ipp/NIppVector.h"
#include "plugin/object/NAudioPlugin.h"

namespace {

// This is ln(10) / 20, so exp(dB * kDecibelToExponent) equals 10^(dB / 20): -6 dB gives 0.5011872.
constexpr double kDecibelToExponent = 0.11512925464970228;
constexpr double kHalfPi = 1.5707963267948966;

// The processing channel count is all the helpers' tests set on the plug-in; it limits how many
// buffers of a list are processed.
class HelperPlugin : public NAudioPlugin {
public:
  explicit HelperPlugin(int32_t channels) : NAudioPlugin(NString("Helpers")) {
    SetProcessingChannelCount(channels);
  }
};

// A parameter whose processing variable the test writes: Set(from, to) makes
// from the value the last block ended at and to the current value.
template <class Base>
class Driven : public Base {
public:
  explicit Driven(double min = -200, double max = 200) : Base(min, max) {
    // The member current is initialised before the constructor body runs, so the variable bound
    // here already exists. The wide default range lets a pan of 1.5 reach the helpers, so that
    // their own clamping is tested.
    this->BindProcessingVariable(current);
  }
  void Set(double from, double to) {
    this->SetRampStartTo(from);
    current = to;
  }
  // Equal ends make a steady block, which the formulas below treat apart from a moving one.
  void Hold(double value) { Set(value, value); }
  double current = 0;
};

using Gain = Driven<NDecibelGainParameter>;
using Linear = Driven<NParameterDoubleT<NValueDouble>>;

// Odd, so that every vector width leaves a tail.
constexpr int32_t kN = 37;
constexpr int32_t kGuard = 4;
// An exactly representable value far from the test signals, so a stray write next to the samples
// shows in an exact comparison.
constexpr float kCanary = 1234.5f;

// Channel buffers with guard samples on both sides: inputs i-dependent,
// outputs a different pattern, so that each formula shows.
struct Rig {
  // Four channels are built whatever the plug-in's count is, so that writes to channels past the
  // count can be detected.
  explicit Rig(int32_t channels, int32_t n = kN) : plugin(channels), n(n) {
    for (int32_t c = 0; c < 4; ++c) {
      in.emplace_back(n + 2 * kGuard, kCanary);
      out.emplace_back(n + 2 * kGuard, kCanary);
      for (int32_t i = 0; i < n; ++i) {
        In(c)[i] = static_cast<float>(std::sin(0.37 * i + c) * (1 + 0.25 * c));
        Out(c)[i] = static_cast<float>(0.5 - 0.03 * i + 0.1 * c);
      }
      // The pointers stay valid while in and out grow: moving an inner vector keeps its heap
      // storage. Resizing an inner vector later would leave them dangling.
      sources.push_back(In(c));
      destinations.push_back(Out(c));
      // Buffers() lists the output buffers, so a call in place starts from the Out pattern, and
      // its formula must read OutAt rather than InAt.
      inPlace.push_back(Out(c));
    }
    // Saved before a helper runs. InAt and OutAt read these copies, so an expectation can be
    // worked out after the call has overwritten the buffers.
    originalIn = in;
    originalOut = out;
  }
  float* In(int32_t c) { return in[c].data() + kGuard; }
  float* Out(int32_t c) { return out[c].data() + kGuard; }
  float InAt(int32_t c, int32_t i) const { return originalIn[c][kGuard + i]; }
  float OutAt(int32_t c, int32_t i) const { return originalOut[c][kGuard + i]; }
  std::span<const float* const> Sources() { return sources; }
  std::span<float* const> Destinations() { return destinations; }
  std::span<float* const> Buffers() { return inPlace; }

  HelperPlugin plugin;
  int32_t n;
  std::vector<std::vector<float>> in, out, originalIn, originalOut;
  std::vector<const float*> sources;
  std::vector<float*> destinations, inPlace;
  Gain gain;
  Linear pan, law, mix, width;
};

// The scalar forms of the helpers' formulas, sample i of the block.

// A gain ramp from decibels from to to, in the single precision the helpers
// hand the kernels.
double GainAt(double from, double to, int32_t i, int32_t n) {
  // The decibel ends are turned into factors first and the ramp is linear between the factors.
  // Sample n would be the first to reach b, so a block ends one step short of it and the next one
  // starts there.
  const double a = std::exp(from * kDecibelToExponent);
  const double b = std::exp(to * kDecibelToExponent);
  if (std::abs(from - to) < 1e-10) return static_cast<float>(b);
  // The start and the step are each rounded to float before the multiplication, as the kernels get
  // them; a pure double formula would drift from their result as i grows.
  return static_cast<float>(a) + i * static_cast<double>(static_cast<float>((b - a) / n));
}

// The pan ramp, clamped at both ends.
double PanAt(double from, double to, int32_t i, int32_t n) {
  // The ends are clamped before the step is taken: 1.5 to 0.5 over 4 samples runs from 1 in steps
  // of -0.125. Whether the pan is steady is judged on the unclamped values.
  const double a = std::clamp(from, -1.0, 1.0), b = std::clamp(to, -1.0, 1.0);
  return std::abs(from - to) < 1e-10 ? b : a + i * (b - a) / n;
}

struct Pair {
  double left, right;
};

// Pan moves signal across instead of just turning one side down: with l = 1, r = 0, p = 0.3 and g
// = law = 1 the left gets 0.7 and the right 0.3. The factor k goes from 1 in the centre to law at
// either end.
Pair Panned(double l, double r, double g, double p, double law) {
  const double k = 1 + (law - 1) * std::abs(p);
  if (p >= 0) return {k * g * (1 - p) * l, k * g * (r + p * l)};
  return {k * g * (l - p * r), k * g * (1 + p) * r};
}

// A w of 1 gives back l and r, with or without normalise, since both make g 0.5. At w = 0 both
// sides get the same sum, scaled by 0.5 or, normalised, by 0.7071.
Pair Widened(double l, double r, double w, bool normalise) {
  const double g = normalise ? 0.5 / std::sqrt((w * w + 1) / 2) : 0.5;
  return {g * ((1 + w) * l + (1 - w) * r), g * ((1 + w) * r + (1 - w) * l)};
}

// 6 dB gives a factor of 1, which is no law at all; 3 dB gives 0.7079 and 0 dB gives 0.5012 at
// full pan.
double LawFactor(double decibels) {
  return std::pow(10.0, (decibels - 6) / 20);
}

// Expected output of channel c at sample i; null: every buffer stays as it was.
using Expect = std::function<double(const Rig&, int32_t c, int32_t i)>;

struct Case {
  const char* what;
  int32_t channels;
  std::function<void(Rig&)> setAndRun;
  Expect expect;
  // The parameter whose change the call consumes or keeps, and whether the
  // ramp start then holds the current value.
  Linear Rig::*ramped;
  // When false, the gain's ramp start is not checked. The consumed flag below belongs to ramped
  // and has no effect when that is null.
  bool gainRamped;
  bool consumed;
};

// Gain over the channel list (in place when inPlace) with the add flag.
Expect GainExpect(double from, double to, bool add, bool inPlace) {
  return [=](const Rig& r, int32_t c, int32_t i) {
    // In place, the input is what the output buffer held before the call.
    const double x = inPlace ? r.OutAt(c, i) : r.InAt(c, i);
    const double g = GainAt(from, to, i, r.n) * x;
    return add ? r.OutAt(c, i) + g : g;
  };
}

Expect PanExpect(double gainFrom, double gainTo, double panFrom, double panTo, double law,
                 bool add) {
  return [=](const Rig& r, int32_t c, int32_t i) {
    if (c > 1) return static_cast<double>(r.OutAt(c, i)); // a pair only
    const Pair p = Panned(r.InAt(0, i), r.InAt(1, i), GainAt(gainFrom, gainTo, i, r.n),
                          PanAt(panFrom, panTo, i, r.n), law);
    const double v = c == 0 ? p.left : p.right;
    return add ? r.OutAt(c, i) + v : v;
  };
}

Expect MixExpect(double from, double to, bool sineLaw) {
  return [=](const Rig& r, int32_t c, int32_t i) {
    // Here m is the wet share: the destination holds the wet signal and the source the dry one.
    // With the sine law both weights are 0.7071 at m = 0.5, and with the linear law 0.5.
    const double m = std::abs(from - to) < 1e-10 ? to : from + i * (to - from) / r.n;
    const double w = sineLaw ? std::sin(m * kHalfPi) : m;
    const double d = sineLaw ? std::cos(m * kHalfPi) : 1 - m;
    return r.InAt(c, i) * d + r.OutAt(c, i) * w;
  };
}

Expect WidthExpect(double from, double to, bool normalise) {
  return [=](const Rig& r, int32_t c, int32_t i) {
    if (c > 1) return static_cast<double>(r.OutAt(c, i));
    // The parameter is an offset from the unchanged width: -1 gives w = 0, both sides alike, and 0
    // gives w = 1, the pair as it was.
    const double w = 1 + (std::abs(from - to) < 1e-10 ? to : from + i * (to - from) / r.n);
    const Pair p = Widened(r.OutAt(0, i), r.OutAt(1, i), w, normalise);
    return c == 0 ? p.left : p.right;
  };
}

Expect Copied() {
  return [](const Rig& r, int32_t c, int32_t i) { return static_cast<double>(r.InAt(c, i)); };
}

void Gains(Rig& r, double from, double to) {
  r.gain.Set(from, to);
}

struct GainMove {
  const char* what;
  double from, to; // dB
};

// The stored lambdas capture by value because they run after this function has returned and its
// loop variables are gone.
std::vector<Case> Cases() {
  std::vector<Case> cases;
  // Gain over the list, in place and from sources, with and without add.
  for (const bool add : {false, true}) {
    for (const GainMove& move :
         {GainMove{"steady", -6, -6}, GainMove{"moving", 0, -6}, GainMove{"moving up", -20, 3}}) {
      const double from = move.from, to = move.to;
      cases.push_back({move.what, 2,
                       [=](Rig& r) {
                         Gains(r, from, to);
                         AddWithGainParameter(r.plugin, r.gain, r.Sources(), r.Destinations(), r.n,
                                              add);
                       },
                       GainExpect(from, to, add, false), nullptr, true, true});
      // The single-channel form takes bare buffers and no plug-in. With a count of 1, the test
      // also checks that channels 1 to 3 keep their samples.
      cases.push_back({move.what, 1,
                       [=](Rig& r) {
                         Gains(r, from, to);
                         AddChannelWithGainParameter(r.gain, r.In(0), r.Out(0), r.n, add);
                       },
                       GainExpect(from, to, add, false), nullptr, true, true});
    }
  }
  for (const GainMove& move : {GainMove{"apply steady", -6, -6}, GainMove{"apply moving", 0, -6}}) {
    const double from = move.from, to = move.to;
    cases.push_back({move.what, 3,
                     [=](Rig& r) {
                       Gains(r, from, to);
                       ApplyGainParameter(r.plugin, r.gain, r.Buffers(), r.n);
                     },
                     GainExpect(from, to, false, true), nullptr, true, true});
  }
  // At a factor of 1 the samples must stay bit for bit, yet the gain's ramp start is still
  // checked.
  cases.push_back({"trivial: apply 0 dB", 2,
                   [](Rig& r) {
                     Gains(r, 0, 0);
                     ApplyGainParameter(r.plugin, r.gain, r.Buffers(), r.n);
                   },
                   nullptr, nullptr, true, true});
  cases.push_back({"trivial: 0 dB in place", 2,
                   [](Rig& r) {
                     Gains(r, 0, 0);
                     AddWithGainParameter(r.plugin, r.gain, r.Buffers(), r.Buffers(), r.n, false);
                   },
                   nullptr, nullptr, true, true});
  // The two zeros are plain factors, not decibels: 0 dB would add the whole input. No parameter
  // takes part, so no ramp start is checked.
  cases.push_back({"trivial: adding gain 0", 1,
                   [](Rig& r) { AddWithGainRamp(r.In(0), r.Out(0), r.n, 0, 0, true); }, nullptr,
                   nullptr, false, false});
  cases.push_back({"0 dB copies", 2,
                   [](Rig& r) {
                     Gains(r, 0, 0);
                     AddWithGainParameter(r.plugin, r.gain, r.Sources(), r.Destinations(), r.n,
                                          false);
                   },
                   Copied(), nullptr, true, true});

  // Gain and pan together.
  for (const bool add : {false, true}) {
    cases.push_back({"steady pan", 2,
                     [=](Rig& r) {
                       Gains(r, -6, -6);
                       r.pan.Hold(0.3);
                       AddWithGainAndPanParameters(r.plugin, r.gain, r.pan, r.Sources(),
                                                   r.Destinations(), r.n, add);
                     },
                     PanExpect(-6, -6, 0.3, 0.3, 1, add), &Rig::pan, true, true});
    cases.push_back({"moving pan", 2,
                     [=](Rig& r) {
                       Gains(r, -6, -6);
                       r.pan.Set(-0.5, 0.25);
                       AddWithGainAndPanParameters(r.plugin, r.gain, r.pan, r.Sources(),
                                                   r.Destinations(), r.n, add);
                     },
                     PanExpect(-6, -6, -0.5, 0.25, 1, add), &Rig::pan, true, true});
    cases.push_back({"moving gain, steady pan", 2,
                     [=](Rig& r) {
                       Gains(r, 0, -6);
                       r.pan.Hold(-0.7);
                       AddWithGainAndPanParameters(r.plugin, r.gain, r.pan, r.Sources(),
                                                   r.Destinations(), r.n, add);
                     },
                     PanExpect(0, -6, -0.7, -0.7, 1, add), &Rig::pan, true, true});
    // With p = 0 the pan formula shrinks to the gain on each side, so the gain's own expectation
    // serves.
    cases.push_back({"pan 0: the gain alone", 2,
                     [=](Rig& r) {
                       Gains(r, 0, -6);
                       r.pan.Hold(0);
                       AddWithGainAndPanParameters(r.plugin, r.gain, r.pan, r.Sources(),
                                                   r.Destinations(), r.n, add);
                     },
                     GainExpect(0, -6, add, false), &Rig::pan, true, true});
    // Without exactly two channels the gain still reaches all of them, but the pan is left alone:
    // its ramp start must stay at -0.5, hence consumed is false.
    for (const int32_t channels : {1, 3})
      cases.push_back({"pan ignored off stereo", channels,
                       [=](Rig& r) {
                         Gains(r, -6, -6);
                         r.pan.Set(-0.5, 0.25);
                         AddWithGainAndPanParameters(r.plugin, r.gain, r.pan, r.Sources(),
                                                     r.Destinations(), r.n, add);
                       },
                       GainExpect(-6, -6, add, false), &Rig::pan, true, false});
  }
  cases.push_back({"trivial: pan 0 at 0 dB in place", 2,
                   [](Rig& r) {
                     Gains(r, 0, 0);
                     r.pan.Hold(0);
                     AddWithGainAndPanParameters(r.plugin, r.gain, r.pan, r.Buffers(), r.Buffers(),
                                                 r.n, false);
                   },
                   nullptr, &Rig::pan, true, true});

  // The pair pans, with and without a law (6 dB is the plain law).
  for (const double law : {6.0, 0.0, 3.0, 9.0}) {
    // The helper lambda may capture by reference, as it is called within the same pass of the
    // loop; the lambda it stores copies from, to, inPlace and law.
    const auto pairCase = [&](const char* what, double from, double to, bool inPlace,
                              Expect expect) {
      cases.push_back({what, 2,
                       [=](Rig& r) {
                         r.pan.Set(from, to);
                         r.law.Hold(law);
                         // In place, the outputs serve as the inputs too, so a pan of 0 has
                         // nothing to copy.
                         const float* left = inPlace ? r.Out(0) : r.In(0);
                         const float* right = inPlace ? r.Out(1) : r.In(1);
                         PanStereoPairWithLaw(r.pan, r.law, left, right, r.Out(0), r.Out(1), r.n);
                       },
                       expect, &Rig::pan, false, true});
    };
    pairCase("pair, steady pan", 0.6, 0.6, false, PanExpect(0, 0, 0.6, 0.6, LawFactor(law), false));
    pairCase("pair, moving pan", 0.4, -0.9, false,
             PanExpect(0, 0, 0.4, -0.9, LawFactor(law), false));
    // At pan 0 the factor is 1 + (law - 1) * 0 = 1, so a plain copy is expected whatever the law.
    pairCase("pair, pan 0 copies", 0, 0, false, Copied());
    pairCase("trivial: pair, pan 0 in place", 0, 0, true, nullptr);
  }
  // The pan crosses the centre between samples 18 (-0.027) and 19 (0.027), so one block goes
  // through both branches of the formula.
  cases.push_back({"pair without law, moving", 2,
                   [](Rig& r) {
                     r.pan.Set(-1, 1);
                     PanStereoPair(r.pan, r.In(0), r.In(1), r.Out(0), r.Out(1), r.n);
                   },
                   PanExpect(0, 0, -1, 1, 1, false), &Rig::pan, false, true});

  // Dry/wet.
  for (const bool sineLaw : {false, true}) {
    cases.push_back({"steady mix", 3,
                     [=](Rig& r) {
                       r.mix.Hold(0.3);
                       MixDryWetParameter(r.plugin, r.mix, r.Sources(), r.Destinations(), r.n,
                                          sineLaw);
                     },
                     MixExpect(0.3, 0.3, sineLaw), &Rig::mix, false, true});
    cases.push_back({"moving mix", 3,
                     [=](Rig& r) {
                       r.mix.Set(0.2, 0.9);
                       MixDryWetParameter(r.plugin, r.mix, r.Sources(), r.Destinations(), r.n,
                                          sineLaw);
                     },
                     MixExpect(0.2, 0.9, sineLaw), &Rig::mix, false, true});
    // A mix of 1 keeps the wet signal, which is already in the destination, so nothing may be
    // written. The sine law must do the same, although its computed cosine at that point is not
    // exactly 0.
    cases.push_back({"trivial: mix 1", 3,
                     [=](Rig& r) {
                       r.mix.Hold(1);
                       MixDryWetParameter(r.plugin, r.mix, r.Sources(), r.Destinations(), r.n,
                                          sineLaw);
                     },
                     nullptr, &Rig::mix, false, true});
  }

  // Width.
  for (const bool normalise : {false, true}) {
    // Three channels are used on purpose: the first two are widened and the third must keep its
    // samples.
    cases.push_back({"steady width", 3,
                     [=](Rig& r) {
                       r.width.Hold(0.4);
                       WidenStereoPair(r.plugin, r.width, r.Buffers(), r.n, normalise);
                     },
                     WidthExpect(0.4, 0.4, normalise), &Rig::width, false, true});
    cases.push_back({"moving width", 2,
                     [=](Rig& r) {
                       r.width.Set(-1, 0.5);
                       WidenStereoPair(r.plugin, r.width, r.Buffers(), r.n, normalise);
                     },
                     WidthExpect(-1, 0.5, normalise), &Rig::width, false, true});
    cases.push_back({"trivial: width 0", 2,
                     [=](Rig& r) {
                       r.width.Hold(0);
                       WidenStereoPair(r.plugin, r.width, r.Buffers(), r.n, normalise);
                     },
                     nullptr, &Rig::width, false, true});
    // One channel is no pair, so neither the samples nor the ramp start may change; the latter
    // stays at -1.
    cases.push_back({"trivial: mono width", 1,
                     [=](Rig& r) {
                       r.width.Set(-1, 0.5);
                       WidenStereoPair(r.plugin, r.width, r.Buffers(), r.n, normalise);
                     },
                     nullptr, &Rig::width, false, false});
  }

  cases.push_back({"copy", 3,
                   [](Rig& r) { CopyChannelBuffers(r.plugin, r.Sources(), r.Destinations(), r.n); },
                   Copied(), nullptr, false, false});
  cases.push_back({"trivial: copy in place", 3,
                   [](Rig& r) { CopyChannelBuffers(r.plugin, r.Buffers(), r.Buffers(), r.n); },
                   nullptr, nullptr, false, false});
  cases.push_back({"clear", 3, [](Rig& r) { ClearChannelBuffers(r.plugin, r.Buffers(), r.n); },
                   [](const Rig&, int32_t, int32_t) { return 0.0; }, nullptr, false, false});
  return cases;
}

// Each case's path against the scalar formulas; the trivial ones touch nothing.
TEST(ChannelBufferHelpers, CasesAgainstTheScalarFormulas) {
  for (const Case& k : Cases()) {
    SCOPED_TRACE(k.what);
    // A new Rig for each case, since a call changes both the buffers and the ramp starts.
    Rig r(k.channels);
    // The helpers must not allocate while they process a block. Setting the parameters is inside
    // the counted call too.
    EXPECT_EQ(allocationtest::AllocationsDuring([&] { k.setAndRun(r); }), 0);
    // Guards, inputs and unwritten channels are bit-identical.
    for (int32_t c = 0; c < 4; ++c) {
      EXPECT_EQ(r.in[c], r.originalIn[c]);
      for (int32_t g = 0; g < kGuard; ++g) {
        EXPECT_EQ(r.out[c][g], kCanary);
        EXPECT_EQ(r.out[c][kGuard + r.n + g], kCanary);
      }
      // Channels past the plug-in's count stay too.
      if (!k.expect || c >= k.channels) {
        // Compares the whole buffer, guards included, exactly; there is no tolerance where nothing
        // may be written.
        EXPECT_EQ(r.out[c], r.originalOut[c]) << "channel " << c;
        continue;
      }
      for (int32_t i = 0; i < r.n; ++i) {
        const double expected = k.expect(r, c, i);
        // The tolerance is absolute near zero and grows with the value, 4e-6 at 1, which leaves
        // room for single-precision rounding.
        EXPECT_NEAR(r.Out(c)[i], expected, 2e-6 * (1 + std::abs(expected)))
            << "channel " << c << " sample " << i;
      }
    }
    if (k.gainRamped) {
      EXPECT_EQ(r.gain.GetRampStart(), r.gain.current);
    }
    if (k.ramped) {
      // A pointer to member lets the table name a parameter before any Rig exists; it is applied
      // to this case's Rig here.
      const Linear& p = r.*k.ramped;
      if (k.consumed)
        EXPECT_EQ(p.GetRampStart(), p.current);
      else
        EXPECT_NE(p.GetRampStart(), p.current);
    }
  }
}

} // namespace

namespace {

std::vector<float> Ones(int32_t n) {
  return std::vector<float>(static_cast<size_t>(n), 1.0f);
}

TEST(ChannelBufferHelpers, GainGlidesToTheNextBlocksStart) {
  HelperPlugin plugin(1);
  Gain gain;
  // The factor falls from 1 to 0.5011872, a step of -0.1247032 per sample. The fourth sample is
  // 0.6258904, one step before the end value.
  gain.Set(0, -6);
  std::vector<float> block = Ones(4);
  float* buffers[] = {block.data()};
  ApplyGainParameter(plugin, gain, buffers, 4);
  EXPECT_FLOAT_EQ(block[0], 1.0f);
  EXPECT_FLOAT_EQ(block[1], 0.8752968f);
  EXPECT_FLOAT_EQ(block[2], 0.7505936f);
  EXPECT_FLOAT_EQ(block[3], 0.6258904f);
  // The gain works in place, so the block needs fresh ones before the second call; that call finds
  // the ramp start at -6 and is steady.
  std::fill(block.begin(), block.end(), 1.0f);
  ApplyGainParameter(plugin, gain, buffers, 4);
  for (const float v : block)
    EXPECT_FLOAT_EQ(v, 0.5011872f);
}

// A mono source on the left: the left output shows 1 - P, the right P.
struct PanProbe {
  std::vector<float> left = Ones(4), right = std::vector<float>(4, 0.0f);
  std::vector<float> outLeft = std::vector<float>(4), outRight = std::vector<float>(4);
  // The inputs are separate from the outputs, so Run can be repeated for block after block. Only a
  // pan of 0 or more shows: with a silent right input, any negative pan gives 1 and 0.
  void Run(Linear& pan) {
    PanStereoPair(pan, left.data(), right.data(), outLeft.data(), outRight.data(), 4);
  }
};

TEST(ChannelBufferHelpers, PanRampStopsAtTheBound) {
  Linear pan;
  // The end is clamped to 1, so the step is 0.05. Going for 1.5 itself would take steps of 0.175
  // and pass the bound at the third sample.
  pan.Set(0.8, 1.5);
  PanProbe probe;
  probe.Run(pan);
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(probe.outRight[i], 0.8 + 0.05 * i, 1e-6) << i; // step 0.2 / n
    EXPECT_NEAR(probe.outLeft[i], 0.2 - 0.05 * i, 1e-6) << i;
  }
  // The ramp start keeps the unclamped value, so the next block compares 1.5 with 1.5 and is
  // steady.
  EXPECT_EQ(pan.GetRampStart(), 1.5);
  probe.Run(pan); // steady at 1: the glide's next step
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(probe.outLeft[i], 0.0f);
    EXPECT_EQ(probe.outRight[i], 1.0f);
  }
}

// A ramp that starts beyond the bound heads for the clamped value itself,
// so the next block does not jump.
TEST(ChannelBufferHelpers, PanRampFromBeyondTheBoundEndsAtTheValue) {
  Linear pan;
  pan.Set(1.5, 0.5);
  PanProbe probe;
  probe.Run(pan);
  // The step is (0.5 - 1) / 4 = -0.125. Taken from the raw start it would be -0.25, and the glide
  // would arrive at 0 before the next block jumped to 0.5.
  for (int32_t i = 0; i < 4; ++i)
    EXPECT_NEAR(probe.outRight[i], 1 - 0.125 * i, 1e-6) << i;
  probe.Run(pan);
  for (int32_t i = 0; i < 4; ++i)
    EXPECT_NEAR(probe.outRight[i], 0.5, 1e-6) << i;
}

TEST(ChannelBufferHelpers, FullRightPanAndLaws) {
  HelperPlugin plugin(2);
  Gain gain;
  gain.Hold(-6);
  Linear pan, law;
  pan.Hold(1);
  const std::vector<float> left = {0.5f, -1.0f, 0.25f, 2.0f}, right = {1.0f, 0.5f, -0.75f, 0.0f};
  // Filled with 9 so that an output the call failed to write, or added to, would show.
  std::vector<float> outLeft(4, 9.0f), outRight(4, 9.0f);
  const float* sources[] = {left.data(), right.data()};
  float* destinations[] = {outLeft.data(), outRight.data()};
  AddWithGainAndPanParameters(plugin, gain, pan, sources, destinations, 4, false);
  const double g = std::exp(-6 * kDecibelToExponent);
  for (int32_t i = 0; i < 4; ++i) {
    // Full right must silence the left side exactly, whereas the right, which takes the sum of
    // both inputs, is compared with a tolerance.
    EXPECT_EQ(outLeft[i], 0.0f);
    EXPECT_NEAR(outRight[i], g * (left[i] + right[i]), 1e-6);
  }
  for (const auto& [decibels, factor] :
       {std::pair{0.0, 0.501187233627}, std::pair{3.0, 0.707945784384}, std::pair{6.0, 1.0}}) {
    law.Hold(decibels);
    PanStereoPairWithLaw(pan, law, left.data(), right.data(), outLeft.data(), outRight.data(), 4);
    for (int32_t i = 0; i < 4; ++i) {
      EXPECT_EQ(outLeft[i], 0.0f) << decibels;
      EXPECT_NEAR(outRight[i], factor * (left[i] + right[i]), 1e-6) << decibels;
    }
  }
}

TEST(ChannelBufferHelpers, MixWorkedValues) {
  HelperPlugin plugin(2);
  Linear mix;
  mix.Hold(0.5);
  // Each sample has just one of the signals at 1, so wet[0] shows the dry weight, cos(45 degrees),
  // and wet[1] the wet weight, sin(45 degrees).
  std::vector<float> dry = {1.0f, 0.0f}, wet = {0.0f, 1.0f};
  const float* dryList[] = {dry.data()};
  float* wetList[] = {wet.data()};
  MixDryWetParameter(plugin, mix, dryList, wetList, 2, true);
  EXPECT_FLOAT_EQ(wet[0], 0.70710677f);
  EXPECT_FLOAT_EQ(wet[1], 0.70710677f);

  // A steady mix of 0 replaces the wet signal by the dry one.
  mix.Hold(0);
  dry[0] = 0.25f;
  dry[1] = -3.0f;
  MixDryWetParameter(plugin, mix, dryList, wetList, 2, false);
  EXPECT_EQ(wet, dry);
}

// The chunked weights give what weights of the whole block give.
TEST(ChannelBufferHelpers, LongMixEqualsOneShotReference) {
  constexpr int32_t n = 65536;
  HelperPlugin plugin(2);
  for (const bool sineLaw : {false, true}) {
    SCOPED_TRACE(sineLaw ? "sine" : "linear");
    std::vector<float> dry(n), wet(n);
    for (int32_t i = 0; i < n; ++i) {
      dry[i] = static_cast<float>(std::sin(0.001 * i));
      wet[i] = static_cast<float>(std::cos(0.0007 * i));
    }
    // The reference is mixed in place over a copy of the wet signal, just as the helper writes
    // into its wet buffers.
    std::vector<float> expected = wet;
    const double from = 0.1, to = 0.95, step = (to - from) / n;
    std::vector<float> wetWeights(n), dryWeights(n), angles(n);
    for (int32_t i = 0; i < n; ++i) {
      // Each weight comes from the sample's index and not from a running sum, so rounding does not
      // build up over the block.
      const double m = from + i * step;
      angles[i] = static_cast<float>(m * kHalfPi);
      wetWeights[i] = static_cast<float>(m);
      dryWeights[i] = static_cast<float>(1 - m);
    }
    // For the sine law the linear weights are overwritten: sines go to the wet side and cosines to
    // the dry side.
    if (sineLaw) ippsSinCos_32f_A24(angles.data(), wetWeights.data(), dryWeights.data(), n);
    gSimdKernels.VecWeightedSum(expected.data(), dry.data(), n, wetWeights.data(),
                                dryWeights.data());

    Linear mix;
    mix.Set(from, to);
    const float* dryList[] = {dry.data()};
    float* wetList[] = {wet.data()};
    // The no-allocation rule holds for a block this long too, so the helper cannot take heap space
    // for its weights during the call.
    EXPECT_EQ(allocationtest::AllocationsDuring(
                  [&] { MixDryWetParameter(plugin, mix, dryList, wetList, n, sineLaw); }),
              0);
    // The comparison is exact, so weights that differ at a chunk border, even by a rounding that
    // changes a sample, fail here.
    EXPECT_TRUE(wet == expected);
  }
}

// Lists of two under a plug-in of four channels: only the two are walked
// (an overrun of the lists shows under AddressSanitizer).
TEST(ChannelBufferHelpers, ListsShorterThanTheChannelCount) {
  HelperPlugin plugin(4);
  Rig r(4);
  const std::vector<const float*> sources = {r.In(0), r.In(1)};
  const std::vector<float*> destinations = {r.Out(0), r.Out(1)};
  const std::vector<float*> single = {r.Out(0)};
  Gain gain;
  Linear pan, mix, width;
  // All four parameters start out moving, so the calls go through their ramps rather than a
  // shortcut for steady values.
  gain.Set(0, -6);
  pan.Set(0, 0.5);
  mix.Set(0.5, 0.7);
  width.Set(0.5, 0.2);
  // The calls run one after another on the same two outputs. The samples are not compared with a
  // formula here; what counts is that channels 2 and 3 stay as they were.
  CopyChannelBuffers(plugin, sources, destinations, r.n);
  ClearChannelBuffers(plugin, destinations, r.n);
  AddWithGainParameter(plugin, gain, sources, destinations, r.n, true);
  ApplyGainParameter(plugin, gain, destinations, r.n);
  AddWithGainAndPanParameters(plugin, gain, pan, sources, destinations, r.n, false);
  MixDryWetParameter(plugin, mix, sources, destinations, r.n, false);
  WidenStereoPair(plugin, width, single, r.n, false);
  EXPECT_EQ(width.GetRampStart(), 0.5); // one buffer is no pair
  WidenStereoPair(plugin, width, destinations, r.n, false);
  EXPECT_EQ(width.GetRampStart(), 0.2);
  for (int32_t c = 2; c < 4; ++c)
    EXPECT_EQ(r.out[c], r.originalOut[c]);
  EXPECT_NE(r.out[0], r.originalOut[0]);
  EXPECT_NE(r.out[1], r.originalOut[1]);
}

// No samples: nothing written, yet the parameters each call ramps take their
// values (a pan on a mono plug-in is not one of them).
TEST(ChannelBufferHelpers, EmptyBlockConsumesTheChange) {
  struct Call {
    int32_t channels;
    std::function<void(Rig&)> run;
    // The flags default to false, so a table entry lists them up to the last true one, in the
    // order gain, pan, mix, width.
    bool gain = false, pan = false, mix = false, width = false; // consumed
  };
  const Call calls[] = {
      {2, [](Rig& r) { ApplyGainParameter(r.plugin, r.gain, r.Buffers(), 0); }, true},
      {2,
       [](Rig& r) {
         AddWithGainParameter(r.plugin, r.gain, r.Sources(), r.Destinations(), 0, true);
       },
       true},
      {2, [](Rig& r) { AddChannelWithGainParameter(r.gain, r.In(0), r.Out(0), 0, false); }, true},
      {2,
       [](Rig& r) {
         AddWithGainAndPanParameters(r.plugin, r.gain, r.pan, r.Sources(), r.Destinations(), 0,
                                     false);
       },
       true, true},
      {1,
       [](Rig& r) {
         AddWithGainAndPanParameters(r.plugin, r.gain, r.pan, r.Sources(), r.Destinations(), 0,
                                     false);
       },
       true, false},
      {2, [](Rig& r) { PanStereoPair(r.pan, r.In(0), r.In(1), r.Out(0), r.Out(1), 0); }, false,
       true},
      {2,
       [](Rig& r) { PanStereoPairWithLaw(r.pan, r.law, r.In(0), r.In(1), r.Out(0), r.Out(1), 0); },
       false, true},
      {2,
       [](Rig& r) { MixDryWetParameter(r.plugin, r.mix, r.Sources(), r.Destinations(), 0, true); },
       false, false, true},
      {2, [](Rig& r) { WidenStereoPair(r.plugin, r.width, r.Buffers(), 0, true); }, false, false,
       false, true},
      {1, [](Rig& r) { WidenStereoPair(r.plugin, r.width, r.Buffers(), 0, true); }, false, false,
       false, false},
  };
  for (const Call& call : calls) {
    // With n = 0 the buffers consist of the guards alone, so any write within them falls on a
    // canary.
    Rig r(call.channels, 0);
    r.gain.Set(0, -6);
    r.pan.Set(0.1, 0.5);
    r.law.Hold(0);
    r.mix.Set(0.3, 0.6);
    r.width.Set(-0.5, 0.5);
    call.run(r);
    // A parameter that was not consumed still has the from value set above. All four are checked
    // after each call, so a call that consumed a parameter it does not use would fail as well.
    EXPECT_EQ(r.gain.GetRampStart(), call.gain ? -6 : 0);
    EXPECT_EQ(r.pan.GetRampStart(), call.pan ? 0.5 : 0.1);
    EXPECT_EQ(r.mix.GetRampStart(), call.mix ? 0.6 : 0.3);
    EXPECT_EQ(r.width.GetRampStart(), call.width ? 0.5 : -0.5);
    for (int32_t c = 0; c < 4; ++c) {
      EXPECT_EQ(r.in[c], r.originalIn[c]);
      EXPECT_EQ(r.out[c], r.originalOut[c]);
    }
  }
}

} // namespace
