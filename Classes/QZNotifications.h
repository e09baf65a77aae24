#pragma once

// The battle's notification names, posted through engine::Notifications. Each is named once
// here so a poster and its listeners cannot drift apart by a typo; docs/game.md lists who
// posts each one, who listens and what the sender is.
namespace QZNotifications {
// The battle's first touch (GameUILayer -> GameBLL::startGame). Sender: the HUD.
inline constexpr char kStartGame[] = "startGame";
// Every touch that reaches the battle (GameUILayer -> GameBLL::playerInput). Sender: the HUD.
inline constexpr char kPlayerInput[] = "playerInput";
// The hero's last life is gone and its fall is over (PlayRole -> GameBLL::gameLose).
// Sender: the hero.
inline constexpr char kGameLose[] = "gameLose";
// A revival was paid for on the game-over pop-up (GameUILayer -> GameBLL::relive).
// Sender: the HUD.
inline constexpr char kRelive[] = "relive";
}  // namespace QZNotifications
