/*
 * Writes the start state of a game into a JSON header, puts a runtime back into that state, and
 * feeds the recorded frames through it. RestoreGameStart reads back the keys RecordingHeader
 * writes, so a change to one needs the matching change in the other. FramePlayer decodes one frame
 * ahead, because a presented frame holds recorded frames of one time step only. PlayToEnd drives
 * it until the frames end, a fault stops it or the runtime quits, then sums up the game. Its
 * caller must have restored the start and loaded the scene first.
 */
#include "replay/playback.h"

#include <bit>

#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/physics/physics_layers.h"
#include "engine/platform/build_info.h"
#include "engine/platform/clock.h"
#include "engine/render/camera.h"
#include "menu/profile.h"
#include "menu/save_json.h"

namespace kubrelo {

namespace {

using json = nlohmann::ordered_json;

// The log lines a header keeps of the run before its game: enough for a run started in the
// game scene, a bounded part of a long one.
constexpr size_t kMaxHeaderLogLines = 400;
constexpr size_t kMaxHeaderLogLine = 2000;

// Leaves *out alone when it returns false. A double takes any JSON number, integers included; a
// type other than double and string needs an unsigned one, so a parsed -1 is refused.
template <class T>
bool Get(const json& j, const char* key, T* out) {
  if (!j.is_object() || !j.contains(key)) return false;
  const json& v = j[key];
  if constexpr (std::is_same_v<T, double>) {
    if (!v.is_number()) return false;
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!v.is_string()) return false;
  } else {
    if (!v.is_number_unsigned()) return false;
  }
  *out = v.get<T>();
  return true;
}

}  // namespace

json RecordingHeader(Runtime& rt, uint64_t seed, const json& services) {
  json h;
  h["format"] = kRecordingVersion;
  h["build"] = BuildId();
  h["seed"] = seed;
  auto state = rt.random().State();
  h["random"] = {state[0], state[1], state[2], state[3]};
  const Time& t = rt.time();
  h["time"] = {{"time", t.time},
               {"frameCount", t.frameCount},
               {"physicsStepCount", t.physicsStepCount},
               {"physicsTime", t.physicsTime}};
  const auto& p = rt.presentCounts();
  // A game that starts at the end of a presented frame begins after it has been counted.
  h["presented"] = {rt.presentedFramesSoFar(), p.framesAt2x, p.framesAt4x};
  h["utc"] = NowUtc(rt).ToUnix();
  // A game played on Box2D's path is checked on it: the two paths move the balls differently.
  h["physics"] = PhysicsLayers::Of(rt).sweptBodies ? "swept" : "box2d";
  h["profile"] = SaveToJson(Profile::CreateSaveGameObject()).dump();
  h["services"] = services;
  const auto& lines = rt.log().lines();
  json log = json::array();
  // Keeps the newest lines: with 1000 in the log it starts at 600. The size is compared first
  // because the subtraction is unsigned and would wrap for a short log.
  for (size_t i = lines.size() > kMaxHeaderLogLines ? lines.size() - kMaxHeaderLogLines : 0;
       i < lines.size(); ++i)
    log.push_back(lines[i].substr(0, kMaxHeaderLogLine));
  h["log"] = log;
  return h;
}

bool CheckRecordingBuild(const Recording& rec, std::string* error) {
  std::string build;
  if (!Get(rec.header, "build", &build)) {
    *error = "the recording does not say which build made it";
    return false;
  }
  if (build != BuildId()) {
    *error = "this recording needs the game build " + build + " (this is " + BuildId() + ")";
    return false;
  }
  return true;
}

bool AssignProfileJson(const std::string& text, std::string* error) {
  // With exceptions off, malformed text gives a discarded value, which is no object and so fails
  // the test below.
  json j = json::parse(text, nullptr, false);
  Save save;
  std::string why;
  if (!j.is_object() || !SaveFromJson(j, &save, &why)) {
    *error = "the recorded Profile is not sound" + (why.empty() ? std::string() : ": " + why);
    return false;
  }
  // What the game reads of it must be in range: the skin picks a ball template, the stocks
  // fill the item bar.
  bool sound = save.skinNum >= 0 && save.skinNum <= Profile::kSkinCount &&
               (!save.isHaveSkinList || save.isHaveSkinList->Count() <= 4096);
  for (int32_t count :
       {save.CountItem1, save.CountItem2, save.CountItem3, save.CountItem4, save.CountItem5})
    sound = sound && count >= 0;
  if (!sound) {
    *error = "the recorded Profile is out of range";
    return false;
  }
  // Reached only after every check, so refused text leaves the present Profile in place.
  Profile::Assign(std::move(save));
  return true;
}

// Most of the header is checked before anything is changed. A random state refused by SetState
// comes after the Profile was replaced, so a caller that goes on after a failure must put its own
// Profile back, as GameRecorder does.
bool RestoreGameStart(Runtime& rt, const json& h, bool withLog, std::string* error) {
  auto fail = [&](const std::string& what) {
    *error = "the recording's header is not sound: " + what;
    return false;
  };
  // A missing key becomes a JSON null, which the array test then refuses.
  const json& random = h.contains("random") ? h["random"] : json();
  std::array<uint32_t, 4> state{};
  if (!random.is_array() || random.size() != 4) return fail("no random generator state");
  for (size_t i = 0; i < 4; ++i) {
    // Compared as 64 bits, before the narrowing below could drop the high half.
    if (!random[i].is_number_unsigned() || random[i].get<uint64_t>() > UINT32_MAX)
      return fail("a bad random state");
    state[i] = random[i].get<uint32_t>();
  }
  const json& tj = h.contains("time") ? h["time"] : json();
  Time t;
  // The ranges are written as negated conditions so that a NaN fails too. Physics steps count 0.02
  // s each and may lead the game time by one second: at time 10, 500 steps pass, while 600 make 12
  // s and are refused.
  if (!Get(tj, "time", &t.time) || !Get(tj, "frameCount", &t.frameCount) ||
      !Get(tj, "physicsStepCount", &t.physicsStepCount) ||
      !Get(tj, "physicsTime", &t.physicsTime) || !(t.time >= 0 && t.time < 1e9) ||
      !(t.physicsTime >= 0 && t.physicsTime < 1e9) ||
      static_cast<double>(t.physicsStepCount) * 0.02 > t.time + 1)
    return fail("bad clocks");
  Runtime::PresentCounts counts;
  const json& pj = h.contains("presented") ? h["presented"] : json();
  if (!pj.is_array() || pj.size() != 3 || !pj[0].is_number_unsigned() ||
      !pj[1].is_number_unsigned() || !pj[2].is_number_unsigned())
    return fail("bad frame counts");
  counts = {pj[0].get<uint64_t>(), pj[1].get<uint64_t>(), pj[2].get<uint64_t>()};
  std::string physics = "swept";  // recordings from before the choice was kept
  if (h.contains("physics") &&
      (!Get(h, "physics", &physics) || (physics != "swept" && physics != "box2d")))
    return fail("an unknown physics path");
  double utc = 0;
  // The bounds also keep the later cast to int64_t defined; that cast drops any fraction of a
  // second.
  if (!Get(h, "utc", &utc) || !(utc > -1e11 && utc < 1e11)) return fail("no UTC time");
  std::string profile;
  if (!Get(h, "profile", &profile)) return fail("no Profile");
  if (!AssignProfileJson(profile, error)) return false;
  if (!rt.random().SetState(state)) return fail("a random generator state of zero");
  PhysicsLayers::Of(rt).sweptBodies = physics == "swept";
  rt.RestoreClocks(t, counts);
  // Takes its elapsed time from the runtime, so the date follows the frames played and not the
  // machine's clock.
  auto clock =
      std::make_unique<ScriptedUtcClock>(UtcTime::FromUnix(0), [&rt] { return rt.time().time; });
  clock->Set(UtcTime::FromUnix(static_cast<int64_t>(utc)));
  rt.Install<UtcClock>(std::move(clock));
  if (withLog && h.contains("log") && h["log"].is_array())
    for (const json& line : h["log"])
      if (line.is_string()) rt.log().Write(line.get<std::string>());
  return true;
}

FramePlayer::FramePlayer(const Recording& rec, ApplyWidget applyWidget)
    : decoder_(rec.frameStream), applyWidget_(std::move(applyWidget)), total_(rec.frameCount) {}

FramePlayer::~FramePlayer() = default;

bool FramePlayer::Prepare(Runtime& rt) {
  if (!haveNext_) {
    if (!decoder_.Next(&next_)) {
      error_ = decoder_.error().empty() ? "the frames end before the count in the trailer"
                                        : decoder_.error();
      return false;
    }
    haveNext_ = true;
  }
  Input* input = rt.Find<Input>();
  // A size of zero leaves the screen as it is.
  if (Screen* screen = rt.Find<Screen>(); screen && next_.screenWidth > 0 && next_.screenHeight > 0)
    *screen = {next_.screenWidth, next_.screenHeight};
  if (!next_.profile.empty() && !AssignProfileJson(next_.profile, &error_)) return false;
  // The active scene is looked up again for each press. A press that fails ends the playback,
  // since the game is no longer where the recording was.
  for (const WidgetAction& w : next_.widgets) {
    Scene* scene = rt.activeScene();
    if (!scene || !applyWidget_ || !applyWidget_(*scene, w)) {
      error_ = "the recorded press of '" + w.name + "' found nothing to press";
      return false;
    }
  }
  seconds_ += static_cast<double>(next_.dt);
  if (seconds_ > kMaxRecordedSeconds) {
    error_ = "the recording holds more game time than a game may last";
    return false;
  }
  // Copied by value: next_ is overwritten by the next read while this source is still installed.
  InputFrame frame = next_.input;
  input->SetSource([frame] { return frame; });
  haveNext_ = false;
  return true;
}

bool FramePlayer::PlayPresentedFrame(Runtime& rt) {
  if (done() || !error_.empty()) return false;
  if (!haveNext_ && !decoder_.Next(&next_)) {
    error_ = decoder_.error().empty() ? "the frames end before the count in the trailer"
                                      : decoder_.error();
    return false;
  }
  haveNext_ = true;
  float dt = next_.dt;
  int left = static_cast<int>(total_ - played_);
  // A frame of another time step starts the next presented frame.
  bool first = true;
  // Steps of 0.02, 0.02 and 0.01 run at most the first two here; the third stays in next_ with
  // haveNext_ set and opens the next call.
  int ran = rt.RunPresentedFrame(dt, dt, left, [&] {
    if (done()) return false;
    if (!first) {
      // A failed read sets no error here; the next call tries again and reports it.
      if (!haveNext_ && !decoder_.Next(&next_)) return false;
      haveNext_ = true;
      // Compares the exact bits, with no tolerance.
      if (std::bit_cast<uint32_t>(next_.dt) != std::bit_cast<uint32_t>(dt)) return false;
    }
    first = false;
    if (!Prepare(rt)) return false;
    ++played_;
    return true;
  });
  if (!error_.empty()) return false;
  return ran > 0 && !rt.quitRequested();
}

// Skipped frames are decoded but never prepared: their Profiles and presses are not applied and
// their time is not added to seconds_. Call it before playing starts, when no frame has been read
// ahead.
bool FramePlayer::Skip(uint32_t frames) {
  for (uint32_t i = 0; i < frames; ++i) {
    if (done() || !decoder_.Next(&next_)) return false;
    haveNext_ = false;
    ++played_;
  }
  return true;
}

namespace {

// A recorded game ends when its scene goes (the player left it or started another): its state
// is the one it had then.
class GameEndWatch final : public RuntimeObserver {
 public:
  // Takes the summary while the scene still exists, and only for the first game that goes; scenes
  // without a game are passed over.
  void BeforeSceneGoes(Runtime& rt, bool) override {
    if (!ended && FindGame(rt)) {
      ended = true;
      summary = SummariseGame(rt);
    }
  }
  bool ended = false;
  GameSummary summary;
};

}  // namespace

PlaybackResult PlayToEnd(Runtime& rt, const Recording& rec, const ApplyWidget& applyWidget) {
  FramePlayer player(rec, applyWidget);
  GameEndWatch watch;
  RuntimeObserver* previous = rt.observer();
  // The earlier observer hears nothing during playback. It must be put back before returning,
  // because watch lives on this stack frame.
  rt.SetObserver(&watch);
  while (player.PlayPresentedFrame(rt)) {
  }
  rt.SetObserver(previous);
  PlaybackResult result;
  result.frames = player.played();
  // A quit before the last frame is not reported as an error; result.frames then shows how far it
  // came.
  if (!player.error().empty())
    result.error = player.error();
  else if (!player.done() && !rt.quitRequested())
    result.error = "the playback stopped after " + std::to_string(player.played()) + " of " +
                   std::to_string(player.total()) + " frames";
  // Drops the source that would otherwise keep repeating the last frame's input.
  if (Input* input = rt.Find<Input>()) input->SetSource({});
  result.summary = watch.ended ? watch.summary : SummariseGame(rt);
  return result;
}

}  // namespace kubrelo
