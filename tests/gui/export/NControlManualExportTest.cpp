/*
 * Exports windows through an exporter that records its output in a vector. The tests pass a window
 * to ExportWindowToManual or DocumentAsSubWindow, which call back into Write and WriteControlPage.
 * The exporter's Screenshot and NestingLevel describe the page in progress, so they are recorded
 * during the callback; once an export returns or throws, they must have their former values again.
 * ExportedWindows lasts across calls and keeps a named page from being written twice.
 */
#include "tests/gui/WindowedControlFixture.h"
#include "core/containers/NException.h"
#include "graphics/bitmap/NBitmap.h"
#include "gui/export/NManualExporter.h"

namespace {

// Records what is written, whether a picture was given and the nesting level
// each page is written with.
class RecordingExporter : public NManualExporter {
public:
  int32_t GetPageLevel() const override { return pageLevel; }
  void Write(const NString& html) override { written.push_back(Text(html)); }
  void WriteControlPage(NControl& control, const NString& name, bool subWindow) override {
    (void)control;
    written.push_back("page " + Text(name) + (subWindow ? " sub" : "") + " level " +
                      std::to_string(NestingLevel) + (Screenshot ? " shot" : " no shot"));
  }
  static std::string Text(const NString& text) { return Utf8Of(text); }

  int32_t pageLevel = 0;
  std::vector<std::string> written;
};

class ManualExportTest : public WindowedControlTest {
protected:
  NControl& MakeShown(const char* name, int32_t element = 2) {
    NControl& window = Make(name);
    Create(window, {120, 80});
    window.ShowWindow();
    window.StyleElement = element;
    return window;
  }
  RecordingExporter exporter;
};

TEST_F(ManualExportTest, PagesAreWrittenOnceByNameDirectlyOrAsSubWindows) {
  struct Case {
    const char* name;
    const char* pageName;
    int32_t element;
    int32_t level;
    int32_t pageLevel;
    std::vector<std::string> written;
  };
  // Level -1 depends on the exporter's page level: with 0 the page is written directly, with 1 as
  // a sub-window. An explicit level 0 stays direct even at page level 3. StyleElement 3 raises the
  // nesting level by one, 2 does not.
  const std::vector<Case> cases = {
      {"level 0", "Main", 2, 0, 3, {"page Main level 0 shot"}},
      {"empty name, negative level at the top", "", 2, -1, 0, {"page Dialog level 0 shot"}},
      {"a window page",
       "Main",
       2,
       1,
       0,
       {"<div class=\"subwindow\">", "page Main sub level 0 shot", "</div>"}},
      {"a panel-like window nests deeper",
       "Main",
       3,
       -1,
       1,
       {"<div class=\"subwindow\">", "page Main sub level 1 shot", "</div>"}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    NControl& window = MakeShown("Dialog", test.element);
    // Main appears in three rows; without a fresh exporter the first export would suppress the
    // later ones.
    exporter = RecordingExporter();
    exporter.pageLevel = test.pageLevel;
    window.ExportWindowToManual(exporter, NString::FromAnsi(test.pageName), test.level, 0);
    EXPECT_EQ(exporter.written, test.written);
    EXPECT_EQ(exporter.Screenshot, nullptr);
    EXPECT_EQ(exporter.NestingLevel, 0);
    windows.clear();
  }

  NControl& window = MakeShown("Dialog");
  exporter = RecordingExporter();
  window.ExportWindowToManual(exporter, NString("Main"), 0, 0);
  window.ExportWindowToManual(exporter, NString("Main"), 0, 0);
  // The name # is written each time and not remembered: one Main and two # pages give 3 entries,
  // but 1 in ExportedWindows.
  window.ExportWindowToManual(exporter, NString("#"), 0, 0);
  window.ExportWindowToManual(exporter, NString("#"), 0, 0);
  EXPECT_EQ(exporter.written.size(), 3u);
  EXPECT_EQ(exporter.ExportedWindows.size(), 1u);
}

TEST_F(ManualExportTest, AClosedWindowStopsTheExportAndRestoresTheExporter) {
  NControl& window = MakeShown("Dialog");
  window.Close();
  NBitmap outer;
  // Values other than null and 0 show that the old state is put back, not just reset.
  exporter.Screenshot = &outer;
  exporter.NestingLevel = 2;
  try {
    window.ExportWindowToManual(exporter, NString("Gone"), 1, 0);
    ADD_FAILURE() << "no exception";
  } catch (const NException& error) {
    EXPECT_EQ(RecordingExporter::Text(error.GetMessage()), "Window has been unexpectedly closed.");
  }
  EXPECT_EQ(exporter.Screenshot, &outer);
  EXPECT_EQ(exporter.NestingLevel, 2);
  // Level 1 asks for a sub-window, yet not even its opening div is written before the exception.
  EXPECT_TRUE(exporter.written.empty());
}

TEST_F(ManualExportTest, DocumentAsSubWindowShowsRunsTheDocumentationEventAndCancels) {
  struct Counter : NEventTarget {
    void OnDocument(NEventData& data) { sources.push_back(data.source); }
    std::vector<void*> sources;
  } counter;
  module->GetWindows().DocumentationEvent.Connect(counter, &Counter::OnDocument);
  // The flag is static and outlives this exporter, so it is switched off again right after the
  // call.
  NManualExporter::ScreenshotsEnabled() = true;
  NControl& window = Make("Editor");
  Create(window, {120, 80});
  window.CancelOnDeactivate = true;
  // The window has been created but not shown at this point, and the empty name makes the page
  // take the window's own, Editor.
  window.DocumentAsSubWindow(exporter, NString(), 0);
  NManualExporter::ScreenshotsEnabled() = false;
  EXPECT_EQ(exporter.written, (std::vector<std::string>{"page Editor level 0 shot"}));
  EXPECT_EQ(counter.sources, (std::vector<void*>{&window}));
  EXPECT_FALSE(window.CancelOnDeactivate || window.autosavestate);
  EXPECT_FALSE(system->IsVisible(&window));
}

} // namespace
