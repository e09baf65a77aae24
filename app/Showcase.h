#pragma once

#include <cstdint>
#include <string>

#include "engine/platform/Application.h"

namespace engine {
class Scene;
}

namespace showcase {

// One screen with every kind of media the game draws, from the game's own assets: a
// battlefield background, a turning sprite, Chinese system-font text with an outline, a
// bitmap-font counter, a particle fountain and an armature playing its movements. Used to
// eyeball the desktop backend and as a screenshot subject.
engine::Scene* createScene();

class ShowcaseApp : public engine::Application {
public:
    bool didFinishLaunching() override;
    void didEnterBackground() override;
    void willEnterForeground() override;
};

// The `--showcase` mode: in a window, or with `headless` off-screen for `frames` steps.
// `screenshotPath` (optional) receives the last frame as PNG; in a window, `frames` < 0
// runs until the window closes. Returns the process exit code.
int run(bool headless, std::int64_t frames, const std::string& screenshotPath);

}  // namespace showcase
