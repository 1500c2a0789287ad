/*
 * Turns the command line into a checked Options value and holds the help text. ParseOptions walks
 * the arguments once from left to right; an option either sets a flag or takes the next argument
 * as its value, and the first mistake ends the parse with a message. Numbers, sizes, fixed words,
 * the time and the server address are checked here, while scene names and file paths are passed on
 * as they are, as long as they are not empty. An option given twice keeps its last value.
 */
#include "app/options.h"

#include <charconv>

#include "engine/platform/clock.h"
#include "services_online/services_http.h"

namespace kubrelo {

namespace {

// Accepts the text only if the number fills it completely: "12" passes, while "12x", " 12", "+12"
// and "" fail, and so does a number too large for T. After a failure *out may already hold a
// value, as 12 does for "12x", so callers must go by the result.
template <class T>
bool ParseNumber(const std::string& text, T* out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *out);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

// Leaves the judgement to UtcTime::Parse, so what passes here is exactly what that parser can
// read.
bool IsUtcTime(const std::string& text) {
  return UtcTime::Parse(text).has_value();
}

// The defaults in this text are typed by hand. They repeat the initial values in Options, such as
// 600 frames, 30 load frames and 300 video frames, so a change there needs one here.
std::string UsageText() {
  return R"(Usage: kubrelo [options]
       kubrelo save show FILE
       kubrelo save write FILE < profile.json
       kubrelo replay FILE          watch a recorded game in the window
       kubrelo replay check FILE    play a recording headless and check its final state

Options:
  --headless            run without a window or sound device, 1/60 s of game time per frame,
                        as fast as the machine allows, deterministic for a given seed and input
  --frames N            headless: frames to run (default 600)
  --seed S              seed of the random source (default 1)
  --scene NAME          start in this scene instead of the menu
  --data-dir DIR        where the save file and other data live
  --utc TIME            the UTC clock at start, YYYY-MM-DDTHH:MM:SSZ; it then runs with game
                        time (headless default: 1970-01-01T00:00:00Z)
  --input FILE          headless: scripted input (see README: Input scripts)
  --dump FILE           headless: write the game state as JSON at the end of the run
  --log FILE            also write every log line to FILE
  --screenshot FILE     draw the last frame and write it as PNG (headless, or with --frames
                        in a window)
  --audio-out FILE      headless: write the whole run's sound mix as a WAV (game time)
  --size WxH            the window or screenshot size in pixels
  --gpu                 draw the window with the graphics card (through SDL) instead of the
                        game's own software renderer
  --signin ok|fail|cancel  how the local game services' sign-in screen answers when no player
                        is there to answer it (headless; default ok)
  --ads fill|nofill     whether the local ad network has ads to give (default fill)
  --physics swept|box2d how the balls move: the runtime's swept stepper (default) or Box2D's
                        world, for comparing the two
  --ad-load-frames N    frames a banner or rewarded video takes to load (default 30)
  --ad-video-frames N   frames of a rewarded video's countdown (default 300)
  --services URL        the online leaderboard's server, http://HOST:PORT (instead of the
                        setting gameServices.server; with neither, the services are local)
  --bot                 headless: a bot plays one game in the game scene to game over, then
                        the run idles to its last frame
  --bot-games K         headless: the bot plays K games, pressing Restart after each game over
  --record FILE         also write the recording of the run's game to FILE (every
                        game is kept in DATA_DIR/replays as well)
  --replay FILE         headless: play a recorded game instead of a scene (with --dump, the
                        dump the recorded run gave)
  --version             print the version and the commit the game was built from
  --help                this text

Developer options (for measuring and looking at the game, not for playing it):
  --dev-volley N        the game scene starts with N balls and fires them by itself as soon
                        as aiming opens: fanned out, 100 a frame, at 4x speed, so the whole
                        volley is in flight at once; the game is not recorded (use it with
                        --scene MainScene and a --data-dir of its own)
)";
}

// Fills a local Options, so after an error the caller gets nothing half set. --help and --version
// do not end the parse: a bad option after them still makes it fail. *error is written on failure
// only.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string* error) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the argument after the current one and moves i onto it, so the loop's own step then
    // passes over it. The next argument counts as the value even if it starts with dashes. On
    // failure i stays put and *error names the option.
    auto value = [&](std::string* out) {
      if (i + 1 >= args.size()) {
        *error = a + " needs a value";
        return false;
      }
      // An empty value would quietly mean the default (the player's own data, the menu).
      if (args[i + 1].empty()) {
        *error = a + " needs a value, not an empty one";
        return false;
      }
      *out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--frames") {
      if (!value(&v)) return std::nullopt;
      // Zero frames are allowed. The upper limit is that of int, since ParseNumber refuses what
      // does not fit.
      if (!ParseNumber(v, &o.frames) || o.frames < 0) {
        *error = "--frames takes a whole number of frames, not '" + v + "'";
        return std::nullopt;
      }
    } else if (a == "--seed") {
      if (!value(&v)) return std::nullopt;
      // The seed is unsigned with 64 bits, so "-1" is refused instead of wrapping round to a huge
      // number.
      if (!ParseNumber(v, &o.seed)) {
        *error = "--seed takes a whole number, not '" + v + "'";
        return std::nullopt;
      }
    } else if (a == "--size") {
      if (!value(&v)) return std::nullopt;
      size_t x = v.find('x');
      // Splits at the first x: "1080x1920" gives 1080 and 1920, while "1080x" and "1080x1920x2"
      // fail on their second part. The test for a missing x must come first: without it both
      // substr calls would return the whole text, and "500" would pass as 500 by 500. The minimum
      // of 16 also leaves a width of 0 free to mean that no size was given.
      if (x == std::string::npos || !ParseNumber(v.substr(0, x), &o.width) ||
          !ParseNumber(v.substr(x + 1), &o.height) || o.width < 16 || o.height < 16 ||
          o.width > 8192 || o.height > 8192) {
        *error = "--size takes WIDTHxHEIGHT in pixels (16 to 8192), not '" + v + "'";
        return std::nullopt;
      }
    } else if (a == "--utc") {
      if (!value(&o.utc)) return std::nullopt;
      if (!IsUtcTime(o.utc)) {
        *error = "--utc takes YYYY-MM-DDTHH:MM:SSZ, not '" + o.utc + "'";
        return std::nullopt;
      }
    } else if (a == "--signin") {
      if (!value(&o.signIn)) return std::nullopt;
      // The words are compared exactly, so "OK" is refused. The same goes for --ads and --physics
      // below.
      if (o.signIn != "ok" && o.signIn != "fail" && o.signIn != "cancel") {
        *error = "--signin takes ok, fail or cancel, not '" + o.signIn + "'";
        return std::nullopt;
      }
    } else if (a == "--ads") {
      if (!value(&o.ads)) return std::nullopt;
      if (o.ads != "fill" && o.ads != "nofill") {
        *error = "--ads takes fill or nofill, not '" + o.ads + "'";
        return std::nullopt;
      }
    } else if (a == "--physics") {
      if (!value(&o.physics)) return std::nullopt;
      if (o.physics != "swept" && o.physics != "box2d") {
        *error = "--physics takes swept or box2d, not '" + o.physics + "'";
        return std::nullopt;
      }
    } else if (a == "--ad-load-frames" || a == "--ad-video-frames") {
      if (!value(&v)) return std::nullopt;
      // Both options share the check and the message, and the name picks the field to fill. Zero
      // is allowed here.
      int* out = a == "--ad-load-frames" ? &o.adLoadFrames : &o.adVideoFrames;
      if (!ParseNumber(v, out) || *out < 0 || *out > 1000000) {
        *error = a + " takes a whole number of frames (0 to 1000000), not '" + v + "'";
        return std::nullopt;
      }
    } else if (a == "--services") {
      if (!value(&o.services)) return std::nullopt;
      if (!CleanServicesUrl(o.services)) {
        *error = "--services takes http://HOST:PORT, not '" + o.services + "'";
        return std::nullopt;
      }
    } else if (a == "--gpu") {
      o.gpu = true;
    } else if (a == "--dev-volley") {
      if (!value(&v)) return std::nullopt;
      // At least 1, because 0 is the value that means the option was not given; the test after the
      // loop relies on that.
      if (!ParseNumber(v, &o.devVolley) || o.devVolley < 1 || o.devVolley > 100000) {
        *error = "--dev-volley takes a whole number of balls (1 to 100000), not '" + v + "'";
        return std::nullopt;
      }
    } else if (a == "--bot") {
      o.bot = true;
    } else if (a == "--bot-games") {
      if (!value(&v)) return std::nullopt;
      if (!ParseNumber(v, &o.botGames) || o.botGames < 1 || o.botGames > 1000000) {
        *error = "--bot-games takes a whole number of games (1 to 1000000), not '" + v + "'";
        return std::nullopt;
      }
      // Asking for a number of games also switches the bot on, so --bot need not be given as well.
      o.bot = true;
    } else if (a == "--scene") {
      // From here on values are only stored. Whether the scene or file exists comes out when it is
      // used.
      if (!value(&o.scene)) return std::nullopt;
    } else if (a == "--data-dir") {
      if (!value(&o.dataDir)) return std::nullopt;
    } else if (a == "--input") {
      if (!value(&o.inputFile)) return std::nullopt;
    } else if (a == "--record") {
      if (!value(&o.recordFile)) return std::nullopt;
    } else if (a == "--replay") {
      if (!value(&o.replayFile)) return std::nullopt;
    } else if (a == "--dump") {
      if (!value(&o.dumpFile)) return std::nullopt;
    } else if (a == "--log") {
      if (!value(&o.logFile)) return std::nullopt;
    } else if (a == "--screenshot") {
      if (!value(&o.screenshotFile)) return std::nullopt;
    } else if (a == "--audio-out") {
      if (!value(&o.audioOutFile)) return std::nullopt;
    } else {
      *error = "unknown option '" + a + "' (see --help)";
      // A bare word ends here too, since no option takes arguments of its own position; main has
      // dealt with "save" and "replay" before this.
      return std::nullopt;
    }
  }
  // A replay plays the recorded game as it was: a volley of the developer's would change it.
  if (o.devVolley > 0 && !o.replayFile.empty()) {
    *error = "--dev-volley cannot be used with --replay (a recorded game plays as it was)";
    // Checked after the loop, so the two options clash in whichever order they were given.
    return std::nullopt;
  }
  return o;
}

}  // namespace kubrelo
