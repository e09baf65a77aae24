#pragma once

#include <SDL_mixer.h>

namespace engine::sdl {

// The SDL_mixer functions the audio backend calls, from the library opened at run time on
// first use. The game's binary does not link it, so starting the game loads neither it nor
// the two dozen libraries it pulls in (decoders, a synthesiser and theirs): 7–8 ms before
// main() on the machine measured (docs/performance.md), which the window's first frame does
// not need; the window opens its sound after that frame.
// clang-format off
#define DEMONSKY_SDL_MIXER_FUNCTIONS(X) \
    X(Init) X(Quit) X(OpenAudio) X(CloseAudio) X(QuerySpec) X(AllocateChannels) \
    X(SetPostMix) X(LoadWAV_RW) X(QuickLoad_RAW) X(FreeChunk) X(LoadMUSType_RW) \
    X(FreeMusic) X(PlayMusic) X(HaltMusic) X(PauseMusic) X(ResumeMusic) X(PausedMusic) \
    X(PlayingMusic) X(VolumeMusic) X(PlayChannelTimed) X(HaltChannel) X(Playing) \
    X(Volume) X(SetPanning)
// clang-format on

struct SdlMixerLibrary {
#define DEMONSKY_SDL_MIXER_MEMBER(name) decltype(&Mix_##name) name = nullptr;
    DEMONSKY_SDL_MIXER_FUNCTIONS(DEMONSKY_SDL_MIXER_MEMBER)
#undef DEMONSKY_SDL_MIXER_MEMBER

    // The library (DEMONSKY_SDL_MIXER_LIBRARY, its soname), opened on the first call and
    // kept for the life of the process; null where it cannot be opened or lacks one of the
    // functions, said in one log line on the first call (the game then runs silent).
    static const SdlMixerLibrary* get();
};

}  // namespace engine::sdl
