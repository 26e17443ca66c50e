// The file selector's pictures: a folder's own ".directoryicon" and its
// ancestors', the special folders in canonical form, and files by kind.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "../../io/TestFolder.h"
#include "ImageCanvas.h"
#include "ImageFixtures.h"
#include "NimgEncoder.h"
#include "core/module/NSpecialFolder.h"
#include "graphics/embedded/NImageTable.h"
#include "graphics/images/NFileIcon.h"
#include "graphics/images/NPngCodec.h"

namespace fileicontest {

// A home of its own, with the three special folders in it, before anything
// asks for a special folder: the table is filled once per process.
class IconHome : public ::testing::Environment {
public:
  // Google Test runs SetUp of a registered environment before the first test, so HOME already
  // points here when GetIcon or GetSpecialFolder first looks anything up. Moving these calls into
  // a test would come too late if another test had asked for a special folder first.
  void SetUp() override {
    // The final 1 replaces a value the caller's shell has set. setenv copies its strings, so the
    // temporaries may end with the statement.
    setenv("HOME", (mFolder / "").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (mFolder / "config").c_str(), 1);
    for (const char* name : {"Documents", "Downloads", "Desktop"})
      std::filesystem::create_directories(mFolder / name);
  }
  // Google Test owns the registered environment and deletes it at the end, so this folder lasts
  // for the whole run and the special folders stay on disk for the tests.
  TestFolder mFolder;
};

::testing::Environment* const gHome = ::testing::AddGlobalTestEnvironment(new IconHome);

// A name's position here is its identity in these tests: RegisterPictures paints it, PictureOf
// reads it back and Index looks it up. The 9 in the loops has to follow a change in length.
const char* const kPictures[] = {
    NFileIconNames::kHome,    NFileIconNames::kDocuments, NFileIconNames::kDownloads,
    NFileIconNames::kDesktop, NFileIconNames::kFolder,    NFileIconNames::kAudio,
    NFileIconNames::kImage,   NFileIconNames::kText,      NFileIconNames::kFile};

// Each built-in picture registered as a block of its own colour: its index.
void RegisterPictures() {
  // Static because the image table is handed bare pointers to these bytes and outlives the call.
  // Growth of the outer vector moves the inner ones, and their buffers stay where they are.
  static std::vector<Bytes> blocks;
  // Both tests call this, and the second call finds the blocks filled and registers nothing twice.
  if (!blocks.empty()) return;
  for (int32_t i = 0; i < 9; ++i) {
    ImageCanvas canvas(32, 32);
    // The index becomes the blue channel: kText stands at 7, so its block is filled with 0x000007.
    // The true-colour form keeps colours exactly, which an index read from a pixel depends on.
    canvas.Fill(Solid(Hex(0x000000u + uint32_t(i))));
    blocks.push_back(EncodeTrueColor(canvas));
    GetImageTable().RegisterEmbedded(NString::FromAnsi(kPictures[i]), blocks.back().data(),
                                     int32_t(blocks.back().size()));
  }
}

// Which built-in picture the icon is, -1 for another.
int32_t PictureOf(NBitmap* icon) {
  // The registered blocks are 32 wide, while the icons that WriteIcon makes here are 16 or 20, so
  // a folder's own picture yields -1 as a null icon does.
  if (icon == nullptr || !icon->HasPixels() || icon->Width != 32) return -1;
  // Blue is the lowest byte of a pixel, and it holds the index that RegisterPictures painted.
  return int32_t(icon->Pixels[0] & 0xFF);
}

int32_t Index(const char* name) {
  for (int32_t i = 0; i < 9; ++i)
    if (std::string(kPictures[i]) == name) return i;
  return -1;
}

NString Path(const std::string& path) {
  return NString::FromAnsi(path.c_str());
}

// Writes a square PNG whose pixels are left as a new bitmap has them; the tests tell these icons
// apart by width and by object.
void WriteIcon(const std::string& file, int32_t width) {
  NBitmap picture(width, width);
  NMemoryStream png;
  WritePNG(picture, png);
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(png.GetData()), std::streamsize(png.GetSize()));
}

// Covers three ancestors: one with a small icon, one with a wide icon and one whose icon file
// cannot be read.
TEST(NFileIconTest, AFoldersPictureServesTheFoldersBelowIt) {
  RegisterPictures();
  TestFolder folder;
  std::filesystem::create_directories(folder / "small/inner/deeper");
  std::filesystem::create_directories(folder / "wide/inner");
  std::filesystem::create_directories(folder / "broken/inner");
  // The two widths fall on either side of the scale rule: 16 is expected with a PixelScale of 1,
  // and 20 with 2.
  WriteIcon(folder / "small/.directoryicon", 16);
  WriteIcon(folder / "wide/.directoryicon", 20);
  folder.Write("broken/.directoryicon", "not a picture");

  NBitmap* small = GetIcon(Path(folder / "small"));
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(small->Width, 16);
  EXPECT_EQ(small->PixelScale, 1);
  // The icon lies two levels up, so the search climbs past "inner", which has none. Comparing
  // pointers shows that the ancestor's bitmap is handed out again and not decoded into a second
  // one.
  EXPECT_EQ(GetIcon(Path(folder / "small/inner/deeper")), small) << "the same picture object";
  NBitmap* wide = GetIcon(Path(folder / "wide/inner"));
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(wide->PixelScale, 2);
  // An unreadable icon file still ends the search: the result is null, not the plain folder
  // picture, for the folder itself and for the one below it.
  EXPECT_EQ(GetIcon(Path(folder / "broken")), nullptr);
  EXPECT_EQ(GetIcon(Path(folder / "broken/inner")), nullptr) << "no fall-back below it";
  // The file is not on disk and lies below a folder with its own icon, yet the extension decides.
  EXPECT_EQ(PictureOf(GetIcon(Path(folder / "small/inner/deeper/x.wav"))),
            Index(NFileIconNames::kAudio))
      << "files are judged by kind";
}

// Runs the built-in pictures through GetIcon by path, then checks that repeated calls share one
// bitmap and that the spelling of the separators matters.
TEST(NFileIconTest, SpecialFoldersPlainFoldersAndFilesByKind) {
  RegisterPictures();
  const std::string documents = Utf8(GetSpecialFolder(kSpecialFolderDocuments));
  // The last name in other letters: a folder of its own on this file system.
  std::string upper = documents;
  // Starts behind the last slash, so ".../Documents" becomes ".../DOCUMENTS" and the parent path
  // stays valid. The cast is needed because toupper is undefined for negative char values.
  for (size_t i = upper.rfind('/') + 1; i < upper.size(); ++i)
    upper[i] = char(std::toupper(static_cast<unsigned char>(upper[i])));
  std::string backslashed = documents;
  for (char& c : backslashed)
    if (c == '/') c = '\\';
  TestFolder folder;
  const std::string files = folder / "";
  struct Case {
    std::string path;
    const char* picture;
  };
  const Case cases[] = {
      {Utf8(GetSpecialFolder(kSpecialFolderProfile)), NFileIconNames::kHome},
      {documents, NFileIconNames::kDocuments},
      {upper, NFileIconNames::kDocuments},
      {Utf8(GetSpecialFolder(kSpecialFolderDownloads)), NFileIconNames::kDownloads},
      {Utf8(GetSpecialFolder(kSpecialFolderDesktop)), NFileIconNames::kDesktop},
      {"", NFileIconNames::kFolder},
      {folder / "plain", NFileIconNames::kFile}, // missing: judged as a file
      {files + "x.WAV", NFileIconNames::kAudio},
      {files + "x.tga", NFileIconNames::kImage},
      {files + "x.pdf", NFileIconNames::kText},
      {files + "x.bin", NFileIconNames::kFile},
      {files + "noextension", NFileIconNames::kFile},
  };
  // The upper-case folder has to exist before the loop, since a missing path is judged as a file.
  // Its expected picture is that of Documents, so the name is matched without case.
  std::filesystem::create_directories(upper);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    NBitmap* icon = GetIcon(Path(c.path));
    EXPECT_EQ(PictureOf(icon), Index(c.picture));
    if (icon != nullptr) {
      // The built-in pictures are 32 wide and so get the scale of 2, like the 20 wide icon in the
      // test above.
      EXPECT_EQ(icon->PixelScale, 2);
    }
  }
  EXPECT_EQ(GetIcon(Path(documents)), GetIcon(Path(documents))) << "decoded once";
  EXPECT_NE(PictureOf(GetIcon(Path(backslashed))), Index(NFileIconNames::kDocuments))
      << "only the canonical form is recognised";
}

} // namespace fileicontest
