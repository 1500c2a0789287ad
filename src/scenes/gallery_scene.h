// "Gallery": every piece of the game's art on one screen, for looking at it: the 25 ball skins
// animated, the 25 shop icons, blocks across the hit-point colours, the special block, the
// pickup, and the three effects playing over and over.
#pragma once

namespace kubrelo {
class Runtime;
void RegisterGalleryScene(Runtime& runtime);
}  // namespace kubrelo
