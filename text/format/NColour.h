#pragma once
// Colour texts, the 8-bit HSV model, colourizing and the colours of effect
// categories.
//
// A colour is a 32-bit pixel in BGRA byte order: byte 0 blue, byte 1 green,
// byte 2 red, byte 3 alpha (255 opaque); as a number, 0xAARRGGBB. HSV triples
// use 0 to 255 for each part; a hue of 256 would be a full turn (red 0, green
// 85, blue 170).

#include <cstdint>

#include "text/strings/NString.h"

// Eight capital hexadecimal digits: red, green, blue, alpha.
NString FormatHexColor(uint32_t colour);

// Reads the hexadecimal digits at the start of text, up to the first other
// unit. A text of exactly 8 units gives red, green, blue, alpha; any other
// text gives red, green, blue from the low 24 bits with alpha 255. Never
// raises: a text without leading digits gives black.
uint32_t ParseHexColor(const NString& text);

void RgbToHsv(uint32_t colour, uint8_t& hue, uint8_t& saturation, uint8_t& value);
// Writes blue, green and red; alpha is left as it was.
void HsvToRgb(uint32_t& colour, uint8_t hue, uint8_t saturation, uint8_t value);
// The opaque colour of item index (a negative one counts as 0): the hue
// (47 x index) XOR 255 taken as a byte, that is (255 - 47 x index) mod 256,
// at the saturation and value. Items without a colour of their own (the
// tuner's string slots, list items) take it.
void IndexColor(uint32_t& colour, int32_t index, uint8_t saturation, uint8_t value);
// The same from parts of 0 to 1; writes blue, green and red, alpha is left as
// it was. The hue wraps (1.25 is 0.25, -0.25 is 0.75); saturation and value
// are held to 0 to 1, and a part that is not a number counts as 0.
void HsvToRgbFloat(uint32_t& colour, float hue, float saturation, float value);

// The colourize algorithms of adjustBrightness, as the colour adjustment
// settings name them.
enum NColorizeAlgorithm : int32_t {
  kNColorizeFullBrightness = 0,
  kNColorizeLinearBrightness = 1,
  kNColorizeBrightnessOnlySaturated = 2,
};

// Gives pixel the hue of target (and its saturation when keepTargetSaturation
// is set) while it keeps its own brightness, which adjustBrightness shifts
// toward the target's by algorithm; an algorithm outside 0 to 2 leaves the
// brightness as it is. The target's alpha then mixes the result with the
// target colour itself (0 keeps the result, 255 gives the target's red, green
// and blue). The pixel keeps its alpha.
void ColorizePixel(uint32_t& pixel, uint32_t target, bool keepTargetSaturation,
                   bool adjustBrightness, int32_t algorithm);

// The colour (alpha 255) of an effect category: by whole name, else by a word
// the name contains, case ignored; 79, 108, 127 when no category matches.
uint32_t CategoryColor(const NString& name);
// The same, false (colour untouched) when no category matches.
bool FindCategoryColor(const NString& name, uint32_t& colour);
// A colour of its own for each position (alpha 255): the hue steps by a
// golden-ratio turn, with the given saturation and value.
uint32_t PositionColor(int32_t position, uint8_t saturation, uint8_t value);
