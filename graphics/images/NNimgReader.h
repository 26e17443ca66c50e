#pragma once
// Decodes the framework's own image container (header in
// graphics/embedded/NIMGHeader.h) into a bitmap: zlib pixels, a JPEG, or a
// JPEG with a zlib alpha plane whose later frames may be coded against the
// first.

class NBitmap;
class NStream;

// The bitmap ends in true colour. Raises the stream's read error for a short
// header or short pixel and alpha data, "NIMG file is corrupt." for a bad
// header, sizes beyond the data, or a JPEG of another size than the header's,
// "Unknown NIMG file type. Please update the software." for another type, and
// the errors of the zlib stream and of ReadJPEG. The bitmap may hold a partly
// decoded picture afterwards.
void ReadNIMG(NBitmap& bitmap, NStream& stream);
