#include "services/services_dump.h"

#include "engine/core/runtime.h"
#include "engine/core/state_dump.h"
#include "engine/platform/local_ads.h"
#include "engine/platform/local_game_services.h"
#include "services/game_service_ids.h"
#include "services/test.h"

namespace kubrelo {

nlohmann::json DumpServices(Runtime& runtime) {
  nlohmann::json out = nlohmann::json::object();
  GameServices* gs = runtime.Find<GameServices>();
  auto* local = dynamic_cast<LocalGameServices*>(gs);
  out["signedIn"] = gs && gs->IsSignedIn();
  out["userName"] = gs ? gs->UserName() : "";
  nlohmann::json board = nlohmann::json::array();
  if (local)
    for (const auto& e : local->Entries(GameServiceIds::leaderboard(runtime)))
      board.push_back({{"name", e.name}, {"score", e.score}});
  out["leaderboard"] = board;
  Ads* ads = runtime.Find<Ads>();
  auto* localAds = dynamic_cast<LocalAds*>(ads);
  out["adLoaded"] = ads && ads->RewardBasedVideo().IsLoaded();
  out["bannerShown"] = localAds && localAds->bannerShown();
  out["callbackCalled"] = Test::callbackCalled.load();
  out["leaderboardShown"] = local && local->leaderboardShown();
  return out;
}

void RegisterServicesDump(Runtime& runtime) {
  if (StateDump* dump = runtime.Find<StateDump>())
    dump->Add("services", [](Runtime& rt) { return DumpServices(rt); });
}

}  // namespace kubrelo
