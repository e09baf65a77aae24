#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The one shared generator (MT19937). Seeded from the clock unless a seed is given
// (the --seed flag), so a seed plus an input script replays a battle exactly.
class Random {
public:
    static Random& shared();

    void seed(std::uint32_t value);
    // Uniform float in [0, 1): the top 24 bits of one 32-bit draw, so 1.0 can never occur.
    float uniform();
    // One 32-bit draw (std::mt19937 hands it over in a wider type).
    std::uint32_t nextRaw() { return static_cast<std::uint32_t>(gen_()); }

private:
    Random();
    std::mt19937 gen_;
};

}  // namespace engine
