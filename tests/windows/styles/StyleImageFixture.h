#pragma once
// What the style image, bitmap and state set tests share: a style element
// parsed from XML text, TGA pictures of given pixels, a style whose colour
// inversion and scale the test sets, and a style resource library of named
// pictures loaded into it.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "StyleFixture.h"
#include "core/containers/NException.h"
#include "io/streams/NMemoryStream.h"
#include "io/xml/NXmlElement.h"

// element becomes the root of the XML text.
inline void ParseElement(NXmlElement& element, const std::string& xml) {
  std::string bytes = xml;
  NMemoryStream stream;
  stream.Attach(bytes.data(), static_cast<int64_t>(bytes.size()));
  element.ParseXML(stream);
}

inline uint32_t Bgra(uint32_t blue, uint32_t green, uint32_t red, uint32_t alpha) {
  return blue | green << 8 | red << 16 | alpha << 24;
}

// An uncompressed 32-bit TGA, rows from the top, pixels 0xAARRGGBB in row order.
inline Bytes TgaPixels(int32_t width, int32_t height, const std::vector<uint32_t>& pixels) {
  Bytes out = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  AppendWord(out, static_cast<uint32_t>(width), 2);
  AppendWord(out, static_cast<uint32_t>(height), 2);
  out.push_back(32);
  out.push_back(0x28);
  for (uint32_t pixel : pixels)
    AppendWord(out, pixel);
  return out;
}

class ImageStyle : public TestStyle {
public:
  void SetInvertColors(bool invert) { mInvertColors = invert; }
  // Loads a library holding the named resources.
  void Load(std::vector<std::pair<std::string, Bytes>> resources) {
    StyleLibrary library;
    library.resources = std::move(resources);
    library.LoadInto(*this);
  }
};

// The message of the framework exception call raises; empty for none.
inline std::string ErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const NException& error) {
    std::string out;
    for (int32_t i = 0; i < error.GetMessage().Length(); ++i)
      out.push_back(static_cast<char>(error.GetMessage().UnitAt(i)));
    return out;
  }
  return {};
}
