// The "services" key of the headless state dump: the sign-in, the stored leaderboard, the ad
// network's state and the menu's unpaid-reward flag.
#pragma once

#include <nlohmann/json.hpp>

namespace kubrelo {

class Runtime;

/// {"signedIn", "userName", "leaderboard": [{"name", "score"}] best first, "adLoaded",
///  "bannerShown", "callbackCalled", "leaderboardShown"}; with the online provider also "online",
///  "boardOffline" and "pendingReports": [{"score", "leaderboard", "status"}].
nlohmann::json DumpServices(Runtime& runtime);
/// Registers DumpServices under "services" on the runtime's StateDump (when one is installed).
void RegisterServicesDump(Runtime& runtime);

}  // namespace kubrelo
