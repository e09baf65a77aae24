#include "engine/platform/sdl/SdlInput.h"

#include <SDL.h>

#include "engine/input/Input.h"
#include "engine/scene/Director.h"

namespace engine::sdl {

namespace {
constexpr int kTouchId = 0;

Vec2 toDesign(const Vec2& windowPoint) {
    return Director::shared().frameToDesign(windowPoint);
}
}  // namespace

bool InputMapper::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touch screens also send emulated mouse events; the finger events carry them.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                return false;
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                mouseDown(Vec2(float(e.button.x), float(e.button.y)));
            } else {
                mouseUp(Vec2(float(e.button.x), float(e.button.y)));
            }
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
            mouseMoved(Vec2(float(e.motion.x), float(e.motion.y)));
            return true;
        case SDL_FINGERDOWN:
            fingerDown(e.tfinger.fingerId, Vec2(e.tfinger.x, e.tfinger.y));
            return true;
        case SDL_FINGERMOTION:
            fingerMoved(e.tfinger.fingerId, Vec2(e.tfinger.x, e.tfinger.y));
            return true;
        case SDL_FINGERUP:
            fingerUp(e.tfinger.fingerId, Vec2(e.tfinger.x, e.tfinger.y));
            return true;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (e.key.keysym.sym != SDLK_ESCAPE && e.key.keysym.sym != SDLK_AC_BACK) return false;
            if (e.key.repeat) return true;  // a held key is one press
            backKey(e.type == SDL_KEYDOWN);
            return true;
        default:
            return false;
    }
}

void InputMapper::mouseDown(const Vec2& p) {
    if (source_ != Source::None) return;
    source_ = Source::Mouse;
    last_ = toDesign(p);
    queue(TouchPhase::Began);
}

void InputMapper::mouseMoved(const Vec2& p) {
    if (source_ != Source::Mouse) return;
    const Vec2 d = toDesign(p);
    if (d == last_) return;
    last_ = d;
    queue(TouchPhase::Moved);
}

void InputMapper::mouseUp(const Vec2& p) {
    if (source_ != Source::Mouse) return;
    source_ = Source::None;
    last_ = toDesign(p);
    queue(TouchPhase::Ended);
}

Vec2 InputMapper::fromNormalised(const Vec2& n) const {
    const Size& frame = Director::shared().frameSize();
    return toDesign(Vec2(n.x * frame.width, n.y * frame.height));
}

void InputMapper::fingerDown(std::int64_t finger, const Vec2& n) {
    if (source_ != Source::None) return;
    source_ = Source::Finger;
    finger_ = finger;
    last_ = fromNormalised(n);
    queue(TouchPhase::Began);
}

void InputMapper::fingerMoved(std::int64_t finger, const Vec2& n) {
    if (source_ != Source::Finger || finger != finger_) return;
    const Vec2 d = fromNormalised(n);
    if (d == last_) return;
    last_ = d;
    queue(TouchPhase::Moved);
}

void InputMapper::fingerUp(std::int64_t finger, const Vec2& n) {
    if (source_ != Source::Finger || finger != finger_) return;
    source_ = Source::None;
    last_ = fromNormalised(n);
    queue(TouchPhase::Ended);
}

void InputMapper::queue(TouchPhase phase) {
    InputDispatcher::shared().queueTouch(phase, kTouchId, last_);
    if (onTouch) onTouch(phase, last_);
}

void InputMapper::backKey(bool pressed) {
    InputDispatcher::shared().queueKey(kKeyBack, pressed);
    if (onBackKey) onBackKey(pressed);
}

void InputMapper::cancel() {
    if (source_ == Source::None) return;
    source_ = Source::None;
    InputDispatcher::shared().queueTouch(TouchPhase::Cancelled, kTouchId, last_);
}

}  // namespace engine::sdl
