/*
 * Holds one decaying camera shake and starts node flashes, toning both down under reduced motion.
 * The offset and zoom are computed from the elapsed time and a step counter, which only advance
 * moves on, so asking twice within a frame gives the same camera.
 */
#include "engine/scene/Juice.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

namespace {
constexpr float kGoldenAngle = 2.39996323f;  // radians
}

Juice& Juice::shared() {
    static Juice juice;
    return juice;
}

void Juice::shake(float amplitude, float seconds) {
    // Written as negated comparisons so that NaN is turned away too.
    if (!(amplitude > 0) || !(seconds > 0) || !std::isfinite(amplitude) || !std::isfinite(seconds))
        return;
    if (reducedMotion_) amplitude *= kReducedShake;
    // Compared with what is left of the running shake: halfway through one of 10, a new 4 is
    // ignored and a 6 takes over.
    if (amplitude < currentAmplitude()) return;
    amplitude_ = amplitude;
    duration_ = seconds;
    elapsed_ = 0;
}

float Juice::currentAmplitude() const {
    if (!isShaking()) return 0;
    return amplitude_ * (1.0f - elapsed_ / duration_);
}

Vec2 Juice::shakeOffset() const {
    const float a = currentAmplitude();
    if (a <= 0) return Vec2();
    const float angle = kGoldenAngle * static_cast<float>(step_ % 4096u);
    return Vec2(a * std::cos(angle), a * std::sin(angle));
}

Transform2D Juice::cameraTransform(const Size& design) const {
    const Vec2 offset = shakeOffset();
    const float a = currentAmplitude();
    const float side = std::min(design.width, design.height);
    // Zooms in just enough to hide the edges: on 640 by 960 with a = 16, zoom is 1.05, which gives
    // 16 points to spare left and right.
    const float zoom = side > 0 ? 1.0f + 2.0f * a / side : 1.0f;
    const float cx = design.width / 2, cy = design.height / 2;
    return Transform2D{zoom, 0, 0, zoom, cx - zoom * cx + offset.x, cy - zoom * cy + offset.y};
}

void Juice::advance(float dt) {
    ++step_;
    if (isShaking() && dt > 0) elapsed_ = std::min(duration_, elapsed_ + dt);
}

void Juice::flash(Node* node, int frames) const {
    if (!node || frames <= 0) return;
    if (reducedMotion_)
        node->setFlash(kReducedFlashFrames, kReducedFlashStrength, true);
    else
        node->setFlash(frames, 1.0f, false);
}

void Juice::reset() {
    amplitude_ = duration_ = elapsed_ = 0;
    step_ = 0;
    reducedMotion_ = false;
}

}  // namespace engine
