// The banner at the bottom of the screen, on the menu and the game scene.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/component.h"
#include "engine/platform/ads.h"

namespace kubrelo {

class AdBanner : public Component {
 public:
  /// The banner handle made at start-up, kept for the component's life: the banner stays on
  /// screen while it lives and goes with the scene.
  std::unique_ptr<BannerView> bannerView;
  /// While this says so (the menu's start splash is up), the banner waits; null: never.
  std::function<bool()> holdWhile;

  /// Initialises the ad network with the app identifier, then RequestBanner unless held.
  void Start() override;
  /// Requests the banner once the hold is over.
  void Update() override;
  /// Creates the standard-size banner at the bottom for the banner unit and loads it.
  void RequestBanner();
};

}  // namespace kubrelo
