/*
 * Looks up service identifiers in the settings by key, giving an empty string when one is absent.
 */
#include "services/game_service_ids.h"

#include <set>

#include "engine/core/runtime.h"
#include "engine/platform/settings.h"

namespace kubrelo {

std::string ServiceSetting(Runtime& runtime, const char* key) {
  const Settings* settings = runtime.Find<Settings>();
  if (settings && settings->Has(key)) return settings->Get(key);
  static std::set<std::string> reported;
  // The set lasts for the whole process and insert reports true for a new key alone, so repeated
  // lookups warn once per key.
  if (reported.insert(key).second)
    runtime.log().Warn(std::string("The setting ") + key + " is missing from the settings file");
  return {};
}

std::string GameServiceIds::leaderboard(Runtime& runtime) {
  return ServiceSetting(runtime, kLeaderboardKey);
}

}  // namespace kubrelo
