// The `Save` record: the Profile as the save file holds it, 20 fields in file order. The skin
// list is shared, not copied: a record made by CreateSaveGameObject refers to the Profile's own
// list object, and a record read from a file brings the list object that LoadGame then adopts.
#pragma once

#include <memory>

#include "engine/serialization/bool_list.h"

namespace kubrelo {

static_assert(sizeof(int) == 4, "the Profile's integers are 32-bit");

struct Save {
  int CountItem1 = 0;
  int CountItem2 = 0;
  int CountItem3 = 0;
  int CountItem4 = 0;
  int CountItem5 = 0;
  int skinNum = 1;
  int currency0 = 0;
  int currency1 = 0;
  int viewAdDay = 0;
  int viewAdMonth = 0;
  int viewAdCount = 0;
  int loginDay = 0;
  int loginMonth = 0;
  bool isGetDailyReward = false;
  bool isGetHottimeReward = false;
  bool isSetAlarm = false;
  bool isAllowTerms = false;
  std::shared_ptr<BoolList> isHaveSkinList = std::make_shared<BoolList>();
  float fxVol = 0.5f;
  float bgmVol = 0.5f;
};

}  // namespace kubrelo
