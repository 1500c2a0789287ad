// The 20 members of `Save` in file order, with their names, for the code that walks them all
// (the codec, the JSON form of the save tool and the dump).
#pragma once

#include <array>
#include <memory>
#include <variant>

#include "menu/save.h"

namespace kubrelo {

struct SaveField {
  const char* name;
  std::variant<int Save::*, bool Save::*, float Save::*, std::shared_ptr<BoolList> Save::*> field;
};

inline const std::array<SaveField, 20> kSaveFields = {{
    {"CountItem1", &Save::CountItem1},
    {"CountItem2", &Save::CountItem2},
    {"CountItem3", &Save::CountItem3},
    {"CountItem4", &Save::CountItem4},
    {"CountItem5", &Save::CountItem5},
    {"skinNum", &Save::skinNum},
    {"currency0", &Save::currency0},
    {"currency1", &Save::currency1},
    {"viewAdDay", &Save::viewAdDay},
    {"viewAdMonth", &Save::viewAdMonth},
    {"viewAdCount", &Save::viewAdCount},
    {"loginDay", &Save::loginDay},
    {"loginMonth", &Save::loginMonth},
    {"isGetDailyReward", &Save::isGetDailyReward},
    {"isGetHottimeReward", &Save::isGetHottimeReward},
    {"isSetAlarm", &Save::isSetAlarm},
    {"isAllowTerms", &Save::isAllowTerms},
    {"isHaveSkinList", &Save::isHaveSkinList},
    {"fxVol", &Save::fxVol},
    {"bgmVol", &Save::bgmVol},
}};

/// Calls f(name, member) for every field of the record, in file order.
template <class F>
void ForEachSaveField(Save& save, F&& f) {
  for (const SaveField& field : kSaveFields)
    std::visit([&](auto member) { f(field.name, save.*member); }, field.field);
}
template <class F>
void ForEachSaveField(const Save& save, F&& f) {
  for (const SaveField& field : kSaveFields)
    std::visit([&](auto member) { f(field.name, save.*member); }, field.field);
}

}  // namespace kubrelo
