#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine::sdl {

// A PNG or JPEG file as RGBA8, top row first, through the guarded path of
// engine/render/PictureDecoder (refused: anything else, damaged files, pictures past the
// pixel budget). Needs no display.
bool decodeImage(const std::string& fullPath, int& width, int& height,
                 std::vector<std::uint8_t>& rgba);

// Writes RGBA8 pixels (top row first) as a PNG; false with a log line on failure.
bool savePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba);

// Installs decodeImage into TextureCache::shared().
void installImageDecoder();

}  // namespace engine::sdl
