/*
 * Builds a JSON snapshot of the game-services and ad state and registers it with the runtime's
 * state dump. The provider and ad network are looked up anew for each snapshot, and either may be
 * absent: their fields then fall back to false, an empty name or an empty list. Details that the
 * common interfaces lack are read by casting to the concrete local or online class.
 */
#include "services/services_dump.h"

#include "engine/core/runtime.h"
#include "engine/core/state_dump.h"
#include "engine/platform/local_ads.h"
#include "engine/platform/local_game_services.h"
#include "services/game_service_ids.h"
#include "services/menu_rewarded_video.h"
#include "services_online/online_game_services.h"

namespace kubrelo {

nlohmann::json DumpServices(Runtime& runtime) {
  nlohmann::json out = nlohmann::json::object();
  GameServices* gs = runtime.Find<GameServices>();
  // dynamic_cast of a null pointer gives null, so with no provider both casts are null and the
  // tests below need no separate check.
  auto* local = dynamic_cast<LocalGameServices*>(gs);
  auto* online = dynamic_cast<OnlineGameServices*>(gs);
  out["signedIn"] = gs && gs->IsSignedIn();
  out["userName"] = gs ? gs->UserName() : "";
  // Starts as an explicit array so that a board with no entries is written as [] and not as null.
  nlohmann::json board = nlohmann::json::array();
  std::vector<LeaderboardEntry> entries = local
                                              ? local->Entries(GameServiceIds::leaderboard(runtime))
                                          : online ? online->lastBoard()
                                                   : std::vector<LeaderboardEntry>();
  for (const auto& e : entries) board.push_back({{"name", e.name}, {"score", e.score}});
  out["leaderboard"] = board;
  if (online) {
    // The online board as last read, whether that read was offline, and the player's reports
    // not yet verified.
    out["online"] = true;
    out["boardOffline"] = online->boardOffline();
    nlohmann::json reports = nlohmann::json::array();
    for (const auto& r : online->pendingReports())
      reports.push_back(
          {{"score", r.score}, {"leaderboard", r.leaderboard}, {"status", r.status()}});
    out["pendingReports"] = reports;
  }
  Ads* ads = runtime.Find<Ads>();
  auto* localAds = dynamic_cast<LocalAds*>(ads);
  out["adLoaded"] = ads && ads->RewardBasedVideo().IsLoaded();
  out["bannerShown"] = localAds && localAds->bannerShown();
  // Only reads the flag; clearing it here would take an earned reward away from the frame that
  // should pay it.
  out["callbackCalled"] = Test::callbackCalled.load();
  out["leaderboardShown"] =
      (local && local->leaderboardShown()) || (online && online->leaderboardShown());
  return out;
}

void RegisterServicesDump(Runtime& runtime) {
  // The StateDump must be installed before this call, otherwise nothing is registered. The
  // callback captures nothing and uses the runtime it is handed.
  if (StateDump* dump = runtime.Find<StateDump>())
    dump->Add("services", [](Runtime& rt) { return DumpServices(rt); });
}

}  // namespace kubrelo
