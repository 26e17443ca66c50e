#pragma once
// Frequency-domain processing with resynthesis: blocks of any length are
// buffered into frames of N samples overlapping by d = trunc(o N); every
// frame of every input and channel is windowed (complementary Hann) and
// transformed, ProcessFrame turns the input spectra into one spectrum per
// output and channel, and the inverse transforms are overlap-added into the
// outputs. Every output sample leaves exactly N samples after its input.
//
// The owner sets the public configuration and calls Setup (set-up time, under
// its processing lock: everything is allocated there). Setup builds the new
// transform, window and buffers beside the ones in use and takes them only
// when all exist, so one that raises leaves the last set-up whole. Process
// runs on the audio thread on the configuration of the last Setup; it
// allocates, locks and throws nothing.

#include <cstdint>

#include "core/containers/NArray.h"
#include "dsp/spectral/NFFT.h"
#include "dsp/spectral/NSignalWindow.h"

class NOverlapProcessor {
public:
  NOverlapProcessor();
  virtual ~NOverlapProcessor();

  virtual void Setup();
  // Clears the stream: frames and accumulators to zero (no set-up N: nothing).
  virtual void Reset();
  // Spectra tables are indexed group * stride + channel, packed layout.
  virtual void ProcessFrame(float* const* inputSpectra, float* const* outputSpectra, int32_t n);

  // in: inputs * stride block pointers; out: outputs * stride or null (then
  // frames are still analysed). Each output block receives count samples;
  // without a set-up N they are silence.
  void Process(const float* const* in, float* const* out, int32_t count);

  int32_t frameLength = 0;    // N
  double overlap = 0.875;     // o
  double overlapFraction = 0; // d / N
  double hopFraction = 0;     // 1 - o
  int32_t overlapLength = 0;  // d; the hop is N - d
  int32_t readPosition = 0;   // next output sample in the accumulators
  int32_t fillPosition = 0;   // samples in the current input frames
  NFFT transform;
  NSignalWindow window;
  bool windowOutput = false; // window the inverse transforms again
  int32_t channels = 1;
  int32_t stride = 1; // at least channels
  int32_t inputs = 1;
  int32_t outputs = 1;

private:
  struct Layout {
    int32_t n = 0;
    int32_t overlapLength = 0;
    int32_t channels = 1;
    int32_t stride = 1;
    int32_t inputs = 1;
    int32_t outputs = 1;
    int32_t Hop() const { return n - overlapLength; }
  };

  // The frames, accumulators and spectra of every input or output and
  // channel, and the tables of pointers into them.
  struct Storage {
    NArray<float, 0, NAlignedHeap> frames;
    NArray<float, 0, NAlignedHeap> accumulators;
    NArray<float, 0, NAlignedHeap> inputSpectra;
    NArray<float, 0, NAlignedHeap> outputSpectra;
    NArray<float*> frameTable;
    NArray<float*> accumulatorTable;
    NArray<float*> inputSpectrumTable;
    NArray<float*> outputSpectrumTable;
  };

  Layout NextLayout() const;
  static Storage BuildStorage(const Layout& l, const Storage& old);
  void ReadInputs(const float* const* in, int32_t offset, int32_t m);
  void AnalyseFrame();
  void SynthesiseFrame(float* const* out, int32_t offset, int32_t k);
  void ShiftFrames();
  void CopyOwed(float* const* out, int32_t offset, int32_t owed);
  void WriteSilence(float* const* out, int32_t count);

  Storage mStorage;
  Layout mLayout; // as of the last Setup
};
