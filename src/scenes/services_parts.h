// The online services' parts of the menu and the game scene, for their builders to add:
//  - the menu: the banner and the rewarded-video controller `Test`, with the "ViewAdButton"
//    that offers a video (paid, ten a UTC day);
//  - the game scene: the banner, `Test2` with its "GameViewAdButton" (pays nothing), and the
//    `LoginManager` that the ranking control calls.
#pragma once

#include "engine/core/math.h"

namespace kubrelo {

class LoginManager;
class MenuManager;
class Object;
class Button;
class Scene;
class Test;
class Test2;

/// Adds an "AdBanner" object and a "RewardedVideo" object carrying Test (its sMenuManager set
/// to menu), and the "ViewAdButton" under canvas at the given anchored position.
Test& AddMenuAds(Scene& scene, Object& canvas, MenuManager& menu, Vec2 buttonPosition = {0, -700});
/// The game scene's rewarded video and its button.
struct GameAds {
  Test2& video;
  Button& button;
};
/// Adds an "AdBanner" object, a "RewardedVideo" object carrying Test2, and the compact
/// "GameViewAdButton" ("Video") under canvas at the given anchored position.
GameAds AddGameAds(Scene& scene, Object& canvas, Vec2 buttonPosition);
/// Adds a "LoginManager" object carrying LoginManager (for the controller's loginManagerSc).
LoginManager& AddLoginManager(Scene& scene);

}  // namespace kubrelo
