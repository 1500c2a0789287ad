/*
 * Shows the banner once nothing holds it back: Start requests it at once if there is no hold,
 * otherwise Update asks again until the hold ends. Without an Ads service nothing is requested.
 */
#include "services/ad_banner.h"

#include "engine/core/runtime.h"
#include "services/game_service_ids.h"

namespace kubrelo {

void AdBanner::Start() {
  Ads* ads = runtime().Find<Ads>();
  if (!ads) return;
  ads->Initialize(ServiceSetting(runtime(), AdIds::kAppIdKey));
  if (!holdWhile || !holdWhile()) RequestBanner();
}

void AdBanner::Update() {
  // A banner already made ends the polling; with no hold set, the request was Start's job.
  if (bannerView || !holdWhile || holdWhile()) return;
  RequestBanner();
}

void AdBanner::RequestBanner() {
  Ads* ads = runtime().Find<Ads>();
  if (!ads) return;
  bannerView = ads->CreateBanner(ServiceSetting(runtime(), AdIds::kBannerUnitIdKey),
                                 AdSize::Banner(), AdPosition::Bottom);
  AdRequest request = AdRequest::Builder().Build();
  bannerView->LoadAd(request);
}

}  // namespace kubrelo
