#include "RunnerAudio.h"

#include <memory>

namespace runner {

namespace {
RunnerAudio* installed = nullptr;
}

void RunnerAudio::playMusic(const std::string& path, bool) {
    music_ = path;
    paused_ = false;
}
void RunnerAudio::stopMusic() {
    music_.clear();
    paused_ = false;
}
void RunnerAudio::pauseMusic() {
    paused_ = true;
}
void RunnerAudio::resumeMusic() {
    paused_ = false;
}
void RunnerAudio::playEffect(const std::string& path, bool, float, float, float) {
    ++effects_;
    lastEffect_ = path;
}

RunnerAudio* runnerAudio() {
    // Someone may have replaced it since; only report our own.
    return dynamic_cast<RunnerAudio*>(&engine::Audio::shared().backend()) == installed ? installed
                                                                                       : nullptr;
}

void installRunnerAudio() {
    auto backend = std::make_unique<RunnerAudio>();
    installed = backend.get();
    engine::Audio::shared().setBackend(std::move(backend));
}

}  // namespace runner
