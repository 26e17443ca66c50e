/*
 * Exercises the preset manager against real store files in a fake home folder: finding and loading
 * a store, stepping through it, random choice, saving, and what happens when the file is damaged,
 * changed or half way through a save. Most tests bind a manager to a store name of their own,
 * write the file or fill the manager's root, act, and then read what reached the recording target
 * or the disk. File names derive from the store name, so tests that shared a name would see each
 * other's files.
 */
#include "presets/manager/NPresetManager.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "PresetStoreFixture.h"
#include "WaitUntil.h"
#include "core/FakeHomeEnvironment.h"
#include "core/containers/NException.h"
#include "core/containers/NRandomState.h"
#include "presets/presetable/NPresetStoreCompaction.h"
#include "presets/presetable/NPresetable.h"

// Registered while globals are initialised, so the fake home is set up before the first test runs.
// GoogleTest owns the object and deletes it; the variable exists only to make the call happen.
[[maybe_unused]] testing::Environment* const gFakeHome =
    testing::AddGlobalTestEnvironment(new FakeHomeEnvironment);

namespace {

namespace fs = std::filesystem;

// Records what each load hands over: the "v" setting, the name, and whether
// the preset mark was set on the content's root.
class RecordingTarget : public NPresetable {
public:
  bool LoadPresetInfo(NXmlElement& element) override {
    // The mark is set on the topmost element and not on the preset itself, so the walk goes up
    // until there is no parent.
    NXmlElement* root = &element;
    while (root->GetParent() != nullptr)
      root = root->GetParent();
    marked.push_back((root->GetFlags() & 1) != 0);
    loaded.push_back(Attribute(element, "v"));
    names.push_back(Attribute(element, "name"));
    shared.push_back(Attribute(element, "SharedAttribute0") + "," +
                     Attribute(element, "SharedAttribute1"));
    // Everything is recorded before this point, so refused loads appear in the lists as well. The
    // exception comes first: with fail set, accept no longer matters.
    if (fail) NException::Raise("refused");
    return accept;
  }

  bool accept = true;
  bool fail = false;
  std::vector<std::string> loaded;
  std::vector<std::string> names;
  std::vector<std::string> shared;
  std::vector<bool> marked;
};

std::string UserFile(const std::string& name) {
  return FakeHomeEnvironment::gUser + "/" + name;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  // The temporary stream is closed at the end of the statement, so the bytes are on file before
  // the next step of the test.
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A manager bound to a store of its own, with no files left from other tests.
struct Bound {
  // For a store "older" this removes older.presets, olderpresets.xml (no dot before "presets") and
  // older.presets.unreadable, and then the copy in the global folder. Any of these left from an
  // earlier run could be read, or mistaken for a result.
  explicit Bound(const char* store) : name(store) {
    for (const char* suffix : {".presets", "presets.xml", ".presets.unreadable"})
      fs::remove(UserFile(name + suffix));
    fs::remove(FakeHomeEnvironment::gGlobal + "/" + name + ".presets");
    manager.SetTarget(&target, NString::FromAnsi(store), nullptr, NString());
  }
  std::string StoreFile() const { return UserFile(name + ".presets"); }

  std::string name;
  // Declared before the manager, which is given its address: members are destroyed in reverse
  // order, so the target outlives the manager.
  RecordingTarget target;
  NPresetManager manager;
};

// An empty store name makes a manager unusable: each call returns false and the target is never
// asked to load.
TEST(NPresetManager, UnusableManagerDoesNothing) {
  RecordingTarget target;
  NPresetManager manager;
  manager.SetTarget(&target, NString(), nullptr, NString());
  NXmlElement preset("preset");
  EXPECT_FALSE(manager.StepPreset(nullptr, 1));
  EXPECT_FALSE(manager.LoadRandomPreset(nullptr));
  EXPECT_FALSE(manager.LoadPresetElement(preset, nullptr));
  EXPECT_FALSE(manager.StampStoreFile());
  EXPECT_TRUE(target.loaded.empty());
}

TEST(NPresetManager, NewStoreIsEmptyUntilTheFirstSaveCreatesIt) {
  Bound b("fresh");
  // Looking for a preset must not create the file; that is left to SaveStore.
  EXPECT_FALSE(b.manager.StepPreset(nullptr, 1));
  EXPECT_FALSE(fs::exists(b.StoreFile()));
  b.manager.GetRoot()
      .AddSubItem(NString("preset"))
      .SetAttribute(NXmlKey("name"), NVariant(NString("A")));
  b.manager.SaveStore();
  NXmlElement saved;
  saved.LoadFromFile(NString::FromAnsi(b.StoreFile().c_str()));
  EXPECT_EQ(Printable(saved.GetName()), "freshpresets");
  // Saving also packs the store, which shows in the "compressed" mark on the preset.
  EXPECT_EQ(Attribute(*saved.GetSubItems().First(), "compressed"), "1");
}

TEST(NPresetManager, OlderFileAndGlobalCopyAreReadButNotWrittenBack) {
  {
    Bound b("older");
    // The older file name is tried when the store's own file is missing. The preset loads from
    // there, but reading alone does not bring the new file into being.
    WriteFile(UserFile("olderpresets.xml"), "<r><preset name=\"Old\" v=\"1\"/></r>");
    EXPECT_TRUE(b.manager.StepPreset(nullptr, 1));
    EXPECT_EQ(b.target.loaded, std::vector<std::string>{"1"});
    EXPECT_FALSE(fs::exists(b.StoreFile()));
  }
  {
    Bound b("shared");
    const std::string global = FakeHomeEnvironment::gGlobal + "/shared.presets";
    WriteFile(global, "<r><preset name=\"G\" v=\"2\"/></r>");
    EXPECT_TRUE(b.manager.StepPreset(nullptr, 1));
    EXPECT_EQ(b.target.loaded, std::vector<std::string>{"2"});
    EXPECT_FALSE(fs::exists(b.StoreFile()));
    // The global copy must keep its exact bytes after the load.
    EXPECT_EQ(ReadFile(global), "<r><preset name=\"G\" v=\"2\"/></r>");
  }
}

// Sets the file's modification time to seconds and nanoseconds.
void SetModified(const std::string& path, time_t seconds, long nanoseconds) {
  // The first entry is the access time, left alone by UTIME_OMIT; the second is the modification
  // time.
  const timespec times[2] = {{0, UTIME_OMIT}, {seconds, nanoseconds}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// The second write's time is set a millisecond on, within the same second:
// the file system's clock may not have moved between two quick writes.
TEST(NPresetManager, ChangeOnDiskOfTheSameSizeIsSeen) {
  // Both versions have the same length and the same whole second, 1600000000. Only the nanoseconds
  // differ, 1000000 against 2000000, so a comparison by size and seconds would miss the change and
  // load "1" twice.
  Bound b("samesize");
  WriteFile(b.StoreFile(), "<r><preset v=\"1\"/></r>");
  SetModified(b.StoreFile(), 1600000000, 1000000);
  EXPECT_TRUE(b.manager.StepPreset(nullptr, 1));
  WriteFile(b.StoreFile(), "<r><preset v=\"2\"/></r>");
  SetModified(b.StoreFile(), 1600000000, 2000000);
  // The single preset is also its own successor, so this step loads it again and shows which
  // version of the file was read.
  EXPECT_TRUE(b.manager.StepPreset(nullptr, 1));
  EXPECT_EQ(b.target.loaded, (std::vector<std::string>{"1", "2"}));
}

TEST(NPresetManager, SaveRefusesToOverwriteAnotherInstancesChange) {
  Bound first("lost");
  RecordingTarget other;
  NPresetManager second;
  second.SetTarget(&other, NString("lost"), nullptr, NString());
  // Creates the file and leaves the first manager knowing this state of it. The second manager's
  // save then makes that knowledge out of date.
  first.manager.SaveStore();
  second.LoadPresets();
  second.GetRoot()
      .AddSubItem(NString("preset"))
      .SetAttribute(NXmlKey("name"), NVariant(NString("S")));
  second.SaveStore();
  first.manager.GetRoot()
      .AddSubItem(NString("preset"))
      .SetAttribute(NXmlKey("name"), NVariant(NString("F")));
  try {
    first.manager.SaveStore();
    FAIL() << "no raise";
  } catch (NException& e) {
    EXPECT_EQ(Printable(e.GetMessage()), "The preset store was changed by another instance.");
  }
  first.manager.ReloadPresets(); // the caller's recovery
  // The reload drops the unsaved "F" and brings in "S" from the disk, which leaves one preset.
  // After it the first manager may save again.
  EXPECT_EQ(first.manager.GetRoot().CountSubItems(NString("preset")), 1);
  first.manager.SaveStore();
}

TEST(NPresetManager, UnreadableStoreIsKeptAsideBeforeTheNextSave) {
  Bound b("broken");
  // The space after \x01 ends the escape; a hex digit there would be taken as part of it.
  const std::string garbage = "NBX\x01 this is no store";
  WriteFile(b.StoreFile(), garbage);
  EXPECT_FALSE(b.manager.StepPreset(nullptr, 1));
  EXPECT_EQ(ReadFile(b.StoreFile()), garbage); // the load never writes it
  b.manager.SaveStore();
  // The damaged bytes are kept unchanged under a second name, so saving a new store loses nothing.
  EXPECT_EQ(ReadFile(b.StoreFile() + ".unreadable"), garbage);
  NXmlElement saved;
  // No EXPECT is needed: an exception while reading the new file fails the test.
  saved.LoadFromFile(NString::FromAnsi(b.StoreFile().c_str()));
}

TEST(NPresetManager, ListOrderPathsAndHiddenRandomizerFolders) {
  NXmlElement root;
  ParseStore(root, "<r><Directory Name=\"b\"><preset name=\"b1\"/></Directory>"
                   "<Directory Name=\"Randomizer\"><preset name=\"hidden\"/>"
                   "<Directory Name=\"Randomizer Multi\"><preset name=\"deep\"/></Directory>"
                   "</Directory><Directory Name=\"F\"><preset name=\"C\"/></Directory>"
                   "<preset name=\"A\"/><preset name=\"B\"/><preset v=\"x\"/>"
                   "<Directory Name=\"A\"><preset name=\"a1\"/></Directory></r>");
  for (const bool hide : {true, false}) {
    NPresetManager::PresetList list;
    NPresetManager::ListPresets(root, list, hide);
    std::vector<std::string> paths;
    for (int32_t i = 0; i < list.Count(); ++i)
      paths.push_back(Printable(NPresetManager::GetPresetPath(*list[i], list)));
    // Top-level presets come first, in file order, then the folders sorted by name without regard
    // to case: A, b, F. A preset without a name is written as "~" and its index in the list, here
    // 2.
    std::vector<std::string> expected{"A", "B", "~2", "A~a1", "b~b1", "F~C"};
    if (!hide) {
      expected = {"A",
                  "B",
                  "~2",
                  "A~a1",
                  "b~b1",
                  "F~C",
                  "Randomizer~hidden",
                  "Randomizer~Randomizer Multi~deep"};
    }
    EXPECT_EQ(paths, expected) << hide;
    // A path must lead back to the index it was made from, for unnamed presets and nested folders
    // too.
    for (int32_t i = 0; i < list.Count(); ++i)
      EXPECT_EQ(NPresetManager::FindPresetIndex(root, list,
                                                NPresetManager::GetPresetPath(*list[i], list)),
                i);
    // Paths are matched without regard to case. The index is 5 in both lists because the
    // Randomizer folder sorts behind F.
    EXPECT_EQ(NPresetManager::FindPresetIndex(root, list, NString("f~c")), 5);
    // An index outside the list, an unknown folder and an empty path all give -1.
    EXPECT_EQ(NPresetManager::FindPresetIndex(root, list, NString("~99")), -1);
    EXPECT_EQ(NPresetManager::FindPresetIndex(root, list, NString("~-1")), -1);
    EXPECT_EQ(NPresetManager::FindPresetIndex(root, list, NString("G~C")), -1);
    EXPECT_EQ(NPresetManager::FindPresetIndex(root, list, NString()), -1);
  }
}

TEST(NPresetManager, SteppingWrapsAndStartsFromNoCurrentPreset) {
  struct Case {
    const char* store;
    std::vector<int> steps;
    std::vector<std::string> loaded;
  };
  // The expected values follow from adding the step to the current index, with -1 for no current
  // preset, and wrapping the sum into the list. With four presets, -1 - 1 = -2 wraps to 2; with
  // five, -1 + 3 = 2, and the step back gives 1. A list of one wraps to index 0 for any step.
  const Case cases[] = {
      // A, B, F~C: stepping from B loads C, from C loads A.
      {"<r><Directory Name=\"F\"><preset name=\"C\" v=\"c\"/></Directory>"
       "<preset name=\"A\" v=\"a\"/><preset name=\"B\" v=\"b\"/></r>",
       {1, 1, 1, 1, -1},
       {"a", "b", "c", "a", "c"}},
      // Unnamed presets: "~2", then back to index 1.
      {"<r><preset v=\"0\"/><preset v=\"1\"/><preset v=\"2\"/><preset v=\"3\"/><preset "
       "v=\"4\"/></r>",
       {3, -1},
       {"2", "1"}},
      // Previous with no current preset and four presets loads index 2.
      {"<r><preset v=\"0\"/><preset v=\"1\"/><preset v=\"2\"/><preset v=\"3\"/></r>", {-1}, {"2"}},
      {"<r><preset v=\"only\"/></r>", {-1, 1, -5}, {"only", "only", "only"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    // A store name for each case, step0, step1 and so on, so that no case starts from the current
    // preset or file of the one before.
    Bound b(("step" + std::to_string(n++)).c_str());
    WriteFile(b.StoreFile(), c.store);
    for (int step : c.steps)
      EXPECT_TRUE(b.manager.StepPreset(nullptr, step));
    EXPECT_EQ(b.target.loaded, c.loaded) << c.store;
    // The target must have seen the mark on the root during each of the loads.
    EXPECT_EQ(b.target.marked, std::vector<bool>(c.loaded.size(), true));
  }
}

TEST(NPresetManager, CurrentPresetNameAndPathFollowTheStep) {
  Bound b("current");
  WriteFile(b.StoreFile(),
            "<r><Directory Name=\"F\"><preset name=\"C\"/></Directory><preset v=\"1\"/></r>");
  // The list is the unnamed preset, then F~C. Two steps from -1 reach index 1; the next step wraps
  // to index 0, whose path is "~0" and whose name is empty.
  b.manager.StepPreset(nullptr, 2);
  EXPECT_EQ(Printable(b.manager.GetCurrentPresetPath()), "F~C");
  EXPECT_EQ(Printable(b.manager.GetCurrentPresetName()), "C");
  b.manager.StepPreset(nullptr, 1);
  EXPECT_EQ(Printable(b.manager.GetCurrentPresetPath()), "~0");
  EXPECT_EQ(Printable(b.manager.GetCurrentPresetName()), "");
}

TEST(NPresetManager, RandomChoiceAvoidsTheCurrentPresetWhenItCan) {
  Bound b("random");
  WriteFile(b.StoreFile(), "<r><preset name=\"X\" v=\"x\"/></r>");
  int raised = 0;
  // A local struct cannot use the test's local variables, so the counter is given a pointer to
  // one.
  struct Counter : NEventTarget {
    int* count;
    void On(NEventData&) { ++*count; }
  } counter;
  counter.count = &raised;
  b.manager.RandomPresetLoaded.Connect(counter, &Counter::On);
  EXPECT_TRUE(b.manager.LoadRandomPreset(nullptr));
  EXPECT_TRUE(b.manager.LoadRandomPreset(nullptr)); // one preset: loaded after ten draws
  EXPECT_EQ(b.target.loaded, (std::vector<std::string>{"x", "x"}));
  EXPECT_EQ(raised, 2);

  Bound two("random2");
  WriteFile(two.StoreFile(), "<r><preset name=\"X\" v=\"x\"/><preset name=\"Y\" v=\"y\"/></r>");
  // A fixed seed makes the run repeatable. Ten draws in a row could all hit the current preset,
  // with even odds about once in 1024, and the same preset would then load twice.
  NRandomState::Seed(12345);
  for (int i = 0; i < 20; ++i)
    two.manager.LoadRandomPreset(nullptr);
  // Starts at 1 because each load is compared with the one before it.
  for (size_t i = 1; i < two.target.loaded.size(); ++i)
    EXPECT_NE(two.target.loaded[i], two.target.loaded[i - 1]);
}

TEST(NPresetManager, SharedAttributesComeFromThePresetOrItsFolder) {
  Bound b("sharedattr");
  NXmlElement& root = b.manager.GetRoot();
  ParseStore(root,
             "<r><Directory Name=\"F\" SharedAttribute0=\"f0\" SharedAttribute1=\"f1\">"
             "<preset name=\"P\" v=\"1\" SharedAttribute1=\"p1\"/></Directory>"
             "<Directory Name=\"G\" SharedAttribute1=\"g1\"><preset name=\"Q\"/></Directory></r>");
  // Packs the store built by hand, so that the loads below work on presets in their packed form.
  CompactPresetStore(root);
  NXmlElement& p = *root.GetSubItems().First()->GetSubItems().First();
  NXmlElement& q = *root.GetSubItems().Last()->GetSubItems().First();
  EXPECT_TRUE(b.manager.LoadPresetElement(p, nullptr));
  EXPECT_TRUE(b.manager.LoadPresetElement(q, nullptr));
  // P takes f0 from its folder, while its own p1 wins over the folder's f1. G has SharedAttribute1
  // but no SharedAttribute0, and Q then receives neither.
  EXPECT_EQ(b.target.shared, (std::vector<std::string>{"f0,p1", "<none>,<none>"}));
}

TEST(NPresetManager, LoadPresetElementResultsAndEvents) {
  Bound b("loadresult");
  int raised = 0;
  struct Counter : NEventTarget {
    int* count;
    void On(NEventData&) { ++*count; }
  } counter;
  counter.count = &raised;
  b.manager.PresetLoaded.Connect(counter, &Counter::On);
  // An element without a parent is its own root, so the mark is set on it directly and can be
  // checked there after the load.
  NXmlElement preset("preset");
  EXPECT_TRUE(b.manager.LoadPresetElement(preset, nullptr));
  EXPECT_EQ((preset.GetFlags() & 1), 0u); // the mark is cleared again
  b.target.accept = false;
  EXPECT_FALSE(b.manager.LoadPresetElement(preset, nullptr));
  // An exception from the target is caught by the manager and becomes a false result, the same as
  // a refusal.
  b.target.fail = true;
  EXPECT_FALSE(b.manager.LoadPresetElement(preset, nullptr));
  // The event belongs to the accepted load; neither the refusal nor the exception raises it.
  EXPECT_EQ(raised, 1);
}

TEST(NPresetManager, TopLevelPresetContent) {
  Bound b("toplevel");
  ParseStore(b.manager.GetRoot(),
             "<r SharedAttribute0=\"s\"><Directory Name=\"F\"><preset name=\"in\"/></Directory>"
             "<preset name=\"A\" v=\"a\"/><preset name=\"B\" v=\"b\"/></r>");
  CompactPresetStore(b.manager.GetRoot());
  NXmlElement out;
  // The index counts top-level presets and passes over the folder: A is 0 and B is 1. The result
  // also carries the shared attribute that the store keeps on its root.
  b.manager.GetTopLevelPresetContent(1, out);
  EXPECT_EQ(Attribute(out, "v"), "b");
  EXPECT_EQ(Attribute(out, "SharedAttribute0"), "s");
  try {
    // One past the last top-level preset raises instead of returning an empty element.
    b.manager.GetTopLevelPresetContent(2, out);
    FAIL() << "no raise";
  } catch (NException& e) {
    EXPECT_EQ(Printable(e.GetMessage()), "Preset hasn't been found.");
  }
}

TEST(NPresetManager, FolderTreeSortedWithRandomizerFoldersHiddenAtEveryDepth) {
  NXmlElement root;
  ParseStore(root,
             "<r><Directory Name=\"b\"><Directory Name=\"randomizer\"/><Directory Name=\"z\"/>"
             "</Directory><Directory Name=\"Randomizer Multi\"/><Directory Name=\"A\"/></r>");
  NPresetFolderItem top;
  NPresetManager::BuildFolderTree(top, root);
  // An ASSERT, because the lines below index into the children and would read past the end of a
  // shorter list.
  ASSERT_EQ(top.children.size(), 2u);
  EXPECT_EQ(Printable(top.children[0]->name), "A");
  // Siblings are linked in both directions by plain pointers; the parent's children vector owns
  // them.
  EXPECT_EQ(top.children[0]->next, top.children[1].get());
  EXPECT_EQ(top.children[1]->previous, top.children[0].get());
  // Folder "b" has two subfolders, but "randomizer" is hidden whatever its case, so z alone is
  // left, at depth 2.
  ASSERT_EQ(top.children[1]->children.size(), 1u);
  EXPECT_EQ(top.children[1]->children[0]->depth, 2);
  EXPECT_EQ(top.children[1]->children[0]->flags & NPresetFolderItem::kOpen,
            NPresetFolderItem::kOpen);

  NXmlElement nameless;
  ParseStore(nameless, "<r><Directory/></r>");
  NPresetFolderItem item;
  // A folder without a Name attribute is an error and is not listed under an empty name.
  EXPECT_THROW(NPresetManager::BuildFolderTree(item, nameless), NException);
}

TEST(NPresetManager, RebindingToAnotherStoreClosesTheWindowAndEmptiesTheStore) {
  struct Window : NPresetManagerWindow {
    bool* closed;
    // The flag is set on destruction, which is how the test learns that the manager let go of the
    // window it owns.
    ~Window() override { *closed = true; }
  };
  Bound b("rebind");
  bool closed = false;
  auto window = std::make_unique<Window>();
  window->closed = &closed;
  b.manager.SetPresetsWindow(std::move(window));
  b.manager.GetRoot().AddSubItem(NString("preset"));
  // The name differs only in case and so counts as the same store: the window stays open.
  b.manager.SetTarget(&b.target, NString("REBIND"), nullptr, NString());
  EXPECT_FALSE(closed);
  b.manager.SetTarget(&b.target, NString("other"), nullptr, NString());
  EXPECT_TRUE(closed);
  EXPECT_TRUE(b.manager.GetRoot().GetSubItems().IsEmpty());
}

TEST(NPresetManager, ChildKilledDuringSaveLeavesTheOldFile) {
  Bound b("killed");
  ParseStore(b.manager.GetRoot(), "<r><preset name=\"old\"/></r>");
  b.manager.SaveStore();
  // The size of the small old store is what the wait below compares against.
  const std::string before = ReadFile(b.StoreFile());
  // The new store is made and packed before the child starts, so that its
  // saves go straight to writing; the packing is most of a first save's time.
  NXmlElement& root = b.manager.GetRoot();
  // With the "old" preset already there this makes 20001, a store large enough for its writing to
  // take a noticeable time.
  for (int i = 0; i < 20000; ++i) {
    NXmlElement& p = root.AddSubItem(NString("preset"));
    p.SetAttribute(NXmlKey("name"), NVariant(NString::FromInt(i, 10, 0, u' ')));
    p.SetAttribute(NXmlKey("data"), NVariant(NString("abcdefghijklmnopqrstuvwxyz0123456789")));
  }
  CompactPresetStore(root);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child never leaves this loop, so it cannot return into the test runner and go on with the
  // tests a second time.
  if (child == 0) {
    for (;;) {
      b.manager.SaveStore();
    }
  }
  // Killed once a whole new store was written: the child saves over and over,
  // so the kill most likely meets a save under way.
  WaitUntil([&] {
    std::error_code error;
    // The overload with an error code does not throw, so a moment without a readable file just
    // means another try.
    const uintmax_t size = fs::file_size(b.StoreFile(), error);
    return !error && size != before.size();
  });
  // SIGKILL cannot be caught, so the child gets no chance to finish or tidy up its write.
  kill(child, SIGKILL);
  int status = 0;
  // Waits until the child is really gone, so nothing can write to the file while it is read below.
  waitpid(child, &status, 0);
  // Either the old store or a complete new one, never half of one.
  NXmlElement reread;
  reread.LoadFromFile(NString::FromAnsi(b.StoreFile().c_str()));
  const int32_t count = reread.CountSubItems(NString("preset"));
  // 1 is the old store, 20001 the new one. Any other count would mean that a partly written file
  // had taken the store's name.
  EXPECT_TRUE(count == 1 || count == 20001) << count;
}

} // namespace
