// Moving the Profile between memory and the save file.
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/platform/notifications.h"
#include "engine/platform/storage.h"
#include "menu/best_stage.h"
#include "menu/profile.h"
#include "menu/save_codec.h"

namespace kubrelo {

namespace {

// LoadGame appends the sentence to its warnings, and writes a fresh save under the old name only
// when ok is true.
struct Kept {
  bool ok;
  std::string sentence;  // for the log: where the file went, or why it stayed
};

// Keeps a damaged save under a new name beside the save, so that nothing the player had is
// destroyed.
Kept KeepDamagedSave(const Storage& storage) {
  std::string kept;
  FileResult moved = storage.MoveAside(Profile::kSaveFileName, Profile::kDamagedSuffix, &kept);
  if (!moved) return {false, "It could not be kept under another name (" + moved.error + ")."};
  return {true, "It is kept as " + kept + "."};
}

}  // namespace

void Profile::SaveGame(Runtime& runtime) {
  Storage* storage = runtime.Find<Storage>();
  if (!storage) {
    runtime.log().Warn("SaveGame: there is no data directory; the Profile is not saved");
    return;
  }
  // The record is encoded completely in memory first, so storage receives the finished bytes in a
  // single call.
  std::vector<uint8_t> bytes = EncodeSave(CreateSaveGameObject());
  if (FileResult written = storage->WriteAtomically(kSaveFileName, bytes); !written)
    runtime.log().Warn("SaveGame failed, the previous save is kept: " + written.error);
}

void Profile::LoadGame(Runtime& runtime) {
  Storage* storage = runtime.Find<Storage>();
  if (!storage) {
    runtime.log().Warn("LoadGame: there is no data directory; the Profile stays as it is");
    return;
  }
  // A missing file does not count as damage: the Profile's current values are written out as they
  // stand, with no reset and no warning.
  if (!storage->Exists(kSaveFileName)) {
    SaveGame(runtime);
    return;
  }

  std::vector<uint8_t> bytes;
  Save record;
  std::string problem;
  // The problem stays empty only if both steps succeed, so a failed read is handled below exactly
  // like bytes that do not decode.
  if (FileResult read = storage->Read(kSaveFileName, kMaxSaveFileBytes, &bytes); !read)
    problem = read.error;
  else if (!DecodeSave(bytes, &record, &problem))
    problem = "not a readable save, " + problem;

  const std::string path = storage->PathOf(kSaveFileName);
  if (!problem.empty()) {
    // The move has to come before the SaveGame below, which writes to the same file name.
    Kept kept = KeepDamagedSave(*storage);
    runtime.log().Warn("The save file " + path + " is damaged: " + problem + ". " + kept.sentence +
                        " The game goes on with a reset Profile.");
    ResetFields(runtime);
    // Saving over a damaged file that could not be kept would destroy it; the next save will.
    if (kept.ok) SaveGame(runtime);
    return;
  }

  // DecodeSave gives the record a new list object on success, so the pointer can be followed here
  // without a test.
  int count = record.isHaveSkinList->Count();
  // A longer list is adopted unchanged; only a shorter one is filled up. With 20 entries, five
  // false ones are appended to reach 25.
  if (count < kSkinCount) {
    Kept kept = KeepDamagedSave(*storage);
    runtime.log().Warn("The save file " + path + " has " + std::to_string(count) +
                        " skins where the game has " + std::to_string(kSkinCount) + ". " + kept.sentence +
                        " The game goes on with its Profile and the missing skins not owned.");
    // Adopt has to run before the loop, which appends to the Profile's own list and not to the
    // record's.
    Adopt(std::move(record));
    while (isHaveSkinList->Count() < kSkinCount) isHaveSkinList->Add(false);
    if (kept.ok) SaveGame(runtime);
    return;
  }
  Adopt(std::move(record));
}

// Changes memory only, so a caller that wants the reset on disk must call SaveGame afterwards. The
// login day and month, the ad day and month and isSetAlarm are not touched and keep their values.
void Profile::ResetFields(Runtime& runtime) {
  CountItem1 = CountItem2 = CountItem3 = CountItem4 = CountItem5 = 0;
  skinNum = 1;
  currency0 = currency1 = 0;
  viewAdCount = 0;
  isGetDailyReward = false;
  isGetHottimeReward = false;
  fxVol = 0.5f;
  bgmVol = 0.5f;
  isAllowTerms = false;
  // skinNum counts from 1 and the list from 0, so the one owned entry, index 0, is the skin that
  // skinNum 1 equips.
  auto skins = std::make_shared<BoolList>();
  skins->Add(true);
  for (int i = 1; i < kSkinCount; ++i) skins->Add(false);
  isHaveSkinList = std::move(skins);
  runtime.log().Write("isHaveSkinList.Count = " + std::to_string(isHaveSkinList->Count()));
}

void Profile::ResetProfileAndSave(Runtime& runtime) {
  ResetFields(runtime);
  if (NotificationService* notifications = runtime.Find<NotificationService>())
    notifications->CancelAll();
  BestStage::Reset(runtime);
  SaveGame(runtime);
}

// Without a save file the reset writes one first, which LoadGame then reads back. Without storage
// the reset is skipped, and LoadGame warns and leaves the Profile alone.
void Profile::EnsureProfileLoaded(Runtime& runtime) {
  Storage* storage = runtime.Find<Storage>();
  if (storage && !storage->Exists(kSaveFileName)) ResetProfileAndSave(runtime);
  LoadGame(runtime);
}

}  // namespace kubrelo
