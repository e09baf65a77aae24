#include "engine/audio/SoundCheck.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "engine/core/FileName.h"

namespace engine::sound {

namespace {

std::uint32_t le32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}
unsigned le16(const std::uint8_t* p) {
    return unsigned(p[0]) | (unsigned(p[1]) << 8);
}

bool fail(std::string& why, const char* what) {
    why = what;
    return false;
}

bool rateAndChannelsFit(const SoundInfo& info, std::string& why) {
    if (info.channels < 1 || info.channels > kMaxChannels)
        return fail(why, "it has no channels or more than two");
    if (info.rate < kMinRate || info.rate > kMaxRate)
        return fail(why, "its sample rate is outside 8000 to 96000 Hz");
    return true;
}

// Chunks a WAV may carry besides its format and data; the mixers' readers skip them. Others
// (loop points in "smpl", say) are read by some of them and are refused.
bool harmlessChunk(const std::uint8_t* id) {
    static const char* const kSkipped[] = {"LIST", "fact", "JUNK", "junk", "PAD ",
                                           "bext", "cue ", "id3 ", "ID3 "};
    for (const char* k : kSkipped)
        if (std::memcmp(id, k, 4) == 0) return true;
    return false;
}

// RIFF/WAVE: every chunk inside the file, of even length (readers disagree about the pad
// byte after an odd one, so one reader's "next chunk" is another's data), one PCM or float
// format chunk before one data chunk, nothing else but harmless chunks.
bool inspectWav(const std::uint8_t* d, std::size_t n, SoundInfo& info, std::string& why) {
    if (n < 12 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WAVE", 4) != 0)
        return fail(why, "it is named .wav but is not a WAV file");
    std::size_t at = 12;
    unsigned blockAlign = 0;
    bool sawFormat = false, sawData = false;
    while (n - at >= 8) {
        const std::uint8_t* id = d + at;
        const std::size_t len = le32(d + at + 4);
        const std::uint8_t* body = d + at + 8;
        const std::size_t left = n - at - 8;
        // A length past the end is refused too: the mixer allocates what a data chunk claims
        // before it reads (a 370-byte file asked for 2.5 GB).
        if (len > left) return fail(why, "a chunk runs past the end of the file");
        if (len & 1) return fail(why, "a chunk has an odd length");
        if (std::memcmp(id, "fmt ", 4) == 0) {
            if (sawFormat || len < 16) return fail(why, "its format chunk is malformed");
            unsigned tag = le16(body);
            const unsigned bits = le16(body + 14);
            if (tag == 0xFFFE) {  // extensible: the sub-format's first two bytes are the tag
                if (len < 40) return fail(why, "its format chunk is malformed");
                tag = le16(body + 24);
            }
            info.channels = int(le16(body + 2));
            info.rate = int(std::min<std::uint32_t>(le32(body + 4), 0x7FFFFFFF));
            blockAlign = le16(body + 12);
            const bool pcm = tag == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
            const bool flt = tag == 3 && (bits == 32 || bits == 64);
            if (!pcm && !flt) return fail(why, "it is not PCM or float WAV audio");
            if (!rateAndChannelsFit(info, why)) return false;
            if (blockAlign != unsigned(info.channels) * bits / 8)
                return fail(why, "its format chunk is malformed");
            sawFormat = true;
        } else if (std::memcmp(id, "data", 4) == 0) {
            if (!sawFormat) return fail(why, "its sound data comes before its format");
            if (sawData) return fail(why, "it has two data chunks");
            if (len < blockAlign) return fail(why, "it holds no sound");
            const double seconds = double(len) / (double(info.rate) * blockAlign);
            if (seconds > kMaxSeconds) return fail(why, "it is longer than a game's sound may be");
            sawData = true;
        } else if (!harmlessChunk(id)) {
            return fail(why, "it carries a chunk the game does not read");
        }
        at += 8 + len;
    }
    if (!sawData) return fail(why, sawFormat ? "it holds no sound" : "it has no format chunk");
    return true;
}

// One MPEG audio layer III frame header; its length in bytes (0 when it is not one).
std::size_t mp3Frame(const std::uint8_t* p, SoundInfo& info) {
    static const int kRates[3][3] = {
        {11025, 12000, 8000}, {22050, 24000, 16000}, {44100, 48000, 32000}};
    static const int kKbps1[15] = {0,   32,  40,  48,  56,  64,  80, 96,
                                   112, 128, 160, 192, 224, 256, 320};
    static const int kKbps2[15] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return 0;
    const int version = (p[1] >> 3) & 3;  // 0: 2.5, 2: 2, 3: 1
    const int layer = (p[1] >> 1) & 3;    // 1: layer III
    const int bitrate = p[2] >> 4, rate = (p[2] >> 2) & 3, padding = (p[2] >> 1) & 1;
    if (version == 1 || layer != 1 || bitrate == 0 || bitrate == 15 || rate == 3) return 0;
    const bool mpeg1 = version == 3;
    info.rate = kRates[mpeg1 ? 2 : version == 2 ? 1 : 0][rate];
    info.channels = (p[3] >> 6) == 3 ? 1 : 2;
    const int kbps = mpeg1 ? kKbps1[bitrate] : kKbps2[bitrate];
    return std::size_t((mpeg1 ? 144000 : 72000) * kbps / info.rate + padding);
}

// An optional ID3v2 tag, then a layer III frame followed by another (or the end).
bool inspectMp3(const std::uint8_t* d, std::size_t n, SoundInfo& info, std::string& why) {
    std::size_t at = 0;
    if (n >= 10 && std::memcmp(d, "ID3", 3) == 0) {
        if ((d[6] | d[7] | d[8] | d[9]) & 0x80) return fail(why, "its ID3 tag is malformed");
        const std::size_t tag = (std::size_t(d[6]) << 21) | (std::size_t(d[7]) << 14) |
                                (std::size_t(d[8]) << 7) | std::size_t(d[9]);
        at = 10 + tag + ((d[5] & 0x10) ? 10 : 0);
    }
    if (at >= n || n - at < 4) return fail(why, "it is named .mp3 but is not an MP3 file");
    const std::size_t frame = mp3Frame(d + at, info);
    if (frame < 4) return fail(why, "it is named .mp3 but is not an MP3 file");
    if (!rateAndChannelsFit(info, why)) return false;
    if (n - at < frame) return fail(why, "it is cut short inside its first MP3 frame");
    SoundInfo next;
    if (n - at >= frame + 4 && (mp3Frame(d + at + frame, next) == 0 || next.rate != info.rate))
        return fail(why, "its MP3 frames are garbled");
    return true;
}

// The first page of an Ogg stream must begin with the Vorbis identification header.
bool inspectOgg(const std::uint8_t* d, std::size_t n, SoundInfo& info, std::string& why) {
    if (n < 27 || std::memcmp(d, "OggS", 4) != 0 || d[4] != 0 || !(d[5] & 0x02))
        return fail(why, "it is named .ogg but is not an Ogg file");
    const std::size_t packet = 27 + std::size_t(d[26]);
    if (n < packet + 16 || d[packet] != 1 || std::memcmp(d + packet + 1, "vorbis", 6) != 0 ||
        le32(d + packet + 7) != 0)
        return fail(why, "it is not Ogg Vorbis audio");
    info.channels = d[packet + 11];
    info.rate = int(std::min<std::uint32_t>(le32(d + packet + 12), 0x7FFFFFFF));
    return rateAndChannelsFit(info, why);
}

}  // namespace

bool formatOfName(const std::string& name, SoundInfo::Format& format) {
    if (endsWithNoCase(name, ".wav")) {
        format = SoundInfo::Format::Wav;
    } else if (endsWithNoCase(name, ".mp3")) {
        format = SoundInfo::Format::Mp3;
    } else if (endsWithNoCase(name, ".ogg")) {
        format = SoundInfo::Format::Ogg;
    } else {
        return false;
    }
    return true;
}

bool inspect(const std::string& name, const std::uint8_t* data, std::size_t size, SoundInfo& info,
             std::string& why) {
    info = SoundInfo();
    if (!formatOfName(name, info.format))
        return fail(why, "the game plays only WAV, MP3 and Ogg Vorbis sounds");
    if (!data || size == 0) return fail(why, "the file is empty");
    switch (info.format) {
        case SoundInfo::Format::Wav:
            return inspectWav(data, size, info, why);
        case SoundInfo::Format::Mp3:
            return inspectMp3(data, size, info, why);
        case SoundInfo::Format::Ogg:
            return inspectOgg(data, size, info, why);
    }
    return false;
}

}  // namespace engine::sound
