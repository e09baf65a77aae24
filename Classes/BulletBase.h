#pragma once

#include <string>

#include "GameObject.h"
#include "engine/math/Geometry.h"

class Enemy;

namespace engine {
class Sprite;
}

// How a bullet turns while it flies.
enum class BulletSpin { None, Aimed, Spinning };

// The flight a volley gave a bullet, kept beside it so tests, the state snapshot and the
// autopilot can read where it is going without decoding its actions. The bullet waits
// `delay`, moves by factor x (target - start) over `flyTime`, waits `holdTime`, and goes.
struct BulletFlight {
    engine::Vec2 start;
    engine::Vec2 target;
    float delay = 0;
    float factor = 2;
    float flyTime = 1.5f;
    float holdTime = 2;
    BulletSpin spin = BulletSpin::Aimed;
    float spinDegrees = 0;  // per 0.4 s, for BulletSpin::Spinning

    engine::Vec2 end() const { return start + (target - start) * factor; }
    float lifetime() const { return delay + flyTime + holdTime; }
};

// One boss bullet: a picture that flies by an action and removes itself when the action
// ends. It lives on the world layer, in the firing boss's bullet list.
class BulletBase : public GameObject {
public:
    static BulletBase* create();

    BulletBase();
    ~BulletBase() override;

    bool init() override;

    // A power bullet is hit by its picture's box; a plain one by a 5 x 5 box.
    virtual bool getPower() const { return power_; }
    virtual void setPower(bool power) { power_ = power; }

    void setTextureFile(const std::string& path);
    engine::Sprite* getPicture() const { return picture_; }

    // Turns the picture, not the node, so the bullet's flight line and its hit box origin
    // stay put while an aimed or spinning picture turns. Rotate actions reach it too.
    void setRotation(float degrees) override;

    // The hit box in the world layer: the picture's box (with its rotation and scale) moved
    // so its origin is the bullet's position; 5 x 5 for a plain bullet.
    engine::Rect getButtelRect() const;

    // The boss that fired it. Weak: the boss clears it when it leaves the scene or dies,
    // and a bullet without a boss removes itself when its flight ends.
    Enemy* getOwnerEnemy() const { return ownerEnemy_; }
    void setOwnerEnemy(Enemy* boss) { ownerEnemy_ = boss; }

    const BulletFlight& getFlight() const { return flight_; }
    void setFlight(const BulletFlight& flight) { flight_ = flight; }

    // The last step of the flight: out of the boss's list and off the world layer.
    void finishFlight();

private:
    bool power_ = false;
    engine::Sprite* picture_ = nullptr;  // child node, owned by the scene graph
    Enemy* ownerEnemy_ = nullptr;
    BulletFlight flight_;
};
