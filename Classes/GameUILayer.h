#pragma once

#include <string>

#include "engine/scene/Layer.h"

namespace engine {
class Object;
class Sprite;
class Streak;
class BitmapTextLabel;
struct Touch;
namespace ui {
class Widget;
class ImageView;
class ProgressBar;
class BitmapText;
}  // namespace ui
}  // namespace engine

// The battle's head-up display and its only touch input: lives, the boss's health bar, the
// tap-to-start picture, the kill-hit counter and the tap hint of the transformation. Turns
// touches into "startGame" / "playerInput" and routes the game-over pop-up's codes.
class GameUILayer : public engine::Layer {
public:
    // The counters' bitmap font (also the layout's lives counter).
    static constexpr char kCountFont[] = "data/font/jifentongji.fnt";

    static constexpr int kTouchScreenTag = 1120;

    static GameUILayer* create();
    bool init() override;

    // The first touch of the battle: "startGame", then "playerInput".
    void startGame();
    void postNotification(const std::string& name, engine::Object* object);
    void setLifeNumber(int lives);
    // Boss health in percent, 0 to 100.
    void setLoadingPercent(float percent);
    void showHitNum(bool show, int count);
    // The transformation's tap hint; showing it also lets the streak follow the finger.
    void showTouchScreen(bool show);
    // While set, the motion streak follows the finger; clearing it ends the trail.
    void setStreakShow(bool show);
    bool getStreakShow() const { return streakShow_; }
    // ---- feedback (presentation only) ----------------------------------------------
    // The red edge of a hit on the hero, 0.2 s.
    void showHurt();
    // A heart taken at `worldPoint` flies to the lives icon; the number pulses on arrival.
    void flyHeart(const engine::Vec2& worldPoint);
    // The battle's coins so far, counted on the HUD; the count pops on every change.
    void setCoinCount(int coins);
    // The worth of a boss's coin drop ("+30") rising from `worldPoint`.
    void showWorth(const engine::Vec2& worldPoint, int coins);
    // A sparkle of `count` glints at `worldPoint` (a coin or heart taken).
    void sparkle(const engine::Vec2& worldPoint, int count, const engine::Rgb& tint);
    // The boss on stage in the avatar frame (its gallery head picture).
    void setBossAvatar(const std::string& picture);
    engine::BitmapTextLabel* getCoinLabel() const { return coinLabel_; }
    engine::Sprite* getHurtPicture() const { return hurt_; }

    // Result codes of the game-over pop-up: 1 main menu, 3 play again, 4 revival bought.
    void popLayerCallback(engine::Object* popup, int code);

    bool onTouchBegan(const engine::Touch& touch);
    void onTouchMoved(const engine::Touch& touch);
    void onTouchEnded(const engine::Touch& touch);

    bool isStarted() const { return started_; }
    engine::ui::Widget* getLayoutRoot() const { return root_; }
    engine::ui::ProgressBar* getBossBar() const { return bossBar_; }
    engine::ui::BitmapText* getLifeLabel() const { return lifeLabel_; }
    engine::Sprite* getStartPicture() const { return startPicture_; }
    engine::Sprite* getHitPicture() const { return hitPicture_; }
    engine::BitmapTextLabel* getHitLabel() const { return hitLabel_; }
    engine::Streak* getStreak() const { return streak_; }

protected:
    GameUILayer() = default;

private:
    engine::ui::Widget* root_ = nullptr;
    bool started_ = false;
    bool streakShow_ = false;
    engine::ui::ImageView* rageAvatar_ = nullptr;
    engine::ui::ProgressBar* bossBar_ = nullptr;
    engine::Sprite* startPicture_ = nullptr;
    engine::Sprite* hitPicture_ = nullptr;
    engine::BitmapTextLabel* hitLabel_ = nullptr;
    engine::ui::BitmapText* lifeLabel_ = nullptr;
    engine::Streak* streak_ = nullptr;
    engine::Sprite* hurt_ = nullptr;
    engine::Node* coinCounter_ = nullptr;
    engine::BitmapTextLabel* coinLabel_ = nullptr;
    int shownLives_ = -1;
    int shownCoins_ = 0;
    unsigned sparkles_ = 0;
    float avatarSize_ = 0;
};
