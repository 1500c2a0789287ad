/*
 * Turns a float image with premultiplied colour into a PNG on disk. WritePng chains the steps:
 * ToRgba8 divides the colour by alpha and rounds to bytes, EncodePng filters and deflates those
 * bytes and wraps them in chunks, and WriteFile stores the result. The byte helpers append to a
 * growing vector, so the order of calls is the order in the file.
 */
#include "assetgen/png_writer.h"

#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace kubrelo::assetgen {

std::vector<uint8_t> ToRgba8(const Image& img, bool dither) {
  const int w = img.width(), h = img.height();
  std::vector<float> rgb(static_cast<size_t>(w) * h * 3, 0.0f);
  std::vector<uint8_t> known(static_cast<size_t>(w) * h, 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const Rgba& p = img.at(x, y);
      size_t i = static_cast<size_t>(y) * w + x;
      // Half an 8-bit step: an alpha at or below this rounds to 0 in the output, and dividing by
      // it would blow up noise. Such a pixel counts as unknown and gets its colour from its
      // neighbours instead.
      if (p.a > 0.5f / 255.0f) {
        rgb[i * 3 + 0] = p.r / p.a;
        rgb[i * 3 + 1] = p.g / p.a;
        rgb[i * 3 + 2] = p.b / p.a;
        known[i] = 1;
      }
    }
  }
  // Grow the visible colours outwards a few pixels into the transparent area.
  for (int pass = 0; pass < 6; ++pass) {
    // New pixels are marked in a copy, so a pass reads only colours known before it began. Marking
    // them in `known` directly would let a colour run right and down across the whole picture in
    // one pass. Pixels more than six steps from a visible one stay black.
    std::vector<uint8_t> next = known;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        size_t i = static_cast<size_t>(y) * w + x;
        if (known[i]) continue;
        float sum[3] = {0, 0, 0};
        int n = 0;
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            int xx = x + dx, yy = y + dy;
            if (xx < 0 || yy < 0 || xx >= w || yy >= h) continue;
            size_t j = static_cast<size_t>(yy) * w + xx;
            if (!known[j]) continue;
            for (int c = 0; c < 3; ++c) sum[c] += rgb[j * 3 + c];
            ++n;
          }
        }
        if (n > 0) {
          for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = sum[c] / n;
          next[i] = 1;
        }
      }
    }
    known.swap(next);
  }
  std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      size_t i = static_cast<size_t>(y) * w + x;
      // One offset serves all three channels, so the pattern shifts brightness rather than hue.
      // Alpha gets none, which keeps 0 and 255 exact.
      float d = dither ? (Hash01(x, y, 0x5EEDU) + Hash01(x, y, 0xD1CEU) - 1.0f) : 0.0f;
      for (int c = 0; c < 3; ++c) {
        float v = Clamp01(rgb[i * 3 + c]) * 255.0f + d;
        // The offset can push v past either end, so it is clamped again: 256 cast to a byte would
        // become 0.
        out[i * 4 + c] = static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
      }
      out[i * 4 + 3] =
          static_cast<uint8_t>(std::clamp(std::lround(Clamp01(img.at(x, y).a) * 255.0f), 0L, 255L));
    }
  }
  return out;
}

namespace {

// Most significant byte first, as PNG requires: 300 becomes 00 00 01 2C.
void PutU32(std::vector<uint8_t>& v, uint32_t x) {
  v.push_back(static_cast<uint8_t>(x >> 24));
  v.push_back(static_cast<uint8_t>(x >> 16));
  v.push_back(static_cast<uint8_t>(x >> 8));
  v.push_back(static_cast<uint8_t>(x));
}

void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  PutU32(out, static_cast<uint32_t>(data.size()));
  // Taken after the length field, because the CRC covers the type and the data but not the length.
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
  PutU32(out, static_cast<uint32_t>(crc));
}

// Picks the neighbour closest to a + b - c. With a = 10, b = 20, c = 15 the estimate is 15, so c
// wins. Ties must go to a, then b, then c, or a decoder would predict differently.
int Paeth(int a, int b, int c) {
  int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

}  // namespace

// Reads width * height * 4 bytes, so `rgba` must hold at least that many.
std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& rgba) {
  const size_t stride = static_cast<size_t>(width) * 4;
  // Paeth prediction on every row (Sub on the first, which has no row above): close to the best
  // of the five filters for drawn art, and a pure function of the pixels.
  std::vector<uint8_t> raw;
  raw.reserve((stride + 1) * height);
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = rgba.data() + y * stride;
    const uint8_t* up = y > 0 ? row - stride : nullptr;
    // Each row starts with its filter number: 4 is Paeth, 1 is Sub.
    raw.push_back(up ? 4 : 1);
    for (size_t i = 0; i < stride; ++i) {
      // Four bytes back is the same channel of the pixel to the left; neighbours outside the
      // picture count as 0.
      int a = i >= 4 ? row[i - 4] : 0, b = up ? up[i] : 0, c = (up && i >= 4) ? up[i - 4] : 0;
      int pred = up ? Paeth(a, b, c) : a;
      // The difference wraps modulo 256: 5 - 10 is stored as 251, and the decoder's 251 + 10 wraps
      // back to 5.
      raw.push_back(static_cast<uint8_t>(row[i] - pred));
    }
  }
  // Room for the worst case; compress2 then replaces zlen with the real length, hence the resize
  // below.
  uLongf zlen = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> z(zlen);
  if (compress2(z.data(), &zlen, raw.data(), static_cast<uLong>(raw.size()), 4) != Z_OK) {
    throw std::runtime_error("PNG: deflate failed");
  }
  z.resize(zlen);

  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  std::vector<uint8_t> ihdr;
  PutU32(ihdr, static_cast<uint32_t>(width));
  PutU32(ihdr, static_cast<uint32_t>(height));
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8-bit, RGBA, deflate, adaptive filter, no interlace
  PutChunk(out, "IHDR", ihdr);
  PutChunk(out, "IDAT", z);
  PutChunk(out, "IEND", {});
  return out;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::path p(path);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!f) throw std::runtime_error("cannot write " + path);
}

void WriteFile(const std::string& path, const std::string& text) {
  WriteFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

void WritePng(const std::string& path, const Image& img, bool dither) {
  WriteFile(path, EncodePng(img.width(), img.height(), ToRgba8(img, dither)));
}

}  // namespace kubrelo::assetgen
