// libFuzzer target of reading a style: the bytes are the index document of
// a style resource library whose data block holds a 4 x 4 TGA picture (at
// offset 0, 82 bytes) and a DejaVu font (from offset 82), so entries may
// name them; the style is read from it and its fonts, pictures, colours and
// borders asked for. Nothing may come out but NException.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/fuzz/FuzzStyle.h"
#include "core/containers/NException.h"
#include "io/streams/NMemoryStream.h"
#include "io/resources/NResourceLibrary.h"
#include "windows/NWindowControl.h"

namespace {

void AppendWord(std::vector<uint8_t>& out, uint32_t word, int32_t bytes) {
  for (int32_t i = 0; i < bytes; ++i)
    out.push_back(static_cast<uint8_t>(word >> (8 * i)));
}

// The data block: the picture, then the font file.
std::vector<uint8_t> DataBlock() {
  std::vector<uint8_t> block = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 4, 0, 32, 0x28};
  for (int32_t i = 0; i < 16; ++i)
    AppendWord(block, 0x80FF4020u, 4);
  std::ifstream font("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
  block.insert(block.end(), std::istreambuf_iterator<char>(font), {});
  return block;
}

// Asks the style for what controls and drawers ask.
void Use(fuzzstyle::Style& style) {
  NWindowControl control;
  for (int32_t element = 0; element < 26; ++element) {
    control.StyleElement = element;
    control.CaptionType = element % 4;
    control.WindowSize = {40, 30};
    NRect frame, content;
    style.GetContentRects(&control, frame, content);
    (void)style.GetOuterSize(&control, {10, 10}, 1);
    (void)style.GetTextShadowAlpha(&control);
    (void)style.GetDefaultLayoutBorder(&control);
  }
  uint32_t colour = 0;
  for (int32_t index = 0; index < NStyle::kColorCount; ++index)
    for (uint8_t flags = 0; flags < 16; ++flags)
      style.GetColor(colour, index, &control, flags);
  style.AdjustColor(colour, 0xFF000000, &control, 0);
  style.GetValueButtonColor(colour, &control);
  style.GetValueColor(colour, &control);
  style.GetBarMeterColor(colour, &control);
  for (int32_t font = 0; font < NStyle::kFontCount; ++font)
    (void)style.GetFont(font, &control);
  for (int32_t icon = 0; icon < NStyle::kIconCount; icon += 17)
    (void)style.GetIcon(icon);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzzstyle::Home home;
  static const std::vector<uint8_t> block = DataBlock();
  std::vector<uint8_t> bytes;
  AppendWord(bytes, 0, 4);
  AppendWord(bytes, static_cast<uint32_t>(size), 4);
  AppendWord(bytes, static_cast<uint32_t>(block.size()), 4);
  bytes.insert(bytes.end(), data, data + size);
  bytes.insert(bytes.end(), block.begin(), block.end());
  fuzzstyle::Style style;
  try {
    NMemoryStream stream;
    stream.Attach(bytes.data(), static_cast<int64_t>(bytes.size()));
    style.LoadResources(stream);
    fuzzstyle::HoldResize(style.GetResources());
    style.ReadStyle(nullptr);
  } catch (const NException&) {
    return 0;
  }
  Use(style);
  return 0;
}
