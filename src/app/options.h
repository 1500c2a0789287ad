// The command line of `kubrelo`.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kubrelo {

struct Options {
  bool headless = false;
  int frames = 600;
  uint64_t seed = 1;
  std::string scene;    // empty: the game's default first scene
  std::string dataDir;  // empty: the platform's data directory
  std::string utc;      // fixed UTC start time, YYYY-MM-DDTHH:MM:SSZ
  std::string inputFile;
  std::string dumpFile;
  std::string logFile;
  std::string screenshotFile;
  std::string audioOutFile;   // --audio-out FILE: the run's whole mix as a WAV
  std::string recordFile;     // --record FILE: the recording of the run's game
  std::string replayFile;     // --replay FILE: play a recording (headless)
  int width = 0, height = 0;  // --size WxH; 0: the front end's default
  // The local online services' scripted answers (headless runs and tests).
  std::string signIn = "ok";      // --signin ok|fail|cancel: how the sign-in screen answers
  std::string ads = "fill";       // --ads fill|nofill: whether ad loads succeed
  std::string physics = "swept";  // --physics swept|box2d: what moves the balls
  int adLoadFrames = 30;          // --ad-load-frames N: frames an ad takes to load
  int adVideoFrames = 300;        // --ad-video-frames N: frames of a rewarded video's countdown
  std::string services;           // --services URL: the game-services server (else the setting)
  bool bot = false;               // --bot: the headless bot plays the game scene
  int botGames = 1;               // --bot-games K: games it plays, restarting after each game over
  bool gpu = false;               // --gpu: the window draws with the graphics card
  int devVolley = 0;  // --dev-volley N (developer): the game starts with N balls fired at once
  bool help = false;
  bool version = false;  // --version: print the version and the commit built from
};

/// Parses argv (without the program name). On error returns nullopt and sets *error.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string* error);

/// The --help text.
std::string UsageText();

/// Checks a UTC time written as YYYY-MM-DDTHH:MM:SSZ.
bool IsUtcTime(const std::string& text);

}  // namespace kubrelo
