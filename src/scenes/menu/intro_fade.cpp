// The black layer over the whole menu as it starts, with the game's logo; the start-up fades
// the logo in and the layer out (MenuManager::blackLayer).
#include "engine/core/object.h"
#include "menu/menu_manager.h"
#include "scenes/menu/menu_panels.h"
#include "scenes/palette.h"

namespace kubrelo {

using namespace anchor;

void BuildIntroFade(Object& canvas, MenuManager& mm) {
  Image& layer =
      CreateImage(canvas, {.name = "BlackLayer", .place = Stretched(), .color = palette::kBlack});
  // The logo starts clear: the fade brings it in.
  CreateImage(layer.object(), {.name = "BlackLayerLogo",
                               .place = {kCenter, {0, 60}, {460, 460}},
                               .picture = "UI/AppIcon",
                               .color = {1, 1, 1, 0},
                               .type = ImageType::Simple,
                               .preserveAspect = true,
                               .raycastTarget = false});
  mm.blackLayer = &layer;
}

}  // namespace kubrelo
