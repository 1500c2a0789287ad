#include "engine/services_screens/local_services_screens.h"

#include <algorithm>
#include <functional>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/platform/local_ads.h"
#include "engine/platform/local_game_services.h"
#include "engine/platform/storage.h"
#include "engine/render/picture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace kubrelo {

namespace {

// Drawn above everything the game's canvases draw.
constexpr int kOverlayOrder = 1000;

const Color kDim{0, 0, 0, 0.65f};
const Color kPanel{0.13f, 0.15f, 0.24f, 1};
const Color kButton{0.29f, 0.55f, 0.95f, 1};
const Color kHouse{1.0f, 0.84f, 0.25f, 1};
const Color kDark{0.08f, 0.08f, 0.1f, 1};
const Color kField{0.93f, 0.94f, 1, 1};
// The progress bar's margin inside the video poster's rim.
constexpr float kProgressInset = 30;

Object& Rect(Object& parent, const std::string& name, Vec2 anchor, Vec2 position, Vec2 size) {
  Object& o = parent.scene().CreateObject(name, &parent);
  RectTransform& r = UiRect(o);
  r.SetAnchor(anchor);
  r.pivot = anchor;
  r.sizeDelta = size;
  r.SetAnchoredPosition(position);
  return o;
}

Object& Stretched(Object& parent, const std::string& name) {
  Object& o = parent.scene().CreateObject(name, &parent);
  UiRect(o).Stretch();
  return o;
}

Image& Fill(Object& o, Color color) {
  Image& image = o.AddComponent<Image>();
  image.color = color;
  return image;
}

// The game's picture when it has one (nine-sliced), else a flat colour.
Image& Face(Object& o, const std::string& picture, Color fallback) {
  Image& image = o.AddComponent<Image>();
  PicturePtr art = picture.empty() ? nullptr : LoadPicture(o.scene().runtime().resources(), picture);
  if (art && art->width() > 0) {
    image.sprite = art;
    if (!art->border.empty()) image.type = ImageType::Sliced;
  } else {
    image.color = fallback;
  }
  return image;
}

Text& Label(Object& o, const std::string& text, float size, TextAnchor alignment, Color color = {},
            bool bold = false) {
  Text& t = o.AddComponent<Text>();
  t.text = text;
  t.fontSize = size;
  t.alignment = alignment;
  t.color = color;
  if (bold) t.fontStyle = FontStyle::Bold;
  return t;
}

Object& MakeButton(Object& parent, const std::string& name, const std::string& text, Vec2 anchor,
                   Vec2 position, Vec2 size, const std::string& picture, Color ink,
                   std::function<void()> onClick) {
  Object& o = Rect(parent, name, anchor, position, size);
  Face(o, picture, kButton);
  o.AddComponent<Button>().onClick.AddListener(std::move(onClick));
  Object& label = Stretched(o, name + "Label");
  UiRect(label).Stretch(8, 8, 8, 8);
  Label(label, text, 52, TextAnchor::MiddleCenter, ink, true).wrap = false;
  return o;
}

void Show(const Ref<Object>& o, bool shown) {
  if (o && o->activeSelf() != shown) o->SetActive(shown);
}

}  // namespace

std::string LocalServicesScreens::LeaderboardRows(const LocalGameServices& gs,
                                                  const std::string& leaderboardId,
                                                  const std::string& player) {
  return LeaderboardRows(gs.Entries(leaderboardId), player);
}

std::string LocalServicesScreens::LeaderboardRows(const std::vector<LeaderboardEntry>& entries,
                                                  const std::string& player) {
  if (entries.empty()) return "No scores yet";
  bool marked = std::any_of(entries.begin(), entries.end(), [](const auto& e) { return e.own; });
  auto isPlayer = [&](size_t i) { return marked ? entries[i].own : entries[i].name == player; };
  auto row = [&](size_t i) {
    bool own = isPlayer(i);
    return std::string(own ? "> " : "  ") + std::to_string(i + 1) + ".  " + entries[i].name +
           "   " + std::to_string(entries[i].score) + (own ? "   (you)" : "") + "\n";
  };
  std::string out;
  size_t shown = std::min(entries.size(), static_cast<size_t>(kShownRows));
  for (size_t i = 0; i < shown; ++i) out += row(i);
  for (size_t i = shown; i < entries.size(); ++i)
    if (isPlayer(i)) out += "  ...\n" + row(i);
  return out;
}

std::string LocalServicesScreens::LeaderboardSummary(const LocalGameServices& gs,
                                                     const std::string& leaderboardId,
                                                     const std::string& player) {
  return LeaderboardSummary(gs.Entries(leaderboardId), player);
}

std::string LocalServicesScreens::LeaderboardSummary(const std::vector<LeaderboardEntry>& entries,
                                                     const std::string& player) {
  if (player.empty()) return "Sign in to see your rank";
  bool marked = std::any_of(entries.begin(), entries.end(), [](const auto& e) { return e.own; });
  for (size_t i = 0; i < entries.size(); ++i)
    if (marked ? entries[i].own : entries[i].name == player)
      return "You: rank " + std::to_string(i + 1) + " of " + std::to_string(entries.size()) + ",  best stage " +
             std::to_string(entries[i].score);
  return "You have no score here yet";
}

void LocalServicesScreens::Build(Scene& scene) {
  scene.BeginConstruction();
  Object& root = scene.CreateObject(kOverlayName);
  Canvas& canvas = root.AddComponent<Canvas>();
  canvas.sortingOrder = kOverlayOrder;
  root_ = &root;

  // The house banner, at the bottom (or the top) of the screen.
  Object& banner = Rect(root, "AdBannerView", {0.5f, 0}, {0, 0},
                        {320 * kUnitsPerPoint, 50 * kUnitsPerPoint});
  Fill(banner, kHouse);
  bannerText_ = &Label(Stretched(banner, "AdBannerText"), "HOUSE AD  -  Kubrelo  -  play more!", 48,
                       TextAnchor::MiddleCenter, kDark);
  banner_ = &banner;

  // The sign-in screen: the game's panel, a title, the name and two buttons.
  const LocalServicesLook& look = look_;
  Object& signIn = Stretched(root, "SignInScreen");
  Fill(signIn, kDim);
  Object& signPanel = Rect(signIn, "SignInPanel", {0.5f, 0.5f}, {0, 0}, {900, 760});
  Face(signPanel, look.panel, kPanel);
  Label(Rect(signPanel, "SignInTitle", {0.5f, 1}, {0, -50}, {820, 110}), "SIGN IN", 76, TextAnchor::MiddleCenter,
        look.title, true);
  Label(Rect(signPanel, "SignInHint", {0.5f, 1}, {0, -165}, {820, 70}), "Pick a name for the leaderboard", 40,
        TextAnchor::MiddleCenter, look.soft);
  Object& field = Rect(signPanel, "SignInNameField", {0.5f, 0.5f}, {0, 10}, {760, 120});
  Fill(field, kField);
  InputField& input = field.AddComponent<InputField>();
  input.characterLimit = static_cast<int>(LocalGameServices::kMaxNameBytes);
  Object& nameText = Stretched(field, "SignInNameText");
  UiRect(nameText).Stretch(24, 0, 24, 0);
  input.textComponent = &Label(nameText, "", 56, TextAnchor::MiddleLeft, kDark, true);
  nameField_ = &input;
  MakeButton(signPanel, "SignInOkButton", "Sign in", {0, 0}, {60, 60}, {360, 130}, look.button, look.buttonInk,
             [this] {
               if (gs_ && nameField_) gs_->SubmitSignIn(nameField_->text());
             });
  MakeButton(signPanel, "SignInCancelButton", "Cancel", {1, 0}, {-60, 60}, {360, 130}, look.quietButton,
             look.quietButtonInk, [this] {
               if (gs_) gs_->CancelSignIn();
             });
  signIn_ = &signIn;

  // The leaderboard screen: the player's rank and best over the ranked rows; the panel fits
  // the rows it shows.
  Object& board = Stretched(root, "LeaderboardScreen");
  Fill(board, kDim);
  Object& boardPanel = Rect(board, "LeaderboardPanel", {0.5f, 0.5f}, {0, 0}, {960, 1400});
  Face(boardPanel, look.panel, kPanel);
  Label(Rect(boardPanel, "LeaderboardTitle", {0.5f, 1}, {0, -50}, {880, 110}), "LEADERBOARD", 76,
        TextAnchor::MiddleCenter, look.title, true);
  summary_ = &Label(Rect(boardPanel, "LeaderboardRankText", {0.5f, 1}, {0, -165}, {880, 70}), "", 44,
                    TextAnchor::MiddleCenter, look.text, true);
  rows_ = &Label(Rect(boardPanel, "LeaderboardRowsText", {0.5f, 1}, {0, -260}, {820, 1000}), "", 46,
                 TextAnchor::UpperLeft, look.soft);
  MakeButton(boardPanel, "LeaderboardCloseButton", "Close", {0.5f, 0}, {0, 60}, {400, 130}, look.button,
             look.buttonInk, [this] {
               if (gs_) gs_->CloseLeaderboard();
             });
  boardPanel_ = &boardPanel;
  board_ = &board;

  // The rewarded-video overlay: the whole screen, the house ad on the game's panel, a
  // countdown, skip before it ends, close after.
  Object& video = Stretched(root, "AdVideoOverlay");
  Fill(video, kDark);
  Object& poster = Rect(video, "AdVideoPoster", {0.5f, 0.5f}, {0, 0}, {900, 900});
  Face(poster, look.panel, kPanel);
  Label(Rect(poster, "AdVideoPosterTitle", {0.5f, 1}, {0, -120}, {820, 120}), "HOUSE AD", 84,
        TextAnchor::MiddleCenter, look.title, true);
  Label(Rect(poster, "AdVideoPosterText", {0.5f, 0.5f}, {0, -40}, {820, 400}), "Kubrelo\n\nBreak every block!", 72,
        TextAnchor::MiddleCenter, look.text, true);
  countdown_ = &Label(Rect(video, "AdCountdownText", {0.5f, 1}, {0, -190}, {900, 100}), "", 60,
                      TextAnchor::MiddleCenter, look.text, true);
  // The video's progress, along the bottom of the poster inside its rim.
  Object& progress = Rect(poster, "AdProgressBar", {0, 0}, {kProgressInset, kProgressInset}, {0, 20});
  Fill(progress, look.title);
  progress_ = &progress;
  skip_ = &MakeButton(video, "AdSkipButton", "Skip", {0, 1}, {40, -40}, {260, 120}, look.quietButton,
                      look.quietButtonInk, [this] {
                        if (ads_) ads_->PressSkip();
                      });
  close_ = &MakeButton(video, "AdCloseButton", "X  Close", {1, 1}, {-40, -40}, {300, 120}, look.button,
                       look.buttonInk, [this] {
                         if (ads_) ads_->PressClose();
                       });
  learnMore_ = &MakeButton(video, "AdLearnMoreButton", "Learn more", {0.5f, 0}, {0, 120}, {460, 130},
                           look.quietButton, look.quietButtonInk, [this] {
                             if (ads_) ads_->PressLearnMore();
                           });
  video_ = &video;

  for (Object* o : {&banner, &signIn, &board, &video}) o->SetActive(false);
  scene.EndConstruction();
  signInWasShown_ = boardWasShown_ = false;
}

void LocalServicesScreens::Sync() {
  bool bannerOn = false;
  if (ads_) {
    for (const auto& b : ads_->Banners()) {
      if (!b.loaded) continue;
      bannerOn = true;
      if (auto* r = banner_->GetComponent<RectTransform>()) {
        Vec2 anchor{0.5f, b.position == AdPosition::Top ? 1.0f : 0.0f};
        r->SetAnchor(anchor);
        r->pivot = anchor;
        r->sizeDelta = {b.size.width * kUnitsPerPoint, b.size.height * kUnitsPerPoint};
      }
      break;
    }
  }
  Show(banner_, bannerOn);

  bool signInOn = gs_ && gs_->signInScreenShown();
  if (signInOn && !signInWasShown_ && nameField_) nameField_->SetTextWithoutNotify(gs_->offeredName());
  signInWasShown_ = signInOn;
  Show(signIn_, signInOn);

  bool boardOn = gs_ && gs_->leaderboardShown();
  if (boardOn && rows_) {
    // Filled when the board comes up, and again when its note changes (a report checked).
    std::string note = gs_->shownBoardNote();
    if (!boardWasShown_ || note != boardNote_) {
      std::vector<LeaderboardEntry> entries = gs_->shownEntries();
      rows_->text = LeaderboardRows(entries, gs_->UserName());
      if (!note.empty()) rows_->text += "\n" + note;
      boardNote_ = note;
      if (summary_) summary_->text = LeaderboardSummary(entries, gs_->UserName());
      int lines = static_cast<int>(std::count(rows_->text.begin(), rows_->text.end(), '\n')) + 1;
      if (auto* r = boardPanel_ ? boardPanel_->GetComponent<RectTransform>() : nullptr)
        r->sizeDelta.y = std::clamp(470.0f + 58.0f * static_cast<float>(lines), 800.0f, 1400.0f);
    }
  }
  boardWasShown_ = boardOn;
  Show(board_, boardOn);

  bool videoOn = ads_ && ads_->videoShowing();
  Show(video_, videoOn);
  if (videoOn) {
    bool done = ads_->videoCompleted();
    Show(skip_, !done);
    Show(close_, done);
    if (auto* r = progress_ ? progress_->GetComponent<RectTransform>() : nullptr) {
      int total = std::max(ads_->videoFrames(), 1);
      r->sizeDelta.x = (900.0f - 2 * kProgressInset) * static_cast<float>(total - ads_->countdownFramesLeft()) / static_cast<float>(total);
    }
    if (countdown_)
      countdown_->text = done ? "Reward earned!" : "Reward in " + std::to_string(ads_->countdownSeconds()) + " s";
  }
}

std::optional<SignInAnswer> ParseSignInAnswer(const std::string& text) {
  if (text == "ok") return SignInAnswer::Ok;
  if (text == "fail") return SignInAnswer::Fail;
  if (text == "cancel") return SignInAnswer::Cancel;
  return std::nullopt;
}

void InstallLocalServices(Runtime& runtime, const LocalServicesScript& script) {
  const Storage* storage = runtime.Find<Storage>();
  LocalGameServices::Script gsScript{script.headless, script.signIn, 20};
  auto gs = std::make_unique<LocalGameServices>(runtime.log(), storage ? StorageFiles(*storage) : LocalDataFiles{},
                                                gsScript);
  LocalGameServices* local = gs.get();
  InstallServicesWith(runtime, script, std::move(gs), local, local);
}

void InstallServicesWith(Runtime& runtime, const LocalServicesScript& script, std::unique_ptr<GameServices> provider,
                         ServicesScreenModel* screensModel, RuntimeSystem* system) {
  runtime.Install<GameServices>(std::move(provider));
  auto& ads = static_cast<LocalAds&>(runtime.Install<Ads>(
      std::make_unique<LocalAds>(LocalAds::Script{script.fill, script.adLoadFrames, script.adVideoFrames})));
  auto& screens = runtime.Install(std::make_unique<LocalServicesScreens>(screensModel, &ads, script.look));
  runtime.AddRuntimeSystem(system);
  runtime.AddRuntimeSystem(&ads);
  runtime.AddRuntimeSystem(&screens);
}

void LocalServicesScreens::BeginFrame(Runtime& runtime) {
  Scene* scene = runtime.activeScene();
  if (!scene) return;
  if (!root_ || &root_->scene() != scene) Build(*scene);
  Sync();
}

}  // namespace kubrelo
