// The vibrato module: its parameter sets by option, the stored settings, the
// set-up, the delay and the LFO in the block path (phase offsets, tremolo,
// override, single shot, glide, realistic shapes), the voices' start phases,
// MIDI restarts and tempo sync, sines through the lines, bypass,
// allocation-free blocks and changes from another thread.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "AllocationCounter.h"
#include "FakeModularParent.h"
#include "WaitUntil.h"
#include "core/threads/NScopedLock.h"
#include "dsp/kernels/table/NSimdKernelTable.h"
#include "io/store/NStoreContext.h"
#include "io/streams/NMemoryStream.h"
#include "io/xml/NXmlElement.h"
#include "midi/NMIDINoteEvent.h"
#include "modules/vibrato/VibratoModule.h"
#include "params/modulation/NModulationContext.h"
#include "text/format/NUnits.h"

namespace {

struct Vibrato {
  // The fine curve is on in a plug-in's own options unless cleared.
  explicit Vibrato(double rate = 44100, uint8_t inheritedF = 0, int32_t channels = 2,
                   bool sinc = false, bool fineCurve = true)
      : parent(6, inheritedF) {
    if (!fineCurve) module.Config().optionF &= ~NModulePlugin::kFineCurve;
    module.GetSharedRecord().sinc = sinc;
    parent.Adopt(module, channels, rate, 1024);
    module.GetSharedRecord().sinc = sinc;
    module.SetupProcessing();
  }
  // One block straight into the DSP.
  void Run(ModuleBlock& in, ModuleBlock& out, int32_t n = -1) {
    module.ProcessBasicPlugin(in.Channels(), out.Channels(), n < 0 ? in.samples : n);
  }
  VibratoState& State() { return module.GetModulationState(); }

  FakeModularParent parent;
  VibratoModule module{NPluginDescription{}};
};

// A ramp input: the cubic reader is exact on it, so out[j] = j - delay.
ModuleBlock Ramp(int32_t channels, int32_t samples) {
  ModuleBlock block(channels, samples);
  for (int32_t c = 0; c < channels; ++c)
    for (int32_t i = 0; i < samples; ++i)
      block[c][i] = static_cast<float>(i);
  return block;
}

void WriteTable(NSignalGenerator& generator, double (*shape)(double)) {
  float* cycle = generator.Wavetable.Cycle();
  for (int32_t k = 0; k < 8192; ++k)
    cycle[k] = static_cast<float>(shape(k / 8192.0));
  cycle[-1] = cycle[8191];
  cycle[8192] = cycle[0];
  cycle[8193] = cycle[1];
  generator.TableDirty.store(false);
}

double Square(double phase) {
  return phase < 0.5 ? 1.0 : -1.0;
}

NParameterBase* Find(VibratoModule& module, const char* id) {
  NArray<NParameterBase*>& parameters = module.GetOwnParameters();
  for (int32_t i = 0; i < parameters.Count(); ++i)
    if (auto* parameter = dynamic_cast<NParameter*>(parameters[i]))
      if (parameter->GetStorageName(true, false) ==
          NString::FromAnsi((std::string("#") + id).c_str()))
        return parameter;
  return nullptr;
}

} // namespace

// The options fix the parameter set: the depth's form and range, the rate's
// top, the depth's curve, and "Voice phase" or "LFO override".
TEST(VibratoModule, ParameterSetsByOption) {
  struct Case {
    uint8_t options;
    bool fineCurve;
    double depthMax, depthDefault, rateMax;
    int32_t exponent;
    bool voicePhase;
  };
  const Case cases[] = {
      {0, true, 1, 0.4, 20, 1, false},
      {NModulePlugin::kAlternativeRanges, false, 0.01, 0.001, 100, 1, false},
      {NModulePlugin::kAlternativeRanges, true, 0.01, 0.001, 100, 2, false},
      {NModulePlugin::kModulatableParameters, true, 1, 0.4, 20, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.options) + c.fineCurve);
    Vibrato v(44100, c.options, 2, false, c.fineCurve);
    auto* depth = dynamic_cast<NParameterDouble*>(Find(v.module, "depth"));
    auto* rate = dynamic_cast<NParameterDouble*>(Find(v.module, "rate"));
    ASSERT_TRUE(depth && rate);
    EXPECT_EQ(depth->Value().GetMax(), c.depthMax);
    EXPECT_EQ(depth->Value().GetValue(), c.depthDefault);
    EXPECT_EQ(depth == &v.module.depthTime, c.depthMax < 1);
    EXPECT_EQ(rate->Value().GetMax(), c.rateMax);
    EXPECT_EQ(rate->Value().GetValue(), 4);
    if (c.depthMax < 1) {
      EXPECT_EQ(v.module.depthTime.GetValue().exponent, c.exponent);
      EXPECT_NEAR(v.module.depthTime.Value().Denormalize(0.5), c.exponent == 2 ? 0.0025 : 0.005,
                  1e-12);
    }
    EXPECT_EQ(Find(v.module, "VoicePhase") != nullptr, c.voicePhase);
    EXPECT_EQ(Find(v.module, "LFOOverride") != nullptr, !c.voicePhase);
    EXPECT_EQ(v.module.GetVoicePhase().GetValue().GetMaxText(),
              NString::FromAnsi(c.voicePhase ? "Random" : "Off"));
    for (const char* id :
         {"phasediff", "tremolodepth", "TremoloPhase", "tremoloinvert", "ClassicMode"})
      EXPECT_NE(Find(v.module, id), nullptr) << id;
  }
}

TEST(VibratoModule, OverrideTexts) {
  Vibrato v;
  NLFOOverrideParameter& override = v.module.GetOverride();
  EXPECT_EQ(override.Value().GetValue(), -1.1);
  EXPECT_EQ(override.GetValueText(), NString("Off"));
  SetValue(override, -1.0);
  override.Value().SetValue(-1.0);
  EXPECT_EQ(override.GetValueText(), FormatPercent(-1.0));
  const double atMinusOne = override.Value().Normalize(-1.0);
  EXPECT_EQ(override.GetDisplayText(atMinusOne - 1e-6), NString("Off"));
  EXPECT_EQ(override.GetDisplayText(atMinusOne), FormatPercent(-1.0));
}

// The depth's block forms keep its own curve (linear or squared), not the
// fourth power of the time value it builds on: bit for bit the curve and then
// the range, in double and float.
TEST(VibratoModule, DepthBlocksFollowTheDepthCurve) {
  VibratoDepthValue depth(NValueRef<double>(), 0.0005, 0.02);
  for (int32_t exponent : {1, 2}) {
    depth.exponent = exponent;
    std::vector<double> doubles(37), expectedDoubles(37);
    std::vector<float> floats(37), expectedFloats(37);
    for (size_t i = 0; i < doubles.size(); ++i) {
      doubles[i] = expectedDoubles[i] = std::fmod(i * 0.6180339887498949, 1.0);
      floats[i] = expectedFloats[i] = static_cast<float>(doubles[i]);
    }
    depth.DenormalizeBlock(doubles.data(), 37);
    depth.DenormalizeBlockFloat(floats.data(), 37);
    const double span = depth.GetMax() - depth.GetMin();
    depth.UnshapeBlock(expectedDoubles.data(), 37);
    gSimdKernels.VecScaleOffsetD(expectedDoubles.data(), expectedDoubles.data(), 37, span,
                                 depth.GetMin());
    depth.UnshapeBlockFloat(expectedFloats.data(), 37);
    gSimdKernels.VecScaleOffset(expectedFloats.data(), expectedFloats.data(), 37, float(span),
                                float(depth.GetMin()));
    EXPECT_EQ(doubles, expectedDoubles) << "exponent " << exponent;
    EXPECT_EQ(floats, expectedFloats) << "exponent " << exponent;
    EXPECT_NEAR(doubles[5], depth.Denormalize(std::fmod(5 * 0.6180339887498949, 1.0)), 1e-15);
  }
}

// "MIDIReset" goes with MIDI reset in force only; the generator under
// "shape"; an older document's "shape" number loads clamped.
TEST(VibratoModule, StoredSettings) {
  Vibrato v;
  v.module.GetTrigger().settings.Phase = 0.5;
  NXmlElement written;
  v.module.Store(NStoreContext{NStoreContext::kWrite, &written});
  ASSERT_NE(written.FindSubItem(NString("MIDIReset")), nullptr);
  EXPECT_NE(written.FindSubItem(NString("shape")), nullptr);
  Vibrato loaded;
  loaded.module.Store(NStoreContext{0, &written});
  EXPECT_EQ(loaded.module.GetTrigger().settings.Phase, 0.5);

  for (uint8_t options : {NModulePlugin::kModulatableParameters, uint8_t{0}}) {
    Vibrato off(44100, options);
    FakeModularParent drumParent;
    VibratoModule drum{NPluginDescription{nullptr, NString("Drum Kit"), {}}};
    drumParent.Adopt(drum);
    VibratoModule& module = options ? off.module : drum;
    EXPECT_FALSE(module.IsMIDIResetInForce());
    NXmlElement element;
    module.Store(NStoreContext{NStoreContext::kWrite, &element});
    EXPECT_EQ(element.FindSubItem(NString("MIDIReset")), nullptr);
    drum.SetParent(nullptr);
  }

  for (const auto& [stored, expected] : {std::pair{3.0, 3.0}, {40.0, 15.0}, {-2.0, 0.0}}) {
    NXmlElement older;
    older.SetAttribute(NXmlKey(NString("shape")), NVariant(stored));
    Vibrato old;
    old.module.GetShapeGenerator().EditShape.Smoothness = 0.5;
    old.module.Store(NStoreContext{0, &older});
    EXPECT_EQ(old.module.GetShapeGenerator().ActiveShape.Shape, expected);
    EXPECT_EQ(old.module.GetShapeGenerator().ActiveShape.Smoothness, 0); // from the reset state
    NXmlElement again;
    old.module.Store(NStoreContext{NStoreContext::kWrite, &again});
    EXPECT_NE(again.FindSubItem(NString("shape")), nullptr);
  }
}

TEST(VibratoModule, SetUpSizesTheLines) {
  struct Case {
    double rate;
    bool sinc;
    int32_t maxDelay, length, latency;
    double base;
  };
  for (const Case& c : {Case{44100, false, 200, 512, 0, 509}, Case{44100, true, 200, 512, 20, 492},
                        Case{96000, false, 435, 1024, 0, 1021}}) {
    Vibrato v(c.rate, 0, 2, c.sinc);
    EXPECT_EQ(v.module.GetMaxDelay(), c.maxDelay);
    ASSERT_EQ(v.State().lines.Count(), 2);
    EXPECT_EQ(v.State().lines[0].Length(), c.length);
    EXPECT_EQ(v.State().lines[0].readBase, c.base);
    EXPECT_EQ(v.module.GetTailSamples(), c.length);
    EXPECT_EQ(v.module.GetInternalLatency(), c.latency);
  }
  Vibrato timeForm(44100, NModulePlugin::kAlternativeRanges);
  EXPECT_EQ(timeForm.module.GetMaxDelay(), 441);
}

// The delay is the fixed 3 samples plus (1 - lfo) * D, D = 200 * depth. The
// override holds every channel at -2D.
TEST(VibratoModule, DelayFollowsTheLFOAndTheOverride) {
  Vibrato v;
  SetValue(v.module.depthRelative, 0.005); // D = 1
  SetValue(v.module.GetOverride(), -1.0);
  ModuleBlock in = Ramp(2, 512), out(2, 512);
  v.Run(in, out, 1); // the override's ramp up from "Off" holds the LFO only from the next block
  v.Run(in, out);
  for (int32_t c = 0; c < 2; ++c)
    EXPECT_EQ(out[c][400], 400.0f - 5.0f);
  EXPECT_EQ(v.module.GetShapeGenerator().HighlightPosition.load(), -1.0);
  SetValue(v.module.GetOverride(), 1.0);
  v.Run(in, out); // the override's ramp
  v.Run(in, out);
  EXPECT_EQ(out[0][400], 397.0f);
}

// Depth 0 is the input delayed by the reported latency with a running LFO
// and either reader: the input itself with the cubic one, sample for sample;
// 20 samples late with the sinc one, whose kernel shades the highs by a few
// thousandths. So it sums with a dry path without combing.
TEST(VibratoModule, DepthZeroIsTheInputDelayedByTheLatency) {
  for (const bool sinc : {false, true}) {
    SCOPED_TRACE(sinc ? "sinc" : "cubic");
    const double tolerance = sinc ? 0.005 : 1e-6;
    Vibrato v(44100, 0, 2, sinc);
    SetValue(v.module.depthRelative, 0.0);
    SetValue(v.module.GetRate(), 7.0);
    const int32_t latency = v.module.GetInternalLatency();
    const auto signal = [](int32_t t) {
      return static_cast<float>(std::sin(0.37 * t) + 0.5 * std::sin(0.05 * t));
    };
    ModuleBlock in(2, 512), out(2, 512);
    for (int32_t k = 0; k < 3; ++k) {
      for (int32_t i = 0; i < 512; ++i)
        in[0][i] = in[1][i] = signal(512 * k + i);
      v.Run(in, out);
    }
    for (int32_t c = 0; c < 2; ++c)
      for (int32_t j = 0; j < 512; ++j)
        ASSERT_NEAR(out[c][j], signal(1024 + j - latency), tolerance) << c << " " << j;
  }
}

// Negative widths count the offsets down from eight channels: -0.25 gives
// 2.0 and 1.75 cycles, +0.25 gives 0 and 0.25.
TEST(VibratoModule, PhaseDifferenceOffsets) {
  for (const auto& [width, lfo1] : {std::pair{-0.25, -1.0}, {0.25, 1.0}}) {
    Vibrato v;
    SetValue(v.module.depthRelative, 1.0); // D = 200
    SetValue(v.module.GetRate(), 0.01);
    SetValue(v.module.phaseDifference, width);
    ModuleBlock in = Ramp(2, 1024), out(2, 1024);
    v.Run(in, out);
    const int32_t j = 600;
    EXPECT_NEAR(j - out[0][j], 3 + 200, 0.35) << width;
    EXPECT_NEAR(j - out[1][j], 3 + (1 - lfo1) * 200, 0.01) << width;
  }
}

// The tremolo gain 1 + t (s a / 2 - 0.5): 1 where the shape is at +1, 0 where
// it is at -1, reversed when inverted.
TEST(VibratoModule, TremoloGain) {
  struct Case {
    double phase;
    bool invert;
    float gain;
  };
  for (const Case& c :
       {Case{0.25, false, 1}, Case{0.75, false, 0}, Case{0.25, true, 0}, Case{0.75, true, 1}}) {
    Vibrato v;
    SetValue(v.module.GetRate(), 0.01);
    SetValue(v.module.tremolo, 1.0);
    SetValue(v.module.tremoloPhase, c.phase);
    v.module.invertTremolo.SetState(c.invert);
    ModuleBlock in(2, 256, 1.0f), out(2, 256);
    v.Run(in, out);
    v.Run(in, out);
    EXPECT_NEAR(out[0][100], c.gain, 1e-3) << c.phase << c.invert;
  }
}

TEST(VibratoModule, SingleShotHoldsAtTheGateLevel) {
  for (const auto& [reset, gate] : {std::pair{false, 0.9998779296875}, {true, 1.0}}) {
    Vibrato v;
    NMIDITrigger::Settings& s = v.module.GetTrigger().settings;
    s.Enabled = s.SingleShot = true;
    s.SingleShotReset = reset;
    SetValue(v.module.GetRate(), 20.0);
    ModuleBlock in(2, 1024), out(2, 1024);
    for (int32_t k = 0; k < 10; ++k)
      v.Run(in, out);
    EXPECT_EQ(v.State().phase, gate);
  }
}

// The first block jumps to the target; a change glides 0.01 samples per
// sample from where the delay stands.
TEST(VibratoModule, DelayGlide) {
  Vibrato v;
  ModuleBlock in(2, 100), out(2, 100);
  v.Run(in, out);
  EXPECT_EQ(v.State().currentDelay, 0.4 * 200);
  SetValue(v.module.depthRelative, 0.5);
  v.Run(in, out);
  EXPECT_NEAR(v.State().currentDelay, 81.0, 1e-9);
  EXPECT_NEAR(v.State().delayStep, 0.01, 1e-15);
  for (int32_t k = 0; k < 25; ++k)
    v.Run(in, out);
  EXPECT_EQ(v.State().currentDelay, 100);
  EXPECT_EQ(v.State().delayStep, 0);
}

// A rebuilt table's jump fades out linearly over the smoother's length.
TEST(VibratoModule, ShapeChangeSmoother) {
  ShapeChangeSmoother smoother;
  smoother.Reset(100);
  double block[60];
  std::fill(block, block + 60, 0.0);
  smoother.Apply(block, 60);
  smoother.pending = true;
  for (int32_t run = 0; run < 2; ++run) {
    std::fill(block, block + 60, 1.0);
    smoother.Apply(block, 60);
    for (int32_t k = 0; k < 60; ++k) {
      const int32_t since = 60 * run + k;
      const double expected = since < 100 ? 1.0 - (1.0 - (since + 1) / 100.0) : 1.0;
      ASSERT_NEAR(block[k], expected, 1e-5) << since;
    }
  }
}

// Realistic shapes drive the delay with the shape's integral: a square
// becomes a triangle; the integral is renewed at the next block only.
TEST(VibratoModule, RealisticShapesIntegrateTheShape) {
  Vibrato v;
  WriteTable(v.module.GetShapeGenerator(), Square);
  ModuleBlock in(2, 64), out(2, 64);
  v.Run(in, out);
  EXPECT_EQ(v.module.GetActiveGenerator(), &v.module.GetShapeGenerator());
  v.module.realisticShapes.SetNormalized(1.0);
  v.Run(in, out);
  EXPECT_EQ(v.module.GetActiveGenerator(), &v.module.GetIntegratedGenerator());
  const NWavetable& table = v.module.GetIntegratedGenerator().Wavetable;
  for (double phase : {0.0, 0.125, 0.25, 0.375, 0.5, 0.625, 0.75, 0.875})
    EXPECT_NEAR(table.ValueAt(phase), phase < 0.5 ? -1 + 4 * phase : 3 - 4 * phase, 2e-3) << phase;
}

// Voices start at "Voice phase", at a draw of the context's generator for
// "Random", and at 0 without "Voice phase".
TEST(VibratoModule, VoiceStartPhases) {
  // The state x whose next step has all 32 upper bits set.
  constexpr uint64_t kMask = (uint64_t{1} << 48) - 1;
  uint64_t inverse = 1;
  for (int k = 0; k < 6; ++k)
    inverse = (inverse * (2 - 25214903917ull * inverse)) & kMask;
  const uint64_t allOnes = ((uint64_t{0xFFFFFFFFu} << 16) - 11) * inverse & kMask;

  Vibrato voices(44100, NModulePlugin::kModulatableParameters);
  std::vector<char> memory(static_cast<size_t>(voices.module.GetProcessingStateSize(nullptr)));
  voices.module.GetProcessingStateSize(memory.data());
  auto* state = reinterpret_cast<VibratoState*>(memory.data());
  NModulationContext context;
  struct Case {
    double voicePhase;
    uint64_t random;
    double phase;
  };
  for (const Case& c : {Case{0.25, 1, 0.25}, Case{1.0, 1, 8.958e-5}, Case{1.0, allOnes, 0.0}}) {
    SetValue(voices.module.GetVoicePhase(), c.voicePhase);
    context.SetRandomState(c.random);
    ASSERT_TRUE(voices.module.InitProcessingState(context, state));
    EXPECT_NEAR(state->phase, c.phase, 1e-8) << c.voicePhase;
  }
  EXPECT_EQ(state->lines.Count(), 2);
  state->~VibratoState();

  Vibrato plain;
  VibratoState other;
  plain.module.InitProcessingState(context, &other);
  EXPECT_EQ(other.phase, 0);
}

// A voice processes as the block path does: the same delay for the same LFO.
TEST(VibratoModule, VoiceProcessesLikeTheBlockPath) {
  Vibrato v(44100, NModulePlugin::kModulatableParameters);
  SetValue(v.module.GetRate(), 0.01);
  SetValue(v.module.phaseDifference, -0.25);
  // Steady settings in both paths: the moves are taken before the block (a
  // moving modulated parameter ramps over the voice's block).
  v.module.GetRate().PrepareBlock();
  v.module.phaseDifference.PrepareBlock();
  VibratoState voice;
  NModulationContext context;
  v.module.InitProcessingState(context, &voice);
  ModuleBlock in = Ramp(2, 1024), out(2, 1024), voiceOut(2, 1024);
  v.module.PrepareBlock(1024);
  v.Run(in, out);
  EXPECT_EQ(v.module.ProcessState(context, &voice, in.Channels(), voiceOut.Channels(), 1024, false),
            0);
  for (int32_t c = 0; c < 2; ++c)
    EXPECT_NEAR(voiceOut[c][700], out[c][700], 1e-3);
}

// A note that passes the trigger restarts the main clock at "Phase", even
// while tempo sync runs with the transport; without a trigger, sync sets the
// phase from the host's position.
TEST(VibratoModule, MIDIRestartAndTempoSync) {
  Vibrato v;
  v.module.GetTempoSync().GetSyncParameter().SetState(true);
  v.module.GetTempoSync().UpdateLength();
  NTransportInfo& transport = v.module.GetTransport();
  transport.tempo = 120;
  transport.position = 10;
  transport.flags |= NTransportInfo::kPlaying;
  ModuleBlock in(2, 64), out(2, 64);
  // Position 10 quarter notes at the default factor 4 (one cycle a quarter
  // note): phase 10 plus the offset, wrapped.
  for (double offset : {0.0, 0.25}) {
    v.module.GetTempoSync().GetPhase().Value().SetValue(offset);
    v.module.GetTempoSync().GetPhase().ApplyStoredValue();
    v.Run(in, out, 0);
    EXPECT_NEAR(v.State().phase, offset, 1e-12);
  }

  v.module.GetTrigger().settings.Enabled = true;
  v.module.GetTrigger().settings.Phase = 0.6;
  NMIDINoteEvent note = MakeNoteEvent(0, 0, 0, 60, kMIDINoteOn, 0.8);
  {
    // The restart waits for no lock: another thread reading under the
    // processing lock does not hold it up, and the clock jumps only when the
    // next sub-block starts.
    std::atomic<bool> holding{false}, done{false};
    std::thread reader([&] {
      const NScopedLock hold(v.module.GetProcessingLock(), true, false);
      holding.store(true);
      while (!done.load())
        std::this_thread::yield();
    });
    while (!holding.load())
      std::this_thread::yield();
    v.module.ProcessNotePerform(note, true);
    done.store(true);
    reader.join();
  }
  EXPECT_NEAR(v.State().phase, 0.25, 1e-12);
  v.Run(in, out, 0);
  EXPECT_EQ(v.State().phase, 0.6);
  v.Run(in, out, 64);
  EXPECT_NEAR(v.State().phase, 0.6 + 64 * 2.0 / 44100, 1e-12); // the synced rate only
}

// Sines through the lines: the override at +1 delays by the fixed part
// exactly (cubic) or within 0.1 dB (sinc); a running LFO keeps the delay
// within the fixed part plus 0 .. 2D.
TEST(VibratoModule, SinesThroughTheLines) {
  for (double rate : {44100.0, 96000.0})
    for (bool sinc : {false, true}) {
      SCOPED_TRACE(rate + sinc);
      Vibrato v(rate, 0, 2, sinc);
      SetValue(v.module.GetOverride(), 1.0);
      ModuleBlock in = SineBlock(2, 1024, rate, 1000), out(2, 1024);
      v.Run(in, out, 1);
      v.Run(in, out);
      const int32_t fixed = sinc ? 20 : 3;
      double error = 0;
      for (int32_t j = 100; j < 1024; ++j) {
        if (!sinc) {
          ASSERT_EQ(out[0][j], in[0][j - fixed]) << j;
        }
        error = std::max<double>(error, std::fabs(out[0][j] - in[0][j - fixed]));
      }
      EXPECT_LT(error, 0.0058); // 0.1 dB of the 0.5 amplitude
    }
  Vibrato running;
  SetValue(running.module.depthRelative, 1.0);
  SetValue(running.module.GetRate(), 5.0);
  ModuleBlock in = Ramp(1, 8820), out(2, 8820);
  ModuleBlock both(2, 8820);
  both[0] = in[0];
  both[1] = in[0];
  running.Run(both, out);
  double low = 1e9, high = -1e9;
  for (int32_t j = 500; j < 8820; ++j) {
    low = std::min<double>(low, j - out[0][j]);
    high = std::max<double>(high, j - out[0][j]);
  }
  EXPECT_NEAR(low, 3, 0.05);
  EXPECT_NEAR(high, 403, 0.05);
}

TEST(VibratoModule, BypassIsTransparent) {
  Vibrato v;
  v.module.SetBypass(true);
  ModuleBlock in = SineBlock(2, 512, 44100, 440), out(2, 512);
  for (int32_t k = 0; k < 20; ++k)
    v.module.ProcessBlock(in.Channels(), out.Channels(), 512, nullptr);
  EXPECT_EQ(out.data[0], in.data[0]);
  EXPECT_EQ(out.data[1], in.data[1]);
}

// Varied blocks through the driver and the direct path, parameter moves,
// MIDI restarts, skipped blocks and shape changes allocate nothing.
TEST(VibratoModule, VariedBlocksAllocateNothing) {
  for (uint8_t options : {uint8_t{0}, NModulePlugin::kModulatableParameters}) {
    Vibrato v(44100, options);
    VibratoState voice;
    NModulationContext context;
    context.Setup(0, 1024);
    v.module.InitProcessingState(context, &voice);
    ModuleBlock in = SineBlock(2, 4096, 44100, 440), out(2, 4096);
    v.module.ProcessBlock(in.Channels(), out.Channels(), 4096, nullptr);
    v.module.realisticShapes.SetNormalized(1.0);
    v.module.ProcessBlock(in.Channels(), out.Channels(), 64, nullptr);
    std::mt19937 random(7);
    v.module.GetTrigger().settings.Enabled = true;
    const int64_t allocations = allocationtest::AllocationsDuring([&] {
      for (int32_t k = 0; k < 1000; ++k) {
        const int32_t n = static_cast<int32_t>(random() % 4097);
        SetValue(v.module.depthRelative, (k % 7) / 6.0);
        SetValue(v.module.GetRate(), 0.5 + k % 11);
        SetValue(v.module.tremolo, (k % 3) / 2.0);
        SetValue(v.module.tremoloPhase, (k % 5) / 4.0);
        SetValue(v.module.phaseDifference, (k % 9) / 4.0 - 1);
        if (!options) SetValue(v.module.GetOverride(), k % 4 == 0 ? 0.5 : -1.1);
        v.module.realisticShapes.SetNormalized(k % 13 < 6 ? 1.0 : 0.0);
        v.module.GetShapeGenerator().TableDirty.store(k % 17 == 0);
        if (k % 10 == 0) v.module.ResetLFOPhase();
        if (k % 50 == 0) in[0][k] = std::nanf("");
        if (k % 23 == 0) v.module.ProcessIdle(n);
        v.module.ProcessBlock(in.Channels(), out.Channels(), n, nullptr);
        if (n > 0 && n <= 1024) {
          v.module.PrepareBlock(n);
          v.module.ProcessState(context, &voice, in.Channels(), out.Channels(), n, false);
        }
      }
    });
    if (allocationtest::CountsEveryBlock()) {
      EXPECT_EQ(allocations, 0);
    }
    for (float x : out[1])
      ASSERT_TRUE(std::isfinite(x));
  }
}

// A host's audio thread holds no scratch blocks: voice blocks up to the
// announced length run there on what set-up reserved.
TEST(VibratoModule, VoiceBlocksOnAFreshThreadAllocateNothing) {
  Vibrato v;
  VibratoState voice;
  NModulationContext context;
  context.Setup(0, 1024);
  v.module.InitProcessingState(context, &voice);
  ModuleBlock in = SineBlock(2, 1024, 44100, 440), out(2, 1024);
  int64_t allocations = -1;
  std::thread audio([&] {
    allocations = allocationtest::AllocationsDuring([&] {
      for (int32_t n : {1024, 513, 1000, 1, 512, 1024}) {
        v.module.PrepareBlock(n);
        v.module.ProcessState(context, &voice, in.Channels(), out.Channels(), n, false);
      }
    });
  });
  audio.join();
  if (allocationtest::CountsEveryBlock()) {
    EXPECT_EQ(allocations, 0);
  }
  for (float x : out[0])
    ASSERT_TRUE(std::isfinite(x));
}

// Host changes and MIDI restarts from another thread while blocks run.
TEST(VibratoModule, ChangesFromAnotherThread) {
  Vibrato v;
  std::atomic<bool> stop{false};
  std::atomic<int32_t> blocks{0};
  std::thread audio([&] {
    v.module.MarkAudioThread();
    ModuleBlock in = SineBlock(2, 256, 44100, 440), out(2, 256);
    while (!stop.load()) {
      v.module.ProcessBlock(in.Channels(), out.Channels(), 256, nullptr);
      ++blocks;
    }
  });
  // 300 changes at least, and changes until 100 blocks ran beside them.
  const int32_t blocksBefore = blocks.load();
  int32_t k = 0;
  const auto change = [&] {
    v.module.SetParameterNormalized(0, v.module.GetRate().GetRegistryIndex(), (k % 10) / 10.0);
    v.module.ResetLFOPhase();
    v.module.GetShapeGenerator().TableDirty.store(true);
    ++k;
    std::this_thread::yield();
  };
  while (k < 300)
    change();
  WaitUntil([&] {
    change();
    return blocks.load() >= blocksBefore + 100;
  });
  stop.store(true);
  audio.join();
  SUCCEED();
}

// Hostile stored settings: values out of range, not finite, a shape number
// far outside the catalogue; every value ends in range and blocks stay finite.
TEST(VibratoModule, HostileSettingsLoadIntoRange) {
  const char* documents[] = {
      R"(<Module #depth="0.9" #rate="1e300" #phasediff="-7" #tremolodepth="nan" #LFOOverride="-1")"
      R"( #ClassicMode="1" shape="1e308"><MIDIReset Enabled="1" SingleShot="1" Phase="inf")"
      R"( MinNote="90" MaxNote="10" Channel="99"/></Module>)",
      R"(<Module #ClassicMode="1"><shape Shape="7.5" Smoothness="2" Phase="-3"/></Module>)",
  };
  for (const char* text : documents) {
    NXmlElement root;
    NMemoryStream stream;
    stream.Attach(reinterpret_cast<uint8_t*>(const_cast<char*>(text)),
                  static_cast<int64_t>(std::strlen(text)));
    root.Load(stream);
    Vibrato v;
    v.module.StoreSettings(NStoreContext{NStoreContext::kHashKeys, &root});
    NArray<NParameterBase*>& parameters = v.module.GetOwnParameters();
    for (int32_t i = 0; i < parameters.Count(); ++i)
      if (auto* parameter = dynamic_cast<NParameterDouble*>(parameters[i])) {
        const double value = parameter->GetProcessingValue();
        EXPECT_TRUE(value >= parameter->Value().GetMin() && value <= parameter->Value().GetMax())
            << i;
      }
    EXPECT_TRUE(std::isfinite(v.module.GetTrigger().settings.Phase));
    if (text == documents[0]) {
      EXPECT_EQ(v.module.GetShapeGenerator().ActiveShape.Shape, 15.0);
    }
    ModuleBlock in = SineBlock(2, 300, 44100, 440), out(2, 300);
    v.module.ProcessBlock(in.Channels(), out.Channels(), 300, nullptr);
    v.module.ProcessBlock(in.Channels(), out.Channels(), 300, nullptr);
    for (const auto& channel : out.data)
      for (float x : channel)
        ASSERT_TRUE(std::isfinite(x));
  }
}

// Another thread reads the processing lock (a crossover build holds it shared
// for as long as it takes). A block that renders an edited shape, or its
// integral, re-enters the lock it already reads: it neither waits for that
// reader nor leaves the edit for later.
TEST(VibratoModule, AShapeEditRendersBesideAnotherReaderOfTheProcessingLock) {
  for (const bool realistic : {false, true}) {
    Vibrato v;
    ModuleBlock in = SineBlock(2, 256, 44100, 440), out(2, 256);
    v.module.realisticShapes.SetNormalized(realistic ? 1.0 : 0.0);
    v.module.ProcessBlock(in.Channels(), out.Channels(), 256, nullptr);
    NSignalGenerator& shape = v.module.GetShapeGenerator();
    shape.EditShape.Shape = 2.5;
    shape.CommitEdit();
    shape.TableDirty.store(true);
    v.module.InvalidateModulationState();

    std::atomic<bool> held{false}, release{false}, returned{false};
    std::thread reader([&] {
      const NScopedLock hold(v.module.GetProcessingLock(), true, false);
      held = true;
      while (!release.load())
        std::this_thread::yield();
    });
    ASSERT_TRUE(WaitUntil([&] { return held.load(); }));
    std::thread audio([&] {
      v.module.MarkAudioThread();
      v.module.ProcessBlock(in.Channels(), out.Channels(), 256, nullptr);
      returned = true;
    });
    const bool inTime = WaitUntil([&] { return returned.load(); });
    release = true;
    reader.join();
    audio.join();
    EXPECT_TRUE(inTime) << "realistic " << realistic;

    EXPECT_FALSE(shape.TableDirty.load());
    NSignalGenerator expected;
    expected.Assign(shape);
    expected.Update();
    if (realistic) expected.Integrate(true);
    const float* played = v.module.GetActiveGenerator()->Wavetable.Cycle();
    for (int32_t k = 0; k < 8192; k += 512)
      ASSERT_FLOAT_EQ(played[k], expected.Wavetable.Cycle()[k]) << k << " realistic " << realistic;
  }
}

namespace {

// A loaded shape whose custom shape has the given number of points, mixed in.
void LoadCustomShape(NSignalGenerator& shape, int32_t points) {
  NSignalGenerator source;
  NEnvelope& envelope = source.CustomShape;
  envelope.DeleteAllPoints();
  for (int32_t i = 0; i < points; ++i)
    envelope.AddNewPoint(i / (points - 1.0), i % 2 == 0 ? -0.5 : 0.5, 0);
  envelope.Update();
  source.EditShape.EnvelopeDepth = 0.5;
  NXmlElement document(NString("shape"));
  source.Store(NStoreContext(NStoreContext::kWrite, &document));
  shape.Store(NStoreContext(0, &document));
}

} // namespace

// Edits of a loaded shape reach the blocks without a heap block on the audio
// thread: the curves are sized for the shape's points, smoothed corners
// included, when it loads, and the integrated table takes the shape's table
// alone, not its envelopes and samples.
TEST(VibratoModule, ShapeEditsAfterALoadAllocateNothingInTheBlock) {
  if (!allocationtest::CountsEveryBlock()) GTEST_SKIP() << "the sanitizer keeps the heap";
  struct Case {
    const char* edit;
    int32_t points;
    bool realistic;
  };
  for (const Case c : {Case{"smoothed corners", 6, false}, Case{"realistic shapes on", 12, true}}) {
    Vibrato v;
    ModuleBlock in = SineBlock(2, 256, 44100, 440), out(2, 256);
    NSignalGenerator& shape = v.module.GetShapeGenerator();
    LoadCustomShape(shape, c.points);
    v.module.ProcessBlock(in.Channels(), out.Channels(), 256, nullptr);
    if (c.realistic) {
      v.module.realisticShapes.SetNormalized(1.0);
    } else {
      NEnvelope& envelope = shape.CustomShape;
      for (int32_t i = 0; i < envelope.PointCount(); ++i)
        envelope.Point(i).SmoothX1 = envelope.Point(i).SmoothX2 = 0.5;
      envelope.RefreshPointSlots();
      envelope.BumpVersion();
      shape.TableDirty.store(true);
    }
    const float before = v.module.GetActiveGenerator()->Wavetable.Cycle()[2048];
    const int64_t allocations = allocationtest::AllocationsDuring(
        [&] { v.module.ProcessBlock(in.Channels(), out.Channels(), 256, nullptr); });
    EXPECT_EQ(allocations, 0) << c.edit;
    EXPECT_NE(v.module.GetActiveGenerator()->Wavetable.Cycle()[2048], before) << c.edit;
  }
}
