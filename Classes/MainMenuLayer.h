#pragma once

#include <cstdint>

#include "BaseLayer.h"
#include "engine/scene/BitmapFont.h"
#include "engine/ui/Widget.h"

class GameLayer;
class PlayRole;
namespace engine {
class Object;
class Scene;
namespace ui {
class Button;
}
}  // namespace engine

// The main menu over a live battlefield: one of the three backgrounds scrolling as in a
// battle, with the chosen hero flying in the middle. Play starts a battle on that very
// battlefield; the other buttons open the gallery, the store, the lucky wheel and the gift
// screen, toggle all sound, or quit.
class MainMenuLayer : public BaseLayer {
public:
    static constexpr int kPopZOrder = 10000000;
    static constexpr int kHeroZOrder = 10000000;

    static engine::Scene* createScene();
    static MainMenuLayer* create();

    bool init() override;
    void onEnter() override;
    // Scrolls the battlefield behind the menu.
    void update(float dt) override;
    ~MainMenuLayer() override;

    // Button handlers; each acts only when the touch ends on its button.
    void playButtonOnTouch(engine::ui::Widget* sender, engine::ui::TouchEventType type);
    void playButtonOnExit(engine::ui::Widget* sender, engine::ui::TouchEventType type);
    void roleButtonOnTouch(engine::ui::Widget* sender, engine::ui::TouchEventType type);
    void storeButtonOnTouch(engine::ui::Widget* sender, engine::ui::TouchEventType type);
    void setButtonOnTouch(engine::ui::Widget* sender, engine::ui::TouchEventType type);
    void soundButtonOnTouch(engine::ui::Widget* sender, engine::ui::TouchEventType type);
    void aboutButtonOnTouch(engine::ui::Widget* sender, engine::ui::TouchEventType type);
    void orderButtonOnTouch(engine::ui::Widget* sender, engine::ui::TouchEventType type);
    void shareButtonOnTouch(engine::ui::Widget* sender, engine::ui::TouchEventType type);
    void goodLuckButtonOnTouch(engine::ui::Widget* sender, engine::ui::TouchEventType type);
    void giftButtonOnTouch(engine::ui::Widget* sender, engine::ui::TouchEventType type);

    // The gallery's report (the code is not examined): removes the pop-up and shows the hero
    // that is current now.
    void popLayerCallback(engine::Object* popup, std::int32_t code);

    int getBattlefieldId() const { return battlefieldId_; }
    engine::ui::Widget* getRoot() const { return root_; }
    GameLayer* getWorldLayer() const { return world_; }
    engine::ui::Button* getSoundButton() const { return soundButton_; }
    PlayRole* getHero() const { return hero_; }

protected:
    MainMenuLayer();

private:
    void showCurrentHero();

    engine::ui::Widget* root_ = nullptr;         // child of the layer
    GameLayer* world_ = nullptr;                 // child of the layer
    engine::ui::Button* soundButton_ = nullptr;  // below root_
    PlayRole* hero_ = nullptr;                   // child of world_
    std::int32_t battlefieldId_ = 1;
    // The battle HUD's font, read while the menu idles and held until the HUD built by
    // "play" holds it: the font cache drops what nothing holds at every scene switch.
    engine::Retained<engine::BitmapFont> battleFont_;
};
