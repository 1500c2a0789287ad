// Moving the Profile between memory and the save file.
#include <cerrno>
#include <cmath>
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
  if (!moved) return {false, "It could not be kept under another name (" + moved.error() + ")."};
  return {true, "It is kept as " + kept + "."};
}

}  // namespace

Profile::SaveStatus& Profile::saveStatus(Runtime& runtime) {
  if (SaveStatus* status = runtime.Find<SaveStatus>()) return *status;
  return runtime.Install(std::make_unique<SaveStatus>());
}

void Profile::SaveGame(Runtime& runtime) {
  Storage* storage = runtime.Find<Storage>();
  if (!storage) {
    runtime.log().Warn("SaveGame: there is no data directory; the Profile is not saved");
    return;
  }
  SaveStatus& status = saveStatus(runtime);
  // The save file is there but could not be read: writing would destroy what it holds.
  if (status.held) return;
  std::vector<uint8_t> bytes = EncodeSave(CreateSaveGameObject());
  if (FileResult written = storage->WriteAtomically(kSaveFileName, bytes); !written) {
    // Said once: the game goes on with the Profile in memory and tries again at every save.
    if (status.problem.empty()) {
      runtime.log().Warn("SaveGame failed, the previous save is kept: " + written.error() +
                         ". The game goes on without saving.");
      status.problem =
          "Progress cannot be saved; the game goes on without saving.\n" + written.error();
    }
    return;
  }
  if (!status.problem.empty()) runtime.log().Write("SaveGame: the Profile is saved again");
  status.problem.clear();
}

void Profile::LoadGame(Runtime& runtime) {
  Storage* storage = runtime.Find<Storage>();
  if (!storage) {
    runtime.log().Warn("LoadGame: there is no data directory; the Profile stays as it is");
    return;
  }
  // While saves fail, or the file is held, the Profile in memory is newer than the file.
  SaveStatus& status = saveStatus(runtime);
  if (status.held) return;
  if (!status.problem.empty()) {
    SaveGame(runtime);
    return;
  }
  if (!storage->Exists(kSaveFileName)) {
    SaveGame(runtime);
    return;
  }

  std::vector<uint8_t> bytes;
  Save record;
  std::string problem;
  const std::string path = storage->PathOf(kSaveFileName);
  if (FileResult read = storage->Read(kSaveFileName, kMaxSaveFileBytes, &bytes); !read) {
    if (read.errorNumber() == ENOENT) {  // gone since it was looked for
      SaveGame(runtime);
      return;
    }
    if (read.errorNumber() != EFBIG) {
      // Not damaged: the bytes were never seen. The file stays where it is and is never saved
      // over in this run; the game plays with a reset Profile in memory.
      runtime.log().Warn(
          "The save file " + path + " cannot be read: " + read.error() +
          ". It is left as it is; the game goes on with a reset Profile and does not save.");
      status.problem = "The save file cannot be read, so progress is not saved.\n" + read.error();
      status.held = true;
      ResetFields(runtime);
      return;
    }
    problem = read.error();
  } else if (!DecodeSave(bytes, &record, &problem)) {
    problem = "not a readable save, " + problem;
  }

  if (!problem.empty()) {
    Kept kept = KeepDamagedSave(*storage);
    runtime.log().Warn("The save file " + path + " is damaged: " + problem + ". " + kept.sentence +
                       " The game goes on with a reset Profile.");
    ResetFields(runtime);
    // Saving over a damaged file that could not be kept would destroy it; the next save will.
    if (kept.ok) SaveGame(runtime);
    return;
  }

  int count = record.isHaveSkinList->Count();
  if (count < kSkinCount) {
    Kept kept = KeepDamagedSave(*storage);
    runtime.log().Warn("The save file " + path + " has " + std::to_string(count) +
                       " skins where the game has " + std::to_string(kSkinCount) + ". " +
                       kept.sentence +
                       " The game goes on with its Profile and the missing skins not owned.");
    Adopt(std::move(record));
    while (isHaveSkinList->Count() < kSkinCount) isHaveSkinList->Add(false);
    MakePlayable(runtime, path);
    if (kept.ok) SaveGame(runtime);
    return;
  }
  Adopt(std::move(record));
  MakePlayable(runtime, path);
}

void Profile::MakePlayable(Runtime& runtime, const std::string& path) {
  std::vector<std::string> changes;
  auto atLeastZero = [&](const char* name, int& value) {
    if (value >= 0) return;
    changes.push_back(std::string(name) + " " + std::to_string(value) + " reads as 0");
    value = 0;
  };
  atLeastZero("CountItem1", CountItem1);
  atLeastZero("CountItem2", CountItem2);
  atLeastZero("CountItem3", CountItem3);
  atLeastZero("CountItem4", CountItem4);
  atLeastZero("CountItem5", CountItem5);
  atLeastZero("currency0", currency0);
  atLeastZero("currency1", currency1);
  atLeastZero("viewAdCount", viewAdCount);
  if (skinNum < 1 || skinNum > kSkinCount) {
    changes.push_back("skinNum " + std::to_string(skinNum) + " names no skin, skin 1 is equipped");
    skinNum = 1;
  }
  auto volume = [&](const char* name, float& value) {
    if (value >= 0 && value <= 1) return;
    float played = std::isnan(value) ? 0.5f : value < 0 ? 0.0f : 1.0f;
    changes.push_back(std::string(name) + " " + std::to_string(value) + " plays as " +
                      std::to_string(played));
    value = played;
  };
  volume("fxVol", fxVol);
  volume("bgmVol", bgmVol);
  if (changes.empty()) return;
  std::string line = "The save file " + path + " holds values the game cannot play with:";
  for (size_t i = 0; i < changes.size(); ++i) line += (i ? "; " : " ") + changes[i];
  runtime.log().Warn(line + ". The file keeps them until the next save.");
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
