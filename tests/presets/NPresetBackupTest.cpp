/*
 * Checks how preset stores are packed into one backup file and restored from it. A fixture keeps
 * the stores and the backup in a temporary folder; backups come from the class itself or, for
 * entries it would not write, from a library built by hand. Restoring goes entry by entry: a
 * missing store is created from the packed bytes, while an existing one is first copied aside and
 * then merged. Bad paths, sizes and contents become lines of the report and the next entry
 * follows, whereas a damaged index or an entry without its place raises an exception.
 */
#include "presets/presetable/NPresetBackup.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "PresetStoreFixture.h"
#include "TestText.h"
#include "core/containers/NException.h"
#include "io/streams/NFileStream.h"
#include "io/streams/NHashStream.h"
#include "io/resources/NLargeResourceLibrary.h"
#include "io/streams/NMemoryStream.h"
#include "io/resources/NResourceFileTask.h"
#include "io/StreamTestSupport.h"
#include "io/TestFolder.h"

namespace {

namespace fs = std::filesystem;

// One entry of a library written by hand: its path, its content and the
// size the index claims for it (-1: the content's own).
struct Entry {
  std::string path;
  std::string content;
  int64_t claimedSize = -1;
  bool placed = true; // false: no "filestart"
};

class PresetBackupTest : public testing::Test {
protected:
  PresetBackupTest() { fs::create_directories(base); }

  // A store file below the base; single quotes in xml stand for double ones.
  void Store(const std::string& path, std::string xml) const {
    // Single quotes keep the XML in the tests readable, so a store text cannot itself contain one.
    for (char& c : xml)
      if (c == '\'') c = '"';
    const fs::path file = fs::path(base) / path;
    fs::create_directories(file.parent_path());
    folder.Write("user/" + path, xml);
  }
  std::string Read(const std::string& path) const { return ReadFileBytes(base + "/" + path); }

  NStringArray Backup() const {
    NStringArray stores;
    // The list holds paths relative to the base, and Write needs the same base to find the files
    // again.
    NPresetBackup::ListStores(ToText(base), stores);
    NPresetBackup::Write(ToText(base), stores, ToText(backup));
    return stores;
  }

  NPresetRestoreReport Restore(const std::string& into) const {
    // The target folder is made first, and exceptions pass through to the test. Tests that need
    // the report after an exception therefore call the class directly.
    fs::create_directories(into);
    NPresetRestoreReport report;
    NPresetBackup::Restore(ToText(into), ToText(backup), report);
    return report;
  }

  // A backup file with these entries, blocks in order, flags 3.
  void WriteLibrary(const std::vector<Entry>& entries) const {
    NFileStream output(ToText(backup), NFileStream::kWrite | NFileStream::kCreate);
    NXmlElement index(NString("PresetBackup"));
    for (const Entry& entry : entries) {
      NXmlElement& element = index.AddSubItem(NString("file"));
      element.SetAttribute("path", NVariant(ToText(entry.path)));
      // The position is read before Pack appends the block, so it is the offset at which this
      // entry's block starts.
      if (entry.placed) element.SetAttribute("filestart", NVariant(output.GetPosition()));
      const int64_t size = static_cast<int64_t>(entry.content.size());
      // A claimed size of 0 or more replaces the true one, which lets a test declare 3 bytes for a
      // content of 6.
      element.SetAttribute("filesize", NVariant(entry.claimedSize >= 0 ? entry.claimedSize : size));
      NMemoryStream content;
      content.Write(entry.content.data(), size);
      // Writing leaves the stream at its end, so it is rewound before Pack reads it.
      content.Seek(0, NStream::kFromStart);
      NResourceFileTask::Pack(content, output, NResourceFileTask::kCompress);
    }
    // The index goes last, because the block offsets it holds are known only after every entry has
    // been packed.
    NLargeResourceLibrary::WriteTrailer(index, output, 3);
  }

  TestFolder folder;
  std::string base = folder / "user";
  std::string backup = folder / "all.presetbackup";
};

std::string Joined(const NStringArray& list) {
  return Printable(list.Join(NString(", ")));
}

// The ending "presets.xml" in any case turns into ".presets" after a non-empty stem:
// "EQPRESETS.XML" gives "EQ.presets". A bare "presets.xml" has no stem and stays as it is.
TEST(NPresetBackupPaths, OlderNamesAndPlainStorePaths) {
  const struct {
    const char* path;
    const char* current;
  } renamed[] = {
      {"Reverbpresets.xml", "Reverb.presets"},
      {"Vendor/EQPRESETS.XML", "Vendor/EQ.presets"},
      {"presets.xml", "presets.xml"},
      {"a.presets", "a.presets"},
  };
  for (const auto& c : renamed)
    EXPECT_EQ(Printable(NPresetBackup::GetCurrentStorePath(NString::FromAnsi(c.path))), c.current);

  // Both kinds of slash, a leading "./" and an upper-case extension are accepted.
  for (const char* plain : {"a.presets", "A/b/c.PRESETS", "a\\b.presets", "./a.presets"})
    EXPECT_TRUE(NPresetBackup::IsPlainStorePath(NString::FromAnsi(plain))) << plain;
  // Refused are an empty stem, a path from a root or drive, a step to the parent folder, an empty
  // path part and any other extension. The parent step counts with backslashes too, and also in
  // the middle of a path.
  for (const char* refused :
       {"", ".presets", "/a.presets", "\\a.presets", "//host/a.presets", "C:a.presets",
        "C:\\a.presets", "../a.presets", "a/../../b.presets", "a\\..\\b.presets", "a//b.presets",
        "a/", "presets.xml", "a.presets.txt", "a.preset"})
    EXPECT_FALSE(NPresetBackup::IsPlainStorePath(NString::FromAnsi(refused))) << refused;
}

TEST_F(PresetBackupTest, TheBackupIsALibraryOfEveryStoreInNaturalOrder) {
  Store("b 10.presets", "<presets><preset name='x'/></presets>");
  Store("b 2.presets", "two");
  Store("Sub/Deep/c.PRESETS", "deep");
  Store("notes.txt", "not a store");
  const NStringArray stores = Backup();
  // Natural order compares digits as numbers, so "b 2" precedes "b 10", which plain text order
  // would reverse. The text file is left out.
  EXPECT_EQ(Joined(stores), "b 2.presets, b 10.presets, Sub/Deep/c.PRESETS");

  // The trailer: digest, index length and flags 3 at the end.
  const std::string bytes = ReadFileBytes(backup);
  // The trailer takes 28 bytes: 16 for the digest, 8 for the index length and 4 for the flags. The
  // two copies below count back from the end, as the length of what precedes them varies.
  ASSERT_GT(bytes.size(), 28u);
  uint32_t flags = 0;
  int64_t indexLength = 0;
  std::memcpy(&flags, bytes.data() + bytes.size() - 4, 4);
  std::memcpy(&indexLength, bytes.data() + bytes.size() - 12, 8);
  EXPECT_EQ(flags, 3u);
  EXPECT_GT(indexLength, 0);

  NLargeResourceLibrary library;
  library.Open(ToText(backup));
  EXPECT_EQ(Printable(library.GetName()), "PresetBackup");
  std::vector<std::string> paths;
  for (NXmlElement* entry = library.GetSubItems().First(); entry != nullptr;
       entry = entry->Next()) {
    EXPECT_EQ(Printable(entry->GetName()), "file");
    const std::string path = Attribute(*entry, "path");
    paths.push_back(path);
    EXPECT_EQ(entry->GetRequiredAttribute("filesize").ToInt64(),
              static_cast<int64_t>(Read(path).size()));
    // The opened resource yields the unpacked content, so it must equal the store on disk byte for
    // byte.
    EXPECT_EQ(ReadAll(*library.OpenResource(*entry)), Read(path)) << path;
  }
  EXPECT_EQ(paths, (std::vector<std::string>{"b 2.presets", "b 10.presets", "Sub/Deep/c.PRESETS"}));
}

TEST_F(PresetBackupTest, AUserWithoutStoresGetsABackupOfTheIndexAlone) {
  EXPECT_EQ(Backup().Count(), 0);
  NLargeResourceLibrary library;
  library.Open(ToText(backup));
  EXPECT_TRUE(library.GetSubItems().IsEmpty());
  // The index block alone before the trailer.
  int64_t indexLength = 0;
  const std::string bytes = ReadFileBytes(backup);
  std::memcpy(&indexLength, bytes.data() + bytes.size() - 12, 8);
  // With no blocks, the file is the packed index plus the 28 bytes of the trailer.
  EXPECT_EQ(static_cast<int64_t>(bytes.size()), indexLength + 28);

  // A folder that does not exist lists no store either.
  NStringArray none;
  NPresetBackup::ListStores(ToText(folder / "missing"), none);
  EXPECT_EQ(none.Count(), 0);
}

TEST_F(PresetBackupTest, AFailedBackupLeavesTheOldFile) {
  Store("a.presets", "a");
  Store("b.presets", "b");
  NStringArray stores;
  NPresetBackup::ListStores(ToText(base), stores);
  // The list still names this store, so Write fails after it has already had "a.presets" to pack.
  fs::remove(base + "/b.presets"); // gone before it is packed
  folder.Write("all.presetbackup", "old");
  EXPECT_THROW(NPresetBackup::Write(ToText(base), stores, ToText(backup)), NException);
  EXPECT_EQ(ReadFileBytes(backup), "old");
  // The two entries are the "user" folder and the old backup, so the failed attempt leaves no
  // partial file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder / ""), fs::directory_iterator()), 2);
}

TEST_F(PresetBackupTest, RestoreOntoNoStoresCreatesEachWithItsBytes) {
  Store("a.presets", "<presets><preset name='a'/></presets>");
  // This is not XML. It is restored all the same, because a store that does not exist yet is
  // written without being parsed.
  Store("Other/b.presets", "any bytes at all");
  Backup();
  const std::string other = folder / "other";
  const NPresetRestoreReport report = Restore(other);
  EXPECT_EQ(report.processed, 2);
  EXPECT_TRUE(report.errors.IsEmpty());
  EXPECT_EQ(Joined(report.stores), "a.presets, Other/b.presets");
  EXPECT_EQ(ReadFileBytes(other + "/a.presets"), Read("a.presets"));
  EXPECT_EQ(ReadFileBytes(other + "/Other/b.presets"), "any bytes at all");
  // The folder for copies appears only when there is an existing store to keep.
  EXPECT_FALSE(fs::exists(other + "/PRESETBACKUP"));
}

TEST_F(PresetBackupTest, RestoreOntoExistingStoresKeepsACopyAndMerges) {
  Store("merge.presets", "<presets><preset name='same' v='new'/><preset name='added'/></presets>");
  Store("empty.presets", "<presets/>");
  Store("nameless.presets", "<presets><preset name='from backup'/></presets>");
  Store("broken.presets", "<presets><preset name='b'/></presets>");
  Store("z.presets", "<presets><preset name='z'/></presets>");
  Backup();
  const std::string other = folder / "other";
  fs::create_directories(other);
  const std::string existing =
      "<presets><preset name=\"same\" v=\"old\"/><preset name=\"mine\"/></presets>";
  folder.Write("other/merge.presets", existing);
  folder.Write("other/empty.presets", "<presets><preset name=\"kept\"/></presets>");
  // This preset has no name, by which a merge would have to match it.
  folder.Write("other/nameless.presets", "<presets><preset><x/></preset></presets>");
  folder.Write("other/broken.presets", "<presets><unclosed>");

  const NPresetRestoreReport report = Restore(other);
  // merge, nameless and z; empty adds nothing and broken does not parse.
  EXPECT_EQ(report.processed, 3);
  // The list of stores names all five, including the two that do not count as processed.
  EXPECT_EQ(Joined(report.stores),
            "broken.presets, empty.presets, merge.presets, nameless.presets, z.presets");
  const std::string errors = Printable(report.errors);
  ASSERT_FALSE(errors.empty());
  // Printable shows a line break as six characters. Finding the first one at the very end proves
  // that there is exactly one message.
  EXPECT_EQ(errors.substr(errors.size() - 6), "\\u000A"); // one message, then "\n"
  EXPECT_EQ(errors.find("\\u000A"), errors.size() - 6);

  EXPECT_EQ(ReadFileBytes(other + "/PRESETBACKUP/merge.presets"), existing);
  const std::string merged = ReadFileBytes(other + "/merge.presets");
  EXPECT_EQ(merged.rfind("<?xml", 0), 0u); // XML text
  NXmlElement root;
  ParseStore(root, merged);
  // The backed-up "same" takes the place of the old one, "mine" stays untouched between them, and
  // "added" goes to the end. Presets that came from the backup carry an ExchangeIndex, here 0.
  const std::vector<std::string> expected{"same v=new index=0", "mine v=<none> index=<none>",
                                          "added v=<none> index=0"};
  std::vector<std::string> presets;
  for (NXmlElement* p = root.GetSubItems().First(); p != nullptr; p = p->Next())
    presets.push_back(Attribute(*p, "name") + " v=" + Attribute(*p, "v") +
                      " index=" + Attribute(*p, "ExchangeIndex"));
  EXPECT_EQ(presets, expected);

  // Nothing to merge: copied aside, left as it was.
  EXPECT_EQ(ReadFileBytes(other + "/empty.presets"), "<presets><preset name=\"kept\"/></presets>");
  // The copy is made before it is known whether the merge will add anything.
  EXPECT_TRUE(fs::exists(other + "/PRESETBACKUP/empty.presets"));
  // A nameless preset cannot merge: the backed-up bytes replace the store.
  EXPECT_EQ(ReadFileBytes(other + "/nameless.presets"), Read("nameless.presets"));
  EXPECT_EQ(ReadFileBytes(other + "/PRESETBACKUP/nameless.presets"),
            "<presets><preset><x/></preset></presets>");
  EXPECT_EQ(ReadFileBytes(other + "/broken.presets"), "<presets><unclosed>");
  EXPECT_EQ(ReadFileBytes(other + "/z.presets"), Read("z.presets"));
}

TEST_F(PresetBackupTest, AnOlderStoreNameLandsUnderItsCurrentName) {
  WriteLibrary({{"Vendor/Reverbpresets.xml", "old"}, {"Vendor/x.presets", "x"}});
  const std::string other = folder / "other";
  const NPresetRestoreReport report = Restore(other);
  // The report uses the current name as well, not the one stored in the backup.
  EXPECT_EQ(Joined(report.stores), "Vendor/Reverb.presets, Vendor/x.presets");
  EXPECT_EQ(ReadFileBytes(other + "/Vendor/Reverb.presets"), "old");
  EXPECT_FALSE(fs::exists(other + "/Vendor/Reverbpresets.xml"));
}

TEST_F(PresetBackupTest, ADamagedBackupIsRefusedBeforeAnyStoreIsWritten) {
  Store("a.presets", "a");
  Backup();
  const std::string good = ReadFileBytes(backup);
  const std::string other = folder / "other";
  struct Damage {
    // Counted from the end, because the trailer has a fixed size: 28 is the first byte of the
    // digest, 12 the lowest byte of the index length, and 40 lies within the index block just
    // before the trailer.
    size_t offsetFromEnd;
    std::string bytes;
    const char* message; // null: the inflater's own
  };
  const Damage damages[] = {
      {28, "\xFF", "Resource library file is corrupt."}, // the digest
      {40, "\xFF", nullptr},                             // the index block
      {12, std::string("\x01\x00\x20\x00", 4),
       "Invalid large resource library format (incorrect definition size 2097153)."},
  };
  for (const Damage& damage : damages) {
    std::string bytes = good;
    // The XOR guarantees a byte that differs from the good one, whatever its value. The longer
    // replacement below then overwrites it in the length case.
    bytes[bytes.size() - damage.offsetFromEnd] ^= 0x55;
    // The four bytes 01 00 20 00, lowest first, form 0x200001, which is the 2097153 of the
    // message, one more than 2 MiB. The upper four bytes of the length keep their zeros.
    if (damage.bytes.size() > 1)
      bytes.replace(bytes.size() - damage.offsetFromEnd, damage.bytes.size(), damage.bytes);
    folder.Write("all.presetbackup", bytes);
    NPresetRestoreReport report;
    try {
      NPresetBackup::Restore(ToText(other), ToText(backup), report);
      ADD_FAILURE() << "restored a damaged backup at " << damage.offsetFromEnd;
    } catch (const NException& error) {
      if (damage.message != nullptr) {
        EXPECT_EQ(Printable(error.GetMessage()), damage.message);
      }
    }
    // Checked for each kind of damage, since a store written before the exception would be a
    // half-done restore.
    EXPECT_FALSE(fs::exists(other + "/a.presets")) << damage.offsetFromEnd;
  }
}

TEST_F(PresetBackupTest, EntriesThatLeaveTheBaseOrTheirSizeAreReportedAndSkipped) {
  const std::string other = folder / "other";
  fs::create_directories(other + "/Sub");
  fs::create_directories(folder / "outside");
  // The link lies inside the target but leads out of it, so "Out/link.presets" is refused although
  // its text is a plain store path.
  ASSERT_EQ(symlink((folder / "outside").c_str(), (other + "/Out").c_str()), 0);
  const std::vector<Entry> entries{
      {"/abs.presets", "x"},
      {"\\abs.presets", "x"},
      {"C:x.presets", "x"},
      {"../up.presets", "x"},
      {"Sub/..\\..\\up.presets", "x"},
      {"a//b.presets", "x"},
      {"presets.xml", "x"},
      {"notes.txt", "x"},
      {"Out/link.presets", "x"},
      {"long.presets", "abcdef", 3},
      {"short.presets", "abc", 6},
      {"Sub\\fine.presets", "ok"},
  };
  WriteLibrary(entries);
  const NPresetRestoreReport report = Restore(other);
  // Just the last of the twelve entries is good. Its success shows that the eleven failures before
  // it do not stop the restore, and that a backslash separates folders.
  EXPECT_EQ(report.processed, 1);
  EXPECT_EQ(Joined(report.stores), "Sub/fine.presets");
  EXPECT_EQ(ReadFileBytes(other + "/Sub/fine.presets"), "ok");
  NStringArray lines;
  report.errors.Split(u'\n', lines, NString());
  // Each failure adds one line that ends in a line break, and the split gives no extra empty line
  // for the last one.
  ASSERT_EQ(lines.Count(), static_cast<int32_t>(entries.size()) - 1) << Printable(report.errors);
  EXPECT_EQ(Printable(lines[0]), "Invalid preset path \"/abs.presets\".");
  // The message shows the path with its backslashes already turned into slashes, which is how the
  // parent steps in it are recognised.
  EXPECT_EQ(Printable(lines[4]), "Invalid preset path \"Sub/../../up.presets\".");
  EXPECT_EQ(Printable(lines[8]), "Invalid preset path \"Out/link.presets\".");
  // A content longer than its claimed size and one shorter than it are refused alike.
  EXPECT_EQ(Printable(lines[9]), "Resource library file is corrupt.");
  EXPECT_EQ(Printable(lines[10]), "Resource library file is corrupt.");
  EXPECT_TRUE(fs::is_empty(folder / "outside"));
  EXPECT_FALSE(fs::exists(folder / "up.presets"));
  EXPECT_FALSE(fs::exists("/abs.presets"));
}

TEST_F(PresetBackupTest, AKeepFolderOutsideTheBaseRefusesTheMerge) {
  Store("a.presets", "<presets><preset name='a'/></presets>");
  Backup();
  const std::string other = folder / "other";
  fs::create_directories(other);
  fs::create_directories(folder / "outside");
  folder.Write("other/a.presets", "<presets/>");
  // The existing store would have to be copied through this link before the merge. As the copy is
  // refused, the store itself must stay as it was.
  ASSERT_EQ(symlink((folder / "outside").c_str(), (other + "/PRESETBACKUP").c_str()), 0);
  const NPresetRestoreReport report = Restore(other);
  EXPECT_EQ(report.processed, 0);
  EXPECT_EQ(Printable(report.errors), "Invalid preset path \"PRESETBACKUP/a.presets\".\\u000A");
  EXPECT_EQ(ReadFileBytes(other + "/a.presets"), "<presets/>");
  EXPECT_TRUE(fs::is_empty(folder / "outside"));
}

TEST_F(PresetBackupTest, AnEntryInflatingPastTheLimitIsReported) {
  // One byte more than 64 MiB, that is 67108865 bytes. Zeros pack into very little, so the limit
  // has to apply to the unpacked size and not to the block in the file.
  const std::string big(static_cast<size_t>(64 << 20) + 1, '\0');
  WriteLibrary({{"big.presets", big}, {"small.presets", "s"}});
  const NPresetRestoreReport report = Restore(folder / "other");
  EXPECT_EQ(Printable(report.errors), "The preset file is too large.\\u000A");
  EXPECT_EQ(Joined(report.stores), "small.presets");
  EXPECT_FALSE(fs::exists(folder / "other/big.presets"));
}

TEST_F(PresetBackupTest, AnEntryWithoutItsPlaceStopsTheRestore) {
  WriteLibrary({{"a.presets", "a"}, {"b.presets", "b", -1, false}, {"c.presets", "c"}});
  NPresetRestoreReport report;
  const std::string other = folder / "other";
  // The missing attribute raises instead of adding a report line. The report is passed by
  // reference, so it still shows the one entry finished before; the third is not reached.
  ExpectRaises([&] { NPresetBackup::Restore(ToText(other), ToText(backup), report); },
               NString("Could not find required attribute (filestart)."), 0);
  EXPECT_EQ(report.processed, 1);
  EXPECT_EQ(ReadFileBytes(other + "/a.presets"), "a");
  EXPECT_FALSE(fs::exists(other + "/c.presets"));
}

} // namespace
