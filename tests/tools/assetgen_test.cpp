// The asset generator: its file formats read back through the loaders the game uses (SDL2_image,
// SDL's WAV reader); the files the build wrote, read the same way (complete, loopable music with
// headroom, short soft effects, consistent rigs, a palette that reads with colour-vision
// deficiencies); and a fresh generation giving the same bytes.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "assetgen/assetgen.h"
#include "assetgen/color.h"
#include "assetgen/png_writer.h"

namespace kubrelo::assetgen {
namespace {

// A file that cannot be opened yields an empty vector rather than an error, so a missing file
// shows up in the comparisons as a byte mismatch under its path.
std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

const std::string kDir = KUBRELO_ASSET_DIR;

// A sound file of the build, through SDL's loader, as float samples.
Sound LoadSound(const std::string& path) {
  SDL_AudioSpec wavFormat;
  Uint8* buf = nullptr;
  Uint32 len = 0;
  Sound s;
  if (SDL_LoadWAV((kDir + "/" + path + ".wav").c_str(), &wavFormat, &buf, &len) == nullptr) {
    // ADD_FAILURE records the error without leaving the function, which an ASSERT could not do
    // here because the function returns a value. The caller gets a Sound with no samples and has
    // to check its length before indexing.
    ADD_FAILURE() << path << ": " << SDL_GetError();
    return s;
  }
  EXPECT_EQ(wavFormat.freq, 44100) << path;
  EXPECT_EQ(wavFormat.format, AUDIO_S16LSB) << path;
  s.channels = wavFormat.channels;
  // The cast relies on the 16-bit format checked above, and reading the bytes as they lie assumes
  // a little-endian host.
  const int16_t* pcm = reinterpret_cast<const int16_t*>(buf);
  // len counts bytes, two to a sample, and the channels stay interleaved. Dividing by 32767 maps a
  // sample of 32767 to exactly 1.0.
  for (Uint32 i = 0; i < len / 2; ++i) s.samples.push_back(pcm[i] / 32767.0f);
  SDL_FreeWAV(buf);
  return s;
}

// A missing or malformed file makes parse throw, which gtest reports as a failure of the calling
// test.
nlohmann::json LoadJson(const std::string& path) {
  std::ifstream f(kDir + "/" + path + ".json");
  return nlohmann::json::parse(f);
}

// Width and height of a picture of the build, through SDL2_image; (0, 0) if it does not load.
std::pair<int, int> PictureSize(const std::string& path) {
  SDL_Surface* s = IMG_Load((kDir + "/" + path + ".png").c_str());
  if (s == nullptr) return {0, 0};
  std::pair<int, int> size{s->w, s->h};
  SDL_FreeSurface(s);
  return size;
}

// Converts linear amplitude to decibels relative to full scale: 1.0 gives 0 dB, 0.5 about -6 dB,
// 0.1 gives -20 dB. Pure silence gives minus infinity, which passes any upper limit, so the music
// layers are held to a lower limit as well.
float Db(float v) {
  return 20.0f * std::log10(v);
}

// ---- formats ----

TEST(AssetFormats, PngReadsBackThroughSdlImageExactly) {
  Image img(7, 5);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 7; ++x) {
      float a = x == 0 ? 0.0f : x / 6.0f;  // column 0 fully transparent
      // Red climbs by a quarter per row and alpha by a sixth per column, so a swap of rows,
      // columns or channels would change the bytes. Column 3 has alpha 0.5, the half-covered pixel
      // checked at the end.
      img.at(x, y) = Col(y / 4.0f, 1.0f, 0.5f, a);
    }
  }
  std::vector<uint8_t> rgba = ToRgba8(img);
  std::vector<uint8_t> png = EncodePng(7, 5, rgba);
  SDL_RWops* rw = SDL_RWFromConstMem(png.data(), static_cast<int>(png.size()));
  // The 1 hands the stream to SDL_image, which closes it whether or not the load succeeds. The png
  // vector has to outlive this call because the stream only points into it.
  SDL_Surface* loaded = IMG_Load_RW(rw, 1);
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  // The loader may pick another pixel layout, so the surface is converted before the bytes are
  // compared. ABGR8888 names a packed 32-bit value, which lies in memory as R, G, B, A on a
  // little-endian machine.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);  // bytes R,G,B,A
  SDL_FreeSurface(loaded);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->w, 7);
  ASSERT_EQ(s->h, 5);
  for (int y = 0; y < 5; ++y) {
    // Rows are stepped by pitch because SDL may pad them, while the expected buffer is tightly
    // packed at 7 x 4 = 28 bytes a row.
    const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
    for (int i = 0; i < 7 * 4; ++i)
      EXPECT_EQ(row[i], rgba[y * 28 + i]) << "pixel " << i / 4 << "," << y;
  }
  SDL_FreeSurface(s);
  // Straight alpha: a half-covered pixel keeps its full colour; the transparent column takes
  // its neighbour's colour, not black.
  EXPECT_EQ(rgba[(0 * 7 + 3) * 4 + 0], 0);
  // Premultiplied colour would give about 128 here, since the alpha of this pixel is one half.
  EXPECT_EQ(rgba[(0 * 7 + 3) * 4 + 1], 255);
  EXPECT_EQ(rgba[(0 * 7 + 0) * 4 + 3], 0);
  EXPECT_EQ(rgba[(0 * 7 + 0) * 4 + 1], 255);
}

TEST(AssetFormats, WavReadsBackThroughSdlAsStereo16Bit44100) {
  Sound snd;
  snd.channels = 2;
  for (int i = 0; i < 441; ++i) {
    snd.samples.push_back(std::sin(i * 0.1f) * 0.5f);
    // The two channels carry different signals, so swapped channels would be noticed. Both are
    // exactly 0 in frame 0, which gives the silence check below its sample.
    snd.samples.push_back(i == 0 ? 0.0f : -0.25f);
  }
  std::vector<uint8_t> wav = EncodeWav(snd);
  SDL_AudioSpec wavFormat;
  Uint8* buf = nullptr;
  Uint32 len = 0;
  ASSERT_NE(SDL_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1,
                           &wavFormat, &buf, &len),
            nullptr)
      << SDL_GetError();
  EXPECT_EQ(wavFormat.freq, 44100);
  EXPECT_EQ(wavFormat.format, AUDIO_S16LSB);
  EXPECT_EQ(wavFormat.channels, 2);
  // Two bytes per sample: 441 stereo frames are 882 samples and 1764 bytes. A mismatch has to stop
  // the test, as the loop below indexes pcm by the original sample count.
  ASSERT_EQ(len, snd.samples.size() * 2);
  const int16_t* pcm = reinterpret_cast<const int16_t*>(buf);
  for (size_t i = 0; i < snd.samples.size(); ++i) {
    EXPECT_NEAR(pcm[i], snd.samples[i] * 32767.0f, 1.5f) << i;  // rounding plus the dither
  }
  EXPECT_EQ(pcm[1], 0);  // digital silence stays exactly silent
  SDL_FreeWAV(buf);
}

// ---- the generated set ----

TEST(AssetSet, FreshGenerationGivesTheBuildsBytes) {
  // Nothing is written to disk here: the whole set is built in memory and encoded again, so any
  // dependence on time, unseeded randomness or iteration order shows as a difference.
  const AssetSet set = GenerateAll();
  const std::string& dir = kDir;
  for (const auto& [path, img] : set.images) {
    // The dither flag is looked up per picture, because encoding a dithered picture without it
    // would give other bytes.
    std::vector<uint8_t> bytes =
        EncodePng(img.width(), img.height(), ToRgba8(img, set.dithered.count(path) > 0));
    EXPECT_EQ(bytes, ReadFile(dir + "/" + path + ".png")) << path;
  }
  for (const auto& [path, snd] : set.sounds)
    EXPECT_EQ(EncodeWav(snd), ReadFile(dir + "/" + path + ".wav")) << path;
  for (const auto& [path, doc] : set.data) {
    std::vector<uint8_t> text = ReadFile(dir + "/" + path + ".json");
    // The layout of the text is compared too: an indent of one space and a final newline. Strings
    // are used so that a failure prints readable JSON.
    EXPECT_EQ(std::string(text.begin(), text.end()), doc.dump(1) + "\n") << path;
  }
}

TEST(AssetSet, EveryResourceTheGameLoadsIsThereAndLoads) {
  std::vector<std::string> pictures = {"Blocks/Block",
                                       "Blocks/Block_shine",
                                       "Blocks/Block02",
                                       "Pickup/BonusBall",
                                       "Particles/Ember",
                                       "Particles/Ef_block",
                                       "Particles/Ef_ball",
                                       "UI/Panel",
                                       "UI/Button",
                                       "UI/Tab",
                                       "UI/Tab_Off",
                                       "UI/Icon_lock",
                                       "UI/Black_Layer",
                                       "UI/Coin",
                                       "UI/Gem",
                                       "Field/Background",
                                       "Field/AimDots",
                                       "Field/LaunchMarker",
                                       "UI/AppIcon"};
  for (int i = 1; i <= 5; ++i) pictures.push_back("UI/Item_" + std::to_string(i));
  for (int n = 1; n <= 25; ++n) {
    EXPECT_EQ(PictureSize("Icon/C_icon_" + std::to_string(n)), std::make_pair(256, 256)) << n;
    EXPECT_TRUE(std::filesystem::exists(kDir + "/Balls/Ball_" + std::to_string(n) + ".json")) << n;
  }
  for (const std::string& p : pictures) EXPECT_NE(PictureSize(p).first, 0) << p;
  // The ordinary block is 1.0 x 0.75 world units at 256 px a unit.
  EXPECT_EQ(PictureSize("Blocks/Block"), std::make_pair(256, 192));
  // Everything the manifest lists is there.
  nlohmann::json manifest = nlohmann::json::parse(std::ifstream(kDir + "/manifest.json"));
  // The count guards against an empty manifest: a missing or empty list would run the loop zero
  // times and pass without checking a file.
  size_t listed = 0;
  for (const char* kind : {"images", "sounds", "data"}) {
    for (const auto& e : manifest[kind]) {
      EXPECT_TRUE(std::filesystem::exists(kDir + "/" + e["file"].get<std::string>())) << e["file"];
      ++listed;
    }
  }
  EXPECT_GT(listed, 200u);
}

// ---- music and effects ----

struct Level {
  float peak;
  float seamJump;   // from the last frame to the first, as the loop repeats
  float nearSteps;  // largest step between neighbouring frames within 5 ms of the seam
};

// Finds the peak and compares the jump at the loop point with the steps around it. The sound needs
// at least 220 frames, about 5 ms at 44100 Hz, or the unsigned start index n - near would wrap
// around.
Level Measure(const Sound& s) {
  Level l{s.Peak(), 0, 0};
  const size_t n = s.frames(), near = 220;
  // The modulo joins the end to the start: frame n reads frame 0, so the loop below can run
  // straight across the seam.
  auto at = [&](size_t frame, int c) { return s.samples[(frame % n) * s.channels + c]; };
  for (int c = 0; c < s.channels; ++c) {
    for (size_t i = n - near; i < n + near; ++i) {
      // At i = n - 1 the step leads from the last frame to the first. Counting it among the
      // neighbours would make the seam its own yardstick, and the click test could hardly fail.
      if (i + 1 == n) continue;  // the seam itself
      l.nearSteps = std::max(l.nearSteps, std::fabs(at(i + 1, c) - at(i, c)));
    }
    l.seamJump = std::max(l.seamJump, std::fabs(at(0, c) - at(n - 1, c)));
  }
  return l;
}

TEST(Music, SevenLayersInStepWithHeadroomAndNoSeam) {
  // 8 bars x 4 beats x 0.5 s = 16 s, or 705600 frames. Equal lengths keep the layers in step when
  // they repeat, and let the sum below use one index for all of them.
  const size_t frames = 16 * 44100;  // 8 bars of 4/4 at 120 bpm
  Sound mix;
  mix.channels = 2;
  mix.samples.assign(frames * 2, 0.0f);
  for (int i = 1; i <= 7; ++i) {
    const Sound s = LoadSound("Sounds/BGM/" + std::to_string(i));
    ASSERT_EQ(s.channels, 2);
    ASSERT_EQ(s.frames(), frames) << "layer " << i;
    Level l = Measure(s);
    EXPECT_LT(Db(l.peak), -6.0f) << "layer " << i;
    EXPECT_GT(Db(l.peak), -20.0f) << "layer " << i << " is nearly silent";
    // Looping from the last frame to the first is no bigger a step than the music makes there
    // anyway: no click.
    EXPECT_LE(l.seamJump, 2 * l.nearSteps + 1e-4f) << "layer " << i;
    for (size_t k = 0; k < mix.samples.size(); ++k) mix.samples[k] += s.samples[k];
  }
  // The sum is the loudest case, all seven layers at full volume. Its peak has to lie between
  // about 0.50 and 0.89 of full scale, so it neither clips nor comes out weak.
  EXPECT_LT(Db(mix.Peak()), -1.0f);
  EXPECT_GT(Db(mix.Peak()), -6.0f);
}

TEST(Music, MenuTrackIsQuietAndLoops) {
  const Sound s = LoadSound("Sounds/BGM/Menu");
  ASSERT_EQ(s.channels, 2);
  // 32 beats at 60/90 s are 21.33 s, which at 44100 Hz is exactly 940800 frames.
  EXPECT_EQ(s.frames(), 940800u);  // 8 bars at 90 bpm
  Level l = Measure(s);
  EXPECT_LT(Db(l.peak), -12.0f);
  EXPECT_LE(l.seamJump, 2 * l.nearSteps + 1e-4f);
}

TEST(Effects, ShortSoftAndEndingOnSilence) {
  struct Case {
    const char* path;
    double maxSeconds;
  };
  const Case cases[] = {{"Sounds/FX/Shoot", 0.15},
                        {"Sounds/FX/Hit2", 0.15},
                        {"Sounds/FX/Break", 0.5},
                        {"Sounds/FX/Pickup", 0.5}};
  for (const Case& c : cases) {
    const Sound s = LoadSound(c.path);
    // More than 100 frames guarantees that the 88 samples read for the attack check exist, and
    // that back() is valid.
    ASSERT_GT(s.frames(), 100u) << c.path;
    EXPECT_LE(s.frames(), static_cast<size_t>(c.maxSeconds * 44100)) << c.path;
    float peak = s.Peak();
    EXPECT_LT(Db(peak), -6.0f) << c.path;
    // Soft attack: the first millisecond stays well below the peak (no click at the start).
    float early = 0;
    // 44 frames are 1 ms at 44100 Hz; the factor 2 covers both channels of a stereo file.
    for (size_t i = 0; i < 44 * 2; ++i) early = std::max(early, std::fabs(s.samples[i]));
    EXPECT_LT(early, 0.5f * peak) << c.path;
    EXPECT_LT(std::fabs(s.samples.back()), 1e-3f) << c.path;
  }
}

// ---- rigs ----

TEST(BallRigs, PartsAndAnimationsAreConsistent) {
  for (int n = 1; n <= 25; ++n) {
    const nlohmann::json j = LoadJson("Balls/Ball_" + std::to_string(n));
    SCOPED_TRACE("Ball_" + std::to_string(n));
    std::set<std::string> parts;
    for (const auto& p : j["parts"]) {
      std::string parent = p["parent"];
      // The set holds just the parts listed so far, so a parent that comes later fails like one
      // that does not exist. An empty parent marks a root.
      EXPECT_TRUE(parent.empty() || parts.count(parent)) << "parent must come first: " << parent;
      std::string image = p["image"];
      // A part may have no picture, for example to serve as a joint for others; then neither
      // picture nor size is checked.
      if (!image.empty()) {
        EXPECT_NE(PictureSize(image).first, 0) << image;
        EXPECT_GT(p["size"][0].get<double>(), 0.0);
      }
      parts.insert(p["name"].get<std::string>());
    }
    for (const char* name : {"Ball_off", "Idle", "Ball_on", "loop"}) {
      ASSERT_TRUE(j["animations"].contains(name)) << name;
      const auto& a = j["animations"][name];
      double duration = a["duration"];
      EXPECT_GT(duration, 0.0);
      for (const auto& [part, keys] : a["tracks"].items()) {
        EXPECT_TRUE(parts.count(part)) << part;
        // An empty track has to stop the test here, because front() and back() on an empty array
        // are undefined.
        ASSERT_FALSE(keys.empty());
        EXPECT_EQ(keys.front()["t"].get<double>(), 0.0);
        EXPECT_NEAR(keys.back()["t"].get<double>(), duration, 1e-9);
        // Times have to rise strictly, so two keys at the same time fail. With the first key at 0
        // and the last at a positive duration, a valid track has at least two keys.
        for (size_t k = 1; k < keys.size(); ++k)
          EXPECT_GT(keys[k]["t"].get<double>(), keys[k - 1]["t"].get<double>());
        if (std::string(name) == "Idle" || std::string(name) == "loop") {
          // A looping animation ends in the pose it starts with (turns count modulo 360).
          const auto& first = keys.front();
          const auto& last = keys.back();
          EXPECT_EQ(first["pos"], last["pos"]) << name << " " << part;
          EXPECT_EQ(first["scale"], last["scale"]) << name << " " << part;
          EXPECT_EQ(first["tint"], last["tint"]) << name << " " << part;
          // A spin from 0 to 720 degrees leaves 0 and passes, while 0 to 270 leaves 270 and fails.
          // fmod keeps the sign, so backward turns work as well.
          double turn = std::fmod(last["rot"].get<double>() - first["rot"].get<double>(), 360.0);
          EXPECT_NEAR(turn, 0.0, 1e-6) << name << " " << part;
        }
      }
    }
  }
}

// ---- palette ----

Rgb FromHex(const std::string& h) {
  // Skips the first character and reads the rest as RRGGBB: "#FF8000" becomes 0xFF8000 and gives
  // 1.0, about 0.502 and 0. Text without leading hex digits makes stoul throw.
  unsigned v = static_cast<unsigned>(std::stoul(h.substr(1), nullptr, 16));
  return {((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f};
}

TEST(BlockPalette, OrderedAndDistinctForEveryVision) {
  const nlohmann::json pal = LoadJson("Blocks/BlockPalette");
  // These sizes have to hold before going on, as the loops below index up to entry 499. Entry hp -
  // 1 belongs to the count hp.
  ASSERT_EQ(pal["colors"].size(), 500u);
  ASSERT_EQ(pal["labels"].size(), 500u);
  std::vector<Rgb> c;
  for (const auto& h : pal["colors"]) c.push_back(FromHex(h));
  // Starts above any Oklab lightness, which ends at 1 for white, so the first colour passes.
  float darkest = 2;
  for (int hp = 1; hp <= 500; ++hp) {
    float L = ToOklab(c[hp - 1]).L;
    // Each colour is held against the darkest so far, not its predecessor. Rises of up to 0.004
    // are tolerated but cannot add up to a gradual brightening.
    EXPECT_LE(L, darkest + 0.004f) << "hp " << hp << " lighter than a lower count";
    darkest = std::min(darkest, L);
    Rgb label = FromHex(pal["labels"][hp - 1]);
    EXPECT_GE(Contrast(c[hp - 1], label), 4.0f) << "hp " << hp;
  }
  for (Vision v : {Vision::kNormal, Vision::kProtanopia, Vision::kDeuteranopia}) {
    for (int hp = 1; hp <= 250; ++hp) {
      // Compares each count with its double, such as 10 with 20, at indices 9 and 19. Stopping at
      // 250 keeps the double within the 500 entries. Neighbouring counts may look alike; this test
      // does not compare them.
      EXPECT_GE(DeltaE(Simulate(c[hp - 1], v), Simulate(c[2 * hp - 1], v)), 5.0f)
          << "hp " << hp << " vs " << 2 * hp << ", vision " << static_cast<int>(v);
    }
  }
}

}  // namespace
}  // namespace kubrelo::assetgen
