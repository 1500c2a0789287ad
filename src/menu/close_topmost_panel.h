// What Escape (or a controller's B) does in the menu: what the close button of the topmost open
// panel does. The reset question first, then a reward pop-up (the video's, the hot time's, the
// daily one), then the settings or the shop. The terms panel needs an answer and stays.
#pragma once

namespace kubrelo {

class MenuManager;

void CloseTopmostPanel(MenuManager& menu);

}  // namespace kubrelo
