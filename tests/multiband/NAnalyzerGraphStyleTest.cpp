/*
 * Checks the starting styles of the analyzer's curves and how a style is stored in an XML element
 * and read back. A style at its defaults leaves the element empty, so a read must supply what is
 * missing, and the tests look at both directions. Writing and Reading wrap an element in the
 * context that selects the direction. RoundTrip then sends the written element through a memory
 * stream, and ExpectSame compares the style read from it with the one that was saved.
 */
#include "multiband/analyzer/NAnalyzerGraphStyle.h"

#include <gtest/gtest.h>

#include <string>

#include "core/containers/NVariant.h"
#include "io/streams/NMemoryStream.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "params/ValueTestSupport.h"

namespace {

// The context keeps the element's address, so the element has to outlive it. Flags of 0, as in
// Reading, select a read.
NStoreContext Writing(NXmlElement& element) {
  return NStoreContext{NStoreContext::kWrite, &element};
}
NStoreContext Reading(NXmlElement& element) {
  return NStoreContext{0, &element};
}

enum class Form { kNBX, kText };

// The element after a save in the given form and a load.
void RoundTrip(const NXmlElement& written, NXmlElement& loaded, Form form) {
  NMemoryStream stream;
  if (form == Form::kNBX)
    written.SaveNBX(stream, true);
  else
    written.WriteXML(stream, false, false);
  // Saving leaves the stream positioned after the data, so Load would find nothing without this
  // rewind.
  stream.Seek(0, NStream::kFromStart);
  loaded.Load(stream);
}

// The two default colours are not compared. The caller builds both styles from the same ForCurve
// index, which sets them alike.
void ExpectSame(const NAnalyzerGraphStyle& a, const NAnalyzerGraphStyle& b) {
  EXPECT_EQ(a.fill, b.fill);
  EXPECT_EQ(a.line, b.line);
  EXPECT_EQ(a.lineWidth, b.lineWidth);
  EXPECT_EQ(a.peaks, b.peaks);
  EXPECT_EQ(a.showColorValues, b.showColorValues);
  EXPECT_EQ(a.showColorValuesFill, b.showColorValuesFill);
  EXPECT_EQ(a.color0, b.color0);
  EXPECT_EQ(a.color1, b.color1);
}

} // namespace

TEST(AnalyzerGraphStyle, StartingStyles) {
  struct Case {
    NAnalyzerGraphStyle style;
    float fill;
    int32_t width;
    bool peaks;
    uint32_t color0, color1;
  };
  const Case cases[] = {
      {NAnalyzerGraphStyle::ForCurve(0), 1.0f, 1, true, 0xFF000F25u, 0xFF00347Fu},
      {NAnalyzerGraphStyle::ForCurve(1), 1.0f, 1, false, 0xFF051D00u, 0xFF1B7F00u},
      {NAnalyzerGraphStyle::ForCurve(2), 1.0f, 1, false, 0xFF280000u, 0xFFBF0000u},
      {NAnalyzerGraphStyle::ForCurve(3), 1.0f, 1, false, 0xFF281400u, 0xFFBF5000u},
      {NAnalyzerGraphStyle::ForComparison(), 0.3f, 2, false, 0xFFBF0000u, 0xFFBF0000u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.color1);
    EXPECT_EQ(c.style.fill, c.fill);
    EXPECT_EQ(c.style.line, 1.0f);
    EXPECT_EQ(c.style.lineWidth, c.width);
    EXPECT_EQ(c.style.peaks, c.peaks);
    EXPECT_EQ(c.style.showColorValues, c.peaks); // only the first curve's strip is on
    EXPECT_FALSE(c.style.showColorValuesFill);
    EXPECT_EQ(c.style.color0, c.color0);
    EXPECT_EQ(c.style.color1, c.color1);
    EXPECT_EQ(c.style.defaultColor0, c.color0);
    EXPECT_EQ(c.style.defaultColor1, c.color1);
  }
}

TEST(AnalyzerGraphStyle, DefaultsWriteNothing) {
  NAnalyzerGraphStyle style = NAnalyzerGraphStyle::ForCurve(1);
  NXmlElement element("AP1");
  style.Store(Writing(element));
  EXPECT_TRUE(element.GetAttributes().IsEmpty());

  // Within 1e-10 in single precision is still the default.
  style.fill = 1.0f + 1e-12f;
  style.Store(Writing(element));
  EXPECT_TRUE(element.GetAttributes().IsEmpty());
}

TEST(AnalyzerGraphStyle, EveryKeyRoundTrips) {
  NAnalyzerGraphStyle style = NAnalyzerGraphStyle::ForCurve(2);
  // From here each value differs from what ForCurve(2) starts with, so each one must be written.
  // The copy below starts from the same defaults, so a key lost on the way would show up as its
  // default.
  style.fill = 0.25f;
  style.line = 0.5f;
  style.lineWidth = 3;
  style.peaks = style.showColorValues = style.showColorValuesFill = true;
  style.color0 = 0x80123456u;
  style.color1 = 0x00ABCDEFu;
  NXmlElement written("AP2");
  style.Store(Writing(written));
  // In memory the alpha is the top byte, in the text it is the last pair of digits: 0x80123456
  // becomes 123456 followed by 80.
  EXPECT_EQ(AttributeText(written, "Color0"), "12345680");
  EXPECT_EQ(AttributeText(written, "LineWidth"), "3");
  EXPECT_EQ(AttributeText(written, "Peaks"), "1");
  for (Form form : {Form::kNBX, Form::kText}) {
    NXmlElement loaded;
    RoundTrip(written, loaded, form);
    NAnalyzerGraphStyle copy = NAnalyzerGraphStyle::ForCurve(2);
    copy.Store(Reading(loaded));
    ExpectSame(copy, style);
  }
}

TEST(AnalyzerGraphStyle, ReadsOfEdgeValues) {
  NXmlElement element("Comparison");
  // A zero colour that is present must replace the opaque default and not count as missing.
  element.SetAttribute("Color1", NVariant(NString("00000000")));
  element.SetAttribute("LineWidth", NVariant(int32_t{0}));
  element.SetAttribute("Fill", NVariant(0.0f));
  // Given as text where Fill is a float, to show that a read converts either kind of attribute.
  element.SetAttribute("Line", NVariant(NString("0.5")));
  NAnalyzerGraphStyle style = NAnalyzerGraphStyle::ForCurve(0);
  style.color0 = 0x11223344u; // a missing Color0 gives the default, not this
  // With no Peaks attribute the read clears this, although the style for curve 0 starts with peaks
  // on.
  style.peaks = true;
  style.Store(Reading(element));
  EXPECT_EQ(style.color1, 0u); // alpha 0: the window style's curve colour
  EXPECT_EQ(style.color0, style.defaultColor0);
  // The stored width stays 0 so that it can be saved again unchanged; the minimum of 1 applies
  // only to the width that is drawn.
  EXPECT_EQ(style.lineWidth, 0);
  EXPECT_EQ(style.GetDrawnLineWidth(), 1);
  EXPECT_EQ(style.fill, 0.0f);
  EXPECT_EQ(style.line, 0.5f);
  EXPECT_FALSE(style.peaks);

  // Six digits: red, green and blue, opaque.
  element.SetAttribute("Color0", NVariant(NString("102030")));
  style.Store(Reading(element));
  EXPECT_EQ(style.color0, 0xFF102030u);
}
