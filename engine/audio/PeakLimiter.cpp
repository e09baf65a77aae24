/*
 * Scales each frame by makeup and a gain that drops at once on a loud peak, then eases back
 * towards 1. That gain carries over between process() calls, so one limiter must get one stream's
 * blocks in order.
 */
#include "engine/audio/PeakLimiter.h"

#include <algorithm>
#include <cmath>

namespace engine {

PeakLimiter::PeakLimiter(int sampleRate, int channels, float ceilingDbfs, float releaseSeconds)
    : channels_(std::max(1, channels)),
      ceiling_(std::pow(10.0f, ceilingDbfs / 20.0f)),
      release_(1.0f - std::exp(-1.0f / (std::max(1e-3f, releaseSeconds) *
                                        static_cast<float>(std::max(1, sampleRate))))) {}

void PeakLimiter::process(std::int16_t* samples, std::size_t frames, float makeup) {
    constexpr float kFull = 32768.0f;
    for (std::size_t f = 0; f < frames; ++f) {
        std::int16_t* frame = samples + f * static_cast<std::size_t>(channels_);
        float peak = 0;
        for (int c = 0; c < channels_; ++c)
            peak = std::max(peak, std::fabs(static_cast<float>(frame[c]) * makeup) / kFull);
        // Recovery comes before the check, so the gain tested is the gain applied.
        gain_ += (1.0f - gain_) * release_;
        // A sample of 24000 with makeup 2 peaks at 1.46; a ceiling of 0.891 then sets the gain to
        // 0.61.
        if (peak * gain_ > ceiling_) gain_ = ceiling_ / peak;
        const float g = makeup * gain_;
        for (int c = 0; c < channels_; ++c) {
            const float v = std::clamp(static_cast<float>(frame[c]) * g, -kFull, kFull - 1.0f);
            // toward zero: rounding up could put the ceiling's own sample half a step over it
            frame[c] = static_cast<std::int16_t>(v);
        }
    }
}

}  // namespace engine
