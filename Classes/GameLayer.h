#pragma once

#include <deque>
#include <vector>

#include "BaseLayer.h"
#include "engine/math/Geometry.h"

namespace engine {
class Node;
class Sprite;
class SpriteBatch;
}  // namespace engine
class CollisionBase;

// The battlefield: a fixed two-picture background, a ground of three tiles that scrolls left
// without end and the scrolling map node that carries the pickups. It does not schedule
// itself: the battle states (or the main menu) call update once per frame.
class GameLayer : public BaseLayer {
public:
    // The pickups on the map, in the order they were added; each one retained by the list.
    using ToolsList = std::vector<engine::Retained<CollisionBase>>;

    // Battlefield id 1 to 3 picks the battlefield's three pictures.
    static GameLayer* create(int battlefieldId);

    ~GameLayer() override;
    virtual bool init(int battlefieldId);
    // The map node's position: x starts at 0 and falls by 2.5 per update.
    virtual engine::Vec2 getMapPosition();
    void onEnter() override;
    // One scroll step of 2.5 points (dt is not used), recycling at most one ground tile.
    void update(float dt) override;

    // Puts the pickup on the map (keeping its z-order) and appends it to the pickup list.
    void addTools(CollisionBase* pickup);
    // Takes the pickup off the map (with clean-up) and out of the list.
    void removeTools(CollisionBase* pickup);
    ToolsList& getToolsList() { return tools_; }

    engine::Node* getMapNode() const { return mapNode_; }
    float getTileWidth() const { return tileWidth_; }
    const std::deque<engine::Sprite*>& getTiles() const { return tiles_; }
    int getBattlefieldId() const { return battlefieldId_; }
    engine::Node* getAmbientLayer() const { return ambient_; }

protected:
    GameLayer() = default;
    using BaseLayer::init;

private:
    ToolsList tools_;
    std::deque<engine::Sprite*> tiles_;  // children of the batch, leftmost first
    engine::Node* mapNode_ = nullptr;
    engine::Node* ambient_ = nullptr;  // the drifting air, presentation only
    engine::SpriteBatch* batch_ = nullptr;
    float tileWidth_ = 0;
    float tileHeight_ = 0;
    int battlefieldId_ = 1;
};
