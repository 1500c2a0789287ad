// The game's colours and button faces, one name for each: the scenes, the templates and the
// app's overlays take their colours from here, so that one look is changed in one place.
#pragma once

#include "engine/core/math.h"
#include "engine/ui/widget_factory.h"

namespace kubrelo::palette {

// --- Words -----------------------------------------------------------------------------------
inline constexpr Color kWhite{1, 1, 1, 1};
/// Dark words on a bright face (the "NEW BEST!" badge).
inline constexpr Color kInk{0.08f, 0.09f, 0.16f, 1};
/// The words on the bright green and orange button faces.
inline constexpr Color kButtonInk{0.07f, 0.06f, 0.16f, 1};
/// The game's gold: best stage, balances and counts in the game's HUD.
inline constexpr Color kGold{1.0f, 0.82f, 0.3f, 1};
/// The menu's gold: the titles of the menu and its panels, prices.
inline constexpr Color kTitleGold{1, 0.84f, 0.35f, 1};
/// Captions of the game's HUD (the "STAGE" over the stage number).
inline constexpr Color kCaption{0.75f, 0.78f, 0.9f, 1};
/// Second-rank words of the menu's panels: hints, notes, messages.
inline constexpr Color kSoftText{0.78f, 0.8f, 0.96f, 1};
/// The titles of the game's pop-ups, on their deep navy picture.
inline constexpr Color kPanelTitle{0.72f, 0.76f, 1, 1};
/// A text link (the terms panel's "Read the ...").
inline constexpr Color kLink{0.55f, 0.78f, 1, 1};
/// The menu's version line, quieter than any other words.
inline constexpr Color kVersionText{0.5f, 0.52f, 0.7f, 1};

// --- Surfaces --------------------------------------------------------------------------------
/// The menu's deep purple background.
inline constexpr Color kMenuBackground{0.075f, 0.063f, 0.17f, 1};
/// The dark layer under a menu panel: it keeps presses from the menu below.
inline constexpr Color kPanelDim{0.02f, 0.02f, 0.06f, 0.72f};
/// The dark layer under a pop-up of the game.
inline constexpr Color kPopupDim{0, 0, 0, 0.6f};
/// The splash that fades from black as the menu starts.
inline constexpr Color kBlack{0, 0, 0, 1};
/// The tint of the menu's currency pills and of the shop's count holders.
inline constexpr Color kPillTint{0.55f, 0.55f, 0.8f, 1};
inline constexpr Color kCountHolderTint{0.35f, 0.35f, 0.55f, 1};
/// The skins drifting behind the menu: faint, so they give depth and never read as controls.
inline constexpr Color kMenuDecor{1, 1, 1, 0.13f};
/// A check mark's green (the terms' check boxes) and the shop's equipped badge.
inline constexpr Color kCheckGreen{0.45f, 1, 0.55f, 1};
inline constexpr Color kEquippedGreen{0.4f, 0.9f, 0.5f, 1};
/// The replay viewer's progress track, under the gold bar.
inline constexpr Color kReplayTrack{0, 0, 0, 0.55f};
/// The banner that says progress is not being saved.
inline constexpr Color kWarningBanner{0.55f, 0.08f, 0.1f, 0.94f};

// --- The game's screen, HUD and result panel -------------------------------------------------
/// The game's deep blue around the field.
inline constexpr Color kGameBackground{0.05f, 0.06f, 0.11f, 1};
/// The gem balance in the game's top bar, in the gem's own light blue.
inline constexpr Color kGemBalance{0.6f, 0.85f, 1, 1};
/// The result panel's payout: the coins in orange, the gems in blue.
inline constexpr Color kResultCoins{1, 0.72f, 0.2f, 1};
inline constexpr Color kResultGems{0.45f, 0.72f, 1, 1};
/// The veil over the field until play opens.
inline constexpr Color kStartVeil{0, 0, 0, 0.7f};

// --- Button faces ----------------------------------------------------------------------------
// Dark ink on the bright green and orange faces, white on the deep blue and grey ones.
inline const ButtonStyle kGreenButton{.picture = "UI/Button_Green", .labelColor = kButtonInk};
inline const ButtonStyle kOrangeButton{.picture = "UI/Button_Orange", .labelColor = kButtonInk};
inline const ButtonStyle kBlueButton{.picture = "UI/Button", .labelColor = kWhite};
inline const ButtonStyle kGreyButton{.picture = "UI/Button_Grey", .labelColor = kWhite};
inline const ButtonStyle kRoundButton{.picture = "UI/Button_Round", .labelColor = kWhite};
/// The shop's tabs: the open one and the other.
inline const ButtonStyle kTabOn{.picture = "UI/Tab", .labelColor = kWhite};
inline const ButtonStyle kTabOff{.picture = "UI/Tab_Off", .labelColor = kWhite};

}  // namespace kubrelo::palette
