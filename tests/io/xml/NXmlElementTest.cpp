/*
 * Checks a tree of NXmlElement nodes through its calls: the one-entry caches filled by
 * HasAttribute and HasSubItem, searching and ordering of sub-items, deep copies, value data, the
 * two iterators and the pools that nodes come from. Raised errors are compared by message through
 * MessageOf, and trees are flattened to text by SubItemNames or Shape so that one string
 * comparison covers names, order and nesting. Many checks compare addresses instead of contents,
 * because which node is returned, kept or reused is the point. BuildSample and BuildChain make the
 * small and the deep trees that the copy, stack and pool tests share.
 */
#include "io/xml/NXmlElement.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "AllocationCounter.h"
#include "TestText.h"
#include "core/containers/NException.h"
#include "io/streams/NMemoryStream.h"

namespace {

// The names of the direct sub-items, separated by blanks.
std::string SubItemNames(const NXmlElement& element) {
  std::string names;
  // Follows the sibling links themselves, so a wrong link after a move, sort or removal shows up
  // in the text.
  for (const NXmlElement* e = element.GetSubItems().First(); e != nullptr; e = e->Next())
    names += (names.empty() ? "" : " ") + Printable(e->GetName());
  return names;
}

// The message of the NException f raises (its code must be general).
std::string MessageOf(const std::function<void()>& f) {
  // A wrong code is only a non-fatal failure, so the message still reaches the caller's
  // comparison. When f returns normally, the fallback text differs from every expected message and
  // that comparison fails too. Exceptions of another type pass through.
  try {
    f();
  } catch (const NException& e) {
    EXPECT_EQ(e.GetCode(), kNExceptionGeneral);
    return Printable(e.GetMessage());
  }
  return "(nothing raised)";
}

// Compared as a whole, and the same for a cache that was never filled and for one that was
// emptied.
const char kNoAttribute[] =
    "There is no attribute in the cache. Previous call to HasAttribute probably did not succeed.";
const char kNoSubItem[] =
    "There is no subitem in the cache. Previous call to HasSubItem probably did not succeed.";

// -- Attributes --------------------------------------------------------------

TEST(NXmlElementAttributes, HasAttributeFillsTheCacheThatGetAttributeReads) {
  NXmlElement e;
  EXPECT_EQ(MessageOf([&] { e.GetAttribute(); }), kNoAttribute);

  e.SetAttribute("min", NVariant(int32_t(3)));
  e.SetAttribute("max", NVariant(int32_t(9)));
  // A fatal check, because GetAttribute raises unless this search succeeded.
  ASSERT_TRUE(e.HasAttribute("Min"));
  // Equal addresses show that the cache refers to the stored value and holds no copy of it.
  EXPECT_EQ(&e.GetAttribute(), &e.GetRequiredAttribute("min"));
  EXPECT_EQ(e.GetAttribute().ToInt(), 3);

  // Reading other attributes does not touch the cache; replacing the cached
  // attribute's value shows through it.
  EXPECT_EQ(e.GetRequiredAttribute("max").ToInt(), 9);
  EXPECT_EQ(e.GetAttributeText("max", NString()), NString("9"));
  // "MIN" finds the existing "min" and changes its value in place, so the reference held by the
  // cache stays good.
  e.SetAttribute("MIN", NVariant(int32_t(4)));
  EXPECT_EQ(e.GetAttribute().ToInt(), 4);

  // A failed search empties the cache, even after a successful one.
  EXPECT_FALSE(e.HasAttribute("default"));
  EXPECT_EQ(MessageOf([&] { e.GetAttribute(); }), kNoAttribute);
}

TEST(NXmlElementAttributes, RemovingOrClearingEmptiesTheCache) {
  NXmlElement e;
  e.SetAttribute("a", NVariant(int32_t(1)));
  e.SetAttribute("b", NVariant(int32_t(2)));
  ASSERT_TRUE(e.HasAttribute("b"));
  e.RemoveAttribute("a"); // another attribute: the cache stays
  EXPECT_EQ(e.GetAttribute().ToInt(), 2);
  // "B" names the cached "b". The cache has to be emptied with it, or GetAttribute would refer to
  // a removed node.
  e.RemoveAttribute("B");
  EXPECT_EQ(MessageOf([&] { e.GetAttribute(); }), kNoAttribute);
  e.RemoveAttribute("b"); // nothing left to remove
  EXPECT_EQ(e.GetAttributes().Count(), 0);

  e.SetAttribute("c", NVariant(int32_t(3)));
  ASSERT_TRUE(e.HasAttribute("c"));
  // Clear drops all attributes at once, so it must empty the cache as a single removal does.
  e.Clear();
  EXPECT_EQ(MessageOf([&] { e.GetAttribute(); }), kNoAttribute);
}

TEST(NXmlElementAttributes, SetAttributeKeepsPositionAndFirstNameOrAppends) {
  NXmlElement e;
  e.SetAttribute("min", NVariant(int32_t(1)));
  e.SetAttribute("max", NVariant(int32_t(2)));
  // Matches "min" without regard to case: the value turns from a number into a text, while the
  // spelling "min" and the first place stay. "step" matches nothing and goes to the end.
  e.SetAttribute("Min", NVariant(NString("five")));
  e.SetAttribute(NXmlKey(NString(u"step")), NVariant(0.5));

  std::string order;
  for (const NXmlAttribute* a = e.GetAttributes().First(); a != nullptr; a = a->Next())
    order += Printable(a->GetKey().GetName()) + "=" + Printable(a->GetValue().ToString()) + " ";
  EXPECT_EQ(order, "min=five max=2 step=0.5 ");
}

TEST(NXmlElementAttributes, TextDefaultsAndRequiredAttributeMessage) {
  NXmlElement e;
  e.SetAttribute("count", NVariant(int64_t(-12)));
  // The stored integer is returned as text. The default is used only when no attribute has the
  // name, as with "size" below.
  EXPECT_EQ(e.GetAttributeText("COUNT", NString("none")), NString("-12"));
  EXPECT_EQ(e.GetAttributeText("size", NString("none")), NString("none"));
  EXPECT_EQ(e.GetAttributeText("size", NString()), NString());
  EXPECT_EQ(MessageOf([&] { e.GetRequiredAttribute("speed"); }),
            "Could not find required attribute (speed).");
  // Goes through a const reference so that the const form of the lookup is covered as well.
  const NXmlElement& constant = e;
  EXPECT_EQ(constant.GetRequiredAttribute(NXmlKey(NString(u"Count"))).ToInt(), -12);
}

// -- Sub-items -----------------------------------------------------------------

// Many attributes are looked up through an index; ending the element drops
// it once instead of building it afresh after each node it returns.
TEST(NXmlElementAttributes, EndingAnIndexedElementTakesNoMemory) {
  NXmlElement root("r");
  // Three times kIndexedFrom puts root well above the size at which its attributes get an index.
  // Each "c" child receives a single attribute.
  for (int32_t i = 0; i < 3 * NXmlAttributeList::kIndexedFrom; ++i) {
    root.SetAttribute(NXmlKey(NString::FromInt(i, 10, 0, u' ')), NVariant(i));
    root.AddSubItem("c").SetAttribute(NXmlKey(NString::FromInt(i, 10, 0, u' ')), NVariant(i));
  }
  NXmlElement& child = root.AddSubItem("c");
  // The target is itself one of root's children, so the source contains the element being filled.
  child.CopyChildrenFrom(root); // a sub-item with its own indexed attributes below
  child.GetSubItems().Last()->GetAttributes().Assign(root.GetAttributes());
  // Only what happens inside the lambda is counted, not the building above. The first measurement
  // covers an indexed element below the one deleted, the second covers root's own index. child
  // must not be used after this line.
  const int64_t deleting = allocationtest::AllocationsDuring([&] { child.Delete(); });
  const int64_t clearing = allocationtest::AllocationsDuring([&] { root.Clear(); });
  EXPECT_TRUE(root.IsEmpty());
  // Zero means something only when the counter sees every block. In other builds the test still
  // checks that root ends up empty.
  if (allocationtest::CountsEveryBlock()) {
    EXPECT_EQ(deleting, 0);
    EXPECT_EQ(clearing, 0);
  }
}

TEST(NXmlElementSubItems, GetOrAddSubItemFindsNamesWithoutCase) {
  NXmlElement root(NString("root"));
  NXmlElement& first = root.GetOrAddSubItem("Preset");
  // Equal addresses prove that the item was found and not added again. The final count of 2
  // confirms it.
  EXPECT_EQ(&root.GetOrAddSubItem("Preset"), &first);
  EXPECT_EQ(&root.GetOrAddSubItem("PRESET"), &first);
  EXPECT_EQ(first.GetParent(), &root);
  root.GetOrAddSubItem("folder");
  EXPECT_EQ(SubItemNames(root), "Preset folder");
  EXPECT_EQ(root.GetSubItems().Count(), 2);
}

TEST(NXmlElementSubItems, HasSubItemCacheAndMessages) {
  NXmlElement root;
  EXPECT_EQ(MessageOf([&] { root.GetSubItem(); }), kNoSubItem);
  NXmlElement& a = root.AddSubItem("a");
  NXmlElement& b = root.AddSubItem("b");
  ASSERT_TRUE(root.HasSubItem("B"));
  EXPECT_EQ(&root.GetSubItem(), &b);
  EXPECT_EQ(root.FindSubItem("A"), &a); // FindSubItem leaves the cache alone
  EXPECT_EQ(&root.GetSubItem(), &b);
  // A failed search must not leave b in the cache from the earlier success.
  EXPECT_FALSE(root.HasSubItem("c"));
  EXPECT_EQ(MessageOf([&] { root.GetSubItem(); }), kNoSubItem);
  EXPECT_EQ(MessageOf([&] { root.GetRequiredSubItem("c"); }),
            "Could not find required subitem (c).");
  EXPECT_EQ(&root.GetRequiredSubItem("a"), &a);
}

TEST(NXmlElementSubItems, DeleteUnlinksAndEmptiesTheParentsCache) {
  NXmlElement root;
  root.AddSubItem("a");
  NXmlElement& b = root.AddSubItem("b");
  b.AddSubItem("b1").AddSubItem("b2");
  root.AddSubItem("c");
  ASSERT_TRUE(root.HasSubItem("b"));
  // Ends b together with b1 and b2 below it, so the reference b is dead from here on. The parent's
  // cache pointed at b and has to be emptied in the same step.
  b.Delete();
  EXPECT_EQ(SubItemNames(root), "a c");
  // With two items left, each must be the other's direct neighbour. Checking Next and Previous
  // covers both directions of the relinking around the gap.
  EXPECT_EQ(root.GetSubItems().First()->Next(), root.GetSubItems().Last());
  EXPECT_EQ(root.GetSubItems().Last()->Previous(), root.GetSubItems().First());
  EXPECT_EQ(MessageOf([&] { root.GetSubItem(); }), kNoSubItem);

  root.Delete(); // a root is its declarer's: left as it is
  EXPECT_EQ(SubItemNames(root), "a c");
}

TEST(NXmlElementSubItems, DeepSearchIsPreOrderAndSetsCachesOnThePath) {
  // root: z(z1) a(a1(hit) hit) b(hit)
  NXmlElement root;
  NXmlElement& z = root.AddSubItem("z");
  z.AddSubItem("z1");
  NXmlElement& a = root.AddSubItem("a");
  NXmlElement& a1 = a.AddSubItem("a1");
  NXmlElement& hit = a1.AddSubItem("HIT");
  a.AddSubItem("hit");
  root.AddSubItem("b").AddSubItem("hit");

  // Fills z's cache first, so that finding it empty later proves the deep search resets the
  // elements it passes through without success.
  ASSERT_TRUE(z.HasSubItem("z1"));
  // Visits z, z1, a, a1 and then "HIT" below a1. The "hit" directly under a comes later although
  // it is nearer to the root, and so does the one under b.
  ASSERT_TRUE(root.HasSubItemDeep("hit"));
  // Each element on the path caches the hit itself, not the child that leads to it, so GetSubItem
  // on root returns an element that is not its direct child.
  EXPECT_EQ(&root.GetSubItem(), &hit);
  EXPECT_EQ(&a.GetSubItem(), &hit);
  EXPECT_EQ(&a1.GetSubItem(), &hit);
  EXPECT_EQ(MessageOf([&] { z.GetSubItem(); }), kNoSubItem); // searched in vain

  // An element whose own name matches is found before its subtree.
  EXPECT_TRUE(a.HasSubItemDeep("a1"));
  EXPECT_EQ(&a.GetSubItem(), &a1);
  // A search of the whole tree that fails empties the caches it set before, down to a1.
  EXPECT_FALSE(root.HasSubItemDeep("nowhere"));
  EXPECT_EQ(MessageOf([&] { root.GetSubItem(); }), kNoSubItem);
  EXPECT_EQ(MessageOf([&] { a1.GetSubItem(); }), kNoSubItem);
}

TEST(NXmlElementSubItems, CountRemoveAndFindByValue) {
  // store: preset folder(preset folder(preset preset)) Preset other
  NXmlElement store;
  store.AddSubItem("preset");
  NXmlElement& folder = store.AddSubItem("folder");
  folder.AddSubItem("preset");
  NXmlElement& inner = folder.AddSubItem("folder");
  inner.AddSubItem("preset").GetValue() = NVariant(NString("Warm"));
  inner.AddSubItem("preset").GetValue() = NVariant(int32_t(7));
  store.AddSubItem("Preset");
  store.AddSubItem("other");

  // One directly in store, one in folder, two in inner and the "Preset" after folder make 5. The
  // count covers all levels and ignores case.
  EXPECT_EQ(store.CountSubItems("PRESET"), 5);
  EXPECT_EQ(store.CountSubItems("folder"), 2);
  EXPECT_EQ(store.CountSubItems("missing"), 0);
  EXPECT_EQ(inner.FindSubItemByValue("preset", NString("warm")), nullptr); // case counts
  EXPECT_EQ(inner.FindSubItemByValue("preset", NString("Warm")), inner.GetSubItems().First());
  // The value is the integer 7. It is matched through its text form, whereas the element name is
  // matched without regard to case.
  EXPECT_EQ(inner.FindSubItemByValue("preset", NString("7")), inner.GetSubItems().Last());

  // Removes direct sub-items only, in either spelling. The one in folder and the two in inner
  // remain, hence 3.
  store.RemoveSubItems("preset");
  EXPECT_EQ(SubItemNames(store), "folder other");
  EXPECT_EQ(store.CountSubItems("preset"), 3);
}

TEST(NXmlElementSubItems, FindOrAddByAttribute) {
  NXmlElement root;
  NXmlElement& x = root.AddSubItem("module");
  x.SetAttribute("id", NVariant(int32_t(1)));
  NXmlElement& other = root.AddSubItem("link");
  other.SetAttribute("id", NVariant(int32_t(2)));
  NXmlElement& y = root.AddSubItem("Module");
  y.SetAttribute("ID", NVariant(NString("2")));

  // Numbers and their texts compare equal; only elements of the name count.
  EXPECT_EQ(root.FindSubItemByAttribute("module", NString("id"), NVariant(int32_t(2))), &y);
  // x was tried first, its id 1 did not match 2, and the search went on to y. Examining x left its
  // cache on that attribute.
  EXPECT_EQ(&x.GetAttribute(), &x.GetRequiredAttribute("id")); // examined: cache filled
  // "link" also has the id 2 but another name, so it was skipped before its attributes were looked
  // at.
  EXPECT_EQ(MessageOf([&] { other.GetAttribute(); }), kNoAttribute);
  EXPECT_EQ(root.FindSubItemByAttribute("module", NString("id"), NVariant(int32_t(3))), nullptr);

  EXPECT_EQ(&root.GetOrAddSubItemByAttribute("module", NString("id"), NVariant(int32_t(1))), &x);
  // No module has the id 3, so a new one is appended with the requested name and the attribute
  // already set.
  NXmlElement& added =
      root.GetOrAddSubItemByAttribute("module", NString("id"), NVariant(int32_t(3)));
  EXPECT_EQ(SubItemNames(root), "module link Module module");
  EXPECT_EQ(added.GetRequiredAttribute("id").ToInt(), 3);
}

// The tag serves as a label for the original place, so the order after sorting can be read from
// the element names, while the attribute holds the text that is sorted by.
NXmlElement& AddNamed(NXmlElement& parent, const char* tag, const NString& name) {
  NXmlElement& e = parent.AddSubItem(NString::FromAnsi(tag));
  e.SetAttribute("name", NVariant(name));
  return e;
}

TEST(NXmlElementSubItems, SortSubItemsIsStableWithoutCase) {
  NXmlElement root;
  AddNamed(root, "1", NString("b"));
  AddNamed(root, "2", NString("A"));
  AddNamed(root, "3", NString("a"));
  root.AddSubItem("4");                    // no attribute: the empty text sorts first
  AddNamed(root, "5", NString(u"\u00C1")); // Á sorts as A
  AddNamed(root, "6", NString("ab"));
  root.SortSubItems("NAME");
  // The sort texts are "", A, a, Á, ab and b. Items 2, 3 and 5 compare equal and keep the order
  // they were added in, and "NAME" finds the attribute "name".
  EXPECT_EQ(SubItemNames(root), "4 2 3 5 6 1");

  NXmlElement single;
  AddNamed(single, "only", NString("z"));
  single.SortSubItems("name");
  EXPECT_EQ(SubItemNames(single), "only");
}

// -- Lifetime and copies -------------------------------------------------------

TEST(NXmlElementCopies, ClearKeepsTheNameAndAssignReplacesIt) {
  NXmlElement e(NString("settings"));
  e.GetValue() = NVariant(int32_t(5));
  e.SetAttribute("a", NVariant(int32_t(1)));
  e.AddSubItem("x");
  e.SetFlags(3);
  // Resets value, attributes, sub-items and flags but not the name. The value becomes an empty
  // text and does not stay an integer.
  e.Clear();
  EXPECT_EQ(e.GetName(), NString("settings"));
  EXPECT_TRUE(e.GetValue().IsEmpty());
  EXPECT_EQ(e.GetValue().GetType(), NVariant::kText);
  EXPECT_EQ(e.GetAttributes().Count(), 0);
  EXPECT_EQ(e.GetSubItems().Count(), 0);
  EXPECT_EQ(e.GetFlags(), 0u);

  NXmlElement other(NString("state"));
  other.SetFlags(1);
  e.SetFlags(2);
  // other has the flags 1 and e has 2, yet the result is 0: Assign neither copies the source's
  // flags nor keeps the target's.
  e.Assign(other);
  EXPECT_EQ(e.GetName(), NString("state"));
  EXPECT_EQ(e.GetFlags(), 0u);
}

// root(value "v", a=1, buffer) with children p(q(r)) and s.
void BuildSample(NXmlElement& root) {
  // These three bytes appear as "$CQgH" in the text form that Shape prints: a "$" followed by
  // their base64.
  const uint8_t bytes[] = {9, 8, 7};
  // Overwrites the name the caller gave, so a "doc" element passed in becomes "root".
  root.SetName("root");
  root.GetValue() = NVariant(NString("v"));
  root.SetAttribute("a", NVariant(int32_t(1)));
  NVariant buffer;
  buffer.SetBuffer(bytes, 3, false);
  root.SetAttribute("data", buffer);
  NXmlElement& p = root.AddSubItem("p");
  p.SetAttribute("k", NVariant(NString("pk")));
  p.AddSubItem("q").AddSubItem("r").GetValue() = NVariant(2.5);
  root.AddSubItem("s");
}

// The tree as text: name[attributes]=value{children}.
std::string Shape(const NXmlElement& e) {
  // Recurses once per level and is therefore meant for small trees, not for the chains of
  // BuildChain. A bare element named s gives "s[]={}".
  std::string text = Printable(e.GetName()) + "[";
  for (const NXmlAttribute* a = e.GetAttributes().First(); a != nullptr; a = a->Next())
    text += Printable(a->GetKey().GetName()) + "=" + Printable(a->GetValue().ToString()) + ";";
  text += "]=" + Printable(e.GetValue().ToString()) + "{";
  for (const NXmlElement* c = e.GetSubItems().First(); c != nullptr; c = c->Next()) {
    // Checks the parent link of each sub-item on the way, which the text alone would not show.
    EXPECT_EQ(c->GetParent(), &e);
    text += Shape(*c);
  }
  return text + "}";
}

TEST(NXmlElementCopies, AssignMakesAnIndependentDeepCopy) {
  NXmlElement source;
  BuildSample(source);
  NXmlElement holder;
  // The target starts with another name and a child, both of which must disappear, while its place
  // under holder must stay.
  NXmlElement& target = holder.AddSubItem("old");
  target.AddSubItem("gone");
  target.Assign(source);
  EXPECT_EQ(Shape(target), Shape(source));
  EXPECT_EQ(target.GetParent(), &holder);

  const std::string before = Shape(source);
  // Changes the copy in three ways: a nested attribute, the bytes of a buffer and a removed child.
  // Anything still shared with the source would alter its text.
  target.GetRequiredSubItem("p").SetAttribute("k", NVariant(NString("changed")));
  target.GetRequiredAttribute("data").SetBuffer("xy", 2, false);
  target.GetRequiredSubItem("s").Delete();
  EXPECT_EQ(Shape(source), before);
}

TEST(NXmlElementCopies, MergeSetsAttributesAndAppendsChildren) {
  NXmlElement source;
  BuildSample(source);
  NXmlElement target(NString("keep"));
  target.SetAttribute("data", NVariant(int32_t(0)));
  target.SetAttribute("z", NVariant(int32_t(26)));
  target.AddSubItem("first");
  target.Merge(source);
  // "data" keeps its first place but takes the source's value, "z" is untouched and "a" is
  // appended. The target's name and empty value stay, although the source has the value "v", and
  // the new children follow "first".
  EXPECT_EQ(Shape(target),
            "keep[data=$CQgH;z=26;a=1;]={first[]={}p[k=pk;]={q[]={r[]=2.5{}}}s[]={}}");
}

TEST(NXmlElementCopies, CopiesBetweenRelativesWork) {
  NXmlElement root;
  BuildSample(root);
  // Taken as text beforehand, because the assignment further down ends this element.
  const std::string p = Shape(root.GetRequiredSubItem("p"));

  NXmlElement twice;
  BuildSample(twice);
  // Source and target are the same list. The copy must stop at the children present at the start,
  // or it would go on copying the ones it has just appended.
  twice.CopyChildrenFrom(twice);
  EXPECT_EQ(SubItemNames(twice), "p s p s");

  NXmlElement merged;
  BuildSample(merged);
  // Setting the attributes onto themselves leaves 2, while the children are doubled, so "r" occurs
  // twice.
  merged.Merge(merged);
  EXPECT_EQ(merged.GetAttributes().Count(), 2);
  EXPECT_EQ(merged.CountSubItems("r"), 2);

  // An element takes the contents of its own descendant, and the other way.
  root.Assign(root.GetRequiredSubItem("p"));
  EXPECT_EQ(Shape(root), p);
  NXmlElement& q = root.GetRequiredSubItem("q");
  // Here the source contains the target. q receives root's contents as they were before the call,
  // including a copy of the old q, and keeps its place under root.
  q.Assign(root);
  EXPECT_EQ(Shape(q), "p[k=pk;]={q[]={r[]=2.5{}}}");
  EXPECT_EQ(q.GetParent(), &root);

  // Self-assignment must leave the tree as it is. The outer p is root and the inner one is the
  // former q, renamed by the assignment above.
  root.Assign(root);
  EXPECT_EQ(Shape(root), "p[k=pk;]={p[k=pk;]={q[]={r[]=2.5{}}}}");
}

// -- Value data --------------------------------------------------------------------

TEST(NXmlElementValueData, ShortValuesByMode) {
  // The last argument of GetValueData decides what happens when the value is shorter than the
  // block: 0 raises, 1 leaves the remaining bytes alone and 2 sets them to zero.
  const uint8_t ten[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  for (bool compress : {false, true}) {
    NXmlElement e;
    e.SetValueData(ten, 10, compress);
    EXPECT_EQ(e.GetValue().IsCompressed(), compress);
    uint8_t block[16];
    // 0xEE is neither zero nor one of the ten values, so untouched, copied and cleared bytes can
    // be told apart.
    std::memset(block, 0xEE, sizeof(block));
    EXPECT_EQ(MessageOf([&] { e.GetValueData(block, 16, false, 0); }),
              "Value doesn't have correct format.");
    EXPECT_EQ(std::memcmp(block, ten, 10), 0); // the bytes delivered stay

    std::memset(block, 0xEE, sizeof(block));
    EXPECT_EQ(e.GetValueData(block, 16, false, 1), 10);
    EXPECT_EQ(std::memcmp(block, ten, 10), 0);
    for (int i = 10; i < 16; ++i)
      EXPECT_EQ(block[i], 0xEE) << i;

    std::memset(block, 0xEE, sizeof(block));
    EXPECT_EQ(e.GetValueData(block, 16, false, 2), 10);
    EXPECT_EQ(std::memcmp(block, ten, 10), 0);
    for (int i = 10; i < 16; ++i)
      EXPECT_EQ(block[i], 0) << i;

    uint8_t exact[10] = {};
    // With an exact fit, mode 0 has nothing to complain about. A value longer than the block is
    // cut without an error as well, as the 4-byte block shows.
    EXPECT_EQ(e.GetValueData(exact, 10, false, 0), 10);
    EXPECT_EQ(std::memcmp(exact, ten, 10), 0);
    uint8_t small[4] = {};
    EXPECT_EQ(e.GetValueData(small, 4, false, 0), 4); // never more than the block
    EXPECT_EQ(std::memcmp(small, ten, 4), 0);
  }
}

TEST(NXmlElementValueData, TextsEmptyValuesAndNumbers) {
  NXmlElement e;
  uint8_t block[4];
  // "$" and base64, or hexadecimal pairs, as the text forms of byte values.
  e.GetValue() = NVariant(NString("$YWJj"));
  EXPECT_EQ(e.GetValueData(block, 3, false, 0), 3);
  EXPECT_EQ(std::memcmp(block, "abc", 3), 0);
  e.GetValue() = NVariant(NString("78797a"));
  EXPECT_EQ(e.GetValueData(block, 3, false, 0), 3);
  EXPECT_EQ(std::memcmp(block, "xyz", 3), 0);

  // A compressed value written as text inflates with inflateText only.
  NXmlElement packed;
  packed.SetValueData("hello", 5, true);
  // Turns the compressed value into an ordinary text, so only the third argument can ask for
  // inflating.
  e.GetValue() = NVariant(packed.GetValue().ToString());
  uint8_t five[5];
  EXPECT_EQ(e.GetValueData(five, 5, true, 0), 5);
  EXPECT_EQ(std::memcmp(five, "hello", 5), 0);
  // Mode 1 keeps a difference in length from raising. Only the bytes matter here.
  e.GetValueData(five, 5, false, 1); // the zlib bytes themselves
  EXPECT_NE(std::memcmp(five, "hello", 5), 0);

  e.SetValueData(nullptr, 0, false);
  EXPECT_TRUE(e.GetValue().IsEmpty());
  std::memset(block, 0xEE, sizeof(block));
  EXPECT_EQ(e.GetValueData(block, 4, false, 1), 0); // an empty value zeroes the block
  EXPECT_EQ(block[0] | block[1] | block[2] | block[3], 0);
  EXPECT_EQ(MessageOf([&] { e.GetValueData(block, 4, false, 0); }),
            "Value doesn't have correct format.");
  // An empty value fills a block of size zero exactly, so even mode 0 does not raise.
  EXPECT_EQ(e.GetValueData(block, 0, false, 0), 0);

  // A number has no byte form. Mode 0 reports that with its own message, while mode 1 treats it
  // like an empty value: the block is zeroed and 0 is returned.
  e.GetValue() = NVariant(int32_t(12));
  EXPECT_EQ(MessageOf([&] { e.GetValueData(block, 4, false, 0); }), "Not a buffer variant.");
  std::memset(block, 0xEE, sizeof(block));
  EXPECT_EQ(e.GetValueData(block, 4, false, 1), 0);
  EXPECT_EQ(block[0] | block[1] | block[2] | block[3], 0);
}

TEST(NXmlElementValueData, WriteValueToStreamWritesAllAndRewinds) {
  std::vector<uint8_t> bytes(100000);
  // The conversion keeps the low byte, so i = 37 gives 259 - 256 = 3.
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<uint8_t>(i * 7);
  NXmlElement e;
  e.SetValueData(bytes.data(), static_cast<int64_t>(bytes.size()), true);
  NMemoryStream stream;
  e.WriteValueToStream(stream, false);
  EXPECT_EQ(stream.GetSize(), 100000);
  // The stream is back at its start, ready to be read without a Seek.
  EXPECT_EQ(stream.GetPosition(), 0);
  EXPECT_EQ(std::memcmp(stream.GetData(), bytes.data(), bytes.size()), 0);

  NXmlElement empty;
  // A position other than the start shows that an empty value leaves the stream alone: no rewind,
  // no write and no change of size.
  stream.Seek(5, NStream::kFromStart);
  empty.WriteValueToStream(stream, false);
  EXPECT_EQ(stream.GetPosition(), 5);
  EXPECT_EQ(stream.GetSize(), 100000);
}

// -- Iterators ------------------------------------------------------------------------

TEST(NXmlIterators, TreeIteratorVisitsPreOrder) {
  NXmlElement root(NString("root"));
  NXmlElement& a = root.AddSubItem("A");
  a.AddSubItem("A1").AddSubItem("A11");
  a.AddSubItem("A2");
  root.AddSubItem("B").SetAttribute("x", NVariant(int32_t(1)));
  std::string visited;
  NXmlTreeIterator it;
  // Begin only sets the start. The first Next moves to root itself, so Current is usable only
  // after Next has returned true.
  for (it.Begin(root); it.Next();)
    visited += Printable(it.Current()->GetName()) + " ";
  EXPECT_EQ(visited, "root A A1 A11 A2 B ");
  EXPECT_EQ(it.Current(), nullptr);
  EXPECT_FALSE(it.Next());

  NXmlElement lone(NString("lone"));
  it.Begin(lone);
  ASSERT_TRUE(it.Next());
  EXPECT_EQ(it.Current(), &lone);
  EXPECT_FALSE(it.Next());
}

TEST(NXmlIterators, SubItemIteratorMatchesNamesOrPrefixes) {
  NXmlElement root;
  for (const char* name : {"resource", "Resource2", "res", "other", "RESOURCE", "resourc"})
    root.AddSubItem(NString::FromAnsi(name));
  NXmlSubItemIterator it;
  std::string names;
  // Whole names are compared without regard to case, so "Resource2", "res" and "resourc" are
  // passed over.
  for (it.Begin(root, "Resource"); it.Next();)
    names += Printable(it.Current()->GetName()) + " ";
  EXPECT_EQ(names, "resource RESOURCE ");
  EXPECT_FALSE(it.Next());

  names.clear();
  // Begin restarts the same iterator. NextPrefix also accepts "Resource2", but not "resourc",
  // which is shorter than the prefix.
  for (it.Begin(root, "resource"); it.NextPrefix();)
    names += Printable(it.Current()->GetName()) + " ";
  EXPECT_EQ(names, "resource Resource2 RESOURCE ");

  NXmlElement empty;
  it.Begin(empty, "x");
  EXPECT_FALSE(it.Next());
  EXPECT_EQ(it.Current(), nullptr);
}

// -- Large trees and the pools --------------------------------------------------------

// A chain of depth elements below root, each with one attribute.
NXmlElement& BuildChain(NXmlElement& root, int32_t depth) {
  NXmlElement* e = &root;
  for (int32_t i = 0; i < depth; ++i) {
    // The last element is named "deepest" and has i = depth - 1. The depth - 1 elements above it
    // are named "level".
    e = &e->AddSubItem(i + 1 == depth ? NString("deepest") : NString("level"));
    e->SetAttribute("i", NVariant(i));
  }
  return *e;
}

// Runs f to its end on a thread with a 256 KiB stack: far too small for any
// operation that recursed once per level of a deep tree.
void RunOnSmallStack(void (*f)()) {
  // f is a plain function pointer because the thread receives a single void*. A lambda without
  // captures converts to it.
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, 256 * 1024), 0);
  pthread_t thread;
  ASSERT_EQ(pthread_create(
                &thread, &attributes,
                [](void* body) -> void* {
                  reinterpret_cast<void (*)()>(body)();
                  return nullptr;
                },
                reinterpret_cast<void*>(f)),
            0);
  // Waits for f to finish, so its checks are complete before the calling test goes on.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
}

TEST(NXmlElementTrees, DeepChainsAreCopiedSearchedAndDestroyedWithoutRecursion) {
  RunOnSmallStack([] {
    // 1000 levels is the text parser's limit; the far deeper chain shows that
    // no operation recurses.
    for (int32_t depth : {1000, 100000}) {
      NXmlElement root;
      BuildChain(root, depth);
      NXmlElement copy;
      copy.Assign(root);
      // The copy holds depth - 1 "level" elements and one "deepest". Together with the root, the
      // iterator visits depth + 1.
      EXPECT_EQ(copy.CountSubItems("level"), depth - 1);
      ASSERT_TRUE(copy.HasSubItemDeep("deepest"));
      EXPECT_EQ(copy.GetSubItem().GetRequiredAttribute("i").ToInt(), depth - 1);
      int32_t visited = 0;
      NXmlTreeIterator it;
      for (it.Begin(copy); it.Next();)
        ++visited;
      EXPECT_EQ(visited, depth + 1);
      copy.Merge(root); // a second chain beside the first
      EXPECT_EQ(copy.CountSubItems("deepest"), 2);
      // Ends one whole chain of two, leaving the depth - 1 "level" elements of the other.
      copy.GetSubItems().First()->Delete();
      EXPECT_EQ(copy.CountSubItems("level"), depth - 1);
    } // the trees are destroyed here, on the small stack
  });
}

TEST(NXmlElementTrees, WideTreesAreCopiedAndDestroyed) {
  NXmlElement root;
  for (int32_t i = 0; i < 20000; ++i)
    root.AddSubItem("item").AddSubItem("leaf");
  NXmlElement copy;
  copy.Assign(root);
  EXPECT_EQ(copy.GetSubItems().Count(), 20000);
  EXPECT_EQ(copy.CountSubItems("leaf"), 20000);
  // Removes all 20000 direct items, each with the leaf below it.
  copy.RemoveSubItems("item");
  EXPECT_EQ(copy.GetSubItems().Count(), 0);
}

TEST(NXmlElementTrees, DestroyedNodesGoBackToThePools) {
  // Addresses are kept as plain pointers because the nodes are gone by the time they are compared.
  // Sets are enough here, as the order of reuse does not matter in this test.
  std::set<void*> elements;
  std::set<void*> attributes;
  {
    NXmlElement root;
    BuildSample(root);
    BuildChain(root.AddSubItem("chain"), 50);
    NXmlTreeIterator it;
    for (it.Begin(root); it.Next();) {
      // root is a local variable and not a pool node, so it is left out. That makes 55 elements:
      // p, q, r, s, "chain" and its 50 levels.
      if (it.Current() != &root) elements.insert(it.Current());
      for (const NXmlAttribute* a = it.Current()->GetAttributes().First(); a != nullptr;
           a = a->Next())
        attributes.insert(const_cast<NXmlAttribute*>(a));
    }
  }
  // Freed nodes are handed out again before the pools carve new ones.
  std::set<void*> again;
  // Asks for exactly as many nodes as were freed. One more could be a node that was never in the
  // tree.
  for (size_t i = 0; i < elements.size(); ++i)
    again.insert(NXmlElement::Create());
  EXPECT_EQ(again, elements);
  // These nodes belong to no tree, so nothing else would return them to the pool.
  for (void* e : again)
    GetElementPool().Free(e);
  again.clear();
  for (size_t i = 0; i < attributes.size(); ++i)
    again.insert(AllocAttributeNode());
  EXPECT_EQ(again, attributes);
  for (void* a : again)
    GetAttributeNodePool().Free(a);

  NXmlElement root;
  NXmlElement& single = root.AddSubItem("one");
  single.Delete();
  void* reused = NXmlElement::Create();
  // The node freed last is the next one handed out.
  EXPECT_EQ(reused, &single);
  GetElementPool().Free(reused);
}

// A tree built on one thread and destroyed on another returns every node, in
// document order: a thread that starts afresh is handed the same nodes in the
// order a parse of the same document takes them.
TEST(NXmlElementTrees, ATreeDestroyedOnAnotherThreadReturnsItsNodesInDocumentOrder) {
  for (int items : {3, 100}) {
    // Held on the heap so that a thread other than the builder can destroy it.
    auto holder = std::make_unique<NXmlElement>();
    std::vector<void*> elements;
    std::vector<void*> attributes;
    // Each thread is joined before the next one starts, so the variables captured by reference
    // need no lock.
    std::thread([&] {
      NXmlElement& doc = holder->AddSubItem("doc");
      BuildSample(doc);
      for (int i = 0; i < items; ++i) {
        NXmlElement& item = doc.AddSubItem("item");
        item.SetAttribute("n", NVariant(int32_t(i)));
        item.AddSubItem("leaf").SetAttribute("m", NVariant(int32_t(i)));
      }
      NXmlTreeIterator it;
      // The iterator visits in document order, so the vectors record the expected order as well as
      // the nodes. For 3 items that is 11 elements, 5 from doc and the sample and 2 per item, and
      // 9 attributes, 3 and 2 per item.
      for (it.Begin(*holder); it.Next();) {
        if (it.Current() != holder.get()) elements.push_back(it.Current());
        for (const NXmlAttribute* a = it.Current()->GetAttributes().First(); a != nullptr;
             a = a->Next())
          attributes.push_back(const_cast<NXmlAttribute*>(a));
      }
    }).join();
    std::thread([&] { holder.reset(); }).join();

    std::vector<void*> elementsAgain;
    std::vector<void*> attributesAgain;
    // A third, new thread has freed nothing itself, so the nodes it gets show what the destroying
    // thread passed on and in which order.
    std::thread([&] {
      for (size_t i = 0; i < elements.size(); ++i)
        elementsAgain.push_back(NXmlElement::Create());
      for (size_t i = 0; i < attributes.size(); ++i)
        attributesAgain.push_back(AllocAttributeNode());
      for (void* e : elementsAgain)
        GetElementPool().Free(e);
      for (void* a : attributesAgain)
        GetAttributeNodePool().Free(a);
    }).join();
    EXPECT_EQ(elementsAgain, elements) << items;
    EXPECT_EQ(attributesAgain, attributes) << items;
  }
}

TEST(NXmlElementSubItems, MoveSubItemPlacesTheItemAtTheTargetIndex) {
  struct Case {
    int32_t from;
    int32_t to;
    const char* result;
  };
  // The target index counts after the item is taken out: moving 0 to 1 turns "a b c" into "b a c".
  // Targets outside the list are clamped, 10 to the end and -3 to the front, while a source index
  // that does not exist changes nothing.
  const Case cases[] = {{2, 0, "c a b"},  {0, 10, "b c a"}, {0, 2, "b c a"}, {1, 1, "a b c"},
                        {2, -3, "c a b"}, {0, 1, "b a c"},  {5, 0, "a b c"}};
  for (const Case& c : cases) {
    NXmlElement root("root");
    for (const char* name : {"a", "b", "c"})
      root.AddSubItem(NString::FromAnsi(name));
    root.MoveSubItem(c.from, c.to);
    EXPECT_EQ(SubItemNames(root), c.result) << c.from << " -> " << c.to;
  }
  NXmlElement one("root");
  one.AddSubItem(NString("a"));
  one.MoveSubItem(0, 5);
  EXPECT_EQ(SubItemNames(one), "a");
}

TEST(NXmlElementSubItems, MoveIntoSubItemsRelinksAnItemAndRefusesCycles) {
  NXmlElement root("root");
  NXmlElement& folder = root.AddSubItem(NString("folder"));
  NXmlElement& inner = folder.AddSubItem(NString("inner"));
  NXmlElement& item = root.AddSubItem(NString("item"));
  ASSERT_TRUE(root.HasSubItem(NString("item")));
  // Relinks the same node, so the reference item stays valid. root loses the item its cache
  // pointed at, and the cache has to be emptied.
  folder.MoveIntoSubItems(item);
  EXPECT_EQ(SubItemNames(root), "folder");
  EXPECT_EQ(SubItemNames(folder), "inner item");
  EXPECT_EQ(item.GetParent(), &folder);
  EXPECT_EQ(MessageOf([&] { root.GetSubItem(); }).substr(0, 24), "There is no subitem in t");
  EXPECT_EQ(MessageOf([&] { inner.MoveIntoSubItems(folder); }),
            "An element cannot be moved into itself.");
  // root has no parent either, but the cycle is what gets reported, since folder lies below root.
  EXPECT_EQ(MessageOf([&] { folder.MoveIntoSubItems(root); }),
            "An element cannot be moved into itself.");
  // Unrelated to folder, so no cycle is involved and only the missing parent is refused.
  NXmlElement loose("loose");
  EXPECT_EQ(MessageOf([&] { folder.MoveIntoSubItems(loose); }), "A document root cannot be moved.");
}

} // namespace
