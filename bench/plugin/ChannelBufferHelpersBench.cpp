// The channel-buffer helpers on two channels of 64, 512 and 4096 samples,
// each beside a direct call of the kernel it picks on the same buffers
// (goal: within 1.1 times at 512, where the choice per block is amortised)
// and beside memcpy of the bytes it writes (GB/s of both printed). The
// trivial cases, which do no sample work, in ns per call.
// Flush-to-zero and denormals-are-zero are on, as on the audio thread, so a
// gain applied in place again and again never slows down on denormals.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "bench/BenchDenormals.h"
#include "bench/BenchPair.h"
#include "dsp/kernels/table/NSimdKernelTable.h"
#include "params/kinds/NParameterDouble.h"
#include "params/values/NValueDouble.h"
#include "platform/ipp/NIppVector.h"
#include "plugin/channels/ChannelBufferHelpers.h"
#include "plugin/object/NAudioPlugin.h"

namespace {

// Capacity of the shared buffers and of the weight tables of the moving mix, so a registered block
// size must not exceed it. The largest one, 4096, fills them exactly.
constexpr int32_t kMaxSamples = 4096;
// Samples per channel in one timed batch. The calls per batch are this divided by the block size,
// 256, 32 and 4 for 64, 512 and 4096, so each size handles the same amount of audio.
constexpr int64_t kSamplesPerBatch = 16384;
// ln(10) / 20, so exp(dB * this) equals 10^(dB / 20): -6 dB gives about 0.501 and 0 dB exactly 1.
constexpr double kDecibelToExponent = 0.11512925464970228;

class StereoPlugin : public NAudioPlugin {
public:
  StereoPlugin() : NAudioPlugin(NString("Bench")) { SetProcessingChannelCount(2); }
};

// A parameter whose current value and ramp start the case sets before each
// call, so that a moving case moves every block.
template <class Base>
class Driven : public Base {
public:
  // The range has to hold decibels as well as pan, mix and width values, since both aliases below
  // share this constructor. Binding happens in the body, when the member current is already
  // initialised.
  Driven() : Base(-200.0, 200.0) { this->BindProcessingVariable(current); }
  // Equal arguments make a steady block, different ones a moving block. The cases call it before
  // each helper call, so a block does not depend on where the previous one left the ramp.
  void Set(double from, double to) {
    this->SetRampStartTo(from);
    current = to;
  }
  double current = 0;
};

using Gain = Driven<NDecibelGainParameter>;
using Linear = Driven<NParameterDoubleT<NValueDouble>>;

struct Work {
  // The raw pointers are taken only after the resizes, which may reallocate. Resizing a vector
  // later would leave sources and destinations dangling.
  Work() {
    for (int32_t c = 0; c < 2; ++c) {
      in[c].resize(kMaxSamples);
      out[c].resize(kMaxSamples);
      copy[c].resize(kMaxSamples);
      for (int32_t i = 0; i < kMaxSamples; ++i) {
        // The channel index shifts the phase, so left and right differ and the stereo kernels do
        // not get two identical inputs.
        in[c][i] = static_cast<float>(std::sin(0.01 * i + c));
        out[c][i] = static_cast<float>(std::cos(0.013 * i));
      }
      sources[c] = in[c].data();
      destinations[c] = out[c].data();
    }
  }
  StereoPlugin plugin;
  std::vector<float> in[2], out[2], copy[2];
  const float* sources[2];
  float* destinations[2];
  Gain gain;
  Linear pan, law, mix, width;
};

// One instance serves all cases and is built when the first benchmark runs. The destinations are
// not refilled between cases, so a case starts from whatever samples the one before it left there.
Work& TheWork() {
  static Work work;
  return work;
}

// The ramp is linear in amplitude, not in decibels. From 0 to -6 dB over 512 samples the step is
// (0.501 - 1) / 512, about -0.00097, and n steps from the start value land on the target.
float RampStep(double fromDb, double toDb, int32_t n) {
  return static_cast<float>(
      (std::exp(toDb * kDecibelToExponent) - std::exp(fromDb * kDecibelToExponent)) / n);
}

// Both sides are held the same way, so each pays for one std::function call and the comparison
// stays even.
struct Case {
  const char* name;
  // The helper's call and the kernel's, on n samples of the two channels.
  std::function<void(Work&, int32_t)> helper, kernel;
};

// Each entry pairs a helper, driven through its parameters, with the kernel given the plain
// numbers those parameters stand for. Changing a value on one side needs the same change on the
// other, or the two no longer do the same work.
std::vector<Case> Cases() {
  return {
      {"Copy",
       [](Work& w, int32_t n) { CopyChannelBuffers(w.plugin, w.sources, w.destinations, n); },
       [](Work& w, int32_t n) {
         for (int32_t c = 0; c < 2; ++c)
           ippsCopy_32f(w.sources[c], w.destinations[c], n);
       }},
      {"Clear", [](Work& w, int32_t n) { ClearChannelBuffers(w.plugin, w.destinations, n); },
       [](Work& w, int32_t n) {
         for (int32_t c = 0; c < 2; ++c)
           ippsZero_32f(w.destinations[c], n);
       }},
      {"ApplyGain steady",
       [](Work& w, int32_t n) {
         // The gain is applied in place over and over: at 64 samples a batch of 256 calls takes
         // 128 dB off, so about six batches bring the signal below the smallest normal float.
         w.gain.Set(-0.5, -0.5);
         ApplyGainParameter(w.plugin, w.gain, w.destinations, n);
       },
       [](Work& w, int32_t n) {
         const float g = static_cast<float>(std::exp(-0.5 * kDecibelToExponent));
         for (int32_t c = 0; c < 2; ++c)
           ippsMulC_32f_I(g, w.destinations[c], n);
       }},
      {"ApplyGain moving",
       [](Work& w, int32_t n) {
         w.gain.Set(0, -0.5);
         ApplyGainParameter(w.plugin, w.gain, w.destinations, n);
       },
       [](Work& w, int32_t n) {
         // The kernel's ramp starts at 1.0, which is 0 dB, and heads for about 0.944, which is
         // -0.5 dB.
         const float step = RampStep(0, -0.5, n);
         for (int32_t c = 0; c < 2; ++c)
           gSimdKernels.VecMulRamp(w.destinations[c], w.destinations[c], n, 1.0, step);
       }},
      {"AddWithGain moving",
       [](Work& w, int32_t n) {
         w.gain.Set(0, -6);
         AddWithGainParameter(w.plugin, w.gain, w.sources, w.destinations, n, true);
       },
       [](Work& w, int32_t n) {
         const float step = RampStep(0, -6, n);
         for (int32_t c = 0; c < 2; ++c)
           gSimdKernels.VecMulAddRamp(w.destinations[c], w.sources[c], n, 1.0, step);
       }},
      {"AddChannelWithGain steady",
       [](Work& w, int32_t n) {
         w.gain.Set(-6, -6);
         // This helper takes a single channel and no plug-in, so the loop over the pair is part of
         // the measured call.
         for (int32_t c = 0; c < 2; ++c)
           AddChannelWithGainParameter(w.gain, w.sources[c], w.destinations[c], n, true);
       },
       [](Work& w, int32_t n) {
         const float g = static_cast<float>(std::exp(-6 * kDecibelToExponent));
         for (int32_t c = 0; c < 2; ++c)
           gSimdKernels.VecMulAdd(w.destinations[c], w.sources[c], n, g);
       }},
      {"GainAndPan moving",
       [](Work& w, int32_t n) {
         w.gain.Set(-6, -6);
         w.pan.Set(-0.5, 0.5);
         AddWithGainAndPanParameters(w.plugin, w.gain, w.pan, w.sources, w.destinations, n, false);
       },
       [](Work& w, int32_t n) {
         const float g = static_cast<float>(std::exp(-6 * kDecibelToExponent));
         // The gain stands still, hence the step of 0. The pan covers 0.5 - (-0.5) = 1 in n
         // samples, hence the start of -0.5 and the step of 1 / n.
         gSimdKernels.VecStereoPanoramaRamp(w.destinations[0], w.destinations[1], w.sources[0],
                                            w.sources[1], n, g, 0.0f, -0.5f, 1.0f / n, false,
                                            nullptr);
       }},
      {"PanPair steady",
       [](Work& w, int32_t n) {
         w.pan.Set(0.3, 0.3);
         PanStereoPair(w.pan, w.sources[0], w.sources[1], w.destinations[0], w.destinations[1], n);
       },
       [](Work& w, int32_t n) {
         // The helper has no gain parameter, so the kernel gets a gain of 1.
         gSimdKernels.VecStereoPanorama(w.destinations[0], w.destinations[1], w.sources[0],
                                        w.sources[1], n, 1.0f, 0.3f, false, nullptr);
       }},
      {"PanPairWithLaw steady",
       [](Work& w, int32_t n) {
         w.pan.Set(0.3, 0.3);
         w.law.Set(0, 0);
         PanStereoPairWithLaw(w.pan, w.law, w.sources[0], w.sources[1], w.destinations[0],
                              w.destinations[1], n);
       },
       [](Work& w, int32_t n) {
         // The law factor from the law's value of this block, as a plain loop
         // handed the law parameter computes it (a constant would be folded).
         const float c = static_cast<float>(std::exp((w.law.current - 6.0) * kDecibelToExponent));
         // With the law at 0 the factor c is exp(-6 * kDecibelToExponent), about 0.501.
         gSimdKernels.VecStereoPanoramaLaw(w.destinations[0], w.destinations[1], w.sources[0],
                                           w.sources[1], n, 1.0f, 0.3f, c, false, nullptr);
       }},
      {"MixDryWet steady",
       [](Work& w, int32_t n) {
         w.mix.Set(0.3, 0.3);
         MixDryWetParameter(w.plugin, w.mix, w.sources, w.destinations, n, false);
       },
       [](Work& w, int32_t n) {
         for (int32_t c = 0; c < 2; ++c)
           gSimdKernels.VecLinCombInPlace(w.destinations[c], w.sources[c], n, 0.3f, 0.7f);
       }},
      // A moving mix weighs each sample by its own point of the ramp: both
      // sides fill the block's weights (once for both channels) and sum.
      {"MixDryWet moving",
       [](Work& w, int32_t n) {
         w.mix.Set(0.2, 0.8);
         MixDryWetParameter(w.plugin, w.mix, w.sources, w.destinations, n, false);
       },
       [](Work& w, int32_t n) {
         // Static, so that only the first call pays for the allocation.
         static std::vector<float> wet(kMaxSamples), dry(kMaxSamples);
         const double step = (0.8 - 0.2) / n;
         for (int32_t i = 0; i < n; ++i) {
           // Each weight is computed from the index rather than by repeated addition, so rounding
           // errors do not pile up. For n = 64 the step is 0.009375: the mix runs from 0.2 to
           // 0.790625, and 0.8 would be the next block's first sample.
           const double mix = 0.2 + static_cast<double>(i) * step;
           wet[i] = static_cast<float>(mix);
           dry[i] = static_cast<float>(1 - mix);
         }
         for (int32_t c = 0; c < 2; ++c)
           gSimdKernels.VecWeightedSum(w.destinations[c], w.sources[c], n, wet.data(), dry.data());
       }},
      {"Widen steady",
       [](Work& w, int32_t n) {
         w.width.Set(0.4, 0.4);
         WidenStereoPair(w.plugin, w.width, w.destinations, n, true);
       },
       [](Work& w, int32_t n) {
         // The kernel takes one plus the width, so 0.4 becomes 1.4. In the moving case below, -0.5
         // to 0.5 becomes a start of 0.5 and a step of 1 / n.
         gSimdKernels.VecStereoCross(w.destinations[0], w.destinations[1], w.destinations[0],
                                     w.destinations[1], n, 1.4f, true);
       }},
      {"Widen moving",
       [](Work& w, int32_t n) {
         w.width.Set(-0.5, 0.5);
         WidenStereoPair(w.plugin, w.width, w.destinations, n, true);
       },
       [](Work& w, int32_t n) {
         gSimdKernels.VecStereoCrossRamp(w.destinations[0], w.destinations[1], w.destinations[0],
                                         w.destinations[1], n, 0.5, 1.0 / n, true);
       }},
  };
}

// The template parameter Work is the type of any callable here and hides the struct of the same
// name.
template <class Work>
double Seconds(Work&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void HelperBesideKernel(benchmark::State& state, const Case& k) {
  Work& w = TheWork();
  const int32_t n = static_cast<int32_t>(state.range(0));
  const int64_t calls = kSamplesPerBatch / n;
  BenchPair pair;
  double memcpySeconds = 0;
  for (auto _ : state) {
    pair.Run(
        [&] {
          for (int64_t i = 0; i < calls; ++i) {
            k.helper(w, n);
            // Makes the compiler treat the buffers as read, so it can't drop or merge the writes
            // of repeated calls.
            benchmark::ClobberMemory();
          }
        },
        [&] {
          for (int64_t i = 0; i < calls; ++i) {
            k.kernel(w, n);
            benchmark::ClobberMemory();
          }
        });
    // Timed apart from the pair, so the copy does not enter the helper's or the kernel's time. It
    // writes to buffers of its own and leaves the destinations alone.
    memcpySeconds += Seconds([&] {
      for (int64_t i = 0; i < calls; ++i) {
        for (int32_t c = 0; c < 2; ++c)
          std::memcpy(w.copy[c].data(), w.in[c].data(), static_cast<size_t>(n) * sizeof(float));
        benchmark::ClobberMemory();
      }
    });
  }
  pair.Report(state, calls, n == 512 ? 1.1 : 0);
  // The bytes a call writes: two channels of n floats.
  const double bytes = static_cast<double>(state.iterations() * calls) * 2 * n * sizeof(float);
  // Has to follow Report, as nothing in this function sets that counter itself.
  const double helperNs = state.counters["ns/item"];
  // Bytes per nanosecond equal GB/s, so no factor of 1e9 is needed here, unlike for the seconds
  // below. A call on 512 samples writes 4096 bytes; at 100 ns that is 40.96 GB/s.
  state.counters["GB/s"] = bytes / (helperNs * state.iterations() * calls);
  state.counters["memcpy_GB/s"] = bytes / (1e9 * memcpySeconds);
}

// The cases that do no sample work, ns per call.
void Trivial(benchmark::State& state, const std::function<void(Work&)>& call) {
  Work& w = TheWork();
  // One call per iteration, so the benchmark's own time is the time per call, including the
  // setting of the parameters.
  for (auto _ : state) {
    call(w);
    benchmark::ClobberMemory();
  }
}

void Register() {
  // The vector lives only as long as this loop. That is enough, because RegisterBenchmark keeps
  // its own copies of the case and the name.
  for (const Case& k : Cases())
    benchmark::RegisterBenchmark((std::string("Helper/") + k.name).c_str(), HelperBesideKernel, k)
        ->Arg(64)
        ->Arg(512)
        ->Arg(4096);
  const std::pair<const char*, std::function<void(Work&)>> trivial[] = {
      {"Trivial/ApplyGain 0 dB",
       [](Work& w) {
         w.gain.Set(0, 0);
         ApplyGainParameter(w.plugin, w.gain, w.destinations, 512);
       }},
      {"Trivial/GainAndPan centre in place",
       [](Work& w) {
         w.gain.Set(0, 0);
         w.pan.Set(0, 0);
         AddWithGainAndPanParameters(w.plugin, w.gain, w.pan, {w.destinations, 2}, w.destinations,
                                     512, false);
       }},
      {"Trivial/PanPair centre in place",
       [](Work& w) {
         w.pan.Set(0, 0);
         PanStereoPair(w.pan, w.destinations[0], w.destinations[1], w.destinations[0],
                       w.destinations[1], 512);
       }},
      {"Trivial/MixDryWet 1",
       [](Work& w) {
         // A mix of 1 gives the weights 1 and 0, so there is nothing to blend.
         w.mix.Set(1, 1);
         MixDryWetParameter(w.plugin, w.mix, w.sources, w.destinations, 512, true);
       }},
      {"Trivial/Widen 0",
       [](Work& w) {
         // A width of 0 corresponds to a cross factor of 1, which leaves the pair as it is.
         w.width.Set(0, 0);
         WidenStereoPair(w.plugin, w.width, w.destinations, 512, true);
       }},
  };
  for (const auto& [name, call] : trivial)
    benchmark::RegisterBenchmark(name, Trivial, call);
}

} // namespace

int main(int argc, char** argv) {
  // The floating-point mode belongs to the thread, so it is set on the one that goes on to run the
  // benchmarks, before any of them starts.
  FlushDenormals();
  Register();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
