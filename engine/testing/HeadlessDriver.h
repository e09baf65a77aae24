#pragma once

#include <cstdint>

#include "engine/render/Renderer.h"

namespace engine {

class Application;

// Runs the frame loop without a window: a fixed step of the director's frame interval
// (1/60 s unless the game sets another), as fast as the machine allows, drawing into a
// NullRenderer unless given a renderer.
class HeadlessDriver {
public:
    explicit HeadlessDriver(Application& app, Renderer* renderer = nullptr);

    // Launches the app, then runs up to `maxFrames` frames, fewer if the director ends.
    // Returns the number of frames run, or -1 when didFinishLaunching failed.
    std::int64_t run(std::int64_t maxFrames);

    Renderer& renderer() { return *renderer_; }

private:
    Application& app_;
    NullRenderer nullRenderer_;
    Renderer* renderer_;
};

}  // namespace engine
