#pragma once

#include <cstdint>
#include <string>

namespace engine {
class Application;
}

namespace engine::sdl {

// Picture decoding and TrueType text for the engine, plus the SDL_mixer audio backend when
// `withAudio` (it falls back to the silent one without a device). Safe to call again.
void installMedia(bool withAudio);
// Undoes installMedia: fonts closed, audio back on the silent backend.
void shutdownMedia();

// The headless run behind `--headless [--frames N] [--screenshot file.png]`: launches the
// app, runs `frames` fixed steps without a window and, when `screenshotPath` is not empty,
// draws the last one off-screen at `width` x `height` pixels and saves it as PNG. Needs no
// display and no X server. Returns 0, or 1 when the app fails to launch, 3 when the
// screenshot cannot be made or written.
int runHeadless(Application& app, std::int64_t frames, const std::string& screenshotPath,
                int width = 640, int height = 960);

}  // namespace engine::sdl
