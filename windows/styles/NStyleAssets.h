#pragma once
// The style's built-in pictures: the 138 standard icons as zlib-compressed
// alpha-mask streams in a 26-pixel and a 13-pixel set, and the 16 standard
// cursors as zlib-compressed TGA images; beside them the framework's
// built-in resource library, whose one resource "nstyle" is the built-in
// style's library. A build-time tool draws them and writes the tables
// (tools/style-assets); the library that embeds them registers them before
// any style asks. GUI thread, except registration, which a static
// initialiser does.

#include <cstdint>

struct NBuiltInBlock {
  const uint8_t* data = nullptr;
  int32_t size = 0;
};

struct NStyleAssets {
  static constexpr int32_t kIconCount = 138;
  static constexpr int32_t kCursorCount = 16;
  const NBuiltInBlock* icons26 = nullptr; // kIconCount entries
  const NBuiltInBlock* icons13 = nullptr; // kIconCount entries
  const NBuiltInBlock* cursors = nullptr; // kCursorCount entries
  NBuiltInBlock builtInLibrary;           // for NRegisterBuiltInResourceLibrary
};

// The tables the tool wrote, constant-initialised, so they can be read from
// any static initialiser. Defined by the generated source of the
// nframework_style_assets object library (only what links it may use it),
// whose static initialiser registers them and their built-in library
// (NRegisterBuiltInResourceLibrary): what links them gets the built-in style.
extern const NStyleAssets kBuiltInStyleAssets;

// Replaces the registered tables (null: none). The tables must outlive every style.
void NRegisterStyleAssets(const NStyleAssets* assets);
// The registered tables; null while none are.
const NStyleAssets* NGetStyleAssets();
