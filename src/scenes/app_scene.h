// "App_Scene": the menu scene, the first scene of the game. It lays out the menu on a 1080 x 1920
// screen canvas (currencies, the start, shop and settings buttons, the shop with its item and
// skin tabs, the settings and terms panels, the reward and reset popups, the intro fade), plays
// the menu music, and binds every control to its MenuManager handler.
#pragma once

namespace kubrelo {

class Runtime;

/// Registers the scene builder "App_Scene" and the state dump's keys "MenuManager" (the Profile,
/// and in the menu scene the lengths of the shop's lists), "notifications" and "opened".
void RegisterAppScene(Runtime& runtime);

}  // namespace kubrelo
