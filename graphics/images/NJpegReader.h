#pragma once
// JPEG pictures decoded into an opaque true-colour bitmap through libjpeg,
// which reads the stream through a source manager of ours (4096-byte pieces)
// and reports its errors as the framework exception. Colour, grey and CMYK
// files all decode; the system writes no JPEG.

#include <cstdint>
#include <functional>

class NBitmap;
class NStream;

// Called with the picture's size once the header is read, before any pixel
// memory exists; it may raise to refuse the picture.
using NJpegSizeCheck = std::function<void(int32_t width, int32_t height)>;

// Replaces the bitmap's content by the picture. Reads up to the end of the
// JPEG data and may read ahead to the end of the stream, so a caller that
// needs the bytes behind the picture hands over an NLimitedStream. Raises
// "Error loading JPEG file - {0}" with libjpeg's message (code 0), also for
// a picture larger than its data could describe, and the stream's errors.
// A stream that ends inside the data decodes as far as libjpeg can.
void ReadJPEG(NBitmap& bitmap, NStream& stream);
void ReadJPEG(NBitmap& bitmap, NStream& stream, const NJpegSizeCheck& check);
