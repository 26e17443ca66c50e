// The tree that SetText builds: tags, attributes, tagsets, rows and their
// limits, errors, copies and the image table.

#include <gtest/gtest.h>

#include <string>

#include "core/containers/NException.h"
#include "markup/NMarkupText.h"
#include "tests/markup/MarkupDump.h"

namespace {

NString Text(const std::string& text) {
  return NString::FromAnsi(text.c_str());
}

std::string Repeat(const std::string& piece, int32_t count) {
  std::string out;
  for (int32_t i = 0; i < count; ++i) out += piece;
  return out;
}

// A chain of tagsets t0 .. t<links>, each using the next; the last one is bold.
std::string TagsetChain(int32_t links) {
  std::string out;
  for (int32_t i = 0; i < links; ++i)
    out += "<tagset name=t" + std::to_string(i) + "><t" + std::to_string(i + 1) + "></tagset>";
  // Links tagsets and the bold one make links + 1 nested replays. TagsetChain(15) needs 16 and x
  // turns bold; TagsetChain(16) needs 17, so the bold tag is not reached and x stays plain.
  return out + "<tagset name=t" + std::to_string(links) + "><b></tagset><t0>x";
}

// Each of 15 tagsets using the next four times: 4^15 replays unbounded.
std::string TagsetFan() {
  std::string out;
  // The nesting is t0 to t15, 16 deep, so the depth limit does not end this one; only a limit on
  // the number of replayed tags can. The very first branch already reaches the bold tag, which is
  // why x is expected to be bold although the rest is cut off.
  for (int32_t i = 0; i < 15; ++i) {
    const std::string next = "<t" + std::to_string(i + 1) + ">";
    out += "<tagset name=t" + std::to_string(i) + ">" + Repeat(next, 4) + "</tagset>";
  }
  return out + "<tagset name=t15><b></tagset><t0>x";
}

// One row of the table below. The tree is in the notation of the dump: braces hold children,
// quotes hold the text of a run, and suffixes give what was set on it, such as f1 after a bold tag
// or c2 after cred. A closing tag that changes the style starts a new run, so a tree may end in an
// empty one. The markup is a std::string because some cases are put together at run time.
struct TreeCase {
  const char* what;
  std::string markup;
  const char* tree;
};

// Some values are worked out. An alpha of 300 keeps its low 8 bits, 300 - 256 = 44. An eight-digit
// colour has its alpha last in the markup but first in the dump, so FF000080 gives 80FF0000. The
// id ABCD is packed with its first letter lowest, 0x44434241 or 1145258561. The inverse counter
// runs 1, 0, -1, 0 over its four tags, so y is not inverted.
const TreeCase kTreeCases[] = {
    {"bold then plain", "<b>Bold</b> plain", "{p{'Bold':f1 ' plain'}}"},
    {"capital B is bold", "<B>x</B>y", "{p{'x':f1 'y'}}"},
    {"alpha in 8 bits", "<alpha value=300>x", "{p{'x':a44}}"},
    {"alpha without value", "<alpha>x", "{p{'x'}}"},
    {"alpha takes the first value", "<alpha value=10 value=20>x", "{p{'x':a10}}"},
    {"fillalpha is hex", "<p fillalpha=\"80\">x", "{p:fillalpha128{'x'}}"},
    {"eight-digit colour has alpha", "<p fill=FF000080>x", "{p:fill80FF0000{'x'}}"},
    {"number sign reads no digits", "<p fill=\"#FF0000\">x", "{p:fillFF000000{'x'}}"},
    {"sizes: percent and pixels", "<img icon=eye width=\"100%\" height=\"20\">",
     "{p{img1/17:w%100:hpx20 ''}}"},
    {"sizes: metric and minus", "<img width=\"MaxStdIconSizeX\" height=\"-5\">",
     "{p{img0/0:wm18:hm0 ''}}"},
    {"tagset named b is never replayed", "<tagset name=\"b\"><cred></tagset><b>x</b>",
     "{p{'x':f1 ''}}"},
    {"spacer adds two spaces", "a<spacer/>b", "{p{'a  b'}}"},
    {"spacer at a paragraph start is trimmed", "<spacer/>b", "{p{'b'}}"},
    {"text between cells is dropped", "<tr>lost<td>a</td>dropped<td>b</td></tr>",
     "{tr{td{p{'a'}} td{p{'b'}}}}"},
    {"prologue name and its closing tag", std::string(DocumentationTagsets()) + "<name>Title</name> body",
     "{p{'Title':f4:c2 ' body'}}"},
    {"prologue shortcut ends its paragraph",
     std::string(DocumentationTagsets()) + "a<shortcut>K</shortcut>b",
     "{p{'a'} p{'K':c3 ''} p{'b'}}"},
    {"closing c pops its colours", "<c color=00FF00 color=0000FF>g</c>d",
     "{p{'g':c0:xFF0000FF 'd'}}"},
    {"closing c replayed from a tagset", "<tagset name=g><c color=00FF00></tagset><g>x</g>y",
     "{p{'x':c0:xFF00FF00 'y'}}"},
    {"colour tags stack", "<cred><cblue>b</cblue>r</cred>", "{p{'b':c4 'r':c2 ''}}"},
    {"inverse counter goes below 0", "<ci>x</ci></ci><ci>y", "{p{'x':inv 'y'}}"},
    {"alignment stays after its closing tag", "<center>a</center>b<p>c",
     "{p:align1{'a'} p:align1{'b'} p:align1{'c'}}"},
    {"empty paragraph", "<p><p>", "{p{''} p{''}}"},
    {"header starts paragraphs", "a<header1>H</header1>b",
     "{p{'a'} p{''} p{'H':f4 ''} p{''} p{'b'}}"},
    {"whitespace collapses and is trimmed at the start", " <b> </b>a\n     b&#10;c",
     "{p{'a b|c'}}"},
    {"line ends the paragraph", "a<hline>b", "{p{'a'} hline:1,1,200,6,6 p{'b'}}"},
    {"rectangle keeps the paragraph", "a<rectangle/>b", "{p{'ab'} rect:FFFF0000,00FFFFFF}"},
    {"line attributes", "<hline size=3 color=red alpha=300 hspace=2 vspace=1 width=50%><hline color=x>",
     "{hline:w%50:3,2,44,2,1 hline:1,1,200,6,6}"},
    {"indicator attributes",
     "<indicator value=0.5 min=-1 max=2 middle=0.25 color=00FF00 bordercolor=FF000080 "
     "width=50% align=right valign=bottom>",
     "{ind:w%50:align2:valign2:FF00FF00,80FF0000:0.5,-1,2,0.25}"},
    {"unknown placements give the centre", "<rectangle align=\"\" valign=sideways color=10203040>",
     "{rect:align1:40102030,00FFFFFF}"},
    {"image kinds", "<img id=ABCD><img number=-7><img bitmap=question><img icon=nonsense>",
     "{p{img0/1145258561 img0/-7 img2/3 img1/0 ''}}"},
    {"row and cell attributes",
     "<tr height=100% padding=3 cellspaces=10 border=1 borderalpha=80><td width=30% valign=bottom "
     "padding=0 autosize=1 border=2 borderalpha=ff fill=FF0000 invert=1 fillalpha=50>x</td>"
     "<td valign=\"\" width=MaxStdIconSizeX></td></tr>",
     "{tr:h%100:pad3:spaces10:border1:ba128{td:w%30:pad0:border2:valign2:auto:invert:fillalpha80:"
     "fillFFFF0000{p{'x'}} td:wm18:valign1{}}}"},
    {"list item without a row", "<li>item</li>after<li size=1></li><li size=7>",
     "{tr{td:valign1:auto{img1/90} td{p{'item'}}} p{'after'} tr{td:valign1:auto{img1/89} td{}} "
     "tr{td:valign1:auto{img1/91} td{}}}"},
    {"closing rows without one open", "</li></tr></td>x", "{p{'x'}}"},
    {"a row inside a cell", "<tr><td><tr><td>in</td></tr>cell</td></tr>out",
     "{tr{td{tr{td{p{'in'}}} p{'cell'}}} p{'out'}}"},
    {"a row with no container is ignored with its closing tag",
     "<tr><tr><td>a</td></tr>b</tr>c", "{tr{td{p{'a'}}} p{'c'}}"},
    {"a tagset is not replayed in its own replay", "<tagset name=t><b><t></tagset><t>x",
     "{p{'x':f1}}"},
    {"tagsets using each other stop at the first repeat",
     "<tagset name=u><i><v></tagset><tagset name=v><b><u></tagset><u>x", "{p{'x':f1}}"},
    {"every tagset of a name, in definition order", "<tagset name=d><b></tagset><tagset name=D><cred></tagset><d>x</d>y",
     "{p{'x':f1:c2 'y'}}"},
    {"replays nest 16 deep", TagsetChain(15), "{p{'x':f1}}"},
    {"a seventeenth replay is not made", TagsetChain(16), "{p{'x'}}"},
    {"replays stop after the budget of tags", TagsetFan(), "{p{'x':f1}}"},
    {"text in a tagset definition is content", "<tagset name=t>seen<b></tagset>", "{p{'seen'}}"},
    {"tags left open without limit", Repeat("<b>", 1500) + "x", "{p{'x':f1}}"},
};

TEST(NMarkupTextTest, TagsAndAttributesBuildTheTree) {
  for (const TreeCase& c : kTreeCases)
    EXPECT_EQ(DumpParsed(Text(c.markup)), c.tree) << c.what << ": " << c.markup;
}

TEST(NMarkupTextTest, SingleLineFlagReachesNewParagraphsUnlessTheTagSaysOtherwise) {
  // The flag stands in for a missing attribute: a and b take it, while singleline=0 on the third
  // paragraph overrules it. The next check is the reverse, an attribute that turns it on while the
  // flag is off.
  EXPECT_EQ(DumpParsed("a<p>b<p singleline=0>c", true), "{p:single{'a'} p:single{'b'} p{'c'}}");
  EXPECT_EQ(DumpParsed("<p singleline=1>c", false), "{p:single{'c'}}");
}

// Rows nest 32 deep; the deeper ones are dropped and so are their closing
// tags, so text after all closings is back at the top.
TEST(NMarkupTextTest, RowsNestAtMost32Deep) {
  NMarkupText text;
  text.SetText(Text(Repeat("<tr><td>", 40) + "x" + Repeat("</td></tr>", 40) + "y"));
  // The two children are the outermost row and the paragraph of y. A row left open would have
  // taken y in and left only one.
  ASSERT_EQ(text.GetChildCount(), 2);
  int32_t depth = 0;
  const NMarkupElement* element = text.GetChild(0);
  // Follows the first child of the first cell for as long as it is a row. An empty cell gives
  // null, on which the cast gives null too, so the loop ends there as well as at a paragraph.
  while (auto* row = dynamic_cast<const NMarkupRow*>(element)) {
    ++depth;
    element = row->GetCell(0)->GetChildCount() > 0 ? row->GetCell(0)->GetChild(0) : nullptr;
  }
  EXPECT_EQ(depth, NMarkupText::kMaxRowDepth);
  EXPECT_EQ(DumpMarkup(*text.GetChild(1)), "p{'y'}");
}

TEST(NMarkupTextTest, SyntaxErrorsLeaveWhatWasBuilt) {
  NMarkupText text;
  // A closing tag with an attribute is the error. What came before it stays in the tree, but the
  // closing tag has no effect: no empty run follows the bold one.
  EXPECT_THROW(text.SetText("ok <b>bold</b x>"), NException);
  EXPECT_EQ(DumpMarkup(text), "{p{'ok ' 'bold':f1}}");
  // Stopped while recording: the tagset and its recorded tags go with the text.
  NMarkupText recording;
  EXPECT_THROW(recording.SetText("<tagset name=t><b x=1><i></b y>"), NException);
}

TEST(NMarkupTextTest, CloneCopiesTheTreeDeeply) {
  NMarkupText text;
  // The markup mixes a filled paragraph, inline images, a row nested in a cell, a line and an
  // indicator, so that the copy has to descend through containers, runs and inline elements.
  text.SetText("<p fill=00FF00>a<img icon=eye>b<tr padding=2><td width=40%><tr><td>in<img number=5>"
               "</td></tr></td><td autosize=1><hline><indicator value=0.5></td></tr>end");
  // The dump is kept as a string because text itself is changed further down; both later
  // comparisons need the state before that.
  const std::string original = DumpMarkup(text);
  NMarkupElementPtr clone = text.Clone();
  // The clone is a plain container of the elements, not another NMarkupText. The image table and
  // the single-line flag come along with the copy constructor, which the next test covers.
  EXPECT_EQ(dynamic_cast<NMarkupText*>(clone.get()), nullptr);
  ASSERT_NE(dynamic_cast<NMarkupContainer*>(clone.get()), nullptr);
  EXPECT_EQ(DumpMarkup(*clone), original);

  // The copy owns its own elements.
  auto* paragraph = dynamic_cast<NMarkupParagraph*>(text.GetChild(0));
  ASSERT_NE(paragraph, nullptr);
  // One run gets other text and another loses its inline element. A clone that shared its runs or
  // its images with the source would now dump differently.
  paragraph->runs[0].text = NString("changed");
  paragraph->runs[1].inlineElement.reset();
  EXPECT_EQ(DumpMarkup(*clone), original);
}

TEST(NMarkupTextTest, CopyKeepsContentImagesAndSingleLine) {
  // The test needs two distinct addresses, not pictures. They are only compared; no bitmap or mask
  // lives there, so nothing may read through these pointers.
  static const char pictures[2] = {};
  const auto* bitmap = reinterpret_cast<const NBitmap*>(&pictures[0]);
  const auto* mask = reinterpret_cast<const NAlphaMask*>(&pictures[1]);
  NMarkupText text;
  // Set before SetText, since new paragraphs take the flag while the text is parsed.
  text.SetSingleLine(true);
  // Added before SetText as well: the image must survive the parsing and then reach the copy.
  ASSERT_TRUE(text.AddImage(7, bitmap, mask));
  text.SetText("<b>x</b>");
  const NMarkupText copy(text);
  EXPECT_TRUE(copy.IsSingleLine());
  EXPECT_EQ(DumpMarkup(copy), DumpMarkup(text));
  ASSERT_NE(copy.FindImage(7), nullptr);
  EXPECT_EQ(copy.FindImage(7)->bitmap, bitmap);
  EXPECT_EQ(copy.FindImage(7)->mask, mask);
}

TEST(NMarkupTextTest, ImageTableProbesAtMostAFullCircle) {
  // Each byte lends its address as a distinct bitmap pointer, which is compared but not read
  // through.
  static const char pictures[64] = {};
  NMarkupText text;
  // 0 is a valid key, added below, so a lookup in the empty table must not take an unused slot for
  // it.
  EXPECT_EQ(text.FindImage(0), nullptr);
  EXPECT_FALSE(text.AddImage(-1, nullptr, nullptr));
  // 0 and 257 share their first slot; 257 goes to the next free one.
  for (int32_t key : {0, 257})
    ASSERT_TRUE(text.AddImage(key, reinterpret_cast<const NBitmap*>(&pictures[key & 63]), nullptr));
  // The pointer was chosen with key & 63, and 257 & 63 is 1. Finding it shows that the lookup goes
  // on past the shared slot, which holds key 0.
  EXPECT_EQ(text.FindImage(257)->bitmap, reinterpret_cast<const NBitmap*>(&pictures[1]));
  EXPECT_EQ(text.FindImage(0)->bitmap, reinterpret_cast<const NBitmap*>(&pictures[0]));
  // Re-adding a key replaces its entry.
  ASSERT_TRUE(text.AddImage(0, reinterpret_cast<const NBitmap*>(&pictures[2]), nullptr));
  EXPECT_EQ(text.FindImage(0)->bitmap, reinterpret_cast<const NBitmap*>(&pictures[2]));
  // 0 and 257 are in already, and adding 0 again took no new slot, so the 62 keys from 1000 to
  // 1061 bring the table to its full 64.
  for (int32_t key = 1000; key < 1062; ++key) ASSERT_TRUE(text.AddImage(key, nullptr, nullptr));
  // With no free slot left to stop at, both the adding and the lookup of an unknown key must give
  // up after one round; otherwise they would go on forever.
  EXPECT_FALSE(text.AddImage(5000, nullptr, nullptr));
  EXPECT_EQ(text.FindImage(5000), nullptr);
  // The last key added, to the last free slot, is still found in the full table.
  EXPECT_NE(text.FindImage(1061), nullptr);
}

} // namespace
