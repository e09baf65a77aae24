#pragma once

#include <cstdint>

#include "QZPopLayer.h"
#include "engine/ui/Widget.h"

namespace engine {
class Node;
namespace ui {
class ImageView;
class ProgressBar;
class Text;
}  // namespace ui
}  // namespace engine

// The game-over screen: a paid revival while the bar empties (about 4.2 s), then the
// battle's tallies count up and the cup shows. Reports to its opener through the callback:
// 1 back to the menu, 3 play again, 4 revival bought (paid already). Pauses the music for
// its life.
class PopLoseLayer : public QZPopLayer {
public:
    static constexpr int kCodeBack = 1;
    static constexpr int kCodeContinue = 3;
    static constexpr int kCodeRelive = 4;
    static constexpr std::int32_t kFirstReliveGold = 30;

    static PopLoseLayer* create();
    bool init() override;
    ~PopLoseLayer() override;
    // Drops the layout in, then runs the result animation.
    void onEnter() override;

    // Stores the tallies and prices the revival: 30 gold for the first of a battle, then
    // 2 x revivals used in gems. Shows "X<cost>" and the matching currency icon.
    void setData(std::int32_t killCount, std::int32_t coinCount, std::int32_t comboCount,
                 std::int32_t score, std::int32_t reliveCount);

    void setCallback(PopLayerCallback callback) { callback_ = std::move(callback); }
    const PopLayerCallback& getCallback() const { return callback_; }

    // Button handlers; each acts only on the touch-ended event.
    void reliveButtonOnTouch(engine::ui::Widget* sender, engine::ui::TouchEventType type);
    void orderButtonOnTouch(engine::ui::Widget* sender, engine::ui::TouchEventType type);
    void shareButtonOnTouch(engine::ui::Widget* sender, engine::ui::TouchEventType type);
    void continueButtonOnTouch(engine::ui::Widget* sender, engine::ui::TouchEventType type);
    void backButtonOnTouch(engine::ui::Widget* sender, engine::ui::TouchEventType type);
    // Closes the message box this layer opened, whichever button was pressed.
    void messageBoxCallback(engine::Node* button);

    // The steps of the result animation, one after the other.
    void loadingBarAction();
    void killEnemyLabelAction();
    void goldLabelAction();
    void attacLabelkAction();
    void scoreLabelAction();
    void cupAction();
    void setButtonBg();

    bool getCanRelive() const { return canRelive_; }
    std::int32_t getKillCount() const { return killCount_; }
    std::int32_t getCoinCount() const { return coinCount_; }
    std::int32_t getComboCount() const { return comboCount_; }
    std::int32_t getScore() const { return score_; }
    std::int32_t getReliveCount() const { return reliveCount_; }
    std::int32_t getReliveCost() const { return reliveCost_; }
    // True when the revival is priced in gems.
    bool isReliveInDiamond() const { return reliveCount_ != 0; }

    engine::ui::Widget* getRoot() const { return root_; }
    engine::ui::ProgressBar* getReliveBar() const { return reliveBar_; }
    engine::ui::ImageView* getCup() const { return cup_; }
    engine::ui::ImageView* getButtonBacking() const { return buttonBacking_; }
    engine::ui::Text* getKillsText() const { return killsText_; }
    engine::ui::Text* getCoinsText() const { return coinsText_; }
    engine::ui::Text* getComboText() const { return comboText_; }
    engine::ui::Text* getScoreText() const { return scoreText_; }
    engine::ui::Text* getReliveCostText() const { return reliveCostText_; }
    engine::ui::ImageView* getGoldIcon() const { return goldIcon_; }
    engine::ui::ImageView* getGemIcon() const { return gemIcon_; }

protected:
    PopLoseLayer();

private:
    void report(std::int32_t code);
    void showTip(const char* content);
    // Counts `label` up from 0 to `to` over the count time, then runs `next` (the results
    // are counted one after the other).
    void countUp(engine::ui::Text* label, std::int32_t to, void (PopLoseLayer::*next)());

    PopLayerCallback callback_;
    engine::ui::Widget* root_ = nullptr;
    engine::ui::ProgressBar* reliveBar_ = nullptr;
    engine::ui::ImageView* buttonBacking_ = nullptr;
    engine::ui::ImageView* cup_ = nullptr;
    engine::ui::Text* killsText_ = nullptr;
    engine::ui::Text* coinsText_ = nullptr;
    engine::ui::Text* comboText_ = nullptr;
    engine::ui::Text* scoreText_ = nullptr;
    engine::ui::Text* reliveCostText_ = nullptr;
    engine::ui::ImageView* goldIcon_ = nullptr;
    engine::ui::ImageView* gemIcon_ = nullptr;
    bool canRelive_ = true;
    std::int32_t killCount_ = 0;
    std::int32_t coinCount_ = 0;
    std::int32_t comboCount_ = 0;
    std::int32_t score_ = 0;
    std::int32_t reliveCount_ = 0;
    std::int32_t reliveCost_ = 0;
    bool entered_ = false;
};
