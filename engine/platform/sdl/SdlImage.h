#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine::sdl {

// Any picture SDL_image reads (PNG, JPEG, ...) as RGBA8, top row first. Needs no display.
bool decodeImage(const std::string& fullPath, int& width, int& height,
                 std::vector<std::uint8_t>& rgba);

// Writes RGBA8 pixels (top row first) as a PNG; false with a log line on failure.
bool savePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba);

// Installs decodeImage into TextureCache::shared().
void installImageDecoder();

}  // namespace engine::sdl
