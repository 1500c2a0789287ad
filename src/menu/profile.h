// The Profile: everything about the player that outlives a game, in class-wide fields that both
// scenes read and assign directly. MenuManager (menu_manager.h) derives from Profile, so the
// game writes `MenuManager::currency0`, `MenuManager::SaveGame(runtime())` and so on. A change
// reaches the save file only when SaveGame is called.
//
// Before anything has run every field is zero or false and the skin list is empty; the menu's
// start-up loads or resets the Profile before anything reads it (EnsureProfileLoaded does the
// same for a game started directly in the game scene).
//
// The save file is the data directory (the Storage service) followed by "/gamesave.save". It is
// replaced atomically on every save, so an interrupted save leaves the previous one whole. A
// damaged save is never half-read: LoadGame keeps it beside the save under a new name, says so
// in the log, and goes on with a sound Profile (see LoadGame).
#pragma once

#include <memory>

#include <nlohmann/json.hpp>

#include "engine/serialization/bool_list.h"
#include "menu/save.h"

namespace kubrelo {

class Runtime;

class Profile {
 public:
  // Item stock: move-up, pierce, double, big ball, re-aim.
  static inline int CountItem1 = 0;
  static inline int CountItem2 = 0;
  static inline int CountItem3 = 0;
  static inline int CountItem4 = 0;
  static inline int CountItem5 = 0;
  /// Earned at game over and by the hot-time reward; spent on skins.
  static inline int currency0 = 0;
  /// Earned by the daily, hot-time and ad-view rewards; spent on items.
  static inline int currency1 = 0;
  /// Owned flags of the 25 ball skins; entry i is skin i + 1. Writes count as changes.
  static inline std::shared_ptr<BoolList> isHaveSkinList = std::make_shared<BoolList>();
  /// Equipped skin, 1 to 25.
  static inline int skinNum = 0;
  /// UTC day and month of the last paid rewarded video, and the paid videos on that day.
  static inline int viewAdDay = 0;
  static inline int viewAdMonth = 0;
  static inline int viewAdCount = 0;
  /// UTC day and month of the menu start that opened the current reward day.
  static inline int loginDay = 0;
  static inline int loginMonth = 0;

 protected:
  // The menu controller's own flags.
  static inline bool isGetDailyReward = false;
  static inline bool isGetHottimeReward = false;
  static inline bool isSetAlarm = false;
  static inline bool isAllowTerms = false;

 public:
  /// Effect and music volumes, 0 to 1.
  static inline float fxVol = 0;
  static inline float bgmVol = 0;

  static constexpr const char* kSaveFileName = "gamesave.save";
  static constexpr int kSkinCount = 25;
  /// Appended to the save file's name, with "-N", to keep a damaged save.
  static constexpr const char* kDamagedSuffix = ".damaged";

  /// A new record with the 20 fields copied; it shares the Profile's skin list object.
  static Save CreateSaveGameObject();
  /// Writes the Profile to the save file, replacing it atomically. A failure (no data
  /// directory, no space, no permission) is logged and leaves the previous save in place.
  static void SaveGame(Runtime& runtime);
  /// Reads the save file into the Profile; with no file, writes the Profile as it is. A file
  /// that cannot be read as a `Save` is kept aside and the Profile becomes the reset Profile
  /// (without cancelling notifications), which is then saved. A readable save whose skin list
  /// has fewer than 25 entries is kept aside too, and its fields are taken with the list padded
  /// with unowned skins, then saved.
  static void LoadGame(Runtime& runtime);
  /// The reset without the scene reload: resets the fields, builds the 25-entry skin list,
  /// logs its count, cancels every scheduled notification and saves.
  static void ResetProfileAndSave(Runtime& runtime);
  /// What the menu's start-up does for the Profile, for a game started in the game scene: the
  /// reset Profile is saved when there is no save file yet, then LoadGame.
  static void EnsureProfileLoaded(Runtime& runtime);

  /// What one watched rewarded video pays in currency1, and how many are paid per UTC day (in the
  /// menu and in the game alike).
  static constexpr int kAdViewReward = 30;
  static constexpr int kDailyPaidViews = 10;
  /// Whether one more paid video may start on that UTC day. A day other than the last paid
  /// view's (day of month or month differ; the year is not compared) starts its count at 0.
  static bool AdViewAllowed(int day, int month);
  /// Pays one watched video and counts it towards the UTC day on which it started, even when it
  /// ends after midnight: that day becomes the last paid view's, with one view more (the first of
  /// its count when it is another day). The caller saves.
  static void PayAdView(int day, int month);

  /// The Profile's 20 fields by name, the skin list as an array of booleans (the state dump).
  static nlohmann::json DumpProfile();

  /// Takes a record's fields as the Profile without saving: a replay plays with the Profile its
  /// recording started with, and the player's own save is left alone.
  static void Assign(Save&& record) { Adopt(std::move(record)); }

 private:
  static void ResetFields(Runtime& runtime);
  static void Adopt(Save&& record);
};

}  // namespace kubrelo
