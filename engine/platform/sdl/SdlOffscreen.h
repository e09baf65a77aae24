#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Geometry.h"
#include "engine/platform/sdl/SdlRenderer.h"

struct SDL_Window;
struct SDL_Surface;

namespace engine::sdl {

// A drawing target that needs no display: a hidden window's accelerated renderer drawing
// into a target texture, or, where that cannot be had, the software renderer over a
// surface. Frames drawn here go through the same SdlRenderer as the desktop window.
class SdlOffscreen {
public:
    enum class Kind { Accelerated, Software };

    // Null (with a log line) when neither kind of target can be made. `prefer` Software
    // skips the accelerated attempt.
    static std::unique_ptr<SdlOffscreen> create(int width, int height,
                                                Size designSize = Size(640, 960),
                                                Kind prefer = Kind::Accelerated);
    ~SdlOffscreen();
    SdlOffscreen(const SdlOffscreen&) = delete;
    SdlOffscreen& operator=(const SdlOffscreen&) = delete;

    SdlRenderer& renderer() { return *renderer_; }
    void beginFrame(const Rgba& clear = Rgba(0, 0, 0, 255));
    void endFrame();

    int width() const { return width_; }
    int height() const { return height_; }
    Kind kind() const { return kind_; }
    const char* rendererName() const;

    // The target's pixels as RGBA8, top row first (flushes pending drawing first).
    std::vector<std::uint8_t> readPixels();
    // One pixel of a readPixels() result.
    static Rgba pixelAt(const std::vector<std::uint8_t>& rgba, int width, int x, int y);
    bool savePng(const std::string& path);

private:
    SdlOffscreen() = default;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    SDL_Texture* target_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    int width_ = 0, height_ = 0;
    Kind kind_ = Kind::Software;
    bool ownsVideo_ = false;
};

}  // namespace engine::sdl
