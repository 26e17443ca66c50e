#pragma once
// PNG pictures read into and written from a bitmap through libpng, which
// reads and writes the stream through callbacks of ours. Reading asks for
// 8-bit samples: colour pictures become true colour (opaque where the file
// has no alpha; grey with alpha too), palette and grey pictures palette mode;
// small palettes and interlaced files read as well.

class NBitmap;
class NStream;

// Replaces the bitmap's content by the picture. Raises "Could not initialize
// libpng." or "Could not initialize libpng info structure." when libpng
// cannot start, "Error loading a PNG file." for any libpng error (a damaged
// or short file, a picture larger than its data), "Error loading PNG
// palette." for more than 256 palette entries, and the stream's own errors.
// The bitmap may hold part of a picture afterwards.
void ReadPNG(NBitmap& bitmap, NStream& stream);

// Writes a true-colour bitmap as 8-bit RGBA, a palette-mode one as an 8-bit
// palette with a transparency chunk when an entry is not opaque; zlib level
// 9. Raises "Empty image cannot be saved to PNG." for a bitmap without
// pixels (nothing is written then), the libpng start-up errors as ReadPNG,
// "Error loading a PNG file." for a libpng error or a stream that takes
// fewer bytes than given, and the stream's own errors.
void WritePNG(NBitmap& bitmap, NStream& stream);
