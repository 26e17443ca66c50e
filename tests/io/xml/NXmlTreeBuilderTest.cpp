#include "io/xml/NXmlTreeBuilder.h"

#include <gtest/gtest.h>

#include "tests/io/XmlTestSupport.h"
#include "core/containers/NException.h"

namespace {

TEST(NXmlTreeBuilder, ARootInsideAnotherTreeEndsTheDocument) {
  NXmlElement outer("outer");
  NXmlElement& root = outer.AddSubItem("old");
  // Once the root closes the parser stops: nothing lands beside it in outer.
  EXPECT_TRUE(ParseText(root, "<doc k=1><sub>t</sub></doc><after/>"));
  EXPECT_EQ(DumpTree(outer), "outer{doc[k=1]{sub\"t\"}}");

  NXmlTreeBuilder builder(root);
  NXmlAttributeList none;
  builder.OnElement("doc", none, false);
  EXPECT_TRUE(builder.OnElement("DOC", none, true));
  EXPECT_THROW(builder.OnElement("doc", none, true), NException); // nothing is open
}

TEST(NXmlTreeBuilder, TextPiecesJoinWithOneSpace) {
  NXmlElement root;
  NXmlTreeBuilder builder(root);
  NXmlAttributeList none;
  builder.OnElement("a", none, false);
  for (const char* piece : {"  first\t", " ", "second", "\n third "}) {
    NString text = NString::FromAnsi(piece);
    EXPECT_FALSE(builder.OnText(text));
  }
  EXPECT_EQ(DumpTree(root), "a\"first second third\"");
}

TEST(NXmlTreeBuilder, AttributesMoveToTheElementInOrder) {
  NXmlElement root;
  NXmlTreeBuilder builder(root);
  NXmlAttributeList attributes;
  attributes.Append(NXmlAttribute::Create(NXmlKey(NString("b")), NVariant(NString("2"))));
  attributes.Append(NXmlAttribute::Create(NXmlKey(NString("a")), NVariant(NString("1"))));
  builder.OnElement("r", attributes, false);
  EXPECT_TRUE(attributes.IsEmpty());
  attributes.Append(NXmlAttribute::Create(NXmlKey(NString("c")), NVariant(NString("3"))));
  builder.OnElement("s", attributes, false);
  EXPECT_EQ(DumpTree(root), "r[b=2 a=1]{s[c=3]}");
}

} // namespace
