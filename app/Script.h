#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace runner {

// One line of an input script: what happens on which frame (frames count from 1, the first
// frame the runner steps).
struct ScriptEvent {
    enum class Kind { Tap, Down, Move, Up, KeyBack, Press, Background, Foreground };
    std::int64_t frame = 0;
    Kind kind = Kind::Tap;
    // Design point (origin lower left); a tap without one is at the centre of the canvas.
    bool hasPoint = false;
    float x = 0, y = 0;
    // tap, down, move and up: which touch (`finger N` at the end of the line). 0, the
    // default, is the mouse or the only finger; a multi-touch recording names the others.
    int finger = 0;
    // press NAME [TAG]: a widget or menu item by name, or by tag when the name is a number
    // and no widget has that name.
    std::string name;
    bool hasTag = false;
    int tag = 0;
    int line = 0;  // 1-based line in the file, for messages
};

struct Script {
    bool hasSeed = false;
    std::uint32_t seed = 0;
    // `start battle[:ID]` among the first lines: where the recorded run began, so a replay
    // needs no flag to match it. Battlefield 0 = drawn at random, as for --start battle.
    bool hasStart = false;
    int startBattlefield = 0;
    // In file order, which is also frame order (a line may not go back in time).
    std::vector<ScriptEvent> events;
};

// No script line may be later than a day of play at 60 frames a second: a frame number past
// it is a typo or a damaged file, not a plan.
constexpr std::int64_t kMaxScriptFrame = 24LL * 60 * 60 * 60;
// Touch ids a script may name: the mouse (0) and fingers from 1, far more than any hand.
constexpr int kMaxScriptFinger = 99;

// Parses a script: one event per line, `#` starts a comment, blank lines are skipped. A touch
// line may end in `finger N` (see ScriptEvent::finger). A
// first line `seed N` seeds the run; a `start battle[:ID]` line before the first event
// starts the run in a battle, as --start does. On a bad line returns false with `error` naming the
// line ("line 3: ..."). Touches nothing but its arguments.
bool parseScript(const std::string& text, Script& out, std::string& error);

// A run of `frames` frames (none: < 0) never reaches an event after its last frame: false,
// with `error` naming the first such line, so the script error says so before the run.
bool checkScriptFrames(const Script& script, std::int64_t frames, std::string& error);

// The line that reproduces an event (what the recorder writes).
std::string formatEvent(const ScriptEvent& event);

}  // namespace runner
