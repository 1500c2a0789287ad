/*
 * Tests reading and writing WAV files on bytes built in memory and on files in the temporary
 * directory. WavBytes assembles a file from header fields that a test may set to disagree with the
 * data, and Raw turns typed samples into its payload. The results go through DecodeWav directly,
 * or through disk to LoadWav and OpenWav, which must agree with each other. The writer is checked
 * by reading back what it wrote.
 */
#include "engine/audio/wav.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace kubrelo {
namespace {

// A WAV file in memory: header fields as given, followed by the raw sample bytes.
struct WavBytes {
  uint16_t tag = 1;
  uint16_t channels = 1;
  uint32_t rate = 44100;
  uint16_t bits = 16;
  // A negative value means the block size is worked out from channels and bits, so that a test can
  // give a contradictory one.
  int blockAlignOverride = -1;
  uint16_t extensibleSubformat = 0;  // non-zero: write WAVE_FORMAT_EXTENSIBLE with this sub-format
  std::vector<uint8_t> data;
  int dataSizeExtra = 0;  // claims more data than there is

  // Lays out the RIFF header, the format chunk, an unrelated chunk and the data chunk, in that
  // order. With the 16-byte format chunk the data chunk's name starts at byte 48: 12 for the
  // header, 24 for the format chunk and 12 for the unrelated one.
  std::vector<uint8_t> Build() const {
    std::vector<uint8_t> out;
    auto put = [&](const void* p, size_t n) {
      out.insert(out.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
    };
    // Numbers are copied in the host's byte order. WAV is little-endian, so the builder needs a
    // little-endian host.
    auto u16 = [&](uint16_t v) { put(&v, 2); };
    auto u32 = [&](uint32_t v) { put(&v, 4); };
    bool ext = extensibleSubformat != 0;
    // The extensible form adds a 2-byte size and 22 bytes to the basic 16, giving 40.
    uint32_t fmtSize = ext ? 40 : 16;
    put("RIFF", 4);
    u32(0);  // patched below
    put("WAVEfmt ", 8);
    u32(fmtSize);
    // 0xFFFE tells the reader to take the real format from the sub-format field further on.
    u16(ext ? 0xFFFE : tag);
    u16(channels);
    u32(rate);
    uint16_t align = blockAlignOverride >= 0 ? static_cast<uint16_t>(blockAlignOverride)
                                             : static_cast<uint16_t>(channels * bits / 8);
    u32(rate * align);
    u16(align);
    u16(bits);
    if (ext) {
      // Counts the bytes of the extension after this field: 2 for bits, 4 for the channel mask, 2
      // for the sub-format and 14 for the rest of its identifier.
      u16(22);
      u16(bits);
      u32(0);
      u16(extensibleSubformat);
      const uint8_t guidTail[14] = {0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
      put(guidTail, sizeof guidTail);
    }
    put("LIST", 4);  // an unrelated chunk of odd size, padded, must be skipped
    // The size says 3 but 4 bytes follow, because RIFF chunks are padded to an even length. A
    // reader that skipped just 3 would look for the next chunk one byte early.
    u32(3);
    put("abc\0", 4);
    put("data", 4);
    u32(static_cast<uint32_t>(data.size() + static_cast<size_t>(dataSizeExtra)));
    put(data.data(), data.size());
    // The RIFF size leaves out the first 8 bytes, the name and the size field itself, and is known
    // only once the rest is written.
    uint32_t riff = static_cast<uint32_t>(out.size() - 8);
    std::memcpy(out.data() + 4, &riff, 4);
    return out;
  }
};

template <class T>
std::vector<uint8_t> Raw(std::initializer_list<T> values) {
  std::vector<uint8_t> out(values.size() * sizeof(T));
  std::memcpy(out.data(), std::data(values), out.size());
  return out;
}

TEST(Wav, DecodesEverySampleFormatToTheSameFloats) {
  // Each case encodes the samples 0, +half scale, -full scale in its own format.
  struct Case {
    const char* what;
    WavBytes wav;
  };
  // The values are scaled by the format's full range. 8-bit samples are unsigned around 128, so
  // 192 gives 64 / 128 = 0.5 and 0 gives -1. In 24 bits the bytes 0, 0, 0x40 are 4194304, and
  // divided by 8388608 that is 0.5 again.
  std::vector<Case> cases;
  cases.push_back({"pcm8", {.bits = 8, .data = {128, 192, 0}}});
  cases.push_back({"pcm16", {.bits = 16, .data = Raw<int16_t>({0, 16384, -32768})}});
  cases.push_back({"pcm24", {.bits = 24, .data = {0, 0, 0, 0, 0, 0x40, 0, 0, 0x80}}});
  cases.push_back({"pcm32", {.bits = 32, .data = Raw<int32_t>({0, 1 << 30, INT32_MIN})}});
  cases.push_back({"float32", {.tag = 3, .bits = 32, .data = Raw<float>({0.f, .5f, -1.f})}});
  cases.push_back({"float64", {.tag = 3, .bits = 64, .data = Raw<double>({0., .5, -1.})}});
  cases.push_back(
      {"extensible pcm16",
       {.bits = 16, .extensibleSubformat = 1, .data = Raw<int16_t>({0, 16384, -32768})}});
  for (const Case& c : cases) {
    Result<std::shared_ptr<AudioClip>> decoded = DecodeWav(c.wav.Build(), "x");
    ASSERT_TRUE(decoded) << c.what << ": " << decoded.error();
    std::shared_ptr<AudioClip> clip = *decoded;
    ASSERT_EQ(clip->samples(), 3) << c.what;
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->frequency(), 44100);
    EXPECT_FLOAT_EQ(clip->data()[0], 0.0f) << c.what;
    EXPECT_FLOAT_EQ(clip->data()[1], 0.5f) << c.what;
    EXPECT_FLOAT_EQ(clip->data()[2], -1.0f) << c.what;
  }
}

TEST(Wav, RefusesFilesThatDoNotAddUp) {
  struct Case {
    const char* what;
    WavBytes wav;
    const char* reason;
  };
  // Each file breaks one rule. The first claims 8 bytes of data but has 4; the second states a
  // block of 4 bytes where 16-bit mono needs 2; the fourth has 6 bytes, which is one and a half
  // stereo frames.
  std::vector<Case> cases = {
      {"data past end", {.data = Raw<int16_t>({1, 2}), .dataSizeExtra = 4}, "past the end"},
      {"block align", {.blockAlignOverride = 4, .data = Raw<int16_t>({1, 2})}, "block size"},
      {"three channels", {.channels = 3, .data = Raw<int16_t>({1, 2, 3})}, "mono and stereo"},
      {"half a frame", {.channels = 2, .data = Raw<int16_t>({1, 2, 3})}, "whole number"},
      {"adpcm", {.tag = 2, .bits = 4, .data = {1, 2}}, "sample format"},
      {"12-bit", {.bits = 12, .data = {1, 2}}, "sample format"},
      {"rate 0", {.rate = 0, .data = Raw<int16_t>({1})}, "sample rate"},
  };
  for (const Case& c : cases) {
    Result<std::shared_ptr<AudioClip>> decoded = DecodeWav(c.wav.Build(), "x");
    EXPECT_FALSE(decoded) << c.what;
    EXPECT_NE(decoded.error().find(c.reason), std::string::npos)
        << c.what << ": " << decoded.error();
  }
  std::vector<uint8_t> good = WavBytes{.data = Raw<int16_t>({1, 2, 3, 4})}.Build();
  // The cuts leave an empty file, one that ends inside the "WAVE" mark, one that ends inside the
  // format chunk, and one whose data is a byte short of its stated size.
  for (size_t cut : {size_t{0}, size_t{11}, size_t{30}, good.size() - 1}) {
    std::vector<uint8_t> truncated(good.begin(), good.begin() + static_cast<long>(cut));
    EXPECT_FALSE(DecodeWav(truncated, "x")) << "cut at " << cut;
  }
  std::vector<uint8_t> noData = good;
  // The chunk sizes still add up, so the refusal can come only from the missing data chunk.
  std::memcpy(noData.data() + 48, "junk", 4);  // rename the data chunk
  EXPECT_FALSE(DecodeWav(noData, "x"));
}

TEST(Wav, DamagedFilesNeverReadOutOfBounds) {
  // Every size field and byte of a small file, spoiled in turn and at random: the reader must
  // refuse or decode, never read past the buffer (the sanitizer build checks that).
  std::vector<uint8_t> good =
      WavBytes{.channels = 2, .bits = 24, .data = std::vector<uint8_t>(60, 7)}.Build();
  // A fixed seed makes the damage the same on each run, so a failing round can be repeated.
  // Unsigned overflow in the generator wraps and is well defined.
  uint32_t seed = 99;
  for (int round = 0; round < 4000; ++round) {
    std::vector<uint8_t> bad = good;
    int flips = 1 + round % 4;
    for (int f = 0; f < flips; ++f) {
      seed = seed * 1664525u + 1013904223u;
      bad[(seed >> 8) % bad.size()] = static_cast<uint8_t>(seed >> 24);
    }
    seed = seed * 1664525u + 1013904223u;
    // One round in three is also cut to a random length, from empty to one byte short.
    if (round % 3 == 0) bad.resize((seed >> 8) % bad.size());
    // Shrinking a vector keeps its old storage, where a read past the end could go unnoticed. The
    // fresh copy need not carry that spare room.
    Result<std::shared_ptr<AudioClip>> decoded = DecodeWav(std::vector<uint8_t>(bad), "x");
    if (!decoded) continue;
    const std::shared_ptr<AudioClip>& clip = *decoded;
    // A sample takes at least one byte in the supported formats, so a decoded clip cannot hold
    // more values than the file has bytes.
    EXPECT_LE(static_cast<size_t>(clip->samples()) * static_cast<size_t>(clip->channels()),
              bad.size());
  }
}

TEST(Wav, WriterRoundTripsThroughTheReader) {
  auto path = std::filesystem::temp_directory_path() / "kubrelo_wav_roundtrip.wav";
  std::vector<float> samples = {0.0f, 0.25f, -0.5f, 1.0f, 2.0f, -3.0f};  // out of range is clamped
  {
    WavWriter writer;
    ASSERT_TRUE(writer.Open(path, 2, 22050));
    ASSERT_TRUE(writer.Write(samples));
    ASSERT_TRUE(writer.WriteSilence(2));
    // Six values are three stereo frames, and two frames of silence follow.
    EXPECT_EQ(writer.framesWritten(), 5);
    ASSERT_TRUE(writer.Close());
  }
  Result<std::shared_ptr<AudioClip>> read = LoadWav(path);
  ASSERT_TRUE(read) << read.error();
  std::shared_ptr<AudioClip> clip = *read;
  EXPECT_EQ(clip->name(), "kubrelo_wav_roundtrip");
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->frequency(), 22050);
  ASSERT_EQ(clip->samples(), 5);
  // 2 and -3 are clamped to 1 and -1, and the four zeros at the end are the silence.
  std::vector<float> expected = {0.0f, 0.25f, -0.5f, 1.0f, 1.0f, -1.0f, 0, 0, 0, 0};
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_NEAR(clip->data()[i], expected[i], 1.0 / 32767) << i;
  std::filesystem::remove(path);
}

// The game registers its sounds with OpenWav: checked from the headers at once, decoded on first
// play. The clip must come out as LoadWav's, refuse what LoadWav refuses, and play silence of its
// length (never stale or foreign samples) when the file is gone by the time it is played.
TEST(Wav, DeferredClipsMatchLoadedOnesAndSurviveALostFile) {
  namespace fs = std::filesystem;
  fs::path path = fs::temp_directory_path() / "kubrelo_wav_deferred.wav";
  auto write = [&](const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.string().c_str(), "wb");
    // A failed ASSERT inside a lambda leaves only the lambda, so the test itself would carry on.
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  };
  write(WavBytes{
      .channels = 2, .rate = 22050, .data = Raw<int16_t>({100, -200, 300, -400, 16384, -32768})}
            .Build());
  Result<std::shared_ptr<AudioClip>> read = LoadWav(path);
  Result<std::shared_ptr<AudioClip>> opened = OpenWav(path);
  ASSERT_TRUE(read) << read.error();
  ASSERT_TRUE(opened) << opened.error();
  std::shared_ptr<AudioClip> loaded = *read, deferred = *opened;
  EXPECT_EQ(deferred->name(), loaded->name());
  EXPECT_EQ(deferred->channels(), 2);
  EXPECT_EQ(deferred->frequency(), 22050);
  EXPECT_EQ(deferred->samples(), 3);
  // Asking for the samples makes the deferred clip decode, so this has to happen while the file
  // still exists.
  EXPECT_EQ(deferred->data(), loaded->data());

  Result<std::shared_ptr<AudioClip>> reopened = OpenWav(path);
  ASSERT_TRUE(reopened) << reopened.error();
  std::shared_ptr<AudioClip> lost = *reopened;
  // This clip's samples have not been asked for yet. Its length is known from the header, so it
  // must answer with 3 stereo frames of zeros, 6 values.
  fs::remove(path);
  EXPECT_EQ(lost->samples(), 3);
  EXPECT_EQ(lost->data(), std::vector<float>(6, 0.0f));

  for (const WavBytes& bad : {WavBytes{.channels = 3, .data = Raw<int16_t>({1, 2, 3})},
                              WavBytes{.data = Raw<int16_t>({1, 2}), .dataSizeExtra = 4}}) {
    // Opening must already refuse these, since a clip handed out now could not report a bad header
    // later.
    write(bad.Build());
    Result<std::shared_ptr<AudioClip>> refused = OpenWav(path);
    EXPECT_FALSE(refused);
    EXPECT_FALSE(refused.error().empty());
  }
  fs::remove(path);
  EXPECT_FALSE(OpenWav(path));
}

}  // namespace
}  // namespace kubrelo
