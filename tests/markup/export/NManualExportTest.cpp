/*
 * Checks the HTML that ExportManualSection writes for a window and its children, without the page
 * around it. The tests build small trees of controls, export them into the fixture's memory stream
 * and mostly compare the whole text, so that even a changed line break shows. The stream keeps
 * growing from one export to the next and is cleared before another text is compared. Some tests
 * also switch on the documentation mode, in which controls and caption buttons are notified.
 */
#include <functional>
#include <string>
#include <vector>

#include "ManualFixture.h"
#include "gui/captions/NCaptionButton.h"
#include "markup/export/NManualExport.h"

namespace {

// Without a screenshot the pictures' attributes are empty: "<img/>".
const char kKnobSection[] =
    "\n\n<h6><img/>\nGain</h6>\n<p>\n<span class=\"name\">Gain</span> Sets the gain.\n</p>";

class ManualSectionTest : public ManualTest {
protected:
  // Returns everything in the stream, not just what this call added. The two nesting values must
  // be back where they started, or the next export with the same exporter would begin at a wrong
  // heading level.
  std::string Export(NControl& control, const char* title = "", bool overview = false) {
    ExportManualSection(control, *exporter, ToText(title), overview);
    EXPECT_EQ(exporter->Nesting, 0);
    EXPECT_EQ(exporter->NestingLevel, 1);
    return Written();
  }
  // The control whose section is kKnobSection: its heading comes from the name tag in the help,
  // while the paragraph keeps the whole help with that tag turned into a span.
  static DocumentedControl& AddKnob(NControl& parent) {
    return MakeChild(parent, "Knob", {2, 2}, {10, 10}, 5, "<name>Gain</name> Sets the gain.");
  }
};

TEST_F(ManualSectionTest, WhichControlsGetWhichSection) {
  struct Case {
    const char* name;
    std::function<void(NControl& window)> build;
    std::string written;
  };
  const std::vector<Case> cases = {
      {"a static text without help is passed over, its child is not",
       [](NControl& window) { AddKnob(MakeChild(window, "Text", {}, {40, 20}, 7)); },
       kKnobSection},
      {"a panel whose grandchild has help: heading and picture, no paragraph",
       [](NControl& window) {
         // The panel has no help of its own, so its heading is the caption, encoded for HTML. The
         // text between it and the knob writes nothing, yet the knob still lands inside the
         // panel's container.
         NControl& panel = MakeChild(window, "Panel", {}, {50, 40}, 3);
         panel.Caption = NString("Effects & more");
         AddKnob(MakeChild(panel, "Text", {}, {40, 20}, 7));
       },
       std::string("\n\n\n<div class=\"container1\">\n<h1>Effects &amp; more</h1>\n"
                   "<div align=\"center\"><img class=\"mainscreenshot\" /></div>\n") +
           kKnobSection + "</div>"},
      {"the same control with the empty element is passed over",
       [](NControl& window) {
         // With element 0 in place of 3 the panel loses its heading and its container, but the
         // knob below it is still written.
         NControl& panel = MakeChild(window, "Panel", {}, {50, 40}, 0);
         AddKnob(MakeChild(panel, "Text", {}, {40, 20}, 7));
       },
       kKnobSection},
      {"a help of nothing but the own title",
       [](NControl& window) {
         // Once the title is taken out of this help no text is left, so there is nothing to write.
         // The capitals in the opening tag make no difference.
         MakeChild(window, "Knob", {}, {10, 10}, 5, "<NAME>Gain</name>");
       },
       ""},
      {"8 pixels with ManualSection are large, 7 small",
       [](NControl& window) {
         // The size decides at the border: 8 by 8 gets a container and a main heading, while 7 by
         // 7 gets only the small heading although ManualSection is set on it as well.
         MakeChild(window, "Big", {}, {8, 8}, 7, "Big one.").ManualSection = true;
         MakeChild(window, "Small", {}, {7, 7}, 7, "Small one.").ManualSection = true;
       },
       "\n\n\n<div class=\"container1\">\n<h1>Big</h1>\n<div align=\"center\"><img "
       "class=\"mainscreenshot\" /></div>\n\n<p>\nBig one.\n</p></div>"
       "\n\n<h6><img/>\nSmall</h6>\n<p>\nSmall one.\n</p>"},
      {"an icon left open in the title runs to its end",
       [](NControl& window) {
         MakeChild(window, "Knob", {}, {10, 10}, 5, "<name>Gain <img icon=knob</name> Turns.");
       },
       // In the help the tag runs to the next ">", the name tag's.
       "\n\n<h6><img/>\nGain </h6>\n<p>\n<span class=\"name\">Gain  Turns.\n</p>"},
      {"hidden, empty and auxiliary children are left out",
       [](NControl& window) {
         // Three knobs with one reason each to be left out, then a visible knob in a hidden panel:
         // hiding a parent takes its whole subtree out of the manual.
         AddKnob(window).visible = false;
         AddKnob(window).Size = {0, 10};
         AddKnob(window).Auxiliary = true;
         NControl& panel = MakeChild(window, "Panel", {}, {50, 40}, 0);
         panel.visible = false;
         AddKnob(panel);
       },
       ""},
      {"a window without children's export writes only itself",
       [](NControl& window) {
         window.ManualChildren = false;
         window.Help = NString("Main.");
         AddKnob(window);
       },
       "\n\n<h6><img/>\nWindow</h6>\n<p>\nMain.\n</p>"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    output.Clear();
    // Element 0 keeps the window itself out of the text, so that a case sees only its children,
    // except in the last one, where the window has a help.
    NControl& window = MakeWindow("Window", {200, 100}, 0);
    test.build(window);
    EXPECT_EQ(Export(window), test.written);
    windows.clear();
  }
}

TEST_F(ManualSectionTest, TitlesComeFromTheFirstRuleThatGivesOne) {
  struct Case {
    const char* name;
    const char* given;
    const char* help;
    const char* caption;
    bool fromModule;
    const char* heading;
  };
  // The rules below the expected one are filled in too, so each row proves an order and not just a
  // source. A title given as "main" or "#" does not start with a capital and is passed over; the
  // name of the control is what remains when nothing else gives a title.
  const Case cases[] = {
      {"a given title with a capital", "Main", "<name>Named</name> Text.", "Caption", true,
       "Main"},
      {"the module's name, encoded", "main", "<name>Named</name> Text.", "Caption", true,
       "Orvela &lt;Test&gt;"},
      {"the help's name tag", "", "Text <name>Named</name>.", "Caption", false, "Named"},
      {"the caption, encoded", "#", "Text.", "A & B", false, "A &amp; B"},
      {"the name", "", "Text.", "", false, "Window"},
  };
  module->SetModuleName(NString("Orvela <Test>"));
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    output.Clear();
    // The window has the default element here, which gives it a large section and so the h1
    // searched for below.
    NControl& window = MakeWindow("Window");
    window.Help = ToText(test.help);
    window.Caption = ToText(test.caption);
    window.TitleFromModule = test.fromModule;
    const std::string written = Export(window, test.given);
    EXPECT_NE(written.find(std::string("<h1>") + test.heading + "</h1>"), std::string::npos)
        << written;
    windows.clear();
  }
}

TEST_F(ManualSectionTest, HeadingLevelsStopAtFive) {
  NControl* parent = &MakeWindow("Window", {200, 100}, 0);
  // Six panels, each inside the one before. The window has element 0 and writes nothing, so the
  // outermost panel is at level 1; the sixth stays at 5, in its heading as well as in its
  // container's class.
  for (int i = 0; i < 6; ++i) parent = &MakeChild(*parent, "P", {}, {100, 50}, 3, "Level.");
  std::string expected;
  for (const char* level : {"1", "2", "3", "4", "5", "5"})
    expected += std::string("\n\n\n<div class=\"container") + level + "\">\n<h" + level + ">P</h" +
                level + ">\n<div align=\"center\"><img class=\"mainscreenshot\" /></div>\n\n<p>\n" +
                "Level.\n</p>";
  // The sections are nested, not in a row, so all six containers close together at the end.
  expected += "</div></div></div></div></div></div>";
  EXPECT_EQ(Export(*windows.front()), expected);
}

TEST_F(ManualSectionTest, AWindowWithoutSectionWritesItsOverviewWhenAsked) {
  NControl& window = MakeWindow("Window", {200, 100}, 0);
  AddKnob(window);
  // The third argument asks for the overview. The window then gets a container with its picture
  // but no heading, where without it the knob's section would stand alone.
  EXPECT_EQ(Export(window, "", true),
            std::string("<p></p>\n\n\n<div class=\"container1\"><div align=\"center\"><img "
                        "class=\"mainscreenshot\" /></div>\n") +
                kKnobSection + "</div>");
}

// Counts the notifications of caption buttons.
struct NotifyCounter : NEventTarget {
  void OnNotify(NManualNotifyData& data) {
    ++count;
    EXPECT_NE(data.exporter, nullptr);
  }
  int count = 0;
};

TEST_F(ManualSectionTest, CaptionButtonsWithANameGetSectionsAndNotifyInDocumentationMode) {
  NControl& window = MakeWindow("Window", {200, 100}, 0);
  window.CaptionType = 1;
  NotifyCounter counter;
  auto add = [&](const char* name, const char* help) {
    auto* button = new NCaptionButton(ToText(name), NCaptionHandle(), false, NSwitchState());
    button->Help = ToText(help);
    button->NotifyEvent.Connect(counter, &NotifyCounter::OnNotify);
    window.AddLayer(button);
    return button;
  };
  add("Presets", "<name>Presets</name> Opens the presets.");
  add("Unnamed", "Opens nothing."); // skipped, its notification too
  add("Silent", "");                // only notifies
  add("Hidden", "<name>Hidden</name> Never shown.")->ButtonFlags &= ~NCaptionButton::kVisible;
  add("Unlisted", "<name>Unlisted</name> Not documented.")->ButtonFlags &=
      ~NCaptionButton::kListedInHelp;
  const char written[] = "\n\n<h6><img/>\nPresets</h6>\n<p>\n<span class=\"name\">Presets</span> "
                         "Opens the presets.\n</p>";

  // Outside documentation mode the sections are the same, but no button is notified.
  EXPECT_EQ(Export(window), written);
  EXPECT_EQ(counter.count, 0);

  output.Clear();
  DocumentationMode() = 1;
  EXPECT_EQ(Export(window), written);
  // Presets and Silent. A button needs no section to be notified, as Silent shows, but Hidden and
  // Unlisted get neither a section nor a notification.
  EXPECT_EQ(counter.count, 2);

  output.Clear();
  // Caption buttons count as children here: without them the window, which has no help either,
  // writes nothing.
  window.ManualChildren = false;
  EXPECT_EQ(Export(window), "");
}

TEST_F(ManualSectionTest, EachControlTypeGetsOneEntryFromTheFirstOfAMainWindow) {
  NControl& window = MakeWindow("Window", {200, 100}, 0);
  MakeChild(window, "First", {}, {10, 10}, 5).exportHelp =
      ControlType("Knob", "Turn it.", {"Drag up", "Double-click: <value>default</value>"});
  // Differs from the first type only in case, so it is the same type and its description is
  // dropped. The empty name after it is no type at all.
  MakeChild(window, "Second", {}, {10, 10}, 5).exportHelp = ControlType("KNOB", "Other.");
  MakeChild(window, "Untyped", {}, {10, 10}, 5).exportHelp = ControlType("", "None.");
  NControl& dialog = MakeWindow("Dialog", {100, 50}, 0);
  // An owner makes this a sub-window, whose control types are not collected; without it, Switch
  // would be a second entry.
  dialog.OwnerWindow = &window;
  MakeChild(dialog, "Switch", {}, {10, 10}, 5).exportHelp = ControlType("Switch", "Flip it.");

  // None of these controls has a help, so no section is written, but their types are collected all
  // the same.
  EXPECT_EQ(Export(window), "");
  EXPECT_EQ(Export(dialog), "");
  ASSERT_EQ(exporter->ControlTypes.size(), 1u);
  EXPECT_EQ(Text(exporter->ControlTypes[0].first), "Knob");
  // The entry is kept as finished HTML with heading, picture, description and usage list, and the
  // value tag in a usage line is already converted. The lookup ignores case.
  EXPECT_EQ(Text(exporter->FindControlType(NString("kNoB"))),
            "<h3>Knob</h3>\n\n<div align=\"center\"><img/></div>\n\n<div "
            "class=\"controltypeinfo\">Turn it.</div>\n\n<ul><li>Drag up</li>\n<li>Double-click: "
            "<span class=\"value\">default</span></li>\n</ul>");
}

TEST_F(ManualSectionTest, NotifyRunsInDocumentationModeAfterTheSubtreeOrInPlaceOfTheChild) {
  NControl& window = MakeWindow("Window", {200, 100}, 0);
  std::vector<std::string> order;
  auto& panel = MakeChild(window, "Panel", {}, {50, 40}, 0);
  auto& knob = AddKnob(panel);
  auto& outside = MakeChild(window, "Outside", {}, {10, 10}, 5, "<name>Out</name> Never.");
  // Takes the control's section out of its parent's export in spite of its help; only its
  // notification remains.
  outside.ManualInParent = false;
  // Notes how much is written at that moment. The full length of kKnobSection shows that the
  // knob's own section was complete before it was notified.
  knob.notify = [&](NManualExporter&) { order.push_back("knob " + std::to_string(Written().size())); };
  panel.notify = [&](NManualExporter&) { order.push_back("panel"); };
  outside.notify = [&](NManualExporter& given) {
    EXPECT_EQ(&given, exporter.get());
    order.push_back("outside");
  };

  EXPECT_EQ(Export(window), kKnobSection);
  EXPECT_TRUE(order.empty());

  output.Clear();
  DocumentationMode() = 1;
  EXPECT_EQ(Export(window), kKnobSection);
  // The panel comes after the knob inside it, so a control is notified once its children are done.
  EXPECT_EQ(order, (std::vector<std::string>{
                       "knob " + std::to_string(std::string(kKnobSection).size()), "panel",
                       "outside"}));
}

TEST_F(ManualSectionTest, AChildsExportTakesTheWindowsScreenshotAgainUnlessItIsTheChilds) {
  NControl& window = MakeWindow("Window", {200, 100}, 0);
  AddKnob(window);
  // As large as the window, 200 by 100, so a screenshot of the window already has this child's
  // size.
  MakeChild(window, "Whole", {}, {200, 100}, 7);
  Photograph(window);
  // Photograph went through the counting window system too, so the count starts again from here.
  system->shots = 0;
  // The screenshot is the second child's size: only the first child's
  // export takes it again.
  Export(window);
  EXPECT_EQ(system->shots, 1);
}

} // namespace
