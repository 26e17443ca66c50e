// Build-time tool: draws the style's built-in pictures and packs the
// built-in style, then writes the C++ source of the tables declared in
// windows/styles/NStyleAssets.h.
//
//   orvela_style_assets <output.cpp> <definition.xml> <regular.ttf> <bold.ttf>
//
// The output holds the 138 icons at 26 and at 13 pixels as zlib-compressed
// alpha-mask streams, the 16 cursors as zlib-compressed TGA pictures, and
// the built-in resource library whose one resource "nstyle" is the style
// library: the definition as its index, the five standard bitmaps, the
// element pictures, the list rows' check marks and the two font files. It
// defines kBuiltInStyleAssets and registers it, and its library as the
// framework's built-in resource library, from a static initialiser. An
// unchanged output is not rewritten, so relinking the tool recompiles
// nothing.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>

#include "StyleAssetEncoding.h"
#include "StyleBitmaps.h"
#include "StyleCursors.h"
#include "StyleElementImages.h"
#include "StyleIcons.h"
#include "core/containers/NException.h"
#include "gui/descriptions/NStandardNames.h"
#include "io/streams/NMemoryStream.h"
#include "io/xml/NXmlElement.h"

namespace {

constexpr int32_t kLargeIconSize = 26;
constexpr int32_t kSmallIconSize = 13;
// The list rows' check marks, alpha masks the definition's "controlcheckbox"
// names, drawn like the standard check box icons.
constexpr int32_t kCheckIconSize = 16;
const char* const kCheckIcons[][2] = {{"checkiconon", "checkboxon"},
                                      {"checkiconoff", "checkboxoff"},
                                      {"checkicongrayed", "checkboxgrayed"}};
// Resource names of the fonts, as the definition's font elements give them.
const char* const kRegularFontName = "DejaVuSans.ttf";
const char* const kBoldFontName = "DejaVuSans-Bold.ttf";

Bytes ReadFile(const char* path, const char* what) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(std::string("cannot read ") + what + " " + path);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Blank values left by the document's layout are dropped.
void TrimValues(NXmlElement& element) {
  if (element.GetValue().GetType() == NVariant::kText) {
    NString text = element.GetValue().ToString();
    text.TrimLeft();
    text.TrimRight();
    element.GetValue() = text.IsEmpty() ? NVariant() : NVariant(text);
  }
  for (NXmlElement* item = element.GetSubItems().First(); item; item = item->Next())
    TrimValues(*item);
}

// Each element picture as the definition's "knobcompression" for it reads it.
void AddElementImages(ResourceLibraryWriter& library) {
  for (const StyleElementImage& image : DrawStyleElementImages()) {
    switch (image.storage) {
    case KnobStorage::Plain:
      library.Add(image.resourceName, Tga(image.picture), true);
      break;
    case KnobStorage::FrameDeltas:
      library.Add(image.resourceName, FrameDeltaTga(image.picture), true);
      break;
    case KnobStorage::AlphaPlane:
      library.Add(image.resourceName, OpaqueTga(image.picture), true);
      // Already a zlib stream, which the style inflates itself.
      library.Add(image.resourceName + "alpha", FrameAlphaPlane(image.picture), false);
      break;
    }
  }
}

Bytes StyleLibrary(const char* definitionPath, const Bytes& regularFont, const Bytes& boldFont) {
  Bytes text = ReadFile(definitionPath, "the style definition");
  NMemoryStream source;
  source.Attach(text.data(), static_cast<int64_t>(text.size()));
  NXmlElement definition;
  definition.LoadXML(source);
  TrimValues(definition);
  ResourceLibraryWriter library;
  for (const StandardBitmap& bitmap : DrawStandardBitmaps())
    library.Add(bitmap.resourceName, Tga(bitmap.picture), true);
  AddElementImages(library);
  for (const auto& [resource, icon] : kCheckIcons) {
    const int32_t index = StdIconFromName(NString::FromAnsi(icon));
    library.Add(resource,
                MaskStream(kCheckIconSize, kCheckIconSize, DrawStyleIcon(index, kCheckIconSize)),
                true);
  }
  // Fonts are read through a resource's memory stream, so they stay plain.
  library.Add(kRegularFontName, regularFont, false);
  library.Add(kBoldFontName, boldFont, false);
  return library.Write(definition);
}

Bytes BuiltInLibrary(const Bytes& style) {
  ResourceLibraryWriter library;
  library.Add("nstyle", style, true);
  NXmlElement index(NString("library"));
  return library.Write(index);
}

// All blocks in one string literal, each found by its offset.
class BlockWriter {
public:
  struct Block {
    size_t offset, size;
  };

  Block Add(const Bytes& bytes) {
    const Block block{mBytes.size(), bytes.size()};
    mBytes.insert(mBytes.end(), bytes.begin(), bytes.end());
    return block;
  }

  // Printable bytes as themselves, the others as three-digit octal escapes,
  // which no following digit can extend.
  void WriteLiteral(std::ostream& out) const {
    size_t column = 0;
    out << "\"";
    for (const uint8_t byte : mBytes) {
      if (column >= 100) {
        out << "\"\n    \"";
        column = 0;
      }
      if (byte >= 32 && byte < 127 && byte != '\\' && byte != '"' && byte != '?') {
        out << char(byte);
        column += 1;
      } else {
        char escape[5];
        std::snprintf(escape, sizeof escape, "\\%03o", byte);
        out << escape;
        column += 4;
      }
    }
    out << "\"";
  }

private:
  Bytes mBytes;
};

void WriteTable(std::ostream& out, const char* name,
                const std::vector<BlockWriter::Block>& blocks) {
  out << "const NBuiltInBlock " << name << "[] = {\n";
  for (const BlockWriter::Block& block : blocks)
    out << "    {kBytes + " << block.offset << ", " << block.size << "},\n";
  out << "};\n\n";
}

std::string CppSource(const Bytes& builtInLibrary) {
  BlockWriter bytes;
  std::vector<BlockWriter::Block> icons26, icons13, cursors;
  for (int32_t i = 0; i < kStyleIconCount; ++i) {
    for (int32_t size : {kLargeIconSize, kSmallIconSize}) {
      const Bytes mask = Deflate(MaskStream(size, size, DrawStyleIcon(i, size)));
      (size == kLargeIconSize ? icons26 : icons13).push_back(bytes.Add(mask));
    }
  }
  for (const StyleCursor& cursor : DrawStyleCursors())
    cursors.push_back(bytes.Add(Deflate(Tga(cursor.picture))));
  const BlockWriter::Block library = bytes.Add(builtInLibrary);

  std::ostringstream out;
  out << "// Generated at build time by orvela_style_assets; not edited by hand.\n"
      << "#include \"windows/styles/NStyleAssets.h\"\n\n"
      << "#include \"core/module/NFrameworkState.h\"\n\nnamespace {\n\n"
      << "// One byte more than the blocks: the literal's terminating zero.\n"
      << "const uint8_t kBytes[] =\n    ";
  bytes.WriteLiteral(out);
  out << ";\n\n";
  WriteTable(out, "kIcons26", icons26);
  WriteTable(out, "kIcons13", icons13);
  WriteTable(out, "kCursors", cursors);
  out << "} // namespace\n\n"
      << "constinit const NStyleAssets kBuiltInStyleAssets = {kIcons26, kIcons13, kCursors,\n"
      << "                                                    {kBytes + " << library.offset << ", "
      << library.size << "}};\n\n"
      << "namespace {\n\n"
      << "// What links these tables gets the built-in style: its library is the\n"
      << "// framework's built-in resource library.\n"
      << "[[maybe_unused]] const bool gRegistered =\n"
      << "    (NRegisterStyleAssets(&kBuiltInStyleAssets),\n"
      << "     NRegisterBuiltInResourceLibrary(kBuiltInStyleAssets.builtInLibrary.data,\n"
      << "                                     kBuiltInStyleAssets.builtInLibrary.size),\n"
      << "     true);\n\n"
      << "} // namespace\n";
  return out.str();
}

std::string ReadText(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s <output.cpp> <definition.xml> <regular.ttf> <bold.ttf>\n",
                 argv[0]);
    return 2;
  }
  std::string source;
  try {
    const Bytes regular = ReadFile(argv[3], "the style's regular font (fonts-dejavu-core)");
    const Bytes bold = ReadFile(argv[4], "the style's bold font (fonts-dejavu-core)");
    source = CppSource(BuiltInLibrary(StyleLibrary(argv[2], regular, bold)));
  } catch (NException& error) {
    const NBuffer message = error.GetMessage().ToUtf8(true);
    std::fprintf(stderr, "%s\n", reinterpret_cast<const char*>(message.GetData()));
    return 1;
  } catch (std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  if (ReadText(argv[1]) == source) return 0;
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << source;
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
