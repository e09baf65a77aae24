#include "engine/platform/sdl/SdlImage.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace engine::sdl {

namespace {

bool endsWith(const std::string& s, const char* suffix) {
    const std::size_t n = std::strlen(suffix);
    return s.size() >= n && SDL_strcasecmp(s.c_str() + s.size() - n, suffix) == 0;
}

// The game's pictures are PNG: read those as PNG straight away instead of asking every
// format SDL_image knows whether the file is one of its (a dozen seeks and reads a picture).
SDL_Surface* loadPicture(const std::string& fullPath) {
    if (!endsWith(fullPath, ".png")) return IMG_Load(fullPath.c_str());
    SDL_RWops* file = SDL_RWFromFile(fullPath.c_str(), "rb");
    if (!file) return nullptr;
    SDL_Surface* s = IMG_LoadPNG_RW(file);
    SDL_RWclose(file);
    return s;
}

}  // namespace

bool decodeImage(const std::string& fullPath, int& width, int& height,
                 std::vector<std::uint8_t>& rgba) {
    SDL_Surface* loaded = loadPicture(fullPath);
    if (!loaded) return false;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!converted) return false;

    width = converted->w;
    height = converted->h;
    rgba.resize(std::size_t(width) * std::size_t(height) * 4);
    SDL_LockSurface(converted);
    const auto* src = static_cast<const std::uint8_t*>(converted->pixels);
    const std::size_t row = std::size_t(width) * 4;
    for (int y = 0; y < height; ++y)
        std::memcpy(&rgba[y * row], src + std::size_t(y) * converted->pitch, row);
    SDL_UnlockSurface(converted);
    SDL_FreeSurface(converted);
    return true;
}

bool savePng(const std::string& path, int width, int height,
             const std::vector<std::uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || rgba.size() != std::size_t(width) * std::size_t(height) * 4) {
        log("Screenshot '%s': no pixels to save", path.c_str());
        return false;
    }
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba.data()), width, height,
                                           32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        log("Screenshot '%s': %s", path.c_str(), SDL_GetError());
        return false;
    }
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) log("Screenshot '%s' not written: %s", path.c_str(), IMG_GetError());
    SDL_FreeSurface(s);
    return ok;
}

void installImageDecoder() {
    // The PNG reader starts once, here, not inside the first decode: pictures may be decoded
    // on several threads at once (TextureCache::decodeAhead).
    IMG_Init(IMG_INIT_PNG);
    TextureCache::shared().setDecoder(&decodeImage);
}

}  // namespace engine::sdl
