#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

// The master's last stage: interleaved 16-bit frames in, the same frames out, never past
// the ceiling. A frame over it pulls the gain down at once (no overshoot, no look-ahead to
// wait for); the gain then comes back over `releaseSeconds`, so a burst of hits ducks for a
// moment instead of cracking. Below the ceiling and at rest it is exactly unity.
class PeakLimiter {
public:
    PeakLimiter(int sampleRate, int channels, float ceilingDbfs = -1.0f,
                float releaseSeconds = 0.08f);

    // `makeup` scales the input first (a mixer running with headroom hands it back here).
    void process(std::int16_t* samples, std::size_t frames, float makeup = 1.0f);

    float gain() const { return gain_; }
    float ceiling() const { return ceiling_; }

private:
    int channels_;
    float ceiling_;  // linear, of full scale
    float release_;  // per-frame step back towards unity
    float gain_ = 1.0f;
};

}  // namespace engine
