#pragma once

#include <cstdint>

#include "engine/math/Geometry.h"

namespace engine {

class Node;

// Impact feedback that lives only in the picture: a camera shake the director applies to
// the whole scene while it draws, and the player's reduced-motion wish that tones every
// effect down. Nothing here moves a node, changes a timer or draws from the shared random
// generator, so a run plays exactly the same with or without it.
//
// The per-node pieces sit on the nodes themselves: Node::setFlash (a white flash drawn over
// the node), Node::setGhostOpacity (a translucent copy while the node is hidden) and
// Armature::holdPose (the pose on screen stands still while the animation runs on).
class Juice {
public:
    static Juice& shared();

    // With reduced motion the shake is this fraction of its amplitude.
    static constexpr float kReducedShake = 1.0f / 3.0f;
    // With reduced motion a flash becomes a fade over this many frames, this bright at first.
    static constexpr int kReducedFlashFrames = 6;
    static constexpr float kReducedFlashStrength = 0.5f;

    // Starts a shake of `amplitude` design points that dies away linearly over `seconds`.
    // A weaker shake than the one running is ignored; a stronger one takes over.
    void shake(float amplitude, float seconds);
    bool isShaking() const { return elapsed_ < duration_; }
    // The amplitude the next drawn frame is shaken by (0 when still).
    float currentAmplitude() const;
    // The offset of the next drawn frame: the amplitude in a direction that turns by the
    // golden angle every frame, so no two frames in a row lean the same way.
    Vec2 shakeOffset() const;
    // The camera of the next drawn frame: the shake offset plus a zoom about the centre of a
    // `design`-sized canvas just large enough that the canvas edges never show.
    Transform2D cameraTransform(const Size& design) const;
    // One drawn frame has passed (the director calls it after drawing).
    void advance(float dt);

    // White flash of `node` for `frames` drawn frames; with reduced motion, a fade instead.
    void flash(Node* node, int frames = 1) const;

    void setReducedMotion(bool on) { reducedMotion_ = on; }
    bool reducedMotion() const { return reducedMotion_; }

    // Still, full motion (the director's reset calls it).
    void reset();

private:
    Juice() = default;
    float amplitude_ = 0;
    float duration_ = 0;
    float elapsed_ = 0;
    std::uint32_t step_ = 0;
    bool reducedMotion_ = false;
};

}  // namespace engine
