// The whole Profile for tests, the menu's own flags included, and a way back to its state before
// anything ran.
#pragma once

#include "menu/profile.h"

namespace kubrelo {

/// The Profile with its menu-only flags reachable, and a way back to its state before anything ran.
struct ProfileAccess : Profile {
  using Profile::isAllowTerms;
  using Profile::isGetDailyReward;
  using Profile::isGetHottimeReward;
  using Profile::isSetAlarm;

  static void Clear() {
    CountItem1 = CountItem2 = CountItem3 = CountItem4 = CountItem5 = 0;
    currency0 = currency1 = 0;
    isHaveSkinList = std::make_shared<BoolList>();
    skinNum = viewAdDay = viewAdMonth = viewAdCount = loginDay = loginMonth = 0;
    isGetDailyReward = isGetHottimeReward = isSetAlarm = isAllowTerms = false;
    fxVol = bgmVol = 0;
  }
};

}  // namespace kubrelo
