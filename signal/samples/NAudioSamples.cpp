/*
 * Allocates, adopts, borrows and releases the channel blocks of a buffer. Reshaping builds the new
 * blocks in a second buffer and ends in AdoptBlocks, which frees the present storage and moves the
 * new pointers over, so a failed allocation is raised before anything here has changed.
 * mIsBorrowed decides whether Free returns blocks to the heap or just forgets them, so it must
 * change together with the pointer lists. mChannelCount can be above zero while mChannels is
 * empty, which is why the loops that clear or copy samples run to mChannels.Count().
 */
#include "signal/samples/NAudioSamples.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/containers/NException.h"
#include "core/module/NSpecialFolder.h"
#include "platform/ipp/NIppVector.h"
#include "signal/samples/NWavChunkList.h"
#include "text/files/NFile.h"

namespace {

constexpr double kRateTolerance = 1e-10;

void CheckShape(int32_t channels, int32_t frames) {
  if (channels < 0 || frames < 0)
    NException::Raise("Invalid sample buffer size.", kNExceptionInvalidArgument);
}

} // namespace

NAudioSamples::NAudioSamples() = default;

NAudioSamples::~NAudioSamples() {
  Free();
}

// The block pointer goes back to the heap, not the channel pointer, since an owned channel starts
// kGuardsBefore floats into its block.
void NAudioSamples::Free() {
  if (!mIsBorrowed) {
    for (int32_t i = 0; i < mBlocks.Count(); ++i)
      NAlignedHeap::Free(mBlocks[i] != nullptr ? mBlocks[i] : mChannels[i]);
  }
  mChannels.Free();
  mBlocks.Free();
  mFrameCount = 0;
  mChannelCount = 0;
  mIsBorrowed = false;
  mCustomChunks.reset();
}

void NAudioSamples::SetSize(int32_t channels, int32_t frames) {
  if (channels == mChannelCount && frames == mFrameCount && !mIsBorrowed) return;
  TakeNewBlocks(channels, frames);
}

void NAudioSamples::TakeNewBlocks(int32_t channels, int32_t frames) {
  CheckShape(channels, frames);
  // Built aside, so that a refused block leaves this buffer as it was; the
  // destructor of fresh gives back the blocks already taken.
  NAudioSamples fresh;
  fresh.mFrameCount = frames;
  fresh.mChannelCount = channels;
  // A buffer without frames holds no channel storage.
  if (frames > 0) {
    try {
      fresh.mChannels.SetCount(channels);
      fresh.mBlocks.SetCount(channels);
      for (int32_t i = 0; i < channels; ++i)
        fresh.AllocateChannel(i, frames);
    } catch (...) {
      NException::Raise("Out of memory.");
    }
  }
  AdoptBlocks(fresh);
}

void NAudioSamples::AllocateChannel(int32_t index, int32_t frames) {
  // 100 frames take 1 + 100 + 3 = 104 floats, or 416 bytes.
  const size_t count = static_cast<size_t>(frames) + kGuardsBefore + kGuardsAfter;
  float* block = nullptr;
  try {
    block = static_cast<float*>(NAlignedHeap::Allocate(count * sizeof(float)));
  } catch (const std::bad_alloc&) {
    NException::Raise("Out of memory.");
  }
  float* samples = block + kGuardsBefore;
  // Only the guards are zeroed; the frames between them hold no defined values until the caller
  // writes them.
  block[0] = 0.0f;
  std::fill(samples + frames, samples + frames + kGuardsAfter, 0.0f);
  mBlocks[index] = block;
  mChannels[index] = samples;
}

void NAudioSamples::Setup(int32_t channels, double sampleRate, int32_t frames, bool clear) {
  // A new rate alone also takes new blocks, so without clear the samples are undefined after any
  // such difference. The chunk list goes with the old blocks, because AdoptBlocks calls Free.
  if (channels != mChannelCount || frames != mFrameCount || mIsBorrowed ||
      std::abs(sampleRate - SampleRate) >= kRateTolerance) {
    TakeNewBlocks(channels, frames);
    SampleRate = sampleRate;
  }
  if (!clear) return;
  for (int32_t c = 0; c < mChannels.Count(); ++c)
    ippsZero_32f(mChannels[c], mFrameCount);
}

void NAudioSamples::CopyFrom(const NAudioSamples& other) {
  if (&other == this) return;
  Free();
  SampleRate = other.SampleRate;
  SourceBitDepth = other.SourceBitDepth;
  SetSize(other.mChannelCount, other.mFrameCount);
  for (int32_t c = 0; c < mChannels.Count(); ++c)
    ippsCopy_32f(other.mChannels[c], mChannels[c], mFrameCount);
}

void NAudioSamples::AttachExternal(float* const* arrays, int32_t channels, int32_t frames,
                                   int32_t offset) {
  CheckShape(channels, frames);
  Free();
  mFrameCount = frames;
  mIsBorrowed = true;
  mChannels.SetCount(channels);
  mBlocks.SetCount(channels);
  for (int32_t i = 0; i < channels; ++i) {
    // mBlocks keeps the start of the lender's array and mChannels the first sample after offset;
    // Free releases neither while mIsBorrowed is set.
    mBlocks[i] = arrays[i];
    mChannels[i] = arrays[i] + offset;
  }
  mChannelCount = channels;
}

void NAudioSamples::DetachExternal() {
  mChannels.Free();
  mBlocks.Free();
  mFrameCount = 0;
  mChannelCount = 0;
  mIsBorrowed = false;
}

void NAudioSamples::AttachView(const NAudioSamples& other, int32_t maxFrames, int32_t offset) {
  if (&other == this) return;
  Free();
  // With 100 frames in other, offset 90 and maxFrames 50 give start 90 and 10 frames; offset 120
  // gives start 100 and an empty view.
  const int32_t start = std::clamp(offset, 0, other.mFrameCount);
  mChannelCount = other.mChannelCount;
  SampleRate = other.SampleRate;
  SourcePath = other.SourcePath;
  mFrameCount = std::clamp(maxFrames, 0, other.mFrameCount - start);
  mIsBorrowed = true;
  if (mFrameCount == 0) return;
  mChannels.SetCount(mChannelCount);
  mBlocks.SetCount(mChannelCount);
  for (int32_t i = 0; i < mChannelCount; ++i) {
    mChannels[i] = other.mChannels[i] + start;
    mBlocks[i] = other.mBlocks[i] + start;
  }
}

// Hands over storage and shape only; rate, bit depth and chunks are left to the caller. A borrowed
// buffer stays borrowed after the move.
void NAudioSamples::AdoptBlocks(NAudioSamples& other) {
  Free();
  mChannels = static_cast<NAlignedArray<float*, 2>&&>(other.mChannels);
  mBlocks = static_cast<NAlignedArray<float*, 2>&&>(other.mBlocks);
  mFrameCount = other.mFrameCount;
  mChannelCount = other.mChannelCount;
  mIsBorrowed = other.mIsBorrowed;
  other.mFrameCount = 0;
  other.mChannelCount = 0;
  other.mIsBorrowed = false;
}

void NAudioSamples::TakeFrom(NAudioSamples& loaded) {
  if (&loaded == this) return;
  AdoptBlocks(loaded);
  SampleRate = loaded.SampleRate;
  SourceBitDepth = loaded.SourceBitDepth;
  // Must follow AdoptBlocks, whose Free would drop a chunk list moved in earlier.
  mCustomChunks = std::move(loaded.mCustomChunks);
}

void NAudioSamples::SetCustomChunks(std::unique_ptr<NWavChunkList> chunks) {
  mCustomChunks = std::move(chunks);
}

const NString& DefaultSampleFolder() {
  static const NString folder = NFile::CombinePath(
      NFile::GetDirectory(GetSpecialFolder(kSpecialFolderProgramFiles)), "Samples");
  return folder;
}
