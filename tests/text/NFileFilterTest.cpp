/*
 * Checks how a filter splits a semicolon-separated extension text and how a list of such filters
 * judges a path. A list accepts a path when one of its filters does, and a filter without
 * extensions takes any path, so the tests look closely at what an empty text or an empty list
 * means. The built-in lists come back by reference, while a list built in a test holds what Add
 * puts in until Clear deletes it or hands it over.
 */
#include "text/files/NFileFilter.h"

#include <gtest/gtest.h>

#include "TestText.h"

namespace {

TEST(FileFilter, SplitsAndSortsItsExtensionsWithoutCase) {
  const NFileFilter filter("Mixed", "wav;AIF;mp3;Flac");
  EXPECT_EQ(filter.description, NString("Mixed"));
  ASSERT_EQ(filter.extensions.Count(), 4);
  EXPECT_EQ(filter.extensions[0], NString("AIF"));
  EXPECT_EQ(filter.extensions[1], NString("Flac"));
  EXPECT_EQ(filter.extensions[2], NString("mp3"));
  EXPECT_EQ(filter.extensions[3], NString("wav"));
  // An empty text must give no entry, not one empty entry, because the absence of extensions is
  // what makes a filter accept everything.
  EXPECT_EQ(NFileFilter("Any", "").extensions.Count(), 0);
}

TEST(FileFilterList, AcceptsByExtensionWithoutCaseForNamesAndFullPaths) {
  const NFileFilterList& audio = NFileFilterList::AudioFiles();
  struct Case {
    const char* path;
    bool accepted;
  };
  // Only what follows the last dot of the last path part counts, so archive.wav.gz is judged by
  // gz, and .wav passes with nothing before its dot.
  const Case cases[] = {
      {"x.WAV", true},
      {"/data/take.Flac", true},
      {"song.aiff", true},
      {"song.aif", true},
      {"a.rf64", true},
      {"a.naf", true},
      {"a.mp3", true},
      {"cover.png", false},
      {"noextension", false},
      {"/a.wav/file", false},
      {"archive.wav.gz", false},
      {"ends.", false},
      {"", false},
      {".wav", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(audio.Accepts(NString::FromAnsi(c.path)), c.accepted) << c.path;
}

TEST(FileFilterList, SystemFileKindsNameTheirFilters) {
  struct Kind {
    const NFileFilterList& list;
    const char* description;
    const char* accepted;
    const char* refused;
  };
  const Kind kinds[] = {
      {NFileFilterList::AudioFiles(), "Audio files", "a.flac", "a.png"},
      {NFileFilterList::ImageFiles(), "Image files", "a.JPEG", "a.wav"},
      {NFileFilterList::TextFiles(), "Text files", "a.pdf", "a.jpg"},
      {NFileFilterList::NeuralAmpFiles(), "NeuralAmp files", "model.NAM", "model.wav"},
  };
  for (const Kind& kind : kinds) {
    // A fatal check, since list[0] below needs an entry.
    ASSERT_EQ(kind.list.Count(), 1);
    EXPECT_EQ(kind.list[0].description, NString::FromAnsi(kind.description));
    EXPECT_TRUE(kind.list.Accepts(NString::FromAnsi(kind.accepted))) << kind.accepted;
    EXPECT_FALSE(kind.list.Accepts(NString::FromAnsi(kind.refused))) << kind.refused;
  }
  for (const char* name : {"a.tga", "a.nimg", "a.png", "a.jpg"})
    EXPECT_TRUE(NFileFilterList::ImageFiles().Accepts(NString::FromAnsi(name))) << name;
  for (const char* name : {"a.txt", "a.rtf", "a.doc"})
    EXPECT_TRUE(NFileFilterList::TextFiles().Accepts(NString::FromAnsi(name))) << name;
}

TEST(FileFilterList, EmptyListAcceptsNothingAndAFilterWithoutExtensionsEverything) {
  NFileFilterList list;
  EXPECT_FALSE(list.Accepts("a.wav"));
  list.Add("Presets", "preset");
  EXPECT_FALSE(list.Accepts("noextension"));
  EXPECT_TRUE(list.Accepts("bass.PRESET"));
  list.Add("All files", "");
  EXPECT_TRUE(list.Accepts("noextension"));
  EXPECT_TRUE(list.Accepts("a.wav"));
  EXPECT_EQ(list.Count(), 2);
}

TEST(FileFilterList, ClearDeletesOrHandsBackTheFilters) {
  NFileFilterList list;
  list.Add("A", "a");
  list.Add("B", "b");
  list.Clear(false, false);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_FALSE(list.Accepts("x.a"));
  list.Add("C", "c");
  EXPECT_TRUE(list.Accepts("x.c"));

  // Kept filters are the caller's: the list only forgets them.
  const NFileFilter* kept = &list[0];
  // The pointer was taken beforehand because the emptied list no longer leads to the filter; had
  // Clear deleted it, reading kept below would touch freed memory.
  list.Clear(true, true);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_FALSE(list.Accepts("x.c"));
  EXPECT_EQ(kept->description, NString("C"));
  delete kept;
}

} // namespace
