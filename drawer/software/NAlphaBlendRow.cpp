/*
 * Blends a row of 32-bit pixels over another by source alpha times a global alpha, four at a time
 * with SSE2. AlphaBlendRow widens the bytes for BlendTwo, packs the results and leaves the
 * remainder to BlendPixel.
 */
#include "drawer/software/NAlphaBlendRow.h"

#include <emmintrin.h>

#include "drawer/software/NBlendModes.h"

namespace {

// Two pixels widened to 16-bit lanes (blue, green, red, alpha each): every
// lane's product stays below 2^16, as in the scalar rule.
inline __m128i BlendTwo(__m128i source, __m128i destination, __m128i globalAlpha) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i full = _mm_set1_epi16(255);
  const __m128i sourceAlpha =
      _mm_shufflehi_epi16(_mm_shufflelo_epi16(source, 0xFF), 0xFF); // each pixel's alpha lane
  // Source alpha 127 with global alpha 255 gives 128 * 255 >> 8 = 127. Source 200 over destination
  // 100 then mixes to (100 * 128 + 200 * 127) >> 8 = 149.
  const __m128i weight = _mm_srli_epi16(
      _mm_mullo_epi16(_mm_add_epi16(sourceAlpha, _mm_set1_epi16(1)), globalAlpha), 8);
  const __m128i mixed =
      _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(destination, _mm_sub_epi16(full, weight)),
                                   _mm_mullo_epi16(source, weight)),
                     8);
  // Shifting by 8 divides by 256, not 255, so full weight would turn 255 into 254, and zero weight
  // would darken the destination likewise. These masks pass the source or destination through
  // unchanged.
  const __m128i whole = _mm_cmpeq_epi16(weight, full);
  const __m128i none = _mm_cmpeq_epi16(weight, zero);
  const __m128i written =
      _mm_or_si128(_mm_and_si128(whole, source), _mm_andnot_si128(whole, mixed));
  return _mm_or_si128(_mm_and_si128(none, destination), _mm_andnot_si128(none, written));
}

} // namespace

void AlphaBlendRow(uint32_t* destination, const uint32_t* source, int32_t count, uint32_t alpha) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i globalAlpha = _mm_set1_epi16(int16_t(alpha & 0xFFu));
  const __m128i alphaBytes = _mm_set1_epi32(int32_t(NBlendDetail::kAlphaMask));
  int32_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(destination + i));
    const __m128i low =
        BlendTwo(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), globalAlpha);
    const __m128i high =
        BlendTwo(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), globalAlpha);
    // The destination keeps its alpha.
    const __m128i blended = _mm_or_si128(_mm_andnot_si128(alphaBytes, _mm_packus_epi16(low, high)),
                                         _mm_and_si128(alphaBytes, d));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i), blended);
  }
  // Handles the last zero to three pixels.
  for (; i < count; ++i)
    BlendPixel<BlendMode::AlphaBlend>(source[i], destination[i], alpha);
}
