#include "graphics/bitmap/NAlphaMask.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/NException.h"
#include "io/NMemoryStream.h"
#include "io/NStream.h"
#include "io/NZlibStream.h"

namespace {

int32_t ReadInt32(NStream& stream) {
  return static_cast<int32_t>(NStream::ReadLittleEndian(stream, 4));
}

int64_t CheckedMaskArea(int32_t width, int32_t height) {
  if (width < 0 || height < 0) throw std::bad_alloc();
  return CheckedPixelCount(width, height);
}

// Reads count bytes into a block that grows with what arrives, so that a
// header naming a huge size takes no more memory than the stream holds.
// Raises the stream's read error when it ends early.
void ReadGrowing(NStream& stream, int64_t count, NPixelBlock<uint8_t>& out) {
  constexpr int64_t kFirstPiece = 65536;
  NPixelBlock<uint8_t> block;
  block.Allocate(std::min(count, kFirstPiece));
  int64_t filled = 0;
  while (filled < count) {
    if (filled == block.Count()) {
      NPixelBlock<uint8_t> larger;
      larger.Allocate(std::min(count, 2 * block.Count()));
      std::memcpy(larger.Items(), block.Items(), filled);
      block.TakeFrom(larger);
    }
    const int64_t read = stream.Read(block.Items() + filled, block.Count() - filled);
    if (read <= 0) NStream::ThrowReadError();
    filled += read;
  }
  out.TakeFrom(block);
}

} // namespace

void NAlphaMask::Create(int32_t width, int32_t height) {
  Free();
  Coverage.Allocate(CheckedMaskArea(width, height));
  Width = width;
  Height = height;
  ClipToWhole();
}

void NAlphaMask::Fill(uint8_t value) {
  if (HasCoverage()) std::memset(Coverage.Items(), value, Area());
  mColoredBitmap.reset();
}

void NAlphaMask::Free() {
  Coverage.Free();
  mColoredBitmap.reset();
  Texture.reset();
  MakeEmpty();
}

NBitmap* NAlphaMask::GetColoredBitmap(uint32_t colour) {
  if (mColoredBitmap && mColoredBitmapColor == colour) return mColoredBitmap.get();
  auto bitmap = std::make_unique<NBitmap>();
  if (HasCoverage()) {
    bitmap->SetSize(Width, Height);
    const uint32_t rgb = colour & 0x00FFFFFFu;
    const uint32_t alpha = (colour >> 24) + 1;
    for (int64_t i = 0; i < Area(); ++i)
      bitmap->Pixels[i] = rgb | (alpha * Coverage[i]) >> 8 << 24;
  }
  mColoredBitmap = std::move(bitmap);
  mColoredBitmapColor = colour;
  return mColoredBitmap.get();
}

void NAlphaMask::Read(NStream& stream) {
  char magic[4];
  if (stream.Read(magic, 4) < 4) NStream::ThrowReadError();
  if (std::memcmp(magic, "MASK", 4) != 0) NException::Raise("Alphamask stream content is invalid.");
  const int32_t width = ReadInt32(stream);
  const int32_t height = ReadInt32(stream);
  ReadInt32(stream); // reserved
  ReadInt32(stream); // reserved
  NPixelBlock<uint8_t> coverage;
  ReadGrowing(stream, CheckedMaskArea(width, height), coverage);
  TakeCoverage(coverage, width, height);
}

void NAlphaMask::LoadFromMemory(const void* data, int32_t size, bool compressed) {
  // Both streams only read the borrowed block.
  void* bytes = const_cast<void*>(data);
  if (compressed) {
    try {
      NMemoryStream block;
      block.Attach(bytes, std::max(size, 0));
      NZlibStream inflater;
      inflater.Attach(&block, false, NCompressingStream::kBestQuality);
      Read(inflater);
      return;
    } catch (const NException&) {
      // Perhaps a plain stream: the built-in masks of the controls are.
    }
  }
  NMemoryStream block;
  block.Attach(bytes, std::max(size, 0));
  Read(block);
}

bool NAlphaMask::HasCoverage() const {
  return Width > 0 && Height > 0 && Coverage.Count() >= Area();
}

void NAlphaMask::TakeCoverage(NPixelBlock<uint8_t>& coverage, int32_t width, int32_t height) {
  Free();
  Coverage.TakeFrom(coverage);
  Width = width;
  Height = height;
  ClipToWhole();
}
