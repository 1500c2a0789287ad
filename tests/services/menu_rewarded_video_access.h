// Clears the class-wide state of the rewarded-video controllers between tests.
#pragma once

#include "services/menu_rewarded_video.h"

namespace kubrelo {

struct TestAccess {
  static void Reset() {
    kubrelo::Test::callbackCalled = false;
    kubrelo::Test::viewRewarded_ = false;
    kubrelo::Test::viewStartDay_ = kubrelo::Test::viewStartMonth_ = 0;
  }
};

}  // namespace kubrelo
