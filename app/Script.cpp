/*
 * Turns script text into a Script (an optional seed and start, then events in frame order) and
 * turns single events back into lines of the same grammar. parseScript works line by line, word by
 * word, and stops at the first bad line with a message that names it. checkScriptFrames then holds
 * the parsed events against the length of a run, which the text itself does not contain.
 * formatEvent goes the other way and puts the finger last, where the parser looks for it.
 */
#include "Script.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "ParseInteger.h"

namespace runner {

namespace {

// Design points: finite numbers within a generous margin of the canvas.
bool toCoord(const std::string& s, float& out) {
    // strtod consumes nothing from an empty string and leaves `end` on the terminator, which the
    // test below would take for a valid 0.
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(s.c_str(), &end);
    // Text left after the number, as in "12px", fails the `*end` test. `out` is written only on
    // success.
    if (errno == ERANGE || *end != '\0' || !std::isfinite(v) || v < -100000 || v > 100000)
        return false;
    out = static_cast<float>(v);
    return true;
}

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

}  // namespace

// `out` is reset first, so nothing of an earlier script survives. On failure it still holds what
// was read before the bad line, so use it only when the result is true. Text with no events is
// valid.
bool parseScript(const std::string& text, Script& out, std::string& error) {
    out = Script();
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    bool sawEvent = false, sawAnything = false;
    std::int64_t lastFrame = 0;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNo) + ": " + why;
        return false;
    };
    while (std::getline(in, raw)) {
        // Blank and comment lines count too, so the number in a message matches the line in the
        // file.
        ++lineNo;
        std::string line = raw;
        // A '#' anywhere starts a comment, so a widget name containing one cannot be written in a
        // script.
        const std::size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> w = words(line);
        if (w.empty()) continue;
        long long n = 0;
        if (w[0] == "seed") {
            // Only blank and comment lines may come before the seed. A second seed fails here as
            // well, because the first one set `sawAnything`.
            if (sawAnything) return fail("'seed N' must be the first line of the script");
            if (w.size() != 2 || !parseInteger(w[1], 0, 0xffffffffLL, n))
                return fail("'seed' takes one number from 0 to 4294967295");
            out.hasSeed = true;
            out.seed = static_cast<std::uint32_t>(n);
            sawAnything = true;
            continue;
        }
        if (w[0] == "start") {
            if (sawEvent) return fail("'start' must come before the first event");
            if (out.hasStart) return fail("'start' is given twice");
            if (w.size() == 2 && w[1] == "battle") {
                // Plain "battle" is stored as 0, which no explicit ID can produce: "battle:2"
                // passes the prefix test, leaves "2" after seven characters and stores 2.
                out.startBattlefield = 0;
            } else if (w.size() == 2 && w[1].rfind("battle:", 0) == 0 &&
                       parseInteger(w[1].substr(7), 1, 3, n)) {
                out.startBattlefield = static_cast<int>(n);
            } else {
                return fail("'start' takes battle or battle:ID with ID 1 to 3");
            }
            out.hasStart = true;
            sawAnything = true;
            continue;
        }
        sawAnything = true;
        ScriptEvent e;
        e.line = lineNo;
        // The wide upper bound lets a number just over kMaxScriptFrame reach the next check, whose
        // message states the limit.
        if (!parseInteger(w[0], 1, LLONG_MAX / 2, n))
            return fail("expected a frame number (1 or more) first, got '" + w[0] + "'");
        if (n > kMaxScriptFrame)
            return fail("frame " + w[0] + " is past the last frame a script may name (" +
                        std::to_string(kMaxScriptFrame) + ")");
        // Stored now because `n` is reused below for the finger and the tag.
        e.frame = n;
        // Equal frames are allowed and keep their order in the script: 10, 10, 12 passes, while
        // 10, 9 fails.
        if (sawEvent && e.frame < lastFrame)
            return fail("frame " + w[0] + " comes before frame " + std::to_string(lastFrame));
        if (w.size() < 2) return fail("a frame number needs an event after it");
        const std::string& verb = w[1];
        // A touch may end in `finger N`: the touch it belongs to (0 when not named).
        const bool touch = verb == "tap" || verb == "down" || verb == "move" || verb == "up";
        // Only touch verbs are examined, so "5 press finger 3" still means a widget named finger
        // with tag 3.
        if (touch && w.size() >= 4 && w[w.size() - 2] == "finger") {
            if (!parseInteger(w.back(), 0, kMaxScriptFinger, n))
                return fail("finger takes a number from 0 to " + std::to_string(kMaxScriptFinger));
            e.finger = static_cast<int>(n);
            w.resize(w.size() - 2);
        }
        // Counted after the finger is cut off: "30 tap 100 200 finger 1" has six words, shrinks to
        // four and leaves two arguments.
        const std::size_t args = w.size() - 2;
        // Reads two words without a bounds check, so callers must first make sure that `args` is
        // 2.
        auto point = [&](std::size_t at) {
            if (!toCoord(w[at], e.x) || !toCoord(w[at + 1], e.y)) return false;
            e.hasPoint = true;
            return true;
        };
        if (verb == "tap") {
            e.kind = ScriptEvent::Kind::Tap;
            if (args == 2) {
                if (!point(2)) return fail("tap X Y needs two numbers");
            } else if (args != 0) {
                return fail("tap takes no point or X Y");
            }
        } else if (verb == "down" || verb == "move" || verb == "up") {
            e.kind = verb == "down"   ? ScriptEvent::Kind::Down
                     : verb == "move" ? ScriptEvent::Kind::Move
                                      : ScriptEvent::Kind::Up;
            if (args != 2 || !point(2)) return fail(verb + " needs X Y");
        } else if (verb == "key") {
            if (args != 1 || w[2] != "back") return fail("the only key is 'key back'");
            e.kind = ScriptEvent::Kind::KeyBack;
        } else if (verb == "press") {
            e.kind = ScriptEvent::Kind::Press;
            if (args < 1 || args > 2) return fail("press takes NAME [TAG]");
            e.name = w[2];
            if (args == 2) {
                if (!parseInteger(w[3], INT_MIN, INT_MAX, n))
                    return fail("press TAG must be a number");
                // Any int is a valid tag, negative ones included, so a separate flag tells whether
                // one was given.
                e.hasTag = true;
                e.tag = static_cast<int>(n);
            }
        } else if (verb == "background" || verb == "foreground") {
            if (args != 0) return fail(verb + " takes nothing after it");
            e.kind = verb == "background" ? ScriptEvent::Kind::Background
                                          : ScriptEvent::Kind::Foreground;
        } else {
            return fail("unknown event '" + verb + "'");
        }
        lastFrame = e.frame;
        sawEvent = true;
        out.events.push_back(e);
    }
    return true;
}

// A negative `frames` means no limit. The last frame itself is allowed: with 600, an event at 600
// passes and one at 601 is reported.
bool checkScriptFrames(const Script& script, std::int64_t frames, std::string& error) {
    if (frames < 0) return true;
    for (const ScriptEvent& e : script.events) {
        if (e.frame > frames) {
            error = "line " + std::to_string(e.line) + ": frame " + std::to_string(e.frame) +
                    " is after the run's last frame (--frames " + std::to_string(frames) + ")";
            return false;
        }
    }
    return true;
}

namespace {

// The event's line without the finger.
std::string actionLine(const ScriptEvent& e) {
    // Room for the longest touch line: a 20-character frame, the verb and two numbers of at most
    // 15 characters each. Nine significant digits are enough to read a float back unchanged.
    char buf[96];
    const long long f = static_cast<long long>(e.frame);
    switch (e.kind) {
        case ScriptEvent::Kind::Tap:
            // A tap without a point is written without one, so reading it back leaves `hasPoint`
            // unset.
            if (e.hasPoint)
                std::snprintf(buf, sizeof buf, "%lld tap %.9g %.9g", f, e.x, e.y);
            else
                std::snprintf(buf, sizeof buf, "%lld tap", f);
            return buf;
        case ScriptEvent::Kind::Down:
            std::snprintf(buf, sizeof buf, "%lld down %.9g %.9g", f, e.x, e.y);
            return buf;
        case ScriptEvent::Kind::Move:
            std::snprintf(buf, sizeof buf, "%lld move %.9g %.9g", f, e.x, e.y);
            return buf;
        case ScriptEvent::Kind::Up:
            std::snprintf(buf, sizeof buf, "%lld up %.9g %.9g", f, e.x, e.y);
            return buf;
        case ScriptEvent::Kind::KeyBack:
            return std::to_string(f) + " key back";
        // Built as a string because a name can be longer than `buf`.
        case ScriptEvent::Kind::Press:
            return std::to_string(f) + " press " + e.name +
                   (e.hasTag ? " " + std::to_string(e.tag) : std::string());
        case ScriptEvent::Kind::Background:
            return std::to_string(f) + " background";
        case ScriptEvent::Kind::Foreground:
            return std::to_string(f) + " foreground";
    }
    // Reached only when `kind` holds none of the listed values.
    return std::string();
}

}  // namespace

// Finger 1 tapping at 100, 200 in frame 30 gives "30 tap 100 200 finger 1"; for finger 0 the line
// ends after the point.
std::string formatEvent(const ScriptEvent& e) {
    std::string line = actionLine(e);
    const bool touch = e.kind == ScriptEvent::Kind::Tap || e.kind == ScriptEvent::Kind::Down ||
                       e.kind == ScriptEvent::Kind::Move || e.kind == ScriptEvent::Kind::Up;
    // One finger's recordings read as they always did.
    if (touch && e.finger != 0) line += " finger " + std::to_string(e.finger);
    return line;
}

}  // namespace runner
