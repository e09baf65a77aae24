/*
 * SDL mouse, finger and key events enter through handle, which passes each one it accepts to a
 * mouse, finger or back-key method. The touch methods turn their point into design space and call
 * begin, move or end, which keep down_, the list of touches now held, in step with what is queued.
 * A move or an up from a source not in down_ is dropped, so the game sees Moved or Ended only
 * after a Began. Touches and keys go to the InputDispatcher first and to the optional callback
 * second.
 */
#include "engine/platform/sdl/SdlInput.h"

#include <SDL.h>

#include "engine/input/Input.h"
#include "engine/scene/Director.h"

namespace engine::sdl {

namespace {
// Finger ids start one above this, so a finger never shares a touch with the mouse.
constexpr int kMouseTouchId = 0;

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
            // Motion with no button held also counts as handled, but move drops it because kMouse
            // is not in down_.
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
            // Escape on a keyboard and the back button on Android both act as the back key.
            if (e.key.keysym.sym != SDLK_ESCAPE && e.key.keysym.sym != SDLK_AC_BACK) return false;
            if (e.key.repeat) return true;  // a held key is one press
            backKey(e.type == SDL_KEYDOWN);
            return true;
        default:
            return false;
    }
}

// The pointer refers into down_, so it holds only until an element is added or erased.
InputMapper::Down* InputMapper::find(std::int64_t source) {
    for (auto& d : down_)
        if (d.source == source) return &d;
    return nullptr;
}

void InputMapper::begin(std::int64_t source, int id, const Vec2& p) {
    if (find(source)) return;  // a second down without an up: the first one stands
    down_.push_back(Down{source, id, p});
    queue(TouchPhase::Began, down_.back());
}

void InputMapper::move(std::int64_t source, const Vec2& p) {
    Down* d = find(source);
    // A report that lands on the same design point queues nothing.
    if (!d || d->last == p) return;
    d->last = p;
    queue(TouchPhase::Moved, *d);
}

void InputMapper::end(std::int64_t source, const Vec2& p) {
    Down* d = find(source);
    if (!d) return;
    // Ended carries the point of the lift, even where no Moved reported it.
    d->last = p;
    // Copied because the erase invalidates d; erasing before queue means that isTouchDown already
    // leaves this touch out when onTouch runs.
    const Down ended = *d;
    down_.erase(down_.begin() + (d - down_.data()));
    queue(TouchPhase::Ended, ended);
}

void InputMapper::mouseDown(const Vec2& p) {
    begin(kMouse, kMouseTouchId, toDesign(p));
}

void InputMapper::mouseMoved(const Vec2& p) {
    move(kMouse, toDesign(p));
}

void InputMapper::mouseUp(const Vec2& p) {
    end(kMouse, toDesign(p));
}

// Scales to window points first, so fingers share the mouse's mapping: 0.5 across a frame 640 wide
// is window x 320.
Vec2 InputMapper::fromNormalised(const Vec2& n) const {
    const Size& frame = Director::shared().frameSize();
    return toDesign(Vec2(n.x * frame.width, n.y * frame.height));
}

void InputMapper::fingerDown(std::int64_t finger, const Vec2& n) {
    if (finger < 0) return;  // negative ids are not SDL's; kMouse is ours
    // The smallest id no finger down holds: ids stay small and are reused once lifted.
    int id = kMouseTouchId + 1;
    // With ids 1 and 3 held, the loop below rejects 1 and settles on 2; with only the mouse down
    // it settles on 1 at once.
    auto taken = [this](int candidate) {
        for (const auto& d : down_)
            if (d.id == candidate) return true;
        return false;
    };
    while (taken(id)) ++id;
    // For a finger already down the new id is thrown away: begin returns early and the first id
    // stands.
    begin(finger, id, fromNormalised(n));
}

void InputMapper::fingerMoved(std::int64_t finger, const Vec2& n) {
    if (finger < 0) return;
    move(finger, fromNormalised(n));
}

void InputMapper::fingerUp(std::int64_t finger, const Vec2& n) {
    if (finger < 0) return;
    end(finger, fromNormalised(n));
}

void InputMapper::queue(TouchPhase phase, const Down& d) {
    InputDispatcher::shared().queueTouch(phase, d.id, d.last);
    if (onTouch) onTouch(phase, d.id, d.last);
}

void InputMapper::backKey(bool pressed) {
    InputDispatcher::shared().queueKey(kKeyBack, pressed);
    if (onBackKey) onBackKey(pressed);
}

void InputMapper::cancel() {
    std::vector<Down> down;
    // The list is emptied before anything is queued, so an up that arrives later finds no touch
    // and cannot turn a cancelled press into an Ended.
    down.swap(down_);
    for (const auto& d : down)
        InputDispatcher::shared().queueTouch(TouchPhase::Cancelled, d.id, d.last);
}

}  // namespace engine::sdl
