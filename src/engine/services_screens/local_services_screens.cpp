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
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/widget_factory.h"

namespace kubrelo {

namespace {

// Drawn above everything the game's canvases draw.
constexpr int kOverlayOrder = 1000;

// Its alpha of 0.65 lets the game show through behind the sign-in and leaderboard windows.
const Color kScreenVeil{0, 0, 0, 0.65f};
const Color kPanel{0.13f, 0.15f, 0.24f, 1};
const Color kButton{0.29f, 0.55f, 0.95f, 1};
const Color kHouse{1.0f, 0.84f, 0.25f, 1};
// Used both as ink on light faces and, being opaque, as the backdrop that hides the game during a
// video.
const Color kDark{0.08f, 0.08f, 0.1f, 1};
const Color kField{0.93f, 0.94f, 1, 1};
// The progress bar's margin inside the video poster's rim.
constexpr float kProgressInset = 30;

// The game's picture when it has one (nine-sliced), else a flat colour.
ImageDef Face(Scene& scene, std::string name, Place place, const std::string& picture,
              Color fallback) {
  // A picture that fails to load or has no width falls back to the flat colour as well, so a
  // missing asset still leaves a visible face.
  PicturePtr art = picture.empty() ? nullptr : LoadPicture(scene.runtime().resources(), picture);
  if (art && art->width() > 0) return {.name = std::move(name), .place = place, .sprite = art};
  return {.name = std::move(name), .place = place, .color = fallback};
}

TextDef Label(std::string name, Place place, std::string text, float size, TextAnchor alignment,
              Color color, bool bold = false) {
  return {.name = std::move(name),
          .place = place,
          .text = std::move(text),
          .fontSize = size,
          .color = color,
          .alignment = alignment,
          .bold = bold};
}

// A button on the game's button picture (a flat blue without one) with a bold label.
Button& ScreenButton(Object& parent, const std::string& name, const std::string& text, Place place,
                     const std::string& picture, Color ink, std::function<void()> onClick) {
  // Face() is called only to choose between picture and colour; the button is then created from
  // whichever it set, the other keeping its default.
  ImageDef face = Face(parent.scene(), name, place, picture, kButton);
  Button& button = CreateButton(
      parent, {.name = name,
               .place = place,
               .style = {.sprite = face.sprite, .color = face.color, .labelColor = ink},
               .label = text,
               .fontSize = 52});
  button.onClick.AddListener(std::move(onClick));
  return button;
}

// A full-screen layer over a plain colour that keeps presses from what lies under it, with its
// window in the middle on the game's panel picture.
PanelParts ScreenPanel(Object& parent, const std::string& name, Color dim, ImageDef window) {
  return CreatePanel(parent,
                     {.name = name, .dim = dim, .window = std::move(window), .active = true});
}

// Called for each screen on every frame, so it touches the object only when its state differs; an
// empty reference is ignored.
void Show(const Ref<Object>& o, bool shown) {
  if (o && o->activeSelf() != shown) o->SetActive(shown);
}

}  // namespace

std::string LocalServicesScreens::LeaderboardRows(const LocalGameServices& gs,
                                                  const std::string& leaderboardId,
                                                  const std::string& player) {
  return LeaderboardRows(gs.Entries(leaderboardId), player);
}

// The entries must arrive ranked, best first: the rank shown is simply the index plus one.
std::string LocalServicesScreens::LeaderboardRows(const std::vector<LeaderboardEntry>& entries,
                                                  const std::string& player) {
  if (entries.empty()) return "No scores yet";
  // If any entry is flagged as the player's own, the flags alone decide, so a stranger with the
  // same name is not marked. Names are compared only when no entry carries a flag.
  bool marked = std::any_of(entries.begin(), entries.end(), [](const auto& e) { return e.own; });
  auto isPlayer = [&](size_t i) { return marked ? entries[i].own : entries[i].name == player; };
  auto row = [&](size_t i) {
    bool own = isPlayer(i);
    // Index 2 with name Ann and score 40 gives "> 3.  Ann   40   (you)" for the player; other rows
    // start with two spaces to keep the columns in step.
    return std::string(own ? "> " : "  ") + std::to_string(i + 1) + ".  " + entries[i].name +
           "   " + std::to_string(entries[i].score) + (own ? "   (you)" : "") + "\n";
  };
  std::string out;
  size_t shown = std::min(entries.size(), static_cast<size_t>(kShownRows));
  for (size_t i = 0; i < shown; ++i) out += row(i);
  // A player ranked below the cut still gets a row, with its true rank, after a line of dots.
  for (size_t i = shown; i < entries.size(); ++i)
    if (isPlayer(i)) out += "  ...\n" + row(i);
  return out;
}

std::string LocalServicesScreens::LeaderboardSummary(const LocalGameServices& gs,
                                                     const std::string& leaderboardId,
                                                     const std::string& player) {
  return LeaderboardSummary(gs.Entries(leaderboardId), player);
}

// An empty player name means nobody is signed in, and that answer comes before any look at the
// entries. Otherwise the first matching entry counts: index 4 of 12 with score 37 gives "You: rank
// 5 of 12,  best stage 37".
std::string LocalServicesScreens::LeaderboardSummary(const std::vector<LeaderboardEntry>& entries,
                                                     const std::string& player) {
  if (player.empty()) return "Sign in to see your rank";
  bool marked = std::any_of(entries.begin(), entries.end(), [](const auto& e) { return e.own; });
  for (size_t i = 0; i < entries.size(); ++i)
    if (marked ? entries[i].own : entries[i].name == player)
      return "You: rank " + std::to_string(i + 1) + " of " + std::to_string(entries.size()) +
             ",  best stage " + std::to_string(entries[i].score);
  return "You have no score here yet";
}

// Creates everything anew in the given scene and points the members at the new objects, so
// whatever they referred to before is let go. The texts that depend on state start empty and are
// filled by Sync().
void LocalServicesScreens::Build(Scene& scene) {
  scene.BeginConstruction();
  Object& root = CreateCanvas(scene, {.name = kOverlayName, .sortingOrder = kOverlayOrder});
  root_ = &root;

  // The house banner, at the bottom (or the top) of the screen.
  Image& banner = CreateImage(root, {.name = "AdBannerView",
                                     .place = PinnedAt(anchor::kBottom, {0, 0},
                                                       {320 * kUnitsPerPoint, 50 * kUnitsPerPoint}),
                                     .color = kHouse});
  bannerText_ = &CreateText(
      banner.object(), Label("AdBannerText", Stretched(), "HOUSE AD  -  Kubrelo  -  play more!", 48,
                             TextAnchor::MiddleCenter, kDark));
  // The size and place given above are provisional; Sync() sets both from the banner that is
  // loaded.
  banner_ = &banner.object();

  // The sign-in screen: the game's panel, a title, the name and two buttons.
  const LocalServicesLook& look = look_;
  PanelParts signIn =
      ScreenPanel(root, "SignInScreen", kScreenVeil,
                  Face(scene, "SignInPanel", PinnedAt(anchor::kCenter, {0, 0}, {900, 760}),
                       look.panel, kPanel));
  Object& signPanel = signIn.window.object();
  CreateText(signPanel, Label("SignInTitle", PinnedAt(anchor::kTop, {0, -50}, {820, 110}),
                              "SIGN IN", 76, TextAnchor::MiddleCenter, look.title, true));
  CreateText(signPanel,
             Label("SignInHint", PinnedAt(anchor::kTop, {0, -165}, {820, 70}),
                   "Pick a name for the leaderboard", 40, TextAnchor::MiddleCenter, look.soft));
  InputField& input = CreateInputField(
      signPanel, {.name = "SignInNameField",
                  .place = PinnedAt(anchor::kCenter, {0, 10}, {760, 120}),
                  .color = kField,
                  .text = Label("SignInNameText", Stretched({24, 0, 24, 0}), "", 56,
                                TextAnchor::MiddleLeft, kDark, true),
                  .characterLimit = static_cast<int>(LocalGameServices::kMaxNameBytes)});
  nameField_ = &input;
  ScreenButton(signPanel, "SignInOkButton", "Sign in",
               PinnedAt(anchor::kBottomLeft, {60, 60}, {360, 130}), look.button, look.buttonInk,
               [this] {
                 // The name is read from the field at the moment of the press. The handlers
                 // capture this, so the buttons must not be pressed after this object is gone.
                 if (gs_ && nameField_) gs_->SubmitSignIn(nameField_->text());
               });
  ScreenButton(signPanel, "SignInCancelButton", "Cancel",
               PinnedAt(anchor::kBottomRight, {-60, 60}, {360, 130}), look.quietButton,
               look.quietButtonInk, [this] {
                 if (gs_) gs_->CancelSignIn();
               });
  signIn_ = &signIn.root;

  // The leaderboard screen: the player's rank and best over the ranked rows; the panel fits
  // the rows it shows.
  PanelParts board =
      ScreenPanel(root, "LeaderboardScreen", kScreenVeil,
                  Face(scene, "LeaderboardPanel", PinnedAt(anchor::kCenter, {0, 0}, {960, 1400}),
                       look.panel, kPanel));
  Object& boardPanel = board.window.object();
  CreateText(boardPanel, Label("LeaderboardTitle", PinnedAt(anchor::kTop, {0, -50}, {880, 110}),
                               "LEADERBOARD", 76, TextAnchor::MiddleCenter, look.title, true));
  summary_ = &CreateText(
      boardPanel, Label("LeaderboardRankText", PinnedAt(anchor::kTop, {0, -165}, {880, 70}), "", 44,
                        TextAnchor::MiddleCenter, look.text, true));
  rows_ = &CreateText(
      boardPanel, Label("LeaderboardRowsText", PinnedAt(anchor::kTop, {0, -260}, {820, 1000}), "",
                        46, TextAnchor::UpperLeft, look.soft));
  ScreenButton(boardPanel, "LeaderboardCloseButton", "Close",
               PinnedAt(anchor::kBottom, {0, 60}, {400, 130}), look.button, look.buttonInk, [this] {
                 if (gs_) gs_->CloseLeaderboard();
               });
  // Kept apart from board_, the full-screen root, because Sync() changes the height of the window
  // alone.
  boardPanel_ = &boardPanel;
  board_ = &board.root;

  // The rewarded-video overlay: the whole screen, the house ad on the game's panel, a
  // countdown, skip before it ends, close after.
  PanelParts video =
      ScreenPanel(root, "AdVideoOverlay", kDark,
                  Face(scene, "AdVideoPoster", PinnedAt(anchor::kCenter, {0, 0}, {900, 900}),
                       look.panel, kPanel));
  Object& poster = video.window.object();
  CreateText(poster, Label("AdVideoPosterTitle", PinnedAt(anchor::kTop, {0, -120}, {820, 120}),
                           "HOUSE AD", 84, TextAnchor::MiddleCenter, look.title, true));
  CreateText(poster,
             Label("AdVideoPosterText", PinnedAt(anchor::kCenter, {0, -40}, {820, 400}),
                   "Kubrelo\n\nBreak every block!", 72, TextAnchor::MiddleCenter, look.text, true));
  countdown_ = &CreateText(
      video.root, Label("AdCountdownText", PinnedAt(anchor::kTop, {0, -190}, {900, 100}), "", 60,
                        TextAnchor::MiddleCenter, look.text, true));
  // The video's progress, along the bottom of the poster inside its rim.
  Image& progress = CreateImage(
      poster, {.name = "AdProgressBar",
               .place = PinnedAt(anchor::kBottomLeft, {kProgressInset, kProgressInset}, {0, 20}),
               .color = look.title});
  // Starts with zero width; Sync() widens it as the video plays.
  progress_ = &progress.object();
  skip_ = &ScreenButton(video.root, "AdSkipButton", "Skip",
                        PinnedAt(anchor::kTopLeft, {40, -40}, {260, 120}), look.quietButton,
                        look.quietButtonInk,
                        [this] {
                          if (ads_) ads_->PressSkip();
                        })
               .object();
  close_ = &ScreenButton(video.root, "AdCloseButton", "X  Close",
                         PinnedAt(anchor::kTopRight, {-40, -40}, {300, 120}), look.button,
                         look.buttonInk,
                         [this] {
                           if (ads_) ads_->PressClose();
                         })
                .object();
  learnMore_ = &ScreenButton(video.root, "AdLearnMoreButton", "Learn more",
                             PinnedAt(anchor::kBottom, {0, 120}, {460, 130}), look.quietButton,
                             look.quietButtonInk,
                             [this] {
                               if (ads_) ads_->PressLearnMore();
                             })
                    .object();
  video_ = &video.root;

  // All four start hidden and are switched off before construction ends; from then on only Sync()
  // shows them.
  for (Object* o : {&banner.object(), &signIn.root, &board.root, &video.root}) o->SetActive(false);
  scene.EndConstruction();
  // The new objects hold no text yet. Clearing these flags makes Sync() treat a screen that is
  // already up as freshly opened and fill it; otherwise it would stay blank after a change of
  // scene.
  signInWasShown_ = boardWasShown_ = false;
}

// Needs Build() to have run, which BeginFrame() ensures. Without a services model or ads the
// matching screens just stay hidden.
void LocalServicesScreens::Sync() {
  bool bannerOn = false;
  if (ads_) {
    // Only the first loaded banner is shown, even if there are several; the ones still loading are
    // passed over.
    for (const auto& b : ads_->Banners()) {
      if (!b.loaded) continue;
      bannerOn = true;
      if (auto* r = banner_->GetComponent<RectTransform>()) {
        // Horizontally centred, at the top edge for Top and at the bottom edge for every other
        // position. The pivot takes the same point as the anchor.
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
  // Only on the frame the screen comes up. Setting the text on every frame would wipe out what the
  // player is typing.
  if (signInOn && !signInWasShown_ && nameField_)
    nameField_->SetTextWithoutNotify(gs_->offeredName());
  signInWasShown_ = signInOn;
  Show(signIn_, signInOn);

  bool boardOn = gs_ && gs_->leaderboardShown();
  if (boardOn && rows_) {
    // Filled when the board comes up, and again when its note changes (a report checked).
    std::string note = gs_->shownBoardNote();
    // Fetching and formatting the entries is skipped on frames where nothing changed. The
    // comparison with boardNote_ catches a note that changes while the board stays open.
    if (!boardWasShown_ || note != boardNote_) {
      std::vector<LeaderboardEntry> entries = gs_->shownEntries();
      rows_->text = LeaderboardRows(entries, gs_->UserName());
      if (!note.empty()) rows_->text += "\n" + note;
      boardNote_ = note;
      if (summary_) summary_->text = LeaderboardSummary(entries, gs_->UserName());
      // Each row ends in a line break, so ten rows without a note count as 11 lines and give 470 +
      // 58 * 11 = 1108. The single line of an empty board gives 528 and is raised to 800; from 17
      // lines on the height stays at 1400.
      int lines = static_cast<int>(std::count(rows_->text.begin(), rows_->text.end(), '\n')) + 1;
      if (auto* r = boardPanel_ ? boardPanel_->GetComponent<RectTransform>() : nullptr)
        r->sizeDelta.y = std::clamp(470.0f + 58.0f * static_cast<float>(lines), 800.0f, 1400.0f);
    }
  }
  // Updated while the board is closed too, so that opening it again loads fresh entries.
  boardWasShown_ = boardOn;
  Show(board_, boardOn);

  bool videoOn = ads_ && ads_->videoShowing();
  Show(video_, videoOn);
  if (videoOn) {
    bool done = ads_->videoCompleted();
    // Exactly one of the two buttons is visible at any time during the video.
    Show(skip_, !done);
    Show(close_, done);
    if (auto* r = progress_ ? progress_->GetComponent<RectTransform>() : nullptr) {
      // At least 1, so that a video of zero frames does not divide by zero.
      int total = std::max(ads_->videoFrames(), 1);
      // The full width is the 900 of the poster less the inset on both sides, 840. With 75 of 300
      // frames left the bar is 840 * 225 / 300 = 630 wide.
      r->sizeDelta.x = (900.0f - 2 * kProgressInset) *
                       static_cast<float>(total - ads_->countdownFramesLeft()) /
                       static_cast<float>(total);
    }
    if (countdown_)
      countdown_->text =
          done ? "Reward earned!" : "Reward in " + std::to_string(ads_->countdownSeconds()) + " s";
  }
}

// Matches exactly, case included; any other text, the empty string among them, gives no answer and
// leaves the choice to the caller.
std::optional<SignInAnswer> ParseSignInAnswer(const std::string& text) {
  if (text == "ok") return SignInAnswer::Ok;
  if (text == "fail") return SignInAnswer::Fail;
  if (text == "cancel") return SignInAnswer::Cancel;
  return std::nullopt;
}

void InstallLocalServices(Runtime& runtime, const LocalServicesScript& script) {
  // Storage is optional: without it the services get a default LocalDataFiles.
  const Storage* storage = runtime.Find<Storage>();
  LocalGameServices::Script gsScript{script.headless, script.signIn, 20};
  auto gs = std::make_unique<LocalGameServices>(
      runtime.log(), storage ? StorageFiles(*storage) : LocalDataFiles{}, gsScript);
  // Taken before the move below. The object itself stays where it is when ownership passes on, so
  // the pointer remains valid.
  LocalGameServices* local = gs.get();
  // One object fills three roles here: the provider the runtime owns, the model the screens read
  // and the system the runtime drives.
  InstallServicesWith(runtime, script, std::move(gs), local, local);
}

// Takes ownership of provider only. screensModel and system are plain pointers, so something else
// must keep them alive as long as the runtime uses them; in the local case that is the provider
// itself.
void InstallServicesWith(Runtime& runtime, const LocalServicesScript& script,
                         std::unique_ptr<GameServices> provider, ServicesScreenModel* screensModel,
                         RuntimeSystem* system) {
  runtime.Install<GameServices>(std::move(provider));
  // Install hands back the interface type; the downcast holds because the object is created as
  // LocalAds in the same expression. The screens need that type for calls such as PressSkip().
  auto& ads = static_cast<LocalAds&>(runtime.Install<Ads>(std::make_unique<LocalAds>(
      LocalAds::Script{script.fill, script.adLoadFrames, script.adVideoFrames})));
  auto& screens =
      runtime.Install(std::make_unique<LocalServicesScreens>(screensModel, &ads, script.look));
  // The screens are added last, after the two systems whose state they display.
  runtime.AddRuntimeSystem(system);
  runtime.AddRuntimeSystem(&ads);
  runtime.AddRuntimeSystem(&screens);
}

// Without an active scene there is nothing to draw on, so the frame is skipped. Otherwise the
// screens are built if none exist or if they belong to another scene, and Sync() follows at once,
// so new screens show the current state in their first frame.
void LocalServicesScreens::BeginFrame(Runtime& runtime) {
  Scene* scene = runtime.activeScene();
  if (!scene) return;
  if (!root_ || &root_->scene() != scene) Build(*scene);
  Sync();
}

}  // namespace kubrelo
