/*
 * Loads AIFF, AIFC and NAF streams into NAudioSamples. The AIFF reader walks the chunks, keeps the
 * format from "COMM" and stops at "SSND", whose bytes are put into little-endian order and
 * converted. The NAF reader takes a fixed header followed by one block of 32-bit integers per
 * channel. Both fill a local object and hand it over with TakeFrom at the end, so a failed load
 * leaves the caller's samples unchanged.
 */
#include "signal/samples/NAiffCodec.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "core/containers/NBuffer.h"
#include "io/streams/NStream.h"
#include "signal/samples/NAudioSamples.h"
#include "signal/samples/NSampleBytes.h"

using namespace NSampleBytes;

namespace {

enum class AiffEncoding { kBigEndian, kLittleEndian, kFloat };

struct AiffFormat {
  int32_t Channels = 0;
  int32_t Bits = 0;
  double Rate = 0.0;
  AiffEncoding Encoding = AiffEncoding::kBigEndian;
};

void ReadFully(NStream& stream, void* target, int64_t count) {
  if (stream.Read(target, count) != count) NStream::ThrowReadError();
}

[[noreturn]] void RaiseNotAiff() {
  RaiseInvalid("The stream is not an AIFF standard file.");
}

void ReadCommon(NStream& stream, int32_t length, bool isAifc, AiffFormat& format) {
  uint8_t common[22];
  ReadFully(stream, common, 22);
  // The fields are channels at 0, frame count at 2 (not used), bits at 6 and the 80-bit rate at 8.
  // The cast to int16 turns 0xFFFF into -1, which ReadSoundData refuses.
  format.Channels = static_cast<int16_t>(Big16(common));
  format.Bits = static_cast<int16_t>(Big16(common + 6));
  format.Rate = std::round(NAiffCodec::ExtendedToDouble(common + 8));
  if (isAifc) {
    const uint8_t* type = common + 18;
    if (IsTag(type, "sowt")) format.Encoding = AiffEncoding::kLittleEndian;
    if (IsTag(type, "fl32") || IsTag(type, "FL32") || IsTag(type, "fl64") || IsTag(type, "FL64"))
      format.Encoding = AiffEncoding::kFloat;
  }
  // A plain AIFF "COMM" of 18 bytes moves back over the 4 bytes read past it.
  stream.Seek(int64_t{length} - 22, NStream::kFromCurrent);
}

// Reverses every sample of width bytes into little-endian order.
void SwapSamples(uint8_t* data, int64_t bytes, int32_t width) {
  if (width < 2) return;
  // With width 3 the bytes 01 02 03 become 03 02 01. An incomplete sample at the end stays as it
  // is.
  for (int64_t i = 0; i + width <= bytes; i += width)
    for (int32_t a = 0, b = width - 1; a < b; ++a, --b)
      std::swap(data[i + a], data[i + b]);
}

// Signed 8-bit samples become the high bytes of 16-bit ones.
NBuffer WidenSigned8(const uint8_t* data, int64_t bytes) {
  NBuffer wide;
  wide.Resize(bytes * 2);
  // The sample moves to the high byte and keeps its sign and its share of full scale: 0x40 becomes
  // 0x4000.
  for (int64_t i = 0; i < bytes; ++i) {
    wide.GetData()[2 * i] = 0;
    wide.GetData()[2 * i + 1] = data[i];
  }
  return wide;
}

void ReadSoundData(NAudioSamples& samples, NStream& stream, int32_t length,
                   const AiffFormat& format) {
  // Also catches an "SSND" that comes before any "COMM", since the format then still has 0
  // channels.
  if (format.Channels <= 0 || format.Bits <= 0 || !IsUsableRate(format.Rate))
    RaiseInvalid("Could not load AIFF samples.");
  uint8_t header[8];
  ReadFully(stream, header, 8);
  const uint32_t offset = Big32(header);
  // The chunk length includes the 8 header bytes just read: length 1008 with offset 0 leaves 1000.
  // The 64-bit sum lets a too large offset go negative and be refused instead of wrapping.
  const int64_t bytes = int64_t{length} - offset - 8;
  if (bytes < 0 || bytes > INT32_MAX) RaiseInvalid("Could not load AIFF samples.");
  stream.Seek(offset, NStream::kFromCurrent);
  // Checked before the buffer is sized, so a false length cannot request more memory than the
  // stream has data for.
  if (bytes > BytesLeft(stream)) RaiseInvalid("Could not load AIFF samples.");
  NBuffer data;
  data.Resize(bytes);
  if (stream.Read(data.GetData(), bytes) != bytes) RaiseInvalid("Could not load AIFF samples.");
  // Float data is big-endian as well, so only "sowt" skips the swap.
  if (format.Encoding != AiffEncoding::kLittleEndian)
    SwapSamples(data.GetData(), bytes, format.Bits / 8);
  const bool isFloat = format.Encoding == AiffEncoding::kFloat;
  if (format.Bits == 8 && !isFloat) {
    const NBuffer wide = WidenSigned8(data.GetData(), bytes);
    samples.ConvertInterleaved(wide.GetData(), static_cast<int32_t>(wide.GetSize()), 16,
                               format.Channels, false, 0, 0);
  } else {
    samples.ConvertInterleaved(data.GetData(), static_cast<int32_t>(bytes), format.Bits,
                               format.Channels, isFloat, 0, 0);
  }
}

} // namespace

// The exponent is biased by 16383 and the 64-bit mantissa has an explicit integer bit, so hi is
// scaled by exponent - 16383 - 31 and lo by exponent - 16383 - 63. For 44100 the exponent is 16398
// and hi is 44100 * 65536; scaling by 2^-16 gives 44100.
double NAiffCodec::ExtendedToDouble(const uint8_t* b) {
  const int32_t exponent = ((b[0] << 8) & 0x7FFF) | b[1];
  const uint32_t hi = Big32(b + 2);
  const uint32_t lo = Big32(b + 6);
  if (exponent == 0 && hi == 0 && lo == 0) return 0.0;
  double value = std::numeric_limits<double>::infinity();
  if (exponent != 0x7FFF)
    value = std::ldexp(static_cast<double>(hi), exponent - 16414) +
            std::ldexp(static_cast<double>(lo), exponent - 16446);
  return (b[0] & 0x80) != 0 ? -value : value;
}

void NAiffCodec::Read(NAudioSamples& samples, NStream& stream) {
  uint8_t form[12];
  if (stream.Read(form, 4) != 4 || !IsTag(form, "FORM")) RaiseNotAiff();
  ReadFully(stream, form + 4, 8);
  const bool isAifc = IsTag(form + 8, "AIFC");
  if (!isAifc && !IsTag(form + 8, "AIFF")) RaiseNotAiff();
  AiffFormat format;
  for (;;) {
    uint8_t chunk[8];
    // A stream that ends without "SSND" leaves the loop here through the read error.
    ReadFully(stream, chunk, 8);
    const int32_t length = static_cast<int32_t>(Big32(chunk + 4));
    // A negative length would move back and read the same chunks forever.
    if (length < 0) RaiseNotAiff();
    if (IsTag(chunk, "SSND")) {
      NAudioSamples loaded;
      loaded.SourceBitDepth = format.Bits;
      ReadSoundData(loaded, stream, length, format);
      loaded.SampleRate = format.Rate;
      samples.TakeFrom(loaded);
      return;
    }
    if (IsTag(chunk, "COMM"))
      ReadCommon(stream, length, isAifc, format);
    else
      stream.Seek(length, NStream::kFromCurrent);
  }
}

void NNafCodec::Read(NAudioSamples& samples, NStream& stream) {
  uint8_t header[60];
  if (stream.Read(header, 60) != 60) RaiseInvalid("No NAF header found.");
  const int32_t rate = static_cast<int32_t>(Little32(header + 36));
  const int32_t channels = static_cast<int32_t>(Little32(header + 40));
  const int32_t frames = static_cast<int32_t>(Little32(header + 44));
  const uint32_t scaleBits = Little32(header + 48);
  float scale;
  static_assert(sizeof scale == sizeof scaleBits);
  std::memcpy(&scale, &scaleBits, sizeof scale);
  if (!IsTag(header, "NAF1") || channels <= 0 || frames <= 0 || !IsUsableRate(rate))
    RaiseInvalid("Invalid NAF header.");
  const int64_t frameBytes = int64_t{frames} * 4;
  // Dividing the remaining bytes avoids a product of channels and frameBytes that could overflow
  // 64 bits. Two channels of 1000 frames pass when at least 8000 bytes are left.
  if (frameBytes > BytesLeft(stream) / channels) RaiseInvalid("Could not load samples.");
  // Decoded into a buffer of its own, so that a refused file leaves samples as they were.
  NAudioSamples loaded;
  loaded.SampleRate = rate;
  loaded.SourceBitDepth = 32;
  loaded.SetSize(channels, frames);
  // Maps the largest int32 to scale: with scale 2, the value 1073741824 becomes about 1.0.
  const double factor = scale * (1.0 / 2147483647.0);
  for (int32_t c = 0; c < channels; ++c) {
    float* out = loaded.GetChannel(c);
    // The int32 values are read into the channel and converted in place.
    if (stream.Read(out, frameBytes) != frameBytes) RaiseInvalid("Could not load samples.");
    for (int32_t i = 0; i < frames; ++i) {
      // Reads the four bytes of this slot before the float overwrites them, so no second buffer is
      // needed.
      const int32_t v = static_cast<int32_t>(Little32(reinterpret_cast<const uint8_t*>(out + i)));
      out[i] = static_cast<float>(v * factor);
    }
  }
  samples.TakeFrom(loaded);
}
