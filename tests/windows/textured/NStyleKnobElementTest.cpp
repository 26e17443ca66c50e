// The knob element: its font keywords, reading, painting and text measuring.

#include <gtest/gtest.h>

#include "io/NXmlElement.h"
#include "io/NXmlKey.h"
#include "windows/styles/StyleImageFixture.h"
#include "windows/textured/elements/NStyleKnobElement.h"

namespace {

int32_t FontIndexOf(const std::string& xml, int32_t defaultIndex) {
  NXmlElement element;
  ParseElement(element, xml);
  return ReadStyleFontIndex(element, NXmlKey::FromText("font"), defaultIndex);
}

TEST(NStyleKnobElementTest, FontIndexKeywordsFallBackToNormal) {
  struct Case {
    const char* xml;
    int32_t expected;
  };
  const Case cases[] = {
      {"<k/>", 4},                      // absent: the default
      {"<k font=\"\"/>", 0},            // empty: normal
      {"<k font=\"heavy\"/>", 0},       // unknown: normal
      {"<k font=\"bold\"/>", 1},
      {"<k font=\"Large3\"/>", 6},      // case ignored
      {"<k font=\"large4\"/>", 7},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FontIndexOf(c.xml, 4), c.expected) << c.xml;
}

} // namespace
