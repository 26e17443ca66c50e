#pragma once
// A multiband plug-in over test bands, set up at a rate, with stereo host
// buffers: blocks of any length run through the whole plug-in driver.

#include <cmath>
#include <vector>

#include "tests/multiband/MultibandTestBands.h"

namespace mbtest {

struct MultibandRig {
  explicit MultibandRig(int32_t bands, int32_t type, double rate = 48000,
                        int32_t analogMode = kAnalogMode24db,
                        BandKind kind = BandKind::kTransparent, uint8_t features = 0x68,
                        uint8_t features2 = 0x40)
      : mb(kind, features, features2) {
    mb.InitializePlugin();
    mb.SetSampleRate(rate);
    mb.GetCrossoverType().GetValue().SetIndex(type);
    mb.GetCrossoverAnalogMode().GetValue().SetIndex(analogMode);
    mb.SetDefaultBandLayout(bands);
    mb.Setup();
  }

  // Split points at f[0 .. bands-2] Hz, then a set-up.
  void SetSplits(const std::vector<double>& f) {
    for (size_t i = 0; i < f.size(); ++i) {
      mb.GetSplit(static_cast<int32_t>(i)).GetValue().SetValue(std::log10(f[i]));
      mb.GetSplit(static_cast<int32_t>(i)).ApplyStoredValue();
    }
    mb.Setup();
  }

  // Runs left and right (of one length) in blocks of `block` samples.
  void Run(const std::vector<float>& left, const std::vector<float>& right,
           std::vector<float>& outL, std::vector<float>& outR, int32_t block = 1024) {
    const size_t n = left.size();
    outL.assign(n, 0.0f);
    outR.assign(n, 0.0f);
    std::vector<float> inL = left, inR = right;
    for (size_t done = 0; done < n;) {
      const auto length = static_cast<int32_t>(std::min<size_t>(n - done, size_t(block)));
      float* in[2] = {inL.data() + done, inR.data() + done};
      float* out[2] = {outL.data() + done, outR.data() + done};
      mb.ProcessBlock(in, out, length, nullptr);
      done += static_cast<size_t>(length);
    }
  }

  TestMultiband mb;
};

} // namespace mbtest
