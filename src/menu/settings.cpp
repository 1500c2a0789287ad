// The terms panel, the settings panel with its volume sliders, the hot-time reminder and the
// reset question. The terms documents' addresses come from the game's settings file
// (data/settings.json, keys termsOfServiceUrl and pushTermsUrl).
#include "engine/platform/settings.h"
#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/platform/browser.h"
#include "engine/platform/notifications.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "menu/menu_manager.h"

namespace kubrelo {

namespace {

// The hot-time reminder, 5 s after the terms are confirmed with notifications allowed.
LocalNotification HottimeReminder() {
  LocalNotification n;
  n.delaySeconds = 5;
  n.title = "Kubrelo";
  n.text = "핫타임 보상을 수령하세요!";
  // Copied from the text, so it has to follow that assignment.
  n.tickerText = n.text;
  n.smallIcon = NotificationIcon::Message;
  n.smallIconColor = {0, 0.6f, 1, 1};
  n.largeIconIsAppIcon = true;
  n.sound = n.vibrate = n.light = true;
  n.repeats = false;
  return n;
}

}  // namespace

// Finds a toggle by its child position in the terms panel, or null when the panel, child or
// component is absent. The callers rely on the order of the children: 0 is the confirm button, 2
// the terms toggle and 4 the push toggle.
Toggle* MenuManager::TermsToggle(int child) const {
  Object* holder = termsOfServicePrefab ? termsOfServicePrefab->GetChild(child) : nullptr;
  return holder ? holder->GetComponent<Toggle>() : nullptr;
}

void MenuManager::ToggleAllowTerms() {
  Toggle* terms = TermsToggle(2);
  Object* confirmObject = termsOfServicePrefab ? termsOfServicePrefab->GetChild(0) : nullptr;
  Button* confirm = confirmObject ? confirmObject->GetComponent<Button>() : nullptr;
  // A toggle that cannot be found counts as not agreed, which keeps the confirm button disabled.
  isAllowTerms = terms && terms->isOn();
  if (confirm) confirm->interactable = isAllowTerms;
}

void MenuManager::TogglePush() {
  // Unlike the terms, a toggle that cannot be found leaves the earlier choice as it is.
  if (Toggle* push = TermsToggle(4)) isSetAlarm = push->isOn();
}

std::string MenuManager::SettingOrEmpty(const char* key) const {
  const Settings* settings = runtime().Find<Settings>();
  return settings ? settings->Get(key) : std::string();
}

void MenuManager::OpenDocument(const char* key) {
  std::string address = SettingOrEmpty(key);
  Browser* browser = runtime().Find<Browser>();
  // An empty address covers both a key without a value and a runtime without Settings, since
  // SettingOrEmpty returns "" for each.
  if (address.empty() || !browser) {
    log().Warn(std::string("The settings give no address for ") + key);
    return;
  }
  if (!browser->Open(address)) log().Warn("Could not open " + address);
}

void MenuManager::OpenTermsOfService() {
  OpenDocument(kTermsOfServiceKey);
}

void MenuManager::OpenToermsOfPush() {
  OpenDocument(kPushTermsKey);
}

void MenuManager::ConfirmTerms() {
  SaveGame(runtime());
  NotificationService* notifications = runtime().Find<NotificationService>();
  // Cancelling comes before scheduling, so confirming again leaves one reminder instead of two,
  // and confirming with the alarm off leaves none.
  if (notifications) notifications->CancelAll();
  if (isSetAlarm && notifications) notifications->Schedule(HottimeReminder());
  if (termsOfServicePrefab) termsOfServicePrefab->SetActive(false);
}

void MenuManager::CreditsOpen() {
  // The controls are set from the stored values before the panel is shown, so it opens with the
  // current choices.
  if (pushTogglePrefab)
    if (Toggle* push = pushTogglePrefab->GetComponent<Toggle>()) push->SetIsOn(isSetAlarm);
  if (fxSliderObj) fxSliderObj->SetValue(fxVol);
  if (bgmSliderObj) bgmSliderObj->SetValue(bgmVol);
  if (settingPrefab) settingPrefab->SetActive(true);
}

void MenuManager::OnFXValueChange() {
  if (fxSliderObj) fxVol = fxSliderObj->value();
}

void MenuManager::OnBGMValueChange() {
  if (bgmSliderObj) bgmVol = bgmSliderObj->value();
  // The music volume is applied to the playing track at once, while the effects volume above is
  // only stored in fxVol.
  if (bgmTrackObj) bgmTrackObj->volume = bgmVol;
}

void MenuManager::OpenResetAsk() {
  if (popup_ResetAsk) popup_ResetAsk->SetActive(true);
}

void MenuManager::CloseResetAsk() {
  if (popup_ResetAsk) popup_ResetAsk->SetActive(false);
}

}  // namespace kubrelo
