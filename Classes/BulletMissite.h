#pragma once

#include <string>

#include "GameObject.h"

namespace engine {
class Sprite;
}

// The missile of the hero's missile and devil attacks: a picture that flies to the boss
// and, on impact, an explosion.
class BulletMissite : public GameObject {
public:
    static BulletMissite* create();

    BulletMissite();
    ~BulletMissite() override;

    bool init() override;
    void setTextureFile(const std::string& path);
    // The impact: the picture goes, the explosion plays.
    virtual void boom();

    engine::Sprite* getPicture() const { return picture_; }

private:
    engine::Sprite* picture_ = nullptr;  // child node
};
