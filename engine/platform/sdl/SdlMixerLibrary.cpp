/*
 * Opens the mixer library at run time and looks up each listed function by name, filling a table
 * of pointers that the audio code calls through. The result of the first get, table or null, is
 * kept for all later calls, so callers must check for null before using it.
 */
#include "engine/platform/sdl/SdlMixerLibrary.h"

#include <SDL.h>

#include <string>

#include "engine/core/Log.h"

#ifndef DEMONSKY_SDL_MIXER_LIBRARY
// A build can define another file name beforehand.
#define DEMONSKY_SDL_MIXER_LIBRARY "libSDL2_mixer-2.0.so.0"
#endif

namespace engine::sdl {

namespace {

// Fills `mix` from the library; false, with the reason in `why`, when it falls short.
bool load(SdlMixerLibrary& mix, std::string& why) {
    void* library = SDL_LoadObject(DEMONSKY_SDL_MIXER_LIBRARY);
    if (!library) {
        why = SDL_GetError();
        return false;
    }
    bool complete = true;
// For Init this stores the address of Mix_Init in mix.Init, typed from the header's declaration.
// Only the first missing name is kept in why.
#define DEMONSKY_SDL_MIXER_LOAD(name)                                                         \
    mix.name = reinterpret_cast<decltype(mix.name)>(SDL_LoadFunction(library, "Mix_" #name)); \
    if (!mix.name && complete) {                                                              \
        why = "no Mix_" #name;                                                                \
        complete = false;                                                                     \
    }
    DEMONSKY_SDL_MIXER_FUNCTIONS(DEMONSKY_SDL_MIXER_LOAD)
#undef DEMONSKY_SDL_MIXER_LOAD
    // Never unloaded: its threads and the device may outlive any one backend.
    return complete;
}

}  // namespace

const SdlMixerLibrary* SdlMixerLibrary::get() {
    // A local static is initialised once, even with several threads calling; a failure is
    // remembered too, so it is neither retried nor logged again.
    static const SdlMixerLibrary* const library = [] {
        static SdlMixerLibrary mix;
        std::string why;
        if (load(mix, why)) return static_cast<const SdlMixerLibrary*>(&mix);
        log(LogLevel::Warning, "Audio: the mixer library %s cannot be used (%s); running silent",
            DEMONSKY_SDL_MIXER_LIBRARY, why.c_str());
        return static_cast<const SdlMixerLibrary*>(nullptr);
    }();
    return library;
}

}  // namespace engine::sdl
