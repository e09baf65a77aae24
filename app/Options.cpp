/*
 * Turns the command line into an Options record in one pass from left to right, stopping at the
 * first bad flag or value with a message for the player. A flag that takes a value pulls the next
 * argument through a local helper, and numbers go through parseInteger with the range each flag
 * allows. Rules that span two flags are checked after the loop, so the order of the flags does not
 * matter.
 */
#include "Options.h"

#include <climits>

#include "ParseInteger.h"

namespace runner {

const char* usageText() {
    return "usage: demon-sky [--headless] [--frames N] [--seed N] [--data-dir DIR]\n"
           "                 [--start battle[:ID]] [--script FILE] [--bot] [--state FILE]\n"
           "                 [--state-every K] [--screenshot PATH | --screenshot F:PATH ...]\n"
           "                 [--record FILE] [--fullscreen] [--showcase]\n"
           "                 [--log error|warning|info|debug]\n"
           "See docs/automation.md.\n";
}

// Fields are set as the flags are read, so after a false return `o` may already hold the flags
// that came before the bad one.
bool parseOptions(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        std::string v;
        // Moves `i` on, so the loop does not read the value as a flag. It takes the next argument
        // whatever it looks like: "--script --bot" makes "--bot" the script's path.
        auto value = [&]() {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        long long n = 0;
        if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--showcase") {
            o.showcase = true;
        } else if (arg == "--bot") {
            o.bot = true;
        } else if (arg == "--fullscreen") {
            o.fullscreen = true;
        } else if (arg == "--frames") {
            if (!value()) return false;
            // A negative count is refused here, so a negative `frames` keeps its one meaning, no
            // limit given.
            if (!parseInteger(v, 0, LLONG_MAX / 2, n)) {
                error = "--frames needs a whole number of frames, not '" + v + "'";
                return false;
            }
            o.frames = n;
        } else if (arg == "--seed") {
            if (!value()) return false;
            if (!parseInteger(v, 0, 0xffffffffLL, n)) {
                error = "--seed needs a number from 0 to 4294967295, not '" + v + "'";
                return false;
            }
            // A flag of its own, as 0 is a valid seed and cannot stand for "not given".
            o.seeded = true;
            o.seed = static_cast<std::uint32_t>(n);
        } else if (arg == "--data-dir") {
            if (!value()) return false;
            if (v.empty()) {
                error = "--data-dir needs a directory";
                return false;
            }
            o.dataDir = v;
        } else if (arg == "--start") {
            if (!value()) return false;
            if (v == "battle") {
                o.startBattle = true;
                o.battlefield = 0;
            } else if (v.rfind("battle:", 0) == 0 && parseInteger(v.substr(7), 1, 3, n)) {
                // "battle:2" leaves "2" after the seven characters of the prefix. "battle:0" is
                // refused, so 0 comes only from plain "battle".
                o.startBattle = true;
                o.battlefield = static_cast<int>(n);
            } else {
                error = "--start takes battle or battle:ID with ID 1 to 3, not '" + v + "'";
                return false;
            }
        } else if (arg == "--script") {
            if (!value()) return false;
            o.scriptPath = v;
        } else if (arg == "--state") {
            if (!value()) return false;
            o.statePath = v;
        } else if (arg == "--state-every") {
            if (!value()) return false;
            if (!parseInteger(v, 1, LLONG_MAX / 2, n)) {
                error = "--state-every needs a number of frames (1 or more), not '" + v + "'";
                return false;
            }
            o.stateEvery = n;
        } else if (arg == "--screenshot") {
            if (!value()) return false;
            // Only a whole number of 1 or more before the first colon counts as a frame.
            // "120:a.png" is frame 120, "120:" is an error, and "shots:a.png" or "0:a.png" is a
            // plain path, colon and all.
            const std::size_t colon = v.find(':');
            if (colon != std::string::npos && colon > 0 &&
                parseInteger(v.substr(0, colon), 1, LLONG_MAX / 2, n)) {
                if (colon + 1 >= v.size()) {
                    error = "--screenshot " + v + " needs a path after the frame";
                    return false;
                }
                o.screenshots.emplace_back(n, v.substr(colon + 1));
            } else {
                if (v.empty()) {
                    error = "--screenshot needs a path";
                    return false;
                }
                // A repeated plain path replaces the one before, while frame shots add up.
                o.screenshotLast = v;
            }
        } else if (arg == "--log") {
            if (!value()) return false;
            if (!engine::parseLogLevel(v, o.logLevel)) {
                error = "--log takes error, warning, info or debug, not '" + v + "'";
                return false;
            }
            o.logLevelSet = true;
        } else if (arg == "--record") {
            if (!value()) return false;
            o.recordPath = v;
        } else if (arg == "--help" || arg == "-h") {
            // Help also returns false, with this bare word in place of a message.
            error = "help";
            return false;
        } else {
            error = "unknown option '" + arg + "'";
            return false;
        }
    }
    if (o.stateEvery > 0 && o.statePath.empty()) {
        error = "--state-every K needs --state FILE to append to";
        return false;
    }
    return true;
}

}  // namespace runner
