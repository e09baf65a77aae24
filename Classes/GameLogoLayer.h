#pragma once

#include <deque>
#include <string>
#include <vector>

#include "BaseLayer.h"

namespace engine {
class Node;
class Scene;
class Sprite;
class SpriteBatch;
}  // namespace engine

// The first screen: the maker's logo over an endlessly scrolling background, a version line,
// and after two seconds (one still, one fading) the comic.
class GameLogoLayer : public BaseLayer {
public:
    static constexpr float kScrollPerFrame = 2.5f;
    static constexpr int kLogoZOrder = 10000000;

    static engine::Scene* createScene();
    static GameLogoLayer* create();
    // What the logo screen shows, for decoding ahead.
    static std::vector<std::string> pictures();

    bool init() override;
    void onEnter() override;
    // Scrolls by a fixed step per call, whatever the frame time.
    void update(float dt) override;
    ~GameLogoLayer() override;

    engine::Node* getScrollContainer() const { return scroll_; }
    engine::SpriteBatch* getBackgroundBatch() const { return batch_; }
    const std::deque<engine::Sprite*>& getTiles() const { return tiles_; }
    float getTileHeight() const { return tileHeight_; }
    engine::Sprite* getLogo() const { return logo_; }

protected:
    GameLogoLayer() = default;

private:
    engine::Node* scroll_ = nullptr;        // child of the layer
    engine::SpriteBatch* batch_ = nullptr;  // child of scroll_
    std::deque<engine::Sprite*> tiles_;     // children of batch_, bottom tile first
    float tileHeight_ = 0;
    engine::Sprite* logo_ = nullptr;  // child of the layer
};
