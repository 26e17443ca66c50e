/*
 * Mixes one colour into a pixel run as (d * (255 - w) + s * w) >> 8 per channel, in SSE2 blocks of
 * four with a scalar tail.
 */
#include "drawer/software/NFillRow.h"

#include <emmintrin.h>

#include "drawer/software/NBlendModes.h"

void AlphaBlendFillRow(uint32_t* destination, uint32_t colour, uint32_t weight, int32_t count) {
  const __m128i zero = _mm_setzero_si128();
  // The colour's share, s x w, and the pixel's weight, 255 - w, in 16-bit
  // lanes; every lane's sum stays below 2^16.
  const __m128i share = _mm_mullo_epi16(
      _mm_unpacklo_epi8(_mm_set1_epi32(int32_t(colour)), zero), _mm_set1_epi16(int16_t(weight)));
  // With weight 128 this is 127: a channel of 100 under a colour of 200 gives (12700 + 25600) >> 8
  // = 149.
  const __m128i keep = _mm_set1_epi16(int16_t(255 - weight));
  const __m128i alphaBytes = _mm_set1_epi32(int32_t(NBlendDetail::kAlphaMask));
  int32_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(destination + i));
    // The shift must be the logical one, since sums reach 65025 and would count as negative in
    // signed lanes.
    const __m128i low =
        _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), keep), share), 8);
    const __m128i high =
        _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), keep), share), 8);
    const __m128i mixed = _mm_or_si128(_mm_andnot_si128(alphaBytes, _mm_packus_epi16(low, high)),
                                       _mm_and_si128(alphaBytes, d));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i), mixed);
  }
  // The last zero to three pixels.
  for (; i < count; ++i)
    NBlendDetail::WriteWeighted(destination[i], colour, weight);
}
