#include "menu/save_problem_notice.h"

#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "menu/profile.h"

namespace kubrelo {

void SaveProblemNotice::Update() {
  const std::string& problem = Profile::saveStatus(runtime()).problem;
  if (label && label->text != problem) label->text = problem;
  if (banner && banner->activeSelf() == problem.empty()) banner->SetActive(!problem.empty());
}

}  // namespace kubrelo
