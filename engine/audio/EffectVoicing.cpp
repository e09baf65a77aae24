/*
 * Picks pitch and gain for a play from the time since the same path last played and its voices
 * still sounding. choose() updates that history, so call it exactly once per play.
 */
#include "engine/audio/EffectVoicing.h"

#include <algorithm>
#include <cmath>

namespace engine {

void EffectVoicing::setChain(const std::string& path, double restSeconds, int stepsPerRun) {
    chains_[path] = Chain{std::max(0.0, restSeconds), std::max(1, stepsPerRun)};
}

Voicing EffectVoicing::choose(const std::string& path, double now, int voicesSounding) {
    History& h = history_[path];
    const double gap = now - h.last;
    h.last = now;
    Voicing v;
    const auto chain = chains_.find(path);
    if (chain != chains_.end()) {
        // With 12 steps, the 13th quick play reaches pitch 2.0 and the 14th wraps to 1.0.
        h.step = gap > chain->second.rest ? 0 : (h.step + 1) % (chain->second.steps + 1);
        v.pitch = std::pow(2.0f, static_cast<float>(h.step) / 12.0f);
    } else if (gap <= kRepeatWindow) {
        seed_ ^= seed_ << 13;
        seed_ ^= seed_ >> 17;
        seed_ ^= seed_ << 5;
        const int percent = static_cast<int>(seed_ % (2 * kJitterPercent + 1)) - kJitterPercent;
        v.pitch = 1.0f + static_cast<float>(percent) / 100.0f;
    }
    const int extra = std::clamp(voicesSounding, 0, kMaxVoices - 1);
    // Two voices already sounding give -6 dB, a gain of about 0.5.
    v.gain = std::pow(10.0f, -3.0f * static_cast<float>(extra) / 20.0f);
    return v;
}

}  // namespace engine
