#pragma once

// A running scene with a bare world node, the shipped boss records and a hero standing
// still on the left: enough for a boss to patrol, fire and die without a battle around it.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "BulletBase.h"
#include "Enemy.h"
#include "EnemyFactory.h"
#include "EnemyFearState.h"
#include "GameBLL.h"
#include "PlayRole.h"
#include "PlayRoleFactory.h"
#include "engine/armature/ArmatureData.h"
#include "engine/core/Random.h"
#include "engine/platform/sdl/SdlImage.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"
#include "tests/NodeQuery.h"
#include "tests/data/DataTestEnv.h"

class BossTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        engine::sdl::installImageDecoder();
        harness_ = std::make_unique<engine::Harness>();
        GameBLL::resetProcessState();
        EnemyFearState::setFearClock(0);
        scene_ = engine::Scene::create();
        engine::Director::shared().runFirstScene(scene_);
        world_ = engine::Node::create();
        scene_->addChild(world_);
        harness_->stepFrame();
    }
    void TearDown() override {
        harness_.reset();
        GameBLL::resetProcessState();
        EnemyFearState::setFearClock(0);
        DataTest::TearDown();
    }

    // Boss of record `index`, on the world node at the boss's start position.
    Enemy* makeBoss(int index) {
        Enemy* boss = EnemyFactory::create()->getCurrEnemy(index);
        if (!boss) return nullptr;
        boss->initPosition();
        world_->addChild(boss);
        return boss;
    }
    PlayRole* makeHero(const engine::Vec2& at) {
        PlayRole* hero = PlayRoleFactory::getCurrPlayRole();
        if (!hero) return nullptr;
        world_->addChild(hero, 10000000);
        hero->setPosition(at);
        return hero;
    }

    // The bullets on the world node, in the order they were fired.
    std::vector<BulletBase*> bulletsOnWorld() const { return childrenOf<BulletBase>(world_); }
    static std::vector<BulletBase*> bulletsOf(const Enemy* boss) {
        std::vector<BulletBase*> out;
        for (const auto& b : boss->getBullets()) out.push_back(b.get());
        return out;
    }

    // Frames of the game's fixed 1/60 s step in `seconds`.
    static int frames(double seconds) { return int(std::lround(seconds * 60)); }
    void step(int n) { harness_->stepFrames(n); }
    // Runs the boss's own per-frame update (the battle's states do it in a battle) and
    // the engine's frame, `n` times.
    void updateBoss(Enemy* boss, int n) {
        for (int i = 0; i < n; ++i) {
            boss->update(1.0f / 60);
            harness_->stepFrame();
        }
    }

    // A seed whose first uniform draw lies in [lo, hi): lets a test choose the draw that
    // a single random decision sees.
    static std::uint32_t seedForDraw(float lo, float hi) {
        for (std::uint32_t s = 1; s < 200000; ++s) {
            engine::Random::shared().seed(s);
            const float u = engine::Random::shared().uniform();
            if (u >= lo && u < hi) {
                engine::Random::shared().seed(s);
                return s;
            }
        }
        ADD_FAILURE() << "no seed draws in [" << lo << ", " << hi << ")";
        return 0;
    }

    int effectsPlayed(const std::string& fragment) const {
        int n = 0;
        for (const auto& r : engine::Audio::shared().recorder()->requests())
            if (r.kind == engine::AudioRequest::Effect &&
                r.path.find(fragment) != std::string::npos)
                ++n;
        return n;
    }

    std::unique_ptr<engine::Harness> harness_;
    engine::Scene* scene_ = nullptr;
    engine::Node* world_ = nullptr;
};
