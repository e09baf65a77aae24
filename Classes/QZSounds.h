#pragma once

// Every sound the game plays, by what it is for. The game and the tests that listen for a
// sound both name it from here, so a renamed file changes one line.
namespace QZSound {
inline constexpr char kMenuMusic[] = "data/sound/beijingyinyue.mp3";
inline constexpr char kBattleMusic[] = "data/sound/beijingyinyue_youxi.wav";
inline constexpr char kClick[] = "data/sound/anniu.WAV";
inline constexpr char kCup[] = "data/sound/shengli.wav";  // the game-over results' cup

// The hero.
inline constexpr char kJump[] = "data/sound/dianji.WAV";
inline constexpr char kHeroHit[] = "data/sound/beiji_putong.WAV";
inline constexpr char kHeroDeath[] = "data/sound/beiji_siwang.WAV";
inline constexpr char kTransform[] = "data/sound/bianshen.WAV";
inline constexpr char kTransformHero14[] = "data/sound/emo14_bianshen.WAV";
inline constexpr char kKillMove[] = "data/sound/bisha.mp3";
inline constexpr char kKillMoveHero12[] = "data/sound/emo12_bisha.mp3";
inline constexpr char kKillMoveHero14[] = "data/sound/emo14_bisha.WAV";

// Pickups and bosses.
inline constexpr char kMissile[] = "data/sound/daodan.mp3";
inline constexpr char kLightning[] = "data/sound/shandian.wav";
inline constexpr char kHeart[] = "data/sound/xin.wav";
inline constexpr char kCoin[] = "data/sound/jinbi.WAV";
inline constexpr char kBossDeath[] = "data/sound/boss_siwang.wav";
}  // namespace QZSound
