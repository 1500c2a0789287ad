/*
 * Turns RIFF/WAVE bytes into float clips and writes float samples out as 16-bit PCM. Reading has
 * two steps: ParseWav checks the chunks through a ReadAt callback and fills a Layout, then Samples
 * converts the bytes that Layout points at. The callback lets the same checks run over memory
 * (DecodeWav, LoadWav) or over a stream (OpenWav, which leaves the second step for later). Samples
 * and ReadSample check nothing themselves, so they need a Layout that ParseWav accepted. WavWriter
 * puts down a header with a zero data size, appends and counts frames, and goes back in Close to
 * write the real sizes.
 */
#include "engine/audio/wav.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <vector>

#include "engine/core/regular_file.h"

namespace kubrelo {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;
// The largest data chunk a 32-bit RIFF size can describe with its header.
constexpr uint64_t kMaxDataBytes = 0xFFFFFFFFull - 36;

// Built byte by byte, low byte first, so neither alignment nor the host's byte order matters: 44
// AC (hex) gives 0xAC44, 44100.
uint16_t U16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

struct Format {
  uint16_t tag = 0;
  int channels = 0;
  int frequency = 0;
  int blockAlign = 0;
  int bits = 0;
};

float ReadSample(const uint8_t* p, const Format& f) {
  if (f.tag == kFormatFloat) {
    if (f.bits == 32) {
      float v;
      std::memcpy(&v, p, 4);
      // A NaN or infinity would spread through every sum it entered, so it becomes silence.
      return std::isfinite(v) ? v : 0.0f;
    }
    double v;
    std::memcpy(&v, p, 8);
    return std::isfinite(v) ? static_cast<float>(v) : 0.0f;
  }
  switch (f.bits) {
    case 8:  // unsigned, centred on 128
      // 0 gives -1, 128 gives 0 and 255 gives about 0.992.
      return (static_cast<float>(p[0]) - 128.0f) / 128.0f;
    case 16:
      return static_cast<float>(static_cast<int16_t>(U16(p))) / 32768.0f;
    case 24: {
      // The three bytes go into the top of the word so that shifting back down by 8 extends the
      // sign: FF FF FF becomes 0xFFFFFF00, which is -256, and then -1.
      int32_t v = static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 8 |
                                       static_cast<uint32_t>(p[1]) << 16 |
                                       static_cast<uint32_t>(p[2]) << 24) >>
                  8;
      return static_cast<float>(v) / 8388608.0f;
    }
    // 32 bits: ParseWav lets no other PCM size through to here.
    default:
      return static_cast<float>(static_cast<int32_t>(U32(p))) / 2147483648.0f;
  }
}

}  // namespace

namespace {

/// Where a checked WAV keeps its samples: the format and the data chunk's place in the file.
struct Layout {
  Format format;
  uint64_t dataAt = 0, dataBytes = 0;
  // Divides by blockAlign, which starts at 0, so call this only once ParseWav has matched
  // blockAlign to the channels and bits.
  uint64_t frames() const { return dataBytes / static_cast<uint64_t>(format.blockAlign); }
};

/// Reads n bytes at an offset of the file into dst; false when they are not there.
using ReadAt = std::function<bool(uint64_t at, size_t n, uint8_t* dst)>;

/// Walks the chunks of a WAV of `size` bytes and checks them; only chunk headers and the format
/// are read, so a file's samples need not be in memory to know whether it will play.
Result<void> ParseWav(uint64_t size, const ReadAt& read, Layout* out) {
  auto fail = [](const char* why) -> Result<void> { return Fail(why); };
  uint8_t head[12];
  if (size < 12 || !read(0, 12, head) || std::memcmp(head, "RIFF", 4) != 0 ||
      std::memcmp(head + 8, "WAVE", 4) != 0)
    return fail("not a RIFF/WAVE file");
  // The RIFF size may claim less than the file holds (trailing bytes are ignored) but not more.
  uint64_t riffEnd = 8 + static_cast<uint64_t>(U32(head + 4));
  if (riffEnd > size) return fail("the file is shorter than its RIFF header says");

  Format& format = out->format;
  bool haveFormat = false, haveData = false;
  uint64_t at = 12;
  // Fewer than 8 bytes left cannot hold a chunk header and simply end the walk.
  while (at + 8 <= riffEnd) {
    uint8_t chunk[8];
    if (!read(at, 8, chunk)) return fail("the file cannot be read");
    uint64_t chunkSize = U32(chunk + 4);
    // Summed in 64 bits, so a chunk size near 4 GiB cannot wrap round and pass.
    if (at + 8 + chunkSize > riffEnd) return fail("a chunk runs past the end of the file");
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (chunkSize < 16) return fail("the format chunk is too short");
      uint8_t body[40];
      // Only 16 or 40 bytes of body get filled, so the sub-format at byte 24 may be read only when
      // the chunk has at least 40.
      size_t want = chunkSize >= 40 ? 40 : 16;
      if (!read(at + 8, want, body)) return fail("the file cannot be read");
      format.tag = U16(body);
      format.channels = U16(body + 2);
      // Capped before the cast so that a huge rate cannot turn negative; the range check below
      // then refuses it.
      format.frequency = static_cast<int>(std::min<uint32_t>(U32(body + 4), 0x7FFFFFFF));
      format.blockAlign = U16(body + 12);
      format.bits = U16(body + 14);
      if (format.tag == kFormatExtensible) {
        if (chunkSize < 40) return fail("the extensible format chunk is too short");
        format.tag = U16(body + 24);  // the first two bytes of the sub-format GUID
      }
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0 && !haveData) {
      out->dataAt = at + 8;
      out->dataBytes = chunkSize;
      haveData = true;
    }
    // A chunk of 5 bytes advances by 14: 8 of header, 5 of data, 1 of padding. If the last chunk's
    // padding is absent, the position passes riffEnd and the loop ends.
    at += 8 + chunkSize + (chunkSize & 1);  // chunks are padded to an even size
  }
  if (!haveFormat) return fail("no format chunk");
  if (!haveData) return fail("no data chunk");

  // Checked after the walk because the format chunk may stand before or after the data. With
  // duplicates, the last format chunk counts but the first data chunk.
  bool pcm = format.tag == kFormatPcm &&
             (format.bits == 8 || format.bits == 16 || format.bits == 24 || format.bits == 32);
  bool flt = format.tag == kFormatFloat && (format.bits == 32 || format.bits == 64);
  if (!pcm && !flt) return fail("unsupported sample format");
  if (format.channels < 1 || format.channels > 2)
    return fail("only mono and stereo sound is supported");
  if (format.frequency < 1000 || format.frequency > 384000) return fail("unsupported sample rate");
  // 16-bit stereo must say 4. This also proves samples are tightly packed, as Samples assumes, and
  // that blockAlign is not 0 before the divisions below.
  if (format.blockAlign != format.channels * format.bits / 8)
    return fail("the block size does not match the sample format");
  if (out->dataBytes % static_cast<uint64_t>(format.blockAlign) != 0)
    return fail("the data is not a whole number of sample frames");
  // Clip lengths are passed on as int, and OpenWav's cast relies on this limit. A data chunk of
  // zero bytes passes as a sound of no frames.
  if (out->frames() > static_cast<uint64_t>(std::numeric_limits<int>::max()))
    return fail("the sound is too long");
  return Ok();
}

// Needs layout.dataBytes readable bytes at data. Channels stay interleaved: in 16-bit stereo,
// sample 3 is at byte 6, the right channel of frame 1.
std::vector<float> Samples(const uint8_t* data, const Layout& layout) {
  std::vector<float> samples(layout.frames() * static_cast<uint64_t>(layout.format.channels));
  size_t bytesPerSample = static_cast<size_t>(layout.format.bits / 8);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = ReadSample(data + i * bytesPerSample, layout.format);
  return samples;
}

}  // namespace

Result<std::shared_ptr<AudioClip>> DecodeWav(std::span<const uint8_t> bytes, std::string name) {
  Layout layout;
  ReadAt read = [&](uint64_t at, size_t n, uint8_t* dst) {
    if (at + n > bytes.size()) return false;
    std::memcpy(dst, bytes.data() + at, n);
    return true;
  };
  if (Result<void> parsed = ParseWav(bytes.size(), read, &layout); !parsed) return parsed.failure();
  auto clip = AudioClip::Create(std::move(name), layout.format.channels, layout.format.frequency,
                                Samples(bytes.data() + layout.dataAt, layout));
  if (!clip) return Fail("the sound could not be made into a clip");
  return clip;
}

Result<std::shared_ptr<AudioClip>> LoadWav(const std::filesystem::path& path) {
  if (!IsRegularFile(path.string())) return Fail("the file cannot be opened as a regular file");
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail("the file cannot be opened");
  std::error_code ec;
  uint64_t size = std::filesystem::file_size(path, ec);
  if (ec) return Fail("the file cannot be read");
  std::vector<uint8_t> bytes(size);
  // A file that shrank since its size was taken gives a short read and fails here. An empty one
  // reads successfully, then ParseWav refuses it.
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
    return Fail("the file cannot be read");
  return DecodeWav(bytes, path.stem().string());
}

Result<std::shared_ptr<AudioClip>> OpenWav(const std::filesystem::path& path) {
  if (!IsRegularFile(path.string())) return Fail("the file cannot be opened as a regular file");
  std::error_code ec;
  uint64_t size = std::filesystem::file_size(path, ec);
  if (ec) return Fail("the file cannot be opened");
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail("the file cannot be opened");
  // A failed read leaves the stream in its failed state, which needs no clearing because ParseWav
  // gives up at the first failure.
  ReadAt read = [&in](uint64_t at, size_t n, uint8_t* dst) {
    in.seekg(static_cast<std::streamoff>(at));
    return static_cast<bool>(
        in.read(reinterpret_cast<char*>(dst), static_cast<std::streamsize>(n)));
  };
  Layout layout;
  if (Result<void> parsed = ParseWav(size, read, &layout); !parsed) return parsed.failure();
  // The samples are read when the clip is first played. Should the file have become unreadable
  // or different by then, the clip plays silence of its length rather than something else.
  auto decode = [path, layout]() {
    // Works from its own copies of path and layout, and opens the file anew, because OpenWav's
    // locals and stream are gone by the time it runs.
    std::vector<uint8_t> bytes(layout.dataBytes);
    if (!IsRegularFile(path.string()))
      return std::vector<float>(layout.frames() * static_cast<uint64_t>(layout.format.channels),
                                0.0f);
    std::ifstream file(path, std::ios::binary);
    file.seekg(static_cast<std::streamoff>(layout.dataAt));
    if (!file || !file.read(reinterpret_cast<char*>(bytes.data()),
                            static_cast<std::streamsize>(bytes.size())))
      return std::vector<float>(layout.frames() * static_cast<uint64_t>(layout.format.channels),
                                0.0f);
    return Samples(bytes.data(), layout);
  };
  return AudioClip::CreateDeferred(path.stem().string(), layout.format.channels,
                                   layout.format.frequency, static_cast<int>(layout.frames()),
                                   std::move(decode));
}

// Closing here still completes the header of a writer that was simply dropped, but the result is
// lost; call Close to learn of a failure.
WavWriter::~WavWriter() {
  if (file_) Close();
}

// A file already open is closed first, even when the new arguments are then refused.
bool WavWriter::Open(const std::filesystem::path& path, int channels, int frequency) {
  if (file_) Close();
  if (channels < 1 || channels > 2 || frequency <= 0) return false;
  file_ = std::fopen(path.string().c_str(), "wb");
  if (!file_) return false;
  channels_ = channels;
  frequency_ = frequency;
  frames_ = 0;
  failed_ = false;
  // Reserves the 44 bytes in front of the samples. If this fails the file stays open but marked
  // failed, and Close or the destructor releases it.
  if (!WriteHeader(0)) failed_ = true;
  return !failed_;
}

// Writes at the current position, so the file must be at its start.
bool WavWriter::WriteHeader(uint32_t dataBytes) {
  uint8_t h[44];
  auto put16 = [&](int at, uint32_t v) {
    h[at] = static_cast<uint8_t>(v);
    h[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  auto put32 = [&](int at, uint32_t v) {
    put16(at, v & 0xFFFF);
    put16(at + 2, v >> 16);
  };
  std::memcpy(h, "RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the data. kMaxDataBytes
  // keeps this sum within 32 bits.
  put32(4, 36 + dataBytes);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  put32(16, 16);
  put16(20, kFormatPcm);
  put16(22, static_cast<uint32_t>(channels_));
  put32(24, static_cast<uint32_t>(frequency_));
  put32(28, static_cast<uint32_t>(frequency_ * channels_ * 2));
  put16(32, static_cast<uint32_t>(channels_ * 2));
  put16(34, 16);
  std::memcpy(h + 36, "data", 4);
  put32(40, dataBytes);
  return std::fwrite(h, 1, sizeof h, file_) == sizeof h;
}

bool WavWriter::Write(std::span<const float> interleaved) {
  if (!file_ || failed_) return false;
  // An incomplete last frame is dropped: 5 floats in stereo make 2 frames.
  size_t frames = interleaved.size() / static_cast<size_t>(channels_);
  uint64_t bytesAfter = static_cast<uint64_t>(frames_ + static_cast<int64_t>(frames)) *
                        static_cast<uint64_t>(channels_) * 2;
  // Tested before anything of the block is written. Once failed_ is set, later writes are refused
  // and Close returns false.
  if (bytesAfter > kMaxDataBytes) {
    failed_ = true;  // a WAV file cannot describe more
    return false;
  }
  std::vector<uint8_t> out(frames * static_cast<size_t>(channels_) * 2);
  for (size_t i = 0; i < frames * static_cast<size_t>(channels_); ++i) {
    float v = std::clamp(interleaved[i], -1.0f, 1.0f);
    // 1 becomes 32767, -1 becomes -32767, and 0.5 gives 16383.5, rounded away from zero to 16384.
    auto s = static_cast<int16_t>(std::lround(v * 32767.0f));
    out[2 * i] = static_cast<uint8_t>(s & 0xFF);
    out[2 * i + 1] = static_cast<uint8_t>((static_cast<uint16_t>(s) >> 8) & 0xFF);
  }
  if (std::fwrite(out.data(), 1, out.size(), file_) != out.size()) {
    failed_ = true;
    return false;
  }
  frames_ += static_cast<int64_t>(frames);
  return true;
}

// Goes out in blocks to bound the buffer: 10000 frames are written as 4096, 4096 and 1808. Zero or
// fewer frames write nothing and return true.
bool WavWriter::WriteSilence(int64_t frames) {
  std::vector<float> zeros(4096 * static_cast<size_t>(channels_), 0.0f);
  while (frames > 0) {
    int64_t n = std::min<int64_t>(frames, 4096);
    if (!Write(std::span<const float>(zeros.data(),
                                      static_cast<size_t>(n) * static_cast<size_t>(channels_))))
      return false;
    frames -= n;
  }
  return true;
}

bool WavWriter::Close() {
  if (!file_) return false;
  bool ok = !failed_;
  // After a failure the header keeps the zero data size from Open.
  if (ok) {
    auto dataBytes = static_cast<uint32_t>(frames_ * channels_ * 2);
    ok = std::fseek(file_, 0, SEEK_SET) == 0 && WriteHeader(dataBytes);
  }
  // fclose stands first so that it runs even when ok is already false.
  ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  return ok;
}

bool WriteWav(const std::filesystem::path& path, const AudioClip& clip) {
  WavWriter writer;
  if (!writer.Open(path, clip.channels(), clip.frequency())) return false;
  bool ok = writer.Write(clip.data());
  // Close comes before ok so that the file is finished even after a failed Write.
  return writer.Close() && ok;
}

}  // namespace kubrelo
