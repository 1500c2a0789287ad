/*
 * Builds the warning banner and connects it to the component that controls it. The canvas carries
 * SaveProblemNotice, which is given the banner object and its text label. Sorting order 1000
 * places the canvas over those with lower orders.
 */
#include "scenes/save_problem_banner.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/widget_factory.h"
#include "menu/save_problem_notice.h"
#include "scenes/palette.h"

namespace kubrelo {

void BuildSaveProblemBanner(Scene& scene) {
  Object& canvas = CreateCanvas(scene, {.name = "SaveProblemCanvas", .sortingOrder = 1000});
  // It sits on the canvas and not on the banner, so hiding the banner leaves the notice's own
  // object active.
  SaveProblemNotice& notice = canvas.AddComponent<SaveProblemNotice>();
  // A notice never keeps a press from the control under it.
  Image& banner = CreateImage(canvas, {.name = "SaveProblemBanner",
                                       .place = {anchor::kTop, {0, -16}, {1040, 150}, {0.5f, 1}},
                                       .picture = "UI/Panel",
                                       .color = palette::kWarningBanner,
                                       .type = ImageType::Sliced,
                                       .raycastTarget = false});
  notice.banner = &banner.object();
  notice.label = &CreateText(banner.object(), {.name = "SaveProblemText",
                                               .place = {anchor::kCenter, {0, 0}, {990, 136}},
                                               .fontSize = 30,
                                               .alignment = TextAnchor::MiddleCenter,
                                               .bold = true});
  // Hidden last, once the notice holds both references; the label has been given no text yet.
  banner.object().SetActive(false);
}

}  // namespace kubrelo
