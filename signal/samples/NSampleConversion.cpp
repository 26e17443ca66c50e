// NAudioSamples::ConvertInterleaved: interleaved integer and float sample
// data into the buffer's float channels.

#include <algorithm>
#include <cstring>

#include "core/containers/NException.h"
#include "dsp/kernels/table/NSimdKernelTable.h"
#include "signal/samples/NAudioSamples.h"
#include "signal/samples/NSampleBytes.h"
#include "text/format/NInstructionSet.h"

namespace {

// Full scale of each width, as the nearest float (8, 16 and 24 bits) or in
// double (32 and 64 bits).
constexpr float kScale8 = 0.007874016f;
constexpr float kScale16 = 3.0518509e-05f;
constexpr float kScale24 = 1.1920930e-07f;
constexpr double kScale32 = 1.0 / 2147483647.0;
constexpr double kScale64 = 1.0 / 9223372036854775808.0;
// Doubles beyond this are taken as broken data.
constexpr float kDoubleLimit = 100.0f;

template <class T>
T LoadAs(const uint8_t* p) {
  T value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

template <int32_t Bits, bool IsFloat>
float ConvertOne(const uint8_t* p) {
  if constexpr (Bits == 8) {
    return static_cast<float>(static_cast<int32_t>(p[0]) - 127) * kScale8;
  } else if constexpr (Bits == 16) {
    return static_cast<float>(LoadAs<int16_t>(p)) * kScale16;
  } else if constexpr (Bits == 24) {
    const int32_t s = static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 8 | p[1] << 16 |
                                           static_cast<uint32_t>(p[2]) << 24) >>
                      8;
    return static_cast<float>(s) * kScale24;
  } else if constexpr (Bits == 32) {
    return IsFloat ? LoadAs<float>(p) : static_cast<float>(LoadAs<int32_t>(p) * kScale32);
  } else {
    return IsFloat ? static_cast<float>(LoadAs<double>(p))
                   : static_cast<float>(static_cast<double>(LoadAs<int64_t>(p)) * kScale64);
  }
}

// Converts frames of one channel; source steps stride bytes per frame. One
// loop per width, so that the compiler keeps the conversion out of the loop.
template <int32_t Bits, bool IsFloat>
void ConvertLoop(float* out, const uint8_t* source, int64_t stride, int32_t frames) {
  for (int32_t i = 0; i < frames; ++i, source += stride)
    out[i] = ConvertOne<Bits, IsFloat>(source);
}

void ConvertChannel(float* out, const uint8_t* source, int64_t stride, int32_t frames, int32_t bits,
                    bool isFloat) {
  switch (bits) {
  case 8:
    return ConvertLoop<8, false>(out, source, stride, frames);
  case 16:
    return ConvertLoop<16, false>(out, source, stride, frames);
  case 24:
    return ConvertLoop<24, false>(out, source, stride, frames);
  case 32:
    return isFloat ? ConvertLoop<32, true>(out, source, stride, frames)
                   : ConvertLoop<32, false>(out, source, stride, frames);
  default:
    return isFloat ? ConvertLoop<64, true>(out, source, stride, frames)
                   : ConvertLoop<64, false>(out, source, stride, frames);
  }
}

// Stereo data without skipped channels: one pass writing both channels, a
// plain loop the compiler vectorises.
template <int32_t Bits>
void ConvertStereo(float* __restrict left, float* __restrict right,
                   const uint8_t* __restrict source, int32_t frames) {
  constexpr int32_t kWidth = Bits / 8;
  for (int32_t i = 0; i < frames; ++i) {
    left[i] = ConvertOne<Bits, false>(source + int64_t{i} * 2 * kWidth);
    right[i] = ConvertOne<Bits, false>(source + int64_t{i} * 2 * kWidth + kWidth);
  }
}

// Two stereo frames of three-byte samples read as three little-endian 32-bit
// words, the shape the vectoriser turns into byte shuffles (which SSE2 lacks).
inline void ConvertStereo24Words(float* __restrict left, float* __restrict right,
                                 const uint8_t* __restrict source, int32_t frames) {
  const int32_t pairs = frames / 2;
  for (int32_t g = 0; g < pairs; ++g) {
    const uint8_t* run = source + int64_t{g} * 12;
    const uint32_t w0 = LoadAs<uint32_t>(run), w1 = LoadAs<uint32_t>(run + 4),
                   w2 = LoadAs<uint32_t>(run + 8);
    left[2 * g] = static_cast<float>(static_cast<int32_t>(w0 << 8) >> 8) * kScale24;
    right[2 * g] =
        static_cast<float>(static_cast<int32_t>(((w0 >> 16) & 0xFF00u) | w1 << 16) >> 8) * kScale24;
    left[2 * g + 1] =
        static_cast<float>(static_cast<int32_t>(((w1 >> 8) & 0xFFFF00u) | w2 << 24) >> 8) *
        kScale24;
    right[2 * g + 1] = static_cast<float>(static_cast<int32_t>(w2) >> 8) * kScale24;
  }
  if (frames & 1)
    ConvertStereo<24>(left + frames - 1, right + frames - 1, source + int64_t{frames - 1} * 6, 1);
}

// The 16- and 24-bit loops built again for AVX2, taken where the processor
// has it: twice the lanes, and byte shuffles for the three-byte samples.
[[gnu::target("avx2")]] void ConvertStereoAvx2(float* left, float* right, const uint8_t* source,
                                               int32_t frames, int32_t bits) {
  if (bits == 16)
    ConvertStereo<16>(left, right, source, frames);
  else
    ConvertStereo24Words(left, right, source, frames);
}

bool ConvertStereoFast(float* left, float* right, const uint8_t* source, int32_t frames,
                       int32_t bits, bool isFloat) {
  if (isFloat) return false;
  switch (bits) {
  case 16:
  case 24:
    if (GetInstructionSetLevel() >= kInstructionSetAvx2)
      ConvertStereoAvx2(left, right, source, frames, bits);
    else if (bits == 16)
      ConvertStereo<16>(left, right, source, frames);
    else
      ConvertStereo24Words(left, right, source, frames);
    return true;
  case 32:
    ConvertStereo<32>(left, right, source, frames);
    return true;
  default:
    return false;
  }
}

bool IsKnownWidth(int32_t bits) {
  return bits == 8 || bits == 16 || bits == 24 || bits == 32 || bits == 64;
}

} // namespace

void NAudioSamples::ConvertInterleaved(const uint8_t* data, int32_t bytes, int32_t bits,
                                       int32_t channels, bool isFloat, int32_t skipped,
                                       int32_t startFrame) {
  if (!IsKnownWidth(bits)) NException::Raise("Invalid source bitrate.");
  if (channels <= 0 || skipped < 0) NSampleBytes::RaiseInvalid("Invalid channel count.");
  const int32_t width = bits / 8;
  const int64_t stride = (int64_t{channels} + skipped) * width;
  int64_t frames = std::max(bytes, 0) / stride;
  int32_t first = 0;
  if (startFrame <= 0) {
    SetSize(channels, static_cast<int32_t>(frames));
  } else {
    first = std::min(startFrame, mFrameCount);
    frames = std::min<int64_t>(frames, mFrameCount - first);
    channels = std::min(channels, mChannelCount);
  }
  const int32_t count = static_cast<int32_t>(frames);
  if (count == 0) return;
  if (channels == 2 && skipped == 0 &&
      ConvertStereoFast(mChannels[0] + first, mChannels[1] + first, data, count, bits, isFloat))
    return;
  for (int32_t c = 0; c < channels; ++c)
    ConvertChannel(mChannels[c] + first, data + int64_t{c} * width, stride, count, bits, isFloat);
  if (bits == 64 && isFloat) {
    for (int32_t c = 0; c < channels; ++c)
      gSimdKernels.VecClamp(mChannels[c] + first, mChannels[c] + first, count, -kDoubleLimit,
                            kDoubleLimit);
  }
}
