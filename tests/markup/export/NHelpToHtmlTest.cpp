// Help texts rewritten for the HTML manual: the tag table, its matching
// rules and the icon removal.

#include <gtest/gtest.h>

#include <string>

#include "markup/export/NHelpToHtml.h"

namespace helptohtmltest {

NString Text(const std::string& text) {
  return NString::FromAnsi(text.c_str());
}

std::string Plain(const NString& text) {
  std::string out;
  for (int32_t i = 0; i < text.Length(); ++i)
    out += static_cast<char>(text.UnitAt(i));
  return out;
}

struct NHelpCase {
  const char* help;
  const char* expected;
};

TEST(NHelpToHtmlTest, ConvertsDocumentationParagraphAndHeadingTags) {
  const NHelpCase cases[] = {
      {"", ""},
      {"<p>One</p><p>Two</p>", "<br />One<br />Two"},
      {"<name>Gain</name>", "<span class=\"name\">Gain</span>"},
      {"<Control>Knob</CONTROL>", "<span class=\"control\">Knob</span>"},
      {"<shortcut>A</shortcut><shortcutnop>B</shortcutnop>",
       "<span class=\"shortcut\">A</span><span class=\"shortcutnop\">B</span>"},
      {"<value>1</value><range>2</range><reference>3</reference><symbol>4</symbol>"
       "<example>5</example><module>6</module>",
       "<span class=\"value\">1</span><span class=\"range\">2</span>"
       "<span class=\"reference\">3</span><span class=\"symbol\">4</span>"
       "<span class=\"example\">5</span><span class=\"module\">6</span>"},
      {"<cred>r</cred><cgreen>g</cgreen><cblue>b</cblue>",
       "<span class=\"cred\">r</span><span class=\"cgreen\">g</span>"
       "<span class=\"cblue\">b</span>"},
      {"<l1>A</l1><l2>B</l2><l3>C</l3><header1>D</header1><header2>E</header2>",
       "<h3>A</h3><h2>B</h2><h2>C</h2><h3>D</h3><h2>E</h2>"},
      // Only the plain tag texts match; every other tag passes through.
      {"<p singleline=1>x<p/>", "<p singleline=1>x<p/>"},
      {"<l4>x</l4><b>y</b><img src=a>", "<l4>x</l4><b>y</b><img src=a>"},
      {"<name><name>", "<span class=\"name\"><span class=\"name\">"},
      {"<<p>>", "<<br />>"},
  };
  for (const NHelpCase& c : cases)
    EXPECT_EQ(Plain(ConvertHelpToHtml(Text(c.help))), c.expected) << c.help;
}

TEST(NHelpToHtmlTest, RemovesIconsAndSaysThisBeforeLowerCaseWords) {
  const NHelpCase cases[] = {
      {"", ""},
      {"<img icon=3>", "This"},
      {"<img icon=3>   ", "This   "},
      {"<img icon=3> Save the preset", " Save the preset"},
      {"<img icon=3>\t\n7 steps", "\t\n7 steps"},
      {"<IMG ICON=3> opens the menu", "This opens the menu"},
      {"Press <img icon=3>.", "Press This."},
      {"<img icon=1><img icon=2> opens", "ThisThis opens"},
      {"<img src=a> stays", "<img src=a> stays"},
      // An icon tag left open runs to the end of the text.
      {"Press <img icon=3 no end", "Press This"},
      // Removing a tag may close up a new one; it goes too.
      {"<img <img icon=1>Icon=2>Save", "Save"},
  };
  for (const NHelpCase& c : cases) {
    NString help = Text(c.help);
    RemoveHelpIcons(help);
    EXPECT_EQ(Plain(help), c.expected) << c.help;
  }
}

} // namespace helptohtmltest
