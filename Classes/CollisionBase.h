#pragma once

#include <cstdint>
#include <memory>

#include "GameObject.h"
#include "engine/math/Geometry.h"

class GameBLL;

namespace engine {
class Sprite;
}

// Everything the battle's collision pass tests: the hero, the boss and the pickups.
class CollisionBase : public GameObject {
public:
    enum type_id : std::int32_t {
        Stunt = 1000,    // transformation orb
        Missite = 1001,  // missile
        Light = 1002,    // lightning
        Gold = 1003,     // coin
        Heart = 1004,    // one life back
        Devil = 1005,    // devil missile
    };

    CollisionBase();
    ~CollisionBase() override;

    bool init() override;

    virtual bool getIsCollision() const { return isCollision_; }
    virtual void setIsCollision(bool on) { isCollision_ = on; }
    virtual bool getIsRemove() const { return isRemove_; }
    virtual void setIsRemove(bool on) { isRemove_ = on; }
    virtual bool getIsFollow() const { return isFollow_; }
    virtual void setIsFollow(bool on) { isFollow_ = on; }
    virtual type_id getOType() const { return otype_; }
    virtual void setOType(type_id id) { otype_ = id; }
    // Reaction to touching `other`; nothing by default.
    virtual void collision(CollisionBase* other);
    virtual void setPause(bool pause);
    virtual void setCollisionRect(const engine::Rect& rect) { collisionRect_ = rect; }
    virtual engine::Rect getCollisionRect() { return collisionRect_; }

    // The battle this object belongs to. A controller is destroyed when the next battle is
    // built while the old scene still runs to the next frame, so the link is weak: it reads
    // null once that controller is gone, and the old battle's actions and callbacks find
    // no controller instead of a freed (or a new) one.
    GameBLL* getOwnerBLL() const;
    void setOwnerBLL(GameBLL* bll);
    // True when this object was given a controller that no longer runs: its old battle.
    bool isOwnerGone() const;

    engine::Sprite* getPicture() const { return picture_; }

protected:
    // Shared set-up of the six pickups: the picture, and its endless 1.2x pulse.
    bool initPickup(const char* picturePath);

    engine::Sprite* picture_ = nullptr;  // child node, owned by the scene graph

private:
    bool isCollision_ = true;
    bool isRemove_ = false;
    bool isFollow_ = false;
    type_id otype_ = static_cast<type_id>(0);  // the hero and the boss are never given one
    GameBLL* ownerBLL_ = nullptr;
    std::weak_ptr<const void> ownerAlive_;
    engine::Rect collisionRect_;
};
