// Sound files through the game's own loading path: the SDL_mixer backend (the dummy audio
// driver, so the mixer really runs) with its checks in front. The first byte picks the name
// the file is saved under; the rest is the file. Each input is preloaded (decoded whole, as
// every effect is), played as an effect and opened and started as music.
#include <stdlib.h>

#include <cstdlib>
#include <memory>

#include "FuzzSupport.h"
#include "engine/platform/Files.h"
#include "engine/platform/sdl/SdlAudioBackend.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool ready = [] {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        fuzz::setUp();
        engine::Files::shared().addSearchPath(fuzz::writableDir());
        return true;
    }();
    (void)ready;
    if (size < 1) return 0;
    static const char* const kNames[] = {"in.wav", "in.WAV", "in.mp3", "in.ogg", "in.flac"};
    const std::string name = kNames[data[0] % 5];
    fuzz::writeFile(fuzz::writableDir() + name, data + 1, size - 1);
    static std::unique_ptr<engine::AudioBackend> backend = engine::sdl::SdlAudioBackend::create();
    auto* mixer = dynamic_cast<engine::sdl::SdlAudioBackend*>(backend.get());
    if (!mixer) std::abort();  // the dummy driver always opens
    mixer->preloadEffect(name);
    mixer->playEffect(name, false, 1, 0, 1);
    mixer->playMusic(name, false);
    mixer->stopMusic();
    // Its caches are by path, and every input has the same one.
    mixer->clearCaches();
    fuzz::endInput();
    return 0;
}
