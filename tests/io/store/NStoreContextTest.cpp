/*
 * Checks that a context made from a name writes into an empty root of that name, and that copies
 * of the context share this root.
 */
#include "io/store/NStoreContext.h"

#include <gtest/gtest.h>

#include "TestText.h"
#include "io/xml/NXmlElement.h"

namespace {

TEST(NStoreContextTest, ADocumentContextWritesIntoItsOwnNamedRoot) {
  NStoreContext context(NString("Settings"));
  ASSERT_NE(context.element, nullptr);
  EXPECT_TRUE(context.IsWriting());
  EXPECT_EQ(Printable(context.element->GetName()), "Settings");
  EXPECT_TRUE(context.element->GetAttributes().IsEmpty());
  EXPECT_TRUE(context.element->GetSubItems().IsEmpty());

  // Copies share the root, which lives as long as one of them does.
  NXmlElement* root = context.element;
  NStoreContext copy = context;
  // Gives up the first context's share, so the copy alone must now keep root alive for the calls
  // below.
  context = NStoreContext(NString("Other"));
  EXPECT_EQ(copy.element, root);
  copy.element->AddSubItem(NString("Item"));
  EXPECT_NE(copy.element->FindSubItem(NString("Item")), nullptr);
  EXPECT_NE(context.element, root);
}

} // namespace
