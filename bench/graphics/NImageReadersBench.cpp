// The image readers beside the libraries' own plain use on the same bytes:
// an NIMG true-colour picture beside inflating its payload with zlib, and
// ReadPNG beside libpng's simplified reader into blue, green, red, alpha.
// Each side makes its picture's memory in every iteration, as a decoder must.

#include <benchmark/benchmark.h>
#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/BenchRatioReporter.h"
#include "graphics/bitmap/NBitmap.h"
#include "graphics/images/NNimgReader.h"
#include "graphics/images/NPngCodec.h"
#include "io/streams/NMemoryStream.h"
#include "io/streams/NZlibStream.h"

namespace {

// Times two decoders against two library calls on one generated picture and prints each pair's
// time ratio. The picture is built once, then packed into an NIMG block or a PNG file before the
// timed loops start, so encoding is never measured. Both sides of a pair decode bytes from the
// same builder, and the picture also serves as the expected result for the PNG check. The main
// function looks the times up by benchmark name after the run.
constexpr int32_t kSide = 512;
constexpr double kGoal = 1.1;

using Bytes = std::vector<uint8_t>;

// A skin-like picture: smooth gradients, an edge, a little noise.
NBitmap& Picture() {
  // Built on the first call and shared from then on; BM_ReadPNG compares against it, so callers
  // must leave the pixels unchanged.
  static NBitmap picture(kSide, kSide);
  uint32_t noise = 1;
  for (int32_t y = 0; y < kSide; ++y)
    for (int32_t x = 0; x < kSide; ++x) {
      noise = noise * 1664525u + 1013904223u;
      // A disc of radius 200 is opaque and the rest has alpha 0: (256, 57) gives 199 * 199,
      // inside, while (256, 56) gives exactly 200 * 200, outside. Pixels outside keep their
      // colours, so the check in BM_ReadPNG also covers colour under zero alpha. The modulo below
      // keeps blue in its byte: 1022 / 4 + 3 is 258 and becomes 2 instead of carrying into green.
      const uint32_t alpha = (x - 256) * (x - 256) + (y - 256) * (y - 256) < 200 * 200 ? 255 : 0;
      *picture.Pixel(x, y) = alpha << 24 | uint32_t(y / 2) << 16 | uint32_t(x / 2) << 8 |
                             ((x + y) / 4 + (noise >> 30)) % 256;
    }
  return picture;
}

Bytes Compressed(const void* data, int64_t count) {
  NMemoryStream target;
  NZlibStream zlib;
  zlib.Attach(&target, true, NCompressingStream::kBestQuality);
  zlib.Write(data, count);
  // Must come before the bytes are copied out, as a deflate stream is complete only once finished.
  zlib.Finish();
  return Bytes(target.GetData(), target.GetData() + target.GetSize());
}

Bytes NimgBlock() {
  const Bytes payload = Compressed(Picture().Pixels.Items(), int64_t{kSide} * kSide * 4);
  Bytes block = {'N', 'I', 'M', 'G'};
  // Eight little-endian 32-bit fields follow the four letters, so the payload starts at 4 + 8 * 4
  // = 36. A side of 512 is stored as 00 02 00 00, and -1 as four FF bytes.
  for (int32_t field : {kSide, kSide, 0, 0, int32_t(payload.size()), 0, -1, -1})
    for (int32_t b = 0; b < 4; ++b)
      block.push_back(uint8_t(uint32_t(field) >> (8 * b)));
  block.insert(block.end(), payload.begin(), payload.end());
  return block;
}

Bytes PngFile() {
  NMemoryStream target;
  WritePNG(Picture(), target);
  return Bytes(target.GetData(), target.GetData() + target.GetSize());
}

void BM_ReadNIMG(benchmark::State& state) {
  const Bytes block = NimgBlock();
  for (auto _ : state) {
    NBitmap bitmap;
    NMemoryStream stream;
    stream.Attach(const_cast<uint8_t*>(block.data()), int64_t(block.size()));
    ReadNIMG(bitmap, stream);
    benchmark::DoNotOptimize(bitmap.Pixels.Items());
  }
  state.SetBytesProcessed(state.iterations() * kSide * kSide * 4);
}

void BM_RawInflate(benchmark::State& state) {
  const Bytes block = NimgBlock();
  for (auto _ : state) {
    Bytes pixels(size_t(kSide) * kSide * 4);
    uLongf size = uLongf(pixels.size());
    // Skips the 36 header bytes that NimgBlock writes; size goes in as the buffer's capacity and
    // comes back as the inflated length.
    uncompress(pixels.data(), &size, block.data() + 36, uLong(block.size() - 36));
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetBytesProcessed(state.iterations() * kSide * kSide * 4);
}

void BM_ReadPNG(benchmark::State& state) {
  const Bytes file = PngFile();
  for (auto _ : state) {
    NBitmap bitmap;
    NMemoryStream stream;
    stream.Attach(const_cast<uint8_t*>(file.data()), int64_t(file.size()));
    ReadPNG(bitmap, stream);
    benchmark::DoNotOptimize(bitmap.Pixels.Items());
  }
  // One more read outside the timed loop, so the comparison costs the measurement nothing.
  NBitmap check;
  NMemoryStream stream;
  stream.Attach(const_cast<uint8_t*>(file.data()), int64_t(file.size()));
  ReadPNG(check, stream);
  if (std::memcmp(check.Pixels.Items(), Picture().Pixels.Items(), size_t(kSide) * kSide * 4) != 0)
    state.SkipWithError("the picture did not read back");
  state.SetBytesProcessed(state.iterations() * kSide * kSide * 4);
}

void BM_LibpngSimplified(benchmark::State& state) {
  const Bytes file = PngFile();
  for (auto _ : state) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_memory(&image, file.data(), file.size());
    // Set after the header is read, which fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which depends on it: four bytes a pixel here, 1,048,576 in all.
    image.format = PNG_FORMAT_BGRA;
    Bytes pixels(PNG_IMAGE_SIZE(image));
    png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetBytesProcessed(state.iterations() * kSide * kSide * 4);
}

BENCHMARK(BM_ReadNIMG)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawInflate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadPNG)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LibpngSimplified)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
  BenchRatioReporter reporter;
  RunBenchmarks(argc, argv, reporter);
  // These strings must match the registered function names.
  const double nimg = reporter.Ratio("BM_ReadNIMG", "BM_RawInflate");
  const double png = reporter.Ratio("BM_ReadPNG", "BM_LibpngSimplified");
  if (nimg > 0)
    std::printf("ReadNIMG / raw inflate: %.2fx (goal: within %.1fx) %s\n", nimg, kGoal,
                GoalVerdict(nimg, kGoal));
  if (png > 0)
    std::printf("ReadPNG / libpng simplified: %.2fx (goal: within %.1fx) %s\n", png, kGoal,
                GoalVerdict(png, kGoal));
  return 0;
}
