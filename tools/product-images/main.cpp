// Build-time tool: draws the product's editor images, encodes each as an
// NIMG block and writes the C++ source of the table the library registers.
//
//   orvela_product_images <output.cpp>
//
// The output defines kProductImageBlocks (name, bytes, size, in registration
// order) and kProductImageBlockCount, declared in
// modular/product/ProductImages.h. An unchanged output is not rewritten, so
// relinking the tool recompiles nothing.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "ImageCanvas.h"
#include "NimgEncoder.h"
#include "ProductArtwork.h"
#include "core/containers/NBuffer.h"
#include "core/containers/NException.h"

namespace {

Bytes Encode(const ArtworkImage& image) {
  ImageCanvas canvas(image.width, image.height);
  image.draw(canvas);
  switch (image.encoding) {
  case ImageEncoding::kTrueColor:
    return EncodeTrueColor(canvas);
  case ImageEncoding::kJpeg:
    return EncodeJpeg(canvas);
  case ImageEncoding::kJpegWithAlpha:
    return EncodeJpegWithAlpha(canvas, image.frameRows);
  }
  return {};
}

void WriteBytes(std::ostream& out, const Bytes& bytes) {
  for (size_t i = 0; i < bytes.size(); ++i)
    out << (i % 20 == 0 ? "\n   " : "") << ' ' << static_cast<int>(bytes[i]) << ',';
}

std::string CppSource() {
  const std::vector<ArtworkImage> images = ProductArtwork();
  std::ostringstream out;
  out << "// Generated at build time by orvela_product_images; not edited by hand.\n"
      << "#include \"modular/product/ProductImages.h\"\n\nnamespace {\n";
  std::vector<size_t> sizes;
  for (size_t i = 0; i < images.size(); ++i) {
    const Bytes block = Encode(images[i]);
    sizes.push_back(block.size());
    out << "\n// " << images[i].name << "\nconst uint8_t kImage" << i << "[] = {";
    WriteBytes(out, block);
    out << "\n};\n";
  }
  out << "\n} // namespace\n\nextern const ProductImageBlock kProductImageBlocks[] = {\n";
  for (size_t i = 0; i < images.size(); ++i)
    out << "    {\"" << images[i].name << "\", kImage" << i << ", " << sizes[i] << "},\n";
  out << "};\nextern const int32_t kProductImageBlockCount = " << images.size() << ";\n";
  return out.str();
}

std::string ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output.cpp>\n", argv[0]);
    return 2;
  }
  std::string source;
  try {
    source = CppSource();
  } catch (NException& error) {
    const NBuffer message = error.GetMessage().ToUtf8(true);
    std::fprintf(stderr, "%s\n", reinterpret_cast<const char*>(message.GetData()));
    return 1;
  }
  if (ReadFile(argv[1]) == source) return 0;
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << source;
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
