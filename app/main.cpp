// Entry point of the desktop build and the headless runner.
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Showcase.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Files.h"

namespace {

struct Options {
    bool headless = false;
    std::int64_t frames = -1;
    std::string screenshot;
    bool seeded = false;
    std::uint32_t seed = 0;
    std::string dataDir;
};

void usage(const char* argv0) {
    std::fprintf(stderr,
                 "usage: %s [--headless] [--frames N] [--screenshot FILE.png] [--seed N]\n"
                 "          [--data-dir DIR] [--showcase]\n",
                 argv0);
}

bool parseInteger(const char* text, long long min, long long max, long long& out) {
    if (!text || !*text) return false;
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(text, &end, 10);
    if (errno == ERANGE || *end != '\0' || v < min || v > max) return false;
    out = v;
    return true;
}

// Returns false (after printing why) when the command line is unusable.
bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", name);
                return nullptr;
            }
            return argv[++i];
        };
        long long n = 0;
        if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--showcase") {
            // The engine showcase is what runs until the game's screens arrive.
        } else if (arg == "--frames") {
            const char* v = value("--frames");
            if (!v || !parseInteger(v, 0, LLONG_MAX, n)) return false;
            o.frames = n;
        } else if (arg == "--screenshot") {
            const char* v = value("--screenshot");
            if (!v) return false;
            o.screenshot = v;
        } else if (arg == "--seed") {
            const char* v = value("--seed");
            if (!v || !parseInteger(v, 0, 0xffffffffLL, n)) return false;
            o.seeded = true;
            o.seed = static_cast<std::uint32_t>(n);
        } else if (arg == "--data-dir") {
            const char* v = value("--data-dir");
            if (!v || !*v) return false;
            o.dataDir = v;
        } else if (arg == "--help" || arg == "-h") {
            return false;
        } else {
            std::fprintf(stderr, "unknown option %s\n", arg.c_str());
            return false;
        }
    }
    return true;
}

// The asset root "res" is looked up relative to the working directory; when the game is
// started from elsewhere, work from the source tree it was built from.
void findAssetRoot() {
    engine::Files& files = engine::Files::shared();
    if (files.isDirectory("res")) return;
#ifdef DEMONSKY_SOURCE_DIR
    std::string root = DEMONSKY_SOURCE_DIR;
    if (files.isDirectory(root + "/res") && chdir(root.c_str()) == 0) return;
#endif
    engine::log(
        "No asset folder \"res\" in the working directory; pictures and sounds will be missing");
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        usage(argv[0]);
        return 2;
    }
    if (options.seeded) engine::Random::shared().seed(options.seed);
    if (!options.dataDir.empty()) engine::Files::shared().setWritablePath(options.dataDir);
    findAssetRoot();
    return showcase::run(options.headless, options.frames, options.screenshot);
}
