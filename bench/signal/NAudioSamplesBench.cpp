// The audio sample buffer's heavy paths beside plain references: sample
// conversion beside memcpy of its output, FLAC decoding beside a bare libFLAC
// loop, high-quality resampling beside a plain 37-tap FIR with the same taps,
// and the spectrogram with all workers beside one.

#include <FLAC/stream_decoder.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "bench/BenchPair.h"
#include "graphics/bitmap/NBitmap.h"
#include "io/streams/NMemoryStream.h"
#include "signal/samples/NAudioSamples.h"
#include "signal/samples/NSincInterpolationTable.h"
#include "signal/samples/NWaveformRenderer.h"

namespace {

constexpr int32_t kFrames = 1 << 16;

void FillSine(NAudioSamples& samples, double cycles) {
  for (int32_t c = 0; c < samples.GetChannelCount(); ++c)
    for (int32_t i = 0; i < samples.GetFrameCount(); ++i)
      samples.GetChannel(c)[i] = static_cast<float>(
          0.8 * std::sin(2 * std::numbers::pi * cycles * i / samples.GetFrameCount()));
}

// Stereo interleaved integer data into the buffer, beside memcpy of the floats.
void BM_ConvertInterleaved(benchmark::State& state) {
  const int32_t bits = static_cast<int32_t>(state.range(0));
  std::vector<uint8_t> data(static_cast<size_t>(kFrames) * 2 * bits / 8);
  for (size_t i = 0; i < data.size(); ++i)
    data[i] = static_cast<uint8_t>(i * 37);
  NAudioSamples samples;
  std::vector<float> copy(kFrames * 2), target(kFrames * 2);
  samples.ConvertInterleaved(data.data(), static_cast<int32_t>(data.size()), bits, 2, false, 0, 0);
  BenchPair pair;
  for (auto _ : state) {
    pair.Run(
        [&] {
          samples.ConvertInterleaved(data.data(), static_cast<int32_t>(data.size()), bits, 2, false,
                                     0, 0);
          benchmark::DoNotOptimize(samples.GetChannel(1)[7]);
        },
        [&] {
          std::memcpy(target.data(), copy.data(), copy.size() * sizeof(float));
          benchmark::DoNotOptimize(target[7]);
        });
  }
  // At least half of memcpy's bandwidth over the output.
  pair.Report(state, kFrames * 2, 2.0);
}
BENCHMARK(BM_ConvertInterleaved)->Arg(16)->Arg(24);

FLAC__StreamDecoderReadStatus BareRead(const FLAC__StreamDecoder*, FLAC__byte buffer[],
                                       size_t* bytes, void* client) {
  auto& stream = *static_cast<NMemoryStream*>(client);
  *bytes = static_cast<size_t>(stream.Read(buffer, static_cast<int64_t>(*bytes)));
  return *bytes == 0 ? FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM
                     : FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
}

FLAC__StreamDecoderWriteStatus BareWrite(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                         const FLAC__int32* const buffer[], void*) {
  benchmark::DoNotOptimize(buffer[0][frame->header.blocksize - 1]);
  return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void BareError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}

// ReadFlac beside a decode loop that only hands libFLAC the bytes (goal 1.3).
void BM_ReadFlac(benchmark::State& state) {
  NAudioSamples source;
  source.SampleRate = 44100.0;
  source.SourceBitDepth = 16;
  source.SetSize(2, kFrames);
  FillSine(source, 440);
  NMemoryStream encoded;
  source.WriteFlac(encoded);
  NAudioSamples decoded;
  BenchPair pair;
  for (auto _ : state) {
    pair.Run(
        [&] {
          encoded.Seek(0, NStream::kFromStart);
          decoded.ReadFlac(encoded, NAudioSamples::kNoFrameLimit);
        },
        [&] {
          encoded.Seek(0, NStream::kFromStart);
          FLAC__StreamDecoder* decoder = FLAC__stream_decoder_new();
          FLAC__stream_decoder_set_md5_checking(decoder, true);
          FLAC__stream_decoder_init_stream(decoder, BareRead, nullptr, nullptr, nullptr, nullptr,
                                           BareWrite, nullptr, BareError, &encoded);
          FLAC__stream_decoder_process_until_end_of_stream(decoder);
          FLAC__stream_decoder_delete(decoder);
        });
  }
  pair.Report(state, kFrames, 1.3);
}
BENCHMARK(BM_ReadFlac);

// A plain 37-tap FIR over the sinc table's taps at fraction 0, per output frame.
void PlainFir(const float* x, int32_t frames, float* out, int32_t outFrames) {
  const double* h = SincInterpolationTable();
  double taps[37];
  for (int32_t k = 0; k < 37; ++k)
    taps[k] = h[std::abs(k - 18) * kSincStepsPerSample];
  const double ratio = static_cast<double>(frames) / outFrames;
  for (int32_t i = 0; i < outFrames; ++i) {
    const int32_t n = static_cast<int32_t>(i * ratio);
    double y = 0.0;
    for (int32_t k = 0; k < 37; ++k) {
      const int32_t j = n + k - 18;
      if (j >= 0 && j < frames) y += taps[k] * x[j];
    }
    out[i] = static_cast<float>(y);
  }
}

// High-quality Resample beside the plain FIR (goal 1.5).
void BM_ResampleHighQuality(benchmark::State& state) {
  NAudioSamples source;
  source.SetSize(1, 10000);
  FillSine(source, 17);
  std::vector<float> out(8192);
  NAudioSamples work;
  BenchPair pair;
  for (auto _ : state) {
    pair.Run(
        [&] {
          work.CopyFrom(source);
          work.Resample(8192, true, false);
          benchmark::DoNotOptimize(work.GetChannel(0)[100]);
        },
        [&] {
          PlainFir(source.GetChannel(0), 10000, out.data(), 8192);
          benchmark::DoNotOptimize(out[100]);
        });
  }
  pair.Report(state, 8192, 1.5);
}
BENCHMARK(BM_ResampleHighQuality);

// A 10 s 48 kHz spectrogram into 1000 x 512, all workers beside one. The
// ratio is one over the speed-up: 0.2 or less is a speed-up of 5.
void BM_SpectrogramWorkers(benchmark::State& state) {
  NAudioSamples samples;
  samples.SetSize(1, 480000);
  FillSine(samples, 10000);
  NBitmap many, one;
  many.Create(1000, 512);
  one.Create(1000, 512);
  NWaveformRenderer all, single;
  single.WorkerLimit = 1;
  BenchPair pair;
  for (auto _ : state)
    pair.Run([&] { all.RenderSpectrogram(samples, many); },
             [&] { single.RenderSpectrogram(samples, one); });
  pair.Report(state, 1000, 0.2);
}
BENCHMARK(BM_SpectrogramWorkers)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
