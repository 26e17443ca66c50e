// The control-structure snapshot: which keys each control gets, in which form.

#include "gui/export/NControlExport.h"

#include <gtest/gtest.h>

#include "tests/gui/ControlFixture.h"
#include "gui/controls/NLayout.h"
#include "io/xml/NXmlElement.h"

namespace {

// Every attribute of element as "key=value ", in order.
std::string Attributes(NXmlElement& element) {
  std::string text;
  for (NXmlAttribute* a = element.GetAttributes().First(); a; a = a->Next()) {
    NString value;
    a->GetValue().ToText(value);
    // Each pair ends with a space, the last one too, so the expected strings below do as well.
    text += Text(a->GetKey().GetName()) + "=" + Text(value) + " ";
  }
  return text;
}

// The pointers refer to element's own list and are usable only while element keeps its sub-items.
std::vector<NXmlElement*> SubItems(NXmlElement& element) {
  std::vector<NXmlElement*> items;
  for (NXmlElement* item = element.GetSubItems().First(); item; item = item->Next())
    items.push_back(item);
  return items;
}

// Reports chosen resize directions: bit 1 stands for ResizableX and bit 2 for ResizableY. The
// export writes a key only for a missing direction, so 3 gives neither key, 1 gives ResizableY=0
// and 0 gives both.
struct FixedDirections : NControl {
  FixedDirections(NControl* parent, const char* name, int32_t bits)
      : NControl(parent, NString::FromAnsi(name)), bits(bits) {}
  void GetResizableDirections(int32_t& out) override { out = bits; }
  int32_t bits;
};

TEST_F(ControlTest, ExportWritesEachControlsStateDepthFirst) {
  NControl& window = MakeWindow({300, 200});
  auto& panel = *new FixedDirections(&window, "panel", 3);
  panel.Size = {100, 50};
  panel.visible = false;
  NControl& inner = MakeChild(panel, "inner", {4, 5}, {20, 10});
  auto& thin = *new FixedDirections(&window, "thin", 1);
  thin.Size = {0, 10};
  thin.plastic = true;
  auto& folded = *new FixedDirections(&window, "folded", 0);
  folded.Size = {200, 100};
  folded.CollapsedSize = {150, 20};
  folded.SetCollapsed(true);
  folded.Pos = {-7, 8};
  folded.LayoutRatio = {0, 100};
  window.ClientControl = &inner;
  auto* layout = new NLayout(window);
  layout->InsertChild(thin);
  layout->InsertChild(folded);
  // A layout without children still gets its own item, with an empty value.
  new NLayout(window);
  // Changed after both layouts exist: the export must name the control held now, thin, and not
  // inner.
  window.ClientControl = &thin;

  NXmlElement root(NString("ControlStructure"));
  ExportStructure(window, root);
  const std::vector<NXmlElement*> items = SubItems(root);
  ASSERT_EQ(items.size(), 5u); // two layouts, then the three children
  EXPECT_EQ(Text(items[0]->GetName()), "layout");
  EXPECT_EQ(Text(items[0]->GetValue().ToString()), "thin, folded, ");
  EXPECT_EQ(Text(items[1]->GetValue().ToString()), "");
  EXPECT_EQ(Text(items[2]->GetName()), "control");

  EXPECT_EQ(Attributes(*items[2]),
            "ID=panel SUBCONTROLS=1 Visible=0 VisibleControl=0 Pos=0,0 MinSize=0,0 Size=100,50 "
            "TotalPos=0,0 LayoutRatio=100,100 ");
  const std::vector<NXmlElement*> panelItems = SubItems(*items[2]);
  ASSERT_EQ(panelItems.size(), 1u);
  EXPECT_EQ(Attributes(*panelItems[0]), // shown itself, hidden by its parent
            "ID=inner SUBCONTROLS=0 Visible=0 ResizableX=0 ResizableY=0 Pos=4,5 MinSize=0,0 "
            "Size=20,10 TotalPos=4,5 LayoutRatio=100,100 ");
  EXPECT_TRUE(SubItems(*panelItems[0]).empty());
  // thin has no width and exports Visible=0, but its own visible flag was never cleared, so
  // VisibleControl=0 is absent. panel, whose flag was cleared, has both keys.
  EXPECT_EQ(Attributes(*items[3]),
            "ID=thin SUBCONTROLS=0 Visible=0 Plastic=1 ResizableY=0 Pos=0,0 MinSize=0,0 Size=0,10 "
            "TotalPos=0,0 LayoutRatio=100,100 ");
  // Only the height comes from CollapsedSize: Size {200, 100} with CollapsedSize {150, 20} exports
  // 200,20.
  EXPECT_EQ(Attributes(*items[4]),
            "ID=folded SUBCONTROLS=0 Collapsed=1 ResizableX=0 ResizableY=0 Pos=-7,8 MinSize=0,0 "
            "Size=200,20 TotalPos=0,0 LayoutRatio=0,100 ");
  EXPECT_EQ(Text(root.GetAttributeText("ClientLayout", NString())), "thin");
  // Counts descendants at every depth: panel, inner, thin and folded make 4, though only three are
  // direct children.
  EXPECT_EQ(Text(root.GetAttributeText("SUBCONTROLS", NString())), "4");
}

} // namespace
