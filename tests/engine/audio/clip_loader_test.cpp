/*
 * Writes a small sound tree under the temp directory, runs LoadAudioClips on it and checks the
 * count it returns, the paths the clips answer to in Resources and what lands in the log.
 */
#include "engine/audio/clip_loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/wav.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"

namespace kubrelo {
namespace {

TEST(ClipLoader, RegistersEveryWavByItsPathWithoutExtension) {
  namespace fs = std::filesystem;
  fs::path root = fs::temp_directory_path() / "kubrelo_clip_loader";
  fs::remove_all(root);
  fs::create_directories(root / "Sounds/BGM");
  fs::create_directories(root / "Sounds/FX");
  auto clip = AudioClip::Create("x", 1, 22050, std::vector<float>(2205, 0.1f));
  ASSERT_TRUE(WriteWav(root / "Sounds/BGM/1.wav", *clip));
  // The upper-case extension must be recognised and stripped like the lower-case one.
  ASSERT_TRUE(WriteWav(root / "Sounds/FX/Shoot.WAV", *clip));
  // Takes the failure path: it is left out of the count, yields no clip and accounts for the
  // single log line expected below.
  std::ofstream(root / "Sounds/FX/Broken.wav") << "not a wav";
  std::ofstream(root / "Sounds/readme.txt") << "ignored";

  Resources resources;
  Log log;
  log.SetEchoToStderr(false);
  EXPECT_EQ(LoadAudioClips(resources, root, log), 2);
  auto bgm = resources.Load<AudioClip>("Sounds/BGM/1");
  ASSERT_NE(bgm, nullptr);
  EXPECT_EQ(bgm->samples(), 2205);
  EXPECT_EQ(bgm->frequency(), 22050);
  EXPECT_NE(resources.Load<AudioClip>("Sounds/FX/Shoot"), nullptr);
  EXPECT_EQ(resources.Load<AudioClip>("Sounds/FX/Broken"), nullptr);
  EXPECT_EQ(resources.Load<AudioClip>("Sounds/BGM/1.wav"), nullptr);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find("Sounds/FX/Broken"), std::string::npos);

  // A fresh log, so the line about Broken does not count here.
  Log missing;
  missing.SetEchoToStderr(false);
  EXPECT_EQ(LoadAudioClips(resources, root / "nowhere", missing), 0);
  EXPECT_EQ(missing.lines().size(), 1u);
  fs::remove_all(root);
}

}  // namespace
}  // namespace kubrelo
