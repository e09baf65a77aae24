#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

// Sound files are checked here before the mixer sees a byte: its decoders trust their input
// (a FLAC stream under a .wav name crashed one, a WAV with no channels divided by zero). A
// sound must be of the format its name says (WAV, MP3 or Ogg Vorbis), with one or two
// channels at a sample rate the mixer plays and a length that fits a game's sound.
struct SoundInfo {
    enum class Format { Wav, Mp3, Ogg };
    Format format = Format::Wav;
    int channels = 0;
    int rate = 0;
};

namespace sound {

constexpr int kMinRate = 8000;
constexpr int kMaxRate = 96000;
constexpr int kMaxChannels = 2;
// Longer than any music the game plays; PCM past it is a damaged length field.
constexpr double kMaxSeconds = 30 * 60;

// The format the name promises: .wav, .mp3 or .ogg in any case; false for anything else.
bool formatOfName(const std::string& name, SoundInfo::Format& format);

// False with `why` (one short phrase) when `data` is not a sound the game will play.
bool inspect(const std::string& name, const std::uint8_t* data, std::size_t size, SoundInfo& info,
             std::string& why);

}  // namespace sound

}  // namespace engine
