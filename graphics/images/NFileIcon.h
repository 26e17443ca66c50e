#pragma once
// The small picture the file selector and its folder tree show beside a
// folder or a file: a folder's own ".directoryicon" (a PNG that also serves
// every folder below it), the built-in pictures of the home, documents,
// downloads and desktop folders, of other folders, and of audio, image, text
// and other files. The built-in pictures are NIMG blocks the product
// registers in the embedded image table under the names below. Every picture
// is decoded once and kept until the process ends. GUI thread only: the
// caches take no lock (only their creation is safe between threads).
//
// The file system's own folder (text/) cannot reach the image readers, so
// this is a function of the image folder rather than a member of NFile.

#include "graphics/bitmap/NBitmap.h"
#include "text/strings/NString.h"

// The names of the nine built-in pictures in the embedded image table.
struct NFileIconNames {
  static constexpr const char* kHome = "fileiconHome";
  static constexpr const char* kDocuments = "fileiconDocuments";
  static constexpr const char* kDownloads = "fileiconDownloads";
  static constexpr const char* kDesktop = "fileiconDesktop";
  static constexpr const char* kFolder = "fileiconFolder";
  static constexpr const char* kAudio = "fileiconAudio";
  static constexpr const char* kImage = "fileiconImage";
  static constexpr const char* kText = "fileiconText";
  static constexpr const char* kFile = "fileiconFile";
};

// The picture for path; it belongs to the icon caches. Null when the
// nearest ".directoryicon" cannot be loaded (a later call tries again), or
// when the built-in picture is not registered. Built-in pictures and custom
// ones 20 pixels wide or wider have PixelScale 2. Raises only when a
// registered built-in picture does not decode.
NBitmap* GetIcon(const NString& path);
