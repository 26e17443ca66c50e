// The scenes of open menus with one of their sub-menus open beside them:
// the current item tinted, the arrows of the items that carry a sub-menu in
// their strip at the right, and pop-up menu rows with icons and help lines,
// painted by the menus' window painter through the software drawer and
// compared with the committed references.

#include <gtest/gtest.h>

#include "tests/controls/PaintedWindowFixture.h"
#include "controls/menus/NComboEditMenu.h"
#include "controls/menus/NMenuItem.h"
#include "controls/menus/NPopupMenu.h"
#include "gui/descriptions/NStandardNames.h"
#include "controls/standard/NWindowPainter.h"
#include "drawer/NDrawer.h"
#include "drawer/software/NDrawerToNBitmap.h"
#include "graphics/bitmap/NAlphaMask.h"
#include "markup/NMarkupCaption.h"

#define DRAWER_SCENE_OUTPUT CONTROLS_SCENE_OUTPUT
#define DRAWER_TEST_DATA CONTROLS_TEST_DATA
#include "drawer/SceneReference.h"

namespace {

// The scene style with a framed white menu, a right-pointing triangle as
// the sub-menu icon and a ring as every other icon.
class MenuSceneStyle : public SceneStyle {
public:
  explicit MenuSceneStyle(std::vector<std::string>& log) : SceneStyle(log) {
    arrow.Create(5, 9);
    for (int32_t y = 0; y < 9; ++y)
      for (int32_t x = 0; x < 5; ++x)
        arrow.Row(y)[x] = x <= std::min(y, 8 - y) ? 255 : 0;
    ring.Create(13, 13);
    for (int32_t y = 0; y < 13; ++y)
      for (int32_t x = 0; x < 13; ++x) {
        const int32_t distance = (2 * x - 12) * (2 * x - 12) + (2 * y - 12) * (2 * y - 12);
        ring.Row(y)[x] = distance <= 144 && distance >= 49 ? 255 : 0;
      }
  }
  NAlphaMask& GetIcon(int32_t index) override {
    return index == NComboEditMenu::kIconSubmenu ? arrow : ring;
  }
  void PaintControl(NWindowControl* control, NDrawer& drawer) override {
    if (control->StyleElement != NComboEditMenu::kElementMenu)
      return SceneStyle::PaintControl(control, drawer);
    const NRect area = {0, 0, drawer.GetWidth() - 1, drawer.GetHeight() - 1};
    drawer.FillRectangle(area, NColor(0xFFFFFFFFu), BlendMode::AlphaBlend);
    drawer.Rectangle(area, NColor(0xFF8890A0u), BlendMode::AlphaBlend);
  }

  NAlphaMask arrow;
  NAlphaMask ring;
};

class NComboEditMenuSceneTest : public PaintedWindowTest {
protected:
  NComboEditMenu& MakeMenu(NControl& owner, std::initializer_list<const char*> texts) {
    auto* menu = new NComboEditMenu(&owner, NString("Menu"));
    windows.emplace_back(menu);
    menu->SetStyle(&scene);
    for (const char* text : texts)
      menu->AddItem(
          new NMenuItem(NCaptionHandle(NString::FromAnsi(text), NCaptionHandle::kCentred), 0));
    return *menu;
  }
  // Lays menu out at its own size and paints it into bitmap at x.
  void PaintMenu(NComboEditMenu& menu, NBitmap& bitmap, int32_t x) {
    menu.visible = menu.LayoutActive = true;
    menu.ComputeLayout();
    Layout(menu);
    NBitmap own;
    own.Create(menu.Size.Width, menu.Size.Height);
    own.Fill(0xFFF4F4F0u);
    NDrawerToNBitmap drawer(&own);
    Paint(menu, drawer);
    NDrawerToNBitmap target(&bitmap);
    target.BitBlt({x, 0, x + own.Width - 1, own.Height - 1}, own, {0, 0}, 255,
                  BlendMode::AlphaBlend);
  }

  MenuSceneStyle scene{log};
};

TEST_F(NComboEditMenuSceneTest, AMenuWithAnOpenSubmenuPaintsAsTheReferenceShows) {
  scene.OpenFonts(-11);
  scene.metrics[NListBox::kMetricItemHeight] = 18;
  NControl& owner = MakeWindow({10, 10});
  NComboEditMenu& menu = MakeMenu(owner, {"Low cut", "Band", "High shelf", "Off"});
  NComboEditMenu& submenu = MakeMenu(owner, {"6 dB", "12 dB", "24 dB"});
  menu.GetMenuItem(1)->SetSubmenu(&submenu, false);
  menu.GetMenuItem(2)->SetSubmenu(&submenu, false);
  menu.GetMenuItem(3)->SetEnabled(false);
  menu.CurrentIndex = 1;
  submenu.CurrentIndex = 2;

  NBitmap bitmap;
  bitmap.Create(240, 100);
  bitmap.Fill(0xFFF4F4F0u);
  PaintMenu(menu, bitmap, 0);
  ASSERT_TRUE(menu.HasSubmenuItems);
  EXPECT_FALSE(submenu.HasSubmenuItems);
  PaintMenu(submenu, bitmap, menu.Size.Width);
  ExpectSceneMatchesReference("combo-edit-menu-with-submenu", bitmap, 8, 40);
}

TEST_F(NComboEditMenuSceneTest, APopupMenuWithIconsAndASubMenuPaintsAsTheReferenceShows) {
  // The rows are markup, for this test alone.
  struct MarkupCaptions {
    NCaptionMarkupCreator previous = NSetCaptionMarkupCreator(&NMarkupCaption::Create);
    ~MarkupCaptions() { NSetCaptionMarkupCreator(previous); }
  } markupCaptions;
  scene.OpenFonts(-11);
  scene.metrics[NListBox::kMetricItemHeight] = 18;
  scene.metrics[18] = 16; // MaxStdIconSizeX: the icon cell
  NControl& owner = MakeWindow({10, 10});
  const auto icon = [](const char* name) { return StdIconFromName(NString::FromAnsi(name)); };
  auto* menu = new NPopupMenu(&owner, NString("Menu"));
  windows.emplace_back(menu);
  menu->SetStyle(&scene);
  menu->AddItem(new NMenuItem(NString("Load"), NString("Reads a <b>stored</b> preset"),
                              icon("load"), 1));
  menu->AddItem(new NMenuItem(NString("Recent"), icon("list"), 2, false));
  menu->AddSeparator();
  menu->AddItem(new NMenuItem(NString("No icon"), -1, 3, false));
  menu->AddItem(new NMenuItem(NString("Delete"), icon("delete"), 4, false)).SetEnabled(false);
  auto* recent = new NPopupMenu(menu, NString("Recent"));
  recent->SetStyle(&scene);
  recent->AddItem(new NMenuItem(NString("Warm pad"), icon("starfull"), 10, false));
  recent->AddItem(new NMenuItem(NString("Bass & drums"), icon("starempty"), 11, true));
  menu->GetMenuItem(1)->SetSubmenu(recent, true);
  menu->CurrentIndex = 1;
  recent->CurrentIndex = 0;

  NBitmap bitmap;
  bitmap.Create(320, 240);
  bitmap.Fill(0xFFF4F4F0u);
  PaintMenu(*menu, bitmap, 0);
  ASSERT_TRUE(menu->HasSubmenuItems);
  PaintMenu(*recent, bitmap, menu->Size.Width);
  ExpectSceneMatchesReference("popup-menu-icons-submenu", bitmap, 8, 40);
}

TEST_F(NComboEditMenuSceneTest, ACaptionWiderThanTheWorkAreaWrapsEveryCaptionToIt) {
  // The work area is 1920 pixels wide.
  scene.OpenFonts(-11);
  NControl& owner = MakeWindow({10, 10});
  NComboEditMenu& menu = MakeMenu(owner, {"Short"});
  std::string words;
  for (int32_t i = 0; i < 60; ++i)
    words += "wrapping words ";
  menu.AddItem(new NMenuItem(NCaptionHandle(NString::FromAnsi(words.c_str()), 8), 0));
  menu.GetMenuItem(0)->SetSubmenu(&MakeMenu(owner, {"Below"}), false);
  NMeasuringDrawer measuring(menu);
  const int32_t lineHeight =
      menu.GetMenuItem(0)->Caption.Get()->GetHeight(menu.GetMenuItem(0)->Caption, measuring.Get());
  const int32_t natural = menu.GetMenuItem(1)->Caption.Get()->GetWidthForHeight(
      menu.GetMenuItem(1)->Caption, measuring.Get(), lineHeight);
  ASSERT_GT(natural, 1920);
  int32_t x = 0, y = 0;
  menu.GetExtraSize(x, y);
  // The column is the wrapped caption, the arrow strip (5 + 12) and 4; the
  // caption is wrapped to 1920 less the strip.
  const int32_t used = x - 17 - 4;
  EXPECT_LE(used, 1920 - 17);
  EXPECT_GT(used, 1920 / 2);
  EXPECT_GE(menu.RowHeight, 2 * lineHeight + 2);
  EXPECT_EQ(menu.ColumnCount, 1);
  EXPECT_EQ(y, 2 * menu.RowHeight);
}

} // namespace
