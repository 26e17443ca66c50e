// libFuzzer target of reading a textured style: the bytes are the index
// document of a style resource library whose data block holds a 4 x 4 TGA
// picture (at offset 0, 82 bytes) and a DejaVu font (from offset 82), so
// element images and fonts may name them; the textured style reads its
// element definitions and table from it, the table, caption strips and
// per-window copy are asked for, and every element kind is painted into a
// small bitmap. Nothing may come out but NException.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/fuzz/FuzzStyle.h"
#include "core/containers/NException.h"
#include "drawer/software/NDrawerToNBitmap.h"
#include "graphics/bitmap/NBitmap.h"
#include "io/streams/NMemoryStream.h"
#include "io/resources/NResourceLibrary.h"
#include "windows/NWindowControl.h"
#include "windows/textured/NTexturedStyle.h"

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

// Asks what the controls and the caption painting ask of the element table.
void Use(NTexturedStyle& style) {
  NWindowControl control;
  for (int32_t element = 0; element < 26; ++element) {
    control.StyleElement = element;
    for (int32_t caption = 0; caption < 5; ++caption) {
      control.CaptionType = caption;
      (void)style.GetCaptionHeight(element, caption, caption % 2 == 0);
      (void)style.GetCaptionStrip(element, caption);
    }
    control.WindowSize = {40, 30};
    NRect frame, content;
    style.GetContentRects(&control, frame, content);
    (void)style.GetElementBorder(element, 0);
    (void)style.IsInverted(&control, 9);
    (void)style.GetDefaultLayoutBorder(&control);
  }
  (void)style.GetForWindow(&control);
}

// Paints every element kind in two states into a small picture.
void Paint(NTexturedStyle& style) {
  NBitmap picture;
  picture.Create(48, 32);
  NDrawerToNBitmap drawer(&picture);
  NWindowControl control;
  control.WindowSize = {48, 32};
  for (int32_t element = 0; element < 26; ++element) {
    control.StyleElement = element;
    control.CaptionType = element % 4;
    style.PaintControl(&control, drawer);
    style.UpdateControlInversion(&control);
  }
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
  NTexturedStyle style;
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
  Paint(style);
  return 0;
}
