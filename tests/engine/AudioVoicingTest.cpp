// How a speaker voices bursts of one effect, and the master's limiter. Presentation only:
// what the game asked for is untouched, so these are the whole of the rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

#include "engine/audio/EffectVoicing.h"
#include "engine/audio/PeakLimiter.h"

using engine::EffectVoicing;
using engine::PeakLimiter;

// The loop plays "hit" every 0.1 seconds up to 20, so the play at 100 follows 80 seconds of rest
// and counts as a first one.
TEST(EffectVoicing, RepeatsVaryByAFewPercentAndAFirstPlayIsUntouched) {
    EffectVoicing v;
    EXPECT_EQ(v.choose("hit", 0.0, 0).pitch, 1.0f) << "a lone shot plays as recorded";
    std::set<int> seen;
    for (int i = 1; i <= 200; ++i) {
        const float p = v.choose("hit", i * 0.1, 0).pitch;
        EXPECT_GE(p, 0.97f - 1e-6f);
        EXPECT_LE(p, 1.03f + 1e-6f);
        // Rounding to hundredths leaves at most seven values, 97 to 103, of which five must turn
        // up.
        seen.insert(static_cast<int>(std::lround(p * 100)));
    }
    EXPECT_GE(seen.size(), 5u) << "the repeats must not all land on one pitch";
    EXPECT_EQ(v.choose("hit", 100.0, 0).pitch, 1.0f) << "after a rest it is a first play again";
}

TEST(EffectVoicing, AChainClimbsASemitonePerPlayAndRestartsAfterARest) {
    EffectVoicing v;
    v.setChain("coin", 0.5, 12);
    const float semitone = std::pow(2.0f, 1.0f / 12.0f);
    double t = 0;
    EXPECT_FLOAT_EQ(v.choose("coin", t, 0).pitch, 1.0f);
    // Steps 0.1 seconds apart stay inside the 0.5 second window; step 12 reaches twice the pitch
    // and the next play wraps to 1.
    for (int step = 1; step <= 12; ++step)
        EXPECT_NEAR(v.choose("coin", t += 0.1, 0).pitch, std::pow(semitone, float(step)), 1e-5);
    EXPECT_FLOAT_EQ(v.choose("coin", t += 0.1, 0).pitch, 1.0f) << "past the octave: round again";
    EXPECT_NEAR(v.choose("coin", t += 0.1, 0).pitch, semitone, 1e-5);
    // A gap of 0.49 seconds still continues the chain, while 0.51 on the next line breaks it.
    EXPECT_NEAR(v.choose("coin", t += 0.49, 0).pitch, semitone * semitone, 1e-5);
    EXPECT_FLOAT_EQ(v.choose("coin", t += 0.51, 0).pitch, 1.0f) << "half a second of none";
}

TEST(EffectVoicing, EachVoiceAfterTheFirstIsThreeDecibelsDown) {
    EffectVoicing v;
    const struct {
        int sounding;
        float db;
    } cases[] = {{0, 0}, {1, -3}, {2, -6}, {5, -6}};
    // Three decibels down is a gain of about 0.708; five sounding voices stay at -6, not -15, so
    // the drop has a floor.
    for (const auto& c : cases)
        EXPECT_NEAR(20 * std::log10(v.choose("x", 0, c.sounding).gain), c.db, 1e-3)
            << c.sounding << " voices already sounding";
}

namespace {
// Interleaves the same sample into both channels, so the vector holds twice as many samples as
// frames.
std::vector<std::int16_t> stereoSine(float amplitude, int frames) {
    std::vector<std::int16_t> s(std::size_t(frames) * 2);
    for (int i = 0; i < frames; ++i)
        s[2 * i] = s[2 * i + 1] = static_cast<std::int16_t>(
            std::lround(amplitude * 32767 * std::sin(2 * M_PI * 440 * i / 44100.0)));
    return s;
}
// `from` counts samples, not frames. Widening to int before abs gives -32768 a positive
// counterpart.
int peakOf(const std::vector<std::int16_t>& s, std::size_t from = 0) {
    int p = 0;
    for (std::size_t i = from; i < s.size(); ++i) p = std::max(p, std::abs(int(s[i])));
    return p;
}
}  // namespace

TEST(PeakLimiter, HoldsABurstUnderTheCeilingAndLeavesQuietSoundAlone) {
    PeakLimiter limiter(44100, 2);
    const int ceiling = static_cast<int>(32768 * std::pow(10.0, -1.0 / 20));

    std::vector<std::int16_t> quiet = stereoSine(0.5f, 4410);
    const std::vector<std::int16_t> original = quiet;
    limiter.process(quiet.data(), 4410);
    EXPECT_EQ(quiet, original) << "under the ceiling it is exactly unity";

    // A burst that a mixer with 12 dB of headroom hands over at four times the level.
    std::vector<std::int16_t> burst = stereoSine(0.6f, 4410);
    // 0.6 times 4 is 2.4 times full scale, more than 16 bits can hold, so the level travels as an
    // argument and the buffer receives only the limited result.
    limiter.process(burst.data(), 4410, 4.0f);
    EXPECT_LE(peakOf(burst), ceiling);
    EXPECT_GE(peakOf(burst), ceiling - 200) << "a limiter, not a fader";

    // It lets go: a second of quiet later it is at unity again.
    std::vector<std::int16_t> after = stereoSine(0.25f, 44100);
    limiter.process(after.data(), 44100);
    EXPECT_NEAR(limiter.gain(), 1.0f, 1e-3f);
    // Sample 44100 is frame 22050, so the first half second, where the gain may still be
    // recovering, is left out.
    EXPECT_NEAR(peakOf(after, 44100), 0.25 * 32767, 40);
}
