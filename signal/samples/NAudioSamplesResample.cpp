// Resampling of NAudioSamples: the windowed-sinc filter of high quality and
// the cubic renderer behind the lower quality.

#include <algorithm>
#include <array>
#include <cmath>

#include "core/containers/NException.h"
#include "dsp/kernels/table/NSimdKernelTable.h"
#include "platform/ipp/NIppVector.h"
#include "signal/envelope/NEnvelopeCurve.h"
#include "signal/samples/NAudioSamples.h"
#include "signal/samples/NSincInterpolationTable.h"

namespace {

// The sinc filter reaches 18 source frames back and 18 ahead of a position.
constexpr int32_t kSincHistory = 18;
constexpr int32_t kSincAhead = 18;
// Source frames are filtered in blocks of 1024. The farthest read is x[1023 + 18] = x[1041],
// inside the 1043 floats of kSincWorkArea.
constexpr int32_t kSincBlock = 1024;
constexpr int32_t kSincWorkArea = kSincBlock + kSincAhead + 1;
// Longest stretch rendered at once; it fixes the size of the stack buffers in RenderRun.
constexpr int32_t kRenderRun = 1024;

// Each entry of the sinc table beside its step to the next one, so that an
// interpolated tap, h[m] + a (h[m + 1] - h[m]), takes one load of 16 bytes.
struct SincTap {
  double value;
  double step;
};

// The table is built on the first call and shared afterwards. It has one entry fewer than the
// source table because each tap needs a successor for its step.
const SincTap* SincTaps() {
  static const auto taps = [] {
    const double* h = SincInterpolationTable();
    std::array<SincTap, kSincTableSize - 1> built{};
    for (int32_t m = 0; m + 1 < kSincTableSize; ++m)
      built[m] = {h[m], h[m + 1] - h[m]};
    return built;
  }();
  return taps.data();
}

// One output frame of the filter; x points at the frame floor(position) in
// the work area, fraction is position - floor(position).
double SincSample(const SincTap* h, const float* x, double fraction) {
  // The two wings are read by their distance from the position. For fraction 0.25 the left wing
  // takes x[0], x[-1] and so on at distances 0.25, 1.25 up to 18.25, and the right wing takes
  // x[1], x[2] and so on at 0.75, 1.75 up to 17.75.
  const double e = kSincStepsPerSample * fraction;
  const int32_t left = static_cast<int32_t>(e);
  const double a = e - left;
  const double d = kSincStepsPerSample - e;
  const int32_t right = static_cast<int32_t>(d);
  const double b = d - right;
  double y = (h[left].value + a * h[left].step) * x[0];
  for (int32_t k = 1; k <= kSincHistory; ++k) {
    const SincTap& t = h[left + kSincStepsPerSample * k];
    y += (t.value + a * t.step) * x[-k];
  }
  for (int32_t k = 0; k < kSincAhead; ++k) {
    const SincTap& t = h[right + kSincStepsPerSample * k];
    y += (t.value + b * t.step) * x[1 + k];
  }
  return y;
}

// Floats near 1 lie further apart than 1e-10, so q has to be exactly 1, while p may be a tiny
// non-zero value.
bool IsIdentityMatrix(float p, float q) {
  return std::abs(p) < 1e-10 && std::abs(q - 1.0f) < 1e-10;
}

// When adding, a silent stretch leaves the destination as it is; otherwise it has to be zeroed.
// The count test keeps empty stretches away from IPP, which reports a length of 0 as an error.
void ClearUnlessAdding(float* dst, int32_t count, bool add) {
  if (!add && count > 0) ippsZero_32f(dst, count);
}

} // namespace

// Walks each channel in blocks, with work holding 18 earlier frames followed by the current block
// and its look-ahead. The target must come in cleared and with the same channel count.
void NAudioSamples::ResampleHighQuality(NAudioSamples& target) const {
  // Without source frames the cleared target is the result.
  if (mFrameCount == 0) return;
  const SincTap* h = SincTaps();
  const int32_t newFrames = target.GetFrameCount();
  const double ratio = static_cast<double>(mFrameCount) / newFrames;
  float work[kSincHistory + kSincWorkArea];
  float* x = work + kSincHistory;
  for (int32_t c = 0; c < mChannelCount; ++c) {
    const float* source = mChannels[c];
    float* out = target.GetChannel(c);
    // Before the first source frame the filter sees silence.
    std::fill(work, work + kSincHistory, 0.0f);
    // position and i run on across blocks, so the block borders do not show in the output.
    double position = 0.0;
    int32_t i = 0;
    for (int32_t j = 0; j < mFrameCount && i < newFrames; j += kSincBlock) {
      const int32_t remaining = mFrameCount - j;
      const int32_t copied = std::min(kSincWorkArea, remaining);
      std::copy(source + j, source + j + copied, x);
      // Past the end of the source the look-ahead is padded with zeros.
      std::fill(x + copied, x + kSincWorkArea, 0.0f);
      const double blockEnd = j + std::min(kSincBlock, remaining);
      // Stopping at blockEnd keeps n between 0 and 1023. With a ratio above 1024 a block may yield
      // no output frame at all, and the loop just moves on to the next one.
      for (; i < newFrames && position < blockEnd; ++i, position += ratio) {
        const double whole = std::floor(position);
        const int32_t n = static_cast<int32_t>(whole) - j;
        out[i] = static_cast<float>(SincSample(h, x + n, position - whole));
      }
      // The last 18 frames of this block become the history of the next one.
      std::copy(x + kSincBlock - kSincHistory, x + kSincBlock, work);
    }
  }
}

void NAudioSamples::Resample(int32_t frames, bool highQuality, bool scaleByRatio) {
  if (frames == mFrameCount) return;
  if (frames < 0) NException::Raise("Invalid sample buffer size.", kNExceptionInvalidArgument);
  NAudioSamples target;
  target.Setup(mChannelCount, SampleRate, frames, true);
  if (frames > 0) {
    // Source frames per output frame: going from 1000 frames to 500 gives 2.0, which is also the
    // gain applied when scaleByRatio is set.
    const double ratio = static_cast<double>(mFrameCount) / frames;
    const bool scale = scaleByRatio && std::abs(ratio - 1.0) >= 1e-10;
    if (highQuality) {
      ResampleHighQuality(target);
      if (scale) {
        for (int32_t c = 0; c < mChannelCount; ++c)
          ippsMulC_32f_I(static_cast<float>(ratio), target.GetChannel(c), frames);
      }
    } else {
      const float gain = scaleByRatio ? static_cast<float>(ratio) : 1.0f;
      RenderResampled(target, 0, frames, *this, 0.0, ratio, gain, 0.0f, 1.0f, nullptr, false);
    }
  }
  const double rate = SampleRate;
  // Frees the old samples, and the chunk list with them, only after rendering has finished reading
  // them.
  AdoptBlocks(target);
  SampleRate = rate;
}

namespace {

// One run of at most kRenderRun frames; returns the position after it.
double RenderRun(NAudioSamples& destination, int32_t destStart, int32_t count,
                 const NAudioSamples& source, double position, double step, float gain,
                 NEnvelopeCurve* gainCurve, bool add) {
  // Output frames that fall before the source are silent. From position -2.5 with step 1,
  // ceil(2.5) = 3 frames are skipped and rendering starts at 0.5. A step that is not positive
  // never gets there, so the whole run is silent.
  int32_t lead = 0;
  if (position < 0.0) {
    const double steps = step > 0.0 ? std::ceil(-position / step) : count;
    lead = static_cast<int32_t>(std::min<double>(steps, count));
    position += lead * step;
  }
  const int32_t rest = count - lead;
  const double sourceFrames = source.GetFrameCount();
  // Number of frames rendered before the source runs out. With 10 source frames, position 0.5 and
  // step 1 this is floor(8.5) = 8, at positions 0.5 to 7.5. With step 0 the position stands still,
  // so it is all or nothing.
  const double reach = step > 0.0 ? std::floor((sourceFrames - position - 1.0) / step)
                                  : (position < sourceFrames - 1.0 ? rest : 0);
  const int32_t rendered = static_cast<int32_t>(std::clamp<double>(reach, 0.0, rest));
  float values[kRenderRun];
  float gains[kRenderRun];
  if (gainCurve != nullptr && rendered > 0) {
    // The curve is evaluated once per run and multiplied by gain, then shared by all channels.
    gainCurve->RenderRamp(gains, position, step, rendered);
    ippsMulC_32f_I(gain, gains, rendered);
  }
  for (int32_t c = 0; c < destination.GetChannelCount(); ++c) {
    float* dst = destination.GetChannel(c) + destStart;
    ClearUnlessAdding(dst, lead, add);
    if (rendered > 0) {
      // Source channels repeat when the destination has more, so a mono source feeds both sides of
      // a stereo one.
      const float* src = source.GetChannel(c % source.GetChannelCount());
      gSimdKernels.VecResampleCubic(values, rendered, src, source.GetFrameCount() - 2, position,
                                    step);
      if (gainCurve != nullptr)
        ippsMul_32f_I(gains, values, rendered);
      else
        ippsMulC_32f_I(gain, values, rendered);
      if (add)
        ippsAdd_32f_I(values, dst + lead, rendered);
      else
        ippsCopy_32f(values, dst + lead, rendered);
    }
    ClearUnlessAdding(dst + lead + rendered, rest - rendered, add);
  }
  // Silent frames after the source's end do not advance the position.
  return position + step * rendered;
}

} // namespace

double NAudioSamples::RenderResampled(NAudioSamples& destination, int32_t destStart, int32_t count,
                                      const NAudioSamples& source, double start, double step,
                                      float gain, float p, float q, NEnvelopeCurve* gainCurve,
                                      bool add) {
  // The stereo matrix is defined for the identity only.
  if (destination.GetChannelCount() == 2 && !IsIdentityMatrix(p, q))
    NException::Raise("Stereo matrix resampling is not supported.");
  if (count <= 0) return start;
  // The sum is taken in 64 bits so that a large destStart and count cannot wrap past the test.
  if (destStart < 0 || int64_t{destStart} + count > destination.GetFrameCount())
    NException::Raise("Index out of range.", kNExceptionInvalidArgument);
  // Has to come before any run, because RenderRun takes the channel index modulo the source's
  // channel count.
  if (source.GetChannelCount() == 0 || source.GetFrameCount() == 0) {
    for (int32_t c = 0; c < destination.GetChannelCount(); ++c)
      ClearUnlessAdding(destination.GetChannel(c) + destStart, count, add);
    return start;
  }
  double position = start;
  for (int32_t done = 0; done < count; done += kRenderRun) {
    const int32_t run = std::min(kRenderRun, count - done);
    // Each run starts at the position the last one returned, so a long render continues without a
    // jump.
    position =
        RenderRun(destination, destStart + done, run, source, position, step, gain, gainCurve, add);
  }
  return position;
}
