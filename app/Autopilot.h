#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math/Geometry.h"

namespace engine {
class Node;
}
class PopLoseLayer;
class PopRoleLayer;
class PopStoreLayer;

namespace runner {

// What the autopilot wants done before the next frame: taps at design points.
struct BotAction {
    engine::Vec2 point;
};

// Plays the whole game for hours without help: it skips (now and then reads) the comic,
// starts battles from the menu, and every third lost battle goes back to the menu, buys
// the cheapest hero it can afford (sometimes an upgrade) and picks it in the gallery. In a battle
// it keeps the hero in the air, out of the way of the bullets it sees coming, and steers it onto
// pickups; transformed, it hammers the screen for kill hits. On the game-over screen it buys a
// revival when the player can pay, otherwise waits out the results and plays again. Its only
// randomness is its own generator, seeded from the run's seed, so a bot run replays exactly.
class Autopilot {
public:
    explicit Autopilot(std::uint32_t seed);

    // Frames between a decision and the game receiving it: 0 headless, 1 in the window
    // (its taps go through the window's event queue, read before the next step).
    void setInputLatency(int frames) { latency_ = frames < 0 ? 0 : frames; }

    // Decides this frame's taps from the state the last frame left.
    std::vector<BotAction> act(std::int64_t frame);

    // What it is doing, for logs.
    const std::string& mood() const { return mood_; }

private:
    void battle(std::vector<BotAction>& out);
    void gameOver(PopLoseLayer* popup, std::vector<BotAction>& out);
    void shop(PopStoreLayer* store, std::vector<BotAction>& out);
    void pickHero(PopRoleLayer* gallery, std::vector<BotAction>& out);
    bool pressNamed(const std::string& name, std::vector<BotAction>& out, bool hasTag = false,
                    int tag = 0);
    void elsewhere(const std::string& scene, std::vector<BotAction>& out);
    std::uint32_t nextRandom();

    // A bullet's predicted crossing of the hero's column: look-ahead frame and height.
    struct Crossing {
        int k;
        float y;
    };
    std::vector<Crossing> crossings_;
    std::uint64_t rng_;
    std::int64_t frame_ = 0;
    std::int64_t lastTap_ = -1000;
    std::int64_t jumpStart_ = -1;
    int latency_ = 0;
    bool readComic_ = false;
    float jumpStartY_ = 0;
    std::int64_t popupSince_ = -1;
    const void* popupSeen_ = nullptr;
    std::int64_t sceneSince_ = 0;
    std::string lastScene_;
    std::string mood_ = "idle";
    int gameOvers_ = 0;
    bool shopAfterBattle_ = false;
    int shopStep_ = 0;
    int boughtRoleId_ = 0;
    const void* affordableFor_ = nullptr;
    bool affordable_ = false;
};

}  // namespace runner
