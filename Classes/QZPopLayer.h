#pragma once

#include <cstdint>
#include <functional>

#include "engine/input/Input.h"
#include "engine/scene/Layer.h"

// Every pop-up is added to its opener at this z-order, above everything else on it.
constexpr int kPopLayerZOrder = 10000000;
// Drop-in of most pop-ups: from this far above their place, with an elastic ease-out of
// kPopDropSeconds, over a black colour layer of alpha kPopDimAlpha.
constexpr float kPopDropHeight = 320.0f;
constexpr float kPopDropSeconds = 0.8f;
constexpr std::uint8_t kPopDimAlpha = 125;

// A pop-up reports its outcome to its opener through one of these: (the pop-up, code). The
// opener acts on the code and removes the pop-up; the pop-up never removes itself.
// Codes: 0 gallery closed, 1 back to the menu, 3 play again, 4 revival bought.
using PopLayerCallback = std::function<void(engine::Object* popup, std::int32_t code)>;

// Base of every pop-up: a layer that claims every touch beginning anywhere on the screen,
// so nothing drawn before it hears one. Its own buttons are drawn after it and are asked
// first.
class QZPopLayer : public engine::Layer {
public:
    static QZPopLayer* create();

    bool init() override;
    void onEnter() override;
    void onExit() override;
    // How many pop-ups are in the running scene now: those that entered it and have not left
    // (lets the autopilot skip looking for pop-ups when there are none).
    static int runningCount() { return running_; }
    // Returns swallowTouch (always true).
    virtual bool onTouchBegan(const engine::Touch& touch);

    bool getSwallowTouch() const { return swallowTouch_; }
    engine::TouchListener* getTouchListener() const { return listener_.get(); }

    // Runs the standard drop-in on `node`: moved kPopDropHeight above where it stands now,
    // then an elastic ease-out back over kPopDropSeconds, then `arrived` (may be empty).
    static void dropIn(engine::Node* node, std::function<void()> arrived = nullptr);

protected:
    QZPopLayer() = default;

private:
    static int running_;
    bool swallowTouch_ = false;
    engine::Retained<engine::TouchListener> listener_;
};
