#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

// Pictures store their fully transparent pixels as transparent black. Linear filtering
// mixes those into the edge of every sprite drawn scaled or rotated, giving it a dark rim;
// giving each transparent pixel the colour of its visible neighbours makes the edge fade in
// the sprite's own colour. Alpha is untouched. `px` is RGBA, w x h. Null when the picture
// needs no change (no transparent pixel, or nothing visible), so the caller uploads `px`.
std::unique_ptr<std::vector<std::uint8_t>> bleedTransparentEdges(
    const std::vector<std::uint8_t>& px, int w, int h);

}  // namespace engine
