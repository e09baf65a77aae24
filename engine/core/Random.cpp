/*
 * Turns Mersenne Twister draws into floats, keeping 24 bits because a float holds that many
 * exactly and the scaling cannot round up.
 */
#include "engine/core/Random.h"

#include <chrono>

namespace engine {

Random::Random()
    : gen_(
          static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count())) {
}

Random& Random::shared() {
    static Random r;
    return r;
}

void Random::seed(std::uint32_t value) {
    gen_.seed(value);
}

float Random::uniform() {
    return static_cast<float>(gen_() >> 8) * (1.0f / 16777216.0f);
}

}  // namespace engine
