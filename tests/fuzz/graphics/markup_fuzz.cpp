// libFuzzer target of markup texts: the bytes, read as UTF-8, are set as the
// text of a markup root, which is then measured and painted at three widths
// with a real font. Nothing may crash; an NException may end SetText, and
// what was built until then must still measure and paint.

#include <cstddef>
#include <cstdint>

#include "tests/NullDrawer.h"
#include "core/containers/NBuffer.h"
#include "core/containers/NException.h"
#include "graphics/fonts/NFont.h"
#include "io/streams/NFileStream.h"
#include "markup/NMarkupMeasure.h"
#include "markup/NMarkupText.h"

namespace {

// A style of one font and fixed colours and metrics; drawing does nothing.
class MarkupFuzzDrawer : public NullDrawer {
public:
  MarkupFuzzDrawer() {
    NFont::InitializeLibrary();
    NFileStream file(NString("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"),
                     NFileStream::kRead);
    mFont.SetFromStream(file, false, false, 12, 0);
  }
  NFont* GetFont(int32_t) const override { return &mFont; }
  uint32_t GetColor(int32_t index) const override { return 0xff102030u + uint32_t(index) * 0x101010u; }
  int32_t GetMetric(int32_t index) const override { return index & 31; }
  int32_t ScaleX(int32_t length) const override { return length; }
  int32_t ScaleY(int32_t length) const override { return length; }

private:
  mutable NFont mFont;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static MarkupFuzzDrawer drawer;
  NMarkupText text;
  text.SetSingleLine(size > 0 && (data[0] & 1) != 0);
  NBuffer bytes;
  bytes.Attach(const_cast<uint8_t*>(data), static_cast<int64_t>(size)); // only read
  const NString markup = NString::FromUtf8(bytes);
  try {
    text.SetText(markup);
  } catch (const NException&) {
  }
  NMarkupContext context = MakeMarkupContext(text, drawer, -1, 0);
  GetMarkupNaturalWidth(context);
  for (const int32_t width : {1, 97, 640}) {
    int32_t used = 0;
    const int32_t height = GetMarkupHeightForWidth(context, width, used);
    PaintMarkup(context, {3, 2, 3 + width - 1, 2 + (height > 0 && height < 4096 ? height : 40)});
  }
  return 0;
}
