/*
 * Checks how folders are listed, walked and copied, from the single-folder NFileEnumerator up to
 * NFile's sorted, recursive and tree-wide functions. The scenes are built with the standard
 * library in temporary folders that remove themselves, and results are turned into standard
 * containers of UTF-8 text for comparison. Where the system decides the order of entries, the
 * tests compare sets or relative positions; exact sequences are expected only from sorted lists
 * and the computer's root. LinkedTree adds links that lead out of the tree and back into it, to
 * show which functions report a link and that none of the recursive ones enters it.
 */
#include "text/files/NFileEnumerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "TestText.h"
#include "UnprivilegedUser.h"
#include "core/containers/NBuffer.h"
#include "core/containers/NException.h"
#include "core/module/NSpecialFolder.h"
#include "text/files/NFile.h"
#include "text/files/NFileFilter.h"
#include "text/strings/NTextCompare.h"

namespace {

namespace fs = std::filesystem;

// The buffer is attached to the string's own memory and used only within this call, while the text
// is alive. The cast is there because Attach wants a pointer to non-const data.
NString FromUtf8(const std::string& text) {
  NBuffer bytes;
  bytes.Attach(const_cast<char*>(text.data()), static_cast<int64_t>(text.size()));
  return NString::FromUtf8(bytes);
}

std::string ToUtf8(const NString& text) {
  // The buffer is held in a variable so that its memory lasts until the string has copied it.
  const NBuffer bytes = text.ToUtf8(false);
  return std::string(reinterpret_cast<const char*>(bytes.GetData()),
                     static_cast<size_t>(bytes.GetSize()));
}

std::vector<std::string> Texts(const NStringArray& list) {
  std::vector<std::string> texts;
  for (int32_t i = 0; i < list.Count(); ++i)
    texts.push_back(ToUtf8(list[i]));
  return texts;
}

// A folder of its own under the system's temporary folder, removed with all
// it holds (links removed, never followed).
class TemporaryFolder {
public:
  // An unset and an empty TMPDIR both lead to /tmp. mkdtemp puts the real name into the pattern,
  // so the path is stored only after it succeeded; a failure throws and ends the test before it
  // touches a wrong place.
  TemporaryFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/listing-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    mPath = pattern;
  }
  // Two objects with the same path would both remove the folder, so copying is ruled out.
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  // A folder without rights could not be emptied. The loop opens each one as it meets it, before
  // the iterator steps inside. Links are skipped because changing permissions through one would
  // alter its target, which may lie outside this folder.
  ~TemporaryFolder() {
    std::error_code ignored;
    // A test may have closed a folder; the links are left alone.
    for (const auto& entry : fs::recursive_directory_iterator(mPath, ignored))
      if (!entry.is_symlink() && entry.is_directory())
        fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(mPath, ignored);
  }

  const std::string& Path() const { return mPath; }
  std::string operator/(const std::string& relative) const { return mPath + "/" + relative; }
  NString Folder() const { return FromUtf8(mPath); }
  NString At(const std::string& relative) const { return FromUtf8(*this / relative); }

  // Missing parent folders are made on the way. The file's content is its own relative path, so
  // "sub/b.wav" holds the text "sub/b.wav" and a copy can be recognised by its bytes.
  void MakeFile(const std::string& relative) const {
    fs::create_directories(fs::path(*this / relative).parent_path());
    std::ofstream(*this / relative) << relative;
  }
  void MakeFolder(const std::string& relative) const { fs::create_directories(*this / relative); }
  // The target comes first, as with symlink, and is stored as given.
  void MakeLink(const std::string& target, const std::string& relative) const {
    fs::create_symlink(target, *this / relative);
  }

private:
  std::string mPath;
};

// A file that cannot be opened gives an empty string, so a missing copy shows up as a mismatch and
// not as an exception.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The order looks at the name alone, so a set holds one entry per name. Equality compares the kind
// as well, so a folder listed as a file is still noticed.
struct Listed {
  std::string name;
  bool isFolder;
  bool operator<(const Listed& other) const { return name < other.name; }
  bool operator==(const Listed& other) const = default;
};

// The entries of one enumeration, in a fixed order (the system's is none).
std::set<Listed> Enumerate(const NString& path, bool wantFolders, bool wantFiles,
                           const NFileFilterList* filter = nullptr) {
  NFileEnumerator enumerator(path, wantFolders, wantFiles, filter);
  std::set<Listed> entries;
  NFileEntry entry;
  while (enumerator.Next(entry))
    entries.insert({ToUtf8(entry.name), entry.isFolder});
  // Next is asked once more after its first false, so every listing made through this helper also
  // checks that the end is final.
  EXPECT_FALSE(enumerator.Next(entry)) << "an ended listing stays ended";
  return entries;
}

class FolderListing : public testing::Test {
protected:
  TemporaryFolder temp;
};

TEST_F(FolderListing, EnumeratorListsEntriesButNeverTheDotEntries) {
  temp.MakeFile("a.txt");
  // These two names begin like "." and ".." but are ordinary files. A test of the first character
  // alone would lose them.
  temp.MakeFile(".a");
  temp.MakeFile("..b");
  temp.MakeFile("x.WAV");
  temp.MakeFolder("sub");
  const std::set<Listed> all = {
      {".a", false}, {"..b", false}, {"a.txt", false}, {"sub", true}, {"x.WAV", false}};
  EXPECT_EQ(Enumerate(temp.Folder(), true, true), all);
  EXPECT_EQ(Enumerate(temp.Folder(), true, false), (std::set<Listed>{{"sub", true}}));
  // Four of the five entries are files, the two with leading dots among them: listing does not
  // leave out hidden names.
  EXPECT_EQ(Enumerate(temp.Folder(), false, true).size(), 4u);
  EXPECT_EQ(Enumerate(temp.Folder(), false, false), std::set<Listed>());
  // The filter judges files only; folders pass by the want flag.
  EXPECT_EQ(Enumerate(temp.Folder(), true, true, &NFileFilterList::AudioFiles()),
            (std::set<Listed>{{"sub", true}, {"x.WAV", false}}));
}

TEST_F(FolderListing, EnumeratorOfAnEmptyFolderEndsAtOnce) {
  EXPECT_EQ(Enumerate(temp.Folder(), true, true), std::set<Listed>());
}

TEST_F(FolderListing, EnumeratorReadsNamesAsUtf8) {
  temp.MakeFile("Gr\u00FC\u00DFe.wav"); // the compiler writes it as UTF-8
  NFileEnumerator enumerator(temp.Folder(), false, true, nullptr);
  NFileEntry entry;
  ASSERT_TRUE(enumerator.Next(entry));
  // On disk the umlaut and the sharp s take two bytes each, but in the text they are one unit
  // each. Reading the bytes one by one would give a longer name.
  EXPECT_EQ(entry.name, NString(u"Gr\u00FC\u00DFe.wav"));
  EXPECT_FALSE(enumerator.Next(entry));
}

TEST_F(FolderListing, EnumeratorRefusesAPathThatIsNoFolder) {
  temp.MakeFile("plain.txt");
  for (const std::string relative : {"missing", "plain.txt"}) {
    const NString path = temp.At(relative);
    try {
      // The constructor itself must raise; Next is never reached.
      NFileEnumerator enumerator(path, true, true, nullptr);
      ADD_FAILURE() << relative << " was listed";
    } catch (const NException& e) {
      const std::string message = ToUtf8(e.GetMessage());
      const std::string sentence =
          "Could not access path \"" + ToUtf8(path) + "\" to get file list.";
      // Only the start is compared for both paths, as the system's reason after it differs. The
      // full text is fixed just for the missing folder.
      EXPECT_EQ(message.substr(0, sentence.size()), sentence);
      if (relative == "missing") {
        EXPECT_EQ(message, sentence + " No such file or directory");
      }
      EXPECT_EQ(e.GetCode(), 0);
      EXPECT_TRUE(e.GetContext().IsEmpty());
    }
  }
}

// What went wrong listing the unreadable folder "closed" and the folder that
// holds it; empty when the one listed nothing and the other just "closed".
std::string UnreadableListingFaults(const TemporaryFolder& temp) {
  try {
    std::string faults;
    if (!Enumerate(temp.At("closed"), true, true).empty())
      faults += "entries of the closed folder; ";
    NStringArray list;
    // The recursive listing has to name "closed" and then carry on when it cannot look inside.
    NFile::GetFileList(true, true, temp.Folder(), temp.Folder(), true, list, nullptr);
    if (Texts(list) != std::vector<std::string>{"closed"}) faults += "a wrong outer listing; ";
    return faults;
  } catch (NException&) {
    return "an exception";
  }
}

TEST_F(FolderListing, UnreadableFolderListsNothingWithoutFailing) {
  temp.MakeFile("closed/inside.txt");
  // The file is made first, since nothing can be added once an ordinary user's rights are gone.
  fs::permissions(temp / "closed", fs::perms::none);
  if (geteuid() != 0) {
    EXPECT_EQ(UnreadableListingFaults(temp), "");
    return;
  }
  // The superuser reads every folder: the listing runs in a child process
  // with the rights of "nobody", who may pass through the test's folder.
  fs::permissions(temp.Path(), fs::perms::others_read | fs::perms::others_exec,
                  fs::perm_options::add);
  // The rights are given up in a child process, so the test program keeps its own. The child ends
  // with 0 for no faults, 1 for faults and 2 if it could not change the user, and what it wrote to
  // stderr is shown when the code is not 0. mkdtemp gives its folder mode 0700, so without the
  // rights added above "nobody" could not get in at all.
  EXPECT_EXIT(
      {
        if (!BecomeNobody()) {
          std::fputs("could not become nobody", stderr);
          _exit(2);
        }
        const std::string faults = UnreadableListingFaults(temp);
        std::fputs(faults.c_str(), stderr);
        _exit(faults.empty() ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

// The computer's root: the drive, then home, desktop, documents and downloads.
std::vector<std::string> RootFolders() {
  // The sequence matters, as the enumerator's output is compared with it position by position. The
  // paths are looked up and not written out because they differ between users and machines.
  std::vector<std::string> folders = {"/"};
  for (int32_t kind : {kSpecialFolderProfile, kSpecialFolderDesktop, kSpecialFolderDocuments,
                       kSpecialFolderDownloads})
    folders.push_back(ToUtf8(GetSpecialFolder(kind)));
  return folders;
}

TEST(RootListing, ListsTheDriveThenHomeDesktopDocumentsAndDownloads) {
  const std::vector<std::string> expected = RootFolders();
  // An empty path selects the computer's root instead of a real folder.
  NFileEnumerator enumerator(NString(), true, true, nullptr);
  NFileEntry entry;
  for (size_t i = 0; i < expected.size(); ++i) {
    ASSERT_TRUE(enumerator.Next(entry)) << expected[i];
    EXPECT_EQ(ToUtf8(entry.name), expected[i]);
    EXPECT_TRUE(entry.isFolder);
    // Only the drive, at index 0, is a plain entry. The four after it carry whole paths as names
    // and are marked as special folders.
    EXPECT_EQ(entry.isPathName, i > 0);
    EXPECT_EQ(entry.isSpecialFolder, i > 0);
  }
  EXPECT_FALSE(enumerator.Next(entry));
  EXPECT_FALSE(enumerator.Next(entry));
}

TEST(RootListing, ListsNothingWithoutFolders) {
  // All entries of the root are folders, so asking for files alone leaves nothing, and the entry
  // passed in stays empty.
  NFileEnumerator enumerator(NString(), false, true, nullptr);
  NFileEntry entry;
  EXPECT_FALSE(enumerator.Next(entry));
  EXPECT_TRUE(entry.name.IsEmpty());
}

TEST(RootListing, FileListOfTheRootIsSortedAndNeverHidden) {
  NStringArray list;
  NFile::GetFileList(true, true, NString(), NString(), false, list, nullptr);
  NStringArray expected;
  for (const std::string& folder : RootFolders())
    expected.Add(FromUtf8(folder));
  // The folder names depend on the machine, so the expected order cannot be written out and is
  // made with the natural comparison that ignores case.
  expected.SortNatural(CompareNaturalNoCase);
  EXPECT_EQ(Texts(list), Texts(expected));
  for (int32_t i = 0; i < list.Count(); ++i)
    EXPECT_FALSE(NFile::IsHidden(NString(), list[i]));
}

TEST(FileDrives, TheFileSystemRootIsTheOneDrive) {
  NStringArray list;
  // A text already in the list shows that GetDrives appends and does not clear.
  list.Add("kept");
  NFile::GetDrives(list);
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"kept", "/"}));
}

TEST_F(FolderListing, FileListSortsNaturallyTogetherWithTextsAlreadyThere) {
  for (const char* name : {"Take 10.wav", "Take 9.wav", "take 1.wav", "9 dB", "10 dB"})
    temp.MakeFile(name);
  NStringArray list;
  // This name is not on disk. It must survive the call and be sorted in between "take 1.wav" and
  // "Take 9.wav", so the sort covers the whole list and not only the new entries. Numbers compare
  // by value, which puts 9 before 10, and case is ignored.
  list.Add("Take 2.wav");
  NFile::GetFileList(false, true, temp.Folder(), temp.Folder(), false, list, nullptr);
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"9 dB", "10 dB", "take 1.wav", "Take 2.wav",
                                                   "Take 9.wav", "Take 10.wav"}));
}

TEST_F(FolderListing, FileListNamesEntriesRelativeToTheBase) {
  temp.MakeFile("box/a.wav");
  const std::string box = temp / "box";
  struct Case {
    NString base;
    std::string expected;
  };
  // The same file is named three ways: with no base by its full path, with its own folder as base
  // by the bare name, and with the folder above as base by "box/a.wav".
  const Case cases[] = {
      {NString(), box + "/a.wav"}, {temp.At("box"), "a.wav"}, {temp.Folder(), "box/a.wav"}};
  for (const Case& c : cases) {
    NStringArray list;
    NFile::GetFileList(true, true, c.base, temp.At("box"), false, list, nullptr);
    EXPECT_EQ(Texts(list), std::vector<std::string>{c.expected}) << ToUtf8(c.base);
  }
}

TEST_F(FolderListing, FileListOfASingleFileHonoursTheFilter) {
  temp.MakeFile("one.wav");
  temp.MakeFile("one.txt");
  // The path given here is a file and not a folder. It is listed as its own single entry, but only
  // if files are wanted and the filter lets it pass; a missing file gives an empty list and no
  // error.
  const auto listed = [&](const std::string& name, bool wantFiles) {
    NStringArray list;
    NFile::GetFileList(false, wantFiles, temp.Folder(), temp.At(name), false, list,
                       &NFileFilterList::AudioFiles());
    return Texts(list);
  };
  EXPECT_EQ(listed("one.wav", true), std::vector<std::string>{"one.wav"});
  EXPECT_EQ(listed("one.wav", false), std::vector<std::string>());
  EXPECT_EQ(listed("one.txt", true), std::vector<std::string>());
  EXPECT_EQ(listed("missing.wav", true), std::vector<std::string>());
}

TEST_F(FolderListing, RecursiveListingEntersFoldersWhetherOrNotItListsThem) {
  temp.MakeFile("top.txt");
  temp.MakeFile("sub/b.wav");
  temp.MakeFile("sub/inner/deep.txt");
  temp.MakeFolder("sub/empty");
  NStringArray files;
  // Folders are not wanted in the list, yet "sub" and "sub/inner" still have to be entered to find
  // their files.
  NFile::GetFileList(false, true, temp.Folder(), temp.Folder(), true, files, nullptr);
  EXPECT_EQ(Texts(files), (std::vector<std::string>{"sub/b.wav", "sub/inner/deep.txt", "top.txt"}));

  NStringArray all;
  NFile::GetFileList(true, true, temp.Folder(), temp.Folder(), true, all, nullptr);
  // The empty folder appears as well, and in sorted order a folder stands directly before its
  // contents.
  EXPECT_EQ(Texts(all), (std::vector<std::string>{"sub", "sub/b.wav", "sub/empty", "sub/inner",
                                                  "sub/inner/deep.txt", "top.txt"}));

  NStringArray filtered;
  NFile::GetFileList(false, true, temp.Folder(), temp.Folder(), true, filtered,
                     &NFileFilterList::AudioFiles());
  // "sub" does not match the audio filter itself. Were folders filtered too, "sub/b.wav" would
  // never be found.
  EXPECT_EQ(Texts(filtered), std::vector<std::string>{"sub/b.wav"});
}

TEST_F(FolderListing, UnsortedRecursiveListingPutsAFolderBeforeItsContents) {
  temp.MakeFile("a/b/c.txt");
  temp.MakeFile("a/d.txt");
  NStringArray list;
  // This call does not sort, and it puts the given text before every name, so "a/b" becomes
  // "p/a/b".
  NFile::GetFileListRecursed(true, true, temp.Folder(), NString("p"), true, list, nullptr);
  const std::vector<std::string> texts = Texts(list);
  // Gives the position of a text, or the end position if it is absent. An absent text would thus
  // pass as coming later, so the number of entries is checked before any positions are compared.
  const auto at = [&](const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) - texts.begin();
  };
  ASSERT_EQ(texts.size(), 4u);
  // Only parent before child is tested. Whether "b" or "d.txt" comes first within "a" is up to the
  // system.
  EXPECT_LT(at("p/a"), at("p/a/b"));
  EXPECT_LT(at("p/a"), at("p/a/d.txt"));
  EXPECT_LT(at("p/a/b"), at("p/a/b/c.txt"));
}

TEST_F(FolderListing, MissingFolderGivesAnEmptyListQuietly) {
  NStringArray list;
  // Both functions take a missing folder as an empty one, while the NFileEnumerator constructor
  // raises for the same path.
  NFile::GetFileList(true, true, NString(), temp.At("missing"), true, list, nullptr);
  NFile::GetFileListRecursed(true, true, temp.At("missing"), NString(), true, list, nullptr);
  EXPECT_EQ(list.Count(), 0);
}

// A tree whose links lead out of it, to a folder and a file beside it, and
// back into itself.
class LinkedTree : public testing::Test {
protected:
  // Two links lead to a folder and a file in the other temporary folder, and "sub/loop" points
  // back at the top of the tree. A function that entered that one would find "sub/loop" inside it
  // again and again.
  void SetUp() override {
    outside.MakeFile("secret/kept.txt");
    outside.MakeFile("alone.txt");
    tree.MakeFile("own.txt");
    tree.MakeFolder("sub");
    tree.MakeLink(outside / "secret", "sub/away");
    tree.MakeLink(outside / "alone.txt", "file-link");
    tree.MakeLink(tree.Path(), "sub/loop");
  }
  TemporaryFolder outside;
  TemporaryFolder tree;
};

TEST_F(LinkedTree, RecursiveListingShowsLinksWithoutEnteringThem) {
  NStringArray list;
  NFile::GetFileList(true, true, tree.Folder(), tree.Folder(), true, list, nullptr);
  // "sub/away/kept.txt" must not appear: the link is listed by name and the recursion stops there.
  EXPECT_EQ(Texts(list),
            (std::vector<std::string>{"file-link", "own.txt", "sub", "sub/away", "sub/loop"}));
  // Listing the link's own folder is asked for, so it is answered.
  EXPECT_EQ(Enumerate(tree.At("sub/away"), true, true), (std::set<Listed>{{"kept.txt", false}}));
  // The enumerator reports a link to a folder as a folder, so a recursive caller cannot tell from
  // isFolder alone where it must stop. Walk, tested below, reports the same links as files.
  EXPECT_EQ(Enumerate(tree.At("sub"), true, true),
            (std::set<Listed>{{"away", true}, {"loop", true}}));
}

TEST_F(LinkedTree, CopyTreeStaysInTheSourcesTree) {
  TemporaryFolder copy;
  // Neither "into" nor "here" exists, so the copy has to make the missing levels of its target.
  NFile::CopyTree(tree.Folder(), copy.At("into/here"));
  const std::string to = copy / "into/here";
  EXPECT_EQ(ReadBytes(to + "/own.txt"), "own.txt");
  // A link to a file gives its bytes; a link to a folder an empty folder.
  EXPECT_EQ(ReadBytes(to + "/file-link"), "alone.txt");
  // The copy holds a real folder and not a new link, so writing into the copy later cannot reach
  // the source's neighbours.
  EXPECT_FALSE(fs::is_symlink(to + "/sub/away"));
  EXPECT_TRUE(fs::is_directory(to + "/sub/away"));
  // Empty means that the loop was not followed; otherwise the tree's own files would turn up here.
  EXPECT_TRUE(fs::is_empty(to + "/sub/loop"));
  // A single file as source is copied under the target's exact name. A missing source raises,
  // unlike in the listing functions.
  NFile::CopyTree(tree.At("own.txt"), copy.At("single.txt"));
  EXPECT_EQ(ReadBytes(copy / "single.txt"), "own.txt");
  EXPECT_THROW(NFile::CopyTree(tree.At("missing"), copy.At("none")), NException);
}

using Visit = std::pair<std::string, bool>;

// Walk passes its data argument through as an integer, which here carries the address of the
// vector that collects the visits. It must be cast back to exactly the type WalkOf took the
// address of.
void Record(const NString& path, intptr_t data, bool isFolder) {
  reinterpret_cast<std::vector<Visit>*>(data)->push_back({ToUtf8(path), isFolder});
}

std::vector<Visit> WalkOf(const NString& path, bool skipTop) {
  std::vector<Visit> visits;
  // The vector is a local variable, so this works because the visits are made before Walk returns.
  NFile::Walk(path, Record, reinterpret_cast<intptr_t>(&visits), skipTop);
  return visits;
}

TEST_F(LinkedTree, WalkReportsLinksAsFilesWithoutEnteringThem) {
  const std::vector<Visit> visits = WalkOf(tree.Folder(), false);
  const std::set<Visit> expected = {{tree / "own.txt", false},  {tree / "file-link", false},
                                    {tree / "sub/away", false}, {tree / "sub/loop", false},
                                    {tree / "sub", true},       {tree.Path(), true}};
  EXPECT_EQ(std::set<Visit>(visits.begin(), visits.end()), expected);
  // A set hides repeats, so the count is compared as well to show that nothing was reported twice.
  EXPECT_EQ(visits.size(), expected.size());
  // A link named as the top is reported as itself.
  EXPECT_EQ(WalkOf(tree.At("sub/away"), false), (std::vector<Visit>{{tree / "sub/away", false}}));
}

TEST_F(FolderListing, WalkReportsAFileOrAMissingPathOnce) {
  temp.MakeFile("f.txt");
  // A path that does not exist is reported too, as a file and without an exception, so the
  // callback has to cope with a missing path.
  for (const std::string relative : {"f.txt", "missing"})
    EXPECT_EQ(WalkOf(temp.At(relative), false), (std::vector<Visit>{{temp / relative, false}}));
}

TEST_F(FolderListing, WalkReportsEveryFolderAfterItsContents) {
  temp.MakeFile("a/b/c.txt");
  temp.MakeFile("a/d.txt");
  // Contents come before their folder, the reverse of the listing functions. A callback can
  // therefore delete what it is given, since a folder is empty by the time it is reported.
  const std::vector<Visit> visits = WalkOf(temp.Folder(), false);
  const std::set<Visit> expected = {{temp / "a/b/c.txt", false},
                                    {temp / "a/b", true},
                                    {temp / "a/d.txt", false},
                                    {temp / "a", true},
                                    {temp.Path(), true}};
  EXPECT_EQ(std::set<Visit>(visits.begin(), visits.end()), expected);
  ASSERT_EQ(visits.size(), expected.size());
  // Gives a path's position among the visits. The set and the count have already been compared, so
  // every path asked for is present.
  const auto at = [&](const std::string& path) {
    return std::find_if(visits.begin(), visits.end(),
                        [&](const Visit& v) { return v.first == path; }) -
           visits.begin();
  };
  EXPECT_LT(at(temp / "a/b/c.txt"), at(temp / "a/b"));
  EXPECT_LT(at(temp / "a/b"), at(temp / "a"));
  EXPECT_LT(at(temp / "a/d.txt"), at(temp / "a"));
  EXPECT_EQ(visits.back(), Visit(temp.Path(), true));

  const std::vector<Visit> skipped = WalkOf(temp.Folder(), true);
  // With the top skipped, the five visits become four, and the count below shows that it is the
  // top that is missing.
  EXPECT_EQ(skipped.size(), expected.size() - 1);
  EXPECT_EQ(std::count(skipped.begin(), skipped.end(), Visit(temp.Path(), true)), 0);
}

TEST(HiddenEntries, ALeadingDotHidesAnythingButTheRootsEntries) {
  struct Case {
    const char* folder;
    const char* name;
    bool hidden;
  };
  // Only a dot at the start hides, so "a.b" stays visible, and an empty name inside a real folder
  // counts as hidden. With an empty folder text, meaning the computer's root, nothing is hidden,
  // not even ".git". The drive "/" follows the ordinary rule, so its ".cache" is hidden.
  const Case cases[] = {
      {"/data", ".git", true},      {"/data", "..b", true}, {"/data", "", true},
      {"/data", "song.wav", false}, {"/", ".cache", true},  {"/data", "a.b", false},
      {"", ".git", false},          {"", "/", false},       {"", "/home/user", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NFile::IsHidden(NString::FromAnsi(c.folder), NString::FromAnsi(c.name)), c.hidden)
        << "'" << c.folder << "' '" << c.name << "'";
}

} // namespace
