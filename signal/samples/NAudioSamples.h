#pragma once
// Multichannel audio in memory: one 32-byte aligned float block per channel,
// with one guard sample before the first frame and three after the last, so
// interpolating readers need no bounds test. The buffer owns its blocks or
// borrows channel arrays that belong to someone else. No lock: one thread
// changes a buffer at a time.

#include <cstdint>
#include <memory>

#include "core/containers/NArray.h"
#include "text/strings/NString.h"

class NEnvelopeCurve;
class NStream;
class NWavChunkList;

class NAudioSamples {
public:
  // Guards around the samples of an owned block, in floats.
  static constexpr int32_t kGuardsBefore = 1;
  static constexpr int32_t kGuardsAfter = 3;
  // No frame limit for ReadFlac and ReadMp3 (their bound of 2^31 bytes of
  // samples stays).
  static constexpr int32_t kNoFrameLimit = 2147483647;

  NAudioSamples();
  NAudioSamples(const NAudioSamples&) = delete;
  NAudioSamples& operator=(const NAudioSamples&) = delete;
  ~NAudioSamples();

  int32_t GetChannelCount() const { return mChannelCount; }
  int32_t GetFrameCount() const { return mFrameCount; }
  bool IsBorrowed() const { return mIsBorrowed; }
  // The samples of channel index; only while the buffer holds frames.
  float* GetChannel(int32_t index) const { return mChannels[index]; }
  NWavChunkList* GetCustomChunks() const { return mCustomChunks.get(); }

  // Releases owned blocks (borrowed ones stay with their owner), the pointer
  // lists and the chunk list. Rate, SourceBitDepth and SourcePath stay.
  void Free();
  // Reshapes without clearing; the same shape keeps the samples. Raises
  // "Out of memory." with the buffer left as it was when a block is refused
  // (the new blocks are taken before the old ones are given back).
  void SetSize(int32_t channels, int32_t frames);
  // Reshapes when the shape or the rate (1e-10) differs; clear zeroes the
  // frames either way.
  void Setup(int32_t channels, double sampleRate, int32_t frames, bool clear);
  void AllocateChannel(int32_t index, int32_t frames);
  // An owned deep copy of other's samples, rate and bit depth (no path, no
  // chunks).
  void CopyFrom(const NAudioSamples& other);
  // Borrows arrays without guards; they must outlive the attachment.
  void AttachExternal(float* const* arrays, int32_t channels, int32_t frames, int32_t offset);
  // Ends a borrow without touching the arrays.
  void DetachExternal();
  // Borrows other's samples from offset on, at most maxFrames of them. The
  // offset is clamped into other and the count to what lies after it.
  void AttachView(const NAudioSamples& other, int32_t maxFrames, int32_t offset);

  // Changes the frame count by resampling every channel; the rate stays.
  // High quality runs the windowed-sinc filter, else the cubic renderer.
  void Resample(int32_t frames, bool highQuality, bool scaleByRatio);
  // Renders count frames of source read at start + i step into destination
  // from destStart on, times gain (and the gain curve over the same
  // positions, when given); returns the position after the last rendered
  // frame. Only the identity stereo matrix (p = 0, q = 1) is supported.
  static double RenderResampled(NAudioSamples& destination, int32_t destStart, int32_t count,
                                const NAudioSamples& source, double start, double step, float gain,
                                float p, float q, NEnvelopeCurve* gainCurve, bool add);

  // Loading (signal/samples/NAudioFileLoader.cpp): by extension, then by
  // content. A file no reader takes, or that holds no samples, raises the
  // refusal of the reader its extension chose and leaves the buffer as it was.
  void Load(const NString& path);
  void LoadWav(const NString& path);
  void LoadAiffFile(const NString& path);
  void LoadNafFile(const NString& path);
  void LoadFlacFile(const NString& path, int32_t frameLimit);
  void LoadMp3File(const NString& path, int32_t frameLimit);
  void ReadWav(NStream& stream);
  // Interleaved integer or float data into the channels (signal/samples/NSampleConversion.cpp).
  void ConvertInterleaved(const uint8_t* data, int32_t bytes, int32_t bits, int32_t channels,
                          bool isFloat, int32_t skipped, int32_t startFrame);

  // FLAC and MPEG audio (signal/samples/NFlacCodec.cpp, NMp3Codec.cpp).
  // Both refuse a stream whose declared (FLAC) or decoded length passes
  // frameLimit frames or 2^31 bytes of samples, before they take them; a
  // refused stream, or one without MPEG frames, leaves the buffer as it was.
  void ReadFlac(NStream& stream, int32_t frameLimit);
  void WriteFlac(NStream& stream) const;
  void ReadMp3(NStream& stream, int32_t frameLimit);

  // Takes loaded's blocks, rate, bit depth and chunks whole and leaves it
  // empty; SourcePath stays. Readers decode into a buffer of their own and
  // hand it over so that a refused file leaves the loaded sample as it was.
  void TakeFrom(NAudioSamples& loaded);

  // Replaces the chunk list (null drops it).
  void SetCustomChunks(std::unique_ptr<NWavChunkList> chunks);

  double SampleRate = 48000.0;
  // Bits per sample of the source last loaded; the FLAC writer picks its
  // sample width from it.
  int32_t SourceBitDepth = 32;
  // Set by whoever loaded the file, not by the loaders.
  NString SourcePath;

private:
  // Owned blocks of the new shape in place of the present ones, which stay
  // when a block is refused.
  void TakeNewBlocks(int32_t channels, int32_t frames);
  void AdoptBlocks(NAudioSamples& other);
  void ResampleHighQuality(NAudioSamples& target) const;

  NAlignedArray<float*, 2> mChannels;
  NAlignedArray<float*, 2> mBlocks;
  int32_t mFrameCount = 0;
  int32_t mChannelCount = 0;
  std::unique_ptr<NWavChunkList> mCustomChunks;
  bool mIsBorrowed = false;
};

// "Samples" beside the system's program-files folder, built once.
const NString& DefaultSampleFolder();
