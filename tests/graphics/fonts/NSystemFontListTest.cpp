// The system font list of NFont over the DejaVu copies of FontEnvironment.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "FontEnvironment.h"
#include "TestText.h"
#include "core/containers/NException.h"
#include "graphics/NFontLibrary.h"
#include "graphics/fonts/NFont.h"
#include "graphics/fonts/NFontFace.h"
#include "io/streams/NFileStream.h"
#include "io/xml/NXmlElement.h"
#include "text/files/NFile.h"

namespace {

// Fixture for tests that change the fonts folder and the cache file on disk. They delete, add and
// corrupt real files, so a test may count on the starting set of three fonts only because the one
// before it was put back.
class SystemFontList : public testing::Test {
protected:
  // Runs after a fatal assertion too, so a test that stops halfway does not pass its changed
  // folder on to the next one.
  void TearDown() override { FontEnvironment::RestoreFonts(); }

  static std::string FontPath(const char* name) {
    return FontEnvironment::FontsFolder() + "/" + name;
  }

  // A failed look-up leaves by exception, so a returned entry is a real match. Tests that expect a
  // failure go through FindError.
  static NFontFile Find(const char* name, bool bold, bool italic, bool acceptOtherStyle) {
    NFontFile entry;
    NFont::FindSystemFont(NString::FromAnsi(name), bold, italic, acceptOtherStyle, entry);
    return entry;
  }

  // Turns the outcome into text: the exception's message, or "<found>" when nothing was thrown.
  // Only NException is caught; another exception type would fail the test.
  static std::string FindError(const char* name, bool bold, bool italic, bool acceptOtherStyle) {
    try {
      Find(name, bold, italic, acceptOtherStyle);
    } catch (const NException& e) {
      return Printable(e.GetMessage());
    }
    return "<found>";
  }

  // Parses the file anew on each call and gives the caller a private copy. Edits to it reach the
  // disk only through SaveToFile.
  static std::unique_ptr<NXmlElement> ReadCache() {
    auto root = std::make_unique<NXmlElement>();
    root->LoadFromFile(ToText(FontEnvironment::CachePath()));
    return root;
  }
};

TEST_F(SystemFontList, ListsOnlyTheGlobalFontsFolderSortedByNameThenStyle) {
  const std::vector<NFontFile> fonts = NFont::GetSystemFonts();
  // Fatal on purpose, since the checks below index entries 0 to 2.
  ASSERT_EQ(fonts.size(), 3u);
  // The bold file's face name has no style word, while the regular one is listed with "Book". The
  // shorter name sorts first, so the bold font leads the list.
  EXPECT_EQ(fonts[0].faceName, NString("DejaVu Sans"));
  EXPECT_TRUE(fonts[0].bold);
  EXPECT_EQ(fonts[0].path, ToText(FontPath("DejaVuSans-Bold.ttf")));
  EXPECT_EQ(fonts[1].faceName, NString("DejaVu Sans Book"));
  EXPECT_FALSE(fonts[1].bold);
  EXPECT_EQ(fonts[2].faceName, NString("DejaVu Serif Book"));
}

TEST_F(SystemFontList, MatchesFamiliesWithoutCaseAndStylesExactlyUnlessAnyStyleIsAccepted) {
  EXPECT_EQ(Find("dejavu sans book", false, false, false).path, ToText(FontPath("DejaVuSans.ttf")));
  EXPECT_EQ(Find("DejaVu Sans", true, false, false).path, ToText(FontPath("DejaVuSans-Bold.ttf")));
  // The family is listed but not in bold, which gives the longer message about styles. A name that
  // is not listed gets the shorter one, as checked at the end of this test.
  EXPECT_EQ(FindError("DejaVu Sans Book", true, false, false),
            "Font DejaVu Sans Book was not found in the system with correct styles.");
  // Bold italic is answered by the regular file. The entry reports the style of that file, not the
  // one asked for, so a caller can tell which styles are lacking.
  const NFontFile other = Find("DejaVu Sans Book", true, true, true);
  EXPECT_EQ(other.path, ToText(FontPath("DejaVuSans.ttf")));
  EXPECT_FALSE(other.bold);
  // "Sans" is part of two listed names, yet it must not match: the whole name counts, whether or
  // not other styles are accepted.
  for (bool accept : {false, true})
    EXPECT_EQ(FindError("Sans", false, false, accept), "Font Sans was not found in the system.");
}

TEST_F(SystemFontList, ASetFontSynthesisesTheStyleItsFileLacks) {
  NFont font;
  SetFont(font, "DejaVu Serif Book", 20, true, false);
  ASSERT_NE(font.face, nullptr);
  EXPECT_TRUE(font.face->bold);
  // The copy keeps the bold request. With other styles refused and italic added, no listed file
  // can answer, so Set has to throw.
  NFontDescription missing = font.description;
  missing.acceptOtherStyle = false;
  missing.italic = true;
  NFontFace* kept = font.face;
  EXPECT_THROW(font.Set(missing), NException);
  EXPECT_EQ(font.face, kept); // a failed look-up keeps the previous face
}

TEST_F(SystemFontList, TheCacheIsRewrittenOnlyWhenANewFontFileIsFound) {
  std::unique_ptr<NXmlElement> cacheRoot = ReadCache();
  NXmlElement& cache = *cacheRoot;
  EXPECT_EQ(cache.GetName(), NString("NSystemFontCacheAll"));
  EXPECT_EQ(cache.GetSubItems().Count(), 3);
  const NXmlElement* bold =
      cache.FindSubItemByAttribute("Font", "Path", ToText(FontPath("DejaVuSans-Bold.ttf")));
  ASSERT_NE(bold, nullptr);
  EXPECT_EQ(bold->GetAttributeText("Face", NString()), NString("DejaVu Sans"));
  EXPECT_TRUE(const_cast<NXmlElement*>(bold)->HasAttribute("B"));
  EXPECT_FALSE(const_cast<NXmlElement*>(bold)->HasAttribute("I"));

  const std::string before = ReadFileBytes(FontEnvironment::CachePath());
  // The write time reveals a rewrite even if the new content were byte for byte the same.
  const auto written = std::filesystem::last_write_time(FontEnvironment::CachePath());
  NFont::ReScanSystemFonts();
  EXPECT_EQ(std::filesystem::last_write_time(FontEnvironment::CachePath()), written);

  // A cached face name is taken as it stands: the file is not opened again.
  std::unique_ptr<NXmlElement> edited = ReadCache();
  edited->FindSubItemByAttribute("Font", "Path", ToText(FontPath("DejaVuSerif.ttf")))
      ->SetAttribute("Face", NVariant(NString("Cached Serif")));
  // The edit changes only an entry of a known file, so it gives no cause for a rewrite. The font
  // copied in next is the new file that does.
  edited->SaveToFile(ToText(FontEnvironment::CachePath()), false);
  std::filesystem::copy_file(FontEnvironment::SourceFont("DejaVuSansMono.ttf"),
                             FontPath("DejaVuSansMono.ttf"));
  NFont::ReScanSystemFonts();
  // "Cached Serif" exists nowhere but in the edited cache, so finding it proves that the name came
  // from there. The Mono font had no entry, so its name must have been read from the file.
  EXPECT_EQ(Find("Cached Serif", false, false, false).path, ToText(FontPath("DejaVuSerif.ttf")));
  EXPECT_EQ(Find("DejaVu Sans Mono Book", false, false, false).path,
            ToText(FontPath("DejaVuSansMono.ttf")));
  // Three old entries plus the new Mono font.
  EXPECT_EQ(ReadCache()->GetSubItems().Count(), 4);
  EXPECT_NE(ReadFileBytes(FontEnvironment::CachePath()), before);
}

TEST_F(SystemFontList, AFontFileThatIsGoneLeavesTheListAndABrokenCacheIsRebuilt) {
  std::filesystem::remove(FontPath("DejaVuSerif.ttf"));
  NFont::ReScanSystemFonts();
  // Other styles are accepted here, and the message is still the one for an unknown name: the
  // entry is gone from the list although the old cache had named the file.
  EXPECT_EQ(FindError("DejaVu Serif Book", false, false, true),
            "Font DejaVu Serif Book was not found in the system.");
  EXPECT_EQ(NFont::GetSystemFonts().size(), 2u);

  // Three kinds of damage: no content, an element cut off in the middle, and bytes that are not
  // XML. Each must be survived without an exception and leave a cache of the two remaining fonts.
  for (const char* broken : {"", "<NSystemFontCacheAll><Font", "\x01\x02garbage"}) {
    // The temporary stream truncates the file and is closed at the end of the statement, so the
    // scan below sees the complete broken content.
    std::ofstream(FontEnvironment::CachePath(), std::ios::binary) << broken;
    NFont::ReScanSystemFonts();
    EXPECT_EQ(NFont::GetSystemFonts().size(), 2u) << broken;
    EXPECT_EQ(ReadCache()->GetSubItems().Count(), 2) << broken;
  }
}

TEST_F(SystemFontList, ACachedPathThatDiffersInCaseListsTheFileAsItIsNamed) {
  std::unique_ptr<NXmlElement> cache = ReadCache();
  cache->FindSubItemByAttribute("Font", "Path", ToText(FontPath("DejaVuSerif.ttf")))
      ->SetAttribute("Path", NVariant(ToText(FontPath("dejavuserif.TTF"))));
  cache->SaveToFile(ToText(FontEnvironment::CachePath()), false);
  NFont::ReScanSystemFonts();
  // The path must come back in the spelling found in the folder, not in the altered spelling of
  // the cache.
  EXPECT_EQ(Find("DejaVu Serif Book", false, false, false).path,
            ToText(FontPath("DejaVuSerif.ttf")));
}

TEST_F(SystemFontList, FilesFreeTypeCannotOpenAreLeftOutAndTriedAgain) {
  std::ofstream(FontPath("Broken.ttf"), std::ios::binary) << "not a font";
  NFont::ReScanSystemFonts();
  EXPECT_EQ(NFont::GetSystemFonts().size(), 3u);
  // The unreadable file gets no cache entry either, so nothing recorded there keeps a later scan
  // from trying it again.
  EXPECT_EQ(ReadCache()->GetSubItems().Count(), 3);
}

TEST_F(SystemFontList, WithoutGlobalFontsTheInstalledFontsAreListed) {
  std::filesystem::remove_all(FontEnvironment::FontsFolder());
  NFont::ReScanSystemFonts();
  // fontconfig's folders hold the installed DejaVu fonts.
  bool found = false;
  // Searches for one path instead of comparing counts, because the other installed fonts differ
  // from machine to machine. This font has to be installed for the test to pass.
  for (const NFontFile& font : NFont::GetSystemFonts())
    found |= font.path == NString("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  EXPECT_TRUE(found);
}

TEST_F(SystemFontList, ThreadsLookingUpAtOnceWaitForOneScan) {
  // With the list gone, the threads themselves have to bring about the scan; otherwise they would
  // only read a finished list.
  NFont::DeleteSystemFonts();
  std::atomic<int32_t> found{0};
  std::vector<std::thread> threads;
  for (int32_t t = 0; t < 4; ++t)
    threads.emplace_back([&found] {
      NFontFile entry;
      NFont::FindSystemFont("DejaVu Sans", true, false, false, entry);
      if (entry.path == ToText(FontPath("DejaVuSans-Bold.ttf"))) ++found;
    });
  for (std::thread& thread : threads)
    thread.join();
  EXPECT_EQ(found.load(), 4);
  // Still three entries: overlapping look-ups must not list a font twice.
  EXPECT_EQ(NFont::GetSystemFonts().size(), 3u);
}

// Fonts that outlive the stop keep their faces: they measure what they had
// loaded, draw nothing new, and give their faces back afterwards.
TEST_F(SystemFontList, TheLibrarysLastStopDeletesTheListAndClosesTheFacesFontsStillHold) {
  // With a count of one, the ShutdownLibrary call below is the last stop. A further user would
  // keep the library running and void the checks that follow.
  ASSERT_EQ(NFontLibrary::GetUseCount(), 1);
  NFontFile entry;
  NFont::FindSystemFont("DejaVu Sans", true, false, false, entry);
  auto shared = std::make_unique<NFont>();
  shared->Set(NFontDescription{NString("DejaVu Sans"), true, false, false, 12, 0});
  auto streamed = std::make_unique<NFont>();
  NFileStream file(ToText(FontPath("DejaVuSans.ttf")), NFileStream::kRead);
  streamed->SetFromStream(file, false, false, 12, 0);
  // Measuring "ab" loads its glyphs before the stop. That is why its width survives below, while
  // "xyz", not measured before, comes out as 0.
  const int32_t loadedWidth = shared->GetTextWidth("ab");
  ASSERT_GT(loadedWidth, 0);

  NFont::ShutdownLibrary();
  EXPECT_TRUE(NFont::GetSystemFonts().empty());
  EXPECT_EQ(shared->GetTextWidth("ab"), loadedWidth);
  EXPECT_EQ(shared->GetTextWidth("xyz"), 0);
  EXPECT_EQ(streamed->GetTextWidth("xyz"), 0);

  NFont::InitializeLibrary();
  EXPECT_EQ(Find("DejaVu Sans", true, false, false).path, entry.path); // scanned again
  NFont fresh;
  fresh.Set(shared->description);
  // The description is the same, but the closed face that shared still holds must not be handed to
  // a new font.
  EXPECT_NE(fresh.face, shared->face);
  EXPECT_GT(fresh.GetTextWidth("xyz"), 0);
  shared->Set(shared->description); // its closed face is looked up again
  // Two fonts set from equal descriptions share one face, so the pointers are equal.
  EXPECT_EQ(shared->face, fresh.face);
  // Both are released after the restart; streamed still holds its face from before the stop, which
  // must be given back without trouble.
  shared.reset();
  streamed.reset();
}

} // namespace
