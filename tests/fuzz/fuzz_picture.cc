// Picture files through the game's own loading path: the texture cache with the desktop's
// guarded decoder (engine/render/PictureDecoder in front of SDL_image). The first byte picks
// the name the file is saved under, so signatures are tried against every name the game or a
// modder might use; the rest is the file.
#include <cstdio>
#include <cstdlib>

#include "FuzzSupport.h"
#include "engine/platform/Files.h"
#include "engine/platform/sdl/SdlImage.h"
#include "engine/render/PictureDecoder.h"
#include "engine/render/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool ready = [] {
        fuzz::setUp();
        engine::sdl::installImageDecoder();
        engine::Files::shared().addSearchPath(fuzz::writableDir());
        return true;
    }();
    (void)ready;
    if (size < 1) return 0;
    static const char* const kNames[] = {"in.png", "in.PNG", "in.jpg", "in.jpeg",
                                         "in.gif", "in.tga", "in.bmp", "in.xpm"};
    const std::string name = kNames[data[0] % 8];
    fuzz::writeFile(fuzz::writableDir() + name, data + 1, size - 1);
    engine::Texture* t = engine::TextureCache::shared().get(name);
    if (!t) std::abort();
    if (!t->isPlaceholder()) {
        const long long px = 1LL * t->getWidth() * t->getHeight();
        if (t->getWidth() <= 0 || t->getHeight() <= 0 ||
            t->getWidth() > engine::picture::kMaxSide ||
            t->getHeight() > engine::picture::kMaxSide || px > engine::picture::kMaxPixels ||
            t->getPixels().size() != std::size_t(px) * 4) {
            std::fprintf(stderr, "picture past the budget: %d x %d\n", t->getWidth(),
                         t->getHeight());
            std::abort();
        }
    }
    fuzz::endInput();
    return 0;
}
