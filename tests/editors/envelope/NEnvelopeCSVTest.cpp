// Envelope points as CSV files: the exact bytes of an export, the lines an
// import takes, the clamping and the replace choice, and the menu's two
// commands with their file question, message and failures.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "EnvelopeEditFixture.h"
#include "TestText.h"
#include "controls/standard/NCheckBox.h"
#include "controls/standard/NPanel.h"
#include "controls/standard/NStaticText.h"
#include "editor/dialogs/NMessageBox.h"
#include "editor/files/NFileSelectionWindow.h"
#include "editors/envelope/NEnvelopeCSV.h"
#include "editors/envelope/NEnvelopeGraphMenu.h"
#include "editors/envelope/NEnvelopeMenuCommands.h"
#include "io/TestFolder.h"

namespace {

// Binary mode keeps each CR LF pair as it was written, so an export can be compared byte for byte.
// A file that cannot be opened reads as an empty string.
std::string FileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// Runs the parser on the text's full size, so zero bytes inside it count, and turns the points
// into pairs that compare with ==.
std::vector<std::pair<double, double>> Parsed(const std::string& text) {
  std::vector<NEnvelopeCSVPoint> points;
  ParseEnvelopeCSV(text.data(), text.size(), points);
  std::vector<std::pair<double, double>> pairs;
  for (const NEnvelopeCSVPoint& point : points)
    pairs.push_back({point.x, point.y});
  return pairs;
}

// The file question answers with a path of the test's (empty: cancelled)
// and notes the replace flag it was given.
std::string gAnswer;
uint8_t gReplace = 1;
bool gAskedToSave = false;
// Stands in for the file window behind AskEnvelopeCSVFile. The replace flag is set even when the
// answer is a cancel, and a null flag is accepted because an export has none to give. On a cancel
// the path stays as the caller passed it.
bool Answer(NControl&, bool save, NString& path, uint8_t* replace) {
  gAskedToSave = save;
  if (replace) *replace = gReplace;
  if (gAnswer.empty()) return false;
  path = NString::FromAnsi(gAnswer.c_str());
  return true;
}

class EnvelopeCSVTest : public EnvelopeEditTest {
protected:
  // The question is a global function pointer, so the old one is kept before Answer goes in. The
  // answers are globals too and are reset here, or one test's path would reach the next. The modal
  // step casts to a message box reference, so any other window makes the cast throw and the test
  // fail.
  void SetUp() override {
    EnvelopeEditTest::SetUp();
    previousQuestion = AskEnvelopeCSVFile;
    AskEnvelopeCSVFile = &Answer;
    gAnswer.clear();
    gReplace = 1;
    envelopeSystem->modal = [this](NControl& window) {
      auto& box = dynamic_cast<NMessageBox&>(window);
      boxes.push_back(Text(box.Caption) + ": " +
                      Text(box.GetTextControl().CaptionHandle.GetText()));
    };
  }
  // The real question goes back before the base class tears down; otherwise the stub would stay in
  // place for tests that run later.
  void TearDown() override {
    AskEnvelopeCSVFile = previousQuestion;
    EnvelopeEditTest::TearDown();
  }
  // Collects the targets at the moment of opening, as pointers to the envelope's current points.
  // An import that replaces those points therefore has to renew the menu's list.
  std::unique_ptr<NEnvelopeGraphMenu> OpenMenu() {
    std::vector<NEnvelopePoint*> targets;
    graph->CollectTargets(targets);
    return std::make_unique<NEnvelopeGraphMenu>(*editor, *graph, NPoint{}, targets, true);
  }

  // Besides serving TearDown, this lets the last test put the real file window back in use.
  NEnvelopeCSVFileQuestion previousQuestion = nullptr;
  TestFolder folder;
  std::vector<std::string> boxes;
};

TEST_F(EnvelopeCSVTest, AnExportWritesSixDecimalsAndCRLFPerPoint) {
  SetPoints({{0.275, 0.2}, {1, 0}});
  // The lower limit drops to -1 so that the negative values added below lie inside the range.
  Envelope().MinY = -1;
  // At six decimals this value rounds to zero, and the expected text shows it without a minus
  // sign.
  Envelope().AddNewPoint(0.5, -0.0000004, 0);
  Envelope().AddNewPoint(0.75, -0.5, 0);
  Envelope().SortPoints();
  EXPECT_EQ(
      FormatEnvelopeCSV(Envelope()),
      "0.275000;0.200000\r\n0.500000;0.000000\r\n0.750000;-0.500000\r\n1.000000;0.000000\r\n");
  const std::string path = folder / "out.csv";
  WriteEnvelopeCSVFile(Envelope(), NString::FromAnsi(path.c_str()));
  EXPECT_EQ(FileBytes(path), FormatEnvelopeCSV(Envelope()));
  // The same path is written again, so the four lines of the first export must be cut away rather
  // than left behind.
  SetPoints({});
  WriteEnvelopeCSVFile(Envelope(), NString::FromAnsi(path.c_str()));
  EXPECT_EQ(FileBytes(path), "") << "no points, no bytes";
}

TEST_F(EnvelopeCSVTest, AnImportTakesTheFirstSeparatorAndDecimalCommas) {
  struct Case {
    const char* text;
    std::vector<std::pair<double, double>> points;
  } const cases[] = {
      {"0,5;0,25", {{0.5, 0.25}}},
      {"0.5,0.25", {{0.5, 0.25}}},
      {"0.5\t0.25", {{0.5, 0.25}}},
      {"  +0.5 ; -2e-1 trailing", {{0.5, -0.2}}},
      {"x;y", {{0, 0}}},
      {"", {}},
      {"0.5", {}},
      {"1;2\r\n3;4\n\n5;6\r\n", {{1, 2}, {3, 4}, {5, 6}}},
      {"1;2\r", {{1, 2}}},
      {"0.\r5;1", {{0.5, 1}}},
      {"--1;1", {{0, 1}}},
      {"1e400;-1e400", {{HUGE_VAL, -HUGE_VAL}}},
      {"1e-400;5", {{0, 5}}},
  };
  // A semicolon on the line turns commas into decimal marks: 0,5;0,25 gives 0.5 and 0.25, while
  // 0.5,0.25 splits at its comma. A line without a separator gives no point, but unreadable text
  // beside one reads as 0, so x;y gives (0, 0). A carriage return inside a line is skipped, which
  // makes 0.\r5 read as 0.5. Too large numbers become infinite and too small ones 0.
  for (const Case& c : cases)
    EXPECT_EQ(Parsed(c.text), c.points) << c.text;
  // The octal escape ends after three digits, so the 3 behind it is a character of its own. The
  // explicit length of 7 keeps the text from ending at the zero byte.
  EXPECT_EQ(Parsed(std::string("1;2\0003;4", 7)),
            (std::vector<std::pair<double, double>>{{1, 2}, {3, 4}}))
      << "a zero byte ends a line";
  // The reader agrees with the string reader's rules.
  for (const char* text :
       {"0,275", " 12.5e3x", "-0", "nan", "inf", "1,2,3", "(1)", "+-1",
        "123456789012345678901234567890123456789012345678901234567890123456789"}) {
    const std::string s = text;
    const double expected = NString::FromAnsi(text).ToDouble();
    const double read = ReadEnvelopeCSVNumber(s.data(), s.data() + s.size());
    // NaN never equals itself, so that result needs its own check instead of ==.
    if (std::isnan(expected))
      EXPECT_TRUE(std::isnan(read)) << text;
    else
      EXPECT_EQ(read, expected) << text;
  }
}

TEST_F(EnvelopeCSVTest, AddingClampsIntoTheRangesAndReplacesOrAdds) {
  SetPoints({{0, 0}, {1, 1}});
  const std::vector<NEnvelopeCSVPoint> points = {
      {0.5, 2}, {-3, 0.5}, {NAN, NAN}, {HUGE_VAL, -HUGE_VAL}, {0.25, 0.75}};
  // The result counts the points read, not the envelope's total: 5 are added to the 2 present,
  // which makes 7.
  EXPECT_EQ(AddEnvelopeCSVPoints(Envelope(), points, false), 5);
  EXPECT_EQ(Envelope().PointCount(), 7) << "coinciding points are not merged";
  EXPECT_EQ(AddEnvelopeCSVPoints(Envelope(), points, true), 5);
  ASSERT_EQ(Envelope().PointCount(), 5);
  std::vector<std::pair<double, double>> got;
  for (int32_t i = 0; i < 5; ++i)
    got.push_back({Envelope().Point(i).X, Envelope().Point(i).Y});
  // Traced: (-3, 0.5) becomes (0, 0.5), the NaN pair takes both minimums as (0, 0), (0.5, 2)
  // becomes (0.5, 1) and the infinite pair (1, 0). The two points at x 0 keep the order they had
  // in the list.
  EXPECT_EQ(got, (std::vector<std::pair<double, double>>{
                     {0, 0.5}, {0, 0}, {0.25, 0.75}, {0.5, 1}, {1, 0}}));
}

TEST_F(EnvelopeCSVTest, TheImportCommandReportsTheCountAndAnnounces) {
  auto menu = OpenMenu();
  // The header has no separator and the fourth line is empty, so two of the four lines give
  // points.
  gAnswer = folder.Write("in.csv", "0,275;0,2\r\nheader\r\n0.775;0.67\r\n\r\n");
  NEnvelopeMenuActions::OnImportCSV(*menu, 0);
  EXPECT_FALSE(gAskedToSave);
  EXPECT_EQ(Xs(), (std::vector<double>{0.275, 0.775}));
  EXPECT_EQ(boxes, std::vector<std::string>{"Information: 2 points have been imported."});
  // One event with index -1 covers the whole import; there is none per point.
  EXPECT_EQ(changeLog.changes,
            (std::vector<EnvelopeChange>{{static_cast<NGraphLayer*>(graph.get()), -1}}));
  EXPECT_EQ(menu->Targets.size(), 2u) << "the menu's targets are the new points";

  // Without replace the same two points are read again and added, so 2 + 2 gives 4 with duplicates
  // kept.
  gReplace = 0;
  NEnvelopeMenuActions::OnImportCSV(*menu, 0);
  EXPECT_EQ(Envelope().PointCount(), 4) << "added to the points";

  gReplace = 1;
  // An empty file is a successful import of nothing: with replace set it clears the envelope and
  // still reports its count.
  gAnswer = folder.Write("empty.csv", "");
  NEnvelopeMenuActions::OnImportCSV(*menu, 0);
  EXPECT_EQ(Envelope().PointCount(), 0);
  EXPECT_EQ(boxes.back(), "Information: 0 points have been imported.");
}

TEST_F(EnvelopeCSVTest, AFailingReadKeepsThePointsAndShowsTheError) {
  SetPoints({{0, 0.1}, {0.5, 0.6}, {1, 0.9}});
  auto menu = OpenMenu();
  gAnswer = folder / "missing.csv";
  NEnvelopeMenuActions::OnImportCSV(*menu, 0);
  // The replace flag is 1 here, so the points survive only if the file is read before the old ones
  // are removed.
  EXPECT_EQ(Xs(), (std::vector<double>{0, 0.5, 1}));
  EXPECT_TRUE(changeLog.changes.empty());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].rfind("Error: ", 0), 0u) << boxes[0];
  EXPECT_NE(boxes[0].find("missing.csv"), std::string::npos) << boxes[0];

  gAnswer.clear();
  NEnvelopeMenuActions::OnImportCSV(*menu, 0);
  EXPECT_EQ(boxes.size(), 1u) << "cancelled: nothing at all";
}

TEST_F(EnvelopeCSVTest, AnExportReadBackGivesThePointsAndAFailedWriteKeepsTheOldFile) {
  SetPoints({{0, 0.125}, {0.3333333, 0.5}, {1, 0.875}});
  auto menu = OpenMenu();
  gAnswer = folder / "round.csv";
  NEnvelopeMenuActions::OnExportCSV(*menu, 0);
  EXPECT_TRUE(gAskedToSave);
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(changeLog.changes.empty()) << "an export announces nothing";
  // Other points go in first, so the values checked below can only come from the file.
  SetPoints({{0.5, 0.5}});
  NEnvelopeMenuActions::OnImportCSV(*menu, 0);
  // 0.3333333 comes back as 0.333333 because the file holds six decimals; the remaining values fit
  // and return unchanged.
  EXPECT_EQ(Xs(), (std::vector<double>{0, 0.333333, 1}));
  EXPECT_EQ(Ys(), (std::vector<double>{0.125, 0.5, 0.875}));

  const std::string old = FileBytes(gAnswer);
  gAnswer = folder / "no-such-folder/round.csv";
  NEnvelopeMenuActions::OnExportCSV(*menu, 0);
  // The first box is the import's count from above, the second the failed export's error.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].rfind("Error: ", 0), 0u) << boxes[1];
  EXPECT_EQ(FileBytes(folder / "round.csv"), old);
}

TEST_F(EnvelopeCSVTest, BothCommandsAskInOneFileWindowAndTheImportOffersReplace) {
  AskEnvelopeCSVFile = previousQuestion;
  std::vector<std::string> seen;
  envelopeSystem->modal = [&](NControl& window) {
    auto& files = dynamic_cast<NFileSelectionWindow&>(window);
    seen.push_back(Text(files.Name) + " " + Text(files.Caption) + (files.SaveMode ? " save" : ""));
    // The export passes no flag and its window shows no check box, which is why a Replace entry
    // appears just once, after the import's caption.
    for (NControl* child : files.Custom->Children)
      if (auto* box = dynamic_cast<NCheckBox*>(child)) {
        seen.push_back(Text(box->Name) + " " + std::to_string(box->GetCheckState()));
        box->Toggle();
      }
    files.EndModal(NControl::kResultCancel);
  };
  NString path;
  uint8_t replace = 1;
  EXPECT_FALSE(AskEnvelopeCSVFile(*editor, true, path, nullptr));
  EXPECT_FALSE(AskEnvelopeCSVFile(*editor, false, path, &replace));
  EXPECT_EQ(seen, (std::vector<std::string>{"File_ImportCSV Export a CSV file save",
                                            "File_ImportCSV Import a CSV file", "Replace 1"}));
  // The window was cancelled, yet the toggle from 1 to 0 arrived: the flag changes with the box
  // and does not wait for an Ok.
  EXPECT_EQ(replace, 0) << "the box is bound to the caller's flag";
}

} // namespace
