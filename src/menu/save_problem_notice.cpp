/*
 * Update compares the Profile's save problem with the text last shown, restarts the countdown when
 * it differs, and keeps the banner active while time remains.
 */
#include "menu/save_problem_notice.h"

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/ui/text.h"
#include "menu/profile.h"

namespace kubrelo {

void SaveProblemNotice::Update() {
  const std::string& problem = Profile::saveStatus(runtime()).problem;
  if (problem != shown_) {
    shown_ = problem;
    left_ = problem.empty() ? 0 : kShownSeconds;
    if (label) label->text = problem;
  } else if (left_ > 0) {
    left_ -= runtime().time().deltaTime;
  }
  bool show = left_ > 0;
  if (banner && banner->activeSelf() != show) banner->SetActive(show);
}

}  // namespace kubrelo
