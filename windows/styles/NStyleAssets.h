#pragma once
// The style's built-in pictures: the 138 standard icons as zlib-compressed
// alpha-mask streams in a 26-pixel and a 13-pixel set, and the 16 standard
// cursors as zlib-compressed TGA images. A build-time tool draws them and
// writes the tables (tools/style-assets); the library that embeds them
// registers them before any style asks. GUI thread, except registration,
// which a static initialiser does.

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
};

// Replaces the registered tables (null: none). The tables must outlive every style.
void NRegisterStyleAssets(const NStyleAssets* assets);
// The registered tables; null while none are.
const NStyleAssets* NGetStyleAssets();
