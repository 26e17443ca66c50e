/*
 * Each test gives Open a preset store as XML, works the presets window through its buttons, search
 * text and tree, and then checks captions, list names and enabled states. Expected counts follow
 * from the XML at the top of each test, so a change to a store means recounting them. Two tests
 * point the manager at another target and refresh, since names and captions of entries can come
 * from the target. Where saving matters, the store file is read back or its write time is
 * compared.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "PresetsWindowFixture.h"

namespace {

TEST_F(PresetsWindowTest, AnEmptyStoreShowsTheRootAloneWithItsButtonsDisabled) {
  Open("<presets/>");
  // The caption is markup, and the number in brackets is the preset count, here 0.
  EXPECT_EQ(RootCaption(), "<p singleline=1>Root <alpha value=120><i>(0)");
  EXPECT_EQ(window->GetTree().GetRows().size(), 1u);
  EXPECT_EQ(window->GetList().GetCount(), 0);
  // These need a selected preset, a folder other than the root or a list with entries. The three
  // buttons checked afterwards work on the root itself and so stay usable in an empty store.
  for (const Id id : {Id::kFolderRename, Id::kFolderDelete, Id::kLoad, Id::kReplace,
                      Id::kPresetDelete, Id::kSubmit})
    EXPECT_FALSE(window->IsEnabled(id)) << static_cast<int>(id);
  for (const Id id : {Id::kFolderAdd, Id::kImport, Id::kExport})
    EXPECT_TRUE(window->IsEnabled(id)) << static_cast<int>(id);
}

TEST_F(PresetsWindowTest, CountsLeaveOutTheRandomizerFoldersAtTheRootOnly) {
  Open("<presets><preset name='a'/>"
       "<Directory Name='Randomizer'><preset name='r1'/><preset name='r2'/></Directory>"
       "<Directory Name='randomizer multi'><preset name='m'/></Directory>"
       "<Directory Name='F'><preset name='f'/>"
       "<Directory Name='Randomizer'><preset name='fr'/></Directory></Directory></presets>");
  // 3 is a, f and fr. r1, r2 and m sit in randomizer folders directly under the root, which are
  // recognised whatever the case of their names, and are left out.
  EXPECT_EQ(RootCaption(), "<p singleline=1>Root <alpha value=120><i>(3)");
  // The two randomizer folders get no tree item, so F is the root's sole child.
  ASSERT_EQ(window->GetRootItem()->children.size(), 1u);
  NPresetFolderItem* f = Folder("F");
  // The nested Randomizer folder gets no item either, yet its preset still counts: f and fr make
  // the 2 expected below.
  EXPECT_TRUE(f->children.empty());
  EXPECT_EQ(Printable(f->caption->text), "<p singleline=1>F <alpha value=120><i>(2)");
}

TEST_F(PresetsWindowTest, AFolderNamedWithMarkupShowsItAsText) {
  Open("<presets><Directory Name='&lt;b&gt;F&amp;'><preset name='f'/></Directory></presets>");
  // The parsed name is <b>F&, and the caption is markup itself, so the name has to be escaped
  // again or it would turn the text bold instead of showing the tag.
  EXPECT_EQ(Printable(Folder("<b>F&")->caption->text),
            "<p singleline=1>&lt;b&gt;F&amp; <alpha value=120><i>(1)");
}

// Lead matches "warm pad" only through its info attribute, and the mixed case makes each match
// depend on ignoring case.
const char* const kSearchStore =
    "<presets><preset name='Warm Pad'/><preset name='warm bass'/>"
    "<Directory Name='More'><preset name='Cold pad'/><preset name='Lead' info='PAD Warm'/>"
    "</Directory></presets>";

TEST_F(PresetsWindowTest, SearchTermsMustAllOccurAndAlternativesMayEach) {
  Open(kSearchStore);
  window->SetSearchText(NString("warm pad"));
  // Both words must occur. Warm Pad has them in its name and Lead in its info, while warm bass
  // lacks "pad" and Cold pad lacks "warm", which gives 2 of 4.
  EXPECT_EQ(RootCaption(), "<p singleline=1>Root <alpha value=120><i>(2 of 4)");
  EXPECT_EQ(Printable(Folder("More")->caption->text),
            "<p singleline=1>More <alpha value=120><i>(1 of 2)");
  // The root is current, yet Lead from the folder More is listed: a search reaches into
  // subfolders.
  EXPECT_EQ(ListNames(), "Warm Pad;Lead;");
  // A search result skips entries and mixes folders, so a position in it is no position in the
  // store and dragging is off.
  EXPECT_FALSE(window->GetList().itemMovable);
  window->SetSearchText(NString("warm|pad"));
  // With the bar either word is enough, and all four presets contain "warm" or "pad".
  EXPECT_EQ(ListNames(), "Warm Pad;warm bass;Cold pad;Lead;");
  window->Press(Id::kClear);
  // Without a search the list is back to the root's own presets, so Cold pad and Lead are gone.
  EXPECT_EQ(ListNames(), "Warm Pad;warm bass;");
  EXPECT_EQ(view->texts.back(), "Search=");
}

TEST_F(PresetsWindowTest, DuplicateNamesInAFolderBecomeUniqueAndTheStoreIsSavedOnce) {
  Open("<presets><preset name='Pad'/><preset name='Pad'/><preset name='pad'/>"
       "<preset name='Bass Z'/><preset name='Bass Z'/><preset name=''/><preset name=''/>"
       "</presets>");
  // Names are compared without regard to case. The second Pad becomes "Pad A"; "pad" clashes with
  // Pad, "pad A" would clash with "Pad A", and so it ends as "pad B". A letter that is part of the
  // name, as in "Bass Z", is followed by a new one, giving "Bass Z A".
  EXPECT_EQ(ListNames(), "Pad;Pad A;pad B;Bass Z;Bass Z A;Unnamed preset;X;");
  NXmlElement stored;
  ReadBack(stored);
  NPresetManager::PresetList list;
  NPresetManager::ListPresets(stored, list, false);
  // The new names must be in the file as well as in the list. Entries 2 and 6 are the third and
  // the last preset of the XML.
  ASSERT_EQ(list.Count(), 7);
  EXPECT_EQ(Attribute(*list[2], "name"), "pad B");
  EXPECT_EQ(Attribute(*list[6], "name"), "X");
  // The write time stands in for a save counter: a refresh that saved again would move it.
  const auto written = std::filesystem::last_write_time(StoreFile());
  window->Refresh(); // nothing left to rename: no save
  EXPECT_EQ(std::filesystem::last_write_time(StoreFile()), written);
}

TEST_F(PresetsWindowTest, UniqueNamesGiveUpAfterAHundredChanges) {
  std::string xml = "<presets>";
  for (int i = 0; i < 103; ++i)
    xml += "<preset name='A'/>";
  Open(xml + "</presets>");
  // "A", then "B" to "Z" (25 changes), "Z A" to "Z Z" ... the 103rd stops at the 100th change.
  const std::string names = ListNames();
  // The semicolons on both sides make this match a whole entry, not a part of a longer name such
  // as "Z A A".
  EXPECT_NE(names.find(";Z A;"), std::string::npos);
  // Running out of changes must not drop a preset; entries that get no unique name are still
  // listed.
  EXPECT_EQ(window->GetList().GetCount(), 103);
}

TEST_F(PresetsWindowTest, TheFavouritesFilterListsOnlyFavouritesWithTheHeart) {
  Open("<presets><preset name='A' Favourite='1'/><preset name='B'/>"
       "<preset name='C' Favourite='1'/></presets>");
  window->Press(Id::kShowFavourite);
  EXPECT_EQ(ListNames(), "A;C;");
  // 109 is the icon of a marked entry; an entry without the mark has icon 0.
  EXPECT_EQ(window->GetList().GetEntry(0).caption->icon, 109);
  // B lies between A and C in the store but not in the list, so list positions cannot be used for
  // moving.
  EXPECT_FALSE(window->GetList().itemMovable);
}

TEST_F(PresetsWindowTest, SortingIsStableAndIgnoresCase) {
  // With Auto-open the root's own presets are listed as they are.
  std::string xml = "<presets>";
  // Twenty folders are what switches Auto-open on; with 19 it would stay off. It matters here
  // because a normal listing would rename "a" and "B" as duplicates of "A" and "b".
  for (int i = 0; i < 20; ++i)
    xml += "<Directory Name='d" + std::to_string(i) + "'/>";
  Open(xml + "<preset name='b' v='1'/><preset name='A'/><preset name='a'/>"
             "<preset name='B' v='2'/></presets>");
  ASSERT_TRUE(window->IsAutoOpen());
  window->Press(Id::kSort);
  // A and a compare equal, as do b and B, so each pair keeps its order from the store.
  EXPECT_EQ(ListNames(), "A;a;b;B;");
  EXPECT_EQ(Attribute(*window->GetList().GetEntry(2).element, "name"), "b");
  EXPECT_EQ(window->GetList().columnWidth, 17);
}

TEST_F(PresetsWindowTest, AutoOpenListsAFoldersWholeSubtreeWithoutRenaming) {
  Open("<presets><Directory Name='F'><preset name='x'/>"
       "<Directory Name='G'><preset name='x'/></Directory></Directory></presets>");
  window->Press(Id::kAutoOpen);
  SelectFolder(Folder("F"));
  // The two presets called x come from F and from G inside it. Both keep their name, since a list
  // across folders is not made unique.
  EXPECT_EQ(ListNames(), "x;x;");
  // The entries belong to different folders, so there is no single order that a drag could change.
  EXPECT_FALSE(window->GetList().itemMovable);
}

// Nested folders count like top-level ones: "top" is the first, and the inner loop starts at 1 to
// add the rest inside it, giving 19 or 20 in total.
TEST_F(PresetsWindowTest, TheFolderCountDecidesAutoOpenAtAnyDepth) {
  for (const int folders : {19, 20}) {
    std::string xml = "<presets><Directory Name='top'>";
    for (int i = 1; i < folders; ++i)
      xml += "<Directory Name='n" + std::to_string(i) + "'/>";
    Open(xml + "</Directory></presets>");
    EXPECT_EQ(window->IsAutoOpen(), folders == 20) << folders;
    // Below the threshold new items start open; from 20 folders on they start closed.
    EXPECT_EQ(Folder("top")->IsOpen(), folders == 19) << folders;
  }
}

TEST_F(PresetsWindowTest, AStoreWhoseFirstPresetHasNoNameHasNoNamedControls) {
  // The first preset in document order is the nameless one inside F. It decides for the whole
  // store, although "late" has a name.
  Open("<presets><Directory Name='F'><preset v='1'/></Directory><preset name='late'/></presets>");
  EXPECT_FALSE(window->HasNamedPresets());
  // These controls are not created at all, which differs from being disabled, so code that looks
  // one up must expect null.
  for (const Id id : {Id::kSearch, Id::kInfo, Id::kFavourite, Id::kShowFavourite, Id::kSort,
                      Id::kPresetRename, Id::kEditInfo})
    EXPECT_EQ(window->FindControl(id), nullptr) << static_cast<int>(id);
  ASSERT_NE(window->FindControl(Id::kPresetAdd), nullptr);
  EXPECT_EQ(Printable(window->FindControl(Id::kList)->name), "listbox");
  EXPECT_EQ(window->FindControl(Id::kList)->minWidth, 150);
  Select(0); // 'late', at the root
  window->Press(Id::kPresetDelete);
  ASSERT_EQ(dialogs.questions.size(), 1u);
  // Without named presets the question cannot quote a name and uses the general wording.
  EXPECT_EQ(dialogs.questions[0], "Are you sure you want to delete the selected preset?");
}

TEST_F(PresetsWindowTest, TheWindowOpensOnTheCurrentPresetsFolder) {
  WriteStore("<presets><preset name='a'/><Directory Name='F'><preset name='b'/>"
             "<preset name='c'/></Directory></presets>");
  manager.SetTarget(&target, NString(), nullptr, NString::FromAnsi(StoreFile().c_str()));
  // With no current preset the first step lands on a, the next two on b and c, crossing from the
  // root into F.
  manager.StepPreset(nullptr, 1);
  manager.StepPreset(nullptr, 1);
  manager.StepPreset(nullptr, 1); // F~c
  // The window is built by hand, after the steps, because it picks its folder and selection from
  // the current preset while opening.
  window = std::make_unique<NPresetsWindow>(manager, nullptr);
  EXPECT_EQ(window->GetTree().GetCurrent(), Folder("F"));
  // c is the second entry of F, hence index 1.
  EXPECT_EQ(window->GetList().GetSelected(), 1);
  // A saved state that holds nothing must leave the folder chosen at opening alone.
  NXmlElement state("state");
  window->LoadWindowState(state);
  EXPECT_EQ(window->GetTree().GetCurrent(), Folder("F"));
}

TEST_F(PresetsWindowTest, ThePresetsButtonOpensTheWindowAndASecondClickClosesIt) {
  Open("<presets/>");
  // This window belongs to the manager and is separate from the one the test itself holds.
  manager.ShowPresetsWindow(nullptr);
  ASSERT_NE(manager.GetPresetsWindow(), nullptr);
  EXPECT_TRUE(factory.last->shown);
  manager.ShowPresetsWindow(nullptr);
  EXPECT_EQ(manager.GetPresetsWindow(), nullptr);
}

TEST_F(PresetsWindowTest, OpenAllOpensEveryFolderAndCloseAllTheTopLevelOnes) {
  Open("<presets><Directory Name='A'><Directory Name='B'><Directory Name='C'/></Directory>"
       "</Directory></presets>");
  NPresetFolderItem* a = Folder("A");
  NPresetFolderItem* b = a->children[0].get();
  // B is closed by hand so that Open all has to reach below the top level to pass.
  b->SetOpen(false);
  window->Press(Id::kCloseAll);
  EXPECT_TRUE(window->GetRootItem()->IsOpen());
  EXPECT_FALSE(a->IsOpen());
  // The root stays open, which leaves two rows: Root and A.
  EXPECT_EQ(window->GetTree().GetRows().size(), 2u);
  window->Press(Id::kOpenAll);
  EXPECT_TRUE(a->IsOpen() && b->IsOpen() && b->children[0]->IsOpen());
  // Root, A, B and C are all visible now.
  EXPECT_EQ(window->GetTree().GetRows().size(), 4u);
}

TEST_F(PresetsWindowTest, ATargetThatNamesFromContentSeesThePackedPresetDecoded) {
  struct ContentNamer : WindowTarget {
    // Asking for the content makes the manager hand over the decoded preset, where v can be read.
    bool NeedsPresetContentForName() override { return true; }
    bool GetPresetName(NXmlElement& element, NString& name) override {
      name = NString::FromAnsi(Attribute(element, "v").c_str());
      return true;
    }
  } namer;
  Open("<presets><preset name='a' v='inside'/></presets>"); // packed on load
  manager.SetTarget(&namer, NString(), nullptr, NString::FromAnsi(StoreFile().c_str()));
  // The entries took their names under the previous target, so the list has to be built again.
  window->Refresh();
  EXPECT_EQ(ListNames(), "inside;");
}

// A target's own caption (a picture of the preset, say) reaches the entry,
// made from the decoded content; without one the entry has none.
TEST_F(PresetsWindowTest, ATargetsOwnCaptionReachesTheListEntry) {
  struct Captioner : WindowTarget {
    bool NeedsPresetContentForName() override { return true; }
    bool GetPresetCaption(NXmlElement& element, NCaptionHandle& caption) override {
      // Returning false means the target has no caption for this preset, which is the case for b.
      if (!element.HasAttribute(NXmlKey("v"))) return false;
      caption = NCaptionHandle(NString::FromAnsi(Attribute(element, "v").c_str()), 24);
      return true;
    }
  } captioner;
  Open("<presets><preset name='a' v='picture'/><preset name='b'/></presets>");
  manager.SetTarget(&captioner, NString(), nullptr, NString::FromAnsi(StoreFile().c_str()));
  window->Refresh();
  ASSERT_EQ(window->GetList().GetCount(), 2);
  // The target's caption is kept beside the entry's normal text, and its handle is null when there
  // is none.
  const NCaptionHandle& own = window->GetList().GetEntry(0).caption->own;
  ASSERT_NE(own.Get(), nullptr);
  EXPECT_EQ(Printable(own.GetText()), "picture");
  EXPECT_EQ(window->GetList().GetEntry(1).caption->own.Get(), nullptr);
}

} // namespace
