/*
 * Checks which definition elements a file source opens a stream for, and how the library names the
 * elements it makes from paths. The source goes by the element's name and place in the tree, then
 * by its path attributes, taken below a base folder. The library looks at the disk to choose
 * between "file" and "dir".
 */
#include "io/resources/NResourceFileSource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/io/StreamTestSupport.h"
#include "tests/io/TestFolder.h"
#include "TestText.h"
#include "io/resources/NLargeResourceLibrary.h"

namespace {

// The folder's own path, in the canonical form without a trailing '/'.
NString FolderPath(const TestFolder& folder) {
  std::string path = folder / "";
  path.pop_back();
  return ToText(path);
}

TEST(NResourceFileSource, OnlyFileElementsBelowTheRootCarryResources) {
  TestFolder folder;
  folder.Write("a", "alpha");
  folder.Write("b", "beta");
  // The root has the right name and a path that exists, so only its place in the tree can make
  // Open return null. Among the children, "FILE" shows that case does not matter, and moved shows
  // that srcpath wins over path.
  NXmlElement root("file");
  root.SetAttribute("path", NVariant(NString("a")));
  NXmlElement& upper = root.AddSubItem("FILE");
  upper.SetAttribute("path", NVariant(NString("a")));
  NXmlElement& moved = root.AddSubItem("file");
  moved.SetAttribute("path", NVariant(NString("a")));
  moved.SetAttribute("srcpath", NVariant(NString("b")));
  NXmlElement& dir = root.AddSubItem("dir");
  dir.SetAttribute("path", NVariant(NString("a")));

  NResourceFileSource source;
  const NString base = FolderPath(folder);
  EXPECT_EQ(source.Open(base, root), nullptr);
  EXPECT_EQ(source.Open(base, dir), nullptr);
  EXPECT_EQ(ReadAll(*source.Open(base, upper)), "alpha");
  EXPECT_EQ(ReadAll(*source.Open(base, moved)), "beta");

  NXmlElement& nameless = root.AddSubItem("file");
  ExpectRaises([&] { source.Open(base, nameless); }, "Could not find required attribute (path).",
               0);
}

TEST(NResourceFileSource, FileElementsAreNamedByWhatThePathIs) {
  TestFolder folder;
  NStringArray paths;
  paths.Add(ToText(folder.Write("preset", "x")));
  paths.Add(FolderPath(folder));
  paths.Add(ToText(folder / "missing"));
  NXmlElement root("backup");
  NLargeResourceLibrary::AddFileElements(paths, root);
  // A path that does not exist still becomes "file"; "dir" takes an existing folder.
  const char* names[] = {"file", "dir", "file"};
  int i = 0;
  NXmlTreeIterator walk;
  // The extra Next steps over the root itself, so that i counts the three children.
  for (walk.Begin(root), walk.Next(); walk.Next(); ++i) {
    EXPECT_EQ(walk.Current()->GetName(), NString::FromAnsi(names[i]));
    EXPECT_EQ(walk.Current()->GetAttributeText("path", NString()), paths[i]);
  }
  EXPECT_EQ(i, 3);
}

TEST(NResourceFileSource, RelativePathsAreNamedByWhatTheyAreBelowTheirBase) {
  TestFolder folder;
  folder.Write("file", "x");
  std::filesystem::create_directory(folder / "sub");
  NStringArray paths;
  // If the base were ignored, "sub" would normally not be found and would come out as "file".
  paths.Add(NString("sub"));
  paths.Add(NString("file"));
  NXmlElement root("backup");
  NLargeResourceLibrary::AddFileElements(paths, root, FolderPath(folder));
  EXPECT_EQ(Printable(root.GetSubItems().First()->GetName()), "dir");
  EXPECT_EQ(Printable(root.GetSubItems().First()->Next()->GetName()), "file");
}

} // namespace
