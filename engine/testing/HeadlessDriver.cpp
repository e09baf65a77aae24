/*
 * Launches an application and calls the director's frame in a plain loop until the frame budget is
 * spent or the director has ended.
 */
#include "engine/testing/HeadlessDriver.h"

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/scene/Director.h"

namespace engine {

HeadlessDriver::HeadlessDriver(Application& app, Renderer* renderer)
    : app_(app), renderer_(renderer ? renderer : &nullRenderer_) {}

std::int64_t HeadlessDriver::run(std::int64_t maxFrames) {
    Director& director = Director::shared();
    if (!app_.didFinishLaunching()) {
        log(LogLevel::Error, "Headless driver: the application failed to launch");
        return -1;
    }
    std::int64_t frames = 0;
    while (frames < maxFrames && !director.hasEnded()) {
        director.frame(director.frameInterval(), *renderer_);
        // The closing frame below is not counted: if the director ends during the third of 10
        // frames, frame runs four times and the result is 3.
        ++frames;
    }
    // One more frame lets an ended director tear its scene down.
    if (director.hasEnded()) director.frame(director.frameInterval(), *renderer_);
    return frames;
}

}  // namespace engine
