#include "engine/platform/sdl/SdlImage.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/render/PictureDecoder.h"
#include "engine/render/Texture.h"

namespace engine::sdl {

namespace {

// Only ever given bytes that picture::inspect passed, and told their format, so SDL_image
// never guesses one from the content.
bool sdlPixels(const PictureHeader& header, const std::uint8_t* data, std::size_t size, int& width,
               int& height, std::vector<std::uint8_t>& rgba) {
    SDL_RWops* rw = SDL_RWFromConstMem(data, int(size));
    if (!rw) return false;
    const char* type = header.format == PictureHeader::Format::Png ? "PNG" : "JPG";
    SDL_Surface* loaded = IMG_LoadTyped_RW(rw, 1, type);
    if (!loaded) return false;
    // Most pictures come out of the decoder as RGBA already; those are copied as they are,
    // without a converted copy in between (a third less memory touched, on the threads that
    // decode beside the window's opening).
    SDL_Surface* converted = loaded;
    if (loaded->format->format != SDL_PIXELFORMAT_RGBA32 || SDL_HasColorKey(loaded)) {
        converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        if (!converted) return false;
    }

    width = converted->w;
    height = converted->h;
    const std::size_t row = std::size_t(width) * 4;
    rgba.clear();
    rgba.reserve(row * std::size_t(height));
    SDL_LockSurface(converted);
    const auto* src = static_cast<const std::uint8_t*>(converted->pixels);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* line = src + std::size_t(y) * std::size_t(converted->pitch);
        rgba.insert(rgba.end(), line, line + row);
    }
    SDL_UnlockSurface(converted);
    SDL_FreeSurface(converted);
    return true;
}

}  // namespace

bool decodeImage(const std::string& fullPath, int& width, int& height,
                 std::vector<std::uint8_t>& rgba) {
    return picture::decodeFile(fullPath, width, height, rgba, &sdlPixels);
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
    // Through a temporary and a rename (Files::writeAtomically): never into a link planted at
    // the path, never a half-written picture.
    std::string failure;
    const bool ok = Files::shared().writeAtomically(path, [&](std::FILE* f) {
        SDL_RWops* rw = SDL_RWFromFP(f, SDL_FALSE);
        if (rw && IMG_SavePNG_RW(s, rw, 1) == 0) return true;
        failure = IMG_GetError();
        return false;
    });
    if (!ok && !failure.empty())
        log("Screenshot '%s' not written: %s", path.c_str(), failure.c_str());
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
