// The game scene's keys of the headless state dump: "TouchContol", "BlockManager", "balls",
// "field", "labels" and "SoundManager", each present only while the game scene is loaded.
#pragma once

namespace kubrelo {
class StateDump;
void RegisterGameDump(StateDump& dump);
}  // namespace kubrelo
