#pragma once

#include <cstdint>
#include <functional>

#include "engine/input/Input.h"
#include "engine/math/Geometry.h"

union SDL_Event;

namespace engine::sdl {

// Turns window input into the engine's single touch and its back key. The mouse's left
// button and the first finger on a touch screen both become touch 0; while one of them is
// down the other, and any further finger, is ignored. Window points go to design points
// through the director's exact-fit mapping, so the frame size must be the window's size.
class InputMapper {
public:
    // Reads one SDL event; true when it was input this mapper handles.
    bool handle(const SDL_Event& event);

    // The same, without SDL types (points in window coordinates, y down).
    void mouseDown(const Vec2& windowPoint);
    void mouseMoved(const Vec2& windowPoint);
    void mouseUp(const Vec2& windowPoint);
    // Finger positions are normalised to 0..1 over the window, as touch screens report them.
    void fingerDown(std::int64_t finger, const Vec2& normalised);
    void fingerMoved(std::int64_t finger, const Vec2& normalised);
    void fingerUp(std::int64_t finger, const Vec2& normalised);
    void backKey(bool pressed);
    // The window lost focus or went away mid-touch: the touch is cancelled, not ended, so no
    // button acts on a press the player never finished.
    void cancel();

    bool isTouchDown() const { return source_ != Source::None; }

    // Told of every touch phase and back-key change as it is queued for the game, with the
    // design point the game gets (recording). A cancel is not reported: it only ever comes
    // with going to the background.
    std::function<void(TouchPhase phase, const Vec2& designPoint)> onTouch;
    std::function<void(bool pressed)> onBackKey;

private:
    enum class Source { None, Mouse, Finger };
    Vec2 fromNormalised(const Vec2& n) const;
    void queue(TouchPhase phase);

    Source source_ = Source::None;
    std::int64_t finger_ = 0;
    Vec2 last_;  // design point of the touch in progress
};

}  // namespace engine::sdl
