/*
 * Looks up service identifiers in the installed Settings on each call, without keeping a copy.
 */
#include "services/game_service_ids.h"

#include "engine/core/runtime.h"
#include "engine/platform/settings.h"

namespace kubrelo {

std::string ServiceSetting(Runtime& runtime, const char* key) {
  const Settings* settings = runtime.Find<Settings>();
  if (settings && settings->Has(key)) return settings->Get(key);
  // Reached both when no Settings is installed and when the key is absent, so the message alone
  // does not tell which.
  runtime.log().WarnOnce(std::string("The setting ") + key + " is missing from the settings file");
  return {};
}

std::string GameServiceIds::leaderboard(Runtime& runtime) {
  return ServiceSetting(runtime, kLeaderboardKey);
}

}  // namespace kubrelo
