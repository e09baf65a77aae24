#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

namespace engine {

// How a speaker voices an effect the game asked for. It changes nothing the game sees (the
// request stays as made); it only keeps a burst of the same sound from droning or clipping:
// - a repeat within a second varies its pitch a little (about ±3 %), so a volley of one shot
//   doesn't ring like a machine;
// - a chained effect (the coins) climbs a semitone per play while the plays keep coming, up
//   an octave and round again, and starts from the bottom after a rest;
// - an effect holds at most kMaxVoices voices; each voice after the first is 3 dB quieter,
//   and a play past the limit takes the place of the oldest.
// Pitches come in whole percent steps so a backend that must resample can cache them.
struct Voicing {
    float pitch = 1.0f;  // playback-rate factor
    float gain = 1.0f;   // on top of the request's own gain
};

class EffectVoicing {
public:
    static constexpr int kMaxVoices = 3;
    static constexpr double kRepeatWindow = 1.0;  // seconds
    static constexpr int kJitterPercent = 3;

    // `path` climbs a semitone per play; a gap of `restSeconds` without one starts it over.
    void setChain(const std::string& path, double restSeconds = 0.5, int stepsPerRun = 12);

    // `now` in seconds on any steady clock; `voicesSounding` voices of `path` still playing.
    Voicing choose(const std::string& path, double now, int voicesSounding);

private:
    struct Chain {
        double rest = 0.5;
        int steps = 12;
    };
    struct History {
        double last = -1e9;
        int step = -1;
    };
    std::unordered_map<std::string, Chain> chains_;
    std::unordered_map<std::string, History> history_;
    // Its own sequence: the game's random generator drives the rules and must not be touched.
    std::uint32_t seed_ = 0x2545F491u;
};

}  // namespace engine
