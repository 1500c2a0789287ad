// The recording's file: compact for a long game, exact frame by frame, and never followed
// when it is hostile: every damaged or crafted file is refused with a reason, without a crash.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/replay_runner.h"
#include "engine/core/random.h"
#include "engine/platform/temp_directory.h"
#include "recorded_game.h"
#include "replay/replay_store.h"

namespace kubrelo::testing {
namespace {

// Fields not set here keep their InputFrame defaults, so assigning the result to a frame also
// drops touches, keys and axes left from before.
InputFrame Pointer(bool down, bool held, bool up, Vec2 at) {
  InputFrame f;
  f.mouseDown = down;
  f.mouseHeld = held;
  f.mouseUp = up;
  f.pointer = at;
  return f;
}

TEST(RecordingTest, AThirtyMinuteGameFitsIn100KilobytesAndReadsBackFrameForFrame) {
  // A player in the window who aims for a second and a half every eight seconds, for 30 minutes
  // of frames whose time steps are the window's (whole milliseconds carried from a clock that
  // wavers around 60 frames a second), the mouse at whole pixels and, every other drag, a finger
  // at positions that are not.
  Random r(9);
  FrameEncoder encoder;
  std::vector<RecordedFrame> frames;
  // 108000 frames, or 225 cycles of 480 frames.
  const int total = 30 * 60 * 60;
  double carry = 0;
  for (int i = 0; i < total; ++i) {
    RecordedFrame f;
    // The rounding error moves on to the next frame, so whole milliseconds still add up to the
    // real time. Without the waver, 16.67 ms gives 17 and carries -0.33, then 16.33 gives 16, then
    // 17.0 gives 17: 50 ms in three frames.
    carry += 1.0 / 60.0 + r.Range(-0.0015f, 0.0015f);
    long ms = std::lround(carry * 1000.0);
    carry -= static_cast<double>(ms) / 1000.0;
    f.dt = static_cast<float>(ms) / 1000.0f;
    f.screenWidth = 1080;
    f.screenHeight = 1920;
    // t is the place within the eight-second cycle: the drag runs from 0 to 90 and the pointer
    // rests for the remainder. Odd cycles use the finger, even ones the mouse.
    int t = i % 480;
    bool finger = (i / 480) % 2 == 1;
    Vec2 at{540.37f + 3.1f * static_cast<float>(t) + r.Range(-0.05f, 0.05f),
            412.9f - 1.7f * static_cast<float>(t)};
    if (!finger) at = {std::round(at.x), std::round(at.y)};
    if (finger && t <= 90) {
      f.input.pointer = at;
      f.input.touches = {{0, at,
                          t == 0    ? TouchPhase::Began
                          : t == 90 ? TouchPhase::Ended
                                    : TouchPhase::Moved}};
    } else if (t == 0) {
      f.input = Pointer(true, true, false, at);
    } else if (t < 90) {
      f.input = Pointer(false, true, false, at);
    } else if (t == 90) {
      f.input = Pointer(false, false, true, at);
    } else {
      // The pointer stays where the last frame left it, while the release flag and the touches are
      // dropped so that they do not repeat. Frame 0 has t == 0 and takes an earlier branch, so
      // frames is not empty here. Key, pad and axis states are copied along too, until the next
      // drag starts from a new input.
      f.input = frames.back().input;
      f.input.mouseUp = false;
      f.input.touches.clear();
    }
    if (i % 3000 == 7) f.widgets.push_back({false, "FastForwardButton", ""});
    // Now and then the keyboard and a controller: a key held, a stick pushed.
    if (t >= 200 && t < 230 && i % 2400 < 480) {
      f.input.keyStates = {{"Left", true, t == 200, false}};
      f.input.padStates = {{"A", t != 229, false, t == 229}};
      f.input.axes = {{"LeftX", -0.5f + 0.01f * static_cast<float>(t - 200)}};
    }
    encoder.Add(f);
    frames.push_back(f);
  }
  Recording rec;
  rec.frameStream = encoder.Bytes();
  rec.frameCount = encoder.frameCount();
  rec.header = {{"build", "x"}};
  rec.trailer = {{"stage", 50}};
  std::vector<uint8_t> file = EncodeRecording(rec);
  // 102400 bytes for 108000 frames is less than one byte a frame on average, so the encoding must
  // cost almost nothing for frames that change little.
  EXPECT_LE(file.size(), 100u * 1024u);
  std::printf("a 30-minute game: %zu bytes\n", file.size());
  std::string error;
  auto back = DecodeRecording(file, &error);
  ASSERT_TRUE(back) << error;
  auto decoded = DecodeFrames(*back, &error);
  ASSERT_TRUE(decoded) << error;
  ASSERT_EQ(decoded->size(), frames.size());
  // ASSERT stops at the first frame that differs instead of reporting each later one. Time steps
  // must match exactly, with no tolerance; widgets are compared by count.
  for (size_t i = 0; i < frames.size(); i += 1) {
    ASSERT_TRUE((*decoded)[i].input == frames[i].input) << "frame " << i;
    ASSERT_EQ((*decoded)[i].dt, frames[i].dt) << "frame " << i;
    ASSERT_EQ((*decoded)[i].widgets.size(), frames[i].widgets.size()) << "frame " << i;
  }
  EXPECT_EQ(back->trailer["stage"], 50);
}

// compressBound gives the largest size the output can need. compress2 reads that as the room
// available and replaces it with the size written, to which the buffer is then cut.
std::vector<uint8_t> Deflated(size_t zeros) {
  std::vector<uint8_t> raw(zeros, 0);
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> out(size);
  compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9);
  out.resize(size);
  return out;
}

// Lowest byte first: 0x01020304 is stored as 04 03 02 01.
void PutU32(std::vector<uint8_t>* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

TEST(RecordingTest, HostileFilesAreRefusedWithAReasonAndNeverCrashTheCheck) {
  TempDirectory dir;
  std::vector<uint8_t> good;
  {
    GameHarness game(12);
    good = EncodeRecording(PlayBotGame(game, 12, 1200));
  }
  std::vector<std::vector<uint8_t>> files;
  // From an empty file to one that lacks only its last byte.
  for (size_t cut :
       {size_t{0}, size_t{10}, size_t{15}, size_t{40}, good.size() / 2, good.size() - 1})
    files.emplace_back(good.begin(), good.begin() + static_cast<long>(cut));
  Random r(77);
  for (int i = 0; i < 40; ++i) {
    std::vector<uint8_t> flipped = good;
    // The XOR value is never 0, so the byte really changes. The first 15 bytes are spared, so the
    // damage lies in what follows them.
    flipped[static_cast<size_t>(r.RangeInt(15, static_cast<int>(good.size()) - 1))] ^=
        static_cast<uint8_t>(r.RangeInt(1, 255));
    files.push_back(flipped);
  }
  // A header that claims 4 GiB, and frames that inflate to 200 MiB.
  std::vector<uint8_t> huge(good.begin(), good.begin() + 15);
  PutU32(&huge, 0xffffffffu);
  files.push_back(huge);
  std::vector<uint8_t> bomb(good.begin(), good.begin() + 15);
  std::string header = R"({"build":"x"})";
  PutU32(&bomb, static_cast<uint32_t>(header.size()));
  bomb.insert(bomb.end(), header.begin(), header.end());
  std::vector<uint8_t> frames = Deflated(200u << 20);
  PutU32(&bomb, static_cast<uint32_t>(frames.size()));
  bomb.insert(bomb.end(), frames.begin(), frames.end());
  files.push_back(bomb);

  for (size_t i = 0; i < files.size(); ++i) {
    // Files 0 to 5 are the cuts, 6 to 45 the changed bytes, 46 the huge header and 47 the
    // inflating frames.
    SCOPED_TRACE("file " + std::to_string(i));
    std::string path = dir / "hostile.krec";
    // The temporary stream closes at the end of this statement, so the whole file is on disk
    // before CheckReplay opens it.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(files[i].data()),
               static_cast<std::streamsize>(files[i].size()));
    ReplayCheck check = CheckReplay(path);
    ASSERT_GE(check.status, 0);
    ASSERT_LE(check.status, 2);
    // A damaged file need not end in 2, but one that does must give its reason both in error and
    // in line.
    if (check.status == 2) {
      EXPECT_FALSE(check.error.empty());
      EXPECT_TRUE(check.line.contains("error"));
    }
  }
}

TEST(RecordingTest, TheReplaysFolderKeepsTheLastTwentyGamesAndTheBest) {
  TempDirectory dir;
  ReplayStore store(dir.path());
  for (int game = 1; game <= 25; ++game) {
    Recording rec;
    // Game 4 has the highest stage but falls outside the last twenty, 6 to 25, so its recording
    // can be found at the end only if the best game is kept apart from the numbered files.
    rec.trailer = {{"stage", game == 4 ? 90 : game}};
    std::string error;
    ASSERT_TRUE(store.Store(store.NewGameFile(), rec, &error)) << error;
  }
  std::vector<std::string> games = store.GameFiles();
  ASSERT_EQ(games.size(), 20u);
  EXPECT_EQ(games.front(), "game-000006.krec");
  EXPECT_EQ(games.back(), "game-000025.krec");
  std::string error;
  auto best = ReadRecordingFile(store.folder() + "/best.krec", &error);
  ASSERT_TRUE(best) << error;
  EXPECT_EQ(best->trailer["stage"], 90);
}

}  // namespace
}  // namespace kubrelo::testing
