/*
 * Spreads the colour of visible pixels one pixel outward into the transparent ones touching them,
 * diagonals included. A first scan decides whether a copy is worth making, and the second pass
 * fills that copy.
 */
#include "engine/render/EdgeBleed.h"

#include <cstddef>

namespace engine {

std::unique_ptr<std::vector<std::uint8_t>> bleedTransparentEdges(
    const std::vector<std::uint8_t>& px, int w, int h) {
    bool clear = false, visible = false;
    // Alpha is every fourth byte, from index 3; the scan stops once both kinds of pixel have
    // turned up.
    for (std::size_t i = 3; i < px.size() && !(clear && visible); i += 4) {
        if (px[i] == 0) {
            clear = true;
        } else {
            visible = true;
        }
    }
    if (!clear || !visible) return nullptr;
    auto out = std::make_unique<std::vector<std::uint8_t>>(px);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::size_t i = (std::size_t(y) * w + x) * 4;
            if (px[i + 3] != 0) continue;
            unsigned r = 0, g = 0, b = 0, n = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                const int ny = y + dy;
                if (ny < 0 || ny >= h) continue;
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx;
                    if (nx < 0 || nx >= w || (dx == 0 && dy == 0)) continue;
                    // Neighbours are read from px, not out, so a colour just filled in cannot
                    // spread further and the scan order does not matter.
                    const std::size_t j = (std::size_t(ny) * w + nx) * 4;
                    if (px[j + 3] == 0) continue;
                    // Neighbours weigh the same whatever their alpha: reds 200 and 101 give 301 /
                    // 2 = 150.
                    r += px[j];
                    g += px[j + 1];
                    b += px[j + 2];
                    ++n;
                }
            }
            if (n == 0) continue;
            (*out)[i] = std::uint8_t(r / n);
            (*out)[i + 1] = std::uint8_t(g / n);
            (*out)[i + 2] = std::uint8_t(b / n);
        }
    }
    return out;
}

}  // namespace engine
