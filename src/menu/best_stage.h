// The player's best stage: the highest stage a game of this Profile has ended at. It lives beside
// the save file in a small file of its own (DATA_DIR/best_stage.json, {"bestStage": N}), replaced
// atomically at every new best, so the save file keeps its format. No file means no game has
// ended yet; a file that cannot be read counts as no best (the log says why) and is replaced by
// the next best.
#pragma once

namespace kubrelo {

class Runtime;

class BestStage {
 public:
  static constexpr const char* kFileName = "best_stage.json";

  /// The best stage recorded, 0 when there is none.
  static int Load(Runtime& runtime);
  /// Records the stage a game ended at; true when it beats the best so far (the file is then
  /// replaced, or the log says why it could not be).
  static bool Record(Runtime& runtime, int stage);
  /// A reset Profile starts with no best: an existing file is set back to 0.
  static void Reset(Runtime& runtime);
};

}  // namespace kubrelo
