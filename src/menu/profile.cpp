/*
 * Moves the class-wide Profile fields into a `Save` record and back, and counts the paid ad views.
 * CreateSaveGameObject and Adopt mirror each other line by line: a field missing from either is
 * lost on its way to or from the file. The methods here change memory only.
 */
#include "menu/profile.h"

#include "engine/core/saturating.h"
#include "menu/save_json.h"

namespace kubrelo {

bool Profile::AdViewAllowed(int day, int month) {
  // The query itself writes: after ten views on day 5, asking about day 6 zeroes the count and
  // allows the view, while the stored date stays at day 5 until PayAdView.
  if (day != viewAdDay || month != viewAdMonth) viewAdCount = 0;
  return viewAdCount < kDailyPaidViews;
}

void Profile::PayAdView(int day, int month) {
  // Must come before the date is overwritten below, or a new day would go on counting from the old
  // total.
  if (day != viewAdDay || month != viewAdMonth) viewAdCount = 0;
  viewAdDay = day;
  viewAdMonth = month;
  viewAdCount = SaturatingAdd(viewAdCount, 1);
  currency1 = SaturatingAdd(currency1, kAdViewReward);
}

Save Profile::CreateSaveGameObject() {
  Save save;
  save.CountItem1 = CountItem1;
  save.CountItem2 = CountItem2;
  save.CountItem3 = CountItem3;
  save.CountItem4 = CountItem4;
  save.CountItem5 = CountItem5;
  save.skinNum = skinNum;
  save.currency0 = currency0;
  save.currency1 = currency1;
  save.viewAdDay = viewAdDay;
  save.viewAdMonth = viewAdMonth;
  save.viewAdCount = viewAdCount;
  save.loginDay = loginDay;
  save.loginMonth = loginMonth;
  save.isGetDailyReward = isGetDailyReward;
  save.isGetHottimeReward = isGetHottimeReward;
  save.isSetAlarm = isSetAlarm;
  save.isAllowTerms = isAllowTerms;
  save.isHaveSkinList = isHaveSkinList;  // the same list object, not a copy
  save.fxVol = fxVol;
  save.bgmVol = bgmVol;
  return save;
}

// Takes the values unchecked; LoadGame follows it with MakePlayable, which brings them into range.
void Profile::Adopt(Save&& record) {
  CountItem1 = record.CountItem1;
  CountItem2 = record.CountItem2;
  CountItem3 = record.CountItem3;
  CountItem4 = record.CountItem4;
  CountItem5 = record.CountItem5;
  skinNum = record.skinNum;
  currency0 = record.currency0;
  currency1 = record.currency1;
  viewAdDay = record.viewAdDay;
  viewAdMonth = record.viewAdMonth;
  viewAdCount = record.viewAdCount;
  loginDay = record.loginDay;
  loginMonth = record.loginMonth;
  isGetDailyReward = record.isGetDailyReward;
  isGetHottimeReward = record.isGetHottimeReward;
  isSetAlarm = record.isSetAlarm;
  isAllowTerms = record.isAllowTerms;
  isHaveSkinList = std::move(record.isHaveSkinList);  // the list read from the file
  fxVol = record.fxVol;
  bgmVol = record.bgmVol;
}

nlohmann::json Profile::DumpProfile() {
  return SaveFieldsToJson(CreateSaveGameObject());
}

}  // namespace kubrelo
