#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Geometry.h"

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

// What one frame drew, RGBA8 top row first.
struct Frame {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;

    bool empty() const { return rgba.empty(); }
    // Transparent black outside the picture.
    Rgba at(int x, int y) const;
    // The pixel under a design point (exact fit over the picture).
    Rgba atDesign(const Vec2& designPoint) const;
    bool savePng(const std::string& path) const;
};

// The harness call for screenshot tests: runs one director frame of `dt` seconds (0 moves
// nothing) drawn off-screen at `width` x `height` and returns the pixels; empty when no
// target can be made. Drawn by the software renderer, so the pixels are the same on every
// machine. Installs the picture decoder and text rasteriser if none is installed.
Frame captureFrame(int width = 640, int height = 960, float dt = 0);

// Draws the running scene as it stands, without running a frame: nothing moves, no input
// is delivered, the frame count stays. Screenshots and snapshots of the current frame use
// it so that taking one never changes a run. Empty when there is no scene or no target.
Frame drawCurrentFrame(int width = 640, int height = 960);

}  // namespace engine::sdl
