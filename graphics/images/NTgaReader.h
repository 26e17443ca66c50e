#pragma once
// Truevision TGA pictures: grey, 15/16-, 24- and 32-bit colour, and 8-bit
// indices into a colour map of 24- or 32-bit entries, raw or run-length
// encoded, rows from the top or the bottom. Colour-mapped pictures become
// palette-mode bitmaps. The system writes no TGA.

#include "io/resources/NResourceLibrary.h"

class NBitmap;
class NStream;

// Replaces the bitmap's content by the picture; a side of 0 gives an empty
// bitmap. Raises "Invalid file contents. No TGA header present." (code 256)
// for fewer than 18 header bytes; "Invalid file contents. Invalid TGA
// header." (code 256) for a colour map of more than 256 entries or of
// entries other than 24 or 32 bits, for indices other than 8 bits and for
// pixels other than 8, 16, 24 or 32 bits; "TGA image file is corrupt." when
// the data is shorter than the picture (before any pixel memory is made, as
// far as the stream's size tells), for a short 32-bit pixel block or index
// block; and the stream's read error for any other short read. Run-length
// packets end at the picture's last pixel. The bitmap may hold part of a
// picture afterwards.
void ReadTGA(NBitmap& bitmap, NStream& stream);

// ReadTGA on the resource's content, inflated when it is compressed.
void ReadTGAResource(NBitmap& bitmap, NResourceLibrary::Resource& resource);
