/*
 * Checks the folder tree of the presets window: which rows it lists, how keys, clicks and drags
 * change it, how its state is saved and loaded, and what it paints. A fixture builds a small tree
 * over a fake view with rows of 16 pixels, so a coordinate divided by 16 gives a row. The tree
 * lists its rows in Refresh, so tests call it after changing items or options directly. Expected
 * rows and painting are compared as text.
 */
#include "presets/presetable/NPresetFolderTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakePresetsWindowView.h"
#include "PresetStoreFixture.h"
#include "TestText.h"
#include "io/xml/NXmlElement.h"

namespace {

using Input = NPresetTreeInput;

NPresetFolderItem* AddChild(NPresetFolderItem& parent, const char* name) {
  auto child = std::make_unique<NPresetFolderItem>();
  child->flags = NPresetFolderItem::kNewItemFlags;
  child->name = NString::FromAnsi(name);
  child->parent = &parent;
  child->depth = parent.depth + 1;
  NPresetFolderItem* added = child.get();
  // The parent owns the child through a unique_ptr, so the plain pointer returned stays valid
  // while the list grows, but not once the child is removed.
  parent.children.push_back(std::move(child));
  // Linking comes after the child is in the list, so that it takes part in the sibling links that
  // painting and row listing depend on.
  parent.LinkChildren();
  return added;
}

// root { A { A1 { A11 }, A2 }, B { B1 }, C }
struct TreeFixture : testing::Test {
  TreeFixture() {
    root = new NPresetFolderItem;
    root->flags = NPresetFolderItem::kNewItemFlags;
    a = AddChild(*root, "A");
    a1 = AddChild(*a, "A1");
    a11 = AddChild(*a1, "A11");
    a2 = AddChild(*a, "A2");
    b = AddChild(*root, "B");
    b1 = AddChild(*b, "B1");
    c = AddChild(*root, "C");
    tree.SetOptions(NPresetFolderTree::kShowRoot);
    // The fixture does not delete the root after this call: the tree takes it over.
    tree.SetRoot(root);
  }

  std::string Rows() const {
    std::string text;
    for (const NPresetFolderItem* row : tree.GetRows())
      text += (row == root ? std::string("root") : Printable(row->name)) + " ";
    return text;
  }
  Input Key(int32_t key) const {
    Input input;
    input.type = Input::Type::kKeyDown;
    input.key = key;
    return input;
  }
  Input Click(int32_t x, int32_t row) const {
    Input input;
    input.type = Input::Type::kLeftDown;
    input.x = x;
    // Four pixels below the top edge of the row, with the view not scrolled.
    input.y = row * 16 + 4;
    return input;
  }

  // Declared before the tree, which refers to it and must be destroyed first.
  FakeTreeView view;
  NPresetFolderTree tree{view};
  NPresetFolderItem* root;
  NPresetFolderItem *a, *a1, *a11, *a2, *b, *b1, *c;
};

TEST_F(TreeFixture, AHiddenRootListsOnlyItsFirstChildsSubtree) {
  tree.SetOptions(0);
  tree.Refresh();
  // B and C are absent, because without a visible root the second and later children are not
  // listed.
  EXPECT_EQ(Rows(), "A A1 A11 A2 ");
  EXPECT_EQ(tree.GetCurrent(), a);
  // This destroys every item but the root, so the fixture's pointers to them dangle from here on.
  root->children.clear();
  tree.Refresh();
  EXPECT_EQ(Rows(), "");
  EXPECT_EQ(tree.GetCurrent(), nullptr);
}

TEST_F(TreeFixture, ClosingABranchThatHoldsTheCurrentItemMakesTheBranchCurrent) {
  tree.Refresh();
  tree.SelectRow(tree.RowOf(a11), false);
  tree.ToggleOpen(a);
  EXPECT_EQ(tree.GetCurrent(), a);
  EXPECT_EQ(Rows(), "root A B B1 C ");
  tree.ToggleOpen(b1); // no children: left alone
  EXPECT_EQ(Rows(), "root A B B1 C ");
}

TEST_F(TreeFixture, KeysMoveTheSelectionWithinTheRows) {
  tree.Refresh(); // root A A1 A11 A2 B B1 C; a page is four rows
  // A move stops at the first and last row: page down from A at row 1 reaches row 5, B, while from
  // B it would reach row 9 and stops at C in row 7. The key counts as handled even when nothing
  // moves.
  struct Case {
    NPresetFolderItem* from;
    int32_t key;
    NPresetFolderItem* to;
  };
  const Case cases[] = {
      {root, Input::kUp, root}, {c, Input::kDown, c},     {a1, Input::kPageUp, root},
      {a, Input::kPageDown, b}, {b, Input::kPageDown, c}, {b, Input::kHome, root},
      {a, Input::kEnd, c},      {a1, Input::kUp, a},      {a1, Input::kDown, a11},
  };
  for (const Case& item : cases) {
    tree.SelectItem(item.from);
    EXPECT_TRUE(tree.OnEvent(Key(item.key)));
    EXPECT_EQ(tree.GetCurrent(), item.to) << Printable(item.from->name) << " key " << item.key;
  }
  Input other = Key('Q');
  EXPECT_FALSE(tree.OnEvent(other));
  // Enter arriving as a character is taken as well, whereas the unknown key before it is left to
  // others.
  other.type = Input::Type::kCharacter;
  other.key = Input::kEnter;
  EXPECT_TRUE(tree.OnEvent(other));
}

TEST_F(TreeFixture, SpaceTogglesAVisibleCheckBoxOnEnabledItemsElseTheOpenState) {
  tree.Refresh();
  tree.SelectItem(a);
  tree.OnEvent(Key(Input::kSpace)); // no check boxes shown: opens or closes
  EXPECT_FALSE(a->IsOpen());
  tree.SetCheckBoxesShown(true);
  tree.OnEvent(Key(Input::kSpace));
  EXPECT_EQ(a->GetCheck(), 1);
  a->flags &= ~NPresetFolderItem::kEnabled;
  // On a disabled item with a check box, Space changes neither the check nor the open state.
  tree.OnEvent(Key(Input::kSpace));
  EXPECT_EQ(a->GetCheck(), 1);
  EXPECT_FALSE(a->IsOpen());
}

TEST_F(TreeFixture, ClicksToggleChecksAndBranchesOrSelect) {
  tree.SetCheckBoxesShown(true);
  tree.Refresh(); // level of A is 2: its open column 16..29, its check box 30..41
  EXPECT_EQ(tree.GetCursorShape(31, 1 * 16 + 4), NPresetFolderTree::kClickableCursor);
  EXPECT_EQ(tree.GetCursorShape(60, 1 * 16 + 4), 0);
  tree.OnEvent(Click(31, 1));
  EXPECT_EQ(a->GetCheck(), 1);
  tree.OnEvent(Click(20, 1));
  EXPECT_FALSE(a->IsOpen());
  // A was closed by the click before, so the rows are now root, A, B, and row 2 is B.
  tree.OnEvent(Click(60, 2)); // B's caption
  EXPECT_EQ(tree.GetCurrent(), b);
  EXPECT_TRUE(tree.OnEvent(Click(60, 40))); // outside every row: taken
  EXPECT_EQ(tree.GetCurrent(), b);
}

TEST_F(TreeFixture, SingleBranchModeWithCloseOthersOpensOnlyTheClickedBranch) {
  a1->SetOpen(false);
  tree.SetOptions(NPresetFolderTree::kShowRoot | NPresetFolderTree::kSingleBranch |
                  NPresetFolderTree::kCloseOthers);
  tree.Refresh(); // root A A1 A2 B B1 C
  // B is open already and stays open: in this mode the click selects the branch and closes its
  // sibling A, but not the root, which is B's ancestor.
  tree.OnEvent(Click(60, tree.RowOf(b)));
  EXPECT_EQ(Rows(), "root A B B1 C ");
  EXPECT_EQ(tree.GetCurrent(), b);
  EXPECT_TRUE(root->IsOpen() && b->IsOpen() && !a->IsOpen());
}

TEST_F(TreeFixture, ASavedSelectionFindsTheDeepestItemThatStillExists) {
  tree.Refresh();
  tree.SelectItem(a11);
  NXmlElement state("tree");
  tree.SaveWindowState(state);
  NXmlElement path("x");
  path.Assign(state);
  // A11 is destroyed while the rows still point to it, so Refresh must follow before the tree is
  // used again. The saved path A, A1, A11 then matches as far as A1.
  a1->children.clear(); // A11 is gone
  tree.Refresh();
  tree.LoadWindowState(path);
  EXPECT_EQ(tree.GetCurrent(), a1);

  NXmlElement unknown("tree");
  unknown.AddSubItem(NString("selected"))
      .AddSubItem(NString("item"))
      .SetAttribute(NXmlKey("id"), NVariant(NString("Nowhere")));
  // When not even the first name of the path matches, the selection falls back to the root.
  tree.LoadWindowState(unknown);
  EXPECT_EQ(tree.GetCurrent(), root);
}

TEST_F(TreeFixture, ChecksOfClosedBranchesAreSavedOnlyWithCheckBoxes) {
  a1->SetCheck(1);
  a->SetOpen(false);
  NXmlElement with("tree");
  tree.SetCheckBoxesShown(true);
  // A1 lies in the closed branch A. With check boxes its check is saved all the same; the second
  // state below leaves it out.
  tree.SaveItemState(*root, with);
  NXmlElement without("tree");
  tree.SetCheckBoxesShown(false);
  tree.SaveItemState(*root, without);

  tree.SetCheckBoxesShown(true);
  // Marks are cleared before each load, so a check found afterwards can only come from the state.
  tree.ClearMarks(*root);
  tree.LoadItemState(*root, with);
  EXPECT_EQ(a1->GetCheck(), 1);
  EXPECT_FALSE(a->IsOpen());
  EXPECT_TRUE(b->IsOpen());
  tree.ClearMarks(*root);
  tree.LoadItemState(*root, without);
  EXPECT_EQ(a1->GetCheck(), 0);
  EXPECT_TRUE(b->IsOpen());
}

TEST_F(TreeFixture, EmptyNamesAreNeitherSavedNorMatched) {
  a2->name = NString();
  tree.SelectItem(a2);
  NXmlElement state("tree");
  tree.SaveWindowState(state);
  NXmlElement& selected = *state.FindSubItem(NString("selected"));
  // The path stops before the nameless A2, so loading this selection would lead to A.
  EXPECT_EQ(selected.GetSubItems().Count(), 1); // "A" only
  int32_t ids = 0;
  NXmlTreeIterator it;
  for (it.Begin(state); it.Next();)
    if (Attribute(*it.Current(), "id") == "<none>" && it.Current()->GetName() == NString("item"))
      ++ids;
  EXPECT_EQ(ids, 0);

  a2->SetOpen(false);
  NXmlElement load("tree");
  NXmlElement& entry = load.AddSubItem(NString("item"));
  entry.SetAttribute(NXmlKey("id"), NVariant(NString("A")));
  entry.SetAttribute(NXmlKey("open"), NVariant(int8_t{1}));
  NXmlElement& blank = entry.AddSubItem(NString("item"));
  // An empty id must not match A2, whose name is empty too, or A2 would be opened by it.
  blank.SetAttribute(NXmlKey("id"), NVariant(NString()));
  blank.SetAttribute(NXmlKey("open"), NVariant(int8_t{1}));
  tree.LoadItemState(*root, load);
  EXPECT_TRUE(a->IsOpen());
  EXPECT_FALSE(a2->IsOpen());
}

// Records a row's painting as text.
class RecordingSink : public NPresetTreePaintSink {
public:
  void Background(const NPresetRect&, uint8_t flags) override {
    out += "bg" + std::to_string(flags) + " ";
  }
  void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override {
    out += "line(" + std::to_string(x1) + "," + std::to_string(y1) + "," + std::to_string(x2) +
           "," + std::to_string(y2) + ") ";
  }
  void OpenBox(const NPresetRect& r, bool open) override {
    out += std::string(open ? "open" : "closed") + Rect(r);
  }
  void CheckBox(const NPresetRect& r, int32_t state) override {
    out += "check" + std::to_string(state) + Rect(r);
  }
  void Caption(const NPresetRect& r, const NPresetCaption*, bool disabled) override {
    out += std::string(disabled ? "grey" : "caption") + Rect(r);
  }
  static std::string Rect(const NPresetRect& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
           std::to_string(r.right) + "," + std::to_string(r.bottom) + ") ";
  }
  // Calls are appended in order, so a comparison also fixes the sequence of painting.
  std::string out;
};

TEST_F(TreeFixture, ARowAtDepthTwoDrawsItsLinesBoxAndCaptionAtTheTreeMetrics) {
  tree.SetOptions(0); // rows A A1 A11 A2; A1 is at depth 2, level 2
  tree.Refresh();
  RecordingSink sink;
  tree.PaintItem(sink, NPresetRect{0, 16, 199, 31}, tree.RowOf(a1));
  // x0 = 2; line x = 2 + 14 + 5 = 21; middle 16 + 8 = 24; caption from 2 + 2 * 14 = 30.
  // A1 has a next sibling, so its line runs to the bottom; A (depth 1) has B after it.
  EXPECT_EQ(sink.out, "bg52 line(21,16,21,31) line(21,24,28,24) open(17,20,25,28) "
                      "line(7,16,7,31) caption(30,16,199,31) ");
  tree.SetCheckBoxesShown(true);
  sink.out.clear();
  tree.PaintItem(sink, NPresetRect{0, 48, 199, 63}, tree.RowOf(a2));
  // A2 has no next sibling, so its upright line ends at the middle, 48 + 8 = 56, and without
  // children it has no open box. The caption moves right by the check box and its gap, 30 + 12 + 3
  // = 45. The box is 12 high in a row of 16, so it starts 2 pixels down, at 50.
  EXPECT_EQ(sink.out, "bg52 line(21,48,21,56) line(21,56,28,56) line(7,48,7,63) "
                      "caption(45,48,199,63) check0(30,50,41,61) ");
}

TEST_F(TreeFixture, RevealingAnItemBeforeLayoutOpensItsAncestorsAndAfterItScrolls) {
  FakeTreeView fresh;
  fresh.laidOut = false;
  NPresetFolderTree early(fresh);
  auto* top = new NPresetFolderItem;
  NPresetFolderItem* x = AddChild(*top, "X");
  NPresetFolderItem* x1 = AddChild(*x, "X1");
  x->SetOpen(false);
  early.SetRoot(top); // no rows yet
  // With no layout there is nothing to scroll, but the closed ancestor is opened at once so that
  // the item will have a row.
  early.RevealItem(x1);
  EXPECT_TRUE(x->IsOpen());

  a->SetOpen(false);
  view.rowHeight = 0;
  tree.Refresh(); // rows without a row height: the item waits for the next layout
  tree.RevealItem(a11);
  EXPECT_FALSE(a->IsOpen());
  view.rowHeight = 16;
  tree.Refresh();
  EXPECT_TRUE(a->IsOpen());
  tree.RevealItem(a11);
  // A11 is in row 3, so its pixels run from 3 * 16 = 48 to 63.
  EXPECT_EQ(view.scrolls.back(), "48..63");
}

TEST_F(TreeFixture, DropsAndDragsFindTheRowUnderThePointer) {
  struct Handler : NPresetDropHandler {
    void MovePresetToFolder(NPresetFolderItem* folder) override { dropped = folder; }
    NPresetFolderItem* dropped = nullptr;
  } handler;
  tree.SetDropHandler(&handler);
  tree.Refresh();
  EXPECT_FALSE(tree.AcceptPresetDrag(NString("file"), 20));
  // A drag of the right kind selects the row under it, here y 20 in row 1, while another kind is
  // refused.
  EXPECT_TRUE(tree.AcceptPresetDrag(NString("PRESET"), 20));
  EXPECT_EQ(tree.GetCurrent(), a);
  // Eight rows end at pixel 127, so y 130 hits none and the handler is not called. The drop below,
  // at y 82, lies in row 5, which is B.
  EXPECT_FALSE(tree.DropPreset(16 * 8 + 2)); // below the last row
  EXPECT_EQ(handler.dropped, nullptr);
  EXPECT_TRUE(tree.DropPreset(16 * 5 + 2));
  EXPECT_EQ(handler.dropped, b);
}

// Trees and states of any depth: no recursion on the way in or out.
TEST(NPresetFolderTreeDepth, DeepTreesAndStatesLoadSaveAndDieWithoutRecursion) {
  FakeTreeView view;
  NPresetFolderTree tree(view);
  auto* root = new NPresetFolderItem;
  NPresetFolderItem* deepest = root;
  // With 200000 levels, one call frame for each would exhaust a usual stack. The same holds for
  // the destructors of the tree and both states, which run when the test ends.
  for (int i = 0; i < 200000; ++i)
    deepest = AddChild(*deepest, "d");
  tree.SetRoot(root);
  NXmlElement state("tree");
  state.SetAttribute(NXmlKey("open"), NVariant(int8_t{1}));
  NXmlElement* level = &state;
  for (int i = 0; i < 200000; ++i) {
    level = &level->AddSubItem(NString("item"));
    level->SetAttribute(NXmlKey("id"), NVariant(NString("d")));
    level->SetAttribute(NXmlKey("open"), NVariant(int8_t{1}));
  }
  tree.LoadItemState(*root, state);
  EXPECT_TRUE(deepest->parent->IsOpen());
  NXmlElement saved("tree");
  EXPECT_TRUE(tree.SaveItemState(*root, saved));
}

} // namespace
