/*
 * Checks the path functions of NFile: making paths absolute or relative, joining them, splitting
 * them and changing an extension. GetAbsolutePath depends on the current folder, which it gets
 * through a replaceable reader; CurrentFolder swaps that reader for the length of a scope. The
 * other functions run straight over tables of inputs and exact results, so odd forms such as a
 * trailing dot are part of the expected behaviour.
 */
#include "text/files/NFile.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "TestText.h"
#include "core/containers/NException.h"
#include "io/TestFolder.h"

namespace filepathtest {

NString Text(const char* text) {
  return NString::FromAnsi(text);
}

// Counts the calls of ReadWork alone; CurrentFolder resets it, so a test sees only the reads since
// its own guard was made.
int gFolderReads = 0;

NString ReadWork() {
  ++gFolderReads;
  return NString("/Work");
}

// Puts a current folder in place for one test and the former reader back.
class CurrentFolder {
public:
  // The setter returns the reader it replaces, and mFormer keeps it for the destructor, so the
  // former reader comes back even when a fatal check leaves the test early. A null reader selects
  // the process's own current folder.
  explicit CurrentFolder(NFile::CurrentFolderReader reader)
      : mFormer(NFile::SetCurrentFolderReader(reader)) {
    gFolderReads = 0;
  }
  CurrentFolder(const CurrentFolder&) = delete;
  CurrentFolder& operator=(const CurrentFolder&) = delete;
  ~CurrentFolder() { NFile::SetCurrentFolderReader(mFormer); }

private:
  NFile::CurrentFolderReader mFormer;
};

struct AbsoluteCase {
  const char* path;
  const char* absolute;
};

TEST(NFileGetAbsolutePath, FollowsTheTableWithTheCurrentFolderWork) {
  const CurrentFolder work(&ReadWork);
  // Whether a path is absolute is decided before backslashes are turned, so a leading backslash
  // makes it relative: a lone one becomes /Work/ plus a slash, and taking off one trailing slash
  // leaves /Work/. Just one is removed, as /a// shows.
  const AbsoluteCase cases[] = {
      {"/Users\\name\\", "/Users/name"},
      {"/", "/"}, // the root keeps its slash
      {"/a//", "/a/"},
      {"\\\\server\\share", "/Work///server/share"}, // no network paths: relative
      {"presets\\a.preset", "/Work/presets/a.preset"},
      {"presets/", "/Work/presets"},
      {"/x", "/x"},
      {"//server/share", "//server/share"},
      {"\\", "/Work/"},
  };
  for (const AbsoluteCase& c : cases)
    EXPECT_EQ(NFile::GetAbsolutePath(Text(c.path)), Text(c.absolute)) << c.path;
}

TEST(NFileGetAbsolutePath, LeavesTheEmptyPathWithoutReadingTheCurrentFolder) {
  const CurrentFolder work(&ReadWork);
  EXPECT_EQ(NFile::GetAbsolutePath(""), NString());
  EXPECT_EQ(NFile::GetAbsolutePath("/a"), NString("/a"));
  EXPECT_EQ(gFolderReads, 0);
  NFile::GetAbsolutePath("a");
  EXPECT_EQ(gFolderReads, 1);
}

TEST(NFileGetAbsolutePath, NormalizesTheCurrentFolder) {
  {
    const CurrentFolder folder([] { return NString("\\Work\\"); });
    EXPECT_EQ(NFile::GetAbsolutePath("a"), NString("/Work/a"));
  }
  {
    const CurrentFolder root([] { return NString("/"); });
    EXPECT_EQ(NFile::GetAbsolutePath("a"), NString("/a"));
  }
  {
    // A current folder the system cannot tell leaves the path relative.
    const CurrentFolder unknown([] { return NString(); });
    EXPECT_EQ(NFile::GetAbsolutePath("a\\b\\"), NString("a/b"));
  }
}

TEST(NFileGetAbsolutePath, ReadsTheProcesssCurrentFolderByDefault) {
  const CurrentFolder system(nullptr);
  std::vector<char> folder(8192);
  ASSERT_NE(getcwd(folder.data(), folder.size()), nullptr);
  NString expected = ToText(folder.data());
  if (!(expected == NString("/"))) expected.Append("/");
  expected.Append("x/y");
  EXPECT_EQ(NFile::GetAbsolutePath("x\\y"), expected);
}

struct CombineCase {
  const char* first;
  const char* second;
  const char* combined;
};

TEST(NFileCombinePath, FollowsTheTable) {
  // Each leading .. of the second path takes one folder off the end of the first: /a/b with
  // ../../c goes to /a, then to the root, then to /c. When nothing can be taken off, the .. stays
  // in the text.
  const CombineCase cases[] = {
      {"/a", "b.txt", "/a/b.txt"},
      {"/a/", "/b", "/a/b"},
      {"/a/b", "../c", "/a/c"},
      {"/a/b", "../../c", "/c"},
      {"a/../", "../b", "a/../../b"}, // a ".." already there stops the climb
      {"..", "..", "../.."},
      {"a", "../x", "x"},
      {"a/b", "..", "a/"},
      {"/", "../x", "/../x"}, // nothing above the root to take off
      {"\\dir\\", "x", "\\dir\\/x"},
      {"/", "a", "/a"},
      {"", "a", "a"},
      {"\\", "a", "a"},
      {"a", "", "a"},
      {"a", "/", "a"},
      {"a", "\\", "a"},
      {"/", "", "/"},
  };
  for (const CombineCase& c : cases)
    EXPECT_EQ(NFile::CombinePath(Text(c.first), Text(c.second)), Text(c.combined))
        << c.first << " + " << c.second;
}

TEST(NFileCombinePathInside, JoinsNamesThatStayInTheFolder) {
  // The name's depth may return to 0 but not fall below it: a/../b goes 1, 0, 1. An accepted name
  // is joined as written, without resolving its dots.
  const CombineCase cases[] = {
      {"/presets", "bass/a.preset", "/presets/bass/a.preset"},
      {"/presets", "a/../b", "/presets/a/../b"},
      {"/presets", "./a", "/presets/./a"},
      {"/presets", "a/..", "/presets/a/.."},
      {"/presets", "", "/presets"},
      {"/presets", "..a", "/presets/..a"},
  };
  for (const CombineCase& c : cases)
    EXPECT_EQ(NFile::CombinePathInside(Text(c.first), Text(c.second)), Text(c.combined))
        << c.second;
}

TEST(NFileCombinePathInside, RefusesNamesThatLeaveTheFolder) {
  // Here a/../../x goes 1, 0, -1. A single dot or an empty part adds no depth, so neither makes up
  // for a later .., and backslashes separate parts too.
  for (const char* name : {"..", "../x", "a/../../x", "/etc/passwd", "..\\x", "a\\..\\..\\x",
                           "./../x", "a//../../x"}) {
    try {
      NFile::CombinePathInside("/presets", Text(name));
      ADD_FAILURE() << name << " was joined";
    } catch (const NException& e) {
      NString expected("The name \"");
      expected.Append(Text(name));
      expected.Append("\" leads out of the folder \"/presets\".");
      EXPECT_EQ(e.GetMessage(), expected);
      EXPECT_EQ(e.GetCode(), kNExceptionInvalidArgument);
    }
  }
}

struct RelativeCase {
  const char16_t* path;
  const char16_t* base;
  const char16_t* relative;
};

TEST(NFileGetRelativePath, FollowsTheTable) {
  // Leading parts that match are dropped, and each part left in the base becomes one ../ in the
  // result: Styles is left over in the first row, hence a single step up before Presets/Bass.
  const RelativeCase cases[] = {
      {u"/Data/Presets/Bass", u"/Data/Styles", u"../Presets/Bass"},
      {u"/Data/Presets", u"/Data", u"Presets"},
      {u"/a", u"/A", u""},
      {u"/Caf\u00e9/x", u"/CAFE", u"x"}, // no case, no accents
      {u"/x", u"/y", u"../x"},           // one drive: the root is shared
      {u"/a/b", u"/", u"a/b"},
      {u"x/a", u"/y", u"x/a"}, // nothing shared
      {u"/a", u"", u"/a"},
  };
  for (const RelativeCase& c : cases)
    EXPECT_EQ(NFile::GetRelativePath(NString::FromWide(c.path), NString::FromWide(c.base)),
              NString::FromWide(c.relative))
        << Printable(NString::FromWide(c.path));
}

struct PartsCase {
  const char* path;
  const char* directory;
  const char* name;
  const char* extension;
  const char* bareName;
};

TEST(NFilePathParts, SplitAtTheLastBackslashElseTheLastSlash) {
  // A backslash outranks any slash, even a later one, so the fourth path splits into a and b/c.
  // The extension is sought in the name alone, which keeps the dot of /a.b/c out of it.
  const PartsCase cases[] = {
      {"/a/b.txt", "/a", "b.txt", "txt", "b"},
      {"/b.txt", "/", "b.txt", "txt", "b"}, // a name in the root
      {"/", "", "", "", ""},
      {"a\\b/c", "a", "b/c", "", "b/c"},
      {"archive.tar.gz", "", "archive.tar.gz", "gz", "archive.tar"},
      {"/a/file.", "/a", "file.", "", "file"},
      {"/a.b/c", "/a.b", "c", "", "c"},
      {"/a/.directoryicon", "/a", ".directoryicon", "directoryicon", ""},
      {"\\x", "", "x", "", "x"},
  };
  for (const PartsCase& c : cases) {
    EXPECT_EQ(NFile::GetDirectory(Text(c.path)), Text(c.directory)) << c.path;
    EXPECT_EQ(NFile::GetFileName(Text(c.path)), Text(c.name)) << c.path;
    EXPECT_EQ(NFile::GetExtension(Text(c.path)), Text(c.extension)) << c.path;
    EXPECT_EQ(NFile::GetFileNameWithoutExtension(Text(c.path)), Text(c.bareName)) << c.path;
  }
}

TEST(NFilePathParts, ClimbingFoldersEndsAtTheComputersRoot) {
  NString path("/a/b");
  std::vector<std::string> seen;
  // Ends only because the folder of / is empty; were it / again, the loop would never stop.
  while (!path.IsEmpty()) {
    path = NFile::GetDirectory(path);
    seen.push_back(Printable(path));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"/a", "/", ""}));
}

TEST(NFileChangeExtension, FollowsTheTable) {
  // The fields serve as path, new extension and result. An empty extension still leaves the dot,
  // and a dot in a folder's name does not start an extension.
  const CombineCase cases[] = {
      {"/a/b.txt", "xml", "/a/b.xml"}, {"/a.b/c", "xml", "/a.b/c.xml"},
      {"/dir/file", "", "/dir/file."}, {".directoryicon", "png", ".png"},
      {"a.b\\c/d", "x", "a.b\\c/d.x"},
  };
  for (const CombineCase& c : cases)
    EXPECT_EQ(NFile::ChangeExtension(Text(c.first), Text(c.second)), Text(c.combined)) << c.first;
}

} // namespace filepathtest
