#include "engine/platform/sdl/SdlOffscreen.h"

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/platform/sdl/SdlImage.h"

namespace engine::sdl {

namespace {

// Off-screen drawing must work with no X server: unless the caller chose a driver, ask for
// SDL's off-screen one, then its dummy one.
bool initVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (SDL_getenv("SDL_VIDEODRIVER")) return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    bool up = false;
    for (const char* driver : {"offscreen", "dummy"}) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
        if ((up = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)) break;
    }
    // A desktop window opened later in the same process must get the real window system.
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    return up;
}

}  // namespace

std::unique_ptr<SdlOffscreen> SdlOffscreen::create(int width, int height, Size designSize,
                                                   Kind prefer) {
    if (width <= 0 || height <= 0) {
        log("Off-screen target %d x %d is empty", width, height);
        return nullptr;
    }
#if defined(__SANITIZE_ADDRESS__)
    // Mesa's GL driver leaks at exit and is unloaded before the leak report, which would bury
    // our own leaks; sanitizer builds draw in software.
    prefer = Kind::Software;
#endif
    if (const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER)) {
        if (!SDL_strcasecmp(driver, "software")) prefer = Kind::Software;
    }
    std::unique_ptr<SdlOffscreen> o(new SdlOffscreen());
    o->width_ = width;
    o->height_ = height;

    if (prefer == Kind::Accelerated && initVideo()) {
        o->ownsVideo_ = true;
        o->window_ = SDL_CreateWindow("offscreen", 0, 0, width, height, SDL_WINDOW_HIDDEN);
        if (o->window_) {
            o->sdl_ = SDL_CreateRenderer(o->window_, -1,
                                         SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        }
        if (o->sdl_) {
            o->target_ = SDL_CreateTexture(o->sdl_, SDL_PIXELFORMAT_RGBA32,
                                           SDL_TEXTUREACCESS_TARGET, width, height);
        }
        if (o->target_ && SDL_SetRenderTarget(o->sdl_, o->target_) == 0) {
            o->kind_ = Kind::Accelerated;
        } else {
            if (o->target_) SDL_DestroyTexture(o->target_);
            if (o->sdl_) SDL_DestroyRenderer(o->sdl_);
            if (o->window_) SDL_DestroyWindow(o->window_);
            o->target_ = nullptr;
            o->sdl_ = nullptr;
            o->window_ = nullptr;
        }
    }
    if (!o->sdl_) {
        o->surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        if (o->surface_) o->sdl_ = SDL_CreateSoftwareRenderer(o->surface_);
        if (!o->sdl_) {
            log("Off-screen target %d x %d cannot be made: %s", width, height, SDL_GetError());
            return nullptr;
        }
        o->kind_ = Kind::Software;
    }
    o->renderer_ = std::make_unique<SdlRenderer>(o->sdl_, designSize);
    return o;
}

SdlOffscreen::~SdlOffscreen() {
    renderer_.reset();  // frees its textures while the SDL renderer still exists
    if (target_) SDL_DestroyTexture(target_);
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

const char* SdlOffscreen::rendererName() const {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(sdl_, &info) != 0) return "unknown";
    return info.name;
}

void SdlOffscreen::beginFrame(const Rgba& clear) {
    renderer_->beginFrame(clear);
}

void SdlOffscreen::endFrame() {
    renderer_->endFrame();
    // Keeps the accelerated renderer's command queue from growing across frames.
    SDL_RenderFlush(sdl_);
}

std::vector<std::uint8_t> SdlOffscreen::readPixels() {
    renderer_->endFrame();
    std::vector<std::uint8_t> px(std::size_t(width_) * std::size_t(height_) * 4);
    if (SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), width_ * 4) != 0) {
        log("Off-screen read failed: %s", SDL_GetError());
        px.clear();
    }
    return px;
}

Rgba SdlOffscreen::pixelAt(const std::vector<std::uint8_t>& rgba, int width, int x, int y) {
    const std::size_t i = (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
    if (x < 0 || y < 0 || x >= width || i + 3 >= rgba.size()) return Rgba(0, 0, 0, 0);
    return Rgba(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]);
}

bool SdlOffscreen::savePng(const std::string& path) {
    return sdl::savePng(path, width_, height_, readPixels());
}

}  // namespace engine::sdl
