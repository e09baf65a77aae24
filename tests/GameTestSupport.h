#pragma once

// What a game test can leave behind, and a fixture for tests that run whole battles.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "AppDelegate.h"
#include "engine/math/Geometry.h"
#include "engine/scene/Node.h"
#include "engine/testing/Harness.h"
#include "tests/data/DataTestEnv.h"

class Enemy;
class GameBLL;
class GameLayer;
class GameUILayer;
class PlayRole;
class PopLoseLayer;
class PopMessageBoxLayer;

// Back to a fresh process for the game: the battle controller and the three values that
// outlive a battle, the router, the stores kept as singletons (gems, gold packs, upgrades),
// the sound gate and the boss's fear clock.
void resetGameSingletons();

// How many times the sound effect at `path` was asked for since the test began.
int effectsPlayed(const std::string& path);

// What every test of the launched game holds and does: the application, the harness that
// drives it frame by frame, taps, and the money saved in the player record on disk.
// TearDown takes the harness down before the game's singletons and the application.
class GameTest : public DataTest {
protected:
    void TearDown() override;

    virtual void step(int frames);
    // Touch down and up at `at` (two frames: the touch begins in the first).
    void tap(const engine::Vec2& at = engine::Vec2(320, 480));
    // Frames until `done()` or `limit` frames; returns the frames run.
    template <typename Pred>
    int stepUntil(Pred done, int limit) {
        int n = 0;
        while (n < limit && !done()) {
            step(1);
            ++n;
        }
        return n;
    }

    // The gold and gems saved in the player record on disk (-1 when there is no record).
    int savedGold() const;
    int savedDiamond() const;

    std::unique_ptr<AppDelegate> app_;
    std::unique_ptr<engine::Harness> harness_;
};

// A launched game on a fresh data directory, started straight in a battle, driven frame by
// frame through the engine's harness with a fixed random seed.
class BattleTest : public GameTest {
protected:
    void SetUp() override;

    // SetUp launches the application straight into a battle on battlefield 1. This starts
    // the next battle of the same process on `battlefield`, as the router does, and runs
    // the frame of the scene switch.
    void launchBattle(int battlefield);

    GameBLL* bll() const;
    PlayRole* hero() const;
    Enemy* boss() const;
    GameLayer* world() const;
    GameUILayer* hud() const;

    // Runs frames; with keepAloft_ set, a hero that has dropped below 300 is put back at 700
    // first, so long waits do not end in a fall death.
    void step(int frames) override;
    // The first tap of the battle, then frames until the first boss stands (0.2 s smoke).
    void startBattle();

    // The game-over screen on the HUD, or null; the message box on it, or null.
    PopLoseLayer* losePopup() const;
    PopMessageBoxLayer* tipOn(engine::Node* parent) const;
    // Takes the hero's last life and runs its death animation to "gameLose".
    void loseTheBattle();

    void setSavedMoney(int gold, int diamond);

    bool keepAloft_ = false;
};
