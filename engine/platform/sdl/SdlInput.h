#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/input/Input.h"
#include "engine/math/Geometry.h"

union SDL_Event;

namespace engine::sdl {

// Turns window input into the engine's touches and its back key. The mouse's left button is
// touch 0; each finger on a touch screen is a touch of its own (ids from 1, kept while the
// finger is down), and none waits for another to lift. Window points go to design points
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
    // The window lost focus or went away mid-touch: every touch down is cancelled, not ended,
    // so no button acts on a press the player never finished.
    void cancel();

    bool isTouchDown() const { return !down_.empty(); }

    // Told of every touch's phases (recording) and of back-key changes as they are queued for
    // the game, with the touch's id and the design point the game gets. A cancel is not
    // reported: it only ever comes with going to the background.
    std::function<void(TouchPhase phase, int id, const Vec2& designPoint)> onTouch;
    std::function<void(bool pressed)> onBackKey;

private:
    struct Down {
        std::int64_t source;  // kMouse or the SDL finger id
        int id;               // the engine's touch id
        Vec2 last;            // design point
    };
    static constexpr std::int64_t kMouse = -1;
    Vec2 fromNormalised(const Vec2& n) const;
    Down* find(std::int64_t source);
    void begin(std::int64_t source, int id, const Vec2& designPoint);
    void move(std::int64_t source, const Vec2& designPoint);
    void end(std::int64_t source, const Vec2& designPoint);
    void queue(TouchPhase phase, const Down& d);

    std::vector<Down> down_;
};

}  // namespace engine::sdl
