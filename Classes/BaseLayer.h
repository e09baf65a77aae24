#pragma once

#include <string>

#include "engine/scene/Layer.h"

namespace engine {
class KeyListener;
}

// Base of the full-screen layers (world layer, logo, main menu). Hears the back key while it
// is part of the running scene; a layer named "GameMainLayer" or "MainMapScene" then asks the
// player to confirm leaving the game.
class BaseLayer : public engine::Layer {
public:
    static BaseLayer* create();

    bool init() override;
    void onEnter() override;

    // The exit box's button handler: closes the box; "确定" (tag 1) then ends the game.
    virtual void messageBoxCallback(engine::Node* button);
    // Ends the engine's director, which closes the application.
    virtual void exitGame();
    virtual void setGameLayerName(const std::string& name);
    const std::string& getGameLayerName() const { return layerName_; }

    // The key-released handler (the engine's key code).
    virtual void onKeyReleased(int keyCode);

protected:
    BaseLayer() = default;

private:
    std::string layerName_;
};
