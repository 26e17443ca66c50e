/*
 * Checks how a table of special folders is derived from HOME, the XDG variables, TMPDIR and
 * user-dirs.dirs. The fixture saves and clears the variables and points HOME into a temporary
 * folder; a test then changes what it is about and builds its own table. Variables must be set
 * before that, because a table is filled once and ignores later changes. The private temp folder
 * differs from the other kinds tested: asking for it creates it and can raise. One test outside
 * the fixture covers the table shared by the process.
 */
#include "core/module/NSpecialFolder.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/core/SavedEnvironment.h"
#include "TestText.h"
#include "core/containers/NException.h"
#include "io/TestFolder.h"

namespace {

namespace fs = std::filesystem;

// A temporary folder standing in for the user's files, and the folder
// variables pointed into it; the variables are restored and the folder removed
// afterwards.
class SpecialFolderTest : public testing::Test {
protected:
  static constexpr const char* kVariables[] = {"HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS",
                                               "XDG_CONFIG_HOME", "TMPDIR"};

  void SetUp() override {
    mSaved = std::make_unique<SavedEnvironment>(kVariables);
    // Cleared after saving, so that values from the surrounding desktop session cannot reach the
    // expected paths.
    for (const char* name : kVariables)
      unsetenv(name);
    // The home folder is named but not created; the default paths are worked out without it
    // existing.
    Set("HOME", Home());
  }

  void TearDown() override { mSaved.reset(); }

  static void Set(const char* name, const std::string& value) { setenv(name, value.c_str(), 1); }

  // Cuts the last character, relying on an empty name giving the folder's path with a separator at
  // its end: "/tmp/x/" becomes "/tmp/x". The paths built from it would otherwise contain a double
  // slash.
  std::string Root() const {
    const std::string inside = mFolder / "";
    return inside.substr(0, inside.size() - 1);
  }
  std::string Home() const { return Root() + "/home"; }

  // Points XDG_CONFIG_HOME into the folder and writes user-dirs.dirs there.
  void WriteUserDirs(const std::string& text) const {
    fs::create_directories(Root() + "/config");
    Set("XDG_CONFIG_HOME", Root() + "/config");
    mFolder.Write("config/user-dirs.dirs", text);
  }

  TestFolder mFolder; // made before SetUp changes TMPDIR

private:
  std::unique_ptr<SavedEnvironment> mSaved;
};

// The position in expected is the kind's number, so the list has to follow the order of the kinds.
// The size check returns before a list that is too short could be read past its end.
void ExpectKinds(NSpecialFolderTable& table, const std::vector<std::string>& expected) {
  ASSERT_EQ(expected.size(), size_t(kSpecialFolderCount));
  for (int32_t kind = 0; kind < kSpecialFolderCount; ++kind)
    EXPECT_EQ(table.Get(kind), ToText(expected[kind])) << "kind " << kind;
}

TEST_F(SpecialFolderTest, EveryKindFollowsTheXdgVariablesAndUserDirs) {
  const std::string r = Root(), home = Home();
  Set("XDG_DATA_HOME", r + "/data");
  // The first entry of the list is the one that counts, so the global folders come out under
  // "/shared" and not "/usr/share".
  Set("XDG_DATA_DIRS", r + "/shared:/usr/share");
  Set("TMPDIR", r + "/tmp");
  WriteUserDirs("# written by the desktop\n"
                "XDG_DESKTOP_DIR=\"$HOME/Desk\"\n"
                "XDG_DOWNLOAD_DIR=\"$HOME/Incoming\"\n"
                "XDG_DOCUMENTS_DIR=\"$HOME/work/Papers\"\n"
                "XDG_MUSIC_DIR=\"" +
                r +
                "/audio\"\n"
                "XDG_VIDEOS_DIR=\"$HOME/Films\"\n"
                "XDG_PICTURES_DIR=\"$HOME/Photos\"\n");

  NSpecialFolderTable table;
  // Downloads is built from the parent of the documents folder: "/work/Papers" leads to
  // "/work/Downloads", although the file names "/Incoming".
  ExpectKinds(table, {
                         r + "/shared/Vantorix",
                         r + "/data/Vantorix",
                         home,
                         home + "/work/Papers", // no common documents: the user's
                         home + "/work/Papers",
                         "",
                         "",
                         "",
                         "",
                         "",
                         "",
                         "",
                         home + "/Desk",
                         "",
                         r + "/shared/Vantorix/LIB",
                         home + "/.local/share/fonts",
                         home + "/work/Downloads", // beside documents, not XDG_DOWNLOAD_DIR
                         r + "/audio",
                         home + "/Films",
                         home + "/Photos",
                         r + "/tmp",
                         r + "/data/Vantorix/!temp",
                     });
}

TEST_F(SpecialFolderTest, UnsetVariablesGiveTheDefaultFolders) {
  const std::string home = Home();
  NSpecialFolderTable table;
  ExpectKinds(table, {
                         "/usr/local/share/Vantorix",
                         home + "/.local/share/Vantorix",
                         home,
                         home + "/Documents",
                         home + "/Documents",
                         "",
                         "",
                         "",
                         "",
                         "",
                         "",
                         "",
                         home + "/Desktop",
                         "",
                         "/usr/local/share/Vantorix/LIB",
                         home + "/.local/share/fonts",
                         home + "/Downloads",
                         home + "/Music",
                         home + "/Videos",
                         home + "/Pictures",
                         "/tmp",
                         home + "/.local/share/Vantorix/!temp",
                     });
}

TEST_F(SpecialFolderTest, RelativeValuesCountAsUnsetAndTrailingSlashesGo) {
  Set("HOME", Home() + "//");
  Set("XDG_DATA_HOME", "relative/data");
  // The first entry is empty and the second relative, so both are passed over; the third is taken
  // without its trailing slash.
  Set("XDG_DATA_DIRS", ":shared:/opt/share/");
  Set("XDG_CONFIG_HOME", "config");
  // The root keeps its slash, since cutting it would leave an empty path.
  Set("TMPDIR", "/");
  NSpecialFolderTable table;
  EXPECT_EQ(table.Get(kSpecialFolderProfile), ToText(Home()));
  EXPECT_EQ(table.Get(kSpecialFolderUserData), ToText(Home() + "/.local/share/Vantorix"));
  EXPECT_EQ(table.Get(kSpecialFolderGlobalData), ToText("/opt/share/Vantorix"));
  EXPECT_EQ(table.Get(kSpecialFolderTemp), ToText("/"));
}

TEST_F(SpecialFolderTest, WithoutHomeTheUsersEntryInThePasswordDatabaseCounts) {
  unsetenv("HOME");
  // getpwuid returns null when the user has no entry; the profile folder is then expected to be
  // empty.
  const passwd* entry = getpwuid(getuid());
  const std::string home = entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "";
  NSpecialFolderTable table;
  EXPECT_EQ(table.Get(kSpecialFolderProfile), ToText(home));
}

struct UserDirsCase {
  const char* file;      // "@" stands for the test's folder
  const char* documents; // "~" stands for the home folder
};

// Searches from the start again after each replacement, so by must not contain marker or the loop
// would not end. "~/a" with '~' and "/h" becomes "/h/a".
std::string Expand(std::string text, char marker, const std::string& by) {
  for (size_t at; (at = text.find(marker)) != std::string::npos;)
    text.replace(at, 1, by);
  return text;
}

TEST_F(SpecialFolderTest, UserDirsLinesAreParsedNeverRun) {
  // A rejected line changes nothing. With no earlier value the default "~/Documents" remains, and
  // after a valid line that value does, as with "/kept". When two lines are valid, the later one
  // wins.
  const UserDirsCase cases[] = {
      {"XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n", "~/Docs"},
      {"XDG_DOCUMENTS_DIR=\"/srv/papers/\"", "/srv/papers"},
      {"  XDG_DOCUMENTS_DIR = \"$HOME/Spaced Out\"  \r\n", "~/Spaced Out"},
      // Shell escapes are undone; a backslash left over becomes '/' as in
      // every path made absolute.
      {"XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Quoted\\\" \\$Files\\n\"", "~/My \"Quoted\" $Files/n"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/a\\\\b\"", "~/a/b"},
      {"XDG_DOCUMENTS_DIR=\"$HOME\"", "~"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/\"", "~"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/\xC3\x89t\xC3\xA9\"", "~/\xC3\x89t\xC3\xA9"},
      {"XDG_DOCUMENTS_DIR=\"/first\"\nXDG_DOCUMENTS_DIR=\"/second\"", "/second"},
      {"XDG_MUSIC_DIR=\"/music\"\nXDG_DOCUMENTS_DIRX=\"/longer-key\"", "~/Documents"},
      {"# XDG_DOCUMENTS_DIR=\"/comment\"", "~/Documents"},
      {"XDG_DOCUMENTS_DIR=/unquoted", "~/Documents"},
      {"XDG_DOCUMENTS_DIR=\"relative/x\"", "~/Documents"},
      {"XDG_DOCUMENTS_DIR=\"$HOMEWORK/x\"", "~/Documents"},
      {"XDG_DOCUMENTS_DIR=\"/never/closed", "~/Documents"},
      // Hostile lines: a shell would run these; here they are ignored whole.
      {"XDG_DOCUMENTS_DIR=\"$(touch @/ran)\"", "~/Documents"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/$(touch @/ran)\"", "~/Documents"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/`touch @/ran`\"", "~/Documents"},
      {"XDG_DOCUMENTS_DIR=\"/kept\"\nXDG_DOCUMENTS_DIR=\"/x\"; touch @/ran", "/kept"},
      {"XDG_DOCUMENTS_DIR=\"${HOME}/x\"", "~/Documents"},
  };
  for (const UserDirsCase& c : cases) {
    WriteUserDirs(Expand(c.file, '@', Root()));
    // A new table for each case, because one that is already filled would not read the rewritten
    // file.
    NSpecialFolderTable table;
    EXPECT_EQ(table.Get(kSpecialFolderDocuments), ToText(Expand(c.documents, '~', Home())))
        << c.file;
  }
  // Checked once after the loop: a command run by any of the cases would have left this file
  // behind.
  EXPECT_FALSE(fs::exists(Root() + "/ran"));
}

TEST_F(SpecialFolderTest, AnOversizedOrUnreadableUserDirsFileLeavesTheDefaults) {
  fs::create_directories(Root() + "/config/user-dirs.dirs"); // a folder in its place
  Set("XDG_CONFIG_HOME", Root() + "/config");
  NSpecialFolderTable folderInPlace;
  EXPECT_EQ(folderInPlace.Get(kSpecialFolderDocuments), ToText(Home() + "/Documents"));

  // A valid line past the first 64 KiB is never read.
  fs::remove(Root() + "/config/user-dirs.dirs");
  // The comment line alone fills 70000 bytes, more than the 65536 of 64 KiB, so the assignment
  // starts at offset 70001, beyond what is read.
  WriteUserDirs(std::string(70000, '#') + "\nXDG_DOCUMENTS_DIR=\"/late\"\n");
  NSpecialFolderTable oversized;
  EXPECT_EQ(oversized.Get(kSpecialFolderDocuments), ToText(Home() + "/Documents"));
}

TEST_F(SpecialFolderTest, PrivateTempIsCreatedWhenAskedForAndKeptAfterwards) {
  Set("XDG_DATA_HOME", Root() + "/data");
  const std::string privateTemp = Root() + "/data/Vantorix/!temp";
  NSpecialFolderTable table;
  EXPECT_FALSE(fs::exists(privateTemp)); // filling alone creates nothing
  // Asking for the parent kind must not create the private folder either; that happens only on a
  // request for the private folder itself.
  EXPECT_EQ(table.Get(kSpecialFolderUserData), ToText(Root() + "/data/Vantorix"));
  EXPECT_FALSE(fs::exists(privateTemp));

  EXPECT_EQ(table.Get(kSpecialFolderPrivateTemp), ToText(privateTemp));
  ASSERT_TRUE(fs::is_directory(privateTemp));
  // A marker inside the folder shows whether the second request keeps it or replaces it.
  std::ofstream(privateTemp + "/marker") << "x";

  EXPECT_EQ(table.Get(kSpecialFolderPrivateTemp), ToText(privateTemp));
  EXPECT_TRUE(fs::exists(privateTemp + "/marker")); // the folder was not made anew

  // The path is remembered, but the folder is checked on each request, so one deleted in the
  // meantime is made again.
  fs::remove_all(Root() + "/data");
  EXPECT_EQ(table.Get(kSpecialFolderPrivateTemp), ToText(privateTemp));
  EXPECT_TRUE(fs::is_directory(privateTemp));
}

TEST_F(SpecialFolderTest, PrivateTempThatCannotBeCreatedRaises) {
  // A regular file stands where the data folder should be, so creation already fails at "/file",
  // above the "Vantorix" and "!temp" levels.
  mFolder.Write("file", "in the way");
  Set("XDG_DATA_HOME", Root() + "/file");
  NSpecialFolderTable table;
  try {
    table.Get(kSpecialFolderPrivateTemp);
    FAIL() << "no exception";
  } catch (const NException& e) {
    // Only the start of the message is compared, because the reason after it comes from the system
    // and may vary.
    const std::string prefix =
        "Could not create path \"" + Root() + "/file\"."; // the level in the way
    EXPECT_EQ(e.GetMessage().Mid(0, static_cast<int32_t>(prefix.size())), ToText(prefix));
    EXPECT_GT(e.GetMessage().Length(), static_cast<int32_t>(prefix.size())); // the reason
    EXPECT_EQ(e.GetCode(), 0);
  }
  // The text is still known to callers that do not need the folder made.
  EXPECT_EQ(table.Get(kSpecialFolderUserData), ToText(Root() + "/file/Vantorix"));
}

TEST_F(SpecialFolderTest, TheTableIsFilledOnceAndKindsOutsideTheRangeAreEmpty) {
  NSpecialFolderTable table;
  const NString before = table.Get(kSpecialFolderProfile);
  Set("HOME", Root() + "/elsewhere");
  EXPECT_EQ(table.Get(kSpecialFolderProfile), before);
  // Documents is asked for here for the first time, after HOME has changed, and still lies under
  // the old home: the first request settled the other kinds too.
  EXPECT_EQ(table.Get(kSpecialFolderDocuments), ToText(Home() + "/Documents"));
  EXPECT_TRUE(table.Get(-1).IsEmpty());
  EXPECT_TRUE(table.Get(kSpecialFolderCount).IsEmpty());
}

// The process-wide table, filled from the program's own environment (a test
// program that reads data folders points it at a fake home first): a later
// change of the variables leaves it as it was.
TEST(SpecialFolderProcessTable, IsFilledOnceForTheProcess) {
  // Read before HOME is changed, so the table is already filled when the new value is set.
  const NString processWide = GetSpecialFolder(kSpecialFolderProfile);
  constexpr const char* kHomeOnly[] = {"HOME"};
  // Puts HOME back when the test ends, for the tests that follow in this process.
  SavedEnvironment saved(kHomeOnly);
  TestFolder elsewhere;
  setenv("HOME", (elsewhere / "yet-another").c_str(), 1);
  EXPECT_EQ(GetSpecialFolder(kSpecialFolderProfile), processWide);
}

TEST_F(SpecialFolderTest, ThreadsAskingAtOnceSeeOneFilledTable) {
  NSpecialFolderTable table;
  // Sized before the threads start, as each thread writes through a reference to its own element;
  // growing the vector before the joins would leave those references dangling.
  std::vector<NString> seen(8);
  std::vector<std::thread> threads;
  for (NString& text : seen)
    threads.emplace_back([&table, &text] { text = table.Get(kSpecialFolderMusic); });
  for (std::thread& thread : threads)
    thread.join();
  for (const NString& text : seen)
    EXPECT_EQ(text, ToText(Home() + "/Music"));
}

} // namespace
