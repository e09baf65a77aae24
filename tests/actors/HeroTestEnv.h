#pragma once

#include <string>

#include "GameBLL.h"
#include "PlayRole.h"
#include "RoleBLL.h"
#include "engine/armature/ArmatureData.h"
#include "engine/audio/Audio.h"
#include "engine/core/Random.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"
#include "tests/data/DataTestEnv.h"

// A hero (or pickups) in a running scene of their own: a plain world node drives the hero
// once per frame from the update phase, as the battle does, and actions run after it.
class HeroTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        engine::Harness::resetEngine();
        GameBLL::resetProcessState();
        engine::Random::shared().seed(1);
        scene_ = engine::Scene::create();
        world_ = engine::Node::create();
        scene_->addChild(world_);
        engine::Director::shared().runFirstScene(scene_);
        harness_.stepFrame();
    }

    void TearDown() override {
        GameBLL::resetProcessState();
        engine::Harness::resetEngine();
        DataTest::TearDown();
    }

    // A hero for the role record with this RoleID, placed at (40, 450) in the world.
    PlayRole* makeHero(int roleId = 1, bool driven = true) {
        RoleModel* record = RoleBLL::create()->getRoleModel(roleId);
        EXPECT_NE(record, nullptr);
        if (!record) return nullptr;
        PlayRole* hero = PlayRole::create(record);
        EXPECT_NE(hero, nullptr);
        if (!hero) return nullptr;
        hero->initPosition();
        world_->addChild(hero, 10000000);
        if (driven) world_->schedule("hero", [hero](float dt) { hero->update(dt); });
        return hero;
    }

    void step(int frames = 1) { harness_.stepFrames(frames); }

    int effects(const std::string& path) const {
        return engine::Audio::shared().recorder()->countOf(engine::AudioRequest::Effect, path);
    }
    void clearSounds() { engine::Audio::shared().recorder()->clear(); }

    template <typename S>
    static bool in(PlayRole* hero) {
        return hero->getFSM()->isInState(S::instance());
    }

    engine::Harness harness_;
    engine::Scene* scene_ = nullptr;
    engine::Node* world_ = nullptr;
};
