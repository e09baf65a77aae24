#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

// The one way a picture file becomes pixels. Pictures come from the game's folder, where a
// modder or a failing disk can put anything under any name, and the decoders below us trust
// their input: a truncated file can hang them, a header can ask for gigabytes, a format the
// game never ships can crash them. So before any decoder sees a byte, the file is checked
// here: its signature must match its name's format (PNG or JPEG, the only ones the game
// ships), its structure must be whole, and its size, read from the header, must fit the
// pixel budget.
struct PictureHeader {
    enum class Format { Png, Jpeg };
    Format format = Format::Png;
    int width = 0, height = 0;
};

namespace picture {

// Larger than any screen the game draws on; a 4096 x 4096 picture is 64 MiB of RGBA.
constexpr int kMaxSide = 8192;
constexpr std::int64_t kMaxPixels = 4096LL * 4096LL;

// The format the name promises: .png, .jpg or .jpeg in any case; false for anything else.
bool formatOfName(const std::string& name, PictureHeader::Format& format);

// Checks `data` as the picture file `name`. False with `why` (one short phrase) when it is
// not one the game will decode.
bool inspect(const std::string& name, const std::uint8_t* data, std::size_t size,
             PictureHeader& header, std::string& why);

// A backend's decoder, given bytes that passed inspect: RGBA8, top row first.
using PixelDecoder =
    std::function<bool(const PictureHeader& header, const std::uint8_t* data, std::size_t size,
                       int& width, int& height, std::vector<std::uint8_t>& rgba)>;

// Reads the file, inspects it, decodes it with `pixels` and checks the result has the size
// the header promised. On failure, refusalFor(fullPath) says why (the texture cache puts that
// in its one log line).
bool decodeFile(const std::string& fullPath, int& width, int& height,
                std::vector<std::uint8_t>& rgba, const PixelDecoder& pixels);

// Why the last decodeFile of `fullPath` on this thread failed; empty when the last call was
// for another file, succeeded, or the failing decoder was not this one.
std::string refusalFor(const std::string& fullPath);

}  // namespace picture

}  // namespace engine
