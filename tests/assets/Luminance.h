#pragma once

#include <cmath>
#include <cstdint>

// Relative luminance (0 black .. 1 white) of an sRGB pixel.
inline double luminance(const std::uint8_t* p) {
    double l = 0;
    const double weight[3] = {0.2126, 0.7152, 0.0722};
    for (int c = 0; c < 3; ++c) {
        const double v = p[c] / 255.0;
        l += weight[c] * (v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
    }
    return l;
}
