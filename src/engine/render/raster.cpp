#include "engine/render/raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Rows eight pixels at a time where the processor has AVX2, chosen when the game runs: the
// build itself targets every x86-64 processor.
#if defined(__SSE2__) && defined(__x86_64__) && defined(__GNUC__) && !defined(__EMSCRIPTEN__)
#define KUBRELO_WIDE_ROWS 1
#include <atomic>

#include <immintrin.h>
#endif

namespace kubrelo::raster {

namespace {

inline uint32_t Div255(uint32_t v) {  // v / 255, rounded, for v up to 255 * 255
  v += 128;
  return (v + (v >> 8)) >> 8;
}

/// One pixel of premultiplied source over the destination.
inline uint32_t OverPixel(uint32_t d, uint32_t s) {
  uint32_t inv = 255 - (s >> 24);
  if (inv == 0) return s;
  if (inv == 255) return d;
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    uint32_t c = ((s >> shift) & 0xff) + Div255(((d >> shift) & 0xff) * inv);
    out |= std::min(c, 255u) << shift;
  }
  return out;
}

inline uint32_t AddPixel(uint32_t d, uint32_t s) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8)
    out |= std::min(((d >> shift) & 0xff) + ((s >> shift) & 0xff), 255u) << shift;
  return out;
}

inline uint32_t BlendPixel(uint32_t d, uint32_t s, Blend blend) {
  switch (blend) {
    case Blend::Copy:
      return s;
    case Blend::Over:
      return OverPixel(d, s);
    case Blend::Add:
      return AddPixel(d, s);
  }
  return s;
}

#if defined(__SSE2__)
/// Four premultiplied source pixels over four destination pixels.
inline __m128i Over4(__m128i d, __m128i s) {
  const __m128i zero = _mm_setzero_si128(), c255 = _mm_set1_epi16(255), c128 = _mm_set1_epi16(128);
  __m128i slo = _mm_unpacklo_epi8(s, zero), shi = _mm_unpackhi_epi8(s, zero);
  __m128i alo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(slo, 0xff), 0xff);
  __m128i ahi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(shi, 0xff), 0xff);
  __m128i lo =
      _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(c255, alo)), c128);
  __m128i hi =
      _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_sub_epi16(c255, ahi)), c128);
  // (v + (v >> 8)) >> 8 as one multiply: the high half of v * 257, the same for every 16-bit v.
  const __m128i c257 = _mm_set1_epi16(257);
  lo = _mm_mulhi_epu16(lo, c257);
  hi = _mm_mulhi_epu16(hi, c257);
  return _mm_adds_epu8(_mm_packus_epi16(lo, hi), s);
}

inline __m128i Combine(__m128i d, __m128i s, Blend blend) {
  switch (blend) {
    case Blend::Copy:
      return s;
    case Blend::Over:
      return Over4(d, s);
    case Blend::Add:
      return _mm_adds_epu8(d, s);
  }
  return s;
}

/// The last one to three pixels of a row, one at a time in the low lane.
inline void Tail(uint32_t* d, const uint32_t* s, int n, Blend blend) {
  for (int i = 0; i < n; ++i) {
    __m128i out = Combine(_mm_cvtsi32_si128(static_cast<int>(d[i])),
                          _mm_cvtsi32_si128(static_cast<int>(s[i])), blend);
    d[i] = static_cast<uint32_t>(_mm_cvtsi128_si32(out));
  }
}

/// Blends the first `count` (1 to 3) of four source pixels onto d, writing the other
/// destination pixels back as they were (d must have four pixels to read and write).
inline void CombineFirst(uint32_t* d, __m128i s, int count, Blend blend) {
  auto* dp = reinterpret_cast<__m128i*>(d);
  __m128i dv = _mm_loadu_si128(dp);
  __m128i keep = _mm_cmpgt_epi32(_mm_setr_epi32(0, 1, 2, 3), _mm_set1_epi32(count - 1));
  _mm_storeu_si128(
      dp, _mm_or_si128(_mm_and_si128(keep, dv), _mm_andnot_si128(keep, Combine(dv, s, blend))));
}

/// A row of source pixels onto a row of destination pixels.
void Row(uint32_t* d, const uint32_t* s, int n, Blend blend) {
  if (blend == Blend::Copy) {
    std::memcpy(d, s, static_cast<size_t>(n) * 4);
    return;
  }
  const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xff000000u));
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    auto* dp = reinterpret_cast<__m128i*>(d + i);
    if (blend == Blend::Add) {
      _mm_storeu_si128(dp, _mm_adds_epu8(_mm_loadu_si128(dp), sv));
      continue;
    }
    // Clear pixels change nothing and solid ones replace what is there.
    __m128i alpha = _mm_and_si128(sv, alphaMask);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_setzero_si128())) == 0xffff) continue;
    bool solid = _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, alphaMask)) == 0xffff;
    _mm_storeu_si128(dp, solid ? sv : Over4(_mm_loadu_si128(dp), sv));
  }
  if (i < n) Tail(d + i, s + i, n - i, blend);
}

/// A row of one colour; room as for RowGradient below.
void RowOf(uint32_t* d, uint32_t s, int n, int room, Blend blend) {
  __m128i sv = _mm_set1_epi32(static_cast<int>(s));
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    auto* dp = reinterpret_cast<__m128i*>(d + i);
    _mm_storeu_si128(dp, Combine(_mm_loadu_si128(dp), sv, blend));
  }
  if (i == n) return;
  if (i + 4 <= room) {
    CombineFirst(d + i, sv, n - i, blend);
    return;
  }
  const uint32_t same[4] = {s, s, s, s};
  Tail(d + i, same, n - i, blend);
}

/// A row whose premultiplied colour runs linearly: channels B G R A (as in memory) in 16.16
/// fixed point from start (p0) by step (st) a pixel. Values a little outside 0..255, which rounding
/// leaves at the ends of a span, are clamped by the packs. room (at least n) is how many pixels
/// from d may be read and written back unchanged: a short end is then one masked group of four.
inline void RowGradient(uint32_t* d, __m128i p0, __m128i st, int n, int room, Blend blend) {
  __m128i p1 = _mm_add_epi32(p0, st), p2 = _mm_add_epi32(p1, st), p3 = _mm_add_epi32(p2, st);
  __m128i step4 = _mm_slli_epi32(st, 2);
  for (int i = 0; i < n; i += 4) {
    __m128i lo = _mm_packs_epi32(_mm_srai_epi32(p0, 16), _mm_srai_epi32(p1, 16));
    __m128i hi = _mm_packs_epi32(_mm_srai_epi32(p2, 16), _mm_srai_epi32(p3, 16));
    __m128i sv = _mm_packus_epi16(lo, hi);
    auto* dp = reinterpret_cast<__m128i*>(d + i);
    if (i + 4 <= n) {
      _mm_storeu_si128(dp, Combine(_mm_loadu_si128(dp), sv, blend));
    } else if (i + 4 <= room) {
      CombineFirst(d + i, sv, n - i, blend);
    } else {
      alignas(16) uint32_t s4[4];
      _mm_store_si128(reinterpret_cast<__m128i*>(s4), sv);
      Tail(d + i, s4, n - i, blend);
    }
    p0 = _mm_add_epi32(p0, step4);
    p1 = _mm_add_epi32(p1, step4);
    p2 = _mm_add_epi32(p2, step4);
    p3 = _mm_add_epi32(p3, step4);
  }
}
#endif

#if KUBRELO_WIDE_ROWS
#define KUBRELO_AVX2 __attribute__((target("avx2")))

std::atomic<bool>& WideRowsFlag() {
  static std::atomic<bool> wide{__builtin_cpu_supports("avx2") != 0};
  return wide;
}

/// Over4 on eight pixels: each half of the register as Over4 does it, to the bit.
KUBRELO_AVX2 inline __m256i Over8(__m256i d, __m256i s) {
  const __m256i zero = _mm256_setzero_si256(), c255 = _mm256_set1_epi16(255),
                c128 = _mm256_set1_epi16(128), c257 = _mm256_set1_epi16(257);
  __m256i slo = _mm256_unpacklo_epi8(s, zero), shi = _mm256_unpackhi_epi8(s, zero);
  __m256i alo = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(slo, 0xff), 0xff);
  __m256i ahi = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(shi, 0xff), 0xff);
  __m256i lo = _mm256_add_epi16(
      _mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), _mm256_sub_epi16(c255, alo)), c128);
  __m256i hi = _mm256_add_epi16(
      _mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), _mm256_sub_epi16(c255, ahi)), c128);
  lo = _mm256_mulhi_epu16(lo, c257);
  hi = _mm256_mulhi_epu16(hi, c257);
  return _mm256_adds_epu8(_mm256_packus_epi16(lo, hi), s);
}

KUBRELO_AVX2 inline __m256i Combine8(__m256i d, __m256i s, Blend blend) {
  switch (blend) {
    case Blend::Copy:
      return s;
    case Blend::Over:
      return Over8(d, s);
    case Blend::Add:
      return _mm256_adds_epu8(d, s);
  }
  return s;
}

/// Draw's rows within r (the picture's place within the clip), eight pixels at a time, the rows'
/// loop and their blending in one: a ball's glow is sixty rows. A row's last few pixels are
/// blended as eight, those past its end written back as they were, where the picture and the
/// canvas have eight pixels to read from there; otherwise they go as Row does them. The same
/// pixels as Row row by row.
KUBRELO_AVX2 void DrawWide(Canvas& canvas, const Image& image, int x, int y, const Rect& r,
                           Blend blend) {
  const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xff000000u));
  const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const uint32_t* const pixels = image.pixels.data();
  const ptrdiff_t imagePixels = static_cast<ptrdiff_t>(image.pixels.size());
  for (int row = r.y0; row < r.y1; ++row) {
    const int iy = row - y;
    const auto [first, last] = image.spans[static_cast<size_t>(iy)];
    const int x0 = std::max(r.x0, x + first), x1 = std::min(r.x1, x + last);
    if (x1 <= x0) continue;
    const ptrdiff_t from = static_cast<ptrdiff_t>(iy) * image.width + (x0 - x);
    const uint32_t* s = pixels + from;
    uint32_t* d = canvas.pixels + static_cast<ptrdiff_t>(row) * canvas.pitch + x0;
    const int n = x1 - x0;
    int i = 0;
    for (; i + 8 <= n; i += 8) {
      __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
      auto* dp = reinterpret_cast<__m256i*>(d + i);
      if (blend == Blend::Add) {
        _mm256_storeu_si256(dp, _mm256_adds_epu8(_mm256_loadu_si256(dp), sv));
        continue;
      }
      // Clear pixels change nothing and solid ones replace what is there.
      __m256i alpha = _mm256_and_si256(sv, alphaMask);
      if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, _mm256_setzero_si256())) == -1) continue;
      bool solid = _mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, alphaMask)) == -1;
      _mm256_storeu_si256(dp, solid ? sv : Over8(_mm256_loadu_si256(dp), sv));
    }
    if (i == n) continue;
    if (i + 8 <= canvas.clip.x1 - x0 && from + i + 8 <= imagePixels) {
      auto* dp = reinterpret_cast<__m256i*>(d + i);
      __m256i dv = _mm256_loadu_si256(dp);
      __m256i out =
          Combine8(dv, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i)), blend);
      __m256i keep = _mm256_cmpgt_epi32(lanes, _mm256_set1_epi32(n - i - 1));
      _mm256_storeu_si256(
          dp, _mm256_or_si256(_mm256_and_si256(keep, dv), _mm256_andnot_si256(keep, out)));
    } else {
      // Row is not built for AVX2: the wide registers are cleared before it, as the processor
      // runs the code after wide code slowly until they are (a whole frame at a third of its
      // speed).
      _mm256_zeroupper();
      Row(d + i, s + i, n - i, blend);
    }
  }
}

/// A pixel's channels in the low half and those of the pixel four on in the high half.
KUBRELO_AVX2 inline __m256i FourApart(__m128i at, __m128i step4) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(at), _mm_add_epi32(at, step4), 1);
}

#endif

#if !defined(__SSE2__)
void Row(uint32_t* d, const uint32_t* s, int n, Blend blend) {
  for (int i = 0; i < n; ++i) d[i] = BlendPixel(d[i], s[i], blend);
}

void RowOf(uint32_t* d, uint32_t s, int n, int /*room*/, Blend blend) {
  for (int i = 0; i < n; ++i) d[i] = BlendPixel(d[i], s, blend);
}

void RowGradient(uint32_t* d, const int32_t start[4], const int32_t step[4], int n, int /*room*/,
                 Blend blend) {
  for (int i = 0; i < n; ++i) {
    uint32_t s = 0;
    for (int ch = 0; ch < 4; ++ch)
      s |= static_cast<uint32_t>(std::clamp((start[ch] + step[ch] * i) >> 16, 0, 255)) << (ch * 8);
    d[i] = BlendPixel(d[i], s, blend);
  }
}
#endif

// Whole pixels from positions, without the library's rounding calls, for any input: far away
// (or not-a-number) positions end up far outside every canvas.
inline float Bounded(float v) {
  if (!(v >= -1e8f)) return -1e8f;
  return v <= 1e8f ? v : 1e8f;
}
inline int FloorToInt(float v) {
  v = Bounded(v);
  int i = static_cast<int>(v);
  return i - (v < static_cast<float>(i));
}
inline int CeilToInt(float v) {
  v = Bounded(v);
  int i = static_cast<int>(v);
  return i + (v > static_cast<float>(i));
}

/// The whole number above v, for v within a canvas's reach (no far-off or not-a-number values).
inline int CeilInBox(float v) {
  int i = static_cast<int>(v);
  return i + (v > static_cast<float>(i));
}

uint32_t Channel(float v) {
  return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

Image Image::FromRgba(const uint8_t* rgba, int width, int height, int pitch) {
  Image image;
  image.width = std::max(width, 0);
  image.height = std::max(height, 0);
  image.pixels.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    const uint8_t* p = rgba + static_cast<ptrdiff_t>(y) * pitch;
    uint32_t* out = image.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(image.width);
    for (int x = 0; x < image.width; ++x, p += 4) {
      uint32_t a = p[3];
      out[x] = (a << 24) | (Div255(p[0] * a) << 16) | (Div255(p[1] * a) << 8) | Div255(p[2] * a);
    }
  }
  image.ComputeSpans();
  return image;
}

void Image::ComputeSpans() {
  spans.assign(static_cast<size_t>(height), {0, 0});
  for (int y = 0; y < height; ++y) {
    const uint32_t* row = pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
    int first = 0, last = width;
    while (first < last && row[first] == 0) ++first;
    while (last > first && row[last - 1] == 0) --last;
    spans[static_cast<size_t>(y)] = {first, last};
  }
}

uint32_t Premultiply(Color c) {
  float a = std::clamp(c.a, 0.0f, 1.0f);
  return (Channel(a) << 24) | (Channel(c.r * a) << 16) | (Channel(c.g * a) << 8) | Channel(c.b * a);
}

void Fill(Canvas& canvas, Rect rect, uint32_t premultiplied, Blend blend) {
  rect = rect.Intersect(canvas.clip);
  if (rect.empty() || (blend != Blend::Copy && premultiplied == 0)) return;
  if (blend == Blend::Over && (premultiplied >> 24) == 255) blend = Blend::Copy;
  for (int y = rect.y0; y < rect.y1; ++y) {
    uint32_t* row = canvas.pixels + static_cast<ptrdiff_t>(y) * canvas.pitch + rect.x0;
    if (blend == Blend::Copy) {
      std::fill(row, row + (rect.x1 - rect.x0), premultiplied);
    } else {
      RowOf(row, premultiplied, rect.x1 - rect.x0, canvas.clip.x1 - rect.x0, blend);
    }
  }
}

bool WideRows() {
#if KUBRELO_WIDE_ROWS
  return WideRowsFlag().load(std::memory_order_relaxed);
#else
  return false;
#endif
}

bool SetWideRows(bool wide) {
#if KUBRELO_WIDE_ROWS
  if (wide && !__builtin_cpu_supports("avx2")) return false;
  WideRowsFlag().store(wide, std::memory_order_relaxed);
  return true;
#else
  return !wide;
#endif
}

void Draw(Canvas& canvas, const Image& image, int x, int y, Blend blend) {
  Rect r = Rect{x, y, x + image.width, y + image.height}.Intersect(canvas.clip);
  if (r.empty()) return;
#if KUBRELO_WIDE_ROWS
  if (blend != Blend::Copy && WideRows()) {
    DrawWide(canvas, image, x, y, r, blend);
    return;
  }
#endif
  for (int row = r.y0; row < r.y1; ++row) {
    int iy = row - y;
    auto [first, last] = image.spans[static_cast<size_t>(iy)];
    if (blend == Blend::Copy) first = 0, last = image.width;
    int x0 = std::max(r.x0, x + first), x1 = std::min(r.x1, x + last);
    if (x1 <= x0) continue;
    const uint32_t* src =
        image.pixels.data() + static_cast<size_t>(iy) * static_cast<size_t>(image.width) + (x0 - x);
    uint32_t* dst = canvas.pixels + static_cast<ptrdiff_t>(row) * canvas.pitch + x0;
    Row(dst, src, x1 - x0, blend);
  }
}

Image Transform(const Image& source, Rect part, int w, int h, Color tint, float degrees, bool flipX,
                bool flipY) {
  Image out;
  if (w <= 0 || h <= 0 || source.width <= 0 || source.height <= 0) return out;
  part = part.Intersect({0, 0, source.width, source.height});
  if (part.empty()) return out;
  double rad = degrees * 3.14159265358979323846 / 180.0;
  double c = std::cos(rad), s = std::sin(rad);
  if (std::abs(c) < 1e-9) c = 0;
  if (std::abs(s) < 1e-9) s = 0;
  out.width =
      degrees == 0 ? w : static_cast<int>(std::ceil(std::abs(w * c) + std::abs(h * s) - 1e-6));
  out.height =
      degrees == 0 ? h : static_cast<int>(std::ceil(std::abs(w * s) + std::abs(h * c) - 1e-6));
  out.pixels.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height), 0);

  // The tint as factors in 1/256: premultiplied, so alpha scales the colour too.
  float ta = std::clamp(tint.a, 0.0f, 1.0f);
  const uint32_t factor[4] = {
      static_cast<uint32_t>(std::clamp(tint.b, 0.0f, 1.0f) * ta * 256 + 0.5f),
      static_cast<uint32_t>(std::clamp(tint.g, 0.0f, 1.0f) * ta * 256 + 0.5f),
      static_cast<uint32_t>(std::clamp(tint.r, 0.0f, 1.0f) * ta * 256 + 0.5f),
      static_cast<uint32_t>(ta * 256 + 0.5f)};
  const double scaleX = static_cast<double>(part.x1 - part.x0) / w,
               scaleY = static_cast<double>(part.y1 - part.y0) / h;
  auto texel = [&](int x, int y) -> uint32_t {
    x = std::clamp(x, part.x0, part.x1 - 1);
    y = std::clamp(y, part.y0, part.y1 - 1);
    return source.pixels[static_cast<size_t>(y) * static_cast<size_t>(source.width) +
                         static_cast<size_t>(x)];
  };
  const double cx = out.width * 0.5, cy = out.height * 0.5;
  for (int oy = 0; oy < out.height; ++oy) {
    for (int ox = 0; ox < out.width; ++ox) {
      // Back from the turned box (y down) into the w x h rectangle.
      double dx = ox + 0.5 - cx, dy = oy + 0.5 - cy;
      double lx = dx * c - dy * s + w * 0.5, ly = dx * s + dy * c + h * 0.5;
      if (lx < 0 || ly < 0 || lx >= w || ly >= h) continue;
      if (flipX) lx = w - lx;
      if (flipY) ly = h - ly;
      // Bilinear between the four nearest texels of the part.
      double sx = part.x0 + lx * scaleX - 0.5, sy = part.y0 + ly * scaleY - 0.5;
      int x0 = static_cast<int>(std::floor(sx)), y0 = static_cast<int>(std::floor(sy));
      uint32_t fx = static_cast<uint32_t>((sx - x0) * 256),
               fy = static_cast<uint32_t>((sy - y0) * 256);
      uint32_t p00 = texel(x0, y0), p10 = texel(x0 + 1, y0), p01 = texel(x0, y0 + 1),
               p11 = texel(x0 + 1, y0 + 1);
      uint32_t pixel = 0;
      for (int ch = 0; ch < 4; ++ch) {
        int shift = ch * 8;
        uint32_t top = ((p00 >> shift) & 0xff) * (256 - fx) + ((p10 >> shift) & 0xff) * fx;
        uint32_t bottom = ((p01 >> shift) & 0xff) * (256 - fx) + ((p11 >> shift) & 0xff) * fx;
        uint32_t v = (top * (256 - fy) + bottom * fy + (1u << 15)) >> 16;
        pixel |= std::min((v * factor[ch] + 128) >> 8, 255u) << shift;
      }
      // Premultiplied colour never exceeds its alpha.
      uint32_t a = pixel >> 24;
      for (int shift = 0; shift < 24; shift += 8)
        if (((pixel >> shift) & 0xff) > a) pixel = (pixel & ~(0xffu << shift)) | (a << shift);
      out.pixels[static_cast<size_t>(oy) * static_cast<size_t>(out.width) +
                 static_cast<size_t>(ox)] = pixel;
    }
  }
  out.ComputeSpans();
  return out;
}

namespace {

/// Prepares a convex polygon of three or four corners given counter-clockwise on screen, its
/// attributes on the plane through its first three corners; false when it fills nothing.
bool PrepareConvex(Shape& shape, const Vertex* const* corner, int count, const Image* texture,
                   Blend blend) {
  const Vertex& a = *corner[0];
  const Vertex& b = *corner[1];
  const Vertex& c = *corner[2];
  const float det = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);

  float x0 = a.x, x1 = a.x, y0 = a.y, y1 = a.y;
  for (int k = 1; k < count; ++k) {
    x0 = std::min(x0, corner[k]->x), x1 = std::max(x1, corner[k]->x);
    y0 = std::min(y0, corner[k]->y), y1 = std::max(y1, corner[k]->y);
  }
  shape.box = Rect{FloorToInt(x0), FloorToInt(y0), CeilToInt(x1) + 1, CeilToInt(y1) + 1};
  if (shape.box.empty()) return false;

  // Every attribute (B, G, R, A, u, v) as a plane f(x, y) = f(a) + fx * (x - a.x) + fy * (y - a.y).
  const float values[6][3] = {{a.b, b.b, c.b}, {a.g, b.g, c.g}, {a.r, b.r, c.r},
                              {a.a, b.a, c.a}, {a.u, b.u, c.u}, {a.v, b.v, c.v}};
  // One colour at every corner and no texture (the trails): every pixel is that colour.
  bool flat = !texture;
  for (int k = 1; k < count && flat; ++k)
    flat = corner[k]->r == a.r && corner[k]->g == a.g && corner[k]->b == a.b && corner[k]->a == a.a;
  shape.flat = flat;
  shape.textured = texture != nullptr;
  shape.flatColor = flat ? (static_cast<uint32_t>(std::clamp(a.a, 0.0f, 255.0f) + 0.5f) << 24) |
                               (static_cast<uint32_t>(std::clamp(a.r, 0.0f, 255.0f) + 0.5f) << 16) |
                               (static_cast<uint32_t>(std::clamp(a.g, 0.0f, 255.0f) + 0.5f) << 8) |
                               static_cast<uint32_t>(std::clamp(a.b, 0.0f, 255.0f) + 0.5f)
                         : 0;
  if (flat && shape.flatColor == 0 && blend != Blend::Copy) return false;
  // Without a texture, u and v are not needed.
  const int attributes = texture ? 6 : 4;
  const float inverse = 1 / det;
  for (int k = 0; k < 6; ++k) shape.base[k] = shape.dx[k] = shape.dy[k] = 0;
  for (int k = 0; k < attributes; ++k) {
    float db = values[k][1] - values[k][0], dc = values[k][2] - values[k][0];
    shape.dx[k] = (db * (c.y - a.y) - dc * (b.y - a.y)) * inverse;
    shape.dy[k] = (dc * (b.x - a.x) - db * (c.x - a.x)) * inverse;
    shape.base[k] = values[k][0] - shape.dx[k] * a.x - shape.dy[k] * a.y;
  }
  // The colour's change a pixel along a row, in 16.16 fixed point.
  for (int k = 0; k < 4; ++k)
    shape.step[k] = static_cast<int32_t>(std::clamp(shape.dx[k], -255.0f, 255.0f) * 65536);

  // Edge p -> q: e(x, y) = ex * x + ey * y + e0, positive inside. A row's pixels are those whose
  // centres are inside every edge: >= on the edges that bound the row on the left, < on the
  // right ones (and on horizontal edges by their direction), so an edge shared with the next
  // polygon (the same bound, to the bit) draws once. A sloped edge bounds a row at
  // x = slope * y + offset. (The divisions stay: a shared edge must give its two polygons the
  // same bound to the bit.)
  // A side with fewer than three edges has bounds that never win in the spare places.
  constexpr float kFar = std::numeric_limits<float>::infinity();
  for (int k = 0; k < 3; ++k) {
    shape.slope[k] = shape.slope[3 + k] = 0;
    shape.offset[k] = -kFar;
    shape.offset[3 + k] = kFar;
  }
  int lefts = 0, rights = 0;
  shape.flatCount = 0;
  for (int k = 0; k < count; ++k) {
    const Vertex& p = *corner[k];
    const Vertex& q = *corner[(k + 1) % count];
    float ex = p.y - q.y, ey = q.x - p.x, e0 = p.x * q.y - q.x * p.y;
    if (ex > 0 && lefts < 3) {
      shape.slope[lefts] = -ey / ex;
      shape.offset[lefts++] = -e0 / ex;
    } else if (ex < 0 && rights < 3) {
      shape.slope[3 + rights] = -ey / ex;
      shape.offset[3 + rights++] = -e0 / ex;
    } else if (ex == 0 && shape.flatCount < 2) {
      shape.flatSlope[shape.flatCount] = ey;
      shape.flatOffset[shape.flatCount++] = e0;
    }
    // (An edge whose corners are not numbers bounds nothing.)
  }
  return true;
}

/// The pixels [x0, x1) of row y that the shape covers within box (its box within the clip, the
/// edges as floats boxLeft and boxRight); false when it covers none.
inline bool RowSpan(const Shape& shape, float boxLeft, float boxRight, int y, int& x0, int& x1) {
  const float py = y + 0.5f;
  // The span of pixel centres x + 0.5 in [left, right).
  float left = boxLeft, right = boxRight;
  for (int i = 0; i < 3; ++i) {
    left = std::max(left, shape.slope[i] * py + shape.offset[i]);
    right = std::min(right, shape.slope[3 + i] * py + shape.offset[3 + i]);
  }
  for (int i = 0; i < shape.flatCount; ++i) {
    float bound = shape.flatSlope[i] * py + shape.flatOffset[i];
    if (bound < 0 || (bound == 0 && shape.flatSlope[i] < 0)) return false;
  }
  // left is at least the box's left edge and right at most its right one (a bound that is not
  // a number never wins): once left < right, both lie in the box, where whole pixels need no
  // guard against far-off values, and the first and last pixel centres are inside it.
  if (!(left < right)) return false;
  x0 = CeilInBox(left - 0.5f);
  x1 = CeilInBox(right - 0.5f);
  return x0 < x1;
}

#if defined(__SSE2__)
/// The shape's colour at the centre of pixel (x0, y), in 16.16 fixed point: channels B G R A.
inline __m128i ColorAt(const Shape& shape, int x0, int y) {
  const __m128 px = _mm_set1_ps(x0 + 0.5f), py = _mm_set1_ps(y + 0.5f);
  __m128 at =
      _mm_add_ps(_mm_add_ps(_mm_loadu_ps(shape.base), _mm_mul_ps(_mm_loadu_ps(shape.dx), px)),
                 _mm_mul_ps(_mm_loadu_ps(shape.dy), py));
  at = _mm_min_ps(_mm_max_ps(at, _mm_setzero_ps()), _mm_set1_ps(255.0f));
  return _mm_cvttps_epi32(_mm_mul_ps(at, _mm_set1_ps(65536.0f)));
}
#endif

#if KUBRELO_WIDE_ROWS
/// The spans and starting colours of eight rows from row y0, worked out side by side: for each
/// row r, whether it has pixels (valid), its first pixel and count, and its colour at the first
/// pixel (channels B G R A, 16.16 fixed point) in color[r % 4], the low half for r < 4 and the
/// high half for the others. The same numbers as RowSpan and ColorAt give row by row.
struct EightRows {
  alignas(32) int32_t valid[8], x0[8], n[8];
  alignas(32) __m256i color[4];  // rows r and r + 4 in color[r]

  KUBRELO_AVX2 __m128i ColorOf(int r) const {
    return r < 4 ? _mm256_castsi256_si128(color[r]) : _mm256_extracti128_si256(color[r - 4], 1);
  }
};

/// CeilInBox for eight values: the whole number toward zero, plus one where that is below.
KUBRELO_AVX2 inline __m256i CeilInBox8(__m256 v) {
  __m256i whole = _mm256_cvttps_epi32(v);
  __m256 above = _mm256_cmp_ps(v, _mm256_cvtepi32_ps(whole), _CMP_GT_OQ);
  return _mm256_sub_epi32(whole, _mm256_castps_si256(above));
}

KUBRELO_AVX2 void SetUpEightRows(EightRows& rows, const Shape& shape, __m256 boxLeft,
                                 __m256 boxRight, int y0) {
  const __m256 half = _mm256_set1_ps(0.5f);
  const __m256 py =
      _mm256_add_ps(_mm256_cvtepi32_ps(_mm256_add_epi32(_mm256_set1_epi32(y0),
                                                        _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7))),
                    half);
  // A bound that is not a number never wins: max and min keep their second operand then.
  __m256 left = boxLeft, right = boxRight;
  for (int i = 0; i < 3; ++i) {
    left = _mm256_max_ps(_mm256_add_ps(_mm256_mul_ps(_mm256_set1_ps(shape.slope[i]), py),
                                       _mm256_set1_ps(shape.offset[i])),
                         left);
    right = _mm256_min_ps(_mm256_add_ps(_mm256_mul_ps(_mm256_set1_ps(shape.slope[3 + i]), py),
                                        _mm256_set1_ps(shape.offset[3 + i])),
                          right);
  }
  __m256 inside = _mm256_cmp_ps(left, right, _CMP_LT_OQ);
  for (int i = 0; i < shape.flatCount; ++i) {
    __m256 bound = _mm256_add_ps(_mm256_mul_ps(_mm256_set1_ps(shape.flatSlope[i]), py),
                                 _mm256_set1_ps(shape.flatOffset[i]));
    __m256 outside = _mm256_cmp_ps(bound, _mm256_setzero_ps(), _CMP_LT_OQ);
    if (shape.flatSlope[i] < 0)
      outside = _mm256_or_ps(outside, _mm256_cmp_ps(bound, _mm256_setzero_ps(), _CMP_EQ_OQ));
    inside = _mm256_andnot_ps(outside, inside);
  }
  const __m256i x0 = CeilInBox8(_mm256_sub_ps(left, half)),
                x1 = CeilInBox8(_mm256_sub_ps(right, half));
  const __m256i valid = _mm256_and_si256(_mm256_castps_si256(inside), _mm256_cmpgt_epi32(x1, x0));
  _mm256_store_si256(reinterpret_cast<__m256i*>(rows.valid), valid);
  _mm256_store_si256(reinterpret_cast<__m256i*>(rows.x0), x0);
  _mm256_store_si256(reinterpret_cast<__m256i*>(rows.n), _mm256_sub_epi32(x1, x0));
  // ColorAt for each channel of the eight rows, then turned into a colour a row.
  const __m256 px = _mm256_add_ps(_mm256_cvtepi32_ps(x0), half);
  __m256i channel[4];
  for (int k = 0; k < 4; ++k) {
    __m256 at = _mm256_add_ps(_mm256_add_ps(_mm256_set1_ps(shape.base[k]),
                                            _mm256_mul_ps(_mm256_set1_ps(shape.dx[k]), px)),
                              _mm256_mul_ps(_mm256_set1_ps(shape.dy[k]), py));
    at = _mm256_min_ps(_mm256_max_ps(at, _mm256_setzero_ps()), _mm256_set1_ps(255.0f));
    channel[k] = _mm256_cvttps_epi32(_mm256_mul_ps(at, _mm256_set1_ps(65536.0f)));
  }
  const __m256i bg0 = _mm256_unpacklo_epi32(channel[0], channel[1]),
                ra0 = _mm256_unpacklo_epi32(channel[2], channel[3]),
                bg1 = _mm256_unpackhi_epi32(channel[0], channel[1]),
                ra1 = _mm256_unpackhi_epi32(channel[2], channel[3]);
  rows.color[0] = _mm256_unpacklo_epi64(bg0, ra0);
  rows.color[1] = _mm256_unpackhi_epi64(bg0, ra0);
  rows.color[2] = _mm256_unpacklo_epi64(bg1, ra1);
  rows.color[3] = _mm256_unpackhi_epi64(bg1, ra1);
}

/// Fills the rows of a shaded shape (no texture), eight pixels at a time, the rows set up eight
/// at a time: a ball's trail has tens of thousands of rows of a dozen pixels a frame, and their
/// set-up one by one cost more than their pixels. The same pixels as RowSpan, ColorAt and
/// RowGradient row by row. The low half of a register holds pixels i .. i + 3 and the high half
/// i + 4 .. i + 7: the packs work within each half, so every pixel's channels come out in their
/// place with no shuffle. A short end with no room to read eight pixels goes as RowGradient
/// does it.
KUBRELO_AVX2 void FillGradientWide(Canvas& canvas, const Rect& box, const Shape& shape,
                                   Blend blend) {
  const __m128i st = _mm_loadu_si128(reinterpret_cast<const __m128i*>(shape.step));
  const __m128i st4 = _mm_slli_epi32(st, 2), st2 = _mm_add_epi32(st, st);
  // Pixel j of a block from the block's first: j steps in the low half, j + 4 in the high one.
  const __m256i lane0 = FourApart(_mm_setzero_si128(), st4), lane1 = FourApart(st, st4),
                lane2 = FourApart(st2, st4), lane3 = FourApart(_mm_add_epi32(st2, st), st4);
  const __m256i step8 = _mm256_broadcastsi128_si256(_mm_slli_epi32(st, 3));
  const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256 boxLeft = _mm256_set1_ps(static_cast<float>(box.x0)),
               boxRight = _mm256_set1_ps(static_cast<float>(box.x1));
  uint32_t* const pixels = canvas.pixels;
  const ptrdiff_t pitch = canvas.pitch;
  const int clipRight = canvas.clip.x1;
  EightRows rows;
  for (int y0 = box.y0; y0 < box.y1; y0 += 8) {
    SetUpEightRows(rows, shape, boxLeft, boxRight, y0);
    const int count = std::min(8, box.y1 - y0);
    for (int r = 0; r < count; ++r) {
      if (!rows.valid[r]) continue;
      const int y = y0 + r, x0 = rows.x0[r], n = rows.n[r], room = clipRight - x0;
      uint32_t* row = pixels + y * pitch + x0;
      // The rows of a thin shape lie a whole row of the canvas apart: fetch the next ones early.
      if (y + 2 < box.y1) _mm_prefetch(reinterpret_cast<const char*>(row + 2 * pitch), _MM_HINT_T0);
      const __m256i start = _mm256_broadcastsi128_si256(rows.ColorOf(r));
      __m256i q0 = _mm256_add_epi32(start, lane0), q1 = _mm256_add_epi32(start, lane1),
              q2 = _mm256_add_epi32(start, lane2), q3 = _mm256_add_epi32(start, lane3);
      int i = 0;
      for (; i < n; i += 8) {
        if (i + 8 > n && i + 8 > room) break;
        __m256i lo = _mm256_packs_epi32(_mm256_srai_epi32(q0, 16), _mm256_srai_epi32(q1, 16));
        __m256i hi = _mm256_packs_epi32(_mm256_srai_epi32(q2, 16), _mm256_srai_epi32(q3, 16));
        __m256i sv = _mm256_packus_epi16(lo, hi);
        auto* dp = reinterpret_cast<__m256i*>(row + i);
        __m256i dv = _mm256_loadu_si256(dp);
        __m256i out = Combine8(dv, sv, blend);
        if (i + 8 > n) {  // the pixels past the row's end are written back as they were
          __m256i keep = _mm256_cmpgt_epi32(lanes, _mm256_set1_epi32(n - i - 1));
          out = _mm256_or_si256(_mm256_and_si256(keep, dv), _mm256_andnot_si256(keep, out));
        }
        _mm256_storeu_si256(dp, out);
        q0 = _mm256_add_epi32(q0, step8);
        q1 = _mm256_add_epi32(q1, step8);
        q2 = _mm256_add_epi32(q2, step8);
        q3 = _mm256_add_epi32(q3, step8);
      }
      if (i < n) RowGradient(row + i, _mm256_castsi256_si128(q0), st, n - i, room - i, blend);
    }
  }
}
#endif

}  // namespace

void FillShape(Canvas& canvas, const Shape& shape, const Image* texture, Blend blend) {
  const Rect box = shape.box.Intersect(canvas.clip);
  if (box.empty() || (shape.textured && !texture)) return;
#if KUBRELO_WIDE_ROWS
  if (!texture && !shape.flat && WideRows()) {
    FillGradientWide(canvas, box, shape, blend);
    return;
  }
#endif
  const float boxLeft = static_cast<float>(box.x0), boxRight = static_cast<float>(box.x1);
  for (int y = box.y0; y < box.y1; ++y) {
    int x0, x1;
    if (!RowSpan(shape, boxLeft, boxRight, y, x0, x1)) continue;
    int n = x1 - x0;
    uint32_t* row = canvas.pixels + static_cast<ptrdiff_t>(y) * canvas.pitch + x0;
#if defined(__SSE2__)
    // The rows of a thin triangle lie a whole row of the canvas apart: fetch the next ones early.
    if (y + 2 < box.y1)
      _mm_prefetch(reinterpret_cast<const char*>(row + 2 * canvas.pitch), _MM_HINT_T0);
#endif
    if (shape.flat) {
      RowOf(row, shape.flatColor, n, canvas.clip.x1 - x0, blend);
      continue;
    }
    const float px = x0 + 0.5f, py = y + 0.5f;
    if (!texture) {
#if defined(__SSE2__)
      // The four channels at once, each as the scalar form below computes it, to the bit.
      RowGradient(row, ColorAt(shape, x0, y),
                  _mm_loadu_si128(reinterpret_cast<const __m128i*>(shape.step)), n,
                  canvas.clip.x1 - x0, blend);
#else
      int32_t start[4];
      for (int k = 0; k < 4; ++k)  // only the colour: no texture to look up
        start[k] = static_cast<int32_t>(
            std::clamp(shape.base[k] + shape.dx[k] * px + shape.dy[k] * py, 0.0f, 255.0f) * 65536);
      RowGradient(row, start, shape.step, n, canvas.clip.x1 - x0, blend);
#endif
      continue;
    }
    float t[6];
    for (int k = 0; k < 6; ++k) t[k] = shape.base[k] + shape.dx[k] * px + shape.dy[k] * py;
    for (int i = 0; i < n; ++i) {
      int tx = std::clamp(static_cast<int>(t[4] * texture->width), 0, texture->width - 1);
      int ty = std::clamp(static_cast<int>(t[5] * texture->height), 0, texture->height - 1);
      uint32_t texel =
          texture->pixels[static_cast<size_t>(ty) * static_cast<size_t>(texture->width) +
                          static_cast<size_t>(tx)];
      uint32_t s = 0;
      for (int ch = 0; ch < 4; ++ch) {
        uint32_t f = static_cast<uint32_t>(std::clamp(t[ch], 0.0f, 255.0f) + 0.5f);
        s |= Div255(((texel >> (ch * 8)) & 0xff) * f) << (ch * 8);
      }
      row[i] = BlendPixel(row[i], s, blend);
      for (int k = 0; k < 6; ++k) t[k] += shape.dx[k];
    }
  }
}

bool PrepareTriangle(Shape& shape, const Vertex& a, const Vertex& b, const Vertex& c,
                     const Image* texture, Blend blend) {
  if (texture && (texture->width <= 0 || texture->height <= 0)) return false;
  float det = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
  if (!(std::abs(det) > 1e-6f)) return false;
  const Vertex* corner[3] = {&a, det > 0 ? &b : &c, det > 0 ? &c : &b};
  return PrepareConvex(shape, corner, 3, texture, blend);
}

int PrepareQuad(Shape shapes[2], const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d,
                const Image* texture, Blend blend) {
  if (texture && (texture->width <= 0 || texture->height <= 0)) return 0;
  const Vertex* ring[4] = {&a, &b, &c, &d};
  auto turn = [&](int k) {  // the cross product at corner k + 1
    const Vertex& p = *ring[k % 4];
    const Vertex& q = *ring[(k + 1) % 4];
    const Vertex& r = *ring[(k + 2) % 4];
    return (q.x - p.x) * (r.y - q.y) - (q.y - p.y) * (r.x - q.x);
  };
  float t0 = turn(0), t1 = turn(1), t2 = turn(2), t3 = turn(3);
  bool counter = t0 > 1e-6f && t1 > 1e-6f && t2 > 1e-6f && t3 > 1e-6f;
  bool clockwise = t0 < -1e-6f && t1 < -1e-6f && t2 < -1e-6f && t3 < -1e-6f;
  if (!counter && !clockwise) {  // bent or degenerate: as its two triangles
    int count = PrepareTriangle(shapes[0], a, b, c, texture, blend) ? 1 : 0;
    return count + (PrepareTriangle(shapes[count], a, c, d, texture, blend) ? 1 : 0);
  }
  const Vertex* corner[4] = {&a, counter ? &b : &d, &c, counter ? &d : &b};
  return PrepareConvex(shapes[0], corner, 4, texture, blend) ? 1 : 0;
}

void DrawTriangle(Canvas& canvas, const Vertex& a, const Vertex& b, const Vertex& c,
                  const Image* texture, Blend blend) {
  Shape shape;
  if (PrepareTriangle(shape, a, b, c, texture, blend)) FillShape(canvas, shape, texture, blend);
}

void DrawQuad(Canvas& canvas, const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d,
              const Image* texture, Blend blend) {
  Shape shapes[2];
  int count = PrepareQuad(shapes, a, b, c, d, texture, blend);
  for (int i = 0; i < count; ++i) FillShape(canvas, shapes[i], texture, blend);
}

}  // namespace kubrelo::raster
